/*
 * Turns a document kind and a recipient number into a mail with one PDF attached. SendBelegMail
 * finds the kind's row in kArten, settles the attachment path, reads the address from the supplier
 * or customer record and passes the message to MailVersenden. If the caller gives no path, it
 * comes from a hash that MerkeMailAnhang fills and DeleteMailAnhaenge clears, so clearing must
 * come before the new PDF is written and remembered.
 */
#include "documents/rules/belegmail.h"

#include "core/exceptions.h"
#include "core/rules/lookups.h"
#include "core/rules/mail.h"
#include "documents/rules/belegausgabe.h"

#include <QDir>
#include <QHash>
#include <QFileInfo>

namespace {
// Rows are found by their Art, so their order is free. The texts are UTF-8 bytes and must be
// converted with Utf8, or the umlauts break.
const TBelegMailArt kArten[] = {
    {baLieferschein, "Lieferschein PDF nicht gefunden!", false, "Kundendaten für PDF nicht gefunden!",
     "Lieferschein per Email versenden", 0x9EB7F5},
    {baRechnung, "Rechnung PDF nicht gefunden!", false, "Kundendaten für PDF nicht gefunden!",
     "Rechnung per Email versenden", 0x800080},
    {baAngebot, "Angebot PDF nicht gefunden!", false, "Kundendaten für PDF nicht gefunden!",
     "Angebot per Email versenden", 0x093B90},
    {baAuftrag, "Auftrag PDF nicht gefunden!", false, "Kundendaten für PDF nicht gefunden!",
     "Auftrag per Email versenden", 0x008000},
    {baBestellung, "Bestellung PDF nicht gefunden!", true, "Lieferantendaten für PDF nicht gefunden!",
     "Bestellung per Email versenden", 0xFF8000},
    {baBarverkaufGastro, "PDF für Rechnung nicht gefunden!", false, "Kundendaten nicht gefunden!",
     "Rechnung per Email versenden", 0x0080C0},
    {baMahnung, "Mahnung PDF nicht gefunden!", false, "Kundendaten für PDF nicht gefunden!",
     "Mahnung per Email versenden", 0x800080},
};

QString Utf8(const char* s) { return QString::fromUtf8(s); }

// The regular files of the mail folder in the order of their names (links are never followed).
QFileInfoList MailDateien() {
    return QDir(MailOrdner()).entryInfoList(QDir::Files | QDir::NoSymLinks | QDir::Hidden, QDir::Name);
}
} // namespace

// The pointer leads into the static table: it stays valid for the whole run and the caller must
// not delete it.
const TBelegMailArt* BelegMailArt(TBelegArt art) {
    for (const TBelegMailArt& a : kArten)
        if (a.Art == art)
            return &a;
    return nullptr;
}

namespace {
QHash<int, QString>& Gemerkt() {
    static QHash<int, QString> dateien;
    return dateien;
}
} // namespace

// Stored as an absolute path, so a later change of the working directory does not matter. A second
// file for the same kind replaces the first.
void MerkeMailAnhang(TBelegArt art, const QString& datei) { Gemerkt().insert(int(art), QFileInfo(datei).absoluteFilePath()); }

// A kind without an entry yields an empty string, which SendBelegMail reports as a missing PDF.
QString GemerkterMailAnhang(TBelegArt art) { return Gemerkt().value(int(art)); }

bool SendBelegMail(TBelegArt art, int firma, int empfaenger, const QString& betreff, const QString& text, int versandart,
                   const QSqlDatabase& db, const QString& datei) {
    const TBelegMailArt* k = BelegMailArt(art);
    if (!k)
        return false;
    // Exactly the file the output wrote: another file of the folder whose name begins the same way is never
    // taken for it.
    const QString anhang = datei.isEmpty() ? GemerkterMailAnhang(art) : QFileInfo(datei).absoluteFilePath();
    // isFile also refuses a directory of that name, not just a missing path.
    if (anhang.isEmpty() || !QFileInfo(anhang).isFile())
        throw ETestException(Utf8(k->PdfFehlt));

    QString adresse;
    if (k->AnLieferant) {
        // Suppliers are looked up by number alone, customers further down by firm and number.
        TLieferantenDaten l;
        ReadLieferantenDaten(QString::number(empfaenger), l, db);
        if (!l.Gefunden)
            throw ETestException(Utf8(k->EmpfaengerFehlt));
        adresse = l.EMail1;
    } else {
        TKundenDaten kd;
        ReadKundenDaten(QString::number(firma), QString::number(empfaenger), kd, db);
        if (!kd.Gefunden)
            throw ETestException(Utf8(k->EmpfaengerFehlt));
        adresse = kd.EMail1;
    }

    TMailNachricht m;
    // A blank address adds no entry, so the recipient list stays empty instead of holding an empty
    // string.
    if (!adresse.trimmed().isEmpty())
        m.Empfaenger << adresse.trimmed();
    m.Anhaenge << anhang;
    m.Betreff = betreff;
    m.Text = text;
    m.Titel = Utf8(k->Titel);
    m.Kopffarbe = k->Farbe;
    return MailVersenden(m, versandart);
}

bool DeleteMailAnhaenge(TBelegArt) {
    // Forgets the files of all kinds, whatever kind is passed, and does so before deleting: if a
    // deletion throws, no old path is left to attach.
    Gemerkt().clear();
    // Only what the program writes for its mails; a file the user put there stays.
    for (const QFileInfo& f : MailDateien())
        if (IstMailPdf(f.fileName())) {
            // A PDF left behind would be attached in place of the new one: better no mail than the wrong one.
            QFile datei(f.absoluteFilePath());
            // The first file that cannot be removed ends the loop; PDFs after it in name order
            // stay in the folder.
            if (!datei.remove())
                throw ETestException(QStringLiteral("Die Datei \"%1\" kann nicht gelöscht werden: %2")
                                         .arg(QDir::toNativeSeparators(f.absoluteFilePath()), datei.errorString()));
        }
    // Failure is reported only by exception, so a folder with nothing to delete also gives true.
    return true;
}

void RegisterBelegMailVersand() {
    // MailClientMode and MainDb are read at each send, not at registration, so a setting changed
    // during the run applies to the next mail.
    RegisterBelegMail([](const TBelegMail& m) {
        return SendBelegMail(m.Art, m.Firma, m.Empfaenger, m.Betreff, m.Text, Session().MailClientMode, MainDb(), m.Anhang);
    });
}
