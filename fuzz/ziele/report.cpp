#include "ziele/fuzzziele.h"

#include "core/report/report.h"
#include "core/report/report_expression.h"
#include "core/rules/report_format.h"

#include <QDateTime>
#include <QSet>

namespace {

// The datasets and fields a template names: the fuzzed template prints over rows that have them.
void Namen(const TSectionDef& s, QSet<QString>& datasets, QSet<QString>& felder);
void Namen(const QList<TElementDef>& elemente, QSet<QString>& datasets, QSet<QString>& felder) {
    for (const TElementDef& e : elemente) {
        if (!e.dataset.isEmpty())
            datasets.insert(e.dataset);
        for (const QString& f : {e.field, e.masterField, e.detailField})
            if (!f.isEmpty())
                felder.insert(f);
        Namen(e.children, datasets, felder);
        if (e.sub)
            Namen(*e.sub, datasets, felder);
    }
}
void Namen(const TSectionDef& s, QSet<QString>& datasets, QSet<QString>& felder) {
    if (!s.dataset.isEmpty())
        datasets.insert(s.dataset);
    for (const TGroupDef& g : s.groups)
        felder.insert(g.field);
    for (const TBandDef& b : s.bands)
        Namen(b.elements, datasets, felder);
}

// Three rows per dataset; every field gets values of one kind (text, number, date, formatted text, null):
// the fields the seeds use by their meaning, the others by their name's hash.
int Art(const QString& feld) {
    static const QHash<QString, int> bekannt{{QStringLiteral("name"), 0}, {QStringLiteral("betrag"), 1},
                                             {QStringLiteral("menge"), 1}, {QStringLiteral("datum"), 2},
                                             {QStringLiteral("text"), 3}};
    return bekannt.value(feld.toLower(), int(qHash(feld) % 5));
}

std::shared_ptr<TMemoryPipeline> Zeilen(const QStringList& felder) {
    auto p = std::make_shared<TMemoryPipeline>(felder);
    for (int zeile = 0; zeile < 3; ++zeile) {
        QVariantList werte;
        for (const QString& f : felder) {
            switch (Art(f)) {
            case 0: werte << QStringLiteral("Text %1 ÄÖÜß €").arg(zeile); break;
            case 1: werte << 1234.5 * (zeile - 1); break;
            case 2: werte << QDateTime(QDate(2026, 3, 5 + zeile), QTime(14, 30)); break;
            case 3: werte << QStringLiteral("<p><b>fett</b> und <i>kursiv</i> %1</p>").arg(zeile); break;
            default: werte << QVariant(); break;
            }
        }
        p->AddRow(werte);
    }
    return p;
}

const QStringList kGrundfelder = {QStringLiteral("Name"), QStringLiteral("Betrag"), QStringLiteral("Datum"),
                                  QStringLiteral("Text"), QStringLiteral("Menge")};

TFuzzAusgang Vorlage(const QByteArray& bytes) {
    return FuzzLauf([&] {
        TReport report(QStringLiteral("rp_fuzz"));
        report.SetTemplate(ParseReportTemplate(bytes, QStringLiteral("Fuzz.rtm")));
        QSet<QString> datasets, felder(kGrundfelder.begin(), kGrundfelder.end());
        Namen(report.Template().main, datasets, felder);
        datasets.insert(report.Template().main.dataset.isEmpty() ? QStringLiteral("pl_fuzz")
                                                                 : report.Template().main.dataset);
        QStringList feldliste(felder.begin(), felder.end());
        feldliste.sort();
        for (const QString& d : datasets)
            report.SetDataPipeline(d, Zeilen(feldliste));
        const std::optional<TReportDocument> doc = report.Prepare();
        // The first page drawn as the preview draws it, at a low resolution.
        if (doc && !doc->pages.isEmpty())
            RenderReportPageImage(doc->pages.first(), 10);
    });
}

TFuzzAusgang Ausdruck(const QByteArray& bytes) {
    return FuzzLauf([&] {
        const auto lookup = [](const QString& name, bool& found) -> QVariant {
            found = true;
            const QString n = name.toLower();
            if (n == QLatin1String("betrag"))
                return 1234.5;
            if (n == QLatin1String("menge"))
                return 3;
            if (n == QLatin1String("name") || n == QLatin1String("name mit blank"))
                return QStringLiteral(" Muster & Söhne ");
            if (n == QLatin1String("zahltext"))
                return QStringLiteral("12,5");
            if (n == QLatin1String("datum"))
                return QDate(2026, 3, 5);
            if (n == QLatin1String("leer"))
                return QVariant();
            found = false;
            return QVariant();
        };
        const QVariant wert = EvaluateReportExpression(QString::fromUtf8(bytes), lookup);
        FormatReportValue(wert, QString());
        FormatReportValue(wert, QStringLiteral(",0.00;-,0.00"));
    });
}

// The first line is the format, the rest the value (as a number, a date and a text).
TFuzzAusgang Format(const QByteArray& bytes) {
    return FuzzLauf([&] {
        const QString text = QString::fromUtf8(bytes);
        const qsizetype zeile = text.indexOf(QLatin1Char('\n'));
        const QString format = zeile < 0 ? text : text.left(zeile);
        const QString wert = zeile < 0 ? QString() : text.mid(zeile + 1);
        bool ok = false;
        const double zahl = wert.toDouble(&ok);
        FormatFloat(format, ok ? zahl : -1234.567);
        FormatReportValue(ok ? zahl : 0.5, format);
        FormatReportValue(QDateTime(QDate(2026, 3, 5), QTime(9, 7, 3)), format);
        FormatReportValue(wert, format);
    });
}

}  // namespace

const TFuzzZiel kFuzzReportvorlage{"report_vorlage", Vorlage, "^(Die Reportvorlage|Die Datei|Der Report|Der Ausdruck) "};
const TFuzzZiel kFuzzReportausdruck{"report_ausdruck", Ausdruck, "^Der Ausdruck "};
const TFuzzZiel kFuzzReportformat{"report_format", Format, nullptr};
