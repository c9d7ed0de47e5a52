#include "masterdata/masterdata_instances.h"

#include "core/startup.h"
#include "core/uebergabe.h"
#include "masterdata/frm_artikelstammdaten.h"
#include "masterdata/frm_kundenliste.h"
#include "masterdata/frm_kundenstammdaten.h"
#include "masterdata/frm_lieferanten.h"

void RegisterMasterdataInstances() {
    // The main window opens the masters without a caller.
    RegisterFormOpener(QStringLiteral("Tfrm_artikelstammdaten"), [](const QString&) { OeffneArtikelstamm(akKeiner); });
    RegisterFormOpener(QStringLiteral("Tfrm_kundenstammdaten"), [](const QString&) { OeffneKundenstamm(akKeiner); });
    RegisterFormOpener(QStringLiteral("Tfrm_lieferanten"), [](const QString&) { OeffneLieferanten(akKeiner); });
    RegisterFormOpener(QStringLiteral("Tfrm_kundenliste"), [](const QString&) { OeffneKundenliste(); });
    // Other forms open them as pickers.
    RegisterAuswahlOpener(QStringLiteral("Tfrm_artikelstammdaten"),
                          [](TAufrufKontext code, const QString& nummer) { OeffneArtikelstamm(code, nummer); });
    RegisterAuswahlOpener(QStringLiteral("Tfrm_kundenstammdaten"),
                          [](TAufrufKontext code, const QString& nummer) { OeffneKundenstamm(code, nummer); });
    RegisterAuswahlOpener(QStringLiteral("Tfrm_lieferanten"),
                          [](TAufrufKontext code, const QString& nummer) { OeffneLieferanten(code, nummer); });
    // The targets of the master forms' own fields: the special condition's article, the article's suppliers.
    RegisterArtikelZiel(akSonderkondition, [](const TArtikelUebergabe& artikel) {
        return frm_kundenstammdaten && frm_kundenstammdaten->ArtikelFuerSonderkondition(artikel);
    });
    RegisterLieferantZiel(akLieferant1, [](const TLieferantUebergabe& l) { return LieferantAnArtikelstamm(1, l); });
    RegisterLieferantZiel(akLieferant2, [](const TLieferantUebergabe& l) { return LieferantAnArtikelstamm(2, l); });
}
