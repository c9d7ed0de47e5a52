// Construction of the retail till: the frame with its pages, the stores and timers, and the connections of
// the frame's own handlers. The handlers are in frm_barverkauf.cpp and the frm_barverkauf_*.cpp of their
// concern, the handlers of one page's own controls in that page's class, the start-up in kassenstartablauf.cpp.
#include "tills/retail/frm_barverkauf.h"

#include "core/data/dataset.h"
#include "core/ui/controls.h"
#include "core/ui/fenstergrid.h"
#include "tills/retail/dm_barverkaeufe.h"
#include "tills/retail/einstellungen_allgemein.h"
#include "tills/retail/einstellungen_drucker.h"
#include "tills/retail/einstellungen_fiskal.h"
#include "tills/retail/einstellungen_geraete.h"
#include "tills/retail/glasknopf.h"
#include "tills/retail/kasseneinstellungenbindung.h"
#include "tills/rules/kassengeraete.h"
#include "tills/retail/kassenspeicher.h"
#include "tills/retail/panel_bon.h"
#include "tills/retail/panel_knoepfe.h"
#include "tills/retail/panel_tastatur.h"
#include "tills/retail/panel_zahlung.h"
#include "tills/retail/rksvbedienung.h"
#include "tills/retail/seite_artikeljournal.h"
#include "tills/retail/seite_automatisation.h"
#include "tills/retail/seite_barverkauf.h"
#include "tills/retail/seite_einstellungen.h"
#include "tills/retail/seite_kassenbuch.h"
#include "tills/retail/seite_lagerzugang.h"
#include "tills/retail/seite_tagesabrechnung.h"
#include "tills/retail/seite_topseller.h"
#include "tills/rules/waagedatei.h"

#include <QAbstractSpinBox>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QKeySequence>
#include <QPushButton>
#include <QSlider>
#include <QTabWidget>
#include <QTimer>
#include <QVBoxLayout>

// Builds the till's window and joins its controls to their handlers. Aufbau creates pages, stores
// and timers and shows the default settings; Verbinden then connects signals and must run after
// it, because it reaches the controls through the page pointers set there. The small accessors at
// the end lead through those same pointers to the panels and settings pages, which other parts of
// the form use as live controls. Qt's parent ownership ties the pages and timers to the window.
void Tfrm_barverkauf::Aufbau() {
    setObjectName(QStringLiteral("frm_barverkauf"));
    setWindowTitle(QStringLiteral("Barverkauf-Kasse"));
    resize(1002, 729);
    setSizeGripEnabled(true);

    auto* v = new QVBoxLayout(this);
    // the pages use the whole window of a small till screen
    v->setContentsMargins(2, 2, 2, 2);
    pc_main = Named<QTabWidget>(this, "pc_main");
    pc_main->setDocumentMode(true);
    v->addWidget(pc_main);
    // Each page receives the frame while it is still being built: the constructor of ts_barverkauf
    // runs before ts_tagesabrechnung is set, so a page's constructor must not reach for pages
    // created after it.
    ts_barverkauf = new TSeiteBarverkauf(*this, pc_main);
    ts_tagesabrechnung = new TSeiteTagesabrechnung(*this, pc_main);
    ts_topseller = new TSeiteTopseller(*this, pc_main);
    ts_kassenjournal = new TSeiteKassenbuch(*this, pc_main);
    ts_journal = new TSeiteArtikeljournal(*this, pc_main);
    ts_automatisation = new TSeiteAutomatisation(*this, pc_main);
    ts_einstellungen = new TSeiteEinstellungen(*this, pc_main);
    ts_lagerzugang = new TSeiteLagerzugang(*this, pc_main);
    // The order of these calls gives the tab indexes, from 0 for Barverkauf to 7 for Lagerzugang;
    // code that compares indexes depends on it.
    pc_main->addTab(ts_barverkauf, QStringLiteral("Barverkauf"));
    pc_main->addTab(ts_tagesabrechnung, QStringLiteral("Tagesabrechnungen"));
    pc_main->addTab(ts_topseller, QStringLiteral("Top Seller"));
    pc_main->addTab(ts_kassenjournal, QStringLiteral("Kassenbuch"));
    pc_main->addTab(ts_journal, QStringLiteral("Artikeljournal"));
    pc_main->addTab(ts_automatisation, QStringLiteral("Automatisation"));
    pc_main->addTab(ts_einstellungen, QStringLiteral("Einstellungen"));
    pc_main->addTab(ts_lagerzugang, QStringLiteral("Lagerzugang"));

    cb_fenster = MakeCheck(this, "cb_fenster", QString());
    // The box is a child of the window but in no layout, so without hiding it would appear in the
    // top left corner over the pages.
    cb_fenster->hide();

    FormStorage1 = new TKassenspeicher(this);
    fs_comport = new TWaageDatei(this);
    // Creates a named timer owned by the window and sets only its interval; it does not start it.
    auto timer = [this](const char* name, int ms) {
        auto* t = new QTimer(this);
        t->setObjectName(QString::fromLatin1(name));
        t->setInterval(ms);
        return t;
    };
    // Intervals are in milliseconds: 60000 is one minute, 360000 is six minutes and 86400000 is 24
    // hours, which still fits an int.
    ti_display = timer("ti_display", 60000);
    ti_kundenmonitor = timer("ti_kundenmonitor", 60000);
    ti_zeitaktualisieren = timer("ti_zeitaktualisieren", 360000);
    ti_SelfTest = timer("ti_SelfTest", 86400000);
    cl_automatisation = new TAlarmUhr(this);

    // The settings with their stored defaults, before anything is restored.
    ZeigeKassenEinstellungen(this, TKassenEinstellungen());
    // Comes last, when the pages and their input fields exist.
    EnterWechseltFeld(this);
}

// Meant to run once per window: a second call would connect the handlers again, and one click on a
// payment button would then run its handler twice.
void Tfrm_barverkauf::Verbinden() {
    TSeiteBarverkauf& s = *ts_barverkauf;
    connect(s.btn_schliessen, &QPushButton::clicked, this, &Tfrm_barverkauf::btn_schliessenClick);
    connect(s.btn_shutdown, &QPushButton::clicked, this, &Tfrm_barverkauf::btn_shutdownClick);
    connect(s.btn_hilfe, &QPushButton::clicked, this, &Tfrm_barverkauf::btn_hilfeClick);
    connect(pc_main, &QTabWidget::currentChanged, this, &Tfrm_barverkauf::pc_mainChange);
    connect(ti_zeitaktualisieren, &QTimer::timeout, this, &Tfrm_barverkauf::ti_zeitaktualisierenTimer);
    connect(ti_SelfTest, &QTimer::timeout, this, &Tfrm_barverkauf::ti_SelfTestTimer);
    // Without the data module the totals are simply not connected; the rest of the wiring does not
    // need it.
    if (dm_barverkaeufe)
        connect(dm_barverkaeufe, &Tdm_barverkaeufe::BonGeaendert, this, &Tfrm_barverkauf::BonSummenZeigen);

    connect(&Knoepfe(), &TKnopfPanel::ArtikelGedrueckt, this, &Tfrm_barverkauf::b_1Click);
    // Ten of the eleven payment buttons share one handler and pass themselves along, so it can
    // tell which was pressed; btn_nullbelege is left out. The cast is unchecked, so an entry added
    // to Zahlknoepfe must be a QPushButton. The scan field gets its turn only after the payment
    // handler has returned.
    for (QWidget* w : Zahlknoepfe())
        if (w != Zahlung().btn_nullbelege)
            connect(static_cast<QPushButton*>(w), &QPushButton::clicked, this, [this, w] {
                btn_speichernClick(w);
                ScanfeldNachZahlung();
            });

    // The commands whose work the program does not offer yet say so instead of doing nothing.
    new TRksvBedienung(*this);
    AutomatisationVerbinden();

    // F8 (backup) and F3 (the closings' renumbering) come through the till's key handling with the service PIN.
    QPushButton* nummern = Einstellungen3().btn_TagesabrechnungenNummernVergabe;
    // The button sits on a settings page, but its handler belongs to the closing page, so the two
    // are joined here, where both are known.
    connect(nummern, &QPushButton::clicked, ts_tagesabrechnung, &TSeiteTagesabrechnung::btn_TagesabrechnungenNummernVergabeClick);

    // Article journal: the tax setting shows its filter at once.
    connect(Einstellungen3().cb_steuerbefreiteArtikelBeruecksichtigen, &QCheckBox::clicked, ts_journal,
            &TSeiteArtikeljournal::cb_steuerbefreiteArtikelBeruecksichtigenClick);

    // Buttons in this list answer with NichtVerfuegbar. One that gets a real handler has to leave
    // the list, or both would run on a click.
    QList<QPushButton*> offen = {Bon().btn_barverkauf_abbrechen};
    VerbindeBonZeilen();
    connect(Knoepfe().btn_artikel, &QPushButton::clicked, this, &Tfrm_barverkauf::btn_artikelClick);
    for (QPushButton* b : offen)
        connect(b, &QPushButton::clicked, this, &Tfrm_barverkauf::NichtVerfuegbar);
    connect(Zahlung().btn_kassenlade, &QPushButton::clicked, this, &Tfrm_barverkauf::btn_kassenladeClick);
    // Scale.
    connect(Bon().btn_gewichtholen, &QPushButton::clicked, this, &Tfrm_barverkauf::btn_gewichtholenClick);

    // Access: the lock, the login, the quick-login bar and its employees (the options that show the lock and
    // the bar are handled by their settings pages).
    connect(Knoepfe().pnl_sperre, &QPushButton::clicked, this, &Tfrm_barverkauf::pnl_sperreClick);
    connect(s.btn_anmelden, &QPushButton::clicked, this, &Tfrm_barverkauf::btn_anmeldenClick);
    // The employees are numbered 1 to 18 while the containers count from 0, so number 1 uses at(0)
    // and number 18 uses at(17). Both containers need 18 entries. The number is captured by value,
    // so each button keeps its own.
    for (int i = 1; i <= 18; ++i) {
        connect(s.A.at(i - 1), &QPushButton::clicked, this, [this, i] { A1Click(i); });
        // activated comes only from a choice by the user, not from filling the box in code. The
        // choice is handled first and the settings change is reported after it, so that it
        // includes what ed_a1CloseUp did.
        connect(Einstellungen3().ed_a.at(i - 1), &QComboBox::activated, this, [this, i] {
            ed_a1CloseUp(i);
            EinstellungGeaendert();
        });
    }
    // The form sees every key before its controls.
    qApp->installEventFilter(this);
    connect(ti_display, &QTimer::timeout, this, &Tfrm_barverkauf::ti_displayTimer);
    // Customer monitor: the switch to the slide show and its settings.
    connect(ti_kundenmonitor, &QTimer::timeout, this, &Tfrm_barverkauf::ti_kundenmonitorTimer);
    connect(ts_einstellungen->ts_kundenanzeigemonitor->btn_einstellungenpicshow, &QPushButton::clicked, this,
            &Tfrm_barverkauf::btn_einstellungenpicshowClick);

    // A confirmed change of a setting is kept at once, so a crash loses nothing that was confirmed.
    for (const TKassenEinstellung& e : KassenEinstellungsListe()) {
        // The control is looked up by its object name, so renaming one without its list entry
        // drops it from this wiring; an entry without a control is skipped.
        QWidget* w = findChild<QWidget*>(e.Steuerelement);
        if (!w)
            continue;
        // The signal depends on the kind of control. Text and number fields report when editing is
        // finished, not at each keystroke. toggled and the slider's valueChanged also fire when
        // code sets a new value, such as setChecked on a box that was off. A control of a kind not
        // tested here stays unconnected.
        if (auto* c = qobject_cast<QCheckBox*>(w))
            connect(c, &QCheckBox::toggled, this, &Tfrm_barverkauf::EinstellungGeaendert);
        else if (auto* r = qobject_cast<TRadioGroup*>(w))
            connect(r, &TRadioGroup::Click, this, &Tfrm_barverkauf::EinstellungGeaendert);
        else if (auto* k = qobject_cast<QComboBox*>(w)) {
            connect(k, &QComboBox::activated, this, &Tfrm_barverkauf::EinstellungGeaendert);
            // Only an editable combo box has a line edit; text typed there without picking an
            // entry is caught by its editingFinished.
            if (k->lineEdit())
                connect(k->lineEdit(), &QLineEdit::editingFinished, this, &Tfrm_barverkauf::EinstellungGeaendert);
        } else if (auto* l = qobject_cast<QLineEdit*>(w))
            connect(l, &QLineEdit::editingFinished, this, &Tfrm_barverkauf::EinstellungGeaendert);
        else if (auto* z = qobject_cast<QAbstractSpinBox*>(w))
            connect(z, &QAbstractSpinBox::editingFinished, this, &Tfrm_barverkauf::EinstellungGeaendert);
        else if (auto* g = qobject_cast<QSlider*>(w))
            connect(g, &QSlider::valueChanged, this, &Tfrm_barverkauf::EinstellungGeaendert);
    }
}

// These accessors dereference the page pointers without a test, so they may be called only once
// Aufbau has created the pages.
TBonPanel& Tfrm_barverkauf::Bon() const { return *ts_barverkauf->Bon; }
TZahlungPanel& Tfrm_barverkauf::Zahlung() const { return *ts_barverkauf->Zahlung; }
TKnopfPanel& Tfrm_barverkauf::Knoepfe() const { return *ts_barverkauf->Knoepfe; }
TTastaturPanel& Tfrm_barverkauf::Tastatur() const { return *ts_barverkauf->Tastatur; }
// The settings pages lie one level deeper, under ts_einstellungen, and some have other names
// there: Einstellungen1 is ts_settings and Einstellungen2 is ts_sonstiges. They give the live
// controls, whereas Einstellungen() delivers the values.
TEinstellungen1& Tfrm_barverkauf::Einstellungen1() const { return *ts_einstellungen->ts_settings; }
TEinstellungen2& Tfrm_barverkauf::Einstellungen2() const { return *ts_einstellungen->ts_sonstiges; }
TEinstellungen3& Tfrm_barverkauf::Einstellungen3() const { return *ts_einstellungen->ts_einstellungen3; }
TEinstellungenBonDrucker& Tfrm_barverkauf::BonDrucker() const { return *ts_einstellungen->ts_drucker; }
TEinstellungenKundendisplay& Tfrm_barverkauf::Kundendisplay() const { return *ts_einstellungen->ts_display; }
TEinstellungenKassenSichV& Tfrm_barverkauf::KassenSichV() const { return *ts_einstellungen->ts_kassensichv; }
TEinstellungenRksv& Tfrm_barverkauf::Rksv() const { return *ts_einstellungen->ts_registrierkassenpflicht; }
TEinstellungenTickets& Tfrm_barverkauf::Tickets() const { return *ts_einstellungen->ts_tickets; }
TEinstellungenWaagen& Tfrm_barverkauf::Waagen() const { return *ts_einstellungen->ts_waagen; }

// The list is built anew on each call and includes btn_nullbelege, so a caller that wants only the
// buttons with the shared payment handler must skip it, as Verbinden does.
QList<QWidget*> Tfrm_barverkauf::Zahlknoepfe() const {
    const TZahlungPanel& z = Zahlung();
    return {z.btn_speichern, z.btn_bargeld, z.btn_bankomat, z.btn_kreditkarte, z.btn_gutschrift, z.btn_rfid,
            z.btn_rechnung,  z.btn_proforma, z.btn_scheck,  z.btn_sonstiges,   z.btn_nullbelege};
}
