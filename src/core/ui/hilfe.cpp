#include "core/ui/hilfe.h"

#include "core/paths.h"
#include "core/prompts.h"
#include "core/session.h"

#include <QDesktopServices>
#include <QDir>
#include <QFileInfo>
#include <QUrl>

namespace {
void ImBrowser(const QString& datei) { QDesktopServices::openUrl(QUrl::fromLocalFile(datei)); }

THilfeOeffner& Oeffner() {
    static THilfeOeffner oeffner = ImBrowser;
    return oeffner;
}

void OeffneHilfe(int context, bool eigeneSeite) {
    const QString start = ProgramPath(QStringLiteral("HTML/index.html"));
    QString seite = start;
    if (eigeneSeite) {
        const QString thema = ProgramPath(QStringLiteral("HTML/%1.html").arg(context));
        if (QFileInfo(thema).isFile())
            seite = thema;
    }
    if (!QFileInfo(seite).isFile()) {
        ShowMessage(QStringLiteral("Die Hilfe ist nicht installiert.\r\r") + DokumentationsHinweis());
        return;
    }
    Oeffner()(seite);
}
} // namespace

QString DokumentationsHinweis() {
    const QString geliefert = ShippedDataFolder();
    const QString docs = geliefert.isEmpty() ? QString() : QDir(geliefert).filePath(QStringLiteral("docs"));
    if (!docs.isEmpty() && QFileInfo(docs).isDir())
        return QStringLiteral("Die Beschreibung des Programms liegt im Ordner ") + QDir::toNativeSeparators(docs) + QStringLiteral(".");
    return QStringLiteral("Die Beschreibung des Programms liegt im Ordner docs der Programmquellen.");
}

THilfeOeffner SetHilfeOeffner(THilfeOeffner oeffner) {
    THilfeOeffner vorher = Oeffner();
    Oeffner() = oeffner ? std::move(oeffner) : THilfeOeffner(ImBrowser);
    return vorher;
}

void OpenHelpContext(int context) { OeffneHilfe(context, !Session().HelpInBrowser); }

void OpenHelpFile(int context) { OeffneHilfe(context, true); }
