#include "core/data/einstellungen.h"
#include "core/data/schema.h"
#include "core/exceptions.h"
#include "support/rulesdb.h"
#include "tills/fiscal/fiskalidentitaet.h"
#include "core/clock.h"

#include <atomic>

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
    // The restaurant's till 1 has its own four columns there (both switches, cash box and TSE client id) and
    // touches no other; its card's serials are read from the card.
    WriteFiskalIdentitaet(TKassenart::Gastro, 1, Identitaet(true, QStringLiteral("GASTRO-1"), true, QStringLiteral("X"), QStringLiteral("555")), Db());
    EXPECT_EQ(ReadFiskalIdentitaet(TKassenart::Shop, 1, Db()).Identitaet, i);
    EXPECT_EQ(ReadFiskalIdentitaet(TKassenart::Gastro, 1, Db()).Identitaet, Identitaet(true, QStringLiteral("GASTRO-1"), true, QStringLiteral("X")));
    TQuery g(Db(), QStringLiteral("select KassenSichVG, TseClientIDG from Einstellungen"));
    g.Open();
    EXPECT_EQ(g.AsInteger(QStringLiteral("KassenSichVG")), 1);
    EXPECT_EQ(g.AsString(QStringLiteral("TseClientIDG")), QStringLiteral("X"));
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
    // the other tills are those of both kinds: a firm's tills share its regulation and never a name
    const auto kassen = [this](TKassenart art, int kassa) {
        QStringList l;
        for (const TKassenKopie& k : AndereKassen(art, kassa, Db()))
            l << KassenName(k.Art, k.Kassa) + QLatin1Char(' ') + k.Identitaet.TseClientID + k.Identitaet.KassenID;
        return l;
    };
    EXPECT_EQ(kassen(TKassenart::Shop, 2), (QStringList{QStringLiteral("Shop-Kasse 1 KASSE1"), QStringLiteral("Gastro-Kasse 1 "),
                                                        QStringLiteral("Gastro-Kasse 2 GASTRO-2")}));
    EXPECT_EQ(kassen(TKassenart::Shop, 1), (QStringList{QStringLiteral("Gastro-Kasse 1 "), QStringLiteral("Shop-Kasse 2 KASSE2"),
                                                        QStringLiteral("Gastro-Kasse 2 GASTRO-2")}));
    EXPECT_EQ(AndereFiskalIdentitaeten(TKassenart::Gastro, 2, Db()), (QList<TFiskalIdentitaet>{eins, TFiskalIdentitaet(), zwei}));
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

// A new restaurant workstation (its till number has no copy yet) among the firm's other tills: it takes the
// firm's regulation, retail and restaurant alike, and keeps a client id only when no other till signs under
// it; the settings page refuses such an id naming the till that signs under it.
TEST_P(FiskalidentitaetTest, ANewRestaurantTillTakesTheFirmsRegulationButNoClientIdAnotherTillSignsUnder) {
    InitializeNewDatabase(Db());
    using K = TKassenart;
    struct TKasse {
        K art;
        int kassa;
        TFiskalIdentitaet identitaet;
    };
    const QString kasse1 = QStringLiteral("KASSE1"), kasse2 = QStringLiteral("KASSE2");
    const struct {
        const char* fall;
        QList<TKasse> andere;      // the firm's tills with their copies
        TFiskalIdentitaet hier;    // the new workstation's store
        TFiskalIdentitaet erwartet;
        const char* vergebenVon;   // the till the settings page names when the store's client id is typed; "" free
    } faelle[] = {
        {"Germany, the restaurant's till 1 signs, a client id of its own",
         {{K::Gastro, 1, Identitaet(false, QString(), true, kasse1)}}, Identitaet(false, QString(), false, kasse2),
         Identitaet(false, QString(), true, kasse2), ""},
        {"Germany, the store's default client id is the restaurant's till 1's",
         {{K::Gastro, 1, Identitaet(false, QString(), true, kasse1)}}, Identitaet(false, QString(), false, kasse1),
         Identitaet(false, QString(), true, QString()), "Gastro-Kasse 1"},
        {"Germany, only the shop's till signs, under the client id typed here",
         {{K::Shop, 1, Identitaet(false, QString(), true, QStringLiteral("LADEN1"))}}, Identitaet(false, QString(), false, QStringLiteral("LADEN1")),
         Identitaet(false, QString(), true, QString()), "Shop-Kasse 1"},
        {"Germany, the shop's till signs under another client id",
         {{K::Shop, 1, Identitaet(false, QString(), true, QStringLiteral("LADEN1"))}}, Identitaet(false, QString(), false, kasse1),
         Identitaet(false, QString(), true, kasse1), ""},
        {"Germany, another restaurant till signs under the client id typed here",
         {{K::Gastro, 1, Identitaet(false, QString(), true, kasse1)}, {K::Gastro, 3, Identitaet(false, QString(), true, QStringLiteral("KASSE3"))}},
         Identitaet(false, QString(), false, QStringLiteral("KASSE3")), Identitaet(false, QString(), true, QString()), "Gastro-Kasse 3"},
        {"Germany, the firm signs nowhere",
         {{K::Shop, 1, Identitaet(false, QString(), false, QString())}}, Identitaet(false, QString(), false, kasse1),
         Identitaet(false, QString(), false, kasse1), ""},
        {"Germany, nobody signs: a client id kept unused is nobody's",
         {{K::Gastro, 1, Identitaet(false, QString(), false, kasse1)}}, Identitaet(false, QString(), false, kasse1),
         Identitaet(false, QString(), false, kasse1), ""},
        {"Austria, the restaurant's till 1 signs; a store copied from it keeps no cash box id",
         {{K::Gastro, 1, Identitaet(true, QStringLiteral("GASTRO-1"), false, kasse1)}}, Identitaet(true, QStringLiteral("GASTRO-1"), false, kasse1),
         Identitaet(true, QString(), false, kasse1), ""},
        {"Austria, only the shop's till signs", {{K::Shop, 1, Identitaet(true, QStringLiteral("LADEN-1"), false, QString())}},
         Identitaet(false, QString(), false, kasse1), Identitaet(true, QString(), false, kasse1), ""},
        {"Austria, the firm signs nowhere", {{K::Shop, 1, Identitaet(false, QStringLiteral("LADEN-1"), false, QString())}},
         Identitaet(false, QString(), false, kasse1), Identitaet(false, QString(), false, kasse1), ""},
    };
    for (const auto& f : faelle) {
        SCOPED_TRACE(f.fall);
        TQuery(Db(), QStringLiteral("delete from Kassenidentitaeten")).ExecSQL();
        for (const K art : {K::Shop, K::Gastro})
            WriteFiskalIdentitaet(art, 1, TFiskalIdentitaet(), Db());
        for (const TKasse& k : f.andere)
            WriteFiskalIdentitaet(k.art, k.kassa, k.identitaet, Db());
        ASSERT_FALSE(ReadFiskalIdentitaet(K::Gastro, 2, Db()).Gefunden);
        EXPECT_EQ(FiskalIdentitaetBeimStart(K::Gastro, 2, f.hier, Db()), f.erwartet);
        const std::optional<TKassenKopie> vergeben = TseClientIdVergeben(K::Gastro, 2, f.hier.TseClientID, Db());
        EXPECT_EQ(vergeben ? KassenName(vergeben->Art, vergeben->Kassa).toStdString() : std::string(), f.vergebenVon);
        if (vergeben) {
            const QString text = TseClientIdVergebenText(f.hier.TseClientID, *vergeben);
            EXPECT_TRUE(text.contains(QString::fromUtf8(f.vergebenVon)) && text.contains(f.hier.TseClientID)) << text.toStdString();
            // the TSE's start refuses it with the same words
            EXPECT_EQ(TseNameVergeben(K::Gastro, 2, f.hier.TseClientID, QString(), Db()), text);
        }
        // a till is never refused its own client id
        for (const TKasse& k : f.andere)
            EXPECT_FALSE(TseClientIdVergeben(k.art, k.kassa, k.identitaet.TseClientID, Db()));
    }
}

// One TSE, one till: the serial a till's TSE start recorded refuses the same TSE at every other till while that
// till signs, on both kinds of till.
TEST_P(FiskalidentitaetTest, ATseSerialRecordedByOneTillIsRefusedAtEveryOther) {
    InitializeNewDatabase(Db());
    const QString serie = QString(64, QLatin1Char('a'));
    WriteFiskalIdentitaet(TKassenart::Gastro, 1, Identitaet(false, QString(), true, QStringLiteral("KASSE1")), Db());
    MerkeTseSeriennummer(TKassenart::Gastro, 1, serie, Db());
    MerkeTseSeriennummer(TKassenart::Gastro, 1, serie, Db());  // the next start records it again
    EXPECT_FALSE(TseSeriennummerVergeben(TKassenart::Gastro, 1, serie, Db()));
    for (const auto& [art, kassa] : {std::pair{TKassenart::Gastro, 2}, std::pair{TKassenart::Shop, 1}}) {
        const std::optional<TKassenKopie> andere = TseSeriennummerVergeben(art, kassa, QStringLiteral(" ") + serie, Db());
        ASSERT_TRUE(andere);
        EXPECT_EQ(KassenName(andere->Art, andere->Kassa), QStringLiteral("Gastro-Kasse 1"));
        const QString text = TseNameVergeben(art, kassa, QStringLiteral("KASSE2"), serie, Db());
        EXPECT_TRUE(text.contains(QStringLiteral("Gastro-Kasse 1")) && text.contains(serie.left(16))) << text.toStdString();
    }
    EXPECT_FALSE(TseSeriennummerVergeben(TKassenart::Gastro, 2, QString(64, QLatin1Char('b')), Db()));
    EXPECT_FALSE(TseSeriennummerVergeben(TKassenart::Gastro, 2, QString(), Db()));
    // a till that signs no more has left its TSE to another
    WriteFiskalIdentitaet(TKassenart::Gastro, 1, Identitaet(false, QString(), false, QStringLiteral("KASSE1")), Db());
    EXPECT_FALSE(TseSeriennummerVergeben(TKassenart::Gastro, 2, serie, Db()));
}

// A till number is one workstation's: the first to run the till under it holds it; another workstation is told
// who holds it and becomes the next free number; only the owner's word moves a number; a number renumbered
// away is free again.
TEST_P(FiskalidentitaetTest, ATillNumberIsOneWorkstationsUntilTheOwnerMovesIt) {
    InitializeNewDatabase(Db());
    using K = TKassenart;
    const QString a = QStringLiteral("ordner-a"), b = QStringLiteral("ordner-b");
    EXPECT_TRUE(BelegeKassenplatz(K::Gastro, 1, a, QStringLiteral("THEKE"), Db()).Eigener);
    EXPECT_TRUE(BelegeKassenplatz(K::Gastro, 1, a, QStringLiteral("THEKE"), Db()).Eigener);
    const TKassenplatz fremd = BelegeKassenplatz(K::Gastro, 1, b, QStringLiteral("SAAL"), Db());
    EXPECT_FALSE(fremd.Eigener);
    EXPECT_EQ(fremd.Rechner, QStringLiteral("THEKE"));
    EXPECT_TRUE(fremd.Seit.isValid());
    // the shop's till 1 is another till
    EXPECT_TRUE(BelegeKassenplatz(K::Shop, 1, b, QStringLiteral("SAAL"), Db()).Eigener);
    // the next free number is above every number held, named by a copy or carried by a receipt
    EXPECT_EQ(FreieKassennummer(K::Gastro, Db()), 2);
    WriteFiskalIdentitaet(K::Gastro, 4, Identitaet(false, QString(), true, QStringLiteral("KASSE4")), Db());
    EXPECT_EQ(FreieKassennummer(K::Gastro, Db()), 5);
    InsertRow(Db(), QStringLiteral("BarverkaeufeGastro"), {{"ID_Barverkaufspositionen", 1}, {"Firma", 1}, {"Kassa", 7}});
    EXPECT_EQ(FreieKassennummer(K::Gastro, Db()), 8);
    EXPECT_EQ(FreieKassennummer(K::Shop, Db()), 2);
    // the owner's word: b is till 1 now, a is told so at its next start
    UebernimmKassenplatz(K::Gastro, 1, b, QStringLiteral("SAAL"), Db());
    EXPECT_TRUE(BelegeKassenplatz(K::Gastro, 1, b, QStringLiteral("SAAL"), Db()).Eigener);
    EXPECT_FALSE(BelegeKassenplatz(K::Gastro, 1, a, QStringLiteral("THEKE"), Db()).Eigener);
    // only the holder frees a number, and the TSE serial recorded with it stays
    MerkeTseSeriennummer(K::Gastro, 1, QStringLiteral("SERIE"), Db());
    GibKassenplatzFrei(K::Gastro, 1, a, Db());
    EXPECT_FALSE(BelegeKassenplatz(K::Gastro, 1, a, QStringLiteral("THEKE"), Db()).Eigener);
    GibKassenplatzFrei(K::Gastro, 1, b, Db());
    EXPECT_TRUE(BelegeKassenplatz(K::Gastro, 1, a, QStringLiteral("THEKE"), Db()).Eigener);
    EXPECT_EQ(CountRows(Db(), QStringLiteral("Kassenplaetze"), QStringLiteral("Kassenart = 'G' and Kassa = 1 and TseSeriennummer = 'SERIE'")), 1);
    // a number whose row only recorded a TSE is held by the first to run it
    MerkeTseSeriennummer(K::Gastro, 9, QStringLiteral("NEUN"), Db());
    EXPECT_TRUE(BelegeKassenplatz(K::Gastro, 9, b, QStringLiteral("SAAL"), Db()).Eigener);
    EXPECT_FALSE(BelegeKassenplatz(K::Gastro, 9, a, QStringLiteral("THEKE"), Db()).Eigener);
}

// This workstation's start on a number another workstation holds: it becomes the next free till and is told so;
// a store that lost the number again finds the till this workstation runs; the login before the till's start
// books its opening cash under that number without a word.
TEST_P(FiskalidentitaetTest, AWorkstationStartingOnAnotherWorkstationsNumberBecomesTheNextFreeTill) {
    InitializeNewDatabase(Db());
    BelegeKassenplatz(TKassenart::Gastro, 1, QStringLiteral("ordner-theke"), QStringLiteral("THEKE"), Db());
    BelegeKassenplatz(TKassenart::Gastro, 2, QStringLiteral("ordner-saal"), QStringLiteral("SAAL"), Db());
    prompts->Expect(QStringLiteral("Die Gastro-Kasse 1 wird schon am Arbeitsplatz \"THEKE\""));
    EXPECT_EQ(EigeneKassennummer(TKassenart::Gastro, 1, Db()), 3);
    EXPECT_EQ(prompts->Remaining(), 0);
    EXPECT_TRUE(prompts->seen.last().text.contains(QStringLiteral("Dieser Arbeitsplatz ist jetzt die Gastro-Kasse 3")));
    EXPECT_EQ(CountRows(Db(), QStringLiteral("Protokoll"), QStringLiteral("Aufzeichnung like '%Gastro-Kasse 1 wird schon%'")), 1);
    EXPECT_EQ(EigeneKassennummer(TKassenart::Gastro, 3, Db()), std::nullopt);
    // its store lost the number: the till it runs, not a new one
    prompts->seen.clear();
    prompts->Expect(QStringLiteral("Die Gastro-Kasse 2 wird schon am Arbeitsplatz \"SAAL\""));
    EXPECT_EQ(EigeneKassennummer(TKassenart::Gastro, 2, Db()), 3);
    EXPECT_EQ(prompts->Remaining(), 0);
    prompts->seen.clear();
    EXPECT_EQ(KassennummerDiesesArbeitsplatzes(TKassenart::Gastro, 1, Db()), 3);
    EXPECT_TRUE(prompts->seen.isEmpty());
    // a number nobody holds stays as it is, the shop's till 1 is another till
    EXPECT_EQ(EigeneKassennummer(TKassenart::Gastro, 7, Db()), std::nullopt);
    EXPECT_EQ(KassennummerDiesesArbeitsplatzes(TKassenart::Shop, 1, Db()), 1);
}

// Two workstations claiming one new number at once: one holds it, the other is told.
TEST_P(FiskalidentitaetTest, TwoWorkstationsClaimingOneNumberAtOnceLeaveOneHolder) {
    InitializeNewDatabase(Db());
    std::atomic<int> eigene{0};
    const QStringList fehler = RunOnTwoWorkstations(*tdb, [&eigene](QSqlDatabase& db, int platz) {
        for (int n = 0; n < 20; ++n)
            if (BelegeKassenplatz(TKassenart::Shop, 10 + n, QStringLiteral("ordner-%1").arg(platz), QStringLiteral("PC%1").arg(platz), db).Eigener)
                ++eigene;
    });
    EXPECT_TRUE(fehler.isEmpty()) << fehler.join(QLatin1Char('\n')).toStdString();
    EXPECT_EQ(eigene.load(), 20);
    EXPECT_EQ(CountRows(Db(), QStringLiteral("Kassenplaetze"), QStringLiteral("Arbeitsplatz is not null")), 20);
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
    // the restaurant's till 3 is another till than the shop's till 3, but of the same firm: the firm signs with a
    // TSE at the shop, so the restaurant's new till does too, under none of the shop's names
    EXPECT_EQ(FiskalIdentitaetNachNummernwechsel(TKassenart::Gastro, 3, Identitaet(true, QStringLiteral("G1"), false, QStringLiteral("KASSE3")), Db()),
              Identitaet(true, QString(), true, QString()));
}

INSTANTIATE_TEST_SUITE_P(Dialekte, FiskalidentitaetTest, AllDialects(), DialectParamName);
