// The German TSE in the open restaurant till: switched on at the settings page it starts at once through the
// floor plan, which owns it; a round, a settlement or a storno that finds it switched on but not running asks
// the plan to start it first. The TSE page shows the serial of the TSE that runs.

#include "core/prompts.h"
#include "tills/restaurant/gastroformstorage.h"
#include "tills/fiscal/kassentse.h"
#include "tills/restaurant/einstellungen_g_kassensichv.h"
#include "tills/retail/einstellungen_kassensichv.h"
#include "tills/restaurant/frm_barverkauf_g.h"
#include "tills/rules/gastrorunde.h"

#include <QCheckBox>
#include <QLineEdit>

namespace {
const QString kTseNichtGestartet = QStringLiteral("Die TSE konnte nicht gestartet werden:");
}

void Tfrm_barverkauf_g::TseAufbauen() {
    // another till's client id is refused where it is typed
    PruefeTseClientIdFeld(m_kassensichv->ed_kassenID2, TKassenart::Gastro, [this] { return RksvEingestellteKassa(); });
    // switched on by hand in the open till: the settings are kept and the TSE starts now, not only at the next
    // opening of the floor plan
    connect(m_kassensichv->sw_kassensichv, &QCheckBox::clicked, this, [this](bool an) {
        if (an)
            sw_kassensichvOn();
    });
    TseZustandZeigen();
}

void Tfrm_barverkauf_g::sw_kassensichvOn() {
    if (FormStorage1)
        FormStorage1->Save();
    const QString warum = TseSicherstellen();
    if (!warum.isEmpty())
        ShowMessage(kTseNichtGestartet + QStringLiteral("\r") + warum +
                    QStringLiteral("\r\rBestellungen und Abrechnungen werden erst mit laufender TSE gespeichert."));
}

QString Tfrm_barverkauf_g::TseSicherstellen() {
    if (!AbrechnungsOptionen.sw_kassensichv || AbrechnungsOptionen.sw_rksv2017 || GastroTSE || !TseStarten)
        return QString();
    const QString warum = TseStarten();
    TseZustandZeigen();
    if (GastroTSE)
        return QString();
    return warum.isEmpty() ? TseStatusText(TTseStatus::NichtOk) : warum;
}

bool Tfrm_barverkauf_g::RundeBrauchtTse(int tisch) {
    if (!AbrechnungsOptionen.sw_kassensichv || GastroTSE || !TseStarten)
        return true;
    // a round without new lines records nothing: the waiter is never kept at the table for it
    if (BestellText(tisch, RundenZeitStempelString()).isEmpty())
        return true;
    const QString warum = TseSicherstellen();
    if (warum.isEmpty())
        return true;
    ShowMessage(kTseNichtGestartet + QStringLiteral("\r") + warum +
                QStringLiteral("\r\rDie Bestellung wurde nicht abgeschlossen und kein Bon gedruckt: die TSE einsetzen und "
                               "\"Ende Bonieren\" noch einmal drücken."));
    return false;
}

void Tfrm_barverkauf_g::TseZustandZeigen() {
    if (m_kassensichv)
        m_kassensichv->ed_seriennummer->setText(GastroTSE ? GastroTSE->Zustand().Seriennummer : QString());
    ZeigeKartenleser();
}
