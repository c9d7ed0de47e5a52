#include "reports/reports_instances.h"

#include "reports/frm_emailversenden.h"

void RegisterReportsInstances() { RegisterEmailDialog(); }
