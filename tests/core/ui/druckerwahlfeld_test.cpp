#include "core/ui/controls.h"
#include "core/ui/druckerwahlfeld.h"
#include "support/testsupport.h"

#include <QAbstractItemView>
#include <QComboBox>
#include <QLineEdit>
#include <QStyledItemDelegate>
#include <QTest>

namespace {
class DruckerwahlfeldTest : public RvTest {};

// One table of the names the choosers store and the texts the user reads; printers, papers and bins of the
// system keep their own names, and the mapping goes both ways.
TEST_F(DruckerwahlfeldTest, StoredNamesReadInGermanAndGermanTextsStoreTheNamesOfBefore) {
    const struct {
        const char* wert;
        const char* anzeige;
    } faelle[] = {
        {"Default", "Standard"}, {"default", "Standard"}, {"DEFAULT", "Standard"},   {"Custom", "Benutzerdefiniert"},
        {"custom", "Benutzerdefiniert"}, {"A4", "A4"}, {"Etiketten-Drucker", "Etiketten-Drucker"}, {"PDF-Datei", "PDF-Datei"},
        {"", ""},
    };
    for (const auto& f : faelle)
        EXPECT_EQ(DruckerwahlAnzeige(QString::fromUtf8(f.wert)), QString::fromUtf8(f.anzeige)) << f.wert;
    const struct {
        const char* anzeige;
        const char* wert;
    } zurueck[] = {{"Standard", "Default"}, {" standard ", "Default"}, {"Benutzerdefiniert", "Custom"}, {"A4", "A4"},
                   {"Default", "Default"}, {"Tray 2", "Tray 2"}};
    for (const auto& f : zurueck)
        EXPECT_EQ(DruckerwahlWert(QString::fromUtf8(f.anzeige)), QString::fromUtf8(f.wert)) << f.anzeige;
}

// A chooser as the forms make it: its list and its field read German, its current text and its stored
// property stay the stored name; a name stored by an earlier version selects its entry, a choice stores what
// it stored before, and a German text typed into the field is stored as the name.
TEST_F(DruckerwahlfeldTest, AChooserShowsGermanAndKeepsTheStoredNames) {
    QWidget form;
    QComboBox* box = MakeCombo(&form, "cb_drucker_ett", QStringLiteral("Default"));
    box->addItems({QStringLiteral("Default"), QStringLiteral("Etiketten")});
    ZeigeDruckerwahl(box);
    EXPECT_EQ(box->currentText(), QStringLiteral("Default"));
    EXPECT_EQ(DruckerwahlGezeigt(box), QStringLiteral("Standard"));
    const QAbstractItemDelegate* liste = box->view()->itemDelegate();
    const auto* gestylt = dynamic_cast<const QStyledItemDelegate*>(liste);
    ASSERT_TRUE(gestylt);
    EXPECT_EQ(gestylt->displayText(box->itemText(0), QLocale()), QStringLiteral("Standard"));
    EXPECT_EQ(gestylt->displayText(box->itemText(1), QLocale()), QStringLiteral("Etiketten"));

    // restored from the store by the property every form storage uses
    box->setProperty("currentText", QStringLiteral("Etiketten"));
    EXPECT_EQ(DruckerwahlGezeigt(box), QStringLiteral("Etiketten"));
    box->setProperty("currentText", QStringLiteral("Default"));
    EXPECT_EQ(DruckerwahlGezeigt(box), QStringLiteral("Standard"));
    EXPECT_EQ(box->property("currentText").toString(), QStringLiteral("Default"));
    // chosen from the list
    box->setCurrentIndex(1);
    EXPECT_EQ(box->property("currentText").toString(), QStringLiteral("Etiketten"));
    box->setCurrentIndex(0);
    EXPECT_EQ(box->property("currentText").toString(), QStringLiteral("Default"));
    EXPECT_EQ(DruckerwahlGezeigt(box), QStringLiteral("Standard"));
    // typed in German
    form.show();
    box->lineEdit()->setFocus();
    box->lineEdit()->selectAll();
    QTest::keyClicks(box->lineEdit(), QStringLiteral("Standard"));
    Q_EMIT box->lineEdit()->editingFinished();
    EXPECT_EQ(box->currentText(), QStringLiteral("Default"));
    // a printer the list lacks stays as typed
    box->setCurrentText(QStringLiteral("Büro"));
    EXPECT_EQ(box->currentText(), QStringLiteral("Büro"));
    EXPECT_EQ(DruckerwahlGezeigt(box), QStringLiteral("Büro"));
}

// The colour box shows German names and stores the colour: a colour stored before selects its entry.
TEST_F(DruckerwahlfeldTest, TheColourBoxNamesItsColoursInGerman) {
    TColorBox box;
    const struct {
        QRgb rgb;
        const char* name;
    } faelle[] = {{0x00FFFF, "Türkis"}, {0x000000, "Schwarz"}, {0xFF0000, "Rot"}, {0xFFFFFF, "Weiß"}, {0x808080, "Grau"}};
    for (const auto& f : faelle) {
        box.SetColorValue(QColor(f.rgb));
        EXPECT_EQ(box.currentText(), QString::fromUtf8(f.name));
        EXPECT_EQ(box.ColorValue().rgb(), QColor(f.rgb).rgb());
        EXPECT_EQ(box.property("colorValue").value<QColor>().rgb(), QColor(f.rgb).rgb());
    }
    EXPECT_EQ(box.count(), 16);
    for (int i = 0; i < box.count(); ++i)
        for (const char* englisch : {"Aqua", "Black", "Maroon", "Navy", "Purple", "Teal", "Gray", "Silver", "Lime", "White"})
            EXPECT_NE(box.itemText(i), QLatin1String(englisch));
}
} // namespace
