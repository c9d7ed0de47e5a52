/*
 * Plays a user typing into a date field and follows the text through the binding into the dataset
 * and back to the field, once per SQL dialect.
 */
#include "core/ui/datenbindung.h"

#include "core/data/dataset.h"
#include "support/rulesdb.h"

#include <QLineEdit>

// A date field bound to a date-time column: what typing stores and what the field shows again.
class DatenbindungTest : public RulesDbTest {};

TEST_P(DatenbindungTest, ADateFieldStoresDaysAtMidnightClearsToNullAndIgnoresOtherText) {
    RV_REQUIRE_DB(*tdb);
    InsertRow(Db(), QStringLiteral("Sonderkonditionen"),
              {{QStringLiteral("Firma"), 1}, {QStringLiteral("Prioritaet"), 1}, {QStringLiteral("Kunde"), 5},
               {QStringLiteral("Artikel"), QStringLiteral("A1")}, {QStringLiteral("BisDatum"), QDateTime(QDate(2024, 5, 1), QTime(13, 45))}});
    TDataSet ds(Db(), QStringLiteral("select * from Sonderkonditionen"));
    ds.Open();
    QLineEdit bis;
    TFeldBindung bindung(&ds);
    bindung.Datum(&bis, QStringLiteral("BisDatum"));
    bindung.Lesen();
    // The row holds 13:45 as well, but the field shows the day alone.
    EXPECT_EQ(bis.text(), QStringLiteral("01.05.2024"));

    const struct {
        const char* getippt;
        QDateTime gespeichert;
        const char* gezeigt;
    } faelle[] = {
        {"3.7.2025", QDateTime(QDate(2025, 7, 3), QTime(0, 0)), "03.07.2025"},
        {"31.12.2030", QDateTime(QDate(2030, 12, 31), QTime(0, 0)), "31.12.2030"},
        {"31.02.2030", QDateTime(QDate(2030, 12, 31), QTime(0, 0)), "31.12.2030"},  // no date: the last one stays
        {"", QDateTime(), ""},
    };
    // The cases share one dataset and build on each other: 31.02.2030 is no date, so the value
    // from the case before it must remain.
    for (const auto& f : faelle) {
        const QString text = QString::fromLatin1(f.getippt);
        bis.setText(text);
        // setText does not emit textEdited, which Qt keeps for typing by the user, so the test
        // sends both signals itself.
        Q_EMIT bis.textEdited(text);
        Q_EMIT bis.editingFinished();
        // Nothing here calls for edit mode directly; the binding has to switch the dataset to it.
        EXPECT_EQ(ds.State(), dsEdit) << f.getippt;
        EXPECT_EQ(DateTimeFromVariant(ds.Value(QStringLiteral("BisDatum"))), f.gespeichert) << f.getippt;
        EXPECT_EQ(bis.text(), QString::fromLatin1(f.gezeigt)) << f.getippt;
    }
    EXPECT_TRUE(ds.Value(QStringLiteral("BisDatum")).isNull());
}

INSTANTIATE_TEST_SUITE_P(Dialekte, DatenbindungTest, AllDialects(), DialectParamName);
