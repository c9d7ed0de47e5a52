#pragma once

#include "core/paths.h"
#include "core/ui/hilfe.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStringList>
#include <initializer_list>

// Help pages in the test's program folder ("HTML/<name>.html"), and the pages the help opens, by file name,
// in place of a browser for the object's lifetime.
class THilfeSeitenTest {
public:
    explicit THilfeSeitenTest(std::initializer_list<const char*> seiten) {
        QDir().mkpath(ProgramPath(QStringLiteral("HTML")));
        for (const char* s : seiten) {
            QFile f(ProgramPath(QStringLiteral("HTML/%1.html").arg(QLatin1String(s))));
            f.open(QIODevice::WriteOnly);
        }
        m_vorher = SetHilfeOeffner([this](const QString& datei) { geoeffnet << QFileInfo(datei).fileName(); });
    }
    ~THilfeSeitenTest() { SetHilfeOeffner(m_vorher); }
    THilfeSeitenTest(const THilfeSeitenTest&) = delete;
    THilfeSeitenTest& operator=(const THilfeSeitenTest&) = delete;

    QStringList geoeffnet;

private:
    THilfeOeffner m_vorher;
};
