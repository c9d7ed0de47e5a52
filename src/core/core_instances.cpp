/*
 * Ties three names to factory functions, each of which builds its object when it is called, not
 * when it is registered.
 */
#include "core/core_instances.h"

#include "core/dm_datenbank.h"
#include "core/frm_auswahlfenster.h"
#include "core/frm_virtual.h"
#include "core/startup.h"

void RegisterCoreInstances() {
    RegisterInstance(QStringLiteral("frm_virtual"), [] { return new Tfrm_virtual(); });
    RegisterInstance(QStringLiteral("dm_datenbank"), [] { return new Tdm_datenbank(); });
    RegisterInstance(QStringLiteral("frm_auswahlfenster"), [] { return new Tfrm_auswahlfenster(); });
}
