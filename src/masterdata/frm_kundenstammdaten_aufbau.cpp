// Construction of the customer master: controls, layouts, bindings and connections. The handlers are in
// frm_kundenstammdaten.cpp.
#include "masterdata/frm_kundenstammdaten.h"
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
#include "core/ui/richtext.h"
#include "masterdata/kundenhistorie.h"
#include "masterdata/kundennebentabellen.h"
#include "masterdata/kundenstamm.h"
#include "masterdata/stammdatenanzeige.h"
#include "masterdata/stammdatenliste.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QFormLayout>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSplitter>
#include <QTabWidget>
#include <QTextEdit>
#include <QVBoxLayout>

namespace {
// Captions in this file contain umlauts, so the literals are read as UTF-8. Read as Latin-1, the ä
// of "Länder" would come out as two wrong characters.
QString T(const char* text) { return QString::fromUtf8(text); }

// Appends the page at the end of the tab widget, so the order of the calls is the order of the
// tabs.
QWidget* Seite(QTabWidget* pc, const char* name, const char* caption) {
    auto* w = new QWidget(pc);
    w->setObjectName(QString::fromLatin1(name));
    pc->addTab(w, T(caption));
    return w;
}

// Adds a captioned edit as the next row of the form layout and hands it back for the caller to
// keep in a member. A laenge of 0 means that no limit is set here and Qt's own default stays in
// force.
QLineEdit* Feld(QFormLayout* f, QWidget* parent, const char* name, const char* caption, int laenge = 0) {
    QLineEdit* e = MakeEdit(parent, name);
    if (laenge > 0)
        e->setMaxLength(laenge);
    f->addRow(T(caption), e);
    return e;
}
} // namespace

// Builds the form in an order the steps depend on: first the data sets, then the list and the
// pages that show them, then the buttons, the stored settings, the field bindings, and last the
// connections and rules. Each stage uses pointers the earlier ones have set, so a step moved up
// would work with members that are not filled yet.
void Tfrm_kundenstammdaten::Aufbau() {
    setObjectName(QStringLiteral("frm_kundenstammdaten"));
    setWindowTitle(QStringLiteral("KUNDENSTAMMDATEN"));
    Anfangsgroesse(this, 1280, kBildschirmHoehe);

    const QSqlDatabase db = MainDb();
    m_kunden = new TSqlWindowModel(db, this);
    // Firma and Kunde together name a customer. The same pair appears in the update table and the
    // where clause of tbl_kunden below, so a change of the key has to be made in all three places.
    m_kunden->SetTable(QStringLiteral("Kundenstamm"), {QStringLiteral("Firma"), QStringLiteral("Kunde")});
    m_kunden->SetSpalten({{QStringLiteral("Markierung"), QStringLiteral("M")},
                          {QStringLiteral("Kundengruppe"), QStringLiteral("KGR")},
                          {QStringLiteral("Kunde"), QStringLiteral(" Kunde Nr.")},
                          {QStringLiteral("Name_KU"), QStringLiteral("Kundenname 1")},
                          {QStringLiteral("Zusatzname_KU"), QStringLiteral("Kundenname 2")},
                          {QStringLiteral("PLZ"), QString()},
                          {QStringLiteral("Ort"), QString()},
                          {QStringLiteral("Strasse_Hnr"), QStringLiteral("Strasse")},
                          {QStringLiteral("TelefonPrivat"), QStringLiteral("Telefon Firma")},
                          {QStringLiteral("EMail1"), QStringLiteral("EMail")}});
    // The list and the record are read separately: m_kunden feeds the search grid with a few
    // columns, while this data set loads the full row of the one customer given by pfirma and
    // pkunde. Editing and the field bindings work on this row, not on the list.
    tbl_kunden = new TDataSet(db, QStringLiteral("select * from Kundenstamm where Firma = :pfirma and Kunde = :pkunde"), this);
    tbl_kunden->SetUpdateTable(QStringLiteral("Kundenstamm"), {QStringLiteral("Firma"), QStringLiteral("Kunde")});
    mt_kundengruppen = new TDataSet(db, KundengruppenAuswahlSql(), this);
    tbl_kundengruppen = new TDataSet(db, QStringLiteral("select * from Kundengruppen"), this);
    tbl_kundengruppen->SetUpdateTable(QStringLiteral("Kundengruppen"), {QStringLiteral("Kundengruppe")});
    tbl_laender = new TDataSet(db, QStringLiteral("select * from Laender"), this);
    tbl_laender->SetUpdateTable(QStringLiteral("Laender"), {QStringLiteral("Land")});
    tbl_sonderkonditionen = new TDataSet(db, SonderkonditionenSql(), this);
    tbl_sonderkonditionen->SetUpdateTable(QStringLiteral("Sonderkonditionen"));
    // Read for the ed_argruppe choice, which LadeAuswahllisten fills from it. Unlike groups and
    // countries it is given no update table.
    tbl_artikelgruppen = new TDataSet(db, QStringLiteral("select Artikelgruppe, Name_AG from Artikelgruppen"), this);
    // The history queries are only prepared here. OeffneHistorie sets pfirma and pkunde on all
    // five and opens them, so building the form costs no query on the customer's documents.
    qry_rechnungen_uebersicht = new TDataSet(db, RechnungenUebersichtSql(), this);
    qry_lieferscheine_uebersicht = new TDataSet(db, LieferscheineUebersichtSql(), this);
    qry_auftraege_uebersicht = new TDataSet(db, AuftraegeUebersichtSql(), this);
    // The offers query is the one whose text depends on the SQL dialect of the connection, so it
    // has to be built from the database actually in use.
    qry_angebote_uebersicht = new TDataSet(db, AngeboteUebersichtSql(DialectOf(db)), this);
    qry_shopkasse = new TDataSet(db, ShopkasseSql(), this);
    // Gives the three lists a field M that has no database column behind it and yields empty text
    // for each row. The state pictures are worked out from other columns, in RechnungsBild and
    // LieferscheinBild, and not from this value.
    for (TDataSet* ds : {qry_rechnungen_uebersicht, qry_lieferscheine_uebersicht, qry_auftraege_uebersicht})
        ds->AddCalculatedField(QStringLiteral("M"), [](const TDataSet&) { return QVariant(QString()); });
    // The table stores the kind of payment as a number; the text is worked out on reading and is
    // never written back.
    qry_shopkasse->AddCalculatedField(QStringLiteral("ArtZahlung"), [](const TDataSet& d) {
        return QVariant(ArtZahlungText(d.AsInteger(QStringLiteral("Zahlungsart"))));
    });

    auto* splitter = new QSplitter(this);
    // The list goes in first and so becomes index 0 of the splitter, which the stretch factors
    // below rely on. It also needs the data sets for groups, countries and conditions, because
    // BaueListe hands them to its grids.
    splitter->addWidget(BaueListe());
    pc_kunden = Named<QTabWidget>(splitter, "pc_kunden");
    ts_kunden = Seite(pc_kunden, "ts_kunden", "Kundendaten");
    // Going by its content, this page holds the defaults for new customers and the form's options,
    // built by BaueOptionen. The delivery address of a customer is on ts_lieferadr, an inner tab
    // of the customer page.
    ts_lieferadresse = Seite(pc_kunden, "ts_lieferadresse", "Kundendaten vortragen");
    ts_kundengruppen = Seite(pc_kunden, "ts_kundengruppen", "Kundengruppen");
    ts_land = Seite(pc_kunden, "ts_land", "Länder");
    ts_sonderkonditionen = Seite(pc_kunden, "ts_sonderkonditionen", "Sonderkonditionen");
    ts_artikelpositionen = Seite(pc_kunden, "ts_artikelpositionen", "Rechnungen");
    // The builders put their layouts into the pages created above, so the pages must exist first.
    // BaueKundenseite, for example, sets a layout on ts_kunden, and BaueOptionen one on
    // ts_lieferadresse.
    BaueKundenseite();
    BaueOptionen();
    BaueGruppenseite();
    BaueLandseite();
    BaueSokoseite();
    BaueHistorie();
    splitter->addWidget(pc_kunden);
    // When the window grows, the list takes three parts of the extra width and the pages two: of
    // 500 additional pixels about 300 go to the list and 200 to the pages.
    splitter->setStretchFactor(0, 3);
    splitter->setStretchFactor(1, 2);

    auto* root = new QVBoxLayout(this);
    // Lists and pages scroll on a small screen; the buttons below stay in reach.
    root->addWidget(Rollbar(splitter, this), 1);
    root->addWidget(BaueKnoepfe());

    fs_kundenstammdaten = new TFormStorage(this, QStringLiteral("fs_kundenstammdaten"));
    // Each entry is a control's object name, a dot and a property, and all of them belong to the
    // page built by BaueOptionen. Renaming a control there means changing its entry here too, and
    // values stored under the old name are then no longer matched.
    QStringList props{QStringLiteral("ed_skontotage.text"),       QStringLiteral("ed_skontoprozent.text"),
                      QStringLiteral("ed_nettotage.text"),        QStringLiteral("cb_kundeauto.checked"),
                      QStringLiteral("cb_kundengruppeauto.checked"), QStringLiteral("rg_sort.itemIndex"),
                      QStringLiteral("cb_synchronisieren.checked"), QStringLiteral("cb_anzeigen.checked"),
                      QStringLiteral("cb_ohneendpreis3.checked")};
    // Adds ed_sonstiges1.text to ed_sonstiges5.text, the same numbered names that BaueOptionen
    // gives its edits.
    for (int i = 1; i <= 5; ++i)
        props << QStringLiteral("ed_sonstiges%1.text").arg(i);
    fs_kundenstammdaten->StoredProps = props;
    if (Session().CommandLineIniMode)
        ApplyIniPlacement(this);

    // The bindings take pointers to controls, so all pages have to be built by now. They must also
    // come before SetzeRegeln, which copies the binding pointers of the small tables into its
    // lambdas and sets a callback on m_sokoFelder straight away; a null pointer would be used
    // there.
    BindeFelder();
    BindeNebenfelder();
    Verbinde();
    SetzeRegeln();
    EnterWechseltFeld(this);
}

// Builds the left side of the window. TStammdatenListe supplies search field, group choice, letter
// bar and customer grid; the grids for groups, countries and special conditions are then added
// beside the customer grid. The returned widget is placed in the splitter by Aufbau.
QWidget* Tfrm_kundenstammdaten::BaueListe() {
    m_liste = new TStammdatenListe(this, m_kunden,
                                   {"ed_kundensuche", "Suchbegriff eingeben", "ed_kundengruppe", "Kundengr. wählen",
                                    "btn_allekunden", "gr_kunden"});
    // These members are second names for controls that m_liste has already created, so that the
    // form's handlers can reach them directly. No further widgets come into being here.
    ed_kundensuche = m_liste->Suche;
    ed_kundengruppe = m_liste->Gruppe;
    btn_allekunden = m_liste->Alle;
    btn_filter = m_liste->Filter;
    pnl_filter = m_liste->Buchstabenleiste;
    Buchstaben = m_liste->Buchstaben;
    gr_kunden = m_liste->Grid;
    QWidget* links = m_liste->Widget;
    auto* gruppen = Named<TDatenGrid>(links, "gr_gruppen");
    gruppen->SetDaten(tbl_kundengruppen, {{QStringLiteral("Kundengruppe"), QString()}, {QStringLiteral("Name_KG"), T("Name")}});
    gr_gruppen = gruppen;
    auto* land = Named<TDatenGrid>(links, "gr_land");
    land->SetDaten(tbl_laender, {{QStringLiteral("Land"), QString()},
                                 {QStringLiteral("Name_LA"), T("Name")},
                                 {QStringLiteral("Kennung"), T("Landes-Kürzel")},
                                 {QStringLiteral("Waehrung"), T("Währung")},
                                 {QStringLiteral("Umrechnung"), T("Kurs")}});
    gr_land = land;
    auto* soko = Named<TDatenGrid>(links, "gr_sonderkonditionen");
    // The column list is kept in a variable because its field names are needed a second time, for
    // the cell display below. Kundenname and Artikelname are calculated fields that SetzeRegeln
    // adds to the data set.
    const QList<TDatenGrid::TSpalte> sokoSpalten{{QStringLiteral("Prioritaet"), T("St.")},
                                                 {QStringLiteral("Kunde"), QString()},
                                                 {QStringLiteral("Kundenname"), QString()},
                                                 {QStringLiteral("Artikel"), QString()},
                                                 {QStringLiteral("Artikelname"), T("Artikelbezeichnung")},
                                                 {QStringLiteral("Artikelgruppe"), T("ArGr.")},
                                                 {QStringLiteral("Kundengruppe"), T("KuGr.")},
                                                 {QStringLiteral("Rabatt"), QString()}};
    soko->SetDaten(tbl_sonderkonditionen, sokoSpalten);
    // Refuses sorting for every column, which leaves the conditions in the order in which the data
    // set delivers them.
    soko->SortierenErlaubt = [](int) { return false; };
    QStringList sokoFelder;
    for (const auto& spalte : sokoSpalten)
        sokoFelder << spalte.Feld;
    // The cells of other levels keep their values but show nothing.
    auto* darstellung = new TZellenDarstellung(soko, sokoFelder);
    darstellung->Leer = [this](int row, const QString& feld) {
        // The level is taken from the row being drawn and not from the current record, since
        // neighbouring rows can have different levels. A row without a Prioritaet counts as level
        // 0, because toInt turns null into 0.
        const QVariant stufe = WertInZeile(*tbl_sonderkonditionen, row, QStringLiteral("Prioritaet"));
        return !SokoFeldGehoertZurStufe(stufe.toInt(), feld);
    };
    gr_sonderkonditionen = soko;
    // the lists shown in the search list's place keep its width, so names and rates read whole
    for (QTableView* g : QList<QTableView*>{gr_gruppen, gr_land, gr_sonderkonditionen}) {
        SpaltenNachInhalt(g);
        g->setMinimumWidth(gr_kunden->minimumWidth());
        m_liste->Grids->addWidget(g, 1);
    }
    // The list itself knows nothing of the customer record. Through these three callbacks it can
    // ask whether an edit is open, have it saved, and load another customer by key. A newly
    // inserted customer counts as being edited too, so it is covered by the same question.
    m_liste->Bearbeitet = [this] { return tbl_kunden->State() == dsEdit || tbl_kunden->State() == dsInsert; };
    m_liste->Speichern = [this] { return SpeichereAktuellenKunden(); };
    m_liste->Lesen = [this](const QVariantList& key) { LeseKunde(key); };
    return links;
}

// Builds the customer page: the main fields in a grid at the top, the inner tabs with the details
// below, which take the remaining height. The controls are only created here; BindeFelder ties
// them to the columns of tbl_kunden afterwards.
void Tfrm_kundenstammdaten::BaueKundenseite() {
    auto* l = new QVBoxLayout(ts_kunden);
    auto* kopf = new QGridLayout;
    // Qt moves the focus in the order in which widgets are created, unless told otherwise. The
    // number and both names therefore come before the choices that stand to their right in the
    // grid, and moving a creation line changes the tab order.
    ed_kunde = MakeEdit(ts_kunden, "ed_kunde");
    ed_name = MakeEdit(ts_kunden, "ed_name");
    // Qt applies the limit to text set by the program as well as to typed text. A limit shorter
    // than the database column would cut a stored value on display, and the shortened text could
    // then be saved.
    ed_name->setMaxLength(60);
    ed_zusatzname = MakeEdit(ts_kunden, "ed_zusatzname");
    ed_zusatzname->setMaxLength(100);
    // Stays empty here, as does lcb_land below. LadeAuswahllisten fills both from the group and
    // country tables, and again whenever those tables change.
    lcb_kundengruppe = Named<QComboBox>(ts_kunden, "lcb_kundengruppe");
    cb_bullets = Named<QComboBox>(ts_kunden, "cb_bullets");
    // The item's value is the number of the mark: 0 for the blank entry, 1 to 8 for the entries
    // that consist of a picture without text.
    cb_bullets->addItem(QString(), 0);
    for (int m = 1; m <= 8; ++m)
        cb_bullets->addItem(MarkierungsBild(m), QString(), m);
    cb_anrede = Named<QComboBox>(ts_kunden, "cb_anrede");
    // The text is also the item's value, here and for the titles below. A new entry can go
    // anywhere in the list without shifting the others, but rewording one means that records with
    // the old wording no longer match it.
    for (const char* a : {"", "Herr", "Frau"})
        cb_anrede->addItem(T(a), T(a));
    cb_titel = Named<QComboBox>(ts_kunden, "cb_titel");
    for (const char* t : {"", "Dr.", "Mag.", "Ing.", "Prim.", "Prof.", "DDr.", "Hofrat"})
        cb_titel->addItem(T(t), T(t));
    ed_strasse = MakeEdit(ts_kunden, "ed_strasse");
    ed_strasse->setMaxLength(100);
    ed_plz = MakeEdit(ts_kunden, "ed_plz");
    ed_plz->setMaxLength(15);
    ed_ort = MakeEdit(ts_kunden, "ed_ort");
    ed_ort->setMaxLength(30);
    lcb_land = Named<QComboBox>(ts_kunden, "lcb_land");
    ed_suchbegriff = MakeEdit(ts_kunden, "ed_suchbegriff");
    ed_suchbegriff->setMaxLength(20);
    int r = 0;
    // Fills one grid row with two pairs of caption and control and moves on to the next. The row
    // counter is captured by reference, so the six calls below land in rows 0 to 5 in the order
    // they are written. A null w2 leaves the right half empty.
    auto zeile = [&](const char* c1, QWidget* w1, const char* c2, QWidget* w2) {
        kopf->addWidget(new QLabel(T(c1), ts_kunden), r, 0);
        kopf->addWidget(w1, r, 1);
        if (w2) {
            kopf->addWidget(new QLabel(T(c2), ts_kunden), r, 2);
            kopf->addWidget(w2, r, 3);
        }
        ++r;
    };
    zeile("Kunde Nr.", ed_kunde, "Kundengruppe", lcb_kundengruppe);
    zeile("Kundenname 1", ed_name, "Mark.", cb_bullets);
    zeile("Kundenname 2", ed_zusatzname, "Suchbegriff", ed_suchbegriff);
    zeile("Anrede", cb_anrede, "Titel", cb_titel);
    zeile("Strasse", ed_strasse, "Land", lcb_land);
    zeile("PLZ", ed_plz, "Ort", ed_ort);
    l->addLayout(kopf);

    pc_kundendetails = Named<QTabWidget>(ts_kunden, "pc_kundendetails");
    ts_zusaetzliches = Seite(pc_kundendetails, "ts_zusaetzliches", "Zusätzliches");
    {
        auto* f = new QFormLayout(ts_zusaetzliches);
        ed_telefonprivat = Feld(f, ts_zusaetzliches, "ed_telefonprivat", "Telefon", 30);
        ed_telefonfirma = Feld(f, ts_zusaetzliches, "ed_telefonfirma", "Telefon 2", 30);
        ed_mobil = Feld(f, ts_zusaetzliches, "ed_mobil", "Mobiltelefon", 30);
        ed_fax = Feld(f, ts_zusaetzliches, "ed_fax", "Fax");
        // A field with its button beside it.
        auto mitKnopf = [&](const char* name, const char* caption, int laenge, const char* knopf, const char* text,
                            QPushButton*& button) {
            // Edit and button share a small container, so that the form layout can treat them as
            // one field with one caption. The edit takes the free width and the button keeps its
            // own size. The edit is the return value, while the button goes back through the
            // reference parameter.
            auto* zeile = new QWidget(ts_zusaetzliches);
            auto* h = new QHBoxLayout(zeile);
            h->setContentsMargins(0, 0, 0, 0);
            QLineEdit* e = MakeEdit(zeile, name);
            if (laenge > 0)
                e->setMaxLength(laenge);
            button = MakeButton(zeile, knopf, T(text));
            h->addWidget(e, 1);
            h->addWidget(button);
            f->addRow(T(caption), zeile);
            return e;
        };
        ed_email1 = mitKnopf("ed_email1", "EMail", 50, "btn_email1", "@", btn_email1);
        // Placed in no layout and hidden, but still bound to EMail2 in BindeFelder. Removing it
        // here would leave that binding without a control.
        ed_email2 = MakeEdit(ts_zusaetzliches, "ed_email2");
        ed_email2->setMaxLength(50);
        ed_email2->hide();
        ed_homepage = mitKnopf("ed_homepage", "Homepage", 0, "btn_homepage", "www", btn_homepage);
        me_anschrift_firma = Named<QTextEdit>(ts_zusaetzliches, "me_anschrift_firma");
        me_anschrift_firma->setMaximumHeight(80);
        // The format bar works on the address editor, so the editor has to be created first,
        // although the bar is placed in the row above it.
        pnl_format = new TFormatLeiste(me_anschrift_firma, ts_zusaetzliches);
        f->addRow(QString(), pnl_format);
        f->addRow(T("Firmenanschrift"), me_anschrift_firma);
        ed_bild = mitKnopf("ed_bild", "Bild", 200, "btn_bild", "...", btn_bild);
        // The picture sizes itself to fit this box (LoadPictureScaled), so no layout manages it.
        auto* bildrahmen = new QWidget(ts_zusaetzliches);
        // The same 115 by 130 is passed to LoadPictureScaled in ZeigeBild. Change both together,
        // or the picture no longer fits its frame.
        bildrahmen->setFixedSize(115, 130);
        im_bild = Named<QLabel>(bildrahmen, "im_bild");
        btn_adressetikette_re = MakeButton(ts_zusaetzliches, "btn_adressetikette_re", T("Adresse dru."));
        f->addRow(btn_adressetikette_re, bildrahmen);
        cb_aktiv = MakeCheck(ts_zusaetzliches, "cb_aktiv", T("Kunde ist aktiv"));
        f->addRow(QString(), cb_aktiv);
        ed_anlagedatum = Feld(f, ts_zusaetzliches, "ed_anlagedatum", "Anlagedatum");
        ed_benutzerdatum = Feld(f, ts_zusaetzliches, "ed_benutzerdatum", "Änderungsdatum");
    }
    ts_preise = Seite(pc_kundendetails, "ts_preise", "Preise-Skonto");
    {
        auto* f = new QFormLayout(ts_preise);
        cb_preisliste = Named<QComboBox>(ts_preise, "cb_preisliste");
        // The item's value is the number of the price list and not its position: the first entry,
        // at index 0, has the value 1.
        for (int i = 1; i <= 6; ++i)
            cb_preisliste->addItem(QStringLiteral("Artikelpreis %1").arg(i), i);
        f->addRow(T("Preisliste"), cb_preisliste);
        ed_rabatt = Feld(f, ts_preise, "ed_rabatt", "Rabatt %");
        cb_skonto = MakeCheck(ts_preise, "cb_skonto", T("Skonto"));
        // Hidden and without a row in the layout, yet bound to the Skonto column like the visible
        // controls.
        cb_skonto->hide();
        // The names ending in _ku belong to the customer's own terms. The edits without that
        // ending, on the option page, hold the defaults for new customers.
        ed_skontotage_ku = Feld(f, ts_preise, "ed_skontotage_ku", "Skontotage");
        ed_skontoprozent_ku = Feld(f, ts_preise, "ed_skontoprozent_ku", "Skonto %");
        ed_nettotage_ku = Feld(f, ts_preise, "ed_nettotage_ku", "Nettotage");
        cb_zahlschein = MakeCheck(ts_preise, "cb_zahlschein", T("Zahlschein"));
        cb_mwst = MakeCheck(ts_preise, "cb_mwst", T("MWST"));
        cb_innergem = MakeCheck(ts_preise, "cb_innergem", T("Innergem. Liefer."));
        cb_bauleistung = MakeCheck(ts_preise, "cb_bauleistung", T("Bauleistung"));
        for (QCheckBox* c : {cb_zahlschein, cb_mwst, cb_innergem, cb_bauleistung})
            f->addRow(QString(), c);
        ed_uid = Feld(f, ts_preise, "ed_uid", "UID Nr.", 15);
        ed_steuernummer = Feld(f, ts_preise, "ed_steuernummer", "VAT Nr.", 30);
        ed_rechnungsempfaenger = Feld(f, ts_preise, "ed_rechnungsempfaenger", "Rechnungsempfänger");
        cb_uebersetzung = Named<QComboBox>(ts_preise, "cb_uebersetzung");
        // The position in this array becomes the item's value, so "Französisch" has the value 2.
        // New languages belong at the end; reordering the entries would give existing customers
        // another language.
        const char* sprachen[] = {"Deutsch", "Englisch", "Französisch", "Spanisch", "Selbstdefiniert"};
        for (int i = 0; i < 5; ++i)
            cb_uebersetzung->addItem(T(sprachen[i]), i);
        f->addRow(T("Uebersetzung Sammelfakturarechnung"), cb_uebersetzung);
        pnl_brutto = Named<QWidget>(ts_preise, "pnl_brutto");
        auto* bl = new QHBoxLayout(pnl_brutto);
        bl->setContentsMargins(0, 0, 0, 0);
        cb_bruttopreisanzeigen = MakeCheck(pnl_brutto, "cb_bruttopreisanzeigen", T("Bruttobetrag anzeigen"));
        bl->addWidget(cb_bruttopreisanzeigen);
        f->addRow(QString(), pnl_brutto);
    }
    ts_anmerkung = Seite(pc_kundendetails, "ts_anmerkung", "Anmerkung");
    {
        auto* v = new QVBoxLayout(ts_anmerkung);
        me_anmerkung = Named<QPlainTextEdit>(ts_anmerkung, "me_anmerkung");
        v->addWidget(me_anmerkung);
    }
    ts_sonstiges = Seite(pc_kundendetails, "ts_sonstiges", "Sonstiges");
    {
        auto* f = new QFormLayout(ts_sonstiges);
        // Label and edit are appended to their lists in step, so index 0 in both belongs to number
        // 1. BindeFelder relies on this order and on there being five entries. The method may run
        // only once for a form, since a second run would append the controls again.
        for (int i = 1; i <= 5; ++i) {
            auto* label = new QLabel(QStringLiteral("Sonstiges  %1").arg(i), ts_sonstiges);
            label->setObjectName(QStringLiteral("lbl_sonstiges%1").arg(i));
            QLineEdit* e = MakeEdit(ts_sonstiges, "ed_sonstigeswert");
            // Replaces the common name given on creation with a numbered one, so that each of the
            // five edits can be told apart by name.
            e->setObjectName(QStringLiteral("ed_sonstigeswert%1").arg(i));
            e->setMaxLength(100);
            f->addRow(label, e);
            SonstigesLabels << label;
            SonstigesFelder << e;
        }
    }
    ts_lieferadr = Seite(pc_kundendetails, "ts_lieferadr", "Lieferadr.");
    {
        auto* v = new QVBoxLayout(ts_lieferadr);
        v->addWidget(MakeLabel(ts_lieferadr, nullptr, T("Nur ausfüllen, wenn die Lieferadresse von der Kundenadresse abweicht.")));
        me_lieferadresse = Named<QPlainTextEdit>(ts_lieferadr, "me_lieferadresse");
        v->addWidget(me_lieferadresse);
    }
    l->addWidget(pc_kundendetails, 1);
}

// Builds the option page. None of its controls is tied to a database column here: they carry
// settings of the form, and Aufbau lists most of them for storage under their object names.
void Tfrm_kundenstammdaten::BaueOptionen() {
    auto* f = new QFormLayout(ts_lieferadresse);
    f->addRow(MakeLabel(ts_lieferadresse, nullptr, T("Daten bei Kunden-Neuanlage vortragen")));
    ed_skontotage = Feld(f, ts_lieferadresse, "ed_skontotage", "Skontotage");
    ed_skontoprozent = Feld(f, ts_lieferadresse, "ed_skontoprozent", "Skonto %");
    ed_nettotage = Feld(f, ts_lieferadresse, "ed_nettotage", "Nettotage");
    // Starting values for the case that no stored setting replaces them.
    for (QLineEdit* e : {ed_skontotage, ed_skontoprozent, ed_nettotage})
        e->setText(QStringLiteral("0"));
    cb_kundeauto = MakeCheck(ts_lieferadresse, "cb_kundeauto", T("Kundennummer automatisch vergeben"), true);
    // Ticked from the start. NeuerNebensatz asks this box whether to draw the next group number,
    // and accordingly puts the cursor into the name or into the number field.
    cb_kundengruppeauto =
        MakeCheck(ts_lieferadresse, "cb_kundengruppeauto", T("Kundengruppenummer automatisch vergeben"), true);
    f->addRow(QString(), cb_kundeauto);
    f->addRow(QString(), cb_kundengruppeauto);
    rg_sort = Named<TRadioGroup>(ts_lieferadresse, "rg_sort", T("Sortierung Kunden"),
                                 QStringList{T("nach Kundennummer absteigend"), T("nach Kundennamen")});
    // Index 0 is sorting by customer number, descending. The choice is stored as an index, so
    // swapping the two entries would turn a stored setting into its opposite.
    rg_sort->SetItemIndex(0);
    f->addRow(rg_sort);
    cb_synchronisieren = MakeCheck(ts_lieferadresse, "cb_synchronisieren", T("Kunden in allen Firmen synchronisieren"));
    f->addRow(QString(), cb_synchronisieren);
    // Starting texts for the five captions, not values of a customer; the values are typed into
    // the ed_sonstigeswert fields of the customer page. The loop counts from 1 for the names,
    // hence i - 1 here: i = 5 takes "EB Kreditor".
    const char* vorgaben[] = {"Sonstiges  1", "Sonstiges  2", "Sonstiges  3", "Sonstiges  4", "EB Kreditor"};
    for (int i = 1; i <= 5; ++i) {
        QLineEdit* e = MakeEdit(ts_lieferadresse, "ed_sonstiges", T(vorgaben[i - 1]));
        e->setObjectName(QStringLiteral("ed_sonstiges%1").arg(i));
        f->addRow(QStringLiteral("Sonstiges %1").arg(i), e);
        SonstigesCaptions << e;
    }
    cb_anzeigen = MakeCheck(ts_lieferadresse, "cb_anzeigen", T("diese Lasche standardmäßig anzeigen"));
    cb_fatturaPA = MakeCheck(ts_lieferadresse, "cb_fatturaPA", T("FatturaPA in Verwendung (nur für Italien)"));
    // The loop below still adds a row for this box, but a form layout gives no space to a hidden
    // widget.
    cb_fatturaPA->hide();
    cb_ohneendpreis3 = MakeCheck(ts_lieferadresse, "cb_ohneendpreis3", T("Endpreis nicht drucken"));
    for (QCheckBox* c : {cb_anzeigen, cb_fatturaPA, cb_ohneendpreis3})
        f->addRow(QString(), c);
}

// One row of buttons serves all pages; which table they act on is decided by SeitenTabelle from
// the page in front. The struct only carries the new buttons out of BaueSatzKnoepfe, and the form
// keeps the pointers in its members.
QWidget* Tfrm_kundenstammdaten::BaueKnoepfe() {
    TSatzKnoepfe k;
    QWidget* w = BaueSatzKnoepfe(T("neuer Kunde"), T("Kunde löschen"), T("K u n d e    ü b e r g e b e n"), k);
    // The caption of this button depends on the page. All four wordings are given in advance so
    // that it has room for the longest; a new wording used elsewhere has to be added here as well.
    PlatzFuerBeschriftungen(k.neu, {T("neuer Kunde"), T("neue Gruppe"), T("neues Land"), T("neue SOKO")});
    PlatzFuerBeschriftungen(k.loeschen, {T("Kunde löschen"), T("Gruppe löschen"), T("Land löschen"), T("SOKO löschen")});
    nav_daten = k.nav;
    nav_daten->Knopf(TDatenNavigator::nbKopieren)->hide();  // F2 shows it
    btn_neu = k.neu;
    btn_uebernehmen = k.uebernehmen;
    btn_loeschen = k.loeschen;
    btn_cancel = k.cancel;
    btn_uebergeben = k.uebergeben;
    btn_help = k.help;
    btn_close = k.close;
    return w;
}

// Pairs each control with a column of tbl_kunden. The method chosen says how the value is
// converted: whole number, decimal number, flag, choice by item value, plain or rich text, date
// with time. Lesen later carries the record's values into all these controls at once, so code that
// changes the record directly calls it afterwards.
void Tfrm_kundenstammdaten::BindeFelder() {
    auto* f = m_felder = new TFeldBindung(tbl_kunden, this);
    f->Ganzzahl(ed_kunde, QStringLiteral("Kunde"));
    f->Text(ed_name, QStringLiteral("Name_KU"));
    f->Text(ed_zusatzname, QStringLiteral("Zusatzname_KU"));
    f->Auswahl(lcb_kundengruppe, QStringLiteral("Kundengruppe"));
    f->Auswahl(cb_bullets, QStringLiteral("Markierung"));
    f->Auswahl(cb_anrede, QStringLiteral("Anrede"));
    f->Auswahl(cb_titel, QStringLiteral("Titel"));
    f->RichText(me_anschrift_firma, QStringLiteral("Firmenanschrift"));
    f->Text(ed_strasse, QStringLiteral("Strasse_Hnr"));
    f->Text(ed_plz, QStringLiteral("PLZ"));
    f->Text(ed_ort, QStringLiteral("Ort"));
    f->Auswahl(lcb_land, QStringLiteral("Land"));
    f->Text(ed_telefonfirma, QStringLiteral("TelefonFirma"));
    f->Text(ed_telefonprivat, QStringLiteral("TelefonPrivat"));
    f->Text(ed_fax, QStringLiteral("FaxNummer"));
    f->Text(ed_mobil, QStringLiteral("MobilTelefon"));
    f->Text(ed_email1, QStringLiteral("EMail1"));
    f->Text(ed_email2, QStringLiteral("EMail2"));
    f->Text(ed_homepage, QStringLiteral("Homepage"));
    f->Text(ed_suchbegriff, QStringLiteral("Suchbegriff"));
    f->Auswahl(cb_preisliste, QStringLiteral("Preisliste"));
    f->Zahl(ed_rabatt, QStringLiteral("Rabatt"));
    f->Flag(cb_skonto, QStringLiteral("Skonto"));
    f->Ganzzahl(ed_skontotage_ku, QStringLiteral("Skontotage"));
    f->Zahl(ed_skontoprozent_ku, QStringLiteral("Skontoprozent"));
    f->Ganzzahl(ed_nettotage_ku, QStringLiteral("Nettotage"));
    f->Flag(cb_zahlschein, QStringLiteral("Zahlschein"));
    f->Flag(cb_mwst, QStringLiteral("MWST"));
    f->Flag(cb_innergem, QStringLiteral("InnerGemLieferung"));
    f->Flag(cb_bauleistung, QStringLiteral("Mahnung"));
    f->Text(ed_uid, QStringLiteral("UIDNummer"));
    f->Text(ed_steuernummer, QStringLiteral("Steuernummer"));
    f->Ganzzahl(ed_rechnungsempfaenger, QStringLiteral("Rechnungsempfaenger"));
    f->Memo(me_lieferadresse, QStringLiteral("Lieferadresse"));
    f->Memo(me_anmerkung, QStringLiteral("Anmerkung"));
    // SonstigesFelder counts from 0 and the columns from 1, so entry 0 goes to Sonstiges1 and
    // entry 4 to Sonstiges5. BaueKundenseite must have filled the list before, or the index runs
    // past its end.
    for (int i = 0; i < 5; ++i)
        f->Text(SonstigesFelder[i], QStringLiteral("Sonstiges%1").arg(i + 1));
    f->Auswahl(cb_uebersetzung, QStringLiteral("Uebersetzung"));
    f->Flag(cb_bruttopreisanzeigen, QStringLiteral("Bruttobetraganzeigen"));
    f->Text(ed_bild, QStringLiteral("Bildpfad"));
    f->Flag(cb_aktiv, QStringLiteral("Aktiv"));
    f->DatumZeit(ed_anlagedatum, QStringLiteral("Anlagedatum"));
    f->DatumZeit(ed_benutzerdatum, QStringLiteral("Benutzerdatum"));
}

// Connects the shared buttons, the list and the customer record to the form's handlers. The pages
// of the small tables, the history and the customer page's extra buttons get theirs in
// SetzeRegeln.
void Tfrm_kundenstammdaten::Verbinde() {
    connect(btn_neu, &QPushButton::clicked, this, &Tfrm_kundenstammdaten::btn_neuClick);
    connect(btn_uebernehmen, &QPushButton::clicked, this, &Tfrm_kundenstammdaten::btn_uebernehmenClick);
    connect(btn_loeschen, &QPushButton::clicked, this, &Tfrm_kundenstammdaten::btn_loeschenClick);
    connect(btn_cancel, &QPushButton::clicked, this, &Tfrm_kundenstammdaten::btn_cancelClick);
    connect(btn_close, &QPushButton::clicked, this, &Tfrm_kundenstammdaten::btn_closeClick);
    connect(btn_uebergeben, &QPushButton::clicked, this, &Tfrm_kundenstammdaten::btn_uebergebenClick);
    connect(btn_help, &QPushButton::clicked, this, &Tfrm_kundenstammdaten::btn_helpClick);
    connect(btn_allekunden, &QPushButton::clicked, this, &Tfrm_kundenstammdaten::btn_allekundenClick);
    connect(btn_filter, &QPushButton::clicked, this, &Tfrm_kundenstammdaten::btn_filterClick);
    connect(m_liste, &TStammdatenListe::SucheGeaendert, this, &Tfrm_kundenstammdaten::ed_kundensucheChange);
    connect(nav_daten, &TDatenNavigator::Geklickt, this, &Tfrm_kundenstammdaten::nav_datenClick);
    // A tab widget also reports a change when its first page is added. As the connection is made
    // only after the pages are built, pc_kundenChange does not run on a half-built form.
    connect(pc_kunden, &QTabWidget::currentChanged, this, &Tfrm_kundenstammdaten::pc_kundenChange);
    connect(ed_name, &QLineEdit::editingFinished, this, &Tfrm_kundenstammdaten::ed_nameExit);
    connect(tbl_kunden, &TDataSet::currentRowChanged, this, [this] { m_felder->Lesen(); });
    // A change of state refreshes the controls too, so that after a cancel they show the record's
    // values again. This also happens when an edit begins: a handler that needs what a control
    // shows has to read it before it calls Edit.
    connect(tbl_kunden, &TDataSet::stateChanged, this, [this] { m_felder->Lesen(); });
}
