/*
 * Decides at start whether an embedded database file gets the full check, and keeps the facts for
 * that decision in the program settings. Setze and Lies are the only access to the store; the
 * functions below them differ just in key and value. The decision itself writes nothing, so the
 * caller has to record a passed check and set or clear the open mark.
 */
#include "core/data/datenbankpruefung.h"

#include "core/settingsstore.h"

#include <QCryptographicHash>
#include <QFileInfo>
#include <QSettings>

namespace {
const QString kGruppe = QStringLiteral("Datenbankpruefung");

// One group of the store per file: a file path holds characters the store reads as separators.
QString Gruppe(const QString& datei) {
    // The absolute path makes a relative and a full spelling of one file share a group; symbolic
    // links are not resolved, so a linked path gets its own.
    const QString pfad = QFileInfo(datei).absoluteFilePath();
    return kGruppe + QLatin1Char('/') +
           QString::fromLatin1(QCryptographicHash::hash(pfad.toUtf8(), QCryptographicHash::Sha1).toHex().left(16));
}

void Setze(const QString& datei, const QString& schluessel, const QVariant& wert) {
    auto store = OpenProgramSettings();
    store->beginGroup(Gruppe(datei));
    // The group name is a hash that cannot be turned back, so the path is stored in clear beside
    // it.
    store->setValue(QStringLiteral("Datei"), QFileInfo(datei).absoluteFilePath());
    // An invalid QVariant deletes the key, which Lies then returns as invalid: false as a bool, no
    // date as a day.
    if (wert.isValid())
        store->setValue(schluessel, wert);
    else
        store->remove(schluessel);
    store->endGroup();
    // The marker must be on the disk before the run goes on: a crash is what it is there for.
    store->sync();
}

QVariant Lies(const QString& datei, const QString& schluessel) {
    auto store = OpenProgramSettings();
    return store->value(Gruppe(datei) + QLatin1Char('/') + schluessel);
}

QString Tag(const QDate& d) { return d.toString(QStringLiteral("dd.MM.yyyy")); }
} // namespace

// The first matching reason wins and is the only one logged, so an unclean end hides a pending
// request.
TPruefEntscheidung DatenbankPruefEntscheidung(const QString& datei, const QDate& heute) {
    const QDate zuletzt = LetzteVollePruefung(datei);
    if (DatenbankOffenMarkiert(datei))
        return {true, QStringLiteral("letzter Lauf nicht sauber beendet")};
    if (Lies(datei, QStringLiteral("Angefordert")).toBool())
        return {true, QStringLiteral("in den Wartungen angefordert")};
    if (!zuletzt.isValid())
        return {true, QStringLiteral("noch nie vollständig geprüft")};
    // Unequal rather than earlier: a stored day in the future, after the clock was set back, also
    // leads to a full check.
    if (zuletzt != heute)
        return {true, QStringLiteral("zuletzt vollständig geprüft am ") + Tag(zuletzt)};
    return {false, QStringLiteral("vollständig geprüft am ") + Tag(zuletzt) + QStringLiteral(", letzter Lauf sauber beendet")};
}

QString PruefProtokollText(const TPruefEntscheidung& e) {
    return (e.Vollstaendig ? QStringLiteral("Datenbankprüfung vollständig (") : QStringLiteral("Datenbankprüfung von Kopf, Version und Tabellen ("))
           + e.Grund + QLatin1Char(')');
}

void MarkiereDatenbankOffen(const QString& datei) { Setze(datei, QStringLiteral("Offen"), true); }
void MarkiereDatenbankGeschlossen(const QString& datei) { Setze(datei, QStringLiteral("Offen"), QVariant()); }
bool DatenbankOffenMarkiert(const QString& datei) { return Lies(datei, QStringLiteral("Offen")).toBool(); }

void MerkeVollePruefung(const QString& datei, const QDate& tag) {
    // The open mark stays untouched here; only MarkiereDatenbankGeschlossen removes it.
    Setze(datei, QStringLiteral("Angefordert"), QVariant());
    Setze(datei, QStringLiteral("Geprueft"), tag.toString(Qt::ISODate));
}

QDate LetzteVollePruefung(const QString& datei) {
    // A missing or unreadable entry gives an invalid date, which the decision takes as never
    // checked.
    return QDate::fromString(Lies(datei, QStringLiteral("Geprueft")).toString(), Qt::ISODate);
}

void FordereVollePruefungAn(const QString& datei) { Setze(datei, QStringLiteral("Angefordert"), true); }
