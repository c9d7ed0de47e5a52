// The restaurant till's customer field with the customer master as its picker, the drawer opened by an
// empty print on the receipt printer or by its serial signal on F10, and the pole display driven through its
// printer driver.

#include "core/prompts.h"
#include "core/report/report.h"
#include "core/session.h"
#include "core/uebergabe.h"
#include "tills/restaurant/dm_barverkaeufe_g.h"
#include "tills/restaurant/frm_barverkauf_g.h"
#include "tills/restaurant/gastroberichte.h"
#include "tills/restaurant/panel_g_kopf.h"
#include "tills/retail/bondruck.h"

#include <QAction>
#include <QCoreApplication>
#include <QKeyEvent>
#include <QLineEdit>
#include <QStyle>

namespace {
// F10 anywhere in the till opens the drawer on its serial signal (a key a field does not use reaches the
// frame).
class TLadentaste : public QObject {
public:
    explicit TLadentaste(Tfrm_barverkauf_g& kasse) : QObject(&kasse), m_kasse(kasse) {}
    bool eventFilter(QObject* objekt, QEvent* ereignis) override {
        if (ereignis->type() == QEvent::KeyPress && static_cast<QKeyEvent*>(ereignis)->key() == Qt::Key_F10) {
            m_kasse.OpenKassenladeSignal();
            return true;
        }
        return QObject::eventFilter(objekt, ereignis);
    }

private:
    Tfrm_barverkauf_g& m_kasse;
};

Tdm_barverkaeufe_g& Modul() {
    if (!dm_barverkaeufe_g)
        dm_barverkaeufe_g = new Tdm_barverkaeufe_g(QCoreApplication::instance());
    return *dm_barverkaeufe_g;
}
}  // namespace

void Tfrm_barverkauf_g::VerbindeKern() {
    QLineEdit* ed = m_kopf->ed_kunde_bv;
    ed_kunde_bvButton = ed->addAction(style()->standardIcon(QStyle::SP_FileDialogContentsView), QLineEdit::TrailingPosition);
    ed_kunde_bvButton->setObjectName(QStringLiteral("ed_kunde_bvButton"));
    connect(ed_kunde_bvButton, &QAction::triggered, this, &Tfrm_barverkauf_g::ed_kunde_bvButtonClick);
    installEventFilter(new TLadentaste(*this));
    // The customer master hands its customer to whichever till is the single instance.
    RegisterKundeZiel(akBarverkaufGastroKunde, [](const TKundeUebergabe& k) {
        return frm_barverkauf_g && frm_barverkauf_g->UebernimmKunde(k.Kunde, k.Name);
    });
    if (Optionen.sw_display) {
        LadeKundendisplayVorlage(*Modul().rp_display);
        m_displayVorlageGeladen = true;
    }
}

void Tfrm_barverkauf_g::ed_kunde_bvButtonClick() {
    // The master form sets the caller code and positions itself on the number in the field (none when it
    // holds no number).
    if (!OpenAuswahl(QStringLiteral("Tfrm_kundenstammdaten"), akBarverkaufGastroKunde, m_kopf->ed_kunde_bv->text().trimmed()))
        ShowMessage(QStringLiteral("Diese Funktion ist in dieser Programmversion noch nicht verfügbar."));
}

bool Tfrm_barverkauf_g::UebernimmKunde(int kunde, const QString& name) {
    m_kopf->ed_kunde_bv->setText(QString::number(kunde));
    m_kopf->ed_kunde_bv_name->setText(name);
    m_kopf->ed_kunde_bv->setFocus();
    return true;
}

bool Tfrm_barverkauf_g::OpenKassenladeDrucker(const QString& drucker, const QString& papier, const QString& zufuhr, int kopien) {
    if (drucker.trimmed().isEmpty())
        return false;
    TKassenDruck d;
    d.Drucker = drucker;
    d.Papier = papier;
    d.Zufuhr = zufuhr;
    d.Kopien = kopien;
    d.Dokumentname = QStringLiteral("Leerdruck");
    KassenberichtAusgeben(*Modul().rp_leerdruck, d);
    return true;
}

void Tfrm_barverkauf_g::ShowKundendisplay(const QString& links1, const QString& rechts1, const QString& links2, const QString& rechts2,
                                          bool seriell, int port) {
    if (seriell) {
        TSerielleEinstellung e;
        e.Port = port;
        m_peripherie.ShowKundendisplay(links1, rechts1, links2, rechts2, e, false);
        return;
    }
    TReport& rp = *Modul().rp_display;
    if (!m_displayVorlageGeladen) {
        // a display switched on after the till was made reads its template at the first output
        LadeKundendisplayVorlage(rp);
        m_displayVorlageGeladen = true;
    }
    rp.Element(QStringLiteral("lbl_line1")).SetText(KundendisplayZeile(links1, rechts1));
    rp.Element(QStringLiteral("lbl_line2")).SetText(KundendisplayZeile(links2, rechts2));
    TKassenDruck d;
    d.Drucker = Optionen.cb_drucker_kd;
    d.Papier = Optionen.cb_papier_kd;
    d.Zufuhr = Optionen.cb_zufuhr_kd;
    d.Dokumentname = QStringLiteral("Display");
    KassenberichtAusgeben(rp, d);
}
