/*
 * Builds three start-up steps that act on the restaurant till. Calling a function only creates the
 * step; the work sits in a lambda that looks up the global till form when it runs, so a step can
 * be built before the till exists. Without the form, the till part of a step is skipped.
 */
#include "tills/floorplan/tischplanstart_kasse.h"

#include "core/clock.h"
#include "core/session.h"
#include "tills/restaurant/frm_barverkauf_g.h"
#include "tills/rules/gastrokassenbuch.h"
#include "tills/restaurant/seite_g_exporte.h"
#include "tills/restaurant/seite_g_kassenbuch.h"

#include <QLabel>
#include <QPlainTextEdit>

TAblaufSchritt KassenbuchlistenSchritt() {
    return TAblaufSchritt{QStringLiteral("Kassenbuchlisten"), [] {
                              Tfrm_barverkauf_g* kasse = frm_barverkauf_g;
                              // The cash-book page is tested separately, since the form can be
                              // there without it.
                              if (!kasse || !kasse->Kassenbuch())
                                  return;
                              TGastroSeiteKassenbuch& k = *kasse->Kassenbuch();
                              k.UebernimmListen(GastroKassenbuchListen(Session().CurrentFirma, Now(), k.me_vorgangeinlagen->toPlainText(),
                                                                       k.me_vorgangentnahmen->toPlainText()));
                          },
                          {}, false};
}

// The step shares ownership of the card result and reads Bereit only when it runs. The label is
// held by QPointer, which turns null if the label is destroyed first.
TAblaufSchritt KarteGespeichertSchritt(std::shared_ptr<const TRksvKartenpruefung> karte, QPointer<QLabel> lbl_rksv) {
    return TAblaufSchritt{QStringLiteral("Kasseneinstellungen speichern"), [karte, lbl_rksv] {
                              if (Tfrm_barverkauf_g* kasse = frm_barverkauf_g; kasse && karte && karte->Bereit)
                                  kasse->RksvKarteSpeichern(*karte);
                              if (lbl_rksv)
                                  lbl_rksv->hide();
                          },
                          {}, false};
}

TAblaufSchritt ExportseiteSchritt() {
    return TAblaufSchritt{QStringLiteral("Exportseite"), [] {
                              if (Tfrm_barverkauf_g* kasse = frm_barverkauf_g; kasse && kasse->pc_exporte)
                                  kasse->pc_exporte->setCurrentWidget(kasse->pc_exporte->ts_export_tse);
                          },
                          {}, false};
}
