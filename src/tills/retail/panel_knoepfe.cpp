/*
 * Shows article groups and articles as pages of buttons and turns those pages. A fill method notes
 * the page's start in a hidden field, clears the buttons and writes the entries it reads into
 * their slots; the arrows compute the next start from that field. The "Tag" properties of
 * ed_vonartikelgruppe and ed_bisartikelgruppe hold the group range on show, or kFavoritenTag for
 * the favourites, which is how the arrows know what to read. An article click goes out as
 * ArtikelGedrueckt, a group click is handled here. Red marks the chosen group or the favourites.
 */
#include "tills/retail/panel_knoepfe.h"

#include "core/ui/controls.h"
#include "tills/retail/einstellungen_allgemein.h"
#include "tills/retail/frm_barverkauf.h"
#include "tills/retail/glasknopf.h"
#include "tills/rules/kassenknoepfe.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

const QColor TKnopfPanel::kSilber = QColor(192, 192, 192);

// The buttons are made once and kept; paging changes only what they show and carry. They stay
// blank until a fill method runs, for the first time usually through ErsteSeiten().
TKnopfPanel::TKnopfPanel(Tfrm_barverkauf& kasse, QWidget* parent) : QWidget(parent), m_kasse(kasse) {
    setObjectName(QStringLiteral("pnl_knoepfe"));
    auto* v = new QVBoxLayout(this);
    v->setContentsMargins(0, 0, 0, 0);
    pnl_gruppen = Named<QWidget>(this, "pnl_gruppen");
    auto* gruppen = new QHBoxLayout(pnl_gruppen);
    gruppen->setContentsMargins(0, 0, 0, 0);
    gruppen->setSpacing(2);
    btn_artikelgruppe_up = MakeButton(pnl_gruppen, "btn_artikelgruppe_up", QStringLiteral("▲"));
    gruppen->addWidget(btn_artikelgruppe_up);
    // Button i goes to index i - 1 of Gruppen, which FillGruppenButtons() relies on when it looks
    // up a slot. SetzeSchriftgroesse() finds the buttons by the prefix of their name.
    for (int i = 1; i <= kGruppenKnoepfe; ++i) {
        const QByteArray name = "bg_" + QByteArray::number(i);
        auto* g = new TGlasKnopf(pnl_gruppen, name.constData());
        connect(g, &QPushButton::clicked, this, [this, g] { bg_1Click(g); });
        gruppen->addWidget(g, 1);
        Gruppen << g;
    }
    btn_artikelgruppe_down = MakeButton(pnl_gruppen, "btn_artikelgruppe_down", QStringLiteral("▼"));
    gruppen->addWidget(btn_artikelgruppe_down);
    bg_alle = MakeButton(pnl_gruppen, "bg_alle", QStringLiteral("Favoriten"));
    bg_alle->setMinimumHeight(48);
    gruppen->addWidget(bg_alle);
    pnl_sperre = MakeButton(pnl_gruppen, "pnl_sperre", QStringLiteral("*"));
    pnl_sperre->setFlat(true);
    pnl_sperre->hide();
    gruppen->addWidget(pnl_sperre);
    v->addWidget(pnl_gruppen);

    auto* kopf = new QHBoxLayout;
    l_bar_artikel = MakeLabel(this, "l_bar_artikel", QString());
    btn_artikel_up = MakeButton(this, "btn_artikel_up", QStringLiteral("▲"));
    btn_artikel_down = MakeButton(this, "btn_artikel_down", QStringLiteral("▼"));
    kopf->addWidget(l_bar_artikel, 1);
    kopf->addWidget(btn_artikel_up);
    kopf->addWidget(btn_artikel_down);
    v->addLayout(kopf);

    bar_artikel = Named<QWidget>(this, "bar_artikel");
    bar_artikel->setMinimumHeight(200);
    auto* raster = new QGridLayout(bar_artikel);
    raster->setContentsMargins(0, 0, 0, 0);
    raster->setSpacing(2);
    for (int i = 1; i <= kArtikelKnoepfe; ++i) {
        const QByteArray name = "b_" + QByteArray::number(i);
        auto* b = new TGlasKnopf(bar_artikel, name.constData());
        // The panel does not act on an article itself; the button goes along so that the receiver
        // can read its Hint and Artikeldaten.
        connect(b, &QPushButton::clicked, this, [this, b] { Q_EMIT ArtikelGedrueckt(b); });
        // Four buttons to a row: number 6 gives row 5 / 4 = 1 and column 5 % 4 = 1, the second
        // place in the second row.
        raster->addWidget(b, (i - 1) / 4, (i - 1) % 4);
        Artikel << b;
    }
    v->addWidget(bar_artikel, 1);

    btn_artikel = MakeButton(this, "btn_artikel", QStringLiteral("Artikel anlegen"));
    v->addWidget(btn_artikel);

    ed_vonartikelgruppe = MakeEdit(this, "ed_vonartikelgruppe");
    ed_bisartikelgruppe = MakeEdit(this, "ed_bisartikelgruppe");
    ed_gruppeposition = MakeEdit(this, "ed_gruppeposition", QStringLiteral("1"));
    ed_artikelposition = MakeEdit(this, "ed_artikelposition", QStringLiteral("1"));
    for (QLineEdit* e : {ed_vonartikelgruppe, ed_bisartikelgruppe, ed_gruppeposition, ed_artikelposition})
        e->hide();
    // The whole range of groups until a page is filled. The range lives in the dynamic property;
    // the text of these two fields plays no part.
    ed_vonartikelgruppe->setProperty("Tag", 0);
    ed_bisartikelgruppe->setProperty("Tag", 32767);

    connect(bg_alle, &QPushButton::clicked, this, &TKnopfPanel::bg_alleClick);
    connect(btn_artikelgruppe_up, &QPushButton::clicked, this, &TKnopfPanel::btn_artikelgruppe_upClick);
    connect(btn_artikelgruppe_down, &QPushButton::clicked, this, &TKnopfPanel::btn_artikelgruppe_downClick);
    connect(btn_artikel_up, &QPushButton::clicked, this, &TKnopfPanel::btn_artikel_upClick);
    connect(btn_artikel_down, &QPushButton::clicked, this, &TKnopfPanel::btn_artikel_downClick);
    ResetGruppenFarben();
}

// A property that was never set gives an invalid QVariant and thereby 0.
int TKnopfPanel::Tag(QLineEdit* e) const { return e->property("Tag").toInt(); }

// Both settings are read from their check boxes at each use, so a change counts from the next fill
// or page turn.
bool TKnopfPanel::Bilder() const { return m_kasse.Einstellungen3().cb_artikelbilder->isChecked(); }
bool TKnopfPanel::BisEnde() const { return m_kasse.Einstellungen3().cb_argr_scrollbegraenzer->isChecked(); }

// Starts count from 1. Going up from the first page gives a start below that, which is raised to
// 1.
void TKnopfPanel::FillGruppenButtons(int start) {
    start = std::max(start, 1);
    ed_gruppeposition->setText(QString::number(start));
    // A page that cannot be read leaves the buttons as they were.
    const QList<TKnopfBelegung> seite = LeseGruppenSeite(start);
    // Resets the colours too, so turning the group pages takes the red mark away.
    ClearGruppenButtons();
    for (const TKnopfBelegung& k : seite) {
        // Slots count from 1 and must not exceed kGruppenKnoepfe. A slot the page does not name
        // stays blank with the Hint "-1".
        TGlasKnopf* g = Gruppen[k.Slot - 1];
        g->setText(k.Text);
        g->Hint = k.Hint;
    }
}

// Writes only the slots named in `seite`. The callers clear all buttons first, or the others would
// keep the articles of the page before.
void TKnopfPanel::Belegen(const QList<TKnopfBelegung>& seite) {
    const bool bilder = Bilder();
    for (const TKnopfBelegung& k : seite) {
        TGlasKnopf* b = Artikel[k.Slot - 1];
        b->setText(k.Text);
        b->Hint = k.Hint;
        b->SetBackColor(AusTColor(k.Farbe));
        b->Artikeldaten = k.Daten;
        if (bilder)
            b->SetPicture(k.Bild);
    }
}

// Start and range are noted so that the arrows can repeat the read with another start. A single
// group is asked for with the same number at both ends, as bg_1Click() does.
void TKnopfPanel::FillArtikelButtons(int start, int vonGruppe, const QString& caption, int bisGruppe) {
    start = std::max(start, 1);
    ClearArtikelButtons();
    l_bar_artikel->setText(caption);
    ed_artikelposition->setText(QString::number(start));
    ed_vonartikelgruppe->setProperty("Tag", vonGruppe);
    ed_bisartikelgruppe->setProperty("Tag", bisGruppe);
    Belegen(LeseArtikelSeite(start, vonGruppe, bisGruppe, Bilder()));
}

// Stores kFavoritenTag in place of a group range; the arrows test ed_vonartikelgruppe for it and
// come back here instead of to FillArtikelButtons().
void TKnopfPanel::FillFavoritenButtons(int start, const QString& caption) {
    start = std::max(start, 1);
    ClearArtikelButtons();
    l_bar_artikel->setText(caption);
    ed_artikelposition->setText(QString::number(start));
    ed_vonartikelgruppe->setProperty("Tag", kFavoritenTag);
    ed_bisartikelgruppe->setProperty("Tag", kFavoritenTag);
    Belegen(LeseFavoritenSeite(start, Bilder()));
}

// The Hint "-1" stands for a button without an article, and the empty text is what
// btn_artikel_downClick() looks for to recognise a blank page.
void TKnopfPanel::ClearArtikelButtons() {
    const bool bilder = Bilder();
    for (TGlasKnopf* b : Artikel) {
        b->setText(QString());
        b->Hint = QStringLiteral("-1");
        b->SetBackColor(kSilber);
        if (bilder)
            b->ClearPicture();
    }
}

void TKnopfPanel::ClearGruppenButtons() {
    for (TGlasKnopf* g : Gruppen) {
        g->setText(QString());
        g->Hint = QStringLiteral("-1");
    }
    ResetGruppenFarben();
}

// The style sheet holds the colour only as text, "#ffff00" for yellow; m_favoritenFarbe keeps the
// colour itself.
void TKnopfPanel::SetzeFavoritenFarbe(const QColor& farbe) {
    m_favoritenFarbe = farbe;
    bg_alle->setStyleSheet(QStringLiteral("background-color: %1;").arg(farbe.name()));
}

// Leaves nothing marked: favourites yellow, groups silver. A caller that wants a mark has to set
// it afterwards.
void TKnopfPanel::ResetGruppenFarben() {
    SetzeFavoritenFarbe(Qt::yellow);
    for (TGlasKnopf* g : Gruppen)
        g->SetBackColor(kSilber);
}

void TKnopfPanel::FavoritenMarkieren() { SetzeFavoritenFarbe(Qt::red); }

// The buttons are cleared before anything is read, so a failed read leaves them blank here and not
// with old entries. The favourites are marked last, because filling the groups and
// ResetGruppenFarben() both take the mark away.
void TKnopfPanel::ErsteSeiten() {
    ed_vonartikelgruppe->setProperty("Tag", 0);
    ed_bisartikelgruppe->setProperty("Tag", 32767);
    ClearGruppenButtons();
    ClearArtikelButtons();
    FillGruppenButtons(1);
    FillFavoritenButtons(1, QStringLiteral("Artikel in Favoriten"));
    ResetGruppenFarben();
    FavoritenMarkieren();
}

// Hint carries the group's number, put there by FillGruppenButtons(): "7" lists the articles of
// groups 7 to 7. The button turns red after the reset, which would otherwise make it silver again.
void TKnopfPanel::bg_1Click(TGlasKnopf* gruppe) {
    const int nummer = gruppe->Hint.trimmed().toInt();
    FillArtikelButtons(1, nummer, QStringLiteral("AGR ") + gruppe->text(), nummer);
    ResetGruppenFarben();
    gruppe->SetBackColor(Qt::red);
}

void TKnopfPanel::bg_alleClick() {
    FillFavoritenButtons(1, QStringLiteral("Favoriten"));
    ResetGruppenFarben();
    FavoritenMarkieren();
}

// With the limit set, a page whose buttons are all blank is taken back by one step up. From 1 the
// start goes to 1 + kGruppenKnoepfe and, if nothing is there, back to 1. Without the limit the
// blank page stays.
void TKnopfPanel::btn_artikelgruppe_downClick() {
    FillGruppenButtons(ed_gruppeposition->text().toInt() + kGruppenKnoepfe);
    if (!BisEnde())
        return;
    for (const TGlasKnopf* g : Gruppen)
        if (!g->text().isEmpty())
            return;
    btn_artikelgruppe_upClick();
}

// Needs no check for the first page, since FillGruppenButtons() raises a start below 1.
void TKnopfPanel::btn_artikelgruppe_upClick() { FillGruppenButtons(ed_gruppeposition->text().toInt() - kGruppenKnoepfe); }

// A group's heading is read from the label and handed back as the caption, so it survives the page
// turn; the favourites get a fixed one. A blank page is taken back as with the groups.
void TKnopfPanel::btn_artikel_downClick() {
    const int p = ed_artikelposition->text().toInt();
    if (Tag(ed_vonartikelgruppe) == kFavoritenTag)
        FillFavoritenButtons(p + kArtikelKnoepfe, QStringLiteral("Favoriten"));
    else
        FillArtikelButtons(p + kArtikelKnoepfe, Tag(ed_vonartikelgruppe), l_bar_artikel->text(), Tag(ed_bisartikelgruppe));
    if (!BisEnde())
        return;
    for (const TGlasKnopf* b : Artikel)
        if (!b->text().isEmpty())
            return;
    btn_artikel_upClick();
}

// The range is read from the Tags and written back unchanged by the fill. On the first page the
// start falls below 1 and is raised, so the same page is read again.
void TKnopfPanel::btn_artikel_upClick() {
    const int p = ed_artikelposition->text().toInt();
    if (Tag(ed_vonartikelgruppe) == kFavoritenTag)
        FillFavoritenButtons(p - kArtikelKnoepfe, QStringLiteral("Favoriten"));
    else
        FillArtikelButtons(p - kArtikelKnoepfe, Tag(ed_vonartikelgruppe), l_bar_artikel->text(), Tag(ed_bisartikelgruppe));
}

// Searches at any depth below the panel. "bg_" also takes in bg_alle, while the arrows and
// btn_artikel begin with "btn_" and keep their font. Qt accepts only a point size above 0.
void TKnopfPanel::SetzeSchriftgroesse(int punkte) {
    for (QPushButton* b : findChildren<QPushButton*>()) {
        const QString n = b->objectName();
        if (n.startsWith(QLatin1String("bg_")) || n.startsWith(QLatin1String("b_"))) {
            QFont f = b->font();
            f.setPointSize(punkte);
            b->setFont(f);
        }
    }
}
