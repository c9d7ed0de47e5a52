#pragma once

#include "core/ui/datensteuerung.h"

#include <QHash>
#include <QList>
#include <QObject>
#include <QPointer>
#include <QString>
#include <functional>

class QComboBox;
class QLabel;
class QLineEdit;
class QTableView;
class TDataSet;

// The position fields of an editor page, bound to the current row of the page's entry table: each shows
// its column ("0.00;-0.00" for amounts), and what the user types puts the row into edit state (an empty
// table gets a new row) and writes the column at once, so the exits that price and post the row see it.
// Nothing is posted here. The table is attached when the page opens it (the data modules make their
// tables at start-up, before or after the editor).
class TPositionsFelder : public QObject {
    Q_OBJECT
public:
    explicit TPositionsFelder(QObject* parent = nullptr);

    void SetDataSet(TDataSet* ds);
    TDataSet* DataSet() const { return m_ds; }

    void Text(QLineEdit* edit, const QString& feld);
    // An amount in the locale's form, shown "0.00;-0.00"; text that is no number is not written.
    void Zahl(QLineEdit* edit, const QString& feld);
    // The unit price: its list holds the price levels (FillEinzelpreisListe); a typed or chosen price is
    // written like a typed amount.
    void Preis(QComboBox* box, const QString& feld);
    // Read-only display of a column.
    void Anzeige(QLabel* label, const QString& feld);
    // Read-only display of an amount, in the form of the grid and the fields ("9,75").
    void Betrag(QLabel* label, const QString& feld);

    // Shows the current row in every field.
    void Lesen();
    // Writes what a field shows into the row now (a field left before its text was taken).
    void Uebernehmen(QWidget* feld);

    // Runs after a user's change was written into the row.
    std::function<void(const QString& feld)> Geaendert;

    static QString Format(double wert);

private:
    enum TArt { Textfeld, Zahlfeld, Preisfeld, Anzeigefeld, Betragsfeld };
    struct TEintrag {
        QPointer<QWidget> widget;
        QString feld;
        TArt art;
    };
    void Schreibe(const TEintrag& e, const QString& text);
    bool BeginEdit();
    void LeseEintrag(const TEintrag& e);
    const TEintrag* Eintrag(QWidget* w) const;

    QPointer<TDataSet> m_ds;
    QList<QMetaObject::Connection> m_verbindungen;
    QList<TEintrag> m_eintraege;
    bool m_schreibt = false;
};

// The grid of an entry table: quantities and amounts formatted "0.00;-0.00" with the locale's decimal comma
// (the formats of the entry table's fields), the columns of the page in their order under their titles, the
// others hidden; the grid's current row is the table's.
class TErfassungsAnsicht : public TDataSetAnsicht {
    Q_OBJECT
public:
    explicit TErfassungsAnsicht(TDataSet* ds, QObject* parent = nullptr);
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;

private:
    QPointer<TDataSet> m_ds;
    QHash<QString, QString> m_formate;  // by lower-case field name
};

struct TGridSpalte {
    const char* feld;
    const char* titel;  // nullptr: the field name
};
// Shows the entry table in the grid with these columns in this order.
void ZeigeErfassungstabelle(QTableView* grid, TDataSet* ds, const QList<TGridSpalte>& spalten);
