#pragma once

#include <QLocale>
#include <QStyledItemDelegate>
#include <QVariant>

// How the program writes a value in a grid cell: a date "dd.MM.yyyy", a date-time "dd.MM.yyyy hh:mm" (at
// midnight, which is how days are stored, the date alone; SQLite hands date-times over as ISO text), a
// fractional number with the locale's decimal comma, without an exponent and with at least two places (an
// amount shows its cents; more places only where the value has them). Any other value as Qt writes it.
QString ZellenText(const QVariant& wert, const QLocale& locale);
// A fractional number as cells and number fields show it: the locale's decimal comma, no exponent, at least
// two places.
QString ZahlText(double wert, const QLocale& locale);

// The cell look of the program's grids: ZellenText for what cells show, at most its first kZellenZeichen
// characters (which a cell's painting and its column's sizing then lay out, never a whole huge value; the value
// itself stays whole for editing), date editors in "dd.MM.yyyy".
inline constexpr int kZellenZeichen = 1000;
class TZellenFormat : public QStyledItemDelegate {
    Q_OBJECT
public:
    using QStyledItemDelegate::QStyledItemDelegate;
    QString displayText(const QVariant& value, const QLocale& locale) const override;
    void setEditorData(QWidget* editor, const QModelIndex& index) const override;
};

// Gives every grid of the program that keeps Qt's own cell look the look of TZellenFormat when it is first
// shown; grids with a cell look of their own keep it. Installed once with the user-interface services.
void InstallZellenFormat();
