#pragma once

#include "core/data/database.h"
#include "tills/fiscal/abrechnungslisten.h"

#include <QDateTime>
#include <QList>
#include <QSqlDatabase>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <limits>
#include <optional>

// The rows of the restaurant till's closing and journal reports: the receipts of the open day, of one
// closing or of a range of closings, their article lines, the list of closings with its sums, the article
// journal of a period and the journal of one employee. A receipt is stored as one row per position with its
// header repeated, so the receipt-level rows are one per receipt key (firm, till, period, number): two
// receipts of one second and one total are two receipts.
//
// Two kinds of rows never count as sales here: an interim bill ("HILFSZETTEL", numbered minus the till) is a
// waiter's note, not a receipt; and payment kind 6 (chip), for which the restaurant's page has no box, is
// always counted under a group of its own, so the drawer and the reports agree about every receipt taken.

// The columns and rows a report prints, in the order of its fields.
struct TBerichtsZeilen {
    QStringList Felder;
    QList<QVariantList> Werte;
    int Anzahl() const { return int(Werte.size()); }
    QVariant Wert(int zeile, const QString& feld) const;
};

// How a journal line's amount (`Betrag`) is formed: gross article prices (`CurrentPreisart` 1) make a
// receipt of a customer without VAT print its net amount, taken from the gross line with the rate the
// receipt was taxed with; `RappenRundung` 2 rounds to five cents, anything else to the cent.
struct TGastroBetragsregel {
    bool BruttoPreise = true;
    int RappenRundung = 0;
};
double GastroJournalBetrag(double preis, double menge, double rabatt, int kundeBruttoNetto, double mwstProzent,
                           const TGastroBetragsregel& regel);
// `Markierung` of an article-journal line: 2 a customer without VAT, else 1 an out-of-house line
// (`AusserhausMwSt` >= 0), else 0.
int GastroJournalMarkierung(double ausserhausMwSt, int kundeBruttoNetto);

// The payment texts: of a receipt group (`ArtZahlung`; kind 6 "CHIP-ZAHLUNG", which the restaurant's own
// texts lack) and the short one of the group header ("BAR" for cash; other kinds keep the text they have).
QString GastroBerichtArtZahlung(int zahlungsart);
std::optional<QString> GastroKurzZahlart(int zahlungsart);

// One row per receipt of the selection (Offen: the till's open receipts; Abrechnung: one closing; Bereich:
// the closings of a till and date range), by payment kind and newest first: Firma, Kassa, Tischnummer,
// Periode_bv, Barverkauf_nr, Angestellte, Kunde, Erfassung, Zahlungsart, BarBetragGesamt, KundeBruttoNetto,
// MWSTABetrag .. MWSTDBetrag, NettoABetrag .. NettoDBetrag, Anfangsbestand, Entnahme1 .. Entnahme10,
// Einlage1 .. Einlage10, SatzTyp, Tagesabrechnung, TagesabrechnungNummer, ArtZahlung.
TBerichtsZeilen GastroBerichtsBelege(const TBerichtsauswahl& a, const QSqlDatabase& db = MainDb());
// The article lines of the same receipts by group, article and time: Artikel, Name_AR, Einheit, Name_AG,
// Menge, Preis, Rabatt, Erfassung, KundeBruttoNetto, Firma, Name_FI, Kunde, Name_KU, Betrag.
TBerichtsZeilen GastroBerichtsArtikel(const TBerichtsauswahl& a, const TGastroBetragsregel& regel, const QSqlDatabase& db = MainDb());
// The cash block of the open day of the restaurant till, computed from its cash book (all zero without open
// receipts): printing the open day writes nothing.
TKassenblock GastroOffenerKassenblock(int firma, int kassa, const QSqlDatabase& db = MainDb());

// The closings of the list filter, newest first, one row per till and closing with its sums over the
// receipts of the ticked kinds: Firma, Kassa, Tagesabrechnung, TagesabrechnungNummer, BarBetragGesamt,
// MWSTABetrag .. MWSTDBetrag, NettoABetrag .. NettoDBetrag.
TBerichtsZeilen GastroAbrechnungenMitSummen(const TAbrechnungsListenFilter& f, const QSqlDatabase& db = MainDb());

// The article journal of a till: receipts captured from Von up to, and without, Bis; customers from
// VonKunde to BisKunde; every status.
struct TGastroJournalFilter {
    int Firma = 0;
    int Kassa = 0;
    QDateTime Von, Bis;
    int VonKunde = 0;
    int BisKunde = std::numeric_limits<int>::max();
};
// By rate, group, article and time: Artikel, Name_AR, Einheit, Name_AG, Menge, Preis, Rabatt, Erfassung,
// KundeBruttoNetto, AusserhausMwSt, ArtikelMwSt, MwStProzent, Barverkauf_nr, Tischnummer, Firma, Name_FI,
// Kunde, Name_KU, Kunden_Strasse, Kunden_PLZ, Kunden_Ort, Betrag, Markierung.
TBerichtsZeilen GastroJournal(const TGastroJournalFilter& f, const TGastroBetragsregel& regel, const QSqlDatabase& db = MainDb());

// The journal of one employee: his open receipts, or those of one closing. By payment kind, group, article
// and time: Zahlungsart, ArtZahlung, Artikel, Name_AR, Einheit, Name_AG, Menge, Preis, Rabatt, Erfassung,
// KundeBruttoNetto, Betrag.
TBerichtsZeilen GastroAngestelltenJournal(int firma, int kassa, int angNr, std::optional<int> tagesabrechnungNummer,
                                          const TGastroBetragsregel& regel, const QSqlDatabase& db = MainDb());

// What a waiter has taken since the last closing: his open receipts of every kind, each counted once.
double KellnerEinnahmen(int firma, int kassa, int angNr, const QSqlDatabase& db = MainDb());
