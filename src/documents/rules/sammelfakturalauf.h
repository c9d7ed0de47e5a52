#pragma once

#include "core/data/database.h"
#include "core/session.h"
#include "documents/rules/belegausgabe.h"

#include <QDate>
#include <QString>
#include <QStringList>
#include <functional>
#include <optional>

// The collective-invoicing tab of the invoice page ("Sammelfaktura"): the checks of its fields, the summary
// question, the start log, the backup before the run, the run itself, the repeat of the output and the
// pro-forma run. The tab collects its fields into a TSammelfakturaEingaben and calls these functions; they
// run without the window, on the connection and for the firm they are given. The run and the repeat are the
// invoicing routine's, registered by the document output.

// The tab's fields as typed and the invoice settings the run reads.
struct TSammelfakturaEingaben {
    // Start tab
    QString Periode;                   // ed_periode_re_sa
    QString Rechnungsdatum;            // ed_datum_re_sa, "dd.MM.yyyy"
    QString Valutadatum;               // ed_datum_valuta_sa
    int Datumsfilter = 0;              // rg_datumsfilter_sa: 0 every date, 1 from-to
    QString VonDatum, BisDatum;        // ed_vondatum_sa, ed_bisdatum_sa
    int Kundenauswahl = 0;             // rg_kundenauswahl_sa: 0 every customer, 1 one customer
    QString Kunde;                     // ed_kunde_sa
    QString KundeName;                 // ed_kunde_sa_name
    QString Leistungszeitraum;         // ed_leistungszeitraum_sa
    bool Sicherung = false;            // sw_sicherung_sa
    // Repeat tab
    QString PeriodeWiederholung;       // ed_periode_sa_w
    QString VonRechnung, BisRechnung;  // ed_vonrechnung_sa, ed_bisrechnung_sa
    // Invoice settings
    QString Drucker, Papier, Zufuhr;   // cb_drucker_re, cb_papier_re, cb_zufuhr_re
    int Kopien = 1;                    // ed_anzahl_re
    bool Pdf = false;                  // cb_rechnung_als_pdf_sa
    bool PdfBeiWiederholung = false;   // cb_pdf_bei_wiederholungsdruck
    QString PdfOrdner;                 // ed_pdf_ablage_faktura
    QString ZsDrucker, ZsPapier, ZsZufuhr;  // cb_drucker_zs, ...
    int ZsKopien = 1;
    bool Zahlscheine = false;          // cb_zahlschein_aktivieren
    bool ZahlscheinFragen = false;     // cb_wartefenster_zahlschein_ls
    QStringList Kopftext, Fusstext;    // the proposals of the current document language
    // Progress of the run (rows while invoicing, invoices while printing). It may throw to cancel: while
    // the invoicing transaction is open that takes the whole run back.
    std::function<void(int wert, int maximum)> Fortschritt;
    // The status bar's hint panel; optional.
    std::function<void(const QString& text)> Status;
};

// What the tab's values mean once checked.
struct TSammelfakturaAuswahl {
    int Periode = 0;
    QDate Rechnungsdatum, Valutadatum;
    QDate VonDatum, BisDatum;  // both null: every delivery date
    int Kunde = -1;            // -1: every customer
};

// Steps before a run, in its order: the backup folder of a server database (with the backup switch), the
// firm, the period, the invoice and value dates, VAT rates on the value date, the special customer, the date
// filter. The message of the first that fails, or an empty text and the values in `auswahl`.
QString PruefeSammelfaktura(const TSammelfakturaEingaben& e, TSammelfakturaAuswahl& auswahl, const QSqlDatabase& db = MainDb(),
                            int firma = Session().CurrentFirma);

// "Rechnungsdatum = ..." up to the customer line: what the run is asked to start with.
QString SammelfakturaZusammenfassung(const TSammelfakturaEingaben& e);

// The backup before a run: the embedded database into `BackupFolder`, a server database with its dump tool
// into that folder ("Ablageort existiert nicht!" when it is missing). Throws ETestException
// "Sicherungskopie konnte nicht erstellt werden!" with the reason when no archive was made.
void SammelfakturaSichern(const QSqlDatabase& db = MainDb());

// What the invoicing routine did for the tab.
struct TSammelfakturaBericht {
    bool Gefunden = false;       // delivery notes were invoiced (run) or invoices found (repeat)
    int VonRechnung = -1, BisRechnung = -1;
    int Rechnungen = 0;
    int Ausgegeben = 0;
    QStringList Fehler;          // one line per invoice whose output failed
};
// The run: the invoicing in its own transaction (an error or a cancel rolls it back and was shown), then
// the output after the commit, each failed invoice reported. Nothing when it was rolled back.
using TSammelfakturaLauf = std::function<std::optional<TSammelfakturaBericht>(
    const TSammelfakturaEingaben& e, const TSammelfakturaAuswahl& auswahl, int firma, const QSqlDatabase& db)>;
// The repeat: the output of invoices `von`..`bis` of period `periode` again, without a transaction.
using TFakturaWiederholung = std::function<TSammelfakturaBericht(const TSammelfakturaEingaben& e, int periode, int von,
                                                                 int bis, int firma, const QSqlDatabase& db)>;
void RegisterSammelfakturaLauf(TSammelfakturaLauf lauf, TFakturaWiederholung wiederholung);

// The start button on the start tab: checks, the question with the summary, the start log, the backup,
// the run and its closing message. Nothing when it was refused, declined or rolled back.
std::optional<TSammelfakturaBericht> SammelfakturaStarten(const TSammelfakturaEingaben& e, const QSqlDatabase& db = MainDb(),
                                                          int firma = Session().CurrentFirma);

// The start button on the repeat tab: the checks of the repeat's own period and range, then the output.
std::optional<TSammelfakturaBericht> FakturaWiederholen(const TSammelfakturaEingaben& e, const QSqlDatabase& db = MainDb(),
                                                        int firma = Session().CurrentFirma);

// The pro-forma's selection: the open delivery notes (Status 40..49) of every period, narrowed by the
// customer and date filters. The checks of the invoice and value dates and of VAT run only on the start tab
// (`startTab`); the filters it reads are checked on both tabs. The message of the first check that fails, or
// an empty text and the selection in `auftrag`.
QString ProbefakturaAuswahl(const TSammelfakturaEingaben& e, bool startTab, TProbefakturaAuftrag& auftrag,
                            const QSqlDatabase& db = MainDb(), int firma = Session().CurrentFirma);

// "Probefaktura": checks, then the pro-forma invoices in the preview window. Writes nothing. False when it
// was refused or found no delivery note (said so).
bool ProbefakturaStarten(const TSammelfakturaEingaben& e, bool startTab, const QSqlDatabase& db = MainDb(),
                         int firma = Session().CurrentFirma);
