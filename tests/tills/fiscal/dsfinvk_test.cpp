// The DSFinV-K export of a till, read back by a checker that knows only the published file set: the nineteen
// header lines, field counts, CR LF, Windows-1252, decimal points, and that the files of one closing add up and
// name the same receipts. The index is validated with xmllint against the GDPdU DTD of ../shared.

#include "werkzeugtest.h"

#include "core/data/query.h"
#include "core/data/schema.h"
#include "core/exceptions.h"
#include "core/rules/prices.h"
#include "support/rulesdb.h"
#include "tills/fiscal/dsfinvk.h"
#include "tills/fiscal/tse_prozessdaten.h"
#include "support/schemas.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMap>
#include <QRegularExpression>
#include <QSet>
#include <QTemporaryDir>
#include <algorithm>
#include <cmath>
#include <gtest/gtest.h>

namespace {

// The header lines as the published file set has them.
const QMap<QString, QString>& Kopfzeilen() {
    static const QMap<QString, QString> k{
        {"lines.csv", "Z_KASSE_ID;Z_ERSTELLUNG;Z_NR;BON_ID;POS_ZEILE;GUTSCHEIN_NR;ARTIKELTEXT;POS_TERMINAL_ID;GV_TYP;GV_NAME;INHAUS;P_STORNO;"
                      "AGENTUR_ID;ART_NR;GTIN;WARENGR_ID;WARENGR;MENGE;FAKTOR;EINHEIT;STK_BR"},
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

// Decimals of the numeric columns.
const QMap<QString, int>& Zahlspalten() {
    static const QMap<QString, int> z{{"MENGE", 3},          {"STK_BR", 3},           {"UMS_BRUTTO", 2},        {"BON_BRUTTO", 5},
                                      {"BON_NETTO", 5},      {"BON_UST", 5},          {"ZAHLWAEH_BETRAG", 2},   {"BASISWAEH_BETRAG", 2},
                                      {"Z_SE_ZAHLUNGEN", 2}, {"Z_SE_BARZAHLUNGEN", 2}, {"UST_SATZ", 2},         {"Z_UMS_BRUTTO", 5},
                                      {"Z_UMS_NETTO", 5},    {"Z_UST", 5},            {"Z_ZAHLART_BETRAG", 2},  {"ZAHLART_BETRAG_WAEH", 2}};
    return z;
}

using TSatz = QMap<QString, QString>;  // column -> value

struct TBefund {
    QStringList Fehler;
    QMap<QString, QList<TSatz>> Dateien;  // file -> records
    QMap<QString, QByteArray> Roh;
};

// Splits a file into records and fields by the rules the index declares: ";" between fields, CR LF between
// records, double quotes around a field that holds one of them, a quote inside written twice.
QList<QStringList> LiesCsv(const QString& text, QStringList& fehler, const QString& name) {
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

double Wert(const QString& s) { return s.toDouble(); }

QString Abschluss(const TSatz& s) {
    return s.value("Z_KASSE_ID") + '|' + s.value("Z_ERSTELLUNG") + '|' + s.value("Z_NR");
}

// Reads the nineteen files of `ordner` and checks them against the published set and against each other.
// `qrTexte`: the stored TSE QR text of each receipt (BON_ID), whose fields transactions_tse.csv must carry.
TBefund PruefeDsfinv(const QString& ordner, const QMap<QString, QString>& qrTexte = {}) {
    TBefund b;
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
                const int stellen = Zahlspalten().value(spalten.at(i), -1);
                if (stellen >= 0 && !felder.at(i).isEmpty() &&
                    !QRegularExpression(QStringLiteral("^-?[0-9]+\\.[0-9]{%1}$").arg(stellen)).match(felder.at(i)).hasMatch())
                    b.Fehler << QStringLiteral("%1 Zeile %2: %3 = %4").arg(name).arg(z + 1).arg(spalten.at(i), felder.at(i));
            }
            if (s.contains("Z_ERSTELLUNG") &&
                !QRegularExpression(QStringLiteral("^\\d{4}-\\d\\d-\\d\\dT\\d\\d:\\d\\d:\\d\\d$")).match(s.value("Z_ERSTELLUNG")).hasMatch())
                b.Fehler << name + ": Z_ERSTELLUNG " + s.value("Z_ERSTELLUNG");
            b.Dateien[name] << s;
        }
    }
    if (!b.Fehler.isEmpty())
        return b;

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
    for (const char* datei : {"lines.csv", "transactions.csv", "transactions_vat.csv", "datapayment.csv", "transactions_tse.csv",
                                 "vat.csv", "businesscases.csv", "payment.csv"})
        for (const TSatz& s : b.Dateien.value(datei))
            if (!abschluesse.contains(Abschluss(s)))
                b.Fehler << QString(datei) + ": Abschluss ohne cashpointclosing.csv: " + Abschluss(s);

    // Receipts: one line per receipt in transactions, datapayment and transactions_tse; the same receipts have
    // lines and VAT lines.
    const auto bons = [&](const QString& datei) {
        QList<QString> l;
        for (const TSatz& s : b.Dateien.value(datei))
            l << Abschluss(s) + '|' + s.value("BON_ID");
        return l;
    };
    const QList<QString> trans = bons("transactions.csv");
    if (QSet<QString>(trans.begin(), trans.end()).size() != trans.size())
        b.Fehler << "transactions.csv: BON_ID doppelt";
    for (const char* datei : {"datapayment.csv", "transactions_tse.csv"})
        if (bons(datei) != trans)
            b.Fehler << QString(datei) + ": andere Belege als transactions.csv";
    for (const char* datei : {"lines.csv", "transactions_vat.csv"}) {
        const QList<QString> l = bons(datei);
        if (QSet<QString>(l.begin(), l.end()) != QSet<QString>(trans.begin(), trans.end()))
            b.Fehler << QString(datei) + ": andere Belege als transactions.csv";
    }

    // Sums of a closing: receipts, payments and business cases give its takings; VAT lines of the receipts
    // give its business cases.
    QMap<QString, double> umsatz, zahlart, datenzahlung, barzahlung, proWaehrung;
    QMap<QString, double> vatBrutto, vatNetto, vatUst, gvBrutto, gvNetto, gvUst;
    for (const TSatz& s : b.Dateien.value("transactions.csv"))
        umsatz[Abschluss(s)] += Wert(s.value("UMS_BRUTTO"));
    for (const TSatz& s : b.Dateien.value("datapayment.csv"))
        datenzahlung[Abschluss(s)] += Wert(s.value("ZAHLWAEH_BETRAG"));
    for (const TSatz& s : b.Dateien.value("payment.csv")) {
        zahlart[Abschluss(s)] += Wert(s.value("Z_ZAHLART_BETRAG"));
        if (s.value("ZAHLART_TYP") == "Bar")
            barzahlung[Abschluss(s)] += Wert(s.value("Z_ZAHLART_BETRAG"));
    }
    for (const TSatz& s : b.Dateien.value("cash_per_currency.csv"))
        proWaehrung[Abschluss(s)] += Wert(s.value("ZAHLART_BETRAG_WAEH"));
    for (const TSatz& s : b.Dateien.value("transactions_vat.csv")) {
        const QString k = Abschluss(s) + '|' + s.value("UST_SCHLUESSEL");
        vatBrutto[k] += Wert(s.value("BON_BRUTTO"));
        vatNetto[k] += Wert(s.value("BON_NETTO"));
        vatUst[k] += Wert(s.value("BON_UST"));
    }
    for (const TSatz& s : b.Dateien.value("businesscases.csv")) {
        const QString k = Abschluss(s) + '|' + s.value("UST_SCHLUESSEL");
        gvBrutto[k] += Wert(s.value("Z_UMS_BRUTTO"));
        gvNetto[k] += Wert(s.value("Z_UMS_NETTO"));
        gvUst[k] += Wert(s.value("Z_UST"));
    }
    const auto gleich = [](double x, double y) { return std::fabs(x - y) < 0.0005; };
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
        if (!gleich(proWaehrung.value(a), zahlungen.value(a)))
            b.Fehler << a + ": cash_per_currency.csv ergibt nicht Z_SE_ZAHLUNGEN";
        double gv = 0;
        for (auto it = gvBrutto.cbegin(); it != gvBrutto.cend(); ++it)
            if (it.key().startsWith(a + '|'))
                gv += it.value();
        if (!gleich(gv, zahlungen.value(a)))
            b.Fehler << a + ": businesscases.csv ergibt " + QString::number(gv) + " statt Z_SE_ZAHLUNGEN";
    }
    if (vatBrutto.keys() != gvBrutto.keys())
        b.Fehler << "transactions_vat.csv und businesscases.csv nennen andere Steuerschlüssel";
    for (auto it = vatBrutto.cbegin(); it != vatBrutto.cend(); ++it)
        if (!gleich(it.value(), gvBrutto.value(it.key())) || !gleich(vatNetto.value(it.key()), gvNetto.value(it.key())) ||
            !gleich(vatUst.value(it.key()), gvUst.value(it.key())))
            b.Fehler << it.key() + ": transactions_vat.csv und businesscases.csv weichen ab";

    // TSE fields are those of the stored QR text: client id, transaction, start, end, process type, counter,
    // signature.
    for (const TSatz& s : b.Dateien.value("transactions_tse.csv")) {
        const QString qr = qrTexte.value(s.value("BON_ID"));
        if (qr.isEmpty()) {
            if (s.value("TSE_TA_FEHLER") != "ohne TSE" || !s.value("TSE_ID").isEmpty())
                b.Fehler << "transactions_tse.csv: Beleg ohne TSE " + s.value("BON_ID");
            continue;
        }
        const QStringList t = qr.split(';');
        const QStringList soll{t.value(1), t.value(4), t.value(6), t.value(7), t.value(2), t.value(5), t.value(10)};
        const QStringList ist{s.value("TSE_ID"),      s.value("TSE_TANR"), s.value("TSE_TA_START"), s.value("TSE_TA_ENDE"),
                              s.value("TSE_TA_VORGANGSART"), s.value("TSE_TA_SIGZ"), s.value("TSE_TA_SIG")};
        if (soll != ist)
            b.Fehler << "transactions_tse.csv: Beleg " + s.value("BON_ID") + " " + ist.join(',') + " statt " + soll.join(',');
    }
    return b;
}

QList<TSatz> Wo(const QList<TSatz>& saetze, const QString& spalte, const QString& wert) {
    QList<TSatz> out;
    for (const TSatz& s : saetze)
        if (s.value(spalte) == wert)
            out << s;
    return out;
}

struct TPos {
    QString Artikel;
    double Menge;
    double Preis;
    int Klasse;  // 0..3 = A..D
};

const double kSaetze[4] = {19, 7, 10.7, 0};

} // namespace

class DsfinvkTest : public RulesDbTest {
protected:
    void SetUp() override {
        RulesDbTest::SetUp();
        if (IsSkipped())
            return;
        ASSERT_TRUE(ordner.isValid());
        InsertRow(Db(), "Firmenstamm", {{"Firma", 1}, {"Name_FI", "Muster GmbH"}, {"FirmaUID", "DE123456789"}});
        InsertRow(Db(), "Artikelgruppen", {{"Artikelgruppe", 1}, {"Name_AG", "Getränke"}});
        InsertRow(Db(), "Artikelgruppen", {{"Artikelgruppe", 2}, {"Name_AG", "Backwaren"}});
        InsertRow(Db(), "Artikelstamm", {{"Artikel", "A1"}, {"Name_AR", "Kaffee"}, {"Einheit", "Stk"}, {"Artikelgruppe", 1}});
        InsertRow(Db(), "Artikelstamm", {{"Artikel", "A2"}, {"Name_AR", "Brot; \"hell\""}, {"Einheit", "kg"}, {"Artikelgruppe", 2}});
        InsertRow(Db(), "Artikelstamm", {{"Artikel", "A3"}, {"Name_AR", "Bücher"}, {"Einheit", "Stk"}, {"Artikelgruppe", 2}});
    }

    // One closed receipt: a row per position with the receipt's amounts, VAT split and closing repeated.
    void Bon(int nr, int zahlart, const QList<TPos>& pos, const QDateTime& abschluss, int znr, int kassa = 1, int firma = 1,
             const QString& hinweis = QString(), const QString& qr = QString(), int status = 1, int seq = 0, int bis = 0) {
        double brutto[4] = {0, 0, 0, 0};
        double gesamt = 0;
        for (const TPos& p : pos) {
            brutto[p.Klasse] += RoundToCents(p.Menge * p.Preis);
            gesamt += RoundToCents(p.Menge * p.Preis);
        }
        QVariantMap zeile{{"Firma", firma},
                          {"Kassa", kassa},
                          {"Periode_bv", 2024},
                          {"Barverkauf_nr", nr},
                          {"Zahlungsart", zahlart},
                          {"BarBetrag", RoundToCents(gesamt)},
                          {"Status", status},
                          {"Erfassung", abschluss.addSecs(-3600)},
                          {"Tagesabrechnung", status ? QVariant(abschluss) : QVariant(QDateTime(QDate(1899, 12, 30), QTime(0, 0)))},
                          {"TagesabrechnungNummer", status ? znr : 0},
                          {"SeqNoTransaction", seq},
                          {"SteuerIDNr", bis},
                          {"SteuerID", status ? QStringLiteral("Muster GmbH;Hauptstr. 1;;10115 Berlin;DE;12345;KASSE1;") : QString()},
                          {"Hinweis", hinweis},
                          {"JWSString", qr.isEmpty() ? QStringLiteral("A") : qr}};
        for (int k = 0; k < 4; ++k) {
            const double netto = RoundToCents(brutto[k] * 100 / (100 + kSaetze[k]));
            zeile[QStringLiteral("Netto%1Betrag").arg(QChar('A' + k))] = netto;
            zeile[QStringLiteral("MWST%1Betrag").arg(QChar('A' + k))] = RoundToCents(brutto[k] - netto);
        }
        int position = 0;
        for (const TPos& p : pos) {
            QVariantMap z = zeile;
            z["ID_Barverkaufspositionen"] = ++id;
            z["Position_X"] = ++position;
            z["Artikel"] = p.Artikel;
            z["Menge"] = p.Menge;
            z["Preis"] = p.Preis;
            z["MwStProzent"] = kSaetze[p.Klasse];
            InsertRow(Db(), tabelle, z);
        }
    }

    static QString Qr(int transaktion) {
        TTseQrDaten d;
        d.ClientID = "KASSE1";
        d.Prozessdaten = "Beleg^3.50_0.00_10.70_0.00_0.00^14.20:Unbar";
        d.Transaktion = transaktion;
        d.Signaturzaehler = transaktion * 2;
        d.Startzeit = 1709280000 + transaktion;
        d.Logzeit = 1709280001 + transaktion;
        d.Algorithmus = "ecdsa-plain-SHA384";
        d.Signatur = "MEUCIQ+signatur/" + QString::number(transaktion) + "==";
        d.PublicKey = "BHhWOeisRpPBTGQ1W4VUH95TXx2GARf8e2NYZXJoInjtGqnxJ8sZ3CQpYgjI+LhEnW5iuWrZnCgzzB7+K0LqkXo=";
        return TseQrText(d);
    }

    // Two closings of till 1 with receipts in every VAT class and five payment kinds, a storno and TSE codes;
    // beside them a closing of till 2, one of firm 2, one after the range and an open receipt of till 2.
    void ZweiAbschluesse() {
        const QDateTime z1(QDate(2024, 3, 1), QTime(20, 0)), z2(QDate(2024, 3, 2), QTime(19, 30));
        Bon(1, 0, {{"A1", 2, 3.5, 0}, {"A2", 1, 2.14, 1}}, z1, 1, 1, 1, {}, {}, 1, 1, 3);
        qr["2"] = Qr(2);
        Bon(2, 1, {{"A1", 1, 3.5, 0}, {"A3", 1, 10.7, 2}}, z1, 1, 1, 1, {}, qr["2"], 1, 1, 3);
        Bon(3, 2, {{"X9", 1, 5, 3}}, z1, 1, 1, 1, {}, {}, 1, 1, 3);  // an article deleted since
        Bon(4, 0, {{"A1", 1, 3.5, 0}}, z2, 2, 1, 1, {}, {}, 1, 4, 7);
        Bon(5, 0, {{"A1", -1, 3.5, 0}}, z2, 2, 1, 1, "Storno von Barverkauf Nr. 4", {}, 1, 4, 7);
        qr["6"] = Qr(6);
        Bon(6, 4, {{"A2", 3, 2.14, 1}}, z2, 2, 1, 1, {}, qr["6"], 1, 4, 7);
        Bon(7, 6, {{"A1", 1, 3.5, 0}}, z2, 2, 1, 1, {}, {}, 1, 4, 7);
        // Not exported: another till, another firm, after the range, not closed.
        Bon(8, 0, {{"A1", 1, 100, 0}}, z2, 3, 2);
        Bon(9, 0, {{"A1", 1, 100, 0}}, z1, 1, 1, 2);
        Bon(10, 0, {{"A1", 1, 100, 0}}, QDateTime(QDate(2024, 3, 4), QTime(0, 0)), 4);
        Bon(11, 0, {{"A1", 1, 100, 0}}, z2, 0, 2, 1, {}, {}, 0);
    }

    TDsfinvAuftrag Auftrag(const QDate& von = QDate(2024, 3, 1), const QDate& bis = QDate(2024, 3, 3)) const {
        TDsfinvAuftrag a;
        a.Ordner = '"' + ordner.path() + '"';
        a.Von = von;
        a.Bis = bis;
        a.Firma = 1;
        a.Kassa = 1;
        a.KassenFilter = 1;
        a.KassenSichV = true;
        a.KassenID = " KASSE1 ";
        a.Seriennummer = "A1B2C3";
        a.Algorithmus = "ecdsa-plain-SHA384";
        a.PublicKey = "BHhWOeisRpPBTGQ1W4VUH95TXx2GARf8\r\ne2NYZXJoInjtGqnxJ8sZ3CQ=\r\n";
        a.KassenText = "KASSE NR.: 1";
        return a;
    }

    QStringList Inhalt() const {
        return QDir(ordner.path()).entryList(QDir::Files | QDir::Dirs | QDir::Hidden | QDir::NoDotAndDotDot, QDir::Name);
    }

    QTemporaryDir ordner;
    QMap<QString, QString> qr;  // BON_ID -> stored QR text
    int id = 0;
    QString tabelle = QStringLiteral("Barverkaeufe");  // where Bon stores its rows
};

// Two closings read back by the checker: the files agree on closings and receipts, their sums add up, and
// the values the inspector reads first are those of the receipts.
TEST_P(DsfinvkTest, TwoClosingsAddUpAcrossTheFiles) {
    ZweiAbschluesse();
    const TDsfinvErgebnis e = SchreibeDsfinvExport(Auftrag(), Db());
    const TBefund b = PruefeDsfinv(ordner.path(), qr);
    ASSERT_TRUE(b.Fehler.isEmpty()) << b.Fehler.join('\n').toStdString();

    QStringList erwartet = Kopfzeilen().keys();
    erwartet << "gdpdu-01-09-2004.dtd" << "index.xml";
    erwartet.sort();
    EXPECT_EQ(Inhalt(), erwartet);  // nothing else, no working folder left behind
    EXPECT_EQ(e.Zeilen.size(), 19);

    const QList<TSatz> kassen = b.Dateien.value("cashpointclosing.csv");
    ASSERT_EQ(kassen.size(), 2);  // neither till 2, firm 2, the day after the range nor the open receipt
    const TSatz& k1 = kassen.at(0);
    EXPECT_EQ(k1.value("Z_KASSE_ID"), "KASSE1");
    EXPECT_EQ(k1.value("Z_ERSTELLUNG"), "2024-03-01T20:00:00");
    EXPECT_EQ(k1.value("Z_NR"), "1");
    EXPECT_EQ(k1.value("Z_BUCHUNGSTAG"), "2024-03-01");
    EXPECT_EQ(k1.value("Z_START_ID"), "1");
    EXPECT_EQ(k1.value("Z_ENDE_ID"), "3");
    EXPECT_EQ(k1.value("NAME"), "Muster GmbH");
    EXPECT_EQ(k1.value("ORT"), "10115 Berlin");
    EXPECT_EQ(k1.value("LAND"), "DE");
    EXPECT_EQ(k1.value("STNR"), "");             // the firm number is no tax number
    EXPECT_EQ(k1.value("USTID"), "DE123456789");  // the firm's VAT id, not the till's client id
    EXPECT_EQ(k1.value("Z_SE_ZAHLUNGEN"), "28.34");
    EXPECT_EQ(k1.value("Z_SE_BARZAHLUNGEN"), "9.14");
    EXPECT_EQ(kassen.at(1).value("Z_SE_ZAHLUNGEN"), "9.92");
    EXPECT_EQ(kassen.at(1).value("Z_SE_BARZAHLUNGEN"), "0.00");  // a sale and its storno
    EXPECT_EQ(b.Dateien.value("location.csv").at(0).value("LOC_USTID"), "");

    // lines.csv: quantities and prices with three decimals; a name with ";" and quotes stays one field; a
    // line whose article was deleted is still there.
    const QList<TSatz> zeilen = b.Dateien.value("lines.csv");
    ASSERT_EQ(zeilen.size(), 9);
    EXPECT_EQ(zeilen.at(0).value("MENGE"), "2.000");
    EXPECT_EQ(zeilen.at(0).value("STK_BR"), "3.500");
    EXPECT_EQ(zeilen.at(0).value("ARTIKELTEXT"), "Kaffee");
    EXPECT_EQ(zeilen.at(0).value("WARENGR"), QString::fromLatin1("Getr\xe4nke"));  // Windows-1252
    EXPECT_EQ(zeilen.at(1).value("ARTIKELTEXT"), "Brot; \"hell\"");
    EXPECT_TRUE(b.Roh.value("lines.csv").contains(";\"Brot; \"\"hell\"\"\";"));
    ASSERT_EQ(Wo(zeilen, "BON_ID", "3").size(), 1);
    EXPECT_EQ(Wo(zeilen, "BON_ID", "3").at(0).value("ART_NR"), "X9");
    EXPECT_EQ(Wo(zeilen, "BON_ID", "5").at(0).value("MENGE"), "-1.000");

    // transactions_vat.csv: classes A and C give keys 1 and 3.
    QStringList schluessel;
    for (const TSatz& s : Wo(b.Dateien.value("transactions_vat.csv"), "BON_ID", "2"))
        schluessel << s.value("UST_SCHLUESSEL");
    EXPECT_EQ(schluessel, (QStringList{"1", "3"}));

    // Payment types in the taxonomy's spelling.
    const QList<TSatz> zahlung = b.Dateien.value("datapayment.csv");
    EXPECT_EQ(Wo(zahlung, "BON_ID", "1").at(0).value("ZAHLART_TYP"), "Bar");
    EXPECT_EQ(Wo(zahlung, "BON_ID", "2").at(0).value("ZAHLART_TYP"), "ECKarte");
    EXPECT_EQ(Wo(zahlung, "BON_ID", "3").at(0).value("ZAHLART_TYP"), "Kreditkarte");
    EXPECT_EQ(Wo(zahlung, "BON_ID", "6").at(0).value("ZAHLART_TYP"), "Unbar");
    EXPECT_EQ(Wo(zahlung, "BON_ID", "6").at(0).value("ZAHLART_NAME"), "RECHNUNG");

    const QList<TSatz> bons = b.Dateien.value("transactions.csv");
    EXPECT_EQ(Wo(bons, "BON_ID", "5").at(0).value("BON_STORNO"), "1");
    EXPECT_EQ(Wo(bons, "BON_ID", "4").at(0).value("BON_STORNO"), "0");
    EXPECT_EQ(Wo(bons, "BON_ID", "5").at(0).value("UMS_BRUTTO"), "-3.50");
    EXPECT_EQ(Wo(b.Dateien.value("transactions_tse.csv"), "BON_ID", "1").at(0).value("TSE_TA_FEHLER"), "ohne TSE");

    // vat.csv: the rates of each closing with their keys.
    QStringList saetze;
    for (const TSatz& s : b.Dateien.value("vat.csv"))
        saetze << s.value("Z_NR") + ':' + s.value("UST_SCHLUESSEL") + '=' + s.value("UST_SATZ");
    EXPECT_EQ(saetze, (QStringList{"1:6=0.00", "1:2=7.00", "1:3=10.70", "1:1=19.00", "2:2=7.00", "2:1=19.00"}));

    // tse.csv: the key on one line.
    const TSatz tse = b.Dateien.value("tse.csv").at(0);
    EXPECT_EQ(tse.value("TSE_PUBLIC_KEY"), "BHhWOeisRpPBTGQ1W4VUH95TXx2GARf8e2NYZXJoInjtGqnxJ8sZ3CQ=");
    EXPECT_EQ(tse.value("TSE_SERIAL"), "A1B2C3");
    EXPECT_EQ(tse.value("TSE_PD_ENCODING"), "UTF-8");
    const TSatz kasse = b.Dateien.value("cashregister.csv").at(0);
    EXPECT_EQ(kasse.value("KASSE_BRAND"), "Brontel");
    EXPECT_EQ(kasse.value("KASSE_SERIENNR"), "KASSE1");
    EXPECT_EQ(kasse.value("KASSE_SW_VERSION"), "KASSE NR.: 1");
}

// A full export of a fixed fixture (two closings, four VAT classes, five payment kinds, a storno, a name with
// ";" and quotes, receipts with and without TSE code, a key and a certificate with line breaks) is byte for
// byte the committed file set of tests/data/dsfinvk/zwei_abschluesse, on every database.
TEST_P(DsfinvkTest, AFixedFixtureGivesTheCommittedFiles) {
    ZweiAbschluesse();
    TDsfinvAuftrag a = Auftrag();
    a.Zertifikat = "MIIB0zCCAXmgAwIBAgIU\r\nUmVp=\r\n";
    SchreibeDsfinvExport(a, Db());
    const TBefund b = PruefeDsfinv(ordner.path(), qr);
    ASSERT_TRUE(b.Fehler.isEmpty()) << b.Fehler.join('\n').toStdString();
    const QDir soll(QStringLiteral(RV_SOURCE_DIR "/tests/data/dsfinvk/zwei_abschluesse"));
    QStringList dateien = Kopfzeilen().keys();
    dateien << "index.xml";
    for (const QString& datei : dateien) {
        const QByteArray erwartet = LiesDatei(soll.filePath(datei));
        ASSERT_FALSE(erwartet.isEmpty()) << datei.toStdString() << " fehlt unter " << soll.path().toStdString();
        const QList<QByteArray> ist = LiesDatei(QDir(ordner.path()).filePath(datei)).split('\n');
        const QList<QByteArray> sollZeilen = erwartet.split('\n');
        for (qsizetype i = 0; i < std::max(ist.size(), sollZeilen.size()); ++i)
            if (ist.value(i) != sollZeilen.value(i)) {
                ADD_FAILURE() << datei.toStdString() << " Zeile " << i + 1 << ":\n  ist:  " << ist.value(i).toStdString()
                              << "\n  soll: " << sollZeilen.value(i).toStdString();
                break;
            }
    }
}

// The checker is not blind: a receipt's amount changed in one file, a field too many, a lone LF and a wrong
// header are each found.
TEST_P(DsfinvkTest, TheCheckerFindsBrokenFiles) {
    ZweiAbschluesse();
    SchreibeDsfinvExport(Auftrag(), Db());
    ASSERT_TRUE(PruefeDsfinv(ordner.path(), qr).Fehler.isEmpty());
    const auto aendern = [&](const QString& datei, const QByteArray& von, const QByteArray& nach) {
        const QString pfad = QDir(ordner.path()).filePath(datei);
        QByteArray inhalt = LiesDatei(pfad);
        const QByteArray alt = inhalt;
        inhalt.replace(von, nach);
        EXPECT_NE(inhalt, alt) << datei.toStdString();
        SchreibeDatei(pfad, inhalt);
        const TBefund b = PruefeDsfinv(ordner.path(), qr);
        SchreibeDatei(pfad, alt);
        return b.Fehler.join('\n');
    };
    EXPECT_NE(aendern("transactions.csv", ";-3.50;", ";-3.40;"), "");
    EXPECT_NE(aendern("payment.csv", "Bar;", "Unbar;"), "");
    EXPECT_NE(aendern("lines.csv", "\r\n", "\n"), "");
    EXPECT_NE(aendern("vat.csv", "UST_BESCHR", "UST_TEXT"), "");
    EXPECT_NE(aendern("location.csv", "\r\nKASSE1;", "\r\nKASSE1;;"), "");
    EXPECT_NE(aendern("transactions_tse.csv", ";Kassenbeleg-V1;", ";Bestellung-V1;"), "");
}

// The restaurant's copy reads the restaurant's receipts only, with the same file rules: its closings add up in
// the checker, the shop's receipts and open rows play no part, the brand is the restaurant's and its receipts
// carry the times of their TSE transactions as start and end.
TEST_P(DsfinvkTest, TheRestaurantExportsItsOwnReceipts) {
    ZweiAbschluesse();  // the shop's receipts, with an open one at till 2
    Bon(30, 0, {{"A1", 1, 100, 0}}, QDateTime(QDate(2024, 3, 2), QTime(9, 0)), 0, 1, 1, {}, {}, 0);  // open at the shop's till 1
    tabelle = QStringLiteral("BarverkaeufeGastro");
    const QDateTime abend(QDate(2024, 3, 1), QTime(23, 30));
    const QString qr41 = Qr(41);
    Bon(41, 0, {{"A1", 4, 3.5, 0}, {"A3", 2, 10.7, 2}}, abend, 5, 1, 1, {}, qr41, 1, 41, 43);
    Bon(42, 1, {{"A2", 1, 2.14, 1}}, abend, 5, 1, 1, {}, {}, 1, 41, 43);
    Bon(43, 5, {{"A1", 2, 3.5, 0}, {"X9", 1, 4, 3}}, abend, 5, 1, 1, {}, {}, 1, 41, 43);
    Bon(44, 0, {{"A1", 1, 100, 0}}, abend, 6, 2);  // another till of the restaurant
    const QString start = QStringLiteral("2024-03-01T21:10:05.000Z"), ende = QStringLiteral("2024-03-01T21:10:06.000Z");
    TQuery zeiten(Db(), "update BarverkaeufeGastro set hashTransactionItems = :pstart, sig = :pende where Barverkauf_nr = 41");
    zeiten.Param("pstart", start).Param("pende", ende).ExecSQL();

    TDsfinvAuftrag a = Auftrag();
    a.Kasse = TAbrechnungsKasse::Gastro;
    const TDsfinvErgebnis e = SchreibeDsfinvExport(a, Db());
    const TBefund b = PruefeDsfinv(ordner.path(), {{"41", qr41}});
    ASSERT_TRUE(b.Fehler.isEmpty()) << b.Fehler.join('\n').toStdString();

    const QList<TSatz> kassen = b.Dateien.value("cashpointclosing.csv");
    ASSERT_EQ(kassen.size(), 1);
    EXPECT_EQ(kassen.at(0).value("Z_NR"), "5");
    EXPECT_EQ(kassen.at(0).value("Z_ERSTELLUNG"), "2024-03-01T23:30:00");
    EXPECT_EQ(kassen.at(0).value("Z_START_ID"), "41");
    EXPECT_EQ(kassen.at(0).value("Z_ENDE_ID"), "43");
    // 14.00 + 21.40 + 2.14 + 7.00 + 4.00, of which cash 35.40
    EXPECT_EQ(kassen.at(0).value("Z_SE_ZAHLUNGEN"), "48.54");
    EXPECT_EQ(kassen.at(0).value("Z_SE_BARZAHLUNGEN"), "35.40");
    QStringList bons;
    for (const TSatz& s : b.Dateien.value("transactions.csv"))
        bons << s.value("BON_ID");
    EXPECT_EQ(bons, (QStringList{"41", "42", "43"}));
    EXPECT_EQ(b.Dateien.value("lines.csv").size(), 5);
    EXPECT_EQ(e.Zeilen.value(0), 5);
    const TSatz bon41 = Wo(b.Dateien.value("transactions.csv"), "BON_ID", "41").value(0);
    EXPECT_EQ(bon41.value("BON_START"), start);
    EXPECT_EQ(bon41.value("BON_ENDE"), ende);
    QStringList zahlarten;
    for (const TSatz& s : b.Dateien.value("payment.csv"))
        zahlarten << s.value("ZAHLART_NAME") + '=' + s.value("Z_ZAHLART_BETRAG");
    EXPECT_EQ(zahlarten, (QStringList{"Bar=35.40", "ECKARTE=2.14", "SONSTIGES=11.00"}));
    const TSatz kasse = b.Dateien.value("cashregister.csv").value(0);
    EXPECT_EQ(kasse.value("KASSE_BRAND"), "Corvel-Gastro");
    EXPECT_EQ(kasse.value("KASSE_SW_BRAND"), "Corvel-Gastro");

    // An open receipt of the restaurant's till stops its export; the shop's open receipts did not.
    Bon(45, 0, {{"A1", 1, 3.5, 0}}, abend, 0, 1, 1, {}, {}, 0);
    try {
        SchreibeDsfinvExport(a, Db());
        ADD_FAILURE() << "an open restaurant receipt did not stop the export";
    } catch (const ETestException& f) {
        EXPECT_EQ(f.Message(), kDsfinvOffeneBons);
    }
}

// A range without closings gives every file with its header line only; a closing at 23:59:59 of the last day
// belongs to the range, one at midnight after it does not.
TEST_P(DsfinvkTest, TheRangeEndsAtMidnight) {
    TDsfinvErgebnis e = SchreibeDsfinvExport(Auftrag(QDate(2024, 1, 1), QDate(2024, 1, 31)), Db());
    TBefund b = PruefeDsfinv(ordner.path());
    ASSERT_TRUE(b.Fehler.isEmpty()) << b.Fehler.join('\n').toStdString();
    for (auto it = Kopfzeilen().cbegin(); it != Kopfzeilen().cend(); ++it)
        EXPECT_EQ(b.Roh.value(it.key()), it.value().toLatin1() + "\r\n") << it.key().toStdString();
    EXPECT_EQ(e.Zeilen, QList<int>(19, 0));

    Bon(1, 0, {{"A1", 1, 3.5, 0}}, QDateTime(QDate(2024, 3, 3), QTime(23, 59, 59)), 1);
    Bon(2, 0, {{"A1", 1, 3.5, 0}}, QDateTime(QDate(2024, 3, 4), QTime(0, 0)), 2);
    Bon(3, 0, {{"A1", 1, 3.5, 0}}, QDateTime(QDate(2024, 3, 2), QTime(23, 59, 59)), 3);
    SchreibeDsfinvExport(Auftrag(QDate(2024, 3, 3), QDate(2024, 3, 3)), Db());
    b = PruefeDsfinv(ordner.path());
    ASSERT_TRUE(b.Fehler.isEmpty()) << b.Fehler.join('\n').toStdString();
    ASSERT_EQ(b.Dateien.value("cashpointclosing.csv").size(), 1);
    EXPECT_EQ(b.Dateien.value("cashpointclosing.csv").at(0).value("Z_NR"), "1");
    EXPECT_EQ(b.Dateien.value("transactions.csv").size(), 1);
}

// The preconditions stop the run before any file is touched, also the files of the previous export.
TEST_P(DsfinvkTest, PreconditionsTouchNoFile) {
    ZweiAbschluesse();
    SchreibeDsfinvExport(Auftrag(), Db());
    const QByteArray vorher = LiesDatei(QDir(ordner.path()).filePath("transactions.csv"));
    const QStringList inhalt = Inhalt();
    Bon(20, 0, {{"A1", 1, 3.5, 0}}, QDateTime(QDate(2024, 3, 5), QTime(9, 0)), 0, 1, 1, {}, {}, 0);  // open at this till
    struct TFall {
        const char* name;
        std::function<void(TDsfinvAuftrag&)> aendern;
        QString meldung;
    };
    const QList<TFall> faelle{
        {"TSE aus", [](TDsfinvAuftrag& a) { a.KassenSichV = false; }, kDsfinvTseAus},
        {"offene Belege", [](TDsfinvAuftrag&) {}, kDsfinvOffeneBons},
        {"Ordner fehlt",
         [&](TDsfinvAuftrag& a) {
             a.Ordner = ordner.filePath("fehlt");
             a.Kassa = 3;  // a till without open receipts
         },
         kDsfinvOrdnerFehlt},
    };
    for (const TFall& f : faelle) {
        TDsfinvAuftrag a = Auftrag();
        f.aendern(a);
        try {
            SchreibeDsfinvExport(a, Db());
            ADD_FAILURE() << f.name << ": no error";
        } catch (const ETestException& e) {
            EXPECT_EQ(e.Message(), f.meldung) << f.name;
        }
        EXPECT_EQ(Inhalt(), inhalt) << f.name;
        EXPECT_EQ(LiesDatei(QDir(ordner.path()).filePath("transactions.csv")), vorher) << f.name;
    }
}

// A run that fails on a file says which one and leaves the previous export whole: no file of the new one,
// no working folder, and the old one still adds up.
TEST_P(DsfinvkTest, AFailedRunLeavesThePreviousExport) {
    ZweiAbschluesse();
    SchreibeDsfinvExport(Auftrag(), Db());
    const QStringList inhalt = Inhalt();
    const QByteArray vorher = LiesDatei(QDir(ordner.path()).filePath("transactions.csv"));
    Bon(30, 0, {{"A1", 1, 3.5, 0}}, QDateTime(QDate(2024, 3, 3), QTime(12, 0)), 3, 1, 1, {}, {}, 1, 30, 30);
    // The rows cannot be read any more.
    TQuery(Db(), "alter table Barverkaeufe rename column SteuerIDNr to SteuerIDNrAlt").ExecSQL();
    try {
        SchreibeDsfinvExport(Auftrag(), Db());
        ADD_FAILURE() << "no error";
    } catch (const EDatencheck& e) {
        EXPECT_TRUE(e.Message().startsWith("Die Datei lines.csv kann nicht geschrieben werden.")) << e.Message().toStdString();
    }
    EXPECT_EQ(Inhalt(), inhalt);
    EXPECT_EQ(LiesDatei(QDir(ordner.path()).filePath("transactions.csv")), vorher);
    EXPECT_TRUE(PruefeDsfinv(ordner.path(), qr).Fehler.isEmpty());
}

// A file that cannot take its place (here a folder of its name is in the way) stops the run with a message
// naming it; the folder then holds no index, so it never looks like a complete export.
TEST_P(DsfinvkTest, AFileThatCannotTakeItsPlaceLeavesNoIndex) {
    ZweiAbschluesse();
    SchreibeDsfinvExport(Auftrag(), Db());
    QDir o(ordner.path());
    ASSERT_TRUE(o.remove("lines.csv"));
    ASSERT_TRUE(o.mkpath("lines.csv/belegt"));
    try {
        SchreibeDsfinvExport(Auftrag(), Db());
        ADD_FAILURE() << "no error";
    } catch (const EDatencheck& e) {
        EXPECT_TRUE(e.Message().contains("lines.csv")) << e.Message().toStdString();
    }
    EXPECT_FALSE(QFileInfo::exists(o.filePath("index.xml")));
    EXPECT_TRUE(o.entryList(QDir::Dirs | QDir::Hidden | QDir::NoDotAndDotDot).filter(".dsfinvk").isEmpty());
}

// What the inspector's tools read: index.xml is valid against the GDPdU DTD, the DTD beside it is the
// published one byte for byte, and iconv reads every file as Windows-1252.
TEST_P(DsfinvkTest, TheInspectorsToolsReadTheExport) {
    if (!ProgrammDa("xmllint") || !ProgrammDa("iconv"))
        GTEST_SKIP() << "xmllint or iconv missing";
    ZweiAbschluesse();
    SchreibeDsfinvExport(Auftrag(), Db());
    const QString dtd = SchemaPfad("dsfinvk/gdpdu-01-09-2004.dtd");
    const QString index = QDir(ordner.path()).filePath("index.xml");
    const TLauf x = Starten("xmllint", {"--noout", "--nonet", "--dtdvalid", dtd, index});
    EXPECT_EQ(x.code, 0) << x.fehler.toStdString();
    EXPECT_EQ(LiesDatei(QDir(ordner.path()).filePath("gdpdu-01-09-2004.dtd")), LiesDatei(dtd));
    // The index describes each file with the columns of its header.
    const QByteArray xml = LiesDatei(index);
    for (auto it = Kopfzeilen().cbegin(); it != Kopfzeilen().cend(); ++it) {
        EXPECT_TRUE(xml.contains(QByteArray("<URL>" + it.key().toLatin1() + "</URL>"))) << it.key().toStdString();
        for (const QString& spalte : it.value().split(';'))
            EXPECT_TRUE(xml.contains(QByteArray("<Name>" + spalte.toLatin1() + "</Name>"))) << spalte.toStdString();
    }
    for (const QString& datei : Kopfzeilen().keys()) {
        const TLauf i = Starten("iconv", {"-f", "CP1252", "-t", "UTF-8", QDir(ordner.path()).filePath(datei)});
        EXPECT_EQ(i.code, 0) << datei.toStdString() << i.fehler.toStdString();
        if (datei == "lines.csv") {
            EXPECT_TRUE(i.ausgabe.contains("Getränke"));
        }
    }
}

// The run reads the closed lines through the index of the closing date, never by scanning the receipts.
TEST_P(DsfinvkTest, TheExportReadsThroughIndexes) {
    if (GetParam() != TSqlDialect::SQLite)
        GTEST_SKIP() << "EXPLAIN QUERY PLAN is SQLite's";
    const auto plan = [&](const QString& sql, const QVariantMap& werte) {
        TQuery q(Db(), "explain query plan " + sql);
        for (auto it = werte.cbegin(); it != werte.cend(); ++it)
            q.Param(it.key(), it.value());
        QStringList zeilen;
        for (q.Open(); !q.Eof(); q.Next())
            zeilen << q.AsString("detail");
        return zeilen;
    };
    const QStringList p = plan(DsfinvAbfrage("Barverkaeufe"), {{"pfirma", 1}, {"pvonkassa", 1}, {"pbiskassa", 1},
                                                              {"pvondatum", QDateTime(QDate(2024, 3, 1), QTime(0, 0))},
                                                              {"pbisdatum", QDateTime(QDate(2024, 3, 4), QTime(0, 0))}});
    EXPECT_TRUE(p.join('\n').contains("SEARCH b USING INDEX")) << p.join('\n').toStdString();
    for (const QString& zeile : p)
        EXPECT_FALSE(zeile.startsWith("SCAN b") && !zeile.contains("INDEX")) << zeile.toStdString();
}

// The values of the files by their rules.
TEST(DsfinvkWerte, AmountsAndFields) {
    struct {
        double wert;
        const char *b2, *b3, *b5;
    } const betraege[] = {
        {2, "2.00", "2.000", "2.00000"},          {3.5, "3.50", "3.500", "3.50000"},
        {-1.5, "-1.50", "-1.500", "-1.50000"},    {-0.001, "0.00", "0.000", "-0.00100"},
        {1234567.891, "1234567.89", "1234567.890", "1234567.89100"},
        {0.125, "0.12", "0.120", "0.12500"},  // the program's one rounding: a half goes to the even cent
    };
    for (const auto& f : betraege) {
        EXPECT_EQ(DsfinvBetrag2(f.wert), f.b2) << f.wert;
        EXPECT_EQ(DsfinvBetrag3(f.wert), f.b3) << f.wert;
        EXPECT_EQ(DsfinvBetrag5(f.wert), f.b5) << f.wert;
    }
    EXPECT_EQ(DsfinvFeld("Kaffee"), "Kaffee");
    EXPECT_EQ(DsfinvFeld("a;b"), "\"a;b\"");
    EXPECT_EQ(DsfinvFeld("5\" Rohr"), "\"5\"\" Rohr\"");
    EXPECT_EQ(DsfinvFeld("Zeile\r\nzwei"), "\"Zeile\r\nzwei\"");
    EXPECT_EQ(DsfinvErstellung(QDateTime(QDate(2024, 3, 1), QTime(7, 5, 9))), "2024-03-01T07:05:09");
    EXPECT_EQ(DsfinvDateien().size(), 19);
    EXPECT_EQ(DsfinvDateien().first(), "lines.csv");
    EXPECT_EQ(DsfinvDateien().last(), "cash_per_currency.csv");
}

// Closings that the till's automation moved into the archive stay in the export: the files are the same as
// before the move.
TEST_P(DsfinvkTest, ArchivedClosingsStayInTheExport) {
    ZweiAbschluesse();
    SchreibeDsfinvExport(Auftrag(), Db());
    QMap<QString, QByteArray> vorher;
    for (const QString& datei : Kopfzeilen().keys())
        vorher.insert(datei, LiesDatei(QDir(ordner.path()).filePath(datei)));
    const QString wo = QStringLiteral(" where TagesabrechnungNummer = 1");
    const QString spalten = SchemaColumns(QStringLiteral("Barverkaeufe")).join(QStringLiteral(", "));
    EXPECT_GT(TQuery(Db(), QStringLiteral("insert into BarverkaeufeShopVerschieben (") + spalten + QStringLiteral(") select ") + spalten +
                               QStringLiteral(" from Barverkaeufe") + wo)
                  .ExecSQL(),
              0);
    TQuery(Db(), QStringLiteral("delete from Barverkaeufe") + wo).ExecSQL();

    SchreibeDsfinvExport(Auftrag(), Db());
    for (auto it = vorher.cbegin(); it != vorher.cend(); ++it)
        EXPECT_EQ(LiesDatei(QDir(ordner.path()).filePath(it.key())), it.value()) << it.key().toStdString();
    EXPECT_TRUE(PruefeDsfinv(ordner.path(), qr).Fehler.isEmpty());
}

INSTANTIATE_TEST_SUITE_P(Dialekte, DsfinvkTest, AllDialects(), DialectParamName);
