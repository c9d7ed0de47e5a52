#pragma once

#include "documents/rules/belegabfrage.h"
#include "documents/rules/erfassungsanzeige.h"
#include "core/rules/numbering.h"

#include <QList>
#include <QString>
#include <QStringList>

// The local entry table `Artikelpositionen` as one document kind keys it: the scratch rows of the document
// being written, on the local connection. Every kind's data module owns one (`tbl_lieferscheinerfassen`,
// `tbl_rechnungerfassen`, `tbl_auftragerfassen`, `tbl_angeboterfassen`, `tbl_bestellungerfassen`); they all
// work on the one local table, so one document is keyed at a time. The module binds the handlers below to
// the table's events under its published names; the editor reaches a kind's table through
// `FindErfassungsTabelle` and binds its grid to it (the table is the grid's model).
//
// While it exists the table is the position source of `PositionBetrag(kind)` (core/rules/prices.h).
class TErfassungsTabelle : public TBelegAbfrage {
    Q_OBJECT
public:
    TErfassungsTabelle(TBelegArt kind, const QString& name, QObject* parent = nullptr);
    ~TErfassungsTabelle() override;

    TBelegArt Art() const { return m_kind; }

    // Article codes that pass the post check without a lookup, compared upper-cased (the offer's
    // "TEXTBAUSTEIN", "TEILSUMME", "NEUESEITE").
    QStringList FreieArtikelcodes;
    // The page shows sum and margin labels besides the status bar (delivery note and offer).
    bool SummeUndMargeAnzeigen = false;

    // `Oeffnen` opens the table on the local connection, ordered by position id.

    // The statements on the local table that every module holds under its own names
    // (`qry_lieferscheinerfassen_loeschen`, `qry_GesamtnettoSumme_LS`, `qry_Gewinnspanne_LS`,
    // `qry_positionen_vorhanden` and their twins).
    // "delete  from Artikelpositionen": empties the local table (the open table is read anew).
    void Leeren();
    // The sum of `Gesamt`; 0 for an empty table.
    double GesamtnettoSumme() const;
    // The sum of (Preis x (100 - Rabatt) / 100 - Einkaufspreis) x Menge; 0 for an empty table.
    double Gewinnspanne() const;
    // A row with a non-blank article exists.
    bool PositionenVorhanden() const;

    // The handlers of the pattern.
    // A new row: the next position id of the local table, quantity 1, empty texts and zeros elsewhere.
    void NeueZeile();
    // Before a row is posted: a non-blank article that does not exist is refused with the message
    // "Position kann nicht abgespeichert werde!" CR CR "Artikel existiert nicht." and the post is aborted
    // silently (EAbort), so the row stays in edit. So is a row whose quantity, size quantities, prices,
    // discount or line is not a finite number within its bound (core/rules/betragsgrenzen.h), with the same
    // first line and the rule's message naming the row. Texts longer than their field are cut to its width.
    void PruefeZeile();
    // After a post or delete: the sum (and margin) of the document on the editor's displays. Never throws.
    void ZeigeSummen();
    // After the current row changed: the editor's unit-price list for the row's article and quantity on the
    // page's date, once more on the current time when that fails. Never throws.
    void ZeigePreisliste();

    // The persistent fields: name, width of texts in characters (0: not a text), display format.
    struct TFeld {
        const char* name;
        int breite;
        const char* format;
    };
    static const QList<TFeld>& Felder();
    // The most characters of a line's designation (`ArtikelName`) for the kind: as many as the column its
    // lines are stored in holds (255; a purchase order's 50).
    static int ArtikelnameBreite(TBelegArt kind);

private:
    TBelegArt m_kind;
};

// The entry table of a kind while its module exists, else nullptr.
TErfassungsTabelle* FindErfassungsTabelle(TBelegArt kind);
