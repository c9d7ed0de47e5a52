#pragma once

#include "core/data/database.h"
#include "core/session.h"
#include "tills/rules/barverkaufspeichern.h"

#include <QList>
#include <QSqlDatabase>
#include <QString>
#include <QVariantMap>

class QSettings;

// Parking: one receipt at a time waits in the local table `ArtikelpositionMerken` of this workstation (the
// restaurant till parks into the same table). The receipt being keyed is the local `Artikelpositionen`.

inline const QString kZuerstAbspeichern = QStringLiteral("Zuerst Barverkauf abspeichern oder abbrechen!");

// The number of keyed lines.
int AnzahlBonZeilen(const QSqlDatabase& lokal = LocalDb());

// Replaces the parked receipt by the keyed lines (every column the parked table has, taken by name) and
// empties the keyed lines, all in one transaction of the local database. An empty receipt parks nothing:
// the parked lines stay as they are and 0 is returned. Otherwise the number of lines parked.
int ParkeBon(const QSqlDatabase& lokal = LocalDb());

// The parked lines in their order, each with the columns of the parked table.
QList<QVariantMap> GeparkteZeilen(const QSqlDatabase& lokal = LocalDb());

// A short mark of the parked lines (count, keys, total): the customer kept with a parked receipt belongs to
// exactly those lines, not to a receipt the other till parked later.
QString ParkKennung(const QSqlDatabase& lokal = LocalDb());

// The customer of the parked receipt, kept in the workstation's settings store so that it survives a
// restart of the program. Empty texts when nothing is kept for the lines that are parked now.
struct TParkKunde {
    QString Kunde = QStringLiteral("0");
    QString Name = QStringLiteral("Einmalkunde");
};
void MerkeParkKunde(QSettings& store, const TParkKunde& kunde, const QString& kennung);
// The kept customer when it belongs to the parked lines of `kennung`, else the walk-in customer.
TParkKunde GemerkterParkKunde(QSettings& store, const QString& kennung);

// The card charged for the parked receipt, kept beside its customer: it belongs to exactly those lines and
// comes back with them, so the receipt is stored with that payment and the card is never charged twice.
// MerkeParkKarte with nothing forgets it.
void MerkeParkKarte(QSettings& store, const std::optional<TKartenbeleg>& karte, const QString& kennung);
std::optional<TKartenbeleg> GemerkteParkKarte(QSettings& store, const QString& kennung);

// Removes the test receipt of one till ("Testrechn.": stored under the negative till number) of the firm;
// the caller's save transaction runs it. Returns the number of rows removed.
int DeleteProformaShop(int kassa, int firma = Session().CurrentFirma, const QSqlDatabase& db = MainDb());
