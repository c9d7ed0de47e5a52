// Construction of what only the offer page's entry, settings and mail tabs have, and their connections.
#include "documents/entry/frm_artikelpositionen.h"

#include "core/data/dataset.h"
#include "core/errors.h"
#include "core/ui/controls.h"
#include "core/ui/datensteuerung.h"
#include "core/ui/fenstergrid.h"
#include "core/ui/formstorage.h"
#include "documents/rules/angebotspeichern.h"
#include "documents/rules/erfassungstabelle.h"
#include "documents/entry/positionsfelder.h"
#include "masterdata/stammdaten.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QSpinBox>
#include <QStyledItemDelegate>
#include <QTabWidget>
#include <QTableView>
#include <QTextEdit>
#include <QVBoxLayout>

namespace {
template <class W>
W* Neu(QWidget* parent, const char* name) {
    auto* w = new W(parent);
    w->setObjectName(QString::fromLatin1(name));
    return w;
}

QPushButton* Klickknopf(QWidget* parent, const char* name, const QString& text) {
    QPushButton* b = MakeButton(parent, name, text);
    b->setFocusPolicy(Qt::ClickFocus);
    return b;
}

QVBoxLayout* Spalte(QWidget* w) {
    if (auto* l = qobject_cast<QVBoxLayout*>(w->layout()))
        return l;
    return new QVBoxLayout(w);
}

// Keys of one field handed to its handler before the field sees them.
class TTastenFilter : public QObject {
public:
    TTastenFilter(QObject* parent, std::function<bool(int)> handler) : QObject(parent), m_handler(std::move(handler)) {}

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() != QEvent::KeyPress)
            return QObject::eventFilter(watched, event);
        bool erledigt = false;
        RunGuarded([&] { erledigt = m_handler(static_cast<QKeyEvent*>(event)->key()); });
        return erledigt;
    }

private:
    std::function<bool(int)> m_handler;
};

// The offer grid's colours: pseudo rows in their own colour, the markup green or red.
class TAngebotsFarben : public QStyledItemDelegate {
public:
    TAngebotsFarben(Tfrm_artikelpositionen* form, QTableView* grid) : QStyledItemDelegate(grid), m_form(form) {}

protected:
    void initStyleOption(QStyleOptionViewItem* option, const QModelIndex& index) const override {
        QStyledItemDelegate::initStyleOption(option, index);
        const auto* ansicht = qobject_cast<const TDataSetAnsicht*>(index.model());
        if (!ansicht)
            return;
        const int spalteArtikel = ansicht->Spalte(QStringLiteral("Artikel"));
        const QString artikel = spalteArtikel < 0 ? QString() : index.siblingAtColumn(spalteArtikel).data(Qt::EditRole).toString();
        const QString feld = index.column() == ansicht->Spalte(QStringLiteral("UeEKPR")) ? QStringLiteral("UeEKPR") : QString();
        const bool markiert = option->state & QStyle::State_Selected;
        QColor hintergrund, schrift;
        m_form->gr_artikelpositionen_anGetCellParams(artikel, feld, index.data(Qt::EditRole).toDouble(), markiert, hintergrund,
                                                      schrift);
        if (hintergrund.isValid() && !markiert)
            option->backgroundBrush = hintergrund;
        if (schrift.isValid()) {
            option->palette.setColor(QPalette::Text, schrift);
            option->palette.setColor(QPalette::HighlightedText, schrift);
        }
    }

private:
    Tfrm_artikelpositionen* m_form;
};
} // namespace

void Tfrm_artikelpositionen::BaueAngebotsErfassung() {
    TBelegSeite& s = Seite(baAngebot);
    pc_angebote = s.pc;
    ts_angebot = s.ts_erfassung;
    ts_uebersicht_an = s.pc->findChild<QWidget*>(QStringLiteral("ts_uebersicht_an"));
    ts_einstellungen_an = s.pc->findChild<QWidget*>(QStringLiteral("ts_einstellungen_an"));
    ts_textbausteine = s.pc->findChild<QWidget*>(QStringLiteral("ts_textbausteine"));
    ts_email_an = s.pc->findChild<QWidget*>(QStringLiteral("ts_email_an"));
    ts_uebersetzungen_an = s.pc->findChild<QWidget*>(QStringLiteral("ts_uebersetzungen_an"));
    ed_kundengruppe_an = s.ed_kundengruppe;
    ed_kundensuche_an = s.ed_kundensuche;
    gr_kunden_an = s.gr_kunden;
    ed_artikelgruppe_an = s.ed_artikelgruppe;
    ed_artikelsuche_an = s.ed_artikelsuche;
    gr_artikeln_an = s.gr_artikeln;
    pnl_kopf_an = s.pnl_kopf;
    lbl_modus_an = s.lbl_modus;
    ed_datum_an = s.ed_datum;
    ed_kunde_an = s.ed_kunde;
    ed_kunde_an_name = s.ed_kunde_name;
    lbl_strasse_an = s.lbl_strasse;
    lbl_plz_ort_an = s.lbl_plz_ort;
    ed_rechnungsempfaenger_an = s.ed_rechnungsempfaenger;
    ed_rechnungsempfaenger_an_name = s.ed_rechnungsempfaenger_name;
    ed_rechnungsempfaenger_an_name->setText(QStringLiteral("kein Rechnungsempf. angeführt"));
    sw_einmalkunde_an = s.sw_einmalkunde;
    pnl_einmalkunde_an = s.pnl_einmalkunde;
    ed_einmalkunde_an = s.ed_einmalkunde;
    ed_strasse_an = s.ed_strasse;
    ed_plz_an = s.ed_plz;
    ed_ort_an = s.ed_ort;
    ed_einmalkunde_an_nummer = s.ed_einmalkunde_nummer;
    btn_kopfok_stammkunde_an = s.btn_kopfok_stammkunde;
    btn_kopfok_einmalkunde_an = s.btn_kopfok_einmalkunde;
    for (QPushButton* b : {btn_kopfok_stammkunde_an, btn_kopfok_einmalkunde_an})
        b->setText(QStringLiteral("Angebot erfassen"));
    pnl_details_an = s.pnl_details;
    ed_artikel_an = s.ed_artikel;
    ed_artikel_an_name = s.ed_artikel_name;
    ed_menge_an = s.ed_menge;
    ed_einzelpreis_an = s.ed_einzelpreis;
    ed_rabatt_an = s.ed_rabatt;
    ed_text_an = s.ed_text;
    ed_einkaufspreis_an = s.ed_einkaufspreis;
    gr_artikelpositionen_an = s.gr_artikelpositionen;
    pnl_fuss_an = s.pnl_fuss;
    ed_periode_an = s.ed_periode;
    ed_angebot_nummer = s.ed_nummer;
    pb_an = s.pb;
    btn_angebotdrucken = s.btn_drucken;
    btn_angebot_mailen = s.btn_mailen;
    btn_cancel_an = s.btn_cancel;
    cb_drucker_an = s.cb_drucker;
    cb_papier_an = s.cb_papier;
    cb_zufuhr_an = s.cb_zufuhr;
    ed_anzahl_an = s.ed_anzahl;
    ed_anzahl_an->setValue(1);

    // Header: title and validity, one pair for a registered customer, one on the one-time panel.
    ed_angebotstitel->setMaxLength(30);
    ed_angebotstitel_eku->setMaxLength(30);
    ed_angebotgueltigbis = Neu<QLineEdit>(pnl_kopf_an, "ed_angebotgueltigbis");
    ed_angebotgueltigbisEKU = Neu<QLineEdit>(pnl_einmalkunde_an, "ed_angebotgueltigbisEKU");
    for (QLineEdit* e : {ed_angebotgueltigbis, ed_angebotgueltigbisEKU}) {
        e->setMaxLength(30);
        SetzeFeldfarbe(e, TFeldfarbe::Telefon);
    }
    for (QLineEdit* e : {ed_angebotstitel, ed_angebotstitel_eku})
        SetzeFeldfarbe(e, TFeldfarbe::Nummer);
    auto* kopf = static_cast<QGridLayout*>(pnl_kopf_an->layout());
    kopf->addWidget(new QLabel(QStringLiteral("Gültig bis"), pnl_kopf_an), 7, 0);
    kopf->addWidget(ed_angebotgueltigbis, 7, 1, 1, 3);
    static_cast<QFormLayout*>(pnl_einmalkunde_an->layout())->insertRow(5, QStringLiteral("Gültig bis"), ed_angebotgueltigbisEKU);
    connect(ed_kunde_an->addAction(QIcon::fromTheme(QStringLiteral("edit-find")), QLineEdit::TrailingPosition), &QAction::triggered,
            this, [this] { RunGuarded([this] { ed_kunde_anButtonClick(); }); });
    connect(ed_rechnungsempfaenger_an->addAction(QIcon::fromTheme(QStringLiteral("edit-find")), QLineEdit::TrailingPosition),
            &QAction::triggered, this, [this] { RunGuarded([this] { ed_rechnungsempfaenger_anButtonClick(); }); });

    // Positions: unit, total and markup beside the fields, the buttons below them.
    auto* grid = static_cast<QGridLayout*>(pnl_details_an->layout());
    DBEdit7 = Neu<QLineEdit>(pnl_details_an, "DBEdit7");
    DBEdit7->setMaxLength(10);
    DBEdit7->setFocusPolicy(Qt::ClickFocus);
    DBEdit8 = Neu<QLabel>(pnl_details_an, "DBEdit8");
    DBEdit8->setFrameShape(QFrame::StyledPanel);
    DBEdit8->setMinimumWidth(70);
    ed_UeEKPR = Neu<QLineEdit>(pnl_details_an, "ed_UeEKPR");
    ed_UeEKPR->setReadOnly(true);
    ed_UeEKPR->setFocusPolicy(Qt::NoFocus);
    ed_UeEKPR->setMaximumWidth(70);
    const int spalte = grid->columnCount();
    grid->addWidget(new QLabel(QStringLiteral("EH"), pnl_details_an), 0, spalte);
    grid->addWidget(DBEdit7, 1, spalte);
    grid->addWidget(new QLabel(QStringLiteral("Gesamt"), pnl_details_an), 0, spalte + 1);
    grid->addWidget(DBEdit8, 1, spalte + 1);
    grid->addWidget(new QLabel(QStringLiteral("ÜEPR%"), pnl_details_an), 0, spalte + 2);
    grid->addWidget(ed_UeEKPR, 1, spalte + 2);
    s.felder->Text(DBEdit7, QStringLiteral("Einheit"));
    s.felder->Anzeige(DBEdit8, QStringLiteral("Gesamt"));
    auto* knoepfe = new QHBoxLayout;
    btn_neueposition = MakeButton(pnl_details_an, "btn_neueposition", QStringLiteral("+ Position"));
    btn_zusatz_an = Klickknopf(pnl_details_an, "btn_zusatz_an", QStringLiteral("Zusatztext"));
    btn_artikelstamm_an = Klickknopf(pnl_details_an, "btn_artikelstamm_an", QStringLiteral("ArSt"));
    btn_artikelliste_an = Klickknopf(pnl_details_an, "btn_artikelliste_an", QStringLiteral("ArLi"));
    knoepfe->addWidget(btn_neueposition);
    knoepfe->addStretch(1);
    knoepfe->addWidget(btn_zusatz_an);
    knoepfe->addWidget(btn_artikelstamm_an);
    knoepfe->addWidget(btn_artikelliste_an);
    grid->addLayout(knoepfe, 2, 0, 1, grid->columnCount());
    gr_artikelpositionen_an->setItemDelegate(new TAngebotsFarben(this, gr_artikelpositionen_an));

    // Footer: subtotal, page break and the text blocks; print options; the hidden texts of the offer.
    auto* fuss = static_cast<QVBoxLayout*>(pnl_fuss_an->layout());
    auto* pseudo = new QHBoxLayout;
    btn_zwischensumme = Klickknopf(pnl_fuss_an, "btn_zwischensumme", QStringLiteral("Teilsumme"));
    btn_neueseite = Klickknopf(pnl_fuss_an, "btn_neueseite", QStringLiteral("neue Seite"));
    auto* bausteine = new QVBoxLayout;
    gr_textbausteine = Neu<QTableView>(pnl_fuss_an, "gr_textbausteine");
    gr_textbausteine->setEditTriggers(QAbstractItemView::NoEditTriggers);
    gr_textbausteine->setSelectionBehavior(QAbstractItemView::SelectRows);
    gr_textbausteine->setFocusPolicy(Qt::ClickFocus);
    gr_textbausteine->setMaximumHeight(110);
    gr_textbausteine->horizontalHeader()->setStretchLastSection(true);
    ds_textbausteine = new TDataSet(MainDb(), QStringLiteral("select Baustein from Textbausteine order by Baustein"), this);
    ds_textbausteine->setObjectName(QStringLiteral("ds_textbausteine"));
    auto* ansicht = new TDataSetAnsicht(ds_textbausteine, gr_textbausteine);
    ansicht->Titel(QStringLiteral("Baustein"), QStringLiteral("Textbaustein"));
    ::VerbindeTabelle(gr_textbausteine, ansicht, ds_textbausteine, {QStringLiteral("Baustein")});
    bausteine->addWidget(gr_textbausteine);
    bausteine->addWidget(MakeLabel(pnl_fuss_an, "lbl_textbausteinhinweis", QStringLiteral("< Zeile doppelklicken = einfügen")));
    cb_ohneendpreis1 = MakeCheck(pnl_fuss_an, "cb_ohneendpreis1", QStringLiteral("Endpreis nicht drucken"));
    cb_ohneendpreis1->setFocusPolicy(Qt::ClickFocus);
    btn_angebot_nur_speichern = Klickknopf(pnl_fuss_an, "btn_angebot_nur_speichern", QStringLiteral("Angebot nur speichern"));
    btn_vorschau_an = Klickknopf(pnl_fuss_an, "btn_vorschau_an", QStringLiteral("Vorschau"));
    pseudo->addWidget(btn_zwischensumme);
    pseudo->addWidget(btn_neueseite);
    pseudo->addLayout(bausteine, 1);
    auto* optionen = new QVBoxLayout;
    optionen->addWidget(cb_ohneendpreis1);
    optionen->addWidget(btn_angebot_nur_speichern);
    optionen->addWidget(btn_vorschau_an);
    pseudo->addLayout(optionen);
    fuss->insertLayout(0, pseudo);
    re_kopftext_an = Neu<QTextEdit>(pnl_fuss_an, "re_kopftext_an");
    re_fusstext_an = Neu<QTextEdit>(pnl_fuss_an, "re_fusstext_an");
    for (QTextEdit* t : {re_kopftext_an, re_fusstext_an}) {
        t->setAcceptRichText(false);
        t->hide();
    }

    // Settings: clerk, letterhead, the buttons of the proposed texts.
    auto* box = new QGroupBox(QStringLiteral("Angebot"), ts_einstellungen_an);
    auto* form = new QFormLayout(box);
    ed_bearbeiter_an = Neu<QLineEdit>(box, "ed_bearbeiter_an");
    cb_BearbeitervonLogin_an = MakeCheck(box, "cb_BearbeitervonLogin_an", QStringLiteral("oder Bearbeiter von Login"));
    cb_firmenkopf_an = MakeCheck(box, "cb_firmenkopf_an", QStringLiteral("Firmenkopf andrucken"), true);
    btn_kopftextsetzen_an = MakeButton(box, "btn_kopftextsetzen_an", QStringLiteral("Kopftext"));
    btn_fusstextsetzen_an = MakeButton(box, "btn_fusstextsetzen_an", QStringLiteral("Abschlusstext"));
    form->addRow(QStringLiteral("Bearbeiter"), ed_bearbeiter_an);
    form->addRow(cb_BearbeitervonLogin_an);
    form->addRow(cb_firmenkopf_an);
    form->addRow(btn_kopftextsetzen_an, btn_fusstextsetzen_an);
    Spalte(ts_einstellungen_an)->insertWidget(1, box);

    auto* hinweis = MakeLabel(ts_email_an, "lbl_hinweis_email_an",
                              QStringLiteral("Hinweis: Falls die Emails nicht versendet werden können so setzen sie in den\n"
                                             "Einstellungen (Lasche Sonstiges) das Hakerl smtp: und versuchen sie es nochmals."));
    static_cast<QFormLayout*>(ts_email_an->layout())->addRow(hinweis);

    // The keyboard's way through an offer: customer, confirmation; article, quantity, text, "+".
    setTabOrder(ed_kunde_an, btn_kopfok_stammkunde_an);
    setTabOrder(btn_kopfok_stammkunde_an, ed_rechnungsempfaenger_an);
    setTabOrder(ed_rechnungsempfaenger_an, ed_angebotstitel);
    setTabOrder(ed_angebotstitel, ed_angebotgueltigbis);
    setTabOrder(ed_einmalkunde_an, ed_strasse_an);
    setTabOrder(ed_strasse_an, ed_plz_an);
    setTabOrder(ed_plz_an, ed_ort_an);
    setTabOrder(ed_ort_an, ed_angebotstitel_eku);
    setTabOrder(ed_angebotstitel_eku, ed_angebotgueltigbisEKU);
    setTabOrder(ed_angebotgueltigbisEKU, btn_kopfok_einmalkunde_an);
    setTabOrder(ed_artikel_an, ed_artikel_an_name);
    setTabOrder(ed_artikel_an_name, ed_menge_an);
    setTabOrder(ed_menge_an, ed_einzelpreis_an);
    setTabOrder(ed_einzelpreis_an, ed_rabatt_an);
    setTabOrder(ed_rabatt_an, ed_text_an);
    setTabOrder(ed_text_an, ed_einkaufspreis_an);
    setTabOrder(ed_einkaufspreis_an, btn_neueposition);
}

void Tfrm_artikelpositionen::VerbindeAngebotsseite() {
    TBelegSeite& s = Seite(baAngebot);
    s.KopfOk = [this] { btn_kopfok_stammkunde_anClick(); };
    s.Speichern = [this](QObject* sender) { btn_angebotdruckenClick(sender); };
    s.ArtikelExit = [this] { ed_artikel_anExit(); };
    s.MengeExit = [this] { ed_menge_anExit(); };
    fs_angebote->StoredProps << QStringLiteral("ed_bearbeiter_an.text") << QStringLiteral("cb_BearbeitervonLogin_an.checked")
                             << QStringLiteral("cb_firmenkopf_an.checked");

    auto slot = [this](void (Tfrm_artikelpositionen::*handler)()) {
        return [this, handler] { RunGuarded([this, handler] { (this->*handler)(); }); };
    };
    connect(ed_kunde_an, &QLineEdit::textChanged, this, slot(&Tfrm_artikelpositionen::ed_kunde_anChange));
    connect(ed_rechnungsempfaenger_an, &QLineEdit::textChanged, this, slot(&Tfrm_artikelpositionen::ed_rechnungsempfaenger_anChange));
    connect(sw_einmalkunde_an, &QCheckBox::toggled, this, [this](bool an) {
        RunGuarded([&] { an ? sw_einmalkunde_anOn() : sw_einmalkunde_anOff(); });
    });
    connect(gr_kunden_an, &QTableView::doubleClicked, this, slot(&Tfrm_artikelpositionen::gr_kunden_anDblClick));
    connect(gr_artikeln_an, &QTableView::doubleClicked, this, slot(&Tfrm_artikelpositionen::gr_artikeln_anDblClick));
    connect(gr_textbausteine, &QTableView::doubleClicked, this, slot(&Tfrm_artikelpositionen::gr_textbausteineDblClick));
    connect(gr_artikelpositionen_an, &QTableView::doubleClicked, this, slot(&Tfrm_artikelpositionen::gr_artikelpositionen_anDblClick));
    VerbindePicker(s);
    connect(ed_UeEKPR, &QLineEdit::textChanged, this, slot(&Tfrm_artikelpositionen::ed_UeEKPRChange));
    RegistriereFeld(ed_kunde_an, [this] { ed_kunde_anEnter(); }, [this] { ed_kunde_anExit(); });
    RegistriereFeld(ed_rechnungsempfaenger_an, [this] { ed_rechnungsempfaenger_anEnter(); }, [this] { ed_rechnungsempfaenger_anExit(); });
    RegistriereFeld(ed_artikel_an, [this] { ed_artikel_anEnter(); }, [this] { ed_artikel_anExit(); });
    RegistriereFeld(ed_menge_an, [this] { ed_menge_anEnter(); }, [this] { ed_menge_anExit(); });
    RegistriereFeld(ed_einzelpreis_an, {}, [this] { ed_einzelpreis_anExit(); });
    RegistriereFeld(ed_rabatt_an, {}, [this] { ed_rabatt_anExit(); });
    for (QLineEdit* titel : {ed_angebotstitel, ed_angebotstitel_eku})
        RegistriereFeld(titel, [this, titel] { ed_angebotstitel_ekuEnter(titel); }, [this, titel] { ed_angebotstitel_ekuExit(titel); });
    RegistriereFeld(ed_angebotgueltigbis, [this] { ed_angebotgueltigbisEnter(); }, [this] { ed_angebotgueltigbisExit(); });
    RegistriereFeld(ed_angebotgueltigbisEKU, [this] { ed_angebotgueltigbisEKUEnter(); }, [this] { ed_angebotgueltigbisEKUExit(); });
    ed_artikel_an->installEventFilter(new TTastenFilter(ed_artikel_an, [this](int key) { return ed_artikel_anKeyDown(key); }));
    ed_menge_an->installEventFilter(new TTastenFilter(ed_menge_an, [this](int key) { return ed_menge_anKeyDown(key); }));

    connect(btn_neueposition, &QPushButton::clicked, this, slot(&Tfrm_artikelpositionen::btn_neuepositionClick));
    connect(btn_zwischensumme, &QPushButton::clicked, this, slot(&Tfrm_artikelpositionen::btn_zwischensummeClick));
    connect(btn_neueseite, &QPushButton::clicked, this, slot(&Tfrm_artikelpositionen::btn_neueseiteClick));
    connect(btn_cancel_an, &QPushButton::clicked, this, slot(&Tfrm_artikelpositionen::btn_cancel_anClick));
    connect(btn_zusatz_an, &QPushButton::clicked, this, slot(&Tfrm_artikelpositionen::btn_zusatz_anClick));
    connect(btn_artikelstamm_an, &QPushButton::clicked, this, slot(&Tfrm_artikelpositionen::btn_artikelstamm_anClick));
    connect(btn_artikelliste_an, &QPushButton::clicked, this, slot(&Tfrm_artikelpositionen::btn_artikelliste_anClick));
    for (QPushButton* b : {btn_angebot_nur_speichern, btn_vorschau_an})
        connect(b, &QPushButton::clicked, this, [this, b] { RunGuarded([this, b] { btn_angebotdruckenClick(b); }); });
    connect(cb_drucker_an, &QComboBox::activated, this, slot(&Tfrm_artikelpositionen::cb_drucker_anChange));
    connect(btn_kopftextsetzen_an, &QPushButton::clicked, this, slot(&Tfrm_artikelpositionen::btn_kopftextsetzen_anClick));
    connect(btn_fusstextsetzen_an, &QPushButton::clicked, this, slot(&Tfrm_artikelpositionen::btn_fusstextsetzen_anClick));
}

void Tfrm_artikelpositionen::VerbindeAngebotstabelle() {
    TErfassungsTabelle* t = Tabelle(baAngebot);
    if (!t || m_angebotsTabelle == t)
        return;
    m_angebotsTabelle = t;
    Seite(baAngebot).felder->SetDataSet(t);
    ZeigeErfassungstabelle(gr_artikelpositionen_an, t,
                           {{"Artikel", nullptr}, {"ArtikelName", "Bezeichnung"}, {"Menge", nullptr}, {"Einheit", "EH"},
                            {"Preis", nullptr}, {"Rabatt", nullptr}, {"UeEKPR", "ÜEPR%"}, {"Gesamt", nullptr},
                            {"Einkaufspreis", nullptr}, {"Text", nullptr}});
    delete na_angebotserfassung;
    na_angebotserfassung = new TDBNavigator(t, TDBNavigator::nbFirst | TDBNavigator::nbPrior | TDBNavigator::nbNext |
                                                   TDBNavigator::nbLast | TDBNavigator::nbInsert | TDBNavigator::nbDelete,
                                            gr_artikelpositionen_an->parentWidget());
    na_angebotserfassung->setObjectName(QStringLiteral("na_angebotserfassung"));
    na_angebotserfassung->LoeschFrage = QStringLiteral("Position löschen?");
    // The insert button only leads to the article field: a new row comes from "+ Position".
    if (QPushButton* einfuegen = na_angebotserfassung->Knopf(TDBNavigator::nbInsert)) {
        einfuegen->disconnect();
        connect(einfuegen, &QPushButton::clicked, this, [this] { RunGuarded([this] { na_angebotserfassungClick(); }); });
    }
    auto* spalte = static_cast<QVBoxLayout*>(gr_artikelpositionen_an->parentWidget()->layout());
    spalte->insertWidget(spalte->indexOf(gr_artikelpositionen_an) + 1, na_angebotserfassung);
    auto aufschlag = [this] { RunGuarded([this] { ZeigeAufschlag(); }); };
    connect(t, &TDataSet::currentRowChanged, this, aufschlag);
    connect(t, &QAbstractItemModel::dataChanged, this, aufschlag);
    connect(t, &QAbstractItemModel::modelReset, this, aufschlag);
}
