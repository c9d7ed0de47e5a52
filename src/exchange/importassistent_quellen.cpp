#include "exchange/importassistent_quellen.h"

#include "core/exceptions.h"
#include "core/rules/datenaustausch.h"
#include "exchange/importassistent_datenbanken.h"
#include "exchange/importassistent_html.h"
#include "exchange/importassistent_word.h"
#include "exchange/importdateiart.h"
#include "exchange/importquelle_dbase.h"
#include "exchange/importquelle_intern.h"
#include "exchange/importquelle_kalender.h"
#include "exchange/importquelle_paradox.h"
#include "exchange/importquelle_spss.h"
#include "exchange/importquelle_wps.h"

#include <QDate>
#include <QDateTime>
#include <QFileInfo>
#include <QLocale>
#include <QRegularExpression>
#include <QXmlStreamReader>
#include <cmath>
#include <freexl.h>
#include <zip.h>

namespace {

// ---- Delimited text ----

void LiesCsv(const QByteArray& bytes, const TImportQuellOptionen& o, TZeilensammler& sammler) {
    const bool utf8 = HasUtf8Bom(bytes);
    const QString text = DecodeImportLine(utf8 ? bytes.mid(3) : bytes, utf8);
    const QChar trenner = o.Trennzeichen;
    const QChar begrenzer = o.Textbegrenzer;
    int zeile = 1;       // the physical line being read
    int zeilenanfang = 1;  // the line the row began on
    QVariantList zellen;
    QString feld;
    bool inBegrenzung = false;
    bool feldBegonnen = false;
    auto feldEnde = [&] {
        ImportSpaltenPruefen(zeilenanfang, int(zellen.size()));
        zellen << QVariant(feld);
        feld.clear();
        feldBegonnen = false;
    };
    const qsizetype n = text.size();
    for (qsizetype i = 0; i < n; ++i) {
        const QChar c = text.at(i);
        if (inBegrenzung) {
            if (c == begrenzer) {
                if (i + 1 < n && text.at(i + 1) == begrenzer) {
                    feld += c;
                    ++i;
                } else {
                    inBegrenzung = false;
                }
            } else {
                if (c == QLatin1Char('\n'))
                    ++zeile;
                feld += c;
            }
            continue;
        }
        if (c == QLatin1Char('\r') && i + 1 < n && text.at(i + 1) == QLatin1Char('\n'))
            continue;
        if (c == QLatin1Char('\n') || c == QLatin1Char('\r')) {
            feldEnde();
            sammler.Zeile(zeilenanfang, zellen);
            zellen.clear();
            zeilenanfang = ++zeile;
            continue;
        }
        if (!trenner.isNull() && c == trenner) {
            feldEnde();
            continue;
        }
        if (!begrenzer.isNull() && c == begrenzer && !feldBegonnen && feld.trimmed().isEmpty()) {
            feld.clear();
            inBegrenzung = true;
            feldBegonnen = true;
            continue;
        }
        feld += c;
        if (!c.isSpace())
            feldBegonnen = true;
    }
    if (inBegrenzung)
        throw EDatencheck(QStringLiteral("Zeile %1, Feld %2: der Text wird bis zum Ende der Datei nicht geschlossen")
                              .arg(zeilenanfang)
                              .arg(zellen.size() + 1));
    if (!feld.isEmpty() || !zellen.isEmpty()) {
        feldEnde();
        sammler.Zeile(zeilenanfang, zellen);
    }
}

// ---- The export wizard's XML ----

QVariant XmlWert(const QString& text, const QString& art, int nummer, int k, const QString& feld) {
    if (text.isEmpty())
        return QVariant();
    bool ok = true;
    QVariant w;
    if (art == QLatin1String("Ganzzahl")) {
        w = text.toLongLong(&ok);
    } else if (art == QLatin1String("Zahl") || art == QLatin1String("Betrag")) {
        const double d = QLocale::c().toDouble(text, &ok);
        ok = ok && std::isfinite(d);
        w = d;
    } else if (art == QLatin1String("Datum") || art == QLatin1String("DatumZeit")) {
        QDateTime d = QDateTime::fromString(text, Qt::ISODate);
        if (!d.isValid())
            d = QDate::fromString(text, Qt::ISODate).startOfDay();
        if (!d.isValid())
            throw EDatencheck(QStringLiteral("Zeile %1, Feld %2 (%3): %4 ist kein Datum").arg(nummer).arg(k).arg(feld, ImportZitat(text)));
        w = d;
    } else if (art == QLatin1String("Wahrheitswert")) {
        ok = text == QLatin1String("true") || text == QLatin1String("false");
        w = text == QLatin1String("true");
    } else {
        return text;
    }
    if (!ok)
        throw EDatencheck(QStringLiteral("Zeile %1, Feld %2 (%3): %4 ist keine Zahl").arg(nummer).arg(k).arg(feld, ImportZitat(text)));
    return w;
}

void LiesXml(const QByteArray& bytes, const TImportSpaltenEmpfaenger& spaltenEmpfaenger, const TImportZeilenEmpfaenger& zeileEmpfaenger) {
    QXmlStreamReader x(bytes);
    QStringList spalten;
    QStringList arten;
    QHash<QString, int> index;
    bool spaltenGemeldet = false;
    int nummer = 0;
    auto fehler = [&](const QString& was) {
        throw EDatencheck(QStringLiteral("Die XML-Datei ist in Zeile %1, Spalte %2 fehlerhaft: %3").arg(x.lineNumber()).arg(x.columnNumber()).arg(was));
    };
    auto melden = [&] {
        if (!spaltenGemeldet) {
            spaltenGemeldet = true;
            if (spaltenEmpfaenger)
                spaltenEmpfaenger(spalten);
        }
    };
    if (!x.readNextStartElement() || x.name() != QLatin1String("Export"))
        fehler(x.hasError() ? x.errorString() : QStringLiteral("das Element Export fehlt"));
    while (x.readNextStartElement()) {
        if (x.name() == QLatin1String("Spalten")) {
            if (spaltenGemeldet)
                fehler(QStringLiteral("die Spalten stehen nach den Zeilen"));
            while (x.readNextStartElement()) {
                if (x.name() != QLatin1String("Spalte"))
                    fehler(QStringLiteral("unerwartetes Element ") + x.name().toString());
                const QString feld = x.attributes().value(QLatin1String("Feld")).toString();
                if (feld.isEmpty() || index.contains(feld))
                    fehler(QStringLiteral("eine Spalte ohne Namen oder doppelt: ") + ImportZitat(feld));
                ImportSpaltenPruefen(x.lineNumber(), int(spalten.size()));
                index.insert(feld, int(spalten.size()));
                spalten << feld;
                arten << x.attributes().value(QLatin1String("Art")).toString();
                x.skipCurrentElement();
            }
        } else if (x.name() == QLatin1String("Zeile")) {
            melden();
            ++nummer;
            QVariantList zellen;
            zellen.resize(spalten.size());
            while (x.readNextStartElement()) {
                if (x.name() != QLatin1String("Wert"))
                    fehler(QStringLiteral("unerwartetes Element ") + x.name().toString());
                const QString feld = x.attributes().value(QLatin1String("Feld")).toString();
                const auto it = index.constFind(feld);
                if (it == index.cend())
                    fehler(QStringLiteral("unbekannte Spalte ") + ImportZitat(feld));
                const QString text = x.readElementText(QXmlStreamReader::ErrorOnUnexpectedElement);
                if (x.hasError())
                    fehler(x.errorString());
                zellen[*it] = XmlWert(text, arten.at(*it), nummer, *it + 1, feld);
            }
            if (x.hasError())
                fehler(x.errorString());
            if (!ImportZeileLeer(zellen) && zeileEmpfaenger)
                zeileEmpfaenger(TImportQuellzeile{nummer, zellen});
        } else {
            fehler(QStringLiteral("unerwartetes Element ") + x.name().toString());
        }
    }
    if (x.hasError())
        fehler(x.errorString());
    melden();
}

// ---- Workbooks of the old format ----

// The cells of the first sheet, read by libfreexl in the child (it reads only files).
void XlsKind(const QByteArray& pfad, TKindAusgabe& aus) {
    const void* mappe = nullptr;
    const int rc = freexl_open(pfad.constData(), &mappe);
    if (rc != FREEXL_OK || !mappe)
        aus.Fehler(QStringLiteral("Die Datei ist keine lesbare Excel-Arbeitsmappe (.xls, Fehler %1).").arg(rc));
    unsigned int blaetter = 0;
    if (freexl_get_info(mappe, FREEXL_BIFF_SHEET_COUNT, &blaetter) != FREEXL_OK || blaetter == 0)
        aus.Fehler(QStringLiteral("Die Excel-Arbeitsmappe hat kein Tabellenblatt."));
    unsigned int passwort = 0;
    if (freexl_get_info(mappe, FREEXL_BIFF_PASSWORD, &passwort) == FREEXL_OK && passwort == FREEXL_BIFF_OBFUSCATED)
        aus.Fehler(QStringLiteral("Die Excel-Arbeitsmappe ist mit einem Kennwort geschützt."));
    unsigned int zeilen = 0;
    unsigned short spalten = 0;
    if (freexl_select_active_worksheet(mappe, 0) != FREEXL_OK || freexl_worksheet_dimensions(mappe, &zeilen, &spalten) != FREEXL_OK)
        aus.Fehler(QStringLiteral("Das erste Tabellenblatt der Excel-Arbeitsmappe kann nicht gelesen werden."));
    for (unsigned int r = 0; r < zeilen; ++r) {
        aus.Zeile(int(r + 1));
        for (unsigned short c = 0; c < spalten; ++c) {
            FreeXL_CellValue v{};
            if (freexl_get_cell_value(mappe, r, c, &v) != FREEXL_OK)
                aus.Fehler(QStringLiteral("Zeile %1, Feld %2: die Zelle der Excel-Arbeitsmappe ist nicht lesbar").arg(r + 1).arg(c + 1));
            switch (v.type) {
            case FREEXL_CELL_INT: aus.Zelle(qlonglong(v.value.int_value)); break;
            case FREEXL_CELL_DOUBLE: aus.Zelle(v.value.double_value); break;
            case FREEXL_CELL_TEXT:
            case FREEXL_CELL_SST_TEXT:
            case FREEXL_CELL_TIME: aus.Zelle(QString::fromUtf8(v.value.text_value ? v.value.text_value : "")); break;
            case FREEXL_CELL_DATE:
            case FREEXL_CELL_DATETIME: {
                const QString t = QString::fromUtf8(v.value.text_value ? v.value.text_value : "");
                QDateTime d = QDateTime::fromString(t, QStringLiteral("yyyy-MM-dd HH:mm:ss"));
                if (!d.isValid())
                    d = QDate::fromString(t, QStringLiteral("yyyy-MM-dd")).startOfDay();
                aus.Zelle(d.isValid() ? QVariant(d) : QVariant(t));
                break;
            }
            default: aus.Zelle(QVariant()); break;
            }
        }
    }
    freexl_close(mappe);
}

void LiesXls(const QByteArray& bytes, TZeilensammler& sammler) {
    LiesImKind({bytes, QStringLiteral("xls"), {}}, QStringLiteral("Die Datei ist keine lesbare Excel-Arbeitsmappe (.xls)."), XlsKind, sammler);
}

// ---- Office Open XML workbooks ----

struct TZip {
    zip_t* z = nullptr;
    ~TZip() {
        if (z)
            zip_discard(z);
    }
};

void XlsxKaputt(const QString& was) { throw EDatencheck(QStringLiteral("Die Excel-Arbeitsmappe (.xlsx) ist beschädigt: ") + was); }

// One part of the workbook, unpacked; empty when it is missing and `noetig` is off.
QByteArray XlsxTeil(zip_t* z, const QString& name, bool noetig) {
    const QByteArray n = name.toUtf8();
    zip_stat_t st;
    zip_stat_init(&st);
    if (zip_stat(z, n.constData(), 0, &st) != 0) {
        if (noetig)
            XlsxKaputt(name + QStringLiteral(" fehlt"));
        return {};
    }
    if ((st.valid & ZIP_STAT_SIZE) == 0 || st.size > zip_uint64_t(kImportassistentMaxEntpackt))
        XlsxKaputt(name + QStringLiteral(" ist zu groß"));
    zip_file_t* f = zip_fopen(z, n.constData(), 0);
    if (!f)
        XlsxKaputt(name + QStringLiteral(" ist nicht lesbar"));
    QByteArray inhalt;
    inhalt.resize(qsizetype(st.size));
    const zip_int64_t gelesen = st.size ? zip_fread(f, inhalt.data(), st.size) : 0;
    zip_fclose(f);
    if (gelesen < 0 || zip_uint64_t(gelesen) != st.size)
        XlsxKaputt(name + QStringLiteral(" ist nicht lesbar"));
    return inhalt;
}

void XmlPruefen(const QXmlStreamReader& x, const QString& teil) {
    if (x.hasError())
        XlsxKaputt(teil + QStringLiteral(", Zeile %1: ").arg(x.lineNumber()) + x.errorString());
}

// The first sheet's part: the workbook's first <sheet> and its relation.
QString XlsxErstesBlatt(zip_t* z) {
    const QByteArray mappe = XlsxTeil(z, QStringLiteral("xl/workbook.xml"), false);
    const QByteArray bez = XlsxTeil(z, QStringLiteral("xl/_rels/workbook.xml.rels"), false);
    QString rid;
    if (!mappe.isEmpty()) {
        QXmlStreamReader x(mappe);
        while (!x.atEnd() && rid.isEmpty()) {
            if (x.readNext() == QXmlStreamReader::StartElement && x.name() == QLatin1String("sheet"))
                for (const QXmlStreamAttribute& a : x.attributes())
                    if (a.name() == QLatin1String("id"))
                        rid = a.value().toString();
        }
        XmlPruefen(x, QStringLiteral("xl/workbook.xml"));
    }
    if (!rid.isEmpty() && !bez.isEmpty()) {
        QXmlStreamReader x(bez);
        while (!x.atEnd()) {
            if (x.readNext() == QXmlStreamReader::StartElement && x.name() == QLatin1String("Relationship") &&
                x.attributes().value(QLatin1String("Id")) == rid) {
                QString ziel = x.attributes().value(QLatin1String("Target")).toString();
                if (ziel.startsWith(QLatin1Char('/')))
                    return ziel.mid(1);
                return QStringLiteral("xl/") + ziel;
            }
        }
        XmlPruefen(x, QStringLiteral("xl/_rels/workbook.xml.rels"));
    }
    return QStringLiteral("xl/worksheets/sheet1.xml");
}

QStringList XlsxTexte(zip_t* z) {
    const QByteArray teil = XlsxTeil(z, QStringLiteral("xl/sharedStrings.xml"), false);
    QStringList texte;
    if (teil.isEmpty())
        return texte;
    QXmlStreamReader x(teil);
    QString aktuell;
    bool inSi = false;
    while (!x.atEnd()) {
        const auto t = x.readNext();
        if (t == QXmlStreamReader::StartElement) {
            if (x.name() == QLatin1String("si")) {
                inSi = true;
                aktuell.clear();
            } else if (inSi && x.name() == QLatin1String("t")) {
                aktuell += x.readElementText();
            } else if (inSi && (x.name() == QLatin1String("rPh"))) {
                x.skipCurrentElement();  // phonetic hints are no part of the text
            }
        } else if (t == QXmlStreamReader::EndElement && x.name() == QLatin1String("si")) {
            inSi = false;
            texte << aktuell;
        }
    }
    XmlPruefen(x, QStringLiteral("xl/sharedStrings.xml"));
    return texte;
}

// The column of a cell reference ("AB12" → 27), -1 when it is none.
int XlsxSpalte(QStringView ref) {
    int s = 0;
    int i = 0;
    for (; i < ref.size() && ref.at(i).isLetter(); ++i) {
        const char16_t c = ref.at(i).toUpper().unicode();
        if (c < u'A' || c > u'Z')
            return -1;
        s = s * 26 + (c - u'A' + 1);
        if (s > kImportassistentMaxSpalten + 1)
            return kImportassistentMaxSpalten;
    }
    return i == 0 ? -1 : s - 1;
}

void LiesXlsx(const QByteArray& bytes, TZeilensammler& sammler) {
    zip_error_t fehler;
    zip_error_init(&fehler);
    zip_source_t* quelle = zip_source_buffer_create(bytes.constData(), zip_uint64_t(bytes.size()), 0, &fehler);
    if (!quelle)
        XlsxKaputt(QStringLiteral("kein ZIP-Archiv"));
    TZip z;
    z.z = zip_open_from_source(quelle, ZIP_RDONLY, &fehler);
    zip_error_fini(&fehler);
    if (!z.z) {
        zip_source_free(quelle);
        throw EDatencheck(QStringLiteral("Die Datei ist keine lesbare Excel-Arbeitsmappe (.xlsx)."));
    }
    const QStringList texte = XlsxTexte(z.z);
    const QString blattName = XlsxErstesBlatt(z.z);
    const QByteArray blatt = XlsxTeil(z.z, blattName, true);
    QXmlStreamReader x(blatt);
    int zeileNr = 0;
    QVariantList zellen;
    bool inZeile = false;
    while (!x.atEnd()) {
        const auto t = x.readNext();
        if (t == QXmlStreamReader::StartElement && x.name() == QLatin1String("row")) {
            bool ok = false;
            const int r = x.attributes().value(QLatin1String("r")).toInt(&ok);
            zeileNr = ok && r > zeileNr ? r : zeileNr + 1;
            zellen.clear();
            inZeile = true;
        } else if (t == QXmlStreamReader::EndElement && x.name() == QLatin1String("row")) {
            inZeile = false;
            sammler.Zeile(zeileNr, zellen);
        } else if (t == QXmlStreamReader::StartElement && x.name() == QLatin1String("c") && inZeile) {
            const QString typ = x.attributes().value(QLatin1String("t")).toString();
            int spalte = XlsxSpalte(x.attributes().value(QLatin1String("r")));
            if (spalte < 0)
                spalte = int(zellen.size());
            ImportSpaltenPruefen(zeileNr, spalte);
            QString v;
            QString inline_;
            while (x.readNextStartElement()) {
                if (x.name() == QLatin1String("v")) {
                    v = x.readElementText();
                } else if (x.name() == QLatin1String("is")) {
                    while (x.readNextStartElement()) {
                        if (x.name() == QLatin1String("t"))
                            inline_ += x.readElementText();
                        else if (x.name() == QLatin1String("r")) {
                            while (x.readNextStartElement()) {
                                if (x.name() == QLatin1String("t"))
                                    inline_ += x.readElementText();
                                else
                                    x.skipCurrentElement();
                            }
                        } else
                            x.skipCurrentElement();
                    }
                } else {
                    x.skipCurrentElement();
                }
            }
            XmlPruefen(x, blattName);
            QVariant wert;
            if (typ == QLatin1String("s")) {
                bool ok = false;
                const int i = v.toInt(&ok);
                if (!ok || i < 0 || i >= texte.size())
                    XlsxKaputt(QStringLiteral("Zeile %1, Feld %2: ein Text fehlt").arg(zeileNr).arg(spalte + 1));
                wert = texte.at(i);
            } else if (typ == QLatin1String("inlineStr")) {
                wert = inline_;
            } else if (typ == QLatin1String("str") || typ == QLatin1String("e")) {
                wert = v;
            } else if (typ == QLatin1String("b")) {
                wert = v == QLatin1String("1");
            } else if (!v.isEmpty()) {
                bool ok = false;
                const double d = QLocale::c().toDouble(v, &ok);
                if (!ok || !std::isfinite(d))
                    XlsxKaputt(QStringLiteral("Zeile %1, Feld %2: %3 ist keine Zahl").arg(zeileNr).arg(spalte + 1).arg(ImportZitat(v)));
                wert = d;
            }
            if (zellen.size() <= spalte)
                zellen.resize(spalte + 1);
            zellen[spalte] = wert;
        }
    }
    XmlPruefen(x, blattName);
}

// ---- HTML pages ----

void LiesHtml(const QString& html, const TImportQuellOptionen& o, TZeilensammler& sammler) {
    const int anzahl = LiesHtmlTabelle(html, o.Tabelle, [&](int nummer, const QVariantList& zellen) { sammler.Zeile(nummer, zellen); });
    if (anzahl == 0)
        throw EDatencheck(QStringLiteral("Die HTML-Seite enthält keine Tabelle."));
    if (o.Tabelle < 1 || o.Tabelle > anzahl)
        throw EDatencheck(anzahl == 1 ? QStringLiteral("Die HTML-Seite enthält nur eine Tabelle, nicht Tabelle %1.").arg(o.Tabelle)
                                      : QStringLiteral("Die HTML-Seite enthält nur %1 Tabellen, nicht Tabelle %2.").arg(anzahl).arg(o.Tabelle));
}

// The first line of a text that holds more than blanks.
QStringView ErsteZeile(const QString& text) {
    qsizetype anfang = 0;
    while (anfang < text.size()) {
        qsizetype ende = text.indexOf(QLatin1Char('\n'), anfang);
        if (ende < 0)
            ende = text.size();
        const QStringView zeile = QStringView(text).mid(anfang, ende - anfang);
        if (!zeile.trimmed().isEmpty())
            return zeile;
        anfang = ende + 1;
    }
    return {};
}

bool HtmlHatTabelle(const QString& html) { return html.contains(QLatin1String("<table"), Qt::CaseInsensitive); }

// ---- Conversion ----

const QRegularExpression& DatumMuster() {
    static const QRegularExpression m(QStringLiteral("^(\\d{1,2})\\.(\\d{1,2})\\.(\\d{4})(?:\\s+(\\d{1,2}):(\\d{2})(?::(\\d{2}))?)?$"));
    return m;
}

// A number in a text cell of source column `spalte`, read as the column (or the user's choice) writes
// numbers; `fehler` refuses the cell with the reason.
template <class Fehler>
double TextZahl(const QString& text, int spalte, const TImportZahlformate* formate, const Fehler& fehler) {
    const TImportTextzahl z = ImportTextzahlLesen(text, spalte, formate);
    if (!z.Gelesen)
        fehler(text, QStringLiteral("ist ") + z.Grund);
    return z.Wert;
}

}  // namespace

namespace {

// The readers of the formats above, as the table of formats calls them.
template <void (*lesen)(const QByteArray&, const TImportQuellOptionen&, TZeilensammler&)>
void Tabelle(const QByteArray& bytes, const TImportQuellOptionen& o, const TImportSpaltenEmpfaenger& spalten,
             const TImportZeilenEmpfaenger& zeile) {
    TZeilensammler sammler(o.Titelzeile, spalten, zeile, true);
    lesen(bytes, o, sammler);
    sammler.Ende();
}
void CsvLesen(const QByteArray& bytes, const TImportQuellOptionen& o, TZeilensammler& s) { LiesCsv(bytes, o, s); }
void XlsLesen(const QByteArray& bytes, const TImportQuellOptionen&, TZeilensammler& s) { LiesXls(bytes, s); }
void XlsxLesen(const QByteArray& bytes, const TImportQuellOptionen&, TZeilensammler& s) { LiesXlsx(bytes, s); }
void HtmlLesen(const QByteArray& bytes, const TImportQuellOptionen& o, TZeilensammler& s) { LiesHtml(HtmlDateiText(bytes), o, s); }
void XmlLesen(const QByteArray& bytes, const TImportQuellOptionen&, const TImportSpaltenEmpfaenger& spalten, const TImportZeilenEmpfaenger& zeile) {
    LiesXml(bytes, spalten, zeile);
}
void WordLesen(const QByteArray& bytes, const TImportQuellOptionen& o, TZeilensammler& s) {
    LiesWordTabelle(bytes, o.Tabelle, [&](int nummer, const QVariantList& zellen) { s.Zeile(nummer, zellen); });
}
void AccessLesen(const QByteArray& bytes, const TImportQuellOptionen& o, const TImportSpaltenEmpfaenger& spalten,
                 const TImportZeilenEmpfaenger& zeile) {
    LiesAccessImport(TAccessQuelle{QString(), bytes}, o.TabellenName, spalten, zeile);
}

}  // namespace

// The one place that lists the wizards' formats: a new format is a line here (its enumerator appended to
// TImportQuellformat) and the reader in a file of its own.
const QList<TImportQuellformatInfo>& ImportQuellformate() {
    using F = TImportQuellformat;
    static const QList<TImportQuellformatInfo> formate{
        {F::Csv, QStringLiteral("Text (CSV)"), {QStringLiteral("csv"), QStringLiteral("txt")}, Tabelle<CsvLesen>, false, true, true},
        {F::Xml, QStringLiteral("XML"), {QStringLiteral("xml")}, XmlLesen},
        {F::Xls, QStringLiteral("Excel (.xls)"), {QStringLiteral("xls")}, Tabelle<XlsLesen>, false, true},
        {F::Xlsx, QStringLiteral("Excel (.xlsx)"), {QStringLiteral("xlsx")}, Tabelle<XlsxLesen>, false, true},
        {F::Html, QStringLiteral("HTML-Seite"), {QStringLiteral("htm"), QStringLiteral("html")}, Tabelle<HtmlLesen>, true, true},
        {F::Zwischenablage, QStringLiteral("Zwischenablage"), {}, nullptr, true, true, true},
        {F::Access, QStringLiteral("Access-Datenbank (.mdb, .accdb)"), {QStringLiteral("mdb"), QStringLiteral("accdb")}, AccessLesen, false, false, false,
         true},
        {F::Word, QStringLiteral("Word-Dokument (.doc, .docx)"), {QStringLiteral("doc"), QStringLiteral("docx")}, Tabelle<WordLesen>, true, true},
        {F::Odbc, QStringLiteral("ODBC-Datenquelle"), {}, nullptr, false, false, false, true},
        {F::DBase, QStringLiteral("dBase / FoxPro (.dbf)"), {QStringLiteral("dbf")}, LiesDBase},
        {F::Paradox, QStringLiteral("Paradox (.db)"), {QStringLiteral("db")}, LiesParadox},
        {F::Lotus, QStringLiteral("Lotus 1-2-3 (.wks, .wk1 – .wk4)"),
         {QStringLiteral("wk1"), QStringLiteral("wks"), QStringLiteral("wk2"), QStringLiteral("wk3"), QStringLiteral("wk4"), QStringLiteral("123")},
         LiesLotus, true, true},
        {F::Quattro, QStringLiteral("Quattro Pro (.wq1, .wb1 – .wb3, .qpw)"),
         {QStringLiteral("wq1"), QStringLiteral("wq2"), QStringLiteral("wb1"), QStringLiteral("wb2"), QStringLiteral("wb3"), QStringLiteral("qpw")},
         LiesQuattro, true, true},
        {F::Spss, QStringLiteral("SPSS (.sav, .por)"), {QStringLiteral("sav"), QStringLiteral("por")}, LiesSpss},
        {F::Kalender, QStringLiteral("vCalendar / iCalendar (.vcs, .ics)"), {QStringLiteral("ics"), QStringLiteral("vcs")}, LiesKalender},
    };
    return formate;
}

const TImportQuellformatInfo& ImportQuellformatInfo(TImportQuellformat format) {
    const auto& formate = ImportQuellformate();
    const int i = int(format);
    Q_ASSERT(i >= 0 && i < formate.size() && formate.at(i).Format == format);
    return formate.at(qBound(0, i, int(formate.size()) - 1));
}

TImportQuellformat ImportQuellformatVonDatei(const QString& datei) {
    const QString endung = QFileInfo(datei).suffix().toLower();
    for (const TImportQuellformatInfo& f : ImportQuellformate())
        if (f.Endungen.contains(endung) && f.Format != TImportQuellformat::Csv)
            return f.Format;
    return TImportQuellformat::Csv;
}

void LiesImportquelle(const QByteArray& bytes, TImportQuellformat format, const TImportQuellOptionen& optionen,
                      const TImportSpaltenEmpfaenger& spalten, const TImportZeilenEmpfaenger& zeile) {
    ImportGroessePruefen(bytes.size());
    const TImportQuellformatInfo& f = ImportQuellformatInfo(ImportDateiartPruefen(bytes, format));
    if (!f.Lesen)
        throw EDatencheck(format == TImportQuellformat::Odbc ? QStringLiteral("Eine ODBC-Datenquelle wird nicht aus einer Datei gelesen.")
                                                             : QStringLiteral("Die Zwischenablage wird nicht aus einer Datei gelesen."));
    f.Lesen(bytes, optionen, spalten, zeile);
}

void LiesZwischenablage(const TImportZwischenablage& inhalt, const TImportQuellOptionen& optionen, const TImportSpaltenEmpfaenger& spalten,
                        const TImportZeilenEmpfaenger& zeile) {
    // Sizes as of a file: two bytes a character.
    ImportGroessePruefen(2 * (qint64(inhalt.Html.size()) + qint64(inhalt.Text.size())));
    TZeilensammler sammler(optionen.Titelzeile, spalten, zeile, true);
    if (HtmlHatTabelle(inhalt.Html)) {
        LiesHtml(inhalt.Html, optionen, sammler);
    } else if (!inhalt.Text.trimmed().isEmpty()) {
        TImportQuellOptionen o = optionen;
        if (ErsteZeile(inhalt.Text).contains(QLatin1Char('\t'))) {
            o.Trennzeichen = QLatin1Char('\t');
            o.Textbegrenzer = QLatin1Char('"');
        }
        // The text is read as UTF-8 with its mark, so no character is lost on the way.
        LiesCsv(QByteArray("\xEF\xBB\xBF") + inhalt.Text.toUtf8(), o, sammler);
    } else {
        throw EDatencheck(QStringLiteral("Die Zwischenablage enthält keine Tabelle und keinen Text."));
    }
    sammler.Ende();
}

QStringList NurImportSpalten(const std::function<void(const TImportSpaltenEmpfaenger&)>& lesen) {
    QStringList namen;
    struct TGenug {};
    try {
        lesen([&](const QStringList& s) {
            namen = s;
            throw TGenug{};
        });
    } catch (const TGenug&) {
    }
    return namen;
}

QStringList ImportquelleSpalten(const QByteArray& bytes, TImportQuellformat format, const TImportQuellOptionen& optionen) {
    return NurImportSpalten([&](const TImportSpaltenEmpfaenger& spalten) { LiesImportquelle(bytes, format, optionen, spalten, {}); });
}

TImportZieltyp ImportZieltypAusAccess(const QString& accessTyp) {
    TImportZieltyp t;
    const QString a = accessTyp.trimmed().toLower();
    static const QRegularExpression text(QStringLiteral("^text\\((\\d+)\\)$"));
    if (const auto m = text.match(a); m.hasMatch()) {
        t.Laenge = m.captured(1).toInt();
    } else if (a == QLatin1String("long") || a == QLatin1String("smallint") || a == QLatin1String("bigint") ||
               a == QLatin1String("counter") || a == QLatin1String("byte") || a == QLatin1String("integer") ||
               a == QLatin1String("yes/no")) {
        t.Art = TImportZieltyp::Ganzzahl;
    } else if (a == QLatin1String("double") || a == QLatin1String("single") || a == QLatin1String("currency")) {
        t.Art = TImportZieltyp::Zahl;
    } else if (a == QLatin1String("date/time")) {
        t.Art = TImportZieltyp::Datum;
    }
    t.Bereich = ImportTypbereich(a);
    return t;
}

QVariantMap ImportWerte(const TImportQuellzeile& zeile, const QList<TImportZuordnung>& zuordnung,
                        const QHash<QString, TImportZieltyp>& typen, const TImportZahlformate* formate) {
    QVariantMap werte;
    for (const TImportZuordnung& z : zuordnung) {
        if (z.Quelle < 0)
            continue;
        const QVariant roh = z.Quelle < zeile.Zellen.size() ? zeile.Zellen.at(z.Quelle) : QVariant();
        const TImportZieltyp typ = typen.value(z.Ziel);
        const int k = z.Quelle + 1;
        auto keineZahl = [&](const QString& text, const QString& was) {
            throw EDatencheck(QStringLiteral("Zeile %1, Feld %2 (%3): %4 %5").arg(zeile.Nummer).arg(k).arg(z.Ziel, ImportZitat(text), was));
        };
        const bool istText = roh.typeId() == QMetaType::QString;
        const QString text = istText ? roh.toString().trimmed() : QString();
        if (roh.isNull() || (istText && text.isEmpty())) {
            werte.insert(z.Ziel, typ.Art == TImportZieltyp::Text ? QVariant(QString()) : QVariant());
            continue;
        }
        switch (typ.Art) {
        case TImportZieltyp::Text: {
            QString t;
            if (istText)
                t = text;
            else if (roh.typeId() == QMetaType::Double)
                t = QString::number(roh.toDouble(), 'g', 15);
            else if (roh.typeId() == QMetaType::QDateTime)
                t = roh.toDateTime().toString(QStringLiteral("dd.MM.yyyy hh:mm:ss"));
            else if (roh.typeId() == QMetaType::Bool)
                t = roh.toBool() ? QStringLiteral("True") : QStringLiteral("False");
            else
                t = roh.toString();
            if (typ.Laenge > 0 && t.size() > typ.Laenge)
                keineZahl(t, QStringLiteral("ist länger als %1 Zeichen").arg(typ.Laenge));
            werte.insert(z.Ziel, t);
            break;
        }
        case TImportZieltyp::Ganzzahl:
        case TImportZieltyp::Zahl: {
            double d = 0;
            if (istText) {
                if (text == QLatin1String("True") || text == QLatin1String("False")) {
                    d = text == QLatin1String("True") ? 1 : 0;
                } else {
                    d = TextZahl(text, z.Quelle, formate, keineZahl);
                }
            } else if (roh.typeId() == QMetaType::Bool) {
                d = roh.toBool() ? 1 : 0;
            } else if (roh.typeId() == QMetaType::QDateTime) {
                keineZahl(roh.toDateTime().toString(QStringLiteral("dd.MM.yyyy")), QStringLiteral("ist keine Zahl"));
            } else {
                d = roh.toDouble();
            }
            if (!std::isfinite(d))
                keineZahl(istText ? text : QString::number(d, 'g', 15), QStringLiteral("ist keine Zahl"));
            if (typ.Art == TImportZieltyp::Ganzzahl && (d != std::floor(d) || std::fabs(d) > 9.0e15))
                keineZahl(istText ? text : QString::number(d, 'g', 15), QStringLiteral("ist keine ganze Zahl"));
            if (typ.Bereich && !ImportImBereich(d, *typ.Bereich))
                keineZahl(istText ? text : QString::number(d, 'g', 15), ImportBereichText(*typ.Bereich));
            if (typ.Art == TImportZieltyp::Ganzzahl) {
                werte.insert(z.Ziel, qlonglong(d));
            } else {
                werte.insert(z.Ziel, d);
            }
            break;
        }
        case TImportZieltyp::Datum: {
            QDateTime d;
            if (roh.typeId() == QMetaType::QDateTime) {
                d = roh.toDateTime();
            } else if (istText) {
                const auto m = DatumMuster().match(text);
                if (m.hasMatch()) {
                    const QDate tag(m.captured(3).toInt(), m.captured(2).toInt(), m.captured(1).toInt());
                    const QTime zeit = m.captured(4).isEmpty() ? QTime(0, 0)
                                                               : QTime(m.captured(4).toInt(), m.captured(5).toInt(), m.captured(6).toInt());
                    if (tag.isValid() && zeit.isValid())
                        d = QDateTime(tag, zeit);
                }
                if (!d.isValid())
                    keineZahl(text, QStringLiteral("ist kein Datum"));
            } else if (roh.typeId() == QMetaType::Double || roh.typeId() == QMetaType::LongLong) {
                // A workbook's serial date: days since 30 December 1899, the fraction the time of day.
                const double serie = roh.toDouble();
                if (serie < 0 || serie > 2958465)
                    keineZahl(QString::number(serie, 'g', 15), QStringLiteral("ist kein Datum"));
                const qint64 tage = qint64(std::floor(serie));
                const qint64 ms = qint64(std::llround((serie - double(tage)) * 86400000.0));
                d = QDateTime(QDate(1899, 12, 30).addDays(tage), QTime(0, 0)).addMSecs(ms);
            } else {
                keineZahl(roh.toString(), QStringLiteral("ist kein Datum"));
            }
            werte.insert(z.Ziel, d);
            break;
        }
        }
    }
    return werte;
}
