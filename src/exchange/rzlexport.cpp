/*
 * Exports a period's invoices as booking lines for the accounting program, in pairs: a booking and
 * its counter booking with the accounts swapped. RzlExportieren checks the folder, removes an
 * earlier file and runs the query through an export job, whose callback turns each row into text.
 * There RzlRechnung reads the row, RzlFall picks the tax case and BuildRzlBuchungen writes the
 * lines. The VAT rates are looked up once per invoice date and shared by the invoices of that day.
 */
#include "exchange/rzlexport.h"

#include "core/data/query.h"
#include "core/exceptions.h"
#include "core/programmordner.h"
#include "core/rules/datenaustausch.h"
#include "core/rules/report_format.h"
#include "documents/rules/belegabfrage.h"
#include "documents/rules/rechnungsuebersicht.h"
#include "documents/output/belegdruck.h"
#include "documents/output/dm_rechnungen.h"

#include <QDir>
#include <QFile>
#include <QHash>
#include <QStringList>
#include <cmath>

namespace {

constexpr int kFelder = 32;

QString Betrag(double wert) { return FormatFloat(QStringLiteral("0.00;-0.00"), RoundToCents(wert)); }

// One booking line: 32 fields, each followed by ";". Fields are counted from 1 as the accounting program
// counts them.
class TZeile {
public:
    // Fills the fields that every booking shares; the callers then overwrite what differs. Fields
    // not set stay empty but keep their place in the line.
    TZeile(const TRzlRechnung& r) : m_felder(kFelder) {
        Setze(3, QString::number(r.Rechnung_nr));
        Setze(4, r.Rechnungsdatum.toString(QStringLiteral("ddMMyyyy")));
        Setze(6, QStringLiteral("EUR"));
        // The amount fields start at zero, so a line only has to set the ones it uses.
        for (int f : {7, 8, 9, 11, 12})
            Setze(f, Betrag(0));
        Setze(13, QStringLiteral("0"));
        Setze(14, QStringLiteral("AR"));
        Setze(15, QString::number(r.Rechnung_nr));
        Setze(16, QStringLiteral("1"));
    }
    TZeile& Setze(int feld, const QString& wert) {
        // `feld` must lie between 1 and 32; the list counts from 0.
        m_felder[feld - 1] = wert;
        return *this;
    }
    // join puts separators only between the fields, so the one after field 32 is added here.
    QString Text() const { return m_felder.join(QLatin1Char(';')) + QLatin1Char(';'); }

private:
    QStringList m_felder;
};

// The factor alone decides, not the currency code: an invoice with the factor 1 is booked without
// foreign amounts. The tolerance absorbs floating-point noise.
bool Fremdwaehrung(const TRzlRechnung& r) { return std::fabs(r.Umrechnung - 1.0) > 1e-12; }
bool IstStorno(const TRzlRechnung& r) { return r.Status == 52; }
// A cancellation is never treated as a credit note, so a negative one keeps the sides of an
// ordinary invoice and its amounts keep their minus sign.
bool IstGutschrift(const TRzlRechnung& r) { return !IstStorno(r) && RoundToCents(r.Rechnungsbetrag) < 0; }

QString Kunde(const TRzlRechnung& r) { return QString::number(r.Kunde); }

} // namespace

// Later conditions override earlier ones: with MWST 0 and both flags at 1 the result is
// EULieferung, not Bauleistung. Export needs both flags at 0, and whatever matches no condition,
// such as an invoice with MWST other than 0, stays Inland.
TRzlFall RzlFall(const TRzlRechnung& r) {
    TRzlFall fall = TRzlFall::Inland;
    if (r.Mahnung == 1 && r.MWST == 0)
        fall = TRzlFall::Bauleistung;
    if (r.InnerGemLieferung == 1 && r.MWST == 0)
        fall = TRzlFall::EULieferung;
    if (r.MWST == 0 && r.InnerGemLieferung == 0 && r.Mahnung == 0)
        fall = TRzlFall::Export;
    return fall;
}

TRzlKonten RzlKonten(const TRechnungsexportEinstellungen& e) {
    return {e.KontoInland.trimmed(), e.KontoDrittland.trimmed(), e.KontoEULieferung.trimmed(), e.KontoBauleistung.trimmed()};
}

QString BuildRzlBuchungen(const TRzlRechnung& r, const TRzlKonten& konten, const TMwstSaetze& saetze) {
    const bool storno = IstStorno(r), gutschrift = IstGutschrift(r), fremd = Fremdwaehrung(r);
    const double u = r.Umrechnung;
    QStringList zeilen;
    const TRzlFall fall = RzlFall(r);

    // Domestic invoices get one pair of lines per VAT class, since each pair carries a single rate
    // in field 17.
    if (fall == TRzlFall::Inland) {
        const double saetzeKlasse[] = {saetze.MWST_A, saetze.MWST_B, saetze.MWST_C, saetze.MWST_D};
        const QString text24 = storno ? QStringLiteral("Storno AR") : gutschrift ? QStringLiteral("Gutschrift mit") : QStringLiteral("Ausgangsrechnung mit");
        const QString text25 = storno ? QString() : fremd ? QStringLiteral("Gegenbuchung FW") : QStringLiteral("Gegenbuchung");
        for (int k = 0; k < 4; ++k) {
            const double n = RoundToCents(r.Netto[k]);
            // A class without a net amount gets no lines; if that holds for all four, the result
            // is an empty text.
            if (n == 0)
                continue;
            const double v = RoundToCents(r.Mwst[k]);
            // Converted from the rounded amounts, net and VAT separately, so the foreign gross is
            // the exact sum of its parts: net 100 and VAT 20 at 1.1 give 110 + 22 = 132.
            const double nf = RoundToCents(n * u), vf = RoundToCents(v * u);
            TZeile erste(r), zweite(r);
            for (TZeile* z : {&erste, &zweite}) {
                z->Setze(10, fremd ? r.Waehrung : QString())
                    .Setze(17, FormatFloat(QStringLiteral("0"), saetzeKlasse[k]))
                    .Setze(18, QStringLiteral("2"))
                    .Setze(19, QStringLiteral("0"))
                    .Setze(20, QStringLiteral("1"))
                    .Setze(24, text24)
                    .Setze(25, text25);
            }
            if (!gutschrift) {
                // Customer against revenue account with the gross amount; the counter line swaps
                // the accounts and splits it. Net 100 and VAT 20 give 120.00 in field 7 here, then
                // 100.00 in field 8 and 20.00 in field 9.
                erste.Setze(1, Kunde(r)).Setze(2, konten.Inland).Setze(7, Betrag(n + v));
                if (fremd)
                    erste.Setze(11, Betrag(vf + nf));
                zweite.Setze(1, konten.Inland).Setze(2, Kunde(r)).Setze(8, Betrag(n)).Setze(9, Betrag(v));
                if (fremd)
                    zweite.Setze(12, Betrag(nf));
            } else {
                // For a credit note the revenue account comes first, and the signs in fields 7 and
                // 8 are turned: net -100 and VAT -20 give 100.00 here and 120.00 in the second
                // line's field 8.
                erste.Setze(1, konten.Inland).Setze(2, Kunde(r)).Setze(7, Betrag(-n)).Setze(9, Betrag(v));
                if (fremd)
                    erste.Setze(11, Betrag(-nf - vf));
                zweite.Setze(1, Kunde(r)).Setze(2, konten.Inland).Setze(8, Betrag(-v - n));
                if (fremd)
                    zweite.Setze(12, Betrag(-nf));
            }
            zeilen << erste.Text() << zweite.Text();
        }
        // Lines are separated by CR LF, with none after the last one.
        return zeilen.join(QStringLiteral("\r\n"));
    }

    // The other cases have no VAT to split, so the whole invoice amount goes into a single pair of
    // lines.
    QString konto, f17, f19, text24;
    switch (fall) {
    case TRzlFall::Export:
        konto = konten.Drittland;
        f17 = QStringLiteral("1");
        f19 = QStringLiteral("0");
        text24 = storno ? QStringLiteral("Storno AR Export") : gutschrift ? QStringLiteral("Gutschrift Export") : QStringLiteral("Export");
        break;
    case TRzlFall::EULieferung:
        konto = konten.EULieferung;
        f17 = QStringLiteral("2");
        f19 = QStringLiteral("0");
        text24 = storno ? QStringLiteral("Storno AR Innergem. Lieferung")
                 : gutschrift ? QStringLiteral("Gutschrift Innergem. Lieferung")
                              : QStringLiteral("Innergem. Lieferung");
        break;
    // Only Bauleistung arrives here, as Inland has returned above; a new case in TRzlFall would
    // silently be booked as Bauleistung.
    default:
        konto = konten.Bauleistung;
        f17 = QStringLiteral("1");
        f19 = QStringLiteral("14");
        text24 = storno ? QStringLiteral("Storno AR Bauleistung") : gutschrift ? QStringLiteral("Gutschrift Bauleistung") : QStringLiteral("Bauleistung");
        break;
    }
    double g = RoundToCents(r.Rechnungsbetrag), f = RoundToCents(r.Rechnungsbetrag * u);
    QString soll = Kunde(r), haben = konto;
    // A credit note swaps the accounts instead of booking a negative amount: -50 becomes 50.00
    // with the revenue account in field 1 and the customer in field 2.
    if (gutschrift) {
        g = -g;
        f = -f;
        std::swap(soll, haben);
    }
    // Only exports carry the currency and the converted amount; in the other two cases field 10
    // stays empty and fields 11 and 12 keep their zero.
    const bool exportFremd = fall == TRzlFall::Export && fremd;
    TZeile erste(r), zweite(r);
    for (TZeile* z : {&erste, &zweite}) {
        z->Setze(17, f17).Setze(18, QStringLiteral("2")).Setze(19, f19).Setze(20, QStringLiteral("1")).Setze(24, text24);
        // The customer's VAT number goes along for EU deliveries and Bauleistung, but not for
        // exports.
        if (fall != TRzlFall::Export)
            z->Setze(26, r.UIDNummer);
        if (exportFremd)
            z->Setze(10, r.Waehrung);
    }
    erste.Setze(1, soll).Setze(2, haben).Setze(7, Betrag(g));
    zweite.Setze(1, haben).Setze(2, soll).Setze(8, Betrag(g));
    if (exportFremd) {
        erste.Setze(11, Betrag(f));
        zweite.Setze(12, Betrag(f));
    }
    return erste.Text() + QStringLiteral("\r\n") + zweite.Text();
}

// Reads the current row only and doesn't move the query; the column names must match those of the
// statement.
TRzlRechnung RzlRechnung(const TQuery& q) {
    TRzlRechnung r;
    r.Kunde = q.AsInteger(QStringLiteral("Kunde"));
    r.Rechnung_nr = q.AsInteger(QStringLiteral("Rechnung_nr"));
    r.Rechnungsdatum = q.AsDate(QStringLiteral("Rechnungsdatum"));
    r.Status = q.AsInteger(QStringLiteral("Status"));
    r.Rechnungsbetrag = q.AsFloat(QStringLiteral("Rechnungsbetrag"));
    const char* const klassen[] = {"A", "B", "C", "D"};
    for (int k = 0; k < 4; ++k) {
        r.Netto[k] = q.AsFloat(QStringLiteral("MWST%1Netto").arg(QLatin1String(klassen[k])));
        // The statement names the aggregated VAT after the stored column it comes from.
        r.Mwst[k] = q.AsFloat(QStringLiteral("MWST%1Betrag_O").arg(QLatin1String(klassen[k])));
    }
    r.MWST = q.AsInteger(QStringLiteral("MWST"));
    r.InnerGemLieferung = q.AsInteger(QStringLiteral("InnerGemLieferung"));
    r.Mahnung = q.AsInteger(QStringLiteral("Mahnung"));
    r.UIDNummer = q.AsString(QStringLiteral("UIDNummer"));
    r.Waehrung = q.AsString(QStringLiteral("Waehrung"));
    // Without a country the invoice was stored with the factor 1.
    r.Umrechnung = q.IsNull(QStringLiteral("Umrechnung")) ? 1.0 : q.AsFloat(QStringLiteral("Umrechnung"));
    return r;
}

QString RzlDatei(const QString& ordner, const QString& jahrText, const QString& monatText) {
    return QDir(ordner).filePath(jahrText + QLatin1Char('_') + monatText + QStringLiteral("_RZL_Export.csv"));
}

std::optional<QString> RzlExportieren(const TRzlAuftrag& a, const TRechnungsexportEinstellungen& e, const QSqlDatabase& db) {
    const TRechnungsFilter filter = RechnungsFilter(a.JahrText, a.MonatIndex);
    // Cleaning an empty path leaves it empty, so a blank setting is caught by the check below.
    const QString ordner = QDir::cleanPath(e.PfadRzl.trimmed());
    // The folder the page proposes is made on first use; a folder the user typed must exist.
    if (ordner.isEmpty() || !ProgrammordnerAnlegen(ordner, {kSonstigesVorschlag}))
        throw EDatencheck(QStringLiteral("Exportpfad existiert nicht !"));
    const QString datei = RzlDatei(ordner, a.JahrText.trimmed(), a.MonatText);
    // The old file goes before the query runs, so a file that can't be replaced is reported early.
    // It is also gone if the job then doesn't finish.
    if (QFile::exists(datei) && !QFile::remove(datei))
        throw EDatencheck(QStringLiteral("Die Datei %1 kann nicht ersetzt werden.").arg(QDir::toNativeSeparators(datei)));

    const TRzlKonten konten = RzlKonten(e);
    QHash<QDate, TMwstSaetze> saetze;  // per invoice date: few dates, many invoices
    TQuery q(db, RechnungenModul().qry_rechnungen_rzl->SqlFuer(DialectOf(db)));
    q.Param(QStringLiteral("pfirma"), a.Firma)
        .Param(QStringLiteral("pjahr"), filter.Jahr)
        .Param(QStringLiteral("pvonmonat"), filter.VonMonat)
        .Param(QStringLiteral("pbismonat"), filter.BisMonat);

    // The job holds a pointer to `q`, and the callback refers to `konten` and `saetze`; all of
    // them must live until Execute returns.
    TExportSqlAnAscii job;
    job.SetFileName(datei);
    job.Connection = db;
    job.Query = &q;
    job.Fortschritt = a.Fortschritt;
    job.OnRecord = [&](TQuery& zeile, int, QString& text) {
        const TRzlRechnung r = RzlRechnung(zeile);
        // The date alone is the key, which relies on the query returning one firm's invoices. The
        // result is kept even when no rates were found, so a day is looked up once.
        if (!saetze.contains(r.Rechnungsdatum)) {
            TMwstSaetze s;
            ReadMwstSaetze(zeile.AsInteger(QStringLiteral("Firma")), QDateTime(r.Rechnungsdatum, QTime(0, 0)), s, db);
            saetze.insert(r.Rechnungsdatum, s);
        }
        text = BuildRzlBuchungen(r, konten, saetze.value(r.Rechnungsdatum));
    };
    // No value tells the caller that the job did not complete; problems with the folder or the old
    // file are thrown instead.
    if (!job.Execute())
        return std::nullopt;
    return datei;
}
