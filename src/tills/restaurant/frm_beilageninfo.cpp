/*
 * Edits the kitchen note and the price of one order line in a modal dialog and writes both back.
 * ZeigeKuechenInfo drives it: it reads the line, fills the dialog, presets the session's hand-back
 * fields, runs the dialog and stores what those fields then hold. The note lives only in the text
 * box, which the click handlers read as lines, extend and write back, while the price lives in
 * m_neu and the price boxes merely mirror it. A modifier click sets m_modifikator, which is then
 * passed along when a side dish changes the price. The side-dish list loads on show, and m_offen
 * keeps the letter filter and the side-dish button idle until that has worked.
 */
#include "tills/restaurant/frm_beilageninfo.h"

#include "core/exceptions.h"
#include "core/prompts.h"
#include "core/rules/report_format.h"
#include "core/session.h"
#include "core/ui/controls.h"
#include "core/ui/titelleiste.h"
#include "core/ui/formstorage.h"
#include "core/ui/hilfe.h"
#include "tills/retail/glasknopf.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>

namespace {
// ResetZusatzfarben picks a colour by i / 4 from a palette of four, so more than 16 buttons would
// read past its end.
constexpr int kKnoepfe = 16;
// SetzeKnopftexte can replace the captions from the fifth on; the first four stay as written here.
const char* const kKnopftexte[kKnoepfe] = {"weniger", "mehr", "ohne", "mit", "blutig", "medium", "medium well", "durch",
                                          "Frei 1", "Frei 2", "Frei 3", "Frei 4", "Frei 5", "Frei 6", "Frei 7", "Frei 8"};
// Delphi colours ($BBGGRR) of the four rows and of the selected modifier
constexpr int kGelb = 0x00FFFF, kGruen = 4227072, kBlau = 16744448, kOrange = 33023, kRot = 255, kNotizFarbe = 8454143;
// The second section formats negative amounts.
const QString kPreisFormat = QStringLiteral(",0.00;- ,0.00");
}  // namespace

// Builds the widgets first, then the connections, then loads the stored switches. The line's data
// and the side dishes come later, through SetzeZeile and showEvent.
Tfrm_beilageninfo::Tfrm_beilageninfo(QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("frm_beilageninfo"));
    setWindowTitle(QStringLiteral("KÜCHENINFORMATION"));
    TitelGanz(this);
    setAttribute(Qt::WA_DeleteOnClose);
    auto* haupt = new QHBoxLayout(this);
    auto* links = new QVBoxLayout;
    lbl_artikel = MakeLabel(this, "lbl_artikel", QString());
    links->addWidget(lbl_artikel);

    auto* knoepfe = new QGridLayout;
    for (int i = 0; i < kKnoepfe; ++i) {
        auto* k = new TGlasKnopf(this, QStringLiteral("b_%1").arg(i + 1).toLatin1().constData());
        k->setText(QString::fromUtf8(kKnopftexte[i]));
        k->setMinimumSize(96, 48);
        // The handler counts from 1 like the object names, while the list b counts from 0.
        connect(k, &QPushButton::clicked, this, [this, i] { b_1Click(i + 1); });
        // Four buttons to a row: b_7 has i = 6 and lands in row 1, column 2.
        knoepfe->addWidget(k, i / 4, i % 4);
        b << k;
    }
    links->addLayout(knoepfe);
    // the rows' colours are kept on hidden buttons, as the note's colours can be set there
    const std::pair<TGlasKnopf**, std::pair<const char*, int>> palette[] = {
        {&btn_gelb, {"btn_gelb", kGelb}}, {&btn_gruen, {"btn_gruen", kGruen}}, {&btn_blau, {"btn_blau", kBlau}}, {&btn_orange, {"btn_orange", kOrange}}};
    for (const auto& [ziel, def] : palette) {
        *ziel = new TGlasKnopf(this, def.first);
        (*ziel)->SetBackColor(AusTColor(def.second));
        (*ziel)->hide();
    }
    // Reads the colours from the four hidden buttons, so it can run only after they and the
    // sixteen modifiers exist.
    ResetZusatzfarben();

    me_kuecheninfo = new QPlainTextEdit(this);
    me_kuecheninfo->setObjectName(QStringLiteral("me_kuecheninfo"));
    me_kuecheninfo->setStyleSheet(QStringLiteral("background-color: %1").arg(AusTColor(kNotizFarbe).name()));
    links->addWidget(me_kuecheninfo);
    auto* notiz = new QHBoxLayout;
    btn_neuezeile = MakeButton(this, "btn_neuezeile", QStringLiteral("neue Zeile"));
    SpeedButton4 = MakeButton(this, "SpeedButton4", QStringLiteral("neu beginnen"));
    notiz->addWidget(btn_neuezeile);
    notiz->addWidget(SpeedButton4);
    links->addLayout(notiz);

    auto* preise = new QGridLayout;
    ed_original = MakeEdit(this, "ed_original");
    ed_neu = MakeEdit(this, "ed_neu");
    // Nobody types a price here; the boxes show m_original and m_neu, and ZeigePreis refreshes
    // them.
    for (QLineEdit* e : {ed_original, ed_neu}) {
        e->setReadOnly(true);
        e->setAlignment(Qt::AlignRight);
    }
    preise->addWidget(MakeLabel(this, "lbl_original", QStringLiteral("Originalpreis")), 0, 0);
    preise->addWidget(ed_original, 0, 1);
    preise->addWidget(MakeLabel(this, "lbl_neu", QStringLiteral("neuer Preis")), 1, 0);
    preise->addWidget(ed_neu, 1, 1);
    links->addLayout(preise);
    cb_mit = MakeCheck(this, "cb_mit", QStringLiteral("bei *mit* Beilage Preis um Beilagenpreis erhöhen"), true);
    cb_ohne = MakeCheck(this, "cb_ohne", QStringLiteral("bei *ohne* Beilage Preis um Beilagenpreis reduzieren"), true);
    links->addWidget(cb_mit);
    links->addWidget(cb_ohne);
    auto* unten = new QHBoxLayout;
    btn_uebergeben = MakeButton(this, "btn_uebergeben", QStringLiteral("INFO ÜBERGEBEN"));
    btn_abrrechne = MakeButton(this, "btn_abrrechne", QStringLiteral("Abbrechen"));
    SpeedButton1 = MakeButton(this, "SpeedButton1", QStringLiteral("Hilfe"));
    unten->addWidget(btn_uebergeben);
    unten->addWidget(btn_abrrechne);
    unten->addWidget(SpeedButton1);
    links->addLayout(unten);
    haupt->addLayout(links, 3);

    auto* rechts = new QVBoxLayout;
    // Grid rows match m_beilagen by index, and btn_beilageClick relies on that. Sorting the grid
    // by itself would book the wrong side dish.
    gr_beilagen = new QTableWidget(0, 3, this);
    gr_beilagen->setObjectName(QStringLiteral("gr_beilagen"));
    gr_beilagen->setHorizontalHeaderLabels({QStringLiteral("Artikel"), QStringLiteral("Beilage"), QStringLiteral("Preis")});
    gr_beilagen->setColumnHidden(0, true);
    gr_beilagen->setColumnWidth(1, 236);
    gr_beilagen->setColumnWidth(2, 72);
    gr_beilagen->verticalHeader()->setDefaultSectionSize(35);
    gr_beilagen->verticalHeader()->hide();
    gr_beilagen->setEditTriggers(QAbstractItemView::NoEditTriggers);
    gr_beilagen->setSelectionBehavior(QAbstractItemView::SelectRows);
    gr_beilagen->setSelectionMode(QAbstractItemView::SingleSelection);
    rechts->addWidget(gr_beilagen);
    auto* pfeile = new QHBoxLayout;
    btn_artikelgruppe_up = MakeButton(this, "btn_artikelgruppe_up", QStringLiteral("▲"));
    btn_artikelgruppe_down = MakeButton(this, "btn_artikelgruppe_down", QStringLiteral("▼"));
    btn_beilage = MakeButton(this, "btn_beilage", QStringLiteral("Beilage"));
    pfeile->addWidget(btn_artikelgruppe_up);
    pfeile->addWidget(btn_artikelgruppe_down);
    pfeile->addWidget(btn_beilage);
    rechts->addLayout(pfeile);
    auto* pnl_filter = new QWidget(this);
    pnl_filter->setObjectName(QStringLiteral("pnl_filter"));
    auto* buchstaben = new QGridLayout(pnl_filter);
    for (int tag = 1; tag <= 26; ++tag) {
        auto* f = MakeButton(pnl_filter, QStringLiteral("F%1").arg(tag).toLatin1().constData(), QString(QLatin1Char(char('A' + tag - 1))));
        f->setProperty("Tag", tag);
        connect(f, &QPushButton::clicked, this, [this, tag] { F1Click(tag); });
        // Nine letters to a row: Z has tag 26 and lands in row 2, column 7, which leaves column 8
        // for "Alle".
        buchstaben->addWidget(f, (tag - 1) / 9, (tag - 1) % 9);
        F << f;
    }
    Falle = MakeButton(pnl_filter, "Falle", QStringLiteral("Alle"));
    Falle->setProperty("Tag", 27);
    // 27 lies outside the letter range, so F1Click only clears the filter.
    connect(Falle, &QPushButton::clicked, this, [this] { F1Click(27); });
    buchstaben->addWidget(Falle, 2, 8);
    rechts->addWidget(pnl_filter);
    // Hidden, but it carries the filter: the letter buttons write into it and its textChanged
    // signal reloads the list.
    ed_artikelsuche = MakeEdit(this, "ed_artikelsuche");
    ed_artikelsuche->hide();
    haupt->addLayout(rechts, 2);

    connect(btn_beilage, &QPushButton::clicked, this, &Tfrm_beilageninfo::btn_beilageClick);
    connect(gr_beilagen, &QTableWidget::cellDoubleClicked, this, [this] { btn_beilageClick(); });
    connect(btn_neuezeile, &QPushButton::clicked, this, &Tfrm_beilageninfo::btn_neuezeileClick);
    connect(SpeedButton4, &QPushButton::clicked, this, &Tfrm_beilageninfo::SpeedButton4Click);
    connect(btn_uebergeben, &QPushButton::clicked, this, &Tfrm_beilageninfo::btn_uebergebenClick);
    connect(btn_abrrechne, &QPushButton::clicked, this, &Tfrm_beilageninfo::btn_abrrechneClick);
    connect(btn_artikelgruppe_up, &QPushButton::clicked, this, &Tfrm_beilageninfo::btn_artikelgruppe_upClick);
    connect(btn_artikelgruppe_down, &QPushButton::clicked, this, &Tfrm_beilageninfo::btn_artikelgruppe_downClick);
    connect(SpeedButton1, &QPushButton::clicked, this, &Tfrm_beilageninfo::SpeedButton1Click);
    connect(ed_artikelsuche, &QLineEdit::textChanged, this, &Tfrm_beilageninfo::ed_artikelsucheChange);

    // only the two price switches are kept between uses
    FormStorage1 = new TFormStorage(this, QStringLiteral("FormStorage1"));
    FormStorage1->StoredProps = {QStringLiteral("cb_mit.checked"), QStringLiteral("cb_ohne.checked")};
    if (Session().CommandLineIniMode)
        ApplyIniPlacement(this);
    // Runs after the check boxes are made, because the stored properties name them; a stored state
    // replaces their checked default.
    FormStorage1->Load();
    ZeigePreis();
}

// The current price may already contain side dishes from an earlier visit. New ones build on it,
// while "neu beginnen" returns to preisOriginal.
void Tfrm_beilageninfo::SetzeZeile(const QString& artikelName, double preisOriginal, double preis, const QString& kuechenInfo) {
    lbl_artikel->setText(artikelName);
    m_original = preisOriginal;
    m_neu = preis;
    // An empty note leaves the text box as it is.
    if (!kuechenInfo.isEmpty())
        me_kuecheninfo->setPlainText(KuechenNotizZeilen(kuechenInfo).join(QLatin1Char('\n')));
    ZeigePreis();
}

void Tfrm_beilageninfo::SetzeKnopftexte(const QStringList& texte) {
    // The first text goes to b[4], which is b_5. Twelve texts fill the buttons up to b_16, and
    // further ones are ignored.
    for (int i = 0; i < texte.size() && i + 4 < kKnoepfe; ++i)
        b[i + 4]->setText(texte[i]);
}

void Tfrm_beilageninfo::ZeigePreis() {
    ed_original->setText(FormatFloat(kPreisFormat, m_original));
    ed_neu->setText(FormatFloat(kPreisFormat, m_neu));
}

// Gives the buttons their row colour back, four to a colour: b[5] takes palette[1], the green one.
// This also removes the red of the last chosen modifier.
void Tfrm_beilageninfo::ResetZusatzfarben() {
    const TGlasKnopf* palette[4] = {btn_gelb, btn_gruen, btn_blau, btn_orange};
    for (int i = 0; i < b.size(); ++i)
        b[i]->SetBackColor(palette[i / 4]->BackColor());
}

namespace {
// Splitting an empty string would give one empty line. Returning no lines instead lets
// btn_neuezeileClick tell an empty note from one that has text.
QStringList NotizZeilen(const QPlainTextEdit* edit) {
    const QString text = edit->toPlainText();
    return text.isEmpty() ? QStringList() : text.split(QLatin1Char('\n'));
}
void SetzeNotiz(QPlainTextEdit* edit, const QStringList& zeilen) { edit->setPlainText(zeilen.join(QLatin1Char('\n'))); }
}  // namespace

// The chosen modifier stays in force for the side dishes that follow, until another button
// replaces it.
void Tfrm_beilageninfo::b_1Click(int nummer) {
    if (nummer < 1 || nummer > b.size())
        return;
    ResetZusatzfarben();
    b[nummer - 1]->SetBackColor(AusTColor(kRot));
    m_modifikator = nummer;
    QStringList zeilen = NotizZeilen(me_kuecheninfo);
    // Takes the caption as it stands on the button, so the till's own texts from SetzeKnopftexte
    // go into the note.
    KuechenNotizAnhaengen(zeilen, b[nummer - 1]->text());
    SetzeNotiz(me_kuecheninfo, zeilen);
}

void Tfrm_beilageninfo::btn_beilageClick() {
    const int zeile = gr_beilagen->currentRow();
    // currentRow is -1 when no row is current, and the list may be empty after a filter without
    // hits.
    if (!m_offen || m_beilagen.isEmpty() || zeile < 0 || zeile >= m_beilagen.size())
        return;
    const TBeilage& beilage = m_beilagen[zeile];
    QStringList zeilen = NotizZeilen(me_kuecheninfo);
    KuechenNotizAnhaengen(zeilen, beilage.Name);
    SetzeNotiz(me_kuecheninfo, zeilen);
    // Starts from m_neu and not from m_original, so several side dishes add up: if the first took
    // the price from 10.00 to 12.00, the second starts at 12.00.
    m_neu = BeilagenPreis(m_neu, m_modifikator, beilage.Preis, cb_mit->isChecked(), cb_ohne->isChecked());
    ZeigePreis();
}

void Tfrm_beilageninfo::btn_neuezeileClick() {
    QStringList zeilen = NotizZeilen(me_kuecheninfo);
    // An empty note needs two entries, since a single empty line joins to an empty text and would
    // be lost. Two of them join to one line break.
    if (zeilen.isEmpty())
        zeilen << QString();
    zeilen << QString();
    SetzeNotiz(me_kuecheninfo, zeilen);
}

// The price goes back to the one before any side dish, not to the one the dialog was opened with.
void Tfrm_beilageninfo::SpeedButton4Click() {
    me_kuecheninfo->clear();
    m_neu = m_original;
    ZeigePreis();
}

// The values must be in the session before close(), because the dialog object no longer exists
// when the opener reads them.
void Tfrm_beilageninfo::btn_uebergebenClick() {
    Session().DialogCancelled = false;
    Session().EnteredAmount = m_neu;
    Session().KeyboardText = KuechenNotizText(NotizZeilen(me_kuecheninfo));
    close();
}

// Leaves DialogCancelled at the true the opener has set, so nothing is written back.
void Tfrm_beilageninfo::btn_abrrechneClick() { close(); }

void Tfrm_beilageninfo::F1Click(int tag) {
    // Clearing first makes the same letter reload the list when it is pressed twice, as
    // textChanged fires only on a real change. Going from one letter to another therefore loads
    // twice, first the whole list and then the filtered one.
    ed_artikelsuche->clear();
    if (tag >= 1 && tag <= 26)
        ed_artikelsuche->setText(QString(QLatin1Char(char('A' + tag - 1))));
}

void Tfrm_beilageninfo::ed_artikelsucheChange() {
    // Before the first successful load and after done, a text change must not read the list.
    if (!m_offen)
        return;
    try {
        LadeBeilagen(ed_artikelsuche->text());
    } catch (const std::exception&) {
        // a filter that fails shows the whole list again
        try {
            // If this read fails too, the grid simply keeps what it showed.
            LadeBeilagen(QString());
        } catch (const std::exception&) {
        }
    }
}

void Tfrm_beilageninfo::LadeBeilagen(const QString& filter) {
    // A failing read throws before the assignment, so m_beilagen and the grid keep their old
    // contents and stay in step.
    m_beilagen = LeseBeilagen(filter);
    gr_beilagen->setRowCount(int(m_beilagen.size()));
    for (int i = 0; i < m_beilagen.size(); ++i) {
        // The table owns its items and deletes the old one when a cell is set again.
        gr_beilagen->setItem(i, 0, new QTableWidgetItem(m_beilagen[i].Artikel));
        gr_beilagen->setItem(i, 1, new QTableWidgetItem(m_beilagen[i].Name));
        auto* preis = new QTableWidgetItem(FormatFloat(QStringLiteral(",0.00;-,0.00"), m_beilagen[i].Preis));
        preis->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
        gr_beilagen->setItem(i, 2, preis);
    }
    // With the first row selected, "Beilage" works at once without a tap in the grid.
    if (!m_beilagen.isEmpty())
        gr_beilagen->selectRow(0);
}

void Tfrm_beilageninfo::btn_artikelgruppe_upClick() {
    // Does nothing on the first row or when no row is current.
    if (gr_beilagen->currentRow() > 0)
        gr_beilagen->selectRow(gr_beilagen->currentRow() - 1);
}

void Tfrm_beilageninfo::btn_artikelgruppe_downClick() {
    // Without a current row, -1 + 1 gives 0, so the first row is selected if there is one.
    if (gr_beilagen->currentRow() + 1 < gr_beilagen->rowCount())
        gr_beilagen->selectRow(gr_beilagen->currentRow() + 1);
}

void Tfrm_beilageninfo::SpeedButton1Click() { OpenHelpFile(530); }

void Tfrm_beilageninfo::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    // A dialog can be shown more than once, and a second load would throw away the selected row.
    if (m_offen)
        return;
    try {
        LadeBeilagen(ed_artikelsuche->text());
        // Set only after the load succeeded, so a failed one is tried again at the next show.
        m_offen = true;
    } catch (const std::exception&) {
        // without the list the note and the modifiers still work
    }
}

// The buttons, the title bar and Escape all end here, since close() goes through reject(). That is
// why the check-box states are handed back from this place, on cancelling as well.
void Tfrm_beilageninfo::done(int r) {
    m_offen = false;
    Session().SelectedCode = KuechenInfoCode(cb_mit->isChecked(), cb_ohne->isChecked());
    QDialog::done(r);
}

bool ZeigeKuechenInfo(QWidget* parent, int tischnummer, int position, const QStringList& knopftexte) {
    const TKuechenInfoZeile zeile = LeseKuechenInfoZeile(tischnummer, position);
    // Leaves before the session fields are touched.
    if (!zeile.Gefunden)
        return false;
    auto* dialog = new Tfrm_beilageninfo(parent);
    dialog->SetzeKnopftexte(knopftexte);
    dialog->SetzeZeile(zeile.ArtikelName, zeile.PreisOriginal, zeile.Preis, zeile.KuechenInfo);
    // Presets the fields before the dialog runs. With DialogCancelled at true, any way out other
    // than "INFO ÜBERGEBEN" counts as cancelled.
    Session().EnteredAmount = 0;
    Session().KeyboardText.clear();
    Session().SelectedCode.clear();
    Session().DialogCancelled = true;
    // The dialog has WA_DeleteOnClose and is gone when exec returns, so the pointer must not be
    // used below. The return value says nothing either, because both buttons end in close().
    dialog->exec();
    if (Session().DialogCancelled)
        return false;
    try {
        // Passes the line as it was read before the dialog opened, which is what a change made in
        // the meantime is measured against.
        SetzeKuechenInfo(zeile, Session().KeyboardText, Session().EnteredAmount, Session().CurrentRappenRundung);
    } catch (const ETestException& e) {
        // Only this exception type becomes a message; others pass on to the caller.
        ShowMessage(e.Message());
        return false;
    }
    return true;
}
