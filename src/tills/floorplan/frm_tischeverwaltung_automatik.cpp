// The floor plan's timed jobs: the daily automation clock with the restaurant's day closing, journals and
// month receipt, the TSE's time update and self-test, and the drawer button.

#include "core/clock.h"
#include "core/data/database.h"
#include "core/data/protokoll.h"
#include "core/data/transaction.h"
#include "core/exceptions.h"
#include "core/prompts.h"
#include "core/rules/lookups.h"
#include "core/session.h"
#include "core/settingsstore.h"
#include "core/ui/controls.h"
#include "core/ui/formstorage.h"
#include "tills/floorplan/frm_tischeverwaltung.h"
#include "tills/floorplan/seite_automatik.h"
#include "tills/floorplan/seite_tischeinstellungen.h"
#include "tills/fiscal/kassentse.h"
#include "tills/restaurant/frm_barverkauf_g.h"
#include "tills/rules/kassengeraete.h"

#include <QBoxLayout>
#include <QFrame>
#include <QPushButton>
#include <QSettings>
#include <QTimer>

namespace {

constexpr int kWarteMs = 60 * 1000;               // a write open at the alarm: looked at again after a minute
constexpr int kHerunterfahrenMs = 300 * 1000;     // five minutes between the run and the switch-off
constexpr int kZeitaktualisierenMs = 3600 * 1000; // the TSE's time update, hourly
constexpr int kSelbstTestMs = 86400 * 1000;       // the TSE's self-test, daily
// The notes of a night's run that the next opening of the plan shows.
const QString kBerichtSchluessel = QStringLiteral("Tfrm_tischeverwaltung/AutomatisationBericht");

void Protokoll(const QString& text) {
    try {
        WriteProtokoll(ProtokollText(text));
    } catch (const std::exception&) {
    }
}

TKassenTse* GastroTse() {
    Tfrm_barverkauf_g* kasse = frm_barverkauf_g;
    if (!kasse)
        return nullptr;
    return kasse->GastroTSE ? kasse->GastroTSE : kasse->RundenOptionen.GastroTSE;
}

QTimer* Zeitgeber(QObject* eltern, const char* name, int ms, bool einmal) {
    auto* t = new QTimer(eltern);
    t->setObjectName(QString::fromLatin1(name));
    t->setInterval(ms);
    t->setSingleShot(einmal);
    return t;
}

Tfrm_barverkauf_g& Kasse() {
    Tfrm_barverkauf_g* kasse = frm_barverkauf_g;
    if (!kasse)
        throw ETestException(QStringLiteral("Gastro-Kasse ist nicht geöffnet."));
    return *kasse;
}

// The restaurant till's day closing for the current firm and its till number.
void Tagesabrechnung() {
    Tfrm_barverkauf_g* kasse = &Kasse();
    int kassa = 0;
    if (!ToInteger(kasse->AbrechnungsOptionen.Kassennummer.trimmed(), kassa))
        throw ETestException(QStringLiteral("Kassennummer muß eine Zahl sein!"));
    const int firma = Session().CurrentFirma;
    GastroAutoTagesabrechnung(firma, kassa, GastroFirmenzeile(firma, kasse->RundenOptionen.ed_kassenID2.trimmed()), Now());
}

} // namespace

void Tfrm_tischeverwaltung::BaueAutomatik() {
    ts_automatisation = new TAutomatikSeite;
    ts_einstellungen->Anfuegen(ts_einstellungen->ts_sonstiges, ts_automatisation);
    m_ablage->StoredProps << TAutomatikSeite::GespeicherteWerte();

    btn_kassenlade = MakeButton(pnl_rechts0, "btn_kassenlade", QStringLiteral("Kassenlade"));
    btn_kassenlade->setMinimumSize(80, 60);
    qobject_cast<QBoxLayout*>(pnl_rechts0->layout())->insertWidget(0, btn_kassenlade);

    cl_automatisation = new TAlarmUhr(this);
    ti_zeitaktualisieren = Zeitgeber(this, "ti_zeitaktualisieren", kZeitaktualisierenMs, false);
    ti_SelfTest = Zeitgeber(this, "ti_SelfTest", kSelbstTestMs, false);
    ti_automatisationwarten = Zeitgeber(this, "ti_automatisationwarten", kWarteMs, true);
    ti_herunterfahren = Zeitgeber(this, "ti_herunterfahren", kHerunterfahrenMs, true);

    AutomatikSchritte.Tagesabrechnung = Tagesabrechnung;
    AutomatikSchritte.JournalTag = [](const QString& ordner, const QDate& tag) { Kasse().ExportArtikeljournalTagPdf(ordner, tag); };
    AutomatikSchritte.JournalMonat = [](const QString& ordner, const QDate& tag) { Kasse().ExportArtikeljournalMonatPdf(ordner, tag); };
    AutomatikSchritte.Monatsbeleg = [](const QString& ordner, const QString& tisch, const QDate& tag) {
        Kasse().CreateAutoMonatsbeleg(ordner, tisch, tag);
    };
    Herunterfahren = [this] {
        Session().ShutdownRequested = true;
        accept();
    };

    connect(cl_automatisation, &TAlarmUhr::Alarm, this, &Tfrm_tischeverwaltung::cl_automatisationAlarm);
    connect(ti_automatisationwarten, &QTimer::timeout, this, &Tfrm_tischeverwaltung::AutomatisationNachholen);
    connect(ti_herunterfahren, &QTimer::timeout, this, &Tfrm_tischeverwaltung::ti_herunterfahrenTimer);
    connect(ti_zeitaktualisieren, &QTimer::timeout, this, &Tfrm_tischeverwaltung::ti_zeitaktualisierenTimer);
    connect(ti_SelfTest, &QTimer::timeout, this, &Tfrm_tischeverwaltung::ti_SelfTestTimer);
    connect(btn_kassenlade, &QPushButton::clicked, this, &Tfrm_tischeverwaltung::btn_kassenladeClick);
}

void Tfrm_tischeverwaltung::AutomatikStarten() {
    cl_automatisation->Scharf(GastroAutomatisationScharf(ts_automatisation->Optionen()), ts_automatisation->Alarmzeit());
    TseTimerStarten();
    // What a night's run left for a person: said once, at the next opening.
    QStringList bericht;
    {
        auto s = OpenProgramSettings();
        bericht = s->value(kBerichtSchluessel).toStringList();
        if (!bericht.isEmpty()) {
            s->remove(kBerichtSchluessel);
            s->sync();
        }
    }
    if (!bericht.isEmpty())
        ShowMessage(QStringLiteral("Automatisation:\r") + bericht.join(QLatin1Char('\r')));
}

void Tfrm_tischeverwaltung::TseTimerStarten() {
    ti_zeitaktualisieren->stop();
    ti_SelfTest->stop();
    Tfrm_barverkauf_g* kasse = frm_barverkauf_g;
    if (!kasse || !kasse->RundenOptionen.sw_kassensichv || !GastroTse())
        return;
    if (kasse->Optionen.ed_zeitaktualisieren < 1000)
        kasse->Optionen.ed_zeitaktualisieren = kZeitaktualisierenMs;
    ti_zeitaktualisieren->setInterval(kasse->Optionen.ed_zeitaktualisieren);
    if (kasse->Optionen.cb_zeitaktualisieren)
        ti_zeitaktualisieren->start();
    ti_SelfTest->start();
}

void Tfrm_tischeverwaltung::cl_automatisationAlarm() {
    m_autoTag = Date();
    AutomatisationNachholen();
}

void Tfrm_tischeverwaltung::AutomatisationNachholen() {
    if (!m_autoTag.isValid())
        return;
    // A settlement or another write still open on the main connection: the day closing must not join it (its
    // rollback would take the closing along), so the run waits for the end.
    if (TTransaktion::InTransaction(MainDb())) {
        ti_automatisationwarten->start();
        return;
    }
    const QDate tag = m_autoTag;
    m_autoTag = QDate();
    const TGastroAutomatikOptionen o = ts_automatisation->Optionen();
    int kassa = 0;
    if (frm_barverkauf_g)
        ToInteger(frm_barverkauf_g->AbrechnungsOptionen.Kassennummer.trimmed(), kassa);
    const TGastroAutomatikLauf lauf = RunGastroAutomatik(o, tag, Session().CurrentFirma, kassa, AutomatikSchritte);
    if (!lauf.Hinweise.isEmpty()) {
        auto s = OpenProgramSettings();
        s->setValue(kBerichtSchluessel, s->value(kBerichtSchluessel).toStringList() + lauf.Hinweise);
        s->sync();
    }
    if (lauf.Herunterfahren) {
        Protokoll(QStringLiteral("Automatisation: PC wird in 5 Minuten heruntergefahren."));
        ti_herunterfahren->start();
    }
}

void Tfrm_tischeverwaltung::ti_herunterfahrenTimer() {
    if (Herunterfahren)
        Herunterfahren();
}

void Tfrm_tischeverwaltung::ti_zeitaktualisierenTimer() {
    if (TKassenTse* tse = GastroTse())
        tse->ZeitAktualisieren();
}

void Tfrm_tischeverwaltung::ti_SelfTestTimer() {
    TKassenTse* tse = GastroTse();
    if (tse && frm_barverkauf_g)
        tse->SelbstTest(frm_barverkauf_g->RundenOptionen.ed_kassenID2.trimmed());
}

void Tfrm_tischeverwaltung::btn_kassenladeClick() {
    Tfrm_barverkauf_g* kasse = frm_barverkauf_g;
    if (!kasse)
        return;
    const TGastroDruckerRollen& d = kasse->Drucker;
    try {
        kasse->OpenKassenladeDrucker(d.GetDruckerRechnung(), d.GetPapierRechnung(), d.GetZufuhrRechnung(), 1);
    } catch (const std::exception& e) {
        ShowMessage(ExceptionMessage(e));
    }
}
