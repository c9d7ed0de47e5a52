#include "core/ui/anfangsgroesse.h"
#include "core/ui/frm_wartefenster.h"

#include "core/startup.h"

#include "core/clock.h"
#include "core/data/database.h"
#include "core/prompts.h"
#include "core/rules/backup.h"
#include "core/ui/formstorage.h"
#include "core/session.h"

#include <QApplication>
#include <QFrame>
#include <QLabel>
#include <QScreen>
#include <QTimer>
#include <QVBoxLayout>

RV_INSTANZ(Tfrm_wartefenster, frm_wartefenster);

Tfrm_wartefenster::Tfrm_wartefenster(QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("frm_wartefenster"));
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowTitle(QStringLiteral("Wartefenster"));
    resize(313, 128);

    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    pnl_1 = new QFrame(this);
    pnl_1->setObjectName(QStringLiteral("pnl_1"));
    pnl_1->setFrameShape(QFrame::Panel);
    outer->addWidget(pnl_1);

    auto* inner = new QVBoxLayout(pnl_1);
    lbl_text = new QLabel(QStringLiteral("bitte warten"), pnl_1);
    lbl_text->setObjectName(QStringLiteral("lbl_text"));
    lbl_text->setAlignment(Qt::AlignCenter);
    QFont f = lbl_text->font();
    f.setPointSize(f.pointSize() + 4);
    f.setBold(true);
    lbl_text->setFont(f);
    cl_1 = new QLabel(pnl_1);
    cl_1->setObjectName(QStringLiteral("cl_1"));
    cl_1->setAlignment(Qt::AlignCenter);
    inner->addWidget(lbl_text);
    inner->addWidget(cl_1);

    m_clockTimer = new QTimer(this);
    connect(m_clockTimer, &QTimer::timeout, this, &Tfrm_wartefenster::TickClock);
    m_clockTimer->start(1000);
    TickClock();

    ImArbeitsbereich(this);
    if (Session().CommandLineIniMode)
        ApplyIniPlacement(this);
    frm_wartefenster = this;
}

void Tfrm_wartefenster::TickClock() { cl_1->setText(Now().time().toString(QStringLiteral("HH:mm:ss"))); }

void Tfrm_wartefenster::ShowAndPaint() {
    show();
    pnl_1->repaint();
    lbl_text->repaint();
    QApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
}

void RunMitWartefenster(const std::function<void()>& work) {
    auto* wait = new Tfrm_wartefenster();
    wait->ShowAndPaint();
    QCoreApplication::processEvents();
    struct Close {
        QPointer<Tfrm_wartefenster> w;
        ~Close() {
            if (w)
                w->close();
        }
    } closer{wait};
    work();
}

bool BackupDatenbank(const QString& zielOrdner, const QDateTime& zeit) {
    bool ok = false;
    RunMitWartefenster([&] { ok = BackupDatenbankSilent(zielOrdner, zeit); });
    return ok;
}

void InstallSperrfenster() {
    SetSperrAnzeige([](bool wartet) {
        static QPointer<Tfrm_wartefenster> fenster;
        if (!wartet) {
            if (fenster)
                fenster->close();
            return;
        }
        if (fenster)
            return;
        fenster = new Tfrm_wartefenster();
        fenster->lbl_text->setText(DisplayText(kSperrWarteText));
        // Painted at once and without handling any event: the statement that waits is still running.
        fenster->show();
        fenster->repaint();
        // A wait that ends outside the query helper takes the window away when the program is idle again.
        QTimer::singleShot(0, fenster, [] { SperrWartenBeendet(); });
    });
}
