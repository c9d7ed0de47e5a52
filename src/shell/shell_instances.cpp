#include "shell/shell_instances.h"

#include "core/startup.h"
#include "shell/frm_benutzerrechte.h"
#include "shell/frm_datenbankinitialisieren.h"
#include "shell/frm_einstellungen.h"
#include "shell/frm_hauptfenster.h"

void RegisterShellInstances() {
    RegisterInstance(QStringLiteral("frm_hauptfenster"), [] { return new Tfrm_hauptfenster(); });
    RegisterInstance(QStringLiteral("frm_einstellungen"), [] { return new Tfrm_einstellungen(); });
    RegisterFormOpener(QStringLiteral("Tfrm_benutzerrechte"), [](const QString&) { ShowBenutzerrechte(); });
    RegisterFormOpener(QStringLiteral("Tfrm_datenbankinitialisieren"), [](const QString&) {
        Tfrm_datenbankinitialisieren form(frm_hauptfenster);
        frm_datenbankinitialisieren = &form;
        form.exec();
        frm_datenbankinitialisieren = nullptr;
    });
}
