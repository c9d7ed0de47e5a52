#pragma once

#include "core/data/database.h"
#include "core/rules/kassenartikel.h"
#include "tills/rules/gastrobuchung.h"

#include <QDateTime>
#include <QSqlDatabase>
#include <QString>

// The restaurant till's other ways to key a line besides the article buttons: the PLU pad and the barcode
// field, and the manual price of a line. Both entries book through the booking rule (BucheArtikelTipp), so a
// line keyed by number or scanner is priced, stamped, discounted and signed with the waiter like a tap.

inline const QString kPluEingeben = QStringLiteral("Bitte eine PLU Nummer eingeben!");
inline const QString kKeineTischnummer = QStringLiteral("Keine gültige Tischnummer!");
inline const QString kPluArtikelFehlt = QStringLiteral("Artikel nicht gefunden!");
inline const QString kBarcodeOhneArtikel = QStringLiteral("kein Artikel zu Barcode gefunden!");
inline const QString kKeinePreisposition = QStringLiteral("keine Artikelposition für Preisübersteuerung");
inline const QString kPreisArtikelFehlt = QStringLiteral("Artikel wurde nicht gefunden!");
inline const QString kPreisNichtAenderbar = QStringLiteral("Preis darf nicht geändert werden!");

// The PLU pad's keys by their tag: 0..9 a digit, 200 "CL".
inline constexpr int kPluTasteCL = 200;
inline constexpr int kPluTastePlus = 300;
// The article table keeps a PLU as a whole number: the pad takes no more digits than always fit one.
inline constexpr int kPluStellen = 9;
// The display after a key: a digit replaces a lone "0" and is appended otherwise (not beyond kPluStellen
// digits), "CL" gives "0"; other tags leave the display.
QString PluAnzeigeNachTaste(const QString& anzeige, int tag);

// The snapshot of an article as a till button carries it; false (the record untouched) without the article.
bool LiesArtikelDatenX(const QString& artikel, TArtikelDatenX& daten, const QSqlDatabase& db = MainDb());

// What the till hands an entry: the table, the waiter, the price level, the order round, the table discount
// and the rounding mode. Taste/Anzahl/Minus say how many lines (see TGastroTipp).
struct TGastroEingabe {
    int Tischnummer = 0;
    QString Angestellter;
    TMengenTaste Taste = TMengenTaste::M1;
    int Anzahl = 0;
    bool Minus = false;
    int Preisstufe = 1;
    QDateTime Runde;
    double TischRabatt = 0;
    int RappenRundung = 0;
};

struct TGastroEingabeErgebnis {
    QString Meldung;  // the refusal; empty when the lines were booked
    TGastroTippErgebnis Tipp;
    TArtikelDatenX Artikel;  // the article booked
};

// The PLU pad's count: M1P..M4P give 1..4 lines, each of -1 while MMinus is down.
TGastroEingabe PluEingabe(TGastroEingabe e, int pluAnzahl, bool minus);
// The barcode's count: M2 5, M3 10, MMinus one line of -1, every other key (M4 included) one line.
TGastroEingabe BarcodeEingabe(TGastroEingabe e, TMengenTaste taste);

// "PLU +": refuses "0" (kPluEingeben), no table (kKeineTischnummer) and an unknown PLU (kPluArtikelFehlt);
// else books the article whose PLU the text is.
TGastroEingabeErgebnis BuchePlu(const QString& plu, const TGastroEingabe& e, const QSqlDatabase& db = MainDb());
// Enter in the barcode field: the article whose EANCode is the whole trimmed text; kBarcodeOhneArtikel when
// none (or it cannot be read). An empty text or no table books nothing and says nothing.
TGastroEingabeErgebnis BucheBarcode(const QString& barcode, const TGastroEingabe& e, const QSqlDatabase& db = MainDb());

// Whether the price of the line's article may be overridden: the refusal, empty when it may.
QString PreisAenderungFehler(const QString& artikel, const QSqlDatabase& db = MainDb());
// The manual price of one line: Preis, PreisOriginal and Gesamt (with the line's discount and the rounding
// mode). The line is read under its lock and the update names what was read; a line another writer changed or
// removed meanwhile throws ETestException and stays as it is; so does a price beyond the bounds of the documents
// (GastroZeilenFehler: its message names the line).
void SetzeZeilenpreis(int tischnummer, int position, double preis, int rappenRundung, const QSqlDatabase& db = MainDb());
inline const QString kZeileGeaendert = QStringLiteral("Die Position wurde inzwischen geändert oder gelöscht.");
