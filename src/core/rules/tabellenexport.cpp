#include "core/rules/tabellenexport.h"
#include "core/rules/tabellenexport_office.h"

#include "core/data/dataset.h"
#include "core/data/query.h"
#include "core/data/sqlwindowmodel.h"
#include "core/exceptions.h"
#include "core/rules/utils.h"
#include "core/rules/xmlschreiber.h"

#include <QDateTime>
#include <QHash>
#include <QDir>
#include <QFileInfo>
#include <QRegularExpression>
#include <QSaveFile>
#include <QTemporaryFile>
#include <cerrno>
#include <cmath>
#include <cstdio>
#include <xlsxwriter.h>

namespace {

// Excel's own limits of a sheet.
constexpr int kExcelZeilen = 1048576;
constexpr int kExcelZeichen = 32767;

[[noreturn]] void Schreibfehler(const QString& datei, const QString& fehler) {
    throw EDatencheck(QStringLiteral("Die Exportdatei %1 konnte nicht geschrieben werden: %2").arg(QDir::toNativeSeparators(datei), fehler));
}

void PruefeOrdner(const QString& datei) {
    if (datei.trimmed().isEmpty() || !QFileInfo(datei).absoluteDir().exists())
        throw EDatencheck(QStringLiteral("Exportpfad existiert nicht !"));
}

bool IstDatum(const QVariant& v) {
    const int t = v.typeId();
    return t == QMetaType::QDate || t == QMetaType::QDateTime;
}

QDateTime AlsZeitpunkt(const QVariant& v) {
    if (v.typeId() == QMetaType::QDate)
        return QDateTime(v.toDate(), QTime(0, 0));
    return DateTimeFromVariant(v);
}

// A number with the given decimals, the separators of the options, and no "-" before a value that shows as 0.
QString Zahltext(double wert, int stellen, bool gruppieren, const TExportOptionen& o) {
    QString text = QString::number(std::fabs(wert), 'f', stellen);
    const bool null = text.count(QLatin1Char('0')) == text.size() - (stellen > 0 ? 1 : 0);
    QString ganz = text.section(QLatin1Char('.'), 0, 0);
    const QString teil = stellen > 0 ? text.section(QLatin1Char('.'), 1, 1) : QString();
    if (gruppieren)
        for (qsizetype i = ganz.size() - 3; i > 0; i -= 3)
            ganz.insert(i, o.Tausender);
    text = teil.isEmpty() ? ganz : ganz + o.Dezimal + teil;
    return wert < 0 && !null ? QLatin1Char('-') + text : text;
}

// The shortest decimal text of a number of unknown places.
QString FreieZahl(double wert, const TExportOptionen& o) {
    QString text = QString::number(wert, 'g', 15);
    if (text.contains(QLatin1Char('e')))
        text = QString::number(wert, 'f', 6);
    text.replace(QLatin1Char('.'), o.Dezimal);
    return text;
}

QString ZeilenEnde(TExportFormat f) { return f == TExportFormat::Zwischenablage ? QStringLiteral("\n") : QStringLiteral("\r\n"); }

bool IstZahlenspalte(TSpaltenart a) { return a == TSpaltenart::Ganzzahl || a == TSpaltenart::Zahl || a == TSpaltenart::Betrag; }

// A value as the formats a spreadsheet opens write it: numbers as they are, any other text guarded.
QString TabellenZelle(const QVariant& wert, const TExportSpalte& s, const TExportOptionen& o) {
    const QString text = ExportWert(wert, s, o);
    return IstZahlenspalte(s.Art) ? text : FormelGeschuetzt(text);
}

// A field of the delimited text: in quotes when it holds the separator, a quote or a line break.
QString TextFeld(const QString& wert, const QString& trenner) {
    if (!wert.contains(trenner) && !wert.contains(QLatin1Char('"')) && !wert.contains(QLatin1Char('\r')) &&
        !wert.contains(QLatin1Char('\n')))
        return wert;
    QString w = wert;
    w.replace(QLatin1Char('"'), QStringLiteral("\"\""));
    return QLatin1Char('"') + w + QLatin1Char('"');
}

QString Zeilentext(const QList<TExportSpalte>& spalten, const std::function<QString(int)>& feld, const QString& trenner) {
    QStringList felder;
    for (int i = 0; i < spalten.size(); ++i)
        felder << TextFeld(feld(i), trenner);
    return felder.join(trenner);
}

QString Html(const QString& t) { return t.toHtmlEscaped().replace(QLatin1Char('\n'), QStringLiteral("<br>")); }

// ---- the formats ----

TExportErgebnis SchreibeText(const QList<TExportSpalte>& spalten, const TExportQuelle& q, const TExportOptionen& o,
                             QIODevice& datei) {
    TExportErgebnis e;
    auto schreibe = [&](const QString& zeile) {
        int ersetzt = 0;
        const QByteArray bytes = ToWindows1252(zeile + QStringLiteral("\r\n"), &ersetzt);
        if (ersetzt > 0)
            ++e.Ersetzt;
        if (datei.write(bytes) != bytes.size())
            Schreibfehler(o.Datei, datei.errorString());
    };
    if (o.Titelzeile)
        schreibe(Zeilentext(spalten, [&](int i) { return FormelGeschuetzt(spalten.at(i).Titel); }, o.Trenner));
    const int n = q.Zeilen();
    for (int z = 0; z < n; ++z) {
        schreibe(Zeilentext(spalten, [&](int i) { return TabellenZelle(q.Wert(z, spalten.at(i).Feld), spalten.at(i), o); }, o.Trenner));
        ++e.Zeilen;
    }
    return e;
}

TExportErgebnis SchreibeHtml(const QList<TExportSpalte>& spalten, const TExportQuelle& q, const TExportOptionen& o,
                             QIODevice& datei) {
    TExportErgebnis e;
    auto schreibe = [&](const QString& zeile) {
        const QByteArray bytes = (zeile + QStringLiteral("\r\n")).toUtf8();
        if (datei.write(bytes) != bytes.size())
            Schreibfehler(o.Datei, datei.errorString());
    };
    schreibe(QStringLiteral("<!DOCTYPE html>"));
    schreibe(QStringLiteral("<html>"));
    schreibe(QStringLiteral("<head><meta charset=\"utf-8\"><title>%1</title></head>").arg(Html(QFileInfo(o.Datei).completeBaseName())));
    schreibe(QStringLiteral("<body>"));
    schreibe(QStringLiteral("<table border=\"1\">"));
    if (o.Titelzeile) {
        QString zeile = QStringLiteral("<tr>");
        for (const TExportSpalte& s : spalten)
            zeile += QStringLiteral("<th>") + Html(FormelGeschuetzt(s.Titel)) + QStringLiteral("</th>");
        schreibe(zeile + QStringLiteral("</tr>"));
    }
    const int n = q.Zeilen();
    for (int z = 0; z < n; ++z) {
        QString zeile = QStringLiteral("<tr>");
        for (const TExportSpalte& s : spalten)
            zeile += (IstZahlenspalte(s.Art) ? QStringLiteral("<td align=\"right\">") : QStringLiteral("<td>")) +
                     Html(TabellenZelle(q.Wert(z, s.Feld), s, o)) + QStringLiteral("</td>");
        schreibe(zeile + QStringLiteral("</tr>"));
        ++e.Zeilen;
    }
    schreibe(QStringLiteral("</table>"));
    schreibe(QStringLiteral("</body>"));
    schreibe(QStringLiteral("</html>"));
    return e;
}

// Values for a program reading the file: numbers with a point and no grouping, dates as ISO dates.
QString XmlWert(const QVariant& v, const TExportSpalte& s) {
    if (v.isNull())
        return QString();
    switch (s.Art) {
    case TSpaltenart::Ganzzahl:
        return QString::number(v.toLongLong());
    case TSpaltenart::Betrag: {
        TExportOptionen punkt;
        punkt.Dezimal = QLatin1Char('.');
        return Zahltext(v.toDouble(), s.Stellen, false, punkt);
    }
    case TSpaltenart::Zahl:
        return QString::number(v.toDouble(), 'g', 15);
    case TSpaltenart::Datum:
        return AlsZeitpunkt(v).date().toString(Qt::ISODate);
    case TSpaltenart::DatumZeit:
        return AlsZeitpunkt(v).toString(Qt::ISODate);
    case TSpaltenart::Wahrheitswert:
        return v.toBool() ? QStringLiteral("true") : QStringLiteral("false");
    case TSpaltenart::Text:
        break;
    }
    return IstDatum(v) ? AlsZeitpunkt(v).toString(Qt::ISODate) : v.toString();
}

const char* ArtName(TSpaltenart a) {
    switch (a) {
    case TSpaltenart::Ganzzahl: return "Ganzzahl";
    case TSpaltenart::Zahl: return "Zahl";
    case TSpaltenart::Betrag: return "Betrag";
    case TSpaltenart::Datum: return "Datum";
    case TSpaltenart::DatumZeit: return "DatumZeit";
    case TSpaltenart::Wahrheitswert: return "Wahrheitswert";
    case TSpaltenart::Text: break;
    }
    return "Text";
}

TExportErgebnis SchreibeXml(const QList<TExportSpalte>& spalten, const TExportQuelle& q, QIODevice& datei) {
    TExportErgebnis e;
    TXmlSchreiber x(datei);
    x.Deklaration();
    x.Oeffne(QStringLiteral("Export"));
    x.Oeffne(QStringLiteral("Spalten"));
    for (const TExportSpalte& s : spalten)
        x.LeeresElement(QStringLiteral("Spalte"), {{QStringLiteral("Feld"), s.Feld},
                                                   {QStringLiteral("Titel"), s.Titel},
                                                   {QStringLiteral("Art"), QString::fromLatin1(ArtName(s.Art))}});
    x.Schliesse(QStringLiteral("Spalten"));
    const int n = q.Zeilen();
    for (int z = 0; z < n; ++z) {
        x.Oeffne(QStringLiteral("Zeile"));
        for (const TExportSpalte& s : spalten)
            x.Element(QStringLiteral("Wert"), XmlWert(q.Wert(z, s.Feld), s), {{QStringLiteral("Feld"), s.Feld}});
        x.Schliesse(QStringLiteral("Zeile"));
        ++e.Zeilen;
    }
    x.Schliesse(QStringLiteral("Export"));
    return e;
}

// The workbook is written by the library under a temporary name beside the target and moved over it when
// the library closed it without an error.
TExportErgebnis SchreibeExcel(const QList<TExportSpalte>& spalten, const TExportQuelle& q, const TExportOptionen& o) {
    TExportErgebnis e;
    const int n = q.Zeilen();
    if (n + (o.Titelzeile ? 1 : 0) > kExcelZeilen)
        throw EDatencheck(QStringLiteral("Die Liste hat %1 Zeilen; ein Excel-Blatt fasst höchstens %2.").arg(n).arg(kExcelZeilen - 1));
    QTemporaryFile temp(o.Datei + QStringLiteral(".XXXXXX"));
    if (!temp.open())
        Schreibfehler(o.Datei, temp.errorString());
    const QString tempName = temp.fileName();
    temp.close();

    const QByteArray tempPfad = QFile::encodeName(tempName);
    lxw_workbook_options optionen{};
    optionen.constant_memory = LXW_TRUE;  // rows go to the file as they are written, not into memory
    lxw_workbook* mappe = workbook_new_opt(tempPfad.constData(), &optionen);
    if (!mappe)
        Schreibfehler(o.Datei, QStringLiteral("die Arbeitsmappe kann nicht angelegt werden"));
    struct TMappe {
        lxw_workbook*& m;
        ~TMappe() {
            if (m)
                workbook_close(m);  // after a failure only to free it; the temporary file is thrown away
        }
    } schliessen{mappe};
    lxw_worksheet* blatt = workbook_add_worksheet(mappe, "Tabelle1");
    lxw_format* fett = workbook_add_format(mappe);
    format_set_bold(fett);
    lxw_format* datum = workbook_add_format(mappe);
    format_set_num_format(datum, "dd.mm.yyyy");
    lxw_format* datumZeit = workbook_add_format(mappe);
    format_set_num_format(datumZeit, "dd.mm.yyyy hh:mm:ss");
    QHash<int, lxw_format*> betrag;
    for (const TExportSpalte& s : spalten)
        if (s.Art == TSpaltenart::Betrag && !betrag.contains(s.Stellen)) {
            lxw_format* f = workbook_add_format(mappe);
            const QByteArray muster = s.Stellen > 0 ? "#,##0." + QByteArray(s.Stellen, '0') : QByteArray("#,##0");
            format_set_num_format(f, muster.constData());
            betrag.insert(s.Stellen, f);
        }

    auto pruefe = [&](lxw_error fehler) {
        if (fehler != LXW_NO_ERROR)
            Schreibfehler(o.Datei, QString::fromUtf8(lxw_strerror(fehler)));
    };
    auto text = [&](lxw_row_t zeile, lxw_col_t spalte, const QString& t, lxw_format* f) {
        if (t.size() > kExcelZeichen)
            throw EDatencheck(QStringLiteral("Ein Feld in Zeile %1 hat %2 Zeichen; eine Excel-Zelle fasst höchstens %3.")
                                  .arg(zeile + 1).arg(t.size()).arg(kExcelZeichen));
        pruefe(worksheet_write_string(blatt, zeile, spalte, t.toUtf8().constData(), f));
    };
    lxw_row_t zeile = 0;
    if (o.Titelzeile) {
        for (int i = 0; i < spalten.size(); ++i)
            text(zeile, static_cast<lxw_col_t>(i), spalten.at(i).Titel, fett);
        ++zeile;
    }
    for (int z = 0; z < n; ++z, ++zeile) {
        for (int i = 0; i < spalten.size(); ++i) {
            const TExportSpalte& s = spalten.at(i);
            const QVariant v = q.Wert(z, s.Feld);
            const auto spalte = static_cast<lxw_col_t>(i);
            if (v.isNull())
                continue;
            switch (s.Art) {
            case TSpaltenart::Ganzzahl:
            case TSpaltenart::Zahl:
                pruefe(worksheet_write_number(blatt, zeile, spalte, v.toDouble(), nullptr));
                break;
            case TSpaltenart::Betrag:
                pruefe(worksheet_write_number(blatt, zeile, spalte, v.toDouble(), betrag.value(s.Stellen)));
                break;
            case TSpaltenart::Datum:
            case TSpaltenart::DatumZeit: {
                const QDateTime t = AlsZeitpunkt(v);
                if (!t.isValid() || t.date().year() < 1900) {
                    text(zeile, spalte, ExportWert(v, s, o), nullptr);
                    break;
                }
                lxw_datetime d{t.date().year(), t.date().month(), t.date().day(), t.time().hour(), t.time().minute(),
                               static_cast<double>(t.time().second())};
                pruefe(worksheet_write_datetime(blatt, zeile, spalte, &d, s.Art == TSpaltenart::Datum ? datum : datumZeit));
                break;
            }
            case TSpaltenart::Wahrheitswert:
                pruefe(worksheet_write_boolean(blatt, zeile, spalte, v.toBool(), nullptr));
                break;
            case TSpaltenart::Text:
                text(zeile, spalte, ExportWert(v, s, o), nullptr);
                break;
            }
        }
        ++e.Zeilen;
    }
    const lxw_error fehler = workbook_close(mappe);
    mappe = nullptr;
    pruefe(fehler);
    // rename() replaces the target in one step: a reader sees the old or the new workbook, never a part.
    if (std::rename(tempPfad.constData(), QFile::encodeName(o.Datei).constData()) != 0)
        Schreibfehler(o.Datei, SystemErrorText(errno));
    temp.setAutoRemove(false);
    return e;
}

} // namespace

QStringList ExportFormatNamen() {
    return {QStringLiteral("Text (CSV, Trennzeichen)"), QStringLiteral("HTML"), QStringLiteral("XLS"),
            QStringLiteral("Excel-Arbeitsmappe (.xlsx)"), QStringLiteral("Word"), QStringLiteral("XML"),
            QStringLiteral("Zwischenablage"), QStringLiteral("RTF"), QStringLiteral("PDF")};
}

QStringList NichtAngeboteneExportFormate() { return {QStringLiteral("Access")}; }

namespace {
QHash<int, TExportDateiSchreiber>& Schreiber() {
    static QHash<int, TExportDateiSchreiber> s;
    return s;
}
} // namespace

void RegisterExportSchreiber(TExportFormat format, TExportDateiSchreiber schreiber) { Schreiber().insert(int(format), std::move(schreiber)); }

QString ExportEndung(TExportFormat format) {
    switch (format) {
    case TExportFormat::Html: return QStringLiteral(".html");
    case TExportFormat::Xml: return QStringLiteral(".xml");
    case TExportFormat::Xls: return QStringLiteral(".xls");
    case TExportFormat::Excel: return QStringLiteral(".xlsx");
    case TExportFormat::Word: return QStringLiteral(".docx");
    case TExportFormat::Rtf: return QStringLiteral(".rtf");
    case TExportFormat::Pdf: return QStringLiteral(".pdf");
    case TExportFormat::Text:
    case TExportFormat::Zwischenablage: break;
    }
    return QStringLiteral(".txt");
}

QString ExportDateiname(const QString& datei, TExportFormat format) {
    const QFileInfo info(datei);
    // The ending the user typed keeps its case: "LISTE.XLS" becomes "LISTE.XLSX".
    auto plusX = [&]() -> QString { return datei + (info.suffix().isUpper() ? QLatin1Char('X') : QLatin1Char('x')); };
    if (format == TExportFormat::Excel && info.suffix().compare(QStringLiteral("xls"), Qt::CaseInsensitive) == 0)
        return plusX();
    if (format == TExportFormat::Word && info.suffix().compare(QStringLiteral("doc"), Qt::CaseInsensitive) == 0)
        return plusX();
    if (format == TExportFormat::Xls && info.suffix().compare(QStringLiteral("xlsx"), Qt::CaseInsensitive) == 0)
        return datei.chopped(1);
    if (info.suffix().isEmpty() && !datei.isEmpty())
        return datei + ExportEndung(format);
    return datei;
}

QVariant FeldInZeile(const TDataSet& daten, int zeile, const QString& feld) {
    const QStringList namen = daten.FieldNames();
    for (int i = 0; i < namen.size(); ++i)
        if (namen.at(i).compare(feld, Qt::CaseInsensitive) == 0)
            return daten.data(daten.index(zeile, i), Qt::EditRole);
    return {};
}

TExportQuelle ExportQuelle(const TDataSet& daten) {
    // The data set's own row stays where the user left it.
    return {[&daten] { return daten.RecordCount(); },
            [&daten](int zeile, const QString& feld) { return FeldInZeile(daten, zeile, feld); }};
}

TExportQuelle ExportQuelle(const TSqlWindowModel& modell) {
    return {[&modell] { return modell.RowCount(); }, [&modell](int zeile, const QString& feld) { return modell.Value(zeile, feld); }};
}

QString ExportWert(const QVariant& wert, const TExportSpalte& spalte, const TExportOptionen& o) {
    if (wert.isNull())
        return QString();
    switch (spalte.Art) {
    case TSpaltenart::Ganzzahl:
        return QString::number(wert.toLongLong());
    case TSpaltenart::Betrag:
        return Zahltext(wert.toDouble(), spalte.Stellen, true, o);
    case TSpaltenart::Zahl:
        return FreieZahl(wert.toDouble(), o);
    case TSpaltenart::Datum:
        return AlsZeitpunkt(wert).date().toString(o.Datumsformat);
    case TSpaltenart::DatumZeit:
        return AlsZeitpunkt(wert).toString(o.Datumsformat + QLatin1Char(' ') + o.Zeitformat);
    case TSpaltenart::Wahrheitswert:
        return wert.toBool() ? o.Wahr : o.Falsch;
    case TSpaltenart::Text:
        break;
    }
    if (IstDatum(wert))
        return AlsZeitpunkt(wert).toString(o.Datumsformat);
    return wert.toString();
}

namespace {
// What a spreadsheet runs as a formula when a cell begins with it.
bool IstFormelzeichen(QChar c) {
    return c == QLatin1Char('=') || c == QLatin1Char('+') || c == QLatin1Char('-') || c == QLatin1Char('@') ||
           c == QLatin1Char('\t') || c == QLatin1Char('\r');
}
} // namespace

QString FormelGeschuetzt(const QString& zelle) {
    if (zelle.isEmpty())
        return zelle;
    // A sign before digits, points and commas only is a number to every spreadsheet, never a formula.
    static const QRegularExpression zahl(QStringLiteral("^[+-]?[0-9][0-9.,]*$"));
    const bool formel = IstFormelzeichen(zelle.front()) && !zahl.match(zelle).hasMatch();
    const bool schonGeschuetzt =
        zelle.size() > 1 && zelle.front() == QLatin1Char('\'') && (IstFormelzeichen(zelle.at(1)) || zelle.at(1) == QLatin1Char('\''));
    return formel || schonGeschuetzt ? QLatin1Char('\'') + zelle : zelle;
}

QString FormelschutzEntfernt(const QString& zelle) {
    if (zelle.size() > 1 && zelle.front() == QLatin1Char('\'') && (IstFormelzeichen(zelle.at(1)) || zelle.at(1) == QLatin1Char('\'')))
        return zelle.mid(1);
    return zelle;
}

TExportErgebnis ExportiereTabelle(const QList<TExportSpalte>& spalten, const TExportQuelle& quelle,
                                  const TExportOptionen& optionen) {
    if (optionen.Format == TExportFormat::Zwischenablage)
        throw EDatencheck(QStringLiteral("Die Zwischenablage ist keine Datei."));
    TExportOptionen o = optionen;
    o.Datei = ExportDateiname(optionen.Datei, optionen.Format);
    PruefeOrdner(o.Datei);
    if (o.Format == TExportFormat::Rtf || o.Format == TExportFormat::Pdf) {
        const TExportDateiSchreiber schreiber = Schreiber().value(int(o.Format));
        if (!schreiber)
            throw EDatencheck(QStringLiteral("Das Format %1 ist in dieser Programmversion nicht verfügbar.")
                                  .arg(ExportFormatNamen().value(int(o.Format))));
        TExportErgebnis e = schreiber(spalten, quelle, o);
        e.Datei = o.Datei;
        return e;
    }
    if (o.Format == TExportFormat::Excel || o.Format == TExportFormat::Word) {
        TExportErgebnis e = o.Format == TExportFormat::Excel ? SchreibeExcel(spalten, quelle, o) : SchreibeWordDokument(spalten, quelle, o);
        e.Datei = o.Datei;
        return e;
    }
    QSaveFile datei(o.Datei);
    if (!datei.open(QIODevice::WriteOnly))
        Schreibfehler(o.Datei, datei.errorString());
    TExportErgebnis e;
    switch (o.Format) {
    case TExportFormat::Html: e = SchreibeHtml(spalten, quelle, o, datei); break;
    case TExportFormat::Xml: e = SchreibeXml(spalten, quelle, datei); break;
    case TExportFormat::Xls: {
        const QByteArray mappe = XlsArbeitsmappe(spalten, quelle, o, e.Zeilen);
        if (datei.write(mappe) != mappe.size())
            Schreibfehler(o.Datei, datei.errorString());
        break;
    }
    default: e = SchreibeText(spalten, quelle, o, datei); break;
    }
    if (!datei.commit())
        Schreibfehler(o.Datei, datei.errorString());
    e.Datei = o.Datei;
    return e;
}

QString ExportText(const QList<TExportSpalte>& spalten, const TExportQuelle& quelle, const TExportOptionen& optionen) {
    const QString tab = QStringLiteral("\t");
    const QString ende = ZeilenEnde(TExportFormat::Zwischenablage);
    QString text;
    if (optionen.Titelzeile)
        text += Zeilentext(spalten, [&](int i) { return FormelGeschuetzt(spalten.at(i).Titel); }, tab) + ende;
    const int n = quelle.Zeilen();
    for (int z = 0; z < n; ++z)
        text += Zeilentext(spalten, [&](int i) { return TabellenZelle(quelle.Wert(z, spalten.at(i).Feld), spalten.at(i), optionen); }, tab) + ende;
    return text;
}
