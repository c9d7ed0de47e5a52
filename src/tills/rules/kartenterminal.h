#pragma once

#include <QString>
#include <functional>
#include <optional>

// The card payment of the tills. The program never talks to the card terminal: the card-terminal program
// does, through the exchange values the bridge writes and reads. The bridge registers here when it is part
// of the program; without one there is no terminal, and a card payment is refused before anything is
// charged or stored.

// How long a till waits for the card-terminal program before it gives the payment up as refused: time for the
// guest to insert the card and type the PIN, but no till stays blocked by a program that never answers.
inline constexpr int kKartenzahlungZeitlimitMs = 300000;
inline const QString kTerminalZeitueberschreitung = QStringLiteral("Das Zahlungsterminal hat nicht rechtzeitig geantwortet.");

// A payment request.
struct TKartenzahlung {
    qint64 BetragCent = 0;   // the receipt total in cents
    QString Com;             // "LAN", or the serial port "COM1" .. "COM20"
    QString IpAdresse;       // LAN only, trimmed
    int Port = 0;            // LAN only
    bool KasseDruckt = false;  // cb_zusaetzlicherTerminaldruck: the terminal prints no receipt
    int KasseNr = 0;
    int ZeitlimitMs = kKartenzahlungZeitlimitMs;  // the program is stopped after it: refused, nothing booked
};

// What became of it.
struct TKartenErgebnis {
    enum class TArt {
        KeinTerminal,  // no bridge or no terminal program installed: nothing was charged
        Bezahlt,       // charged
        Abgelehnt,     // the terminal program ended with a code above 0: nothing charged
    };
    TArt Art = TArt::KeinTerminal;
    int Exitcode = -1;
    QString Ergebnistext;  // the terminal's result text
    QString Drucktext;     // the card receipt text
    QString BelegNr;       // the terminal's receipt reference, when it gives one
};

using TKartenbruecke = std::function<TKartenErgebnis(const TKartenzahlung&)>;
// Registers (an empty function removes) the bridge to the card-terminal program.
void RegisterKartenbruecke(TKartenbruecke bruecke);
// Charges through the registered bridge; "no terminal" without one.
TKartenErgebnis Kartenzahlung(const TKartenzahlung& zahlung);

// The install hint when the card-terminal program is missing.
inline const QString kKartenterminalFehlt =
    QStringLiteral("EasyZVT ist nicht installiert.Bitte im Internet Explorer über https://www.velmar.at/zvt/publish installieren!");

// The terminal's end of day ("Kassenschnitt") after a day closing, over the connection of the card payment
// (Com, IpAdresse, Port, KasseNr; no amount). The hook answers the failure text, nullopt when it ran.
using TKartenKassenschnitt = std::function<std::optional<QString>(const TKartenzahlung& verbindung)>;
// Registers (an empty function removes) the end of day of the card-terminal program.
void RegisterKartenKassenschnitt(TKartenKassenschnitt kassenschnitt);
// "Fehler bei Kassenschnitt!": what a failed end of day shows before the terminal's text.
inline const QString kKassenschnittFehler = QStringLiteral("Fehler bei Kassenschnitt!");
// Runs the end of day through the registered hook; without one it fails with kKartenterminalFehlt. The
// failure text begins with kKassenschnittFehler and a line break unless the program is missing.
std::optional<QString> KartenKassenschnitt(const TKartenzahlung& verbindung);
