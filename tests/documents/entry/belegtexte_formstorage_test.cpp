#include "core/settingsstore.h"
#include "core/ui/formstorage.h"
#include "documents/rules/belegtexte.h"
#include "support/testsupport.h"

#include <QCheckBox>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QSettings>
#include <QWidget>

namespace {

class BelegtexteFormstorageTest : public RvTest {
protected:
    void SetUp() override {
        RvTest::SetUp();
        OpenProgramSettings()->remove(kBelegEditorSektion);
    }
};

// The editor keeps its controls with its form storage; the service reads what that storage wrote.
TEST_F(BelegtexteFormstorageTest, ReadsWhatTheEditorsFormStorageKeeps) {
    QWidget form;
    auto* caption = new QLineEdit(&form);
    caption->setObjectName(QStringLiteral("ed_lieferscheinnummerreport_ls_e"));
    caption->setText(QStringLiteral("Delivery note No."));
    auto* body = new QPlainTextEdit(&form);
    body->setObjectName(QStringLiteral("me_body_ls_f"));
    body->setPlainText(QStringLiteral("Bonjour,\n\nà bientôt"));
    auto* betraege = new QCheckBox(&form);
    betraege->setObjectName(QStringLiteral("cb_lieferscheinbetraegeanzeigen"));
    betraege->setChecked(false);
    auto* bearbeiter = new QLineEdit(&form);
    bearbeiter->setObjectName(QStringLiteral("ed_bearbeiter_ls"));
    bearbeiter->setText(QStringLiteral("Frau Lang"));
    TFormStorage storage(&form);
    storage.IniSection = kBelegEditorSektion;
    for (QObject* c : {static_cast<QObject*>(caption), static_cast<QObject*>(body), static_cast<QObject*>(betraege),
                       static_cast<QObject*>(bearbeiter)})
        storage.StoredProps << BelegTextSchluessel(c->objectName());
    storage.Save();

    EXPECT_EQ(TBelegTexte(1).Text(QStringLiteral("ed_lieferscheinnummerreport_ls")), QStringLiteral("Delivery note No."));
    EXPECT_EQ(TBelegTexte(0).Text(QStringLiteral("ed_lieferscheinnummerreport_ls")), QStringLiteral("Lieferschein Nr."));
    EXPECT_EQ(TBelegTexte(2).MailText(baLieferschein), QStringLiteral("Bonjour,\n\nà bientôt"));
    const TBelegSeitenOptionen o = ReadBelegSeitenOptionen(baLieferschein);
    EXPECT_FALSE(o.BetraegeAnzeigen);
    EXPECT_EQ(o.Bearbeiter, QStringLiteral("Frau Lang"));
    EXPECT_TRUE(o.Firmenkopf);  // never stored: the default
    EXPECT_FALSE(o.BearbeiterVonLogin);

    // an empty text the user stored stays empty; it does not fall back to the default
    TBelegTexte::Speichern(QStringLiteral("ed_mwstreport"), 0, QString());
    EXPECT_EQ(TBelegTexte(0).Text(QStringLiteral("ed_mwstreport")), QString());
}

}  // namespace
