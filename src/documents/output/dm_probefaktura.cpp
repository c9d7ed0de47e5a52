/*
 * Selects delivery notes by ranges and prints them as the invoices they would become, without
 * storing anything. The sort order of the statement and the grouping fields set in the constructor
 * work as a pair: rows are read in sequence, and a change in one of those fields begins the next
 * invoice. `Drucken` sets options and parameters before opening the query, and a local guard
 * closes it and restores the session's credit-note flag however the method ends.
 */
#include "documents/output/dm_probefaktura.h"

#include "core/report/report_pipeline.h"
#include "core/session.h"
#include "core/startup.h"
#include "documents/output/dm_rechnungen.h"

RV_INSTANZ(Tdm_probefaktura, dm_probefaktura);

namespace {

// The sort begins with the five columns listed in `Rechnungsfelder`; were they sorted otherwise,
// one invoice could be split into several. The row id comes last to give lines with equal
// positions a fixed order. Each range includes both its limits, so a single customer 12 is asked
// for as 12 to 12. A null in a filtered column fails `between` and leaves the row out.
QString ProbefakturaSql() {
    const QString t = QStringLiteral("Artikelpositionen");
    return Tdm_rechnungen::DruckSelect(t) +
           QStringLiteral(" where Artikelpositionen.Firma = :pfirma and Artikelpositionen.Status between :pvonstatus and :pbisstatus "
                          "and Artikelpositionen.Periode_ls between :pvonperiode_ls and :pbisperiode_ls "
                          "and Artikelpositionen.Lieferschein_nr between :pvonlieferschein and :pbislieferschein "
                          "and Artikelpositionen.Periode_au between :pvonperiode_au and :pbisperiode_au "
                          "and Artikelpositionen.Auftrag_nr between :pvonauftrag and :pbisauftrag "
                          "and Artikelpositionen.Lieferdatum between :pvondatum and :pbisdatum "
                          "and Artikelpositionen.Kunde between :pvonkunde and :pbiskunde "
                          "order by Artikelpositionen.Firma, Artikelpositionen.Kunde, Artikelpositionen.Rechnungsempfaenger, "
                          "Artikelpositionen.Name_EKU, Artikelpositionen.Strasse_Hnr_EKU, Artikelpositionen.Periode_ls, "
                          "Artikelpositionen.Lieferschein_nr, Artikelpositionen.Periode_au, Artikelpositionen.Auftrag_nr, "
                          "Artikelpositionen.Position_X, Artikelpositionen.ID_Artikelpositionen");
}

// A date filter left open runs from MinDatum to MaxDatum (the built ones before the session has its own).
QDateTime OderGrenze(const QDateTime& datum, const QDate& grenze, const QDate& ersatz) {
    // Three steps: a valid date is used with its own time, else the session's limit, else the
    // built one, the last two at midnight. The result fills the parameter in any case, because a
    // null limit would make `between` match nothing.
    return datum.isValid() ? datum : QDateTime(grenze.isValid() ? grenze : ersatz, QTime(0, 0));
}

}  // namespace

Tdm_probefaktura::Tdm_probefaktura() : rp_rechnung(report.rp_rechnung) {
    setObjectName(QStringLiteral("dm_probefaktura"));
    qry_rechnung = new TRechnungDruckAbfrage(QStringLiteral("qry_rechnung"), ProbefakturaSql(), this);
    // The rows are delivery notes: no invoice number, no value date, no terms of their own yet.
    qry_rechnung->Optionen.Rechnungsfelder = {QStringLiteral("Firma"), QStringLiteral("Kunde"), QStringLiteral("Rechnungsempfaenger"),
                                              QStringLiteral("Name_EKU"), QStringLiteral("Strasse_Hnr_EKU")};
    qry_rechnung->Optionen.Kundenbedingungen = true;
    qry_rechnung->CalcFields = [this](const TBelegDruckAbfrage& d) { return qry_rechnungCalcFields(d); };
    ds_rechnung = qry_rechnung;
    // One query fills both pointers: `Abfrage` and `Rechnungen` must refer to the same object, or
    // the invoice values would not belong to the printed row.
    report.Abfrage = qry_rechnung;
    report.Rechnungen = qry_rechnung;
}

Tdm_probefaktura::~Tdm_probefaktura() = default;

bool Tdm_probefaktura::Drucken(const TProbefakturaAuftrag& a, const TBelegAusgabe& ausgabe) {
    TSession& s = Session();
    // Closed first, so that the value date and the ranges never change under a result that is
    // still open from an earlier print.
    qry_rechnung->Close();
    qry_rechnung->Optionen.Valutadatum = a.Valutadatum;
    qry_rechnung->Param(QStringLiteral("pfirma"), a.Firma)
        .Param(QStringLiteral("pvonstatus"), a.VonStatus)
        .Param(QStringLiteral("pbisstatus"), a.BisStatus)
        .Param(QStringLiteral("pvonperiode_ls"), a.VonPeriodeLs)
        .Param(QStringLiteral("pbisperiode_ls"), a.BisPeriodeLs)
        .Param(QStringLiteral("pvonlieferschein"), a.VonLieferschein)
        .Param(QStringLiteral("pbislieferschein"), a.BisLieferschein)
        .Param(QStringLiteral("pvonperiode_au"), a.VonPeriodeAu)
        .Param(QStringLiteral("pbisperiode_au"), a.BisPeriodeAu)
        .Param(QStringLiteral("pvonauftrag"), a.VonAuftrag)
        .Param(QStringLiteral("pbisauftrag"), a.BisAuftrag)
        .Param(QStringLiteral("pvondatum"), OderGrenze(a.VonDatum, s.MinDatum, BuildMinDatum()))
        .Param(QStringLiteral("pbisdatum"), OderGrenze(a.BisDatum, s.MaxDatum, BuildMaxDatum()))
        .Param(QStringLiteral("pvonkunde"), a.VonKunde)
        .Param(QStringLiteral("pbiskunde"), a.BisKunde);
    report.Auftrag = a;
    // What the pro-forma decides about credit notes is its own; the next print starts from the state before.
    struct TZuruecksetzen {
        TRechnungDruckAbfrage& q;
        bool gutschrift;
        // Runs on the early return for an empty selection, after a normal print and when an
        // exception passes through. The flag was saved before the query was opened, and it is put
        // back after closing, so nothing done while closing can overwrite it.
        ~TZuruecksetzen() {
            q.Close();
            Session().IstGutschrift = gutschrift;
        }
    } zuruecksetzen{*qry_rechnung, s.IstGutschrift};
    qry_rechnung->Oeffnen();
    // Leaves before the layout is loaded, so an empty selection produces no output and the caller
    // learns of it from the result.
    if (qry_rechnung->IsEmpty())
        return false;
    report.LayoutLaden();
    TReport& r = rp_rechnung;
    r.SetDataPipeline(Trp_rechnung::kPipeline, PipelineFromDataSet(*qry_rechnung));
    // The second pass lets text on the first page depend on values known only once the rows have
    // been read.
    r.TwoPass = true;
    ReportAusgeben(r, ausgabe);
    return true;
}

// The amount comes from the member, because its type offers `Rechnungszeile` and the argument is
// only the general print query. The handler is connected to this one query, so both are the same
// object.
TDruckBetrag Tdm_probefaktura::qry_rechnungCalcFields(const TBelegDruckAbfrage&) { return qry_rechnung->Rechnungszeile().Betrag; }
