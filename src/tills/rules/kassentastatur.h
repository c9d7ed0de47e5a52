#pragma once

#include "core/data/database.h"
#include "core/session.h"
#include "tills/rules/kassenzugang.h"

#include <QChar>
#include <QDate>
#include <QSqlDatabase>
#include <QString>
#include <functional>
#include <optional>

class TDataSet;

// The keypad of the retail till: a number typed into the display `ed_bar` and applied by a function key as
// the cash handed over, or as the quantity, price or discount of the current receipt line.

// Keys by their tag: 0 .. 9 a digit (a display reading "0" is emptied first), 10 the decimal separator,
// 100 the minus sign (once: a display that already has it keeps it), 200 "CL" (back to "0").
QString TastaturTaste(const QString& anzeige, int tag, QChar dezimal);
// The amount keypad of the price dialog: TastaturTaste, but a digit that would give more than 9 digits before
// the separator or 2 after it leaves the display as it is, so no amount beyond the documents' bound of
// 999 999 999,99 can be typed.
QString BetragTaste(const QString& anzeige, int tag, QChar dezimal);
// The display as a number in the till's locale; nothing for a text that is none ("--5", "5,", "").
std::optional<double> TastaturZahl(const QString& anzeige);
// The change: cash handed over above the total, in cents; 0 when the cash does not reach the total.
double Wechselgeld(double gegeben, double gesamt);
// The value of banknote button b0 .. b8 (euro) or b1f .. b9f (francs, index 0 .. 8).
double BanknotenWert(bool franken, int index);

// The messages of the function keys.
inline const QString kBarbetragFalsch = QStringLiteral("überprüfen sie den Barbetrag auf Korrektheit!");
inline const QString kGewogen = QStringLiteral("Ein gewogener Artikel kann nicht übersteuert werden!");
inline const QString kMengeFalsch = QStringLiteral("überprüfen sie die Menge auf Korrektheit!");
inline const QString kPreisFest = QStringLiteral("Preis darf nicht geändert werden!");
inline const QString kPreisFalsch = QStringLiteral("überprüfen sie den Preis auf Korrektheit!");
inline const QString kNichtRabattfaehig = QStringLiteral("Artikel nicht rabattfähig oder Artikel existiert nicht!");
inline const QString kRabattFalsch = QStringLiteral("überprüfen sie den Rabatt auf Korrektheit!");
// The question of "Rab.": its caption and text; Yes the current line, No every line, a cancel none.
inline const QString kRabattFrageTitel = QStringLiteral("Rabatt vergeben für?");
inline const QString kRabattFrage = QStringLiteral("Ja = Einzelposition Nein = alle Positionen");
// The question before a price of 0 is keyed by hand; %1 the article's name.
inline const QString kNullpreisFrage = QStringLiteral("Soll \"%1\" wirklich zum Preis 0,00 verkauft werden?");

struct TTastaturKontext {
    int Kunde = -1;         // the receipt's customer, -1 the walk-in customer
    bool PreisstufeEins = true;  // P1 down: a new quantity reprices the line
    int RappenRundung = 0;
    QDate Heute;            // invalid: today
    // The approval of a hand price or discount (KassenFreigabe); none: the caller has approved already.
    std::function<TFreigabe(const QString& anlass)> Freigabe;
    // Asked before a price of 0 is keyed for the line of this article name; false leaves the line as it
    // was. None: no question.
    std::function<bool(const QString& artikelname)> NullpreisBestaetigen;
};

// What became of a function key: applied (the display goes back to "0"), refused with a message (the
// display stays for correction), or nothing to apply to (no lines).
struct TTastaturErgebnis {
    bool Angewandt = false;
    QString Meldung;
};

// The function keys on the receipt's lines (the local scratch table, standing on the current line).
class TTastaturRegel {
public:
    TTastaturRegel(TDataSet& bon, const TTastaturKontext& kontext, int firma = Session().CurrentFirma,
                   const QSqlDatabase& db = MainDb());
    // "Menge": the quantity of the current line (and of its size), repriced at its break unless the price
    // was set by hand or another price level is chosen; the deposit line right after it follows.
    TTastaturErgebnis Menge(const QString& anzeige);
    // "Preis": the unit price of the current line, marked "PM"; a price of 0 only once confirmed.
    TTastaturErgebnis Preis(const QString& anzeige);
    // "Rab.": the discount of the current line or of every line, 0 to 100 %, marked "RM".
    TTastaturErgebnis Rabatt(const QString& anzeige, bool alleZeilen);

private:
    void Summieren();
    // A refusal of the hand change (nothing when approved).
    std::optional<TTastaturErgebnis> Freigeben(const QString& anlass) const;
    TDataSet& m_bon;
    TTastaturKontext m_k;
    int m_firma;
    QSqlDatabase m_db;
};
