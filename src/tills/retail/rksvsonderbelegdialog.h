#pragma once

#include "tills/rules/rksvsonderbelege.h"

#include <QString>
#include <functional>

class QLineEdit;
struct TSteuerberaterDaten;

// The screen's side of the RKSV special receipts (rksvsonderbelege.h holds their rules): the field of the
// cash register id, the code's picture after the start and the year receipt, the files for the tax advisor.

// KassenIdSperren on the field itself: its text is checked, and it is enabled or locked as the rule says.
bool KassenIdSperren(QLineEdit* kassenId, const std::function<void()>& speichern);

// After a special receipt was stored (`jws` its signed code): the picture of the start or the year receipt's
// code in "Sicherungen" (each module `faktor` times two pixels), then the result said. After the start receipt
// the user is asked whether the tax advisor's files are written now; Yes calls `steuerberater`.
void SonderbelegErstellt(const TSonderbeleg& beleg, const QString& jws, int faktor, const std::function<void()>& steuerberater);

// "Dateien für Steuerberater": asks for the folder (SteuerberaterOrdner proposed), writes the files there, logs it
// and says where they are and that they hold the key. Refused while the card has not given its AES key yet.
void SteuerberaterDateienSchreiben(const TSteuerberaterDaten& daten);
