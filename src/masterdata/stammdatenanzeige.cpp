/*
 * Decides how grid cells in the master forms look and supplies the small state pictures that go
 * with them. The setters of the delegate only note lower-case field names; initStyleOption looks
 * them up for each cell it prepares and overrides what the base class filled in. The free
 * functions draw the coloured circle, build a legend line from it, and read a field from a row
 * that need not be the current one.
 */
#include "masterdata/stammdatenanzeige.h"

#include "core/rules/report_format.h"
#include "core/data/dataset.h"
#include "core/data/query.h"
#include "core/ui/fenstergrid.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLocale>
#include <QPainter>
#include <QPixmap>

// `felder` must keep the grid's column order, since a cell finds its field by column number alone.
// The delegate installs itself on the grid.
TZellenDarstellung::TZellenDarstellung(TDatenGrid* grid, const QStringList& felder)
    : TZellenFormat(grid), m_felder(felder) {
    grid->setItemDelegate(this);
}

void TZellenDarstellung::Datum(const QStringList& felder) {
    for (const QString& f : felder)
        m_datum.insert(f.toLower());
}

void TZellenDarstellung::DatumZeit(const QStringList& felder) {
    for (const QString& f : felder)
        m_datumZeit.insert(f.toLower());
}

void TZellenDarstellung::Betrag(const QStringList& felder) {
    for (const QString& f : felder)
        m_betrag.insert(f.toLower());
}

// There is one marker column; a second call replaces the first.
void TZellenDarstellung::Markierung(const QString& feld, std::function<QIcon(int row)> bild) {
    m_markierung = feld.toLower();
    m_bild = std::move(bild);
}

// The first rule that fits wins: an empty cell, then the marker, then date, date with time, and
// amount. A field noted under both date kinds therefore shows the date alone.
void TZellenDarstellung::initStyleOption(QStyleOptionViewItem* option, const QModelIndex& index) const {
    TZellenFormat::initStyleOption(option, index);
    const QString feld = m_felder.value(index.column());
    const QString f = feld.toLower();
    if (Leer && Leer(index.row(), feld)) {
        option->text.clear();
        option->icon = QIcon();
        // Without this flag the style reserves no room for an icon.
        option->features &= ~QStyleOptionViewItem::HasDecoration;
        return;
    }
    // The first test keeps a column without a known field, whose name is empty, from passing as
    // the marker when none is set.
    if (!m_markierung.isEmpty() && f == m_markierung) {
        option->text.clear();
        option->icon = m_bild ? m_bild(index.row()) : QIcon();
        if (!option->icon.isNull())
            option->features |= QStyleOptionViewItem::HasDecoration;
        return;
    }
    // Null values keep what the base class prepared.
    const QVariant wert = index.data(Qt::DisplayRole);
    if (wert.isNull() || !wert.isValid())
        return;
    if (m_datum.contains(f)) {
        const QDateTime t = DateTimeFromVariant(wert);
        option->text = t.isValid() ? t.date().toString(QStringLiteral("dd.MM.yyyy")) : QString();
    } else if (m_datumZeit.contains(f)) {
        const QDateTime t = DateTimeFromVariant(wert);
        option->text = t.isValid() ? t.toString(QStringLiteral("dd.MM.yyyy hh:mm")) : QString();
    } else if (m_betrag.contains(f)) {
        // A value that is no number keeps its text and alignment.
        bool ok = false;
        const double v = wert.toDouble(&ok);
        if (ok) {
            option->text = ZahlMitStellen(v);
            option->displayAlignment = Qt::AlignRight | Qt::AlignVCenter;
        }
    }
}

// The circle of 12 starts at 1, which leaves a pixel around it in the 14 pixel picture for the
// outline and its smoothed edge.
QIcon ZustandsBild(const QColor& farbe) {
    QPixmap bild(14, 14);
    bild.fill(Qt::transparent);
    QPainter p(&bild);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QPen(farbe.darker(140), 1));
    p.setBrush(farbe);
    p.drawEllipse(1, 1, 12, 12);
    return QIcon(bild);
}

// The line belongs to `parent`; the text takes the spare width, so the picture stays beside it.
QWidget* Legende(QWidget* parent, const QColor& farbe, const QString& text) {
    auto* w = new QWidget(parent);
    auto* h = new QHBoxLayout(w);
    h->setContentsMargins(0, 0, 0, 0);
    auto* bild = new QLabel(w);
    bild->setPixmap(ZustandsBild(farbe).pixmap(14, 14));
    h->addWidget(bild);
    h->addWidget(new QLabel(text, w), 1);
    return w;
}

// Reads through the model index, so the data set's current row does not move.
QVariant WertInZeile(const TDataSet& ds, int row, const QString& feld) {
    const QStringList namen = ds.FieldNames();
    for (int spalte = 0; spalte < namen.size(); ++spalte)
        if (namen[spalte].compare(feld, Qt::CaseInsensitive) == 0)
            return ds.data(ds.index(row, spalte));
    return {};
}
