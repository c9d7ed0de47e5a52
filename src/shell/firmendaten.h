#pragma once

#include "core/data/database.h"
#include "core/rules/numbering.h"
#include "core/session.h"

#include <QDate>
#include <QList>
#include <QSqlDatabase>
#include <QString>

// The rules behind the firm data form and the number periods form: firms, their VAT rates and the
// numbering periods of every series.

inline const QString kKeinRechtFirmendaten = QStringLiteral("Sie haben nicht die Berechtigung um Firmendaten zu ändern!");
inline const QString kKeinRechtPerioden = QStringLiteral("Sie haben nicht die Berechtigung um Nummernkreise zu ändern!");
inline const QString kLetzteFirma = QStringLiteral("mindestens eine Firma muß verbleiben !");
inline const QString kFirmaLoeschenFrage = QStringLiteral("Firma wirklich löschen ?");
// A firm without VAT rates would write documents without VAT: the user enters them, nothing is assumed.
inline const QString kMwstFehlt = QStringLiteral(
    "Für diese Firma sind keine Mehrwertsteuersätze eingetragen.\rBitte die Sätze mit ihrem Gültigkeitsdatum "
    "in der Tabelle der Mehrwertsteuersätze eintragen!");

// One numbering series of the periods form.
struct TNummernkreis {
    TBelegArt Art;
    QString Kuerzel;       // suffix of its controls: "ls", "au", "re", "bv", "an", "be", "bvg"
    QString Titel;         // "Lieferschein Nr. neu beginnen"
    QString Beschriftung;  // "letzte Lieferscheinnummer"
    QString Protokoll;     // activity-log line of a deleted period
};
// The seven series in the order the form shows them.
const QList<TNummernkreis>& Nummernkreise();

int AnzahlFirmen(const QSqlDatabase& db = MainDb());
bool FirmaHatMwst(int firma, const QSqlDatabase& db = MainDb());

// Deletes the firm's VAT rows and the firm in one transaction; the activity log receives "Firma <n>
// gelöscht" just before the firm row goes. Documents, customers and numbers of the firm stay.
void LoescheFirma(int firma, const QSqlDatabase& db = MainDb());

// The activity-log line of a deleted VAT row: "MWST - Firma <n> <valid from> gelöscht", cut to 150.
QString MwstLoeschText(int firma, const QDateTime& gueltigAb);

// Begins a new period of the series on `tag`: the row (firm, YYYYMMDD of `tag`, last number 0), from which the
// series numbers from 1. False, and nothing written, when the firm began one on that day already.
bool NeuePeriodeBeginnen(TBelegArt art, const QDate& tag, const QSqlDatabase& db = MainDb(),
                         int firma = Session().CurrentFirma);

// The highest number the stored documents of the series carry in the period; 0 when there are none.
int HoechsteVergebeneNummer(TBelegArt art, int periode, const QSqlDatabase& db = MainDb(), int firma = Session().CurrentFirma);
