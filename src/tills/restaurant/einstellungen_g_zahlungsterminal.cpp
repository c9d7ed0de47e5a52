#include "tills/restaurant/einstellungen_g_zahlungsterminal.h"

#include "core/ui/controls.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>

TGastroSeiteZahlungsterminal::TGastroSeiteZahlungsterminal(QWidget* parent) : TGastroOptionenSeite(QStringLiteral("ts_zahlungsterminal"), parent) {
    Finde(sw_terminal_zvt, "sw_terminal_zvt");
    Finde(rg_zahlterminalsetting, "rg_zahlterminalsetting");
    Finde(ed_IPTerminal, "ed_IPTerminal");
    Finde(ed_PortTerminal, "ed_PortTerminal");
    Finde(cb_zahlterminalcom, "cb_zahlterminalcom");
    Finde(cb_kassenschnitt, "cb_kassenschnitt");
    Finde(cb_zusaetzlicherTerminaldruck, "cb_zusaetzlicherTerminaldruck");
}
