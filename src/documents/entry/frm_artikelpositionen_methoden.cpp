// The shared methods of the document editor that every page and several data modules call with a document
// kind: language, mail texts, printer lists, the unit-price list, header and position states, tab stops,
// sums and margin; the hand-over of master records; what one page keeps for the others.
#include "documents/entry/frm_artikelpositionen.h"

#include "core/clock.h"
#include "core/data/sqlwindowmodel.h"
#include "core/exceptions.h"
#include "core/prompts.h"
#include "core/rules/belege.h"
#include "core/rules/checks.h"
#include "core/rules/lookups.h"
#include "core/uebergabe.h"
#include "core/ui/eingabe.h"
#include "core/ui/fenstergrid.h"
#include "documents/entry/ausgabehilfen.h"
#include "documents/rules/erfassungsdienste.h"
#include "documents/entry/positionsfelder.h"
#include "documents/rules/positionspreis.h"
#include "masterdata/stammdaten.h"
#include "core/data/database.h"
#include "core/data/dataset.h"
#include "core/data/query.h"
#include "core/report/druckerwahl.h"
#include "core/report/report.h"
#include "core/rules/report_format.h"
#include "core/rules/prices.h"
#include "core/startup.h"
#include "core/ui/controls.h"
#include "documents/rules/belegabfrage.h"
#include "documents/rules/belegtexte.h"
#include "documents/rules/erfassungstabelle.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QLabel>
#include <QLineEdit>
#include <QPalette>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QSqlQueryModel>
#include <QSqlRecord>
#include <QPushButton>
#include <QTableView>
#include <QTextEdit>
#include <QTimer>

namespace {
const QString kPreisformat = QStringLiteral("0.00;-0.00");

int SprachIndex(TBelegSprache sprache) { return sprache >= 1 && sprache <= 4 ? sprache : 0; }

double SummeLokal(TErfassungsTabelle* t, bool marge) {
    if (t)
        return marge ? t->Gewinnspanne() : t->GesamtnettoSumme();
    TQuery q(LocalDb(), marge ? QStringLiteral("select sum((Preis*(100-Rabatt)/100-Einkaufspreis)*Menge) AS Gewinnspanne "
                                               "from Artikelpositionen")
                              : QStringLiteral("select sum(Gesamt) AS GesamtnettoSumme from Artikelpositionen"));
    q.Open();
    return q.IsEmpty() ? 0 : q.AsFloat(marge ? QStringLiteral("Gewinnspanne") : QStringLiteral("GesamtnettoSumme"));
}
} // namespace

TBelegSprache Tfrm_artikelpositionen::GetBelegSprache() const {
    if (btn_frei->isChecked())
        return 4;
    if (btn_spanisch->isChecked())
        return 3;
    if (btn_franzoesisch->isChecked())
        return 2;
    if (btn_englisch->isChecked())
        return 1;
    return 0;
}

void Tfrm_artikelpositionen::ShowSprachFelder(TBelegSprache sprache) {
    const int zeigen = SprachIndex(sprache);
    for (auto it = m_sprachfelder.cbegin(); it != m_sprachfelder.cend(); ++it)
        for (QWidget* w : it.value())
            if (w)
                w->setVisible(false);
    for (auto it = m_sprachfelder.cbegin(); it != m_sprachfelder.cend(); ++it)
        if (QWidget* w = it.value()[zeigen])
            w->setVisible(true);
}

void Tfrm_artikelpositionen::GetMailSubject(TBelegArt kind, TBelegSprache sprache, QString& text) const {
    const QString seite = SeitenSuffix(kind);
    if (seite.isEmpty() || kind == baZahlschein)
        return;
    const QString basis = QStringLiteral("ed_subject_") + seite;
    if (auto* e = qobject_cast<QLineEdit*>(m_sprachfelder.value(basis)[SprachIndex(sprache)]))
        text = TBelegTexte::MitFirma(basis, sprache, e->text());
}

void Tfrm_artikelpositionen::GetMailBody(TBelegArt kind, TBelegSprache sprache, QString& text) const {
    const QString seite = SeitenSuffix(kind);
    if (seite.isEmpty())
        return;
    const QString basis = QStringLiteral("me_body_") + seite;
    if (auto* m = qobject_cast<QPlainTextEdit*>(m_sprachfelder.value(basis)[SprachIndex(sprache)]))
        text = TBelegTexte::MitFirma(basis, sprache, m->toPlainText());
}

void Tfrm_artikelpositionen::FillDruckerListen(TBelegArt kind) {
    QComboBox *drucker = nullptr, *papier = nullptr, *zufuhr = nullptr;
    for (const TDrucker& d : m_drucker)
        if (d.art == kind) {
            drucker = d.drucker;
            papier = d.papier;
            zufuhr = d.zufuhr;
        }
    if (!drucker)
        return;
    // The texts the form storage restored stay; only the lists are filled.
    auto fuellen = [](QComboBox* c, const QStringList& eintraege) {
        const QString text = c->currentText();
        c->clear();
        c->addItems(eintraege);
        c->setEditText(text);
    };
    fuellen(drucker, ReportPrinterNames());
    // Without any printer the page proposes the "PDF-Datei" target itself.
    drucker->setEditText(DruckerVorschlag(drucker->currentText()));
    fuellen(papier, ReportPaperNames(drucker->currentText()));
    fuellen(zufuhr, ReportBinNames(drucker->currentText()));
}

void Tfrm_artikelpositionen::FillEinzelpreisListe(TBelegArt kind, const QString& artikel, double menge, const QDateTime& datum) {
    TPreisDaten preis;
    DeterminePreisDaten(-1, artikel, preis, menge, datum);
    const TErfassungsSeite* seite = FindeErfassung(kind);
    if (!seite || !seite->Def().Preisliste)
        return;
    QComboBox* liste = seite->Rollen().ed_einzelpreis;
    const QString text = liste->currentText();
    liste->clear();
    for (double p : preis.Preis)
        if (p != 0)
            liste->addItem(FormatFloat(kPreisformat, p));
    for (int i = 0; i < 6; ++i)
        if (preis.PreisVermindert[i] != preis.Preis[i])
            liste->addItem(FormatFloat(kPreisformat, preis.PreisVermindert[i]));
    liste->setEditText(text);
}

void Tfrm_artikelpositionen::ResetKopfdaten(TBelegArt kind) {
    TBelegSeite* s = FindeSeite(kind);
    if (!s)
        return;
    s->pnl_kopf->setEnabled(true);
    s->lbl_modus->setText(QStringLiteral("Erfassung"));
    s->ed_datum->setDate(Date());
    s->ed_kunde->clear();
    s->ed_kunde_name->clear();
    s->lbl_strasse->clear();
    s->lbl_plz_ort->clear();
    for (QLineEdit* e : {s->ed_rechnungsempfaenger, s->ed_einmalkunde, s->ed_strasse, s->ed_plz, s->ed_ort})
        if (e)
            e->clear();
    if (s->ed_rechnungsempfaenger_name)
        s->ed_rechnungsempfaenger_name->clear();
    FindeErfassung(kind)->KopfZurueckgesetzt();
}

void Tfrm_artikelpositionen::LockKopfdaten(TBelegArt kind) {
    if (TBelegSeite* s = FindeSeite(kind))
        s->pnl_kopf->setEnabled(false);
}

void Tfrm_artikelpositionen::EnablePositionen(TBelegArt kind) {
    TBelegSeite* s = FindeSeite(kind);
    if (!s)
        return;
    for (QWidget* w : {s->pnl_details, static_cast<QWidget*>(s->gr_artikelpositionen), s->pnl_fuss})
        w->setEnabled(true);
    // The delivery-note and invoice pages: a one-time customer's payment slip as the settings say.
    if (s->sw_zahlschein && s->cb_zahlschein_einmalkunde && s->pnl_einmalkunde->isVisible())
        s->sw_zahlschein->setChecked(s->cb_zahlschein_einmalkunde->isChecked());
}

void Tfrm_artikelpositionen::ResetPositionen(TBelegArt kind) {
    TBelegSeite* s = FindeSeite(kind);
    if (!s)
        return;
    for (QWidget* w : {s->pnl_details, static_cast<QWidget*>(s->gr_artikelpositionen), s->pnl_fuss})
        w->setEnabled(false);
    if (s->ed_nummer)
        s->ed_nummer->setEditText(QStringLiteral("0"));
    s->ed_periode->setEditText(QStringLiteral("0"));
    s->pb->hide();
    if (TErfassungsTabelle* t = Tabelle(kind))
        FehlerIgnorieren([t] {
            if (t->State() == dsEdit || t->State() == dsInsert)
                t->Cancel();
            t->Close();
        });
    SetStatus(2, QStringLiteral("Summe"));
    FindeErfassung(kind)->PositionenZurueckgesetzt();
}

void Tfrm_artikelpositionen::EnablePositionTabStops(TBelegArt kind) {
    if (TBelegSeite* s = FindeSeite(kind))
        for (QWidget* w : {static_cast<QWidget*>(s->ed_einkaufspreis), static_cast<QWidget*>(s->ed_einzelpreis),
                           static_cast<QWidget*>(s->ed_rabatt), static_cast<QWidget*>(s->ed_artikel),
                           static_cast<QWidget*>(s->ed_artikel_name)})
            if (w)
                w->setFocusPolicy(Qt::StrongFocus);
}

void Tfrm_artikelpositionen::DisablePositionTabStops(TBelegArt kind) {
    // Without their tab stop the fields are still reached by a click or F3, never by Tab or Enter.
    if (TBelegSeite* s = FindeSeite(kind))
        for (QWidget* w : {static_cast<QWidget*>(s->ed_einkaufspreis), static_cast<QWidget*>(s->ed_einzelpreis),
                           static_cast<QWidget*>(s->ed_rabatt), static_cast<QWidget*>(s->ed_artikel),
                           static_cast<QWidget*>(s->ed_artikel_name)})
            if (w)
                w->setFocusPolicy(Qt::ClickFocus);
}

double Tfrm_artikelpositionen::GesamtnettoSumme_LS() const { return SummeLokal(Tabelle(baLieferschein), false); }
double Tfrm_artikelpositionen::GesamtnettoSumme_RE() const { return SummeLokal(Tabelle(baRechnung), false); }
double Tfrm_artikelpositionen::GesamtnettoSumme_AU() const { return SummeLokal(Tabelle(baAuftrag), false); }
double Tfrm_artikelpositionen::GesamtnettoSumme_AN() const { return SummeLokal(Tabelle(baAngebot), false); }
double Tfrm_artikelpositionen::GesamtnettoSumme_BE() const { return SummeLokal(Tabelle(baBestellung), false); }
double Tfrm_artikelpositionen::Gewinnspanne_LS() const { return SummeLokal(Tabelle(baLieferschein), true); }
double Tfrm_artikelpositionen::Gewinnspanne_AN() const { return SummeLokal(Tabelle(baAngebot), true); }

std::optional<TGroessenArray> Tfrm_artikelpositionen::FillGroessenauswahl(TDataSet* tabelle) const {
    if (!tabelle || !tabelle->Active() || tabelle->IsEmpty())
        return std::nullopt;
    TGroessenArray mengen{};
    for (int i = 0; i < 30; ++i)
        mengen[i] = tabelle->AsFloat(QStringLiteral("Menge%1").arg(i + 1));
    return mengen;
}

void Tfrm_artikelpositionen::ReloadArtikelgruppen() {
    mt_artikelgruppen->SetDatabase(MainDb());
    mt_artikelgruppen->Close();
    mt_artikelgruppen->Open();
}

void Tfrm_artikelpositionen::ReloadKundengruppen() {
    mt_kundengruppen->SetDatabase(MainDb());
    mt_kundengruppen->Close();
    mt_kundengruppen->Open();
}

void Tfrm_artikelpositionen::BeepFehler() {
    // Three beeps 100 ms apart; the window keeps answering meanwhile.
    QApplication::beep();
    QTimer::singleShot(100, this, [] { QApplication::beep(); });
    QTimer::singleShot(200, this, [] { QApplication::beep(); });
}

QString Tfrm_artikelpositionen::GetFarbName(const QColor& farbe) {
    if (!farbe.isValid())
        return QStringLiteral("Automatic");
    for (const auto& [name, c] : Grundfarben())
        if (c.rgb() == farbe.rgb())
            return name;
    // The window's own colours, which the window decides.
    const QPalette p = QApplication::palette();
    for (QPalette::ColorRole rolle : {QPalette::Window, QPalette::WindowText, QPalette::Base, QPalette::Text})
        if (p.color(rolle).rgb() == farbe.rgb())
            return QStringLiteral("Automatic");
    return farbe.name();
}

// ---- Hand-over from the master forms ------------------------------------------------------------------

bool Tfrm_artikelpositionen::UebernimmArtikel(TBelegArt kind, const TArtikelUebergabe& artikel) {
    TBelegSeite* s = FindeSeite(kind);
    TErfassungsTabelle* t = Tabelle(kind);
    if (!s || !ErfassungSichtbar(kind))
        return false;
    if (!t || !t->Active() || !s->gr_artikelpositionen->isEnabled()) {
        ShowMessage(QStringLiteral("Artikel kann nicht übergeben werden!\r\rZuerst Kopfdaten OK Knopf anklicken."));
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
    for (TEditorSeite* t : m_teile)
        if (const std::optional<bool> genommen = t->KundeUebernehmen(code, kunde))
            return *genommen;
    return false;
}

// ---- What the pages share ------------------------------------------------------------------------------

std::array<QAbstractButton*, 5> Tfrm_artikelpositionen::Sprachknoepfe() const {
    return {btn_deutsch, btn_englisch, btn_franzoesisch, btn_spanisch, btn_frei};
}

int Tfrm_artikelpositionen::Lagerort() const {
    const QString text = ed_lagerort->text().trimmed();
    return text.isEmpty() ? -17 : text.toInt();
}

TFakturaVorgaben Tfrm_artikelpositionen::FakturaVorgaben() const {
    TFakturaVorgaben v;
    for (const TEditorSeite* t : m_teile)
        if (t->FakturaVorgaben(v))
            break;
    return v;
}

QString Tfrm_artikelpositionen::Textvorschlag(const QString& seite, bool kopf) const {
    const QString name = (kopf ? QStringLiteral("re_kopftextvorschlag_") : QStringLiteral("re_fusstextvorschlag_")) + seite +
                         SprachSuffix(GetBelegSprache());
    const auto* vorschlag = findChild<QTextEdit*>(name);
    return vorschlag ? vorschlag->toPlainText() : QString();
}

// ---- Registration of the pages' parts --------------------------------------------------------------------

void Tfrm_artikelpositionen::RegistriereSprachfamilie(const QString& basis, const std::array<QWidget*, 5>& felder) {
    m_sprachfelder.insert(basis, felder);
}

bool Tfrm_artikelpositionen::IstSprachfeld(QWidget* w) const {
    for (auto it = m_sprachfelder.cbegin(); it != m_sprachfelder.cend(); ++it)
        for (QWidget* f : it.value())
            if (f == w)
                return true;
    return false;
}

void Tfrm_artikelpositionen::RegistriereDrucker(TBelegArt kind, QComboBox* drucker, QComboBox* papier, QComboBox* zufuhr) {
    m_drucker.append({kind, drucker, papier, zufuhr});
}
