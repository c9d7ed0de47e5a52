// The delivery-note page: the position fields (article, quantity, price, discount), "+ Position" and
// "Neu/Abbruch".
#include "documents/entry/frm_artikelpositionen_ls.h"

#include "documents/entry/frm_artikelpositionen.h"

#include "core/data/dataset.h"
#include "core/prompts.h"
#include "core/rules/checks.h"
#include "core/rules/lookups.h"
#include "core/rules/prices.h"
#include "core/uebergabe.h"
#include "core/ui/datensteuerung.h"
#include "documents/rules/belegtexte.h"
#include "documents/rules/erfassungsdienste.h"
#include "documents/rules/erfassungstabelle.h"
#include "documents/entry/frm_texteerfassen.h"
#include "documents/entry/positionsfelder.h"
#include "documents/rules/positionspreis.h"
#include "masterdata/stammdaten.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableView>
#include <QVBoxLayout>

namespace {
const QString kArtikelFehlt = QStringLiteral("Artikel im Artikelstamm nicht vorhanden!");
} // namespace

void TLieferscheinSeite::VerbindeTabelle() {
    if (!BindeTabelle())
        return;
    DBNavigator1 = PositionsNavigator(DBNavigator1, "DBNavigator1");
}

// ---- Article ------------------------------------------------------------------------------------------

void TLieferscheinSeite::ed_artikel_lsEnter() {
    SetStatus(1, QStringLiteral("F3=man. Preiseingabe;F5=Artikeldaten;F6=Auswahlliste;F12=Größenwahl"));
    Rahmen().DisablePositionTabStops(baLieferschein);
}

bool TLieferscheinSeite::ed_artikel_lsKeyDown(int key) { return ArtikelTaste(key); }

void TLieferscheinSeite::ed_artikel_lsExit() {
    SetStatus(1, QString());
    const QString text = ed_artikel_ls->text().trimmed();
    TErfassungsTabelle* t = Tabelle();
    if (text.isEmpty() || !ZeileInBearbeitung(t))
        return;
    ed_artikelsuche->clear();
    TArtikelDaten a;
    ReadArtikelDaten(text, a);
    QString artikel = text;
    if (!a.Gefunden) {
        artikel = SearchMatchcode(mcArtikel, text, Rahmen().ed_firma->text(), QString(), QStringLiteral("%"), false);
        ReadArtikelDaten(artikel, a);
    }
    if (!a.Gefunden) {
        ShowMessage(kArtikelFehlt);
        ed_artikel_ls->setFocus();
        return;
    }
    // Another article than the row held: its price and discount are the program's again.
    if (t->State() == dsInsert || t->OldValue(QStringLiteral("Artikel")).toString().trimmed() != artikel.trimmed()) {
        t->SetValue(QStringLiteral("Info"), OhneMarken(t->AsString(QStringLiteral("Info"))));
        m_preisVonHand = m_rabattVonHand = false;
    }
    const TBelegSprache sprache = Rahmen().GetBelegSprache();
    t->SetValue(QStringLiteral("Artikel"), artikel);
    t->SetValue(QStringLiteral("ArtikelName"), ArtikelNameInSprache(a, sprache));
    t->SetValue(QStringLiteral("Einheit"), a.Einheit);
    if (a.ID_GS > 0 && Session().OpenGroessenschemaOnEntry && !GroessenauswahlZeigt() && HasGroessenauswahl())
        OeffneGroessenauswahl(a, true);
    // The size dialog may have priced and posted the row already.
    if (ZeileInBearbeitung(t) && a.HatSeriennummern && !SeriennummernwahlZeigt() && HasSeriennummernwahl()) {
        Session().SelectedCode.clear();
        Session().SelectedCode = WaehleSeriennummer(artikel, a.Name_AR);
        const QString code = Session().SelectedCode;
        if (!code.isEmpty() && ZeileInBearbeitung(t)) {
            t->SetValue(QStringLiteral("Seriennummer"), code);
            const QString text = TBelegTexte(sprache).Text(QStringLiteral("ed_seriennummer_ls")) + QLatin1Char(' ') + code;
            t->SetValue(QStringLiteral("Text"), text.trimmed());
        }
    }
    if (ZeileInBearbeitung(t) && t->State() == dsEdit && t->AsFloat(QStringLiteral("Menge")) != 0)
        ed_menge_lsExit();
    Rahmen().FillEinzelpreisListe(baLieferschein, t->AsString(QStringLiteral("Artikel")), t->AsFloat(QStringLiteral("Menge")),
                         QDateTime(ed_datum_ls->date(), QTime(0, 0)));
}

// ---- Quantity, price, discount ------------------------------------------------------------------------

void TLieferscheinSeite::ed_menge_lsEnter() {
    if (ed_artikel_ls->text().trimmed().isEmpty())
        ed_artikel_ls->setFocus();
}

void TLieferscheinSeite::ed_menge_lsExit() { PreiseZeileNeu(); }

void TLieferscheinSeite::ed_einzelpreis_lsExit() {
    TErfassungsTabelle* t = Tabelle();
    const bool vonHand = m_preisVonHand;
    m_preisVonHand = false;
    if (!ZeileInBearbeitung(t))
        return;
    if (vonHand)
        t->SetValue(QStringLiteral("Info"), MitMarke(t->AsString(QStringLiteral("Info")), kPreisVonHand));
    t->SetValue(QStringLiteral("Gesamt"), PositionBetrag(baLieferschein));
    t->Post();
}

void TLieferscheinSeite::ed_rabatt_lsExit() {
    TErfassungsTabelle* t = Tabelle();
    const bool vonHand = m_rabattVonHand;
    m_rabattVonHand = false;
    if (!ZeileInBearbeitung(t))
        return;
    if (vonHand)
        t->SetValue(QStringLiteral("Info"), MitMarke(t->AsString(QStringLiteral("Info")), kRabattVonHand));
    t->SetValue(QStringLiteral("Gesamt"), PositionBetrag(baLieferschein));
    t->Post();
}

void TLieferscheinSeite::pnl_details_lsExit() {
    TErfassungsTabelle* t = Tabelle();
    // An untouched blank row is never stored by leaving the panel.
    if (ed_artikel_ls->text().trimmed().isEmpty() && ZeileInBearbeitung(t))
        t->Cancel();
}

void TLieferscheinSeite::AbschliessenAktuellePosition() {
    // The field the save was called from is left first, as a click on the button would leave it: a
    // quantity typed without leaving its field is priced before the row is stored.
    Tfrm_artikelpositionen& r = Rahmen();
    QWidget* w = QApplication::focusWidget();
    if (!w || !r.AktuellesFeld() || !Tfrm_artikelpositionen::InnerhalbVon(w, r.AktuellesFeld()))
        return;
    r.SetzeAktuellesFeld(nullptr);
    if (Tfrm_artikelpositionen::InnerhalbVon(w, ed_artikel_ls)) {
        ed_artikel_lsExit();
        if (ZeileInBearbeitung(Tabelle()) && !ed_artikel_ls->text().trimmed().isEmpty())
            ed_menge_lsExit();
    } else if (Tfrm_artikelpositionen::InnerhalbVon(w, ed_menge_ls)) {
        ed_menge_lsExit();
    } else if (Tfrm_artikelpositionen::InnerhalbVon(w, ed_einzelpreis_ls)) {
        ed_einzelpreis_lsExit();
    } else if (Tfrm_artikelpositionen::InnerhalbVon(w, ed_rabatt_ls)) {
        ed_rabatt_lsExit();
    }
}

// ---- Buttons ------------------------------------------------------------------------------------------

void TLieferscheinSeite::btn_plus_lsClick() {
    TErfassungsTabelle* t = Tabelle();
    if (!t || !t->Active())
        return;
    t->Append();
    t->Post();
    ed_artikel_ls->setFocus();
}

void TLieferscheinSeite::btn_cancel_lsClick() { NeuAbbruchFragen(); }

void TLieferscheinSeite::btn_artikelstamm_lsClick() { ArtikelstammOeffnen(); }

void TLieferscheinSeite::btn_artikelliste_lsClick() { ArtikellisteOeffnen(); }

void TLieferscheinSeite::btn_zusatz_liClick() { ZusatztextBearbeiten(); }
