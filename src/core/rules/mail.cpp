/*
 * Hands a finished message to the desktop's xdg-email command or to a registered send dialog, and
 * looks after the folder that holds the mail PDFs. MailVersenden picks the route: dispatch 1
 * builds an argument list and waits for the command, any other value calls the dialog. That dialog
 * sits in one static slot shared by SetMailDialog and MailVersenden, so it has to be registered
 * before the first send that needs it.
 */
#include "core/rules/mail.h"

#include "core/paths.h"
#include "core/prompts.h"
#include "core/rules/utils.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QStandardPaths>

namespace {
const QString kMailClient = QStringLiteral("xdg-email");

// The slot is built on first use, so a registration made while other static objects are still
// being set up finds it ready.
TMailDialog& Dialog() {
    static TMailDialog dialog;
    return dialog;
}
} // namespace

bool MailAnClientUebergeben(const TMailNachricht& nachricht, const TSession& s) {
    const QString prefix = s.SmtpPrefix ? QStringLiteral("smtp:") : QString();
    QStringList args{QStringLiteral("--utf8")};
    if (!nachricht.Betreff.isEmpty())
        args << QStringLiteral("--subject") << nachricht.Betreff;
    if (!nachricht.Text.isEmpty())
        args << QStringLiteral("--body") << nachricht.Text;
    for (const QString& anhang : nachricht.Anhaenge)
        args << QStringLiteral("--attach") << anhang;
    QStringList adressen;
    // An address from a customer record must never turn into an option of the client (an attachment of the
    // user's own files, say).
    const auto pruefen = [&](const QString& adresse, QString& a) {
        a = adresse.trimmed();
        // Tested after trimming and before the prefix is added, so " -x" is caught as well. One
        // refused address stops the whole message before the client is started.
        if (a.startsWith(QLatin1Char('-'))) {
            ShowMessage(QStringLiteral("Ungültige E-Mail-Adresse: ") + a);
            return false;
        }
        return true;
    };
    for (const QString& adresse : nachricht.Bcc) {
        QString a;
        if (!pruefen(adresse, a))
            return false;
        // Blank entries are skipped here and below, so an empty address field does not become an
        // empty argument.
        if (!a.isEmpty())
            args << QStringLiteral("--bcc") << prefix + a;
    }
    for (const QString& adresse : nachricht.Empfaenger) {
        QString a;
        if (!pruefen(adresse, a))
            return false;
        if (!a.isEmpty())
            adressen << prefix + a;
    }
    args << adressen;
    if (QStandardPaths::findExecutable(kMailClient).isEmpty()) {
        ShowMessage(QStringLiteral("Das E-Mail-Programm konnte nicht gestartet werden!\r\r"
                                   "Das Programm \"xdg-email\" wurde nicht gefunden."));
        return false;
    }
    const int code = ExecuteAndWait(kMailClient, args);
    if (code == 0)
        return true;
    // A negative code is reported as a failed start, a positive one as the client's own error
    // number.
    ShowMessage(code < 0 ? QStringLiteral("Das E-Mail-Programm konnte nicht gestartet werden!")
                         : QStringLiteral("Das E-Mail-Programm meldet einen Fehler (Code %1).").arg(code));
    return false;
}

QUrl MailLink(const QString& adresse) {
    const QString a = adresse.trimmed();
    if (a.isEmpty())
        return {};
    QUrl link;
    link.setScheme(QStringLiteral("mailto"));
    // DecodedMode takes the text literally: a "?" stays part of the address and does not open a
    // query.
    link.setPath(a, QUrl::DecodedMode);
    return link;
}

QString MailOrdner() { return QDir(ProgramFolder()).filePath(QStringLiteral("EMAILS")); }

bool MailOrdnerAnlegen() { return OrdnerAnlegen(MailOrdner()); }

bool IstMailPdf(const QString& dateiname) {
    // The pattern covers the whole name: "RechnungNr_12.pdf" matches, "RechnungNr_12 (1).pdf" and
    // "RechnungNr_.pdf" do not.
    static const QRegularExpression erzeugt(
        QStringLiteral("^(LieferscheinNr|RechnungNr|AngebotNr|AuftragNr|BestellungNr|RechNr|MahnungNr|BriefNummer)_\\d+\\.pdf$"));
    return erzeugt.match(dateiname).hasMatch();
}

int MailPdfsAufraeumen() {
    int weg = 0;
    // Links are never followed: only regular files of the folder itself.
    for (const QFileInfo& f : QDir(MailOrdner()).entryInfoList(QDir::Files | QDir::NoSymLinks | QDir::Hidden))
        if (IstMailPdf(f.fileName()) && QFile::remove(f.absoluteFilePath()))
            ++weg;
    return weg;
}

TMailDialog SetMailDialog(TMailDialog dialog) {
    // The old dialog goes back to the caller, who can register it again later.
    TMailDialog previous = std::move(Dialog());
    Dialog() = std::move(dialog);
    return previous;
}

bool MailVersenden(const TMailNachricht& nachricht, int versandart, const TSession& s) {
    if (versandart == 1)
        return MailAnClientUebergeben(nachricht, s);
    // Calling an empty std::function would throw, so the slot is tested first.
    if (!Dialog()) {
        ShowMessage(QStringLiteral("Der Emailversand über den eigenen Emailclient ist in dieser Programmversion noch "
                                   "nicht verfügbar."));
        return false;
    }
    return Dialog()(nachricht);
}
