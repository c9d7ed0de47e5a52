// Construction of the article master: controls, layouts, bindings and connections; the detail pages of the
// article page are built in frm_artikelstammdaten_details.cpp. The handlers are in frm_artikelstammdaten.cpp,
// frm_artikelstammdaten_suche.cpp and frm_artikelstammdaten_seiten.cpp.
#include "masterdata/frm_artikelstammdaten.h"

#include "core/data/database.h"
#include "core/data/dataset.h"
#include "core/data/sqlwindowmodel.h"
#include "core/session.h"
#include "core/ui/anfangsgroesse.h"
#include "core/ui/controls.h"
#include "core/ui/feldbreite.h"
#include "core/ui/datenbindung.h"
#include "core/ui/fenstergrid.h"
#include "core/ui/formstorage.h"
#include "core/ui/richtext.h"
#include "core/ui/spaltenbreiten.h"
#include "masterdata/artikelbilder.h"
#include "masterdata/artikelnebentabellen.h"
#include "masterdata/frm_artikelstammdaten_intern.h"
#include "masterdata/stammdatenliste.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSplitter>
#include <QTabWidget>
#include <QTextEdit>
#include <QVBoxLayout>

using namespace artikelstamm_intern;

// Builds the form in a fixed order: data sets, search list, pages, language bar, button row,
// stored settings, then bindings and connections. BindeFelder and Verbinde use the pointers and
// lists that the Baue methods fill, so they have to come after them. It is meant to run once per
// form: lists such as NamenFelder and PreisFelder are appended to without being cleared, and a
// page widget accepts only one layout.
void Tfrm_artikelstammdaten::Aufbau() {
    setObjectName(QStringLiteral("frm_artikelstammdaten"));
    setWindowTitle(QStringLiteral("ARTIKELSTAMMDATEN"));
    Anfangsgroesse(this, 1280, kBildschirmHoehe);

    // The data sets have to exist before the pages are built. BaueSuche gives two of them to its
    // grids, BaueLagerchronologie gives qry_lagerchronologie to its grid, and BaueStuecklisten
    // adds a calculated field to tbl_stuecklisten.
    const QSqlDatabase db = MainDb();
    m_artikel = new TSqlWindowModel(db, this);
    m_artikel->SetTable(QStringLiteral("Artikelstamm"), {QStringLiteral("Artikel")});
    // Each pair holds the database field first and the heading second, so Name_AR appears under
    // the heading Name.
    m_artikel->SetSpalten({{QStringLiteral("Markierung"), QStringLiteral("M")},
                           {QStringLiteral("Artikelgruppe"), QStringLiteral("AGR")},
                           {QStringLiteral("Artikel"), QString()},
                           {QStringLiteral("Name_AR"), QStringLiteral("Name")},
                           {QStringLiteral("Lagerbestand"), QString()}});
    // Neither field is among the columns above, yet both are requested along with the list. The
    // legend built in BaueSuche promises yellow for an article below its minimum stock, and
    // Lagerbestand alone cannot tell that.
    m_artikel->SetZusatzfelder({QStringLiteral("Lagerfuehrung"), QStringLiteral("Mindestbestand")});
    // The list model and the edited record are separate. m_artikel supplies the rows to choose
    // from, while this set reads the article whose number is put into :partikel.
    tbl_artikeln = new TDataSet(db, QStringLiteral("select * from Artikelstamm where Artikel = :partikel"), this);
    tbl_artikeln->SetUpdateTable(QStringLiteral("Artikelstamm"), {QStringLiteral("Artikel")});
    tbl_artikelgruppen = new TDataSet(db, QStringLiteral("select * from Artikelgruppen"), this);
    tbl_artikelgruppen->SetUpdateTable(QStringLiteral("Artikelgruppen"), {QStringLiteral("Artikelgruppe")});
    mt_artikelgruppen = new TDataSet(db, ArtikelgruppenAuswahlSql(), this);
    // Unlike its neighbours this set gets no select here, only the table it writes to, so a
    // statement has to be assigned before it can deliver rows. The same goes for qry_schemas
    // below, which has no update table either.
    tbl_stuecklisten = new TDataSet(db, this);
    tbl_stuecklisten->SetUpdateTable(QStringLiteral("Stuecklisten"));
    tbl_groessenschemas = new TDataSet(db, QStringLiteral("select * from Groessenschemas"), this);
    tbl_groessenschemas->SetUpdateTable(QStringLiteral("Groessenschemas"), {QStringLiteral("ID_GS")});
    qry_schemas = new TDataSet(db, this);
    qry_lagerchronologie = new TSqlWindowModel(db, this);
    qry_lagerchronologie->SetTable(QStringLiteral("LagerChronologie"), {QStringLiteral("ID")});
    // Alterbestand is listed twice, at index 2 for the old stock and at index 3 for the new one.
    // The field name therefore cannot tell the two columns apart, only their position or heading
    // can, so take care when inserting a column before them.
    qry_lagerchronologie->SetSpalten({{QStringLiteral("ZeitStempel"), QStringLiteral("Zeit")},
                                      {QStringLiteral("Menge"), QStringLiteral("Menge +")},
                                      {QStringLiteral("Alterbestand"), QStringLiteral("Alter Bestand")},
                                      // shows the new stock (Rollen of the form)
                                      {QStringLiteral("Alterbestand"), QStringLiteral("Neuer Bestand")},
                                      {QStringLiteral("Angestellter"), QString()},
                                      {QStringLiteral("Lieferschein_nr"), QStringLiteral("Lieferschein Nr.")},
                                      {QStringLiteral("Rechnung_nr"), QStringLiteral("Rechnung Nr.")},
                                      {QStringLiteral("Barverkauf_nr"), QStringLiteral("Barverkauf Nr.")},
                                      {QStringLiteral("Anmerkung"), QString()}});
    qry_lagerchronologie->SetSort(QStringLiteral("ZeitStempel DESC"));  // newest first

    auto* splitter = new QSplitter(this);
    splitter->addWidget(BaueSuche());
    auto* rechts = new QWidget(splitter);
    auto* rl = new QVBoxLayout(rechts);
    rl->setContentsMargins(0, 0, 0, 0);
    // The pages are created first because each Baue method called below uses its page member as
    // the parent of its layout and controls. The methods return that same page, which is why their
    // results can be ignored here.
    pc_artikeln = Named<QTabWidget>(rechts, "pc_artikeln");
    ts_artikeln = Seite(pc_artikeln, "ts_artikeln", "Artikeldaten");
    ts_zusatzdaten = Seite(pc_artikeln, "ts_zusatzdaten", "Größen Lagerbestand ");
    ts_lagerchronologie = Seite(pc_artikeln, "ts_lagerchronologie", "Lagerchronologie");
    ts_artikelgruppen = Seite(pc_artikeln, "ts_artikelgruppen", "Artikelgruppen");
    ts_stuecklisten = Seite(pc_artikeln, "ts_stuecklisten", "Stückliste zu Artikel");
    ts_groessenschemas = Seite(pc_artikeln, "ts_groessenschemas", "Größenschemas");
    ts_preiskalkulation = Seite(pc_artikeln, "ts_preiskalkulation", "Preiskalkulation");
    BaueArtikelseite();
    BaueGroessen();
    BaueLagerchronologie();
    BaueGruppen();
    BaueStuecklisten();
    BaueSchemas();
    BauePreiskalkulation();
    rl->addWidget(pc_artikeln, 1);

    // The language bar goes beneath the tab widget and not onto one of its pages, so changing the
    // tab does not by itself take it away.
    pnl_sprachen = Named<QWidget>(rechts, "pnl_sprachen");
    auto* sl = new QHBoxLayout(pnl_sprachen);
    sl->setContentsMargins(0, 0, 0, 0);
    // The order matters because Verbinde passes a button's index to ShowArtikelSprache.
    // Französisch is the third entry, index 2, which is also the place of ed_name_f in NamenFelder
    // and of Name_AR_f in BindeFelder.
    const struct {
        const char* name;
        const char* caption;
    } sprachen[] = {{"btn_deutsch", "Deutsch"}, {"btn_englisch", "Englisch"}, {"btn_franzoesisch", "Französisch"},
                    {"btn_spanisch", "Spanisch"}, {"btn_frei", "Frei"}};
    for (const auto& s : sprachen) {
        QPushButton* b = MakeButton(pnl_sprachen, s.name, T(s.caption));
        b->setCheckable(true);
        // Qt treats auto-exclusive buttons with the same parent as one group, so pressing one
        // releases the others. This works because all five have pnl_sprachen as their parent;
        // another auto-exclusive button placed there would join the group.
        b->setAutoExclusive(true);
        sl->addWidget(b);
        SprachKnoepfe << b;
    }
    sl->addStretch();
    rl->addWidget(pnl_sprachen);
    // Being created with the splitter as parent already made this widget a pane. Adding it again
    // only moves it to the last place, so the indexes below hold: 0 is the search list, 1 the
    // pages.
    splitter->addWidget(rechts);
    splitter->setStretchFactor(0, 2);
    splitter->setStretchFactor(1, 3);

    auto* root = new QVBoxLayout(this);
    // Lists and pages scroll on a small screen; the buttons below stay in reach.
    root->addWidget(Rollbar(splitter, this), 1);
    root->addWidget(BaueKnoepfe());

    // Stored settings of this workstation.
    fs_artikelstammdaten = new TFormStorage(this, QStringLiteral("fs_artikelstammdaten"));
    // Each entry is an object name, a dot and a property. The names have to match those given when
    // the controls are built, for example cb_artikelgruppeauto in BaueGruppen; renaming a control
    // without changing its entry here separates it from its stored value.
    QStringList props{QStringLiteral("cb_artikelgruppeauto.checked"), QStringLiteral("ed_erloeskontoinland.text"),
                      QStringLiteral("ed_erloeskontoausland.text"), QStringLiteral("ed_erloeskontoeu.text"),
                      QStringLiteral("rg_suchbegriff.itemIndex"), QStringLiteral("me_einheiten.plainText"),
                      QStringLiteral("cb_autoean13.checked"), QStringLiteral("cb_sicherheitsabfrage.checked"),
                      QStringLiteral("cb_anzeigen.checked")};
    for (int i = 1; i <= 5; ++i)
        props << QStringLiteral("ed_sonstiges%1.text").arg(i);
    // The price calculation schemes live in the database; this workstation's stored ones are read once, for a
    // database that has none yet (FormShow).
    for (int k = 1; k <= 10; ++k) {
        // For each scheme one name and six percentages are listed, 70 entries in all; scheme 3
        // with price 2 gives ed_kalk3_preis2.text. The limits 10 and 6 are the same as in
        // BauePreiskalkulation and have to change together with them.
        props << QStringLiteral("ed_preiskalk%1.text").arg(k);
        for (int p = 1; p <= 6; ++p)
            props << QStringLiteral("ed_kalk%1_preis%2.text").arg(k).arg(p);
    }
    fs_artikelstammdaten->StoredProps = props;
    // Only a session in command line ini mode takes this step. By now the controls are in place,
    // while the fields are not yet bound and the handlers of Verbinde not yet connected.
    if (Session().CommandLineIniMode)
        ApplyIniPlacement(this);

    // Connecting comes after building and binding so that signals raised during construction reach
    // no handler. A tab widget, for instance, emits currentChanged when it receives its first
    // page, and pc_artikelnChange would otherwise run on a half-built form.
    BindeFelder();
    Verbinde();
    EnterWechseltFeld(this);
}

// Creates the left pane from the shared TStammdatenListe and copies its controls into the form's
// own members, so the handlers can use them directly. The form then adds what is particular to
// articles: the EAN search, the grids for groups and size schemes, the colour legend, and the
// three callbacks through which the list reaches the article record.
QWidget* Tfrm_artikelstammdaten::BaueSuche() {
    m_liste = new TStammdatenListe(this, m_artikel,
                                   {"ed_artikelsuche", "Suchbegriff", "ed_artikelgruppe", "Artikelgr. wählen", "btn_alle",
                                    "gr_artikeln"});
    ed_artikelsuche = m_liste->Suche;
    ed_artikelgruppe = m_liste->Gruppe;
    btn_alle = m_liste->Alle;
    btn_filter = m_liste->Filter;
    pnl_filter = m_liste->Buchstabenleiste;
    Buchstaben = m_liste->Buchstaben;
    gr_artikeln = m_liste->Grid;
    btn_eancodesuche = MakeButton(m_liste->Widget, "btn_eancodesuche", QStringLiteral("EAN-Suche"));
    // The button is put at the front of the row, ahead of what the list has already placed there.
    // The two grids and the legend are appended at the end.
    m_liste->Grids->insertWidget(0, btn_eancodesuche);
    gr_artikelgruppen = Named<TDatenGrid>(m_liste->Widget, "gr_artikelgruppen");
    // The member is declared with a more general type than the grid it holds, and SetDaten needs
    // the derived one. The unchecked cast is valid because the line before creates exactly a
    // TDatenGrid; the same holds for gr_groessenschemas and gr_stuecklisten.
    static_cast<TDatenGrid*>(gr_artikelgruppen)
        ->SetDaten(tbl_artikelgruppen, {{QStringLiteral("Artikelgruppe"), QString()}, {QStringLiteral("Name_AG"), QStringLiteral("Name")}});
    gr_groessenschemas = Named<TDatenGrid>(m_liste->Widget, "gr_groessenschemas");
    static_cast<TDatenGrid*>(gr_groessenschemas)
        ->SetDaten(tbl_groessenschemas, {{QStringLiteral("ID_GS"), QStringLiteral("ID")}, {QStringLiteral("Name_GS"), QStringLiteral("Bezeichnung")}});
    // the lists shown in the search list's place keep its width, so a group's name reads whole
    for (QTableView* g : {gr_artikelgruppen, gr_groessenschemas}) {
        SpaltenNachInhalt(g);
        // The minimum width is copied once at this point, so a later change to that of gr_artikeln
        // does not carry over to these two grids.
        g->setMinimumWidth(gr_artikeln->minimumWidth());
    }
    m_liste->Grids->addWidget(gr_artikelgruppen, 1);
    m_liste->Grids->addWidget(gr_groessenschemas, 1);
    lbl_mindestbestand = MakeLabel(m_liste->Widget, "lbl_mindestbestand", QStringLiteral("Gelb = Mindesbestand\nwurde unterschritten"));
    m_liste->Grids->addWidget(lbl_mindestbestand);
    // These callbacks let the list ask about, save and load the article without knowing
    // tbl_artikeln. A new article that has not been posted counts as being edited, just like a
    // changed one; open changes in the group, parts list or scheme sets are not considered here.
    m_liste->Bearbeitet = [this] { return tbl_artikeln->State() == dsEdit || tbl_artikeln->State() == dsInsert; };
    m_liste->Speichern = [this] { return PosteArtikel(); };
    // The key arrives as a list, in the same shape as the key fields given to SetTable. For the
    // article list that is the single field Artikel.
    m_liste->Lesen = [this](const QVariantList& key) { LeseArtikel(key); };
    return m_liste->Widget;
}

// Fills the page from top to bottom with a grid of head fields, a grid of prices and the detail
// pages. The lists NamenFelder and PreisFelder are filled along the way, and BindeFelder later
// relies on their order.
QWidget* Tfrm_artikelstammdaten::BaueArtikelseite() {
    auto* l = new QVBoxLayout(ts_artikeln);
    auto* kopf = new QGridLayout;
    ed_nummer = MakeEdit(ts_artikeln, "ed_nummer");
    // ed_subartikel in BaueStuecklisten has the same limit because it also takes an article
    // number, so keep the two equal. QLineEdit cuts text set by code to this length as well, not
    // only typed text.
    ed_nummer->setMaxLength(15);
    lcb_artikelgruppe = Named<QComboBox>(ts_artikeln, "lcb_artikelgruppe");
    // The order has to match the field names in BindeFelder, since the two arrays are paired by
    // index: ed_name_s at index 3 goes with Name_AR_s. The five edits share one cell of the head
    // grid.
    const char* namen[] = {"ed_name", "ed_name_e", "ed_name_f", "ed_name_s", "ed_name_n"};
    auto* namenBox = new QWidget(ts_artikeln);
    auto* nb = new QHBoxLayout(namenBox);
    nb->setContentsMargins(0, 0, 0, 0);
    for (const char* n : namen) {
        QLineEdit* e = MakeEdit(namenBox, n);
        e->setMaxLength(50);
        nb->addWidget(e);
        NamenFelder << e;
    }
    // The first name field also gets a member of its own, because Verbinde attaches ed_nameExit to
    // that one and not to the other four.
    ed_name = NamenFelder.first();
    auto* beschreibung = new QWidget(ts_artikeln);
    auto* bl = new QVBoxLayout(beschreibung);
    bl->setContentsMargins(0, 0, 0, 0);
    bl->setSpacing(1);
    me_beschreibung = Named<QTextEdit>(beschreibung, "me_beschreibung");
    me_beschreibung->setAcceptRichText(true);
    me_beschreibung->setMaximumHeight(90);
    // The format bar needs the editor it works on, so it is created second. It is added to the
    // layout first and therefore stands above the text.
    fb_beschreibung = new TFormatLeiste(me_beschreibung, beschreibung);
    fb_beschreibung->setObjectName(QStringLiteral("fb_beschreibung"));
    bl->addWidget(fb_beschreibung);
    bl->addWidget(me_beschreibung);
    ed_mwst = Named<QComboBox>(ts_artikeln, "ed_mwst");
    for (int k = 1; k <= 4; ++k)
        ed_mwst->addItem(QString::number(k), k);
    // This combo has to be editable: lineEdit returns null for one that is not, and the next line
    // would then crash. It is bound as free text, so units outside its list can be entered.
    ed_einheit = MakeCombo(ts_artikeln, "ed_einheit");
    ed_einheit->lineEdit()->setMaxLength(10);
    ed_suchbegriff = MakeEdit(ts_artikeln, "ed_suchbegriff");
    ed_suchbegriff->setMaxLength(20);
    cb_bullets = Named<QComboBox>(ts_artikeln, "cb_bullets");
    // The entry without a picture carries 0, and the loop adds 1 to 8 after it, so row number and
    // stored value agree: row 5 holds 5. Inserting an entry in between would break that match.
    cb_bullets->addItem(QString(), 0);
    for (int m = 1; m <= 8; ++m)
        cb_bullets->addItem(MarkierungsBild(m), QString(), m);
    ed_anlagedatum = MakeEdit(ts_artikeln, "ed_anlagedatum");
    ed_benutzerdatum = MakeEdit(ts_artikeln, "ed_benutzerdatum");

    kopf->addWidget(new QLabel(T("Artikel Nr."), ts_artikeln), 0, 0);
    kopf->addWidget(ed_nummer, 0, 1);
    kopf->addWidget(new QLabel(T("Artikelgruppe"), ts_artikeln), 0, 2);
    kopf->addWidget(lcb_artikelgruppe, 0, 3);
    kopf->addWidget(new QLabel(T("Name"), ts_artikeln), 1, 0);
    // Columns 0 and 2 of the grid hold labels, 1 and 3 the fields. The last two numbers are the
    // row and column span, so the names and the description stretch across columns 1 to 3.
    kopf->addWidget(namenBox, 1, 1, 1, 3);
    kopf->addWidget(new QLabel(T("Beschreibung"), ts_artikeln), 2, 0);
    kopf->addWidget(beschreibung, 2, 1, 1, 3);
    kopf->addWidget(new QLabel(T("MWST"), ts_artikeln), 3, 0);
    kopf->addWidget(ed_mwst, 3, 1);
    kopf->addWidget(new QLabel(T("Einheit"), ts_artikeln), 3, 2);
    kopf->addWidget(ed_einheit, 3, 3);
    kopf->addWidget(new QLabel(T("Suchbegriff"), ts_artikeln), 4, 0);
    kopf->addWidget(ed_suchbegriff, 4, 1);
    kopf->addWidget(new QLabel(T("Mark."), ts_artikeln), 4, 2);
    kopf->addWidget(cb_bullets, 4, 3);
    kopf->addWidget(new QLabel(T("Anlage"), ts_artikeln), 5, 0);
    kopf->addWidget(ed_anlagedatum, 5, 1);
    kopf->addWidget(new QLabel(T("geänd."), ts_artikeln), 5, 2);
    kopf->addWidget(ed_benutzerdatum, 5, 3);
    l->addLayout(kopf);

    auto* preise = new QGridLayout;
    for (int i = 1; i <= 6; ++i) {
        // The first price field is named DBEdit4 and not ed_preis1, so a search by object name
        // finds ed_preis2 to ed_preis6 only. Going through PreisFelder reaches all six alike.
        QLineEdit* e = Edit(ts_artikeln, i == 1 ? QStringLiteral("DBEdit4") : N("ed_preis", i));
        PreisFelder << e;
        // Two rows of three prices, each label directly above its field. The integer division has
        // to come before the doubling: Preis 5 gives 4 / 3 * 2 = 2 and column 4 % 3 = 1, so its
        // label is in row 2 and its field in row 3.
        preise->addWidget(new QLabel(QStringLiteral("Preis %1").arg(i), ts_artikeln), (i - 1) / 3 * 2, (i - 1) % 3);
        preise->addWidget(e, (i - 1) / 3 * 2 + 1, (i - 1) % 3);
    }
    DBEdit4 = PreisFelder.first();
    ed_einkaufspreis = MakeEdit(ts_artikeln, "ed_einkaufspreis");
    preise->addWidget(new QLabel(T("Einkaufspreis"), ts_artikeln), 0, 3);
    preise->addWidget(ed_einkaufspreis, 1, 3);
    // The net or gross choice is not bound in BindeFelder. A change by the user is passed on
    // through rg_preisartClick, connected in Verbinde.
    rg_preisart = Named<TRadioGroup>(ts_artikeln, "rg_preisart", QString(), QStringList{T("Netto"), T("Brutto")});
    rg_preisart->setToolTip(T("Preise als Brutto- oder Nettopreise festlegen"));
    // The group spans two rows, the label row and the field row of Preis 4 to 6, in the column
    // under the purchase price.
    preise->addWidget(rg_preisart, 2, 3, 2, 1);
    l->addLayout(preise);
    l->addWidget(BaueDetails(), 1);
    return ts_artikeln;
}

// Builds 30 size slots, each with a name label, a stock field and a barcode field. The three lists
// run in parallel, so one index always means the same slot; BindeFelder ties index 0 to Lager1 and
// EANCode1, index 29 to Lager30 and EANCode30.
QWidget* Tfrm_artikelstammdaten::BaueGroessen() {
    auto* l = new QVBoxLayout(ts_zusatzdaten);
    auto* kopf = new QHBoxLayout;
    ed_artikelschema = Named<QComboBox>(ts_zusatzdaten, "ed_artikelschema");
    kopf->addWidget(new QLabel(T("Artikelschema"), ts_zusatzdaten));
    kopf->addWidget(ed_artikelschema, 1);
    l->addLayout(kopf);
    auto* g = new QGridLayout;
    for (int spalte = 0; spalte < 3; ++spalte) {
        g->addWidget(new QLabel(T("Bestand"), ts_zusatzdaten), 0, spalte * 3 + 1);
        g->addWidget(new QLabel(T("Barcode"), ts_zusatzdaten), 0, spalte * 3 + 2);
    }
    for (int i = 1; i <= 30; ++i) {
        // Ten slots go into each block, and a block is three grid columns wide. Slot 23 gives
        // block 2 and row 22 % 10 + 1 = 3, so it fills columns 6, 7 and 8; the added 1 leaves row
        // 0 free for the headings.
        const int spalte = (i - 1) / 10, zeile = (i - 1) % 10 + 1;
        // The temporary byte array lives until the end of this statement, so the pointer is valid
        // during the call. Keeping only the constData pointer in a variable beforehand would leave
        // it dangling.
        QLabel* name = MakeLabel(ts_zusatzdaten, N("lbl_bez", i).toLatin1().constData(), QString());
        QLineEdit* lager = Edit(ts_zusatzdaten, N("ed_lager", i));
        QLineEdit* ean = Edit(ts_zusatzdaten, N("ed_eancode", i));
        ean->setMaxLength(50);
        GroessenNamen << name;
        GroessenLager << lager;
        GroessenEan << ean;
        g->addWidget(name, zeile, spalte * 3);
        g->addWidget(lager, zeile, spalte * 3 + 1);
        g->addWidget(ean, zeile, spalte * 3 + 2);
    }
    l->addLayout(g);
    l->addStretch();
    return ts_zusatzdaten;
}

QWidget* Tfrm_artikelstammdaten::BaueLagerchronologie() {
    auto* l = new QVBoxLayout(ts_lagerchronologie);
    cb_lagerchronologie = MakeCheck(ts_lagerchronologie, "cb_lagerchronologie", T("Lagerchronologie verwenden"));
    l->addWidget(cb_lagerchronologie);
    l->addWidget(MakeLabel(ts_lagerchronologie, nullptr,
                           T("Mengen sind nur hier zubuchbar bei Verwendung der Lagerchronik!\n"
                             "Lagerchronologie ist nicht verwendbar wenn sie das Modul *mehrere\n"
                             "Lagerorte verwalten* (Stammdaten/Lagerverwaltung) verwenden.")));
    gr_lagerchronologie = Named<TFensterGrid>(ts_lagerchronologie, "gr_lagerchronologie");
    gr_lagerchronologie->SetFenster(qry_lagerchronologie);
    // Sorting is refused for each column, so the order by ZeitStempel set in Aufbau stays as it
    // is.
    gr_lagerchronologie->SortierenErlaubt = [](int) { return false; };
    SpaltenNachInhalt(gr_lagerchronologie);  // time, numbers and note whole; what does not fit scrolls
    l->addWidget(gr_lagerchronologie, 1);
    auto* buchen = new QHBoxLayout;
    // The quantity field is not bound to a data set. It stands beside the two buttons that lead to
    // btn_hinzuClick and btn_wegClick.
    ed_bar_l = MakeEdit(ts_lagerchronologie, "ed_bar_l", QStringLiteral("0"));
    btn_hinzu = MakeButton(ts_lagerchronologie, "btn_hinzu", QStringLiteral("+"));
    btn_weg = MakeButton(ts_lagerchronologie, "btn_weg", QStringLiteral("-"));
    buchen->addWidget(ed_bar_l);
    buchen->addWidget(btn_hinzu);
    buchen->addWidget(btn_weg);
    buchen->addStretch();
    l->addLayout(buchen);
    return ts_lagerchronologie;
}

// The page mixes two kinds of controls. Number, name, till flag and order are bound to
// tbl_artikelgruppen, whereas cb_artikelgruppeauto belongs to no record and is listed among the
// stored settings in Aufbau. Zeile adds a labelled row and hands the edit back, so it can be
// assigned in the same statement.
QWidget* Tfrm_artikelstammdaten::BaueGruppen() {
    auto* f = new QFormLayout(ts_artikelgruppen);
    ed_gruppennummer = Zeile(f, MakeEdit(ts_artikelgruppen, "ed_gruppennummer"), "Artikelgruppe");
    ed_gruppenname = Zeile(f, MakeEdit(ts_artikelgruppen, "ed_gruppenname"), "Name");
    ed_gruppenname->setMaxLength(50);
    cb_istkassagruppe = MakeCheck(ts_artikelgruppen, "cb_istkassagruppe", T("Gruppe ist Kassagruppe"));
    f->addRow(QString(), cb_istkassagruppe);
    ed_reihenfolge = Zeile(f, MakeEdit(ts_artikelgruppen, "ed_reihenfolge"), "Reihenfolge in Kassa");
    cb_artikelgruppeauto =
        MakeCheck(ts_artikelgruppen, "cb_artikelgruppeauto", T("Artikelgruppe Nr. automatisch vergeben"), true);
    f->addRow(QString(), cb_artikelgruppeauto);
    return ts_artikelgruppen;
}

// Shows the components of an article as a grid with three entry fields beneath it. Both work on
// tbl_stuecklisten, the grid directly and the fields through m_stlFelder.
QWidget* Tfrm_artikelstammdaten::BaueStuecklisten() {
    auto* l = new QVBoxLayout(ts_stuecklisten);
    l->addWidget(MakeLabel(ts_stuecklisten, "lbl_stuecklisteinfo",
                           T("Legen Sie zuerst den Hauptartikel (z.B. \"Stückliste XY\") in der Lasche Artikeldaten an, "
                             "wählen Sie ihn in der Artikelliste aus und erfassen Sie dann hier seine Bestandteile.")));
    gr_stuecklisten = Named<TDatenGrid>(ts_stuecklisten, "gr_stuecklisten");
    // The name of a component is looked up from its article number over the connection of the data
    // set, and is not a field of the entry form below. The calculated field is registered before
    // SetDaten names it as a column.
    tbl_stuecklisten->AddCalculatedField(QStringLiteral("SubArtikelName"), [](const TDataSet& ds) -> QVariant {
        return SubArtikelName(ds.AsString(QStringLiteral("SubArtikel")), ds.Database());
    });
    static_cast<TDatenGrid*>(gr_stuecklisten)
        ->SetDaten(tbl_stuecklisten, {{QStringLiteral("SubArtikel"), T("Stuecklistenartikel")},
                                      {QStringLiteral("SubArtikelName"), T("Name")},
                                      {QStringLiteral("Menge"), QString()},
                                      {QStringLiteral("ProzBetragVonArtikel"), T("% von Hauptartikel")}});
    // The column is picked by its heading, so this text has to stay the same as the heading given
    // to SubArtikelName above, including the call to T.
    SpaltenNachInhalt(gr_stuecklisten, T("Name"));
    l->addWidget(gr_stuecklisten, 1);
    auto* f = new QFormLayout;
    ed_subartikel = Zeile(f, MakeEdit(ts_stuecklisten, "ed_subartikel"), "Subartikel-Nr:");
    ed_subartikel->setMaxLength(15);
    ed_stlmenge = Zeile(f, MakeEdit(ts_stuecklisten, "ed_stlmenge"), "Menge");
    ed_prozbetrag = Zeile(f, MakeEdit(ts_stuecklisten, "ed_prozbetrag"), "% von Hauptartikel");
    l->addLayout(f);
    return ts_stuecklisten;
}

// Builds the editor for a size scheme: its number, its name and 30 size names collected in
// SchemaBez. The count matches the 30 slots of BaueGroessen.
QWidget* Tfrm_artikelstammdaten::BaueSchemas() {
    auto* l = new QVBoxLayout(ts_groessenschemas);
    auto* f = new QFormLayout;
    ed_id_gs = Zeile(f, MakeEdit(ts_groessenschemas, "ed_id_gs"), "Größenschema Identitätsnummer");
    ed_name_gs = Zeile(f, MakeEdit(ts_groessenschemas, "ed_name_gs"), "Größenschema-Bezeichnung");
    l->addLayout(f);
    auto* g = new QGridLayout;
    for (int i = 1; i <= 30; ++i) {
        QLineEdit* e = Edit(ts_groessenschemas, N("ed_bez", i));
        SchemaBez << e;
        // Rows start at 0 here, as there is no heading row, and a block takes two grid columns.
        // Entry 23 therefore lands in row 2, with its label in column 4 and its field in column 5.
        const int spalte = (i - 1) / 10, zeile = (i - 1) % 10;
        g->addWidget(new QLabel(QStringLiteral("Bez %1").arg(i), ts_groessenschemas), zeile, spalte * 2);
        g->addWidget(e, zeile, spalte * 2 + 1);
    }
    l->addLayout(g);
    l->addStretch();
    return ts_groessenschemas;
}

// Lays out the schemes as a table: row 0 has the price headings, rows 1 to 10 one scheme each,
// column 0 its name and columns 1 to 6 its values. BindeFelder ties none of these fields to a data
// set; they are reached through KalkNamen and KalkProzente or by object name.
QWidget* Tfrm_artikelstammdaten::BauePreiskalkulation() {
    auto* g = new QGridLayout(ts_preiskalkulation);
    for (int p = 1; p <= 6; ++p)
        g->addWidget(new QLabel(QStringLiteral("Preis %1").arg(p), ts_preiskalkulation), 0, p);
    for (int k = 1; k <= 10; ++k) {
        QLineEdit* name = Edit(ts_preiskalkulation, N("ed_preiskalk", k));
        name->setText(QStringLiteral("Preiskalk. %1").arg(k));
        // The width is measured on the longest of the preset names, the one with two digits, so
        // all ten fields get room for it.
        ZeigtGanz(name, QStringLiteral("Preiskalk. 10"));
        KalkNamen << name;
        g->addWidget(name, k, 0);
        for (int p = 1; p <= 6; ++p) {
            QLineEdit* e = Edit(ts_preiskalkulation, QStringLiteral("ed_kalk%1_preis%2").arg(k).arg(p));
            e->setText(QStringLiteral("0"));
            // The list is flat and filled scheme by scheme, so the value for scheme k and price p
            // is at (k - 1) * 6 + p - 1. Scheme 3 with price 2 is at index 13.
            KalkProzente << e;
            g->addWidget(e, k, p);
        }
    }
    cb_sicherheitsabfrage =
        MakeCheck(ts_preiskalkulation, "cb_sicherheitsabfrage",
                  T("Sicherheitsabfrage bevor der Preis berechnet wird (Preise wirklich kalkulieren?)"), true);
    // Row 11 follows directly after the ten schemes, and the span of 7 covers the name column and
    // the six prices. The empty row 12 takes up the spare height; with more schemes both row
    // numbers have to move down.
    g->addWidget(cb_sicherheitsabfrage, 11, 0, 1, 7);
    g->setRowStretch(12, 1);
    return ts_preiskalkulation;
}

// BaueSatzKnoepfe creates the button row and returns the individual controls in k. They are copied
// into members here, since k ends with this method and Verbinde needs them afterwards.
QWidget* Tfrm_artikelstammdaten::BaueKnoepfe() {
    TSatzKnoepfe k;
    QWidget* w = BaueSatzKnoepfe(T("neuer Artikel"), T("Artikel löschen"), T("A r t i k e l    ü b e r g e b e n"), k);
    // Each of these two buttons has a caption for article, group, parts list entry and size
    // scheme. Room is reserved for all four, so a change of caption fits; a new caption has to be
    // added here too.
    PlatzFuerBeschriftungen(k.neu, {T("neuer Artikel"), T("neue Gruppe"), T("neuer Stl.Artikel"), T("neues Schema")});
    PlatzFuerBeschriftungen(k.loeschen, {T("Artikel löschen"), T("Gruppe löschen"), T("Stl.Artikel lösch."), T("Schema löschen")});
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

// Ties the controls to database fields with one TFeldBindung for each of the four editable data
// sets. Field names are plain strings, so the compiler does not notice a misspelt one. The Baue
// methods must have run before, because the lists are accessed by fixed index without a check of
// their size.
void Tfrm_artikelstammdaten::BindeFelder() {
    auto* a = m_artikelFelder = new TFeldBindung(tbl_artikeln, this);
    // These helpers reach controls by object name where no member is used. findChild returns null
    // if either the name or the widget type does not match, so the names have to be exactly those
    // given when the controls were built.
    auto edit = [this](const QString& name) { return findChild<QLineEdit*>(name); };
    auto check = [this](const QString& name) { return findChild<QCheckBox*>(name); };
    a->Text(ed_nummer, QStringLiteral("Artikel"));
    a->Auswahl(lcb_artikelgruppe, QStringLiteral("Artikelgruppe"));
    const char* namen[] = {"Name_AR", "Name_AR_e", "Name_AR_f", "Name_AR_s", "Name_AR_n"};
    for (int i = 0; i < 5; ++i)
        a->Text(NamenFelder[i], QString::fromLatin1(namen[i]));
    a->RichText(me_beschreibung, QStringLiteral("Beschreibung_AR"));
    a->Auswahl(ed_mwst, QStringLiteral("MWST"));
    a->FreierText(ed_einheit, QStringLiteral("Einheit"));
    a->Text(ed_suchbegriff, QStringLiteral("Suchbegriff"));
    a->Auswahl(cb_bullets, QStringLiteral("Markierung"));
    a->DatumZeit(ed_anlagedatum, QStringLiteral("Anlagedatum"));
    a->DatumZeit(ed_benutzerdatum, QStringLiteral("Benutzerdatum"));
    for (int i = 0; i < 6; ++i)
        a->Betrag(PreisFelder[i], N("Preis", i + 1));
    a->Betrag(ed_einkaufspreis, QStringLiteral("Einkaufspreis"));
    a->Zahl(ed_lagerbestand, QStringLiteral("Lagerbestand"));
    a->Zahl(ed_mindestbestand, QStringLiteral("Mindestbestand"));
    a->Text(ed_lagerort, QStringLiteral("Lagerort"));
    a->Flag(cb_lagerfuehrung, QStringLiteral("Lagerfuehrung"));
    a->Flag(cb_aktiv, QStringLiteral("Aktiv"));
    a->Text(ed_eancode, QStringLiteral("EANCode"));
    a->Ganzzahl(ed_bestellanzahl, QStringLiteral("OrderManFarbe"));
    for (int i = 0; i < 5; ++i) {
        // The first field pair has no number in the database, the others count from 2: index 0
        // gives BestandSammelArtikel, index 1 gives BestandSammelArtikel2.
        const QString suffix = i == 0 ? QString() : QString::number(i + 1);
        a->Text(SammelArtikelFelder[i], QStringLiteral("BestandSammelArtikel") + suffix);
        a->Zahl(SammelUmrechnungFelder[i], QStringLiteral("SammelArtikelUmrechnung") + suffix);
    }
    for (int i = 0; i < 3; ++i) {
        a->Zahl(MengeVerminderungFelder[i], N("Menge_Verminderung_", i + 1));
        a->Betrag(BetragVerminderungFelder[i], N("Betrag_Verminderung_", i + 1));
    }
    a->Flag(cb_skontofaehig, QStringLiteral("Skontofaehig"));
    a->Flag(cb_rabattfaehig, QStringLiteral("Rabattfaehig"));
    a->Flag(cb_gebraucht, QStringLiteral("Gebraucht"));
    a->Text(ed_konto_inland, QStringLiteral("ErloesKontoInland"));
    a->Text(ed_konto_ausland, QStringLiteral("ErloesKontoAusland"));
    a->Text(ed_konto_eu, QStringLiteral("ErloesKontoEU"));
    a->Zahl(ed_nennfuellmenge, QStringLiteral("Nennfuellmenge"));
    a->FreierText(cb_nennfuellmengeeh, QStringLiteral("NennfuellmengeEH"));
    a->Zahl(ed_basismenge, QStringLiteral("Basismenge"));
    a->FreierText(cb_basismengeeh, QStringLiteral("BasismengeEH"));
    // Both suppliers have the same four fields, and for some of them the number stands inside the
    // name: for supplier 2, ed_lieferant2name goes with Lieferant2Name.
    for (int i = 1; i <= 2; ++i) {
        a->Ganzzahl(edit(N("ed_lieferant", i)), N("Lieferant", i));
        a->Text(edit(QStringLiteral("ed_lieferant%1name").arg(i)), QStringLiteral("Lieferant%1Name").arg(i));
        a->Betrag(edit(QStringLiteral("ed_lieferant%1einkaufspreis").arg(i)), QStringLiteral("Lieferant%1Einkaufspreis").arg(i));
        a->Text(edit(N("ed_fremdartikel", i)), N("FremdartikelnummerLieferant", i));
    }
    a->Text(ed_bild, QStringLiteral("Bildpfad"));
    // Each row pairs the object name of a check box with its database field. A further plain flag
    // needs just one more row, provided a check box with that name exists.
    const struct {
        const char* control;
        const char* field;
    } flags[] = {{"cb_bildaufrechnung", "BildAufRechnung"},     {"cb_bildauflieferschein", "BildAufLieferschein"},
                 {"cb_bildaufangebot", "BildAufAngebot"},       {"cb_bildaufauftrag", "BildAufAuftrag"},
                 {"cb_bildaufbestellung", "BildAufBestellung"}, {"cb_bildaufkasse", "BildAufKasse"},
                 {"cb_kuechenartikel", "IstKuechenArtikel"},    {"cb_schankartikel", "IstSchankArtikel"},
                 {"cb_gebaeckartikel", "IstGebaeckArtikel"},    {"cb_favorit", "IstFavorit"},
                 {"cb_kassaartikel", "IstKassaArtikel"},        {"cb_beilage", "IstBeilage"},
                 {"cb_preisaenderbar", "PreisAenderbar"},       {"cb_nichtsteuerpflichtig", "NichtSteuerpflichtig"}};
    for (const auto& f : flags)
        a->Flag(check(QString::fromLatin1(f.control)), QString::fromLatin1(f.field));
    for (int i = 0; i < 5; ++i)
        a->Text(SonstigesFelder[i], N("Sonstiges", i + 1));
    a->Zahl(edit(QStringLiteral("ed_umrechnung")), QStringLiteral("UmrechnungAEHinWEH"));
    a->Text(ed_pfandartikel, QStringLiteral("Pfandartikel"));
    a->Auswahl(ed_preiskalkulation, QStringLiteral("Preiskalkulation"));
    a->Text(edit(QStringLiteral("ed_hauptnummer")), QStringLiteral("Hauptnummer"));
    a->Text(edit(QStringLiteral("ed_subnummer")), QStringLiteral("Subnummer"));
    a->Text(edit(QStringLiteral("ed_seriennummer")), QStringLiteral("Seriennummer"));
    a->Ganzzahl(edit(QStringLiteral("ed_favoritenreihenfolge")), QStringLiteral("Favoritenreihenfolge"));
    a->Ganzzahl(edit(QStringLiteral("ed_reihenfolgeingruppe")), QStringLiteral("ReihenfolgeInGruppe"));
    a->Ganzzahl(ed_plu, QStringLiteral("PLU"));
    // This is the one control whose presence is tested first. Without it the field AnzahlTickets
    // simply stays unbound.
    if (auto* tickets = findChild<QComboBox*>(QStringLiteral("cb_anzahltickets")))
        a->Auswahl(tickets, QStringLiteral("AnzahlTickets"));
    // Hauptnummer is bound twice, as text to ed_hauptnummer above and here as a flag written with
    // the two FlagText values. Both controls therefore work on the same field of the article.
    a->Flag(cb_ausserhaus, QStringLiteral("Hauptnummer"), FlagText(true), FlagText(false));
    a->Text(ed_buttontext1, QStringLiteral("Buttontext1"));
    a->Text(ed_buttontext2, QStringLiteral("Buttontext2"));
    a->Auswahl(ed_artikelschema, QStringLiteral("ID_GS"));
    // The size scheme, stocks and barcodes stand on a page of their own but belong to the article
    // binding, so they are edited and saved as part of the article record.
    for (int i = 0; i < 30; ++i) {
        a->Zahl(GroessenLager[i], N("Lager", i + 1));
        a->Text(GroessenEan[i], N("EANCode", i + 1));
    }

    // Groups, parts list entries and size schemes each get their own binding, so their edits are
    // kept apart from those of the article.
    m_gruppenFelder = new TFeldBindung(tbl_artikelgruppen, this);
    m_gruppenFelder->Ganzzahl(ed_gruppennummer, QStringLiteral("Artikelgruppe"));
    m_gruppenFelder->Text(ed_gruppenname, QStringLiteral("Name_AG"));
    m_gruppenFelder->Flag(cb_istkassagruppe, QStringLiteral("IstKassaGruppe"));
    m_gruppenFelder->Ganzzahl(ed_reihenfolge, QStringLiteral("Reihenfolge"));

    m_stlFelder = new TFeldBindung(tbl_stuecklisten, this);
    m_stlFelder->Text(ed_subartikel, QStringLiteral("SubArtikel"));
    m_stlFelder->Zahl(ed_stlmenge, QStringLiteral("Menge"));
    m_stlFelder->Zahl(ed_prozbetrag, QStringLiteral("ProzBetragVonArtikel"));

    m_schemaFelder = new TFeldBindung(tbl_groessenschemas, this);
    // The first scheme may be typed straight into the empty page.
    m_schemaFelder->NeueZeileWennLeer = true;
    m_schemaFelder->Ganzzahl(ed_id_gs, QStringLiteral("ID_GS"));
    m_schemaFelder->Text(ed_name_gs, QStringLiteral("Name_GS"));
    for (int i = 0; i < 30; ++i)
        m_schemaFelder->Text(SchemaBez[i], N("Bez", i + 1));
}

// Connects the controls to the handlers. The pointers have to be set by now: Qt answers a connect
// with a null sender only with a warning at run time, and the control would then do nothing.
void Tfrm_artikelstammdaten::Verbinde() {
    connect(btn_neu, &QPushButton::clicked, this, &Tfrm_artikelstammdaten::btn_neuClick);
    connect(btn_uebernehmen, &QPushButton::clicked, this, &Tfrm_artikelstammdaten::btn_uebernehmenClick);
    connect(btn_loeschen, &QPushButton::clicked, this, &Tfrm_artikelstammdaten::btn_loeschenClick);
    connect(btn_cancel, &QPushButton::clicked, this, &Tfrm_artikelstammdaten::btn_cancelClick);
    connect(btn_close, &QPushButton::clicked, this, &Tfrm_artikelstammdaten::btn_closeClick);
    connect(btn_uebergeben, &QPushButton::clicked, this, &Tfrm_artikelstammdaten::btn_uebergebenClick);
    connect(btn_help, &QPushButton::clicked, this, &Tfrm_artikelstammdaten::btn_helpClick);
    connect(btn_alle, &QPushButton::clicked, this, &Tfrm_artikelstammdaten::btn_alleClick);
    connect(btn_filter, &QPushButton::clicked, this, &Tfrm_artikelstammdaten::btn_filterClick);
    connect(btn_eancodesuche, &QPushButton::clicked, this, &Tfrm_artikelstammdaten::btn_eancodesucheClick);
    connect(m_liste, &TStammdatenListe::SucheGeaendert, this, &Tfrm_artikelstammdaten::btn_artikelsucheClick);
    connect(nav_daten, &TDatenNavigator::Geklickt, this, &Tfrm_artikelstammdaten::nav_datenClick);
    connect(pc_artikeln, &QTabWidget::currentChanged, this, &Tfrm_artikelstammdaten::pc_artikelnChange);
    // editingFinished comes when the user presses Enter or leaves the field, not when code sets
    // the text. Filling a field from a record therefore does not start these exit handlers.
    connect(ed_name, &QLineEdit::editingFinished, this, &Tfrm_artikelstammdaten::ed_nameExit);
    connect(ed_nummer, &QLineEdit::editingFinished, this, &Tfrm_artikelstammdaten::ed_nummerExit);
    connect(DBEdit4, &QLineEdit::editingFinished, this, &Tfrm_artikelstammdaten::DBEdit4Exit);
    // The PLU field shares its handler with the first price field, so a change to DBEdit4Exit
    // affects both.
    connect(ed_plu, &QLineEdit::editingFinished, this, &Tfrm_artikelstammdaten::DBEdit4Exit);
    connect(ed_lieferant1, &QLineEdit::editingFinished, this, &Tfrm_artikelstammdaten::ed_lieferant1Exit);
    connect(ed_lieferant2, &QLineEdit::editingFinished, this, &Tfrm_artikelstammdaten::ed_lieferant2Exit);
    connect(rg_preisart, &TRadioGroup::Click, this, &Tfrm_artikelstammdaten::rg_preisartClick);
    // clicked is used and not toggled, because setChecked does not emit it. The handler runs on
    // the user's click and not when code sets the box.
    connect(cb_lagerchronologie, &QCheckBox::clicked, this, &Tfrm_artikelstammdaten::cb_lagerchronologieClick);
    // The index is captured by value. A reference would point to the loop variable, which no
    // longer exists when a button is pressed.
    for (int i = 0; i < SprachKnoepfe.size(); ++i)
        connect(SprachKnoepfe[i], &QPushButton::clicked, this, [this, i] { ShowArtikelSprache(i); });
    // The buttons whose handlers take no arguments are connected from one table; the checked state
    // that clicked delivers is dropped. The list copies the pointers at this moment, so the
    // buttons have to exist already.
    const QList<std::pair<QPushButton*, void (Tfrm_artikelstammdaten::*)()>> knoepfe = {
        {btn_rechnerlager, &Tfrm_artikelstammdaten::btn_rechnerlagerClick},
        {btn_etikette, &Tfrm_artikelstammdaten::btn_etiketteClick},
        {btn_lagerorte, &Tfrm_artikelstammdaten::btn_lagerorteClick},
        {btn_lieferant1, &Tfrm_artikelstammdaten::ed_lieferant1ButtonClick},
        {btn_lieferant2, &Tfrm_artikelstammdaten::ed_lieferant2ButtonClick},
        {btn_bild, &Tfrm_artikelstammdaten::ed_bildButtonClick},
        {btn_camera, &Tfrm_artikelstammdaten::btn_cameraClick},
        {btn_kalkulieren, &Tfrm_artikelstammdaten::btn_kalkulierenClick},
        {btn_farbe, &Tfrm_artikelstammdaten::btn_farbeClick},
        {btn_hinzu, &Tfrm_artikelstammdaten::btn_hinzuClick},
        {btn_weg, &Tfrm_artikelstammdaten::btn_wegClick}};
    for (const auto& [knopf, handler] : knoepfe)
        connect(knopf, &QPushButton::clicked, this, handler);
    // Unlike editingFinished, textChanged comes with each keystroke and also when code sets a
    // different text. ZeigeArtikel can therefore be called while fields are being filled and not
    // only while the user types.
    connect(ed_buttontext1, &QLineEdit::textChanged, this, [this] { ZeigeArtikel(); });
    connect(ed_buttontext2, &QLineEdit::textChanged, this, [this] { ZeigeArtikel(); });
}
