#include "shell/sqlkonsole.h"

// The console's text read as its server reads it: where a comment, a quoted text, a quoted name or a dollar
// quote starts and ends, which characters belong to a name, what the server takes for blanks. Every rule
// here is the server's own for the session the console opens (PostgreSQL with standard_conforming_strings on,
// MariaDB without ANSI_QUOTES and NO_BACKSLASH_ESCAPES); where the servers' versions read a text apart, or a
// character could be read two ways, the text counts as unreadable and is refused.

namespace {

bool AsciiBuchstabe(char16_t c) { return (c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z'); }
bool Ziffer(char16_t c) { return c >= u'0' && c <= u'9'; }

// The servers read the text's UTF-8 bytes, and each takes every byte above 0x7F into a name: a character
// beyond ASCII (a Unicode blank too) is a letter of a name, never a blank and never the end of a word.
bool NamensZeichen(char16_t c) { return AsciiBuchstabe(c) || Ziffer(c) || c == u'_' || c == u'$' || c >= 0x80; }
bool NamensAnfang(char16_t c, TSqlDialect d) {
    if (AsciiBuchstabe(c) || c == u'_' || c >= 0x80)
        return true;
    return d == TSqlDialect::MySQL && (Ziffer(c) || c == u'$');  // MariaDB's names may start with a digit or "$"
}
// The blanks of all three: ASCII space, tab, line feed, vertical tab, form feed, carriage return.
bool Leer(char16_t c) { return c == u' ' || (c >= 0x09 && c <= 0x0d); }
// PostgreSQL's operator characters.
bool PgOperatorZeichen(char16_t c) { return c != 0 && QStringView(u"~!@#^&|`?+-*/%<>=").contains(QChar(c)); }

class TLeser {
public:
    TLeser(const QString& s, TSqlDialect d) : m_s(s), m_d(d), m_n(s.size()) {}

    TKonsolenLesung Lesen() {
        // What no server reads as part of a statement, wherever it stands (in a comment or a quoted text too): a
        // NUL ends a MariaDB comment, and a control character or half a surrogate pair is read differently by each.
        for (qsizetype k = 0; k < m_n; ++k) {
            const char16_t c = At(k);
            const bool paar = QChar::isHighSurrogate(c) && QChar::isLowSurrogate(At(k + 1));
            if (c == 0 || c == 0x7f || (c < 0x20 && !Leer(c)) || (QChar::isSurrogate(c) && !paar)) {
                Unklar(k, QStringLiteral("U+%1").arg(uint(c), 4, 16, QLatin1Char('0')).toUpper());
                return std::move(m_l);
            }
            if (paar)
                ++k;
        }
        while (m_i < m_n && m_l.Unklar.isEmpty())
            Schritt();
        if (m_l.Unklar.isEmpty() && m_ausfuehrbar)
            Unklar(m_ausfuehrbarAb, QStringLiteral("/*!"));
        return std::move(m_l);
    }

private:
    char16_t At(qsizetype i) const { return i < m_n ? m_s[i].unicode() : 0; }
    bool Pg() const { return m_d == TSqlDialect::PostgreSQL; }
    bool My() const { return m_d == TSqlDialect::MySQL; }
    bool Lite() const { return m_d == TSqlDialect::SQLite; }

    void Unklar(qsizetype bei, const QString& was) {
        if (!m_l.Unklar.isEmpty())
            return;
        m_l.Unklar = was;
        m_l.UnklarBei = bei;
    }
    void Wort(TKonsolenWort::TArt art, qsizetype anfang, qsizetype ende, const QString& wert) {
        m_l.Woerter.append({art, wert, anfang, ende, m_ausfuehrbar});
    }

    // A line comment to the end of the line: MariaDB and SQLite end it at a line feed only, PostgreSQL also
    // at a carriage return.
    void Zeilenkommentar() {
        while (m_i < m_n && At(m_i) != u'\n' && !(Pg() && At(m_i) == u'\r'))
            ++m_i;
    }
    // A block comment from m_i ("/*"): PostgreSQL nests them, MariaDB and SQLite end at the first "*/".
    void Blockkommentar() {
        const qsizetype anfang = m_i;
        int tiefe = 1;
        m_i += 2;
        while (m_i < m_n) {
            if (Pg() && At(m_i) == u'/' && At(m_i + 1) == u'*') {
                ++tiefe;
                m_i += 2;
            } else if (At(m_i) == u'*' && At(m_i + 1) == u'/') {
                m_i += 2;
                if (--tiefe == 0)
                    return;
            } else {
                ++m_i;
            }
        }
        // The servers refuse it; SQLite would read it to the end, which the console does not.
        Unklar(anfang, QStringLiteral("/*"));
    }
    // A quoted text or name from m_i, its quote `q` doubled inside, with `backslash` also escaped by a
    // backslash. Returns what it holds (doubled quotes as one); unclosed: unreadable.
    QString Zitat(char16_t q, bool backslash) {
        const qsizetype anfang = m_i;
        QString inhalt;
        for (++m_i; m_i < m_n; ++m_i) {
            const char16_t c = At(m_i);
            if (backslash && c == u'\\') {
                if (++m_i < m_n)
                    inhalt += m_s[m_i];
                continue;
            }
            if (c == q) {
                if (At(m_i + 1) == q) {
                    inhalt += QChar(q);
                    ++m_i;
                    continue;
                }
                ++m_i;
                return inhalt;
            }
            inhalt += QChar(c);
        }
        m_i = m_n;  // (a backslash at the very end stepped past it)
        Unklar(anfang, QString(QChar(q)));
        return inhalt;
    }
    // PostgreSQL's U&"…" and U&'…': after the closing quote an optional UESCAPE '<c>' (blanks and comments
    // between); the escapes of the name are decoded.
    QString UnicodeName(const QString& roh) {
        QChar esc = QLatin1Char('\\');
        qsizetype j = m_i;
        auto leer = [&] {
            for (;;) {
                while (j < m_n && Leer(At(j)))
                    ++j;
                if (At(j) == u'-' && At(j + 1) == u'-') {
                    while (j < m_n && At(j) != u'\n' && At(j) != u'\r')
                        ++j;
                } else if (At(j) == u'/' && At(j + 1) == u'*') {
                    const qsizetype merk = m_i;
                    m_i = j;
                    Blockkommentar();
                    j = m_i;
                    m_i = merk;
                } else {
                    return;
                }
            }
        };
        leer();
        if (m_s.mid(j, 7).compare(QLatin1String("uescape"), Qt::CaseInsensitive) == 0 && !NamensZeichen(At(j + 7))) {
            j += 7;
            leer();
            // the escape character stands alone between plain quotes
            if (At(j) == u'\'' && At(j + 2) == u'\'' && At(j + 1) != u'\'' && At(j + 1) != 0) {
                esc = m_s[j + 1];
                m_i = j + 3;
            } else {
                // another form (E'…', a doubled quote, several characters): the check does not decode it
                Unklar(j, QStringLiteral("UESCAPE"));
                return roh;
            }
        }
        QString out;
        for (qsizetype k = 0; k < roh.size(); ++k) {
            if (roh[k] != esc || k + 1 >= roh.size()) {
                out += roh[k];
                continue;
            }
            if (roh[k + 1] == esc) {
                out += esc;
                ++k;
                continue;
            }
            const bool lang = roh[k + 1] == QLatin1Char('+');
            const qsizetype stellen = lang ? 6 : 4;
            const QString ziffern = roh.mid(k + 1 + (lang ? 1 : 0), stellen);
            bool ok = ziffern.size() == stellen;
            const uint code = ok ? ziffern.toUInt(&ok, 16) : 0;
            if (!ok) {
                Unklar(m_i, QStringLiteral("U&"));
                return out;
            }
            const char32_t zeichen = code;
            out += QString::fromUcs4(&zeichen, 1);
            k += stellen + (lang ? 1 : 0);
        }
        return out;
    }

    void Schritt() {
        const qsizetype anfang = m_i;
        const char16_t c = At(m_i), c1 = At(m_i + 1);
        if (Leer(c)) {
            ++m_i;
            return;
        }
        // Line comments. MariaDB takes "--" as one only before a blank or a control character (its lexer looks at
        // the next byte: a Unicode blank is the start of a name), and "#" too.
        if (c == u'-' && c1 == u'-') {
            const char16_t c2 = At(m_i + 2);
            if (!My() || m_i + 2 >= m_n || c2 <= 0x20 || c2 == 0x7f) {
                Zeilenkommentar();
                return;
            }
        }
        if (My() && c == u'#') {
            Zeilenkommentar();
            return;
        }
        if (c == u'/' && c1 == u'*') {
            // MariaDB runs the text of "/*!" and "/*M!" as SQL, or skips it, as its version decides: read as SQL
            // here and marked, the whole text is refused.
            if (My() && (At(m_i + 2) == u'!' || (At(m_i + 2) == u'M' && At(m_i + 3) == u'!'))) {
                if (m_ausfuehrbar) {
                    Unklar(anfang, QStringLiteral("/*!"));
                    return;
                }
                m_i += At(m_i + 2) == u'M' ? 4 : 3;
                for (int k = 0; k < 6 && Ziffer(At(m_i)); ++k)
                    ++m_i;
                m_ausfuehrbar = true;
                m_ausfuehrbarAb = anfang;
                m_l.AusfuehrbarerKommentar = true;
                return;
            }
            Blockkommentar();
            return;
        }
        if (m_ausfuehrbar && c == u'*' && c1 == u'/') {
            m_ausfuehrbar = false;
            m_i += 2;
            return;
        }
        // Quoted texts and names.
        if (c == u'\'') {
            Zitat(c, My());
            Wort(TKonsolenWort::TArt::Text, anfang, m_i, QString());
            return;
        }
        if (c == u'"') {
            const QString inhalt = Zitat(c, My());
            Wort(My() ? TKonsolenWort::TArt::Text : TKonsolenWort::TArt::ZitierterName, anfang, m_i, My() ? QString() : inhalt);
            return;
        }
        if (c == u'`' && !Pg()) {
            const QString inhalt = Zitat(c, false);
            Wort(TKonsolenWort::TArt::ZitierterName, anfang, m_i, inhalt);
            return;
        }
        if (c == u'[' && Lite()) {
            const qsizetype zu = m_s.indexOf(QLatin1Char(']'), m_i + 1);
            if (zu < 0) {
                Unklar(anfang, QStringLiteral("["));
                return;
            }
            m_i = zu + 1;
            Wort(TKonsolenWort::TArt::ZitierterName, anfang, m_i, m_s.mid(anfang + 1, zu - anfang - 1));
            return;
        }
        if (Pg()) {
            // U&"…" and U&'…'
            if ((c == u'u' || c == u'U') && c1 == u'&' && (At(m_i + 2) == u'"' || At(m_i + 2) == u'\'')) {
                const char16_t q = At(m_i + 2);
                m_i += 2;
                const QString roh = Zitat(q, false);
                const QString name = UnicodeName(roh);
                if (q == u'"')
                    Wort(TKonsolenWort::TArt::ZitierterName, anfang, m_i, name);
                else
                    Wort(TKonsolenWort::TArt::Text, anfang, m_i, QString());
                return;
            }
            // E'…' takes backslash escapes; B'…', X'…', N'…' are plain texts
            if ((c == u'e' || c == u'E') && c1 == u'\'') {
                ++m_i;
                Zitat(u'\'', true);
                Wort(TKonsolenWort::TArt::Text, anfang, m_i, QString());
                return;
            }
            if (c == u'$') {
                Dollar();
                return;
            }
        }
        if (Lite() && (c == u'$' || c == u'@' || c == u':' || c == u'#') && NamensZeichen(c1)) {
            // a parameter: SQLite's "$name(…)" runs to its closing bracket whatever stands inside
            Unklar(anfang, QString(QChar(c)) + QStringLiteral("…"));
            return;
        }
        if (Ziffer(c) || (c == u'.' && Ziffer(c1) && !My())) {
            Zahl();
            return;
        }
        if (NamensAnfang(c, m_d)) {
            while (m_i < m_n && NamensZeichen(At(m_i)))
                ++m_i;
            const QString name = m_s.mid(anfang, m_i - anfang);
            bool nurZiffern = true;
            for (const QChar z : name)
                nurZiffern = nurZiffern && Ziffer(z.unicode());
            Wort(nurZiffern ? TKonsolenWort::TArt::Zahl : TKonsolenWort::TArt::Name, anfang, m_i, name.toLower());
            return;
        }
        if (Pg() && PgOperatorZeichen(c)) {
            PgOperator();
            return;
        }
        if (Pg() && c == u':' && c1 == u':') {
            m_i += 2;
            Wort(TKonsolenWort::TArt::Zeichen, anfang, m_i, QStringLiteral("::"));
            return;
        }
        ++m_i;
        Wort(TKonsolenWort::TArt::Zeichen, anfang, m_i, QString(QChar(c)));
    }

    // A number. A name character right after it is read apart by the servers' versions (PostgreSQL 15 refuses
    // "1e'…'" and "1abc", older ones split them; SQLite refuses them): unreadable. MariaDB reads "1abc" as a
    // name, which the name rule covers.
    void Zahl() {
        const qsizetype anfang = m_i;
        if (My()) {
            while (m_i < m_n && NamensZeichen(At(m_i)))
                ++m_i;
            const QString text = m_s.mid(anfang, m_i - anfang);
            bool nurZiffern = true;
            for (const QChar z : text)
                nurZiffern = nurZiffern && Ziffer(z.unicode());
            Wort(nurZiffern ? TKonsolenWort::TArt::Zahl : TKonsolenWort::TArt::Name, anfang, m_i, text.toLower());
            return;
        }
        while (Ziffer(At(m_i)) || At(m_i) == u'_')
            ++m_i;
        if (At(m_i) == u'.' && At(m_i + 1) != u'.') {
            ++m_i;
            while (Ziffer(At(m_i)) || At(m_i) == u'_')
                ++m_i;
        }
        if ((At(m_i) == u'e' || At(m_i) == u'E') &&
            (Ziffer(At(m_i + 1)) || ((At(m_i + 1) == u'+' || At(m_i + 1) == u'-') && Ziffer(At(m_i + 2))))) {
            m_i += 2;
            while (Ziffer(At(m_i)))
                ++m_i;
        }
        if (NamensZeichen(At(m_i)) || At(m_i) == u'\'' || At(m_i) == u'"') {
            Unklar(m_i, m_s.mid(anfang, m_i - anfang + 1));
            return;
        }
        Wort(TKonsolenWort::TArt::Zahl, anfang, m_i, QStringLiteral("0"));
    }

    // PostgreSQL at a "$": a parameter ("$1"), a dollar quote ("$tag$ … $tag$", whose body counts as code for
    // the words the check looks for), or the character alone.
    void Dollar() {
        const qsizetype anfang = m_i;
        if (Ziffer(At(m_i + 1))) {
            ++m_i;
            while (Ziffer(At(m_i)))
                ++m_i;
            if (NamensZeichen(At(m_i))) {
                Unklar(anfang, m_s.mid(anfang, m_i - anfang + 1));
                return;
            }
            Wort(TKonsolenWort::TArt::Zeichen, anfang, m_i, QStringLiteral("$"));
            return;
        }
        qsizetype j = m_i + 1;
        if (AsciiBuchstabe(At(j)) || At(j) == u'_' || At(j) >= 0x80)
            while (j < m_n && (AsciiBuchstabe(At(j)) || Ziffer(At(j)) || At(j) == u'_' || At(j) >= 0x80))
                ++j;
        if (At(j) != u'$') {
            ++m_i;
            Wort(TKonsolenWort::TArt::Zeichen, anfang, m_i, QStringLiteral("$"));
            return;
        }
        const QString marke = m_s.mid(m_i, j - m_i + 1);
        const qsizetype ende = m_s.indexOf(marke, j + 1);
        if (ende < 0) {
            Unklar(anfang, marke);
            return;
        }
        m_i = ende + marke.size();
        Wort(TKonsolenWort::TArt::Text, anfang, m_i, m_s.mid(j + 1, ende - j - 1).toLower());
    }

    // PostgreSQL's operators: a run of operator characters, cut before a "--" or "/*" inside it, and without a
    // trailing "+" or "-" unless the run holds a character that no SQL operator has.
    void PgOperator() {
        const qsizetype anfang = m_i;
        qsizetype ende = m_i;
        while (ende < m_n && PgOperatorZeichen(At(ende)) && !(ende > m_i && ((At(ende) == u'-' && At(ende + 1) == u'-') ||
                                                                             (At(ende) == u'/' && At(ende + 1) == u'*'))))
            ++ende;
        QString op = m_s.mid(anfang, ende - anfang);
        while (op.size() > 1 && (op.endsWith(QLatin1Char('+')) || op.endsWith(QLatin1Char('-')))) {
            bool besonders = false;
            for (qsizetype k = 0; k + 1 < op.size(); ++k)
                besonders = besonders || QStringView(u"~!@#^&|`?%").contains(op[k]);
            if (besonders)
                break;
            op.chop(1);
        }
        m_i = anfang + op.size();
        Wort(TKonsolenWort::TArt::Zeichen, anfang, m_i, op);
    }

    const QString& m_s;
    const TSqlDialect m_d;
    const qsizetype m_n;
    qsizetype m_i = 0;
    bool m_ausfuehrbar = false;
    qsizetype m_ausfuehrbarAb = 0;
    TKonsolenLesung m_l;
};

} // namespace

TKonsolenLesung LiesKonsolenText(const QString& sql, TSqlDialect dialekt) { return TLeser(sql, dialekt).Lesen(); }
