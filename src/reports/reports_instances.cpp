/*
 * Runs the registration functions of the report forms one after another; a further form that
 * offers an opener is hooked in by adding its call here.
 */
#include "reports/reports_instances.h"

#include "reports/frm_artikel_report_lager.h"
#include "reports/frm_auswertungen.h"
#include "reports/frm_emailversenden.h"
#include "reports/frm_finanzuebersicht.h"
#include "reports/frm_kundenbriefe.h"
#include "reports/frm_statistiken.h"

void RegisterReportsInstances() {
    RegisterArtikelReports();
    RegisterAuswertungen();
    RegisterEmailDialog();
    RegisterFinanzuebersicht();
    RegisterKundenbriefe();
    RegisterStatistiken();
}
