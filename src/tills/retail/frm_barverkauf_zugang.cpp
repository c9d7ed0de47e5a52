// Who sees and uses what at the retail till: the access views, the lock, the employee login from the till and
// the quick-login bar. The rules (the views, the PIN approval, the quick login's seller) are in kassenzugang.h.
#include "tills/retail/frm_barverkauf.h"

#include "core/data/dataset.h"
#include "core/prompts.h"
#include "core/rules/lookups.h"
#include "core/session.h"
#include "core/startup.h"
#include "tills/retail/dm_barverkaeufe.h"
#include "tills/retail/einstellungen_allgemein.h"
#include "tills/retail/panel_bon.h"
#include "tills/retail/panel_knoepfe.h"
#include "tills/retail/seite_artikeljournal.h"
#include "tills/retail/seite_barverkauf.h"
#include "tills/retail/seite_einstellungen.h"
#include "tills/retail/seite_kassenbuch.h"
#include "tills/retail/seite_lagerzugang.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QTabWidget>

void Tfrm_barverkauf::ApplyAnsicht(TKassenAnsicht ansicht) {
    m_ansicht = ansicht;
    const TAnsichtWerte w = AnsichtWerte(ansicht);
    const std::pair<const char*, bool> sichtbar[] = {
        {"pnl_rechtsaussen", w.pnl_rechtsaussen}, {"pnl_mitte", w.pnl_mitte},           {"btn_kassa_abrechnen", w.btn_kassa_abrechnen},
        {"lbl_gesamt3", w.lbl_gesamt3},           {"ed_gesamt_heute", w.ed_gesamt_heute}, {"btn_tagesabrechnung", w.btn_tagesabrechnung},
        {"lbl_bonsheute", w.lbl_bonsheute}};
    // The controls of the day-closing page that page has built.
    for (const auto& [name, an] : sichtbar)
        if (QWidget* c = findChild<QWidget*>(QLatin1String(name)))
            c->setVisible(an);
    const std::pair<QWidget*, bool> seiten[] = {
        {ts_journal, w.ts_journal}, {ts_einstellungen, w.ts_einstellungen}, {ts_kassenjournal, w.ts_kassenjournal}, {ts_lagerzugang, w.ts_lagerzugang}};
    for (const auto& [seite, an] : seiten) {
        seite->setEnabled(an);
        pc_main->setTabEnabled(pc_main->indexOf(seite), an);
    }
    // A page the view closes is left for the sale page.
    if (!pc_main->currentWidget()->isEnabled())
        pc_main->setCurrentWidget(ts_barverkauf);
}

void Tfrm_barverkauf::ApplyKassaVoll() { ApplyAnsicht(TKassenAnsicht::Voll); }
void Tfrm_barverkauf::ApplyKassaEingeschraenkt() { ApplyAnsicht(TKassenAnsicht::Eingeschraenkt); }
void Tfrm_barverkauf::ApplyKassaEingeschraenktPlus() { ApplyAnsicht(TKassenAnsicht::EingeschraenktPlus); }
void Tfrm_barverkauf::ApplyKassaGesperrt() { ApplyAnsicht(TKassenAnsicht::Gesperrt); }

void Tfrm_barverkauf::ApplySchriftgroesse() { Knoepfe().SetzeSchriftgroesse(Einstellungen3().ed_schriftgroesse->value()); }

void Tfrm_barverkauf::ResetAngestelltenButtons() {
    for (QPushButton* a : ts_barverkauf->A)
        a->setChecked(false);
}

void Tfrm_barverkauf::pnl_sperreClick() {
    QCheckBox* gesperrt = ts_barverkauf->cb_gesperrt;
    // Unlocking needs an entitled employee's PIN, or the lock would keep out no one; so a lock is set only
    // while such a PIN exists, or nobody could open it again.
    if (!gesperrt->isChecked() && !BerechtigterMitPinDa()) {
        ShowMessage(kSperreOhnePin);
        return;
    }
    if (gesperrt->isChecked() && !Dienstfreigabe(QStringLiteral("Kasse entsperren")))
        return;
    gesperrt->setChecked(!gesperrt->isChecked());
    ApplySperrZustand();
}

void Tfrm_barverkauf::btn_anmeldenClick() {
    TSession& s = Session();
    if (!s.EmployeeLoginRequired) {
        ShowMessage(kAnmeldungAktivieren);
        return;
    }
    const QString anmeldung = QStringLiteral("Tfrm_kellnerlogin");
    if (!HasFormOpener(anmeldung)) {
        NichtVerfuegbar();
        return;
    }
    ResetAngestelltenButtons();
    s.EmployeeLoggedIn = false;
    s.EnteredAmount = 0;
    // The login from inside the till: no opening cash, no cash level (the till's cash book decides).
    OpenRegisteredForm(anmeldung, QStringLiteral("Barverkauf"));
    if (!s.EmployeeLoggedIn)
        return;
    const TAngestellteDaten& a = s.CurrentAngestellter;
    ApplyKassaVoll();
    Bon().lbl_angestellter->setText(a.Name);
    Bon().ed_angestellter->setText(QString::number(a.ID_Ang));
    if (a.KassaEingeschraenkt)
        ApplyKassaEingeschraenkt();
    if (a.KassaEingeschraenktPlus)
        ApplyKassaEingeschraenktPlus();
}

void Tfrm_barverkauf::A1Click(int nummer) {
    const QString text = Einstellungen3().ed_nra.at(nummer - 1)->text();
    int id = 0;
    // Choosing a seller other than none is a protected command for one without the right.
    if (ToInteger(text, id) && id != -1) {
        const TFreigabe f = KassenFreigabe(QStringLiteral("Schnellanmeldung A%1").arg(nummer), false);
        if (!f.Erteilt) {
            if (!f.Meldung.isEmpty())
                ShowMessage(f.Meldung);
            return;
        }
    }
    const TVerkaeufer v = SchnellAnmeldung(text);
    Bon().ed_angestellter->setText(v.Id);
    Bon().lbl_angestellter->setText(v.Name);
    if (!v.Meldung.isEmpty())
        ShowMessage(v.Meldung);
}

void Tfrm_barverkauf::ed_a1CloseUp(int nummer) {
    TDataSet* liste = dm_barverkaeufe ? dm_barverkaeufe->qry_angestellten : nullptr;
    QComboBox* wahl = Einstellungen3().ed_a.at(nummer - 1);
    if (!liste || !liste->Active() || liste->IsEmpty() || wahl->currentIndex() < 0)
        return;
    const QVariant id = wahl->currentData();
    if (id.isValid())
        Einstellungen3().ed_nra.at(nummer - 1)->setText(QString::number(id.toInt()));
}
