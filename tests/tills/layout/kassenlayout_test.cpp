#include "layouttest.h"

#include "core/data/query.h"
#include "core/data/schema.h"
#include "core/data/transaction.h"
#include "tills/layout/kassenlayout.h"
#include "tills/retail/abbruchlauf.h"

#include <functional>
#include <vector>

namespace {

class KassenLayoutTest : public LayoutTest {};

// Which row lands on which button: till rows on 1..60 / 1..84 only, the later row of one slot winning.
TEST_P(KassenLayoutTest, PagesShowTheSlotsOfTheTillRows) {
    Gruppe(1, QStringLiteral("Alpha"), 8);
    Gruppe(2, QStringLiteral("Zeta"), 8);  // the same slot: the name that sorts last is on the button
    Gruppe(3, QStringLiteral("Null"), 0);
    Gruppe(4, QStringLiteral("Aus"), -1);
    Gruppe(5, QStringLiteral("Drueber"), 61);
    Gruppe(6, QStringLiteral("Keine Kassa"), 9, 0);
    Gruppe(7, QStringLiteral("Letzte"), 60);
    TKassenLayout layout(Db());
    QMap<int, QString> knoepfe;
    for (const TLayoutKnopf& k : layout.LoadGruppen())
        knoepfe.insert(k.Slot, k.Hint);  // a later button of the slot replaces an earlier one
    EXPECT_EQ(knoepfe, (QMap<int, QString>{{8, "2"}, {60, "7"}}));

    Kassenartikel(QStringLiteral("N0"), 1, 0);
    Kassenartikel(QStringLiteral("N85"), 1, 85);
    Kassenartikel(QStringLiteral("B84"), 1, 84, {{"Buttontext2", "   "}});
    Kassenartikel(QStringLiteral("Z"), 1, 3, {{"Suchbegriff", "zzz"}, {"Buttontext2", "klein"}});
    Kassenartikel(QStringLiteral("A"), 1, 3, {{"Suchbegriff", "aaa"}});
    Kassenartikel(QStringLiteral("KK"), 1, 4, {{"IstKassaArtikel", 0}});
    Kassenartikel(QStringLiteral("AG"), 2, 5);
    // from the article master: no button text, the name is on the button
    Kassenartikel(QStringLiteral("M7"), 1, 7, {{"Buttontext1", ""}, {"Name_AR", "Schweinsbraten"}});
    Kassenartikel(QStringLiteral("F1"), 2, -1, {{"IstFavorit", 1}, {"Favoritenreihenfolge", 1}});
    Kassenartikel(QStringLiteral("F0"), 2, -1, {{"IstFavorit", 0}, {"Favoritenreihenfolge", 2}});
    Kassenartikel(QStringLiteral("FK"), 2, -1, {{"IstFavorit", 1}, {"Favoritenreihenfolge", 3}, {"IstKassaArtikel", 0}});
    Kassenartikel(QStringLiteral("F85"), 2, -1, {{"IstFavorit", 1}, {"Favoritenreihenfolge", 85}});
    QMap<int, TLayoutKnopf> seite;
    for (const TLayoutKnopf& k : layout.LoadArtikel(1, 1, false))
        seite.insert(k.Slot, k);
    EXPECT_EQ(seite.keys(), (QList<int>{3, 7, 84}));
    EXPECT_EQ(seite[7].Text, QStringLiteral("Schweinsbraten"));
    EXPECT_EQ(seite[3].Hint, QStringLiteral("Z"));
    EXPECT_EQ(seite[3].Text, QStringLiteral("Z\n\rklein"));  // line feed, then carriage return
    EXPECT_EQ(seite[84].Text, QStringLiteral("B84"));       // blanks in text 2 give one line
    EXPECT_EQ(seite[84].Daten.Artikel, QStringLiteral("B84"));
    QStringList favoriten;
    for (const TLayoutKnopf& k : layout.LoadFavoriten(false))
        favoriten << k.Hint;
    EXPECT_EQ(favoriten, QStringList{QStringLiteral("F1")});
}

// The group shifts: each case lays groups out (number, slot, till group), runs one command and names every
// group's slot afterwards.
TEST_P(KassenLayoutTest, GroupCommandsShiftOnlyTheTillGroups) {
    struct TFall {
        const char* name;
        std::vector<std::array<int, 3>> gruppen;  // number, Reihenfolge, IstKassaGruppe
        std::function<void(TKassenLayout&)> befehl;
        QMap<int, int> danach;
    };
    std::vector<std::array<int, 3>> fuenfBisDreissig;
    QMap<int, int> sechsBisEinunddreissig;
    for (int s = 5; s <= 30; ++s) {
        fuenfBisDreissig.push_back({100 + s, s, 1});
        sechsBisEinunddreissig.insert(100 + s, s + 1);
    }
    fuenfBisDreissig.push_back({7, 7, 0});
    sechsBisEinunddreissig.insert(7, 7);
    const std::vector<TFall> faelle = {
        {"remove slot 1 of 1..3", {{1, 1, 1}, {2, 2, 1}, {3, 3, 1}, {7, 7, 0}},
         [](TKassenLayout& l) { l.GruppenSchaltflaecheEntfernen(1, 1); }, {{1, -1}, {2, 1}, {3, 2}, {7, 7}}},
        {"insert on slot 60", {{1, 1, 1}, {59, 59, 1}, {60, 60, 1}, {7, 7, 0}},
         [](TKassenLayout& l) { l.GruppenSchaltflaecheEinfuegen(60); }, {{1, 1}, {59, 59}, {60, -1}, {7, 7}}},
        {"insert on slot 5 of 5..30", fuenfBisDreissig, [](TKassenLayout& l) { l.GruppenSchaltflaecheEinfuegen(5); },
         sechsBisEinunddreissig},
        {"remove an empty slot", {{1, 1, 1}, {5, 5, 1}, {6, 6, 1}, {7, 7, 0}},
         [](TKassenLayout& l) { l.GruppenSchaltflaecheEntfernen(4, -1); }, {{1, 1}, {5, 4}, {6, 5}, {7, 7}}},
        {"remove a shared slot takes off the shown group", {{1, 8, 1}, {2, 8, 1}, {3, 9, 1}},
         [](TKassenLayout& l) { l.GruppenSchaltflaecheEntfernen(8, 2); }, {{1, 8}, {2, -1}, {3, 8}}},
        {"insert below a shared slot moves both", {{1, 8, 1}, {2, 8, 1}, {7, 7, 0}},
         [](TKassenLayout& l) { l.GruppenSchaltflaecheEinfuegen(7); }, {{1, 9}, {2, 9}, {7, 7}}},
        {"remove a group keeps the others", {{1, 1, 1}, {2, 2, 1}},
         [](TKassenLayout& l) { l.GruppeEntfernen(2, 2); }, {{1, 1}, {2, -1}}},
        {"groups past the end already are cut on insert", {{1, 1, 1}, {2, 65, 1}, {3, 0, 1}},
         [](TKassenLayout& l) { l.GruppenSchaltflaecheEinfuegen(1); }, {{1, 2}, {2, -1}, {3, 0}}},
    };
    for (const TFall& f : faelle) {
        SCOPED_TRACE(f.name);
        TQuery(Db(), QStringLiteral("delete from Artikelgruppen")).ExecSQL();
        for (const auto& g : f.gruppen)
            Gruppe(g[0], QStringLiteral("G%1").arg(g[0]), g[1], g[2]);
        TKassenLayout layout(Db());
        f.befehl(layout);
        EXPECT_EQ(Gruppenslots(), f.danach);
        EXPECT_FALSE(TTransaktion::InTransaction(Db()));
    }
}

TEST_P(KassenLayoutTest, ArticleCommandsShiftOnlyTheirPage) {
    struct TFall {
        const char* name;
        std::function<void(TKassenLayout&)> befehl;
        // article -> {ReihenfolgeInGruppe, Favoritenreihenfolge}
        QMap<QString, std::pair<int, int>> danach;
    };
    const std::vector<TFall> faelle = {
        {"insert on slot 84 of a group page", [](TKassenLayout& l) { l.ArtikelSchaltflaecheEinfuegen(84, 1, false); },
         {{"A1", {1, 1}}, {"A84", {-1, 84}}, {"B1", {1, -1}}, {"B84", {84, -1}}, {"X", {5, -1}}}},
        {"insert on favourite slot 84", [](TKassenLayout& l) { l.ArtikelSchaltflaecheEinfuegen(84, 0, true); },
         {{"A1", {1, 1}}, {"A84", {84, 85}}, {"B1", {1, -1}}, {"B84", {84, -1}}, {"X", {5, -1}}}},
        {"remove a favourite leaves its group page", [](TKassenLayout& l) { l.ArtikelEntfernen(84, QStringLiteral("A84"), true); },
         {{"A1", {1, 1}}, {"A84", {84, -1}}, {"B1", {1, -1}}, {"B84", {84, -1}}, {"X", {5, -1}}}},
        {"remove an article leaves its favourite", [](TKassenLayout& l) { l.ArtikelEntfernen(1, QStringLiteral("A1"), false); },
         {{"A1", {-1, 1}}, {"A84", {84, 84}}, {"B1", {1, -1}}, {"B84", {84, -1}}, {"X", {5, -1}}}},
        {"remove the slot of an article closes the gap", [](TKassenLayout& l) { l.ArtikelSchaltflaecheEntfernen(1, QStringLiteral("A1"), 1, false); },
         {{"A1", {-1, 1}}, {"A84", {83, 84}}, {"B1", {1, -1}}, {"B84", {84, -1}}, {"X", {5, -1}}}},
        {"remove an empty slot closes the gap", [](TKassenLayout& l) { l.ArtikelSchaltflaecheEntfernen(2, QStringLiteral("-1"), 1, false); },
         {{"A1", {1, 1}}, {"A84", {83, 84}}, {"B1", {1, -1}}, {"B84", {84, -1}}, {"X", {5, -1}}}},
        {"remove a favourite slot", [](TKassenLayout& l) { l.ArtikelSchaltflaecheEntfernen(1, QStringLiteral("A1"), 0, true); },
         {{"A1", {1, -1}}, {"A84", {84, 83}}, {"B1", {1, -1}}, {"B84", {84, -1}}, {"X", {5, -1}}}},
        {"remove on an empty button changes nothing", [](TKassenLayout& l) { l.ArtikelEntfernen(3, QStringLiteral("-1"), false); },
         {{"A1", {1, 1}}, {"A84", {84, 84}}, {"B1", {1, -1}}, {"B84", {84, -1}}, {"X", {5, -1}}}},
    };
    for (const TFall& f : faelle) {
        SCOPED_TRACE(f.name);
        TQuery(Db(), QStringLiteral("delete from Artikelstamm")).ExecSQL();
        Kassenartikel(QStringLiteral("A1"), 1, 1, {{"IstFavorit", 1}, {"Favoritenreihenfolge", 1}});
        Kassenartikel(QStringLiteral("A84"), 1, 84, {{"IstFavorit", 1}, {"Favoritenreihenfolge", 84}});
        Kassenartikel(QStringLiteral("B1"), 2, 1);
        Kassenartikel(QStringLiteral("B84"), 2, 84);
        Kassenartikel(QStringLiteral("X"), 1, 5, {{"IstKassaArtikel", 0}});  // not a till article: never shifted
        TKassenLayout layout(Db());
        f.befehl(layout);
        for (auto it = f.danach.cbegin(); it != f.danach.cend(); ++it) {
            EXPECT_EQ(Slot(it.key()), it.value().first) << it.key().toStdString();
            EXPECT_EQ(Favslot(it.key()), it.value().second) << it.key().toStdString();
        }
        // Nothing but the slot columns moves.
        EXPECT_EQ(Spalte(QStringLiteral("A84"), QStringLiteral("IstFavorit")).toInt(), 1);
        EXPECT_EQ(Spalte(QStringLiteral("A84"), QStringLiteral("IstKassaArtikel")).toInt(), 1);
    }
    // A favourite pushed to 85 is no longer shown by the editor.
    TKassenLayout layout(Db());
    layout.ArtikelSchaltflaecheEinfuegen(84, 0, true);
    for (const TLayoutKnopf& k : layout.LoadFavoriten(false))
        EXPECT_NE(k.Hint, QStringLiteral("A84"));
}

// A page the editor read before another editor changed it: the command writes nothing.
TEST_P(KassenLayoutTest, AStalePageChangesNothing) {
    Gruppe(1, QStringLiteral("A"), 2);
    Gruppe(2, QStringLiteral("B"), 3);
    Kassenartikel(QStringLiteral("A1"), 1, 2);
    Kassenartikel(QStringLiteral("A2"), 1, 3);
    TKassenLayout layout(Db());
    const QMap<int, int> vorher = Gruppenslots();
    EXPECT_THROW(layout.GruppenSchaltflaecheEntfernen(1, 1), ELayoutVeraltet);  // group 1 sits on 2 now
    EXPECT_THROW(layout.GruppeEntfernen(1, 1), ELayoutVeraltet);
    EXPECT_EQ(Gruppenslots(), vorher);
    EXPECT_THROW(layout.ArtikelSchaltflaecheEntfernen(1, QStringLiteral("A1"), 1, false), ELayoutVeraltet);
    EXPECT_EQ(Slot(QStringLiteral("A1")), 2);
    EXPECT_EQ(Slot(QStringLiteral("A2")), 3);
    EXPECT_FALSE(TTransaktion::InTransaction(Db()));
    // Putting back what no longer exists reports it and writes nothing.
    EXPECT_FALSE(layout.GruppeAufSlot(99, 1));
    EXPECT_FALSE(layout.ArtikelAufSlot(QStringLiteral("weg"), 1, false));
    EXPECT_TRUE(layout.GruppeAufSlot(1, 5));
    EXPECT_EQ(Gruppenslots().value(1), 5);
    EXPECT_TRUE(layout.ArtikelAufSlot(QStringLiteral("A1"), 7, true));
    EXPECT_EQ(Favslot(QStringLiteral("A1")), 7);
}

// Two editors (two workstations) shifting one page at once: every shift counts once, none loses a slot.
TEST_P(KassenLayoutTest, TwoEditorsShiftingOnePageSerialise) {
    for (int g = 1; g <= 30; ++g)
        Gruppe(g, QStringLiteral("G%1").arg(g, 2, 10, QLatin1Char('0')), g);
    constexpr int kJe = 10;
    QStringList fehler = RunOnTwoWorkstations(*tdb, [](QSqlDatabase& db, int) {
        TKassenLayout layout(db);
        for (int i = 0; i < kJe; ++i)
            layout.GruppenSchaltflaecheEinfuegen(1);
    });
    EXPECT_TRUE(fehler.isEmpty()) << fehler.join(QLatin1Char('|')).toStdString();
    QMap<int, int> erwartet;
    for (int g = 1; g <= 30; ++g)
        erwartet.insert(g, g + 2 * kJe);
    EXPECT_EQ(Gruppenslots(), erwartet);

    // Now both take the first group off and close its gap, as an editor does from what its page shows:
    // a page read before the other's change is refused and read again.
    for (int i = 0; i < 2 * kJe; ++i)
        TKassenLayout(Db()).GruppenSchaltflaecheEntfernen(1, -1);
    fehler = RunOnTwoWorkstations(*tdb, [](QSqlDatabase& db, int) {
        TKassenLayout layout(db);
        for (int erledigt = 0; erledigt < kJe;) {
            TQuery q(db, QStringLiteral("select Artikelgruppe from Artikelgruppen where Reihenfolge = 1"));
            q.Open();
            const int gruppe = q.IsEmpty() ? -1 : q.AsInteger(QStringLiteral("Artikelgruppe"));
            q.Close();
            try {
                layout.GruppenSchaltflaecheEntfernen(1, gruppe);
                ++erledigt;
            } catch (const ELayoutVeraltet&) {
            }
        }
    });
    EXPECT_TRUE(fehler.isEmpty()) << fehler.join(QLatin1Char('|')).toStdString();
    erwartet.clear();
    for (int g = 1; g <= 30; ++g)
        erwartet.insert(g, g <= 2 * kJe ? -1 : g - 2 * kJe);
    EXPECT_EQ(Gruppenslots(), erwartet);
}

INSTANTIATE_TEST_SUITE_P(Dialekte, KassenLayoutTest, AllDialects(), DialectParamName);

class KassenLayoutSqliteTest : public RvTest {};

// A statement that fails in the middle of a command: the group taken off comes back, the gap stays closed.
TEST_F(KassenLayoutSqliteTest, AFailingCommandLeavesTheLayoutAsItWas) {
    TTestDatabase tdb(TSqlDialect::SQLite);
    RV_REQUIRE_DB(tdb);
    CreateRulesTables(tdb.Db());
    for (int g = 1; g <= 3; ++g)
        InsertRow(tdb.Db(), QStringLiteral("Artikelgruppen"),
                  {{"Artikelgruppe", g}, {"Name_AG", QString::number(g)}, {"Reihenfolge", g}, {"IstKassaGruppe", 1}});
    TQuery(tdb.Db(), QStringLiteral("create trigger kaputt before update of Reihenfolge on Artikelgruppen "
                                    "when new.Reihenfolge = 2 begin select raise(abort, 'kaputt'); end"))
        .ExecSQL();
    TKassenLayout layout(tdb.Db());
    EXPECT_THROW(layout.GruppenSchaltflaecheEntfernen(1, 1), EDatenbankFehler);
    TQuery q(tdb.Db(), QStringLiteral("select Artikelgruppe, Reihenfolge from Artikelgruppen order by Artikelgruppe"));
    QList<int> slots;
    for (q.Open(); !q.Eof(); q.Next())
        slots << q.AsInteger(QStringLiteral("Reihenfolge"));
    EXPECT_EQ(slots, (QList<int>{1, 2, 3}));
}

// An editor killed (SIGKILL) at random moments while it moves the first group to the end, again and again:
// every command is whole or absent, so the till groups always fill 1..n without gap or double.
TEST_F(KassenLayoutSqliteTest, KilledCommandsLeaveTheLayoutBeforeOrAfter) {
    TTestDatabase tdb(TSqlDialect::SQLite);
    RV_REQUIRE_DB(tdb);
    QSqlDatabase& db = tdb.Db();
    CreateRulesTables(db);
    constexpr int kGruppen = 20;
    for (int g = 1; g <= kGruppen; ++g)
        InsertRow(db, QStringLiteral("Artikelgruppen"),
                  {{"Artikelgruppe", g}, {"Name_AG", QString::number(g)}, {"Reihenfolge", g}, {"IstKassaGruppe", 1}});
    const QString datei = db.databaseName();
    db.close();

    TAbbruchLauf lauf;
    lauf.Programm = QStringLiteral(RV_LAYOUT_HELFER);
    lauf.Datei = datei;
    lauf.Ziel = 300;
    lauf.Zaehlen = [&] {
        db.open();
        const int n = CountRows(db, QStringLiteral("Protokoll"));
        // Between two commands the first group may be off the layout (the next run puts it back first); never a
        // gap or a double.
        QList<int> slots;
        TQuery q(db, QStringLiteral("select Reihenfolge from Artikelgruppen where Reihenfolge > 0 order by Reihenfolge"));
        for (q.Open(); !q.Eof(); q.Next())
            slots << q.AsInteger(QStringLiteral("Reihenfolge"));
        q.Close();
        EXPECT_GE(slots.size(), kGruppen - 1);
        for (int i = 0; i < slots.size(); ++i)
            EXPECT_EQ(slots[i], i + 1);
        db.close();
        return n;
    };
    lauf.Laufen();
    EXPECT_GT(lauf.Abbrueche, 3);
}

} // namespace
