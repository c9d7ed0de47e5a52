#pragma once

#include "core/data/database.h"
#include "tills/fiscal/abrechnungssummen.h"
#include "tills/fiscal/rksvkarte.h"

#include <QDate>
#include <QSqlDatabase>
#include <QString>
#include <QStringList>

// The RKSV data collection of a cash box (DEP export): every receipt signed for RKSV by the cash box (firm and
// cash register id) whose time lies in the range, whatever its payment kind or closing state, in the order
// it was signed, as JSON in UTF-8:
//   {"Belege-Gruppe": [{"Signaturzertifikat": "<Base64 DER>", "Zertifizierungsstellen": ["<Base64 DER>", ...],
//                       "Belege-kompakt": ["<JWS>", ...]}, ...]}
// A new group begins whenever the signing certificate changes (a new signature card). A receipt signed while
// the security device had failed carries no certificate of its own and stays in the group it was signed in.
// The file is written in one step: a reader never sees half an export.

// "DEPExport" + from + "-" + to + ".json", the dates as day.month.year.
QString DepDateiname(const QDate& von, const QDate& bis);
// The file in the folder "Sicherungen" of the program folder.
QString DepDatei(const QDate& von, const QDate& bis);

// A certificate text as the export carries it: the Base64 of its DER bytes on one line (PEM armour and line
// ends removed). A text with several PEM blocks gives one entry per block; "A" or an empty text none.
QStringList DepZertifikate(const QString& text);

struct TDepExport {
    int Belege = 0;
    int Gruppen = 0;
    QString Datei;
};

// The rows of the export in signing order after the row `pnach` (parameters pfirma, pkassenid, pnach, pvon,
// pbis), each with a flag whether its certificate is `pzertifikat` (or none): the certificate texts are read
// only where a new one begins, so a long export does not carry them once per receipt.
QString DepAbfrage(TBonTabelle tabelle);
// The same over the live rows and their archive (DepQuelle): used when the range reaches archived receipts.
QString DepAbfrage(const QString& quelle);
// The rows the export reads: the live table, or with `mitArchiv` the live table and its archive as one.
QString DepQuelle(TBonTabelle tabelle, bool mitArchiv);

inline const QString kKeineDepDaten = QStringLiteral("keine Daten für Export!");

// Writes the export of the cash box into `datei`. Throws ETestException kKeineDepDaten, writing no file, when
// the range holds no signed receipt; EDatencheck when the file cannot be written.
TDepExport SchreibeDepExport(const QString& datei, int firma, const QString& kassenId, const QDate& von, const QDate& bis,
                             TBonTabelle tabelle = TBonTabelle::Barverkaeufe, const QSqlDatabase& db = MainDb());

// The export of the closings a day-closing page lists (the filter of its last listing: firm, till range,
// closing dates, payment kinds): every closed receipt (Status >= 1) of those closings signed for RKSV, in the
// order it was signed, in the layout above. The same errors.
TDepExport SchreibeDepExport(const QString& datei, const TAbrechnungsListenFilter& liste, TBonTabelle tabelle,
                             const QSqlDatabase& db = MainDb());
