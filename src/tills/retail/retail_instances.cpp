#include "tills/retail/retail_instances.h"

#include "core/ui/anfangsgroesse.h"
#include "core/exceptions.h"
#include "core/paths.h"
#include "core/session.h"
#include "core/startup.h"
#include "documents/rules/auftragserfuellung.h"
#include "tills/rules/zvtbruecke.h"
#include "core/data/protokoll.h"
#include "core/report/report.h"
#include "tills/retail/bondruck.h"
#include "tills/retail/dm_barverkaeufe.h"
#include "tills/fiscal/rksvbeleg.h"
#include "tills/fiscal/rksvkarte.h"
#include "tills/fiscal/rksvsignatur.h"
#include "tills/retail/frm_barverkauf.h"
#include "tills/rules/kassengeraete.h"
#include "tills/rules/kassenperipherie.h"
#include "tills/retail/kundenmonitor.h"
#include "tills/retail/tastenwache_x11.h"
#include "tills/rules/kasseneinstellungen.h"
#include "tills/retail/panel_bon.h"
#include "tills/retail/seite_lagerzugang.h"

#include <QGuiApplication>
#include <QLabel>
#include <QLineEdit>
#include <QScreen>

namespace {
Tfrm_barverkauf* NeueKasse() {
    return qobject_cast<Tfrm_barverkauf*>(CreateRegisteredInstance(QStringLiteral("frm_barverkauf")));
}
// The pole display as a printer: the two lines go into the display report, which prints without dialog.
void DisplayBericht(const QString& zeile1, const QString& zeile2, const TKassenEinstellungen& e) {
    if (!dm_barverkaeufe)
        return;
    TReport& rp = *dm_barverkaeufe->rp_display;
    // Switched from the serial display to the printer while the till is open: the start loaded no report.
    if (!rp.Loaded()) {
        try {
            rp.LoadFromFile(ProgramPath(QStringLiteral("Reports/Kundendisplay.rtm")));
        } catch (const std::exception& ex) {
            WriteProtokoll(ProtokollText(QStringLiteral("Fehler Kundendisplay Drucker: ") + ExceptionMessage(ex)));
            return;
        }
    }
    for (const auto& [name, zeile] : {std::pair{QStringLiteral("lbl_line1"), zeile1}, std::pair{QStringLiteral("lbl_line2"), zeile2}})
        if (TReportElement* l = rp.FindElement(name))
            l->SetText(zeile);
    TKassenDruck druck;
    druck.Drucker = e.Kundendisplay.cb_drucker_kd;
    druck.Papier = e.Kundendisplay.cb_papier_kd;
    druck.Zufuhr = e.Kundendisplay.cb_zufuhr_kd;
    if (!KassenberichtAusgeben(rp, druck))
        WriteProtokoll(ProtokollText(QStringLiteral("Fehler Kundendisplay Drucker: ") + druck.Drucker));
}

} // namespace

void RegisterKassenperipherie() {
    TKassenGeraete g = KassenGeraete();
    g.Kundendisplay = [](const QString& l1, const QString& r1, const QString& l2, const QString& r2, const TKassenEinstellungen& e) {
        const auto& d = e.Kundendisplay;
        if (!d.cb_glancetronkundendisplayverwenden) {
            DisplayBericht(KundendisplayZeile(l1, r1), KundendisplayZeile(l2, r2), e);
            return;
        }
        TSerielleEinstellung port;
        port.Port = d.cb_glancetroncomport;
        port.Baud = d.ed_baude2;
        port.Stopbits = d.ed_stopbits2;
        port.Datenbits = d.ed_databits2 + 5;  // the chooser offers 5 .. 8
        port.Paritaet = d.ed_parity2;
        port.Fluss = d.ed_flowcontrol2;
        TKassenperipherie().ShowKundendisplay(l1, r1, l2, r2, port, d.cb_epsonanglancetron);
    };
    g.KassenladeEscape = [](const QByteArray& sequenz, const TKassenEinstellungen& e) {
        TKassenperipherie().OpenKassenladeEscape(sequenz, e.BonDrucker.cb_drucker);
    };
    g.KassenladeSignal = [](const TKassenEinstellungen& e) {
        TKassenperipherie().OpenKassenladeSignal(e.Einstellungen2.ed_signalkassenlade, e.Einstellungen2.cb_comport);
    };
    RegisterKassenGeraete(g);
}

void OeffneLadenkasse(bool automatisch) {
    Tfrm_barverkauf* kasse = NeueKasse();
    if (!kasse)
        return;
    const TSession& s = Session();
    if (s.EmployeeLoggedIn) {
        kasse->Bon().lbl_angestellter->setText(s.CurrentAngestellter.Name);
        kasse->Bon().ed_angestellter->setText(QString::number(s.CurrentAngestellter.ID_Ang));
    }
    // The view of the employee who opened the till; restricted-plus wins over restricted.
    kasse->ApplyKassaVoll();
    if (s.EmployeeLoggedIn && s.CurrentAngestellter.KassaEingeschraenkt)
        kasse->ApplyKassaEingeschraenkt();
    if (s.EmployeeLoggedIn && s.CurrentAngestellter.KassaEingeschraenktPlus)
        kasse->ApplyKassaEingeschraenktPlus();
    if (automatisch && s.TillFullScreen) {
        ImArbeitsbereich(kasse);
    }
    kasse->exec();
    delete kasse;
}

void RegisterRetailInstances() {
    RegisterKassenGeheimnisse();
    RegisterKartenbruecke(ZvtKartenzahlung);
    RegisterKartenKassenschnitt(ZvtKassenschnitt);
    RegisterKassenperipherie();
    RegisterKundenmonitor();
    RegisterScannerwache();
    RegisterBonZeilenZiele();
    // RKSV: the signature card is read and receipts are signed with the signing tool of the program folder;
    // the code a receipt prints is drawn from its JWS, its OCR form comes from the tool.
    RegisterRksvKartenpruefung([](const TRksvKartendaten& bisher) { return PruefeRksvKarte(TRksvWerkzeug(), bisher); });
    RegisterRksvSignierer([](const TRksvSignierAuftrag& auftrag) { return SignRksvBeleg(TRksvWerkzeug(), auftrag); });
    // the card itself is asked before a card payment
    RegisterRksvKartenabfrage([] { return RksvKarteBereit(TRksvWerkzeug()); });
    RegisterRksvCodes({[](const QString& jws) { return RksvQrInhalt(jws); },
                       [](const QString& jws) { return MakeRksvOcrText(TRksvWerkzeug(), jws); }});
    // Stock intake: the article master hands its article to the intake page.
    RegisterLagerzugangZiel();
    RegisterKassenStarter(TKasse::Shop, [](const TKassenAufruf& aufruf) { OeffneLadenkasse(aufruf.Automatisch); });
    // A sale from an order goes into the one retail till: into the open one when no line is keyed there,
    // else into a new till shown beside the order.
    RegisterBarverkaufAusAuftrag([](const TBarverkaufAusAuftrag& verkauf) {
        if (frm_barverkauf)
            return frm_barverkauf->UebernimmBarverkauf(verkauf);
        Tfrm_barverkauf* kasse = NeueKasse();
        if (!kasse)
            return false;
        kasse->setAttribute(Qt::WA_DeleteOnClose);
        kasse->show();
        return kasse->UebernimmBarverkauf(verkauf);
    });
}
