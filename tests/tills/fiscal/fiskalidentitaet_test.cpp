#include "core/data/einstellungen.h"
#include "core/data/schema.h"
#include "core/exceptions.h"
#include "support/rulesdb.h"
#include "tills/fiscal/fiskalidentitaet.h"

// Readable in a failure.
void PrintTo(const TFiskalIdentitaet& i, std::ostream* os) {
    *os << "{RKSV " << i.Rksv << " '" << i.KassenID.toStdString() << "', KassenSichV " << i.KassenSichV << " '"
        << i.TseClientID.toStdString() << "', '" << i.ZertifikatSeriennummer.toStdString() << "', '"
        << i.ZertifikatSeriennummerHex.toStdString() << "', '" << i.ZdaID.toStdString() << "'}";
}

namespace {

TFiskalIdentitaet Identitaet(bool rksv, const QString& kassenId, bool tse, const QString& client, const QString& serie = QString(),
                             const QString& zda = QString()) {
    TFiskalIdentitaet i;
    i.Rksv = rksv;
    i.KassenID = kassenId;
    i.KassenSichV = tse;
    i.TseClientID = client;
    i.ZertifikatSeriennummer = serie;
    i.ZertifikatSeriennummerHex = serie.isEmpty() ? QString() : serie + QStringLiteral("-HEX");
    i.ZdaID = zda;
    return i;
}

} // namespace

class FiskalidentitaetTest : public RulesDbTest {};

TEST_P(FiskalidentitaetTest, TillOnesCopyIsTheSettingsRow) {
    InitializeNewDatabase(Db());
    const TGespeicherteFiskalIdentitaet leer = ReadFiskalIdentitaet(TKassenart::Shop, 1, Db());
    EXPECT_TRUE(leer.Gefunden);
    EXPECT_EQ(leer.Identitaet, TFiskalIdentitaet());

    const TFiskalIdentitaet i = Identitaet(true, QStringLiteral("KASSE-7"), false, QStringLiteral("CLIENT1"), QStringLiteral("1234567890"),
                                           QStringLiteral("AT1"));
    WriteFiskalIdentitaet(TKassenart::Shop, 1, i, Db());
    WriteFiskalIdentitaet(TKassenart::Shop, 1, i, Db());  // unchanged values are no missing row
    EXPECT_EQ(ReadFiskalIdentitaet(TKassenart::Shop, 1, Db()).Identitaet, i);
    // The copy is the row every older reader and the single till's start read.
    TQuery q(Db(), QStringLiteral("select RKSVS, KassenIDS, RKSVG, KassenIDG from Einstellungen"));
    q.Open();
    EXPECT_EQ(q.AsInteger(QStringLiteral("RKSVS")), 1);
    EXPECT_EQ(q.AsString(QStringLiteral("KassenIDS")), QStringLiteral("KASSE-7"));
    // The restaurant's till 1 has its own two columns there and touches no other.
    WriteFiskalIdentitaet(TKassenart::Gastro, 1, Identitaet(true, QStringLiteral("GASTRO-1"), true, QStringLiteral("X")), Db());
    EXPECT_EQ(ReadFiskalIdentitaet(TKassenart::Shop, 1, Db()).Identitaet, i);
    EXPECT_EQ(ReadFiskalIdentitaet(TKassenart::Gastro, 1, Db()).Identitaet, Identitaet(true, QStringLiteral("GASTRO-1"), false, QString()));
    EXPECT_EQ(CountRows(Db(), QStringLiteral("Kassenidentitaeten")), 0);
}

TEST_P(FiskalidentitaetTest, WithoutTheSettingsRowNothingPretendsToBeKept) {
    EXPECT_FALSE(ReadFiskalIdentitaet(TKassenart::Shop, 1, Db()).Gefunden);
    EXPECT_THROW(WriteFiskalIdentitaet(TKassenart::Shop, 1, Identitaet(true, QStringLiteral("K"), false, QString()), Db()), ETestException);
    EXPECT_THROW(WriteFiskalIdentitaet(TKassenart::Gastro, 1, Identitaet(true, QStringLiteral("K"), false, QString()), Db()), ETestException);
    EXPECT_EQ(CountRows(Db(), QStringLiteral("Einstellungen")), 0);
    // no number, no till
    EXPECT_THROW(WriteFiskalIdentitaet(TKassenart::Shop, 0, TFiskalIdentitaet(), Db()), ETestException);
}

// Each till's copy is its own: another till saving leaves it alone, and a later save of the same till replaces it.
TEST_P(FiskalidentitaetTest, EachTillGetsBackItsOwnCopyAndNoOther) {
    InitializeNewDatabase(Db());
    const TFiskalIdentitaet eins = Identitaet(false, QString(), true, QStringLiteral("KASSE1"));
    const TFiskalIdentitaet zwei = Identitaet(false, QString(), true, QStringLiteral("KASSE2"));
    const TFiskalIdentitaet gastroZwei = Identitaet(true, QStringLiteral("GASTRO-2"), false, QString());
    WriteFiskalIdentitaet(TKassenart::Shop, 1, eins, Db());
    WriteFiskalIdentitaet(TKassenart::Shop, 2, Identitaet(false, QString(), true, QStringLiteral("KASSE1")), Db());
    WriteFiskalIdentitaet(TKassenart::Shop, 2, zwei, Db());  // the second save of till 2 replaces its first
    WriteFiskalIdentitaet(TKassenart::Gastro, 2, gastroZwei, Db());

    const struct {
        TKassenart art;
        int kassa;
        bool gefunden;
        TFiskalIdentitaet erwartet;
    } faelle[] = {
        {TKassenart::Shop, 1, true, eins},
        {TKassenart::Shop, 2, true, zwei},
        {TKassenart::Shop, 3, false, TFiskalIdentitaet()},
        {TKassenart::Gastro, 1, true, TFiskalIdentitaet()},
        {TKassenart::Gastro, 2, true, gastroZwei},
    };
    for (const auto& f : faelle) {
        SCOPED_TRACE(testing::Message() << (f.art == TKassenart::Shop ? "Shop " : "Gastro ") << f.kassa);
        const TGespeicherteFiskalIdentitaet g = ReadFiskalIdentitaet(f.art, f.kassa, Db());
        EXPECT_EQ(g.Gefunden, f.gefunden);
        EXPECT_EQ(g.Identitaet, f.erwartet);
    }
    EXPECT_EQ(CountRows(Db(), QStringLiteral("Kassenidentitaeten")), 2);
    EXPECT_EQ(AndereFiskalIdentitaeten(TKassenart::Shop, 2, Db()), QList<TFiskalIdentitaet>{eins});
    EXPECT_EQ(AndereFiskalIdentitaeten(TKassenart::Shop, 1, Db()), QList<TFiskalIdentitaet>{zwei});
}

// Two workstations saving a new till's first copy at once: the row's key lets one insert and the other replace.
TEST_P(FiskalidentitaetTest, TwoFirstSavesOfOneTillAtOnceLeaveOneRow) {
    InitializeNewDatabase(Db());
    const QStringList fehler = RunOnTwoWorkstations(*tdb, [](QSqlDatabase& db, int platz) {
        for (int n = 0; n < 20; ++n)
            WriteFiskalIdentitaet(TKassenart::Shop, 10 + n, Identitaet(false, QString(), true, QStringLiteral("C%1").arg(platz)), db);
    });
    EXPECT_TRUE(fehler.isEmpty()) << fehler.join(QLatin1Char('\n')).toStdString();
    EXPECT_EQ(CountRows(Db(), QStringLiteral("Kassenidentitaeten")), 20);
}

// What a till opens with: its store's identity (`hier`), its own copy, the other tills' copies.
TEST(FiskalidentitaetStart, ATillTakesItsOwnCopyOrTheFirmsRegulationButNeverAnotherTillsNames) {
    const TFiskalIdentitaet eins = Identitaet(true, QStringLiteral("KASSE-1"), true, QStringLiteral("KASSE1"), QStringLiteral("111"), QStringLiteral("AT1"));
    const TFiskalIdentitaet leer;
    const auto kopie = [](const TFiskalIdentitaet& i) { return TGespeicherteFiskalIdentitaet{true, i}; };
    const TGespeicherteFiskalIdentitaet keine;
    const struct {
        const char* fall;
        TFiskalIdentitaet hier;
        TGespeicherteFiskalIdentitaet eigene;
        QList<TFiskalIdentitaet> andere;
        TFiskalIdentitaet erwartet;
    } faelle[] = {
        {"a lost store takes its own copy back", leer, kopie(eins), {}, eins},
        {"its own switches off in the copy stay off", leer, kopie(Identitaet(false, QStringLiteral("K"), false, QStringLiteral("C"))), {},
         Identitaet(false, QString(), false, QString())},
        {"a switch on here keeps its id; serials fill empty fields only",
         Identitaet(true, QStringLiteral("HIER"), false, QString(), QStringLiteral("999")), kopie(eins), {},
         Identitaet(true, QStringLiteral("HIER"), true, QStringLiteral("KASSE1"), QStringLiteral("999"), QStringLiteral("AT1"))},
        {"a new till takes the firm's switches without till 1's names", leer, keine, {eins}, Identitaet(true, QString(), true, QString())},
        {"a new till's store default KASSE1 is till 1's client: emptied", Identitaet(false, QString(), false, QStringLiteral("KASSE1")), keine,
         {eins}, Identitaet(true, QString(), true, QString())},
        {"a store copied from till 1 keeps none of its names", eins, keine, {eins}, Identitaet(true, QString(), true, QString())},
        {"a new till's own names stay", Identitaet(false, QStringLiteral("KASSE-2"), false, QStringLiteral("KASSE2")), keine, {eins},
         Identitaet(true, QStringLiteral("KASSE-2"), true, QStringLiteral("KASSE2"))},
        {"a firm that signs nowhere switches nothing on", Identitaet(false, QString(), false, QStringLiteral("KASSE1")), keine,
         {Identitaet(false, QString(), false, QStringLiteral("LADEN"))}, Identitaet(false, QString(), false, QStringLiteral("KASSE1"))},
        {"the first database ever: nothing to take", leer, keine, {}, leer},
    };
    for (const auto& f : faelle) {
        SCOPED_TRACE(f.fall);
        EXPECT_EQ(FiskalIdentitaetBeimStart(f.hier, f.eigene, f.andere), f.erwartet);
    }
}

// An older database: the settings row holds the one copy, the table of the other tills is empty.
TEST_P(FiskalidentitaetTest, AnOlderDatabasesCopyIsTillOnesAndNoOtherTillTakesIt) {
    InitializeNewDatabase(Db());
    TQuery(Db(), QStringLiteral("update Einstellungen set RKSVS = 0, KassenSichVS = 1, TseClientIDS = 'KASSE1', ZdaIDS = 'AT1'")).ExecSQL();
    const TFiskalIdentitaet verloren;
    TFiskalIdentitaet eins = verloren;
    eins.KassenSichV = true;
    eins.TseClientID = QStringLiteral("KASSE1");
    eins.ZdaID = QStringLiteral("AT1");
    EXPECT_EQ(FiskalIdentitaetBeimStart(TKassenart::Shop, 1, verloren, Db()), eins);
    // till 2 keeps the firm under KassenSichV and gets no names; its store's untouched default client is till 1's
    TFiskalIdentitaet neu = verloren;
    neu.TseClientID = QStringLiteral("KASSE1");
    TFiskalIdentitaet erwartet;
    erwartet.KassenSichV = true;
    EXPECT_EQ(FiskalIdentitaetBeimStart(TKassenart::Shop, 2, neu, Db()), erwartet);
}

// A till renumbered in the service settings leaves its names with its old number.
TEST_P(FiskalidentitaetTest, ARenumberedTillTakesTheNewNumbersCopyOrNoNames) {
    InitializeNewDatabase(Db());
    const TFiskalIdentitaet eins = Identitaet(true, QStringLiteral("KASSE-1"), false, QString(), QStringLiteral("111"), QStringLiteral("AT1"));
    const TFiskalIdentitaet drei = Identitaet(false, QString(), true, QStringLiteral("KASSE3"));
    WriteFiskalIdentitaet(TKassenart::Shop, 1, eins, Db());
    WriteFiskalIdentitaet(TKassenart::Shop, 3, drei, Db());
    // no copy of till 2: its switch stays, the firm's (till 3 signs with a TSE) comes on, no name moves along
    EXPECT_EQ(FiskalIdentitaetNachNummernwechsel(TKassenart::Shop, 2, eins, Db()), Identitaet(true, QString(), true, QString()));
    EXPECT_EQ(FiskalIdentitaetNachNummernwechsel(TKassenart::Shop, 3, eins, Db()), drei);
    EXPECT_EQ(FiskalIdentitaetNachNummernwechsel(TKassenart::Shop, 1, drei, Db()), eins);
    // the restaurant's tills are apart from the shop's
    EXPECT_EQ(FiskalIdentitaetNachNummernwechsel(TKassenart::Gastro, 3, Identitaet(true, QStringLiteral("G1"), false, QString()), Db()),
              Identitaet(true, QString(), false, QString()));
}

INSTANTIATE_TEST_SUITE_P(Dialekte, FiskalidentitaetTest, AllDialects(), DialectParamName);
