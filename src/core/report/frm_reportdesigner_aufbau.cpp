// The construction of the report designer: its controls, layouts and connections.
#include "core/report/frm_reportdesigner.h"

#include "core/ui/anfangsgroesse.h"
#include "core/ui/controls.h"
#include "core/ui/spaltenbreiten.h"

#include <QComboBox>
#include <QGraphicsScene>
#include <QGraphicsView>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QSplitter>
#include <QTableWidget>
#include <QTreeWidget>
#include <QVBoxLayout>

// The scene is created in the initializer list because gv_seite takes it further down; as a child
// of the dialog it is deleted with it. The body builds the button bar and the three panes first
// and connects the signals last, so each sender exists by the time it is connected.
Tfrm_reportdesigner::Tfrm_reportdesigner(QWidget* parent) : QDialog(parent), m_scene(new QGraphicsScene(this)) {
    setObjectName(QStringLiteral("frm_reportdesigner"));
    setWindowTitle(QStringLiteral("Reportdesigner"));
    auto* root = new QVBoxLayout(this);
    auto* bar = new QHBoxLayout;
    btn_oeffnen = new QPushButton(QStringLiteral("Öffnen ..."), this);
    btn_oeffnen->setObjectName(QStringLiteral("btn_oeffnen"));
    btn_speichern = new QPushButton(QStringLiteral("Speichern"), this);
    btn_speichern->setObjectName(QStringLiteral("btn_speichern"));
    cb_elementart = new QComboBox(this);
    cb_elementart->setObjectName(QStringLiteral("cb_elementart"));
    // SubReport is not in this list although the page can draw one, so the box offers no such
    // entry. A kind added to the enum has to be entered here before it can be chosen.
    const QList<QPair<QString, TElementKind>> kinds = {
        {QStringLiteral("Beschriftung"), TElementKind::Label},  {QStringLiteral("Datenfeld"), TElementKind::Field},
        {QStringLiteral("Memo"), TElementKind::Memo},           {QStringLiteral("Rich Text"), TElementKind::RichText},
        {QStringLiteral("Ausdruck"), TElementKind::Expression}, {QStringLiteral("Summe"), TElementKind::Sum},
        {QStringLiteral("Variable"), TElementKind::Variable},   {QStringLiteral("Systemwert"), TElementKind::System},
        {QStringLiteral("Bild"), TElementKind::Image},          {QStringLiteral("Linie"), TElementKind::Line},
        {QStringLiteral("Rechteck"), TElementKind::Box},        {QStringLiteral("QR-Code"), TElementKind::QrCode},
        {QStringLiteral("Barcode"), TElementKind::Barcode},     {QStringLiteral("Bereich"), TElementKind::Region},
    };
    // The kind is kept as the item's user data, so captions and their order can change without
    // regard to the numbering of the enum.
    for (const auto& [caption, kind] : kinds)
        cb_elementart->addItem(caption, int(kind));
    btn_hinzufuegen = new QPushButton(QStringLiteral("Hinzufügen"), this);
    btn_hinzufuegen->setObjectName(QStringLiteral("btn_hinzufuegen"));
    btn_loeschen = new QPushButton(QStringLiteral("Löschen"), this);
    btn_loeschen->setObjectName(QStringLiteral("btn_loeschen"));
    lbl_datei = new QLabel(this);
    lbl_datei->setObjectName(QStringLiteral("lbl_datei"));
    bar->addWidget(btn_oeffnen);
    bar->addWidget(btn_speichern);
    bar->addSpacing(20);
    bar->addWidget(cb_elementart);
    bar->addWidget(btn_hinzufuegen);
    bar->addWidget(btn_loeschen);
    bar->addSpacing(20);
    bar->addWidget(lbl_datei, 1);
    root->addLayout(bar);

    // A widget created with the splitter as its parent is inserted as the next pane. The order of
    // creation therefore fixes the indexes used for the stretch factors: 0 is the tree, 1 the
    // page, 2 the property table.
    auto* split = new QSplitter(this);
    tv_struktur = new QTreeWidget(split);
    tv_struktur->setObjectName(QStringLiteral("tv_struktur"));
    tv_struktur->setHeaderLabels({QStringLiteral("Bänder und Elemente")});
    gv_seite = new QGraphicsView(m_scene, split);
    gv_seite->setObjectName(QStringLiteral("gv_seite"));
    gv_seite->setBackgroundBrush(QColor(160, 160, 160));
    // Without this alignment a scene smaller than the view would be centred and would shift
    // whenever the pane is resized.
    gv_seite->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    tw_eigenschaften = new QTableWidget(0, 2, split);
    tw_eigenschaften->setObjectName(QStringLiteral("tw_eigenschaften"));
    tw_eigenschaften->setHorizontalHeaderLabels({QStringLiteral("Eigenschaft"), QStringLiteral("Wert")});
    SpaltenNachInhalt(tw_eigenschaften, QStringLiteral("Wert"));
    tw_eigenschaften->verticalHeader()->hide();
    split->setStretchFactor(0, 1);
    split->setStretchFactor(1, 4);
    split->setStretchFactor(2, 2);
    // These are the starting widths; the stretch factors 1, 4 and 2 take effect when the splitter
    // is resized later.
    split->setSizes({220, 800, 300});
    root->addWidget(split, 1);

    connect(btn_oeffnen, &QPushButton::clicked, this, &Tfrm_reportdesigner::btn_oeffnenClick);
    connect(btn_speichern, &QPushButton::clicked, this, &Tfrm_reportdesigner::btn_speichernClick);
    connect(btn_hinzufuegen, &QPushButton::clicked, this, &Tfrm_reportdesigner::btn_hinzufuegenClick);
    connect(btn_loeschen, &QPushButton::clicked, this, &Tfrm_reportdesigner::btn_loeschenClick);
    // Both selection signals also fire when code changes the selection, so a handler that carries
    // the choice over to the other view triggers that view's handler in turn.
    connect(m_scene, &QGraphicsScene::selectionChanged, this, &Tfrm_reportdesigner::SceneSelectionChanged);
    connect(tv_struktur, &QTreeWidget::itemSelectionChanged, this, &Tfrm_reportdesigner::TreeSelectionChanged);
    // cellChanged does not tell typing from filling: cells set by code arrive in PropertyEdited as
    // well.
    connect(tw_eigenschaften, &QTableWidget::cellChanged, this, &Tfrm_reportdesigner::PropertyEdited);
    Anfangsgroesse(this, 1300, kBildschirmHoehe);
    // The global is a QPointer, so it becomes null when this dialog is destroyed. A second
    // designer would replace the first one here.
    frm_reportdesigner = this;
}
