// Construction of the order page: what it adds to the skeleton of the entry pages, and its connections.
#include "documents/entry/frm_artikelpositionen_au.h"

#include "core/errors.h"
#include "core/ui/controls.h"
#include "core/ui/datensteuerung.h"
#include "core/ui/fenstergrid.h"
#include "core/ui/formstorage.h"
#include "documents/entry/frm_artikelpositionen.h"
#include "documents/entry/positionsfelder.h"
#include "documents/rules/erfassungstabelle.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QSpinBox>
#include <QTabWidget>
#include <QTableView>
#include <QTextEdit>
#include <QVBoxLayout>

namespace {
const TSeitenDef kAuftrag{
    .Art = baAuftrag,
    .Name = "Auftrag",
    .Suffix = "au",
    .Titel = "AUFTRAG ERFASSEN",
    .Kontext = akAuftrag,
    .EmpfaengerKontext = akAuftragEmpfaenger,
    .Knopf = "btn_auftrag",
    .KnopfText = "Auftrag",
    .Reiter = "pc_auftraege",
    .Drucken = "btn_auftragdrucken",
    .Mailen = "btn_auftrag_mailen",
    .Nummer = "ed_auftrag_nummer",
    .Speicher = "fs_auftraege",
    .Recht = brAU_Erfassung,
    .Tabs = {{"ts_auftrag", "Erfassung"}, {"ts_uebersicht_au", "Übersicht"}, {"ts_einstellungen_au", "Einstellungen"},
             {"ts_email_au", "Email Einstellungen"}, {"ts_uebersetzungen_au", "Übersetzung"}},
    .Uebersetzung = "ts_uebersetzungen_au",
    .Textseite = "au",
    .F9Nummer = true,
};

QLabel* Anzeige(QWidget* parent, const char* name) {
    auto* l = Named<QLabel>(parent, name);
    l->setFrameShape(QFrame::StyledPanel);
    l->setMinimumWidth(70);
    return l;
}

QLineEdit* Versteckt(QWidget* parent, const char* name) {
    QLineEdit* e = Named<QLineEdit>(parent, name);
    e->hide();
    return e;
}

QPushButton* Klickknopf(QWidget* parent, const char* name, const QString& text) {
    QPushButton* b = MakeButton(parent, name, text);
    b->setFocusPolicy(Qt::ClickFocus);
    return b;
}

// The layout of a tab, made when it has none yet.
QVBoxLayout* Spalte(QWidget* w) {
    if (auto* l = qobject_cast<QVBoxLayout*>(w->layout()))
        return l;
    return new QVBoxLayout(w);
}
} // namespace

TAuftragsSeite::TAuftragsSeite(Tfrm_artikelpositionen& rahmen) : TErfassungsSeite(rahmen, kAuftrag) {}

void TAuftragsSeite::Aufbauen() {
    TErfassungsSeite::Aufbauen();
    s.KopfOk = [this] { btn_kopfok_stammkunde_auClick(); };
    s.Speichern = [this](QObject* sender) { btn_auftragdruckenClick(sender); };
    s.ArtikelExit = [this] { ed_artikel_auExit(); };
    s.MengeExit = [this] { ed_menge_auExit(); };
    pc_auftraege = s.pc;
    ts_auftrag = s.ts_erfassung;
    ts_uebersicht_au = Tab("ts_uebersicht_au");
    ts_einstellungen_au = Tab("ts_einstellungen_au");
    ts_email_au = Tab("ts_email_au");
    ts_uebersetzungen_au = Tab("ts_uebersetzungen_au");
    ed_kundengruppe_au = s.ed_kundengruppe;
    ed_kundensuche_au = s.ed_kundensuche;
    gr_kunden_au = s.gr_kunden;
    ed_artikelgruppe_au = s.ed_artikelgruppe;
    ed_artikelsuche_au = s.ed_artikelsuche;
    gr_artikeln_au = s.gr_artikeln;
    pnl_kopf_au = s.pnl_kopf;
    lbl_modus_au = s.lbl_modus;
    ed_datum_au = s.ed_datum;
    ed_kunde_au = s.ed_kunde;
    ed_kunde_au_name = s.ed_kunde_name;
    lbl_strasse_au = s.lbl_strasse;
    lbl_plz_ort_au = s.lbl_plz_ort;
    ed_rechnungsempfaenger_au = s.ed_rechnungsempfaenger;
    ed_rechnungsempfaenger_au_name = s.ed_rechnungsempfaenger_name;
    sw_einmalkunde_au = s.sw_einmalkunde;
    pnl_einmalkunde_au = s.pnl_einmalkunde;
    ed_einmalkunde_au = s.ed_einmalkunde;
    ed_strasse_au = s.ed_strasse;
    ed_plz_au = s.ed_plz;
    ed_ort_au = s.ed_ort;
    ed_einmalkunde_au_nummer = s.ed_einmalkunde_nummer;
    btn_kopfok_stammkunde_au = s.btn_kopfok_stammkunde;
    btn_kopfok_einmalkunde_au = s.btn_kopfok_einmalkunde;
    pnl_details_au = s.pnl_details;
    ed_artikel_au = s.ed_artikel;
    ed_artikel_au_name = s.ed_artikel_name;
    ed_menge_au = s.ed_menge;
    ed_einzelpreis_au = s.ed_einzelpreis;
    ed_rabatt_au = s.ed_rabatt;
    ed_text_au = s.ed_text;
    ed_einkaufspreis_au = s.ed_einkaufspreis;
    gr_artikelpositionen_au = s.gr_artikelpositionen;
    pnl_fuss_au = s.pnl_fuss;
    ed_periode_au = s.ed_periode;
    ed_auftrag_nummer = s.ed_nummer;
    pb_au = s.pb;
    btn_auftragdrucken = s.btn_drucken;
    btn_auftrag_mailen = s.btn_mailen;
    btn_cancel_au = s.btn_cancel;
    cb_drucker_au = s.cb_drucker;
    cb_papier_au = s.cb_papier;
    cb_zufuhr_au = s.cb_zufuhr;
    ed_anzahl_au = s.ed_anzahl;

    // The save choice, the hidden link to a delivery note and the one-time customer's delivery address.
    rg_auswahl_au = new TRadioGroup(QString(), {QStringLiteral("Speichern && Drucken"), QStringLiteral("nur speichern")}, s.pnl_fuss);
    rg_auswahl_au->setObjectName(QStringLiteral("rg_auswahl_au"));
    rg_auswahl_au->SetItemIndex(0);
    static_cast<QVBoxLayout*>(s.pnl_fuss->layout())->insertWidget(0, rg_auswahl_au);
    ed_lsperiode = Versteckt(s.pnl_kopf, "ed_lsperiode");
    ed_lsnummer = Versteckt(s.pnl_kopf, "ed_lsnummer");
    ed_hinweis_ls = Versteckt(s.pnl_kopf, "ed_hinweis_ls");
    ed_datum_ls_m = Named<QDateEdit>(s.pnl_kopf, "ed_datum_ls_m");
    ed_datum_ls_m->hide();
    me_lieferadresse_au = Named<QPlainTextEdit>(s.pnl_einmalkunde, "me_lieferadresse_au");
    me_lieferadresse_au->setMaximumHeight(70);
    static_cast<QFormLayout*>(s.pnl_einmalkunde->layout())->insertRow(4, QStringLiteral("Lieferadresse falls \nungleich oben"),
                                                                       me_lieferadresse_au);
    ed_anzahl_au->setValue(1);

    // Header: the help of the order entry and the field buttons of customer and recipient.
    btn_help_au = Klickknopf(pnl_kopf_au, "btn_help_au", QStringLiteral("?"));
    // top right as on the other pages: below the header's button the one-time panel would cover it
    auto* kopf = static_cast<QGridLayout*>(pnl_kopf_au->layout());
    kopf->addWidget(btn_help_au, 0, kopf->columnCount());
    connect(ed_kunde_au->addAction(QIcon::fromTheme(QStringLiteral("edit-find")), QLineEdit::TrailingPosition), &QAction::triggered,
            this, Geschuetzt(&TAuftragsSeite::ed_kunde_auButtonClick));
    connect(ed_rechnungsempfaenger_au->addAction(QIcon::fromTheme(QStringLiteral("edit-find")), QLineEdit::TrailingPosition),
            &QAction::triggered, this, Geschuetzt(&TAuftragsSeite::ed_rechnungsempfaenger_auButtonClick));

    // Positions: unit, total and price source beside the fields, the buttons below them.
    auto* grid = static_cast<QGridLayout*>(pnl_details_au->layout());
    DBEdit4 = Named<QLineEdit>(pnl_details_au, "DBEdit4");
    DBEdit4->setMaxLength(10);
    DBEdit4->setFocusPolicy(Qt::ClickFocus);
    DBEdit5 = Anzeige(pnl_details_au, "DBEdit5");
    DBText3 = Anzeige(pnl_details_au, "DBText3");
    const int spalte = grid->columnCount();
    grid->addWidget(new QLabel(QStringLiteral("EH"), pnl_details_au), 0, spalte);
    grid->addWidget(DBEdit4, 1, spalte);
    grid->addWidget(new QLabel(QStringLiteral("Gesamt"), pnl_details_au), 0, spalte + 1);
    grid->addWidget(DBEdit5, 1, spalte + 1);
    grid->addWidget(new QLabel(QStringLiteral("Info"), pnl_details_au), 0, spalte + 2);
    grid->addWidget(DBText3, 1, spalte + 2);
    s.felder->Text(DBEdit4, QStringLiteral("Einheit"));
    s.felder->Betrag(DBEdit5, QStringLiteral("Gesamt"));
    s.felder->Anzeige(DBText3, QStringLiteral("Info"));
    auto* knoepfe = new QHBoxLayout;
    BitBtn2 = MakeButton(pnl_details_au, "BitBtn2", QStringLiteral("+ Position"));
    btn_zusatz_au = Klickknopf(pnl_details_au, "btn_zusatz_au", QStringLiteral("Zusatztext"));
    btn_artikelstamm_au = Klickknopf(pnl_details_au, "btn_artikelstamm_au", QStringLiteral("ArSt"));
    btn_artikelliste_au = Klickknopf(pnl_details_au, "btn_artikelliste_au", QStringLiteral("ArLi"));
    knoepfe->addWidget(BitBtn2);
    knoepfe->addStretch(1);
    knoepfe->addWidget(btn_zusatz_au);
    knoepfe->addWidget(btn_artikelstamm_au);
    knoepfe->addWidget(btn_artikelliste_au);
    grid->addLayout(knoepfe, 2, 0, 1, grid->columnCount());

    // Footer: head and foot text, preview; the texts of the order being keyed stay hidden.
    auto* fuss = static_cast<QVBoxLayout*>(pnl_fuss_au->layout());
    auto* texte = new QHBoxLayout;
    btn_kopftext_au = Klickknopf(pnl_fuss_au, "btn_kopftext_au", QStringLiteral("Kopf"));
    btn_fusstext_au = Klickknopf(pnl_fuss_au, "btn_fusstext_au", QStringLiteral("Abschl."));
    btn_au_vorschau = Klickknopf(pnl_fuss_au, "btn_au_vorschau", QStringLiteral("Vorschau"));
    texte->addStretch(1);
    texte->addWidget(btn_kopftext_au);
    texte->addWidget(btn_fusstext_au);
    texte->addWidget(btn_au_vorschau);
    fuss->insertLayout(1, texte);
    re_kopftext_au = Named<QTextEdit>(pnl_fuss_au, "re_kopftext_au");
    re_fusstext_au = Named<QTextEdit>(pnl_fuss_au, "re_fusstext_au");
    for (QTextEdit* t : {re_kopftext_au, re_fusstext_au}) {
        t->setAcceptRichText(false);
        t->hide();
    }
    for (int i = 0; i < 2; ++i)
        rg_auswahl_au->Button(i)->setFocusPolicy(Qt::ClickFocus);

    // Settings: clerk, letterhead, the buttons of the proposed texts, help.
    auto* box = new QGroupBox(QStringLiteral("Auftrag"), ts_einstellungen_au);
    auto* form = new QFormLayout(box);
    ed_bearbeiter_au = Named<QLineEdit>(box, "ed_bearbeiter_au");
    cb_BearbeitervonLogin_au = MakeCheck(box, "cb_BearbeitervonLogin_au", QStringLiteral("oder Bearbeiter von Login"));
    cb_firmenkopf_au = MakeCheck(box, "cb_firmenkopf_au", QStringLiteral("Firmenkopf andrucken"), true);
    btn_kopftextsetzen_au = MakeButton(box, "btn_kopftextsetzen_au", QStringLiteral("Kopftext"));
    btn_fusstextsetzen_au = MakeButton(box, "btn_fusstextsetzen_au", QStringLiteral("Abschlusstext"));
    SpeedButton3 = MakeButton(box, "SpeedButton3", QStringLiteral("?"));
    form->addRow(QStringLiteral("Bearbeiter"), ed_bearbeiter_au);
    form->addRow(cb_BearbeitervonLogin_au);
    form->addRow(cb_firmenkopf_au);
    form->addRow(btn_kopftextsetzen_au, btn_fusstextsetzen_au);
    form->addRow(SpeedButton3);
    Spalte(ts_einstellungen_au)->insertWidget(1, box);

    auto* hinweis = MakeLabel(ts_email_au, "lbl_hinweis_email_au",
                              QStringLiteral("Hinweis: Falls die Emails nicht versendet werden können so setzen sie in den\n"
                                             "Einstellungen (Lasche Sonstiges) das Hakerl smtp: und versuchen sie es nochmals."));
    static_cast<QFormLayout*>(ts_email_au->layout())->addRow(hinweis);

    // The keyboard's way through an order: customer, confirmation; article, quantity, text, "+".
    QWidget::setTabOrder(ed_kunde_au, btn_kopfok_stammkunde_au);
    QWidget::setTabOrder(btn_kopfok_stammkunde_au, ed_rechnungsempfaenger_au);
    QWidget::setTabOrder(ed_einmalkunde_au, ed_strasse_au);
    QWidget::setTabOrder(ed_strasse_au, ed_plz_au);
    QWidget::setTabOrder(ed_plz_au, ed_ort_au);
    QWidget::setTabOrder(ed_ort_au, me_lieferadresse_au);
    QWidget::setTabOrder(me_lieferadresse_au, btn_kopfok_einmalkunde_au);
    QWidget::setTabOrder(ed_artikel_au, ed_artikel_au_name);
    QWidget::setTabOrder(ed_artikel_au_name, ed_menge_au);
    QWidget::setTabOrder(ed_menge_au, ed_einzelpreis_au);
    QWidget::setTabOrder(ed_einzelpreis_au, ed_rabatt_au);
    QWidget::setTabOrder(ed_rabatt_au, ed_text_au);
    QWidget::setTabOrder(ed_text_au, ed_einkaufspreis_au);
    QWidget::setTabOrder(ed_einkaufspreis_au, BitBtn2);
    QWidget::setTabOrder(BitBtn2, ed_auftrag_nummer);
    QWidget::setTabOrder(ed_auftrag_nummer, ed_periode_au);
    QWidget::setTabOrder(ed_periode_au, btn_auftragdrucken);

    s.storage->StoredProps << QStringLiteral("ed_bearbeiter_au.text") << QStringLiteral("cb_BearbeitervonLogin_au.checked")
                           << QStringLiteral("cb_firmenkopf_au.checked");

    Tfrm_artikelpositionen& r = Rahmen();
    connect(ed_kunde_au, &QLineEdit::textChanged, this, Geschuetzt(&TAuftragsSeite::ed_kunde_auChange));
    connect(ed_rechnungsempfaenger_au, &QLineEdit::textChanged, this, Geschuetzt(&TAuftragsSeite::ed_rechnungsempfaenger_auChange));
    connect(sw_einmalkunde_au, &QCheckBox::toggled, this, [this](bool an) {
        RunGuarded([&] { an ? sw_einmalkunde_auOn() : sw_einmalkunde_auOff(); });
    });
    connect(gr_kunden_au, &QTableView::doubleClicked, this, Geschuetzt(&TAuftragsSeite::gr_kunden_auDblClick));
    connect(gr_artikeln_au, &QTableView::doubleClicked, this, Geschuetzt(&TAuftragsSeite::gr_artikeln_auDblClick));
    VerbindePicker();
    r.RegistriereFeld(ed_kunde_au, [this] { ed_kunde_auEnter(); }, [this] { ed_kunde_auExit(); });
    r.RegistriereFeld(ed_rechnungsempfaenger_au, [this] { ed_rechnungsempfaenger_auEnter(); }, [this] { ed_rechnungsempfaenger_auExit(); });
    r.RegistriereFeld(ed_periode_au, [this] { ed_periode_auEnter(); }, [this] { ed_periode_auExit(); });
    r.RegistriereFeld(ed_auftrag_nummer, [this] { ed_auftrag_nummerEnter(); }, [this] { SetStatus(1, QString()); });
    r.RegistriereFeld(ed_artikel_au, [this] { ed_artikel_auEnter(); }, [this] { ed_artikel_auExit(); });
    r.RegistriereFeld(ed_menge_au, [this] { ed_menge_auEnter(); }, [this] { ed_menge_auExit(); });
    r.RegistriereFeld(ed_einzelpreis_au, {}, [this] { ed_einzelpreis_auExit(); });
    r.RegistriereFeld(ed_rabatt_au, {}, [this] { ed_rabatt_auExit(); });
    ed_artikel_au->installEventFilter(new TTastenFilter(ed_artikel_au, [this](int key) { return ed_artikel_auKeyDown(key); }));

    connect(BitBtn2, &QPushButton::clicked, this, Geschuetzt(&TAuftragsSeite::BitBtn2Click));
    connect(btn_cancel_au, &QPushButton::clicked, this, Geschuetzt(&TAuftragsSeite::btn_cancel_auClick));
    connect(btn_zusatz_au, &QPushButton::clicked, this, Geschuetzt(&TAuftragsSeite::btn_zusatz_auClick));
    connect(btn_artikelstamm_au, &QPushButton::clicked, this, Geschuetzt(&TAuftragsSeite::btn_artikelstamm_auClick));
    connect(btn_artikelliste_au, &QPushButton::clicked, this, Geschuetzt(&TAuftragsSeite::btn_artikelliste_auClick));
    connect(btn_kopftext_au, &QPushButton::clicked, this, Geschuetzt(&TAuftragsSeite::btn_kopftext_auClick));
    connect(btn_fusstext_au, &QPushButton::clicked, this, Geschuetzt(&TAuftragsSeite::btn_fusstext_auClick));
    connect(btn_au_vorschau, &QPushButton::clicked, this, Geschuetzt(&TAuftragsSeite::btn_au_vorschauClick));
    connect(rg_auswahl_au, &TRadioGroup::Click, this, Geschuetzt(&TAuftragsSeite::rg_auswahl_auClick));
    connect(cb_drucker_au, &QComboBox::activated, this, Geschuetzt(&TAuftragsSeite::cb_drucker_auChange));
    connect(btn_kopftextsetzen_au, &QPushButton::clicked, this, Geschuetzt(&TAuftragsSeite::btn_kopftextsetzen_auClick));
    connect(btn_fusstextsetzen_au, &QPushButton::clicked, this, Geschuetzt(&TAuftragsSeite::btn_fusstextsetzen_auClick));
    connect(btn_help_au, &QPushButton::clicked, this, Geschuetzt(&TAuftragsSeite::btn_help_auClick));
    connect(SpeedButton3, &QPushButton::clicked, this, Geschuetzt(&TAuftragsSeite::SpeedButton3Click));
}

void TAuftragsSeite::VerbindeTabelle() {
    if (!BindeTabelle())
        return;
    DBNavigator2 = PositionsNavigator(DBNavigator2, "DBNavigator2");
}
