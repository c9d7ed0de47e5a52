#pragma once

#include "core/rules/datenaustausch.h"

class QLabel;
class QProgressBar;
class QWidget;

// A job's progress on a form's own controls: the bar, a status control (any control with a "text"
// property), the count and the total. Every control is optional.
class TFortschrittsAnzeige : public TFortschritt {
public:
    TFortschrittsAnzeige(QProgressBar* bar, QWidget* status = nullptr, QLabel* count = nullptr,
                         QLabel* total = nullptr);
    void Start(const QString& status) override;
    void Status(const QString& text) override;
    void Total(int total) override;
    void Step(int done) override;
    void Finish() override {}

private:
    QProgressBar* m_bar;
    QWidget* m_status;
    QLabel* m_count;
    QLabel* m_total;
};

// Registers the progress window of long jobs without a display of their own (TApplication does it).
void InstallFortschrittsfenster();
