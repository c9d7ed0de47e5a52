// Construction of the document editor: the frame (page buttons, languages, notebook, status bar) and the
// skeleton every page shares (pickers, header, positions, footer, printer settings, mail texts). What a
// single page adds is built in frm_artikelpositionen_aufbau_ls.cpp and _aufbau_seiten.cpp.
#include "documents/entry/frm_artikelpositionen.h"

#include "core/data/database.h"
#include "core/data/dataset.h"
#include "core/data/sqlwindowmodel.h"
#include "core/session.h"
#include "core/ui/controls.h"
#include "core/ui/fenstergrid.h"
#include "core/ui/formstorage.h"
#include "documents/rules/belegtexte.h"
#include "documents/entry/positionsfelder.h"
#include "masterdata/artikelnebentabellen.h"
#include "masterdata/kundenstamm.h"

#include <QApplication>
#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QSpinBox>
#include <QSplitter>
#include <QStackedWidget>
#include <QStatusBar>
#include <QTabWidget>
#include <QTableView>
#include <QTextEdit>
#include <QTimer>
#include <QVBoxLayout>

namespace {
QString T(const char* text) { return QString::fromUtf8(text); }

struct TSeitenDef {
    TBelegArt art;
    const char* name;
    const char* suffix;
    const char* titel;
    TAufrufKontext kontext;
    const char* knopf;
    const char* knopfText;
    const char* pc;
    const char* drucken;
    const char* mailen;
    const char* nummer;  // nullptr: the page has no number field
    // tabs of the page control, the entry tab first
    QList<QPair<const char*, const char*>> tabs;
};

const QList<TSeitenDef>& SeitenDefs() {
    static const QList<TSeitenDef> defs = {
        {baLieferschein, "Lieferschein", "ls", "LIEFERSCHEIN ERFASSEN", akLieferschein, "btn_lieferschein", "Lieferschein",
         "pc_erfassung", "btn_lieferscheindrucken", "btn_lieferschein_mailen", "ed_lieferschein_nummer",
         {{"ts_lieferschein", "Erfassung"}, {"ts_uebersicht_ls", "Übersicht"}, {"ts_einstellungen_ls", "Einstellungen"},
          {"ts_email_ls", "Email Einstellungen"}, {"ts_uebersetzung_ls", "Übersetzung"}}},
        {baRechnung, "Rechnung", "re", "RECHNUNG ERFASSEN", akRechnung, "btn_rechnung", "Rechnung", "pc_rechnungen",
         "btn_rechnungdrucken", "btn_rechnung_mailen", nullptr,
         {{"ts_rechnung", "Einzelrechnung erfassen"}, {"ts_uebersicht_re", "Übersicht"}, {"ts_sammelfaktura", "Sammelfaktura"},
          {"ts_einstellungen_re", "Einstellungen"}, {"ts_spezifikationen_re", "Spezifikationen"},
          {"ts_email_re", "Email Einstellungen"}, {"ts_uebersetzung_r", "Übersetzung"}, {"ts_zusatzfunktionen", "Zusatzfunktionen"}}},
        {baAuftrag, "Auftrag", "au", "AUFTRAG ERFASSEN", akAuftrag, "btn_auftrag", "Auftrag", "pc_auftraege",
         "btn_auftragdrucken", "btn_auftrag_mailen", "ed_auftrag_nummer",
         {{"ts_auftrag", "Erfassung"}, {"ts_uebersicht_au", "Übersicht"}, {"ts_einstellungen_au", "Einstellungen"},
          {"ts_email_au", "Email Einstellungen"}, {"ts_uebersetzungen_au", "Übersetzung"}}},
        {baAngebot, "Angebot", "an", "ANGEBOT ERFASSEN", akAngebot, "btn_angebot", "Angebot", "pc_angebote",
         "btn_angebotdrucken", "btn_angebot_mailen", "ed_angebot_nummer",
         {{"ts_angebot", "Erfassung"}, {"ts_uebersicht_an", "Übersicht"}, {"ts_einstellungen_an", "Einstellungen"},
          {"ts_textbausteine", "Textbausteine"}, {"ts_email_an", "Email Einstellungen"}, {"ts_uebersetzungen_an", "Übersetzung"}}},
        {baBestellung, "Bestellung", "be", "BESTELLUNG ERFASSEN", akBestellung, "btn_bestellungen", "Bestellung",
         "pc_bestellungen", "btn_bestellungdrucken", "btn_bestellung_mailen", "ed_bestell_nummer",
         {{"ts_bestellung", "Bestellung erfassen"}, {"ts_uebersicht_be", "Übersicht"}, {"ts_einstellungen_be", "Druckeinstellungen"},
          {"ts_email_be", "Email Einstellungen"}, {"ts_uebersetzungen_be", "Übersetzung"}}},
    };
    return defs;
}

// The page whose translation tab holds a caption family.
TBelegArt SeiteDerFamilie(const QString& basis) {
    if (basis.endsWith(QLatin1String("_ls")) || basis == QLatin1String("ed_seitereport"))
        return baLieferschein;
    if (basis.endsWith(QLatin1String("_au")))
        return baAuftrag;
    if (basis.endsWith(QLatin1String("_an")) || basis == QLatin1String("ed_angebotgueltig"))
        return baAngebot;
    if (basis.endsWith(QLatin1String("_be")))
        return baBestellung;
    return baRechnung;
}

// The name of a control of the page: the base name and the page suffix.
QString N(const TBelegSeite& s, const char* basis) { return QString::fromLatin1(basis) + QLatin1Char('_') + s.Suffix; }

template <class W>
W* Neu(QWidget* parent, const QString& name) {
    auto* w = new W(parent);
    w->setObjectName(name);
    return w;
}

QLineEdit* Edit(QWidget* parent, const QString& name) {
    auto* e = new QLineEdit(parent);
    e->setObjectName(name);
    return e;
}

QLabel* Beschriftung(QWidget* parent, const QString& name, const QString& text) {
    auto* l = new QLabel(text, parent);
    l->setObjectName(name);
    return l;
}

QPushButton* Knopf(QWidget* parent, const QString& name, const QString& text) {
    auto* b = new QPushButton(text, parent);
    b->setObjectName(name);
    b->setAutoDefault(false);
    return b;
}
} // namespace

Tfrm_artikelpositionen::~Tfrm_artikelpositionen() = default;

void Tfrm_artikelpositionen::Aufbau() {
    setObjectName(QStringLiteral("frm_artikelpositionen"));
    setWindowFlag(Qt::Window);
    setWindowTitle(QStringLiteral("Erfassungen"));
    resize(1400, 900);

    const QSqlDatabase db = MainDb();
    mt_artikelgruppen = new TDataSet(db, ArtikelgruppenAuswahlSql(), this);
    mt_kundengruppen = new TDataSet(db, KundengruppenAuswahlSql(), this);
    qry_lieferanten = new TDataSet(db, QStringLiteral("select * from Lieferanten order by Name_LF"), this);
    qry_lagerorte = new TDataSet(db,
                                 QStringLiteral("select LagerortID, Name_LG from Lagerorte union select -17, 'kein Lagerort' "
                                                "from Firmenstamm order by LagerortID"),
                                 this);
    qry_artikeln = new TSqlWindowModel(db, this);
    qry_artikeln->SetTable(QStringLiteral("Artikelstamm"), {QStringLiteral("Artikel")});
    qry_artikeln->SetSpalten({{QStringLiteral("Artikel"), QString()}, {QStringLiteral("Name_AR"), QStringLiteral("Name")}});
    qry_artikeln->SetSort(QStringLiteral("Name_AR  ASC"));
    qry_kunden = new TSqlWindowModel(db, this);
    qry_kunden->SetTable(QStringLiteral("Kundenstamm"), {QStringLiteral("Firma"), QStringLiteral("Kunde")});
    qry_kunden->SetSpalten({{QStringLiteral("Kunde"), QString()}, {QStringLiteral("Name_KU"), QStringLiteral("Name")}});
    qry_kunden->SetSort(QStringLiteral("Name_KU  ASC"));
    qry_artikeln_lieferant = new TSqlWindowModel(db, this);
    qry_artikeln_lieferant->SetTable(QStringLiteral("Artikelstamm"), {QStringLiteral("Artikel")});
    qry_artikeln_lieferant->SetSpalten({{QStringLiteral("Artikel"), QString()}, {QStringLiteral("Name_AR"), QStringLiteral("Name")}});
    qry_artikeln_lieferant->SetSort(QStringLiteral("Name_AR  ASC"));

    auto* root = new QVBoxLayout(this);
    root->setContentsMargins(4, 4, 4, 0);
    root->addWidget(BaueRahmen());
    nb_1 = Neu<QStackedWidget>(this, QStringLiteral("nb_1"));
    root->addWidget(nb_1, 1);
    for (const TSeitenDef& d : SeitenDefs()) {
        TBelegSeite s;
        s.Art = d.art;
        s.Name = QString::fromLatin1(d.name);
        s.Suffix = QString::fromLatin1(d.suffix);
        s.Titel = QString::fromLatin1(d.titel);
        s.Kontext = d.kontext;
        m_seiten.append(s);
    }
    for (TBelegSeite& s : m_seiten)
        BaueSeite(s);
    sb_1 = Neu<QStatusBar>(this, QStringLiteral("sb_1"));
    for (int i = 0; i < 3; ++i) {
        sb_panels[i] = Beschriftung(sb_1, QStringLiteral("sb_1_%1").arg(i), QString());
        sb_1->addWidget(sb_panels[i], i == 1 ? 1 : 0);
    }
    sb_panels[0]->setMinimumWidth(260);
    sb_panels[2]->setMinimumWidth(260);
    sb_panels[2]->setText(QStringLiteral("Summe"));
    root->addWidget(sb_1);

    ed_firma = Edit(this, QStringLiteral("ed_firma"));
    ed_firma->hide();
    ti_1 = new QTimer(this);
    ti_1->setObjectName(QStringLiteral("ti_1"));
    ti_1->setInterval(1000);

    BaueLieferscheinseite();
    BaueRechnungsseite();
    BaueRechnungserfassung();
    BaueRechnungsuebersicht();
    BaueAuftragsseite();
    BaueAngebotsseite();
    BaueBestellseite();
    BaueSpeicher();
    VerbindeRechnungserfassung();
    VerbindeRechnungsuebersicht();
    if (Session().CommandLineIniMode)
        ApplyIniPlacement(this);
    VerbindeRahmen();
    VerbindeLieferscheinseite();
    VerbindeSeiten();
    VerbindeAuftragsseite();
    VerbindeAngebotsseite();
    // The overview has asked its question already; the entry tab only loads. A text-block row opens its
    // block on the text-block tab.
    AngebotLaden = [this](int periode, int nummer, bool duplikat) { LadeAngebot(periode, nummer, duplikat); };
    TextbausteinBearbeiten = [this](int row) { TextbausteinDerPositionBearbeiten(row); };
    BaueBefehle();
    BaueSeitenbefehle();
    BaueAuftragsUebersicht();
    BaueSammelfaktura();  // collective invoicing tab of the invoice page
    EnterWechseltFeld(this);
}

QWidget* Tfrm_artikelpositionen::BaueRahmen() {
    auto* leiste = new QWidget(this);
    leiste->setObjectName(QStringLiteral("pnl_oben"));
    auto* row = new QHBoxLayout(leiste);
    row->setContentsMargins(0, 0, 0, 0);
    grp_seiten = new QButtonGroup(this);
    grp_seiten->setExclusive(true);
    for (const TSeitenDef& d : SeitenDefs()) {
        QPushButton* b = Knopf(leiste, QString::fromLatin1(d.knopf), T(d.knopfText));
        b->setCheckable(true);
        b->setFocusPolicy(Qt::NoFocus);
        grp_seiten->addButton(b, d.art);
        row->addWidget(b);
    }
    btn_lieferschein = leiste->findChild<QPushButton*>(QStringLiteral("btn_lieferschein"));
    btn_rechnung = leiste->findChild<QPushButton*>(QStringLiteral("btn_rechnung"));
    btn_auftrag = leiste->findChild<QPushButton*>(QStringLiteral("btn_auftrag"));
    btn_angebot = leiste->findChild<QPushButton*>(QStringLiteral("btn_angebot"));
    btn_bestellungen = leiste->findChild<QPushButton*>(QStringLiteral("btn_bestellungen"));
    row->addStretch(1);
    lbl_artart = Beschriftung(leiste, QStringLiteral("lbl_artart"), QStringLiteral("Gesamt Netto"));
    row->addWidget(lbl_artart);

    pnl_uebersetzung = new QWidget(leiste);
    pnl_uebersetzung->setObjectName(QStringLiteral("pnl_uebersetzung"));
    auto* sprachen = new QHBoxLayout(pnl_uebersetzung);
    sprachen->setContentsMargins(0, 0, 0, 0);
    auto* gruppe = new QButtonGroup(pnl_uebersetzung);
    const char* namen[5] = {"btn_deutsch", "btn_englisch", "btn_franzoesisch", "btn_spanisch", "btn_frei"};
    const char* texte[5] = {"Deutsch", "Englisch", "Französisch", "Spanisch", "Frei"};
    QPushButton** ziele[5] = {&btn_deutsch, &btn_englisch, &btn_franzoesisch, &btn_spanisch, &btn_frei};
    for (int i = 0; i < 5; ++i) {
        QPushButton* b = Knopf(pnl_uebersetzung, QString::fromLatin1(namen[i]), T(texte[i]));
        b->setCheckable(true);
        b->setFocusPolicy(Qt::NoFocus);
        gruppe->addButton(b, i);
        sprachen->addWidget(b);
        *ziele[i] = b;
    }
    btn_deutsch->setChecked(true);
    row->addWidget(pnl_uebersetzung);
    btn_schliessen = Knopf(leiste, QStringLiteral("btn_schliessen"), QStringLiteral("Schliessen"));
    btn_schliessen->setFocusPolicy(Qt::NoFocus);
    row->addWidget(btn_schliessen);
    return leiste;
}

void Tfrm_artikelpositionen::BaueSeite(TBelegSeite& s) {
    const TSeitenDef* def = nullptr;
    for (const TSeitenDef& d : SeitenDefs())
        if (d.art == s.Art)
            def = &d;
    s.seite = new QWidget(nb_1);
    s.seite->setObjectName(s.Name);
    nb_1->addWidget(s.seite);
    s.btn_seite = findChild<QPushButton*>(QString::fromLatin1(def->knopf));
    auto* layout = new QVBoxLayout(s.seite);
    layout->setContentsMargins(0, 0, 0, 0);
    s.pc = Neu<QTabWidget>(s.seite, QString::fromLatin1(def->pc));
    layout->addWidget(s.pc);
    for (const auto& [name, caption] : def->tabs) {
        auto* tab = new QWidget(s.pc);
        tab->setObjectName(QString::fromLatin1(name));
        s.pc->addTab(tab, T(caption));
    }
    s.ts_erfassung = s.pc->widget(0);

    // Entry tab: the pickers at the left, header, positions and footer at the right.
    auto* split = new QSplitter(s.ts_erfassung);
    auto* tabLayout = new QVBoxLayout(s.ts_erfassung);
    tabLayout->setContentsMargins(2, 2, 2, 2);
    tabLayout->addWidget(split);
    if (s.Art != baBestellung)
        split->addWidget(BauePicker(s, split));
    auto* rechts = new QWidget(split);
    rechts->setObjectName(N(s, "pnl_erfassung"));
    auto* spalte = new QVBoxLayout(rechts);
    spalte->setContentsMargins(0, 0, 0, 0);
    split->addWidget(rechts);
    split->setStretchFactor(split->count() - 1, 3);
    BaueKopf(s, rechts);
    BauePositionen(s, rechts);
    BaueFuss(s, rechts);

    s.btn_drucken = Knopf(s.pnl_fuss, QString::fromLatin1(def->drucken), QStringLiteral("Drucken [F8]"));
    s.btn_mailen = Knopf(s.pnl_fuss, QString::fromLatin1(def->mailen), QStringLiteral("Email senden"));
    s.btn_cancel = Knopf(s.pnl_fuss, N(s, "btn_cancel"), QStringLiteral("Neu/Abbruch"));
    if (def->nummer) {
        s.ed_nummer = MakeCombo(s.pnl_fuss, def->nummer, QStringLiteral("0"));
        s.ed_nummer->setObjectName(QString::fromLatin1(def->nummer));
    }
    auto* fuss = new QHBoxLayout;
    if (s.ed_nummer) {
        fuss->addWidget(new QLabel(s.Art == baLieferschein ? QStringLiteral("LS - Nr. ") : QStringLiteral("Nr. "), s.pnl_fuss));
        fuss->addWidget(s.ed_nummer);
    }
    fuss->addWidget(new QLabel(QStringLiteral("Periode"), s.pnl_fuss));
    fuss->addWidget(s.ed_periode);
    fuss->addWidget(s.pb, 1);
    fuss->addWidget(s.btn_cancel);
    fuss->addWidget(s.btn_mailen);
    fuss->addWidget(s.btn_drucken);
    static_cast<QVBoxLayout*>(s.pnl_fuss->layout())->addLayout(fuss);

    // Settings and mail tabs.
    QWidget* einstellungen = s.pc->findChild<QWidget*>(N(s, "ts_einstellungen"));
    if (einstellungen)
        BaueDruckerEinstellungen(s, einstellungen);
    if (QWidget* mail = s.pc->findChild<QWidget*>(N(s, "ts_email")))
        BaueMailTexte(s, mail);

    // The report captions of the page, one edit per language.
    QStringList familien;
    for (const QString& basis : BelegTextFamilien())
        if (!basis.startsWith(QLatin1String("ed_subject_")) && !basis.startsWith(QLatin1String("me_body_")) &&
            SeiteDerFamilie(basis) == s.Art)
            familien << basis;
    QWidget* uebersetzung = s.pc->widget(s.pc->count() - (s.Art == baRechnung ? 2 : 1));
    if (s.Art == baRechnung) {
        // The invoice's captions and those of the dunning letter have a tab each.
        auto* layout2 = new QVBoxLayout(uebersetzung);
        pc_uebersetzung_re = Neu<QTabWidget>(uebersetzung, QStringLiteral("pc_uebersetzung_re"));
        layout2->addWidget(pc_uebersetzung_re);
        ts_uebersetzung_rechnung = new QWidget(pc_uebersetzung_re);
        ts_uebersetzung_rechnung->setObjectName(QStringLiteral("ts_uebersetzung_rechnung"));
        pc_uebersetzung_re->addTab(ts_uebersetzung_rechnung, QStringLiteral("Rechnung"));
        auto* mahnung = new QWidget(pc_uebersetzung_re);
        mahnung->setObjectName(QStringLiteral("ts_mahnung"));
        pc_uebersetzung_re->addTab(mahnung, QStringLiteral("Mahnung"));
        uebersetzung = ts_uebersetzung_rechnung;
    }
    BaueUebersetzung(uebersetzung, familien);
}

QWidget* Tfrm_artikelpositionen::BauePicker(TBelegSeite& s, QWidget* parent) {
    // The delivery-note page's pickers carry the bare names, the other pages' the suffix.
    const QString sfx = s.Art == baLieferschein ? QString() : QLatin1Char('_') + s.Suffix;
    auto* box = new QWidget(parent);
    box->setObjectName(QStringLiteral("pnl_picker") + sfx);
    auto* col = new QVBoxLayout(box);
    col->setContentsMargins(0, 0, 0, 0);
    auto liste = [&](const char* gruppe, const char* suche, const char* grid, TSqlWindowModel* model, QComboBox*& g,
                     QLineEdit*& e, TFensterGrid*& gr, const char* titel) {
        auto* rahmen = new QGroupBox(T(titel), box);
        auto* l = new QVBoxLayout(rahmen);
        g = new QComboBox(rahmen);
        g->setObjectName(QString::fromLatin1(gruppe) + sfx);
        e = Edit(rahmen, QString::fromLatin1(suche) + sfx);
        e->setPlaceholderText(QStringLiteral("Suchbegriff eingeben"));
        gr = Neu<TFensterGrid>(rahmen, QString::fromLatin1(grid) + sfx);
        gr->SetFenster(model);
        gr->setFocusPolicy(Qt::ClickFocus);
        l->addWidget(g);
        l->addWidget(e);
        l->addWidget(gr, 1);
        col->addWidget(rahmen, 1);
    };
    liste("ed_kundengruppe", "ed_kundensuche", "gr_kunden", qry_kunden, s.ed_kundengruppe, s.ed_kundensuche, s.gr_kunden, "Kunden");
    liste("ed_artikelgruppe", "ed_artikelsuche", "gr_artikeln", qry_artikeln, s.ed_artikelgruppe, s.ed_artikelsuche, s.gr_artikeln,
          "Artikel");
    for (QWidget* w : {static_cast<QWidget*>(s.ed_kundengruppe), static_cast<QWidget*>(s.ed_kundensuche),
                       static_cast<QWidget*>(s.ed_artikelgruppe), static_cast<QWidget*>(s.ed_artikelsuche)})
        w->setFocusPolicy(Qt::ClickFocus);  // Tab and Enter walk through the document, not the lists
    return box;
}

void Tfrm_artikelpositionen::BaueKopf(TBelegSeite& s, QWidget* parent) {
    s.pnl_kopf = new QGroupBox(QStringLiteral("Kopfdaten"), parent);
    s.pnl_kopf->setObjectName(N(s, "pnl_kopf"));
    parent->layout()->addWidget(s.pnl_kopf);
    auto* grid = new QGridLayout(s.pnl_kopf);
    const bool ls = s.Art == baLieferschein;
    const bool be = s.Art == baBestellung;

    s.lbl_modus = Beschriftung(s.pnl_kopf, N(s, "lbl_modus"), QStringLiteral("Erfassung"));
    s.ed_datum = Neu<QDateEdit>(s.pnl_kopf, N(s, "ed_datum"));
    s.ed_datum->setCalendarPopup(true);
    s.ed_datum->setDisplayFormat(QStringLiteral("dd.MM.yyyy"));
    s.ed_kunde = Edit(s.pnl_kopf, be ? QStringLiteral("ed_lieferant") : N(s, "ed_kunde"));
    s.ed_kunde_name = Beschriftung(s.pnl_kopf, s.ed_kunde->objectName() + QStringLiteral("_name"), QStringLiteral("kein Kunde angeführt"));
    s.lbl_strasse = Beschriftung(s.pnl_kopf, ls ? QStringLiteral("lbl_strasse") : N(s, "lbl_strasse"), QString());
    s.lbl_plz_ort = Beschriftung(s.pnl_kopf, ls ? QStringLiteral("lbl_plz_ort") : N(s, "lbl_plz_ort"), QString());
    s.btn_kopfok_stammkunde = Knopf(s.pnl_kopf, N(s, "btn_kopfok_stammkunde"), QStringLiteral("Kopfdaten OK"));
    grid->addWidget(s.lbl_modus, 0, 0);
    grid->addWidget(new QLabel(QStringLiteral("Datum"), s.pnl_kopf), 0, 1);
    grid->addWidget(s.ed_datum, 0, 2);
    grid->addWidget(new QLabel(be ? QStringLiteral("Lieferant") : QStringLiteral("Kunde"), s.pnl_kopf), 1, 0);
    grid->addWidget(s.ed_kunde, 1, 1);
    grid->addWidget(s.ed_kunde_name, 1, 2, 1, 2);
    grid->addWidget(s.lbl_strasse, 2, 2, 1, 2);
    grid->addWidget(s.lbl_plz_ort, 3, 2, 1, 2);
    grid->addWidget(s.btn_kopfok_stammkunde, 1, 4);
    if (be)
        return;

    s.ed_rechnungsempfaenger = Edit(s.pnl_kopf, N(s, "ed_rechnungsempfaenger"));
    s.ed_rechnungsempfaenger_name = Beschriftung(s.pnl_kopf, s.ed_rechnungsempfaenger->objectName() + QStringLiteral("_name"),
                                                 QStringLiteral("kein Kunde angeführt"));
    grid->addWidget(new QLabel(QStringLiteral("Rechnungsempf."), s.pnl_kopf), 4, 0);
    grid->addWidget(s.ed_rechnungsempfaenger, 4, 1);
    grid->addWidget(s.ed_rechnungsempfaenger_name, 4, 2, 1, 2);

    s.sw_einmalkunde = new QCheckBox(QStringLiteral("Einmalkunde"), s.pnl_kopf);
    s.sw_einmalkunde->setObjectName(ls ? QStringLiteral("sw_einmalkunde") : N(s, "sw_einmalkunde"));
    grid->addWidget(s.sw_einmalkunde, 0, 4);
    s.pnl_einmalkunde = new QGroupBox(QStringLiteral("Einmalkunde"), s.pnl_kopf);
    s.pnl_einmalkunde->setObjectName(N(s, "pnl_einmalkunde"));
    auto* eku = new QFormLayout(s.pnl_einmalkunde);
    s.ed_einmalkunde = Edit(s.pnl_einmalkunde, N(s, "ed_einmalkunde"));
    s.ed_strasse = Edit(s.pnl_einmalkunde, N(s, "ed_strasse"));
    s.ed_plz = Edit(s.pnl_einmalkunde, N(s, "ed_plz"));
    s.ed_ort = Edit(s.pnl_einmalkunde, N(s, "ed_ort"));
    for (QLineEdit* e : {s.ed_einmalkunde, s.ed_strasse, s.ed_plz, s.ed_ort})
        e->setMaxLength(255);
    eku->addRow(QStringLiteral("Name"), s.ed_einmalkunde);
    eku->addRow(QStringLiteral("Strasse"), s.ed_strasse);
    eku->addRow(QStringLiteral("PLZ"), s.ed_plz);
    eku->addRow(QStringLiteral("Ort"), s.ed_ort);
    s.btn_kopfok_einmalkunde = Knopf(s.pnl_einmalkunde, N(s, "btn_kopfok_einmalkunde"), QStringLiteral("Kopfdaten OK"));
    eku->addRow(s.btn_kopfok_einmalkunde);
    s.ed_einmalkunde_nummer = Edit(s.pnl_kopf, N(s, "ed_einmalkunde") + QStringLiteral("_nummer"));
    s.ed_einmalkunde_nummer->setText(QStringLiteral("0"));
    s.ed_einmalkunde_nummer->hide();
    s.pnl_einmalkunde->hide();
    grid->addWidget(s.pnl_einmalkunde, 0, 5, 5, 1);

    const QString knopfText = s.Art == baLieferschein ? QStringLiteral("Kopfdaten OK - Lieferschein erfassen")
                                                      : QStringLiteral("Kopfdaten OK - %1 erfassen").arg(s.Name);
    s.btn_kopfok_stammkunde->setText(knopfText);
    s.btn_kopfok_einmalkunde->setText(knopfText);
}

void Tfrm_artikelpositionen::BauePositionen(TBelegSeite& s, QWidget* parent) {
    s.pnl_details = new QGroupBox(QStringLiteral("Positionen"), parent);
    s.pnl_details->setObjectName(N(s, "pnl_details"));
    parent->layout()->addWidget(s.pnl_details);
    auto* grid = new QGridLayout(s.pnl_details);
    int spalte = 0;
    auto feld = [&](QWidget* w, const char* titel) {
        grid->addWidget(new QLabel(T(titel), s.pnl_details), 0, spalte);
        grid->addWidget(w, 1, spalte++);
    };
    s.ed_artikel = Edit(s.pnl_details, N(s, "ed_artikel"));
    s.ed_artikel->setMaxLength(15);
    s.ed_artikel_name = Edit(s.pnl_details, N(s, "ed_artikel") + QStringLiteral("_name"));
    s.ed_artikel_name->setMaxLength(50);
    s.ed_menge = Edit(s.pnl_details, N(s, "ed_menge"));
    s.ed_einzelpreis = MakeCombo(s.pnl_details, "ed_einzelpreis");
    s.ed_einzelpreis->setObjectName(N(s, "ed_einzelpreis"));
    feld(s.ed_artikel, "Artikel");
    feld(s.ed_artikel_name, "Bezeichnung");
    feld(s.ed_menge, "Menge");
    feld(s.ed_einzelpreis, "Einzelpreis");
    if (s.Art != baBestellung) {
        s.ed_rabatt = Edit(s.pnl_details, N(s, "ed_rabatt"));
        feld(s.ed_rabatt, "Rabatt %");
    }
    s.ed_text = Edit(s.pnl_details, N(s, "ed_text"));
    s.ed_text->setMaxLength(200);
    feld(s.ed_text, "Text");
    if (s.Art != baBestellung) {
        s.ed_einkaufspreis = Edit(s.pnl_details, N(s, "ed_einkaufspreis"));
        feld(s.ed_einkaufspreis, "EK-Preis");
    }
    grid->setColumnStretch(1, 3);
    grid->setColumnStretch(spalte - (s.Art != baBestellung ? 2 : 1), 3);

    s.felder = new TPositionsFelder(this);
    s.felder->Text(s.ed_artikel, QStringLiteral("Artikel"));
    s.felder->Text(s.ed_artikel_name, QStringLiteral("ArtikelName"));
    s.felder->Zahl(s.ed_menge, QStringLiteral("Menge"));
    s.felder->Preis(s.ed_einzelpreis, QStringLiteral("Preis"));
    if (s.ed_rabatt)
        s.felder->Zahl(s.ed_rabatt, QStringLiteral("Rabatt"));
    s.felder->Text(s.ed_text, QStringLiteral("Text"));
    if (s.ed_einkaufspreis)
        s.felder->Zahl(s.ed_einkaufspreis, QStringLiteral("Einkaufspreis"));

    s.gr_artikelpositionen = Neu<QTableView>(parent, N(s, "gr_artikelpositionen"));
    s.gr_artikelpositionen->setEditTriggers(QAbstractItemView::NoEditTriggers);
    parent->layout()->addWidget(s.gr_artikelpositionen);
    static_cast<QVBoxLayout*>(parent->layout())->setStretchFactor(s.gr_artikelpositionen, 1);
}

void Tfrm_artikelpositionen::BaueFuss(TBelegSeite& s, QWidget* parent) {
    s.pnl_fuss = new QGroupBox(QStringLiteral("Abschluss"), parent);
    s.pnl_fuss->setObjectName(N(s, "pnl_fuss"));
    parent->layout()->addWidget(s.pnl_fuss);
    new QVBoxLayout(s.pnl_fuss);
    s.ed_periode = MakeCombo(s.pnl_fuss, "ed_periode", QStringLiteral("0"));
    s.ed_periode->setObjectName(N(s, "ed_periode"));
    s.ed_periode->lineEdit()->setMaxLength(8);
    s.pb = Neu<QProgressBar>(s.pnl_fuss, N(s, "pb"));
    s.pb->hide();
}

void Tfrm_artikelpositionen::VerbindeRahmen() {
    connect(grp_seiten, &QButtonGroup::idClicked, this, [this](int art) {
        switch (art) {
        case baLieferschein: btn_lieferscheinClick(); break;
        case baRechnung: btn_rechnungClick(); break;
        case baAuftrag: btn_auftragClick(); break;
        case baAngebot: btn_angebotClick(); break;
        case baBestellung: btn_bestellungenClick(); break;
        default: break;
        }
    });
    connect(btn_schliessen, &QPushButton::clicked, this, &Tfrm_artikelpositionen::btn_schliessenClick);
    connect(btn_deutsch, &QPushButton::clicked, this, &Tfrm_artikelpositionen::btn_deutschClick);
    connect(btn_englisch, &QPushButton::clicked, this, &Tfrm_artikelpositionen::btn_englischClick);
    connect(btn_franzoesisch, &QPushButton::clicked, this, &Tfrm_artikelpositionen::btn_franzoesischClick);
    connect(btn_spanisch, &QPushButton::clicked, this, &Tfrm_artikelpositionen::btn_spanischClick);
    connect(btn_frei, &QPushButton::clicked, this, &Tfrm_artikelpositionen::btn_freiClick);
    connect(ti_1, &QTimer::timeout, this, &Tfrm_artikelpositionen::ti_1Timer);
    connect(qApp, &QApplication::focusChanged, this, &Tfrm_artikelpositionen::FokusGewechselt);
    // F8 and F9 wherever the focus is in the window.
    qApp->installEventFilter(this);
    for (TBelegSeite& s : m_seiten) {
        // The commands of pages that are built later say so until their page plugs in.
        TBelegSeite* seite = &s;
        for (QPushButton* b : {s.btn_kopfok_stammkunde, s.btn_kopfok_einmalkunde})
            if (b)
                connect(b, &QPushButton::clicked, this, [this, seite] {
                    if (seite->KopfOk)
                        seite->KopfOk();
                    else
                        NichtVerfuegbar();
                });
        for (QPushButton* b : {s.btn_drucken, s.btn_mailen})
            connect(b, &QPushButton::clicked, this, [this, seite, b] {
                if (seite->Speichern)
                    seite->Speichern(b);
                else
                    NichtVerfuegbar();
            });
    }
}
