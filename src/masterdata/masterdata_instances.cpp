#include "masterdata/masterdata_instances.h"

#include "core/startup.h"
#include "core/uebergabe.h"
#include "masterdata/frm_artikelstammdaten.h"
#include "masterdata/frm_kundenstammdaten.h"

void RegisterMasterdataInstances() {
    // The main window opens the masters without a caller.
    RegisterFormOpener(QStringLiteral("Tfrm_artikelstammdaten"), [](const QString&) { OeffneArtikelstamm(akKeiner); });
    RegisterFormOpener(QStringLiteral("Tfrm_kundenstammdaten"), [](const QString&) { OeffneKundenstamm(akKeiner); });
    // Other forms open them as pickers.
    RegisterAuswahlOpener(QStringLiteral("Tfrm_artikelstammdaten"),
                          [](TAufrufKontext code, const QString& nummer) { OeffneArtikelstamm(code, nummer); });
    RegisterAuswahlOpener(QStringLiteral("Tfrm_kundenstammdaten"),
                          [](TAufrufKontext code, const QString& nummer) { OeffneKundenstamm(code, nummer); });
}
