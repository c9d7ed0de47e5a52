#include "shell/shell_instances.h"

#include "core/startup.h"
#include "shell/frm_benutzerrechte.h"
#include "shell/frm_datenbankinitialisieren.h"
#include "shell/frm_hauptfenster.h"

void RegisterShellInstances() {
    RegisterFormOpener(QStringLiteral("Tfrm_benutzerrechte"), [](const QString&) { ShowBenutzerrechte(); });
    RegisterFormOpener(QStringLiteral("Tfrm_datenbankinitialisieren"), [](const QString&) {
        Tfrm_datenbankinitialisieren form(frm_hauptfenster);
        frm_datenbankinitialisieren = &form;
        form.exec();
        frm_datenbankinitialisieren = nullptr;
    });
}
