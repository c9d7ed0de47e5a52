// Construction of the offer page: what its entry, settings and mail tabs add to the skeleton of the entry
// pages, their connections, and the grid of the offer table.
#include "documents/entry/frm_artikelpositionen_an.h"

#include "core/data/dataset.h"
#include "core/errors.h"
#include "core/ui/controls.h"
#include "core/ui/datensteuerung.h"
#include "core/ui/fenstergrid.h"
#include "core/ui/formstorage.h"
#include "documents/entry/frm_artikelpositionen.h"
#include "documents/rules/angebotspeichern.h"
#include "documents/rules/angebotsvorlagen.h"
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

// The offer grid's colours: pseudo rows in their own colour, the markup green or red.
class TAngebotsFarben : public QStyledItemDelegate {
public:
    TAngebotsFarben(TAngebotsSeite* form, QTableView* grid) : QStyledItemDelegate(grid), m_form(form) {}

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
    TAngebotsSeite* m_form;
};
} // namespace

namespace {
const TSeitenDef kAngebot{
    .Art = baAngebot,
    .Name = "Angebot",
    .Suffix = "an",
    .Titel = "ANGEBOT ERFASSEN",
    .Kontext = akAngebot,
    .EmpfaengerKontext = akAngebotEmpfaenger,
    .Knopf = "btn_angebot",
    .KnopfText = "Angebot",
    .Reiter = "pc_angebote",
    .Drucken = "btn_angebotdrucken",
    .Mailen = "btn_angebot_mailen",
    .Nummer = "ed_angebot_nummer",
    .Speicher = "fs_angebote",
    .Recht = brAN_Erfassung,
    .Tabs = {{"ts_angebot", "Erfassung"}, {"ts_uebersicht_an", "Übersicht"}, {"ts_einstellungen_an", "Einstellungen"},
             {"ts_textbausteine", "Textbausteine"}, {"ts_email_an", "Email Einstellungen"}, {"ts_uebersetzungen_an", "Übersetzung"}},
    .Uebersetzung = "ts_uebersetzungen_an",
    .Textseite = "an",
};
} // namespace

TAngebotsSeite::TAngebotsSeite(Tfrm_artikelpositionen& rahmen) : TErfassungsSeite(rahmen, kAngebot) {}

void TAngebotsSeite::Aufbauen() {
    TErfassungsSeite::Aufbauen();
    s.KopfOk = [this] { btn_kopfok_stammkunde_anClick(); };
    s.Speichern = [this](QObject* sender) { btn_angebotdruckenClick(sender); };
    s.ArtikelExit = [this] { ed_artikel_anExit(); };
    s.MengeExit = [this] { ed_menge_anExit(); };
    QWidget* einstellungen = Tab("ts_einstellungen_an");
    QWidget* mail = Tab("ts_email_an");
    // Header: the offer's title (one for a registered, one for a one-time customer) and the template title.
    auto* kopfzeilen = static_cast<QGridLayout*>(s.pnl_kopf->layout());
    ed_angebotstitel = Named<QLineEdit>(s.pnl_kopf, "ed_angebotstitel");
    ed_vorlagentitel = Named<QLineEdit>(s.pnl_kopf, "ed_vorlagentitel");
    auto* titelText = new QLabel(QStringLiteral("Angebotstitel"), s.pnl_kopf);
    kopfzeilen->addWidget(titelText, 5, 0);
    kopfzeilen->addWidget(ed_angebotstitel, 5, 1, 1, 3);
    kopfzeilen->addWidget(new QLabel(QStringLiteral("Vorlage"), s.pnl_kopf), 6, 0);
    kopfzeilen->addWidget(ed_vorlagentitel, 6, 1, 1, 3);
    ed_vorlagentitel->setMaxLength(kVorlagentitelLaenge);
    ed_angebotstitel_eku = Named<QLineEdit>(s.pnl_einmalkunde, "ed_angebotstitel_eku");
    static_cast<QFormLayout*>(s.pnl_einmalkunde->layout())->insertRow(4, QStringLiteral("Angebotstitel"), ed_angebotstitel_eku);

    auto* summen = new QHBoxLayout;
    summen->addStretch(1);
    lbl_gesamtnetto = MakeLabel(s.gr_artikelpositionen->parentWidget(), "lbl_gesamtnetto", QStringLiteral("0,00"));
    lbl_gewinnspanne = MakeLabel(s.gr_artikelpositionen->parentWidget(), "lbl_gewinnspanne", QStringLiteral("0,00"));
    summen->addWidget(lbl_gesamtnetto);
    summen->addWidget(lbl_gewinnspanne);
    auto* summenSpalte = static_cast<QVBoxLayout*>(s.gr_artikelpositionen->parentWidget()->layout());
    summenSpalte->insertLayout(summenSpalte->indexOf(s.gr_artikelpositionen) + 1, summen);

    pc_angebote = s.pc;
    ts_angebot = s.ts_erfassung;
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
    ed_angebotgueltigbis = Named<QLineEdit>(pnl_kopf_an, "ed_angebotgueltigbis");
    ed_angebotgueltigbisEKU = Named<QLineEdit>(pnl_einmalkunde_an, "ed_angebotgueltigbisEKU");
    for (QLineEdit* e : {ed_angebotgueltigbis, ed_angebotgueltigbisEKU}) {
        e->setMaxLength(30);
        SetzeFeldfarbe(e, TFeldfarbe::Telefon);
    }
    for (QLineEdit* e : {ed_angebotstitel, ed_angebotstitel_eku})
        SetzeFeldfarbe(e, TFeldfarbe::Nummer);
    auto* kopf = static_cast<QGridLayout*>(pnl_kopf_an->layout());
    btn_help_an = Klickknopf(pnl_kopf_an, "btn_help_an", QStringLiteral("?"));
    kopf->addWidget(btn_help_an, 0, kopf->columnCount());
    // Beside the title, under the template's buttons: the header keeps the positions' grid in the window.
    auto* gueltigText = new QLabel(QStringLiteral("Gültig bis"), pnl_kopf_an);
    kopf->addWidget(gueltigText, 5, 4, Qt::AlignRight);
    kopf->addWidget(ed_angebotgueltigbis, 5, 5);
    // A one-time customer's offer takes its title and validity from the panel's own pair: the panel stands in
    // for the registered customer's pair as well, so it has their row too and the header grows no higher.
    kopf->removeWidget(pnl_einmalkunde_an);
    kopf->addWidget(pnl_einmalkunde_an, 1, 0, 5, 6);
    const QList<QWidget*> stammpaar{titelText, ed_angebotstitel, gueltigText, ed_angebotgueltigbis};
    connect(sw_einmalkunde_an, &QCheckBox::toggled, this, [stammpaar](bool an) {
        for (QWidget* w : stammpaar)
            w->setVisible(!an);
    });
    static_cast<QFormLayout*>(pnl_einmalkunde_an->layout())->insertRow(5, QStringLiteral("Gültig bis"), ed_angebotgueltigbisEKU);
    connect(ed_kunde_an->addAction(QIcon::fromTheme(QStringLiteral("edit-find")), QLineEdit::TrailingPosition), &QAction::triggered,
            this, Geschuetzt(&TAngebotsSeite::ed_kunde_anButtonClick));
    connect(ed_rechnungsempfaenger_an->addAction(QIcon::fromTheme(QStringLiteral("edit-find")), QLineEdit::TrailingPosition),
            &QAction::triggered, this, Geschuetzt(&TAngebotsSeite::ed_rechnungsempfaenger_anButtonClick));

    // Positions: unit, total and markup beside the fields, the buttons below them.
    auto* grid = static_cast<QGridLayout*>(pnl_details_an->layout());
    DBEdit7 = Named<QLineEdit>(pnl_details_an, "DBEdit7");
    DBEdit7->setMaxLength(10);
    DBEdit7->setFocusPolicy(Qt::ClickFocus);
    DBEdit8 = Named<QLabel>(pnl_details_an, "DBEdit8");
    DBEdit8->setFrameShape(QFrame::StyledPanel);
    DBEdit8->setMinimumWidth(70);
    ed_UeEKPR = Named<QLineEdit>(pnl_details_an, "ed_UeEKPR");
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
    s.felder->Betrag(DBEdit8, QStringLiteral("Gesamt"));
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
    gr_textbausteine = Named<QTableView>(pnl_fuss_an, "gr_textbausteine");
    gr_textbausteine->setEditTriggers(QAbstractItemView::NoEditTriggers);
    gr_textbausteine->setSelectionBehavior(QAbstractItemView::SelectRows);
    gr_textbausteine->setFocusPolicy(Qt::ClickFocus);
    gr_textbausteine->setMaximumHeight(60);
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
    btn_kopftext_an = Klickknopf(pnl_fuss_an, "btn_kopftext_an", QStringLiteral("Kopf"));
    btn_fusstext_an = Klickknopf(pnl_fuss_an, "btn_fusstext_an", QStringLiteral("Abschl."));
    pseudo->addWidget(btn_zwischensumme);
    pseudo->addWidget(btn_neueseite);
    pseudo->addLayout(bausteine, 1);
    // Two rows of options beside the text blocks, so the positions' grid keeps its height on a small screen.
    auto* optionen = new QGridLayout;
    optionen->addWidget(cb_ohneendpreis1, 0, 0, 1, 2);
    optionen->addWidget(btn_angebot_nur_speichern, 0, 2);
    optionen->addWidget(btn_kopftext_an, 1, 0);
    optionen->addWidget(btn_fusstext_an, 1, 1);
    optionen->addWidget(btn_vorschau_an, 1, 2);
    optionen->setRowStretch(2, 1);
    pseudo->addLayout(optionen);
    fuss->insertLayout(0, pseudo);
    re_kopftext_an = Named<QTextEdit>(pnl_fuss_an, "re_kopftext_an");
    re_fusstext_an = Named<QTextEdit>(pnl_fuss_an, "re_fusstext_an");
    for (QTextEdit* t : {re_kopftext_an, re_fusstext_an}) {
        t->setAcceptRichText(false);
        t->hide();
    }

    // Settings: clerk, letterhead, the buttons of the proposed texts.
    auto* box = new QGroupBox(QStringLiteral("Angebot"), einstellungen);
    auto* form = new QFormLayout(box);
    ed_bearbeiter_an = Named<QLineEdit>(box, "ed_bearbeiter_an");
    cb_BearbeitervonLogin_an = MakeCheck(box, "cb_BearbeitervonLogin_an", QStringLiteral("oder Bearbeiter von Login"));
    cb_firmenkopf_an = MakeCheck(box, "cb_firmenkopf_an", QStringLiteral("Firmenkopf andrucken"), true);
    btn_kopftextsetzen_an = MakeButton(box, "btn_kopftextsetzen_an", QStringLiteral("Kopftext"));
    btn_fusstextsetzen_an = MakeButton(box, "btn_fusstextsetzen_an", QStringLiteral("Abschlusstext"));
    form->addRow(QStringLiteral("Bearbeiter"), ed_bearbeiter_an);
    form->addRow(cb_BearbeitervonLogin_an);
    form->addRow(cb_firmenkopf_an);
    form->addRow(btn_kopftextsetzen_an, btn_fusstextsetzen_an);
    SpeedButton10 = MakeButton(box, "SpeedButton10", QStringLiteral("?"));
    form->addRow(SpeedButton10);
    Spalte(einstellungen)->insertWidget(1, box);

    auto* hinweis = MakeLabel(mail, "lbl_hinweis_email_an",
                              QStringLiteral("Hinweis: Falls die Emails nicht versendet werden können so setzen sie in den\n"
                                             "Einstellungen (Lasche Sonstiges) das Hakerl smtp: und versuchen sie es nochmals."));
    static_cast<QFormLayout*>(mail->layout())->addRow(hinweis);

    // The keyboard's way through an offer: customer, confirmation; article, quantity, text, "+".
    QWidget::setTabOrder(ed_kunde_an, btn_kopfok_stammkunde_an);
    QWidget::setTabOrder(btn_kopfok_stammkunde_an, ed_rechnungsempfaenger_an);
    QWidget::setTabOrder(ed_rechnungsempfaenger_an, ed_angebotstitel);
    QWidget::setTabOrder(ed_angebotstitel, ed_angebotgueltigbis);
    QWidget::setTabOrder(ed_einmalkunde_an, ed_strasse_an);
    QWidget::setTabOrder(ed_strasse_an, ed_plz_an);
    QWidget::setTabOrder(ed_plz_an, ed_ort_an);
    QWidget::setTabOrder(ed_ort_an, ed_angebotstitel_eku);
    QWidget::setTabOrder(ed_angebotstitel_eku, ed_angebotgueltigbisEKU);
    QWidget::setTabOrder(ed_angebotgueltigbisEKU, btn_kopfok_einmalkunde_an);
    QWidget::setTabOrder(ed_artikel_an, ed_artikel_an_name);
    QWidget::setTabOrder(ed_artikel_an_name, ed_menge_an);
    QWidget::setTabOrder(ed_menge_an, ed_einzelpreis_an);
    QWidget::setTabOrder(ed_einzelpreis_an, ed_rabatt_an);
    QWidget::setTabOrder(ed_rabatt_an, ed_text_an);
    QWidget::setTabOrder(ed_text_an, ed_einkaufspreis_an);
    QWidget::setTabOrder(ed_einkaufspreis_an, btn_neueposition);

    s.storage->StoredProps << QStringLiteral("ed_bearbeiter_an.text") << QStringLiteral("cb_BearbeitervonLogin_an.checked")
                           << QStringLiteral("cb_firmenkopf_an.checked");

    Tfrm_artikelpositionen& r = Rahmen();
    connect(ed_kunde_an, &QLineEdit::textChanged, this, Geschuetzt(&TAngebotsSeite::ed_kunde_anChange));
    connect(ed_rechnungsempfaenger_an, &QLineEdit::textChanged, this, Geschuetzt(&TAngebotsSeite::ed_rechnungsempfaenger_anChange));
    connect(sw_einmalkunde_an, &QCheckBox::toggled, this, [this](bool an) {
        RunGuarded([&] { an ? sw_einmalkunde_anOn() : sw_einmalkunde_anOff(); });
    });
    connect(gr_kunden_an, &QTableView::doubleClicked, this, Geschuetzt(&TAngebotsSeite::gr_kunden_anDblClick));
    connect(gr_artikeln_an, &QTableView::doubleClicked, this, Geschuetzt(&TAngebotsSeite::gr_artikeln_anDblClick));
    connect(gr_textbausteine, &QTableView::doubleClicked, this, Geschuetzt(&TAngebotsSeite::gr_textbausteineDblClick));
    connect(gr_artikelpositionen_an, &QTableView::doubleClicked, this, Geschuetzt(&TAngebotsSeite::gr_artikelpositionen_anDblClick));
    VerbindePicker();
    connect(ed_UeEKPR, &QLineEdit::textChanged, this, Geschuetzt(&TAngebotsSeite::ed_UeEKPRChange));
    r.RegistriereFeld(ed_kunde_an, [this] { ed_kunde_anEnter(); }, [this] { ed_kunde_anExit(); });
    r.RegistriereFeld(ed_rechnungsempfaenger_an, [this] { ed_rechnungsempfaenger_anEnter(); }, [this] { ed_rechnungsempfaenger_anExit(); });
    r.RegistriereFeld(ed_artikel_an, [this] { ed_artikel_anEnter(); }, [this] { ed_artikel_anExit(); });
    r.RegistriereFeld(ed_menge_an, [this] { ed_menge_anEnter(); }, [this] { ed_menge_anExit(); });
    r.RegistriereFeld(ed_einzelpreis_an, {}, [this] { ed_einzelpreis_anExit(); });
    r.RegistriereFeld(ed_rabatt_an, {}, [this] { ed_rabatt_anExit(); });
    for (QLineEdit* titel : {ed_angebotstitel, ed_angebotstitel_eku})
        r.RegistriereFeld(titel, [this, titel] { ed_angebotstitel_ekuEnter(titel); }, [this, titel] { ed_angebotstitel_ekuExit(titel); });
    r.RegistriereFeld(ed_angebotgueltigbis, [this] { ed_angebotgueltigbisEnter(); }, [this] { ed_angebotgueltigbisExit(); });
    r.RegistriereFeld(ed_angebotgueltigbisEKU, [this] { ed_angebotgueltigbisEKUEnter(); }, [this] { ed_angebotgueltigbisEKUExit(); });
    ed_artikel_an->installEventFilter(new TTastenFilter(ed_artikel_an, [this](int key) { return ed_artikel_anKeyDown(key); }));
    ed_menge_an->installEventFilter(new TTastenFilter(ed_menge_an, [this](int key) { return ed_menge_anKeyDown(key); }));

    connect(btn_neueposition, &QPushButton::clicked, this, Geschuetzt(&TAngebotsSeite::btn_neuepositionClick));
    connect(btn_zwischensumme, &QPushButton::clicked, this, Geschuetzt(&TAngebotsSeite::btn_zwischensummeClick));
    connect(btn_neueseite, &QPushButton::clicked, this, Geschuetzt(&TAngebotsSeite::btn_neueseiteClick));
    connect(btn_cancel_an, &QPushButton::clicked, this, Geschuetzt(&TAngebotsSeite::btn_cancel_anClick));
    connect(btn_zusatz_an, &QPushButton::clicked, this, Geschuetzt(&TAngebotsSeite::btn_zusatz_anClick));
    connect(btn_artikelstamm_an, &QPushButton::clicked, this, Geschuetzt(&TAngebotsSeite::btn_artikelstamm_anClick));
    connect(btn_artikelliste_an, &QPushButton::clicked, this, Geschuetzt(&TAngebotsSeite::btn_artikelliste_anClick));
    for (QPushButton* b : {btn_angebot_nur_speichern, btn_vorschau_an})
        connect(b, &QPushButton::clicked, this, [this, b] { RunGuarded([this, b] { btn_angebotdruckenClick(b); }); });
    connect(cb_drucker_an, &QComboBox::activated, this, Geschuetzt(&TAngebotsSeite::cb_drucker_anChange));
    connect(btn_kopftextsetzen_an, &QPushButton::clicked, this, Geschuetzt(&TAngebotsSeite::btn_kopftextsetzen_anClick));
    connect(btn_fusstextsetzen_an, &QPushButton::clicked, this, Geschuetzt(&TAngebotsSeite::btn_fusstextsetzen_anClick));
    connect(btn_kopftext_an, &QPushButton::clicked, this, Geschuetzt(&TAngebotsSeite::btn_kopftext_anClick));
    connect(btn_fusstext_an, &QPushButton::clicked, this, Geschuetzt(&TAngebotsSeite::btn_fusstext_anClick));
    connect(btn_help_an, &QPushButton::clicked, this, Geschuetzt(&TAngebotsSeite::btn_help_anClick));
    connect(SpeedButton10, &QPushButton::clicked, this, Geschuetzt(&TAngebotsSeite::SpeedButton10Click));
}

void TAngebotsSeite::VerbindeTabelle() {
    BindeTabelle();
    TErfassungsTabelle* t = Tabelle();
    if (!t || m_angebotsTabelle == t)
        return;
    m_angebotsTabelle = t;
    s.felder->SetDataSet(t);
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
