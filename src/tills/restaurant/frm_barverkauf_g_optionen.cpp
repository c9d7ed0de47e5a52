// The restaurant till's option pages: the thirteen pages on "Einstellungen", their storage (`FormStorage1`)
// and the handlers that live on them, the service key combinations and the function barcode. Every Part of
// the till reads its options from the records the controls fill (`Optionen`, `AbrechnungsOptionen`,
// `RundenOptionen`, `Drucker`); each change of a control and each restore fills them again.

#include "core/clock.h"
#include "core/data/database.h"
#include "core/data/einstellungen.h"
#include "core/data/protokoll.h"
#include "core/exceptions.h"
#include "core/paths.h"
#include "core/prompts.h"
#include "core/session.h"
#include "core/startup.h"
#include "core/ui/controls.h"
#include "masterdata/stammdaten.h"
#include "tills/rules/bonkopf.h"
#include "tills/rules/tischmenue.h"
#include "tills/restaurant/dm_barverkaeufe_g.h"
#include "tills/restaurant/einstellungen_g_angestellte.h"
#include "tills/restaurant/einstellungen_g_display.h"
#include "tills/restaurant/einstellungen_g_drucker.h"
#include "tills/restaurant/einstellungen_g_email.h"
#include "tills/restaurant/einstellungen_g_happyhour.h"
#include "tills/restaurant/einstellungen_g_kassensichv.h"
#include "tills/restaurant/einstellungen_g_rksv.h"
#include "tills/restaurant/einstellungen_g_scanner.h"
#include "tills/restaurant/einstellungen_g_schank.h"
#include "tills/restaurant/einstellungen_g_seite1.h"
#include "tills/restaurant/einstellungen_g_seite2.h"
#include "tills/restaurant/einstellungen_g_seite3.h"
#include "tills/restaurant/einstellungen_g_sonstiges.h"
#include "tills/restaurant/einstellungen_g_zahlungsterminal.h"
#include "tills/restaurant/frm_barverkauf_g.h"
#include "tills/restaurant/gastrobondruck.h"
#include "tills/restaurant/frm_beilageninfo.h"
#include "tills/restaurant/gastroformstorage.h"
#include "tills/rules/gastrooptionen.h"
#include "tills/restaurant/panel_g_artikel.h"
#include "tills/restaurant/panel_g_eingabe.h"
#include "tills/restaurant/panel_g_kopf.h"
#include "tills/restaurant/panel_g_positionen.h"
#include "tills/restaurant/panel_g_zahlung.h"
#include "tills/rules/bonzeilen.h"
#include "tills/retail/frm_tastatur.h"

#include <QApplication>
#include <QBoxLayout>
#include <QCheckBox>
#include <QComboBox>
#include <QDoubleSpinBox>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSignalBlocker>
#include <QSpinBox>
#include <QToolButton>
#include <algorithm>
#include <iterator>
#include <QTabWidget>

namespace {

// The service key combinations: Ctrl+Shift with F9 (the hidden fiscal and day-closing settings; its key up
// the hidden sale options), F11 (the restaurant cash book's switch) and F12 (full access or locked).
int Kombination(int key, Qt::KeyboardModifiers m) {
    if ((m & (Qt::ControlModifier | Qt::ShiftModifier | Qt::AltModifier)) != (Qt::ControlModifier | Qt::ShiftModifier))
        return 0;
    switch (key) {
    case Qt::Key_F9: return 1;
    case Qt::Key_F11: return 2;
    case Qt::Key_F12: return 3;
    default: return 0;
    }
}

const char* const kMausKlick = "rv_mausklick";

// Keys of the till's own window (the service keys, the function barcode's next key) and the two mouse
// releases the option handlers ask for. Keys of other windows are left alone.
class TOptionenFilter : public QObject {
public:
    TOptionenFilter(Tfrm_barverkauf_g* kasse, QLineEdit* barcode) : QObject(kasse), m_kasse(kasse), m_barcode(barcode) {}

protected:
    bool eventFilter(QObject* ziel, QEvent* e) override {
        const QEvent::Type t = e->type();
        if (t == QEvent::MouseButtonRelease && (ziel == m_kasse->lbl_tischbez || ziel == m_kasse->lbl_tischbez2)) {
            m_kasse->lbl_tischbezClick();
            return false;
        }
        if ((t == QEvent::MouseButtonPress || t == QEvent::MouseButtonRelease) && ziel->objectName() == QLatin1String("cb_schankverwenden")) {
            // the box's click follows this release: it logs only when a mouse made it
            auto* box = static_cast<QWidget*>(ziel);
            box->setProperty(kMausKlick, box->rect().contains(static_cast<QMouseEvent*>(e)->position().toPoint()));
            return false;
        }
        if ((t != QEvent::KeyPress && t != QEvent::KeyRelease) || !ziel->isWidgetType())
            return false;
        auto* w = static_cast<QWidget*>(ziel);
        if (w->window() != m_kasse || w != QApplication::focusWidget() || !m_kasse->isActiveWindow())
            return false;
        auto* k = static_cast<QKeyEvent*>(e);
        if (k->isAutoRepeat())
            return Kombination(k->key(), k->modifiers()) != 0;
        if (m_kasse->Servicetaste(k->key(), k->modifiers(), t == QEvent::KeyPress))
            return true;
        // a complete function barcode: the next key in the field settles, whichever key it is (a modifier alone
        // is no key of its own)
        const bool modifikator = k->key() == Qt::Key_Shift || k->key() == Qt::Key_Control || k->key() == Qt::Key_Alt ||
                                 k->key() == Qt::Key_Meta || k->key() == Qt::Key_AltGr;
        if (t == QEvent::KeyPress && w == m_barcode && !modifikator && m_kasse->IstFunktionsbarcode()) {
            m_kasse->ed_barcodeKeyDown(k->key());
            return true;
        }
        return false;
    }

private:
    Tfrm_barverkauf_g* m_kasse;
    QLineEdit* m_barcode;
};

template <class W>
W* Kind(const QWidget* form, const char* name) {
    return form->findChild<W*>(QLatin1String(name));
}

bool Haken(const QWidget* f, const char* name) {
    const auto* b = Kind<QCheckBox>(f, name);
    return b && b->isChecked();
}
QString Text(const QWidget* f, const char* name) {
    if (const auto* e = Kind<QLineEdit>(f, name))
        return e->text();
    if (const auto* c = Kind<QComboBox>(f, name))
        return c->currentText();
    return QString();
}
int Index(const QWidget* f, const char* name) {
    if (const auto* c = Kind<QComboBox>(f, name))
        return c->currentIndex();
    if (const auto* g = Kind<TRadioGroup>(f, name))
        return g->ItemIndex();
    if (const auto* s = Kind<QSpinBox>(f, name))
        return s->value();
    return 0;
}
double Dezimal(const QWidget* f, const char* name) {
    const auto* s = Kind<QDoubleSpinBox>(f, name);
    return s ? s->value() : 0;
}

}  // namespace

void Tfrm_barverkauf_g::OptionenAufbauen() {
    pc_einstellungen = new QTabWidget(ts_einstellungen);
    pc_einstellungen->setObjectName(QStringLiteral("pc_einstellungen"));
    m_einstellungen1 = new TGastroSeiteEinstellungen1(pc_einstellungen);
    m_bondrucker = new TGastroSeiteBonDrucker(pc_einstellungen);
    m_happyhour = new TGastroSeiteHappyhour(pc_einstellungen);
    QWidget* const seiten[] = {m_einstellungen1,
                               new TGastroSeiteEinstellungen2(pc_einstellungen),
                               new TGastroSeiteEinstellungen3(pc_einstellungen),
                               m_bondrucker,
                               new TGastroSeiteKassenSichV(pc_einstellungen),
                               new TGastroSeiteRksv(pc_einstellungen),
                               new TGastroSeiteZahlungsterminal(pc_einstellungen),
                               new TGastroSeiteKundendisplay(pc_einstellungen),
                               m_happyhour,
                               new TGastroSeiteSonstiges(pc_einstellungen),
                               new TGastroSeiteSchankanlage(pc_einstellungen),
                               new TGastroSeiteScanner(pc_einstellungen),
                               new TGastroSeiteEmailRechnung(pc_einstellungen)};
    for (int i = 0; i < 13; ++i)
        pc_einstellungen->addTab(seiten[i], GastroOptionenSeiten().at(i).Titel);
    // the employee assignment is part of the first page
    m_einstellungen1->SetzeAngestelltenwahl(m_angestelltenwahl);
    if (auto* l = qobject_cast<QBoxLayout*>(ts_einstellungen->layout()))
        l->insertWidget(0, pc_einstellungen, 1);

    // the sale page's buttons of the options
    btn_kuecheninfo = MakeButton(this, "btn_kuecheninfo", QStringLiteral("Kücheninfo"));
    btn_artikel = MakeButton(ts_einstellungen, "btn_artikel", QStringLiteral("Artikel anlegen"));
    if (auto* l = qobject_cast<QBoxLayout*>(ts_einstellungen->layout()))
        l->insertWidget(1, btn_artikel, 0, Qt::AlignLeft);
    if (auto* l = btn_transfer ? qobject_cast<QBoxLayout*>(btn_transfer->parentWidget()->layout()) : nullptr)
        l->addWidget(btn_kuecheninfo);
    connect(btn_kuecheninfo, &QPushButton::clicked, this, &Tfrm_barverkauf_g::btn_kuecheninfoClick);
    connect(btn_artikel, &QPushButton::clicked, this, &Tfrm_barverkauf_g::btn_artikelClick);
    OptionswirkungAufbauen();  // the options' effects on the sale page and the settlement

    // the printer lists: the installed printers, each slot keeping its stored choice
    auto druckerliste = [this](QComboBox* c) {
        const QString text = c->currentText();
        const QSignalBlocker still(c);
        c->clear();
        c->addItem(QStringLiteral("Default"));
        const QStringList drucker = Druckerkatalog.Drucker ? Druckerkatalog.Drucker() : QStringList();
        for (const QString& d : drucker)
            if (c->findText(d) < 0)
                c->addItem(d);
        c->setCurrentText(text);
    };
    for (int slot = 0; slot <= 5; ++slot)
        druckerliste(m_bondrucker->Drucker(slot));
    if (auto* kd = findChild<QComboBox*>(QStringLiteral("cb_drucker_kd"))) {
        druckerliste(kd);
        connect(kd, &QComboBox::activated, this, &Tfrm_barverkauf_g::cb_drucker_kdChange);
    }
    connect(m_bondrucker, &TGastroSeiteBonDrucker::DruckerGewaehlt, this, &Tfrm_barverkauf_g::cb_druckerChange);

    // every change of an option fills the records the till's rules read, before the option's own handler
    for (const TGastroOption& o : GastroOptionen()) {
        QWidget* w = findChild<QWidget*>(o.Name);
        if (!w)
            continue;
        if (auto* b = qobject_cast<QCheckBox*>(w))
            connect(b, &QCheckBox::toggled, this, &Tfrm_barverkauf_g::UebernimmOptionen);
        else if (auto* e = qobject_cast<QLineEdit*>(w))
            connect(e, &QLineEdit::textChanged, this, &Tfrm_barverkauf_g::UebernimmOptionen);
        else if (auto* c = qobject_cast<QComboBox*>(w))
            connect(c, &QComboBox::currentTextChanged, this, &Tfrm_barverkauf_g::UebernimmOptionen);
        else if (auto* s = qobject_cast<QSpinBox*>(w))
            connect(s, &QSpinBox::valueChanged, this, &Tfrm_barverkauf_g::UebernimmOptionen);
        else if (auto* d = qobject_cast<QDoubleSpinBox*>(w))
            connect(d, &QDoubleSpinBox::valueChanged, this, &Tfrm_barverkauf_g::UebernimmOptionen);
        else if (auto* g = qobject_cast<TRadioGroup*>(w))
            connect(g, &TRadioGroup::Click, this, &Tfrm_barverkauf_g::UebernimmOptionen);
    }
    // handlers of the options
    connect(m_einstellungen1, &TGastroSeiteEinstellungen1::LagerortButton, this, &Tfrm_barverkauf_g::cb_lagerortButtonClick);
    connect(m_einstellungen1, &TGastroSeiteEinstellungen1::LagerortCloseUp, this, &Tfrm_barverkauf_g::cb_lagerortCloseUp);
    // a restore sets the boxes with their signals blocked and applies all effects once (ApplyOptionen)
    auto klick = [this](const char* name, void (Tfrm_barverkauf_g::*handler)()) {
        if (auto* b = findChild<QCheckBox*>(QLatin1String(name)))
            connect(b, &QCheckBox::toggled, this, handler);
    };
    klick("cb_ausserhausverkauf", &Tfrm_barverkauf_g::cb_ausserhausverkaufClick);
    klick("cb_fuerjedegruppeeineneigenenkuechenbon", &Tfrm_barverkauf_g::cb_fuerjedegruppeeineneigenenkuechenbonClick);
    klick("cb_einzelkuechenbon", &Tfrm_barverkauf_g::cb_einzelkuechenbonClick);
    klick("cb_plu", &Tfrm_barverkauf_g::cb_pluClick);
    klick("cb_menge_waehlbar", &Tfrm_barverkauf_g::cb_menge_waehlbarClick);
    klick("cb_keinkellnerzettel", &Tfrm_barverkauf_g::cb_keinkellnerzettelClick);
    klick("cb_trinkgeld", &Tfrm_barverkauf_g::cb_trinkgeldClick);
    for (const char* name : {"cb_tischbezlang", "cb_kellnereinkommen", "cb_kundeneingabe"})
        klick(name, &Tfrm_barverkauf_g::ApplyVerkaufsOptionen);
    if (auto* b = findChild<QCheckBox*>(QStringLiteral("cb_schankverwenden")))
        connect(b, &QCheckBox::clicked, this, &Tfrm_barverkauf_g::cb_schankverwendenMouseUp);
    if (auto* g = findChild<TRadioGroup*>(QStringLiteral("rg_schaltknopfwahl")))
        connect(g, &TRadioGroup::Click, this, [this, g] { m_zahlung->rg_schaltknopfwahlClick(g->ItemIndex()); });
    connect(m_kopf->sw_ausserhaus, &QCheckBox::toggled, this, &Tfrm_barverkauf_g::sw_ausserhausOn);
    // the employee chosen for a button is kept in its hidden number field
    connect(m_angestelltenwahl, &TGastroAngestelltenEinstellungen::CloseUp, this, [this](int n) {
        if (auto* nr = findChild<QLineEdit*>(QStringLiteral("ed_nra%1").arg(n)))
            nr->setText(Optionen.ed_nra.value(n - 1));
    });

    m_eingabe->cb_plu = findChild<QCheckBox*>(QStringLiteral("cb_plu"));

    auto* filter = new TOptionenFilter(this, m_eingabe->ed_barcode);
    qApp->installEventFilter(filter);
    // each page change names the till; the settings page shows the kitchen-note texts on their previews
    connect(pc_main, &QTabWidget::currentChanged, this, [this] {
        setWindowTitle(QStringLiteral("KASSE NR.: ") + Text(this, "ed_kassanummer"));
        if (pc_main->currentWidget() == ts_einstellungen)
            m_einstellungen1->KopiereButtonTexte();
    });
    Titeleingabe = [this] {
        Session().KeyboardText = QStringLiteral("-1");
        Tfrm_tastatur tastatur(this);
        tastatur.ed_text->clear();
        tastatur.exec();
        return Session().KeyboardText;
    };
    TischTitelGeaendert = [](int, const QString&) {};
    Kuecheninfo = [this](int tisch, int position, const QStringList& texte) { ZeigeKuechenInfo(this, tisch, position, texte); };

    FormStorage1 = new TGastroFormStorage(this);
    FormStorage1->Geladen = [this] {
        // a German house gets the hospitality form on its receipts, in the run that set the country
        if (auto* b = findChild<QCheckBox*>(QStringLiteral("cb_kundeunterschrift")); b && Session().ErststartDeutschland) {
            const QSignalBlocker still(b);
            b->setChecked(true);
        }
        ApplyOptionen();
    };
    FormStorage1->VorSpeichern = [this] {
        if (auto* f = findChild<QCheckBox*>(QStringLiteral("cb_fenster")))
            f->setChecked(isMaximized());
    };
    FormStorage1->SavePlacement = [this] { FormStorage1SavePlacement(); };
    ApplyOptionen();
}

void Tfrm_barverkauf_g::BonKopfAusFirmendaten() {
    QLineEdit* felder[] = {Kind<QLineEdit>(this, "ed_firma"), Kind<QLineEdit>(this, "ed_strasse"), Kind<QLineEdit>(this, "ed_ort"),
                           Kind<QLineEdit>(this, "ed_telefon"), Kind<QLineEdit>(this, "ed_firmennummer")};
    if (std::any_of(std::begin(felder), std::end(felder), [](const QLineEdit* e) { return !e; }) || !MainDb().isOpen())
        return;
    TBonKopf kopf{felder[0]->text(), felder[1]->text(), felder[2]->text(), felder[3]->text(), felder[4]->text()};
    try {
        if (!UebernimmFirmaInBonKopf(kopf, BonKopfDerFirma()))
            return;
    } catch (const std::exception& e) {
        // the header keeps what it holds; the next opening tries again
        WriteProtokoll(ProtokollText(QStringLiteral("Bonkopf nicht aus den Firmendaten übernommen: ") + ExceptionMessage(e)));
        return;
    }
    const QString werte[] = {kopf.Firma, kopf.Strasse, kopf.Ort, kopf.Telefon, kopf.Firmennummer};
    // only these fields change: the other option records stay as they are
    for (int i = 0; i < 5; ++i) {
        const QSignalBlocker still(felder[i]);
        felder[i]->setText(werte[i]);
    }
    // what the receipt, the closings and the journals read of the header
    TGastroBonOptionen& b = GastroDruckOptionen;
    b.ed_firma = kopf.Firma;
    b.ed_strasse = kopf.Strasse;
    b.ed_ort = kopf.Ort;
    b.ed_telefon = kopf.Telefon;
    b.ed_firmennummer = kopf.Firmennummer;
    BerichtsOptionen.ed_firma = kopf.Firma;
}

void Tfrm_barverkauf_g::UebernimmOptionen() {
    if (!pc_einstellungen)
        return;
    const QWidget* f = this;
    TGastroOptionen& o = Optionen;
    o.cb_nurneueloeschbar = Haken(f, "cb_nurneueloeschbar");
    o.cb_schankverwenden = Haken(f, "cb_schankverwenden");
    o.cb_kreditstueckzahl = Haken(f, "cb_kreditstueckzahl");
    o.cb_ausserhausverkauf = Haken(f, "cb_ausserhausverkauf");
    o.cb_mwstausserhaus = Index(f, "cb_mwstausserhaus");
    o.sw_display = Haken(f, "sw_display");
    o.cb_glancetronkundendisplayverwenden = Haken(f, "cb_glancetronkundendisplayverwenden");
    o.cb_glancetroncomport = Index(f, "cb_glancetroncomport");
    o.cb_kassenladeoeffnen = Haken(f, "cb_kassenladeoeffnen");
    o.ed_signalkassenlade = Text(f, "ed_signalkassenlade");
    o.cb_comport = Index(f, "cb_comport");
    for (int n = 1; n <= 20; ++n)
        o.ed_nra[n - 1] = Text(f, QStringLiteral("ed_nra%1").arg(n).toLatin1().constData());
    o.cb_pinfordern = Haken(f, "cb_pinfordern");
    o.cb_man_angestellten_wechsel_sperren = Haken(f, "cb_man_angestellten_wechsel_sperren");
    o.cb_angestellteerzwingen = Haken(f, "cb_angestellteerzwingen");
    o.rg_angestelltenmerken = Index(f, "rg_angestelltenmerken");
    o.sw_happyhour = Haken(f, "sw_happyhour");
    o.happyhour = m_happyhour->Angehakt();
    o.ed_schriftgroesse = Index(f, "ed_schriftgroesse");
    o.cb_drucker_kd = Text(f, "cb_drucker_kd");
    o.cb_papier_kd = Text(f, "cb_papier_kd");
    o.cb_zufuhr_kd = Text(f, "cb_zufuhr_kd");
    o.cb_artikelverschieben = Haken(f, "cb_artikelverschieben");
    o.sw_scanner = Haken(f, "sw_scanner");
    o.cb_tischbezlang = Haken(f, "cb_tischbezlang");
    o.cb_kellnereinkommen = Haken(f, "cb_kellnereinkommen");
    o.cb_kundeneingabe = Haken(f, "cb_kundeneingabe");
    o.cb_datennichtangridbinden = Haken(f, "cb_datennichtangridbinden");
    o.Schank.Port = Index(f, "ed_com");
    o.Schank.Baud = Index(f, "ed_baude");
    o.Schank.Stopbits = Index(f, "ed_stopbits");
    o.Schank.Datenbits = Index(f, "ed_databits");  // the items are the numbers 0 .. 8
    o.Schank.Paritaet = Index(f, "ed_parity");
    o.Schank.Fluss = Index(f, "ed_flowcontrol");

    TGastroAbrechnungsOptionen& a = AbrechnungsOptionen;
    a.Kassennummer = Text(f, "ed_kassanummer");
    a.ed_lagerort = Text(f, "ed_lagerort");
    a.A4Abfragen = Haken(f, "cb_abfragen");
    a.cb_angestellteerzwingen = o.cb_angestellteerzwingen;
    a.KassenladeOhneDruck = Haken(f, "cb_leerdruck");
    a.cb_statistik = Haken(f, "cb_statistik");
    a.GuthabenAbbuchen = Haken(f, "cb_guthaben");
    a.sw_kassenbuchg = Haken(f, "sw_kassenbuchg");
    a.cb_kassenladeoeffnen = o.cb_kassenladeoeffnen;
    a.KellnerzettelNichtZulassen = Haken(f, "cb_kellnerzettelnichtzulassen");
    a.Trinkgeld = Haken(f, "cb_trinkgeld");
    a.cb_ausserhausverkauf = o.cb_ausserhausverkauf;
    a.cb_mwstausserhaus = o.cb_mwstausserhaus;
    a.rg_positionssortierung = Index(f, "rg_positionssortierung");
    a.AufschlagBankomatkarte = Dezimal(f, "ed_AufschlagBankomatkarte");
    a.AufschlagKreditkarte = Dezimal(f, "ed_AufschlagKreditkarte");
    a.TerminalZvt = Haken(f, "sw_terminal_zvt");
    a.TerminalAnschluss = Index(f, "rg_zahlterminalsetting");
    a.TerminalIP = Text(f, "ed_IPTerminal");
    a.TerminalPort = Text(f, "ed_PortTerminal");
    a.TerminalComport = Index(f, "cb_zahlterminalcom");
    a.TerminalOhneRechnung = Haken(f, "cb_zusaetzlicherTerminaldruck");
    a.sw_rksv2017 = Haken(f, "sw_rksv2017");
    a.ed_kassenID = Text(f, "ed_kassenID");
    a.ZdaID = Text(f, "ed_zda");
    a.ed_benutzerschluessel = Text(f, "ed_benutzerschluessel");
    a.ZertifikatSeriennummerHex = Text(f, "ed_zertifikatseriennummerhex");
    a.sw_kassensichv = Haken(f, "sw_kassensichv");
    a.ed_kassenID2 = Text(f, "ed_kassenID2");
    a.SchankKuechenGebaeckBeiAbrechnung = Haken(f, "cb_schankkuechengebaeckbeiabrechnung");
    a.EinzelKuechenbon = Haken(f, "cb_einzelkuechenbon");
    a.EinzelSchankbon = Haken(f, "cb_einzelschankbon");
    a.EinzelGebaeckbon = Haken(f, "cb_einzelgebaeckbon");

    TRundenEinstellungen& r = RundenOptionen;
    r.sw_kassensichv = a.sw_kassensichv;
    r.ed_kassenID2 = a.ed_kassenID2;
    r.Kuechenbon = Haken(f, "cb_kuechenbon");
    r.Schankbon = Haken(f, "cb_schankbon");
    r.Gebaeckbon = Haken(f, "cb_gebaeckbon");
    r.EinzelKuechenbon = a.EinzelKuechenbon;
    r.EinzelSchankbon = a.EinzelSchankbon;
    r.EinzelGebaeckbon = a.EinzelGebaeckbon;
    r.KuechenbonJeGruppe = Haken(f, "cb_fuerjedegruppeeineneigenenkuechenbon");
    r.BonSortierung = Index(f, "rg_sortkuechenschankbon");

    for (int slot = 1; slot <= 5; ++slot) {
        TDruckerSlot& d = Drucker.Slots[slot - 1];
        d.Drucker = m_bondrucker->Drucker(slot)->currentText();
        d.Papier = m_bondrucker->Papier(slot)->currentText();
        d.Zufuhr = m_bondrucker->Zufuhr(slot)->currentText();
        d.Anzahl = Index(f, QStringLiteral("ed_anzahl_%1").arg(slot).toLatin1().constData());
    }
    const char* const rollen[] = {"cb_ansteuerungR", "cb_ansteuerungK", "cb_ansteuerungS", "cb_ansteuerungGK", "cb_ansteuerungJ"};
    for (int i = 0; i < 5; ++i)
        Drucker.Rollen[i] = Index(f, rollen[i]);
    m_artikel->cb_artikelbilder = Haken(f, "cb_artikelbilder");

    // What the receipt, the tickets and the closing prints read of these pages. The card's state, the TSE's
    // serial number, the phones' switch and the festival counter mode come from the floor plan and the
    // fiscal start, not from here, and stay as they are.
    TGastroBonOptionen& b = GastroDruckOptionen;
    b.cb_firma = Haken(f, "cb_firma");
    b.cb_strasse = Haken(f, "cb_strasse");
    b.cb_ort = Haken(f, "cb_ort");
    b.cb_telefon = Haken(f, "cb_telefon");
    b.cb_firmennummer = Haken(f, "cb_firmennummer");
    b.ed_firma = Text(f, "ed_firma");
    b.ed_strasse = Text(f, "ed_strasse");
    b.ed_ort = Text(f, "ed_ort");
    b.ed_telefon = Text(f, "ed_telefon");
    b.ed_firmennummer = Text(f, "ed_firmennummer");
    b.cb_floskel = Haken(f, "cb_floskel");
    b.ed_floskel1 = Text(f, "ed_floskel1");
    b.ed_floskel2 = Text(f, "ed_floskel2");
    b.cb_abschneiden = Haken(f, "cb_abschneiden");
    b.cb_registrierkassa = Haken(f, "cb_registrierkassa");
    b.cb_zweitwaehrung = Haken(f, "cb_zweitwaehrung");
    b.ed_umrechnungzw = Dezimal(f, "ed_umrechnungzw");
    b.ed_kuerzelzw = Text(f, "ed_kuerzelzw");
    b.cb_kundeunterschrift = Haken(f, "cb_kundeunterschrift");
    b.cb_belegkeinefirmendaten = Haken(f, "cb_belegkeinefirmendaten");
    b.cb_kuecheninfo = Haken(f, "cb_kuecheninfo");
    b.cb_druckera4 = Text(f, "cb_druckera4");
    b.cb_papiera4 = Text(f, "cb_papiera4");
    b.cb_zufuhra4 = Text(f, "cb_zufuhra4");
    b.sw_rksv2017 = a.sw_rksv2017;
    b.rg_qrcodetext = Index(f, "rg_qrcodetext");
    b.tb_qrcode = Index(f, "tb_qrcode");
    b.ed_kassenID = a.ed_kassenID;
    b.ed_zertifikatseriennummer = Text(f, "ed_zertifikatseriennummer");
    b.ed_benutzerschluessel = a.ed_benutzerschluessel;
    b.sw_kassensichv = a.sw_kassensichv;
    b.cb_fehlfunktionaufrechnung = Haken(f, "cb_fehlfunktionaufrechnung");
    b.cb_errorlevel = Index(f, "cb_errorlevel");
    b.lbl_tickettextmerken = Text(f, "lbl_tickettextmerken");

    TGastroBerichtsOptionen& bo = BerichtsOptionen;
    bo.ed_firma = b.ed_firma;
    bo.sw_kassenbuchg = a.sw_kassenbuchg;
    bo.cb_bondrucktagesabrechnungen = Haken(f, "cb_bondrucktagesabrechnungen");
    bo.cb_artikeljournalnurgruppensumme = Haken(f, "cb_artikeljournalnurgruppensumme");
    bo.ed_tagesabrechnungen_pdf = Text(f, "ed_tagesabrechnungen_pdf");
}

void Tfrm_barverkauf_g::ApplyOptionen() {
    UebernimmOptionen();
    cb_pluClick();
    cb_menge_waehlbarClick();
    cb_keinkellnerzettelClick();
    cb_ausserhausverkaufClick();
    cb_trinkgeldClick();
    if (const auto* g = findChild<TRadioGroup*>(QStringLiteral("rg_schaltknopfwahl")))
        m_zahlung->rg_schaltknopfwahlClick(g->ItemIndex());
    m_einstellungen1->KopiereButtonTexte();
    btn_transfer->setEnabled(Optionen.cb_artikelverschieben);
    ApplyVerkaufsOptionen();
    RksvKnoepfe();
}

void Tfrm_barverkauf_g::FormShowOptionen() {
    if (Haken(this, "cb_fenster"))
        setWindowState(windowState() | Qt::WindowMaximized);
    cb_menge_waehlbarClick();
    m_zahlung->btn_kellnerzettel->setVisible(!Haken(this, "cb_keinkellnerzettel"));
    const bool lager = Session().LagerorteAktiv;
    for (QWidget* w : {static_cast<QWidget*>(m_einstellungen1->lbl_lo), static_cast<QWidget*>(m_einstellungen1->cb_lagerort),
                       static_cast<QWidget*>(m_einstellungen1->btn_lagerort), static_cast<QWidget*>(m_einstellungen1->ed_lagerort)})
        w->setVisible(lager);
    FormShowVerkaufsOptionen();
    RksvKnoepfe();
    // the closing's PDF files go to the program's own folder until another is chosen (made when first used)
    if (auto* pdf = Kind<QLineEdit>(this, "ed_tagesabrechnungen_pdf"); pdf && pdf->text().trimmed().isEmpty()) {
        const QSignalBlocker still(pdf);
        pdf->setText(ProgramFolder() + QStringLiteral("Tagesabrechnungen"));
        BerichtsOptionen.ed_tagesabrechnungen_pdf = pdf->text();
    }
}

// ---- Printer slots

namespace {
// The paper and bin names of the printer chosen, the first of each selected. A printer that names none gets
// "Default": the template's page and the printer's own bin.
void FuellePapierUndZufuhr(const TDruckerKatalog& katalog, const QString& drucker, QComboBox* papier, QComboBox* zufuhr) {
    auto fuellen = [](QComboBox* c, const QStringList& namen) {
        c->clear();
        c->addItems(namen.isEmpty() ? QStringList{QStringLiteral("Default")} : namen);
        c->setCurrentIndex(0);
    };
    fuellen(papier, katalog.Papiere ? katalog.Papiere(drucker) : QStringList());
    fuellen(zufuhr, katalog.Zufuhren ? katalog.Zufuhren(drucker) : QStringList());
}
} // namespace

void Tfrm_barverkauf_g::cb_druckerChange(int slot) {
    FuellePapierUndZufuhr(Druckerkatalog, m_bondrucker->Drucker(slot)->currentText(), m_bondrucker->Papier(slot), m_bondrucker->Zufuhr(slot));
}

void Tfrm_barverkauf_g::cb_drucker_kdChange() {
    auto* drucker = findChild<QComboBox*>(QStringLiteral("cb_drucker_kd"));
    auto* papier = findChild<QComboBox*>(QStringLiteral("cb_papier_kd"));
    auto* zufuhr = findChild<QComboBox*>(QStringLiteral("cb_zufuhr_kd"));
    if (drucker && papier && zufuhr)
        FuellePapierUndZufuhr(Druckerkatalog, drucker->currentText(), papier, zufuhr);
}

// ---- Storage location

void Tfrm_barverkauf_g::cb_lagerortButtonClick() {
    QComboBox* c = m_einstellungen1->cb_lagerort;
    const QString bisher = c->currentText();
    const QSignalBlocker still(c);
    c->clear();
    try {
        const QList<QPair<int, QString>> orte = LeseLagerorteMitKeinem();
        for (const auto& [id, name] : orte)
            c->addItem(name, id);
    } catch (const std::exception& e) {
        ShowMessage(ExceptionMessage(e));
        return;
    }
    c->setCurrentText(bisher);
    c->showPopup();
}

void Tfrm_barverkauf_g::cb_lagerortCloseUp() {
    QComboBox* c = m_einstellungen1->cb_lagerort;
    const bool offen = c->currentIndex() >= 0 && c->itemData(c->currentIndex()).isValid();
    m_einstellungen1->ed_lagerort->setText(LagerortNachAuswahl(offen, c->count() == 0, c->currentData().toInt()));
    c->hidePopup();
}

// ---- Out-of-house sale

void Tfrm_barverkauf_g::cb_ausserhausverkaufClick() {
    const bool an = Haken(this, "cb_ausserhausverkauf");
    m_kopf->sw_ausserhaus->setVisible(an);
    if (QWidget* l2 = findChild<QWidget*>(QStringLiteral("l2")))
        l2->setVisible(an);
}

void Tfrm_barverkauf_g::sw_ausserhausOn() {
    // the totals follow the switch already (RefreshSummen); the display shows them only for a table with lines
    if (!dm_barverkaeufe_g || !dm_barverkaeufe_g->tbl_barverkauferfassen->Offen() || dm_barverkaeufe_g->tbl_barverkauferfassen->rowCount() == 0)
        return;
    ShowGesamtAufDisplay();
}

// ---- Table title

void Tfrm_barverkauf_g::lbl_tischbezClick() {
    const QString fehler = TischnummerFehler(ed_tischnummer->text());
    if (!fehler.isEmpty()) {
        ShowMessage(fehler);
        return;
    }
    const int tisch = ed_tischnummer->text().trimmed().toInt();
    std::optional<QString> alt;
    try {
        alt = LeseTischTitel(tisch);
    } catch (const std::exception& e) {
        ShowMessage(ExceptionMessage(e));
        return;
    }
    if (!alt) {
        ShowMessage(TischmenueMeldung(TTischmenueErgebnis::NichtGefunden));
        return;
    }
    const QString neu = Titeleingabe ? Titeleingabe() : QStringLiteral("-1");
    if (neu == QLatin1String("-1"))
        return;
    TTischmenueErgebnis e = TTischmenueErgebnis::Unveraendert;
    try {
        e = AendereTischTitel(tisch, *alt, neu);
    } catch (const std::exception& x) {
        ShowMessage(ExceptionMessage(x));
        return;
    }
    if (e == TTischmenueErgebnis::Unveraendert)
        return;
    if (e != TTischmenueErgebnis::Erledigt) {
        ShowMessage(TischmenueMeldung(e));
        return;
    }
    lbl_tischbez->setText(neu);
    if (QLabel* lang = findChild<QLabel*>(QStringLiteral("lbl_tischbez2")))
        lang->setText(neu);
    if (TischTitelGeaendert)
        TischTitelGeaendert(tisch, neu);
}

// ---- Kitchen tickets: one per group or one per article, never both

void Tfrm_barverkauf_g::cb_fuerjedegruppeeineneigenenkuechenbonClick() {
    if (Haken(this, "cb_fuerjedegruppeeineneigenenkuechenbon"))
        findChild<QCheckBox*>(QStringLiteral("cb_einzelkuechenbon"))->setChecked(false);
}

void Tfrm_barverkauf_g::cb_einzelkuechenbonClick() {
    if (Haken(this, "cb_einzelkuechenbon"))
        findChild<QCheckBox*>(QStringLiteral("cb_fuerjedegruppeeineneigenenkuechenbon"))->setChecked(false);
}

// ---- Article creation

void Tfrm_barverkauf_g::btn_artikelClick() {
    if (!OpenRegisteredForm(QStringLiteral("Tfrm_kassaartikel"), QStringLiteral("modal"))) {
        ShowMessage(kNichtVerfuegbar);
        return;
    }
    // new or moved articles show at once
    m_artikel->LoadGruppenButtons(1);
    m_artikel->bg_alleClick();
}

QVariantMap Tfrm_barverkauf_g::tbl_artikelnNewRecord() const {
    return KassenArtikelNeuWerte(ErsteArtikelgruppe(), Session().KleinunternehmerMode, Now());
}

// ---- Save hook: the till's identity and RKSV switch for every reader of the settings row

void Tfrm_barverkauf_g::FormStorage1SavePlacement() {
    try {
        WriteKassenIDG(Text(this, "ed_kassenID"));
        WriteRKSVG(Haken(this, "sw_rksv2017"));
    } catch (const std::exception&) {
        WriteProtokoll(ProtokollText(kRksvSetzenFehler));
    }
}

// ---- Dispenser log: only a click of the mouse is logged

void Tfrm_barverkauf_g::cb_schankverwendenMouseUp() {
    auto* box = findChild<QCheckBox*>(QStringLiteral("cb_schankverwenden"));
    if (!box || !box->property(kMausKlick).toBool())
        return;
    box->setProperty(kMausKlick, false);
    try {
        WriteProtokoll(ProtokollText(Haken(this, "cb_schankverwenden") ? kSchankAktiviert : kSchankDeaktiviert));
    } catch (const std::exception&) {
        // the switch works without its log line
    }
}

// ---- Kitchen note of the selected line

void Tfrm_barverkauf_g::btn_kuecheninfoClick() {
    const int tisch = Tischnummer();
    const int position = m_positionen->AktuellePosition();
    if (tisch <= 0 || position <= 0)
        return;
    QStringList texte;
    for (QLineEdit* e : m_einstellungen1->ed_btext)
        texte << e->text();
    Session().SelectedCode.clear();
    if (Kuecheninfo)
        Kuecheninfo(tisch, position, texte);
    const QString code = Session().SelectedCode;
    if (!code.isEmpty()) {
        findChild<QCheckBox*>(QStringLiteral("cb_mit"))->setChecked(code.at(0) == QLatin1Char('1'));
        findChild<QCheckBox*>(QStringLiteral("cb_ohne"))->setChecked(code.size() > 1 && code.at(1) == QLatin1Char('1'));
    }
    if (dm_barverkaeufe_g)
        dm_barverkaeufe_g->Aktualisieren();
}

// ---- PLU pad, quantity keys, interim bill

void Tfrm_barverkauf_g::cb_pluClick() { m_eingabe->pnl_plu->setVisible(Haken(this, "cb_plu")); }

void Tfrm_barverkauf_g::cb_menge_waehlbarClick() {
    const bool an = Haken(this, "cb_menge_waehlbar");
    for (QWidget* w : {static_cast<QWidget*>(m_kopf->M1), static_cast<QWidget*>(m_kopf->M2), static_cast<QWidget*>(m_kopf->M3),
                       static_cast<QWidget*>(m_kopf->M4), static_cast<QWidget*>(m_kopf->MMinus)})
        w->setVisible(an);
    for (const char* name : {"lbl_menge", "pnl_menge"})
        if (QWidget* w = findChild<QWidget*>(QLatin1String(name)))
            w->setVisible(an);
}

void Tfrm_barverkauf_g::cb_keinkellnerzettelClick() {
    const bool aus = Haken(this, "cb_keinkellnerzettel");
    m_zahlung->btn_kellnerzettel->setVisible(!aus);
    if (QWidget* p = findChild<QWidget*>(QStringLiteral("pnl_kellnerzettel")))
        p->setVisible(!aus);
}

// ---- Service key combinations, each approved by the PIN of a full-access employee

bool Tfrm_barverkauf_g::Servicetaste(int key, Qt::KeyboardModifiers modifiers, bool gedrueckt) {
    const int k = Kombination(key, modifiers);
    if (k == 0)
        return false;
    // the first combination acts on key down and on key up: one approval for both
    if (gedrueckt) {
        m_servicetaste = 0;
        if (!Darf(TGastroAktion::Servicefunktionen))
            return true;
        m_servicetaste = k;
        if (k == 1) {
            if (QWidget* f = findChild<QWidget*>(QStringLiteral("pnl_filter")))
                f->setEnabled(!f->isEnabled());
            for (const char* name : {"sw_kassensichv", "pnl_tseeinstellungen", "sw_rksv2017", "sw_terminal_zvt"})
                if (QWidget* w = findChild<QWidget*>(QLatin1String(name)))
                    w->setEnabled(true);
            for (const char* name : {"cb_zeitaktualisieren", "ed_zeitaktualisieren", "cb_fehlfunktionaufrechnung"})
                if (QWidget* w = findChild<QWidget*>(QLatin1String(name)))
                    w->setVisible(true);
        }
        return true;
    }
    if (m_servicetaste != k)
        return true;
    m_servicetaste = 0;
    auto umschalten = [this](const char* name, bool sichtbar) {
        if (QWidget* w = findChild<QWidget*>(QLatin1String(name))) {
            if (sichtbar)
                w->setVisible(w->isHidden());
            else
                w->setEnabled(!w->isEnabled());
        }
    };
    switch (k) {
    case 1:
        umschalten("rg_bruttonetto", false);
        umschalten("cb_proformarechnung", true);
        if (auto* b = findChild<QCheckBox*>(QStringLiteral("cb_angestellteerzwingen")))
            b->setChecked(!b->isChecked());
        umschalten("btn_TagesabrechnungenNummernVergabe", true);
        umschalten("btn_rksvfuellen", true);
        if (QWidget* w = findChild<QWidget*>(QStringLiteral("gb_epson")))
            w->show();
        break;
    case 2: umschalten("sw_kassenbuchg", false); break;
    case 3: {
        // the visible day-closing panel is the sign of full access
        QWidget* p = findChild<QWidget*>(QStringLiteral("pnl_rechtsaussen"));
        const bool voll = p ? p->isHidden() : Zugang() != TGastroZugang::Voll;
        if (voll)
            ApplyKassaVoll();
        else
            ApplyKassaGesperrt();
        break;
    }
    default: break;
    }
    return true;
}

// ---- Function barcode

bool Tfrm_barverkauf_g::IstFunktionsbarcode() const {
    return Haken(this, "cb_funktionsbarcode") && m_eingabe->ed_barcode->text().trimmed() == kFunktionsbarcodeBar;
}

void Tfrm_barverkauf_g::FunktionsbarcodeAbrechnen() {
    // emptied first: whatever the settlement does, a second key finds nothing to settle
    m_eingabe->ed_barcode->clear();
    QPushButton* bar = m_zahlung->btn_speichern_bon;
    // as the cash button does, and only where that button could be pressed
    if (!bar->isEnabled())
        return;
    btn_speichernClick(bar);
}
