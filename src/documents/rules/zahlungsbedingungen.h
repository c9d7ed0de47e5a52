#pragma once

#include "core/session.h"
#include "documents/rules/rechnungssummen.h"

#include <QDate>
#include <QString>

// The payment terms below the totals of a printed invoice: a small table with a cash-discount row and a
// net row (days, due date, amount to pay), or one line with the net due date, or nothing. The invoice
// report and its preview and pro-forma twins fill their components (`lbl_skontotext`, `lbl_skontodatum`,
// `lbl_skontobetrag`, `lbl_nettotage`, `lbl_nettodatum`, `lbl_nettobetrag`, `lbl_zahlungbis`) from it.

// The five texts of the document language: the editor's `ed_nettokassareport`, `ed_tagemitreport`,
// `ed_skontoreport`, `ed_tagenettoreport`, `ed_zahlungbisreport` (with the language's suffix). The net-cash
// text is a blank followed by the edit's text. A language outside 0..4 keeps the built-in " NETTO KASSE!",
// "Tage mit", "Skonto", "Tage netto", "ZAHLUNG bis:".
struct TZahlungsbedingungenTexte {
    QString NettoKasse, TageMit, Skonto, TageNetto, ZahlungBis;
};
TZahlungsbedingungenTexte ZahlungsbedingungenTexte(TBelegSprache sprache);

struct TZahlungsbedingungenBlock {
    enum TForm { Keine, Tabelle, Zeile };
    TForm Form = Keine;
    // Form Tabelle: the discount row and the net row.
    QString Skontotext, Skontodatum, Skontobetrag;
    QString Nettotage, Nettodatum, Nettobetrag;
    // Form Zeile: "Zahlung bis: 15.03.2024 Zahlbar ohne Abzug!".
    QString ZahlungBis;
};
// The block of one invoice. The table shows when discount days, percentage and discount base (in cents)
// are not 0; else the single line when net days are not 0; else nothing. The dates are the invoice's due
// dates (`skontoGueltigBis`, `zahlungBis`: those it stores, so print and dunning agree); the amounts to pay
// are the total less the discount and the total, to five cents for rounding 1 and 2. A credit note's
// caller hides the block.
TZahlungsbedingungenBlock ZahlungsbedingungenBlock(const TZahlungsbedingungen& bedingungen, const QDate& skontoGueltigBis,
                                                   const QDate& zahlungBis, const TRechnungsbetraege& betraege,
                                                   int rappenRundung, const QString& waehrung,
                                                   const TZahlungsbedingungenTexte& texte);
