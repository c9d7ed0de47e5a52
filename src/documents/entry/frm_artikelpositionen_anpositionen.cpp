// The offer page: the position fields (article, quantity with its formula, price, discount), "+ Position",
// the pseudo positions (text block, subtotal, page break), the colours of the positions grid and the buttons
// of the position panel.
#include "documents/entry/frm_artikelpositionen_an.h"

#include "documents/entry/frm_artikelpositionen.h"

#include "core/data/dataset.h"
#include "core/prompts.h"
#include "core/rules/identifiers.h"
#include "core/rules/lookups.h"
#include "core/ui/fenstergrid.h"
#include "documents/rules/angebotspeichern.h"
#include "documents/rules/erfassungstabelle.h"
#include "documents/entry/frm_formel.h"
#include "documents/entry/frm_texteerfassen.h"
#include "documents/entry/positionsfelder.h"

#include <QColor>
#include <QDateEdit>
#include <QLineEdit>
#include <QLocale>
#include <QTableView>

namespace {
const QColor kFarbeTextbaustein(0, 255, 255);
const QColor kFarbeTeilsumme(216, 228, 248);
const QColor kFarbeNeueSeite(255, 255, 0);
const QColor kGruen(0, 128, 0);
const QColor kRot(255, 0, 0);
} // namespace

void TAngebotsSeite::ed_artikel_anEnter() {
    SetStatus(1, QStringLiteral("F3=man. Preiseingabe;F5=Artikeldaten;F6=Auswahlliste;F12=Größenauswahl"));
    Rahmen().DisablePositionTabStops(baAngebot);
}

bool TAngebotsSeite::ed_artikel_anKeyDown(int key) { return ArtikelTaste(key); }

void TAngebotsSeite::ed_artikel_anExit() {
    SetStatus(1, QString());
    const QString text = ed_artikel_an->text().trimmed();
    TErfassungsTabelle* t = Tabelle();
    if (text.isEmpty() || !ZeileInBearbeitung(t))
        return;
    // The layout rows are no articles: named, never looked up or priced, in whatever case they were typed.
    const QString pseudo = PseudoArtikel(text);
    if (!pseudo.isEmpty()) {
        t->SetValue(QStringLiteral("Artikel"), pseudo);
        if (pseudo == kTextbaustein)
            t->SetValue(QStringLiteral("ArtikelName"), t->AsString(QStringLiteral("Baustein")));
        else
            t->SetValue(QStringLiteral("ArtikelName"), pseudo == kTeilsumme ? QStringLiteral("Teilsumme") : QStringLiteral("neue Seite"));
        return;
    }
    TArtikelDaten a;
    if (!ArtikelFeldNachschlagen(a))
        return;
    if (ZeileInBearbeitung(t) && t->State() == dsEdit && t->AsFloat(QStringLiteral("Menge")) != 0)
        ed_menge_anExit();
    Rahmen().FillEinzelpreisListe(baAngebot, t->AsString(QStringLiteral("Artikel")), t->AsFloat(QStringLiteral("Menge")),
                         QDateTime(ed_datum_an->date(), QTime(0, 0)));
}

void TAngebotsSeite::ed_menge_anEnter() {
    SetStatus(1, QStringLiteral("F5 = Formel für Mengenberechnung"));
    if (ed_artikel_an->text().trimmed().isEmpty())
        ed_artikel_an->setFocus();
}

bool TAngebotsSeite::ed_menge_anKeyDown(int key) {
    if (key != Qt::Key_F5)
        return false;
    TErfassungsTabelle* t = Tabelle();
    if (!t || !t->Active())
        return true;
    auto* dialog = new Tfrm_formel(t, &Rahmen());
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    dialog->exec();
    s.felder->Lesen();
    return true;
}

void TAngebotsSeite::ed_menge_anExit() {
    SetStatus(1, QString());
    TErfassungsTabelle* t = Tabelle();
    if (!ZeileInBearbeitung(t) || !PseudoArtikel(t->AsString(QStringLiteral("Artikel"))).isEmpty())
        return;
    PreiseZeileNeu();
}

void TAngebotsSeite::ed_einzelpreis_anExit() { BucheZeilenbetrag(); }
void TAngebotsSeite::ed_rabatt_anExit() { BucheZeilenbetrag(); }

void TAngebotsSeite::btn_neuepositionClick() {
    TErfassungsTabelle* t = Tabelle();
    if (!t || !t->Active())
        return;
    t->Last();
    if (t->IsEmpty() || !t->AsString(QStringLiteral("Artikel")).trimmed().isEmpty())
        t->Append();
    else
        t->Edit();
    t->Post();
    ed_artikel_an->setFocus();
}

void TAngebotsSeite::na_angebotserfassungClick() { ed_artikel_an->setFocus(); }

void TAngebotsSeite::gr_artikeln_anDblClick() { ArtikelAusListe(); }

// ---- Pseudo positions -----------------------------------------------------------------------------------

bool TAngebotsSeite::PseudoPosition(const QString& code, const QString& name, const QString& text,
                                            const QString& baustein) {
    TErfassungsTabelle* t = Tabelle();
    if (ZeileInBearbeitung(t))
        t->Post();
    const int zeile = t->RecNo();
    const bool luecke = !t->IsEmpty() && !t->AsString(QStringLiteral("Artikel")).trimmed().isEmpty();
    if (luecke) {
        // A slot right after the current position: the rows below move down by one.
        const int n = t->AsInteger(QStringLiteral("ID_Artikelposition"));
        t->Close();
        OpenPositionGap(n);
        t->Oeffnen();
        t->Append();
        t->SetValue(QStringLiteral("ID_Artikelposition"), n + 1);
    } else if (t->IsEmpty()) {
        t->Append();
    } else {
        t->Edit();
    }
    t->SetValue(QStringLiteral("Artikel"), code);
    t->SetValue(QStringLiteral("ArtikelName"), name);
    t->SetValue(QStringLiteral("Text"), text);
    t->SetValue(QStringLiteral("Baustein"), baustein);
    t->SetValue(QStringLiteral("Einheit"), QString());
    for (const char* feld : {"Menge", "Preis", "Rabatt", "Gesamt", "Einkaufspreis"})
        t->SetValue(QLatin1String(feld), 0.0);
    t->Post();
    // The rows in their order again.
    t->Close();
    t->Oeffnen();
    if (luecke)
        t->MoveTo(zeile);
    return luecke;
}

void TAngebotsSeite::gr_textbausteineDblClick() {
    TErfassungsTabelle* t = Tabelle();
    if (!t || !t->Active() || !ds_textbausteine->Active() || ds_textbausteine->IsEmpty())
        return;
    const QString baustein = ds_textbausteine->AsString(QStringLiteral("Baustein"));
    if (!PseudoPosition(kTextbaustein, baustein, QString(), baustein))
        btn_neuepositionClick();
}

void TAngebotsSeite::btn_zwischensummeClick() {
    TErfassungsTabelle* t = Tabelle();
    if (!t || !t->Active())
        return;
    PseudoPosition(kTeilsumme, QStringLiteral("Zwischensumme hier anzeigen"), QStringLiteral("Teilsumme: "), QString());
    btn_neuepositionClick();
}

void TAngebotsSeite::btn_neueseiteClick() {
    TErfassungsTabelle* t = Tabelle();
    if (!t || !t->Active())
        return;
    PseudoPosition(kNeueSeite, QStringLiteral("hier neue Seite beginnen"), QString(), QString());
    btn_neuepositionClick();
}

void TAngebotsSeite::gr_artikelpositionen_anDblClick() {
    TErfassungsTabelle* t = Tabelle();
    if (!t || !t->Active() || t->IsEmpty() || PseudoArtikel(t->AsString(QStringLiteral("Artikel"))) != kTextbaustein)
        return;
    if (!TextbausteinBearbeiten)
        return NichtVerfuegbar();
    TextbausteinBearbeiten(t->RecNo());
}

// ---- Colours ----------------------------------------------------------------------------------------------

void TAngebotsSeite::gr_artikelpositionen_anGetCellParams(const QString& artikel, const QString& feld, double wert,
                                                                  bool markiert, QColor& hintergrund, QColor& schrift) const {
    hintergrund = QColor();
    schrift = QColor();
    const QString pseudo = PseudoArtikel(artikel);
    if (pseudo == kTextbaustein)
        hintergrund = kFarbeTextbaustein;
    else if (pseudo == kTeilsumme)
        hintergrund = kFarbeTeilsumme;
    else if (pseudo == kNeueSeite)
        hintergrund = kFarbeNeueSeite;
    if (feld != QLatin1String("UeEKPR"))
        return;
    if (!pseudo.isEmpty())
        // A layout row has no markup: the value is written in its background.
        schrift = markiert ? QColor() : hintergrund;
    else
        schrift = wert >= 0 ? kGruen : kRot;
}

void TAngebotsSeite::ZeigeAufschlag() {
    TErfassungsTabelle* t = Tabelle();
    if (!t || !t->Active() || t->RecNo() < 0 || !PseudoArtikel(t->AsString(QStringLiteral("Artikel"))).isEmpty()) {
        ed_UeEKPR->clear();
        return;
    }
    ed_UeEKPR->setText(QLocale().toString(t->AsFloat(QStringLiteral("UeEKPR")), 'f', 1));
}

void TAngebotsSeite::ed_UeEKPRChange() {
    QPalette p = ed_UeEKPR->palette();
    const double wert = QLocale().toDouble(ed_UeEKPR->text());
    p.setColor(QPalette::Text, wert >= 0 ? kGruen : kRot);
    ed_UeEKPR->setPalette(p);
}

// ---- Buttons of the position panel ----------------------------------------------------------------------

void TAngebotsSeite::btn_zusatz_anClick() { ZusatztextBearbeiten(); }

void TAngebotsSeite::btn_artikelstamm_anClick() { ArtikelstammOeffnen(); }
void TAngebotsSeite::btn_artikelliste_anClick() { ArtikellisteOeffnen(); }
