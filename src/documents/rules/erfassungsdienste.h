#pragma once

#include "core/rules/numbering.h"
#include "core/rules/stock.h"
#include "core/session.h"

#include <QDate>
#include <QSqlDatabase>
#include <QString>
#include <QStringList>
#include <functional>
#include <optional>

// Services the document editor calls that other parts of the program provide: the size dialog and the
// article list picker (document entry), the serial-number choice (master data), the invoicing of a
// delivery note and the clean-up of the mail folder (document output).
// Each provider registers its function once at start-up (the program block wires them in
// RegisterDocumentsInstances); until one is registered the editor goes on without the service, as the
// comment of each hook says.

// ---- Size dialog ----------------------------------------------------------------------------------------

// What the editor hands the size dialog before showing it for the current row of a page's entry table.
struct TGroessenAufruf {
    TBelegArt Art = baLieferschein;           // the page whose entry table holds the row
    int ID_GS = -1;                           // ed_ID_GS: the article's size scheme
    QString Artikel;                          // ed_artikel
    QString Artikelbezeichnung;               // ed_artikelbez (Name_AR)
    bool BeimVerlassen = false;               // cb_onexit: opened by leaving the article field
    std::optional<QString> Lagerort;          // ed_lagerort; empty: the dialog keeps its own
    std::optional<TGroessenArray> Mengen;     // the row's Menge1..Menge30 (FillGroessenauswahl); empty for an empty table
};
// Shows the dialog modally; it writes the row and calls the page's article and quantity exits itself.
using TGroessenauswahl = std::function<void(const TGroessenAufruf& aufruf)>;
void RegisterGroessenauswahl(TGroessenauswahl dialog);
bool HasGroessenauswahl();
// Runs the registered dialog (AufrufKontext is set by the caller); nothing without one.
void ZeigeGroessenauswahl(const TGroessenAufruf& aufruf);
// True while the dialog is showing: its hand-over calls the article exit, which must not open it again.
bool GroessenauswahlZeigt();

// ---- Article list picker --------------------------------------------------------------------------------

// Shows the article list modally for the page of the caller code (akLieferschein, akRechnung, akAuftrag,
// akAngebot, akBestellung); it appends the ticked articles to the page's entry table and runs the page's
// exits. False when no picker is registered (the caller says that the function is not available).
using TArtikelliste = std::function<void(TAufrufKontext code)>;
void RegisterArtikelliste(TArtikelliste liste);
bool ZeigeArtikelliste(TAufrufKontext code);

// ---- Serial-number choice -------------------------------------------------------------------------------

// Shows the serial numbers of an article ("Seriennummern zu Artikel " + name) and answers the chosen number,
// empty when none was chosen. Without a registered choice the article exit chooses no serial number.
using TSeriennummernwahl = std::function<QString(const QString& artikel, const QString& artikelname)>;
void RegisterSeriennummernwahl(TSeriennummernwahl wahl);
bool HasSeriennummernwahl();
bool SeriennummernwahlZeigt();
QString WaehleSeriennummer(const QString& artikel, const QString& artikelname);

// ---- Invoicing a delivery note --------------------------------------------------------------------------

// The invoicing run for exactly one stored delivery note (output choices "LS + Rechnung" and "Hand-LS +
// Rechnung"), inside the caller's save transaction: it turns the note's rows into one invoice (Status 50)
// numbered in the invoice period, books the statistics and prints the invoice or writes its mail PDF.
struct TLieferscheinFaktura {
    int Firma = 0;
    int RechnungsPeriode = 0;          // GetAktuellePeriode(baRechnung)
    int LieferscheinPeriode = 0;
    int LieferscheinNummer = 0;
    QDate Rechnungsdatum;              // invoice and value date: the delivery date
    QString Leistungszeitraum;
    TBelegSprache Sprache = 0;
    // The invoice page's printer settings (cb_drucker_re, cb_papier_re, cb_zufuhr_re, ed_anzahl_re).
    QString Drucker, Papier, Zufuhr;
    int Kopien = 1;
    bool PdfArchiv = false;            // cb_rechnung_als_pdf_sa
    QString PdfOrdner;                 // ed_pdf_ablage_faktura, quotes stripped
    // The payment slip (cb_drucker_zs, ...): printed when Zahlschein, asking first with ZahlscheinFragen.
    QString ZsDrucker, ZsPapier, ZsZufuhr;
    int ZsKopien = 1;
    bool Zahlschein = false;
    bool ZahlscheinFragen = false;
    bool Drucken = false;              // print path: the invoice to the printer
    bool MailPdf = false;              // mail path: "EMAILS/RechnungNr_<n>.pdf", no print
    // Given: the head and foot text of the invoice rows (the invoice page's proposals); else the note's stay.
    std::optional<QStringList> Kopftext, Fusstext;
};
// Errors are thrown, so the caller's transaction rolls back.
using TFakturaLauf = std::function<void(const TLieferscheinFaktura& auftrag, const QSqlDatabase& db)>;
void RegisterLieferscheinFaktura(TFakturaLauf lauf);
bool HasLieferscheinFaktura();
void RunLieferscheinFaktura(const TLieferscheinFaktura& auftrag, const QSqlDatabase& db = MainDb());

// ---- Mail folder ----------------------------------------------------------------------------------------

// Empties the program's mail folder of the PDFs earlier outputs left there, so a mail finds only the file
// this save writes. The document output registers DeleteMailAnhaenge; without it nothing is deleted.
using TMailAnhaengeLoeschen = std::function<void(TBelegArt kind)>;
void RegisterMailAnhaengeLoeschen(TMailAnhaengeLoeschen loeschen);
void LoescheMailAnhaenge(TBelegArt kind);

// Forgets every registered service (tests).
void ClearErfassungsdienste();
