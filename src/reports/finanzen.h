#pragma once

#include "core/data/database.h"
#include "core/rules/prices.h"
#include "core/session.h"

#include <QDate>
#include <QDateTime>
#include <QList>
#include <QSqlDatabase>
#include <QString>
#include <array>

// The firm's money in three views (paid invoices, open items, expenses) and the entry of expenses, without a
// window: the financial overview only collects its filters, calls these and shows what comes back.

// A period of whole days: every moment of Von and of Bis belongs to it.
struct TFinanzZeitraum {
    QDate Von, Bis;
};
// 1 January of this year to 1 January of the next, both included.
TFinanzZeitraum StandardZeitraum(const QDate& heute);

// The customer kind of the invoice lists (the items of the filter group, in their order).
enum TKundenartFilter {
    kfAlle = 0,       // "Alle Ausgangsrechnungen" / "Alle offenen Posten"
    kfInnerGem = 1,   // "nur innergem. Lieferungen"
    kfDrittland = 2,  // "nur sonstige steuerfreie Rechnungen (Drittländer)": other customers, invoices without VAT
};

// One invoice of the two invoice lists, its position rows collapsed.
struct TFinanzRechnung {
    int Firma = 0;
    QDateTime Rechnungsdatum, BezahltAm, ZahlungBis;
    int Periode_re = 0, Rechnung_nr = 0, Kunde = 0, Status = 0, Rechnungsempfaenger = 0, Land = 0;
    QString Name_EKU, ZahlungsStatus, Hinweis;
    // paid list: the paid amount; open items: the invoice amount
    double Rechnungsbetrag = 0;
    double Rechnungsbetrag_Bezahlt = 0;
    // the invoice's total, of which a payment is a share
    double Rechnungssumme = 0;
    // paid list: the VAT per class contained in the payment; open items: the VAT still open per class
    std::array<double, 4> Mwst{};
    // paid list: the net per class contained in the payment (the stored net scaled as its VAT is,
    // BezahlterAnteil); open items: the net per class the invoice stored
    std::array<double, 4> Netto{};
    QString Name_KU, UIDNummer, Strasse_Hnr, PLZ, Ort, EMail1, Name_LA;

    // the customer's name, or the one-off name for customer 0
    QString Kundenname() const;
    // the name column's sort key: the trimmed one-off name followed by the trimmed customer name
    QString KANU() const;
};

struct TFinanzSummen {
    double Gesamt = 0;       // gross
    double GesamtNetto = 0;  // gross less every VAT
    std::array<double, 4> Mwst{};
    std::array<double, 4> Netto{};  // the stored nets of the classes where VAT was charged on them
    double NettoOhneMwst = 0;       // the income that bears no VAT; 0 while below 0.10 either way
};

// Invoices (status 50 and above) paid within the period, newest period and number first, listed under their
// invoice recipient. A recipient whose intra-community flag is empty counts as domestic. A payment below the
// invoice total (a cash discount, a write-off) carries that share of each class's net, as it carries that
// share of its VAT, so gross = VAT + nets + untaxed income for every invoice.
QList<TFinanzRechnung> BezahlteRechnungen(TKundenartFilter filter, const TFinanzZeitraum& zeitraum,
                                          const QSqlDatabase& db = MainDb(), int firma = Session().CurrentFirma);
// The totals of exactly the invoices BezahlteRechnungen lists, with the nets per class.
TFinanzSummen BezahlteRechnungenSummen(TKundenartFilter filter, const TFinanzZeitraum& zeitraum, const QSqlDatabase& db = MainDb(),
                                       int firma = Session().CurrentFirma);
// Invoices dated within the period that are neither "Bezahlt" nor "Uneinbringbar", listed under their invoice
// recipient and filtered by its kind as the paid list is. Partial payments do not reduce them. A cancelled
// invoice ("Storniert") and its cancellation (Status 52) settle each other: neither is an open item.
QList<TFinanzRechnung> OffenePosten(TKundenartFilter filter, const TFinanzZeitraum& zeitraum, const QSqlDatabase& db = MainDb(),
                                    int firma = Session().CurrentFirma);
// The totals of exactly the open items listed: the open VAT per class, no net per class.
TFinanzSummen OffenePostenSummen(TKundenartFilter filter, const TFinanzZeitraum& zeitraum, const QSqlDatabase& db = MainDb(),
                                 int firma = Session().CurrentFirma);
// The statements behind the lists, parameters pfirma, pvon, pbis (the day after the period) and pschalter.
QString BezahlteRechnungenSql(TKundenartFilter filter);
QString OffenePostenSql(TKundenartFilter filter);
// The totals of listed invoices: gross, VAT per class, gross less VAT; `mitNetto` (the paid list) adds the
// stored nets per class and "Netto o. VAT" (rounded to cents).
TFinanzSummen FinanzSummen(const QList<TFinanzRechnung>& rechnungen, bool mitNetto);

// Expenses ----------------------------------------------------------------------------------------------

// The filter combos' item that filters nothing.
inline const QString kAlleAnzeigen = QStringLiteral("ALLE ANZEIGEN");

struct TAusgabenFilter {
    QString Ausgabenart = kAlleAnzeigen;
    QString Konto = kAlleAnzeigen;
};
// "Anzeigen" with both filters set: ETestException with the two-line message.
void PruefeAusgabenFilter(const TAusgabenFilter& filter);

struct TAusgabe {
    int ID = 0;  // 0: not stored yet
    int Firma = 0;
    QDate Datum;
    QString Ausgabenart, Konto, Zusatztextkurz, Zusatztextlang, Zusatztextkurz2, Zusatztextkurz3, Zusatztextkurz4;
    double Betrag = 0, MwSt = 0, MwStB = 0, MwStC = 0, Zoll = 0;
};
// A new expense as "neue Ausgabe" starts it.
TAusgabe NeueAusgabe(const QString& standardkonto, const QDate& heute, int firma = Session().CurrentFirma);

struct TAusgabenSummen {
    double Betrag = 0, MwSt = 0, MwStB = 0, MwStC = 0, Zoll = 0;
};

// The firm's expenses of the period, newest first. The list takes one filter: the account when both are set.
QList<TAusgabe> Ausgaben(const TFinanzZeitraum& zeitraum, const TAusgabenFilter& filter, const QSqlDatabase& db = MainDb(),
                         int firma = Session().CurrentFirma);
// Their totals; both filters apply together.
TAusgabenSummen AusgabenSummen(const TFinanzZeitraum& zeitraum, const TAusgabenFilter& filter,
                               const QSqlDatabase& db = MainDb(), int firma = Session().CurrentFirma);
// Stores the expense in its own transaction: a new one (ID 0) gets the next key of the whole table, across
// firms; a stored one is updated under its key and firm (ETestException when another workstation deleted it).
void AusgabeSpeichern(TAusgabe& ausgabe, const QSqlDatabase& db = MainDb());
void AusgabeLoeschen(int id, const QSqlDatabase& db = MainDb(), int firma = Session().CurrentFirma);

// Typed amounts and dates of the entry fields: "12,50" or "12.50"; "31.12.2024" or "31.12." (this year).
// Anything else: ETestException naming the field, nothing stored.
double BetragAusEingabe(const QString& text, const QString& feld);
QDate DatumAusEingabe(const QString& text, const QString& feld, const QDate& heute);

// Proposed file names of the PDF dialog: "<wort>_<ddmmyyyy>.pdf".
QString FinanzPdfName(const QString& wort, const QDate& heute);

// The sort text after a click on a title: the field ascending ("  ASC"), the same field again descending
// (" DESC"), and after a descending sort ascending again.
QString NaechsteSortierung(const QString& alt, const QString& feld);
