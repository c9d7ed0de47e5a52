/*
 * Fills the start-up registries through which forms open one another: openers by form name, picker
 * openers by form name, and article targets by caller code. The lambdas capture nothing and read
 * the global form pointers only when they run, so none of these forms has to exist while
 * registering. An article target answers true once its form has taken the article and false
 * otherwise.
 */
#include "masterdata/masterdata_instances.h"

#include "core/startup.h"
#include "core/uebergabe.h"
#include "masterdata/frm_artikeletiketten.h"
#include "masterdata/frm_artikelstammdaten.h"
#include "masterdata/frm_kundenliste.h"
#include "masterdata/frm_kundenstammdaten.h"
#include "masterdata/frm_lieferanten.h"
#include "masterdata/frm_seriennummern.h"

#include <QLabel>
#include <QLineEdit>

void RegisterMasterdataInstances() {
    // The main window opens the masters without a caller.
    RegisterFormOpener(QStringLiteral("Tfrm_artikelstammdaten"), [](const QString&) { OeffneArtikelstamm(akKeiner); });
    // The name passed in is ignored, and akKeiner stands for "no caller".
    RegisterFormOpener(QStringLiteral("Tfrm_kundenstammdaten"), [](const QString&) { OeffneKundenstamm(akKeiner); });
    RegisterFormOpener(QStringLiteral("Tfrm_lieferanten"), [](const QString&) { OeffneLieferanten(akKeiner); });
    // The customer list and the serial numbers take no caller code, so they get no picker opener
    // below.
    RegisterFormOpener(QStringLiteral("Tfrm_kundenliste"), [](const QString&) { OeffneKundenliste(); });
    RegisterFormOpener(QStringLiteral("Tfrm_seriennummern"), [](const QString&) { OeffneSeriennummern(); });
    // Other forms open them as pickers.
    RegisterAuswahlOpener(QStringLiteral("Tfrm_artikelstammdaten"),
                          [](TAufrufKontext code, const QString& nummer) { OeffneArtikelstamm(code, nummer); });
    RegisterAuswahlOpener(QStringLiteral("Tfrm_kundenstammdaten"),
                          [](TAufrufKontext code, const QString& nummer) { OeffneKundenstamm(code, nummer); });
    RegisterAuswahlOpener(QStringLiteral("Tfrm_lieferanten"),
                          [](TAufrufKontext code, const QString& nummer) { OeffneLieferanten(code, nummer); });
    // The special condition's article (the article master registers its supplier fields' targets itself).
    RegisterArtikelZiel(akSonderkondition, [](const TArtikelUebergabe& artikel) {
        // The pointer is tested first: without a customer form the answer is false and nothing is
        // called.
        return frm_kundenstammdaten && frm_kundenstammdaten->ArtikelFuerSonderkondition(artikel);
    });
    // The article master hands its article to the label form and the serial numbers.
    RegisterArtikelZiel(akArtikelEtiketten, [](const TArtikelUebergabe& a) {
        if (!frm_ArtikelEtiketten)
            return false;
        // The label form has no take-over method of its own, so its fields are filled here, number
        // and name together so that they match.
        frm_ArtikelEtiketten->ed_artikel->setText(a.Artikel);
        frm_ArtikelEtiketten->lbl_artikelbez->setText(a.Name);
        frm_ArtikelEtiketten->ed_artikel->setFocus();
        return true;
    });
    // The form itself decides whether it takes the article; its answer is passed on unchanged.
    RegisterArtikelZiel(akSeriennummern, [](const TArtikelUebergabe& a) {
        return frm_seriennummern && frm_seriennummern->UebernimmArtikel(a);
    });
}
