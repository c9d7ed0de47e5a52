/*
 * Paints prepared report pages and sends them to a PDF file, a printer or the preview.
 * TReport::Print prepares the document and chooses the way by device type; PDF, paper and page
 * image all go through RenderReportPage, which turns the millimetres of the draw items into device
 * pixels, so they share one layout. The replaceable output function and the list of PDF prints are
 * static and shared by all reports. Problems with file, printer, paper or bin leave as
 * EReportFehler with a German message.
 */
#include "core/report/report.h"
#include "core/report/report_text.h"
#include "core/paths.h"
#include "core/ui/richtextlesen.h"

#include <QAbstractTextDocumentLayout>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QPageLayout>
#include <QPageSize>
#include <QPainter>
#include <QPdfWriter>
#include <QPrintEngine>
#include <QPrinter>
#include <QPrinterInfo>
#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTextDocument>

namespace {

constexpr double kMmPerInch = 25.4;

// The page size is held in its upright form and the orientation turns it: 297 x 210 mm becomes 210
// x 297 with Landscape. ExactMatch keeps an unusual size from being replaced by a similar standard
// paper.
QPageLayout LayoutFor(double widthMm, double heightMm) {
    const bool landscape = widthMm > heightMm;
    const QPageSize size(landscape ? QSizeF(heightMm, widthMm) : QSizeF(widthMm, heightMm), QPageSize::Millimeter,
                         QString(), QPageSize::ExactMatch);
    return QPageLayout(size, landscape ? QPageLayout::Landscape : QPageLayout::Portrait, QMarginsF(0, 0, 0, 0),
                       QPageLayout::Millimeter);
}

// Blank and "Default" in any case both mean that no particular choice was made; printer, paper and
// bin names share this test.
bool IsDefaultName(const QString& s) {
    return s.trimmed().isEmpty() || s.trimmed().compare(QLatin1String("Default"), Qt::CaseInsensitive) == 0;
}

}  // namespace

// When this is true the pages bring their own size. SetupReportPrinter draws the same distinction,
// so a paper set there by name is not overwritten page by page.
bool UsesTemplatePaper(const QString& paperName) {
    return IsDefaultName(paperName) || paperName.trimmed().compare(QLatin1String("Custom"), Qt::CaseInsensitive) == 0;
}

// Items are painted in list order, so later ones cover earlier ones. At 600 dpi one millimetre is
// 600 / 25.4 = 23.6 pixels. The painter state is saved around the page because items change font,
// pen, brush and render hints.
void RenderReportPage(const TReportPage& page, QPainter& p, double dpi) {
    const double k = dpi / kMmPerInch;
    auto px = [k](const QRectF& r) { return QRectF(r.x() * k, r.y() * k, r.width() * k, r.height() * k); };
    p.save();
    for (const TDrawItem& it : page.items) {
        switch (it.kind) {
        case TDrawItem::Text:
            p.setFont(it.font);
            p.setPen(it.color);
            p.drawText(px(it.rect), it.text, ReportTextOption(it.flags));
            break;
        case TDrawItem::RichText: {
            // Read before the document has a layout, so the reader's limits apply first.
            TRichTextDokument doc;
            doc.setDefaultFont(it.font);
            doc.setDocumentMargin(0);
            LeseRichText(doc, it.text, true);
            // The layout must measure its fonts for the target device; otherwise the text would be
            // laid out at another resolution than the rectangle it has to fit.
            doc.documentLayout()->setPaintDevice(p.device());
            const QRectF r = px(it.rect);
            doc.setTextWidth(r.width());
            p.save();
            // drawContents paints from the document's own origin, so the painter is moved to the
            // corner of the item. Only the width binds the text; its height is not clipped here.
            p.translate(r.topLeft());
            doc.drawContents(&p);
            p.restore();
            break;
        }
        case TDrawItem::Line: {
            QPen pen(it.color);
            // At least 0.01 mm, because Qt draws a pen of width 0 one pixel wide at every
            // resolution.
            pen.setWidthF(qMax(0.01, it.pen) * k);
            p.setPen(pen);
            const QRectF r = px(it.rect);
            // Drawn from corner to corner: a rectangle of height 0 gives a horizontal line, one of
            // width 0 a vertical line.
            p.drawLine(r.topLeft(), QPointF(r.left() + r.width(), r.top() + r.height()));
            break;
        }
        case TDrawItem::Rect: {
            QPen pen(it.color);
            pen.setWidthF(qMax(0.01, it.pen) * k);
            // A pen of 0 means a box without a border; the minimum width above only matters for
            // boxes that have one.
            p.setPen(it.pen > 0 ? pen : QPen(Qt::NoPen));
            p.setBrush(it.fill.isValid() ? QBrush(it.fill) : QBrush(Qt::NoBrush));
            p.drawRect(px(it.rect));
            p.setBrush(Qt::NoBrush);
            break;
        }
        case TDrawItem::Image: {
            QRectF r = px(it.rect);
            if (it.keepAspect && !it.image.isNull()) {
                // The picture is fitted into the rectangle and stays at its top left corner: 200 x
                // 100 pixels in an area of 50 x 50 are drawn as 50 x 25.
                QSizeF s = QSizeF(it.image.size()).scaled(r.size(), Qt::KeepAspectRatio);
                r = QRectF(r.topLeft(), s);
            }
            p.drawImage(r, it.image);
            break;
        }
        case TDrawItem::Fill:
            // Smoothed edges would be grey and leave visible seams between adjoining fills.
            p.setRenderHint(QPainter::Antialiasing, false);
            for (const QRectF& f : it.fills)
                p.fillRect(px(f), Qt::black);
            break;
        }
    }
    p.restore();
}

QImage RenderReportPageImage(const TReportPage& page, double dpi) {
    const double k = dpi / kMmPerInch;
    // Rounded to whole pixels and at least one each way: A4 at 96 dpi gives 793.7 x 1122.5, so 794
    // x 1123.
    QImage img(qMax(1, int(page.width * k + 0.5)), qMax(1, int(page.height * k + 0.5)), QImage::Format_RGB32);
    // 96 dpi is 3780 dots per metre. Point sizes of fonts follow this value, so it must be set
    // before the painter begins, or the texts would not match their scaled rectangles.
    const int dpm = int(dpi / 0.0254 + 0.5);
    img.setDotsPerMeterX(dpm);
    img.setDotsPerMeterY(dpm);
    // A new QImage has undefined content.
    img.fill(Qt::white);
    QPainter p(&img);
    p.setRenderHint(QPainter::Antialiasing);
    p.setRenderHint(QPainter::TextAntialiasing);
    RenderReportPage(page, p, dpi);
    return img;
}

// Each page keeps its own paper size. Messages show the file name without its folder, and an empty
// title falls back to that of the document.
void WriteReportPdf(const TReportDocument& doc, const QString& fileName, const QString& title) {
    const QString shown = QFileInfo(fileName).fileName();
    if (fileName.trimmed().isEmpty())
        throw EReportFehler(QStringLiteral("Für die PDF-Ausgabe ist kein Dateiname angegeben."));
    if (doc.pages.isEmpty())
        throw EReportFehler(QStringLiteral("Der Report hat keine Seiten."));
    {
        // QPdfWriter does not tell why it cannot write; test the file first for a clear message.
        QFile probe(fileName);
        // Opening for writing creates or empties the file, so the checks for a name and for pages
        // come first and leave an existing file as it was. The block closes the file again before
        // QPdfWriter opens it.
        if (!probe.open(QIODevice::WriteOnly))
            throw EReportFehler(
                QStringLiteral("Die PDF-Datei \"%1\" kann nicht geschrieben werden: %2").arg(shown, probe.errorString()));
    }
    QPdfWriter w(fileName);
    w.setResolution(600);
    w.setCreator(QStringLiteral("RudadaVidezad"));
    w.setTitle(title.isEmpty() ? doc.title : title);
    // The painter opens the first page when it begins, so the size must be set before; likewise
    // each later size before its newPage.
    w.setPageLayout(LayoutFor(doc.pages[0].width, doc.pages[0].height));
    QPainter p;
    if (!p.begin(&w))
        throw EReportFehler(QStringLiteral("Die PDF-Datei \"%1\" kann nicht geschrieben werden.").arg(shown));
    for (int i = 0; i < doc.pages.size(); ++i) {
        if (i > 0) {
            w.setPageLayout(LayoutFor(doc.pages[i].width, doc.pages[i].height));
            w.newPage();
        }
        RenderReportPage(doc.pages[i], p, w.resolution());
    }
    if (!p.end())
        throw EReportFehler(QStringLiteral("Die PDF-Datei \"%1\" kann nicht geschrieben werden.").arg(shown));
}

// A document without pages starts no print job. With paperOfThePages false, the layout chosen in
// SetupReportPrinter holds for all pages.
void PrintReportDocument(const TReportDocument& doc, QPrinter& printer, bool paperOfThePages) {
    if (doc.pages.isEmpty())
        return;
    // Item positions count from the corner of the paper; without full page the printer's margins
    // would shift everything.
    printer.setFullPage(true);
    if (paperOfThePages)
        printer.setPageLayout(LayoutFor(doc.pages[0].width, doc.pages[0].height));
    QPainter p;
    if (!p.begin(&printer))
        throw EReportFehler(QStringLiteral("Der Drucker \"%1\" kann nicht drucken.").arg(printer.printerName()));
    for (int i = 0; i < doc.pages.size(); ++i) {
        if (i > 0) {
            if (paperOfThePages)
                printer.setPageLayout(LayoutFor(doc.pages[i].width, doc.pages[i].height));
            printer.newPage();
        }
        RenderReportPage(doc.pages[i], p, printer.resolution());
    }
    p.end();
}

// Must run before PrintReportDocument, as these settings have to stand when painting begins. An
// unknown printer, paper or bin throws instead of falling back to another one.
void SetupReportPrinter(QPrinter& printer, const TReport& report, const TReportDocument& doc) {
    QPrinterInfo info;
    if (IsDefaultName(report.PrinterName)) {
        info = QPrinterInfo::defaultPrinter();
        if (info.isNull())
            throw EReportFehler(QStringLiteral("Es ist kein Drucker eingerichtet."));
    } else {
        info = QPrinterInfo::printerInfo(report.PrinterName);
        if (info.isNull())
            throw EReportFehler(QStringLiteral("Der Drucker \"%1\" ist nicht vorhanden.").arg(report.PrinterName));
    }
    printer.setPrinterName(info.printerName());
    printer.setCopyCount(qMax(1, report.Copies));
    printer.setDocName(report.DocumentName.isEmpty() ? doc.title : report.DocumentName);
    const QString paper = report.PaperName.trimmed();
    if (!IsDefaultName(paper) && paper.compare(QLatin1String("Custom"), Qt::CaseInsensitive) != 0) {
        bool found = false;
        // A paper may be given by its display name or its key, ignoring case; the first match
        // wins.
        for (const QPageSize& s : info.supportedPageSizes())
            if (s.name().compare(paper, Qt::CaseInsensitive) == 0 || s.key().compare(paper, Qt::CaseInsensitive) == 0) {
                // the chosen paper takes the place of the template's page size; the orientation stays
                const bool landscape = !doc.pages.isEmpty() && doc.pages[0].width > doc.pages[0].height;
                printer.setPageLayout(QPageLayout(s, landscape ? QPageLayout::Landscape : QPageLayout::Portrait,
                                                  QMarginsF(0, 0, 0, 0)));
                found = true;
                break;
            }
        if (!found)
            throw EReportFehler(QStringLiteral("Das Papier \"%1\" gibt es am Drucker \"%2\" nicht.")
                                    .arg(paper, info.printerName()));
    }
    if (!IsDefaultName(report.BinName)) {
        const QStringList bins = ReportBinNames(info.printerName());
        // Compared exactly, unlike paper names, since the name is handed to CUPS as it stands.
        if (!bins.contains(report.BinName))
            throw EReportFehler(QStringLiteral("Die Papierzufuhr \"%1\" gibt es am Drucker \"%2\" nicht.")
                                    .arg(report.BinName, info.printerName()));
        // CUPS takes the bin as its option InputSlot; Qt's CUPS engine reads its options from the first
        // custom property key.
        if (QPrintEngine* e = printer.printEngine())
            e->setProperty(QPrintEngine::PrintEnginePropertyKey(QPrintEngine::PPK_CustomBase),
                           QStringList{QStringLiteral("InputSlot"), report.BinName});
    }
}

namespace {
// Empty until SetDruckerAusgabe sets a function. While one is set, it receives the jobs for the
// printer device, and ReportDruckerVorhanden says true for any name.
TDruckerAusgabe& DruckerAusgabe() {
    static TDruckerAusgabe ausgabe;
    return ausgabe;
}
} // namespace

// The PDF entry stands last and can be chosen even when no printer is set up.
QStringList ReportPrinterNames() { return QPrinterInfo::availablePrinterNames() << kPdfDateiDrucker; }

bool IsPdfDateiDrucker(const QString& printer) { return printer.trimmed().compare(kPdfDateiDrucker, Qt::CaseInsensitive) == 0; }

bool ReportDruckerVorhanden(const QString& printer) {
    if (IsPdfDateiDrucker(printer) || DruckerAusgabe())
        return true;
    if (IsDefaultName(printer))
        return !QPrinterInfo::defaultPrinter().isNull();
    return !QPrinterInfo::printerInfo(printer.trimmed()).isNull();
}

QString ReportPdfDruckOrdner() { return ProgramFolder() + QStringLiteral("PDF-Ausdrucke"); }

namespace {
// Files written through the PDF entry and not yet fetched. TakeReportPdfDrucke hands over the list
// and leaves it empty, so each print is reported once.
QStringList& PdfDrucke() {
    static QStringList dateien;
    return dateien;
}

// A file name from the job's name that no other print of the folder has: a second print of the same
// document is kept beside the first.
QString PdfDruckDatei(const QString& jobName) {
    const QString ordner = ReportPdfDruckOrdner();
    if (!QDir().mkpath(ordner))
        throw EReportFehler(QStringLiteral("Der Ordner \"%1\" für PDF-Ausdrucke kann nicht angelegt werden.").arg(ordner));
    QString name = jobName.trimmed();
    // Letters and digits of every script stay ("Küchenbon"); path separators, control characters and every
    // other sign become "_".
    static const QRegularExpression unerlaubt(QStringLiteral("[^\\w .,()+-]"), QRegularExpression::UseUnicodePropertiesOption);
    // "Bon 12/7: A" becomes "Bon 12_7_ A". A percent sign is replaced too, so the chained arg
    // calls below cannot mix up their places.
    name.replace(unerlaubt, QStringLiteral("_"));
    name = name.simplified().left(80);
    // A leading dot would make a hidden file, and a name of blanks leaves nothing.
    if (name.isEmpty() || name.startsWith(QLatin1Char('.')))
        name = QStringLiteral("Ausdruck");
    QDir dir(ordner);
    QString datei = dir.filePath(name + QStringLiteral(".pdf"));
    // Counts up from 2: "Ausdruck.pdf", "Ausdruck (2).pdf", "Ausdruck (3).pdf". The file itself is
    // created later by WriteReportPdf.
    for (int i = 2; QFileInfo::exists(datei); ++i)
        datei = dir.filePath(QStringLiteral("%1 (%2).pdf").arg(name).arg(i));
    return datei;
}
} // namespace

QStringList TakeReportPdfDrucke() { return std::exchange(PdfDrucke(), {}); }

// An unknown printer gives an empty list. These names are accepted as PaperName by
// SetupReportPrinter.
QStringList ReportPaperNames(const QString& printer) {
    const QPrinterInfo info = IsDefaultName(printer) ? QPrinterInfo::defaultPrinter() : QPrinterInfo::printerInfo(printer);
    QStringList out;
    if (info.isNull())
        return out;
    for (const QPageSize& s : info.supportedPageSizes())
        out << s.name();
    return out;
}

// "Default" is the first entry and the only one for the default printer, without lpoptions, or
// when it does not finish within five seconds.
QStringList ReportBinNames(const QString& printer) {
    // Qt has no public list of paper bins; CUPS tells them as the choices of InputSlot.
    QStringList out{QStringLiteral("Default")};
    const QString lpoptions = QStandardPaths::findExecutable(QStringLiteral("lpoptions"));
    if (lpoptions.isEmpty() || IsDefaultName(printer))
        return out;
    QProcess proc;
    proc.start(lpoptions, {QStringLiteral("-p"), printer, QStringLiteral("-l")});
    if (!proc.waitForFinished(5000))
        return out;
    const QStringList lines = QString::fromLocal8Bit(proc.readAllStandardOutput()).split(QLatin1Char('\n'));
    for (const QString& line : lines) {
        if (!line.startsWith(QLatin1String("InputSlot")))
            continue;
        // From "InputSlot/Media Source: Auto *Tray1 Tray2" the part behind the colon gives Auto,
        // Tray1 and Tray2; the asterisk only marks the current choice.
        const QString choices = line.section(QLatin1Char(':'), 1);
        for (QString c : choices.split(QLatin1Char(' '), Qt::SkipEmptyParts)) {
            if (c.startsWith(QLatin1Char('*')))
                c.remove(0, 1);
            out << c;
        }
    }
    return out;
}


// Returns the former function, so a caller can put it back later. Setting an empty one returns to
// real printing.
TDruckerAusgabe SetDruckerAusgabe(TDruckerAusgabe ausgabe) {
    TDruckerAusgabe vorher = std::move(DruckerAusgabe());
    DruckerAusgabe() = std::move(ausgabe);
    return vorher;
}

// False means that Prepare gave no document; errors of the output leave as exceptions.
bool TReport::Print() {
    std::optional<TReportDocument> doc = Prepare();
    if (!doc)
        return false;
    switch (DeviceType) {
    case TReportDevice::PdfFile:
        WriteReportPdf(*doc, TextFileName, DocumentName);
        break;
    case TReportDevice::Printer: {
        if (DruckerAusgabe()) {
            // A copy is called, so the function may replace itself through SetDruckerAusgabe while
            // it runs.
            const TDruckerAusgabe ausgabe = DruckerAusgabe();
            ausgabe(*doc, *this);
            break;
        }
        if (IsPdfDateiDrucker(PrinterName)) {
            const QString datei = PdfDruckDatei(DocumentName.isEmpty() ? doc->title : DocumentName);
            WriteReportPdf(*doc, datei, DocumentName);
            // Noted only after writing succeeded, so a failed print never appears in the list.
            PdfDrucke() << datei;
            break;
        }
        QPrinter printer(QPrinter::HighResolution);
        SetupReportPrinter(printer, *this, *doc);
        PrintReportDocument(*doc, printer, UsesTemplatePaper(PaperName));
        break;
    }
    case TReportDevice::Screen:
        ShowReportPreview(*this, *doc);
        break;
    }
    return true;
}
