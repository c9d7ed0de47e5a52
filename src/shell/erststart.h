#pragma once

#include <QList>
#include <QSqlDatabase>
#include <QString>
#include <functional>

// The rules behind the first-run set-up and the database initialisation. The two dialogs only collect the
// choice and report; everything here runs without a window.

// What the program is used as; the till uses swap in a database of their own as the working file.
enum TVerwendung : int { vwFaktura = 0, vwEinzelhandel = 1, vwGastronomie = 2 };

// One choice of the country list: VAT rates A..D in percent, the country row and the firm's currency.
struct TLandVorgabe {
    QString Auswahl;  // the item text of the country list
    double MwstA = 0, MwstB = 0, MwstC = 0, MwstD = 0;
    QString NameLA;
    QString Kennung;
    QString Waehrung;
    double Umrechnung = 1;
    int RappenRundung = 0;
    QString Waehrungskuerzel;
};

// The six countries in the order of the first-run list.
const QList<TLandVorgabe>& LandVorgaben();

// Item texts of the use list, in TVerwendung order.
QStringList VerwendungTexte();

// ---- first-start marker -------------------------------------------------------------------------------

// True until MarkFirstStartDone has run in this program folder (kept in the folder's settings, see
// FolderSettingsFile): a new folder of the same user has its own first start.
bool IsFirstStart();
void MarkFirstStartDone();

// Whether the database the main connection works on still waits for its first-run choices: one made since the
// program records them and not yet set up, embedded or on a server, in portable mode too. A database older
// than that record got its choices from an older version only as the embedded database of a folder whose first
// start had passed outside portable mode; every other older database is asked once.
bool FirstRunStepDue(const QSqlDatabase& db);

// ---- database files ------------------------------------------------------------------------------------

inline const QString kDatenbankName = QStringLiteral("RudadaVidezad");
inline const QString kDatenbankDateiExt = QStringLiteral(".db");

// "<program folder>RudadaVidezad.db": the file the main connection works on.
QString WorkingDatabasePath();
// "<program folder>RudadaVidezadShop.db" / "RudadaVidezadGastro.db"; empty for invoicing, which keeps
// the working file.
QString VariantDatabasePath(TVerwendung verwendung);

// Writes a complete new database file for the use: every table with its first rows; the till uses get
// gross prices. Fails when the file exists. A file that could not be finished is removed again.
void CreateDatabaseFile(const QString& path, TVerwendung verwendung);

struct TDateiwechsel {
    bool Gewechselt = false;      // the variant carries the working name now
    QString GesicherteDatei;      // the former working file under its time-stamped name
    QString Fehler;               // why the files stayed as they were
};

// Swaps the database of the chosen till use in as the working file, with the main connection closed
// meanwhile: the working file is kept as "RudadaVidezad<ddMMyyyyHHmmss>.db" and the variant takes the
// working name; a missing variant is created first. On success the till of that use does not open by
// itself for the rest of the run. Any failure leaves every file as it was. The connection is reopened in
// every case; an error of the reopening reaches the caller.
TDateiwechsel SwitchWorkingDatabase(TVerwendung verwendung, const std::function<void()>& closeMain,
                                    const std::function<void()>& reopenMain);

// ---- settings of the chosen country and use --------------------------------------------------------

struct TLandErgebnis {
    bool MwstGeschrieben = false;
    bool LaenderGeschrieben = false;
    bool FirmaGeschrieben = false;
};

// Overwrites the first row of MWST, Laender and Firmenstamm (each only when the table has a row) with the
// country's values, sets CurrentWaehrungskuerzel when the firm row was written, and the two flags of
// Germany and Italy.
TLandErgebnis ApplyCountryPreset(const QSqlDatabase& db, int land);

struct TErsteEinstellungen {
    TDateiwechsel Dateiwechsel;
    TLandErgebnis Land;
    bool LandGeschrieben = false;      // the country's rates, row and currency were written
    bool PreisartGeschrieben = false;  // the price kind was written
};

// What a database holds of the first-run choices, so that the dialog shows it and changes only what the owner
// changes.
struct TDatenbankStand {
    // A firm's data: a named firm, customers, articles, till receipts or documents. A new database holds none.
    bool HaeltDaten = false;
    int Land = -1;        // the country of the first country row as an item of LandVorgaben (by its code); -1: none
    int Preisart = 0;     // 0 net prices, 1 gross prices
    TVerwendung Verwendung = vwFaktura;  // net: invoicing; gross: the till whose receipts it holds (retail else)
    int Kassenbelege = 0;       // receipts of both tills
    int Dokumentpositionen = 0; // positions of delivery notes, invoices, orders and offers
    // what the country choice would overwrite: the first VAT row, the first country row, the first firm's currency
    double MwstA = 0, MwstB = 0, MwstC = 0, MwstD = 0;
    QString LandName, Kennung, Waehrungskuerzel;
};
TDatenbankStand LiesDatenbankStand(const QSqlDatabase& db);

// The price kind a use stands for: 0 for invoicing, 1 for the tills.
int PreisartVon(TVerwendung verwendung);

// What "Auswahl übernehmen" would change on a database that holds a firm's data, one line each ("MwSt-Sätze von
// 20 / 10 / 13 / 0 % auf 19 / 7 / 10,7 / 0 %"); empty when the choice is what the database holds.
QStringList AenderungenDurchWahl(const TDatenbankStand& stand, int land, TVerwendung verwendung);

// "Auswahl übernehmen": with `ersterStart` the file swap (with the connection closed and reopened), then
// the country on the database the main connection then works on, then the price kind (gross for the
// tills) and CurrentPreisart read back; the database records that its choices were taken. On a database that
// holds a firm's data (`vorher`) the country (rates, country row, currency) is written only when the choice is
// another country than the database's, and the price kind only when the use stands for another price kind. No
// country chosen (-1) writes no country.
TErsteEinstellungen UebernimmErsteEinstellungen(int land, TVerwendung verwendung, bool ersterStart,
                                                const std::function<void()>& closeMain,
                                                const std::function<void()>& reopenMain,
                                                const TDatenbankStand* vorher = nullptr);

// ---- database initialisation ----------------------------------------------------------------------

constexpr int InitialisierungsGruppen = 6;

struct TInitGruppe {
    QString Button;
    QString Beschreibung;
    QString Frage;
    QString Erledigt;
};

// Texts of group 1..6 (index 0..5).
const QList<TInitGruppe>& InitGruppen();

// Without the right to delete data no group runs: ETestException.
void PruefeLoeschrecht();

// Empties the tables of group 1..6 in one transaction on db (a failure leaves them as they were and
// reaches the caller), then writes the done text to the activity log.
void InitialisiereGruppe(const QSqlDatabase& db, int gruppe);

// Runs groups 1..6 in order; `erledigt` sees each finished group. Then deletes the sample logo of the
// program folder (errors ignored). A failing group stops the rest and reaches the caller.
void InitialisiereAlles(const QSqlDatabase& db, const std::function<void(int gruppe)>& erledigt = {});

// "BilderArchiv/Kalmo-Logo.jpeg" of the program folder.
QString BeispielLogoPath();

inline const QString kMeldungSicherungVorDemLeeren =
    QStringLiteral("Die Datenbank konnte nicht gesichert werden und wird deshalb nicht geleert.\r\r");

// The backup "Datenbank leeren" makes before the initialisation opens: the embedded database into
// "Sicherungen" of the program folder (created when missing, with the wait window), a server database into
// BackupFolder (blank: "Sicherungen"). True when the new archive is there; otherwise the user is told
// (kMeldungSicherungVorDemLeeren and the reason) and the command stops.
bool SicherungVorDemLeeren();
