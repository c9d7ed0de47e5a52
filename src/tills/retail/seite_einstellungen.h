/*
 * Declares the settings page of the retail till, a widget that makes its sub-pages in the
 * constructor and offers them as public pointers, so that other parts of the till can read a
 * setting straight from its control.
 */
#pragma once

#include <QWidget>

// Names are enough here because the class holds pointers and references; code that uses a control
// of a sub-page must include the header defining that sub-page.
class QTabWidget;
class TEinstellungen1;
class TEinstellungen2;
class TEinstellungen3;
class TEinstellungenBarcode;
class TEinstellungenBonDrucker;
class TEinstellungenGlobalPayment;
class TEinstellungenKassenSichV;
class TEinstellungenKundendisplay;
class TEinstellungenKundenmonitor;
class TEinstellungenRksv;
class TEinstellungenTickets;
class TEinstellungenWaagen;
class TEinstellungenZahlungsterminal;
class Tfrm_barverkauf;

// "Einstellungen": the settings of the till on thirteen sub-pages (`pc_einstellungen`), each its own class.
class TSeiteEinstellungen : public QWidget {
    Q_OBJECT
public:
    TSeiteEinstellungen(Tfrm_barverkauf& kasse, QWidget* parent);

    // The constructor sets this and the pointers below; the Qt parents own the widgets, so nobody
    // deletes them through these members.
    QTabWidget* pc_einstellungen = nullptr;
    TEinstellungen1* ts_settings = nullptr;
    TEinstellungen2* ts_sonstiges = nullptr;
    TEinstellungen3* ts_einstellungen3 = nullptr;
    TEinstellungenBonDrucker* ts_drucker = nullptr;
    TEinstellungenKundendisplay* ts_display = nullptr;
    TEinstellungenKassenSichV* ts_kassensichv = nullptr;
    TEinstellungenRksv* ts_registrierkassenpflicht = nullptr;
    TEinstellungenBarcode* ts_barcode = nullptr;
    TEinstellungenZahlungsterminal* ts_bankomat_zvt = nullptr;
    TEinstellungenWaagen* ts_waagen = nullptr;
    TEinstellungenTickets* ts_tickets = nullptr;
    TEinstellungenKundenmonitor* ts_kundenanzeigemonitor = nullptr;
    TEinstellungenGlobalPayment* ts_globalpayment = nullptr;
};
