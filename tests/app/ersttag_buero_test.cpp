// An office's first invoice from an empty program folder: the first-run set-up ("Fakturenprogramm"), a
// customer and an article through their masters, then the invoice page. The firm data are still empty, so
// the print asks for them: cancelled, nothing is stored and the number stays free; "go on" prints without a
// sender; given through the firm data form the next invoice carries them in its sender line. The new firm's
// mail texts name it as soon as its name is there. The test writes no SQL; it reads the database only to
// check what the program stored.

#include "app/programm.h"
#include "core/clock.h"
#include "core/data/database.h"
#include "core/data/query.h"
#include "core/report/report.h"
#include "core/report/report_files.h"
#include "core/report/report_test_util.h"
#include "core/secrets.h"
#include "core/session.h"
#include "core/settingsstore.h"
#include "core/startup.h"
#include "core/ui/controls.h"
#include "documents/entry/frm_artikelpositionen.h"
#include "documents/entry/frm_artikelpositionen_re.h"
#include "masterdata/frm_artikelstammdaten.h"
#include "masterdata/frm_kundenstammdaten.h"
#include "shell/frm_ersteeinstellungen.h"
#include "shell/frm_firmendaten.h"
#include "shell/frm_hauptfenster.h"
#include "shell/hauptfenster_start.h"
#include "support/programmstart.h"
#include "support/serverdatenbank.h"
#include "support/testdb.h"
#include "support/testsupport.h"
#include "support/wennmodal.h"

#include <QApplication>
#include <QComboBox>
#include <QFile>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QSettings>
#include <QTest>

namespace {

struct TBuero {
    bool oesterreich;
    const char* name;
    TSqlDialect dialekt = TSqlDialect::SQLite;
};

class ErsterTagBuero : public RvTest, public ::testing::WithParamInterface<TBuero> {
protected:
    void SetUp() override {
        RvTest::SetUp();
        if (GetParam().dialekt != TSqlDialect::SQLite) {
            server = std::make_unique<TLeereServerDatenbank>(GetParam().dialekt, QStringLiteral("rvt_buero_"));
            if (!server->Da())
                GTEST_SKIP() << "no test server named (RV_TEST_PG / RV_TEST_MYSQL)";
        }
        const bool at = GetParam().oesterreich;
        QLocale::setDefault(QLocale(QLocale::German, at ? QLocale::Austria : QLocale::Germany));
        OpenProgramSettings()->clear();
        ClearInstances(true);
        uhr = std::make_unique<FixedClock>(QDateTime(QDate(2026, 12, 15), QTime(9, 0)));
        prompts->AllowMessages();
        Starten();
        if (server) {
            // The office moves to its server as the owner does it: "Client-Server Einstellungen", the program anew,
            // the empty database set up when the program asks, with the first-run choices of its own.
            server->UeberDieEinstellungen(*Instance<Tfrm_hauptfenster>());
            ProgrammStartAbbauen();
            prompts->Expect(QStringLiteral("ist leer"), mrYes);
            Starten();
            EXPECT_EQ(prompts->Remaining(), 0) << Gesehen().toStdString();
        }
        ASSERT_EQ(DialectOf(MainDb()), GetParam().dialekt);
    }
    // The program started as its block starts it; "Erste Einstellungen" answered with the country, "Fakturenprogramm".
    void Starten() {
        const bool at = GetParam().oesterreich;
        RegisterStoredSecrets();
        InstallShippedReports();
        RegisterAllInstances();
        ASSERT_TRUE(CreateStartupInstances({}, {})) << Gesehen().toStdString();
        auto* w = qobject_cast<Tfrm_hauptfenster*>(Instance(QStringLiteral("frm_hauptfenster")));
        ASSERT_TRUE(w);
        TStartUmgebung umgebung;
        umgebung.StandardDrucker = [] { return QStringLiteral("PDF"); };
        WennModal<Tfrm_ersteeinstellungen> wahl([at](Tfrm_ersteeinstellungen* d) {
            d->gb_inland->SetItemIndex(at ? 1 : 0);
            d->gb_verwendenals->SetItemIndex(0);  // "Fakturenprogramm"
            d->btn_uebernehmen->click();
        });
        ASSERT_EQ(RunHauptfensterStart(w, umgebung), TStartErgebnis::Fertig) << Gesehen().toStdString();
        ASSERT_TRUE(wahl.gesehen);
    }
    void TearDown() override {
        if (editor)
            editor->hide();
        ProgrammStartAbbauen();
        uhr.reset();
        server.reset();
        QLocale::setDefault(QLocale::c());
        RvTest::TearDown();
    }
    QString Gesehen() const {
        QStringList l;
        for (const PromptRequest& r : prompts->seen)
            l << r.text;
        return l.join(QStringLiteral(" | "));
    }
    int Zeilen(const QString& tabelle, const QString& bedingung) {
        TQuery q(MainDb(), QStringLiteral("select count(*) as N from ") + tabelle + QStringLiteral(" where ") + bedingung);
        q.Open();
        return q.AsInteger(QStringLiteral("N"));
    }
    int LetzteRechnungsnummer() {
        TQuery q(MainDb(), QStringLiteral("select max(Letzte_RE_Nummer) as N from RechnungsNummern where Firma = 1"));
        q.Open();
        return q.AsInteger(QStringLiteral("N"));
    }
    static void Tippe(QLineEdit* e, const QString& text) {
        e->setFocus();
        e->selectAll();
        for (const QChar c : text) {
            QKeyEvent druck(QEvent::KeyPress, Qt::Key_unknown, Qt::NoModifier, QString(c));
            QApplication::sendEvent(e, &druck);
        }
    }
    QString Firmenname() const { return QString::fromUtf8(GetParam().oesterreich ? "Installationen Huber" : "Haustechnik Krämer"); }

    // The firm's data as the owner types them into the form the question opened.
    void FirmendatenEintippen(Tfrm_firmendaten* f) {
        const bool at = GetParam().oesterreich;
        for (auto [feld, text] : {std::pair{f->ed_name, Firmenname()},
                                  std::pair{f->ed_strasse, QString::fromUtf8(at ? "Hauptplatz 7" : "Marktstraße 12")},
                                  std::pair{f->ed_plz, QString::fromUtf8(at ? "4020" : "83209")},
                                  std::pair{f->ed_ort, QString::fromUtf8(at ? "Linz" : "Prien")},
                                  std::pair{f->ed_uid, QString::fromUtf8(at ? "ATU98765432" : "DE987654321")}})
            Tippe(feld, text);
        QTest::mouseClick(f->btn_uebernehmen, Qt::LeftButton);
        f->btn_schliessen->click();
    }

    // A customer through the customer master, an article through the article master.
    void Stammdaten() {
        Tfrm_kundenstammdaten* k = OeffneKundenstamm(akKeiner);
        k->btn_neuClick();
        Tippe(k->ed_name, QStringLiteral("Bauherr Maier"));
        k->ed_nameExit();
        Tippe(k->ed_strasse, QStringLiteral("Gartenweg 3"));
        Tippe(k->ed_plz, QStringLiteral("4040"));
        Tippe(k->ed_ort, QStringLiteral("Linz"));
        k->btn_uebernehmenClick();
        kunde = k->ed_kunde->text();
        delete k;
        Tfrm_artikelstammdaten* a = OeffneArtikelstamm(akKeiner, QString());
        a->btn_neuClick();
        Tippe(a->ed_nummer, QStringLiteral("V15"));
        Tippe(a->ed_name, QStringLiteral("Ventileinsatz DN 15"));
        a->ed_nameExit();
        Tippe(a->PreisFelder[0], QStringLiteral("24,5"));
        a->btn_uebernehmenClick();
        delete a;
    }

    // A new invoice of one position on the invoice page, to the "PDF-Datei" printer.
    TRechnungsSeite* NeueRechnung() {
        editor = frm_artikelpositionen.data();
        EXPECT_TRUE(editor);
        if (!editor)
            return nullptr;
        editor->show();
        editor->btn_rechnungClick();
        auto* re = editor->findChild<TRechnungsSeite*>();
        TBelegSeite& s = editor->Seite(baRechnung);
        s.cb_drucker->setEditText(QStringLiteral("PDF-Datei"));
        s.ed_kunde->setText(kunde);
        re->ed_kunde_reExit();
        re->btn_kopfok_stammkunde_reClick();
        s.ed_artikel->setText(QStringLiteral("V15"));
        s.ed_artikel->textEdited(QStringLiteral("V15"));
        re->ed_artikel_reExit();
        s.ed_menge->setText(QStringLiteral("4"));
        s.ed_menge->textEdited(QStringLiteral("4"));
        re->ed_menge_reExit();
        return re;
    }
    QString PdfDerStatuszeile() const {
        const QString status = editor->Status(1);
        const int i = status.indexOf(QStringLiteral(", PDF: "));
        return i < 0 ? QString() : status.mid(i + 7);
    }
    QString MailBetreff(TBelegArt art) const {
        QString t;
        editor->GetMailSubject(art, 0, t);
        return t;
    }

    std::unique_ptr<TLeereServerDatenbank> server;
    std::unique_ptr<FixedClock> uhr;
    QPointer<Tfrm_artikelpositionen> editor;
    QString kunde;
};

TEST_P(ErsterTagBuero, TheFirstInvoiceAsksForTheFirmDataAndThenCarriesThem) {
    RV_REQUIRE_TOOL("pdftotext");
    Stammdaten();
    ASSERT_FALSE(kunde.isEmpty());
    ASSERT_EQ(Zeilen(QStringLiteral("Artikelstamm"), QStringLiteral("Artikel = 'V15'")), 1) << Gesehen().toStdString();
    const QString frage = QStringLiteral("In den Firmendaten fehlt noch: Firmenname, Strasse/HNr., PLZ, Ort, UID Nr.");

    // Cancelled: nothing stored, nothing printed, the number still free, the rows still on the page.
    TRechnungsSeite* re = NeueRechnung();
    ASSERT_TRUE(re);
    // a new firm's mail text says that its name is still to come, never another firm's
    EXPECT_EQ(MailBetreff(baLieferschein), QStringLiteral("Lieferschein von Firma Musterfirma (Firmenname in den Firmendaten eintragen)"));
    prompts->Expect(frage, mrCancel);
    re->btn_rechnungdruckenClick(editor->Seite(baRechnung).btn_drucken);
    EXPECT_EQ(prompts->Remaining(), 0) << Gesehen().toStdString();
    EXPECT_EQ(Zeilen(QStringLiteral("Artikelpositionen"), QStringLiteral("Rechnung_nr > 0")), 0);
    EXPECT_EQ(LetzteRechnungsnummer(), 0);
    EXPECT_TRUE(TakeReportPdfDrucke().isEmpty());
    EXPECT_TRUE(editor->Seite(baRechnung).pnl_fuss->isEnabled());

    // "Nein": the owner goes on; the invoice prints without a sender and takes number 1.
    prompts->Expect(frage, mrNo);
    re->btn_rechnungdruckenClick(editor->Seite(baRechnung).btn_drucken);
    EXPECT_EQ(Zeilen(QStringLiteral("Artikelpositionen"), QStringLiteral("Rechnung_nr = 1")), 1) << Gesehen().toStdString();
    {
        // the country's rate on the net of 4 x 24,50 = 98,00: Austria 20 % (19,60), Germany 19 % (18,62)
        TQuery q(MainDb(), QStringLiteral("select MWSTABetrag_O, MWSTANetto, Rechnungsbetrag from Artikelpositionen where Rechnung_nr = 1"));
        q.Open();
        const bool at = GetParam().oesterreich;
        EXPECT_DOUBLE_EQ(q.AsFloat(QStringLiteral("MWSTANetto")), 98.00);
        EXPECT_DOUBLE_EQ(q.AsFloat(QStringLiteral("MWSTABetrag_O")), at ? 19.60 : 18.62);
        EXPECT_DOUBLE_EQ(q.AsFloat(QStringLiteral("Rechnungsbetrag")), at ? 117.60 : 116.62);
    }
    const QString ohne = PdfDerStatuszeile();
    ASSERT_TRUE(QFile::exists(ohne)) << editor->Status(1).toStdString();
    EXPECT_TRUE(PdfText(ohne).contains(QStringLiteral("Ventileinsatz DN 15")));

    // "Ja": the firm data form opens on the firm; once given, the invoice goes out with them.
    re = NeueRechnung();
    ASSERT_TRUE(re);
    prompts->Expect(frage, mrYes);
    WennModal<Tfrm_firmendaten> firma([this](Tfrm_firmendaten* f) { FirmendatenEintippen(f); });
    re->btn_rechnungdruckenClick(editor->Seite(baRechnung).btn_drucken);
    EXPECT_TRUE(firma.gesehen);
    EXPECT_EQ(prompts->Remaining(), 0) << Gesehen().toStdString();
    EXPECT_EQ(Zeilen(QStringLiteral("Artikelpositionen"), QStringLiteral("Rechnung_nr = 2")), 1) << Gesehen().toStdString();
    const QString mit = PdfDerStatuszeile();
    ASSERT_TRUE(QFile::exists(mit)) << editor->Status(1).toStdString();
    const QString text = PdfText(mit);
    const bool at = GetParam().oesterreich;
    // the sender line over the address: name, street, postcode and town
    const QString absender = Firmenname() + QStringLiteral(",") + QString::fromUtf8(at ? "Hauptplatz 7,4020 Linz" : "Marktstraße 12,83209 Prien");
    EXPECT_TRUE(text.contains(absender)) << text.toStdString();
    // the VAT id the question asked for stands on the invoice, named as the firm's country names it
    EXPECT_TRUE(text.contains(QString::fromUtf8(at ? "UID-Nr.: ATU98765432" : "USt-IdNr.: DE987654321"))) << text.toStdString();
    const QString ohneText = PdfText(ohne);  // none before the firm had one
    EXPECT_FALSE(ohneText.contains(QStringLiteral("UID-Nr")) || ohneText.contains(QStringLiteral("USt-IdNr"))) << ohneText.toStdString();
    // an Austrian firm's customer in Linz is at home: no other country under the address
    if (at) {
        EXPECT_FALSE(text.contains(QStringLiteral("Deutschland"))) << text.toStdString();
    }
    EXPECT_EQ(MailBetreff(baLieferschein), QStringLiteral("Lieferschein von Firma ") + Firmenname());
    // and the mail sheet, open all along, shows the name too
    const auto* betreff = editor->findChild<QLineEdit*>(QStringLiteral("ed_subject_ls"));
    ASSERT_TRUE(betreff);
    EXPECT_EQ(betreff->text(), QStringLiteral("Lieferschein von Firma ") + Firmenname());

    // From now on the firm's data are whole: the next invoice asks nothing.
    re = NeueRechnung();
    ASSERT_TRUE(re);
    re->btn_rechnungdruckenClick(editor->Seite(baRechnung).btn_drucken);
    EXPECT_EQ(Zeilen(QStringLiteral("Artikelpositionen"), QStringLiteral("Rechnung_nr = 3")), 1) << Gesehen().toStdString();
    int fragen = 0;
    for (const PromptRequest& r : prompts->seen)
        fragen += r.text.contains(QStringLiteral("fehlt noch"));
    EXPECT_EQ(fragen, 3) << Gesehen().toStdString();
}

INSTANTIATE_TEST_SUITE_P(Laender, ErsterTagBuero,
                         ::testing::Values(TBuero{true, "Oesterreich"}, TBuero{false, "Deutschland"},
                                           TBuero{true, "Oesterreich_MariaDB", TSqlDialect::MySQL}),
                         [](const ::testing::TestParamInfo<TBuero>& i) { return std::string(i.param.name); });

} // namespace
