#pragma once

#include "core/data/query.h"
#include "core/data/sqlwindowmodel.h"
#include "documents/rules/erfassungsanzeige.h"

#include <QString>
#include <QStringList>
#include <functional>

class QObject;
class TBelegAbfrage;
class TDataSet;

// The stored rows of documents (`Artikelpositionen`, `ArtikelpositionenVorschau`) as the document modules
// read and append them.

// The defaults of a stored row appended through a module's insert query (`qry_lieferschein_positionen`
// and its twins): 0 in every number and key, the empty date (30.12.1899) in invoice, value and order date,
// today as delivery date, now as entry and user time, empty texts. The save code overwrites what it knows.
// Preview rows leave `Info` alone; the order modules leave the order link (`Periode_au_merken`,
// `Auftrag_nr_merken`) alone.
void SetzeStandardwerteBelegzeile(TDataSet& zeile, bool mitInfo = true, bool mitAuftragsbezug = true);
// The defaults of a stored offer row (`Angebotspositionen`): 0 in numbers, keys, status, the subtotal and
// page-break counters and the formula flag, today as offer date, now as entry and user time, empty texts,
// "NOSESSION" as program run.
void SetzeStandardwerteAngebotszeile(TDataSet& zeile);
// The defaults of a row of an offer template (`AngeboteVorlagen`): 0 in numbers, empty texts.
void SetzeStandardwerteVorlagenzeile(TDataSet& zeile);

// The customer name of the overviews, cut to `breite` characters: the master customer's name, for a
// one-time customer (`Kunde` 0) the name typed on the document.
QString Kundenname(int kunde, const QString& nameKU, const QString& nameEKU, int breite);
// The calculated field `Kundenname` of an overview statement that selects `Kunde`, `Name_KU`, `Name_EKU`.
void AddKundenname(TDataSet& uebersicht, int breite);

// The overview statement of a kind (main connection), one line per document: `sql` builds it around the
// expression of the search key `KANU`, the typed one-time name followed by the customer's name, both
// trimmed and empty where missing, over `max(<tabelle>.Name_EKU)` and `max(Kundenstamm.Name_KU)`. Joining
// texts is the one thing that differs between the databases.
TBelegAbfrage* NeueUebersicht(const QString& name, const QString& tabelle,
                              const std::function<QString(const QString& kanu)>& sql, QObject* parent);

// One line per document of a window-grid overview, grouped from the document's position rows (as `P`).
struct TUebersichtsGruppe {
    QString Spalten;         // the grouped columns, `Firma`, `Kunde` and `Name_EKU` among them: "P.Firma, max(P.Kunde) as Kunde, …"
    QString Positionen;      // the table of the rows
    QStringList Schluessel;  // the document's key columns, the order of the rows' index on them
    QString Bedingung;       // the rows a line groups
    // Lines are listed when one of their rows meets this as well; it is what the model filter `Filter`
    // asks of the grouped line. Both empty: every line.
    QString Auswahl;
    QString Filter;
};
// The derived table of a window-grid overview, `(select …) <alias>`, with the parts that let the window
// model read a page through the key index (TGruppenTabelle): each line finds its customer once, not each of
// its rows, and gains `Name_KU`, `KANU` and `Kundenname` (the master customer's name, the typed one for a
// one-time customer, cut to `breite` characters). `zusatz` adds columns of further joins written in `joins`
// (the grouped line is `U`).
TGruppenTabelle UebersichtsTabelle(TSqlDialect dialekt, const TUebersichtsGruppe& gruppe, int breite, const QString& alias,
                                   const QString& zusatz = QString(), const QString& joins = QString());

// The columns of a position table for a select, each as "Tabelle.Spalte", without those named in
// `ohne` (a joined table delivers them: the unit comes from the article master).
QString Positionsspalten(const QString& tabelle, const QStringList& ohne = {});

// The delivery-note overview buttons by the current line: an invoiced note (status above 49 or an invoice
// number) can be neither changed nor invoiced again, one with an invoice number not deleted, and a
// one-time customer has no address label.
TLieferscheinUebersichtAktionen LieferscheinUebersichtAktionen(int status, int rechnungNr, int kunde);
