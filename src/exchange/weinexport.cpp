#include "exchange/weinexport.h"

#include "core/exceptions.h"
#include "core/programmordner.h"
#include "documents/rules/rechnungsexporte.h"
#include "core/prompts.h"
#include "core/data/query.h"
#include "core/rules/datenaustausch.h"
#include "core/rules/prices.h"
#include "core/rules/report_format.h"

#include <QDir>
#include <QLocale>
#include <QStringList>

namespace {

const char* const kKopf[] = {"buchungsid", "belegnr", "datum", "kundenNr", "id_kunden", "Zahlungsart", "brutto", "netto", "Mwst", "kid",
                             "anrede", "name", "vorname", "firma", "notiz", "strasse", "plz", "ort", "land", "email", "rabatt",
                             "bankname", "blz", "ktnr", "iban", "bic", "ustid", "zahlziel", "EAN", "bezeichnung", "langtext",
                             "id_weine", "einzelpreis_netto", "einzelpreis_brutto", "pospreis_brutto", "pospreis_netto", "steuer",
                             "steuer_satz", "originalpreis", "menge"};

QString Betrag(double wert) { return FormatFloat(QStringLiteral("0.00;-0.00"), wert); }

// A text as it stands, but without what would cut the line into other columns or lines.
QString Text(const QString& wert) {
    QString t = wert;
    for (QChar& c : t)
        if (c == QLatin1Char(';') || c == QLatin1Char('\r') || c == QLatin1Char('\n'))
            c = QLatin1Char(' ');
    return t;
}

QString Zahlungsart(int art) {
    static const char* const namen[] = {"BAR", "KARTE", "KREDITKARTE", "SCHECK", "RECHNUNG", "GUTSCHRIFT"};
    return art >= 0 && art < 6 ? QLatin1String(namen[art]) : QString();
}

double Netto(double brutto, double satz) { return brutto - brutto * satz / (satz + 100); }

}  // namespace

QString WeinexportKopf() {
    QStringList k;
    for (const char* n : kKopf)
        k << QLatin1String(n);
    return k.join(QLatin1Char(';'));
}

QString WeinexportZeile(const TQuery& q) {
    const QString nr = q.AsString(QStringLiteral("Barverkauf_nr"));
    const QString kunde = q.AsString(QStringLiteral("Kunde"));
    const double brutto = q.AsFloat(QStringLiteral("BarBetrag"));
    const double mwst = q.AsFloat(QStringLiteral("MWSTABetrag")) + q.AsFloat(QStringLiteral("MWSTBBetrag")) +
                        q.AsFloat(QStringLiteral("MWSTCBetrag")) + q.AsFloat(QStringLiteral("MWSTDBetrag"));
    const double preis = q.AsFloat(QStringLiteral("Preis"));
    const double satz = q.AsFloat(QStringLiteral("ArtikelMwSt"));
    const double menge = q.AsFloat(QStringLiteral("Menge"));
    const double pos = RoundToCents(menge * preis * (100 - q.AsFloat(QStringLiteral("Rabatt"))) / 100);
    const QString leer;
    const QStringList felder{
        nr,
        nr,
        q.AsDateTime(QStringLiteral("Erfassung")).toString(QStringLiteral("dd-MM-yyyy hh:mm:ss")),
        kunde,
        kunde,
        Zahlungsart(q.AsInteger(QStringLiteral("Zahlungsart"))),
        Betrag(brutto),
        Betrag(brutto - mwst),
        Betrag(mwst),
        kunde,
        Text(q.AsString(QStringLiteral("Anrede"))),
        Text(q.AsString(QStringLiteral("Name_KU"))),
        leer,
        leer,
        Text(q.AsString(QStringLiteral("KundeSonstiges1"))),
        Text(q.AsString(QStringLiteral("Strasse_Hnr"))),
        Text(q.AsString(QStringLiteral("PLZ"))),
        Text(q.AsString(QStringLiteral("Ort"))),
        q.AsString(QStringLiteral("Land")),
        Text(q.AsString(QStringLiteral("EMail1"))),
        QStringLiteral("0"),
        leer,
        leer,
        leer,
        leer,
        leer,
        Text(q.AsString(QStringLiteral("UIDNummer"))),
        leer,
        Text(q.AsString(QStringLiteral("EANCode"))),
        Text(q.AsString(QStringLiteral("Name_AR"))),
        leer,
        Text(q.AsString(QStringLiteral("Artikel"))),
        Betrag(Netto(preis, satz)),
        Betrag(preis),
        Betrag(pos),
        Betrag(Netto(pos, satz)),
        q.AsString(QStringLiteral("ArtikelKlasse")),
        QLocale().toString(satz, 'g', 15),
        Betrag(q.AsFloat(QStringLiteral("Preis1"))),
        Betrag(menge),
    };
    return felder.join(QLatin1Char(';'));
}

bool WeinexportSchreiben(const TWeinexportAuftrag& a, const QSqlDatabase& db) {
    // The form proposes the program's folder "Sonstiges": it is made on first use, a typed folder is not.
    ProgrammordnerAnlegen(a.Ordner, {kSonstigesVorschlag});
    const QString datei = QDir(a.Ordner.trimmed()).filePath(kWeinexportDatei);
    TExportSqlAnAscii job;
    try {
        job.SetFileName(datei);
    } catch (const EFehler& e) {
        ShowMessage(e.Message());
        return false;
    }
    // The receipts of the days from `Von` 0:00 up to, not including, the day after `Bis`; only positions whose
    // customer and article exist.
    TQuery q(db, QStringLiteral(
                     "select b.ID_Barverkaufspositionen, b.Barverkauf_nr, b.Erfassung, b.Kunde, b.Zahlungsart, b.BarBetrag, "
                     "b.MWSTABetrag, b.MWSTBBetrag, b.MWSTCBetrag, b.MWSTDBetrag, b.Artikel, b.Menge, b.Preis, b.Rabatt, b.ArtikelMwSt, "
                     "k.Anrede, k.Name_KU, k.Sonstiges1 as KundeSonstiges1, k.Strasse_Hnr, k.PLZ, k.Ort, k.Land, k.EMail1, k.UIDNummer, "
                     "a.EANCode, a.Name_AR, a.Preis1, a.MWST as ArtikelKlasse "
                     "from BarverkaeufeGastro b "
                     "inner join Kundenstamm k on k.Firma = b.Firma and k.Kunde = b.Kunde "
                     "inner join Artikelstamm a on a.Artikel = b.Artikel "
                     "where b.Firma = :pfirma and b.Erfassung >= :pvondatum and b.Erfassung <= :pbisdatum and b.Erfassung <> :pbisdatum2 "
                     "order by b.ID_Barverkaufspositionen"));
    const QDateTime bis = a.Bis.addDays(1).startOfDay();
    q.Param(QStringLiteral("pfirma"), a.Firma)
        .Param(QStringLiteral("pvondatum"), a.Von.startOfDay())
        .Param(QStringLiteral("pbisdatum"), bis)
        .Param(QStringLiteral("pbisdatum2"), bis);
    job.HeaderLine = WeinexportKopf();
    job.Query = &q;
    job.OnRecord = [](TQuery& row, int, QString& line) { line = WeinexportZeile(row); };
    job.Fortschritt = a.Fortschritt;
    if (!job.Execute())
        return false;  // the exporter has shown its error with the line reached
    ShowMessage(kWeinexportFertig);
    return true;
}
