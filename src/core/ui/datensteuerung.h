#pragma once

#include "core/data/dataset.h"

#include <QIdentityProxyModel>
#include <QList>
#include <QHash>
#include <QPointer>
#include <QSet>
#include <QWidget>
#include <functional>

class QComboBox;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QTableView;
class QTextEdit;

// Data-aware controls over a TDataSet, for the forms that edit a table row by row: a navigator, fields
// bound to columns of the current row, and grids that follow the current row. What a data set throws
// (a refused post, a missing right) reaches the error service; EAbort stays silent.

// The record navigator: a row of buttons that move through the data set and post, cancel, append or delete.
class TDBNavigator : public QWidget {
    Q_OBJECT
public:
    enum TKnopf { nbFirst = 1, nbPrior = 2, nbNext = 4, nbLast = 8, nbInsert = 16, nbDelete = 32, nbPost = 64, nbCancel = 128 };
    // `knoepfe`: the TKnopf values to show, or-ed together.
    TDBNavigator(TDataSet* ds, int knoepfe, QWidget* parent = nullptr);

    QPushButton* Knopf(TKnopf knopf) const;
    // Asked before a delete; empty: no question.
    QString LoeschFrage = QStringLiteral("Datensatz löschen?");

    // Follows the data set's state: moving needs rows, posting a pending edit.
    void Aktualisieren();

private:
    void Klick(TKnopf knopf);

    QPointer<TDataSet> m_ds;
    QList<QPair<TKnopf, QPushButton*>> m_knoepfe;
};

// Entry fields bound to columns of the data set's current row. A field shows the row's value whenever the
// row, its state or its values change; what the user types puts the row into edit state (an empty data set
// gets a new row) and writes the column. Nothing is posted here.
class TDatenFelder : public QObject {
    Q_OBJECT
public:
    explicit TDatenFelder(TDataSet* ds, QObject* parent = nullptr);

    void Text(QLineEdit* edit, const QString& feld);
    // An integer column: digits only, an empty field is null.
    void Zahl(QLineEdit* edit, const QString& feld);
    void Text(QPlainTextEdit* edit, const QString& feld);
    // A formatted text column, kept as Qt rich text (HTML); a stored plain text shows as it is.
    void RichText(QTextEdit* edit, const QString& feld);
    // A key column chosen from a list: the items carry the keys as item data and show what the key stands
    // for (a country's name for its number); a key the list lacks shows nothing chosen.
    void Auswahl(QComboBox* box, const QString& feld);
    // A column shown in a form of its own (a period's day for its stored number): `zeigen` makes the text of
    // a stored value, `lesen` the value of a typed text, invalid while the text is none (nothing is written).
    void Format(QLineEdit* edit, const QString& feld, std::function<QString(const QVariant&)> zeigen,
                std::function<QVariant(const QString&)> lesen);

    // Shows the current row in every field.
    void Anzeigen();

private:
    enum TArt { Zeile, Ganzzahl, Mehrzeilig, Formatiert, Liste, Eigenformat };
    struct TFeld {
        QPointer<QWidget> widget;
        QString feld;
        TArt art;
        std::function<QString(const QVariant&)> zeigen;  // Eigenformat
    };
    void Schreiben(const QString& feld, const QVariant& wert);

    QPointer<TDataSet> m_ds;
    QList<TFeld> m_felder;
    bool m_anzeigen = false;
    bool m_schreiben = false;
};

// A grid's view of a data set: column titles of its own, date columns shown and edited as dates, and the
// columns the user may edit in the grid. Editing a cell moves to its row, puts it into edit state and
// writes the value; the row is posted when the grid leaves it or the navigator posts it.
class TDataSetAnsicht : public QIdentityProxyModel {
    Q_OBJECT
public:
    explicit TDataSetAnsicht(TDataSet* ds, QObject* parent = nullptr);

    void Titel(const QString& feld, const QString& titel);
    void Datum(const QString& feld);
    // A column shown as `zeigen` makes its text of the stored value (the value itself stays as stored).
    void Anzeige(const QString& feld, std::function<QString(const QVariant&)> zeigen);
    void Editierbar(const QString& feld);
    // The column of a field, -1 when the data set has none (it is closed).
    int Spalte(const QString& feld) const;

    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;
    bool setData(const QModelIndex& index, const QVariant& value, int role = Qt::EditRole) override;

private:
    QString Feld(int spalte) const;

    QPointer<TDataSet> m_ds;
    QHash<QString, QString> m_titel;  // by lower-case field name
    QSet<QString> m_datum;
    QHash<QString, std::function<QString(const QVariant&)>> m_anzeige;  // by lower-case field name
    QSet<QString> m_editierbar;
};

// Shows `model` (the data set or a view of it) in the grid; the grid's current row and the data set's
// current row stay the same thing, whichever side moves. Columns whose fields are not in `sichtbar` are
// hidden (an empty list shows all).
void VerbindeTabelle(QTableView* grid, QAbstractItemModel* model, TDataSet* ds, const QStringList& sichtbar = {});
