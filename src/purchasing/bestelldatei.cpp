/*
 * Turns a stored purchase order into a semicolon-separated text file. SchreibeBestelldatei drives
 * the steps: LeseBestelldatei collects head, positions and footer from the print query,
 * BestelldateiText renders them as bytes, and a free name made from the current time decides where
 * they go. Reading and rendering come before the disk is touched, so an order without data creates
 * neither folder nor file.
 */
#include "purchasing/bestelldatei.h"

#include "core/clock.h"
#include "core/data/query.h"
#include "core/exceptions.h"
#include "core/rules/report_format.h"
#include "purchasing/bestelldruckabfrage.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QStringEncoder>

namespace {

// Accepts all three kinds of line break. A text that begins with a break yields an empty string,
// not its first filled line.
QString ErsteZeile(const QString& text) {
    static const QRegularExpression umbruch(QStringLiteral("\r\n|\r|\n"));
    return text.split(umbruch).value(0);
}

}  // namespace

// Builds lines marked K for the head, A for an article, T for its text and F for the footer, each
// closed by a semicolon and CR/LF. Supplier 70 gives "K;LI-Nummer;70;".
QByteArray BestelldateiText(const TBestelldateiInhalt& inhalt, const QLocale& locale) {
    QString t;
    const auto zeile = [&t](const QString& text) { t += text + QStringLiteral(";\r\n"); };
    const TBestelldateiKopf& k = inhalt.Kopf;
    // Fixes the order of the head lines. The entries point into `inhalt`, so nothing is copied,
    // and an empty value still gets its line.
    const std::pair<const char*, const QString*> kopf[] = {
        {"K;LI-Nummer;", &k.Lieferant}, {"K;KD-Nummer;", &k.KdnrEmpfaenger}, {"K;KD-BestNr;", &k.Bestellnummer},
        {"K;KD-LI-NUM;", &k.EigeneKundennummer}, {"K;LA-Name;", &k.Name}, {"K;LA-Zusatz;", &k.Zusatz},
        {"K;LA-Strasse;", &k.Strasse}, {"K;LA-PLZ;", &k.Plz}, {"K;LA-Ort;", &k.Ort},
        {"K;LA-Telefon;", &k.Telefon}, {"K;LA-Mobile;", &k.Mobil}, {"K;LA-Fax;", &k.Fax}, {"K;LA-Mail;", &k.Mail},
    };
    for (const auto& [schluessel, wert] : kopf)
        zeile(QLatin1String(schluessel) + *wert);
    for (const TBestelldateiPosition& p : inhalt.Positionen) {
        // Quantities carry three decimals with the separator of `locale`: 2.5 under a German
        // locale is written as 2,500.
        zeile(QStringLiteral("A;") + p.Artikel + QLatin1Char(';') + FormatFloat(QStringLiteral("0.000;-0.000"), p.Menge, locale));
        // The text line repeats the article number and follows its article line directly. Blank
        // text adds no line.
        if (!p.Text.trimmed().isEmpty())
            zeile(QStringLiteral("T;") + p.Artikel + QLatin1Char(';') + p.Text);
    }
    // Trimmed before the cut, so leading blanks do not use up the 100 characters.
    const QString fuss = ErsteZeile(inhalt.Fusstext).trimmed();
    if (!fuss.isEmpty())
        zeile(QStringLiteral("F;") + fuss.left(100));
    QStringEncoder cp1252("windows-1252");
    return cp1252.encode(t);
}

// Uses a 24-hour clock, so 14:07:09 ends in _140709.BES. Two files of the same second would share
// a name, which FreierBestelldateiPfad resolves.
QString BestelldateiName(const QDateTime& zeit) {
    return QStringLiteral("1F_BESTELLUNG_") + zeit.toString(QStringLiteral("yyyyMMdd")) + QLatin1Char('_') +
           zeit.toString(QStringLiteral("hhmmss")) + QStringLiteral(".BES");
}

// Moves the time on by a second until the name is unused: if _140759 exists, _140800 is tried
// next. The time in the name can therefore lie ahead of the real one. The path is merely free at
// this moment, not reserved.
QString FreierBestelldateiPfad(const QString& ordner, const QDateTime& zeit) {
    QDateTime z = zeit;
    QString pfad = QDir(ordner).filePath(BestelldateiName(z));
    while (QFileInfo::exists(pfad)) {
        z = z.addSecs(1);
        pfad = QDir(ordner).filePath(BestelldateiName(z));
    }
    return pfad;
}

// Expects one result row per position, with the head data repeated in each. The customer number
// comes from the caller, not from the query.
TBestelldateiInhalt LeseBestelldatei(int periode, int nummer, const QString& kdnrEmpfaenger, const QSqlDatabase& db, int firma) {
    TQuery q(db, BestellDruckSql(false));
    q.Param(QStringLiteral("pfirma"), firma).Param(QStringLiteral("pPeriode"), periode).Param(QStringLiteral("pnummer"), nummer);
    q.Open();
    if (q.IsEmpty())
        throw ETestException(QStringLiteral("keine Daten für Bestellung gefunden"));
    TBestelldateiInhalt inhalt;
    TBestelldateiKopf& k = inhalt.Kopf;
    // The callback reads fields from the query's current row, so the address has to be fetched
    // before the loop below moves on.
    const TBestellLieferadresse a = BestellLieferadresse([&q](const QString& f) { return q.Field(f); }, false, db);
    k.Lieferant = QString::number(q.AsInteger(QStringLiteral("Lieferant")));
    k.KdnrEmpfaenger = kdnrEmpfaenger.trimmed();
    k.Bestellnummer = QString::number(q.AsInteger(QStringLiteral("Bestell_nr")));
    k.EigeneKundennummer = q.AsString(QStringLiteral("EigeneKundennummer"));
    k.Name = a.Kundename1;
    k.Zusatz = a.Kundename2;
    k.Strasse = a.Kundenstrasse;
    k.Plz = a.Kunde_PLZ;
    k.Ort = a.Kunde_Ort;
    k.Telefon = a.Kundentelefon;
    k.Mobil = a.Kundenmobil;
    k.Fax = a.Kundenfax;
    k.Mail = a.Kundenemail;
    inhalt.Fusstext = q.AsString(QStringLiteral("Fusstext"));
    // Starts at the row the head was read from, so the first position is included; after it the
    // query is used up.
    for (; !q.Eof(); q.Next())
        inhalt.Positionen.append({q.AsString(QStringLiteral("Artikel")), q.AsFloat(QStringLiteral("Menge")), q.AsString(QStringLiteral("Text"))});
    return inhalt;
}

QString SchreibeBestelldatei(int periode, int nummer, const QString& kdnrEmpfaenger, const QString& ordner, const QSqlDatabase& db,
                             int firma) {
    const QByteArray text = BestelldateiText(LeseBestelldatei(periode, nummer, kdnrEmpfaenger, db, firma));
    // Creates missing parent folders as well and succeeds when the folder already exists.
    if (!QDir().mkpath(ordner))
        throw ETestException(QStringLiteral("Der Ordner \"%1\" kann nicht angelegt werden.").arg(QDir::toNativeSeparators(ordner)));
    const QString pfad = FreierBestelldateiPfad(ordner, Now());
    // The file counts as written only if it could be created, took all bytes and was flushed; the
    // flush brings out errors that buffering would hide until closing.
    QFile f(pfad);
    // A new file only: one that appeared since the name was chosen is not overwritten.
    if (!f.open(QIODevice::NewOnly | QIODevice::WriteOnly) || f.write(text) != text.size() || !f.flush())
        throw ETestException(QStringLiteral("Die Bestelldatei \"%1\" kann nicht geschrieben werden: %2")
                                 .arg(QDir::toNativeSeparators(pfad), f.errorString()));
    return pfad;
}
