/*
 * Builds the settings page of the retail till as one tab control whose tabs hold the separate
 * settings classes. The constructor makes the tab control first and then calls Unterseite once for
 * each class, so the tabs stand in the order of these calls. Unterseite wraps the new page in a
 * scroll area and returns the page itself, which the constructor keeps in a public pointer. All
 * sub-pages work on the same till reference, so the till must outlive them.
 */
#include "tills/retail/seite_einstellungen.h"

#include "core/ui/controls.h"
#include "tills/retail/einstellungen_allgemein.h"
#include "tills/retail/einstellungen_drucker.h"
#include "tills/retail/einstellungen_fiskal.h"
#include "tills/retail/einstellungen_geraete.h"

#include <QScrollArea>
#include <QTabWidget>
#include <QVBoxLayout>

namespace {
// Long settings pages scroll on a small till screen.
template <class S>
S* Unterseite(QTabWidget* pc, Tfrm_barverkauf& kasse, const QString& caption) {
    // The tab holds the scroll area and not the page: currentWidget() of pc_einstellungen yields
    // the QScrollArea, and the page is reached through its widget().
    auto* rahmen = new QScrollArea(pc);
    // The page grows with the tab; scroll bars come up once its minimum size no longer fits.
    rahmen->setWidgetResizable(true);
    auto* seite = new S(kasse, rahmen);
    rahmen->setWidget(seite);
    pc->addTab(rahmen, caption);
    return seite;
}
} // namespace

// The class of a sub-page cannot be deduced from the arguments of Unterseite, so each call names
// it; it must match the type of the pointer it fills.
TSeiteEinstellungen::TSeiteEinstellungen(Tfrm_barverkauf& kasse, QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("ts_einstellungen"));
    auto* v = new QVBoxLayout(this);
    pc_einstellungen = Named<QTabWidget>(this, "pc_einstellungen");
    v->addWidget(pc_einstellungen);
    ts_settings = Unterseite<TEinstellungen1>(pc_einstellungen, kasse, QStringLiteral("Einstellungen 1"));
    ts_sonstiges = Unterseite<TEinstellungen2>(pc_einstellungen, kasse, QStringLiteral("Einstellungen 2"));
    ts_einstellungen3 = Unterseite<TEinstellungen3>(pc_einstellungen, kasse, QStringLiteral("Einstellungen 3"));
    ts_drucker = Unterseite<TEinstellungenBonDrucker>(pc_einstellungen, kasse, QStringLiteral("BON-Drucker"));
    ts_display = Unterseite<TEinstellungenKundendisplay>(pc_einstellungen, kasse, QStringLiteral("Kundendisplay"));
    ts_kassensichv = Unterseite<TEinstellungenKassenSichV>(pc_einstellungen, kasse, QStringLiteral("TSE-KassenSichV"));
    ts_registrierkassenpflicht = Unterseite<TEinstellungenRksv>(pc_einstellungen, kasse, QStringLiteral("RKSV 2017"));
    ts_barcode = Unterseite<TEinstellungenBarcode>(pc_einstellungen, kasse, QStringLiteral("Barcode-Scanner"));
    ts_bankomat_zvt = Unterseite<TEinstellungenZahlungsterminal>(pc_einstellungen, kasse, QStringLiteral("Zahlungsterminal"));
    ts_waagen = Unterseite<TEinstellungenWaagen>(pc_einstellungen, kasse, QStringLiteral("Waagen"));
    ts_tickets = Unterseite<TEinstellungenTickets>(pc_einstellungen, kasse, QStringLiteral("Ticketverkauf"));
    ts_kundenanzeigemonitor = Unterseite<TEinstellungenKundenmonitor>(pc_einstellungen, kasse, QStringLiteral("Kundenmonitor"));
    ts_globalpayment = Unterseite<TEinstellungenGlobalPayment>(pc_einstellungen, kasse, QStringLiteral("Global Payment"));
}
