/*
 * Wires up the data module for offers: an entry table for the page being edited, named SQL
 * statements on the main database, and two print queries feeding one report. The constructor
 * builds it all and attaches the handlers, which mostly pass the event on to the entry table or to
 * a defaults function. Stored offers and previews share the table Angebotspositionen and differ by
 * Status, so the statements that must tell them apart test for -1. Printing picks one of the two
 * queries, binds its parameters and points the report at it before output starts.
 */
#include "documents/output/dm_angebote.h"

#include "core/startup.h"
#include "documents/rules/belegnummern.h"
#include "documents/rules/belegzeile.h"

RV_INSTANZ(Tdm_angebote, dm_angebote);

const QStringList Tdm_angebote::kPseudoArtikel = {QStringLiteral("TEXTBAUSTEIN"), QStringLiteral("TEILSUMME"),
                                                  QStringLiteral("NEUESEITE")};

namespace {

// One line per stored offer; the rows of offer previews (status -1) are no offer and stay out, and an offer
// of a deleted customer is listed too.
QString UebersichtSql(const QString& kanu) {
    // Grouping is by firm, period and number; the remaining columns go through max() so that rows
    // with differing values still give one line. `kanu` is spliced in as SQL text and must
    // therefore be an expression that is legal beside this group by. The date condition filters
    // rows before they are grouped, so the maxima are taken over rows dated :pdatum or later.
    return QStringLiteral(
               "select Angebotspositionen.Firma, max(Angebotspositionen.Angebotsdatum) as Angebotsdatum, "
               "Angebotspositionen.Periode_an, Angebotspositionen.Angebot_nr, max(Angebotspositionen.Kunde) as Kunde, "
               "max(Angebotspositionen.Name_EKU) as Name_EKU, max(Angebotspositionen.Angebotstitel) as Angebotstitel, "
               "max(Angebotspositionen.Status) as Status, max(Kundenstamm.Name_KU) as Name_KU, ") +
           kanu +
           QStringLiteral(
               " as KANU from Angebotspositionen left join Kundenstamm on Kundenstamm.Firma = Angebotspositionen.Firma and "
               "Kundenstamm.Kunde = Angebotspositionen.Kunde where Angebotspositionen.Firma = :pfirma and "
               "Angebotspositionen.Angebot_nr <> 0 and Angebotspositionen.Angebotsdatum >= :pdatum and "
               "Angebotspositionen.Status <> -1 "
               "group by Angebotspositionen.Firma, Angebotspositionen.Periode_an, Angebotspositionen.Angebot_nr "
               "order by Angebotspositionen.Firma, Angebotspositionen.Periode_an desc, Angebotspositionen.Angebot_nr desc");
}

}  // namespace

// `rp_angebot` is a reference into `report`. That works because `report` is declared before it in
// the class and is therefore already constructed here; swapping the two declarations would bind to
// an object not yet built.
Tdm_angebote::Tdm_angebote() : rp_angebot(report.rp_angebot) {
    setObjectName(QStringLiteral("dm_angebote"));
    using A = TBelegAbfrage;
    // Shorthand for a statement on the main database with this module as parent. The name given
    // here is also the one by which callers find the child, so it has to match the member's name.
    const auto abfrage = [this](const char* name, const QString& sql) { return new A(QLatin1String(name), A::Haupt, sql, this); };

    tbl_angeboterfassen = new TErfassungsTabelle(baAngebot, QStringLiteral("tbl_angeboterfassen"), this);
    // Offers may contain lines that are no article, so their codes are exempted from the article
    // check on posting.
    tbl_angeboterfassen->FreieArtikelcodes = kPseudoArtikel;
    tbl_angeboterfassen->SummeUndMargeAnzeigen = true;
    ds_positionen = tbl_angeboterfassen;
    // The handlers capture `this` and are attached before anyone can fill the table, so the first
    // new row already gets its defaults and checks.
    tbl_angeboterfassen->OnNewRecord = [this](TDataSet& d) { tbl_angeboterfassenNewRecord(d); };
    tbl_angeboterfassen->BeforePost = [this](TDataSet& d) { tbl_angeboterfassenBeforePost(d); };
    tbl_angeboterfassen->AfterPost = [this](TDataSet& d) { tbl_angeboterfassenAfterPost(d); };
    tbl_angeboterfassen->AfterDelete = [this](TDataSet& d) { tbl_angeboterfassenAfterDelete(d); };
    tbl_angeboterfassen->AfterScroll = [this](TDataSet& d) { tbl_angeboterfassenAfterScroll(d); };
    // UeEKPR is computed from the row's own price fields by the callback and is not among the
    // values a user enters.
    tbl_angeboterfassen->AddCalculatedField(QStringLiteral("UeEKPR"),
                                            [this](const TDataSet& d) { return tbl_angeboterfassenCalcFields(d); });

    // The condition 1=2 matches no row, so opening this gives the table's columns without loading
    // data. New rows are then appended and written to Angebotspositionen, with
    // ID_Artikelpositionen as the key.
    qry_an_positionen = abfrage("qry_an_positionen", QStringLiteral("select * from Angebotspositionen where 1=2"));
    qry_an_positionen->SetUpdateTable(QStringLiteral("Angebotspositionen"), {QStringLiteral("ID_Artikelpositionen")});
    qry_an_positionen->OnNewRecord = [this](TDataSet& d) { qry_an_positionenNewRecord(d); };
    // There is no Status condition: preview rows that carry the same firm, period and number are
    // deleted together with the stored ones.
    qry_angebot_loeschen = abfrage("qry_angebot_loeschen",
                                   QStringLiteral("delete from Angebotspositionen where Angebotspositionen.Firma = :pfirma and "
                                                  "Angebotspositionen.Periode_an = :pperiode and "
                                                  "Angebotspositionen.Angebot_nr = :pangebot"));

    qry_textbausteine = abfrage("qry_textbausteine", QStringLiteral("select * from Textbausteine order by Baustein"));
    qry_textbausteine->SetUpdateTable(QStringLiteral("Textbausteine"));
    qry_textbaustein_druck = abfrage("qry_textbaustein_druck", QStringLiteral("select * from Textbausteine where Baustein = :pbaustein"));
    qry_baustein_in_vorlage = abfrage("qry_baustein_in_vorlage", QStringLiteral("select * from AngeboteVorlagen where Baustein = :pbaustein"));
    qry_baustein_in_angebot = abfrage("qry_baustein_in_angebot", QStringLiteral("select * from Angebotspositionen where Baustein = :pbaustein"));
    qry_vorlagen = abfrage("qry_vorlagen", QStringLiteral("select distinct VorlagenTitel from AngeboteVorlagen order by VorlagenTitel"));
    qry_vorlage_vorhanden = abfrage("qry_vorlage_vorhanden",
                                    QStringLiteral("select * from AngeboteVorlagen where VorlagenTitel = :pvorlagentitel"));
    qry_vorlage_vorhanden_loeschen = abfrage("qry_vorlage_vorhanden_loeschen",
                                             QStringLiteral("delete from AngeboteVorlagen where VorlagenTitel = :pvorlagentitel"));
    // Same pattern as qry_an_positionen: an empty result that serves for appending template rows.
    qry_als_vorlage_speichern = abfrage("qry_als_vorlage_speichern", QStringLiteral("select * from AngeboteVorlagen where 1=2"));
    // The key column is ID_Artikelposition here, not ID_Artikelpositionen as in
    // Angebotspositionen.
    qry_als_vorlage_speichern->SetUpdateTable(QStringLiteral("AngeboteVorlagen"), {QStringLiteral("ID_Artikelposition")});
    qry_als_vorlage_speichern->OnNewRecord = [this](TDataSet& d) { qry_als_vorlage_speichernNewRecord(d); };
    // Same delete as qry_vorlage_vorhanden_loeschen, but the parameter is called pvorlage instead
    // of pvorlagentitel, so a caller must bind the name that belongs to the statement it uses.
    qry_vorlage_Loeschen = abfrage("qry_vorlage_Loeschen", QStringLiteral("delete from AngeboteVorlagen where VorlagenTitel = :pvorlage"));

    // The numbering statements come as one bundle built for the document kind; the members below
    // are just pointers to them under this module's names.
    const TNummernAbfragen nummern = NeueNummernAbfragen(baAngebot, QStringLiteral("AN"), this);
    qry_an_perioden = nummern.Perioden;
    qry_letzte_AN_Nummer_holen = nummern.Letzte;
    qry_neue_AN_Nummer_ermitteln = nummern.Neue;
    qry_an_freienummern = nummern.Freie;
    qry_an_nummer_speichern = nummern.Speichern;

    // UebersichtSql is handed over as a function, not as finished text, so that NeueUebersicht can
    // supply the expression for KANU.
    qry_angebote_uebersicht = NeueUebersicht(QStringLiteral("qry_angebote_uebersicht"), QStringLiteral("Angebotspositionen"),
                                             UebersichtSql, this);
    AddKundenname(*qry_angebote_uebersicht, 50);
    // Pseudo positions have no article row; customer and recipient are joined outer as everywhere.
    qry_angebote_uebersicht_details = abfrage(
        "qry_angebote_uebersicht_details",
        QStringLiteral("select ") + Positionsspalten(QStringLiteral("Angebotspositionen")) +
            QStringLiteral(", KS.Name_KU, KS.Strasse_Hnr, KS.PLZ, KS.Ort, REEMPF.Zahlschein, "
                           "REEMPF.Name_KU as Name_Rechnungsempfaenger from Angebotspositionen "
                           "left join Kundenstamm KS on KS.Firma = Angebotspositionen.Firma and KS.Kunde = Angebotspositionen.Kunde "
                           "left join Kundenstamm REEMPF on REEMPF.Firma = Angebotspositionen.Firma and "
                           "REEMPF.Kunde = Angebotspositionen.Rechnungsempfaenger "
                           "where Angebotspositionen.Firma = :pfirma and Angebotspositionen.Periode_an = :pperiode and "
                           "Angebotspositionen.Angebot_nr = :pangebot order by Angebotspositionen.Position_X"));
    AddKundenname(*qry_angebote_uebersicht_details, 50);
    // The Status condition protects stored offers: a row saved with the same session id stays.
    qry_Artikelpositionen_BenutzerSession_Loeschen =
        abfrage("qry_Artikelpositionen_BenutzerSession_Loeschen",
                QStringLiteral("delete from Angebotspositionen where Status = -1 and BenutzerSession = :pbenutzersession"));
    // The comparison is strict, so preview rows dated exactly :pdatum survive. With :pdatum at 10
    // May 00:00, a row of 9 May goes and one of 10 May stays.
    qry_Artikelpositionen_Temporaer_Loeschen =
        abfrage("qry_Artikelpositionen_Temporaer_Loeschen",
                QStringLiteral("delete from Angebotspositionen where Status = -1 and Angebotsdatum < :pdatum"));

    // Preview rows share the table and may carry a stored offer's number (a changed offer shown before it is
    // saved): a stored print never shows them, a preview only its own run's.
    TBelegDruckSql druck{QStringLiteral("Angebotspositionen"), QStringLiteral("Periode_an"), QStringLiteral("Angebot_nr"),
                         QStringLiteral("BildAufAngebot")};
    druck.Bedingung = QStringLiteral("Angebotspositionen.Status <> -1");
    qry_angebot = new TBelegDruckAbfrage(QStringLiteral("qry_angebot"), BelegDruckSql(druck), QStringLiteral("Angebotsdatum"), this);
    qry_angebot->CalcFields = [this](const TBelegDruckAbfrage& d) { return qry_angebotCalcFields(d); };
    // `druck` is reused for the second statement. BelegDruckSql has already turned it into text
    // for qry_angebot, so these changes reach the preview query alone. The session condition is
    // needed besides Status -1, since several runs can have preview rows under one number.
    druck.MitSession = true;
    druck.Bedingung = QStringLiteral("Angebotspositionen.Status = -1");
    qry_angebot_vorschau =
        new TBelegDruckAbfrage(QStringLiteral("qry_angebot_vorschau"), BelegDruckSql(druck), QStringLiteral("Angebotsdatum"), this);
    qry_angebot_vorschau->CalcFields = [this](const TBelegDruckAbfrage& d) { return qry_angebotCalcFields(d); };
    // Starting state is the stored offer; Drucken sets the query again on each call.
    report.Abfrage = qry_angebot;
    report.TextbausteinAbfrage = qry_textbaustein_druck;
}

// Members are destroyed before the QObject base deletes its children, so `report` is gone before
// the queries it points to.
Tdm_angebote::~Tdm_angebote() = default;

// An empty `session` selects the stored offer, any other text the preview rows of that run. The
// report object is shared by all calls, so both its settings, OhneEndpreis and Abfrage, are
// assigned each time; otherwise a print could inherit them from the one before.
bool Tdm_angebote::Drucken(int firma, int periode, int nummer, const TBelegAusgabe& ausgabe, bool ohneEndpreis,
                           const QString& session) {
    report.OhneEndpreis = ohneEndpreis;
    TBelegDruckAbfrage& q = session.isEmpty() ? *qry_angebot : *qry_angebot_vorschau;
    q.Param(QStringLiteral("pfirma"), firma).Param(QStringLiteral("pPeriode"), periode).Param(QStringLiteral("pnummer"), nummer);
    // psession occurs in the preview statement alone, because only that one was built with
    // MitSession.
    if (!session.isEmpty())
        q.Param(QStringLiteral("psession"), session);
    // Has to happen before DruckeBeleg, so that the report reads from the same query that is
    // passed along as `q`.
    report.Abfrage = &q;
    return DruckeBeleg(report, q, Trp_angebot::kPipeline, Trp_angebot::kTemplateFile, ausgabe);
}

// The five entry handlers ignore their argument and work on the member table, the one data set
// they are attached to. Posting and deleting both change the totals, hence the same refresh after
// either; the check runs before the post, while the row can still be refused.
void Tdm_angebote::tbl_angeboterfassenNewRecord(TDataSet&) { tbl_angeboterfassen->NeueZeile(); }
void Tdm_angebote::tbl_angeboterfassenBeforePost(TDataSet&) { tbl_angeboterfassen->PruefeZeile(); }
void Tdm_angebote::tbl_angeboterfassenAfterPost(TDataSet&) { tbl_angeboterfassen->ZeigeSummen(); }
void Tdm_angebote::tbl_angeboterfassenAfterDelete(TDataSet&) { tbl_angeboterfassen->ZeigeSummen(); }
void Tdm_angebote::tbl_angeboterfassenAfterScroll(TDataSet&) { tbl_angeboterfassen->ZeigePreisliste(); }

// The result is a percentage: Preis 150 without Rabatt and Einkaufspreis 100 gives 50. It is
// worked out from the row passed in, not from the table's current row, because a grid may ask for
// any line.
QVariant Tdm_angebote::tbl_angeboterfassenCalcFields(const TDataSet& d) {
    return AufschlagAufEinkauf(d.AsFloat(QStringLiteral("Preis")), d.AsFloat(QStringLiteral("Rabatt")),
                               d.AsFloat(QStringLiteral("Einkaufspreis")));
}

// Offer rows and template rows live in different tables, so each has its own set of defaults.
void Tdm_angebote::qry_an_positionenNewRecord(TDataSet& d) { SetzeStandardwerteAngebotszeile(d); }
void Tdm_angebote::qry_als_vorlage_speichernNewRecord(TDataSet& d) { SetzeStandardwerteVorlagenzeile(d); }
// Both print queries use this handler, so a preview shows amounts worked out in the same way as
// the stored offer.
TDruckBetrag Tdm_angebote::qry_angebotCalcFields(const TBelegDruckAbfrage& d) { return d.StandardBetrag(); }
