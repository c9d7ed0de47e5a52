// The restaurant till's page "Tagesabrechnungen" in the frame, and its day closing "KASSE ABRECHNEN". The
// closing proper is the fiscal rule SchreibeTagesabrechnung on the restaurant's receipts and cash book; the
// card terminal's end of day follows it.

#include "core/clock.h"
#include "core/exceptions.h"
#include "core/prompts.h"
#include "core/rules/lookups.h"
#include "core/session.h"
#include "core/ui/controls.h"
#include "tills/rules/kartenterminal.h"
#include "tills/fiscal/tagesabrechnung.h"
#include "tills/restaurant/einstellungen_g_seite2.h"
#include "tills/restaurant/einstellungen_g_zahlungsterminal.h"
#include "tills/restaurant/frm_barverkauf_g.h"
#include "tills/restaurant/gastrobondruck.h"
#include "tills/restaurant/seite_g_tagesabrechnung.h"
#include "tills/retail/panel_abrechnungen.h"

#include <QCheckBox>
#include <QTabWidget>
#include <QVBoxLayout>

void Tfrm_barverkauf_g::TagesabrechnungAufbauen() {
    auto* seite = qobject_cast<QVBoxLayout*>(ts_tagesabrechnungen->layout());
    if (!seite)
        seite = new QVBoxLayout(ts_tagesabrechnungen);
    m_seiteTagesabrechnung = new TGastroSeiteTagesabrechnung(*this, m_tagesbons, ts_tagesabrechnungen);
    seite->addWidget(m_seiteTagesabrechnung);
    // The lists are open only while the page is shown.
    connect(pc_main, &QTabWidget::currentChanged, this, [this] {
        if (pc_main->currentWidget() == ts_tagesabrechnungen)
            m_seiteTagesabrechnung->Aktivieren();
        else
            m_seiteTagesabrechnung->Schliessen();
    });
}

void Tfrm_barverkauf_g::btn_kassa_abrechnenClick() {
    if (!Darf(TGastroAktion::Tagesabschluss))
        return;
    if (MessageDlg(QStringLiteral("Tagesabrechnung starten?"), mtConfirmation, mbYesNo) != mrYes)
        return;
    TTagesabrechnungAuftrag auftrag;
    auftrag.Firma = Session().CurrentFirma;
    auftrag.Kasse = TAbrechnungsKasse::Gastro;
    const QString kassaText = AbrechnungsOptionen.Kassennummer.trimmed();
    if (!ToInteger(kassaText, auftrag.Kassa)) {
        ShowMessage(QStringLiteral("Kassennummer muß eine Zahl sein!"));
        return;
    }
    const auto art = static_cast<TAbrechnungsDatumArt>(m_einstellungen2->rg_tagesabrechnungsdatum->ItemIndex());
    const std::optional<QDate> gewaehlt =
        art == TAbrechnungsDatumArt::Waehlbar ? AbrechnungsdatumWaehlen(this, Abrechnungsdatumwahl) : std::nullopt;
    auftrag.Datum = TagesabrechnungsDatum(art, Now(), gewaehlt);
    const TGastroBonOptionen& o = GastroDruckOptionen;
    auftrag.SteuerID = TagesabrechnungFirmenzeile(o.ed_firma, o.ed_strasse, o.ed_ort, o.ed_firmennummer, RundenOptionen.ed_kassenID2);
    // One transaction whatever "Tagesabrechnung in einer Transaktion" says: a closing that stops halfway
    // would leave part of the day closed under a number the rest never gets.
    try {
        SchreibeTagesabrechnung(auftrag);
    } catch (const std::exception& ex) {
        MeldeTagesabrechnungsFehler(auftrag.Firma, kassaText, ExceptionMessage(ex));
        return;
    }
    m_seiteTagesabrechnung->NachAbrechnung();
    // The card terminal's end of day comes after the commit: its failure is said and the closing stays.
    if (AbrechnungsOptionen.TerminalZvt && m_zahlungsterminal->cb_kassenschnitt->isChecked()) {
        std::optional<QString> fehler;
        try {
            fehler = KartenKassenschnitt(GastroKartenVerbindung(AbrechnungsOptionen, auftrag.Kassa));
        } catch (const std::exception& ex) {
            fehler = ExceptionMessage(ex);
        }
        if (fehler)
            MeldeTagesabrechnungsFehler(auftrag.Firma, kassaText, *fehler);
    }
}
