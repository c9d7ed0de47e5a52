#include "tills/retail/einstellungen_drucker.h"

#include "core/report/druckerwahl.h"
#include "core/report/frm_reportdesigner.h"
#include "core/report/report_files.h"
#include "core/ui/controls.h"
#include "tills/retail/frm_barverkauf.h"
#include "tills/retail/kassenfelder.h"
#include "tills/rules/waagedatei.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDesktopServices>
#include <QDoubleSpinBox>
#include <QFormLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QTabWidget>
#include <QUrl>
#include <QVBoxLayout>

namespace {
// The vendor's shop for ticket rolls and till supplies.
const QString kWebShop = QStringLiteral("https://www.velmar.at/shop");
} // namespace

void FuelleDrucker(const TDruckerKatalog& katalog, QComboBox* drucker, QComboBox* papier, QComboBox* zufuhr, bool ersteWaehlen) {
    auto fuellen = [](QComboBox* c, const QStringList& eintraege, bool erste) {
        const QString text = c->currentText();
        const QSignalBlocker still(c);
        c->clear();
        c->addItems(eintraege);
        if (erste && !eintraege.isEmpty())
            c->setCurrentIndex(0);
        else
            c->setCurrentText(text);
    };
    fuellen(drucker, katalog.Drucker ? katalog.Drucker() : QStringList(), false);
    const QString name = drucker->currentText();
    QStringList papiere;
    if (katalog.Papiere)
        for (const QString& p : katalog.Papiere(name))
            if (!papiere.contains(p))
                papiere << p;
    fuellen(papier, papiere, ersteWaehlen);
    fuellen(zufuhr, katalog.Zufuhren ? katalog.Zufuhren(name) : QStringList(), ersteWaehlen);
}

TEinstellungenBonDrucker::TEinstellungenBonDrucker(Tfrm_barverkauf& kasse, QWidget* parent) : QWidget(parent), m_kasse(kasse) {
    setObjectName(QStringLiteral("ts_drucker"));
    TSeitenAufbau a(this);
    cb_drucker = a.Auswahl("cb_drucker", QStringLiteral("BON-Drucker"));
    cb_papier = a.Auswahl("cb_papier", QStringLiteral("Papier"));
    cb_zufuhr = a.Auswahl("cb_zufuhr", QStringLiteral("Zufuhr"));
    ed_anzahl_bons = a.Zahl("ed_anzahl_bons", QStringLiteral("Anzahl BON's"), 0, 99);
    cb_druckera4 = a.Auswahl("cb_druckera4", QStringLiteral("A4-Drucker"));
    cb_papiera4 = a.Auswahl("cb_papiera4", QStringLiteral("Papier A4"));
    cb_zufuhra4 = a.Auswahl("cb_zufuhra4", QStringLiteral("Zufuhr A4"));
    ed_anzahl_a4 = a.Zahl("ed_anzahl_a4", QStringLiteral("Anzahl A4"), 0, 99);
    cb_abfragen = a.Check("cb_abfragen", QStringLiteral("Abfragen ob auf A4 gedruckt werden soll aber nur wenn Kundendaten "
                                                        "angeführt werden"));
    cb_druckerauswahl = a.Check("cb_druckerauswahl", QStringLiteral("Druckerauswahl bei Tagesabrechnungen und Artikeljournal"));
    cb_epsondrucker = a.Check("cb_epsondrucker", QStringLiteral("EPSON-Drucker"));
    cb_registrierkassa = a.Check("cb_registrierkassa", QStringLiteral("Registrierkassa"));
    cb_firma = a.Check("cb_firma", QStringLiteral("Firma andrucken"));
    ed_firma = a.Edit("ed_firma", QStringLiteral("Firma"));
    cb_strasse = a.Check("cb_strasse", QStringLiteral("Straße andrucken"));
    ed_strasse = a.Edit("ed_strasse", QStringLiteral("Straße"));
    cb_ort = a.Check("cb_ort", QStringLiteral("Ort andrucken"));
    ed_ort = a.Edit("ed_ort", QStringLiteral("PLZ Ort"));
    cb_telefon = a.Check("cb_telefon", QStringLiteral("Telefon andrucken"));
    ed_telefon = a.Edit("ed_telefon", QStringLiteral("Telefon"));
    cb_firmennummer = a.Check("cb_firmennummer", QStringLiteral("Firmennummer andrucken"));
    ed_firmennummer = a.Edit("ed_firmennummer", QStringLiteral("Firmennummer"));
    cb_floskel = a.Check("cb_floskel", QStringLiteral("Schlusstext andrucken"));
    ed_floskel1 = a.Edit("ed_floskel1", QStringLiteral("Schlusstext 1"));
    ed_floskel2 = a.Edit("ed_floskel2", QStringLiteral("Schlusstext 2"));
    ed_linksx = a.Zahl("ed_linksx", QStringLiteral("Abstand links"), 0, 1000);
    ed_kopfx = a.Zahl("ed_kopfx", QStringLiteral("Abstand Kopf"), 0, 1000);
    ed_fussx = a.Zahl("ed_fussx", QStringLiteral("Abstand Fuß"), 0, 1000);
    cb_abschneiden = a.Check("cb_abschneiden", QStringLiteral("BON abschneiden"));
    ed_cutter = a.Edit("ed_cutter", QStringLiteral("Schneidebefehl"));
    rg_impuls = a.Gruppe("rg_impuls", QStringLiteral("Kassenlade Impuls"), {QStringLiteral("Impuls 1"), QStringLiteral("Impuls 2")});
    ed_kassaoeffnen = a.Edit("ed_kassaoeffnen", QStringLiteral("Kassenlade öffnen"));
    cb_groesseandrucken = a.Check("cb_groesseandrucken", QStringLiteral("Artikelgröße andrucken"));
    cb_barcode = a.Check("cb_barcode", QStringLiteral("Artikelbarcodes andrucken"));
    cb_zweitwaehrung = a.Check("cb_zweitwaehrung", QStringLiteral("Zweitwährung andrucken"));
    ed_umrechnungzw = a.Dezimal("ed_umrechnungzw", QStringLiteral("Umrechnungskurs"), 6);
    ed_kuerzelzw = a.Edit("ed_kuerzelzw", QStringLiteral("Kürzel Zweitwährung"));
    ed_gutschrifttext = a.Edit("ed_gutschrifttext", QStringLiteral("Gutschrifttext"));

    connect(cb_drucker, &QComboBox::activated, this, &TEinstellungenBonDrucker::cb_druckerChange);
    connect(cb_druckera4, &QComboBox::activated, this, &TEinstellungenBonDrucker::cb_druckera4Change);
}

void TEinstellungenBonDrucker::cb_druckerChange() { FuelleDrucker(m_kasse.Druckerkatalog, cb_drucker, cb_papier, cb_zufuhr, true); }

void TEinstellungenBonDrucker::cb_druckera4Change() { FuelleDrucker(m_kasse.Druckerkatalog, cb_druckera4, cb_papiera4, cb_zufuhra4, true); }

TEinstellungenKundendisplay::TEinstellungenKundendisplay(Tfrm_barverkauf& kasse, QWidget* parent) : QWidget(parent), m_kasse(kasse) {
    setObjectName(QStringLiteral("ts_display"));
    TSeitenAufbau a(this);
    sw_display = a.Schalter("sw_display", QStringLiteral("Kundendisplay"));
    cb_drucker_kd = a.Auswahl("cb_drucker_kd", QStringLiteral("Display als Drucker"));
    cb_papier_kd = a.Auswahl("cb_papier_kd", QStringLiteral("Papier"));
    cb_zufuhr_kd = a.Auswahl("cb_zufuhr_kd", QStringLiteral("Zufuhr"));
    cb_glancetronkundendisplayverwenden =
        a.Check("cb_glancetronkundendisplayverwenden", QStringLiteral("GLANCETRON Kundendisplay verwenden"));
    cb_glancetroncomport = a.Liste("cb_glancetroncomport", QStringLiteral("Schnittstelle"), ComPorts(QStringLiteral("COM"), QStringLiteral(" ")));
    QStringList baud;
    for (int r : WaageBaudraten())
        baud << QString::number(r);
    ed_baude2 = a.Liste("ed_baude2", QStringLiteral("Baud"), baud);
    ed_databits2 = a.Liste("ed_databits2", QStringLiteral("Datenbits"), {QStringLiteral("5"), QStringLiteral("6"), QStringLiteral("7"), QStringLiteral("8")});
    ed_stopbits2 = a.Liste("ed_stopbits2", QStringLiteral("Stopbits"), {QStringLiteral("1"), QStringLiteral("1.5"), QStringLiteral("2")});
    ed_parity2 = a.Liste("ed_parity2", QStringLiteral("Parität"),
                         {QStringLiteral("None"), QStringLiteral("Odd"), QStringLiteral("Even"), QStringLiteral("Mark"), QStringLiteral("Space")});
    ed_flowcontrol2 = a.Liste("ed_flowcontrol2", QStringLiteral("Flusssteuerung"),
                              {QStringLiteral("None"), QStringLiteral("RTS-CTS"), QStringLiteral("XOn - Xoff")});
    cb_epsonanglancetron = a.Check("cb_epsonanglancetron", QStringLiteral("Clearscreen für Imprex"));
    cb_glancetroncursor = a.Check("cb_glancetroncursor", QStringLiteral("Cursor setzen Befehl ESC +Char"), true);
    ed_cursor = a.Edit("ed_cursor", QString(), 0, true);
    cb_displaywelcome = a.Check("cb_displaywelcome", QStringLiteral("diesen Text nach Verkauf anzeigen."));
    se_display = a.Zahl("se_display", QStringLiteral("Sekunden"), 1, 1200);
    // The display shows 20 characters a line; the shipped welcome text is longer and is cut by the display.
    ed_display1 = a.Edit("ed_display1", QStringLiteral("Kundendisplay Zeile 1"));
    ed_display2 = a.Edit("ed_display2", QStringLiteral("Kundendisplay Zeile 2"));

    connect(cb_drucker_kd, &QComboBox::activated, this, &TEinstellungenKundendisplay::cb_drucker_kdChange);
}

void TEinstellungenKundendisplay::cb_drucker_kdChange() {
    FuelleDrucker(m_kasse.Druckerkatalog, cb_drucker_kd, cb_papier_kd, cb_zufuhr_kd, true);
}

TEinstellungenTickets::TEinstellungenTickets(Tfrm_barverkauf& kasse, QWidget* parent) : QWidget(parent), m_kasse(kasse) {
    setObjectName(QStringLiteral("ts_tickets"));
    auto* v = new QVBoxLayout(this);
    pc_tickets = Named<QTabWidget>(this, "pc_tickets");
    v->addWidget(pc_tickets);
    ts_ticketdrucker = Named<QWidget>(pc_tickets, "ts_ticketdrucker");
    pc_tickets->addTab(ts_ticketdrucker, QStringLiteral("Tickets"));
    ts_ticketeinstellungen = Named<QWidget>(pc_tickets, "ts_ticketeinstellungen");
    pc_tickets->addTab(ts_ticketeinstellungen, QStringLiteral("Ticket Einstellungen"));

    TSeitenAufbau t(ts_ticketdrucker);
    cb_ticketdruck = t.Check("cb_ticketdruck", QStringLiteral("Ticketdruck verwenden"));
    cb_drucker_ti = t.Auswahl("cb_drucker_ti", QStringLiteral("Ticketdrucker"));
    cb_papier_ti = t.Auswahl("cb_papier_ti", QStringLiteral("Papier"));
    cb_zufuhr_ti = t.Auswahl("cb_zufuhr_ti", QStringLiteral("Zufuhr"));
    ed_anzahl_tickets = t.Zahl("ed_anzahl_tickets", QStringLiteral("Anzahl"), 0, 99);
    im_shop = t.Knopf("im_shop", QStringLiteral("Ticketrollen bestellen"));

    TSeitenAufbau e(ts_ticketeinstellungen);
    btn_designer = e.Knopf("btn_designer", QStringLiteral("Reportdesigner öffnen"));
    btn_original = e.Knopf("btn_original", QStringLiteral("Original wiederherstellen"));

    connect(cb_drucker_ti, &QComboBox::activated, this, &TEinstellungenTickets::cb_drucker_tiChange);
    connect(im_shop, &QPushButton::clicked, this, &TEinstellungenTickets::im_shopClick);
    connect(btn_designer, &QPushButton::clicked, this, &TEinstellungenTickets::btn_designerClick);
    connect(btn_original, &QPushButton::clicked, this, &TEinstellungenTickets::btn_originalClick);
}

void TEinstellungenTickets::cb_drucker_tiChange() { FuelleDrucker(m_kasse.Druckerkatalog, cb_drucker_ti, cb_papier_ti, cb_zufuhr_ti, true); }

void TEinstellungenTickets::im_shopClick() { QDesktopServices::openUrl(QUrl(kWebShop)); }

void TEinstellungenTickets::btn_designerClick() {
    Tfrm_reportdesigner designer(&m_kasse);
    if (designer.Open(ReportTemplatePath(QStringLiteral("Ticket.rtm"))))
        designer.exec();
}

void TEinstellungenTickets::btn_originalClick() { AskAndRestoreReportOriginal(QStringLiteral("Ticket.rtm")); }
