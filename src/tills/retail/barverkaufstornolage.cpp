/*
 * Collects the till's settings, card flag, certificate texts and TSE into one structure and runs
 * the storno with it.
 */
#include "tills/retail/barverkaufstornolage.h"

#include "tills/retail/einstellungen_fiskal.h"
#include "tills/retail/frm_barverkauf.h"
#include "tills/retail/seite_barverkauf.h"

#include <QLabel>
#include <QPlainTextEdit>

TStornoLage StornoLageVon(const Tfrm_barverkauf& kasse) {
    TStornoLage lage;
    lage.E = kasse.Einstellungen();
    const QLabel* status = kasse.ts_barverkauf->lbl_kartenleseratrust;
    // The flag comes from the label's dynamic property Tag, not from its caption; without the
    // property it reads 0, so the card counts as inactive.
    lage.Fiskal.KarteAktiv = status->property("Tag").toInt() == 1;
    lage.Fiskal.Signaturzertifikat = kasse.Rksv().me_Signaturzertifikat->toPlainText();
    lage.Fiskal.Zertifizierungsstellen = kasse.Rksv().me_Zertifizierungsstellen->toPlainText();
    lage.Fiskal.Tse = kasse.ShopTSE.get();
    return lage;
}

bool StorniereAnKasse(Tfrm_barverkauf& kasse, const TStornoQuelle& quelle) {
    const bool ok = StorniereBarverkauf(quelle, StornoLageVon(kasse));
    // the storno asked the TSE: the label shows what it answered
    kasse.TseStatusZeigen(false);
    return ok;
}
