#pragma once

#include <QString>
#include <optional>

class TWaageDatei;

// The certified scale at the retail till, apart from the form. The till never reads the scale itself: the
// scale module in the program folder weighs and leaves the weight (or a status code) in "Waage.txt"; every
// 30th weighing its checksum tool first checks that the module is still the approved one.

inline const QString kWaageNichtAktiviert = QStringLiteral("Waage ist nicht aktiviert!");
inline const QString kWaageEinheit =
    QStringLiteral("Artikeleinheit muß kg sein und der\rArtikelpreis muß als Kilopreis hinterlegt sein!");
inline const QString kWaageGesperrt = QStringLiteral("Waage wurde gesperrt!");
inline const QString kWaageKeineAntwort = QStringLiteral("keine oder ungültige Antwort von der Waage!");
inline const QString kChecksummeFehler = QStringLiteral("Fehler bei Checksumme ermitteln: ");
inline const QString kChecksummeGeaendert = QStringLiteral("Checksumme von Modul Waage.exe hat sich geändert: ");
inline const QString kChecksummeOhneReferenz = QStringLiteral("Für Modul Waage.exe ist keine Checksumme hinterlegt: ");
inline const QString kWaageWirdGesperrt = QStringLiteral("Waage wird gesperrt!");

// The weighings after which the module is checked again.
constexpr int kWaagePruefAbstand = 30;

// ed_waageprotokoll: the status codes the module writes instead of a weight.
enum TWaageProtokoll { wpEcrPosnet = 0, wpDollarSamsung = 1 };

// The message of a status code of `protokoll`; empty when `wert` is a weight.
QString WaageStatusMeldung(int protokoll, double wert);

// The total of a weighed line: the till's line total (KassenZeilenbetrag) at cents, never five cents
// (ZeilenRappenRundung), as the receipt's split, save and print compute it, so the line on screen is the line
// stored, printed and charged.
double WaagePositionsGesamt(double preis, double menge, double rabatt, int rappenRundung);

// The reference checksum of the approved module, kept in the program's settings store and never in the
// exchange file the module and its tool rewrite. A checksum that differs (or the first one, while no reference
// is kept) waits as the pending one until a service person releases the lock; only then does it become the
// reference.
class TWaageReferenz {
public:
    std::optional<qint64> Referenz() const;
    std::optional<qint64> Vorgemerkt() const;
    void Vormerken(qint64 checksumme);
    // Releasing the lock: the pending checksum becomes the reference (logged with `von`). False when none waits.
    bool Uebernehmen(const QString& von);
    void SetzeReferenz(qint64 checksumme);
};

// The scale module and its checksum tool in `Ordner` (the program folder, with its trailing slash).
class TWaageModul {
public:
    TWaageModul(TWaageDatei& datei, QString ordner);

    QString Modul = QStringLiteral("Waage");
    QString Werkzeug = QStringLiteral("CHECKSUMME");
    // A module or tool still running after this is killed: a scale that hangs never holds the till.
    int ZeitlimitMs = 20000;
    int WerkzeugZeitlimitMs = 60000;

    // The weight in the file, after which its key is 0 again; nothing when the key is empty (no answer).
    std::optional<double> ReadWaageGewicht() const;
    // The checksum the tool left in the file; nothing when it is empty or no whole number.
    std::optional<qint64> ReadWaageChecksumme() const;

    // Clears the weight, runs the module and reads its answer; nothing (and the weight key 0) when the module
    // could not start, hung, ended with an exit code other than 0 or left no value.
    std::optional<double> Wiegen() const;

    // The checksum test before a weighing.
    struct TPruefung {
        bool Weiter = false;   // the weighing may go on
        bool Sperren = false;  // lock the scale
        QString Meldung;       // to show
    };
    // Runs the tool on a cleared checksum key and compares with the reference. A failed or changed test is
    // logged; a changed checksum (or the first one while no reference is kept) waits as the pending one.
    TPruefung PruefeChecksumme(TWaageReferenz& referenz) const;

private:
    int Starte(const QString& programm, int zeitlimit) const;
    TWaageDatei& m_datei;
    QString m_ordner;
};
