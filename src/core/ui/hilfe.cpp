#include "core/ui/hilfe.h"

#include "core/paths.h"
#include "core/prompts.h"
#include "core/session.h"

#include <QDesktopServices>
#include <QFileInfo>
#include <QUrl>

namespace {
void OeffneHilfe(int context, bool eigeneSeite) {
    const QString start = ProgramPath(QStringLiteral("HTML/index.html"));
    QString seite = start;
    if (eigeneSeite) {
        const QString thema = ProgramPath(QStringLiteral("HTML/%1.html").arg(context));
        if (QFileInfo(thema).isFile())
            seite = thema;
    }
    if (!QFileInfo(seite).isFile()) {
        ShowMessage(QStringLiteral("Die Hilfe ist nicht installiert."));
        return;
    }
    QDesktopServices::openUrl(QUrl::fromLocalFile(seite));
}
} // namespace

void OpenHelpContext(int context) { OeffneHilfe(context, !Session().HelpInBrowser); }

void OpenHelpFile(int context) { OeffneHilfe(context, true); }
