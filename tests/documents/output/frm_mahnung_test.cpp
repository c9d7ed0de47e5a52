#include "rechnung_druck.h"

#include "core/data/transaction.h"
#include "core/rules/mail.h"
#include "core/settingsstore.h"
#include "core/uebergabe.h"
#include "documents/rules/belegtexte.h"
#include "documents/output/frm_mahnung.h"

#include <QCalendarWidget>
#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QSpinBox>
#include <QTimer>
#include <functional>

namespace {

// The dialog on invoice 17 (Lang KG, 1.234,50 gross), opened as the invoice overview opens it.
class MahnungDialogTest : public RechnungDruckTest {
protected:
    void SetUp() override {
        RechnungDruckTest::SetUp();
        QFile::copy(QStringLiteral(RV_SOURCE_DIR "/Reports/Mahnung.rtm"), ReportTemplatePath(QStringLiteral("Mahnung.rtm")));
        Session().UserRights.fill(true);
        Session().MailClientMode = 0;
        RegisterMahnung();
        vorher = SetMailDialog([this](const TMailNachricht& m) {
            gesendet.append(m);
            // the mail leaves only once the state is committed
            imTransaktion = TTransaktion::InTransaction(MainDb());
            statusBeimSenden = LeseZahlungsstatus(kPeriode, 17, Db(), 1).StatusText;
            return true;
        });
        if (!tdb->Available())
            return;
        Session().CurrentPreisart = 1;
        Position(17, 1, 12, "A1", 1, 1234.5);
        Position(17, 2, 12, "A1", 1, 0);
        Speichern(17);
        TQuery(Db(), QStringLiteral("update Kundenstamm set EMail1 = 'buchhaltung@lang.at' where Kunde = 12")).ExecSQL();
    }
    void TearDown() override {
        SetMailDialog(vorher);
        RegisterRechnungOpener(QStringLiteral("Tfrm_mahnung"), {});
        Session().UserRights.fill(false);
        RechnungDruckTest::TearDown();
    }
    // Opens the dialog through the registry and runs `schritte` on it while it is shown.
    void Oeffnen(const std::function<void(Tfrm_mahnung&)>& schritte) {
        bool gelaufen = false;
        QTimer::singleShot(0, [&] {
            ASSERT_TRUE(frm_mahnung);
            Tfrm_mahnung& f = *frm_mahnung;
            schritte(f);
            gelaufen = true;
            if (frm_mahnung)
                frm_mahnung->close();
        });
        TRechnungAufruf aufruf;
        aufruf.Firma = 1;
        aufruf.Periode = kPeriode;
        aufruf.Nummer = 17;
        ASSERT_TRUE(OpenRechnungsform(QStringLiteral("Tfrm_mahnung"), aufruf));
        EXPECT_TRUE(gelaufen);
        EXPECT_FALSE(frm_mahnung);
    }
    static void Waehle(Tfrm_mahnung& f, int status) { f.lb_mahnstatus->setCurrentRow(status); }
    static bool Sichtbar(QWidget* w) { return !w->isHidden(); }

    TMailDialog vorher;
    QList<TMailNachricht> gesendet;
    bool imTransaktion = true;
    QString statusBeimSenden;
};

}  // namespace

TEST_P(MahnungDialogTest, PartPaymentRoundTrip) {
    RV_REQUIRE_DB(*tdb);
    FixedClock uhr(QDateTime(QDate(2024, 4, 2), QTime(10, 0)));
    Oeffnen([&](Tfrm_mahnung& f) {
        EXPECT_EQ(f.ed_rechnung->text(), QStringLiteral("17"));
        EXPECT_EQ(f.ed_kundenname->text(), QStringLiteral("Lang KG"));
        EXPECT_EQ(f.ed_betrag->text(), QStringLiteral("1.234,50"));
        EXPECT_TRUE(f.lb_mahnstatus->selectedItems().isEmpty());  // a new invoice stores no state yet
        Waehle(f, zsTeilBezahlt);
        EXPECT_TRUE(Sichtbar(f.pnl_teilbezahlt));
        EXPECT_TRUE(Sichtbar(f.btn_uebernehmen));
        EXPECT_FALSE(Sichtbar(f.btn_drucken));
        f.ed_bereitsbezahlt->setText(QStringLiteral("150"));
        f.btn_uebernehmen->click();
    });
    for (const char* spalte : {"ZahlungsStatus", "Rechnungsbetrag_Bezahlt"}) {
        TQuery q(Db(), QStringLiteral("select distinct %1 from Artikelpositionen where Rechnung_nr = 17").arg(QLatin1String(spalte)));
        q.Open();
        EXPECT_EQ(q.Field(QLatin1String(spalte)).toString(), spalte[0] == 'Z' ? QStringLiteral("Teil bezahlt 150,00") : QStringLiteral("150"));
        q.Next();
        EXPECT_TRUE(q.Eof()) << spalte;
    }
    Oeffnen([&](Tfrm_mahnung& f) {
        EXPECT_EQ(f.lb_mahnstatus->currentRow(), int(zsTeilBezahlt));
        EXPECT_EQ(f.ed_bereitsbezahlt->text(), QStringLiteral("150,00"));
        EXPECT_EQ(f.ed_zahlbetrag->text(), QStringLiteral("150,00"));
    });
}

TEST_P(MahnungDialogTest, PanelsButtonsAndCalendarFollowTheState) {
    RV_REQUIRE_DB(*tdb);
    FixedClock uhr(QDateTime(QDate(2024, 4, 2), QTime(10, 0)));
    TQuery(Db(), QStringLiteral("update Artikelpositionen set ZahlungBis = :z, BezahltAm = :b"))
        .Param(QStringLiteral("z"), QDateTime(QDate(2024, 3, 20), QTime(0, 0)))
        .Param(QStringLiteral("b"), QDateTime(QDate(2024, 3, 25), QTime(0, 0)))
        .ExecSQL();
    Oeffnen([&](Tfrm_mahnung& f) {
        f.ed_faelligkeitstage->setValue(14);
        f.ed_mahnspesen_2->setText(QStringLiteral("7,50"));
        struct Fall {
            int status;
            QWidget* panel;
            const char* art;
            QDate datum;
            bool briefKnoepfe;
        } faelle[] = {
            {zsKeineZahlung, nullptr, "Fälligkeitsdatum:", QDate(2024, 3, 20), false},
            {zsMahnung2, f.pnl_mahnung, "Fälligkeitsdatum:", QDate(2024, 4, 16), true},
            {zsBezahlt, f.pnl_bezahlt, "Bezahlt am:", QDate(2024, 3, 25), false},
            {zsTeilBezahlt, f.pnl_teilbezahlt, "Fälligkeitsdatum:", QDate(2024, 3, 20), false},
            {zsUneinbringbar, nullptr, "war fällig am:", QDate(2024, 3, 20), false},
        };
        for (const Fall& c : faelle) {
            Waehle(f, c.status);
            for (QWidget* p : {static_cast<QWidget*>(f.pnl_mahnung), static_cast<QWidget*>(f.pnl_bezahlt),
                               static_cast<QWidget*>(f.pnl_teilbezahlt)})
                EXPECT_EQ(Sichtbar(p), p == c.panel) << c.status << " " << p->objectName().toStdString();
            EXPECT_EQ(f.lbl_art->text(), QString::fromUtf8(c.art)) << c.status;
            EXPECT_EQ(f.ed_faelligkeitsdatum->selectedDate(), c.datum) << c.status;
            EXPECT_EQ(Sichtbar(f.btn_uebernehmen), !c.briefKnoepfe) << c.status;
            for (QPushButton* b : {f.btn_vorschau, f.btn_drucken, f.btn_mailen, f.btn_pdf})
                EXPECT_EQ(Sichtbar(b), c.briefKnoepfe) << c.status;
        }
        Waehle(f, zsMahnung2);
        EXPECT_EQ(f.ed_mahnspesen->text(), QStringLiteral("7,50"));
    });
}

TEST_P(MahnungDialogTest, NoStateChosenWritesNothing) {
    RV_REQUIRE_DB(*tdb);
    prompts->Expect(QStringLiteral("Sie haben keinen Mahnstatus/Rechnungsstatus ausgewählt!"));
    Oeffnen([&](Tfrm_mahnung& f) {
        f.lb_mahnstatus->clearSelection();
        f.btn_uebernehmenClick(f.btn_uebernehmen);
        EXPECT_TRUE(frm_mahnung);  // still open
    });
    EXPECT_TRUE(LeseZahlungsstatus(kPeriode, 17, Db(), 1).StatusText.isEmpty());
}

TEST_P(MahnungDialogTest, MailLeavesAfterTheCommitWithTheLetter) {
    RV_REQUIRE_DB(*tdb);
    RV_REQUIRE_TOOL("pdftotext");
    Oeffnen([&](Tfrm_mahnung& f) {
        Waehle(f, zsMahnung1);
        f.ed_mahnspesen->setText(QStringLiteral("5,00"));
        f.btn_mailen->click();
    });
    ASSERT_EQ(gesendet.size(), 1);
    EXPECT_FALSE(imTransaktion);
    EXPECT_EQ(statusBeimSenden, QStringLiteral("Mahnung Nr 1"));
    EXPECT_EQ(gesendet[0].Empfaenger, QStringList{QStringLiteral("buchhaltung@lang.at")});
    const QString pdf = QDir(MailOrdner()).filePath(QStringLiteral("MahnungNr_17.pdf"));
    EXPECT_EQ(gesendet[0].Anhaenge, QStringList{pdf});
    const QString text = PdfText(pdf);
    EXPECT_TRUE(Zeigt(text, QStringLiteral("1 Zahlungserinnerung zu Rechnung Nr. 17")));
    EXPECT_TRUE(Zeigt(text, QStringLiteral("Forderung 1.239,50 EUR")));
}

TEST_P(MahnungDialogTest, ArchivePdfAndItsFailures) {
    RV_REQUIRE_DB(*tdb);
    RV_REQUIRE_TOOL("pdftotext");
    // A file stands where the archive folder would be made: refused before anything is written.
    QFile datei(home->path() + QStringLiteral("/datei"));
    ASSERT_TRUE(datei.open(QIODevice::WriteOnly));
    datei.close();
    auto store = OpenProgramSettings();
    store->setValue(kBelegEditorSektion + QStringLiteral("/ed_pdf_ablage_faktura.text"),
                    QString(QLatin1Char('"') + home->path() + QStringLiteral("/datei/Ablage\"")));
    store->sync();

    Oeffnen([&](Tfrm_mahnung& f) {
        Waehle(f, zsMahnung2);
        try {
            f.btn_uebernehmenClick(f.btn_pdf);
            ADD_FAILURE() << "no error";
        } catch (const ETestException& e) {
            EXPECT_EQ(e.Message(), QStringLiteral("Pfad für PDF-Ablage existiert nicht!"));
        }
    });
    EXPECT_TRUE(LeseZahlungsstatus(kPeriode, 17, Db(), 1).StatusText.isEmpty());

    // A missing archive folder is made on its first use.
    const QString ordner = home->path() + QStringLiteral("/Ablage");
    store->setValue(kBelegEditorSektion + QStringLiteral("/ed_pdf_ablage_faktura.text"), QString(QLatin1Char('"') + ordner + QLatin1Char('"')));
    store->sync();

    // the template is broken: the state is rolled back, the error shown and logged
    QFile::remove(ReportTemplatePath(QStringLiteral("Mahnung.rtm")));
    prompts->Expect(QStringLiteral("Ein Fehler ist aufgetreten!"));
    Oeffnen([&](Tfrm_mahnung& f) {
        Waehle(f, zsMahnung2);
        f.btn_pdf->click();
        EXPECT_TRUE(frm_mahnung);  // stays open for another try
    });
    EXPECT_TRUE(LeseZahlungsstatus(kPeriode, 17, Db(), 1).StatusText.isEmpty());
    EXPECT_EQ(CountRows(Db(), QStringLiteral("Protokoll"), QStringLiteral("Aufzeichnung like 'Fehler Mahnstatus: %'")), 1);

    QFile::copy(QStringLiteral(RV_SOURCE_DIR "/Reports/Mahnung.rtm"), ReportTemplatePath(QStringLiteral("Mahnung.rtm")));
    prompts->Expect(QStringLiteral("PDF wurde erzeugt in ") + ordner);
    Oeffnen([&](Tfrm_mahnung& f) {
        Waehle(f, zsMahnung2);
        f.btn_pdf->click();
    });
    EXPECT_EQ(LeseZahlungsstatus(kPeriode, 17, Db(), 1).StatusText, QStringLiteral("Mahnung Nr 2"));
    EXPECT_TRUE(Zeigt(PdfText(ordner + QStringLiteral("/20240101_MahnungNr_17.pdf")), QStringLiteral("2 Zahlungserinnerung zu")));
}

TEST_P(MahnungDialogTest, WithoutLetterOnlyTheStateAndDueDateAreStored) {
    RV_REQUIRE_DB(*tdb);
    Oeffnen([&](Tfrm_mahnung& f) {
        f.sw_mahnungdrucken->setChecked(false);
        Waehle(f, zsLetzteMahnung);
        f.ed_faelligkeitsdatum->setSelectedDate(QDate(2024, 6, 1));
        f.btn_mailen->click();
    });
    EXPECT_TRUE(gesendet.isEmpty());
    const TGespeicherterZahlungsstatus g = LeseZahlungsstatus(kPeriode, 17, Db(), 1);
    EXPECT_EQ(g.StatusText, QStringLiteral("letzte Mahnung"));
    EXPECT_EQ(g.ZahlungBis, QDate(2024, 6, 1));
    EXPECT_FALSE(QFile::exists(QDir(MailOrdner()).filePath(QStringLiteral("MahnungNr_17.pdf"))));
}

INSTANTIATE_TEST_SUITE_P(Eingebettet, MahnungDialogTest, ::testing::Values(TSqlDialect::SQLite), DialectParamName);
