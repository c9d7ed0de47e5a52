// An older database in daily use, which lacks the record of its first-run choices, is asked them once on a
// server or in portable mode. The dialog shows what the database holds, and taking it over as shown changes
// nothing; a changed choice changes only what was changed, and on a database with receipts or documents only
// after a question that says what will change.

#include "core/data/einstellungen.h"
#include "core/data/query.h"
#include "core/data/schema.h"
#include "core/session.h"
#include "shell/erststart.h"
#include "shell/frm_ersteeinstellungen.h"
#include "core/ui/controls.h"
#include "shelltest.h"

#include <QCheckBox>
#include <QPushButton>

namespace {

struct TFirma {
    const char* name;
    const char* kennung;  // of the database's first country row
    const char* land;
    int landIndex;        // the country as the dialog lists it
    double a, b, c, d;    // its VAT rates
    int preisart;
    const char* belege;   // "Shop", "Gastro" (receipts of that till) or "Dokumente"
    TVerwendung verwendung;
    int andererLand;      // the country a changed choice takes
};

// An Austrian and a German firm, each with gross prices and till receipts and with net prices and invoices. The
// German rates are older than the ones a new installation starts with: taken over as shown, they stay.
const TFirma kFirmen[] = {
    {"österreichisches Gasthaus, brutto", "AT", "Österreich", 1, 20, 10, 13, 0, 1, "Gastro", vwGastronomie, 0},
    {"österreichischer Großhandel, netto", "AT", "Österreich", 1, 20, 10, 13, 0, 0, "Dokumente", vwFaktura, 0},
    {"deutscher Laden, brutto", "DE", "Deutschland", 0, 19, 7, 0, 0, 1, "Shop", vwEinzelhandel, 1},
    {"deutscher Handwerker, netto", "DE", "Deutschland", 0, 19, 7, 0, 0, 0, "Dokumente", vwFaktura, 1},
};

class ErststartVorbelegungTest : public RvTest, public ::testing::WithParamInterface<TSqlDialect> {
protected:
    void SetUp() override {
        RvTest::SetUp();
        // an older database on a server, or the embedded one of a portable folder: both are asked
        if (GetParam() == TSqlDialect::SQLite)
            Session().CommandLineIniMode = true;
        else
            Session().ClientServerMode = true;
    }
    void TearDown() override {
        SetMainDb(QSqlDatabase());
        t.reset();
        RvTest::TearDown();
    }
    void Exec(const QString& sql) { TQuery(t->Db(), sql).ExecSQL(); }

    void Datenbank(const TFirma& f) {
        SetMainDb(QSqlDatabase());
        t = std::make_unique<TTestDatabase>(GetParam());
        if (!t->Available())
            return;
        CreateSchema(t->Db(), TDatenbankTeil::Haupt);
        InitializeNewDatabase(t->Db());
        Exec(QStringLiteral("update Einstellungen set ErsteEinstellungen = null"));
        TQuery l(t->Db(), QStringLiteral("update Laender set Name_LA = :pname, Kennung = :pk where Land = 1"));
        l.Param(QStringLiteral("pname"), QString::fromUtf8(f.land)).Param(QStringLiteral("pk"), QString::fromLatin1(f.kennung)).ExecSQL();
        TQuery m(t->Db(), QStringLiteral("update MWST set MWST_A = :pa, MWST_B = :pb, MWST_C = :pc, MWST_D = :pd"));
        m.Param(QStringLiteral("pa"), f.a).Param(QStringLiteral("pb"), f.b).Param(QStringLiteral("pc"), f.c).Param(QStringLiteral("pd"), f.d).ExecSQL();
        Exec(QStringLiteral("update Firmenstamm set Name_FI = 'Zur Linde'"));
        WriteArtikelPreisart(static_cast<quint8>(f.preisart), t->Db());
        const QString belege = QString::fromLatin1(f.belege);
        if (belege == QLatin1String("Dokumente")) {
            for (int i = 1; i <= 3; ++i)
                Exec(QStringLiteral("insert into Artikelpositionen (ID_Artikelpositionen, Firma, Artikel) values (%1, 1, 'A%1')").arg(i));
        } else {
            const QString tabelle = belege == QLatin1String("Shop") ? QStringLiteral("Barverkaeufe") : QStringLiteral("BarverkaeufeGastro");
            for (int i = 1; i <= 4; ++i)
                Exec(QStringLiteral("insert into %1 (ID_Barverkaufspositionen, Firma, Periode_bv, Barverkauf_nr) values (%2, 1, 20240101, %3)")
                         .arg(tabelle)
                         .arg(i)
                         .arg((i + 1) / 2));
        }
        SetMainDb(t->Db());
    }

    // What the first-run choices could change: the first VAT row, the first country row, the firm's currency and
    // the price kind.
    QStringList Stand() {
        QStringList s;
        TQuery m(t->Db(), QStringLiteral("select MWST_A, MWST_B, MWST_C, MWST_D from MWST order by Firma, GueltigAb"));
        m.Open();
        s << QStringLiteral("MwSt %1/%2/%3/%4")
                 .arg(m.AsFloat(QStringLiteral("MWST_A")))
                 .arg(m.AsFloat(QStringLiteral("MWST_B")))
                 .arg(m.AsFloat(QStringLiteral("MWST_C")))
                 .arg(m.AsFloat(QStringLiteral("MWST_D")));
        TQuery l(t->Db(), QStringLiteral("select Name_LA, Kennung, Waehrung, RappenRundung from Laender order by Land"));
        l.Open();
        s << QStringLiteral("Land %1 %2 %3 %4")
                 .arg(l.AsString(QStringLiteral("Name_LA")), l.AsString(QStringLiteral("Kennung")), l.AsString(QStringLiteral("Waehrung")))
                 .arg(l.AsInteger(QStringLiteral("RappenRundung")));
        TQuery f(t->Db(), QStringLiteral("select Waehrungskuerzel from Firmenstamm order by Firma"));
        f.Open();
        s << QStringLiteral("Währung ") + f.AsString(QStringLiteral("Waehrungskuerzel"));
        s << QStringLiteral("Preisart %1").arg(ReadArtikelPreisart(t->Db()));
        return s;
    }

    // Runs the start-up's first-run step; `wahl` acts on the dialog while it is open.
    void ErsterStart(const std::function<void(Tfrm_ersteeinstellungen*)>& wahl) {
        bool gesehen = false;
        TModalScript skript([&] {
            gesehen = true;
            Tfrm_ersteeinstellungen* d = frm_ersteeinstellungen;
            ASSERT_NE(d, nullptr);
            EXPECT_FALSE(d->cb_ersterstart->isChecked());
            wahl(d);
            if (d->isVisible())
                d->done(QDialog::Rejected);
        });
        EXPECT_TRUE(RunFirstRunStep(nullptr));
        EXPECT_TRUE(gesehen);
    }

    std::unique_ptr<TTestDatabase> t;
};

} // namespace

TEST_P(ErststartVorbelegungTest, TakenOverAsShownTheChoicesChangeNothing) {
    for (const TFirma& f : kFirmen) {
        SCOPED_TRACE(f.name);
        Datenbank(f);
        RV_REQUIRE_DB(*t);
        ASSERT_TRUE(FirstRunStepDue(t->Db()));
        const QStringList vorher = Stand();
        prompts->seen.clear();
        ErsterStart([&](Tfrm_ersteeinstellungen* d) {
            EXPECT_EQ(d->gb_inland->ItemIndex(), f.landIndex);
            EXPECT_EQ(d->gb_verwendenals->ItemIndex(), int(f.verwendung));
            d->btn_uebernehmen->click();
            EXPECT_FALSE(d->isVisible());
        });
        EXPECT_TRUE(prompts->seen.isEmpty()) << prompts->seen.first().text.toStdString();
        EXPECT_EQ(Stand(), vorher);
        EXPECT_EQ(ReadErsteEinstellungen(t->Db()), TErsteEinstellungenStand::Getroffen);
        EXPECT_EQ(Session().CurrentPreisart, f.preisart);
        EXPECT_FALSE(FirstRunStepDue(t->Db()));
    }
}

// Another country: the question names the rates, the country and (where it differs) the currency; "Nein" keeps
// the dialog and the database as they were, "Ja" writes the country and leaves the price kind alone.
TEST_P(ErststartVorbelegungTest, AnotherCountryAsksFirstAndChangesOnlyTheCountry) {
    for (const TFirma& f : kFirmen) {
        SCOPED_TRACE(f.name);
        Datenbank(f);
        RV_REQUIRE_DB(*t);
        const QStringList vorher = Stand();
        const TLandVorgabe& neu = LandVorgaben().at(f.andererLand);
        prompts->seen.clear();
        ErsterStart([&](Tfrm_ersteeinstellungen* d) {
            d->gb_inland->SetItemIndex(f.andererLand);
            prompts->Expect(QStringLiteral("Die Datenbank enthält bereits Belege"), mrNo);
            d->btn_uebernehmen->click();
            EXPECT_TRUE(d->isVisible());
            EXPECT_EQ(Stand(), vorher);
            prompts->Expect(QStringLiteral("Die Datenbank enthält bereits Belege"), mrYes);
            d->btn_uebernehmen->click();
            EXPECT_FALSE(d->isVisible());
        });
        EXPECT_EQ(prompts->Remaining(), 0);
        ASSERT_EQ(prompts->seen.size(), 2);
        const QString frage = prompts->seen.first().text;
        EXPECT_EQ(prompts->seen.first().kind, PromptRequest::Question);
        EXPECT_TRUE(frage.contains(QStringLiteral("MwSt-Sätze von")));
        EXPECT_TRUE(frage.contains(QStringLiteral("auf %1 (%2)").arg(neu.NameLA, neu.Kennung))) << frage.toStdString();
        EXPECT_FALSE(frage.contains(QStringLiteral("Preisart"))) << frage.toStdString();
        EXPECT_FALSE(frage.contains(QStringLiteral("Währung"))) << frage.toStdString();  // € both
        const QStringList nachher = Stand();
        EXPECT_EQ(nachher.at(0), QStringLiteral("MwSt %1/%2/%3/%4").arg(neu.MwstA).arg(neu.MwstB).arg(neu.MwstC).arg(neu.MwstD));
        EXPECT_TRUE(nachher.at(1).startsWith(QStringLiteral("Land ") + neu.NameLA + QLatin1Char(' ') + neu.Kennung));
        EXPECT_EQ(nachher.at(3), vorher.at(3));
        EXPECT_EQ(ReadErsteEinstellungen(t->Db()), TErsteEinstellungenStand::Getroffen);
    }
}

// Another use that stands for the other price kind: the question names only the price kind, and only the price
// kind changes; a use of the same price kind (the other till) changes nothing and asks nothing.
TEST_P(ErststartVorbelegungTest, AnotherUseChangesOnlyThePriceKind) {
    for (const TFirma& f : kFirmen) {
        SCOPED_TRACE(f.name);
        Datenbank(f);
        RV_REQUIRE_DB(*t);
        const QStringList vorher = Stand();
        const TVerwendung andere = f.preisart == 1 ? vwFaktura : vwGastronomie;
        prompts->seen.clear();
        prompts->Expect(QStringLiteral("Preisart der Artikel von"), mrYes);
        ErsterStart([&](Tfrm_ersteeinstellungen* d) {
            d->gb_verwendenals->SetItemIndex(andere);
            d->btn_uebernehmen->click();
        });
        EXPECT_EQ(prompts->Remaining(), 0);
        ASSERT_EQ(prompts->seen.size(), 1);
        EXPECT_FALSE(prompts->seen.first().text.contains(QStringLiteral("MwSt-Sätze"))) << prompts->seen.first().text.toStdString();
        const QStringList nachher = Stand();
        EXPECT_EQ(nachher.mid(0, 3), vorher.mid(0, 3));
        EXPECT_EQ(nachher.at(3), QStringLiteral("Preisart %1").arg(1 - f.preisart));
        EXPECT_EQ(Session().CurrentPreisart, 1 - f.preisart);
    }
    // the other till on a gross database: nothing to change, nothing asked
    Datenbank(kFirmen[0]);
    RV_REQUIRE_DB(*t);
    const QStringList vorher = Stand();
    prompts->seen.clear();
    ErsterStart([](Tfrm_ersteeinstellungen* d) {
        d->gb_verwendenals->SetItemIndex(vwEinzelhandel);
        d->btn_uebernehmen->click();
    });
    EXPECT_TRUE(prompts->seen.isEmpty());
    EXPECT_EQ(Stand(), vorher);
}

INSTANTIATE_TEST_SUITE_P(Dialekte, ErststartVorbelegungTest, AllDialects(), DialectParamName);
