// Construction of the document editor's frame: the shared lists, the bar with the page and language
// buttons, the notebook, the status bar, the hidden firm and store fields, and the pages in their order.
#include "documents/entry/frm_artikelpositionen.h"

#include "core/data/database.h"
#include "core/data/dataset.h"
#include "core/data/sqlwindowmodel.h"
#include "core/session.h"
#include "core/ui/controls.h"
#include "core/ui/formstorage.h"
#include "masterdata/artikelnebentabellen.h"
#include "masterdata/kundenstamm.h"

#include <QApplication>
#include <QButtonGroup>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QStackedWidget>
#include <QStatusBar>
#include <QTimer>
#include <QVBoxLayout>

// The pages of the editor, made and built in their order (frm_artikelpositionen_seiten.cpp).
void MacheEditorSeiten(Tfrm_artikelpositionen& rahmen);


void Tfrm_artikelpositionen::Aufbau() {
    setObjectName(QStringLiteral("frm_artikelpositionen"));
    setWindowFlag(Qt::Window);
    setWindowTitle(QStringLiteral("Erfassungen"));
    // A laptop's screen holds the editor with its footer; a larger screen lets it grow.
    resize(kBildschirmBreite, kBildschirmHoehe);

    const QSqlDatabase db = MainDb();
    mt_artikelgruppen = new TDataSet(db, ArtikelgruppenAuswahlSql(), this);
    mt_kundengruppen = new TDataSet(db, KundengruppenAuswahlSql(), this);
    qry_lieferanten = new TDataSet(db, QStringLiteral("select * from Lieferanten order by Name_LF"), this);
    qry_lagerorte = new TDataSet(db,
                                 QStringLiteral("select LagerortID, Name_LG from Lagerorte union select -17, 'kein Lagerort' "
                                                "from Firmenstamm order by LagerortID"),
                                 this);
    const auto liste = [this, &db](const QString& tabelle, const QStringList& schluessel, const QString& nummer, const QString& name) {
        auto* m = new TSqlWindowModel(db, this);
        m->SetTable(tabelle, schluessel);
        m->SetSpalten({{nummer, QString()}, {name, QStringLiteral("Name")}});
        m->SetSort(name + QStringLiteral("  ASC"));
        return m;
    };
    qry_artikeln = liste(QStringLiteral("Artikelstamm"), {QStringLiteral("Artikel")}, QStringLiteral("Artikel"), QStringLiteral("Name_AR"));
    qry_kunden = liste(QStringLiteral("Kundenstamm"), {QStringLiteral("Firma"), QStringLiteral("Kunde")}, QStringLiteral("Kunde"),
                       QStringLiteral("Name_KU"));
    qry_artikeln_lieferant =
        liste(QStringLiteral("Artikelstamm"), {QStringLiteral("Artikel")}, QStringLiteral("Artikel"), QStringLiteral("Name_AR"));

    auto* root = new QVBoxLayout(this);
    root->setContentsMargins(4, 4, 4, 0);
    root->addWidget(BaueRahmen());
    nb_1 = new QStackedWidget(this);
    nb_1->setObjectName(QStringLiteral("nb_1"));
    // Every page fits the window: header, positions and footer share it, the grids take the height that is
    // left, and a tab of settings taller than the window scrolls within itself (InhaltRollt).
    root->addWidget(nb_1, 1);
    sb_1 = new QStatusBar(this);
    sb_1->setObjectName(QStringLiteral("sb_1"));
    for (int i = 0; i < 3; ++i) {
        sb_panels[i] = new TAuslassungsLabel(sb_1);
        sb_panels[i]->setObjectName(QStringLiteral("sb_1_%1").arg(i));
        sb_1->addWidget(sb_panels[i], i == 1 ? 1 : 0);
    }
    // A long message (a save with the PDF's path) never widens the window beyond the screen: the middle
    // panel shows its start and end with "…" between, the whole message is its tool tip.
    sb_panels[1]->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    sb_panels[0]->setMinimumWidth(260);
    sb_panels[2]->setMinimumWidth(260);
    sb_panels[2]->SetVollText(QStringLiteral("Summe"));
    root->addWidget(sb_1);

    ed_firma = MakeEdit(this, "ed_firma");
    ed_firma->hide();
    ed_lagerort = MakeEdit(this, "ed_lagerort", QStringLiteral("-17"));
    ed_lagerort->hide();
    ti_1 = new QTimer(this);
    ti_1->setObjectName(QStringLiteral("ti_1"));
    ti_1->setInterval(1000);

    // The pages: each built on what the frame and the pages before it built.
    MacheEditorSeiten(*this);
    btn_lieferschein = findChild<QPushButton*>(QStringLiteral("btn_lieferschein"));
    btn_rechnung = findChild<QPushButton*>(QStringLiteral("btn_rechnung"));
    btn_auftrag = findChild<QPushButton*>(QStringLiteral("btn_auftrag"));
    btn_angebot = findChild<QPushButton*>(QStringLiteral("btn_angebot"));
    btn_bestellungen = findChild<QPushButton*>(QStringLiteral("btn_bestellungen"));
    if (Session().CommandLineIniMode)
        ApplyIniPlacement(this);
    VerbindeRahmen();
    for (TEditorSeite* t : m_teile)
        t->Verbinden();
    EnterWechseltFeld(this);
}

QWidget* Tfrm_artikelpositionen::BaueRahmen() {
    auto* leiste = new QWidget(this);
    leiste->setObjectName(QStringLiteral("pnl_oben"));
    auto* row = new QHBoxLayout(leiste);
    row->setContentsMargins(0, 0, 0, 0);
    grp_seiten = new QButtonGroup(this);
    grp_seiten->setExclusive(true);
    // The pages put their buttons here.
    m_seitenknoepfe = row;
    row->addStretch(1);
    lbl_artart = new QLabel(QStringLiteral("Gesamt Netto"), leiste);
    lbl_artart->setObjectName(QStringLiteral("lbl_artart"));
    row->addWidget(lbl_artart);

    pnl_uebersetzung = new QWidget(leiste);
    pnl_uebersetzung->setObjectName(QStringLiteral("pnl_uebersetzung"));
    auto* sprachen = new QHBoxLayout(pnl_uebersetzung);
    sprachen->setContentsMargins(0, 0, 0, 0);
    auto* gruppe = new QButtonGroup(pnl_uebersetzung);
    const char* namen[5] = {"btn_deutsch", "btn_englisch", "btn_franzoesisch", "btn_spanisch", "btn_frei"};
    const char* texte[5] = {"Deutsch", "Englisch", "Französisch", "Spanisch", "Frei"};
    QPushButton** ziele[5] = {&btn_deutsch, &btn_englisch, &btn_franzoesisch, &btn_spanisch, &btn_frei};
    for (int i = 0; i < 5; ++i) {
        QPushButton* b = MakeButton(pnl_uebersetzung, namen[i], QString::fromUtf8(texte[i]));
        b->setCheckable(true);
        b->setFocusPolicy(Qt::NoFocus);
        // As wide as the caption: the bar with the page buttons fits a 1024 x 768 screen.
        b->setMinimumWidth(b->fontMetrics().horizontalAdvance(b->text()) + 16);
        gruppe->addButton(b, i);
        sprachen->addWidget(b);
        *ziele[i] = b;
    }
    btn_deutsch->setChecked(true);
    row->addWidget(pnl_uebersetzung);
    btn_schliessen = MakeButton(leiste, "btn_schliessen", QStringLiteral("Schliessen"));
    btn_schliessen->setFocusPolicy(Qt::NoFocus);
    row->addWidget(btn_schliessen);
    return leiste;
}

QPushButton* Tfrm_artikelpositionen::NeuerSeitenknopf(const QString& name, const QString& text, TBelegArt kind) {
    QWidget* leiste = m_seitenknoepfe->parentWidget();
    QPushButton* b = MakeButton(leiste, name.toLatin1().constData(), text);
    b->setCheckable(true);
    b->setFocusPolicy(Qt::NoFocus);
    grp_seiten->addButton(b, kind);
    m_seitenknoepfe->insertWidget(m_knopfzahl++, b);
    return b;
}

void Tfrm_artikelpositionen::VerbindeRahmen() {
    connect(grp_seiten, &QButtonGroup::idClicked, this, [this](int art) { ZeigeSeite(static_cast<TBelegArt>(art)); });
    connect(btn_schliessen, &QPushButton::clicked, this, &Tfrm_artikelpositionen::btn_schliessenClick);
    connect(btn_deutsch, &QPushButton::clicked, this, &Tfrm_artikelpositionen::btn_deutschClick);
    connect(btn_englisch, &QPushButton::clicked, this, &Tfrm_artikelpositionen::btn_englischClick);
    connect(btn_franzoesisch, &QPushButton::clicked, this, &Tfrm_artikelpositionen::btn_franzoesischClick);
    connect(btn_spanisch, &QPushButton::clicked, this, &Tfrm_artikelpositionen::btn_spanischClick);
    connect(btn_frei, &QPushButton::clicked, this, &Tfrm_artikelpositionen::btn_freiClick);
    connect(ti_1, &QTimer::timeout, this, &Tfrm_artikelpositionen::ti_1Timer);
    connect(qApp, &QApplication::focusChanged, this, &Tfrm_artikelpositionen::FokusGewechselt);
    // F4, F8 and F9 wherever the focus is in the window.
    qApp->installEventFilter(this);
}
