// The retail till's automation: the alarm on 31 January with every option, the daily journal alone, an open
// sale at the alarm, the archive with its compaction and its failure, the switch-off wait, the report at the
// next opening, the backup button read back with gcab, and a full disk under a journal PDF and a backup.

#include "barverkaufstest.h"
#include "../../core/report/report_test_util.h"

#include "core/paths.h"
#include "core/report/report_files.h"
#include "core/rules/backup.h"
#include "tills/rules/automatisation.h"
#include "tills/retail/artikeljournal.h"
#include "tills/retail/panel_zahlung.h"
#include "tills/retail/seite_automatisation.h"
#include "tills/retail/seite_tagesabrechnung.h"

#include <QDir>
#include <QFileInfo>
#include <QProcess>
#include <QPushButton>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QTimer>

#include <csignal>
#include <sys/resource.h>

namespace {

const QDate kTag(2024, 1, 31);  // a Wednesday and a month end

class KasseAutomatisationTest : public BarverkaufTest {
protected:
    void SetUp() override {
        BarverkaufTest::SetUp();
        if (!tdb->Available())
            return;
        // The till opens in the evening; the alarm is set for 23:59:59.
        uhr.reset();
        uhr = std::make_unique<FixedClock>(QDateTime(kTag, QTime(20, 0)));
        VorlagenKopieren();
        QFile::copy(QStringLiteral(RV_SOURCE_DIR "/Reports/") + kArtikeljournalVorlage, ReportTemplatePath(kArtikeljournalVorlage));
        InsertRow(Db(), QStringLiteral("Artikelgruppen"), {{"Artikelgruppe", 501}, {"Name_AG", QStringLiteral("Getränke")}});
        InsertRow(Db(), QStringLiteral("Artikelstamm"), {{"Artikel", QStringLiteral("SAFT")}, {"Name_AR", QStringLiteral("Apfelsaft")},
                                                         {"MWST", 1}, {"Artikelgruppe", 501}});
        ablage = home->file(QStringLiteral("Ablage"));
        QDir().mkpath(ablage);
        // The automation compacts only the embedded database of the program's own name.
        Session().JetDatabaseName = GetParam() == TSqlDialect::SQLite ? QStringLiteral("RudadaVidezad") : QStringLiteral("Server");
    }

    // A sold position of this till, open or closed on `abgerechnet`.
    void Position(const QDateTime& erfassung, double menge, double preis, const QDateTime& abgerechnet = QDateTime(), int nummer = 0) {
        ++m_id;
        QVariantMap z{{"ID_Barverkaufspositionen", m_id}, {"Firma", 1}, {"Periode_bv", 2024}, {"Barverkauf_nr", nummer ? nummer : 1000 + m_id},
                      {"Position_X", 1}, {"Kassa", 1}, {"Erfassung", erfassung}, {"Artikel", QStringLiteral("SAFT")}, {"Menge", menge},
                      {"Preis", preis}, {"Rabatt", 0.0}, {"Kunde", 0}, {"MwStProzent", 19.0}, {"KundeBruttoNetto", 0}, {"BarBetrag", menge * preis},
                      {"Status", abgerechnet.isValid() ? 1 : 0}, {"TagesabrechnungNummer", abgerechnet.isValid() ? m_id : 0}};
        if (abgerechnet.isValid())
            z.insert(QStringLiteral("Tagesabrechnung"), abgerechnet);
        InsertRow(Db(), QStringLiteral("Barverkaeufe"), z);
    }
    // 25 closings older than 370 days, one position each, with a cash-book row.
    void AlteAbschluesse() {
        for (int i = 0; i < 25; ++i) {
            const QDateTime wann(kTag.addDays(-400 + i), QTime(18, 0));
            Position(wann.addSecs(-3600), 1, 1, wann);
            InsertRow(Db(), QStringLiteral("KassenbuchShop"), {{"Firma", 1}, {"ID_Kassenbuch", 9000 + i}, {"Datum", wann.addSecs(-3600)},
                                                               {"EinnahmenBrutto", 1.0}, {"Zahlungsart", 0}});
        }
    }
    void Option(const char* control, const QVariant& wert) {
        Speichere(QString::fromLatin1(control) + (wert.typeId() == QMetaType::Bool ? QStringLiteral(".checked") : QStringLiteral(".text")), wert);
    }
    // The alarm at 23:59:59.
    void Alarm() {
        ASSERT_TRUE(kasse->cl_automatisation->IstScharf());
        uhr->Set(QDateTime(kTag, QTime(23, 59, 59)));
        kasse->cl_automatisation->Pruefen();
    }
    static QStringList Bericht() {
        auto s = OpenProgramSettings();
        return s->value(kKassenSektion + QStringLiteral("/AutomatisationBericht")).toStringList();
    }
    int Zeilen(const QString& tabelle, const QString& wo = QStringLiteral("1 = 1")) { return CountRows(Db(), tabelle, wo); }
    QString Datei(const QString& name) const { return QDir(ablage).filePath(name); }

    QString ablage;
    int m_id = 0;
};

// 31 January with every option: the closing, the day's journal, the month's journal, the month receipt and
// the archive, in this order, no window waits for anybody; then the switch-off waits five minutes, the till
// stays usable and the wait can be cancelled. The next opening shows what the night did.
TEST_P(KasseAutomatisationTest, AllTasksOn31JanuaryRunInTheirOrder) {
    RV_REQUIRE_TOOL("pdftotext");
    Position(QDateTime(kTag, QTime(9, 0)), 2, 2.5);
    Position(QDateTime(kTag.addDays(-16), QTime(9, 0)), 1, 12, QDateTime(kTag.addDays(-16), QTime(18, 0)));
    AlteAbschluesse();
    for (const char* o : {"cb_tagesabrechnungstarten", "cb_artikeljournaltaeglich", "cb_artikeljournalmonatstarten",
                          "cb_monatsabrechnungstarten", "cb_datenabanksichern", "cb_rechnungenverschieben", "cb_autoshutdown"})
        Option(o, true);
    Option("ed_pdf_artikeljournal", QString(QLatin1Char('"') + ablage + QLatin1Char('"')));
    Option("ed_pdf_monatsabrechnung", ablage);
    Option("ed_datenbanksichern", ablage);
    Zeige();
    Alarm();

    const QStringList bericht = Bericht();
    QStringList erwartet = {QStringLiteral("Tagesabrechnung Nr."), QStringLiteral("Artikeljournal_31.01.2024.pdf wurde erstellt."),
                            QStringLiteral("Artikeljournal_Januar.pdf wurde erstellt."), QStringLiteral("Monatsbeleg_Januar.pdf wurde erstellt."),
                            QStringLiteral("20 Belegzeilen und 21 Kassenbuchzeilen vor dem ") + kTag.addDays(-380).toString(QStringLiteral("dd.MM.yyyy"))};
    if (GetParam() == TSqlDialect::SQLite)
        erwartet << QStringLiteral("Datenbank wurde komprimiert.");
    ASSERT_EQ(bericht.size(), erwartet.size()) << bericht.join(QLatin1Char('|')).toStdString();
    for (int i = 0; i < erwartet.size(); ++i)
        EXPECT_TRUE(bericht[i].startsWith(erwartet[i])) << i << ": " << bericht[i].toStdString();
    // Wednesday: no backup.
    EXPECT_TRUE(QDir(ablage).entryList({QStringLiteral("*.cab")}).isEmpty());

    // The day's receipt is closed; the month receipt is a receipt of its own: one zero line, open.
    EXPECT_EQ(Zeilen(QStringLiteral("Barverkaeufe"), QStringLiteral("Status = 0 and Artikel = 'SAFT'")), 0);
    EXPECT_EQ(Zeilen(QStringLiteral("Barverkaeufe"), QStringLiteral("Artikel = 'MONATSBELEG' and Status = 0 and BarBetrag = 0")), 1);
    EXPECT_EQ(Zeilen(QStringLiteral("Barverkaeufe"), QStringLiteral("Barverkauf_nr = ") + QString::number(kasse->LetzterBonNummer)), 1);

    const QString tag = PdfText(Datei(QStringLiteral("Artikeljournal_31.01.2024.pdf")));
    EXPECT_TRUE(tag.contains(QLatin1String("Apfelsaft")) && tag.contains(QLatin1String("31.01.2024")) && tag.contains(QLatin1String("5,00")))
        << tag.toStdString();
    EXPECT_FALSE(tag.contains(QLatin1String("12,00"))) << tag.toStdString();
    const QString monat = PdfText(Datei(QStringLiteral("Artikeljournal_Januar.pdf")));
    EXPECT_TRUE(monat.contains(QLatin1String("01.01.2024")) && monat.contains(QLatin1String("17,00"))) << monat.toStdString();
    const QString beleg = PdfText(Datei(QStringLiteral("Monatsbeleg_Januar.pdf")));
    EXPECT_TRUE(beleg.contains(QLatin1String("Monatsumsatz"))) << beleg.toStdString();

    // The archive: the closings before the 21st old date, none live and archived at once.
    EXPECT_EQ(Zeilen(QStringLiteral("BarverkaeufeShopVerschieben")), 20);
    EXPECT_EQ(Zeilen(QStringLiteral("Barverkaeufe"), QStringLiteral("ID_Barverkaufspositionen in (select ID_Barverkaufspositionen from "
                                                                     "BarverkaeufeShopVerschieben)")),
              0);
    if (GetParam() == TSqlDialect::SQLite) {
        // The compacted database is the one the till works on, and it is sound.
        QSqlQuery q(Db());
        ASSERT_TRUE(q.exec(QStringLiteral("PRAGMA integrity_check")) && q.next());
        EXPECT_EQ(q.value(0).toString(), QStringLiteral("ok"));
        const QFileInfo datei(Db().databaseName());
        EXPECT_TRUE(QFileInfo::exists(datei.dir().filePath(datei.completeBaseName() + QStringLiteral("OOO.") + datei.suffix())));
        EXPECT_FALSE(QFileInfo::exists(datei.dir().filePath(datei.completeBaseName() + QStringLiteral("R.") + datei.suffix())));
        EXPECT_FALSE(QDir(ProgramPath(QStringLiteral("Sicherungen"))).entryList({QStringLiteral("*.cab")}).isEmpty());
    }

    // The switch-off waits five minutes; the till is usable meanwhile and the wait can be cancelled.
    ASSERT_TRUE(kasse->ti_herunterfahren->isActive());
    EXPECT_EQ(kasse->ti_herunterfahren->interval(), 300000);
    EXPECT_FALSE(kasse->ts_automatisation->btn_herunterfahrenabbrechen->isHidden());
    EXPECT_TRUE(kasse->isEnabled());
    kasse->ts_automatisation->btn_herunterfahrenabbrechen->click();
    EXPECT_FALSE(kasse->ti_herunterfahren->isActive());
    EXPECT_TRUE(kasse->ts_automatisation->btn_herunterfahrenabbrechen->isHidden());
    EXPECT_TRUE(kasse->isVisible());
    EXPECT_EQ(prompts->Remaining(), 0);

    // The next opening shows the report once.
    Schliesse();
    prompts->Expect(QStringLiteral("Bericht der Automatisation"));
    Zeige();
    EXPECT_EQ(prompts->Remaining(), 0);
    EXPECT_TRUE(prompts->SawText(QStringLiteral("Artikeljournal_Januar.pdf wurde erstellt.")));
    EXPECT_TRUE(Bericht().isEmpty());
}

// With only the daily journal ticked the alarm is armed and writes that file, nothing else; a day without
// sales writes none.
TEST_P(KasseAutomatisationTest, TheDailyJournalAloneRuns) {
    Position(QDateTime(kTag, QTime(9, 0)), 2, 2.5);
    Option("cb_artikeljournaltaeglich", true);
    Option("ed_pdf_artikeljournal", ablage);
    Zeige();
    Alarm();
    EXPECT_EQ(QDir(ablage).entryList(QDir::Files), QStringList{QStringLiteral("Artikeljournal_31.01.2024.pdf")});
    EXPECT_EQ(Zeilen(QStringLiteral("Barverkaeufe"), QStringLiteral("Status = 0")), 1);
    EXPECT_FALSE(kasse->ti_herunterfahren->isActive());

    QFile::remove(Datei(QStringLiteral("Artikeljournal_31.01.2024.pdf")));
    kasse->ExportArtikeljournalTagPdf(ablage, kTag.addDays(1));
    EXPECT_TRUE(QDir(ablage).entryList(QDir::Files).isEmpty());
    EXPECT_EQ(prompts->Remaining(), 0);
}

// A sale being keyed at the alarm is waited for, once a minute; when it is stored the run follows. A sale
// left open for half an hour skips the run with a log line.
TEST_P(KasseAutomatisationTest, AnOpenSaleIsWaitedForThenSkipped) {
    Position(QDateTime(kTag, QTime(9, 0)), 2, 2.5);
    Option("cb_tagesabrechnungstarten", true);
    Zeige();
    Zeile(QStringLiteral("A"), 1, 10);
    Alarm();
    EXPECT_TRUE(Protokolliert(QStringLiteral("Automatisation wartet auf den offenen Verkauf.")));
    EXPECT_TRUE(kasse->ti_automatisationwarten->isActive());
    EXPECT_EQ(Zeilen(QStringLiteral("Barverkaeufe"), QStringLiteral("Status = 0")), 1);
    // The sale is given up; the next look runs the closing.
    kasse->btn_neuerbarverkaufClick(nullptr);
    kasse->AutomatisationNachholen();
    EXPECT_EQ(Zeilen(QStringLiteral("Barverkaeufe"), QStringLiteral("Status = 0")), 0);

    // The next night a sale stays open: after half an hour the run is skipped.
    Position(QDateTime(kTag.addDays(1), QTime(9, 0)), 1, 1);
    uhr->Set(QDateTime(kTag.addDays(1), QTime(23, 59, 59)));
    Zeile(QStringLiteral("A"), 1, 10);
    kasse->cl_automatisation->Pruefen();
    for (int i = 0; i < 30; ++i)
        kasse->AutomatisationNachholen();
    EXPECT_TRUE(Protokolliert(QStringLiteral("Automatisation übersprungen: ein Verkauf war offen.")));
    EXPECT_FALSE(kasse->ti_automatisationwarten->isActive());
    EXPECT_EQ(Zeilen(QStringLiteral("Barverkaeufe"), QStringLiteral("Status = 0")), 1);
    EXPECT_EQ(prompts->Remaining(), 0);
}

// A failing archive is rolled back whole: "Kasse beschleunigen gescheitert." with the error, shown by day, at
// night logged and kept for the next opening.
TEST_P(KasseAutomatisationTest, AFailingArchiveIsReportedAndChangesNothing) {
    AlteAbschluesse();
    const int vorher = Zeilen(QStringLiteral("Barverkaeufe"));
    TQuery(Db(), QStringLiteral("drop table KassenbuchShopVerschieben")).ExecSQL();
    Zeige();
    prompts->Expect(kArchivGescheitert);
    kasse->RunAutoArchivierung();
    EXPECT_EQ(prompts->Remaining(), 0);
    EXPECT_EQ(Zeilen(QStringLiteral("Barverkaeufe")), vorher);
    EXPECT_EQ(Zeilen(QStringLiteral("BarverkaeufeShopVerschieben")), 0);
    EXPECT_TRUE(ProtokolliertMit(kArchivGescheitert));

    Schliesse();
    Option("cb_rechnungenverschieben", true);
    Zeige();
    uhr->Set(QDateTime(kTag.addDays(1), QTime(20, 0)));
    kasse->cl_automatisation->Scharf(true, QTime(23, 59, 59));
    uhr->Set(QDateTime(kTag.addDays(1), QTime(23, 59, 59)));
    ASSERT_TRUE(IstMonatsende(kTag.addDays(29)));
    // Only at month end: 1 February runs nothing; 29 February does.
    kasse->cl_automatisation->Pruefen();
    EXPECT_TRUE(Bericht().isEmpty());
    uhr->Set(QDateTime(kTag.addDays(29), QTime(23, 59, 59)));
    kasse->cl_automatisation->Pruefen();
    ASSERT_EQ(Bericht().size(), 1);
    EXPECT_TRUE(Bericht().first().startsWith(kArchivGescheitert)) << Bericht().first().toStdString();
    EXPECT_EQ(Zeilen(QStringLiteral("Barverkaeufe")), vorher);
    EXPECT_EQ(prompts->Remaining(), 0);
}

// "Datenbank sichern [F8]": on the embedded database a CAB archive in the backup folder that gcab lists and
// unpacks into a sound database; on a server a missing folder is said, and so is a dump that did not run (no
// dump tool to be found), by the button and by the night's backup, neither of which leaves a file or says
// the database was backed up.
TEST_P(KasseAutomatisationTest, TheBackupButton) {
    Zeige();
    if (GetParam() != TSqlDialect::SQLite) {
        Session().ClientServerMode = true;
        Session().BackupFolder = home->file(QStringLiteral("fehlt"));
        prompts->Expect(QStringLiteral("Ablageort existiert nicht!"));
        kasse->ts_tagesabrechnung->btn_sichern->click();
        EXPECT_EQ(prompts->Remaining(), 0);

        Session().BackupFolder = ablage;
        QDir().mkpath(ProgramPath(QStringLiteral("Sicherungen")));
        QTemporaryDir ohneWerkzeug;
        const QByteArray pfad = qgetenv("PATH");
        qputenv("PATH", ohneWerkzeug.path().toLocal8Bit());
        prompts->seen.clear();
        prompts->Expect(QStringLiteral("Sicherungskopie konnte nicht erstellt werden!"));
        kasse->ts_tagesabrechnung->btn_sichern->click();
        kasse->RunAutoSicherung(ablage);
        qputenv("PATH", pfad);
        EXPECT_EQ(prompts->Remaining(), 0);
        EXPECT_EQ(prompts->seen.size(), 1);
        EXPECT_TRUE(ProtokolliertMit(QStringLiteral("Automatisation: Sicherungskopie konnte nicht erstellt werden!")));
        EXPECT_FALSE(ProtokolliertMit(QStringLiteral("Automatisation: Datenbanksicherung wurde ausgeführt.")));
        EXPECT_EQ(QDir(ablage).entryList(QDir::Files | QDir::Hidden), QStringList());
        EXPECT_EQ(QDir(ProgramPath(QStringLiteral("Sicherungen"))).entryList(QDir::Files | QDir::Hidden), QStringList());
        return;
    }
    RV_REQUIRE_TOOL("gcab");
    Session().BackupFolder = ablage;
    prompts->Expect(QStringLiteral("Datenbank wurde gesichert."));
    kasse->FormKeyDown(Qt::Key_F8, Qt::NoModifier);
    EXPECT_EQ(prompts->Remaining(), 0);
    const QStringList cabs = QDir(ablage).entryList({QStringLiteral("*.cab")});
    ASSERT_EQ(cabs.size(), 1);
    EXPECT_EQ(cabs.first(), QStringLiteral("RudadaVidezad310120242000.cab"));
    QProcess liste;
    liste.start(QStringLiteral("gcab"), {QStringLiteral("-t"), Datei(cabs.first())});
    ASSERT_TRUE(liste.waitForFinished(30000));
    EXPECT_TRUE(QString::fromUtf8(liste.readAllStandardOutput()).contains(QLatin1String("RudadaVidezadS.")));
    const QString aus = home->file(QStringLiteral("aus"));
    QDir().mkpath(aus);
    EXPECT_EQ(QProcess::execute(QStringLiteral("gcab"), {QStringLiteral("-x"), QStringLiteral("-C"), aus, Datei(cabs.first())}), 0);
    const QStringList entpackt = QDir(aus).entryList(QDir::Files);
    ASSERT_EQ(entpackt.size(), 1);
    EXPECT_TRUE(QuickCheckDatei(QDir(aus).filePath(entpackt.first())).ok);
}

// A full disk under a journal PDF or a backup: the error reaches the caller (the alarm logs it), the file or
// archive of the last time stays as it was, no scratch file is left.
TEST_P(KasseAutomatisationTest, AFullDiskKeepsTheLastFiles) {
    if (GetParam() != TSqlDialect::SQLite)
        GTEST_SKIP() << "the embedded database's backup";
    Position(QDateTime(kTag, QTime(9, 0)), 2, 2.5);
    Zeige();
    const QString pdf = Datei(QStringLiteral("Artikeljournal_31.01.2024.pdf"));
    const QString cab = Datei(QStringLiteral("RudadaVidezad300120242000.cab"));
    const auto schreiben = [](const QString& datei, const QByteArray& inhalt) {
        QFile f(datei);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(inhalt);
    };
    const auto lesen = [](const QString& datei) {
        QFile f(datei);
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    };
    schreiben(pdf, QByteArray("%PDF-1.4 the last journal %%EOF"));
    schreiben(cab, QByteArray("MSCF the last backup"));

    struct rlimit alt {};
    ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &alt), 0);
    const auto signal = std::signal(SIGXFSZ, SIG_IGN);
    struct rlimit eng = alt;
    eng.rlim_cur = 2048;
    const auto unterGrenze = [&](const std::function<void()>& f) {
        ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &eng), 0);
        bool geworfen = false;
        try {
            f();
        } catch (const std::exception&) {
            geworfen = true;
        }
        setrlimit(RLIMIT_FSIZE, &alt);
        EXPECT_TRUE(geworfen);
    };
    unterGrenze([&] { kasse->ExportArtikeljournalTagPdf(ablage, kTag); });
    unterGrenze([&] { kasse->RunAutoSicherung(ablage); });
    std::signal(SIGXFSZ, signal);

    EXPECT_EQ(lesen(pdf), QByteArray("%PDF-1.4 the last journal %%EOF"));
    EXPECT_EQ(lesen(cab), QByteArray("MSCF the last backup"));
    EXPECT_EQ(QDir(ablage).entryList(QDir::Files | QDir::Hidden).size(), 2) << QDir(ablage).entryList(QDir::Files | QDir::Hidden).join(' ').toStdString();
    EXPECT_EQ(prompts->Remaining(), 0);
}

} // namespace

INSTANTIATE_TEST_SUITE_P(Dialekte, KasseAutomatisationTest, AllDialects(), DialectParamName);
