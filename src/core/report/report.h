#pragma once

#include "core/report/report_pipeline.h"
#include "core/report/report_template.h"

#include <QFont>
#include <QHash>
#include <QImage>
#include <QList>
#include <QRectF>
#include <QString>
#include <QVariant>
#include <QVector>
#include <functional>
#include <memory>
#include <optional>

class QPainter;
class QPrinter;

// Limits of one run (each pass of a two-pass report): pages, the memory of the laid-out pages and the bands
// made. A template that would go beyond one (sub-reports nested over large datasets, for example) ends with
// EReportFehler and a German message; nothing is output.
constexpr int kReportMaxSeiten = 10000;
constexpr qint64 kReportMaxSpeicher = 256LL * 1024 * 1024;
constexpr qint64 kReportMaxBaender = 2000000;

// Where an output goes.
enum class TReportDevice { Screen, Printer, PdfFile };

// One thing drawn on a prepared page, in millimetres from the page's top left corner.
struct TDrawItem {
    enum Kind { Text, RichText, Line, Rect, Image, Fill };
    Kind kind = Text;
    QString element;  // name of the element that made it
    QRectF rect;
    QString text;  // Text: plain text; RichText: HTML
    QFont font;
    int flags = 0;  // Qt::AlignmentFlag | Qt::TextFlag
    QColor color = Qt::black;
    double pen = 0.2;
    QColor fill;
    QImage image;
    bool keepAspect = true;
    QVector<QRectF> fills;  // Fill: black rectangles (bars, modules)

    // Page numbers are only known when every page is laid out.
    bool pageDependent = false;
    TSystemValue system = TSystemValue::PageNumber;
    QString pattern;
    QString onGetText;
};

struct TReportPage {
    double width = 210, height = 297;
    QList<TDrawItem> items;
};

struct TReportDocument {
    QString title;
    QList<TReportPage> pages;
    // Every text drawn, page by page, in drawing order (tests, search).
    QStringList Texts(int page) const;
};

class TReport;

// An element of the loaded template as the report's code reaches it by name before printing.
// Changes stay until the code changes them again or a template is loaded.
class TReportElement {
public:
    const QString& Name() const { return m_def->name; }
    TElementKind Kind() const { return m_def->kind; }

    bool Visible() const { return m_def->visible; }
    void SetVisible(bool v) { m_def->visible = v; }
    void Show() { SetVisible(true); }
    void Hide() { SetVisible(false); }

    // Caption of a label, fixed text of a memo or rich text, picture file, fixed code data, expression.
    QString Text() const { return m_def->text; }
    void SetText(const QString& t) { m_def->text = t; }

    // The field a field, memo, rich text, picture or code element shows.
    QString DataField() const { return m_def->field; }
    void SetDataField(const QString& f) { m_def->field = f; }

    double Left() const { return m_def->left; }
    double Top() const { return m_def->top; }
    double Width() const { return m_def->width; }
    double Height() const { return m_def->height; }
    void SetLeft(double v) { m_def->left = v; }
    void SetTop(double v) { m_def->top = v; }
    void SetWidth(double v) { m_def->width = v; }
    void SetHeight(double v) { m_def->height = v; }

    QString Format() const { return m_def->format; }
    void SetFormat(const QString& f) { m_def->format = f; }

    // Variables: the value set from code. Sums: the running total; setting it restarts the sum there (a
    // subtotal that starts again after its line).
    QVariant Value() const;
    void SetValue(const QVariant& v) {
        if (m_def->kind == TElementKind::Sum)
            m_sum = v.toDouble();
        else
            m_value = v;
    }

    // Pictures set from code take the place of the file or field.
    void SetImage(const QImage& img) { m_image = img; }
    void ClearImage() { m_image = QImage(); }
    const QImage& Image() const { return m_image; }

    // Data of a QR code or barcode set from code; empty returns to the field or fixed text.
    void SetData(const QString& d) { m_data = d; }
    QString Data() const { return m_data; }

    TElementDef& Def() { return *m_def; }
    const TElementDef& Def() const { return *m_def; }

private:
    friend class TReport;
    friend struct TReportLayout;
    TElementDef* m_def = nullptr;
    QVariant m_value;
    double m_sum = 0;
    bool m_sumUsed = false;
    QImage m_image;
    QString m_data;
};

class TReportBand {
public:
    const QString& Name() const { return m_def->name; }
    TBandKind Kind() const { return m_def->kind; }
    bool Visible() const { return m_def->visible; }
    void SetVisible(bool v) { m_def->visible = v; }
    double Height() const { return m_def->height; }
    void SetHeight(double h) { m_def->height = h; }

private:
    friend class TReport;
    TBandDef* m_def = nullptr;
};

using TReportHandler = std::function<void(TReport&)>;
using TReportTextHandler = std::function<void(TReport&, QString& text)>;

// One report: a loaded template, the datasets it prints, the handlers its template names, and the output
// settings. Handlers are bound by the names the template stores for its events.
class TReport {
public:
    explicit TReport(const QString& name = QString());
    ~TReport();
    TReport(const TReport&) = delete;
    TReport& operator=(const TReport&) = delete;

    const QString& Name() const { return m_name; }

    // Replaces layout and elements by those of the file; throws EReportFehler with a German message.
    // `anpassen` may change the layout read before it is bound (what every print of the kind must hold).
    void LoadFromFile(const QString& path, const std::function<void(TReportTemplate&)>& anpassen = {});
    // The same; a failure is shown through the prompt service and gives false.
    bool LoadFromFileWithMessage(const QString& path);
    void SetTemplate(const TReportTemplate& t);
    const TReportTemplate& Template() const { return m_tpl; }
    const QString& FileName() const { return m_file; }
    bool Loaded() const { return m_loaded; }

    // Datasets by the names the template uses (the main dataset and those of fields and sub-reports).
    void SetDataPipeline(const QString& name, std::shared_ptr<TReportPipeline> pipeline);
    TReportPipeline* Pipeline(const QString& name) const;
    // The current row's value; the main dataset when none is named. Null when the field does not exist.
    QVariant FieldValue(const QString& field, const QString& dataset = QString()) const;
    QString FieldText(const QString& field, const QString& dataset = QString()) const;
    bool HasField(const QString& field, const QString& dataset = QString()) const;

    void OnEvent(const QString& handlerName, TReportHandler handler);
    void OnGetText(const QString& handlerName, TReportTextHandler handler);

    // Throws EReportFehler naming the element when the template lacks it.
    TReportElement& Element(const QString& name);
    TReportElement* FindElement(const QString& name);
    TReportBand& Band(const QString& name);
    TReportBand* FindBand(const QString& name);
    QStringList ElementNames() const;

    // Handlers: stop the output; nothing is printed or written and Print returns false.
    void Cancel() { m_cancelled = true; }
    bool Cancelled() const { return m_cancelled; }
    int Pass() const { return m_pass; }         // 1 or 2 while preparing
    int PageNo() const { return m_pageNo; }     // page being laid out
    int PageCount() const { return m_pageCountFirstPass; }  // second pass: the pages of the first

    // Output settings.
    TReportDevice DeviceType = TReportDevice::Printer;
    QString PrinterName;      // empty or "Default": the system's default printer
    QString PaperName;        // empty, "Default" or "Custom": the template's page
    QString BinName;          // empty or "Default": the printer's own choice
    int Copies = 1;
    QString DocumentName;     // print-job name
    QString TextFileName;     // PDF file of device PdfFile
    bool TwoPass = false;     // set from the template on load; print routines set it from ReportTwoPass
    bool PreviewPrintVisible = true;  // print button of the screen preview

    // Lays the report out without output; empty when a handler cancelled.
    std::optional<TReportDocument> Prepare();
    // Prepares and outputs to the device; false when a handler cancelled.
    bool Print();

private:
    friend struct TReportLayout;
    friend void ShowReportPreview(TReport& report, const TReportDocument& doc);
    void Bind();
    void Call(const QString& handler);
    void CallText(const QString& handler, QString& text);
    int RowOf(const QString& dataset) const;
    QString MainDataset() const;

    QString m_name;
    QString m_file;
    bool m_loaded = false;
    TReportTemplate m_tpl;
    QHash<QString, std::shared_ptr<TReportPipeline>> m_pipelines;
    QHash<QString, int> m_rows;  // current row per dataset (lower-case name)
    QHash<QString, TReportHandler> m_handlers;
    QHash<QString, TReportTextHandler> m_textHandlers;
    QHash<QString, std::shared_ptr<TReportElement>> m_elements;  // lower-case name; the first of a name
    QHash<const TElementDef*, std::shared_ptr<TReportElement>> m_byDef;  // every element, named or not
    TReportElement& Runtime(const TElementDef* def) { return *m_byDef.value(def); }
    QHash<QString, std::shared_ptr<TReportBand>> m_bands;
    bool m_cancelled = false;
    int m_pass = 0;
    int m_pageNo = 0;
    int m_pageCountFirstPass = 0;
};

// The width in millimetres that `text` takes on one line in the element's font, as the pages draw it.
double TextWidthMm(const TElementDef& element, const QString& text);

// Drawing and output of prepared pages. `dpi` is the resolution of the painter's device.
void RenderReportPage(const TReportPage& page, QPainter& painter, double dpi);
QImage RenderReportPageImage(const TReportPage& page, double dpi);
void WriteReportPdf(const TReportDocument& doc, const QString& fileName, const QString& title = QString());
// On a printer that is set up already (name, copies, paper). With `paperOfThePages` every page gets the
// size it was laid out for; without, the printer's chosen paper stays.
void PrintReportDocument(const TReportDocument& doc, QPrinter& printer, bool paperOfThePages = true);
// Paper names that leave the page size to the template: empty, "Default", "Custom".
bool UsesTemplatePaper(const QString& paperName);
// Sets up a printer from the report's settings; unknown printer, paper or bin names throw EReportFehler.
void SetupReportPrinter(QPrinter& printer, const TReport& report, const TReportDocument& doc);

// Where the device Printer hands a prepared report instead of the physical printer, with the report's
// printer settings (tests record what would be printed there); empty: the printer. Returns the previous.
using TDruckerAusgabe = std::function<void(const TReportDocument& doc, const TReport& report)>;
TDruckerAusgabe SetDruckerAusgabe(TDruckerAusgabe ausgabe);

// The printer target that writes a PDF file instead of printing: the choice of a workstation without a
// printer. Its files go to ReportPdfDruckOrdner(), named after the print job, and are never replaced.
inline const QString kPdfDateiDrucker = QStringLiteral("PDF-Datei");
bool IsPdfDateiDrucker(const QString& printer);
// The folder of the "PDF-Datei" printer in the program folder; made on first use.
QString ReportPdfDruckOrdner();
// The files the "PDF-Datei" printer wrote since the last call, so a form can name them once its save is done.
QStringList TakeReportPdfDrucke();
// Whether output to the named printer (empty or "Default": the system's default) can happen here: the
// printer is set up in CUPS, it is the "PDF-Datei" target, or a printer hand-off (SetDruckerAusgabe) takes it.
bool ReportDruckerVorhanden(const QString& printer);

// Lists for the print settings of the forms; the printers CUPS knows and the "PDF-Datei" target.
QStringList ReportPrinterNames();
QStringList ReportPaperNames(const QString& printer);
QStringList ReportBinNames(const QString& printer);

// The screen preview of a prepared report (modal). Made in frm_vorschau.cpp.
void ShowReportPreview(TReport& report, const TReportDocument& doc);
