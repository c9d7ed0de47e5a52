#pragma once

#include "purchasing/bestellvorschlaege.h"

#include <QDialog>
#include <QPointer>

class QCheckBox;
class QDateEdit;
class QLabel;
class QLineEdit;
class QPushButton;
class QSpinBox;
class QTableWidget;
class TRadioGroup;

// Hands proposed rows to the purchase-order page: the supplier into ed_lieferant, the header confirmed as
// "Kopfdaten OK" does, then every row into the entry table (name, unit, supplier price, line total).
// False when the editor or its entry table is not open: nothing is taken over.
bool VorschlagUebergeben(int lieferant, bool lieferantSetzen, const QList<QPair<QString, double>>& zeilen);

// "Bestellvorschläge": per supplier (yellow: articles short of their minimum; green: and this supplier is the
// cheaper one) the articles it delivers with a proposed quantity; the chosen rows go to the order page.
class Tfrm_bestellvorschlaege : public QDialog {
    Q_OBJECT
public:
    explicit Tfrm_bestellvorschlaege(QWidget* parent = nullptr);
    ~Tfrm_bestellvorschlaege() override;

    QTableWidget* gr_lieferanten = nullptr;
    QCheckBox* cb_bestellteberuecksichtigen = nullptr;
    TRadioGroup* rg_auswahl = nullptr;
    QTableWidget* gr_artikelliste = nullptr;
    QPushButton* btn_gruengelb = nullptr;
    QPushButton* btn_gruen = nullptr;
    QPushButton* btn_alle = nullptr;
    QPushButton* btn_keine = nullptr;
    QPushButton* btn_uebergeben = nullptr;
    QPushButton* btn_help = nullptr;
    QPushButton* btn_schliessen = nullptr;

    // The proposal list as shown (Auswahl and Menge as the user left them).
    QList<TVorschlagZeile> qry_artikelliste;
    enum { kAuswahl, kMenge, kEinheit, kArtikel, kName, kBestand, kMindest, kPreis };

public Q_SLOTS:
    void FormShow();
    void FillBestellvorschlaege();
    void LieferantenLaden();
    void btn_uebergebenClick();
    void Anhaken(int art);  // 0 green or yellow, 1 green, 2 all, 3 none

protected:
    void showEvent(QShowEvent* event) override;

private:
    int AktuellerLieferant() const;
    void ListeZeigen();
    void ListeLesen();
    bool m_gezeigt = false;
};

// "Bestellvorschläge nach Abverkauf": what the page's supplier sold by invoice and at the till in the last
// weeks, handed to the page as quantities.
class Tfrm_abverkaeufe : public QDialog {
    Q_OBJECT
public:
    explicit Tfrm_abverkaeufe(QWidget* parent = nullptr);
    ~Tfrm_abverkaeufe() override;

    QLineEdit* ed_lieferant = nullptr;  // hidden, "-1" until set
    QLabel* lbl_lieferantenname = nullptr;
    QDateEdit* ed_vondatum = nullptr;
    QDateEdit* ed_bisdatum = nullptr;
    QSpinBox* ed_wochen = nullptr;
    QPushButton* btn_anzeigen = nullptr;
    QTableWidget* gr_artikelliste = nullptr;
    QPushButton* btn_uebergeben = nullptr;
    QPushButton* btn_schliessen = nullptr;
    QList<TAbverkaufZeile> qry_artikelliste;

    // What the purchase-order page hands over before showing: its supplier field into the hidden edit and
    // the heading "Verkäufe von Lieferant " + its supplier name label.
    void LieferantUebernehmen(const QString& lieferant, const QString& lieferantenname);

public Q_SLOTS:
    void FormShow();
    void ed_wochenChange();
    void btn_anzeigenClick();
    void btn_uebergebenClick();

protected:
    void showEvent(QShowEvent* event) override;

private:
    bool m_gezeigt = false;
};

extern QPointer<Tfrm_bestellvorschlaege> frm_bestellvorschlaege;
extern QPointer<Tfrm_abverkaeufe> frm_abverkaeufe;
