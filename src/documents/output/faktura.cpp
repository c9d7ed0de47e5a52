#include "documents/output/faktura.h"

#include "core/data/protokoll.h"
#include "core/data/query.h"
#include "core/data/transaction.h"
#include "core/exceptions.h"
#include "core/prompts.h"
#include "core/rules/belege.h"
#include "core/rules/checks.h"
#include "core/rules/identifiers.h"
#include "core/rules/lookups.h"
#include "core/rules/mail.h"
#include "core/rules/numbering.h"
#include "core/rules/prices.h"
#include "core/rules/report_format.h"
#include "core/rules/statistics.h"
#include "core/rules/utils.h"
#include "documents/rules/erfassungsdienste.h"
#include "documents/rules/rechnungsexporte.h"
#include "documents/rules/rechnungspeichern.h"
#include "documents/rules/rechnungssummen.h"
#include "documents/output/belegdruck.h"
#include "documents/output/dm_rechnungen.h"

#include <QDir>
#include <QFile>
#include <QLocale>
#include <QSaveFile>
#include <climits>
#include <optional>
#include <vector>

namespace {

std::optional<TEbInterfaceWriter>& EbWriter() {
    static std::optional<TEbInterfaceWriter> w;
    return w;
}

// The master rows a position prints with, joined as the invoice print joins them: a null key column means
// the row it names was deleted since the delivery note was written.
const QString kStammJoins = QStringLiteral(
    " left join Artikelstamm A on A.Artikel = P.Artikel"
    " left join Kundenstamm K on K.Firma = P.Firma and K.Kunde = P.Kunde"
    " left join Kundenstamm R on R.Firma = P.Firma and R.Kunde = P.Rechnungsempfaenger"
    " left join Laender L on L.Land = R.Land");
const QString kStammSpalten = QStringLiteral("A.Artikel as A_Artikel, K.Kunde as K_Kunde, R.Kunde as R_Kunde, L.Land as L_Land");

// What is missing of one row, or an empty text.
QString FehlendeStammdaten(const TQuery& q) {
    QStringList fehlt;
    if (q.IsNull(QStringLiteral("A_Artikel")))
        fehlt << QStringLiteral("Artikel ") + q.AsString(QStringLiteral("Artikel"));
    if (q.IsNull(QStringLiteral("K_Kunde")))
        fehlt << QStringLiteral("Kunde ") + q.AsString(QStringLiteral("Kunde"));
    if (q.IsNull(QStringLiteral("R_Kunde")))
        fehlt << QStringLiteral("Rechnungsempfänger ") + q.AsString(QStringLiteral("Rechnungsempfaenger"));
    else if (q.IsNull(QStringLiteral("L_Land")))
        fehlt << QStringLiteral("Land des Rechnungsempfängers ") + q.AsString(QStringLiteral("Rechnungsempfaenger"));
    return fehlt.join(QStringLiteral(", "));
}

[[noreturn]] void StammdatenFehlen(const QString& einleitung, const QStringList& zeilen) {
    constexpr int kHoechstens = 15;
    QStringList gezeigt = zeilen.mid(0, kHoechstens);
    if (zeilen.size() > kHoechstens)
        gezeigt << QStringLiteral("… und %1 weitere").arg(zeilen.size() - kHoechstens);
    throw ETestException(einleitung + QStringLiteral("\r\r") + gezeigt.join(QLatin1Char('\r')));
}

QString PdfOrdnerPruefen(const TFakturaArgumente& args) {
    const QString ordner = StripQuotes(args.PdfOrdner);
    // The archive folder, also the one the editor proposes, is made the first time invoices go there.
    if (args.Pdf && !OrdnerAnlegen(ordner))
        throw ETestException(PdfAblageFehltText(ordner));
    return ordner;
}

void Fortschritt(const TFakturaArgumente& args, int wert, int maximum) {
    if (args.Fortschritt)
        args.Fortschritt(wert, maximum);
}

QDateTime Tagesbeginn(const QDate& d) { return QDateTime(d, QTime(0, 0)); }

const QString kBereitsVerrechnet = QStringLiteral("Lieferschein wurde bereits verrechnet!");

// One delivery-note row as the run needs it.
struct TLauf {
    qint64 Id = 0;
    int Kunde = 0, Empfaenger = 0;
    QString Name, Strasse;
    QString Artikel;
    TStatistikPosten Posten;
};

bool NeueGruppe(const TLauf& vorige, const TLauf& z) {
    return vorige.Kunde != z.Kunde || vorige.Empfaenger != z.Empfaenger || vorige.Name != z.Name || vorige.Strasse != z.Strasse;
}

// A run changes many rows of the documents and both statistics: the planner learns their new spread, so
// the overviews and the next run pick their indexes by the rows there are. After the commit (MariaDB's
// ANALYZE would end the transaction); statistics only speed up, a failure is dropped.
void PlanerStatistikNachLauf(const QSqlDatabase& db) {
    QSqlQuery q(db);
    switch (DialectOf(db)) {
    case TSqlDialect::SQLite:
        q.exec(QStringLiteral("PRAGMA optimize"));
        break;
    case TSqlDialect::PostgreSQL:
        q.exec(QStringLiteral("ANALYZE Artikelpositionen, Artikelstatistik, Kundenstatistik, Sammelfakturen"));
        break;
    case TSqlDialect::MySQL:
        q.exec(QStringLiteral("ANALYZE TABLE Artikelpositionen, Artikelstatistik, Kundenstatistik, Sammelfakturen"));
        break;
    }
}

} // namespace

QString ArchivPdfDatei(const QString& ordner, int periode, int nummer, bool wiederholung) {
    return QDir(ordner).filePath(QString::number(periode) + QStringLiteral("_RechnungNr_") + QString::number(nummer) +
                                 (wiederholung ? QStringLiteral("_w.pdf") : QStringLiteral(".pdf")));
}

void RegisterEbInterfaceWriter(std::optional<TEbInterfaceWriter> writer) { EbWriter() = std::move(writer); }

TFakturaErgebnis FakturaVerrechnen(const TFakturaArgumente& args, const QSqlDatabase& db) {
    TFakturaErgebnis ergebnis;
    Session().BelegSprache = args.Sprache == 5 ? 0 : args.Sprache;
    PdfOrdnerPruefen(args);
    Fortschritt(args, 0, 0);
    if (args.NurAusgabe)
        return ergebnis;

    const int firma = args.Firma;
    TTransaktion t(db);
    // The number, statistics and totals routines run once per row or invoice: their statements are prepared
    // once for the run.
    TAnweisungsVorrat anweisungen(db);
    // Every writer of stored positions takes this lock first: a second run, an invoice from one note or a
    // delete of a note waits here until this run has committed, and then reads the rows as this run left
    // them. SQLite's write transaction already holds the whole file.
    LockKeyTable(db, QStringLiteral("Artikelpositionen"));
    const QString auswahl = QStringLiteral(
        " where P.Firma = :pfirma and P.Status between 40 and 49 and P.Periode_ls between :pvonperiode_ls and "
        ":pbisperiode_ls and P.Lieferschein_nr between :pvonlieferschein and :pbislieferschein and "
        "P.Lieferdatum between :pvondatum and :pbisdatum and P.Kunde between :pvonkunde and :pbiskunde");
    const auto binde = [&](TQuery& q) {
        q.Param(QStringLiteral("pfirma"), firma);
        if (args.PeriodeLs == -1)
            q.Param(QStringLiteral("pvonperiode_ls"), 0).Param(QStringLiteral("pbisperiode_ls"), INT_MAX)
                .Param(QStringLiteral("pvonlieferschein"), 0).Param(QStringLiteral("pbislieferschein"), INT_MAX);
        else
            q.Param(QStringLiteral("pvonperiode_ls"), args.PeriodeLs).Param(QStringLiteral("pbisperiode_ls"), args.PeriodeLs)
                .Param(QStringLiteral("pvonlieferschein"), args.VonLieferschein).Param(QStringLiteral("pbislieferschein"), args.BisLieferschein);
        if (args.VonDatum.isValid() || args.BisDatum.isValid()) {
            // A date left empty is day 0 of the calendar, so a range with only its start selects nothing.
            const QDate null(1899, 12, 30);
            q.Param(QStringLiteral("pvondatum"), Tagesbeginn(args.VonDatum.isValid() ? args.VonDatum : null))
                .Param(QStringLiteral("pbisdatum"), QDateTime(args.BisDatum.isValid() ? args.BisDatum : null, QTime(23, 59, 59, 999)));
        } else {
            const QDate min = Session().MinDatum.isValid() ? Session().MinDatum : BuildMinDatum();
            const QDate max = Session().MaxDatum.isValid() ? Session().MaxDatum : BuildMaxDatum();
            q.Param(QStringLiteral("pvondatum"), Tagesbeginn(min)).Param(QStringLiteral("pbisdatum"), QDateTime(max, QTime(23, 59, 59, 999)));
        }
        if (args.VonKunde == -1)
            q.Param(QStringLiteral("pvonkunde"), 0).Param(QStringLiteral("pbiskunde"), INT_MAX);
        else
            q.Param(QStringLiteral("pvonkunde"), args.VonKunde).Param(QStringLiteral("pbiskunde"), args.BisKunde);
    };
    if (DialectOf(db) != TSqlDialect::SQLite) {
        // The open rows themselves are locked too, in one order, before anything decides on them: a writer that
        // does not take the lock above still cannot change them under this run. Without the joins, so no
        // master row is held.
        TQuery sperre(db, QStringLiteral("select P.ID_Artikelpositionen from Artikelpositionen P") + auswahl +
                              QStringLiteral(" order by P.ID_Artikelpositionen for update"));
        binde(sperre);
        sperre.Open();
    }
    TQuery q(db, QStringLiteral(
                     "select P.ID_Artikelpositionen, P.Periode_ls, P.Lieferschein_nr, P.Kunde, P.Rechnungsempfaenger, P.Name_EKU, "
                     "P.Strasse_Hnr_EKU, P.Artikel, P.Menge, P.Preis, P.Einkaufspreis, P.Rabatt, P.Lieferdatum, ") +
                     kStammSpalten + QStringLiteral(" from Artikelpositionen P") + kStammJoins + auswahl +
                     QStringLiteral(" order by P.Kunde, P.Rechnungsempfaenger, P.Name_EKU, P.Strasse_Hnr_EKU, P.ID_Artikelpositionen"));
    binde(q);

    // Everything is read and checked before the first number is drawn: a run that cannot finish writes nothing.
    std::vector<TLauf> zeilen;
    QStringList fehlend, rabatte;
    for (q.Open(); !q.Eof(); q.Next()) {
        // A note stored before discounts were bounded may carry one beyond 100 %: its invoice would be negative.
        if (q.AsFloat(QStringLiteral("Rabatt")) > 100) {
            const QString zeile = QStringLiteral("Lieferschein %1 (Periode %2): Artikel %3, Rabatt %4 %")
                                      .arg(q.AsString(QStringLiteral("Lieferschein_nr")), q.AsString(QStringLiteral("Periode_ls")),
                                           q.AsString(QStringLiteral("Artikel")).trimmed(),
                                           FormatFloat(QStringLiteral(",0.00"), q.AsFloat(QStringLiteral("Rabatt")), QLocale(QLocale::German)));
            if (!rabatte.contains(zeile))
                rabatte << zeile;
        }
        const QString fehlt = FehlendeStammdaten(q);
        if (!fehlt.isEmpty()) {
            const QString zeile = QStringLiteral("Lieferschein %1 (Periode %2): %3")
                                      .arg(q.AsString(QStringLiteral("Lieferschein_nr")), q.AsString(QStringLiteral("Periode_ls")), fehlt);
            if (!fehlend.contains(zeile))
                fehlend << zeile;
            continue;
        }
        TLauf z;
        z.Id = q.AsLargeInt(QStringLiteral("ID_Artikelpositionen"));
        z.Kunde = q.AsInteger(QStringLiteral("Kunde"));
        z.Empfaenger = q.AsInteger(QStringLiteral("Rechnungsempfaenger"));
        z.Name = q.AsString(QStringLiteral("Name_EKU"));
        z.Strasse = q.AsString(QStringLiteral("Strasse_Hnr_EKU"));
        z.Artikel = q.AsString(QStringLiteral("Artikel"));
        z.Posten.Datum = q.AsDate(QStringLiteral("Lieferdatum"));
        z.Posten.Menge = q.AsFloat(QStringLiteral("Menge"));
        z.Posten.Preis = q.AsFloat(QStringLiteral("Preis"));
        z.Posten.Einkaufspreis = q.AsFloat(QStringLiteral("Einkaufspreis"));
        z.Posten.Rabatt = q.AsFloat(QStringLiteral("Rabatt"));
        zeilen.push_back(std::move(z));
    }
    q.Close();
    if (!fehlend.isEmpty())
        StammdatenFehlen(QStringLiteral("Die Faktura wurde nicht gestartet: diese Lieferscheine verweisen auf gelöschte Stammdaten."),
                         fehlend);
    if (!rabatte.isEmpty())
        StammdatenFehlen(QStringLiteral("Die Faktura wurde nicht gestartet: diese Lieferscheine haben einen Rabatt über 100 % und "
                                        "ergäben eine negative Rechnung."),
                         rabatte);
    if (zeilen.empty())
        return ergebnis;
    {
        TMwstSaetze saetze;
        ReadMwstSaetze(firma, Tagesbeginn(args.Valutadatum), saetze, db);
        if (!saetze.Gefunden)
            throw ETestException(kMwstFehltMeldung);
    }

    QString set = QStringLiteral(
        "update Artikelpositionen set Status = :pstatus, Periode_re = :pperiode, Rechnung_nr = :pnummer, Rechnungsdatum = :pdatum, "
        "Valutadatum = :pvaluta, Leistungszeitraum = :pleistung");
    if (args.Kopftext)
        set += QStringLiteral(", Kopftext = :pkopf");
    if (args.Fusstext)
        set += QStringLiteral(", Fusstext = :pfuss");
    // The update names the state it expects: a row another session invoiced meanwhile is not taken over.
    TQuery schreiben(db, set + QStringLiteral(" where ID_Artikelpositionen = :pid and Status between 40 and 49"));
    schreiben.Param(QStringLiteral("pstatus"), args.Einzelrechnung ? 50 : 55)
        .Param(QStringLiteral("pperiode"), args.PeriodeRe)
        .Param(QStringLiteral("pdatum"), Tagesbeginn(args.Rechnungsdatum))
        .Param(QStringLiteral("pvaluta"), Tagesbeginn(args.Valutadatum))
        .Param(QStringLiteral("pleistung"), args.Leistungszeitraum);
    if (args.Kopftext)
        schreiben.Param(QStringLiteral("pkopf"), args.Kopftext->join(QLatin1Char('\n')));
    if (args.Fusstext)
        schreiben.Param(QStringLiteral("pfuss"), args.Fusstext->join(QLatin1Char('\n')));

    const int anzahl = static_cast<int>(zeilen.size());
    Fortschritt(args, 0, anzahl);
    int nummer = -1;
    const TLauf* vorige = nullptr;
    // The recipient's five-cent rule for the statistics, read once per invoice: the recipient is part of the
    // invoice's key, and the run writes neither customers nor countries.
    std::optional<int> rundung;
    for (int i = 0; i < anzahl; ++i) {
        const TLauf& z = zeilen[i];
        if (!vorige || NeueGruppe(*vorige, z)) {
            rundung = StatistikRappenRundung(firma, TKundenNr(z.Empfaenger), db);
            if (nummer != -1)
                SpeichereRechnungssummen(args.PeriodeRe, nummer, db, firma);
            nummer = ZieheBelegNummer(baRechnung, firma, args.PeriodeRe, db);
            if (ergebnis.VonRechnung == -1)
                ergebnis.VonRechnung = nummer;
            ergebnis.BisRechnung = nummer;
            ++ergebnis.Rechnungen;
        }
        if (schreiben.Param(QStringLiteral("pnummer"), nummer).Param(QStringLiteral("pid"), z.Id).ExecSQL() != 1)
            throw ETestException(kBereitsVerrechnet);
        TStatistikPosten posten = z.Posten;
        posten.RappenRundung = rundung;
        UpdateStatistiken(firma, TArtikelNr(z.Artikel), TKundenNr(z.Kunde), posten, TKundenNr(z.Empfaenger), db);
        vorige = &z;
        Fortschritt(args, i + 1, anzahl);
    }
    SpeichereRechnungssummen(args.PeriodeRe, nummer, db, firma);
    ergebnis.Gefunden = true;
    ergebnis.Zeilen = anzahl;

    if (!args.Einzelrechnung) {
        WriteSammelfaktura(firma, args.PeriodeRe, ergebnis.VonRechnung, ergebnis.BisRechnung, db);
        WriteProtokoll(ProtokollText(QStringLiteral("Sammelfaktura Periode: %1; von Rechnung: %2; bis Rechnung: %3")
                                         .arg(args.PeriodeRe)
                                         .arg(ergebnis.VonRechnung)
                                         .arg(ergebnis.BisRechnung)));
    }
    t.Commit();
    return ergebnis;
}

namespace {

// The invoice's ebInterface file beside its archive PDF, from the print rows of the invoice. It is written
// under a temporary name and takes the file's name only when complete: a failure, or a program killed while
// it writes, leaves the previous file (or none) and never a part of one; of two workstations writing the
// same invoice, the one that finishes last leaves its whole file.
void SchreibeEbInterface(Tdm_rechnungen& dm, const QString& ordner, int firma, int periode, int nummer) {
    if (!EbWriter())
        throw ETestException(QStringLiteral("Die ebInterface-Ausgabe ist noch nicht verfügbar."));
    const TEbInterfaceWriter& w = *EbWriter();
    QSaveFile datei(QDir(ordner).filePath(QString::number(periode) + QStringLiteral("_RechnungNr_") + QString::number(nummer) +
                                          QStringLiteral(".xml")));
    if (!datei.open(QIODevice::WriteOnly))
        throw ETestException(QStringLiteral("Die Datei \"%1\" kann nicht geschrieben werden: %2")
                                 .arg(QDir::toNativeSeparators(datei.fileName()), datei.errorString()));
    TRechnungDruckAbfrage& r = *dm.qry_rechnung;
    r.Param(QStringLiteral("pfirma"), firma).Param(QStringLiteral("pperiode_re"), periode).Param(QStringLiteral("prechnung_nr"), nummer);
    struct TSchliessen {
        TRechnungDruckAbfrage& q;
        ~TSchliessen() { q.Close(); }
    } schliessen{r};
    r.Oeffnen();
    const auto rufe = [&](const std::function<void(QIODevice&, TDataSet&)>& f) {
        if (f)
            f(datei, r);
    };
    rufe(w.Header);
    rufe(w.Parties);
    rufe(w.DetailsHead);
    int n = 0;
    for (r.First(); !r.Eof(); r.Next())
        if (w.LineItem)
            w.LineItem(datei, r, ++n);
    r.First();
    rufe(w.DetailsFoot);
    rufe(w.Tax);
    rufe(w.Payment);
    if (!datei.commit())
        throw ETestException(QStringLiteral("Die Datei \"%1\" kann nicht geschrieben werden: %2")
                                 .arg(QDir::toNativeSeparators(datei.fileName()), datei.errorString()));
}

// Prints, archives and mails one invoice; false when it has no rows.
bool EineRechnungAusgeben(Tdm_rechnungen& dm, const TFakturaArgumente& args, const QString& ordner, int nummer,
                          int empfaenger, TFakturaAusgabeErgebnis& ergebnis, const QSqlDatabase& db) {
    Session().IstGutschrift = false;
    if (args.Sprache == 5) {
        Session().BelegSprache = 0;
        TKundenDaten k;
        ReadKundenDaten(QString::number(args.Firma), QString::number(empfaenger), k, db);
        if (k.Gefunden)
            Session().BelegSprache = k.Uebersetzung;
    }
    const QString job = QStringLiteral("RechnungNr_") + QString::number(nummer);
    bool gedruckt = false;
    if (args.Drucken) {
        TBelegAusgabe a = Druckausgabe(args.Drucker, args.Papier, args.Zufuhr, args.Kopien, args.AufBildschirm);
        a.Dokumentname = job;
        gedruckt = dm.Drucken(args.Firma, args.PeriodeRe, nummer, a) || gedruckt;
    }
    if (args.Pdf) {
        TBelegAusgabe a;
        a.Geraet = TReportDevice::PdfFile;
        a.Kopien = 1;
        a.PdfDatei = ArchivPdfDatei(ordner, args.PeriodeRe, nummer, args.NurAusgabe);
        a.Dokumentname = job;
        if (dm.Drucken(args.Firma, args.PeriodeRe, nummer, a)) {
            gedruckt = true;
            Session().SelectedCode = a.PdfDatei;
            ergebnis.LetztesPdf = a.PdfDatei;
        }
    }
    if (args.MailPdf) {
        if (!MailOrdnerAnlegen())
            throw ETestException(QStringLiteral("Der Ordner \"%1\" kann nicht angelegt werden.").arg(QDir::toNativeSeparators(MailOrdner())));
        TBelegAusgabe a;
        a.Geraet = TReportDevice::PdfFile;
        a.Kopien = 1;
        a.PdfDatei = MailPdfDatei(baRechnung, nummer);
        a.Dokumentname = job;
        gedruckt = dm.Drucken(args.Firma, args.PeriodeRe, nummer, a) || gedruckt;
    }
    if (Session().AufrufKontext == akEbInterface) {
        SchreibeEbInterface(dm, ordner, args.Firma, args.PeriodeRe, nummer);
        gedruckt = true;
    }
    return gedruckt || (!args.Drucken && !args.Pdf && !args.MailPdf);
}

} // namespace

TFakturaAusgabeErgebnis FakturaAusgeben(const TFakturaArgumente& args, int von, int bis, bool fehlerSammeln,
                                        const QSqlDatabase& db) {
    TFakturaAusgabeErgebnis ergebnis;
    const QString ordner = PdfOrdnerPruefen(args);
    Fortschritt(args, 0, 0);
    if (von < 0 || bis < 0)
        return ergebnis;

    // The invoices of the range with their rows' master data: an invoice pointing at deleted master rows is
    // named instead of printed without them.
    struct TRechnung {
        int Nummer = 0, Empfaenger = 0;
        QStringList Fehlt;
    };
    std::vector<TRechnung> rechnungen;
    {
        TQuery q(db, QStringLiteral("select P.Rechnung_nr, P.Rechnungsempfaenger, P.Artikel, P.Kunde, ") + kStammSpalten +
                         QStringLiteral(" from Artikelpositionen P") + kStammJoins +
                         QStringLiteral(" where P.Firma = :pfirma and P.Periode_re = :pperiode and P.Rechnung_nr between :pvon and :pbis "
                                        "and P.Status between 50 and 100 order by P.Rechnung_nr, P.Position_X"));
        q.Param(QStringLiteral("pfirma"), args.Firma).Param(QStringLiteral("pperiode"), args.PeriodeRe)
            .Param(QStringLiteral("pvon"), von).Param(QStringLiteral("pbis"), bis);
        for (q.Open(); !q.Eof(); q.Next()) {
            const int n = q.AsInteger(QStringLiteral("Rechnung_nr"));
            if (rechnungen.empty() || rechnungen.back().Nummer != n)
                rechnungen.push_back({n, q.AsInteger(QStringLiteral("Rechnungsempfaenger")), {}});
            const QString fehlt = FehlendeStammdaten(q);
            if (!fehlt.isEmpty() && !rechnungen.back().Fehlt.contains(fehlt))
                rechnungen.back().Fehlt << fehlt;
        }
    }

    Tdm_rechnungen& dm = RechnungenModul();
    const int anzahl = static_cast<int>(rechnungen.size());
    Fortschritt(args, 0, anzahl);
    int ersteAusgegeben = -1, letzteAusgegeben = -1;
    for (int i = 0; i < anzahl; ++i) {
        const TRechnung& r = rechnungen[i];
        try {
            if (!r.Fehlt.isEmpty())
                throw ETestException(QStringLiteral("gelöschte Stammdaten: ") + r.Fehlt.join(QStringLiteral(", ")));
            if (EineRechnungAusgeben(dm, args, ordner, r.Nummer, r.Empfaenger, ergebnis, db)) {
                ++ergebnis.Ausgegeben;
                if (ersteAusgegeben == -1)
                    ersteAusgegeben = r.Nummer;
                letzteAusgegeben = r.Nummer;
            }
        } catch (const std::exception& e) {
            if (!fehlerSammeln)
                throw;
            const QString zeile = QStringLiteral("Rechnung %1: %2").arg(r.Nummer).arg(ExceptionMessage(e));
            ergebnis.Fehler << zeile;
            WriteProtokoll(ProtokollText(QStringLiteral("Fehler Rechnungsausgabe ") + zeile));
        }
        Fortschritt(args, i + 1, anzahl);
    }

    if ((args.Zahlscheine || args.ZahlscheineSammel) && ergebnis.Ausgegeben > 0) {
        // A question never waits while a transaction holds the run's locks: inside one the slips print as chosen.
        const bool drucken = !args.ZahlscheinFragen || TTransaktion::InTransaction(db) ||
                             AskYesNo(QStringLiteral("Zahlschschein jetzt drucken?"));
        if (drucken)
            PrintZahlschein(args.Firma, args.PeriodeRe, ersteAusgegeben, letzteAusgegeben, false, args.ZahlscheineSammel,
                            args.ZsDrucker, args.ZsPapier, args.ZsZufuhr, args.ZsKopien, args.AufBildschirm);
    }
    return ergebnis;
}

bool RunFaktura(const TFakturaArgumente& args, const QSqlDatabase& db) {
    const TFakturaErgebnis e = FakturaVerrechnen(args, db);
    if (args.NurAusgabe) {
        FakturaAusgeben(args, args.VonRechnung, args.BisRechnung, false, db);
        return false;
    }
    if (e.Gefunden)
        FakturaAusgeben(args, e.VonRechnung, e.BisRechnung, false, db);
    return e.Gefunden;
}

std::optional<TSammelfakturaErgebnis> Sammelfaktura(const TFakturaArgumente& args, const QSqlDatabase& db) {
    TSammelfakturaErgebnis ergebnis;
    TFakturaArgumente verrechnen = args;
    verrechnen.NurAusgabe = false;
    if (!RunInTransaction(db, QStringLiteral("Sammelfaktura"), [&] { ergebnis.Verrechnet = FakturaVerrechnen(verrechnen, db); }))
        return std::nullopt;
    if (ergebnis.Verrechnet.Gefunden)
        PlanerStatistikNachLauf(db);
    if (!ergebnis.Verrechnet.Gefunden) {
        ShowMessage(QStringLiteral("Keine Lieferscheine für die Sammelfaktura gefunden."));
        return ergebnis;
    }
    // Output after the commit: the invoices stay whatever the printer does, and a failed one is named so
    // that the repeat tab can output it again.
    ergebnis.Ausgabe = FakturaAusgeben(verrechnen, ergebnis.Verrechnet.VonRechnung, ergebnis.Verrechnet.BisRechnung, true, db);
    if (!ergebnis.Ausgabe.Fehler.isEmpty())
        ShowMessage(QStringLiteral("Die Rechnungen %1 bis %2 sind gespeichert, aber nicht alle wurden ausgegeben:\r\r%3\r\r"
                                   "Wiederholen Sie die Ausgabe unter \"Faktura wiederholen\".")
                        .arg(ergebnis.Verrechnet.VonRechnung)
                        .arg(ergebnis.Verrechnet.BisRechnung)
                        .arg(ergebnis.Ausgabe.Fehler.join(QLatin1Char('\r'))));
    return ergebnis;
}

namespace {

TFakturaArgumente LieferscheinArgumente(const TLieferscheinFaktura& a) {
    TFakturaArgumente args;
    args.Firma = a.Firma;
    args.PeriodeRe = a.RechnungsPeriode;
    args.PeriodeLs = a.LieferscheinPeriode;
    args.VonLieferschein = args.BisLieferschein = a.LieferscheinNummer;
    args.Rechnungsdatum = args.Valutadatum = a.Rechnungsdatum;
    args.Leistungszeitraum = a.Leistungszeitraum;
    args.Sprache = a.Sprache;
    args.Drucker = a.Drucker;
    args.Papier = a.Papier;
    args.Zufuhr = a.Zufuhr;
    args.Kopien = a.Kopien;
    args.Pdf = a.PdfArchiv;
    args.PdfOrdner = a.PdfOrdner;
    args.ZsDrucker = a.ZsDrucker;
    args.ZsPapier = a.ZsPapier;
    args.ZsZufuhr = a.ZsZufuhr;
    args.ZsKopien = a.ZsKopien;
    args.Zahlscheine = a.Zahlschein;
    args.ZahlscheinFragen = a.ZahlscheinFragen;
    args.Drucken = a.Drucken;
    args.MailPdf = a.MailPdf;
    args.Einzelrechnung = true;
    args.Kopftext = a.Kopftext;
    args.Fusstext = a.Fusstext;
    return args;
}

} // namespace

std::optional<int> RechnungAusLieferschein(const TLieferscheinFaktura& auftrag, const QSqlDatabase& db) {
    // Every row of the note counts: one invoiced row makes the whole note invoiced.
    const auto verrechnet = [&] {
        TQuery q(db, QStringLiteral("select count(*) as n from Artikelpositionen where Firma = :f and Periode_ls = :p and "
                                    "Lieferschein_nr = :l and Status >= 50"));
        q.Param(QStringLiteral("f"), auftrag.Firma).Param(QStringLiteral("p"), auftrag.LieferscheinPeriode)
            .Param(QStringLiteral("l"), auftrag.LieferscheinNummer).Open();
        return q.AsInteger(QStringLiteral("n")) > 0;
    };
    if (verrechnet()) {
        ShowMessage(kBereitsVerrechnet);
        return std::nullopt;
    }
    std::optional<int> nummer;
    bool zuvorVerrechnet = false;
    const bool ok = RunInTransaction(db, QStringLiteral("Rechnung aus Lieferschein erstellen"), [&] {
        // Asked again under the lock every writer of positions takes: another workstation may have invoiced
        // the note since the overview showed it, and it then waited here for that commit.
        LockKeyTable(db, QStringLiteral("Artikelpositionen"));
        if (verrechnet()) {
            zuvorVerrechnet = true;
            return;
        }
        const TFakturaErgebnis e = FakturaVerrechnen(LieferscheinArgumente(auftrag), db);
        if (!e.Gefunden)
            throw ETestException(QStringLiteral("Lieferschein %1 wurde nicht gefunden.").arg(auftrag.LieferscheinNummer));
        nummer = e.VonRechnung;
    });
    if (zuvorVerrechnet)
        ShowMessage(kBereitsVerrechnet);
    if (!ok || !nummer)
        return std::nullopt;
    // Printed after the commit: the invoice stands whatever the printer does; the overview prints it again.
    FakturaAusgeben(LieferscheinArgumente(auftrag), *nummer, *nummer, false, db);
    return nummer;
}

void RegisterFaktura() {
    RegisterLieferscheinFaktura([](const TLieferscheinFaktura& a, const QSqlDatabase& db) { RunFaktura(LieferscheinArgumente(a), db); });
    RegisterRechnungsausgabe([](const TRechnungsausgabeAuftrag& a, const QSqlDatabase& db) {
        TFakturaArgumente args;
        args.Firma = a.Firma;
        args.PeriodeRe = a.Periode;
        args.VonRechnung = args.BisRechnung = a.Nummer;
        args.Rechnungsdatum = args.Valutadatum = a.Rechnungsdatum;
        args.Sprache = a.Sprache;
        args.Drucker = a.Drucker;
        args.Papier = a.Papier;
        args.Zufuhr = a.Zufuhr;
        args.Kopien = a.Kopien;
        args.Pdf = a.PdfArchiv;
        args.PdfOrdner = a.PdfOrdner;
        args.ZsDrucker = a.ZsDrucker;
        args.ZsPapier = a.ZsPapier;
        args.ZsZufuhr = a.ZsZufuhr;
        args.ZsKopien = a.ZsKopien;
        args.Zahlscheine = a.Zahlschein;
        args.ZahlscheinFragen = a.ZahlscheinFragen;
        args.Drucken = a.Drucken;
        args.MailPdf = a.MailPdf;
        args.Einzelrechnung = true;
        // The invoice's first output: its archive PDF has no repeat mark.
        return FakturaAusgeben(args, a.Nummer, a.Nummer, false, db).LetztesPdf;
    });
}
