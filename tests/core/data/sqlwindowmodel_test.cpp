#include "core/data/sqlwindowmodel.h"
#include "core/data/datalayer_support.h"
#include "support/testdb.h"
#include "support/testsupport.h"

#include <QSignalSpy>

// 250 rows with names that repeat and some NULL names, so the order needs the key to be total and the
// NULLs sort where each database puts them.
class SqlWindowModelTest : public RvTest, public ::testing::WithParamInterface<TSqlDialect> {
protected:
    static constexpr int kRows = 250;
    void SetUp() override {
        RvTest::SetUp();
        t = std::make_unique<TTestDatabase>(GetParam());
        if (!t->Available())
            return;
        Exec(db(), QStringLiteral("create table Teile (Nr varchar(15) not null, Name varchar(50), Gruppe integer, "
                                  "Menge double precision, primary key (Nr))"));
        TQuery q(db(), QStringLiteral("insert into Teile (Nr, Name, Gruppe, Menge) values (:n, :name, :g, :m)"));
        for (int i = 0; i < kRows; ++i) {
            const QString nr = QStringLiteral("T%1").arg(i, 4, 10, QLatin1Char('0'));
            const QVariant name = i % 25 == 0 ? QVariant(QMetaType::fromType<QString>())
                                              : QVariant(QStringLiteral("Name %1").arg(i % 40, 2, 10, QLatin1Char('0')));
            q.Param(QStringLiteral("n"), nr).Param(QStringLiteral("name"), name).Param(QStringLiteral("g"), i % 3)
                .Param(QStringLiteral("m"), double(i % 7)).ExecSQL();
        }
    }
    void TearDown() override {
        model.reset();
        t.reset();
        RvTest::TearDown();
    }
    QSqlDatabase& db() { return t->Db(); }
    TSqlWindowModel& Model(int pageSize = 20) {
        model = std::make_unique<TSqlWindowModel>(db());
        model->SetTable(QStringLiteral("Teile"), {QStringLiteral("Nr")});
        model->SetSpalten({{QStringLiteral("Nr"), QString()}, {QStringLiteral("Name"), QStringLiteral("Bezeichnung")},
                           {QStringLiteral("Menge"), QString()}});
        model->SetZusatzfelder({QStringLiteral("Gruppe")});
        model->SetPageSize(pageSize);
        return *model;
    }
    // The numbers in the order the database itself gives for the same order clause.
    QStringList Expected(const QString& where, const QString& order) {
        QStringList out;
        TQuery q(db(), QStringLiteral("select Nr from Teile") + (where.isEmpty() ? QString() : QStringLiteral(" where ") + where) +
                           QStringLiteral(" order by ") + order);
        for (q.Open(); !q.Eof(); q.Next())
            out << q.AsString(QStringLiteral("Nr"));
        return out;
    }
    QStringList Read(TSqlWindowModel& m, bool backwards = false) {
        QStringList out;
        for (int i = 0; i < m.RowCount(); ++i)
            out << m.Value(backwards ? m.RowCount() - 1 - i : i, QStringLiteral("Nr")).toString();
        if (backwards)
            std::reverse(out.begin(), out.end());
        return out;
    }
    std::unique_ptr<TTestDatabase> t;
    std::unique_ptr<TSqlWindowModel> model;
};

TEST_P(SqlWindowModelTest, PagesForwardAndBackwardGiveTheDatabaseOrder) {
    RV_REQUIRE_DB(*t);
    struct Case {
        const char* sort;
        const char* order;  // the same order, as the database writes it
    } cases[] = {
        {"Name  ASC", "Name asc, Nr asc"},
        {"Name DESC", "Name desc, Nr desc"},
        {"Menge  ASC,Name DESC", "Menge asc, Name desc, Nr desc"},
        {"Nr DESC", "Nr desc"},
    };
    for (const Case& c : cases) {
        TSqlWindowModel& m = Model();
        m.SetSort(QString::fromLatin1(c.sort));
        m.Refresh();
        ASSERT_EQ(m.RowCount(), kRows);
        const QStringList expected = Expected(QString(), QString::fromLatin1(c.order));
        EXPECT_EQ(Read(m), expected) << c.sort;
        // Pages of the second half are read from the end; reading them first must give the same rows.
        TSqlWindowModel& back = Model();
        back.SetSort(QString::fromLatin1(c.sort));
        back.Refresh();
        EXPECT_EQ(Read(back, true), expected) << c.sort << " backwards";
    }
}

TEST_P(SqlWindowModelTest, ReadsOnlyThePagesAskedForAndKeepsFewInMemory) {
    RV_REQUIRE_DB(*t);
    TSqlWindowModel& m = Model(20);
    m.SetSort(QStringLiteral("Nr  ASC"));
    m.Refresh();
    EXPECT_EQ(m.PagesRead(), 0);
    EXPECT_EQ(m.Value(0, QStringLiteral("Nr")).toString(), QStringLiteral("T0000"));
    EXPECT_EQ(m.Value(19, QStringLiteral("Nr")).toString(), QStringLiteral("T0019"));
    EXPECT_EQ(m.PagesRead(), 1);
    for (int i = 0; i < kRows; ++i)
        m.Value(i, QStringLiteral("Nr"));
    EXPECT_EQ(m.PagesRead(), 13);  // 13 pages of 20, each read once while walking in order
    EXPECT_EQ(m.Value(kRows - 1, QStringLiteral("Nr")).toString(), QStringLiteral("T0249"));  // the last, partial page
    EXPECT_EQ(m.PagesRead(), 13);
    // Only a few pages stay in memory: the first page has gone and is read again.
    EXPECT_EQ(m.Value(0, QStringLiteral("Nr")).toString(), QStringLiteral("T0000"));
    EXPECT_EQ(m.PagesRead(), 14);
}

TEST_P(SqlWindowModelTest, FilterIsBoundAndCountsOnlyItsRows) {
    RV_REQUIRE_DB(*t);
    TSqlWindowModel& m = Model();
    m.SetSort(QStringLiteral("Name"));
    m.SetFilter(QStringLiteral("Gruppe = :pgruppe and Name like :pname"),
                {{QStringLiteral("pgruppe"), 1}, {QStringLiteral("pname"), QStringLiteral("Name 1%")}});
    m.Refresh();
    const QStringList expected = Expected(QStringLiteral("Gruppe = 1 and Name like 'Name 1%'"), QStringLiteral("Name asc, Nr asc"));
    ASSERT_FALSE(expected.isEmpty());
    EXPECT_EQ(m.RowCount(), expected.size());
    EXPECT_EQ(Read(m), expected);
    // A text with quote and wildcard is a value, not statement text.
    m.SetFilter(QStringLiteral("Name = :pname"), {{QStringLiteral("pname"), QStringLiteral("x' or '1'='1")}});
    m.Refresh();
    EXPECT_EQ(m.RowCount(), 0);
}

TEST_P(SqlWindowModelTest, RowOfKeyFindsEveryRowAlsoAmongNulls) {
    RV_REQUIRE_DB(*t);
    for (const char* sort : {"Name  ASC", "Name DESC", "Menge DESC,Name  ASC"}) {
        TSqlWindowModel& m = Model(16);
        m.SetSort(QString::fromLatin1(sort));
        m.Refresh();
        const QStringList order = Read(m);
        // A fresh model has read no pages: every position comes from counting in the database.
        for (int row : {0, 1, 24, 25, 100, 137, kRows - 2, kRows - 1}) {
            TSqlWindowModel fresh(db());
            fresh.SetTable(QStringLiteral("Teile"), {QStringLiteral("Nr")});
            fresh.SetSpalten({{QStringLiteral("Nr"), QString()}, {QStringLiteral("Name"), QString()},
                              {QStringLiteral("Menge"), QString()}});
            fresh.SetSort(QString::fromLatin1(sort));
            fresh.Refresh();
            EXPECT_EQ(fresh.RowOfKey({order.at(row)}), row) << sort << " row " << row << " " << order.at(row).toStdString();
            EXPECT_EQ(fresh.PagesRead(), 0);
        }
    }
    TSqlWindowModel& m = Model();
    m.SetSort(QStringLiteral("Name"));
    m.SetFilter(QStringLiteral("Gruppe = 0"));
    m.Refresh();
    EXPECT_EQ(m.RowOfKey({QStringLiteral("T0001")}), -1);  // group 1: outside the filter
    EXPECT_EQ(m.RowOfKey({QStringLiteral("T9999")}), -1);
}

TEST_P(SqlWindowModelTest, TitleClicksSortAscendingDescendingAscending) {
    RV_REQUIRE_DB(*t);
    TSqlWindowModel& m = Model();
    m.SetSort(QStringLiteral("Name"));
    m.Refresh();
    QSignalSpy resets(&m, &QAbstractItemModel::modelReset);
    m.TitleClick(2);
    EXPECT_EQ(m.Sort(), QStringLiteral("Menge  ASC"));
    m.TitleClick(2);
    EXPECT_EQ(m.Sort(), QStringLiteral("Menge DESC"));
    m.TitleClick(2);
    EXPECT_EQ(m.Sort(), QStringLiteral("Menge  ASC"));
    EXPECT_EQ(resets.count(), 3);
    EXPECT_EQ(Read(m), Expected(QString(), QStringLiteral("Menge asc, Nr asc")));
    EXPECT_EQ(m.headerData(1, Qt::Horizontal).toString(), QStringLiteral("Bezeichnung"));
    // A field the model does not read cannot be sorted by, and the old order stays.
    EXPECT_THROW(m.SetSort(QStringLiteral("Name; drop table Teile")), EDatenbankFehler);
    EXPECT_EQ(m.Sort(), QStringLiteral("Menge  ASC"));
}

INSTANTIATE_TEST_SUITE_P(Dialekte, SqlWindowModelTest, AllDialects(), DialectParamName);
