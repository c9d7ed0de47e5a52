#pragma once

#include "core/data/database.h"
#include "tills/fiscal/abrechnungslisten.h"
#include "tills/retail/bondruck.h"
#include "tills/rules/bonsummen.h"
#include "tills/rules/kasseneinstellungen.h"

#include <QDateTime>
#include <QHash>
#include <QSqlDatabase>
#include <QString>

class TReport;

// The article journal of one till and the top sellers of the firm, read from the stored receipt rows and
// from their archive (closings moved out of the live table stay in both lists). Nothing here writes: the
// group subtotals and the total are computed when the rows are read.

// Which positions the journal lists. A position counts when Von <= Erfassung < Bis.
struct TJournalFilter {
    int Firma = 0;
    int Kassa = 0;
    QDateTime Von, Bis;
    int VonKunde = 0, BisKunde = 2147483647;
    int VonGruppe = 0, BisGruppe = 32767;
    // rg_steuerpflichtige: 0 every article, 1 taxable articles (NichtSteuerpflichtig 0 or empty), 2 only
    // the articles that are not taxable.
    int Steuer = 0;
    // The restaurant till's positions (BarverkaeufeGastro): no archive table and no sizes, and its interim
    // bills (negative receipt numbers) are no sales.
    bool Gastro = false;
};

// The journal range of the page's controls: the dates with the times of day added. The "to" time counts whole:
// Bis is the second after it, so a receipt stored at 23:59:59 (also with its milliseconds) is in the day.
TJournalFilter JournalZeitraum(const QDate& von, const QTime& vonZeit, const QDate& bis, const QTime& bisZeit);

// The positions as a table a window of rows is read from, one row per position, in the journal's order
// (group name, VAT percentage, article name, time) as column `Zeile`. Columns: Artikel, Name_AR, Einheit,
// NichtSteuerpflichtig, ArtikelKlasse, Hauptnummer, Name_AG, Artikelgruppe, ID_Barverkaufspositionen, Menge,
// Preis, Rabatt, Erfassung, KundeBruttoNetto, GroessenBezeichnung, AusserhausMwSt, ArtikelMwSt, MwStProzent,
// Barverkauf_nr, Kunde, Firma, Name_FI, the customer columns (Name_KU, Zusatzname_KU, Kunden_Strasse,
// Kunden_PLZ, Kunden_Ort, Kunden_Land, TelefonPrivat, EMail1, UIDNummer; empty where the customer row is
// missing), `Betrag` (the unrounded gross amount, for sorting only), `Flag` (1 on a row whose group differs
// from the row before it in the journal's order) and `ArtikelGruppenSumme` (the group's unrounded gross sum
// on those rows, 0 on the others).
TAbrechnungsListe JournalListe(const TJournalFilter& f);

// What a journal line's amount depends on: the firm's rates of today and the price kind; amounts are
// rounded to cents (the journal does not round to five cents).
TBonKontext JournalKontext(int firma, bool steuerbefreiteKlasseD, const QSqlDatabase& db = MainDb());
// The amount of one journal line (its columns as JournalListe names them).
double JournalBetrag(double preis, double menge, double rabatt, int kundeBruttoNetto, int artikelKlasse, bool nichtSteuerpflichtig,
                     const TBonKontext& k);

// The subtotal of every article group and the total of the journal's positions.
struct TJournalSummen {
    QHash<int, double> Gruppen;
    double Gesamt = 0;
    int Zeilen = 0;
};
TJournalSummen JournalSummen(const TJournalFilter& f, const TBonKontext& k, const QSqlDatabase& db = MainDb());
// The subtotal of one group with the same filter (its group range replaced by the group).
double JournalGruppensumme(int gruppe, TJournalFilter f, const TBonKontext& k, const QSqlDatabase& db = MainDb());

// The top sellers of every till of the firm, open and closed receipts: positions with Von <= Erfassung < Bis,
// grouped by article. Columns Artikel, Artikelbezeichnung and Gesamtmenge (sum of Menge) or Gesamtbetrag
// (sum of Preis x (100 - Rabatt) x Menge / 100).
TAbrechnungsListe TopsellerMenge(int firma, const QDateTime& von, const QDateTime& bis);
TAbrechnungsListe TopsellerUmsatz(int firma, const QDateTime& von, const QDateTime& bis);

// ---- Print ----------------------------------------------------------------------------------------------

inline const QString kArtikeljournalVorlage = QStringLiteral("Artikeljournal.rtm");

struct TJournaldruck {
    TKassenEinstellungen E;
    TJournalFilter Filter;
    bool KundeGewaehlt = false;  // a customer is chosen (ed_kundenwahl is not "-1"): its block prints
    TKassenDruck Ziel;
};

// Prints "Reports/Artikeljournal.rtm" into `r` (rp_journal over pl_journal): the positions by group and
// article with the group subtotals and the total. False with "keine Daten für Druck!" shown when no
// position is in the journal, or when a handler cancelled.
bool DruckeArtikeljournal(TReport& r, const TJournaldruck& d, const QSqlDatabase& db = MainDb());
