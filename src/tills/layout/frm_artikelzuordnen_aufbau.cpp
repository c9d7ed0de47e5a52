#include "core/data/dataset.h"
#include "core/data/sqlwindowmodel.h"
#include "core/session.h"
#include "core/ui/controls.h"
#include "core/ui/datenbindung.h"
#include "core/ui/fenstergrid.h"
#include "core/ui/formstorage.h"
#include "tills/layout/artikelzuordnung.h"
#include "tills/layout/frm_artikelzuordnen.h"
#include "tills/rules/kassenknoepfe.h"
#include "tills/retail/glasknopf.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFormLayout>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

void Tfrm_artikelzuordnen::Aufbauen() {
    resize(900, 700);
    auto* haupt = new QVBoxLayout(this);

    ed_schalter = MakeEdit(this, "ed_schalter");
    ed_artikelgruppe = MakeEdit(this, "ed_artikelgruppe");
    cb_favorit = MakeCheck(this, "cb_favorit", QStringLiteral("Favorit"));
    ed_artikel = MakeEdit(this, "ed_artikel");
    ed_artikelsuche = MakeEdit(this, "ed_artikelsuche");
    for (QWidget* w : std::initializer_list<QWidget*>{ed_schalter, ed_artikelgruppe, cb_favorit, ed_artikel, ed_artikelsuche})
        w->hide();

    auto* buchstaben = new QHBoxLayout;
    for (int i = 1; i <= 27; ++i) {
        const QByteArray name = i <= 26 ? "F" + QByteArray::number(i) : QByteArray("Falle");
        const QString text = i <= 26 ? QString(QChar(QLatin1Char('A').unicode() + i - 1)) : QStringLiteral("Alle");
        QPushButton* b = MakeButton(this, name.constData(), text);
        b->setCheckable(true);
        b->setAutoExclusive(true);
        b->setProperty("Tag", i);
        b->setMaximumWidth(i <= 26 ? 28 : 48);
        connect(b, &QPushButton::clicked, this, [this, i] { BuchstabeClick(i); });
        buchstaben->addWidget(b);
        Buchstaben << b;
    }
    haupt->addLayout(buchstaben);

    auto* suche = new QHBoxLayout;
    lbl_drucktext = MakeLabel(this, "lbl_drucktext", QStringLiteral("Artikelnr. suchen"));
    ed_artikelsuchex = MakeEdit(this, "ed_artikelsuchex");
    btn_eancodesuche = MakeButton(this, "btn_eancodesuche", QStringLiteral("EAN"));
    suche->addWidget(lbl_drucktext);
    suche->addWidget(ed_artikelsuchex, 1);
    suche->addWidget(btn_eancodesuche);
    haupt->addLayout(suche);

    Liste = new TSqlWindowModel(MainDb(), this);
    Liste->setObjectName(QStringLiteral("Liste"));
    Liste->SetTable(QStringLiteral("Artikelstamm"), {QStringLiteral("Artikel")});
    Liste->SetSpalten({{QStringLiteral("Buttontext1"), QStringLiteral("Text 1")},
                       {QStringLiteral("Buttontext2"), QStringLiteral("Text 2")},
                       {QStringLiteral("HandyButtontext1"), QStringLiteral("Handy Text 1")},
                       {QStringLiteral("HandyButtontext2"), QStringLiteral("Handy Text2")},
                       {QStringLiteral("Preis1"), QStringLiteral("Preis1")},
                       {QStringLiteral("Preis2"), QStringLiteral("Preis2")},
                       {QStringLiteral("Preis3"), QStringLiteral("Preis3")}});
    // An article of the article master has no button text yet: "Text 1" names it as its button will.
    Liste->SetZusatzfelder({QStringLiteral("Name_AR")});
    Liste->Rollen = [](const TSqlWindowModel& m, int row, int column, int role) -> QVariant {
        if (column != 0 || role != Qt::DisplayRole)
            return {};
        return KnopfText(m.Value(row, QStringLiteral("Buttontext1")).toString(), QString(), m.Value(row, QStringLiteral("Name_AR")).toString(),
                         m.Value(row, QStringLiteral("Artikel")).toString());
    };
    grid = new TFensterGrid(this);
    grid->setObjectName(QStringLiteral("grid"));
    grid->verticalHeader()->setDefaultSectionSize(28);
    haupt->addWidget(grid, 1);

    tbl_artikeln = new TDataSet(MainDb(), QStringLiteral("select * from Artikelstamm where Artikel = :partikel"), this);
    tbl_artikeln->setObjectName(QStringLiteral("tbl_artikeln"));
    tbl_artikeln->SetUpdateTable(QStringLiteral("Artikelstamm"), {QStringLiteral("Artikel")});

    auto* felder = new QGridLayout;
    int zeile = 0;
    auto feld = [&](const char* name, const QString& label, int spalte = 0) {
        QLineEdit* e = MakeEdit(this, name);
        felder->addWidget(new QLabel(label, this), zeile, spalte);
        felder->addWidget(e, zeile, spalte + 1);
        return e;
    };
    ed_buttontext1 = feld("ed_buttontext1", QStringLiteral("Text 1 "));
    DBEdit7 = feld("DBEdit7", QStringLiteral("Handytext 1 "), 2);
    ++zeile;
    ed_buttontext2 = feld("ed_buttontext2", QStringLiteral("Text 2"));
    DBEdit6 = feld("DBEdit6", QStringLiteral("Handytext 2"), 2);
    ++zeile;
    DBEdit3 = feld("DBEdit3", QStringLiteral("Drucktext"));
    felder->addWidget(new QLabel(QStringLiteral("<< falls leer dann Drucktext ist Text 1 + Text 2"), this), zeile, 2, 1, 2);
    ++zeile;
    // the button as the till shows it: a long name wraps between its words instead of being cut at both edges
    btn_farbe = new TGlasKnopf(this, "btn_farbe");
    btn_farbe->setFixedSize(97, 45);
    felder->addWidget(btn_farbe, zeile, 1);
    felder->addWidget(new QLabel(QStringLiteral("<< für Farbauswahl hier klicken"), this), zeile, 2, 1, 2);
    ++zeile;
    DBEdit4 = feld("DBEdit4", QStringLiteral("Preis 1"));
    DBEdit1 = feld("DBEdit1", QStringLiteral("Preis 2"), 2);
    ++zeile;
    DBEdit5 = feld("DBEdit5", QStringLiteral("Preis 3"));
    felder->addWidget(new QLabel(QStringLiteral("<--   Preis 3 wird für Happyhour verwendet"), this), zeile, 2, 1, 2);
    ++zeile;
    felder->addWidget(new QLabel(QStringLiteral("MWST"), this), zeile, 0);
    ed_mwst = MakeCombo(this, "ed_mwst");
    for (int k = 1; k <= 4; ++k)
        ed_mwst->addItem(QString(), k);
    felder->addWidget(ed_mwst, zeile, 1);
    DBEdit2 = feld("DBEdit2", QStringLiteral("PLU"), 2);
    felder->addWidget(new QLabel(QStringLiteral("<--   für PLU Bonierungen auf der Gastronomie-Kasse"), this), zeile, 4);
    ++zeile;
    ed_barcode = feld("ed_barcode", QStringLiteral("Barcode"));
    felder->addWidget(new QLabel(QStringLiteral("Einheit"), this), zeile, 2);
    ed_einheit = MakeCombo(this, "ed_einheit");
    ed_einheit->setEditable(true);
    ed_einheit->addItems({QStringLiteral("stk"), QStringLiteral("kg"), QStringLiteral("dag"), QStringLiteral("g"), QStringLiteral("m"),
                          QStringLiteral("m²"), QStringLiteral("m³"), QStringLiteral("to"), QStringLiteral("lfm")});
    felder->addWidget(ed_einheit, zeile, 3);
    ++zeile;
    // the delivery platforms' fields, each with the note that tells what the platform wants there
    const auto lieferfeld = [&](QLineEdit*& e, const char* name, const QString& label, const QString& notiz) {
        e = feld(name, label);
        felder->addWidget(new QLabel(notiz, this), zeile, 2, 1, 2);
        ++zeile;
    };
    lieferfeld(DBEdit8, "DBEdit8", QStringLiteral("Bild-URL"), QStringLiteral("Bild-URL Adresse für Lieferando,Mjam usw."));
    lieferfeld(DBEdit9, "DBEdit9", QStringLiteral("Allergene"), QStringLiteral("Allergene z.B. AEDL für Lieferando usw."));
    lieferfeld(DBEdit10, "DBEdit10", QStringLiteral("Lieferando ID"), QStringLiteral("Artikelnummer bei Lieferando bzw. Appatini"));
    DBEdit11 = feld("DBEdit11", QStringLiteral("Lagerbestand"));
    ++zeile;
    ed_pfandartikel = feld("ed_pfandartikel", QStringLiteral("Pfandartikel für Pfandgebühren"));
    btn_pfandartikel = MakeButton(this, "btn_pfandartikel", QStringLiteral("…"));
    felder->addWidget(btn_pfandartikel, zeile, 2);
    ++zeile;
    felder->addWidget(new QLabel(QStringLiteral("Anzahl Tickets drucken"), this), zeile, 0);
    DBComboBox1 = MakeCombo(this, "DBComboBox1");
    for (int n = 0; n <= 10; ++n)
        DBComboBox1->addItem(QString::number(n), n);
    felder->addWidget(DBComboBox1, zeile, 1);
    lbl_gruppe = MakeLabel(this, "lbl_gruppe", QStringLiteral("Gruppe"));
    ed_gruppe = MakeCombo(this, "ed_gruppe");
    felder->addWidget(lbl_gruppe, zeile, 2);
    felder->addWidget(ed_gruppe, zeile, 3);
    lbl_gruppe->hide();
    ed_gruppe->hide();
    ++zeile;
    ed_ordermanfarbe = MakeCombo(this, "ed_ordermanfarbe");
    int i = 0;
    for (const char* f : {"WEISS", "ROT", "GRUEN", "BLAU", "GELB", "ROSA", "GRAU", "BRAUN", "ORANGE", "HIMMELBLAU"})
        ed_ordermanfarbe->addItem(QString::fromLatin1(f), i++);
    ed_ordermanfarbe->hide();
    ed_MinutenFuerPreis = MakeCombo(this, "ed_MinutenFuerPreis");
    for (int m : {0, 1, 3, 5, 10, 15, 30, 45, 60})
        ed_MinutenFuerPreis->addItem(QString::number(m), m);
    ed_MinutenFuerPreis->hide();
    haupt->addLayout(felder);

    auto* flags = new QGridLayout;
    cb_rabattfaehig = MakeCheck(this, "cb_rabattfaehig", QStringLiteral("Rabattfähig"));
    cb_lagerfuehrung = MakeCheck(this, "cb_lagerfuehrung", QStringLiteral("Lagerführung"));
    cb_preisaenderbar = MakeCheck(this, "cb_preisaenderbar", QStringLiteral("Preis manuell änderbar"));
    cb_hauptnummer = MakeCheck(this, "cb_hauptnummer", QStringLiteral("red. MwSt bei Ausserhausverk."));
    flags->addWidget(cb_rabattfaehig, 0, 0);
    flags->addWidget(cb_lagerfuehrung, 0, 1);
    flags->addWidget(cb_preisaenderbar, 0, 2);
    flags->addWidget(cb_hauptnummer, 0, 3);
    flags->addWidget(new QLabel(QStringLiteral("nur für Gastrokasse"), this), 1, 0);
    cb_kuechenartikel = MakeCheck(this, "cb_kuechenartikel", QStringLiteral("ist Küchenartikel"));
    cb_schankartikel = MakeCheck(this, "cb_schankartikel", QStringLiteral("ist Schankartikel"));
    cb_gebaeckartikel = MakeCheck(this, "cb_gebaeckartikel", QStringLiteral("ist Gebäckartikel"));
    cb_beilage = MakeCheck(this, "cb_beilage", QStringLiteral("ist Beilage"));
    cb_aktiv = MakeCheck(this, "cb_aktiv", QStringLiteral("aktiv für die Bestell-App"));
    flags->addWidget(cb_kuechenartikel, 2, 0);
    flags->addWidget(cb_schankartikel, 2, 1);
    flags->addWidget(cb_gebaeckartikel, 2, 2);
    flags->addWidget(cb_beilage, 2, 3);
    flags->addWidget(cb_aktiv, 2, 4);
    flags->addWidget(new QLabel(QStringLiteral("nur für Shopkasse"), this), 3, 0);
    cb_nichtsteuerpflichtig = MakeCheck(this, "cb_nichtsteuerpflichtig", QStringLiteral("nicht steuerpflichtig"));
    flags->addWidget(cb_nichtsteuerpflichtig, 4, 0);
    haupt->addLayout(flags);

    auto* knoepfe = new QHBoxLayout;
    btn_neu = MakeButton(this, "btn_neu", QStringLiteral("neuer Artikel"));
    btn_loeschen = MakeButton(this, "btn_loeschen", QStringLiteral("Artikel löschen"));
    BitBtn1 = MakeButton(this, "BitBtn1", QStringLiteral("Abbrechen"));
    btn_uebernehmen = MakeButton(this, "btn_uebernehmen", QStringLiteral("Übernehmen"));
    btn_uebernehmen->hide();
    btn_uebergeben = MakeButton(this, "btn_uebergeben", QStringLiteral("Speichern und Artikel auf Schaltfläche"));
    btn_cancel = MakeButton(this, "btn_cancel", QStringLiteral("Abbrechen"));
    // the article row's commands on the left, the dialog's own on the right
    for (QPushButton* b : {btn_neu, btn_loeschen, BitBtn1, btn_uebernehmen})
        knoepfe->addWidget(b);
    knoepfe->addStretch(1);
    for (QPushButton* b : {btn_uebergeben, btn_cancel})
        knoepfe->addWidget(b);
    haupt->addLayout(knoepfe);

    m_bindung = new TFeldBindung(tbl_artikeln, this);
    m_bindung->Text(ed_buttontext1, QStringLiteral("Buttontext1"));
    m_bindung->Text(ed_buttontext2, QStringLiteral("Buttontext2"));
    m_bindung->Text(DBEdit7, QStringLiteral("HandyButtontext1"));
    m_bindung->Text(DBEdit6, QStringLiteral("HandyButtontext2"));
    m_bindung->Text(DBEdit3, QStringLiteral("Name_AR"));
    m_bindung->Betrag(DBEdit4, QStringLiteral("Preis1"));
    m_bindung->Betrag(DBEdit1, QStringLiteral("Preis2"));
    m_bindung->Betrag(DBEdit5, QStringLiteral("Preis3"));
    m_bindung->Auswahl(ed_mwst, QStringLiteral("MWST"));
    m_bindung->Ganzzahl(DBEdit2, QStringLiteral("PLU"));
    m_bindung->Text(ed_barcode, QStringLiteral("EANCode"));
    m_bindung->FreierText(ed_einheit, QStringLiteral("Einheit"));
    m_bindung->Text(DBEdit8, QStringLiteral("Sonstiges3"));
    m_bindung->Text(DBEdit9, QStringLiteral("Sonstiges4"));
    m_bindung->Text(DBEdit10, QStringLiteral("LieferandoID"));
    m_bindung->Flag(cb_rabattfaehig, QStringLiteral("Rabattfaehig"));
    m_bindung->Flag(cb_lagerfuehrung, QStringLiteral("Lagerfuehrung"));
    m_bindung->Flag(cb_preisaenderbar, QStringLiteral("PreisAenderbar"));
    m_bindung->Flag(cb_hauptnummer, QStringLiteral("Hauptnummer"), QStringLiteral("1"), QStringLiteral("0"));
    m_bindung->Flag(cb_kuechenartikel, QStringLiteral("IstKuechenArtikel"));
    m_bindung->Flag(cb_schankartikel, QStringLiteral("IstSchankArtikel"));
    m_bindung->Flag(cb_gebaeckartikel, QStringLiteral("IstGebaeckArtikel"));
    m_bindung->Flag(cb_beilage, QStringLiteral("IstBeilage"));
    m_bindung->Flag(cb_aktiv, QStringLiteral("Aktiv"));
    m_bindung->Flag(cb_nichtsteuerpflichtig, QStringLiteral("NichtSteuerpflichtig"));
    m_bindung->Auswahl(DBComboBox1, QStringLiteral("AnzahlTickets"));
    m_bindung->Text(ed_pfandartikel, QStringLiteral("Pfandartikel"));
    m_bindung->Zahl(DBEdit11, QStringLiteral("Lagerbestand"));
    m_bindung->Auswahl(ed_gruppe, QStringLiteral("Artikelgruppe"));
    m_bindung->Auswahl(ed_ordermanfarbe, QStringLiteral("OrderManFarbe"));
    m_bindung->Auswahl(ed_MinutenFuerPreis, QStringLiteral("MinutenFuerPreis"));

    ColorDialog1 = new TFarbauswahl(this);
    ColorDialog1->setObjectName(QStringLiteral("ColorDialog1"));
    FormStorage1 = new TFormStorage(this, QStringLiteral("FormStorage1"));
    FormStorage1->StoredProps << QStringLiteral("ColorDialog1.CustomColors");
    if (Session().CommandLineIniMode)
        ApplyIniPlacement(this);
}
