/*
 * Prints orders on the embedded database and checks the laid-out result by element name: numbers,
 * VAT letters, logo, captions, address lines and language. The layout cases insert position rows,
 * set Session() values or stored page options, and then have Layout build the document for one
 * order number; Texte, Alle and Item read it back. A test reuses one data module for several
 * layouts, so a changed setting or database row has to show in the next one. The last case creates
 * the modules through the start-up registry instead and looks up their statements by name.
 */
#include "auftrag_angebot_testdaten.h"
#include "core/startup.h"

#include <QImage>

namespace {

// The report's rules are the same on every database; they run on the embedded one.
using AuftragReportTest = AuftragAngebotDbTest;

// Lays out one order under three combinations of settings. The letter follows the VAT class of the
// article: A4 is created with class 4 and prints D, and the fifth position uses A1 again and so
// repeats the A.
TEST_P(AuftragReportTest, NumberWithPeriodVatLettersAndZeroAmountsByTheSettings) {
    RV_REQUIRE_DB(*tdb);
    Artikel("A4", "Pfand", 4);
    AuftragsPosition(15, 1, "A1", 1, 10);
    AuftragsPosition(15, 2, "A2", 1, 10);
    AuftragsPosition(15, 3, "A3", 1, 10);
    AuftragsPosition(15, 4, "A4", 1, 10);
    // Quantity 2 at price 0 gives an amount of 0, the row HideZeroAmounts acts on. It comes last
    // so that the checks below reach it with last().
    AuftragsPosition(15, 5, "A1", 2, 0, {{"ArtikelName", "Muster gratis"}});
    Tdm_auftraege dm;
    struct Fall {
        bool periode, symbol, nullLeer;
        const char* nummer;
        QStringList buchstaben;
        const char* nullpreis;
    } faelle[] = {
        {true, true, true, "2024-15", {"A", "B", "C", "D", "A"}, ""},
        {false, true, false, "15", {"A", "B", "C", "D", "A"}, "0,00"},
        {true, false, false, "2024-15", {}, "0,00"},  // without the VAT symbols no letter column
    };
    for (const Fall& f : faelle) {
        Session().PrintPeriodeBeforeNumber = f.periode;
        Session().ShowMwstSymbol = f.symbol;
        Session().HideZeroAmounts = f.nullLeer;
        // DeriveMwstSymbols works on the session as changed above, so it has to come after the
        // assignments and before the layout.
        DeriveMwstSymbols(Session());
        const auto doc = Layout(dm, 15);
        ASSERT_TRUE(doc);
        const auto t = Texte(*doc);
        EXPECT_EQ(t.value(QStringLiteral("ppDBText19")), QLatin1String(f.nummer));
        EXPECT_EQ(Alle(*doc, {QStringLiteral("lbl_mwst2")}), f.buchstaben);
        EXPECT_EQ(t.value(QStringLiteral("lbl_mwst")), f.symbol ? QStringLiteral("MwSt.") : QString());
        // the free sample: neither price nor amount with HideZeroAmounts
        const QStringList preise = Alle(*doc, {QStringLiteral("ppDBText59")});
        const QStringList betraege = Alle(*doc, {QStringLiteral("ppDBText56")});
        // A hidden zero still leaves an entry with empty text, so five positions give five entries
        // in each case. The check also guards last(), which must not be called on an empty list.
        ASSERT_EQ(preise.size(), 5);
        EXPECT_EQ(preise.last(), QLatin1String(f.nullpreis));
        EXPECT_EQ(betraege.last(), QLatin1String(f.nullpreis));
        // Hiding zeros must leave other amounts alone: the first position shows its 1 x 10,00 in
        // each case.
        EXPECT_EQ(betraege.first(), QStringLiteral("10,00"));
    }
    // a customer not charged VAT gets no letters and no VAT column head
    TQuery(Db(), QStringLiteral("update Artikelpositionen set Kunde = 30")).ExecSQL();
    Session().ShowMwstSymbol = true;
    const auto export_ = Layout(dm, 15);
    ASSERT_TRUE(export_);
    EXPECT_TRUE(Alle(*export_, {QStringLiteral("lbl_mwst2"), QStringLiteral("lbl_mwst")}).isEmpty());
    // Four positions at 10,00 and the free sample at 0,00 add up to 40,00, printed on the net
    // line.
    EXPECT_EQ(Texte(*export_).value(QStringLiteral("sum_netto_betrag")), QStringLiteral("40,00"));
}

TEST_P(AuftragReportTest, LogoOnlyFromAFileThatLoadsAndNeverAnError) {
    RV_REQUIRE_DB(*tdb);
    AuftragsPosition(15, 1, "A1", 1, 10);
    Tdm_auftraege dm;
    const QString logo = home->file(QStringLiteral("logo.png"));
    // A real image is written because the logo shows only if its file loads; the path fehlt.png is
    // never created.
    QImage bild(40, 20, QImage::Format_RGB32);
    bild.fill(Qt::darkBlue);
    ASSERT_TRUE(bild.save(logo));
    // The path in double quotes must find the same file as the plain one. A missing file and an
    // empty path give no logo, but the order must still print.
    const QList<std::pair<QString, bool>> faelle = {
        {home->file(QStringLiteral("fehlt.png")), false}, {logo, true}, {QStringLiteral("\"%1\"").arg(logo), true}, {QString(), false}};
    for (const auto& [pfad, gezeigt] : faelle) {
        // The path is bound as a parameter, so its quotes need no escaping in the SQL. The layout
        // that follows has to read the changed row.
        TQuery(Db(), QStringLiteral("update Firmenstamm set LogoPfad = :p")).Param(QStringLiteral("p"), pfad).ExecSQL();
        const auto doc = Layout(dm, 15);
        ASSERT_TRUE(doc) << pfad.toStdString();
        EXPECT_EQ(Item(*doc, QStringLiteral("im_kopf")) != nullptr, gezeigt) << pfad.toStdString();
        EXPECT_NE(Item(*doc, QStringLiteral("ppDBText56")), nullptr);  // the order prints either way
    }
}

TEST_P(AuftragReportTest, CaptionsAddressLinesClerkAndLanguage) {
    RV_REQUIRE_DB(*tdb);
    TQuery(Db(), QStringLiteral("update Kundenstamm set Zusatzname_KU = 'Einkauf' where Kunde = 10")).ExecSQL();
    // Head and foot text are stored with the position rows, so both rows of order 15 get the same
    // map. The foot text is still expected to print once.
    const QVariantMap kopf{{"Kopftext", "Ihre Bestellung vom 1. März"}, {"Fusstext", "Danke!"}};
    AuftragsPosition(15, 1, "A1", 1, 10, kopf);
    QVariantMap zweite = kopf;
    zweite.insert(QStringLiteral("ArtikelName"), QStringLiteral("Mutter rot"));
    AuftragsPosition(15, 2, "A2", 1, 10, zweite);
    // Customer number 0 marks a one-time customer, whose name and address are typed into the row
    // itself.
    AuftragsPosition(16, 1, "A1", 1, 10, {{"Kunde", 0}, {"Name_EKU", "Laufkunde Maier"}, {"Lieferadresse_EKU", "Baustelle Nord"}});
    TBelegSeitenOptionen o;
    o.Bearbeiter = QStringLiteral(" Frau Lang ");
    o.Firmenkopf = false;
    // The page options are stored per document kind and must be in place before the layout. The
    // blanks around the clerk's name are there to be trimmed, and the company head is switched
    // off.
    StoreBelegSeitenOptionen(baAuftrag, o);
    Session().PrintFoldLines = true;
    Tdm_auftraege dm;

    auto doc = Layout(dm, 15);
    ASSERT_TRUE(doc);
    auto t = Texte(*doc);
    EXPECT_EQ(t.value(QStringLiteral("lbl_auftragsnummer")), QStringLiteral("Auftrag Nr."));
    EXPECT_EQ(t.value(QStringLiteral("lbl_auftragsdatum")), QStringLiteral("Auftragsdatum:"));
    EXPECT_EQ(t.value(QStringLiteral("ppAuftragsdatum")), QStringLiteral("05.03.2024"));
    EXPECT_EQ(t.value(QStringLiteral("lbl_bearbeiter_au")), QStringLiteral("Frau Lang"));
    EXPECT_EQ(t.value(QStringLiteral("ppDBText17")), QStringLiteral("Huber GmbH"));
    EXPECT_EQ(t.value(QStringLiteral("ppDBText23")), QStringLiteral("Einkauf"));
    EXPECT_EQ(t.value(QStringLiteral("ppDBText18")), QStringLiteral("10"));
    EXPECT_EQ(t.value(QStringLiteral("me_kopftext")), QStringLiteral("Ihre Bestellung vom 1. März"));
    EXPECT_EQ(Alle(*doc, {QStringLiteral("ppFusstext")}), QStringList({QStringLiteral("Danke!")}));
    EXPECT_EQ(Item(*doc, QStringLiteral("me_firmenkopf")), nullptr);
    EXPECT_NE(Item(*doc, QStringLiteral("ppLine3")), nullptr);
    EXPECT_EQ(t.value(QStringLiteral("ed_firma_kurz")), QStringLiteral("Velmar KG,Ringstraße 1,8010 Graz"));

    // English: translated captions and names, the typed name in every language; the order captions have only
    // German defaults
    Session().BelegSprache = 1;
    doc = Layout(dm, 15);
    ASSERT_TRUE(doc);
    t = Texte(*doc);
    // The first row has no typed name and takes the English article name; the second keeps the
    // name typed for it.
    EXPECT_EQ(Alle(*doc, {QStringLiteral("fe_name_ar")}), QStringList({QStringLiteral("Screw M8"), QStringLiteral("Mutter rot")}));
    EXPECT_EQ(t.value(QStringLiteral("lbl_kunde")), QStringLiteral("Cust.Nr.:"));
    EXPECT_EQ(t.value(QStringLiteral("lbl_gesamtbetrag")), QStringLiteral("Total amount EUR"));
    EXPECT_EQ(t.value(QStringLiteral("lbl_auftragsnummer")), QStringLiteral("Auftrag Nr."));
    TBelegTexte::Speichern(QStringLiteral("ed_auftragsnummerreport_au"), 1, QStringLiteral("Order No."));
    doc = Layout(dm, 15);
    ASSERT_TRUE(doc);
    EXPECT_EQ(Texte(*doc).value(QStringLiteral("lbl_auftragsnummer")), QStringLiteral("Order No."));
    EXPECT_EQ(dm.report.MwstWort, QStringLiteral("VAT"));
    // Back to language 0, so that order 16 is not laid out in English.
    Session().BelegSprache = 0;

    // a one-time customer: the typed name, no customer number; an order prints no delivery address
    doc = Layout(dm, 16);
    ASSERT_TRUE(doc);
    t = Texte(*doc);
    EXPECT_EQ(t.value(QStringLiteral("ppName_EKU")), QStringLiteral("Laufkunde Maier"));
    // value() gives an empty string for a missing element too, so this holds whether the field is
    // left out or printed empty. The nullptr checks below are stricter: the element must not be
    // there.
    EXPECT_EQ(t.value(QStringLiteral("ppDBText18")), QString());
    EXPECT_EQ(Item(*doc, QStringLiteral("ppLieferadresse_EKU")), nullptr);
    EXPECT_EQ(Item(*doc, QStringLiteral("ppDBText17")), nullptr);
}

TEST_P(AuftragReportTest, TheProgramMakesTheOrderAndOfferModulesByName) {
    RV_REQUIRE_DB(*tdb);
    // Creating a module by name also sets its global pointer, which the checks below rely on.
    ASSERT_TRUE(CreateRegisteredInstance(QStringLiteral("dm_auftraege")));
    ASSERT_TRUE(CreateRegisteredInstance(QStringLiteral("dm_auftrag_vorschau")));
    ASSERT_TRUE(CreateRegisteredInstance(QStringLiteral("dm_angebote")));
    ASSERT_TRUE(dm_auftraege && dm_auftrag_vorschau && dm_angebote);
    const QList<std::pair<const char*, QStringList>> module = {
        {"dm_auftraege",
         {"tbl_auftragerfassen", "qry_au_positionen", "qry_auftrag_loeschen", "qry_au_perioden", "qry_letzte_AU_Nummer_holen",
          "qry_neue_AU_Nummer_ermitteln", "qry_au_freienummern", "qry_au_nummer_speichern", "qry_auftraege_uebersicht",
          "qry_auftraege_uebersicht_details", "qry_auftrag_markieren", "qry_auftraeg_auswahlmenge_nullsetzen", "qry_ls_zu_auftrag",
          "qry_re_zu_auftrag", "qry_MengeAuftragBereitsGeliefert", "qry_MengeAuftragBereitsVerrechnet",
          "qry_MengeAuftragBereitsBarverkauf", "qry_auftrag"}},
        {"dm_auftrag_vorschau", {"qry_au_positionen", "qry_ArtikelpositionenVorschau_BenutzerSession_Loeschen", "qry_auftrag"}},
        {"dm_angebote",
         {"tbl_angeboterfassen", "qry_an_positionen", "qry_angebot_loeschen", "qry_textbausteine", "qry_textbaustein_druck",
          "qry_baustein_in_vorlage", "qry_baustein_in_angebot", "qry_vorlagen", "qry_vorlage_vorhanden",
          "qry_vorlage_vorhanden_loeschen", "qry_als_vorlage_speichern", "qry_vorlage_Loeschen", "qry_an_perioden",
          "qry_letzte_AN_Nummer_holen", "qry_neue_AN_Nummer_ermitteln", "qry_an_freienummern", "qry_an_nummer_speichern",
          "qry_angebote_uebersicht", "qry_angebote_uebersicht_details", "qry_Artikelpositionen_BenutzerSession_Loeschen",
          "qry_Artikelpositionen_Temporaer_Loeschen", "qry_angebot"}},
    };
    // findChild matches both the type and the object name, so a statement that is renamed, or not
    // a child of its module, fails here with module and name in the message.
    for (const auto& [modul, abfragen] : module)
        for (const QString& name : abfragen)
            EXPECT_TRUE(Instance(QLatin1String(modul))->findChild<TBelegAbfrage*>(name)) << modul << " " << name.toStdString();
    // The entry table is found by document kind and must be the very object the module owns, not a
    // second one.
    EXPECT_EQ(FindErfassungsTabelle(baAuftrag), dm_auftraege->tbl_auftragerfassen);
    EXPECT_EQ(FindErfassungsTabelle(baAngebot), dm_angebote->tbl_angeboterfassen);
    // The modules made by name outlive the pointers used here, so the test ends by destroying
    // them.
    DestroyInstances();
}

// The TEST_P bodies run once for each dialect listed here; another value would run them on that
// database as well.
INSTANTIATE_TEST_SUITE_P(Eingebettet, AuftragReportTest, ::testing::Values(TSqlDialect::SQLite), DialectParamName);

}  // namespace
