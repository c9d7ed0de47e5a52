#pragma once

#include "tills/rules/kartenterminal.h"

#include <QString>
#include <optional>

// The exchange with the card-terminal program. The tills never speak to the terminal: they leave a request
// in the group "ZOZ/ZVT" of the program's settings store (the store the terminal program shares with us;
// in portable mode "Einstellungen.ini", whose path the program gets in RV_ZVT_EINSTELLUNGEN), run the program,
// judge its exit code and read its result from the same group. One request at a time; values are only ever
// overwritten, so what a request does not write keeps what the one before left. Every request empties the
// answer values `ErgebnisText` and `Drucktext`, so the result read after it is only ever its own.

inline const QString kZvtGruppe = QStringLiteral("ZOZ/ZVT");

// True when the exchange group exists at all (the terminal program or the administrator made it).
bool IsZvtInstalled();
// `START`: the full path of the terminal program; empty when missing.
QString ReadZvtStartProgram();
// Sets `START`; false when the store could not be written.
bool WriteZvtStartProgram(const QString& pfad);
// A card payment: `Funktion` 0, `Betrag`, `COM`, for "LAN" also `IP` and `Port`, `KasseNr`, `Kassedruck`, and
// `ErgebnisText` and `Drucktext` emptied. False when the store could not be written.
bool WriteZvtZahlung(qint64 betragCent, const QString& com, const QString& ip, bool kasseDruckt, int kasseNr, int port);
// An end of day: `Funktion` 2, `COM`, for "LAN" also `IP` and `Port`, `KasseNr`, the answer values emptied.
bool WriteZvtKassenschnitt(const QString& com, const QString& ip, int port, int kasseNr);
QString ReadZvtErgebnisText();
QString ReadZvtDrucktext();

// Why `pfad` cannot be run as the terminal program (empty when it can): it must be an absolute path of an
// existing executable file, since whatever stands there is run with the till's rights.
QString PruefeZvtStartProgramm(const QString& pfad);

// The terminal program as a till's settings page sets it (both tills' pages edit this one setting, as the
// program belongs to the workstation): `pfad` trimmed, checked (an empty one clears the setting), written and
// logged. The message to show when it was not taken; empty when it was, or was set already.
QString AendereZvtStartProgramm(const QString& pfad);

// The card payment through the terminal program, the bridge the tills register (`RegisterKartenbruecke`).
// A program that is not set, cannot start, is killed or ends with a code above 0 is a failed payment.
TKartenErgebnis ZvtKartenzahlung(const TKartenzahlung& zahlung);

// The terminal's end of day, run by the day closing with the same connection settings (the amount and the
// receipt flag are not used). Empty when done, else the message to raise.
std::optional<QString> ZvtKassenschnitt(const TKartenzahlung& verbindung);
