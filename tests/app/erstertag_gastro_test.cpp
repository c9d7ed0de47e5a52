// A restaurant's first day as a new owner works it: from an empty program folder through the first run
// ("Deutschland", "Kassenprogramm Gastronomie" on the embedded database; a PostgreSQL or MariaDB database the
// program makes itself from its connection settings), then only the program's own forms: the firm data, three
// tables of the floor plan, two waiters with PINs (one restricted), articles of two VAT rates and a side dish
// from the till's article editor, the software TSE switched on at the till's settings; then a table ordered
// by button and PLU, a round sent, a line moved, the bill split and settled by card and cash; a receipt
// cancelled, a withdrawal booked in the cash book, the day closed (Z) and its DSFinV-K files written and checked
// by an independent checker. In Austria ("Österreich", RKSV with the signing tool's stand-in) the same day begins
// with the start receipt of "0 Belege", the receipts are printed as PDF files whose QR code is read back, and the
// closing page's "FA" writes the DEP for an independent checker. Nothing is written by the test: what it reads
// back with SQL is what the forms stored.

#include "../core/report/report_test_util.h"
#include "../tills/restaurant/gasthaus_testdaten.h"
#include "app/programm.h"
#include "core/clock.h"
#include "core/data/database.h"
#include "core/data/dataset.h"
#include "core/data/dm_datenbank.h"
#include "core/data/query.h"
#include "core/paths.h"
#include "core/report/frm_vorschau.h"
#include "core/report/report.h"
#include "core/report/report_files.h"
#include "core/rules/prices.h"
#include "core/secrets.h"
#include "core/session.h"
#include "core/settingsstore.h"
#include "core/startup.h"
#include "core/ui/controls.h"
#include "core/ui/ttisch.h"
#include "tills/floorplan/frm_artikeltransfer.h"
#include "tills/floorplan/frm_tischerzeugen.h"
#include "tills/floorplan/frm_tischeverwaltung.h"
#include "tills/rules/kellnerschloss.h"
#include "tills/floorplan/seite_kellnerschloss.h"
#include "tills/floorplan/seite_tischeinstellungen.h"
#include "masterdata/artikelpreise.h"
#include "core/data/sqlwindowmodel.h"
#include "core/ui/fenstergrid.h"
#include "masterdata/frm_artikelstammdaten.h"
#include "shell/erststart.h"
#include "shell/frm_angestellte.h"
#include "shell/frm_einstellungen.h"
#include "shell/frm_ersteeinstellungen.h"
#include "shell/frm_firmendaten.h"
#include "shell/frm_hauptfenster.h"
#include "shell/hauptfenster_start.h"
#include "shell/optionen.h"
#include "support/mwstraster.h"
#include "support/rksvcode.h"
#include "support/serverdatenbank.h"
#include "support/testdb.h"
#include "support/testsupport.h"
#include "support/wennmodal.h"
#include "tills/dsfinvk_pruefer.h"
#include "tills/fiscal/dsfinvk.h"
#include "tills/fiscal/kassenbuch.h"
#include "tills/rules/zvtbruecke.h"
#include "tills/layout/frm_artikelgruppezuordnen.h"
#include "tills/layout/frm_artikelzuordnen.h"
#include "tills/layout/frm_kassaartikel.h"
#include "tills/restaurant/dm_barverkaeufe_g.h"
#include "tills/restaurant/einstellungen_g_angestellte.h"
#include "tills/restaurant/frm_barverkauf_g.h"
#include "tills/rules/gastrorunde.h"
#include "tills/restaurant/frm_pineingabe.h"
#include "tills/restaurant/gastroberichtsdruck.h"
#include "tills/restaurant/gastrobondruck.h"
#include "tills/rules/gastrostorno.h"
#include "tills/rules/gastrozugang.h"
#include "tills/restaurant/panel_g_tagesbons.h"
#include "tills/restaurant/panel_g_artikel.h"
#include "tills/restaurant/panel_g_eingabe.h"
#include "tills/restaurant/panel_g_kellner.h"
#include "tills/restaurant/panel_g_kopf.h"
#include "tills/restaurant/panel_g_positionen.h"
#include "tills/restaurant/panel_g_teilung.h"
#include "tills/restaurant/panel_g_zahlung.h"
#include "tills/restaurant/seite_g_exporte.h"
#include "tills/restaurant/seite_g_kassenbuch.h"
#include "tills/restaurant/seite_g_tagesabrechnung.h"
#include "tills/retail/frm_nullbelegwaehlen.h"
#include "tills/retail/glasknopf.h"
#include "tills/retail/panel_abrechnungen.h"
#include "tills/tsetest.h"
#include "tills/tsebeleg.h"
#include "support/programmstart.h"
#include "rksvtest.h"
#include "dep_pruefer.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QDir>
#include <QDoubleSpinBox>
#include <QFile>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSettings>
#include <QToolButton>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QTableView>
#include <QTest>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QSet>
#include <QGuiApplication>
#include <QScreen>
#include <QTimer>
#include <algorithm>
#include <functional>
#include <string>

namespace {

// Types `text` over what the field holds, key by key; a letter without a key of its own (an umlaut) comes as
// the text of a key press, as a keyboard layout sends it.
void Tippe(QLineEdit* feld, const QString& text) {
    feld->setFocus();
    feld->selectAll();
    for (const QChar c : text) {
        if (c.unicode() < 0x80) {
            QTest::keyClick(feld, c.toLatin1());
        } else {
            QKeyEvent druck(QEvent::KeyPress, 0, Qt::NoModifier, QString(c));
            QApplication::sendEvent(feld, &druck);
        }
    }
}

// Picks an entry of a drop-down list as the user does.
void WaehleEintrag(QComboBox* liste, int index) {
    liste->setCurrentIndex(index);
    Q_EMIT liste->activated(index);
}

// The database the day runs on.
struct TErsterTag {
    TSqlDialect dialekt;
    const char* name;
    bool oesterreich = false;
};

class ErsterTagGastro : public RvTest, public ::testing::WithParamInterface<TErsterTag> {
protected:
    void SetUp() override {
        RvTest::SetUp();
        const TSqlDialect dialekt = GetParam().dialekt;
        if (dialekt != TSqlDialect::SQLite) {
            server = std::make_unique<TLeereServerDatenbank>(dialekt, QStringLiteral("rverstertag_"));
            if (!server->Da())
                GTEST_SKIP() << "no test server named (RV_TEST_PG / RV_TEST_MYSQL)";
        }
        // the program's own start sets German number and date formats
        QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
        OpenProgramSettings()->clear();
        ClearInstances(true);
        RegisterAllInstances();
        CreateRegisteredInstance(QStringLiteral("dm_datenbank"));
        CreateRegisteredInstance(QStringLiteral("frm_einstellungen"));
        uhr = std::make_unique<FixedClock>(QDateTime(QDate(2026, 12, 15), QTime(11, 0)));
        if (server)
            ServerEintragen();
        w = std::make_unique<Tfrm_hauptfenster>();
        TStartUmgebung umgebung;
        umgebung.StandardDrucker = [] { return QStringLiteral("PDF"); };
        // a new database asks country and use at its first start, embedded or on the server
        WennModal<Tfrm_ersteeinstellungen> wahl([this](Tfrm_ersteeinstellungen* d) {
            d->gb_inland->SetItemIndex(GetParam().oesterreich ? 1 : 0);
            d->gb_verwendenals->SetItemIndex(2);
            d->btn_uebernehmen->click();
        });
        ASSERT_EQ(RunHauptfensterStart(w.get(), umgebung), TStartErgebnis::Fertig);
        EXPECT_TRUE(wahl.gesehen);
        ASSERT_TRUE(prompts->seen.isEmpty()) << prompts->seen.first().text.toStdString();
        ASSERT_EQ(DialectOf(MainDb()), dialekt);
    }
    void TearDown() override {
        Beenden();
        uhr.reset();
        server.reset();
        QLocale::setDefault(QLocale::c());
        RvTest::TearDown();
    }

    // The program ended as the owner ends it: its windows closed, its connections and instances gone.
    void Beenden() {
        delete frm_barverkauf_g;
        delete dm_barverkaeufe_g;
        delete plan.data();
        w.reset();
        ProgrammStartAbbauen();
    }
    // The program ended and started again on the same program folder and database: what it shows now comes from
    // what the forms stored.
    void Neustart() {
        Beenden();
        ResetSession();
        KellnerschlossModus = ksKeines;
        RegisterAllInstances();
        CreateRegisteredInstance(QStringLiteral("dm_datenbank"));
        CreateRegisteredInstance(QStringLiteral("frm_einstellungen"));
        w = std::make_unique<Tfrm_hauptfenster>();
        TStartUmgebung umgebung;
        umgebung.StandardDrucker = [] { return QStringLiteral("PDF"); };
        ASSERT_EQ(RunHauptfensterStart(w.get(), umgebung), TStartErgebnis::Fertig);
        NurMeldungen();
    }
    // "Gastro-Kasse" as the main window opens it: the till made, then the floor plan shown.
    void PlanOeffnen() {
        if (!frm_barverkauf_g)
            CreateRegisteredInstance(QStringLiteral("frm_barverkauf_g"));
        plan = new Tfrm_tischeverwaltung;
        plan->show();
        QApplication::processEvents();
        NurMeldungen();
    }
    // The waiter key reader types into whatever has the focus: a key put in ("[" and its number) or pulled ("]").
    void Schluessel(const QString& strom) {
        for (const QChar c : strom) {
            QWidget* ziel = QApplication::focusWidget() ? QApplication::focusWidget() : plan.data();
            QTest::keyClick(ziel, c.toLatin1());
        }
    }

    // The settings form's connection page as the owner fills it before the first start; closing stores it.
    void ServerEintragen() {
        auto* e = qobject_cast<Tfrm_einstellungen*>(Instance(QStringLiteral("frm_einstellungen")));
        ASSERT_TRUE(e);
        e->RestoreSettings();
        server->Eintragen(*e);
        e->SaveSettings();
    }

    int Zeilen(const QString& tabelle, const QString& bedingung = QStringLiteral("1 = 1")) {
        TQuery q(MainDb(), QStringLiteral("select count(*) as N from ") + tabelle + QStringLiteral(" where ") + bedingung);
        q.Open();
        return q.AsInteger(QStringLiteral("N"));
    }
    // The one value `ausdruck` gives over the rows of `tabelle` that meet `bedingung`.
    double Summe(const QString& ausdruck, const QString& tabelle, const QString& bedingung) {
        TQuery q(MainDb(), QStringLiteral("select ") + ausdruck + QStringLiteral(" as W from ") + tabelle + QStringLiteral(" where ") + bedingung);
        q.Open();
        return q.AsFloat(QStringLiteral("W"));
    }

    // The country's two rates the walk sells at: class A and B.
    double Satz(int k) const {
        if (GetParam().oesterreich)
            return k == 0 ? 20.0 : 10.0;
        return k == 0 ? 19.0 : 7.0;
    }
    // A receipt's figures recomputed from its lines: gross by rate (A, B), net to the cent of each.
    struct TBelegZahlen {
        double brutto[2] = {0, 0};
        double netto[2] = {0, 0};
        double Gesamt() const { return RoundToCents(brutto[0] + brutto[1]); }
    };
    TBelegZahlen Zahlen(int nr) {
        TBelegZahlen z;
        TQuery zeilen(MainDb(), QStringLiteral("select Menge, Preis, MwStProzent from BarverkaeufeGastro where Barverkauf_nr = :nr"));
        for (zeilen.Param(QStringLiteral("nr"), nr).Open(); !zeilen.Eof(); zeilen.Next()) {
            const double satz = zeilen.AsFloat(QStringLiteral("MwStProzent"));
            EXPECT_TRUE(satz == Satz(0) || satz == Satz(1)) << satz;
            z.brutto[satz == Satz(0) ? 0 : 1] += zeilen.AsFloat(QStringLiteral("Menge")) * zeilen.AsFloat(QStringLiteral("Preis"));
        }
        for (int k : {0, 1}) {
            z.brutto[k] = RoundToCents(z.brutto[k]);
            z.netto[k] = RoundToCents(z.brutto[k] / (1 + Satz(k) / 100));
        }
        return z;
    }

    // A receipt's header row as stored against its figures recomputed from the lines.
    static void PruefeKopf(const TQuery& kopf, const TBelegZahlen& z) {
        EXPECT_DOUBLE_EQ(RoundToCents(kopf.AsFloat(QStringLiteral("BarBetrag"))), z.Gesamt());
        EXPECT_DOUBLE_EQ(RoundToCents(kopf.AsFloat(QStringLiteral("NettoABetrag"))), z.netto[0]);
        EXPECT_DOUBLE_EQ(RoundToCents(kopf.AsFloat(QStringLiteral("MWSTABetrag"))), RoundToCents(z.brutto[0] - z.netto[0]));
        EXPECT_DOUBLE_EQ(RoundToCents(kopf.AsFloat(QStringLiteral("NettoBBetrag"))), z.netto[1]);
        EXPECT_DOUBLE_EQ(RoundToCents(kopf.AsFloat(QStringLiteral("MWSTBBetrag"))), RoundToCents(z.brutto[1] - z.netto[1]));
    }

    // The floor plan closed and opened again: its start runs the fiscal steps with what the settings page stored;
    // it says only `erwartet`.
    void PlanNeuOeffnen(const QStringList& erwartet = {}) {
        plan->accept();
        delete plan.data();
        plan = new Tfrm_tischeverwaltung;
        plan->FormShow();
        NurMeldungen(erwartet);
    }

    // ---- the set-up, form by form

    void Firmendaten() {
        Tfrm_firmendaten firma;
        firma.show();
        const bool at = GetParam().oesterreich;
        for (auto [feld, text] : {std::pair{firma.ed_name, at ? "Gasthof Alpenrose" : "Gasthof Adler"},
                                  std::pair{firma.ed_strasse, at ? "Kirchgasse 5" : "Dorfplatz 3"},
                                  std::pair{firma.ed_plz, at ? "6020" : "83209"}, std::pair{firma.ed_ort, at ? "Innsbruck" : "Prien"},
                                  std::pair{firma.ed_telefon, at ? "0512 58 33 44" : "08051 4711"},
                                  std::pair{firma.ed_uid, at ? "ATU87654321" : "DE123456789"}})
            Tippe(feld, QString::fromUtf8(text));
        QTest::mouseClick(firma.btn_uebernehmen, Qt::LeftButton);
        NurMeldungen();
    }

    // The article master data's "Brutto": a till's prices are gross, and the first run for the restaurant set
    // them so, on the embedded database and on the server alike.
    void Bruttopreise() {
        QPointer<Tfrm_artikelstammdaten> form = OeffneArtikelstamm(akKeiner);
        ASSERT_TRUE(form);
        EXPECT_EQ(form->rg_preisart->ItemIndex(), 1);
        form->close();
        delete form.data();
    }

    // The employee form: a new employee with number, name, PIN and the restriction.
    void Angestellter(Tfrm_angestellte& form, int nummer, const QString& name, const QString& pin, bool eingeschraenkt) {
        form.btn_neu->click();
        Tippe(form.ed_nummer, QString::number(nummer));
        Tippe(form.ed_name, name);
        form.ed_nameExit();
        Tippe(form.ed_pin, pin);
        if (form.cb_eingeschraenkt->isChecked() != eingeschraenkt)
            form.cb_eingeschraenkt->click();
        form.btn_uebernehmen->click();
        NurMeldungen();
    }

    // The employee form: the chef with full access and a restricted waiter, each with a PIN.
    void ZweiKellner() {
        Tfrm_angestellte form;
        form.show();
        Angestellter(form, 1, QStringLiteral("Maria Chef"), QStringLiteral("1357"), false);
        Angestellter(form, 2, QStringLiteral("Lena Service"), QStringLiteral("2468"), true);
    }

    // The floor plan's "Tische usw. anlegen": tables 1..3 of type "Tisch" in the first room.
    void Tische() {
        plan->pc_orte->setCurrentIndex(0);
        plan->btn_erzeugen->click();
        auto* dialog = plan->findChild<Tfrm_tischerzeugen*>();
        ASSERT_TRUE(dialog);
        for (int tisch = 1; tisch <= 3; ++tisch) {
            Tippe(dialog->ed_tischnummer, QString::number(tisch));
            dialog->dlcb_tischtypen->setCurrentIndex(0);
            dialog->btn_tischhinzufuegen->click();
        }
        dialog->close();
        NurMeldungen();
    }

    struct TNeuerArtikel {
        const char* text;
        const char* preis;
        int mwst;  // index of the VAT class in the dialog's list: 0 A, 1 B
        const char* plu;
        bool beilage;
    };
    // The article editor (main menu "Kassenartikel anlegen"): a group "Küche und Schank" on the first group
    // button and an article on each of the group's first buttons, made in "Artikel der Schaltfläche zuordnen".
    void Artikel(const QList<TNeuerArtikel>& artikel) {
        OeffneKassaartikel(false);
        QPointer<Tfrm_kassaartikel> editor = frm_kassaartikel;
        ASSERT_TRUE(editor);
        QTest::mousePress(editor->Gruppen[0], Qt::RightButton);
        {
            WennModal<Tfrm_artikelgruppezuordnen> d([](Tfrm_artikelgruppezuordnen* g) {
                g->btn_neu->click();
                Tippe(g->ed_namegruppe, QStringLiteral("Küche und Schank"));
                g->btn_uebergeben->click();
            });
            editor->mnu_gruppezuordnenClick();
            ASSERT_TRUE(d.gesehen);
        }
        editor->Gruppen[0]->click();
        for (int i = 0; i < artikel.size(); ++i) {
            const TNeuerArtikel a = artikel[i];
            QTest::mousePress(editor->Artikel[i], Qt::RightButton);
            WennModal<Tfrm_artikelzuordnen> d([a](Tfrm_artikelzuordnen* z) {
                Tippe(z->ed_buttontext1, QString::fromUtf8(a.text));
                Tippe(z->DBEdit4, QString::fromUtf8(a.preis));
                z->Preis1Verlassen();
                WaehleEintrag(z->ed_mwst, a.mwst);
                Tippe(z->DBEdit2, QString::fromLatin1(a.plu));
                if (z->cb_beilage->isChecked() != a.beilage)
                    z->cb_beilage->click();
                z->btn_uebergeben->click();
            });
            editor->mnu_artikelzuordnenClick();
            ASSERT_TRUE(d.gesehen);
        }
        editor->close();
        NurMeldungen();
    }

    // An article as the article master makes it (number, name, gross price, VAT class A), then put on article
    // button `knopf` of the first group's page in the article editor's "Artikel zuordnen": its row clicked in
    // the dialog's list, which names it, and assigned.
    void MasterArtikelAufKnopf(const QString& nr, const QString& name, const QString& preis, int knopf) {
        {
            QPointer<Tfrm_artikelstammdaten> form = OeffneArtikelstamm(akKeiner);
            ASSERT_TRUE(form);
            form->btn_neuClick();
            Tippe(form->ed_nummer, nr);
            Tippe(form->ed_name, name);
            form->ed_nameExit();
            Tippe(form->PreisFelder[0], preis);
            form->btn_uebernehmenClick();
            form->close();
            delete form.data();
        }
        OeffneKassaartikel(false);
        QPointer<Tfrm_kassaartikel> editor = frm_kassaartikel;
        ASSERT_TRUE(editor);
        QTest::mousePress(editor->Gruppen[0], Qt::RightButton);
        editor->Gruppen[0]->click();
        QTest::mousePress(editor->Artikel[knopf - 1], Qt::RightButton);
        {
            WennModal<Tfrm_artikelzuordnen> d([nr, name](Tfrm_artikelzuordnen* z) {
                const int zeile = z->Liste->RowOfKey({nr});
                ASSERT_GE(zeile, 0);
                const QModelIndex text1 = z->Liste->index(zeile, 0);
                EXPECT_EQ(z->Liste->data(text1).toString(), name);
                z->grid->scrollTo(text1);
                QTest::mouseClick(z->grid->viewport(), Qt::LeftButton, {}, z->grid->visualRect(text1).center());
                EXPECT_EQ(z->ed_buttontext1->text(), name);
                z->btn_uebergeben->click();
            });
            editor->mnu_artikelzuordnenClick();
            ASSERT_TRUE(d.gesehen);
        }
        EXPECT_EQ(editor->Artikel[knopf - 1]->text(), name);
        editor->close();
        NurMeldungen();
    }

    // A click on the table's tile: the till opens on it, `schritt` works in it, and the till is left, which sends
    // the round.
    void Tisch(int tisch, const std::function<void(Tfrm_barverkauf_g&)>& schritt) {
        bool gezeigt = false;
        plan->KasseZeigen = [&](Tfrm_barverkauf_g* kasse) {
            gezeigt = true;
            kasse->show();
            QApplication::processEvents();
            schritt(*kasse);
            kasse->close();
        };
        if (!plan->sw_fix->isChecked())
            plan->sw_fix->click();  // the tiles stay where they are and open their table
        plan->ed_tablenummer->setText(QString::number(tisch));
        plan->Panel4Click();
        EXPECT_TRUE(gezeigt) << "table " << tisch;
    }

    // Every message said since the last call must be one of `erwartet` (parts of their texts).
    void NurMeldungen(const QStringList& erwartet = {}) {
        for (const PromptRequest& p : prompts->seen)
            if (std::none_of(erwartet.begin(), erwartet.end(), [&p](const QString& e) { return p.text.contains(e); }))
                ADD_FAILURE() << "said: " << p.text.toStdString();
        prompts->seen.clear();
    }

    // Selects the till's grid line of the article named.
    static void Waehle(Tfrm_barverkauf_g& kasse, const QString& name) {
        const TGastroPositionenModell* m = dm_barverkaeufe_g->tbl_barverkauferfassen;
        for (int row = 0; row < m->rowCount(); ++row)
            if (m->Zeile(row).ArtikelName == name) {
                kasse.Positionen()->gr_barverkauf->selectRow(row);
                return;
            }
        ADD_FAILURE() << "no line " << name.toStdString();
    }

    // What "Vorschau" shows, as its PDF read back.
    QString Vorschau(QPushButton* knopf) {
        const QString pdf = home->file(QStringLiteral("vorschau.pdf"));
        QFile::remove(pdf);
        SetVorschauPdfDateiwahl([pdf](QWidget*, const QString&) { return pdf; });
        QTimer::singleShot(0, [] {
            if (!frm_vorschau || !frm_vorschau->isVisible())
                return;
            // the user's way: the button the preview shows
            EXPECT_TRUE(frm_vorschau->btn_pdf->isVisible());
            frm_vorschau->btn_pdf->click();
            frm_vorschau->close();
        });
        knopf->click();
        QCoreApplication::processEvents();
        SetVorschauPdfDateiwahl(nullptr);
        return QFile::exists(pdf) ? PdfText(pdf) : QString();
    }

    // The set-up before the till: the receipt layouts that come with the installation, the firm, gross prices,
    // two waiters, four articles at the country's two rates, three tables of the floor plan, which stays open.
    void Einrichten() {
        KopiereGastroVorlagen();
        Firmendaten();
        Bruttopreise();
        ZweiKellner();
        EXPECT_EQ(Zeilen(QStringLiteral("Angestellte")), 2);
        EXPECT_EQ(Zeilen(QStringLiteral("Angestellte"), QStringLiteral("ID_Ang = 2 and KassaEingeschraenkt = 1")), 1);
        EXPECT_EQ(Zeilen(QStringLiteral("Angestellte"), QStringLiteral("PIN = '1357' or PIN = '2468'")), 0) << "a PIN is stored hashed";

        Artikel({{"Schnitzel", "14,90", 1, "101", false},
                 {"Pommes", "3,50", 1, "102", true},
                 {"Helles", "4,20", 0, "201", false},
                 {"Apfelschorle", "3,80", 0, "202", false}});
        EXPECT_EQ(Zeilen(QStringLiteral("Artikelstamm"), QStringLiteral("IstKassaArtikel = 1")), 4);
        EXPECT_EQ(Zeilen(QStringLiteral("Artikelstamm"), QStringLiteral("IstBeilage = 1 and Buttontext1 = 'Pommes'")), 1);
        EXPECT_EQ(Zeilen(QStringLiteral("Artikelstamm"), QStringLiteral("MWST = 2 and PLU = 101")), 1);

        plan = new Tfrm_tischeverwaltung;
        plan->FormShow();
        NurMeldungen();
        Tische();
        EXPECT_EQ(Zeilen(QStringLiteral("GastroObjekte"), QStringLiteral("Ort = 1 and ID_TypNr = 1")), 3);
        for (int tisch = 1; tisch <= 3; ++tisch)
            ASSERT_TRUE(TischKacheln[tisch]) << tisch;
    }

    // The till's settings page: the two waiters on A1 and A2.
    void Kellnerknoepfe(Tfrm_barverkauf_g& kasse) {
        TGastroAngestelltenEinstellungen* wahl = kasse.Angestelltenwahl();
        // a button without an employee names it as the list does, in one term
        for (QComboBox* c : wahl->ed_a) {
            EXPECT_EQ(c->currentData(), QVariant(-1)) << c->objectName().toStdString();
            EXPECT_EQ(c->currentText(), c->itemText(c->findData(-1))) << c->objectName().toStdString();
        }
        for (auto [knopf, name] : {std::pair{1, "Maria Chef"}, std::pair{2, "Lena Service"}}) {
            QComboBox* c = wahl->ed_a[knopf - 1];
            const int zeile = c->findText(QString::fromUtf8(name));
            ASSERT_GE(zeile, 0) << name;
            WaehleEintrag(c, zeile);
        }
    }
    // The till's settings page: the two waiters on A1 and A2, the PLU pad, moving lines, the chef's PIN at her
    // button; then the service key (Ctrl+Shift+F9), approved by the chef's PIN, which opens the fiscal switches.
    void KellnerUndDienst(Tfrm_barverkauf_g& kasse) {
        Kellnerknoepfe(kasse);
        for (const char* haken : {"cb_plu", "cb_artikelverschieben", "cb_pinfordern"}) {
            auto* c = kasse.findChild<QCheckBox*>(QLatin1String(haken));
            ASSERT_TRUE(c) << haken;
            if (!c->isChecked())
                c->click();
        }
        prompts->Expect(kFreigabePinText, mrOk, QStringLiteral("1357"));
        // the key also asks for a waiter at every page change from now on, and says so and how to go on
        prompts->Expect(kWahlGefordert);
        QApplication::setActiveWindow(&kasse);
        ASSERT_TRUE(QTest::qWaitForWindowActive(&kasse));
        QWidget* fokus = QApplication::focusWidget();
        ASSERT_TRUE(fokus);
        QTest::keyPress(fokus, Qt::Key_F9, Qt::ControlModifier | Qt::ShiftModifier);
        QTest::keyRelease(fokus, Qt::Key_F9, Qt::ControlModifier | Qt::ShiftModifier);
        EXPECT_EQ(prompts->Remaining(), 0);
    }

    // Table 1's first round: the restricted waiter is refused the settings, the cash book and the price levels;
    // the chef logs in by PIN and orders two schnitzels with a side dish and a beer by button, an apple spritzer
    // by its PLU.
    void ErsteRunde(Tfrm_barverkauf_g& kasse) {
        TGastroKellnerPanel& k = *kasse.Kellner();
        prompts->AllowMessages();
        k.A[1]->click();
        EXPECT_EQ(k.lbl_angestelltename->text(), QStringLiteral("Lena Service"));
        for (QWidget* seite : {kasse.ts_einstellungen, kasse.ts_kassenjournal}) {
            kasse.pc_main->setCurrentWidget(seite);
            EXPECT_EQ(kasse.pc_main->currentWidget(), kasse.ts_barverkauf) << seite->objectName().toStdString();
        }
        for (QPushButton* stufe : {kasse.Kopf()->P2, kasse.Kopf()->P3}) {
            stufe->click();
            EXPECT_TRUE(kasse.Kopf()->P1->isChecked()) << stufe->objectName().toStdString();
        }
        prompts->seen.clear();
        prompts->AllowMessages(false);
        {
            WennModal<Tfrm_pineingabe> pad([](Tfrm_pineingabe* p) {
                for (const QChar c : QStringLiteral("1357"))
                    p->btn_ziffern[c.digitValue()]->click();
                p->btn_anmelden->click();
            });
            k.A[0]->click();
            EXPECT_TRUE(pad.gesehen);
        }
        EXPECT_EQ(k.lbl_angestelltename->text(), QStringLiteral("Maria Chef"));
        TGastroArtikelPanel* a = kasse.Artikel();
        a->bg[0]->click();
        ASSERT_EQ(a->b[0]->text(), QStringLiteral("Schnitzel"));
        a->b[0]->click();  // Schnitzel
        a->b[0]->click();
        a->b[1]->click();  // Pommes, the side dish
        a->b[2]->click();  // Helles
        TGastroEingabePanel* e = kasse.Eingabe();
        e->btn_200->click();
        for (int ziffer : {2, 0, 2})
            e->btn_ziffern.at(ziffer)->click();
        e->btn_plu->click();  // Apfelschorle by its PLU
        EXPECT_EQ(kasse.Kopf()->ed_gesamtbetrag->text(), QStringLiteral("41,30"));
    }

    // After the service key: the signing device's fields typed, its switch on; the service key also asks for a
    // waiter at every page change, which this restaurant does not want.
    void Fiskalschalter(Tfrm_barverkauf_g& kasse, const char* schalterName, const QList<std::pair<const char*, QString>>& felder) {
        auto* schalter = kasse.findChild<QCheckBox*>(QLatin1String(schalterName));
        ASSERT_TRUE(schalter && schalter->isEnabled()) << schalterName;
        for (const auto& [name, text] : felder) {
            auto* feld = kasse.findChild<QLineEdit*>(QLatin1String(name));
            ASSERT_TRUE(feld && feld->isEnabled()) << name;
            Tippe(feld, text);
        }
        schalter->click();
        auto* erzwingen = kasse.findChild<QCheckBox*>(QStringLiteral("cb_angestellteerzwingen"));
        ASSERT_TRUE(erzwingen);
        if (erzwingen->isChecked())
            erzwingen->click();
    }

    // The card terminal's program answers on the LAN (settings page, after the service key).
    static void Terminal(Tfrm_barverkauf_g& kasse) {
        auto* terminal = kasse.findChild<QCheckBox*>(QStringLiteral("sw_terminal_zvt"));
        ASSERT_TRUE(terminal && terminal->isEnabled());
        if (!terminal->isChecked())
            terminal->click();
    }

    // The receipt printer (slot 1 of "BON-Drucker") set to "PDF-Datei": every receipt printed is a file.
    static void PdfBondrucker(Tfrm_barverkauf_g& kasse) {
        auto* drucker = kasse.findChild<QComboBox*>(QStringLiteral("cb_drucker1"));
        ASSERT_TRUE(drucker);
        const int pdf = drucker->findText(kPdfDateiDrucker);
        ASSERT_GE(pdf, 0);
        WaehleEintrag(drucker, pdf);
    }

    // Table 1 again: the beer goes to table 2, the apple spritzer is paid by card through the terminal's program
    // (what its maker's installer leaves beside the till); a settlement closes the till, so the rest of the table
    // is paid in cash at its next opening. The terminal charged exactly once.
    void TeilenUndBezahlen() {
        const QString terminal = home->file(QStringLiteral("Kartenterminal"));
        ASSERT_TRUE(QFile::copy(QStringLiteral(RV_KARTENTERMINAL_PATH), terminal));
        QFile(terminal).setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        ASSERT_TRUE(WriteZvtStartProgram(terminal));
        Tisch(1, [&](Tfrm_barverkauf_g& kasse) {
            prompts->AllowMessages();
            EXPECT_EQ(kasse.Kellner()->lbl_angestelltename->text(), QStringLiteral("Maria Chef"));
            kasse.Teilung()->btn_uebernehmen->click();  // nothing billed
            Waehle(kasse, QStringLiteral("Helles"));
            kasse.Teilung()->btn_abrplus->click();
            prompts->Expect(QStringLiteral("Artikeln transferieren nach"), mrYes);
            {
                WennModal<QDialog> transfer([](QDialog* d) {
                    auto* t = qobject_cast<Tfrm_artikeltransfer*>(d);
                    ASSERT_TRUE(t);
                    QWidget* ziel = TransferKacheln[2] ? static_cast<QWidget*>(TransferKacheln[2].data()) : TransferSymbole[2].data();
                    ASSERT_TRUE(ziel);
                    t->Panel3Click(ziel);
                });
                kasse.btn_transfer->click();
                EXPECT_TRUE(transfer.gesehen);
            }
            EXPECT_EQ(Zeilen(QStringLiteral("GastroPositionen"), QStringLiteral("Tischnummer = 2")), 1);
            kasse.Teilung()->btn_uebernehmen->click();
            Waehle(kasse, QStringLiteral("Apfelschorle"));
            kasse.Teilung()->btn_abrplus->click();
            EXPECT_EQ(kasse.Kopf()->ed_gesamtbetrag->text(), QStringLiteral("3,80"));
            kasse.Zahlung()->btn_bankomat->click();
            EXPECT_EQ(Zeilen(QStringLiteral("BarverkaeufeGastro"), QStringLiteral("Zahlungsart = 1")), 1);
        });
        Tisch(1, [&](Tfrm_barverkauf_g& kasse) {
            prompts->AllowMessages();
            kasse.Teilung()->btn_allesabrechnen->click();
            EXPECT_EQ(kasse.Kopf()->ed_gesamtbetrag->text(), QStringLiteral("33,30"));
            kasse.Zahlung()->btn_speichern_bon->click();
        });
        // without a printer the receipts are stored and shown, and the till says so
        NurMeldungen({QStringLiteral("Artikeln transferieren nach"), kKeinDrucker});
        EXPECT_EQ(Zeilen(QStringLiteral("GastroPositionen"), QStringLiteral("Tischnummer = 1")), 0);
        QFile journal(home->file(QStringLiteral("Kartenterminal.journal")));
        ASSERT_TRUE(journal.open(QIODevice::ReadOnly));
        EXPECT_EQ(QString::fromUtf8(journal.readAll()).count(QStringLiteral("Ergebnis=belastet")), 1) << "one card charged once";
    }

    // Every receipt stored so far, in order: its total and VAT split recomputed from its lines; the card paid
    // 3,80 and the cash 33,30.
    QList<int> Belege() {
        TQuery belege(MainDb(), QStringLiteral("select Barverkauf_nr, Zahlungsart, BarBetrag, MWSTABetrag, MWSTBBetrag, NettoABetrag, "
                                               "NettoBBetrag from BarverkaeufeGastro where ID_Barverkaufspositionen = ") +
                                   kErsteZeile + QStringLiteral(" order by Barverkauf_nr"));
        QList<int> nummern;
        for (belege.Open(); !belege.Eof(); belege.Next()) {
            nummern << belege.AsInteger(QStringLiteral("Barverkauf_nr"));
            SCOPED_TRACE(nummern.last());
            PruefeKopf(belege, Zahlen(nummern.last()));
        }
        EXPECT_DOUBLE_EQ(Summe(QStringLiteral("sum(BarBetrag)"), QStringLiteral("BarverkaeufeGastro"),
                               QStringLiteral("ID_Barverkaufspositionen = ") + kErsteZeile + QStringLiteral(" and Zahlungsart = 1")), 3.80);
        EXPECT_DOUBLE_EQ(Summe(QStringLiteral("sum(BarBetrag)"), QStringLiteral("BarverkaeufeGastro"),
                               QStringLiteral("ID_Barverkaufspositionen = ") + kErsteZeile + QStringLiteral(" and Zahlungsart = 0")), 33.30);
        return nummern;
    }

    // The firm data as typed, which every receipt's header must carry.
    QStringList Firmenkopf() const {
        if (GetParam().oesterreich)
            return {QStringLiteral("Gasthof Alpenrose"), QStringLiteral("Kirchgasse 5"), QStringLiteral("6020 Innsbruck"), QStringLiteral("0512 58 33 44"),
                    QStringLiteral("ATU87654321")};
        return {QStringLiteral("Gasthof Adler"), QStringLiteral("Dorfplatz 3"), QStringLiteral("83209 Prien"), QStringLiteral("08051 4711"),
                QStringLiteral("DE123456789")};
    }

    // The day-closing page, from table 2 whose beer stays open: the card and the cash receipt (`bons`) shown
    // with "Vorschau" (its PDF read back) headed by the firm entered, with `fiskal` among their lines; the cash
    // one printed again (the files in `gedruckt`) and cancelled; in the afternoon a withdrawal in the cash book;
    // in the evening the day closed with "KASSE ABRECHNEN".
    void Abschlussseite(Tfrm_barverkauf_g& kasse, const QList<int>& bons, const QStringList& fiskal, QStringList& gedruckt) {
        kasse.pc_main->setCurrentWidget(kasse.ts_tagesabrechnungen);
        ASSERT_EQ(kasse.pc_main->currentWidget(), kasse.ts_tagesabrechnungen);
        TGastroTagesbonsPanel* liste = kasse.Tagesbons();
        for (const int nr : bons) {
            SCOPED_TRACE(nr);
            liste->WaehleBon(nr);
            const QString text = Vorschau(liste->btn_vorschau_bon_heute);
            for (const QString& kopf : Firmenkopf())
                EXPECT_TRUE(text.contains(kopf)) << kopf.toStdString() << "\n" << text.toStdString();
            for (const char* muster : {"Gasthaus Muster", "Musterfirma", "ATU12345678"})
                EXPECT_FALSE(text.contains(QString::fromUtf8(muster))) << muster;
            // the signing device worked for every receipt of the walk
            EXPECT_FALSE(text.contains(QStringLiteral("ausgefallen"))) << text.toStdString();
            for (const QString& t : fiskal)
                EXPECT_TRUE(text.contains(t)) << t.toStdString() << "\n" << text.toStdString();
        }
        liste->WaehleBon(bons[1]);
        prompts->AllowMessages();
        TakeReportPdfDrucke();
        liste->btn_drucken_bon_heute->click();
        gedruckt = TakeReportPdfDrucke();
        prompts->Expect(kStornoFrage, mrYes);
        liste->btn_storno_bon_heute->click();
        EXPECT_EQ(prompts->Remaining(), 0);
        StornoDruckLesen(kasse, bons[1]);
        TakeReportPdfDrucke();

        // vegetables from the market paid out of the till, booked as a withdrawal at the reduced rate
        uhr->Set(QDateTime(QDate(2026, 12, 15), QTime(15, 30)));
        kasse.pc_main->setCurrentWidget(kasse.ts_kassenjournal);
        ASSERT_EQ(kasse.pc_main->currentWidget(), kasse.ts_kassenjournal);
        TGastroSeiteKassenbuch& buch = *kasse.Kassenbuch();
        buch.btn_neueentnahme->click();
        Tippe(buch.ed_beleg, QStringLiteral("A-1"));
        ASSERT_TRUE(buch.ed_entnahme->lineEdit());
        Tippe(buch.ed_entnahme->lineEdit(), QStringLiteral("Gemüse vom Markt"));
        const int ermaessigt = buch.ed_mwstsatz->findData(Satz(1));
        ASSERT_GE(ermaessigt, 0);
        WaehleEintrag(buch.ed_mwstsatz, ermaessigt);
        buch.ed_brutto->setValue(21.40);
        buch.btn_uebernehmenkassenbuch->click();

        uhr->Set(QDateTime(QDate(2026, 12, 15), QTime(22, 30)));
        kasse.pc_main->setCurrentWidget(kasse.ts_tagesabrechnungen);
        prompts->Expect(QStringLiteral("Tagesabrechnung starten?"), mrYes);
        kasse.SeiteTagesabrechnung()->btn_kassa_abrechnen->click();
        EXPECT_EQ(prompts->Remaining(), 0);
    }

    // The storno of receipt `storniert` as its preview shows it and, where the till has a printer, as "Rechnung"
    // prints it: it says "STORNO" and names the cancelled receipt with its number and date.
    void StornoDruckLesen(Tfrm_barverkauf_g& kasse, int storniert) {
        const TStornoBezug erwartet = ErwarteterStorno(QStringLiteral("BarverkaeufeGastro"), QStringLiteral("Beleg Nr.: "), storniert);
        const int storno = erwartet.Storno;
        const QString& bezug = erwartet.Zeile;
        ASSERT_GT(storno, storniert);
        TGastroTagesbonsPanel* liste = kasse.Tagesbons();
        liste->WaehleBon(storno);
        QStringList texte{Vorschau(liste->btn_vorschau_bon_heute)};
        TakeReportPdfDrucke();
        liste->btn_drucken_bon_heute->click();
        for (const QString& pdf : TakeReportPdfDrucke())
            texte << PdfText(pdf);
        for (const QString& text : texte) {
            EXPECT_TRUE(text.contains(QStringLiteral("STORNO"))) << text.toStdString();
            EXPECT_TRUE(OhneLeerraum(text).contains(OhneLeerraum(bezug))) << bezug.toStdString() << "\n" << text.toStdString();
        }
    }

    // What the preview of each receipt (`vorschauen`: number -> its text) prints of the TSE: the serial of the
    // DSFinV-K export's tse.csv, and as its transaction in transactions_tse.csv says: number, start and end (the
    // start not after the end), signature counter; the whole signature, time format and algorithm of its code.
    void PruefeTseWerte(const QMap<int, QString>& vorschauen, const dsfinvk::TBefund& befund) {
        const QList<dsfinvk::TSatz> tse = befund.Dateien.value(QStringLiteral("tse.csv"));
        ASSERT_EQ(tse.size(), 1);
        const QString seriennummer = tse.first().value(QStringLiteral("TSE_SERIAL"));
        EXPECT_EQ(seriennummer.size(), 64) << seriennummer.toStdString();
        ASSERT_FALSE(vorschauen.isEmpty());
        for (auto it = vorschauen.cbegin(); it != vorschauen.cend(); ++it) {
            SCOPED_TRACE(it.key());
            TQuery q(MainDb(), QStringLiteral("select min(JWSSignatur) as J from BarverkaeufeGastro where Barverkauf_nr = :n"));
            q.Param(QStringLiteral("n"), it.key()).Open();
            const QList<dsfinvk::TSatz> ta =
                dsfinvk::Wo(befund.Dateien.value(QStringLiteral("transactions_tse.csv")), QStringLiteral("BON_ID"), QString::number(it.key()));
            ASSERT_EQ(ta.size(), 1);
            PruefeTseBlock(it.value(), q.AsString(QStringLiteral("J")), seriennummer, ta.first().value(QStringLiteral("TSE_TANR")),
                           ta.first().value(QStringLiteral("TSE_TA_SIGZ")));
        }
    }

    // After the closing page: the storno took the cash receipt back; the withdrawal as the cash book holds it
    // (the reduced rate's input VAT contained) and in the closed receipts' cash figures.
    void PruefeAbschluss() {
        EXPECT_EQ(Zeilen(QStringLiteral("BarverkaeufeGastro"), QStringLiteral("ID_Barverkaufspositionen = ") + kErsteZeile + QStringLiteral(" and BarBetrag < 0")), 1);
        EXPECT_DOUBLE_EQ(RoundToCents(Summe(QStringLiteral("sum(BarBetrag)"), QStringLiteral("BarverkaeufeGastro"),
                                            QStringLiteral("ID_Barverkaufspositionen = ") + kErsteZeile)),
                         3.80);
        EXPECT_EQ(Zeilen(QStringLiteral("KassenbuchGastro"), QStringLiteral("Belegnummer = 'A-1' and Zahlungsart = 0")), 1);
        EXPECT_DOUBLE_EQ(RoundToCents(Summe(QStringLiteral("sum(AusgabenBrutto)"), QStringLiteral("KassenbuchGastro"), QStringLiteral("Belegnummer = 'A-1'"))), 21.40);
        EXPECT_DOUBLE_EQ(RoundToCents(Summe(QStringLiteral("sum(EinnahmenBrutto)"), QStringLiteral("KassenbuchGastro"), QStringLiteral("Belegnummer = 'A-1'"))), 0);
        EXPECT_DOUBLE_EQ(RoundToCents(Summe(QStringLiteral("sum(EnthalteneVorsteuer)"), QStringLiteral("KassenbuchGastro"), QStringLiteral("Belegnummer = 'A-1'"))),
                         RoundToCents(21.40 - RoundToCents(21.40 / (1 + Satz(1) / 100))));
        EXPECT_EQ(Zeilen(QStringLiteral("BarverkaeufeGastro"), QStringLiteral("Status = 0")), 0) << "the closing takes every receipt";
        EXPECT_DOUBLE_EQ(RoundToCents(Summe(QStringLiteral("max(Entnahme1)"), QStringLiteral("BarverkaeufeGastro"), QStringLiteral("1 = 1"))), 21.40);
        EXPECT_DOUBLE_EQ(RoundToCents(Summe(QStringLiteral("max(Anfangsbestand)"), QStringLiteral("BarverkaeufeGastro"), QStringLiteral("1 = 1"))), 0);
    }

    // Till `kassa`'s day closed on its closing page and exported from its DSFinV-K page; its export then holds only
    // its own receipts and order rounds, each round with its waiter (`bediener`: id and name of the rounds'
    // operators), under its own client id; its Z report, its export and its cash book show the same cash.
    void SchliessenUndExportieren(int kassa, const QSet<std::pair<QString, QString>>& bediener) {
        const QString ordner = home->file(QStringLiteral("DSFinV-K-%1").arg(kassa));
        ASSERT_TRUE(QDir().mkpath(ordner));
        uhr->Set(Now().addSecs(3600));
        Tisch(2, [&](Tfrm_barverkauf_g& kasse) {
            // the chef closes the day: her button, her PIN
            WennModal<Tfrm_pineingabe> pad([](Tfrm_pineingabe* p) {
                for (const QChar c : QStringLiteral("1357"))
                    p->btn_ziffern[c.digitValue()]->click();
                QTest::keyClick(p->ed_passwort, Qt::Key_Return);
            });
            kasse.Kellner()->A[0]->click();
            ASSERT_EQ(kasse.Kellner()->lbl_angestelltename->text(), QStringLiteral("Maria Chef"));
            kasse.pc_main->setCurrentWidget(kasse.ts_tagesabrechnungen);
            prompts->AllowMessages();
            prompts->Expect(QStringLiteral("Tagesabrechnung starten?"), mrYes);
            kasse.SeiteTagesabrechnung()->btn_kassa_abrechnen->click();
            EXPECT_EQ(prompts->Remaining(), 0);
            Foto(&kasse, QStringLiteral("kasse%1_abrechnung").arg(kassa));
            kasse.pc_main->setCurrentWidget(kasse.ts_einstellungen);
            TDsfinvExportSeite& ausfuhr = *kasse.pc_exporte->ts_export_dsfinv;
            Tippe(ausfuhr.ed_dsfinv, ordner);
            ausfuhr.ed_dsfinv_von->setDate(Date());
            ausfuhr.ed_dsfinv_bis->setDate(Date());
            prompts->Expect(kDsfinvFertig + QDir::toNativeSeparators(ordner));
            ausfuhr.btn_dsfinv_export->click();
            EXPECT_EQ(prompts->Remaining(), 0);
            kasse.pc_main->setCurrentWidget(kasse.ts_barverkauf);
        });
        prompts->seen.clear();
        prompts->AllowMessages(false);
        EXPECT_EQ(Zeilen(QStringLiteral("BarverkaeufeGastro"), QStringLiteral("Kassa = %1 and Status = 0").arg(kassa)), 0);
        // the Z report of the closing, as its page prints it
        const QString vorlage = QStringLiteral("Tagesabrechnung_w_gastro_bonformat.rtm");
        QFile::copy(QStringLiteral(RV_SOURCE_DIR "/Reports/") + vorlage, ReportTemplatePath(vorlage));
        TGastroAbrechnungsdruck z;
        z.O = frm_barverkauf_g->BerichtsOptionen;
        z.O.cb_bondrucktagesabrechnungen = true;
        z.Auswahl.Art = TBerichtsauswahl::TArt::Abrechnung;
        z.Auswahl.Firma = 1, z.Auswahl.Kassa = kassa, z.Auswahl.Nummer = 1;
        z.Ziel.Ziel = TKassenDruck::TZiel::Pdf;
        z.Ziel.PdfDatei = home->file(QStringLiteral("z%1.pdf").arg(kassa));
        TReport r(QStringLiteral("rp_tagesabrechnung_w"));
        ASSERT_TRUE(DruckeGastroTagesabrechnung(r, z, MainDb()));
        const QString text = PdfText(z.Ziel.PdfDatei).simplified();
        const QRegularExpressionMatch soll = QRegularExpression(QStringLiteral("Kassensoll: (-?[0-9.]+,[0-9]{2})")).match(text);
        ASSERT_TRUE(soll.hasMatch()) << text.toStdString();
        const double kassensoll = QLocale(QLocale::German).toDouble(soll.captured(1));
        EXPECT_DOUBLE_EQ(RoundToCents(ReadKassenstandGastro(1, MainDb(), kassa)), kassensoll) << "the cash book";
        // the export, read by the independent checker with the Z report's cash
        QMap<QString, QString> qrTexte;
        TQuery q(MainDb(), QStringLiteral("select Barverkauf_nr, JWSString from BarverkaeufeGastro where Kassa = :k and ID_Barverkaufspositionen = ") +
                               kErsteZeile);
        QSet<QString> belege;
        for (q.Param(QStringLiteral("k"), kassa).Open(); !q.Eof(); q.Next()) {
            belege << q.AsString(QStringLiteral("Barverkauf_nr"));
            qrTexte.insert(q.AsString(QStringLiteral("Barverkauf_nr")), q.AsString(QStringLiteral("JWSString")));
        }
        dsfinvk::TKassenSoll kasse;
        kasse.Bargeld.insert(QStringLiteral("1"), kassensoll);
        const dsfinvk::TBefund befund = dsfinvk::PruefeDsfinv(ordner, qrTexte, kasse);
        EXPECT_TRUE(befund.Fehler.isEmpty()) << befund.Fehler.join(QLatin1Char('\n')).toStdString();
        const QList<dsfinvk::TSatz> abschluss = befund.Dateien.value(QStringLiteral("cashpointclosing.csv"));
        ASSERT_EQ(abschluss.size(), 1);
        EXPECT_EQ(abschluss.first().value(QStringLiteral("Z_KASSE_ID")), QStringLiteral("KASSE%1").arg(kassa));
        EXPECT_EQ(abschluss.first().value(QStringLiteral("Z_NR")), QStringLiteral("1"));
        QSet<QString> exportiert, runden;
        QSet<std::pair<QString, QString>> wer;
        for (const dsfinvk::TSatz& t : befund.Dateien.value(QStringLiteral("transactions.csv"))) {
            if (t.value(QStringLiteral("BON_TYP")) == QLatin1String("Beleg"))
                exportiert << t.value(QStringLiteral("BON_ID"));
            if (t.value(QStringLiteral("BON_TYP")) == QLatin1String("AVBestellung")) {
                runden << t.value(QStringLiteral("BON_ID")).mid(3);
                wer << std::pair{t.value(QStringLiteral("BEDIENER_ID")), t.value(QStringLiteral("BEDIENER_NAME"))};
            }
        }
        EXPECT_EQ(exportiert, belege) << "the receipts of this till, and only those";
        QSet<QString> eigeneRunden;
        TQuery b(MainDb(), QStringLiteral("select Transaktion from TseBestellungen where ClientID = :c"));
        for (b.Param(QStringLiteral("c"), QStringLiteral("KASSE%1").arg(kassa)).Open(); !b.Eof(); b.Next())
            eigeneRunden << b.AsString(QStringLiteral("Transaktion"));
        EXPECT_EQ(runden, eigeneRunden) << "the order rounds of this till's TSE, and only those";
        EXPECT_EQ(wer, bediener);
        exportSerien[kassa] = befund.Dateien.value(QStringLiteral("tse.csv")).value(0).value(QStringLiteral("TSE_SERIAL"));
        EXPECT_FALSE(exportSerien[kassa].isEmpty());
    }
    QMap<int, QString> exportSerien;  // the TSE serial of each till's export
    // Run with RV_BILDSCHIRMFOTOS=<folder> on a display (Xvfb at 1024 x 768): the screen as the owner sees it.
    static void Foto(QWidget* fenster, const QString& name) {
        const QString fotos = qEnvironmentVariable("RV_BILDSCHIRMFOTOS");
        if (fotos.isEmpty())
            return;
        if (fenster)
            fenster->showMaximized();
        QTest::qWait(400);
        QGuiApplication::primaryScreen()->grabWindow(0).save(QDir(fotos).filePath(name + QStringLiteral(".png")));
    }

    // The first row of each receipt, which carries its header as every row does.
    const QString kErsteZeile = QStringLiteral("(select min(g.ID_Barverkaufspositionen) from BarverkaeufeGastro g "
                                               "where g.Barverkauf_nr = BarverkaeufeGastro.Barverkauf_nr)");
    const QString kKeinDrucker = QStringLiteral("Es ist kein Drucker eingerichtet.");
    const QString kFreigabePinText = QStringLiteral("PIN des berechtigten Angestellten");
    const QString kWahlGefordert = QStringLiteral("\"Angestelltenauswahl fordern\" ist jetzt eingeschaltet");
    const QString kStartbelegFrage = QStringLiteral("Wirklich einen Startbeleg erstellen?");

    std::unique_ptr<TLeereServerDatenbank> server;
    std::unique_ptr<FixedClock> uhr;
    std::unique_ptr<Tfrm_hauptfenster> w;
    QPointer<Tfrm_tischeverwaltung> plan;
};

TEST_P(ErsterTagGastro, FromAnEmptyFolderToTheFirstSettledTable) {
    Einrichten();

    // ---- the till's settings page, reached from the first table: the two waiters on A1 and A2, the PLU pad,
    // moving lines, the chef's PIN at her button, and the TSE behind the service key
    const QString tseOrdner = home->file(QStringLiteral("TSE"));
    // the TSE as its maker's set-up tool leaves it, its library beside the program
    TseBibliothekBereitstellen();
    ::TseEinrichten(tseOrdner);
    Tisch(1, [&](Tfrm_barverkauf_g& kasse) {
        kasse.pc_main->setCurrentWidget(kasse.ts_einstellungen);
        ASSERT_EQ(kasse.pc_main->currentWidget(), kasse.ts_einstellungen);
        KellnerUndDienst(kasse);
        Fiskalschalter(kasse, "sw_kassensichv",
                       {{"ed_pin", QString::fromLatin1(kTestTsePin)}, {"ed_puk", QString::fromLatin1(kTestTsePuk)},
                        {"ed_zeitpin", QString::fromLatin1(kTestTseZeitPin)}, {"ed_laufwerk", tseOrdner}});
        Terminal(kasse);
        kasse.pc_main->setCurrentWidget(kasse.ts_barverkauf);
    });
    NurMeldungen({kFreigabePinText, kWahlGefordert});
    // the TSE switched on runs at once, with the floor plan still open: its page shows the TSE's serial
    ASSERT_TRUE(frm_barverkauf_g && frm_barverkauf_g->GastroTSE);
    const QString tseSerie = frm_barverkauf_g->GastroTSE->Zustand().Seriennummer;
    EXPECT_FALSE(tseSerie.isEmpty());
    EXPECT_EQ(frm_barverkauf_g->findChild<QLineEdit*>(QStringLiteral("ed_seriennummer"))->text(), tseSerie);

    // ---- table 1: the restricted waiter is refused the settings, the cash book and the price levels; the chef
    // orders by button and PLU and sends the round
    Tisch(1, [&](Tfrm_barverkauf_g& kasse) { ErsteRunde(kasse); });
    EXPECT_EQ(Zeilen(QStringLiteral("GastroPositionen"), QStringLiteral("Tischnummer = 1")), 5);
    EXPECT_EQ(Zeilen(QStringLiteral("GastroPositionen"), QStringLiteral("Tischnummer = 1 and Angestellter = 'Maria Chef'")), 5);
    EXPECT_EQ(Zeilen(QStringLiteral("GastroTseOffen")), 0) << "the round's order is finished at the TSE";
    // the round is one order of the TSE that was switched on in the open till
    const TRundenErgebnis runde = frm_barverkauf_g->LetzteRunde;
    EXPECT_TRUE(runde.TseAufgezeichnet);
    EXPECT_GE(runde.Tse.Start.TransactionNumber, 1);
    EXPECT_EQ(runde.Tse.Ende.ResultCode, 0);
    EXPECT_GE(runde.Tse.Ende.SignatureCounter, 1);
    NurMeldungen();

    // ---- the bill split: a line moved, card and cash
    TeilenUndBezahlen();
    const QList<int> nummern = Belege();
    ASSERT_EQ(nummern.size(), 2);
    // the receipts are the TSE's next transactions, signed after the round's order
    for (const int nr : nummern) {
        TQuery q(MainDb(), QStringLiteral("select JWSString from BarverkaeufeGastro where Barverkauf_nr = :n"));
        q.Param(QStringLiteral("n"), nr).Open();
        const QStringList qr = q.AsString(QStringLiteral("JWSString")).split(QLatin1Char(';'));
        ASSERT_GE(qr.size(), 7) << nr;
        EXPECT_GT(qr.at(4).toLongLong(), runde.Tse.Start.TransactionNumber) << nr;
        EXPECT_GT(qr.at(5).toLongLong(), runde.Tse.Ende.SignatureCounter) << nr;
    }

    // ---- the day-closing page with the receipts' TSE data, the cash book, the closing, and the DSFinV-K files
    // from the export page of the till's TSE settings
    const QString dsfinvOrdner = home->file(QStringLiteral("DSFinV-K"));
    ASSERT_TRUE(QDir().mkpath(dsfinvOrdner));
    QMap<int, QString> vorschauen;  // the receipts' previews, read before the closing
    Tisch(2, [&](Tfrm_barverkauf_g& kasse) {
        kasse.pc_main->setCurrentWidget(kasse.ts_tagesabrechnungen);
        for (const int nr : nummern) {
            kasse.Tagesbons()->WaehleBon(nr);
            vorschauen.insert(nr, Vorschau(kasse.Tagesbons()->btn_vorschau_bon_heute));
        }
        QStringList gedruckt;
        Abschlussseite(kasse, nummern, {QStringLiteral("Transaktion:"), QStringLiteral("S/N Kasse:"), QStringLiteral("Signatur:")}, gedruckt);
        kasse.pc_main->setCurrentWidget(kasse.ts_einstellungen);
        TDsfinvExportSeite& ausfuhr = *kasse.pc_exporte->ts_export_dsfinv;
        Tippe(ausfuhr.ed_dsfinv, dsfinvOrdner);
        ausfuhr.ed_dsfinv_von->setDate(QDate(2026, 12, 15));
        ausfuhr.ed_dsfinv_bis->setDate(QDate(2026, 12, 15));
        prompts->Expect(kDsfinvFertig + QDir::toNativeSeparators(dsfinvOrdner));
        ausfuhr.btn_dsfinv_export->click();
        EXPECT_EQ(prompts->Remaining(), 0);
        kasse.pc_main->setCurrentWidget(kasse.ts_barverkauf);
    });
    EXPECT_EQ(Zeilen(QStringLiteral("BarverkaeufeGastro"), QStringLiteral("ID_Barverkaufspositionen = ") + kErsteZeile), 3);
    EXPECT_EQ(Zeilen(QStringLiteral("BarverkaeufeGastro"), QStringLiteral("JWSString not like 'V0;%'")), 0)
        << "every receipt carries the TSE's receipt code";
    NurMeldungen({kStornoFrage, QStringLiteral("Stornogenerierung abgeschlossen."), kKeinDrucker, QStringLiteral("Tagesabrechnung starten?"),
                  kDsfinvFertig});
    PruefeAbschluss();

    // the DSFinV-K files: sound to the independent checker, and their sums those of the walk's receipts
    QMap<QString, QString> qrTexte;
    QList<int> alle;
    TQuery kopf(MainDb(), QStringLiteral("select Barverkauf_nr, JWSString from BarverkaeufeGastro where ID_Barverkaufspositionen = ") + kErsteZeile +
                              QStringLiteral(" order by Barverkauf_nr"));
    for (kopf.Open(); !kopf.Eof(); kopf.Next()) {
        alle << kopf.AsInteger(QStringLiteral("Barverkauf_nr"));
        qrTexte.insert(QString::number(alle.last()), kopf.AsString(QStringLiteral("JWSString")));
    }
    ASSERT_EQ(alle.size(), 3);
    // The closing's cash as its Z report shows it: the cash receipt taken back, the market's 21,40 paid out, which
    // stands in the closing as a receipt of its own.
    dsfinvk::TKassenSoll soll;
    soll.Bargeld.insert(QStringLiteral("1"), -21.40);
    soll.Bewegungen << dsfinvk::TKassenSoll::TBewegungSoll{QStringLiteral("1"), QStringLiteral("Auszahlung"), -21.40};
    const dsfinvk::TBefund befund = dsfinvk::PruefeDsfinv(dsfinvOrdner, qrTexte, soll);
    EXPECT_TRUE(befund.Fehler.isEmpty()) << befund.Fehler.join(QLatin1Char('\n')).toStdString();
    PruefeTseWerte(vorschauen, befund);
    // The order rounds the TSE signed for the tables stand in the export as orders of no amount; the rest are the
    // three receipts and the withdrawal.
    QList<dsfinvk::TSatz> transaktionen, bestellungen;
    for (const dsfinvk::TSatz& t : befund.Dateien.value(QStringLiteral("transactions.csv")))
        (t.value(QStringLiteral("BON_TYP")) == QLatin1String("AVBestellung") ? bestellungen : transaktionen) << t;
    ASSERT_EQ(transaktionen.size(), 4) << "the three receipts and the withdrawal";
    EXPECT_FALSE(bestellungen.isEmpty()) << "the tables' order rounds";
    for (const dsfinvk::TSatz& b : bestellungen)
        EXPECT_EQ(RoundToCents(dsfinvk::Wert(b.value(QStringLiteral("UMS_BRUTTO")))), 0.0) << b.value(QStringLiteral("BON_ID")).toStdString();
    for (const int nr : alle) {
        SCOPED_TRACE(nr);
        const TBelegZahlen z = Zahlen(nr);
        const QList<dsfinvk::TSatz> t = dsfinvk::Wo(transaktionen, QStringLiteral("BON_ID"), QString::number(nr));
        ASSERT_EQ(t.size(), 1);
        EXPECT_DOUBLE_EQ(RoundToCents(dsfinvk::Wert(t.first().value(QStringLiteral("UMS_BRUTTO")))), z.Gesamt());
        EXPECT_EQ(t.first().value(QStringLiteral("BON_STORNO")), nr == alle.last() ? QStringLiteral("1") : QStringLiteral("0"));
        // the VAT split by key: 1 is 19 %, 2 is 7 %
        const QList<dsfinvk::TSatz> ust = dsfinvk::Wo(befund.Dateien.value(QStringLiteral("transactions_vat.csv")), QStringLiteral("BON_ID"), QString::number(nr));
        for (int k : {0, 1}) {
            const QList<dsfinvk::TSatz> s = dsfinvk::Wo(ust, QStringLiteral("UST_SCHLUESSEL"), QString::number(k + 1));
            if (z.brutto[k] == 0) {
                EXPECT_TRUE(s.isEmpty() || dsfinvk::Wert(s.first().value(QStringLiteral("BON_BRUTTO"))) == 0) << k;
                continue;
            }
            ASSERT_EQ(s.size(), 1) << k;
            EXPECT_DOUBLE_EQ(RoundToCents(dsfinvk::Wert(s.first().value(QStringLiteral("BON_BRUTTO")))), z.brutto[k]) << k;
            EXPECT_DOUBLE_EQ(RoundToCents(dsfinvk::Wert(s.first().value(QStringLiteral("BON_NETTO")))), z.netto[k]) << k;
            EXPECT_DOUBLE_EQ(RoundToCents(dsfinvk::Wert(s.first().value(QStringLiteral("BON_UST")))), RoundToCents(z.brutto[k] - z.netto[k])) << k;
        }
    }
    // the closing: the card's 3,80 remains, the cash taken back by the storno, the withdrawal's 21,40 paid out
    const QList<dsfinvk::TSatz> abschluss = befund.Dateien.value(QStringLiteral("cashpointclosing.csv"));
    ASSERT_EQ(abschluss.size(), 1);
    EXPECT_DOUBLE_EQ(RoundToCents(dsfinvk::Wert(abschluss.first().value(QStringLiteral("Z_SE_ZAHLUNGEN")))), RoundToCents(3.80 - 21.40));
    EXPECT_DOUBLE_EQ(RoundToCents(dsfinvk::Wert(abschluss.first().value(QStringLiteral("Z_SE_BARZAHLUNGEN")))), -21.40);
}

// A restaurant with a waiter key lock (Dallas): the chef's key names A1, the restricted waiter's A2. After every
// program start the plan stays locked until a key is put in, and the first table opened after it is worked by
// that key's waiter at his own level: the restricted waiter reaches neither the settings, the cash book, the
// article journal nor the closing, whoever worked at the till before him; the chef reaches them all.
TEST_P(ErsterTagGastro, AWaitersKeyOpensTheFirstTableAsHimAfterEveryStart) {
    KopiereGastroVorlagen();
    Firmendaten();
    ZweiKellner();
    plan = new Tfrm_tischeverwaltung;
    plan->FormShow();
    NurMeldungen();
    Tische();
    Tisch(1, [&](Tfrm_barverkauf_g& kasse) {
        kasse.pc_main->setCurrentWidget(kasse.ts_einstellungen);
        Kellnerknoepfe(kasse);
        kasse.pc_main->setCurrentWidget(kasse.ts_barverkauf);
    });
    // the plan's settings: the two keys' numbers (the reader sends digits), their buttons, the reader kind
    const QString lena = QStringLiteral("12345678901234"), maria = QStringLiteral("56789012345678");
    plan->pc_orte->setCurrentWidget(plan->ts_einstellungen);
    TKellnerschlossSeite* schloss = plan->ts_kellnerschloss;
    Tippe(schloss->ed_schloss[0], lena);
    WaehleEintrag(schloss->ed_a[0], 2);  // "A2"
    Tippe(schloss->ed_schloss[1], maria);
    WaehleEintrag(schloss->ed_a[1], 1);  // "A1"
    schloss->rg_kellnerschloss->Button(ksDallas)->click();
    NurMeldungen();
    plan->accept();

    const auto eingeschraenkt = [this](Tfrm_barverkauf_g& kasse) {
        EXPECT_EQ(kasse.Kellner()->lbl_angestelltename->text(), QStringLiteral("Lena Service"));
        EXPECT_EQ(kasse.Zugang(), TGastroZugang::Eingeschraenkt);
        prompts->AllowMessages();
        for (QWidget* seite : {kasse.ts_einstellungen, kasse.ts_kassenjournal, kasse.ts_journal}) {
            EXPECT_FALSE(kasse.pc_main->isTabEnabled(kasse.pc_main->indexOf(seite))) << seite->objectName().toStdString();
            kasse.pc_main->setCurrentWidget(seite);
            EXPECT_EQ(kasse.pc_main->currentWidget(), kasse.ts_barverkauf) << seite->objectName().toStdString();
        }
        kasse.pc_main->setCurrentWidget(kasse.ts_tagesabrechnungen);
        EXPECT_TRUE(kasse.SeiteTagesabrechnung()->btn_kassa_abrechnen->isHidden()) << "no closing";
        kasse.pc_main->setCurrentWidget(kasse.ts_barverkauf);
        prompts->AllowMessages(false);
        prompts->seen.clear();
    };
    for (int start = 1; start <= 2; ++start) {
        SCOPED_TRACE(start);
        Neustart();
        PlanOeffnen();
        EXPECT_FALSE(plan->pc_orte->isEnabled()) << "locked until a key is put in";
        if (start == 2) {
            // the chef's key first: she works at her full level, then pulls her key
            Schluessel(QStringLiteral("[") + maria);
            ASSERT_TRUE(plan->pc_orte->isEnabled());
            Tisch(2, [&](Tfrm_barverkauf_g& kasse) {
                EXPECT_EQ(kasse.Kellner()->lbl_angestelltename->text(), QStringLiteral("Maria Chef"));
                EXPECT_EQ(kasse.Zugang(), TGastroZugang::Voll);
                kasse.pc_main->setCurrentWidget(kasse.ts_einstellungen);
                EXPECT_EQ(kasse.pc_main->currentWidget(), kasse.ts_einstellungen);
                kasse.pc_main->setCurrentWidget(kasse.ts_barverkauf);
            });
            Schluessel(QStringLiteral("]") + maria);
            EXPECT_FALSE(plan->pc_orte->isEnabled());
        }
        Schluessel(QStringLiteral("[") + lena);
        ASSERT_TRUE(plan->pc_orte->isEnabled());
        Tisch(1, eingeschraenkt);
        // and at the next table too
        Tisch(3, eingeschraenkt);
        NurMeldungen();
    }
}

// An article the owner made in the article master goes onto a till button through "Artikel zuordnen"; the
// restaurant till orders it by that button and settles it at the master's price.
TEST_P(ErsterTagGastro, AMasterArticleOnAButtonIsOrderedAndSettled) {
    KopiereGastroVorlagen();
    Firmendaten();
    Bruttopreise();
    Artikel({{"Schnitzel", "14,90", 1, "101", false}});
    MasterArtikelAufKnopf(QStringLiteral("301"), QStringLiteral("Radler"), QStringLiteral("3,60"), 2);
    EXPECT_EQ(Zeilen(QStringLiteral("Artikelstamm"), QStringLiteral("Artikel = '301' and IstKassaArtikel = 1 and ReihenfolgeInGruppe = 2")), 1);
    plan = new Tfrm_tischeverwaltung;
    plan->FormShow();
    NurMeldungen();
    Tische();
    Tisch(1, [&](Tfrm_barverkauf_g& kasse) {
        TGastroArtikelPanel* a = kasse.Artikel();
        a->bg[0]->click();
        ASSERT_EQ(a->b[1]->text(), QStringLiteral("Radler"));
        a->b[1]->click();
        a->b[1]->click();
        a->b[0]->click();
        EXPECT_EQ(kasse.Kopf()->ed_gesamtbetrag->text(), QStringLiteral("22,10"));
    });
    EXPECT_DOUBLE_EQ(Summe(QStringLiteral("sum(Menge)"), QStringLiteral("GastroPositionen"), QStringLiteral("Tischnummer = 1 and Artikel = '301'")), 2);
    Tisch(1, [&](Tfrm_barverkauf_g& kasse) {
        prompts->AllowMessages();
        kasse.Teilung()->btn_allesabrechnen->click();
        EXPECT_EQ(kasse.Kopf()->ed_gesamtbetrag->text(), QStringLiteral("22,10"));
        kasse.Zahlung()->btn_speichern_bon->click();
    });
    NurMeldungen({kKeinDrucker});
    EXPECT_EQ(Zeilen(QStringLiteral("GastroPositionen"), QStringLiteral("Tischnummer = 1")), 0);
    EXPECT_DOUBLE_EQ(RoundToCents(Summe(QStringLiteral("sum(Menge * Preis)"), QStringLiteral("BarverkaeufeGastro"), QStringLiteral("Artikel = '301'"))), 7.20);
    // one receipt: its total and VAT split recomputed from its lines
    TQuery kopf(MainDb(), QStringLiteral("select Barverkauf_nr, BarBetrag, MWSTABetrag, MWSTBBetrag, NettoABetrag, NettoBBetrag "
                                         "from BarverkaeufeGastro where ID_Barverkaufspositionen = ") + kErsteZeile);
    kopf.Open();
    ASSERT_FALSE(kopf.Eof());
    const TBelegZahlen z = Zahlen(kopf.AsInteger(QStringLiteral("Barverkauf_nr")));
    EXPECT_DOUBLE_EQ(z.Gesamt(), 22.10);
    PruefeKopf(kopf, z);
    kopf.Next();
    EXPECT_TRUE(kopf.Eof());
}

// A second workstation joins the restaurant on its database server: a program folder and a settings store of its
// own, the connection entered on its page "Client-Server Einstellungen", nothing else. It starts as till 1, which
// the bar's workstation runs, so it becomes till 2; it takes the firm's KassenSichV without till 1's client id and
// sells nothing until its own TSE and client id are set on its settings page, where till 1's client id is
// refused. Its rounds (a waiter with his PIN, one who needs none) and its receipts stand only in its own export,
// each with the waiter who keyed it; each till's Z report, export and cash book show the same cash.
TEST_P(ErsterTagGastro, ASecondWorkstationSellsAsTillTwoWithItsOwnTseAndExport) {
    if (!server)
        GTEST_SKIP() << "two workstations share a database on a server";
    Einrichten();
    const QString tse1 = home->file(QStringLiteral("TSE")), tse2 = home->file(QStringLiteral("TSE2"));
    TseBibliothekBereitstellen();
    ::TseEinrichten(tse1);
    ::TseEinrichten(tse2);
    // the cash book switched on behind the second service key (Ctrl+Shift+F11), approved by the chef's PIN
    const auto kassenbuch = [&](Tfrm_barverkauf_g& kasse) {
        prompts->Expect(kFreigabePinText, mrOk, QStringLiteral("1357"));
        QWidget* fokus = QApplication::focusWidget() ? QApplication::focusWidget() : &kasse;
        QTest::keyPress(fokus, Qt::Key_F11, Qt::ControlModifier | Qt::ShiftModifier);
        QTest::keyRelease(fokus, Qt::Key_F11, Qt::ControlModifier | Qt::ShiftModifier);
        EXPECT_EQ(prompts->Remaining(), 0);
        auto* buch = kasse.findChild<QCheckBox*>(QStringLiteral("sw_kassenbuchg"));
        ASSERT_TRUE(buch && buch->isEnabled());
        if (!buch->isChecked())
            buch->click();
    };
    // the chef chooses her button with her PIN, typed on the pad and sent with Enter
    const auto chefin = [&](Tfrm_barverkauf_g& kasse) {
        WennModal<Tfrm_pineingabe> pad([](Tfrm_pineingabe* p) {
            for (const QChar c : QStringLiteral("1357"))
                p->btn_ziffern[c.digitValue()]->click();
            QTest::keyClick(p->ed_passwort, Qt::Key_Return);
        });
        kasse.Kellner()->A[0]->click();
        EXPECT_TRUE(pad.gesehen);
        EXPECT_EQ(kasse.Kellner()->lbl_angestelltename->text(), QStringLiteral("Maria Chef"));
    };
    const auto bestellen = [](Tfrm_barverkauf_g& kasse, int knopf) {
        kasse.pc_main->setCurrentWidget(kasse.ts_barverkauf);
        kasse.Artikel()->bg[0]->click();
        kasse.Artikel()->b[knopf]->click();
    };

    // ---- the bar's workstation, till 1: its TSE, its cash book; a round by the chef, settled in cash
    Tisch(1, [&](Tfrm_barverkauf_g& kasse) {
        kasse.pc_main->setCurrentWidget(kasse.ts_einstellungen);
        KellnerUndDienst(kasse);
        Fiskalschalter(kasse, "sw_kassensichv",
                       {{"ed_pin", QString::fromLatin1(kTestTsePin)}, {"ed_puk", QString::fromLatin1(kTestTsePuk)},
                        {"ed_zeitpin", QString::fromLatin1(kTestTseZeitPin)}, {"ed_laufwerk", tse1}});
        kassenbuch(kasse);
        kasse.pc_main->setCurrentWidget(kasse.ts_barverkauf);
    });
    NurMeldungen({kFreigabePinText, kWahlGefordert});
    ASSERT_TRUE(frm_barverkauf_g && frm_barverkauf_g->GastroTSE);
    Tisch(1, [&](Tfrm_barverkauf_g& kasse) {
        chefin(kasse);
        bestellen(kasse, 2);  // Helles
        bestellen(kasse, 2);
    });
    Tisch(1, [&](Tfrm_barverkauf_g& kasse) {
        prompts->AllowMessages();
        kasse.Zahlung()->btn_speichern_bon->click();
        EXPECT_TRUE(kasse.LetzteAbrechnung.Gespeichert);
    });
    NurMeldungen({kKeinDrucker});
    Beenden();

    // ---- the second workstation: its own program folder and settings store, the server's connection entered
    const QByteArray speicherEins = qgetenv("XDG_CONFIG_HOME");
    QTemporaryDir speicherZwei;
    ASSERT_TRUE(speicherZwei.isValid());
    {
        TempProgramFolder zweiterOrdner;
        PrepareTestSettingsStore(speicherZwei.path());
        ResetSession();
        KellnerschlossModus = ksKeines;
        RegisterAllInstances();
        CreateRegisteredInstance(QStringLiteral("dm_datenbank"));
        CreateRegisteredInstance(QStringLiteral("frm_einstellungen"));
        ServerEintragen();
        w = std::make_unique<Tfrm_hauptfenster>();
        TStartUmgebung umgebung;
        umgebung.StandardDrucker = [] { return QStringLiteral("PDF"); };
        // the database's first-run choices were taken: they are not asked again
        WennModal<Tfrm_ersteeinstellungen> wahl([](Tfrm_ersteeinstellungen* d) { d->btn_uebernehmen->click(); });
        ASSERT_EQ(RunHauptfensterStart(w.get(), umgebung), TStartErgebnis::Fertig);
        EXPECT_FALSE(wahl.gesehen);
        NurMeldungen();
        ASSERT_EQ(DialectOf(MainDb()), GetParam().dialekt);
        KopiereGastroVorlagen();
        TseBibliothekBereitstellen();  // the TSE's library beside this workstation's program too
        CreateRegisteredInstance(QStringLiteral("frm_barverkauf_g"));
        plan = new Tfrm_tischeverwaltung;
        plan->show();
        QApplication::processEvents();
        // it is not till 1: it becomes till 2, under the firm's KassenSichV, with no client id nor TSE of its own
        EXPECT_TRUE(prompts->SawText(QStringLiteral("Die Gastro-Kasse 1 wird schon am Arbeitsplatz")));
        EXPECT_TRUE(prompts->SawText(QStringLiteral("Dieser Arbeitsplatz ist jetzt die Gastro-Kasse 2")));
        EXPECT_TRUE(prompts->SawText(QStringLiteral("Die TSE konnte nicht gestartet werden")));
        NurMeldungen({QStringLiteral("Die Gastro-Kasse 1 wird schon am Arbeitsplatz"), QStringLiteral("Die TSE konnte nicht gestartet werden")});
        EXPECT_FALSE(frm_barverkauf_g->GastroTSE);
        Foto(plan, QStringLiteral("kasse2_tischplan"));

        Tisch(2, [&](Tfrm_barverkauf_g& kasse) {
            EXPECT_EQ(kasse.windowTitle(), QStringLiteral("KASSE NR.: 2"));
            EXPECT_EQ(kasse.findChild<QLineEdit*>(QStringLiteral("ed_kassanummer"))->text(), QStringLiteral("2"));
            EXPECT_TRUE(kasse.findChild<QCheckBox*>(QStringLiteral("sw_kassensichv"))->isChecked());
            QLineEdit* clientId = kasse.findChild<QLineEdit*>(QStringLiteral("ed_kassenID2"));
            EXPECT_TRUE(clientId->text().isEmpty());
            QLabel* status = kasse.findChild<QLabel*>(QStringLiteral("lbl_kartenleseratrust"));
            EXPECT_TRUE(status->isVisible());
            EXPECT_EQ(status->text(), QStringLiteral("TSE NICHT OK"));
            Foto(&kasse, QStringLiteral("kasse2_tse_nicht_ok"));
            // a beer sold at once: refused, nothing stored under any number
            prompts->AllowMessages();
            bestellen(kasse, 2);
            kasse.Zahlung()->btn_speichern_bon->click();
            EXPECT_FALSE(kasse.LetzteAbrechnung.Gespeichert);
            EXPECT_TRUE(prompts->SawText(kWegenTse));
            EXPECT_EQ(Zeilen(QStringLiteral("BarverkaeufeGastro"), QStringLiteral("Kassa <> 1")), 0);
            prompts->AllowMessages(false);
            prompts->seen.clear();
            // the owner sets this till up: waiters, the service key, its own TSE; till 1's client id is refused
            kasse.pc_main->setCurrentWidget(kasse.ts_einstellungen);
            kasse.findChild<QLineEdit*>(QStringLiteral("ed_kassanummer"))->setFocus();
            KellnerUndDienst(kasse);
            for (const auto& [name, text] : {std::pair{"ed_pin", QString::fromLatin1(kTestTsePin)}, std::pair{"ed_puk", QString::fromLatin1(kTestTsePuk)},
                                             std::pair{"ed_zeitpin", QString::fromLatin1(kTestTseZeitPin)}, std::pair{"ed_laufwerk", tse2}}) {
                auto* feld = kasse.findChild<QLineEdit*>(QLatin1String(name));
                ASSERT_TRUE(feld && feld->isEnabled()) << name;
                Tippe(feld, text);
            }
            prompts->Expect(QStringLiteral("Die Kassen-ID (Client-ID) \"KASSE1\" der TSE verwendet schon die Gastro-Kasse 1."));
            Tippe(clientId, QStringLiteral("KASSE1"));
            QTest::keyClick(clientId, Qt::Key_Return);
            EXPECT_EQ(prompts->Remaining(), 0);
            EXPECT_TRUE(clientId->text().isEmpty());
            Tippe(clientId, QStringLiteral("KASSE2"));
            QTest::keyClick(clientId, Qt::Key_Return);
            if (auto* seite = kasse.pc_einstellungen->findChild<QWidget*>(QStringLiteral("ts_kassensichv")))
                kasse.pc_einstellungen->setCurrentWidget(seite);
            Foto(&kasse, QStringLiteral("kasse2_tse_einstellungen"));
            if (auto* erzwingen = kasse.findChild<QCheckBox*>(QStringLiteral("cb_angestellteerzwingen")); erzwingen->isChecked())
                erzwingen->click();
            kassenbuch(kasse);
            // now the beer is paid, as till 2, signed by its own TSE
            kasse.pc_main->setCurrentWidget(kasse.ts_barverkauf);
            prompts->AllowMessages();
            kasse.Zahlung()->btn_speichern_bon->click();
            EXPECT_TRUE(kasse.LetzteAbrechnung.Gespeichert);
            EXPECT_EQ(status->text(), QStringLiteral("TSE OK"));
            Foto(&kasse, QStringLiteral("kasse2_verkauft"));
        });
        NurMeldungen({kFreigabePinText, kWahlGefordert, kKeinDrucker, kWegenTse, QStringLiteral("Die TSE konnte nicht gestartet werden"),
                      QStringLiteral("verwendet schon die Gastro-Kasse 1")});
        ASSERT_TRUE(frm_barverkauf_g->GastroTSE);
        // table 3: a round by the chef (her PIN), one by the waiter who needs none, then settled
        Tisch(3, [&](Tfrm_barverkauf_g& kasse) {
            chefin(kasse);
            bestellen(kasse, 0);  // Schnitzel
        });
        Tisch(3, [&](Tfrm_barverkauf_g& kasse) {
            kasse.Kellner()->A[1]->click();
            EXPECT_EQ(kasse.Kellner()->lbl_angestelltename->text(), QStringLiteral("Lena Service"));
            bestellen(kasse, 2);  // Helles
        });
        Tisch(3, [&](Tfrm_barverkauf_g& kasse) {
            prompts->AllowMessages();
            kasse.Zahlung()->btn_speichern_bon->click();
            EXPECT_TRUE(kasse.LetzteAbrechnung.Gespeichert);
        });
        NurMeldungen({kKeinDrucker});
        SchliessenUndExportieren(2, {{QStringLiteral("1"), QStringLiteral("Maria Chef")}, {QStringLiteral("2"), QStringLiteral("Lena Service")}});
        Beenden();
    }

    // ---- the bar's workstation again: still till 1, its day holds only its own receipt
    PrepareTestSettingsStore(QString::fromLocal8Bit(speicherEins));
    Neustart();
    PlanOeffnen();
    ASSERT_TRUE(frm_barverkauf_g && frm_barverkauf_g->GastroTSE);
    EXPECT_EQ(frm_barverkauf_g->AbrechnungsOptionen.Kassennummer, QStringLiteral("1"));
    SchliessenUndExportieren(1, {{QStringLiteral("1"), QStringLiteral("Maria Chef")}});
    // two TSEs, two clients
    EXPECT_EQ(Zeilen(QStringLiteral("TseBestellungen"), QStringLiteral("ClientID not in ('KASSE1', 'KASSE2')")), 0);
    EXPECT_EQ(Zeilen(QStringLiteral("BarverkaeufeGastro"), QStringLiteral("Kassa = 1 and JWSString not like 'V0;KASSE1;%'")), 0);
    EXPECT_EQ(Zeilen(QStringLiteral("BarverkaeufeGastro"), QStringLiteral("Kassa = 2 and JWSString not like 'V0;KASSE2;%'")), 0);
    EXPECT_NE(exportSerien[1], exportSerien[2]);
}

// Austria: the same day with the RKSV signing tool's stand-in in the program folder instead of the TSE, the
// receipts printed as PDF files, and the DEP for the tax office at the end. The next day the signature card is
// replaced, then fails for a while, and the receipts stored meanwhile are signed into the chain.
class ErsterTagGastroOesterreich : public ErsterTagGastro {
protected:
    // The till's page "RKSV 2017" among its settings.
    static void RksvSeite(Tfrm_barverkauf_g& kasse) {
        kasse.pc_main->setCurrentWidget(kasse.ts_einstellungen);
        ASSERT_EQ(kasse.pc_main->currentWidget(), kasse.ts_einstellungen);
        auto* seite = kasse.pc_einstellungen->findChild<QWidget*>(QStringLiteral("ts_rksv"));
        ASSERT_TRUE(seite);
        kasse.pc_einstellungen->setCurrentWidget(seite);
    }
    // The signature device's state at the top left of the sale page.
    static void Kartenleser(Tfrm_barverkauf_g& kasse, const QString& status) {
        kasse.pc_main->setCurrentWidget(kasse.ts_barverkauf);
        QLabel* l = kasse.findChild<QLabel*>(QStringLiteral("lbl_kartenleseratrust"));
        ASSERT_TRUE(l);
        EXPECT_TRUE(l->isVisible());
        EXPECT_EQ(l->text(), status);
        EXPECT_EQ(l->property("Tag").toInt(), status == kKartenleserBereit ? 1 : 0);
    }
    // A round of one article (a button of the first group), paid in cash at once.
    static void BarVerkauf(Tfrm_barverkauf_g& kasse, int knopf) {
        kasse.pc_main->setCurrentWidget(kasse.ts_barverkauf);
        kasse.Artikel()->bg[0]->click();
        kasse.Artikel()->b[knopf]->click();
        kasse.Zahlung()->btn_speichern_bon->click();
        EXPECT_TRUE(kasse.LetzteAbrechnung.Gespeichert);
    }

    // RKSV switched on in the open till (after the service key): the switch reads the card at once, the top left
    // says "Kartenleser betriebsbereit", and "0 Belege" at the empty table makes the start receipt without the
    // floor plan opened again.
    void RksvEinschaltenUndStartbeleg(Tfrm_barverkauf_g& kasse, const QString& aes) {
        Fiskalschalter(kasse, "sw_rksv2017", {{"ed_kassenID", QStringLiteral("KASSE1")}, {"ed_benutzerschluessel", aes}});
        Terminal(kasse);
        PdfBondrucker(kasse);
        Kartenleser(kasse, kKartenleserBereit);
        auto* nullbelege = kasse.findChild<QPushButton*>(QStringLiteral("btn_nullbelege"));
        ASSERT_TRUE(nullbelege);
        EXPECT_EQ(nullbelege->text(), QStringLiteral("0 Belege"));
        ASSERT_TRUE(nullbelege->isVisible() && nullbelege->isEnabled());
        prompts->AllowMessages();
        WennModal<Tfrm_nullbelegwaehlen> wahl([](Tfrm_nullbelegwaehlen* d) { d->btn_startbeleg->click(); });
        prompts->Expect(kStartbelegFrage, mrYes);
        // the files for the tax advisor are not this walk's business
        prompts->Expect(QStringLiteral("Startbeleg wurde erstellt!"), mrNo);
        nullbelege->click();
        EXPECT_TRUE(wahl.gesehen);
        EXPECT_EQ(prompts->Remaining(), 0);
    }

    // The next morning the card is replaced: "neue Karte" on the page "RKSV 2017" reads the new card at once (its
    // serial into the page), and a beer at table 3 is signed with it.
    void NeueKarte(TRksvStandIn& rksv) {
        uhr->Set(QDateTime(QDate(2026, 12, 16), QTime(10, 0)));
        rksv.Schalter(QStringLiteral("KartenNummer"), QStringLiteral("2"));
        Tisch(3, [&](Tfrm_barverkauf_g& kasse) {
            prompts->AllowMessages();
            RksvSeite(kasse);
            auto* neu = kasse.findChild<QPushButton*>(QStringLiteral("btn_neuekarte"));
            ASSERT_TRUE(neu && neu->isVisible() && neu->isEnabled());
            EXPECT_EQ(neu->text(), QStringLiteral("neue Karte"));
            neu->click();
            auto* serial = kasse.findChild<QLineEdit*>(QStringLiteral("ed_zertifikatseriennummerhex"));
            ASSERT_TRUE(serial);
            EXPECT_EQ(serial->text(), rksv.SeriennummerHex(2));
            Kartenleser(kasse, kKartenleserBereit);
            BarVerkauf(kasse, 2);  // Helles
        });
        NurMeldungen({kNeueKarteGelesen});
    }

    // At noon the card does not answer: the floor plan says so when it opens and the top left waits for the card.
    // The owner goes on with RKSV switched off (the card check's message allows it, the tax office is told) and
    // sells a schnitzel, stored unsigned.
    void KarteFaelltAus(TRksvStandIn& rksv) {
        uhr->Set(QDateTime(QDate(2026, 12, 16), QTime(12, 0)));
        rksv.Schalter(QStringLiteral("Karte"), QStringLiteral("keine"));
        prompts->AllowMessages();
        PlanNeuOeffnen({QStringLiteral("Die Signaturkarte (RKSV) ist nicht bereit:\rKeine Karte gefunden!")});
        Tisch(3, [&](Tfrm_barverkauf_g& kasse) {
            Kartenleser(kasse, QStringLiteral("auf Kartenleser warten"));
            RksvSeite(kasse);
            auto* schalter = kasse.findChild<QCheckBox*>(QStringLiteral("sw_rksv2017"));
            ASSERT_TRUE(schalter && schalter->isEnabled() && schalter->isChecked());
            schalter->click();
            BarVerkauf(kasse, 0);  // Schnitzel
        });
        NurMeldungen();
        EXPECT_EQ(Zeilen(QStringLiteral("BarverkaeufeGastro"), QStringLiteral("JWSString = 'A'")), 1);
    }

    // In the afternoon the card answers again: RKSV switched on in the open till reads it, and "RKSV füllen" (shown
    // by the service key) signs the schnitzel into the chain; pressed again it finds nothing left to sign.
    void RksvFuellen(TRksvStandIn& rksv) {
        uhr->Set(QDateTime(QDate(2026, 12, 16), QTime(15, 0)));
        rksv.Schalter(QStringLiteral("Karte"), QString());
        Tisch(3, [&](Tfrm_barverkauf_g& kasse) {
            RksvSeite(kasse);
            auto* schalter = kasse.findChild<QCheckBox*>(QStringLiteral("sw_rksv2017"));
            ASSERT_TRUE(schalter && schalter->isEnabled() && !schalter->isChecked());
            schalter->click();
            Kartenleser(kasse, kKartenleserBereit);
            RksvSeite(kasse);
            auto* fuellen = kasse.findChild<QPushButton*>(QStringLiteral("btn_rksvfuellen"));
            ASSERT_TRUE(fuellen && fuellen->isVisible() && fuellen->isEnabled());
            EXPECT_EQ(fuellen->text(), QStringLiteral("RKSV füllen"));
            QStringList signiert;
            for (int mal = 0; mal < 2; ++mal) {
                SCOPED_TRACE(mal);
                prompts->Expect(QStringLiteral("Haben Sie die Datenbank extern gesichert?"), mrYes);
                prompts->Expect(QStringLiteral("bitte Nummer eingeben"), mrOk, QStringLiteral("1"));
                prompts->Expect(QStringLiteral("Fertig"));
                fuellen->click();
                EXPECT_EQ(prompts->Remaining(), 0);
                QStringList jws;
                TQuery q(MainDb(), QStringLiteral("select JWSSignatur from BarverkaeufeGastro order by ID_Barverkaufspositionen"));
                for (q.Open(); !q.Eof(); q.Next())
                    jws << q.AsString(QStringLiteral("JWSSignatur"));
                if (mal == 1) {
                    EXPECT_EQ(jws, signiert) << "nothing is signed twice";
                }
                signiert = jws;
            }
            kasse.pc_main->setCurrentWidget(kasse.ts_barverkauf);
        });
        NurMeldungen({QStringLiteral("Haben Sie die Datenbank extern gesichert?"), QStringLiteral("bitte Nummer eingeben"), QStringLiteral("Fertig")});
        EXPECT_EQ(Zeilen(QStringLiteral("BarverkaeufeGastro"), QStringLiteral("JWSString not like '!_R1-%' escape '!'")), 0);
    }

    // The evening: the day closed, then "FA" over the closings of both days listed on the closing page; the file
    // read back by the independent checker: one chain from the first day's start receipt across both cards (a
    // group each), every signature, the counter the sum of every receipt in cents.
    TDepBefund ZweiterTagDep(const QString& aes) {
        uhr->Set(QDateTime(QDate(2026, 12, 16), QTime(22, 30)));
        Tisch(3, [&](Tfrm_barverkauf_g& kasse) {
            prompts->AllowMessages();
            kasse.pc_main->setCurrentWidget(kasse.ts_tagesabrechnungen);
            ASSERT_EQ(kasse.pc_main->currentWidget(), kasse.ts_tagesabrechnungen);
            TGastroSeiteTagesabrechnung& seite = *kasse.SeiteTagesabrechnung();
            prompts->Expect(QStringLiteral("Tagesabrechnung starten?"), mrYes);
            seite.btn_kassa_abrechnen->click();
            EXPECT_EQ(prompts->Remaining(), 0);
            seite.pnl_rechtsaussen->ed_vondatum->setDate(QDate(2026, 12, 15));
            seite.pnl_rechtsaussen->ed_bisdatum->setDate(QDate(2026, 12, 16));
            seite.pnl_rechtsaussen->btn_neuanzeigen->click();
            prompts->Expect(QStringLiteral("Exportdatei DEPExport befindet sich im Ordner"));
            seite.btn_finanzamt->click();
            EXPECT_EQ(prompts->Remaining(), 0);
            kasse.pc_main->setCurrentWidget(kasse.ts_barverkauf);
        });
        NurMeldungen({QStringLiteral("Tagesabrechnung starten?"), QStringLiteral("Exportdatei DEPExport befindet sich im Ordner")});
        EXPECT_EQ(Zeilen(QStringLiteral("BarverkaeufeGastro"), QStringLiteral("Status = 0")), 0);
        return PruefeDep(LiesDatei(home->file(QStringLiteral("Sicherungen/DEPExport15.12.2026-16.12.2026.json"))), QStringLiteral("KASSE1"),
                         QByteArray::fromBase64(aes.toLatin1()));
    }
};

TEST_P(ErsterTagGastroOesterreich, FromAnEmptyFolderToTheDepExport) {
    RV_REQUIRE_TOOL("zbarimg");
    Einrichten();
    TRksvStandIn rksv;
    const QString aes = rksv.AesSchluessel();
    // ---- the till's settings page: waiters and service key as in Germany; the RKSV switch with the cash
    // register's id and its AES key, switched on in the open till, which reads the signature card through the
    // tool; the card terminal and the receipt printer "PDF-Datei". A new RKSV cash box begins its chain with the
    // start receipt: "0 Belege" at the empty table, the kind chosen in its dialog, without opening the plan again
    Tisch(1, [&](Tfrm_barverkauf_g& kasse) {
        kasse.pc_main->setCurrentWidget(kasse.ts_einstellungen);
        ASSERT_EQ(kasse.pc_main->currentWidget(), kasse.ts_einstellungen);
        KellnerUndDienst(kasse);
        RksvEinschaltenUndStartbeleg(kasse, aes);
    });
    NurMeldungen({kFreigabePinText, kWahlGefordert, kStartbelegFrage, QStringLiteral("Startbeleg wurde erstellt!")});
    EXPECT_EQ(Zeilen(QStringLiteral("GastroPositionen"), QStringLiteral("Tischnummer = 1")), 0);
    EXPECT_EQ(Zeilen(QStringLiteral("BarverkaeufeGastro"), QStringLiteral("Artikel = 'STARTBELEG' and BarBetrag = 0")), 1);
    TakeReportPdfDrucke();

    // ---- the first round, the bill split, card and cash, as in Germany
    Tisch(1, [&](Tfrm_barverkauf_g& kasse) { ErsteRunde(kasse); });
    EXPECT_EQ(Zeilen(QStringLiteral("GastroPositionen"), QStringLiteral("Tischnummer = 1")), 5);
    NurMeldungen();
    TeilenUndBezahlen();
    QList<int> nummern = Belege();
    ASSERT_EQ(nummern.size(), 3);
    const int startbeleg = nummern.takeFirst();

    // ---- the day-closing page, the receipt's printed QR code, the cash book, the closing, and "FA"
    QStringList gedruckt;
    Tisch(2, [&](Tfrm_barverkauf_g& kasse) {
        Abschlussseite(kasse, nummern, {QStringLiteral("Kasse ID: KASSE1")}, gedruckt);
        prompts->AllowMessages();
        auto* finanzamt = kasse.SeiteTagesabrechnung()->findChild<QPushButton*>(QStringLiteral("btn_finanzamt"));
        ASSERT_TRUE(finanzamt);
        EXPECT_EQ(finanzamt->text(), QStringLiteral("FA"));
        ASSERT_TRUE(finanzamt->isVisible() && finanzamt->isEnabled());
        finanzamt->click();
        kasse.pc_main->setCurrentWidget(kasse.ts_barverkauf);
    });
    NurMeldungen({kStornoFrage, QStringLiteral("Stornogenerierung abgeschlossen."), QStringLiteral("Tagesabrechnung starten?"),
                  QStringLiteral("Exportdatei DEPExport befindet sich im Ordner")});
    PruefeAbschluss();

    // every receipt (start, card, cash, storno) signed in one chain for the cash register KASSE1, as a compact JWS
    // whose data name the cash register; its stored sums recomputed from its lines
    QMap<int, QString> jws;
    TQuery beleg(MainDb(), QStringLiteral("select Barverkauf_nr, BarBetrag, MWSTABetrag, MWSTBBetrag, NettoABetrag, NettoBBetrag, JWSSignatur "
                                          "from BarverkaeufeGastro where ID_Barverkaufspositionen = ") +
                               kErsteZeile + QStringLiteral(" order by Barverkauf_nr"));
    for (beleg.Open(); !beleg.Eof(); beleg.Next()) {
        const int nr = beleg.AsInteger(QStringLiteral("Barverkauf_nr"));
        SCOPED_TRACE(nr);
        PruefeKopf(beleg, Zahlen(nr));
        jws.insert(nr, beleg.AsString(QStringLiteral("JWSSignatur")));
        const QStringList teile = jws.value(nr).split(QLatin1Char('.'));
        ASSERT_EQ(teile.size(), 3) << jws.value(nr).toStdString();
        const QString daten =
            QString::fromUtf8(QByteArray::fromBase64(teile[1].toLatin1(), QByteArray::Base64UrlEncoding | QByteArray::OmitTrailingEquals));
        EXPECT_TRUE(daten.startsWith(QStringLiteral("_R1-AT"))) << daten.toStdString();
        EXPECT_TRUE(daten.contains(QStringLiteral("_KASSE1_"))) << daten.toStdString();
    }
    ASSERT_EQ(jws.size(), 4);
    ASSERT_TRUE(jws.contains(startbeleg));

    // the cash receipt as printed again: headed by the firm, its QR code (read by zbarimg) the signed data stored
    ASSERT_EQ(gedruckt.size(), 1);
    const QString druck = PdfText(gedruckt.first());
    for (const QString& kopf : Firmenkopf())
        EXPECT_TRUE(druck.contains(kopf)) << kopf.toStdString() << "\n" << druck.toStdString();
    for (const char* muster : {"Gasthaus Muster", "Musterfirma", "ATU12345678"})
        EXPECT_FALSE(druck.contains(QString::fromUtf8(muster))) << muster;
    EXPECT_FALSE(druck.contains(QStringLiteral("ausgefallen"))) << druck.toStdString();
    const QString ordner = home->file(QStringLiteral("scan"));
    ASSERT_TRUE(QDir().mkpath(ordner));
    EXPECT_EQ(QString::fromUtf8(DecodeQrBytes(gedruckt.first(), ordner).trimmed()).toStdString(), RksvCodeText(jws.value(nummern[1])).toStdString());

    // the DEP as "FA" wrote it: one chain from the start receipt, every signature sound to the independent
    // checker, one start receipt and one storno, the turnover counter the receipts' sum in cents
    const QDir sicherungen(home->file(QStringLiteral("Sicherungen")));
    const QStringList dep = sicherungen.entryList({QStringLiteral("DEPExport*.json")}, QDir::Files);
    ASSERT_EQ(dep.size(), 1) << sicherungen.path().toStdString();
    const TDepBefund befund =
        PruefeDep(LiesDatei(sicherungen.filePath(dep.first())), QStringLiteral("KASSE1"), QByteArray::fromBase64(aes.toLatin1()));
    EXPECT_TRUE(befund.Fehler.isEmpty()) << befund.Fehler.join(QLatin1Char('\n')).toStdString();
    EXPECT_EQ(befund.Start, 1);
    EXPECT_EQ(befund.Storno, 1);
    EXPECT_EQ(befund.Ausgefallen, 0);
    EXPECT_EQ(befund.Belege, 4);
    EXPECT_EQ(befund.Umsatz, 380);
    EXPECT_EQ(befund.Jws, jws.values());

    // ---- the next day: a new signature card; the card failing and RKSV switched off meanwhile; the card back,
    // RKSV switched on in the open till and "RKSV füllen"; the closing and "FA" over both days
    NeueKarte(rksv);
    KarteFaelltAus(rksv);
    RksvFuellen(rksv);
    const TDepBefund zweiTage = ZweiterTagDep(aes);
    EXPECT_TRUE(zweiTage.Fehler.isEmpty()) << zweiTage.Fehler.join(QLatin1Char('\n')).toStdString();
    EXPECT_EQ(zweiTage.Gruppen, 2) << "one group per signature card";
    EXPECT_EQ(zweiTage.Start, 1);
    EXPECT_EQ(zweiTage.Storno, 1);
    EXPECT_EQ(zweiTage.Ausgefallen, 0);
    EXPECT_EQ(zweiTage.Belege, 6);
    // the first day's 3,80, a beer of 4,20 and a schnitzel of 14,90
    EXPECT_EQ(zweiTage.Umsatz, 380 + 420 + 1490);
    QStringList alleJws;
    TQuery alle(MainDb(), QStringLiteral("select JWSSignatur from BarverkaeufeGastro where ID_Barverkaufspositionen = ") + kErsteZeile +
                              QStringLiteral(" order by Barverkauf_nr"));
    for (alle.Open(); !alle.Eof(); alle.Next())
        alleJws << alle.AsString(QStringLiteral("JWSSignatur"));
    EXPECT_EQ(zweiTage.Jws, alleJws);
    EXPECT_EQ(zweiTage.Jws.mid(0, 4), jws.values()) << "the first day's receipts are signed as they were";
}

INSTANTIATE_TEST_SUITE_P(Datenbanken, ErsterTagGastroOesterreich,
                         ::testing::Values(TErsterTag{TSqlDialect::SQLite, "SQLite", true}, TErsterTag{TSqlDialect::PostgreSQL, "PostgreSQL", true},
                                           TErsterTag{TSqlDialect::MySQL, "MariaDB", true}),
                         [](const ::testing::TestParamInfo<TErsterTag>& i) { return std::string(i.param.name); });

INSTANTIATE_TEST_SUITE_P(Datenbanken, ErsterTagGastro,
                         ::testing::Values(TErsterTag{TSqlDialect::SQLite, "SQLite"}, TErsterTag{TSqlDialect::PostgreSQL, "PostgreSQL"},
                                           TErsterTag{TSqlDialect::MySQL, "MariaDB"}),
                         [](const ::testing::TestParamInfo<TErsterTag>& i) { return std::string(i.param.name); });

} // namespace
