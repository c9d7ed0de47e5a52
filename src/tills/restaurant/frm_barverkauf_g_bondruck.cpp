// The restaurant till's receipt and ticket prints of the settlement: the receipt on the receipt role's printer
// (or the A4 printer), as many times as the role's copies, and the round's tickets at settlement through their
// records, so the close of the round prints none of them again.

#include "core/exceptions.h"
#include "core/prompts.h"
#include "tills/restaurant/frm_barverkauf_g.h"
#include "tills/restaurant/gastrobondruck.h"
#include "tills/restaurant/panel_g_zahlung.h"
#include "tills/rules/rksvsonderbelege.h"

#include <QPushButton>

void Tfrm_barverkauf_g::BondruckVerbinden() {
    AbrechnungsHooks.DruckeBon = [this](const TGastroBonDruck& b) { DruckeGastroBeleg(b); };
    AbrechnungsHooks.ErfasseTickets = [this](const TGastroTicketDruck& t) {
        TRundenEinstellungen e = RundenOptionen;
        e.Drucker = Drucker;
        RundenBediener(e);
        ErfasseRundenBons(t.Tischnummer, RundenZeitStempelString(), e);
    };
    AbrechnungsHooks.DruckeTickets = [this](const TGastroTicketDruck& t) {
        QStringList nicht;
        DruckeRundenBons(t.Tischnummer, RundenZeitStempelString(), &nicht);
        if (!nicht.isEmpty())
            ShowMessage(nicht.join(QLatin1Char('\r')));
    };
}

void Tfrm_barverkauf_g::DruckeGastroBeleg(const TGastroBonDruck& b) {
    const bool a4 = b.Format == QLatin1String("A4");
    const TDruckerSlot rolle = Drucker.FuerRolle(TDruckerRolle::Rechnung);
    const TGastroBonOptionen& o = GastroDruckOptionen;
    const QString drucker = a4 ? o.cb_druckera4 : rolle.Drucker;
    // a role without a printer prints nowhere, not on the system's default printer
    if (drucker.trimmed().isEmpty())
        throw ETestException(QStringLiteral("Für den Beleg ist kein Drucker eingestellt!"));
    // the RKSV start and year receipts leave the pictures of their codes for the tax advisor when they print
    const bool start = StartbelegAktiv || (Zahlung() && Zahlung()->btn_speichern_bon->property("Tag").toInt() == 1);
    const bool vorherStart = GastroDruckOptionen.StartbelegDruck, vorherJahr = GastroDruckOptionen.JahresbelegDruck;
    GastroDruckOptionen.StartbelegDruck = vorherStart || start;
    GastroDruckOptionen.JahresbelegDruck = vorherJahr || JahresbelegAktiv;
    struct TZurueck {
        bool start, jahr;
        ~TZurueck() {
            GastroDruckOptionen.StartbelegDruck = start;
            GastroDruckOptionen.JahresbelegDruck = jahr;
        }
    } zurueck{vorherStart, vorherJahr};
    for (int i = 0; i < Drucker.GetAnzahlRechnung(); ++i)
        if (!PrintGastroBon(b.Firma, b.Periode, b.Nummer, drucker, a4 ? o.cb_papiera4 : rolle.Papier, a4 ? o.cb_zufuhra4 : rolle.Zufuhr, 1,
                            false, true, false, b.Sortierung, b.Format))
            throw ETestException(QStringLiteral("keine Daten für Barverkauf gefunden"));
}
