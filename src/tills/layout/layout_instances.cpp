#include "tills/layout/layout_instances.h"

#include "core/startup.h"
#include "core/uebergabe.h"
#include "tills/layout/frm_artikelzuordnen.h"
#include "tills/layout/frm_kassaartikel.h"

void RegisterLayoutInstances() {
    RegisterFormOpener(QStringLiteral("Tfrm_kassaartikel"),
                       [](const QString& seite) { OeffneKassaartikel(seite == QLatin1String("modal")); });
    RegisterArtikelZiel(akPfandartikel, [](const TArtikelUebergabe& artikel) {
        return frm_artikelzuordnen && frm_artikelzuordnen->PfandartikelUebernehmen(artikel.Artikel);
    });
}
