// The shared methods of the document editor that every page and several data modules call with a document
// kind: language, mail texts, printer lists, the unit-price list, header and position states, tab stops,
// sums and margin.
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
const QString kKeinKunde = QStringLiteral("kein Kunde angeführt");
const QString kPreisformat = QStringLiteral("0.00;-0.00");
const QDate kLeeresDatum(1899, 12, 30);

int SprachIndex(TBelegSprache sprache) { return sprache >= 1 && sprache <= 4 ? sprache : 0; }

void SchliesseAbfrage(const char* modul, const char* name) {
    if (QObject* dm = Instance(QLatin1String(modul)))
        if (auto* q = dm->findChild<TDataSet*>(QLatin1String(name)))
            FehlerIgnorieren([q] { q->Close(); });
}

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
    if (auto* e = qobject_cast<QLineEdit*>(m_sprachfelder.value(QStringLiteral("ed_subject_") + seite)[SprachIndex(sprache)]))
        text = e->text();
}

void Tfrm_artikelpositionen::GetMailBody(TBelegArt kind, TBelegSprache sprache, QString& text) const {
    const QString seite = SeitenSuffix(kind);
    if (seite.isEmpty())
        return;
    if (auto* m = qobject_cast<QPlainTextEdit*>(m_sprachfelder.value(QStringLiteral("me_body_") + seite)[SprachIndex(sprache)]))
        text = m->toPlainText();
}

void Tfrm_artikelpositionen::FillDruckerListen(TBelegArt kind) {
    QComboBox *drucker = nullptr, *papier = nullptr, *zufuhr = nullptr;
    if (kind == baZahlschein) {
        drucker = cb_drucker_zs;
        papier = cb_papier_zs;
        zufuhr = cb_zufuhr_zs;
    } else if (TBelegSeite* s = FindeSeite(kind)) {
        drucker = s->cb_drucker;
        papier = s->cb_papier;
        zufuhr = s->cb_zufuhr;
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
    fuellen(papier, ReportPaperNames(drucker->currentText()));
    fuellen(zufuhr, ReportBinNames(drucker->currentText()));
}

void Tfrm_artikelpositionen::FillEinzelpreisListe(TBelegArt kind, const QString& artikel, double menge, const QDateTime& datum) {
    TPreisDaten preis;
    DeterminePreisDaten(-1, artikel, preis, menge, datum);
    if (kind != baLieferschein && kind != baRechnung && kind != baAngebot && kind != baAuftrag)
        return;
    QComboBox* liste = Seite(kind).ed_einzelpreis;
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
    switch (kind) {
    case baLieferschein:
        for (QLineEdit* e : {ed_auftragperiode, ed_auftragnummer, ed_hinweis})
            e->clear();
        me_lieferadresse_ls->clear();
        ed_datum_au_m->setMinimumDate(kLeeresDatum);
        ed_datum_au_m->setDate(kLeeresDatum);
        break;
    case baAngebot:
        for (QLineEdit* e : {ed_vorlagentitel, ed_angebotstitel_eku, ed_angebotstitel})
            e->clear();
        break;
    case baAuftrag:
        for (QLineEdit* e : {ed_lsperiode, ed_lsnummer, ed_hinweis_ls})
            e->clear();
        me_lieferadresse_au->clear();
        ed_datum_ls_m->setDate(Date());
        rg_auswahl_au->SetItemIndex(0);
        break;
    case baBestellung:
        s->ed_periode->setEditText(QString());
        s->ed_nummer->setEditText(QString());
        break;
    default:
        break;
    }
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
    if (kind == baLieferschein && pnl_einmalkunde_ls->isVisible())
        sw_zahlschein->setChecked(cb_zahlschein_einmalkunde_ls->isChecked());
    else if (kind == baRechnung && s->pnl_einmalkunde->isVisible())
        sw_zahlschein_re->setChecked(cb_zahlschein_einmalkunde_re->isChecked());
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
    switch (kind) {
    case baLieferschein:
        rg_auswahl_ls->SetItemIndex(0);
        rg_auswahl_lsClick();
        ed_leistungszeitraum_ls->hide();
        lbl_lzr_ls->hide();
        SchliesseAbfrage("dm_lieferscheine", "qry_ls_perioden");
        SchliesseAbfrage("dm_lieferscheine", "qry_ls_freienummern");
        sw_zahlschein->setChecked(false);
        break;
    case baRechnung:
        SchliesseAbfrage("dm_rechnungen", "qry_re_perioden");
        sw_zahlschein_re->setChecked(false);
        break;
    case baAngebot:
        SchliesseAbfrage("dm_angebote", "qry_an_perioden");
        SchliesseAbfrage("dm_angebote", "qry_an_freienummern");
        lbl_gesamtnetto->setText(QStringLiteral("0,00"));
        lbl_gewinnspanne->setText(QStringLiteral("0,00"));
        break;
    case baAuftrag:
        rg_auswahl_au->SetItemIndex(0);
        SchliesseAbfrage("dm_auftraege", "qry_au_perioden");
        break;
    case baBestellung:
        ed_zahlungsart->setText(QStringLiteral("keine Zahlungsart"));
        ed_versandart->setText(QStringLiteral("keine Versandart"));
        SchliesseAbfrage("dm_bestellungen", "qry_be_perioden");
        break;
    default:
        break;
    }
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

// ---- What the order and offer pages do alike ------------------------------------------------------------

namespace {
const QString kKeinEmpfaenger = QStringLiteral("kein Rechnungsempf. angeführt");

bool IstGanzeZahl(const QString& text) {
    bool ok = false;
    text.trimmed().toInt(&ok);
    return ok;
}
} // namespace

void Tfrm_artikelpositionen::KundeFeldExit(TBelegSeite& s) {
    SetStatus(1, QString());
    const QString text = s.ed_kunde->text().trimmed();
    if (text.isEmpty())
        return;
    s.ed_kundensuche->clear();
    const QString nummer = SearchMatchcode(mcKunde, text, ed_firma->text(), QString(), QStringLiteral("%"), false);
    s.ed_kunde->setText(nummer);
    auto ohneAdresse = [&s] {
        s.ed_kunde_name->setText(kKeinKunde);
        s.lbl_strasse->clear();
        s.lbl_plz_ort->clear();
    };
    if (!IstGanzeZahl(nummer)) {
        ShowMessage(QStringLiteral("Keine gültige Kundeneingabe oder\rkein Kunde unter diesem Suchbegriff"));
        s.ed_kunde->clear();
        return ohneAdresse();
    }
    TKundenDaten k;
    // Customer 0 is the one-time customer's; it is never keyed as a customer of its own.
    if (nummer.trimmed() != QLatin1String("0"))
        ReadKundenDaten(ed_firma->text(), nummer.trimmed(), k);
    if (!k.Gefunden) {
        if (nummer.trimmed() != QLatin1String("0"))
            ShowMessage(QStringLiteral("eingegebener Kunde wurde nicht gefunden"));
        // No address of an earlier customer stays beside a number that has none.
        return ohneAdresse();
    }
    s.ed_kunde_name->setText(k.Name_KU);
    s.lbl_strasse->setText(k.Strasse_Hnr);
    s.lbl_plz_ort->setText(k.PLZ.trimmed() + QLatin1Char(' ') + k.Ort.trimmed());
    if (s.lbl_modus->text() == QLatin1String("Erfassung")) {
        s.ed_rechnungsempfaenger->setText(QString::number(k.Rechnungsempfaenger));
        s.ed_rechnungsempfaenger_name->setText(kKeinEmpfaenger);
        ZeigeKunde(k.Rechnungsempfaenger, s.ed_rechnungsempfaenger_name, nullptr, nullptr);
    }
}

void Tfrm_artikelpositionen::EmpfaengerFeldExit(TBelegSeite& s) {
    SetStatus(1, QString());
    const QString text = s.ed_rechnungsempfaenger->text().trimmed();
    if (text.isEmpty())
        return;
    s.ed_kundensuche->clear();
    const QString nummer = SearchMatchcode(mcKunde, text, ed_firma->text(), QString(), QStringLiteral("%"), false);
    s.ed_rechnungsempfaenger->setText(nummer);
    if (!IstGanzeZahl(nummer)) {
        ShowMessage(QStringLiteral("Keine gültige Rechnungsempfängereingabe oder\rkein Rechnungsempfänger unter diesem Suchbegriff"));
        s.ed_rechnungsempfaenger->clear();
        s.ed_rechnungsempfaenger_name->setText(kKeinEmpfaenger);
        return;
    }
    TKundenDaten k;
    if (nummer.trimmed() != QLatin1String("0"))
        ReadKundenDaten(ed_firma->text(), nummer.trimmed(), k);
    if (!k.Gefunden) {
        if (nummer.trimmed() != QLatin1String("0"))
            ShowMessage(QStringLiteral("eingegebener Rechnungsempfänger wurde nicht gefunden"));
        s.ed_rechnungsempfaenger_name->setText(kKeinEmpfaenger);
        return;
    }
    s.ed_rechnungsempfaenger_name->setText(k.Name_KU);
}

void Tfrm_artikelpositionen::KundeFeldChange(TBelegSeite& s, QLineEdit* feld) {
    const QString text = feld->text();
    if (!IstGanzeZahl(text) && s.ed_kundensuche->text() != text)
        s.ed_kundensuche->setText(text);
}

void Tfrm_artikelpositionen::KundeAusListe(TBelegSeite& s) {
    const int row = s.gr_kunden->CurrentRow();
    if (row < 0 || qry_kunden->RowCount() == 0)
        return;
    if (s.sw_einmalkunde->isChecked())
        return ShowMessage(QStringLiteral("Bei Einmalkundeauswahl kann kein Kunde übergeben werden!"));
    if (!s.pnl_kopf->isEnabled())
        return ShowMessage(QStringLiteral("Während der Erfassung kann der Kunde nicht geändert werden!\r\rNeuerfassung anklicken "
                                          "um eine neue Erfassung mit anderen Kunden zu beginnen."));
    const int kunde = qry_kunden->Value(row, QStringLiteral("Kunde")).toInt();
    s.ed_kunde->setText(QString::number(kunde));
    s.ed_kunde_name->setText(qry_kunden->Value(row, QStringLiteral("Name_KU")).toString());
    ZeigeKunde(kunde, s.ed_kunde_name, s.lbl_strasse, s.lbl_plz_ort);
    s.ed_kunde->setFocus();
}

void Tfrm_artikelpositionen::ArtikelAusListe(TBelegSeite& s) {
    const int row = s.gr_artikeln->CurrentRow();
    if (row < 0 || qry_artikeln->RowCount() == 0)
        return;
    if (!s.gr_artikelpositionen->isEnabled())
        return ShowMessage(QStringLiteral("Artikel kann nicht übergeben werden!\r\rZuerst Kopfdaten OK Knopf anklicken."));
    TErfassungsTabelle* t = Tabelle(s.Art);
    if (!t || !t->Active())
        return;
    if (t->State() != dsEdit && t->State() != dsInsert)
        t->IsEmpty() ? t->Append() : t->Edit();
    t->SetValue(QStringLiteral("Artikel"), qry_artikeln->Value(row, QStringLiteral("Artikel")));
    t->SetValue(QStringLiteral("ArtikelName"), qry_artikeln->Value(row, QStringLiteral("Name_AR")));
    s.felder->Lesen();
    s.ed_artikel->setFocus();
    m_aktuellesFeld = s.ed_artikel;
}

bool Tfrm_artikelpositionen::PruefeKopfKunde(TBelegSeite& s) {
    const int firma = Session().CurrentFirma;
    TFirmenDaten f;
    ReadFirmenDaten(firma, f);
    if (!f.Gefunden) {
        ShowMessage(QStringLiteral("Firma existiert nicht!"));
        return false;
    }
    Session().CurrentWaehrungskuerzel = f.Waehrungskuerzel;
    if (s.sw_einmalkunde->isChecked()) {
        if (s.ed_einmalkunde->text().trimmed().isEmpty()) {
            ShowMessage(QStringLiteral("Name für Einmalkunde eingeben!"));
            s.ed_einmalkunde->setFocus();
            return false;
        }
        EnsureEinmalkunde(firma);
        if (!PruefeKundeEingabe(ed_firma->text(), s.ed_einmalkunde_nummer->text()).Ok) {
            ShowMessage(QStringLiteral("Kunde 0 für Einmalkunde existiert nicht!\r\rLegen sie einen Kunden mit Nummer 0 an."));
            return false;
        }
        return true;
    }
    if (s.ed_kunde->text().trimmed() == QLatin1String("0")) {
        ShowMessage(QStringLiteral("Kunde 0 ist für Einmalkunde reserviert!"));
        s.ed_kunde->setFocus();
        return false;
    }
    for (QLineEdit* feld : {s.ed_kunde, s.ed_rechnungsempfaenger})
        if (!CheckKundeEingabe(ed_firma, feld, 0, feld)) {
            feld->setFocus();
            return false;
        }
    // Yes presses the customer's language button, whose click switches the editor's texts.
    if (Session().WarnLanguageMismatch)
        CheckKundenUebersetzung(firma, s.ed_kunde->text().trimmed().toInt(),
                                {btn_deutsch, btn_englisch, btn_franzoesisch, btn_spanisch, btn_frei});
    return true;
}

void Tfrm_artikelpositionen::FuellePeriodenUndNummer(TBelegSeite& s, int periode) {
    QSqlQueryModel perioden;
    OpenNummernPerioden(s.Art, Session().CurrentFirma, perioden);
    s.ed_periode->clear();
    const QSqlRecord satz = perioden.record();
    int spalte = -1;
    for (int i = 0; i < satz.count(); ++i)
        if (satz.fieldName(i).compare(QLatin1String("Periode"), Qt::CaseInsensitive) == 0)
            spalte = i;
    for (int r = 0; spalte >= 0 && r < perioden.rowCount(); ++r)
        s.ed_periode->addItem(perioden.data(perioden.index(r, spalte)).toString());
    s.ed_periode->setEditText(QString::number(periode));
    s.ed_nummer->setEditText(QStringLiteral("0"));
    s.ed_nummer->setEnabled(true);
    s.ed_periode->setEnabled(true);
}

void Tfrm_artikelpositionen::UebernimmTextvorschlaege(TBelegSeite& s, QTextEdit* kopf, QTextEdit* fuss) {
    const QString seite = s.Art == baLieferschein ? QStringLiteral("li") : s.Suffix;
    const QString sfx = SprachSuffix(GetBelegSprache());
    for (auto [ziel, basis] : {std::pair{kopf, "re_kopftextvorschlag_"}, std::pair{fuss, "re_fusstextvorschlag_"}}) {
        auto* vorschlag = findChild<QTextEdit*>(QLatin1String(basis) + seite + sfx);
        ziel->setPlainText(vorschlag ? vorschlag->toPlainText() : QString());
    }
}

bool Tfrm_artikelpositionen::ArtikelTaste(TBelegSeite& s, int key) {
    switch (key) {
    case Qt::Key_F3:
        EnablePositionTabStops(s.Art);
        s.ed_artikel_name->setFocus();
        s.ed_artikel_name->selectAll();
        return true;
    case Qt::Key_F5:
        ArtikelstammOeffnen(s);
        return true;
    case Qt::Key_F6:
        ArtikellisteOeffnen(s);
        return true;
    case Qt::Key_F12: {
        TErfassungsTabelle* t = Tabelle(s.Art);
        if (!t || !t->Active())
            return true;
        TArtikelDaten a;
        ReadArtikelDaten(s.ed_artikel->text().trimmed(), a);
        if (!a.Gefunden) {
            ShowMessage(QStringLiteral("Artikel im Artikelstamm nicht vorhanden!"));
            s.ed_artikel->setFocus();
        } else if (a.ID_GS > 0) {
            if (HasGroessenauswahl())
                OeffneGroessenauswahl(a, false, s.Art);
            else
                NichtVerfuegbar();
        }
        return true;
    }
    default:
        return false;
    }
}

void Tfrm_artikelpositionen::ArtikelstammOeffnen(TBelegSeite& s) {
    if (!OpenAuswahl(QStringLiteral("Tfrm_artikelstammdaten"), s.Kontext, s.ed_artikel->text().trimmed()))
        NichtVerfuegbar();
}

void Tfrm_artikelpositionen::ArtikellisteOeffnen(TBelegSeite& s) {
    Session().AufrufKontext = s.Kontext;
    if (!ZeigeArtikelliste(s.Kontext)) {
        Session().AufrufKontext = akKeiner;
        NichtVerfuegbar();
    }
}

bool Tfrm_artikelpositionen::ArtikelFeldNachschlagen(TBelegSeite& s, TArtikelDaten& a) {
    TErfassungsTabelle* t = Tabelle(s.Art);
    const QString text = s.ed_artikel->text().trimmed();
    s.ed_artikelsuche->clear();
    ReadArtikelDaten(text, a);
    QString artikel = text;
    if (!a.Gefunden) {
        artikel = SearchMatchcode(mcArtikel, text, ed_firma->text(), QString(), QStringLiteral("%"), false);
        ReadArtikelDaten(artikel, a);
    }
    if (!a.Gefunden) {
        ShowMessage(QStringLiteral("Artikel im Artikelstamm nicht vorhanden!"));
        s.ed_artikel->setFocus();
        return false;
    }
    t->SetValue(QStringLiteral("Artikel"), artikel);
    t->SetValue(QStringLiteral("ArtikelName"), ArtikelNameInSprache(a, GetBelegSprache()));
    t->SetValue(QStringLiteral("Einheit"), a.Einheit);
    if (a.ID_GS > 0 && Session().OpenGroessenschemaOnEntry && !GroessenauswahlZeigt() && HasGroessenauswahl())
        OeffneGroessenauswahl(a, true, s.Art);
    return true;
}

void Tfrm_artikelpositionen::PreiseZeileNeu(TBelegSeite& s) {
    TErfassungsTabelle* t = Tabelle(s.Art);
    if (!ZeileInBearbeitung(t))
        return;
    const QString artikel = t->AsString(QStringLiteral("Artikel"));
    const double menge = t->AsFloat(QStringLiteral("Menge"));
    const QDateTime datum(s.ed_datum->date(), QTime(0, 0));
    // A new quantity prices the row anew: a typed price gives way to the price of the quantity. An article
    // without discount keeps the discount the row holds.
    TPositionsPreis bisher;
    bisher.Rabatt = t->AsFloat(QStringLiteral("Rabatt"));
    const int kunde = PreisKunde(!s.pnl_einmalkunde->isHidden(), s.ed_kunde->text(), s.ed_rechnungsempfaenger->text(),
                                 Session().StatistikAufRechnungsempfaenger);
    const TPositionsPreis neu = PreisePosition(artikel, menge, datum, kunde, bisher);
    t->SetValue(QStringLiteral("Info"), neu.Info);
    t->SetValue(QStringLiteral("Preis"), neu.Preis);
    t->SetValue(QStringLiteral("Rabatt"), neu.Rabatt);
    t->SetValue(QStringLiteral("Einkaufspreis"), neu.Einkaufspreis);
    if (ZeileInBearbeitung(t)) {
        t->SetValue(QStringLiteral("Gesamt"), PositionBetrag(s.Art));
        t->Post();
    }
    FillEinzelpreisListe(s.Art, artikel, menge, datum);
}

void Tfrm_artikelpositionen::BucheZeilenbetrag(TBelegArt kind) {
    TErfassungsTabelle* t = Tabelle(kind);
    if (!ZeileInBearbeitung(t))
        return;
    t->SetValue(QStringLiteral("Gesamt"), PositionBetrag(kind));
    t->Post();
}

void Tfrm_artikelpositionen::NeuAbbruch(TBelegSeite& s) {
    ResetPositionen(s.Art);
    ResetKopfdaten(s.Art);
    if (!s.pnl_einmalkunde->isHidden())
        s.ed_einmalkunde->setFocus();
    else
        s.ed_kunde->setFocus();
}

void Tfrm_artikelpositionen::VerbindePicker(TBelegSeite& s) {
    connect(s.ed_kundengruppe, &QComboBox::activated, this, [this, &s] {
        if (!mt_kundengruppen->IsEmpty() && !Session().SkipKundenListen)
            SetzeGruppenfilter(qry_kunden, s.ed_kundengruppe, s.ed_kundensuche, true);
    });
    connect(s.ed_artikelgruppe, &QComboBox::activated, this, [this, &s] {
        if (!mt_artikelgruppen->IsEmpty() && !Session().SkipArtikelListen)
            SetzeGruppenfilter(qry_artikeln, s.ed_artikelgruppe, s.ed_artikelsuche, false);
    });
    connect(s.ed_kundensuche, &QLineEdit::textChanged, this, [this, &s] {
        if (isVisible() && !mt_kundengruppen->IsEmpty() && !Session().SkipKundenListen)
            SetzeGruppenfilter(qry_kunden, s.ed_kundengruppe, s.ed_kundensuche, true);
    });
    connect(s.ed_artikelsuche, &QLineEdit::textChanged, this, [this, &s] {
        if (isVisible() && !mt_artikelgruppen->IsEmpty() && !Session().SkipArtikelListen)
            SetzeGruppenfilter(qry_artikeln, s.ed_artikelgruppe, s.ed_artikelsuche, false);
    });
}

bool Tfrm_artikelpositionen::PositionenSpeicherbereit(TBelegSeite& s) {
    TErfassungsTabelle* t = Tabelle(s.Art);
    if (!t || !t->Active()) {
        ShowMessage(QStringLiteral("Tabelle für Artikelpositionen nicht geöffnet!"));
        return false;
    }
    // A quantity or price typed without leaving its field is priced before the row is stored.
    if (QWidget* feld = m_aktuellesFeld; feld == s.ed_menge || feld == s.ed_einzelpreis || feld == s.ed_rabatt) {
        m_aktuellesFeld = nullptr;
        if (feld != s.ed_menge)
            BucheZeilenbetrag(s.Art);
        else if (s.MengeExit)
            s.MengeExit();
    }
    if (ZeileInBearbeitung(t)) {
        try {
            t->Post();
        } catch (const EAbort&) {
            return false;  // the table refused the row and said why; it stays in edit
        }
    }
    if (t->IsEmpty()) {
        ShowMessage(QStringLiteral("keine Artikelpositionen zu speichern!"));
        return false;
    }
    if (!t->PositionenVorhanden()) {
        ShowMessage(QStringLiteral("keine gültigen Artikelpositionen zu speichern!"));
        return false;
    }
    return true;
}
