#pragma once

#include "../../core/report/report_test_util.h"
#include "documents/rules/rechnung_testdaten.h"
#include "core/paths.h"
#include "core/report/report_files.h"
#include "documents/output/dm_rechnungen.h"

#include <QDir>
#include <QFile>
#include <QMultiMap>
#include <QSqlRecord>
#include <optional>

// Every row of a table as text, sorted: to see that a print changed nothing.
inline QStringList TabellenInhalt(const QSqlDatabase& db, const QString& tabelle) {
    QStringList zeilen;
    TQuery q(db, QStringLiteral("select * from ") + tabelle);
    q.Open();
    const QSqlRecord r = q.Raw().record();
    for (; !q.Eof(); q.Next()) {
        QStringList werte{tabelle};
        for (int i = 0; i < r.count(); ++i)
            werte << q.Field(r.fieldName(i)).toString();
        zeilen << werte.join(QLatin1Char('|'));
    }
    zeilen.sort();
    return zeilen;
}

// The invoice data of RechnungDbTest with the shipped invoice template in the program folder.
class RechnungDruckTest : public RechnungDbTest {
protected:
    void SetUp() override {
        RechnungDbTest::SetUp();
        QDir().mkpath(ProgramPath(QStringLiteral("Reports")));
        QFile::copy(QStringLiteral(RV_SOURCE_DIR "/Reports/Rechnung.rtm"), ReportTemplatePath(QStringLiteral("Rechnung.rtm")));
    }

    // Stores the invoice's totals as its creation does.
    void Speichern(int nummer) { SpeichereRechnungssummen(kPeriode, nummer, Db(), 1); }

    // Lays the stored invoice out as the print does, without output; for the preview module the rows of the
    // program run `lauf`.
    template <class Modul>
    std::optional<TReportDocument> Vorbereiten(Modul& dm, int nummer, bool zweiDurchlaeufe = true, const char* lauf = nullptr) {
        dm.qry_rechnung->Param(QStringLiteral("pfirma"), 1)
            .Param(QStringLiteral("pperiode_re"), kPeriode)
            .Param(QStringLiteral("prechnung_nr"), nummer);
        if (lauf)
            dm.qry_rechnung->Param(QStringLiteral("psession"), QString::fromLatin1(lauf));
        dm.qry_rechnung->Oeffnen();
        BelegReportLaden(dm.report, *dm.qry_rechnung, Trp_rechnung::kPipeline, Trp_rechnung::kTemplateFile);
        dm.rp_rechnung.TwoPass = zweiDurchlaeufe;
        auto doc = dm.rp_rechnung.Prepare();
        dm.qry_rechnung->Close();
        return doc;
    }

    // The PDF of the stored invoice as pdftotext reads it.
    QString PdfDerRechnung(Tdm_rechnungen& dm, int nummer) {
        TBelegAusgabe a;
        a.Geraet = TReportDevice::PdfFile;
        a.PdfDatei = home->file(QStringLiteral("RechnungNr_%1.pdf").arg(nummer));
        EXPECT_TRUE(dm.Drucken(1, kPeriode, nummer, a));
        return PdfText(a.PdfDatei);
    }

    // The texts of one page by the element that drew them.
    static QMultiMap<QString, QString> Texte(const TReportDocument& doc, int page = 0) {
        QMultiMap<QString, QString> m;
        const QStringList texts = doc.Texts(page);
        int i = 0;
        for (const TDrawItem& it : doc.pages[page].items)
            if (it.kind == TDrawItem::Text || it.kind == TDrawItem::RichText)
                m.insert(it.element, texts.value(i++));
        return m;
    }
    static const TDrawItem* Item(const TReportDocument& doc, const QString& element, int page = 0) {
        for (const TDrawItem& it : doc.pages[page].items)
            if (it.element == element)
                return &it;
        return nullptr;
    }
    // A text read back from a PDF holds a phrase when its words stand there in order, runs of blanks
    // counted as one and whole words only (so "3,82" is not found in "13,82").
    static bool Zeigt(const QString& pdfText, const QString& phrase) {
        const QString woerter = QLatin1Char(' ') + pdfText.simplified() + QLatin1Char(' ');
        return woerter.contains(QLatin1Char(' ') + phrase.simplified() + QLatin1Char(' '));
    }
};
