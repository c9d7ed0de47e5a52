/*
 * Builds the shared body of an evaluation page: input rows stacked by a running row counter, a
 * table below them and the model that formats and sorts its list. MitGrid has to run before
 * Zeigen, MitTitelSortierung or Exportieren, because these use Grid and Modell, which are null
 * until then. A list enters through Zeigen, and title clicks reorder the model's own rows. The
 * export reads that same list and so follows the order on screen.
 */
#include "reports/auswertungsseite.h"

#include "core/clock.h"
#include "core/errors.h"
#include "core/exceptions.h"
#include "core/data/query.h"
#include "core/rules/tabellenexport.h"
#include "core/ui/controls.h"
#include "core/ui/frm_exportassistent.h"
#include "reports/finanzen.h"

#include <QDateEdit>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLineEdit>
#include <QToolButton>
#include <QLabel>
#include <QPushButton>
#include <QTableView>
#include <QVBoxLayout>
#include <algorithm>
#include <numeric>

// Empty by default, so Exportieren opens the real wizard; once set, it is called instead and its
// result is ignored.
std::function<int(QWidget*, const QList<TExportSpalte>&, const TAuswertungsListe&)> TAuswertungsSeite::Assistent;

namespace {

// Goes by the stored type, not by whether the value converts: the text "12" is no number here and
// sorts as text.
bool IstZahl(const QVariant& v) {
    switch (v.typeId()) {
    case QMetaType::Double:
    case QMetaType::Int:
    case QMetaType::LongLong:
    case QMetaType::UInt:
    case QMetaType::ULongLong:
        return true;
    default:
        return false;
    }
}

// Empty values first, then as the values' kind orders them: numbers by value, times by time, texts as the
// user's language sorts them.
bool Kleiner(const QVariant& a, const QVariant& b) {
    // Two empty values give false both ways and so count as equal, which the sort's strict
    // ordering needs.
    if (a.isNull() || b.isNull())
        return a.isNull() && !b.isNull();
    // Compared as doubles, so mixed integer and double values still order by size: 2 comes before
    // 10, where text order would put "10" first.
    if (IstZahl(a) && IstZahl(b))
        return a.toDouble() < b.toDouble();
    if (a.typeId() == QMetaType::QDateTime || b.typeId() == QMetaType::QDateTime || a.typeId() == QMetaType::QDate)
        return DateTimeFromVariant(a) < DateTimeFromVariant(b);
    return QString::localeAwareCompare(a.toString(), b.toString()) < 0;
}

// F5 in the field presses its look-up button.
class TF5Filter : public QObject {
public:
    // The parent owns the filter; Auswahlfeld passes the field itself, so the filter lives as long
    // as the field it watches.
    TF5Filter(QObject* parent, std::function<void()> knopf) : QObject(parent), m_knopf(std::move(knopf)) {}
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() == QEvent::KeyPress) {
            auto* k = static_cast<QKeyEvent*>(event);
            // Only the bare key counts; with Shift or Ctrl it goes on to the field. Returning true
            // consumes the key press.
            if (k->key() == Qt::Key_F5 && k->modifiers() == Qt::NoModifier) {
                RunGuarded(m_knopf);
                return true;
            }
        }
        return QObject::eventFilter(watched, event);
    }

private:
    std::function<void()> m_knopf;
};

}  // namespace

// Without `felder` every field of the list is shown, in its own order. `titel` is matched to the
// columns by position and may be shorter.
void TAuswertungsModell::Setze(TAuswertungsListe liste, const QStringList& felder, const QStringList& titel) {
    beginResetModel();
    m_sortierung.clear();
    m_liste = std::move(liste);
    // Has to read m_liste, since the parameter's contents were moved away one line above.
    m_felder = felder.isEmpty() ? m_liste.Felder : felder;
    m_titel = titel;
    endResetModel();
}

// Finds the value by field name, so the visible columns may be a subset of the list's fields or
// stand in another order. Only doubles become text, with two decimals in the default locale
// (1234.5 shows as 1.234,50 in German); sorting and export use the raw values.
QVariant TAuswertungsModell::data(const QModelIndex& index, int role) const {
    if (role != Qt::DisplayRole || !index.isValid())
        return {};
    const QVariant v = m_liste.Wert(index.row(), m_felder.value(index.column()));
    if (v.typeId() == QMetaType::Double)
        return QLocale().toString(v.toDouble(), 'f', 2);
    return v;
}

QVariant TAuswertungsModell::headerData(int section, Qt::Orientation o, int role) const {
    if (role != Qt::DisplayRole || o != Qt::Horizontal)
        return QAbstractTableModel::headerData(section, o, role);
    // A column without a title of its own shows its field name.
    return m_titel.value(section, m_felder.value(section));
}

void TAuswertungsModell::TitelKlick(int spalte) {
    const QString feld = m_felder.value(spalte);
    // `spalte` counts visible columns while the rows are indexed by the list's fields, so the
    // position is looked up by name. An unknown field leaves rows and sort text as they are.
    const int index = m_liste.Spalte(feld);
    if (index < 0)
        return;
    m_sortierung = NaechsteSortierung(m_sortierung, feld);
    const bool ab = m_sortierung.endsWith(QStringLiteral("DESC"));
    beginResetModel();
    // Stable, so rows with equal values keep their earlier order: a click on one column and then
    // on another leaves the first as the order within equal values. Descending swaps the arguments
    // instead of negating the result, because a negated comparison would call equal values smaller
    // both ways and break the ordering rule.
    std::stable_sort(m_liste.Zeilen.begin(), m_liste.Zeilen.end(), [index, ab](const QVariantList& x, const QVariantList& y) {
        return ab ? Kleiner(y.value(index), x.value(index)) : Kleiner(x.value(index), y.value(index));
    });
    endResetModel();
}

TAuswertungsSeite::TAuswertungsSeite(const char* name, const QString& caption, QWidget* parent) : QWidget(parent) {
    setObjectName(QString::fromLatin1(name));
    setWindowTitle(caption);
    auto* root = new QVBoxLayout(this);
    m_felder = new QGridLayout;
    root->addLayout(m_felder);
}

// Only creates and returns the editor; the page has to store it in Vondatum or Bisdatum itself, as
// Tage reads those.
QDateEdit* TAuswertungsSeite::Datum(const char* name, const QString& label) {
    auto* d = Named<QDateEdit>(this, name);
    d->setCalendarPopup(true);
    d->setDisplayFormat(QStringLiteral("dd.MM.yyyy"));
    d->setDate(Date());
    m_felder->addWidget(new QLabel(label, this), m_zeile, 0);
    // The row counter advances only here, after the label, so both land in the same row.
    m_felder->addWidget(d, m_zeile++, 1);
    return d;
}

QPushButton* TAuswertungsSeite::Knopf(const char* name, const QString& caption) {
    auto* b = MakeButton(this, name, caption);
    // Spans the label and the editor column.
    m_felder->addWidget(b, m_zeile++, 0, 1, 2);
    return b;
}

// The button's object name is the field's with "_knopf" appended, so "kunde" gives "kunde_knopf".
// `daneben` may be null, which leaves the third column of the row empty.
QLineEdit* TAuswertungsSeite::Auswahlfeld(const char* name, const QString& label, QWidget* daneben, const std::function<void()>& knopf) {
    auto* feld = Named<QLineEdit>(this, name);
    auto* b = Named<QToolButton>(this, qPrintable(QString::fromLatin1(name) + QStringLiteral("_knopf")));
    b->setText(QStringLiteral("..."));
    b->setToolTip(QStringLiteral("Auswahl [F5]"));
    // Captured by copy, since the reference may not outlive this call while the button does.
    connect(b, &QToolButton::clicked, this, [knopf] { RunGuarded(knopf); });
    feld->installEventFilter(new TF5Filter(feld, knopf));
    auto* zeile = new QHBoxLayout;
    zeile->addWidget(feld);
    zeile->addWidget(b);
    m_felder->addWidget(new QLabel(label, this), m_zeile, 0);
    m_felder->addLayout(zeile, m_zeile, 1);
    if (daneben)
        m_felder->addWidget(daneben, m_zeile, 2);
    ++m_zeile;
    return feld;
}

void TAuswertungsSeite::MitTitelSortierung() {
    Grid->horizontalHeader()->setSectionsClickable(true);
    connect(Grid->horizontalHeader(), &QHeaderView::sectionClicked, Modell, &TAuswertungsModell::TitelKlick);
}

void TAuswertungsSeite::MitGrid(const char* name) {
    Grid = Named<QTableView>(this, name);
    // The grid is the model's parent and deletes it with itself; setModel alone would not take
    // ownership.
    Modell = new TAuswertungsModell(Grid);
    Grid->setModel(Modell);
    Grid->setSelectionBehavior(QAbstractItemView::SelectRows);
    Grid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    Grid->setAlternatingRowColors(true);
    layout()->addWidget(Grid);
}

// Both date fields must have been assigned before, as they are read without a check.
TTagesbereich TAuswertungsSeite::Tage() const { return {Vondatum->date(), Bisdatum->date()}; }

void TAuswertungsSeite::Zeigen(TAuswertungsListe liste, const QStringList& felder, const QStringList& titel) {
    Modell->Setze(std::move(liste), felder, titel);
}

void TAuswertungsSeite::Exportieren() {
    const TAuswertungsListe& l = Modell->Liste();
    if (l.Zeilen.isEmpty())
        return;
    QList<TExportSpalte> spalten;
    // Takes the columns from the model rather than the list, so the wizard offers just the visible
    // fields under their visible titles.
    for (int c = 0; c < Modell->columnCount(); ++c) {
        TExportSpalte s;
        s.Feld = Modell->Felder().value(c);
        s.Titel = Modell->headerData(c, Qt::Horizontal, Qt::DisplayRole).toString();
        spalten << s;
    }
    if (Assistent) {
        Assistent(this, spalten, l);
        return;
    }
    TExportOptionen o;
    o.Titelzeile = false;
    o.Datei = QStringLiteral("SMExport.TXT");
    ExportAssistent(this, spalten, AuswertungsQuelle(l), o);
}

// Surrounding blanks are allowed, so " 42 " gives 42. Empty text, "4,5" and values beyond the
// range of int all fail the conversion and throw.
int GanzzahlAus(const QString& text) {
    bool ok = false;
    const int n = text.trimmed().toInt(&ok);
    if (!ok)
        throw ETestException(QStringLiteral("'%1' ist kein gültiger Integerwert").arg(text.trimmed()));
    return n;
}
