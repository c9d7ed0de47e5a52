#pragma once

#include <QtGlobal>
#include <QDate>
#include <QDateTime>
#include <QLocale>
#include <QString>
#include <QStringList>
#include <array>

// Index into UserRights; each member is named after the column of table Rechte it is loaded from.
enum TBenutzerRecht : int {
    brDruckEinstellungen = 0,
    brDatenLoeschen = 1,
    brLS_Erfassung = 2,
    brBenutzerrechte = 3,
    brAU_Erfassung = 4,
    brAN_Erfassung = 5,
    brRE_Erfassung = 6,
    brBE_Erfassung = 7,
    brKundendaten = 8,
    brArtikeldaten = 9,
    brFirmendaten = 10,
    brLieferantendaten = 11,
    brLS_Loeschen = 12,
    brReports_Aendern = 13,
    brSQL_Ausfuehren = 14,
    brPerioden_Setzen = 15,
    brClient_Server = 16,
    brDatenbank_Sichern = 17,
    brStatistiken = 18,
    brSammelfaktura = 19,
    brAN_Loeschen = 20,
    brAN_Vorlage_Loeschen = 21,
    brAU_Loeschen = 22,
    brBE_Loeschen = 23,
    brBarverkauf_Einstellungen = 24,
    brBV_Erfassung = 25,
    brDatenbankwechsel = 26,
    brKundenbriefe = 27,
    brKundenbriefe_Loeschen = 28,
    brAngestelltendaten = 29,
    brKassenArtikeljournal = 30,
    brKassenTagesabrechnungen = 31,
    brKassenArtikelmodul = 32,
};
constexpr int BenutzerRechtCount = 33;

// Column of table Rechte behind each right, in TBenutzerRecht order.
const char* BenutzerRechtSpalte(TBenutzerRecht recht);

// Caller code that a form sets before it opens a shared form; the opened form hands its choice back there.
enum TAufrufKontext : quint8 {
    akKeiner = 0,
    akLieferschein = 1,
    akLieferscheinEmpfaenger = 2,
    akRechnung = 3,
    akSammelfaktura = 4,
    akRechnungEmpfaenger = 5,
    akAuftrag = 6,
    akAuftragEmpfaenger = 7,
    akAngebot = 8,
    akAngebotEmpfaenger = 9,
    akArtikelimport = 10,
    akSonderkondition = 11,
    akBarverkauf = 12,
    akBestellung = 13,
    akLieferant1 = 14,
    akLieferant2 = 15,
    akLsErstellen = 21,
    akKundenbrief = 22,
    akArtikelEtiketten = 23,
    akEntnahmenShop = 24,
    akEntnahmenGastro = 25,
    akSeriennummern = 26,
    akBarcodeShop = 27,
    akAbschlagsartikel1 = 28,
    akAbschlagsartikel2 = 29,
    akAuswertungKunde = 30,
    akAuswertungArtikel = 31,
    akAuswertungArtikel2 = 32,
    akPfandartikel = 33,
    akEbInterface = 34,
    akBarverkaufGastroKunde = 35,
};

enum TReportZiel : int { rzAbbrechen = 0, rzDrucken = 1, rzVorschau = 2, rzDatei = 3 };

// Document language: 0 German, 1 to 4 the languages of the _e, _f, _s, _n controls.
using TBelegSprache = int;

// An employee as the tills see it (`ReadAngestellteDaten`, core/rules/lookups.h); also the employee logged in
// at a till.
struct TAngestellteDaten {
    bool Gefunden = false;
    int ID_Ang = -1;
    QString Name;
    bool KassaEingeschraenkt = false;
    bool KassaEingeschraenktPlus = false;
    bool RechtKunden = false;   // Sonstiges5 is exactly "KUNDEN"
    bool RechtArtikel = false;  // Sonstiges4 is exactly "ARTIKELN"
    QString BenutzerLogin;
    QString PIN;  // as stored: the salted hash of the PIN
};

// Bank data of the payment block of e-invoices.
struct TXMLBankdaten {
    QString Bankname;
    QString Kontoinhaber;
    QString IBAN;
    QString BIC;
};

// The state of one run. Every reader sees the one instance returned by Session().
struct TSession {
    // Identity of the run
    QString CurrentUser;
    int CurrentFirma = 0;
    QString CurrentFirmaName;
    QString CurrentWaehrungskuerzel;
    QString CurrentSessionId;
    bool EmployeeLoggedIn = false;
    TAngestellteDaten CurrentAngestellter;
    std::array<bool, BenutzerRechtCount> UserRights{};
    bool ShutdownRequested = false;
    bool DruckerHinweisGezeigt = false;  // the hint that no printer is set up came once this run

    // Database selection
    bool ClientServerMode = false;
    QString JetDatabaseName;
    QString SqlDatabaseName;
    QString DatabaseFileExt;
    QString JetProvider;
    bool NetworkDatabase = false;
    QString NetworkDatabaseFolder;
    QString BackupFolder;
    bool AutoBackupEnabled = false;

    // Portable mode: form settings in "Einstellungen.ini" beside the program. Fixed for the run.
    bool CommandLineIniMode = false;

    // Values of the settings table
    quint8 CurrentPreisart = 0;  // 0 article prices are net, 1 gross
    bool LagerchronologieEnabled = false;

    // Store options of the store form
    bool LagerorteAktiv = false;
    bool LagerorteSynchron = false;

    // Program options copied from the settings form
    quint32 FocusColor = 0;  // ARGB, as QColor::rgba() gives it: the session state links no Qt Gui
    QString MwstLabel;
    bool PrintPeriodeBeforeNumber = false;
    bool ShowMwstSymbol = false;
    QString MwstSymbolA, MwstSymbolB, MwstSymbolC, MwstSymbolD;
    bool PrintFoldLines = false;
    bool AutoOpenShopTill = false;
    bool AutoOpenGastroTill = false;
    bool EmployeeLoginRequired = false;
    bool TillFullScreen = false;
    bool WarnLanguageMismatch = false;
    bool KleinunternehmerMode = false;
    bool HideZeroAmounts = false;
    bool SmtpPrefix = false;
    quint8 MailClientMode = 0;
    bool OpenGroessenschemaOnEntry = false;
    bool GroessenLagerSynchron = false;
    bool KundennummerAmEnde = false;
    bool StatistikAufRechnungsempfaenger = false;
    bool SkipArtikelListen = false;
    bool SkipKundenListen = false;
    bool AskSaveSettings = false;
    bool ExtendedFunctions = false;
    bool NegativerLagerbestandErlaubt = false;
    bool ReportTwoPass = false;
    int MwstBlockOffsetA = 0, MwstBlockOffsetB = 0, MwstBlockOffsetC = 0, MwstBlockOffsetD = 0;
    bool FloorPlanWithoutTitleBar = false;
    bool SpecialFeaturesVisible = false;
    bool HelpInBrowser = true;

    // Hand-back variables of small dialogs and shared forms
    TAufrufKontext AufrufKontext = akKeiner;
    bool DialogCancelled = false;
    QStringList DialogTextLines;
    QDate SelectedDate;
    QString KeyboardText;
    QString SelectedCode;
    int DialogChoice = 0;
    double EnteredAmount = 0.0;
    bool AuswahlWiederholen = false;
    QString MatchcodeKunde, MatchcodeArtikel, MatchcodeLieferant;
    TReportZiel ReportZielWahl = rzAbbrechen;

    // Other shared variables
    QDate MinDatum;
    QDate MaxDatum;
    int CurrentRappenRundung = 0;
    TBelegSprache BelegSprache = 0;
    // The invoice being printed is a credit note (total below 0 in cents, not a cancellation); set by the
    // invoice reports, read by what prints after them.
    bool IstGutschrift = false;
    TXMLBankdaten XmlBankdaten;
    bool ErststartDeutschland = false;
    bool ErststartItalien = false;
    QDateTime LastArtikelstammChange;
    QDateTime LastStuecklistenChange;
};

TSession& Session();

// Returns every variable to its value at process start (tests and the database switch build on this).
void ResetSession();

// Writes the defaults that the start-up sets before it reads options, database selection and login:
// "lokaler Benutzer", no firm (-1), "EUR", a new session id, all rights, MinDatum/MaxDatum.
void InitSessionDefaults();

// Sets every one of the 33 rights to true.
void GrantAllRights();

// 15 decimal digits drawn uniformly from the core random source; leading zeros possible.
QString MakeSessionId();

// 01.01.1900 and 01.01.3000, built the way the system date format reads them (day first, then year first),
// falling back to the fixed dates; the result does not depend on the locale's date order.
QDate BuildMinDatum(const QLocale& locale = QLocale());
QDate BuildMaxDatum(const QLocale& locale = QLocale());

// The program's date-time encoding: days since 30.12.1899, the time as the fraction of the day.
double DateTimeToSerial(const QDateTime& when);
QDateTime SerialToDateTime(double serial);

// The options that depend on ShowMwstSymbol.
void DeriveMwstSymbols(TSession& s);
