#include "tills/floorplan/tischplanstart_kasse.h"

#include "core/clock.h"
#include "core/session.h"
#include "tills/restaurant/frm_barverkauf_g.h"
#include "tills/restaurant/gastroformstorage.h"
#include "tills/rules/gastrokassenbuch.h"
#include "tills/restaurant/seite_g_exporte.h"
#include "tills/restaurant/seite_g_kassenbuch.h"

#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>

TAblaufSchritt KassenbuchlistenSchritt() {
    return TAblaufSchritt{QStringLiteral("Kassenbuchlisten"), [] {
                              Tfrm_barverkauf_g* kasse = frm_barverkauf_g;
                              if (!kasse || !kasse->Kassenbuch())
                                  return;
                              TGastroSeiteKassenbuch& k = *kasse->Kassenbuch();
                              k.UebernimmListen(GastroKassenbuchListen(Session().CurrentFirma, Now(), k.me_vorgangeinlagen->toPlainText(),
                                                                       k.me_vorgangentnahmen->toPlainText()));
                          },
                          {}, false};
}

TAblaufSchritt KarteGespeichertSchritt(std::shared_ptr<const TRksvKartenpruefung> karte, QPointer<QLabel> lbl_rksv) {
    return TAblaufSchritt{QStringLiteral("Kasseneinstellungen speichern"), [karte, lbl_rksv] {
                              Tfrm_barverkauf_g* kasse = frm_barverkauf_g;
                              if (kasse && karte && karte->Bereit) {
                                  // the fields the card check filled where they were empty; each change reaches the
                                  // till's options through the field's own signal
                                  const struct {
                                      const char* feld;
                                      QString wert;
                                  } felder[] = {{"ed_zertifikatseriennummer", karte->Karte.ZertifikatSeriennummer},
                                                {"ed_zertifikatseriennummerhex", karte->Karte.ZertifikatSeriennummerHex},
                                                {"ed_benutzerschluessel", karte->Karte.Benutzerschluessel},
                                                {"ed_zda", karte->Karte.ZdaID}};
                                  for (const auto& f : felder)
                                      if (auto* e = kasse->findChild<QLineEdit*>(QLatin1String(f.feld)); e && !f.wert.isEmpty())
                                          e->setText(f.wert);
                                  if (kasse->FormStorage1)
                                      kasse->FormStorage1->Save();
                              }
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
