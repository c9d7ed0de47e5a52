/*
 * Runs the option copy functions against a map of control values instead of a form and compares
 * the session fields afterwards. A test takes the full set of values, changes or breaks single
 * controls, hands it with a session to the start or close copy and then looks at what was taken,
 * kept or replaced. The click copy, the text and number helpers and the stored database password
 * are tested directly, without that map. The PDF rich text flag lives outside the session and
 * outlasts it, so a test that checks it sets it before the copy.
 */
#include "core/ordnerspeicher.h"
#include "core/secrets.h"
#include "shell/optionen.h"
#include "support/testsupport.h"

#include <QFile>
#include <QMap>
#include <QStandardPaths>
#include <QVariant>
#include <functional>
#include <stdexcept>

namespace {
// Control values by name; reading `broken` (and nothing else) throws, as an unreadable control does.
class TMapQuelle : public TOptionQuelle {
public:
    // Keyed by the control name exactly as the copy code asks for it. A name that is not in here
    // throws when read, so a control the copy newly reads must also be added to
    // NonDefaultControls().
    QMap<QString, QVariant> values;
    // Left unset it matches no control name, and all the controls in the map can be read.
    QString broken;
    // Logs attempted reads in order, the failing ones included. It is mutable because the getters
    // are const.
    mutable QStringList reads;

    // The getters share Get() and leave the conversion to QVariant, so a value of an unsuitable
    // type gives false, 0 or an empty text instead of an exception.
    bool Checked(const char* c) const override { return Get(c).toBool(); }
    QString Text(const char* c) const override { return Get(c).toString(); }
    int ItemIndex(const char* c) const override { return Get(c).toInt(); }
    double Value(const char* c) const override { return Get(c).toDouble(); }
    QColor ColorValue(const char* c) const override { return Get(c).value<QColor>(); }

private:
    QVariant Get(const char* c) const {
        const QString name = QString::fromLatin1(c);
        // Must come before the throws: the failure test looks up the position of the broken
        // control in this list.
        reads << name;
        if (name == broken)
            throw std::runtime_error("unreadable");
        // Without this check a missing name would give an invalid QVariant, which converts to
        // false, 0 or empty and would pass for a value that was read.
        if (!values.contains(name))
            throw std::runtime_error("missing control");
        return values.value(name);
    }
};

// Every option control holding the opposite of its design default, so a copy is visible.
TMapQuelle NonDefaultControls() {
    TMapQuelle q;
    // The texts carry outer blanks, and the folder quotes as well, so that trimming shows in the
    // result. The offsets have fractions of both signs to tell cutting from rounding.
    q.values = {
        {"cb_focusfarbe", QColor(Qt::red)},
        {"ed_mwstmerken", QStringLiteral("  USt  ")},
        {"cb_periode", true},
        {"cb_mwstsymbolanzeigen", true},
        {"cb_falzlinien", true},
        {"cb_kassaoeffnen", true},
        {"cb_gastrokassaoeffnen", true},
        {"cb_kellneranmeldung", true},
        {"cb_kassavollbild", true},
        {"cb_uebersetzungshinweis", true},
        {"cb_kleinunternehmer", true},
        {"cb_betragnullnichtanzeigen", true},
        {"cb_smtp", true},
        {"rg_emailversand", 0},
        {"cb_groessenschemaoeffnen", true},
        {"cb_groessensynchron", true},
        {"cb_KundenNummerAmEnde", true},
        {"cb_datenvonReempf", true},
        {"cb_artikelnichtladen", true},
        {"cb_kundennichtladen", true},
        {"cb_nachfragen_ob_einstellungen_speichern", true},
        {"cb_erweitertefunktionen", true},
        {"cb_lagerinsminusbuchen", true},
        {"cb_ReportDurchlauf", true},
        {"ed_block_a", 2.9},
        {"ed_block_b", -2.9},
        {"ed_block_c", 7.0},
        {"ed_block_d", -0.5},
        {"cb_fenstergmaximiertohneleiste", true},
        {"cb_tolvan_aktivieren", true},
        {"cb_htmlhilfe", false},
        {"cb_pdf_richtext_als_immage", false},
        {"ed_datenbank1", QStringLiteral(" Filiale ")},
        {"ed_netzlaufwerkordner", QStringLiteral(" \"/srv/daten\" ")},
        {"rg_mehrbenutzer_access", 1},
    };
    return q;
}

// A session whose options all differ from both the read values' failure values and the zero values,
// so "kept" can be told apart from "set to false".
void FillMarkers(TSession& s) {
    s.FocusColor = QColor(Qt::darkGreen).rgba();
    s.MwstLabel = QStringLiteral("alt");
    s.EmployeeLoginRequired = true;
    s.TillFullScreen = true;
    // The control holds 0, so a 1 after the copy means the option was kept.
    s.MailClientMode = 1;
    s.NegativerLagerbestandErlaubt = true;
    s.ReportTwoPass = true;
    s.SpecialFeaturesVisible = true;
    s.HelpInBrowser = true;
    s.JetDatabaseName = QStringLiteral("RudadaVidezad");
    s.NetworkDatabaseFolder = QStringLiteral("vorher");
    s.NetworkDatabase = false;
    s.PrintFoldLines = true;
    s.WarnLanguageMismatch = true;
    s.SmtpPrefix = true;
    // 99 is neither the failure value 0 nor one of the cut control values 2, -2, 7 and 0, so an
    // offset that was left alone would stand out.
    s.MwstBlockOffsetA = s.MwstBlockOffsetB = s.MwstBlockOffsetC = s.MwstBlockOffsetD = 99;
}
} // namespace

// Adds nothing to RvTest and just gives these tests a suite name of their own.
class OptionenTest : public RvTest {};

TEST_F(OptionenTest, StartCopyTakesEveryControlIntoItsOption) {
    TMapQuelle q = NonDefaultControls();
    TSession s;
    int menus = 0;
    // The opposite of what the control holds, so the false expected further down must come from
    // the copy.
    SetPdfRichTextAlsImage(true);
    // The result is true when no control failed. The callback counts its calls, because the copy
    // is expected to run it exactly once.
    EXPECT_TRUE(CopyOptionsAtStart(q, s, [&] { ++menus; }));

    EXPECT_EQ(QColor::fromRgba(s.FocusColor), QColor(Qt::red));
    EXPECT_EQ(s.MwstLabel, QStringLiteral("USt"));
    EXPECT_TRUE(s.PrintPeriodeBeforeNumber);
    EXPECT_TRUE(s.ShowMwstSymbol);
    // The four symbols have no controls of their own; they follow from the one box
    // cb_mwstsymbolanzeigen.
    EXPECT_EQ(s.MwstSymbolA, QStringLiteral("(A)"));
    EXPECT_EQ(s.MwstSymbolD, QStringLiteral("(D)"));
    EXPECT_TRUE(s.PrintFoldLines);
    EXPECT_TRUE(s.AutoOpenShopTill);
    EXPECT_TRUE(s.AutoOpenGastroTill);
    EXPECT_TRUE(s.EmployeeLoginRequired);
    EXPECT_TRUE(s.TillFullScreen);
    EXPECT_TRUE(s.WarnLanguageMismatch);
    EXPECT_TRUE(s.KleinunternehmerMode);
    EXPECT_TRUE(s.HideZeroAmounts);
    EXPECT_TRUE(s.SmtpPrefix);
    EXPECT_EQ(s.MailClientMode, 0);
    EXPECT_TRUE(s.OpenGroessenschemaOnEntry);
    EXPECT_TRUE(s.GroessenLagerSynchron);
    EXPECT_TRUE(s.KundennummerAmEnde);
    EXPECT_TRUE(s.StatistikAufRechnungsempfaenger);
    EXPECT_TRUE(s.SkipArtikelListen);
    EXPECT_TRUE(s.SkipKundenListen);
    EXPECT_TRUE(s.AskSaveSettings);
    EXPECT_TRUE(s.ExtendedFunctions);
    EXPECT_TRUE(s.NegativerLagerbestandErlaubt);
    EXPECT_TRUE(s.ReportTwoPass);
    // Offsets are cut towards zero.
    EXPECT_EQ(s.MwstBlockOffsetA, 2);
    // -2.9 becomes -2, where rounding down would give -3.
    EXPECT_EQ(s.MwstBlockOffsetB, -2);
    EXPECT_EQ(s.MwstBlockOffsetC, 7);
    EXPECT_EQ(s.MwstBlockOffsetD, 0);
    EXPECT_TRUE(s.FloorPlanWithoutTitleBar);
    EXPECT_TRUE(s.SpecialFeaturesVisible);
    EXPECT_FALSE(s.HelpInBrowser);
    EXPECT_FALSE(PdfRichTextAlsImage());
    EXPECT_EQ(menus, 1);
    EXPECT_EQ(s.JetDatabaseName, QStringLiteral("Filiale"));
    // The control holds blanks around quotes around the path, so both layers have to go.
    EXPECT_EQ(s.NetworkDatabaseFolder, QStringLiteral("/srv/daten"));
    EXPECT_TRUE(s.NetworkDatabase);
}

TEST_F(OptionenTest, StartCopyWithSymbolsOffGivesEmptySymbolsAndTwoPassOnlyWhenChecked) {
    struct Case {
        bool reportChecked;
        bool before;
        bool after;
    };
    // The third case is the telling one: an unchecked box leaves a two-pass setting that is
    // already on as it is. The start copy can switch it on but not off.
    const Case cases[] = {{true, false, true}, {false, false, false}, {false, true, true}};
    for (const Case& c : cases) {
        TMapQuelle q = NonDefaultControls();
        q.values["cb_mwstsymbolanzeigen"] = false;
        q.values["cb_ReportDurchlauf"] = c.reportChecked;
        TSession s;
        // A blank is not empty, so the isEmpty() checks prove that the copy cleared the symbols
        // and did not merely skip them.
        s.MwstSymbolA = s.MwstSymbolB = s.MwstSymbolC = s.MwstSymbolD = QStringLiteral(" ");
        s.ReportTwoPass = c.before;
        EXPECT_TRUE(CopyOptionsAtStart(q, s));
        EXPECT_EQ(s.ReportTwoPass, c.after) << c.reportChecked << c.before;
        for (const QString& sym : {s.MwstSymbolA, s.MwstSymbolB, s.MwstSymbolC, s.MwstSymbolD}) {
            EXPECT_TRUE(sym.isEmpty());
        }
    }
}

// What each option holds after a failure, depending on whether its control was read before the failure.
TEST_F(OptionenTest, StartCopyFailurePartWayGivesFailureValuesFromTheUnreadableControlOn) {
    struct Case {
        const char* broken;
        std::function<void(const TSession&)> check;
    };
    // The broken controls stand in the order in which the start copy reads them. From case to case
    // more options hold their read value and fewer hold the failure value or the marker.
    const Case cases[] = {
        {"cb_focusfarbe",
         [](const TSession& s) {
             // The failure value for the colour is the system's window colour, neither the dark
             // green marker nor the red of the control.
             EXPECT_EQ(QColor::fromRgba(s.FocusColor), SystemWindowColor());
             EXPECT_EQ(s.MwstLabel, QStringLiteral("MwSt."));
             EXPECT_FALSE(s.PrintFoldLines);
             EXPECT_FALSE(s.AutoOpenShopTill);
             EXPECT_TRUE(s.EmployeeLoginRequired);  // kept
             EXPECT_TRUE(s.TillFullScreen);         // kept
             EXPECT_FALSE(s.WarnLanguageMismatch);
             EXPECT_FALSE(s.SmtpPrefix);
             EXPECT_EQ(s.MailClientMode, 1);  // kept
             EXPECT_TRUE(s.NegativerLagerbestandErlaubt);  // kept
             EXPECT_TRUE(s.ReportTwoPass);                 // kept
             EXPECT_EQ(s.MwstBlockOffsetA, 0);
             EXPECT_EQ(s.MwstBlockOffsetD, 0);
             EXPECT_TRUE(s.SpecialFeaturesVisible);  // kept
             EXPECT_FALSE(s.HelpInBrowser);          // its own box is still readable
             // The flag is set to false before the copy and the control holds false too, so true
             // can only be the failure value.
             EXPECT_TRUE(PdfRichTextAlsImage());
             EXPECT_TRUE(s.MwstSymbolA.isEmpty());
             EXPECT_EQ(s.JetDatabaseName, QStringLiteral("RudadaVidezad"));
             EXPECT_EQ(s.NetworkDatabaseFolder, QStringLiteral("vorher"));
             EXPECT_FALSE(s.NetworkDatabase);
         }},
        {"cb_kellneranmeldung",
         [](const TSession& s) {
             EXPECT_EQ(QColor::fromRgba(s.FocusColor), QColor(Qt::red));  // read before the failure
             EXPECT_EQ(s.MwstLabel, QStringLiteral("USt"));
             EXPECT_TRUE(s.ShowMwstSymbol);
             // The symbols depend on a box read before the failure, so they are filled in although
             // the copy stops later.
             EXPECT_EQ(s.MwstSymbolB, QStringLiteral("(B)"));
             EXPECT_TRUE(s.AutoOpenGastroTill);
             EXPECT_TRUE(s.EmployeeLoginRequired);  // kept, not read
             EXPECT_TRUE(s.TillFullScreen);
             EXPECT_FALSE(s.KleinunternehmerMode);
             EXPECT_FALSE(s.SkipKundenListen);
             EXPECT_EQ(s.MwstBlockOffsetB, 0);
             EXPECT_FALSE(s.FloorPlanWithoutTitleBar);
         }},
        {"ed_block_c",
         [](const TSession& s) {
             EXPECT_EQ(s.MwstBlockOffsetA, 2);
             EXPECT_EQ(s.MwstBlockOffsetB, -2);
             // The offsets are taken one by one: A and B keep what was read, while C and D fall to
             // 0 and not to the marker 99.
             EXPECT_EQ(s.MwstBlockOffsetC, 0);
             EXPECT_EQ(s.MwstBlockOffsetD, 0);
             EXPECT_TRUE(s.ExtendedFunctions);
             EXPECT_FALSE(s.FloorPlanWithoutTitleBar);
             EXPECT_TRUE(PdfRichTextAlsImage());
         }},
        {"cb_htmlhilfe",
         [](const TSession& s) {
             EXPECT_TRUE(s.FloorPlanWithoutTitleBar);
             EXPECT_TRUE(s.HelpInBrowser);  // unreadable twice: stays
             EXPECT_TRUE(PdfRichTextAlsImage());
         }},
        {"ed_datenbank1",
         [](const TSession& s) {
             EXPECT_FALSE(s.HelpInBrowser);
             EXPECT_FALSE(PdfRichTextAlsImage());
             // The control holds "Filiale"; a failure here leaves the database name and the
             // network folder at their earlier values instead of giving them failure values.
             EXPECT_EQ(s.JetDatabaseName, QStringLiteral("RudadaVidezad"));
             EXPECT_EQ(s.NetworkDatabaseFolder, QStringLiteral("vorher"));
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.broken);
        TMapQuelle q = NonDefaultControls();
        q.broken = QString::fromLatin1(c.broken);
        TSession s;
        FillMarkers(s);
        // Needed in each round, because the flag carries over from the case before.
        SetPdfRichTextAlsImage(false);
        int menus = 0;
        EXPECT_FALSE(CopyOptionsAtStart(q, s, [&] { ++menus; }));
        c.check(s);
        // The callback runs after cb_htmlhilfe has been read and before ed_datenbank1 is, so of
        // these cases only the last gets as far as calling it.
        EXPECT_EQ(menus, QString::fromLatin1(c.broken) == QLatin1String("ed_datenbank1") ? 1 : 0);
        // Nothing after the failing control is read, except the help box's second chance.
        const int at = q.reads.indexOf(q.broken);
        // With -1 the loop below would start at 0 and judge reads made before any failure. It also
        // catches a case whose control the copy never asks for.
        ASSERT_GE(at, 0);
        for (int i = at + 1; i < q.reads.size(); ++i)
            EXPECT_EQ(q.reads.at(i), QStringLiteral("cb_htmlhilfe"));
    }
}

TEST_F(OptionenTest, CloseCopyLeavesNextStartAndClickOnlyOptionsAlone) {
    TMapQuelle q = NonDefaultControls();
    TSession s;  // all zero
    // The control holds false, so this true survives only if the close copy leaves the option
    // alone.
    s.HelpInBrowser = true;
    SetPdfRichTextAlsImage(true);
    CopyOptionsOnClose(q, s);

    // Act only at the next start or only on click.
    EXPECT_FALSE(s.AutoOpenShopTill);
    EXPECT_FALSE(s.AutoOpenGastroTill);
    EXPECT_FALSE(s.FloorPlanWithoutTitleBar);
    EXPECT_EQ(s.MailClientMode, 0);
    EXPECT_FALSE(s.SpecialFeaturesVisible);
    EXPECT_TRUE(s.HelpInBrowser);
    // The box is checked in the controls, yet the close copy does not take it over; this option
    // changes at the start or on click.
    EXPECT_FALSE(s.ReportTwoPass);
    // Of the database controls the close copy takes the network folder, checked below, but not
    // this name.
    EXPECT_TRUE(s.JetDatabaseName.isEmpty());

    // Act on close.
    EXPECT_EQ(QColor::fromRgba(s.FocusColor), QColor(Qt::red));
    EXPECT_EQ(s.MwstLabel, QStringLiteral("USt"));
    EXPECT_TRUE(s.PrintPeriodeBeforeNumber);
    EXPECT_EQ(s.MwstSymbolC, QStringLiteral("(C)"));
    EXPECT_TRUE(s.PrintFoldLines);
    EXPECT_EQ(s.NetworkDatabaseFolder, QStringLiteral("/srv/daten"));
    EXPECT_TRUE(s.NetworkDatabase);
    EXPECT_TRUE(s.WarnLanguageMismatch);
    EXPECT_TRUE(s.KleinunternehmerMode);
    EXPECT_TRUE(s.HideZeroAmounts);
    EXPECT_TRUE(s.SmtpPrefix);
    EXPECT_TRUE(s.OpenGroessenschemaOnEntry);
    EXPECT_TRUE(s.GroessenLagerSynchron);
    EXPECT_TRUE(s.KundennummerAmEnde);
    EXPECT_TRUE(s.StatistikAufRechnungsempfaenger);
    EXPECT_TRUE(s.SkipArtikelListen);
    EXPECT_TRUE(s.SkipKundenListen);
    EXPECT_EQ(s.MwstBlockOffsetA, 2);
    EXPECT_EQ(s.MwstBlockOffsetB, -2);
    EXPECT_TRUE(s.EmployeeLoginRequired);
    EXPECT_TRUE(s.TillFullScreen);
    EXPECT_TRUE(s.AskSaveSettings);
    EXPECT_TRUE(s.ExtendedFunctions);
    EXPECT_TRUE(s.NegativerLagerbestandErlaubt);
    EXPECT_FALSE(PdfRichTextAlsImage());
    // Puts the flag back to its value from before the close copy, since it outlives this test.
    SetPdfRichTextAlsImage(true);
}

TEST_F(OptionenTest, SevenBoxesActOnClickAndNoOtherControlDoes) {
    struct Case {
        const char* control;
        // A pointer to member lets one loop check a different session field for each control.
        bool TSession::*option;
    };
    const Case cases[] = {
        {"cb_datenvonReempf", &TSession::StatistikAufRechnungsempfaenger},
        {"cb_artikelnichtladen", &TSession::SkipArtikelListen},
        {"cb_kundennichtladen", &TSession::SkipKundenListen},
        {"cb_erweitertefunktionen", &TSession::ExtendedFunctions},
        {"cb_lagerinsminusbuchen", &TSession::NegativerLagerbestandErlaubt},
        {"cb_htmlhilfe", &TSession::HelpInBrowser},
        {"cb_ReportDurchlauf", &TSession::ReportTwoPass},
    };
    for (const Case& c : cases) {
        TSession s;
        s.HelpInBrowser = false;
        EXPECT_TRUE(CopyOptionOnClick(QString::fromLatin1(c.control), true, s)) << c.control;
        EXPECT_TRUE(s.*c.option) << c.control;
        // The second click on the same session shows that the value is copied both ways. For
        // cb_ReportDurchlauf this differs from the start copy, which never switches the option
        // off.
        EXPECT_TRUE(CopyOptionOnClick(QString::fromLatin1(c.control), false, s));
        EXPECT_FALSE(s.*c.option) << c.control;
    }
    for (const char* other : {"cb_kleinunternehmer", "cb_kassaoeffnen", "cb_tolvan_aktivieren", "cb_periode"}) {
        TSession s;
        // False tells the caller that the control does not act on click; the session must then be
        // unchanged.
        EXPECT_FALSE(CopyOptionOnClick(QString::fromLatin1(other), true, s)) << other;
        EXPECT_FALSE(s.KleinunternehmerMode);
        EXPECT_FALSE(s.AutoOpenShopTill);
        EXPECT_FALSE(s.SpecialFeaturesVisible);
        EXPECT_FALSE(s.PrintPeriodeBeforeNumber);
    }
}

TEST_F(OptionenTest, FolderTextLosesSurroundingQuotesAndBlanks) {
    struct Case {
        const char* typed;
        const char* folder;
    };
    // One quote is removed at each end, even when it has no partner: ""/srv"" keeps its inner
    // pair, and a lone quote becomes empty. Blanks are trimmed outside the quotes and again inside
    // them, so " /srv " in quotes gives /srv.
    const Case cases[] = {
        {"\"/srv/daten\"", "/srv/daten"}, {"  \"/srv/daten\"  ", "/srv/daten"}, {"/srv/daten", "/srv/daten"},
        {"\"/srv/daten", "/srv/daten"},   {"\"\"/srv\"\"", "\"/srv\""},        {"\"", ""},
        {"", ""},                          {"\" /srv \"", "/srv"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(OhneAnfuehrungszeichen(QString::fromUtf8(c.typed)), QString::fromUtf8(c.folder)) << c.typed;
}

TEST_F(OptionenTest, BlockOffsetsAreCutTowardsZero) {
    // 1e12 does not fit into an int, and converting it directly would be undefined behaviour in
    // C++, so such a value must give 0.
    const std::pair<double, int> cases[] = {{2.9, 2}, {-2.9, -2}, {0.0, 0}, {-0.99, 0}, {15.0, 15}, {1e12, 0}};
    for (const auto& [value, mm] : cases)
        EXPECT_EQ(BlockOffsetMm(value), mm) << value;
}

TEST_F(OptionenTest, DatabasePasswordIsKeptInTheSecretStoreOnly) {
    // Umlauts and blanks in the password show that the text comes back from the store unchanged.
    ASSERT_TRUE(WriteDatenbankPasswort(QStringLiteral("geheim äöü 1")));
    EXPECT_EQ(ReadDatenbankPasswort(), QStringLiteral("geheim äöü 1"));
    // The start-up reads the server password under the same key, the program folder's.
    EXPECT_EQ(ReadSecret(ServerPasswortKey()), QStringLiteral("geheim äöü 1"));
    // The bare constant is a different key from the one ServerPasswortKey() returns, and nothing
    // may be stored under it.
    EXPECT_TRUE(ReadSecret(kServerPasswortKey).isEmpty());
    ASSERT_TRUE(WriteDatenbankPasswort(QStringLiteral("neu")));
    EXPECT_EQ(ReadDatenbankPasswort(), QStringLiteral("neu"));
    // Writing a null string counts as success and clears the password, whichever of the two ways
    // it is read back.
    ASSERT_TRUE(WriteDatenbankPasswort(QString()));
    EXPECT_TRUE(ReadDatenbankPasswort().isEmpty());
    EXPECT_TRUE(ReadSecret(ServerPasswortKey()).isEmpty());
}
