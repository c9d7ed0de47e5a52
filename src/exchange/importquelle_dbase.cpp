#include "exchange/importquelle_dbase.h"

#include "core/exceptions.h"
#include "exchange/importquelle_intern.h"

#include <QDate>
#include <QDateTime>
#include <QLocale>
#include <QStringDecoder>
#include <QtEndian>
#include <cmath>
#include <cstring>

namespace {

const QString kKeineTabelle = QStringLiteral("Die Datei ist keine lesbare dBase-Tabelle (.dbf).");

[[noreturn]] void Kaputt(const QString& was) { throw EDatencheck(QStringLiteral("Die dBase-Tabelle (.dbf) ist beschädigt: ") + was); }

quint32 Le32(const char* p) {
    quint32 w;
    std::memcpy(&w, p, 4);
    return qFromLittleEndian(w);
}
quint16 Le16(const char* p) {
    quint16 w;
    std::memcpy(&w, p, 2);
    return qFromLittleEndian(w);
}
quint32 Be32(const char* p) {
    quint32 w;
    std::memcpy(&w, p, 4);
    return qFromBigEndian(w);
}

bool IstFoxPro(quint8 version) { return version == 0x30 || version == 0x31 || version == 0x32 || version == 0xF5 || version == 0xFB; }
bool IstVisualFoxPro(quint8 version) { return version == 0x30 || version == 0x31 || version == 0x32; }

struct TFeld {
    QString Name;
    char Typ = 'C';
    int Versatz = 0;  // in the record, after the deletion flag
    int Laenge = 0;
    int Dezimalen = 0;
};

// The memo file: dBase III (.dbt, blocks of 512 bytes ending at 0x1A), dBase IV (.dbt, its block size in the
// header, each memo behind an 8-byte head with its length) or FoxPro (.fpt, block size and memo heads big-endian).
class TMemodatei {
public:
    TMemodatei(const QByteArray& bytes, bool foxpro, bool dbase3) : m_d(bytes), m_fox(foxpro), m_dbase3(dbase3) {
        if (m_d.isNull())
            return;
        if (m_d.size() < 512)
            Kaputt(QStringLiteral("die Memodatei ist zu kurz"));
        if (m_fox)
            m_block = (quint8(m_d.at(6)) << 8) | quint8(m_d.at(7));
        else if (!m_dbase3)
            m_block = Le16(m_d.constData() + 20);
        if (m_block == 0)
            m_block = m_fox ? 64 : 512;
    }

    // The bytes of the memo in block `block` (0: none); `text` says whether it is text rather than binary data.
    QByteArray Memo(quint32 block, bool& text) const {
        text = true;
        if (block == 0)
            return {};
        if (m_d.isNull())
            Kaputt(QStringLiteral("die Memodatei (.%1) fehlt").arg(m_fox ? QStringLiteral("fpt") : QStringLiteral("dbt")));
        const qint64 anfang = qint64(block) * m_block;
        if (anfang >= m_d.size())
            Kaputt(QStringLiteral("ein Memo steht außerhalb der Memodatei"));
        const char* p = m_d.constData() + anfang;
        const qint64 rest = m_d.size() - anfang;
        if (m_fox) {
            if (rest < 8)
                Kaputt(QStringLiteral("ein Memo steht außerhalb der Memodatei"));
            text = Be32(p) == 1;
            return Stueck(p + 8, rest - 8, Be32(p + 4));
        }
        if (!m_dbase3 && rest >= 8 && quint8(p[0]) == 0xFF && quint8(p[1]) == 0xFF && quint8(p[2]) == 0x08 && quint8(p[3]) == 0x00) {
            const quint32 laenge = Le32(p + 4);
            return Stueck(p + 8, rest - 8, laenge < 8 ? 0 : laenge - 8);
        }
        // dBase III: the text runs to the first end mark.
        const qint64 grenze = qMin(rest, qint64(kImportassistentMaxZelltext) + 1);
        const char* ende = static_cast<const char*>(std::memchr(p, 0x1A, size_t(grenze)));
        if (!ende) {
            if (grenze < rest || rest > kImportassistentMaxZelltext)
                Lang();
            return QByteArray(p, rest);
        }
        return QByteArray(p, ende - p);
    }

private:
    [[noreturn]] static void Lang() {
        throw EDatencheck(QStringLiteral("Ein Memo der dBase-Tabelle ist länger als %1 MB; so lange Texte werden nicht gelesen.")
                              .arg(kImportassistentMaxZelltext / (1024 * 1024)));
    }
    static QByteArray Stueck(const char* p, qint64 rest, quint32 laenge) {
        if (laenge > quint32(kImportassistentMaxZelltext))
            Lang();
        if (qint64(laenge) > rest)
            Kaputt(QStringLiteral("ein Memo reicht über das Ende der Memodatei"));
        return QByteArray(p, qsizetype(laenge));
    }
    QByteArray m_d;
    bool m_fox;
    bool m_dbase3;
    quint32 m_block = 512;
};

// A date of the Julian day number `tag` (FoxPro's date-times count their days so).
QDate JulianischerTag(qint64 tag) { return QDate::fromJulianDay(tag); }

}  // namespace

const char* DBaseCodepage(quint8 sprachtreiber) {
    switch (sprachtreiber) {
    case 0x01: case 0x09: case 0x0B: case 0x0D: case 0x0F: case 0x11: case 0x15: case 0x18: case 0x19: case 0x1B: return "IBM437";
    case 0x02: case 0x0A: case 0x0E: case 0x10: case 0x12: case 0x14: case 0x16: case 0x1A: case 0x1D: case 0x25: case 0x37: return "IBM850";
    case 0x03: case 0x57: case 0x58: case 0x59: return "windows-1252";
    case 0x04: return "macintosh";
    case 0x08: case 0x17: case 0x66: return "IBM865";
    case 0x1C: case 0x6C: return "IBM863";
    case 0x1F: case 0x22: case 0x23: case 0x40: case 0x64: return "IBM852";
    case 0x24: return "IBM860";
    case 0x26: case 0x65: return "IBM866";
    case 0x67: return "IBM861";
    case 0x6A: return "IBM737";
    case 0x6B: return "IBM857";
    case 0x13: case 0x7B: return "Shift_JIS";
    case 0x4D: case 0x7A: return "GBK";
    case 0x4E: case 0x79: return "windows-949";
    case 0x4F: case 0x78: return "Big5";
    case 0x50: case 0x7C: return "windows-874";
    case 0x7D: return "windows-1255";
    case 0x7E: return "windows-1256";
    case 0xC8: return "windows-1250";
    case 0xC9: return "windows-1251";
    case 0xCA: return "windows-1254";
    case 0xCB: return "windows-1253";
    case 0xCC: return "windows-1257";
    default: return "IBM850";
    }
}

void LiesDBase(const QByteArray& bytes, const TImportQuellOptionen& o, const TImportSpaltenEmpfaenger& spalten,
               const TImportZeilenEmpfaenger& zeile) {
    ImportGroessePruefen(bytes.size());
    if (bytes.size() < 33)
        throw EDatencheck(kKeineTabelle);
    const char* d = bytes.constData();
    const quint8 version = quint8(d[0]);
    const int level = version & 0x07;
    if (level == 4)
        throw EDatencheck(QStringLiteral("Die dBase-Tabelle hat das Format von dBase 7, das nicht gelesen wird; speichern Sie sie als dBase IV."));
    if (level != 3 && level != 2 && !IstFoxPro(version))
        throw EDatencheck(kKeineTabelle);
    const quint32 anzahl = Le32(d + 4);
    const int kopf = Le16(d + 8);
    const int satz = Le16(d + 10);
    const quint8 sprachtreiber = quint8(d[29]);
    if (kopf < 33 || kopf > bytes.size() || satz < 1)
        throw EDatencheck(kKeineTabelle);
    if (qint64(anzahl) * satz > bytes.size() - kopf)
        Kaputt(QStringLiteral("der Kopf nennt %1 Datensätze, die Datei enthält weniger").arg(anzahl));

    const char* codepage = DBaseCodepage(sprachtreiber);
    // Stateless: a cell cut in the middle of a character must not change the next one.
    QStringDecoder dekoder(codepage, QStringConverter::Flag::Stateless);
    if (!dekoder.isValid())
        dekoder = QStringDecoder("windows-1252", QStringConverter::Flag::Stateless);
    auto text = [&](const char* p, qsizetype n) { return QString(dekoder.decode(QByteArrayView(p, n))); };

    // The field descriptors, 32 bytes each, up to the end mark 0x0D.
    QList<TFeld> felder;
    int versatz = 0;
    for (int pos = 32; ; pos += 32) {
        if (pos >= kopf)
            Kaputt(QStringLiteral("die Feldbeschreibungen enden nicht"));
        if (d[pos] == 0x0D)
            break;
        if (pos + 32 > kopf)
            Kaputt(QStringLiteral("die Feldbeschreibungen enden nicht"));
        ImportSpaltenPruefen(0, int(felder.size()));
        TFeld f;
        const char* name = d + pos;
        f.Name = text(name, qsizetype(strnlen(name, 11))).trimmed();
        f.Typ = char(QChar::fromLatin1(d[pos + 11]).toUpper().toLatin1());
        f.Laenge = quint8(d[pos + 16]);
        f.Dezimalen = quint8(d[pos + 17]);
        // Clipper and FoxPro keep long character fields' high byte where the decimals stand.
        if (f.Typ == 'C' && !IstVisualFoxPro(version)) {
            f.Laenge += 256 * f.Dezimalen;
            f.Dezimalen = 0;
        }
        // Visual FoxPro names each field's place; a place beyond the record is refused before it is used.
        const qint64 platz = IstVisualFoxPro(version) ? qint64(Le32(d + pos + 12)) - 1 : versatz;
        if (platz < 0 || platz + f.Laenge > satz - 1)
            Kaputt(QStringLiteral("das Feld %1 liegt außerhalb des Datensatzes").arg(ImportZitat(f.Name)));
        f.Versatz = int(platz);
        versatz += f.Laenge;
        // Visual FoxPro's own fields (which fields are null) are no data.
        const bool system = IstVisualFoxPro(version) && (quint8(d[pos + 18]) & 0x01);
        if (f.Name.isEmpty())
            f.Name = QStringLiteral("Feld%1").arg(felder.size() + 1);
        if (!system)
            felder << f;
    }
    if (felder.isEmpty())
        throw EDatencheck(kKeineTabelle);

    bool memos = false;
    for (const TFeld& f : felder)
        memos = memos || f.Typ == 'M' || f.Typ == 'G' || f.Typ == 'P' || (f.Typ == 'B' && !IstVisualFoxPro(version));
    const bool fox = IstFoxPro(version);
    const QString memoEndung = fox ? QStringLiteral("fpt") : QStringLiteral("dbt");
    const TMemodatei memo(memos && o.Beidatei ? o.Beidatei(memoEndung) : QByteArray(), fox, version == 0x83);

    TZeilensammler sammler(false, spalten, zeile);
    QStringList namen;
    for (const TFeld& f : felder)
        namen << f.Name;
    sammler.Spalten(namen);

    for (quint32 r = 0; r < anzahl; ++r) {
        const char* s = d + kopf + qint64(r) * satz;
        if (s[0] == '*')
            continue;  // deleted
        const int nummer = int(qMin<quint32>(r + 1, INT_MAX));
        QVariantList zellen;
        zellen.reserve(felder.size());
        for (const TFeld& f : felder) {
            const char* p = s + 1 + f.Versatz;
            const QByteArray roh(p, f.Laenge);
            QVariant wert;
            switch (f.Typ) {
            case 'C':
            case 'V': {
                QString t = text(p, f.Laenge);
                while (!t.isEmpty() && (t.back() == QLatin1Char(' ') || t.back() == QChar(0)))
                    t.chop(1);
                wert = t;
                break;
            }
            case 'N':
            case 'F': {
                const QByteArray z = roh.trimmed();
                if (z.isEmpty())
                    break;
                bool ok = false;
                if (f.Dezimalen == 0 && !z.contains('.')) {
                    const qlonglong g = z.toLongLong(&ok);
                    if (ok)
                        wert = g;
                }
                if (!ok) {
                    const double x = QLocale::c().toDouble(QString::fromLatin1(z), &ok);
                    wert = ok && std::isfinite(x) ? QVariant(x) : QVariant(text(z.constData(), z.size()));
                }
                break;
            }
            case 'D': {
                const QByteArray z = roh.trimmed();
                if (z.isEmpty() || z == "00000000")
                    break;
                const QDate t = QDate::fromString(QString::fromLatin1(z), QStringLiteral("yyyyMMdd"));
                wert = t.isValid() ? QVariant(t.startOfDay()) : QVariant(text(z.constData(), z.size()));
                break;
            }
            case 'L': {
                const char c = roh.isEmpty() ? ' ' : roh.at(0);
                if (c == 'T' || c == 't' || c == 'Y' || c == 'y' || c == 'J' || c == 'j')
                    wert = true;
                else if (c == 'F' || c == 'f' || c == 'N' || c == 'n')
                    wert = false;
                break;
            }
            case 'I':
                if (f.Laenge == 4)
                    wert = qlonglong(qint32(Le32(p)));
                break;
            case 'Y':
                if (f.Laenge == 8) {
                    qint64 w;
                    std::memcpy(&w, p, 8);
                    wert = double(qFromLittleEndian(w)) / 10000.0;
                }
                break;
            case 'T':
                if (f.Laenge == 8) {
                    const quint32 tag = Le32(p);
                    const quint32 ms = Le32(p + 4);
                    if (tag != 0 && ms < 86400000u) {
                        const QDate t = JulianischerTag(tag);
                        if (t.isValid())
                            wert = ImportWandzeit(t, ms);
                    }
                }
                break;
            case 'B':
                if (IstVisualFoxPro(version)) {
                    if (f.Laenge == 8) {
                        double x;
                        std::memcpy(&x, p, 8);
                        if (std::isfinite(x))
                            wert = x;
                    }
                    break;
                }
                [[fallthrough]];
            case 'M':
            case 'G':
            case 'P': {
                // The block number: ten digits in dBase and FoxPro 2, four bytes in Visual FoxPro.
                quint32 block = 0;
                if (f.Laenge == 4) {
                    block = Le32(p);
                } else {
                    bool ok = false;
                    const QByteArray z = roh.trimmed();
                    block = z.isEmpty() ? 0 : z.toUInt(&ok);
                    if (!z.isEmpty() && !ok)
                        Kaputt(QStringLiteral("Datensatz %1, Feld %2: %3 ist kein Memoverweis").arg(nummer).arg(f.Name, ImportZitat(QString::fromLatin1(z))));
                }
                bool istText = true;
                const QByteArray m = memo.Memo(block, istText);
                if (f.Typ == 'M' && istText && block != 0)
                    wert = text(m.constData(), m.size());
                break;
            }
            default:
                // Unknown kinds come in as their text.
                wert = text(p, f.Laenge).trimmed();
                break;
            }
            zellen << wert;
        }
        sammler.Zeile(nummer, zellen);
    }
    sammler.Ende();
}
