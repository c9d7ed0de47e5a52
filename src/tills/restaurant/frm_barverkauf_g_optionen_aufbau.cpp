// The restaurant till's option pages are built here: the thirteen pages on "Einstellungen", the buttons of
// the options beside them, the wiring that fills the till's option records at each change and the storage
// (`FormStorage1`) with its hooks. The pages own their controls and handlers; the till connects what they
// ask of the sale page.

#include "core/exceptions.h"
#include "core/prompts.h"
#include "core/session.h"
#include "tills/fiscal/kassenbuch.h"
#include "core/ui/controls.h"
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
#include "tills/restaurant/frm_beilageninfo.h"
#include "tills/restaurant/gastroformstorage.h"
#include "tills/rules/gastrooptionen.h"
#include "tills/restaurant/panel_g_eingabe.h"
#include "tills/restaurant/panel_g_kopf.h"
#include "tills/restaurant/panel_g_zahlung.h"
#include "tills/retail/frm_tastatur.h"

#include <QBoxLayout>
#include <QCheckBox>
#include <QComboBox>
#include <QDoubleSpinBox>
#include <QFrame>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalBlocker>
#include <QSpinBox>
#include <QTabWidget>

void Tfrm_barverkauf_g::OptionenAufbauen() {
    pc_einstellungen = new QTabWidget(ts_einstellungen);
    pc_einstellungen->setObjectName(QStringLiteral("pc_einstellungen"));
    m_einstellungen1 = new TGastroSeiteEinstellungen1(pc_einstellungen);
    m_einstellungen2 = new TGastroSeiteEinstellungen2(pc_einstellungen);
    m_einstellungen3 = new TGastroSeiteEinstellungen3(pc_einstellungen);
    m_bondrucker = new TGastroSeiteBonDrucker(pc_einstellungen);
    m_kassensichv = new TGastroSeiteKassenSichV(pc_einstellungen);
    m_rksv = new TGastroSeiteRksv(pc_einstellungen);
    m_zahlungsterminal = new TGastroSeiteZahlungsterminal(pc_einstellungen);
    m_kundendisplay = new TGastroSeiteKundendisplay(pc_einstellungen);
    m_happyhour = new TGastroSeiteHappyhour(pc_einstellungen);
    m_sonstiges = new TGastroSeiteSonstiges(pc_einstellungen);
    m_schankanlage = new TGastroSeiteSchankanlage(pc_einstellungen);
    m_scanner = new TGastroSeiteScanner(pc_einstellungen);
    m_email = new TGastroSeiteEmailRechnung(pc_einstellungen);
    QWidget* const seiten[] = {m_einstellungen1, m_einstellungen2, m_einstellungen3, m_bondrucker, m_kassensichv,
                               m_rksv,           m_zahlungsterminal, m_kundendisplay, m_happyhour, m_sonstiges,
                               m_schankanlage,   m_scanner,          m_email};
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
    m_bondrucker->Druckerkatalog = &Druckerkatalog;
    m_kundendisplay->Druckerkatalog = &Druckerkatalog;
    m_bondrucker->FuelleDruckerlisten();
    m_kundendisplay->FuelleDruckerliste();

    // every change of an option fills the records the till's rules read (the storage keeps the controls by
    // their names, so the wiring follows the option list)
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
    // "Kassenbuch führen" switched on during the day: the day's receipts stored before come into the cash book,
    // so its level, the Z report and the closing's export hold the same cash
    connect(m_einstellungen2->sw_kassenbuchg, &QCheckBox::clicked, this, [this](bool an) {
        if (!an)
            return;
        try {
            NachbucheOffeneBelege(TAbrechnungsKasse::Gastro, Session().CurrentFirma, AbrechnungsOptionen.Kassennummer.trimmed().toInt());
        } catch (const std::exception& e) {
            ShowMessage(ExceptionMessage(e));
        }
    });
    // what the pages' handlers show or hide on the sale page; a restore sets the boxes with their signals
    // blocked and applies all effects once (ApplyOptionen)
    TGastroSeiteEinstellungen3* e3 = m_einstellungen3;
    connect(e3, &TGastroSeiteEinstellungen3::AusserhausSichtbar, this, &Tfrm_barverkauf_g::ZeigeAusserhaus);
    connect(e3, &TGastroSeiteEinstellungen3::PluSichtbar, m_eingabe->pnl_plu, &QWidget::setVisible);
    connect(e3, &TGastroSeiteEinstellungen3::MengenschalterSichtbar, this, &Tfrm_barverkauf_g::ZeigeMengenschalter);
    connect(e3, &TGastroSeiteEinstellungen3::KellnerzettelSichtbar, this, &Tfrm_barverkauf_g::ZeigeKellnerzettel);
    // the options whose effects reach the settlement or the sale page's record-driven parts
    connect(e3->cb_trinkgeld, &QCheckBox::toggled, this, &Tfrm_barverkauf_g::cb_trinkgeldClick);
    for (QCheckBox* b : {e3->cb_tischbezlang, e3->cb_kellnereinkommen, e3->cb_kundeneingabe})
        connect(b, &QCheckBox::toggled, this, &Tfrm_barverkauf_g::ApplyVerkaufsOptionen);
    connect(e3->rg_schaltknopfwahl, &TRadioGroup::Click, this, [this] {
        m_zahlung->rg_schaltknopfwahlClick(m_einstellungen3->rg_schaltknopfwahl->ItemIndex());
    });
    connect(m_kopf->sw_ausserhaus, &QCheckBox::toggled, this, &Tfrm_barverkauf_g::sw_ausserhausOn);
    // the employee chosen for a button is kept in its hidden number field
    connect(m_angestelltenwahl, &TGastroAngestelltenEinstellungen::CloseUp, this,
            [this](int n) { m_einstellungen1->ed_nra.at(n - 1)->setText(Optionen.ed_nra.value(n - 1)); });

    m_eingabe->cb_plu = e3->cb_plu;

    TastenfilterAufbauen();
    // the caption names the till as its number stands, at once; a number typed is taken when the field is left
    connect(m_einstellungen1->ed_kassanummer, &QLineEdit::textChanged, this,
            [this](const QString& nummer) { setWindowTitle(QStringLiteral("KASSE NR.: ") + nummer); });
    connect(m_einstellungen1->ed_kassanummer, &QLineEdit::editingFinished, this, [this] {
        if (m_rksvKassa > 0)
            FiskalIdentitaetUebernehmen();
    });
    // each page change names the till; the settings page shows the kitchen-note texts on their previews
    connect(pc_main, &QTabWidget::currentChanged, this, [this] {
        setWindowTitle(QStringLiteral("KASSE NR.: ") + m_einstellungen1->ed_kassanummer->text());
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
        if (QCheckBox* b = m_einstellungen3->cb_kundeunterschrift; Session().ErststartDeutschland) {
            const QSignalBlocker still(b);
            b->setChecked(true);
        }
        ApplyOptionen();
    };
    FormStorage1->VorSpeichern = [this] { m_sonstiges->cb_fenster->setChecked(isMaximized()); };
    FormStorage1->SavePlacement = [this] { FormStorage1SavePlacement(); };
    ApplyOptionen();
}
