/*
 * Grid dialog for quick entry of stock, prices and quantities per size, with barcode scanning and
 * export, followed by a small stocktaking dialog and its query holder. Typed figures do not go
 * straight to the database: the window model holds one open row with its old and new values and
 * writes it when the row is left, the model is reset, a scan, barcode assignment or export starts,
 * or the dialog closes. Values saved since the last reset lie over the fetched rows, so readers
 * must go through Werte and not the raw fields.
 */
#include "purchasing/frm_lagerbestanderfassung.h"

#include "core/clock.h"
#include "core/data/database.h"
#include "core/data/query.h"
#include "core/errors.h"
#include "core/exceptions.h"
#include "core/prompts.h"
#include "core/rules/tabellenexport.h"
#include "core/session.h"
#include "core/startup.h"
#include "core/ui/anfangsgroesse.h"
#include "core/ui/controls.h"
#include "core/ui/fenstergrid.h"
#include "core/ui/spaltenbreiten.h"
#include "core/ui/formstorage.h"
#include "core/ui/frm_exportassistent.h"
#include "core/ui/hilfe.h"
#include "documents/rules/sammelfakturalauf.h"
#include "purchasing/barcoderegeln.h"
#include "purchasing/lagerartikelteile.h"
#include "purchasing/makroexport.h"

#include <QApplication>
#include <QItemSelectionModel>
#include <QCheckBox>
#include <QComboBox>
#include <QDesktopServices>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QProgressBar>
#include <QPushButton>
#include <QTabWidget>
#include <QTimer>
#include <QUrl>
#include <QVBoxLayout>

#include <algorithm>

// Both dialog constructors write themselves into their variable here, so a second instance takes
// the place of the first.
RV_INSTANZ(Tfrm_lagerbestanderfassung, frm_lagerbestanderfassung);
RV_INSTANZ(Tfrm_inventur, frm_inventur);
RV_INSTANZ(Tdm_inventur, dm_inventur);

namespace {
QString F(const char* name) { return QString::fromLatin1(name); }
// Database field per grid column, in column order. The constructor, setData and the plain export
// index it by column number, so a new or moved column in the template model or in the column
// constants must be matched here.
const char* const kFelder[] = {"Artikel", "Name_AR", "Lagerbestand", "Preis1", "Preis2", "Preis3", "Einkaufspreis"};

// Reads the figures as the window fetched them, without typed or freshly saved changes; Werte adds
// those. Field Lager1 lands in Groessen[0] and Lager30 in Groessen[29].
TErfassungsWerte WerteDerZeile(const TSqlWindowModel& m, int row) {
    TErfassungsWerte w;
    w.Lagerbestand = m.Value(row, F("Lagerbestand")).toDouble();
    w.Preis1 = m.Value(row, F("Preis1")).toDouble();
    w.Preis2 = m.Value(row, F("Preis2")).toDouble();
    w.Preis3 = m.Value(row, F("Preis3")).toDouble();
    w.Einkaufspreis = m.Value(row, F("Einkaufspreis")).toDouble();
    // The 30 must agree with the Lager fields requested through SetZusatzfelder in the form's
    // constructor.
    for (int i = 0; i < 30; ++i)
        w.Groessen[i] = m.Value(row, QStringLiteral("Lager%1").arg(i + 1)).toDouble();
    return w;
}
} // namespace

// ---- The editable article window -----------------------------------------------------------------------

TErfassungsFenster::TErfassungsFenster(const QSqlDatabase& db, QObject* parent) : TSqlWindowModel(db, parent) {
    // Reading the rows anew (filter, sort, a scan) leaves the row being typed: it is saved first.
    connect(this, &QAbstractItemModel::modelAboutToBeReset, this, [this] { Speichern(); });
    // The saved values are keyed by row number. After a reset the same number can mean another
    // article, and the rows have been read anew, so the overlay has to go.
    connect(this, &QAbstractItemModel::modelReset, this, [this] { m_gespeichert.clear(); });
}

// Figures valid for a row, looked up in three steps: the values being typed, then the result of
// the last save, then the fetched fields. Grid, size panel and export all read through here and so
// agree with each other.
TErfassungsWerte TErfassungsFenster::Werte(int row) const {
    if (m_offen && m_offen->Zeile == row)
        return m_offen->Neu;
    const auto gespeichert = m_gespeichert.constFind(row);
    return gespeichert != m_gespeichert.cend() ? *gespeichert : WerteDerZeile(*this, row);
}

// Reports the whole row as changed, because one entry can affect several columns. The range check
// drops row numbers that no longer exist in the model.
void TErfassungsFenster::ZeileGeaendert(int row) {
    if (row >= 0 && row < RowCount())
        Q_EMIT dataChanged(index(row, 0), index(row, columnCount() - 1));
}

// Single way in for typed figures, used by grid cells and size fields alike. At most one row is
// open: an entry in row 7 while row 3 is open first saves row 3. Further entries in the same row
// collect in Neu and are written together.
void TErfassungsFenster::Eintragen(int row, const std::function<void(TErfassungsWerte&)>& aendern) {
    if (m_offen && m_offen->Zeile != row)
        Speichern();
    if (!m_offen) {
        TOffen offen;
        offen.Zeile = row;
        offen.Artikel = Value(row, F("Artikel")).toString();
        // Taken while m_offen is still empty, so Werte returns the last saved or fetched state.
        // Speichern later compares against this and passes it on together with the new values.
        offen.Vorher = Werte(row);
        offen.Neu = offen.Vorher;
        m_offen = offen;
    }
    aendern(m_offen->Neu);
    ZeileGeaendert(row);
}

// Writes the open row, if there is one; calling it with nothing open does nothing, so callers need
// not check first. Errors are shown to the user and not passed on, hence callers cannot tell from
// the call whether the save succeeded.
void TErfassungsFenster::Speichern() {
    if (!m_offen)
        return;
    const TOffen offen = *m_offen;
    // Emptied before the write, with a copy kept in offen. A nested call, for instance while the
    // error message is up, then finds no open row and does not save the same entry twice.
    m_offen.reset();
    // Typing 5 over a 5 opens the row but changes nothing, so no database access follows.
    if (offen.Neu == offen.Vorher)
        return;
    RunGuarded([&] {
        try {
            // The overlay takes what SpeichereErfassung returns, not simply what was typed.
            // Without a Lagerort callback the location passed is -1, the same value the form uses
            // for "no location".
            m_gespeichert.insert(offen.Zeile, SpeichereErfassung(offen.Artikel, offen.Vorher, offen.Neu, Lagerort ? Lagerort() : -1, Database()));
        } catch (const ETestException& e) {
            ShowMessage(e.Message());
            // The row shows what is stored now.
            try {
                // The rejected entry is dropped and the article read again, so the user sees the
                // stored figures instead of the ones that failed to save.
                m_gespeichert.insert(offen.Zeile, LeseErfassungsWerte(offen.Artikel, Database()));
            } catch (const ETestException&) {
                // If even that reading fails, the row falls back to the values fetched with the
                // window.
                m_gespeichert.remove(offen.Zeile);
            }
        }
    });
    ZeileGeaendert(offen.Zeile);
}

// Number and name stay read-only; the columns from kBestand on can be edited. BestandGesperrt
// takes only the stock column out again, the prices remain open.
Qt::ItemFlags TErfassungsFenster::flags(const QModelIndex& index) const {
    Qt::ItemFlags f = TSqlWindowModel::flags(index);
    const int c = index.column();
    if (c >= Tfrm_lagerbestanderfassung::kBestand && !(c == Tfrm_lagerbestanderfassung::kBestand && BestandGesperrt))
        f |= Qt::ItemIsEditable;
    return f;
}

// Steps in only for the figure columns of a row that is open or was saved since the last reset.
// Other roles, columns and rows go to the base class, which knows nothing of the overlay.
QVariant TErfassungsFenster::data(const QModelIndex& index, int role) const {
    const int c = index.column();
    const bool wert = role == Qt::DisplayRole || role == Qt::EditRole;
    if (!wert || c < Tfrm_lagerbestanderfassung::kBestand ||
        !((m_offen && m_offen->Zeile == index.row()) || m_gespeichert.contains(index.row())))
        return TSqlWindowModel::data(index, role);
    const TErfassungsWerte w = Werte(index.row());
    switch (c) {
    case Tfrm_lagerbestanderfassung::kBestand: return w.Lagerbestand;
    case Tfrm_lagerbestanderfassung::kPreis1: return w.Preis1;
    case Tfrm_lagerbestanderfassung::kPreis2: return w.Preis2;
    case Tfrm_lagerbestanderfassung::kPreis3: return w.Preis3;
    // The default case stands for the purchase price, the last entry of kFelder. A further figure
    // column needs its own case here and in setData, otherwise it would show and overwrite the
    // purchase price.
    default: return w.Einkaufspreis;
    }
}

// Takes a typed cell into the open row without writing to the database. Text that ErfassteZahl
// rejects is reported and leaves the row as it was.
bool TErfassungsFenster::setData(const QModelIndex& index, const QVariant& value, int role) {
    if (role != Qt::EditRole || !(flags(index) & Qt::ItemIsEditable))
        return false;
    const int c = index.column();
    double zahl = 0.0;
    try {
        // The flags check above has already ruled out the number and name columns, so c points to
        // a numeric field here.
        zahl = ErfassteZahl(value.toString(), QString::fromLatin1(kFelder[c]));
    } catch (const ETestException& e) {
        ShowMessage(e.Message());
        return false;
    }
    // The column and number are captured by value, and Eintragen applies them to the new values
    // only, leaving Vorher untouched.
    Eintragen(index.row(), [c, zahl](TErfassungsWerte& w) {
        switch (c) {
        case Tfrm_lagerbestanderfassung::kBestand: w.Lagerbestand = zahl; break;
        case Tfrm_lagerbestanderfassung::kPreis1: w.Preis1 = zahl; break;
        case Tfrm_lagerbestanderfassung::kPreis2: w.Preis2 = zahl; break;
        case Tfrm_lagerbestanderfassung::kPreis3: w.Preis3 = zahl; break;
        default: w.Einkaufspreis = zahl; break;
        }
    });
    return true;
}

// ---- The form --------------------------------------------------------------------------------------

Tfrm_lagerbestanderfassung::Tfrm_lagerbestanderfassung(QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("frm_lagerbestanderfassung"));
    setWindowTitle(QStringLiteral("Lagerbestand und Preis Schnellerfassung"));
    // The dialog is destroyed once closed, so pending input has to be saved before that, which
    // done does.
    setAttribute(Qt::WA_DeleteOnClose);
    Anfangsgroesse(this, 1100, kBildschirmHoehe);
    frm_lagerbestanderfassung = this;

    qry_artikel = new TErfassungsFenster(MainDb(), this);
    {
        // The same reading as the other stock forms, with the prices shown.
        TSqlWindowModel* vorlage = MacheLagerArtikelFenster(this, true);
        // The template model serves only as a source for columns, captions, filter and sort order;
        // it is deleted once these are copied. Its columns must come in the order of kFelder,
        // since names are paired with captions by position.
        qry_artikel->SetTable(F("Artikelstamm"), {F("Artikel")});
        QList<TSqlWindowModel::TSpalte> spalten;
        for (int c = 0; c < vorlage->columnCount(); ++c)
            spalten << TSqlWindowModel::TSpalte{QString::fromLatin1(kFelder[c]), vorlage->headerData(c, Qt::Horizontal).toString()};
        qry_artikel->SetSpalten(spalten);
        // Fields needed beside the visible columns: the size scheme and Lager1 to Lager30 for the
        // size panel, the group and Sonstiges4 for the export. Value is asked for them by name
        // later on.
        QStringList zusatz{F("Artikelgruppe"), F("ID_GS"), F("EANCode"), F("Sonstiges4")};
        for (int i = 1; i <= 30; ++i)
            zusatz << QStringLiteral("Lager%1").arg(i);
        qry_artikel->SetZusatzfelder(zusatz);
        qry_artikel->SetFilter(vorlage->Filter(), vorlage->FilterParams());
        qry_artikel->SetSort(vorlage->Sort());
        delete vorlage;
    }
    // Asked at the moment of saving, so the location selected then applies, not the one selected
    // when typing began.
    qry_artikel->Lagerort = [this] { return Lagerort(); };
    // Kept as a replaceable function; MakroExportieren calls it with the finished file and skips
    // the opening if it is empty.
    DateiOeffnen = [](const QString& datei) { QDesktopServices::openUrl(QUrl::fromLocalFile(datei)); };
    gr_artikel = Named<TFensterGrid>(this, "gr_artikel");
    gr_artikel->SetFenster(qry_artikel);
    SpaltenNachInhalt(gr_artikel);  // the article's name whole, not cut to the width of a price
    gr_artikel->setEditTriggers(QAbstractItemView::DoubleClicked | QAbstractItemView::EditKeyPressed | QAbstractItemView::AnyKeyPressed);
    pnl_filter = new TArtikelFilterPanel(this, qry_artikel, gr_artikel);
    pnl_groessen = new TGroessenPanel(this, true);
    ed_barcode = MakeEdit(this, "ed_barcode");
    BehaeltEnter(ed_barcode);
    cb_mengeerhoehen = MakeCheck(this, "cb_mengeerhoehen", QStringLiteral("Menge aut. erhöhen"), true);
    ed_lagerort = MakeCombo(this, "ed_lagerort");
    btn_export = MakeButton(this, "btn_export", QStringLiteral("Export"));
    cb_mitgroessen = MakeCheck(this, "cb_mitgroessen", QStringLiteral("Export mit Größen"));
    cb_makro = MakeCheck(this, "cb_makro", QStringLiteral("für Makro"));
    cb_einzelauswahl = MakeCheck(this, "cb_einzelauswahl", QStringLiteral("Einzelauswahl"));
    pb_fortschritt = Named<QProgressBar>(this, "pb_fortschritt");
    // The macro controls start hidden; Shift+F2 in keyPressEvent brings them up.
    for (QWidget* w : std::initializer_list<QWidget*>{cb_makro, cb_einzelauswahl, pb_fortschritt})
        w->hide();
    btn_sichern = MakeButton(this, "btn_sichern", QStringLiteral("Datenbank sichern"));
    btn_help = MakeButton(this, "btn_help", QStringLiteral("Hilfe"));
    BitBtn1 = MakeButton(this, "BitBtn1", QStringLiteral("Schliessen"));

    auto* root = new QVBoxLayout(this);
    root->addWidget(pnl_filter);
    root->addWidget(gr_artikel, 1);
    root->addWidget(pnl_groessen);
    auto* scan = new QHBoxLayout;
    scan->addWidget(MakeLabel(this, "lbl_barcode", QStringLiteral("Barcode")));
    scan->addWidget(ed_barcode, 1);
    scan->addWidget(cb_mengeerhoehen);
    auto* lagerLabel = MakeLabel(this, "lbl_lagerort", QStringLiteral("Lagerort"));
    scan->addWidget(lagerLabel);
    scan->addWidget(ed_lagerort);
    root->addLayout(scan);
    auto* fuss = new QHBoxLayout;
    for (QWidget* w : std::initializer_list<QWidget*>{btn_export, cb_mitgroessen, cb_makro, cb_einzelauswahl, pb_fortschritt})
        fuss->addWidget(w);
    fuss->addStretch();
    fuss->addWidget(MakeLabel(this, "lbl_sichern", QStringLiteral("Wichtig: Vorher Datenbank sichern!")));
    fuss->addWidget(btn_sichern);
    fuss->addWidget(btn_help);
    fuss->addWidget(BitBtn1);
    root->addLayout(fuss);
    lagerLabel->setVisible(Session().LagerorteAktiv);
    ed_lagerort->setVisible(Session().LagerorteAktiv);

    connect(ed_barcode, &QLineEdit::returnPressed, this, [this] { RunGuarded([this] { ed_barcodeKeyDown(); }); });
    connect(ed_barcode, &QLineEdit::editingFinished, this, [this] { pnl_groessen->FarbenZuruecksetzen(); });
    // Remembers a click on a column heading so that gr_artikelDblClick can tell it from a double
    // click meant for an article.
    connect(gr_artikel->horizontalHeader(), &QHeaderView::sectionClicked, this, [this] { m_titelKlick = true; });
    connect(gr_artikel, &TFensterGrid::ZeileGewechselt, this, [this] { RunGuarded([this] { ZeileGewechselt(); }); });
    connect(gr_artikel, &QAbstractItemView::doubleClicked, this, [this](const QModelIndex& i) {
        // Double clicks on the number or name assign the barcode; on the figures they start typing.
        if (i.column() <= kName)
            RunGuarded([this] { gr_artikelDblClick(); });
    });
    connect(pnl_groessen, &TGroessenPanel::GroesseDoppelklick, this, [this](int k) { RunGuarded([this, k] { DBTextDblClick(k); }); });
    connect(pnl_groessen, &TGroessenPanel::MengeGeaendert, this,
            [this](int k, const QString& text) { RunGuarded([this, k, text] { GroesseGetippt(k, text); }); });
    // Multiple selection lets the macro export take single rows; ExportArtikel reads them from the
    // selection model.
    connect(cb_einzelauswahl, &QCheckBox::clicked, this, [this](bool an) {
        gr_artikel->setSelectionMode(an ? QAbstractItemView::MultiSelection : QAbstractItemView::SingleSelection);
    });
    connect(btn_export, &QPushButton::clicked, this, [this] { RunGuarded([this] { btn_exportClick(); }); });
    connect(btn_sichern, &QPushButton::clicked, this, [this] { RunGuarded([this] { btn_sichernClick(); }); });
    connect(btn_help, &QPushButton::clicked, this, [] { OpenHelpContext(570); });
    connect(BitBtn1, &QPushButton::clicked, this, &QDialog::accept);

    auto* fs = new TFormStorage(this, QStringLiteral("fs_lagerbestanderfassung"));
    // The check marks survive between sessions, that of cb_makro too, although the box itself
    // starts hidden. That is why btn_exportClick also asks for its visibility.
    fs->StoredProps = {QStringLiteral("cb_mitgroessen.checked"), QStringLiteral("cb_mengeerhoehen.checked"), QStringLiteral("cb_makro.checked")};
    if (Session().CommandLineIniMode)
        ApplyIniPlacement(this);
}

Tfrm_lagerbestanderfassung::~Tfrm_lagerbestanderfassung() = default;

// Three beeps, at 0, 100 and 200 ms. The timers hang on qApp and not on the dialog, so the later
// ones still sound if the dialog is closed meanwhile.
void Tfrm_lagerbestanderfassung::BeepFehler() {
    QApplication::beep();
    QTimer::singleShot(100, qApp, [] { QApplication::beep(); });
    QTimer::singleShot(200, qApp, [] { QApplication::beep(); });
}

// Qt sends a show event each time the window reappears. The flag limits FormShow to the first one,
// so filter and location are not set back later.
void Tfrm_lagerbestanderfassung::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    if (m_gezeigt)
        return;
    m_gezeigt = true;
    RunGuarded([this] { FormShow(); });
}

// Fills the dialog in a fixed order: stock lock and locations, then the groups, then the filter
// that loads the rows, and last the size panel for the row that is current by then.
void Tfrm_lagerbestanderfassung::FormShow() {
    qry_artikel->BestandGesperrt = Session().LagerchronologieEnabled;
    cb_einzelauswahl->setVisible(cb_makro->isVisible());
    ed_lagerort->clear();
    if (Session().LagerorteAktiv) {
        TQuery q(MainDb(), QStringLiteral("select LagerortID, Name_LG from Lagerorte order by LagerortID"));
        for (q.Open(); !q.Eof(); q.Next())
            ed_lagerort->addItem(q.AsString(QStringLiteral("Name_LG")), q.AsInteger(QStringLiteral("LagerortID")));
    }
    pnl_filter->GruppenLaden();
    pnl_filter->Anwenden();
    m_titelKlick = false;
    ZeileGewechselt();
}

// Returns the ID stored with the combo entry, or -1 when locations are switched off or none exist.
// Without the count check an empty combo would yield 0, which reads like a real ID.
int Tfrm_lagerbestanderfassung::Lagerort() const {
    if (!Session().LagerorteAktiv || ed_lagerort->count() == 0)
        return -1;
    return ed_lagerort->currentData().toInt();
}

// F4 empties the barcode field and puts the cursor there, ready for the next scan. Shift+F2
// toggles the macro controls; F2 alone goes on to the base class.
void Tfrm_lagerbestanderfassung::keyPressEvent(QKeyEvent* event) {
    if (event->key() == Qt::Key_F4) {
        ed_barcode->clear();
        ed_barcode->setFocus();
        return;
    }
    if (event->key() == Qt::Key_F2 && (event->modifiers() & Qt::ShiftModifier)) {
        cb_makro->setVisible(!cb_makro->isVisible());
        cb_einzelauswahl->setVisible(cb_makro->isVisible());
        pb_fortschritt->setVisible(cb_makro->isVisible());
        return;
    }
    QDialog::keyPressEvent(event);
}

// Brings the size panel in line with the current row, after saving a different row that is still
// open. An open entry in the current row stays open and is shown as typed.
void Tfrm_lagerbestanderfassung::ZeileGewechselt() {
    const int row = gr_artikel->CurrentRow();
    // Leaving a row saves what was typed in it.
    if (qry_artikel->Offen() && qry_artikel->Offen()->Zeile != row)
        qry_artikel->Speichern();
    // With no current row the panel gets a null scheme and no quantities, so nothing of the
    // previous article remains visible.
    if (row < 0)
        return pnl_groessen->Zeigen(QVariant(), {});
    const TErfassungsWerte w = qry_artikel->Werte(row);
    pnl_groessen->Zeigen(qry_artikel->Value(row, F("ID_GS")), QList<double>(w.Groessen.begin(), w.Groessen.end()));
}

// Accepting, rejecting and the window's close button all pass through done, which makes this the
// last point to save the open row.
void Tfrm_lagerbestanderfassung::done(int result) {
    qry_artikel->Speichern();
    QDialog::done(result);
}

// Selects the article and returns false if the window does not contain it. The direct call
// refreshes the size panel even when the article was already the current row.
bool Tfrm_lagerbestanderfassung::Positionieren(const QString& artikel) {
    const int row = qry_artikel->RowOfKey({artikel});
    if (row < 0)
        return false;
    gr_artikel->SelectRow(row);
    ZeileGewechselt();
    return true;
}

// Handles Enter in the barcode field: save the open row, lift the filter, look up the code, go to
// the article and mark its size. Then either the quantity is counted up or, for a code without a
// size, the stock cell is opened for typing.
void Tfrm_lagerbestanderfassung::ed_barcodeKeyDown() {
    const QString code = ed_barcode->text().trimmed();
    if (code.isEmpty())
        return;
    qry_artikel->Speichern();
    // An active group or search text could hide the scanned article, and Positionieren would then
    // report it as not found.
    if (!pnl_filter->AlleGruppen() || !pnl_filter->ed_artikelfinden->text().isEmpty() || !pnl_filter->ed_bezeichnungfinden->text().isEmpty())
        pnl_filter->btn_alleClick();
    pnl_groessen->FarbenZuruecksetzen();
    TScanTreffer treffer;
    try {
        treffer = SucheScan(code);
    } catch (const ETestException& e) {
        BeepFehler();
        return ShowMessage(e.Message());
    }
    if (!Positionieren(treffer.Artikel)) {
        BeepFehler();
        return ShowMessage(QStringLiteral("Artikel ") + treffer.Artikel + QStringLiteral(" nicht gefunden!"));
    }
    pnl_groessen->Markieren(treffer.Groesse);
    if (cb_mengeerhoehen->isChecked()) {
        try {
            ZaehleScan(treffer.Artikel, treffer.Groesse, Lagerort());
        } catch (const ETestException& e) {
            return ShowMessage(e.Message());
        }
        // The count went directly to the database, so the row is read again and the panel
        // refilled. The size mark is then set anew on the refilled panel.
        gr_artikel->Aktualisieren({treffer.Artikel});
        ZeileGewechselt();
        pnl_groessen->Markieren(treffer.Groesse);
    } else if (treffer.Groesse == 0) {
        // Size 0 means the code belongs to the article as a whole. For a code with a size, the
        // marking above is all that happens when automatic counting is off.
        const int row = gr_artikel->CurrentRow();
        gr_artikel->setFocus();
        gr_artikel->setCurrentIndex(qry_artikel->index(row, kBestand));
        gr_artikel->edit(qry_artikel->index(row, kBestand));
    }
}

// Takes a quantity typed in the size panel into the open row. Sizes count from 1 but the list from
// 0: size 3 is checked as Lager3 and stored in Groessen[2].
void Tfrm_lagerbestanderfassung::GroesseGetippt(int groesse, const QString& text) {
    const int row = gr_artikel->CurrentRow();
    if (row < 0)
        return;
    double zahl = 0.0;
    try {
        zahl = ErfassteZahl(text, QStringLiteral("Lager%1").arg(groesse));
    } catch (const ETestException& e) {
        ShowMessage(e.Message());
        // Refills the panel from Werte, so the rejected text disappears and the last valid
        // quantity returns.
        return ZeileGewechselt();
    }
    qry_artikel->Eintragen(row, [groesse, zahl](TErfassungsWerte& w) { w.Groessen[groesse - 1] = zahl; });
}

void Tfrm_lagerbestanderfassung::gr_artikelDblClick() {
    if (m_titelKlick) {
        m_titelKlick = false;
        return;
    }
    Zuweisen(0);
}

void Tfrm_lagerbestanderfassung::DBTextDblClick(int groesse) { Zuweisen(groesse); }

// Assigns the code in the barcode field to the current article, with 0 for the article itself and
// 1 upwards for one of its sizes. The open row is saved first, because the article is read again
// afterwards.
void Tfrm_lagerbestanderfassung::Zuweisen(int groesse) {
    const int row = gr_artikel->CurrentRow();
    if (row < 0)
        return;
    qry_artikel->Speichern();
    const QString artikel = qry_artikel->Value(row, F("Artikel")).toString();
    if (!BarcodeZuweisenMitFrage(artikel, groesse, ed_barcode->text()))
        return;
    gr_artikel->Aktualisieren({artikel});
    ShowMessage(QStringLiteral("Barcode wurde zugewiesen."));
}

// Collects the export data from all rows or only the selected ones; with nothing selected, the
// latter gives an empty list. Figures come from Werte and therefore include saves made since the
// rows were fetched.
QList<TLagerlistenArtikel> Tfrm_lagerbestanderfassung::ExportArtikel(bool nurGewaehlte) {
    QList<int> zeilen;
    if (nurGewaehlte) {
        for (const QModelIndex& i : gr_artikel->selectionModel()->selectedRows())
            zeilen << i.row();
        // The selection model does not promise row order, so the rows are sorted to match the
        // grid.
        std::sort(zeilen.begin(), zeilen.end());
    } else {
        for (int row = 0; row < qry_artikel->RowCount(); ++row)
            zeilen << row;
    }
    QHash<int, QString> gruppen;
    {
        TQuery q(MainDb(), QStringLiteral("select Artikelgruppe, Name_AG from Artikelgruppen"));
        for (q.Open(); !q.Eof(); q.Next())
            gruppen.insert(q.AsInteger(F("Artikelgruppe")), q.AsString(F("Name_AG")));
    }
    // The articles in the grid's order and filter, a page at a time; the captions once per size scheme.
    QList<TLagerlistenArtikel> artikel;
    QHash<int, QStringList> schemas;
    for (const int row : zeilen) {
        const TErfassungsWerte w = qry_artikel->Werte(row);
        TLagerlistenArtikel a;
        a.Artikel = qry_artikel->Value(row, F("Artikel")).toString();
        a.Name_AR = qry_artikel->Value(row, F("Name_AR")).toString();
        a.Name_AG = gruppen.value(qry_artikel->Value(row, F("Artikelgruppe")).toInt());
        a.Sonstiges4 = qry_artikel->Value(row, F("Sonstiges4")).toString();
        a.Preis1 = w.Preis1;
        a.Lagerbestand = w.Lagerbestand;
        const QVariant gs = qry_artikel->Value(row, F("ID_GS"));
        // Scheme 0 is valid; only NULL or a negative number means an article without sizes, whose
        // Bez and Lager then stay empty.
        a.Groessenschema = !gs.isNull() && gs.toInt() >= 0;
        if (a.Groessenschema) {
            // Three articles with the schemes 4, 4 and 7 lead to two calls of
            // GroessenBezeichnungen, not three.
            if (!schemas.contains(gs.toInt()))
                schemas.insert(gs.toInt(), GroessenBezeichnungen(gs));
            a.Bez = schemas.value(gs.toInt());
            a.Lager = QList<double>(w.Groessen.begin(), w.Groessen.end());
        }
        artikel << a;
    }
    return artikel;
}

void Tfrm_lagerbestanderfassung::MakroExportieren() {
    const bool einzel = cb_einzelauswahl->isChecked();
    pb_fortschritt->setValue(0);
    const QList<TLagerlistenArtikel> artikel = ExportArtikel(einzel);
    // At least 1, because a QProgressBar with minimum and maximum both 0 shows a busy indicator
    // instead of progress.
    pb_fortschritt->setMaximum(std::max<int>(1, int(artikel.size())));
    QString kopie;
    try {
        kopie = MakroExport(artikel, [this](int fertig) { pb_fortschritt->setValue(fertig); });
    } catch (const ETestException& e) {
        return ShowMessage(e.Message());
    }
    if (DateiOeffnen)
        DateiOeffnen(kopie);
}

// Saves the open row and then takes one of three ways: the macro export, a plain export of the
// grid columns, or one with sizes. An empty list ends it without a message.
void Tfrm_lagerbestanderfassung::btn_exportClick() {
    qry_artikel->Speichern();
    if (qry_artikel->RowCount() == 0)
        return;
    // A check mark restored from an earlier session has no effect while the box is hidden.
    if (cb_makro->isVisible() && cb_makro->isChecked())
        return MakroExportieren();
    TExportOptionen optionen;
    optionen.Titelzeile = false;
    optionen.Datei = QStringLiteral("SMExport.TXT");
    if (!cb_mitgroessen->isChecked()) {
        QList<TExportSpalte> spalten;
        for (int c = 0; c < qry_artikel->columnCount(); ++c)
            spalten << TExportSpalte{QString::fromLatin1(kFelder[c]), qry_artikel->headerData(c, Qt::Horizontal).toString(),
                                     c >= kBestand ? TSpaltenart::Zahl : TSpaltenart::Text, 2};
        ExportAssistent(this, spalten, ExportQuelle(*qry_artikel), optionen);
        return;
    }
    // This way covers the whole filtered list; a selection in the grid counts only for the macro
    // export.
    const QList<QStringList> md_export = LagerlisteMitGroessen(ExportArtikel(false));
    const QStringList felder = LagerlisteFelder();
    QList<TExportSpalte> spalten;
    for (const QString& f : felder)
        spalten << TExportSpalte{f, f, TSpaltenart::Text, 2};
    TExportQuelle quelle;
    // Both lambdas refer to local variables of this method, so quelle must not be kept or used
    // after it returns.
    quelle.Zeilen = [&] { return int(md_export.size()); };
    // A field name missing from felder gives index -1, for which value returns an empty string
    // instead of failing.
    quelle.Wert = [&](int zeile, const QString& feld) { return QVariant(md_export[zeile].value(felder.indexOf(feld))); };
    ExportAssistent(this, spalten, quelle, optionen);
}

void Tfrm_lagerbestanderfassung::btn_sichernClick() {
    SammelfakturaSichern();
    // Reached only if the backup call returns normally; an exception skips the message and goes to
    // RunGuarded at the button's connection.
    ShowMessage(QStringLiteral("Datenbank wurde gesichert."));
}

// ---- Stocktaking stub ----------------------------------------------------------------------------------

Tfrm_inventur::Tfrm_inventur(QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("frm_inventur"));
    setWindowTitle(QStringLiteral("Inventur"));
    setAttribute(Qt::WA_DeleteOnClose);
    // Like the entry form, this dialog announces itself in its global variable and deletes itself
    // on closing.
    frm_inventur = this;
    auto* pc = new QTabWidget(this);
    auto* inventur = new QWidget;
    pc->addTab(inventur, QStringLiteral("Inventur"));
    pc->addTab(new QWidget, QStringLiteral("Übersicht"));
    pc->addTab(new QWidget, QStringLiteral("Einstellungen"));
    rg_variante = new TRadioGroup(QStringLiteral("Variante"), {QStringLiteral("Normal"), QStringLiteral("mit Größenschemas")}, inventur);
    rg_variante->setObjectName(QStringLiteral("rg_variante"));
    rg_variante->SetItemIndex(0);
    ed_bezeichnung = MakeEdit(inventur, "ed_bezeichnung");
    lbl_datum = MakeLabel(inventur, "lbl_datum", QString());
    btn_neu = MakeButton(inventur, "btn_neu", QStringLiteral("neue Inventur starten"));
    btn_speichern = MakeButton(inventur, "btn_speichern", QStringLiteral("Inventur speichern"));
    btn_schliessen = MakeButton(this, "btn_schliessen", QStringLiteral("Schliessen"));
    auto* l = new QVBoxLayout(inventur);
    for (QWidget* w : std::initializer_list<QWidget*>{rg_variante, ed_bezeichnung, lbl_datum, btn_neu, btn_speichern})
        l->addWidget(w);
    l->addStretch();
    auto* root = new QVBoxLayout(this);
    root->addWidget(pc, 1);
    root->addWidget(btn_schliessen);
    connect(btn_neu, &QPushButton::clicked, this, &Tfrm_inventur::btn_neuClick);
    connect(btn_schliessen, &QPushButton::clicked, this, &QDialog::accept);
    auto* fs = new TFormStorage(this, QStringLiteral("fs_inventur"));
    fs->StoredProps = {QStringLiteral("rg_variante.itemIndex")};
}

// Notes the start time in InventurBeginn and clears the name for the new stocktaking. The label
// shows the time to the minute, while the member keeps the full value.
void Tfrm_inventur::btn_neuClick() {
    InventurBeginn = Now();
    ed_bezeichnung->clear();
    lbl_datum->setText(InventurBeginn.toString(QStringLiteral("dd.MM.yyyy hh:mm")));
}

// Only sets up the query text here. The details belong to a single stocktaking, so pinventur needs
// a value before the query is opened.
Tdm_inventur::Tdm_inventur(QObject* parent)
    : QObject(parent), qry_inventur(QStringLiteral("select * from InventurDetails where Inventur =:pinventur")) {
    setObjectName(QStringLiteral("dm_inventur"));
}
