/*
 * Turns size quantities of articles into text rows and places them in one worksheet of a copied
 * macro workbook. The export copies the template, sends the rows through a database scratch table,
 * reads them back in order and hands them to the sheet writer. That writer finds the worksheet
 * through the workbook's relationship entries, exchanges its cell data as text and lets libzip
 * rewrite the archive. Until the archive is closed successfully, an error discards the changes
 * made to it.
 */
#include "purchasing/makroexport.h"

#include "core/data/query.h"
#include "core/data/transaction.h"
#include "core/exceptions.h"
#include "core/paths.h"
#include "core/rules/utils.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLocale>
#include <QRegularExpression>
#include <QScopeGuard>
#include <QXmlStreamReader>

#include <zip.h>

#include <memory>

namespace {

const QString kBlatt = QStringLiteral("PelagonListe");
// The width is also fixed in the range A1:J, in the select list S1 to S10 and in the scratch
// table's columns, so these must change together.
constexpr int kSpalten = 10;

// Uses the German decimal comma and at most 12 significant digits, so 2.5 becomes "2,5".
QString Zahl(double wert) { return QLocale(QLocale::German, QLocale::Germany).toString(wert, 'g', 12); }

// ---- The workbook's parts ----

struct TZipSchliessen {
    // Discarding closes the archive without writing. Every exception raised while the handle is
    // owned therefore leaves the workbook on disk unchanged.
    void operator()(zip_t* z) const {
        if (z)
            zip_discard(z);
    }
};
using TZip = std::unique_ptr<zip_t, TZipSchliessen>;

// Returns the exception instead of throwing it, so each caller's own throw statement shows where
// control ends.
ETestException KeineArbeitsmappe(const QString& datei, const QString& grund) {
    return ETestException(QStringLiteral("Die Datei %1 ist keine Excel-Arbeitsmappe!\r\r%2").arg(QDir::toNativeSeparators(datei), grund));
}

// Reads one archive entry completely into memory. The size comes from the archive's directory, so
// it must be marked valid before it is used for the buffer; an entry of size 0 gives an empty
// array.
QByteArray LeseTeil(zip_t* z, const QString& datei, const QString& name) {
    zip_stat_t st;
    zip_stat_init(&st);
    // Keeps the UTF-8 bytes alive for both libzip calls that receive a pointer to them.
    const QByteArray n = name.toUtf8();
    if (zip_stat(z, n.constData(), 0, &st) != 0 || !(st.valid & ZIP_STAT_SIZE))
        throw KeineArbeitsmappe(datei, QStringLiteral("Teil %1 fehlt.").arg(name));
    zip_file_t* f = zip_fopen(z, n.constData(), 0);
    if (!f)
        throw KeineArbeitsmappe(datei, QString::fromUtf8(zip_strerror(z)));
    QByteArray daten(static_cast<qsizetype>(st.size), Qt::Uninitialized);
    // The result is checked only after the entry is closed, so a failed read does not leave it
    // open. Fewer bytes than announced count as damage, because the buffer starts uninitialized.
    const zip_int64_t gelesen = zip_fread(f, daten.data(), st.size);
    zip_fclose(f);
    if (gelesen < 0 || static_cast<zip_uint64_t>(gelesen) != st.size)
        throw KeineArbeitsmappe(datei, QStringLiteral("Teil %1 ist beschädigt.").arg(name));
    return daten;
}

// The path inside the archive of the worksheet called `blatt` (Excel compares sheet names without case).
QString BlattTeil(zip_t* z, const QString& datei, const QString& blatt) {
    // The id attribute belongs to this namespace and not to the sheet element's own, so it is
    // looked up by namespace; the prefix chosen by the writer does not matter.
    const QString relNs = QStringLiteral("http://schemas.openxmlformats.org/officeDocument/2006/relationships");
    QString rid;
    QXmlStreamReader wb(LeseTeil(z, datei, QStringLiteral("xl/workbook.xml")));
    // Ends at the first matching sheet. Malformed XML also ends the loop, because the reader then
    // reports its end, and an empty id leads to the message below.
    while (rid.isEmpty() && !wb.atEnd()) {
        wb.readNext();
        if (wb.isStartElement() && wb.name() == QLatin1String("sheet") &&
            wb.attributes().value(QLatin1String("name")).compare(blatt, Qt::CaseInsensitive) == 0)
            rid = wb.attributes().value(relNs, QLatin1String("id")).toString();
    }
    if (rid.isEmpty())
        throw ETestException(QStringLiteral("Die Vorlage enthält kein Tabellenblatt \"%1\"!").arg(blatt));
    QXmlStreamReader rels(LeseTeil(z, datei, QStringLiteral("xl/_rels/workbook.xml.rels")));
    // Follows the id to the file. A target "worksheets/sheet1.xml" becomes
    // "xl/worksheets/sheet1.xml", while "/xl/worksheets/sheet1.xml" only loses its leading slash,
    // since archive entry names have none.
    while (!rels.atEnd()) {
        rels.readNext();
        if (rels.isStartElement() && rels.name() == QLatin1String("Relationship") && rels.attributes().value(QLatin1String("Id")) == rid) {
            const QString ziel = rels.attributes().value(QLatin1String("Target")).toString();
            // Targets are relative to the folder "xl" unless they start at the archive's root.
            return ziel.startsWith(QLatin1Char('/')) ? ziel.mid(1) : QStringLiteral("xl/") + ziel;
        }
    }
    throw KeineArbeitsmappe(datei, QStringLiteral("Das Tabellenblatt \"%1\" hat keinen Inhalt.").arg(blatt));
}

// Escapes text for use between tags. Quotation marks stay as they are, so the result is not suited
// to attribute values. Working character by character keeps an inserted ampersand from being
// escaped a second time.
QString XmlText(const QString& text) {
    QString t;
    t.reserve(text.size());
    for (const QChar c : text) {
        const ushort u = c.unicode();
        if (u < 0x20 && u != 0x09 && u != 0x0A && u != 0x0D)
            continue;  // not allowed in XML 1.0
        switch (u) {
        case '&': t += QStringLiteral("&amp;"); break;
        case '<': t += QStringLiteral("&lt;"); break;
        case '>': t += QStringLiteral("&gt;"); break;
        default: t += c;
        }
    }
    return t;
}

// The cell data of the sheet: inline strings, so the workbook's shared strings stay as they are.
QString Zellen(const QString& ns, const QList<QStringList>& zeilen) {
    QString xml;
    QList<QStringList> alle;
    QStringList titel;
    for (int s = 1; s <= kSpalten; ++s)
        titel << QStringLiteral("S%1").arg(s);
    alle << titel << zeilen;
    for (int r = 0; r < alle.size(); ++r) {
        const QString nr = QString::number(r + 1);
        xml += QStringLiteral("<%1row r=\"%2\">").arg(ns, nr);
        for (int c = 0; c < kSpalten; ++c) {
            // A row shorter than ten columns yields empty strings here. Empty cells can be left
            // out because each written cell carries its own reference, such as C2.
            const QString wert = alle[r].value(c);
            if (wert.isEmpty())
                continue;
            // All values go in through one call of arg, so a "%1" inside an article text is not
            // mistaken for a placeholder. The space attribute keeps leading and trailing blanks.
            // The letter calculation holds only up to column Z.
            xml += QStringLiteral("<%1c r=\"%2%3\" t=\"inlineStr\"><%1is><%1t xml:space=\"preserve\">%4</%1t></%1is></%1c>")
                       .arg(ns, QChar(QLatin1Char('A' + c)), nr, XmlText(wert));
        }
        xml += QStringLiteral("</%1row>").arg(ns);
    }
    return xml;
}

} // namespace

QString MakroVorlagePfad() { return ProgramPath(QStringLiteral("MakroVorlage.xlsm")); }
QString MakroKopiePfad() { return ProgramPath(QStringLiteral("MakroVorlageKopie.xlsm")); }

// The caption decides whether a size slot produces a row: a blank caption drops the slot whatever
// its quantity, while a named slot with quantity 0 is exported. Trimming is used for the test
// only; the caption itself goes out unchanged.
QList<QStringList> MakroZeilen(const QList<TLagerlistenArtikel>& artikel) {
    QList<QStringList> zeilen;
    for (const TLagerlistenArtikel& a : artikel) {
        if (!a.Groessenschema)
            continue;
        for (int n = 0; n < 30; ++n) {
            const QString bez = a.Bez.value(n);
            if (bez.trimmed().isEmpty())
                continue;
            const QString menge = Zahl(a.Lager.value(n));
            zeilen << QStringList{a.Artikel, a.Name_AR, a.Name_AG, menge, a.Sonstiges4, bez, menge, QString(), QString(), Zahl(a.Preis1)};
        }
    }
    return zeilen;
}

void MakroBlattSchreiben(const QString& datei, const QString& blatt, const QList<QStringList>& zeilen) {
    // When opening fails there is no archive handle to ask for the reason, so the text is made
    // from this code.
    int fehler = 0;
    // Without the create flag, a missing file is an error and not the start of a new archive.
    TZip z(zip_open(QFile::encodeName(datei).constData(), 0, &fehler));
    if (!z) {
        zip_error_t e;
        zip_error_init_with_code(&e, fehler);
        const QString grund = QString::fromUtf8(zip_error_strerror(&e));
        zip_error_fini(&e);
        throw KeineArbeitsmappe(datei, grund);
    }
    const QString teil = BlattTeil(z.get(), datei, blatt);
    QString xml = QString::fromUtf8(LeseTeil(z.get(), datei, teil));

    // Only the cell data and the used range change; columns, views, margins and whatever else the sheet
    // carries stay, whatever prefix the workbook's writer gave the main namespace.
    static const QRegularExpression daten(QStringLiteral("<((?:[A-Za-z_][\\w.-]*:)?)sheetData\\b[^>]*?(?:/>|>.*?</\\1sheetData\\s*>)"),
                                          QRegularExpression::DotMatchesEverythingOption);
    // Matches a self-closing element as well as an opening and closing pair, so a sheet that is
    // still empty can be filled too. The captured prefix is reused for the new elements, which
    // keeps them in the same namespace.
    const QRegularExpressionMatch m = daten.match(xml);
    if (!m.hasMatch())
        throw KeineArbeitsmappe(datei, QStringLiteral("Das Tabellenblatt \"%1\" hat keine Zelldaten.").arg(blatt));
    const QString ns = m.captured(1);
    xml.replace(m.capturedStart(), m.capturedLength(),
                QStringLiteral("<%1sheetData>").arg(ns) + Zellen(ns, zeilen) + QStringLiteral("</%1sheetData>").arg(ns));
    static const QRegularExpression bereich(QStringLiteral("<((?:[A-Za-z_][\\w.-]*:)?)dimension\\b[^>]*/>"));
    // The title adds one row: three data rows give A1:J4. A sheet without this element stays
    // without it, since the replacement then finds nothing.
    xml.replace(bereich, QStringLiteral("<\\1dimension ref=\"A1:J%1\"/>").arg(zeilen.size() + 1));

    // libzip copies the untouched entries as they are stored; the buffer must live until the archive is closed.
    const QByteArray neu = xml.toUtf8();
    // The last argument 0 leaves the buffer's memory with `neu`; libzip only reads from it.
    zip_source_t* quelle = zip_source_buffer(z.get(), neu.constData(), static_cast<zip_uint64_t>(neu.size()), 0);
    if (!quelle)
        throw KeineArbeitsmappe(datei, QString::fromUtf8(zip_strerror(z.get())));
    const zip_int64_t index = zip_name_locate(z.get(), teil.toUtf8().constData(), 0);
    // After a successful replacement the archive owns the source. It is freed here only when the
    // entry was not found or the replacement failed, because then it still belongs to this
    // function.
    if (index < 0 || zip_file_replace(z.get(), static_cast<zip_uint64_t>(index), quelle, 0) != 0) {
        zip_source_free(quelle);
        throw KeineArbeitsmappe(datei, QString::fromUtf8(zip_strerror(z.get())));
    }
    // The file is actually written here. On failure the handle stays valid and the deleter
    // discards it; on success libzip has already freed it, so the smart pointer must release it
    // without another call.
    if (zip_close(z.get()) != 0)
        throw ETestException(QStringLiteral("Die Datei %1 konnte nicht geschrieben werden!\r\r%2")
                                 .arg(QDir::toNativeSeparators(datei), QString::fromUtf8(zip_strerror(z.get()))));
    z.release();  // closed
}

QString MakroExport(const QList<TLagerlistenArtikel>& artikel, const std::function<void(int)>& fortschritt, const QSqlDatabase& db) {
    const QString session = HilfstabelleSession();
    // Runs once before the export and once more from the guard at its end, limited to this
    // session's rows both times.
    auto leeren = [&] {
        TQuery(db, QStringLiteral("delete from Hilfstabelle where BenutzerSession = :psession")).Param(QStringLiteral("psession"), session).ExecSQL();
    };
    leeren();
    const QString vorlage = MakroVorlagePfad();
    if (!QFileInfo::exists(vorlage)) {
        const QString alt = ProgramPath(QStringLiteral("MakroVorlage.xls"));
        if (QFileInfo::exists(alt))
            throw ETestException(QStringLiteral("Die Vorlage \"MakroVorlage.xls\" hat das alte Excel-Format.\r\r"
                                                "Bitte öffnen sie sie in Excel und speichern sie sie als \"MakroVorlage.xlsm\" "
                                                "(Excel-Arbeitsmappe mit Makros) im Programmordner."));
        throw ETestException(QStringLiteral("Vorlage nicht gefunden!\r\r") + QDir::toNativeSeparators(vorlage));
    }
    const QString kopie = MakroKopiePfad();
    // QFile::copy does not overwrite an existing file, so the old copy has to go first. If it
    // cannot be removed, the copy fails and the message below appears.
    QFile::remove(kopie);
    if (!QFile::copy(vorlage, kopie))
        throw ETestException(QStringLiteral("Es konnte keine Vorlage erstellt werden!"));
    // The copy keeps the template's read-only flag; the sheet is written into it.
    QFile::setPermissions(kopie, QFile::permissions(kopie) | QFileDevice::WriteOwner);

    // The rows go through this session's rows of the scratch table; another workstation's export never
    // empties or reads them, and they are gone again once the sheet is written.
    const auto aufraeumen = qScopeGuard([&leeren] {
        try {
            leeren();
        } catch (const std::exception&) {
            // rows left behind are removed by this session's next export
        }
    });
    {
        // The inner block ends the transaction before the rows are read back and the workbook is
        // written.
        TTransaktion t(db);
        QString spalten, werte;
        for (int s = 1; s <= kSpalten; ++s) {
            spalten += QStringLiteral(", S%1").arg(s);
            werte += QStringLiteral(", :ps%1").arg(s);
        }
        TQuery ins(db, QStringLiteral("insert into Hilfstabelle (BenutzerSession, I1") + spalten + QStringLiteral(") values (:psession, :pnr") +
                           werte + QStringLiteral(")"));
        // Counts across all articles and is stored in I1, which later restores the order of the
        // rows.
        int nr = 0;
        for (int i = 0; i < artikel.size(); ++i) {
            // Converts one article at a time, so progress can be reported after each one,
            // including those that produce no rows.
            for (const QStringList& zeile : MakroZeilen({artikel[i]})) {
                ins.Param(QStringLiteral("psession"), session).Param(QStringLiteral("pnr"), ++nr);
                // Fills all ten parameters for every row; texts are cut to 255 characters.
                for (int s = 0; s < kSpalten; ++s)
                    ins.Param(QStringLiteral("ps%1").arg(s + 1), zeile.value(s).left(255));
                ins.ExecSQL();
            }
            if (fortschritt)
                fortschritt(i + 1);
        }
        t.Commit();
    }
    QList<QStringList> zeilen;
    TQuery q(db, QStringLiteral("select S1, S2, S3, S4, S5, S6, S7, S8, S9, S10 from Hilfstabelle where BenutzerSession = :psession order by I1"));
    for (q.Param(QStringLiteral("psession"), session).Open(); !q.Eof(); q.Next()) {
        QStringList zeile;
        for (int s = 1; s <= kSpalten; ++s)
            zeile << q.AsString(QStringLiteral("S%1").arg(s));
        zeilen << zeile;
    }
    MakroBlattSchreiben(kopie, kBlatt, zeilen);
    return kopie;
}
