#include "tills/floorplan/seite_mobil.h"

#include "core/ui/controls.h"

#include <QCheckBox>
#include <QFrame>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPalette>
#include <QPushButton>
#include <QSpinBox>
#include <QTabWidget>
#include <QVBoxLayout>

namespace {

QFrame* Vorlage(QWidget* parent, const char* name, int breite, int hoehe) {
    auto* v = Named<QFrame>(parent, name);
    v->setFixedSize(breite, hoehe);
    v->hide();
    return v;
}

QTabWidget* Raumseiten(QWidget* parent, const char* name, std::array<QWidget*, 9>& seiten, const char* suffix, int breite, int hoehe) {
    auto* pc = Named<QTabWidget>(parent, name);
    for (int r = 0; r < 9; ++r) {
        seiten[size_t(r)] = new QWidget;
        seiten[size_t(r)]->setObjectName(QStringLiteral("tp%1%2").arg(r + 1).arg(QLatin1String(suffix)));
        seiten[size_t(r)]->setFixedSize(breite, hoehe);
        seiten[size_t(r)]->setMouseTracking(true);
        pc->addTab(seiten[size_t(r)], QString::number(r + 1));
    }
    return pc;
}

} // namespace

TMobilEinstellungenSeite::TMobilEinstellungenSeite(QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("ts_mobiletischpositionen"));
    auto* l = new QVBoxLayout(this);
    pc2 = Named<QTabWidget>(this, "pc2");
    l->addWidget(pc2);

    ts_windowsmobile = new QWidget;
    ts_windowsmobile->setObjectName(QStringLiteral("ts_windowsmobile"));
    auto* wm = new QVBoxLayout(ts_windowsmobile);
    pc_tischpositionmobil = Raumseiten(ts_windowsmobile, "pc_tischpositionmobil", tp, "", 240, 268);
    btn_Vorlage = Vorlage(ts_windowsmobile, "btn_Vorlage", 34, 36);
    ed_tablenummerM = MakeEdit(ts_windowsmobile, "ed_tablenummerM", QStringLiteral("-1"));
    ed_tablenummerM->hide();
    rg_ipaqaufloesung = new TRadioGroup(QStringLiteral("Auflösung Bildschirm Kellnerkasse"),
                                        {QStringLiteral("240 x 320"), QStringLiteral("480 x 640")}, ts_windowsmobile);
    rg_ipaqaufloesung->setObjectName(QStringLiteral("rg_ipaqaufloesung"));
    rg_ipaqaufloesung->SetItemIndex(1);
    btn_PositionSpeichern = MakeButton(ts_windowsmobile, "btn_PositionSpeichern", QStringLiteral("Positionen speichern"));
    wm->addWidget(pc_tischpositionmobil);
    wm->addWidget(rg_ipaqaufloesung);
    wm->addWidget(btn_PositionSpeichern);
    pc2->addTab(ts_windowsmobile, QStringLiteral("Tischpositionen Windows Mobile"));
    pc2->setTabVisible(0, false);

    ts_android = new QWidget;
    ts_android->setObjectName(QStringLiteral("ts_android"));
    auto* an = new QGridLayout(ts_android);
    pcAndroid = Raumseiten(ts_android, "pcAndroid", tpA, "A", 297, 371);
    btn_VorlageA = Vorlage(ts_android, "btn_VorlageA", 55, 55);
    ed_tablenummerA = MakeEdit(ts_android, "ed_tablenummerA", QStringLiteral("-1"));
    ed_tablenummerA->hide();
    btn_PositionenSpeichernAndroid = MakeButton(ts_android, "btn_PositionenSpeichernAndroid", QStringLiteral("Positionen speichern"));
    sw_android = MakeCheck(ts_android, "sw_android", QStringLiteral("Android Kellnerhandys verwenden"));
    ed_javapfad = MakeEdit(ts_android, "ed_javapfad", QStringLiteral("/usr/bin"));
    ed_javapfad->setToolTip(QStringLiteral("Pfad zum Ordner von java, z.B. /usr/bin"));
    ed_port = MakeEdit(ts_android, "ed_port", QStringLiteral("17178"));
    ed_port->hide();
    btn_WebServerStarten = MakeButton(ts_android, "btn_WebServerStarten", QStringLiteral("Webserver neu starten"));
    BitBtn2 = MakeButton(ts_android, "BitBtn2", QStringLiteral("Downloaden"));
    btn_downloadhandy = MakeButton(ts_android, "btn_downloadhandy", QStringLiteral("Downloaden"));
    an->addWidget(pcAndroid, 0, 0, 6, 1);
    an->addWidget(sw_android, 0, 1, 1, 2);
    an->addWidget(MakeLabel(ts_android, nullptr, QStringLiteral("Java-Ordner")), 1, 1);
    an->addWidget(ed_javapfad, 1, 2);
    an->addWidget(BitBtn2, 1, 3);
    an->addWidget(btn_WebServerStarten, 2, 1, 1, 2);
    an->addWidget(MakeLabel(ts_android, nullptr, QStringLiteral("Kellnerhandy-Software: www.velmar.at")), 3, 1, 1, 2);
    an->addWidget(btn_downloadhandy, 3, 3);
    an->addWidget(btn_PositionenSpeichernAndroid, 4, 1, 1, 2);
    pc2->addTab(ts_android, QStringLiteral("Tischpositionen Android Handy"));

    ts_druckserver = new QWidget;
    ts_druckserver->setObjectName(QStringLiteral("ts_druckserver"));
    auto* ds = new QVBoxLayout(ts_druckserver);
    cb_druckserver = MakeCheck(ts_druckserver, "cb_druckserver", QStringLiteral("Druckserver für mobile Kassen aktivieren"));
    cb_tischesperren = MakeCheck(ts_druckserver, "cb_tischesperren",
                                 QStringLiteral("bei Aufnahme von Bestellungen Tisch für andere Benutzer sperren"));
    btn_TischeEntsperren = MakeButton(ts_druckserver, "btn_TischeEntsperren", QStringLiteral("Tische entsperren"));
    // the timer's interval and "Threaded" are for the service: hidden until the plan's first service key
    pnl_druckauftraege = Named<QWidget>(ts_druckserver, "pnl_druckauftraege");
    cb_threaded = MakeCheck(pnl_druckauftraege, "cb_threaded", QStringLiteral("Threaded"));
    ed_intervall = Named<QSpinBox>(pnl_druckauftraege, "ed_intervall");
    ed_intervall->setRange(100, 600000);
    ed_intervall->setValue(1000);
    auto* intervall = new QHBoxLayout(pnl_druckauftraege);
    intervall->setContentsMargins(0, 0, 0, 0);
    intervall->addWidget(MakeLabel(pnl_druckauftraege, "lbl_intervall", QStringLiteral("Timerintervall")));
    intervall->addWidget(ed_intervall);
    intervall->addWidget(cb_threaded);
    intervall->addStretch(1);
    pnl_druckauftraege->hide();
    ds->addWidget(cb_druckserver);
    ds->addWidget(cb_tischesperren);
    ds->addWidget(pnl_druckauftraege);
    ds->addWidget(btn_TischeEntsperren);
    ds->addStretch(1);
    pc2->addTab(ts_druckserver, QStringLiteral("Druck-Server"));
    pc2->setCurrentWidget(ts_android);

}

void TMobilEinstellungenSeite::SetRaumfarbe(int raum, const QColor& farbe) {
    if (raum < 1 || raum > 9)
        return;
    for (QWidget* seite : {tp[size_t(raum - 1)], tpA[size_t(raum - 1)]}) {
        QPalette pal = seite->palette();
        pal.setColor(QPalette::Window, farbe);
        seite->setPalette(pal);
        seite->setAutoFillBackground(true);
    }
}

QStringList TMobilEinstellungenSeite::GespeicherteWerte() {
    return {QStringLiteral("rg_ipaqaufloesung.itemIndex"), QStringLiteral("ed_javapfad.text"), QStringLiteral("ed_port.text"),
            QStringLiteral("sw_android.checked"), QStringLiteral("cb_druckserver.checked"), QStringLiteral("cb_threaded.checked"),
            QStringLiteral("ed_intervall.value"), QStringLiteral("cb_tischesperren.checked")};
}
