// Construction of the purchase-order page: what it adds to the skeleton of the entry pages, and its
// connections.
#include "documents/entry/frm_artikelpositionen_be.h"

#include "core/data/sqlwindowmodel.h"
#include "core/errors.h"
#include "core/ui/controls.h"
#include "core/ui/datensteuerung.h"
#include "core/ui/fenstergrid.h"
#include "core/ui/formstorage.h"
#include "documents/entry/frm_artikelpositionen.h"
#include "documents/entry/positionsfelder.h"
#include "core/startup.h"
#include "documents/rules/auftragsuebersicht.h"
#include "documents/rules/bestelldienste.h"
#include "documents/rules/erfassungstabelle.h"
#include "masterdata/stammdaten.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QProgressBar>
#include <QPointer>
#include <QPushButton>
#include <QSpinBox>
#include <QSplitter>
#include <QStyle>
#include <QTabWidget>
#include <QTableView>
#include <QTextEdit>
#include <QVBoxLayout>

namespace {
// The base class gets this description from the constructor and builds the skeleton from it. The
// tab names must match those that Aufbauen fetches with Tab(), and brBE_Erfassung is the right the
// header confirmation tests too. Designated initialisers have to follow the order in which
// TSeitenDef declares its members, so a new entry cannot be put just anywhere.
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
    .NummerText = "Best. - Nr. ",
    .Lieferant = true,
    .Preisliste = false,
};

// Click focus keeps the button out of the Tab chain, so the keyboard's way through the order is
// not held up by side commands.
QPushButton* Klickknopf(QWidget* parent, const char* name, const QString& text) {
    QPushButton* b = MakeButton(parent, name, text);
    b->setFocusPolicy(Qt::ClickFocus);
    return b;
}

// Not editable, so the choice is one of the listed entries and its item data can be relied on. The
// entries come later, from FuelleArten.
QComboBox* Auswahl(QWidget* parent, const char* name) {
    auto* c = Named<QComboBox>(parent, name);
    c->setEditable(false);
    c->setMinimumWidth(120);
    return c;
}

// The button inside a look-up field; where the desktop has no icon theme the style's own icon shows, so the
// button is never an invisible spot in the field.
QAction* Feldknopf(QLineEdit* edit, const char* name, const QString& hinweis) {
    QIcon icon = QIcon::fromTheme(QStringLiteral("edit-find"));
    if (icon.isNull())
        icon = edit->style()->standardIcon(QStyle::SP_FileDialogContentsView);
    // The line edit creates the action and is its parent, so the action goes away with the field;
    // the caller keeps the pointer to connect it in Verbinden.
    QAction* a = edit->addAction(icon, QLineEdit::TrailingPosition);
    a->setObjectName(QString::fromLatin1(name));
    a->setToolTip(hinweis);
    return a;
}

// Hands back the widget's column, or makes one where there is no layout yet. A widget with another
// kind of layout must not be passed: Qt does not replace an existing layout, and the new one would
// not take effect.
QVBoxLayout* Spalte(QWidget* w) {
    if (auto* l = qobject_cast<QVBoxLayout*>(w->layout()))
        return l;
    return new QVBoxLayout(w);
}
} // namespace

// Hands the description on and builds no controls; the page's widget pointers stay nullptr until
// Aufbauen has run.
TBestellSeite::TBestellSeite(Tfrm_artikelpositionen& rahmen) : TErfassungsSeite(rahmen, kBestellung) {}

void TBestellSeite::Aufbauen() {
    // Must come first: it builds the skeleton and fills s, from which the assignments below take
    // their pointers.
    TErfassungsSeite::Aufbauen();
    // The skeleton calls the page through these four functions, so its shared controls end in this
    // page's handlers. The lambdas use the members when they are called and not now, so it does no
    // harm that the page's pointers are set further down.
    s.KopfOk = [this] { btn_kopfok_stammkunde_beClick(); };
    s.Speichern = [this](QObject* sender) { btn_bestellungdruckenClick(sender); };
    s.ArtikelExit = [this] { ed_artikel_beExit(); };
    s.MengeExit = [this] { ed_menge_beExit(); };
    // From here on the page's names are second pointers to the skeleton's controls, not new ones.
    // A change through ed_artikel_be is a change to s.ed_artikel, and code of the base class sees
    // it.
    pc_bestellungen = s.pc;
    ts_bestellung = s.ts_erfassung;
    ts_uebersicht_be = Tab("ts_uebersicht_be");
    ts_einstellungen_be = Tab("ts_einstellungen_be");
    ts_email_be = Tab("ts_email_be");
    ts_uebersetzungen_be = Tab("ts_uebersetzungen_be");
    pnl_kopf_be = s.pnl_kopf;
    lbl_modus_be = s.lbl_modus;
    ed_datum_be = s.ed_datum;
    // The skeleton's customer field serves as the supplier field here. Code of the base class that
    // works on s.ed_kunde therefore handles a supplier on this page, while the customer for the
    // delivery address gets a field of its own below.
    ed_lieferant = s.ed_kunde;
    ed_lieferant_name = s.ed_kunde_name;
    ed_lieferant_name->setText(QStringLiteral("kein Lieferant angeführt"));
    btn_kopfok_stammkunde_be = s.btn_kopfok_stammkunde;
    btn_kopfok_stammkunde_be->setText(QStringLiteral("Kopfdaten OK - Bestellung erfassen"));
    pnl_details_be = s.pnl_details;
    ed_artikel_be = s.ed_artikel;
    ed_artikel_be_name = s.ed_artikel_name;
    ed_menge_be = s.ed_menge;
    ed_einzelpreis_be = s.ed_einzelpreis;
    ed_text_be = s.ed_text;
    gr_artikelpositionen_be = s.gr_artikelpositionen;
    pnl_fuss_be = s.pnl_fuss;
    ed_periode_be = s.ed_periode;
    ed_bestell_nummer = s.ed_nummer;
    ed_bestell_nummer->setToolTip(QStringLiteral("0 = aut."));
    pb_be = s.pb;
    btn_bestellungdrucken = s.btn_drucken;
    btn_bestellung_mailen = s.btn_mailen;
    btn_bestellung_mailen->setText(QStringLiteral("Email "));
    btn_cancel_be = s.btn_cancel;
    cb_drucker_be = s.cb_drucker;
    cb_papier_be = s.cb_papier;
    cb_zufuhr_be = s.cb_zufuhr;
    ed_anzahl_be = s.ed_anzahl;

    // Header: the delivery address ("0" the own firm), the proposals.
    auto* kopf = static_cast<QGridLayout*>(pnl_kopf_be->layout());
    ed_kunde_be = Named<QLineEdit>(pnl_kopf_be, "ed_kunde_be");
    // Set before Verbinden connects textChanged, so no handler runs for the starting value.
    ed_kunde_be->setText(QStringLiteral("0"));
    ed_kunde_be_name = MakeLabel(pnl_kopf_be, "ed_kunde_be_name", QStringLiteral("0 = eigene Adresse"));
    // The positions are cells of the skeleton's own grid: rows 4 to 6 and column 4 are filled in
    // here. If the skeleton's header gets further rows, these numbers have to move with them, or
    // controls will lie on top of each other.
    kopf->addWidget(new QLabel(QStringLiteral("Lieferadresse"), pnl_kopf_be), 4, 0);
    kopf->addWidget(ed_kunde_be, 4, 1);
    kopf->addWidget(ed_kunde_be_name, 4, 2, 1, 2);
    btn_bestellvorschlaege = Klickknopf(pnl_kopf_be, "btn_bestellvorschlaege", QStringLiteral("Bestellvorschläge"));
    btn_nachabverkaeufe = Klickknopf(pnl_kopf_be, "btn_nachabverkaeufe", QStringLiteral("Abverkäufe vortr."));
    kopf->addWidget(btn_bestellvorschlaege, 5, 4);
    kopf->addWidget(btn_nachabverkaeufe, 6, 4);
    btn_help_be = Klickknopf(pnl_kopf_be, "btn_help_be", QStringLiteral("?"));
    kopf->addWidget(btn_help_be, 2, 4);
    kopf->addWidget(new QLabel(QStringLiteral("Modus = "), pnl_kopf_be), 0, 3);
    ed_lieferant_knopf = Feldknopf(ed_lieferant, "ed_lieferant_knopf", QStringLiteral("Lieferant aus den Lieferantenstammdaten wählen"));
    ed_kunde_be_knopf = Feldknopf(ed_kunde_be, "ed_kunde_be_knopf", QStringLiteral("Lieferadresse aus den Kundenstammdaten wählen"));

    // The supplier list and the supplier's articles at the left of the entry tab.
    auto* split = ts_bestellung->findChild<QSplitter*>();
    auto* links = new QWidget(split);
    links->setObjectName(QStringLiteral("pnl_picker_be"));
    auto* spalte = new QVBoxLayout(links);
    spalte->setContentsMargins(0, 0, 0, 0);
    auto* lieferanten = new QGroupBox(QStringLiteral("Lieferanten"), links);
    auto* l1 = new QVBoxLayout(lieferanten);
    ed_lieferantensuche_be = Named<QLineEdit>(lieferanten, "ed_lieferantensuche_be");
    ed_lieferantensuche_be->setPlaceholderText(QStringLiteral("Suchbegriff eingeben"));
    // The list belongs to the page and is its child. It is set up here with table, key, columns
    // and sort; ListenGeoeffnet gives it the current main database and reads it at each showing.
    qry_lieferantenliste = new TSqlWindowModel(MainDb(), this);
    qry_lieferantenliste->setObjectName(QStringLiteral("qry_lieferantenliste"));
    qry_lieferantenliste->SetTable(QStringLiteral("Lieferanten"), {QStringLiteral("Lieferant")});
    // Each pair is a column and its heading. The column names are also what gr_kunden_beDblClick
    // reads from the row, so both places must agree.
    qry_lieferantenliste->SetSpalten({{QStringLiteral("Lieferant"), QString()}, {QStringLiteral("Name_LF"), QStringLiteral("Name")}});
    qry_lieferantenliste->SetSort(QStringLiteral("Name_LF  ASC"));
    gr_kunden_be = Named<TFensterGrid>(lieferanten, "gr_kunden_be");
    gr_kunden_be->SetFenster(qry_lieferantenliste);
    gr_kunden_be->setFocusPolicy(Qt::ClickFocus);
    l1->addWidget(ed_lieferantensuche_be);
    l1->addWidget(gr_kunden_be, 1);
    auto* artikel = new QGroupBox(QStringLiteral("Artikel"), links);
    auto* l2 = new QVBoxLayout(artikel);
    ed_artikelgruppe_be = Named<QComboBox>(artikel, "ed_artikelgruppe_be");
    // A first entry, so that the box has a valid selection before ListenGeoeffnet replaces it with
    // the groups of the table.
    ed_artikelgruppe_be->addItem(QStringLiteral("Alle Gruppen"), kAlleGruppen);
    ed_artikelsuche_be = Named<QLineEdit>(artikel, "ed_artikelsuche_be");
    ed_artikelsuche_be->setPlaceholderText(QStringLiteral("Suchbegriff eingeben"));
    gr_artikeln_be = Named<TFensterGrid>(artikel, "gr_artikeln_be");
    // This list belongs to the frame and is shared between pages. After the header confirmation
    // the grid is set to the supplier's list instead, and ListenGeoeffnet sets it back.
    gr_artikeln_be->SetFenster(Rahmen().qry_artikeln);
    gr_artikeln_be->setFocusPolicy(Qt::ClickFocus);
    // The page uses the grid's question before sorting to pass the click on to the supplier's
    // list. It answers true in every case, so the grid goes on to sort the list it shows, even if
    // the handler failed inside RunGeschuetzt.
    gr_artikeln_be->SortierenErlaubt = [this](int column) {
        RunGeschuetzt([this, column] { gr_artikeln_beTitleBtnClick(column); });
        return true;
    };
    l2->addWidget(ed_artikelgruppe_be);
    l2->addWidget(ed_artikelsuche_be);
    l2->addWidget(gr_artikeln_be, 1);
    spalte->addWidget(lieferanten, 1);
    spalte->addWidget(artikel, 1);
    // Search fields and group box can be reached by mouse but not by Tab, which would otherwise
    // lead out of the order's fields into the pickers.
    for (QWidget* w : {static_cast<QWidget*>(ed_lieferantensuche_be), static_cast<QWidget*>(ed_artikelgruppe_be),
                       static_cast<QWidget*>(ed_artikelsuche_be)})
        w->setFocusPolicy(Qt::ClickFocus);
    // Index 0 puts the pickers to the left of what the skeleton has in the splitter.
    split->insertWidget(0, links);
    // The skeleton's article search stands for this page's own.
    s.ed_artikelsuche = ed_artikelsuche_be;

    // Positions: unit and total beside the fields, "+ Position" and the pickers below them.
    auto* grid = static_cast<QGridLayout*>(pnl_details_be->layout());
    ed_einheit_be = Named<QLineEdit>(pnl_details_be, "ed_einheit_be");
    ed_einheit_be->setMaxLength(10);
    ed_einheit_be->setFocusPolicy(Qt::ClickFocus);
    lbl_gesamt_be = MakeLabel(pnl_details_be, "lbl_gesamt_be", QString());
    lbl_gesamt_be->setFrameShape(QFrame::StyledPanel);
    lbl_gesamt_be->setMinimumWidth(70);
    // Read before anything is added: in a grid of 5 columns, numbered 0 to 4, sp is 5, so the unit
    // goes to column 5 and the total to column 6, whatever number of fields the skeleton has.
    const int sp = grid->columnCount();
    grid->addWidget(new QLabel(QStringLiteral("EH"), pnl_details_be), 0, sp);
    grid->addWidget(ed_einheit_be, 1, sp);
    grid->addWidget(new QLabel(QStringLiteral("Gesamt"), pnl_details_be), 0, sp + 1);
    grid->addWidget(lbl_gesamt_be, 1, sp + 1);
    // Ties the two controls to columns of the current row, so that they are refreshed by
    // felder->Lesen() like the skeleton's own fields. The total is a label, since it is computed
    // from the row and not typed.
    s.felder->Text(ed_einheit_be, QStringLiteral("Einheit"));
    s.felder->Betrag(lbl_gesamt_be, QStringLiteral("Gesamt"));
    auto* knoepfe = new QHBoxLayout;
    BitBtn5 = MakeButton(pnl_details_be, "BitBtn5", QStringLiteral("+ Position"));
    btn_artikelliste_be = Klickknopf(pnl_details_be, "btn_artikelliste_be", QStringLiteral("ArLi"));
    btn_artikelstamm_be = Klickknopf(pnl_details_be, "btn_artikelstamm_be", QStringLiteral("ArSt"));
    btn_zusatz_be = Klickknopf(pnl_details_be, "btn_zusatz_be", QStringLiteral("Zusatztext"));
    knoepfe->addWidget(BitBtn5);
    knoepfe->addStretch(1);
    knoepfe->addWidget(btn_artikelliste_be);
    knoepfe->addWidget(btn_artikelstamm_be);
    knoepfe->addWidget(btn_zusatz_be);
    // The column count is asked again here, after unit and total were added, so the row of buttons
    // runs under those as well: 7 columns in the example of 5 above.
    grid->addLayout(knoepfe, 2, 0, 1, grid->columnCount());

    // Footer: payment and shipping kind, prices or not, head and closing text, "FTP", "Vorschau".
    auto* fuss = static_cast<QVBoxLayout*>(pnl_fuss_be->layout());
    auto* arten = new QHBoxLayout;
    // Both boxes stay empty here. ListenGeoeffnet fills them through FuelleArten, and
    // PositionenZurueckgesetzt allows for the empty state.
    ed_zahlungsart = Auswahl(pnl_fuss_be, "ed_zahlungsart");
    ed_versandart = Auswahl(pnl_fuss_be, "ed_versandart");
    rg_preise_be = new TRadioGroup(QString(), {QStringLiteral("mit Preise"), QStringLiteral("ohne Preise")}, pnl_fuss_be);
    rg_preise_be->setObjectName(QStringLiteral("rg_preise_be"));
    // "mit Preise" is the starting choice. The index is among the stored properties, so a choice
    // kept earlier takes its place when the settings are restored.
    rg_preise_be->SetItemIndex(0);
    // The bound 2 is the number of choices given to the radio group above and has to change with
    // them.
    for (int i = 0; i < 2; ++i)
        rg_preise_be->Button(i)->setFocusPolicy(Qt::ClickFocus);
    btn_kopftext_be = Klickknopf(pnl_fuss_be, "btn_kopftext_be", QStringLiteral("Kopf"));
    btn_fusstext_be = Klickknopf(pnl_fuss_be, "btn_fusstext_be", QStringLiteral("Abschl."));
    btn_be_vorschau = Klickknopf(pnl_fuss_be, "btn_be_vorschau", QStringLiteral("Vorschau"));
    btn_bestellung_ftp = MakeButton(pnl_fuss_be, "btn_bestellung_ftp", QStringLiteral("FTP"));
    // The price choice side by side, the texts and outputs in a row of their own: the footer is as narrow as a
    // 1024 x 768 screen.
    if (auto* richtung = qobject_cast<QBoxLayout*>(rg_preise_be->layout()))
        richtung->setDirection(QBoxLayout::LeftToRight);
    arten->addWidget(new QLabel(QStringLiteral("Zahlungsart"), pnl_fuss_be));
    arten->addWidget(ed_zahlungsart, 1);
    arten->addWidget(new QLabel(QStringLiteral("Versandart"), pnl_fuss_be));
    arten->addWidget(ed_versandart, 1);
    arten->addWidget(rg_preise_be);
    auto* ausgabe = new QHBoxLayout;
    ausgabe->addStretch(1);
    ausgabe->addWidget(btn_kopftext_be);
    ausgabe->addWidget(btn_fusstext_be);
    ausgabe->addWidget(btn_be_vorschau);
    ausgabe->addWidget(btn_bestellung_ftp);
    // Inserted at 0 and 1, so the kinds and then the outputs stand above whatever the skeleton has
    // placed in the footer.
    fuss->insertLayout(0, arten);
    fuss->insertLayout(1, ausgabe);
    // The two editors stay hidden and hold the head and closing text of the order being keyed.
    // KopfOkBestellung fills them from the proposals. They take plain text, so formatting pasted
    // from elsewhere is dropped.
    re_kopftext_be = Named<QTextEdit>(pnl_fuss_be, "re_kopftext_be");
    re_fusstext_be = Named<QTextEdit>(pnl_fuss_be, "re_fusstext_be");
    for (QTextEdit* t : {re_kopftext_be, re_fusstext_be}) {
        t->setAcceptRichText(false);
        t->hide();
    }

    // Settings: clerk, letterhead, proposed texts, and the order file's FTP access with its transfer log.
    auto* box = new QGroupBox(QStringLiteral("Bestellung"), ts_einstellungen_be);
    // The two buttons for the proposed texts share one row of the form, the first standing where
    // the others have their label.
    auto* form = new QFormLayout(box);
    ed_bearbeiter_be = Named<QLineEdit>(box, "ed_bearbeiter_be");
    cb_BearbeitervonLogin_be = MakeCheck(box, "cb_BearbeitervonLogin_be", QStringLiteral("oder Bearbeiter von Login"));
    cb_firmenkopf_be = MakeCheck(box, "cb_firmenkopf_be", QStringLiteral("Firmenkopf andrucken"), true);
    btn_kopftextsetzen_be = MakeButton(box, "btn_kopftextsetzen_be", QStringLiteral("Kopftext"));
    btn_fusstextsetzen_be = MakeButton(box, "btn_fusstextsetzen_be", QStringLiteral("Abschlusstext"));
    form->addRow(QStringLiteral("Bearbeiter"), ed_bearbeiter_be);
    form->addRow(cb_BearbeitervonLogin_be);
    form->addRow(cb_firmenkopf_be);
    form->addRow(btn_kopftextsetzen_be, btn_fusstextsetzen_be);
    btn_help_einstellungen_be = MakeButton(box, "btn_help_einstellungen_be", QStringLiteral("?"));
    form->addRow(btn_help_einstellungen_be);
    auto* ftp = new QGroupBox(QStringLiteral("FTP"), ts_einstellungen_be);
    auto* ftpForm = new QFormLayout(ftp);
    ed_ftp_host = Named<QLineEdit>(ftp, "ed_ftp_host");
    ed_ftp_benutzer = Named<QLineEdit>(ftp, "ed_ftp_benutzer");
    ed_ftp_passwort = Named<QLineEdit>(ftp, "ed_ftp_passwort");
    ed_ftp_passwort->setEchoMode(QLineEdit::Password);
    ed_ftp_ablageort = Named<QLineEdit>(ftp, "ed_ftp_ablageort");
    // A starting value like the other defaults of this page: the field is among the stored
    // properties, so Vorbereiten replaces it once a user has kept another folder.
    ed_ftp_ablageort->setText(QStringLiteral("/BEST"));
    ed_kdnrEmpfaenger = Named<QLineEdit>(ftp, "ed_kdnrEmpfaenger");
    cb_ftps_be = MakeCheck(ftp, "cb_ftps_be", QStringLiteral("verschlüsselt (FTPS)"));
    // Encryption is on unless the user's stored setting says otherwise.
    cb_ftps_be->setChecked(true);
    ed_ftp_zertifikate = Named<QLineEdit>(ftp, "ed_ftp_zertifikate");
    ed_ftp_zertifikate->setPlaceholderText(QStringLiteral("leer: Zertifikate des Systems"));
    // The user's consent is held in a check box that is not shown because the settings storage
    // keeps properties of controls: as cb_ftp_klartext_be.checked it survives a restart without
    // further code.
    cb_ftp_klartext_be = MakeCheck(ftp, "cb_ftp_klartext_be", QStringLiteral("unverschlüsselt bestätigt"));
    cb_ftp_klartext_be->hide();
    DebugListBox = Named<QListWidget>(ftp, "DebugListBox");
    ftpForm->addRow(QStringLiteral("FTP Host"), ed_ftp_host);
    ftpForm->addRow(QStringLiteral("Benutzer"), ed_ftp_benutzer);
    ftpForm->addRow(QStringLiteral("Passwort"), ed_ftp_passwort);
    ftpForm->addRow(QStringLiteral("Ablageort"), ed_ftp_ablageort);
    ftpForm->addRow(QStringLiteral("Kundennummer beim Empfänger"), ed_kdnrEmpfaenger);
    ftpForm->addRow(cb_ftps_be);
    ftpForm->addRow(QStringLiteral("Zertifikatsdatei"), ed_ftp_zertifikate);
    ftpForm->addRow(QStringLiteral("Transferinfos"), DebugListBox);
    // Index 1 places the box behind the first item of the tab, while the FTP group goes to the
    // end. Spalte returns the same layout both times.
    Spalte(ts_einstellungen_be)->insertWidget(1, box);
    Spalte(ts_einstellungen_be)->addWidget(ftp);

    // The proposed head text of a new order, until the user keeps another.
    if (auto* kopftext = ts_einstellungen_be->findChild<QTextEdit*>(QStringLiteral("re_kopftextvorschlag_be")))
        kopftext->setPlainText(QStringLiteral("Herzlichen Dank für ihre Bestellabwicklung"));

    auto* hinweis = MakeLabel(ts_email_be, "lbl_hinweis_email_be",
                              QStringLiteral("Hinweis: Falls die Emails nicht versendet werden können so setzen sie in den\n"
                                             "Einstellungen (Lasche Sonstiges) das Hakerl smtp: und versuchen sie es nochmals."));
    static_cast<QFormLayout*>(ts_email_be->layout())->addRow(hinweis);
    auto* uebersetzung = MakeLabel(ts_uebersetzungen_be, "lbl_hinweis_uebersetzung_be",
                                   QStringLiteral("restliche Übersetzungen werden von der Lieferschein- und Rechnungsübersetzung verwendet!"));
    // Row 100 is far below the rows in use, so the note comes last without the number of
    // translation rows being known here; unused grid rows take no space.
    static_cast<QGridLayout*>(ts_uebersetzungen_be->layout())->addWidget(uebersetzung, 100, 0, 1, 2);

    // The keyboard's way through an order: supplier, delivery address, confirmation; article, quantity,
    // text, "+".
    QWidget::setTabOrder(ed_lieferant, ed_kunde_be);
    // setTabOrder puts the second widget straight after the first, so the calls form a chain in
    // which each starts where the previous one ended. A field added to the chain needs both its
    // neighbours' calls changed.
    QWidget::setTabOrder(ed_kunde_be, btn_kopfok_stammkunde_be);
    // A second chain for the positions. The article's name and the price lie on the way too,
    // between the fields named above.
    QWidget::setTabOrder(ed_artikel_be, ed_artikel_be_name);
    QWidget::setTabOrder(ed_artikel_be_name, ed_menge_be);
    QWidget::setTabOrder(ed_menge_be, ed_einzelpreis_be);
    QWidget::setTabOrder(ed_einzelpreis_be, ed_text_be);
    QWidget::setTabOrder(ed_text_be, BitBtn5);
    // From "+ Position" the way leads on to the order number, the period and the print button. To
    // key another row the user presses the button, and BitBtn5Click puts the focus back on the
    // article.
    QWidget::setTabOrder(BitBtn5, ed_bestell_nummer);
    QWidget::setTabOrder(ed_bestell_nummer, ed_periode_be);
    QWidget::setTabOrder(ed_periode_be, btn_bestellungdrucken);

    // The FTP password is kept in the secret store, never in the settings.
    s.storage->StoredProps << QStringLiteral("ed_bearbeiter_be.text") << QStringLiteral("cb_BearbeitervonLogin_be.checked")
                           << QStringLiteral("cb_firmenkopf_be.checked") << QStringLiteral("ed_ftp_host.text")
                           << QStringLiteral("ed_ftp_benutzer.text") << QStringLiteral("ed_ftp_ablageort.text")
                           << QStringLiteral("ed_kdnrEmpfaenger.text") << QStringLiteral("cb_ftps_be.checked")
                           << QStringLiteral("cb_ftp_klartext_be.checked") << QStringLiteral("ed_ftp_zertifikate.text") << QStringLiteral("rg_preise_be.itemIndex") << QStringLiteral("ed_kunde_be.text")
                           << QStringLiteral("ed_kunde_be_name.text");

    // A customer order's positions come to this page, where purchasing can save them.
    if (BestellDienste().Speichern) {
        // The registered function can outlive the page. QPointer turns to null when the page is
        // destroyed, and a hand-over arriving after that does nothing instead of calling into a
        // deleted object.
        QPointer<TBestellSeite> seite(this);
        RegisterBestellungAusAuftrag([seite](const TBestellungAusAuftrag& b) {
            if (seite)
                RunGeschuetzt([&] { seite->UebernimmAuftrag(b); });
        });
    }
}

// Connects what the page adds. The header confirmation, print and mail buttons are not connected
// here: their way into the page is s.KopfOk and s.Speichern, set in Aufbauen, which therefore has
// to run first.
void TBestellSeite::Verbinden() {
    Tfrm_artikelpositionen& r = Rahmen();
    // textChanged also fires when code sets the text, for instance at a hand-over or a reset, so
    // these handlers run then too. A name typed as supplier goes on to the search field and from
    // there to the list's filter; nothing writes back, so the chain ends there.
    connect(ed_lieferant, &QLineEdit::textChanged, this, Geschuetzt(&TBestellSeite::ed_lieferantChange));
    connect(ed_kunde_be, &QLineEdit::textChanged, this, Geschuetzt(&TBestellSeite::ed_kunde_beChange));
    connect(ed_lieferantensuche_be, &QLineEdit::textChanged, this, Geschuetzt(&TBestellSeite::ed_lieferantensuche_beChange));
    connect(ed_artikelsuche_be, &QLineEdit::textChanged, this, Geschuetzt(&TBestellSeite::ed_artikelsuche_beChange));
    connect(gr_kunden_be, &QTableView::doubleClicked, this, Geschuetzt(&TBestellSeite::gr_kunden_beDblClick));
    connect(gr_artikeln_be, &QTableView::doubleClicked, this, Geschuetzt(&TBestellSeite::gr_artikeln_beDblClick));
    // activated comes with a choice by the user, even of the same entry again, and not when
    // ListenGeoeffnet refills the box.
    connect(ed_artikelgruppe_be, &QComboBox::activated, this, Geschuetzt(&TBestellSeite::ed_artikelgruppe_beCloseUp));
    connect(ed_lieferant_knopf, &QAction::triggered, this, Geschuetzt(&TBestellSeite::ed_lieferantButtonClick));
    connect(ed_kunde_be_knopf, &QAction::triggered, this, Geschuetzt(&TBestellSeite::ed_kunde_beButtonClick));
    connect(btn_zusatz_be, &QPushButton::clicked, this, Geschuetzt(&TBestellSeite::btn_zusatz_beClick));
    // Fields are registered with the frame by an enter and an exit function. The look-ups and the
    // pricing hang on the exit, so a field left out here would keep its text but would not be
    // resolved or booked.
    r.RegistriereFeld(ed_lieferant, [this] { ed_lieferantEnter(); }, [this] { ed_lieferantExit(); });
    r.RegistriereFeld(ed_kunde_be, [this] { ed_kunde_beEnter(); }, [this] { ed_kunde_beExit(); });
    r.RegistriereFeld(ed_periode_be, [this] { ed_periode_beEnter(); }, [this] { ed_periode_beExit(); });
    // The number needs no look-up on leaving; the exit just takes the hint out of the status line.
    r.RegistriereFeld(ed_bestell_nummer, [this] { ed_bestell_nummerEnter(); }, [this] { SetStatus(1, QString()); });
    r.RegistriereFeld(ed_artikel_be, [this] { ed_artikel_beEnter(); }, [this] { ed_artikel_beExit(); });
    r.RegistriereFeld(ed_menge_be, [this] { ed_menge_beEnter(); }, [this] { ed_menge_beExit(); });
    // An empty function stands for no action on entering.
    r.RegistriereFeld(ed_einzelpreis_be, {}, [this] { ed_einzelpreis_beExit(); });
    // The password is not among the stored properties, so it needs this exit handler of its own,
    // where the other FTP fields go with the settings.
    r.RegistriereFeld(ed_ftp_passwort, {}, [this] { ed_ftp_passwortExit(); });
    // The article field's keys, such as F3, F5 and F6 from its status hint, pass through this
    // filter before the line edit handles them.
    ed_artikel_be->installEventFilter(new TTastenFilter(ed_artikel_be, [this](int key) { return ed_artikel_beKeyDown(key); }));

    // The button passes itself as the sender, because print, mail and FTP share one save, and the
    // sender is what tells them apart.
    connect(btn_bestellung_ftp, &QPushButton::clicked, this, [this] { Speichern(btn_bestellung_ftp); });
    // clicked and not toggled: restoring the stored settings changes the box without a click, and
    // the warning about plain FTP must not come up then.
    connect(cb_ftps_be, &QCheckBox::clicked, this, Geschuetzt(&TBestellSeite::cb_ftps_beClick));
    connect(BitBtn5, &QPushButton::clicked, this, Geschuetzt(&TBestellSeite::BitBtn5Click));
    connect(btn_cancel_be, &QPushButton::clicked, this, Geschuetzt(&TBestellSeite::btn_cancel_beClick));
    connect(btn_artikelliste_be, &QPushButton::clicked, this, [this] { RunGeschuetzt([this] { ArtikellisteOeffnen(); }); });
    connect(btn_artikelstamm_be, &QPushButton::clicked, this, [this] { RunGeschuetzt([this] { ArtikelstammOeffnen(); }); });
    connect(btn_kopftext_be, &QPushButton::clicked, this, Geschuetzt(&TBestellSeite::btn_kopftext_beClick));
    connect(btn_fusstext_be, &QPushButton::clicked, this, Geschuetzt(&TBestellSeite::btn_fusstext_beClick));
    connect(btn_be_vorschau, &QPushButton::clicked, this, Geschuetzt(&TBestellSeite::btn_be_vorschauClick));
    connect(btn_kopftextsetzen_be, &QPushButton::clicked, this, Geschuetzt(&TBestellSeite::btn_kopftextsetzen_beClick));
    connect(btn_fusstextsetzen_be, &QPushButton::clicked, this, Geschuetzt(&TBestellSeite::btn_fusstextsetzen_beClick));
    connect(btn_nachabverkaeufe, &QPushButton::clicked, this, Geschuetzt(&TBestellSeite::btn_nachabverkaeufeClick));
    // The proposals window is opened by its registered name; if it cannot be opened the user is
    // told so.
    connect(btn_bestellvorschlaege, &QPushButton::clicked, this, [this] {
        RunGeschuetzt([this] {
            if (!OpenRegisteredForm(QStringLiteral("Tfrm_bestellvorschlaege")))
                NichtVerfuegbar();
        });
    });
    connect(btn_help_be, &QPushButton::clicked, this, Geschuetzt(&TBestellSeite::btn_help_beClick));
    connect(btn_help_einstellungen_be, &QPushButton::clicked, this, Geschuetzt(&TBestellSeite::btn_help_einstellungen_beClick));
}

void TBestellSeite::VerbindeTabelle() {
    // If no table could be bound, the page keeps the navigator it has, or none.
    if (!BindeTabelle())
        return;
    // The navigator is tied to its table when it is constructed, so a new table needs a new one.
    // Deleting it also takes it out of the layout, and on the first call the pointer is nullptr,
    // which delete accepts.
    delete nav_be;
    // The buttons move and delete; there is none for inserting, as new rows come from "+
    // Position", which also sets the focus.
    nav_be = new TDBNavigator(Tabelle(), TDBNavigator::nbFirst | TDBNavigator::nbPrior | TDBNavigator::nbNext | TDBNavigator::nbLast |
                                             TDBNavigator::nbDelete,
                              gr_artikelpositionen_be->parentWidget());
    nav_be->setObjectName(QStringLiteral("nav_be"));
    nav_be->LoeschFrage = QStringLiteral("Position löschen?");
    auto* spalte = static_cast<QVBoxLayout*>(gr_artikelpositionen_be->parentWidget()->layout());
    // Directly below the grid: with the grid at index 1 of the column the navigator goes to index
    // 2. The position is looked up because the skeleton may put other items above the grid.
    spalte->insertWidget(spalte->indexOf(gr_artikelpositionen_be) + 1, nav_be);
}
