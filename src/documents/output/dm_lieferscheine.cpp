/*
 * Builds the statements for keyed and stored delivery notes once, in the constructor, and connects
 * their events to the handlers at the end. Keyed lines live in the local entry table, whose
 * handlers fill, check and total them; stored lines are rows of `Artikelpositionen`, reached by
 * firm, period and number. Scrolling in the overview tells the page which actions the current note
 * allows. The print statement is built by a static function, so the preview module can use it for
 * its own table.
 */
#include "documents/output/dm_lieferscheine.h"

#include "core/rules/numbering.h"
#include "core/startup.h"
#include "documents/rules/lieferscheinuebersicht.h"
#include "documents/rules/belegnummern.h"
#include "documents/rules/belegzeile.h"

RV_INSTANZ(Tdm_lieferscheine, dm_lieferscheine);

namespace {

// Period comes before number in the sort, so note 3 of period 2 stands above note 90 of period 1.
// The function itself is handed to `NeueUebersicht`, which supplies `kanu`; the order clause is
// therefore added to whatever select comes out of it.
QString UebersichtSql(const QString& kanu) {
    return LieferscheinUebersichtSelect(kanu) +
           QStringLiteral(" order by Artikelpositionen.Firma, Artikelpositionen.Periode_ls desc, Artikelpositionen.Lieferschein_nr desc");
}

}  // namespace

// The period and number columns named here decide which document the `pPeriode` and `pnummer`
// parameters select. With `mitSession` the statement also expects `psession`, so a caller passing
// true must set that parameter before printing.
QString Tdm_lieferscheine::DruckSql(const QString& t, bool mitSession) {
    return BelegDruckSql({t, QStringLiteral("Periode_ls"), QStringLiteral("Lieferschein_nr"),
                          QStringLiteral("BildAufLieferschein"), mitSession});
}

// `report` is declared before `rp_lieferschein` in the class and is therefore constructed first;
// the reference would otherwise be bound to a member of an object that does not exist yet.
Tdm_lieferscheine::Tdm_lieferscheine() : rp_lieferschein(report.rp_lieferschein) {
    setObjectName(QStringLiteral("dm_lieferscheine"));
    using A = TBelegAbfrage;
    // Gives each statement its name and this module as parent. The name is how callers without the
    // header find it, so renaming one here breaks them without a compile error.
    const auto abfrage = [this](const char* name, A::TVerbindung v, const QString& sql) {
        return new A(QLatin1String(name), v, sql, this);
    };

    tbl_lieferscheinerfassen = new TErfassungsTabelle(baLieferschein, QStringLiteral("tbl_lieferscheinerfassen"), this);
    tbl_lieferscheinerfassen->SummeUndMargeAnzeigen = true;
    // This is a second pointer to the same table, not a copy, so edits made through either name
    // run the handlers set below.
    ds_positionen = tbl_lieferscheinerfassen;
    tbl_lieferscheinerfassen->OnNewRecord = [this](TDataSet& d) { tbl_lieferscheinerfassenNewRecord(d); };
    tbl_lieferscheinerfassen->BeforePost = [this](TDataSet& d) { tbl_lieferscheinerfassenBeforePost(d); };
    // Posting and deleting both change the rows that the totals are made of, so both events lead
    // to `ZeigeSummen`; with only one of them connected the display would go stale after the
    // other.
    tbl_lieferscheinerfassen->AfterPost = [this](TDataSet& d) { tbl_lieferscheinerfassenAfterPost(d); };
    tbl_lieferscheinerfassen->AfterDelete = [this](TDataSet& d) { tbl_lieferscheinerfassenAfterDelete(d); };
    tbl_lieferscheinerfassen->AfterScroll = [this](TDataSet& d) { tbl_lieferscheinerfassenAfterScroll(d); };

    // No row satisfies 1=2: the statement opens empty, and rows added to it are written to
    // `Artikelpositionen` under the key given next.
    qry_lieferschein_positionen = abfrage("qry_lieferschein_positionen", A::Haupt,
                                          QStringLiteral("select * from Artikelpositionen where 1=2"));
    qry_lieferschein_positionen->SetUpdateTable(QStringLiteral("Artikelpositionen"), {QStringLiteral("ID_Artikelpositionen")});
    qry_lieferschein_positionen->OnNewRecord = [this](TDataSet& d) { qry_lieferschein_positionenNewRecord(d); };

    // The struct only carries the five pointers out of the helper. The statements are created with
    // this module as parent, so they outlive the local variable.
    const TNummernAbfragen nummern = NeueNummernAbfragen(baLieferschein, QStringLiteral("LS"), this);
    qry_ls_perioden = nummern.Perioden;
    qry_letzte_LS_Nummer_holen = nummern.Letzte;
    qry_neue_LS_Nummer_ermitteln = nummern.Neue;
    qry_ls_nummer_speichern = nummern.Speichern;
    qry_ls_freienummern = nummern.Freie;

    // Stored rows need no session filter, hence false, and `Drucken` sets three parameters where
    // the preview sets four.
    qry_lieferschein = new TBelegDruckAbfrage(QStringLiteral("qry_lieferschein"), DruckSql(QStringLiteral("Artikelpositionen"), false),
                                              QStringLiteral("Lieferdatum"), this);
    qry_lieferschein->CalcFields = [this](const TBelegDruckAbfrage& d) { return qry_lieferscheinCalcFields(d); };
    report.Abfrage = qry_lieferschein;

    qry_lieferscheine_uebersicht = NeueUebersicht(QStringLiteral("qry_lieferscheine_uebersicht"), QStringLiteral("Artikelpositionen"),
                                                  UebersichtSql, this);
    AddKundenname(*qry_lieferscheine_uebersicht, 60);
    // Keeps the page's actions in step with the selected note, as each move to another row calls
    // the handler again.
    qry_lieferscheine_uebersicht->AfterScroll = [this](TDataSet& d) { ds_lieferscheine_uebersichtDataChange(d); };

    // `Kundenstamm` is joined twice: with Kunde 10 and Rechnungsempfaenger 20, `Name_KU` and the
    // address come from 10, `Zahlschein` and `Name_Rechnungsempfaenger` from 20. Both joins
    // include the firm, since the same customer number may exist in several. They are left joins,
    // so a position whose article or customer has no master row still appears, with nulls in those
    // columns.
    qry_lieferscheine_uebersicht_details = abfrage(
        "qry_lieferscheine_uebersicht_details", A::Haupt,
        QStringLiteral("select ") + Positionsspalten(QStringLiteral("Artikelpositionen"), {QStringLiteral("Einheit")}) +
            QStringLiteral(", Artikelstamm.Name_AR, Artikelstamm.Einheit, KS.Name_KU, KS.Strasse_Hnr, KS.PLZ, KS.Ort, "
                           "REEMPF.Zahlschein, REEMPF.Name_KU as Name_Rechnungsempfaenger from Artikelpositionen "
                           "left join Artikelstamm on Artikelstamm.Artikel = Artikelpositionen.Artikel "
                           "left join Kundenstamm KS on KS.Firma = Artikelpositionen.Firma and KS.Kunde = Artikelpositionen.Kunde "
                           "left join Kundenstamm REEMPF on REEMPF.Firma = Artikelpositionen.Firma and "
                           "REEMPF.Kunde = Artikelpositionen.Rechnungsempfaenger "
                           "where Artikelpositionen.Firma = :pfirma and Artikelpositionen.Periode_ls = :pperiode and "
                           "Artikelpositionen.Lieferschein_nr = :plieferschein order by Artikelpositionen.Position_X"));
    AddKundenname(*qry_lieferscheine_uebersicht_details, 50);

    // The shared tail makes the delete and the walk-through hit exactly the same rows. Its leading
    // blank separates it from the verb put in front. It names no order, so the walk-through must
    // not rely on the sequence of the positions.
    const QString eineNote = QStringLiteral(" from Artikelpositionen where Firma = :pfirma and Periode_ls = :pperiode and "
                                            "Lieferschein_nr = :plieferschein");
    qry_lieferschein_loeschen = abfrage("qry_lieferschein_loeschen", A::Haupt, QStringLiteral("delete") + eineNote);
    qry_lieferscheinpositiondurchlauf = abfrage("qry_lieferscheinpositiondurchlauf", A::Haupt, QStringLiteral("select *") + eineNote);
    // Rows changed during the walk-through are written back by their own id, not by the note's
    // number, which all positions of the note share.
    qry_lieferscheinpositiondurchlauf->SetUpdateTable(QStringLiteral("Artikelpositionen"), {QStringLiteral("ID_Artikelpositionen")});

    // Each text serves two statements. They are separate objects with their own parameters and
    // rows, so one can stay open on an article while the other is opened for a different one.
    const QString artikel = QStringLiteral("select * from Artikelstamm where Artikel = :pArtikel");
    const QString lager = QStringLiteral("select * from Lagerstamm where LagerortID = :pLagerort and Artikel = :pArtikel");
    qry_lagerbestand_aktualisieren = abfrage("qry_lagerbestand_aktualisieren", A::Haupt, artikel);
    qry_lagerbestand_gebinde = abfrage("qry_lagerbestand_gebinde", A::Haupt, artikel);
    qry_lagerbestand_lagerstamm_aktualisieren = abfrage("qry_lagerbestand_lagerstamm_aktualisieren", A::Haupt, lager);
    qry_lagerbestand_lagerstammgebinde = abfrage("qry_lagerbestand_lagerstammgebinde", A::Haupt, lager);
    for (TBelegAbfrage* a : {qry_lagerbestand_aktualisieren, qry_lagerbestand_gebinde})
        a->SetUpdateTable(QStringLiteral("Artikelstamm"), {QStringLiteral("Artikel")});
    // A stock row is identified by place and article together. With the article alone as key, an
    // update meant for one storage place would match the rows of that article in all places.
    for (TBelegAbfrage* a : {qry_lagerbestand_lagerstamm_aktualisieren, qry_lagerbestand_lagerstammgebinde})
        a->SetUpdateTable(QStringLiteral("Lagerstamm"), {QStringLiteral("LagerortID"), QStringLiteral("Artikel")});
}

// Members are destroyed before the `QObject` base deletes its children, so `report` is gone before
// the query it points to.
Tdm_lieferscheine::~Tdm_lieferscheine() = default;

bool Tdm_lieferscheine::Drucken(int firma, int periode, int nummer, const TBelegAusgabe& ausgabe) {
    qry_lieferschein->Param(QStringLiteral("pfirma"), firma)
        .Param(QStringLiteral("pPeriode"), periode)
        .Param(QStringLiteral("pnummer"), nummer);
    return DruckeBeleg(report, *qry_lieferschein, Trp_lieferschein::kPipeline, Trp_lieferschein::kTemplateFile, ausgabe);
}

void Tdm_lieferscheine::tbl_lieferscheinerfassenNewRecord(TDataSet&) { tbl_lieferscheinerfassen->NeueZeile(); }
void Tdm_lieferscheine::tbl_lieferscheinerfassenBeforePost(TDataSet&) { tbl_lieferscheinerfassen->PruefeZeile(); }
void Tdm_lieferscheine::tbl_lieferscheinerfassenAfterPost(TDataSet&) { tbl_lieferscheinerfassen->ZeigeSummen(); }
void Tdm_lieferscheine::tbl_lieferscheinerfassenAfterDelete(TDataSet&) { tbl_lieferscheinerfassen->ZeigeSummen(); }
void Tdm_lieferscheine::tbl_lieferscheinerfassenAfterScroll(TDataSet&) { tbl_lieferscheinerfassen->ZeigePreisliste(); }
// Stored rows take the helper's defaults as they are; the preview modules pass false to leave part
// of them out.
void Tdm_lieferscheine::qry_lieferschein_positionenNewRecord(TDataSet& d) { SetzeStandardwerteBelegzeile(d); }
TDruckBetrag Tdm_lieferscheine::qry_lieferscheinCalcFields(const TBelegDruckAbfrage& d) { return d.StandardBetrag(); }

// Turns the overview's current row into the set of actions offered for it. Without a registered
// display function there is nobody to tell, and the handler returns before reading any field.
void Tdm_lieferscheine::ds_lieferscheine_uebersichtDataChange(TDataSet& d) {
    const auto& anzeige = ErfassungsAnzeige().LieferscheinUebersicht;
    if (!anzeige)
        return;
    // A negative record number means there is no current row, as in an empty overview. The page
    // then gets a default-constructed set, so the actions of the row shown before do not stay in
    // place.
    if (d.RecNo() < 0) {
        anzeige(TLieferscheinUebersichtAktionen{});
        return;
    }
    // Status, invoice number and customer of the row are all that the decision uses, so these
    // three columns must stay in the overview's select.
    anzeige(LieferscheinUebersichtAktionen(d.AsInteger(QStringLiteral("Status")), d.AsInteger(QStringLiteral("Rechnung_nr")),
                                           d.AsInteger(QStringLiteral("Kunde"))));
}
