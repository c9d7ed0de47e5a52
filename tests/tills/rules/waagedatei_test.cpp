/*
 * Checks the scale's key=value file from both ends: the exact bytes Schreiben produces, and the
 * values Lesen recovers from foreign, damaged, cleared or absent content. The fixture points datei
 * at Waage.txt in the test's home folder; a test then fills the file through Schreiben or puts raw
 * bytes there with the Schreibe helper. Lesen reports damage by two routes, an optional list of
 * key names and rows in the Protokoll table, which is why the fixture builds on a rules database.
 */
#include "core/data/protokoll.h"
#include "support/rulesdb.h"
#include "tills/rules/waagedatei.h"

#include <QFile>

class WaagedateiTest : public RulesDbTest {
protected:
    void SetUp() override {
        RulesDbTest::SetUp();
        datei.Dateiname = home->file(QStringLiteral("Waage.txt"));
    }
    // Replaces the whole file, since WriteOnly truncates. A failed ASSERT here leaves only this
    // helper, so the calling test would carry on with the old content.
    void Schreibe(const QByteArray& inhalt) {
        QFile f(datei.Dateiname);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(inhalt);
    }
    TWaageDatei datei;
};

TEST_P(WaagedateiTest, TheTillWritesEveryKeyAsTheModuleReadsIt) {
    TWaageWerte w;
    w.Com = 2;
    w.Baude = 8;
    w.Parity = 2;
    w.Gewicht = 0;
    ASSERT_TRUE(datei.Schreiben(w));
    QFile f(datei.Dateiname);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    // Compared as raw bytes, so key order and CRLF line ends count. The keys not set above show
    // the defaults of TWaageWerte, such as 8 for ed_databits_ItemIndex.
    EXPECT_EQ(f.readAll(), QByteArray("[Tfrm_barverkauf]\r\nFormVersion=0\r\ned_com_ItemIndex=2\r\ned_baude_ItemIndex=8\r\n"
                                      "ed_stopbits_ItemIndex=0\r\ned_databits_ItemIndex=8\r\ned_parity_ItemIndex=2\r\n"
                                      "ed_flowcontrol_ItemIndex=0\r\ned_gewichtwaage_Value=0\r\ned_checksumme_Text=0\r\n"));
    EXPECT_EQ(datei.Lesen(), w);
}

TEST_P(WaagedateiTest, TheModulesAnswerIsRead) {
    // Bare LF line ends and a key order other than the one Schreiben uses must be accepted.
    Schreibe("[Tfrm_barverkauf]\nFormVersion=0\ned_gewichtwaage_Value=1.235\ned_checksumme_Text=987654\ned_com_ItemIndex=4\n");
    const TWaageWerte w = datei.Lesen();
    EXPECT_DOUBLE_EQ(w.Gewicht, 1.235);
    EXPECT_EQ(w.Checksumme, QStringLiteral("987654"));
    EXPECT_EQ(w.Com, 4);
    EXPECT_EQ(w.Baude, 6);  // missing keys keep their defaults
}

TEST_P(WaagedateiTest, DamagedValuesFallBackToTheirDefaultsWithALogLine) {
    Schreibe("[Tfrm_barverkauf]\r\nFormVersion=0\r\ned_com_ItemIndex=77\r\ned_baude_ItemIndex=x\r\ned_gewichtwaage_Value=1,5kg\r\n"
             "ed_checksumme_Text=abc\r\ned_parity_ItemIndex=3\r\n\x01\x02 Müll\r\n");
    QStringList beschaedigt;
    const TWaageWerte w = datei.Lesen(&beschaedigt);
    EXPECT_EQ(w.Com, 0);
    EXPECT_EQ(w.Baude, 6);
    EXPECT_DOUBLE_EQ(w.Gewicht, 0.0);
    EXPECT_EQ(w.Checksumme, QStringLiteral("0"));
    EXPECT_EQ(w.Parity, 3);
    // The junk line and the valid parity 3 add nothing to the list.
    EXPECT_EQ(beschaedigt, (QStringList{QStringLiteral("ed_com_ItemIndex"), QStringLiteral("ed_baude_ItemIndex"),
                                        QStringLiteral("ed_gewichtwaage_Value"), QStringLiteral("ed_checksumme_Text")}));
    // One log row for each of the four damaged keys, its text starting with the file name.
    EXPECT_EQ(CountRows(Db(), QStringLiteral("Protokoll"), QStringLiteral("Aufzeichnung like 'Waage.txt:%'")), 4);

    // A version below 0 is not read at all; a missing file gives the defaults.
    Schreibe("[Tfrm_barverkauf]\r\nFormVersion=-1\r\ned_com_ItemIndex=3\r\n");
    EXPECT_EQ(datei.Lesen(), TWaageWerte());
    QFile::remove(datei.Dateiname);
    EXPECT_EQ(datei.Lesen(), TWaageWerte());
}

TEST_P(WaagedateiTest, ClearedKeysAreNoValueAndNoDamage) {
    TWaageWerte w;
    w.Gewicht = 0.7;
    // The flag wins over the 0.7 set before it: the key is written without a value.
    w.OhneGewicht = true;
    w.Checksumme.clear();
    ASSERT_TRUE(datei.Schreiben(w));
    QStringList beschaedigt;
    const TWaageWerte gelesen = datei.Lesen(&beschaedigt);
    EXPECT_TRUE(gelesen.OhneGewicht);
    EXPECT_DOUBLE_EQ(gelesen.Gewicht, 0.0);  // a cleared key never carries the earlier weight
    EXPECT_TRUE(gelesen.Checksumme.isEmpty());
    EXPECT_TRUE(beschaedigt.isEmpty());
    // The module's answer in the cleared key is a value again.
    Schreibe("[Tfrm_barverkauf]\r\ned_gewichtwaage_Value=0\r\ned_checksumme_Text=\r\n");
    // A weight of 0 is a value, unlike an empty key. The FormVersion line is absent here and the
    // file is still read.
    EXPECT_FALSE(datei.Lesen().OhneGewicht);
}

INSTANTIATE_TEST_SUITE_P(Dialekte, WaagedateiTest, ::testing::Values(TSqlDialect::SQLite), DialectParamName);
