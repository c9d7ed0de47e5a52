#pragma once

#include "core/session.h"

#include <QString>
#include <QStringList>
#include <QUrl>
#include <functional>

// A message for the mail hand-off (the database module's mail component `em_versenden`): the caller
// clears it, adds recipients and attachments, sets subject and body, and sends.
struct TMailNachricht {
    QStringList Empfaenger;  // addresses as stored; the hand-off adds the "smtp:" prefix where set
    QStringList Bcc;         // blind copies: what a mass mail's recipients must not see of each other
    QString Betreff;
    QString Text;
    QStringList Anhaenge;  // file paths
    // The program's own send dialog shows these as its heading and heading colour (0xRRGGBB; -1: its own).
    QString Titel;
    int Kopffarbe = -1;

    void Clear() { *this = TMailNachricht{}; }
};

// Hands the message to the desktop mail client, whose compose window opens filled in; the user sends or
// discards it there. `xdg-email` is started with an argument list (never a shell line): subject, body,
// every attachment and every recipient are arguments of their own, blind copies after "--bcc". With
// SmtpPrefix every recipient and blind copy reads "smtp:" + address. Returns when the client has taken the message. When the client cannot be started or
// reports an error, the user is told and the result is false; a recipient that would read as an option of
// the client (it begins with "-") is refused the same way.
bool MailAnClientUebergeben(const TMailNachricht& nachricht, const TSession& s = Session());

// The program's own send dialog (MailClientMode 0), registered by the subsystem that owns it. It gets the
// bare addresses.
using TMailDialog = std::function<bool(const TMailNachricht&)>;
TMailDialog SetMailDialog(TMailDialog dialog);

// The link of a mail button (customers, suppliers, employees): "mailto:" with the trimmed address as the
// recipient only (characters that would add headers, recipients or a body are encoded); empty for an empty
// address.
QUrl MailLink(const QString& adresse);

// The mail folder "EMAILS" of the program folder: the PDFs of the mail commands are written there.
QString MailOrdner();
// Makes the mail folder where it is missing (start-up); false when it cannot be made.
bool MailOrdnerAnlegen();
// Whether a file name is one the program gives the PDFs of its mails ("RechnungNr_12.pdf",
// "BriefNummer_3.pdf"); a file the user put into the folder never is.
bool IstMailPdf(const QString& dateiname);
// The start-up clean-up of the mail folder: the mail PDFs of earlier runs go (the mail client had them while
// that run lasted), every other file stays, and so does a PDF that cannot be removed. Returns how many went.
int MailPdfsAufraeumen();

// Sends by the dispatch the settings chose: 1 the desktop mail client (MailAnClientUebergeben), 0 the
// program's own send dialog. Without a registered dialog the user is told that it is not available.
bool MailVersenden(const TMailNachricht& nachricht, int versandart = Session().MailClientMode,
                   const TSession& s = Session());
