#pragma once

#include "core/clock.h"
#include "core/settingsstore.h"
#include "documents/rules/belegtexte.h"
#include "documents/rules/rechnungssummen.h"
#include "exchange/exchange_instances.h"
#include "support/rulesdb.h"
#include "support/schemas.h"

#include <QDir>
#include <QFile>
#include <QLocale>
#include <QMultiMap>
#include <QProcess>
#include <QSettings>
#include <QXmlStreamReader>

// Invoices for the e-invoices and the accounting exports, on a database of each kind.
//
//   firm 1  Velmar KG, Graz (Austria): VAT from 2020 A 20 %, B 10 %, C 13 %, D 0 %; from 01.07.2024 A 19 %
//   firm 2  Velmar Srl, Bolzano (Italy), flat-rate scheme: every class 0 %
//   countries  1 Österreich "A"; 2 Italia "I"; 3 Fremdland "FW" (factor 1.5, currency "FW"); 4 Deutschland "D"
//   customers of firm 1  10 "Ärger & Co" (AT, VAT, 10 days 2 %, 30 days net)   11 Export Ltd (factor 1.5, no VAT)
//                        12 EU Handel GmbH (DE, no VAT, intra-EU)             13 Bau GmbH (AT, no VAT, construction)
//                        14 Ohne Steuer KG (AT, no VAT: third country by its flags)
//   customers of firm 2  20 Cliente Beta Srl (IT, recipient code ABC1234, PEC, province BZ)
//   articles   A1 Schraube M8 (A, unit "Stk"), B1 Buch (B), C1 Brot (C), D1 Pfand (D)
//
// Every invoice is firm, period 20240101, a number, dated 05.03.2024 (value date too), with its totals
// stored as the invoice creation stores them. The clock stands at 15.03.2024 10:00.
class ExchangeDbTest : public RulesDbTest {
protected:
    static constexpr int kPeriode = 20240101;

    void SetUp() override {
        RulesDbTest::SetUp();
        QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
        OpenProgramSettings()->remove(kBelegEditorSektion);
        uhr = std::make_unique<FixedClock>(QDateTime(QDate(2024, 3, 15), QTime(10, 0)));
        Session().CurrentPreisart = 0;
        Session().KleinunternehmerMode = false;
        Session().XmlBankdaten = {};
        RegisterExchangeInstances();
        if (!tdb->Available())
            return;
        InsertRow(Db(), QStringLiteral("Firmenstamm"),
                  {{"Firma", 1}, {"Name_FI", "Velmar KG"}, {"Strasse_FI", "Ringstraße 1"}, {"PLZ_FI", "8010"}, {"Ort_FI", "Graz"},
                   {"Land", 1}, {"Telefon", "+43 316 4711"}, {"EMAIL1", "office@velmar.at"}, {"FirmaUID", "ATU12345678"},
                   {"Bankinstitut", "Steiermärkische Sparkasse"}, {"IBAN", "AT61 1904 3002 3457 3201"}, {"BIC", "STSPAT2GXXX"}});
        InsertRow(Db(), QStringLiteral("Firmenstamm"),
                  {{"Firma", 2}, {"Name_FI", "Velmar Srl"}, {"Strasse_FI", "Via Roma 5"}, {"PLZ_FI", "39100"}, {"Ort_FI", "Bolzano"},
                   {"Land", 2}, {"Telefon", "0471123456"}, {"EMAIL1", "info@velmar.it"}, {"FirmaUID", "01234567890"},
                   {"Bankinstitut", "Cassa Raiffeisen"}, {"IBAN", "IT60 X054 2811 1010 0000 0123 456"}});
        Land(1, "Österreich", "A", "EUR", 1);
        Land(2, "Italia", "I", "EUR", 1);
        Land(3, "Fremdland", "", "FW", 1.5);
        Land(4, "Deutschland", "D", "EUR", 1);
        Mwst(1, QDate(2020, 1, 1), 20, 10, 13, 0);
        Mwst(1, QDate(2024, 7, 1), 19, 10, 13, 0);
        Mwst(2, QDate(2020, 1, 1), 0, 0, 0, 0);
        Kunde(1, 10, "Ärger & Co", 1, 1,
              {{"Skontotage", 10}, {"Skontoprozent", 2.0}, {"Nettotage", 30}, {"UIDNummer", "ATU87654321"},
               {"Strasse_Hnr", "Hauptstraße 5"}, {"PLZ", "1010"}, {"Ort", "Wien"}, {"TelefonPrivat", "01 555"},
               {"EMail1", "buchhaltung@aerger.at"}});
        Kunde(1, 11, "Export Ltd", 3, 0);
        Kunde(1, 12, "EU Handel GmbH", 4, 0, {{"InnerGemLieferung", 1}, {"UIDNummer", "DE123456789"}});
        Kunde(1, 13, "Bau GmbH", 1, 0, {{"Mahnung", 1}, {"UIDNummer", "ATU99999999"}});
        Kunde(1, 14, "Ohne Steuer KG", 1, 0);
        Kunde(2, 20, "Cliente Beta Srl", 2, 1,
              {{"UIDNummer", "09876543210"}, {"Steuernummer", "RSSMRA80A01H501U"}, {"Strasse_Hnr", "Via Torino 38"},
               {"PLZ", "39100"}, {"Ort", "Bolzano"}, {"Sonstiges1", "beta@pec.it"}, {"Sonstiges2", "ABC1234"},
               {"Sonstiges3", "BZ"}});
        Artikel("A1", "Schraube M8", 1, "Stk");
        Artikel("B1", "Buch", 2, "Stk");
        Artikel("C1", "Brot", 3, "kg");
        Artikel("D1", "Pfand", 4, "Stk");
    }
    void TearDown() override {
        uhr.reset();
        QLocale::setDefault(QLocale::c());
        Session().CurrentPreisart = 0;
        Session().KleinunternehmerMode = false;
        Session().AufrufKontext = akKeiner;
        RulesDbTest::TearDown();
    }

    void Land(int land, const char* name, const char* kennung, const char* waehrung, double umrechnung) {
        InsertRow(Db(), QStringLiteral("Laender"),
                  {{"Land", land}, {"Name_LA", QString::fromUtf8(name)}, {"Kennung", QString::fromUtf8(kennung)},
                   {"Waehrung", QString::fromUtf8(waehrung)}, {"Umrechnung", umrechnung}, {"RappenRundung", 0}});
    }
    void Mwst(int firma, const QDate& ab, double a, double b, double c, double d) {
        InsertRow(Db(), QStringLiteral("MWST"),
                  {{"Firma", firma}, {"GueltigAb", QDateTime(ab, QTime(0, 0))}, {"MWST_A", a}, {"MWST_B", b}, {"MWST_C", c}, {"MWST_D", d}});
    }
    void Kunde(int firma, int nr, const char* name, int land, int mwst, QVariantMap extra = {}) {
        extra.insert(QStringLiteral("Firma"), firma);
        extra.insert(QStringLiteral("Kunde"), nr);
        extra.insert(QStringLiteral("Name_KU"), QString::fromUtf8(name));
        extra.insert(QStringLiteral("Land"), land);
        extra.insert(QStringLiteral("MWST"), mwst);
        InsertRow(Db(), QStringLiteral("Kundenstamm"), extra);
    }
    void Artikel(const char* nr, const char* name, int klasse, const char* einheit) {
        InsertRow(Db(), QStringLiteral("Artikelstamm"),
                  {{"Artikel", QString::fromUtf8(nr)}, {"Name_AR", QString::fromUtf8(name)}, {"MWST", klasse},
                   {"Einheit", QString::fromUtf8(einheit)}});
    }

public:
    struct TPos {
        const char* artikel;
        double menge, preis, rabatt = 0;
    };
protected:
    // The rows of invoice `nummer` of `firma` for `kunde` (also the recipient), with further header columns,
    // and its stored totals.
    void Rechnung(int firma, int nummer, int kunde, const std::vector<TPos>& positionen, const QVariantMap& kopf = {}) {
        int pos = 0;
        for (const TPos& p : positionen) {
            TQuery name(Db(), QStringLiteral("select Name_AR from Artikelstamm where Artikel = :a"));
            name.Param(QStringLiteral("a"), QString::fromUtf8(p.artikel)).Open();
            QVariantMap row{{"ID_Artikelpositionen", ++m_id},
                            {"Firma", firma},
                            {"Periode_re", kPeriode},
                            {"Rechnung_nr", nummer},
                            {"Position_X", ++pos},
                            {"Kunde", kunde},
                            {"Rechnungsempfaenger", kunde},
                            {"Status", 50},
                            {"Artikel", QString::fromUtf8(p.artikel)},
                            {"ArtikelName", name.AsString(QStringLiteral("Name_AR"))},
                            {"Menge", p.menge},
                            {"Preis", p.preis},
                            {"Rabatt", p.rabatt},
                            {"Lieferdatum", QDateTime(QDate(2024, 3, 1), QTime(0, 0))},
                            {"Rechnungsdatum", QDateTime(QDate(2024, 3, 5), QTime(0, 0))},
                            {"Valutadatum", QDateTime(QDate(2024, 3, 5), QTime(0, 0))}};
            for (auto it = kopf.cbegin(); it != kopf.cend(); ++it)
                row.insert(it.key(), it.value());
            InsertRow(Db(), QStringLiteral("Artikelpositionen"), row);
        }
        SpeichereRechnungssummen(kPeriode, nummer, Db(), firma);
    }

    // A stored value of the invoice's first row.
    QVariant Gespeichert(int firma, int nummer, const QString& spalte) {
        TQuery q(Db(), QStringLiteral("select ") + spalte +
                           QStringLiteral(" from Artikelpositionen where Firma = :f and Periode_re = :p and Rechnung_nr = :n"));
        q.Param(QStringLiteral("f"), firma).Param(QStringLiteral("p"), kPeriode).Param(QStringLiteral("n"), nummer).Open();
        return q.Field(spalte);
    }

    // A setting of the invoice page as its form storage keeps it.
    static void Einstellung(const char* control, const QString& wert) {
        auto store = OpenProgramSettings();
        store->setValue(kBelegEditorSektion + QLatin1Char('/') + BelegTextSchluessel(QString::fromLatin1(control)), wert);
        store->sync();
    }

    QString Ordner(const QString& name) {
        const QString o = home->file(name);
        QDir().mkpath(o);
        return o;
    }

    std::unique_ptr<FixedClock> uhr;

private:
    int m_id = 0;
};

// ---- reading the files back ----

inline QByteArray DateiInhalt(const QString& datei) {
    QFile f(datei);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// The elements of an XML file with their text, by path ("Invoice/Details/ItemList/ListLineItem/LineItemAmount"),
// in document order; attributes as "path@name".
inline QMultiMap<QString, QString> XmlWerte(const QByteArray& xml, QStringList* reihenfolge = nullptr) {
    QMultiMap<QString, QString> werte;
    QXmlStreamReader r(xml);
    QStringList pfad;
    QString text;
    while (!r.atEnd()) {
        r.readNext();
        if (r.isStartElement()) {
            pfad << r.name().toString();
            text.clear();
            for (const QXmlStreamAttribute& a : r.attributes())
                werte.insert(pfad.join(QLatin1Char('/')) + QLatin1Char('@') + a.name().toString(), a.value().toString());
        } else if (r.isCharacters()) {
            text += r.text().toString();
        } else if (r.isEndElement()) {
            const QString p = pfad.join(QLatin1Char('/'));
            werte.insert(p, text.trimmed().isEmpty() && text.contains(QLatin1Char('\n')) ? QString() : text);
            if (reihenfolge)
                *reihenfolge << p;
            pfad.removeLast();
            text.clear();
        }
    }
    EXPECT_FALSE(r.hasError()) << r.errorString().toStdString();
    return werte;
}
// The values of one path in document order.
inline QStringList Alle(const QMultiMap<QString, QString>& werte, const QString& pfad) {
    QStringList l = werte.values(pfad);
    std::reverse(l.begin(), l.end());  // QMultiMap returns the latest first
    return l;
}

// ---- the official schemas ----

struct TSchemaPruefung {
    bool gueltig = false;
    QString ausgabe;
};
// xmllint with the project's official schema; FatturaPA schemas take the folder's catalog.
inline TSchemaPruefung Xmllint(const QString& datei, const QString& schemaRelativ) {
    const QString schema = SchemaPfad(schemaRelativ);
    QProcess p;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    const QString katalog = QFileInfo(schema).absolutePath() + QStringLiteral("/catalog.xml");
    if (QFileInfo::exists(katalog))
        env.insert(QStringLiteral("XML_CATALOG_FILES"), katalog);
    p.setProcessEnvironment(env);
    p.start(QStringLiteral("xmllint"), {QStringLiteral("--noout"), QStringLiteral("--nonet"), QStringLiteral("--schema"), schema, datei});
    p.waitForFinished(60000);
    return {p.exitStatus() == QProcess::NormalExit && p.exitCode() == 0,
            QString::fromUtf8(p.readAllStandardOutput() + p.readAllStandardError())};
}

inline const char* const kEbInterface60 = "ebinterface-6.0/Invoice.xsd";
inline const char* const kEbInterface61 = "ebinterface-6.1/Invoice.xsd";
inline const char* const kFatturaPA = "fatturapa-1.2.2/Schema_del_file_xml_FatturaPA_v1.2.2.xsd";

// The golden files beside the tests; RV_GOLDEN_SCHREIBEN=1 writes them anew from what the program made.
inline void VergleicheMitGolden(const QByteArray& ist, const QString& name) {
    const QString datei = QStringLiteral(RV_EXCHANGE_GOLDEN_DIR "/") + name;
    if (qEnvironmentVariableIntValue("RV_GOLDEN_SCHREIBEN") == 1) {
        QFile f(datei);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(ist);
        return;
    }
    const QByteArray soll = DateiInhalt(datei);
    ASSERT_FALSE(soll.isEmpty()) << "golden file missing: " << datei.toStdString();
    EXPECT_EQ(QString::fromLatin1(ist).toStdString(), QString::fromLatin1(soll).toStdString()) << "differs from " << datei.toStdString();
}
