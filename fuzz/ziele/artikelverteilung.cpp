#include "ziele/fuzzziele.h"
#include "ziele/fuzzdb.h"

#include "core/paths.h"
#include "core/session.h"
#include "exchange/artikelverteilung.h"

#include <QDate>
#include <QFile>
#include <QSqlDatabase>
#include <cstdio>
#include <cstdlib>

namespace {

// The receiving shop: a group and an article the file may overwrite.
void Laden(const QSqlDatabase& db) {
    FuzzZeile(db, QStringLiteral("Artikelgruppen"), {{"Artikelgruppe", 1}, {"Name_AG", "Weine"}, {"Exportiert", 1}});
    FuzzZeile(db, QStringLiteral("Artikelstamm"),
              {{"Artikel", "A1"}, {"Name_AR", "Artikel A1"}, {"Artikelgruppe", 1}, {"Preis1", 5.5}, {"Lagerbestand", 3.0},
               {"Exportiert", 1}, {"Anlagedatum", QDateTime(QDate(2024, 2, 1), QTime(8, 30))}});
}

// A transfer file from another shop ("Artikelverteilen.db" in the program folder), opened and imported as
// "Artikelimport starten" does, into a fresh copy of the shop's database each time. A refused file must leave
// that database exactly as it was: nothing of it booked.
TFuzzAusgang Uebertragung(const QByteArray& bytes) {
    // The tables the import reads and writes: groups, articles and their stock.
    FuzzHauptdatenbank(QStringLiteral("verteilung"), Laden,
                       {QStringLiteral("Artikelgruppen"), QStringLiteral("Artikelstamm"), QStringLiteral("Lagerstamm"),
                        QStringLiteral("LagerChronologie"), QStringLiteral("Lagerorte"), QStringLiteral("Stuecklisten")});
    Session().CurrentFirma = 1;
    const QString datei = ArtikelverteilungDatei();
    for (const char* rest : {"", "-journal", "-wal", "-shm"})
        QFile::remove(datei + QLatin1String(rest));
    {
        QFile f(datei);
        if (!f.open(QIODevice::WriteOnly) || f.write(bytes) != bytes.size())
            std::abort();
    }
    TFuzzDatenbankKopie haupt(QStringLiteral("verteilung"), QStringLiteral("rv_fuzz_verteilung_haupt"));
    const QString name = QStringLiteral("rv_fuzz_verteilung_datei");
    TFuzzAusgang a;
    TVerteilungsErgebnis e;
    a = FuzzLauf([&] {
        QSqlDatabase d = OeffneArtikelverteilungDatei(datei, name, false);
        e = ArtikelverteilungImportieren(d, haupt.Db());
        d.close();
    });
    QSqlDatabase::removeDatabase(name);
    if (a.angenommen && !e.Ausgefuehrt) {
        a.angenommen = false;
        a.meldung = e.Fehler;
    }
    if (a.angenommen) {
        FuzzMerkmal(1, e.Gruppen);
        FuzzMerkmal(2, e.Artikel);
    } else if (!haupt.Unveraendert()) {
        std::fprintf(stderr, "a refused transfer file changed the database: %s\n", qPrintable(a.meldung));
        std::abort();
    }
    return a;
}

}  // namespace

// A refusal is any message: the file's own faults come in the database's words. What matters is that it is a
// refusal with nothing booked (checked above), never a crash or a hang.
const TFuzzZiel kFuzzArtikelverteilung{"artikelverteilung", Uebertragung, "."};
