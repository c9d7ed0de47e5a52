#include "masterdata/frm_artikeletiketten.h"

#include "core/paths.h"
#include "core/report/report.h"
#include "core/report/report_files.h"
#include "core/settingsstore.h"
#include "core/startup.h"
#include "core/uebergabe.h"
#include "core/ui/controls.h"
#include "masterdata/artikeletiketten.h"
#include "masterdata/artikelstamm.h"
#include "masterdata/masterdata_instances.h"
#include "support/rulesdb.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSettings>
#include <QSpinBox>
#include <QTabWidget>

class FrmArtikelEtikettenTest : public RulesDbTest {
protected:
    void SetUp() override {
        RulesDbTest::SetUp();
        if (!tdb->Available())
            return;
        GrantAllRights();
        ClearUebergabeZiele();
        InsertRow(Db(), QStringLiteral("Artikelgruppen"), {{QStringLiteral("Artikelgruppe"), 1}, {QStringLiteral("Name_AG"), QStringLiteral("Eisen")}});
        InsertRow(Db(), QStringLiteral("Artikelgruppen"), {{QStringLiteral("Artikelgruppe"), 2}, {QStringLiteral("Name_AG"), QStringLiteral("Holz")}});
        for (const char* nr : {"10", "11", "20"})
            InsertRow(Db(), QStringLiteral("Artikelstamm"),
                      {{QStringLiteral("Artikel"), QString::fromLatin1(nr)}, {QStringLiteral("Name_AR"), QStringLiteral("Artikel %1").arg(QString::fromLatin1(nr))},
                       {QStringLiteral("Artikelgruppe"), nr[0] == '1' ? 1 : 2}, {QStringLiteral("EANCode"), QString()},
                       {QStringLiteral("Exportiert"), 1}});
        QDir().mkpath(ProgramPath(QStringLiteral("Reports")));
        QDir().mkpath(ProgramPath(QStringLiteral("Reports_Original")));
        for (const char* ordner : {"Reports", "Reports_Original"})
            QFile::copy(QStringLiteral(RV_SOURCE_DIR "/Reports/ArtikelEtiketten.rtm"),
                        ProgramPath(QString::fromLatin1(ordner) + QStringLiteral("/ArtikelEtiketten.rtm")));
        // The settings store lives as long as the test run: each test starts without the form's settings.
        OpenProgramSettings()->remove(QStringLiteral("Tfrm_ArtikelEtiketten"));
        form = ArtikelEtikettenForm();
        form->Ausgabe = [this](TReport& r) {
            geraete << r.DeviceType;
            artikel << r.FieldText(QStringLiteral("Artikel"));
        };
    }
    void TearDown() override {
        if (form)
            delete form.data();
        OpenProgramSettings()->remove(QStringLiteral("Tfrm_ArtikelEtiketten"));
        ClearUebergabeZiele();
        RulesDbTest::TearDown();
    }
    QVariant Gespeichert(const QString& nr, const QString& feld) {
        TQuery q(Db(), QStringLiteral("select ") + feld + QStringLiteral(" as Wert from Artikelstamm where Artikel = :p"));
        q.Param(QStringLiteral("p"), nr).Open();
        return q.Field(QStringLiteral("Wert"));
    }
    QPointer<Tfrm_ArtikelEtiketten> form;
    QList<TReportDevice> geraete;
    QStringList artikel;
};

TEST_P(FrmArtikelEtikettenTest, PrefixDigitsAreStoredWhereTheArticleMasterReadsThem) {
    RV_REQUIRE_DB(*tdb);
    EXPECT_EQ(form->Praefix(), QStringLiteral("4300000"));
    const char ziffern[] = "2012345";
    for (int i = 0; i < 7; ++i)
        form->Praefixfelder[i]->setCurrentText(QString(QLatin1Char(ziffern[i])));
    EXPECT_EQ(EanPraefix(), QStringLiteral("2012345"));
    auto store = OpenProgramSettings();
    EXPECT_EQ(store->value(QStringLiteral("Tfrm_ArtikelEtiketten/cb_3.currentText")).toString(), QStringLiteral("1"));

    // A new form (the next run) shows them again; empty printer settings read as the defaults.
    delete form.data();
    store->setValue(QStringLiteral("Tfrm_ArtikelEtiketten/cb_zufuhr.currentText"), QString());
    store->sync();
    form = ArtikelEtikettenForm();
    EXPECT_EQ(form->Praefix(), QStringLiteral("2012345"));
    EXPECT_EQ(form->cb_drucker->currentText(), QStringLiteral("Default"));
    EXPECT_EQ(form->cb_papier->currentText(), QStringLiteral("Custom"));
    EXPECT_EQ(form->cb_zufuhr->currentText(), QStringLiteral("Default"));
}

TEST_P(FrmArtikelEtikettenTest, PreviewPrintsOnceThePrinterAsOftenAsAsked) {
    RV_REQUIRE_DB(*tdb);
    form->show();
    EXPECT_EQ(form->pc_1->currentWidget(), form->ts_gruppe);
    EXPECT_EQ(form->Druckanzahl(), 1);
    form->rg_barcode->Button(ebKeiner)->click();
    form->rg_artikelgruppe->Button(1)->click();
    form->ed_artikelgruppe->setCurrentIndex(form->ed_artikelgruppe->findData(2));
    form->ed_anzahl->setValue(3);
    form->btn_vorschau->click();
    EXPECT_EQ(geraete, QList<TReportDevice>{TReportDevice::Screen});
    geraete.clear();
    form->btn_drucken->click();
    EXPECT_EQ(geraete, QList<TReportDevice>(3, TReportDevice::Printer));
    EXPECT_EQ(artikel.last(), QStringLiteral("20"));

    // The article page: the count button pressed, "10" ten times.
    form->pc_1->setCurrentWidget(form->ts_artikel);
    form->ed_artikel->setText(QStringLiteral("11"));
    form->Druckanzahlknoepfe[5]->click();
    geraete.clear();
    form->btn_drucken->click();
    EXPECT_EQ(geraete.size(), 10);
    form->btn_vorschau->click();
    EXPECT_EQ(geraete.size(), 11);

    // With a barcode the article without a code has nothing to print.
    form->rg_barcode->Button(ebEan13)->click();
    prompts->Expect(QStringLiteral("keine Daten für Druck!"));
    form->btn_drucken->click();
    EXPECT_EQ(geraete.size(), 11);
}

TEST_P(FrmArtikelEtikettenTest, TheAutomaticCodeOfASingleArticleIsSavedThroughTheArticleRules) {
    RV_REQUIRE_DB(*tdb);
    form->pc_1->setCurrentWidget(form->ts_artikel);
    form->cb_autoean13->setChecked(true);
    form->rg_barcode->Button(ebEan13)->click();
    form->ed_artikel->setText(QStringLiteral("10"));

    // Without the right nothing is stored, so there is nothing with a code to print.
    Session().UserRights[brArtikeldaten] = false;
    prompts->Expect(QStringLiteral("Sie haben nicht die Berechtigung um Artikeldaten zu ändern!"));
    prompts->Expect(QStringLiteral("keine Daten für Druck!"));
    EXPECT_FALSE(form->Drucken(true));
    EXPECT_TRUE(Gespeichert(QStringLiteral("10"), QStringLiteral("EANCode")).toString().isEmpty());

    Session().UserRights[brArtikeldaten] = true;
    EXPECT_TRUE(form->Drucken(true));
    const QString code = Gespeichert(QStringLiteral("10"), QStringLiteral("EANCode")).toString();
    EXPECT_TRUE(code.startsWith(QStringLiteral("4300000"))) << code.toStdString();
    EXPECT_TRUE(IstGueltigerEan13(code));
    EXPECT_EQ(Gespeichert(QStringLiteral("10"), QStringLiteral("Exportiert")).toInt(), 0);
    EXPECT_EQ(Gespeichert(QStringLiteral("10"), QStringLiteral("Benutzer")).toString(), QStringLiteral("tester"));
    EXPECT_EQ(CountRows(Db(), QStringLiteral("Protokoll"), QStringLiteral("Aufzeichnung = 'Artikel: 10'")), 1);
    // A code there is kept.
    EXPECT_TRUE(form->Drucken(true));
    EXPECT_EQ(Gespeichert(QStringLiteral("10"), QStringLiteral("EANCode")).toString(), code);
}

TEST_P(FrmArtikelEtikettenTest, TemplateCommandsAndTheArticleHandOver) {
    RV_REQUIRE_DB(*tdb);
    QString vorlage;
    form->DesignerOeffnen = [&](const QString& v) { vorlage = v; };
    form->btn_designer->click();
    EXPECT_EQ(vorlage, ReportTemplatePath(QStringLiteral("ArtikelEtiketten.rtm")));

    // Restoring twice in a row works twice.
    QFile geaendert(vorlage);
    ASSERT_TRUE(geaendert.open(QIODevice::WriteOnly | QIODevice::Truncate));
    geaendert.write("kaputt");
    geaendert.close();
    for (int i = 0; i < 2; ++i) {
        prompts->Expect(QStringLiteral("Wirklich Original wiederherstellen?"), mrYes);
        prompts->Expect(QStringLiteral("Original wurde wiederhergestellt!"));
        form->btn_original->click();
    }
    QFile wieder(vorlage);
    ASSERT_TRUE(wieder.open(QIODevice::ReadOnly));
    EXPECT_TRUE(wieder.readAll().contains("rp_artikeletiketten"));

    // The article master hands its article over with code 23.
    RegisterMasterdataInstances();
    EXPECT_EQ(UebergebeArtikel(akArtikelEtiketten, {QStringLiteral("20"), QStringLiteral("Brett")}), TUebergabeErgebnis::Uebernommen);
    EXPECT_EQ(form->ed_artikel->text(), QStringLiteral("20"));
    EXPECT_EQ(form->lbl_artikelbez->text(), QStringLiteral("Brett"));
    // A typed number shows its name.
    form->ed_artikel->setText(QStringLiteral("11"));
    form->ed_artikelExit();
    EXPECT_EQ(form->lbl_artikelbez->text(), QStringLiteral("Artikel 11"));
}

INSTANTIATE_TEST_SUITE_P(Eingebettet, FrmArtikelEtikettenTest, AllDialects(), DialectParamName);
