#pragma once

// A checker of a DSFinV-K export that knows only the published file set and the export's own index: the
// twenty header lines, CR LF, Windows-1252, every value against the type the index declares for its column
// (numbers with their decimals, dates with their format), unique primary keys and foreign keys that find
// their rows; then every sum and reference across the files, recomputed: the VAT of lines, receipts and
// closings by key and rate, payments, cash, the storno references, and the TSE fields against the receipt's
// own figures.

#include "support/testsupport.h"
#include "support/schemas.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QMap>
#include <QRegularExpression>
#include <QSet>
#include <QStringList>
#include <QXmlStreamReader>
#include <algorithm>
#include <array>
#include <cmath>
#include <iterator>

namespace dsfinvk {

// The published GDPdU DTD an export's index is validated against (xmllint --dtdvalid).
inline QString GdpduDtdPfad() { return SchemaPfad(QStringLiteral("dsfinvk/gdpdu-01-09-2004.dtd")); }

// The header lines as the published file set has them.
inline const QMap<QString, QString>& Kopfzeilen() {
    static const QMap<QString, QString> k{
        {"lines.csv", "Z_KASSE_ID;Z_ERSTELLUNG;Z_NR;BON_ID;POS_ZEILE;GUTSCHEIN_NR;ARTIKELTEXT;POS_TERMINAL_ID;GV_TYP;GV_NAME;INHAUS;P_STORNO;"
                      "AGENTUR_ID;ART_NR;GTIN;WARENGR_ID;WARENGR;MENGE;FAKTOR;EINHEIT;STK_BR"},
        {"lines_vat.csv", "Z_KASSE_ID;Z_ERSTELLUNG;Z_NR;BON_ID;POS_ZEILE;UST_SCHLUESSEL;POS_BRUTTO;POS_NETTO;POS_UST"},
        {"itemamounts.csv", "Z_KASSE_ID;Z_ERSTELLUNG;Z_NR;BON_ID;POS_ZEILE;TYP;UST_SCHLUESSEL;PF_BRUTTO;PF_NETTO;PF_UST"},
        {"subitems.csv", "Z_KASSE_ID;Z_ERSTELLUNG;Z_NR;BON_ID;POS_ZEILE;ZI_ART_NR;ZI_GTIN;ZI_NAME;ZI_WARENGR_ID;ZI_WARENGR;ZI_MENGE;ZI_FAKTOR;"
                         "ZI_EINHEIT;ZI_UST_SCHLUESSEL;ZI_BASISPREIS_BRUTTO;ZI_BASISPREIS_NETTO;ZI_BASISPREIS_UST"},
        {"transactions.csv", "Z_KASSE_ID;Z_ERSTELLUNG;Z_NR;BON_ID;BON_TYP;BON_NAME;TERMINAL_ID;BON_STORNO;BON_START;BON_ENDE;BEDIENER_ID;"
                             "BEDIENER_NAME;UMS_BRUTTO;KUNDE_NAME;KUNDE_ID;KUNDE_TYP;KUNDE_STRASSE;KUNDE_PLZ;KUNDE_ORT;KUNDE_LAND;KUNDE_USTID;"
                             "BON_NOTIZ"},
        {"transactions_vat.csv", "Z_KASSE_ID;Z_ERSTELLUNG;Z_NR;BON_ID;UST_SCHLUESSEL;BON_BRUTTO;BON_NETTO;BON_UST"},
        {"allocation_groups.csv", "Z_KASSE_ID;Z_ERSTELLUNG;Z_NR;BON_ID;ABRECHNUNGSKREIS"},
        {"datapayment.csv", "Z_KASSE_ID;Z_ERSTELLUNG;Z_NR;BON_ID;ZAHLART_TYP;ZAHLART_NAME;ZAHLWAEH_CODE;ZAHLWAEH_BETRAG;BASISWAEH_BETRAG"},
        {"references.csv", "Z_KASSE_ID;Z_ERSTELLUNG;Z_NR;BON_ID;POS_ZEILE;REF_TYP;REF_NAME;REF_DATUM;REF_Z_KASSE_ID;REF_Z_NR;REF_BON_ID"},
        {"transactions_tse.csv", "Z_KASSE_ID;Z_ERSTELLUNG;Z_NR;BON_ID;TSE_ID;TSE_TANR;TSE_TA_START;TSE_TA_ENDE;TSE_TA_VORGANGSART;TSE_TA_SIGZ;"
                                 "TSE_TA_SIG;TSE_TA_FEHLER;TSE_TA_VORGANGSDATEN"},
        {"cashpointclosing.csv", "Z_KASSE_ID;Z_ERSTELLUNG;Z_NR;Z_BUCHUNGSTAG;TAXONOMIE_VERSION;Z_START_ID;Z_ENDE_ID;NAME;STRASSE;PLZ;ORT;LAND;"
                                 "STNR;USTID;Z_SE_ZAHLUNGEN;Z_SE_BARZAHLUNGEN"},
        {"location.csv", "Z_KASSE_ID;Z_ERSTELLUNG;Z_NR;LOC_NAME;LOC_STRASSE;LOC_PLZ;LOC_ORT;LOC_LAND;LOC_USTID"},
        {"cashregister.csv", "Z_KASSE_ID;Z_ERSTELLUNG;Z_NR;KASSE_BRAND;KASSE_MODELL;KASSE_SERIENNR;KASSE_SW_BRAND;KASSE_SW_VERSION;"
                             "KASSE_BASISWAEH_CODE;KEINE_UST_ZUORDNUNG"},
        {"slaves.csv", "Z_KASSE_ID;Z_ERSTELLUNG;Z_NR;TERMINAL_ID;TERMINAL_BRAND;TERMINAL_MODELL;TERMINAL_SERIENNR;TERMINAL_SW_BRAND;"
                       "TERMINAL_SW_VERSION"},
        {"pa.csv", "AGENTUR_ID;AGENTUR_NAME;AGENTUR_STRASSE;AGENTUR_PLZ;AGENTUR_ORT;AGENTUR_LAND;AGENTUR_STNR;AGENTUR_USTID"},
        {"vat.csv", "Z_KASSE_ID;Z_ERSTELLUNG;Z_NR;UST_SCHLUESSEL;UST_SATZ;UST_BESCHR"},
        {"tse.csv", "Z_KASSE_ID;Z_ERSTELLUNG;Z_NR;TSE_ID;TSE_SERIAL;TSE_SIG_ALGO;TSE_ZEITFORMAT;TSE_PD_ENCODING;TSE_PUBLIC_KEY;"
                    "TSE_ZERTIFIKAT_I;TSE_ZERTIFIKAT_II"},
        {"businesscases.csv", "Z_KASSE_ID;Z_ERSTELLUNG;Z_NR;GV_TYP;GV_NAME;AGENTUR_ID;UST_SCHLUESSEL;Z_UMS_BRUTTO;Z_UMS_NETTO;Z_UST"},
        {"payment.csv", "Z_KASSE_ID;Z_ERSTELLUNG;Z_NR;ZAHLART_TYP;ZAHLART_NAME;Z_ZAHLART_BETRAG"},
        {"cash_per_currency.csv", "Z_KASSE_ID;Z_ERSTELLUNG;Z_NR;ZAHLART_WAEH;ZAHLART_BETRAG_WAEH"},
    };
    return k;
}

// The published rates of the keys the checker recomputes VAT with.
inline const QMap<QString, double>& SchluesselSaetze() {
    static const QMap<QString, double> s{{"1", 19}, {"2", 7}, {"3", 10.7}, {"4", 5.5}, {"5", 0}, {"6", 0}, {"11", 16}, {"12", 5}};
    return s;
}

using TSatz = QMap<QString, QString>;  // column -> value

// A column as the index declares it.
struct TSpaltenTyp {
    QString Name;
    bool Schluessel = false;
    QString Typ;  // "Numeric", "Date", "AlphaNumeric"
    int Stellen = 0;
    QString Format;
};
struct TFremdschluessel {
    QStringList Spalten;
    QString Tabelle;
};
struct TIndexTabelle {
    QString Url, Name;
    QList<TSpaltenTyp> Spalten;
    QList<TFremdschluessel> Fremd;
};

struct TBefund {
    QStringList Fehler;
    QMap<QString, QList<TSatz>> Dateien;  // file -> records
    QMap<QString, QByteArray> Roh;
    QMap<QString, TIndexTabelle> Index;   // file -> its table in index.xml
};

inline QMap<QString, TIndexTabelle> LiesIndex(const QByteArray& xml, QStringList& fehler) {
    QMap<QString, TIndexTabelle> tabellen;
    QXmlStreamReader x(xml);
    QStringList pfad;
    QString text;
    TIndexTabelle t;
    TSpaltenTyp s;
    TFremdschluessel f;
    while (!x.atEnd()) {
        x.readNext();
        if (x.isStartElement()) {
            pfad << x.name().toString();
            text.clear();
            const QString n = x.name().toString();
            if (n == QLatin1String("Table"))
                t = {};
            else if (n == QLatin1String("VariableColumn") || n == QLatin1String("VariablePrimaryKey"))
                s = {QString(), n == QLatin1String("VariablePrimaryKey"), QString(), 0, QString()};
            else if (n == QLatin1String("ForeignKey"))
                f = {};
            else if (n == QLatin1String("Numeric") || n == QLatin1String("Date") || n == QLatin1String("AlphaNumeric"))
                s.Typ = n;
        } else if (x.isCharacters()) {
            text += x.text();
        } else if (x.isEndElement()) {
            const QString n = x.name().toString();
            const QString eltern = pfad.size() >= 2 ? pfad.at(pfad.size() - 2) : QString();
            if (n == QLatin1String("URL") && eltern == QLatin1String("Table"))
                t.Url = text;
            else if (n == QLatin1String("Name") && eltern == QLatin1String("Table"))
                t.Name = text;
            else if (n == QLatin1String("Name") && (eltern == QLatin1String("VariableColumn") || eltern == QLatin1String("VariablePrimaryKey")))
                s.Name = text;
            else if (n == QLatin1String("Name") && eltern == QLatin1String("ForeignKey"))
                f.Spalten << text;
            else if (n == QLatin1String("References"))
                f.Tabelle = text;
            else if (n == QLatin1String("Accuracy"))
                s.Stellen = text.toInt();
            else if (n == QLatin1String("Format"))
                s.Format = text;
            else if (n == QLatin1String("VariableColumn") || n == QLatin1String("VariablePrimaryKey"))
                t.Spalten << s;
            else if (n == QLatin1String("ForeignKey"))
                t.Fremd << f;
            else if (n == QLatin1String("Table"))
                tabellen.insert(t.Url, t);
            pfad.removeLast();
            text.clear();
        }
    }
    if (x.hasError())
        fehler << QStringLiteral("index.xml: ") + x.errorString();
    return tabellen;
}

// Splits a file into records and fields by the rules the index declares: ";" between fields, CR LF between
// records, double quotes around a field that holds one of them, a quote inside written twice.
inline QList<QStringList> LiesCsv(const QString& text, QStringList& fehler, const QString& name) {
    QList<QStringList> saetze;
    QStringList felder;
    QString feld;
    bool inQuotes = false, warQuote = false;
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text.at(i);
        if (inQuotes) {
            if (c == QLatin1Char('"')) {
                if (i + 1 < text.size() && text.at(i + 1) == QLatin1Char('"')) {
                    feld += c;
                    ++i;
                } else {
                    inQuotes = false;
                }
            } else {
                feld += c;
            }
            continue;
        }
        if (c == QLatin1Char('"') && feld.isEmpty() && !warQuote) {
            inQuotes = warQuote = true;
        } else if (c == QLatin1Char(';')) {
            felder << feld;
            feld.clear();
            warQuote = false;
        } else if (c == QLatin1Char('\r')) {
            if (i + 1 >= text.size() || text.at(i + 1) != QLatin1Char('\n'))
                fehler << name + ": CR ohne LF";
            felder << feld;
            saetze << felder;
            felder.clear();
            feld.clear();
            warQuote = false;
            ++i;
        } else if (c == QLatin1Char('\n')) {
            fehler << name + ": LF ohne CR";
        } else {
            feld += c;
        }
    }
    if (!feld.isEmpty() || !felder.isEmpty())
        fehler << name + ": letzte Zeile ohne CR LF";
    return saetze;
}

inline double Wert(const QString& s) { return s.toDouble(); }
// Amounts of the files in hundred-thousandths: their five decimals add up exactly.
inline qint64 E5(const QString& s) { return std::llround(s.toDouble() * 1e5); }

inline QString Abschluss(const TSatz& s) { return s.value("Z_KASSE_ID") + '|' + s.value("Z_ERSTELLUNG") + '|' + s.value("Z_NR"); }
inline QString Bon(const TSatz& s) { return Abschluss(s) + '|' + s.value("BON_ID"); }

inline QList<TSatz> Wo(const QList<TSatz>& saetze, const QString& spalte, const QString& wert) {
    QList<TSatz> out;
    for (const TSatz& s : saetze)
        if (s.value(spalte) == wert)
            out << s;
    return out;
}

// A value against the type its column has in the index.
inline bool PasstZumTyp(const QString& wert, const TSpaltenTyp& t) {
    if (wert.isEmpty())
        return true;
    if (t.Typ == QLatin1String("Numeric")) {
        const QString muster = t.Stellen > 0 ? QStringLiteral("^-?[0-9]+\\.[0-9]{%1}$").arg(t.Stellen) : QStringLiteral("^-?[0-9]+$");
        return QRegularExpression(muster).match(wert).hasMatch();
    }
    if (t.Typ == QLatin1String("Date")) {
        QString qt = t.Format;
        qt.replace(QLatin1String("YYYY"), QLatin1String("yyyy")).replace(QLatin1String("DD"), QLatin1String("dd"));
        qt.replace(QLatin1String("\"T\""), QLatin1String("'T'"));
        return QDateTime::fromString(wert, qt).isValid() || (qt == QLatin1String("yyyy-MM-dd") && QDate::fromString(wert, qt).isValid());
    }
    return true;
}

// The TSE's time "2024-03-01T21:10:05.000Z" as the receipt files write times: local, "YYYY-MM-DDTHH:MM:SS".
inline QString Ortszeit(const QString& tse) {
    const QDateTime t = QDateTime::fromString(tse, Qt::ISODateWithMs);
    return t.isValid() ? t.toLocalTime().toString(QStringLiteral("yyyy-MM-ddTHH:mm:ss")) : QString();
}

// The published business cases of a line (GV_TYP).
inline const QStringList& Geschaeftsvorfaelle() {
    static const QStringList g{"Anfangsbestand", "Umsatz", "Pfand", "PfandRueckzahlung", "MehrzweckgutscheinKauf",
                               "MehrzweckgutscheinEinloesung", "EinzweckgutscheinKauf", "EinzweckgutscheinEinloesung", "Forderungsentstehung",
                               "Forderungsaufloesung", "Anzahlungseinstellung", "Anzahlungsaufloesung", "Privateinlage", "Privatentnahme",
                               "Geldtransit", "Lohnzahlung", "Einzahlung", "Auszahlung", "DifferenzSollIst", "TrinkgeldAG", "TrinkgeldAN",
                               "Rabatt", "Aufschlag", "ZuschussEcht", "ZuschussUnecht"};
    return g;
}

// What the caller knows of the till beyond the files: the cash each closing's Z report shows (by Z_NR), the
// cash movements of this till's drawer that must stand in the closings (Z_NR, GV_TYP and amount) and no other,
// and the business cases beside the sales its Z report shows by rate (gross, net, VAT).
struct TKassenSoll {
    QMap<QString, double> Bargeld;
    struct TBewegungSoll {
        QString Znr, Typ;
        double Betrag = 0;
    };
    QList<TBewegungSoll> Bewegungen;
    struct TVorfallSoll {
        QString Znr, Typ;
        double Satz = 0, Brutto = 0, Netto = 0, Steuer = 0;
    };
    QList<TVorfallSoll> Vorfaelle;
    // What the till charged for a line (BON_ID, POS_ZEILE) as it showed it, and the discount it gave in percent:
    // lines_vat.csv holds that gross, and MENGE × STK_BR gives it, but for the discount and the cents a unit
    // price of three decimals leaves. With net prices the gross is the net with its share of the VAT.
    struct TZeilenSoll {
        QString Bon;
        QString Position;
        double Brutto = 0;
        double Rabatt = 0;
    };
    QList<TZeilenSoll> Zeilen;
    // The transactions the TSE's own log holds for these closings: each stands in transactions_tse.csv.
    QList<qint64> TseTransaktionen;
    // The export holds whole consecutive closings of the till: its receipts are numbered without a gap.
    bool Vollstaendig = false;
    // The receipt numbers the firm's other tills drew from the same series: no gap of this till's.
    QSet<qint64> AndereKassen;
};

// Reads the files of `ordner` with its index.xml and checks them against the published set, the index and
// each other. `qrTexte`: the stored TSE QR text of each receipt (BON_ID), where the caller knows them.
inline TBefund PruefeDsfinv(const QString& ordner, const QMap<QString, QString>& qrTexte = {}, const TKassenSoll& kasse = {}) {
    TBefund b;
    {
        QFile f(QDir(ordner).filePath(QStringLiteral("index.xml")));
        if (!f.open(QIODevice::ReadOnly))
            b.Fehler << QStringLiteral("index.xml fehlt");
        else
            b.Index = LiesIndex(f.readAll(), b.Fehler);
    }
    for (auto it = Kopfzeilen().cbegin(); it != Kopfzeilen().cend(); ++it) {
        const QString name = it.key();
        QFile f(QDir(ordner).filePath(name));
        if (!f.open(QIODevice::ReadOnly)) {
            b.Fehler << name + ": fehlt";
            continue;
        }
        const QByteArray roh = f.readAll();
        b.Roh[name] = roh;
        // Windows-1252: every byte is a character of the code page (0x81, 0x8D, 0x8F, 0x90, 0x9D are not).
        for (const char ch : roh) {
            const auto u = static_cast<unsigned char>(ch);
            if (u == 0x81 || u == 0x8D || u == 0x8F || u == 0x90 || u == 0x9D || (u < 0x20 && u != '\r' && u != '\n'))
                b.Fehler << name + ": Byte außerhalb von Windows-1252: " + QString::number(u);
        }
        const QString text = QString::fromLatin1(roh);  // the structure characters are ASCII
        const QList<QStringList> saetze = LiesCsv(text, b.Fehler, name);
        if (saetze.isEmpty() || saetze.first().join(';') != it.value()) {
            b.Fehler << name + ": Kopfzeile " + (saetze.isEmpty() ? QString() : saetze.first().join(';'));
            continue;
        }
        const QStringList spalten = saetze.first();
        const TIndexTabelle index = b.Index.value(name);
        QStringList indexSpalten;
        for (const TSpaltenTyp& t : index.Spalten)
            indexSpalten << t.Name;
        if (indexSpalten != spalten)
            b.Fehler << name + ": index.xml nennt die Spalten " + indexSpalten.join(';');
        for (qsizetype z = 1; z < saetze.size(); ++z) {
            const QStringList& felder = saetze.at(z);
            if (felder.size() != spalten.size()) {
                b.Fehler << QStringLiteral("%1 Zeile %2: %3 Felder statt %4").arg(name).arg(z + 1).arg(felder.size()).arg(spalten.size());
                continue;
            }
            TSatz s;
            for (qsizetype i = 0; i < spalten.size(); ++i) {
                // Texts are read back as the inspector's tool reads them: Windows-1252.
                s[spalten.at(i)] = felder.at(i);
                if (i < index.Spalten.size() && !PasstZumTyp(felder.at(i), index.Spalten.at(i)))
                    b.Fehler << QStringLiteral("%1 Zeile %2: %3 = \"%4\" ist kein %5 %6")
                                    .arg(name)
                                    .arg(z + 1)
                                    .arg(spalten.at(i), felder.at(i), index.Spalten.at(i).Typ, index.Spalten.at(i).Format);
            }
            b.Dateien[name] << s;
        }
    }
    if (!b.Fehler.isEmpty())
        return b;

    // Primary keys are unique; every foreign key finds the row it names.
    QMap<QString, QString> dateiDerTabelle;
    for (auto it = b.Index.cbegin(); it != b.Index.cend(); ++it)
        dateiDerTabelle[it.value().Name] = it.key();
    const auto schluessel = [](const TSatz& s, const QStringList& spalten) {
        QStringList w;
        for (const QString& sp : spalten)
            w << s.value(sp);
        return w.join(QLatin1Char('|'));
    };
    for (auto it = b.Index.cbegin(); it != b.Index.cend(); ++it) {
        QStringList pk;
        for (const TSpaltenTyp& t : it.value().Spalten)
            if (t.Schluessel)
                pk << t.Name;
        QSet<QString> gesehen;
        for (const TSatz& s : b.Dateien.value(it.key())) {
            const QString k = schluessel(s, pk);
            if (gesehen.contains(k))
                b.Fehler << it.key() + ": Primärschlüssel doppelt: " + k;
            gesehen << k;
        }
        for (const TFremdschluessel& f : it.value().Fremd) {
            const QString ziel = dateiDerTabelle.value(f.Tabelle);
            if (ziel.isEmpty()) {
                b.Fehler << it.key() + ": Fremdschlüssel auf unbekannte Tabelle " + f.Tabelle;
                continue;
            }
            QSet<QString> da;
            for (const TSatz& s : b.Dateien.value(ziel))
                da << schluessel(s, f.Spalten);
            // Every row: an empty value names no row of the other table either, and an audit tool's relation
            // check takes it as the dangling key it is (a receipt without TSE still names the till's TSE).
            for (const TSatz& s : b.Dateien.value(it.key()))
                if (!da.contains(schluessel(s, f.Spalten)))
                    b.Fehler << it.key() + ": " + schluessel(s, f.Spalten) + " fehlt in " + ziel;
        }
    }
    if (!b.Fehler.isEmpty())
        return b;

    const auto gleich = [](double x, double y) { return std::fabs(x - y) < 0.0005; };

    // Closings: every file of a closing names the same ones.
    QSet<QString> abschluesse;
    QMap<QString, double> zahlungen, bar;
    for (const TSatz& s : b.Dateien.value("cashpointclosing.csv")) {
        abschluesse << Abschluss(s);
        zahlungen[Abschluss(s)] = Wert(s.value("Z_SE_ZAHLUNGEN"));
        bar[Abschluss(s)] = Wert(s.value("Z_SE_BARZAHLUNGEN"));
    }
    for (const char* datei : {"location.csv", "cashregister.csv", "tse.csv", "cash_per_currency.csv"}) {
        QSet<QString> hier;
        for (const TSatz& s : b.Dateien.value(datei))
            hier << Abschluss(s);
        if (hier != abschluesse)
            b.Fehler << QString(datei) + ": andere Abschlüsse als cashpointclosing.csv";
    }

    // Receipts: one line per receipt in transactions, datapayment and transactions_tse; the same receipts have
    // lines and VAT lines.
    const auto bons = [&](const QString& datei) {
        QList<QString> l;
        for (const TSatz& s : b.Dateien.value(datei))
            l << Bon(s);
        return l;
    };
    const QList<QString> trans = bons("transactions.csv");
    // An aborted receipt (AVBelegabbruch) and an order (AVBestellung) have their TSE transaction but no amount,
    // line or payment.
    QList<QString> mitBetrag;
    for (const TSatz& s : b.Dateien.value("transactions.csv"))
        if (s.value("BON_TYP") != "AVBelegabbruch" && s.value("BON_TYP") != "AVBestellung")
            mitBetrag << Bon(s);
    if (bons("transactions_tse.csv") != trans)
        b.Fehler << "transactions_tse.csv: andere Belege als transactions.csv";
    if (bons("datapayment.csv") != mitBetrag)
        b.Fehler << "datapayment.csv: andere Belege als transactions.csv";
    for (const char* datei : {"lines.csv", "lines_vat.csv", "transactions_vat.csv"}) {
        const QList<QString> l = bons(datei);
        if (QSet<QString>(l.begin(), l.end()) != QSet<QString>(mitBetrag.begin(), mitBetrag.end()))
            b.Fehler << QString(datei) + ": andere Belege als transactions.csv";
    }
    QMap<QString, TSatz> bon;  // receipt -> its transactions.csv record
    for (const TSatz& s : b.Dateien.value("transactions.csv"))
        bon[Bon(s)] = s;

    // The keys of each closing's rates: every VAT line names a key of vat.csv, whose rate it is taxed at.
    QMap<QString, double> satzDesSchluessels;  // closing|key -> rate
    for (const TSatz& s : b.Dateien.value("vat.csv")) {
        if (s.value("UST_SCHLUESSEL").isEmpty())
            continue;
        satzDesSchluessels[Abschluss(s) + '|' + s.value("UST_SCHLUESSEL")] = Wert(s.value("UST_SATZ"));
        if (SchluesselSaetze().contains(s.value("UST_SCHLUESSEL")) &&
            !gleich(SchluesselSaetze().value(s.value("UST_SCHLUESSEL")), Wert(s.value("UST_SATZ"))))
            b.Fehler << "vat.csv: Schlüssel " + s.value("UST_SCHLUESSEL") + " mit Satz " + s.value("UST_SATZ");
    }
    const auto steuerPasst = [&](const TSatz& s, const char* datei, const char* brutto, const char* netto, const char* ust, double zeilen) {
        if (E5(s.value(brutto)) != E5(s.value(netto)) + E5(s.value(ust)))
            b.Fehler << QStringLiteral("%1: %2 ist nicht %3 + %4 (%5)").arg(datei, brutto, netto, ust, Bon(s));
        const QString k = Abschluss(s) + '|' + s.value("UST_SCHLUESSEL");
        if (!satzDesSchluessels.contains(k)) {
            b.Fehler << QStringLiteral("%1: Schlüssel %2 fehlt in vat.csv (%3)").arg(datei, s.value("UST_SCHLUESSEL"), Bon(s));
            return;
        }
        // The VAT of a key is its net at its rate, but for the cent the receipt's rounding leaves on it (on
        // lines split from a receipt: their share of it).
        const double soll = Wert(s.value(netto)) * satzDesSchluessels.value(k) / 100.0;
        if (std::fabs(Wert(s.value(ust)) - soll) > 0.0101 * zeilen)
            b.Fehler << QStringLiteral("%1: %2 %3 statt %4 × %5 % (%6)")
                            .arg(datei, ust, s.value(ust), s.value(netto))
                            .arg(satzDesSchluessels.value(k))
                            .arg(Bon(s));
    };

    // Receipt VAT: its keys add up to its takings; its lines' VAT adds up to it, key by key.
    QMap<QString, qint64> bonBrutto, tvBrutto, tvNetto, tvUst, lvBrutto, lvNetto, lvUst;
    QMap<QString, int> zeilenJeBon;
    for (const TSatz& s : b.Dateien.value("lines.csv"))
        ++zeilenJeBon[Bon(s)];
    for (const TSatz& s : b.Dateien.value("transactions_vat.csv")) {
        steuerPasst(s, "transactions_vat.csv", "BON_BRUTTO", "BON_NETTO", "BON_UST", 1);
        const QString k = Bon(s) + '|' + s.value("UST_SCHLUESSEL");
        bonBrutto[Bon(s)] += E5(s.value("BON_BRUTTO"));
        tvBrutto[k] += E5(s.value("BON_BRUTTO"));
        tvNetto[k] += E5(s.value("BON_NETTO"));
        tvUst[k] += E5(s.value("BON_UST"));
    }
    QSet<QString> positionen;
    for (const TSatz& s : b.Dateien.value("lines.csv"))
        positionen << Bon(s) + '|' + s.value("POS_ZEILE");
    QSet<QString> positionenMitUst;
    for (const TSatz& s : b.Dateien.value("lines_vat.csv")) {
        if (E5(s.value("POS_BRUTTO")) != 0 || E5(s.value("POS_UST")) != 0)
            steuerPasst(s, "lines_vat.csv", "POS_BRUTTO", "POS_NETTO", "POS_UST", zeilenJeBon.value(Bon(s)));
        const QString k = Bon(s) + '|' + s.value("UST_SCHLUESSEL");
        lvBrutto[k] += E5(s.value("POS_BRUTTO"));
        lvNetto[k] += E5(s.value("POS_NETTO"));
        lvUst[k] += E5(s.value("POS_UST"));
        positionenMitUst << Bon(s) + '|' + s.value("POS_ZEILE");
    }
    if (positionenMitUst != positionen)
        b.Fehler << "lines_vat.csv: nicht jede Bonposition hat ihre Umsatzsteuer";
    const auto ohneNull = [](QMap<QString, qint64> m) {
        for (auto it = m.begin(); it != m.end();)
            it = it.value() == 0 ? m.erase(it) : std::next(it);
        return m;
    };
    if (ohneNull(lvBrutto) != ohneNull(tvBrutto) || ohneNull(lvNetto) != ohneNull(tvNetto) || ohneNull(lvUst) != ohneNull(tvUst))
        b.Fehler << "lines_vat.csv ergibt je Beleg und Schlüssel nicht transactions_vat.csv";
    for (auto it = bon.cbegin(); it != bon.cend(); ++it)
        if (!gleich(bonBrutto.value(it.key()) / 1e5, Wert(it.value().value("UMS_BRUTTO"))))
            b.Fehler << "transactions_vat.csv: Beleg " + it.key() + " ergibt " + QString::number(bonBrutto.value(it.key()) / 1e5) +
                            " statt UMS_BRUTTO " + it.value().value("UMS_BRUTTO");

    // The lines themselves: MENGE × STK_BR of a line and its price finding (discounts, extra amounts) give the
    // line's amount in lines_vat.csv, and the lines of a receipt its total. In millionths: three decimals times
    // three; a line's price finding has five, so a line may be off by half a hundred-thousandth.
    QMap<QString, qint64> zeileBasis, zeileBrutto, bonZeilen;
    const auto tausendstel = [](const QString& s) { return std::llround(s.toDouble() * 1000); };
    for (const TSatz& s : b.Dateien.value("lines.csv")) {
        const QString pos = Bon(s) + '|' + s.value("POS_ZEILE");
        const qint64 basis = tausendstel(s.value("MENGE")) * tausendstel(s.value("STK_BR"));
        zeileBasis[pos] += basis;
        bonZeilen[Bon(s)] += basis;
        if (!Geschaeftsvorfaelle().contains(s.value("GV_TYP")))
            b.Fehler << "lines.csv: GV_TYP " + s.value("GV_TYP") + " (" + pos + ")";
    }
    // The unit price is what the line was charged at: a price finding beyond the cents that three decimals of
    // STK_BR and the line's rounding to cents leave is a discount the till gave, never a surcharge. (A net
    // price written as STK_BR would declare the VAT as an extra amount on every line.)
    QMap<QString, double> mengeDer;  // line -> MENGE
    for (const TSatz& s : b.Dateien.value("lines.csv"))
        mengeDer[Bon(s) + '|' + s.value("POS_ZEILE")] = Wert(s.value("MENGE"));
    const auto rundung = [&](const QString& pos) { return 0.005 + std::fabs(mengeDer.value(pos)) * 0.0005 + 1e-9; };
    QMap<QString, qint64> preisfindung;  // line -> its price finding (E5)
    for (const TSatz& s : b.Dateien.value("itemamounts.csv")) {
        const QString pos = Bon(s) + '|' + s.value("POS_ZEILE");
        if (!QStringList{"base_amount", "discount", "extra_amount"}.contains(s.value("TYP")))
            b.Fehler << "itemamounts.csv: TYP " + s.value("TYP") + " (" + pos + ")";
        if (!positionen.contains(pos))
            b.Fehler << "itemamounts.csv: Position " + pos + " fehlt in lines.csv";
        if (s.value("TYP") == "base_amount")
            continue;
        if (s.value("TYP") == "extra_amount" && std::fabs(Wert(s.value("PF_BRUTTO"))) > rundung(pos))
            b.Fehler << "itemamounts.csv: Aufschlag " + s.value("PF_BRUTTO") + " auf " + pos + ", den niemand gab";
        preisfindung[pos] += E5(s.value("PF_BRUTTO"));
        steuerPasst(s, "itemamounts.csv", "PF_BRUTTO", "PF_NETTO", "PF_UST", 1);
        zeileBasis[pos] += E5(s.value("PF_BRUTTO")) * 10;
        bonZeilen[Bon(s)] += E5(s.value("PF_BRUTTO")) * 10;
    }
    for (const TSatz& s : b.Dateien.value("lines_vat.csv"))
        zeileBrutto[Bon(s) + '|' + s.value("POS_ZEILE")] += E5(s.value("POS_BRUTTO")) * 10;
    for (auto it = zeileBasis.cbegin(); it != zeileBasis.cend(); ++it)
        if (std::llabs(it.value() - zeileBrutto.value(it.key())) > 5)
            b.Fehler << QStringLiteral("lines.csv: Position %1 ergibt %2 statt lines_vat.csv %3")
                            .arg(it.key())
                            .arg(it.value() / 1e6, 0, 'f', 6)
                            .arg(zeileBrutto.value(it.key()) / 1e6, 0, 'f', 6);
    for (auto it = bon.cbegin(); it != bon.cend(); ++it)
        if (std::llabs(bonZeilen.value(it.key()) - E5(it.value().value("UMS_BRUTTO")) * 10) > 5 * zeilenJeBon.value(it.key()))
            b.Fehler << QStringLiteral("lines.csv: Beleg %1 ergibt %2 statt UMS_BRUTTO %3")
                            .arg(it.key())
                            .arg(bonZeilen.value(it.key()) / 1e6, 0, 'f', 6)
                            .arg(it.value().value("UMS_BRUTTO"));
    // Each line the till charged: its gross in lines_vat.csv to the cent, and MENGE × STK_BR that gross but for
    // the discount it gave (and the cents of rounding, the VAT share's among them).
    for (const TKassenSoll::TZeilenSoll& soll : kasse.Zeilen) {
        const auto zeile = std::find_if(b.Dateien.value("lines.csv").cbegin(), b.Dateien.value("lines.csv").cend(), [&](const TSatz& s) {
            return s.value("BON_ID") == soll.Bon && s.value("POS_ZEILE") == soll.Position;
        });
        if (zeile == b.Dateien.value("lines.csv").cend()) {
            b.Fehler << "lines.csv: Position " + soll.Bon + "/" + soll.Position + " fehlt";
            continue;
        }
        const QString pos = Bon(*zeile) + '|' + soll.Position;
        const double basis = Wert(zeile->value("MENGE")) * Wert(zeile->value("STK_BR"));
        if (zeileBrutto.value(pos) != std::llround(soll.Brutto * 1e6))
            b.Fehler << QStringLiteral("lines_vat.csv: Position %1 mit %2 statt der berechneten %3")
                            .arg(pos)
                            .arg(zeileBrutto.value(pos) / 1e6, 0, 'f', 5)
                            .arg(soll.Brutto, 0, 'f', 2);
        const double nachRabatt = basis * (100 - soll.Rabatt) / 100;
        if (std::fabs(nachRabatt - soll.Brutto) > rundung(pos) + (soll.Rabatt != 0 ? 0.01 : 0))
            b.Fehler << QStringLiteral("lines.csv: Position %1 mit STK_BR %2 × %3 statt der berechneten %4 (Rabatt %5 %)")
                            .arg(pos, zeile->value("STK_BR"), zeile->value("MENGE"))
                            .arg(soll.Brutto, 0, 'f', 2)
                            .arg(soll.Rabatt);
        if (soll.Rabatt == 0 && std::llabs(preisfindung.value(pos)) * 1e-5 > rundung(pos))
            b.Fehler << QStringLiteral("itemamounts.csv: Position %1 ohne Rabatt mit der Preisfindung %2")
                            .arg(pos)
                            .arg(preisfindung.value(pos) / 1e5, 0, 'f', 5);
    }

    // Sums of a closing: receipts, payments and business cases give its takings; the VAT lines of the
    // receipts give its business cases, key by key; cash is the cash payments.
    QMap<QString, double> umsatz, zahlart, datenzahlung, barzahlung, proWaehrung;
    QMap<QString, double> zahlartJeTyp, datenzahlungJeTyp;
    QMap<QString, qint64> vatBrutto, vatNetto, vatUst, gvBrutto, gvNetto, gvUst;
    for (const TSatz& s : b.Dateien.value("transactions.csv"))
        umsatz[Abschluss(s)] += Wert(s.value("UMS_BRUTTO"));
    for (const TSatz& s : b.Dateien.value("datapayment.csv")) {
        datenzahlung[Abschluss(s)] += Wert(s.value("ZAHLWAEH_BETRAG"));
        datenzahlungJeTyp[Abschluss(s) + '|' + s.value("ZAHLART_TYP") + '|' + s.value("ZAHLART_NAME")] += Wert(s.value("ZAHLWAEH_BETRAG"));
        if (!gleich(Wert(s.value("ZAHLWAEH_BETRAG")), Wert(bon.value(Bon(s)).value("UMS_BRUTTO"))))
            b.Fehler << "datapayment.csv: Beleg " + Bon(s) + " zahlt nicht UMS_BRUTTO";
    }
    for (const TSatz& s : b.Dateien.value("payment.csv")) {
        zahlart[Abschluss(s)] += Wert(s.value("Z_ZAHLART_BETRAG"));
        zahlartJeTyp[Abschluss(s) + '|' + s.value("ZAHLART_TYP") + '|' + s.value("ZAHLART_NAME")] += Wert(s.value("Z_ZAHLART_BETRAG"));
        if (s.value("ZAHLART_TYP") == "Bar")
            barzahlung[Abschluss(s)] += Wert(s.value("Z_ZAHLART_BETRAG"));
    }
    for (auto it = zahlartJeTyp.cbegin(); it != zahlartJeTyp.cend(); ++it)
        if (!gleich(it.value(), datenzahlungJeTyp.value(it.key())))
            b.Fehler << "payment.csv " + it.key() + ": " + QString::number(it.value()) + " statt datapayment.csv " +
                            QString::number(datenzahlungJeTyp.value(it.key()));
    for (const TSatz& s : b.Dateien.value("cash_per_currency.csv"))
        proWaehrung[Abschluss(s)] += Wert(s.value("ZAHLART_BETRAG_WAEH"));
    for (const TSatz& s : b.Dateien.value("transactions_vat.csv")) {
        const QString k = Abschluss(s) + '|' + s.value("UST_SCHLUESSEL");
        vatBrutto[k] += E5(s.value("BON_BRUTTO"));
        vatNetto[k] += E5(s.value("BON_NETTO"));
        vatUst[k] += E5(s.value("BON_UST"));
    }
    for (const TSatz& s : b.Dateien.value("businesscases.csv")) {
        const QString k = Abschluss(s) + '|' + s.value("UST_SCHLUESSEL");
        gvBrutto[k] += E5(s.value("Z_UMS_BRUTTO"));
        gvNetto[k] += E5(s.value("Z_UMS_NETTO"));
        gvUst[k] += E5(s.value("Z_UST"));
    }
    for (const QString& a : abschluesse) {
        if (!gleich(umsatz.value(a), zahlungen.value(a)))
            b.Fehler << a + ": UMS_BRUTTO der Belege " + QString::number(umsatz.value(a)) + " statt Z_SE_ZAHLUNGEN " +
                            QString::number(zahlungen.value(a));
        if (!gleich(zahlart.value(a), zahlungen.value(a)))
            b.Fehler << a + ": payment.csv ergibt nicht Z_SE_ZAHLUNGEN";
        if (!gleich(datenzahlung.value(a), zahlungen.value(a)))
            b.Fehler << a + ": datapayment.csv ergibt nicht Z_SE_ZAHLUNGEN";
        if (!gleich(barzahlung.value(a), bar.value(a)))
            b.Fehler << a + ": Z_SE_BARZAHLUNGEN " + QString::number(bar.value(a)) + " statt Bar " + QString::number(barzahlung.value(a));
        if (!gleich(proWaehrung.value(a), bar.value(a)))
            b.Fehler << a + ": cash_per_currency.csv " + QString::number(proWaehrung.value(a)) + " statt der Barzahlungen " +
                            QString::number(bar.value(a));
        qint64 gv = 0;
        for (auto it = gvBrutto.cbegin(); it != gvBrutto.cend(); ++it)
            if (it.key().startsWith(a + '|'))
                gv += it.value();
        if (!gleich(gv / 1e5, zahlungen.value(a)))
            b.Fehler << a + ": businesscases.csv ergibt " + QString::number(gv / 1e5) + " statt Z_SE_ZAHLUNGEN";
    }
    if (ohneNull(vatBrutto) != ohneNull(gvBrutto) || ohneNull(vatNetto) != ohneNull(gvNetto) || ohneNull(vatUst) != ohneNull(gvUst))
        b.Fehler << "transactions_vat.csv ergibt je Abschluss und Schlüssel nicht businesscases.csv";
    for (const TSatz& s : b.Dateien.value("businesscases.csv"))
        steuerPasst(s, "businesscases.csv", "Z_UMS_BRUTTO", "Z_UMS_NETTO", "Z_UST", zeilenJeBon.size());

    // Stornos: a storno's receipt is BON_STORNO, its lines P_STORNO, and it has one reference, to a receipt
    // of the export that is no storno and whose takings it takes back.
    QMap<QString, int> verweise;
    for (const TSatz& s : b.Dateien.value("references.csv")) {
        ++verweise[Bon(s)];
        const TSatz storno = bon.value(Bon(s));
        if (storno.value("BON_STORNO") != "1")
            b.Fehler << "references.csv: Verweis von " + Bon(s) + ", das kein Storno ist";
        if (s.value("REF_TYP") != "Transaktion")
            b.Fehler << "references.csv: REF_TYP " + s.value("REF_TYP");
        const QString ziel = s.value("REF_Z_KASSE_ID") + '|' + s.value("REF_DATUM") + '|' + s.value("REF_Z_NR") + '|' + s.value("REF_BON_ID");
        if (!bon.contains(ziel)) {
            b.Fehler << "references.csv: " + Bon(s) + " verweist auf " + ziel + ", das im Export fehlt";
            continue;
        }
        if (bon.value(ziel).value("BON_STORNO") != "0")
            b.Fehler << "references.csv: " + Bon(s) + " verweist auf einen Storno";
        if (!gleich(Wert(bon.value(ziel).value("UMS_BRUTTO")), -Wert(storno.value("UMS_BRUTTO"))))
            b.Fehler << "references.csv: " + Bon(s) + " nimmt nicht " + bon.value(ziel).value("UMS_BRUTTO") + " zurück";
    }
    for (auto it = bon.cbegin(); it != bon.cend(); ++it)
        if (it.value().value("BON_STORNO") == "1" && verweise.value(it.key()) != 1)
            b.Fehler << "transactions.csv: Storno " + it.key() + " mit " + QString::number(verweise.value(it.key())) + " Verweisen";
    for (const TSatz& s : b.Dateien.value("lines.csv"))
        if (s.value("P_STORNO") != bon.value(Bon(s)).value("BON_STORNO"))
            b.Fehler << "lines.csv: P_STORNO " + s.value("P_STORNO") + " auf einer Zeile von " + Bon(s);

    // TSE fields are those of the stored QR text; the receipt's times are its transaction's, and the process
    // data the TSE signed are the receipt's own takings by rate and its payment.
    static const QMap<QString, int> kSlot{{"1", 0}, {"11", 0}, {"2", 1}, {"12", 1}, {"3", 2}, {"4", 3}, {"6", 4}, {"5", 4}};
    // Every transaction has its start and end, the TSE's or, where the TSE recorded nothing, its own.
    for (const TSatz& s : b.Dateien.value("transactions.csv"))
        if (s.value("BON_START").isEmpty() || s.value("BON_ENDE").isEmpty() || s.value("BON_START") > s.value("BON_ENDE"))
            b.Fehler << "transactions.csv: " + Bon(s) + " hat BON_START/BON_ENDE " + s.value("BON_START") + "/" + s.value("BON_ENDE");
    for (const TSatz& s : b.Dateien.value("transactions_tse.csv")) {
        const TSatz beleg = bon.value(Bon(s));
        // without a TSE record only the failure stands: "ohne TSE" (none asked) or "TSE ausgefallen"
        if (s.value("TSE_TA_FEHLER") == "ohne TSE" || s.value("TSE_TA_FEHLER") == "TSE ausgefallen") {
            for (const char* spalte : {"TSE_TANR", "TSE_TA_START", "TSE_TA_ENDE", "TSE_TA_VORGANGSART", "TSE_TA_SIGZ", "TSE_TA_SIG",
                                       "TSE_TA_VORGANGSDATEN"})
                if (!s.value(spalte).isEmpty())
                    b.Fehler << "transactions_tse.csv: Beleg ohne TSE mit " + QString::fromLatin1(spalte) + " " + Bon(s);
            continue;
        }
        if (!s.value("TSE_TA_FEHLER").isEmpty())
            b.Fehler << "transactions_tse.csv: " + Bon(s) + " mit TSE-Daten und dem Fehler " + s.value("TSE_TA_FEHLER");
        if (beleg.value("BON_START") != Ortszeit(s.value("TSE_TA_START")) || beleg.value("BON_ENDE") != Ortszeit(s.value("TSE_TA_ENDE")))
            b.Fehler << "transactions.csv: BON_START/BON_ENDE " + beleg.value("BON_START") + "/" + beleg.value("BON_ENDE") +
                            " statt der TSE-Zeiten " + s.value("TSE_TA_START") + "/" + s.value("TSE_TA_ENDE");
        const QString qr = qrTexte.value(s.value("BON_ID"));
        if (!qr.isEmpty()) {
            const QStringList t = qr.split(';');
            // TSE_ID names the till's TSE in tse.csv (the foreign key checks it); the rest is the code's.
            const QStringList soll{s.value("TSE_ID"), t.value(4), t.value(6), t.value(7), t.value(2), t.value(5), t.value(10), t.value(3)};
            const QStringList ist{s.value("TSE_ID"),      s.value("TSE_TANR"), s.value("TSE_TA_START"), s.value("TSE_TA_ENDE"),
                                  s.value("TSE_TA_VORGANGSART"), s.value("TSE_TA_SIGZ"), s.value("TSE_TA_SIG"), s.value("TSE_TA_VORGANGSDATEN")};
            if (soll != ist)
                b.Fehler << "transactions_tse.csv: Beleg " + s.value("BON_ID") + " " + ist.join(',') + " statt " + soll.join(',');
        }
        // an aborted receipt: the receipt has no amount; the TSE signed none (or, for a till killed after its TSE had
        // finished a receipt, the receipt data it signed then)
        // an order: recorded as "Bestellung-V1" with the order text the TSE signed, no amount
        if (beleg.value("BON_TYP") == "AVBestellung") {
            if (s.value("TSE_TA_VORGANGSART") != "Bestellung-V1" || s.value("TSE_TA_VORGANGSDATEN").isEmpty() ||
                s.value("TSE_TANR").isEmpty() || !gleich(Wert(beleg.value("UMS_BRUTTO")), 0))
                b.Fehler << "transactions_tse.csv: Bestellung " + Bon(s) + " mit " + s.value("TSE_TA_VORGANGSART") + " / " +
                                s.value("TSE_TA_VORGANGSDATEN") + " / " + beleg.value("UMS_BRUTTO");
            continue;
        }
        if (beleg.value("BON_TYP") == "AVBelegabbruch") {
            const QString daten = s.value("TSE_TA_VORGANGSDATEN");
            if ((daten != "AVBelegabbruch^0.00_0.00_0.00_0.00_0.00^" && !daten.startsWith(QLatin1String("Beleg^"))) ||
                !gleich(Wert(beleg.value("UMS_BRUTTO")), 0))
                b.Fehler << "transactions_tse.csv: Belegabbruch " + Bon(s) + " mit " + s.value("TSE_TA_VORGANGSDATEN") + " / " +
                                beleg.value("UMS_BRUTTO");
            continue;
        }
        // "Beleg^a_b_c_d_e^amount:Bar|Unbar"
        const QStringList teile = s.value("TSE_TA_VORGANGSDATEN").split('^');
        if (teile.size() != 3 || teile.at(0) != "Beleg") {
            b.Fehler << "transactions_tse.csv: Vorgangsdaten " + s.value("TSE_TA_VORGANGSDATEN");
            continue;
        }
        const QStringList slots = teile.at(1).split('_');
        std::array<qint64, 5> soll{};
        for (const TSatz& v : Wo(b.Dateien.value("transactions_vat.csv"), "BON_ID", s.value("BON_ID")))
            if (Abschluss(v) == Abschluss(s) && kSlot.contains(v.value("UST_SCHLUESSEL")))
                soll[static_cast<size_t>(kSlot.value(v.value("UST_SCHLUESSEL")))] += E5(v.value("BON_BRUTTO"));
        for (int i = 0; i < 5; ++i)
            if (E5(slots.value(i)) != soll[static_cast<size_t>(i)])
                b.Fehler << QStringLiteral("transactions_tse.csv: Beleg %1 Satz %2 signiert %3 statt %4")
                                .arg(Bon(s))
                                .arg(i)
                                .arg(slots.value(i))
                                .arg(soll[static_cast<size_t>(i)] / 1e5);
        const QStringList zahlung = teile.at(2).split(':');
        const bool istBar = Wo(b.Dateien.value("datapayment.csv"), "BON_ID", s.value("BON_ID")).value(0).value("ZAHLART_TYP") == "Bar";
        if (!gleich(Wert(zahlung.value(0)), Wert(beleg.value("UMS_BRUTTO"))) || zahlung.value(1) != (istBar ? "Bar" : "Unbar"))
            b.Fehler << "transactions_tse.csv: Beleg " + Bon(s) + " signiert die Zahlung " + teile.at(2);
    }

    // The till's own figures: each closing's cash is its Z report's, and each cash movement stands as a line
    // of its business case with its amount (a movement is a receipt of one line).
    for (auto it = kasse.Bargeld.cbegin(); it != kasse.Bargeld.cend(); ++it) {
        const QList<TSatz> z = Wo(b.Dateien.value("cash_per_currency.csv"), "Z_NR", it.key());
        if (z.size() != 1 || !gleich(Wert(z.first().value("ZAHLART_BETRAG_WAEH")), it.value()))
            b.Fehler << QStringLiteral("cash_per_currency.csv: Abschluss %1 hat %2 statt des Kassenbestands %3")
                            .arg(it.key(), z.isEmpty() ? QString() : z.first().value("ZAHLART_BETRAG_WAEH"))
                            .arg(it.value(), 0, 'f', 2);
    }
    const auto datenzahlungTyp = [&](const TSatz& s) {
        for (const TSatz& d : b.Dateien.value("datapayment.csv"))
            if (Bon(d) == Bon(s))
                return d.value("ZAHLART_TYP");
        return QString();
    };
    QList<TSatz> offen = b.Dateien.value("lines.csv");
    for (const TKassenSoll::TBewegungSoll& soll : kasse.Bewegungen) {
        // the carried-over cash ("AB" + Z_NR) is no movement, also where a day's opening cash has its amount
        const auto gefunden = std::find_if(offen.begin(), offen.end(), [&](const TSatz& s) {
            return s.value("Z_NR") == soll.Znr && s.value("GV_TYP") == soll.Typ && s.value("BON_ID") != "AB" + s.value("Z_NR") &&
                   std::llround(Wert(s.value("MENGE")) * Wert(s.value("STK_BR")) * 100) == std::llround(soll.Betrag * 100);
        });
        if (gefunden == offen.end()) {
            b.Fehler << QStringLiteral("lines.csv: Bewegung %1 %2 in Abschluss %3 fehlt").arg(soll.Typ).arg(soll.Betrag, 0, 'f', 2).arg(soll.Znr);
            continue;
        }
        if (datenzahlungTyp(*gefunden) != "Bar")
            b.Fehler << "datapayment.csv: Bewegung " + Bon(*gefunden) + " nicht bar";
        offen.erase(gefunden);
    }

    // The cash a closing carried over (its receipt "AB" + Z_NR) is the cash of the closing before it, which the
    // caller knows; every other movement of a closing whose cash the caller knows was expected: no movement of
    // another till's drawer stands in it.
    QMap<QString, qint64> uebertrag;  // closing -> carried-over cash (E5)
    QMap<QString, QString> znrDes;    // closing -> Z_NR
    QList<TSatz> folge = b.Dateien.value("cashpointclosing.csv");
    std::sort(folge.begin(), folge.end(), [](const TSatz& x, const TSatz& y) { return x.value("Z_ERSTELLUNG") < y.value("Z_ERSTELLUNG"); });
    for (const TSatz& s : folge)
        znrDes[Abschluss(s)] = s.value("Z_NR");
    for (const TSatz& s : offen) {
        // a sale's own lines (its receipt a number), such as its rounding to five cents, are no movement
        bool beleg = false;
        s.value("BON_ID").toLongLong(&beleg);
        if (s.value("GV_TYP") == "Umsatz" || beleg || !kasse.Bargeld.contains(s.value("Z_NR")))
            continue;
        if (s.value("BON_ID") == "AB" + s.value("Z_NR")) {
            uebertrag[Abschluss(s)] = std::llround(Wert(s.value("MENGE")) * Wert(s.value("STK_BR")) * 1e5);
            continue;
        }
        if (!kasse.Bewegungen.isEmpty())
            b.Fehler << QStringLiteral("lines.csv: Bewegung %1 %2 in Abschluss %3 gehört nicht in diese Kasse")
                            .arg(s.value("GV_TYP"), s.value("STK_BR"), s.value("Z_NR"));
    }
    for (qsizetype i = 0; i < folge.size(); ++i) {
        const QString z = Abschluss(folge[i]);
        const QString vorher = i > 0 ? folge[i - 1].value("Z_NR") : QString();
        if (i == 0 || !kasse.Bargeld.contains(vorher) || !kasse.Bargeld.contains(znrDes.value(z)))
            continue;
        if (uebertrag.value(z) != std::llround(kasse.Bargeld.value(vorher) * 1e5))
            b.Fehler << QStringLiteral("lines.csv: Abschluss %1 übernimmt %2 statt des Kassenbestands %3 von Abschluss %4")
                            .arg(znrDes.value(z)).arg(uebertrag.value(z) / 1e5).arg(kasse.Bargeld.value(vorher), 0, 'f', 2).arg(vorher);
    }

    // Business cases beside the sales, by closing, type and rate: what the Z report shows is what
    // businesscases.csv holds (the carried-over cash apart, which the Z report shows as its opening cash).
    QSet<QString> mitVorfaellen;
    for (const TKassenSoll::TVorfallSoll& v : kasse.Vorfaelle)
        mitVorfaellen << v.Znr;
    using TVorfallSumme = std::array<qint64, 3>;
    QMap<QString, TVorfallSumme> ist, soll;
    const auto vorfallSchluessel = [](const QString& znr, const QString& typ, double satz) -> QString {
        return znr + '|' + typ + '|' + QString::number(satz, 'f', 2);
    };
    for (const TSatz& s : b.Dateien.value("businesscases.csv")) {
        if (s.value("GV_TYP") == "Umsatz" || !mitVorfaellen.contains(s.value("Z_NR")))
            continue;
        TVorfallSumme& e = ist[vorfallSchluessel(s.value("Z_NR"), s.value("GV_TYP"), satzDesSchluessels.value(Abschluss(s) + '|' + s.value("UST_SCHLUESSEL")))];
        e[0] += E5(s.value("Z_UMS_BRUTTO"));
        e[1] += E5(s.value("Z_UMS_NETTO"));
        e[2] += E5(s.value("Z_UST"));
    }
    for (auto it = uebertrag.cbegin(); it != uebertrag.cend(); ++it) {
        if (!mitVorfaellen.contains(znrDes.value(it.key())))
            continue;
        TVorfallSumme& e = ist[vorfallSchluessel(znrDes.value(it.key()), "Anfangsbestand", 0)];
        e[0] -= it.value();
        e[1] -= it.value();
    }
    for (const TKassenSoll::TVorfallSoll& v : kasse.Vorfaelle) {
        TVorfallSumme& e = soll[vorfallSchluessel(v.Znr, v.Typ, v.Satz)];
        e[0] += std::llround(v.Brutto * 1e5);
        e[1] += std::llround(v.Netto * 1e5);
        e[2] += std::llround(v.Steuer * 1e5);
    }
    for (auto it = ist.begin(); it != ist.end();)
        it = it.value() == TVorfallSumme{} ? ist.erase(it) : std::next(it);
    if (ist != soll) {
        QStringList i, s;
        for (auto it = ist.cbegin(); it != ist.cend(); ++it)
            i << it.key() + '=' + QString::number(it.value()[0] / 1e5) + '/' + QString::number(it.value()[1] / 1e5) + '/' + QString::number(it.value()[2] / 1e5);
        for (auto it = soll.cbegin(); it != soll.cend(); ++it)
            s << it.key() + '=' + QString::number(it.value()[0] / 1e5) + '/' + QString::number(it.value()[1] / 1e5) + '/' + QString::number(it.value()[2] / 1e5);
        b.Fehler << "businesscases.csv: Geschäftsvorfälle " + i.join(' ') + " statt der Tagesabrechnung " + s.join(' ');
    }
    QSet<qint64> exportiert;
    for (const TSatz& s : b.Dateien.value("transactions_tse.csv"))
        if (!s.value("TSE_TANR").isEmpty())
            exportiert << s.value("TSE_TANR").toLongLong();
    for (const qint64 nr : kasse.TseTransaktionen)
        if (!exportiert.contains(nr))
            b.Fehler << QStringLiteral("transactions_tse.csv: die TSE-Transaktion %1 aus dem Log der TSE fehlt").arg(nr);
    if (kasse.Vollstaendig) {
        QList<qint64> nummern;
        for (const TSatz& s : b.Dateien.value("transactions.csv")) {
            bool zahl = false;
            const qint64 nr = s.value("BON_ID").toLongLong(&zahl);
            if (zahl)
                nummern << nr;
        }
        std::sort(nummern.begin(), nummern.end());
        const auto naechste = [&](qint64 nr) {
            for (++nr; kasse.AndereKassen.contains(nr);)
                ++nr;
            return nr;
        };
        for (qsizetype i = 1; i < nummern.size(); ++i)
            if (nummern.at(i) != naechste(nummern.at(i - 1)))
                b.Fehler << QStringLiteral("transactions.csv: Belegnummern springen von %1 auf %2").arg(nummern.at(i - 1)).arg(nummern.at(i));
    }
    return b;
}

} // namespace dsfinvk
