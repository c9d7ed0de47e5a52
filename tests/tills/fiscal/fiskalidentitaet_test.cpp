#include "core/data/einstellungen.h"
#include "core/data/schema.h"
#include "core/exceptions.h"
#include "support/rulesdb.h"
#include "tills/fiscal/fiskalidentitaet.h"

class FiskalidentitaetTest : public RulesDbTest {};

TEST_P(FiskalidentitaetTest, TheCopyInTheSettingsRowReadsBackWhatWasWritten) {
    InitializeNewDatabase(Db());
    const TGespeicherteFiskalIdentitaet leer = ReadFiskalIdentitaetShop(Db());
    EXPECT_TRUE(leer.Gefunden);
    EXPECT_EQ(leer.Identitaet, TFiskalIdentitaet());

    TFiskalIdentitaet i;
    i.Rksv = true;
    i.KassenID = QStringLiteral("KASSE-7");
    i.KassenSichV = false;
    i.TseClientID = QStringLiteral("CLIENT1");
    i.ZertifikatSeriennummer = QStringLiteral("1234567890");
    i.ZertifikatSeriennummerHex = QStringLiteral("499602D2");
    i.ZdaID = QStringLiteral("AT1");
    WriteFiskalIdentitaetShop(i, Db());
    WriteFiskalIdentitaetShop(i, Db());  // unchanged values are no missing row
    EXPECT_EQ(ReadFiskalIdentitaetShop(Db()).Identitaet, i);
    // The mirror is the row the start-up of the till reads.
    TQuery q(Db(), QStringLiteral("select RKSVS, KassenIDS from Einstellungen"));
    q.Open();
    EXPECT_EQ(q.AsInteger(QStringLiteral("RKSVS")), 1);
    EXPECT_EQ(q.AsString(QStringLiteral("KassenIDS")), QStringLiteral("KASSE-7"));
}

TEST_P(FiskalidentitaetTest, WithoutTheSettingsRowNothingPretendsToBeKept) {
    EXPECT_FALSE(ReadFiskalIdentitaetShop(Db()).Gefunden);
    TFiskalIdentitaet i;
    i.Rksv = true;
    EXPECT_THROW(WriteFiskalIdentitaetShop(i, Db()), ETestException);
    EXPECT_EQ(CountRows(Db(), QStringLiteral("Einstellungen")), 0);
}

INSTANTIATE_TEST_SUITE_P(Dialekte, FiskalidentitaetTest, AllDialects(), DialectParamName);
