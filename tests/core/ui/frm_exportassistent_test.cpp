#include "core/ui/frm_exportassistent.h"

#include "core/ui/controls.h"
#include "support/testsupport.h"

#include <QAbstractButton>
#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QComboBox>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTimer>

namespace {

// Runs `action` on the wizard as soon as it is shown (the caller then waits in its exec()).
void WennOffen(std::function<void(Tfrm_exportassistent*)> action, int versuche = 200) {
    QTimer::singleShot(5, [action, versuche] {
        if (auto* w = qobject_cast<Tfrm_exportassistent*>(QApplication::activeModalWidget()))
            action(w);
        else if (versuche > 0)
            WennOffen(action, versuche - 1);
    });
}

const QList<TExportSpalte> kSpalten{{QStringLiteral("Nr"), QStringLiteral("ReNr"), TSpaltenart::Ganzzahl},
                                    {QStringLiteral("Betrag"), QStringLiteral("Betrag"), TSpaltenart::Betrag}};

TExportQuelle Quelle() {
    return {[] { return 2; },
            [](int zeile, const QString& feld) { return feld == QLatin1String("Nr") ? QVariant(zeile + 1) : QVariant(1000.5 * (zeile + 1)); }};
}

class ExportAssistentTest : public RvTest {
protected:
    TExportOptionen Vorschlag(const QString& name) {
        TExportOptionen o;
        o.Datei = home->file(name);
        return o;
    }
};

TEST_F(ExportAssistentTest, TheProposalIsExportedAsItStandsAndTheResultIsOne) {
    TExportOptionen o = Vorschlag(QStringLiteral("2024_März_Rechnungen.TXT"));
    WennOffen([](Tfrm_exportassistent* w) {
        EXPECT_EQ(w->rg_format->ItemIndex(), 0);
        EXPECT_TRUE(w->cb_titelzeile->isChecked());
        EXPECT_TRUE(w->lbl_nicht_angeboten->text().contains(QStringLiteral("Word")));
        w->btn_exportieren->click();
    });
    EXPECT_EQ(ExportAssistent(nullptr, kSpalten, Quelle(), o), 1);
    EXPECT_EQ(o.Datei, home->file(QStringLiteral("2024_März_Rechnungen.TXT")));
    QFile f(o.Datei);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_EQ(f.readAll(), QByteArray("ReNr;Betrag\r\n1;1.000,50\r\n2;2.001,00\r\n"));
}

// Every list that offers the wizard offers its formats: the user picks the workbook, the Excel 97 sheet or the
// Word document, the proposed name takes the format's ending, and the file is of that kind.
TEST_F(ExportAssistentTest, TheUserPicksAWorkbookAnXlsSheetOrAWordDocumentAndItsNameFollows) {
    const struct {
        TExportFormat format;
        const char* caption;
        const char* datei;
        QByteArray anfang;
    } faelle[] = {{TExportFormat::Excel, "Excel-Arbeitsmappe (.xlsx)", "liste.xlsx", QByteArray("PK")},
                  {TExportFormat::Xls, "XLS", "liste.xls", QByteArray("\xD0\xCF\x11\xE0\xA1\xB1\x1A\xE1", 8)},
                  {TExportFormat::Word, "Word", "liste.docx", QByteArray("PK")}};
    for (const auto& f : faelle) {
        SCOPED_TRACE(f.datei);
        TExportOptionen o = Vorschlag(QStringLiteral("liste.xls"));
        WennOffen([&f](Tfrm_exportassistent* w) {
            QAbstractButton* knopf = w->rg_format->Button(int(f.format));
            EXPECT_EQ(knopf->text(), QString::fromUtf8(f.caption));
            knopf->click();
            EXPECT_TRUE(w->ed_datei->text().endsWith(QString::fromUtf8(f.datei))) << w->ed_datei->text().toStdString();
            EXPECT_FALSE(w->cb_trenner->isEnabled());
            EXPECT_EQ(w->lbl_nicht_angeboten->text().section(QLatin1Char('.'), 0, 0), QStringLiteral("Nicht angeboten: Access"));
            w->btn_exportieren->click();
        });
        EXPECT_EQ(ExportAssistent(nullptr, kSpalten, Quelle(), o), 1);
        EXPECT_EQ(o.Format, f.format);
        EXPECT_EQ(o.Datei, home->file(QString::fromUtf8(f.datei)));
        QFile datei(o.Datei);
        ASSERT_TRUE(datei.open(QIODevice::ReadOnly));
        EXPECT_EQ(datei.read(f.anfang.size()), f.anfang);
    }
}

TEST_F(ExportAssistentTest, TheClipboardGetsTabSeparatedRows) {
    TExportOptionen o = Vorschlag(QStringLiteral("liste.txt"));
    WennOffen([](Tfrm_exportassistent* w) {
        w->rg_format->Button(int(TExportFormat::Zwischenablage))->click();
        EXPECT_FALSE(w->ed_datei->isEnabled());
        w->cb_titelzeile->setChecked(false);
        w->btn_exportieren->click();
    });
    EXPECT_EQ(ExportAssistent(nullptr, kSpalten, Quelle(), o), 1);
    EXPECT_EQ(QApplication::clipboard()->text(), QStringLiteral("1\t1.000,50\n2\t2.001,00\n"));
    EXPECT_FALSE(QFile::exists(home->file(QStringLiteral("liste.txt"))));
}

TEST_F(ExportAssistentTest, CancelledWritesNothingAndAFailureKeepsTheWizardOpen) {
    TExportOptionen o = Vorschlag(QStringLiteral("liste.txt"));
    WennOffen([](Tfrm_exportassistent* w) { w->btn_abbrechen->click(); });
    EXPECT_EQ(ExportAssistent(nullptr, kSpalten, Quelle(), o), 0);
    EXPECT_FALSE(QFile::exists(o.Datei));

    prompts->Expect(QStringLiteral("Exportpfad existiert nicht !"));
    const QString gut = home->file(QStringLiteral("liste2.txt"));
    WennOffen([gut](Tfrm_exportassistent* w) {
        w->ed_datei->setText(QStringLiteral("/gibt/es/nicht/liste.txt"));
        w->btn_exportieren->click();
        EXPECT_TRUE(w->isVisible()) << "the wizard stays for another file";
        w->ed_datei->setText(gut);
        w->btn_exportieren->click();
    });
    EXPECT_EQ(ExportAssistent(nullptr, kSpalten, Quelle(), o), 1);
    EXPECT_EQ(o.Datei, gut);
    EXPECT_TRUE(QFile::exists(gut));
    EXPECT_EQ(prompts->Remaining(), 0);
}

} // namespace
