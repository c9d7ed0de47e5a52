// The TSE at the retail till: its start when the till opens, its timers and the export page, against the
// software TSE copied into the test's program folder.

#include "kassentest.h"
#include "kassentsetest.h"

#include "core/errors.h"
#include "core/ui/frm_wartefenster.h"
#include "tills/fiscal/dsfinvk.h"
#include "tills/fiscal/tse_dienst.h"
#include "tills/retail/einstellungen_kassensichv.h"
#include "tills/retail/einstellungen_tseexport.h"
#include "tills/retail/seite_barverkauf.h"
#include "tills/retail/seite_kassenbuch.h"

#include <QCheckBox>
#include <QDateTimeEdit>
#include <QDateEdit>
#include <QDir>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QRegularExpression>
#include <QSpinBox>
#include <QTabWidget>
#include <QTimer>

// Most tests here follow one order: MountPunkte registers the driver, Zeige opens the till, the
// checks run, and Schliesse closes it where a second opening is needed. The registration and any
// saved settings must come before Zeige, because the TSE is created and started while the till
// opens.
class KasseTseTest : public KassenTest {
protected:
    // A skip raised in the base SetUp ends only that function, so this one has to ask IsSkipped
    // itself and leave before it uses the home folder.
    void SetUp() override {
        KassenTest::SetUp();
        if (IsSkipped())
            return;
        // This folder serves two purposes later: TseSchalter writes the software TSE's switches
        // into it, and the mount path test expects it as the path the till settles on.
        ordner = KasseMitSoftwareTse(home->path());
    }
    // The program's driver, searching these mount points; it notes the wait window's text of its start.
    void MountPunkte(const QStringList& mounts) {
        // Only a factory is registered here. It runs later, when a till opens, so the mount list
        // is captured by value, while the captured fixture must still exist at that time.
        RegisterKassenTse([this, mounts] {
            // Behaves like the real service apart from Starten, which first notes the wait window
            // and then hands over to the base class. The inherited constructors let it take the
            // same library path and mount function.
            struct TBeobachteteTse : TTseDienst {
                using TTseDienst::TTseDienst;
                // Points at the fixture's warteText, so the text outlives the driver. Starten
                // writes through it unchecked; the factory must therefore set it before handing
                // the driver out.
                QString* warten = nullptr;
                // The text has to be read before the base call, because the window is gone once
                // the start has ended. An empty result means that there was no window or that it
                // was hidden.
                TTseStartErgebnis Starten(const TTseStartDaten& d) override {
                    *warten = frm_wartefenster && frm_wartefenster->isVisible() ? frm_wartefenster->lbl_text->text() : QString();
                    return TTseDienst::Starten(d);
                }
            };
            // The library path is worked out each time the factory runs, and the second argument
            // is a function that returns the captured list instead of searching the machine's real
            // mounts.
            auto t = std::make_unique<TBeobachteteTse>(WormApiDatei(), [mounts] { return mounts; });
            t->warten = &warteText;
            // The lambda must return the base pointer type, so the derived pointer is converted
            // here by moving it; ownership passes to the caller.
            return std::unique_ptr<TKassenTse>(std::move(t));
        });
    }
    // The label's name speaks of a card reader, but the tests read the TSE state from it: "TSE OK"
    // or "TSE NICHT OK".
    QLabel* Status() const { return kasse->ts_barverkauf->lbl_kartenleseratrust; }
    // Reaches through the open till, so it can be used only after Zeige.
    TEinstellungenTseExport& Export() const { return *kasse->KassenSichV().ts_export_tse; }
    // Creates the folder as a side effect, and calling it again gives the same path. The check for
    // a missing export folder therefore has to run before the first call.
    QString Exportordner() {
        const QString o = home->file(QStringLiteral("Sicherungen"));
        QDir().mkpath(o);
        return o;
    }

    QString ordner;
    // Filled by the driver during Starten, so it holds the text seen at the latest start.
    QString warteText;
};

TEST_P(KasseTseTest, TheTillStartsItsTseAndShowsWhatItRead) {
    // With no mount points offered, the start must succeed without finding the TSE through the
    // mount search.
    MountPunkte({});
    Zeige();
    // An empty stop reason means that nothing kept the till from selling. This is an assertion
    // because the later checks read values that only a started TSE can supply.
    ASSERT_TRUE(kasse->Stoppgrund().isEmpty()) << kasse->Stoppgrund().toStdString();
    EXPECT_EQ(warteText, QStringLiteral("TSE wird geladen"));
    EXPECT_TRUE(!frm_wartefenster || !frm_wartefenster->isVisible());  // closed when the start ended
    EXPECT_EQ(Status()->text(), QStringLiteral("TSE OK"));
    EXPECT_TRUE(ProtokolliertMit(QStringLiteral("TSE gestartet")));
    TEinstellungenKassenSichV& t = kasse->KassenSichV();
    // The serial number is shown as 64 upper-case hex digits, which are 32 bytes.
    EXPECT_TRUE(QRegularExpression(QStringLiteral("^[0-9A-F]{64}$")).match(t.ed_seriennummer->text()).hasMatch());
    // The key field holds Base64 text, so the length is checked on the decoded bytes and not on
    // the characters shown.
    EXPECT_EQ(QByteArray::fromBase64(t.me_publickey->toPlainText().toLatin1()).size(), 97);
    EXPECT_FALSE(t.me_zertifikat->toPlainText().isEmpty());
    EXPECT_GT(t.dt_ablaufatum->date().year(), 2024);
    EXPECT_GT(t.pb_speicher_tse->maximum(), 0);
    EXPECT_EQ(t.sw_kassensichv->text(), QStringLiteral("TSE aktiviert"));
    // While the TSE runs, its settings and its switch are locked. The test of failed starts checks
    // the opposite state.
    EXPECT_FALSE(t.pnl_tseeinstellungen->isEnabled());
    EXPECT_FALSE(t.sw_kassensichv->isEnabled());
    EXPECT_TRUE(kasse->ti_SelfTest->isActive());
    // The interval is in milliseconds: 24 * 60 * 60 * 1000 = 86400000, so the self-test comes
    // round once a day.
    EXPECT_EQ(kasse->ti_SelfTest->interval(), 86400000);
    EXPECT_TRUE(kasse->ti_zeitaktualisieren->isActive());
    // The timers only log.
    QMetaObject::invokeMethod(kasse->ti_zeitaktualisieren, "timeout");
    EXPECT_TRUE(Protokolliert(QStringLiteral("SetTime")));
    TseSchalter(ordner, "worm_tse_runSelfTest=3\n");
    // Fires the timer's signal by name, so the connected code runs at once and the test need not
    // wait a day. The switch set just before makes the self-test return 3, which the log shows as
    // ERROR_IO.
    QMetaObject::invokeMethod(kasse->ti_SelfTest, "timeout");
    EXPECT_TRUE(Protokolliert(QStringLiteral("Fehler tse_runSelfTest:ERROR_IO")));
    // A failed self-test from the timer is logged but does not turn the status label, unlike a
    // failure during the start.
    EXPECT_EQ(Status()->text(), QStringLiteral("TSE OK"));
    Schliesse();
    EXPECT_TRUE(Protokolliert(QStringLiteral("KASSENENDE")));
}

TEST_P(KasseTseTest, TheTimeUpdateIntervalKeepsItsBounds) {
    MountPunkte({});
    // 1000 is the smallest value kept. A smaller one is not raised to that bound but replaced by
    // 360000: 999 becomes 360000 ms, six minutes, while 1000 stays one second.
    for (const auto& [gespeichert, erwartet] : {std::pair{999, 360000}, std::pair{1000, 1000}}) {
        Speichere(QStringLiteral("ed_zeitaktualisieren.value"), gespeichert);
        Zeige();
        EXPECT_EQ(kasse->KassenSichV().ed_zeitaktualisieren->value(), erwartet) << gespeichert;
        EXPECT_EQ(kasse->ti_zeitaktualisieren->interval(), erwartet) << gespeichert;
        // The stored value is read when the till opens, so each pair needs its own opening.
        Schliesse();
    }
}

TEST_P(KasseTseTest, AStartThatFailsLeavesTheTillWithoutSellingAndTheSettingsOpen) {
    MountPunkte({});
    // Each row holds the switches for the TSE, the stored PIN and the message expected. The same
    // message is looked for in three places: the prompt, the stop reason and the log.
    const struct {
        QByteArray schalter;
        QString pin;
        QString meldung;
        // The default lets the first two rows leave this out. The row that sets it must stay last,
        // because the library file is deleted and not put back within the loop.
        bool ohneBibliothek = false;
    } faelle[] = {
        {"", QString(), kTseKeinePin},
        {"worm_tse_runSelfTest=0\n", QString::fromLatin1(kTestTsePin), QStringLiteral("Fehler TSE-Check:101")},
        {"", QString::fromLatin1(kTestTsePin), QStringLiteral("libWormAPI.so konnte nicht geladen werden!"), true},
    };
    for (const auto& f : faelle) {
        TseSchalter(ordner, f.schalter);
        if (f.ohneBibliothek)
            QFile::remove(WormApiDatei());
        // For the case without a PIN the entry is written empty and then deleted, so the till
        // finds no entry at all, even if an earlier one existed.
        WriteSecret(QStringLiteral("Barverkauf/TsePin"), f.pin);
        if (f.pin.isEmpty())
            DeleteSecret(QStringLiteral("Barverkauf/TsePin"));
        // The message appears while the till opens, so it must be queued before Zeige.
        prompts->Expect(f.meldung);
        Zeige();
        EXPECT_EQ(kasse->Stoppgrund(), f.meldung);
        EXPECT_EQ(Status()->text(), QStringLiteral("TSE NICHT OK"));
        for (QWidget* k : kasse->Zahlknoepfe())
            EXPECT_FALSE(k->isEnabled());
        // The settings have to stay reachable after a failed start, otherwise the user could not
        // correct what stopped it, such as a missing PIN.
        EXPECT_TRUE(kasse->KassenSichV().pnl_tseeinstellungen->isEnabled());
        EXPECT_TRUE(kasse->KassenSichV().sw_kassensichv->isEnabled());
        EXPECT_TRUE(ProtokolliertMit(f.meldung));
        EXPECT_FALSE(Protokolliert(QStringLiteral("TSE gestartet")));
        Schliesse();
    }
}

TEST_P(KasseTseTest, ATseUnderAnotherMountPathIsUsedAndKept) {
    // The saved path leads to a folder the test does not set up, so the start cannot rely on it.
    // The TSE lies under the second of the two mount points, which means the search must go on
    // past the first.
    Speichere(QStringLiteral("ed_laufwerk.text"), home->file(QStringLiteral("media/alt")));
    MountPunkte({home->file(QStringLiteral("media/usb0")), ordner});
    Zeige();
    EXPECT_EQ(Status()->text(), QStringLiteral("TSE OK"));
    EXPECT_EQ(kasse->KassenSichV().ed_laufwerk->text(), ordner);
    // The path found is also written back to the settings, not just shown in the field.
    EXPECT_EQ(Gespeichert(QStringLiteral("ed_laufwerk.text")).toString(), ordner);
}

TEST_P(KasseTseTest, ACertificateRunningOutSoonIsPointedOutAndTheTseStillStarts) {
    MountPunkte({});
    // The till's clock is moved from its fixed day in 2024 to the present before the certificate
    // gets a number of days to run.
    uhr->Set(QDateTime::currentDateTime());
    TseSchalter(ordner, "AblaufInTagen=19\n");
    prompts->Expect(QStringLiteral("TSE-Karte läuft in ein paar Tagen ab!"));
    Zeige();
    EXPECT_EQ(Status()->text(), QStringLiteral("TSE OK"));
    Schliesse();
    // 19 and 20 days lie on either side of the limit: 19 brings the message, and for 20 none is
    // queued. In both cases the TSE starts.
    TseSchalter(ordner, "AblaufInTagen=20\n");
    Zeige();
    EXPECT_EQ(prompts->Remaining(), 0);
    EXPECT_EQ(Status()->text(), QStringLiteral("TSE OK"));
}

TEST_P(KasseTseTest, TheExportWritesItsFileAndDeletesOnlyACheckedCompleteExport) {
    if (!ProgrammVorhanden(QStringLiteral("tar")))
        GTEST_SKIP() << "tar is not installed";
    MountPunkte({});
    Zeige();
    ASSERT_EQ(Status()->text(), QStringLiteral("TSE OK"));
    // What is recorded here appears in the archive as two entries with "Log-Tra_No-" in their
    // names, the count that the checks below rely on.
    ZeichneTseAuf(*kasse->ShopTSE, QStringLiteral("KASSE1"), QStringLiteral("Bestellung-V1"), QStringLiteral("Kassenbeleg-V1"),
                  QStringLiteral("Beleg^10.00_0.00_0.00_0.00_0.00^10.00:Bar"));
    // The folder of the export is the program folder's "Sicherungen" until one is chosen.
    EXPECT_EQ(QDir::cleanPath(Export().ed_tar->text()), QDir::cleanPath(home->file(QStringLiteral("Sicherungen"))));
    // The proposed folder has not been created yet, so the click ends in this message.
    prompts->Expect(QStringLiteral("Ordner für Exportablage existiert nicht!"));
    Export().btn_tse_export->click();

    Export().ed_tar->setText(Exportordner());
    // The name is built from the clock as day, month, year, hour and minute: 15 03 2024 10 30. As
    // the clock stands still, the next exports use the same file name.
    const QString datei = QDir(Exportordner()).filePath(QStringLiteral("Export_150320241030.tar"));
    prompts->Expect(QStringLiteral("Die Datei Export_150320241030.tar finden Sie im Ordner: ") + QDir::toNativeSeparators(Exportordner()));
    Export().btn_tse_export->click();
    EXPECT_EQ(prompts->Remaining(), 0);
    const QStringList liste = TarListe(datei);
    EXPECT_EQ(liste.filter(QStringLiteral("Log-Tra_No-")).size(), 2);

    // With the deletion: the user is asked; "no" keeps the data.
    Export().cb_tse_leeren->setChecked(true);
    // The prompts are answered in the order queued, and part of a message is enough to match it.
    // The export is reported first and the deletion is asked about afterwards.
    prompts->Expect(QStringLiteral("finden Sie im Ordner")).Expect(QStringLiteral("Sollen sie jetzt auf der TSE gelöscht werden?"), mrNo);
    Export().btn_tse_export->click();
    EXPECT_EQ(TarListe(datei).filter(QStringLiteral("Log-Tra_No-")).size(), 2);
    // A deletion the TSE refuses: both messages.
    TseSchalter(ordner, "worm_export_deleteStoredData=1\n");
    // The switch makes the deletion return 1, and that code ends the last message. The export
    // itself has already succeeded by then.
    prompts->Expect(QStringLiteral("finden Sie im Ordner"))
        .Expect(QStringLiteral("Sollen sie jetzt auf der TSE gelöscht werden?"), mrYes)
        .Expect(QStringLiteral("Löschung der TSE-Daten fehlgeschalgen! Fehler:1"));
    Export().btn_tse_export->click();
    EXPECT_EQ(prompts->Remaining(), 0);
    // Empty switches take the forced failure away, so the same steps now delete the data.
    TseSchalter(ordner, {});
    prompts->Expect(QStringLiteral("finden Sie im Ordner")).Expect(QStringLiteral("Sollen sie jetzt auf der TSE gelöscht werden?"), mrYes);
    Export().btn_tse_export->click();
    EXPECT_EQ(prompts->Remaining(), 0);
    // What was deleted is no longer in the next export; the file of the deleted data stays.
    uhr->Set(QDateTime(QDate(2024, 3, 15), QTime(10, 31)));
    // One minute later the file gets a new name and the older archive is not overwritten. The
    // deletion box is still ticked, but an archive without log entries leads to a refusal in place
    // of the question.
    prompts->Expect(QStringLiteral("Export_150320241031.tar"))
        .Expect(QStringLiteral("Die TSE-Daten wurden nicht gelöscht: Das Archiv enthält keine Protokolleinträge der TSE."));
    Export().btn_tse_export->click();
    EXPECT_TRUE(TarListe(QDir(Exportordner()).filePath(QStringLiteral("Export_150320241031.tar"))).filter(QStringLiteral("Log-Tra_No-")).isEmpty());
    EXPECT_EQ(TarListe(datei).filter(QStringLiteral("Log-Tra_No-")).size(), 2);
}

TEST_P(KasseTseTest, WithoutKassenSichVThereIsNothingToExport) {
    // Stored before the opening, so the till comes up with no TSE object and no driver has to be
    // registered.
    Speichere(QStringLiteral("sw_kassensichv.checked"), false);
    Zeige();
    EXPECT_EQ(kasse->KassenSichV().sw_kassensichv->text(), QStringLiteral("TSE deaktiviert"));
    EXPECT_FALSE(kasse->ShopTSE);
    prompts->Expect(kTseZuerstAktivieren);
    Export().btn_tse_export->click();
    EXPECT_EQ(prompts->Remaining(), 0);
    // Switching it on switches the cash book on; the TSE starts at the next opening.
    EXPECT_FALSE(kasse->ts_kassenjournal->sw_kassenbuch->isChecked());
    kasse->KassenSichV().sw_kassensichv->click();
    EXPECT_TRUE(kasse->ts_kassenjournal->sw_kassenbuch->isChecked());
    // The click changes only the settings of the open till; the TSE object is still missing.
    EXPECT_FALSE(kasse->ShopTSE);
}

// The tab "Export DSFinV-K": today as the range, the folder checked, an open receipt of the till first closed,
// and the file set with its index in the folder.
TEST_P(KasseTseTest, TheDsfinvExportRunsFromItsTab) {
    MountPunkte({});
    Zeige();
    TEinstellungenKassenSichV& k = kasse->KassenSichV();
    EXPECT_EQ(k.pc_kassensichv->tabText(k.pc_kassensichv->indexOf(k.ts_export_dsfinv)), QStringLiteral("Export DSFinV-K"));
    EXPECT_EQ(k.btn_dsfinv_export->text(), QStringLiteral("Export"));
    EXPECT_EQ(k.ed_dsfinv_von->date(), QDate(2024, 3, 15));
    EXPECT_EQ(k.ed_dsfinv_bis->date(), QDate(2024, 3, 15));
    // A folder the user named that is not there yet: asked; "no" writes nothing, "yes" makes it.
    const QString neu = home->file(QStringLiteral("Pruefung 2024"));
    k.ed_dsfinv->setText(neu);
    prompts->Expect(QStringLiteral("existiert noch nicht"), mrNo);
    RunGuarded([&] { k.btn_dsfinv_exportClick(); });
    EXPECT_EQ(prompts->Remaining(), 0);
    // The folder must not be created before the user has agreed, so answering "no" leaves no trace
    // on disk.
    EXPECT_FALSE(QFileInfo::exists(neu));
    prompts->Expect(QStringLiteral("existiert noch nicht"), mrYes);
    prompts->Expect(kDsfinvFertig + QDir::toNativeSeparators(neu));
    RunGuarded([&] { k.btn_dsfinv_exportClick(); });
    EXPECT_EQ(prompts->Remaining(), 0);
    EXPECT_TRUE(QFileInfo::exists(QDir(neu).filePath(QStringLiteral("cashregister.csv"))));
    // An empty field: the page proposes the program's folder and makes it without a question.
    k.ed_dsfinv->clear();
    const QString vorschlag = QDir::toNativeSeparators(home->file(QStringLiteral("Finanzpruefung")));
    prompts->Expect(kDsfinvFertig + vorschlag);
    RunGuarded([&] { k.btn_dsfinv_exportClick(); });
    EXPECT_EQ(prompts->Remaining(), 0);
    EXPECT_EQ(QDir::cleanPath(k.ed_dsfinv->text()), QDir::cleanPath(vorschlag));
    EXPECT_TRUE(QFileInfo::exists(QDir(vorschlag).filePath(QStringLiteral("cashregister.csv"))));

    // Inside this test the name hides the fixture's member: here it is the export folder, not the
    // folder of the TSE.
    const QString ordner = Exportordner();
    k.ed_dsfinv->setText(ordner);
    prompts->Expect(kDsfinvFertig + QDir::toNativeSeparators(ordner));
    RunGuarded([&] { k.btn_dsfinv_exportClick(); });
    EXPECT_EQ(prompts->Remaining(), 0);
    for (const QString& datei : DsfinvDateien())
        EXPECT_TRUE(QFileInfo::exists(QDir(ordner).filePath(datei))) << datei.toStdString();
    EXPECT_TRUE(QFileInfo::exists(QDir(ordner).filePath(QStringLiteral("index.xml"))));
    EXPECT_TRUE(k.btn_dsfinv_export->isEnabled());

    // A receipt line with Status 0 counts as open. With it in place, the same export that has just
    // succeeded ends in the message about open receipts.
    InsertRow(Db(), QStringLiteral("Barverkaeufe"),
              {{"ID_Barverkaufspositionen", 1}, {"Firma", 1}, {"Kassa", 1}, {"Barverkauf_nr", 1}, {"Status", 0}});
    prompts->Expect(kDsfinvOffeneBons);
    RunGuarded([&] { k.btn_dsfinv_exportClick(); });
    EXPECT_EQ(prompts->Remaining(), 0);
}

// These tests run against SQLite alone, unlike the sale tests, which run for all dialects.
INSTANTIATE_TEST_SUITE_P(Dialekte, KasseTseTest, ::testing::Values(TSqlDialect::SQLite), DialectParamName);
