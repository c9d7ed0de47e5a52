/*
 * Brings the retail till from a loaded form to a state in which it can sell, as a fixed sequence
 * of numbered steps. Ausfuehren copies the form's settings into m_e and runs the steps through a
 * table; a step that returns a text ends the start with it, and so does a std::exception, with its
 * message. The steps read their options from m_e but write into the form, so steps 1 and 16 take
 * m_e anew after changing fields. Work whose failure must not stop the till is wrapped in Still or
 * has its own handler.
 */
#include "tills/retail/kassenstartablauf.h"
#include "tills/retail/tagesabrechnungsdruck.h"

#include "core/clock.h"
#include "core/data/protokoll.h"
#include "core/exceptions.h"
#include "core/paths.h"
#include "core/prompts.h"
#include "core/report/report.h"
#include "core/rules/report_format.h"
#include "core/rules/belege.h"
#include "core/rules/lookups.h"
#include "core/rules/numbering.h"
#include "core/rules/prices.h"
#include "core/session.h"
#include "core/ui/controls.h"
#include "core/ui/fenstergrid.h"
#include "core/ui/frm_wartefenster.h"
#include "tills/rules/bonkopf.h"
#include "tills/fiscal/fiskalidentitaet.h"
#include "tills/fiscal/fiskalpruefung.h"
#include "tills/fiscal/kassentse.h"
#include "tills/fiscal/tse_journal.h"
#include "tills/retail/dm_barverkaeufe.h"
#include "tills/retail/einstellungen_allgemein.h"
#include "tills/retail/einstellungen_drucker.h"
#include "tills/retail/einstellungen_fiskal.h"
#include "tills/retail/einstellungen_geraete.h"
#include "tills/retail/einstellungen_kassensichv.h"
#include "tills/retail/einstellungen_tseexport.h"
#include "tills/retail/frm_barverkauf.h"
#include "tills/retail/kassenfelder.h"
#include "tills/rules/kassengeraete.h"
#include "tills/retail/panel_bon.h"
#include "tills/retail/panel_knoepfe.h"
#include "tills/retail/panel_tastatur.h"
#include "tills/retail/panel_zahlung.h"
#include "tills/retail/seite_artikeljournal.h"
#include "tills/retail/seite_automatisation.h"
#include "tills/rules/automatisation.h"
#include "tills/retail/seite_barverkauf.h"
#include "tills/retail/seite_einstellungen.h"
#include "tills/retail/seite_kassenbuch.h"
#include "tills/retail/seite_lagerzugang.h"
#include "tills/retail/seite_tagesabrechnung.h"

#include <QSignalBlocker>
#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QGuiApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QScreen>
#include <QSpinBox>
#include <QTabWidget>
#include <QTimer>
#include <QPixmap>
#include <QTableView>
#include <array>

namespace {
const QString kNettorechnungMwstD = QStringLiteral("Für Rechnungen ohne MwSt muß der vierte MwSt Satz unter Stammdaten/Firma 0 sein!");
const QString kBetragsformat = QStringLiteral(",0.00;-,0.00");

// Reads the current firm's rates anew on each call, for 00:00 of today. Step 5 asks for the TSE
// rates at the same moment, so both of its checks look at the same day.
TMwstSaetze SaetzeHeute() {
    TMwstSaetze s;
    ReadMwstSaetze(Session().CurrentFirma, QDateTime(Date(), QTime(0, 0)), s);
    return s;
}
} // namespace

// Keeps only a reference, so the form has to outlive this object.
TKassenStartAblauf::TKassenStartAblauf(Tfrm_barverkauf& kasse) : m_k(kasse) {}

// Runs a step's work and drops any std::exception without logging it. Use it only where the till
// can sell without the result; an exception of another type passes through, here and in
// Ausfuehren.
template <class F>
void TKassenStartAblauf::Still(F schritt) {
    try {
        schritt();
    } catch (const std::exception&) {
    }
}

// Returns nothing when the till may sell, otherwise the text that tells why it may not. After a
// stop m_schritt still holds the number of the step that caused it.
std::optional<QString> TKassenStartAblauf::Ausfuehren() {
    // The order here is the order of the start, and later steps rely on earlier ones. Step n
    // stands at index n - 1. With fewer entries than kSchritte the rest would be null member
    // pointers that the loop calls; with more, the code does not compile.
    static const std::array<TSchritt, kSchritte> schritte = {
        &TKassenStartAblauf::Schritt01_FiskalIdentitaet,     &TKassenStartAblauf::Schritt02_GlobaleLagersuche,
        &TKassenStartAblauf::Schritt03_RksvKnoepfe,          &TKassenStartAblauf::Schritt04_MwstRksv,
        &TKassenStartAblauf::Schritt05_MwstKassenSichV,      &TKassenStartAblauf::Schritt06_TseZertifikat,
        &TKassenStartAblauf::Schritt07_Anzeigezeiten,        &TKassenStartAblauf::Schritt08_Steuerbefreite,
        &TKassenStartAblauf::Schritt09_OrdnerTagesabrechnungen, &TKassenStartAblauf::Schritt10_Preisstufe,
        &TKassenStartAblauf::Schritt11_Nettorechnung,        &TKassenStartAblauf::Schritt12_Journalfilter,
        &TKassenStartAblauf::Schritt13_Sichtbarkeiten,       &TKassenStartAblauf::Schritt14_Herunterfahren,
        &TKassenStartAblauf::Schritt15_Displayvorlage,       &TKassenStartAblauf::Schritt16_Einmalkunde,
        &TKassenStartAblauf::Schritt17_Seiten,               &TKassenStartAblauf::Schritt18_Automatisation,
        &TKassenStartAblauf::Schritt19_Waehrungsformate,     &TKassenStartAblauf::Schritt20_Mengenformat,
        &TKassenStartAblauf::Schritt21_Gruppenbereich,       &TKassenStartAblauf::Schritt22_Schriftgroesse,
        &TKassenStartAblauf::Schritt23_Knoepfe,              &TKassenStartAblauf::Schritt24_Fenster,
        &TKassenStartAblauf::Schritt25_Titel,                &TKassenStartAblauf::Schritt26_Periode,
        &TKassenStartAblauf::Schritt27_Drucker,              &TKassenStartAblauf::Schritt28_BanknotenUndKunde,
        &TKassenStartAblauf::Schritt29_Ausserhaus,           &TKassenStartAblauf::Schritt30_Fokus,
        &TKassenStartAblauf::Schritt31_Groessenspalten,      &TKassenStartAblauf::Schritt32_DisplayLeeren,
        &TKassenStartAblauf::Schritt33_Scanner,              &TKassenStartAblauf::Schritt34_Kundenmonitor,
        &TKassenStartAblauf::Schritt35_Kassenbuch,           &TKassenStartAblauf::Schritt36_Kassenstart,
        &TKassenStartAblauf::Schritt37_Bilder,               &TKassenStartAblauf::Schritt38_Signaturstatus,
        &TKassenStartAblauf::Schritt39_RksvUndTse,           &TKassenStartAblauf::Schritt40_TseEineFirma,
        &TKassenStartAblauf::Schritt41_TseStart,             &TKassenStartAblauf::Schritt42_Exportseite,
        &TKassenStartAblauf::Schritt43_RksvEineFirma,        &TKassenStartAblauf::Schritt44_NeuerVerkauf,
        &TKassenStartAblauf::Schritt45_OrdnerTse,            &TKassenStartAblauf::Schritt46_Zertifikate,
        &TKassenStartAblauf::Schritt47_RksvKarte,
    };
    m_e = m_k.Einstellungen();
    for (m_schritt = 1; m_schritt <= kSchritte; ++m_schritt) {
        try {
            if (std::optional<QString> stopp = (this->*schritte[m_schritt - 1])())
                return stopp;
        } catch (const std::exception& e) {
            // Settings, rates, printers, the display template, the TSE: a till that could not read one of them
            // does not sell half-ready.
            return QStringLiteral("Fehler beim Kassenstart: ") + ExceptionMessage(e);
        }
    }
    // The loop ends with m_schritt one past the last step, so it is set back to a step that
    // exists.
    m_schritt = kSchritte;
    return std::nullopt;
}

std::optional<QString> TKassenStartAblauf::Schritt01_FiskalIdentitaet() {
    // This till's own copy brings back what a lost workstation store forgot; a till without one takes the
    // firm's regulation but never another till's names (FiskalIdentitaetBeimStart).
    int kassa = 0;
    // The number is the key under which the till's identity is looked up, so it is checked before
    // anything else: "A1", an empty text and "0" all stop the start.
    if (!ToInteger(m_e.Einstellungen1.ed_kassanummer, kassa) || kassa < 1)
        return QStringLiteral("Kassennummer muß eine Zahl sein!");
    // A number another workstation runs is not this one's: it becomes a till of its own number.
    if (const std::optional<int> neu = EigeneKassennummer(TKassenart::Shop, kassa)) {
        kassa = *neu;
        QLineEdit* feld = m_k.Einstellungen1().ed_kassanummer;
        // With its signals blocked, the field's change runs no handlers, so the window title is
        // set here directly.
        const QSignalBlocker still(feld);
        feld->setText(QString::number(kassa));
        m_k.setWindowTitle(QStringLiteral("KASSE NR.: ") + feld->text());
    }
    // Taken after the number may have been replaced, so the fields already carry the number the
    // identity is looked up for.
    const TFiskalIdentitaet hier = m_k.FiskalIdentitaetDerFelder();
    const TFiskalIdentitaet neu = FiskalIdentitaetBeimStart(TKassenart::Shop, kassa, hier);
    // Step 41 reads this number back when it checks the client id and the serial number against
    // the other tills.
    m_k.SetIdentitaetKassa(kassa);
    // A till whose TSE is on keeps its cash book, as switching the TSE on by hand does: a workstation that
    // took the switch from its copy would otherwise book no cash and print no cash target.
    m_k.FiskalIdentitaetSetzen(neu);
    // The identity may have changed the fiscal switches and the cash book; the steps from here on
    // have to see the new values.
    m_e = m_k.Einstellungen();
    return std::nullopt;
}

std::optional<QString> TKassenStartAblauf::Schritt02_GlobaleLagersuche() {
    Still([&] { m_k.ts_lagerzugang->ZeigeGlobaleSuche(Session().SpecialFeaturesVisible); });
    return std::nullopt;
}

std::optional<QString> TKassenStartAblauf::Schritt03_RksvKnoepfe() {
    m_k.Zahlung().btn_nullbelege->setVisible(m_e.Rksv.sw_rksv2017);
    m_k.ts_tagesabrechnung->btn_finanzamt->setVisible(m_e.Rksv.sw_rksv2017);
    // Unlike the two buttons above, this panel follows an option of the cash book and not the RKSV
    // switch.
    m_k.ts_tagesabrechnung->pnl_sollist->setVisible(m_e.Kassenbuch.cb_sollistabgleich);
    return std::nullopt;
}

std::optional<QString> TKassenStartAblauf::Schritt04_MwstRksv() {
    if (!m_e.Rksv.sw_rksv2017)
        return std::nullopt;
    // The check's answer is passed on as it is: a text stops the start, nothing lets it go on.
    return PruefeMwstReihenfolgeRksv(SaetzeHeute());
}

std::optional<QString> TKassenStartAblauf::Schritt05_MwstKassenSichV() {
    if (!m_e.KassenSichV.sw_kassensichv)
        return std::nullopt;
    // The order of the rates is checked first and its text wins; the TSE rates are looked at only
    // when that order is right.
    if (auto falsch = PruefeMwstReihenfolgeKassenSichV(SaetzeHeute()))
        return falsch;
    return PruefeTseSaetzeAm(Session().CurrentFirma, QDateTime(Date(), QTime(0, 0)));
}

std::optional<QString> TKassenStartAblauf::Schritt06_TseZertifikat() {
    // Emptied on each start, whether or not the TSE is switched on.
    m_k.KassenSichV().me_zertifikat->clear();
    return std::nullopt;
}

std::optional<QString> TKassenStartAblauf::Schritt07_Anzeigezeiten() {
    // The settings are in seconds and the timers take milliseconds, so 5 becomes 5000. Only the
    // intervals are set here; this step starts neither timer. A display or monitor that is
    // switched off keeps the interval its timer has.
    if (m_e.Kundendisplay.sw_display)
        m_k.ti_display->setInterval(m_e.Kundendisplay.se_display * 1000);
    if (m_e.Kundenmonitor.sw_kundenmonitor)
        m_k.ti_kundenmonitor->setInterval(m_e.Kundenmonitor.se_kundenmonitor * 1000);
    return std::nullopt;
}

// Does nothing, but holds its place in the table, where a step's number is its position.
std::optional<QString> TKassenStartAblauf::Schritt08_Steuerbefreite() {
    // Opening a till writes nothing into the article master: with the option on, a tax-exempt article is sold
    // in class D when its line is priced and totalled (TBonKontext::SteuerbefreiteKlasseD).
    return std::nullopt;
}

std::optional<QString> TKassenStartAblauf::Schritt09_OrdnerTagesabrechnungen() {
    // Only a blank field gets the proposal; a folder the user chose stays. If no proposal can be
    // made the field stays blank and the start goes on.
    Still([&] {
        QLineEdit* ordner = m_k.Einstellungen2().ed_tagesabrechnungen_pdf;
        if (ordner->text().trimmed().isEmpty())
            ordner->setText(TagesabrechnungVorschlagsordner());
    });
    return std::nullopt;
}

std::optional<QString> TKassenStartAblauf::Schritt10_Preisstufe() {
    m_k.Tastatur().PreisstufeEins();
    return std::nullopt;
}

std::optional<QString> TKassenStartAblauf::Schritt11_Nettorechnung() {
    m_k.Bon().rg_bruttonetto->setVisible(m_e.Einstellungen3.cb_nettorechnungwahl);
    // The choice between gross and net needs a fourth rate of 0. With the option on, any other
    // rate stops the start; with it off, the rate does not matter here.
    if (m_e.Einstellungen3.cb_nettorechnungwahl && SaetzeHeute().MWST_D != 0)
        return kNettorechnungMwstD;
    return std::nullopt;
}

std::optional<QString> TKassenStartAblauf::Schritt12_Journalfilter() {
    m_k.ts_journal->pnl_kundenfilter->setVisible(m_e.Einstellungen3.cb_kundenfilterartikeljournal);
    m_k.ts_journal->rg_steuerpflichtige->setVisible(m_e.Einstellungen3.cb_steuerbefreiteArtikelBeruecksichtigen);
    // Set even when the group is hidden, so that the journal does not begin with a selection
    // nobody can see.
    m_k.ts_journal->rg_steuerpflichtige->SetItemIndex(0);
    return std::nullopt;
}

std::optional<QString> TKassenStartAblauf::Schritt13_Sichtbarkeiten() {
    // The click handler is run by hand, so that what depends on the option fits the stored value
    // from the start and not only after the next click.
    m_k.Einstellungen1().cb_ausserhausverkaufClick();
    const bool lagerorte = Session().LagerorteAktiv;
    TEinstellungen1& e1 = m_k.Einstellungen1();
    // The element type is spelled out so that controls of different classes can share one list.
    for (QWidget* w : std::initializer_list<QWidget*>{e1.lbl_lo, e1.cb_lagerort, e1.ed_lagerort})
        w->setVisible(lagerorte);
    m_k.Knoepfe().btn_artikel->setVisible(Session().UserRights[brBV_Erfassung]);
    return std::nullopt;
}

std::optional<QString> TKassenStartAblauf::Schritt14_Herunterfahren() {
    // A shutdown asked for earlier in the same session must not carry over into this run of the
    // till.
    Session().ShutdownRequested = false;
    return std::nullopt;
}

std::optional<QString> TKassenStartAblauf::Schritt15_Displayvorlage() {
    // The serial display is written directly; only the display driven as a printer prints a report.
    if (!m_e.Kundendisplay.sw_display || m_e.Kundendisplay.cb_glancetronkundendisplayverwenden || !dm_barverkaeufe)
        return std::nullopt;
    // The null test above guards this access: without the data module the step does nothing.
    TReport& rp = *dm_barverkaeufe->rp_display;
    rp.LoadFromFile(ProgramPath(QStringLiteral("Reports/Kundendisplay.rtm")));
    // Set after loading, so that the till's printer, paper and bin hold whatever the template
    // brings along. An exception from loading is not caught in this step and so stops the start.
    rp.PrinterName = m_e.Kundendisplay.cb_drucker_kd;
    rp.PaperName = m_e.Kundendisplay.cb_papier_kd;
    rp.BinName = m_e.Kundendisplay.cb_zufuhr_kd;
    rp.Copies = 1;
    return std::nullopt;
}

std::optional<QString> TKassenStartAblauf::Schritt16_Einmalkunde() {
    EnsureEinmalkunde(Session().CurrentFirma);
    // The receipt header's sample texts give way to the firm data, before anything is printed or closed.
    TEinstellungenBonDrucker& d = m_k.BonDrucker();
    // A copy of the five header fields. UebernimmFirmaInBonKopf works on the copy and reports
    // whether it took anything over; only then are the fields written back.
    TBonKopf kopf{d.ed_firma->text(), d.ed_strasse->text(), d.ed_ort->text(), d.ed_telefon->text(), d.ed_firmennummer->text()};
    if (UebernimmFirmaInBonKopf(kopf, BonKopfDerFirma())) {
        d.ed_firma->setText(kopf.Firma);
        d.ed_strasse->setText(kopf.Strasse);
        d.ed_ort->setText(kopf.Ort);
        d.ed_telefon->setText(kopf.Telefon);
        d.ed_firmennummer->setText(kopf.Firmennummer);
        // The settings copy still holds the old header texts and is taken anew for the later
        // steps.
        m_e = m_k.Einstellungen();
    }
    return std::nullopt;
}

std::optional<QString> TKassenStartAblauf::Schritt17_Seiten() {
    m_k.pc_main->setCurrentWidget(m_k.ts_barverkauf);
    m_k.ts_einstellungen->pc_einstellungen->setCurrentIndex(0);
    m_k.Tickets().pc_tickets->setCurrentIndex(0);
    m_k.Waagen().pc_waagen->setCurrentIndex(0);
    m_k.ts_kassenjournal->pc_kassenbuch->setCurrentIndex(0);
    m_k.ts_automatisation->pc_automatisation->setCurrentIndex(0);
    return std::nullopt;
}

std::optional<QString> TKassenStartAblauf::Schritt18_Automatisation() {
    const auto& a = m_e.Automatisation;
    // Numbers that make no time of day, such as 25 hours, give an invalid QTime, and Scharf then
    // leaves the clock off. A time already past today rings for the first time tomorrow.
    m_k.cl_automatisation->Scharf(AutomatisationScharf(AutomatisationsOptionen(m_e)), QTime(a.ed_stunden, a.ed_minuten, a.ed_sekunden));
    return std::nullopt;
}

std::optional<QString> TKassenStartAblauf::Schritt19_Waehrungsformate() {
    QString s = Session().CurrentWaehrungskuerzel;
    if (s.isEmpty())
        s = QStringLiteral("€");
    // With "€" this gives "€ ,0.00;-€ ,0.00": the first part is for amounts from zero up, the
    // second puts the minus sign before the currency for negative ones.
    const QString format = s + QStringLiteral(" ,0.00;-") + s + QStringLiteral(" ,0.00");
    TZahlungPanel& z = m_k.Zahlung();
    TSeiteTagesabrechnung& t = *m_k.ts_tagesabrechnung;
    // A new amount field that should show the currency has to be added to this list; otherwise it
    // keeps the plain format it was created with. Setting the format redraws the field and leaves
    // its value alone.
    for (TBetragsFeld* f : {z.ed_gesamtbetrag, z.ed_baranzeige, z.ed_wechselgeld, t.ed_gesamt_heute, t.ed_gesamt_tagesabrechnungen,
                            t.ed_gesamt_tagesabrechnung, t.ed_mwsta_ue, t.ed_mwstb_ue, t.ed_mwstc_ue, t.ed_mwstd_ue,
                            m_k.ts_journal->ed_gesamt_journal})
        f->SetAnzeigeformat(format);
    return std::nullopt;
}

std::optional<QString> TKassenStartAblauf::Schritt20_Mengenformat() {
    Still([&] {
        // With the option on, 1.5 is shown with three decimals as 1.500, otherwise with two as
        // 1.50 (separators as the locale has them). A failure leaves the column's earlier format
        // and does not hold up the start.
        m_k.Bon().SetzeMengenformat(m_e.Waagen.cb_mengedreinachkomma ? QStringLiteral(",0.000;-,0.000") : kBetragsformat);
    });
    return std::nullopt;
}

std::optional<QString> TKassenStartAblauf::Schritt21_Gruppenbereich() {
    // The bounds go into the dynamic property "Tag", apart from the text the fields show; together
    // they open the range from 0 to 32767.
    m_k.Knoepfe().ed_vonartikelgruppe->setProperty("Tag", 0);
    m_k.Knoepfe().ed_bisartikelgruppe->setProperty("Tag", 32767);
    return std::nullopt;
}

std::optional<QString> TKassenStartAblauf::Schritt22_Schriftgroesse() {
    m_k.Knoepfe().SetzeSchriftgroesse(m_e.Einstellungen3.ed_schriftgroesse);
    return std::nullopt;
}

std::optional<QString> TKassenStartAblauf::Schritt23_Knoepfe() {
    // The group page from position 1 and the favourites, with the favourites button marked.
    m_k.Knoepfe().ErsteSeiten();
    return std::nullopt;
}

std::optional<QString> TKassenStartAblauf::Schritt24_Fenster() {
    // The flag is added to the window's other states. With the option off the window is left as it
    // is, so a maximized one is not made smaller.
    if (m_e.Form.cb_fenster)
        m_k.setWindowState(m_k.windowState() | Qt::WindowMaximized);
    return std::nullopt;
}

std::optional<QString> TKassenStartAblauf::Schritt25_Titel() {
    // Read from the settings taken after step 1, so the title names the number the till really
    // runs under, even if that step replaced it.
    m_k.setWindowTitle(QStringLiteral("KASSE NR.: ") + m_e.Einstellungen1.ed_kassanummer);
    return std::nullopt;
}

std::optional<QString> TKassenStartAblauf::Schritt26_Periode() {
    m_k.Bon().ed_periode_bv->setText(QString::number(GetAktuellePeriode(baBarverkauf, Session().CurrentFirma)));
    return std::nullopt;
}

std::optional<QString> TKassenStartAblauf::Schritt27_Drucker() {
    TEinstellungenBonDrucker& d = m_k.BonDrucker();
    TEinstellungenKundendisplay& kd = m_k.Kundendisplay();
    TEinstellungenTickets& ti = m_k.Tickets();
    // Four sets of printer, paper and bin choosers are filled from the same catalogue; another set
    // needs a call of its own. Step 15 does not depend on this, as it takes its names from m_e and
    // not from the choosers.
    FuelleDrucker(m_k.Druckerkatalog, d.cb_drucker, d.cb_papier, d.cb_zufuhr, false);
    FuelleDrucker(m_k.Druckerkatalog, d.cb_druckera4, d.cb_papiera4, d.cb_zufuhra4, false);
    FuelleDrucker(m_k.Druckerkatalog, kd.cb_drucker_kd, kd.cb_papier_kd, kd.cb_zufuhr_kd, false);
    FuelleDrucker(m_k.Druckerkatalog, ti.cb_drucker_ti, ti.cb_papier_ti, ti.cb_zufuhr_ti, false);
    return std::nullopt;
}

std::optional<QString> TKassenStartAblauf::Schritt28_BanknotenUndKunde() {
    // Both handlers run before the remembered customer is filled in, so whatever they do to the
    // customer fields cannot undo it.
    m_k.Einstellungen1().rg_banknotenClick();
    m_k.Einstellungen1().cb_kundeneingabeClick();
    // Both options have to be on: a customer that was remembered earlier is not brought back once
    // entering customers is switched off.
    if (m_e.Einstellungen1.cb_kundeneingabe && m_e.Einstellungen1.cb_kundemerken) {
        m_k.Bon().ed_kunde_bv->setText(m_e.Einstellungen1.ed_kunde_bv_merken);
        m_k.Bon().ed_kunde_bv_name->setText(m_e.Einstellungen1.ed_kunde_bv_name_merken);
    }
    return std::nullopt;
}

std::optional<QString> TKassenStartAblauf::Schritt29_Ausserhaus() {
    // As with the customer, the remembered state counts only while the sale out of house itself is
    // switched on; otherwise the switch is not touched.
    if (m_e.Einstellungen1.cb_ausserhausverkauf && m_e.Einstellungen1.cb_ausserhausmerken)
        m_k.Bon().sw_ausserhaus->setChecked(m_e.Einstellungen1.sw_ausserhaus_merken);
    return std::nullopt;
}

std::optional<QString> TKassenStartAblauf::Schritt30_Fokus() {
    // The barcode field, not the receipt grid: the first scan of a scanner without an F4 prefix lands there.
    Still([&] { m_k.Bon().ed_barcode->setFocus(); });
    return std::nullopt;
}

std::optional<QString> TKassenStartAblauf::Schritt31_Groessenspalten() {
    // Run by hand like the handlers in steps 13 and 28, so the effect of the stored option is
    // there without a click.
    m_k.Einstellungen1().cb_groesseanzeigenClick();
    return std::nullopt;
}

std::optional<QString> TKassenStartAblauf::Schritt32_DisplayLeeren() {
    // The text is put together from single QChars because it ends in a zero character: QString
    // keeps its length of three, while a plain C string would end before the zero.
    if (m_e.Kundendisplay.sw_display && m_e.Kundendisplay.cb_epsonanglancetron)
        m_k.ShowKundendisplay(QString(QChar(0x1F)) + QChar(0x43) + QChar(0x00), QString());
    return std::nullopt;
}

std::optional<QString> TKassenStartAblauf::Schritt33_Scanner() {
    // The hook is empty when no scanner was registered and has to be tested before the call. A
    // scanner that fails to open does not keep the till from selling.
    if (m_e.BarcodeScanner.sw_scanner && KassenGeraete().Scanner)
        Still([] { KassenGeraete().Scanner(true); });
    return std::nullopt;
}

std::optional<QString> TKassenStartAblauf::Schritt34_Kundenmonitor() {
    if (!m_e.Kundenmonitor.sw_kundenmonitor)
        return std::nullopt;
    // Has its own handler instead of Still, so the failure reaches the log; either way the till
    // starts without the customer monitor.
    try {
        const QList<QScreen*> schirme = QGuiApplication::screens();
        const int nr = m_e.Kundenmonitor.ed_monitor;
        // Monitors are counted from 1 in the settings and from 0 in Qt: 2 takes schirme.at(1).
        // With two screens, 0 and 3 are refused; the exception ends in the handler below and not
        // in Ausfuehren.
        if (nr < 1 || nr > schirme.size())
            throw ETestException(QStringLiteral("Monitor %1 ist nicht vorhanden").arg(nr));
        if (KassenGeraete().KundenmonitorOeffnen)
            KassenGeraete().KundenmonitorOeffnen(schirme.at(nr - 1)->availableGeometry(), m_e);
    } catch (const std::exception& e) {
        WriteProtokoll(ProtokollText(QStringLiteral("Fehler bei Kundenmonitor: ") + ExceptionMessage(e)));
    }
    return std::nullopt;
}

std::optional<QString> TKassenStartAblauf::Schritt35_Kassenbuch() {
    TSeiteKassenbuch& k = *m_k.ts_kassenjournal;
    // Makes one entry of each line and drops a single empty one at the end: "A\nB\n" gives A and
    // B, and an empty text gives no entries. Blank lines in between stay.
    auto zeilen = [](const QString& text) {
        QStringList l = text.split(QLatin1Char('\n'));
        if (!l.isEmpty() && l.last().isEmpty())
            l.removeLast();
        return l;
    };
    k.Vorgaenge(zeilen(m_e.Kassenbuch.me_vorgangeinlagen), zeilen(m_e.Kassenbuch.me_vorgangentnahmen));
    const TMwstSaetze s = SaetzeHeute();
    // Emptied first, so that running the start again does not list the rates twice.
    k.ed_mwstsatz->clear();
    // The text is for reading; the rate itself goes along as the item's data, so that it need not
    // be parsed back from a formatted text.
    for (double satz : {s.MWST_A, s.MWST_B, s.MWST_C, s.MWST_D})
        k.ed_mwstsatz->addItem(FormatFloat(kBetragsformat, satz), satz);
    // Index 3 is the fourth rate, MWST_D; it depends on the order of the loop above.
    k.ed_mwstsatz->setCurrentIndex(3);
    k.ed_vondatum_k->setDate(Date());
    k.ed_bisdatum_k->setDate(Date());
    return std::nullopt;
}

std::optional<QString> TKassenStartAblauf::Schritt36_Kassenstart() {
    // A start stopped by an earlier step leaves no such entry in the log, while one stopped by a
    // later step does.
    WriteProtokoll(QStringLiteral("KASSENSTART"));
    return std::nullopt;
}

std::optional<QString> TKassenStartAblauf::Schritt37_Bilder() {
    TBonPanel& b = m_k.Bon();
    TZahlungPanel& z = m_k.Zahlung();
    TSeiteBarverkauf& s = *m_k.ts_barverkauf;
    QList<std::pair<QPushButton*, const char*>> bilder = {
        {b.btn_loeschen, "loeschen24.png"},     {s.btn_hilfe, "hilfe36.png"},        {b.btn_text, "kuecheninfo36.png"},
        {z.btn_speichern, "speichern.png"},     {z.btn_kreditkarte, "creditcard.png"}, {z.btn_bankomat, "bankomat.png"},
        {z.btn_bargeld, "money.png"},           {z.btn_rfid, "rfid.png"},            {z.btn_rechnung, "invoice.png"},
        {s.btn_shutdown, "shutdown.png"},       {s.btn_schliessen, "loeschen24.png"}, {z.btn_kassenlade, "schluessel.png"}};
    // In the order of the keypad's Banknoten: entry 0 goes on button 0. The loop below takes nine
    // of each, so both lists need at least nine entries and have to be changed together.
    const char* const noten[] = {"fuenfhundert.png", "zweihundert.png", "hundert.png", "fuenzig.png", "zwanzig.png",
                                 "zehn.png",         "fuenf.png",       "zweieuro.png", "eineuro.png"};
    for (int i = 0; i < 9; ++i)
        bilder << std::pair<QPushButton*, const char*>{m_k.Tastatur().Banknoten.at(i), noten[i]};
    bilder << std::pair<QPushButton*, const char*>{s.btn_anmelden, "anmeldung.png"}
           << std::pair<QPushButton*, const char*>{b.btn_artikelliste, "suchen.png"}
           << std::pair<QPushButton*, const char*>{b.btn_gewichtholen, "gewicht.png"};
    // The first picture that cannot be read leaves the rest as they are.
    for (const auto& [knopf, datei] : bilder) {
        QPixmap bild;
        // Buttons earlier in the list already have their new picture at this point, so the order
        // of the list decides which ones a missing file leaves without. The start itself goes on.
        if (!bild.load(ProgramFolder() + QStringLiteral("BilderArchiv/") + QLatin1String(datei)))
            break;
        knopf->setIcon(QIcon(bild));
    }
    return std::nullopt;
}

std::optional<QString> TKassenStartAblauf::Schritt38_Signaturstatus() {
    QLabel* status = m_k.ts_barverkauf->lbl_kartenleseratrust;
    // 0 stands for not ready; step 47 sets 1 once the card answers. The label serves both fiscal
    // systems: for the TSE, step 40 replaces the text set here.
    status->setProperty("Tag", 0);
    status->setVisible(m_e.Rksv.sw_rksv2017 || m_e.KassenSichV.sw_kassensichv);
    status->setText(QStringLiteral("auf Kartenleser warten"));
    return std::nullopt;
}

std::optional<QString> TKassenStartAblauf::Schritt39_RksvUndTse() {
    // Both switches are judged together, before step 41 starts the TSE and step 47 turns to the
    // card.
    return PruefeFiskalModus(m_e.Rksv.sw_rksv2017, m_e.KassenSichV.sw_kassensichv);
}

std::optional<QString> TKassenStartAblauf::Schritt40_TseEineFirma() {
    if (!m_e.KassenSichV.sw_kassensichv)
        return std::nullopt;
    // Set before the check, so the label already says so if the check stops the start.
    m_k.ts_barverkauf->lbl_kartenleseratrust->setText(QStringLiteral("TSE NICHT OK"));
    return PruefeEineFirma(kTseNurEineFirma);
}

// Starts the TSE and lets the till use it only after two checks: the client id before the TSE is
// started, the serial number after, because only the running TSE tells it. Then the serial number
// is remembered for this till, unfinished business is settled, the settings are locked and the
// timers begin. Each return with a text on the way leaves the settings open for a correction.
std::optional<QString> TKassenStartAblauf::Schritt41_TseStart() {
    TEinstellungenKassenSichV& t = m_k.KassenSichV();
    if (!m_e.KassenSichV.sw_kassensichv) {
        t.sw_kassensichv->setText(TseSchalterText(false));
        return std::nullopt;
    }
    m_k.ShopTSE = CreateKassenTse();
    if (!m_k.ShopTSE)
        return kKeinTseTreiber;
    // whatever uses the TSE (a sale, a storno, the cash book), the label follows what it answered
    m_k.ShopTSE->SetZustandsmeldung([kasse = QPointer<Tfrm_barverkauf>(&m_k)] {
        if (kasse)
            kasse->TseStatusZeigen(false);
    });
    QLabel* status = m_k.ts_barverkauf->lbl_kartenleseratrust;
    // Until the start went through, the settings stay open for a correction and the till does not sell.
    t.pnl_tseeinstellungen->setEnabled(true);
    t.sw_kassensichv->setEnabled(true);
    status->setText(TseStatusText(TTseStatus::NichtOk));
    // The values come from the settings copy and not from the fields; id and PIN lose blanks at
    // either end, which would otherwise count as part of them.
    TTseStartDaten daten;
    daten.ClientID = m_e.KassenSichV.ed_kassenID2.trimmed();
    daten.Pin = m_e.KassenSichV.ed_pin.trimmed();
    daten.Laufwerk = m_e.KassenSichV.ed_laufwerk;
    // another till's client id is never signed under, whatever the store holds
    const int kassa = m_k.IdentitaetKassa();
    if (const QString vergeben = TseNameVergeben(TKassenart::Shop, kassa, daten.ClientID); !vergeben.isEmpty())
        return vergeben;
    // A guarded pointer: should the window be deleted while the TSE starts, the tests before
    // close() find null.
    QPointer<Tfrm_wartefenster> warten = new Tfrm_wartefenster(&m_k);
    warten->lbl_text->setText(QStringLiteral("TSE wird geladen"));
    warten->ShowAndPaint();
    TTseStartErgebnis start;
    try {
        start = m_k.ShopTSE->Starten(daten);
    } catch (...) {
        if (warten)
            warten->close();
        throw;
    }
    if (warten)
        warten->close();
    // A TSE found under another mount path is the one the till uses from now on.
    if (!start.Laufwerk.isEmpty())
        t.ed_laufwerk->setText(start.Laufwerk);
    // State and hints are shown before the result is tested, so a TSE that did not start shows
    // them as well.
    t.ZeigeTseZustand(m_k.ShopTSE->Zustand());
    for (const QString& hinweis : start.Hinweise)
        ShowMessage(hinweis);
    // Any text stops the start, even an empty one, but an empty one would tell the user nothing;
    // the status text takes its place.
    if (!start.Bereit)
        return start.Meldung.isEmpty() ? TseStatusText(TTseStatus::NichtOk) : start.Meldung;
    // nor with another till's TSE: the till stops as for a TSE that did not start
    const QString seriennummer = m_k.ShopTSE->Zustand().Seriennummer;
    // The client id was checked above and is left empty here, so that this call is about the
    // serial number.
    if (const QString vergeben = TseNameVergeben(TKassenart::Shop, kassa, QString(), seriennummer); !vergeben.isEmpty()) {
        // The driver goes and the serial number field is emptied, so that the other till's TSE is
        // neither used nor kept among this till's settings.
        m_k.ShopTSE.reset();
        t.ed_seriennummer->clear();
        status->setText(TseStatusText(TTseStatus::NichtOk));
        return vergeben;
    }
    // Only now, after both checks: remembered any earlier, another till's TSE would be noted as
    // this one's.
    MerkeTseSeriennummer(TKassenart::Shop, kassa, seriennummer);
    status->setText(TseStatusText(TTseStatus::Ok));
    // what a till killed or failed during a TSE-recorded save left noted, and what the TSE holds open for this
    // till that no note explains: finished as aborted receipts
    try {
        // Runs before step 44 begins the first sale, so whatever is found open comes from an
        // earlier run. A failure is logged and does not stop the till, as the TSE itself is ready.
        KlaereTseBeimStart(*m_k.ShopTSE, daten.ClientID);
    } catch (const std::exception& e) {
        WriteProtokoll(ProtokollText(QStringLiteral("TSE-Journal nicht geklärt: ") + ExceptionMessage(e)));
    }
    // The counterpart of the opening above: while the TSE runs, its settings and its switch stay
    // locked.
    t.pnl_tseeinstellungen->setEnabled(false);
    t.sw_kassensichv->setEnabled(false);
    t.sw_kassensichv->setText(TseSchalterText(true));
    // An interval under a second would fire the timer almost without pause, so 500 becomes the
    // largest value the field allows. This has to come before the interval is taken from the
    // field.
    if (t.ed_zeitaktualisieren->value() < 1000)
        t.ed_zeitaktualisieren->setValue(t.ed_zeitaktualisieren->maximum());
    m_k.ti_zeitaktualisieren->setInterval(t.ed_zeitaktualisieren->value());
    // Notes on the timer itself whether it is wanted, apart from whether it happens to be running.
    m_k.ti_zeitaktualisieren->setProperty("rv_aktiv", t.cb_zeitaktualisieren->isChecked());
    if (t.cb_zeitaktualisieren->isChecked())
        m_k.ti_zeitaktualisieren->start();
    m_k.ti_SelfTest->start();
    return std::nullopt;
}

std::optional<QString> TKassenStartAblauf::Schritt42_Exportseite() {
    m_k.KassenSichV().ts_export_tse->pc_export->setCurrentIndex(0);
    return std::nullopt;
}

std::optional<QString> TKassenStartAblauf::Schritt43_RksvEineFirma() {
    if (!m_e.Rksv.sw_rksv2017)
        return std::nullopt;
    // The counterpart of step 40 for the RKSV, asked before step 47 turns to the card.
    return PruefeEineFirma(kRksvNurEineFirma);
}

std::optional<QString> TKassenStartAblauf::Schritt44_NeuerVerkauf() {
    // Takes the same path as a press of the button, so the first sale is set up like a later one.
    // It comes after the fiscal steps, which may still stop the start.
    m_k.btn_neuerbarverkaufClick(m_k.Bon().btn_neuerbarverkauf);
    return std::nullopt;
}

std::optional<QString> TKassenStartAblauf::Schritt45_OrdnerTse() {
    Still([&] {
        QLineEdit* ordner = m_k.KassenSichV().ts_export_tse->ed_tar;
        // A folder already entered stays. ProgramFolder() is joined without a separator, as in
        // step 37, so its text has to end in one.
        if (ordner->text().trimmed().isEmpty())
            ordner->setText(ProgramFolder() + QStringLiteral("Sicherungen"));
    });
    return std::nullopt;
}

std::optional<QString> TKassenStartAblauf::Schritt46_Zertifikate() {
    // Both fields keep this text until step 47 puts the card's certificates in; with the RKSV off
    // or the card not ready they stay so.
    m_k.Rksv().me_Signaturzertifikat->setPlainText(QStringLiteral("A"));
    m_k.Rksv().me_Zertifizierungsstellen->setPlainText(QStringLiteral("A"));
    return std::nullopt;
}

// Checks the signature card against what the fields already hold and brings fields and status
// label up to date. Unlike a failed TSE, a card that is not ready does not stop the start: the
// user gets a message, the log an entry, and the till goes on with the status at 0.
std::optional<QString> TKassenStartAblauf::Schritt47_RksvKarte() {
    if (!m_e.Rksv.sw_rksv2017)
        return std::nullopt;
    TEinstellungenRksv& r = m_k.Rksv();
    TRksvKartendaten bisher;
    bisher.ZertifikatSeriennummer = r.ed_zertifikatseriennummer->text();
    bisher.ZertifikatSeriennummerHex = r.ed_zertifikatseriennummerhex->text();
    bisher.Benutzerschluessel = r.ed_benutzerschluessel->text();
    bisher.ZdaID = r.ed_zda->text();
    bisher.Firma = Session().CurrentFirma;
    bisher.KassenID = r.ed_kassenID->text().trimmed();
    const TRksvKartenpruefung p = CheckRksvKarte(bisher);
    QLabel* status = m_k.ts_barverkauf->lbl_kartenleseratrust;
    // The card data are read once: only empty fields take what the card reports.
    auto ergaenzen = [](QLineEdit* feld, const QString& wert) {
        if (feld->text().isEmpty())
            feld->setText(wert);
    };
    // Comes before the test for readiness, so data reported by a card that is not ready fills
    // empty fields too. This step saves them only when the card is ready.
    ergaenzen(r.ed_zertifikatseriennummer, p.Karte.ZertifikatSeriennummer);
    ergaenzen(r.ed_zertifikatseriennummerhex, p.Karte.ZertifikatSeriennummerHex);
    ergaenzen(r.ed_benutzerschluessel, p.Karte.Benutzerschluessel);
    ergaenzen(r.ed_zda, p.Karte.ZdaID);
    if (!p.Bereit) {
        status->setProperty("Tag", 0);
        status->setText(QStringLiteral("auf Kartenleser warten"));
        ShowMessage(p.Meldung);
        // The log takes the check's own log text if there is one, and otherwise the message the
        // user saw.
        WriteProtokoll(ProtokollText(p.Protokoll.isEmpty() ? p.Meldung : p.Protokoll));
        return std::nullopt;
    }
    r.me_Signaturzertifikat->setPlainText(p.Signaturzertifikat);
    r.me_Zertifizierungsstellen->setPlainText(p.Zertifizierungsstellen);
    status->setProperty("Tag", 1);
    status->setText(QStringLiteral("Kartenleser betriebsbereit"));
    QLabel* gueltig = m_k.ts_barverkauf->lbl_kartengueltigkeit;
    gueltig->setText(p.Gueltigkeit.toString(QStringLiteral("dd.MM.yyyy")));
    // The expiry date as a number of days since 30.12.1899: 01.01.2025 gives 45658. An invalid
    // date gives 0.
    gueltig->setProperty("Tag", static_cast<int>(QDate(1899, 12, 30).daysTo(p.Gueltigkeit)));
    // Keeps the card data filled in above, so that the next start finds the fields set and leaves
    // them as they are.
    m_k.EinstellungenSpeichern();
    return std::nullopt;
}
