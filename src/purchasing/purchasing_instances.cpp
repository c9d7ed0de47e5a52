/*
 * Connects the purchasing forms and services with the rest of the program by registering callbacks
 * under keys and form names. Nothing is opened during registration: the callbacks look up the
 * editor or stock form when they are called, so they have to cope with forms that do not exist at
 * that moment.
 */
#include "purchasing/purchasing_instances.h"

#include "core/uebergabe.h"
#include "documents/entry/frm_artikelpositionen.h"
#include "documents/entry/frm_artikelpositionen_be.h"
#include "purchasing/bestelldruck.h"
#include "purchasing/bestellungspeichern.h"
#include "purchasing/bestelluebersicht_seite.h"
#include "purchasing/frm_barcodezuweisen.h"
#include "purchasing/frm_bestellvorschlaege.h"
#include "purchasing/frm_lagerbestanderfassung.h"
#include "purchasing/frm_lagerorte.h"
#include "purchasing/frm_lagerzugang.h"
#include "core/startup.h"

#include <QLabel>
#include <QLineEdit>

// The local objects end with this function, so the callbacks capture nothing by reference.
void RegisterPurchasingInstances() {
    RegisterBestelldruck();
    TBestellDienste d;
    d.PruefePositionen = [](const QList<TErfassungsZeile>& zeilen) { return PruefeBestellpositionen(zeilen); };
    d.PruefeKopf = [](const QString& modus, const QString& nummer, const QString& periode) {
        return PruefeBestellungKopf(modus, nummer, periode);
    };
    d.Speichern = [](const TBestellBeleg& b, const TBestellAusgabe& a, const TBestellHinweise& h) { return SpeichereBestellung(b, a, h); };
    d.Vorschau = [](const TBestellBeleg& b, const TBestellAusgabe& a, const std::function<void(int)>& gezeigt, const TBestellHinweise& h) {
        return ZeigeBestellungVorschau(b, a, gezeigt, h);
    };
    // The service set is moved away here, so every function has to be assigned before this line.
    RegisterBestellDienste(std::move(d));

    // The master forms hand their record to the purchase-order page of the editor.
    RegisterArtikelZiel(akBestellung, [](const TArtikelUebergabe& a) {
        return frm_artikelpositionen && frm_artikelpositionen->UebernimmArtikel(baBestellung, a);
    });
    RegisterKundeZiel(akBestellung, [](const TKundeUebergabe& k) {
        return frm_artikelpositionen && frm_artikelpositionen->UebernimmKunde(akBestellung, k);
    });
    // Needs the page inside the editor as well; a missing editor and a missing page both give
    // false.
    RegisterLieferantZiel(akBestellung, [](const TLieferantUebergabe& l) {
        TBestellSeite* seite = frm_artikelpositionen ? frm_artikelpositionen->findChild<TBestellSeite*>() : nullptr;
        return seite && seite->UebernimmLieferant(l);
    });

    // The overview tab of the purchase-order page and the stock forms.
    RegisterBestellUebersicht();
    // Supplies the default store from the editor's field. " 5 " gives 5, while an empty field,
    // "3a", "-2" or a missing editor gives 0.
    SetLagerzugangStandardLagerort([] {
        bool ok = false;
        const int lager = frm_artikelpositionen ? frm_artikelpositionen->ed_lagerort->text().trimmed().toInt(&ok) : 0;
        return ok && lager >= 0 ? lager : 0;
    });
    // Creates a new dialog on each call and blocks in exec until it is closed.
    RegisterFormOpener(QStringLiteral("Tfrm_bestellvorschlaege"), [](const QString&) {
        auto* f = new Tfrm_bestellvorschlaege(frm_artikelpositionen);
        f->exec();
    });
    // An empty supplier is passed on as "-1". The name comes from the purchase-order page and
    // stays empty when that page does not exist.
    RegisterFormOpener(QStringLiteral("Tfrm_abverkaeufe"), [](const QString& lieferant) {
        auto* f = new Tfrm_abverkaeufe(frm_artikelpositionen);
        const TBestellSeite* seite = frm_artikelpositionen ? frm_artikelpositionen->findChild<TBestellSeite*>() : nullptr;
        f->LieferantUebernehmen(lieferant.isEmpty() ? QStringLiteral("-1") : lieferant,
                                seite ? seite->ed_lieferant_name->text() : QString());
        f->exec();
    });
    // The retail till's question hands the scanned code over as the page text.
    RegisterFormOpener(QStringLiteral("Tfrm_barcodezuweisen"), [](const QString& barcode) { ZeigeBarcodeZuweisen(barcode); });
    // The stock forms of the main menu are modeless; the article master opens the stores on its article.
    auto lagerorte = [](const QString& artikel) {
        auto* f = frm_lagerorte ? frm_lagerorte.data() : new Tfrm_lagerorte;
        f->show();
        f->raise();
        if (!artikel.isEmpty())
            f->ArtikelZeigen(artikel);
    };
    // Both registrations hold a copy of the same function. The menu entry ignores its text and
    // passes no article; the selection entry passes the article on.
    RegisterFormOpener(QStringLiteral("Tfrm_lagerorte"), [lagerorte](const QString&) { lagerorte(QString()); });
    RegisterAuswahlOpener(QStringLiteral("Tfrm_lagerorte"), [lagerorte](TAufrufKontext, const QString& artikel) { lagerorte(artikel); });
    // Like the store form, an existing window is shown and raised instead of a second one being
    // created.
    RegisterFormOpener(QStringLiteral("Tfrm_lagerbestanderfassung"), [](const QString&) {
        auto* f = frm_lagerbestanderfassung ? frm_lagerbestanderfassung.data() : new Tfrm_lagerbestanderfassung;
        f->show();
        f->raise();
    });
    // Follows the same reuse rule; show returns at once, so the caller continues while the window
    // is open.
    RegisterFormOpener(QStringLiteral("Tfrm_inventur"), [](const QString&) {
        auto* f = frm_inventur ? frm_inventur.data() : new Tfrm_inventur;
        f->show();
        f->raise();
    });
}
