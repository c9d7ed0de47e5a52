// The frame of the document editor: its pages, showing and closing, the keyboard, the clock, the page and
// language buttons, the status bar and the focus road of the fields' Enter and Exit handlers.
#include "documents/entry/frm_artikelpositionen.h"

#include "core/clock.h"
#include "core/data/dataset.h"
#include "core/data/protokoll.h"
#include "core/data/query.h"
#include "core/data/sqlwindowmodel.h"
#include "core/errors.h"
#include "core/paths.h"
#include "core/prompts.h"
#include "core/rules/checks.h"
#include "core/startup.h"
#include "core/ui/controls.h"
#include "core/ui/formstorage.h"
#include "documents/rules/belegtexte.h"
#include "documents/rules/erfassungsanzeige.h"
#include "documents/rules/erfassungstabelle.h"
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
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScreen>
#include <QScrollArea>
#include <QScrollBar>
#include <QStackedWidget>
#include <QTabWidget>
#include <QTableView>
#include <QTimer>

RV_INSTANZ(Tfrm_artikelpositionen, frm_artikelpositionen);

namespace {
// The narrowest screen the editor is made for: 1024 x 768.
constexpr int kKleinsteBreite = 1024;

const QString kUngespeichert = QStringLiteral(
    "Es sind noch nicht gespeicherte Positionen vorhanden.\r\rSoll die begonnene Erfassung fortgesetzt werden?");

int GewaehlteGruppe(const QComboBox* c) {
    const QVariant v = c->currentData();
    return v.isValid() ? v.toInt() : kAlleGruppen;
}
} // namespace

namespace {
// The editor whose displays the entry tables update: an editor that goes takes them with it, so a table of a
// module that outlives it (the start-up's modules, the next editor's) never writes into a window that is gone.
const Tfrm_artikelpositionen* g_anzeigeVon = nullptr;
} // namespace

Tfrm_artikelpositionen::~Tfrm_artikelpositionen() {
    if (g_anzeigeVon == this) {
        SetErfassungsAnzeige({});
        g_anzeigeVon = nullptr;
    }
}

Tfrm_artikelpositionen::Tfrm_artikelpositionen(QWidget* parent) : QWidget(parent) {
    Aufbau();
    // Every page starts with its header open; nothing is read from a database before the editor is shown.
    for (TErfassungsSeite* p : m_seiten) {
        const TBelegSeite& s = p->Rollen();
        for (QWidget* w : {s.pnl_details, static_cast<QWidget*>(s.gr_artikelpositionen), s.pnl_fuss})
            w->setEnabled(false);
    }
    // The displays the entry tables of the data modules update.
    TErfassungsAnzeige anzeige;
    anzeige.Statuszeile = [this](TBelegArt, const QString& text) { SetStatus(2, text); };
    anzeige.SummeUndMarge = [this](TBelegArt kind, const QString& summe, const QString& marge) {
        if (TErfassungsSeite* p = FindeErfassung(kind))
            p->SummeUndMarge(summe, marge);
    };
    anzeige.FillEinzelpreisListe = [this](TBelegArt kind, const QString& artikel, const QDateTime& datum, double menge) {
        FillEinzelpreisListe(kind, artikel, menge, datum);
    };
    anzeige.Seitendatum = [this](TBelegArt kind) {
        const TBelegSeite* s = FindeSeite(kind);
        return s && s->ed_datum ? QDateTime(s->ed_datum->date(), QTime(0, 0)) : Now();
    };
    for (TEditorSeite* t : m_teile)
        t->AnzeigeEinrichten(anzeige);
    SetErfassungsAnzeige(anzeige);
    g_anzeigeVon = this;
    frm_artikelpositionen = this;
}

// ---- Pages --------------------------------------------------------------------------------------------

TErfassungsSeite* Tfrm_artikelpositionen::FindeErfassung(TBelegArt kind) const {
    for (TErfassungsSeite* p : m_seiten)
        if (p->Art() == kind)
            return p;
    return nullptr;
}

TBelegSeite* Tfrm_artikelpositionen::FindeSeite(TBelegArt kind) {
    TErfassungsSeite* p = FindeErfassung(kind);
    return p ? &p->Rollen() : nullptr;
}

TBelegSeite& Tfrm_artikelpositionen::Seite(TBelegArt kind) {
    TBelegSeite* s = FindeSeite(kind);
    if (!s)
        throw ETestException(QStringLiteral("Keine Erfassungsseite für die Belegart %1").arg(int(kind)));
    return *s;
}

TBelegSeite& Tfrm_artikelpositionen::AktuelleSeite() {
    for (TErfassungsSeite* p : m_seiten)
        if (nb_1->currentWidget() == p->Rollen().seite)
            return p->Rollen();
    return m_seiten.first()->Rollen();
}

bool Tfrm_artikelpositionen::ErfassungSichtbar(TBelegArt kind) const {
    const TErfassungsSeite* p = FindeErfassung(kind);
    if (!p)
        return false;
    const TBelegSeite& s = p->Rollen();
    return isVisible() && nb_1->currentWidget() == s.seite && s.pc->currentWidget() == s.ts_erfassung;
}

bool Tfrm_artikelpositionen::ZeigeSeite(const QString& seitenknopf) {
    for (TErfassungsSeite* p : m_seiten) {
        if (p->Rollen().btn_seite->objectName() != seitenknopf)
            continue;
        ZeigeSeite(p->Art());
        p->Rollen().btn_seite->setChecked(true);
        return true;
    }
    return false;
}

void Tfrm_artikelpositionen::ZeigeSeite(TBelegArt kind) {
    Seite(kind);  // a kind without a page says so
    ZeigeSeiteVon(*FindeErfassung(kind));
    // What a page does when its button shows it, in the order the parts were made.
    for (TEditorSeite* t : m_teile)
        t->SeiteGezeigt(kind);
}

void Tfrm_artikelpositionen::ZeigeSeiteVon(TErfassungsSeite& p) {
    const TBelegSeite& s = p.Rollen();
    nb_1->setCurrentWidget(s.seite);
    setWindowTitle(s.Titel);
    s.pc->setCurrentWidget(s.ts_erfassung);
    s.btn_seite->setChecked(true);
    if (s.pnl_kopf->isEnabled() && s.ed_kunde->text().trimmed().isEmpty())
        s.ed_kunde->setFocus();
}

void Tfrm_artikelpositionen::KopfOk(TBelegArt kind) {
    if (TErfassungsSeite* p = FindeErfassung(kind))
        p->KopfOk();
    else
        NichtVerfuegbar();
}

void Tfrm_artikelpositionen::btn_lieferscheinClick() { ZeigeSeite(baLieferschein); }
void Tfrm_artikelpositionen::btn_rechnungClick() { ZeigeSeite(baRechnung); }
void Tfrm_artikelpositionen::btn_auftragClick() { ZeigeSeite(baAuftrag); }
void Tfrm_artikelpositionen::btn_angebotClick() { ZeigeSeite(baAngebot); }
void Tfrm_artikelpositionen::btn_bestellungenClick() { ZeigeSeite(baBestellung); }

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
    if (event->spontaneous())
        return;
    PasseAnBildschirm();
    // Each showing starts every tab at its top: how far the user scrolled the last time is not kept.
    for (QScrollArea* rollbar : findChildren<QScrollArea*>()) {
        rollbar->verticalScrollBar()->setValue(0);
        rollbar->horizontalScrollBar()->setValue(0);
    }
    FormShow();
}

void Tfrm_artikelpositionen::PasseAnBildschirm() {
    // The window opens inside the screen's work area with its title bar and border, on a screen as small as
    // 1024 x 768 too; a larger screen keeps the size the window has.
    QScreen* schirm = screen();
    if (!schirm)
        return;
    const QRect frei = schirm->availableGeometry();
    const QSize rand = frameGeometry().size() - size();
    const QSize kleinster = QSize(kKleinsteBreite, kBildschirmHoehe).boundedTo(size());
    const QSize passend = size().boundedTo(frei.size() - rand).expandedTo(kleinster);
    if (passend == size())
        return;
    resize(passend);
    if (!frei.contains(frameGeometry()))
        move(frei.topLeft());
}

bool Tfrm_artikelpositionen::UngespeichertePositionen() const {
    for (const TErfassungsSeite* p : m_seiten) {
        if (!p->Rollen().pnl_fuss->isEnabled())
            continue;
        if (TErfassungsTabelle* t = Tabelle(p->Art())) {
            bool vorhanden = false;
            FehlerIgnorieren([&] { vorhanden = t->PositionenVorhanden(); });
            if (vorhanden)
                return true;
        }
    }
    return false;
}

void Tfrm_artikelpositionen::FirmenTexteAuffrischen() {
    // The mail texts as the settings sheets show them: a default the user never changed names the firm as its
    // firm data name it now (the editor lives for the whole run; the firm data may have come meanwhile).
    for (auto it = m_sprachfelder.cbegin(); it != m_sprachfelder.cend(); ++it) {
        if (!it.key().startsWith(QLatin1String("ed_subject_")) && !it.key().startsWith(QLatin1String("me_body_")))
            continue;
        for (int sprache = 0; sprache < 5; ++sprache) {
            if (auto* e = qobject_cast<QLineEdit*>(it.value()[sprache]))
                e->setText(TBelegTexte::MitFirma(it.key(), sprache, e->text()));
            else if (auto* m = qobject_cast<QPlainTextEdit*>(it.value()[sprache]))
                if (const QString text = TBelegTexte::MitFirma(it.key(), sprache, m->toPlainText()); text != m->toPlainText())
                    m->setPlainText(text);
        }
    }
}

void Tfrm_artikelpositionen::FormShow() {
    const TSession& session = Session();
    // A document left half keyed when the editor was closed is not discarded without asking.
    const bool fortsetzen = UngespeichertePositionen() && AskYesNo(kUngespeichert);
    TBelegSeite& offen = AktuelleSeite();

    if (session.CommandLineIniMode && session.AskSaveSettings)
        for (TErfassungsSeite* p : m_seiten)
            p->Rollen().storage->Active = true;
    if (!fortsetzen) {
        btn_deutsch->setChecked(true);
        ShowSprachFelder(0);
    }
    for (TErfassungsSeite* p : m_seiten)
        p->Rollen().btn_seite->setEnabled(session.UserRights[p->Def().Recht]);
    pnl_uebersetzung->setEnabled(true);
    ed_firma->setText(QString::number(session.CurrentFirma));
    FirmenTexteAuffrischen();
    lbl_artart->setText(session.CurrentPreisart == 1 ? QStringLiteral("Gesamt Brutto") : QStringLiteral("Gesamt Netto"));
    for (TEditorSeite* t : m_teile)
        t->Vorbereiten();
    for (const TDrucker& d : m_drucker)
        RunGuarded([&] { FillDruckerListen(d.art); });
    for (TErfassungsSeite* p : m_seiten)
        p->VerbindeTabelle();

    if (fortsetzen) {
        for (TErfassungsSeite* p : m_seiten)
            if (&p->Rollen() == &offen)
                ZeigeSeiteVon(*p);
    } else {
        // Every page empty in mode "Erfassung", the first one shown.
        TErfassungsSeite& erste = *m_seiten.first();
        ZeigeSeiteVon(erste);
        for (TErfassungsSeite* p : m_seiten) {
            TBelegSeite& s = p->Rollen();
            s.ed_datum->setDate(Date());
            if (s.sw_einmalkunde)
                s.sw_einmalkunde->setChecked(false);
            s.pc->setCurrentWidget(s.ts_erfassung);
            RunGuarded([&] {
                ResetPositionen(s.Art);
                ResetKopfdaten(s.Art);
            });
        }
        for (TEditorSeite* t : m_teile)
            t->Neubeginn();
        erste.Rollen().ed_kunde->setFocus();
    }
    for (TErfassungsSeite* p : m_seiten) {
        const TBelegSeite& s = p->Rollen();
        if (s.ed_kundensuche) {
            s.ed_kundensuche->clear();
            s.ed_artikelsuche->clear();
        }
    }
    RunGuarded([this] { OeffneListen(); });
    for (TEditorSeite* t : m_teile)
        t->ListenGeoeffnet();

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
    for (TErfassungsSeite* p : m_seiten) {
        const TBelegSeite& s = p->Rollen();
        if (!s.ed_kundengruppe)
            continue;
        for (QComboBox* c : {s.ed_kundengruppe, s.ed_artikelgruppe}) {
            TDataSet* gruppen = c == s.ed_kundengruppe ? mt_kundengruppen : mt_artikelgruppen;
            const QString feld = c == s.ed_kundengruppe ? QStringLiteral("Kundengruppe") : QStringLiteral("Artikelgruppe");
            const QString name = c == s.ed_kundengruppe ? QStringLiteral("Name_KG") : QStringLiteral("Name_AG");
            c->clear();
            for (gruppen->First(); !gruppen->Eof(); gruppen->Next())
                c->addItem(gruppen->AsString(name), gruppen->AsInteger(feld));
            c->setCurrentIndex(c->findData(kAlleGruppen));
        }
    }
    for (TSqlWindowModel* m : {qry_artikeln, qry_kunden, qry_artikeln_lieferant})
        m->SetDatabase(MainDb());
    // The lists are filtered as the first page's pickers show them.
    const TBelegSeite* erste = nullptr;
    for (TErfassungsSeite* p : m_seiten)
        if (!erste && p->Rollen().ed_kundengruppe)
            erste = &p->Rollen();
    if (erste && !session.SkipArtikelListen && !mt_artikelgruppen->IsEmpty())
        SetzeGruppenfilter(qry_artikeln, erste->ed_artikelgruppe, erste->ed_artikelsuche, false);
    if (!mt_artikelgruppen->IsEmpty()) {
        // Until the purchase-order page names a supplier only articles without one are listed.
        qry_artikeln_lieferant->SetFilter(QStringLiteral("(Lieferant1 = :plieferant1 or Lieferant2 = :plieferant2)"),
                                          {{QStringLiteral("plieferant1"), -1}, {QStringLiteral("plieferant2"), -1}});
        qry_artikeln_lieferant->Refresh();
    }
    if (erste && !session.SkipKundenListen && !mt_kundengruppen->IsEmpty())
        SetzeGruppenfilter(qry_kunden, erste->ed_kundengruppe, erste->ed_kundensuche, true);
    qry_lieferanten->SetDatabase(MainDb());
    qry_lieferanten->Close();
    qry_lieferanten->Open();
}

void Tfrm_artikelpositionen::SetzeGruppenfilter(TSqlWindowModel* liste, QComboBox* gruppe, QLineEdit* suche, bool kunden) {
    // Group and search text are bound values; nothing the user types becomes statement text.
    QVariantMap params;
    const QString gruppenFilter = GruppenSuchFilter(kunden ? QStringLiteral("Kundengruppe") : QStringLiteral("Artikelgruppe"),
                                                    GewaehlteGruppe(gruppe), suche->text(), params, liste->Database());
    QStringList teile{QStringLiteral("Aktiv = 1")};
    if (kunden) {
        teile << QStringLiteral("Firma = :pfirma") << QStringLiteral("Kunde <> 0");
        params.insert(QStringLiteral("pfirma"), Session().CurrentFirma);
    }
    if (!gruppenFilter.isEmpty())
        teile << gruppenFilter;
    liste->SetFilter(teile.join(QStringLiteral(" and ")), params);
    liste->Refresh();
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
        for (TErfassungsSeite* p : m_seiten)
            p->Rollen().storage->Active = false;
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
    for (TEditorSeite* t : m_teile)
        t->Schliessen();
    qry_lieferanten->Close();
}

void Tfrm_artikelpositionen::ti_1Timer() {
    SetStatus(0, QStringLiteral("     Tag - Uhrzeit  ") + Now().toString(QStringLiteral("dd.MM.yyyy  hh:mm")));
}

// ---- Keys and focus -----------------------------------------------------------------------------------

bool Tfrm_artikelpositionen::eventFilter(QObject* watched, QEvent* event) {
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
                for (TErfassungsSeite* p : m_seiten) {
                    const TBelegSeite& s = p->Rollen();
                    if (nb_1->currentWidget() != s.seite || s.pc->currentWidget() != s.ts_erfassung || !s.pnl_fuss->isEnabled())
                        continue;
                    // F8 saves as the page's print button does; F9 leads to the number field.
                    if (key == Qt::Key_F8 && s.btn_drucken->isEnabled()) {
                        s.btn_drucken->click();
                        break;
                    }
                    if (key == Qt::Key_F9 && p->Def().F9Nummer)
                        s.ed_nummer->setFocus();
                }
            });
            return true;
        }
    }
    return QWidget::eventFilter(watched, event);
}

bool Tfrm_artikelpositionen::FormKeyDown(int key) {
    for (TEditorSeite* t : m_teile)
        if (t->Taste(key))
            return true;
    return false;
}

void Tfrm_artikelpositionen::RegistriereFeld(QWidget* feld, std::function<void()> enter, std::function<void()> exit) {
    m_felder.append({feld, std::move(enter), std::move(exit)});
}

void Tfrm_artikelpositionen::RegistriereBereich(QWidget* bereich, std::function<void()> exit) {
    m_bereiche.append({bereich, std::move(exit)});
}

bool Tfrm_artikelpositionen::InnerhalbVon(QWidget* w, QWidget* container) {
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
    for (const auto& [bereich, exit] : m_bereiche)
        if (InnerhalbVon(alt, bereich) && !InnerhalbVon(neu, bereich))
            RunGuarded(exit);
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
        sb_panels[panel]->SetVollText(text);
}

QString Tfrm_artikelpositionen::Status(int panel) const { return panel >= 0 && panel < 3 ? sb_panels[panel]->VollText() : QString(); }

TErfassungsTabelle* Tfrm_artikelpositionen::Tabelle(TBelegArt kind) const { return FindErfassungsTabelle(kind); }

void Tfrm_artikelpositionen::ArtikelExit(TBelegArt kind) {
    Seite(kind);
    FindeErfassung(kind)->ArtikelExit();
}

void Tfrm_artikelpositionen::MengeExit(TBelegArt kind) {
    Seite(kind);
    FindeErfassung(kind)->MengeExit();
}
