#pragma once

#include "tills/rules/kasseneinstellungen.h"

#include <QString>
#include <optional>

class Tfrm_barverkauf;

// The start-up of the retail till, run each time the till is shown (its FormShow), after the settings store
// has put the stored settings into the controls. Forty-seven steps in a fixed order: the checks of the
// fiscal set-up, the timers and devices, the options that show or hide parts of the pages, the printer lists,
// the currency formats, the new sale, the signing devices. A check that fails ends the run with its reason;
// so does an error of a step that does not ignore its errors. The till then shows the reason and takes no
// payment (Tfrm_barverkauf::KassenStopp).
class TKassenStartAblauf {
public:
    explicit TKassenStartAblauf(Tfrm_barverkauf& kasse);

    // Runs the steps; the reason of the first stop, or nothing when the till is ready.
    std::optional<QString> Ausfuehren();
    // The step the run ended at (47 when it went through).
    int LetzterSchritt() const { return m_schritt; }

    static constexpr int kSchritte = 47;

private:
    using TSchritt = std::optional<QString> (TKassenStartAblauf::*)();
    std::optional<QString> Schritt01_FiskalIdentitaet();
    std::optional<QString> Schritt02_GlobaleLagersuche();
    std::optional<QString> Schritt03_RksvKnoepfe();
    std::optional<QString> Schritt04_MwstRksv();
    std::optional<QString> Schritt05_MwstKassenSichV();
    std::optional<QString> Schritt06_TseZertifikat();
    std::optional<QString> Schritt07_Anzeigezeiten();
    std::optional<QString> Schritt08_Steuerbefreite();
    std::optional<QString> Schritt09_OrdnerTagesabrechnungen();
    std::optional<QString> Schritt10_Preisstufe();
    std::optional<QString> Schritt11_Nettorechnung();
    std::optional<QString> Schritt12_Journalfilter();
    std::optional<QString> Schritt13_Sichtbarkeiten();
    std::optional<QString> Schritt14_Herunterfahren();
    std::optional<QString> Schritt15_Displayvorlage();
    std::optional<QString> Schritt16_Einmalkunde();
    std::optional<QString> Schritt17_Seiten();
    std::optional<QString> Schritt18_Automatisation();
    std::optional<QString> Schritt19_Waehrungsformate();
    std::optional<QString> Schritt20_Mengenformat();
    std::optional<QString> Schritt21_Gruppenbereich();
    std::optional<QString> Schritt22_Schriftgroesse();
    std::optional<QString> Schritt23_Knoepfe();
    std::optional<QString> Schritt24_Fenster();
    std::optional<QString> Schritt25_Titel();
    std::optional<QString> Schritt26_Periode();
    std::optional<QString> Schritt27_Drucker();
    std::optional<QString> Schritt28_BanknotenUndKunde();
    std::optional<QString> Schritt29_Ausserhaus();
    std::optional<QString> Schritt30_Fokus();
    std::optional<QString> Schritt31_Groessenspalten();
    std::optional<QString> Schritt32_DisplayLeeren();
    std::optional<QString> Schritt33_Scanner();
    std::optional<QString> Schritt34_Kundenmonitor();
    std::optional<QString> Schritt35_Kassenbuch();
    std::optional<QString> Schritt36_Kassenstart();
    std::optional<QString> Schritt37_Bilder();
    std::optional<QString> Schritt38_Signaturstatus();
    std::optional<QString> Schritt39_RksvUndTse();
    std::optional<QString> Schritt40_TseEineFirma();
    std::optional<QString> Schritt41_TseStart();
    std::optional<QString> Schritt42_Exportseite();
    std::optional<QString> Schritt43_RksvEineFirma();
    std::optional<QString> Schritt44_NeuerVerkauf();
    std::optional<QString> Schritt45_OrdnerTse();
    std::optional<QString> Schritt46_Zertifikate();
    std::optional<QString> Schritt47_RksvKarte();

    // Runs `schritt`, ignoring its errors (the steps the till does without when they fail).
    template <class F>
    void Still(F schritt);

    Tfrm_barverkauf& m_k;
    TKassenEinstellungen m_e;  // the settings as the run found them (read again where a step changes them)
    int m_schritt = 0;
};
