#include "tills/restaurant/einstellungen_g_seite1.h"

#include "core/exceptions.h"
#include "core/prompts.h"
#include "core/ui/controls.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalBlocker>
#include <QToolButton>
#include <QVBoxLayout>

namespace {
QStringList EigeneOptionen() {
    QStringList l{QStringLiteral("cb_lagerort"), QStringLiteral("ed_lagerort")};
    for (int n = 1; n <= 20; ++n)
        l << QStringLiteral("ed_a%1").arg(n);
    for (int n = 5; n <= 16; ++n)
        l << QStringLiteral("ed_btext%1").arg(n);
    return l;
}
} // namespace

TGastroSeiteEinstellungen1::TGastroSeiteEinstellungen1(QWidget* parent)
    : TGastroOptionenSeite(QStringLiteral("ts_settings"), parent, EigeneOptionen()) {
    QWidget* inhalt = Spalte()->parentWidget();
    // kitchen-note texts with their previews
    auto* texte = new QGroupBox(QStringLiteral("Kücheninformation Button-Texte festlegen"), inhalt);
    auto* raster = new QGridLayout(texte);
    for (int n = 5; n <= 16; ++n) {
        const std::optional<TGastroOption> o = GastroOption(QStringLiteral("ed_btext%1").arg(n));
        auto* ed = static_cast<QLineEdit*>(BaueSteuerelement(*o, texte));
        auto* vorschau = MakeButton(texte, QStringLiteral("btn_btext%1").arg(n).toLatin1().constData(), ed->text());
        vorschau->setFocusPolicy(Qt::NoFocus);
        const int i = n - 5;
        raster->addWidget(ed, i / 4 * 2, i % 4);
        raster->addWidget(vorschau, i / 4 * 2 + 1, i % 4);
        ed_btext << ed;
        btn_btext << vorschau;
        connect(ed, &QLineEdit::textChanged, this, [this, n] { ed_btextChange(n); });
    }
    Spalte()->insertWidget(1, texte);
    // storage location: the list opens on its button and keys on the location's number
    auto* lager = new QHBoxLayout;
    lbl_lo = MakeLabel(inhalt, "lbl_lo", QStringLiteral("Lagerort"));
    cb_lagerort = static_cast<QComboBox*>(BaueSteuerelement(*GastroOption(QStringLiteral("cb_lagerort")), inhalt));
    cb_lagerort->setEditable(false);
    btn_lagerort = Named<QToolButton>(inhalt, "btn_lagerort");
    btn_lagerort->setText(QStringLiteral("…"));
    ed_lagerort = static_cast<QLineEdit*>(BaueSteuerelement(*GastroOption(QStringLiteral("ed_lagerort")), inhalt));
    ed_lagerort->setReadOnly(true);
    lager->addWidget(lbl_lo);
    lager->addWidget(cb_lagerort, 1);
    lager->addWidget(btn_lagerort);
    lager->addWidget(ed_lagerort);
    Spalte()->insertLayout(2, lager);
    connect(btn_lagerort, &QToolButton::clicked, this, &TGastroSeiteEinstellungen1::cb_lagerortButtonClick);
    connect(cb_lagerort, &QComboBox::activated, this, &TGastroSeiteEinstellungen1::cb_lagerortCloseUp);

    Finde(ed_kassanummer, "ed_kassanummer");
    for (int n = 1; n <= 20; ++n)
        ed_nra << Steuerelement<QLineEdit>(QStringLiteral("ed_nra%1").arg(n));
    Finde(cb_man_angestellten_wechsel_sperren, "cb_man_angestellten_wechsel_sperren");
    Finde(rg_angestelltenmerken, "rg_angestelltenmerken");
    Finde(cb_angestellteerzwingen, "cb_angestellteerzwingen");
    Finde(cb_kuechenbon, "cb_kuechenbon");
    Finde(cb_schankbon, "cb_schankbon");
    Finde(cb_gebaeckbon, "cb_gebaeckbon");
    Finde(cb_einzelkuechenbon, "cb_einzelkuechenbon");
    Finde(cb_einzelschankbon, "cb_einzelschankbon");
    Finde(cb_einzelgebaeckbon, "cb_einzelgebaeckbon");
    Finde(cb_fuerjedegruppeeineneigenenkuechenbon, "cb_fuerjedegruppeeineneigenenkuechenbon");
    Finde(cb_statistik, "cb_statistik");
    connect(cb_fuerjedegruppeeineneigenenkuechenbon, &QCheckBox::toggled, this,
            &TGastroSeiteEinstellungen1::cb_fuerjedegruppeeineneigenenkuechenbonClick);
    connect(cb_einzelkuechenbon, &QCheckBox::toggled, this, &TGastroSeiteEinstellungen1::cb_einzelkuechenbonClick);
}

void TGastroSeiteEinstellungen1::SetzeAngestelltenwahl(QWidget* wahl) {
    wahl->setParent(Spalte()->parentWidget());
    Spalte()->insertWidget(0, wahl);
}

void TGastroSeiteEinstellungen1::ed_btextChange(int n) {
    const int i = n - 5;
    if (i >= 0 && i < ed_btext.size())
        btn_btext[i]->setText(ed_btext[i]->text());
}

void TGastroSeiteEinstellungen1::KopiereButtonTexte() {
    for (int n = 5; n <= 16; ++n)
        ed_btextChange(n);
}

void TGastroSeiteEinstellungen1::cb_lagerortButtonClick() {
    QComboBox* c = cb_lagerort;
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

void TGastroSeiteEinstellungen1::cb_lagerortCloseUp() {
    QComboBox* c = cb_lagerort;
    const bool offen = c->currentIndex() >= 0 && c->itemData(c->currentIndex()).isValid();
    ed_lagerort->setText(LagerortNachAuswahl(offen, c->count() == 0, c->currentData().toInt()));
    c->hidePopup();
}

void TGastroSeiteEinstellungen1::ZeigeLagerort(bool sichtbar) {
    for (QWidget* w : {static_cast<QWidget*>(lbl_lo), static_cast<QWidget*>(cb_lagerort), static_cast<QWidget*>(btn_lagerort),
                       static_cast<QWidget*>(ed_lagerort)})
        w->setVisible(sichtbar);
}

void TGastroSeiteEinstellungen1::cb_fuerjedegruppeeineneigenenkuechenbonClick() {
    if (cb_fuerjedegruppeeineneigenenkuechenbon->isChecked())
        cb_einzelkuechenbon->setChecked(false);
}

void TGastroSeiteEinstellungen1::cb_einzelkuechenbonClick() {
    if (cb_einzelkuechenbon->isChecked())
        cb_fuerjedegruppeeineneigenenkuechenbon->setChecked(false);
}
