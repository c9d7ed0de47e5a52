#include "tills/floorplan/restaurant_instances.h"

#include "core/session.h"
#include "core/startup.h"
#include "tills/floorplan/frm_artikeltransfer.h"
#include "tills/floorplan/frm_monitorliste.h"
#include "tills/floorplan/frm_tageseinnahmenangestellte.h"
#include "tills/floorplan/frm_tischeverwaltung.h"
#include "tills/restaurant/frm_barverkauf_g.h"

#include <QLineEdit>

void OeffneTischplan(const TKassenAufruf&) {
    // the till lives on between openings of the plan
    if (!frm_barverkauf_g)
        CreateRegisteredInstance(QStringLiteral("frm_barverkauf_g"));
    auto* plan = new Tfrm_tischeverwaltung;
    const TSession& s = Session();
    if (s.EmployeeLoggedIn) {
        plan->ed_angestellter->setText(QString::number(s.CurrentAngestellter.ID_Ang));
        if (s.CurrentAngestellter.KassaEingeschraenkt || s.CurrentAngestellter.KassaEingeschraenktPlus)
            plan->Eingeschraenkt();
        // the waiter who logged in works at the till, with his own level, not the one of the last opening
        if (Tfrm_barverkauf_g* kasse = frm_barverkauf_g)
            kasse->UebernimmAngemeldetenKellner(s.CurrentAngestellter);
    }
    plan->exec();
    delete plan;
}

void RegisterRestaurantInstances() {
    RegisterKassenStarter(TKasse::Gastro, OeffneTischplan);
    RegisterMonitore();
    RegisterArtikeltransfer();
    RegisterAngestelltenEinnahmen();  // employee and waiter takings
}
