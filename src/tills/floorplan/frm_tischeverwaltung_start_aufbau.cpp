// The construction of the floor plan's start-up part: its settings page for the mobile tills, the buttons it
// adds to the plan and their connections, and the markers of the tables on the mobile tills' screens. The
// handlers are in frm_tischeverwaltung_start.cpp.

#include "core/ui/controls.h"
#include "core/ui/formstorage.h"
#include "tills/floorplan/frm_tischeverwaltung.h"
#include "tills/floorplan/frm_tischeverwaltung_start.h"
#include "tills/floorplan/seite_mobil.h"
#include "tills/floorplan/seite_tischeinstellungen.h"
#include "tills/rules/handybruecke.h"
#include "tills/rules/tischplan.h"

#include <QBoxLayout>
#include <QCheckBox>
#include <QDesktopServices>
#include <QFrame>
#include <QLabel>
#include <QPushButton>
#include <QUrl>

using namespace tischmarken;

// Creates the settings page first, because the connections below and the marker methods read its
// controls through ts_mobiletischpositionen. BaueMarken, CreateMobilMarke and CreateAndroidMarke
// can therefore run only after this method. The added buttons and the RKSV label start hidden, so
// whatever needs them has to show them.
void Tfrm_tischeverwaltung::BaueStart() {
    ts_mobiletischpositionen = new TMobilEinstellungenSeite;
    ts_einstellungen->SetzeSeite(ts_mobiletischpositionen);
    // The page's value names are appended to the list of the plan's own form storage, so both are
    // kept together.
    m_ablage->StoredProps << TMobilEinstellungenSeite::GespeicherteWerte();
    TMobilEinstellungenSeite* m = ts_mobiletischpositionen;

    btn_TischeEntsperren2 = MakeButton(pnl_fuss, "btn_TischeEntsperren2", QStringLiteral("Tische entsperren"));
    btn_TischeEntsperren2->hide();
    // Inserting at count() - 1 puts the button before the last item of the row, which stays last.
    // Without a box layout on the panel the button keeps its parent but is not placed.
    if (auto* fuss = qobject_cast<QBoxLayout*>(pnl_fuss->layout()))
        fuss->insertWidget(fuss->count() - 1, btn_TischeEntsperren2);
    lbl_rksv = Named<QLabel>(pc_orte->widget(0), "lbl_rksv");  // room 1
    lbl_rksv->setText(QStringLiteral("RKSV Daten werden von der Karte gelesen.\nBitte warten und noch nicht bonieren!"));
    lbl_rksv->setStyleSheet(QStringLiteral("color: red; font-size: 28pt; font-weight: bold;"));
    lbl_rksv->adjustSize();
    // it stays after a card error: the tiles under it must still open their tables
    lbl_rksv->setAttribute(Qt::WA_TransparentForMouseEvents);
    lbl_rksv->hide();
    btnWebserver2 = MakeButton(pnl_rechts0, "btnWebserver2", QStringLiteral("Webserver"));
    btn_shutdown = MakeButton(pnl_rechts0, "btn_shutdown", QStringLiteral("Shutdown"));
    // count() is read anew for each button, which keeps their order: with 4 items in the layout
    // btnWebserver2 goes to index 3, then btn_shutdown to index 4 of the now 5 items, and the
    // former last item is still last.
    if (auto* rechts = qobject_cast<QBoxLayout*>(pnl_rechts0->layout()))
        for (QPushButton* b : {btnWebserver2, btn_shutdown}) {
            b->setMinimumSize(80, 60);
            b->hide();
            rechts->insertWidget(rechts->count() - 1, b);
        }

    connect(m->btn_PositionSpeichern, &QPushButton::clicked, this, &Tfrm_tischeverwaltung::btn_PositionSpeichernClick);
    connect(m->btn_PositionenSpeichernAndroid, &QPushButton::clicked, this, &Tfrm_tischeverwaltung::btn_PositionenSpeichernAndroidClick);
    connect(m->btn_WebServerStarten, &QPushButton::clicked, this, &Tfrm_tischeverwaltung::btn_WebServerStartenClick);
    connect(btnWebserver2, &QPushButton::clicked, this, &Tfrm_tischeverwaltung::btn_WebServerStartenClick);
    // Only switching on calls the handler. toggled reports every change of state, also one set by
    // code, not just a click by the user.
    connect(m->sw_android, &QCheckBox::toggled, this, [this](bool an) {
        if (an)
            sw_androidOn();
    });
    connect(m->btn_TischeEntsperren, &QPushButton::clicked, this, &Tfrm_tischeverwaltung::btn_TischeEntsperrenClick);
    connect(btn_TischeEntsperren2, &QPushButton::clicked, this, &Tfrm_tischeverwaltung::btn_TischeEntsperrenClick);
    connect(btn_shutdown, &QPushButton::clicked, this, &Tfrm_tischeverwaltung::btn_shutdownClick);
    connect(ts_einstellungen->cb_shutdown, &QCheckBox::toggled, this, &Tfrm_tischeverwaltung::cb_shutdownClick);
    connect(m->BitBtn2, &QPushButton::clicked, this, [] { QDesktopServices::openUrl(QUrl(kJavaDownload)); });
    connect(m->btn_downloadhandy, &QPushButton::clicked, this, [] { QDesktopServices::openUrl(QUrl(kHandyDownload)); });
}

// Makes one marker and leaves it at the top left corner; BaueMarken moves it and writes the table
// number. Rooms 1 to 9 map to tp[0] to tp[8]. For another room the marker is still created, but as
// a hidden child of the owner, so the caller gets a valid pointer in both cases.
QWidget* Tfrm_tischeverwaltung::CreateMobilMarke(QWidget* owner, int raum) {
    TMobilEinstellungenSeite* m = ts_mobiletischpositionen;
    auto* marke = new QFrame(raum >= 1 && raum <= 9 ? m->tp[size_t(raum - 1)] : owner);
    marke->setObjectName(QStringLiteral("MobilMarke"));
    marke->setProperty(kMarkenArt, kWindowsMobile);
    marke->setFixedSize(m->btn_Vorlage->size());
    marke->setAutoFillBackground(true);
    QPalette p = marke->palette();
    // The number holds blue, green and red from high to low: 16753994 is 0xFFA54A, so blue 255,
    // green 165 and red 74.
    p.setColor(QPalette::Window, QColor(74, 165, 255));  // the colour value 16753994
    marke->setPalette(p);
    auto* text = new QLabel(marke);
    // Needs the fixed size set above, since the label is not in a layout and takes the marker's
    // rectangle once.
    text->setGeometry(marke->rect());
    text->setAlignment(Qt::AlignCenter);
    // Lets mouse events pass to the marker below, where the event filter sees them; otherwise the
    // label covering it would receive them first.
    text->setAttribute(Qt::WA_TransparentForMouseEvents);
    marke->setMouseTracking(true);
    marke->installEventFilter(this);
    marke->move(0, 0);
    // A child added to a parent that is already visible stays hidden until it is shown explicitly.
    if (raum >= 1 && raum <= 9)
        marke->show();
    else
        marke->hide();
    return marke;
}

// Counterpart of CreateMobilMarke for the Android pages, with a button instead of a coloured
// frame. A room outside 1 to 9 has no page in tpA, so nothing is created and the caller must
// handle nullptr.
QWidget* Tfrm_tischeverwaltung::CreateAndroidMarke(QWidget* owner, int raum) {
    TMobilEinstellungenSeite* m = ts_mobiletischpositionen;
    if (raum < 1 || raum > 9)
        return nullptr;
    auto* marke = new QPushButton(m->tpA[size_t(raum - 1)]);
    Q_UNUSED(owner);
    marke->setObjectName(QStringLiteral("AndroidMarke"));
    marke->setProperty(kMarkenArt, kAndroid);
    marke->setFixedSize(m->btn_VorlageA->size());
    auto* text = new QLabel(marke);
    text->setGeometry(marke->rect());
    text->setAlignment(Qt::AlignCenter);
    text->setAttribute(Qt::WA_TransparentForMouseEvents);
    marke->setMouseTracking(true);
    marke->installEventFilter(this);
    marke->move(0, 0);
    marke->show();
    return marke;
}

// Builds both markers of a table from the same stored position. Only the Windows Mobile marker
// follows the resolution choice; the Android one is converted with false whatever
// rg_ipaqaufloesung says.
void Tfrm_tischeverwaltung::BaueMarken(int tischnummer, int ort, int xMobil, int yMobil) {
    const bool doppelt = ts_mobiletischpositionen->rg_ipaqaufloesung->ItemIndex() == 1;
    QWidget* wm = CreateMobilMarke(this, ort);
    wm->move(MobilAnzeigePosition(xMobil, doppelt), MobilAnzeigePosition(yMobil, doppelt));
    QWidget* an = ort >= 1 && ort <= 9 ? CreateAndroidMarke(this, ort) : nullptr;
    if (an)
        an->move(MobilAnzeigePosition(xMobil, false), MobilAnzeigePosition(yMobil, false));
    // The Android entry is nullptr for a table outside rooms 1 to 9, hence the check. The tag
    // links a marker back to its table, and the label is found as the marker's child.
    for (QWidget* marke : {wm, an}) {
        if (!marke)
            continue;
        marke->setProperty("Tag", tischnummer);
        if (auto* text = marke->findChild<QLabel*>())
            text->setText(QString::number(tischnummer));
    }
    // The table number is used directly as the index, so table 12 is at MobilMarken[12] and index
    // 0 stays unused here. A number outside the range still gets its markers, but they are not
    // entered in the arrays. An Android entry may be nullptr.
    if (tischnummer >= 1 && tischnummer <= kHoechsteTischnummer) {
        MobilMarken[size_t(tischnummer)] = wm;
        AndroidMarken[size_t(tischnummer)] = an;
    }
}
