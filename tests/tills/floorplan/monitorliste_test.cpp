// The kitchen and bar monitors' list rule on the three databases: which lines each lists under which
// heading, when a poll reads again, marking a line done (also a line changed meanwhile, a heading, and two
// monitors at once), and two monitors seeing each other's changes through the change stamps.

#include "core/clock.h"
#include "core/data/dataset.h"
#include "tills/rules/monitorliste.h"
#include "support/rulesdb.h"
#include "tills/rules/gastrotisch.h"
#include "tills/restaurant/dm_barverkaeufe_g.h"

#include <QCoreApplication>
#include <atomic>
#include <memory>

namespace {

const QDate kTag(2025, 3, 1);
QDateTime Um(int h, int m, int s = 0) { return QDateTime(kTag, QTime(h, m, s)); }

class MonitorListeTest : public RulesDbTest {
protected:
    void SetUp() override {
        RulesDbTest::SetUp();
        if (IsSkipped())
            return;
        uhr = std::make_unique<FixedClock>(Um(12, 0));
        InsertRow(Db(), QStringLiteral("Aenderungen"), {{"ZeitStempelKueche", Um(8, 0)}, {"ZeitStempelSchank", Um(8, 0)}});
        if (!dm_barverkaeufe_g)
            dm_barverkaeufe_g = new Tdm_barverkaeufe_g(QCoreApplication::instance());
        dm_barverkaeufe_g->AbfragenVerbinden(Db());
    }
    void TearDown() override {
        delete dm_barverkaeufe_g;
        uhr.reset();
        RulesDbTest::TearDown();
    }

    enum Art { K, S };
    void Zeile(int tisch, int pos, const QDateTime& runde, Art art, const QString& name, double menge = 1, int erledigt = 0,
               const QString& info = QString()) {
        InsertRow(Db(), QStringLiteral("GastroPositionen"),
                  {{"Tischnummer", tisch}, {"Position_X", pos}, {"ArtikelName", name}, {"ZeitStempel", runde}, {"Menge", menge},
                   {"IstKuechenArtikel", art == K ? 1 : 0}, {"IstSchankArtikel", art == S ? 1 : 0}, {"Erledigt", erledigt},
                   {"KuechenInfo", info}});
    }
    // A round written by the till: its lines and the kind's stamp.
    void Runde(int tisch, int erste, const QDateTime& runde, Art art, const QStringList& namen) {
        for (int i = 0; i < namen.size(); ++i)
            Zeile(tisch, erste + i, runde, art, namen[i]);
        art == K ? SetZeitStempelKueche(runde, Db()) : SetZeitStempelSchank(runde, Db());
    }

    // The list as the monitor shows it: heading rows by their text, lines by table, number and name.
    static QStringList Bild(TMonitorListe& m) {
        QStringList out;
        for (int r = 0; r < m.Liste()->RecordCount(); ++r) {
            const auto wert = [&](const char* f) { return m.Wert(r, QString::fromLatin1(f)); };
            out << (m.IstGruppenZeile(r) ? MonitorGruppenText(wert("Tischnummer").toInt())
                                         : QStringLiteral("%1/%2 %3").arg(wert("Tischnummer").toInt()).arg(wert("Position_X").toInt()).arg(wert("ArtikelName").toString()));
        }
        return out;
    }
    static QString Aktuell(TMonitorListe& m) {
        TDataSet& q = *m.Liste();
        return QStringLiteral("%1/%2").arg(q.AsInteger(QStringLiteral("Tischnummer"))).arg(q.AsInteger(QStringLiteral("Position_X")));
    }
    int Erledigt(int tisch, int pos) {
        TQuery q(Db(), QStringLiteral("select Erledigt from GastroPositionen where Tischnummer = :t and Position_X = :p"));
        q.Param(QStringLiteral("t"), tisch).Param(QStringLiteral("p"), pos).Open();
        return q.AsInteger(QStringLiteral("Erledigt"));
    }
    // A second monitor of the same kind, as another workstation runs it: its own copy of the statement.
    std::unique_ptr<TDataSet> ZweiteAbfrage(TMonitorArt art) {
        const TDataSet* vorlage = art == TMonitorArt::Kueche ? dm_barverkaeufe_g->qry_kuechenliste : dm_barverkaeufe_g->qry_schankliste;
        return std::make_unique<TDataSet>(Db(), vorlage->SQL());
    }

    std::unique_ptr<FixedClock> uhr;
};

TEST_P(MonitorListeTest, EachRoundOfATableStandsUnderItsHeadingNewestFirst) {
    Runde(7, 1, Um(11, 0), K, {"Schnitzel", "Gulasch", "Suppe"});
    Runde(3, 1, Um(11, 30), K, {"Pizza"});
    Runde(9, 1, Um(11, 45), S, {"Bier", "Wein"});                           // bar only
    Zeile(3, 2, Um(11, 30), K, QStringLiteral("Salat"), 0);                  // settled away
    Zeile(3, 3, Um(11, 30), K, QStringLiteral("Knödel"), -1);                // a minus line
    Zeile(7, 4, Um(11, 0), K, QStringLiteral("Strudel"), 1, esErledigt);     // done already
    Zeile(7, 5, Um(11, 0), S, QStringLiteral("Saft"));                       // the bar's share of table 7's round

    TMonitorListe kueche(TMonitorArt::Kueche, dm_barverkaeufe_g->qry_kuechenliste);
    kueche.Oeffnen(Db());
    EXPECT_EQ(Bild(kueche), (QStringList{"Bestellungen Tisch Nr.: 3", "3/1 Pizza", "Bestellungen Tisch Nr.: 7", "7/1 Schnitzel",
                                         "7/2 Gulasch", "7/3 Suppe"}));
    TMonitorListe schank(TMonitorArt::Schank, dm_barverkaeufe_g->qry_schankliste);
    schank.Oeffnen(Db());
    EXPECT_EQ(Bild(schank), (QStringList{"Bestellungen Tisch Nr.: 9", "9/1 Bier", "9/2 Wein", "Bestellungen Tisch Nr.: 7", "7/5 Saft"}));

    // two tables in the same round each get their heading
    Runde(4, 1, Um(11, 30), K, {"Pommes"});
    SetZeitStempelKueche(Um(11, 31), Db());
    EXPECT_TRUE(kueche.Pruefen());
    EXPECT_EQ(Bild(kueche).mid(0, 4), (QStringList{"Bestellungen Tisch Nr.: 3", "3/1 Pizza", "Bestellungen Tisch Nr.: 4", "4/1 Pommes"}));
}

TEST_P(MonitorListeTest, TheNoteShowsItsFirstFiftyCharacters) {
    const QString lang = QString(60, QLatin1Char('x'));
    EXPECT_EQ(MonitorInfoText(lang), QString(50, QLatin1Char('x')));
    EXPECT_EQ(MonitorInfoText(QStringLiteral("ohne Zwiebel")), QStringLiteral("ohne Zwiebel"));
    EXPECT_EQ(MonitorInfoText(QString()), QString());
    EXPECT_EQ(MonitorGruppenText(12), QStringLiteral("Bestellungen Tisch Nr.: 12"));
}

TEST_P(MonitorListeTest, APollReadsAgainOnlyWhenTheStampChanged) {
    Runde(7, 1, Um(11, 0), K, {"Schnitzel", "Gulasch"});
    TMonitorListe m(TMonitorArt::Kueche, dm_barverkaeufe_g->qry_kuechenliste);
    m.Oeffnen(Db());
    const int geladen = m.Ladungen();
    m.Liste()->MoveTo(2);
    ASSERT_EQ(Aktuell(m), QStringLiteral("7/2"));

    // a line written without a stamp is not seen, and the cook stays where he was
    Zeile(7, 3, Um(11, 0), K, QStringLiteral("Suppe"));
    EXPECT_FALSE(m.Pruefen());
    EXPECT_EQ(m.Ladungen(), geladen);
    EXPECT_EQ(m.Liste()->RecNo(), 2);
    EXPECT_EQ(Bild(m).size(), 3);

    // a new round above moves the rows; the current line stays current
    Runde(5, 1, Um(11, 40), K, {"Pizza"});
    EXPECT_TRUE(m.Pruefen());
    EXPECT_EQ(m.Ladungen(), geladen + 1);
    EXPECT_EQ(Bild(m), (QStringList{"Bestellungen Tisch Nr.: 5", "5/1 Pizza", "Bestellungen Tisch Nr.: 7", "7/1 Schnitzel", "7/2 Gulasch",
                                    "7/3 Suppe"}));
    EXPECT_EQ(Aktuell(m), QStringLiteral("7/2"));
    EXPECT_EQ(m.LetzterZeitStempel(), Um(11, 40));
    EXPECT_FALSE(m.Pruefen());

    // the stamp of the other kind leaves this monitor alone
    SetZeitStempelSchank(Um(11, 50), Db());
    EXPECT_FALSE(m.Pruefen());

    // a stamp that goes back (another workstation's clock) is a change as well
    SetZeitStempelKueche(Um(10, 0), Db());
    EXPECT_TRUE(m.Pruefen());
}

TEST_P(MonitorListeTest, DoneRemovesTheLineAtOnceAndTheHeadingWithTheRoundsLastLine) {
    Runde(7, 1, Um(11, 0), K, {"Schnitzel", "Gulasch"});
    Runde(3, 1, Um(11, 30), K, {"Pizza"});
    TMonitorListe m(TMonitorArt::Kueche, dm_barverkaeufe_g->qry_kuechenliste);
    m.Oeffnen(Db());
    const QDateTime vorher = GetZeitStempelKueche(Db());

    // a heading stands for no line: nothing is written, nothing read again
    m.Liste()->MoveTo(2);
    ASSERT_TRUE(m.IstGruppenZeile(2));
    const int geladen = m.Ladungen();
    EXPECT_FALSE(m.ErledigtMarkieren());
    EXPECT_EQ(m.Ladungen(), geladen);
    EXPECT_EQ(CountRows(Db(), QStringLiteral("GastroPositionen"), QStringLiteral("Erledigt = 2")), 0);
    EXPECT_EQ(GetZeitStempelKueche(Db()), vorher);

    m.Liste()->MoveTo(3);  // 7/1 Schnitzel
    EXPECT_TRUE(m.ErledigtMarkieren());
    EXPECT_EQ(Erledigt(7, 1), esErledigt);
    EXPECT_EQ(Bild(m), (QStringList{"Bestellungen Tisch Nr.: 3", "3/1 Pizza", "Bestellungen Tisch Nr.: 7", "7/2 Gulasch"}));
    // the stamp moves on, also when the clock still reads the stamp stored, so other monitors read again
    const QDateTime danach = GetZeitStempelKueche(Db());
    EXPECT_NE(danach, vorher);
    // this monitor has read it already
    EXPECT_EQ(m.LetzterZeitStempel(), danach);
    EXPECT_FALSE(m.Pruefen());

    m.Liste()->MoveTo(3);  // 7/2 Gulasch, the round's last open line
    EXPECT_TRUE(m.ErledigtMarkieren());
    EXPECT_EQ(Bild(m), (QStringList{"Bestellungen Tisch Nr.: 3", "3/1 Pizza"}));
    EXPECT_GT(GetZeitStempelKueche(Db()), danach);

    m.Liste()->MoveTo(1);
    EXPECT_TRUE(m.ErledigtMarkieren());
    EXPECT_TRUE(m.Liste()->IsEmpty());
    EXPECT_FALSE(m.ErledigtMarkieren());  // an empty list
}

TEST_P(MonitorListeTest, ALineChangedMeanwhileIsLeftAloneAndTheListShowsWhatIsThere) {
    Runde(7, 1, Um(11, 0), K, {"Schnitzel", "Gulasch"});
    TMonitorListe m(TMonitorArt::Kueche, dm_barverkaeufe_g->qry_kuechenliste);
    m.Oeffnen(Db());
    const QDateTime stempel = GetZeitStempelKueche(Db());

    // 7/2 moved to another table and the number taken by a line of a newer round
    TQuery(Db(), QStringLiteral("delete from GastroPositionen where Tischnummer = 7 and Position_X = 2")).ExecSQL();
    Zeile(7, 2, Um(11, 50), K, QStringLiteral("Pizza"));
    m.Liste()->MoveTo(2);
    ASSERT_EQ(Aktuell(m), QStringLiteral("7/2"));
    EXPECT_FALSE(m.ErledigtMarkieren());
    EXPECT_EQ(Erledigt(7, 2), esOffen);
    EXPECT_EQ(GetZeitStempelKueche(Db()), stempel);
    EXPECT_EQ(Bild(m), (QStringList{"Bestellungen Tisch Nr.: 7", "7/2 Pizza", "Bestellungen Tisch Nr.: 7", "7/1 Schnitzel"}));

    // 7/1 settled meanwhile
    m.Liste()->MoveTo(3);
    TQuery(Db(), QStringLiteral("update GastroPositionen set Menge = 0 where Tischnummer = 7 and Position_X = 1")).ExecSQL();
    EXPECT_FALSE(m.ErledigtMarkieren());
    EXPECT_EQ(Erledigt(7, 1), esOffen);
    EXPECT_EQ(Bild(m), (QStringList{"Bestellungen Tisch Nr.: 7", "7/2 Pizza"}));

    // the bar's line of the same number is not the kitchen's to mark
    TMonitorZeile bar{7, 2, m.Liste()->Value(QStringLiteral("ZeitStempel"))};
    EXPECT_FALSE(MarkiereMonitorZeileErledigt(TMonitorArt::Schank, bar, Db()));
    EXPECT_EQ(Erledigt(7, 2), esOffen);
}

TEST_P(MonitorListeTest, TwoMonitorsSeeEachOthersChangesAtTheirNextPoll) {
    Runde(7, 1, Um(11, 0), K, {"Schnitzel", "Gulasch"});
    TMonitorListe erster(TMonitorArt::Kueche, dm_barverkaeufe_g->qry_kuechenliste);
    const auto abfrage = ZweiteAbfrage(TMonitorArt::Kueche);
    TMonitorListe zweiter(TMonitorArt::Kueche, abfrage.get());
    erster.Oeffnen(Db());
    zweiter.Oeffnen(Db());

    erster.Liste()->MoveTo(1);
    ASSERT_TRUE(erster.ErledigtMarkieren());
    EXPECT_TRUE(zweiter.Pruefen());
    EXPECT_EQ(Bild(zweiter), (QStringList{"Bestellungen Tisch Nr.: 7", "7/2 Gulasch"}));

    // a phone marks the other line through the database and stamps it
    TQuery(Db(), QStringLiteral("update GastroPositionen set Erledigt = 2 where Tischnummer = 7 and Position_X = 2")).ExecSQL();
    SetZeitStempelKueche(Um(12, 5), Db());
    EXPECT_TRUE(erster.Pruefen());
    EXPECT_TRUE(zweiter.Pruefen());
    EXPECT_TRUE(erster.Liste()->IsEmpty());
    EXPECT_TRUE(zweiter.Liste()->IsEmpty());
}

TEST_P(MonitorListeTest, TwoMonitorsMarkingOneLineAtOnceMarkItOnceWithoutAnError) {
    Runde(7, 1, Um(11, 0), K, {"Schnitzel"});
    TMonitorListe m(TMonitorArt::Kueche, dm_barverkaeufe_g->qry_kuechenliste);
    m.Oeffnen(Db());
    m.Liste()->MoveTo(1);
    const TMonitorZeile zeile{7, 1, m.Liste()->Value(QStringLiteral("ZeitStempel"))};
    const QDateTime vorher = GetZeitStempelKueche(Db());
    std::atomic<int> markiert{0};
    const QStringList fehler = RunOnTwoWorkstations(*tdb, [&](QSqlDatabase& db, int) {
        if (MarkiereMonitorZeileErledigt(TMonitorArt::Kueche, zeile, db))
            ++markiert;
    });
    EXPECT_TRUE(fehler.isEmpty()) << fehler.join(QLatin1Char('\n')).toStdString();
    EXPECT_EQ(markiert.load(), 1);
    EXPECT_EQ(Erledigt(7, 1), esErledigt);
    EXPECT_GT(GetZeitStempelKueche(Db()), vorher);
}

TEST_P(MonitorListeTest, WithoutTheStampRowTheListIsStillReadOnOpening) {
    TQuery(Db(), QStringLiteral("delete from Aenderungen")).ExecSQL();
    Zeile(7, 1, Um(11, 0), K, QStringLiteral("Schnitzel"));
    TMonitorListe m(TMonitorArt::Kueche, dm_barverkaeufe_g->qry_kuechenliste);
    m.Oeffnen(Db());
    EXPECT_EQ(Bild(m), (QStringList{"Bestellungen Tisch Nr.: 7", "7/1 Schnitzel"}));
    EXPECT_FALSE(m.LetzterZeitStempel().isValid());
    EXPECT_FALSE(m.Pruefen());
    m.Liste()->MoveTo(1);
    EXPECT_TRUE(m.ErledigtMarkieren());  // marked, with no stamp to move
    EXPECT_TRUE(m.Liste()->IsEmpty());
}

INSTANTIATE_TEST_SUITE_P(Dialekte, MonitorListeTest, AllDialects(), DialectParamName);

}  // namespace
