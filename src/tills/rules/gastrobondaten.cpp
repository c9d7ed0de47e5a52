/*
 * Hands stored restaurant receipts to a registered print, writes the phones' code columns to the
 * receipt rows and forms the texts and VAT rates a receipt shows. PrintGastroBon turns its
 * switches into a print target and passes it to GastroBonAusgeben, which needs a print registered
 * beforehand. The text and rate functions depend only on their arguments and touch no database.
 */
#include "tills/rules/gastrobondaten.h"

#include "core/data/query.h"
#include "core/exceptions.h"
#include "core/paths.h"
#include "core/rules/report_format.h"
#include "tills/fiscal/belegfiskal.h"
#include "tills/fiscal/rksvbeleg.h"

#include <QDir>
#include <QFileInfo>
#include <algorithm>
#include <cmath>

TGastroBonOptionen GastroDruckOptionen;

namespace {
// Created on first use, so a registration during program start does not depend on the order in
// which units are initialised.
TGastroBonAusgabe& Ausgabe() {
    static TGastroBonAusgabe ausgabe;
    return ausgabe;
}

// The receipt's rows carry their names in lower case: the servers fold them.
QVariant Wert(const QVariantMap& z, const char* name) { return z.value(QString::fromLatin1(name).toLower()); }
}  // namespace

void RegisterGastroBonAusgabe(TGastroBonAusgabe ausgabe) { Ausgabe() = std::move(ausgabe); }

bool GastroBonAusgeben(int firma, int periode, int nummer, const TKassenDruck& ziel, int sortierung, const QString& format,
                       const QSqlDatabase& db) {
    if (!Ausgabe())
        throw ETestException(QStringLiteral("Der Beleg Nr. %1 kann hier nicht gedruckt werden: kein Bondruck eingerichtet.").arg(nummer));
    return Ausgabe()(firma, periode, nummer, ziel, sortierung, format, db);
}

// The PDF wins over the preview, and the preview over the printer. With all three switches false
// the receipt goes to the preview, so paper is used only when `aufDrucker` is set and the other
// two are not.
bool PrintGastroBon(int firma, int periode, int nummer, const QString& drucker, const QString& papier, const QString& zufuhr, int kopien,
                    bool vorschau, bool aufDrucker, bool alsPdf, int sortierung, const QString& format, const QSqlDatabase& db) {
    TKassenDruck d;
    d.Drucker = drucker;
    d.Papier = papier;
    d.Zufuhr = zufuhr;
    d.Kopien = kopien;
    d.Dokumentname = QStringLiteral("BON");
    if (alsPdf) {
        d.Ziel = TKassenDruck::TZiel::Pdf;
        d.PdfDatei = GastroBonPdfDatei(nummer);
        // Writing a file does not create its folder, so the folder is made first.
        QDir().mkpath(QFileInfo(d.PdfDatei).absolutePath());
    } else if (vorschau || !aufDrucker) {
        d.Ziel = TKassenDruck::TZiel::Vorschau;
    }
    return GastroBonAusgeben(firma, periode, nummer, d, sortierung, format, db);
}

// Collects columns and values in one map and builds the update from it. The RKSV branch sets eight
// columns, the other only OCRText1 and QRData1 to QRData3, leaving the remaining code columns as
// they were.
void UpdateGastroHandyCodes(int firma, int periode, int nummer, bool mobil, bool rksv, const QString& jws, const QSqlDatabase& db) {
    QVariantMap werte;
    const QString a = QStringLiteral("A");
    if (rksv) {
        const QString ocr = mobil ? RksvOcrText(jws) : a;
        const QString qr = mobil ? RksvQrText(jws) : a;
        werte.insert(QStringLiteral("OCRText"), ocr);
        werte.insert(QStringLiteral("QRData"), qr);
        const std::array<QString, 3> o = Textstuecke255(ocr), q = Textstuecke255(qr);
        for (int i = 0; i < 3; ++i) {
            werte.insert(QStringLiteral("OCRText%1").arg(i + 1), mobil ? o[i] : a);
            werte.insert(QStringLiteral("QRData%1").arg(i + 1), mobil ? q[i] : a);
        }
    } else {
        werte.insert(QStringLiteral("OCRText1"), mobil ? QStringLiteral("Falsch eingestellt!") : a);
        const std::array<QString, 3> q = Textstuecke255(jws);
        for (int i = 0; i < 3; ++i)
            werte.insert(QStringLiteral("QRData%1").arg(i + 1), mobil ? q[i] : a);
    }
    // the column names are our own; only the values are bound
    QStringList setze;
    // Each column name also serves as its placeholder; the loop that binds the values walks the
    // same map, so both always agree. The key parameters begin with "p" to stay apart from them.
    for (auto it = werte.cbegin(); it != werte.cend(); ++it)
        setze << it.key() + QStringLiteral(" = :") + it.key();
    TQuery q(db, QStringLiteral("update BarverkaeufeGastro set ") + setze.join(QStringLiteral(", ")) +
                     QStringLiteral(" where Firma = :pfirma and Periode_bv = :pperiode and Barverkauf_nr = :pnummer"));
    for (auto it = werte.cbegin(); it != werte.cend(); ++it)
        q.Param(it.key(), it.value());
    q.Param(QStringLiteral("pfirma"), firma).Param(QStringLiteral("pperiode"), periode).Param(QStringLiteral("pnummer"), nummer);
    // The update reaches every position row of the receipt, so a count of zero means that no such
    // receipt exists.
    if (q.ExecSQL() == 0)
        throw ETestException(QStringLiteral("keine Daten für Barverkauf gefunden"));
}

QString GastroBonPdfDatei(int nummer) {
    return ProgramFolder() + QStringLiteral("EMAILS/RechNr_") + QString::number(nummer) + QStringLiteral(".pdf");
}

// Sorts the rates of the rows into four lists, index 0 for class A to index 3 for class D. A class
// without a usable row keeps an empty list.
std::array<QList<double>, 4> GastroBonKlassenSaetze(const QList<QVariantMap>& zeilen, const TMwstSaetze& saetze) {
    std::array<QList<double>, 4> ergebnis;
    const double amTag[4] = {saetze.MWST_A, saetze.MWST_B, saetze.MWST_C, saetze.MWST_D};
    // Rates are doubles from different sources, so they are compared with a tolerance rather than
    // exactly.
    const auto gleich = [](double x, double y) { return std::fabs(x - y) < 0.00001; };
    for (const QVariantMap& z : zeilen) {
        const QVariant artikelKlasse = Wert(z, "MWST");
        if (Wert(z, "ArtikelMwSt").isNull())
            continue;  // a row that names no rate: its class keeps the rate of the receipt's day
        const double artikelSatz = Wert(z, "ArtikelMwSt").toDouble();
        // A null becomes -1, because 0 is a valid out-of-house rate and must stay distinguishable
        // from none.
        const double ausserhaus = Wert(z, "AusserhausMwSt").isNull() ? -1.0 : Wert(z, "AusserhausMwSt").toDouble();
        int klasse = artikelKlasse.isNull() ? 0 : artikelKlasse.toInt();
        double satz = artikelSatz;
        // Say the day's rates are A 20 and B 10, and a class 1 row has `artikelmwst` 20 but
        // `ausserhausmwst` and `mwstprozent` 10. The class is reset, the search finds 10 at index
        // 1, and the rate 10 is listed under class B. If classes share a rate, the first one wins.
        if (Wert(z, "KundeBruttoNetto").toInt() == 0 && ausserhaus >= 0 && gleich(Wert(z, "MwStProzent").toDouble(), ausserhaus)) {
            klasse = 0;
            for (int i = 0; i < 4 && klasse == 0; ++i)
                if (gleich(amTag[i], ausserhaus))
                    klasse = i + 1;
            satz = ausserhaus;
        }
        // Drops rows without a class and out-of-house rows whose rate matches none of the day's
        // four.
        if (klasse < 1 || klasse > 4)
            continue;
        QList<double>& liste = ergebnis[static_cast<size_t>(klasse - 1)];
        // Inserting at the lower bound keeps the list ascending: 20 followed by 10 gives 10, 20,
        // and another 20 is not added.
        if (std::none_of(liste.begin(), liste.end(), [&](double x) { return gleich(x, satz); }))
            liste.insert(std::lower_bound(liste.begin(), liste.end(), satz), satz);
    }
    return ergebnis;
}

// No blank is put before the symbol, so the caller must include one if it is wanted. An empty list
// leaves the label, a blank and the symbol.
QString GastroMwstLabel(const QString& mwstLabel, const QList<double>& saetze, const QString& symbol) {
    QStringList texte;
    for (double satz : saetze)
        texte << FormatFloat(QStringLiteral(",0.00%;-,0.00%"), satz);
    return mwstLabel + QLatin1Char(' ') + texte.join(QLatin1Char('/')) + symbol;
}

// Period "202403" and number 17 give "Beleg Nr.: 2024-17" with the period in front, otherwise
// "Beleg Nr.: 17". Zero counts as an ordinary number.
QString GastroBonNummerText(int nummer, const QString& periode, bool periodeVorNummer) {
    if (nummer < 0)
        return QString();
    if (periodeVorNummer)
        return QStringLiteral("Beleg Nr.: ") + periode.left(4) + QLatin1Char('-') + QString::number(nummer);
    return QStringLiteral("Beleg Nr.: ") + QString::number(nummer);
}

// The sign of the number is tested first, so an interim bill ignores payment kind and SatzTyp.
// Kind 2 with SatzTyp 1 gives "Beleg KREDITKARTE". The range check guards the array access, so a
// new text needs a new upper limit too.
QString GastroZahlungsartText(int zahlungsart, int satzTyp, int nummer) {
    if (nummer < 0)
        return QStringLiteral("HILFSZETTEL");
    static const char* const texte[] = {"BARZAHLUNG", "EC-CARD", "KREDITKARTE", "SCHECK", "RECHNUNG", "SONSTIGES"};
    const QString text = zahlungsart >= 0 && zahlungsart <= 5 ? QString::fromLatin1(texte[zahlungsart]) : QString();
    return satzTyp == 1 ? QStringLiteral("Beleg ") + text : text;
}

QString GastroTicketText(const QString& tickettext, const QString& nummer) { return tickettext + QLatin1Char(' ') + nummer; }
