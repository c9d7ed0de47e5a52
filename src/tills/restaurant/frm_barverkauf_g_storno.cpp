// Cancelling receipts at the restaurant till: the "Storno" under today's receipts, the storno a waiter's phone
// asks for by its transaction id, the customer VAT switch and the help button. The rule is gastrostorno.h.

#include "core/session.h"
#include "core/ui/controls.h"
#include "core/ui/hilfe.h"
#include "core/rules/lookups.h"
#include "tills/restaurant/frm_barverkauf_g.h"
#include "tills/rules/gastrostorno.h"
#include "tills/restaurant/panel_g_kopf.h"
#include "tills/restaurant/panel_g_tagesbons.h"
#include "tills/restaurant/seite_g_tagesabrechnung.h"

#include <QCheckBox>
#include <QPushButton>
#include <QTabWidget>
#include <QVBoxLayout>

void Tfrm_barverkauf_g::StornoAufbauen() {
    m_tagesbons = new TGastroTagesbonsPanel(ts_tagesabrechnungen);
    auto* seite = qobject_cast<QVBoxLayout*>(ts_tagesabrechnungen->layout());
    if (!seite)
        seite = new QVBoxLayout(ts_tagesabrechnungen);
    seite->addWidget(m_tagesbons);
    btn_hilfe = MakeButton(this, "btn_hilfe", QStringLiteral("Hilfe"));
    pc_main->setCornerWidget(btn_hilfe);
    connect(m_tagesbons->btn_storno_bon_heute, &QPushButton::clicked, this, &Tfrm_barverkauf_g::btn_storno_bon_heuteClick);
    connect(btn_hilfe, &QPushButton::clicked, this, &Tfrm_barverkauf_g::btn_hilfeClick);
}

void Tfrm_barverkauf_g::TagesbonsOeffnen() {
    int kassa = 0;
    if (!ToInteger(AbrechnungsOptionen.Kassennummer.trimmed(), kassa))
        return;
    // the page lists with its payment boxes, and its closings follow a storno of a closed receipt
    m_seiteTagesabrechnung->NachAbrechnung();
}

TGastroStornoLage Tfrm_barverkauf_g::StornoLage() const {
    TGastroStornoLage l;
    l.O = AbrechnungsOptionen;
    l.Fiskal.KartenleserTrust = KartenleserTrust;
    l.Fiskal.Tse = GastroTSE;
    l.RundenZeitStempel = RundenZeitStempel;
    return l;
}

void Tfrm_barverkauf_g::btn_storno_bon_heuteClick() {
    if (!Darf(TGastroAktion::Storno))
        return;
    const std::optional<TStornoQuelle> bon = m_tagesbons->GewaehlterBon();
    if (!bon)
        return;
    TseSicherstellen();
    StorniereGastroBon(*bon, StornoLage(), MainDb());
    TseStatusAktualisieren(false);
    // Stored or not, the list shows what is open now: both receipts after a storno.
    TagesbonsOeffnen();
}

void Tfrm_barverkauf_g::CancelBarverkaufByTransactionID(const QString& TransactionID, QString& Meldung) {
    TseSicherstellen();
    Meldung = StorniereGastroBonNachTransactionID(TransactionID, StornoLage(), MainDb());
    if (Meldung == kStornoOk && m_tagesbons->IstOffen())
        TagesbonsOeffnen();
}

void Tfrm_barverkauf_g::rg_bruttonettoClick() {
    // "Kunde ohne USt." buys nothing to take away at a reduced rate.
    if (m_kopf->rg_bruttonetto->ItemIndex() == 1 && m_kopf->sw_ausserhaus->isVisible())
        m_kopf->sw_ausserhaus->setChecked(false);
    RefreshSummen();
    ShowGesamtAufDisplay();
}

void Tfrm_barverkauf_g::btn_hilfeClick() {
    const QWidget* seite = pc_main->currentWidget();
    if (seite == ts_barverkauf)
        OpenHelpContext(500);
    else if (seite == ts_tagesabrechnungen)
        OpenHelpContext(510);
    else if (seite == ts_einstellungen)
        OpenHelpContext(520);
}
