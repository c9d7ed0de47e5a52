#pragma once

#include "exchange/importzahlen.h"

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <array>
#include <optional>

// The lines of the simple article and customer imports, cut into fields and read into the values the
// writers store. No database: the writers, the tests and the fuzz targets call the same readers.
//
// A line is trimmed and cut at every separator character, without quoting rules (two separators in a row
// give an empty field, a separator at the very end adds nothing), and one empty field is appended. A field
// the line does not have refuses the line with its number and the field, so a short line never stores
// half its values.
//
// Numbers are read by the rule of every import (importzahlen.h): a file is read once before its run and each
// number field decided by what its values show ("12.50" a decimal point, "1.234,56" a decimal comma); a value
// of the other way is refused with its line and field. Where the field's values leave it open ("1.234" and
// "25" only), the form's "Tausender" decides: that character groups, a point or comma other than it is the
// decimal one. An empty field is 0. A value outside its column's range (importbereiche.h) is refused too.

// The most fields a combo box offers ("Feld1" .. "Feld20").
constexpr int kImportFeldMax = 20;

// The fields of a line: blank lines give an empty list (they are ignored).
QStringList ImportzeileTeilen(const QString& zeile, const QString& trennzeichen);

// A "+" field: the value so far, a blank and the field, trimmed.
QString ImportAnhaengen(const QString& bisher, const QString& feld);

// The data lines of a whole file as the line importer hands them over: lines before `datenAbZeile` left
// out, CR LF or LF ends removed, Windows-1252, or UTF-8 when the file starts with its byte order mark.
QStringList ImportdateiZeilen(const QByteArray& datei, int datenAbZeile);

// ---- Articles ----

// The mapped article fields, in the order their values are applied.
enum TArtikelimportFeld {
    afArtikelnummer,
    afArtikelname1,
    afArtikelname1Plus,
    afBeschreibung1,
    afBeschreibung1Plus,
    afEinheit,
    afBarcode,
    afLagerbestand,
    afPreis1,
    afEinkaufspreis,
    afSonstiges1,
    afSonstiges2,
    afSonstiges3,
    afSonstiges4,
    afSonstiges5,
    afGroessenschema,
    afArtikelgruppe,
    afLagerort,
    afMwst,
    kArtikelimportFelder
};
// The label of the field's combo box ("Lagerbestand").
QString ArtikelimportFeldname(TArtikelimportFeld feld);

struct TArtikelimportFormat {
    std::array<int, kArtikelimportFelder> Feld{};  // 0: no field chosen, else field 1..20 of the line
    QString Trennzeichen = QStringLiteral(";");
    QString Tausender = QStringLiteral(".");
    bool HochkommaEntfernen = true;
    bool Datanorm = false;
    bool DatanormBez1Bez2 = false;
    // What the file's number fields (by field 1..20) show, from TImportZahlerkennung::Ergebnis() over the lines
    // the run imports. Empty: every value as it says itself, the thousands setting where it says nothing.
    TImportZahlformate Zahlen;
};

struct TArtikelimportZeile {
    enum TArt {
        Leer,            // a blank line, or a DATANORM record of another kind
        Hinweis,         // skipped with the note in Hinweistext
        Artikel,         // a line of the delimited mode
        DatanormA,
        DatanormB
    } Art = Leer;
    QString Hinweistext;
    QString Nummer;  // the article number without the prefix
    // Delimited mode: the value of every mapped field (texts as QString, numbers as double, whole numbers as
    // int; a group or size-scheme field that is no whole number stays invalid and is ignored). The VAT
    // field keeps its rate as a double; MwstUnlesbar when it could not be read.
    std::array<QVariant, kArtikelimportFelder> Werte;
    bool MwstUnlesbar = false;
    // DATANORM A: name, unit, price (field 10 / 100), group when field 12 is a whole number.
    // DATANORM B: Suchbegriff (field 4, first 20 characters) and Sonstiges5 (field 5).
    QString Name;
    QString Einheit;
    double Preis = 0;
    std::optional<int> Gruppe;
    QString Suchbegriff;
    QString Sonstiges5;
};

// Reads data line `n` (counted from 1 at the first data line). Throws EDatencheck with line, field and
// value for a number that does not convert or a field the line lacks.
TArtikelimportZeile LiesArtikelimportZeile(const QString& zeile, int n, const TArtikelimportFormat& format);
// Collects what the number fields of data line `n` show (the lines the run imports: DATANORM A records, lines
// with a number and a name), for TArtikelimportFormat::Zahlen.
void ArtikelimportZahlenSammeln(const QString& zeile, int n, const TArtikelimportFormat& format, TImportZahlerkennung& erkennung);
// A whole file: its number fields decided, then every data line read in turn; the first refusal is thrown.
QList<TArtikelimportZeile> LiesArtikelimportDatei(const QByteArray& datei, int datenAbZeile,
                                                  const TArtikelimportFormat& format);

// ---- Customers ----

enum TKundenimportFeld {
    kfKundennummer,
    kfKundenname1,
    kfKundenname1Plus,
    kfKundenname2,
    kfKundenname2Plus,
    kfStrasse,
    kfStrassePlus,
    kfPlz,
    kfOrt,
    kfTelefon,
    kfEmail,
    kfSonstiges1,
    kfSonstiges2,
    kfSonstiges3,
    kfSonstiges4,
    kfSonstiges5,
    kKundenimportFelder
};
QString KundenimportFeldname(TKundenimportFeld feld);

struct TKundenimportFormat {
    std::array<int, kKundenimportFelder> Feld{};
    QString Trennzeichen = QStringLiteral(";");
    bool KundeAuto = false;  // numbers drawn by the writer; the number field is not read
    TImportZahlformate Zahlen;  // what the number field shows, as for articles
};

struct TKundenimportZeile {
    bool Leer = true;
    // The trimmed number field as it is looked up, and its value (without automatic numbering and with a
    // number field). Not a whole number of 0 and more: EDatencheck.
    QString NummerText;
    std::optional<int> Nummer;
    std::array<QString, kKundenimportFelder> Werte;  // trimmed fields; empty where no field is chosen
};

TKundenimportZeile LiesKundenimportZeile(const QString& zeile, int n, const TKundenimportFormat& format);
void KundenimportZahlenSammeln(const QString& zeile, int n, const TKundenimportFormat& format, TImportZahlerkennung& erkennung);
QList<TKundenimportZeile> LiesKundenimportDatei(const QByteArray& datei, int datenAbZeile, const TKundenimportFormat& format);
