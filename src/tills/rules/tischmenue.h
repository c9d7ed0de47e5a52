#pragma once

#include "core/data/database.h"
#include "tills/rules/gastrotisch.h"
#include "tills/fiscal/tse_dienst.h"

#include <QDateTime>
#include <QSqlDatabase>
#include <QString>
#include <functional>
#include <optional>

// The floor plan's table menu without widgets: deleting a table, deleting all its orders and changing its
// label. Each is decided on the database's rows inside one transaction with the table's row locked, never
// on what a tile shows: the phones and the other workstations write the same tables meanwhile.

inline const QString kTischNochAktiv = QStringLiteral("Tisch ist noch aktiv!");
inline const QString kGastroobjektNichtGefunden = QStringLiteral("Gastroobjekt wurde nicht gefunden!");
inline const QString kGastroobjektLoeschen = QStringLiteral("Gastroobjekt wirklich löschen?");
inline const QString kPositionenLoeschen = QStringLiteral("Positionen wirklich löschen?");
inline const QString kBestellungenGeaendert =
    QStringLiteral("Die Bestellungen des Tisches wurden inzwischen geändert! Bitte nochmals versuchen.");
inline const QString kBezeichnungGeaendert =
    QStringLiteral("Die Bezeichnung wurde inzwischen an einem anderen Arbeitsplatz geändert!");

enum class TTischmenueErgebnis {
    Erledigt,       // done and committed
    NichtGefunden,  // the table has no GastroObjekte row
    Aktiv,          // the table still has order lines
    Gesperrt,       // another workstation or a phone holds the table
    BestellungenGeaendert,  // lines came or went between the read and the delete; nothing was deleted
    TitelGeaendert,         // another workstation changed the label meanwhile; nothing was written
    Unveraendert,   // nothing to write (the same label)
};
// The message for the user; empty for Erledigt and Unveraendert.
QString TischmenueMeldung(TTischmenueErgebnis e);

// Whether the table is held by someone other than this workstation (a phone, another till).
bool IstFremdGesperrt(bool gesperrt, const QString& gesperrtVon, const QString& arbeitsplatz);

// The look before the question "Gastroobjekt wirklich löschen?": Erledigt when the table may be deleted.
// Only a hint; LoescheTisch decides again under the lock.
TTischmenueErgebnis PruefeTischLoeschen(int tischnummer, const QSqlDatabase& db = MainDb(),
                                        const QString& arbeitsplatz = GastroArbeitsplatz());
// Deletes the table's row with its reservations, in one transaction, and logs "Gastroobjekt: <n> wurde
// gelöscht". Refused (nothing changed) when the row is missing, when another device holds the table or when
// the table has order lines. `nachDemSperren` runs once the row is locked, `vorDemCommit` after the deletes
// (tests meet there).
TTischmenueErgebnis LoescheTisch(int tischnummer, const QSqlDatabase& db = MainDb(), const QString& arbeitsplatz = GastroArbeitsplatz(),
                                 const std::function<void()>& nachDemSperren = {}, const std::function<void()>& vorDemCommit = {});

// "alle Bestellungen löschen": every order line of the table goes, each logged, then "Bestellungen <n>
// wurden gelöscht"; the kitchen, bar and pastry stamps take `jetzt` so the monitors reload. No receipt is
// made: the lines were never billed. With KassenSichV on, the order rounds recorded the lines with the TSE
// ("Bestellung-V1"), so their cancellation is recorded too: one "Bestellung-V1" of the deleted lines with
// Menge above 0 at their negated quantities, finished before the commit; a TSE that is not running or
// refuses leaves every line on the table (ETestException, kBestellungenOhneTse or the TSE's message). Refused
// when another device holds the table; BestellungenGeaendert when lines came or went between the read and the
// delete (nothing deleted then).
TTischmenueErgebnis LoescheBestellungen(int tischnummer, const QDateTime& jetzt, const QSqlDatabase& db = MainDb(),
                                        const QString& arbeitsplatz = GastroArbeitsplatz(),
                                        const std::function<void()>& nachDemLesen = {}, const TKassenTseLage& tse = {});
inline const QString kBestellungenOhneTse =
    QStringLiteral("Die Bestellungen können nicht gelöscht werden: ihr Storno muss mit der TSE aufgezeichnet werden, die TSE ist nicht bereit.");
// The amount text of a table emptied by "alle Bestellungen löschen": the currency text (or "€") and 0,00.
QString LeererTischBetrag(const QString& waehrungskuerzel);

// The table's label; nullopt for a table without a row.
std::optional<QString> LeseTischTitel(int tischnummer, const QSqlDatabase& db = MainDb());
// Stores `neu` as the label when it differs from `alt`, the label the user saw: Unveraendert writes nothing,
// TitelGeaendert when another workstation changed it meanwhile, NichtGefunden when the row is gone.
TTischmenueErgebnis AendereTischTitel(int tischnummer, const QString& alt, const QString& neu, const QSqlDatabase& db = MainDb());
