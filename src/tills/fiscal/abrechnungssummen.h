#pragma once

#include "core/data/database.h"

#include <QDate>
#include <QDateTime>
#include <QSqlDatabase>
#include <QString>
#include <QVariant>
#include <array>
#include <functional>

class TQuery;

// The sums over the day closings of a till: the page "Tagesabrechnungen", the closing itself, the storno of a
// closed receipt, the closing reports and the fiscal exports read them. A stored receipt is one row per
// position with its header (amount, VAT and net per class) repeated in every row, so every sum first
// collapses the rows to one per receipt (firm, till, period, receipt number) and then adds the receipts.
// Two receipts stored in the same second with the same amount are two receipts and both count.

// The ten amounts over closings. Barzahlungen is not written by the sum routines and stays 0 for the
// callers that fill it themselves.
struct TAbrechnungSummen {
    double Gesamtbetrag = 0;
    double Barzahlungen = 0;
    double MwstA = 0, MwstB = 0, MwstC = 0, MwstD = 0;
    double NettoA = 0, NettoB = 0, NettoC = 0, NettoD = 0;
};

// The receipt table the sums read: the retail till's or the restaurant's.
enum class TAbrechnungsKasse { Shop, Gastro };
QString BelegTabelle(TAbrechnungsKasse kasse);
// Its archive: the closings the retail till's automation moved out of the live table.
QString BelegArchivTabelle(TAbrechnungsKasse kasse);

// Whether a receipt of the till's payment kind moved cash through its drawer. The one rule of every place that
// counts cash (the signed process data "Bar", the cash book, the Z report's cash sales, the DSFinV-K's payment
// files): the retail till's credit note (5) is paid out in cash, so it is cash; the restaurant's kind 5
// ("SONST") is not. Stored rows keep 5 as the credit note's marker.
bool IstBarzahlung(TAbrechnungsKasse kasse, int zahlungsart);
// The rows of a live receipt table and of its archive as one table expression with the given columns. The
// fiscal exports read it: archived receipts must stay exportable for as long as the law keeps them.
QString BelegeMitArchiv(const QString& tabelle, const QString& archiv, const QStringList& spalten);

// The payment kinds a sum or list covers: the check boxes of the page, kind 0 (cash) .. 6 (chip). The
// restaurant has six boxes; its seventh kind has none there and stays covered.
struct TZahlartFilter {
    std::array<bool, 7> Angehakt{true, true, true, true, true, true, true};

    static TZahlartFilter Alle() { return {}; }
    static TZahlartFilter Keine();
    // The value of the parameter pz<nr> (1..7): the kind of a ticked box, else -1, which matches no row.
    int Parameter(int nr, TAbrechnungsKasse kasse = TAbrechnungsKasse::Shop) const;
};
// "(Zahlungsart = :pz1 or … )" for the table's payment kinds, and the binding of its parameters.
QString ZahlartBedingung(TAbrechnungsKasse kasse = TAbrechnungsKasse::Shop);
void SetzeZahlartParameter(TQuery& q, const TZahlartFilter& filter, TAbrechnungsKasse kasse = TAbrechnungsKasse::Shop);

// The filter of the list of closings: the firm, a till range, closing dates from the start of Von to before
// the day after Bis, the payment kinds.
struct TAbrechnungsListenFilter {
    int Firma = 0;
    int VonKassa = 0;
    int BisKassa = 32767;
    QDate Von, Bis;
    TZahlartFilter Zahlarten;
};

// The rows of the closings a list filter covers: closed receipts (Status >= 1) of the firm, till range, closing
// dates and payment kinds, as a condition on the receipt table, and the binding of its parameters.
QString ListenBedingung(TAbrechnungsKasse kasse);
void SetzeListenParameter(TQuery& q, const TAbrechnungsListenFilter& f, TAbrechnungsKasse kasse);
// The same values for any reading: `binden` gets each parameter's name (without the colon) and value.
void SetzeListenParameter(const std::function<void(const QString&, const QVariant&)>& binden, const TAbrechnungsListenFilter& f,
                          TAbrechnungsKasse kasse);

// Total, VAT and net per class over all closings of the list filter.
TAbrechnungSummen SumTagesabrechnungen(const TAbrechnungsListenFilter& filter, TAbrechnungsKasse kasse = TAbrechnungsKasse::Shop,
                                       const QSqlDatabase& db = MainDb());
// Total, VAT and net per class over one closing of a till, the payment kinds of the filter only.
TAbrechnungSummen SumTagesabrechnung(int firma, int kassa, int nummer, const TZahlartFilter& zahlarten,
                                     TAbrechnungsKasse kasse = TAbrechnungsKasse::Shop, const QSqlDatabase& db = MainDb());
// The total of one payment kind in the closing of a till at exactly that closing date; no check boxes.
double SumTagesabrechnungZahlart(int firma, int kassa, const QDateTime& tagesabrechnung, int zahlungsart,
                                 TAbrechnungsKasse kasse = TAbrechnungsKasse::Shop, const QSqlDatabase& db = MainDb());
// The total of the till's receipts not yet closed, the payment kinds of the filter only.
double SumOffeneBons(int firma, int kassa, const TZahlartFilter& zahlarten, TAbrechnungsKasse kasse = TAbrechnungsKasse::Shop,
                     const QSqlDatabase& db = MainDb());
