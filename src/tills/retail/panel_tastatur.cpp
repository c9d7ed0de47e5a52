/*
 * Builds the till's keypad and banknote keys and turns key presses into changes of the sale.
 * Digits and the keys ",", "-" and "CL" rewrite the text in `ed_bar` through TastaturTaste; the
 * other function keys then read that text. "BAR" writes it to the payment panel as the amount
 * given, while "Menge", "Preis" and "Rab." pass it to a TTastaturRegel working on the sale's
 * dataset, and Anwenden shows the outcome. The banknote keys bypass the display and add straight
 * to the amount given.
 */
#include "tills/retail/panel_tastatur.h"

#include "core/data/dataset.h"
#include "core/prompts.h"
#include "core/rules/lookups.h"
#include "core/ui/controls.h"
#include "tills/retail/dm_barverkaeufe.h"
#include "tills/retail/frm_barverkauf.h"
#include "tills/retail/kassenfelder.h"
#include "tills/rules/kassentastatur.h"
#include "tills/retail/panel_bon.h"
#include "tills/retail/panel_zahlung.h"

#include <QButtonGroup>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QLocale>
#include <QPushButton>
#include <QVBoxLayout>

TTastaturPanel::TTastaturPanel(Tfrm_barverkauf& kasse, QWidget* parent) : QWidget(parent), m_kasse(kasse) {
    setObjectName(QStringLiteral("pnl_tastatur"));
    auto* v = new QVBoxLayout(this);
    v->setContentsMargins(0, 0, 0, 0);

    pnl_zahlen = Named<QWidget>(this, "pnl_zahlen");
    auto* z = new QGridLayout(pnl_zahlen);
    z->setContentsMargins(0, 0, 0, 0);
    ed_bar = Named<QLineEdit>(pnl_zahlen, "ed_bar");
    ed_bar->setReadOnly(true);
    ed_bar->setAlignment(Qt::AlignRight);
    ed_bar->setText(QStringLiteral("0"));
    z->addWidget(ed_bar, 0, 0, 1, 3);
    P1 = MakeButton(pnl_zahlen, "P1", QStringLiteral("P1"));
    P2 = MakeButton(pnl_zahlen, "P2", QStringLiteral("P2"));
    P3 = MakeButton(pnl_zahlen, "P3", QStringLiteral("P3"));
    // A QButtonGroup is exclusive by default, so checking one price level releases the other two.
    // None is checked until PreisstufeEins runs or a key is pressed.
    auto* stufen = new QButtonGroup(pnl_zahlen);
    int spalte = 0;
    for (QPushButton* p : {P1, P2, P3}) {
        p->setCheckable(true);
        stufen->addButton(p);
        z->addWidget(p, 1, spalte++);
    }
    // 7 8 9 / 4 5 6 / 1 2 3 / 0 , - with the function keys in a fourth column.
    for (int i = 0; i <= 9; ++i) {
        const QByteArray name = "btn_" + QByteArray::number(i);
        QPushButton* b = MakeButton(pnl_zahlen, name.constData(), QString::number(i));
        Ziffern << b;
        // Digits act as soon as the key goes down. The function keys below wait for clicked, so
        // sliding off before release cancels them but not a digit.
        connect(b, &QPushButton::pressed, this, [this, i] { btn_0MouseDown(i); });
    }
    // Puts 7 8 9 on top: 7 lands in row 2 + 2 / 3 = 2, column 6 % 3 = 0, and 3 in row 2 + 6 / 3 =
    // 4, column 2. `Ziffern` must hold the digits in order, since its index is the digit.
    for (int i = 1; i <= 9; ++i)
        z->addWidget(Ziffern.at(i), 2 + (9 - i) / 3, (i - 1) % 3);
    z->addWidget(Ziffern.at(0), 5, 0);
    btn_10 = MakeButton(pnl_zahlen, "btn_10", QStringLiteral(","));
    btn_100 = MakeButton(pnl_zahlen, "btn_100", QStringLiteral("-"));
    btn_200 = MakeButton(pnl_zahlen, "btn_200", QStringLiteral("CL"));
    btn_bar = MakeButton(pnl_zahlen, "btn_bar", QStringLiteral("BAR"));
    btn_menge = MakeButton(pnl_zahlen, "btn_menge", QStringLiteral("Menge"));
    btn_preis = MakeButton(pnl_zahlen, "btn_preis", QStringLiteral("Preis"));
    btn_rabatt = MakeButton(pnl_zahlen, "btn_rabatt", QStringLiteral("Rab."));
    z->addWidget(btn_10, 5, 1);
    z->addWidget(btn_100, 5, 2);
    // The fourth column starts at row 1, beside P1 .. P3, and its five keys end at row 5, level
    // with "0".
    int zeile = 1;
    for (QPushButton* b : {btn_200, btn_bar, btn_menge, btn_preis, btn_rabatt})
        z->addWidget(b, zeile++, 3);
    for (QPushButton* b : {btn_10, btn_100, btn_200, btn_bar, btn_menge, btn_preis, btn_rabatt})
        connect(b, &QPushButton::clicked, this, [this, b] { btn_0Click(b); });
    v->addWidget(pnl_zahlen);

    pnl_geld = Named<QWidget>(this, "pnl_geld");
    auto* geld = new QVBoxLayout(pnl_geld);
    geld->setContentsMargins(0, 0, 0, 0);
    pnl_euro = Named<QWidget>(pnl_geld, "pnl_euro");
    auto* euro = new QGridLayout(pnl_euro);
    euro->setContentsMargins(0, 0, 0, 0);
    const char* const werte[] = {"500", "200", "100", "50", "20", "10", "5", "2", "1"};
    // The caption is never read back: a press passes only the index, so the order of `werte` has
    // to agree with what BanknotenWert returns for the same index.
    for (int i = 0; i < 9; ++i) {
        const QByteArray name = "b" + QByteArray::number(i);
        QPushButton* b = MakeButton(pnl_euro, name.constData(), QString::fromLatin1(werte[i]));
        euro->addWidget(b, i / 3, i % 3);
        Banknoten << b;
        connect(b, &QPushButton::clicked, this, [this, i] { BanknoteClick(false, i); });
    }
    pnl_franken = Named<QWidget>(pnl_geld, "pnl_franken");
    auto* chf = new QGridLayout(pnl_franken);
    chf->setContentsMargins(0, 0, 0, 0);
    const char* const franken[] = {"1000", "200", "100", "50", "20", "10", "5", "2", "1"};
    for (int i = 0; i < 9; ++i) {
        // The franc names count from 1 but the index passed on counts from 0: `b1f` is index 0,
        // the 1000 note.
        const QByteArray name = "b" + QByteArray::number(i + 1) + "f";
        QPushButton* b = MakeButton(pnl_franken, name.constData(), QString::fromLatin1(franken[i]));
        chf->addWidget(b, i / 3, i % 3);
        Franken << b;
        connect(b, &QPushButton::clicked, this, [this, i] { BanknoteClick(true, i); });
    }
    pnl_franken->hide();
    geld->addWidget(pnl_euro);
    geld->addWidget(pnl_franken);
    v->addWidget(pnl_geld);
}

// Both lines test the same value, so exactly one set is shown; a set number such as 0 or 2 gives
// the euros.
void TTastaturPanel::ZeigeBanknoten(int satz) {
    pnl_euro->setVisible(satz != 1);
    pnl_franken->setVisible(satz == 1);
}

void TTastaturPanel::PreisstufeEins() { P1->setChecked(true); }

void TTastaturPanel::Leeren() { ed_bar->setText(QStringLiteral("0")); }

// The new text is worked out from the whole present text, not appended here. The decimal sign
// comes from the default locale, the same as for the "," key, so both keys edit one format.
void TTastaturPanel::btn_0MouseDown(int ziffer) { ed_bar->setText(TastaturTaste(ed_bar->text(), ziffer, QLocale().decimalPoint().at(0))); }

// Ends a quantity, price or discount entry. A message takes precedence and leaves the typed text
// standing, as does a result that was not applied; only an applied change refreshes total and
// change and clears the display.
void TTastaturPanel::Anwenden(const QString& meldung, bool angewandt) {
    if (!meldung.isEmpty()) {
        ShowMessage(meldung);
        return;
    }
    if (!angewandt)
        return;
    m_kasse.ShowGesamtbetragDisplay();
    m_kasse.ShowWechselgeld();
    Leeren();
}

void TTastaturPanel::btn_0Click(QPushButton* taste) {
    const QString anzeige = ed_bar->text();
    // These three keys only edit the display. Their codes 10, 100 and 200 lie above the digits 0
    // .. 9, which share the same function.
    if (taste == btn_10 || taste == btn_100 || taste == btn_200) {
        const int tag = taste == btn_10 ? 10 : taste == btn_100 ? 100 : 200;
        ed_bar->setText(TastaturTaste(anzeige, tag, QLocale().decimalPoint().at(0)));
        return;
    }
    TZahlungPanel& z = m_kasse.Zahlung();
    if (taste == btn_bar) {
        // Both amounts are zeroed before the text is read, so after an unreadable entry no earlier
        // amount given or change remains on show.
        z.ed_wechselgeld->SetWert(0);
        z.ed_baranzeige->SetWert(0);
        const std::optional<double> bar = TastaturZahl(anzeige);
        if (!bar) {
            ShowMessage(kBarbetragFalsch);
            return;
        }
        // "BAR" replaces the amount given, where a banknote adds to it: typing 20 after a 50 note
        // leaves 20.
        z.ed_baranzeige->SetWert(*bar);
        m_kasse.ShowWechselgeld();
        Leeren();
        return;
    }
    // The keys from here on need the data module; without it they do nothing, while "BAR" and the
    // editing keys still work.
    if (!dm_barverkaeufe)
        return;
    TTastaturKontext k;
    const QString kunde = m_kasse.Bon().ed_kunde_bv->text().trimmed();
    int nr = -1;
    // -1 stands for no customer: both the text "0" and a text that is no integer end up there.
    k.Kunde = kunde != QLatin1String("0") && ToInteger(kunde, nr) ? nr : -1;
    k.PreisstufeEins = P1->isChecked();
    k.RappenRundung = Session().CurrentRappenRundung;
    // A hand price or discount needs the right, or an entitled employee's PIN.
    k.Freigabe = [](const QString& anlass) { return KassenFreigabe(anlass, false); };
    // The rule asks back through these two callbacks, so the dialogs stay in the panel and open
    // only when the rule calls for them.
    k.NullpreisBestaetigen = [](const QString& name) { return AskYesNo(kNullpreisFrage.arg(name)); };
    TTastaturRegel regel(*dm_barverkaeufe->tbl_barverkauferfassen, k);
    TTastaturErgebnis r;
    if (taste == btn_menge) {
        r = regel.Menge(anzeige);
    } else if (taste == btn_preis) {
        r = regel.Preis(anzeige);
    } else if (taste == btn_rabatt) {
        TDataSet& bon = *dm_barverkaeufe->tbl_barverkauferfassen;
        // The number and the presence of a line are checked before the question, so nobody is
        // asked about a discount that cannot be given.
        if (!TastaturZahl(anzeige)) {
            ShowMessage(kRabattFalsch);
            return;
        }
        if (!bon.Active() || bon.IsEmpty())
            return;
        // Yes the current line, No every line; Escape (or "Abbrechen") gives no discount at all.
        PromptRequest frage;
        frage.kind = PromptRequest::Question;
        frage.caption = kRabattFrageTitel;
        frage.text = kRabattFrage;
        frage.type = mtConfirmation;
        frage.buttons = mbYesNoCancel;
        const int antwort = Prompts().Ask(frage).result;
        if (antwort != mrYes && antwort != mrNo)
            return;
        r = regel.Rabatt(anzeige, antwort == mrNo);
    }
    Anwenden(r.Meldung, r.Angewandt);
}

// Notes add up: 50, then 20 twice, makes 90 given. The change is shown anew after each note, and
// text typed in `ed_bar` stays as it is.
void TTastaturPanel::BanknoteClick(bool franken, int index) {
    TZahlungPanel& z = m_kasse.Zahlung();
    z.ed_baranzeige->SetWert(z.ed_baranzeige->Wert() + BanknotenWert(franken, index));
    m_kasse.ShowWechselgeld();
}
