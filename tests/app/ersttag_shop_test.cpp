// A shop's first day from an empty program folder: the first-run set-up (or, on a database server, the
// program's own connection settings and an empty database the program fills itself), then only the
// program's own forms: firm data, articles with barcodes, a till button, the till with its signing device
// (Austria: the RKSV signing tool's stand-in; Germany: the software TSE), sales by button, scan and keypad,
// cash and card, park and recall, a storno, a cash-book entry and the day closing. The test writes no SQL;
// it reads the database only to check what the program stored.

#include "app/programm.h"
#include "core/clock.h"
#include "core/data/database.h"
#include "core/data/dataset.h"
#include "core/data/dm_datenbank.h"
#include "core/data/query.h"
#include "core/data/sqlwindowmodel.h"
#include "core/ui/fenstergrid.h"
#include "core/rules/prices.h"
#include "core/report/report.h"
#include "core/report/report_files.h"
#include "core/secrets.h"
#include "core/session.h"
#include "core/settingsstore.h"
#include "core/startup.h"
#include "core/ui/controls.h"
#include "core/ui/datensteuerung.h"
#include "masterdata/frm_artikelstammdaten.h"
#include "shell/frm_einstellungen.h"
#include "shell/frm_ersteeinstellungen.h"
#include "shell/frm_firmendaten.h"
#include "shell/frm_hauptfenster.h"
#include "shell/hauptfenster_start.h"
#include "support/mwstraster.h"
#include "support/rksvcode.h"
#include "support/serverdatenbank.h"
#include "support/testdb.h"
#include "support/testsupport.h"
#include "support/wennmodal.h"
#include "tills/rules/zvtbruecke.h"
#include "tills/layout/frm_artikelgruppezuordnen.h"
#include "tills/layout/frm_artikelzuordnen.h"
#include "tills/layout/frm_kassaartikel.h"
#include "tills/retail/einstellungen_fiskal.h"
#include "tills/retail/einstellungen_geraete.h"
#include "tills/retail/einstellungen_kassensichv.h"
#include "tills/retail/frm_barverkauf.h"
#include "tills/retail/glasknopf.h"
#include "tills/retail/panel_bon.h"
#include "tills/retail/panel_knoepfe.h"
#include "tills/retail/panel_tastatur.h"
#include "tills/retail/panel_zahlung.h"
#include "tills/retail/kassenfelder.h"
#include "tills/retail/seite_barverkauf.h"
#include "tills/retail/seite_einstellungen.h"
#include "tills/retail/seite_kassenbuch.h"
#include "tills/retail/seite_tagesabrechnung.h"
#include "tills/tsetest.h"
#include "tills/tsebeleg.h"
#include "core/report/frm_vorschau.h"
#include "tills/retail/frm_nullbelegwaehlen.h"
#include "tills/retail/frm_reportzielauswahl.h"
#include "tills/dsfinvk_pruefer.h"
#include "dep_pruefer.h"
#include "tills/retail/einstellungen_drucker.h"
#include "tills/retail/einstellungen_allgemein.h"
#include "core/report/report_test_util.h"
#include "rksvtest.h"
#include "support/programmstart.h"

#include <QAbstractItemModel>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QDir>
#include <QDoubleSpinBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QProcess>
#include <QFile>
#include <QSettings>
#include <QPushButton>
#include <QGuiApplication>
#include <QPixmap>
#include <QScreen>
#include <QSet>
#include <QSqlDatabase>
#include <QTableView>
#include <QTest>
#include <QToolButton>
#include <QTimer>
#include <functional>
#include <string>

namespace {

// The database and the country of a first day.
struct TErsterTag {
    TSqlDialect dialekt;
    bool oesterreich;
    const char* name;
};

class ErsterTagShop : public RvTest, public ::testing::WithParamInterface<TErsterTag> {
protected:
    void SetUp() override {
        RvTest::SetUp();
        const TErsterTag tag = GetParam();
        if (tag.dialekt != TSqlDialect::SQLite) {
            server = std::make_unique<TLeereServerDatenbank>(tag.dialekt, QStringLiteral("rvt_shop_"));
            if (!server->Da())
                GTEST_SKIP() << "no test server named (RV_TEST_PG / RV_TEST_MYSQL)";
        }
        QLocale::setDefault(QLocale(QLocale::German, tag.oesterreich ? QLocale::Austria : QLocale::Germany));
        OpenProgramSettings()->clear();
        ClearInstances(true);
        uhr = std::make_unique<FixedClock>(QDateTime(QDate(2026, 12, 15), QTime(9, 0)));
        prompts->AllowMessages();
        // A German shop on PostgreSQL goes the owner's way to its server: the program's first start on the
        // embedded database, "Client-Server Einstellungen", then the program anew; the empty database is set up
        // when the program asks and gets the first-run choices of its own. The other servers' days fill the same
        // page before the first start, which then sets their empty database up.
        const bool ueberDasMenue = server && tag.dialekt == TSqlDialect::PostgreSQL && !tag.oesterreich;
        Starten(ueberDasMenue ? nullptr : server.get());
        if (ueberDasMenue) {
            server->UeberDieEinstellungen(*w);
            ProgrammStartAbbauen();
            prompts->Expect(QStringLiteral("ist leer"), mrYes);
            Starten(nullptr);
            EXPECT_EQ(prompts->Remaining(), 0) << Gesehen().toStdString();
        }
        ASSERT_EQ(DialectOf(MainDb()), tag.dialekt);
    }
    // As the program starts: its templates into the program folder, every instance, the connection page filled
    // for `vorher` where given, then the start-up, which shows "Erste Einstellungen": the country of the day,
    // "Kassenprogramm Einzelhandel".
    void Starten(const TLeereServerDatenbank* vorher) {
        RegisterStoredSecrets();
        InstallShippedReports();
        RegisterAllInstances();
        ASSERT_TRUE(CreateStartupInstances({}, {})) << Gesehen().toStdString();
        w = qobject_cast<Tfrm_hauptfenster*>(Instance(QStringLiteral("frm_hauptfenster")));
        ASSERT_TRUE(w);
        if (vorher) {
            auto* e = qobject_cast<Tfrm_einstellungen*>(Instance(QStringLiteral("frm_einstellungen")));
            ASSERT_TRUE(e);
            e->RestoreSettings();
            vorher->Eintragen(*e);
            e->SaveSettings();
        }
        TStartUmgebung umgebung;
        umgebung.StandardDrucker = [] { return QStringLiteral("PDF"); };
        const bool at = GetParam().oesterreich;
        WennModal<Tfrm_ersteeinstellungen> wahl([at](Tfrm_ersteeinstellungen* d) {
            d->gb_inland->SetItemIndex(at ? 1 : 0);
            d->gb_verwendenals->SetItemIndex(1);  // "Kassenprogramm Einzelhandel"
            d->btn_uebernehmen->click();
        });
        ASSERT_EQ(RunHauptfensterStart(w, umgebung), TStartErgebnis::Fertig) << Gesehen().toStdString();
        ASSERT_TRUE(wahl.gesehen);
    }
    void TearDown() override {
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
    int Zeilen(const QString& tabelle, const QString& bedingung = QStringLiteral("1 = 1")) {
        TQuery q(MainDb(), QStringLiteral("select count(*) as N from ") + tabelle + QStringLiteral(" where ") + bedingung);
        q.Open();
        return q.AsInteger(QStringLiteral("N"));
    }
    // Typed key by key, as the keyboard sends it (umlauts as the text of their key).
    static void Tippe(QLineEdit* e, const QString& text) {
        e->setFocus();
        e->selectAll();
        for (const QChar c : text) {
            QKeyEvent druck(QEvent::KeyPress, Qt::Key_unknown, Qt::NoModifier, QString(c));
            QApplication::sendEvent(e, &druck);
        }
    }

    // The firm's data through their form.
    void Firmendaten() {
        const bool at = GetParam().oesterreich;
        Tfrm_firmendaten firma;
        firma.show();
        for (auto [feld, text] : {std::pair{firma.ed_name, at ? "Greißlerei Huber" : "Laden Krämer"},
                                  std::pair{firma.ed_strasse, at ? "Hauptplatz 7" : "Marktstraße 12"},
                                  std::pair{firma.ed_plz, at ? "4020" : "83209"}, std::pair{firma.ed_ort, at ? "Linz" : "Prien"},
                                  std::pair{firma.ed_telefon, at ? "0732 123456" : "08051 4711"},
                                  std::pair{firma.ed_uid, at ? "ATU98765432" : "DE987654321"}})
            Tippe(feld, QString::fromUtf8(text));
        QTest::mouseClick(firma.btn_uebernehmen, Qt::LeftButton);
    }
    QString Firmenname() const { return QString::fromUtf8(GetParam().oesterreich ? "Greißlerei Huber" : "Laden Krämer"); }

    // An article through the article master: number, name, gross price, VAT class (1..4), barcode.
    void Artikel(const QString& nr, const QString& name, const QString& preis, int mwst, const QString& ean) {
        Tfrm_artikelstammdaten* form = OeffneArtikelstamm(akKeiner, QString());
        form->btn_neuClick();
        Tippe(form->ed_nummer, nr);
        Tippe(form->ed_name, name);
        form->ed_nameExit();
        Tippe(form->PreisFelder[0], preis);
        Tippe(form->ed_eancode, ean);
        const int index = form->ed_mwst->findData(mwst);
        ASSERT_GE(index, 0) << mwst;
        form->ed_mwst->setCurrentIndex(index);
        Q_EMIT form->ed_mwst->activated(index);
        form->btn_uebernehmenClick();
        delete form;
    }

    // A button of the till through the till article editor: a new group on the first group button, a new
    // article "Kaffee" on the first article button of its page.
    void TillKnopf() {
        auto* editor = new Tfrm_kassaartikel;
        editor->show();
        QTest::mousePress(editor->Gruppen[0], Qt::RightButton);
        ImDialog<Tfrm_artikelgruppezuordnen>([](Tfrm_artikelgruppezuordnen& d) {
            Tippe(d.ed_namegruppe, QStringLiteral("Getränke"));
            d.btn_uebergeben->click();
        });
        editor->mnu_gruppezuordnenClick();
        QTest::mousePress(editor->Gruppen[0], Qt::RightButton);
        editor->Gruppen[0]->click();
        QTest::mousePress(editor->Artikel[0], Qt::RightButton);
        ImDialog<Tfrm_artikelzuordnen>([](Tfrm_artikelzuordnen& d) {
            Tippe(d.ed_buttontext1, QStringLiteral("Kaffee"));
            Tippe(d.DBEdit4, QStringLiteral("2,8"));
            d.btn_uebergeben->click();
        });
        editor->mnu_artikelzuordnenClick();
        EXPECT_EQ(editor->Artikel[0]->text(), QStringLiteral("Kaffee")) << Gesehen().toStdString();
        editor->close();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
    // An article of the article master onto a till button: in the till article editor, "Artikel zuordnen" on
    // article button `knopf` (1..) of the first group's page, its row clicked in the dialog's list, assigned.
    void MasterArtikelAufKnopf(const QString& nr, const QString& name, int knopf) {
        auto* editor = new Tfrm_kassaartikel;
        editor->show();
        QTest::mousePress(editor->Gruppen[0], Qt::RightButton);
        editor->Gruppen[0]->click();
        QTest::mousePress(editor->Artikel[knopf - 1], Qt::RightButton);
        ImDialog<Tfrm_artikelzuordnen>([nr, name](Tfrm_artikelzuordnen& d) {
            const int zeile = d.Liste->RowOfKey({nr});
            ASSERT_GE(zeile, 0) << nr.toStdString();
            const QModelIndex text1 = d.Liste->index(zeile, 0);
            EXPECT_EQ(d.Liste->data(text1).toString(), name);  // the list names the article
            d.grid->scrollTo(text1);
            QTest::mouseClick(d.grid->viewport(), Qt::LeftButton, {}, d.grid->visualRect(text1).center());
            EXPECT_EQ(d.ed_buttontext1->text(), name);
            d.btn_uebergeben->click();
        });
        editor->mnu_artikelzuordnenClick();
        EXPECT_EQ(editor->Artikel[knopf - 1]->text(), name) << Gesehen().toStdString();
        editor->close();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
    // A scanner without an F4 prefix: its keys and Enter go to whatever has the focus at each key.
    static void ScanneOhneF4(const QString& code) {
        for (const QChar c : code)
            QTest::keyClick(QApplication::focusWidget(), c.toLatin1());
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
    }

    // Runs `schritt` in the dialog of type D that the next call opens modally, then closes it.
    template <class D>
    static void ImDialog(std::function<void(D&)> schritt) {
        QTimer::singleShot(0, [schritt] {
            auto* d = qobject_cast<D*>(QApplication::activeModalWidget());
            if (!d) {
                ADD_FAILURE() << "the dialog did not open";
                return;
            }
            QPointer<D> offen = d;
            schritt(*d);
            if (offen)
                offen->close();
        });
    }
    // Opens the till as the main window's "Shop-Kasse" does (modally) and runs `walk` in it; closes it then.
    void Kasse(std::function<void(Tfrm_barverkauf*)> walk) {
        WennModal<Tfrm_barverkauf> offen([walk](Tfrm_barverkauf* k) {
            QApplication::setActiveWindow(k);
            EXPECT_TRUE(QTest::qWaitForWindowActive(k));
            walk(k);
            k->close();
        });
        w->mnu_barverkaufClick();
        EXPECT_TRUE(offen.gesehen) << Gesehen().toStdString();
    }
    static void Scanne(Tfrm_barverkauf* k, const QString& code) {
        // a scanner types into the field that has the focus and ends with Enter
        QWidget* feld = QApplication::focusWidget();
        EXPECT_EQ(feld, k->Bon().ed_barcode) << (feld ? feld->objectName().toStdString() + " " + feld->metaObject()->className() : "-");
        QTest::keyClicks(k->Bon().ed_barcode, code);
        QTest::keyClick(k->Bon().ed_barcode, Qt::Key_Return);
    }
    static void Ziffern(Tfrm_barverkauf* k, const QString& text) {
        for (const QChar c : text) {
            if (c == QLatin1Char(','))
                k->Tastatur().btn_10->click();
            else
                Q_EMIT k->Tastatur().Ziffern.at(c.digitValue())->pressed();
        }
    }

    // The number of the receipt paid with the payment kind (0 cash, 1 card) last.
    int LetzterBon(int zahlungsart) {
        TQuery q(MainDb(), QStringLiteral("select max(Barverkauf_nr) as N from Barverkaeufe where Zahlungsart = :z"));
        q.Param(QStringLiteral("z"), zahlungsart).Open();
        return q.AsInteger(QStringLiteral("N"));
    }
    // Every sale receipt: its total, payment and VAT split recomputed from its lines to the cent; its print headed
    // by the firm's data; its QR code, read by zbarimg from the print, the one the receipt stored.
    void PruefeBelege(const QStringList& bons) {
        double saetze[4] = {};
        {
            // the rates in force today: the newest row
            TQuery m(MainDb(), QStringLiteral("select MWST_A, MWST_B, MWST_C, MWST_D from MWST where Firma = 1 order by GueltigAb desc"));
            m.Open();
            for (int i = 0; i < 4; ++i)
                saetze[i] = m.AsFloat(QStringLiteral("MWST_") + QLatin1Char('A' + i));
        }
        const QString ordner = home->file(QStringLiteral("scan"));
        QDir().mkpath(ordner);
        TQuery b(MainDb(), QStringLiteral("select distinct Barverkauf_nr from Barverkaeufe where Barverkauf_nr > 0 and coalesce(Hinweis, '') = '' "
                                          "and BarBetrag <> 0 order by Barverkauf_nr"));
        int n = 0;
        for (b.Open(); !b.Eof(); b.Next(), ++n) {
            const int nr = b.AsInteger(QStringLiteral("Barverkauf_nr"));
            SCOPED_TRACE(nr);
            TQuery z(MainDb(), QStringLiteral("select * from Barverkaeufe where Barverkauf_nr = :n"));
            z.Param(QStringLiteral("n"), nr).Open();
            double brutto[4] = {}, gesamt = 0;
            double mwst[4] = {}, netto[4] = {};
            QString jws;
            double barBetrag = 0;
            for (; !z.Eof(); z.Next()) {
                const double zeile = RoundToCents(z.AsFloat(QStringLiteral("Menge")) * z.AsFloat(QStringLiteral("Preis")));
                gesamt += zeile;
                const double satz = z.AsFloat(QStringLiteral("MwStProzent"));
                int klasse = -1;
                for (int i = 0; i < 4 && klasse < 0; ++i)
                    if (saetze[i] == satz)
                        klasse = i;
                EXPECT_GE(klasse, 0) << satz;
                if (klasse >= 0)
                    brutto[klasse] += zeile;
                for (int i = 0; i < 4; ++i) {
                    mwst[i] = z.AsFloat(QStringLiteral("MWST") + QLatin1Char('A' + i) + QStringLiteral("Betrag"));
                    netto[i] = z.AsFloat(QStringLiteral("Netto") + QLatin1Char('A' + i) + QStringLiteral("Betrag"));
                }
                jws = z.AsString(QStringLiteral("JWSSignatur"));
                barBetrag = z.AsFloat(QStringLiteral("BarBetrag"));
            }
            EXPECT_DOUBLE_EQ(RoundToCents(gesamt), barBetrag);
            for (int i = 0; i < 4; ++i) {
                const double steuer = RoundToCents(brutto[i] * saetze[i] / (100 + saetze[i]));
                EXPECT_DOUBLE_EQ(mwst[i], steuer) << "class " << i;
                EXPECT_DOUBLE_EQ(RoundToCents(netto[i] + mwst[i]), RoundToCents(brutto[i])) << "class " << i;
            }
            if (n >= bons.size())
                continue;
            const QString text = LiesPdfText(bons[n]);
            EXPECT_TRUE(text.contains(Firmenname())) << text.toStdString();
            for (const char* muster : {"Musterfirma", "Gasthaus Muster", "ATU12345678"})
                EXPECT_FALSE(text.contains(QLatin1String(muster))) << text.toStdString();
            const QByteArray qr = DecodeQrBytes(bons[n], ordner).trimmed();
            EXPECT_FALSE(qr.isEmpty());
            EXPECT_EQ(QString::fromUtf8(qr).toStdString(), ErwarteterQrText(jws).toStdString());
        }
    }
    // What the code of a stored receipt must hold: the TSE's QR text as stored; for RKSV the signed receipt
    // data of the compact JWS and its signature.
    QString ErwarteterQrText(const QString& jws) const { return GetParam().oesterreich ? RksvCodeText(jws) : jws; }
    static QString LiesPdfText(const QString& pdf) {
        QProcess p;
        p.start(QStringLiteral("pdftotext"), {QStringLiteral("-layout"), pdf, QStringLiteral("-")});
        p.waitForFinished(60000);
        return QString::fromUtf8(p.readAllStandardOutput());
    }

    // The storno of receipt `storniert`, from the closing page's list of open receipts as "BON Vorschau" shows it
    // (saved as PDF from the preview) and as "BON drucken" prints it: it says "STORNO" and names the cancelled
    // receipt with its number and date.
    void StornoDruckLesen(TSeiteTagesabrechnung& t, int storniert) {
        const TStornoBezug erwartet = ErwarteterStorno(QStringLiteral("Barverkaeufe"), QStringLiteral("Re-Nr.: "), storniert);
        const int storno = erwartet.Storno;
        const QString& bezug = erwartet.Zeile;
        ASSERT_GT(storno, storniert);
        int zeile = -1;
        for (int r = 0; r < t.qry_tagesbons->RowCount() && zeile < 0; ++r)
            if (t.qry_tagesbons->Value(r, QStringLiteral("Barverkauf_nr")).toInt() == storno)
                zeile = r;
        ASSERT_GE(zeile, 0) << storno;
        t.gr_tagesbons->setCurrentIndex(t.gr_tagesbons->model()->index(zeile, 0));
        const QString vorschau = home->file(QStringLiteral("storno_vorschau.pdf"));
        SetVorschauPdfDateiwahl([vorschau](QWidget*, const QString&) { return vorschau; });
        QTimer::singleShot(0, [] {
            if (!frm_vorschau || !frm_vorschau->isVisible())
                return;
            // the user's way: the button the preview shows
            EXPECT_TRUE(frm_vorschau->btn_pdf->isVisible());
            frm_vorschau->btn_pdf->click();
            frm_vorschau->close();
        });
        t.btn_vorschau_bon_heute->click();
        SetVorschauPdfDateiwahl(nullptr);
        ASSERT_TRUE(QFile::exists(vorschau)) << Gesehen().toStdString();
        TakeReportPdfDrucke();
        t.btn_drucken_bon_heute->click();
        const QStringList gedruckt = TakeReportPdfDrucke();
        ASSERT_EQ(gedruckt.size(), 1) << Gesehen().toStdString();
        for (const QString& pdf : {vorschau, gedruckt.first()}) {
            const QString text = LiesPdfText(pdf);
            EXPECT_TRUE(text.contains(QStringLiteral("STORNO"))) << text.toStdString();
            EXPECT_TRUE(OhneLeerraum(text).contains(OhneLeerraum(bezug))) << bezug.toStdString() << "\n" << text.toStdString();
        }
    }

    // Germany: what each sale receipt printed (`bons`, in the order of the sales) shows of the TSE: the serial of
    // the DSFinV-K export's tse.csv, and as its transaction in transactions_tse.csv says: number, start and end
    // (the start not after the end), signature counter; the whole signature, time format and algorithm of its
    // stored code.
    void PruefeTseWerte(const QStringList& bons, const QString& dsfinvOrdner) {
        const dsfinvk::TBefund befund = dsfinvk::PruefeDsfinv(dsfinvOrdner);
        const QList<dsfinvk::TSatz> tse = befund.Dateien.value(QStringLiteral("tse.csv"));
        ASSERT_EQ(tse.size(), 1);
        const QString seriennummer = tse.first().value(QStringLiteral("TSE_SERIAL"));
        EXPECT_EQ(seriennummer.size(), 64) << seriennummer.toStdString();
        TQuery b(MainDb(), QStringLiteral("select Barverkauf_nr, min(JWSSignatur) as J from Barverkaeufe where Barverkauf_nr > 0 and "
                                          "coalesce(Hinweis, '') = '' and BarBetrag <> 0 group by Barverkauf_nr order by Barverkauf_nr"));
        int n = 0;
        for (b.Open(); !b.Eof() && n < bons.size(); b.Next(), ++n) {
            const int nr = b.AsInteger(QStringLiteral("Barverkauf_nr"));
            SCOPED_TRACE(nr);
            const QList<dsfinvk::TSatz> ta =
                dsfinvk::Wo(befund.Dateien.value(QStringLiteral("transactions_tse.csv")), QStringLiteral("BON_ID"), QString::number(nr));
            ASSERT_EQ(ta.size(), 1);
            PruefeTseBlock(LiesPdfText(bons[n]), b.AsString(QStringLiteral("J")), seriennummer, ta.first().value(QStringLiteral("TSE_TANR")),
                           ta.first().value(QStringLiteral("TSE_TA_SIGZ")));
        }
        EXPECT_EQ(n, bons.size());
    }

    std::unique_ptr<TLeereServerDatenbank> server;
    std::unique_ptr<FixedClock> uhr;
    Tfrm_hauptfenster* w = nullptr;
};

TEST_P(ErsterTagShop, TheFirstDayFromTheSetUpToTheDayClosing) {
    const bool at = GetParam().oesterreich;
    Firmendaten();
    EXPECT_EQ(Zeilen(QStringLiteral("Firmenstamm"), QStringLiteral("Firma = 1 and Name_FI = '") + Firmenname() + QStringLiteral("'")), 1)
        << Gesehen().toStdString();
    // The first-run choice of the shop's own database, embedded or on the server: its rates and gross prices.
    {
        TMwstSaetze saetze;
        ReadMwstSaetze(1, Now(), saetze);
        EXPECT_DOUBLE_EQ(saetze.MWST_A, at ? 20 : 19);
        EXPECT_DOUBLE_EQ(saetze.MWST_B, at ? 10 : 7);
        EXPECT_EQ(Session().CurrentPreisart, 1);
    }
    Artikel(QStringLiteral("1001"), QStringLiteral("Milch"), QStringLiteral("1,29"), 2, QStringLiteral("9001234000011"));
    Artikel(QStringLiteral("1002"), QStringLiteral("Seife"), QStringLiteral("3,9"), 1, QStringLiteral("9001234000028"));
    EXPECT_EQ(Zeilen(QStringLiteral("Artikelstamm"), QStringLiteral("Artikel in ('1001', '1002')")), 2) << Gesehen().toStdString();
    TillKnopf();

    // The signing device: Austria's signing tool in the program folder, Germany's TSE set up in its folder.
    std::unique_ptr<TRksvStandIn> rksv;
    QString tseOrdner;
    if (at) {
        rksv = std::make_unique<TRksvStandIn>();
    } else {
        TseBibliothekBereitstellen();
        tseOrdner = home->file(QStringLiteral("tse"));
        TseEinrichten(tseOrdner);
    }
    // The card terminal's program, installed beside the till; it approves every payment.
    const QString terminal = home->file(QStringLiteral("Kartenterminal"));
    ASSERT_TRUE(QFile::copy(QStringLiteral(RV_KARTENTERMINAL_PATH), terminal));
    ASSERT_TRUE(WriteZvtStartProgram(terminal));
    qputenv("RV_ZVT_ERGEBNIS", "ok");

    // The first opening sets the till up in its settings: the signing device (it starts with the next
    // opening), the card terminal, the cash book, and the "PDF-Datei" printer of a shop without a printer.
    Kasse([&](Tfrm_barverkauf* k) {
        k->pc_main->setCurrentWidget(k->ts_einstellungen);
        if (at) {
            k->Rksv().sw_rksv2017->click();
        } else {
            k->KassenSichV().sw_kassensichv->click();
            Tippe(k->KassenSichV().ed_laufwerk, tseOrdner);
            Tippe(k->KassenSichV().ed_pin, QString::fromLatin1(kTestTsePin));
            Tippe(k->KassenSichV().ed_kassenID2, QStringLiteral("KASSE1"));
        }
        if (!k->ts_einstellungen->ts_bankomat_zvt->sw_terminal_zvt->isChecked())
            k->ts_einstellungen->ts_bankomat_zvt->sw_terminal_zvt->click();
        if (!k->ts_kassenjournal->sw_kassenbuch->isChecked())
            k->ts_kassenjournal->sw_kassenbuch->click();
        QComboBox* drucker = k->BonDrucker().cb_drucker;
        const int pdf = drucker->findText(kPdfDateiDrucker);
        ASSERT_GE(pdf, 0);
        drucker->setCurrentIndex(pdf);
        Q_EMIT drucker->activated(pdf);
        k->pc_main->setCurrentWidget(k->ts_barverkauf);
    });

    QStringList bons;  // the receipts' PDF files, in the order printed
    QString berichtOrdner, dsfinvOrdner, kassenId, aes;
    Kasse([&](Tfrm_barverkauf* k) {
        ASSERT_TRUE(k->Stoppgrund().isEmpty()) << k->Stoppgrund().toStdString();
        if (at) {
            // A new RKSV cash box begins with its start receipt.
            WennModal<Tfrm_nullbelegwaehlen> wahl([](Tfrm_nullbelegwaehlen* d) { d->btn_startbeleg->click(); });
            prompts->Expect(QStringLiteral("Wirklich einen Startbeleg erstellen?"), mrYes);
            prompts->Expect(QStringLiteral("Startbeleg wurde erstellt!"), mrNo);
            k->Zahlung().btn_nullbelege->click();
            EXPECT_TRUE(wahl.gesehen);
            EXPECT_EQ(prompts->Remaining(), 0) << Gesehen().toStdString();
            QApplication::setActiveWindow(k);
            EXPECT_TRUE(QTest::qWaitForWindowActive(k));
        }
        TakeReportPdfDrucke();
        // 1: the till button, two scans in a row, the keypad's quantity and price; 20,00 cash, change 11,41
        k->Knoepfe().Gruppen[0]->click();
        k->Knoepfe().Artikel[0]->click();
        // the button hands the focus to "BAR"; the cashier clicks into the barcode field, then scans twice
        QTest::mouseClick(k->Bon().ed_barcode, Qt::LeftButton);
        Scanne(k, QStringLiteral("9001234000011"));
        Scanne(k, QStringLiteral("9001234000028"));
        Ziffern(k, QStringLiteral("3"));
        k->Tastatur().btn_menge->click();
        Ziffern(k, QStringLiteral("1,5"));
        k->Tastatur().btn_preis->click();
        EXPECT_DOUBLE_EQ(k->Zahlung().ed_gesamtbetrag->Wert(), 8.59) << Gesehen().toStdString();
        Ziffern(k, QStringLiteral("20"));
        k->Tastatur().btn_bar->click();
        EXPECT_DOUBLE_EQ(k->Zahlung().ed_wechselgeld->Wert(), 11.41);
        k->Zahlung().btn_bargeld->click();
        bons << TakeReportPdfDrucke();

        // 2: two coffees by card through the terminal
        k->Knoepfe().Artikel[0]->click();
        k->Knoepfe().Artikel[0]->click();
        EXPECT_DOUBLE_EQ(k->Zahlung().ed_gesamtbetrag->Wert(), 5.60);
        k->Zahlung().btn_bankomat->click();
        bons << TakeReportPdfDrucke();

        // 3: a scanned soap parked, the receipt recalled and paid in cash as it stands
        QTest::mouseClick(k->Bon().ed_barcode, Qt::LeftButton);
        Scanne(k, QStringLiteral("9001234000028"));
        k->Bon().btn_parken->click();
        EXPECT_DOUBLE_EQ(k->Zahlung().ed_gesamtbetrag->Wert(), 0);
        k->Bon().btn_holen->click();
        EXPECT_DOUBLE_EQ(k->Zahlung().ed_gesamtbetrag->Wert(), 3.90);
        k->Zahlung().btn_bargeld->click();
        bons << TakeReportPdfDrucke();

        // a deposit into the cash book
        TSeiteKassenbuch& buch = *k->ts_kassenjournal;
        k->pc_main->setCurrentWidget(&buch);
        buch.btn_neueeinlage->click();
        Tippe(buch.ed_beleg, QStringLiteral("E-1"));
        buch.ed_einlage->setCurrentIndex(1);
        buch.ed_mwstsatz->setCurrentIndex(3);
        buch.ed_brutto->setValue(50);
        buch.btn_uebernehmenkassenbuch->click();

        // the card receipt cancelled from the closing page's list of open receipts
        TSeiteTagesabrechnung& t = *k->ts_tagesabrechnung;
        k->pc_main->setCurrentWidget(&t);
        const int kartenbon = LetzterBon(1);
        int zeile = -1;
        for (int r = 0; r < t.qry_tagesbons->RowCount() && zeile < 0; ++r)
            if (t.qry_tagesbons->Value(r, QStringLiteral("Barverkauf_nr")).toInt() == kartenbon)
                zeile = r;
        ASSERT_GE(zeile, 0) << kartenbon;
        t.gr_tagesbons->setCurrentIndex(t.gr_tagesbons->model()->index(zeile, 0));
        prompts->Expect(QStringLiteral("Storno-Generierung starten?"), mrYes);
        t.btn_storno_bon_heute->click();
        EXPECT_EQ(prompts->Remaining(), 0) << Gesehen().toStdString();
        StornoDruckLesen(t, kartenbon);

        // the day closing, and its report as a file in the proposed folder
        prompts->Expect(QStringLiteral("Tagesabrechnung starten?"), mrYes);
        t.btn_kassa_abrechnen->click();
        EXPECT_EQ(prompts->Remaining(), 0) << Gesehen().toStdString();
        ASSERT_EQ(t.qry_tagesabrechnungen->RowCount(), 1);
        t.gr_tagesabrechnungen->setCurrentIndex(t.gr_tagesabrechnungen->model()->index(0, 0));
        WennModal<Tfrm_reportzielauswahl> ziel([](Tfrm_reportzielauswahl* d) {
            (d->btn_rtf->isVisible() ? d->btn_rtf : d->btn_pdf)->click();
        });
        t.btn_tagesabrechnung_w->click();
        EXPECT_TRUE(ziel.gesehen);
        berichtOrdner = k->Einstellungen2().ed_tagesabrechnungen_pdf->text();

        // the export for the tax office: Austria's DEP of the closing's days, Germany's DSFinV-K
        if (at) {
            t.btn_finanzamt->click();
            kassenId = k->Rksv().ed_kassenID->text().trimmed();
            aes = k->Rksv().ed_benutzerschluessel->text();
        } else {
            k->pc_main->setCurrentWidget(k->ts_einstellungen);
            TEinstellungenKassenSichV& v = k->KassenSichV();
            dsfinvOrdner = home->file(QStringLiteral("DSFinV-K"));
            QDir().mkpath(dsfinvOrdner);
            Tippe(v.ed_dsfinv, dsfinvOrdner);
            v.ed_dsfinv_von->setDate(QDate(2026, 12, 15));
            v.ed_dsfinv_bis->setDate(QDate(2026, 12, 15));
            v.btn_dsfinv_export->click();
        }
    });
    EXPECT_EQ(bons.size(), 3) << Gesehen().toStdString();
    EXPECT_EQ(Zeilen(QStringLiteral("Barverkaeufe"), QStringLiteral("Barverkauf_nr > 0 and coalesce(Hinweis, '') = '' and BarBetrag <> 0")), 6) << Gesehen().toStdString();
    PruefeBelege(bons);
    // the deposit, the storno and the closing as stored
    EXPECT_EQ(Zeilen(QStringLiteral("KassenbuchShop"), QStringLiteral("Belegnummer = 'E-1' and EinnahmenBrutto = 50")), 1) << Gesehen().toStdString();
    {
        TQuery q(MainDb(), QStringLiteral("select count(distinct Barverkauf_nr) as N from Barverkaeufe where Hinweis like 'Storno%'"));
        q.Open();
        EXPECT_EQ(q.AsInteger(QStringLiteral("N")), 1);
    }
    EXPECT_EQ(Zeilen(QStringLiteral("Barverkaeufe"), QStringLiteral("Status = 0")), 0) << Gesehen().toStdString();
    // the closing's report file: the day's takings 8,59 + 5,60 + 3,90 less the cancelled 5,60
    const QStringList berichte = QDir(berichtOrdner).entryList(QDir::Files);
    ASSERT_EQ(berichte.size(), 1) << berichtOrdner.toStdString() << " " << Gesehen().toStdString();
    const QByteArray bericht = LiesDatei(QDir(berichtOrdner).filePath(berichte.first()));
    EXPECT_TRUE(bericht.contains("12,49")) << berichte.first().toStdString();
    if (GetParam().oesterreich) {
        // the DEP: every signed receipt in one chain from the start receipt, its signatures and turnover counter
        const QStringList dep = QDir(home->file(QStringLiteral("Sicherungen"))).entryList({QStringLiteral("DEP*")}, QDir::Files);
        ASSERT_EQ(dep.size(), 1) << Gesehen().toStdString();
        const TDepBefund befund = PruefeDep(LiesDatei(QDir(home->file(QStringLiteral("Sicherungen"))).filePath(dep.first())), kassenId,
                                            QByteArray::fromBase64(aes.toLatin1()));
        EXPECT_TRUE(befund.Fehler.isEmpty()) << befund.Fehler.join(QLatin1Char('\n')).toStdString();
        EXPECT_EQ(befund.Start, 1);
        EXPECT_EQ(befund.Storno, 1);
        EXPECT_EQ(befund.Belege, 5);
        EXPECT_EQ(befund.Umsatz, 859 + 560 + 390 - 560);
    } else {
        const dsfinvk::TBefund befund = dsfinvk::PruefeDsfinv(dsfinvOrdner);
        EXPECT_TRUE(befund.Fehler.isEmpty()) << befund.Fehler.join(QLatin1Char('\n')).toStdString();
        EXPECT_FALSE(befund.Dateien.value(QStringLiteral("transactions.csv")).isEmpty()) << Gesehen().toStdString();
        PruefeTseWerte(bons, dsfinvOrdner);
    }
}

// The owner's articles come from the article master (with barcode and VAT rate); one goes onto a till button
// through "Artikel zuordnen". The till sells it by that button, and a scanner without an F4 prefix books the
// articles it reads right after the button and right after the keypad, without a click into the barcode field.
TEST_P(ErsterTagShop, AMasterArticleSellsByItsButtonAndScansFollowEveryPress) {
    Firmendaten();
    Artikel(QStringLiteral("1001"), QStringLiteral("Milch"), QStringLiteral("1,29"), 2, QStringLiteral("9001234000011"));
    Artikel(QStringLiteral("1002"), QStringLiteral("Seife"), QStringLiteral("3,9"), 1, QStringLiteral("9001234000028"));
    Artikel(QStringLiteral("1003"), QStringLiteral("Brezel"), QStringLiteral("2,5"), 2, QStringLiteral("9001234000035"));
    TillKnopf();
    MasterArtikelAufKnopf(QStringLiteral("1001"), QStringLiteral("Milch"), 2);

    QStringList bons;
    Kasse([&](Tfrm_barverkauf* k) {
        QComboBox* drucker = k->BonDrucker().cb_drucker;
        const int pdf = drucker->findText(kPdfDateiDrucker);
        ASSERT_GE(pdf, 0);
        drucker->setCurrentIndex(pdf);
        Q_EMIT drucker->activated(pdf);
        TakeReportPdfDrucke();
        // the till opens with the keys in the barcode field
        ScanneOhneF4(QStringLiteral("9001234000028"));
        k->Knoepfe().Gruppen[0]->click();
        ASSERT_EQ(k->Knoepfe().Artikel[1]->text(), QStringLiteral("Milch"));
        QTest::mouseClick(k->Knoepfe().Artikel[1], Qt::LeftButton);
        ScanneOhneF4(QStringLiteral("9001234000028"));  // right after the button
        QTest::mouseClick(k->Tastatur().Ziffern.at(2), Qt::LeftButton);
        QTest::mouseClick(k->Tastatur().btn_menge, Qt::LeftButton);  // the second soap: 2 pieces
        ScanneOhneF4(QStringLiteral("9001234000011"));  // right after the keypad
        EXPECT_DOUBLE_EQ(k->Zahlung().ed_gesamtbetrag->Wert(), 3.90 + 1.29 + 2 * 3.90 + 1.29) << Gesehen().toStdString();
        // a gross 2,50 is charged 2,50, and its line shows it
        ScanneOhneF4(QStringLiteral("9001234000035"));
        EXPECT_DOUBLE_EQ(k->Zahlung().ed_gesamtbetrag->Wert(), 16.78) << Gesehen().toStdString();
        const QModelIndex brezel = k->Bon().gr_barverkauf->model()->index(4, 5);
        EXPECT_EQ(qobject_cast<TSpaltenFormate*>(k->Bon().gr_barverkauf->itemDelegateForIndex(brezel))->Zellentext(brezel),
                  QStringLiteral("2,50"));
        QTest::mouseClick(k->Zahlung().btn_bargeld, Qt::LeftButton);
        bons << TakeReportPdfDrucke();
    });
    ASSERT_EQ(bons.size(), 1) << Gesehen().toStdString();
    // the receipt as stored: the lines in their order, at the master's prices, and its total
    TQuery z(MainDb(), QStringLiteral("select Artikel, Menge, Preis, BarBetrag from Barverkaeufe where Barverkauf_nr > 0 "
                                      "order by Barverkauf_nr, Position_X"));
    QStringList zeilen;
    double gesamt = 0, bar = 0;
    for (z.Open(); !z.Eof(); z.Next()) {
        zeilen << z.AsString(QStringLiteral("Artikel")) + QLatin1Char(' ') + QString::number(z.AsFloat(QStringLiteral("Menge")));
        gesamt += RoundToCents(z.AsFloat(QStringLiteral("Menge")) * z.AsFloat(QStringLiteral("Preis")));
        bar = z.AsFloat(QStringLiteral("BarBetrag"));
    }
    EXPECT_EQ(zeilen, (QStringList{QStringLiteral("1002 1"), QStringLiteral("1001 1"), QStringLiteral("1002 2"), QStringLiteral("1001 1"),
                                   QStringLiteral("1003 1")}));
    EXPECT_DOUBLE_EQ(RoundToCents(gesamt), 16.78);
    EXPECT_DOUBLE_EQ(bar, 16.78);
    // the print names the articles, the 2,50 line and the total
    const QString text = LiesPdfText(bons.first());
    EXPECT_EQ(text.count(QStringLiteral("Milch")), 2) << text.toStdString();
    EXPECT_TRUE(text.contains(QStringLiteral("2,50"))) << text.toStdString();
    EXPECT_TRUE(text.contains(QStringLiteral("16,78"))) << text.toStdString();
}

// A German shop on a PostgreSQL database set up through "Client-Server Einstellungen" gets a second
// workstation: a machine of its own (its settings store starts empty, the database is the same), whose till
// takes the number 2 through the service settings (Shift+F2) and its own TSE. Both tills sell, close and
// export; each export passes the checker and names only its own till's receipts, under its own client id and
// TSE, with the closing numbers of its own till.
TEST_P(ErsterTagShop, ASecondWorkstationSellsClosesAndExportsAsTillTwo) {
    if (GetParam().dialekt != TSqlDialect::PostgreSQL || GetParam().oesterreich)
        GTEST_SKIP() << "the German shop on PostgreSQL";
    Firmendaten();
    Artikel(QStringLiteral("1001"), QStringLiteral("Milch"), QStringLiteral("1,29"), 2, QStringLiteral("9001234000011"));
    TillKnopf();
    TseBibliothekBereitstellen();
    qputenv("RV_ZVT_ERGEBNIS", "ok");

    // A workstation's till: its settings on first opening, then a day with a cash sale by button and one by
    // scan, its closing and its DSFinV-K export into `ordner`.
    const auto einrichten = [&](const QString& kassenId, const QString& tseOrdner, const QString& nummer) {
        TseEinrichten(tseOrdner);
        Kasse([&](Tfrm_barverkauf* k) {
            k->pc_main->setCurrentWidget(k->ts_einstellungen);
            if (!nummer.isEmpty()) {
                QLineEdit* feld = k->Einstellungen1().ed_kassanummer;
                EXPECT_TRUE(feld->isReadOnly());
                // the service settings open the till number for typing; a second press closes and keeps it
                QTest::keyClick(feld, Qt::Key_F2, Qt::ShiftModifier);
                ASSERT_FALSE(feld->isReadOnly()) << Gesehen().toStdString();
                ASSERT_TRUE(feld->isEnabled());
                feld->setFocus();
                feld->selectAll();
                QTest::keyClicks(feld, nummer);
                QTest::keyClick(feld, Qt::Key_Tab);
                QTest::keyClick(feld, Qt::Key_F2, Qt::ShiftModifier);
                EXPECT_TRUE(feld->isReadOnly());
                EXPECT_EQ(k->windowTitle(), QStringLiteral("KASSE NR.: ") + nummer);
            }
            if (!k->KassenSichV().sw_kassensichv->isChecked())
                k->KassenSichV().sw_kassensichv->click();
            Tippe(k->KassenSichV().ed_laufwerk, tseOrdner);
            Tippe(k->KassenSichV().ed_pin, QString::fromLatin1(kTestTsePin));
            Tippe(k->KassenSichV().ed_kassenID2, kassenId);
            // the TSE's switch brings the cash book with it
            EXPECT_TRUE(k->ts_kassenjournal->sw_kassenbuch->isChecked());
            QComboBox* drucker = k->BonDrucker().cb_drucker;
            const int pdf = drucker->findText(kPdfDateiDrucker);
            ASSERT_GE(pdf, 0);
            drucker->setCurrentIndex(pdf);
            Q_EMIT drucker->activated(pdf);
            k->pc_main->setCurrentWidget(k->ts_barverkauf);
        });
    };
    const auto tag = [&](const QString& ordner, const QString& nummer) {
        Kasse([&](Tfrm_barverkauf* k) {
            ASSERT_TRUE(k->Stoppgrund().isEmpty()) << k->Stoppgrund().toStdString();
            EXPECT_EQ(k->windowTitle(), QStringLiteral("KASSE NR.: ") + nummer);
            TakeReportPdfDrucke();
            k->Knoepfe().Gruppen[0]->click();
            k->Knoepfe().Artikel[0]->click();
            k->Zahlung().btn_bargeld->click();
            QTest::mouseClick(k->Bon().ed_barcode, Qt::LeftButton);
            Scanne(k, QStringLiteral("9001234000011"));
            k->Zahlung().btn_bargeld->click();
            EXPECT_EQ(TakeReportPdfDrucke().size(), 2) << Gesehen().toStdString();
            if (const QString fotos = qEnvironmentVariable("RV_BILDSCHIRMFOTOS"); !fotos.isEmpty()) {
                QTest::qWait(300);
                QGuiApplication::primaryScreen()->grabWindow(0).save(QDir(fotos).filePath(QStringLiteral("kasse%1_verkauf.png").arg(nummer)));
            }
            TSeiteTagesabrechnung& t = *k->ts_tagesabrechnung;
            k->pc_main->setCurrentWidget(&t);
            prompts->Expect(QStringLiteral("Tagesabrechnung starten?"), mrYes);
            t.btn_kassa_abrechnen->click();
            EXPECT_EQ(prompts->Remaining(), 0) << Gesehen().toStdString();
            // Run with RV_BILDSCHIRMFOTOS=<folder> on a display, the screen with each till's closing page.
            if (const QString fotos = qEnvironmentVariable("RV_BILDSCHIRMFOTOS"); !fotos.isEmpty()) {
                QTest::qWait(300);
                QGuiApplication::primaryScreen()->grabWindow(0).save(QDir(fotos).filePath(QStringLiteral("kasse%1_abrechnung.png").arg(nummer)));
            }
            k->pc_main->setCurrentWidget(k->ts_einstellungen);
            TEinstellungenKassenSichV& v = k->KassenSichV();
            QDir().mkpath(ordner);
            Tippe(v.ed_dsfinv, ordner);
            v.ed_dsfinv_von->setDate(Date());
            v.ed_dsfinv_bis->setDate(Date());
            v.btn_dsfinv_export->click();
        });
    };

    const QString export1 = home->file(QStringLiteral("DSFinV-K-1")), export2 = home->file(QStringLiteral("DSFinV-K-2"));
    einrichten(QStringLiteral("KASSE1"), home->file(QStringLiteral("tse1")), QString());
    tag(export1, QStringLiteral("1"));
    // The second workstation: the same database, a settings store of its own that knows no till yet.
    OpenProgramSettings()->remove(QStringLiteral("Tfrm_barverkauf"));
    uhr->Set(Now().addSecs(3600));
    einrichten(QStringLiteral("KASSE2"), home->file(QStringLiteral("tse2")), QStringLiteral("2"));
    tag(export2, QStringLiteral("2"));

    EXPECT_EQ(Zeilen(QStringLiteral("Barverkaeufe"), QStringLiteral("Status = 0")), 0) << Gesehen().toStdString();
    QSet<QString> bonsJeKasse[2];
    for (int kassa : {1, 2}) {
        SCOPED_TRACE(kassa);
        const dsfinvk::TBefund b = dsfinvk::PruefeDsfinv(kassa == 1 ? export1 : export2);
        EXPECT_TRUE(b.Fehler.isEmpty()) << b.Fehler.join(QLatin1Char('\n')).toStdString();
        const QList<dsfinvk::TSatz> abschluss = b.Dateien.value(QStringLiteral("cashpointclosing.csv"));
        ASSERT_EQ(abschluss.size(), 1) << Gesehen().toStdString();
        EXPECT_EQ(abschluss.first().value(QStringLiteral("Z_KASSE_ID")), QStringLiteral("KASSE%1").arg(kassa));
        EXPECT_EQ(abschluss.first().value(QStringLiteral("Z_NR")), QStringLiteral("1"));  // each till's first closing
        // the receipts of the export are this till's, as stored
        TQuery q(MainDb(), QStringLiteral("select distinct Barverkauf_nr from Barverkaeufe where Kassa = :k and Barverkauf_nr > 0"));
        q.Param(QStringLiteral("k"), kassa);
        QSet<QString> gespeichert;
        for (q.Open(); !q.Eof(); q.Next())
            gespeichert << q.AsString(QStringLiteral("Barverkauf_nr"));
        EXPECT_EQ(gespeichert.size(), 2);
        for (const dsfinvk::TSatz& z : b.Dateien.value(QStringLiteral("transactions.csv"))) {
            bool zahl = false;
            z.value(QStringLiteral("BON_ID")).toInt(&zahl);
            if (zahl)
                bonsJeKasse[kassa - 1] << z.value(QStringLiteral("BON_ID"));
        }
        EXPECT_EQ(bonsJeKasse[kassa - 1], gespeichert);
        // the cash book rows of the sales name the till
        EXPECT_EQ(Zeilen(QStringLiteral("KassenbuchShop"), QStringLiteral("Vorgang = 'Kassenverkauf' and Kassa = %1").arg(kassa)), 2);
    }
    // two TSEs: the serials of the two exports differ
    const QString serie1 = dsfinvk::PruefeDsfinv(export1).Dateien.value(QStringLiteral("tse.csv")).value(0).value(QStringLiteral("TSE_SERIAL"));
    const QString serie2 = dsfinvk::PruefeDsfinv(export2).Dateien.value(QStringLiteral("tse.csv")).value(0).value(QStringLiteral("TSE_SERIAL"));
    EXPECT_FALSE(serie1.isEmpty());
    EXPECT_NE(serie1, serie2);
}

INSTANTIATE_TEST_SUITE_P(Laender, ErsterTagShop,
                         ::testing::Values(TErsterTag{TSqlDialect::SQLite, true, "SQLite_Oesterreich"},
                                           TErsterTag{TSqlDialect::SQLite, false, "SQLite_Deutschland"},
                                           TErsterTag{TSqlDialect::PostgreSQL, true, "PostgreSQL_Oesterreich"},
                                           TErsterTag{TSqlDialect::PostgreSQL, false, "PostgreSQL_Deutschland"},
                                           TErsterTag{TSqlDialect::MySQL, true, "MariaDB_Oesterreich"},
                                           TErsterTag{TSqlDialect::MySQL, false, "MariaDB_Deutschland"}),
                         [](const ::testing::TestParamInfo<TErsterTag>& i) { return std::string(i.param.name); });

} // namespace
