#include "core/report/tabellenbericht.h"

#include "core/exceptions.h"
#include "core/report/report.h"
#include "core/report/report_pipeline.h"
#include "core/report/rtfschreiber.h"
#include "core/rules/utils.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryFile>
#include <algorithm>
#include <cerrno>
#include <cstdio>

namespace {

const QString kDaten = QStringLiteral("pl_export");
constexpr double kRand = 10;
constexpr double kSchrift = 8;
// The rows whose texts decide a column's width: enough to see what a column holds, never the whole list.
constexpr int kMessZeilen = 200;

QString Feldname(int i) { return QStringLiteral("S%1").arg(i + 1); }

bool Rechtsbuendig(const TExportSpalte& s) {
    return s.Art == TSpaltenart::Betrag || s.Art == TSpaltenart::Zahl || s.Art == TSpaltenart::Ganzzahl;
}

QString Titel(const TExportOptionen& o) {
    return o.Titel.trimmed().isEmpty() ? QFileInfo(o.Datei).completeBaseName() : o.Titel.trimmed();
}

// The rows as the text export writes their values; read from the source as the report walks them.
class TExportPipeline : public TReportPipeline {
public:
    TExportPipeline(const QList<TExportSpalte>& spalten, const TExportQuelle& quelle, const TExportOptionen& o)
        : m_spalten(spalten), m_quelle(quelle), m_o(o), m_zeilen(quelle.Zeilen()) {}
    QStringList FieldNames() const override {
        QStringList namen;
        for (int i = 0; i < m_spalten.size(); ++i)
            namen << Feldname(i);
        return namen;
    }
    int RowCount() const override { return m_zeilen; }
    QVariant Value(int row, int field) const override {
        if (field < 0 || field >= m_spalten.size())
            return {};
        const TExportSpalte& s = m_spalten.at(field);
        return ExportWert(m_quelle.Wert(row, s.Feld), s, m_o);
    }

private:
    QList<TExportSpalte> m_spalten;
    TExportQuelle m_quelle;
    TExportOptionen m_o;
    int m_zeilen;
};

// Widths in characters: the title and the longest of the first rows, within sensible bounds.
QList<int> Zeichenbreiten(const QList<TExportSpalte>& spalten, const TExportQuelle& quelle, const TExportOptionen& o) {
    QList<int> breiten;
    const int n = std::min(quelle.Zeilen(), kMessZeilen);
    for (const TExportSpalte& s : spalten) {
        qsizetype b = o.Titelzeile ? s.Titel.size() : 0;
        for (int z = 0; z < n; ++z)
            b = std::max(b, ExportWert(quelle.Wert(z, s.Feld), s, o).size());
        breiten << int(std::clamp<qsizetype>(b, 3, 40));
    }
    return breiten;
}

QList<double> Millimeter(const QList<int>& zeichen) {
    QList<double> mm;
    for (int z : zeichen)
        mm << z * 2.0 + 2;
    return mm;
}

void Ersetzen(const QString& temp, const QString& datei) {
    // rename() replaces the target in one step: a reader sees the old or the new file, never a part.
    if (std::rename(QFile::encodeName(temp).constData(), QFile::encodeName(datei).constData()) != 0)
        throw EDatencheck(QStringLiteral("Die Exportdatei %1 konnte nicht geschrieben werden: %2")
                              .arg(QDir::toNativeSeparators(datei), SystemErrorText(errno)));
}

} // namespace

TReportTemplate TabellenberichtVorlage(const QList<TExportSpalte>& spalten, const QList<double>& breiten, const QString& titel,
                                       bool titelzeile) {
    TReportTemplate t;
    t.name = QStringLiteral("rp_export");
    t.caption = titel;
    double gesamt = 0;
    for (double b : breiten)
        gesamt += b;
    t.page.landscape = gesamt > 210 - 2 * kRand;
    t.page.width = t.page.landscape ? 297 : 210;
    t.page.height = t.page.landscape ? 210 : 297;
    t.page.marginLeft = t.page.marginRight = t.page.marginTop = t.page.marginBottom = kRand;
    const double nutzbar = t.page.width - 2 * kRand;
    // Too wide even across the page: every column gives up the same share.
    const double faktor = gesamt > nutzbar ? nutzbar / gesamt : 1.0;
    t.main.dataset = kDaten;

    // The heading and the column titles stand at the top of every page, so a page read alone says what it is.
    // A list too wide even across the page gets a smaller type with its narrower columns.
    const double schrift = std::max(5.5, kSchrift * faktor);
    TBandDef kopf;
    kopf.kind = TBandKind::PageHeader;
    kopf.name = QStringLiteral("ppHeaderBand1");
    kopf.height = titelzeile ? 16 : 11;
    TElementDef ueberschrift;
    ueberschrift.kind = TElementKind::Label;
    ueberschrift.name = QStringLiteral("lbl_titel");
    ueberschrift.text = titel;
    ueberschrift.width = nutzbar;
    ueberschrift.height = 8;
    ueberschrift.fontSize = 14;
    ueberschrift.bold = true;
    kopf.elements << ueberschrift;

    TBandDef zeile;
    zeile.kind = TBandKind::Detail;
    zeile.name = QStringLiteral("ppDetailBand1");
    zeile.height = 4.5;
    double links = 0;
    for (int i = 0; i < spalten.size(); ++i) {
        const double b = breiten.value(i) * faktor;
        const Qt::Alignment ausrichtung = Rechtsbuendig(spalten.at(i)) ? Qt::AlignRight : Qt::AlignLeft;
        if (titelzeile) {
            TElementDef kopfzelle;
            kopfzelle.kind = TElementKind::Label;
            kopfzelle.name = QStringLiteral("lbl_") + Feldname(i);
            kopfzelle.text = spalten.at(i).Titel;
            kopfzelle.left = links;
            kopfzelle.top = 10;
            kopfzelle.width = b - 1;
            kopfzelle.height = 4.5;
            kopfzelle.fontSize = schrift;
            kopfzelle.bold = true;
            kopfzelle.align = ausrichtung;
            kopf.elements << kopfzelle;
        }
        TElementDef feld;
        feld.kind = TElementKind::Field;
        feld.name = QStringLiteral("fld_") + Feldname(i);
        feld.field = Feldname(i);
        feld.left = links;
        feld.width = b - 1;
        feld.height = 4;
        feld.fontSize = schrift;
        feld.align = ausrichtung;
        zeile.elements << feld;
        links += b;
    }
    TElementDef linie;
    linie.kind = TElementKind::Line;
    linie.name = QStringLiteral("ln_kopf");
    linie.top = kopf.height - 1;
    linie.width = nutzbar;
    linie.height = 0.2;
    kopf.elements << linie;
    t.main.bands << kopf << zeile;

    TBandDef fuss;
    fuss.kind = TBandKind::PageFooter;
    fuss.name = QStringLiteral("ppFooterBand1");
    fuss.height = 6;
    TElementDef seite;
    seite.kind = TElementKind::System;
    seite.name = QStringLiteral("sys_seite");
    seite.system = TSystemValue::PageNofM;
    seite.left = nutzbar - 40;
    seite.top = 1;
    seite.width = 40;
    seite.height = 4;
    seite.fontSize = kSchrift;
    seite.align = Qt::AlignRight;
    fuss.elements << seite;
    t.main.bands << fuss;
    return t;
}

TExportErgebnis ExportiereTabellePdf(const QList<TExportSpalte>& spalten, const TExportQuelle& quelle, const TExportOptionen& o) {
    TReport r(QStringLiteral("rp_export"));
    r.SetTemplate(TabellenberichtVorlage(spalten, Millimeter(Zeichenbreiten(spalten, quelle, o)), Titel(o), o.Titelzeile));
    auto pipeline = std::make_shared<TExportPipeline>(spalten, quelle, o);
    r.SetDataPipeline(kDaten, pipeline);
    const std::optional<TReportDocument> doc = r.Prepare();
    if (!doc)
        throw EDatencheck(QStringLiteral("Die Liste konnte nicht als PDF gesetzt werden."));
    QTemporaryFile temp(o.Datei + QStringLiteral(".XXXXXX"));
    if (!temp.open())
        throw EDatencheck(QStringLiteral("Die Exportdatei %1 konnte nicht geschrieben werden: %2")
                              .arg(QDir::toNativeSeparators(o.Datei), temp.errorString()));
    temp.close();
    WriteReportPdf(*doc, temp.fileName(), Titel(o));
    Ersetzen(temp.fileName(), o.Datei);
    temp.setAutoRemove(false);
    TExportErgebnis e;
    e.Datei = o.Datei;
    e.Zeilen = pipeline->RowCount();
    return e;
}

TExportErgebnis ExportiereTabelleRtf(const QList<TExportSpalte>& spalten, const TExportQuelle& quelle, const TExportOptionen& o) {
    TRtfSchreiber rtf;
    rtf.Ueberschrift(Titel(o));
    // A tab stop after each column, at the width its texts need.
    QList<double> stopps;
    double links = 0;
    const QList<double> breiten = Millimeter(Zeichenbreiten(spalten, quelle, o));
    for (int i = 0; i + 1 < breiten.size(); ++i)
        stopps << (links += breiten.at(i));
    rtf.Tabstopps(stopps);
    if (o.Titelzeile) {
        QStringList titel;
        for (const TExportSpalte& s : spalten)
            titel << s.Titel;
        rtf.Zeile(titel, true);
    }
    TExportErgebnis e;
    const int n = quelle.Zeilen();
    for (int z = 0; z < n; ++z) {
        QStringList felder;
        for (const TExportSpalte& s : spalten)
            felder << ExportWert(quelle.Wert(z, s.Feld), s, o);
        rtf.Zeile(felder);
        ++e.Zeilen;
    }
    rtf.Speichern(o.Datei);
    e.Datei = o.Datei;
    return e;
}

void RegisterTabellenberichte() {
    RegisterExportSchreiber(TExportFormat::Pdf, ExportiereTabellePdf);
    RegisterExportSchreiber(TExportFormat::Rtf, ExportiereTabelleRtf);
}
