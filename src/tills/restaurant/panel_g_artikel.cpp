/*
 * Shows article groups as a row of buttons and the articles of the chosen group, or the
 * favourites, as a grid below, both paged with arrow buttons. A group button carries its group
 * number as text in Hint, with "-1" for an empty one. A page is identified by the position of its
 * first entry, counted from 1. Every load remembers that position, and an article load also its
 * group range, from which the arrows work out the neighbouring page. A tapped article is not
 * handled here but passed on through ArtikelGetippt.
 */
#include "tills/restaurant/panel_g_artikel.h"

#include "core/ui/controls.h"
#include "tills/retail/glasknopf.h"
#include "tills/rules/kassenknoepfe.h"

#include <QGridLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace {
const QColor kGruppenFarbe(0xC0, 0xC0, 0xC0);  // silver
const QColor kFavoritenFarbe(Qt::yellow);
}

TGastroArtikelPanel::TGastroArtikelPanel(QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("pnl_artikel"));
    auto* layout = new QVBoxLayout(this);
    auto* gruppen = new QHBoxLayout;
    btn_artikelgruppe_up = MakeButton(this, "btn_artikelgruppe_up", QStringLiteral("<"));
    gruppen->addWidget(btn_artikelgruppe_up);
    // Buttons are numbered from 1 in their names and slots, while the lists count from 0: bg_1 is
    // bg[0].
    for (int i = 1; i <= kGruppenKnoepfe; ++i) {
        auto* k = new TGlasKnopf(this, QStringLiteral("bg_%1").arg(i).toLatin1().constData());
        k->setMinimumSize(48, 48);
        bg << k;
        gruppen->addWidget(k);
        connect(k, &QPushButton::clicked, this, [this, i] { bg_1Click(i); });
    }
    bg_alle = new TGlasKnopf(this, "bg_alle");
    bg_alle->setText(QStringLiteral("Favoriten"));
    bg_alle->Hint = QStringLiteral("-17");
    // its caption on one line
    bg_alle->setMinimumWidth(bg_alle->fontMetrics().horizontalAdvance(bg_alle->text()) + 16);
    gruppen->addWidget(bg_alle);
    btn_artikelgruppe_down = MakeButton(this, "btn_artikelgruppe_down", QStringLiteral(">"));
    gruppen->addWidget(btn_artikelgruppe_down);
    layout->addLayout(gruppen);
    l_bar_artikel = MakeLabel(this, "l_bar_artikel", QString());
    layout->addWidget(l_bar_artikel);
    auto* raster = new QGridLayout;
    for (int i = 1; i <= kArtikelKnoepfe; ++i) {
        auto* k = new TGlasKnopf(this, QStringLiteral("b_%1").arg(i).toLatin1().constData());
        k->setMinimumSize(64, 56);
        b << k;
        // Seven buttons to a row: button 7 lands in row 0, column 6, and button 8 in row 1, column
        // 0.
        raster->addWidget(k, (i - 1) / 7, (i - 1) % 7);
        connect(k, &QPushButton::clicked, this, [this, k] { Q_EMIT ArtikelGetippt(k); });
    }
    layout->addLayout(raster, 1);
    pnl_pfeile = Named<QWidget>(this, "pnl_pfeile");
    auto* pfeile = new QHBoxLayout(pnl_pfeile);
    pfeile->setContentsMargins(0, 0, 0, 0);
    btn_artikel_up = MakeButton(pnl_pfeile, "btn_artikel_up", QStringLiteral("▲"));
    btn_artikel_down = MakeButton(pnl_pfeile, "btn_artikel_down", QStringLiteral("▼"));
    pfeile->addWidget(btn_artikel_up);
    pfeile->addWidget(btn_artikel_down);
    layout->addWidget(pnl_pfeile);
    connect(bg_alle, &QPushButton::clicked, this, &TGastroArtikelPanel::bg_alleClick);
    connect(btn_artikelgruppe_up, &QPushButton::clicked, this, &TGastroArtikelPanel::btn_artikelgruppe_upClick);
    connect(btn_artikelgruppe_down, &QPushButton::clicked, this, &TGastroArtikelPanel::btn_artikelgruppe_downClick);
    connect(btn_artikel_up, &QPushButton::clicked, this, &TGastroArtikelPanel::btn_artikel_upClick);
    connect(btn_artikel_down, &QPushButton::clicked, this, &TGastroArtikelPanel::btn_artikel_downClick);
}

// Puts the group row into its empty state; the Hint "-1" is what makes bg_1Click ignore a button.
void TGastroArtikelPanel::ClearGruppenButtons() {
    for (TGlasKnopf* k : bg) {
        k->setText(QString());
        k->Hint = QStringLiteral("-1");
        k->SetBackColor(kGruppenFarbe);
    }
    bg_alle->SetBackColor(kFavoritenFarbe);
}

void TGastroArtikelPanel::ClearArtikelButtons() {
    for (TGlasKnopf* k : b) {
        k->setText(QString());
        k->Hint = QStringLiteral("-1");
        k->SetBackColor(kGruppenFarbe);  // an empty button is silver like an empty group
        // Belegen sets a picture only for an article that has one, so the picture of the previous
        // page must go here.
        k->ClearPicture();
    }
}

// Clears the row before filling it, so a page with fewer groups leaves its remaining buttons
// empty. Clearing also resets the colours, so a red selection mark does not survive a page change.
void TGastroArtikelPanel::LoadGruppenButtons(int erste) {
    ClearGruppenButtons();
    ed_gruppeposition = erste;
    for (const TKnopfBelegung& g : LeseGruppenSeite(erste)) {
        // value() yields a null pointer for a slot outside the row, and such an entry is skipped.
        TGlasKnopf* k = bg.value(g.Slot - 1);
        if (!k)
            continue;
        k->setText(g.Text);
        k->Hint = g.Hint;
    }
}

namespace {
// Fills only the slots named in the page and leaves the others alone, so the callers clear all
// buttons first.
void Belegen(const QList<TGlasKnopf*>& knoepfe, const QList<TKnopfBelegung>& seite) {
    for (const TKnopfBelegung& a : seite) {
        TGlasKnopf* k = knoepfe.value(a.Slot - 1);
        if (!k)
            continue;
        // a caption is plain text: "&" of a name another writer stored must not turn into a mnemonic
        k->setText(QString(a.Text).replace(QLatin1Char('&'), QStringLiteral("&&")));
        k->Hint = a.Hint;
        k->SetBackColor(AusTColor(a.Farbe));
        k->Artikeldaten = a.Daten;
        if (!a.Bild.isEmpty())
            k->SetPicture(a.Bild);
    }
}
}  // namespace

void TGastroArtikelPanel::LoadArtikelButtons(int erste, int vonGruppe, int bisGruppe, const QString& titel) {
    ClearArtikelButtons();
    l_bar_artikel->setText(titel);
    // The position and range are kept for the arrows, which load the next or previous page of the
    // same range.
    ed_artikelposition = erste;
    ed_vonartikelgruppe = vonGruppe;
    ed_bisartikelgruppe = bisGruppe;
    Belegen(b, LeseArtikelSeite(erste, vonGruppe, bisGruppe, cb_artikelbilder));
}

void TGastroArtikelPanel::LoadFavoritenButtons(int erste, const QString& titel) {
    ClearArtikelButtons();
    l_bar_artikel->setText(titel);
    ed_artikelposition = erste;
    // The tag in place of a group number marks favourites mode; the article arrows test it to
    // decide which loader to call.
    ed_vonartikelgruppe = ed_bisartikelgruppe = kFavoritenTag;
    Belegen(b, LeseFavoritenSeite(erste, cb_artikelbilder));
}

void TGastroArtikelPanel::ResetGruppenFarben() {
    for (TGlasKnopf* k : bg)
        k->SetBackColor(kGruppenFarbe);
    bg_alle->SetBackColor(kFavoritenFarbe);
}

void TGastroArtikelPanel::SetzeSchriftgroesse(int punkte) {
    // A copy of the list: appending the group buttons to it leaves b unchanged.
    QList<TGlasKnopf*> alle = b;
    alle << bg << bg_alle;
    for (TGlasKnopf* k : alle) {
        QFont f = k->font();
        f.setPointSize(punkte);
        k->setFont(f);
    }
}

// Opens the first article page of the nth group button. The button's number is only its place in
// the row; the group itself comes from Hint.
void TGastroArtikelPanel::bg_1Click(int n) {
    TGlasKnopf* k = bg.value(n - 1);
    bool ok = false;
    // Without a button ok stays false, so the check below also covers a null k, as well as a Hint
    // that is not a number.
    const int gruppe = k ? k->Hint.toInt(&ok) : -1;
    if (!ok || gruppe == -1)
        return;
    LoadArtikelButtons(1, gruppe, gruppe, QStringLiteral("Artikel zu Artikelgruppe ") + k->text());
    // The reset has to come before the red, or it would wipe out the new mark.
    ResetGruppenFarben();
    k->SetBackColor(Qt::red);
}

// Brings the panel to its starting state: first group page, first favourites page, favourites
// button marked. The mark comes last because loading the groups repaints that button yellow.
void TGastroArtikelPanel::ErsteSeiten() {
    ClearGruppenButtons();
    ClearArtikelButtons();
    LoadGruppenButtons(1);
    LoadFavoritenButtons(1, QStringLiteral("Artikel in Favoriten"));
    ResetGruppenFarben();
    bg_alle->SetBackColor(Qt::red);
}

void TGastroArtikelPanel::bg_alleClick() {
    LoadFavoritenButtons(1, QStringLiteral("Favoriten"));
    ResetGruppenFarben();
    bg_alle->SetBackColor(Qt::red);
}

bool TGastroArtikelPanel::AlleArtikelLeer() const {
    for (const TGlasKnopf* k : b)
        if (!k->Leer())
            return false;
    return true;
}

// Moves on by one full grid, whatever the number of articles shown; the current caption is handed
// back to the loader, so it stays the same across pages.
void TGastroArtikelPanel::btn_artikel_downClick() {
    const int erste = ed_artikelposition + kArtikelKnoepfe;
    if (ed_vonartikelgruppe == kFavoritenTag)
        LoadFavoritenButtons(erste, l_bar_artikel->text());
    else
        LoadArtikelButtons(erste, ed_vonartikelgruppe, ed_bisartikelgruppe, l_bar_artikel->text());
    // Whether a further page exists shows only once it is loaded. If the limiter is on and nothing
    // came, the step is undone: with a grid of 28, position 1 goes to 29 and back to 1. With the
    // limiter off, the empty page stays and the position keeps growing.
    if (cb_argr_scrollbegraenzer && AlleArtikelLeer())
        btn_artikel_upClick();
}

void TGastroArtikelPanel::btn_artikel_upClick() {
    // Never goes below 1, so stepping back on the first page simply loads it again.
    const int erste = qMax(1, ed_artikelposition - kArtikelKnoepfe);
    if (ed_vonartikelgruppe == kFavoritenTag)
        LoadFavoritenButtons(erste, l_bar_artikel->text());
    else
        LoadArtikelButtons(erste, ed_vonartikelgruppe, ed_bisartikelgruppe, l_bar_artikel->text());
}

void TGastroArtikelPanel::btn_artikelgruppe_downClick() {
    LoadGruppenButtons(ed_gruppeposition + kGruppenKnoepfe);
    // Stays true only if every group button is empty; one filled button is enough to keep the new
    // page.
    bool leer = true;
    for (const TGlasKnopf* k : bg)
        leer = leer && k->Leer();
    if (cb_argr_scrollbegraenzer && leer)
        btn_artikelgruppe_upClick();
}

// Held at position 1 like the article pages. It changes only the group row; the articles shown and
// their range stay.
void TGastroArtikelPanel::btn_artikelgruppe_upClick() { LoadGruppenButtons(qMax(1, ed_gruppeposition - kGruppenKnoepfe)); }
