#include "masterdata/frm_artikelstammdaten.h"

#include "core/data/dataset.h"
#include "core/data/einstellungen.h"
#include "core/data/sqlwindowmodel.h"
#include "core/paths.h"
#include "core/report/report.h"
#include "core/settingsstore.h"
#include <QSettings>
#include "core/startup.h"
#include "core/uebergabe.h"
#include "core/ui/controls.h"
#include "core/ui/fenstergrid.h"
#include "masterdata/artikeletiketten.h"
#include "masterdata/frm_artikeletiketten.h"
#include "support/rulesdb.h"
#include "core/rules/utils.h"
#include "masterdata/kamerabild.h"
#include "sanetest.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QApplication>
#include <QTest>

// The pages of the article master beyond the record: stock, prices, picture, till button, labels.
class FrmArtikelSeitenTest : public RulesDbTest {
protected:
    void SetUp() override {
        RulesDbTest::SetUp();
        if (!tdb->Available())
            return;
        QLocale::setDefault(QLocale(QLocale::German, QLocale::Austria));
        GrantAllRights();
        ClearUebergabeZiele();
        // The settings store lives as long as the test run: each test starts without the forms' settings.
        for (const char* name : {"Tfrm_ArtikelEtiketten", "Tfrm_artikelstammdaten"})
            OpenProgramSettings()->remove(QString::fromLatin1(name));
        Session().NegativerLagerbestandErlaubt = false;
        Session().LagerorteAktiv = false;
        InsertRow(Db(), QStringLiteral("Artikelgruppen"), {{QStringLiteral("Artikelgruppe"), 1}, {QStringLiteral("Name_AG"), QStringLiteral("Eisen")}});
        InsertRow(Db(), QStringLiteral("Einstellungen"), {{QStringLiteral("ArtikelPreisart"), 0}, {QStringLiteral("Lagerchronologie"), 1}});
        InsertRow(Db(), QStringLiteral("MWST"),
                  {{QStringLiteral("Firma"), 1}, {QStringLiteral("GueltigAb"), QDateTime(QDate(2020, 1, 1), QTime(0, 0))},
                   {QStringLiteral("MWST_A"), 20.0}, {QStringLiteral("MWST_B"), 10.0}, {QStringLiteral("MWST_C"), 13.0},
                   {QStringLiteral("MWST_D"), 0.0}});
        const struct {
            const char* nr;
            const char* name;
            int lager;
            double bestand;
            const char* ean;
        } zeilen[] = {{"4711", "Schraube", 1, 10, ""}, {"4712", "Mutter", 0, 3, "4006381333931"}};
        for (const auto& z : zeilen)
            InsertRow(Db(), QStringLiteral("Artikelstamm"),
                      {{QStringLiteral("Artikel"), QString::fromLatin1(z.nr)}, {QStringLiteral("Name_AR"), QString::fromLatin1(z.name)},
                       {QStringLiteral("Suchbegriff"), QString::fromLatin1(z.name).toUpper()}, {QStringLiteral("Artikelgruppe"), 1},
                       {QStringLiteral("Lagerfuehrung"), z.lager}, {QStringLiteral("Lagerbestand"), z.bestand},
                       {QStringLiteral("Preis1"), 10.0}, {QStringLiteral("MWST"), 1}, {QStringLiteral("Exportiert"), 1},
                       {QStringLiteral("EANCode"), QString::fromLatin1(z.ean)}});
    }
    void TearDown() override {
        if (form)
            delete form.data();
        if (frm_ArtikelEtiketten)
            delete frm_ArtikelEtiketten.data();
        for (const char* name : {"Tfrm_ArtikelEtiketten", "Tfrm_artikelstammdaten"})
            OpenProgramSettings()->remove(QString::fromLatin1(name));
        ClearUebergabeZiele();
        QLocale::setDefault(QLocale::c());
        RulesDbTest::TearDown();
    }
    void Oeffne(const QString& artikel = QStringLiteral("4711")) {
        form = OeffneArtikelstamm(akKeiner, artikel);
        ASSERT_EQ(form->tbl_artikeln->AsString(QStringLiteral("Artikel")), artikel);
    }
    QVariant Gespeichert(const QString& artikel, const QString& feld) {
        TQuery q(Db(), QStringLiteral("select ") + feld + QStringLiteral(" as Wert from Artikelstamm where Artikel = :p"));
        q.Param(QStringLiteral("p"), artikel).Open();
        return q.Field(QStringLiteral("Wert"));
    }
    QVariant Historie(int row, int column) { return form->qry_lagerchronologie->index(row, column).data(); }
    int GridZeile(const QString& artikel) { return form->m_artikel->RowOfKey({artikel}); }
    QPointer<Tfrm_artikelstammdaten> form;
};

TEST_P(FrmArtikelSeitenTest, ManualBookingsShowInTheHistoryAndTheGrid) {
    RV_REQUIRE_DB(*tdb);
    Oeffne();
    // With the history on, the stock is booked only here.
    EXPECT_TRUE(form->cb_lagerchronologie->isChecked());
    EXPECT_TRUE(form->ed_lagerbestand->isReadOnly());
    EXPECT_FALSE(form->btn_rechnerlager->isEnabled());
    EXPECT_TRUE(form->btn_hinzu->isEnabled());

    form->ed_bar_l->setText(QStringLiteral("5"));
    form->btn_hinzuClick();
    EXPECT_EQ(form->ed_bar_l->text(), QStringLiteral("0"));
    EXPECT_EQ(form->m_artikel->Value(GridZeile(QStringLiteral("4711")), QStringLiteral("Lagerbestand")).toDouble(), 15);
    EXPECT_EQ(form->ed_lagerbestand->text(), QStringLiteral("15"));
    ASSERT_EQ(form->qry_lagerchronologie->RowCount(), 1);
    EXPECT_EQ(Historie(0, 1).toDouble(), 5);
    EXPECT_EQ(Historie(0, 2).toDouble(), 10);
    EXPECT_EQ(Historie(0, 3).toDouble(), 15);
    EXPECT_EQ(Historie(0, 8).toString(), QStringLiteral("Lagerzugang Artikelstamm"));

    // "-" 17 on 15 without negative stock: cut to 15; the newest row first.
    form->ed_bar_l->setText(QStringLiteral("17"));
    form->btn_wegClick();
    EXPECT_EQ(Gespeichert(QStringLiteral("4711"), QStringLiteral("Lagerbestand")).toDouble(), 0);
    ASSERT_EQ(form->qry_lagerchronologie->RowCount(), 2);
    EXPECT_EQ(Historie(0, 1).toDouble(), -15);
    EXPECT_EQ(Historie(0, 3).toDouble(), 0);

    form->ed_bar_l->setText(QStringLiteral("2,5"));
    form->btn_hinzuClick();
    EXPECT_EQ(Gespeichert(QStringLiteral("4711"), QStringLiteral("Lagerbestand")).toDouble(), 2.5);

    const struct {
        const char* menge;
        const char* meldung;
        bool recht;
    } abgelehnt[] = {{"abc", "keine gültige Menge!", true},
                     {"", "keine gültige Menge!", true},
                     {"3", "Sie haben nicht die Berechtigung um Artikeldaten zu ändern!", false}};
    for (const auto& a : abgelehnt) {
        Session().UserRights[brArtikeldaten] = a.recht;
        form->ed_bar_l->setText(QString::fromUtf8(a.menge));
        prompts->Expect(QString::fromUtf8(a.meldung));
        form->btn_hinzuClick();
    }
    Session().UserRights[brArtikeldaten] = true;
    EXPECT_EQ(CountRows(Db(), QStringLiteral("LagerChronologie")), 3);

    // An article without stock keeping.
    form->gr_artikeln->SelectRow(GridZeile(QStringLiteral("4712")));
    EXPECT_EQ(form->qry_lagerchronologie->RowCount(), 0);
    form->ed_bar_l->setText(QStringLiteral("1"));
    prompts->Expect(QStringLiteral("Artikel hat keine Lagerführung.Siehe Artikelstamm!"));
    form->btn_hinzuClick();
    EXPECT_EQ(Gespeichert(QStringLiteral("4712"), QStringLiteral("Lagerbestand")).toDouble(), 3);
}

TEST_P(FrmArtikelSeitenTest, WithoutTheHistoryTheStockIsTypedOrCalculated) {
    RV_REQUIRE_DB(*tdb);
    Oeffne();
    form->cb_lagerchronologie->click();
    EXPECT_EQ(ReadLagerchronologie(), 0);
    EXPECT_FALSE(Session().LagerchronologieEnabled);
    EXPECT_FALSE(form->ed_lagerbestand->isReadOnly());
    EXPECT_TRUE(form->btn_rechnerlager->isEnabled());
    EXPECT_FALSE(form->btn_hinzu->isEnabled());
    EXPECT_EQ(form->qry_lagerchronologie->RowCount(), 0);

    prompts->Expect(QStringLiteral("Lagerbestand"), mrOk, QStringLiteral("12+3*2"));
    form->btn_rechnerlagerClick();
    EXPECT_EQ(form->tbl_artikeln->State(), dsEdit);
    EXPECT_EQ(form->ed_lagerbestand->text(), QStringLiteral("18"));
    // A result of 0 is not taken.
    prompts->Expect(QStringLiteral("Lagerbestand"), mrOk, QStringLiteral("3-3"));
    form->btn_rechnerlagerClick();
    EXPECT_EQ(form->tbl_artikeln->AsFloat(QStringLiteral("Lagerbestand")), 18);
    form->btn_uebernehmenClick();
    EXPECT_EQ(Gespeichert(QStringLiteral("4711"), QStringLiteral("Lagerbestand")).toDouble(), 18);
}

TEST_P(FrmArtikelSeitenTest, StoresAndTheHistoryDecideWhereStockIsBooked) {
    RV_REQUIRE_DB(*tdb);
    Oeffne();
    const struct {
        bool lagerorte, chronik;
        bool bestandGesperrt, groessenGesperrt, rechner, lagerorteSichtbar, lagerorteAktiv, buchen;
    } faelle[] = {
        {false, true, true, false, false, false, false, true},
        {false, false, false, false, true, false, false, false},
        {true, false, true, true, false, true, true, false},
        {true, true, true, true, false, true, false, true},
    };
    for (const auto& f : faelle) {
        Session().LagerorteAktiv = f.lagerorte;
        // Clicking the switch stores it and sets every state anew.
        form->cb_lagerchronologie->setChecked(!f.chronik);
        form->cb_lagerchronologie->click();
        const std::string fall = std::to_string(f.lagerorte) + "/" + std::to_string(f.chronik);
        EXPECT_EQ(ReadLagerchronologie(), f.chronik ? 1 : 0) << fall;
        EXPECT_EQ(form->ed_lagerbestand->isReadOnly(), f.bestandGesperrt) << fall;
        for (QLineEdit* e : form->GroessenLager)
            EXPECT_EQ(e->isReadOnly(), f.groessenGesperrt) << fall;
        EXPECT_EQ(form->btn_rechnerlager->isEnabled(), f.rechner) << fall;
        EXPECT_EQ(!form->btn_lagerorte->isHidden(), f.lagerorteSichtbar) << fall;
        EXPECT_EQ(form->btn_lagerorte->isEnabled(), f.lagerorteAktiv) << fall;
        EXPECT_EQ(form->btn_hinzu->isEnabled(), f.buchen) << fall;
        EXPECT_EQ(form->btn_weg->isEnabled(), f.buchen) << fall;
    }

    // "Lagerorte" saves the pending edit and gives every stock-keeping article its row in every store before
    // the storage-location form opens.
    InsertRow(Db(), QStringLiteral("Lagerorte"), {{QStringLiteral("LagerortID"), 1}, {QStringLiteral("Name_LG"), QStringLiteral("Halle")}});
    static int geoeffnet = 0;
    geoeffnet = 0;
    RegisterFormOpener(QStringLiteral("Tfrm_lagerorte"), [](const QString&) { ++geoeffnet; });
    form->tbl_artikeln->Edit();
    form->tbl_artikeln->SetValue(QStringLiteral("Mindestbestand"), 4);
    form->btn_lagerorteClick();
    EXPECT_EQ(geoeffnet, 1);
    EXPECT_EQ(form->tbl_artikeln->State(), dsBrowse);
    EXPECT_EQ(Gespeichert(QStringLiteral("4711"), QStringLiteral("Mindestbestand")).toDouble(), 4);
    EXPECT_EQ(CountRows(Db(), QStringLiteral("Lagerstamm"), QStringLiteral("LagerortID = 1 and Artikel = '4711'")), 1);
    EXPECT_EQ(CountRows(Db(), QStringLiteral("Lagerstamm"), QStringLiteral("Artikel = '4712'")), 0);
    // Registered as a picker, the storage-location form opens on the article.
    QString positioniert;
    RegisterAuswahlOpener(QStringLiteral("Tfrm_lagerorte"), [&](TAufrufKontext, const QString& nummer) { positioniert = nummer; });
    form->btn_lagerorteClick();
    EXPECT_EQ(positioniert, QStringLiteral("4711"));
    EXPECT_EQ(geoeffnet, 1);
    Session().LagerorteAktiv = false;
}

TEST_P(FrmArtikelSeitenTest, PricesAreCalculatedFromTheSchemesOfTheDatabase) {
    RV_REQUIRE_DB(*tdb);
    Oeffne();
    form->pc_artikeln->setCurrentWidget(form->ts_preiskalkulation);
    form->KalkNamen[1]->setText(QStringLiteral("  "));
    form->KalkNamen[2]->setText(QStringLiteral("Handel"));
    const char* prozente[] = {"200", "180,00%", "160"};
    for (int p = 0; p < 3; ++p)
        form->KalkProzente[2 * 6 + p]->setText(QString::fromLatin1(prozente[p]));
    // Leaving the page stores the schemes for every workstation.
    form->pc_artikeln->setCurrentWidget(form->ts_artikeln);
    bool gespeichert = false;
    const TKalkulationsschemas schemas = LeseKalkulationsschemas(Db(), &gespeichert);
    EXPECT_TRUE(gespeichert);
    EXPECT_EQ(schemas[2].Prozent, (std::array<double, 6>{200, 180, 160, 0, 0, 0}));
    EXPECT_EQ(form->ed_preiskalkulation->itemText(2), QStringLiteral("LEER"));
    EXPECT_EQ(form->ed_preiskalkulation->itemText(3), QStringLiteral("Handel"));

    form->ed_preiskalkulation->setCurrentIndex(3);
    Q_EMIT form->ed_preiskalkulation->activated(3);
    // typed into the field entered, as a user does (a field not entered shows the price's cents)
    QApplication::setActiveWindow(form);
    ASSERT_TRUE(QTest::qWaitForWindowActive(form));
    form->ed_einkaufspreis->setFocus(Qt::TabFocusReason);
    QTest::keyClicks(form->ed_einkaufspreis, QStringLiteral("2,345"));
    prompts->Expect(QStringLiteral("Preise wirklich kalkulieren?"), mrNo);
    form->btn_kalkulierenClick();
    EXPECT_EQ(form->tbl_artikeln->State(), dsBrowse);
    EXPECT_EQ(Gespeichert(QStringLiteral("4711"), QStringLiteral("Preiskalkulation")).toInt(), 3);
    EXPECT_EQ(Gespeichert(QStringLiteral("4711"), QStringLiteral("Preis1")).toDouble(), 10);

    prompts->Expect(QStringLiteral("Preise wirklich kalkulieren?"), mrYes);
    form->btn_kalkulierenClick();
    const double erwartet[] = {4.69, 4.22, 3.75, 0, 0, 0};
    for (int p = 0; p < 6; ++p)
        EXPECT_DOUBLE_EQ(Gespeichert(QStringLiteral("4711"), QStringLiteral("Preis%1").arg(p + 1)).toDouble(), erwartet[p]);
    EXPECT_EQ(CountRows(Db(), QStringLiteral("Protokoll"), QStringLiteral("Aufzeichnung like 'Artikel: 4711 Preis1 10,00>4,69%'")), 1);

    // Another workstation shows and calculates with the same schemes.
    delete form.data();
    Oeffne();
    EXPECT_EQ(form->KalkNamen[2]->text(), QStringLiteral("Handel"));
    EXPECT_EQ(form->KalkProzente[2 * 6 + 1]->text(), QStringLiteral("180,00%"));
}

TEST_P(FrmArtikelSeitenTest, SwitchingToGrossWarnsAndConvertsThePricesWhenAsked) {
    RV_REQUIRE_DB(*tdb);
    Oeffne();
    prompts->Expect(QStringLiteral("Diese Einstellung gilt für alle Artikel!"));
    prompts->Expect(QStringLiteral("in Bruttopreise umgerechnet"), mrNo);
    form->rg_preisart->Button(1)->click();
    EXPECT_EQ(ReadArtikelPreisart(), 1);
    EXPECT_EQ(Session().CurrentPreisart, 1);
    EXPECT_EQ(Gespeichert(QStringLiteral("4711"), QStringLiteral("Preis1")).toDouble(), 10);

    prompts->Expect(QStringLiteral("Diese Einstellung gilt für alle Artikel!"));
    prompts->Expect(QStringLiteral("in Nettopreise umgerechnet"), mrYes);
    form->rg_preisart->Button(0)->click();
    EXPECT_EQ(Gespeichert(QStringLiteral("4711"), QStringLiteral("Preis1")).toDouble(), 8.33);
    EXPECT_EQ(form->DBEdit4->text(), QStringLiteral("8,33"));

    // Showing the form on "Brutto" asks nothing.
    WriteArtikelPreisart(1);
    delete form.data();
    Oeffne();
    EXPECT_EQ(form->rg_preisart->ItemIndex(), 1);
    EXPECT_EQ(prompts->Remaining(), 0);
}

TEST_P(FrmArtikelSeitenTest, PicturesAreChosenFromTheArchiveOrAnyFolder) {
    RV_REQUIRE_DB(*tdb);
    auto bild = [&](const QString& pfad) {
        QDir().mkpath(QFileInfo(pfad).absolutePath());
        QImage b(300, 100, QImage::Format_RGB32);
        b.fill(Qt::blue);
        b.save(pfad);
        return pfad;
    };
    const QString archiv = bild(ProgramPath(QStringLiteral("BilderArchiv/bild.png")));
    const QString fremd = bild(home->file(QStringLiteral("fotos/aussen.png")));
    Oeffne();
    QString gewaehlt;
    QString ordner;
    form->DateiWaehlen = [&](const QString&, const QString& o, const QString&) {
        ordner = o;
        return gewaehlt;
    };
    gewaehlt = archiv;
    form->ed_bildButtonClick();
    EXPECT_TRUE(ordner.endsWith(QStringLiteral("BilderArchiv/")));
    EXPECT_EQ(form->tbl_artikeln->State(), dsEdit);
    EXPECT_EQ(form->ed_bild->text(), QStringLiteral("bild.png"));
    EXPECT_EQ(form->im_bild->width(), 260);  // scaled to fit 260 x 160
    EXPECT_LE(form->im_bild->height(), 87);
    EXPECT_FALSE(form->im_bild->pixmap().isNull());
    gewaehlt = fremd;
    form->ed_bildButtonClick();
    EXPECT_EQ(form->ed_bild->text(), QFileInfo(fremd).absoluteFilePath());
    form->btn_cancelClick();

}

// The camera button takes a picture from a source SANE offers (its test backend stands in for a scanner): it
// needs the article's name, says when no camera software is there, lets the user choose the source, and
// stores the picture fitted into 256 x 193 under the article's name with the row.
TEST_P(FrmArtikelSeitenTest, TheCameraTakesAPictureFromTheChosenSourceIntoTheArchive) {
    RV_REQUIRE_DB(*tdb);
    Oeffne();
    QList<TBildquelle> angeboten;
    QString gewaehlt;
    form->QuelleWaehlen = [&](const QList<TBildquelle>& quellen) {
        angeboten = quellen;
        return gewaehlt;
    };
    form->tbl_artikeln->Edit();
    form->tbl_artikeln->SetValue(QStringLiteral("Name_AR"), QStringLiteral(" "));
    prompts->Expect(QStringLiteral("Sie müssen zuerst den Artikelnamen vergeben!"));
    form->btn_cameraClick();
    EXPECT_TRUE(angeboten.isEmpty());
    form->tbl_artikeln->SetValue(QStringLiteral("Name_AR"), QStringLiteral("Rot/Wein"));
    {
        // no backend at all, as on a machine without camera software
        SaneKonfiguration ohne("");
        prompts->Expect(QStringLiteral("Twain (Kamerasoftware) ist nicht installiert."));
        form->btn_cameraClick();
        EXPECT_TRUE(angeboten.isEmpty());
    }
    SaneKonfiguration sane("test", "mode Color");
    QSize roh;
    {
        // SANE is one per program: this one ends before the button starts its own
        const std::unique_ptr<TKamera> kamera = TKamera::Laden();
        if (!kamera)
            GTEST_SKIP() << "SANE (libsane.so.1) is not installed";
        roh = kamera->Erfassen(QStringLiteral("test:1")).size();
    }
    ASSERT_FALSE(roh.isEmpty());

    // cancelled: nothing stored, the row stays as it was
    form->btn_cameraClick();
    ASSERT_EQ(angeboten.size(), 2);
    EXPECT_EQ(angeboten.at(1).Name, QStringLiteral("test:1"));
    EXPECT_FALSE(QFileInfo::exists(ProgramPath(QStringLiteral("BilderArchiv/Rot_Wein.bmp"))));
    EXPECT_EQ(form->tbl_artikeln->State(), dsEdit);

    gewaehlt = QStringLiteral("test:1");
    form->btn_cameraClick();
    EXPECT_EQ(Gespeichert(QStringLiteral("4711"), QStringLiteral("Bildpfad")).toString(), QStringLiteral("Rot_Wein.bmp"));
    EXPECT_EQ(Gespeichert(QStringLiteral("4711"), QStringLiteral("Name_AR")).toString(), QStringLiteral("Rot/Wein"));
    EXPECT_EQ(form->tbl_artikeln->State(), dsBrowse);
    const QImage gespeichert(ProgramPath(QStringLiteral("BilderArchiv/Rot_Wein.bmp")));
    // 157 x 196 at 50 dpi: as high as the box allows, the width in the scan's ratio
    EXPECT_EQ(gespeichert.size(), FitBitmapSize(roh, 256, 193));
    EXPECT_EQ(gespeichert.height(), 193);
    EXPECT_NEAR(double(gespeichert.width()) / gespeichert.height(), double(roh.width()) / roh.height(), 0.01);
    EXPECT_FALSE(form->im_bild->pixmap().isNull());
    EXPECT_EQ(form->ed_bild->text(), QStringLiteral("Rot_Wein.bmp"));
}

TEST_P(FrmArtikelSeitenTest, TheTillButtonTakesItsColourAndItsTwoTexts) {
    RV_REQUIRE_DB(*tdb);
    Oeffne();
    bool ok = false;
    form->FarbeWaehlen = [&](QColor& farbe) {
        farbe = QColor(0x11, 0x22, 0x33);
        return ok;
    };
    form->btn_farbeClick();
    EXPECT_EQ(form->tbl_artikeln->State(), dsEdit);  // cancelled: the row stays in edit state
    form->btn_cancelClick();
    ok = true;
    form->btn_farbeClick();
    EXPECT_EQ(Gespeichert(QStringLiteral("4711"), QStringLiteral("ButtonFarbe")).toLongLong(), 0x332211);
    EXPECT_TRUE(form->btn_farbe->styleSheet().contains(QStringLiteral("#112233")));
    QTest::keyClicks(form->ed_buttontext1, QStringLiteral("Cola"));
    QTest::keyClicks(form->ed_buttontext2, QStringLiteral("  "));
    EXPECT_EQ(form->btn_farbe->text(), QStringLiteral("Cola"));
    QTest::keyClicks(form->ed_buttontext2, QStringLiteral("0,5"));
    EXPECT_EQ(form->btn_farbe->text(), QStringLiteral("Cola\n\r  0,5"));
}

TEST_P(FrmArtikelSeitenTest, SupplierPickWritesNumberAndNameIntoTheArticle) {
    RV_REQUIRE_DB(*tdb);
    TAufrufKontext code = akKeiner;
    QString nummer;
    RegisterAuswahlOpener(QStringLiteral("Tfrm_lieferanten"), [&](TAufrufKontext c, const QString& n) {
        code = c;
        nummer = n;
    });
    Oeffne();
    form->tbl_artikeln->Edit();
    form->tbl_artikeln->SetValue(QStringLiteral("Lieferant2"), 12);
    form->btn_uebernehmenClick();
    form->ed_lieferant2ButtonClick();
    EXPECT_EQ(code, akLieferant2);
    EXPECT_EQ(nummer, QStringLiteral("12"));
    EXPECT_EQ(UebergebeLieferant(akLieferant2, {7, QStringLiteral("Neu GmbH")}), TUebergabeErgebnis::Uebernommen);
    EXPECT_EQ(form->tbl_artikeln->State(), dsEdit);
    form->btn_uebernehmenClick();
    EXPECT_EQ(Gespeichert(QStringLiteral("4711"), QStringLiteral("Lieferant2")).toInt(), 7);
    EXPECT_EQ(Gespeichert(QStringLiteral("4711"), QStringLiteral("Lieferant2Name")).toString(), QStringLiteral("Neu GmbH"));
    // A closed article master takes nothing.
    delete form.data();
    EXPECT_EQ(UebergebeLieferant(akLieferant2, {8, QStringLiteral("X")}), TUebergabeErgebnis::Abgelehnt);
}

TEST_P(FrmArtikelSeitenTest, TheLabelButtonPrintsTheCountPressedWithAnAutomaticCodeSavedByTheRules) {
    RV_REQUIRE_DB(*tdb);
    QDir().mkpath(ProgramPath(QStringLiteral("Reports")));
    QFile::copy(QStringLiteral(RV_SOURCE_DIR "/Reports/ArtikelEtiketten.rtm"),
                ProgramPath(QStringLiteral("Reports/ArtikelEtiketten.rtm")));
    Tfrm_ArtikelEtiketten* etiketten = ArtikelEtikettenForm();
    ASSERT_TRUE(etiketten);
    QStringList gedruckt;
    etiketten->Ausgabe = [&](TReport& r) {
        EXPECT_EQ(r.DeviceType, TReportDevice::Printer);
        gedruckt << r.FieldText(QStringLiteral("EANCode"));
    };
    etiketten->Praefixfelder[0]->setCurrentText(QStringLiteral("2"));
    etiketten->Praefixfelder[1]->setCurrentText(QStringLiteral("0"));
    Oeffne();
    form->cb_autoean13->setChecked(true);
    form->MengenKnoepfe[4]->click();  // "5"
    form->btn_etiketteClick();
    EXPECT_EQ(gedruckt.size(), 5);
    EXPECT_FALSE(etiketten->isVisible());
    EXPECT_EQ(etiketten->pc_1->currentWidget(), etiketten->ts_artikel);
    EXPECT_EQ(etiketten->ed_artikel->text(), QStringLiteral("4711"));
    const QString code = Gespeichert(QStringLiteral("4711"), QStringLiteral("EANCode")).toString();
    EXPECT_TRUE(code.startsWith(QStringLiteral("2000000"))) << code.toStdString();
    EXPECT_TRUE(IstGueltigerEan13(code));
    EXPECT_EQ(gedruckt.first(), code);
    EXPECT_EQ(Gespeichert(QStringLiteral("4711"), QStringLiteral("Exportiert")).toInt(), 0);
    EXPECT_EQ(Gespeichert(QStringLiteral("4711"), QStringLiteral("Benutzer")).toString(), QStringLiteral("tester"));
    EXPECT_EQ(form->ed_eancode->text(), code);

    // An article with its code keeps it; "10" prints ten.
    form->gr_artikeln->SelectRow(GridZeile(QStringLiteral("4712")));
    form->MengenKnoepfe[5]->click();
    gedruckt.clear();
    form->btn_etiketteClick();
    EXPECT_EQ(gedruckt, QStringList(10, QStringLiteral("4006381333931")));
}


// With the history on, the opening stock of a new article can be typed; the save books it as the article's
// first movement of the history instead of dropping it. Without stock keeping the user is told why not.
TEST_P(FrmArtikelSeitenTest, ANewArticlesOpeningStockIsBookedThroughTheHistory) {
    RV_REQUIRE_DB(*tdb);
    FixedClock uhr(QDateTime(QDate(2024, 5, 2), QTime(8, 0)));
    Session().CurrentUser = QStringLiteral("tester");
    Oeffne();
    ASSERT_TRUE(form->cb_lagerchronologie->isChecked());
    form->btn_neuClick();
    ASSERT_EQ(form->tbl_artikeln->State(), dsInsert);
    EXPECT_FALSE(form->ed_lagerbestand->isReadOnly());
    QTest::keyClicks(form->ed_nummer, QStringLiteral("9000"));
    QTest::keyClicks(form->ed_name, QStringLiteral("Duebel"));
    form->ed_lagerbestand->clear();
    QTest::keyClicks(form->ed_lagerbestand, QStringLiteral("12,5"));
    form->tbl_artikeln->SetValue(QStringLiteral("Lagerfuehrung"), 0);
    prompts->Expect(QStringLiteral("Der Anfangsbestand wird über die Lagerchronologie gebucht und braucht die Lagerführung."));
    form->btn_uebernehmenClick();
    EXPECT_EQ(form->tbl_artikeln->State(), dsInsert);
    EXPECT_EQ(CountRows(Db(), QStringLiteral("Artikelstamm"), QStringLiteral("Artikel = '9000'")), 0);

    form->tbl_artikeln->SetValue(QStringLiteral("Lagerfuehrung"), 1);
    form->btn_uebernehmenClick();
    EXPECT_EQ(form->tbl_artikeln->State(), dsBrowse);
    EXPECT_EQ(Gespeichert(QStringLiteral("9000"), QStringLiteral("Lagerbestand")).toDouble(), 12.5);
    EXPECT_EQ(form->ed_lagerbestand->text(), QStringLiteral("12,5"));
    EXPECT_TRUE(form->ed_lagerbestand->isReadOnly());
    ASSERT_EQ(CountRows(Db(), QStringLiteral("LagerChronologie"), QStringLiteral("Artikel = '9000'")), 1);
    EXPECT_EQ(CountRows(Db(), QStringLiteral("LagerChronologie"),
                        QStringLiteral("Artikel = '9000' and Menge = 12.5 and AlterBestand = 0 and Angestellter = 'tester'")),
              1);
    EXPECT_EQ(prompts->Remaining(), 0);
}

// "aut.EAN-13" ticked while a new article is being typed still gives it its code at the save.
TEST_P(FrmArtikelSeitenTest, TheAutomaticCodeTickedAfterNewArticleComesWithTheSave) {
    RV_REQUIRE_DB(*tdb);
    Oeffne();
    form->cb_autoean13->setChecked(false);
    form->btn_neuClick();
    QTest::keyClicks(form->ed_nummer, QStringLiteral("9001"));
    QTest::keyClicks(form->ed_name, QStringLiteral("Mutter M8"));
    form->cb_autoean13->click();
    ASSERT_TRUE(form->cb_autoean13->isChecked());
    form->btn_uebernehmenClick();
    const QString code = Gespeichert(QStringLiteral("9001"), QStringLiteral("EANCode")).toString();
    EXPECT_EQ(code.size(), 13) << code.toStdString();
    EXPECT_TRUE(code.startsWith(QStringLiteral("4300000"))) << code.toStdString();
    EXPECT_TRUE(IstGueltigerEan13(code)) << code.toStdString();
    // A code typed by the user stays, and an existing article gets none by saving.
    form->btn_neuClick();
    QTest::keyClicks(form->ed_nummer, QStringLiteral("9002"));
    form->ed_eancode->selectAll();
    QTest::keyClicks(form->ed_eancode, QStringLiteral("4006381333931"));
    form->btn_uebernehmenClick();
    EXPECT_EQ(Gespeichert(QStringLiteral("9002"), QStringLiteral("EANCode")).toString(), QStringLiteral("4006381333931"));
    form->gr_artikeln->SelectRow(GridZeile(QStringLiteral("4711")));
    ASSERT_EQ(form->tbl_artikeln->AsString(QStringLiteral("Artikel")), QStringLiteral("4711"));
    form->tbl_artikeln->Edit();
    form->tbl_artikeln->SetValue(QStringLiteral("Mindestbestand"), 2);
    form->btn_uebernehmenClick();
    EXPECT_TRUE(Gespeichert(QStringLiteral("4711"), QStringLiteral("EANCode")).toString().isEmpty());
}

// The first size scheme is typed straight into the empty page: it becomes a new scheme, and "neues Schema"
// stores it before it starts the next one; nothing typed is lost.
TEST_P(FrmArtikelSeitenTest, WhatIsTypedOnTheEmptySchemePageBecomesTheFirstScheme) {
    RV_REQUIRE_DB(*tdb);
    Oeffne();
    form->pc_artikeln->setCurrentWidget(form->ts_groessenschemas);
    ASSERT_TRUE(form->tbl_groessenschemas->IsEmpty());
    QTest::keyClicks(form->ed_id_gs, QStringLiteral("5"));
    QTest::keyClicks(form->ed_name_gs, QStringLiteral("Hosen"));
    QTest::keyClicks(form->findChild<QLineEdit*>(QStringLiteral("ed_bez1")), QStringLiteral("S"));
    EXPECT_EQ(form->tbl_groessenschemas->State(), dsInsert);
    EXPECT_EQ(form->ed_id_gs->text(), QStringLiteral("5"));
    EXPECT_EQ(form->ed_name_gs->text(), QStringLiteral("Hosen"));
    form->btn_neuClick();
    EXPECT_EQ(CountRows(Db(), QStringLiteral("Groessenschemas"), QStringLiteral("ID_GS = 5 and Name_GS = 'Hosen' and Bez1 = 'S'")), 1);
    EXPECT_EQ(form->tbl_groessenschemas->State(), dsInsert);
    EXPECT_TRUE(form->ed_name_gs->text().isEmpty());
}

INSTANTIATE_TEST_SUITE_P(Eingebettet, FrmArtikelSeitenTest, AllDialects(), DialectParamName);
