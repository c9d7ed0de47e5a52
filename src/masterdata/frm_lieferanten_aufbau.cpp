// Construction of the supplier form: controls, layouts, bindings and connections. The handlers are in
// frm_lieferanten.cpp.
#include "masterdata/frm_lieferanten.h"
#include "core/ui/spaltenbreiten.h"

#include "core/data/database.h"
#include "core/data/dataset.h"
#include "core/data/sqlwindowmodel.h"
#include "core/ui/anfangsgroesse.h"
#include "core/ui/controls.h"
#include "core/ui/datenbindung.h"
#include "core/ui/fenstergrid.h"
#include "core/ui/formstorage.h"
#include "masterdata/artikelbilder.h"
#include "masterdata/lieferanten.h"
#include "masterdata/stammdaten.h"
#include "masterdata/stammdatenanzeige.h"
#include "masterdata/stammdatenliste.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFormLayout>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSplitter>
#include <QTabWidget>
#include <QVBoxLayout>

namespace {
QString T(const char* text) { return QString::fromUtf8(text); }

QWidget* Seite(QTabWidget* pc, const char* name, const char* caption) {
    auto* w = new QWidget(pc);
    w->setObjectName(QString::fromLatin1(name));
    pc->addTab(w, T(caption));
    return w;
}

QLineEdit* Feld(QFormLayout* f, QWidget* parent, const char* name, const char* caption, int laenge = 0) {
    QLineEdit* e = MakeEdit(parent, name);
    if (laenge > 0)
        e->setMaxLength(laenge);
    f->addRow(T(caption), e);
    return e;
}

// A field with a button beside it (mail, homepage).
QLineEdit* FeldMitKnopf(QFormLayout* f, QWidget* parent, const char* name, const char* caption, const char* knopf,
                        const char* text, QPushButton*& button) {
    auto* zeile = new QWidget(parent);
    auto* h = new QHBoxLayout(zeile);
    h->setContentsMargins(0, 0, 0, 0);
    QLineEdit* e = MakeEdit(zeile, name);
    button = MakeButton(zeile, knopf, T(text));
    h->addWidget(e, 1);
    h->addWidget(button);
    f->addRow(T(caption), zeile);
    return e;
}
} // namespace

void Tfrm_lieferanten::Aufbau() {
    setObjectName(QStringLiteral("frm_lieferanten"));
    setWindowTitle(QStringLiteral("LIEFERANTEN"));
    Anfangsgroesse(this, 1200, kBildschirmHoehe);

    const QSqlDatabase db = MainDb();
    m_lieferanten = new TSqlWindowModel(db, this);
    m_lieferanten->SetTable(QStringLiteral("Lieferanten"), {QStringLiteral("Lieferant")});
    m_lieferanten->SetSpalten({{QStringLiteral("Markierung"), QStringLiteral("M")},
                               {QStringLiteral("Lieferant"), QString()},
                               {QStringLiteral("Name_LF"), QStringLiteral("Name")},
                               {QStringLiteral("Zusatzname_LF"), QStringLiteral("Zusatzname")}});
    tbl_lieferanten = new TDataSet(db, QStringLiteral("select * from Lieferanten where Lieferant = :plieferant"), this);
    tbl_lieferanten->SetUpdateTable(QStringLiteral("Lieferanten"), {QStringLiteral("Lieferant")});
    tbl_laender = new TDataSet(db, QStringLiteral("select Land, Name_LA from Laender"), this);
    tbl_zahlungsarten = new TDataSet(db, QStringLiteral("select * from Zahlungsarten"), this);
    tbl_zahlungsarten->SetUpdateTable(QStringLiteral("Zahlungsarten"), {QStringLiteral("Zahlungsart")});
    tbl_versandarten = new TDataSet(db, QStringLiteral("select * from Versandarten"), this);
    tbl_versandarten->SetUpdateTable(QStringLiteral("Versandarten"), {QStringLiteral("Versandart")});
    qry_zahlungsarten = new TDataSet(db, ZahlungsartenAuswahlSql(), this);
    qry_versandarten = new TDataSet(db, VersandartenAuswahlSql(), this);
    qry_bestellungen_uebersicht = new TDataSet(db, BestellungenUebersichtSql(DialectOf(db)), this);
    qry_bestellungen_uebersicht->AddCalculatedField(QStringLiteral("M"), [](const TDataSet&) { return QVariant(QString()); });
    qry_bestellungen_uebersicht->AddCalculatedField(QStringLiteral("Lieferantenname"), [](const TDataSet& d) {
        return d.Value(QStringLiteral("Name_LF"));
    });

    auto* splitter = new QSplitter(this);
    splitter->addWidget(BaueListe());
    pc_lieferanten = Named<QTabWidget>(splitter, "pc_lieferanten");
    ts_lieferanten = Seite(pc_lieferanten, "ts_lieferanten", "Lieferantendaten");
    ts_zahlungsarten = Seite(pc_lieferanten, "ts_zahlungsarten", "Zahlungsarten");
    ts_versandarten = Seite(pc_lieferanten, "ts_versandarten", "Versandarten");
    ts_bestellungen = Seite(pc_lieferanten, "ts_bestellungen", "Bestellungen");
    BaueLieferantenseite();
    BaueArtenseiten();
    BaueBestellungen();
    splitter->addWidget(pc_lieferanten);
    splitter->setStretchFactor(0, 2);
    splitter->setStretchFactor(1, 3);

    auto* root = new QVBoxLayout(this);
    // Lists and pages scroll on a small screen; the buttons below stay in reach.
    root->addWidget(Rollbar(splitter, this), 1);
    root->addWidget(BaueKnoepfe());

    fs_lieferanten = new TFormStorage(this, QStringLiteral("fs_lieferanten"));
    QStringList props{QStringLiteral("cb_lieferantauto.checked")};
    for (int i = 1; i <= 5; ++i)
        props << QStringLiteral("ed_sonstiges%1.text").arg(i);
    fs_lieferanten->StoredProps = props;
    if (Session().CommandLineIniMode)
        ApplyIniPlacement(this);

    BindeFelder();
    Verbinde();
    EnterWechseltFeld(this);
}

QWidget* Tfrm_lieferanten::BaueListe() {
    m_liste = new TStammdatenListe(this, m_lieferanten,
                                   {"ed_lieferantensuche", "Suchbegriff eingeben", "ed_lieferantengruppe", "", "btn_alle",
                                    "gr_lieferanten"});
    // Suppliers have no groups and no general filter.
    m_liste->Gruppe->hide();
    m_liste->Filter->hide();
    ed_lieferantensuche = m_liste->Suche;
    btn_alle = m_liste->Alle;
    btn_alle->setText(T(" alle Lieferan."));
    pnl_filter = m_liste->Buchstabenleiste;
    Buchstaben = m_liste->Buchstaben;
    gr_lieferanten = m_liste->Grid;
    QWidget* links = m_liste->Widget;

    auto* zahlungsarten = Named<TDatenGrid>(links, "gr_zahlungsarten");
    zahlungsarten->SetDaten(tbl_zahlungsarten, {{QStringLiteral("Zahlungsart"), QString()}, {QStringLiteral("Bezeichnung"), QString()}});
    gr_zahlungsarten = zahlungsarten;
    auto* versandarten = Named<TDatenGrid>(links, "gr_versandarten");
    versandarten->SetDaten(tbl_versandarten, {{QStringLiteral("Versandart"), QString()}, {QStringLiteral("Bezeichnung"), QString()}});
    gr_versandarten = versandarten;
    for (QWidget* g : QList<QWidget*>{gr_zahlungsarten, gr_versandarten})
        m_liste->Grids->addWidget(g, 1);
    m_liste->Bearbeitet = [this] { return tbl_lieferanten->State() == dsEdit || tbl_lieferanten->State() == dsInsert; };
    m_liste->Speichern = [this] { return Speichere(tbl_lieferanten); };
    m_liste->Lesen = [this](const QVariantList& key) { LeseLieferant(key); };
    return links;
}

void Tfrm_lieferanten::BaueLieferantenseite() {
    auto* l = new QVBoxLayout(ts_lieferanten);
    auto* kopf = new QGridLayout;
    ed_lieferant = MakeEdit(ts_lieferanten, "ed_lieferant");
    ed_name = MakeEdit(ts_lieferanten, "ed_name");
    ed_name->setMaxLength(60);
    ed_zusatzname = MakeEdit(ts_lieferanten, "ed_zusatzname");
    ed_zusatzname->setMaxLength(100);
    ed_suchbegriff = MakeEdit(ts_lieferanten, "ed_suchbegriff");
    cb_bullets = Named<QComboBox>(ts_lieferanten, "cb_bullets");
    cb_bullets->addItem(QString(), 0);
    for (int m = 1; m <= 8; ++m)
        cb_bullets->addItem(MarkierungsBild(m), QString(), m);
    ed_strasse = MakeEdit(ts_lieferanten, "ed_strasse");
    ed_plz = MakeEdit(ts_lieferanten, "ed_plz");
    ed_ort = MakeEdit(ts_lieferanten, "ed_ort");
    lcb_land = Named<QComboBox>(ts_lieferanten, "lcb_land");
    int r = 0;
    auto zeile = [&](const char* c1, QWidget* w1, const char* c2, QWidget* w2) {
        kopf->addWidget(new QLabel(T(c1), ts_lieferanten), r, 0);
        kopf->addWidget(w1, r, 1);
        kopf->addWidget(new QLabel(T(c2), ts_lieferanten), r, 2);
        kopf->addWidget(w2, r, 3);
        ++r;
    };
    zeile("Lieferant Nr.", ed_lieferant, "Mark.", cb_bullets);
    zeile("Name", ed_name, "Suchbegriff", ed_suchbegriff);
    zeile("Zusatzname", ed_zusatzname, "Land", lcb_land);
    zeile("Strasse", ed_strasse, "PLZ", ed_plz);
    kopf->addWidget(new QLabel(T("Ort"), ts_lieferanten), r, 0);
    kopf->addWidget(ed_ort, r, 1);
    l->addLayout(kopf);
    for (QLineEdit* e : {ed_lieferant, ed_name})
        SetzeFeldfarbe(e, TFeldfarbe::Nummer);
    SetzeFeldfarbe(ed_suchbegriff, TFeldfarbe::Suchbegriff);

    pc_lieferantendetails = Named<QTabWidget>(ts_lieferanten, "pc_lieferantendetails");
    ts_kontakte = Seite(pc_lieferantendetails, "ts_kontakte", "Kontakte");
    {
        auto* g = new QHBoxLayout(ts_kontakte);
        auto* f = new QFormLayout;
        ed_telefonfirma = Feld(f, ts_kontakte, "ed_telefonfirma", "Tel. Firma");
        ed_telefonprivat = Feld(f, ts_kontakte, "ed_telefonprivat", "Tel. Privat");
        ed_fax = Feld(f, ts_kontakte, "ed_fax", "Fax");
        ed_mobil = Feld(f, ts_kontakte, "ed_mobil", "Mobil");
        ed_email1 = FeldMitKnopf(f, ts_kontakte, "ed_email1", "EMail 1", "btn_email1", "@", btn_email1);
        ed_email2 = FeldMitKnopf(f, ts_kontakte, "ed_email2", "EMail 2", "btn_email2", "@", btn_email2);
        ed_homepage = FeldMitKnopf(f, ts_kontakte, "ed_homepage", "Homepage", "btn_homepage", "www", btn_homepage);
        g->addLayout(f, 1);
        auto* k = new QFormLayout;
        k->addRow(MakeLabel(ts_kontakte, nullptr, T("Kontaktperson 1")));
        ed_kontaktperson1 = Feld(k, ts_kontakte, "ed_kontaktperson1", "Name");
        ed_telefonkontaktperson1 = Feld(k, ts_kontakte, "ed_telefonkontaktperson1", "Telefon");
        ed_handykontaktperson1 = Feld(k, ts_kontakte, "ed_handykontaktperson1", "Handy");
        ed_emailkontaktperson1 =
            FeldMitKnopf(k, ts_kontakte, "ed_emailkontaktperson1", "EMail", "btn_emailkontaktperson1", "@", btn_emailkontaktperson1);
        k->addRow(MakeLabel(ts_kontakte, nullptr, T("Kontaktperson 2")));
        ed_kontaktperson2 = Feld(k, ts_kontakte, "ed_kontaktperson2", "Name");
        ed_telefonkontaktperson2 = Feld(k, ts_kontakte, "ed_telefonkontaktperson2", "Telefon");
        ed_handykontaktperson2 = Feld(k, ts_kontakte, "ed_handykontaktperson2", "Handy");
        ed_emailkontaktperson2 =
            FeldMitKnopf(k, ts_kontakte, "ed_emailkontaktperson2", "EMail", "btn_emailkontaktperson2", "@", btn_emailkontaktperson2);
        g->addLayout(k, 1);
        for (QLineEdit* e : {ed_telefonfirma, ed_telefonprivat, ed_fax, ed_telefonkontaktperson1, ed_handykontaktperson1,
                             ed_telefonkontaktperson2, ed_handykontaktperson2})
            SetzeFeldfarbe(e, TFeldfarbe::Telefon);
    }
    ts_sonstiges = Seite(pc_lieferantendetails, "ts_sonstiges", "Sonstiges");
    {
        auto* g = new QHBoxLayout(ts_sonstiges);
        auto* f = new QFormLayout;
        for (int i = 1; i <= 5; ++i) {
            auto* label = new QLabel(QStringLiteral("Sonstiges  %1").arg(i), ts_sonstiges);
            label->setObjectName(QStringLiteral("lbl_sonstiges%1").arg(i));
            QLineEdit* e = MakeEdit(ts_sonstiges, "ed_sonstigeswert");
            e->setObjectName(QStringLiteral("ed_sonstigeswert%1").arg(i));
            f->addRow(label, e);
            SonstigesLabels << label;
            SonstigesFelder << e;
        }
        ed_eigenekundennummer = Feld(f, ts_sonstiges, "ed_eigenekundennummer", "Eigene Kundennummer", 50);
        g->addLayout(f, 2);
        auto* o = new QFormLayout;
        o->addRow(MakeLabel(ts_sonstiges, nullptr, T("Bezeichnungen der Felder")));
        for (int i = 1; i <= 5; ++i) {
            QLineEdit* e = MakeEdit(ts_sonstiges, "ed_sonstiges", QStringLiteral("Sonstiges  %1").arg(i));
            e->setObjectName(QStringLiteral("ed_sonstiges%1").arg(i));
            o->addRow(QStringLiteral("Sonstiges %1").arg(i), e);
            SonstigesCaptions << e;
        }
        cb_lieferantauto = MakeCheck(ts_sonstiges, "cb_lieferantauto", T("Lieferantennummer automatisch vergeben"), true);
        o->addRow(cb_lieferantauto);
        g->addLayout(o, 1);
    }
    ts_kontodaten = Seite(pc_lieferantendetails, "ts_kontodaten", "Kontodaten");
    {
        auto* f = new QFormLayout(ts_kontodaten);
        ed_blz = Feld(f, ts_kontodaten, "ed_blz", "BLZ");
        ed_bankname = Feld(f, ts_kontodaten, "ed_bankname", "Bankname");
        ed_kontonummer = Feld(f, ts_kontodaten, "ed_kontonummer", "Kontonummer");
        ed_kontoinhaber = Feld(f, ts_kontodaten, "ed_kontoinhaber", "Kontoinhaber");
        ed_iban = Feld(f, ts_kontodaten, "ed_iban", "IBAN");
        ed_swift = Feld(f, ts_kontodaten, "ed_swift", "SWIFT");
        lcb_zahlungsart = Named<QComboBox>(ts_kontodaten, "lcb_zahlungsart");
        f->addRow(T("Zahlungsart"), lcb_zahlungsart);
        lcb_versandart = Named<QComboBox>(ts_kontodaten, "lcb_versandart");
        f->addRow(T("Versandart"), lcb_versandart);
        SetzeFeldfarbe(ed_kontoinhaber, TFeldfarbe::Nummer);
    }
    ts_mwst = Seite(pc_lieferantendetails, "ts_mwst", "MWST/USt.");
    {
        auto* f = new QFormLayout(ts_mwst);
        cb_mwst = MakeCheck(ts_mwst, "cb_mwst", T("MWST/USt. pflichtig"));
        f->addRow(cb_mwst);
        ed_ustidnr = Feld(f, ts_mwst, "ed_ustidnr", "UID Nr.", 50);
    }
    l->addWidget(pc_lieferantendetails, 1);
    btn_artikel = MakeButton(ts_lieferanten, "btn_artikel", T("Artikel von Lieferanten"));
    auto* unten = new QHBoxLayout;
    unten->addWidget(btn_artikel);
    unten->addStretch();
    l->addLayout(unten);
}

void Tfrm_lieferanten::BaueArtenseiten() {
    {
        auto* f = new QFormLayout(ts_zahlungsarten);
        ed_zahlungsart = Feld(f, ts_zahlungsarten, "ed_zahlungsart", "Zahlungsart Nr.");
        ed_zahlungsartbezeichnung = Feld(f, ts_zahlungsarten, "ed_zahlungsartbezeichnung", "Bezeichnung");
    }
    {
        auto* f = new QFormLayout(ts_versandarten);
        ed_versandart = Feld(f, ts_versandarten, "ed_versandart", "Versandart Nr.");
        ed_versandartbezeichnung = Feld(f, ts_versandarten, "ed_versandartbezeichnung", "Bezeichnung");
    }
    for (QLineEdit* e : {ed_zahlungsart, ed_zahlungsartbezeichnung, ed_versandart, ed_versandartbezeichnung})
        SetzeFeldfarbe(e, TFeldfarbe::Nummer);
}

void Tfrm_lieferanten::BaueBestellungen() {
    auto* v = new QVBoxLayout(ts_bestellungen);
    gr_bestellungen = Named<TDatenGrid>(ts_bestellungen, "gr_bestellungen");
    const QList<TDatenGrid::TSpalte> spalten{{QStringLiteral("M"), QStringLiteral("M")},
                                             {QStringLiteral("Bestelldatum"), QStringLiteral("Datum")},
                                             {QStringLiteral("Bestell_nr"), QStringLiteral("Best.Nr.")},
                                             {QStringLiteral("Lieferant"), QString()},
                                             {QStringLiteral("Lieferantenname"), QString()},
                                             {QStringLiteral("Periode_be"), QStringLiteral("Periode")}};
    gr_bestellungen->SetDaten(qry_bestellungen_uebersicht, spalten);
    SpaltenNachInhalt(gr_bestellungen);
    QStringList felder;
    for (const auto& s : spalten)
        felder << s.Feld;
    auto* darstellung = new TZellenDarstellung(gr_bestellungen, felder);
    darstellung->Datum({QStringLiteral("Bestelldatum")});
    darstellung->Markierung(QStringLiteral("M"), [this](int row) {
        const int status = WertInZeile(*qry_bestellungen_uebersicht, row, QStringLiteral("Status")).toInt();
        return BestellungEingelagert(status) ? ZustandsBild(kZustandVerrechnet) : QIcon();
    });
    // The marker does not sort; the name sorts by KANU, the order's name followed by the supplier's.
    gr_bestellungen->SortierenErlaubt = [this](int spalte) {
        if (spalte == 4 && qry_bestellungen_uebersicht->Active())
            qry_bestellungen_uebersicht->TitleClick(QStringLiteral("KANU"));
        return spalte != 0 && spalte != 4;
    };
    v->addWidget(gr_bestellungen, 1);
    btn_bestellungvorschau = MakeButton(ts_bestellungen, "btn_bestellungvorschau", T("Bestellung Vorschau"));
    auto* h = new QHBoxLayout;
    h->addWidget(btn_bestellungvorschau);
    h->addWidget(Legende(ts_bestellungen, kZustandVerrechnet, T("Bestellung ins Lager übernommen")));
    h->addStretch();
    v->addLayout(h);
}

QWidget* Tfrm_lieferanten::BaueKnoepfe() {
    TSatzKnoepfe k;
    QWidget* w = BaueSatzKnoepfe(T("neuer Lieferant"), T("Lieferant löschen"), T("L i e f e r a n t   ü b e r g e b e n"), k);
    PlatzFuerBeschriftungen(k.neu, {T("neuer Lieferant"), T("neue Zahlungsart"), T("neue Versandart")});
    PlatzFuerBeschriftungen(k.loeschen, {T("Lieferant löschen"), T("Zahlungsart löschen"), T("Versandart löschen")});
    nav_daten = k.nav;
    btn_neu = k.neu;
    btn_uebernehmen = k.uebernehmen;
    btn_loeschen = k.loeschen;
    btn_cancel = k.cancel;
    btn_uebergeben = k.uebergeben;
    btn_help = k.help;
    btn_close = k.close;
    return w;
}

void Tfrm_lieferanten::BindeFelder() {
    auto* f = m_felder = new TFeldBindung(tbl_lieferanten, this);
    f->Ganzzahl(ed_lieferant, QStringLiteral("Lieferant"));
    f->Text(ed_name, QStringLiteral("Name_LF"));
    f->Text(ed_zusatzname, QStringLiteral("Zusatzname_LF"));
    f->Text(ed_suchbegriff, QStringLiteral("Suchbegriff"));
    f->Auswahl(cb_bullets, QStringLiteral("Markierung"));
    f->Text(ed_strasse, QStringLiteral("Strasse_Hnr"));
    f->Text(ed_plz, QStringLiteral("PLZ"));
    f->Text(ed_ort, QStringLiteral("Ort"));
    f->Auswahl(lcb_land, QStringLiteral("Land"));
    const struct {
        QLineEdit* edit;
        const char* feld;
    } texte[] = {{ed_telefonfirma, "TelefonFirma"},
                 {ed_telefonprivat, "TelefonPrivat"},
                 {ed_fax, "FaxNummer"},
                 {ed_mobil, "MobilTelefon"},
                 {ed_email1, "EMail1"},
                 {ed_email2, "EMail2"},
                 {ed_homepage, "Homepage"},
                 {ed_kontaktperson1, "Kontaktperson1"},
                 {ed_telefonkontaktperson1, "TelefonKontaktperson1"},
                 {ed_handykontaktperson1, "HandyKontaktperson1"},
                 {ed_emailkontaktperson1, "EMailKontaktperson1"},
                 {ed_kontaktperson2, "Kontaktperson2"},
                 {ed_telefonkontaktperson2, "TelefonKontaktperson2"},
                 {ed_handykontaktperson2, "HandyKontaktperson2"},
                 {ed_emailkontaktperson2, "EMailKontaktperson2"},
                 {ed_eigenekundennummer, "EigeneKundennummer"},
                 {ed_blz, "BLZ"},
                 {ed_bankname, "Bankname"},
                 {ed_kontonummer, "Kontonummer"},
                 {ed_kontoinhaber, "Kontoinhaber"},
                 {ed_iban, "IBAN"},
                 {ed_swift, "SWIFT"},
                 {ed_ustidnr, "UStIdNr"}};
    for (const auto& t : texte)
        f->Text(t.edit, QString::fromLatin1(t.feld));
    for (int i = 0; i < 5; ++i)
        f->Text(SonstigesFelder[i], QStringLiteral("Sonstiges%1").arg(i + 1));
    f->Auswahl(lcb_zahlungsart, QStringLiteral("Zahlungsart"));
    f->Auswahl(lcb_versandart, QStringLiteral("Versandart"));
    f->Flag(cb_mwst, QStringLiteral("MWST"));

    m_zahlungsartFelder = new TFeldBindung(tbl_zahlungsarten, this);
    m_zahlungsartFelder->Ganzzahl(ed_zahlungsart, QStringLiteral("Zahlungsart"));
    m_zahlungsartFelder->Text(ed_zahlungsartbezeichnung, QStringLiteral("Bezeichnung"));
    m_versandartFelder = new TFeldBindung(tbl_versandarten, this);
    m_versandartFelder->Ganzzahl(ed_versandart, QStringLiteral("Versandart"));
    m_versandartFelder->Text(ed_versandartbezeichnung, QStringLiteral("Bezeichnung"));
}

void Tfrm_lieferanten::Verbinde() {
    connect(btn_neu, &QPushButton::clicked, this, &Tfrm_lieferanten::btn_neuClick);
    connect(btn_uebernehmen, &QPushButton::clicked, this, &Tfrm_lieferanten::btn_uebernehmenClick);
    connect(btn_loeschen, &QPushButton::clicked, this, &Tfrm_lieferanten::btn_loeschenClick);
    connect(btn_cancel, &QPushButton::clicked, this, &Tfrm_lieferanten::btn_cancelClick);
    connect(btn_close, &QPushButton::clicked, this, &Tfrm_lieferanten::btn_closeClick);
    connect(btn_uebergeben, &QPushButton::clicked, this, &Tfrm_lieferanten::btn_uebergebenClick);
    connect(btn_help, &QPushButton::clicked, this, &Tfrm_lieferanten::btn_helpClick);
    connect(btn_alle, &QPushButton::clicked, this, &Tfrm_lieferanten::btn_alleClick);
    connect(btn_artikel, &QPushButton::clicked, this, &Tfrm_lieferanten::btn_artikelClick);
    connect(btn_bestellungvorschau, &QPushButton::clicked, this, &Tfrm_lieferanten::btn_bestellungvorschauClick);
    connect(m_liste, &TStammdatenListe::SucheGeaendert, this, &Tfrm_lieferanten::ed_lieferantensucheChange);
    connect(nav_daten, &TDatenNavigator::Geklickt, this, &Tfrm_lieferanten::nav_datenClick);
    connect(pc_lieferanten, &QTabWidget::currentChanged, this, &Tfrm_lieferanten::pc_lieferantenChange);
    connect(ed_name, &QLineEdit::editingFinished, this, &Tfrm_lieferanten::ed_nameExit);
    const QList<std::pair<TDataSet*, TFeldBindung*>> paare = {
        {tbl_lieferanten, m_felder}, {tbl_zahlungsarten, m_zahlungsartFelder}, {tbl_versandarten, m_versandartFelder}};
    for (const auto& [ds, felder] : paare) {
        TFeldBindung* fb = felder;
        connect(ds, &TDataSet::currentRowChanged, this, [fb] { fb->Lesen(); });
        connect(ds, &TDataSet::stateChanged, this, [fb] { fb->Lesen(); });
    }
    const struct {
        QPushButton* knopf;
        const char* feld;
    } mails[] = {{btn_email1, "EMail1"},
                 {btn_email2, "EMail2"},
                 {btn_emailkontaktperson1, "EMailKontaktperson1"},
                 {btn_emailkontaktperson2, "EMailKontaktperson2"}};
    for (const auto& m : mails) {
        const QString feld = QString::fromLatin1(m.feld);
        connect(m.knopf, &QPushButton::clicked, this, [this, feld] {
            if (tbl_lieferanten->Active() && tbl_lieferanten->RecNo() >= 0)
                MailKnopf(tbl_lieferanten->AsString(feld));
        });
    }
    connect(btn_homepage, &QPushButton::clicked, this, [this] {
        if (tbl_lieferanten->Active() && tbl_lieferanten->RecNo() >= 0)
            HomepageKnopf(tbl_lieferanten->AsString(QStringLiteral("Homepage")));
    });
    m_lieferanten->Rollen = [](const TSqlWindowModel& m, int row, int column, int role) -> QVariant {
        if (column != 0)
            return {};
        if (role == Qt::DisplayRole)
            return QString();
        if (role == Qt::DecorationRole)
            return MarkierungsBild(m.Value(row, QStringLiteral("Markierung")).toInt());
        return {};
    };
}
