// The RKSV parts of the retail till that work without a sale: the card check at the start against the signing
// tool's stand-in, the choice of a special receipt, "neue Karte", the files for the tax advisor and the picture of
// a receipt code.

#include "kassentest.h"
#include "rksvtest.h"
#include "werkzeugtest.h"

#include "core/paths.h"
#include "tills/fiscal/rksvbeleg.h"
#include "tills/fiscal/rksvdateien.h"
#include "tills/fiscal/rksvkarte.h"
#include "tills/retail/einstellungen_fiskal.h"
#include "tills/retail/frm_nullbelegwaehlen.h"
#include "tills/retail/panel_zahlung.h"
#include "tills/retail/rksvbedienung.h"
#include "tills/retail/rksvbild.h"
#include "tills/retail/seite_barverkauf.h"
#include "tills/retail/seite_tagesabrechnung.h"

#include <QDateEdit>
#include <QDir>
#include <QFileInfo>
#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTabWidget>
#include <QPushButton>
#include <QTimer>

class RksvKasseTest : public KassenTest {
protected:
    void SetUp() override {
        KassenTest::SetUp();
        if (!tdb->Available())
            return;
        tool = std::make_unique<TRksvStandIn>();
        RegisterRksvKartenpruefung([](const TRksvKartendaten& bisher) { return PruefeRksvKarte(TRksvWerkzeug(), bisher); });
        Speichere(QStringLiteral("sw_rksv2017.checked"), true);
        Saetze(20, 10, 13, 0);
        TSignierKasse::NaechsteId() = 0;
    }
    QLabel* Status() const { return kasse->ts_barverkauf->lbl_kartenleseratrust; }
    TRksvBedienung& Rksv() const { return *kasse->findChild<TRksvBedienung*>(); }
    static bool Privat(const QString& datei) {
        const QFileDevice::Permissions fremde = QFileDevice::ReadGroup | QFileDevice::WriteGroup | QFileDevice::ReadOther |
                                                QFileDevice::WriteOther;
        return QFileInfo::exists(datei) && !(QFileInfo(datei).permissions() & fremde);
    }
    std::unique_ptr<TRksvStandIn> tool;
};

// The card check of the start fills the serials, the key and the ZDA id once; the certificates are read at
// every start; the validity shows the date the tool's answer begins with.
TEST_P(RksvKasseTest, TheStartReadsTheCardOnceAndItsCertificatesEveryTime) {
    ErsetzeSchritt(QStringLiteral("--gueltigkeit"), QStringLiteral("printf '2027-03-31T23:59:59Z\\r\\n' > \"$OUT\""));
    Zeige();
    EXPECT_EQ(Status()->property("Tag").toInt(), 1);
    EXPECT_EQ(Status()->text(), QStringLiteral("Kartenleser betriebsbereit"));
    EXPECT_EQ(kasse->ts_barverkauf->lbl_kartengueltigkeit->text(), QStringLiteral("31.03.2027"));
    TEinstellungenRksv& r = kasse->Rksv();
    const QString serial = tool->SeriennummerHex(1);
    EXPECT_EQ(r.ed_zertifikatseriennummerhex->text(), serial);
    EXPECT_FALSE(r.ed_zertifikatseriennummer->text().isEmpty());
    const QString schluessel = r.ed_benutzerschluessel->text();
    EXPECT_EQ(QByteArray::fromBase64(schluessel.toLatin1()).size(), 32);
    EXPECT_EQ(r.ed_zda->text(), QStringLiteral("AT1"));
    EXPECT_EQ(QByteArray::fromBase64(r.me_Signaturzertifikat->toPlainText().trimmed().toLatin1()), tool->ZertifikatDer(1));
    Schliesse();

    // Another card in the reader: the stored card data stay until "neue Karte", the certificate is the reader's.
    tool->Schalter(QStringLiteral("KartenNummer"), QStringLiteral("2"));
    Zeige();
    EXPECT_EQ(kasse->Rksv().ed_zertifikatseriennummerhex->text(), serial);
    EXPECT_EQ(kasse->Rksv().ed_benutzerschluessel->text(), schluessel);
    EXPECT_EQ(QByteArray::fromBase64(kasse->Rksv().me_Signaturzertifikat->toPlainText().trimmed().toLatin1()), tool->ZertifikatDer(2));
}

TEST_P(RksvKasseTest, WithoutACardTheTillSaysSoAndWaits) {
    tool->Schalter(QStringLiteral("Karte"), QStringLiteral("keine"));
    prompts->Expect(QStringLiteral("Keine Karte gefunden!\rFalls Sie dennoch die Kasse weiterverwenden"));
    Zeige();
    EXPECT_EQ(Status()->property("Tag").toInt(), 0);
    EXPECT_EQ(Status()->text(), QStringLiteral("auf Kartenleser warten"));
    EXPECT_TRUE(Protokolliert(QStringLiteral("Keine Karte gefunden!")));
    EXPECT_EQ(kasse->Rksv().me_Signaturzertifikat->toPlainText(), QStringLiteral("A"));
    EXPECT_TRUE(kasse->Stoppgrund().isEmpty());
}

// Each button of the choice puts its kind into DialogChoice; "Abbrechen" leaves the preset -1.
TEST_P(RksvKasseTest, TheChoiceOfASpecialReceiptReturnsItsKind) {
    const struct {
        QPushButton* Tfrm_nullbelegwaehlen::*knopf;
        int wert;
    } faelle[] = {{&Tfrm_nullbelegwaehlen::btn_startbeleg, 1},   {&Tfrm_nullbelegwaehlen::btn_monatsbeleg, 2},
                  {&Tfrm_nullbelegwaehlen::btn_jahresbeleg, 3},  {&Tfrm_nullbelegwaehlen::btn_schlussbeleg, 4},
                  {&Tfrm_nullbelegwaehlen::btn_wiederinbetriebnahmebeleg, 5}, {&Tfrm_nullbelegwaehlen::btn_abbruch, -1}};
    for (const auto& f : faelle) {
        Session().DialogChoice = -1;
        auto* d = new Tfrm_nullbelegwaehlen();
        EXPECT_EQ(d->windowTitle(), QStringLiteral("Art des Nullbeleg wählen"));
        QPushButton* knopf = d->*f.knopf;
        QTimer::singleShot(0, knopf, [d, knopf] {
            // Shown, every button and explanation has the room its text needs: nothing is cut off.
            for (QWidget* w : d->findChildren<QWidget*>())
                if ((qobject_cast<QLabel*>(w) || qobject_cast<QPushButton*>(w)) && w->isVisible()) {
                    EXPECT_GE(w->width(), w->sizeHint().width()) << w->objectName().toStdString();
                    EXPECT_GE(w->height(), w->sizeHint().height()) << w->objectName().toStdString();
                    EXPECT_TRUE(d->rect().contains(QRect(w->mapTo(d, QPoint(0, 0)), w->size()))) << w->objectName().toStdString();
                }
            EXPECT_LE(d->frameGeometry().width(), 1024);
            knopf->click();
        });
        d->exec();
        EXPECT_EQ(Session().DialogChoice, f.wert);
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        EXPECT_TRUE(frm_nullbelegwaehlen.isNull());  // it frees itself
    }
}

// "neue Karte" empties the card data for the next start; a cash box with signed receipts keeps its key.
TEST_P(RksvKasseTest, ANewCardKeepsTheKeyOfACashBoxWithSignedReceipts) {
    Zeige();
    TEinstellungenRksv& r = kasse->Rksv();
    const QString schluessel = r.ed_benutzerschluessel->text();
    ASSERT_FALSE(schluessel.isEmpty());
    prompts->Expect(QStringLiteral("Sie müssen das Programm neu starten und die neue Karte im Finanzonline registrieren!"));
    Rksv().btn_neuekarteClick();
    EXPECT_TRUE(r.ed_zda->text().isEmpty());
    EXPECT_TRUE(r.ed_zertifikatseriennummer->text().isEmpty());
    EXPECT_TRUE(r.ed_zertifikatseriennummerhex->text().isEmpty());
    EXPECT_TRUE(r.ed_benutzerschluessel->text().isEmpty());
    EXPECT_TRUE(Protokolliert(QStringLiteral("neue Karte wurde geklickt!")));
    Schliesse();

    // The next start reads the card in the reader, with a new key: the cash box has no signed receipt yet.
    tool->Schalter(QStringLiteral("KartenNummer"), QStringLiteral("2"));
    Zeige();
    const QString neu = kasse->Rksv().ed_benutzerschluessel->text();
    EXPECT_NE(neu, schluessel);
    EXPECT_EQ(kasse->Rksv().ed_zertifikatseriennummerhex->text(), tool->SeriennummerHex(2));
    TSignierKasse k(Db(), 1, QStringLiteral("KASSE1"), neu);
    k.Beleg(0, QDateTime(QDate(2024, 3, 15), QTime(9, 0)), TSignierKasse::Start);

    prompts->Expect(QStringLiteral("Sie müssen das Programm neu starten"));
    Rksv().btn_neuekarteClick();
    EXPECT_EQ(kasse->Rksv().ed_benutzerschluessel->text(), neu);
    EXPECT_TRUE(kasse->Rksv().ed_zertifikatseriennummerhex->text().isEmpty());
    Schliesse();
    Zeige();
    EXPECT_EQ(kasse->Rksv().ed_benutzerschluessel->text(), neu);
    EXPECT_EQ(Status()->property("Tag").toInt(), 1);
}

// The files for the tax advisor: only when asked, into a folder outside "Sicherungen", readable by their owner
// only, with the advice to delete them.
TEST_P(RksvKasseTest, TheTaxAdvisorFilesAreWrittenOnlyWhenAskedAndPrivately) {
    Zeige();
    TEinstellungenRksv& r = kasse->Rksv();
    ASSERT_TRUE(SchreibeRksvQrBild(TSignierKasse(Db(), 1, QStringLiteral("KASSE1"), r.ed_benutzerschluessel->text())
                                       .Beleg(0, QDateTime(QDate(2024, 3, 15), QTime(9, 0)), TSignierKasse::Start),
                                   StartbelegBild()));
    EXPECT_FALSE(QFileInfo::exists(ProgramFolder() + QStringLiteral("Sicherungen/Fuer_Steuerberater.txt")));

    prompts->Expect(QStringLiteral("In diesen Ordner"), mrOk, ProgramFolder() + QStringLiteral("Sicherungen/Steuer"));
    prompts->Expect(QStringLiteral("gehören nicht in den Ordner Sicherungen"));
    Rksv().btn_steuerberaterClick();
    EXPECT_FALSE(QFileInfo::exists(ProgramFolder() + QStringLiteral("Sicherungen/Steuer")));

    const QString ordner = ProgramFolder() + QStringLiteral("fuer_stb");
    prompts->Expect(QStringLiteral("In diesen Ordner"), mrOk, ordner);
    prompts->Expect(QStringLiteral("bitte nach der Registrierung in FinanzOnline löschen!"));
    Rksv().btn_steuerberaterClick();
    const QString txt = ordner + QStringLiteral("/Fuer_Steuerberater.txt");
    const QString cab = ordner + QStringLiteral("/Fuer_Steuerberater.cab");
    EXPECT_TRUE(Privat(txt));
    EXPECT_TRUE(Privat(cab));
    QFile f(txt);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_EQ(QString::fromLatin1(f.readAll()),
              QStringLiteral("Kassen ID: KASSE1\r\nSeriennummer: ") + r.ed_zertifikatseriennummer->text() + QStringLiteral("\r\nAES: ") +
                  r.ed_benutzerschluessel->text() + QStringLiteral("\r\n"));
    // The archive holds both files, as a cabinet tool unpacks them.
    if (ProgrammDa(QStringLiteral("gcab"))) {
        const QString aus = ProgramFolder() + QStringLiteral("ausgepackt");
        QDir().mkpath(aus);
        EXPECT_EQ(Starten(QStringLiteral("gcab"), {QStringLiteral("-x"), QStringLiteral("-C"), aus, cab}).code, 0);
        QFile t(aus + QStringLiteral("/Fuer_Steuerberater.txt"));
        ASSERT_TRUE(t.open(QIODevice::ReadOnly));
        f.seek(0);
        EXPECT_EQ(t.readAll(), f.readAll());
        QFile bild(aus + QStringLiteral("/Startbeleg.bmp")), original(StartbelegBild());
        ASSERT_TRUE(bild.open(QIODevice::ReadOnly));
        ASSERT_TRUE(original.open(QIODevice::ReadOnly));
        EXPECT_EQ(bild.readAll(), original.readAll());
    }
    // The key is not in the activity log.
    EXPECT_FALSE(ProtokolliertMit(r.ed_benutzerschluessel->text().left(10)));
    TQuery q(Db(), QStringLiteral("select count(*) as N from Protokoll where Aufzeichnung like :t"));
    q.Param(QStringLiteral("t"), QString(QLatin1Char('%') + r.ed_benutzerschluessel->text().left(12) + QLatin1Char('%'))).Open();
    EXPECT_EQ(q.AsInteger(QStringLiteral("N")), 0);
}

// The picture of a receipt's code reads back, with zbarimg, as the receipt data and the signature.
TEST_P(RksvKasseTest, TheCodePictureScansAsTheReceiptCode) {
    if (!ProgrammDa(QStringLiteral("zbarimg")))
        GTEST_SKIP() << "zbarimg fehlt";
    TSignierKasse k(Db(), 1, QStringLiteral("KASSE1"), tool->AesSchluessel());
    const QString start = k.Beleg(0, QDateTime(QDate(2024, 3, 15), QTime(9, 0)), TSignierKasse::Start);
    const QString ausgefallen = k.Beleg(12.5, QDateTime(QDate(2024, 3, 15), QTime(9, 5)), TSignierKasse::Normal, false);
    for (const QString& jws : {start, ausgefallen}) {
        for (const int faktor : {1, 4}) {
            const QString datei = JahresbelegBild(QDateTime(QDate(2024, 12, 31), QTime(23, 59)));
            EXPECT_TRUE(datei.endsWith(QStringLiteral("Sicherungen/Jahresbeleg311220242359.bmp")));
            ASSERT_TRUE(SchreibeRksvQrBild(jws, datei, faktor));
            const TLauf scan = Starten(QStringLiteral("zbarimg"), {QStringLiteral("--raw"), QStringLiteral("-q"), datei});
            ASSERT_EQ(scan.code, 0) << scan.fehler.toStdString();
            EXPECT_EQ(QString::fromUtf8(scan.ausgabe).trimmed(), RksvQrInhalt(jws));
        }
    }
    EXPECT_FALSE(SchreibeRksvQrBild(QStringLiteral("A"), StartbelegBild()));
}

// The switch enables and disables the special receipts at once.
TEST_P(RksvKasseTest, TheSwitchEnablesTheSpecialReceipts) {
    Zeige();
    QPushButton* null = kasse->Zahlung().btn_nullbelege;
    kasse->Rksv().sw_rksv2017->setChecked(false);
    EXPECT_FALSE(null->isEnabled());
    kasse->Rksv().sw_rksv2017->setChecked(true);
    EXPECT_TRUE(null->isEnabled());
}

INSTANTIATE_TEST_SUITE_P(Dialekte, RksvKasseTest, AllDialects(), DialectParamName);
