#pragma once

#include "core/data/database.h"

#include <QString>

// The settings of the invoice exports. They are controls of the document editor's invoice page (tab
// "Spezifikationen": XML folder, FatturaPA; tab "Zusatzfunktionen": the RZL accounts and folder), kept by the
// editor's form storage; the exports read them from the settings store, never from the controls, so they run
// without the editor and the invoice save reaches them as well.
struct TRechnungsexportEinstellungen {
    // FatturaPA
    QString SteuernummerPA;                       // ed_steuernummerPA: the transmitter's code, part of the file name
    QString Provinz;                              // ed_provinze: the seller's province (empty: none)
    QString CodiceFiscale;                        // ed_codicefiscalePA: the seller's fiscal code (empty: none)
    // ebInterface: the order reference of the recipient and of every line. Empty until the firm enters one:
    // an e-invoice must not carry an order number nobody gave, so without one the file has no order reference.
    QString OrderID;            // ed_xml_orderid
    QString OrderBeschreibung;  // ed_xml_orderbeschreibung
    // RZL booking file (account texts are trimmed)
    QString KontoInland = QStringLiteral("4120");       // ed_GegenKontoInland
    QString KontoDrittland = QStringLiteral("4101");    // ed_GegenKontoDrittland
    QString KontoEULieferung = QStringLiteral("4155");  // ed_GegenKontoEULieferung
    QString KontoBauleistung = QStringLiteral("4106");  // ed_GegenKontoBauleistung
    QString PfadRzl;                                    // ed_pfadrzl; default: the folder "Sonstiges" of the program
};

// The settings as the editor stored them last, the defaults above where it stored none.
TRechnungsexportEinstellungen LeseRechnungsexportEinstellungen();

// The program's folder for lists and booking files ("Sonstiges" in the program folder), without a trailing
// slash. It is made when missing.
QString SonstigesOrdner();

// The ISO 3166 two-letter code of a country's `Kennung` as the program keeps it: the international
// distinguishing signs of vehicles ("A", "D", "I", "CH", "FL", "SLO" ...) and two-letter ISO codes ("AT",
// "IT"), upper or lower case, blanks around ignored. Empty when the text is neither.
QString IsoLandescode(const QString& kennung);

// Name and `Kennung` of a country row; both empty when the row does not exist.
struct TLandKennung {
    QString Name;
    QString Kennung;
};
TLandKennung LeseLandKennung(int land, const QSqlDatabase& db = MainDb());
