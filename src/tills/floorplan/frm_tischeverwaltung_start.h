#pragma once

#include "tills/fiscal/kassentse.h"
#include "tills/rules/gastrozugang.h"
#include "tills/rules/kassenperipherie.h"

#include <QDateTime>
#include <QString>
#include <QStringList>
#include <functional>
#include <memory>

// What the floor plan's start-up and shut-down read of the restaurant till and hand to the parts that run
// beside the plan. The till's settings pages fill the till's values; each hook stays empty until its part
// exists, and the step that calls it then does nothing.
struct TTischplanStartDaten {
    // the till's fiscal settings
    bool sw_rksv2017 = false;
    bool sw_kassensichv = false;
    QString ed_kassenID2 = QStringLiteral("KASSE1");
    int Kassa = 1;         // ed_kassanummer: the till whose TSE it is
    QString TsePin;        // ed_pin, from the secret store
    QString TseLaufwerk;   // ed_laufwerk
    int ed_zeitaktualisieren = 3600000;
    bool cb_zeitaktualisieren = true;
    // the till's devices
    bool cb_schankverwenden = false;
    // the one optional payment button shown: 0 "nur speichern", 1 Scheck, 2 Rechnung, 3 RFID, 4 Sonstiges
    int rg_schaltknopfwahl = 4;
    TSerielleEinstellung Schank;
    // the online orders: 0 off, 1 delivery platform, 2 in-house app
    int rg_mergeport = 0;
    // the side-dish texts the phones read (ed_btext5 .. ed_btext16) and the hidden mit/ohne boxes
    QStringList Beilagentexte{QStringLiteral("blutig"), QStringLiteral("medium"), QStringLiteral("medium well"), QStringLiteral("durch"),
                              QStringLiteral("Frei 1"), QStringLiteral("Frei 2"), QStringLiteral("Frei 3"), QStringLiteral("Frei 4"),
                              QStringLiteral("Frei 5"), QStringLiteral("Frei 6"), QStringLiteral("Frei 7"), QStringLiteral("Frei 8")};
    bool cb_mit = false;
    bool cb_ohne = false;
    // the phones' bridge: the configured server and the settings form's statements
    bool ServerDatenbank = false;  // the installation runs on PostgreSQL or MariaDB
    int Servertyp = 1;
    QString Servername, Datenbank, Benutzer, Passwort;
    QStringList Abfragestrings;
    QString Programmordner;
    // The TSE of the restaurant (GastroTSE); CreateKassenTse by default.
    std::function<std::unique_ptr<TKassenTse>()> TseFabrik;
    // The signing-card check of the RKSV (PruefeRksvKarte with the signing tool by default).
    std::function<TRksvKartenpruefung(const TRksvKartendaten&)> Kartenpruefung;
    TRksvKartendaten Karte;
    // The card is ready: the check's answer and the validity as the till's label shows it (day.month.year).
    std::function<void(const TRksvKartenpruefung&, const QString& gueltigBis)> KarteBereit;

    // The parts started beside the plan. Each start has its stop, run when a later step stops the start-up
    // and at the shut-down.
    std::function<void()> DruckserverStarten, DruckserverStoppen;  // print-job server of the mobile tills
    std::function<void()> OnlineVerbinden, OnlineTrennen;          // online-order hub and its keep-alive
    std::function<void()> AutomatisationStarten, AutomatisationStoppen;
    std::function<void()> KellnerschlossStarten, KellnerschlossStoppen;
    std::function<void(int intervall, bool zeitaktualisieren)> TseTimerStarten;
    std::function<void()> TseTimerStoppen;
    // The TSE start-up the till runs (btn_neuekarte2Click): "TSE OK" into its status when it went through.
    std::function<void(TKassenTse& tse)> TseGestartet;
};

// The access level of the employee at the plan (its hidden ed_angestellter). Without an employee login nobody
// is restricted; an employee who is no longer on file may do nothing privileged.
TGastroZugang PlanZugang(const QString& angestellter);

// The restaurant's TSE while the floor plan runs (nullptr otherwise).
extern std::unique_ptr<TKassenTse> GastroTSE;

// The markers of the tables on the mobile tills' screens carry their kind in this property: made by the
// construction, read by the handlers that move them.
namespace tischmarken {
inline constexpr int kWindowsMobile = 1;
inline constexpr int kAndroid = 2;
inline constexpr const char* kMarkenArt = "rv_marke";
}  // namespace tischmarken
