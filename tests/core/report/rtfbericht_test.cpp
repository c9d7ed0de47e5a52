// A laid-out report as RTF, against a reader of its own: UnRTF decodes what the writer escaped.
#include "core/report/report.h"
#include "core/report/rtfbericht.h"
#include "rtf_lesen.h"
#include "support/testsupport.h"

#include <QDir>
#include <QFile>

namespace {

class RtfBerichtTest : public RvTest {};

// A laid-out report: its texts line by line, right-aligned amounts at their place, German characters.
TEST_F(RtfBerichtTest, AReportIsWrittenLineByLine) {
    RV_REQUIRE_UNRTF();
    TReportDocument doc;
    TReportPage seite;
    auto text = [&seite](const QString& t, double links, double oben, double breite, bool rechts, bool fett) {
        TDrawItem i;
        i.kind = TDrawItem::Text;
        i.text = t;
        i.rect = QRectF(links, oben, breite, 5);
        i.flags = rechts ? Qt::AlignRight : Qt::AlignLeft;
        i.font.setBold(fett);
        seite.items << i;
    };
    text(QStringLiteral("Tagesabrechnung Müller"), 10, 10, 60, false, true);
    text(QStringLiteral("Barverkauf:"), 10, 20, 30, false, false);
    text(QStringLiteral("23,80"), 40, 20.5, 30, true, false);
    text(QStringLiteral("Kassensoll:"), 10, 26, 30, false, false);
    text(QStringLiteral("119,80"), 40, 26, 30, true, false);
    doc.pages << seite << seite;
    const QString datei = home->file(QStringLiteral("bericht.rtf"));
    WriteReportRtf(doc, datei);
    const QString roh = QString::fromLatin1(LiesDatei(datei));
    EXPECT_TRUE(roh.contains(QStringLiteral("Barverkauf:\\tab 23,80"))) << roh.toStdString();
    EXPECT_TRUE(roh.contains(QStringLiteral("\\tqr\\tx3402"))) << roh.toStdString();  // the right edge, 60 mm from the left text
    const QString gelesen = RtfText(datei).simplified();
    EXPECT_EQ(gelesen.count(QStringLiteral("Kassensoll: 119,80")), 2) << gelesen.toStdString();
    EXPECT_TRUE(RtfHtml(datei).contains(QStringLiteral("<b>Tagesabrechnung M"))) << RtfHtml(datei).toStdString();
    EXPECT_TRUE(gelesen.contains(QStringLiteral("Tagesabrechnung Müller"))) << gelesen.toStdString();
    EXPECT_THROW(WriteReportRtf(doc, home->file(QStringLiteral("fehlt/bericht.rtf"))), EReportFehler);
}

} // namespace
