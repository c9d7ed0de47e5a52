#include "core/session.h"

#include "core/clock.h"

namespace {
TSession g_session;

QDate TryParse(const QLocale& locale, const QString& a, const QString& b, const QString& c) {
    const QString format = locale.dateFormat(QLocale::ShortFormat);
    // The separator is the first non-letter of the short format, as the system's date separator.
    QChar sep = QLatin1Char('.');
    for (QChar ch : format)
        if (!ch.isLetter()) {
            sep = ch;
            break;
        }
    const QString text = a + sep + b + sep + c;
    for (const QString& f : {format, QStringLiteral("dd%1MM%1yyyy").arg(sep), QStringLiteral("yyyy%1MM%1dd").arg(sep)}) {
        QDate d = locale.toDate(text, f);
        if (d.isValid() && d.year() >= 1000)
            return d;
    }
    return {};
}

QDate BuildDatum(const QLocale& locale, const char* year, QDate fixed) {
    const QString y = QString::fromLatin1(year);
    QDate d = TryParse(locale, QStringLiteral("01"), QStringLiteral("01"), y);
    if (!d.isValid())
        d = TryParse(locale, y, QStringLiteral("01"), QStringLiteral("01"));
    if (!d.isValid() || d != fixed)
        d = fixed;
    return d;
}
} // namespace

TSession& Session() { return g_session; }

void ResetSession() { g_session = TSession{}; }

const char* BenutzerRechtSpalte(TBenutzerRecht recht) {
    static const char* const spalten[BenutzerRechtCount] = {
        "DruckEinstellungen", "DatenLoeschen",       "LS_Erfassung",       "Benutzerrechte",
        "AU_Erfassung",       "AN_Erfassung",        "RE_Erfassung",       "BE_Erfassung",
        "Kundendaten",        "Artikeldaten",        "Firmendaten",        "Lieferantendaten",
        "LS_Loeschen",        "Reports_Aendern",     "SQL_Ausfuehren",     "Perioden_Setzen",
        "Client_Server",      "Datenbank_Sichern",   "Statistiken",        "Sammelfaktura",
        "AN_Loeschen",        "AN_Vorlage_Loeschen", "AU_Loeschen",        "BE_Loeschen",
        "Barverkauf_Einstellungen", "BV_Erfassung",  "Datenbankwechsel",   "Kundenbriefe",
        "Kundenbriefe_Loeschen", "Angestelltendaten", "KassenArtikeljournal", "KassenTagesabrechnungen",
        "KassenArtikelmodul",
    };
    const int i = static_cast<int>(recht);
    return (i >= 0 && i < BenutzerRechtCount) ? spalten[i] : "";
}

void GrantAllRights() { g_session.UserRights.fill(true); }

QString MakeSessionId() {
    QString id;
    id.reserve(15);
    for (int i = 0; i < 15; ++i)
        id += QChar(QLatin1Char('0' + static_cast<char>(RandomBounded(10))));
    return id;
}

QDate BuildMinDatum(const QLocale& locale) { return BuildDatum(locale, "1900", QDate(1900, 1, 1)); }
QDate BuildMaxDatum(const QLocale& locale) { return BuildDatum(locale, "3000", QDate(3000, 1, 1)); }

void InitSessionDefaults() {
    TSession& s = g_session;
    s.CurrentUser = QStringLiteral("lokaler Benutzer");
    s.CurrentFirma = -1;
    s.CurrentFirmaName.clear();
    s.CurrentWaehrungskuerzel = QStringLiteral("EUR");
    s.MwstLabel = QStringLiteral("MwSt.");
    s.HelpInBrowser = true;
    s.ShutdownRequested = false;
    s.AufrufKontext = akKeiner;
    s.CurrentRappenRundung = 0;
    s.EnteredAmount = 0;
    s.MinDatum = BuildMinDatum();
    s.MaxDatum = BuildMaxDatum();
    s.CurrentSessionId = MakeSessionId();
    GrantAllRights();
}

double DateTimeToSerial(const QDateTime& when) {
    static const QDate base(1899, 12, 30);
    const qint64 days = base.daysTo(when.date());
    const double frac = when.time().msecsSinceStartOfDay() / 86400000.0;
    return days >= 0 ? days + frac : days - frac;
}

QDateTime SerialToDateTime(double serial) {
    static const QDate base(1899, 12, 30);
    const qint64 days = static_cast<qint64>(serial);
    double frac = serial - static_cast<double>(days);
    if (frac < 0)
        frac = -frac;
    const int ms = static_cast<int>(frac * 86400000.0 + 0.5);
    return QDateTime(base.addDays(days), QTime(0, 0).addMSecs(ms));
}

void DeriveMwstSymbols(TSession& s) {
    s.MwstSymbolA = s.ShowMwstSymbol ? QStringLiteral("(A)") : QString();
    s.MwstSymbolB = s.ShowMwstSymbol ? QStringLiteral("(B)") : QString();
    s.MwstSymbolC = s.ShowMwstSymbol ? QStringLiteral("(C)") : QString();
    s.MwstSymbolD = s.ShowMwstSymbol ? QStringLiteral("(D)") : QString();
}
