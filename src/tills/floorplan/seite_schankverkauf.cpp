#include "tills/floorplan/seite_schankverkauf.h"

#include "core/ui/controls.h"

#include <QCheckBox>
#include <QDoubleSpinBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPlainTextEdit>
#include <QSpinBox>
#include <QVBoxLayout>

const QString kSchankverkaufAnleitung = QStringLiteral(
    "Anleitung für den Schankverkauf (Bierzelte,Feiern,...)\n"
    "\n"
    "Beim Schankverkauf bonieren alle Gäste über einen Tisch: nach jeder Abrechnung öffnet die Kasse denselben "
    "Tisch sofort wieder für den nächsten Gast, und jeder Gast bekommt mit seinen Bons eine Ticketnummer, "
    "unter der er seine Bestellung an der Schank oder Küche abholt.\n"
    "\n"
    "1. Einen Tisch für den Schankverkauf anlegen (z.B. \"Schank\").\n"
    "2. Auf dieser Seite \"Kasse nach dem Schließen sofort wieder öffnen\" anhaken.\n"
    "3. In der Kasse unter Einstellungen 3 \"Schankbon etc. auch bei Abrechnung dru.\" anhaken, damit die Küchen-, "
    "Schank- und Gebäckbons mit der Abrechnung gedruckt werden; unter Einstellungen 1 festlegen, welche Bons gedruckt "
    "werden.\n"
    "4. Die Bons tragen groß die Ticketnummer (\"Tickettext\" auf der Seite BON-Drucker der Kasse, z.B. \"Ticket 7\"); "
    "die Belegzeilen der Abrechnung tragen dieselbe Nummer als Bildnummer.\n"
    "5. Der \"Zähler Küche\\Schank\\Gebäckbon\" ist die nächste Ticketnummer. Nach jeder Abrechnung zählt er um eins "
    "weiter; ist für Küche, Schank und Gebäck \"für jeden Artikel einen eigenen ... Bon drucken\" angehakt, bekommt "
    "jede Bestellzeile ihre eigene Nummer.\n"
    "6. Wird die Tischverwaltung länger als etwa vier Stunden nicht geöffnet, beginnt der Zähler beim nächsten Öffnen "
    "wieder bei 1 (am nächsten Festtag).\n"
    "\n"
    "Zum Beenden des Schankverkaufs das Hakerl wieder herausnehmen.");

TSchankverkaufSeite::TSchankverkaufSeite(QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("ts_schankverkauf"));
    auto* l = new QVBoxLayout(this);
    cb_sofortwiederoeffnen = MakeCheck(this, "cb_sofortwiederoeffnen", QStringLiteral("Kasse nach dem Schließen sofort wieder öffnen"));
    l->addWidget(cb_sofortwiederoeffnen);
    auto* zaehler = new QHBoxLayout;
    zaehler->addWidget(MakeLabel(this, nullptr, QStringLiteral("Zähler Küche\\Schank\\Gebäckbon")));
    ed_zaehlerticket = Named<QSpinBox>(this, "ed_zaehlerticket");
    ed_zaehlerticket->setRange(0, 999999);
    ed_zaehlerticket->setValue(1);
    zaehler->addWidget(ed_zaehlerticket);
    zaehler->addStretch(1);
    l->addLayout(zaehler);
    dt_merken = Named<QDoubleSpinBox>(this, "dt_merken");
    dt_merken->setDecimals(4);
    dt_merken->setRange(0, 2958465);
    dt_merken->hide();
    me_schankverkauf = Named<QPlainTextEdit>(this, "me_schankverkauf");
    me_schankverkauf->setReadOnly(true);
    me_schankverkauf->setPlainText(kSchankverkaufAnleitung);
    me_schankverkauf->setMinimumHeight(260);
    l->addWidget(me_schankverkauf, 1);
}

QStringList TSchankverkaufSeite::GespeicherteWerte() {
    return {QStringLiteral("cb_sofortwiederoeffnen.checked"), QStringLiteral("ed_zaehlerticket.value"), QStringLiteral("dt_merken.value")};
}
