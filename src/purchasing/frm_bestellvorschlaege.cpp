/*
 * Proposes order quantities in two dialogs and hands them to the purchase-order page. The first
 * lists suppliers with coloured marks and, for the current one, its articles with ticks and
 * editable quantities; the second lists what was sold of a supplier's articles in a period. Both
 * keep their rows in qry_artikelliste, where the list index equals the grid row, and both end in
 * VorschlagUebergeben, which enters the rows through the page's own field handlers. A dialog
 * closes only when that function reports success, so otherwise the user's entries stay on the
 * screen.
 */
#include "purchasing/frm_bestellvorschlaege.h"
#include "core/ui/spaltenbreiten.h"

#include "core/clock.h"
#include "core/data/database.h"
#include "core/data/query.h"
#include "core/data/transaction.h"
#include "core/errors.h"
#include "core/exceptions.h"
#include "core/prompts.h"
#include "core/rules/lookups.h"
#include "core/rules/report_format.h"
#include "core/rules/stock.h"
#include "core/session.h"
#include "core/startup.h"
#include "core/ui/anfangsgroesse.h"
#include "core/ui/controls.h"
#include "core/ui/formstorage.h"
#include "core/ui/hilfe.h"
#include "documents/entry/frm_artikelpositionen.h"
#include "documents/entry/frm_artikelpositionen_be.h"
#include "documents/rules/erfassungstabelle.h"
#include "purchasing/barcoderegeln.h"

#include <QCheckBox>
#include <QDateEdit>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QPushButton>
#include <QSpinBox>
#include <QTableWidget>
#include <QVBoxLayout>

RV_INSTANZ(Tfrm_bestellvorschlaege, frm_bestellvorschlaege);
RV_INSTANZ(Tfrm_abverkaeufe, frm_abverkaeufe);

namespace {
const QColor kGelb(0xFF, 0xFF, 0x00);
const QColor kGruen(0x00, 0xFF, 0x00);
const QString kUebergeben = QStringLiteral("V O R S C H L A G   ü b e r g e b e n");

QTableWidgetItem* Zelle(const QString& text, bool editierbar = false) {
    auto* item = new QTableWidgetItem(text);
    if (!editierbar)
        item->setFlags(item->flags() & ~Qt::ItemIsEditable);
    return item;
}
// Shows at most 12 significant digits and no trailing zeros, which hides binary rounding: 0.1 +
// 0.2 appears as 0.3. The decimal sign follows the default locale.
QString Menge(double wert) { return QLocale().toString(wert, 'g', 12); }
} // namespace

// Acts on the open purchase-order page as if the rows were keyed there: supplier if wanted, then
// the header, then row by row article and quantity. Gives false when there is no such page or its
// table is not open after the header step; no row has been entered then, though the supplier and
// header steps may already have run.
bool VorschlagUebergeben(int lieferant, bool lieferantSetzen, const QList<QPair<QString, double>>& zeilen) {
    // The pointer is null when the form is not open, so it is tested before the page is looked up
    // among its children.
    TBestellSeite* seite = frm_artikelpositionen ? frm_artikelpositionen->findChild<TBestellSeite*>() : nullptr;
    if (!seite)
        return false;
    if (lieferantSetzen) {
        // Setting the text in code does not make the user leave the field, so the exit handler has
        // to be called by hand.
        seite->ed_lieferant->setText(QString::number(lieferant));
        seite->ed_lieferantExit();
    }
    // Must come before the table is used, as the check below expects it to be open once the header
    // is confirmed.
    seite->btn_kopfok_stammkunde_beClick();
    TErfassungsTabelle* t = seite->Tabelle();
    if (!t || !t->Active())
        return false;
    const int merken = t->RecNo();
    for (const auto& [artikel, menge] : zeilen) {
        // A current row without an article is filled instead of leaving a gap. With one blank row
        // and two proposals, the first goes into the blank row; the second finds an article there
        // and is appended.
        if (t->IsEmpty() || !t->AsString(QStringLiteral("Artikel")).trimmed().isEmpty())
            t->Append();
        else
            t->Edit();
        t->SetValue(QStringLiteral("Artikel"), artikel);
        t->SetValue(QStringLiteral("Menge"), menge);
        // The article goes into the page's edit field as well, because the exit handlers belong to
        // the page. They run in keying order, article before quantity, while the row is still
        // being edited.
        seite->ed_artikel_be->setText(artikel);
        seite->ed_artikel_beExit();
        seite->ed_menge_beExit();
        // A handler may have ended the editing already, so the row is posted only if it is still
        // open.
        if (t->State() == dsEdit || t->State() == dsInsert)
            t->Post();
    }
    // Goes back to the row that was current before the transfer. The range check covers a table
    // that had no current row at the start.
    if (merken >= 0 && merken < t->RecordCount())
        t->MoveTo(merken);
    return true;
}

// ---- Order proposals ---------------------------------------------------------------------------------

Tfrm_bestellvorschlaege::Tfrm_bestellvorschlaege(QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("frm_bestellvorschlaege"));
    setWindowTitle(QStringLiteral("Bestellvorschläge"));
    // The dialog is deleted when it closes, so callers must not keep a plain pointer to it.
    setAttribute(Qt::WA_DeleteOnClose);
    Anfangsgroesse(this, 1100, kBildschirmHoehe);
    frm_bestellvorschlaege = this;

    gr_lieferanten = Named<QTableWidget>(this, "gr_lieferanten");
    gr_lieferanten->setColumnCount(3);
    gr_lieferanten->setHorizontalHeaderLabels({QStringLiteral("Lieferant"), QStringLiteral("Name"), QStringLiteral("Zusatzname")});
    gr_lieferanten->setSelectionBehavior(QAbstractItemView::SelectRows);
    gr_lieferanten->setSelectionMode(QAbstractItemView::SingleSelection);
    gr_lieferanten->setSortingEnabled(true);
    SpaltenNachInhalt(gr_lieferanten, QStringLiteral("Name"));
    // number, a name of some 35 letters and the second name's title, so the name reads whole on any screen
    gr_lieferanten->setMinimumWidth(440);
    // Ticked by default: what is already on order then counts as stock and is not proposed a
    // second time.
    cb_bestellteberuecksichtigen = MakeCheck(this, "cb_bestellteberuecksichtigen", QStringLiteral("bereits bestellte Mengen \nberücksichtigen"), true);
    rg_auswahl = new TRadioGroup(QString(), {QStringLiteral("alle Artikel"), QStringLiteral("nur Unterschreitungen")}, this);
    rg_auswahl->setObjectName(QStringLiteral("rg_auswahl"));
    rg_auswahl->SetItemIndex(0);
    gr_artikelliste = Named<QTableWidget>(this, "gr_artikelliste");
    gr_artikelliste->setColumnCount(8);
    gr_artikelliste->setHorizontalHeaderLabels({QStringLiteral("Auswahl"), QStringLiteral("Menge"), QStringLiteral("EH"), QStringLiteral("Artikel"),
                                                QStringLiteral("Artikelbezeichnung"), QStringLiteral("Bestand"), QStringLiteral("Mindestb."),
                                                QStringLiteral("Preis")});
    SpaltenNachInhalt(gr_artikelliste, QStringLiteral("Artikelbezeichnung"));
    gr_artikelliste->setMinimumWidth(530);  // its eight titles whole beside the suppliers
    btn_gruengelb = MakeButton(this, "btn_gruengelb", QStringLiteral("alle Grün oder Gelb anhaken"));
    btn_gruen = MakeButton(this, "btn_gruen", QStringLiteral("alle Grün anhaken"));
    btn_alle = MakeButton(this, "btn_alle", QStringLiteral("alle anhaken"));
    btn_keine = MakeButton(this, "btn_keine", QStringLiteral("alle enthaken"));
    btn_uebergeben = MakeButton(this, "btn_uebergeben", kUebergeben);
    btn_help = MakeButton(this, "btn_help", QStringLiteral("Hilfe"));
    btn_schliessen = MakeButton(this, "btn_schliessen", QStringLiteral("Schliessen"));

    auto* root = new QHBoxLayout(this);
    auto* links = new QVBoxLayout;
    links->addWidget(gr_lieferanten, 1);
    links->addWidget(cb_bestellteberuecksichtigen);
    links->addWidget(rg_auswahl);
    auto* gelb = MakeLabel(this, "lbl_gelb", QStringLiteral("Mindestbestandsunterschreitungen"));
    gelb->setStyleSheet(QStringLiteral("background-color: #FFFF00;"));
    auto* gruen = MakeLabel(this, "lbl_gruen", QStringLiteral("Unterschreitungen & billigster Lief."));
    gruen->setStyleSheet(QStringLiteral("background-color: #00FF00;"));
    links->addWidget(gelb);
    links->addWidget(gruen);
    // the suppliers' names whole beside number and second name: some 440 px of a 1024 px screen
    root->addLayout(links, 4);
    auto* rechts = new QVBoxLayout;
    rechts->addWidget(gr_artikelliste, 1);
    auto* haken = new QHBoxLayout;
    for (QPushButton* b : {btn_gruengelb, btn_gruen, btn_alle, btn_keine})
        haken->addWidget(b);
    rechts->addLayout(haken);
    auto* fuss = new QHBoxLayout;
    fuss->addWidget(btn_uebergeben, 1);
    fuss->addWidget(btn_help);
    fuss->addWidget(btn_schliessen);
    rechts->addLayout(fuss);
    root->addLayout(rechts, 5);

    // The signal also comes when only the column changes; reading the articles again then would
    // throw away ticks and quantities the user has changed.
    connect(gr_lieferanten, &QTableWidget::currentCellChanged, this, [this](int row, int, int vorher, int) {
        if (row != vorher)
            RunGuarded([this] { FillBestellvorschlaege(); });
    });
    // Sorting moves the suppliers to other rows, so the article list is read again for the one
    // that is current.
    connect(gr_lieferanten->horizontalHeader(), &QHeaderView::sectionClicked, this, [this] { RunGuarded([this] { FillBestellvorschlaege(); }); });
    connect(rg_auswahl, &TRadioGroup::Click, this, [this] { RunGuarded([this] { FillBestellvorschlaege(); }); });
    // This choice changes the colours of the suppliers too, so the whole supplier list is loaded
    // again, which ends by filling the article list. The radio group above affects the article
    // list alone.
    connect(cb_bestellteberuecksichtigen, &QCheckBox::clicked, this, [this] { RunGuarded([this] { LieferantenLaden(); }); });
    connect(btn_gruengelb, &QPushButton::clicked, this, [this] { Anhaken(0); });
    connect(btn_gruen, &QPushButton::clicked, this, [this] { Anhaken(1); });
    connect(btn_alle, &QPushButton::clicked, this, [this] { Anhaken(2); });
    connect(btn_keine, &QPushButton::clicked, this, [this] { Anhaken(3); });
    connect(btn_uebergeben, &QPushButton::clicked, this, [this] { RunGuarded([this] { btn_uebergebenClick(); }); });
    connect(btn_help, &QPushButton::clicked, this, [] { OpenHelpContext(430); });
    connect(btn_schliessen, &QPushButton::clicked, this, &QDialog::reject);
    EnterWechseltFeld(this);

    auto* fs = new TFormStorage(this, QStringLiteral("fs_bestellvorschlaege"));
    // The paths consist of object name and property, so they must be changed together with the
    // names given above.
    fs->StoredProps = {QStringLiteral("rg_auswahl.itemIndex"), QStringLiteral("cb_bestellteberuecksichtigen.checked")};
    if (Session().CommandLineIniMode)
        ApplyIniPlacement(this);
}

Tfrm_bestellvorschlaege::~Tfrm_bestellvorschlaege() = default;

void Tfrm_bestellvorschlaege::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    if (m_gezeigt)
        return;
    // Set before loading, so a further show event, even one during loading, does not load the
    // lists twice.
    m_gezeigt = true;
    RunGuarded([this] { FormShow(); });
}

void Tfrm_bestellvorschlaege::FormShow() {
    // The marks and proposals compare stock with minimum, so the stock is rebuilt before the
    // suppliers are loaded.
    if (Session().LagerorteAktiv && Session().LagerorteSynchron)
        RunInTransaction(MainDb(), QStringLiteral("Lagerbestand synchronisieren"), [] { RebuildLagerbestand(); });
    LieferantenLaden();
}

// Reads the suppliers anew, colours them and puts the cursor on the first one, whichever was
// current before. The marks are determined supplier by supplier, so the time needed grows with
// their number.
void Tfrm_bestellvorschlaege::LieferantenLaden() {
    const bool mitBestellten = cb_bestellteberuecksichtigen->isChecked();
    // Without this, filling the grid and setting the cursor would report changes of row and read
    // the articles in between; they are read once, at the end.
    QSignalBlocker sperre(gr_lieferanten);
    // With sorting on, a row could move as soon as its first cell is set, and the name cells would
    // land in another supplier's row.
    gr_lieferanten->setSortingEnabled(false);
    gr_lieferanten->setRowCount(0);
    TQuery q(MainDb(), QStringLiteral("select Lieferant, Name_LF, Zusatzname_LF from Lieferanten order by Name_LF, Lieferant"));
    int r = 0;
    for (q.Open(); !q.Eof(); q.Next(), ++r) {
        const int lieferant = q.AsInteger(QStringLiteral("Lieferant"));
        gr_lieferanten->insertRow(r);
        auto* nr = Zelle(QString());
        // Stored as a number and not as text, so that the column sorts 9 before 10;
        // AktuellerLieferant reads it back from here.
        nr->setData(Qt::DisplayRole, lieferant);
        gr_lieferanten->setItem(r, 0, nr);
        gr_lieferanten->setItem(r, 1, Zelle(q.AsString(QStringLiteral("Name_LF"))));
        gr_lieferanten->setItem(r, 2, Zelle(q.AsString(QStringLiteral("Zusatzname_LF"))));
        const TLieferantenMarken m = LieferantenMarken(lieferant, mitBestellten);
        if (m.Gelb || m.Gruen)
            for (int c = 0; c < 3; ++c)
                gr_lieferanten->item(r, c)->setBackground(m.Gruen ? kGruen : kGelb);
    }
    // Sorts at once by the header's current column and direction. The cursor is set afterwards, so
    // row 0 is the top row as shown, not the first one read.
    gr_lieferanten->setSortingEnabled(true);
    if (gr_lieferanten->rowCount() > 0)
        gr_lieferanten->setCurrentCell(0, 0);
    FillBestellvorschlaege();
}

// Gives -1 when no row is current, as with an empty supplier table; callers test for a negative
// number.
int Tfrm_bestellvorschlaege::AktuellerLieferant() const {
    const int row = gr_lieferanten->currentRow();
    return row < 0 ? -1 : gr_lieferanten->item(row, 0)->data(Qt::DisplayRole).toInt();
}

void Tfrm_bestellvorschlaege::FillBestellvorschlaege() {
    const int lieferant = AktuellerLieferant();
    // Replaces the list completely, so ticks and quantities changed in the grid are lost. Without
    // a supplier the list is empty and the grid is cleared.
    qry_artikelliste = lieferant < 0 ? QList<TVorschlagZeile>()
                                     : LeseBestellvorschlaege(lieferant, rg_auswahl->ItemIndex(), cb_bestellteberuecksichtigen->isChecked());
    ListeZeigen();
}

void Tfrm_bestellvorschlaege::ListeZeigen() {
    QSignalBlocker sperre(gr_artikelliste);
    // Grid row r shows list entry r. ListeLesen and Anhaken rely on this, so this grid must not be
    // sorted by itself, unlike the supplier grid.
    gr_artikelliste->setRowCount(qry_artikelliste.size());
    for (int r = 0; r < qry_artikelliste.size(); ++r) {
        const TVorschlagZeile& z = qry_artikelliste[r];
        auto* auswahl = new QTableWidgetItem;
        // The flags are set afresh without the editable one: the box can be ticked, but no text
        // can be typed beside it.
        auswahl->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemIsUserCheckable);
        auswahl->setCheckState(z.Auswahl ? Qt::Checked : Qt::Unchecked);
        gr_artikelliste->setItem(r, kAuswahl, auswahl);
        // The quantity is the one text cell the user may change.
        gr_artikelliste->setItem(r, kMenge, Zelle(Menge(z.Menge), true));
        gr_artikelliste->setItem(r, kEinheit, Zelle(z.Einheit));
        gr_artikelliste->setItem(r, kArtikel, Zelle(z.Artikel));
        gr_artikelliste->setItem(r, kName, Zelle(z.Name_AR));
        gr_artikelliste->setItem(r, kBestand, Zelle(Menge(z.Lagerbestand)));
        gr_artikelliste->setItem(r, kMindest, Zelle(Menge(z.Mindestbestand)));
        gr_artikelliste->setItem(r, kPreis, Zelle(ZahlMitStellen(z.Preis)));
        if (z.Gelb || z.Gruen)
            for (int c = 0; c < 8; ++c)
                gr_artikelliste->item(r, c)->setBackground(z.Gruen ? kGruen : kGelb);
    }
    if (!qry_artikelliste.isEmpty())
        gr_artikelliste->setCurrentCell(0, kAuswahl);
}

// Brings the user's ticks and quantities from the grid back into the list. The quantity text of
// unticked rows is converted too, not just that of the chosen ones.
void Tfrm_bestellvorschlaege::ListeLesen() {
    for (int r = 0; r < qry_artikelliste.size(); ++r) {
        qry_artikelliste[r].Auswahl = gr_artikelliste->item(r, kAuswahl)->checkState() == Qt::Checked;
        qry_artikelliste[r].Menge = ErfassteZahl(gr_artikelliste->item(r, kMenge)->text(), QStringLiteral("Menge"));
    }
}

void Tfrm_bestellvorschlaege::Anhaken(int art) {
    for (int r = 0; r < qry_artikelliste.size(); ++r) {
        const TVorschlagZeile& z = qry_artikelliste[r];
        // art 0 ticks green or yellow rows, 1 green rows, 2 every row; with 3 the last comparison
        // is false, so every tick is removed. A row ticked by hand loses its tick when it does not
        // match. Only the boxes change here; the list follows in ListeLesen.
        const bool an = art == 0 ? (z.Gelb || z.Gruen) : art == 1 ? z.Gruen : art == 2;
        gr_artikelliste->item(r, kAuswahl)->setCheckState(an ? Qt::Checked : Qt::Unchecked);
    }
    if (!qry_artikelliste.isEmpty())
        gr_artikelliste->setCurrentCell(0, kAuswahl);
}

void Tfrm_bestellvorschlaege::btn_uebergebenClick() {
    // Must come first, as the loop below takes choice and quantity from the list, not from the
    // grid.
    ListeLesen();
    const int lieferant = AktuellerLieferant();
    if (lieferant < 0)
        return;
    QList<QPair<QString, double>> zeilen;
    for (const TVorschlagZeile& z : qry_artikelliste)
        if (z.Auswahl)
            zeilen << qMakePair(z.Artikel, z.Menge);
    // Without any tick the list passed on is empty, yet the supplier and the header are still set
    // on the page. On false the dialog stays open with its ticks.
    if (VorschlagUebergeben(lieferant, true, zeilen))
        accept();
}

// ---- Sales-based proposals ---------------------------------------------------------------------------

Tfrm_abverkaeufe::Tfrm_abverkaeufe(QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("frm_abverkaeufe"));
    setWindowTitle(QStringLiteral("Bestellvorschläge nach Abverkauf"));
    setAttribute(Qt::WA_DeleteOnClose);
    resize(800, 600);
    frm_abverkaeufe = this;

    // The hidden field carries the supplier number; -1 stands for none until LieferantUebernehmen
    // is called.
    ed_lieferant = MakeEdit(this, "ed_lieferant", QStringLiteral("-1"));
    ed_lieferant->hide();
    lbl_lieferantenname = MakeLabel(this, "lbl_lieferantenname", QStringLiteral("kein Lieferant"));
    ed_vondatum = Named<QDateEdit>(this, "ed_vondatum");
    ed_bisdatum = Named<QDateEdit>(this, "ed_bisdatum");
    for (QDateEdit* d : {ed_vondatum, ed_bisdatum}) {
        d->setCalendarPopup(true);
        d->setDisplayFormat(QStringLiteral("dd.MM.yyyy"));
    }
    ed_wochen = Named<QSpinBox>(this, "ed_wochen");
    ed_wochen->setRange(1, 52);
    ed_wochen->setValue(2);
    btn_anzeigen = MakeButton(this, "btn_anzeigen", QStringLiteral("neu anzeigen"));
    gr_artikelliste = Named<QTableWidget>(this, "gr_artikelliste");
    gr_artikelliste->setColumnCount(3);
    gr_artikelliste->setHorizontalHeaderLabels({QStringLiteral("Artikel"), QStringLiteral("Bezeichnung"), QStringLiteral("verkaufte Menge")});
    SpaltenNachInhalt(gr_artikelliste, QStringLiteral("Bezeichnung"));
    btn_uebergeben = MakeButton(this, "btn_uebergeben", kUebergeben);
    btn_schliessen = MakeButton(this, "btn_schliessen", QStringLiteral("Schliessen"));

    auto* root = new QVBoxLayout(this);
    root->addWidget(lbl_lieferantenname);
    auto* zeitraum = new QHBoxLayout;
    zeitraum->addWidget(MakeLabel(this, "lbl_von", QStringLiteral("im Zeitraum von")));
    zeitraum->addWidget(ed_vondatum);
    zeitraum->addWidget(MakeLabel(this, "lbl_bis", QStringLiteral("bis")));
    zeitraum->addWidget(ed_bisdatum);
    zeitraum->addWidget(MakeLabel(this, "lbl_letzten", QStringLiteral("letzten")));
    zeitraum->addWidget(ed_wochen);
    zeitraum->addWidget(MakeLabel(this, "lbl_wochen", QStringLiteral("Wochen")));
    zeitraum->addWidget(btn_anzeigen);
    zeitraum->addStretch();
    root->addLayout(zeitraum);
    root->addWidget(gr_artikelliste, 1);
    auto* fuss = new QHBoxLayout;
    fuss->addWidget(btn_uebergeben, 1);
    fuss->addWidget(btn_schliessen);
    root->addLayout(fuss);

    // Changing the weeks moves the start date but does not read the sales; that takes a click on
    // the show button.
    connect(ed_wochen, qOverload<int>(&QSpinBox::valueChanged), this, [this] { ed_wochenChange(); });
    connect(btn_anzeigen, &QPushButton::clicked, this, [this] { RunGuarded([this] { btn_anzeigenClick(); }); });
    connect(btn_uebergeben, &QPushButton::clicked, this, [this] { RunGuarded([this] { btn_uebergebenClick(); }); });
    connect(btn_schliessen, &QPushButton::clicked, this, &QDialog::reject);

    auto* fs = new TFormStorage(this, QStringLiteral("fs_abverkaeufe"));
    fs->StoredProps = {QStringLiteral("ed_wochen.value")};
    if (Session().CommandLineIniMode)
        ApplyIniPlacement(this);
}

Tfrm_abverkaeufe::~Tfrm_abverkaeufe() = default;

void Tfrm_abverkaeufe::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    if (m_gezeigt)
        return;
    // Set before loading for the same reason as in the other dialog. The supplier has to be handed
    // over before the first show, because the list is read right then.
    m_gezeigt = true;
    RunGuarded([this] { FormShow(); });
}

void Tfrm_abverkaeufe::LieferantUebernehmen(const QString& lieferant, const QString& lieferantenname) {
    ed_lieferant->setText(lieferant);
    lbl_lieferantenname->setText(QStringLiteral("Verkäufe von Lieferant ") + lieferantenname);
}

void Tfrm_abverkaeufe::FormShow() {
    // The weeks are counted back from today: with 2 weeks on 15 March the period starts on 1
    // March. As the sales of both end days count, it covers 15 days, not 14.
    ed_vondatum->setDate(Now().date().addDays(-7 * ed_wochen->value()));
    ed_bisdatum->setDate(Now().date());
    btn_anzeigenClick();
}

// The end date is left alone, so after the user has changed it the period no longer spans exactly
// the chosen weeks.
void Tfrm_abverkaeufe::ed_wochenChange() { ed_vondatum->setDate(Now().date().addDays(-7 * ed_wochen->value())); }

void Tfrm_abverkaeufe::btn_anzeigenClick() {
    // Text that is not a number turns into 0 and is then looked up as supplier 0.
    qry_artikelliste = LeseAbverkaeufe(ed_lieferant->text().trimmed().toInt(), ed_vondatum->date(), ed_bisdatum->date());
    gr_artikelliste->setRowCount(qry_artikelliste.size());
    for (int r = 0; r < qry_artikelliste.size(); ++r) {
        gr_artikelliste->setItem(r, 0, Zelle(qry_artikelliste[r].Artikel));
        gr_artikelliste->setItem(r, 1, Zelle(qry_artikelliste[r].Name_AR));
        gr_artikelliste->setItem(r, 2, Zelle(ZahlMitStellen(qry_artikelliste[r].Gesamtmenge)));
    }
}

void Tfrm_abverkaeufe::btn_uebergebenClick() {
    if (qry_artikelliste.isEmpty())
        return;
    QList<QPair<QString, double>> zeilen;
    // Every listed article is passed on, with the quantity sold as the quantity to order; neither
    // stock nor order multiple is taken into account.
    for (const TAbverkaufZeile& z : qry_artikelliste)
        zeilen << qMakePair(z.Artikel, z.Gesamtmenge);
    // With false the supplier on the page stays as it is and the number passed here has no effect.
    if (VorschlagUebergeben(ed_lieferant->text().trimmed().toInt(), false, zeilen))
        accept();
}
