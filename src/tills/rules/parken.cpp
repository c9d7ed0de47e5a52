/*
 * Moves the keyed receipt into the one parking slot of the local database and keeps the customer
 * and card that belong to it in the settings store. The two stores are tied together by a mark
 * computed from the parked lines: the savers write it beside their values, and the readers hand
 * those values back only if the mark passed in is the same. The mark therefore has to be taken
 * after ParkeBon has filled the slot, and again from the lines still parked when the values are
 * read. The removal of a till's test receipt at the end works on the database passed to it and is
 * independent of parking.
 */
#include "tills/rules/parken.h"

#include "core/data/query.h"
#include "core/data/schema.h"
#include "core/data/transaction.h"
#include "core/rules/report_format.h"
#include "tills/rules/kasseneinstellungen.h"

#include <QSettings>
#include <QStringList>

namespace {
const QString kParkTabelle = QStringLiteral("ArtikelpositionMerken");

// The columns both tables have, in the parked table's order.
QStringList GemeinsameSpalten() {
    // The result serves as both the insert list and the select list, so values are matched by name
    // even if the two tables order their columns differently. With parked columns A, B, C and
    // keyed columns c, A, D it yields A, C; D is not carried over.
    const QStringList bon = SchemaColumns(QStringLiteral("Artikelpositionen"), TDatenbankTeil::Lokal);
    QStringList spalten;
    for (const QString& c : SchemaColumns(kParkTabelle, TDatenbankTeil::Lokal))
        if (bon.contains(c, Qt::CaseInsensitive))
            spalten << c;
    return spalten;
}
} // namespace

int AnzahlBonZeilen(const QSqlDatabase& lokal) {
    TQuery q(lokal, QStringLiteral("select count(*) as N from Artikelpositionen"));
    q.Open();
    return q.AsInteger(QStringLiteral("N"));
}

int ParkeBon(const QSqlDatabase& lokal) {
    TTransaktion t(lokal);
    const int anzahl = AnzahlBonZeilen(lokal);
    // This must come before the delete below, otherwise parking an empty receipt would wipe the
    // one already waiting.
    if (anzahl == 0)
        return 0;
    TQuery(lokal, QStringLiteral("delete from ArtikelpositionMerken")).ExecSQL();
    // The column names go into the statement as text because SQL cannot bind identifiers; they
    // come from the program's own schema, not from input.
    const QString spalten = GemeinsameSpalten().join(QStringLiteral(", "));
    TQuery(lokal, QStringLiteral("insert into ArtikelpositionMerken (%1) select %1 from Artikelpositionen").arg(spalten))
        .ExecSQL();
    TQuery(lokal, QStringLiteral("delete from Artikelpositionen")).ExecSQL();
    t.Commit();
    return anzahl;
}

QList<QVariantMap> GeparkteZeilen(const QSqlDatabase& lokal) {
    QList<QVariantMap> zeilen;
    const QStringList spalten = SchemaColumns(kParkTabelle, TDatenbankTeil::Lokal);
    TQuery q(lokal, QStringLiteral("select * from ArtikelpositionMerken order by ID_Artikelposition"));
    for (q.Open(); !q.Eof(); q.Next()) {
        QVariantMap z;
        for (const QString& c : spalten)
            z.insert(c, q.Field(c));
        zeilen << z;
    }
    return zeilen;
}

// Lines with the keys 4, 5 and 6 give a mark starting with 3/15/, followed by their total. The C
// locale keeps the text independent of the workstation's regional settings, so a mark saved
// earlier still compares equal.
QString ParkKennung(const QSqlDatabase& lokal) {
    TQuery q(lokal, QStringLiteral("select count(*) as N, sum(ID_Artikelposition) as S, sum(Gesamt) as G "
                                   "from ArtikelpositionMerken"));
    q.Open();
    return QStringLiteral("%1/%2/%3")
        .arg(q.AsInteger(QStringLiteral("N")))
        .arg(q.AsLargeInt(QStringLiteral("S")))
        .arg(ZahlMitStellen(q.AsFloat(QStringLiteral("G")), 2, QLocale::c()));
}

void MerkeParkKunde(QSettings& store, const TParkKunde& kunde, const QString& kennung) {
    store.beginGroup(kKassenSektion);
    store.setValue(QStringLiteral("Parken/Kunde"), kunde.Kunde);
    store.setValue(QStringLiteral("Parken/Name"), kunde.Name);
    store.setValue(QStringLiteral("Parken/Kennung"), kennung);
    store.endGroup();
    // Written out at once, so the values do not wait for a later automatic write that a crash
    // could prevent.
    store.sync();
}

TParkKunde GemerkterParkKunde(QSettings& store, const QString& kennung) {
    TParkKunde k;
    store.beginGroup(kKassenSektion);
    // On a different mark the defaults of TParkKunde stay in place; they also fill in for a single
    // missing key.
    if (store.value(QStringLiteral("Parken/Kennung")).toString() == kennung) {
        k.Kunde = store.value(QStringLiteral("Parken/Kunde"), k.Kunde).toString();
        k.Name = store.value(QStringLiteral("Parken/Name"), k.Name).toString();
    }
    store.endGroup();
    return k;
}

void MerkeParkKarte(QSettings& store, const std::optional<TKartenbeleg>& karte, const QString& kennung) {
    store.beginGroup(kKassenSektion);
    // Removing the group key drops all entries below it, so no field of an earlier card survives,
    // whether or not a new one follows.
    store.remove(QStringLiteral("Parken/Karte"));
    if (karte) {
        store.setValue(QStringLiteral("Parken/Karte/Kennung"), kennung);
        store.setValue(QStringLiteral("Parken/Karte/BetragCent"), karte->BetragCent);
        store.setValue(QStringLiteral("Parken/Karte/Zahlungsart"), karte->Zahlungsart);
        store.setValue(QStringLiteral("Parken/Karte/Ergebnistext"), karte->Ergebnistext);
        store.setValue(QStringLiteral("Parken/Karte/Drucktext"), karte->Drucktext);
    }
    store.endGroup();
    store.sync();
}

std::optional<TKartenbeleg> GemerkteParkKarte(QSettings& store, const QString& kennung) {
    std::optional<TKartenbeleg> k;
    store.beginGroup(kKassenSektion);
    // The amount's presence shows that a card was kept at all; a missing mark alone would read as
    // an empty text and equal an empty `kennung`.
    if (store.contains(QStringLiteral("Parken/Karte/BetragCent")) && store.value(QStringLiteral("Parken/Karte/Kennung")).toString() == kennung) {
        k = TKartenbeleg{store.value(QStringLiteral("Parken/Karte/BetragCent")).toLongLong(),
                         store.value(QStringLiteral("Parken/Karte/Zahlungsart")).toInt(),
                         store.value(QStringLiteral("Parken/Karte/Ergebnistext")).toString(),
                         store.value(QStringLiteral("Parken/Karte/Drucktext")).toString()};
    }
    store.endGroup();
    return k;
}

// Till 3 deletes the rows with Kassa 3 and Barverkauf_nr -3 of its firm. No transaction is opened
// here, so the delete stands or falls with the caller's.
int DeleteProformaShop(int kassa, int firma, const QSqlDatabase& db) {
    TQuery q(db, QStringLiteral("delete from Barverkaeufe where Firma = :pfirma and Kassa = :pkassa and Barverkauf_nr = :pnummer"));
    return q.Param(QStringLiteral("pfirma"), firma)
        .Param(QStringLiteral("pkassa"), kassa)
        .Param(QStringLiteral("pnummer"), -kassa)
        .ExecSQL();
}
