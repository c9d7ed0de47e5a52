#pragma once

#include "core/report/report.h"
#include "reports/artikelberichte.h"

#include <QDialog>
#include <QPointer>
#include <functional>

class QCheckBox;
class QComboBox;
class QFormLayout;
class QPushButton;
class QTextEdit;
class TDataSet;
class TFormStorage;
class TRadioGroup;

// The frame both article lists share: group choice, sort order, picture and description switches, preview
// and print. Each opening makes a new instance, shown without blocking and freed on close.
class TArtikelReportRahmen : public QDialog {
    Q_OBJECT
public:
    QComboBox* ed_artikelgruppe = nullptr;  // -17 "Alle Gruppen" first
    TRadioGroup* rg_sortierung = nullptr;
    QCheckBox* cb_mitbilder = nullptr;
    QCheckBox* cb_artikelbeschreibung = nullptr;
    QPushButton* btn_vorschau = nullptr;
    QPushButton* btn_drucken = nullptr;
    QPushButton* btn_close = nullptr;
    TDataSet* mt_artikelgruppen = nullptr;
    TFormStorage* fs_artikel_report = nullptr;

    // Changes the output after the device was set (tests write a PDF instead of the screen or printer).
    std::function<void(TReport&)> AusgabeAnpassen;

    int GewaehlteGruppe() const;

public Q_SLOTS:
    void FormShow();
    void btn_vorschauClick();
    void btn_druckenClick();
    void btn_closeClick();

protected:
    TArtikelReportRahmen(const char* name, const QString& caption, QWidget* parent);
    // The controls of the list itself between the frame's and the buttons; then the storage is created.
    void Fertigstellen(const QStringList& gespeichert);
    TArtikellistenWahl RahmenWahl() const;
    void showEvent(QShowEvent* event) override;
    // Prints the opened list, or says there is nothing to print; the rows are let go either way.
    void Drucken(TArtikelBericht& liste, bool daten, TReportDevice geraet);
    virtual void Ausgabe(TReportDevice geraet) = 0;

    QFormLayout* m_felder = nullptr;

private:
    bool m_gezeigt = false;
};

// "Artikel-Preisliste": one price of every article of a group, net or gross.
class Tfrm_artikel_report : public TArtikelReportRahmen {
    Q_OBJECT
public:
    explicit Tfrm_artikel_report(QWidget* parent = nullptr);
    ~Tfrm_artikel_report() override;

    TRadioGroup* rg_preisart = nullptr;
    TRadioGroup* rg_preisliste = nullptr;
    QTextEdit* me_abschluss = nullptr;
    TArtikelliste Liste;

protected:
    void Ausgabe(TReportDevice geraet) override;
};

extern QPointer<Tfrm_artikel_report> frm_artikel_report;

Tfrm_artikel_report* OeffneArtikelReport();
