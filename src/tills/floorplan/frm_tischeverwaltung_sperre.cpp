// The floor plan's waiter key lock: the settings of the reader, the keyboard watch that reads it, and the
// locking and unlocking of the plan by the keys put in and pulled out.

#include "core/clock.h"
#include "core/data/protokoll.h"
#include "core/prompts.h"
#include "core/startup.h"
#include "core/ui/controls.h"
#include "core/ui/formstorage.h"
#include "tills/floorplan/frm_kellnereinnahmen.h"
#include "tills/floorplan/frm_tischeverwaltung.h"
#include "tills/rules/schlossgeraet.h"
#include "tills/floorplan/seite_kellnerschloss.h"
#include "tills/floorplan/seite_mobil.h"
#include "tills/floorplan/seite_tischeinstellungen.h"
#include "tills/floorplan/tastaturwache.h"
#include "tills/restaurant/frm_barverkauf_g.h"
#include "tills/rules/kassenzugang.h"

#include <QApplication>
#include <QCheckBox>
#include <QFrame>
#include <QLayout>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QTabWidget>

namespace {

// A log that cannot be written keeps the reader going all the same.
void SchlossgeraetProtokoll(const QString& text) {
    try {
        WriteProtokoll(ProtokollText(text));
    } catch (const std::exception&) {
    }
}

} // namespace

void Tfrm_tischeverwaltung::BaueKellnerschloss() {
    ts_kellnerschloss = new TKellnerschlossSeite;
    ts_einstellungen->Anfuegen(ts_einstellungen->ts_allgemein, ts_kellnerschloss);
    m_ablage->StoredProps << TKellnerschlossSeite::GespeicherteWerte();
    m_ablage->SecretProps << TKellnerschlossSeite::GeheimeWerte();

    ed_addimatlesen = MakeEdit(pnl_fuss, "ed_addimatlesen");
    ed_addimatlesen->setReadOnly(true);
    ed_addimatlesen->hide();
    pnl_fuss->layout()->addWidget(ed_addimatlesen);

    wa_tastatur = new TTastaturWache([this](const QString& taste, bool gedrueckt) { wa_tastaturKeyNative(taste, gedrueckt); }, this);
    wa_tastatur->setObjectName(QStringLiteral("wa_tastatur"));
    ge_schlossleser = new TSchlossGeraet([this](const QString& taste, bool gedrueckt) { wa_tastaturKeyNative(taste, gedrueckt); }, this);
    ge_schlossleser->setObjectName(QStringLiteral("ge_schlossleser"));
    connect(ge_schlossleser, &TSchlossGeraet::Verloren, this, [this](const QString& grund) {
        SchlossgeraetProtokoll(QStringLiteral("Kellnerschloss: Eingabegerät %1 verloren (%2), weiter über die Tastatur").arg(ge_schlossleser->Pfad(), grund));
        if (KellnerschlossModus != ksKeines)
            wa_tastatur->Start();
    });
    connect(ts_kellnerschloss->rg_kellnerschloss, &TRadioGroup::Click, this, &Tfrm_tischeverwaltung::rg_kellnerschlossClick);

    // The waiters' takings know a key by the numbers and lists set here, so one key names one waiter at the
    // lock and at the takings alike.
    const QPointer<TKellnerschlossSeite> seite = ts_kellnerschloss;
    SetKellnerschlossNummern([seite] {
        QStringList nummern;
        if (seite)
            for (const TKellnerschluessel& k : seite->Schluessel())
                nummern << k.Nummer;
        return nummern;
    });
    SetKellnerschlossKnoepfe([seite](int schloss) {
        const QList<TKellnerschluessel> liste = seite ? seite->Schluessel() : QList<TKellnerschluessel>();
        return schloss >= 1 && schloss <= liste.size() ? liste.at(schloss - 1).Angestellter : 0;
    });
}

void Tfrm_tischeverwaltung::KellnerschlossStarten() {
    const int modus = ts_kellnerschloss->rg_kellnerschloss->ItemIndex();
    KellnerschlossModus = modus == ksDallas || modus == ksAddimat ? static_cast<TKellnerschlossModus>(modus) : ksKeines;
    ts_kellnerschloss->Maskieren(true);
    m_schlossleser.Leeren();
    if (KellnerschlossModus == ksKeines)
        return;
    const QString geraet = ts_kellnerschloss->ed_schlossgeraet->text().trimmed();
    QString fehler;
    if (geraet.isEmpty() || !ge_schlossleser->Oeffnen(geraet, &fehler)) {
        if (!geraet.isEmpty())
            SchlossgeraetProtokoll(QStringLiteral("Kellnerschloss: Eingabegerät %1 kann nicht gelesen werden (%2), weiter über die Tastatur").arg(geraet, fehler));
        wa_tastatur->Start();
    }
    LockBildschirm();
}

void Tfrm_tischeverwaltung::KellnerschlossBeenden() {
    if (wa_tastatur)
        wa_tastatur->Stop();
    if (ge_schlossleser)
        ge_schlossleser->Schliessen();
}

void Tfrm_tischeverwaltung::wa_tastaturKeyNative(const QString& taste, bool gedrueckt) {
    // while the settings show, a reader types its key's number into a lock field instead
    if (KellnerschlossModus == ksKeines || pc_orte->currentWidget() == ts_einstellungen || !gedrueckt)
        return;
    const TSchlossAntwort a = m_schlossleser.Taste(KellnerschlossModus, taste, ts_kellnerschloss->Schluessel(), Now());
    ed_addimatlesen->setText(m_schlossleser.Puffer());
    if (a.Sperren)
        LockBildschirm();
    if (a.Entsperren) {
        UnlockBildschirm();
        ed_angestellter->setText(QString::number(a.Angestellter));
        // from now on the key's waiter works at the plan, with the rights of his employee; the till's
        // employee buttons name him, so the till is there before the first table opens
        m_bediener = TPlanBediener::Schluessel;
        if (!frm_barverkauf_g)
            CreateRegisteredInstance(QStringLiteral("frm_barverkauf_g"));
        Eingeschraenkt(!GastroDarf(Zugang(), TGastroAktion::Tischmenue));
    }
}

void Tfrm_tischeverwaltung::UnlockBildschirm() {
    pc_orte->setEnabled(true);
    pnl_rechts0->setEnabled(true);
    pnl_fuss->setEnabled(true);
}

void Tfrm_tischeverwaltung::LockBildschirm() {
    ed_angestellter->setText(QStringLiteral("0"));
    m_bediener = TPlanBediener::Gesperrt;
    pc_orte->setEnabled(false);
    pnl_rechts0->setEnabled(false);
    pnl_fuss->setEnabled(false);
    if (!ts_kellnerschloss->cb_schliessenbeuabzug->isChecked() || !frm_barverkauf_g)
        return;
    Tfrm_barverkauf_g* kasse = frm_barverkauf_g;
    kasse->btn_schliessen->setFocus();
    // Only the till a waiter works in closes; leaving the table then runs its round and tickets as usual.
    if (kasse->isVisible() && (QApplication::activeModalWidget() == kasse || QApplication::activeWindow() == kasse))
        kasse->close();
}

void Tfrm_tischeverwaltung::rg_kellnerschlossClick() {
    TRadioGroup* rg = ts_kellnerschloss->rg_kellnerschloss;
    if (!SchlossnummernVorhanden(ts_kellnerschloss->Schluessel())) {
        rg->SetItemIndex(ksKeines);
        KellnerschlossModus = ksKeines;
        ShowMessage(kSchlossnummerFehlt);
        return;
    }
    // The watch itself starts with the next opening of the plan.
    const int modus = rg->ItemIndex();
    KellnerschlossModus = modus == ksDallas || modus == ksAddimat ? static_cast<TKellnerschlossModus>(modus) : ksKeines;
}

void Tfrm_tischeverwaltung::KellnerschlossDienst() {
    // Anyone at the plan could otherwise switch the lock off and read every key's number.
    const TFreigabe f = KassenFreigabe(QStringLiteral("Kellnerschloss"), true);
    if (!f.Erteilt) {
        if (!f.Meldung.isEmpty())
            ShowMessage(f.Meldung);
        return;
    }
    ts_kellnerschloss->Maskieren(false);
    KellnerschlossModus = ksKeines;
    ts_kellnerschloss->rg_kellnerschloss->SetItemIndex(ksKeines);
    ed_addimatlesen->show();
    ts_mobiletischpositionen->pnl_druckauftraege->show();
    me_test->show();
    // a full-access employee approved it: a plan the lock kept locked is his until it closes; a key's waiter
    // keeps his own rights
    if (m_bediener == TPlanBediener::Gesperrt) {
        m_bediener = TPlanBediener::Anmeldung;
        Eingeschraenkt(!GastroDarf(Zugang(), TGastroAktion::Tischmenue));
    }
    UnlockBildschirm();
}
