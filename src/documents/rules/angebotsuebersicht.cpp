/*
 * Describes the list of a firm's stored offers, loads one offer with its rows, deletes one, and
 * supplies the right and texts for converting one into another document. Firm, period and number
 * together identify an offer, and both the list and the loader leave out rows with status -1. The
 * list is only prepared here: the source, its first date and its sort text are separate results
 * for the caller to combine. A loaded offer comes back as one header plus its rows, which
 * ArtikelZeilen can then reduce to real articles. Nothing is kept between calls; the session is
 * only read.
 */
#include "documents/rules/angebotsuebersicht.h"

#include "core/clock.h"
#include "core/data/protokoll.h"
#include "core/data/query.h"
#include "core/data/transaction.h"
#include "core/exceptions.h"
#include "core/prompts.h"
#include "core/rules/lookups.h"
#include "documents/rules/angebotspeichern.h"
#include "documents/rules/belegzeile.h"

TGruppenTabelle AngebotsUebersichtQuelle(TSqlDialect dialekt) {
    // An offer of a deleted customer is listed too; its firm condition reaches the grouped rows. An offer
    // whose latest date is on or after the first date has a row of that date: the key list asks the rows.
    TUebersichtsGruppe g;
    // The rows are grouped by firm, period and number, so every other column needs an aggregate.
    // The header is stored on each row of an offer, so max simply picks the value the rows share.
    g.Spalten = QStringLiteral("P.Firma, max(P.Angebotsdatum) as Angebotsdatum, P.Periode_an, P.Angebot_nr, max(P.Kunde) as Kunde, "
                               "max(P.Name_EKU) as Name_EKU, max(P.Angebotstitel) as Angebotstitel, max(P.Status) as Status");
    g.Positionen = QStringLiteral("Angebotspositionen");
    g.Schluessel = {QStringLiteral("Firma"), QStringLiteral("Periode_an"), QStringLiteral("Angebot_nr")};
    g.Bedingung = QStringLiteral("P.Angebot_nr <> 0 and P.Status <> -1");
    // Works on the single rows, while the filter below works on the grouped ones. Both name the
    // parameters pfirma and pdatum, so a renamed parameter has to change in both.
    g.Auswahl = QStringLiteral("P.Firma = :pfirma and P.Angebotsdatum >= :pdatum");
    g.Filter = kAngebotsUebersichtFilter;
    return UebersichtsTabelle(dialekt, g, 50, QStringLiteral("AN"));
}

// Only 1 selects the short list; any other value falls back to the full one. The time is midnight,
// so offers of the first day itself pass the >= comparison.
QDateTime AngebotsUebersichtAb(int anzeige) {
    // Without a first date of its own the program lists from 1900, as its default says.
    const QDate ab = Session().MinDatum.isValid() ? Session().MinDatum : QDate(1900, 1, 1);
    return QDateTime(anzeige == 1 ? Date().addDays(-180) : ab, QTime(0, 0));
}

// The current sort text is the only memory of the direction, so the caller has to hand back the
// last result unchanged. "Kunde  ASC" becomes "Kunde DESC", and the next click gives "Kunde  ASC"
// again; another column starts ascending.
QString AngebotsUebersichtSortierung(const QString& aktuell, int spalte, const QString& feld) {
    if (spalte == 0 || feld.isEmpty())
        return aktuell;
    // The comparison below is exact, including the two blanks before ASC. A text with a single
    // blank would not be recognised and would sort ascending once more.
    const QString f = spalte == 5 ? QStringLiteral("KANU") : feld;
    return aktuell == f + QStringLiteral("  ASC") ? f + QStringLiteral(" DESC") : f + QStringLiteral("  ASC");
}

std::optional<TGespeichertesAngebot> LeseGespeichertesAngebot(int periode, int nummer, const QSqlDatabase& db, int firma) {
    // The customer table is joined twice, once for the customer and once for the invoice
    // recipient. Left joins keep the offer when either record is gone or the number is 0, as for a
    // one-time customer. The KS_ aliases keep the master data apart from the columns of AP.*.
    TQuery q(db, QStringLiteral(
                     "select AP.*, KS.Name_KU as KS_Name_KU, KS.Strasse_Hnr as KS_Strasse_Hnr, KS.PLZ as KS_PLZ, KS.Ort as KS_Ort, "
                     "REEMPF.Zahlschein as REEMPF_Zahlschein, REEMPF.Name_KU as Name_Rechnungsempfaenger "
                     "from Angebotspositionen AP "
                     "left join Kundenstamm KS on KS.Firma = AP.Firma and KS.Kunde = AP.Kunde "
                     "left join Kundenstamm REEMPF on REEMPF.Firma = AP.Firma and REEMPF.Kunde = AP.Rechnungsempfaenger "
                     "where AP.Firma = :pfirma and AP.Periode_an = :pperiode and AP.Angebot_nr = :pangebot and AP.Status <> -1 "
                     "order by AP.Position_X"));
    q.Param(QStringLiteral("pfirma"), firma).Param(QStringLiteral("pperiode"), periode).Param(QStringLiteral("pangebot"), nummer).Open();
    if (q.IsEmpty())
        return std::nullopt;
    TGespeichertesAngebot a;
    // The header is taken while the query still stands on its first row; the loop below starts on
    // that same row, so it is not lost as a position.
    TAngebotsKopf& k = a.Kopf;
    k.Firma = q.AsInteger(QStringLiteral("Firma"));
    k.Angebotsdatum = q.AsDateTime(QStringLiteral("Angebotsdatum"));
    k.Kunde = q.AsInteger(QStringLiteral("Kunde"));
    k.Rechnungsempfaenger = q.AsInteger(QStringLiteral("Rechnungsempfaenger"));
    k.Name_KU = q.AsString(QStringLiteral("KS_Name_KU"));
    k.Name_Rechnungsempfaenger = q.AsString(QStringLiteral("Name_Rechnungsempfaenger"));
    k.Strasse_Hnr = q.AsString(QStringLiteral("KS_Strasse_Hnr"));
    k.PLZ = q.AsString(QStringLiteral("KS_PLZ"));
    k.Ort = q.AsString(QStringLiteral("KS_Ort"));
    k.Name_EKU = q.AsString(QStringLiteral("Name_EKU"));
    k.Strasse_Hnr_EKU = q.AsString(QStringLiteral("Strasse_Hnr_EKU"));
    k.PLZ_EKU = q.AsString(QStringLiteral("PLZ_EKU"));
    k.Ort_EKU = q.AsString(QStringLiteral("Ort_EKU"));
    k.AngebotsTitel = q.AsString(QStringLiteral("AngebotsTitel"));
    k.AngebotGueltigBis = q.AsString(QStringLiteral("AngebotGueltigBis"));
    k.Zahlschein = q.AsInteger(QStringLiteral("REEMPF_Zahlschein")) == 1;
    for (; !q.Eof(); q.Next()) {
        TAngebotsPosition p;
        TErfassungsZeile& z = p.Zeile;
        z.Artikel = q.AsString(QStringLiteral("Artikel"));
        z.Baustein = q.AsString(QStringLiteral("Baustein"));
        // Declared inside the loop so that each row starts with fresh article data and nothing
        // carries over from the row before.
        TArtikelDaten artikel;
        ReadArtikelDaten(z.Artikel, artikel, db);
        if (artikel.Gefunden) {
            z.ArtikelName = q.AsString(QStringLiteral("ArtikelName"));
            p.Einheit = artikel.Einheit;
        } else {
            // Reached only when the article lookup found nothing, so a real article with such a
            // code would win over the pseudo row. A code that is neither leaves the name empty,
            // which shows that the article no longer exists.
            const QString pseudo = PseudoArtikel(z.Artikel);
            if (pseudo == kTextbaustein)
                z.ArtikelName = z.Baustein;
            else if (pseudo == kTeilsumme)
                z.ArtikelName = QStringLiteral("Teilsumme");
            else if (pseudo == kNeueSeite)
                z.ArtikelName = QStringLiteral("neue Seite");
        }
        z.Menge = q.AsFloat(QStringLiteral("Menge"));
        // The list counts from 0 and the columns from 1: Mengen[0] is read from Menge1.
        for (int i = 0; i < int(z.Mengen.size()); ++i)
            z.Mengen[i] = q.AsFloat(QStringLiteral("Menge%1").arg(i + 1));
        z.Preis = q.AsFloat(QStringLiteral("Preis"));
        z.Rabatt = q.AsFloat(QStringLiteral("Rabatt"));
        z.Text = q.AsString(QStringLiteral("Text"));
        z.Info = q.AsString(QStringLiteral("Info"));
        z.Einkaufspreis = q.AsFloat(QStringLiteral("Einkaufspreis"));
        z.Formel = q.AsString(QStringLiteral("Formel"));
        z.FormelDrucken = q.AsInteger(QStringLiteral("FormelDrucken"));
        z.Zusatztext1 = q.AsString(QStringLiteral("Zusatztext1"));
        p.Kopftext = q.AsString(QStringLiteral("Kopftext"));
        p.Fusstext = q.AsString(QStringLiteral("Fusstext"));
        a.Zeilen << p;
    }
    return a;
}

// Returns a copy and leaves the given rows alone. Articles that have since been deleted stay in,
// because only the pseudo codes are tested and not the article table.
QList<TAngebotsPosition> ArtikelZeilen(const QList<TAngebotsPosition>& zeilen) {
    QList<TAngebotsPosition> artikel;
    for (const TAngebotsPosition& p : zeilen)
        if (PseudoArtikel(p.Zeile.Artikel).isEmpty())
            artikel << p;
    return artikel;
}

// The right is checked before the question, and the question is answered before the transaction
// begins, so no transaction waits for the user. False covers a missing right, a declined question
// and a failed delete alike.
bool LoescheGespeichertesAngebot(int firma, int periode, int nummer, const std::function<void(const QString&)>& status,
                                 const QSqlDatabase& db) {
    if (!Session().UserRights[brAN_Loeschen]) {
        ShowMessage(QStringLiteral("Sie haben nicht die Berechtigung um Angebote zu löschen!"));
        return false;
    }
    if (!AskYesNo(QStringLiteral("Angebot wirklich löschen ?")))
        return false;
    const bool ok = RunInTransaction(
        db, QStringLiteral("Angebot löschen"),
        [&] {
            TQuery q(db, QStringLiteral("delete from Angebotspositionen where Angebotspositionen.Firma = :pfirma and "
                                        "Angebotspositionen.Periode_an = :pperiode and Angebotspositionen.Angebot_nr = :pangebot"));
            q.Param(QStringLiteral("pfirma"), firma).Param(QStringLiteral("pperiode"), periode).Param(QStringLiteral("pangebot"), nummer);
            q.ExecSQL();
            try {
                WriteProtokoll(QStringLiteral("Angebot %1 (Firma %2;Periode %3) wurde gelöscht").arg(nummer).arg(firma).arg(periode));
            } catch (const std::exception&) {
                // The log is no reason to keep the offer.
            }
        },
        status);
    if (!ok)
        return false;
    // Reached only after the transaction has succeeded. The callback is optional and an empty
    // std::function throws when called, hence the test.
    if (status)
        status(QStringLiteral("Angebot wurde gelöscht."));
    ShowMessage(QStringLiteral("Angebot wurde gelöscht."));
    return true;
}

// The values are filled in by position, so their order has to follow the fields of
// TAngebotsUmwandlung. The question starts with a blank because it is appended to the offer
// number: "Aus Angebot 12" gives "Aus Angebot 12 einen Auftrag erstellen?".
TAngebotsUmwandlung AngebotsUmwandlung(TBelegArt ziel) {
    switch (ziel) {
    case baLieferschein:
        return {ziel, brLS_Erfassung, QStringLiteral("Sie haben nicht die Berechtigung um Lieferscheine zu erstellen!"),
                QStringLiteral(" einen Lieferschein erstellen?"), QStringLiteral("keine Daten für Lieferscheingenerierung gefunden!"),
                QStringLiteral("LS aus Angebot")};
    case baAuftrag:
        return {ziel, brAU_Erfassung, QStringLiteral("Sie haben nicht die Berechtigung um Aufträge zu erstellen!"),
                QStringLiteral(" einen Auftrag erstellen?"), QStringLiteral("keine Daten für Auftraggenerierung gefunden!"),
                QStringLiteral("AU aus Angebot")};
    case baRechnung:
        return {ziel, brRE_Erfassung, QStringLiteral("Sie haben nicht die Berechtigung um Rechnungen zu erstellen!"),
                QStringLiteral(" eine Rechnung erstellen?"), QStringLiteral("keine Daten für Rechnunggenerierung gefunden!"),
                QStringLiteral("RE aus Angebot")};
    default:
        throw ETestException(QStringLiteral("Ein Angebot wird nur in Lieferschein, Auftrag oder Rechnung umgewandelt."));
    }
}
