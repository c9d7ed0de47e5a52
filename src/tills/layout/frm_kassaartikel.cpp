#include "tills/layout/frm_kassaartikel.h"

#include "core/prompts.h"
#include "core/rules/stock.h"
#include "core/session.h"
#include "core/ui/controls.h"
#include "core/ui/titelleiste.h"
#include "core/ui/formstorage.h"
#include "core/ui/hilfe.h"
#include "tills/layout/frm_artikelgruppezuordnen.h"
#include "tills/layout/frm_artikelzuordnen.h"
#include "tills/retail/glasknopf.h"

#include <QAction>
#include <QCheckBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMouseEvent>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScrollArea>
#include <QStyle>
#include <QVBoxLayout>

QPointer<Tfrm_kassaartikel> frm_kassaartikel;

namespace {
const QColor kSilber(192, 192, 192);
// The article slot pressed last in any editor: a new editor starts on it.
int s_letzterArtikelSlot = 0;

const QString kKeineGruppe = QStringLiteral("keine gültige Gruppe!");

int Tag(const QObject* o) { return o->property("Tag").toInt(); }

// A caption keeps the stored line feed and carriage return; the button draws the line break alone.
void SetzeText(TGlasKnopf* knopf, const QString& text) {
    knopf->setText(QString(text).remove(QLatin1Char('\r')));
    knopf->setProperty("Caption", text);
}
} // namespace

Tfrm_kassaartikel::Tfrm_kassaartikel(QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("frm_kassaartikel"));
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowTitle(QStringLiteral("Kassenartikel anlegen"));
    TitelGanz(this);
    SelectedArtikelSlot = s_letzterArtikelSlot;
    frm_kassaartikel = this;
    Aufbauen();
    if (Session().CommandLineIniMode)
        ApplyIniPlacement(this);
}

void Tfrm_kassaartikel::Aufbauen() {
    resize(627, 611);
    auto* haupt = new QVBoxLayout(this);
    auto* oben = new QHBoxLayout;
    haupt->addLayout(oben, 1);

    sb_artikel = Named<QScrollArea>(this, "sb_artikel");
    auto* artikelFlaeche = new QWidget;
    auto* raster = new QGridLayout(artikelFlaeche);
    raster->setSpacing(2);
    QFont schrift(QStringLiteral("Tahoma"));
    schrift.setPixelSize(13);
    schrift.setBold(true);
    for (int i = 1; i <= kLayoutArtikel; ++i) {
        const QByteArray name = "b_" + QByteArray::number(i);
        auto* b = new TGlasKnopf(artikelFlaeche, name.constData());
        b->setFixedSize(97, 45);
        b->setFont(schrift);
        b->setProperty("Tag", i);
        b->setContextMenuPolicy(Qt::CustomContextMenu);
        b->installEventFilter(this);
        connect(b, &QWidget::customContextMenuRequested, this, [this, b](const QPoint& p) { pm_artikel->popup(b->mapToGlobal(p)); });
        raster->addWidget(b, (i - 1) / 4, (i - 1) % 4);
        Artikel << b;
    }
    sb_artikel->setWidget(artikelFlaeche);
    oben->addWidget(sb_artikel, 1);

    auto* rechts = new QVBoxLayout;
    rechts->addWidget(MakeLabel(this, "lbl_gruppen", QStringLiteral("Gruppen")));
    sb_artikelgruppen = Named<QScrollArea>(this, "sb_artikelgruppen");
    sb_artikelgruppen->setFixedWidth(168);
    auto* gruppenFlaeche = new QWidget;
    auto* spalte = new QVBoxLayout(gruppenFlaeche);
    spalte->setSpacing(2);
    bg_alle = new TGlasKnopf(gruppenFlaeche, "bg_alle");
    bg_alle->setFixedSize(123, 45);
    bg_alle->setFont(schrift);
    bg_alle->setText(QStringLiteral("Favoriten"));
    bg_alle->setProperty("Tag", 0);
    bg_alle->installEventFilter(this);
    connect(bg_alle, &QPushButton::clicked, this, [this] { bg_alleClick(bg_alle); });
    spalte->addWidget(bg_alle);
    for (int i = 1; i <= kLayoutGruppen; ++i) {
        const QByteArray name = "bg_" + QByteArray::number(i);
        auto* g = new TGlasKnopf(gruppenFlaeche, name.constData());
        g->setFixedSize(123, 45);
        g->setFont(schrift);
        g->setProperty("Tag", i);
        g->setContextMenuPolicy(Qt::CustomContextMenu);
        g->installEventFilter(this);
        connect(g, &QPushButton::clicked, this, [this, g] { bg_1Click(g); });
        connect(g, &QWidget::customContextMenuRequested, this, [this, g](const QPoint& p) { pm_artikelgruppen->popup(g->mapToGlobal(p)); });
        spalte->addWidget(g);
        Gruppen << g;
    }
    sb_artikelgruppen->setWidget(gruppenFlaeche);
    rechts->addWidget(sb_artikelgruppen, 1);
    oben->addLayout(rechts);

    bar_artikel = MakeLabel(this, "bar_artikel", QString());
    bar_artikel->setAlignment(Qt::AlignCenter);
    bar_artikel->setStyleSheet(QStringLiteral("background-color: blue; color: white; font-weight: bold;"));
    haupt->addWidget(bar_artikel);
    me_info = Named<QPlainTextEdit>(this, "me_info");
    me_info->setReadOnly(true);
    me_info->setPlainText(QStringLiteral("Schaltflächen mit rechter Maustaste \nanklicken um Aktionen auszuführen."));
    me_info->setFixedHeight(48);
    haupt->addWidget(me_info);
    cb_artikelbilder = MakeCheck(this, "cb_artikelbilder", QStringLiteral("Artikelbilder aus Artikelstamm auf Schaltflächen anzeigen"), true);
    haupt->addWidget(cb_artikelbilder);
    auto* fuss = new QHBoxLayout;
    SpeedButton1 = MakeButton(this, "SpeedButton1", QStringLiteral("?"));
    SpeedButton1->hide();
    btn_cancel = MakeButton(this, "btn_cancel", QStringLiteral("&Ende"));
    fuss->addWidget(SpeedButton1);
    fuss->addStretch(1);
    fuss->addWidget(btn_cancel);
    haupt->addLayout(fuss);

    auto aktion = [this](QMenu* menu, const char* name, const QString& text, void (Tfrm_kassaartikel::*slot)()) {
        auto* a = menu->addAction(text);
        a->setObjectName(QString::fromLatin1(name));
        connect(a, &QAction::triggered, this, slot);
        return a;
    };
    pm_artikelgruppen = new QMenu(this);
    pm_artikelgruppen->setObjectName(QStringLiteral("pm_artikelgruppen"));
    mnu_gruppezuordnen = aktion(pm_artikelgruppen, "mnu_gruppezuordnen", QStringLiteral("Gruppe zuordnen"), &Tfrm_kassaartikel::mnu_gruppezuordnenClick);
    pm_artikelgruppen->addSeparator();
    mnu_gruppeentfernen = aktion(pm_artikelgruppen, "mnu_gruppeentfernen", QStringLiteral("Gruppe entfernen"), &Tfrm_kassaartikel::mnu_gruppeentfernenClick);
    pm_artikelgruppen->addSeparator();
    mnu_schaltflaecheneugr = aktion(pm_artikelgruppen, "mnu_schaltflaecheneugr", QStringLiteral("Schaltfläche einfügen"), &Tfrm_kassaartikel::mnu_schaltflaecheneugrClick);
    pm_artikelgruppen->addSeparator();
    mnu_schaltflaecheweggr = aktion(pm_artikelgruppen, "mnu_schaltflaecheweggr", QStringLiteral("Schaltfläche entfernen"), &Tfrm_kassaartikel::mnu_schaltflaecheweggrClick);
    pm_artikel = new QMenu(this);
    pm_artikel->setObjectName(QStringLiteral("pm_artikel"));
    mnu_artikelzuordnen = aktion(pm_artikel, "mnu_artikelzuordnen", QStringLiteral("Artikel zuordnen"), &Tfrm_kassaartikel::mnu_artikelzuordnenClick);
    pm_artikel->addSeparator();
    mnu_artikelentfernen = aktion(pm_artikel, "mnu_artikelentfernen", QStringLiteral("Artikel entfernen"), &Tfrm_kassaartikel::mnu_artikelentfernenClick);
    pm_artikel->addSeparator();
    mnu_schaltflaecheneuar = aktion(pm_artikel, "mnu_schaltflaecheneuar", QStringLiteral("Schaltfläche einfügen"), &Tfrm_kassaartikel::mnu_schaltflaecheneuarClick);
    pm_artikel->addSeparator();
    mnu_schaltflaechewegar = aktion(pm_artikel, "mnu_schaltflaechewegar", QStringLiteral("Schaltfläche entfernen"), &Tfrm_kassaartikel::mnu_schaltflaechewegarClick);
    for (QAction* a : {mnu_gruppezuordnen, mnu_artikelzuordnen})
        a->setIcon(style()->standardIcon(QStyle::SP_DialogApplyButton));
    for (QAction* a : {mnu_gruppeentfernen, mnu_artikelentfernen})
        a->setIcon(style()->standardIcon(QStyle::SP_DialogDiscardButton));

    connect(btn_cancel, &QPushButton::clicked, this, &Tfrm_kassaartikel::btn_cancelClick);
    connect(SpeedButton1, &QPushButton::clicked, this, &Tfrm_kassaartikel::SpeedButton1Click);

    FormStorage1 = new TFormStorage(this, QStringLiteral("FormStorage1"));
    FormStorage1->StoredProps << QStringLiteral("cb_artikelbilder.checked");
}

TGlasKnopf* Tfrm_kassaartikel::GruppenKnopf(int slot) const {
    return slot >= 1 && slot <= kLayoutGruppen ? Gruppen[slot - 1] : nullptr;
}

TGlasKnopf* Tfrm_kassaartikel::ArtikelKnopf(int slot) const {
    return slot >= 1 && slot <= kLayoutArtikel ? Artikel[slot - 1] : nullptr;
}

TKassenLayout Tfrm_kassaartikel::Layout() const { return TKassenLayout(MainDb()); }

void Tfrm_kassaartikel::ResetGruppenFarben() {
    bg_alle->SetBackColor(Qt::yellow);
    for (TGlasKnopf* g : Gruppen)
        g->SetBackColor(kSilber);
}

void Tfrm_kassaartikel::ClearGruppen() {
    for (TGlasKnopf* g : Gruppen) {
        SetzeText(g, QString());
        g->Hint = QStringLiteral("-1");
        g->SetBackColor(kSilber);
    }
    bg_alle->SetBackColor(Qt::yellow);
}

void Tfrm_kassaartikel::ClearArtikel() {
    for (TGlasKnopf* b : Artikel) {
        SetzeText(b, QString());
        b->Hint = QStringLiteral("-1");
        b->SetBackColor(kSilber);
    }
    if (cb_artikelbilder->isChecked())
        for (TGlasKnopf* b : Artikel)
            b->ClearPicture();
}

void Tfrm_kassaartikel::LoadGruppen() {
    const QList<TLayoutKnopf> seite = Layout().LoadGruppen();
    ClearGruppen();
    for (const TLayoutKnopf& k : seite) {
        TGlasKnopf* g = GruppenKnopf(k.Slot);
        SetzeText(g, k.Text);
        g->Hint = k.Hint;
    }
}

void Tfrm_kassaartikel::ZeigeArtikel(TGlasKnopf* knopf, const QString& text, const QString& artikel, int farbe) {
    if (!knopf)
        return;
    SetzeText(knopf, text);
    knopf->Hint = artikel;
    knopf->SetBackColor(AusTColor(farbe));
}

void Tfrm_kassaartikel::ArtikelZugeordnet(int slot, const QString& text, const QString& artikel, int farbe) {
    for (TGlasKnopf* b : Artikel)
        if (b->Hint == artikel && Tag(b) != slot) {
            SetzeText(b, QString());
            b->Hint = QStringLiteral("-1");
            b->SetBackColor(kSilber);
            b->ClearPicture();
        }
    ZeigeArtikel(ArtikelKnopf(slot), text, artikel, farbe);
}

void Tfrm_kassaartikel::ZeigeGruppe(TGlasKnopf* knopf, const QString& name, int gruppe) {
    if (!knopf)
        return;
    SetzeText(knopf, name);
    knopf->Hint = QString::number(gruppe);
}

namespace {
void Belegen(Tfrm_kassaartikel& f, const QList<TLayoutKnopf>& seite, bool bilder) {
    for (const TLayoutKnopf& k : seite) {
        TGlasKnopf* b = f.ArtikelKnopf(k.Slot);
        Tfrm_kassaartikel::ZeigeArtikel(b, k.Text, k.Hint, k.Farbe);
        b->Artikeldaten = k.Daten;
        // A missing or unreadable picture leaves the button without one.
        if (bilder)
            b->SetPicture(k.Bild);
    }
}
} // namespace

void Tfrm_kassaartikel::LoadArtikel(int vonGruppe, int bisGruppe, const QString& titel) {
    ClearArtikel();
    bar_artikel->setText(titel);
    const bool bilder = cb_artikelbilder->isChecked();
    Belegen(*this, Layout().LoadArtikel(vonGruppe, bisGruppe, bilder), bilder);
}

void Tfrm_kassaartikel::LoadFavoriten(const QString& titel) {
    ClearArtikel();
    bar_artikel->setText(titel);
    const bool bilder = cb_artikelbilder->isChecked();
    Belegen(*this, Layout().LoadFavoriten(bilder), bilder);
}

void Tfrm_kassaartikel::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    if (!m_gezeigt) {
        m_gezeigt = true;
        FormShow();
    }
}

void Tfrm_kassaartikel::FormShow() {
    ClearGruppen();
    ClearArtikel();
    LoadGruppen();
    LoadFavoriten(QStringLiteral("Artikel in Favoriten"));
    SelectedGruppenSlot = 0;
    ResetGruppenFarben();
    bg_alle->SetBackColor(Qt::red);
}

void Tfrm_kassaartikel::done(int result) {
    // Stock per store follows the till articles the editor made.
    CleanupLagerstamm(MainDb());
    QDialog::done(result);
}

bool Tfrm_kassaartikel::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::MouseButtonPress) {
        // Either mouse button selects the slot, so a right-click selects it before its menu opens.
        auto* knopf = qobject_cast<TGlasKnopf*>(watched);
        if (knopf == bg_alle)
            bg_alleMouseDown();
        else if (knopf && Gruppen.contains(knopf))
            bg_1MouseDown(knopf);
        else if (knopf && Artikel.contains(knopf))
            b_1MouseDown(knopf);
    }
    return QDialog::eventFilter(watched, event);
}

void Tfrm_kassaartikel::bg_alleClick(TGlasKnopf* knopf) {
    LoadFavoriten(QStringLiteral("Favoriten"));
    ResetGruppenFarben();
    knopf->SetBackColor(Qt::red);
}

void Tfrm_kassaartikel::bg_1Click(TGlasKnopf* knopf) {
    bool ok = false;
    int g = knopf->Hint.trimmed().toInt(&ok);
    if (!ok)
        g = -1;
    LoadArtikel(g, g, QStringLiteral("Artikel zu Artikelgruppe ") + knopf->property("Caption").toString());
    ResetGruppenFarben();
    knopf->SetBackColor(Qt::red);
}

void Tfrm_kassaartikel::bg_1MouseDown(TGlasKnopf* knopf) { SelectedGruppenSlot = Tag(knopf); }
void Tfrm_kassaartikel::bg_alleMouseDown() { SelectedGruppenSlot = 0; }
void Tfrm_kassaartikel::b_1MouseDown(TGlasKnopf* knopf) {
    SelectedArtikelSlot = Tag(knopf);
    s_letzterArtikelSlot = SelectedArtikelSlot;
}

void Tfrm_kassaartikel::btn_cancelClick() { close(); }
void Tfrm_kassaartikel::SpeedButton1Click() { OpenHelpContext(500); }

int Tfrm_kassaartikel::GruppeDesSlots(int slot) const {
    const TGlasKnopf* g = GruppenKnopf(slot);
    if (!g || g->Leer())
        return -1;
    bool ok = false;
    const int nummer = g->Hint.trimmed().toInt(&ok);
    return ok ? nummer : -1;
}

void Tfrm_kassaartikel::SeiteNeuLaden() {
    if (SelectedGruppenSlot == 0)
        bg_alleClick(bg_alle);
    else if (TGlasKnopf* g = GruppenKnopf(SelectedGruppenSlot))
        bg_1Click(g);
}

void Tfrm_kassaartikel::Befehl(const std::function<void()>& arbeit) {
    try {
        arbeit();
    } catch (const ELayoutVeraltet& e) {
        ShowMessage(e.Message());
        LoadGruppen();
        SeiteNeuLaden();
    }
}

// ---- Group buttons ----

void Tfrm_kassaartikel::GruppeEntfernenOhneCheck(TGlasKnopf* knopf) {
    const int g = GruppeDesSlots(SelectedGruppenSlot);
    if (g == -1)
        return;
    Layout().GruppeEntfernen(SelectedGruppenSlot, g);
    SetzeText(knopf, QString());
    knopf->Hint = QStringLiteral("-1");
    bg_1Click(knopf);
}

void Tfrm_kassaartikel::mnu_gruppeentfernenClick() {
    TGlasKnopf* knopf = GruppenKnopf(SelectedGruppenSlot);
    if (!knopf)
        return ShowMessage(kKeineGruppe);
    Befehl([&] { GruppeEntfernenOhneCheck(knopf); });
}

void Tfrm_kassaartikel::mnu_gruppezuordnenClick() {
    TGlasKnopf* knopf = GruppenKnopf(SelectedGruppenSlot);
    if (!knopf)
        return ShowMessage(kKeineGruppe);
    const QString vorher = knopf->Hint.trimmed();
    bool entfernt = false;
    Befehl([&] {
        GruppeEntfernenOhneCheck(knopf);
        entfernt = true;
    });
    if (!entfernt)
        return;
    auto* dialog = new Tfrm_artikelgruppezuordnen(this);
    dialog->ed_schalter->setText(QString::number(SelectedGruppenSlot));
    dialog->ed_artikelgruppe->setText(vorher);
    dialog->exec();
}

void Tfrm_kassaartikel::mnu_schaltflaecheneugrClick() {
    TGlasKnopf* knopf = GruppenKnopf(SelectedGruppenSlot);
    if (!knopf)
        return ShowMessage(kKeineGruppe);
    Befehl([&] {
        Layout().GruppenSchaltflaecheEinfuegen(SelectedGruppenSlot);
        ClearGruppen();
        ClearArtikel();
        LoadGruppen();
        ResetGruppenFarben();
        bg_1Click(knopf);
    });
}

void Tfrm_kassaartikel::mnu_schaltflaecheweggrClick() {
    TGlasKnopf* knopf = GruppenKnopf(SelectedGruppenSlot);
    if (!knopf)
        return ShowMessage(kKeineGruppe);
    Befehl([&] {
        Layout().GruppenSchaltflaecheEntfernen(SelectedGruppenSlot, GruppeDesSlots(SelectedGruppenSlot));
        ClearGruppen();
        ClearArtikel();
        LoadGruppen();
        ResetGruppenFarben();
        bg_1Click(knopf);
    });
}

// ---- Article buttons ----

bool Tfrm_kassaartikel::ArtikelChecks(bool zuordnen) {
    if (SelectedGruppenSlot < 0 || SelectedGruppenSlot > kLayoutGruppen) {
        ShowMessage(zuordnen ? kKeineGruppe + QStringLiteral("\r\rWählen sie zuerst eine Gruppe aus") : kKeineGruppe);
        return false;
    }
    if (!ArtikelKnopf(SelectedArtikelSlot)) {
        ShowMessage(QStringLiteral("kein Schaltfläche gewählt!\r\rversuchen sie es nochmals"));
        return false;
    }
    return true;
}

void Tfrm_kassaartikel::ArtikelEntfernenOhneCheck() {
    TGlasKnopf* b = ArtikelKnopf(SelectedArtikelSlot);
    const QString artikel = b->Hint;
    Layout().ArtikelEntfernen(SelectedArtikelSlot, artikel, SelectedGruppenSlot == 0);
    // Picture and article data stay until the page is filled again.
    SetzeText(b, QString());
    b->Hint = QStringLiteral("-1");
    b->SetBackColor(kSilber);
}

void Tfrm_kassaartikel::mnu_artikelentfernenClick() {
    if (!ArtikelChecks(false))
        return;
    Befehl([&] { ArtikelEntfernenOhneCheck(); });
}

void Tfrm_kassaartikel::mnu_schaltflaecheneuarClick() {
    if (!ArtikelChecks(false))
        return;
    const bool fav = SelectedGruppenSlot == 0;
    Befehl([&] {
        Layout().ArtikelSchaltflaecheEinfuegen(SelectedArtikelSlot, fav ? 0 : GruppeDesSlots(SelectedGruppenSlot), fav);
        SeiteNeuLaden();
    });
}

void Tfrm_kassaartikel::mnu_schaltflaechewegarClick() {
    if (!ArtikelChecks(false))
        return;
    const bool fav = SelectedGruppenSlot == 0;
    TGlasKnopf* b = ArtikelKnopf(SelectedArtikelSlot);
    Befehl([&] {
        Layout().ArtikelSchaltflaecheEntfernen(SelectedArtikelSlot, b->Hint, fav ? 0 : GruppeDesSlots(SelectedGruppenSlot), fav);
        SeiteNeuLaden();
    });
}

void Tfrm_kassaartikel::mnu_artikelzuordnenClick() {
    if (!ArtikelChecks(true))
        return;
    const bool fav = SelectedGruppenSlot == 0;
    QString gruppe = QStringLiteral("-17");
    if (!fav) {
        const TGlasKnopf* g = GruppenKnopf(SelectedGruppenSlot);
        gruppe = g->Hint.trimmed();
        if (gruppe.isEmpty() || gruppe == QLatin1String("-1"))
            return ShowMessage(QStringLiteral("keine gültige Gruppenschaltfläche rechts gewählt!\r\r"
                                              "Legen sie bitte zuerst die Gruppenschaltfläche rechts an."));
    }
    const QString vorher = ArtikelKnopf(SelectedArtikelSlot)->Hint;
    bool entfernt = false;
    Befehl([&] {
        ArtikelEntfernenOhneCheck();
        entfernt = true;
    });
    if (!entfernt)
        return;
    auto* dialog = new Tfrm_artikelzuordnen(this);
    dialog->ed_schalter->setText(QString::number(SelectedArtikelSlot));
    dialog->ed_artikelgruppe->setText(gruppe);
    dialog->cb_favorit->setChecked(fav);
    dialog->ed_artikel->setText(vorher);
    dialog->exec();
}

void OeffneKassaartikel(bool modal, QWidget* parent) {
    auto* f = new Tfrm_kassaartikel(parent);
    if (modal) {
        f->exec();
        return;
    }
    f->show();
}
