#pragma once

#include "reports/auswertungen.h"

#include <QAbstractTableModel>
#include <QWidget>
#include <functional>

class QDateEdit;
class QGridLayout;
class QLineEdit;
class QPushButton;
class QTableView;
struct TExportSpalte;

// A list of the evaluations as a read-only grid shows it.
class TAuswertungsModell : public QAbstractTableModel {
    Q_OBJECT
public:
    using QAbstractTableModel::QAbstractTableModel;
    void Setze(TAuswertungsListe liste, const QStringList& felder, const QStringList& titel);
    const TAuswertungsListe& Liste() const { return m_liste; }
    const QStringList& Felder() const { return m_felder; }
    int rowCount(const QModelIndex& parent = {}) const override { return parent.isValid() ? 0 : int(m_liste.Zeilen.size()); }
    int columnCount(const QModelIndex& parent = {}) const override { return parent.isValid() ? 0 : int(m_felder.size()); }
    QVariant data(const QModelIndex& index, int role) const override;
    QVariant headerData(int section, Qt::Orientation o, int role) const override;

    // Sorts the rows by the column's field: the first click ascending, the next on the same column
    // descending, then ascending again; another column starts ascending. The sort text ("Feld  ASC",
    // "Feld DESC") starts empty with every new list.
    void TitelKlick(int spalte);
    const QString& Sortierung() const { return m_sortierung; }

private:
    TAuswertungsListe m_liste;
    QStringList m_felder, m_titel;
    QString m_sortierung;
};

// What every page of the evaluations has: a from-date and a to-date (whole days), a grid and the export of
// its list through the wizard.
class TAuswertungsSeite : public QWidget {
    Q_OBJECT
public:
    TAuswertungsSeite(const char* name, const QString& caption, QWidget* parent);

    QDateEdit* Vondatum = nullptr;
    QDateEdit* Bisdatum = nullptr;
    QTableView* Grid = nullptr;
    TAuswertungsModell* Modell = nullptr;

    TTagesbereich Tage() const;
    void Zeigen(TAuswertungsListe liste, const QStringList& felder = {}, const QStringList& titel = {});
    // The wizard over the grid's columns; nothing without a list. Tests replace the wizard.
    void Exportieren();
    static std::function<int(QWidget*, const QList<TExportSpalte>&, const TAuswertungsListe&)> Assistent;

protected:
    QDateEdit* Datum(const char* name, const QString& label);
    // A number field with its look-up button beside it; F5 in the field acts as the button.
    QLineEdit* Auswahlfeld(const char* name, const QString& label, QWidget* daneben, const std::function<void()>& knopf);
    // The grid sorts by the column of a title click.
    void MitTitelSortierung();
    QPushButton* Knopf(const char* name, const QString& caption);
    void MitGrid(const char* name);
    QGridLayout* m_felder = nullptr;
    int m_zeile = 0;
};

// The integer of a number field, or ETestException with the conversion message.
int GanzzahlAus(const QString& text);
