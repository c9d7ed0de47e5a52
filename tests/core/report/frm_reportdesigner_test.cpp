/*
 * Drives the report designer as a user would: open a template, select, drag, edit, add, delete,
 * save and close. Results are checked both in the open window and in the file, which is loaded
 * again after saving. The question boxes are answered through prompts, where text and answer have
 * to be set before the call that asks. The shipped template serves as input only; what the tests
 * save goes to the test's home folder.
 */
#include "core/paths.h"
#include "core/report/frm_reportdesigner.h"
#include "core/report/report.h"
#include "core/report/report_files.h"
#include "support/testsupport.h"

#include <QDir>
#include <QFile>
#include <QTableWidget>
#include <QTreeWidget>

namespace {

class ReportDesignerTest : public RvTest {
protected:
    QString Shipped() { return QStringLiteral(RV_SOURCE_DIR "/Reports/Adressetikette.rtm"); }

    // One row of ten values in the order of the ten column names, so that a rendered label has
    // fixed contents to compare.
    static std::shared_ptr<TMemoryPipeline> Kunde() {
        auto p = std::make_shared<TMemoryPipeline>(QStringList{"Name_KU", "Zusatzname_KU", "Strasse_Hnr", "PLZ", "Ort",
                                                               "Name_LA", "Name_FI", "Strasse_FI", "PLZ_FI", "Ort_FI"});
        p->AddRow({"Huber GmbH", "z.H. Frau Huber", "Hauptstraße 5", "1010", "Wien", "Österreich", "Velmar KG",
                   "Ringstraße 1", "8010", "Graz"});
        return p;
    }

    // Loads the file into a fresh report, so nothing of an open designer leaks into the picture.
    // Only the first page is drawn, and a report that cannot be prepared gives a null image.
    static QImage Render(const QString& path) {
        TReport rp;
        rp.LoadFromFile(path);
        rp.SetDataPipeline(QStringLiteral("pl_adressetiketten"), Kunde());
        const auto doc = rp.Prepare();
        return doc ? RenderReportPageImage(doc->pages[0], 150) : QImage();
    }

    // Looks the caption up in column 0 and returns column 1. The marker at the end tells a
    // property that is not offered from one that is offered but empty.
    static QString Value(Tfrm_reportdesigner& d, const QString& caption) {
        for (int r = 0; r < d.tw_eigenschaften->rowCount(); ++r)
            if (d.tw_eigenschaften->item(r, 0)->text() == caption)
                return d.tw_eigenschaften->item(r, 1)->text();
        return QStringLiteral("<fehlt>");
    }
};

TEST_F(ReportDesignerTest, SavedTemplateRendersIdenticallyAndKeepsEveryName) {
    Tfrm_reportdesigner d;
    ASSERT_TRUE(d.Open(Shipped()));
    const QStringList names = ElementNames(d.Template());
    EXPECT_EQ(d.tv_struktur->topLevelItemCount(), 1);
    // The tree has one top node, with one child for each named element.
    EXPECT_EQ(d.tv_struktur->topLevelItem(0)->childCount(), names.size());

    const QString copy = home->file(QStringLiteral("kopie.rtm"));
    ASSERT_TRUE(d.SaveAs(copy));
    TReport reloaded;
    reloaded.LoadFromFile(copy);
    EXPECT_EQ(reloaded.ElementNames(), names);
    const QImage before = Render(Shipped());
    // Two null images would compare equal, so the first must be a real picture before the
    // comparison means anything.
    ASSERT_FALSE(before.isNull());
    EXPECT_EQ(Render(copy), before);
}

TEST_F(ReportDesignerTest, MoveResizeEditAddAndDeleteReachTheFile) {
    Tfrm_reportdesigner d;
    ASSERT_TRUE(d.Open(Shipped()));
    ASSERT_TRUE(d.SelectElement(QStringLiteral("ppOrt")));
    EXPECT_EQ(Value(d, QStringLiteral("Feld")), QStringLiteral("Ort"));
    EXPECT_EQ(Value(d, QStringLiteral("Text-Ereignis")), QStringLiteral("ppOrtGetText"));
    // a field offers no code properties
    EXPECT_EQ(Value(d, QStringLiteral("Barcode")), QStringLiteral("<fehlt>"));
    EXPECT_FALSE(d.SetProperty(QStringLiteral("Barcode"), QStringLiteral("code39")));

    // dragging moves by whole half millimetres
    TDesignElementItem* item = d.ItemOf(QStringLiteral("ppOrt"));
    ASSERT_TRUE(item);
    // kScale converts millimetres to scene units: 5.1 mm to the right and 2 mm up. The odd tenth
    // tests the rounding, as left must end on 9 exactly. Moving the item alone has to update the
    // element, the property table and the modified flag.
    item->setPos(item->pos() + QPointF(5.1 * Tfrm_reportdesigner::kScale, -2 * Tfrm_reportdesigner::kScale));
    EXPECT_DOUBLE_EQ(d.SelectedElement()->left, 9);
    EXPECT_DOUBLE_EQ(d.SelectedElement()->top, 22);
    EXPECT_EQ(Value(d, QStringLiteral("Links")), QStringLiteral("9"));
    EXPECT_TRUE(d.Modified());

    // properties and bindings; a name from the file stays, invalid values are refused
    EXPECT_TRUE(d.SetProperty(QStringLiteral("Breite"), QStringLiteral("60,5")));
    EXPECT_TRUE(d.SetProperty(QStringLiteral("Feld"), QStringLiteral("Ort_FI")));
    EXPECT_TRUE(d.SetProperty(QStringLiteral("Format"), QStringLiteral("dd.mm.yyyy")));
    EXPECT_FALSE(d.SetProperty(QStringLiteral("Name"), QStringLiteral("ppStadt")));
    // "hoch" is not a number and "schief" is not an alignment.
    EXPECT_FALSE(d.SetProperty(QStringLiteral("Höhe"), QStringLiteral("hoch")));
    EXPECT_FALSE(d.SetProperty(QStringLiteral("Ausrichtung"), QStringLiteral("schief")));

    // a new element gets a free name that can be changed, but not to one that exists
    TElementDef* added = d.AddElement(TElementKind::QrCode);
    ASSERT_TRUE(added);
    EXPECT_EQ(added->name, QStringLiteral("qr_neu1"));
    // No SelectElement() is needed here: AddElement() leaves the new element selected, and the
    // property and delete calls act on the selection.
    EXPECT_FALSE(d.SetProperty(QStringLiteral("Name"), QStringLiteral("ppOrt")));
    EXPECT_TRUE(d.SetProperty(QStringLiteral("Name"), QStringLiteral("im_qrkunde")));
    EXPECT_TRUE(d.SetProperty(QStringLiteral("QR-Fehlerkorrektur"), QStringLiteral("m")));
    EXPECT_TRUE(d.DeleteSelected());  // own new element: no question
    EXPECT_EQ(d.ItemOf(QStringLiteral("im_qrkunde")), nullptr);

    // deleting an element of the file asks first
    ASSERT_TRUE(d.SelectElement(QStringLiteral("ln_absender")));
    // Both questions concern the same element, though the expected texts differ. After No it must
    // still exist and be selected, or the second DeleteSelected() would have nothing to delete.
    prompts->Expect(QStringLiteral("reg_unsichtbar"), mrNo);
    EXPECT_FALSE(d.DeleteSelected());
    prompts->Expect(QStringLiteral("ln_absender"), mrYes);
    EXPECT_TRUE(d.DeleteSelected());

    ASSERT_TRUE(d.SaveAs(home->file(QStringLiteral("neu.rtm"))));
    const TReportTemplate t = LoadReportTemplate(home->file(QStringLiteral("neu.rtm")));
    // The expected names come from the shipped file, less the deleted line. The QR code that was
    // added and deleted again must leave no trace, and the order of the rest must hold.
    QStringList expected = ElementNames(LoadReportTemplate(Shipped()));
    expected.removeAll(QStringLiteral("ln_absender"));
    EXPECT_EQ(ElementNames(t), expected);
    const TElementDef* ort = nullptr;
    for (const TElementDef* e : AllElements(t.main.bands[0]))
        if (e->name == QLatin1String("ppOrt"))
            ort = e;
    // Stops here if the element was lost, before the pointer is used.
    ASSERT_TRUE(ort);
    EXPECT_DOUBLE_EQ(ort->left, 9);
    // Typed as "60,5" with a decimal comma, stored as the number 60.5.
    EXPECT_DOUBLE_EQ(ort->width, 60.5);
    EXPECT_EQ(ort->field, QStringLiteral("Ort_FI"));
    EXPECT_EQ(ort->format, QStringLiteral("dd.mm.yyyy"));
    // Changing the field must not drop the event binding, which was never edited.
    EXPECT_EQ(ort->onGetText, QStringLiteral("ppOrtGetText"));
}

TEST_F(ReportDesignerTest, ClosingWithChangesAsksToSave) {
    const QString path = home->file(QStringLiteral("schliessen.rtm"));
    QFile::copy(Shipped(), path);
    Tfrm_reportdesigner d;
    ASSERT_TRUE(d.Open(path));
    d.show();
    d.close();  // unchanged: no question
    EXPECT_FALSE(d.isVisible());

    d.show();
    ASSERT_TRUE(d.SelectElement(QStringLiteral("ppOrt")));
    ASSERT_TRUE(d.SetProperty(QStringLiteral("Links"), QStringLiteral("7")));
    // Cancel keeps the window open and the change pending, so the next close() has to ask again.
    // Only Yes saves and closes.
    prompts->Expect(QStringLiteral("Änderungen an der Reportvorlage speichern?"), mrCancel);
    d.close();
    EXPECT_TRUE(d.isVisible());
    prompts->Expect(QStringLiteral("Änderungen an der Reportvorlage speichern?"), mrYes);
    d.close();
    EXPECT_FALSE(d.isVisible());
    EXPECT_TRUE(QFile(path).open(QIODevice::ReadOnly));
    // Read from the disk, not from the designer, to prove that Yes wrote the change.
    const TReportTemplate t = LoadReportTemplate(path);
    bool moved = false;
    for (const TElementDef* e : AllElements(t.main.bands[0]))
        if (e->name == QLatin1String("ppOrt"))
            moved = e->left == 7;
    EXPECT_TRUE(moved);
}

TEST_F(ReportDesignerTest, BrokenFileIsReportedAndTheDesignerStaysEmpty) {
    Tfrm_reportdesigner d;
    prompts->Expect(QStringLiteral("wurde nicht gefunden"), mrOk);
    EXPECT_FALSE(d.Open(home->file(QStringLiteral("Reports/Gibtsnicht.rtm"))));
    // A failed Open() leaves neither a file name nor a half-filled tree behind.
    EXPECT_TRUE(d.FileName().isEmpty());
    EXPECT_EQ(d.tv_struktur->topLevelItemCount(), 0);
}

TEST_F(ReportDesignerTest, RegionMovesWhatItHolds) {
    const QString path = home->file(QStringLiteral("region.rtm"));
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    // The label's position counts from the band, not from its region: it lies at 12/12 within a
    // region that starts at 10/10. Moving the region must therefore change the label's own numbers
    // too.
    f.write(R"(<report><page paper="A4"/><band kind="detail" height="40">
        <region name="reg_betrag" left="10" top="10" width="100" height="20">
          <label name="lbl_netto" left="12" top="12" width="20" height="5" text="Netto"/>
        </region></band></report>)");
    // Closing writes out the buffered text before the designer reads the file by its path.
    f.close();
    Tfrm_reportdesigner d;
    ASSERT_TRUE(d.Open(path));
    TDesignElementItem* reg = d.ItemOf(QStringLiteral("reg_betrag"));
    ASSERT_TRUE(reg);
    reg->setPos(reg->pos() + QPointF(10 * Tfrm_reportdesigner::kScale, 5 * Tfrm_reportdesigner::kScale));
    ASSERT_TRUE(d.Save());
    const TReportTemplate t = LoadReportTemplate(path);
    const TElementDef& region = t.main.bands[0].elements[0];
    EXPECT_DOUBLE_EQ(region.left, 20);
    // The region moved by 10 and 5 mm, so the label goes from 12 to 22 and from 12 to 17. Its
    // distance of 2 mm to the region's corner stays.
    EXPECT_DOUBLE_EQ(region.children[0].left, 22);
    EXPECT_DOUBLE_EQ(region.children[0].top, 17);
}

}  // namespace
