#pragma once

#include "report_test_util.h"

#include <QString>
#include <QTextDocumentFragment>

// An RTF file as UnRTF reads it (its HTML output turned into plain text, so characters come back as the
// reader decoded them), and whether UnRTF is there (package unrtf).
#define RV_REQUIRE_UNRTF()                                                                                           \
    do {                                                                                                             \
        if (!HaveTool("unrtf"))                                                                                      \
            GTEST_SKIP() << "unrtf is not installed (scripts/deps.sh), test skipped";                                \
    } while (0)

inline QString RtfText(const QString& rtf) {
    return QTextDocumentFragment::fromHtml(RunTool(QStringLiteral("unrtf"), {QStringLiteral("--html"), rtf})).toPlainText();
}

// UnRTF's HTML of the file, to see what it took as bold.
inline QString RtfHtml(const QString& rtf) { return RunTool(QStringLiteral("unrtf"), {QStringLiteral("--html"), rtf}); }
