/*
 * Builds the sale header and keeps its fields in step with the sale. ZeigeSummen writes the total
 * and the four VAT amounts it is given, and ResetVerkaufskopf puts chosen parts of the header
 * back; nothing is calculated here. The quantity and price-level keys form two separate groups,
 * one key down in each, and their state is meant to be read from the buttons, as this panel
 * connects no signal to them.
 */
#include "tills/restaurant/panel_g_kopf.h"

#include "core/rules/report_format.h"
#include "core/ui/controls.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QPushButton>

namespace {
// The group makes the key exclusive: pressing one releases the others of the same group, and a
// pressed key cannot be tapped off.
QPushButton* Taste(QWidget* p, const char* name, const QString& text, QButtonGroup* gruppe) {
    auto* b = MakeButton(p, name, text);
    b->setCheckable(true);
    b->setMinimumHeight(36);  // a finger's width, and the column still fits a laptop's screen
    gruppe->addButton(b);
    return b;
}
// One pattern for all amounts of the header, with a section of its own for negative ones, so a
// reset field looks like a computed zero.
QString Betrag(double v) { return FormatFloat(QStringLiteral(",0.00;-,0.00"), v); }
}  // namespace

TGastroKopfPanel::TGastroKopfPanel(QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("pnl_kopf"));
    auto* g = new QGridLayout(this);
    g->setContentsMargins(0, 0, 0, 0);
    g->setVerticalSpacing(2);
    g->addWidget(MakeLabel(this, "lbl_kunde", QStringLiteral("Kunde")), 0, 0);
    ed_kunde_bv = MakeEdit(this, "ed_kunde_bv", QStringLiteral("0"));
    ed_kunde_bv_name = MakeEdit(this, "ed_kunde_bv_name", QStringLiteral("Einmalkunde"));
    ed_kunde_bv_name->setReadOnly(true);
    g->addWidget(ed_kunde_bv, 0, 1);
    g->addWidget(ed_kunde_bv_name, 0, 2, 1, 3);
    rg_bruttonetto = new TRadioGroup(QString(), {QStringLiteral("Kunde mit USt."), QStringLiteral("Kunde ohne USt.")}, this);
    rg_bruttonetto->setObjectName(QStringLiteral("rg_bruttonetto"));
    rg_bruttonetto->SetItemIndex(0);
    rg_bruttonetto->layout()->setContentsMargins(4, 2, 4, 2);
    g->addWidget(rg_bruttonetto, 1, 0, 1, 2);
    sw_ausserhaus = MakeCheck(this, "sw_ausserhaus", QStringLiteral("Außer Haus"));
    g->addWidget(sw_ausserhaus, 1, 2);
    g->addWidget(MakeLabel(this, "lbl_rabatt", QStringLiteral("Rabatt %")), 1, 3);
    ed_rabatt = MakeEdit(this, "ed_rabatt", QStringLiteral("0"));
    g->addWidget(ed_rabatt, 1, 4);
    ed_gesamtbetrag = MakeEdit(this, "ed_gesamtbetrag");
    ed_mwsta = MakeEdit(this, "ed_mwsta");
    ed_mwstb = MakeEdit(this, "ed_mwstb");
    ed_mwstc = MakeEdit(this, "ed_mwstc");
    ed_mwstd = MakeEdit(this, "ed_mwstd");
    int spalte = 0;
    // Each caption goes in row 2 and its field below it in row 3. The column may only move on
    // after both are placed, so the increment stands in the second call: "USt. B" and its field
    // both land in column 2.
    for (auto [e, t] : {std::pair{ed_gesamtbetrag, "Gesamt"}, std::pair{ed_mwsta, "USt. A"}, std::pair{ed_mwstb, "USt. B"},
                        std::pair{ed_mwstc, "USt. C"}, std::pair{ed_mwstd, "USt. D"}}) {
        e->setReadOnly(true);
        e->setAlignment(Qt::AlignRight);
        g->addWidget(new QLabel(QString::fromUtf8(t), this), 2, spalte);
        g->addWidget(e, 3, spalte++);
    }
    auto* mengen = new QButtonGroup(this);
    M1 = Taste(this, "M1", QStringLiteral(" 1"), mengen);
    M2 = Taste(this, "M2", QStringLiteral(" 5"), mengen);
    M3 = Taste(this, "M3", QStringLiteral("10"), mengen);
    M4 = Taste(this, "M4", QStringLiteral(" M"), mengen);
    MMinus = Taste(this, "MMinus", QStringLiteral("-1"), mengen);
    auto* stufen = new QButtonGroup(this);
    P1 = Taste(this, "P1", QStringLiteral("P1"), stufen);
    P2 = Taste(this, "P2", QStringLiteral("P2"), stufen);
    P3 = Taste(this, "P3", QStringLiteral("P3"), stufen);
    // The count starts again for the key row and then runs on through both loops: the quantity
    // keys take columns 0 to 4, the price levels 5 to 7.
    spalte = 0;
    for (QPushButton* b : {M1, M2, M3, M4, MMinus})
        g->addWidget(b, 4, spalte++);
    // the price levels in the same row, so the order grid above keeps its room
    for (QPushButton* b : {P1, P2, P3})
        g->addWidget(b, 4, spalte++);
    M1->setChecked(true);
    P1->setChecked(true);
    // Has to come last, since it writes to widgets made above; it also gives the amount fields,
    // created without a text, their first zero.
    ResetVerkaufskopf(0);
}

// Gesamtbetrag keeps the number as passed, while the field holds only its formatted text; a
// comparison should use the number. The parameters a to d are the VAT of the classes A to D.
void TGastroKopfPanel::ZeigeSummen(double gesamt, double a, double b, double c, double d) {
    Gesamtbetrag = gesamt;
    ed_gesamtbetrag->setText(Betrag(gesamt));
    ed_mwsta->setText(Betrag(a));
    ed_mwstb->setText(Betrag(b));
    ed_mwstc->setText(Betrag(c));
    ed_mwstd->setText(Betrag(d));
}

// Each block names the mode that skips it: 1 passes only the middle test and clears the total, 2
// fails only that one and keeps the total. Any other value acts like 0. The discount and the
// quantity and price-level keys are not touched in any mode.
void TGastroKopfPanel::ResetVerkaufskopf(int modus) {
    if (modus != 1)
        sw_ausserhaus->setChecked(false);
    if (modus != 2)
        ed_gesamtbetrag->setText(Betrag(0));
    if (modus != 1)
        for (QLineEdit* e : {ed_mwsta, ed_mwstb, ed_mwstc, ed_mwstd})
            e->setText(Betrag(0));
    if (modus != 1) {
        ed_kunde_bv->setText(QStringLiteral("0"));
        ed_kunde_bv_name->setText(QStringLiteral("Einmalkunde"));
        rg_bruttonetto->SetItemIndex(0);
    }
}

// Parsed with the default locale, so under a German one "12,5" gives 12.5. Empty or unreadable
// text counts as no discount.
double TGastroKopfPanel::Rabatt() const {
    bool ok = false;
    const double r = QLocale().toDouble(ed_rabatt->text().trimmed(), &ok);
    return ok ? r : 0;
}
