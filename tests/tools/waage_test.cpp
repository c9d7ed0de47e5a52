// The scale module and its checksum tool, run through the program's runner on the exchange file beside
// them, as the till reads it.

#include "werkzeugtest.h"

#include "core/rules/utils.h"

#include <QSettings>
#include <gtest/gtest.h>

namespace {

// The file as the till leaves it before a weighing: its serial settings and the weight reset to 0.
const QByteArray kWaageTxt = "[Tfrm_barverkauf]\r\nFormVersion=0\r\ned_com_ItemIndex=2\r\ned_baude_ItemIndex=6\r\n"
                             "ed_stopbits_ItemIndex=0\r\ned_databits_ItemIndex=8\r\ned_parity_ItemIndex=0\r\n"
                             "ed_flowcontrol_ItemIndex=0\r\ned_gewichtwaage_Value=0\r\ned_checksumme_Text=0\r\n";

class Waage : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(ordner.Schreiben(QStringLiteral("Waage.txt"), kWaageTxt)); }

    int Lauf(const QString& programm, const QMap<QString, QString>& schalter = {}) const {
        return ExecuteAndWait(ordner.Datei(programm), {}, Umgebung(schalter));
    }

    QString Wert(const QString& name) const {
        QSettings datei(ordner.Datei(QStringLiteral("Waage.txt")), QSettings::IniFormat);
        return datei.value(QStringLiteral("Tfrm_barverkauf/") + name).toString();
    }

    TWerkzeugOrdner ordner{{QStringLiteral("Waage"), QStringLiteral("CHECKSUMME")}};
};

TEST_F(Waage, EachStatusAndAWeightCanBeReadBack) {
    struct Fall {
        const char* schalter;
        const char* wert;
        const char* erwartet;
    };
    const Fall faelle[] = {
        {"RV_WAAGE_GEWICHT", "0.512", "0.512"}, {"RV_WAAGE_GEWICHT", "1,25", "1.250"}, {"RV_WAAGE_GEWICHT", "0", "0.000"},
        {"RV_WAAGE_STATUS", "-1", "-1"},        {"RV_WAAGE_STATUS", "-2", "-2"},       {"RV_WAAGE_STATUS", "-3", "-3"},
        {"RV_WAAGE_STATUS", "-4", "-4"},        {"RV_WAAGE_STATUS", "-5", "-5"},       {"RV_WAAGE_STATUS", "-6", "-6"},
    };
    for (const Fall& fall : faelle) {
        SCOPED_TRACE(std::string(fall.schalter) + "=" + fall.wert);
        EXPECT_EQ(Lauf(QStringLiteral("Waage"), {{QString::fromLatin1(fall.schalter), QString::fromLatin1(fall.wert)}}), 0);
        EXPECT_EQ(Wert(QStringLiteral("ed_gewichtwaage_Value")), QString::fromLatin1(fall.erwartet));
    }
    EXPECT_DOUBLE_EQ(Wert(QStringLiteral("ed_gewichtwaage_Value")).toDouble(), -6.0);
    // The till's other keys stay as they were.
    EXPECT_EQ(Wert(QStringLiteral("ed_com_ItemIndex")), QStringLiteral("2"));
    EXPECT_EQ(Wert(QStringLiteral("ed_baude_ItemIndex")), QStringLiteral("6"));
    EXPECT_EQ(Wert(QStringLiteral("FormVersion")), QStringLiteral("0"));
}

TEST_F(Waage, NoAnswerExitCodeAndInvalidSwitches) {
    EXPECT_EQ(Lauf(QStringLiteral("Waage"), {{QStringLiteral("RV_WAAGE_ANTWORT"), QStringLiteral("keine")},
                                             {QStringLiteral("RV_WAAGE_GEWICHT"), QStringLiteral("2")}}),
              0);
    EXPECT_EQ(Wert(QStringLiteral("ed_gewichtwaage_Value")), QStringLiteral("0"));
    for (const char* status : {"-7", "0", "1", "x"})
        EXPECT_EQ(Lauf(QStringLiteral("Waage"), {{QStringLiteral("RV_WAAGE_STATUS"), QString::fromLatin1(status)}}), 2) << status;
    // A negative weight is a status of its own, never a number in the file.
    EXPECT_EQ(Lauf(QStringLiteral("Waage"), {{QStringLiteral("RV_WAAGE_GEWICHT"), QStringLiteral("-0.5")}}), 2);
    EXPECT_EQ(Wert(QStringLiteral("ed_gewichtwaage_Value")), QStringLiteral("0"));

    // Through the control file beside the module: a weight and an exit code other than 0.
    ASSERT_TRUE(ordner.Schreiben(QStringLiteral("Waage_Steuerung.ini"), "Gewicht=0.512\nExitcode=3\n"));
    EXPECT_EQ(Lauf(QStringLiteral("Waage")), 3);
    EXPECT_EQ(Wert(QStringLiteral("ed_gewichtwaage_Value")), QStringLiteral("0.512"));
}

TEST_F(Waage, ChecksumFollowsTheModuleFile) {
    ASSERT_EQ(Lauf(QStringLiteral("CHECKSUMME")), 0);
    bool ok = false;
    const int erste = Wert(QStringLiteral("ed_checksumme_Text")).toInt(&ok);
    ASSERT_TRUE(ok);
    EXPECT_GT(erste, 0);
    ASSERT_EQ(Lauf(QStringLiteral("CHECKSUMME")), 0);
    EXPECT_EQ(Wert(QStringLiteral("ed_checksumme_Text")).toInt(), erste);
    EXPECT_EQ(Wert(QStringLiteral("ed_com_ItemIndex")), QStringLiteral("2"));

    // A changed module gives another checksum.
    QByteArray modul = ordner.Lesen(QStringLiteral("Waage"));
    modul[modul.size() / 2] = static_cast<char>(modul.at(modul.size() / 2) ^ 0x01);
    ASSERT_TRUE(ordner.Schreiben(QStringLiteral("Waage"), modul));
    ASSERT_EQ(Lauf(QStringLiteral("CHECKSUMME")), 0);
    const int zweite = Wert(QStringLiteral("ed_checksumme_Text")).toInt(&ok);
    ASSERT_TRUE(ok);
    EXPECT_NE(zweite, erste);

    // The exit-code switch writes nothing; a missing module is an error.
    EXPECT_EQ(Lauf(QStringLiteral("CHECKSUMME"), {{QStringLiteral("RV_CHECKSUMME_EXITCODE"), QStringLiteral("4")}}), 4);
    ASSERT_TRUE(QFile::remove(ordner.Datei(QStringLiteral("Waage"))));
    EXPECT_EQ(Lauf(QStringLiteral("CHECKSUMME")), 2);
    EXPECT_EQ(Wert(QStringLiteral("ed_checksumme_Text")).toInt(), zweite);
}

} // namespace
