#include "core/ui/ttisch.h"

#include "core/session.h"

#include <QLabel>
#include <QPalette>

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
    SetColour(this, QPalette::Window, QColor(253, 220, 153));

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
    SetColour(lbl_tischnummer, QPalette::WindowText, QColor(0, 0, 255));
    lbl_tischnummer->adjustSize();
    lbl_tischnummer->resize(25, lbl_tischnummer->height());

    lbl_info1 = MakeLabel(this, "lbl_info1", 5, 72, QStringLiteral(" "));
    lbl_info1->hide();

    lbl_info2 = MakeLabel(this, "lbl_info2", 5, 72, TischWaehrungszeichen(Session().CurrentWaehrungskuerzel) + QStringLiteral("0,00"));
    lbl_info2->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    lbl_info2->resize(64, lbl_info2->height());

    if (forPlan) {
        lbl_guthaben = MakeLabel(this, "lbl_guthaben", 5, 72, QStringLiteral(" "));
        SetColour(lbl_guthaben, QPalette::WindowText, QColor(0, 128, 0));
        lbl_guthaben->hide();
    }

    pnl_mittag = MakeMark(this, "pnl_mittag", 5, QColor(0, 206, 0));
    pnl_abend = MakeMark(this, "pnl_abend", 16, QColor(47, 187, 255));
}
