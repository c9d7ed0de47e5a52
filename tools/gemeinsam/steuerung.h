#pragma once

#include <QSettings>
#include <QString>
#include <memory>
#include <optional>

// The switches of a stand-in: how a test or a developer makes the simulated device answer (decline a card,
// report an unstable scale, fail a signature). A switch is read from the environment variable
// RV_<PREFIX>_<KEY IN UPPER CASE> where set, else from the key of the control file "<program>_Steuerung.ini"
// beside the executable (ini format, keys without a section). Neither present: the device works normally.
class TSteuerung {
public:
    TSteuerung(const QString& programmName, const QString& praefix);
    ~TSteuerung();

    // The folder the program was started from: the stand-ins keep their files beside themselves, as the
    // program keeps them in its program folder.
    static QString Ordner();

    std::optional<QString> Wert(const QString& schluessel) const;
    QString Text(const QString& schluessel, const QString& vorgabe) const;
    // A whole number; a switch that is set but holds no whole number is reported through `ok` = false.
    int Ganzzahl(const QString& schluessel, int vorgabe, bool* ok = nullptr) const;
    // Where a switch came from, for the tools' error messages.
    QString Datei() const;

private:
    QString m_praefix;
    QString m_datei;
    std::unique_ptr<QSettings> m_ini;
};

// Writes `inhalt` to `pfad` in one step (a scratch file renamed into place), so a reader never sees half a
// file. `privat` makes the file readable by its owner only from its first byte on.
bool SchreibeDateiAtomar(const QString& pfad, const QByteArray& inhalt, bool privat = false);
// Prints "<program>: <text>" on standard error and returns `code`, the exit code of the failure.
int Meldung(int code, const QString& text);
