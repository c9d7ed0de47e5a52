// The export pages of the restaurant till's TSE settings: the DSFinV-K file set of the restaurant's closed
// receipts on the three databases, and the TSE's TAR archive through the software TSE; their folder fields are
// the till's stored options.

#include "core/clock.h"
#include "core/data/query.h"
#include "core/errors.h"
#include "core/programmversion.h"
#include "core/rules/prices.h"
#include "gasthaus_testdaten.h"
#include "support/fenstergeometrie.h"
#include "support/rulesdb.h"
#include "tills/fiscal/dsfinvk.h"
#include "tills/fiscal/tse_dienst.h"
#include "tills/restaurant/dm_barverkaeufe_g.h"
#include "tills/restaurant/frm_barverkauf_g.h"
#include "tills/restaurant/seite_g_exporte.h"
#include "tills/retail/einstellungen_tseexport.h"
#include "tills/retail/seite_dsfinvexport.h"
#include "tills/tsetest.h"

#include <QApplication>
#include <QCheckBox>
#include <QDateEdit>
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>

namespace {

class GastroExporteTest : public RulesDbTest {
protected:
    void SetUp() override {
        RulesDbTest::SetUp();
        if (IsSkipped())
            return;
        uhr = std::make_unique<FixedClock>(QDateTime(QDate(2025, 3, 1), QTime(12, 0)));
        LegeGasthausAn(Db(), 0);
        InsertRow(Db(), QStringLiteral("Artikelgruppen"), {{"Artikelgruppe", 1}, {"Name_AG", "Speisen"}});
        InsertRow(Db(), QStringLiteral("Artikelstamm"), {{"Artikel", "SUPPE"}, {"Name_AR", "Suppe"}, {"Einheit", "Stk"}, {"Artikelgruppe", 1}});
        kasse = new Tfrm_barverkauf_g;
        Setze("ed_kassanummer", QStringLiteral("3"));
        Setze("ed_kassenID2", QStringLiteral("KASSE1"));
        // the settings page names the till in the caption the files carry
        kasse->pc_main->setCurrentWidget(kasse->ts_einstellungen);
    }
    void TearDown() override {
        delete frm_barverkauf_g;
        delete dm_barverkaeufe_g;
        uhr.reset();
        RulesDbTest::TearDown();
    }
    void Setze(const char* name, const QString& text) {
        auto* e = kasse->findChild<QLineEdit*>(QLatin1String(name));
        ASSERT_TRUE(e) << name;
        e->setText(text);
    }
    void KassenSichV(bool an) {
        auto* sw = kasse->findChild<QCheckBox*>(QStringLiteral("sw_kassensichv"));
        ASSERT_TRUE(sw);
        sw->setChecked(an);
        ASSERT_EQ(kasse->AbrechnungsOptionen.sw_kassensichv, an);
    }
    // One receipt of one line; closed (status 1) with the closing at 22:00 of the day, or open.
    void Bon(const QString& tabelle, int nr, int kassa, double betrag, bool abgeschlossen) {
        const QDateTime abschluss(QDate(2025, 3, 1), QTime(22, 0));
        InsertRow(Db(), tabelle,
                  {{"ID_Barverkaufspositionen", nr}, {"Firma", 1}, {"Kassa", kassa}, {"Periode_bv", 20250101}, {"Barverkauf_nr", nr},
                   {"Position_X", 1}, {"Artikel", "SUPPE"}, {"Menge", 1.0}, {"Preis", betrag}, {"BarBetrag", betrag}, {"Zahlungsart", 0},
                   {"Status", abgeschlossen ? 1 : 0}, {"Erfassung", abschluss.addSecs(-3600)},
                   {"Tagesabrechnung", abgeschlossen ? abschluss : QDateTime(QDate(1899, 12, 30), QTime(0, 0))},
                   {"TagesabrechnungNummer", abgeschlossen ? 1 : 0}, {"SeqNoTransaction", nr}, {"SteuerIDNr", nr},
                   {"SteuerID", QStringLiteral("Gasthaus;Hauptstr. 1;;10115 Berlin;DE;12345;KASSE1;")}, {"JWSString", "A"},
                   {"NettoABetrag", RoundToCents(betrag / 1.2)}, {"MWSTABetrag", RoundToCents(betrag - RoundToCents(betrag / 1.2))},
                   {"MwStProzent", 20.0}});
    }
    TGastroExporte& Exporte() const { return *kasse->pc_exporte; }
    TDsfinvExportSeite& Dsfinv() const { return *Exporte().ts_export_dsfinv; }
    QString Ordner(const QString& name) {
        const QString o = home->file(name);
        QDir().mkpath(o);
        return o;
    }
    // The records of an export file: header fields to values, by line.
    static QList<QMap<QString, QString>> Datei(const QString& ordner, const QString& name) {
        QFile f(QDir(ordner).filePath(name));
        EXPECT_TRUE(f.open(QIODevice::ReadOnly)) << name.toStdString();
        const QStringList zeilen = QString::fromLatin1(f.readAll()).split(QStringLiteral("\r\n"), Qt::SkipEmptyParts);
        QList<QMap<QString, QString>> saetze;
        if (zeilen.isEmpty())
            return saetze;
        const QStringList kopf = zeilen.first().split(QLatin1Char(';'));
        for (qsizetype i = 1; i < zeilen.size(); ++i) {
            const QStringList felder = zeilen.at(i).split(QLatin1Char(';'));
            QMap<QString, QString> s;
            for (qsizetype k = 0; k < kopf.size(); ++k)
                s.insert(kopf.at(k), felder.value(k));
            saetze << s;
        }
        return saetze;
    }

    std::unique_ptr<FixedClock> uhr;
    Tfrm_barverkauf_g* kasse = nullptr;
};

// The fields of the pages are the till's stored options, once each, and usable while the TSE panel is locked.
TEST_P(GastroExporteTest, TheFoldersAndRangeAreTheTillsOptionsOnTheExportPages) {
    EXPECT_EQ(Exporte().tabText(Exporte().indexOf(Exporte().ts_export_tse)), QStringLiteral("Export TSE"));
    EXPECT_EQ(Exporte().tabText(Exporte().indexOf(Exporte().ts_export_dsfinv)), QStringLiteral("Export DSFinV-K"));
    EXPECT_FALSE(Exporte().ts_export_tse->pc_export) << "the restaurant has no hidden exports by date or number";
    const struct {
        const char* name;
        QWidget* feld;
    } felder[] = {{"ed_tar", Exporte().ts_export_tse->ed_tar},
                  {"ed_dsfinv", Dsfinv().ed_dsfinv},
                  {"ed_dsfinv_von", Dsfinv().ed_dsfinv_von},
                  {"ed_dsfinv_bis", Dsfinv().ed_dsfinv_bis}};
    const auto* panel = kasse->findChild<QWidget*>(QStringLiteral("pnl_tseeinstellungen"));
    ASSERT_TRUE(panel);
    EXPECT_FALSE(panel->isEnabled());
    for (const auto& f : felder) {
        SCOPED_TRACE(f.name);
        const QList<QWidget*> alle = kasse->findChildren<QWidget*>(QLatin1String(f.name));
        ASSERT_EQ(alle.size(), 1);
        EXPECT_EQ(alle.first(), f.feld);
        EXPECT_TRUE(f.feld->isEnabled());
    }
    EXPECT_EQ(Dsfinv().ed_dsfinv_von->date(), QDate(2025, 3, 1));
    EXPECT_EQ(Dsfinv().ed_dsfinv_bis->date(), QDate(2025, 3, 1));
    // the range reads with its four-digit years
    EXPECT_EQ(Dsfinv().ed_dsfinv_von->text(), QStringLiteral("01.03.2025"));
    EXPECT_EQ(Dsfinv().ed_dsfinv_bis->text(), QStringLiteral("01.03.2025"));
}

// The range of the DSFinV-K export follows the program's clock: the first showing of a day puts it on that day,
// whether the settings restored an earlier day's range or the till stayed open over night; a range the user
// sets stays for the rest of the day.
TEST_P(GastroExporteTest, TheDsfinvRangeStartsEachDayAtThatDay) {
    // the range an earlier day kept, as the settings restore it into the fields
    Dsfinv().ed_dsfinv_von->setDate(QDate(2025, 2, 10));
    Dsfinv().ed_dsfinv_bis->setDate(QDate(2025, 2, 20));
    uhr->Set(QDateTime(QDate(2025, 3, 2), QTime(9, 0)));
    auto zeigen = [this] {
        kasse->pc_main->setCurrentWidget(kasse->ts_barverkauf);
        fenstergeometrie::Vorholen(&Dsfinv(), kasse);
        kasse->pc_main->setCurrentWidget(kasse->ts_einstellungen);
        QApplication::processEvents();
        EXPECT_TRUE(Dsfinv().isVisible());
    };
    kasse->show();
    zeigen();
    EXPECT_EQ(Dsfinv().ed_dsfinv_von->date(), QDate(2025, 3, 2));
    EXPECT_EQ(Dsfinv().ed_dsfinv_bis->date(), QDate(2025, 3, 2));
    // the user's range of the day stays when the page is shown again
    Dsfinv().ed_dsfinv_von->setDate(QDate(2025, 2, 1));
    zeigen();
    EXPECT_EQ(Dsfinv().ed_dsfinv_von->date(), QDate(2025, 2, 1));
    EXPECT_EQ(Dsfinv().ed_dsfinv_bis->date(), QDate(2025, 3, 2));
    // the till open over night
    uhr->Set(QDateTime(QDate(2025, 3, 3), QTime(0, 5)));
    zeigen();
    EXPECT_EQ(Dsfinv().ed_dsfinv_von->date(), QDate(2025, 3, 3));
    EXPECT_EQ(Dsfinv().ed_dsfinv_bis->date(), QDate(2025, 3, 3));
}

// With the TSE on and the restaurant's day closed, the file set holds the restaurant's receipts of this till;
// the shop's receipts of the same day and till, closed or open, are not the restaurant's.
TEST_P(GastroExporteTest, TheDsfinvExportWritesTheRestaurantsClosedReceipts) {
    KassenSichV(true);
    Bon(QStringLiteral("BarverkaeufeGastro"), 41, 3, 12.40, true);
    Bon(QStringLiteral("Barverkaeufe"), 77, 3, 99.00, true);
    Bon(QStringLiteral("Barverkaeufe"), 78, 3, 5.00, false);
    const QString ordner = Ordner(QStringLiteral("Finanzpruefung"));
    Dsfinv().ed_dsfinv->setText(ordner);
    // the export reads the till filter of the day-closing page
    auto* filter = kasse->findChild<QLineEdit*>(QStringLiteral("ed_kassafilter"));
    ASSERT_TRUE(filter);
    filter->setText(QStringLiteral("3"));
    prompts->Expect(kDsfinvFertig + QDir::toNativeSeparators(ordner));
    EXPECT_TRUE(RunGuarded([&] { Dsfinv().btn_dsfinv_exportClick(); }));
    EXPECT_EQ(prompts->Remaining(), 0);
    EXPECT_TRUE(Dsfinv().btn_dsfinv_export->isEnabled());
    for (const QString& datei : DsfinvDateien())
        EXPECT_TRUE(QFile::exists(QDir(ordner).filePath(datei))) << datei.toStdString();

    const auto bons = Datei(ordner, QStringLiteral("transactions.csv"));
    ASSERT_EQ(bons.size(), 1);
    EXPECT_EQ(bons.at(0).value(QStringLiteral("BON_ID")), QStringLiteral("41"));
    EXPECT_EQ(bons.at(0).value(QStringLiteral("UMS_BRUTTO")), QStringLiteral("12.40"));
    EXPECT_EQ(bons.at(0).value(QStringLiteral("Z_KASSE_ID")), QStringLiteral("KASSE1"));
    const auto abschluesse = Datei(ordner, QStringLiteral("cashpointclosing.csv"));
    ASSERT_EQ(abschluesse.size(), 1);
    EXPECT_EQ(abschluesse.at(0).value(QStringLiteral("Z_SE_ZAHLUNGEN")), QStringLiteral("12.40"));
    const auto register_ = Datei(ordner, QStringLiteral("cashregister.csv"));
    ASSERT_EQ(register_.size(), 1);
    EXPECT_EQ(register_.at(0).value(QStringLiteral("KASSE_SW_VERSION")), ProgramVersion());
    EXPECT_EQ(register_.at(0).value(QStringLiteral("KASSE_BRAND")), DsfinvMarke(TAbrechnungsKasse::Gastro));
}

// What stops the run before a file is written, with its message; the folder stays as it was. A folder the
// user named that does not exist yet is made only when he says so: "Nein" stops the run and makes nothing.
TEST_P(GastroExporteTest, TheDsfinvExportStopsWithItsMessage) {
    const struct {
        const char* fall;
        bool kassensichv;
        bool offenerBon;
        bool ordnerDa;
        QString meldung;
        int antwort;
        bool fehler;  // stopped by an error the till shows, not by the user's answer
    } faelle[] = {
        {"TSE off", false, false, true, QStringLiteral("TSE muß zuerst aktiviert werden!"), mrOk, true},
        {"an open receipt of the till", true, true, true, QStringLiteral("Bitte zuerst die Tagesabrechnung machen!"), mrOk, true},
        {"a new folder not wanted", true, false, false, QStringLiteral("existiert noch nicht"), mrNo, false},
    };
    Bon(QStringLiteral("BarverkaeufeGastro"), 41, 3, 12.40, true);
    int n = 0;
    for (const auto& f : faelle) {
        SCOPED_TRACE(f.fall);
        KassenSichV(f.kassensichv);
        TQuery(Db(), QStringLiteral("delete from BarverkaeufeGastro where Status = 0")).ExecSQL();
        if (f.offenerBon)
            Bon(QStringLiteral("BarverkaeufeGastro"), 50 + n, 3, 3.00, false);
        const QString ordner = f.ordnerDa ? Ordner(QStringLiteral("leer%1").arg(++n)) : home->file(QStringLiteral("fehlt"));
        Dsfinv().ed_dsfinv->setText(ordner);
        prompts->Expect(f.meldung, f.antwort);
        EXPECT_EQ(RunGuarded([&] { Dsfinv().btn_dsfinv_exportClick(); }), !f.fehler);
        EXPECT_EQ(prompts->Remaining(), 0);
        EXPECT_TRUE(QDir(ordner).isEmpty());
        EXPECT_EQ(QDir(ordner).exists(), f.ordnerDa);
        EXPECT_TRUE(Dsfinv().btn_dsfinv_export->isEnabled());
    }
}

INSTANTIATE_TEST_SUITE_P(Dialekte, GastroExporteTest, AllDialects(), DialectParamName);

// The TSE export of the restaurant till writes the archive of the floor plan's TSE into ed_tar.
class GastroTseExportTest : public GastroExporteTest {};

TEST_P(GastroTseExportTest, TheTseExportWritesTheArchiveOfTheRestaurantsTse) {
    if (!ProgrammVorhanden(QStringLiteral("tar")))
        GTEST_SKIP() << "tar is not installed";
    TseBibliothekBereitstellen();
    const QString tseOrdner = home->file(QStringLiteral("tse"));
    TseEinrichten(tseOrdner);
    TTseDienst tse(WormApiDatei(), [] { return QStringList(); });
    TTseStartDaten d;
    d.ClientID = QStringLiteral("KASSE1");
    d.Pin = QString::fromLatin1(kTestTsePin);
    d.Laufwerk = tseOrdner;
    ASSERT_TRUE(tse.Starten(d).Bereit);
    ZeichneTseAuf(tse, QStringLiteral("KASSE1"), QStringLiteral("Bestellung-V1"), QStringLiteral("Kassenbeleg-V1"),
                  QStringLiteral("Beleg^10.00_0.00_0.00_0.00_0.00^10.00:Bar"));
    TEinstellungenTseExport& e = *Exporte().ts_export_tse;

    // KassenSichV off: nothing to export, even with a TSE at hand
    kasse->GastroTSE = &tse;
    struct TLoslassen {
        Tfrm_barverkauf_g* k;
        ~TLoslassen() { k->GastroTSE = nullptr; }
    } loslassen{kasse};
    KassenSichV(false);
    prompts->Expect(kTseZuerstAktivieren);
    e.btn_tse_export->click();
    EXPECT_EQ(prompts->Remaining(), 0);

    KassenSichV(true);
    e.ed_tar->setText(home->file(QStringLiteral("fehlt")));
    prompts->Expect(QStringLiteral("Ordner für Exportablage existiert nicht!"));
    e.btn_tse_export->click();
    EXPECT_EQ(prompts->Remaining(), 0);

    const QString ordner = Ordner(QStringLiteral("Sicherungen"));
    e.ed_tar->setText(ordner);
    prompts->Expect(QStringLiteral("Die Datei Export_010320251200.tar finden Sie im Ordner: ") + QDir::toNativeSeparators(ordner));
    e.btn_tse_export->click();
    EXPECT_EQ(prompts->Remaining(), 0);
    const QString datei = QDir(ordner).filePath(QStringLiteral("Export_010320251200.tar"));
    EXPECT_EQ(TarListe(datei).filter(QStringLiteral("Log-Tra_No-")).size(), 2);

    // the deletion asks and goes to the restaurant's TSE, whose refusal is shown
    e.cb_tse_leeren->setChecked(true);
    TseSchalter(tseOrdner, "worm_export_deleteStoredData=1\n");
    prompts->Expect(QStringLiteral("finden Sie im Ordner"))
        .Expect(QStringLiteral("Sollen sie jetzt auf der TSE gelöscht werden?"), mrYes)
        .Expect(QStringLiteral("Löschung der TSE-Daten fehlgeschalgen! Fehler:1"));
    e.btn_tse_export->click();
    EXPECT_EQ(prompts->Remaining(), 0);
}

INSTANTIATE_TEST_SUITE_P(Dialekte, GastroTseExportTest, ::testing::Values(TSqlDialect::SQLite), DialectParamName);

} // namespace
