// The TSE driver and the TSE's life cycle against the software TSE of tools/, loaded from the test's program
// folder as the till loads it.

#include "core/clock.h"
#include "core/data/query.h"
#include "support/rulesdb.h"
#include "tills/fiscal/tse_dienst.h"
#include "tills/fiscal/tse_prozessdaten.h"
#include "tills/fiscal/tse_swissbit.h"
#include "tills/tsetest.h"

#include <QDir>
#include <QFileInfo>
#include <QRegularExpression>

// Codes 0 to 11 have a name, others come back as the number itself. That is why the start messages
// further down mix texts such as ERROR_IO with bare numbers such as 12 and 101.
TEST(TseTreiber, ErrorNamesAndBytes) {
    const char* const namen[] = {"NOERROR",          "INVALID_PARAMETER", "NO_WORM_CARD",     "ERROR_IO",
                                 "TIMEOUT",          "OUTOFMEM",          "INVALID_RESPONSE", "ERROR_STORE_FULL",
                                 "RESPONSE_MISSING", "EXPORT_NOT_INITIALIZED", "EXPORT_FAILED", "EXPORT_TOO_MANY_RECORDS"};
    for (int code = 0; code < 12; ++code)
        EXPECT_EQ(TTSESwissBit::ErrorName(code), QLatin1String(namen[code]));
    EXPECT_EQ(TTSESwissBit::ErrorName(12), QStringLiteral("12"));
    EXPECT_EQ(TTSESwissBit::ErrorName(-1), QStringLiteral("-1"));
    // 10 shows that a small byte keeps its leading zero (0A), 255 that the digits are upper case.
    // In Base64 the 16 bits split into 000010, 101111 and 1111 filled up with 00, which gives C, v
    // and 8 and one padding sign.
    const unsigned char bytes[] = {10, 255};
    EXPECT_EQ(TTSESwissBit::BytesToHex(bytes, 2), QStringLiteral("0AFF"));
    EXPECT_EQ(TTSESwissBit::BytesToBase64(bytes, 2), QStringLiteral("Cv8="));
    // A length of zero and a null pointer both give an empty text; with the null pointer the
    // stated length of 2 must not lead to a read.
    EXPECT_TRUE(TTSESwissBit::BytesToHex(bytes, 0).isEmpty());
    EXPECT_TRUE(TTSESwissBit::BytesToBase64(nullptr, 2).isEmpty());
}

// A set-up software TSE in the folder "tse" of the program folder, the library beside the program, and the
// activity log on a SQLite database.
class TseTest : public RulesDbTest {
protected:
    // A skip in the base class ends only the base's own SetUp, so it is asked for here before
    // anything is built on it.
    void SetUp() override {
        RulesDbTest::SetUp();
        if (IsSkipped())
            return;
        TseBibliothekBereitstellen();
        ordner = home->file(QStringLiteral("tse"));
        TseEinrichten(ordner);
    }

    // Start data that fit the TSE set up above. A test for a failure changes one field of this
    // copy, so the cause of the failure is known.
    TTseStartDaten Daten() const {
        TTseStartDaten d;
        d.ClientID = QStringLiteral("KASSE1");
        d.Pin = QString::fromLatin1(kTestTsePin);
        d.Laufwerk = ordner;
        return d;
    }
    // The mount points come from a callback holding its own copy of the list, so the caller's list
    // may go away before the service asks. With the empty default, the configured path is the one
    // place a TSE can be found.
    std::unique_ptr<TTseDienst> Dienst(const QStringList& mountpunkte = {}) {
        return std::make_unique<TTseDienst>(WormApiDatei(), [mountpunkte] { return mountpunkte; });
    }
    // A started TSE.
    std::unique_ptr<TTseDienst> Gestartet() {
        // Uses EXPECT because the fatal ASSERT macros need a function returning void. After a
        // failed start the test therefore goes on with a service that is not ready, and the first
        // reported failure is the one to read.
        auto d = Dienst();
        const TTseStartErgebnis r = d->Starten(Daten());
        EXPECT_TRUE(r.Bereit) << r.Meldung.toStdString();
        return d;
    }
    // Compares the whole text of the entry, not a part of it, and counts rows from the entire test
    // so far. A row that must come from a certain step therefore needs a check before that step
    // that it is still missing.
    bool Protokolliert(const QString& text) {
        TQuery q(Db(), QStringLiteral("select count(*) as N from Protokoll where Aufzeichnung = :t"));
        q.Param(QStringLiteral("t"), text).Open();
        return q.AsInteger(QStringLiteral("N")) > 0;
    }
    // Can be called repeatedly, since mkpath also succeeds when the folder is already there.
    QString Exportordner() {
        const QString o = home->file(QStringLiteral("Sicherungen"));
        QDir().mkpath(o);
        return o;
    }

    QString ordner;
};

// Follows a missing library through three layers, each reporting in its own way: the driver throws
// ETseFehler, the service turns that into a message or a ResultCode other than 0, and
// ZeichneTseAuf turns the code into an ETestException.
TEST_P(TseTest, WithoutTheLibraryTheTillIsToldAndNothingIsCalled) {
    // Has to go before the driver is constructed, because Geladen and Ladefehler are asked
    // straight after that, without a call in between.
    QFile::remove(WormApiDatei());
    TTSESwissBit treiber;
    EXPECT_FALSE(treiber.Geladen());
    EXPECT_EQ(treiber.Ladefehler(), QStringLiteral("libWormAPI.so konnte nicht geladen werden!"));
    try {
        treiber.Init(ordner);
        ADD_FAILURE() << "no error";
    } catch (const ETseFehler& e) {
        EXPECT_EQ(e.Message(), QStringLiteral("Funktion nicht gefunden: worm_init"));
    }
    EXPECT_THROW(treiber.StartTransaction(QStringLiteral("KASSE1"), {}, QStringLiteral("Kassenbeleg-V1")), ETseFehler);

    auto dienst = Dienst();
    const TTseStartErgebnis r = dienst->Starten(Daten());
    EXPECT_FALSE(r.Bereit);
    EXPECT_EQ(r.Meldung, QStringLiteral("libWormAPI.so konnte nicht geladen werden!"));
    EXPECT_EQ(dienst->Zustand().Status, TTseStatus::NichtOk);
    // A transaction on it answers a failure instead of crashing.
    EXPECT_NE(dienst->StartTransaction(QStringLiteral("KASSE1"), {}, QStringLiteral("Kassenbeleg-V1")).ResultCode, 0);
    EXPECT_THROW(ZeichneTseAuf(*dienst, QStringLiteral("KASSE1"), TseProzesstyp(ptKassenbeleg), TseProzesstyp(ptSonstigerVorgang),
                               QStringLiteral("Beleg^0.00_0.00_0.00_0.00_0.00^0.00:Bar")),
                 ETestException);
}

TEST_P(TseTest, OnlyTheLibraryOfTheProgramFolderIsLoadedByItsFullPath) {
    // A bare name would be searched along the loader's path, where any file of that name could lie.
    const QString vorher = QDir::currentPath();
    // The working directory belongs to the whole process, so it is put back as soon as the driver
    // has been constructed and before the outcome is looked at.
    QDir::setCurrent(home->path());
    TTSESwissBit relativ(QStringLiteral("libWormAPI.so"));
    QDir::setCurrent(vorher);
    EXPECT_FALSE(relativ.Geladen());
    TTSESwissBit absolut;
    EXPECT_TRUE(absolut.Geladen());
    EXPECT_TRUE(QFileInfo(WormApiDatei()).isAbsolute());
}

TEST_P(TseTest, TheStartBringsTheTseUpAndReadsWhatTheTillShows) {
    auto dienst = Dienst();
    const TTseStartErgebnis r = dienst->Starten(Daten());
    ASSERT_TRUE(r.Bereit) << r.Meldung.toStdString();
    EXPECT_TRUE(r.Hinweise.isEmpty());
    EXPECT_TRUE(r.Laufwerk.isEmpty());  // the configured path holds the TSE
    // A reference into the service, not a copy, so it must not be used once dienst is gone.
    const TTseZustand& z = dienst->Zustand();
    EXPECT_EQ(z.Status, TTseStatus::Ok);
    EXPECT_EQ(TseStatusText(z.Status), QStringLiteral("TSE OK"));
    EXPECT_TRUE(QRegularExpression(QStringLiteral("^[0-9A-F]{64}$")).match(z.Seriennummer).hasMatch()) << z.Seriennummer.toStdString();
    const QByteArray schluessel = QByteArray::fromBase64(z.PublicKey.toLatin1());
    // 97 bytes are an uncompressed point on a 384-bit curve: the leading byte 04 and two
    // coordinates of 48 bytes. The size is asserted first because reading byte 0 of an empty array
    // is not allowed.
    ASSERT_EQ(schluessel.size(), 97);
    EXPECT_EQ(schluessel.at(0), '\x04');
    EXPECT_FALSE(QByteArray::fromBase64(z.Zertifikat.toLatin1()).isEmpty());
    EXPECT_GT(Date().daysTo(z.Ablaufdatum.date()), 1000);
    EXPECT_GT(z.Kapazitaet, 0);
    EXPECT_GE(z.Belegt, 0);
    EXPECT_EQ(z.Laufwerk, ordner);
    EXPECT_TRUE(Protokolliert(QStringLiteral("TSE gestartet")));
    // Once initialised, a second Init does not reach the library (another path would fail there).
    EXPECT_EQ(dienst->Treiber().Init(home->file(QStringLiteral("gibtsnicht"))), 0);
}

TEST_P(TseTest, AFailingStepEndsTheStartWithItsMessage) {
    // Each row makes one step fail. A switch line names a library function and the code it shall
    // answer with, and the message shows the step and that code, by name where it has one: 4
    // becomes TIMEOUT. The self-test row with 0 is different: the call reports success, yet the
    // start still ends, at the TSE check.
    const struct {
        QByteArray schalter;
        QString pin;
        const char* meldung;
    } faelle[] = {
        {"", QString(), nullptr},  // no PIN: kTseKeinePin
        {"", QStringLiteral("99999"), "Fehler Login:12"},
        {"worm_tse_runSelfTest=0\n", QString::fromLatin1(kTestTsePin), "Fehler TSE-Check:101"},
        {"worm_tse_runSelfTest=3\n", QString::fromLatin1(kTestTsePin), "Fehler tse_runSelfTest:ERROR_IO"},
        {"worm_tse_ers_enable=4\n", QString::fromLatin1(kTestTsePin), "Fehler tse_ers_enable:TIMEOUT"},
        {"worm_info_read=6\n", QString::fromLatin1(kTestTsePin), "Fehler Info:INVALID_RESPONSE"},
        {"worm_transaction_openStore=5\n", QString::fromLatin1(kTestTsePin), "Fehler settime:OUTOFMEM"},
        {"worm_getLogMessageCertificate=3\n", QString::fromLatin1(kTestTsePin), "Fehler :Es wurde kein Zertifikat gefunden!"},
        {"worm_init=3\n", QString::fromLatin1(kTestTsePin), "Fehler tse_init:ERROR_IO"},
    };
    for (const auto& f : faelle) {
        // Replaces the switches of the row before. If they added up, the failing self-test of one
        // row would hide the later steps of the next rows.
        TseSchalter(ordner, f.schalter);
        TTseStartDaten d = Daten();
        d.Pin = f.pin;
        // A new service for each row, because a driver that is already initialised does not call
        // worm_init again and the last row could then not fail.
        auto dienst = Dienst();
        const TTseStartErgebnis r = dienst->Starten(d);
        EXPECT_FALSE(r.Bereit) << f.schalter.toStdString();
        // The row without a message stands for the constant kTseKeinePin, which is compared as it
        // is.
        EXPECT_EQ(r.Meldung, f.meldung ? QString::fromUtf8(f.meldung) : kTseKeinePin) << f.schalter.toStdString();
        EXPECT_EQ(dienst->Zustand().Status, TTseStatus::NichtOk);
    }
    // A TSE that is not there: a folder without the TSE's file, and no mount point that has it.
    TseSchalter(ordner, {});
    // The switches are cleared first, so the failure that follows can come only from the folder.
    // That folder is created but left empty, which tells a missing TSE apart from a missing path.
    TTseStartDaten d = Daten();
    d.Laufwerk = home->file(QStringLiteral("leer"));
    QDir().mkpath(d.Laufwerk);
    EXPECT_EQ(Dienst()->Starten(d).Meldung, QStringLiteral("Fehler tse_init:NO_WORM_CARD"));
    // A till with no client id of its own (a new till of the firm) is told so, not signed under an empty one.
    d = Daten();
    // Two blanks instead of an empty text: an id made of spaces has to count as none.
    d.ClientID = QStringLiteral("  ");
    EXPECT_EQ(Dienst()->Starten(d).Meldung, kTseKeineClientID);
    // Covers all the starts above at once: a start that failed at whatever step must not have left
    // the success row.
    EXPECT_FALSE(Protokolliert(QStringLiteral("TSE gestartet")));
}

// Asked before a card is charged, the TSE answers from itself: a TSE taken away after the start (its drive gone)
// says so and shows "TSE NICHT OK", and is taken up again once it is back; a TSE whose start failed stays what
// its start left, whatever it answers now.
TEST_P(TseTest, AskedItselfTheTseAnswersWhetherItIsThere) {
    auto dienst = Gestartet();
    EXPECT_EQ(dienst->Abfragen(), QString());
    EXPECT_TRUE(TseLaeuft(dienst.get()));
    const QString weg = ordner + QStringLiteral(".weg");
    // Renaming the folder plays the part of the drive being pulled out while the service keeps
    // running; renaming it back returns the same TSE.
    ASSERT_TRUE(QDir().rename(ordner, weg));
    EXPECT_EQ(dienst->Abfragen(), QStringLiteral("Fehler Info:NO_WORM_CARD"));
    EXPECT_EQ(dienst->Zustand().Status, TTseStatus::NichtOk);
    EXPECT_FALSE(TseLaeuft(dienst.get()));
    EXPECT_EQ(TseStatusVon(dienst.get()), QStringLiteral("TSE NICHT OK"));
    ASSERT_TRUE(QDir().rename(weg, ordner));
    // Works without a second Starten: the query alone brings the status back to Ok, but only for a
    // service whose start had succeeded, as the last part of this test shows.
    EXPECT_EQ(dienst->Abfragen(), QString());
    EXPECT_EQ(dienst->Zustand().Status, TTseStatus::Ok);

    // a TSE that does not give its status in time
    TseSchalter(ordner, "worm_info_read=4\n");
    EXPECT_EQ(dienst->Abfragen(), QStringLiteral("Fehler Info:TIMEOUT"));
    TseSchalter(ordner, {});
    // Lets go of the first service before another one is started on the same folder.
    dienst.reset();

    // The missing certificate makes the start fail although the TSE itself can be reached. With
    // the switch cleared the TSE would answer normally, so the refusal below comes from the
    // remembered failed start.
    TseSchalter(ordner, "worm_getLogMessageCertificate=3\n");
    auto gescheitert = Dienst();
    EXPECT_FALSE(gescheitert->Starten(Daten()).Bereit);
    TseSchalter(ordner, {});
    EXPECT_EQ(gescheitert->Abfragen(), QStringLiteral("TSE NICHT OK"));
    EXPECT_EQ(gescheitert->Zustand().Status, TTseStatus::NichtOk);
    // No service at all is a state of its own and is not shown as a TSE that is out of order.
    EXPECT_EQ(TseStatusVon(nullptr), QStringLiteral("keine TSE"));
}

TEST_P(TseTest, ACtssFailureIsOnlyLogged) {
    // The opposite of worm_tse_ers_enable, whose failure ends the start: here the till becomes
    // ready and the code is found in the log alone.
    TseSchalter(ordner, "worm_tse_ctss_enable=3\n");
    EXPECT_TRUE(Dienst()->Starten(Daten()).Bereit);
    EXPECT_TRUE(Protokolliert(QStringLiteral("Fehler tse_ctss_enable:ERROR_IO")));
}

TEST_P(TseTest, ACertificateRunningOutWithinTwentyDaysIsPointedOut) {
    // The two sides of the limit: 19 days left bring the hint, 20 days do not. Either way the TSE
    // is ready, so the hint must not be treated as a failure.
    for (int tage : {19, 20}) {
        TseSchalter(ordner, "AblaufInTagen=" + QByteArray::number(tage) + "\n");
        const TTseStartErgebnis r = Dienst()->Starten(Daten());
        EXPECT_TRUE(r.Bereit) << tage;
        EXPECT_EQ(r.Hinweise, tage == 19 ? QStringList{kTseKartePruefen} : QStringList()) << tage;
    }
    EXPECT_EQ(kTseKartePruefen,
              QStringLiteral("TSE-Karte läuft in ein paar Tagen ab!\rExportieren Sie die TSE-Daten und\rkaufen Sie eine neue TSE Einheit."));
}

TEST_P(TseTest, ATseUnderAnotherMountPathIsFoundAndKept) {
    TTseStartDaten d = Daten();
    d.Laufwerk = home->file(QStringLiteral("media/alt"));
    // The first mount point exists but holds no TSE, so the search has to go on to the second one.
    const QStringList mounts = {home->file(QStringLiteral("media/usb0")), ordner};
    QDir().mkpath(mounts.first());
    const TTseStartErgebnis r = Dienst(mounts)->Starten(d);
    ASSERT_TRUE(r.Bereit) << r.Meldung.toStdString();
    // The found path is handed back in Laufwerk so that the caller can keep it. It stays empty
    // when the configured path was right, so an empty value does not mean that no TSE was found.
    EXPECT_EQ(r.Laufwerk, ordner);
    // The configured path wins while it holds a TSE.
    EXPECT_EQ(FindeTse(ordner, {home->file(QStringLiteral("media/usb0"))}), ordner);
    EXPECT_TRUE(FindeTse(QString(), {home->file(QStringLiteral("media/usb0"))}).isEmpty());
}

TEST_P(TseTest, ATransactionCarriesTrueUnixTimesAndASignatureOpenSslAccepts) {
    if (!ProgrammVorhanden(QStringLiteral("openssl")))
        GTEST_SKIP() << "openssl is not installed";
    // The TSE's clock is set from the local time; its log times are Unix seconds (UTC).
    const QDateTime lokal = QDateTime::currentDateTime();
    // The clock stands still at the real present while the TSE's own time may run on, hence the
    // tolerance of five seconds below. A time zone mistake would be off by far more wherever local
    // time is not UTC.
    FixedClock uhr(lokal);
    auto dienst = Gestartet();
    const QString daten = QStringLiteral("Beleg^0.00_5.00_0.00_0.00_2.00^7.00:Unbar");
    // The blanks around the client id are deliberate input: the signature is checked over KASSE1
    // without them, so they must be removed before the TSE signs. Start and finish carry different
    // process types, and the signed message below holds the one of the finish.
    const TTseAufzeichnung a = ZeichneTseAuf(*dienst, QStringLiteral(" KASSE1 "), TseProzesstyp(ptBestellung),
                                             TseProzesstyp(ptKassenbeleg), daten);
    EXPECT_GE(a.Start.TransactionNumber, 0);
    EXPECT_LE(std::abs(a.Start.LogTime - lokal.toSecsSinceEpoch()), 5);
    EXPECT_GE(a.Ende.LogTime, a.Start.LogTime);
    EXPECT_GT(a.Ende.SignatureCounter, 0);
    // Builds the signed message again from the returned number, counter and time. If one of them
    // were reported wrongly, openssl would reject the signature.
    const QByteArray nachricht = TseLognachricht(true, a.Start.TransactionNumber, a.Ende.SignatureCounter, a.Ende.LogTime, "KASSE1",
                                                 "Kassenbeleg-V1", daten.toUtf8());
    EXPECT_TRUE(OpenSslPrueftTseSignatur(nachricht, a.Ende.Signature, dienst->PublicKey()));
    // The signature belongs to these data: other process data do not pass.
    EXPECT_FALSE(OpenSslPrueftTseSignatur(TseLognachricht(true, a.Start.TransactionNumber, a.Ende.SignatureCounter, a.Ende.LogTime,
                                                          "KASSE1", "Kassenbeleg-V1", "Beleg^7.00"),
                                          a.Ende.Signature, dienst->PublicKey()));
}

TEST_P(TseTest, AFailedStartSendsNoFinishAndAFailedFinishSaysItsCode) {
    auto dienst = Gestartet();
    // With no transaction number from the start there is nothing to finish. A finish sent all the
    // same is looked for below as a log row with the code 18.
    TseSchalter(ordner, "worm_transaction_start=3\n");
    try {
        ZeichneTseAuf(*dienst, QStringLiteral("KASSE1"), TseProzesstyp(ptKassenbeleg), TseProzesstyp(ptSonstigerVorgang), QString());
        ADD_FAILURE() << "no error";
    } catch (const ETestException& e) {
        EXPECT_EQ(e.Message(), QStringLiteral("TSE-Transaktion starten fehlgeschlagen!3"));
    }
    EXPECT_TRUE(Protokolliert(QStringLiteral("Fehler worm_transaction_start:3")));
    EXPECT_FALSE(Protokolliert(QStringLiteral("Fehler worm_transaction_finish:18")));

    // Replaces the switch for the start, so the start works again and the failure moves to the
    // finish.
    TseSchalter(ordner, "worm_transaction_finish=3\n");
    // Calls the service directly, since ZeichneTseAuf throws and would hide the fields of the
    // failed result. These must be empty or -1, so that no leftover value can pass for a
    // signature.
    const TTransaktionStart s = dienst->StartTransaction(QStringLiteral("KASSE1"), {}, TseProzesstyp(ptKassenbeleg));
    ASSERT_EQ(s.ResultCode, 0);
    const TTransaktionEnde e = dienst->FinishTransaction(QStringLiteral("KASSE1"), s.TransactionNumber, "x", TseProzesstyp(ptKassenbeleg));
    EXPECT_EQ(e.ResultCode, 3);
    EXPECT_TRUE(e.Signature.isEmpty());
    EXPECT_EQ(e.SignatureCounter, -1);
    EXPECT_EQ(e.LogTime, -1);
    EXPECT_TRUE(Protokolliert(QStringLiteral("Fehler worm_transaction_finish:3")));
    EXPECT_THROW(ZeichneTseAuf(*dienst, QStringLiteral("KASSE1"), TseProzesstyp(ptKassenbeleg), TseProzesstyp(ptSonstigerVorgang), QString()),
                 ETestException);
}

TEST_P(TseTest, TimeUpdateAndSelfTestOnlyLog) {
    auto dienst = Gestartet();
    dienst->ZeitAktualisieren();
    EXPECT_TRUE(Protokolliert(QStringLiteral("SetTime")));
    dienst->SelbstTest(QStringLiteral("KASSE1"));
    // Checked before the switch is set, so that the same row found afterwards can come only from
    // the second self-test.
    EXPECT_FALSE(Protokolliert(QStringLiteral("Fehler tse_runSelfTest:ERROR_IO")));
    TseSchalter(ordner, "worm_tse_runSelfTest=3\n");
    dienst->SelbstTest(QStringLiteral("KASSE1"));
    EXPECT_TRUE(Protokolliert(QStringLiteral("Fehler tse_runSelfTest:ERROR_IO")));
    // During the start a failing self-test leaves the till without a TSE; in running operation it
    // must not change the status.
    EXPECT_EQ(dienst->Zustand().Status, TTseStatus::Ok);
}

TEST_P(TseTest, TheExportIsWrittenOnlyWhenTheTseDeliveredAReadableArchive) {
    auto dienst = Gestartet();
    for (int i = 0; i < 2; ++i)
        ZeichneTseAuf(*dienst, QStringLiteral("KASSE1"), TseProzesstyp(ptBestellung), TseProzesstyp(ptKassenbeleg),
                      QStringLiteral("Beleg^10.00_0.00_0.00_0.00_0.00^10.00:Bar"));
    // Fixed for the file name, which is built from day, month, year, hour and minute: 15.03.2024
    // 10:30 becomes 150320241030.
    FixedClock uhr(QDateTime(QDate(2024, 3, 15), QTime(10, 30)));
    TTseExportAuftrag a;
    // The folder is given in quotation marks, which have to be taken off before it is used as a
    // path.
    a.Ordner = QLatin1Char('"') + Exportordner() + QLatin1Char('"');
    const TTseExportErgebnis e = dienst->Exportieren(a);
    ASSERT_TRUE(e.Ok) << e.Meldung.toStdString();
    EXPECT_EQ(e.Datei, QDir(Exportordner()).filePath(QStringLiteral("Export_150320241030.tar")));
    // An empty Loeschhindernis is the permission to delete; any text in it is the reason against
    // it. The export can thus succeed and still forbid the deletion.
    EXPECT_TRUE(e.Loeschhindernis.isEmpty()) << e.Loeschhindernis.toStdString();
    if (ProgrammVorhanden(QStringLiteral("tar"))) {
        const QStringList liste = TarListe(e.Datei);
        EXPECT_EQ(liste.size(), e.Eintraege);
        EXPECT_EQ(liste.filter(QStringLiteral("_Start_Client-KASSE1.log")).size(), 2);
        EXPECT_EQ(liste.filter(QStringLiteral("_Finish_Client-KASSE1.log")).size(), 2);
        EXPECT_EQ(liste.filter(QStringLiteral("_X509.cer")).size(), 1);
    }
    // The deletion removes what was exported; the next export holds no transaction any more.
    EXPECT_EQ(dienst->DeleteStoredData(), 0);
    // The clock has not moved, so this export runs in the same minute as the first one, whose file
    // is still in the folder, and must succeed all the same.
    const TTseExportErgebnis danach = dienst->Exportieren(a);
    ASSERT_TRUE(danach.Ok);
    QFile datei(danach.Datei);
    ASSERT_TRUE(datei.open(QIODevice::ReadOnly));
    EXPECT_TRUE(LiesTseArchiv(datei.readAll()).Transaktionen.isEmpty());
    EXPECT_FALSE(danach.Loeschhindernis.isEmpty());  // nothing of the TSE's log left to delete

    // Failures leave no file that claims success.
    const struct {
        QByteArray schalter;
        const char* meldung;
    } fehler[] = {
        {"worm_export_tar=10\n", "TSE-Export fehlgeschlagen! Fehler:EXPORT_FAILED"},
        {"worm_export_tar=0\n", "TSE-Export fehlgeschlagen! Die TSE hat keine lesbaren Daten geliefert."},
    };
    // Moves the name on to 1145. Under the old time the file of a successful export would already
    // be there, and the check that no file exists would mean nothing.
    uhr.Set(QDateTime(QDate(2024, 3, 15), QTime(11, 45)));
    // The code 10 is an open failure. With 0 the library claims success but delivers nothing
    // readable, so the return code alone must not decide whether the export counts.
    for (const auto& f : fehler) {
        TseSchalter(ordner, f.schalter);
        const TTseExportErgebnis r = dienst->Exportieren(a);
        EXPECT_FALSE(r.Ok);
        EXPECT_TRUE(r.Meldung.startsWith(QString::fromUtf8(f.meldung))) << r.Meldung.toStdString();
        EXPECT_FALSE(r.Loeschhindernis.isEmpty());
        EXPECT_FALSE(QFile::exists(QDir(Exportordner()).filePath(QStringLiteral("Export_150320241145.tar"))));
    }
    // A missing target folder is reported and not created on the way.
    a.Ordner = home->file(QStringLiteral("fehlt"));
    EXPECT_EQ(dienst->Exportieren(a).Meldung, QStringLiteral("Ordner für Exportablage existiert nicht!"));
}

TEST_P(TseTest, FilteredExportsAreNamedByTheirKindAndNeverAllowTheDeletion) {
    auto dienst = Gestartet();
    ZeichneTseAuf(*dienst, QStringLiteral("KASSE1"), TseProzesstyp(ptBestellung), TseProzesstyp(ptKassenbeleg), QStringLiteral("x"));
    FixedClock uhr(QDateTime(QDate(2024, 3, 15), QTime(10, 30)));
    TTseExportAuftrag a;
    a.Ordner = Exportordner();
    a.ClientID = QStringLiteral("KASSE1");
    // No range of numbers is given, and the transaction recorded above is still exported. Even
    // though that leaves nothing out here, the kind of the export alone is enough to forbid the
    // deletion.
    a.Art = TTseExportAuftrag::NachNummern;
    const TTseExportErgebnis n = dienst->Exportieren(a);
    ASSERT_TRUE(n.Ok) << n.Meldung.toStdString();
    EXPECT_EQ(QFileInfo(n.Datei).fileName(), QStringLiteral("Export_Transaktion150320241030.tar"));
    EXPECT_FALSE(n.Loeschhindernis.isEmpty());
    a.Art = TTseExportAuftrag::NachZeit;
    // Taken from the real time and not from the fixed clock: the transaction was signed before the
    // clock was set to 2024, so a range around that date would miss it. The file name does follow
    // the fixed clock.
    a.Von = QDateTime::currentDateTime().addDays(-1);
    a.Bis = QDateTime::currentDateTime().addDays(1);
    const TTseExportErgebnis z = dienst->Exportieren(a);
    ASSERT_TRUE(z.Ok) << z.Meldung.toStdString();
    EXPECT_EQ(QFileInfo(z.Datei).fileName(), QStringLiteral("Export_Zeit150320241030.tar"));
    EXPECT_EQ(z.Eintraege, n.Eintraege);
}

INSTANTIATE_TEST_SUITE_P(Dialekte, TseTest, ::testing::Values(TSqlDialect::SQLite), DialectParamName);

// ---- The check of an archive before the TSE's data are deleted ------------------------------------------------

namespace {
// A TAR archive of empty entries with these names (ustar headers with their checksums).
QByteArray Archiv(const QStringList& namen) {
    QByteArray tar;
    for (const QString& name : namen) {
        // One header block for each entry. The size field is zero, so no data blocks follow and
        // the next header starts right behind it.
        QByteArray kopf(512, '\0');
        // Writes the bytes at their place; the rest of the field stays zero.
        const auto setze = [&kopf](int pos, const QByteArray& wert) {
            for (int i = 0; i < wert.size(); ++i)
                kopf[pos + i] = wert[i];
        };
        // The name field has 100 bytes and is not guarded here; a longer name would be overwritten
        // by the mode written next.
        setze(0, name.toUtf8());
        setze(100, "0000644");
        setze(124, "00000000000");
        setze(156, "0");
        setze(257, "ustar");
        // The checksum is taken with its own field filled with eight blanks, so they must be in
        // place before the sum is built and replaced after it.
        setze(148, "        ");
        int summe = 0;
        for (char c : kopf)
            summe += static_cast<unsigned char>(c);
        // Six octal digits, then a zero byte at 154; the blank at 155 is left from the filling
        // above.
        setze(148, QByteArray::number(summe, 8).rightJustified(6, '0'));
        kopf[154] = '\0';
        tar += kopf;
    }
    // Two blocks of zeros mark the end of a TAR archive.
    return tar + QByteArray(1024, '\0');
}
// Counter and transaction number are the parts that vary, the time is the same in each name.
// Eintrag(5, 3, "Start") gives Sig-5 and No-3_Start.
QString Eintrag(int zaehler, int transaktion, const char* art) {
    return QStringLiteral("Unixt_1710495000_Sig-%1_Log-Tra_No-%2_%3_Client-KASSE1.log").arg(zaehler).arg(transaktion).arg(QLatin1String(art));
}
} // namespace

TEST(TseArchiv, DeletionNeedsEveryLogMessageAndTransactionInTheArchive) {
    // The first row begins at counter 5 and transaction 3: numbering need not start at 1, as
    // earlier data may have been deleted, but it must run on without a gap.
    const struct {
        QStringList namen;
        bool vollstaendig;
    } faelle[] = {
        {{Eintrag(5, 3, "Start"), Eintrag(6, 3, "Finish"), Eintrag(7, 4, "Start"), Eintrag(8, 4, "Finish"), QStringLiteral("AB_X509.cer")}, true},
        // A transaction still open: its start is there, the finish comes later.
        {{Eintrag(1, 1, "Start"), Eintrag(2, 1, "Finish"), Eintrag(3, 2, "Start")}, true},
        // A gap in the signature counters: a message is missing.
        {{Eintrag(1, 1, "Start"), Eintrag(3, 2, "Start")}, false},
        // A transaction number skipped.
        {{Eintrag(1, 1, "Start"), Eintrag(2, 3, "Start")}, false},
        // Only the certificate: nothing of the log.
        {{QStringLiteral("AB_X509.cer")}, false},
    };
    for (const auto& f : faelle) {
        const TTseArchiv a = LiesTseArchiv(Archiv(f.namen));
        // Asserted first, because an archive that cannot be read would also be refused and the
        // rows expecting false would then pass for the wrong reason.
        ASSERT_TRUE(a.Lesbar) << a.Fehler.toStdString();
        EXPECT_EQ(a.Eintraege, f.namen);
        EXPECT_EQ(PruefeTseArchivVollstaendig(a).isEmpty(), f.vollstaendig) << f.namen.join(QLatin1Char(' ')).toStdString();
    }
    // Cut off or damaged archives are not readable.
    const QByteArray gut = Archiv({Eintrag(1, 1, "Start")});
    // 700 bytes keep the header of 512 but cut into the closing zero blocks.
    EXPECT_FALSE(LiesTseArchiv(gut.left(700)).Lesbar);
    QByteArray kaputt = gut;
    // Changes a digit within the name, so the sum of the header no longer matches its checksum.
    kaputt[10] = 'X';
    EXPECT_FALSE(LiesTseArchiv(kaputt).Lesbar);
    EXPECT_FALSE(LiesTseArchiv(QByteArray()).Lesbar);
}
