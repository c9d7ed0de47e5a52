// The waiters at the restaurant till: the pages and what each access level leaves usable, the employee
// buttons with the PIN of full-access employees, the employee kept between tables, happy hour and the button
// font. The rules (the table of levels, the rights per action, the happy-hour grid, the PIN check) are in
// gastrozugang.h.
#include "tills/restaurant/frm_barverkauf_g.h"

#include "core/clock.h"
#include "core/data/dataset.h"
#include "core/data/protokoll.h"
#include "core/exceptions.h"
#include "core/prompts.h"
#include "core/rules/lookups.h"
#include "core/session.h"
#include "tills/restaurant/dm_barverkaeufe_g.h"
#include "tills/restaurant/einstellungen_g_angestellte.h"
#include "tills/restaurant/frm_pineingabe.h"
#include "tills/restaurant/panel_g_artikel.h"
#include "tills/restaurant/panel_g_kellner.h"
#include "tills/restaurant/panel_g_kopf.h"
#include "tills/retail/einstellungen_allgemein.h"
#include "tills/rules/kassenzugang.h"

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalBlocker>
#include <QTabWidget>
#include <QVBoxLayout>
#include <algorithm>

namespace {
const QString kKeinBediensteter = QStringLiteral("kein Bediensteter gewählt");
const QString kAngestelltenTasten =
    QStringLiteral("\r\rSie müssen sich als Angestellter anmelden Taste A1-A10 anklicken.");
} // namespace

QWidget* Tfrm_barverkauf_g::BaueSeiten() {
    auto* rahmen = new QVBoxLayout(this);
    rahmen->setContentsMargins(0, 0, 0, 0);
    pc_main = new QTabWidget(this);
    pc_main->setObjectName(QStringLiteral("pc_main"));
    rahmen->addWidget(pc_main);
    auto seite = [this](const char* name, const QString& titel) {
        auto* w = new QWidget(pc_main);
        w->setObjectName(QLatin1String(name));
        pc_main->addTab(w, titel);
        return w;
    };
    ts_barverkauf = seite("ts_barverkauf", QStringLiteral("Kasse"));
    ts_tagesabrechnungen = seite("ts_tagesabrechnungen", QStringLiteral("Tagesabrechnungen"));
    ts_kassenjournal = seite("ts_kassenjournal", QStringLiteral("Kassenbuch"));
    ts_journal = seite("ts_journal", QStringLiteral("Artikeljournal"));
    ts_einstellungen = seite("ts_einstellungen", QStringLiteral("Einstellungen"));
    auto* einstellungen = new QVBoxLayout(ts_einstellungen);
    m_angestelltenwahl = new TGastroAngestelltenEinstellungen(ts_einstellungen);
    einstellungen->addWidget(m_angestelltenwahl);
    einstellungen->addStretch();
    PinEingabe = [this](const QString& benutzerLogin) {
        Tfrm_pineingabe pad(this);
        pad.ed_benutzer->setText(benutzerLogin);
        pad.exec();
        return Session().EmployeeLoggedIn;
    };
    TischAngestellter = [](int) { return QString(); };
    SetTischKachelAngestellter = [](int, const QString&) {};
    return ts_barverkauf;
}

// ---- Access levels

void Tfrm_barverkauf_g::ApplyZugang(TGastroZugang zugang) {
    m_zugang = zugang;
    // Every control of the table, whatever the level before; those a later page builds are found by name.
    for (const TZugangsSteuerung& z : GastroZugangTabelle()) {
        const bool an = z.Wert(zugang);
        QWidget* w = findChild<QWidget*>(QLatin1String(z.Name));
        if (!w)
            continue;
        switch (z.Art) {
        case TZugangsArt::Sichtbar:
            w->setVisible(an);
            break;
        case TZugangsArt::Aktiv:
            w->setEnabled(an);
            if (const int i = pc_main->indexOf(w); i >= 0)
                pc_main->setTabEnabled(i, an);
            break;
        case TZugangsArt::Schreibbar:
            if (auto* e = qobject_cast<QLineEdit*>(w))
                e->setReadOnly(!an);
            break;
        }
    }
    // a page the level closes is left for the order page (the happy hour's price level stays: it is for all)
    if (!pc_main->currentWidget()->isEnabled())
        ZeigeKassenseite();
}

void Tfrm_barverkauf_g::ZeigeKassenseite() {
    const QSignalBlocker still(pc_main);
    pc_main->setCurrentWidget(ts_barverkauf);
    m_seite = pc_main->currentIndex();
    if (dm_barverkaeufe_g)
        dm_barverkaeufe_g->qry_angestellte->Close();
}

void Tfrm_barverkauf_g::ApplyKassaVoll() {
    ApplyZugang(TGastroZugang::Voll);
}
void Tfrm_barverkauf_g::ApplyKassaGesperrt() {
    ApplyZugang(TGastroZugang::Gesperrt);
}
void Tfrm_barverkauf_g::ApplyKassaEingeschraenkt() {
    ApplyZugang(TGastroZugang::Eingeschraenkt);
}
void Tfrm_barverkauf_g::ApplyKassaEingeschraenktPlus() {
    ApplyZugang(TGastroZugang::EingeschraenktPlus);
}

bool Tfrm_barverkauf_g::Darf(TGastroAktion aktion) {
    if (aktion == TGastroAktion::Servicefunktionen)
        return Dienstfreigabe(GastroAktionName(aktion));
    if (GastroDarf(m_zugang, aktion))
        return true;
    WriteProtokoll(
        ProtokollText(QStringLiteral("Gastrokasse %1 verweigert: Angestellter %2")
                          .arg(GastroAktionName(aktion), m_kellner->lbl_angestelltename->text().trimmed())));
    ShowMessage(kGastroKeinRecht);
    return false;
}

bool Tfrm_barverkauf_g::Dienstfreigabe(const QString& anlass) {
    const TFreigabe f = KassenFreigabe(anlass, true);
    if (!f.Erteilt && !f.Meldung.isEmpty())
        ShowMessage(f.Meldung);
    return f.Erteilt;
}

void Tfrm_barverkauf_g::P2Click(int stufe) {
    if (Darf(TGastroAktion::Preisstufe))
        return;
    Q_UNUSED(stufe);
    m_kopf->P1->setChecked(true);
}

// ---- Happy hour and buttons

bool Tfrm_barverkauf_g::IstHappyHour(const QDateTime& zeit) const {
    return ::IstHappyHour(Optionen.happyhour, zeit);
}

void Tfrm_barverkauf_g::ApplySchriftgroesse() {
    m_artikel->SetzeSchriftgroesse(std::clamp(Optionen.ed_schriftgroesse, 8, 30));
}

void Tfrm_barverkauf_g::ResetGruppenFarben() {
    m_artikel->ResetGruppenFarben();
}

void Tfrm_barverkauf_g::ReleaseAngestelltenButtons() {
    for (QPushButton* a : m_kellner->A)
        a->setChecked(false);
}

// ---- Employee buttons

void Tfrm_barverkauf_g::A1Click(int n) {
    if (n < 1 || n > 20)
        return;
    TGastroKellnerPanel& k = *m_kellner;
    k.SetzeKellner(-1, QString());
    const QString text = Optionen.ed_nra.value(n - 1).trimmed();
    int id = 0;
    if (!ToInteger(text, id)) {
        ShowMessage(kSchnellanmeldungPruefen);
        return;
    }
    if (id == -1)
        return;
    TAngestellteDaten a;
    ReadAngestellteDaten(id, a);
    if (!a.Gefunden) {
        k.lbl_angestelltenummer->setText(QStringLiteral("-1"));
        k.lbl_angestelltename->clear();
        ShowMessage(kAngestellteNichtGefunden);
        return;
    }
    if (Optionen.cb_pinfordern && IstVollzugriff(a)) {
        Session().EmployeeLoggedIn = false;
        if (!PinEingabe(a.BenutzerLogin) || !KnopfAngestellterAngemeldet(a)) {
            ShowMessage(QStringLiteral("Anmeldung fehlgeschlagen!"));
            ApplyKassaGesperrt();
            ReleaseAngestelltenButtons();
            k.SetzeKellner(-1, QString());
            return;
        }
    }
    k.SetzeKellner(a.ID_Ang, a.Name);
    ApplyKassaVoll();
    if (a.KassaEingeschraenkt)
        ApplyKassaEingeschraenkt();
    if (a.KassaEingeschraenktPlus)
        ApplyKassaEingeschraenktPlus();
}

void Tfrm_barverkauf_g::UebernimmAngemeldetenKellner(const TAngestellteDaten& a) {
    if (!a.Gefunden)
        return;
    ReleaseAngestelltenButtons();
    for (int n = 1; n <= 20; ++n)
        if (Optionen.ed_nra.value(n - 1).trimmed() == QString::number(a.ID_Ang))
            m_kellner->Druecke(n);
    m_kellner->SetzeKellner(a.ID_Ang, a.Name);
    // the login checked the PIN already: no second PIN here, and never more than the employee's own level
    ApplyZugang(GastroZugangFuer(a));
}

void Tfrm_barverkauf_g::DrueckeAngestelltenButton(int n) {
    m_kellner->Druecke(n);
    A1Click(n);
}

void Tfrm_barverkauf_g::ed_a1CloseUp(int n) {
    TDataSet* liste = dm_barverkaeufe_g ? dm_barverkaeufe_g->qry_angestellte : nullptr;
    if (n < 1 || n > 20 || !liste || !liste->Active() || liste->IsEmpty())
        return;
    const QVariant id = m_angestelltenwahl->ed_a.at(n - 1)->currentData();
    if (id.isValid())
        Optionen.ed_nra[n - 1] = QString::number(id.toInt());
}

void Tfrm_barverkauf_g::cb_man_angestellten_wechsel_sperrenClick() {
    m_kellner->pnl_toolbar->setEnabled(!Optionen.cb_man_angestellten_wechsel_sperren);
}

// ---- Pages

bool Tfrm_barverkauf_g::AngestellterGewaehlt() const {
    int id = 0;
    if (!ToInteger(m_kellner->lbl_angestelltenummer->text(), id))
        return false;
    TAngestellteDaten a;
    ReadAngestellteDaten(id, a);
    return a.Gefunden;
}

QString Tfrm_barverkauf_g::AngestelltenwahlHinweis() const {
    if (!Optionen.cb_angestellteerzwingen)
        return QStringLiteral("\"Angestelltenauswahl fordern\" ist jetzt ausgeschaltet: die Kasse wechselt die Seiten und rechnet "
                              "auch ohne gewählten Angestellten ab.");
    QString text = QStringLiteral("\"Angestelltenauswahl fordern\" ist jetzt eingeschaltet: ohne gewählten Angestellten wechselt die "
                                  "Kasse keine Seite und rechnet nicht ab.\r\rEinen Angestellten wählen Sie auf der Seite \"Kasse\" "
                                  "mit den Tasten A1-A10.");
    if (AngestellterGewaehlt() || pc_main->currentWidget() == ts_barverkauf)
        return text;
    if (pc_main->currentWidget() == ts_einstellungen)
        return text + QStringLiteral("\r\rJetzt ist keiner gewählt: zur Seite \"Kasse\" kommen Sie zurück, wenn Sie hier unter "
                                     "\"Einstellungen 1\" den Haken bei \"Angestelltenauswahl fordern\" entfernen oder die Kasse "
                                     "schließen und wieder öffnen.");
    return text + QStringLiteral("\r\rJetzt ist keiner gewählt: zur Seite \"Kasse\" kommen Sie zurück, wenn Sie die Kasse schließen "
                                 "und wieder öffnen.");
}

bool Tfrm_barverkauf_g::pc_mainChanging(QWidget* neueSeite) {
    // a page the level closes stays closed, whichever way the change is asked for
    if ((neueSeite == ts_einstellungen && !GastroDarf(m_zugang, TGastroAktion::Einstellungen)) ||
        (neueSeite == ts_journal && !GastroDarf(m_zugang, TGastroAktion::Journal)) ||
        (neueSeite == ts_kassenjournal && !GastroDarf(m_zugang, TGastroAktion::Kassenbuch)))
        return false;
    if (!Optionen.cb_angestellteerzwingen)
        return true;
    int id = 0;
    if (!ToInteger(m_kellner->lbl_angestelltenummer->text(), id)) {
        ShowMessage(QStringLiteral("kein gültige Angestellter ausgewählt!") + kAngestelltenTasten);
        return false;
    }
    TAngestellteDaten a;
    ReadAngestellteDaten(id, a);
    if (!a.Gefunden) {
        ShowMessage(QStringLiteral("Angestellte(r) wurde nicht gefunden!") + kAngestelltenTasten);
        return false;
    }
    return true;
}

void Tfrm_barverkauf_g::pc_mainChange(int index) {
    QWidget* neu = pc_main->widget(index);
    if (index != m_seite && !pc_mainChanging(neu)) {
        const QSignalBlocker still(pc_main);
        pc_main->setCurrentIndex(m_seite);
        return;
    }
    m_seite = index;
    // the employee list is read while the settings page is shown, and only then
    TDataSet* liste = dm_barverkaeufe_g ? dm_barverkaeufe_g->qry_angestellte : nullptr;
    if (!liste)
        return;
    if (neu != ts_einstellungen) {
        liste->Close();
        return;
    }
    try {
        liste->SetDatabase(MainDb());
        liste->Open();
    } catch (const std::exception& e) {
        WriteProtokoll(ProtokollText(QStringLiteral("Angestelltenliste: ") + ExceptionMessage(e)));
        return;
    }
    FuelleAngestelltenwahl(m_angestelltenwahl->ed_a, *liste, Optionen.ed_nra);
}

// ---- Showing

void Tfrm_barverkauf_g::FormShowKellner() {
    cb_man_angestellten_wechsel_sperrenClick();
    if (Optionen.sw_happyhour && IstHappyHour(Now()))
        m_kopf->P3->setChecked(true);
    TGastroKellnerPanel& k = *m_kellner;
    // The waiter whose key unlocked the plan works at the till with his level, whatever the till remembers;
    // "Angestellten von Kellnerschloss" takes the button the plan handed over as well.
    if (KellnerschlossAktiv || Optionen.rg_angestelltenmerken == 3) {
        ReleaseAngestelltenButtons();
        if (KellnerschlossAktiv) {
            // a key that names nobody, or names a button without an employee, leaves nobody's rights behind
            k.SetzeKellner(-1, QString());
            ApplyKassaGesperrt();
        }
        // the key lock hands a button number, never an employee number: the two are kept apart here
        int n = 0;
        if (ToInteger(k.ed_angestellter->text(), n) && n >= 1 && n <= 20)
            DrueckeAngestelltenButton(n);
    } else if (Optionen.rg_angestelltenmerken == 0) {
        k.SetzeKellner(-1, QString());
        ReleaseAngestelltenButtons();
    } else if (Optionen.rg_angestelltenmerken == 1) {
        ReleaseAngestelltenButtons();
        TAngestellteDaten a;
        int id = 0;
        try {
            if (ToInteger(TischAngestellter(Tischnummer()), id))
                ReadAngestellteDaten(id, a);
        } catch (const std::exception& e) {
            WriteProtokoll(ProtokollText(QStringLiteral("Angestellter des Tisches: ") + ExceptionMessage(e)));
        }
        if (a.Gefunden) {
            k.SetzeKellner(a.ID_Ang, a.Name);
            for (int n = 1; n <= 20; ++n)
                if (Optionen.ed_nra.value(n - 1).trimmed() == QString::number(a.ID_Ang))
                    DrueckeAngestelltenButton(n);
        } else {
            k.SetzeKellner(-1, QString());
        }
    }
    ZeigeKassenseite();
    ApplySchriftgroesse();
}
