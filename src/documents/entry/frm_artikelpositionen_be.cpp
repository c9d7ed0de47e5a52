// The purchase-order page: what it adds to the skeleton of the entry pages.
#include "documents/entry/frm_artikelpositionen_be.h"

#include "core/ui/controls.h"
#include "core/ui/fenstergrid.h"
#include "documents/entry/frm_artikelpositionen.h"

#include <QComboBox>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSplitter>

namespace {
const TSeitenDef kBestellung{
    .Art = baBestellung,
    .Name = "Bestellung",
    .Suffix = "be",
    .Titel = "BESTELLUNG ERFASSEN",
    .Kontext = akBestellung,
    .Knopf = "btn_bestellungen",
    .KnopfText = "Bestellung",
    .Reiter = "pc_bestellungen",
    .Drucken = "btn_bestellungdrucken",
    .Mailen = "btn_bestellung_mailen",
    .Nummer = "ed_bestell_nummer",
    .Speicher = "fs_bestellungen",
    .Recht = brBE_Erfassung,
    .Tabs = {{"ts_bestellung", "Bestellung erfassen"}, {"ts_uebersicht_be", "Übersicht"}, {"ts_einstellungen_be", "Druckeinstellungen"},
             {"ts_email_be", "Email Einstellungen"}, {"ts_uebersetzungen_be", "Übersetzung"}},
    .Uebersetzung = "ts_uebersetzungen_be",
    .Textseite = "be",
    .Lieferant = true,
    .Preisliste = false,
};
} // namespace

TBestellSeite::TBestellSeite(Tfrm_artikelpositionen& rahmen) : TErfassungsSeite(rahmen, kBestellung) {}

void TBestellSeite::Aufbauen() {
    TErfassungsSeite::Aufbauen();
    auto* kopf = static_cast<QGridLayout*>(s.pnl_kopf->layout());
    auto* kunde = new QLineEdit(s.pnl_kopf);
    kunde->setObjectName(QStringLiteral("ed_kunde_be"));
    kopf->addWidget(new QLabel(QStringLiteral("Kunde"), s.pnl_kopf), 4, 0);
    kopf->addWidget(kunde, 4, 1);
    kopf->addWidget(MakeLabel(s.pnl_kopf, "ed_kunde_be_name", QString()), 4, 2, 1, 2);
    ed_zahlungsart = MakeEdit(s.pnl_kopf, "ed_zahlungsart");
    ed_versandart = MakeEdit(s.pnl_kopf, "ed_versandart");
    for (QLineEdit* e : {ed_zahlungsart, ed_versandart})
        e->setReadOnly(true);
    kopf->addWidget(new QLabel(QStringLiteral("Zahlungsart"), s.pnl_kopf), 5, 0);
    kopf->addWidget(ed_zahlungsart, 5, 1);
    kopf->addWidget(new QLabel(QStringLiteral("Versandart"), s.pnl_kopf), 6, 0);
    kopf->addWidget(ed_versandart, 6, 1);
    btn_bestellvorschlaege = MakeButton(s.pnl_kopf, "btn_bestellvorschlaege", QStringLiteral("Bestellvorschläge"));
    kopf->addWidget(btn_bestellvorschlaege, 6, 4);
    // The supplier's articles at the left of the entry tab.
    auto* split = s.ts_erfassung->findChild<QSplitter*>();
    gr_artikeln_be = new TFensterGrid(split);
    gr_artikeln_be->setObjectName(QStringLiteral("gr_artikeln_be"));
    gr_artikeln_be->SetFenster(Rahmen().qry_artikeln_lieferant);
    gr_artikeln_be->setFocusPolicy(Qt::ClickFocus);
    split->insertWidget(0, gr_artikeln_be);

    // The supplier is always the one to start again from, whatever the one-time switch shows.
    connect(s.btn_cancel, &QPushButton::clicked, this, [this] {
        Rahmen().ResetPositionen(Art());
        Rahmen().ResetKopfdaten(Art());
        s.ed_kunde->setFocus();
    });
    connect(btn_bestellvorschlaege, &QPushButton::clicked, this, [this] { NichtVerfuegbar(); });
}

void TBestellSeite::Neubeginn() { btn_bestellvorschlaege->setEnabled(true); }

void TBestellSeite::Schliessen() {
    for (const char* q : {"qry_be_positionen", "qry_be_perioden", "qry_bestellungen_uebersicht", "qry_versandarten", "qry_zahlungsarten"})
        Rahmen().SchliesseModulAbfrage("dm_bestellungen", q);
}

void TBestellSeite::KopfZurueckgesetzt() {
    s.ed_periode->setEditText(QString());
    s.ed_nummer->setEditText(QString());
}

void TBestellSeite::PositionenZurueckgesetzt() {
    ed_zahlungsart->setText(QStringLiteral("keine Zahlungsart"));
    ed_versandart->setText(QStringLiteral("keine Versandart"));
    Rahmen().SchliesseModulAbfrage("dm_bestellungen", "qry_be_perioden");
}
