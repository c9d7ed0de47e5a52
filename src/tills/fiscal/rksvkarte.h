#pragma once

#include "core/data/database.h"
#include "tills/fiscal/kassentse.h"
#include "tills/fiscal/rksvkette.h"
#include "tills/fiscal/rksvwerkzeug.h"

#include <QSqlDatabase>
#include <QString>

// CheckRksvKarte with the signing tool: the software and the card, then the card data into the fields that
// are empty (serials, AES key, ZDA id), the certificates and the card's validity. A missing AES key is only
// generated for a cash box without signed receipts: the counter of a chain must stay readable with the key
// registered for it. The answer's Meldung is what the till shows, Protokoll what it logs.
TRksvKartenpruefung PruefeRksvKarte(const TRksvWerkzeug& werkzeug, const TRksvKartendaten& bisher,
                                    TBonTabelle tabelle = TBonTabelle::Barverkaeufe, const QSqlDatabase& db = MainDb());

// The software and card check of the signing tool alone: empty when the card is in the reader and active, else
// the check's message in one line ("Keine Karte gefunden!", "a.sign Karten Check Fehlerkode: 3"). Asked right
// before a card payment, so no card is charged for a receipt the signature card cannot sign.
QString RksvKarteBereit(const TRksvWerkzeug& werkzeug);

inline const QString kKarteAesFehlt = QStringLiteral(
    "Der AES-Schlüssel des Umsatzzählers fehlt, die Kasse %1 hat aber bereits signierte Belege!\r"
    "Ein neuer Schlüssel würde die Signaturkette unlesbar machen. Bitte den gesicherten Schlüssel wiederherstellen.");
