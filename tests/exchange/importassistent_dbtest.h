#pragma once

// The database the import wizards' tests write into: an article group 7 with the template article "VORLAGE",
// the rights to change articles and customers, this program run's session id and a fixed day (20 March
// 2024); messages are accepted and recorded.

#include "core/clock.h"
#include "core/session.h"
#include "support/rulesdb.h"

#include <memory>

class ImportDbTest : public RulesDbTest {
protected:
    void SetUp() override {
        RulesDbTest::SetUp();
        if (IsSkipped())
            return;
        uhr = std::make_unique<FixedClock>(QDateTime(QDate(2024, 3, 20), QTime(9, 0)));
        Session().UserRights[brArtikeldaten] = true;
        Session().UserRights[brKundendaten] = true;
        Session().CurrentSessionId = QStringLiteral("SITZUNG42");
        prompts->AllowMessages();
        InsertRow(Db(), QStringLiteral("Artikelgruppen"), {{"Artikelgruppe", 7}, {"Name_AG", "Vorlagen"}});
        InsertRow(Db(), QStringLiteral("Artikelstamm"), {{"Artikel", "VORLAGE"}, {"Name_AR", "Vorlage"}, {"Artikelgruppe", 7}});
    }
    void TearDown() override {
        uhr.reset();
        RulesDbTest::TearDown();
    }
    std::unique_ptr<FixedClock> uhr;
};
