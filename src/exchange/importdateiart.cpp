/*
 * Recognises what kind of file was chosen from its content and compares that with the format the
 * user picked. ImportDateiart does the recognising, by signatures at the start and by part names
 * inside the two container kinds. ImportDateiartPruefen turns the result into a format to read
 * with or a refusal with advice, and ImportKeinTextGrund into an explanation for the CSV import.
 * ImportDateiAnfang supplies a sample from both ends of a file, so that large files need not be
 * loaded to be recognised.
 */
#include "exchange/importdateiart.h"

#include "core/exceptions.h"

#include <QFile>

namespace {

bool Hat(const QByteArray& bytes, const char* name) { return bytes.contains(name); }

// A name as the directory of an Office file of the old kind (a compound file) holds it: UTF-16, little end.
bool HatUtf16(const QByteArray& bytes, const char* name) {
    QByteArray n;
    // Each character is followed by a zero byte, which is UTF-16 for ASCII names only: "Book"
    // becomes 8 bytes.
    for (const char* c = name; *c; ++c)
        n.append(*c).append('\0');
    return bytes.contains(n);
}

// An empty format list means that the import has no reader for the kind; rat then tells the user
// what to do instead.
TImportDateiart Art(const QString& name, QList<TImportQuellformat> formate, const QString& rat = QString()) {
    return TImportDateiart{name, std::move(formate), rat, false};
}

const QString kRatTabelle = QStringLiteral("Speichern Sie die Tabelle als Excel-Arbeitsmappe (.xlsx) oder als Text (CSV).");
const QString kRatDokument = QStringLiteral("Speichern Sie das Dokument als Word-Dokument (.docx) oder die Tabelle darin als Text (CSV).");

}  // namespace

std::optional<TImportDateiart> ImportDateiart(const QByteArray& b) {
    using F = TImportQuellformat;
    // Entry names stand uncompressed in a zip archive, so a plain byte search finds them without
    // unpacking. The directory at the end of the archive repeats them all, which is why the end of
    // the file matters as well.
    if (b.startsWith("PK\x03\x04")) {
        // OpenDocument: the first part is "mimetype", stored as it is.
        if (b.mid(30, 8) == "mimetype") {
            // A zip entry header has 30 fixed bytes, then the name; the 8 letters of "mimetype"
            // end at 38, where the stored content begins. Comparing only the start also accepts
            // longer types, such as those of templates.
            const QByteArray mime = b.mid(38, 80);
            if (mime.startsWith("application/vnd.oasis.opendocument.spreadsheet"))
                return Art(QStringLiteral("eine OpenDocument-Tabelle (.ods)"), {}, kRatTabelle);
            if (mime.startsWith("application/vnd.oasis.opendocument.text"))
                return Art(QStringLiteral("ein OpenDocument-Textdokument (.odt)"), {}, kRatDokument);
            return Art(QStringLiteral("eine OpenDocument-Datei"), {}, kRatTabelle);
        }
        if (Hat(b, "xl/workbook.xml"))
            return Art(QStringLiteral("eine Excel-Arbeitsmappe (.xlsx)"), {F::Xlsx});
        if (Hat(b, "xl/workbook.bin"))
            return Art(QStringLiteral("eine binäre Excel-Arbeitsmappe (.xlsb)"), {}, kRatTabelle);
        if (Hat(b, "word/document.xml"))
            return Art(QStringLiteral("ein Word-Dokument (.docx)"), {F::Word});
        if (Hat(b, "ppt/presentation.xml"))
            return Art(QStringLiteral("eine PowerPoint-Präsentation (.pptx)"), {}, kRatTabelle);
        TImportDateiart zip = Art(QStringLiteral("ein ZIP-Archiv"), {F::Xlsx, F::Word},
                                  QStringLiteral("Packen Sie die Datei aus und lesen Sie die Datei darin."));
        // Marks a container whose content was not recognised. Both formats stay permitted if the
        // user picked one of them, but no particular one is recommended.
        zip.Familie = true;
        return zip;
    }
    if (b.startsWith("\xD0\xCF\x11\xE0\xA1\xB1\x1A\xE1")) {
        // The comparison is case-sensitive, so "Book" does not match inside "Workbook" and both
        // stream names have to be tried.
        if (HatUtf16(b, "Workbook") || HatUtf16(b, "Book"))
            return Art(QStringLiteral("eine Excel-Arbeitsmappe (.xls)"), {F::Xls});
        if (HatUtf16(b, "WordDocument"))
            return Art(QStringLiteral("ein Word-Dokument (.doc)"), {F::Word});
        if (HatUtf16(b, "PowerPoint Document"))
            return Art(QStringLiteral("eine PowerPoint-Präsentation (.ppt)"), {}, kRatTabelle);
        TImportDateiart a = Art(QStringLiteral("eine Office-Datei (kein Text)"), {F::Xls, F::Word}, kRatTabelle);
        a.Familie = true;
        return a;
    }
    if (b.startsWith("%PDF-"))
        return Art(QStringLiteral("ein PDF-Dokument (.pdf)"), {},
                   QStringLiteral("Lassen Sie das Programm, das die PDF-Datei geschrieben hat, die Liste als Text (CSV) oder Excel-Arbeitsmappe "
                                  "ausgeben."));
    if (b.startsWith("{\\rtf"))
        return Art(QStringLiteral("ein RTF-Dokument (.rtf)"), {}, kRatDokument);
    // The lengths are given because the signature begins with a zero byte: as a plain C string it
    // would end there, be empty, and match every file.
    if (b.startsWith(QByteArray("\x00\x01\x00\x00Standard Jet DB", 19)) || b.startsWith(QByteArray("\x00\x01\x00\x00Standard ACE DB", 19)))
        return Art(QStringLiteral("eine Access-Datenbank (.mdb, .accdb)"), {F::Access});
    if (b.startsWith(QByteArray("SQLite format 3\0", 16)))
        return Art(QStringLiteral("eine SQLite-Datenbank"), {}, kRatTabelle);
    if (b.startsWith("\xFF\xFE") || b.startsWith("\xFE\xFF"))
        return Art(QStringLiteral("ein Unicode-Text (UTF-16)"), {F::Html, F::Xml},
                   QStringLiteral("Speichern Sie sie als „CSV UTF-8“ oder „CSV (Trennzeichen-getrennt)“."));
    if (b.startsWith("\x89PNG") || b.startsWith("\xFF\xD8\xFF") || b.startsWith("GIF87a") || b.startsWith("GIF89a"))
        return Art(QStringLiteral("ein Bild"), {}, kRatTabelle);
    if (b.startsWith("\x1F\x8B"))
        return Art(QStringLiteral("ein gepacktes Archiv (gzip)"), {}, QStringLiteral("Packen Sie die Datei aus und lesen Sie die Datei darin."));
    // No known signature, which is the normal case for plain text; the callers treat it as no
    // objection.
    return std::nullopt;
}

TImportQuellformat ImportDateiartPruefen(const QByteArray& bytes, TImportQuellformat gewaehlt) {
    using F = TImportQuellformat;
    // The formats whose files say what they are; the readers of the others know their own files best.
    if (gewaehlt != F::Csv && gewaehlt != F::Xml && gewaehlt != F::Xls && gewaehlt != F::Xlsx && gewaehlt != F::Html && gewaehlt != F::Word)
        return gewaehlt;
    const auto art = ImportDateiart(bytes);
    // An unrecognised file or one that fits the choice keeps the chosen format, so only a positive
    // finding can overrule the user.
    if (!art || art->Formate.contains(gewaehlt))
        return gewaehlt;
    // A workbook named as the other kind (".xls" for a file Excel 2007 wrote): its own reader takes it.
    if ((gewaehlt == F::Xls && art->Formate.contains(F::Xlsx)) || (gewaehlt == F::Xlsx && art->Formate.contains(F::Xls)))
        return art->Formate.contains(F::Xlsx) ? F::Xlsx : F::Xls;
    // Names the right format only where the kind is certain: a .docx read as CSV is pointed to
    // Word. A PDF, which no reader takes, and an unrecognised container get the advice below
    // instead.
    if (!art->Formate.isEmpty() && !art->Familie)
        throw EDatencheck(QStringLiteral("Die Datei ist %1, nicht %2: wählen Sie unter „Format“ „%3“.")
                              .arg(art->Name, ImportQuellformatInfo(gewaehlt).Name, ImportQuellformatInfo(art->Formate.first()).Name));
    throw EDatencheck(QStringLiteral("Die Datei ist %1; diese Art von Datei liest der Import nicht. %2").arg(art->Name, art->Rat));
}

QString ImportKeinTextGrund(const QByteArray& bytes) {
    const auto art = ImportDateiart(bytes);
    // An empty text means only that no other kind was recognised, not that the bytes are proven to
    // be text.
    if (!art)
        return {};
    return QStringLiteral("Die Datei ist %1 und keine Textdatei: der CSV-Import liest nur Text, dessen Felder ein Trennzeichen "
                          "trennt.\r\rSpeichern Sie die Daten als „CSV (Trennzeichen-getrennt)“ und lesen Sie diese Datei.")
        .arg(art->Name);
}

QByteArray ImportDateiAnfang(const QString& pfad) {
    constexpr qint64 kTeil = 64 * 1024;
    QFile f(pfad);
    if (!f.open(QIODevice::ReadOnly))
        return {};
    QByteArray b = f.read(kTeil);
    // Up to 128 KiB the whole file is returned; a file of 200 KiB gives its first and last 64 KiB
    // joined together. The result serves recognition and cannot be parsed as the file, and a part
    // name lying in the gap goes unseen.
    if (f.size() > 2 * kTeil && f.seek(f.size() - kTeil))
        b += f.read(kTeil);
    else if (f.size() > kTeil)
        b += f.readAll();
    return b;
}
