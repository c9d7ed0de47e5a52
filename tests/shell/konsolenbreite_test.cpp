#include "shell/konsolenzugang.h"

#include <QLocale>
#include <QProcess>
#include <QRandomGenerator>

// What one select of the console may ask for beyond its rows: one value of hundreds of MB, a row of twenty wide
// columns, an aggregate of 200 MB. The console reads each value up to its cell limit, with its whole length in
// the mark, and the server (or SQLite's reader) sends no more; the page shows the beginning and the mark.

namespace {

class KonsolenBreiteTest : public KonsolenZugangTest {
protected:
    void TearDown() override {
        SetKonsolenGrenzen(0, 0, 0, 0);
        KonsolenZugangTest::TearDown();
    }
    // Ten countries, so five of them side by side are 100,000 rows.
    void ZehnLaender() {
        for (int land = 2; land <= 10; ++land)
            InsertRow(Db(), QStringLiteral("Laender"), {{QStringLiteral("Land"), land}, {QStringLiteral("Name_LA"), QStringLiteral("L%1").arg(land)}});
    }
    // A text of `n` characters `zeichen` in the dialect's words.
    QString Text(qint64 n, const QString& zeichen = QStringLiteral("x")) const {
        if (GetParam() == TSqlDialect::SQLite)
            return zeichen == QLatin1String("x") ? QStringLiteral("substr(printf('%.*c', %1, 'x'), 1, %1)").arg(n)
                                                 : QStringLiteral("replace(hex(zeroblob(%1)), '00', '%2')").arg(n).arg(zeichen);
        return QStringLiteral("repeat('%2', %1)").arg(n).arg(zeichen);
    }
    // Binary data of `n` bytes.
    QString Bytes(qint64 n) const {
        switch (GetParam()) {
        case TSqlDialect::SQLite: return QStringLiteral("zeroblob(%1)").arg(n);
        case TSqlDialect::PostgreSQL: return QStringLiteral("decode(repeat('00', %1), 'hex')").arg(n);
        default: return QStringLiteral("unhex(repeat('00', %1))").arg(n);
        }
    }
    // One huge value, a row of twenty wide columns and a huge aggregate, in the dialect's words, with the whole
    // length of each value and the number of columns.
    struct TBreit {
        const char* Name;
        QString Sql;
        qint64 Laenge;
        int Spalten;
    };
    std::vector<TBreit> Breit() const {
        const bool lite = GetParam() == TSqlDialect::SQLite, pg = GetParam() == TSqlDialect::PostgreSQL;
        QStringList breit;
        for (int i = 1; i <= 20; ++i)
            breit << (lite ? QStringLiteral("hex(zeroblob(5000000)) as a%1") : QStringLiteral("repeat('x', 15000000) as a%1")).arg(i);
        return {
            {"ein Wert", lite ? QStringLiteral("select hex(zeroblob(100000000)) as a")
                              : pg ? QStringLiteral("select repeat('x', 300000000) as a") : QStringLiteral("select repeat('x', 16000000) as a"),
             lite ? 200000000 : pg ? 300000000 : 16000000, 1},
            {"zwanzig breite Spalten", QStringLiteral("select ") + breit.join(QStringLiteral(", ")), lite ? 10000000 : 15000000, 20},
            {"Aggregat",
             lite ? QStringLiteral("select group_concat(hex(zeroblob(1000)), ',') as a from Laender a, Laender b, Laender c, Laender d, Laender e")
             : pg ? QStringLiteral("select string_agg(repeat('x', 1000), ',') as a from generate_series(1, 200000)")
                  // MariaDB ends an aggregate at its group_concat_max_len (1 MB), with a warning
                  : QStringLiteral("select group_concat(repeat('x', 1000)) as a from Laender a, Laender b, Laender c, Laender d, Laender e"),
             lite ? 200099999 : pg ? 200199999 : 1048576, 1},
        };
    }
    // Every cell of the select's first row, as read.
    QVariantList ErsteZeile(TDataSet& ds, const QString& sql, TKonsolenErgebnis* ergebnis = nullptr) {
        QVariantList werte;
        try {
            const TKonsolenErgebnis e = SqlAbfrageOeffnen(ds, sql, Db());
            if (ergebnis)
                *ergebnis = e;
        } catch (const std::exception& e) {
            ADD_FAILURE() << sql.left(200).toStdString() << ": " << e.what();
            return werte;
        }
        if (ds.RecordCount() > 0) {
            ds.First();
            for (const QString& feld : ds.FieldNames())
                werte << ds.Value(feld);
        }
        return werte;
    }
};

// The first row's value of a column as the console holds it: the whole value, or its beginning and length.
struct TGelesen {
    bool Gekuerzt = false;
    qint64 Laenge = 0;   // characters (or bytes) it holds, or its whole length when cut
    QVariant Anfang;
};
TGelesen Gelesen(const QVariant& wert) {
    TGelesen g;
    if (wert.metaType() == QMetaType::fromType<TGekuerzterWert>()) {
        const auto w = wert.value<TGekuerzterWert>();
        g.Gekuerzt = true;
        g.Laenge = w.Laenge;
        g.Anfang = w.Anfang;
        return g;
    }
    g.Anfang = wert;
    g.Laenge = wert.typeId() == QMetaType::QByteArray ? wert.toByteArray().size() : wert.toString().size();
    return g;
}

} // namespace

// One huge value, a row of twenty wide columns and a huge aggregate, each in the dialect's words: each value
// cut at the cell limit, its whole length named in its mark, the page's note saying that values were cut.
TEST_P(KonsolenBreiteTest, HugeValuesWideRowsAndHugeAggregatesShowTheirBeginningWithTheirLength) {
    ZehnLaender();
    KonsoleAufraeumen(Db());
    const int zelle = KonsolenZellgrenze();
    EXPECT_EQ(zelle, 10000);
    const std::vector<TBreit> faelle = Breit();
    for (const TBreit& f : faelle) {
        SCOPED_TRACE(f.Name);
        TDataSet ds(Db());
        TKonsolenErgebnis e;
        const QVariantList werte = ErsteZeile(ds, f.Sql, &e);
        ASSERT_EQ(werte.size(), f.Spalten);
        EXPECT_EQ(ds.RecordCount(), 1);
        EXPECT_FALSE(e.Abgeschnitten);
        EXPECT_TRUE(e.WerteGekuerzt);
        EXPECT_TRUE(e.Hinweis.contains(kKonsoleWerteGekuerzt.arg(QStringLiteral("10.000")))) << e.Hinweis.toStdString();
        for (const QVariant& w : werte) {
            const TGelesen g = Gelesen(w);
            EXPECT_TRUE(g.Gekuerzt);
            EXPECT_EQ(g.Laenge, f.Laenge);
            EXPECT_EQ(g.Anfang.toString().size(), zelle);
            // as the grid and the export show it: the beginning with its mark
            const QString text = w.toString();
            EXPECT_TRUE(text.endsWith(kKonsoleGekuerzt.arg(QLocale(QLocale::German).toString(f.Laenge), QStringLiteral("Zeichen"))))
                << text.right(60).toStdString();
            EXPECT_EQ(KonsolenAnzeige(w).size(), 80 + kKonsoleGekuerzt.arg(QLocale(QLocale::German).toString(f.Laenge), QStringLiteral("Zeichen")).size());
        }
        ds.Close();
        ds.SetDatabase(Db());
    }
}

// The same selects on the program's maintenance page, in a process of its own started under an address-space limit
// of 1 GB (what the program may take in all, its libraries included): the page is drawn, its grid shows the
// value's beginning with its mark and the note says values were cut. The process's peak is printed
// (bench/konsole_bench.cpp holds the program to its floor of 300 MB).
TEST_P(KonsolenBreiteTest, UnderAnAddressSpaceLimitOfOneGigabyteThePageShowsTheCutValues) {
    ZehnLaender();
    for (const TBreit& f : Breit()) {
        SCOPED_TRACE(f.Name);
        QProcess p;
        p.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        p.start(QStringLiteral("/bin/sh"), {QStringLiteral("-c"), QStringLiteral("ulimit -v 1048576 && exec \"$0\" \"$@\""),
                                            QStringLiteral(RV_KONSOLE_BREIT), QString::number(int(GetParam())), f.Sql});
        ASSERT_TRUE(p.waitForFinished(600000));
        const QStringList zeilen = QString::fromUtf8(p.readAllStandardOutput()).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
        if (p.exitCode() == 77)
            GTEST_SKIP() << zeilen.join(QLatin1Char(' ')).toStdString();
        EXPECT_EQ(p.exitStatus(), QProcess::NormalExit);
        EXPECT_EQ(p.exitCode(), 0) << zeilen.join(QLatin1Char('\n')).left(2000).toStdString();
        QHash<QString, QString> aus;
        for (const QString& z : zeilen)
            aus.insert(z.section(QLatin1Char(' '), 0, 0), z.section(QLatin1Char(' '), 1));
        EXPECT_EQ(aus.value(QStringLiteral("zeilen")), QStringLiteral("1"));
        EXPECT_TRUE(aus.value(QStringLiteral("zelle")).endsWith(kKonsoleGekuerzt.arg(QLocale(QLocale::German).toString(f.Laenge), QStringLiteral("Zeichen"))))
            << aus.value(QStringLiteral("zelle")).right(80).toStdString();
        EXPECT_TRUE(aus.value(QStringLiteral("hinweis")).contains(kKonsoleWerteGekuerzt.arg(QStringLiteral("10.000"))))
            << aus.value(QStringLiteral("hinweis")).toStdString();
        EXPECT_FALSE(aus.contains(QStringLiteral("meldung"))) << aus.value(QStringLiteral("meldung")).toStdString();
        std::cout << DialectName(GetParam()) << " " << f.Name << ": Spitze " << aus.value(QStringLiteral("spitze_mb")).toStdString() << " MB\n";
    }
}

// A generator over the sizes of values around the cell limit and far beyond it, of text (one and two bytes a
// character) and of binary data: a value up to the limit comes whole and as it is; one beyond comes cut to the
// limit with its whole length, in characters of a text, bytes of binary data.
TEST_P(KonsolenBreiteTest, ValuesOfEverySizeComeWholeUpToTheCellLimitAndCutBeyondIt) {
    KonsoleAufraeumen(Db());
    const int zelle = 1000;
    SetKonsolenGrenzen(0, 0, 0, zelle);
    QList<qint64> groessen{0, 1, zelle - 1, zelle, zelle + 1, 2 * zelle, 1000000};
    QRandomGenerator zufall(20240615);
    for (int i = 0; i < 6; ++i)
        groessen << zufall.bounded(zelle / 2, 5 * zelle);
    for (const qint64 n : groessen)
        for (const QString& zeichen : {QStringLiteral("x"), QStringLiteral("ä")})
            for (const bool binaer : {false, true}) {
                if (binaer && zeichen != QLatin1String("x"))
                    continue;
                SCOPED_TRACE(QStringLiteral("%1 %2").arg(n).arg(binaer ? QStringLiteral("Bytes") : zeichen).toStdString());
                TDataSet ds(Db());
                const QVariantList werte =
                    ErsteZeile(ds, QStringLiteral("select %1 as a, 7 as b").arg(binaer ? Bytes(n) : Text(n, zeichen)));
                ASSERT_EQ(werte.size(), 2);
                EXPECT_EQ(werte[1].toLongLong(), 7);
                const TGelesen g = Gelesen(werte[0]);
                EXPECT_EQ(g.Laenge, n);
                EXPECT_EQ(g.Gekuerzt, n > zelle);
                const qint64 gelesen = binaer ? g.Anfang.toByteArray().size() : g.Anfang.toString().size();
                EXPECT_EQ(gelesen, qMin<qint64>(n, zelle));
                if (!binaer) {
                    EXPECT_EQ(g.Anfang.toString(), QString(qMin<qint64>(n, zelle), zeichen[0]));
                    if (!g.Gekuerzt) {
                        EXPECT_EQ(werte[0].typeId(), QMetaType::QString);
                    }
                }
                ds.Close();
                ds.SetDatabase(Db());
            }
    // PostgreSQL's decimal keeps its type while it is short; one of more digits than the limit comes as its length
    if (GetParam() == TSqlDialect::PostgreSQL) {
        TDataSet ds(Db());
        const QVariantList werte = ErsteZeile(ds, QStringLiteral("select 12.5::numeric as a, 10::numeric ^ 2000 as b"));
        ASSERT_EQ(werte.size(), 2);
        EXPECT_EQ(werte[0].toDouble(), 12.5);
        const TGelesen g = Gelesen(werte[1]);
        EXPECT_TRUE(g.Gekuerzt);
        EXPECT_GT(g.Laenge, 2000);
        ds.Close();
        ds.SetDatabase(Db());
    }
}

// SQLite computes a select's values in its reader: one that needs more memory than the reader may take ends there,
// says so and is logged; the program goes on with the next select.
TEST_P(KonsolenBreiteTest, AnSqliteSelectBeyondItsReadersMemorySaysSoAndTheNextOneRuns) {
    if (GetParam() != TSqlDialect::SQLite)
        GTEST_SKIP() << "the servers compute in their own memory";
    for (const QString& sql : {QStringLiteral("select hex(zeroblob(400000000)) as a"), QStringLiteral("select hex(zeroblob(1000000000)) as a")}) {
        SCOPED_TRACE(sql.toStdString());
        TDataSet ds(Db());
        try {
            SqlAbfrageOeffnen(ds, sql, Db());
            ADD_FAILURE() << "read";
        } catch (const ETestException& e) {
            EXPECT_EQ(e.Message(), kKonsoleSpeicher.arg(1024));
        }
        ds.SetDatabase(Db());
    }
    EXPECT_EQ(CountRows(Db(), QStringLiteral("Protokoll"), QStringLiteral("Aufzeichnung = 'SQL Abfrage abgebrochen (Speichergrenze)'")), 2);
    EXPECT_EQ(Konsole(Db(), QStringLiteral("select Name_LA from Laender")), QStringList{QStringLiteral("AT")});
}

// A live edit of a cut value would write its beginning back: it is refused, the cell's value stays in the table.
TEST_P(KonsolenBreiteTest, ALiveEditOfACutValueIsRefused) {
    KonsoleAufraeumen(Db());
    SetKonsolenGrenzen(0, 0, 0, 10);
    const QString lang(40, QLatin1Char('y'));
    TQuery(Db(), QStringLiteral("update Laender set Name_LA = :p")).Param(QStringLiteral("p"), lang).ExecSQL();
    TDataSet ds(Db());
    SqlAbfrageOeffnen(ds, QStringLiteral("select Land, Name_LA from Laender"), Db());
    ds.BeforePost = [](TDataSet& row) { SqlZeileVorDemSpeichern(row); };
    ds.SetUpdateTable(QStringLiteral("Laender"));
    ds.First();
    ds.Edit();
    ds.SetValue(QStringLiteral("Name_LA"), QStringLiteral("AT"));
    try {
        ds.Post();
        ADD_FAILURE() << "written";
    } catch (const ETestException& e) {
        EXPECT_EQ(e.Message().toLower(), kKonsoleGekuerztNichtAendern.arg(QStringLiteral("Name_LA")).toLower());
    }
    ds.Cancel();
    ds.Close();
    ds.SetDatabase(Db());
    EXPECT_EQ(Wert(Db(), QStringLiteral("select Name_LA from Laender")), lang);
}

INSTANTIATE_TEST_SUITE_P(Dialekte, KonsolenBreiteTest, AllDialects(), DialectParamName);
