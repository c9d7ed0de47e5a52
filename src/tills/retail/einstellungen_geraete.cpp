#include "tills/retail/einstellungen_geraete.h"

#include "core/ui/controls.h"
#include "tills/retail/frm_barverkauf.h"
#include "tills/retail/kassenfelder.h"
#include "tills/retail/zvtprogramm.h"
#include "tills/rules/waagedatei.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFormLayout>
#include <QLabel>
#include <QLineEdit>
#include <QSpinBox>
#include <QTabWidget>
#include <QVBoxLayout>

TEinstellungenBarcode::TEinstellungenBarcode(Tfrm_barverkauf& kasse, QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("ts_barcode"));
    Q_UNUSED(kasse);
    TSeitenAufbau a(this);
    sw_scanner = a.Schalter("sw_scanner", QStringLiteral("Barcode-Scanner"));
}

TEinstellungenZahlungsterminal::TEinstellungenZahlungsterminal(Tfrm_barverkauf& kasse, QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("ts_bankomat_zvt"));
    Q_UNUSED(kasse);
    TSeitenAufbau a(this);
    sw_terminal_zvt = a.Schalter("sw_terminal_zvt", QStringLiteral("Betragweitergabe an Terminal aktivieren"));
    rg_zahlterminalsetting = a.Gruppe("rg_zahlterminalsetting", QStringLiteral("Auswahl"), {QStringLiteral("LAN"), QStringLiteral("SERIAL")});
    ed_IPTerminal = a.Edit("ed_IPTerminal", QStringLiteral("IP Adresse Terminal"));
    ed_PortTerminal = a.Edit("ed_PortTerminal", QStringLiteral("Port"));
    cb_zahlterminalcom = a.Liste("cb_zahlterminalcom", QStringLiteral("Schnittstelle"), ComPorts());
    cb_kassenschnitt = a.Check("cb_kassenschnitt", QStringLiteral("Kassenschnitt bei Tagesabrechnung"));
    cb_zusaetzlicherTerminaldruck = a.Check("cb_zusaetzlicherTerminaldruck", QStringLiteral("Terminal soll keine Rechnung drucken"));
    // the terminal's program: one setting of the workstation, which the restaurant till's page edits as well
    auto* programm = new TZvtProgrammTeil(this);
    a.Layout()->addRow(programm);
    ed_zvtprogramm = programm->ed_zvtprogramm;
    lbl_zvthomepage = programm->lbl_zvthomepage;
    lbl_zvtemail = programm->lbl_zvtemail;
}

TEinstellungenWaagen::TEinstellungenWaagen(Tfrm_barverkauf& kasse, QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("ts_waagen"));
    Q_UNUSED(kasse);
    auto* v = new QVBoxLayout(this);
    pc_waagen = Named<QTabWidget>(this, "pc_waagen");
    v->addWidget(pc_waagen);
    ts_waageeinstellungen = Named<QWidget>(pc_waagen, "ts_waageeinstellungen");
    pc_waagen->addTab(ts_waageeinstellungen, QStringLiteral("Waageeinstellungen"));
    TSeitenAufbau a(ts_waageeinstellungen);
    cb_waageverwenden = a.Check("cb_waageverwenden", QStringLiteral("Waage verwenden"));
    ed_waageprotokoll = a.Liste("ed_waageprotokoll", QStringLiteral("Protokoll"),
                                {QStringLiteral("ECR-PN / ECR-POSNET PROTOCOL"), QStringLiteral("DOLLAR / SAMSUNG-SPAIN CASH REGISTER")});
    ed_com = a.Liste("ed_com", QStringLiteral("RS232 Einstellungen"), ComPorts(QStringLiteral("COM ")));
    QStringList baud;
    for (int r : WaageBaudraten())
        baud << QString::number(r);
    ed_baude = a.Liste("ed_baude", QStringLiteral("Baud"), baud);
    ed_stopbits = a.Liste("ed_stopbits", QStringLiteral("Stopbits"), {QStringLiteral("1"), QStringLiteral("1.5"), QStringLiteral("2")});
    ed_databits = a.Liste("ed_databits", QStringLiteral("Datenbits"),
                          {QStringLiteral("0"), QStringLiteral("1"), QStringLiteral("2"), QStringLiteral("3"), QStringLiteral("4"),
                           QStringLiteral("5"), QStringLiteral("6"), QStringLiteral("7"), QStringLiteral("8")});
    ed_parity = a.Liste("ed_parity", QStringLiteral("Parität"),
                        {QStringLiteral("None"), QStringLiteral("Odd"), QStringLiteral("Even"), QStringLiteral("Mark"), QStringLiteral("Space")});
    ed_flowcontrol = a.Liste("ed_flowcontrol", QStringLiteral("Flusssteuerung"),
                             {QStringLiteral("None"), QStringLiteral("RTS-CTS"), QStringLiteral("XOn - Xoff")});
    ed_waagenid = a.Edit("ed_waagenid", QStringLiteral("Waage-ID"));
    cb_mengedreinachkomma = a.Check("cb_mengedreinachkomma", QStringLiteral("Mengen auf 3 Nachkomma"));
    ed_zeichenposition1 = a.Zahl("ed_zeichenposition1", QStringLiteral("Zeichenposition 1"), 0, 1000);
    ed_ascii1 = a.Edit("ed_ascii1", QStringLiteral("ASCII 1"));
    ed_zeichenposition2 = a.Zahl("ed_zeichenposition2", QStringLiteral("Zeichenposition 2"), 0, 1000);
    ed_ascii2 = a.Edit("ed_ascii2", QStringLiteral("ASCII 2"));
    cb_aufzeichenpruefen = a.Check("cb_aufzeichenpruefen", QStringLiteral("auf Zeichen prüfen"));
    ed_gewichtabposition = a.Zahl("ed_gewichtabposition", QStringLiteral("Gewicht ab Position"), 0, 1000);
    ed_gewichtlaenge = a.Zahl("ed_gewichtlaenge", QStringLiteral("Gewicht Länge"), 0, 1000);
    ed_gewichtdividieren = a.Zahl("ed_gewichtdividieren", QStringLiteral("Gewicht dividieren durch"), 1, 1000000);
    ed_einheit = a.Edit("ed_einheit", QStringLiteral("Einheit"));
    ed_wartezeit = a.Zahl("ed_wartezeit", QStringLiteral("Wartezeit (ms)"), 0, 60000);
    ed_gewichtwaage = a.Edit("ed_gewichtwaage", QString(), 0, true);
    ed_checksumme = a.Edit("ed_checksumme", QString(), 0, true);
    se_checkzaehler = a.Zahl("se_checkzaehler", QString(), 0, 1000000, true);
    cb_waagegesperrt = a.Check("cb_waagegesperrt", QStringLiteral("Waagensperre"), true);
    a.Anzeige(nullptr, QString(), QStringLiteral("Achtung: die Kombination von Kassensoftware und Waage muss vor dem "
                                                 "eichpflichtigen Einsatz von der Eichbehörde zugelassen sein."));
}

TEinstellungenKundenmonitor::TEinstellungenKundenmonitor(Tfrm_barverkauf& kasse, QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("ts_kundenanzeigemonitor"));
    Q_UNUSED(kasse);
    TSeitenAufbau a(this);
    sw_kundenmonitor = a.Schalter("sw_kundenmonitor", QStringLiteral("Kundenmonitor aus"));
    // the switch names its state, also when the stored one is loaded
    connect(sw_kundenmonitor, &QCheckBox::toggled, sw_kundenmonitor,
            [s = sw_kundenmonitor](bool ein) { s->setText(ein ? QStringLiteral("Kundenmonitor ein") : QStringLiteral("Kundenmonitor aus")); });
    ed_monitor = a.Zahl("ed_monitor", QStringLiteral("Monitor Nr."), 1, 20);
    rg_monitoranzeigeauswahl = a.Gruppe("rg_monitoranzeigeauswahl", QStringLiteral("Kundenmonitor klein/groß"),
                                        {QStringLiteral("große Anzeige mit Positionen"), QStringLiteral("kleine Anzeige ohne Positionen")});
    cb_bildershowverwenden = a.Check("cb_bildershowverwenden", QStringLiteral("Bildershow verwenden"));
    se_kundenmonitor = a.Zahl("se_kundenmonitor", QStringLiteral("Sekunden nach Verkauf anzeigen."), 1, 1200);
    btn_einstellungenpicshow = a.Knopf("btn_einstellungenpicshow", QStringLiteral("Einstellungen Werbebilder"));
}

TEinstellungenGlobalPayment::TEinstellungenGlobalPayment(Tfrm_barverkauf& kasse, QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("ts_globalpayment"));
    Q_UNUSED(kasse);
    TSeitenAufbau a(this);
    sw_globalpayment = a.Schalter("sw_globalpayment", QStringLiteral("Global Payment"));
    ed_GPBenutzer = a.Edit("ed_GPBenutzer", QStringLiteral("Benutzer"));
    ed_GPPasswort = a.Geheim("ed_GPPasswort", QStringLiteral("Passwort"));
    ed_GPTerminalID = a.Edit("ed_GPTerminalID", QStringLiteral("Terminal-ID"));
}
