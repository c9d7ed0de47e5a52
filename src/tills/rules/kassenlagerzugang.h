#pragma once

#include "core/data/database.h"
#include "core/session.h"

#include <QSqlDatabase>
#include <QString>
#include <QVariantMap>
#include <optional>

// Goods arriving at the shop, booked at the retail till one article at a time, apart from the form: which
// article an entry stands for, and the booking with its history row. The keypad display is read with
// TastaturZahl (kassentastatur.h).

inline const QString kLagerzugangAnmerkung = QStringLiteral("Lagerzugang Shopkasse");
inline const QString kLagerzugangBarcodeFehlt = QStringLiteral("Artikel zu Barcode konnte nicht gefunden werden!");
inline const QString kLagerzugangLeer = QStringLiteral("Bitte geben Sie einen Artikel/Barcode ein!");
inline const QString kLagerzugangArtikelFehlt =
    QStringLiteral("Artikel konnte nicht gefunden werden!\r\rÜberprüfen Sie den eingegebenen Artikel.");
inline const QString kLagerzugangGroesseFehlt = QStringLiteral("Sie müssen eine Größe auswählen!Klicken sie bitte nochmals OK!");
inline const QString kLagerzugangMengeUngueltig = QStringLiteral("keine gültige Menge!");
inline const QString kLagerzugangKeinArtikel =
    QStringLiteral("lesen sie zuerst einen Barcode ein oder geben sie eine Artikelnummer ein!");
inline const QString kLagerzugangArtikelWeg = QStringLiteral("Artikel wurde nicht gefunden!");
inline const QString kLagerzugangKeineLagerfuehrung = QStringLiteral("Artikel hat keine Lagerführung.Siehe Artikelstamm!");

// What an entry of the intake page stands for. `Meldung` empty and `Artikel` set: found; `Groesse` is the
// slot of a size barcode (-17 none) and `BrauchtGroesse` says the article has a size scheme and no slot is
// known yet. With a message, `Bezeichnung` is what the name label shows instead of a name.
struct TLagerzugangArtikel {
    QString Artikel;
    QString Name;
    int Groesse = -17;
    bool BrauchtGroesse = false;
    QString Meldung;
    QString Bezeichnung;
};

// Looks the trimmed entry up: in barcode mode as the main barcode of an article (which wins) or else a size
// barcode, in article mode as the article number. An empty entry finds nothing and says nothing.
TLagerzugangArtikel SucheLagerzugangArtikel(const QString& eingabe, bool barcodeModus, const QSqlDatabase& db = MainDb());

// One intake: `Menge` enters the stock of `Artikel` (a negative figure takes it out), in size slot
// `Groesse` (1..30; else none), and in the store `Lagerort` when stores are in use. The history row carries
// the store, the seller's name, `Anmerkung` (empty: "Lagerzugang Shopkasse") and `Firma`.
struct TLagerzugang {
    QString Artikel;
    double Menge = 0.0;
    int Groesse = -17;
    std::optional<int> Lagerort;  // nothing: the till's store field holds no number
    QString Angestellter;
    QString Anmerkung;
    int Firma = Session().CurrentFirma;
};

// What the intake did: a message when it was refused, else the stock before and after.
struct TLagerzugangErgebnis {
    QString Meldung;
    double Alterbestand = 0.0;
    double Menge = 0.0;  // what was booked
    double Neuerbestand = 0.0;
};

// Books the intake and writes its history row in one transaction; the article is read under its lock, so
// two tills booking the same article at once both arrive in full. Refused (with its message, nothing
// written): a quantity of 0, no article, an article that is gone or keeps no stock. Database errors throw
// after the rollback.
TLagerzugangErgebnis BucheLagerzugang(const TLagerzugang& zugang, const QSqlDatabase& db = MainDb());

// The stock history as the page lists it: LagerChronologie with the stock after each row (`Neuerbestand`:
// Alterbestand + Menge, never below 0), as a derived table for a window model; key `ID`.
QString LagerchronologieTabelle();
// The condition of the history over all articles whose remark begins with `text` (taken literally), and its
// values.
struct TLagerzugangFilter {
    QString Where;
    QVariantMap Params;
};
TLagerzugangFilter AnmerkungBeginntMit(const QString& text);
// The ID of the newest history row of `artikel` whose remark begins with `text`; nothing when none does.
std::optional<int> FindeAnmerkung(const QString& artikel, const QString& text, const QSqlDatabase& db = MainDb());
