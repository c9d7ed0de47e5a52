// The customer monitor's slide show at the till: the switch after a sale and the settings of the pictures.
#include "tills/retail/frm_barverkauf.h"

#include "core/data/protokoll.h"
#include "core/exceptions.h"
#include "tills/retail/frm_picshow.h"
#include "tills/rules/kasseneinstellungen.h"
#include "tills/rules/kassengeraete.h"

#include <QTimer>

void Tfrm_barverkauf::ti_kundenmonitorTimer() {
    ti_kundenmonitor->stop();
    const TKassenEinstellungen e = Einstellungen();
    if (!e.Kundenmonitor.sw_kundenmonitor || !e.Kundenmonitor.cb_bildershowverwenden || !KassenGeraete().KundenmonitorBildershow)
        return;
    try {
        KassenGeraete().KundenmonitorBildershow();
    } catch (const std::exception& fehler) {
        WriteProtokoll(ProtokollText(QStringLiteral("Fehler bei Kundenmonitor: ") + ExceptionMessage(fehler)));
    }
}

void Tfrm_barverkauf::btn_einstellungenpicshowClick() {
    auto* einstellungen = new Tfrm_picshow(this);
    einstellungen->exec();
}
