#include "tills/retail/frm_picshow.h"

#include "core/session.h"
#include "core/ui/controls.h"
#include "core/ui/formstorage.h"
#include "tills/retail/picshow.h"

#include <QCheckBox>
#include <algorithm>
#include <QColorDialog>
#include <QComboBox>
#include <QFileDialog>
#include <QFormLayout>
#include <QImageReader>
#include <QKeyEvent>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QSlider>
#include <QSpinBox>
#include <QStatusBar>
#include <QTabWidget>
#include <QTimer>
#include <QVBoxLayout>

Tfrm_picshow::Tfrm_picshow(QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("frm_picshow"));
    setWindowTitle(QStringLiteral("Werbebilder "));
    setAttribute(Qt::WA_DeleteOnClose);
    auto* haupt = new QHBoxLayout(this);
    auto* links = new QVBoxLayout;
    haupt->addLayout(links);
    m_vorschau = new QVBoxLayout;
    haupt->addLayout(m_vorschau, 1);

    auto name = [](auto* w, const char* n) {
        w->setObjectName(QLatin1String(n));
        return w;
    };
    lbl_ordner = name(new QLabel(this), "lbl_ordner");
    btn_ordner = name(new QPushButton(QStringLiteral("Bilderordner wählen"), this), "btn_ordner");
    links->addWidget(lbl_ordner);
    links->addWidget(btn_ordner);

    pc_picshow = name(new QTabWidget(this), "pc_picshow");
    links->addWidget(pc_picshow);
    ts_bildwechsel = name(new QWidget, "ts_bildwechsel");
    pc_picshow->addTab(ts_bildwechsel, QStringLiteral("Bildwechsel"));
    auto* f = new QFormLayout(ts_bildwechsel);
    cbStyle = name(new QComboBox(this), "cbStyle");
    // the list is filled when the form shows, after it was laid out: it is as wide as its longest transition name
    qsizetype laengste = 0;
    for (const QString& stil : TPicShow::StyleNames())
        laengste = std::max(laengste, stil.size());
    cbStyle->setMinimumContentsLength(static_cast<int>(laengste));
    cbStyle->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
    lbl_stil = name(new QLabel(this), "lbl_stil");
    f->addRow(QStringLiteral("Bildwechsel Standard wählen"), cbStyle);
    f->addRow(QString(), lbl_stil);
    rgStyleControl = name(new TRadioGroup(QStringLiteral("Bildwechsel Übergänge"),
                                          {QStringLiteral("nach Reihenfolge"), QStringLiteral("Zufällig"), QStringLiteral("Standard")}, this),
                          "rgStyleControl");
    rgStyleControl->SetItemIndex(0);
    f->addRow(rgStyleControl);
    tbDisplayInterval = name(new QSlider(Qt::Horizontal, this), "tbDisplayInterval");
    tbDisplayInterval->setRange(500, 29500);
    tbDisplayInterval->setSingleStep(500);
    tbDisplayInterval->setPageStep(500);
    lbl_anzeigedauer = name(new QLabel(this), "lbl_anzeigedauer");
    f->addRow(QStringLiteral("Anzeigedauer:"), tbDisplayInterval);
    f->addRow(QString(), lbl_anzeigedauer);
    udProgressStep = name(new QSpinBox(this), "udProgressStep");
    udProgressStep->setRange(1, 25);
    f->addRow(QStringLiteral("Schritte (%):"), udProgressStep);
    udProgressDelay = name(new QSpinBox(this), "udProgressDelay");
    udProgressDelay->setRange(5, 1000);
    udProgressDelay->setSingleStep(5);
    f->addRow(QStringLiteral("Zeit (ms):"), udProgressDelay);
    ckExactTiming = name(new QCheckBox(QStringLiteral("Exaktes Timing"), this), "ckExactTiming");
    ckThreaded = name(new QCheckBox(QStringLiteral("eigenen Thread verwenden"), this), "ckThreaded");
    cb_nurerstesbild = name(new QCheckBox(QStringLiteral("nur erstes Bild anzeigen"), this), "cb_nurerstesbild");
    ckOverDraw = name(new QCheckBox(QStringLiteral("Bilder bei Übergang überzeichnen"), this), "ckOverDraw");
    for (QCheckBox* c : {ckExactTiming, ckThreaded, cb_nurerstesbild, ckOverDraw})
        f->addRow(c);

    auto* darstellung = name(new QWidget, "ts_darstellung");
    pc_picshow->addTab(darstellung, QStringLiteral("Darstellung"));
    auto* d = new QFormLayout(darstellung);
    cbBackgroundMode = name(new QComboBox(this), "cbBackgroundMode");
    cbBackgroundMode->addItems({QStringLiteral("None"), QStringLiteral("Tile"), QStringLiteral("Stretch"), QStringLiteral("Center")});
    btn_hintergrund = name(new QPushButton(QStringLiteral("Hintergrund ändern..."), this), "btn_hintergrund");
    d->addRow(QStringLiteral("Hintergrund"), cbBackgroundMode);
    d->addRow(QString(), btn_hintergrund);
    ckCenter = name(new QCheckBox(QStringLiteral("Zentral"), this), "ckCenter");
    ckProportional = name(new QCheckBox(QStringLiteral("Seitenverhältnisse beibehalten"), this), "ckProportional");
    ckStretch = name(new QCheckBox(QStringLiteral("Gestreckt/Originalgröße"), this), "ckStretch");
    for (QCheckBox* c : {ckCenter, ckProportional, ckStretch})
        d->addRow(c);
    udFrameWidth = name(new QSpinBox(this), "udFrameWidth");
    udFrameWidth->setRange(0, 10);
    btn_farbe = name(new QPushButton(QStringLiteral("Farbe ändern..."), this), "btn_farbe");
    d->addRow(QStringLiteral("Breite:"), udFrameWidth);
    d->addRow(QString(), btn_farbe);

    PicShow = new TPicShow(this);
    PicShow->setMinimumSize(320, 240);
    m_vorschau->addWidget(PicShow, 1);
    ProgressBar = name(new QProgressBar(this), "ProgressBar");
    m_vorschau->addWidget(ProgressBar);
    StatusBar = name(new QStatusBar(this), "StatusBar");
    lbl_anzahl = name(new QLabel(this), "lbl_anzahl");
    lbl_status = name(new QLabel(this), "lbl_status");
    StatusBar->addWidget(lbl_anzahl);
    StatusBar->addWidget(lbl_status, 1);
    m_vorschau->addWidget(StatusBar);

    Timer = new QTimer(this);
    Timer->setObjectName(QStringLiteral("Timer"));
    Timer->setInterval(1000);
    Bildershow = new TBildershow(PicShow, Timer, cbStyle, cb_nurerstesbild, this);

    fst_picshow = new TFormStorage(this, QStringLiteral("fst_picshow"));
    fst_picshow->StoredProps = {QStringLiteral("lbl_ordner.text"),        QStringLiteral("PicShow.FrameColor"),
                                QStringLiteral("PicShow.FrameWidth"),     QStringLiteral("PicShow.ExactTiming"),
                                QStringLiteral("PicShow.BackgroundPicture"), QStringLiteral("PicShow.Center"),
                                QStringLiteral("PicShow.Stretch"),        QStringLiteral("PicShow.Proportional"),
                                QStringLiteral("PicShow.BackgroundMode"), QStringLiteral("PicShow.OverDraw"),
                                QStringLiteral("PicShow.Style"),          QStringLiteral("PicShow.Step"),
                                QStringLiteral("PicShow.Delay"),          QStringLiteral("PicShow.Threaded"),
                                QStringLiteral("Timer.interval"),         QStringLiteral("rgStyleControl.itemIndex"),
                                QStringLiteral("cb_nurerstesbild.checked")};
    if (Session().CommandLineIniMode)
        ApplyIniPlacement(this);
    Verbinden();
}

Tfrm_picshow::~Tfrm_picshow() {
    // The preview shown full screen has left the form's children.
    if (m_vollbild)
        delete PicShow;
}

QString Tfrm_picshow::Ordner() const {
    return lbl_ordner->text().isEmpty() ? StandardBilderordner() : lbl_ordner->text();
}

void Tfrm_picshow::Verbinden() {
    connect(btn_ordner, &QPushButton::clicked, this, &Tfrm_picshow::btn_ordnerClick);
    connect(btn_hintergrund, &QPushButton::clicked, this, &Tfrm_picshow::btn_hintergrundClick);
    connect(btn_farbe, &QPushButton::clicked, this, &Tfrm_picshow::btn_farbeClick);
    connect(PicShow, &TPicShow::OnDblClick, this, &Tfrm_picshow::PicShowDblClick);
    connect(PicShow, &TPicShow::OnProgress, ProgressBar, &QProgressBar::setValue);
    connect(Bildershow, &TBildershow::Status, lbl_status, &QLabel::setText);
    connect(cbStyle, &QComboBox::currentIndexChanged, this, [this](int i) {
        if (i >= 0)
            PicShow->SetStyle(i + 1);
        lbl_stil->setText(QString::asprintf("[ #%d ]", PicShow->Style()));
    });
    connect(rgStyleControl, &TRadioGroup::Click, this, [this] { Bildershow->Folge = TStilfolge(rgStyleControl->ItemIndex()); });
    connect(udProgressStep, &QSpinBox::valueChanged, PicShow, &TPicShow::SetStep);
    connect(udProgressDelay, &QSpinBox::valueChanged, PicShow, &TPicShow::SetDelay);
    const std::pair<QCheckBox*, bool TPicShow::*> schalter[] = {
        {ckExactTiming, &TPicShow::ExactTiming}, {ckThreaded, &TPicShow::Threaded}, {ckOverDraw, &TPicShow::OverDraw},
        {ckCenter, &TPicShow::Center},           {ckStretch, &TPicShow::Stretch},   {ckProportional, &TPicShow::Proportional}};
    for (const auto& [box, feld] : schalter)
        connect(box, &QCheckBox::toggled, this, [this, feld = feld](bool an) {
            PicShow->*feld = an;
            PicShow->update();
        });
    connect(cbBackgroundMode, &QComboBox::currentIndexChanged, this, [this](int i) {
        PicShow->BackgroundMode = std::max(0, i);
        PicShow->update();
    });
    connect(udFrameWidth, &QSpinBox::valueChanged, this, [this](int breite) {
        PicShow->FrameWidth = breite;
        PicShow->update();
    });
    connect(tbDisplayInterval, &QSlider::valueChanged, this, [this](int ms) {
        Timer->setInterval(ms);
        AnzeigedauerZeigen();
    });
}

void Tfrm_picshow::AnzeigedauerZeigen() {
    lbl_anzeigedauer->setText(QString::asprintf("[ %.1f Seconds ]", Timer->interval() / 1000.0));
}

void Tfrm_picshow::SteuerungAnzeigen() {
    udProgressStep->setValue(PicShow->Step());
    udProgressDelay->setValue(PicShow->Delay());
    ckExactTiming->setChecked(PicShow->ExactTiming);
    ckThreaded->setChecked(PicShow->Threaded);
    ckOverDraw->setChecked(PicShow->OverDraw);
    ckCenter->setChecked(PicShow->Center);
    ckStretch->setChecked(PicShow->Stretch);
    ckProportional->setChecked(PicShow->Proportional);
    cbBackgroundMode->setCurrentIndex(PicShow->BackgroundMode);
    udFrameWidth->setValue(PicShow->FrameWidth);
    tbDisplayInterval->setValue(Timer->interval());
    AnzeigedauerZeigen();
    Bildershow->Folge = TStilfolge(std::clamp(rgStyleControl->ItemIndex(), 0, 2));
}

void Tfrm_picshow::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    if (!event->spontaneous())
        FormShow();
}

void Tfrm_picshow::FormShow() {
    if (lbl_ordner->text().isEmpty())
        lbl_ordner->setText(StandardBilderordner());
    pc_picshow->setCurrentWidget(ts_bildwechsel);
    Bildershow->StileFuellen();
    lbl_stil->setText(QString::asprintf("[ #%d ]", PicShow->Style()));
    SteuerungAnzeigen();
    ProgressBar->setRange(0, 100);
    OrdnerLaden(lbl_ordner->text());
    Bildershow->Starten();
}

void Tfrm_picshow::OrdnerLaden(const QString& ordner) {
    if (!Bildershow->OrdnerLaden(ordner))
        return;
    lbl_ordner->setText(Bildershow->Bilder.Ordner());
    lbl_anzahl->setText(QString::number(Bildershow->Bilder.Dateien().size()) + QStringLiteral(" Bild(er)"));
    StatusBar->showMessage(QStringLiteral("Ordner: ") + Bildershow->Bilder.Ordner());
}

void Tfrm_picshow::btn_ordnerClick() {
    const QString ordner = QFileDialog::getExistingDirectory(this, QStringLiteral("Select folder of images for slide show:"), Ordner());
    if (!ordner.isEmpty())
        OrdnerLaden(ordner);
}

void Tfrm_picshow::btn_hintergrundClick() {
    QStringList masken;
    for (const QByteArray& format : QImageReader::supportedImageFormats())
        masken << QStringLiteral("*.") + QString::fromLatin1(format);
    const QString datei = QFileDialog::getOpenFileName(this, QStringLiteral("Select Background Image"), PicShow->BackgroundPicture(),
                                                       QStringLiteral("Bilder (%1)").arg(masken.join(QLatin1Char(' '))));
    if (!datei.isEmpty())
        PicShow->SetBackgroundPicture(datei);
}

void Tfrm_picshow::btn_farbeClick() {
    const QColor farbe = QColorDialog::getColor(PicShow->FrameColor, this);
    if (farbe.isValid()) {
        PicShow->FrameColor = farbe;
        PicShow->update();
    }
}

void Tfrm_picshow::PicShowDblClick() {
    if (!m_vollbild) {
        m_vorschau->removeWidget(PicShow);
        PicShow->setParent(nullptr);
        PicShow->setWindowFlags(Qt::Window | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint);
        PicShow->setCursor(Qt::BlankCursor);
        PicShow->installEventFilter(this);
        PicShow->showFullScreen();
        PicShow->setFocus();
        m_vollbild = true;
        return;
    }
    PicShow->removeEventFilter(this);
    PicShow->unsetCursor();
    PicShow->setParent(this);
    m_vorschau->insertWidget(0, PicShow, 1);
    PicShow->BackgroundMode = std::max(0, cbBackgroundMode->currentIndex());
    PicShow->FrameWidth = udFrameWidth->value();
    PicShow->show();
    m_vollbild = false;
}

bool Tfrm_picshow::eventFilter(QObject* watched, QEvent* event) {
    if (watched == PicShow && m_vollbild && event->type() == QEvent::KeyPress &&
        static_cast<QKeyEvent*>(event)->key() == Qt::Key_Escape) {
        PicShowDblClick();
        return true;
    }
    return QDialog::eventFilter(watched, event);
}
