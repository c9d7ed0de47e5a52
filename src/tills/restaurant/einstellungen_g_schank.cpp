#include "tills/restaurant/einstellungen_g_schank.h"

#include "core/data/protokoll.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QVBoxLayout>
#include <QMouseEvent>

TGastroSeiteSchankanlage::TGastroSeiteSchankanlage(QWidget* parent) : TGastroOptionenSeite(QStringLiteral("ts_getraenkebalken"), parent) {
    Finde(cb_schankverwenden, "cb_schankverwenden");
    Finde(ed_com, "ed_com");
    Finde(ed_baude, "ed_baude");
    Finde(ed_stopbits, "ed_stopbits");
    Finde(ed_databits, "ed_databits");
    Finde(ed_parity, "ed_parity");
    Finde(ed_flowcontrol, "ed_flowcontrol");
    Finde(cb_kreditstueckzahl, "cb_kreditstueckzahl");
    for (const QString& hinweis : kSchankanlageHinweise)
        Spalte()->insertWidget(Spalte()->count() - 1, new QLabel(hinweis, this));  // above the closing stretch
    cb_schankverwenden->installEventFilter(this);
    connect(cb_schankverwenden, &QCheckBox::clicked, this, &TGastroSeiteSchankanlage::cb_schankverwendenMouseUp);
}

bool TGastroSeiteSchankanlage::eventFilter(QObject* ziel, QEvent* e) {
    // the box's click follows the release: it logs only when a mouse made it
    if (ziel == cb_schankverwenden && (e->type() == QEvent::MouseButtonPress || e->type() == QEvent::MouseButtonRelease))
        m_mausklick = cb_schankverwenden->rect().contains(static_cast<QMouseEvent*>(e)->position().toPoint());
    return TGastroOptionenSeite::eventFilter(ziel, e);
}

void TGastroSeiteSchankanlage::cb_schankverwendenMouseUp() {
    if (!m_mausklick)
        return;
    m_mausklick = false;
    try {
        WriteProtokoll(ProtokollText(cb_schankverwenden->isChecked() ? kSchankAktiviert : kSchankDeaktiviert));
    } catch (const std::exception&) {
        // the switch works without its log line
    }
}
