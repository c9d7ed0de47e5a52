#include "exchange/importassistent_quellen.h"

#include "core/exceptions.h"
#include "core/rules/datenaustausch.h"
#include "core/rules/kindprozess.h"
#include "core/rules/tabellenexport.h"
#include "exchange/importassistent_datenbanken.h"
#include "exchange/importassistent_html.h"
#include "exchange/importassistent_word.h"

#include <QDate>
#include <QDateTime>
#include <QFileInfo>
#include <QLocale>
#include <QRegularExpression>
#include <QTemporaryFile>
#include <QXmlStreamReader>
#include <cerrno>
#include <cmath>
#include <csignal>
#include <cstring>
#include <freexl.h>
#include <memory>
#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>
#include <zip.h>

namespace {

QString Zitat(const QString& wert) {
    // A refused value is shown as it stands, but a cell of a binary file must not flood the message.
    const QString kurz = wert.size() > 40 ? wert.left(40) + QStringLiteral("…") : wert;
    return QStringLiteral("„") + kurz + QStringLiteral("“");
}

void ZuGross(qint64 groesse) {
    if (groesse > kImportassistentMaxDatei)
        throw EDatencheck(QStringLiteral("Die Importdatei ist zu groß: höchstens %1 MB werden gelesen.").arg(kImportassistentMaxDatei / (1024 * 1024)));
}

void SpaltenPruefen(int nummer, int spalte) {
    if (spalte >= kImportassistentMaxSpalten)
        throw EDatencheck(QStringLiteral("Zeile %1, Feld %2: eine Zeile hat höchstens %3 Felder").arg(nummer).arg(spalte + 1).arg(kImportassistentMaxSpalten));
}

bool Leer(const QVariantList& zellen) {
    for (const QVariant& z : zellen)
        if (!z.isNull() && !(z.typeId() == QMetaType::QString && z.toString().trimmed().isEmpty()))
            return false;
    return true;
}

// The names of the title row (blank ones as "Feld<k>"), or Feld1 .. FeldN.
QStringList Spaltennamen(const QVariantList& titel, bool ausTitel, int anzahl) {
    QStringList namen;
    for (int k = 0; k < anzahl; ++k) {
        const QString t = ausTitel && k < titel.size() ? titel.at(k).toString().trimmed() : QString();
        namen << (t.isEmpty() ? QStringLiteral("Feld%1").arg(k + 1) : t);
    }
    return namen;
}

// Rows of a table source: the first non-blank row names the columns when asked, every further non-blank row
// is handed over. A text cell that an export guarded against spreadsheet formulas ("'=SUMME(A1)") is read as
// the text it was.
class TZeilensammler {
public:
    TZeilensammler(bool titelzeile, const TImportSpaltenEmpfaenger& spalten, const TImportZeilenEmpfaenger& zeile)
        : m_titel(titelzeile), m_spalten(spalten), m_zeile(zeile) {}

    void Zeile(int nummer, QVariantList zellen) {
        for (QVariant& z : zellen)
            if (z.typeId() == QMetaType::QString)
                z = FormelschutzEntfernt(z.toString());
        while (!zellen.isEmpty() && (zellen.last().isNull() || (zellen.last().typeId() == QMetaType::QString && zellen.last().toString().isEmpty())))
            zellen.removeLast();
        if (Leer(zellen))
            return;
        if (!m_begonnen) {
            m_begonnen = true;
            if (m_spalten)
                m_spalten(Spaltennamen(zellen, m_titel, int(zellen.size())));
            if (m_titel)
                return;
        }
        if (m_zeile)
            m_zeile(TImportQuellzeile{nummer, zellen});
    }
    void Ende() {
        if (!m_begonnen && m_spalten)
            m_spalten({});
    }

private:
    bool m_titel;
    const TImportSpaltenEmpfaenger& m_spalten;
    const TImportZeilenEmpfaenger& m_zeile;
    bool m_begonnen = false;
};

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
        SpaltenPruefen(zeilenanfang, int(zellen.size()));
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
            throw EDatencheck(QStringLiteral("Zeile %1, Feld %2 (%3): %4 ist kein Datum").arg(nummer).arg(k).arg(feld, Zitat(text)));
        w = d;
    } else if (art == QLatin1String("Wahrheitswert")) {
        ok = text == QLatin1String("true") || text == QLatin1String("false");
        w = text == QLatin1String("true");
    } else {
        return text;
    }
    if (!ok)
        throw EDatencheck(QStringLiteral("Zeile %1, Feld %2 (%3): %4 ist keine Zahl").arg(nummer).arg(k).arg(feld, Zitat(text)));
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
                    fehler(QStringLiteral("eine Spalte ohne Namen oder doppelt: ") + Zitat(feld));
                SpaltenPruefen(x.lineNumber(), int(spalten.size()));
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
                    fehler(QStringLiteral("unbekannte Spalte ") + Zitat(feld));
                const QString text = x.readElementText(QXmlStreamReader::ErrorOnUnexpectedElement);
                if (x.hasError())
                    fehler(x.errorString());
                zellen[*it] = XmlWert(text, arten.at(*it), nummer, *it + 1, feld);
            }
            if (x.hasError())
                fehler(x.errorString());
            if (!Leer(zellen) && zeileEmpfaenger)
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

// libfreexl reads untrusted workbooks with faults of its own (a crafted file makes it read outside its
// buffers), so it runs in a child process of its own: the child hands the cells over a pipe, and a child that
// crashes, hangs or ends early refuses the file instead of taking the program with it.
}  // namespace

// Present only in builds with a sanitizer (the fuzz targets); null otherwise.
extern "C" void __sanitizer_set_death_callback(void (*callback)()) __attribute__((weak));

namespace {

enum TXlsSatz : char { xsZeile = 'R', xsGanz = 'I', xsZahl = 'D', xsText = 'T', xsDatum = 'A', xsLeer = 'N', xsFehler = 'X', xsEnde = 'E' };
enum TXlsFehler : quint8 { xfOeffnen, xfBlatt, xfKennwort, xfDimension, xfZelle };
constexpr int kXlsSekunden = 30;

void XlsSchreiben(int fd, const QByteArray& b) { KindSchreiben(fd, b); }

template <typename T>
void XlsWert(QByteArray& b, T wert) {
    b.append(reinterpret_cast<const char*>(&wert), sizeof wert);
}

// The child: reads the workbook file and writes its cells; never returns. The handlers it inherits (a
// checking build's crash reports and its record of the input) belong to the parent: in the child a crash is
// only the end of the child.
[[noreturn]] void XlsKind(const QByteArray& pfad, int fd) {
    if (__sanitizer_set_death_callback)
        __sanitizer_set_death_callback(nullptr);
    for (int signal : {SIGALRM, SIGSEGV, SIGBUS, SIGABRT, SIGILL, SIGFPE})
        ::signal(signal, SIG_DFL);
    ::alarm(kXlsSekunden);
    // What the library (or a checker watching it) says on a broken file is the parent's refusal, not output.
    const int still = ::open("/dev/null", O_WRONLY);
    if (still >= 0) {
        ::dup2(still, STDOUT_FILENO);
        ::dup2(still, STDERR_FILENO);
    }
    auto fehler = [fd](TXlsFehler art, quint32 a, quint32 b) {
        QByteArray x(1, xsFehler);
        XlsWert(x, quint8(art));
        XlsWert(x, a);
        XlsWert(x, b);
        XlsSchreiben(fd, x);
        ::_exit(0);
    };
    const void* mappe = nullptr;
    const int rc = freexl_open(pfad.constData(), &mappe);
    if (rc != FREEXL_OK || !mappe)
        fehler(xfOeffnen, quint32(-rc), 0);
    unsigned int blaetter = 0;
    if (freexl_get_info(mappe, FREEXL_BIFF_SHEET_COUNT, &blaetter) != FREEXL_OK || blaetter == 0)
        fehler(xfBlatt, 0, 0);
    unsigned int passwort = 0;
    if (freexl_get_info(mappe, FREEXL_BIFF_PASSWORD, &passwort) == FREEXL_OK && passwort == FREEXL_BIFF_OBFUSCATED)
        fehler(xfKennwort, 0, 0);
    unsigned int zeilen = 0;
    unsigned short spalten = 0;
    if (freexl_select_active_worksheet(mappe, 0) != FREEXL_OK || freexl_worksheet_dimensions(mappe, &zeilen, &spalten) != FREEXL_OK)
        fehler(xfDimension, 0, 0);
    QByteArray b;
    for (unsigned int r = 0; r < zeilen; ++r) {
        b.append(xsZeile);
        XlsWert(b, quint32(r + 1));
        for (unsigned short c = 0; c < spalten; ++c) {
            FreeXL_CellValue v{};
            if (freexl_get_cell_value(mappe, r, c, &v) != FREEXL_OK) {
                XlsSchreiben(fd, b);
                fehler(xfZelle, r + 1, quint32(c) + 1);
            }
            switch (v.type) {
            case FREEXL_CELL_INT:
                b.append(xsGanz);
                XlsWert(b, qint64(v.value.int_value));
                break;
            case FREEXL_CELL_DOUBLE:
                b.append(xsZahl);
                XlsWert(b, v.value.double_value);
                break;
            case FREEXL_CELL_TEXT:
            case FREEXL_CELL_SST_TEXT:
            case FREEXL_CELL_DATE:
            case FREEXL_CELL_DATETIME:
            case FREEXL_CELL_TIME: {
                const QByteArray t = v.value.text_value ? QByteArray(v.value.text_value) : QByteArray();
                b.append(v.type == FREEXL_CELL_DATE || v.type == FREEXL_CELL_DATETIME ? xsDatum : xsText);
                XlsWert(b, quint32(t.size()));
                b.append(t);
                break;
            }
            default: b.append(xsLeer); break;
            }
        }
        if (b.size() > 65536) {
            XlsSchreiben(fd, b);
            b.clear();
        }
    }
    b.append(xsEnde);
    XlsSchreiben(fd, b);
    freexl_close(mappe);
    ::_exit(0);
}

// The cells the child handed over, read back into rows.
class TXlsLeser {
public:
    explicit TXlsLeser(const QByteArray& daten) : m_d(daten) {}
    void Lesen(TZeilensammler& sammler) {
        int nummer = 0;
        QVariantList zellen;
        bool ende = false;
        while (!ende) {
            const char art = Byte();
            if (art != xsZeile && art != xsEnde && art != xsFehler && nummer == 0)
                Kaputt();
            switch (art) {
            case xsZeile:
                if (nummer > 0)
                    sammler.Zeile(nummer, zellen);
                zellen.clear();
                nummer = int(Wert<quint32>());
                break;
            case xsGanz: Zelle(nummer, zellen, qlonglong(Wert<qint64>())); break;
            case xsZahl: Zelle(nummer, zellen, Wert<double>()); break;
            case xsText: Zelle(nummer, zellen, QString::fromUtf8(Text())); break;
            case xsDatum: {
                const QString t = QString::fromUtf8(Text());
                QDateTime d = QDateTime::fromString(t, QStringLiteral("yyyy-MM-dd HH:mm:ss"));
                if (!d.isValid())
                    d = QDate::fromString(t, QStringLiteral("yyyy-MM-dd")).startOfDay();
                Zelle(nummer, zellen, d.isValid() ? QVariant(d) : QVariant(t));
                break;
            }
            case xsLeer: Zelle(nummer, zellen, QVariant()); break;
            case xsFehler: {
                const quint8 f = Wert<quint8>();
                const quint32 a = Wert<quint32>();
                const quint32 b = Wert<quint32>();
                switch (f) {
                case xfOeffnen: throw EDatencheck(QStringLiteral("Die Datei ist keine lesbare Excel-Arbeitsmappe (.xls, Fehler -%1).").arg(a));
                case xfBlatt: throw EDatencheck(QStringLiteral("Die Excel-Arbeitsmappe hat kein Tabellenblatt."));
                case xfKennwort: throw EDatencheck(QStringLiteral("Die Excel-Arbeitsmappe ist mit einem Kennwort geschützt."));
                case xfZelle:
                    throw EDatencheck(QStringLiteral("Zeile %1, Feld %2: die Zelle der Excel-Arbeitsmappe ist nicht lesbar").arg(a).arg(b));
                default: throw EDatencheck(QStringLiteral("Das erste Tabellenblatt der Excel-Arbeitsmappe kann nicht gelesen werden."));
                }
            }
            case xsEnde:
                if (nummer > 0)
                    sammler.Zeile(nummer, zellen);
                ende = true;
                break;
            default: Kaputt();
            }
        }
    }

private:
    [[noreturn]] static void Kaputt() { throw EDatencheck(QStringLiteral("Die Datei ist keine lesbare Excel-Arbeitsmappe (.xls).")); }
    static void Zelle(int nummer, QVariantList& zellen, const QVariant& v) {
        SpaltenPruefen(nummer, int(zellen.size()));
        zellen << v;
    }
    char Byte() {
        if (m_pos >= m_d.size())
            Kaputt();
        return m_d.at(m_pos++);
    }
    template <typename T>
    T Wert() {
        if (m_d.size() - m_pos < qsizetype(sizeof(T)))
            Kaputt();
        T w;
        std::memcpy(&w, m_d.constData() + m_pos, sizeof w);
        m_pos += qsizetype(sizeof w);
        return w;
    }
    QByteArray Text() {
        const quint32 n = Wert<quint32>();
        if (m_d.size() - m_pos < qsizetype(n))
            Kaputt();
        const QByteArray t = m_d.mid(m_pos, n);
        m_pos += n;
        return t;
    }
    const QByteArray& m_d;
    qsizetype m_pos = 0;
};

void LiesXls(const QByteArray& bytes, TZeilensammler& sammler) {
    // libfreexl reads files only.
    QTemporaryFile datei;
    if (!datei.open() || datei.write(bytes) != bytes.size() || !datei.flush())
        throw EDatencheck(QStringLiteral("Die Excel-Datei kann nicht zwischengespeichert werden: ") + datei.errorString());
    const QByteArray pfad = QFile::encodeName(datei.fileName());
    int rohr[2];
    if (::pipe(rohr) != 0)
        throw EDatencheck(QStringLiteral("Die Excel-Datei kann nicht gelesen werden: kein Prozess frei."));
    const pid_t kind = ::fork();
    if (kind < 0) {
        ::close(rohr[0]);
        ::close(rohr[1]);
        throw EDatencheck(QStringLiteral("Die Excel-Datei kann nicht gelesen werden: kein Prozess frei."));
    }
    if (kind == 0) {
        ::close(rohr[0]);
        XlsKind(pfad, rohr[1]);
    }
    ::close(rohr[1]);
    QByteArray daten;
    bool zuViel = false;
    char puffer[65536];
    for (;;) {
        const ssize_t n = ::read(rohr[0], puffer, sizeof puffer);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            break;
        if (daten.size() + n > kImportassistentMaxEntpackt) {
            zuViel = true;
            ::kill(kind, SIGKILL);
            break;
        }
        daten.append(puffer, qsizetype(n));
    }
    ::close(rohr[0]);
    int status = 0;
    while (::waitpid(kind, &status, 0) < 0 && errno == EINTR) {
    }
    if (zuViel)
        throw EDatencheck(QStringLiteral("Die Excel-Arbeitsmappe (.xls) ist zu groß."));
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0)
        throw EDatencheck(QStringLiteral("Die Datei ist keine lesbare Excel-Arbeitsmappe (.xls)."));
    TXlsLeser(daten).Lesen(sammler);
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
            SpaltenPruefen(zeileNr, spalte);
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
                    XlsxKaputt(QStringLiteral("Zeile %1, Feld %2: %3 ist keine Zahl").arg(zeileNr).arg(spalte + 1).arg(Zitat(v)));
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

}  // namespace

TImportQuellformat ImportQuellformatVonDatei(const QString& datei) {
    const QString endung = QFileInfo(datei).suffix().toLower();
    if (endung == QLatin1String("xml"))
        return TImportQuellformat::Xml;
    if (endung == QLatin1String("xls"))
        return TImportQuellformat::Xls;
    if (endung == QLatin1String("xlsx"))
        return TImportQuellformat::Xlsx;
    if (endung == QLatin1String("htm") || endung == QLatin1String("html"))
        return TImportQuellformat::Html;
    if (endung == QLatin1String("mdb") || endung == QLatin1String("accdb"))
        return TImportQuellformat::Access;
    if (endung == QLatin1String("doc") || endung == QLatin1String("docx"))
        return TImportQuellformat::Word;
    return TImportQuellformat::Csv;
}

void LiesImportquelle(const QByteArray& bytes, TImportQuellformat format, const TImportQuellOptionen& optionen,
                      const TImportSpaltenEmpfaenger& spalten, const TImportZeilenEmpfaenger& zeile) {
    ZuGross(bytes.size());
    if (format == TImportQuellformat::Xml) {
        LiesXml(bytes, spalten, zeile);
        return;
    }
    if (format == TImportQuellformat::Access) {
        LiesAccessImport(TAccessQuelle{QString(), bytes}, optionen.TabellenName, spalten, zeile);
        return;
    }
    TZeilensammler sammler(optionen.Titelzeile, spalten, zeile);
    switch (format) {
    case TImportQuellformat::Csv: LiesCsv(bytes, optionen, sammler); break;
    case TImportQuellformat::Xls: LiesXls(bytes, sammler); break;
    case TImportQuellformat::Xlsx: LiesXlsx(bytes, sammler); break;
    case TImportQuellformat::Html: LiesHtml(HtmlDateiText(bytes), optionen, sammler); break;
    case TImportQuellformat::Word:
        LiesWordTabelle(bytes, optionen.Tabelle, [&](int nummer, const QVariantList& zellen) { sammler.Zeile(nummer, zellen); });
        break;
    case TImportQuellformat::Xml:
    case TImportQuellformat::Access: break;
    case TImportQuellformat::Zwischenablage:
        throw EDatencheck(QStringLiteral("Die Zwischenablage wird nicht aus einer Datei gelesen."));
    case TImportQuellformat::Odbc:
        throw EDatencheck(QStringLiteral("Eine ODBC-Datenquelle wird nicht aus einer Datei gelesen."));
    }
    sammler.Ende();
}

void LiesZwischenablage(const TImportZwischenablage& inhalt, const TImportQuellOptionen& optionen, const TImportSpaltenEmpfaenger& spalten,
                        const TImportZeilenEmpfaenger& zeile) {
    // Sizes as of a file: two bytes a character.
    ZuGross(2 * (qint64(inhalt.Html.size()) + qint64(inhalt.Text.size())));
    TZeilensammler sammler(optionen.Titelzeile, spalten, zeile);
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
    return t;
}

QVariantMap ImportWerte(const TImportQuellzeile& zeile, const QList<TImportZuordnung>& zuordnung,
                        const QHash<QString, TImportZieltyp>& typen) {
    QVariantMap werte;
    for (const TImportZuordnung& z : zuordnung) {
        if (z.Quelle < 0)
            continue;
        const QVariant roh = z.Quelle < zeile.Zellen.size() ? zeile.Zellen.at(z.Quelle) : QVariant();
        const TImportZieltyp typ = typen.value(z.Ziel);
        const int k = z.Quelle + 1;
        auto keineZahl = [&](const QString& text, const QString& was) {
            throw EDatencheck(QStringLiteral("Zeile %1, Feld %2 (%3): %4 ist %5").arg(zeile.Nummer).arg(k).arg(z.Ziel, Zitat(text), was));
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
                keineZahl(t, QStringLiteral("länger als %1 Zeichen").arg(typ.Laenge));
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
                    QString t = text;
                    t.remove(QLatin1Char('.'));
                    t.remove(QStringLiteral("€"));
                    t = t.trimmed();
                    QLocale de(QLocale::German, QLocale::Germany);
                    de.setNumberOptions(QLocale::RejectGroupSeparator);
                    bool ok = false;
                    d = de.toDouble(t, &ok);
                    if (!ok || !std::isfinite(d))
                        keineZahl(text, QStringLiteral("keine Zahl"));
                }
            } else if (roh.typeId() == QMetaType::Bool) {
                d = roh.toBool() ? 1 : 0;
            } else if (roh.typeId() == QMetaType::QDateTime) {
                keineZahl(roh.toDateTime().toString(QStringLiteral("dd.MM.yyyy")), QStringLiteral("keine Zahl"));
            } else {
                d = roh.toDouble();
            }
            if (typ.Art == TImportZieltyp::Ganzzahl) {
                if (d != std::floor(d) || std::fabs(d) > 9.0e15)
                    keineZahl(istText ? text : QString::number(d, 'g', 15), QStringLiteral("keine ganze Zahl"));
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
                    keineZahl(text, QStringLiteral("kein Datum"));
            } else if (roh.typeId() == QMetaType::Double || roh.typeId() == QMetaType::LongLong) {
                // A workbook's serial date: days since 30 December 1899, the fraction the time of day.
                const double serie = roh.toDouble();
                if (serie < 0 || serie > 2958465)
                    keineZahl(QString::number(serie, 'g', 15), QStringLiteral("kein Datum"));
                const qint64 tage = qint64(std::floor(serie));
                const qint64 ms = qint64(std::llround((serie - double(tage)) * 86400000.0));
                d = QDateTime(QDate(1899, 12, 30).addDays(tage), QTime(0, 0)).addMSecs(ms);
            } else {
                keineZahl(roh.toString(), QStringLiteral("kein Datum"));
            }
            werte.insert(z.Ziel, d);
            break;
        }
        }
    }
    return werte;
}
