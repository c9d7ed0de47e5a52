#include "exchange/importassistent_html.h"

#include "core/exceptions.h"
#include "exchange/importassistent_quellen.h"

#include <QRegularExpression>
#include <QStringDecoder>
#include <algorithm>
#include <cstring>
#include <iterator>
#include <optional>
#include <vector>

namespace {

// The named character references of HTML 4 (and &apos;), sorted for a binary search. Pages written by
// spreadsheets, word processors and browsers use these; a name not listed stays in the text as it stands.
struct TEntitaet {
    const char* Name;
    char32_t Zeichen;
};
const TEntitaet kEntitaeten[] = {
    {"AElig", 0x00C6}, {"Aacute", 0x00C1}, {"Acirc", 0x00C2}, {"Agrave", 0x00C0}, {"Alpha", 0x0391}, {"Aring", 0x00C5},
    {"Atilde", 0x00C3}, {"Auml", 0x00C4}, {"Beta", 0x0392}, {"Ccedil", 0x00C7}, {"Chi", 0x03A7}, {"Dagger", 0x2021},
    {"Delta", 0x0394}, {"ETH", 0x00D0}, {"Eacute", 0x00C9}, {"Ecirc", 0x00CA}, {"Egrave", 0x00C8}, {"Epsilon", 0x0395},
    {"Eta", 0x0397}, {"Euml", 0x00CB}, {"Gamma", 0x0393}, {"Iacute", 0x00CD}, {"Icirc", 0x00CE}, {"Igrave", 0x00CC},
    {"Iota", 0x0399}, {"Iuml", 0x00CF}, {"Kappa", 0x039A}, {"Lambda", 0x039B}, {"Mu", 0x039C}, {"Ntilde", 0x00D1},
    {"Nu", 0x039D}, {"OElig", 0x0152}, {"Oacute", 0x00D3}, {"Ocirc", 0x00D4}, {"Ograve", 0x00D2}, {"Omega", 0x03A9},
    {"Omicron", 0x039F}, {"Oslash", 0x00D8}, {"Otilde", 0x00D5}, {"Ouml", 0x00D6}, {"Phi", 0x03A6}, {"Pi", 0x03A0},
    {"Prime", 0x2033}, {"Psi", 0x03A8}, {"Rho", 0x03A1}, {"Scaron", 0x0160}, {"Sigma", 0x03A3}, {"THORN", 0x00DE},
    {"Tau", 0x03A4}, {"Theta", 0x0398}, {"Uacute", 0x00DA}, {"Ucirc", 0x00DB}, {"Ugrave", 0x00D9}, {"Upsilon", 0x03A5},
    {"Uuml", 0x00DC}, {"Xi", 0x039E}, {"Yacute", 0x00DD}, {"Yuml", 0x0178}, {"Zeta", 0x0396}, {"aacute", 0x00E1},
    {"acirc", 0x00E2}, {"acute", 0x00B4}, {"aelig", 0x00E6}, {"agrave", 0x00E0}, {"alefsym", 0x2135},
    {"alpha", 0x03B1}, {"amp", 0x0026}, {"and", 0x2227}, {"ang", 0x2220}, {"apos", 0x0027}, {"aring", 0x00E5},
    {"asymp", 0x2248}, {"atilde", 0x00E3}, {"auml", 0x00E4}, {"bdquo", 0x201E}, {"beta", 0x03B2}, {"brvbar", 0x00A6},
    {"bull", 0x2022}, {"cap", 0x2229}, {"ccedil", 0x00E7}, {"cedil", 0x00B8}, {"cent", 0x00A2}, {"chi", 0x03C7},
    {"circ", 0x02C6}, {"clubs", 0x2663}, {"cong", 0x2245}, {"copy", 0x00A9}, {"crarr", 0x21B5}, {"cup", 0x222A},
    {"curren", 0x00A4}, {"dArr", 0x21D3}, {"dagger", 0x2020}, {"darr", 0x2193}, {"deg", 0x00B0}, {"delta", 0x03B4},
    {"diams", 0x2666}, {"divide", 0x00F7}, {"eacute", 0x00E9}, {"ecirc", 0x00EA}, {"egrave", 0x00E8},
    {"empty", 0x2205}, {"emsp", 0x2003}, {"ensp", 0x2002}, {"epsilon", 0x03B5}, {"equiv", 0x2261}, {"eta", 0x03B7},
    {"eth", 0x00F0}, {"euml", 0x00EB}, {"euro", 0x20AC}, {"exist", 0x2203}, {"fnof", 0x0192}, {"forall", 0x2200},
    {"frac12", 0x00BD}, {"frac14", 0x00BC}, {"frac34", 0x00BE}, {"frasl", 0x2044}, {"gamma", 0x03B3}, {"ge", 0x2265},
    {"gt", 0x003E}, {"hArr", 0x21D4}, {"harr", 0x2194}, {"hearts", 0x2665}, {"hellip", 0x2026}, {"iacute", 0x00ED},
    {"icirc", 0x00EE}, {"iexcl", 0x00A1}, {"igrave", 0x00EC}, {"image", 0x2111}, {"infin", 0x221E}, {"int", 0x222B},
    {"iota", 0x03B9}, {"iquest", 0x00BF}, {"isin", 0x2208}, {"iuml", 0x00EF}, {"kappa", 0x03BA}, {"lArr", 0x21D0},
    {"lambda", 0x03BB}, {"lang", 0x2329}, {"laquo", 0x00AB}, {"larr", 0x2190}, {"lceil", 0x2308}, {"ldquo", 0x201C},
    {"le", 0x2264}, {"lfloor", 0x230A}, {"lowast", 0x2217}, {"loz", 0x25CA}, {"lrm", 0x200E}, {"lsaquo", 0x2039},
    {"lsquo", 0x2018}, {"lt", 0x003C}, {"macr", 0x00AF}, {"mdash", 0x2014}, {"micro", 0x00B5}, {"middot", 0x00B7},
    {"minus", 0x2212}, {"mu", 0x03BC}, {"nabla", 0x2207}, {"nbsp", 0x00A0}, {"ndash", 0x2013}, {"ne", 0x2260},
    {"ni", 0x220B}, {"not", 0x00AC}, {"notin", 0x2209}, {"nsub", 0x2284}, {"ntilde", 0x00F1}, {"nu", 0x03BD},
    {"oacute", 0x00F3}, {"ocirc", 0x00F4}, {"oelig", 0x0153}, {"ograve", 0x00F2}, {"oline", 0x203E}, {"omega", 0x03C9},
    {"omicron", 0x03BF}, {"oplus", 0x2295}, {"or", 0x2228}, {"ordf", 0x00AA}, {"ordm", 0x00BA}, {"oslash", 0x00F8},
    {"otilde", 0x00F5}, {"otimes", 0x2297}, {"ouml", 0x00F6}, {"para", 0x00B6}, {"part", 0x2202}, {"permil", 0x2030},
    {"perp", 0x22A5}, {"phi", 0x03C6}, {"pi", 0x03C0}, {"piv", 0x03D6}, {"plusmn", 0x00B1}, {"pound", 0x00A3},
    {"prime", 0x2032}, {"prod", 0x220F}, {"prop", 0x221D}, {"psi", 0x03C8}, {"quot", 0x0022}, {"rArr", 0x21D2},
    {"radic", 0x221A}, {"rang", 0x232A}, {"raquo", 0x00BB}, {"rarr", 0x2192}, {"rceil", 0x2309}, {"rdquo", 0x201D},
    {"real", 0x211C}, {"reg", 0x00AE}, {"rfloor", 0x230B}, {"rho", 0x03C1}, {"rlm", 0x200F}, {"rsaquo", 0x203A},
    {"rsquo", 0x2019}, {"sbquo", 0x201A}, {"scaron", 0x0161}, {"sdot", 0x22C5}, {"sect", 0x00A7}, {"shy", 0x00AD},
    {"sigma", 0x03C3}, {"sigmaf", 0x03C2}, {"sim", 0x223C}, {"spades", 0x2660}, {"sub", 0x2282}, {"sube", 0x2286},
    {"sum", 0x2211}, {"sup", 0x2283}, {"sup1", 0x00B9}, {"sup2", 0x00B2}, {"sup3", 0x00B3}, {"supe", 0x2287},
    {"szlig", 0x00DF}, {"tau", 0x03C4}, {"there4", 0x2234}, {"theta", 0x03B8}, {"thetasym", 0x03D1},
    {"thinsp", 0x2009}, {"thorn", 0x00FE}, {"tilde", 0x02DC}, {"times", 0x00D7}, {"trade", 0x2122}, {"uArr", 0x21D1},
    {"uacute", 0x00FA}, {"uarr", 0x2191}, {"ucirc", 0x00FB}, {"ugrave", 0x00F9}, {"uml", 0x00A8}, {"upsih", 0x03D2},
    {"upsilon", 0x03C5}, {"uuml", 0x00FC}, {"weierp", 0x2118}, {"xi", 0x03BE}, {"yacute", 0x00FD}, {"yen", 0x00A5},
    {"yuml", 0x00FF}, {"zeta", 0x03B6}, {"zwj", 0x200D}, {"zwnj", 0x200C},};

std::optional<char32_t> BenanntesZeichen(QStringView name) {
    if (name.isEmpty() || name.size() > 8)
        return std::nullopt;
    const QByteArray n = name.toLatin1();
    const TEntitaet* anfang = std::begin(kEntitaeten);
    const TEntitaet* ende = std::end(kEntitaeten);
    const TEntitaet* e =
        std::lower_bound(anfang, ende, n, [](const TEntitaet& a, const QByteArray& b) { return std::strcmp(a.Name, b.constData()) < 0; });
    if (e == ende || std::strcmp(e->Name, n.constData()) != 0)
        return std::nullopt;
    return e->Zeichen;
}

// Numbers 128 .. 159 name the Windows-1252 characters there, as browsers read them.
constexpr char16_t kWindows1252[32] = {0x20AC, 0xFFFD, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
                                       0x2039, 0x0152, 0xFFFD, 0x017D, 0xFFFD, 0xFFFD, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
                                       0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0xFFFD, 0x017E, 0x0178};

char32_t NummerZeichen(quint64 wert) {
    if (wert == 0 || wert > 0x10FFFF || (wert >= 0xD800 && wert <= 0xDFFF))
        return 0xFFFD;
    if (wert >= 0x80 && wert <= 0x9F)
        return kWindows1252[wert - 0x80];
    return char32_t(wert);
}

bool IstLeer(QChar c) {
    return c == QLatin1Char(' ') || c == QLatin1Char('\t') || c == QLatin1Char('\n') || c == QLatin1Char('\r') || c == QLatin1Char('\f');
}
bool IstBuchstabe(QChar c) { return (c >= QLatin1Char('a') && c <= QLatin1Char('z')) || (c >= QLatin1Char('A') && c <= QLatin1Char('Z')); }
bool IstZiffer(QChar c) { return c >= QLatin1Char('0') && c <= QLatin1Char('9'); }
int HexWert(QChar c) {
    if (IstZiffer(c))
        return c.unicode() - '0';
    if (c >= QLatin1Char('a') && c <= QLatin1Char('f'))
        return c.unicode() - 'a' + 10;
    if (c >= QLatin1Char('A') && c <= QLatin1Char('F'))
        return c.unicode() - 'A' + 10;
    return -1;
}

// Elements whose beginning and end break a line of a cell's text, as a browser shows them.
bool IstBlock(const QString& name) {
    static const QStringList bloecke{
        QStringLiteral("p"),       QStringLiteral("div"),     QStringLiteral("li"),         QStringLiteral("ul"),
        QStringLiteral("ol"),      QStringLiteral("dl"),      QStringLiteral("dt"),         QStringLiteral("dd"),
        QStringLiteral("h1"),      QStringLiteral("h2"),      QStringLiteral("h3"),         QStringLiteral("h4"),
        QStringLiteral("h5"),      QStringLiteral("h6"),      QStringLiteral("hr"),         QStringLiteral("blockquote"),
        QStringLiteral("address"), QStringLiteral("center"),  QStringLiteral("section"),    QStringLiteral("article"),
        QStringLiteral("header"),  QStringLiteral("footer"),  QStringLiteral("nav"),        QStringLiteral("aside"),
        QStringLiteral("figure"),  QStringLiteral("form"),    QStringLiteral("figcaption"), QStringLiteral("fieldset")};
    return bloecke.contains(name);
}

// How deep tables may stand inside each other's cells; pages people make stay far below.
constexpr int kMaxVerschachtelung = 256;
// What a cell may span: HTML's own bounds.
constexpr int kMaxColspan = 1000;
constexpr int kMaxRowspan = 65534;

class TTabellenLeser {
public:
    TTabellenLeser(const QString& html, int tabelle, const THtmlZeilenEmpfaenger& zeile) : m_h(html), m_gewaehlt(tabelle), m_zeile(zeile) {}

    int Lesen() {
        const qsizetype n = m_h.size();
        while (m_i < n) {
            const QChar c = m_h.at(m_i);
            if (c == QLatin1Char('<') && Tag())
                continue;
            if (c == QLatin1Char('&')) {
                Entitaet();
                continue;
            }
            Text(c);
            ++m_i;
        }
        // What the page leaves open ends with it.
        while (!m_offen.empty())
            TabelleSchliessen();
        return m_anzahl;
    }

private:
    struct TOffen {
        int Nummer = 0;
        bool Zeile = false;
        bool Zelle = false;
    };

    // ---- The text of the chosen table's open cell ----

    bool Sammeln() const { return m_tiefe >= 0 && m_offen[size_t(m_tiefe)].Zelle; }

    void Inhalt(QChar c) {
        if (m_umbruch && !m_text.isEmpty() && !m_text.endsWith(QLatin1Char('\n')))
            m_text += QLatin1Char('\n');
        else if (m_blank && !m_text.isEmpty() && !m_text.endsWith(QLatin1Char('\n')) && !m_text.endsWith(QLatin1Char(' ')))
            m_text += QLatin1Char(' ');
        m_umbruch = m_blank = false;
        m_text += c;
    }

    void Text(QChar c) {
        if (!Sammeln())
            return;
        if (m_pre > 0) {
            if (c == QLatin1Char('\r')) {
                if (m_i + 1 < m_h.size() && m_h.at(m_i + 1) == QLatin1Char('\n'))
                    return;
                c = QLatin1Char('\n');
            }
            // The line break right after <pre> is not shown.
            const bool erster = m_preAnfang;
            m_preAnfang = false;
            if (c == QLatin1Char('\n') && erster)
                return;
            Inhalt(c);
            return;
        }
        if (IstLeer(c)) {
            m_blank = true;
            return;
        }
        Inhalt(c);
    }

    void Zeichen(char32_t z) {
        if (!Sammeln())
            return;
        m_preAnfang = false;
        if (z == 0xA0) {  // &nbsp;: a blank that is kept
            Inhalt(QLatin1Char(' '));
            return;
        }
        if (z > 0xFFFF) {
            Inhalt(QChar(QChar::highSurrogate(z)));
            m_text += QChar(QChar::lowSurrogate(z));
            return;
        }
        Inhalt(QChar(char16_t(z)));
    }

    void Zeilenumbruch() {
        if (!Sammeln())
            return;
        if (m_umbruch && !m_text.isEmpty() && !m_text.endsWith(QLatin1Char('\n')))
            m_text += QLatin1Char('\n');
        m_umbruch = m_blank = false;
        m_text += QLatin1Char('\n');
    }

    void Absatz() {
        if (Sammeln())
            m_umbruch = true;
    }

    // ---- Entities ----

    void Entitaet() {
        const qsizetype n = m_h.size();
        qsizetype j = m_i + 1;
        if (j < n && m_h.at(j) == QLatin1Char('#')) {
            ++j;
            const bool hex = j < n && (m_h.at(j) == QLatin1Char('x') || m_h.at(j) == QLatin1Char('X'));
            if (hex)
                ++j;
            const qsizetype ziffern = j;
            quint64 wert = 0;
            for (; j < n; ++j) {
                const int d = hex ? HexWert(m_h.at(j)) : (IstZiffer(m_h.at(j)) ? m_h.at(j).unicode() - '0' : -1);
                if (d < 0)
                    break;
                if (wert <= 0x10FFFF)
                    wert = wert * (hex ? 16 : 10) + quint64(d);
            }
            if (j > ziffern) {
                if (j < n && m_h.at(j) == QLatin1Char(';'))
                    ++j;
                m_i = j;
                Zeichen(NummerZeichen(wert));
                return;
            }
        } else {
            while (j < n && j - m_i <= 9 && (IstBuchstabe(m_h.at(j)) || IstZiffer(m_h.at(j))))
                ++j;
            const QStringView name = QStringView(m_h).mid(m_i + 1, j - m_i - 1);
            const bool semikolon = j < n && m_h.at(j) == QLatin1Char(';');
            // Without its semicolon only the few names browsers have always read so ("AT&T" stays as it is).
            static const QStringList ohneSemikolon{QStringLiteral("amp"), QStringLiteral("lt"), QStringLiteral("gt"),
                                                   QStringLiteral("quot"), QStringLiteral("nbsp")};
            if (semikolon || ohneSemikolon.contains(name)) {
                if (const std::optional<char32_t> z = BenanntesZeichen(name)) {
                    m_i = semikolon ? j + 1 : j;
                    Zeichen(*z);
                    return;
                }
            }
        }
        Text(QLatin1Char('&'));
        ++m_i;
    }

    // ---- Tags ----

    // Reads the tag at m_i; false when the '<' is no tag and stands as text.
    bool Tag() {
        const qsizetype n = m_h.size();
        const qsizetype j = m_i + 1;
        if (j >= n)
            return false;
        const QChar c = m_h.at(j);
        if (c == QLatin1Char('!')) {
            if (QStringView(m_h).mid(j, 3) == QLatin1String("!--")) {
                const qsizetype e = m_h.indexOf(QLatin1String("-->"), j + 3);
                m_i = e < 0 ? n : e + 3;
            } else {
                Bis(QLatin1Char('>'), j);
            }
            return true;
        }
        if (c == QLatin1Char('?')) {
            Bis(QLatin1Char('>'), j);
            return true;
        }
        const bool schluss = c == QLatin1Char('/');
        qsizetype k = schluss ? j + 1 : j;
        if (k >= n || !IstBuchstabe(m_h.at(k)))
            return false;
        const qsizetype anfang = k;
        while (k < n && !IstLeer(m_h.at(k)) && m_h.at(k) != QLatin1Char('>') && m_h.at(k) != QLatin1Char('/'))
            ++k;
        const QString name = QStringView(m_h).mid(anfang, qMin<qsizetype>(k - anfang, 16)).toString().toLower();
        const bool zelle = name == QLatin1String("td") || name == QLatin1String("th");
        int colspan = 1, rowspan = 1;
        m_i = k;
        Attribute(zelle && !schluss ? &colspan : nullptr, &rowspan);
        if (schluss)
            Ende(name);
        else
            Anfang(name, colspan, rowspan);
        return true;
    }

    void Bis(QChar zeichen, qsizetype ab) {
        const qsizetype e = m_h.indexOf(zeichen, ab);
        m_i = e < 0 ? m_h.size() : e + 1;
    }

    // A span as browsers read it: its leading digits, at least 1, at most `hoechstens`.
    static int Spanne(QStringView wert, int hoechstens) {
        qint64 z = 0;
        qsizetype i = 0;
        while (i < wert.size() && IstLeer(wert.at(i)))
            ++i;
        const qsizetype anfang = i;
        for (; i < wert.size() && IstZiffer(wert.at(i)); ++i)
            z = std::min<qint64>(z * 10 + (wert.at(i).unicode() - '0'), hoechstens);
        return i == anfang || z < 1 ? 1 : int(z);
    }

    // The attributes up to the tag's end; of a cell its span.
    void Attribute(int* colspan, int* rowspan) {
        const qsizetype n = m_h.size();
        while (m_i < n) {
            while (m_i < n && (IstLeer(m_h.at(m_i)) || m_h.at(m_i) == QLatin1Char('/')))
                ++m_i;
            if (m_i >= n)
                return;
            if (m_h.at(m_i) == QLatin1Char('>')) {
                ++m_i;
                return;
            }
            const qsizetype anfang = m_i;
            while (m_i < n && !IstLeer(m_h.at(m_i)) && m_h.at(m_i) != QLatin1Char('=') && m_h.at(m_i) != QLatin1Char('>') &&
                   m_h.at(m_i) != QLatin1Char('/'))
                ++m_i;
            const QStringView name = QStringView(m_h).mid(anfang, m_i - anfang);
            while (m_i < n && IstLeer(m_h.at(m_i)))
                ++m_i;
            QStringView wert;
            if (m_i < n && m_h.at(m_i) == QLatin1Char('=')) {
                ++m_i;
                while (m_i < n && IstLeer(m_h.at(m_i)))
                    ++m_i;
                if (m_i < n && (m_h.at(m_i) == QLatin1Char('"') || m_h.at(m_i) == QLatin1Char('\''))) {
                    const QChar q = m_h.at(m_i);
                    const qsizetype e = m_h.indexOf(q, m_i + 1);
                    const qsizetype bis = e < 0 ? n : e;
                    wert = QStringView(m_h).mid(m_i + 1, bis - m_i - 1);
                    m_i = e < 0 ? n : e + 1;
                } else {
                    const qsizetype w = m_i;
                    while (m_i < n && !IstLeer(m_h.at(m_i)) && m_h.at(m_i) != QLatin1Char('>'))
                        ++m_i;
                    wert = QStringView(m_h).mid(w, m_i - w);
                }
            }
            if (colspan && name.compare(QLatin1String("colspan"), Qt::CaseInsensitive) == 0)
                *colspan = Spanne(wert, kMaxColspan);
            else if (colspan && name.compare(QLatin1String("rowspan"), Qt::CaseInsensitive) == 0)
                *rowspan = Spanne(wert, kMaxRowspan);
        }
    }

    void Anfang(const QString& name, int colspan, int rowspan) {
        if (name == QLatin1String("td") || name == QLatin1String("th")) {
            // A cell outside every table is text of the page, not of a table.
            if (m_offen.empty())
                return;
            ZelleSchliessen();
            if (!m_offen.back().Zeile)
                ZeileOeffnen();
            ZelleOeffnen(colspan, rowspan);
        } else if (name == QLatin1String("tr")) {
            if (m_offen.empty())
                return;
            ZeileSchliessen();
            ZeileOeffnen();
        } else if (name == QLatin1String("table")) {
            if (int(m_offen.size()) >= kMaxVerschachtelung)
                throw EDatencheck(QStringLiteral("Die Tabellen der HTML-Seite stehen zu tief ineinander: höchstens %1.").arg(kMaxVerschachtelung));
            Absatz();
            m_offen.push_back(TOffen{++m_anzahl});
            if (m_anzahl == m_gewaehlt)
                m_tiefe = int(m_offen.size()) - 1;
        } else if (name == QLatin1String("thead") || name == QLatin1String("tbody") || name == QLatin1String("tfoot")) {
            if (!m_offen.empty())
                ZeileSchliessen();
        } else if (name == QLatin1String("br")) {
            Zeilenumbruch();
        } else if (name == QLatin1String("pre")) {
            Absatz();
            ++m_pre;
            m_preAnfang = true;
        } else if (name == QLatin1String("script") || name == QLatin1String("style")) {
            // Their text is program, not page: skipped to their end.
            const qsizetype e = m_h.indexOf(QStringLiteral("</") + name, m_i, Qt::CaseInsensitive);
            m_i = e < 0 ? m_h.size() : e;
        } else if (IstBlock(name)) {
            Absatz();
        }
    }

    void Ende(const QString& name) {
        if (name == QLatin1String("td") || name == QLatin1String("th")) {
            if (!m_offen.empty())
                ZelleSchliessen();
        } else if (name == QLatin1String("tr") || name == QLatin1String("thead") || name == QLatin1String("tbody") ||
                   name == QLatin1String("tfoot")) {
            if (!m_offen.empty())
                ZeileSchliessen();
        } else if (name == QLatin1String("table")) {
            if (!m_offen.empty())
                TabelleSchliessen();
        } else if (name == QLatin1String("pre")) {
            m_pre = qMax(0, m_pre - 1);
            Absatz();
        } else if (IstBlock(name)) {
            Absatz();
        }
    }

    // ---- Rows and cells of the innermost open table ----

    bool Gewaehlt() const { return m_tiefe >= 0 && m_tiefe == int(m_offen.size()) - 1; }

    void ZeileOeffnen() {
        m_offen.back().Zeile = true;
        if (!Gewaehlt())
            return;
        ++m_zeilenNr;
        m_zellen.clear();
        m_spalte = 0;
    }

    void ZelleOeffnen(int colspan, int rowspan) {
        m_offen.back().Zelle = true;
        if (!Gewaehlt())
            return;
        // Places still covered by a cell of a row above stay empty.
        while (m_spalte < int(m_belegt.size()) && m_belegt[size_t(m_spalte)] > 0) {
            --m_belegt[size_t(m_spalte)];
            Platz(QString());
        }
        m_colspan = colspan;
        m_rowspan = rowspan;
        m_text.clear();
        m_umbruch = m_blank = false;
        m_pre = 0;
        m_preAnfang = false;
    }

    void Platz(const QString& wert) {
        if (m_spalte >= kImportassistentMaxSpalten)
            throw EDatencheck(QStringLiteral("Zeile %1, Feld %2: eine Zeile hat höchstens %3 Felder")
                                  .arg(m_zeilenNr)
                                  .arg(m_spalte + 1)
                                  .arg(kImportassistentMaxSpalten));
        m_zellen << QVariant(wert);
        ++m_spalte;
    }

    void ZelleSchliessen() {
        TOffen& t = m_offen.back();
        if (!t.Zelle)
            return;
        t.Zelle = false;
        if (!Gewaehlt()) {
            // A cell of a table inside the chosen table's cell: its text stays apart from the next one's.
            if (Sammeln())
                m_blank = true;
            return;
        }
        const int erste = m_spalte;
        Platz(m_text.trimmed());
        for (int k = 1; k < m_colspan; ++k)
            Platz(QString());
        if (m_rowspan > 1) {
            if (int(m_belegt.size()) < m_spalte)
                m_belegt.resize(size_t(m_spalte), 0);
            for (int k = erste; k < m_spalte; ++k)
                m_belegt[size_t(k)] = m_rowspan - 1;
        }
        m_text.clear();
        m_umbruch = m_blank = false;
    }

    void ZeileSchliessen() {
        TOffen& t = m_offen.back();
        if (!t.Zeile)
            return;
        ZelleSchliessen();
        t.Zeile = false;
        if (!Gewaehlt()) {
            if (Sammeln())
                m_umbruch = true;
            return;
        }
        // Places covered from above after the row's last cell: the next row is one nearer their end.
        for (size_t k = size_t(m_spalte); k < m_belegt.size(); ++k)
            if (m_belegt[k] > 0)
                --m_belegt[k];
        if (m_zeile)
            m_zeile(m_zeilenNr, m_zellen);
        m_zellen.clear();
    }

    void TabelleSchliessen() {
        ZeileSchliessen();
        if (Gewaehlt())
            m_tiefe = -1;
        m_offen.pop_back();
        Absatz();
    }

    const QString& m_h;
    const int m_gewaehlt;
    const THtmlZeilenEmpfaenger& m_zeile;
    qsizetype m_i = 0;
    int m_anzahl = 0;
    std::vector<TOffen> m_offen;
    int m_tiefe = -1;  // the chosen table's place in m_offen while it is open
    // The chosen table's row being read.
    int m_zeilenNr = 0;
    int m_spalte = 0;
    QVariantList m_zellen;
    std::vector<int> m_belegt;  // per column: how many rows further down a cell above still covers it
    int m_colspan = 1, m_rowspan = 1;
    // Its cell's text, and what stands before the next character of it.
    QString m_text;
    bool m_umbruch = false;
    bool m_blank = false;
    int m_pre = 0;
    bool m_preAnfang = false;
};

}  // namespace

int LiesHtmlTabelle(const QString& html, int tabelle, const THtmlZeilenEmpfaenger& zeile) {
    return TTabellenLeser(html, tabelle, zeile).Lesen();
}

QString HtmlDateiText(const QByteArray& bytes) {
    if (bytes.startsWith("\xEF\xBB\xBF"))
        return QString::fromUtf8(bytes.mid(3));
    if (bytes.startsWith("\xFF\xFE"))
        return QStringDecoder(QStringConverter::Utf16LE)(bytes.mid(2));
    if (bytes.startsWith("\xFE\xFF"))
        return QStringDecoder(QStringConverter::Utf16BE)(bytes.mid(2));
    static const QRegularExpression meta(QStringLiteral("<meta[^>]*charset\\s*=\\s*[\"']?\\s*([A-Za-z0-9._:-]+)"),
                                         QRegularExpression::CaseInsensitiveOption);
    const QRegularExpressionMatch m = meta.match(QString::fromLatin1(bytes.left(4096)));
    if (m.hasMatch()) {
        QString name = m.captured(1).toLower();
        // As browsers read them: Latin-1 and ASCII pages are Windows-1252, and a page whose bytes can name
        // their charset is no UTF-16.
        if (name == QLatin1String("iso-8859-1") || name == QLatin1String("latin1") || name == QLatin1String("us-ascii") ||
            name == QLatin1String("ascii"))
            name = QStringLiteral("windows-1252");
        else if (name.startsWith(QLatin1String("utf-16")))
            name = QStringLiteral("utf-8");
        QStringDecoder d(name.toLatin1().constData());
        if (!d.isValid())
            throw EDatencheck(QStringLiteral("Die Zeichenkodierung „%1“ der HTML-Datei kann nicht gelesen werden.").arg(m.captured(1).left(40)));
        return d(bytes);
    }
    QStringDecoder utf8(QStringConverter::Utf8, QStringConverter::Flag::Stateless);
    const QString text = utf8(bytes);
    if (!utf8.hasError())
        return text;
    return QStringDecoder("windows-1252")(bytes);
}
