#pragma once

#include "core/ui/zellenformat.h"

#include <QColor>
#include <QIcon>
#include <QSet>
#include <QString>
#include <QStringList>
#include <QStyledItemDelegate>
#include <functional>

class QWidget;
class TDataSet;
class TDatenGrid;

// How the cells of a grid over a data set show their values in the master forms: dates as "dd.MM.yyyy",
// amounts with thousands separators and two decimals, a state picture in the marker column, and cells that
// do not belong to their row (drawn as background only).
class TZellenDarstellung : public TZellenFormat {
    Q_OBJECT
public:
    // `felder`: the grid's fields in column order, as given to TDatenGrid::SetDaten.
    TZellenDarstellung(TDatenGrid* grid, const QStringList& felder);

    void Datum(const QStringList& felder);
    void DatumZeit(const QStringList& felder);  // "dd.MM.yyyy hh:mm"
    void Betrag(const QStringList& felder);
    // The column of `feld` shows no text, only the picture `bild` gives for the row.
    void Markierung(const QString& feld, std::function<QIcon(int row)> bild);
    // Cells for which `leer` answers true show nothing.
    std::function<bool(int row, const QString& feld)> Leer;

    QString Feld(int spalte) const { return m_felder.value(spalte); }
    // The picture the marker column shows for a row (empty: none).
    QIcon Bild(int row) const { return m_bild ? m_bild(row) : QIcon(); }

protected:
    void initStyleOption(QStyleOptionViewItem* option, const QModelIndex& index) const override;

private:
    QStringList m_felder;
    QSet<QString> m_datum;
    QSet<QString> m_datumZeit;
    QSet<QString> m_betrag;
    QString m_markierung;
    std::function<QIcon(int row)> m_bild;
};

// The value of a field in any row of a data set (the grids draw rows other than the current one); the
// name is found whatever letter case the database reports it in. Null for an unknown field.
QVariant WertInZeile(const TDataSet& ds, int row, const QString& feld);

// The colours of the history marks.
inline const QColor kZustandUeberfaellig{Qt::red};
inline const QColor kZustandUneinbringbar{Qt::black};
inline const QColor kZustandBezahlt{0, 160, 0};
inline const QColor kZustandTeilBezahlt{255, 200, 0};
inline const QColor kZustandVerrechnet{0, 0, 255};  // a delivery note invoiced, a purchase order taken into stock

// The state pictures of the history lists: a filled circle of the colour.
QIcon ZustandsBild(const QColor& farbe);
// A legend line: the picture and its text.
QWidget* Legende(QWidget* parent, const QColor& farbe, const QString& text);
