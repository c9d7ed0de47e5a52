/*
 * Runs TDataSet against a real Kunden table, once for each SQL dialect that AllDialects supplies.
 * The fixture builds the table in SetUp, and most tests take a closed data set from Kunden(), open
 * it, move or edit, and then compare two views. One is what the data set itself reports, the other
 * is what a separate query finds in the table, so a change held only in memory cannot pass for a
 * stored one. Handlers and signals are hooked up to record the order in which the data set calls
 * out.
 */
#include "core/data/dataset.h"
#include "core/data/datalayer_support.h"
#include "support/testdb.h"
#include "support/testsupport.h"

#include <QSignalSpy>

// The parameter is the dialect. The state shared by the helpers is the database in t, which SetUp
// builds for each test, so the expected row counts start from the same four rows.
class DataSetTest : public RvTest, public ::testing::WithParamInterface<TSqlDialect> {
protected:
    void SetUp() override {
        RvTest::SetUp();
        t = std::make_unique<TTestDatabase>(GetParam());
        // Returning here does not skip the test: its body still runs, without a table. That is why
        // each body starts with RV_REQUIRE_DB before it touches the database.
        if (!t->Available())
            return;
        // The key spans both columns, so a customer number alone does not identify a row. Umsatz
        // and the text columns may be null, which lets tests insert rows with only some of the
        // columns.
        Exec(db(), QStringLiteral("create table Kunden (Firma integer not null, Kunde integer not null, Name varchar(50), "
                                  "Ort varchar(50), Umsatz double precision, primary key (Firma, Kunde))"));
        // Number 10 exists in both firms, so a write that matched on Kunde alone would also change
        // the other firm's row. Within firm 1 the names are not alphabetical in key order, so
        // sorting by name visibly moves rows.
        const char* rows[][4] = {{"1", "10", "Maier", "Wien"}, {"1", "11", "Berger", "Graz"}, {"1", "12", "Zach", "Linz"},
                                 {"2", "10", "Andere Firma", "Wien"}};
        for (auto& r : rows) {
            TQuery q(db(), QStringLiteral("insert into Kunden (Firma, Kunde, Name, Ort, Umsatz) values (:f, :k, :n, :o, :u)"));
            // Umsatz is the customer number times 1.5, so customer 12 gets 18.0; the grid test
            // relies on that figure.
            q.Param(QStringLiteral("f"), QString::fromLatin1(r[0]).toInt())
                .Param(QStringLiteral("k"), QString::fromLatin1(r[1]).toInt())
                .Param(QStringLiteral("n"), QString::fromLatin1(r[2]))
                .Param(QStringLiteral("o"), QString::fromLatin1(r[3]))
                .Param(QStringLiteral("u"), QString::fromLatin1(r[1]).toInt() * 1.5)
                .ExecSQL();
        }
    }
    void TearDown() override {
        // The data sets are locals of the test bodies and are already destroyed here, so none
        // outlives the connection it works on.
        t.reset();
        RvTest::TearDown();
    }
    QSqlDatabase& db() { return t->Db(); }
    // Returns the data set still closed, so a test can attach handlers and calculated fields
    // before Open. The order by Kunde fixes the positions: 10 is row 0, 11 is row 1, 12 is row 2.
    // The key columns given to SetUpdateTable decide which table row a post or delete hits.
    std::unique_ptr<TDataSet> Kunden(int firma = 1) {
        auto ds = std::make_unique<TDataSet>(db(), QStringLiteral("select * from Kunden where Firma = :pfirma order by Kunde"));
        ds->Param(QStringLiteral("pfirma"), firma);
        ds->SetUpdateTable(QStringLiteral("Kunden"), {QStringLiteral("Firma"), QStringLiteral("Kunde")});
        return ds;
    }
    // Walks the data set in its current sort order, not the table's. This moves the current row
    // and leaves it at the end, so callers must reposition before they read a particular record.
    QStringList Names(TDataSet& ds) {
        QStringList out;
        for (ds.First(); !ds.Eof(); ds.Next())
            out << ds.AsString(QStringLiteral("Name"));
        return out;
    }
    // Asks the table with a query of its own, past the data set's memory. The marker for a missing
    // row keeps it apart from a row whose name is empty.
    QString DbName(int firma, int kunde) {
        TQuery q(db(), QStringLiteral("select Name from Kunden where Firma = :f and Kunde = :k"));
        q.Param(QStringLiteral("f"), firma).Param(QStringLiteral("k"), kunde).Open();
        return q.IsEmpty() ? QStringLiteral("<fehlt>") : q.AsString(QStringLiteral("Name"));
    }
    std::unique_ptr<TTestDatabase> t;
};

TEST_P(DataSetTest, BrowsesWithEofBofAndAfterScroll) {
    RV_REQUIRE_DB(*t);
    auto ds = Kunden();
    int scrolls = 0;
    ds->AfterScroll = [&](TDataSet&) { ++scrolls; };
    ds->Open();
    EXPECT_EQ(ds->State(), dsBrowse);
    EXPECT_EQ(ds->RecordCount(), 3);
    EXPECT_TRUE(ds->Bof());
    EXPECT_FALSE(ds->Eof());
    // Opening already counts as one scroll, because the first row becomes current.
    EXPECT_EQ(scrolls, 1);
    ds->Next();
    ds->Next();
    EXPECT_EQ(ds->AsString(QStringLiteral("NAME")), QStringLiteral("Zach"));  // fields by name, any case
    // The third Next runs past the last row: Eof turns true, but row 2 stays current and no scroll
    // is reported. One scroll from Open and two from the earlier moves make the expected 3.
    ds->Next();
    EXPECT_TRUE(ds->Eof());
    EXPECT_EQ(ds->RecNo(), 2);
    EXPECT_EQ(scrolls, 3);
    EXPECT_TRUE(ds->Locate(QStringLiteral("Kunde"), 11));
    EXPECT_EQ(ds->AsString(QStringLiteral("Ort")), QStringLiteral("Graz"));
    EXPECT_FALSE(ds->Locate(QStringLiteral("Kunde"), 99));
    EXPECT_THROW(ds->Value(QStringLiteral("Fehlt")), EDatenbankFehler);

    // No customer belongs to firm 7. An empty data set is at both ends at once, and its record
    // number is -1 rather than 0.
    auto empty = Kunden(7);
    empty->Open();
    EXPECT_TRUE(empty->IsEmpty());
    EXPECT_TRUE(empty->Eof());
    EXPECT_TRUE(empty->Bof());
    EXPECT_EQ(empty->RecNo(), -1);
}

TEST_P(DataSetTest, EditPostWritesOnlyThatRowByKeyAndCancelRestores) {
    RV_REQUIRE_DB(*t);
    auto ds = Kunden();
    QStringList events;
    // Reading the name inside the handler shows that it sees the new value, before the row is
    // written.
    ds->BeforePost = [&](TDataSet& d) { events << QStringLiteral("before:") + d.AsString(QStringLiteral("Name")); };
    ds->AfterPost = [&](TDataSet&) { events << QStringLiteral("after"); };
    ds->Open();
    ds->Locate(QStringLiteral("Kunde"), 10);
    ds->Edit();
    EXPECT_EQ(ds->State(), dsEdit);
    ds->SetValue(QStringLiteral("Name"), QStringLiteral("Maier & Söhne"));
    ds->Post();
    EXPECT_EQ(ds->State(), dsBrowse);
    EXPECT_EQ(events, (QStringList{QStringLiteral("before:Maier & Söhne"), QStringLiteral("after")}));
    EXPECT_EQ(DbName(1, 10), QStringLiteral("Maier & Söhne"));
    EXPECT_EQ(DbName(2, 10), QStringLiteral("Andere Firma"));  // same customer number, other firm

    ds->Edit();
    ds->SetValue(QStringLiteral("Name"), QStringLiteral("verworfen"));
    // Cancel goes back to the values last posted, not to those first read at Open.
    ds->Cancel();
    EXPECT_EQ(ds->AsString(QStringLiteral("Name")), QStringLiteral("Maier & Söhne"));
    EXPECT_EQ(DbName(1, 10), QStringLiteral("Maier & Söhne"));

    // A before-post handler that aborts leaves the row in edit state and the database untouched.
    ds->BeforePost = [](TDataSet&) { throw EAbort(); };
    ds->Edit();
    ds->SetValue(QStringLiteral("Name"), QStringLiteral("nicht gespeichert"));
    EXPECT_THROW(ds->Post(), EAbort);
    EXPECT_EQ(ds->State(), dsEdit);
    EXPECT_EQ(DbName(1, 10), QStringLiteral("Maier & Söhne"));
    // The aborted post left the row in edit state. Cancelling returns it to browse, which the next
    // check needs.
    ds->Cancel();

    // Writing to a field outside edit state is refused.
    EXPECT_THROW(ds->SetValue(QStringLiteral("Name"), QStringLiteral("x")), EDatenbankFehler);
}

TEST_P(DataSetTest, AppendOnAnEmptySelectInsertsWithOnNewRecordDefaultsAndCancelDropsTheRow) {
    RV_REQUIRE_DB(*t);
    // The condition is never true, so the select yields the columns but no rows.
    TDataSet ds(db(), QStringLiteral("select * from Kunden where 1=0"));
    ds.SetUpdateTable(QStringLiteral("Kunden"), {QStringLiteral("Firma"), QStringLiteral("Kunde")});
    // Runs during Append, before the test sets its own fields. Firma comes only from here, and as
    // a not-null key column it must be filled for the insert to succeed.
    ds.OnNewRecord = [](TDataSet& d) {
        d.SetValue(QStringLiteral("Firma"), 1);
        d.SetValue(QStringLiteral("Ort"), QStringLiteral("Salzburg"));
    };
    ds.Open();
    EXPECT_TRUE(ds.IsEmpty());
    EXPECT_TRUE(ds.HasField(QStringLiteral("Umsatz")));  // the columns are known without a row

    ds.Append();
    EXPECT_EQ(ds.State(), dsInsert);
    EXPECT_EQ(ds.RecordCount(), 1);
    ds.SetValue(QStringLiteral("Kunde"), 20);
    ds.SetValue(QStringLiteral("Name"), QStringLiteral("Neu"));
    ds.Post();
    ds.Append();
    ds.SetValue(QStringLiteral("Kunde"), 21);
    ds.Cancel();
    EXPECT_EQ(ds.RecordCount(), 1);
    EXPECT_EQ(ds.State(), dsBrowse);

    // The range covers both the posted 20 and the cancelled 21, so reaching the end after one row
    // proves that 21 was not stored.
    TQuery q(db(), QStringLiteral("select * from Kunden where Kunde >= 20"));
    q.Open();
    ASSERT_FALSE(q.IsEmpty());
    EXPECT_EQ(q.AsString(QStringLiteral("Ort")), QStringLiteral("Salzburg"));
    EXPECT_EQ(q.AsString(QStringLiteral("Name")), QStringLiteral("Neu"));
    q.Next();
    EXPECT_TRUE(q.Eof());

    // A before-insert abort leaves the data set as it was, without a message.
    ds.BeforeInsert = [](TDataSet&) { throw EAbort(); };
    // The abort is swallowed by Append, whereas Post passes an abort from its handler on to the
    // caller.
    ds.Append();
    EXPECT_EQ(ds.State(), dsBrowse);
    EXPECT_EQ(ds.RecordCount(), 1);
}

// A view moves its current row away from a row being removed; when the removed row is a cancelled new
// one, that move must not store it.
TEST_P(DataSetTest, CancelledNewRowIsNotStoredByAViewMovingAway) {
    RV_REQUIRE_DB(*t);
    auto ds = Kunden();
    ds->Open();
    int posts = 0;
    ds->BeforePost = [&](TDataSet&) { ++posts; };
    // Plays the part of the view: it moves the current row in the middle of Cancel. Leaving a
    // changed row normally posts it, so Cancel must have given up the new row before this signal
    // goes out.
    QObject::connect(ds.get(), &QAbstractItemModel::rowsAboutToBeRemoved, ds.get(), [&] { ds->MoveTo(0); });
    QList<int> zustaende;
    QObject::connect(ds.get(), &TDataSet::stateChanged, ds.get(), [&](int s) { zustaende << s; });
    ds->Append();
    // Both key columns are filled, so a mistaken post would succeed and show up as customer 30.
    ds->SetValue(QStringLiteral("Firma"), 1);
    ds->SetValue(QStringLiteral("Kunde"), 30);
    ds->Cancel();
    EXPECT_EQ(posts, 0);
    EXPECT_EQ(DbName(1, 30), QStringLiteral("<fehlt>"));
    EXPECT_EQ(ds->State(), dsBrowse);
    EXPECT_EQ(ds->RecordCount(), 3);
    // Listeners hear of one change into insert and one back to browse, with nothing in between
    // despite the nested move.
    EXPECT_EQ(zustaende, (QList<int>{dsInsert, dsBrowse}));
}

// A form refreshing its fields when a cancelled new last row goes away reads the row that is now current,
// never the one removed.
TEST_P(DataSetTest, ListenersOfACancelledNewLastRowReadTheRowThatIsNowCurrent) {
    RV_REQUIRE_DB(*t);
    auto ds = Kunden();
    ds->Open();
    QStringList gelesen;
    QObject::connect(ds.get(), &TDataSet::stateChanged, ds.get(), [&](int s) {
        // Append signals a state change too, so only the return to browse is recorded. The new row
        // was row 3 and just rows 0 to 2 remain, so the current row must already be corrected when
        // the signal arrives.
        if (s == dsBrowse)
            gelesen << ds->AsString(QStringLiteral("Name"));
    });
    ds->Last();
    ds->Append();
    ds->SetValue(QStringLiteral("Name"), QStringLiteral("verworfen"));
    ds->Cancel();
    EXPECT_EQ(gelesen, QStringList{QStringLiteral("Zach")});
    EXPECT_EQ(ds->AsString(QStringLiteral("Name")), QStringLiteral("Zach"));
}

TEST_P(DataSetTest, DeleteByKeyAfterItsHandlerAndVanishedRowsAreNotSilentlyLost) {
    RV_REQUIRE_DB(*t);
    auto ds = Kunden();
    QString deleted;
    ds->BeforeDelete = [&](TDataSet& d) { deleted = d.AsString(QStringLiteral("Name")); };
    ds->Open();
    ds->Locate(QStringLiteral("Kunde"), 11);
    ds->Delete();
    EXPECT_EQ(deleted, QStringLiteral("Berger"));
    EXPECT_EQ(ds->RecordCount(), 2);
    EXPECT_EQ(ds->AsString(QStringLiteral("Name")), QStringLiteral("Zach"));  // the next row becomes current
    EXPECT_EQ(DbName(1, 11), QStringLiteral("<fehlt>"));
    // The table held four rows over both firms; only one went, so customer 10 of firm 2 is still
    // there.
    EXPECT_EQ(Count(db(), QStringLiteral("Kunden")), 3);

    // A row another workstation deleted meanwhile: the edit is not reported as stored (on MySQL because
    // the connection counts the rows it found, as the program's connections do).
    Exec(db(), QStringLiteral("delete from Kunden where Kunde = 12"));
    // Customer 12 became current through the delete above and is still held in memory. The update
    // then matches no table row, and Post must raise.
    ds->Edit();
    ds->SetValue(QStringLiteral("Name"), QStringLiteral("weg"));
    EXPECT_THROW(ds->Post(), EDatenbankFehler);
}

TEST_P(DataSetTest, TableWithoutKeyIsWrittenBackByTheRowsOriginalValues) {
    RV_REQUIRE_DB(*t);
    Exec(db(), QStringLiteral("create table Texte (Nr integer, Text varchar(20))"));
    Exec(db(), QStringLiteral("insert into Texte (Nr, Text) values (1, 'a')"));
    Exec(db(), QStringLiteral("insert into Texte (Nr, Text) values (1, 'b')"));
    // In SQL a comparison with null by equals never matches, so finding this row by its old values
    // needs a null test.
    Exec(db(), QStringLiteral("insert into Texte (Nr, Text) values (2, null)"));
    TDataSet ds(db(), QStringLiteral("select * from Texte order by Nr, Text"));
    // No key columns are named, so all the old values have to identify the row. Both rows with Nr
    // 1 differ only in Text.
    ds.SetUpdateTable(QStringLiteral("Texte"));
    ds.Open();
    ds.Locate(QStringLiteral("Text"), QStringLiteral("b"));
    ds.Edit();
    ds.SetValue(QStringLiteral("Text"), QStringLiteral("B"));
    ds.Post();
    ds.Last();
    ds.Edit();
    ds.SetValue(QStringLiteral("Text"), QStringLiteral("war leer"));
    ds.Post();
    TQuery q(db(), QStringLiteral("select Text from Texte order by Nr, Text"));
    q.Open();
    QStringList texts;
    for (; !q.Eof(); q.Next())
        texts << q.AsString(QStringLiteral("Text"));
    texts.sort();  // MySQL orders without regard to case
    EXPECT_EQ(texts, (QStringList{QStringLiteral("B"), QStringLiteral("a"), QStringLiteral("war leer")}));
}

TEST_P(DataSetTest, TitleClickSortsInMemoryKeepsTheCurrentRecordAndRefreshRestoresIt) {
    RV_REQUIRE_DB(*t);
    // Each entry is the current sort, the clicked column and the sort that follows. The ascending
    // text has two blanks and the descending one has one; only an exact ascending match on the
    // same column turns to descending.
    const struct { const char* current; const char* field; const char* next; } rule[] = {
        {"", "Name", "Name  ASC"},
        {"Name  ASC", "Name", "Name DESC"},
        {"Name DESC", "Name", "Name  ASC"},
        {"Name  ASC", "Ort", "Ort  ASC"},
        {"Name ASC", "Name", "Name  ASC"},  // one blank is not the ascending text of the rule
    };
    for (const auto& r : rule)
        EXPECT_EQ(TDataSet::NextSortText(QString::fromLatin1(r.current), QString::fromLatin1(r.field)),
                  QString::fromLatin1(r.next));

    auto ds = Kunden();
    ds->AddCalculatedField(QStringLiteral("Anzeige"),
                           [](const TDataSet& d) {
                               return QVariant(QString(d.AsString(QStringLiteral("Ort")) + QStringLiteral(": ") + d.AsString(QStringLiteral("Name"))));
                           });
    ds->Open();
    ds->Locate(QStringLiteral("Kunde"), 12);
    ds->TitleClick(QStringLiteral("Name"));
    EXPECT_EQ(ds->Sort(), QStringLiteral("Name  ASC"));
    EXPECT_EQ(ds->AsString(QStringLiteral("Name")), QStringLiteral("Zach"));  // still on the same record
    EXPECT_EQ(ds->RecNo(), 2);
    ds->TitleClick(QStringLiteral("Name"));
    EXPECT_EQ(ds->Sort(), QStringLiteral("Name DESC"));
    // Ascending order is Berger, Maier, Zach, so Zach was row 2; reversed, the same record is row
    // 0.
    EXPECT_EQ(ds->RecNo(), 0);
    EXPECT_EQ(Names(*ds), (QStringList{QStringLiteral("Zach"), QStringLiteral("Maier"), QStringLiteral("Berger")}));
    ds->SetSort(QStringLiteral("Anzeige  ASC"));  // calculated fields sort too
    EXPECT_EQ(Names(*ds), (QStringList{QStringLiteral("Berger"), QStringLiteral("Zach"), QStringLiteral("Maier")}));
    ds->First();
    EXPECT_EQ(ds->AsString(QStringLiteral("Anzeige")), QStringLiteral("Graz: Berger"));
    // An empty sort brings back the order of the select, by customer number.
    ds->SetSort(QString());
    EXPECT_EQ(Names(*ds), (QStringList{QStringLiteral("Maier"), QStringLiteral("Berger"), QStringLiteral("Zach")}));

    // Refresh finds the record by key even when rows before it came or went.
    ds->Locate(QStringLiteral("Kunde"), 12);
    // Number 5 sorts in front, so Zach moves from row 2 to row 3. Keeping only the position would
    // land on Berger.
    Exec(db(), QStringLiteral("insert into Kunden (Firma, Kunde, Name) values (1, 5, 'Vorne')"));
    ds->Refresh();
    EXPECT_EQ(ds->RecordCount(), 4);
    EXPECT_EQ(ds->AsString(QStringLiteral("Name")), QStringLiteral("Zach"));
    const TDataSet::TPosition p = ds->Position();
    Exec(db(), QStringLiteral("delete from Kunden where Kunde = 12"));
    ds->Refresh();
    // Zach was row 3 of four; with three rows left, min(3, 2) gives row 2.
    EXPECT_EQ(ds->RecNo(), std::min(p.row, ds->RecordCount() - 1));  // gone: the same position, clamped
}

TEST_P(DataSetTest, RefreshWritesAPendingEditOrAppendInsteadOfDroppingIt) {
    RV_REQUIRE_DB(*t);
    auto ds = Kunden();
    ds->Open();
    ds->Locate(QStringLiteral("Kunde"), 11);
    ds->Edit();
    ds->SetValue(QStringLiteral("Name"), QStringLiteral("Berger neu"));
    // Refresh posts the pending change before it reads again, so the edit reaches the table
    // without an explicit Post.
    ds->Refresh();
    EXPECT_EQ(ds->State(), dsBrowse);
    EXPECT_EQ(DbName(1, 11), QStringLiteral("Berger neu"));
    EXPECT_EQ(ds->AsString(QStringLiteral("Name")), QStringLiteral("Berger neu"));

    ds->Append();
    ds->SetValue(QStringLiteral("Firma"), 1);
    ds->SetValue(QStringLiteral("Kunde"), 20);
    ds->SetValue(QStringLiteral("Name"), QStringLiteral("Neu"));
    ds->Refresh();
    EXPECT_EQ(DbName(1, 20), QStringLiteral("Neu"));
    EXPECT_EQ(ds->RecordCount(), 4);
}

TEST_P(DataSetTest, LocateFindsByColumnOrCalculatedFieldAndRefusesAnUnknownField) {
    RV_REQUIRE_DB(*t);
    auto ds = Kunden();
    ds->AddCalculatedField(QStringLiteral("Anzeige"), [](const TDataSet& d) {
        return QVariant(QString(d.AsString(QStringLiteral("Ort")) + QStringLiteral(": ") + d.AsString(QStringLiteral("Name"))));
    });
    ds->Open();
    EXPECT_TRUE(ds->Locate(QStringLiteral("anzeige"), QStringLiteral("Linz: Zach")));
    EXPECT_EQ(ds->AsInteger(QStringLiteral("Kunde")), 12);
    EXPECT_TRUE(ds->Locate(QStringLiteral("Name"), QStringLiteral("Berger")));
    EXPECT_EQ(ds->AsInteger(QStringLiteral("Kunde")), 11);
    // Graz and Zach both occur, but in different records, so the whole calculated text has to
    // match.
    EXPECT_FALSE(ds->Locate(QStringLiteral("Anzeige"), QStringLiteral("Graz: Zach")));
    EXPECT_EQ(ds->AsInteger(QStringLiteral("Kunde")), 11);  // not found: the current row stays
    EXPECT_THROW(ds->Locate(QStringLiteral("Gibtsnicht"), 1), EDatenbankFehler);
}

TEST_P(DataSetTest, AnUnknownSortFieldRaisesAndKeepsTheOrderAndTheGridUsable) {
    RV_REQUIRE_DB(*t);
    auto ds = Kunden();
    ds->Open();
    ds->SetSort(QStringLiteral("Name DESC"));
    // A view waits for the end of a reset once it was told of the beginning, so the two counts
    // must agree even when sorting raises.
    QSignalSpy begun(ds.get(), &QAbstractItemModel::modelAboutToBeReset);
    QSignalSpy ended(ds.get(), &QAbstractItemModel::modelReset);
    EXPECT_THROW(ds->SetSort(QStringLiteral("Gibtsnicht  ASC")), EDatenbankFehler);
    EXPECT_EQ(begun.count(), ended.count());
    EXPECT_EQ(ds->Sort(), QStringLiteral("Name DESC"));
    EXPECT_EQ(Names(*ds), (QStringList{QStringLiteral("Zach"), QStringLiteral("Maier"), QStringLiteral("Berger")}));

    // a new statement without the sort field: the open fails, the data set stays closed, the reset ends
    ds->SetSQL(QStringLiteral("select Firma, Kunde from Kunden"));
    EXPECT_THROW(ds->Open(), EDatenbankFehler);
    EXPECT_EQ(begun.count(), ended.count());
    EXPECT_FALSE(ds->Active());
    EXPECT_EQ(ds->rowCount(), 0);
}

TEST_P(DataSetTest, AGridShowsTheDataSetDirectly) {
    RV_REQUIRE_DB(*t);
    auto ds = Kunden();
    ds->AddCalculatedField(QStringLiteral("Doppelt"), [](const TDataSet& d) { return d.AsFloat(QStringLiteral("Umsatz")) * 2; });
    ds->Open();
    // The data set is the grid's model itself: what the model gives is what the grid shows.
    QAbstractItemModel* model = ds.get();
    EXPECT_EQ(model->rowCount(), 3);
    // Five table columns plus the calculated one, which comes last at index 5.
    EXPECT_EQ(model->columnCount(), 6);
    EXPECT_EQ(model->headerData(5, Qt::Horizontal).toString(), QStringLiteral("Doppelt"));
    EXPECT_EQ(model->data(model->index(1, 2)).toString(), QStringLiteral("Berger"));
    // Row 2 is customer 12, whose 18.0 is doubled.
    EXPECT_DOUBLE_EQ(model->data(model->index(2, 5)).toDouble(), 36.0);
    // A value being edited shows in the grid before it is posted.
    ds->MoveTo(1);
    ds->Edit();
    ds->SetValue(QStringLiteral("Name"), QStringLiteral("Berger neu"));
    EXPECT_EQ(model->data(model->index(1, 2)).toString(), QStringLiteral("Berger neu"));
    EXPECT_EQ(model->data(model->index(0, 2)).toString(), QStringLiteral("Maier"));
    // Leaving the row posts it.
    ds->Next();
    EXPECT_EQ(ds->State(), dsBrowse);
    EXPECT_EQ(DbName(1, 11), QStringLiteral("Berger neu"));
}

// Without this line the TEST_P bodies would not run at all; it supplies the dialects and the name
// suffix for each.
INSTANTIATE_TEST_SUITE_P(Dialekte, DataSetTest, AllDialects(), DialectParamName);
