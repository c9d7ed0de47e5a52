/*
 * Evaluates a keyed arithmetic formula in two steps: the lines are stripped of comments and
 * joined, then a recursive-descent parser computes the value while it reads. Sums call products,
 * products call powers, and powers call elements, which gives the usual precedence; parentheses
 * and function arguments start again at the sum. All parser methods share one read position that
 * only moves forward. Every failure, whether of syntax or of arithmetic, throws the same
 * exception, so there is no partial result.
 */
#include "documents/rules/formel.h"

#include "core/exceptions.h"

#include <cmath>
#include <functional>
#include <map>

namespace {

[[noreturn]] void Fehler() { throw ETestException(kFormelFehler); }

// Turns infinity and NaN into the common error right after the operation that produced them.
double Pruefe(double wert) {
    if (!std::isfinite(wert))
        Fehler();
    return wert;
}

double Vorzeichen(double x) { return x > 0 ? 1.0 : (x < 0 ? -1.0 : 0.0); }

// Names are lower-case because the parser gets lower-cased text. A function outside its domain
// returns NaN or infinity, such as sqrt(-1) or ctg(0), and Element rejects the result through
// Pruefe.
const std::map<QString, std::function<double(double)>>& Funktionen() {
    static const std::map<QString, std::function<double(double)>> f = {
        {QStringLiteral("cos"), [](double x) { return std::cos(x); }},
        {QStringLiteral("sin"), [](double x) { return std::sin(x); }},
        {QStringLiteral("tg"), [](double x) { return std::tan(x); }},
        {QStringLiteral("ctg"), [](double x) { return 1.0 / std::tan(x); }},
        {QStringLiteral("abs"), [](double x) { return std::fabs(x); }},
        {QStringLiteral("sgn"), Vorzeichen},
        {QStringLiteral("sign"), Vorzeichen},
        {QStringLiteral("sqrt"), [](double x) { return x < 0 ? NAN : std::sqrt(x); }},
        {QStringLiteral("ln"), [](double x) { return x <= 0 ? NAN : std::log(x); }},
        {QStringLiteral("exp"), [](double x) { return std::exp(x); }},
        {QStringLiteral("arcsin"), [](double x) { return std::asin(x); }},
        {QStringLiteral("arccos"), [](double x) { return std::acos(x); }},
        {QStringLiteral("arctg"), [](double x) { return std::atan(x); }},
        {QStringLiteral("arcctg"), [](double x) { return M_PI / 2 - std::atan(x); }},
        {QStringLiteral("sh"), [](double x) { return std::sinh(x); }},
        {QStringLiteral("ch"), [](double x) { return std::cosh(x); }},
        {QStringLiteral("th"), [](double x) { return std::tanh(x); }},
        {QStringLiteral("cth"), [](double x) { return 1.0 / std::tanh(x); }},
        {QStringLiteral("heaviside"), [](double x) { return x >= 0 ? 1.0 : 0.0; }},
        {QStringLiteral("h"), [](double x) { return x >= 0 ? 1.0 : 0.0; }},
    };
    return f;
}

// Recursive descent over the text without blanks, lower-cased.
class TParser {
public:
    explicit TParser(QString text) : m_t(std::move(text)) {}

    double Ganz() {
        const double v = Ausdruck();
        // Text left over after a complete expression is an error, as in "2)" or "1.5", where
        // reading stops at the dot.
        if (m_i != m_t.size())
            Fehler();
        return v;
    }

private:
    // Past the end this gives a null character, which is no operator, letter or digit, so the
    // callers need no range check.
    QChar Zeichen() const { return m_i < m_t.size() ? m_t.at(m_i) : QChar(); }
    bool Nimm(QChar c) {
        if (Zeichen() != c)
            return false;
        ++m_i;
        return true;
    }

    // Ausdruck := [-] Produkt { (+|-) Produkt }
    double Ausdruck() {
        // A sign is accepted only at the start of an expression and applies to the whole first
        // product: "-2^2" gives -4. "2*-3" fails, "2*(-3)" works.
        const bool minus = Nimm(QLatin1Char('-'));
        if (!minus)
            Nimm(QLatin1Char('+'));
        double v = Produkt();
        if (minus)
            v = -v;
        // Folding from the left makes "10-4-3" equal 3.
        for (;;) {
            if (Nimm(QLatin1Char('+')))
                v = Pruefe(v + Produkt());
            else if (Nimm(QLatin1Char('-')))
                v = Pruefe(v - Produkt());
            else
                return v;
        }
    }

    // Produkt := Potenz { (*|/) Potenz }
    double Produkt() {
        double v = Potenz();
        for (;;) {
            if (Nimm(QLatin1Char('*'))) {
                v = Pruefe(v * Potenz());
            } else if (Nimm(QLatin1Char('/'))) {
                const double d = Potenz();
                if (d == 0)
                    Fehler();
                v = Pruefe(v / d);
            } else {
                return v;
            }
        }
    }

    // Potenz := Element [ ^ Exponent ], the exponent a (signed) number, optionally in parentheses.
    double Potenz() {
        // At most one exponent is read, and it must be a plain number: "2^(-2)" gives 0.25, while
        // "2^3^2" leaves "^2" unread and fails in Ganz.
        const double basis = Element();
        if (!Nimm(QLatin1Char('^')))
            return basis;
        double n = 0;
        if (Nimm(QLatin1Char('('))) {
            n = VorzeichenZahl();
            if (!Nimm(QLatin1Char(')')))
                Fehler();
        } else {
            n = VorzeichenZahl();
        }
        if (basis > 0)
            return Pruefe(std::exp(n * std::log(basis)));
        // e^(n ln a) knows no base of 0 or below; a whole exponent still has its plain meaning there.
        if (basis < 0 && n != std::trunc(n))
            Fehler();
        return Pruefe(std::pow(basis, n));
    }

    double VorzeichenZahl() {
        if (Nimm(QLatin1Char('-')))
            return -Zahl();
        Nimm(QLatin1Char('+'));
        return Zahl();
    }

    // One level of parentheses or of a function's argument.
    struct TEbene {
        int& tiefe;
        explicit TEbene(int& t) : tiefe(t) {
            // Bounds the recursion by nesting depth. If this throws, the destructor does not run
            // and the counter stays raised, which no longer matters because the exception ends the
            // whole parse.
            if (++tiefe > kFormelMaxTiefe)
                Fehler();
        }
        ~TEbene() { --tiefe; }
    };

    double Element() {
        if (Nimm(QLatin1Char('('))) {
            const TEbene ebene(m_tiefe);
            const double v = Ausdruck();
            if (!Nimm(QLatin1Char(')')))
                Fehler();
            return v;
        }
        if (Zeichen().isLetter()) {
            const int anfang = m_i;
            while (Zeichen().isLetter())
                ++m_i;
            const auto f = Funktionen().find(m_t.mid(anfang, m_i - anfang));
            // A name is valid only as a known function directly followed by its parenthesis; there
            // are no variables or constants.
            if (f == Funktionen().end() || !Nimm(QLatin1Char('(')))
                Fehler();
            const TEbene ebene(m_tiefe);
            const double x = Ausdruck();
            if (!Nimm(QLatin1Char(')')))
                Fehler();
            return Pruefe(f->second(x));
        }
        return Zahl();
    }

    // Zahl := Ziffern [ , Ziffern ] [ (e|E) [+|-] Ziffern ]
    double Zahl() {
        const int anfang = m_i;
        int ziffern = 0;
        while (Zeichen().isDigit()) {
            ++m_i;
            ++ziffern;
        }
        if (Nimm(QLatin1Char(','))) {
            while (Zeichen().isDigit()) {
                ++m_i;
                ++ziffern;
            }
        }
        // Digits on either side of the comma count, so ",5" is 0.5 but a lone comma is refused.
        if (ziffern == 0)
            Fehler();
        if (Zeichen() == QLatin1Char('e') && m_i + 1 <= m_t.size()) {
            // Looks ahead with j and moves the read position only once a digit is found: "1,5e3"
            // is 1500, while "2exp(1)" fails here.
            int j = m_i + 1;
            if (j < m_t.size() && (m_t.at(j) == QLatin1Char('+') || m_t.at(j) == QLatin1Char('-')))
                ++j;
            if (j >= m_t.size() || !m_t.at(j).isDigit())
                Fehler();
            m_i = j;
            while (Zeichen().isDigit())
                ++m_i;
        }
        QString text = m_t.mid(anfang, m_i - anfang);
        text.replace(QLatin1Char(','), QLatin1Char('.'));
        bool ok = false;
        const double v = text.toDouble(&ok);
        if (!ok)
            Fehler();
        return Pruefe(v);
    }

    QString m_t;
    int m_i = 0;
    int m_tiefe = 0;
};

} // namespace

QString FormelAusdruck(const QStringList& zeilen) {
    QString ausdruck;
    for (const QString& zeile : zeilen) {
        // Comments are cut before joining, otherwise the first one would swallow all later lines.
        // "2*3 // Breite" and "+4" become "2*3+4", and since no separator is added, "2" and "3"
        // become "23".
        const int kommentar = zeile.indexOf(QStringLiteral("//"));
        ausdruck += (kommentar < 0 ? zeile : zeile.left(kommentar)).trimmed();
    }
    return ausdruck;
}

double BerechneFormel(const QString& ausdruck) {
    QString text;
    for (const QChar c : ausdruck)
        if (!c.isSpace() && (text += c.toLower()).size() > kFormelMaxZeichen)
            Fehler();
    if (text.isEmpty())
        Fehler();
    return TParser(text).Ganz();
}
