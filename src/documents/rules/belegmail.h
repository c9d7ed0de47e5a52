#pragma once

#include "core/data/database.h"
#include "core/rules/numbering.h"
#include "core/session.h"

#include <QString>

// The document e-mail. Every mail command empties the mail folder (DeleteMailAnhaenge), writes the
// document's PDF there and calls SendBelegMail, which attaches exactly that file and sends it to the
// customer (the supplier for purchase orders) by the desktop mail client or the program's own SMTP dialog.
// The attachment is named by its full name: the output says which file it wrote (MerkeMailAnhang), and no
// other file of the folder is ever taken for it, whatever its name begins with.

// What a kind sends: its messages and the heading of the SMTP dialog.
struct TBelegMailArt {
    TBelegArt Art;
    const char* PdfFehlt;           // "Lieferschein PDF nicht gefunden!"
    bool AnLieferant;               // the recipient is a supplier
    const char* EmpfaengerFehlt;    // "Kundendaten für PDF nicht gefunden!"
    const char* Titel;              // "Lieferschein per Email versenden"
    int Farbe;                      // 0xRRGGBB of the heading panel
};
// The kind's entry; nullptr for kinds that send nothing.
const TBelegMailArt* BelegMailArt(TBelegArt art);

// The output writes the kind's PDF into the mail folder and names it here; DeleteMailAnhaenge forgets it.
void MerkeMailAnhang(TBelegArt art, const QString& datei);
// The file the output last wrote for the kind (its full name), empty when none since the folder was emptied.
QString GemerkterMailAnhang(TBelegArt art);

// Sends the PDF `anhang` (its full name; empty: the file the output last wrote for the kind) to the `EMail1`
// of the customer `empfaenger` of the firm (for purchase orders the supplier), with subject and text:
// `versandart` 1 hands it to the desktop mail client, 0 to the program's own send dialog. A missing PDF or
// recipient throws ETestException with the kind's message, before anything is shown. A recipient without an
// address is no error: the user fills it in. True when the mail left (the client took it or the dialog sent
// it); false when it did not, the user having been told why (or having closed the dialog), and for kinds
// that send nothing.
bool SendBelegMail(TBelegArt art, int firma, int empfaenger, const QString& betreff, const QString& text,
                   int versandart = Session().MailClientMode, const QSqlDatabase& db = MainDb(), const QString& anhang = QString());

// Empties the mail folder before a mail command writes its PDF: deletes the PDFs the program writes there
// ("LieferscheinNr_<n>.pdf", "RechnungNr_<n>.pdf" ...), nothing else and nowhere else, and forgets the files
// the output named. The kind is not read. A PDF that cannot be deleted throws ETestException, so the mail
// command stops before it could attach it.
bool DeleteMailAnhaenge(TBelegArt art = baLieferschein);

// SendBelegMail as the editor's registry runs it (documents/entry/belegausgabe.h).
void RegisterBelegMailVersand();
