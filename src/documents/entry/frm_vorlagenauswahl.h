#pragma once

#include "core/data/database.h"

#include <QDialog>
#include <QPointer>
#include <functional>

class QPushButton;
class QTableWidget;
class TDataSet;

// What the picker fills on the offer page. The page sets it before it shows the picker.
struct TVorlagenZiel {
    // The page's header confirmation ("Angebot erfassen"): empties the scratch table and appends one blank
    // row in mode "Erfassung"; false when the header was refused (it said why).
    std::function<bool()> KopfOk;
    TDataSet* Tabelle = nullptr;  // dm_angebote.tbl_angeboterfassen
    // The header of the first copied row: template title, header and footer text, offer title (the page
    // keeps a title typed before).
    std::function<void(const QString& vorlagentitel, const QString& kopftext, const QString& fusstext,
                       const QString& angebotstitel)>
        Kopf;
    std::function<void()> FokusArtikel;  // ed_artikel_an
};

// "Angebot Vorlagenauswahl": the stored offer templates by title; "Vorlage übergeben" confirms the offer
// header and copies the chosen template's positions into the offer's entry rows as they were stored.
// Made when needed, freed when closed.
class Tfrm_vorlagenauswahl : public QDialog {
    Q_OBJECT
public:
    explicit Tfrm_vorlagenauswahl(TVorlagenZiel ziel, QWidget* parent = nullptr,
                                  const QSqlDatabase& db = MainDb());

    QTableWidget* gr_angebotvorlage = nullptr;
    QPushButton* btn_uebergeben = nullptr;
    QPushButton* btn_schliessen = nullptr;

public Q_SLOTS:
    void FormShow();
    void btn_uebergebenClick();
    void btn_schliessenClick();

private:
    TVorlagenZiel m_ziel;
    QSqlDatabase m_db;
};

extern QPointer<Tfrm_vorlagenauswahl> frm_vorlagenauswahl;
