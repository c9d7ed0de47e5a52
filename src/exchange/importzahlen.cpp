#include "exchange/importzahlen.h"

#include "exchange/importquelle_intern.h"

#include <algorithm>
#include <QLocale>
#include <QStringList>
#include <cmath>

namespace {

// A number taken apart: its sign and the digits with their separators (and an exponent, "1.5E3").
struct TZahlteile {
    bool Gueltig = false;
    bool Negativ = false;
    QString Kern;      // digits, '.', ',', ' ', '\''
    QString Exponent;  // "E+3" or empty
};

bool IstZiffer(QChar c) { return c >= QLatin1Char('0') && c <= QLatin1Char('9'); }

bool NurZiffern(const QString& s) {
    for (QChar c : s)
        if (!IstZiffer(c))
            return false;
    return true;
}

// Currency signs and codes a price list puts before or after its amounts.
const QStringList& Waehrungen() {
    static const QStringList w{QStringLiteral("SFr."), QStringLiteral("SFr"), QStringLiteral("EUR"), QStringLiteral("USD"),
                               QStringLiteral("GBP"),  QStringLiteral("CHF"), QStringLiteral("€"),   QStringLiteral("$"),
                               QStringLiteral("£")};
    return w;
}

TZahlteile Zerlegen(const QString& text) {
    TZahlteile z;
    QString t = text.trimmed();
    // Blanks that keep a number together group it as an ordinary blank does; a typographic minus is a minus.
    for (QChar& c : t) {
        if (c == QChar(0x00A0) || c == QChar(0x202F) || c == QChar(0x2009))
            c = QLatin1Char(' ');
        else if (c == QChar(0x2212))
            c = QLatin1Char('-');
    }
    bool vorzeichen = false, waehrung = false;
    auto nimmVorzeichen = [&](QChar c) {
        if (vorzeichen || (c != QLatin1Char('-') && c != QLatin1Char('+')))
            return false;
        vorzeichen = true;
        z.Negativ = c == QLatin1Char('-');
        return true;
    };
    auto nimmWaehrung = [&](bool vorne) {
        if (waehrung)
            return false;
        for (const QString& w : Waehrungen()) {
            if (vorne ? t.startsWith(w, Qt::CaseInsensitive) : t.endsWith(w, Qt::CaseInsensitive)) {
                t = vorne ? t.mid(w.size()) : t.chopped(w.size());
                waehrung = true;
                return true;
            }
        }
        return false;
    };
    // "12,-" and "12.--": a whole amount, its separator the decimal one.
    for (const char* ende : {",--", ".--", ",-", ".-"}) {
        const QString e = QLatin1String(ende);
        if (t.size() > e.size() && t.endsWith(e) && IstZiffer(t.at(t.size() - e.size() - 1))) {
            t = t.chopped(e.size() - 1) + QStringLiteral("00");
            break;
        }
    }
    for (bool weiter = true; weiter;) {
        t = t.trimmed();
        weiter = (!t.isEmpty() && nimmVorzeichen(t.front()) && (t = t.mid(1), true)) || nimmWaehrung(true);
    }
    for (bool weiter = true; weiter;) {
        t = t.trimmed();
        weiter = (!t.isEmpty() && nimmVorzeichen(t.back()) && (t.chop(1), true)) || nimmWaehrung(false);
    }
    const qsizetype e = t.indexOf(QLatin1Char('e'), 0, Qt::CaseInsensitive);
    if (e >= 0) {
        QString exp = t.mid(e + 1);
        t.truncate(e);
        QString ziffern = exp;
        if (ziffern.startsWith(QLatin1Char('+')) || ziffern.startsWith(QLatin1Char('-')))
            ziffern = ziffern.mid(1);
        if (ziffern.isEmpty() || ziffern.size() > 4 || !NurZiffern(ziffern) || t.contains(QLatin1Char(' ')) || t.contains(QLatin1Char('\'')))
            return z;
        z.Exponent = QStringLiteral("E") + exp;
    }
    if (t.isEmpty())
        return z;
    for (QChar c : t)
        if (!IstZiffer(c) && c != QLatin1Char('.') && c != QLatin1Char(',') && c != QLatin1Char(' ') && c != QLatin1Char('\''))
            return z;
    z.Kern = t;
    z.Gueltig = true;
    return z;
}

// The digits of `kern` read with the decimal character `dezimal` ("1234.56"), or a null string where the
// separators do not fit it: at most one decimal character, digits after it, and before it either plain
// digits or groups of three (the first of one to three digits, not starting with 0) kept apart by one and
// the same grouping character (the other of point and comma, a blank or an apostrophe).
QString Lesbar(const QString& kern, QChar dezimal) {
    const QStringList teile = kern.split(dezimal);
    if (teile.size() > 2)
        return {};
    const QString ganz = teile.at(0);
    const QString bruch = teile.size() == 2 ? teile.at(1) : QString();
    if (!NurZiffern(bruch) || (ganz.isEmpty() && bruch.isEmpty()))
        return {};
    QString ziffern;
    if (NurZiffern(ganz)) {
        ziffern = ganz;
    } else {
        QChar gruppe;
        for (QChar c : ganz)
            if (!IstZiffer(c)) {
                if (c == dezimal || (!gruppe.isNull() && c != gruppe))
                    return {};
                gruppe = c;
            }
        const QStringList gruppen = ganz.split(gruppe);
        for (int i = 0; i < gruppen.size(); ++i) {
            const QString& g = gruppen.at(i);
            if (i == 0 ? (g.isEmpty() || g.size() > 3 || g.front() == QLatin1Char('0')) : g.size() != 3)
                return {};
            ziffern += g;
        }
    }
    return (ziffern.isEmpty() ? QStringLiteral("0") : ziffern) + QLatin1Char('.') + (bruch.isEmpty() ? QStringLiteral("0") : bruch);
}

QChar Andere(QChar c) { return c == QLatin1Char('.') ? QLatin1Char(',') : QLatin1Char('.'); }

TZahlbefund Befund(const TZahlteile& z) {
    if (!z.Gueltig)
        return TZahlbefund::KeineZahl;
    const qsizetype punkte = z.Kern.count(QLatin1Char('.'));
    const qsizetype kommas = z.Kern.count(QLatin1Char(','));
    auto alsDezimal = [&](QChar c) {
        if (Lesbar(z.Kern, c).isNull())
            return TZahlbefund::KeineZahl;
        return c == QLatin1Char('.') ? TZahlbefund::Punkt : TZahlbefund::Komma;
    };
    if (punkte + kommas == 0)
        return Lesbar(z.Kern, QLatin1Char('.')).isNull() ? TZahlbefund::KeineZahl : TZahlbefund::Ohne;
    if (punkte > 0 && kommas > 0) {
        // The last separator is the decimal one.
        const QChar letztes = z.Kern.at(std::max(z.Kern.lastIndexOf(QLatin1Char('.')), z.Kern.lastIndexOf(QLatin1Char(','))));
        return alsDezimal(letztes);
    }
    const QChar c = punkte > 0 ? QLatin1Char('.') : QLatin1Char(',');
    // With an exponent the separator cannot group.
    if ((punkte + kommas) > 1 || !z.Exponent.isEmpty())
        return (punkte + kommas) > 1 ? alsDezimal(Andere(c)) : alsDezimal(c);
    const bool dezimal = !Lesbar(z.Kern, c).isNull();
    const bool gruppe = !Lesbar(z.Kern, Andere(c)).isNull();
    if (dezimal && gruppe)
        return TZahlbefund::Mehrdeutig;
    if (dezimal)
        return alsDezimal(c);
    if (gruppe)
        return alsDezimal(Andere(c));
    return TZahlbefund::KeineZahl;
}

}  // namespace

TZahlbefund ImportZahlBefund(const QString& text) { return Befund(Zerlegen(text)); }

TZahlLesung ImportZahlLesen(const QString& text, QChar dezimal) {
    TZahlLesung l;
    const TZahlteile z = Zerlegen(text);
    const TZahlbefund b = Befund(z);
    if (b == TZahlbefund::KeineZahl)
        return l;
    QChar mit = dezimal;
    if (mit.isNull()) {
        if (b == TZahlbefund::Mehrdeutig) {
            l.Ergebnis = TZahlLesung::Mehrdeutig;
            return l;
        }
        mit = b == TZahlbefund::Komma ? QLatin1Char(',') : QLatin1Char('.');
    }
    const QString ziffern = Lesbar(z.Kern, mit);
    if (ziffern.isNull()) {
        l.Ergebnis = TZahlLesung::PasstNicht;
        return l;
    }
    bool ok = false;
    const double d = QLocale::c().toDouble(ziffern + z.Exponent, &ok);
    if (!ok || !std::isfinite(d))
        return l;
    l.Ergebnis = TZahlLesung::Gelesen;
    // No negative zero: "-0,00" is stored as the 0 it is.
    l.Wert = z.Negativ && d != 0 ? -d : d;
    return l;
}

void TImportZahlerkennung::Zelle(int spalte, int zeile, const QString& text) {
    const TZahlbefund b = ImportZahlBefund(text);
    if (b != TZahlbefund::Punkt && b != TZahlbefund::Komma)
        return;
    TZaehler& z = m_spalten[spalte];
    const bool punkt = b == TZahlbefund::Punkt;
    int& anzahl = punkt ? z.Punkte : z.Kommas;
    if (anzahl++ > 0)
        return;
    TImportSpaltenzahlen& erste = punkt ? z.ErsterPunkt : z.ErstesKomma;
    erste.Dezimal = punkt ? QLatin1Char('.') : QLatin1Char(',');
    erste.Zeile = zeile;
    erste.Wert = text.trimmed();
}

TImportZahlformate TImportZahlerkennung::Ergebnis() const {
    TImportZahlformate f;
    bool einig = true;
    for (auto it = m_spalten.cbegin(); it != m_spalten.cend(); ++it) {
        const TZaehler& z = it.value();
        const bool punkt = z.Punkte > z.Kommas || (z.Punkte == z.Kommas && z.ErsterPunkt.Zeile <= z.ErstesKomma.Zeile);
        const TImportSpaltenzahlen& s = punkt ? z.ErsterPunkt : z.ErstesKomma;
        f.Spalten.insert(it.key(), s);
        if (f.Datei.isNull())
            f.Datei = s.Dezimal;
        else if (f.Datei != s.Dezimal)
            einig = false;
    }
    if (!einig)
        f.Datei = QChar();
    return f;
}

TImportTextzahl ImportTextzahlLesen(const QString& text, int spalte, const TImportZahlformate* formate) {
    TImportTextzahl z;
    QChar dezimal;
    QString wie;
    if (formate && formate->Wahl != TImportZahlformat::Automatisch) {
        dezimal = formate->Wahl == TImportZahlformat::Dezimalkomma ? QLatin1Char(',') : QLatin1Char('.');
        wie = QStringLiteral("zum gewählten Zahlenformat ") + ImportZahlformatName(formate->Wahl);
    } else if (formate) {
        const auto it = formate->Spalten.constFind(spalte);
        if (it != formate->Spalten.cend() && !it->Dezimal.isNull()) {
            dezimal = it->Dezimal;
            wie = QStringLiteral("zu den Zahlen der Spalte, die %1 haben (Zeile %2: %3)")
                      .arg(dezimal == QLatin1Char(',') ? QStringLiteral("ein Dezimalkomma") : QStringLiteral("einen Dezimalpunkt"))
                      .arg(it->Zeile)
                      .arg(ImportZitat(it->Wert));
        } else if (ImportZahlBefund(text) == TZahlbefund::Mehrdeutig) {
            // One point or one comma before three digits, in a column that says nothing: the file's other
            // columns decide, else the setting.
            const QChar zeichen = text.contains(QLatin1Char(',')) ? QLatin1Char(',') : QLatin1Char('.');
            if (!formate->Datei.isNull())
                dezimal = formate->Datei;
            else if (formate->Tausender)
                dezimal = zeichen == *formate->Tausender ? Andere(zeichen) : zeichen;
        }
    }
    const TZahlLesung l = ImportZahlLesen(text, dezimal);
    switch (l.Ergebnis) {
    case TZahlLesung::Gelesen:
        z.Gelesen = true;
        z.Wert = l.Wert;
        break;
    case TZahlLesung::PasstNicht: z.Grund = QStringLiteral("keine Zahl: passt nicht ") + wie; break;
    case TZahlLesung::Mehrdeutig:
        z.Grund = QStringLiteral("mehrdeutig: %1 kann Tausender oder Dezimalstellen trennen; wählen Sie unter „Zahlen in "
                                 "Textzellen“, wie die Datei Zahlen schreibt")
                      .arg(text.contains(QLatin1Char(',')) ? QStringLiteral("das Komma") : QStringLiteral("der Punkt"));
        break;
    case TZahlLesung::KeineZahl: z.Grund = QStringLiteral("keine Zahl"); break;
    }
    return z;
}

QString ImportZahlformatName(TImportZahlformat format) {
    switch (format) {
    case TImportZahlformat::Dezimalkomma: return QStringLiteral("1.234,56 (Dezimalkomma)");
    case TImportZahlformat::Dezimalpunkt: return QStringLiteral("1,234.56 (Dezimalpunkt)");
    case TImportZahlformat::Automatisch: break;
    }
    return QStringLiteral("automatisch je Spalte");
}
