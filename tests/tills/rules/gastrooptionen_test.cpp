// The option list of the restaurant till without the form: the pages, the defaults the till starts with, the
// range a hand-edited stored value is held to, and the small rules of the option pages.

#include "tills/rules/gastrooptionen.h"
#include "tills/rules/gastrozugang.h"

#include <QDate>
#include <QSet>
#include <gtest/gtest.h>

namespace {

// Titles are compared by position, which fixes the tab order. The page names are collected on the
// way and then used to check the options in both directions: no option names an unknown page, and
// no page is left without options.
TEST(GastroOptionen, ThirteenPagesInTabOrderAndEveryOptionOnOneOfThem) {
    const QStringList titel{"Einstellungen 1", "Einstellungen 2", "Einstellungen 3", "BON-Drucker", "TSE-KassenSichV", "RKSV 2017",
                            "Zahlungsterminal", "Kundendisplay", "Happyhour", "Sonstiges", "Schankanlage", "Scanner", "Email-Rechnung"};
    // This has to be an ASSERT, because the loop below reads the pages by index and must not run
    // past a shorter list.
    ASSERT_EQ(GastroOptionenSeiten().size(), 13);
    QSet<QString> seiten;
    for (int i = 0; i < 13; ++i) {
        EXPECT_EQ(GastroOptionenSeiten().at(i).Titel, titel.at(i));
        seiten.insert(GastroOptionenSeiten().at(i).Name);
    }
    QSet<QString> namen;
    for (const TGastroOption& o : GastroOptionen()) {
        // An empty page name is allowed: such an option belongs to no page but still has to have a
        // unique name.
        EXPECT_TRUE(o.Seite.isEmpty() || seiten.contains(o.Seite)) << o.Name.toStdString();
        // GastroOption finds an option by its name alone, so a second one of the same name could
        // not be told from the first.
        EXPECT_FALSE(namen.contains(o.Name)) << "twice: " << o.Name.toStdString();
        namen.insert(o.Name);
    }
    for (const QString& seite : seiten)
        EXPECT_FALSE(GastroOptionenDerSeite(seite).isEmpty()) << seite.toStdString();
}

TEST(GastroOptionen, TheTillStartsWithTheDesignDefaults) {
    // The defaults keep their kind: the number of the till starts as the text "1",
    // cb_mwstausserhaus as the whole number 1 and ed_umrechnungzw as the decimal 1.0.
    struct Fall {
        const char* name;
        QVariant standard;
    };
    const Fall faelle[] = {
        {"ed_kassanummer", QStringLiteral("1")},
        {"cb_fenster", false},
        {"ed_a1", QStringLiteral("kein Angestellter")},
        {"ed_nra20", QStringLiteral("-1")},
        {"rg_angestelltenmerken", 2},
        {"cb_kuechenbon", true},
        {"cb_schankbon", true},
        {"cb_gebaeckbon", true},
        {"cb_einzelkuechenbon", false},
        {"ed_btext5", QStringLiteral("blutig")},
        {"ed_btext7", QStringLiteral("medium well")},
        {"ed_btext8", QStringLiteral("durch")},
        {"ed_btext9", QStringLiteral("Frei 1")},
        {"ed_btext16", QStringLiteral("Frei 8")},
        {"ed_lagerort", QStringLiteral("-17")},
        {"cb_lagerort", QStringLiteral("kein Lagerort")},
        {"ed_signalkassenlade", QStringLiteral("A")},
        {"cb_comport", 0},
        {"cb_mwstausserhaus", 1},
        {"cb_plu", false},
        {"cb_menge_waehlbar", true},
        {"cb_keinkellnerzettel", false},
        {"cb_artikelbilder", true},
        {"ed_schriftgroesse", 10},
        {"cb_artikelverschieben", true},
        {"rg_schaltknopfwahl", 4},
        {"ed_AufschlagBankomatkarte", 0.0},
        {"ed_baude", 6},
        {"ed_databits", 8},
        {"cb_drucker1", QStringLiteral("Default")},
        {"cb_papier5", QStringLiteral("Custom")},
        {"ed_anzahl_3", 1},
        {"cb_ansteuerungJ", 0},
        {"ed_floskel1", QStringLiteral("Danke für ihren Besuch")},
        {"ed_floskel2", QStringLiteral("Auf Wiedersehen")},
        {"cb_firma", true},
        {"ed_umrechnungzw", 1.0},
        {"lbl_tickettextmerken", QStringLiteral("Ticket")},
        {"cb_kuecheninfo", true},
        {"cb_bondrucktagesabrechnungen", true},
        {"ed_kassenID", QStringLiteral("KASSE1")},
        {"sw_happyhour", false},
        {"sw_scanner", false},
        {"cbs_sonstiges", true},
    };
    for (const Fall& f : faelle) {
        const std::optional<TGastroOption> o = GastroOption(QLatin1String(f.name));
        // An unknown name gives an empty optional, which must not be dereferenced in the next
        // line.
        ASSERT_TRUE(o) << f.name;
        EXPECT_EQ(o->Standard, f.standard) << f.name;
    }
    // The default of a selection list is a position, not the value shown: 6 picks the seventh
    // entry, 9600.
    EXPECT_EQ(GastroOption(QStringLiteral("ed_baude"))->Eintraege.at(6), QStringLiteral("9600"));
    // In this list position and text agree only because it starts at "0" and has no gaps.
    EXPECT_EQ(GastroOption(QStringLiteral("ed_databits"))->Eintraege.at(8), QStringLiteral("8"));
    // The dispenser's line lists, stored by position: an index stored by an earlier version still names the
    // same setting.
    const struct {
        const char* name;
        QStringList eintraege;
    } listen[] = {
        {"ed_databits", {"0", "1", "2", "3", "4", "5", "6", "7", "8", "9", "10", "11", "12"}},
        {"ed_parity", {"None", "Odd", "Even", "Mark", "Space"}},
        {"ed_flowcontrol", {"None", "RTS-CTS", "XOn - Xoff"}},
    };
    // The whole lists are compared, not just the default entries. An entry put in before "Even"
    // would leave the default 0 untouched, yet a stored 2 would then select another parity.
    for (const auto& l : listen) {
        const std::optional<TGastroOption> o = GastroOption(QLatin1String(l.name));
        ASSERT_TRUE(o) << l.name;
        EXPECT_EQ(o->Eintraege, l.eintraege) << l.name;
        // currentIndex is the property that gets stored, which is why the order of the entries
        // counts.
        EXPECT_EQ(o->Eigenschaft(), QStringLiteral("currentIndex")) << l.name;
    }
    EXPECT_EQ(GastroOption(QStringLiteral("ed_parity"))->Standard.toInt(), 0);
    EXPECT_EQ(GastroOption(QStringLiteral("ed_flowcontrol"))->Standard.toInt(), 0);
    // The counter-sale instructions quote the option's caption as it stands.
    EXPECT_EQ(GastroOption(QStringLiteral("cb_schankkuechengebaeckbeiabrechnung"))->Beschriftung, QStringLiteral("Schankbon etc. auch bei Abrechnung dru."));
    EXPECT_EQ(GastroOption(QStringLiteral("cb_comport"))->Eintraege.size(), 20);
}

// The boxes on the page and the names the rule reads come from two separate functions. A box
// missing from the rule would do nothing when ticked, and a name missing from the page could never
// be ticked, so the two sets have to be equal.
TEST(GastroOptionen, TheHappyHourGridHasABoxForEveryHourTheRuleReads) {
    QSet<QString> boxen;
    for (const TGastroOption& o : GastroOptionenDerSeite(QStringLiteral("ts_happyhour")))
        if (o.Name != QLatin1String("sw_happyhour"))
            boxen.insert(o.Name);
    // Seven days with 21 boxes each make 147; the page's main switch was left out of the set
    // above.
    EXPECT_EQ(boxen.size(), 7 * 21);
    const QStringList regel = HappyHourBoxen();
    EXPECT_EQ(boxen, QSet<QString>(regel.begin(), regel.end()));
    // The comparison above would still hold if both sides had gained the same unwanted box, so
    // some names that must not exist are checked one by one.
    for (const char* ohne : {"cb_m5", "cb_d6", "cb_so7", "cb_m0"})
        EXPECT_FALSE(boxen.contains(QLatin1String(ohne))) << ohne;
}

// A stored entry has the form name.property, such as cb_plu.checked. Options of the kind Geheim
// must have no entry in that list and must name a key of their own instead.
TEST(GastroOptionen, SecretsNeverReachTheSettingsStore) {
    const QStringList liste = GastroOptionenSpeicherliste();
    for (const char* geheim : {"ed_pin", "ed_puk", "ed_zeitpin", "ed_passwort", "ed_benutzerschluessel"}) {
        const std::optional<TGastroOption> o = GastroOption(QLatin1String(geheim));
        ASSERT_TRUE(o) << geheim;
        EXPECT_EQ(o->Art, TGastroOptionArt::Geheim) << geheim;
        EXPECT_FALSE(o->GeheimSchluessel.isEmpty()) << geheim;
        // The dot is part of the prefix, so that ed_pin is not mistaken for a longer name that
        // merely begins the same way.
        for (const QString& eintrag : liste)
            EXPECT_FALSE(eintrag.startsWith(QLatin1String(geheim) + QLatin1Char('.'))) << geheim;
    }
    EXPECT_TRUE(liste.contains(QStringLiteral("cb_plu.checked")));
    // An option can have more than one entry: here both the tick and the enabled state are kept.
    EXPECT_TRUE(liste.contains(QStringLiteral("sw_kassenbuchg.checked")));
    EXPECT_TRUE(liste.contains(QStringLiteral("sw_kassenbuchg.enabled")));
    EXPECT_TRUE(liste.contains(QStringLiteral("ed_kassenID.enabled")));
}

// Two outcomes are kept apart. A value of the right kind but out of range moves to the nearest
// limit, so a font size of 99 becomes 30 and 3 becomes 8; a value that cannot be read as the kind
// at all gives an empty optional.
TEST(GastroOptionen, AHandEditedValueIsHeldToItsRange) {
    struct Fall {
        const char* name;
        // Mostly texts, as a settings file delivers them. QSettings reads an unquoted comma in an
        // INI value as a list, so a company name with a comma arrives in two parts and has to be
        // joined again with ", ".
        QVariant gespeichert;
        QVariant erwartet;  // invalid: not a value of the kind, the default stays
    };
    // Some rows guard special paths: 99999999999999 does not fit a 32-bit integer but must still
    // end at 30 instead of being rejected; "nan" passes QString's number conversion and must be
    // refused nevertheless; a date counts only in the form year-month-day.
    const Fall faelle[] = {
        {"ed_schriftgroesse", QStringLiteral("99"), 30},
        {"ed_schriftgroesse", QStringLiteral("3"), 8},
        {"ed_schriftgroesse", QStringLiteral("12"), 12},
        {"ed_schriftgroesse", QStringLiteral("groß"), QVariant()},
        {"ed_schriftgroesse", QStringLiteral("99999999999999"), 30},
        {"ed_zeitaktualisieren", QStringLiteral("0"), 60000},
        {"ed_anzahl_1", QStringLiteral("0"), 1},
        {"ed_anzahl_a4", QStringLiteral("11"), 10},
        {"cb_mwstausserhaus", QStringLiteral("7"), 3},
        {"cb_mwstausserhaus", QStringLiteral("-1"), 0},
        {"rg_schaltknopfwahl", QStringLiteral("9"), 4},
        {"cb_ansteuerungK", QStringLiteral("2"), 2},
        {"cb_plu", QStringLiteral("true"), true},
        {"cb_plu", QStringLiteral("0"), false},
        {"cb_plu", QStringLiteral("vielleicht"), QVariant()},
        {"ed_AufschlagKreditkarte", QStringLiteral("2.5"), 2.5},
        {"ed_AufschlagKreditkarte", QStringLiteral("nan"), QVariant()},
        {"ed_firma", QStringList{QStringLiteral("Gasthaus"), QStringLiteral("Inh. Muster")}, QStringLiteral("Gasthaus, Inh. Muster")},
        {"ed_dsfinv_von", QStringLiteral("2025-03-01"), QDate(2025, 3, 1)},
        {"ed_dsfinv_von", QStringLiteral("1.3.2025"), QVariant()},
    };
    for (const Fall& f : faelle) {
        const std::optional<TGastroOption> o = GastroOption(QLatin1String(f.name));
        ASSERT_TRUE(o) << f.name;
        const std::optional<QVariant> wert = PruefeGastroOption(*o, f.gespeichert);
        // An invalid QVariant in the table stands for a rejected value, so there is nothing left
        // to compare in that row.
        if (!f.erwartet.isValid()) {
            EXPECT_FALSE(wert) << f.name << " " << f.gespeichert.toString().toStdString();
            continue;
        }
        ASSERT_TRUE(wert) << f.name << " " << f.gespeichert.toString().toStdString();
        EXPECT_EQ(*wert, f.erwartet) << f.name << " " << f.gespeichert.toString().toStdString();
    }
}

TEST(GastroOptionen, StorageLocationAndTableNumberRules) {
    // The number is passed on as it is, even the negative -17, which is also the default of
    // ed_lagerort.
    EXPECT_EQ(LagerortNachAuswahl(true, false, -17), QStringLiteral("-17"));
    EXPECT_EQ(LagerortNachAuswahl(true, false, 3), QStringLiteral("3"));
    // With the first flag off or the second one on, the number is ignored and the result is -1.
    EXPECT_EQ(LagerortNachAuswahl(false, false, 3), QStringLiteral("-1"));
    EXPECT_EQ(LagerortNachAuswahl(true, true, 3), QStringLiteral("-1"));

    struct Fall {
        const char* eingabe;
        QString meldung;
    };
    // Both limits, 1 and 1000, are valid and surrounding blanks are ignored. The range message is
    // for input that is a number, so "-5" gets it, while "12a" and the empty input are reported as
    // no valid number. An empty message means the input is accepted.
    const Fall faelle[] = {{"1", QString()},          {"1000", QString()},          {" 12 ", QString()},
                           {"0", kTischnummerBereich}, {"1001", kTischnummerBereich}, {"-5", kTischnummerBereich},
                           {"", kKeineGueltigeTischnummer}, {"12a", kKeineGueltigeTischnummer}};
    for (const Fall& f : faelle)
        EXPECT_EQ(TischnummerFehler(QLatin1String(f.eingabe)), f.meldung) << f.eingabe;
}

} // namespace
