/*
 * Checks how report templates are read, written and put back to their original. Broken files must
 * lead to one error prompt and an unloaded report. A template that is parsed, written and parsed
 * again must yield the same bytes. Restoring copies the reference file over the user's file, but
 * only after the reference has proved readable. Prompts are scripted: a test queues the expected
 * text and its answer before the call that shows it, and the files lie where ReportTemplatePath
 * and ReportOriginalPath point.
 */
#include "core/paths.h"
#include "core/report/report.h"
#include "core/report/report_files.h"
#include "support/testsupport.h"

#include <QDir>
#include <QFile>

namespace {

class ReportTemplateTest : public RvTest {
protected:
    // Creates missing folders first, since opening a file does not. The ASSERT leaves only this
    // helper on failure; the calling test carries on.
    void Write(const QString& path, const QByteArray& data) {
        QDir().mkpath(QFileInfo(path).absolutePath());
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(data);
    }
    // A file that cannot be opened reads as empty, the same as an empty file, so the comparisons
    // use content that is not empty.
    QByteArray Read(const QString& path) {
        QFile f(path);
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }
    // Reads the template from the source tree, not from the test's program folder, so edits made
    // by a test never reach it. The result is empty if the file is missing, so
    // WriteAndReadKeepEverything asserts on it first.
    static QByteArray Shipped() {
        QFile f(QStringLiteral(RV_SOURCE_DIR "/Reports_Original/Adressetikette.rtm"));
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }
};

struct BadFile {
    const char* name;
    QByteArray content;  // empty: no file; "<dir>": a folder in its place
    // UTF-8 text of the expected prompt; several rows give only a part of it, such as the
    // attribute and its bad value.
    const char* message;
};

TEST_F(ReportTemplateTest, BrokenTemplatesGiveAGermanMessageAndNoCrash) {
    // The binary row needs its explicit length of 6: it starts with a zero byte, so without the
    // length the array would be empty and the row would mean a missing file.
    const BadFile cases[] = {
        {"fehlt.rtm", QByteArray(), "Die Reportvorlage \"fehlt.rtm\" wurde nicht gefunden."},
        {"ordner.rtm", QByteArray("<dir>"), "Die Reportvorlage \"ordner.rtm\" kann nicht gelesen werden"},
        {"kaputt.rtm", QByteArray("<report><page paper=\"A4\"/><band kind=\"detail\">"),
         "Die Reportvorlage \"kaputt.rtm\" ist fehlerhaft (Zeile 1"},
        {"binaer.rtm", QByteArray("\x00\x01PK\x03\x04", 6), "Die Reportvorlage \"binaer.rtm\" ist fehlerhaft"},
        {"fremd.rtm", QByteArray("<html><body/></html>"), "Die Datei \"fremd.rtm\" ist keine Reportvorlage."},
        {"zahl.rtm", QByteArray("<report><page paper=\"A4\"/><band kind=\"detail\" height=\"zehn\"/></report>"),
         "Attribut height: \"zehn\" ist keine Zahl"},
        {"art.rtm", QByteArray("<report><band kind=\"seitenkopf\"/></report>"), "unbekannte Bandart \"seitenkopf\""},
        // Numbers a page cannot be drawn with.
        {"unendlich.rtm", QByteArray("<report><page paper=\"Custom\" width=\"inf\" height=\"100\"/></report>"),
         "Attribut width: \"inf\" ist keine Zahl"},
        {"nan.rtm", QByteArray("<report><band kind=\"detail\"><label top=\"nan\"/></band></report>"), "Attribut top: \"nan\" ist keine Zahl"},
        {"riesig.rtm", QByteArray("<report><page paper=\"Custom\" width=\"1e300\" height=\"100\"/></report>"),
         "Attribut width: \"1e300\" liegt nicht zwischen -100000 und 100000"},
        {"spalten.rtm", QByteArray("<report><page columns=\"1e10\"/></report>"), "Attribut columns: \"1e10\" liegt nicht zwischen -100 und 100"},
        {"schrift.rtm", QByteArray("<report><band kind=\"detail\"><label size=\"1001\"/></band></report>"),
         "Attribut size: \"1001\" liegt nicht zwischen -1000 und 1000"},
    };
    for (const BadFile& c : cases) {
        const QString path = ReportTemplatePath(QString::fromLatin1(c.name));
        // A folder under the template's name exists but cannot be read as a file, which must give
        // a different message from a missing one.
        if (c.content == "<dir>")
            QDir().mkpath(path);
        else if (!c.content.isEmpty())
            Write(path, c.content);
        // Has to be queued before the load, because the prompt appears and is answered inside that
        // call.
        prompts->Expect(QString::fromUtf8(c.message), mrOk);
        TReport rp;
        EXPECT_FALSE(rp.LoadFromFileWithMessage(path)) << c.name;
        EXPECT_FALSE(rp.Loaded());
        // Stops here if no prompt appeared, since last() must not be called on an empty list.
        ASSERT_FALSE(prompts->seen.isEmpty());
        EXPECT_EQ(prompts->seen.last().type, mtError);
        // Nothing left in the queue means the expected message was really shown; the text seen
        // last is printed when it was not.
        EXPECT_EQ(prompts->Remaining(), 0) << c.name << ": " << prompts->seen.last().text.toStdString();
        // Printing a report without a template is refused with a message, too.
        EXPECT_THROW(rp.Prepare(), EReportFehler);
    }
}

TEST_F(ReportTemplateTest, WriteAndReadKeepEverything) {
    const QByteArray shipped = Shipped();
    ASSERT_FALSE(shipped.isEmpty());
    const TReportTemplate t = ParseReportTemplate(shipped, QStringLiteral("Adressetikette.rtm"));
    const QByteArray once = WriteReportTemplate(t);
    const TReportTemplate again = ParseReportTemplate(once, QStringLiteral("x"));
    // The comparison is with the first written form and not with the shipped bytes, so the writer
    // may lay out the XML in its own way but must reproduce its own output exactly.
    EXPECT_EQ(WriteReportTemplate(again), once);
    EXPECT_EQ(ElementNames(again), ElementNames(t));
    EXPECT_EQ(ElementNames(t),
              QStringList({"ed_firma_kurz", "ln_absender", "ppName_KU", "ppZusatzname_KU", "ppStrasse_Hnr", "ppOrt",
                           "ppName_LA"}));
    EXPECT_TRUE(t.page.landscape);
    EXPECT_EQ(t.page.marginLeft + t.page.marginTop + t.page.marginRight + t.page.marginBottom, 0);
    // With landscape set, the page measures are already swapped, so the width is the longer side.
    EXPECT_GT(t.page.width, t.page.height);

    // Every element kind and property survives a save.
    const char* all = R"(<report name="rp_alles" caption="Alles" dataset="pl" beforePrint="rp_start" previewFormCreate="rp_vorschau" twoPass="true">
      <page paper="A4" orientation="landscape" marginLeft="5" marginTop="6.35" marginRight="7" marginBottom="6.35" columns="2" columnSpacing="3"/>
      <group name="g1" field="Kunde" newPage="true" keepTogether="true"/>
      <band kind="title" name="t" height="11" stretch="true" beforePrint="tb"><label name="l1" left="1.5" top="2" width="3" height="4" text="Titel" font="DejaVu Serif" size="14" bold="true" italic="true" underline="true" align="center" color="#ff0000"/></band>
      <band kind="groupHeader" group="g1" height="5" visible="false"><field name="f1" field="Kunde" format="00000000000" onGetText="f1GetText" align="right"/></band>
      <band kind="detail" height="9"><region name="reg" top="1" width="100" height="8" stretch="true"><memo name="m1" field="Text" stretch="true" wordWrap="true" shiftRelativeTo="x"/><richtext name="r1" text="&lt;b&gt;fett&lt;/b&gt;"/></region>
        <expression name="e1" text="Menge * Preis" format=",0.00;-,0.00"/><sum name="s1" field="Betrag" reset="g1"/><variable name="v1" type="double" format="0.00%"/>
        <system name="y1" value="pageNofM" text="%1/%2"/><system name="y2" value="printDate" format="dd.mm.yyyy"/><image name="i1" text="logo.png" keepAspect="false"/>
        <line name="ln1" width="50" height="0" pen="0.5"/><line name="ln2" height="20" pen="0.1" orientation="vertical"/><box name="b1" pen="0.3" fill="#eeeeee"/>
        <qrcode name="q1" field="QR" level="H"/><barcode name="bc1" type="code39" field="Artikel" showText="false"/><barcode name="bc2" type="ean13" text="400638133393"/>
        <subreport name="sub1" dataset="pl2" masterField="Kunde" detailField="KundeNr"><group name="g2" field="Art"/><band kind="detail" height="4"><field name="sf" field="Art"/></band></subreport>
      </band>
      <band kind="groupFooter" group="g1" height="5" afterPrint="gfNachher"/><band kind="summary" height="5"/><band kind="pageHeader" height="5"/><band kind="pageFooter" height="5"/>
    </report>)";
    const TReportTemplate a = ParseReportTemplate(QByteArray(all), QStringLiteral("alles.rtm"));
    const QByteArray w1 = WriteReportTemplate(a);
    // This alone would not notice a property that the parser drops: it would be absent from both
    // outputs and they would still match. The attribute list below closes that gap.
    EXPECT_EQ(WriteReportTemplate(ParseReportTemplate(w1, QStringLiteral("x"))), w1);
    // Names come in document order, with a container before its contents: reg before m1 and r1,
    // sub1 before sf. Names of groups and bands, such as g1 and t, do not appear.
    EXPECT_EQ(ElementNames(a), QStringList({"l1", "f1", "reg", "m1", "r1", "e1", "s1", "v1", "y1", "y2", "i1", "ln1", "ln2",
                                            "b1", "q1", "bc1", "bc2", "sub1", "sf"}));
    // Looks for values the template above sets explicitly. Each must appear in the written text in
    // exactly this spelling, so 6.35 may not turn into a longer fraction.
    for (const char* attr : {"twoPass=\"true\"", "columns=\"2\"", "keepTogether=\"true\"", "stretch=\"true\"",
                             "visible=\"false\"", "size=\"14\"", "align=\"center\"", "color=\"#ff0000\"", "level=\"H\"",
                             "showText=\"false\"", "keepAspect=\"false\"", "orientation=\"vertical\"", "fill=\"#eeeeee\"",
                             "reset=\"g1\"", "shiftRelativeTo=\"x\"", "masterField=\"Kunde\"", "detailField=\"KundeNr\"",
                             "value=\"pageNofM\"", "type=\"code39\"", "previewFormCreate=\"rp_vorschau\"", "marginTop=\"6.35\"",
                             "afterPrint=\"gfNachher\""})
        EXPECT_TRUE(w1.contains(attr)) << attr;
}

TEST_F(ReportTemplateTest, RestoreReplacesTheUsersTemplateOnlyWithAReadableOriginal) {
    const QString user = ReportTemplatePath(QStringLiteral("Adressetikette.rtm"));
    const QString original = ReportOriginalPath(QStringLiteral("Adressetikette.rtm"));
    const QByteArray edited = QByteArray("<report name=\"geaendert\"><page paper=\"A4\"/></report>");
    // Differs from the shipped template, so any unwanted overwrite shows up in the comparisons
    // below.
    Write(user, edited);

    // no original: the user's template stays
    QString why;
    // Fails with the reason in why. The user's file is compared afterwards, because a refused
    // restore must not have touched it.
    EXPECT_FALSE(RestoreReportOriginal(QStringLiteral("Adressetikette.rtm"), &why));
    EXPECT_TRUE(why.contains(QStringLiteral("fehlt")));
    EXPECT_EQ(Read(user), edited);

    // a broken original: the user's template stays
    Write(original, QByteArray("<report><band"));
    // The original now exists but its XML breaks off, so it has to be parsed before anything is
    // copied over the user's file.
    EXPECT_FALSE(RestoreReportOriginal(QStringLiteral("Adressetikette.rtm"), &why));
    EXPECT_TRUE(why.contains(QStringLiteral("fehlerhaft")));
    EXPECT_EQ(Read(user), edited);

    // a good original replaces it, twice in a row, and also where the user's file went missing
    Write(original, Shipped());
    // Two prompts in the order they appear: the question first, then the result. Both are queued
    // before the call.
    prompts->Expect(QStringLiteral("Wirklich Original wiederherstellen?"), mrYes);
    prompts->Expect(QStringLiteral("Original wurde wiederhergestellt!"), mrOk);
    EXPECT_TRUE(AskAndRestoreReportOriginal(QStringLiteral("Adressetikette.rtm")));
    // Byte for byte the shipped file: the original is copied and not written anew from the parsed
    // template.
    EXPECT_EQ(Read(user), Shipped());
    QFile::remove(user);
    // The reason argument may be left out, and the target file need not exist for the restore to
    // succeed.
    EXPECT_TRUE(RestoreReportOriginal(QStringLiteral("Adressetikette.rtm")));
    EXPECT_EQ(Read(user), Shipped());

    // "No" changes nothing; a failed restore says so
    Write(user, edited);
    // Only the question is queued: after No there is no second message, and the call returns
    // false.
    prompts->Expect(QStringLiteral("Wirklich Original wiederherstellen?"), mrNo);
    EXPECT_FALSE(AskAndRestoreReportOriginal(QStringLiteral("Adressetikette.rtm")));
    EXPECT_EQ(Read(user), edited);
    prompts->Expect(QStringLiteral("Wirklich Original wiederherstellen?"), mrYes);
    prompts->Expect(QStringLiteral("Wiederherstellung mißlungen!"), mrOk);
    // There is no original of this name. The question still comes first, and the failure is
    // reported after Yes.
    EXPECT_FALSE(AskAndRestoreReportOriginal(QStringLiteral("Gibtsnicht.rtm")));

    // only file names of the two folders
    EXPECT_FALSE(RestoreReportOriginal(QStringLiteral("../Adressetikette.rtm"), &why));
    EXPECT_EQ(Read(user), edited);
}

}  // namespace
