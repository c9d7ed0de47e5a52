// Construction of the delivery-note page: what its entry tab adds to the skeleton of the entry pages, and
// its connections.
#include "documents/entry/frm_artikelpositionen_ls.h"

#include "documents/entry/frm_artikelpositionen.h"

#include "core/errors.h"
#include "core/ui/controls.h"
#include "core/ui/fenstergrid.h"
#include "documents/entry/positionsfelder.h"

#include <QAbstractButton>
#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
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
// The designated initialisers must stay in the order in which TSeitenDef declares its members, or
// the code does not compile. Two tab names, ts_uebersicht_ls and ts_einstellungen_ls, are asked
// for again through Tab() in Aufbauen, so a rename has to be made in both places. The widgets for
// head, foot and extra text end in "li" like .Textseite, the others mostly in "ls" like .Suffix.
const TSeitenDef kLieferschein{
    .Art = baLieferschein,
    .Name = "Lieferschein",
    .Suffix = "ls",
    .Titel = "LIEFERSCHEIN ERFASSEN",
    .Kontext = akLieferschein,
    .EmpfaengerKontext = akLieferscheinEmpfaenger,
    .Knopf = "btn_lieferschein",
    .KnopfText = "Lieferschein",
    .Reiter = "pc_erfassung",
    .Drucken = "btn_lieferscheindrucken",
    .Mailen = "btn_lieferschein_mailen",
    .Nummer = "ed_lieferschein_nummer",
    .Speicher = "FormStorage1",
    .Platzierung = true,
    .Recht = brLS_Erfassung,
    .Tabs = {{"ts_lieferschein", "Erfassung"}, {"ts_uebersicht_ls", "Übersicht"}, {"ts_einstellungen_ls", "Einstellungen"},
             {"ts_email_ls", "Email Einstellungen"}, {"ts_uebersetzung_ls", "Übersetzung"}},
    .Uebersetzung = "ts_uebersetzung_ls",
    .Textseite = "li",
    .NummerText = "LS - Nr. ",
    .KurzeNamen = true,
    .F9Nummer = true,
};

// Makes a framed label for a value the user cannot edit. The parent owns it, and the frame and the
// least width of 70 pixels keep it visible while it has no text. The caller still has to put it
// into a layout.
QLabel* Anzeige(QWidget* parent, const char* name) {
    auto* l = new QLabel(parent);
    l->setObjectName(QString::fromLatin1(name));
    l->setFrameShape(QFrame::StyledPanel);
    l->setMinimumWidth(70);
    return l;
}

// A line edit with a button inside it (the "..." of a lookup field).
QAction* Feldknopf(QLineEdit* edit) {
    // The action belongs to the edit and goes away with it. It is returned so that the caller can
    // connect its triggered signal, without which the button does nothing.
    return edit->addAction(QIcon::fromTheme(QStringLiteral("edit-find")), QLineEdit::TrailingPosition);
}
} // namespace

// Only the page definition is handed on here. The widget pointers stay null until Aufbauen has
// run, so nothing may touch them before that.
TLieferscheinSeite::TLieferscheinSeite(Tfrm_artikelpositionen& rahmen) : TErfassungsSeite(rahmen, kLieferschein) {}

// Builds in a fixed order: the base class first, because it fills s with the shared widgets, then
// the handlers and pointers taken from s, then the widgets only this page has, then the tab order,
// and the connections last. Code that uses a widget must stay below the line that sets its
// pointer.
void TLieferscheinSeite::Aufbauen() {
    TErfassungsSeite::Aufbauen();
    // These four functions let the shared code call this page's own handlers. VerbindeFelder makes
    // no connection for the confirm, print and mail buttons, so their clicks depend on what is
    // handed over here. For Speichern the sender is passed on to the save handler.
    s.KopfOk = [this] { btn_kopfok_stammkunde_lsClick(); };
    s.Speichern = [this](QObject* sender) { btn_lieferscheindruckenClick(sender); };
    s.ArtikelExit = [this] { ed_artikel_lsExit(); };
    s.MengeExit = [this] { ed_menge_lsExit(); };
    // From here on the members are second names for widgets that s already holds, not new ones: a
    // change through either pointer shows in both. They are set once, so a widget replaced in s
    // later would leave the member pointing at the old one.
    pc_erfassung = s.pc;
    ts_lieferschein = s.ts_erfassung;
    ts_uebersicht_ls = Tab("ts_uebersicht_ls");
    ts_einstellungen_ls = Tab("ts_einstellungen_ls");
    ed_kundengruppe = s.ed_kundengruppe;
    ed_kundensuche = s.ed_kundensuche;
    gr_kunden = s.gr_kunden;
    ed_artikelgruppe = s.ed_artikelgruppe;
    ed_artikelsuche = s.ed_artikelsuche;
    gr_artikeln = s.gr_artikeln;
    pnl_kopf_ls = s.pnl_kopf;
    lbl_modus_ls = s.lbl_modus;
    ed_datum_ls = s.ed_datum;
    ed_kunde_ls = s.ed_kunde;
    ed_kunde_ls_name = s.ed_kunde_name;
    lbl_strasse = s.lbl_strasse;
    lbl_plz_ort = s.lbl_plz_ort;
    ed_rechnungsempfaenger_ls = s.ed_rechnungsempfaenger;
    ed_rechnungsempfaenger_ls_name = s.ed_rechnungsempfaenger_name;
    sw_einmalkunde = s.sw_einmalkunde;
    pnl_einmalkunde_ls = s.pnl_einmalkunde;
    ed_einmalkunde_ls = s.ed_einmalkunde;
    ed_strasse_ls = s.ed_strasse;
    ed_plz_ls = s.ed_plz;
    ed_ort_ls = s.ed_ort;
    ed_einmalkunde_ls_nummer = s.ed_einmalkunde_nummer;
    btn_kopfok_stammkunde_ls = s.btn_kopfok_stammkunde;
    btn_kopfok_einmalkunde_ls = s.btn_kopfok_einmalkunde;
    pnl_details_ls = s.pnl_details;
    ed_artikel_ls = s.ed_artikel;
    ed_artikel_ls_name = s.ed_artikel_name;
    ed_menge_ls = s.ed_menge;
    ed_einzelpreis_ls = s.ed_einzelpreis;
    ed_rabatt_ls = s.ed_rabatt;
    ed_text_ls = s.ed_text;
    ed_einkaufspreis_ls = s.ed_einkaufspreis;
    gr_artikelpositionen_ls = s.gr_artikelpositionen;
    pnl_fuss_ls = s.pnl_fuss;
    ed_lieferschein_nummer = s.ed_nummer;
    ed_periode_ls = s.ed_periode;
    pb_ls = s.pb;
    btn_lieferscheindrucken = s.btn_drucken;
    btn_lieferschein_mailen = s.btn_mailen;
    btn_cancel_ls = s.btn_cancel;

    // Header: delivery address of a one-time customer and the hidden link to the order the note fulfils.
    auto* eku = static_cast<QFormLayout*>(pnl_einmalkunde_ls->layout());
    me_lieferadresse_ls = Named<QPlainTextEdit>(pnl_einmalkunde_ls, "me_lieferadresse_ls");
    me_lieferadresse_ls->setMaximumHeight(70);
    // Rows count from zero, so the address becomes the fifth row of the base's form; if the form
    // had fewer than four rows, Qt would append it at the end. A row added or removed in the base
    // moves this place. The tab order below expects the field between the town and the confirm
    // button.
    eku->insertRow(4, QStringLiteral("Lieferadresse falls \nungleich oben"), me_lieferadresse_ls);
    ed_auftragperiode = Named<QLineEdit>(pnl_kopf_ls, "ed_auftragperiode");
    ed_auftragnummer = Named<QLineEdit>(pnl_kopf_ls, "ed_auftragnummer");
    ed_hinweis = Named<QLineEdit>(pnl_kopf_ls, "ed_hinweis");
    // The limit also cuts text that code sets, not just what is typed: a note of 160 characters
    // keeps its first 150.
    ed_hinweis->setMaxLength(150);
    ed_datum_au_m = Named<QDateEdit>(pnl_kopf_ls, "ed_datum_au_m");
    // The four fields sit in no layout, so if left visible they would lie over the top left corner
    // of the header. They only carry values. The casts give the braced list a single element type,
    // which the loop needs.
    for (QWidget* w : {static_cast<QWidget*>(ed_auftragperiode), static_cast<QWidget*>(ed_auftragnummer),
                       static_cast<QWidget*>(ed_hinweis), static_cast<QWidget*>(ed_datum_au_m)})
        w->hide();
    connect(Feldknopf(ed_kunde_ls), &QAction::triggered, this, &TLieferscheinSeite::ed_kunde_lsButtonClick);
    connect(Feldknopf(ed_rechnungsempfaenger_ls), &QAction::triggered, this, &TLieferscheinSeite::ed_rechnungsempfaenger_lsButtonClick);

    // Positions: unit, total and price source beside the fields, the buttons below them.
    auto* grid = static_cast<QGridLayout*>(pnl_details_ls->layout());
    DBEdit2 = Named<QLineEdit>(pnl_details_ls, "DBEdit2");
    DBEdit2->setMaxLength(10);
    // Click focus keeps the field editable by mouse while Tab passes over it, so the keyboard's
    // way stays short. The same setting is used below for the barcode field and the side buttons.
    DBEdit2->setFocusPolicy(Qt::ClickFocus);
    DBEdit9 = Anzeige(pnl_details_ls, "DBEdit9");
    DBText1 = Anzeige(pnl_details_ls, "DBText1");
    // Read once, before anything is added, because columnCount grows with each new column. With 8
    // columns present, spalte is 8 and the three new fields land in columns 8, 9 and 10, captions
    // in row 0 and fields in row 1.
    const int spalte = grid->columnCount();
    grid->addWidget(new QLabel(QStringLiteral("EH"), pnl_details_ls), 0, spalte);
    grid->addWidget(DBEdit2, 1, spalte);
    grid->addWidget(new QLabel(QStringLiteral("Gesamt"), pnl_details_ls), 0, spalte + 1);
    grid->addWidget(DBEdit9, 1, spalte + 1);
    grid->addWidget(new QLabel(QStringLiteral("Info"), pnl_details_ls), 0, spalte + 2);
    grid->addWidget(DBText1, 1, spalte + 2);
    // The second argument names the position's field that the widget shows. A mistyped name is not
    // noticed by the compiler.
    s.felder->Text(DBEdit2, QStringLiteral("Einheit"));
    s.felder->Betrag(DBEdit9, QStringLiteral("Gesamt"));
    s.felder->Anzeige(DBText1, QStringLiteral("Info"));
    auto* knoepfe = new QHBoxLayout;
    btn_plus_ls = MakeButton(pnl_details_ls, "btn_plus_ls", QStringLiteral("+ Position"));
    ed_barcode_ls = Named<QLineEdit>(pnl_details_ls, "ed_barcode_ls");
    ed_barcode_ls->setPlaceholderText(QStringLiteral("Barcode"));
    ed_barcode_ls->setFocusPolicy(Qt::ClickFocus);
    btn_zusatz_li = MakeButton(pnl_details_ls, "btn_zusatz_li", QStringLiteral("Zusatztext"));
    btn_artikelstamm_ls = MakeButton(pnl_details_ls, "btn_artikelstamm_ls", QStringLiteral("ArSt"));
    btn_artikelliste_ls = MakeButton(pnl_details_ls, "btn_artikelliste_ls", QStringLiteral("ArLi"));
    for (QPushButton* b : {btn_zusatz_li, btn_artikelstamm_ls, btn_artikelliste_ls})
        b->setFocusPolicy(Qt::ClickFocus);
    knoepfe->addWidget(btn_plus_ls);
    knoepfe->addWidget(ed_barcode_ls);
    knoepfe->addStretch(1);
    knoepfe->addWidget(btn_zusatz_li);
    knoepfe->addWidget(btn_artikelstamm_ls);
    knoepfe->addWidget(btn_artikelliste_ls);
    // Here columnCount is asked again on purpose: it now includes the three columns added above,
    // so the button row spans the full width. In the example of 8 columns it spans 11.
    grid->addLayout(knoepfe, 2, 0, 1, grid->columnCount());

    // The strip gets the same parent as the positions table, since it is to stand in that parent's
    // layout.
    auto* summen = new QWidget(gr_artikelpositionen_ls->parentWidget());
    summen->setObjectName(QStringLiteral("pnl_summen_ls"));
    auto* summenZeile = new QHBoxLayout(summen);
    summenZeile->setContentsMargins(0, 0, 0, 0);
    summenZeile->addStretch(1);
    summenZeile->addWidget(new QLabel(QStringLiteral("Summe"), summen));
    lbl_gesamtnetto_l = Named<QLabel>(summen, "lbl_gesamtnetto_l");
    lbl_gesamtnetto_l->setText(QStringLiteral("0,00"));
    summenZeile->addWidget(lbl_gesamtnetto_l);
    summenZeile->addWidget(new QLabel(QStringLiteral("Spanne"), summen));
    lbl_gewinnspanne_l = Named<QLabel>(summen, "lbl_gewinnspanne_l");
    lbl_gewinnspanne_l->setText(QStringLiteral("0,00"));
    summenZeile->addWidget(lbl_gewinnspanne_l);
    auto* spalten = static_cast<QVBoxLayout*>(gr_artikelpositionen_ls->parentWidget()->layout());
    // Looking up the table's index puts the totals directly below it, whatever else the base has
    // placed in the column. The table must be a direct item of this layout: otherwise indexOf
    // gives -1 and the strip would land at the top.
    spalten->insertWidget(spalten->indexOf(gr_artikelpositionen_ls) + 1, summen);

    // Footer: output choice, payment slip, service period, head and foot text.
    auto* fuss = static_cast<QVBoxLayout*>(pnl_fuss_ls->layout());
    auto* zeile = new QHBoxLayout;
    // The place in this list is the item index, so reordering the captions changes what an index
    // means. The ampersands mark the letters L, R, H and A, which must stay different for each
    // shortcut to reach one choice.
    rg_auswahl_ls = new TRadioGroup(QString(),
                                    {QStringLiteral("&Lieferschein"), QStringLiteral("LS + &Rechnung "),
                                     QStringLiteral("&Hand-LS (kein Druck)"), QStringLiteral("H&and-LS + Rechnung")},
                                    pnl_fuss_ls);
    rg_auswahl_ls->setObjectName(QStringLiteral("rg_auswahl_ls"));
    // The first choice is set before VerbindeFelder connects Click, so rg_auswahl_lsClick does not
    // run while the footer is still half built.
    rg_auswahl_ls->SetItemIndex(0);
    // The four outputs two by two and the text and preview buttons in two rows: the footer leaves the
    // positions' grid its height on a small screen.
    auto* auswahl = new QGridLayout;
    // The count must match the four captions above. Index 0 goes to row 0, column 0, index 1 to
    // row 0, column 1, index 2 to row 1, column 0 and index 3 to row 1, column 1. So the
    // hand-written notes form the lower row and the choices with an invoice the right column.
    for (int i = 0; i < 4; ++i) {
        QAbstractButton* b = rg_auswahl_ls->Button(i);
        b->setFocusPolicy(Qt::ClickFocus);
        // Removing the button takes it out of the old layout only; it remains a child of the
        // group. Without this step it would be listed in two layouts at once.
        rg_auswahl_ls->layout()->removeWidget(b);
        auswahl->addWidget(b, i / 2, i % 2);
    }
    static_cast<QBoxLayout*>(rg_auswahl_ls->layout())->addLayout(auswahl);
    zeile->addWidget(rg_auswahl_ls);
    auto* rechts = new QFormLayout;
    lbl_zahlschein = Named<QLabel>(pnl_fuss_ls, "lbl_zahlschein");
    lbl_zahlschein->setText(QStringLiteral("Zahlschein "));
    sw_zahlschein = Named<QCheckBox>(pnl_fuss_ls, "sw_zahlschein");
    sw_zahlschein->setFocusPolicy(Qt::ClickFocus);
    rechts->addRow(lbl_zahlschein, sw_zahlschein);
    lbl_lzr_ls = Named<QLabel>(pnl_fuss_ls, "lbl_lzr_ls");
    lbl_lzr_ls->setText(QStringLiteral("Leist.Zeitr."));
    ed_leistungszeitraum_ls = Named<QLineEdit>(pnl_fuss_ls, "ed_leistungszeitraum_ls");
    ed_leistungszeitraum_ls->setMaxLength(255);
    ed_leistungszeitraum_ls->setFocusPolicy(Qt::ClickFocus);
    connect(Feldknopf(ed_leistungszeitraum_ls), &QAction::triggered, this, &TLieferscheinSeite::ed_leistungszeitraum_lsButtonClick);
    rechts->addRow(lbl_lzr_ls, ed_leistungszeitraum_ls);
    // The stretch of 1 gives spare width to this form, so the service period field grows and the
    // choices and buttons keep their size.
    zeile->addLayout(rechts, 1);
    auto* texte = new QGridLayout;
    btn_kopftext_li = MakeButton(pnl_fuss_ls, "btn_kopftext_li", QStringLiteral("Kopf"));
    btn_fusstext_li = MakeButton(pnl_fuss_ls, "btn_fusstext_li", QStringLiteral("Abschl."));
    btn_ls_vorschau = MakeButton(pnl_fuss_ls, "btn_ls_vorschau", QStringLiteral("Vorschau"));
    for (QPushButton* b : {btn_kopftext_li, btn_fusstext_li, btn_ls_vorschau})
        b->setFocusPolicy(Qt::ClickFocus);
    texte->addWidget(btn_kopftext_li, 0, 0);
    texte->addWidget(btn_fusstext_li, 0, 1);
    texte->addWidget(btn_ls_vorschau, 1, 0, 1, 2);
    zeile->addLayout(texte);
    // Index 0 puts the row above everything the base has already placed in the footer.
    fuss->insertLayout(0, zeile);
    re_kopftext_li = Named<QTextEdit>(pnl_fuss_ls, "re_kopftext_li");
    re_fusstext_li = Named<QTextEdit>(pnl_fuss_ls, "re_fusstext_li");
    // The two editors are in no layout and start hidden. Without rich text, pasted content loses
    // its formatting and arrives as plain text.
    for (QTextEdit* t : {re_kopftext_li, re_fusstext_li}) {
        t->setAcceptRichText(false);
        t->hide();
    }
    // Each caption is hidden together with its field, so that no lone label remains. Unlike the
    // header's hidden fields, these four have their place in the form and appear there as soon as
    // they are shown.
    for (QWidget* w : {static_cast<QWidget*>(lbl_zahlschein), static_cast<QWidget*>(sw_zahlschein),
                       static_cast<QWidget*>(lbl_lzr_ls), static_cast<QWidget*>(ed_leistungszeitraum_ls)})
        w->hide();

    // This goes the other way from the pointers above: the page creates the check box and hands it
    // to the shared code through s.
    s.sw_zahlschein = sw_zahlschein;

    // Help of the header.
    btn_help = MakeButton(pnl_kopf_ls, "btn_help", QStringLiteral("?"));
    btn_help->setFocusPolicy(Qt::ClickFocus);
    // A one-letter caption needs no button of the style's least width: the room goes to the lists beside the
    // header (their group boxes show "Alle Gruppen" whole beside a one-time customer on a small screen).
    btn_help->setMinimumWidth(btn_help->fontMetrics().horizontalAdvance(QStringLiteral("?")) + 24);
    auto* kopf = static_cast<QGridLayout*>(pnl_kopf_ls->layout());
    // The column count is the first free column, so the button stands to the right of everything
    // in the header's top row.
    kopf->addWidget(btn_help, 0, kopf->columnCount());

    // The keyboard's way through a delivery note: customer, confirmation; article, quantity, text, "+".
    QWidget::setTabOrder(ed_kunde_ls, btn_kopfok_stammkunde_ls);
    // Each call places its second widget directly after its first, so a chain has to be written
    // from front to back. A new field needs two calls, one from its predecessor and one to its
    // successor.
    QWidget::setTabOrder(btn_kopfok_stammkunde_ls, ed_rechnungsempfaenger_ls);
    QWidget::setTabOrder(ed_rechnungsempfaenger_ls, sw_einmalkunde);
    QWidget::setTabOrder(sw_einmalkunde, ed_datum_ls);
    // A separate chain for the one-time customer's panel, ending at that panel's own confirm
    // button. No call links it to the chain above.
    QWidget::setTabOrder(ed_einmalkunde_ls, ed_strasse_ls);
    QWidget::setTabOrder(ed_strasse_ls, ed_plz_ls);
    QWidget::setTabOrder(ed_plz_ls, ed_ort_ls);
    QWidget::setTabOrder(ed_ort_ls, me_lieferadresse_ls);
    QWidget::setTabOrder(me_lieferadresse_ls, btn_kopfok_einmalkunde_ls);
    // The third chain runs from the article through the position's fields and "+" to the number,
    // the period and the print button. Widgets set to click focus are left out of it.
    QWidget::setTabOrder(ed_artikel_ls, ed_artikel_ls_name);
    QWidget::setTabOrder(ed_artikel_ls_name, ed_menge_ls);
    QWidget::setTabOrder(ed_menge_ls, ed_einzelpreis_ls);
    QWidget::setTabOrder(ed_einzelpreis_ls, ed_rabatt_ls);
    QWidget::setTabOrder(ed_rabatt_ls, ed_text_ls);
    QWidget::setTabOrder(ed_text_ls, ed_einkaufspreis_ls);
    QWidget::setTabOrder(ed_einkaufspreis_ls, btn_plus_ls);
    QWidget::setTabOrder(btn_plus_ls, ed_lieferschein_nummer);
    QWidget::setTabOrder(ed_lieferschein_nummer, ed_periode_ls);
    QWidget::setTabOrder(ed_periode_ls, btn_lieferscheindrucken);
    // Stays last: the connections need every widget to exist, and the start values set above must
    // not set off handlers.
    VerbindeFelder();
}

// Connects the page in two ways: Qt signals for clicks, choices and changed text, and callbacks
// registered with the frame for entering and leaving fields. The callbacks capture this page and
// so must not be called after it is destroyed.
void TLieferscheinSeite::VerbindeFelder() {
    Tfrm_artikelpositionen& r = Rahmen();
    // A price or discount the user typed or chose is kept when the quantity changes.
    s.felder->Geaendert = [this](const QString& feld) {
        // Only these two fields count as set by hand; a change to "Einheit", for instance, matches
        // neither branch and leaves both flags as they are. The strings must equal the names under
        // which the fields are bound.
        if (feld == QLatin1String("Preis"))
            m_preisVonHand = true;
        else if (feld == QLatin1String("Rabatt"))
            m_rabattVonHand = true;
    };

    // activated comes only from a choice by the user, also when the same entry is picked again.
    // Filling the list or setting its index in code does not call the handler.
    connect(ed_kundengruppe, &QComboBox::activated, this, &TLieferscheinSeite::ed_kundengruppeCloseUp);
    connect(ed_artikelgruppe, &QComboBox::activated, this, &TLieferscheinSeite::ed_artikelgruppeCloseUp);
    // textChanged, unlike textEdited, also fires when code sets or clears the text. The search
    // handlers, and ed_kunde_lsChange below, must therefore cope with changes that nobody typed.
    connect(ed_kundensuche, &QLineEdit::textChanged, this, &TLieferscheinSeite::ed_kundensucheChange);
    connect(ed_artikelsuche, &QLineEdit::textChanged, this, &TLieferscheinSeite::ed_artikelsucheChange);
    connect(gr_kunden, &QTableView::doubleClicked, this, &TLieferscheinSeite::gr_kundenDblClick);
    connect(gr_artikeln, &QTableView::doubleClicked, this, &TLieferscheinSeite::gr_artikelnDblClick);
    connect(ed_kunde_ls, &QLineEdit::textChanged, this, &TLieferscheinSeite::ed_kunde_lsChange);
    // toggled also fires when code changes the state, but not when it sets the state the box
    // already has. RunGuarded stands around the handler because Qt does not support exceptions
    // that leave a slot.
    connect(sw_einmalkunde, &QCheckBox::toggled, this, [this](bool an) {
        RunGuarded([&] { an ? sw_einmalkundeOn() : sw_einmalkundeOff(); });
    });
    // The second argument is the action on entering, the third the one on leaving; empty braces
    // mean that entering needs none.
    r.RegistriereFeld(ed_kunde_ls, {}, [this] { ed_kunde_lsExit(); });
    r.RegistriereFeld(ed_rechnungsempfaenger_ls, {}, [this] { ed_rechnungsempfaenger_lsExit(); });
    r.RegistriereFeld(ed_artikel_ls, [this] { ed_artikel_lsEnter(); }, [this] { ed_artikel_lsExit(); });
    r.RegistriereFeld(ed_menge_ls, [this] { ed_menge_lsEnter(); }, [this] { ed_menge_lsExit(); });
    r.RegistriereFeld(ed_einzelpreis_ls, {}, [this] { ed_einzelpreis_lsExit(); });
    r.RegistriereFeld(ed_rabatt_ls, {}, [this] { ed_rabatt_lsExit(); });
    // An event filter sees the key before the field does, so ed_artikel_lsKeyDown can take a key
    // and keep it from the edit.
    ed_artikel_ls->installEventFilter(new TTastenFilter(ed_artikel_ls, [this](int key) { return ed_artikel_lsKeyDown(key); }));
    // This is for leaving the panel as a whole, in addition to the exits of its single fields:
    // going from quantity to price leaves a field but not the panel.
    r.RegistriereBereich(pnl_details_ls, [this] { pnl_details_lsExit(); });

    connect(btn_plus_ls, &QPushButton::clicked, this, &TLieferscheinSeite::btn_plus_lsClick);
    connect(btn_cancel_ls, &QPushButton::clicked, this, &TLieferscheinSeite::btn_cancel_lsClick);
    connect(btn_artikelstamm_ls, &QPushButton::clicked, this, &TLieferscheinSeite::btn_artikelstamm_lsClick);
    connect(btn_artikelliste_ls, &QPushButton::clicked, this, &TLieferscheinSeite::btn_artikelliste_lsClick);
    connect(btn_zusatz_li, &QPushButton::clicked, this, &TLieferscheinSeite::btn_zusatz_liClick);
    connect(rg_auswahl_ls, &TRadioGroup::Click, this, &TLieferscheinSeite::rg_auswahl_lsClick);
    connect(btn_kopftext_li, &QPushButton::clicked, this, &TLieferscheinSeite::btn_kopftext_liClick);
    connect(btn_fusstext_li, &QPushButton::clicked, this, &TLieferscheinSeite::btn_fusstext_liClick);
    connect(btn_ls_vorschau, &QPushButton::clicked, this, &TLieferscheinSeite::btn_ls_vorschauClick);
    connect(btn_help, &QPushButton::clicked, this, Geschuetzt(&TLieferscheinSeite::btn_helpClick));
    r.RegistriereFeld(ed_periode_ls, [this] { ed_periode_lsEnter(); }, [this] { ed_periode_lsExit(); });
    r.RegistriereFeld(ed_lieferschein_nummer, [this] { ed_lieferschein_nummerEnter(); }, [this] { ed_lieferschein_nummerExit(); });

    // A scanner ends each code with Enter, which must not move on to the next field.
    BehaeltEnter(ed_barcode_ls);
    // returnPressed covers both the Return key and Enter on the number pad, and both are passed on
    // as Key_Return. The result of the handler is dropped, as the signal has no key event left to
    // hold back.
    connect(ed_barcode_ls, &QLineEdit::returnPressed, this, [this] { RunGuarded([this] { ed_barcode_lsKeyDown(Qt::Key_Return); }); });
}
