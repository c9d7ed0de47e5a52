#include "tills/retail/einstellungen_allgemein.h"

#include "core/data/database.h"
#include "core/data/dataset.h"
#include "core/ui/controls.h"
#include "tills/retail/frm_barverkauf.h"
#include "tills/retail/kassenfelder.h"
#include "tills/retail/panel_bon.h"
#include "tills/retail/panel_knoepfe.h"
#include "tills/retail/panel_tastatur.h"
#include "tills/retail/panel_zahlung.h"
#include "tills/retail/seite_artikeljournal.h"
#include "tills/retail/seite_barverkauf.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QRegularExpression>
#include <QRegularExpressionValidator>
#include <QPushButton>
#include <QSignalBlocker>
#include <QSpinBox>

TEinstellungen1::TEinstellungen1(Tfrm_barverkauf& kasse, QWidget* parent) : QWidget(parent), m_kasse(kasse) {
    setObjectName(QStringLiteral("ts_settings"));
    TSeitenAufbau a(this);
    ed_kassanummer = a.Edit("ed_kassanummer", QStringLiteral("Kassennummer"));
    ed_kassanummer->setReadOnly(true);
    // Every receipt, closing and export of this workstation carries the number: a whole number from 1.
    ed_kassanummer->setValidator(new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[1-9][0-9]{0,3}")), ed_kassanummer));
    connect(ed_kassanummer, &QLineEdit::editingFinished, this,
            [this] { m_kasse.setWindowTitle(QStringLiteral("KASSE NR.: ") + ed_kassanummer->text()); });
    cb_nachspeichernneuerbarverkauf =
        a.Check("cb_nachspeichernneuerbarverkauf", QStringLiteral("nach Barverkauf speichern automatisch neuen Barverkauf eröffnen"));
    cb_mengenaufaddieren = a.Check("cb_mengenaufaddieren", QStringLiteral("Artikel verdichten (Menge aufaddieren aber nur wenn keine Stücklisten,keine "
                                                                        "Größen,kein Pfand und keine Seriennummern verwendet werden )"));
    rg_banknoten = a.Gruppe("rg_banknoten", QStringLiteral("Banknotenanzeige"), {QStringLiteral("EURO-Zone"), QStringLiteral("Schweizer Franken")});
    cb_kundeneingabe = a.Check("cb_kundeneingabe", QStringLiteral("Kundeneingabe ermöglichen (Hinweis: Kunde angeben bevor die "
                                                                  "Artikel dem BON hinzugefügt werden)"));
    cb_kundenerzwingen = a.Check("cb_kundenerzwingen", QStringLiteral("Kundeneingabe erzwingen"));
    cb_kundemerken = a.Check("cb_kundemerken", QStringLiteral("Kundennummer beibehalten (z.B. um Rabatt auf alle Artikel für "
                                                              "Aktionswoche zu vergeben)"));
    ed_kunde_bv_merken = a.Edit("ed_kunde_bv_merken", QStringLiteral("beibehaltener Kunde"));
    ed_kunde_bv_merken->setReadOnly(true);
    ed_kunde_bv_name_merken = a.Anzeige("ed_kunde_bv_name_merken", QString(), QString());
    cb_groesseanzeigen = a.Check("cb_groesseanzeigen", QStringLiteral("Artikelgröße anzeigen"));
    cb_ausserhausverkauf = a.Check("cb_ausserhausverkauf", QStringLiteral("Ausserhausverkauf aktivieren (Entscheidungsschalter in der "
                                                                          "Kasse wird dadurch sichtbar)"));
    cb_mwstausserhaus = a.Liste("cb_mwstausserhaus", QStringLiteral("MwSt für Ausserhausverkauf"),
                                {QStringLiteral("A"), QStringLiteral("B"), QStringLiteral("C"), QStringLiteral("D")});
    cb_ausserhausmerken = a.Check("cb_ausserhausmerken", QStringLiteral("Außerhausschalterstellung merken"));
    sw_ausserhaus_merken = a.Check("sw_ausserhaus_merken", QString(), true);
    // The stock location: its name from the list, its number beside it.
    auto* lager = new QWidget(this);
    auto* h = new QHBoxLayout(lager);
    h->setContentsMargins(0, 0, 0, 0);
    // the lookup reads the stock locations when its own arrow opens it
    auto* liste = Named<TLadeListe>(lager, "cb_lagerort");
    liste->setEditable(true);
    liste->VorDemOeffnen = [this] { cb_lagerortButtonClick(); };
    cb_lagerort = liste;
    cb_lagerort->lineEdit()->setReadOnly(true);
    ed_lagerort = MakeEdit(lager, "ed_lagerort");
    ed_lagerort->setReadOnly(true);
    ed_lagerort->setMaximumWidth(60);
    h->addWidget(cb_lagerort, 1);
    h->addWidget(ed_lagerort);
    lbl_lo = MakeLabel(this, "lbl_lo", QStringLiteral("Lagerort"));
    a.Layout()->addRow(lbl_lo, lager);
    cb_statistik = a.Check("cb_statistik", QStringLiteral("Statistiken pflegen (Artikelstatistik,Kundenstatistik).Achtung "
                                                          "verlangsamt etwas den Verkaufprozess!"));
    cb_anfangsbestandaussollbestanduebertragen =
        a.Check("cb_anfangsbestandaussollbestanduebertragen", QStringLiteral("Anfangsbestand aus Sollbestand übertragen"));
    ed_prefixbarcode1 = a.Edit("ed_prefixbarcode1", QStringLiteral("Preisbarcode Präfix 1"), 7);
    ed_prefixbarcode2 = a.Edit("ed_prefixbarcode2", QStringLiteral("Preisbarcode Präfix 2"), 7);
    ed_prefixbarcode3 = a.Edit("ed_prefixbarcode3", QStringLiteral("Preisbarcode Präfix 3"), 7);
    cb_nullpreise = a.Check("cb_nullpreise", QStringLiteral("Nullpreise checken"));
    cb_nullpreise->setToolTip(QStringLiteral("Angehakt: ein Beleg mit einer Position zum Preis 0 wird nicht gespeichert."));
    cb_ean13gesamtbetragandrucken = a.Check("cb_ean13gesamtbetragandrucken", QStringLiteral("Gesamtbetrag als EAN13 am BON drucken"));

    qry_lagerorte = new TDataSet(MainDb(), QStringLiteral("select LagerortID, Name_LG from Lagerorte union "
                                                          "select -17, 'kein Lagerort' order by LagerortID"),
                                 this);
    qry_lagerorte->setObjectName(QStringLiteral("qry_lagerorte"));

    connect(cb_kundeneingabe, &QCheckBox::clicked, this, &TEinstellungen1::cb_kundeneingabeClick);
    connect(cb_groesseanzeigen, &QCheckBox::clicked, this, &TEinstellungen1::cb_groesseanzeigenClick);
    connect(cb_ausserhausverkauf, &QCheckBox::clicked, this, &TEinstellungen1::cb_ausserhausverkaufClick);
    connect(rg_banknoten, &TRadioGroup::Click, this, &TEinstellungen1::rg_banknotenClick);
    connect(cb_lagerort, &QComboBox::activated, this, &TEinstellungen1::cb_lagerortCloseUp);
}

void TEinstellungen1::cb_kundeneingabeClick() { m_kasse.Bon().ZeigeKundenfeld(cb_kundeneingabe->isChecked()); }

void TEinstellungen1::cb_groesseanzeigenClick() {
    const bool an = cb_groesseanzeigen->isChecked();
    m_kasse.Bon().SetzeGroessenspalte(an);
    m_kasse.ts_journal->SetzeGroessenspalte(an);
}

void TEinstellungen1::cb_ausserhausverkaufClick() { m_kasse.Bon().ZeigeAusserhaus(cb_ausserhausverkauf->isChecked()); }

void TEinstellungen1::rg_banknotenClick() { m_kasse.Tastatur().ZeigeBanknoten(rg_banknoten->ItemIndex()); }

void TEinstellungen1::cb_lagerortButtonClick() {
    qry_lagerorte->SetDatabase(MainDb());
    qry_lagerorte->Open();
    const QString text = cb_lagerort->currentText();
    const QSignalBlocker still(cb_lagerort);
    cb_lagerort->clear();
    for (int i = 0; i < qry_lagerorte->RecordCount(); ++i) {
        qry_lagerorte->MoveTo(i);
        cb_lagerort->addItem(qry_lagerorte->AsString(QStringLiteral("Name_LG")), qry_lagerorte->Value(QStringLiteral("LagerortID")));
    }
    cb_lagerort->setCurrentText(text);
}

void TEinstellungen1::cb_lagerortCloseUp() {
    ed_lagerort->setText(QStringLiteral("-1"));
    if (qry_lagerorte->Active() && !qry_lagerorte->IsEmpty() && cb_lagerort->currentIndex() >= 0) {
        const QVariant id = cb_lagerort->currentData();
        if (id.isValid())
            ed_lagerort->setText(id.toString());
    }
    qry_lagerorte->Close();
    m_kasse.EinstellungGeaendert();
}

TEinstellungen2::TEinstellungen2(Tfrm_barverkauf& kasse, QWidget* parent) : QWidget(parent), m_kasse(kasse) {
    setObjectName(QStringLiteral("ts_sonstiges"));
    TSeitenAufbau a(this);
    cb_sperre = a.Check("cb_sperre", QStringLiteral("Zugriff für Nichtberechtigte sperren"));
    cb_kassenladeoeffnen = a.Check("cb_kassenladeoeffnen", QStringLiteral("Kassenlade öffnen"));
    ed_signalkassenlade = a.Edit("ed_signalkassenlade", QString(), 0, true);
    cb_comport = a.Liste("cb_comport", QString(), ComPorts(QStringLiteral("COM"), QStringLiteral(" ")), true);
    cb_kassaoeffnen_esc = a.Check("cb_kassaoeffnen_esc", QStringLiteral("ESC Signal an Drucker schicken damit beim Speichern ohne "
                                                                        "Bondruck die Kassenlade geöffnet wird."));
    ed_esc1 = a.Edit("ed_esc1", QStringLiteral("ESC +"), 3);
    ed_esc2 = a.Edit("ed_esc2", QStringLiteral("ESC +"), 3);
    ed_esc3 = a.Edit("ed_esc3", QStringLiteral("ESC +"), 3);
    ed_esc4 = a.Edit("ed_esc4", QStringLiteral("ESC +"), 3);
    // A byte: a value above 255 would send another command to the printer than the one typed.
    for (QLineEdit* esc : {ed_esc1, ed_esc2, ed_esc3, ed_esc4})
        esc->setValidator(new QRegularExpressionValidator(QRegularExpression(QStringLiteral("|[0-9]{1,2}|1[0-9]{2}|2[0-4][0-9]|25[0-5]")), esc));
    cb_shutdown = a.Check("cb_shutdown", QStringLiteral("Shutdown  Schaltfläche zum Herunterfahren des PC's anzeigen"));
    rg_schaltknopfwahl = a.Gruppe("rg_schaltknopfwahl", QStringLiteral("Schaltknopf"), {QStringLiteral("nur speichern"), QStringLiteral("Rechnung")});
    ed_tagesabrechnungen_pdf = a.Edit("ed_tagesabrechnungen_pdf", QStringLiteral("Ordner für PDF und RTF - Ablage der Tagesabrechnungen"));
    cb_beistuecklistemengeeins = a.Check("cb_beistuecklistemengeeins", QStringLiteral("bei Stückliste automatisch Menge = 1 verwenden"));
    cb_tagesabrechnungdruckenauto =
        a.Check("cb_tagesabrechnungdruckenauto", QStringLiteral("Tagesabrechnung drucken wenn Kasse abgerechnet wird"));
    // Kept for the stored settings but not offered: a closing always runs in one transaction, all rows or none.
    cb_tagesabrechnungtransaktion =
        a.Check("cb_tagesabrechnungtransaktion", QStringLiteral("Tagesabrechnung ohne Transaktion (für viele Rechnungen)"), true);

    connect(cb_sperre, &QCheckBox::clicked, this, &TEinstellungen2::cb_sperreClick);
    connect(cb_shutdown, &QCheckBox::clicked, this, &TEinstellungen2::cb_shutdownClick);
    connect(rg_schaltknopfwahl, &TRadioGroup::Click, this, &TEinstellungen2::rg_schaltknopfwahlClick);
}

void TEinstellungen2::cb_sperreClick() { m_kasse.Knoepfe().pnl_sperre->setVisible(cb_sperre->isChecked()); }

void TEinstellungen2::cb_shutdownClick() { m_kasse.ts_barverkauf->btn_shutdown->setVisible(cb_shutdown->isChecked()); }

void TEinstellungen2::rg_schaltknopfwahlClick() { m_kasse.Zahlung().ZeigeSchaltknopf(rg_schaltknopfwahl->ItemIndex()); }

TEinstellungen3::TEinstellungen3(Tfrm_barverkauf& kasse, QWidget* parent) : QWidget(parent), m_kasse(kasse) {
    setObjectName(QStringLiteral("ts_einstellungen3"));
    TSeitenAufbau a(this);
    cb_schnellanmeldung = a.Check("cb_schnellanmeldung", QStringLiteral("Schnellanmeldung über Schaltflächen  A1,A2,.. für "
                                                                        "Angestellte um am BON als Verkäufer angedruckt zu werden"));
    for (int i = 1; i <= 18; ++i) {
        auto* zeile = new QWidget(this);
        auto* h = new QHBoxLayout(zeile);
        h->setContentsMargins(0, 0, 0, 0);
        const QByteArray name = "ed_a" + QByteArray::number(i);
        const QByteArray nr = "ed_nra" + QByteArray::number(i);
        QComboBox* wahl = MakeCombo(zeile, name.constData());
        wahl->lineEdit()->setReadOnly(true);
        QLineEdit* nummer = MakeEdit(zeile, nr.constData());
        nummer->setReadOnly(true);
        nummer->setMaximumWidth(60);
        h->addWidget(wahl, 1);
        h->addWidget(nummer);
        a.Layout()->addRow(QStringLiteral("A%1").arg(i), zeile);
        ed_a << wahl;
        ed_nra << nummer;
    }
    cb_steuerbefreiteArtikelBeruecksichtigen =
        a.Check("cb_steuerbefreiteArtikelBeruecksichtigen", QStringLiteral("für Urproduktion (nicht steuerpflichtige)"));
    // Not offered to the user: paging past the last page shows that page again instead of an empty one.
    cb_argr_scrollbegraenzer =
        a.Check("cb_argr_scrollbegraenzer", QStringLiteral("Artikelgruppen und Artikel nur bis Ende scrollbar"), true);
    rg_tagesabrechnungsdatum = a.Gruppe("rg_tagesabrechnungsdatum", QStringLiteral("Datum Tagesabrechnung"),
                                        {QStringLiteral("aktuelles Datum"), QStringLiteral("gestriges Datum"), QStringLiteral("Datum wählbar")});
    cb_bondrucktagesabrechnungen = a.Check("cb_bondrucktagesabrechnungen", QStringLiteral("Tagesabrechnungen im BON-Format drucken"));
    cb_alletagesabrechnungenanzeigen =
        a.Check("cb_alletagesabrechnungenanzeigen", QStringLiteral("alle Tagesabrechnungen automatisch anzeigen"));
    btn_TagesabrechnungenNummernVergabe = MakeButton(this, "btn_TagesabrechnungenNummernVergabe",
                                                     QStringLiteral("Tagesabrechnungen Folgenummer vergeben F3"));
    btn_TagesabrechnungenNummernVergabe->setVisible(false);
    a.Layout()->addRow(btn_TagesabrechnungenNummernVergabe);
    cb_artikeljournalnurgruppensumme = a.Check("cb_artikeljournalnurgruppensumme", QStringLiteral("Artikeljournal nur Gruppensummen"));
    cb_kundenfilterartikeljournal = a.Check("cb_kundenfilterartikeljournal",
                                            QStringLiteral("bei Artikeljournal Daten nach Kunde/Artikelgruppe filterbar"));
    cb_rabattpositionen = a.Check("cb_rabattpositionen", QStringLiteral("Rabatt als eigene Position"));
    cb_artikelbilder = a.Check("cb_artikelbilder", QStringLiteral("Artikelbilder aus Artikelstamm auf Schaltflächen anzeigen"));
    cb_nettorechnungwahl = a.Check("cb_nettorechnungwahl", QStringLiteral("Auswahl für Nettorechnung sichtbar machen und ermöglichen"));
    ed_schriftgroesse = a.Zahl("ed_schriftgroesse", QStringLiteral("Schriftgröße"), 8, 30);

    connect(cb_schnellanmeldung, &QCheckBox::clicked, this, &TEinstellungen3::cb_schnellanmeldungClick);
}

void TEinstellungen3::cb_schnellanmeldungClick() { m_kasse.ts_barverkauf->pnl_angestellte->setVisible(cb_schnellanmeldung->isChecked()); }

void FuelleAngestelltenwahl(const QList<QComboBox*>& wahlen, TDataSet& liste, const QStringList& nummern) {
    for (int n = 0; n < wahlen.size(); ++n) {
        QComboBox* wahl = wahlen.at(n);
        const QString name = wahl->currentText();
        const QSignalBlocker still(wahl);
        wahl->clear();
        for (int i = 0; i < liste.RecordCount(); ++i) {
            liste.MoveTo(i);
            wahl->addItem(liste.AsString(QStringLiteral("Name")), liste.AsInteger(QStringLiteral("ID_Ang")));
        }
        wahl->setCurrentIndex(-1);
        if (const int keiner = wahl->findData(-1); keiner >= 0 && nummern.value(n).trimmed() == QLatin1String("-1"))
            wahl->setCurrentIndex(keiner);
        else
            wahl->setCurrentText(name);
    }
}
