#include "shell/frm_firmenwahl.h"

#include "core/lookups.h"

#include "core/database.h"
#include "core/exceptions.h"
#include "core/formstorage.h"
#include "core/prompts.h"
#include "core/session.h"

#include <QGuiApplication>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScreen>
#include <QStandardItemModel>
#include <QTreeView>
#include <QVBoxLayout>

Tfrm_firmenwahl* frm_firmenwahl = nullptr;

// ---- TFirmaLookup ------------------------------------------------------------------------------------

namespace {
constexpr int kSpalteName = 0;
constexpr int kSpalteFirma = 1;
} // namespace

TFirmaLookup::TFirmaLookup(QWidget* parent) : QComboBox(parent) {
    setEditable(true);
    setInsertPolicy(QComboBox::NoInsert);
    lineEdit()->setReadOnly(true);
    lineEdit()->setMaxLength(4);
    setMinimumContentsLength(5);
    auto* model = new QStandardItemModel(0, 2, this);
    model->setHorizontalHeaderLabels({QStringLiteral("Name"), QStringLiteral("Firma")});
    auto* view = new QTreeView(this);
    view->setRootIsDecorated(false);
    view->setItemsExpandable(false);
    view->setAllColumnsShowFocus(true);
    view->setMinimumWidth(320);  // the list shows the names; the field itself only the number
    setModel(model);
    setView(view);
    view->header()->setStretchLastSection(false);
    view->header()->setSectionResizeMode(kSpalteName, QHeaderView::Stretch);
    setModelColumn(kSpalteFirma);
    setEditText(QStringLiteral("-1"));
    connect(this, &QComboBox::activated, this, [this](int index) {
        if (index >= 0 && index < m_firmen.size())
            Q_EMIT FirmaGewaehlt(m_firmen.at(index).Name_FI);
    });
}

void TFirmaLookup::SetFirmen(const QList<TFirmaEintrag>& firmen) {
    const QString text = currentText();
    m_firmen = firmen;
    auto* model = static_cast<QStandardItemModel*>(this->model());
    model->removeRows(0, model->rowCount());
    for (const TFirmaEintrag& f : firmen)
        model->appendRow({new QStandardItem(f.Name_FI), new QStandardItem(QString::number(f.Firma))});
    setCurrentIndex(-1);
    setEditText(text.isEmpty() ? QStringLiteral("-1") : text);
}

void TFirmaLookup::keyPressEvent(QKeyEvent* event) {
    if (event->key() == Qt::Key_F5) {
        showPopup();
        return;
    }
    QComboBox::keyPressEvent(event);
}

void CheckStoredFirma(TFirmaLookup* ed_firma, QLabel* ed_firmabez) {
    if (const auto firma = ChosenFirma(ed_firma)) {
        ed_firmabez->setText(firma->Name_FI);
        return;
    }
    ed_firma->setEditText(QStringLiteral("-1"));
    ed_firmabez->setText(kKeineFirmaAusgewaehlt);
}

std::optional<TFirmaEintrag> ChosenFirma(const TFirmaLookup* ed_firma) {
    bool ok = false;
    const int nummer = ed_firma->currentText().trimmed().toInt(&ok);
    if (!ok || nummer == -1)
        return std::nullopt;
    return FindFirma(ed_firma->Firmen(), nummer);
}

// ---- Tfrm_firmenwahl ---------------------------------------------------------------------------------

Tfrm_firmenwahl::Tfrm_firmenwahl(QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("frm_firmenwahl"));
    setWindowTitle(QStringLiteral("Firmenwahl"));
    setModal(true);

    lbl_firma = new QLabel(QStringLiteral("Firma:"), this);
    lbl_firma->setObjectName(QStringLiteral("lbl_firma"));
    ed_firma = new TFirmaLookup(this);
    ed_firma->setObjectName(QStringLiteral("ed_firma"));
    ed_firma->setToolTip(
        QStringLiteral("Firma aus der Dropdownliste auswählen indem Sie den Pfeil neben dem Firmenfeld anklicken."));
    ed_firmabez = new QLabel(kKeineFirmaAusgewaehlt, this);
    ed_firmabez->setObjectName(QStringLiteral("ed_firmabez"));
    btn_uebergeben = new QPushButton(QStringLiteral("F i r m a    ü b e r g e b e n"), this);
    btn_uebergeben->setObjectName(QStringLiteral("btn_uebergeben"));

    auto* zeile = new QHBoxLayout;
    zeile->addWidget(lbl_firma);
    zeile->addWidget(ed_firma);
    zeile->addWidget(ed_firmabez, 1);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(zeile);
    layout->addWidget(btn_uebergeben);

    connect(ed_firma, &TFirmaLookup::FirmaGewaehlt, this, &Tfrm_firmenwahl::ed_firmaChange);
    connect(btn_uebergeben, &QPushButton::clicked, this, &Tfrm_firmenwahl::btn_uebergebenClick);

    fs_firmenwahl = new TFormStorage(this, QStringLiteral("fs_firmenwahl"));
    fs_firmenwahl->StoredProps = {QStringLiteral("ed_firma.currentText"), QStringLiteral("ed_firmabez.text")};
    if (Session().CommandLineIniMode)
        ApplyIniPlacement(this);

    ed_firma->SetFirmen(ReadFirmenListe(MainDb()));
    fs_firmenwahl->Load();
    CheckStoredFirma(ed_firma, ed_firmabez);
    frm_firmenwahl = this;
}

Tfrm_firmenwahl::~Tfrm_firmenwahl() {
    if (frm_firmenwahl == this)
        frm_firmenwahl = nullptr;
}

void Tfrm_firmenwahl::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    FormShow();
}

void Tfrm_firmenwahl::FormShow() {
    if (const QScreen* screen = QGuiApplication::primaryScreen())
        move(screen->availableGeometry().center() - rect().center());
    btn_uebergeben->setFocus();
}

void Tfrm_firmenwahl::ed_firmaChange(const QString& name) { ed_firmabez->setText(name); }

void Tfrm_firmenwahl::btn_uebergebenClick() {
    const auto firma = ChosenFirma(ed_firma);
    if (!firma) {
        ShowMessage(kMeldungGueltigeFirma);
        return;
    }
    QString waehrung;
    try {
        TFirmenDaten daten;
        ReadFirmenDaten(firma->Firma, daten);
        waehrung = daten.Waehrungskuerzel;
    } catch (const std::exception& e) {
        ShowMessage(ExceptionMessage(e));
        return;
    }
    TSession& s = Session();
    s.CurrentFirma = firma->Firma;
    s.CurrentFirmaName = ed_firmabez->text();
    s.CurrentWaehrungskuerzel = waehrung;
    accept();
}

void Tfrm_firmenwahl::done(int result) {
    fs_firmenwahl->Save();
    QDialog::done(result);
}

void ShowFirmenwahl() {
    Tfrm_firmenwahl dialog;
    dialog.exec();
}
