#include "tills/rules/kellnerschloss.h"

#include <QStringList>

TKellnerschlossModus KellnerschlossModus = ksKeines;

namespace {

bool IstGanzzahl(const QString& text) {
    bool ok = false;
    text.toLongLong(&ok);
    return ok;
}

QString AsciiKlein(const QString& text) {
    QString out = text;
    for (QChar& c : out)
        if (c >= QLatin1Char('A') && c <= QLatin1Char('Z'))
            c = QChar(c.unicode() + ('a' - 'A'));
    return out;
}

// Every registered key of at least `mindestens` characters whose number the window holds decides in turn,
// so the last matching lock names the employee. Readers send letters in either case, so case does not count.
void Vergleichen(const QString& puffer, const QList<TKellnerschluessel>& schluessel, int mindestens, TSchlossAntwort& a) {
    for (const TKellnerschluessel& s : schluessel) {
        const QString nummer = s.Nummer.trimmed();
        if (nummer.size() >= mindestens && puffer.contains(nummer, Qt::CaseInsensitive)) {
            a.Entsperren = true;
            a.Angestellter = s.Angestellter;
        }
    }
}

} // namespace

bool IstSchlossTaste(const QString& name) {
    // A reader that types capitals or "+" holds Shift for them: the modifier is no character of the key.
    static const QStringList umschalter{QStringLiteral("SHIFT"), QStringLiteral("CTRL"), QStringLiteral("ALT"), QStringLiteral("ALTGR"),
                                        QStringLiteral("META"), QStringLiteral("CAPSLOCK")};
    if (name.isEmpty() || umschalter.contains(name))
        return false;
    const QChar c = name.at(0);
    return c == QLatin1Char('+') || c == QLatin1Char('-') || (c >= QLatin1Char('0') && c <= QLatin1Char('9')) ||
           (c >= QLatin1Char('A') && c <= QLatin1Char('Z')) || c == QLatin1Char('[') || c == QLatin1Char(']') ||
           c == QChar(0x00DF);
}

bool SchlossnummernVorhanden(const QList<TKellnerschluessel>& schluessel) {
    for (const TKellnerschluessel& s : schluessel)
        if (!s.Nummer.trimmed().isEmpty())
            return true;
    return false;
}

void TKellnerschlossLeser::Leeren() { m_puffer.clear(); }

TSchlossAntwort TKellnerschlossLeser::Taste(TKellnerschlossModus modus, const QString& name,
                                            const QList<TKellnerschluessel>& schluessel, const QDateTime& zeit) {
    TSchlossAntwort a;
    if (modus == ksKeines || !IstSchlossTaste(name))
        return a;
    // Characters left over from a key read long ago must not complete a later one.
    if (m_letzte.isValid() && zeit.isValid() && m_letzte.msecsTo(zeit) > kSchlossPauseMs)
        m_puffer.clear();
    m_letzte = zeit;
    const QString taste = IstGanzzahl(name) ? name : AsciiKlein(name);
    const int fenster = modus == ksDallas ? kDallasFenster : kAddimatFenster;
    if (m_puffer.size() >= fenster)
        m_puffer = m_puffer.mid(1, fenster - 1);
    m_puffer += taste;

    if (modus == ksDallas) {
        if (m_puffer.size() < kDallasFenster)
            return a;
        const QChar erstes = m_puffer.at(0);
        if (erstes == QLatin1Char('[') || erstes == QLatin1Char('+')) {
            a.Sperren = true;
            Vergleichen(m_puffer, schluessel, kDallasFenster - 1, a);
        } else if (erstes == QLatin1Char(']') || erstes == QLatin1Char('-')) {
            a.Sperren = true;
        }
    } else {
        if (taste.toUpper() != QLatin1String("T") || m_puffer.size() < 3)
            return a;
        const QString ende = m_puffer.right(3).toUpper();
        if (ende == QLatin1String("OUT")) {
            a.Sperren = true;
            Vergleichen(m_puffer, schluessel, kAddimatFenster, a);
        } else if (ende == QLatin1String("0UT")) {
            a.Sperren = true;
        }
    }
    // A key read once is done with: its characters must not decide again with the next keystrokes.
    if (a.Sperren)
        m_puffer.clear();
    return a;
}
