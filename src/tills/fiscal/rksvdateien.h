#pragma once

#include <QString>
#include <QStringList>

// The files the tax advisor needs to register a cash box with the tax office: its id, the certificate serial
// and the AES key of its turnover counter, as "Fuer_Steuerberater.txt" and packed with the picture of the start
// receipt as "Fuer_Steuerberater.cab". They hold the key, so they are written only when the user asks, readable
// by their owner only, never into "Sicherungen" (backups travel), and the user is told to delete them once the
// cash box is registered.

struct TSteuerberaterDaten {
    QString KassenID;
    QString Seriennummer;   // ed_zertifikatseriennummer
    QString AesSchluessel;  // ed_benutzerschluessel
    QString Startbeleg;     // the picture of the start receipt's code; empty: none in the archive
};

// The folder offered for them: the program folder + "Steuerberater".
QString SteuerberaterOrdner();

// Writes both files into `ordner` (made when missing) and returns their paths. Throws ETestException for a
// folder inside "Sicherungen" or when a file cannot be written.
QStringList SchreibeSteuerberaterDateien(const QString& ordner, const TSteuerberaterDaten& daten);

inline const QString kSteuerberaterHinweis = QStringLiteral(
    "Die Dateien Fuer_Steuerberater.txt und Fuer_Steuerberater.cab liegen im Ordner %1\r"
    "Sie enthalten den AES-Schlüssel der Kasse: bitte nach der Registrierung in FinanzOnline löschen!");
