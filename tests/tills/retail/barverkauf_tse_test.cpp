// The receipt save with KassenSichV against the software TSE copied into the test's program folder: the
// receipt's TSE transaction inside the save's database transaction, its QR text checked field by field, its
// signature by OpenSSL and its printed code by zbarimg; the cash book the save posts to.

#include "../../core/report/report_test_util.h"
#include "barverkaufstest.h"

#include "core/data/protokoll.h"
#include "tills/fiscal/belegfiskal.h"
#include "tills/fiscal/tse_dienst.h"
#include "tills/fiscal/tse_journal.h"
#include "tills/retail/bondruck.h"
#include "tills/rules/barverkaufstorno.h"
#include "tills/tsebeleg.h"
#include "tills/tsetest.h"

#include <QElapsedTimer>
#include <QProcess>
#include <QRegularExpression>
#include <QThread>
#include <QTimeZone>
#include <thread>

// Saves receipts through the till's own code against a running software TSE and then checks what
// reached the receipt table, the cash book, the log, the TSE export and the printed PDF. SetUp
// starts the TSE service and puts it into fiskal; a test keys lines with Bonzeile, saves with
// MitTse() and fiskal, and reads the rows back with Gelesen and Kassenbuch. The failure tests
// share one rule: a receipt that could not be committed leaves no receipt row and no cash-book
// row.
class BarverkaufTseTest : public BarverkaufTest {
protected:
    void SetUp() override {
        BarverkaufTest::SetUp();
        // Without a database the setup ends here, so tse stays null and fiskal.Tse is not set.
        if (!tdb->Available())
            return;
        // The cash book of the program, not the test's recorder.
        RegisterKassenbuchShopEinnahme({});
        // The four rates belong to tax classes 1 to 4, and the articles A, B, M and N stand for
        // one class each: 19, 7, 10.7 and 0 percent. The amounts and cash-book rates expected in
        // the first test depend on these values.
        Saetze(19, 7, 10.7, 0);
        Artikel(QStringLiteral("M"), 3, {{"Preis1", 3.0}});
        Artikel(QStringLiteral("N"), 4, {{"Preis1", 2.0}});
        // The order counts: the library is provided first, then the TSE is set up in its folder,
        // and only then is the service started on that folder.
        TseBibliothekBereitstellen();
        ordner = home->file(QStringLiteral("tse"));
        TseEinrichten(ordner);
        // The callback returns an empty list; the folder to use reaches the service as Laufwerk in
        // the start data instead.
        tse = std::make_unique<TTseDienst>(WormApiDatei(), [] { return QStringList(); });
        TTseStartDaten d;
        d.ClientID = QStringLiteral("KASSE1");
        d.Pin = QString::fromLatin1(kTestTsePin);
        d.Laufwerk = ordner;
        const TTseStartErgebnis r = tse->Starten(d);
        // A fatal failure in SetUp keeps the test body from running, so no test saves with a TSE
        // that did not start.
        ASSERT_TRUE(r.Bereit) << r.Meldung.toStdString();
        // A plain pointer, set only after a successful start; the service stays owned by tse.
        fiskal.Tse = tse.get();
    }

    // The till id is set with blanks around it while the service was started as "KASSE1". The
    // first test expects the bare id in the QR text and in the signed message, so the save has to
    // trim it.
    static TKassenEinstellungen MitTse() {
        return Mit([](TKassenEinstellungen& e) {
            e.KassenSichV.sw_kassensichv = true;
            e.KassenSichV.ed_kassenID2 = QStringLiteral(" KASSE1 ");
        });
    }
    // Empties the keyed lines in the local database, so that the next Bonzeile calls begin a new
    // receipt instead of adding to the last one.
    void NeuerBon() { TQuery(lokal->Db(), QStringLiteral("delete from Artikelpositionen")).ExecSQL(); }

    struct TGespeichert {
        QStringList Qr;           // the twelve fields of JWSSignatur
        QString JWSString;
        // Stays at -1 when no row was read, which keeps a missing receipt apart from the stored 0
        // that a TSE receipt has.
        qint64 Umsatzzaehler = -1;
        QString Signaturzertifikat;
        int Zeilen = 0;
    };
    // Reads the rows of one receipt of company 1 into a single record. The values of the last row
    // remain, and the QR text of each row is compared with the row before it. For an unknown
    // receipt Qr is empty and Zeilen is 0.
    TGespeichert Gelesen(const TBarverkaufNummer& b) {
        TGespeichert g;
        TQuery q(Db(), QStringLiteral("select JWSSignatur, JWSString, Umsatzzaehler, Signaturzertifikat from Barverkaeufe "
                                      "where Firma = 1 and Periode_bv = :p and Barverkauf_nr = :n"));
        q.Param(QStringLiteral("p"), b.Periode).Param(QStringLiteral("n"), b.Nummer);
        for (q.Open(); !q.Eof(); q.Next()) {
            const QString qr = q.AsString(QStringLiteral("JWSSignatur"));
            // Every row of the receipt carries the same code.
            if (g.Zeilen++ > 0) {
                // Joining gives back the exact text of the previous row, as split keeps empty
                // fields. EXPECT is needed here because ASSERT does not compile in a function that
                // returns a value.
                EXPECT_EQ(qr, g.Qr.join(QLatin1Char(';')));
            }
            g.Qr = qr.split(QLatin1Char(';'));
            g.JWSString = q.AsString(QStringLiteral("JWSString"));
            g.Umsatzzaehler = q.AsLargeInt(QStringLiteral("Umsatzzaehler"));
            g.Signaturzertifikat = q.AsString(QStringLiteral("Signaturzertifikat"));
        }
        return g;
    }
    // The cash-book rows of a receipt: the rate and the payment kind of each, in the order of their numbers.
    QList<QPair<double, int>> Kassenbuch(const TBarverkaufNummer& b, QList<int>* ids = nullptr) {
        QList<QPair<double, int>> l;
        // The rows are found by company and receipt number only, without the period, so the number
        // must be unique among the test's receipts.
        TQuery q(Db(), QStringLiteral("select ID_Kassenbuch, Umsatzsteuer, Zahlungsart, Vorgang from KassenbuchShop "
                                      "where Firma = 1 and Belegnummer = :n order by ID_Kassenbuch"));
        // The receipt number is bound as text, not as an integer.
        q.Param(QStringLiteral("n"), QString::number(b.Nummer));
        for (q.Open(); !q.Eof(); q.Next()) {
            EXPECT_EQ(q.AsString(QStringLiteral("Vorgang")), QStringLiteral("Kassenverkauf"));
            l.append({q.AsFloat(QStringLiteral("Umsatzsteuer")), q.AsInteger(QStringLiteral("Zahlungsart"))});
            if (ids)
                ids->append(q.AsInteger(QStringLiteral("ID_Kassenbuch")));
        }
        return l;
    }
    // Turns a QR time into Unix seconds. The first 19 characters drop the ".000Z", so the text is
    // first parsed as local time; setTimeZone then keeps the clock digits and only declares them
    // UTC. "1970-01-01T00:01:00.000Z" gives 60 on a machine in whatever zone.
    static qint64 UnixZeit(const QString& qrZeit) {
        QDateTime t = QDateTime::fromString(qrZeit.left(19), QStringLiteral("yyyy-MM-ddTHH:mm:ss"));
        t.setTimeZone(QTimeZone::utc());
        return t.toSecsSinceEpoch();
    }

    QString ordner;
    std::unique_ptr<TTseDienst> tse;
    // Declared after tse and therefore destroyed before it, so its pointer does not outlive the
    // service.
    TFiskalLaufzeit fiskal;
};

TEST_P(BarverkaufTseTest, EachReceiptIsSignedByTheTseAndPostedToTheCashBook) {
    // The signature check runs only where openssl is installed; the other checks do not depend on
    // it.
    const bool openssl = ProgrammVorhanden(QStringLiteral("openssl"));
    // The process data hold five gross amounts in fixed places, then the total with its payment
    // kind. In the second case 5.00 stands in the second place and 2.00 at 0 percent in the fifth,
    // with 7.00 as the total. In the third case M is keyed before A, yet A's 10.00 comes first
    // both there and in the cash book.
    const struct {
        const char* name;
        QList<QPair<QString, double>> zeilen;  // article, price (one each)
        TZahlknopf knopf;
        const char* prozessdaten;
        QList<QPair<double, int>> kassenbuch;  // rate and payment kind of each row
    } faelle[] = {
        {"10.00 at 19 % cash", {{QStringLiteral("A"), 10}}, TZahlknopf::Bargeld, "Beleg^10.00_0.00_0.00_0.00_0.00^10.00:Bar", {{19, 0}}},
        {"5.00 at 7 % and 2.00 at 0 % by card", {{QStringLiteral("B"), 5}, {QStringLiteral("N"), 2}}, TZahlknopf::Bankomat,
         "Beleg^0.00_5.00_0.00_0.00_2.00^7.00:Unbar", {{7, 1}, {0, 1}}},
        {"takings in A and C, C first on the receipt", {{QStringLiteral("M"), 3}, {QStringLiteral("A"), 10}}, TZahlknopf::Bargeld,
         "Beleg^10.00_0.00_3.00_0.00_0.00^13.00:Bar", {{19, 0}, {10.7, 0}}},
    };
    // Starting at 0 also demands a positive transaction number for the first receipt.
    qint64 letzteTransaktion = 0;
    for (const auto& f : faelle) {
        SCOPED_TRACE(f.name);
        NeuerBon();
        for (const auto& [artikel, preis] : f.zeilen)
            Bonzeile(artikel, 1, preis);
        const TBarverkaufErgebnis r = Speichern(f.knopf, MitTse(), fiskal);
        ASSERT_TRUE(r.Gespeichert);
        const TGespeichert g = Gelesen(r.Beleg);
        EXPECT_EQ(g.Zeilen, f.zeilen.size());
        // Fatal, because the fields are read by index up to 11 below.
        ASSERT_EQ(g.Qr.size(), 12) << g.Qr.join(QLatin1Char(';')).toStdString();
        const QString qr = g.Qr.join(QLatin1Char(';'));
        // The prefix covers fields 0 to 3: version, till id, process type and process data. The
        // fields after it change with each run and are checked one by one.
        EXPECT_TRUE(qr.startsWith(QStringLiteral("V0;KASSE1;Kassenbeleg-V1;") + QLatin1String(f.prozessdaten) + QLatin1Char(';')))
            << qr.toStdString();
        EXPECT_EQ(g.JWSString, qr);
        EXPECT_EQ(g.Umsatzzaehler, 0);
        EXPECT_TRUE(g.Signaturzertifikat.isEmpty());
        // Transaction numbers rise from receipt to receipt; times in UTC, the TSE's algorithm and key.
        const qint64 transaktion = g.Qr[4].toLongLong();
        EXPECT_GT(transaktion, letzteTransaktion);
        letzteTransaktion = transaktion;
        for (int feld : {6, 7})
            EXPECT_TRUE(QRegularExpression(QStringLiteral("^\\d{4}-\\d\\d-\\d\\dT\\d\\d:\\d\\d:\\d\\d\\.000Z$")).match(g.Qr[feld]).hasMatch())
                << g.Qr[feld].toStdString();
        // Equality is allowed, as the times have whole seconds and a transaction can start and
        // finish within the same one.
        EXPECT_LE(UnixZeit(g.Qr[6]), UnixZeit(g.Qr[7]));
        EXPECT_EQ(g.Qr[8], tse->Zustand().Algorithmus);
        EXPECT_EQ(g.Qr[9], QStringLiteral("unixTime"));
        EXPECT_EQ(g.Qr[11], tse->PublicKey());
        if (openssl) {
            // The signed message is rebuilt from the QR fields and the expected process data, with
            // the finish time from field 7 and not the start from field 6. The signature in field
            // 10 then has to match under the public key in field 11, so a QR field differing from
            // what the TSE signed fails here.
            EXPECT_TRUE(OpenSslPrueftTseSignatur(TseLognachricht(true, transaktion, g.Qr[5].toLongLong(), UnixZeit(g.Qr[7]), "KASSE1",
                                                                 "Kassenbeleg-V1", QByteArray(f.prozessdaten)),
                                                 g.Qr[10], g.Qr[11]));
        }
        // The cash book: one row per class with takings, A first, consecutive numbers.
        QList<int> ids;
        EXPECT_EQ(Kassenbuch(r.Beleg, &ids), f.kassenbuch);
        // The query sorts by ID_Kassenbuch, so a difference of exactly 1 rules out gaps; a receipt
        // with a single row passes without a comparison.
        for (int i = 1; i < ids.size(); ++i)
            EXPECT_EQ(ids[i], ids[i - 1] + 1);
    }
    EXPECT_TRUE(kassenbuchImOffenen.isEmpty());  // the program's posting, not the test's
}

TEST_P(BarverkaufTseTest, TheReceiptPrintsTheCodeAsStored) {
    RV_REQUIRE_TOOL("pdftoppm");
    RV_REQUIRE_TOOL("zbarimg");
    VorlagenKopieren();
    Bonzeile(QStringLiteral("A"), 1, 10);
    const TBarverkaufErgebnis r = Speichern(TZahlknopf::Bargeld, MitTse(), fiskal);
    ASSERT_TRUE(r.Gespeichert);
    TBonDruckOptionen o;
    o.E = MitTse();
    o.TseSeriennummer = tse->Zustand().Seriennummer;
    TKassenDruck d;
    d.Ziel = TKassenDruck::TZiel::Pdf;
    d.PdfDatei = home->file(QStringLiteral("bon.pdf"));
    TReport rp;
    ASSERT_TRUE(PrintBarverkaufBon(rp, 1, r.Beleg.Periode, r.Beleg.Nummer, d, QStringLiteral("BON"), o, Db()));
    // The code is read back from the rendered PDF, so this covers the layout and encoding of the
    // print as well as the stored text.
    EXPECT_EQ(QString::fromUtf8(DecodeQrBytes(d.PdfDatei, home->path())), Gelesen(r.Beleg).JWSString);
}

TEST_P(BarverkaufTseTest, AReceiptTheTseDidNotRecordIsNotStored) {
    Bonzeile(QStringLiteral("A"), 1, 10);
    // Each switch makes one TSE call return 3, and the same 3 must stand at the end of the message
    // shown to the cashier.
    const struct {
        QByteArray schalter;
        const char* meldung;
    } faelle[] = {
        {"worm_transaction_finish=3\n", "TSE-Transaktion abschließen fehlgeschlagen!3"},
        // The save ends at the start: no finish is sent for a transaction the TSE did not start.
        {"worm_transaction_start=3\n", "TSE-Transaktion starten fehlgeschlagen!3"},
    };
    // Read once before both cases, so a number used up by either failed save would show.
    const int vorher = LetzteNummer();
    for (const auto& f : faelle) {
        SCOPED_TRACE(f.meldung);
        // The log is emptied for each case, otherwise the entry of the first case could satisfy or
        // spoil the checks of the second.
        TQuery(Db(), QStringLiteral("delete from Protokoll")).ExecSQL();
        TseSchalter(ordner, f.schalter);
        // The expected message is registered before the save that raises it; Remaining() being 0
        // afterwards shows that it did appear.
        prompts->Expect(QStringLiteral("Ein Fehler ist aufgetreten!\r\rFehler: ") + QString::fromUtf8(f.meldung));
        EXPECT_FALSE(Speichern(TZahlknopf::Bargeld, MitTse(), fiskal).Gespeichert);
        EXPECT_EQ(prompts->Remaining(), 0);
        EXPECT_EQ(Zeilen(QStringLiteral("Barverkaeufe")), 0);
        EXPECT_EQ(Zeilen(QStringLiteral("KassenbuchShop")), 0);
        EXPECT_EQ(LetzteNummer(), vorher);
        EXPECT_TRUE(ProtokolliertMit(QStringLiteral("Fehler Barverkaufspeicherung: ") + QString::fromUtf8(f.meldung)));
        // Nothing was finished, so there is no transaction to explain.
        TQuery q(Db(), QStringLiteral("select count(*) as N from Protokoll where Aufzeichnung like '%nicht gespeichert:%'"));
        q.Open();
        EXPECT_EQ(q.AsInteger(QStringLiteral("N")), 0);
    }
    // The keyed lines stay for the next try, which stores the receipt.
    TseSchalter(ordner, {});
    // The line was keyed once, before the loop, and no Bonzeile follows: this save works only if
    // both failures left it in place.
    EXPECT_TRUE(Speichern(TZahlknopf::Bargeld, MitTse(), fiskal).Gespeichert);
    EXPECT_EQ(LetzteNummer(), vorher + 1);
}

TEST_P(BarverkaufTseTest, ASaveFailingAfterTheTseFinishedNamesTheTransactionInTheLog) {
    if (GetParam() != TSqlDialect::SQLite)
        GTEST_SKIP() << "the failing write is made with a trigger of the embedded database";
    // The trigger stops updates but lets inserts pass, so the save gets some way before it fails.
    // The log entry expected below shows that the failing write comes after the TSE's finish.
    TQuery(Db(), QStringLiteral("create trigger kein_update before update on Barverkaeufe begin select raise(abort, 'Platte voll'); end"))
        .ExecSQL();
    Bonzeile(QStringLiteral("A"), 1, 10);
    prompts->Expect(QStringLiteral("Ein Fehler ist aufgetreten!"));
    EXPECT_FALSE(Speichern(TZahlknopf::Bargeld, MitTse(), fiskal).Gespeichert);
    EXPECT_EQ(Zeilen(QStringLiteral("Barverkaeufe")), 0);
    EXPECT_EQ(Zeilen(QStringLiteral("KassenbuchShop")), 0);
    // This entry is found although the receipt is gone, so it must not be part of the transaction
    // that was rolled back.
    TQuery q(Db(), QStringLiteral("select Aufzeichnung from Protokoll where Aufzeichnung like 'TSE-Transaktion %'"));
    q.Open();
    ASSERT_FALSE(q.IsEmpty());
    const QRegularExpressionMatch m = QRegularExpression(QStringLiteral("^TSE-Transaktion (\\d+) abgeschlossen, aber nicht gespeichert: "
                                                                        "Barverkaufspeicherung$"))
                                          .match(q.AsString(QStringLiteral("Aufzeichnung")));
    ASSERT_TRUE(m.hasMatch()) << q.AsString(QStringLiteral("Aufzeichnung")).toStdString();
    // The number is the TSE's: its export holds that transaction, started and finished.
    TTseExportAuftrag a;
    a.Ordner = home->path();
    a.Art = TTseExportAuftrag::NachNummern;
    // The number taken from the log is both ends of the range, which limits the export to this one
    // transaction.
    a.VonNummer = a.BisNummer = m.captured(1).toLongLong();
    const TTseExportErgebnis e = tse->Exportieren(a);
    ASSERT_TRUE(e.Ok) << e.Meldung.toStdString();
    QFile datei(e.Datei);
    ASSERT_TRUE(datei.open(QIODevice::ReadOnly));
    // The archive lists the number once for the start and once for the finish: transaction 7 would
    // give 7, 7.
    EXPECT_EQ(LiesTseArchiv(datei.readAll()).Transaktionen, (QList<qint64>{a.VonNummer, a.VonNummer}));
}

TEST_P(BarverkaufTseTest, ATillKilledAfterTheTseFinishedLeavesNoReceipt) {
    if (GetParam() != TSqlDialect::SQLite)
        GTEST_SKIP() << "a server rolls back the transaction of a lost client by itself";
    // Row count and highest number together reveal both a new number row and a raised number in an
    // existing one.
    const auto nummer = [this] {
        TQuery q(Db(), QStringLiteral("select count(*) as N, max(Letzte_BV_Nummer) as M from BarverkaufNummern"));
        q.Open();
        return QPair<int, int>(q.AsInteger(QStringLiteral("N")), q.AsInteger(QStringLiteral("M")));
    };
    const QPair<int, int> vorher = nummer();
    QProcess kasse;
    // The helper works on the same database file and TSE folder as this test, so its traces can be
    // checked from here.
    kasse.start(QStringLiteral(RV_TSE_ABBRUCH_PATH),
                {Db().databaseName(), home->path(), ordner, QString::fromLatin1(kTestTsePin), QStringLiteral("beleg")});
    ASSERT_TRUE(kasse.waitForStarted(30000));
    QByteArray ausgabe;
    // The output may arrive in pieces, so reading goes on until a full line is there. It also ends
    // when the helper exits or is silent for 60 seconds, and the assertion below then prints what
    // came.
    while (!ausgabe.contains('\n') && kasse.state() == QProcess::Running && kasse.waitForReadyRead(60000))
        ausgabe += kasse.readAllStandardOutput();
    ASSERT_TRUE(ausgabe.startsWith("TSE-ABGESCHLOSSEN ")) << ausgabe.toStdString() << kasse.readAllStandardError().toStdString();
    EXPECT_TRUE(ausgabe.trimmed().endsWith(" 0"));
    kasse.kill();  // SIGKILL: no handler of the till runs
    // The process has to be gone before the tables are read; SQLite then discards what it had not
    // committed.
    kasse.waitForFinished(30000);
    EXPECT_EQ(Zeilen(QStringLiteral("Barverkaeufe")), 0);
    EXPECT_EQ(Zeilen(QStringLiteral("KassenbuchShop")), 0);
    EXPECT_EQ(nummer(), vorher);  // no number used
}

// Another till's settling (after its own save failed) meets this till's receipt between the TSE's finish and
// the commit, here held back at the commit for three seconds: it waits for the commit and stores no aborted
// receipt for a transaction whose receipt then stands. Before, it took the uncommitted receipt for a lost one,
// and the export held the transaction twice, once as a sale and once as "AVBelegabbruch".
TEST_P(BarverkaufTseTest, ASettlingMeetingAReceiptOnItsWayToTheCommitWaitsForIt) {
    if (GetParam() != TSqlDialect::PostgreSQL)
        GTEST_SKIP() << "the commit is held back with a deferred trigger of the server";
    TQuery(Db(), QStringLiteral("create function rv_langsamer_commit() returns trigger language plpgsql as "
                                "$$ begin perform pg_sleep(3); return null; end $$"))
        .ExecSQL();
    // A deferred constraint trigger runs at the commit, when the rows are written but other
    // connections cannot see them yet. It fires for each row, so the one keyed line holds the
    // commit for three seconds; more lines would add three seconds each.
    TQuery(Db(), QStringLiteral("create constraint trigger rv_langsamer_commit after insert on Barverkaeufe deferrable initially deferred "
                                "for each row execute function rv_langsamer_commit()"))
        .ExecSQL();
    EXPECT_EQ(OffeneTseNotizen(QStringLiteral("KASSE1"), Db()), 0);  // the journal's table exists for the other till
    Bonzeile(QStringLiteral("A"), 1, 10);

    // These three are written by the second thread alone and read after the join, so they need no
    // lock.
    bool getroffen = false;
    TTseKlaerung andere;
    QString fehler;
    std::thread zweite([&] {
        // Declared outside the try block, so that the connections can still be removed after an
        // exception.
        QString name;
        // An exception leaving a thread function would end the whole test program, so it is turned
        // into text and checked after the join.
        try {
            // Opened inside the thread, because Qt allows a database connection to be used only in
            // the thread that created it.
            QSqlDatabase db = tdb->OpenSecondConnection();
            name = db.connectionName();
            QElapsedTimer t;
            t.start();
            while (!getroffen && t.elapsed() < 30000) {
                // A filled QRText marks a transaction the TSE has finished. PostgreSQL shows other
                // connections committed rows only, so the journal entry must be committed before
                // the receipt for this poll to find it.
                TQuery q(db, QStringLiteral("select count(*) as N from TseJournal where QRText <> ''"));
                q.Open();
                getroffen = q.AsInteger(QStringLiteral("N")) > 0;
                if (!getroffen)
                    QThread::msleep(2);
            }
            // Also runs when the poll timed out; the later check of getroffen keeps such a run
            // from passing as a real meeting.
            andere = KlaereTseJournal(nullptr, QString(), db);
        } catch (const std::exception& e) {
            fehler = ExceptionMessage(e);
        }
        // The local handle ended with the try block, and Qt wants no handle in use when a
        // connection is removed. The journal's connection, named after the main one, goes first.
        for (const QString& n : QStringList{name + QStringLiteral("_TseJournal"), name})
            if (!name.isEmpty()) {
                QSqlDatabase::database(n, false).close();
                QSqlDatabase::removeDatabase(n);
            }
    });
    // Only the result is kept here: a failed ASSERT before the join would return with the thread
    // still running, and destroying a joinable std::thread ends the program.
    const bool gespeichert = Speichern(TZahlknopf::Bargeld, MitTse(), fiskal).Gespeichert;
    zweite.join();
    ASSERT_TRUE(fehler.isEmpty()) << fehler.toStdString();
    ASSERT_TRUE(gespeichert);
    ASSERT_TRUE(getroffen) << "the other till never saw the finished transaction before the commit";
    // Nothing was added by the settling, and the checks below confirm it from the tables: no
    // aborted receipt, one sale and no open note.
    EXPECT_EQ(andere.Nachgetragen, 0);
    EXPECT_TRUE(andere.Fehler.isEmpty()) << andere.Fehler.join(QLatin1Char('\n')).toStdString();
    EXPECT_EQ(Zeilen(QStringLiteral("TseBelegabbrueche")), 0);
    EXPECT_EQ(Zeilen(QStringLiteral("Barverkaeufe")), 1);
    EXPECT_EQ(OffeneTseNotizen(QStringLiteral("KASSE1"), Db()), 0);
}

// What the cashier hands over after a storno and a credit note: each prints the start of its own TSE
// transaction as its time (the storno's time here taken 8 s before it, as while its question stood open), the
// storno without the cancelled sale's cash given and change, the credit note as "GUTSCHRIFT" paid out in cash.
TEST_P(BarverkaufTseTest, StornoAndCreditNotePrintTheirTseStartAndWhatTheyAre) {
    RV_REQUIRE_TOOL("pdftotext");
    VorlagenKopieren();
    NeuerBon();
    Bonzeile(QStringLiteral("A"), 1, 10);
    const TBelegSummen s = Split();
    // The receipt is built by hand to set the cash given and the change: 20 for a sale of 10
    // leaves 10.
    TBarverkaufBeleg verkauf = Beleg(TZahlknopf::Bargeld, s);
    verkauf.Zahlgeld = 20;
    verkauf.Wechselgeld = 10;
    const TBarverkaufErgebnis v = SpeichereBarverkauf(verkauf, s, MitTse(), fiskal, std::nullopt, Db(), 1);
    ASSERT_TRUE(v.Gespeichert);
    TStornoLage lage;
    lage.E = MitTse();
    lage.Fiskal = fiskal;
    // The time passed in lies 8 seconds back, so it differs from the start of the storno's own TSE
    // transaction, which is the time the print has to show.
    const TBarverkaufNummer storno = SchreibeBarverkaufStorno({1, v.Beleg.Periode, v.Beleg.Nummer}, Now().addSecs(-8), lage, Db());
    NeuerBon();
    // The negative quantity makes the total -3.49, an amount to be paid out.
    Bonzeile(QStringLiteral("A"), -1, 3.49);
    const TBarverkaufErgebnis gutschrift = Speichern(TZahlknopf::Gutschrift, MitTse(), fiskal);
    ASSERT_TRUE(gutschrift.Gespeichert);

    TBonDruckOptionen o;
    o.E = MitTse();
    TReport rp;
    const auto text = [&](const TBarverkaufNummer& b) {
        TKassenDruck d;
        d.Ziel = TKassenDruck::TZiel::Pdf;
        // The receipt number in the file name keeps the PDFs of different receipts apart.
        d.PdfDatei = home->file(QStringLiteral("bon%1.pdf").arg(b.Nummer));
        EXPECT_TRUE(PrintBarverkaufBon(rp, 1, b.Periode, b.Nummer, d, QStringLiteral("BON"), o, Db()));
        return PdfText(d.PdfDatei);
    };
    // Field 6 is the start in UTC; it is converted to local time in the format of the printed
    // receipt.
    const auto tseStart = [&](const TBarverkaufNummer& b) {
        const QStringList qr = Gelesen(b).Qr;
        return QDateTime::fromString(qr.value(6), Qt::ISODateWithMs).toLocalTime().toString(QStringLiteral("dd.MM.yyyy hh:mm:ss"));
    };
    const QString verkauft = text(v.Beleg);
    // The sale does print the cash given, which gives its absence on the storno and the credit
    // note below a meaning.
    EXPECT_TRUE(verkauft.contains(QLatin1String("Zahlgeld"))) << verkauft.toStdString();
    for (const TBarverkaufNummer& b : {storno, gutschrift.Beleg}) {
        SCOPED_TRACE(b.Nummer);
        const QString t = text(b);
        EXPECT_TRUE(t.contains(tseStart(b))) << tseStart(b).toStdString() << "\n" << t.toStdString();
        EXPECT_FALSE(t.contains(QLatin1String("Zahlgeld"))) << t.toStdString();
        EXPECT_FALSE(t.contains(QLatin1String("Wechselgeld")));
    }
    EXPECT_FALSE(text(storno).contains(Now().addSecs(-8).toString(QStringLiteral("dd.MM.yyyy hh:mm:ss"))));
    const QString g = text(gutschrift.Beleg);
    EXPECT_TRUE(g.contains(QLatin1String("GUTSCHRIFT"))) << g.toStdString();
    // White space is removed on both sides, since the text taken from a PDF may space the words of
    // a line differently.
    EXPECT_TRUE(OhneLeerraum(g).contains(OhneLeerraum(QStringLiteral("Gutschrift BAR")))) << g.toStdString();
}

// Runs each test once per database dialect. Two tests skip themselves outside SQLite and one
// outside PostgreSQL, because their failures are staged with means of that database.
INSTANTIATE_TEST_SUITE_P(Dialekte, BarverkaufTseTest, AllDialects(), DialectParamName);
