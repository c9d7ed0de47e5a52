// The table menu of the floor plan: deleting a table, deleting its orders and changing its label, decided on
// the database's rows on the three databases (also against a phone writing at the same moment), and the
// plan's menu with its questions, tiles and the access level of the employee at the plan.

#include "core/clock.h"
#include "core/exceptions.h"
#include "core/session.h"
#include "core/ui/ttisch.h"
#include "tills/floorplan/frm_tischeverwaltung.h"
#include "support/rulesdb.h"
#include "tills/rules/gastrotisch.h"
#include "tills/rules/tischmenue.h"
#include "tills/rules/tischplan.h"
#include "tills/restaurant/dm_barverkaeufe_g.h"
#include "tills/restaurant/frm_barverkauf_g.h"
#include "tills/rules/gastrozugang.h"

#include <QAction>
#include <QContextMenuEvent>
#include <QCoreApplication>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>

namespace {

class TischmenueDbTest : public RulesDbTest {
protected:
    const QDateTime kJetzt{QDate(2025, 3, 1), QTime(14, 5)};
    const QDateTime kVorher{QDate(2025, 1, 1), QTime(8, 0)};
    void SetUp() override {
        RulesDbTest::SetUp();
        if (IsSkipped())
            return;
        InsertRow(Db(), QStringLiteral("MWST"), {{"Firma", 1}, {"GueltigAb", QDate(2000, 1, 1)}, {"MWST_A", 20.0}, {"MWST_B", 10.0},
                                                 {"MWST_C", 13.0}, {"MWST_D", 0.0}});
        InsertRow(Db(), QStringLiteral("Aenderungen"),
                  {{"ZeitStempelKueche", kVorher}, {"ZeitStempelSchank", kVorher}, {"ZeitStempelGebaeck", kVorher}});
        InsertRow(Db(), QStringLiteral("GastroObjektTypen"), {{"ID_TypNr", 1}, {"Bezeichnung", "Tisch"}, {"Bild", 1}});
        Objekt(5, "Fenster");  // with two lines: red
        Objekt(6, "Ecke");     // without lines: white
        Zeile(5, 1, "COLA", 3.5);
        Zeile(5, 2, "BIER", 4.2);
        InsertRow(Db(), QStringLiteral("Reservierungen"), {{"Tisch", 6}, {"Tag", QDate(2025, 3, 1)}, {"Stunde1", 3}, {"Stunde2", 0}});
    }
    void Objekt(int nr, const char* titel) {
        InsertRow(Db(), QStringLiteral("GastroObjekte"),
                  {{"Tischnummer", nr}, {"Ort", 1}, {"ID_TypNr", 1}, {"Titel", titel}, {"Gesperrt", 0}, {"Geblockt", 0}});
    }
    static void Zeile(const QSqlDatabase& db, int tisch, int pos, const char* artikel, double preis) {
        InsertRow(db, QStringLiteral("GastroPositionen"),
                  {{"Tischnummer", tisch}, {"Position_X", pos}, {"Artikel", artikel}, {"ArtikelName", artikel}, {"Preis", preis},
                   {"Menge", 1.0}, {"MengeAbrechnen", 1.0}, {"Rabatt", 0.0}, {"Gesamt", preis}});
    }
    void Zeile(int tisch, int pos, const char* artikel, double preis) { Zeile(Db(), tisch, pos, artikel, preis); }
    int Rows(const char* tabelle, const QString& where = QString()) { return CountRows(Db(), QString::fromLatin1(tabelle), where); }
    int Log(const QString& text) {
        return Rows("Protokoll", QStringLiteral("Aufzeichnung = '%1' and Benutzer = 'tester'").arg(text));
    }
    void Sperre(int tisch, const char* von) {
        if (!von) {
            TQuery(Db(), QStringLiteral("update GastroObjekte set Gesperrt = 1, GesperrtVon = null where Tischnummer = :pt"))
                .Param(QStringLiteral("pt"), tisch)
                .ExecSQL();
            return;
        }
        TQuery(Db(), QStringLiteral("update GastroObjekte set Gesperrt = 1, GesperrtVon = :pvon where Tischnummer = :pt"))
            .Param(QStringLiteral("pvon"), QString::fromLatin1(von))
            .Param(QStringLiteral("pt"), tisch)
            .ExecSQL();
    }
    // A phone of the restaurant writing through a connection of its own while the menu action runs.
    void TelefonSchreibt(int tisch, int pos) {
        QSqlDatabase telefon = tdb->OpenSecondConnection();
        Zeile(telefon, tisch, pos, "WEIN", 5.0);
        const QString name = telefon.connectionName();
        telefon.close();
        telefon = QSqlDatabase();
        QSqlDatabase::removeDatabase(name);
    }
};

TEST_P(TischmenueDbTest, ATableIsDeletedOnlyWithoutLinesAndWhenNoOtherDeviceHoldsIt) {
    struct Fall {
        int tisch;
        const char* gesperrtVon;  // nullptr: not locked; "" a phone's lock without a holder
        TTischmenueErgebnis ergebnis;
    };
    const Fall faelle[] = {
        {5, nullptr, TTischmenueErgebnis::Aktiv},
        {44, nullptr, TTischmenueErgebnis::NichtGefunden},
        {6, "", TTischmenueErgebnis::Gesperrt},
        {6, "Kasse2", TTischmenueErgebnis::Gesperrt},
    };
    for (const Fall& f : faelle) {
        if (f.gesperrtVon)
            Sperre(f.tisch, *f.gesperrtVon ? f.gesperrtVon : nullptr);
        EXPECT_EQ(PruefeTischLoeschen(f.tisch, Db(), QStringLiteral("Kasse1")), f.ergebnis) << f.tisch;
        EXPECT_EQ(LoescheTisch(f.tisch, Db(), QStringLiteral("Kasse1")), f.ergebnis) << f.tisch;
        TQuery(Db(), QStringLiteral("update GastroObjekte set Gesperrt = 0, GesperrtVon = null")).ExecSQL();
    }
    EXPECT_EQ(Rows("GastroObjekte"), 2);
    EXPECT_EQ(Rows("GastroPositionen"), 2);
    EXPECT_EQ(TischmenueMeldung(TTischmenueErgebnis::Aktiv), QStringLiteral("Tisch ist noch aktiv!"));
    EXPECT_EQ(TischmenueMeldung(TTischmenueErgebnis::NichtGefunden), QStringLiteral("Gastroobjekt wurde nicht gefunden!"));

    // a stale lock of this very workstation does not keep its own table
    Sperre(6, "Kasse1");
    EXPECT_EQ(LoescheTisch(6, Db(), QStringLiteral("Kasse1")), TTischmenueErgebnis::Erledigt);
    EXPECT_EQ(Rows("GastroObjekte", QStringLiteral("Tischnummer = 6")), 0);
    EXPECT_EQ(Rows("Reservierungen"), 0);  // the reservations go with the table
    EXPECT_EQ(Log(QStringLiteral("Gastroobjekt: 6 wurde gelöscht")), 1);
    EXPECT_EQ(Rows("GastroPositionen"), 2);
}

TEST_P(TischmenueDbTest, APhoneStoringALineWhileTheTableIsDeletedKeepsTableAndLine) {
    if (GetParam() == TSqlDialect::SQLite)
        GTEST_SKIP() << "SQLite lets no second writer in while the delete runs";
    EXPECT_EQ(LoescheTisch(6, Db(), QStringLiteral("Kasse1"), [&] { TelefonSchreibt(6, 1); }), TTischmenueErgebnis::Aktiv);
    EXPECT_EQ(Rows("GastroObjekte", QStringLiteral("Tischnummer = 6")), 1);
    EXPECT_EQ(Rows("GastroPositionen", QStringLiteral("Tischnummer = 6")), 1);
    EXPECT_EQ(Rows("Reservierungen"), 1);
}

TEST_P(TischmenueDbTest, DeletingAllOrdersEmptiesTheTableStampsTheMonitorsAndLogsEveryLine) {
    Zeile(6, 1, "TEE", 2.8);
    EXPECT_EQ(LoescheBestellungen(5, kJetzt, Db(), QStringLiteral("Kasse1")), TTischmenueErgebnis::Erledigt);
    EXPECT_EQ(Rows("GastroPositionen", QStringLiteral("Tischnummer = 5")), 0);
    EXPECT_EQ(Rows("GastroPositionen", QStringLiteral("Tischnummer = 6")), 1);
    EXPECT_EQ(GetZeitStempelKueche(Db()), kJetzt);
    EXPECT_EQ(GetZeitStempelSchank(Db()), kJetzt);
    EXPECT_EQ(Rows("Aenderungen", QStringLiteral("ZeitStempelGebaeck = ZeitStempelKueche")), 1);
    EXPECT_EQ(Log(QStringLiteral("Bestellungen 5 wurden gelöscht")), 1);
    EXPECT_EQ(Rows("Protokoll", QStringLiteral("Aufzeichnung like 'Bestellung Tisch 5 gelöscht:%'")), 2);
    EXPECT_EQ(Rows("Protokoll", QStringLiteral("Aufzeichnung like '%COLA%'")), 1);
    EXPECT_EQ(LeererTischBetrag(QString()), QStringLiteral("€0,00"));
    EXPECT_EQ(LeererTischBetrag(QStringLiteral("EUR")), QStringLiteral("EUR0,00"));

    // a table a phone or another till holds keeps its lines, and the monitors are not stamped
    Sperre(6, nullptr);
    EXPECT_EQ(LoescheBestellungen(6, kJetzt.addSecs(60), Db(), QStringLiteral("Kasse1")), TTischmenueErgebnis::Gesperrt);
    EXPECT_EQ(Rows("GastroPositionen", QStringLiteral("Tischnummer = 6")), 1);
    EXPECT_EQ(GetZeitStempelKueche(Db()), kJetzt);
}

TEST_P(TischmenueDbTest, ALineAPhoneStoresDuringTheDeleteIsNeitherLostNorUnlogged) {
    if (GetParam() == TSqlDialect::SQLite)
        GTEST_SKIP() << "SQLite lets no second writer in while the delete runs";
    EXPECT_EQ(LoescheBestellungen(5, kJetzt, Db(), QStringLiteral("Kasse1"), [&] { TelefonSchreibt(5, 3); }),
              TTischmenueErgebnis::BestellungenGeaendert);
    EXPECT_EQ(Rows("GastroPositionen", QStringLiteral("Tischnummer = 5")), 3);
    EXPECT_EQ(GetZeitStempelKueche(Db()), kVorher);
    EXPECT_EQ(Rows("Protokoll", QStringLiteral("Aufzeichnung like 'Bestellung%'")), 0);
}

// A TSE that records the orders it is given; `Ende` is the finish's result code.
class TBestellTse : public TKassenTse {
public:
    void SetTime(const QDateTime&) override {}
    TTseStartErgebnis Starten(const TTseStartDaten&) override { return {}; }
    TTransaktionStart StartTransaction(const QString& client, const QByteArray&, const QString& typ) override {
        Typen << typ;
        Client = client;
        return {++Nummer, 1710495000, 0};
    }
    TTransaktionEnde FinishTransaction(const QString&, qint64, const QByteArray& daten, const QString& typ) override {
        Typen << typ;
        Daten << QString::fromUtf8(daten);
        return {Ende, 4, QStringLiteral("U0lH"), 1710495001};
    }
    QStringList Typen, Daten;
    QString Client;
    qint64 Nummer = 70;
    int Ende = 0;
};

// The rounds recorded the table's orders with the TSE: deleting them records their cancellation as an order of
// negative quantities, or deletes nothing when the TSE cannot record it.
TEST_P(TischmenueDbTest, DeletingRecordedOrdersRecordsTheirCancellationWithTheTse) {
    Zeile(5, 3, "WASSER", 2.0);
    TQuery(Db(), QStringLiteral("update GastroPositionen set Menge = -1, MengeAbrechnen = -1 where Tischnummer = 5 and Position_X = 3")).ExecSQL();
    TBestellTse tse;
    TKassenTseLage lage{true, &tse, true, QStringLiteral("TSE OK"), QStringLiteral(" KASSE1 ")};
    const struct {
        const char* name;
        bool bereit;
        int ende;
    } refusals[] = {{"the TSE is not running", false, 0}, {"the TSE refuses the finish", true, 3}};
    for (const auto& f : refusals) {
        SCOPED_TRACE(f.name);
        lage.TseOk = f.bereit;
        lage.Status = f.bereit ? QStringLiteral("TSE OK") : QStringLiteral("TSE nicht OK");
        tse.Ende = f.ende;
        EXPECT_THROW(LoescheBestellungen(5, kJetzt, Db(), QStringLiteral("Kasse1"), {}, lage), ETestException);
        EXPECT_EQ(Rows("GastroPositionen", QStringLiteral("Tischnummer = 5")), 3) << "every line stays on the table";
        EXPECT_EQ(GetZeitStempelKueche(Db()), kVorher);
        EXPECT_EQ(Rows("Protokoll", QStringLiteral("Aufzeichnung like 'Bestellung%'")), 0);
    }
    EXPECT_EQ(Rows("Protokoll", QStringLiteral("Aufzeichnung like 'Die Bestellungen können nicht gelöscht werden%TSE nicht OK'")), 1);

    lage.TseOk = true;
    tse.Ende = 0;
    tse.Typen.clear();
    tse.Daten.clear();
    EXPECT_EQ(LoescheBestellungen(5, kJetzt, Db(), QStringLiteral("Kasse1"), {}, lage), TTischmenueErgebnis::Erledigt);
    EXPECT_EQ(Rows("GastroPositionen", QStringLiteral("Tischnummer = 5")), 0);
    // first the transaction the refused finish left open on the TSE is finished as an aborted receipt
    EXPECT_EQ(tse.Typen, QStringList({QStringLiteral("Kassenbeleg-V1"), QStringLiteral("Bestellung-V1"), QStringLiteral("Bestellung-V1")}));
    EXPECT_EQ(tse.Client, QStringLiteral("KASSE1"));
    // the minus line was never part of an order the TSE holds
    EXPECT_EQ(tse.Daten, QStringList({QStringLiteral("AVBelegabbruch^0.00_0.00_0.00_0.00_0.00^"), QStringLiteral("-1;\"COLA\";3.50\r-1;\"BIER\";4.20")}));

    // an empty table and a till without KassenSichV ask no TSE
    tse.Typen.clear();
    EXPECT_EQ(LoescheBestellungen(5, kJetzt, Db(), QStringLiteral("Kasse1"), {}, lage), TTischmenueErgebnis::Erledigt);
    Zeile(6, 1, "TEE", 2.8);
    lage.KassenSichV = false;
    EXPECT_EQ(LoescheBestellungen(6, kJetzt, Db(), QStringLiteral("Kasse1"), {}, lage), TTischmenueErgebnis::Erledigt);
    EXPECT_TRUE(tse.Typen.isEmpty());
}

TEST_P(TischmenueDbTest, TheLabelChangesOnlyWhenItDiffersFromTheOneTheUserSaw) {
    EXPECT_EQ(LeseTischTitel(5, Db()), std::optional<QString>(QStringLiteral("Fenster")));
    EXPECT_FALSE(LeseTischTitel(44, Db()).has_value());
    EXPECT_EQ(AendereTischTitel(5, QStringLiteral("Fenster"), QStringLiteral("Fenster"), Db()), TTischmenueErgebnis::Unveraendert);
    EXPECT_EQ(AendereTischTitel(5, QStringLiteral("Fenster"), QStringLiteral("Terrasse"), Db()), TTischmenueErgebnis::Erledigt);
    EXPECT_EQ(LeseTischTitel(5, Db()), std::optional<QString>(QStringLiteral("Terrasse")));
    // another workstation renamed it after this one read it: nothing is overwritten
    EXPECT_EQ(AendereTischTitel(5, QStringLiteral("Fenster"), QStringLiteral("Garten"), Db()), TTischmenueErgebnis::TitelGeaendert);
    EXPECT_EQ(LeseTischTitel(5, Db()), std::optional<QString>(QStringLiteral("Terrasse")));
    EXPECT_EQ(AendereTischTitel(44, QStringLiteral("A"), QStringLiteral("B"), Db()), TTischmenueErgebnis::NichtGefunden);
    EXPECT_EQ(Rows("Protokoll"), 0);  // nothing is logged
}

INSTANTIATE_TEST_SUITE_P(Dialekte, TischmenueDbTest, AllDialects(), DialectParamName);

// ---- the plan's menu

class TischmenuePlanTest : public TischmenueDbTest {
protected:
    void SetUp() override {
        TischmenueDbTest::SetUp();
        if (IsSkipped())
            return;
        uhr = std::make_unique<FixedClock>(kJetzt);
        Session().CurrentPreisart = 1;
        Session().CurrentWaehrungskuerzel.clear();
        plan = new Tfrm_tischeverwaltung;
        plan->FormShow();
    }
    void TearDown() override {
        delete plan;
        delete frm_barverkauf_g;
        delete dm_barverkaeufe_g;
        uhr.reset();
        TischmenueDbTest::TearDown();
    }
    void Angestellter(int id, bool eingeschraenkt) {
        InsertRow(Db(), QStringLiteral("Angestellte"), {{"ID_Ang", id}, {"Name", "Kellner"}, {"KassaEingeschraenkt", eingeschraenkt ? 1 : 0},
                                                        {"KassaEingeschraenktPlus", 0}});
        plan->ed_angestellter->setText(QString::number(id));
    }
    void Tisch(int n) { plan->ed_tablenummer->setText(QString::number(n)); }
    static QColor Farbe(const ttisch* k) { return k->palette().color(QPalette::Window); }

    std::unique_ptr<FixedClock> uhr;
    QPointer<Tfrm_tischeverwaltung> plan;
};

TEST_P(TischmenuePlanTest, TheTilesMenuActsOnTheTableUnderThePointer) {
    QStringList eintraege;
    for (const QAction* a : plan->pm_popup->actions())
        if (a->isVisible() && !a->isSeparator() && !a->text().trimmed().isEmpty())
            eintraege << a->text();
    EXPECT_EQ(eintraege, (QStringList{QStringLiteral("Reservierung"), QStringLiteral("alle Bestellungen löschen"),
                                      QStringLiteral("Bezeichnung ändern"), QStringLiteral("Tisch löschen"),
                                      QStringLiteral("Guthaben setzen")}));
    EXPECT_FALSE(plan->mnu_Diverses->menuAction()->isVisible());

    ttisch* k = TischKacheln[6];
    ASSERT_TRUE(k);
    QContextMenuEvent rechts(QContextMenuEvent::Mouse, QPoint(3, 3), k->mapToGlobal(QPoint(3, 3)));
    QCoreApplication::sendEvent(k, &rechts);
    EXPECT_EQ(plan->ed_tablenummer->text(), QStringLiteral("6"));
    EXPECT_TRUE(plan->pm_popup->isVisible());
    plan->pm_popup->hide();

    // the credit entry hands the table to the credit dialog, or says it is not there
    int guthabenFuer = 0;
    plan->GuthabenDialog = [&](int n) { guthabenFuer = n; };
    plan->mnu_GuthabensetzenClick();
    EXPECT_EQ(guthabenFuer, 6);
}

TEST_P(TischmenuePlanTest, DeletingATableAsksAndTakesItsTileOrRefusesWithTheReason) {
    struct Fall {
        const char* nummer;
        const char* meldung;
    };
    const Fall faelle[] = {
        {"0", "Tischnummer muß zwischen 1 und 1000 sein!"},
        {"1001", "Tischnummer muß zwischen 1 und 1000 sein!"},
        {"x", "keine gültige Tischnummer!"},
        {"5", "Tisch ist noch aktiv!"},
        {"44", "Gastroobjekt wurde nicht gefunden!"},
    };
    for (const Fall& f : faelle) {
        plan->ed_tablenummer->setText(QString::fromLatin1(f.nummer));
        prompts->Expect(QString::fromUtf8(f.meldung));
        plan->mnu_loeschenClick();
        EXPECT_EQ(prompts->Remaining(), 0) << f.nummer;
        EXPECT_TRUE(plan->ed_tablenummer->text().isEmpty()) << f.nummer;
    }
    EXPECT_EQ(Rows("GastroObjekte"), 2);

    Tisch(6);
    prompts->Expect(kGastroobjektLoeschen, mrNo);
    plan->mnu_loeschenClick();
    EXPECT_TRUE(TischKacheln[6]);
    EXPECT_EQ(Rows("GastroObjekte"), 2);

    Tisch(6);
    prompts->Expect(kGastroobjektLoeschen, mrYes);
    plan->mnu_loeschenClick();
    EXPECT_EQ(prompts->Remaining(), 0);
    EXPECT_FALSE(TischKacheln[6]);
    EXPECT_EQ(Rows("GastroObjekte", QStringLiteral("Tischnummer = 6")), 0);
    EXPECT_EQ(Log(QStringLiteral("Gastroobjekt: 6 wurde gelöscht")), 1);
    EXPECT_TRUE(TischKacheln[5]);
}

TEST_P(TischmenuePlanTest, DeletingAllOrdersAsksThenShowsTheTableEmpty) {
    ttisch* k = TischKacheln[5];
    ASSERT_TRUE(k);
    EXPECT_EQ(Farbe(k), QColor(Qt::red));
    Tisch(5);
    prompts->Expect(kPositionenLoeschen, mrNo);
    plan->mnu_bestellungenloeschenClick();
    EXPECT_EQ(Rows("GastroPositionen"), 2);

    Tisch(5);
    prompts->Expect(kPositionenLoeschen, mrYes);
    plan->mnu_bestellungenloeschenClick();
    EXPECT_EQ(prompts->Remaining(), 0);
    EXPECT_EQ(Rows("GastroPositionen"), 0);
    EXPECT_EQ(k->lbl_info2->text(), QStringLiteral("€0,00"));
    EXPECT_EQ(Farbe(k), QColor(253, 220, 153));
    EXPECT_EQ(Log(QStringLiteral("Bestellungen 5 wurden gelöscht")), 1);
}

TEST_P(TischmenuePlanTest, TheLabelComesFromTheKeyboardAndOnlyAChangeIsStored) {
    ttisch* k = TischKacheln[5];
    ASSERT_TRUE(k);
    QString antwort = QStringLiteral("-1");
    QString vorgabe;
    plan->Tastatur = [&](QWidget*, const QString& v) {
        vorgabe = v;
        return antwort;
    };
    for (const char* a : {"-1", "Fenster", "Terrasse"}) {
        antwort = QString::fromLatin1(a);
        Tisch(5);
        plan->mnu_bezeichnungaendernClick();
        EXPECT_EQ(vorgabe, QStringLiteral("Fenster")) << a;  // the stored label, as long as nothing changed it
    }
    EXPECT_EQ(k->lbl_tischconst->text(), QStringLiteral("Terrasse"));
    EXPECT_EQ(LeseTischTitel(5, Db()), std::optional<QString>(QStringLiteral("Terrasse")));
    EXPECT_TRUE(plan->ed_tablenummer->text().isEmpty());
}

TEST_P(TischmenuePlanTest, ARestrictedEmployeeAtThePlanReachesNoTableAction) {
    Angestellter(7, true);
    plan->Tastatur = [](QWidget*, const QString&) -> QString {
        ADD_FAILURE() << "keyboard shown without the right";
        return QStringLiteral("-1");
    };
    for (void (Tfrm_tischeverwaltung::*aktion)() : {&Tfrm_tischeverwaltung::mnu_loeschenClick, &Tfrm_tischeverwaltung::mnu_bestellungenloeschenClick,
                                                   &Tfrm_tischeverwaltung::mnu_bezeichnungaendernClick}) {
        Tisch(6);
        prompts->Expect(kGastroKeinRecht);
        (plan->*aktion)();
        EXPECT_EQ(prompts->Remaining(), 0);
    }
    EXPECT_EQ(Rows("GastroObjekte"), 2);
    plan->Eingeschraenkt();
    EXPECT_FALSE(plan->mnu_loeschen->isEnabled());
    EXPECT_FALSE(plan->mnu_bezeichnungaendern->isEnabled());
    EXPECT_FALSE(plan->mnu_Guthabensetzen->isEnabled());
    EXPECT_TRUE(plan->mnu_reservierung->isEnabled());

    // an employee with full access may
    Angestellter(8, false);
    Tisch(6);
    prompts->Expect(kGastroobjektLoeschen, mrYes);
    plan->mnu_loeschenClick();
    EXPECT_EQ(Rows("GastroObjekte", QStringLiteral("Tischnummer = 6")), 0);
}

INSTANTIATE_TEST_SUITE_P(Dialekte, TischmenuePlanTest, ::testing::Values(TSqlDialect::SQLite), DialectParamName);

}  // namespace
