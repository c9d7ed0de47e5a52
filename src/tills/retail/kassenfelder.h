#pragma once

#include "core/ui/zellenformat.h"

#include <QLineEdit>
#include <QString>
#include <QStringList>
#include <QStyledItemDelegate>
#include <QHash>
#include <QSet>

class QCheckBox;
class QComboBox;
class QDateEdit;
class QDoubleSpinBox;
class QFormLayout;
class QLabel;
class QPlainTextEdit;
class QPushButton;
class QSlider;
class QSpinBox;
class QTimeEdit;
class TRadioGroup;

// An amount on the till's screen: the value and its display format (",0.00;-,0.00" until the till sets the
// currency format). Not typed into: the keypad and the totals set it.
class TBetragsFeld : public QLineEdit {
    Q_OBJECT
    Q_PROPERTY(double wert READ Wert WRITE SetWert)
public:
    TBetragsFeld(QWidget* parent, const char* name);
    double Wert() const { return m_wert; }
    void SetWert(double wert);
    const QString& Anzeigeformat() const { return m_format; }
    void SetAnzeigeformat(const QString& format);

private:
    void Zeigen();
    double m_wert = 0;
    QString m_format = QStringLiteral(",0.00;-,0.00");
};

// The display formats of a grid's numeric columns (by column), with the locale's separators; every other
// cell as the program writes it (dates "dd.MM.yyyy hh:mm").
class TSpaltenFormate : public TZellenFormat {
    Q_OBJECT
public:
    using TZellenFormat::TZellenFormat;
    void Setze(int spalte, const QString& format) { m_formate.insert(spalte, format); }
    // A column of quantities: a value with a third decimal (a weight) shows its three places whatever the
    // column's format, as the receipt prints it; a piece count keeps the format.
    void SetzeMengen(int spalte, const QString& format) {
        Setze(spalte, format);
        m_mengen.insert(spalte);
    }
    QString Format(int spalte) const { return m_formate.value(spalte); }
    // The text the cell of `index` shows, as it is painted.
    QString Zellentext(const QModelIndex& index) const;
    QString displayText(const QVariant& value, const QLocale& locale) const override;

protected:
    void initStyleOption(QStyleOptionViewItem* option, const QModelIndex& index) const override;

private:
    QHash<int, QString> m_formate;
    QSet<int> m_mengen;
    mutable int m_spalte = -1;
};

class TKassenGrid;
class TSqlWindowModel;

// The samples a till's lists size their columns by: an amount, a time, a receipt number.
inline const QString kBetragsmuster = QStringLiteral("-99.999,99");
inline const QString kZeitmuster = QStringLiteral("00.00.0000 00:00");
inline const QString kNummernmuster = QStringLiteral("999999");

// A list of till receipts: "BON-Nr." (Barverkauf_nr), with `gastro` the table "TNr" (Tischnummer), Erfassung,
// Kunde (hidden), "Zahlungsart" (the payment text, which cannot be sorted) and "Betrag" with two
// decimals; rows sold with net prices are yellow. Every column as wide as its widest value, so the grid asks
// for room for all of them.
void KassenBelegliste(TSqlWindowModel* model, TKassenGrid* grid, bool gastro);

// Builds the labelled controls of one settings page in a form layout; each control carries its name.
class TSeitenAufbau {
public:
    explicit TSeitenAufbau(QWidget* seite);
    QFormLayout* Layout() const { return m_form; }

    QCheckBox* Check(const char* name, const QString& caption, bool versteckt = false);
    QCheckBox* Schalter(const char* name, const QString& caption);
    QLineEdit* Edit(const char* name, const QString& caption, int laenge = 0, bool versteckt = false);
    // A text that is never shown in the clear and never leaves the secret store.
    QLineEdit* Geheim(const char* name, const QString& caption);
    QComboBox* Liste(const char* name, const QString& caption, const QStringList& eintraege, bool versteckt = false);
    // A chooser that keeps a stored text even while its list does not hold it (printer, paper, bin).
    QComboBox* Auswahl(const char* name, const QString& caption);
    QSpinBox* Zahl(const char* name, const QString& caption, int min, int max, bool versteckt = false);
    QDoubleSpinBox* Dezimal(const char* name, const QString& caption, int nachkomma);
    TRadioGroup* Gruppe(const char* name, const QString& caption, const QStringList& eintraege);
    QSlider* Regler(const char* name, const QString& caption, int min, int max);
    QPlainTextEdit* Memo(const char* name, const QString& caption, bool versteckt = false);
    QTimeEdit* Zeit(const char* name, const QString& caption);
    QDateEdit* Datum(const char* name, const QString& caption);
    QLabel* Anzeige(const char* name, const QString& caption, const QString& text);
    QPushButton* Knopf(const char* name, const QString& caption);

private:
    template <class W>
    W* Zeile(W* w, const QString& caption, bool versteckt);
    QWidget* m_seite;
    QFormLayout* m_form;
};

// "COM1" .. "COM20" (with a trailing blank where the port list of a device is written so).
QStringList ComPorts(const QString& vorsatz = QStringLiteral("COM"), const QString& nachsatz = QString());
