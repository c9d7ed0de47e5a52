// A till killed between the TSE's start and finish of an order round leaves the started transaction noted in
// the TSE journal; the floor plan's next start finishes it with the round's order text, once, and stores it as
// the round's order.

#include "core/clock.h"
#include "support/rulesdb.h"
#include "tills/rules/tischplanstart.h"
#include "tills/rules/gastrorunde.h"
#include "tills/fiscal/tse_bestellungen.h"
#include "tills/fiscal/tse_journal.h"

#include <QProcess>
#include <map>

namespace {

// The TSE the floor plan starts with: every transaction the killed till started is still open in it.
class TOffeneTse : public TKassenTse {
public:
    void SetTime(const QDateTime&) override {}
    TTseStartErgebnis Starten(const TTseStartDaten&) override { return {}; }
    TTransaktionEnde FinishTransaction(const QString& client, qint64 nummer, const QByteArray& daten, const QString& typ) override {
        Abschluesse[nummer] += 1;
        Text = QString::fromUtf8(daten);
        Typ = typ;
        Client = client;
        TTransaktionEnde e;
        e.ResultCode = Abschluesse[nummer] == 1 ? 0 : 18;
        return e;
    }
    std::map<qint64, int> Abschluesse;
    QString Text, Typ, Client;
};

class GastroRundeTseOffenTest : public RulesDbTest {};

#ifdef RV_GASTRO_RUNDE
TEST_P(GastroRundeTseOffenTest, AnOrderLeftOpenByAKilledTillIsFinishedAtTheNextStart) {
    InsertRow(Db(), QStringLiteral("MWST"), {{"Firma", 1}, {"GueltigAb", QDate(2000, 1, 1)}, {"MWST_A", 19.0}, {"MWST_B", 7.0},
                                             {"MWST_C", 0.0}, {"MWST_D", 0.0}});
    InsertRow(Db(), QStringLiteral("GastroObjekte"), {{"Tischnummer", 5}, {"Titel", "Tisch 5"}, {"StartZeitUnix", 0}});
    InsertRow(Db(), QStringLiteral("GastroPositionen"),
              {{"Tischnummer", 5}, {"Position_X", 1}, {"Artikel", "COLA"}, {"ArtikelName", "Cola"}, {"Menge", 2.0}, {"MengeAbrechnen", 2.0},
               {"Preis", 3.5}, {"Rabatt", 0.0}, {"Gesamt", 7.0}, {"IstKuechenArtikel", 0}, {"IstSchankArtikel", 0}, {"IstGebaeckArtikel", 0},
               {"ZeitStempel", Now()}, {"ZeitStempelString", "20250301120000000"}});
    QProcess helfer;
    helfer.start(QStringLiteral(RV_GASTRO_RUNDE), tdb->ProcessArguments() << QStringLiteral("nach_tse_start"));
    ASSERT_TRUE(helfer.waitForStarted(10000));
    QByteArray gelesen;
    while (!gelesen.contains('\n') && helfer.waitForReadyRead(60000))
        gelesen += helfer.readAll();
    ASSERT_EQ(gelesen.trimmed(), QByteArray("HALT nach_tse_start")) << helfer.readAllStandardError().toStdString();
    helfer.kill();
    ASSERT_TRUE(helfer.waitForFinished(30000));
    ASSERT_EQ(OffeneTseNotizen(QStringLiteral("KASSE1"), Db()), 1);
    EXPECT_EQ(CountRows(Db(), QStringLiteral("GastroTseOffen")), 0);

    TOffeneTse tse;
    const TTseKlaerung r = KlaereTseBeimStart(tse, QStringLiteral("KASSE1"), Db());
    EXPECT_TRUE(r.Fehler.isEmpty()) << r.Fehler.join(QLatin1Char('\n')).toStdString();
    EXPECT_EQ(r.Bestellungen, 1);
    EXPECT_EQ(r.Abgebrochen, 0);
    ASSERT_EQ(tse.Abschluesse.size(), 1u);
    EXPECT_EQ(tse.Abschluesse.begin()->second, 1);
    EXPECT_EQ(tse.Typ, QStringLiteral("Bestellung-V1"));
    EXPECT_EQ(tse.Client, QStringLiteral("KASSE1"));
    EXPECT_EQ(tse.Text, BestellText(5, QStringLiteral("20250301120000000"), Db()));
    EXPECT_EQ(OffeneTseNotizen(QStringLiteral("KASSE1"), Db()), 0);
    // the round stands as its order, with its table and the text the TSE signed
    const QList<TTseBestellung> b = LiesTseBestellungen(1, QStringLiteral("KASSE1"), QDateTime(), Now().addDays(1), Db());
    ASSERT_EQ(b.size(), 1);
    EXPECT_EQ(b[0].Transaktion, tse.Abschluesse.begin()->first);
    EXPECT_EQ(b[0].Tischnummer, 5);
    EXPECT_EQ(b[0].Prozessdaten, tse.Text);
    EXPECT_EQ(CountRows(Db(), QStringLiteral("TseBelegabbrueche")), 0);
    // a second start finds nothing left to finish
    EXPECT_EQ(KlaereTseBeimStart(tse, QStringLiteral("KASSE1"), Db()).Bestellungen, 0);
    EXPECT_EQ(tse.Abschluesse.begin()->second, 1);
}
#endif

INSTANTIATE_TEST_SUITE_P(Dialekte, GastroRundeTseOffenTest, AllDialects(), DialectParamName);

} // namespace
