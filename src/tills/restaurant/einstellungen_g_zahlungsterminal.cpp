#include "tills/restaurant/einstellungen_g_zahlungsterminal.h"

#include "core/ui/controls.h"
#include "tills/retail/zvtprogramm.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFormLayout>
#include <QLineEdit>

TGastroSeiteZahlungsterminal::TGastroSeiteZahlungsterminal(QWidget* parent) : TGastroOptionenSeite(QStringLiteral("ts_zahlungsterminal"), parent) {
    Finde(sw_terminal_zvt, "sw_terminal_zvt");
    Finde(rg_zahlterminalsetting, "rg_zahlterminalsetting");
    Finde(ed_IPTerminal, "ed_IPTerminal");
    Finde(ed_PortTerminal, "ed_PortTerminal");
    Finde(cb_zahlterminalcom, "cb_zahlterminalcom");
    Finde(cb_kassenschnitt, "cb_kassenschnitt");
    Finde(cb_zusaetzlicherTerminaldruck, "cb_zusaetzlicherTerminaldruck");
    pnl_zvtprogramm = new TZvtProgrammTeil(this);
    Formular()->addRow(pnl_zvtprogramm);
    ed_zvtprogramm = pnl_zvtprogramm->ed_zvtprogramm;
    lbl_zvthomepage = pnl_zvtprogramm->lbl_zvthomepage;
    lbl_zvtemail = pnl_zvtprogramm->lbl_zvtemail;
}
