#include "ziele/fuzzziele.h"
#include "ziele/fuzzdb.h"

#include "core/data/query.h"
#include "tills/rules/gastrodruckauftrag.h"

#include <QSqlError>
#include <QSqlQuery>
#include <QStringList>
#include <QVariantMap>
#include <array>
#include <cstdio>
#include <cstdlib>

namespace {

// The columns a phone fills, in the order of the bridge's bill statement, with the storno's TransactionID
// last: one line of the input each.
constexpr std::array<const char*, 18> kSpalten{"DruckerID", "DruckFormular", "Datum", "Fertig", "DruckAnzahl", "Info", "Tischnummer",
                                               "AngestelltenID", "Kunde", "Firma", "Kassanummer", "MobileKassanummer", "Zahlungsart",
                                               "MitUmsatzsteuer", "Kellnerzettel", "Benutzer", "ZeitStempelString", "TransactionID"};
constexpr int kFirma = 1;

// The restaurant the seeds' jobs name: table 12 and two waiters, Anna with every right and Bert restricted.
void Restaurant(const QSqlDatabase& db) {
    FuzzZeile(db, QStringLiteral("GastroObjektTypen"), {{"ID_TypNr", 1}, {"Bezeichnung", "Tisch"}, {"Bild", 1}});
    FuzzZeile(db, QStringLiteral("GastroObjekte"), {{"Tischnummer", 12}, {"Ort", 1}, {"ID_TypNr", 1}, {"Titel", "Tisch 12"}, {"Gesperrt", 0}});
    FuzzZeile(db, QStringLiteral("Angestellte"), {{"ID_Ang", 3}, {"Name", "Anna"}});
    FuzzZeile(db, QStringLiteral("Angestellte"), {{"ID_Ang", 4}, {"Name", "Bert"}, {"KassaEingeschraenkt", 1}});
}

// A number the server carries out must be the one the row holds, not one cut to fit.
void PruefeZahlen(const TDruckAuftrag& a, const QSqlDatabase& db) {
    TQuery q(db, QStringLiteral("select * from DruckAuftraege where ID = :pID"));
    q.Param(QStringLiteral("pID"), a.ID).Open();
    const std::pair<const char*, int> zahlen[] = {
        {"DruckerID", a.DruckerID}, {"DruckFormular", a.DruckFormular}, {"DruckAnzahl", a.DruckAnzahl}, {"Tischnummer", a.Tischnummer},
        {"AngestelltenID", a.AngestelltenID}, {"Kunde", a.Kunde}, {"Firma", a.Firma}, {"Kassanummer", a.Kassanummer},
        {"MobileKassanummer", a.MobileKassanummer}, {"Zahlungsart", a.Zahlungsart}, {"MitUmsatzsteuer", a.MitUmsatzsteuer},
        {"Kellnerzettel", a.Kellnerzettel}};
    for (const auto& [spalte, wert] : zahlen) {
        const QVariant roh = q.Field(QLatin1String(spalte));
        bool ok = true;
        const qint64 n = roh.isNull() || roh.toString().trimmed().isEmpty() ? 0 : roh.toString().trimmed().toLongLong(&ok);
        if (!ok || n != wert) {
            std::fprintf(stderr, "druckauftrag: %s holds %s, the job carries %d\n", spalte, qPrintable(roh.toString()), wert);
            std::abort();
        }
    }
}

// A phone's job as the server meets it: the input's lines are the columns the phone fills (missing ones stay
// empty), written into DruckAuftraege; the server reads its open jobs and checks each as before it carries it
// out. Nothing is printed, signed or settled: a job that passes is where the server would start its work.
TFuzzAusgang Druckauftrag(const QByteArray& bytes) {
    const QSqlDatabase db = FuzzHauptdatenbank(QStringLiteral("druckauftrag"), Restaurant);
    TQuery(db, QStringLiteral("delete from DruckAuftraege")).ExecSQL();
    const QList<QByteArray> zeilen = bytes.split('\n');
    // The phone writes through its bridge, never through the program's own width check, and SQLite keeps a
    // text of any length: the row goes in as it came, so the server's own limits are what meets it.
    QStringList spalten, platzhalter;
    for (qsizetype i = 0; i < zeilen.size() && i < qsizetype(kSpalten.size()); ++i) {
        spalten << QLatin1String(kSpalten[size_t(i)]);
        platzhalter << QStringLiteral("?");
    }
    if (!spalten.isEmpty()) {
        QSqlQuery q(db);
        q.prepare(QStringLiteral("insert into DruckAuftraege (") + spalten.join(QStringLiteral(", ")) + QStringLiteral(") values (") +
                  platzhalter.join(QStringLiteral(", ")) + QLatin1Char(')'));
        for (qsizetype i = 0; i < spalten.size(); ++i)
            q.addBindValue(QString::fromUtf8(zeilen.at(i)));
        if (!q.exec()) {
            std::fprintf(stderr, "druckauftrag: the row could not be written: %s\n", qPrintable(q.lastError().text()));
            std::abort();
        }
    }

    TFuzzAusgang ausgang;
    ausgang.angenommen = true;  // a row the server does not take as open is left alone
    TGastroDruckerRollen rollen;
    for (int i = 0; i < 5; ++i)
        rollen.Slots[size_t(i)] = {QStringLiteral("Slot%1").arg(i + 1), QString(), QString(), 1};
    rollen.Rollen = {0, 1, 2, 3, 4};
    for (const TDruckAuftrag& a : OffeneDruckAuftraege(db)) {
        FuzzMerkmal(1, a.DruckFormular);
        FuzzMerkmal(2, a.DruckerID);
        FuzzMerkmal(3, a.DruckAnzahl);
        FuzzMerkmal(4, a.Tischnummer);
        if (a.UngueltigeSpalte.isEmpty())
            PruefeZahlen(a, db);
        DruckAuftragDatum(a.Datum);
        const TDruckAuftragFreigabe f = GibDruckAuftragFrei(a, rollen, kFirma, db);
        if (!f.Ausfuehren && !f.Fehler.isEmpty()) {
            ausgang.angenommen = false;
            ausgang.meldung = f.Fehler;
        }
    }
    return ausgang;
}

}  // namespace

// A job is refused for a number the server cannot read, a wrong printer, count, firm, payment kind, till,
// customer, round stamp, table or employee, a missing right or a storno without its transaction.
const TFuzzZiel kFuzzDruckauftrag{
    "druckauftrag", Druckauftrag,
    "^(ungültige Zahl in \\w+|Druckauftrag: -?\\d+ falsche DruckerID|falsche Anzahl -?\\d+|Text zu lang|Tisch -?\\d+ existiert nicht!|"
    "falsche Firma -?\\d+|falsche Zahlungsart -?\\d+|falsche Kassennummer|eingegebener Kunde wurde nicht gefunden|falscher Zeitstempel|"
    "Angestellte\\(r\\) wurde nicht gefunden!|Sie haben keine Berechtigung für diese Funktion!|keine Rechnung unter dieser TransactionID)$"};
