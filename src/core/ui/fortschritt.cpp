/*
 * Shows the progress of a job that holds the user-interface thread, either on controls a form
 * hands over or in a window of its own. Status texts and steps are painted with repaint(), because
 * an ordinary update would wait for an event loop that is not running. The window stays up through
 * Finish and goes when the object that holds it is destroyed.
 */
#include "core/ui/fortschritt.h"

#include "core/prompts.h"

#include <QElapsedTimer>
#include <QLabel>
#include <QProgressBar>
#include <QProgressDialog>
#include <QWidget>

namespace {
void SetLabel(QLabel* label, const QString& text) {
    if (!label)
        return;
    label->setText(text);
    label->repaint();
}

// The window of a long job. The job holds the user-interface thread, so it repaints itself; no other
// events are served meanwhile, so no timer can run into the job's transaction.
class TFortschrittsDialog final : public TFortschritt {
public:
    TFortschrittsDialog(const QString& status, int total) {
        // Left non-modal: a modal QProgressDialog processes events in setValue, which would let
        // timers run inside the job.
        m_dialog = new QProgressDialog(status, QString(), 0, total);
        m_dialog->setObjectName(QStringLiteral("dlg_fortschritt"));
        m_dialog->setWindowTitle(PromptCaption());
        m_dialog->setCancelButton(nullptr);
        m_dialog->setMinimumDuration(0);
        // Otherwise reaching the maximum would reset and hide the window, though the job may go on
        // with a new status and total.
        m_dialog->setAutoClose(false);
        m_dialog->setAutoReset(false);
        m_dialog->show();
        m_dialog->repaint();
        m_clock.start();
    }
    ~TFortschrittsDialog() override { delete m_dialog; }

    void Start(const QString& status) override { Status(status); }
    void Status(const QString& text) override {
        m_dialog->setLabelText(text);
        m_dialog->repaint();
    }
    void Total(int total) override { m_dialog->setMaximum(total); }
    void Step(int done) override {
        // Painting at most about every 100 ms keeps a job of many small steps from being slowed by
        // its display; the step that equals the maximum is drawn regardless, so the bar ends full.
        if (m_clock.elapsed() >= 100 || done == m_dialog->maximum()) {
            m_dialog->setValue(qMin(done, m_dialog->maximum()));
            m_dialog->repaint();
            m_clock.restart();
        }
    }
    void Finish() override {}

private:
    QProgressDialog* m_dialog;
    QElapsedTimer m_clock;
};
} // namespace

TFortschrittsAnzeige::TFortschrittsAnzeige(QProgressBar* bar, QWidget* status, QLabel* count, QLabel* total)
    : m_bar(bar), m_status(status), m_count(count), m_total(total) {}

void TFortschrittsAnzeige::Start(const QString& status) {
    SetLabel(m_count, QStringLiteral("0"));
    SetLabel(m_total, QStringLiteral("0"));
    Status(status);
    if (m_bar)
        m_bar->setValue(0);
}

void TFortschrittsAnzeige::Status(const QString& text) {
    if (m_status) {
        // Set by name, so any widget class with a "text" property will do.
        m_status->setProperty("text", text);
        m_status->repaint();
    }
}

void TFortschrittsAnzeige::Total(int total) {
    SetLabel(m_total, QString::number(total));
    if (m_bar) {
        m_bar->setMaximum(qMax(total, 0));
        m_bar->setValue(0);
    }
}

void TFortschrittsAnzeige::Step(int done) {
    if (m_bar) {
        // QProgressBar ignores a value beyond its range, so it is capped: with a maximum of 100,
        // step 105 fills the bar while the count shows 105.
        m_bar->setValue(qMin(done, m_bar->maximum()));
        m_bar->repaint();
    }
    if (m_count) {
        m_count->setText(QString::number(done));
        m_count->repaint();
    }
}

void InstallFortschrittsfenster() {
    // Each call opens a new window at once; the caller owns it through the returned pointer and
    // closes it by letting go.
    SetFortschrittsfenster([](const QString& status, int total) -> std::unique_ptr<TFortschritt> {
        return std::make_unique<TFortschrittsDialog>(status, total);
    });
}
