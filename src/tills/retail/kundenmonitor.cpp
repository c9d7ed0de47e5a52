/*
 * Links the till's device hooks to the customer display window. Opening replaces the previous
 * window with a new one; the handlers for amounts, slide show and closing reach it through the
 * shared frm_kundenanzeige and do nothing while that is null.
 */
#include "tills/retail/kundenmonitor.h"

#include "core/session.h"
#include "tills/retail/dm_barverkaeufe.h"
#include "tills/retail/frm_kundenanzeige.h"
#include "tills/rules/kasseneinstellungen.h"
#include "tills/rules/kassengeraete.h"

#include <QGuiApplication>
#include <QScreen>

namespace {
void Oeffnen(const QRect& bereich, const TKassenEinstellungen& e) {
    delete frm_kundenanzeige.data();
    auto* m = new Tfrm_kundenanzeige();
    frm_kundenanzeige = m;
    m->Anzeigeauswahl = e.Kundenmonitor.rg_monitoranzeigeauswahl;
    m->Bildershowverwenden = e.Kundenmonitor.cb_bildershowverwenden;
    if (dm_barverkaeufe)
        m->SetPositionen(dm_barverkaeufe->tbl_barverkauferfassen);
    QString s = Session().CurrentWaehrungskuerzel;
    if (s.isEmpty())
        s = QStringLiteral("€");
    // Positive and negative pattern, split by the semicolon: "€" gives "€ ,0.00;-€ ,0.00".
    m->SetAnzeigeformat(s + QStringLiteral(" ,0.00;-") + s + QStringLiteral(" ,0.00"));
    // Each screen of an X display with several screens has its own origin: the rectangle alone does not
    // name the screen.
    const QList<QScreen*> schirme = QGuiApplication::screens();
    // Counts from 1: 2 picks schirme.at(1), while 0 or a number above the screen count selects no
    // screen.
    const int nr = e.Kundenmonitor.ed_monitor;
    if (nr >= 1 && nr <= schirme.size())
        m->setScreen(schirme.at(nr - 1));
    m->setGeometry(bereich);
    m->show();
    // Set again because a window manager may move or resize the window when it is shown.
    m->setGeometry(bereich);
}
} // namespace

void RegisterKundenmonitor() {
    // Starts from the registered devices, so registering g again keeps its other entries.
    TKassenGeraete g = KassenGeraete();
    g.KundenmonitorOeffnen = Oeffnen;
    g.KundenmonitorBetraege = [](const TKundenmonitorBetraege& b, const TKassenEinstellungen&) {
        if (frm_kundenanzeige)
            frm_kundenanzeige->Betraege(b);
    };
    g.KundenmonitorBildershow = [] {
        if (frm_kundenanzeige)
            frm_kundenanzeige->BildershowZeigen();
    };
    g.KundenmonitorSchliessen = [] {
        if (!frm_kundenanzeige)
            return;
        frm_kundenanzeige->close();
        delete frm_kundenanzeige.data();
    };
    RegisterKassenGeraete(g);
}
