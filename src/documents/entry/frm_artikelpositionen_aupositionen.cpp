// The order page: the position fields (article, quantity, price, discount), "+ Position", the article grid's
// hand-over and the buttons of the position panel.
#include "documents/entry/frm_artikelpositionen.h"

#include "core/data/dataset.h"
#include "core/data/sqlwindowmodel.h"
#include "core/prompts.h"
#include "core/rules/checks.h"
#include "core/rules/lookups.h"
#include "core/rules/prices.h"
#include "core/uebergabe.h"
#include "core/ui/eingabe.h"
#include "core/ui/fenstergrid.h"
#include "documents/entry/belegtexte.h"
#include "documents/entry/erfassungsdienste.h"
#include "documents/entry/erfassungstabelle.h"
#include "documents/entry/frm_texteerfassen.h"
#include "documents/entry/positionsfelder.h"
#include "documents/entry/positionspreis.h"
#include "masterdata/stammdaten.h"

#include <QDateEdit>
#include <QLineEdit>
#include <QTableView>

namespace {
const QString kArtikelFehlt = QStringLiteral("Artikel im Artikelstamm nicht vorhanden!");
} // namespace

void Tfrm_artikelpositionen::ed_artikel_auEnter() {
    SetStatus(1, QStringLiteral("F3=man. Preiseingabe;F5=Artikeldaten;F6=Auswahlliste;F12=Größenauswahl"));
    DisablePositionTabStops(baAuftrag);
}

bool Tfrm_artikelpositionen::ed_artikel_auKeyDown(int key) {
    switch (key) {
    case Qt::Key_F3:
        EnablePositionTabStops(baAuftrag);
        ed_artikel_au_name->setFocus();
        ed_artikel_au_name->selectAll();
        return true;
    case Qt::Key_F5:
        btn_artikelstamm_auClick();
        return true;
    case Qt::Key_F6:
        btn_artikelliste_auClick();
        return true;
    case Qt::Key_F12: {
        TErfassungsTabelle* t = Tabelle(baAuftrag);
        if (!t || !t->Active())
            return true;
        TArtikelDaten a;
        ReadArtikelDaten(ed_artikel_au->text().trimmed(), a);
        if (!a.Gefunden) {
            ShowMessage(kArtikelFehlt);
            ed_artikel_au->setFocus();
        } else if (a.ID_GS > 0) {
            if (HasGroessenauswahl())
                OeffneGroessenauswahl(a, false, baAuftrag);
            else
                NichtVerfuegbar();
        }
        return true;
    }
    default:
        return false;
    }
}

void Tfrm_artikelpositionen::ed_artikel_auExit() {
    SetStatus(1, QString());
    const QString text = ed_artikel_au->text().trimmed();
    TErfassungsTabelle* t = Tabelle(baAuftrag);
    if (text.isEmpty() || !ZeileInBearbeitung(t))
        return;
    ed_artikelsuche_au->clear();
    TArtikelDaten a;
    ReadArtikelDaten(text, a);
    QString artikel = text;
    if (!a.Gefunden) {
        artikel = SearchMatchcode(mcArtikel, text, ed_firma->text(), QString(), QStringLiteral("%"), false);
        ReadArtikelDaten(artikel, a);
    }
    if (!a.Gefunden) {
        ShowMessage(kArtikelFehlt);
        ed_artikel_au->setFocus();
        return;
    }
    const TBelegSprache sprache = GetBelegSprache();
    t->SetValue(QStringLiteral("Artikel"), artikel);
    t->SetValue(QStringLiteral("ArtikelName"), ArtikelNameInSprache(a, sprache));
    t->SetValue(QStringLiteral("Einheit"), a.Einheit);
    if (a.ID_GS > 0 && Session().OpenGroessenschemaOnEntry && !GroessenauswahlZeigt() && HasGroessenauswahl())
        OeffneGroessenauswahl(a, true, baAuftrag);
    // The size dialog may have priced and posted the row already.
    if (ZeileInBearbeitung(t) && a.HatSeriennummern && !SeriennummernwahlZeigt() && HasSeriennummernwahl()) {
        Session().SelectedCode.clear();
        Session().SelectedCode = WaehleSeriennummer(artikel, a.Name_AR);
        const QString code = Session().SelectedCode;
        if (!code.isEmpty() && ZeileInBearbeitung(t)) {
            t->SetValue(QStringLiteral("Seriennummer"), code);
            const QString zeile = TBelegTexte(sprache).Text(QStringLiteral("ed_seriennummer_ls")) + QLatin1Char(' ') + code;
            t->SetValue(QStringLiteral("Text"), zeile.trimmed());
        }
    }
    if (ZeileInBearbeitung(t) && t->State() == dsEdit && t->AsFloat(QStringLiteral("Menge")) != 0)
        ed_menge_auExit();
    FillEinzelpreisListe(baAuftrag, t->AsString(QStringLiteral("Artikel")), t->AsFloat(QStringLiteral("Menge")),
                         QDateTime(ed_datum_au->date(), QTime(0, 0)));
}

void Tfrm_artikelpositionen::ed_menge_auEnter() {
    if (ed_artikel_au->text().trimmed().isEmpty())
        ed_artikel_au->setFocus();
}

void Tfrm_artikelpositionen::ed_menge_auExit() {
    TErfassungsTabelle* t = Tabelle(baAuftrag);
    if (!ZeileInBearbeitung(t))
        return;
    const QString artikel = t->AsString(QStringLiteral("Artikel"));
    const double menge = t->AsFloat(QStringLiteral("Menge"));
    const QDateTime datum(ed_datum_au->date(), QTime(0, 0));
    // A new quantity prices the row anew: a typed price gives way to the price of the quantity. An article
    // without discount keeps the discount the row holds.
    TPositionsPreis bisher;
    bisher.Rabatt = t->AsFloat(QStringLiteral("Rabatt"));
    const int kunde = PreisKunde(!pnl_einmalkunde_au->isHidden(), ed_kunde_au->text(), ed_rechnungsempfaenger_au->text(),
                                 Session().StatistikAufRechnungsempfaenger);
    const TPositionsPreis neu = PreisePosition(artikel, menge, datum, kunde, bisher);
    t->SetValue(QStringLiteral("Info"), neu.Info);
    t->SetValue(QStringLiteral("Preis"), neu.Preis);
    t->SetValue(QStringLiteral("Rabatt"), neu.Rabatt);
    t->SetValue(QStringLiteral("Einkaufspreis"), neu.Einkaufspreis);
    if (ZeileInBearbeitung(t)) {
        t->SetValue(QStringLiteral("Gesamt"), PositionBetrag(baAuftrag));
        t->Post();
    }
    FillEinzelpreisListe(baAuftrag, artikel, menge, datum);
}

void Tfrm_artikelpositionen::ed_einzelpreis_auExit() {
    TErfassungsTabelle* t = Tabelle(baAuftrag);
    if (!ZeileInBearbeitung(t))
        return;
    t->SetValue(QStringLiteral("Gesamt"), PositionBetrag(baAuftrag));
    t->Post();
}

void Tfrm_artikelpositionen::ed_rabatt_auExit() { ed_einzelpreis_auExit(); }

void Tfrm_artikelpositionen::BitBtn2Click() {
    TErfassungsTabelle* t = Tabelle(baAuftrag);
    if (!t || !t->Active())
        return;
    t->Append();
    t->Post();
    ed_artikel_au->setFocus();
}

void Tfrm_artikelpositionen::gr_artikeln_auDblClick() {
    const int row = gr_artikeln_au->CurrentRow();
    if (row < 0 || qry_artikeln->RowCount() == 0)
        return;
    if (!gr_artikelpositionen_au->isEnabled())
        return ShowMessage(QStringLiteral("Artikel kann nicht übergeben werden!\r\rZuerst Kopfdaten OK Knopf anklicken."));
    TErfassungsTabelle* t = Tabelle(baAuftrag);
    if (!t || !t->Active())
        return;
    if (t->State() != dsEdit && t->State() != dsInsert)
        t->IsEmpty() ? t->Append() : t->Edit();
    t->SetValue(QStringLiteral("Artikel"), qry_artikeln->Value(row, QStringLiteral("Artikel")));
    t->SetValue(QStringLiteral("ArtikelName"), qry_artikeln->Value(row, QStringLiteral("Name_AR")));
    Seite(baAuftrag).felder->Lesen();
    ed_artikel_au->setFocus();
    m_aktuellesFeld = ed_artikel_au;
}

// ---- Buttons of the position panel ----------------------------------------------------------------------

void Tfrm_artikelpositionen::btn_zusatz_auClick() {
    TErfassungsTabelle* t = Tabelle(baAuftrag);
    if (!t || !t->Active() || t->IsEmpty())
        return;
    auto* dialog = new Tfrm_texteerfassen(this);
    dialog->Binde(t);
    dialog->exec();
    FehlerIgnorieren([this] { ed_text_au->setFocus(); });
}

void Tfrm_artikelpositionen::btn_artikelstamm_auClick() {
    if (!OpenAuswahl(QStringLiteral("Tfrm_artikelstammdaten"), akAuftrag, ed_artikel_au->text().trimmed()))
        NichtVerfuegbar();
}

void Tfrm_artikelpositionen::btn_artikelliste_auClick() {
    Session().AufrufKontext = akAuftrag;
    if (!ZeigeArtikelliste(akAuftrag)) {
        Session().AufrufKontext = akKeiner;
        NichtVerfuegbar();
    }
}
