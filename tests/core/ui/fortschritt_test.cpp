#include "core/ui/fortschritt.h"
#include "support/testsupport.h"

#include <QApplication>
#include <QFile>
#include <QLabel>
#include <QProgressBar>
#include <QProgressDialog>

namespace {
class FortschrittTest : public RvTest {};

TEST_F(FortschrittTest, TheFormsControlsShowStartTotalStepsAndStatus) {
    QProgressBar bar;
    QLabel count, total, status;
    TFortschrittsAnzeige anzeige(&bar, &status, &count, &total);
    anzeige.Start(QStringLiteral("Datenimport gestartet"));
    EXPECT_EQ(count.text(), QStringLiteral("0"));
    EXPECT_EQ(total.text(), QStringLiteral("0"));
    EXPECT_EQ(status.text(), QStringLiteral("Datenimport gestartet"));
    anzeige.Total(4);
    for (int i = 1; i <= 4; ++i)
        anzeige.Step(i);
    anzeige.Status(QStringLiteral("Datenimport fertig"));
    EXPECT_EQ(bar.maximum(), 4);
    EXPECT_EQ(bar.value(), 4);
    EXPECT_EQ(count.text(), QStringLiteral("4"));
    EXPECT_EQ(total.text(), QStringLiteral("4"));
    EXPECT_EQ(status.text(), QStringLiteral("Datenimport fertig"));

    // Only the bar: the labels are optional.
    TFortschrittsAnzeige nurBalken(&bar);
    nurBalken.Total(3);
    nurBalken.Step(5);
    EXPECT_EQ(bar.value(), 3);
}

TEST_F(FortschrittTest, LongImportShowsAProgressWindowOfItsOwn) {
    const QString path = home->file(QStringLiteral("lang.csv"));
    {
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(QByteArray("x\r\n").repeated(kFortschrittsfensterAb));
    }
    bool shown = false;
    TImport job;
    job.SetFileName(path);
    job.OnZeile = [&](const QString&, int number) {
        if (number == 100)
            for (QWidget* w : QApplication::topLevelWidgets())
                if (auto* d = qobject_cast<QProgressDialog*>(w); d && d->isVisible() && d->maximum() == kFortschrittsfensterAb)
                    shown = true;
    };
    EXPECT_TRUE(job.Execute());
    EXPECT_TRUE(shown);
    for (QWidget* w : QApplication::topLevelWidgets())
        EXPECT_EQ(qobject_cast<QProgressDialog*>(w), nullptr) << "the progress window is gone after the job";
}

} // namespace
