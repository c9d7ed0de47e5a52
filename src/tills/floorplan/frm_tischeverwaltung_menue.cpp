// The tiles' context menu of the floor plan: reservations, deleting a table's orders, its label, the table
// itself and its prepaid credit. The decisions are the widget-free rules of tischmenue.h and reservierung.h;
// here they meet the tiles and the questions.

#include "core/clock.h"
#include "core/exceptions.h"
#include "core/prompts.h"
#include "core/rules/lookups.h"
#include "core/session.h"
#include "core/ui/ttisch.h"
#include "tills/floorplan/frm_tischeverwaltung.h"
#include "tills/floorplan/frm_tischreservieren.h"
#include "tills/rules/gastrobuchung.h"
#include "tills/rules/tischmenue.h"
#include "tills/rules/tischguthaben.h"
#include "tills/rules/tischplan.h"
#include "tills/restaurant/frm_barverkauf_g.h"
#include "tills/restaurant/frm_guthaben.h"
#include "tills/rules/gastrozugang.h"

#include <QAction>
#include <QDateEdit>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>

TGastroZugang PlanZugang(const QString& angestellter) {
    bool ok = false;
    const int id = angestellter.trimmed().toInt(&ok);
    if (!ok || id <= 0)
        return TGastroZugang::Voll;
    TAngestellteDaten a;
    ReadAngestellteDaten(id, a);
    return a.Gefunden ? GastroZugangFuer(a) : TGastroZugang::Gesperrt;
}

namespace {

void Leer(QMenu* m) { m->addAction(QStringLiteral(" "))->setEnabled(false); }

}  // namespace

void Tfrm_tischeverwaltung::BaueTischmenue() {
    pm_popup = new QMenu(this);
    pm_popup->setObjectName(QStringLiteral("pm_popup"));
    pm_popup->setStyleSheet(QStringLiteral("QMenu::item { min-height: 32px; }"));
    const auto eintrag = [this](const char* name, const QString& text, void (Tfrm_tischeverwaltung::*handler)()) {
        QAction* a = pm_popup->addAction(text);
        a->setObjectName(QLatin1String(name));
        connect(a, &QAction::triggered, this, handler);
        return a;
    };
    mnu_reservierung = eintrag("mnu_reservierung", QStringLiteral("Reservierung"), &Tfrm_tischeverwaltung::mnu_reservierungClick);
    Leer(pm_popup);
    pm_popup->addSeparator();
    mnu_bestellungenloeschen = eintrag("mnu_bestellungenloeschen", QStringLiteral("alle Bestellungen löschen"),
                                       &Tfrm_tischeverwaltung::mnu_bestellungenloeschenClick);
    pm_popup->addSeparator();
    Leer(pm_popup);
    mnu_Diverses = pm_popup->addMenu(QStringLiteral("Diverses"));
    mnu_Diverses->setObjectName(QStringLiteral("mnu_Diverses"));
    mnu_Diverses->menuAction()->setVisible(false);
    mnu_bezeichnungaendern = eintrag("mnu_bezeichnungaendern", QStringLiteral("Bezeichnung ändern"),
                                     &Tfrm_tischeverwaltung::mnu_bezeichnungaendernClick);
    Leer(pm_popup);
    pm_popup->addSeparator();
    mnu_loeschen = eintrag("mnu_loeschen", QStringLiteral("Tisch löschen"), &Tfrm_tischeverwaltung::mnu_loeschenClick);
    pm_popup->addSeparator();
    Leer(pm_popup);
    mnu_Guthabensetzen = eintrag("mnu_Guthabensetzen", QStringLiteral("Guthaben setzen"), &Tfrm_tischeverwaltung::mnu_GuthabensetzenClick);

    ReservierungZeigen = [](Tfrm_tischreservieren* dialog) { dialog->exec(); };
    // the tile shows the credit exactly while it is switched on, as the dialog stored it
    GuthabenDialog = [this](int tischnummer) {
        ZeigeGuthaben(this, tischnummer, [tischnummer](const TGuthabenStand& stand) {
            ttisch* k = tischnummer >= 1 && tischnummer <= 1000 ? TischKacheln[tischnummer].data() : nullptr;
            if (!k || !stand.Gefunden)
                return;
            k->ZeigeGuthaben(stand.Aktiv, GuthabenAnzeige(stand.Guthaben));
        });
    };
}

int Tfrm_tischeverwaltung::TischFuerMenue(std::optional<TGastroAktion> recht) {
    const TTischnummerPruefung p = PruefeTischnummer(ed_tablenummer->text());
    if (!p.Ok()) {
        ShowMessage(p.Meldung);
        return 0;
    }
    // asked here, whatever the menu shows: a restricted employee reaches no entry another way either
    if (recht && !Darf(*recht))
        return 0;
    return p.Nummer;
}

TGastroZugang Tfrm_tischeverwaltung::Zugang() const {
    switch (m_bediener) {
    case TPlanBediener::Anmeldung:
        return PlanZugang(ed_angestellter->text());
    case TPlanBediener::Gesperrt:
        return TGastroZugang::Gesperrt;
    case TPlanBediener::Schluessel:
        break;
    }
    // the key hands a button of the till's employee buttons, never an employee number
    bool ok = false;
    const int knopf = ed_angestellter->text().trimmed().toInt(&ok);
    if (!ok)
        return TGastroZugang::Gesperrt;
    const QStringList knoepfe = frm_barverkauf_g ? frm_barverkauf_g->Optionen.ed_nra : QStringList();
    return SchluesselZugang(knopf, knoepfe, PlanZugang(m_anmeldung));
}

bool Tfrm_tischeverwaltung::Darf(TGastroAktion aktion) {
    if (GastroDarf(Zugang(), aktion))
        return true;
    ShowMessage(kGastroKeinRecht);
    return false;
}

void Tfrm_tischeverwaltung::mnu_reservierungClick() {
    const int n = TischFuerMenue(std::nullopt);
    if (!n)
        return;
    try {
        Tfrm_tischreservieren dialog(this);
        dialog.ed_tischnummer->setText(QString::number(n));
        dialog.ed_tischreservierungen->setDate(ed_tischreservierungen->date());
        ReservierungZeigen(&dialog);
    } catch (const std::exception& e) {
        ShowMessage(ExceptionMessage(e));
    }
    ShowReservierungen();
}

void Tfrm_tischeverwaltung::mnu_bestellungenloeschenClick() {
    const int n = TischFuerMenue(TGastroAktion::Tischmenue);
    ed_tablenummer->clear();
    if (!n || !AskYesNo(kPositionenLoeschen))
        return;
    try {
        // the restaurant's TSE as the till's rounds record the orders with it
        TKassenTseLage tse;
        if (Tfrm_barverkauf_g* kasse = frm_barverkauf_g)
            tse = kasse->KassenTseLage();
        const TTischmenueErgebnis e = LoescheBestellungen(n, Now(), MainDb(), GastroArbeitsplatz(), {}, tse);
        if (e != TTischmenueErgebnis::Erledigt) {
            ShowMessage(TischmenueMeldung(e));
            return;
        }
        if (ttisch* k = TischKacheln[n])
            ZeigeKachelStand(k, LeererTischBetrag(Session().CurrentWaehrungskuerzel), kKachelFarbeFrei);
    } catch (const std::exception& e) {
        ShowMessage(ExceptionMessage(e));
    }
}

void Tfrm_tischeverwaltung::mnu_bezeichnungaendernClick() {
    const int n = TischFuerMenue(TGastroAktion::Tischmenue);
    ed_tablenummer->clear();
    if (!n)
        return;
    try {
        const std::optional<QString> titel = LeseTischTitel(n);
        if (!titel) {
            ShowMessage(kGastroobjektNichtGefunden);
            return;
        }
        const QString neu = Tastatur(this, *titel);
        if (neu == kTastaturAbgebrochen)
            return;
        const TTischmenueErgebnis e = AendereTischTitel(n, *titel, neu);
        if (e == TTischmenueErgebnis::Erledigt) {
            if (ttisch* k = TischKacheln[n]) {
                k->lbl_tischconst->setText(neu);
                k->lbl_tischconst->adjustSize();
            }
        } else if (!TischmenueMeldung(e).isEmpty()) {
            ShowMessage(TischmenueMeldung(e));
        }
    } catch (const std::exception& e) {
        ShowMessage(ExceptionMessage(e));
    }
}

void Tfrm_tischeverwaltung::mnu_loeschenClick() {
    const int n = TischFuerMenue(TGastroAktion::Tischmenue);
    ed_tablenummer->clear();
    if (!n)
        return;
    try {
        // a first look spares the question for a table that cannot go; the delete decides again under the lock
        const TTischmenueErgebnis vorab = PruefeTischLoeschen(n);
        if (vorab != TTischmenueErgebnis::Erledigt) {
            ShowMessage(TischmenueMeldung(vorab));
            return;
        }
        if (!AskYesNo(kGastroobjektLoeschen))
            return;
        const TTischmenueErgebnis e = LoescheTisch(n);
        if (e != TTischmenueErgebnis::Erledigt) {
            ShowMessage(TischmenueMeldung(e));
            return;
        }
        m_geladen.remove(n);
        delete TischKacheln[n].data();
        TischKacheln[n] = nullptr;
        FreeMobilMarken(n);
    } catch (const std::exception& e) {
        ShowMessage(ExceptionMessage(e));
    }
}

void Tfrm_tischeverwaltung::mnu_GuthabensetzenClick() {
    const int n = TischFuerMenue(TGastroAktion::Guthaben);
    if (n && GuthabenDialog)
        GuthabenDialog(n);
}
