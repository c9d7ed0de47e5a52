// The order page: the position fields (article, quantity, price, discount), "+ Position", the article grid's
// hand-over and the buttons of the position panel.
#include "documents/entry/frm_artikelpositionen_au.h"

#include "core/data/dataset.h"
#include "core/prompts.h"
#include "core/rules/lookups.h"
#include "core/ui/eingabe.h"
#include "documents/entry/frm_artikelpositionen.h"
#include "documents/entry/frm_texteerfassen.h"
#include "documents/rules/belegtexte.h"
#include "documents/rules/erfassungsdienste.h"
#include "documents/rules/erfassungstabelle.h"

#include <QDateEdit>
#include <QLineEdit>

// Handles the order page's position fields, all working on the current row of the entry table.
// Leaving the article field looks the article up, may add a serial number, reprices a row that
// already has a quantity and refills the list of prices. Leaving the quantity field prices the row
// anew, while price and discount only book the line amount again. "+ Position" posts a fresh row
// and returns to the article field, where the cycle starts over.
void TAuftragsSeite::ed_artikel_auEnter() {
    SetStatus(1, QStringLiteral("F3=man. Preiseingabe;F5=Artikeldaten;F6=Auswahlliste;F12=Größenauswahl"));
    Rahmen().DisablePositionTabStops(baAuftrag);
}

bool TAuftragsSeite::ed_artikel_auKeyDown(int key) { return ArtikelTaste(key); }

void TAuftragsSeite::ed_artikel_auExit() {
    SetStatus(1, QString());
    const QString text = ed_artikel_au->text().trimmed();
    TErfassungsTabelle* t = Tabelle();
    if (text.isEmpty() || !ZeileInBearbeitung(t))
        return;
    TArtikelDaten a;
    if (!ArtikelFeldNachschlagen(a))
        return;
    // The article is read back from the row after the lookup, not taken from the typed text.
    const QString artikel = t->AsString(QStringLiteral("Artikel"));
    const TBelegSprache sprache = Rahmen().GetBelegSprache();
    // The size dialog may have priced and posted the row already.
    if (ZeileInBearbeitung(t) && a.HatSeriennummern && !SeriennummernwahlZeigt() && HasSeriennummernwahl()) {
        // Cleared before the dialog opens, so a code from an earlier choice is not found there
        // while it runs.
        Session().SelectedCode.clear();
        Session().SelectedCode = WaehleSeriennummer(artikel, a.Name_AR);
        const QString code = Session().SelectedCode;
        // The row is tested again because it may have been posted while the dialog was open. An
        // empty code leaves the row unchanged.
        if (!code.isEmpty() && ZeileInBearbeitung(t)) {
            t->SetValue(QStringLiteral("Seriennummer"), code);
            // The caption comes in the document's language, so "Serial no." and "A17" give "Serial
            // no. A17". If the caption is empty, trimming removes the leading blank.
            const QString zeile = TBelegTexte(sprache).Text(QStringLiteral("ed_seriennummer_ls")) + QLatin1Char(' ') + code;
            t->SetValue(QStringLiteral("Text"), zeile.trimmed());
        }
    }
    // Applies to an existing row whose article was changed, not to one still being inserted. Its
    // quantity is already known, so the row is priced as if the quantity field had been left.
    if (ZeileInBearbeitung(t) && t->State() == dsEdit && t->AsFloat(QStringLiteral("Menge")) != 0)
        ed_menge_auExit();
    // Article and quantity are read again, since the steps above may have changed the row. The
    // order date is passed as midnight of that day.
    Rahmen().FillEinzelpreisListe(baAuftrag, t->AsString(QStringLiteral("Artikel")), t->AsFloat(QStringLiteral("Menge")),
                                  QDateTime(ed_datum_au->date(), QTime(0, 0)));
}

// A quantity needs an article first, so the cursor goes back while that field is empty.
void TAuftragsSeite::ed_menge_auEnter() {
    if (ed_artikel_au->text().trimmed().isEmpty())
        ed_artikel_au->setFocus();
}

void TAuftragsSeite::ed_menge_auExit() { PreiseZeileNeu(); }
void TAuftragsSeite::ed_einzelpreis_auExit() { BucheZeilenbetrag(); }
void TAuftragsSeite::ed_rabatt_auExit() { BucheZeilenbetrag(); }

void TAuftragsSeite::BitBtn2Click() {
    TErfassungsTabelle* t = Tabelle();
    if (!t || !t->Active())
        return;
    // The empty row is posted at once, so it is in the table before the article field gets the
    // focus.
    t->Append();
    t->Post();
    ed_artikel_au->setFocus();
}

void TAuftragsSeite::gr_artikeln_auDblClick() { ArtikelAusListe(); }

// ---- Buttons of the position panel ----------------------------------------------------------------------

void TAuftragsSeite::btn_zusatz_auClick() { ZusatztextBearbeiten(); }

void TAuftragsSeite::btn_artikelstamm_auClick() { ArtikelstammOeffnen(); }
void TAuftragsSeite::btn_artikelliste_auClick() { ArtikellisteOeffnen(); }
