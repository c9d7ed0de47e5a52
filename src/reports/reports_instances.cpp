#include "reports/reports_instances.h"

#include "reports/frm_emailversenden.h"
#include "reports/frm_finanzuebersicht.h"

void RegisterReportsInstances() {
    RegisterEmailDialog();
    RegisterFinanzuebersicht();
}
