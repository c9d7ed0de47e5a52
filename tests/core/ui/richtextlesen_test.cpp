#include "core/ui/richtextlesen.h"

#include "core/exceptions.h"
#include "support/testsupport.h"

#include <QAbstractTextDocumentLayout>
#include <QFile>
#include <QImage>
#include <QPainter>
#include <QTemporaryDir>
#include <QTextEdit>
#include <QUrl>
#include <sys/stat.h>

namespace {

QString Mal(const QString& teil, int n) { return teil.repeated(n); }

// Reads and lays out a text as the report engine does; the message of a refusal, empty when it was read.
QString Lesen(const QString& text) {
    try {
        TRichTextDokument doc;
        LeseRichText(doc, text, true);
        doc.setTextWidth(400);
        doc.size();
        return QString();
    } catch (const EFehler& e) {
        return e.Message();
    }
}

TEST(RichTextLesen, TextsWithinTheLimitsAreReadAndTextsBeyondAreRefusedBeforeTheLayout) {
    const QString tabelle = QStringLiteral("<table cellpadding=\"2\"><tr><td>");
    const struct {
        const char* fall;
        QString text;
        const char* meldung;  // part of the refusal; nullptr: read
    } faelle[] = {
        {"letterhead", QStringLiteral("<p align=\"center\"><span style=\"font-size:14pt; font-weight:700;\">Muster &amp; Söhne</span>"
                                      "<br/>Hauptstraße 1</p><table border=\"1\"><tr><td>a</td><td>b</td></tr></table>"), nullptr},
        {"plain text", QStringLiteral("Zeile\nZeile < > &"), nullptr},
        {"eight tables in each other", Mal(tabelle, 8) + QStringLiteral("x"), nullptr},
        {"nine tables in each other", Mal(tabelle, 9) + QStringLiteral("x"), "verschachtelt Tabellen tiefer als 8 Ebenen."},
        {"256 elements in each other", Mal(QStringLiteral("<div>"), 256) + QStringLiteral("x"), nullptr},
        {"257 elements in each other", Mal(QStringLiteral("<ul><li>"), 257) + QStringLiteral("x"), "verschachtelt Elemente tiefer als 256 Ebenen."},
        {"paragraphs and items left open do not nest", Mal(QStringLiteral("<p>a<li>b<td>c<br>"), 2000), nullptr},
        {"a padding beyond fixed-point pixels", QStringLiteral("<table cellpadding=\"1000000000\"><tr><td>x</td></tr></table>"), "enthält ein Maß von"},
        {"a line height beyond fixed-point pixels", QStringLiteral("<p style=\"line-height:100000000%\">x<br>y</p>"), "enthält ein Maß von"},
        {"many tall lines", QStringLiteral("<p style=\"line-height:10000px\">") + Mal(QStringLiteral("x<br>"), 5000), "könnte über 353 m lang werden"},
        {"many large letters", QStringLiteral("<p style=\"font-size:10000pt\">") + Mal(QStringLiteral("x<br>"), 5000), "könnte über 353 m lang werden"},
        {"more than a million characters", QString(kRichTextMaxZeichen + 1, QLatin1Char('x')), "Zeichen zu lang (höchstens"},
    };
    for (const auto& f : faelle) {
        const QString meldung = Lesen(f.text);
        if (!f.meldung) {
            EXPECT_TRUE(meldung.isEmpty()) << f.fall << ": " << meldung.toStdString();
        } else {
            EXPECT_TRUE(meldung.startsWith(QStringLiteral("Der formatierte Text "))) << f.fall << ": " << meldung.toStdString();
            EXPECT_TRUE(meldung.contains(QString::fromUtf8(f.meldung))) << f.fall << ": " << meldung.toStdString();
        }
    }
}

TEST(RichTextLesen, ARefusedTextLeavesTheDocumentEmpty) {
    TRichTextDokument doc;
    EXPECT_THROW(LeseRichText(doc, Mal(QStringLiteral("<table><tr><td>"), 20), true), EFehler);
    EXPECT_TRUE(doc.isEmpty());
}

// Qt's own document reads any file a text names to its end: a device never ends, a pipe blocks until
// somebody writes. The program's documents read regular pictures only.
TEST(RichTextLesen, PicturesComeOnlyFromRegularFilesOfBoundedSize) {
    QTemporaryDir ordner;
    const QString logo = ordner.filePath(QStringLiteral("logo.png"));
    QImage bild(40, 20, QImage::Format_RGB32);
    bild.fill(Qt::darkBlue);
    ASSERT_TRUE(bild.save(logo));
    const QString riesig = ordner.filePath(QStringLiteral("riesig.png"));
    ASSERT_TRUE(QImage(1, kRichTextMaxBildseite + 1, QImage::Format_Mono).save(riesig));
    const QString gross = ordner.filePath(QStringLiteral("gross.png"));
    {
        QFile f(gross);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        QFile quelle(logo);
        ASSERT_TRUE(quelle.open(QIODevice::ReadOnly));
        f.write(quelle.readAll());
        f.write(QByteArray(kRichTextMaxBilddatei, '\0'));
    }
    const QString rohr = ordner.filePath(QStringLiteral("rohr"));
    ASSERT_EQ(mkfifo(QFile::encodeName(rohr).constData(), 0600), 0);

    const struct {
        QString name;
        QSize groesse;  // the picture read; 1 x 1: nothing to show
    } faelle[] = {
        {logo, QSize(40, 20)},
        {QUrl::fromLocalFile(logo).toString(), QSize(40, 20)},
        {QStringLiteral("/dev/zero"), QSize(1, 1)},
        {rohr, QSize(1, 1)},
        {riesig, QSize(1, 1)},
        {gross, QSize(1, 1)},
        {ordner.path(), QSize(1, 1)},
        {ordner.filePath(QStringLiteral("fehlt.png")), QSize(1, 1)},
        {QStringLiteral("http://example.invalid/logo.png"), QSize(1, 1)},
    };
    for (const auto& f : faelle) {
        const QVariant v = SichereRichTextRessource(QUrl(f.name));
        EXPECT_EQ(v.value<QImage>().size(), f.groesse) << f.name.toStdString();
    }

    // Every road a text names a file on: pictures, style sheets, backgrounds of the page, a table and a
    // paragraph. Read and drawn without end would never return.
    for (const QString& ziel : {QStringLiteral("/dev/zero"), rohr}) {
        const QString text = QStringLiteral("<html><head><link rel=\"stylesheet\" type=\"text/css\" href=\"%1\"/></head>"
                                            "<body background=\"%1\"><p style=\"background-image:url(%1)\">x<img src=\"%1\"/></p>"
                                            "<table background=\"%1\"><tr><td>y</td></tr></table></body></html>")
                                 .arg(ziel);
        TRichTextDokument doc;
        LeseRichText(doc, text, true);
        doc.setTextWidth(300);
        QImage flaeche(300, 100, QImage::Format_RGB32);
        QPainter maler(&flaeche);
        doc.drawContents(&maler);
        EXPECT_TRUE(doc.toPlainText().contains(QStringLiteral("y"))) << ziel.toStdString();
    }
}

TEST(RichTextLesen, AFieldShowsARefusedTextAsItsSourceAndTellsWhy) {
    ScriptedPrompts prompts;
    prompts.AllowMessages();
    QTextEdit feld;
    feld.document()->setDefaultFont(QFont(QStringLiteral("Arial"), 10));
    ZeigeRichText(&feld, QStringLiteral("<p><b>fett</b></p>"));
    EXPECT_NE(dynamic_cast<TRichTextDokument*>(feld.document()), nullptr);
    EXPECT_EQ(feld.document()->defaultFont().family(), QStringLiteral("Arial"));
    EXPECT_EQ(feld.toPlainText(), QStringLiteral("fett"));
    EXPECT_TRUE(prompts.seen.isEmpty());

    const QString tief = Mal(QStringLiteral("<table><tr><td>"), 30) + QStringLiteral("x");
    ZeigeRichText(&feld, tief);
    EXPECT_EQ(feld.toPlainText(), tief);
    ASSERT_EQ(prompts.seen.size(), 1);
    EXPECT_EQ(prompts.seen.first().text, QStringLiteral("Der formatierte Text verschachtelt Tabellen tiefer als 8 Ebenen."));
    feld.document()->documentLayout()->documentSize();
}

}  // namespace
