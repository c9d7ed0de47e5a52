#pragma once

#include "core/session.h"

#include <QList>
#include <QString>
#include <functional>

// The hand-over of a chosen master record to the form that opened a master form as a picker.
//
// A form that needs an article, customer or supplier opens the master form through OpenAuswahl with its
// caller code (TAufrufKontext); the master form's hand-over button then calls Uebergebe...(code, record),
// which passes the record to the target registered under that code. Targets live in the subsystems that
// own the caller's controls (document editor, tills, purchasing, exchange, reports) and register at
// start-up, so the master forms never include a later subsystem.
//
// A target writes the record into its controls and focuses its field. It answers true when it took the
// record (the master form then closes) and false when it cannot take it now, for example because the
// document editor shows another page (the master form stays open and nothing is written). A code without
// a registered target does nothing, and so does a code the record kind does not know.

struct TArtikelUebergabe {
    QString Artikel;
    QString Name;  // Name_AR
};

struct TKundeUebergabe {
    int Firma = 0;
    int Kunde = 0;
    QString Name;     // Name_KU
    QString Strasse;  // Strasse_Hnr
    QString Ort;      // trimmed PLZ, a blank, trimmed Ort
};

struct TLieferantUebergabe {
    int Lieferant = 0;
    QString Name;  // Name_LF
};

using TArtikelZiel = std::function<bool(const TArtikelUebergabe&)>;
using TKundeZiel = std::function<bool(const TKundeUebergabe&)>;
using TLieferantZiel = std::function<bool(const TLieferantUebergabe&)>;

enum class TUebergabeErgebnis {
    KeinZiel,     // the code names no target of this kind, or none is registered yet
    Uebernommen,  // the target took the record
    Abgelehnt,    // the target cannot take it now
};

// The caller codes that take a record of each kind (from the article master, the customer master, the
// supplier master). Registering a target under any other code throws std::invalid_argument.
const QList<TAufrufKontext>& ArtikelZielCodes();
const QList<TAufrufKontext>& KundeZielCodes();
const QList<TAufrufKontext>& LieferantZielCodes();

// Registers (or replaces) the target of a code; an empty function removes it.
void RegisterArtikelZiel(TAufrufKontext code, TArtikelZiel ziel);
void RegisterKundeZiel(TAufrufKontext code, TKundeZiel ziel);
void RegisterLieferantZiel(TAufrufKontext code, TLieferantZiel ziel);

TUebergabeErgebnis UebergebeArtikel(TAufrufKontext code, const TArtikelUebergabe& artikel);
TUebergabeErgebnis UebergebeKunde(TAufrufKontext code, const TKundeUebergabe& kunde);
TUebergabeErgebnis UebergebeLieferant(TAufrufKontext code, const TLieferantUebergabe& lieferant);

// Opening a master form as a picker: the subsystem that owns the form registers an opener under the
// form's class name ("Tfrm_artikelstammdaten", "Tfrm_kundenstammdaten", "Tfrm_lieferanten"). The opener
// creates a new instance, sets AufrufKontext to `code`, shows the hand-over button, shows the form without
// blocking and positions its list on the trimmed `nummer` (no move when empty or not found).
using TAuswahlOpener = std::function<void(TAufrufKontext code, const QString& nummer)>;
void RegisterAuswahlOpener(const QString& formClass, TAuswahlOpener opener);
// False when no opener is registered for the form.
bool OpenAuswahl(const QString& formClass, TAufrufKontext code, const QString& nummer = QString());

// Opening a form for one stored invoice (the payment-status dialog "Tfrm_mahnung" from the invoice overview
// and the customer history). The subsystem that owns the form registers an opener under the form's class
// name; the opener shows the form modally and returns when it is closed, so the caller then reloads its list
// at the same invoice.
struct TRechnungAufruf {
    int Firma = 0;
    int Periode = 0;     // Periode_re
    int Nummer = 0;      // Rechnung_nr
    QString Kundenname;  // as the caller's list shows it; empty: the invoice recipient's name
    int Sprache = 0;     // the document language of the output (TBelegSprache 0..4)
};
using TRechnungOpener = std::function<void(const TRechnungAufruf& aufruf)>;
void RegisterRechnungOpener(const QString& formClass, TRechnungOpener opener);
// False when no opener is registered for the form.
bool OpenRechnungsform(const QString& formClass, const TRechnungAufruf& aufruf);

// Opening a form for one stored order (the order fulfilment "Tfrm_ls_erstellen" and the order's documents
// "Tfrm_ls_re_zu_auftrag" from the order overview). Same rules as the invoice opener above: the opener shows
// the form modally and returns when it is closed.
enum TAuftragZiel { azLieferschein = 0, azRechnung = 1, azLieferscheinUndRechnung = 2, azBarverkauf = 3 };
struct TAuftragAufruf {
    int Firma = 0;
    int Periode = 0;  // Periode_au
    int Nummer = 0;   // Auftrag_nr
    TAuftragZiel Ziel = azLieferschein;  // the document the caller's command asked for
};
using TAuftragOpener = std::function<void(const TAuftragAufruf& aufruf)>;
void RegisterAuftragOpener(const QString& formClass, TAuftragOpener opener);
// False when no opener is registered for the form.
bool OpenAuftragsform(const QString& formClass, const TAuftragAufruf& aufruf);

// Forgets every target and picker opener (tests).
void ClearUebergabeZiele();
