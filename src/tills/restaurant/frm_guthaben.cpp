/*
 * Edits one table's prepaid credit in a modal dialog. m_gespeichert, the row as last read or
 * written here, ties the handlers together: each write passes its value along as the state the
 * dialog believes is stored, and a write that does not go through is followed by a fresh read.
 * Only after a stored change does the dialog update m_gespeichert and report it through Kachel.
 * The switch is written at once and the amount only on btn_uebergeben, so done() has to put the
 * switch back when the dialog ends without acceptance.
 */
#include "tills/restaurant/frm_guthaben.h"

#include "core/prompts.h"
#include "core/rules/prices.h"
#include "core/session.h"
#include "core/ui/controls.h"
#include "core/ui/titelleiste.h"
#include "tills/rules/gastrotisch.h"
#include "tills/rules/tischguthaben.h"

#include <QCheckBox>
#include <QDoubleSpinBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace {
// Bounds the amount field in both directions, so a negative credit can be shown and entered too.
constexpr double kGuthabenGrenze = 1e9;
}

Tfrm_guthaben::Tfrm_guthaben(int tischnummer, QWidget* parent) : QDialog(parent), m_tisch(tischnummer) {
    setObjectName(QStringLiteral("frm_guthaben"));
    setWindowTitle(QStringLiteral("Guthaben"));
    TitelGanz(this);
    auto* layout = new QVBoxLayout(this);
    auto* kopf = new QHBoxLayout;
    kopf->addWidget(MakeLabel(this, "lbl_verwalten", QStringLiteral("Guthaben verwalten")));
    sw_guthabenaktiv = MakeCheck(this, "sw_guthabenaktiv", QString());
    kopf->addWidget(sw_guthabenaktiv);
    layout->addLayout(kopf);
    auto* felder = new QGridLayout;
    lbl_tischbez = MakeLabel(this, "lbl_tischbez", QStringLiteral("Tisch/Person Nr."));
    ed_tischnummer = MakeEdit(this, "ed_tischnummer", QString::number(tischnummer));
    // Display only: reads and writes use m_tisch, not this text.
    ed_tischnummer->setReadOnly(true);
    ed_guthaben = new QDoubleSpinBox(this);
    ed_guthaben->setObjectName(QStringLiteral("ed_guthaben"));
    ed_guthaben->setDecimals(2);
    // QDoubleSpinBox starts with a range of 0 to 99.99 and setValue() clamps to it; without this
    // line a stored 250 would appear as 99.99 and could be written back that way.
    ed_guthaben->setRange(-kGuthabenGrenze, kGuthabenGrenze);
    ed_guthaben->setGroupSeparatorShown(true);
    ed_guthaben->setButtonSymbols(QAbstractSpinBox::NoButtons);
    ed_guthaben->setAlignment(Qt::AlignRight);
    felder->addWidget(lbl_tischbez, 0, 0);
    felder->addWidget(ed_tischnummer, 0, 1);
    felder->addWidget(MakeLabel(this, "lbl_guthabenbetrag", QStringLiteral("Betrag Guthaben ")), 1, 0);
    felder->addWidget(ed_guthaben, 1, 1);
    layout->addLayout(felder);
    auto* schnell = new QHBoxLayout;
    btn_100 = MakeButton(this, "btn_100", QStringLiteral("+100"));
    btn_50 = MakeButton(this, "btn_50", QStringLiteral("+ 50"));
    btn_20 = MakeButton(this, "btn_20", QStringLiteral("+ 20"));
    btn_10 = MakeButton(this, "btn_10", QStringLiteral("+ 10"));
    for (QPushButton* k : {btn_100, btn_50, btn_20, btn_10}) {
        k->setMinimumSize(72, 48);
        schnell->addWidget(k);
    }
    layout->addLayout(schnell);
    Button1 = MakeButton(this, "Button1", QStringLiteral("Guthaben auf Null setzen"));
    layout->addWidget(Button1);
    auto* unten = new QHBoxLayout;
    btn_uebergeben = MakeButton(this, "btn_uebergeben", QStringLiteral("Guthaben setzen"));
    btn_close = MakeButton(this, "btn_close", QStringLiteral("Abbruch"));
    unten->addWidget(btn_uebergeben);
    unten->addWidget(btn_close);
    layout->addLayout(unten);

    // clicked, not toggled: setting the switch from code stores nothing
    connect(sw_guthabenaktiv, &QCheckBox::clicked, this, &Tfrm_guthaben::sw_guthabenaktivClick);
    connect(btn_100, &QPushButton::clicked, this, &Tfrm_guthaben::btn_100Click);
    connect(btn_50, &QPushButton::clicked, this, &Tfrm_guthaben::btn_50Click);
    connect(btn_20, &QPushButton::clicked, this, &Tfrm_guthaben::btn_20Click);
    connect(btn_10, &QPushButton::clicked, this, &Tfrm_guthaben::btn_10Click);
    connect(Button1, &QPushButton::clicked, this, &Tfrm_guthaben::Button1Click);
    connect(btn_uebergeben, &QPushButton::clicked, this, &Tfrm_guthaben::btn_uebergebenClick);
    connect(btn_close, &QPushButton::clicked, this, &Tfrm_guthaben::btn_closeClick);

    // Runs last because it fills the widgets built above. m_aktivBeimOeffnen is set only here and
    // is what done() compares against, so later reads must not touch it.
    LiesGespeichert();
    m_aktivBeimOeffnen = m_gespeichert.Aktiv;
    sw_guthabenaktiv->setChecked(m_gespeichert.Aktiv);
    ed_guthaben->setValue(m_gespeichert.Guthaben);
}

void Tfrm_guthaben::LiesGespeichert() {
    TGastroObjektDaten daten;
    ReadGastroObjektDaten(m_tisch, daten);
    // The order follows the members of TGuthabenStand; swapping the two bools would still compile.
    m_gespeichert = {daten.Gefunden, daten.GuthabenAktiv, daten.Guthaben};
}

void Tfrm_guthaben::Melde() {
    // An empty std::function throws when called, and ZeigeGuthaben's default argument is an empty
    // one.
    if (Kachel)
        Kachel(m_gespeichert);
}

// Adds to the amount in the field, not to the stored one, so presses add up: 12.50, then +20 and
// +10, gives 42.50.
void Tfrm_guthaben::Erhoehe(double betrag) { ed_guthaben->setValue(RoundToCents(ed_guthaben->value() + betrag)); }

void Tfrm_guthaben::Button1Click() { ed_guthaben->setValue(0); }

void Tfrm_guthaben::sw_guthabenaktivClick() {
    // clicked arrives after the box has flipped, so this is the wanted state and every refusal
    // below has to flip it back.
    const bool aktiv = sw_guthabenaktiv->isChecked();
    if (!DarfGuthabenAendern(Session().CurrentAngestellter)) {
        sw_guthabenaktiv->setChecked(m_gespeichert.Aktiv);
        ShowMessage(kGuthabenKeinRecht);
        return;
    }
    const TGuthabenErgebnis e = SetzeGuthabenAktiv(m_tisch, aktiv, m_gespeichert.Aktiv);
    if (e != TGuthabenErgebnis::Gespeichert) {
        // The box then shows what the row really holds, and the next click passes that value as
        // the expected state.
        LiesGespeichert();
        sw_guthabenaktiv->setChecked(m_gespeichert.Aktiv);
        ShowMessage(GuthabenMeldung(e));
        return;
    }
    m_gespeichert.Aktiv = aktiv;
    Melde();
}

void Tfrm_guthaben::btn_uebergebenClick() {
    if (!DarfGuthabenAendern(Session().CurrentAngestellter)) {
        ShowMessage(kGuthabenKeinRecht);
        return;
    }
    const double betrag = RoundToCents(ed_guthaben->value());
    // Example: the dialog read 50 and the user enters 70. If the answer is Geaendert and the row
    // now holds 30, the field shows 30 and the next attempt passes 30 as the known amount.
    const TGuthabenErgebnis e = SetzeGuthaben(m_tisch, betrag, m_gespeichert.Guthaben);
    if (e != TGuthabenErgebnis::Gespeichert) {
        // a settlement drew the credit down meanwhile: show what is stored and let the user decide again
        LiesGespeichert();
        // With other results the typed amount stays in the field for another try.
        if (e == TGuthabenErgebnis::Geaendert)
            ed_guthaben->setValue(m_gespeichert.Guthaben);
        ShowMessage(GuthabenMeldung(e));
        return;
    }
    m_gespeichert.Guthaben = betrag;
    Melde();
    // Ends in done() with Accepted, which skips the switch rollback, so a switch changed during
    // this visit stays.
    accept();
}

void Tfrm_guthaben::btn_closeClick() { reject(); }

// accept() and reject() both end here, and so do Escape and closing the window. Example: opened
// with the credit off, then switched on; leaving by btn_close writes off again, naming on as the
// known state. Without a row (Gefunden false) nothing is written.
void Tfrm_guthaben::done(int r) {
    if (r != QDialog::Accepted && m_gespeichert.Gefunden && m_gespeichert.Aktiv != m_aktivBeimOeffnen) {
        // "Abbruch" takes back the whole visit, the switch included
        if (SetzeGuthabenAktiv(m_tisch, m_aktivBeimOeffnen, m_gespeichert.Aktiv) == TGuthabenErgebnis::Gespeichert) {
            m_gespeichert.Aktiv = m_aktivBeimOeffnen;
            Melde();
        }
    }
    QDialog::done(r);
}

void ZeigeGuthaben(QWidget* parent, int tischnummer, const TGuthabenKachel& kachel) {
    if (!DarfGuthabenAendern(Session().CurrentAngestellter)) {
        ShowMessage(kGuthabenKeinRecht);
        return;
    }
    // Kachel is set before exec(), as stored changes can only come from clicks made while it runs;
    // the constructor itself reports nothing.
    Tfrm_guthaben dialog(tischnummer, parent);
    dialog.Kachel = kachel;
    dialog.exec();
}
