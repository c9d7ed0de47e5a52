#pragma once

#include "tills/rules/bonsummen.h"

#include <QObject>
#include <QPointer>
#include <QString>
#include <QHash>
#include <functional>
#include <memory>
#include <optional>

class TDataSet;
class TReport;

// The retail till's data module: the lines of the receipt being keyed and the parked lines on the local
// database of this workstation, the rows of stored receipts on the main database, and the reports the till
// loads from their templates before each use. Made at start-up and kept for the whole run; its data sets are
// closed until the till opens them. The module reads nothing from the till's form: what its calculated
// fields depend on is set by the till (BonKontext) before it opens them.
class Tdm_barverkaeufe : public QObject {
    Q_OBJECT
public:
    explicit Tdm_barverkaeufe(QObject* parent = nullptr);
    ~Tdm_barverkaeufe() override;

    // ---- Local database --------------------------------------------------------------------------------
    // The receipt being keyed (the till's grid shows it): `Artikelpositionen`, ordered by its key, with the
    // calculated line amount `Betrag`: what the receipt charges for the line (Zeilenbetraege), else the till's
    // line total (KassenZeilenbetrag at the rounding in force).
    TDataSet* tbl_barverkauferfassen = nullptr;
    // What the totals last computed each line to be charged, by ID_Artikelposition; with net prices the line's
    // VAT is in it, so the grid and the customer monitor show what the till charges.
    QHash<qint64, double> Zeilenbetraege;
    // All keyed lines with their split (`Betrag`, `Betrag_A`..`Betrag_D`, `MWST_A`..`MWST_D`,
    // `BetragNichtSteuerPflichtig`) by BonKontext.
    TDataSet* qry_BonDaten = nullptr;
    // The sum of the keyed lines' `Gesamt` as `Summegesamt`.
    TDataSet* qry_BonDatenFast = nullptr;
    // The parked lines (`ArtikelpositionMerken`).
    TDataSet* qry_parken = nullptr;

    // ---- Main database ---------------------------------------------------------------------------------
    // Appends the rows of a stored receipt (no row is read), with the defaults of a new receipt row.
    TDataSet* qry_bv_positionen = nullptr;
    // Appends cancellation rows (no row is read).
    TDataSet* qry_storno_erzeugen = nullptr;
    // The plain rows of one stored receipt: pfirma, pperiode, pbarverkauf.
    TDataSet* qry_barverkaufdaten = nullptr;
    // The employees and the row -1 "kein Bediensteter", for the quick-login choices.
    TDataSet* qry_angestellten = nullptr;

    // The pole display driven as a printer ("Reports/Kundendisplay.rtm").
    std::unique_ptr<TReport> rp_display;
    // The customer receipt ("Reports/EpsonBon.rtm", "Reports/EpsonBonA4.rtm"), the tickets ("Reports/Ticket.rtm")
    // and an empty page the retail till never prints; each template is loaded before each print (bondruck.h).
    std::unique_ptr<TReport> rp_bill_epson;
    std::unique_ptr<TReport> rp_ticket;
    std::unique_ptr<TReport> rp_leerdruck;
    // The day-closing prints of the page "Tagesabrechnungen" (tagesabrechnungsdruck.h).
    std::unique_ptr<TReport> rp_tagesabrechnung;
    std::unique_ptr<TReport> rp_tagesabrechnung_w;
    std::unique_ptr<TReport> rp_tagesabrechnungen;

    // What the calculated fields of the keyed lines depend on at the moment they are computed.
    TBonKontext BonKontext;

    // Opens the keyed lines on the local database of this run; a database error reaches the caller.
    void BonOeffnen();
    // qry_barverkauferfassen_loeschen: "delete  from Artikelpositionen"; the open table is read anew.
    void BonLoeschen();
    // Closes every data set (the till's close).
    void AllesSchliessen();

    // The calculated fields of queries on stored receipt lines (the receipt and ticket layouts, the day-closing
    // lists), for the modules that open them: the split of algorithm "stored line" with the context at the time
    // of calculation, the second-currency total.
    static void BindeBelegzeilenFelder(TDataSet& q, bool ausserhausRegel, std::function<TBonKontext()> kontext,
                                       std::function<std::optional<double>(double gesamt)> zweitwaehrung = {});

Q_SIGNALS:
    // A keyed line was posted or deleted: the till shows its totals anew.
    void BonGeaendert();

public Q_SLOTS:
    void tbl_barverkauferfassenNewRecord();
    void tbl_barverkauferfassenAfterPost();
    void tbl_barverkauferfassenAfterDelete();
    void qry_parkenNewRecord();
    void qry_bv_positionenNewRecord();

private:
    QHash<QString, TArtikelSteuer> m_artikel;  // the articles of qry_BonDaten's last opening
    TArtikelSteuer ArtikelSteuer(const QString& artikel);
};

extern QPointer<Tdm_barverkaeufe> dm_barverkaeufe;

// The report the till prints with: the data module's, or `eigener` when the till runs without it.
TReport& KassenBericht(std::unique_ptr<TReport> Tdm_barverkaeufe::*feld, std::unique_ptr<TReport>& eigener);
