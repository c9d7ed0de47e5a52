#include "documents/entry/documents_instances.h"

#include "core/startup.h"
#include "core/uebergabe.h"
#include "documents/rules/erfassungsdienste.h"
#include "documents/entry/frm_artikelliste.h"
#include "documents/entry/frm_artikelpositionen.h"
#include "documents/entry/frm_groessenauswahl.h"
#include "documents/entry/frm_ls_erstellen.h"
#include "documents/entry/frm_schlussrechnung.h"

void RegisterDocumentsInstances() {
    // The main window shows the editor without blocking and presses the page button of the command.
    RegisterFormOpener(QStringLiteral("Tfrm_artikelpositionen"), [](const QString& seite) {
        if (!frm_artikelpositionen)
            CreateRegisteredInstance(QStringLiteral("frm_artikelpositionen"));
        Tfrm_artikelpositionen* editor = frm_artikelpositionen;
        editor->show();
        editor->raise();
        editor->activateWindow();
        if (!seite.isEmpty())
            editor->ZeigeSeite(seite);
    });

    const std::pair<TAufrufKontext, TBelegArt> artikel[] = {
        {akLieferschein, baLieferschein}, {akRechnung, baRechnung}, {akAuftrag, baAuftrag}, {akAngebot, baAngebot}};
    for (const auto& [code, art] : artikel)
        RegisterArtikelZiel(code, [art = art](const TArtikelUebergabe& a) {
            return frm_artikelpositionen && frm_artikelpositionen->UebernimmArtikel(art, a);
        });
    for (TAufrufKontext code : {akLieferschein, akLieferscheinEmpfaenger, akRechnung, akRechnungEmpfaenger, akAuftrag,
                                akAuftragEmpfaenger, akAngebot, akAngebotEmpfaenger})
        RegisterKundeZiel(code, [code](const TKundeUebergabe& k) {
            return frm_artikelpositionen && frm_artikelpositionen->UebernimmKunde(code, k);
        });
    RegisterKundeZiel(akSammelfaktura, [](const TKundeUebergabe& k) {
        return frm_artikelpositionen && frm_artikelpositionen->UebernimmKunde(akSammelfaktura, k);
    });
    RegisterArtikelZiel(akAbschlagsartikel1, [](const TArtikelUebergabe& a) {
        return frm_schlussrechnung && frm_schlussrechnung->UebernimmArtikel(1, a);
    });
    RegisterArtikelZiel(akAbschlagsartikel2, [](const TArtikelUebergabe& a) {
        return frm_schlussrechnung && frm_schlussrechnung->UebernimmArtikel(2, a);
    });

    // The size dialog and the article list picker live for the whole run and keep their state between
    // showings; the editor reaches them through its services.
    RegisterGroessenauswahl([](const TGroessenAufruf& aufruf) {
        if (!frm_groessenauswahl)
            new Tfrm_groessenauswahl(frm_artikelpositionen);
        frm_groessenauswahl->Zeige(aufruf);
    });
    RegisterArtikelliste([](TAufrufKontext code) {
        if (!frm_artikelliste)
            new Tfrm_artikelliste(frm_artikelpositionen);
        Session().AufrufKontext = code;
        frm_artikelliste->exec();
    });

    // Order fulfilment: the order overview opens it for its current order.
    RegisterAuftragserfuellung();
}
