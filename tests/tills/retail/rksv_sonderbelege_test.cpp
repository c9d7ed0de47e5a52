// The RKSV special receipts at an open till with the signing tool's stand-in: stored through the payment
// procedure and signed by it, the start receipt as the chain's start; the refusals of the chain; a card that is
// not ready; and the re-signing of a cash box.

#include "barverkaufstest.h"
#include "dep_pruefer.h"
#include "rksvtest.h"

#include "core/passwords.h"
#include "core/data/sqlwindowmodel.h"
#include "core/paths.h"
#include "core/report/report.h"
#include "tills/fiscal/depexport.h"
#include "tills/fiscal/rksvbeleg.h"
#include "tills/fiscal/rksvkarte.h"
#include "tills/fiscal/rksvkette.h"
#include "tills/fiscal/rksvnachsignieren.h"
#include "tills/fiscal/rksvpruefung.h"
#include "tills/fiscal/rksvsignatur.h"
#include "tills/retail/einstellungen_allgemein.h"
#include "tills/retail/einstellungen_fiskal.h"
#include "tills/rules/kassenzugang.h"
#include "tills/retail/panel_zahlung.h"
#include "tills/retail/rksvbedienung.h"
#include "tills/rules/barverkaufstorno.h"
#include "tills/retail/barverkaufstornolage.h"
#include "tills/retail/rksvbild.h"
#include "tills/retail/seite_barverkauf.h"
#include "tills/retail/seite_tagesabrechnung.h"

#include <QCheckBox>
#include <QDateEdit>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRegularExpression>
#include <QTabWidget>

namespace {

class RksvSonderbelegTest : public BarverkaufTest {
protected:
    void SetUp() override {
        BarverkaufTest::SetUp();
        if (!tdb->Available())
            return;
        VorlagenKopieren();
        vorher = SetDruckerAusgabe([](const TReportDocument&, const TReport&) {});
        tool = std::make_unique<TRksvStandIn>();
        RegisterRksvKartenpruefung([](const TRksvKartendaten& bisher) { return PruefeRksvKarte(TRksvWerkzeug(), bisher); });
        RegisterRksvSignierer([](const TRksvSignierAuftrag& a) { return SignRksvBeleg(TRksvWerkzeug(), a); });
        Speichere(QStringLiteral("sw_rksv2017.checked"), true);
        Saetze(20, 10, 13, 0);
        TSignierKasse::NaechsteId() = 1000;
    }
    void TearDown() override {
        if (tdb->Available())
            SetDruckerAusgabe(vorher);
        RegisterRksvSignierer({});
        BarverkaufTest::TearDown();
    }
    TRksvBedienung& Rksv() const { return *kasse->findChild<TRksvBedienung*>(); }
    // Presses "Null- Belege" and chooses the kind.
    void Sonderbeleg(int wahl) {
        Rksv().Nullbelegwahl = [wahl] { return wahl; };
        kasse->Zahlung().btn_nullbelege->click();
    }
    // The opened till's start receipt, then a cash sale of 2 × 6,35.
    void StartUndVerkauf() {
        Zeige();
        prompts->Expect(QStringLiteral("Wirklich einen Startbeleg erstellen?"), mrYes);
        prompts->Expect(QStringLiteral("Startbeleg wurde erstellt!"), mrNo);
        Sonderbeleg(1);
        Zeile(QStringLiteral("A"), 2, 6.35);
        kasse->Zahlung().btn_bargeld->click();
    }
    QString Aes() const { return kasse->Rksv().ed_benutzerschluessel->text(); }
    // The re-signing of cash box KASSE1 after the row `nachPosition`, with the open till's card.
    TNachsignierDaten Nachsignieren(int nachPosition) const {
        TNachsignierDaten d;
        d.Firma = 1;
        d.NachPosition = nachPosition;
        TRksvBelegDaten& r = d.Rksv;
        r.KarteAktiv = true;
        r.AesSchluessel = Aes();
        r.ZdaID = kasse->Rksv().ed_zda->text();
        r.KassenID = QStringLiteral("KASSE1");
        r.ZertifikatSeriennummerHex = kasse->Rksv().ed_zertifikatseriennummerhex->text();
        r.Signaturzertifikat = kasse->Rksv().me_Signaturzertifikat->toPlainText();
        r.Zertifizierungsstellen = kasse->Rksv().me_Zertifizierungsstellen->toPlainText();
        return d;
    }
    TDepBefund Dep() {
        const TDepExport x = SchreibeDepExport(DepDatei(QDate(2024, 1, 1), QDate(2024, 12, 31)), 1, QStringLiteral("KASSE1"),
                                               QDate(2024, 1, 1), QDate(2024, 12, 31), TBonTabelle::Barverkaeufe, Db());
        QFile f(x.Datei);
        if (!f.open(QIODevice::ReadOnly))
            return {};
        return PruefeDep(f.readAll(), QStringLiteral("KASSE1"), QByteArray::fromBase64(Aes().toLatin1()));
    }
    QStringList Jws() {
        QStringList l;
        TQuery q(Db(), QStringLiteral("select distinct Barverkauf_nr, JWSString from Barverkaeufe where Firma = 1 and KassenID = 'KASSE1' order by "
                                    "Barverkauf_nr"));
        for (q.Open(); !q.Eof(); q.Next())
            l << q.AsString(QStringLiteral("JWSString"));
        return l;
    }

    TDruckerAusgabe vorher;
    std::unique_ptr<TRksvStandIn> tool;
};

// The start receipt: its article created on demand, a zero cash receipt signed as the chain's start, the
// picture of its code, the cash register id locked; then the other kinds chain to it and the export verifies.
TEST_P(RksvSonderbelegTest, TheStartReceiptBeginsTheChainAndTheOthersFollowIt) {
    Zeige();
    ASSERT_EQ(kasse->ts_barverkauf->lbl_kartenleseratrust->property("Tag").toInt(), 1);
    QCheckBox* nullpreise = kasse->Einstellungen1().cb_nullpreise;
    nullpreise->setChecked(true);
    prompts->Expect(QStringLiteral("Wirklich einen Startbeleg erstellen?"), mrYes);
    prompts->Expect(QStringLiteral("Startbeleg wurde erstellt!"), mrNo);
    Sonderbeleg(1);
    EXPECT_EQ(prompts->Remaining(), 0);
    EXPECT_TRUE(nullpreise->isChecked());

    TQuery a(Db(), QStringLiteral("select Name_AR, Suchbegriff from Artikelstamm where Artikel = 'STARTBELEG'"));
    a.Open();
    EXPECT_EQ(a.AsString(QStringLiteral("Name_AR")), QStringLiteral("für Kassenstart"));
    EXPECT_EQ(a.AsString(QStringLiteral("Suchbegriff")), QStringLiteral("Startbeleg"));
    const QStringList jws = Jws();
    ASSERT_EQ(jws.size(), 1);
    const QRegularExpression start(QStringLiteral("^_R1-AT1_KASSE1_%1-1_2024-03-15T10:30:00_0,00_0,00_0,00_0,00_0,00_[A-Za-z0-9+/=]+_%2_[A-Za-z0-9+/=]+$")
                                       .arg(Periode())
                                       .arg(kasse->Rksv().ed_zertifikatseriennummerhex->text().rightJustified(8, QLatin1Char('0'))));
    EXPECT_TRUE(start.match(jws[0]).hasMatch()) << jws[0].toStdString();
    EXPECT_TRUE(QFileInfo::exists(StartbelegBild()));
    EXPECT_FALSE(kasse->Rksv().ed_kassenID->isEnabled());
    // Not written without being asked for.
    EXPECT_FALSE(QFileInfo::exists(ProgramFolder() + QStringLiteral("Sicherungen/Fuer_Steuerberater.txt")));

    prompts->Expect(QStringLiteral("Wirklich einen Startbeleg erstellen?"), mrYes);
    prompts->Expect(kStartbelegVorhanden);
    Sonderbeleg(1);

    const struct {
        int wahl;
        QString frage, ergebnis;
    } folgende[] = {{2, QStringLiteral("Wirklich einen Monatsbeleg erstellen?"), QStringLiteral("Monatsbeleg wurde erstellt.")},
                    {3, QStringLiteral("Wirklich einen Jahresbeleg erstellen?"), QStringLiteral("Jahresbeleg wurde erstellt!")},
                    {4, QStringLiteral("Wirklich einen Schlussbeleg erstellen?"), QStringLiteral("Schlussbeleg wurde erstellt.")},
                    {5, QStringLiteral("Wirklich einen Neubeleg erstellen?"), QStringLiteral("Neubeleg wurde erstellt.")}};
    for (const auto& f : folgende) {
        SCOPED_TRACE(f.wahl);
        prompts->Expect(f.frage, mrYes);
        prompts->Expect(f.ergebnis);
        Sonderbeleg(f.wahl);
        EXPECT_EQ(prompts->Remaining(), 0);
    }
    EXPECT_TRUE(QFileInfo::exists(JahresbelegBild(Now())));
    EXPECT_EQ(Jws().size(), 5);
    const TDepBefund b = Dep();
    EXPECT_TRUE(b.Fehler.isEmpty()) << b.Fehler.join(QLatin1Char('\n')).toStdString();
    EXPECT_EQ(b.Belege, 5);
    EXPECT_EQ(b.Start, 1);
    EXPECT_EQ(b.Null, 4);
}

// A sale keyed on screen is not thrown away unasked: the question says the special receipt replaces it, "Nein"
// keeps it as it was, "Ja" stores the special receipt alone.
TEST_P(RksvSonderbelegTest, ASaleOnScreenIsKeptUnlessTheCashierLetsItGo) {
    Zeige();
    Zeile(QStringLiteral("A"), 2, 6.35);
    prompts->Expect(QStringLiteral("Wirklich einen Startbeleg erstellen?") + kOffenerBonVerworfen, mrNo);
    Sonderbeleg(1);
    EXPECT_EQ(prompts->Remaining(), 0);
    EXPECT_EQ(dm->tbl_barverkauferfassen->RecordCount(), 1);
    EXPECT_EQ(dm->tbl_barverkauferfassen->AsString(QStringLiteral("Artikel")), QStringLiteral("A"));
    EXPECT_TRUE(Jws().isEmpty());

    prompts->Expect(QStringLiteral("Wirklich einen Startbeleg erstellen?") + kOffenerBonVerworfen, mrYes);
    prompts->Expect(QStringLiteral("Startbeleg wurde erstellt!"), mrNo);
    Sonderbeleg(1);
    EXPECT_EQ(prompts->Remaining(), 0);
    EXPECT_EQ(Jws().size(), 1);
    EXPECT_EQ(CountRows(Db(), QStringLiteral("Barverkaeufe"), QStringLiteral("Artikel = 'A'")), 0);
    // an empty receipt has nothing to lose: the plain question
    prompts->seen.clear();
    prompts->Expect(QStringLiteral("Wirklich einen Monatsbeleg erstellen?"), mrNo);
    Sonderbeleg(2);
    EXPECT_FALSE(prompts->SawText(kOffenerBonVerworfen.trimmed()));
}

// Taking the cash box into or out of service needs the right to the till's settings, checked when the
// receipt is chosen: a restricted employee gets the closing, restart and start receipts only with an entitled
// employee's PIN. The month receipt is routine.
TEST_P(RksvSonderbelegTest, ReceiptsThatChangeTheCashBoxNeedTheSettingsRight) {
    Zeige();
    prompts->Expect(QStringLiteral("Wirklich einen Startbeleg erstellen?"), mrYes);
    prompts->Expect(QStringLiteral("Startbeleg wurde erstellt!"), mrNo);
    Sonderbeleg(1);
    ASSERT_EQ(Jws().size(), 1);

    Session().UserRights[brBarverkauf_Einstellungen] = false;
    TAngestellteDaten aushilfe;
    aushilfe.Gefunden = true;
    aushilfe.ID_Ang = 2;
    aushilfe.Name = QStringLiteral("Aushilfe");
    aushilfe.KassaEingeschraenkt = true;
    Session().EmployeeLoggedIn = true;
    Session().CurrentAngestellter = aushilfe;
    for (int wahl : {4, 5, 1}) {
        SCOPED_TRACE(wahl);
        prompts->seen.clear();
        prompts->Expect(QStringLiteral("darf nur erstellen, wer die Einstellungen der Kasse ändern darf!"));
        Sonderbeleg(wahl);
        EXPECT_EQ(prompts->Remaining(), 0);
        EXPECT_FALSE(prompts->SawText(QStringLiteral("Wirklich einen")));
    }
    EXPECT_EQ(Jws().size(), 1);
    prompts->Expect(QStringLiteral("Wirklich einen Monatsbeleg erstellen?"), mrYes);
    prompts->Expect(QStringLiteral("Monatsbeleg wurde erstellt."));
    Sonderbeleg(2);
    EXPECT_EQ(Jws().size(), 2);

    InsertRow(Db(), QStringLiteral("Angestellte"), {{"ID_Ang", 1}, {"Name", "Chefin"}, {"PIN", HashPassword(QStringLiteral("1234"), 1000)}});
    prompts->Expect(kFreigabePin, mrOk, QStringLiteral("5555"));
    prompts->Expect(kFreigabeFalsch);
    Sonderbeleg(4);
    EXPECT_EQ(Jws().size(), 2);
    prompts->Expect(kFreigabePin, mrOk, QStringLiteral("1234"));
    prompts->Expect(QStringLiteral("Wirklich einen Schlussbeleg erstellen?"), mrYes);
    prompts->Expect(QStringLiteral("Schlussbeleg wurde erstellt."));
    Sonderbeleg(4);
    EXPECT_EQ(Jws().size(), 3);
    EXPECT_TRUE(Protokolliert(QStringLiteral("Kasse Freigabe Schlussbeleg: Chefin")));
    EXPECT_EQ(prompts->Remaining(), 0);
}

// Before a start receipt no other receipt can be signed: the payment procedure says so, no result message
// follows and the cash register id can still be changed.
TEST_P(RksvSonderbelegTest, NothingIsSignedBeforeTheStartReceipt) {
    Zeige();
    prompts->Expect(QStringLiteral("Wirklich einen Monatsbeleg erstellen?"), mrYes);
    prompts->Expect(kKeinVorherigerBeleg);
    Sonderbeleg(2);
    EXPECT_EQ(prompts->Remaining(), 0);
    EXPECT_FALSE(prompts->SawText(QStringLiteral("wurde erstellt")));
    EXPECT_EQ(Zeilen(QStringLiteral("Barverkaeufe")), 0);
    // The press with a valid id has locked it, stored or not.
    EXPECT_FALSE(kasse->Rksv().ed_kassenID->isEnabled());

    // An id the chain cannot carry is refused before anything is asked.
    kasse->Rksv().ed_kassenID->setText(QStringLiteral("KASSE 1"));
    prompts->Expect(QStringLiteral("Die Kassen ID darf keine Leerzeichen und keine Unterstriche enthalten!"));
    Sonderbeleg(1);
    EXPECT_EQ(prompts->Remaining(), 0);
    EXPECT_EQ(Zeilen(QStringLiteral("Barverkaeufe")), 0);
}

// The cash register id is the chain's from the first press with a valid id: an invalid one is said and left
// open for the correction, without the choice; a valid one is locked even when the choice is cancelled, the
// zero-price check keeps its state, and the lock is kept with the settings over a new opening of the till.
TEST_P(RksvSonderbelegTest, TheCashRegisterIdIsLockedAtTheFirstPress) {
    Zeige();
    QLineEdit* id = kasse->Rksv().ed_kassenID;
    const QString leer = QStringLiteral("Bitte zuerst eine Kassen ID bei den Einstellungen hinterlegen!");
    const QString zeichen = QStringLiteral("Die Kassen ID darf keine Leerzeichen und keine Unterstriche enthalten!");
    const struct {
        const char* id;
        QString meldung;
    } ungueltig[] = {{"", leer}, {"   ", leer}, {"KASSE 1", zeichen}, {"KASSE_1", zeichen}};
    int gewaehlt = 0;
    for (const auto& f : ungueltig) {
        SCOPED_TRACE(f.id);
        id->setEnabled(false);
        id->setText(QString::fromLatin1(f.id));
        Rksv().Nullbelegwahl = [&gewaehlt] { ++gewaehlt; return -1; };
        prompts->Expect(f.meldung);
        kasse->Zahlung().btn_nullbelege->click();
        EXPECT_EQ(prompts->Remaining(), 0);
        EXPECT_TRUE(id->isEnabled());
        EXPECT_EQ(gewaehlt, 0);
    }

    QCheckBox* nullpreise = kasse->Einstellungen1().cb_nullpreise;
    for (const bool geprueft : {true, false}) {
        SCOPED_TRACE(geprueft);
        id->setEnabled(true);
        id->setText(QStringLiteral("KASSE1"));
        nullpreise->setChecked(geprueft);
        Rksv().Nullbelegwahl = [&gewaehlt] { ++gewaehlt; return -1; };
        kasse->Zahlung().btn_nullbelege->click();
        EXPECT_EQ(gewaehlt, 1);
        gewaehlt = 0;
        EXPECT_FALSE(id->isEnabled());
        EXPECT_EQ(nullpreise->isChecked(), geprueft);
        EXPECT_FALSE(prompts->SawText(QStringLiteral("Wirklich einen")));
        EXPECT_EQ(Zeilen(QStringLiteral("Barverkaeufe")), 0);
    }
    EXPECT_EQ(Gespeichert(QStringLiteral("ed_kassenID.enabled")).toBool(), false);
    Schliesse();
    Zeige();
    EXPECT_FALSE(kasse->Rksv().ed_kassenID->isEnabled());
    EXPECT_EQ(kasse->Rksv().ed_kassenID->text(), QStringLiteral("KASSE1"));
}

// "FA" of the page "Tagesabrechnungen" over a day of the till: the start receipt, a cash and a card sale and the
// storno of the cash sale, closed; one more receipt stays open. The file, named by the date fields, holds exactly
// the closed receipts the page lists and verifies as their chain. The name follows the date fields, the
// receipts the listing; unticking "Bar" drops the cash receipts; nothing ticked writes no file; nothing listed
// does nothing.
TEST_P(RksvSonderbelegTest, TheExportOfTheListedClosingsVerifies) {
    StartUndVerkauf();
    const TStornoQuelle bar{1, Periode(), LetzteNummer()};
    Zeile(QStringLiteral("A"), 1, 4.2);
    kasse->Zahlung().btn_bankomat->click();
    prompts->Expect(QStringLiteral("Storno-Generierung starten?"), mrYes);
    prompts->Expect(kStornoFertig);
    ASSERT_TRUE(StorniereAnKasse(*kasse, bar));
    EXPECT_EQ(prompts->Remaining(), 0);
    ASSERT_EQ(Jws().size(), 4);

    TSeiteTagesabrechnung& t = *kasse->ts_tagesabrechnung;
    EXPECT_FALSE(t.btn_finanzamt->isHidden());
    const QString datei = DepDatei(QDate(2024, 2, 14), QDate(2024, 3, 15));
    // Nothing listed: nothing happens.
    prompts->seen.clear();
    Rksv().btn_finanzamtClick();
    EXPECT_FALSE(QFileInfo::exists(datei));
    EXPECT_TRUE(prompts->seen.isEmpty());

    kasse->pc_main->setCurrentWidget(&t);
    prompts->Expect(QStringLiteral("Tagesabrechnung starten?"), mrYes);
    prompts->AllowMessages();
    t.btn_kassa_abrechnen->click();
    prompts->AllowMessages(false);
    ASSERT_EQ(CountRows(Db(), QStringLiteral("Barverkaeufe"), QStringLiteral("Status = 0")), 0);
    // One receipt after the closing stays open.
    kasse->pc_main->setCurrentWidget(kasse->ts_barverkauf);
    TQuery(lokal->Db(), QStringLiteral("delete from Artikelpositionen")).ExecSQL();
    Zeile(QStringLiteral("A"), 1, 3);
    kasse->Zahlung().btn_bargeld->click();
    ASSERT_EQ(Jws().size(), 5);
    // The sale page closed the lists: still nothing listed.
    Rksv().btn_finanzamtClick();
    EXPECT_FALSE(QFileInfo::exists(datei));

    kasse->pc_main->setCurrentWidget(&t);
    t.btn_neuanzeigen->click();
    ASSERT_EQ(t.qry_tagesabrechnungen->RowCount(), 1);
    QStringList geschlossen;
    TQuery g(Db(), QStringLiteral("select distinct Barverkauf_nr, JWSSignatur from Barverkaeufe where Status >= 1 order by Barverkauf_nr"));
    for (g.Open(); !g.Eof(); g.Next())
        geschlossen << g.AsString(QStringLiteral("JWSSignatur"));
    ASSERT_EQ(geschlossen.size(), 4);
    const QString fertig = QStringLiteral("Exportdatei DEPExport befindet sich im Ordner ") + ProgramFolder() + QStringLiteral("Sicherungen!");
    const auto pruefe = [this](const QString& pfad, bool abStart) {
        QFile f(pfad);
        TDepBefund b;
        if (!f.open(QIODevice::ReadOnly)) {
            b.Fehler << QStringLiteral("keine Datei ") + pfad;
            return b;
        }
        return PruefeDep(f.readAll(), QStringLiteral("KASSE1"), QByteArray::fromBase64(Aes().toLatin1()), abStart);
    };
    prompts->Expect(fertig);
    t.btn_finanzamt->click();
    EXPECT_EQ(prompts->Remaining(), 0);
    const TDepBefund b = pruefe(datei, true);
    EXPECT_TRUE(b.Fehler.isEmpty()) << b.Fehler.join(QLatin1Char('\n')).toStdString();
    EXPECT_EQ(b.Jws, geschlossen);
    EXPECT_EQ(b.Start, 1);
    EXPECT_EQ(b.Storno, 1);
    EXPECT_EQ(b.Umsatz, 420);

    // The date fields changed after the listing, to days without a closing: the name follows them, the
    // receipts the listing.
    t.ed_vondatum->setDate(QDate(2024, 3, 16));
    t.ed_bisdatum->setDate(QDate(2024, 3, 20));
    prompts->Expect(fertig);
    t.btn_finanzamt->click();
    EXPECT_EQ(pruefe(DepDatei(QDate(2024, 3, 16), QDate(2024, 3, 20)), true).Jws, geschlossen);

    // Without "Bar" (the box lists anew): the card receipt alone. Its chain no longer begins at the start and its
    // counter holds the sales before it, so only what the file holds is checked.
    t.ed_vondatum->setDate(QDate(2024, 3, 1));
    t.ed_bisdatum->setDate(QDate(2024, 3, 15));
    t.cbs_bar->click();
    const QString ohneBar = DepDatei(QDate(2024, 3, 1), QDate(2024, 3, 15));
    prompts->Expect(fertig);
    t.btn_finanzamt->click();
    const TDepBefund k = pruefe(ohneBar, false);
    EXPECT_EQ(k.Gruppen, 1);
    EXPECT_EQ(k.Jws, QStringList{geschlossen[2]});

    // No box ticked: "keine Daten für Export!" and no file.
    ASSERT_TRUE(QFile::remove(ohneBar));
    for (QCheckBox* c : {t.cbs_bankomat, t.cbs_kreditkarte, t.cbs_scheck, t.cbs_rechnung, t.cbs_sonstiges, t.cbs_rfid})
        if (c->isChecked())
            c->click();
    prompts->Expect(kKeineDepDaten);
    t.btn_finanzamt->click();
    EXPECT_EQ(prompts->Remaining(), 0);
    EXPECT_FALSE(QFileInfo::exists(ohneBar));
}

// Without a card ready the till says so at the start, and a payment is refused.
TEST_P(RksvSonderbelegTest, WithoutACardThePaymentIsRefused) {
    tool->Schalter(QStringLiteral("Karte"), QStringLiteral("keine"));
    prompts->Expect(QStringLiteral("Keine Karte gefunden!"));
    Zeige();
    TQuery(lokal->Db(), QStringLiteral("delete from Artikelpositionen")).ExecSQL();
    Zeile(QStringLiteral("A"), 1, 10);
    prompts->Expect(QStringLiteral("Karte nicht aktiv!"));
    kasse->Zahlung().btn_bargeld->click();
    EXPECT_EQ(prompts->Remaining(), 0);
    EXPECT_EQ(Zeilen(QStringLiteral("Barverkaeufe")), 0);
}

// Re-signing: the receipts of a cash box after a row number signed again in their order, a start receipt as
// the start, a storno as a cancellation; receipts of a failed device become signed ones, the chain verifies.
// A failure midway changes nothing; the handler refuses a number that is none.
TEST_P(RksvSonderbelegTest, ReSigningSignsTheCashBoxAgainInOneTransaction) {
    Zeige();
    TSignierKasse k(Db(), 1, QStringLiteral("KASSE1"), Aes());
    k.Beleg(0, QDateTime(QDate(2024, 3, 1), QTime(8, 0)), TSignierKasse::Start, false);
    k.Beleg(12.5, QDateTime(QDate(2024, 3, 1), QTime(9, 0)), TSignierKasse::Normal, false, 0, 0, 2);
    k.Beleg(-12.5, QDateTime(QDate(2024, 3, 2), QTime(9, 0)), TSignierKasse::Storno, false);
    k.Beleg(3.1, QDateTime(QDate(2024, 3, 3), QTime(9, 0)), TSignierKasse::Normal, false);
    // The amounts as the save leaves them: the total in class A's net column.
    TQuery(Db(), QStringLiteral("update Barverkaeufe set NettoABetrag = BarBetrag")).ExecSQL();
    TQuery(Db(), QStringLiteral("update Barverkaeufe set Artikel = 'STARTBELEG' where Barverkauf_nr = 1")).ExecSQL();
    TQuery(Db(), QStringLiteral("update Barverkaeufe set Hinweis = 'Storno von Barverkauf Nr. 2' where Barverkauf_nr = 3")).ExecSQL();
    // The cash box of the same name of another firm is not touched.
    TSignierKasse andere(Db(), 2, QStringLiteral("KASSE1"), Aes());
    const QString fremd = andere.Beleg(0, QDateTime(QDate(2024, 3, 1), QTime(8, 30)), TSignierKasse::Start, false);
    const QStringList ausgefallen = Jws();

    const TNachsignierDaten d = Nachsignieren(1000);

    // The tool fails at the third receipt: nothing of the first two stays changed.
    int aufrufe = 0;
    RegisterRksvSignierer([&aufrufe](const TRksvSignierAuftrag& a) {
        return ++aufrufe == 3 ? TSignJWS() : SignRksvBeleg(TRksvWerkzeug(), a);
    });
    prompts->Expect(kSignierungFehlgeschlagen);
    EXPECT_FALSE(RunInTransaction(Db(), QStringLiteral("RKSV füllen"), [&] { NachsigniereRksv(d, Db()); }));
    EXPECT_EQ(Jws(), ausgefallen);

    RegisterRksvSignierer([](const TRksvSignierAuftrag& a) { return SignRksvBeleg(TRksvWerkzeug(), a); });
    int anzahl = 0;
    ASSERT_TRUE(RunInTransaction(Db(), QStringLiteral("RKSV füllen"), [&] { anzahl = NachsigniereRksv(d, Db()); }));
    EXPECT_EQ(anzahl, 4);
    const TDepBefund b = Dep();
    EXPECT_TRUE(b.Fehler.isEmpty()) << b.Fehler.join(QLatin1Char('\n')).toStdString();
    EXPECT_EQ(b.Belege, 4);
    EXPECT_EQ(b.Start, 1);
    EXPECT_EQ(b.Storno, 1);
    EXPECT_EQ(b.Ausgefallen, 0);
    EXPECT_EQ(b.Umsatz, 310);
    TQuery q(Db(), QStringLiteral("select JWSSignatur from Barverkaeufe where Firma = 2"));
    q.Open();
    EXPECT_EQ(q.AsString(QStringLiteral("JWSSignatur")), fremd);

    // The handler: a number that is none is refused before anything changes.
    const QStringList signiert = Jws();
    for (const QString& antwort : {QStringLiteral("0"), QStringLiteral("-4"), QStringLiteral("x")}) {
        SCOPED_TRACE(antwort.toStdString());
        prompts->Expect(QStringLiteral("Haben Sie die Datenbank extern gesichert?"), mrYes);
        prompts->Expect(QStringLiteral("bitte Nummer eingeben"), mrOk, antwort);
        prompts->Expect(QStringLiteral("keine gültige letzte Nummer"));
        Rksv().btn_rksvfuellenClick();
        EXPECT_EQ(prompts->Remaining(), 0);
    }
    Session().UserRights[brBarverkauf_Einstellungen] = false;
    prompts->Expect(QStringLiteral("Sie haben nicht die Berechtigung um Belege neu zu signieren!"));
    Rksv().btn_rksvfuellenClick();
    EXPECT_EQ(prompts->Remaining(), 0);
    EXPECT_EQ(Jws(), signiert);
}

// A signing tool that answers a well-formed JWS whose signature does not verify with the card's certificate,
// or a chain value that is not the one of the receipt before: whatever it signs (a sale, a storno, a special
// receipt, the re-signing) is refused on the "Signierung fehlgeschlagen" path and nothing of it is stored. The
// DEP export afterwards holds only receipts an independent check verifies.
TEST_P(RksvSonderbelegTest, AMisbehavingSigningToolStoresNothingAndTheExportVerifies) {
    StartUndVerkauf();
    ASSERT_EQ(Jws().size(), 2);
    const TStornoQuelle verkauf{1, Periode(), LetzteNummer()};

    const TNachsignierDaten d = Nachsignieren(0);

    for (const auto& [schalter, grund] : {std::pair{"Signatur", kFalscheSignatur}, std::pair{"Verkettungswert", kFalscherVerkettungswert}}) {
        SCOPED_TRACE(schalter);
        tool->Schalter(QString::fromLatin1(schalter), QStringLiteral("falsch"));
        const QStringList vorher = Jws();
        const int zeilen = Zeilen(QStringLiteral("Barverkaeufe")), nummer = LetzteNummer();
        const int kassenbuch = Zeilen(QStringLiteral("KassenbuchShop"));
        const QString meldung = kSignierungFehlgeschlagen + QLatin1Char('\r') + grund;

        prompts->Expect(QStringLiteral("Wirklich einen Monatsbeleg erstellen?"), mrYes);
        prompts->Expect(meldung);
        Sonderbeleg(2);
        Zeile(QStringLiteral("A"), 1, 4.2);
        prompts->Expect(meldung);
        kasse->Zahlung().btn_bargeld->click();
        prompts->Expect(QStringLiteral("Storno-Generierung starten?"), mrYes);
        prompts->Expect(meldung);
        EXPECT_FALSE(StorniereAnKasse(*kasse, verkauf));
        {
            // The re-signing signs only what the card has not signed: the sale as a till with RKSV off stored it.
            TQuery alt(Db(), QStringLiteral("select JWSSignatur, JWSString from Barverkaeufe where Barverkauf_nr = :nr"));
            alt.Param(QStringLiteral("nr"), verkauf.Nummer).Open();
            const QString signatur = alt.AsString(QStringLiteral("JWSSignatur")), text = alt.AsString(QStringLiteral("JWSString"));
            const auto setze = [&](const QString& sig, const QString& str) {
                TQuery u(Db(), QStringLiteral("update Barverkaeufe set JWSSignatur = :s, JWSString = :t where Barverkauf_nr = :nr"));
                u.Param(QStringLiteral("s"), sig).Param(QStringLiteral("t"), str).Param(QStringLiteral("nr"), verkauf.Nummer).ExecSQL();
            };
            setze(QStringLiteral("A"), QStringLiteral("A"));
            prompts->Expect(meldung);
            EXPECT_FALSE(RunInTransaction(Db(), QStringLiteral("RKSV füllen"), [&] { NachsigniereRksv(d, Db()); }));
            const QString bon = QStringLiteral("Barverkauf_nr = %1").arg(verkauf.Nummer);
            EXPECT_EQ(CountRows(Db(), QStringLiteral("Barverkaeufe"), bon + QStringLiteral(" and JWSString = 'A'")),
                      CountRows(Db(), QStringLiteral("Barverkaeufe"), bon));
            setze(signatur, text);
        }
        EXPECT_EQ(prompts->Remaining(), 0);
        EXPECT_FALSE(prompts->SawText(QStringLiteral("wurde erstellt.")));
        EXPECT_FALSE(prompts->SawText(kStornoFertig));
        EXPECT_EQ(Jws(), vorher);
        EXPECT_EQ(Zeilen(QStringLiteral("Barverkaeufe")), zeilen);
        EXPECT_EQ(LetzteNummer(), nummer);
        EXPECT_EQ(Zeilen(QStringLiteral("KassenbuchShop")), kassenbuch);
        tool->Schalter(QString::fromLatin1(schalter), QString());
        TQuery(lokal->Db(), QStringLiteral("delete from Artikelpositionen")).ExecSQL();
    }

    // The tool answers right again: the storno and a month receipt follow the chain where it ended.
    prompts->Expect(QStringLiteral("Storno-Generierung starten?"), mrYes);
    prompts->Expect(kStornoFertig);
    EXPECT_TRUE(StorniereAnKasse(*kasse, verkauf));
    prompts->Expect(QStringLiteral("Wirklich einen Monatsbeleg erstellen?"), mrYes);
    prompts->Expect(QStringLiteral("Monatsbeleg wurde erstellt."));
    Sonderbeleg(2);
    EXPECT_EQ(prompts->Remaining(), 0);
    const TDepBefund b = Dep();
    EXPECT_TRUE(b.Fehler.isEmpty()) << b.Fehler.join(QLatin1Char('\n')).toStdString();
    EXPECT_EQ(b.Belege, 4);
    EXPECT_EQ(b.Start, 1);
    EXPECT_EQ(b.Storno, 1);
    EXPECT_EQ(b.Umsatz, 0);
    // Every receipt the cash box holds is in the export, each with the code it was stored with.
    QStringList gespeichert;
    TQuery q(Db(), QStringLiteral("select distinct Barverkauf_nr, JWSSignatur from Barverkaeufe where KassenID = 'KASSE1' order by Barverkauf_nr"));
    for (q.Open(); !q.Eof(); q.Next())
        gespeichert << q.AsString(QStringLiteral("JWSSignatur"));
    EXPECT_EQ(b.Jws, gespeichert);
}

// A signing tool that is missing, fails or hangs past the time limit: the save is rolled back with the
// step's message, and nothing of the receipt stays.
TEST_P(RksvSonderbelegTest, ASigningToolThatFailsStoresNothing) {
    const TRksvWerkzeug w;
    TKassenEinstellungen e = Mit();
    e.Rksv.sw_rksv2017 = true;
    e.Rksv.ed_benutzerschluessel = tool->AesSchluessel();
    e.Rksv.ed_zda = w.ZdaID().Text;
    e.Rksv.ed_zertifikatseriennummerhex = w.ZertifikatseriennummerHex().Text;
    TFiskalLaufzeit f;
    f.KarteAktiv = true;
    f.Startbeleg = true;
    f.Signaturzertifikat = w.Signaturzertifikat().Text;
    // A short time limit, so that the hanging tool is given up soon.
    RegisterRksvSignierer([](const TRksvSignierAuftrag& a) { return SignRksvBeleg(TRksvWerkzeug(RksvWerkzeugDatei(), 1500), a); });
    Bonzeile(QStringLiteral("A"), 1, 10);
    const struct {
        const char* name;
        std::function<void()> werkzeug;
        QString meldung;
    } faelle[] = {
        {"missing", [this] { QFile::remove(tool->Programm()); }, QStringLiteral("Fehler bei hash_sig_voriger_beleg! -1")},
        {"failing", [] { ErsetzeSchritt(QStringLiteral("--signjws"), QStringLiteral("exit 3")); }, kSignierungFehlgeschlagen},
        {"hanging", [] { ErsetzeSchritt(QStringLiteral("--signjws"), QStringLiteral("exec sleep 30")); }, kSignierungFehlgeschlagen},
    };
    for (const auto& fall : faelle) {
        SCOPED_TRACE(fall.name);
        tool = std::make_unique<TRksvStandIn>();
        fall.werkzeug();
        const int nummer = LetzteNummer();
        prompts->Expect(fall.meldung);
        EXPECT_FALSE(Speichern(TZahlknopf::Bargeld, e, f).Gespeichert);
        EXPECT_EQ(prompts->Remaining(), 0);
        EXPECT_EQ(Zeilen(QStringLiteral("Barverkaeufe")), 0);
        EXPECT_EQ(Zeilen(QStringLiteral("KassenbuchShop")), 0);
        EXPECT_DOUBLE_EQ(Bestand(QStringLiteral("A")), 100.0);
        EXPECT_EQ(LetzteNummer(), nummer);
    }
}

INSTANTIATE_TEST_SUITE_P(Dialekte, RksvSonderbelegTest, AllDialects(), DialectParamName);

} // namespace
