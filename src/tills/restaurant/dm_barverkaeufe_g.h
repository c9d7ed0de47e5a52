#pragma once

#include "core/data/database.h"

#include <QAbstractTableModel>
#include <QDateTime>
#include <QPointer>
#include <QSqlDatabase>
#include <QVector>

// The open order lines of one table as the restaurant till's grid shows them (tbl_barverkauferfassen through
// ds_positionen): every column of GastroPositionen it needs, ordered by Position_X, with the calculated
// `WirdAbgerechnet` (MengeAbrechnen is not 0) and `Betrag` (the line amount of Menge). A table keeps a few
// dozen lines, so they are read whole; texts other writers stored show as plain text.
class TGastroPositionenModell : public QAbstractTableModel {
    Q_OBJECT
public:
    struct TZeile {
        int Position_X = 0;
        QString Artikel, ArtikelName, Einheit, KuechenInfo, Markierung;
        double Menge = 0, MengeAbrechnen = 0, Preis = 0, Rabatt = 0, Betrag = 0;
        QDateTime ZeitStempel;
        bool WirdAbgerechnet() const { return MengeAbrechnen != 0; }
    };
    // Grid columns: "Zeit", "Artikel", "Abr", "Preis", "KuechenInfo"; hidden "M", "EH", "Rab.", "Artikel".
    enum Spalte { Zeit, ArtikelName, Abr, Preis, KuechenInfo, M, EH, Rab, Artikel, Spalten };

    using QAbstractTableModel::QAbstractTableModel;
    int rowCount(const QModelIndex& parent = {}) const override { return parent.isValid() ? 0 : int(m_zeilen.size()); }
    int columnCount(const QModelIndex& parent = {}) const override { return parent.isValid() ? 0 : Spalten; }
    QVariant data(const QModelIndex& index, int role) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override;

    // Reads the table's lines anew; `rappenRundung` rounds the calculated amounts.
    void Laden(int tischnummer, int rappenRundung, const QSqlDatabase& db);
    void Leeren();
    bool Offen() const { return m_tisch > 0; }
    int Tischnummer() const { return m_tisch; }
    const TZeile& Zeile(int row) const { return m_zeilen.at(row); }
    // bill splitting: the grid's sort text ("Preis  ASC", "MengeAbrechnen DESC"); empty: by Position_X
    QString Sort;

private:
    QVector<TZeile> m_zeilen;
    int m_tisch = 0;
};

// The restaurant till's data module: the positions of the table in hand.
class Tdm_barverkaeufe_g : public QObject {
    Q_OBJECT
public:
    explicit Tdm_barverkaeufe_g(QObject* parent = nullptr);

    TGastroPositionenModell* tbl_barverkauferfassen = nullptr;

    // Opens the lines of a table and re-reads them after every write; `Geaendert` follows each reading.
    void Oeffnen(int tischnummer, int rappenRundung, const QSqlDatabase& db = MainDb());
    void Aktualisieren();
    void Schliessen();

Q_SIGNALS:
    void Geaendert();

private:
    QSqlDatabase m_db;
    int m_rappenRundung = 0;
};

extern QPointer<Tdm_barverkaeufe_g> dm_barverkaeufe_g;
