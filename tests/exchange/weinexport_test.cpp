#include "exchange/weinexport.h"

#include "exchange/exchange_instances.h"
#include "exchange/frm_exportweinbau.h"

#include "core/clock.h"
#include "core/paths.h"
#include "core/session.h"
#include "core/startup.h"
#include "support/rulesdb.h"

#include <QCoreApplication>
#include <QDateEdit>
#include <QFileInfo>
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QLocale>

namespace {

class WeinexportDb : public RulesDbTest {
protected:
    void SetUp() override {
        RulesDbTest::SetUp();
        if (IsSkipped())
            return;
        QLocale::setDefault(QLocale(QLocale::German, QLocale::Austria));
        prompts->AllowMessages();
        InsertRow(Db(), QStringLiteral("Kundenstamm"),
                  {{"Firma", 1}, {"Kunde", 5}, {"Anrede", "Frau"}, {"Name_KU", "Huber; Anna"}, {"Sonstiges1", "Stammkundin\r\nWein"},
                   {"Strasse_Hnr", "Weinweg 1"}, {"PLZ", "7000"}, {"Ort", "Eisenstadt"}, {"Land", 40}, {"EMail1", "anna@example.at"},
                   {"UIDNummer", "ATU123"}});
        InsertRow(Db(), QStringLiteral("Artikelstamm"),
                  {{"Artikel", "W1"}, {"Name_AR", "Blaufränkisch"}, {"EANCode", "9001234567890"}, {"Preis1", 12.0}, {"MWST", 1}});
        InsertRow(Db(), QStringLiteral("Artikelstamm"), {{"Artikel", "W2"}, {"Name_AR", "Welschriesling"}, {"EANCode", ""}, {"Preis1", 9.5}, {"MWST", 2}});
        const QDateTime am5(QDate(2024, 3, 5), QTime(14, 7));
        // Receipt 100 of three positions: 2 × 12,00 with 10 % off at 20 %, 1 × 9,50 at 10 %, 0,5 × 12,00 at 20 %.
        Position(1, 100, am5, 5, 0, 37.10, 4.60, 0.86, "W1", 2, 12, 10, 20);
        Position(2, 100, am5, 5, 0, 37.10, 4.60, 0.86, "W2", 1, 9.5, 0, 10);
        Position(3, 100, am5, 5, 0, 37.10, 4.60, 0.86, "W1", 0.5, 12, 0, 20);
        // Payment kind 6 has no name.
        Position(4, 101, QDateTime(QDate(2024, 3, 6), QTime(9, 0)), 5, 6, 9.5, 0, 0.86, "W2", 1, 9.5, 0, 10);
        // Not exported: a customer without a row, midnight after the last day, another firm.
        Position(5, 102, am5, 99, 0, 9.5, 0, 0.86, "W2", 1, 9.5, 0, 10);
        Position(6, 103, QDateTime(QDate(2024, 3, 7), QTime(0, 0)), 5, 0, 9.5, 0, 0.86, "W2", 1, 9.5, 0, 10);
        Position(7, 104, am5, 5, 0, 9.5, 0, 0.86, "W2", 1, 9.5, 0, 10, 2);
    }
    void TearDown() override {
        QLocale::setDefault(QLocale::c());
        RulesDbTest::TearDown();
    }

    void Position(int id, int beleg, const QDateTime& erfassung, int kunde, int zahlungsart, double brutto, double mwstA, double mwstB,
                  const char* artikel, double menge, double preis, double rabatt, double satz, int firma = 1) {
        InsertRow(Db(), QStringLiteral("BarverkaeufeGastro"),
                  {{"ID_Barverkaufspositionen", id}, {"Firma", firma}, {"Barverkauf_nr", beleg}, {"Erfassung", erfassung}, {"Kunde", kunde},
                   {"Zahlungsart", zahlungsart}, {"BarBetrag", brutto}, {"MWSTABetrag", mwstA}, {"MWSTBBetrag", mwstB},
                   {"MWSTCBetrag", 0.0}, {"MWSTDBetrag", 0.0}, {"Artikel", artikel}, {"Menge", menge}, {"Preis", preis},
                   {"Rabatt", rabatt}, {"ArtikelMwSt", satz}});
    }
    TWeinexportAuftrag Auftrag(const QDate& von, const QDate& bis) {
        TWeinexportAuftrag a;
        a.Ordner = home->path();
        a.Von = von;
        a.Bis = bis;
        a.Firma = 1;
        return a;
    }
    QByteArray Datei() { return LiesDatei(QDir(home->path()).filePath(QStringLiteral("Export.csv"))); }
};

TEST_P(WeinexportDb, TheFileIsTheServicesFormatByteForByte) {
    ASSERT_TRUE(WeinexportSchreiben(Auftrag(QDate(2024, 3, 5), QDate(2024, 3, 6)), Db()));
    EXPECT_EQ(Datei(), LiesDatei(QStringLiteral(RV_EXCHANGE_GOLDEN_DIR "/weinexport.csv")));
    EXPECT_TRUE(prompts->SawText(kWeinexportFertig));
}

TEST_P(WeinexportDb, AnEmptyRangeGivesTheHeaderOnlyAndAMissingFolderNothing) {
    ASSERT_TRUE(WeinexportSchreiben(Auftrag(QDate(2023, 1, 1), QDate(2023, 1, 31)), Db()));
    EXPECT_EQ(Datei(), WeinexportKopf().toLatin1() + "\r\n");
    EXPECT_EQ(WeinexportKopf().split(QLatin1Char(';')).size(), 40);

    prompts->seen.clear();
    TWeinexportAuftrag a = Auftrag(QDate(2024, 3, 5), QDate(2024, 3, 6));
    a.Ordner = home->file(QStringLiteral("fehlt"));
    EXPECT_FALSE(WeinexportSchreiben(a, Db()));
    EXPECT_TRUE(prompts->SawText(QStringLiteral("Exportpfad existiert nicht !")));
    EXPECT_FALSE(prompts->SawText(kWeinexportFertig));
    EXPECT_FALSE(QFile::exists(QDir(a.Ordner).filePath(QStringLiteral("Export.csv"))));
}

TEST_P(WeinexportDb, TheFormProposesTheFolderAndExportsItsRange) {
    RegisterExchangeInstances();
    ASSERT_TRUE(OpenRegisteredForm(QStringLiteral("Tfrm_exportweinbau")));
    ASSERT_TRUE(frm_exportweinbau);
    Tfrm_exportweinbau* f = frm_exportweinbau;
    // An empty folder box proposes the program folder's "Sonstiges".
    f->ed_pfad->clear();
    f->FormShow();
    EXPECT_EQ(f->ed_pfad->text(), QDir(ProgramFolder()).filePath(QStringLiteral("Sonstiges")));
    // A fresh installation has no such folder yet: the export makes it.
    ASSERT_FALSE(QFileInfo::exists(f->ed_pfad->text()));
    f->ed_vondatum->setDate(QDate(2024, 3, 5));
    f->ed_bisdatum->setDate(QDate(2024, 3, 6));
    f->btn_calculateClick();
    EXPECT_EQ(LiesDatei(QDir(f->ed_pfad->text()).filePath(QStringLiteral("Export.csv"))),
              LiesDatei(QStringLiteral(RV_EXCHANGE_GOLDEN_DIR "/weinexport.csv")));
    f->close();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

INSTANTIATE_TEST_SUITE_P(Dialekte, WeinexportDb, AllDialects(), DialectParamName);

}  // namespace
