#pragma once

#include "core/data/database.h"

#include <QAbstractTableModel>
#include <QDateTime>
#include <QPointer>
#include <QSqlDatabase>
#include <QVector>
#include <memory>

class TDataSet;
class TReport;
struct TZahlartFilter;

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
    // Grid columns: "Zeit", "Artikel", "Abr", "Preis", "Kücheninfo"; hidden "M", "EH", "Rab.", "Artikel".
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
class TDataSet;

class Tdm_barverkaeufe_g : public QObject {
    Q_OBJECT
public:
    explicit Tdm_barverkaeufe_g(QObject* parent = nullptr);
    ~Tdm_barverkaeufe_g() override;

    TGastroPositionenModell* tbl_barverkauferfassen = nullptr;
    // waiters: every employee and the entry -1 "kein Bediensteter", by ID_Ang; open while the settings page is
    TDataSet* qry_angestellte = nullptr;

    // Opens the lines of a table and re-reads them after every write; `Geaendert` follows each reading.
    void Oeffnen(int tischnummer, int rappenRundung, const QSqlDatabase& db = MainDb());
    void Aktualisieren();
    void Schliessen();

    // ---- Monitor lists, receipt rows, day-closing sums, drawer and display reports (dm_barverkaeufe_g_abfragen.cpp)
    // The open kitchen (bar) lines for the monitors, each round of a table headed by a row with Position_X -1
    // and Flag 1; newest round first.
    TDataSet* qry_kuechenliste = nullptr;
    TDataSet* qry_schankliste = nullptr;
    // Append the rows of a settled receipt (no row is read): the first with the defaults of a new receipt row.
    TDataSet* qry_bv_positionen = nullptr;
    TDataSet* qry_storno_erzeugen = nullptr;
    // The rows of one receipt (pfirma, pperiode, pbarverkauf), and every row of a card payment (pTransactionID).
    TDataSet* qry_barverkaufdaten = nullptr;
    TDataSet* qry_indexaustransactionID = nullptr;
    // Appends cash-book rows (no row is read).
    TDataSet* qry_kassenbuch_gastro = nullptr;
    // One row per receipt (Firma, Periode_bv, Barverkauf_nr) with its header amounts (`BarBetragGesamt`,
    // `MWSTABetrag` .., `NettoABetrag` ..): the open receipts of a till; one closing of a till; the closings of
    // a till range and period; one payment kind of the closing at one closing date. Two receipts of the same
    // second and amount are two rows.
    TDataSet* qry_summe_bonbetraege = nullptr;
    TDataSet* qry_summe_tagesabrechnung = nullptr;
    TDataSet* qry_summe_tagesabrechnungen = nullptr;
    TDataSet* qry_summe_tagesabrechnung_zahlart = nullptr;
    // The pole display driven through its printer driver (lbl_line1, lbl_line2) and the empty page whose print
    // makes the receipt printer's driver kick the drawer; both have a built-in layout.
    std::unique_ptr<TReport> rp_display;
    std::unique_ptr<TReport> rp_leerdruck;
    // The module is made before the program connects, and the database may be switched at run time: these
    // statements run on the connection given here (every opening of a table gives it; other callers first).
    void AbfragenVerbinden(const QSqlDatabase& db = MainDb());
    // Sets pz1 .. pz6 of a data set from the payment-kind check boxes (kind 6 is never covered).
    static void SetzeZahlarten(TDataSet& q, const TZahlartFilter& filter);
    void qry_bv_positionenNewRecord();

Q_SIGNALS:
    void Geaendert();

private:
    void ErzeugeAbfragen();
    QSqlDatabase m_db;
    int m_rappenRundung = 0;
};

extern QPointer<Tdm_barverkaeufe_g> dm_barverkaeufe_g;
