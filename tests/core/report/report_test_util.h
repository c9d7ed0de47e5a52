#pragma once

#include "core/report/report.h"

#include <QProcess>
#include <QStandardPaths>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>

// Outside tools that read our PDFs back; tests that need one skip when it is missing.
inline bool HaveTool(const char* name) { return !QStandardPaths::findExecutable(QLatin1String(name)).isEmpty(); }

#define RV_REQUIRE_TOOL(name)                                                                                        \
    do {                                                                                                             \
        if (!HaveTool(name))                                                                                         \
            GTEST_SKIP() << name << " is not installed (poppler-utils / zbar-tools), test skipped";                 \
    } while (0)

inline QString RunTool(const QString& tool, const QStringList& args) {
    QProcess p;
    p.start(tool, args);
    p.waitForFinished(60000);
    return QString::fromUtf8(p.readAllStandardOutput());
}

// The text of one page (1-based) or of all pages, laid out as on paper.
inline QString PdfText(const QString& pdf, int page = 0) {
    QStringList args{QStringLiteral("-layout")};
    if (page > 0)
        args << QStringLiteral("-f") << QString::number(page) << QStringLiteral("-l") << QString::number(page);
    args << pdf << QStringLiteral("-");
    return RunTool(QStringLiteral("pdftotext"), args);
}

inline int PdfPageCount(const QString& pdf) {
    const QString info = RunTool(QStringLiteral("pdfinfo"), {pdf});
    for (const QString& line : info.split(QLatin1Char('\n')))
        if (line.startsWith(QLatin1String("Pages:")))
            return line.mid(6).trimmed().toInt();
    return -1;
}

inline QString ScanPage(const QString& pdf, const QString& workDir) {
    const QString png = workDir + QStringLiteral("/scan");
    RunTool(QStringLiteral("pdftoppm"), {QStringLiteral("-r"), QStringLiteral("300"), QStringLiteral("-png"),
                                         QStringLiteral("-f"), QStringLiteral("1"), QStringLiteral("-l"),
                                         QStringLiteral("1"), QStringLiteral("-singlefile"), pdf, png});
    return png + QStringLiteral(".png");
}

// Every one-line code zbarimg finds on the first page, as "TYPE:data".
inline QStringList DecodeCodes(const QString& pdf, const QString& workDir) {
    const QString out = RunTool(QStringLiteral("zbarimg"), {QStringLiteral("-q"), ScanPage(pdf, workDir)});
    return out.split(QLatin1Char('\n'), Qt::SkipEmptyParts);
}

// The data bytes of the QR codes on the first page, as they are (zbarimg would guess a character set).
inline QByteArray DecodeQrBytes(const QString& pdf, const QString& workDir) {
    QProcess p;
    p.start(QStringLiteral("zbarimg"), {QStringLiteral("-q"), QStringLiteral("--raw"), QStringLiteral("-Sdisable"),
                                        QStringLiteral("-Sqrcode.enable"), QStringLiteral("-Sbinary"),
                                        ScanPage(pdf, workDir)});
    p.waitForFinished(60000);
    return p.readAllStandardOutput();
}
