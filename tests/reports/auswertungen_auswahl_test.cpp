#include "reports/frm_auswertungen.h"

#include "../core/report/report_test_util.h"
#include "core/clock.h"
#include "core/session.h"
#include "core/startup.h"
#include "core/uebergabe.h"
#include "reports/reports_instances.h"
#include "reports/seite_kundenartikel.h"
#include "reports/seite_kundenzuartikel.h"
#include "reports/seite_lagerchronik.h"
#include "reports/seite_tagesumsaetze.h"
#include "support/rulesdb.h"

#include <QAbstractButton>
#include <QCheckBox>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QTableView>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>

namespace {

TEST(AuswertungsSortierung, TitleClicksAlternateAndAnotherColumnStartsAscending) {
    TAuswertungsModell m;
    TAuswertungsListe l;
    l.Felder = {QStringLiteral("Artikel"), QStringLiteral("Menge"), QStringLiteral("Zeit")};
    l.Zeilen = {{QStringLiteral("B"), 2.0, QDateTime(QDate(2026, 3, 2), QTime(8, 0))},
                {QStringLiteral("A"), 10.0, QDateTime(QDate(2026, 3, 1), QTime(9, 0))},
                {QStringLiteral("C"), -1.0, QVariant()}};
    m.Setze(l, {}, {});
    const auto spalte = [&](int c) {
        QStringList werte;
        for (int r = 0; r < m.rowCount(); ++r)
            werte << m.Liste().Wert(r, QStringLiteral("Artikel")).toString();
        return werte.join(QString());
    };
    const struct {
        int klick;
        const char *sortierung, *reihe;
    } schritte[] = {
        {0, "Artikel  ASC", "ABC"},  {0, "Artikel DESC", "CBA"}, {0, "Artikel  ASC", "ABC"},
        {1, "Menge  ASC", "CBA"},    {1, "Menge DESC", "ABC"},   {2, "Zeit  ASC", "CAB"},
        {2, "Zeit DESC", "BAC"},     {0, "Artikel  ASC", "ABC"},
    };
    for (const auto& s : schritte) {
        m.TitelKlick(s.klick);
        EXPECT_EQ(m.Sortierung(), QString::fromLatin1(s.sortierung));
        EXPECT_EQ(spalte(0), QString::fromLatin1(s.reihe)) << s.sortierung;
    }
    m.Setze(l, {}, {});  // a new list starts unsorted
    EXPECT_TRUE(m.Sortierung().isEmpty());
    m.TitelKlick(1);
    EXPECT_EQ(m.Sortierung(), QStringLiteral("Menge  ASC"));
}

TEST(AuswertungsExport, ProgressText) {
    const struct {
        int position, maximum;
        const char* text;
    } faelle[] = {{0, 0, ""}, {0, 3, "Exporting (0% finished)"}, {1, 3, "Exporting (33% finished)"},
                  {2, 3, "Exporting (67% finished)"}, {3, 3, "Exporting (100% finished)"}, {1, 8, "Exporting (13% finished)"}};
    for (const auto& f : faelle)
        EXPECT_EQ(ExportFortschrittText(f.position, f.maximum), QString::fromLatin1(f.text));
}

// Customer 5 of firm 1 bought A1 and B2 by invoice; one receipt of one day closing.
class AuswertungenAuswahlTest : public RulesDbTest {
protected:
    void SetUp() override {
        RulesDbTest::SetUp();
        if (!tdb->Available())
            return;
        SetFixedNow(QDateTime(QDate(2026, 12, 12), QTime(10, 0)));
        Session().CurrentFirma = 1;
        InsertRow(Db(), QStringLiteral("Kundenstamm"), {{QStringLiteral("Firma"), 1}, {QStringLiteral("Kunde"), 5},
                                                         {QStringLiteral("Name_KU"), QStringLiteral("Huber")}, {QStringLiteral("Aktiv"), 1}});
        int id = 0;
        for (const auto& [nr, name, menge] : {std::tuple{"B2", "Apfelsaft", 3.0}, std::tuple{"A1", "Zitrone", 0.5}}) {
            InsertRow(Db(), QStringLiteral("Artikelstamm"), {{QStringLiteral("Artikel"), QString::fromLatin1(nr)}, {QStringLiteral("Name_AR"), QString::fromLatin1(name)}});
            InsertRow(Db(), QStringLiteral("Artikelpositionen"),
                      {{QStringLiteral("ID_Artikelpositionen"), ++id}, {QStringLiteral("Firma"), 1}, {QStringLiteral("Kunde"), 5},
                       {QStringLiteral("Artikel"), QString::fromLatin1(nr)}, {QStringLiteral("Periode_re"), 2026}, {QStringLiteral("Rechnung_nr"), id},
                       {QStringLiteral("Rechnungsdatum"), QDateTime(QDate(2026, 12, 1), QTime())}, {QStringLiteral("Menge"), menge}});
        }
        InsertRow(Db(), QStringLiteral("Barverkaeufe"),
                  {{QStringLiteral("ID_Barverkaufspositionen"), 1}, {QStringLiteral("Firma"), 1}, {QStringLiteral("Kassa"), 1},
                   {QStringLiteral("Kunde"), 5}, {QStringLiteral("Artikel"), QStringLiteral("A1")}, {QStringLiteral("Periode_bv"), 2026},
                   {QStringLiteral("Barverkauf_nr"), 1}, {QStringLiteral("Erfassung"), QDateTime(QDate(2026, 12, 2), QTime(9, 30))},
                   {QStringLiteral("Menge"), 2}, {QStringLiteral("BarBetrag"), 8.4}, {QStringLiteral("Status"), 1},
                   {QStringLiteral("Zahlungsart"), 0}, {QStringLiteral("Tagesabrechnung"), QDateTime(QDate(2026, 12, 2), QTime(19, 0))},
                   {QStringLiteral("TagesabrechnungNummer"), 1}});
    }
    void TearDown() override {
        RegisterAuswahlOpener(QStringLiteral("Tfrm_kundenstammdaten"), nullptr);
        RegisterAuswahlOpener(QStringLiteral("Tfrm_artikelstammdaten"), nullptr);
        TSeiteTagesumsaetze::DateiWahl = nullptr;
        TSeiteTagesumsaetze::DateiOeffnen = nullptr;
        TSeiteTagesumsaetze::FortschrittBeobachter = nullptr;
        ClearFixedNow();
        RulesDbTest::TearDown();
    }
    static QPointer<Tfrm_auswertungen> Oeffnen() {
        RegisterReportsInstances();
        EXPECT_TRUE(OpenRegisteredForm(QStringLiteral("Tfrm_auswertungen")));
        return frm_auswertungen;
    }
    static void Schliessen(QPointer<Tfrm_auswertungen> f) {
        f->close();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
};

// F5 in a number field opens the master form as a picker on the field's number; its hand-over fills the
// field (and the name label where the page has one).
TEST_P(AuswertungenAuswahlTest, F5OpensTheMasterPickersAndTheirHandOverFillsTheFields) {
    RV_REQUIRE_DB(*tdb);
    QList<std::pair<TAufrufKontext, QString>> geoeffnet;
    for (const char* form : {"Tfrm_kundenstammdaten", "Tfrm_artikelstammdaten"})
        RegisterAuswahlOpener(QString::fromLatin1(form), [&](TAufrufKontext code, const QString& nr) { geoeffnet << std::pair{code, nr}; });
    QPointer<Tfrm_auswertungen> f = Oeffnen();
    struct Fall {
        QLineEdit* feld;
        QLabel* name;
        TAufrufKontext code;
    };
    const Fall faelle[] = {{f->ts_kundenartikel->ed_kunde_ka, f->ts_kundenartikel->ed_kunde_ka_name, akAuswertungKunde},
                           {f->ts_kundenzuartikel->ed_artikel, f->ts_kundenzuartikel->lbl_artikel_name, akAuswertungArtikel},
                           {f->ts_lagerchronik->ed_artikel2, nullptr, akAuswertungArtikel2}};
    for (const Fall& fall : faelle) {
        SCOPED_TRACE(fall.feld->objectName().toStdString());
        geoeffnet.clear();
        fall.feld->setText(QStringLiteral(" 7 "));
        QTest::keyClick(fall.feld, Qt::Key_F5);
        ASSERT_EQ(geoeffnet.size(), 1);
        EXPECT_EQ(geoeffnet[0].first, fall.code);
        EXPECT_EQ(geoeffnet[0].second, QStringLiteral("7"));
        const QString nameVorher = fall.name ? fall.name->text() : QString();
        const TUebergabeErgebnis e = fall.code == akAuswertungKunde
                                         ? UebergebeKunde(fall.code, {1, 9, QStringLiteral("Maier"), QString(), QString()})
                                         : UebergebeArtikel(fall.code, {QStringLiteral("9"), QStringLiteral("Maier")});
        EXPECT_EQ(e, TUebergabeErgebnis::Uebernommen);
        EXPECT_EQ(fall.feld->text(), QStringLiteral("9"));
        if (fall.name) {
            EXPECT_EQ(fall.name->text(), QStringLiteral("Maier")) << nameVorher.toStdString();
        }
    }
    // the look-up button does the same as F5
    geoeffnet.clear();
    auto* knopf = f->findChild<QAbstractButton*>(QStringLiteral("ed_kunde_ka_knopf"));
    ASSERT_TRUE(knopf);
    QTest::mouseClick(knopf, Qt::LeftButton);
    ASSERT_EQ(geoeffnet.size(), 1);
    EXPECT_EQ(geoeffnet[0].first, akAuswertungKunde);
    Schliessen(f);
    // no form to take it: the master form stays open
    EXPECT_NE(UebergebeKunde(akAuswertungKunde, {1, 9, QStringLiteral("Maier"), QString(), QString()}), TUebergabeErgebnis::Uebernommen);
}

// A title click sorts the page's grid; the takings and day-closing grids do not take part.
TEST_P(AuswertungenAuswahlTest, TitleClickSortsTheArticlesOfACustomer) {
    RV_REQUIRE_DB(*tdb);
    QPointer<Tfrm_auswertungen> f = Oeffnen();
    TSeiteKundenartikel* s = f->ts_kundenartikel;
    s->ed_kunde_ka->setText(QStringLiteral("5"));
    s->cb_mengensummieren1->setChecked(true);
    s->btn_artikelanzeigenClick();
    const auto erste = [&] { return s->Modell->Liste().Wert(0, QStringLiteral("Artikel")).toString(); };
    ASSERT_EQ(s->gr_kundenartikel->model()->rowCount(), 2);
    EXPECT_EQ(erste(), QStringLiteral("B2"));  // by name: Apfelsaft first
    // the servers spell the field names their own way
    const int artikel = s->Modell->Felder().indexOf(QRegularExpression(QStringLiteral("^artikel$"), QRegularExpression::CaseInsensitiveOption));
    const int menge = s->Modell->Felder().indexOf(QRegularExpression(QStringLiteral("^gesamtmenge$"), QRegularExpression::CaseInsensitiveOption));
    Q_EMIT s->gr_kundenartikel->horizontalHeader()->sectionClicked(artikel);
    EXPECT_EQ(erste(), QStringLiteral("A1"));
    Q_EMIT s->gr_kundenartikel->horizontalHeader()->sectionClicked(artikel);
    EXPECT_EQ(erste(), QStringLiteral("B2"));
    Q_EMIT s->gr_kundenartikel->horizontalHeader()->sectionClicked(menge);
    EXPECT_EQ(erste(), QStringLiteral("A1"));  // 2.5 pieces before 3
    EXPECT_EQ(s->Modell->Sortierung().compare(QStringLiteral("Gesamtmenge  ASC"), Qt::CaseInsensitive), 0);
    f->ts_tagesumsaetze->btn_tagesabrechnungenClick();
    Q_EMIT f->ts_tagesumsaetze->gr_tagesabrechnungen->horizontalHeader()->sectionClicked(0);
    EXPECT_TRUE(f->ts_tagesumsaetze->Modell->Sortierung().isEmpty());
    s->cb_mengensummieren1->setChecked(false);  // the form keeps it for the next case
    Schliessen(f);
}

// The save dialog proposes the folder and name chosen last, also after a restart; a progress dialog shows
// the rows as they are written.
TEST_P(AuswertungenAuswahlTest, SaveDialogRemembersTheFileAndProgressIsShown) {
    RV_REQUIRE_DB(*tdb);
    QTemporaryDir dir;
    QStringList vorschlaege;
    TSeiteTagesumsaetze::DateiWahl = [&](QWidget*, const QString& v) -> QString {
        vorschlaege << v;
        return dir.path() + QStringLiteral("/Umsatz.xlsx");
    };
    TSeiteTagesumsaetze::DateiOeffnen = [](const QString&) {};
    QList<std::tuple<int, int, QString>> fortschritt;
    TSeiteTagesumsaetze::FortschrittBeobachter = [&](int p, int m, const QString& t) { fortschritt << std::tuple{p, m, t}; };
    QPointer<Tfrm_auswertungen> f = Oeffnen();
    f->ts_tagesumsaetze->SetSpeicherDatei(QString());  // the settings store of the test run may hold an earlier case's choice
    f->ts_tagesumsaetze->btn_tagesabrechnungenClick();
    f->ts_tagesumsaetze->btn_tagesabrechnungenexportierenClick();
    f->ts_tagesumsaetze->btn_tagesabrechnungenexportierenClick();
    ASSERT_EQ(vorschlaege.size(), 2);
    EXPECT_EQ(vorschlaege[0], QStringLiteral("Tagesumsaetze.xlsx"));
    EXPECT_EQ(vorschlaege[1], dir.path() + QStringLiteral("/Umsatz.xlsx"));
    EXPECT_TRUE(QFile::exists(dir.path() + QStringLiteral("/Umsatz.xlsx")));
    ASSERT_FALSE(fortschritt.isEmpty());
    EXPECT_EQ(fortschritt.front(), (std::tuple{0, 1, QStringLiteral("Exporting (0% finished)")}));
    EXPECT_EQ(fortschritt.back(), (std::tuple{1, 1, QStringLiteral("Exporting (100% finished)")}));
    Schliessen(f);
    QPointer<Tfrm_auswertungen> wieder = Oeffnen();
    wieder->ts_tagesumsaetze->btn_tagesabrechnungenClick();
    wieder->ts_tagesumsaetze->btn_tagesabrechnungenexportierenClick();
    ASSERT_EQ(vorschlaege.size(), 3);
    EXPECT_EQ(vorschlaege[2], dir.path() + QStringLiteral("/Umsatz.xlsx"));
    wieder->ts_tagesumsaetze->SetSpeicherDatei(QString());
    Schliessen(wieder);
}

INSTANTIATE_TEST_SUITE_P(Dialekte, AuswertungenAuswahlTest, AllDialects(), DialectParamName);

}  // namespace
