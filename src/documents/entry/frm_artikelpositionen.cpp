// The frame of the document editor: showing and closing, the keyboard, the clock, the page and language
// buttons, and the focus road of the fields' Enter and Exit handlers.
#include "documents/entry/frm_artikelpositionen.h"

#include "core/clock.h"
#include "core/data/dataset.h"
#include "core/data/protokoll.h"
#include "core/data/query.h"
#include "core/data/sqlwindowmodel.h"
#include "core/errors.h"
#include "core/paths.h"
#include "core/prompts.h"
#include "core/startup.h"
#include "core/ui/controls.h"
#include "core/ui/fenstergrid.h"
#include "core/ui/formstorage.h"
#include "documents/rules/belegabfrage.h"
#include "documents/rules/erfassungsanzeige.h"
#include "documents/rules/erfassungstabelle.h"
#include "documents/entry/positionsfelder.h"
#include "masterdata/stammdaten.h"

#include <QApplication>
#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QDateEdit>
#include <QDir>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QStackedWidget>
#include <QTabWidget>
#include <QTimer>

RV_INSTANZ(Tfrm_artikelpositionen, frm_artikelpositionen);

bool FehlerIgnorieren(const std::function<void()>& arbeit) {
    try {
        arbeit();
        return true;
    } catch (...) {
        return false;
    }
}

namespace {
const QString kUngespeichert = QStringLiteral(
    "Es sind noch nicht gespeicherte Positionen vorhanden.\r\rSoll die begonnene Erfassung fortgesetzt werden?");
}

Tfrm_artikelpositionen::Tfrm_artikelpositionen(QWidget* parent) : QWidget(parent) {
    Aufbau();
    // Every page starts with its header open; nothing is read from a database before the editor is shown.
    for (TBelegSeite& s : m_seiten) {
        for (QWidget* w : {s.pnl_details, static_cast<QWidget*>(s.gr_artikelpositionen), s.pnl_fuss})
            w->setEnabled(false);
    }
    // The displays the entry tables of the data modules update.
    TErfassungsAnzeige anzeige;
    anzeige.Statuszeile = [this](TBelegArt, const QString& text) { SetStatus(2, text); };
    anzeige.SummeUndMarge = [this](TBelegArt kind, const QString& summe, const QString& marge) {
        if (kind == baLieferschein) {
            lbl_gesamtnetto_l->setText(summe);
            lbl_gewinnspanne_l->setText(marge);
        } else if (kind == baAngebot && lbl_gesamtnetto) {
            lbl_gesamtnetto->setText(summe);
            lbl_gewinnspanne->setText(marge);
        }
    };
    anzeige.FillEinzelpreisListe = [this](TBelegArt kind, const QString& artikel, const QDateTime& datum, double menge) {
        FillEinzelpreisListe(kind, artikel, menge, datum);
    };
    anzeige.Seitendatum = [this](TBelegArt kind) {
        const TBelegSeite* s = FindeSeite(kind);
        return s && s->ed_datum ? QDateTime(s->ed_datum->date(), QTime(0, 0)) : Now();
    };
    anzeige.FakturaWiederholen = [this](const QString& von, const QString& bis, const QString& periode) {
        ed_vonrechnung_sa->setText(von);
        ed_bisrechnung_sa->setText(bis);
        ed_periode_sa_w->setText(periode);
    };
    SetErfassungsAnzeige(anzeige);
    frm_artikelpositionen = this;
}

// ---- Pages --------------------------------------------------------------------------------------------

TBelegSeite* Tfrm_artikelpositionen::FindeSeite(TBelegArt kind) {
    for (TBelegSeite& s : m_seiten)
        if (s.Art == kind)
            return &s;
    return nullptr;
}

TBelegSeite& Tfrm_artikelpositionen::Seite(TBelegArt kind) {
    TBelegSeite* s = FindeSeite(kind);
    if (!s)
        throw ETestException(QStringLiteral("Keine Erfassungsseite für die Belegart %1").arg(int(kind)));
    return *s;
}

TBelegSeite& Tfrm_artikelpositionen::AktuelleSeite() {
    for (TBelegSeite& s : m_seiten)
        if (nb_1->currentWidget() == s.seite)
            return s;
    return m_seiten.first();
}

bool Tfrm_artikelpositionen::ErfassungSichtbar(TBelegArt kind) const {
    for (const TBelegSeite& s : m_seiten)
        if (s.Art == kind)
            return isVisible() && nb_1->currentWidget() == s.seite && s.pc->currentWidget() == s.ts_erfassung;
    return false;
}

bool Tfrm_artikelpositionen::ZeigeSeite(const QString& seitenknopf) {
    for (TBelegSeite& s : m_seiten) {
        if (s.btn_seite->objectName() != seitenknopf)
            continue;
        switch (s.Art) {
        case baLieferschein: btn_lieferscheinClick(); break;
        case baRechnung: btn_rechnungClick(); break;
        case baAuftrag: btn_auftragClick(); break;
        case baAngebot: btn_angebotClick(); break;
        default: btn_bestellungenClick(); break;
        }
        s.btn_seite->setChecked(true);
        return true;
    }
    return false;
}

void Tfrm_artikelpositionen::ZeigeSeiteVon(TBelegSeite& s) {
    nb_1->setCurrentWidget(s.seite);
    setWindowTitle(s.Titel);
    s.pc->setCurrentWidget(s.ts_erfassung);
    s.btn_seite->setChecked(true);
    if (s.pnl_kopf->isEnabled() && s.ed_kunde->text().trimmed().isEmpty())
        s.ed_kunde->setFocus();
}

void Tfrm_artikelpositionen::btn_lieferscheinClick() { ZeigeSeiteVon(Seite(baLieferschein)); }

void Tfrm_artikelpositionen::btn_rechnungClick() {
    TBelegSeite& s = Seite(baRechnung);
    nb_1->setCurrentWidget(s.seite);
    setWindowTitle(s.Titel);
    s.pc->setCurrentWidget(s.ts_erfassung);
    // The collective run starts on its start tab with valid dates.
    pc_faktura_entscheid->setCurrentWidget(ts_faktura_starten);
    sw_sicherung_sa->show();
    btn_probefaktura->show();
    btn_faktura_starten->setText(QStringLiteral("F a k t u r a      s t a r t e n"));
    const QString heute = Date().toString(QStringLiteral("dd.MM.yyyy"));
    auto gueltig = [](const QLineEdit* e) { return QDate::fromString(e->text().trimmed(), QStringLiteral("dd.MM.yyyy")).isValid(); };
    for (QLineEdit* e : {ed_datum_re_sa, ed_datum_valuta_sa})
        if (!gueltig(e))
            e->setText(heute);
    for (QLineEdit* e : {ed_vondatum_sa, ed_bisdatum_sa})
        if (!gueltig(e)) {
            e->setText(heute);
            rg_datumsfilter_sa->SetItemIndex(0);
        }
    if (ed_kunde_sa->text().isEmpty())
        rg_kundenauswahl_sa->SetItemIndex(0);
    ZeigeSeiteVon(s);
}

void Tfrm_artikelpositionen::btn_auftragClick() { ZeigeSeiteVon(Seite(baAuftrag)); }

void Tfrm_artikelpositionen::btn_angebotClick() {
    ZeigeSeiteVon(Seite(baAngebot));
    if (QObject* dm = Instance(QStringLiteral("dm_angebote")))
        if (auto* q = dm->findChild<TBelegAbfrage*>(QStringLiteral("qry_textbausteine")))
            RunGuarded([q] { q->Oeffnen(); });
    RunGuarded([this] { TextbausteineNeuLaden(); });
}

void Tfrm_artikelpositionen::btn_bestellungenClick() { ZeigeSeiteVon(Seite(baBestellung)); }

void Tfrm_artikelpositionen::btn_schliessenClick() { close(); }

void Tfrm_artikelpositionen::btn_deutschClick() { ShowSprachFelder(0); }
void Tfrm_artikelpositionen::btn_englischClick() { ShowSprachFelder(1); }
void Tfrm_artikelpositionen::btn_franzoesischClick() { ShowSprachFelder(2); }
void Tfrm_artikelpositionen::btn_spanischClick() { ShowSprachFelder(3); }
void Tfrm_artikelpositionen::btn_freiClick() { ShowSprachFelder(4); }

void Tfrm_artikelpositionen::NichtVerfuegbar() { ShowMessage(kNichtVerfuegbar); }

// ---- Showing and closing ------------------------------------------------------------------------------

void Tfrm_artikelpositionen::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    if (!event->spontaneous())
        FormShow();
}

bool Tfrm_artikelpositionen::UngespeichertePositionen() const {
    for (const TBelegSeite& s : m_seiten) {
        if (!s.pnl_fuss->isEnabled())
            continue;
        if (TErfassungsTabelle* t = Tabelle(s.Art)) {
            bool vorhanden = false;
            FehlerIgnorieren([&] { vorhanden = t->PositionenVorhanden(); });
            if (vorhanden)
                return true;
        }
    }
    return false;
}

void Tfrm_artikelpositionen::FormShow() {
    const TSession& session = Session();
    // A document left half keyed when the editor was closed is not discarded without asking.
    const bool fortsetzen = UngespeichertePositionen() && AskYesNo(kUngespeichert);
    TBelegSeite& offen = AktuelleSeite();

    if (session.CommandLineIniMode && session.AskSaveSettings)
        for (TBelegSeite& s : m_seiten)
            s.storage->Active = true;
    for (QWidget* w : {static_cast<QWidget*>(lbl_lo), static_cast<QWidget*>(cb_lagerort)})
        w->setVisible(session.LagerorteAktiv);
    ed_lagerort->hide();  // holds the number only
    if (!fortsetzen) {
        btn_deutsch->setChecked(true);
        ShowSprachFelder(0);
    }
    pc_uebersetzung_re->setCurrentWidget(ts_uebersetzung_rechnung);

    const auto& r = session.UserRights;
    btn_lieferschein->setEnabled(r[brLS_Erfassung]);
    btn_rechnung->setEnabled(r[brRE_Erfassung]);
    btn_auftrag->setEnabled(r[brAU_Erfassung]);
    btn_angebot->setEnabled(r[brAN_Erfassung]);
    btn_bestellungen->setEnabled(r[brBE_Erfassung]);
    for (const char* tab : {"ts_einstellungen_ls", "ts_einstellungen_au", "ts_einstellungen_an", "ts_einstellungen_re",
                            "ts_spezifikationen_re"})
        if (QWidget* w = findChild<QWidget*>(QLatin1String(tab)))
            w->setEnabled(r[brDruckEinstellungen]);
    ts_sammelfaktura->setEnabled(r[brSammelfaktura]);
    // Exports invoice data: only for those who may write invoices.
    btn_rzl_export->setEnabled(r[brRE_Erfassung]);
    pnl_uebersetzung->setEnabled(true);

    FehlerIgnorieren([this] {
        for (QLineEdit* e : {ed_pdf_ablage_faktura, ed_xml_ablage_faktura})
            if (e->text().trimmed().isEmpty())
                e->setText(ProgramFolder() + QStringLiteral("Rechnungen_PDF"));
    });
    ed_firma->setText(QString::number(session.CurrentFirma));
    lbl_artart->setText(session.CurrentPreisart == 1 ? QStringLiteral("Gesamt Brutto") : QStringLiteral("Gesamt Netto"));
    fs_auftraegeRestorePlacement();
    fs_angeboteRestorePlacement();
    fs_rechnungRestorePlacement();
    FormStorage1RestorePlacement();
    for (TBelegArt kind : {baLieferschein, baRechnung, baZahlschein, baBarverkauf, baAngebot, baAuftrag, baBestellung})
        RunGuarded([&] { FillDruckerListen(kind); });

    for (TBelegSeite& s : m_seiten)
        VerbindeTabelle(s.Art);
    VerbindeAngebotstabelle();
    if (fortsetzen) {
        ZeigeSeiteVon(offen);
    } else {
        TBelegSeite& ls = Seite(baLieferschein);
        ZeigeSeiteVon(ls);
        for (QAbstractButton* b : {btn_lieferschein, btn_rechnung, btn_auftrag, btn_angebot})
            b->setChecked(false);
        btn_lieferschein->setChecked(true);
        for (TBelegSeite& s : m_seiten) {
            s.ed_datum->setDate(Date());
            if (s.sw_einmalkunde)
                s.sw_einmalkunde->setChecked(false);
            s.pc->setCurrentWidget(s.ts_erfassung);
            RunGuarded([&] {
                ResetPositionen(s.Art);
                ResetKopfdaten(s.Art);
            });
        }
        sw_zahlschein->setChecked(false);
        lbl_zahlschein->hide();
        sw_zahlschein->hide();
        sw_zahlschein_re->setChecked(false);
        lbl_zahlschein_re->setVisible(cb_zahlschein_aktivieren->isChecked());
        sw_zahlschein_re->setVisible(cb_zahlschein_aktivieren->isChecked());
        cb_jahr_re->clear();
        for (int jahr = Date().year(), i = 0; i < 10; ++i)
            cb_jahr_re->addItem(QString::number(jahr - i));
        cb_jahr_re->setCurrentIndex(0);
        cb_monat_re->setCurrentIndex(0);
        btn_bestellvorschlaege->setEnabled(true);
        ed_kunde_ls->setFocus();
    }
    for (TBelegSeite& s : m_seiten) {
        if (s.ed_kundensuche) {
            s.ed_kundensuche->clear();
            s.ed_artikelsuche->clear();
        }
    }
    RunGuarded([this] { OeffneListen(); });
    RunGuarded([this] { FuelleLagerorte(); });
    RunGuarded([this] { FuelleBenutzerfilter(); });

    fl_emailpdfs = ProgramFolder() + QStringLiteral("EMAILS");
    if (!FehlerIgnorieren([this] {
            if (!QDir(fl_emailpdfs).exists() && !QDir().mkpath(fl_emailpdfs))
                throw ETestException(fl_emailpdfs);
        }))
        WriteProtokoll(ProtokollText(QStringLiteral("Emailpfad für PDFs zuordnen ")));
    ti_1Timer();
    ti_1->start();
}

void Tfrm_artikelpositionen::OeffneListen() {
    const TSession& session = Session();
    ReloadArtikelgruppen();
    ReloadKundengruppen();
    for (TBelegSeite& s : m_seiten) {
        if (!s.ed_kundengruppe)
            continue;
        for (QComboBox* c : {s.ed_kundengruppe, s.ed_artikelgruppe}) {
            const TDataSet* gruppen = c == s.ed_kundengruppe ? mt_kundengruppen : mt_artikelgruppen;
            const QString feld = c == s.ed_kundengruppe ? QStringLiteral("Kundengruppe") : QStringLiteral("Artikelgruppe");
            const QString name = c == s.ed_kundengruppe ? QStringLiteral("Name_KG") : QStringLiteral("Name_AG");
            auto* ds = const_cast<TDataSet*>(gruppen);
            c->clear();
            for (ds->First(); !ds->Eof(); ds->Next())
                c->addItem(ds->AsString(name), ds->AsInteger(feld));
            c->setCurrentIndex(c->findData(kAlleGruppen));
        }
    }
    for (TSqlWindowModel* m : {qry_artikeln, qry_kunden, qry_artikeln_lieferant})
        m->SetDatabase(MainDb());
    if (!session.SkipArtikelListen && !mt_artikelgruppen->IsEmpty())
        SetzeGruppenfilter(qry_artikeln, ed_artikelgruppe, ed_artikelsuche, false);
    if (!mt_artikelgruppen->IsEmpty()) {
        // Until the purchase-order page names a supplier only articles without one are listed.
        qry_artikeln_lieferant->SetFilter(QStringLiteral("Aktiv = 1 and (Lieferant1 = :plieferant1 or Lieferant2 = :plieferant2)"),
                                          {{QStringLiteral("plieferant1"), -1}, {QStringLiteral("plieferant2"), -1}});
        qry_artikeln_lieferant->Refresh();
    }
    if (!session.SkipKundenListen && !mt_kundengruppen->IsEmpty())
        SetzeGruppenfilter(qry_kunden, ed_kundengruppe, ed_kundensuche, true);
    qry_lieferanten->SetDatabase(MainDb());
    qry_lieferanten->Close();
    qry_lieferanten->Open();
}

void Tfrm_artikelpositionen::FuelleLagerorte() {
    qry_lagerorte->SetDatabase(MainDb());
    qry_lagerorte->Close();
    qry_lagerorte->Open();
    const int gewaehlt = ed_lagerort->text().trimmed().toInt();
    cb_lagerort->clear();
    for (qry_lagerorte->First(); !qry_lagerorte->Eof(); qry_lagerorte->Next())
        cb_lagerort->addItem(qry_lagerorte->AsString(QStringLiteral("Name_LG")), qry_lagerorte->AsInteger(QStringLiteral("LagerortID")));
    if (cb_lagerort->findData(-17) < 0)
        cb_lagerort->insertItem(0, QStringLiteral("kein Lagerort"), -17);
    const int index = cb_lagerort->findData(gewaehlt);
    cb_lagerort->setCurrentIndex(index >= 0 ? index : cb_lagerort->findData(-17));
    ed_lagerort->setText(QString::number(cb_lagerort->currentData().toInt()));
}

void Tfrm_artikelpositionen::FuelleBenutzerfilter() {
    pnl_benutzerfilter->hide();
    if (!cb_nachanmeldungfiltern->isChecked())
        return;
    pnl_benutzerfilter->show();
    ed_benutzerfilter->clear();
    TQuery q(MainDb(), QStringLiteral("select ' Alle Benutzer' as Benutzer from Rechte union select Benutzer from Rechte "
                                      "where Type <> 'Administrator' order by Benutzer"));
    for (q.Open(); !q.Eof(); q.Next())
        ed_benutzerfilter->addItem(q.AsString(QStringLiteral("Benutzer")));
    ed_benutzerfilter->setCurrentText(Session().CurrentUser == QLatin1String("Administrator") ? QStringLiteral(" Alle Benutzer")
                                                                                               : Session().CurrentUser);
}

void Tfrm_artikelpositionen::SchliesseModulAbfrage(const char* modul, const char* abfrage) const {
    if (QObject* dm = Instance(QLatin1String(modul)))
        if (auto* q = dm->findChild<TDataSet*>(QLatin1String(abfrage)))
            FehlerIgnorieren([q] { q->Close(); });
}

bool Tfrm_artikelpositionen::FormCloseQuery() {
    const TSession& session = Session();
    if (!session.CommandLineIniMode || !session.AskSaveSettings)
        return true;
    if (!AskYesNo(QStringLiteral("eventuell vorgenommene Änderungen in den Einstellungen speichern?")))
        for (TBelegSeite& s : m_seiten)
            s.storage->Active = false;
    return true;
}

void Tfrm_artikelpositionen::closeEvent(QCloseEvent* event) {
    if (!FormCloseQuery()) {
        event->ignore();
        return;
    }
    FormClose();
    QWidget::closeEvent(event);
}

void Tfrm_artikelpositionen::FormClose() {
    Session().AufrufKontext = akKeiner;
    ti_1->stop();
    qry_lagerorte->Close();
    mt_artikelgruppen->Close();
    mt_kundengruppen->Close();
    if (TErfassungsTabelle* t = Tabelle(baLieferschein))
        RunGuarded([t] {
            if (t->State() == dsEdit || t->State() == dsInsert)
                t->Cancel();
            t->Close();
        });
    for (const char* q : {"qry_lieferschein_positionen", "qry_ls_perioden", "qry_ls_freienummern", "qry_lieferscheine_uebersicht"})
        SchliesseModulAbfrage("dm_lieferscheine", q);
    for (const char* q : {"qry_re_positionen", "qry_re_perioden", "qry_rechnungen_uebersicht", "qry_sammelfakturen"})
        SchliesseModulAbfrage("dm_rechnungen", q);
    for (const char* q : {"qry_au_positionen", "qry_au_perioden", "qry_auftraege_uebersicht"})
        SchliesseModulAbfrage("dm_auftraege", q);
    for (const char* q : {"qry_an_positionen", "qry_an_perioden", "qry_angebote_uebersicht", "qry_textbausteine", "qry_vorlagen"})
        SchliesseModulAbfrage("dm_angebote", q);
    for (const char* q : {"qry_be_positionen", "qry_be_perioden", "qry_bestellungen_uebersicht", "qry_versandarten", "qry_zahlungsarten"})
        SchliesseModulAbfrage("dm_bestellungen", q);
    qry_lieferanten->Close();
}

void Tfrm_artikelpositionen::ti_1Timer() {
    SetStatus(0, QStringLiteral("     Tag - Uhrzeit  ") + Now().toString(QStringLiteral("dd.MM.yyyy  hh:mm")));
}

// ---- Keys and focus -----------------------------------------------------------------------------------

bool Tfrm_artikelpositionen::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::KeyPress && (watched == ed_artikel_ls || watched == ed_artikel_au)) {
        bool erledigt = false;
        const int key = static_cast<QKeyEvent*>(event)->key();
        RunGuarded([&] { erledigt = watched == ed_artikel_ls ? ed_artikel_lsKeyDown(key) : ed_artikel_auKeyDown(key); });
        if (erledigt)
            return true;
    }
    if (event->type() == QEvent::KeyPress && static_cast<QKeyEvent*>(event)->key() == Qt::Key_F4) {
        auto* w = qobject_cast<QWidget*>(watched);
        if (w && w->window() == this && w == QApplication::focusWidget()) {
            bool erledigt = false;
            RunGuarded([&] { erledigt = FormKeyDown(Qt::Key_F4); });
            if (erledigt)
                return true;
        }
    }
    if (event->type() == QEvent::KeyRelease) {
        auto* w = qobject_cast<QWidget*>(watched);
        const int key = static_cast<QKeyEvent*>(event)->key();
        if (w && w->window() == this && (key == Qt::Key_F8 || key == Qt::Key_F9) && !static_cast<QKeyEvent*>(event)->isAutoRepeat()) {
            // One event reaches the filter once per widget it passes; act only for the one it was sent to.
            if (w != QApplication::focusWidget() && w != this)
                return false;
            RunGuarded([&] {
                if (key == Qt::Key_F8) {
                    for (TBelegSeite& s : m_seiten)
                        if (nb_1->currentWidget() == s.seite && s.pc->currentWidget() == s.ts_erfassung &&
                            s.btn_drucken->isEnabled() && s.pnl_fuss->isEnabled()) {
                            s.btn_drucken->click();
                            break;
                        }
                } else {
                    for (TBelegArt kind : {baLieferschein, baAuftrag}) {
                        TBelegSeite& s = Seite(kind);
                        if (nb_1->currentWidget() == s.seite && s.pc->currentWidget() == s.ts_erfassung && s.pnl_fuss->isEnabled())
                            s.ed_nummer->setFocus();
                    }
                }
            });
            return true;
        }
    }
    return QWidget::eventFilter(watched, event);
}

void Tfrm_artikelpositionen::RegistriereFeld(QWidget* feld, std::function<void()> enter, std::function<void()> exit) {
    m_felder.append({feld, std::move(enter), std::move(exit)});
}

bool Tfrm_artikelpositionen::InnerhalbVon(QWidget* w, QWidget* container) const {
    return w && container && (w == container || container->isAncestorOf(w));
}

void Tfrm_artikelpositionen::FokusGewechselt(QWidget* alt, QWidget* neu) {
    // Fields are left and entered inside the window only: a message box or another form taking the focus
    // for a while leaves and enters nothing, as the user never left the field.
    if (!neu || neu->window() != this)
        return;
    auto feld = [this](QWidget* w) -> const TFeld* {
        for (const TFeld& f : m_felder)
            if (f.widget && (f.widget == w || f.widget->isAncestorOf(w)))
                return &f;
        return nullptr;
    };
    if (!alt || alt->window() != this) {
        // The window takes the focus (first shown, shown again, back from a message box): the field that
        // has it is entered unless it is the one the user was in, so leaving it runs its exit.
        const TFeld* hin = feld(neu);
        if (hin && m_aktuellesFeld != hin->widget) {
            m_aktuellesFeld = hin->widget;
            const auto enter = hin->enter;
            if (enter)
                RunGuarded(enter);
        }
        return;
    }
    const TFeld* weg = feld(alt);
    const TFeld* hin = feld(neu);
    if (weg && weg == hin)
        return;  // inside one field (the line edit of a drop-down)
    if (weg && m_aktuellesFeld == weg->widget) {
        m_aktuellesFeld = nullptr;
        const auto exit = weg->exit;
        if (exit)
            RunGuarded(exit);
    }
    if (InnerhalbVon(alt, pnl_details_ls) && !InnerhalbVon(neu, pnl_details_ls))
        RunGuarded([this] { pnl_details_lsExit(); });
    // A handler that moved the focus on has entered the field it chose.
    QWidget* jetzt = QApplication::focusWidget();
    if (!hin || !(jetzt == neu || InnerhalbVon(jetzt, hin->widget)))
        return;
    m_aktuellesFeld = hin->widget;
    const auto enter = hin->enter;
    if (enter)
        RunGuarded(enter);
}

void Tfrm_artikelpositionen::SetStatus(int panel, const QString& text) {
    if (panel >= 0 && panel < 3)
        sb_panels[panel]->setText(text);
}

QString Tfrm_artikelpositionen::Status(int panel) const { return panel >= 0 && panel < 3 ? sb_panels[panel]->text() : QString(); }

TErfassungsTabelle* Tfrm_artikelpositionen::Tabelle(TBelegArt kind) const { return FindErfassungsTabelle(kind); }

void Tfrm_artikelpositionen::ArtikelExit(TBelegArt kind) {
    TBelegSeite& s = Seite(kind);
    if (s.ArtikelExit)
        s.ArtikelExit();
}

void Tfrm_artikelpositionen::MengeExit(TBelegArt kind) {
    TBelegSeite& s = Seite(kind);
    if (s.MengeExit)
        s.MengeExit();
}
