#include "core/ui/ttisch.h"

#include "core/session.h"

#include <QLabel>
#include <QPalette>

#include <algorithm>
#include <cmath>

namespace {
TTischSeitenFinder& PlanFinder() {
    static TTischSeitenFinder f;
    return f;
}
TTischSeitenFinder& TransferFinder() {
    static TTischSeitenFinder f;
    return f;
}

QWidget* FindPage(const TTischSeitenFinder& finder, QObject* owner, int room) {
    if (room < 1 || room > 9)
        return nullptr;
    if (finder)
        return finder(room);
    if (!owner)
        return nullptr;
    const QString name = QStringLiteral("p%1").arg(room);
    if (auto* w = qobject_cast<QWidget*>(owner); w && w->objectName() == name)
        return w;
    return owner->findChild<QWidget*>(name);
}

const QColor kNummerFarbe(0, 0, 255);
const QColor kGuthabenFarbe(0, 128, 0);

// WCAG's contrast of two colours (1 .. 21) and the least a caption of the tile needs on its colour.
double Kontrast(const QColor& a, const QColor& b) {
    const auto leuchtdichte = [](const QColor& c) {
        const auto kanal = [](double v) {
            v /= 255.0;
            return v <= 0.04045 ? v / 12.92 : std::pow((v + 0.055) / 1.055, 2.4);
        };
        return 0.2126 * kanal(c.red()) + 0.7152 * kanal(c.green()) + 0.0722 * kanal(c.blue());
    };
    const double la = leuchtdichte(a), lb = leuchtdichte(b);
    return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}
constexpr double kLesbar = 3.0;

// `wunsch` where it reads on `grund`, else the same hue darker (on a light ground) or lighter until it does.
QColor Lesbar(const QColor& wunsch, const QColor& grund) {
    QColor c = wunsch;
    const bool hell = grund.lightnessF() >= 0.5;
    for (int i = 0; i < 8 && Kontrast(c, grund) < kLesbar; ++i)
        c = hell ? c.darker(140) : c.lighter(160);
    return Kontrast(c, grund) >= kLesbar ? c : (hell ? QColor(Qt::black) : QColor(Qt::white));
}

void SetColour(QWidget* w, QPalette::ColorRole role, const QColor& colour) {
    QPalette p = w->palette();
    p.setColor(role, colour);
    w->setPalette(p);
}

QLabel* MakeLabel(QWidget* parent, const char* name, int left, int top, const QString& caption) {
    auto* l = new QLabel(caption, parent);
    l->setObjectName(QLatin1String(name));
    l->move(left, top);
    l->adjustSize();
    return l;
}

QFrame* MakeMark(QWidget* parent, const char* name, int left, const QColor& colour) {
    auto* p = new QFrame(parent);
    p->setObjectName(QLatin1String(name));
    p->setGeometry(left, 73, 10, 11);
    p->setFrameShape(QFrame::NoFrame);  // no outer bevel
    p->setAutoFillBackground(true);
    SetColour(p, QPalette::Window, colour);
    p->hide();
    return p;
}
} // namespace

void SetTischSeitenFinderPlan(TTischSeitenFinder finder) { PlanFinder() = std::move(finder); }
void SetTischSeitenFinderTransfer(TTischSeitenFinder finder) { TransferFinder() = std::move(finder); }

QString TischWaehrungszeichen(const QString& code) {
    const QString c = code.toUpper();
    if (code.isEmpty() || c == QLatin1String("EUR") || c == QLatin1String("EURO"))
        return QStringLiteral("€");
    return code;
}

ttisch* ttisch::CreateForPlan(QObject* owner, int room) {
    return new ttisch(owner, FindPage(PlanFinder(), owner, room), true);
}

ttisch* ttisch::CreateForTransfer(QObject* owner, int room) {
    return new ttisch(owner, FindPage(TransferFinder(), owner, room), false);
}

ttisch::ttisch(QObject* owner, QWidget* parent, bool forPlan) : QFrame(parent) {
    setObjectName(QStringLiteral("ttisch"));
    if (!parent && owner)
        connect(owner, &QObject::destroyed, this, &QObject::deleteLater);
    setGeometry(7, 78, 75, 87);
    setFrameShape(QFrame::Panel);
    setFrameShadow(QFrame::Sunken);  // the lowered inner bevel
    setAutoFillBackground(true);

    imagetisch = new QLabel(this);
    imagetisch->setObjectName(QStringLiteral("imagetisch"));
    imagetisch->setGeometry(5, 18, 65, 53);
    imagetisch->setScaledContents(true);
    imagetisch->setEnabled(false);
    imagetisch->setAttribute(Qt::WA_TransparentForMouseEvents);  // clicks reach the tile

    lbl_tischconst = MakeLabel(this, "lbl_tischconst", 4, 4, QStringLiteral("Tischtyp"));

    lbl_tischnummer = MakeLabel(this, "lbl_tischnummer", 46, 2, QString());
    lbl_tischnummer->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    QFont f = lbl_tischnummer->font();
    f.setPointSize(10);
    f.setBold(true);
    lbl_tischnummer->setFont(f);
    lbl_tischnummer->adjustSize();
    lbl_tischnummer->resize(25, lbl_tischnummer->height());

    lbl_info1 = MakeLabel(this, "lbl_info1", 5, 72, QStringLiteral(" "));
    lbl_info1->hide();

    lbl_info2 = MakeLabel(this, "lbl_info2", 5, 72, TischWaehrungszeichen(Session().CurrentWaehrungskuerzel) + QStringLiteral("0,00"));
    lbl_info2->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    lbl_info2->resize(64, lbl_info2->height());

    if (forPlan) {
        lbl_guthaben = MakeLabel(this, "lbl_guthaben", 5, 72, QStringLiteral(" "));
        lbl_guthaben->hide();
    }
    Einfaerben(QColor(253, 220, 153));

    pnl_mittag = MakeMark(this, "pnl_mittag", 5, QColor(0, 206, 0));
    pnl_abend = MakeMark(this, "pnl_abend", 16, QColor(47, 187, 255));
}

void ttisch::Einfaerben(const QColor& farbe) {
    SetColour(this, QPalette::Window, farbe);
    SetColour(lbl_tischnummer, QPalette::WindowText, Lesbar(kNummerFarbe, farbe));
    if (lbl_guthaben)
        SetColour(lbl_guthaben, QPalette::WindowText, Lesbar(kGuthabenFarbe, farbe));
}

void ttisch::ZeigeBetrag(const QString& text) {
    lbl_info2->setText(text);
    UntereZeileEinpassen();
}

void ttisch::ZeigeGuthaben(bool sichtbar, const QString& text) {
    if (!lbl_guthaben)
        return;
    lbl_guthaben->setVisible(sichtbar);
    lbl_guthaben->setText(text);
    UntereZeileEinpassen();
}

void ttisch::UntereZeileEinpassen() {
    constexpr int kZeile = 64;  // the width of the amount's label, the line the two share
    constexpr int kAbstand = 3;
    const bool guthaben = lbl_guthaben && !lbl_guthaben->isHidden() && !lbl_guthaben->text().trimmed().isEmpty();
    QFont f = font();
    for (double groesse = f.pointSizeF(); groesse >= 6.0; groesse -= 0.5) {
        f.setPointSizeF(groesse);
        const QFontMetrics fm(f);
        const int breite = fm.horizontalAdvance(lbl_info2->text()) + (guthaben ? kAbstand + fm.horizontalAdvance(lbl_guthaben->text()) : 0);
        if (breite <= kZeile)
            break;
    }
    lbl_info2->setFont(f);
    lbl_info2->setGeometry(5, 72, kZeile, QFontMetrics(f).height());
    if (lbl_guthaben) {
        lbl_guthaben->setFont(f);
        lbl_guthaben->adjustSize();
        lbl_guthaben->move(5, 72);
    }
}
