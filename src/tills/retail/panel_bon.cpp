/*
 * Builds the receipt side of the sale page and passes its clicks to the till window. The
 * constructor creates the customer row, the barcode row with its two modes, the grid of lines and
 * the buttons, and connects parking, fetching, a new sale, gross/net and take-away to methods of
 * m_kasse, where the work is done. The lines come from a table of dm_barverkaeufe, their number
 * formats from one delegate. The other methods let parts be shown or hidden and the quantity
 * format be changed at run time; the size column's state is kept here because a reset of the
 * grid's header loses it.
 */
#include "tills/retail/panel_bon.h"

#include "core/ui/controls.h"
#include "core/ui/fenstergrid.h"
#include "tills/retail/dm_barverkaeufe.h"
#include "tills/retail/frm_barverkauf.h"
#include "tills/retail/kassenfelder.h"

#include <QAction>
#include <QCheckBox>
#include <QGridLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QStyle>

namespace {
// Positions in the column list given to SetDaten(). They have to change with it, since widths,
// hiding and formats go by number and not by field name.
constexpr int kMengenspalte = 0;
constexpr int kArtikelspalte = 1;
constexpr int kGroessenspalte = 2;
} // namespace

// Keeps a reference to the till window, which therefore has to outlive the panel. Defaults are set
// before the signals are connected, so building the panel calls nothing in the till.
TBonPanel::TBonPanel(Tfrm_barverkauf& kasse, QWidget* parent) : QWidget(parent), m_kasse(kasse) {
    setObjectName(QStringLiteral("pnl_liste"));
    auto* g = new QGridLayout(this);
    g->setContentsMargins(0, 0, 0, 0);

    lk1 = MakeLabel(this, "lk1", QStringLiteral("Kunde"));
    ed_kunde_bv = MakeEdit(this, "ed_kunde_bv", QStringLiteral("0"));
    ed_kunde_bv_name = MakeEdit(this, "ed_kunde_bv_name", QStringLiteral("Einmalkunde"));
    ed_kunde_bv_name->setReadOnly(true);
    g->addWidget(lk1, 0, 0);
    // Sits inside the field at its trailing end, so it disappears together with the field in
    // ZeigeKundenfeld().
    ed_kunde_bvButton = ed_kunde_bv->addAction(style()->standardIcon(QStyle::SP_FileDialogContentsView), QLineEdit::TrailingPosition);
    ed_kunde_bvButton->setObjectName(QStringLiteral("ed_kunde_bvButton"));
    ed_kunde_bv->setMaximumWidth(110);  // a customer number; the name beside it takes the room
    g->addWidget(ed_kunde_bv, 0, 1);
    g->addWidget(ed_kunde_bv_name, 0, 2, 1, 3);

    ed_barcode = MakeEdit(this, "ed_barcode");
    BehaeltEnter(ed_barcode);
    l1 = MakeLabel(this, "l1", QStringLiteral("ImHa"));
    sw_ausserhaus = MakeCheck(this, "sw_ausserhaus", QString());
    l2 = MakeLabel(this, "l2", QStringLiteral("AuHa"));
    // Hidden from the start until ZeigeAusserhaus() brings them up. They still get their places in
    // the layout below, where a hidden widget takes no room.
    for (QWidget* w : std::initializer_list<QWidget*>{l1, sw_ausserhaus, l2})
        w->hide();
    g->addWidget(ed_barcode, 1, 0, 1, 2);
    // Each mode button sets the other to its opposite, so the pair always names one mode.
    rb_barcode = Named<QRadioButton>(this, "rb_barcode");
    rb_barcode->setText(QStringLiteral("Barcode F4"));
    rb_artikel = Named<QRadioButton>(this, "rb_artikel");
    rb_artikel->setText(QStringLiteral("Artikel F5"));
    // Qt would treat the two as one group because they share a parent, and a click on the checked
    // button would then leave it checked. Without the group a click toggles: with Barcode checked,
    // clicking it unchecks it and its handler checks Artikel, since !false is true.
    for (QRadioButton* r : {rb_barcode, rb_artikel})
        r->setAutoExclusive(false);
    rb_barcode->setChecked(true);
    // setChecked() does not emit clicked, so the two handlers do not set each other off. Code that
    // sets one button has to set the other itself.
    connect(rb_barcode, &QRadioButton::clicked, this, [this] { rb_artikel->setChecked(!rb_barcode->isChecked()); });
    connect(rb_artikel, &QRadioButton::clicked, this, [this] { rb_barcode->setChecked(!rb_artikel->isChecked()); });
    g->addWidget(rb_barcode, 2, 0);
    g->addWidget(rb_artikel, 2, 1, 1, 2);
    g->addWidget(l1, 1, 2);
    g->addWidget(sw_ausserhaus, 1, 3);
    g->addWidget(l2, 1, 4);

    gr_barverkauf = new TDatenGrid(this);
    gr_barverkauf->setObjectName(QStringLiteral("gr_barverkauf"));
    // Without the data module the grid gets no table and no columns here; SpaltenAufteilen()
    // checks the column count for such a case.
    if (dm_barverkaeufe)
        gr_barverkauf->SetDaten(dm_barverkaeufe->tbl_barverkauferfassen,
                                {{QStringLiteral("Menge"), QStringLiteral("Menge")},
                                 {QStringLiteral("ArtikelName"), QStringLiteral("Artikel")},
                                 {QStringLiteral("Groessenbezeichnung"), QStringLiteral("Größe")},
                                 {QStringLiteral("Preis"), QStringLiteral("Preis")},
                                 {QStringLiteral("Rabatt"), QStringLiteral("Rabatt")},
                                 // what the till charges for the line, VAT included where the prices are net
                                 {QStringLiteral("Betrag"), QStringLiteral("Gesamt")}});
    gr_barverkauf_formate = new TSpaltenFormate(gr_barverkauf);
    gr_barverkauf_formate->SetzeMengen(kMengenspalte, QStringLiteral(",0.00;-,0.00"));
    // Price, discount and total. The quantity has an entry of its own because SetzeMengenformat()
    // can change it later.
    for (int spalte : {3, 4, 5})
        gr_barverkauf_formate->Setze(spalte, QStringLiteral("0.00;-0.00"));
    gr_barverkauf->setItemDelegate(gr_barverkauf_formate);
    gr_barverkauf->setSelectionBehavior(QAbstractItemView::SelectRows);
    // every column in view at the till's smallest size: the article's name takes the room the amounts leave
    gr_barverkauf->horizontalHeader()->setSectionResizeMode(QHeaderView::ResizeToContents);
    SpaltenAufteilen();
    // Opening or refreshing the receipt's table resets the header, and a reset header gives every column the
    // header's own mode: a long name would then widen its column and push the amounts behind a scroll bar.
    connect(gr_barverkauf->horizontalHeader(), &QHeaderView::sectionCountChanged, this, [this] { SpaltenAufteilen(); });
    g->addWidget(gr_barverkauf, 3, 0, 1, 5);

    rg_bruttonetto = new TRadioGroup(QString(), {QStringLiteral("mit USt."), QStringLiteral("ohne USt.")}, this);
    rg_bruttonetto->setObjectName(QStringLiteral("rg_bruttonetto"));
    rg_bruttonetto->SetItemIndex(0);
    rg_bruttonetto->hide();
    g->addWidget(rg_bruttonetto, 4, 0, 1, 2);

    btn_parken = MakeButton(this, "btn_parken", QStringLiteral("P"));
    btn_holen = MakeButton(this, "btn_holen", QStringLiteral("H"));
    btn_loeschen = MakeButton(this, "btn_loeschen", QStringLiteral("Löschen"));
    btn_text = MakeButton(this, "btn_text", QStringLiteral("Text"));
    btn_artikelliste = MakeButton(this, "btn_artikelliste", QStringLiteral("Artikelliste"));
    btn_gewichtholen = MakeButton(this, "btn_gewichtholen", QStringLiteral("Gewicht"));
    btn_positionen_up = MakeButton(this, "btn_positionen_up", QStringLiteral("▲"));
    btn_positionen_down = MakeButton(this, "btn_positionen_down", QStringLiteral("▼"));
    auto* knoepfe = new QWidget(this);
    auto* h = new QHBoxLayout(knoepfe);
    h->setContentsMargins(0, 0, 0, 0);
    for (QPushButton* b : {btn_parken, btn_holen, btn_loeschen, btn_text, btn_artikelliste, btn_gewichtholen, btn_positionen_up,
                           btn_positionen_down})
        h->addWidget(b);
    g->addWidget(knoepfe, 5, 0, 1, 5);

    // The widgets hidden below are not added to the layout; they hold values or can be pressed
    // from code. "Neu" is connected all the same, so click() on it still reaches
    // btn_neuerbarverkaufClick().
    btn_neuerbarverkauf = MakeButton(this, "btn_neuerbarverkauf", QStringLiteral("Neu"));
    btn_barverkauf_abbrechen = MakeButton(this, "btn_barverkauf_abbrechen", QStringLiteral("Abbrechen"));
    ed_kunde_bv_p = MakeEdit(this, "ed_kunde_bv_p", QStringLiteral("0"));
    ed_kunde_bv_name_p = MakeEdit(this, "ed_kunde_bv_name_p", QStringLiteral("Einmalkunde"));
    ed_Periode_au_merken = MakeEdit(this, "ed_Periode_au_merken", QStringLiteral("0"));
    ed_Auftrag_nr_merken = MakeEdit(this, "ed_Auftrag_nr_merken", QStringLiteral("0"));
    ed_periode_bv = MakeEdit(this, "ed_periode_bv");
    ed_angestellter = MakeEdit(this, "ed_angestellter", QStringLiteral("0"));
    for (QWidget* w : std::initializer_list<QWidget*>{btn_neuerbarverkauf, btn_barverkauf_abbrechen, ed_kunde_bv_p, ed_kunde_bv_name_p,
                                                       ed_Periode_au_merken, ed_Auftrag_nr_merken, ed_periode_bv, ed_angestellter})
        w->hide();
    lbl_angestellter = MakeLabel(this, "lbl_angestellter", QString());
    g->addWidget(MakeLabel(this, nullptr, QStringLiteral("Ang.:")), 6, 0);
    g->addWidget(lbl_angestellter, 6, 1, 1, 4);
    // Row 3 holds the grid, so extra height goes to the lines while the other rows keep their
    // size.
    g->setRowStretch(3, 1);
    // the customer's name and the barcode take the room the captions leave
    g->setColumnStretch(2, 1);

    // Buttons without a connection here, among them Löschen, Text and the two arrows, are only
    // created and placed by the panel.
    connect(btn_parken, &QPushButton::clicked, this, [this] { m_kasse.btn_parkenClick(); });
    connect(btn_holen, &QPushButton::clicked, this, [this] { m_kasse.btn_holenClick(); });
    connect(btn_neuerbarverkauf, &QPushButton::clicked, this, [this] { m_kasse.btn_neuerbarverkaufClick(btn_neuerbarverkauf); });
    connect(rg_bruttonetto, &TRadioGroup::Click, this, [this] { m_kasse.rg_bruttonettoClick(); });
    // First the handler for the new state, then the common one, whichever way the switch went. As
    // clicked is used, setting the box from code runs none of the three.
    connect(sw_ausserhaus, &QCheckBox::clicked, this, [this](bool an) {
        if (an)
            m_kasse.sw_ausserhausOn();
        else
            m_kasse.sw_ausserhausOff();
        m_kasse.sw_ausserhausClick();
    });
}

// Runs once during setup and again whenever the number of columns changes. The header may have no
// columns at that moment, and setting the mode of column 1 would then address one that does not
// exist. With all six columns, 6 is more than 2 and the work goes on.
void TBonPanel::SpaltenAufteilen() {
    QHeaderView* kopf = gr_barverkauf->horizontalHeader();
    if (kopf->count() <= kGroessenspalte)
        return;
    kopf->setSectionResizeMode(kArtikelspalte, QHeaderView::Stretch);
    // a reset shows every column again: the size column stays as the settings want it
    gr_barverkauf->setColumnHidden(kGroessenspalte, !m_groessenspalte);
}

// Stores the wish as well as applying it: SpaltenAufteilen() reads m_groessenspalte after the next
// reset, which would otherwise bring a hidden column back.
void TBonPanel::SetzeGroessenspalte(bool sichtbar) {
    m_groessenspalte = sichtbar;
    gr_barverkauf->setColumnHidden(kGroessenspalte, !sichtbar);
}

// Only the visibility changes; number and name stay in the fields and can still be read while
// hidden.
void TBonPanel::ZeigeKundenfeld(bool sichtbar) {
    for (QWidget* w : std::initializer_list<QWidget*>{lk1, ed_kunde_bv, ed_kunde_bv_name})
        w->setVisible(sichtbar);
}

// The switch keeps its state when it is hidden, and none of its handlers run.
void TBonPanel::ZeigeAusserhaus(bool sichtbar) {
    for (QWidget* w : std::initializer_list<QWidget*>{l1, l2, sw_ausserhaus})
        w->setVisible(sichtbar);
}

// Replaces the quantity column's entry in the delegate. The view does not learn of this by itself,
// since no data changed, so the viewport is told to repaint; otherwise the old format would stay
// until something else redraws the lines.
void TBonPanel::SetzeMengenformat(const QString& format) {
    gr_barverkauf_formate->SetzeMengen(kMengenspalte, format);
    gr_barverkauf->viewport()->update();
}
