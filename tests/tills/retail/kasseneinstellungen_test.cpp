/*
 * Checks the till's settings at four points: the list that describes them, the check of a raw
 * stored value, the way through the store and back, and the controls of the open till. The list
 * ties these together, since its entries carry the key, kind, default, control and reader that the
 * tests use. The two plain tests need neither store nor till; the parameterised ones take both
 * from the fixture. Secrets go a separate way from the other values and need a save of their own.
 */
#include "kassentest.h"

#include "tills/retail/kasseneinstellungenbindung.h"

#include <QFile>
#include <QSet>

// Adds nothing to the base, but gives the parameterised tests a suite name of their own:
// googletest does not let one suite mix fixture classes, so the plain tests below use another
// name.
class KasseneinstellungenTest : public KassenTest {};

TEST(Kasseneinstellungen, TheListNamesEveryStoredValueOnceWithItsDefault) {
    // The expected size is 237: four of the 205 entries make way for 2 x 18 = 36 numbered fields.
    const QList<TKassenEinstellung>& liste = KassenEinstellungsListe();
    // The 205 entries of the stored property list, "ed_a1 .. ed_a18" and "ed_nra1 .. ed_nra18" counted one by one.
    EXPECT_EQ(liste.size(), 205 - 4 + 36);
    QSet<QString> schluessel;
    for (const TKassenEinstellung& e : liste) {
        EXPECT_FALSE(schluessel.contains(e.Schluessel())) << e.Schluessel().toStdString();
        schluessel << e.Schluessel();
        // A time is stored as text, so its default is formatted first; the other defaults are
        // passed as they are. Only acceptance is checked here, not the value that comes back.
        EXPECT_TRUE(PruefeGespeichertenWert(e, e.Art == TEinstellungsArt::Zeit ? QVariant(e.Standard.toTime().toString(QStringLiteral("HH:mm:ss")))
                                                                                 : e.Standard))
            << "the default of " << e.Schluessel().toStdString() << " is no valid stored value";
    }
    const TKassenEinstellungen e;
    EXPECT_EQ(e.Einstellungen1.ed_kassanummer, QStringLiteral("1"));
    EXPECT_TRUE(e.Einstellungen1.cb_kundeneingabe);
    EXPECT_EQ(e.Einstellungen2.rg_schaltknopfwahl, 1);
    EXPECT_EQ(e.Einstellungen1.ed_lagerort, QStringLiteral("-17"));
    EXPECT_EQ(e.BonDrucker.cb_papier, QStringLiteral("Custom"));
    EXPECT_EQ(e.KassenSichV.ed_zeitaktualisieren, 360000);
    EXPECT_EQ(e.Automatisation.ed_stunden, 23);
    EXPECT_EQ(e.Einstellungen3.ed_nra18, QStringLiteral("-1"));
    EXPECT_EQ(e.Artikeljournal.ed_biszeit, QTime(23, 59, 59));
}

TEST(Kasseneinstellungen, AStoredValueMustFitItsKindAndRange) {
    // An unknown key must fail by itself: the empty entry returned for it could be rejected too,
    // and a misspelt key in a row that expects a rejection would then pass unnoticed.
    auto eintrag = [](const QString& schluessel) {
        for (const TKassenEinstellung& e : KassenEinstellungsListe())
            if (e.Schluessel() == schluessel)
                return e;
        ADD_FAILURE() << "no setting " << schluessel.toStdString();
        return TKassenEinstellung{};
    };
    // The rows sit on the edges: 31 is one above the largest font size, index 3 is accepted and 4
    // is not, -1 is valid for the radio group, "inf" is refused as a number, and 29 February
    // exists in 2024 but not in 2023. The list in the last row is what QSettings makes of an
    // unquoted comma in an INI file; its parts are joined again with ", ", so the second part's
    // own blank gives two.
    const struct {
        const char* schluessel;
        QVariant gespeichert;
        QVariant erwartet;  // invalid: damaged
    } faelle[] = {
        {"cb_fenster.checked", QStringLiteral("true"), true},
        {"cb_fenster.checked", QStringLiteral("0"), false},
        {"cb_fenster.checked", QStringLiteral("vielleicht"), QVariant()},
        {"ed_schriftgroesse.value", QStringLiteral("12"), 12},
        {"ed_schriftgroesse.value", QStringLiteral("31"), QVariant()},  // 8 to 30
        {"ed_schriftgroesse.value", QStringLiteral("zwölf"), QVariant()},
        {"cb_mwstausserhaus.currentIndex", QStringLiteral("3"), 3},
        {"cb_mwstausserhaus.currentIndex", QStringLiteral("4"), QVariant()},
        {"rg_schaltknopfwahl.itemIndex", QStringLiteral("-1"), -1},
        {"ed_umrechnungzw.value", QStringLiteral("1.0825"), 1.0825},
        {"ed_umrechnungzw.value", QStringLiteral("inf"), QVariant()},
        {"ed_vonzeit.time", QStringLiteral("06:30:00"), QTime(6, 30)},
        {"ed_vonzeit.time", QStringLiteral("25:00:00"), QVariant()},
        {"ed_dsfinv_von.date", QStringLiteral("2024-02-29"), QDate(2024, 2, 29)},
        {"ed_dsfinv_von.date", QStringLiteral("2023-02-29"), QVariant()},
        {"ed_firma.text", QStringList{QStringLiteral("Huber"), QStringLiteral(" Söhne")}, QStringLiteral("Huber,  Söhne")},
    };
    for (const auto& f : faelle) {
        const std::optional<QVariant> w = PruefeGespeichertenWert(eintrag(QLatin1String(f.schluessel)), f.gespeichert);
        SCOPED_TRACE(std::string(f.schluessel) + " = " + f.gespeichert.toString().toStdString());
        EXPECT_EQ(w.has_value(), f.erwartet.isValid());
        // Guards the dereference; a wrong acceptance or rejection has already been reported by the
        // line above.
        if (w && f.erwartet.isValid()) {
            EXPECT_EQ(*w, f.erwartet);
        }
    }
}

TEST_P(KasseneinstellungenTest, ValuesRoundTripAndADamagedOneTakesItsDefaultWithALogLine) {
    auto store = OpenProgramSettings();
    TKassenEinstellungen e;
    e.Einstellungen1.cb_kundeneingabe = false;
    e.Einstellungen3.ed_schriftgroesse = 14;
    e.Artikeljournal.ed_vonzeit = QTime(7, 15);
    e.KassenSichV.ed_dsfinv_von = QDate(2024, 1, 31);
    e.BonDrucker.ed_umrechnungzw = 1.0825;
    e.KassenSichV.ed_pin = QStringLiteral("55555");
    SpeichereKassenEinstellungen(*store, e);
    EXPECT_EQ(LadeKassenEinstellungen(*store).Einstellungen1.cb_kundeneingabe, false);
    EXPECT_EQ(LadeKassenEinstellungen(*store).Einstellungen3.ed_schriftgroesse, 14);
    EXPECT_EQ(LadeKassenEinstellungen(*store).Artikeljournal.ed_vonzeit, QTime(7, 15));
    EXPECT_EQ(LadeKassenEinstellungen(*store).KassenSichV.ed_dsfinv_von, QDate(2024, 1, 31));
    EXPECT_DOUBLE_EQ(LadeKassenEinstellungen(*store).BonDrucker.ed_umrechnungzw, 1.0825);
    // The secrets are not in the store; without the secret store they read their defaults.
    for (const QString& key : store->allKeys())
        EXPECT_NE(store->value(key).toString(), QStringLiteral("55555")) << key.toStdString();
    EXPECT_FALSE(store->contains(kKassenSektion + QStringLiteral("/ed_pin.Barverkauf/TsePin")));
    EXPECT_TRUE(LadeKassenEinstellungen(*store).KassenSichV.ed_pin.isEmpty());  // no PIN is built in
    // The same load now returns the PIN although the store passed to it is unchanged, so loading
    // also reads the secret store.
    ASSERT_TRUE(SpeichereKassenGeheimnisse(e, TKassenEinstellungen()));
    EXPECT_EQ(LadeKassenEinstellungen(*store).KassenSichV.ed_pin, QStringLiteral("55555"));

    // Written past the save function, which takes a typed number and could not produce this text.
    store->setValue(kKassenSektion + QStringLiteral("/ed_schriftgroesse.value"), QStringLiteral("riesig"));
    QStringList beschaedigt;
    // The list must hold exactly this one key, which also shows that the values saved above are
    // still readable.
    const TKassenEinstellungen geladen = LadeKassenEinstellungen(*store, &beschaedigt);
    EXPECT_EQ(geladen.Einstellungen3.ed_schriftgroesse, 10);
    EXPECT_EQ(beschaedigt, QStringList{QStringLiteral("ed_schriftgroesse.value")});
    EXPECT_TRUE(Protokolliert(QStringLiteral("Kasseneinstellung ed_schriftgroesse.value unlesbar, Standardwert verwendet")));
}

TEST_P(KasseneinstellungenTest, TheTillHasAControlForEveryStoredValue) {
    Zeige();
    // Comparing with an empty list, not just a count, makes a failure print the missing controls.
    EXPECT_EQ(FehlendeSteuerelemente(kasse), QStringList());
    // The defaults are in the controls before anything was stored, and read back unchanged.
    const TKassenEinstellungen gelesen = kasse->Einstellungen();
    const TKassenEinstellungen standard;
    for (const TKassenEinstellung& e : KassenEinstellungsListe()) {
        if (e.Steuerelement == QLatin1String("ed_tagesabrechnungen_pdf") || e.Steuerelement == QLatin1String("ed_tar") ||
            e.Steuerelement.startsWith(QLatin1String("ed_dsfinv_")))
            continue;  // the start-up fills these
        // and the receipt header's sample texts give way to the firm data at the start-up (bonkopf_test)
        if (QStringList{QStringLiteral("ed_firma"), QStringLiteral("ed_strasse"), QStringLiteral("ed_ort"), QStringLiteral("ed_telefon"),
                        QStringLiteral("ed_firmennummer")}
                .contains(e.Steuerelement))
            continue;
        // The entry's own reader picks the same field from both structs, so a new list entry is
        // covered without a change here.
        EXPECT_EQ(e.Lesen(gelesen), e.Lesen(standard)) << e.Schluessel().toStdString();
    }
}

INSTANTIATE_TEST_SUITE_P(Dialekte, KasseneinstellungenTest, ::testing::Values(TSqlDialect::SQLite), DialectParamName);
