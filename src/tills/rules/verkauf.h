#pragma once

#include "core/data/database.h"
#include "core/rules/kassenartikel.h"
#include "core/session.h"

#include <QDate>
#include <QSqlDatabase>
#include <QString>
#include <functional>
#include <optional>

class TDataSet;

// Selling an article at the retail till: the lines one press of an article button adds to the receipt being
// keyed (the local scratch table), priced by the till's price lookup. A press adds either a bill of
// materials (the article and its components), or one more piece to a line of the same article and size
// (merging), or a new line followed by the line of its deposit article. A press that cannot be sold as a
// whole adds nothing.

struct TVerkaufsOptionen {
    bool Verdichten = false;            // cb_mengenaufaddieren
    bool StuecklisteMengeEins = false;  // cb_beistuecklistemengeeins: no quantity question for a bill of materials
    int Preisstufe = 1;                 // P1 .. P3: the list price a walk-in customer pays
    int RappenRundung = 0;              // CurrentRappenRundung: 2 rounds every line to five cents
    QDate Heute;                        // the day of the prices; invalid: today
};

// The pressed article: its number, the button's snapshot, the chosen size (-17 none) and serial number.
struct TVerkaufsArtikel {
    QString Artikel;
    TArtikelDatenX Daten;
    int Groesse = -17;
    QString Seriennummer;
    // The price a price barcode carries: the unit price of the article's own line instead of the looked-up
    // one (never of components or deposit lines); negated once more for an article whose PLU is -1.
    std::optional<double> Barcodepreis;
};

// Markers in a keyed line's Info: what they mark was not looked up and no repricing (another customer, a
// new quantity, a merged press) takes it back. "PM" a price keyed by hand, "PB" the price a price barcode
// carries (its label price and sign), "RM" a discount keyed by hand, "PW" a quantity from the scale.
inline const QString kInfoPreisVonHand = QStringLiteral("PM");
inline const QString kInfoPreisAusBarcode = QStringLiteral("PB");
inline const QString kInfoGewogen = QStringLiteral("PW");
// Whether the line's price stays as it is: set by hand or by a price barcode.
bool PreisFestgelegt(const QString& info);
// Whether the line's quantity was weighed: its total stays at cents (ZeilenRappenRundung).
bool GewogeneZeile(const QString& info);

// The line total of the till (KassenZeilenbetrag at the line's rounding, ZeilenRappenRundung of its Info: the
// computation the save and the fiscal records use); nothing (the line keeps its total) for a rounding the till
// does not know.
std::optional<double> BonZeilenGesamt(double preis, double menge, double rabatt, int rappenRundung, const QString& info);

class TBonVerkauf {
public:
    TBonVerkauf(TDataSet& bon, const TVerkaufsOptionen& optionen, int firma = Session().CurrentFirma,
                const QSqlDatabase& db = MainDb());

    // The quantity of a bill of materials, asked of the user ("1" when cancelled).
    std::function<QString()> StuecklistenMengeFragen;

    // Sells one press for the customer of the receipt's customer field. An empty text when the lines were
    // added (the scratch table then stands on the article's own line, after a bill of materials on its last
    // component), else the message why nothing was added.
    QString Verkaufe(const QString& kundenfeld, const TVerkaufsArtikel& artikel);

private:
    struct TKomponente;
    QString Stueckliste(int kunde, const TVerkaufsArtikel& a);
    bool Verdichten(int kunde, const TVerkaufsArtikel& a);
    void NeueZeile(int kunde, const TVerkaufsArtikel& a);
    void Pfandzeile(const TVerkaufsArtikel& a);
    // Prices the current line (in edit or insert state); with nurPreis only Preis and the total change.
    void Bepreisen(int kunde, const QString& artikel, double menge, bool rabattfaehig, bool nurPreis);
    // The price barcode's price on the article's own line (in edit or insert state), unless set by hand.
    void Barcodepreis(const TVerkaufsArtikel& a);
    void Summieren();

    TDataSet& m_bon;
    TVerkaufsOptionen m_o;
    int m_firma;
    QSqlDatabase m_db;
};
