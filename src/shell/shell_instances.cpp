#include "shell/shell_instances.h"

#include "core/prompts.h"
#include "core/session.h"
#include "core/startup.h"
#include "shell/frm_angestellte.h"
#include "shell/frm_benutzerrechte.h"
#include "shell/frm_datenbankinitialisieren.h"
#include "shell/frm_datenbankupgrade.h"
#include "shell/frm_firmendaten.h"
#include "shell/frm_hauptfenster.h"
#include "shell/frm_wartungen.h"

#include <QApplication>

void RegisterShellInstances() {
    RegisterFormOpener(QStringLiteral("Tfrm_benutzerrechte"), [](const QString&) { ShowBenutzerrechte(); });
    RegisterFormOpener(QStringLiteral("Tfrm_datenbankinitialisieren"), [](const QString&) {
        Tfrm_datenbankinitialisieren form(frm_hauptfenster);
        frm_datenbankinitialisieren = &form;
        form.exec();
        frm_datenbankinitialisieren = nullptr;
    });
    RegisterFormOpener(QStringLiteral("Tfrm_angestellte"), [](const QString&) {
        auto* form = new Tfrm_angestellte(frm_hauptfenster);
        form->show();
    });
    // Asked for by a document page whose document would go out without its issuer: the current firm's data.
    RegisterFormOpener(QStringLiteral("Tfrm_firmendaten"), [](const QString&) {
        if (!Session().UserRights[brFirmendaten]) {
            ShowMessage(kKeinRechtFirmendaten);
            return;
        }
        Tfrm_firmendaten form(QApplication::activeWindow());
        form.StartFirma = Session().CurrentFirma;
        form.exec();
    });
    RegisterFormOpener(QStringLiteral("Tfrm_wartungen"), [](const QString& seite) { OeffneWartungen(frm_hauptfenster, seite); });
    RegisterFormOpener(QStringLiteral("Tfrm_datenbankupgrade"), [](const QString&) { OeffneDatenbankupgrade(frm_hauptfenster); });
}
