#include "tills/retail/retail_instances.h"

#include "core/session.h"
#include "core/startup.h"
#include "documents/rules/auftragserfuellung.h"
#include "tills/fiscal/rksvbeleg.h"
#include "tills/fiscal/rksvkarte.h"
#include "tills/fiscal/rksvsignatur.h"
#include "tills/retail/frm_barverkauf.h"
#include "tills/retail/kasseneinstellungen.h"
#include "tills/retail/panel_bon.h"

#include <QGuiApplication>
#include <QLabel>
#include <QLineEdit>
#include <QScreen>

namespace {
Tfrm_barverkauf* NeueKasse() {
    return qobject_cast<Tfrm_barverkauf*>(CreateRegisteredInstance(QStringLiteral("frm_barverkauf")));
}
} // namespace

void OeffneLadenkasse(bool automatisch) {
    Tfrm_barverkauf* kasse = NeueKasse();
    if (!kasse)
        return;
    const TSession& s = Session();
    if (s.EmployeeLoggedIn) {
        kasse->Bon().lbl_angestellter->setText(s.CurrentAngestellter.Name);
        kasse->Bon().ed_angestellter->setText(QString::number(s.CurrentAngestellter.ID_Ang));
    }
    if (automatisch && s.TillFullScreen) {
        if (const QScreen* schirm = QGuiApplication::primaryScreen()) {
            QRect r = kasse->frameGeometry();
            r.moveCenter(schirm->availableGeometry().center());
            kasse->move(r.topLeft());
        }
    }
    kasse->exec();
    delete kasse;
}

void RegisterRetailInstances() {
    RegisterKassenGeheimnisse();
    // RKSV: the signature card is read and receipts are signed with the signing tool of the program folder;
    // the code a receipt prints is drawn from its JWS, its OCR form comes from the tool.
    RegisterRksvKartenpruefung([](const TRksvKartendaten& bisher) { return PruefeRksvKarte(TRksvWerkzeug(), bisher); });
    RegisterRksvSignierer([](const TRksvSignierAuftrag& auftrag) { return SignRksvBeleg(TRksvWerkzeug(), auftrag); });
    RegisterRksvCodes({[](const QString& jws) { return RksvQrInhalt(jws); },
                       [](const QString& jws) { return MakeRksvOcrText(TRksvWerkzeug(), jws); }});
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
