#include "masterdata/artikellager.h"

#include "core/data/transaction.h"

#include <cmath>

std::optional<double> LagerMengeAusText(const QString& text, const QLocale& locale) {
    bool ok = false;
    const double menge = locale.toDouble(text.trimmed(), &ok);
    if (!ok || !std::isfinite(menge))
        return std::nullopt;
    return menge;
}

TLagerBuchung ArtikelLagerZubuchen(const TLagerZubuchung& buchung, const QSqlDatabase& db) {
    TLagerBuchung ergebnis;
    RunInTransaction(db, QStringLiteral("Lagerbuchung"), [&] {
        TLagerChronologieZeile zeile;
        zeile.LagerortID = 0;
        zeile.Angestellter = buchung.Benutzer;
        zeile.ZeitStempel = buchung.Zeit;
        zeile.Firma = buchung.Firma;
        zeile.Anmerkung = kAnmerkungLagerzugang;
        // The stock routine takes what leaves the stock.
        ergebnis = BookLagerbestandMitChronologie(buchung.Artikel, TGroessenArray{}, 0, -buchung.Zugang, zeile, db);
    });
    return ergebnis;
}

namespace {
// A small recursive descent over the calculator's text: sum := product {(+|-) product},
// product := factor {(*|/) factor}, factor := [+|-] (number | "(" sum ")").
class TRechner {
public:
    TRechner(const QString& text, const QLocale& locale) : m_text(text), m_locale(locale) {}

    std::optional<double> Ergebnis() {
        const std::optional<double> wert = Summe();
        Leer();
        if (!wert || m_pos != m_text.size() || !std::isfinite(*wert))
            return std::nullopt;
        return wert;
    }

private:
    void Leer() {
        while (m_pos < m_text.size() && m_text[m_pos].isSpace())
            ++m_pos;
    }
    bool Nimm(QChar c) {
        Leer();
        if (m_pos < m_text.size() && m_text[m_pos] == c) {
            ++m_pos;
            return true;
        }
        return false;
    }
    std::optional<double> Summe() {
        std::optional<double> wert = Produkt();
        while (wert) {
            if (Nimm(QLatin1Char('+'))) {
                const auto rechts = Produkt();
                wert = rechts ? std::optional<double>(*wert + *rechts) : std::nullopt;
            } else if (Nimm(QLatin1Char('-'))) {
                const auto rechts = Produkt();
                wert = rechts ? std::optional<double>(*wert - *rechts) : std::nullopt;
            } else {
                break;
            }
        }
        return wert;
    }
    std::optional<double> Produkt() {
        std::optional<double> wert = Faktor();
        while (wert) {
            if (Nimm(QLatin1Char('*'))) {
                const auto rechts = Faktor();
                wert = rechts ? std::optional<double>(*wert * *rechts) : std::nullopt;
            } else if (Nimm(QLatin1Char('/'))) {
                const auto rechts = Faktor();
                wert = rechts && *rechts != 0 ? std::optional<double>(*wert / *rechts) : std::nullopt;
            } else {
                break;
            }
        }
        return wert;
    }
    std::optional<double> Faktor() {
        if (Nimm(QLatin1Char('-'))) {
            const auto wert = Faktor();
            return wert ? std::optional<double>(-*wert) : std::nullopt;
        }
        if (Nimm(QLatin1Char('+')))
            return Faktor();
        if (Nimm(QLatin1Char('('))) {
            const auto wert = Summe();
            return wert && Nimm(QLatin1Char(')')) ? wert : std::nullopt;
        }
        Leer();
        const int start = m_pos;
        const QChar komma = m_locale.decimalPoint().at(0);
        const QChar gruppe = m_locale.groupSeparator().isEmpty() ? QChar() : m_locale.groupSeparator().at(0);
        while (m_pos < m_text.size() &&
               (m_text[m_pos].isDigit() || m_text[m_pos] == komma || (!gruppe.isNull() && m_text[m_pos] == gruppe)))
            ++m_pos;
        if (m_pos == start)
            return std::nullopt;
        bool ok = false;
        const double wert = m_locale.toDouble(m_text.mid(start, m_pos - start), &ok);
        return ok ? std::optional<double>(wert) : std::nullopt;
    }

    const QString m_text;
    const QLocale m_locale;
    int m_pos = 0;
};
} // namespace

std::optional<double> RechnerErgebnis(const QString& text, const QLocale& locale) {
    return TRechner(text, locale).Ergebnis();
}

bool RechnerUebernehmen(double ergebnis, double bestand) { return ergebnis != 0 && ergebnis != bestand; }
