#include "documents/rules/zahlungscode.h"

#include "core/rules/prices.h"
#include "core/session.h"

#include <QStringList>
#include <cmath>

namespace {

constexpr int kMaxName = 70;
constexpr int kMaxVerwendungszweck = 140;
constexpr qint64 kMinCent = 1;
constexpr qint64 kMaxCent = 99999999999LL;  // 999999999.99

// A field on one line: control characters inside become blanks (a line break would shift every element
// after it), blanks and control characters around it are removed.
QString Feld(const QString& text) {
    QString s = text;
    for (QChar& c : s)
        if (c.unicode() < 0x20 || c.unicode() == 0x7f)
            c = QLatin1Char(' ');
    return s.trimmed();
}

QString OhneBlanks(const QString& text) {
    QString s = Feld(text);
    s.remove(QLatin1Char(' '));
    return s;
}

// The first n characters (code points, so no surrogate pair is cut in half).
QString Erste(const QString& text, int n) {
    const QList<uint> zeichen = text.toUcs4();
    if (zeichen.size() <= n)
        return text;
    return QString::fromUcs4(reinterpret_cast<const char32_t*>(zeichen.constData()), n);
}

int Zeichen(const QString& text) { return static_cast<int>(text.toUcs4().size()); }

QString Text(const QStringList& zeilen) { return zeilen.join(QStringLiteral("\r\n")); }

}  // namespace

QString EpcZahlungscode(const TEpcZahlung& z) {
    const QString iban = OhneBlanks(z.Iban);
    QString name = Feld(Erste(Feld(z.Name), kMaxName));
    if (iban.isEmpty() || name.isEmpty() || z.Umrechnung != 1.0 || !std::isfinite(z.Betrag))
        return QString();
    const qint64 cent = BetragInCent(z.Betrag);
    if (cent < kMinCent || cent > kMaxCent)
        return QString();
    const QString betrag =
        QStringLiteral("EUR%1.%2").arg(cent / 100).arg(static_cast<int>(cent % 100), 2, 10, QLatin1Char('0'));
    const QString zweck = Feld(Erste(Feld(z.Verwendungszweck), kMaxVerwendungszweck));
    QStringList zeilen{QStringLiteral("BCD"), QStringLiteral("002"), QStringLiteral("1"), QStringLiteral("SCT"),
                       OhneBlanks(z.Bic), name, iban, betrag, QString(), QString(), zweck};
    // Names of multi-byte characters can pass the byte limit: the name gives way, character by character.
    while (Text(zeilen).toUtf8().size() > kEpcMaxBytes && !name.isEmpty()) {
        name = Feld(Erste(name, Zeichen(name) - 1));
        zeilen[5] = name;
    }
    if (name.isEmpty())
        return QString();
    return Text(zeilen);
}

QString EpcVerwendungszweck(int periode, int nummer) {
    const QString n = QString::number(nummer);
    return QStringLiteral("Rechnung ") +
           (Session().PrintPeriodeBeforeNumber ? QString::number(periode).left(4) + QLatin1Char('-') + n : n);
}
