/*
 * Evaluates a template expression while reading it, without building a tree first. Run starts at
 * Sum, which calls Product, then Unary, then Primary, so the deeper step binds more tightly;
 * Primary returns to Sum for parentheses and function arguments. The steps share one read
 * position, which only moves forward, and one depth counter. Names are resolved by the caller's
 * lookup, and an error leaves as an EReportFehler that ends the evaluation.
 */
#include "core/report/report_expression.h"

#include "core/report/report_template.h"

#include <QLocale>

namespace {

class Parser {
public:
    Parser(const QString& s, const std::function<QVariant(const QString&, bool&)>& lookup) : s(s), lookup(lookup) {}

    // The length is checked before reading starts. Sum stops at the first character it cannot use,
    // so whatever is left except white space is an error: "1 2" yields 1 and then fails on "2".
    QVariant Run() {
        if (s.size() > kReportMaxAusdruck)
            throw EReportFehler(QStringLiteral("Der Ausdruck \"%1\" ist zu lang (höchstens %2 Zeichen).")
                                    .arg(Gezeigt(), QLocale().toString(kReportMaxAusdruck)));
        QVariant v = Sum();
        Skip();
        if (i < s.size())
            Fail(QStringLiteral("unerwartetes Zeichen \"%1\"").arg(ZeichenBei(i)));
        return v;
    }

private:
    [[noreturn]] void Fail(const QString& why) {
        throw EReportFehler(QStringLiteral("Der Ausdruck \"%1\" ist fehlerhaft: %2").arg(Gezeigt(), why));
    }
    // The expression as a message shows it: a long one cut, never inside a character.
    QString Gezeigt() const {
        constexpr int kGezeigt = 80;
        if (s.size() <= kGezeigt)
            return s;
        const int bis = s[kGezeigt - 1].isHighSurrogate() ? kGezeigt - 1 : kGezeigt;
        return s.left(bis) + QChar(0x2026);
    }
    // The whole character at `at`, both halves of one outside the basic plane.
    QString ZeichenBei(int at) const {
        return s.mid(at, s[at].isHighSurrogate() && at + 1 < s.size() && s[at + 1].isLowSurrogate() ? 2 : 1);
    }
    // One level of recursion: parentheses, a function's argument, a sign.
    struct Ebene {
        // The guard has to be a named local, so that the level lasts until the nested value is
        // computed. Level 64 still passes and level 65 throws; the destructor does not run then,
        // but the exception ends this Parser anyway.
        Parser& p;
        explicit Ebene(Parser& p) : p(p) {
            if (++p.tiefe > kReportMaxAusdruckTiefe)
                p.Fail(QStringLiteral("Klammern, Funktionen und Vorzeichen sind tiefer als %1 Ebenen verschachtelt")
                           .arg(kReportMaxAusdruckTiefe));
        }
        ~Ebene() { --p.tiefe; }
    };
    // Joins are measured here because a short expression can name a long field many times over.
    QVariant Text(QString t) {
        if (t.size() > kReportMaxAusdruckText)
            Fail(QStringLiteral("sein Text wäre länger als %L1 Zeichen").arg(kReportMaxAusdruckText));
        return t;
    }
    void Skip() {
        while (i < s.size() && s[i].isSpace())
            ++i;
    }
    // Goes by the stored type, not the content: a field holding the text "12" is no number, so "+"
    // joins it.
    static bool IsNumber(const QVariant& v) {
        switch (v.typeId()) {
        case QMetaType::Double:
        case QMetaType::Float:
        case QMetaType::Int:
        case QMetaType::UInt:
        case QMetaType::LongLong:
        case QMetaType::ULongLong:
        case QMetaType::Short:
        case QMetaType::UShort:
            return true;
        default:
            return false;
        }
    }
    // Null counts as 0. Text is converted with a decimal point whatever the locale, so "1.5"
    // works, while "1,5" and an empty text throw.
    double Number(const QVariant& v) {
        if (IsNumber(v) || v.isNull())
            return v.toDouble();
        bool ok = false;
        const double d = v.toString().toDouble(&ok);
        if (!ok)
            Fail(QStringLiteral("\"%1\" ist keine Zahl").arg(v.toString()));
        return d;
    }
    QVariant Sum() {
        QVariant v = Product();
        for (;;) {
            Skip();
            if (i >= s.size() || (s[i] != QLatin1Char('+') && s[i] != QLatin1Char('-')))
                return v;
            const QChar op = s[i++];
            const QVariant r = Product();
            // One operand that is not a number turns "+" into a join, and the work runs left to
            // right: 1 + 2 + 'a' gives "3a", 'a' + 1 + 2 gives "a12". "-" converts instead, so '7'
            // - 2 gives 5.
            if (op == QLatin1Char('+') && (!IsNumber(v) || !IsNumber(r)))
                v = Text(v.toString() + r.toString());
            else
                v = op == QLatin1Char('+') ? Number(v) + Number(r) : Number(v) - Number(r);
        }
    }
    QVariant Product() {
        QVariant v = Unary();
        for (;;) {
            Skip();
            if (i >= s.size() || (s[i] != QLatin1Char('*') && s[i] != QLatin1Char('/')))
                return v;
            const QChar op = s[i++];
            const double r = Number(Unary());
            if (op == QLatin1Char('/')) {
                // Floating-point division would give infinity or NaN instead of an error. A null
                // divisor counts as 0 and ends here too.
                if (r == 0)
                    Fail(QStringLiteral("Division durch 0"));
                v = Number(v) / r;
            } else {
                v = Number(v) * r;
            }
        }
    }
    QVariant Unary() {
        Skip();
        if (i < s.size() && s[i] == QLatin1Char('-')) {
            ++i;
            // Each sign recurses and so counts as a level; a long row of minus signs hits the
            // depth limit.
            const Ebene ebene(*this);
            return -Number(Unary());
        }
        return Primary();
    }
    QVariant Primary() {
        Skip();
        if (i >= s.size())
            Fail(QStringLiteral("unvollständig"));
        const QChar c = s[i];
        if (c == QLatin1Char('(')) {
            ++i;
            const Ebene ebene(*this);
            QVariant v = Sum();
            Expect(QLatin1Char(')'));
            return v;
        }
        if (c == QLatin1Char('\'') || c == QLatin1Char('"')) {
            ++i;
            QString t;
            while (i < s.size() && s[i] != c)
                t += s[i++];
            if (i >= s.size())
                Fail(QStringLiteral("Text ohne Ende"));
            ++i;
            return t;
        }
        if (c.isDigit()) {
            const int start = i;
            while (i < s.size() && (s[i].isDigit() || s[i] == QLatin1Char('.')))
                ++i;
            return s.mid(start, i - start).toDouble();
        }
        if (c.isLetter() || c == QLatin1Char('_') || c == QLatin1Char('[')) {
            QString name;
            if (c == QLatin1Char('[')) {
                ++i;
                // Brackets allow names with spaces or operators: [a-b] is one name, while a-b
                // subtracts.
                while (i < s.size() && s[i] != QLatin1Char(']'))
                    name += s[i++];
                Expect(QLatin1Char(']'));
            } else {
                while (i < s.size() && (s[i].isLetterOrNumber() || s[i] == QLatin1Char('_') || s[i] == QLatin1Char('.')))
                    name += s[i++];
            }
            Skip();
            // A parenthesis after the name makes it a function, so lookup is not asked. Exactly
            // one argument is read, and it is evaluated before the function name is checked.
            if (i < s.size() && s[i] == QLatin1Char('(')) {
                ++i;
                const Ebene ebene(*this);
                const QVariant arg = Sum();
                Expect(QLatin1Char(')'));
                const QString f = name.toLower();
                if (f == QLatin1String("trim"))
                    return arg.toString().trimmed();
                if (f == QLatin1String("upper"))
                    return arg.toString().toUpper();
                if (f == QLatin1String("lower"))
                    return arg.toString().toLower();
                Fail(QStringLiteral("unbekannte Funktion \"%1\"").arg(name));
            }
            // Only found tells an unknown name from a null value; lookup has to set it, and a null
            // that was found is passed on.
            bool found = false;
            const QVariant v = lookup(name, found);
            if (!found)
                Fail(QStringLiteral("unbekanntes Feld \"%1\"").arg(name));
            return v;
        }
        Fail(QStringLiteral("unerwartetes Zeichen \"%1\"").arg(ZeichenBei(i)));
    }
    void Expect(QChar c) {
        Skip();
        if (i >= s.size() || s[i] != c)
            Fail(QStringLiteral("\"%1\" erwartet").arg(c));
        ++i;
    }

    const QString& s;
    const std::function<QVariant(const QString&, bool&)>& lookup;
    int i = 0;
    int tiefe = 0;
};

}  // namespace

QVariant EvaluateReportExpression(const QString& expression,
                                  const std::function<QVariant(const QString&, bool&)>& lookup) {
    return Parser(expression, lookup).Run();
}
