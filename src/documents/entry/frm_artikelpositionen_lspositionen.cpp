// The delivery-note page: the position fields (article, quantity, price, discount), "+ Position",
// "Neu/Abbruch" and the hand-over of articles and customers from the master forms.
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
const QString kErstKopfdaten = QStringLiteral("Artikel kann nicht übergeben werden!\r\rZuerst Kopfdaten OK Knopf anklicken.");
} // namespace

TErfassungsTabelle* Tfrm_artikelpositionen::TabelleLs() const { return Tabelle(baLieferschein); }

bool Tfrm_artikelpositionen::ZeileInBearbeitung(TDataSet* t) const {
    return t && t->Active() && (t->State() == dsEdit || t->State() == dsInsert);
}

void Tfrm_artikelpositionen::VerbindeTabelle(TBelegArt kind) {
    TBelegSeite* s = FindeSeite(kind);
    TErfassungsTabelle* t = Tabelle(kind);
    if (!s || !t || m_verbundeneTabellen.value(kind) == t)
        return;
    m_verbundeneTabellen.insert(kind, t);
    s->felder->SetDataSet(t);
    QList<TGridSpalte> spalten{{"Artikel", nullptr}, {"ArtikelName", "Bezeichnung"}, {"Menge", nullptr}, {"Einheit", "EH"},
                               {"Preis", nullptr}};
    if (kind != baBestellung)
        spalten << TGridSpalte{"Rabatt", nullptr};
    spalten << TGridSpalte{"Gesamt", nullptr} << TGridSpalte{"Text", nullptr};
    if (kind != baBestellung)
        spalten << TGridSpalte{"Einkaufspreis", nullptr};
    ZeigeErfassungstabelle(s->gr_artikelpositionen, t, spalten);
    if (kind == baLieferschein || kind == baAuftrag) {
        TDBNavigator*& navigator = kind == baLieferschein ? DBNavigator1 : DBNavigator2;
        delete navigator;
        navigator = new TDBNavigator(t, TDBNavigator::nbFirst | TDBNavigator::nbPrior | TDBNavigator::nbNext |
                                               TDBNavigator::nbLast | TDBNavigator::nbDelete | TDBNavigator::nbPost |
                                               TDBNavigator::nbCancel,
                                        s->gr_artikelpositionen->parentWidget());
        navigator->setObjectName(kind == baLieferschein ? QStringLiteral("DBNavigator1") : QStringLiteral("DBNavigator2"));
        navigator->LoeschFrage = QStringLiteral("Position löschen?");
        auto* spalte = static_cast<QVBoxLayout*>(s->gr_artikelpositionen->parentWidget()->layout());
        spalte->insertWidget(spalte->indexOf(s->gr_artikelpositionen) + 1, navigator);
    }
}

// ---- Article ------------------------------------------------------------------------------------------

void Tfrm_artikelpositionen::ed_artikel_lsEnter() {
    SetStatus(1, QStringLiteral("F3=man. Preiseingabe;F5=Artikeldaten;F6=Auswahlliste;F12=Größenwahl"));
    DisablePositionTabStops(baLieferschein);
}

bool Tfrm_artikelpositionen::ed_artikel_lsKeyDown(int key) {
    switch (key) {
    case Qt::Key_F3:
        EnablePositionTabStops(baLieferschein);
        ed_artikel_ls_name->setFocus();
        ed_artikel_ls_name->selectAll();
        return true;
    case Qt::Key_F5:
        btn_artikelstamm_lsClick();
        return true;
    case Qt::Key_F6:
        btn_artikelliste_lsClick();
        return true;
    case Qt::Key_F12: {
        TErfassungsTabelle* t = TabelleLs();
        if (!t || !t->Active())
            return true;
        TArtikelDaten a;
        ReadArtikelDaten(ed_artikel_ls->text().trimmed(), a);
        if (!a.Gefunden) {
            ShowMessage(kArtikelFehlt);
            ed_artikel_ls->setFocus();
        } else if (a.ID_GS > 0) {
            if (HasGroessenauswahl())
                OeffneGroessenauswahl(a, false);
            else
                NichtVerfuegbar();
        }
        return true;
    }
    default:
        return false;
    }
}

void Tfrm_artikelpositionen::OeffneGroessenauswahl(const TArtikelDaten& artikel, bool beimVerlassen, TBelegArt kind) {
    TGroessenAufruf a;
    a.Art = kind;
    a.ID_GS = artikel.ID_GS;
    a.Artikel = artikel.Artikel;
    a.Artikelbezeichnung = artikel.Name_AR;
    a.BeimVerlassen = beimVerlassen;
    // Leaving the field keeps the store the dialog showed last; F12 sets it anew.
    if (!beimVerlassen)
        a.Lagerort = Session().LagerorteAktiv ? ed_lagerort->text() : QStringLiteral("-17");
    a.Mengen = FillGroessenauswahl(Tabelle(kind));
    Session().AufrufKontext = Seite(kind).Kontext;
    ZeigeGroessenauswahl(a);
}

void Tfrm_artikelpositionen::ed_artikel_lsExit() {
    SetStatus(1, QString());
    const QString text = ed_artikel_ls->text().trimmed();
    TErfassungsTabelle* t = TabelleLs();
    if (text.isEmpty() || !ZeileInBearbeitung(t))
        return;
    ed_artikelsuche->clear();
    TArtikelDaten a;
    ReadArtikelDaten(text, a);
    QString artikel = text;
    if (!a.Gefunden) {
        artikel = SearchMatchcode(mcArtikel, text, ed_firma->text(), QString(), QStringLiteral("%"), false);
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
    const TBelegSprache sprache = GetBelegSprache();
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
    FillEinzelpreisListe(baLieferschein, t->AsString(QStringLiteral("Artikel")), t->AsFloat(QStringLiteral("Menge")),
                         QDateTime(ed_datum_ls->date(), QTime(0, 0)));
}

// ---- Quantity, price, discount ------------------------------------------------------------------------

void Tfrm_artikelpositionen::ed_menge_lsEnter() {
    if (ed_artikel_ls->text().trimmed().isEmpty())
        ed_artikel_ls->setFocus();
}

void Tfrm_artikelpositionen::ed_menge_lsExit() {
    TErfassungsTabelle* t = TabelleLs();
    if (!ZeileInBearbeitung(t))
        return;
    const QString artikel = t->AsString(QStringLiteral("Artikel"));
    const double menge = t->AsFloat(QStringLiteral("Menge"));
    const QDateTime datum(ed_datum_ls->date(), QTime(0, 0));
    TPositionsPreis bisher;
    bisher.Preis = t->AsFloat(QStringLiteral("Preis"));
    bisher.Rabatt = t->AsFloat(QStringLiteral("Rabatt"));
    bisher.Einkaufspreis = t->AsFloat(QStringLiteral("Einkaufspreis"));
    bisher.Info = t->AsString(QStringLiteral("Info"));
    const int kunde = PreisKunde(!pnl_einmalkunde_ls->isHidden(), ed_kunde_ls->text(), ed_rechnungsempfaenger_ls->text(),
                                 Session().StatistikAufRechnungsempfaenger);
    const TPositionsPreis neu = PreisePosition(artikel, menge, datum, kunde, bisher);
    t->SetValue(QStringLiteral("Info"), neu.Info);
    t->SetValue(QStringLiteral("Preis"), neu.Preis);
    t->SetValue(QStringLiteral("Rabatt"), neu.Rabatt);
    t->SetValue(QStringLiteral("Einkaufspreis"), neu.Einkaufspreis);
    if (ZeileInBearbeitung(t)) {
        t->SetValue(QStringLiteral("Gesamt"), PositionBetrag(baLieferschein));
        t->Post();
    }
    FillEinzelpreisListe(baLieferschein, artikel, menge, datum);
}

void Tfrm_artikelpositionen::ed_einzelpreis_lsExit() {
    TErfassungsTabelle* t = TabelleLs();
    const bool vonHand = m_preisVonHand;
    m_preisVonHand = false;
    if (!ZeileInBearbeitung(t))
        return;
    if (vonHand)
        t->SetValue(QStringLiteral("Info"), MitMarke(t->AsString(QStringLiteral("Info")), kPreisVonHand));
    t->SetValue(QStringLiteral("Gesamt"), PositionBetrag(baLieferschein));
    t->Post();
}

void Tfrm_artikelpositionen::ed_rabatt_lsExit() {
    TErfassungsTabelle* t = TabelleLs();
    const bool vonHand = m_rabattVonHand;
    m_rabattVonHand = false;
    if (!ZeileInBearbeitung(t))
        return;
    if (vonHand)
        t->SetValue(QStringLiteral("Info"), MitMarke(t->AsString(QStringLiteral("Info")), kRabattVonHand));
    t->SetValue(QStringLiteral("Gesamt"), PositionBetrag(baLieferschein));
    t->Post();
}

void Tfrm_artikelpositionen::pnl_details_lsExit() {
    TErfassungsTabelle* t = TabelleLs();
    // An untouched blank row is never stored by leaving the panel.
    if (ed_artikel_ls->text().trimmed().isEmpty() && ZeileInBearbeitung(t))
        t->Cancel();
}

void Tfrm_artikelpositionen::AbschliessenAktuellePosition() {
    // The field the save was called from is left first, as a click on the button would leave it: a
    // quantity typed without leaving its field is priced before the row is stored.
    QWidget* w = QApplication::focusWidget();
    if (!w || !m_aktuellesFeld || !InnerhalbVon(w, m_aktuellesFeld))
        return;
    m_aktuellesFeld = nullptr;
    if (InnerhalbVon(w, ed_artikel_ls)) {
        ed_artikel_lsExit();
        if (ZeileInBearbeitung(TabelleLs()) && !ed_artikel_ls->text().trimmed().isEmpty())
            ed_menge_lsExit();
    } else if (InnerhalbVon(w, ed_menge_ls)) {
        ed_menge_lsExit();
    } else if (InnerhalbVon(w, ed_einzelpreis_ls)) {
        ed_einzelpreis_lsExit();
    } else if (InnerhalbVon(w, ed_rabatt_ls)) {
        ed_rabatt_lsExit();
    }
}

// ---- Buttons ------------------------------------------------------------------------------------------

void Tfrm_artikelpositionen::btn_plus_lsClick() {
    TErfassungsTabelle* t = TabelleLs();
    if (!t || !t->Active())
        return;
    t->Append();
    t->Post();
    ed_artikel_ls->setFocus();
}

void Tfrm_artikelpositionen::btn_cancel_lsClick() {
    ResetPositionen(baLieferschein);
    ResetKopfdaten(baLieferschein);
    if (!pnl_einmalkunde_ls->isHidden())
        ed_einmalkunde_ls->setFocus();
    else
        ed_kunde_ls->setFocus();
}

void Tfrm_artikelpositionen::btn_artikelstamm_lsClick() {
    if (!OpenAuswahl(QStringLiteral("Tfrm_artikelstammdaten"), akLieferschein, ed_artikel_ls->text().trimmed()))
        NichtVerfuegbar();
}

void Tfrm_artikelpositionen::btn_artikelliste_lsClick() {
    Session().AufrufKontext = akLieferschein;
    if (!ZeigeArtikelliste(akLieferschein)) {
        Session().AufrufKontext = akKeiner;
        NichtVerfuegbar();
    }
}

void Tfrm_artikelpositionen::btn_zusatz_liClick() {
    TErfassungsTabelle* t = TabelleLs();
    if (!t || !t->Active() || t->IsEmpty())
        return;
    auto* dialog = new Tfrm_texteerfassen(this);
    dialog->Binde(t);
    dialog->exec();
}

// ---- Hand-over from the master forms ------------------------------------------------------------------

bool Tfrm_artikelpositionen::UebernimmArtikel(TBelegArt kind, const TArtikelUebergabe& artikel) {
    TBelegSeite* s = FindeSeite(kind);
    TErfassungsTabelle* t = Tabelle(kind);
    if (!s || !ErfassungSichtbar(kind))
        return false;
    if (!t || !t->Active() || !s->gr_artikelpositionen->isEnabled()) {
        ShowMessage(kErstKopfdaten);
        return false;
    }
    if (t->State() != dsEdit && t->State() != dsInsert)
        t->IsEmpty() ? t->Append() : t->Edit();
    t->SetValue(QStringLiteral("Artikel"), artikel.Artikel);
    t->SetValue(QStringLiteral("ArtikelName"), artikel.Name);
    s->felder->Lesen();
    activateWindow();
    s->ed_artikel->setFocus();
    m_aktuellesFeld = s->ed_artikel;
    return true;
}

bool Tfrm_artikelpositionen::UebernimmKunde(TAufrufKontext code, const TKundeUebergabe& kunde) {
    struct TZiel {
        TAufrufKontext code;
        TBelegArt art;
        bool empfaenger;
    };
    static const TZiel ziele[] = {{akLieferschein, baLieferschein, false}, {akLieferscheinEmpfaenger, baLieferschein, true},
                                  {akRechnung, baRechnung, false},         {akRechnungEmpfaenger, baRechnung, true},
                                  {akAuftrag, baAuftrag, false},           {akAuftragEmpfaenger, baAuftrag, true},
                                  {akAngebot, baAngebot, false},           {akAngebotEmpfaenger, baAngebot, true}};
    const TZiel* ziel = nullptr;
    for (const TZiel& z : ziele)
        if (z.code == code)
            ziel = &z;
    TBelegSeite* s = ziel ? FindeSeite(ziel->art) : nullptr;
    if (!s || !ErfassungSichtbar(s->Art))
        return false;
    if (!s->pnl_kopf->isEnabled()) {
        ShowMessage(QStringLiteral("Während der Erfassung kann der Kunde nicht geändert werden!\r\rNeuerfassung anklicken um "
                                   "eine neue Erfassung mit anderen Kunden zu beginnen."));
        return false;
    }
    QLineEdit* feld = ziel->empfaenger ? s->ed_rechnungsempfaenger : s->ed_kunde;
    feld->setText(QString::number(kunde.Kunde));
    (ziel->empfaenger ? s->ed_rechnungsempfaenger_name : s->ed_kunde_name)->setText(kunde.Name);
    if (!ziel->empfaenger) {
        s->lbl_strasse->setText(kunde.Strasse);
        s->lbl_plz_ort->setText(kunde.Ort);
    }
    activateWindow();
    feld->setFocus();
    m_aktuellesFeld = feld;
    return true;
}
