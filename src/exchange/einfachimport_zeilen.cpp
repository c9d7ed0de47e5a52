#include "exchange/einfachimport_zeilen.h"

#include "core/exceptions.h"
#include "core/rules/checks.h"
#include "core/rules/datenaustausch.h"
#include "core/rules/utils.h"

namespace {

// Field k (from 1) of a cut line; a line without it is refused, naming the line and the field.
const QString& Feld(const QStringList& felder, int k, int n, const QString& name) {
    if (k < 1 || k > felder.size())
        throw EDatencheck(QStringLiteral("Zeile %1, Feld %2 (%3): die Zeile hat nur %4 Felder").arg(n).arg(k).arg(name).arg(felder.size()));
    return felder.at(k - 1);
}

QString Zitat(const QString& wert) {
    // A refused value is shown as it stands, but a field of a binary file must not flood the message.
    const QString kurz = wert.size() > 40 ? wert.left(40) + QStringLiteral("…") : wert;
    return QStringLiteral("„") + kurz + QStringLiteral("“");
}

double Zahl(const QString& roh, const QString& tausender, const QLocale& locale, int n, int k, const QString& name) {
    const QString t = tausender.trimmed();
    QString text = t.size() == 1 ? RemoveCharacter(roh, t) : (roh.isEmpty() ? QStringLiteral("0") : roh);
    text = text.trimmed();
    if (text.isEmpty())
        return 0;
    QLocale l = locale;
    l.setNumberOptions(QLocale::RejectGroupSeparator);
    bool ok = false;
    const double wert = l.toDouble(text, &ok);
    if (!ok || !std::isfinite(wert))
        throw EDatencheck(QStringLiteral("Zeile %1, Feld %2 (%3): %4 ist keine Zahl").arg(n).arg(k).arg(name, Zitat(roh)));
    return wert;
}

std::optional<int> GanzeZahl(const QString& text) {
    bool ok = false;
    const int wert = text.toInt(&ok);
    return ok ? std::optional<int>(wert) : std::nullopt;
}

}  // namespace

QStringList ImportzeileTeilen(const QString& zeile, const QString& trennzeichen) {
    const QString text = zeile.trimmed();
    if (text.isEmpty())
        return {};
    const QString t = trennzeichen.trimmed();
    // A tab is a separator too; trimming the box would otherwise take it.
    const QChar trenner = t.isEmpty() ? (trennzeichen.contains(QLatin1Char('\t')) ? QChar(QLatin1Char('\t')) : QChar())
                                      : t.at(0);
    QStringList felder;
    if (trenner.isNull()) {
        felder << text;
    } else {
        felder = text.split(trenner);
        // A separator at the very end adds nothing.
        if (text.endsWith(trenner))
            felder.removeLast();
    }
    felder << QString();
    return felder;
}

QString ImportAnhaengen(const QString& bisher, const QString& feld) {
    return QString(bisher + QLatin1Char(' ') + feld).trimmed();
}

QStringList ImportdateiZeilen(const QByteArray& datei, int datenAbZeile) {
    const bool utf8 = HasUtf8Bom(datei);
    QStringList zeilen;
    qsizetype pos = utf8 ? 3 : 0;
    int physisch = 0;
    while (pos < datei.size()) {
        qsizetype ende = datei.indexOf('\n', pos);
        if (ende < 0)
            ende = datei.size();
        QByteArray zeile = datei.mid(pos, ende - pos);
        pos = ende + 1;
        if (zeile.size() > kImportMaxZeile)
            throw EDatencheck(QStringLiteral("Die Zeile %1 der Importdatei ist länger als %L2 Zeichen.").arg(physisch + 1).arg(kImportMaxZeile));
        if (++physisch < datenAbZeile)
            continue;
        if (zeile.endsWith('\r'))
            zeile.chop(1);
        zeilen << DecodeImportLine(zeile, utf8);
    }
    return zeilen;
}

// ---- Articles ----

QString ArtikelimportFeldname(TArtikelimportFeld feld) {
    static const char* const namen[kArtikelimportFelder] = {
        "Artikelnummer", "Artikelbezeichnung", "Artikelbezeichnung +", "Langtext", "Langtext +", "Einheit", "Barcode",
        "Lagerbestand", "Verkaufspreis", "Einkaufspreis", "Sonstiges 1", "Sonstiges 2", "Sonstiges 3", "Sonstiges 4",
        "Sonstiges 5", "Größenschema", "Artikelgruppe", "Lagerort", "MwSt"};
    return QString::fromUtf8(namen[feld]);
}

TArtikelimportZeile LiesArtikelimportZeile(const QString& zeile, int n, const TArtikelimportFormat& format) {
    TArtikelimportZeile z;
    const QStringList felder = ImportzeileTeilen(zeile, format.Trennzeichen);
    if (felder.isEmpty())
        return z;
    auto text = [&](int k, const QString& name) {
        return StripQuotesIf(Feld(felder, k, n, name).trimmed(), format.HochkommaEntfernen);
    };

    if (format.Datanorm) {
        // The article is looked up before the kind of record is known: every line names one.
        z.Nummer = text(3, QStringLiteral("Artikelnummer"));
        const QString art = Feld(felder, 1, n, QStringLiteral("Satzart")).trimmed();
        if (art == QLatin1String("A")) {
            z.Art = TArtikelimportZeile::DatanormA;
            z.Name = text(5, QStringLiteral("Bezeichnung 1")).left(50);
            const QString bez2 = Feld(felder, 6, n, QStringLiteral("Bezeichnung 2"));
            if (format.DatanormBez1Bez2 && !bez2.trimmed().isEmpty())
                z.Name = ImportAnhaengen(z.Name, bez2).left(50);
            z.Einheit = text(9, QStringLiteral("Einheit"));
            z.Preis = Zahl(Feld(felder, 10, n, QStringLiteral("Preis")), format.Tausender, format.Locale, n, 10,
                           QStringLiteral("Preis")) /
                      100;
            z.Gruppe = GanzeZahl(Feld(felder, 12, n, QStringLiteral("Artikelgruppe")).trimmed());
        } else if (art == QLatin1String("B")) {
            z.Art = TArtikelimportZeile::DatanormB;
            z.Suchbegriff = Feld(felder, 4, n, QStringLiteral("Matchcode")).trimmed().left(20);
            z.Sonstiges5 = Feld(felder, 5, n, QStringLiteral("Sonstiges 5")).trimmed();
        }
        return z;
    }

    const auto& feld = format.Feld;
    auto gewaehlt = [&](TArtikelimportFeld f) { return feld[f] >= 1 && feld[f] <= kImportFeldMax; };
    if (!gewaehlt(afArtikelnummer) || text(feld[afArtikelnummer], ArtikelimportFeldname(afArtikelnummer)).isEmpty()) {
        z.Art = TArtikelimportZeile::Hinweis;
        z.Hinweistext = QStringLiteral("Artikelnummer in Zeile %1 darf nicht leer sein!").arg(n);
        return z;
    }
    if (!gewaehlt(afArtikelname1) || text(feld[afArtikelname1], ArtikelimportFeldname(afArtikelname1)).isEmpty()) {
        z.Art = TArtikelimportZeile::Hinweis;
        z.Hinweistext = QStringLiteral("Artikelbezeichnung in Zeile %1 darf nicht leer sein!").arg(n);
        return z;
    }
    z.Art = TArtikelimportZeile::Artikel;
    for (int i = 0; i < kArtikelimportFelder; ++i) {
        const auto f = static_cast<TArtikelimportFeld>(i);
        if (!gewaehlt(f))
            continue;
        const int k = feld[f];
        const QString name = ArtikelimportFeldname(f);
        switch (f) {
        case afLagerbestand:
        case afPreis1:
        case afEinkaufspreis:
            z.Werte[f] = Zahl(Feld(felder, k, n, name), format.Tausender, format.Locale, n, k, name);
            break;
        case afGroessenschema:
            if (const auto g = GanzeZahl(Feld(felder, k, n, name)))
                z.Werte[f] = *g;
            break;
        case afArtikelgruppe:
            if (const auto g = GanzeZahl(Feld(felder, k, n, name).trimmed()))
                z.Werte[f] = *g;
            break;
        case afMwst: {
            bool ok = false;
            const double satz = format.Locale.toDouble(Feld(felder, k, n, name).trimmed(), &ok);
            if (ok && std::isfinite(satz))
                z.Werte[f] = satz;
            else
                z.MwstUnlesbar = true;
            break;
        }
        default:
            z.Werte[f] = text(k, name);
        }
    }
    z.Nummer = z.Werte[afArtikelnummer].toString();
    return z;
}

QList<TArtikelimportZeile> LiesArtikelimportDatei(const QByteArray& datei, int datenAbZeile,
                                                  const TArtikelimportFormat& format) {
    QList<TArtikelimportZeile> out;
    int n = 0;
    for (const QString& zeile : ImportdateiZeilen(datei, datenAbZeile))
        out << LiesArtikelimportZeile(zeile, ++n, format);
    return out;
}

// ---- Customers ----

QString KundenimportFeldname(TKundenimportFeld feld) {
    static const char* const namen[kKundenimportFelder] = {
        "Kundennummer", "Kundenname 1", "Kundenname 1 +", "Kundenname 2", "Kundenname 2 +", "Straße + HausNr.",
        "Straße +", "PLZ", "Ort", "Telefon", "Email", "Sonstiges 1", "Sonstiges 2", "Sonstiges 3", "Sonstiges 4",
        "Sonstiges 5"};
    return QString::fromUtf8(namen[feld]);
}

TKundenimportZeile LiesKundenimportZeile(const QString& zeile, int n, const TKundenimportFormat& format) {
    TKundenimportZeile z;
    const QStringList felder = ImportzeileTeilen(zeile, format.Trennzeichen);
    if (felder.isEmpty())
        return z;
    z.Leer = false;
    for (int i = 0; i < kKundenimportFelder; ++i) {
        const auto f = static_cast<TKundenimportFeld>(i);
        const int k = format.Feld[f];
        if (k < 1 || k > kImportFeldMax || (f == kfKundennummer && format.KundeAuto))
            continue;
        z.Werte[f] = Feld(felder, k, n, KundenimportFeldname(f)).trimmed();
    }
    if (!format.KundeAuto && format.Feld[kfKundennummer] >= 1 && format.Feld[kfKundennummer] <= kImportFeldMax) {
        z.NummerText = z.Werte[kfKundennummer];
        z.Nummer = GanzeZahl(z.NummerText);
        if (!z.Nummer)
            throw EDatencheck(QStringLiteral("Zeile %1, Feld %2 (Kundennummer): %3 ist keine ganze Zahl")
                                  .arg(n)
                                  .arg(format.Feld[kfKundennummer])
                                  .arg(Zitat(z.NummerText)));
    }
    return z;
}

QList<TKundenimportZeile> LiesKundenimportDatei(const QByteArray& datei, int datenAbZeile, const TKundenimportFormat& format) {
    QList<TKundenimportZeile> out;
    int n = 0;
    for (const QString& zeile : ImportdateiZeilen(datei, datenAbZeile))
        out << LiesKundenimportZeile(zeile, ++n, format);
    return out;
}
