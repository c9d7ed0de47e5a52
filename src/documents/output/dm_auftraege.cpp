/*
 * Wires up the data module for customer orders: the local entry table, the SQL statements on
 * stored orders and the documents made from them, and the query behind the printed order. The
 * constructor creates everything and connects the events; the handlers stay thin and delegate to
 * the entry table or to shared defaults. Moving through the overview also reports whether the
 * current order may still be changed. An order's rows sit in Artikelpositionen beside those of
 * other documents, so statements find them by firm, period and order number.
 */
#include "documents/output/dm_auftraege.h"

#include "core/rules/belege.h"
#include "core/startup.h"
#include "documents/rules/belegnummern.h"
#include "documents/rules/belegzeile.h"

RV_INSTANZ(Tdm_auftraege, dm_auftraege);

namespace {

// One line per order, however its rows differ; an order of a deleted customer is listed too.
QString UebersichtSql(const QString& kanu) {
    // max() reduces columns that vary between rows to one value. For Status this means one
    // finished row is enough to make the order count as done: rows with 0, 0 and 1 give 1. The
    // number columns give 0 when no row has a delivery note or invoice number. Rows with order
    // number 0 belong to other documents and are skipped.
    return QStringLiteral(
               "select Artikelpositionen.Firma, max(Artikelpositionen.Auftragsdatum) as Auftragsdatum, "
               "Artikelpositionen.Periode_au, Artikelpositionen.Auftrag_nr, max(Artikelpositionen.Kunde) as Kunde, "
               "max(Artikelpositionen.Name_EKU) as Name_EKU, max(Artikelpositionen.Status) as Status, "
               "max(Artikelpositionen.Rechnung_nr) as Rechnung_nr, max(Artikelpositionen.Lieferschein_nr) as Lieferschein_nr, "
               "max(Artikelpositionen.Rechnungsempfaenger) as Rechnungsempfaenger, max(Kundenstamm.Name_KU) as Name_KU, ") +
           kanu +
           QStringLiteral(
               " as KANU, max(Artikelpositionen.Benutzer) as Benutzer from Artikelpositionen left join Kundenstamm on "
               "Kundenstamm.Firma = Artikelpositionen.Firma and Kundenstamm.Kunde = Artikelpositionen.Kunde "
               "where Artikelpositionen.Firma = :pfirma and Artikelpositionen.Auftrag_nr <> 0 and "
               "Artikelpositionen.Auftragsdatum >= :pdatum "
               "group by Artikelpositionen.Firma, Artikelpositionen.Periode_au, Artikelpositionen.Auftrag_nr "
               "order by Artikelpositionen.Firma, Artikelpositionen.Periode_au desc, Artikelpositionen.Auftrag_nr desc");
}

// The documents made from one order (rows that carry it in Periode_au_merken / Auftrag_nr_merken).
QString ZuAuftragSql(const char* periode, const char* nummer, const char* datum) {
    // The multi-argument arg() fills the markers in one pass, each as often as it occurs.
    // `distinct` folds the rows of a document into one line: a delivery note with three positions
    // from the order appears once if they share its date. The test for <> 0 drops rows that have
    // no number of the wanted kind, and a row with both numbers turns up in both lists.
    return QStringLiteral("select distinct Firma, %1, %2, %3 from Artikelpositionen where Firma = :pfirma and "
                          "Periode_au_merken = :pperiode and Auftrag_nr_merken = :pauftrag and %2 <> 0 "
                          "order by Firma, %1 desc, %2 desc, %3")
        .arg(QLatin1String(periode), QLatin1String(nummer), QLatin1String(datum));
}

}  // namespace

// Static, so the text can be had without an instance, and for another table holding the same
// columns. Period, number and picture column are fixed to those of the order.
QString Tdm_auftraege::DruckSql(const QString& tabelle, bool mitSession) {
    return BelegDruckSql({tabelle, QStringLiteral("Periode_au"), QStringLiteral("Auftrag_nr"), QStringLiteral("BildAufAuftrag"),
                          mitSession});
}

// `rp_auftrag` refers to a part of `report`, which must stay declared ahead of it in the class so
// that it exists when the reference is bound.
Tdm_auftraege::Tdm_auftraege() : rp_auftrag(report.rp_auftrag) {
    setObjectName(QStringLiteral("dm_auftraege"));
    using A = TBelegAbfrage;
    // Parent is this module, so the statements are freed with it and nothing here deletes them.
    const auto abfrage = [this](const char* name, const QString& sql) { return new A(QLatin1String(name), A::Haupt, sql, this); };

    tbl_auftragerfassen = new TErfassungsTabelle(baAuftrag, QStringLiteral("tbl_auftragerfassen"), this);
    ds_positionen = tbl_auftragerfassen;
    tbl_auftragerfassen->OnNewRecord = [this](TDataSet& d) { tbl_auftragerfassenNewRecord(d); };
    tbl_auftragerfassen->BeforePost = [this](TDataSet& d) { tbl_auftragerfassenBeforePost(d); };
    tbl_auftragerfassen->AfterPost = [this](TDataSet& d) { tbl_auftragerfassenAfterPost(d); };
    tbl_auftragerfassen->AfterDelete = [this](TDataSet& d) { tbl_auftragerfassenAfterDelete(d); };
    tbl_auftragerfassen->AfterScroll = [this](TDataSet& d) { tbl_auftragerfassenAfterScroll(d); };

    // Never returns a row; it supplies the column layout for appending order rows, which are
    // written under the key ID_Artikelpositionen.
    qry_au_positionen = abfrage("qry_au_positionen", QStringLiteral("select * from Artikelpositionen where 1=2"));
    qry_au_positionen->SetUpdateTable(QStringLiteral("Artikelpositionen"), {QStringLiteral("ID_Artikelpositionen")});
    qry_au_positionen->OnNewRecord = [this](TDataSet& d) { qry_au_positionenNewRecord(d); };

    // Shared by the delete, the two updates and the details query. The columns carry the table
    // name because the details query joins Kundenstamm twice, where a bare Firma would be
    // ambiguous. The leading space separates it from the text it is appended to.
    const QString einAuftrag = QStringLiteral(" where Artikelpositionen.Firma = :pfirma and Artikelpositionen.Periode_au = :pperiode "
                                              "and Artikelpositionen.Auftrag_nr = :pauftrag");
    qry_auftrag_loeschen = abfrage("qry_auftrag_loeschen", QStringLiteral("delete from Artikelpositionen") + einAuftrag);
    // Marks every row of the order, which keeps its rows at one Status.
    qry_auftrag_markieren = abfrage("qry_auftrag_markieren", QStringLiteral("update Artikelpositionen set Status = 1") + einAuftrag);
    // Clears the partial quantities chosen for a delivery note or invoice, so that a new selection
    // starts from 0.
    qry_auftraeg_auswahlmenge_nullsetzen =
        abfrage("qry_auftraeg_auswahlmenge_nullsetzen", QStringLiteral("update Artikelpositionen set LS_RE_TeilMenge = 0") + einAuftrag);

    const TNummernAbfragen nummern = NeueNummernAbfragen(baAuftrag, QStringLiteral("AU"), this);
    qry_au_perioden = nummern.Perioden;
    qry_letzte_AU_Nummer_holen = nummern.Letzte;
    qry_neue_AU_Nummer_ermitteln = nummern.Neue;
    qry_au_freienummern = nummern.Freie;
    qry_au_nummer_speichern = nummern.Speichern;

    qry_auftraege_uebersicht = NeueUebersicht(QStringLiteral("qry_auftraege_uebersicht"), QStringLiteral("Artikelpositionen"),
                                              UebersichtSql, this);
    AddKundenname(*qry_auftraege_uebersicht, 60);
    // Runs on each move to another line, so whoever listens can follow the current order.
    qry_auftraege_uebersicht->AfterScroll = [this](TDataSet& d) { ds_auftraege_uebersichtDataChange(d); };

    // Outer joins: the positions of an order whose article, customer or recipient was deleted are still
    // read when the order is changed or fulfilled. The fulfilment writes its selection back into these rows.
    qry_auftraege_uebersicht_details = abfrage(
        "qry_auftraege_uebersicht_details",
        QStringLiteral("select ") + Positionsspalten(QStringLiteral("Artikelpositionen"), {QStringLiteral("Einheit")}) +
            QStringLiteral(", Artikelstamm.Name_AR, Artikelstamm.Einheit, KS.Name_KU, KS.Strasse_Hnr, KS.PLZ, KS.Ort, "
                           "REEMPF.Zahlschein, REEMPF.Name_KU as Name_Rechnungsempfaenger from Artikelpositionen "
                           "left join Artikelstamm on Artikelstamm.Artikel = Artikelpositionen.Artikel "
                           "left join Kundenstamm KS on KS.Firma = Artikelpositionen.Firma and KS.Kunde = Artikelpositionen.Kunde "
                           "left join Kundenstamm REEMPF on REEMPF.Firma = Artikelpositionen.Firma and "
                           "REEMPF.Kunde = Artikelpositionen.Rechnungsempfaenger") +
            einAuftrag + QStringLiteral(" order by Artikelpositionen.Position_X"));
    // The result mixes columns of several tables; naming the target limits writing to
    // Artikelpositionen, one row per ID_Artikelpositionen. Its own Einheit was left out of the
    // column list above so that the name occurs once, with the article's unit. For a deleted
    // article that unit is therefore NULL.
    qry_auftraege_uebersicht_details->SetUpdateTable(QStringLiteral("Artikelpositionen"), {QStringLiteral("ID_Artikelpositionen")});
    AddKundenname(*qry_auftraege_uebersicht_details, 50);

    // The same query text serves both kinds of document; the period, number and date columns alone
    // decide which is listed.
    qry_ls_zu_auftrag = abfrage("qry_ls_zu_auftrag", ZuAuftragSql("Periode_ls", "Lieferschein_nr", "Lieferdatum"));
    qry_re_zu_auftrag = abfrage("qry_re_zu_auftrag", ZuAuftragSql("Periode_re", "Rechnung_nr", "Rechnungsdatum"));
    // One builder yields these three statements, told apart by the enum value, so a change to the
    // builder affects all of them.
    qry_MengeAuftragBereitsGeliefert = abfrage("qry_MengeAuftragBereitsGeliefert", AuftragsmengenSql(TAuftragsmenge::Geliefert));
    qry_MengeAuftragBereitsVerrechnet = abfrage("qry_MengeAuftragBereitsVerrechnet", AuftragsmengenSql(TAuftragsmenge::Verrechnet));
    qry_MengeAuftragBereitsBarverkauf = abfrage("qry_MengeAuftragBereitsBarverkauf", AuftragsmengenSql(TAuftragsmenge::Barverkauft));

    // `false` builds the statement without a session condition, so Drucken has no psession to
    // bind.
    qry_auftrag = new TBelegDruckAbfrage(QStringLiteral("qry_auftrag"), DruckSql(QStringLiteral("Artikelpositionen"), false),
                                         QStringLiteral("Auftragsdatum"), this);
    qry_auftrag->CalcFields = [this](const TBelegDruckAbfrage& d) { return qry_auftragCalcFields(d); };
    report.Abfrage = qry_auftrag;
}

// `report` is destroyed as a member before QObject deletes the child queries, so its query pointer
// stays valid for its whole life.
Tdm_auftraege::~Tdm_auftraege() = default;

// There is just one print query, so the report keeps the one set in the constructor and only the
// parameters change. They must be bound before DruckeBeleg, since the statement cannot run without
// them.
bool Tdm_auftraege::Drucken(int firma, int periode, int nummer, const TBelegAusgabe& ausgabe) {
    qry_auftrag->Param(QStringLiteral("pfirma"), firma).Param(QStringLiteral("pPeriode"), periode).Param(QStringLiteral("pnummer"), nummer);
    return DruckeBeleg(report, *qry_auftrag, Trp_auftrag::kPipeline, Trp_auftrag::kTemplateFile, ausgabe);
}

// These handlers address the member table instead of their argument. Totals are refreshed after a
// post and after a delete, as both alter the sum, and the price list follows the selected row.
void Tdm_auftraege::tbl_auftragerfassenNewRecord(TDataSet&) { tbl_auftragerfassen->NeueZeile(); }
void Tdm_auftraege::tbl_auftragerfassenBeforePost(TDataSet&) { tbl_auftragerfassen->PruefeZeile(); }
void Tdm_auftraege::tbl_auftragerfassenAfterPost(TDataSet&) { tbl_auftragerfassen->ZeigeSummen(); }
void Tdm_auftraege::tbl_auftragerfassenAfterDelete(TDataSet&) { tbl_auftragerfassen->ZeigeSummen(); }
void Tdm_auftraege::tbl_auftragerfassenAfterScroll(TDataSet&) { tbl_auftragerfassen->ZeigePreisliste(); }
// The order's own rows carry no order link: that marks documents made from an order.
void Tdm_auftraege::qry_au_positionenNewRecord(TDataSet& d) { SetzeStandardwerteBelegzeile(d, true, false); }
// Print amounts come from the query's standard calculation, with no rule special to orders.
TDruckBetrag Tdm_auftraege::qry_auftragCalcFields(const TBelegDruckAbfrage& d) { return d.StandardBetrag(); }

// Tells the registered display whether the current order may be changed. Status 0 gives true and
// Status 1 gives false.
void Tdm_auftraege::ds_auftraege_uebersichtDataChange(TDataSet& d) {
    const auto& anzeige = ErfassungsAnzeige().AuftragUebersicht;
    // The callback is optional and is skipped when nobody has set it. RecNo() is tested first, so
    // with no current line the answer is false and Status is not read.
    if (anzeige)
        anzeige(d.RecNo() >= 0 && d.AsInteger(QStringLiteral("Status")) < 1);
}
