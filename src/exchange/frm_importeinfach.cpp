/*
 * Builds two modeless dialogs that turn a user's column choices and options into an import order
 * for articles or customers. Each constructor creates the controls, partly through shared helpers
 * that fill a TImportRahmen, then hands a list of property names to a TFormStorage. The start
 * button clears the log, takes the order's basis from the session, lays the control values over
 * it, runs the import synchronously and appends the returned notes to the log. The reading and
 * writing of data happens in the import functions, not here. Whether the shelf controls are hidden
 * is part of the input: the article import reads it as well as their values.
 */
#include "exchange/frm_importeinfach.h"

#include "core/data/database.h"
#include "core/data/query.h"
#include "core/errors.h"
#include "core/prompts.h"
#include "core/rules/stock.h"
#include "core/session.h"
#include "core/startup.h"
#include "core/ui/controls.h"
#include "core/ui/formstorage.h"
#include "core/ui/fortschritt.h"
#include "core/ui/hilfe.h"
#include "documents/rules/sammelfakturalauf.h"
#include "exchange/einfachimport.h"
#include "exchange/importbestand.h"

#include <QCheckBox>
#include <QCloseEvent>
#include <QFileDialog>
#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QSpinBox>
#include <QTableWidget>
#include <QVBoxLayout>

// Both pointers are set by the dialogs' constructors. Since the dialogs delete themselves on
// close, a plain pointer would dangle afterwards; QPointer turns null and the openers then know to
// build a new window.
QPointer<Tfrm_artikelimporteinfach> frm_artikelimporteinfach;
QPointer<Tfrm_kundenimporteinfach> frm_kundenimporteinfach;

namespace {

// Builds one column chooser. Entry 0 means no field and entry n is "Feldn", so the current index
// is itself the column number: "Feld3" sits at index 3. Format() relies on this and copies the
// index without conversion; another entry before "Feld1" would shift every mapping.
QComboBox* Feldwahl(QWidget* parent, const char* name) {
    auto* c = Named<QComboBox>(parent, name);
    c->addItem(QStringLiteral("kein Feld gewählt"));
    for (int i = 1; i <= kImportFeldMax; ++i)
        c->addItem(QStringLiteral("Feld%1").arg(i));
    return c;
}

// The line number counts from 1, and the spin box keeps it within 1 to 100, so the import order
// cannot receive 0 or a negative start line from here.
QSpinBox* DatenAb(QWidget* parent) {
    auto* s = Named<QSpinBox>(parent, "ed_datensatzab");
    s->setRange(1, 100);
    s->setValue(1);
    return s;
}

// The length limit holds the input to a single character, but the user can still clear the box.
// Format() then passes on an empty string.
QLineEdit* Zeichen(QWidget* parent, const char* name, const QString& vorgabe) {
    QLineEdit* e = MakeEdit(parent, name, vorgabe);
    e->setMaxLength(1);
    e->setMaximumWidth(40);
    return e;
}

// Appends one paragraph per note and keeps what is already there; the callers clear the log before
// a run.
void Protokoll(QPlainTextEdit* memo, const QStringList& hinweise) {
    for (const QString& h : hinweise)
        memo->appendPlainText(h);
}

// The position in this array is the index into Feldwahl and into Format().Feld, so the order must
// not change on its own. The names also become the object names under which the choices are
// stored. A surplus entry fails to compile, but a missing one silently leaves a null pointer at
// the end.
const char* const kArtikelCombos[kArtikelimportFelder] = {
    "cb_artikelnummer", "cb_artikelname1", "cb_artikelname1plus", "cb_beschreibung1", "cb_beschreibung1plus", "cb_einheit",
    "cb_barcode", "cb_lagerbestand", "cb_preis1", "cb_einkaufspreis", "cb_sonstiges1", "cb_sonstiges2", "cb_sonstiges3",
    "cb_sonstiges4", "cb_sonstiges5", "cb_groessenschema", "cb_artikelgruppe", "cb_lagerort", "cb_mwst"};
// Runs parallel to kArtikelCombos: entry i captions combo i. A "+" belongs to the second column
// chooser of the field before it, so index 2 goes with cb_artikelname1plus.
const char* const kArtikelLabels[kArtikelimportFelder] = {
    "Artikelnummer", "Artikelbezeichnung", "+", "Langtext", "+", "Einheit", "Barcode", "Lagerbestand", "Verkaufspreis",
    "Einkaufspreis", "Sonstiges 1", "Sonstiges 2", "Sonstiges 3", "Sonstiges 4", "Sonstiges 5", "Größenschema",
    "Artikelgruppe", "Lagerort", "MwSt"};
// The same rule as for the articles: the position is the field's index in Format().Feld, and the
// name is part of the stored setting's key.
const char* const kKundenCombos[kKundenimportFelder] = {
    "cb_kundennummer", "cb_kundenname1", "cb_kundenname1plus", "cb_kundenname2", "cb_kundenname2plus", "cb_strasse",
    "cb_strasseplus", "cb_plz", "cb_ort", "cb_telefon", "cb_email", "cb_sonstiges1", "cb_sonstiges2", "cb_sonstiges3",
    "cb_sonstiges4", "cb_sonstiges5"};
// Must stay in step with kKundenCombos; the constructor pairs the two arrays by index alone.
const char* const kKundenLabels[kKundenimportFelder] = {
    "Kundennummer", "Kundenname 1", "+", "Kundenname 2", "+", "Straße + HausNr.", "+", "PLZ", "Ort", "Telefon", "Email",
    "Sonstiges 1", "Sonstiges 2", "Sonstiges 3", "Sonstiges 4", "Sonstiges 5"};

// The hidden holder of the shelf-group box's state: the box's own visibility is false whenever the form is
// hidden, which is when the storage saves.
constexpr const char* kRegalZustand = "cb_regalfunktionsichtbar";

// The file row, the notes with the hint and the row of progress and buttons both imports share; the
// backup, help and close buttons work alike in both.
struct TImportRahmen {
    // Holds plain pointers and owns nothing. Each constructor keeps one as a local, has Dateizeile
    // fill the first two members and Fussleiste the rest, and copies them into the dialog's own
    // members.
    QLineEdit* Datei = nullptr;
    QPushButton* Durchsuchen = nullptr;
    QPlainTextEdit* Protokoll = nullptr;
    QProgressBar* Fortschritt = nullptr;
    QLabel* Satz = nullptr;
    QLabel* Satzanzahl = nullptr;
    QPushButton* Sichern = nullptr;
    QPushButton* Starten = nullptr;
    QPushButton* Hilfe = nullptr;
    QPushButton* Schliessen = nullptr;
};

// Adds the file row at the current end of the main layout, so the order of the helper calls in a
// constructor is the order on screen.
void Dateizeile(QDialog* f, QVBoxLayout* haupt, const QString& titel, const char* name, const QString& filter, TImportRahmen& r) {
    auto* zeile = new QHBoxLayout;
    zeile->addWidget(new QLabel(titel, f));
    r.Datei = MakeEdit(f, name);
    zeile->addWidget(r.Datei, 1);
    r.Durchsuchen = MakeButton(f, "btn_datei", QStringLiteral("..."));
    zeile->addWidget(r.Durchsuchen);
    haupt->addLayout(zeile);
    // The click handler outlives the constructor's local TImportRahmen, so it captures the edit's
    // pointer by value and not the reference r.
    QLineEdit* datei = r.Datei;
    QObject::connect(r.Durchsuchen, &QPushButton::clicked, f, [f, datei, filter] {
        const QString d = QFileDialog::getOpenFileName(f, QString(), QString(), filter);
        // A cancelled file dialog returns an empty string; the path entered before is then kept.
        if (!d.isEmpty())
            datei->setText(d);
    });
}

// Creates the log and the bottom row. The start button is only created here: each constructor
// connects it to its own import, while the backup, help and close buttons are connected below.
void Fussleiste(QDialog* f, QVBoxLayout* haupt, const QString& daten, const QString& starten, TImportRahmen& r) {
    haupt->addWidget(new QLabel(QStringLiteral("Import-Protokoll"), f));
    r.Protokoll = Named<QPlainTextEdit>(f, "me_protokoll");
    r.Protokoll->setReadOnly(true);
    // The stretch factor gives the log the spare height when the window grows.
    haupt->addWidget(r.Protokoll, 1);
    // The word passed in completes the sentence, for example "Falls sie ihre Artikeldaten in einer
    // Tabellenkalkulation haben".
    haupt->addWidget(MakeInfo(f, QStringLiteral(" Falls sie ihre ") + daten +
                                     QStringLiteral(" in einer Tabellenkalkulation haben,\n"
                                                    " speichern sie die Tabelle als CSV-Datei (Trennzeichen Strichpunkt)\n"
                                                    " und wählen sie hier die Felder der Spalten.")));
    auto* fuss = new QHBoxLayout;
    r.Fortschritt = Named<QProgressBar>(f, "pb_fortschritt");
    r.Satz = MakeLabel(f, "lbl_satz", QString());
    r.Satzanzahl = MakeLabel(f, "lbl_satzanzahl", QString());
    fuss->addWidget(r.Fortschritt, 1);
    fuss->addWidget(r.Satz);
    fuss->addWidget(r.Satzanzahl);
    fuss->addWidget(new QLabel(QStringLiteral("Wichtig: Vorher Datenbank sichern!"), f));
    r.Sichern = MakeButton(f, "btn_sichern", QStringLiteral("Datenbank sichern"));
    fuss->addWidget(r.Sichern);
    r.Starten = MakeButton(f, "btn_uebergeben", starten);
    fuss->addWidget(r.Starten);
    r.Hilfe = MakeButton(f, "btn_help", QStringLiteral("Hilfe"));
    fuss->addWidget(r.Hilfe);
    r.Schliessen = MakeButton(f, "BitBtn1", QStringLiteral("Schliessen"));
    fuss->addWidget(r.Schliessen);
    haupt->addLayout(fuss);
    // The message follows the backup call, so an exception from the backup skips it and no success
    // is reported.
    QObject::connect(r.Sichern, &QPushButton::clicked, f, [] {
        RunGuarded([] {
            SammelfakturaSichern();
            ShowMessage(QStringLiteral("Datenbank wurde gesichert."));
        });
    });
    QObject::connect(r.Hilfe, &QPushButton::clicked, f, [] { OpenHelpContext(580); });
    // Goes through close() and not hide(), so that closeEvent runs and the delete-on-close
    // attribute takes effect.
    QObject::connect(r.Schliessen, &QPushButton::clicked, f, &QDialog::close);
}

}  // namespace

// ---- Articles ----

Tfrm_artikelimporteinfach::Tfrm_artikelimporteinfach(QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("frm_artikelimporteinfach"));
    setWindowTitle(QStringLiteral("einfacher CSV Artikelimport"));
    // Closing destroys the dialog with all its controls. What should survive until the next
    // opening has to be listed in StoredProps below.
    setAttribute(Qt::WA_DeleteOnClose);
    frm_artikelimporteinfach = this;

    auto* haupt = new QVBoxLayout(this);
    TImportRahmen r;
    Dateizeile(this, haupt, QStringLiteral("Artikeldatei (CSV)"), "ed_artikeldatei",
               QStringLiteral("Alle Dateien (*.*);;CSV Dateien (*.csv)"), r);
    ed_artikeldatei = r.Datei;
    btn_datei = r.Durchsuchen;

    auto* oben = new QHBoxLayout;
    auto* einstellungen = new QFormLayout;
    ed_datensatzab = DatenAb(this);
    einstellungen->addRow(QStringLiteral("Daten ab Zeile"), ed_datensatzab);
    ed_trennzeichen = Zeichen(this, "ed_trennzeichen", QStringLiteral(";"));
    einstellungen->addRow(QStringLiteral("Feldtrennung"), ed_trennzeichen);
    ed_tausender = Zeichen(this, "ed_tausender", QStringLiteral("."));
    einstellungen->addRow(QStringLiteral("Tausender"), ed_tausender);
    rg_suchbegriff = new TRadioGroup(QStringLiteral("Suchbegriff vortragen von"),
                                     {QStringLiteral("Artikelname"), QStringLiteral("Artikelnummer")}, this);
    rg_suchbegriff->setObjectName(QStringLiteral("rg_suchbegriff"));
    rg_suchbegriff->SetItemIndex(0);
    einstellungen->addRow(rg_suchbegriff);
    cb_update = MakeCheck(this, "cb_update", QStringLiteral("vorhandene Artikel überschreiben"));
    cb_protokoll = MakeCheck(this, "cb_protokoll", QStringLiteral("Protokoll führen"), true);
    cb_hochkommaentfernen = MakeCheck(this, "cb_hochkommaentfernen", QStringLiteral("Hochkomma in Texten entfernen"), true);
    einstellungen->addRow(cb_update);
    ed_lagerort = MakeCombo(this, "ed_lagerort");
    LagerortWahlFuellen(ed_lagerort);
    // The dialog is not shown yet, so isVisible() would be false in any case. isVisibleTo(this)
    // tells whether the combo itself was hidden while it was being filled. In that case the row
    // and its caption are left out, but the combo still exists for btn_uebergebenClick to read.
    if (ed_lagerort->isVisibleTo(this))
        einstellungen->addRow(QStringLiteral("Lagerbestand in Lagerort"), ed_lagerort);
    einstellungen->addRow(cb_protokoll);
    einstellungen->addRow(cb_hochkommaentfernen);
    auto* datanorm = new QGroupBox(QStringLiteral("DATANORM - ARTIKELIMPORT"), this);
    auto* dl = new QVBoxLayout(datanorm);
    cb_datanorm = MakeCheck(datanorm, "cb_datanorm", QStringLiteral("Datanorm-Schema verwenden"));
    cb_datanormbez1bez2 = MakeCheck(datanorm, "cb_datanormbez1bez2", QStringLiteral("Bez 1 und Bez 2 zusammenfügen"));
    dl->addWidget(cb_datanorm);
    dl->addWidget(cb_datanormbez1bez2);
    dl->addWidget(new QLabel(QStringLiteral("A und B Sätze werden importiert"), datanorm));
    einstellungen->addRow(datanorm);
    oben->addLayout(einstellungen);

    auto* felder = new QGridLayout;
    // Lays the fields out in blocks of ten rows, each block taking a caption column and a combo
    // column. Field 13 gives row 3 and block 1, so its caption stands in column 2 and its combo in
    // column 3.
    for (int i = 0; i < kArtikelimportFelder; ++i) {
        felder->addWidget(new QLabel(QString::fromUtf8(kArtikelLabels[i]), this), i % 10, (i / 10) * 2);
        // The leading :: is needed because the member array Feldwahl hides the helper function of
        // the same name.
        Feldwahl[i] = ::Feldwahl(this, kArtikelCombos[i]);
        felder->addWidget(Feldwahl[i], i % 10, (i / 10) * 2 + 1);
    }
    oben->addLayout(felder);
    haupt->addLayout(oben);

    auto* regal = new QHBoxLayout;
    gb_regalfunktion = Named<QGroupBox>(this, "gb_regalfunktion", QStringLiteral("Regalgruppen füllen"));
    auto* rl = new QFormLayout(gb_regalfunktion);
    cb_artikelloeschen = MakeCheck(gb_regalfunktion, "cb_artikelloeschen", QStringLiteral("Artikeln aus Gruppe vorher verschieben"));
    rl->addRow(cb_artikelloeschen);
    ed_loeschgruppe = MakeEdit(gb_regalfunktion, "ed_loeschgruppe", QStringLiteral("-1"));
    rl->addRow(QStringLiteral("Artikelgruppe fürs Verschieben"), ed_loeschgruppe);
    cb_prefixerzwingen = MakeCheck(gb_regalfunktion, "cb_prefixerzwingen", QStringLiteral("Prefixeingabe erzwingen"));
    rl->addRow(cb_prefixerzwingen);
    regal->addWidget(gb_regalfunktion);
    auto* prefix = new QVBoxLayout;
    lbl_prefix = MakeLabel(this, "lbl_prefix", QStringLiteral("als Prefix"));
    ed_prefix = MakeCombo(this, "ed_prefix");
    btn_prefix = MakeButton(this, "btn_prefix", QStringLiteral("Lieferanten"));
    lbl_oder = MakeLabel(this, "lbl_oder", QStringLiteral("oder"));
    prefix->addWidget(lbl_prefix);
    prefix->addWidget(ed_prefix);
    prefix->addWidget(btn_prefix);
    prefix->addWidget(lbl_oder);
    regal->addLayout(prefix);
    gr_gruppen = Named<QTableWidget>(this, "gr_gruppen", 0, 1);
    gr_gruppen->setHorizontalHeaderLabels({QStringLiteral("Gruppe")});
    gr_gruppen->horizontalHeader()->setStretchLastSection(true);
    gr_gruppen->setSelectionBehavior(QAbstractItemView::SelectRows);
    gr_gruppen->setSelectionMode(QAbstractItemView::SingleSelection);
    // The grid only serves to pick a group; editing is off, so a name cannot be changed here by
    // mistake.
    gr_gruppen->setEditTriggers(QAbstractItemView::NoEditTriggers);
    gr_gruppen->setSortingEnabled(true);
    regal->addWidget(gr_gruppen, 1);
    haupt->addLayout(regal);
    auto* zustand = MakeCheck(this, kRegalZustand, QString());
    // The check box is in no layout. The explicit hide keeps it out of sight when the dialog shows
    // its children, and findChild still finds it by name.
    zustand->hide();

    Fussleiste(this, haupt, QStringLiteral("Artikeldaten"), QStringLiteral("Artikelimport starten"), r);
    haupt->addWidget(MakeLabel(this, "Label22", QStringLiteral("Artikelgruppe muß Zahl (Nummer) sein!")));
    // The helpers' local struct ends with the constructor; from here on the dialog's methods use
    // these members.
    me_protokoll = r.Protokoll;
    pb_fortschritt = r.Fortschritt;
    lbl_satz = r.Satz;
    lbl_satzanzahl = r.Satzanzahl;
    btn_sichern = r.Sichern;
    btn_uebergeben = r.Starten;
    btn_help = r.Hilfe;
    BitBtn1 = r.Schliessen;

    // The click methods reach the database and can throw. They run inside RunGuarded because an
    // exception must not travel through Qt's signal dispatch.
    connect(btn_uebergeben, &QPushButton::clicked, this, [this] { RunGuarded([this] { btn_uebergebenClick(); }); });
    connect(btn_prefix, &QPushButton::clicked, this, [this] { RunGuarded([this] { btn_prefixClick(); }); });
    // The list shows the supplier's second name too; the prefix is the name alone.
    connect(ed_prefix, &QComboBox::activated, this, [this](int i) { ed_prefix->setEditText(ed_prefix->itemData(i).toString()); });

    // Each entry is an object name, a dot and a property name, so renaming a control without its
    // entry here breaks the link. ed_prefix and ed_lagerort are not listed, so this list does not
    // keep their choices.
    auto* fs = new TFormStorage(this, QStringLiteral("fs_artikelimporteinfach"));
    fs->StoredProps = {QStringLiteral("ed_artikeldatei.text"), QStringLiteral("ed_datensatzab.value"),
                       QStringLiteral("ed_trennzeichen.text"), QStringLiteral("ed_tausender.text"),
                       QStringLiteral("rg_suchbegriff.itemIndex"), QStringLiteral("ed_loeschgruppe.text"),
                       QLatin1String(kRegalZustand) + QStringLiteral(".checked")};
    for (const char* c : {"cb_update", "cb_datanorm", "cb_datanormbez1bez2", "cb_protokoll", "cb_hochkommaentfernen",
                          "cb_artikelloeschen", "cb_prefixerzwingen"})
        fs->StoredProps << QLatin1String(c) + QStringLiteral(".checked");
    // Storing the index is enough, since it equals the column number whatever the entry's text
    // says.
    for (const char* c : kArtikelCombos)
        fs->StoredProps << QLatin1String(c) + QStringLiteral(".currentIndex");
    if (Session().CommandLineIniMode)
        ApplyIniPlacement(this);
    // Hides the shelf controls and unchecks the state box; showEvent later sets them from what the
    // state box then holds.
    RegalfunktionZeigen(false);
}

Tfrm_artikelimporteinfach::~Tfrm_artikelimporteinfach() = default;

// Sets the shelf controls from the state box and reads the groups anew. As GruppenLaden selects
// the first row, a group picked before is not kept across a new show event.
void Tfrm_artikelimporteinfach::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    const auto* zustand = findChild<QCheckBox*>(QLatin1String(kRegalZustand));
    RegalfunktionZeigen(zustand && zustand->isChecked());
    RunGuarded([this] { GruppenLaden(); });
}

// Runs when the window closes and not after a run, so several imports from one window share a
// single pass. It also runs if nothing was imported.
void Tfrm_artikelimporteinfach::closeEvent(QCloseEvent* event) {
    // Imported articles get their store rows when stores are in use.
    RunGuarded([] { CleanupLagerstamm(); });
    QDialog::closeEvent(event);
}

void Tfrm_artikelimporteinfach::keyPressEvent(QKeyEvent* event) {
    if (event->key() == Qt::Key_F2) {
        // isHidden() reports the control's own hidden flag, so a hidden box yields true and is
        // shown, and a shown one yields false and is hidden.
        RegalfunktionZeigen(gb_regalfunktion->isHidden());
        return;
    }
    QDialog::keyPressEvent(event);
}

// The one place that switches the shelf controls. It changes the state box together with them, so
// that the saved state and the screen agree.
void Tfrm_artikelimporteinfach::RegalfunktionZeigen(bool sichtbar) {
    if (auto* zustand = findChild<QCheckBox*>(QLatin1String(kRegalZustand)))
        zustand->setChecked(sichtbar);
    // Hiding these controls also changes the import: btn_uebergebenClick tests ed_prefix,
    // gr_gruppen and gb_regalfunktion with isHidden() to decide about the prefix, the group and
    // the moving of articles.
    for (QWidget* w : std::initializer_list<QWidget*>{gb_regalfunktion, ed_prefix, btn_prefix, lbl_prefix, gr_gruppen, lbl_oder})
        w->setVisible(sichtbar);
}

void Tfrm_artikelimporteinfach::GruppenLaden() {
    // With sorting on, setting an item could move its row at once, and the row index in use would
    // no longer be the right one. Sorting therefore stays off until the grid is filled.
    gr_gruppen->setSortingEnabled(false);
    gr_gruppen->setRowCount(0);
    TQuery q(MainDb(), QStringLiteral("select Artikelgruppe, Name_AG from Artikelgruppen order by Artikelgruppe"));
    for (q.Open(); !q.Eof(); q.Next()) {
        const int zeile = gr_gruppen->rowCount();
        gr_gruppen->insertRow(zeile);
        auto* item = new QTableWidgetItem(q.AsString(QStringLiteral("Name_AG")));
        // The grid shows only the name. The group number travels with the item through any
        // sorting, and btn_uebergebenClick reads it back from there.
        item->setData(Qt::UserRole, q.AsInteger(QStringLiteral("Artikelgruppe")));
        gr_gruppen->setItem(zeile, 0, item);
    }
    // Switching sorting on sorts at once by the header's current setting, which replaces the
    // query's order by number with one by name. The row selected next is thus the first one on
    // screen, not necessarily the lowest group number.
    gr_gruppen->setSortingEnabled(true);
    if (gr_gruppen->rowCount() > 0)
        gr_gruppen->selectRow(0);
}

// Copies the combo indexes unchanged: 0 for no field, otherwise the column number counted from 1.
TArtikelimportFormat Tfrm_artikelimporteinfach::Format() const {
    TArtikelimportFormat f;
    for (int i = 0; i < kArtikelimportFelder; ++i)
        f.Feld[i] = Feldwahl[i]->currentIndex();
    f.Trennzeichen = ed_trennzeichen->text();
    f.Tausender = ed_tausender->text();
    f.HochkommaEntfernen = cb_hochkommaentfernen->isChecked();
    f.Datanorm = cb_datanorm->isChecked();
    f.DatanormBez1Bez2 = cb_datanormbez1bez2->isChecked();
    return f;
}

// Collects the order and runs the import before returning. The log and the progress bar are reset
// first, so nothing from an earlier run remains if this one throws.
void Tfrm_artikelimporteinfach::btn_uebergebenClick() {
    me_protokoll->clear();
    pb_fortschritt->setValue(0);
    // The session's values come first and the controls' values are laid over them; the other way
    // round, the user's input would be lost.
    TArtikelimportAuftrag a = ArtikelimportAusSession();
    a.Datei = ed_artikeldatei->text();
    a.Format = Format();
    a.DatenAbZeile = ed_datensatzab->value();
    // The order carries the prefix text even when its combo is hidden; this flag tells the import
    // whether the user could see it.
    a.PrefixSichtbar = !ed_prefix->isHidden();
    a.Prefix = ed_prefix->currentText();
    a.PrefixErzwingen = cb_prefixerzwingen->isChecked();
    a.Update = cb_update->isChecked();
    a.Protokoll = cb_protokoll->isChecked();
    a.Suchbegriffquelle = rg_suchbegriff->ItemIndex();
    // The grid picks the group only where it is shown; otherwise the lowest group number.
    if (!gr_gruppen->isHidden() && gr_gruppen->currentRow() >= 0)
        a.Gruppe = gr_gruppen->item(gr_gruppen->currentRow(), 0)->data(Qt::UserRole);
    // The check box keeps its tick while the shelf box is hidden, and the tick is among the stored
    // settings. Without the test for the hidden box, articles would be moved by an option nobody
    // sees.
    a.ArtikelVerschieben = !gb_regalfunktion->isHidden() && cb_artikelloeschen->isChecked();
    a.Loeschgruppe = ed_loeschgruppe->text();
    a.Lagerort = GewaehlterLagerort(ed_lagerort);
    // The order only points to this local object. It must therefore be declared in this scope and
    // outlive the import call below.
    TFortschrittsAnzeige anzeige(pb_fortschritt, nullptr, lbl_satz, lbl_satzanzahl);
    a.Fortschritt = &anzeige;
    // Only places the cursor in the prefix box; a prefix of blanks counts as empty. The order
    // still goes to the import, whose notes then appear in the log.
    if (a.PrefixSichtbar && a.PrefixErzwingen && a.Prefix.trimmed().isEmpty())
        ed_prefix->setFocus();
    const TImportErgebnis e = ArtikelimportEinfach(a);
    Protokoll(me_protokoll, e.Hinweise);
}

// Refills the list from the suppliers without losing what the user typed. Clearing the combo
// empties its edit line, and the first item added to an empty combo becomes the current one, so
// the text is saved first and put back after the last item.
void Tfrm_artikelimporteinfach::btn_prefixClick() {
    const QString text = ed_prefix->currentText();
    ed_prefix->clear();
    TQuery q(MainDb(), QStringLiteral("select Name_LF, Zusatzname_LF from Lieferanten order by Name_LF"));
    for (q.Open(); !q.Eof(); q.Next()) {
        const QString name = q.AsString(QStringLiteral("Name_LF"));
        const QString zusatz = q.AsString(QStringLiteral("Zusatzname_LF"));
        // The item shows both names, its data holds only the first: "Muster" with the addition
        // "Nord" is listed as "Muster  Nord" but gives "Muster" as prefix once chosen.
        ed_prefix->addItem(zusatz.isEmpty() ? name : name + QStringLiteral("  ") + zusatz, name);
    }
    ed_prefix->setEditText(text);
    ed_prefix->showPopup();
}

// ---- Customers ----

Tfrm_kundenimporteinfach::Tfrm_kundenimporteinfach(QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("frm_kundenimporteinfach"));
    setWindowTitle(QStringLiteral("einfacher CSV Kundenimport"));
    setAttribute(Qt::WA_DeleteOnClose);
    frm_kundenimporteinfach = this;

    auto* haupt = new QVBoxLayout(this);
    TImportRahmen r;
    // Qt preselects the first filter, so this dialog starts with CSV files, while the article
    // dialog starts with all files.
    Dateizeile(this, haupt, QStringLiteral("Kundendatei (CSV)"), "ed_kundendatei",
               QStringLiteral("CSV Dateien (*.csv);;Alle Dateien (*.*)"), r);
    ed_kundendatei = r.Datei;
    btn_datei = r.Durchsuchen;

    auto* oben = new QHBoxLayout;
    auto* einstellungen = new QFormLayout;
    ed_datensatzab = DatenAb(this);
    einstellungen->addRow(QStringLiteral("Daten ab Zeile"), ed_datensatzab);
    ed_trennzeichen = Zeichen(this, "ed_trennzeichen", QStringLiteral(";"));
    einstellungen->addRow(QStringLiteral("Trennzeichen"), ed_trennzeichen);
    einstellungen->addRow(new QLabel(QStringLiteral("Standard ist Strichpunkt = ;"), this));
    cb_kundeauto = MakeCheck(this, "cb_kundeauto", QStringLiteral("Kundennummer automatisch vergeben"));
    einstellungen->addRow(cb_kundeauto);
    oben->addLayout(einstellungen);
    auto* felder = new QGridLayout;
    // Blocks of eight rows here: field 11 gives row 3 and block 1, so caption and combo stand in
    // columns 2 and 3.
    for (int i = 0; i < kKundenimportFelder; ++i) {
        felder->addWidget(new QLabel(QString::fromUtf8(kKundenLabels[i]), this), i % 8, (i / 8) * 2);
        Feldwahl[i] = ::Feldwahl(this, kKundenCombos[i]);
        felder->addWidget(Feldwahl[i], i % 8, (i / 8) * 2 + 1);
    }
    oben->addLayout(felder);
    haupt->addLayout(oben);

    Fussleiste(this, haupt, QStringLiteral("Kundendaten"), QStringLiteral("Kundenimport starten"), r);
    me_protokoll = r.Protokoll;
    pb_fortschritt = r.Fortschritt;
    lbl_satz = r.Satz;
    lbl_satzanzahl = r.Satzanzahl;
    btn_sichern = r.Sichern;
    btn_uebergeben = r.Starten;
    btn_help = r.Hilfe;
    BitBtn1 = r.Schliessen;

    connect(btn_uebergeben, &QPushButton::clicked, this, [this] { RunGuarded([this] { btn_uebergebenClick(); }); });

    // Object names such as ed_trennzeichen and cb_sonstiges1 occur in both dialogs, so each
    // storage has a name of its own.
    auto* fs = new TFormStorage(this, QStringLiteral("fs_kundenimporteinfach"));
    fs->StoredProps = {QStringLiteral("ed_kundendatei.text"), QStringLiteral("cb_kundeauto.checked"),
                       QStringLiteral("ed_datensatzab.value"), QStringLiteral("ed_trennzeichen.text")};
    for (const char* c : kKundenCombos)
        fs->StoredProps << QLatin1String(c) + QStringLiteral(".currentIndex");
    if (Session().CommandLineIniMode)
        ApplyIniPlacement(this);
}

Tfrm_kundenimporteinfach::~Tfrm_kundenimporteinfach() = default;

// Works like the article version, with the automatic numbering as the only option besides the
// columns and the separator.
TKundenimportFormat Tfrm_kundenimporteinfach::Format() const {
    TKundenimportFormat f;
    for (int i = 0; i < kKundenimportFelder; ++i)
        f.Feld[i] = Feldwahl[i]->currentIndex();
    f.Trennzeichen = ed_trennzeichen->text();
    f.KundeAuto = cb_kundeauto->isChecked();
    return f;
}

// Follows the same order of steps as the article import: reset the display, take the session's
// values, add the controls' values, run, then list the notes.
void Tfrm_kundenimporteinfach::btn_uebergebenClick() {
    me_protokoll->clear();
    pb_fortschritt->setValue(0);
    TKundenimportAuftrag a = KundenimportAusSession();
    a.Datei = ed_kundendatei->text();
    a.Format = Format();
    a.DatenAbZeile = ed_datensatzab->value();
    // Has to live until KundenimportEinfach returns, as the order holds only its address.
    TFortschrittsAnzeige anzeige(pb_fortschritt, nullptr, lbl_satz, lbl_satzanzahl);
    a.Fortschritt = &anzeige;
    const TImportErgebnis e = KundenimportEinfach(a);
    Protokoll(me_protokoll, e.Hinweise);
}

// Has to run before either dialog can be opened by its name; the strings are the keys the opener
// calls must use.
void RegisterEinfachImportFormulare() {
    RegisterFormOpener(QStringLiteral("Tfrm_artikelimporteinfach"), [](const QString&) {
        // The constructor enters the new dialog into the global pointer itself. It has no parent,
        // so its delete-on-close attribute is what frees it.
        auto* f = frm_artikelimporteinfach ? frm_artikelimporteinfach.data() : new Tfrm_artikelimporteinfach;
        f->show();
        f->raise();
    });
    RegisterFormOpener(QStringLiteral("Tfrm_kundenimporteinfach"), [](const QString&) {
        // A window that is already open is reused with its current input and only brought to the
        // front.
        auto* f = frm_kundenimporteinfach ? frm_kundenimporteinfach.data() : new Tfrm_kundenimporteinfach;
        f->show();
        f->raise();
    });
}
