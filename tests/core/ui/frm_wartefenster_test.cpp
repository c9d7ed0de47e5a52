#include "core/ui/frm_wartefenster.h"
#include "core/ui/application.h"
#include "core/clock.h"
#include "core/data/database.h"
#include "core/data/query.h"
#include "core/exceptions.h"
#include "core/paths.h"
#include "core/session.h"
#include "support/testdb.h"
#include "support/testsupport.h"

#include <QApplication>
#include <QLabel>
#include <QDir>
#include <QTemporaryDir>

namespace {
class WartefensterBackupTest : public RvTest {
protected:
    void SetUp() override {
        RvTest::SetUp();
        Session().JetDatabaseName = QStringLiteral("RudadaVidezad");
        t = std::make_unique<TTestDatabase>(TSqlDialect::SQLite, ProgramPath(QStringLiteral("RudadaVidezad.db")));
        TQuery(t->Db(), QStringLiteral("create table Artikelstamm (Artikel varchar(15) primary key)")).ExecSQL();
        SetMainDb(t->Db());
    }
    void TearDown() override {
        t.reset();
        RvTest::TearDown();
    }
    QStringList Leftovers() {
        QStringList files = QDir(home->path()).entryList(QDir::Files);
        files.removeAll(QStringLiteral("RudadaVidezad.db"));
        files.removeAll(QStringLiteral("RudadaVidezad.db-journal"));
        return files;
    }
    std::unique_ptr<TTestDatabase> t;
    QTemporaryDir target;
};

TEST_F(WartefensterBackupTest, BackupWithTheWaitWindowClosesItAfterwards) {
    // The window is shown before the work starts and closed afterwards, also after an error.
    struct ShowSpy : QObject {
        bool shown = false;
        bool eventFilter(QObject* o, QEvent* e) override {
            if (e->type() == QEvent::Show && o->objectName() == QLatin1String("frm_wartefenster"))
                shown = true;
            return false;
        }
    } spy;
    qApp->installEventFilter(&spy);
    EXPECT_TRUE(BackupDatenbank(target.path(), QDateTime(QDate(2024, 1, 2), QTime(3, 4))));
    EXPECT_TRUE(spy.shown);
    EXPECT_TRUE(!frm_wartefenster || !frm_wartefenster->isVisible());
    EXPECT_TRUE(QFileInfo::exists(target.filePath(QStringLiteral("RudadaVidezad020120240304.cab"))));

    // Without a main connection the file is looked up by name; it does not exist.
    SetMainDb(QSqlDatabase());
    Session().JetDatabaseName = QStringLiteral("Fehlt");
    EXPECT_THROW(BackupDatenbank(target.path(), Now()), ETestException);
    EXPECT_TRUE(!frm_wartefenster || !frm_wartefenster->isVisible());
    EXPECT_FALSE(QFileInfo::exists(ProgramPath(QStringLiteral("Fehlt.db"))));
    EXPECT_EQ(Leftovers(), QStringList());
    qApp->removeEventFilter(&spy);
}

} // namespace

// A statement that waits for another workstation's lock shows the wait window; past the wait it gives up
// with the German message, and the window is gone again.
TEST(SperrfensterTest, AWaitForAnotherWorkstationsLockShowsTheWaitWindowAndEndsInGerman) {
    TempProgramFolder home;
    TTestDatabase t(TSqlDialect::SQLite);
    ASSERT_TRUE(t.Available());
    TQuery(t.Db(), QStringLiteral("create table Protokoll (Aufzeichnung varchar(150))")).ExecSQL();
    QSqlDatabase andere = t.OpenSecondConnection();
    TQuery(andere, QStringLiteral("BEGIN IMMEDIATE")).ExecSQL();
    TQuery(andere, QStringLiteral("insert into Protokoll values ('anderer Platz')")).ExecSQL();

    InstallUiDienste();
    bool gesehen = false;
    TSperrAnzeige fenster = SetSperrAnzeige({});
    SetSperrAnzeige([&](bool wartet) {
        fenster(wartet);
        if (wartet)
            for (QWidget* w : QApplication::topLevelWidgets())
                if (auto* f = qobject_cast<Tfrm_wartefenster*>(w); f && f->isVisible())
                    gesehen = f->lbl_text->text().contains(QStringLiteral("anderen Arbeitsplatz"));
    });
    PrepareSqliteSession(t.Db(), 0);
    try {
        TQuery(t.Db(), QStringLiteral("insert into Protokoll values ('hier')")).ExecSQL();
        ADD_FAILURE() << "the lock was not seen";
    } catch (const EDatenbankGesperrt& e) {
        EXPECT_EQ(e.Message(), kDatenbankGesperrt);
    }
    EXPECT_TRUE(gesehen);
    for (QWidget* w : QApplication::topLevelWidgets())
        EXPECT_FALSE(qobject_cast<Tfrm_wartefenster*>(w) && w->isVisible());
    SetSperrAnzeige(fenster);
    TQuery(andere, QStringLiteral("ROLLBACK")).ExecSQL();
}
