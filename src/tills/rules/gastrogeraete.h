#pragma once

#include "tills/rules/kassenperipherie.h"

#include <QByteArray>
#include <QString>
#include <array>
#include <functional>
#include <memory>
#include <optional>

class QSerialPort;

// The printers and small devices of the restaurant counter: five printer slots and the five printing roles
// that name one slot each, the drink dispenser on its serial line, and the error tone. The drawer and the
// pole display are the retail till's (kassenperipherie.h), driven with the restaurant's settings.

// One printer slot of the page "BON-Drucker".
struct TDruckerSlot {
    QString Drucker;
    QString Papier;
    QString Zufuhr;
    int Anzahl = 1;
};

// The printing roles; each names a slot by the index of its list (0..4 = slot 1..5, anything else: none).
enum class TDruckerRolle { Rechnung, Kuechenbon, Schankbon, Gebaeckbon, Journal };

class TGastroDruckerRollen {
public:
    std::array<TDruckerSlot, 5> Slots;
    // the item indexes of cb_ansteuerungR, cb_ansteuerungK, cb_ansteuerungS, cb_ansteuerungGK, cb_ansteuerungJ
    std::array<int, 5> Rollen{0, 0, 0, 0, 0};

    // The slot of a role: empty printer, paper and bin and 1 copy when the role names none.
    TDruckerSlot FuerRolle(TDruckerRolle rolle) const {
        const int index = Rollen[static_cast<size_t>(rolle)];
        if (index < 0 || index > 4)
            return {};
        return Slots[static_cast<size_t>(index)];
    }
    // A role without a printer prints nowhere: its printing routine asks here first and tells its caller.
    bool HatDrucker(TDruckerRolle rolle) const { return !FuerRolle(rolle).Drucker.trimmed().isEmpty(); }

    QString GetDruckerRechnung() const { return FuerRolle(TDruckerRolle::Rechnung).Drucker; }
    QString GetPapierRechnung() const { return FuerRolle(TDruckerRolle::Rechnung).Papier; }
    QString GetZufuhrRechnung() const { return FuerRolle(TDruckerRolle::Rechnung).Zufuhr; }
    int GetAnzahlRechnung() const { return FuerRolle(TDruckerRolle::Rechnung).Anzahl; }
    QString GetDruckerKuechenbon() const { return FuerRolle(TDruckerRolle::Kuechenbon).Drucker; }
    QString GetPapierKuechenbon() const { return FuerRolle(TDruckerRolle::Kuechenbon).Papier; }
    QString GetZufuhrKuechenbon() const { return FuerRolle(TDruckerRolle::Kuechenbon).Zufuhr; }
    int GetAnzahlKuechenbon() const { return FuerRolle(TDruckerRolle::Kuechenbon).Anzahl; }
    QString GetDruckerSchankbon() const { return FuerRolle(TDruckerRolle::Schankbon).Drucker; }
    QString GetPapierSchankbon() const { return FuerRolle(TDruckerRolle::Schankbon).Papier; }
    QString GetZufuhrSchankbon() const { return FuerRolle(TDruckerRolle::Schankbon).Zufuhr; }
    int GetAnzahlSchankbon() const { return FuerRolle(TDruckerRolle::Schankbon).Anzahl; }
    QString GetDruckerGebaeckbon() const { return FuerRolle(TDruckerRolle::Gebaeckbon).Drucker; }
    QString GetPapierGebaeckbon() const { return FuerRolle(TDruckerRolle::Gebaeckbon).Papier; }
    QString GetZufuhrGebaeckbon() const { return FuerRolle(TDruckerRolle::Gebaeckbon).Zufuhr; }
    int GetAnzahlGebaeckbon() const { return FuerRolle(TDruckerRolle::Gebaeckbon).Anzahl; }
    QString GetDruckerJournal() const { return FuerRolle(TDruckerRolle::Journal).Drucker; }
    QString GetPapierJournal() const { return FuerRolle(TDruckerRolle::Journal).Papier; }
    QString GetZufuhrJournal() const { return FuerRolle(TDruckerRolle::Journal).Zufuhr; }
    int GetAnzahlJournal() const { return FuerRolle(TDruckerRolle::Journal).Anzahl; }
};

// The dispenser's credit message: "K" (or "S" for a negative quantity), with the quantity switch the
// absolute quantity in four digits, then the PLU in four digits, no checksum, no line end. Nothing (empty)
// for a blank PLU or "0". A PLU or quantity of more than four digits throws ETestException: cutting it would
// credit another drink.
std::optional<QByteArray> SchankNachricht(const QString& plu, int menge, bool mitMenge);

// The drink dispenser: its port stays open while the floor plan runs.
class TSchankanlage {
public:
    TSchankanlage();
    ~TSchankanlage();
    // Opens the port with the page's line settings and sends the probe "K00000001"; false when the dispenser
    // gave no answer within half a second ("Keine Rückmeldung von der Schankanlage!" logged).
    bool Oeffnen(const TSerielleEinstellung& einstellung);
    void Schliessen();
    bool IstOffen() const;
    // Sends one credit (SchankNachricht); false when there is nothing to send. No open port: logged and
    // ETestException "keine Verbindung zur Schankanlage!"; a number too long for the message: logged and
    // ETestException, nothing sent.
    bool SendSchankanlage(const QString& plu, int menge, bool mitMenge);

private:
    std::unique_ptr<QSerialPort> m_port;
};
inline const QString kKeineSchankVerbindung = QStringLiteral("keine Verbindung zur Schankanlage!");
inline const QString kKeineSchankRueckmeldung = QStringLiteral("Keine Rückmeldung von der Schankanlage!");

// Three beeps 100 ms apart (the barcode entry found no article). `piep` replaces the system beep (tests).
void Fehlerton(const std::function<void()>& piep = {});
// The system beep, the form library's: it registers it while the program loads. Without one the error tone
// is silent.
void RegisterSystemton(std::function<void()> ton);
