/*
 * Puts together the SQL of purchase orders and prints stored ones. The constructor creates the
 * statements and the entry table as children of the module and ties the row events of that table
 * to short handlers, which hand the work back to the table. Statements on one stored order share a
 * single where clause, so delete, reset, mark and read hit the same order. Printing first fills
 * the parameters of the print query and then runs the report inside a guard that puts back the
 * session's rounding. The two free functions also serve the preview module.
 */
#include "purchasing/dm_bestellungen.h"

#include "core/session.h"
#include "core/startup.h"
#include "documents/rules/belegnummern.h"
#include "purchasing/bestellungspeichern.h"

RV_INSTANZ(Tdm_bestellungen, dm_bestellungen);

namespace {

// One line per order: all rows of an order share these columns. Joining texts is what differs between the
// databases.
QString UebersichtSql(const QString& kanu) {
    // The supplier is an inner join, so an order whose supplier row no longer exists is missing
    // here. distinct folds the positions of an order into one line only while the selected header
    // columns agree: a single position with another Status would bring a second line for the same
    // number.
    return QStringLiteral("select distinct Bestellungen.Firma, Bestellungen.Bestelldatum, Bestellungen.Periode_be, "
                          "Bestellungen.Bestell_nr, Bestellungen.Lieferant, Bestellungen.Name_ELI, Bestellungen.Status, "
                          "Lieferanten.Name_LF, ") +
           kanu +
           QStringLiteral(" as KANU from Bestellungen, Lieferanten where Lieferanten.Lieferant = Bestellungen.Lieferant and "
                          "Bestellungen.Firma = :pfirma and Bestellungen.Bestell_nr <> 0 and Bestellungen.Bestelldatum >= :pdatum "
                          "order by Bestellungen.Firma, Bestellungen.Periode_be desc, Bestellungen.Bestell_nr desc");
}

// The lookups of dispatch and payment kinds: the row -17 stands for none, taken from the same table.
QString ArtenSql(const char* tabelle, const char* spalte, const char* keine) {
    // The first select yields the -17 row once for each row of the table, and UNION, which drops
    // duplicates, leaves one of them. A table of three kinds thus gives four rows, while an empty
    // table gives none at all, not even the row for none.
    return QStringLiteral("select -17 as %2, '%3' as Bezeichnung from %1 UNION select %2, Bezeichnung from %1 order by %2")
        .arg(QLatin1String(tabelle), QLatin1String(spalte), QString::fromUtf8(keine));
}

// Relies on Name_LF being among the selected columns of the query; longer names are cut to 60
// characters.
void AddLieferantenname(TDataSet& d) {
    d.AddCalculatedField(QStringLiteral("Lieferantenname"),
                         [](const TDataSet& z) { return QVariant(z.AsString(QStringLiteral("Name_LF")).left(60)); });
}

}  // namespace

void SetzeStandardwerteBestellzeile(TDataSet& zeile) {
    // Columns the dataset does not have are skipped, so one list of defaults can be used for the
    // stored and for the preview table.
    for (const auto& [spalte, wert] : BestellzeileStandardwerte())
        if (zeile.HasField(spalte))
            zeile.SetValue(spalte, wert);
}

bool DruckeBestellung(Trp_bestellung& report, TBestellDruckAbfrage& abfrage, const TBelegAusgabe& ausgabe) {
    // Reads the rounding when it is created and writes it back in its destructor, which runs after
    // the report is done and also when an exception leaves the function. It must therefore be
    // created before the call that prints.
    struct TRundungBehalten {
        int vorher = Session().CurrentRappenRundung;
        ~TRundungBehalten() { Session().CurrentRappenRundung = vorher; }
    } rundung;
    return DruckeBeleg(report, abfrage, Trp_bestellung::kPipeline, Trp_bestellung::kTemplateFile, ausgabe);
}

// The reference is bound to a member of report, so report has to stay declared before
// rp_bestellung in the class.
Tdm_bestellungen::Tdm_bestellungen() : rp_bestellung(report.rp_bestellung) {
    setObjectName(QStringLiteral("dm_bestellungen"));
    using A = TBelegAbfrage;
    // Statements go to the main database unless A::Lokal is passed; the parent makes the module
    // their owner.
    const auto abfrage = [this](const char* name, const QString& sql, A::TVerbindung v = A::Haupt) {
        return new A(QLatin1String(name), v, sql, this);
    };

    tbl_bestellungerfassen = new TErfassungsTabelle(baBestellung, QStringLiteral("tbl_bestellungerfassen"), this);
    // The ds_ names are second pointers to the same objects, not copies: a parameter set through
    // one name counts for the other.
    ds_positionen = tbl_bestellungerfassen;
    tbl_bestellungerfassen->OnNewRecord = [this](TDataSet& d) { tbl_bestellungerfassenNewRecord(d); };
    tbl_bestellungerfassen->BeforePost = [this](TDataSet& d) { tbl_bestellungerfassenBeforePost(d); };
    tbl_bestellungerfassen->AfterPost = [this](TDataSet& d) { tbl_bestellungerfassenAfterPost(d); };
    tbl_bestellungerfassen->AfterDelete = [this](TDataSet& d) { tbl_bestellungerfassenAfterDelete(d); };
    tbl_bestellungerfassen->AfterScroll = [this](TDataSet& d) { tbl_bestellungerfassenAfterScroll(d); };
    qry_GesamtnettoSumme_BE =
        abfrage("qry_GesamtnettoSumme_BE", QStringLiteral("select sum(Gesamt) AS GesamtnettoSumme from Artikelpositionen"), A::Lokal);
    // A null Artikel fails this comparison too, so blank and null articles are both left out.
    qry_positionen_vorhanden = abfrage(
        "qry_positionen_vorhanden", QStringLiteral("select * from Artikelpositionen where Trim(Artikelpositionen.Artikel) <> ''"), A::Lokal);
    qry_bestellungerfassen_loeschen = abfrage("qry_bestellungerfassen_loeschen", QStringLiteral("delete  from Artikelpositionen"), A::Lokal);

    const TNummernAbfragen nummern = NeueNummernAbfragen(baBestellung, QStringLiteral("BE"), this);
    qry_be_perioden = ds_be_perioden = nummern.Perioden;
    qry_letzte_BE_Nummer_holen = nummern.Letzte;
    qry_neue_BE_Nummer_ermitteln = nummern.Neue;
    qry_be_freienummern = nummern.Freie;
    qry_be_nummer_speichern = nummern.Speichern;

    qry_versandarten = ds_versandarten = abfrage("qry_versandarten", ArtenSql("Versandarten", "Versandart", "keine Versandart"));
    qry_zahlungsarten = ds_zahlungsarten = abfrage("qry_zahlungsarten", ArtenSql("Zahlungsarten", "Zahlungsart", "keine Zahlungsart"));

    // A null in either name would make the whole joined text null, hence COALESCE before the
    // trimming.
    const QString eli = QStringLiteral("RTRIM(LTRIM(COALESCE(Bestellungen.Name_ELI, '')))");
    const QString lf = QStringLiteral("RTRIM(LTRIM(COALESCE(Lieferanten.Name_LF, '')))");
    qry_bestellungen_uebersicht = ds_bestellungen_uebersicht =
        abfrage("qry_bestellungen_uebersicht", UebersichtSql(eli + QStringLiteral(" || ") + lf));
    // MySQL reads || as a logical or by default, so it gets CONCAT; the rest of the statement is
    // the same.
    qry_bestellungen_uebersicht->SetDialektSql(TSqlDialect::MySQL,
                                               UebersichtSql(QStringLiteral("CONCAT(") + eli + QStringLiteral(", ") + lf + QLatin1Char(')')));
    AddLieferantenname(*qry_bestellungen_uebersicht);

    // The condition is never true: opening the query yields the columns but no row, so that new
    // rows can be added without reading stored ones.
    qry_bestell_positionen = abfrage("qry_bestell_positionen", QStringLiteral("select * from Bestellungen where 1=2"));
    qry_bestell_positionen->SetUpdateTable(QStringLiteral("Bestellungen"), {QStringLiteral("ID_Bestellpositionen")});
    qry_bestell_positionen->OnNewRecord = [this](TDataSet& d) { qry_bestell_positionenNewRecord(d); };

    // Starts with a blank because it is appended directly to the statements below. It picks the
    // order as a whole, so the updates change each of its positions.
    const QString eineBestellung = QStringLiteral(" where Bestellungen.Firma = :pfirma and Bestellungen.Periode_be = :pperiode and "
                                                  "Bestellungen.Bestell_nr = :pbestellung");
    qry_bestellung_loeschen = abfrage("qry_bestellung_loeschen", QStringLiteral("delete from Bestellungen") + eineBestellung);
    qry_bestellung_auswahlmenge_nullsetzen =
        abfrage("qry_bestellung_auswahlmenge_nullsetzen", QStringLiteral("update Bestellungen set BE_TeilMenge = 0") + eineBestellung);
    qry_bestellung_einkaufspreis_nullsetzen =
        abfrage("qry_bestellung_einkaufspreis_nullsetzen", QStringLiteral("update Bestellungen set NeuerEinkaufspreis = 0") + eineBestellung);
    qry_bestellung_markieren = abfrage("qry_bestellung_markieren", QStringLiteral("update Bestellungen set Status = 50") + eineBestellung);

    // A position whose article or supplier no longer exists is left out. The goods receipt writes its
    // choice back into these rows.
    qry_bestellungen_uebersicht_details = ds_auftraege_uebersicht_details = abfrage(
        "qry_bestellungen_uebersicht_details",
        QStringLiteral("select Bestellungen.*, Artikelstamm.Name_AR, Artikelstamm.Einheit, Artikelstamm.Einkaufspreis, "
                       "Artikelstamm.Lieferant1Einkaufspreis, Artikelstamm.Lieferant2Einkaufspreis, Artikelstamm.Lieferant1, "
                       "Artikelstamm.Lieferant2, Artikelstamm.ID_GS, Lieferanten.Name_LF, Lieferanten.Strasse_Hnr, Lieferanten.PLZ, "
                       "Lieferanten.Ort from Bestellungen inner join Artikelstamm on Artikelstamm.Artikel = Bestellungen.Artikel "
                       "inner join Lieferanten on Lieferanten.Lieferant = Bestellungen.Lieferant") +
            eineBestellung + QStringLiteral(" order by Bestellungen.Position_X"));
    // The query joins three tables, so it must be told where changes go: to the row of
    // Bestellungen with this key. The article and supplier columns serve for reading.
    qry_bestellungen_uebersicht_details->SetUpdateTable(QStringLiteral("Bestellungen"), {QStringLiteral("ID_Bestellpositionen")});
    AddLieferantenname(*qry_bestellungen_uebersicht_details);

    qry_bestellung = ds_bestellung = new TBestellDruckAbfrage(QStringLiteral("qry_bestellung"), false, this);
    report.Abfrage = qry_bestellung;
}

Tdm_bestellungen::~Tdm_bestellungen() = default;

bool Tdm_bestellungen::Drucken(int firma, int periode, int nummer, const TBelegAusgabe& ausgabe) {
    // These parameter names differ from those of the statements above, which take pperiode and
    // pbestellung.
    qry_bestellung->Param(QStringLiteral("pfirma"), firma).Param(QStringLiteral("pPeriode"), periode).Param(QStringLiteral("pnummer"), nummer);
    return DruckeBestellung(report, *qry_bestellung, ausgabe);
}

// These handlers ignore the dataset passed in and act on the entry table they are tied to. The
// totals are shown again after a delete as well as after a post, since both change the sum.
void Tdm_bestellungen::tbl_bestellungerfassenNewRecord(TDataSet&) { tbl_bestellungerfassen->NeueZeile(); }
void Tdm_bestellungen::tbl_bestellungerfassenBeforePost(TDataSet&) { tbl_bestellungerfassen->PruefeZeile(); }
void Tdm_bestellungen::tbl_bestellungerfassenAfterPost(TDataSet&) { tbl_bestellungerfassen->ZeigeSummen(); }
void Tdm_bestellungen::tbl_bestellungerfassenAfterDelete(TDataSet&) { tbl_bestellungerfassen->ZeigeSummen(); }
void Tdm_bestellungen::tbl_bestellungerfassenAfterScroll(TDataSet&) { tbl_bestellungerfassen->ZeigePreisliste(); }
void Tdm_bestellungen::qry_bestell_positionenNewRecord(TDataSet& d) { SetzeStandardwerteBestellzeile(d); }
