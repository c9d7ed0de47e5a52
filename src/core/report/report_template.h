#pragma once

#include "core/exceptions.h"

#include <QColor>
#include <QList>
#include <QString>
#include <memory>
#include <stdexcept>

// The layout of one report as the template file holds it: page set-up, datasets, groups, bands and their
// elements. Units are millimetres; element positions are relative to the top left corner of their band.

// Every error of the report layer (template files, printers, PDF files, missing elements) with a German text.
class EReportFehler : public EFehler {
public:
    using EFehler::EFehler;
};

enum class TBandKind { Title, PageHeader, GroupHeader, Detail, GroupFooter, Summary, PageFooter };

enum class TElementKind {
    Label,       // fixed caption
    Field,       // text of one data field, the field can be switched at run time
    Memo,        // multi-line text (fixed or from a field), may grow
    RichText,    // Qt rich text (HTML), fixed or from a field, may grow
    Expression,  // a small data-only expression over fields and variables
    Sum,         // sum of a field over the rows, reset per group or never
    Variable,    // value set from code
    System,      // print date, page number, page count, page N of M
    Image,       // picture file, picture from a field, or a picture set from code
    Line,
    Box,
    QrCode,
    Barcode,     // EAN-13 or Code 39
    Region,      // container: hiding it hides everything in it
    SubReport,   // a section of its own over another dataset, printed after its band
};

enum class TSystemValue { PrintDate, PrintDateTime, PageNumber, PageCount, PageNofM };

enum class TBarcodeType { Ean13, Code39 };

struct TSectionDef;

struct TElementDef {
    TElementKind kind = TElementKind::Label;
    QString name;
    double left = 0, top = 0, width = 30, height = 5;
    bool visible = true;

    QString text;     // caption, fixed memo/rich text, expression, picture file, fixed code data, page-text pattern
    QString dataset;  // empty: the report's main dataset
    QString field;
    QString format;   // display format: ",0.00;-,0.00", "0.00%", "dd.mm.yyyy", "00000000000" ...
    QString onGetText;
    QString shiftRelativeTo;  // moves down or up with the growth or shrinking of this element of the same band
    bool stretch = false;     // memo, rich text, region: grows with its content

    QString fontFamily = QStringLiteral("DejaVu Sans");
    double fontSize = 10;
    bool bold = false, italic = false, underline = false;
    Qt::Alignment align = Qt::AlignLeft;
    bool wordWrap = false;
    QColor color = Qt::black;

    QString resetGroup;  // Sum: name of the group whose break resets it; empty: never
    QString valueType = QStringLiteral("string");  // Variable: string, double, integer, date
    TSystemValue system = TSystemValue::PrintDate;

    double penWidth = 0.2;      // Line, Box
    QColor fillColor;           // Box: invalid = not filled
    bool vertical = false;      // Line

    TBarcodeType barcode = TBarcodeType::Ean13;
    QString qrLevel = QStringLiteral("L");  // L, M, Q, H
    bool showCodeText = true;                // Barcode: digits under the bars

    bool keepAspect = true;  // Image

    QList<TElementDef> children;         // Region
    std::shared_ptr<TSectionDef> sub;    // SubReport
    QString masterField, detailField;    // SubReport: rows whose detail field equals the master field
};

struct TBandDef {
    TBandKind kind = TBandKind::Detail;
    QString name;
    double height = 10;
    bool stretch = false;  // height follows what it holds: hidden regions shrink it, growing memos enlarge it
    bool visible = true;
    QString beforePrint;
    QString afterPrint;  // called once the band is laid out on its page
    QString group;  // group header and footer: the group's name
    QList<TElementDef> elements;
};

struct TGroupDef {
    QString name;
    QString field;
    bool newPage = false;       // each group after the first starts on a new page
    bool keepTogether = false;  // a group that fits on one page is not split
};

// A band set over one dataset: the main report, or a sub-report.
struct TSectionDef {
    QString dataset;
    QList<TGroupDef> groups;  // outermost first
    QList<TBandDef> bands;
};

struct TPageDef {
    QString paper = QStringLiteral("A4");
    double width = 210, height = 297;  // of the page as printed (landscape already swapped)
    bool landscape = false;
    double marginLeft = 10, marginTop = 10, marginRight = 10, marginBottom = 10;
    int columns = 1;
    double columnSpacing = 0;
    bool roll = false;  // receipt roll: one page as long as its content
};

struct TReportTemplate {
    QString name;
    QString caption;
    TPageDef page;
    TSectionDef main;
    QString beforePrint;         // report start handler
    QString previewFormCreate;   // handler called when the screen preview is made
    bool twoPass = false;
};

// Paper sizes known by name (portrait width and height in mm); false for an unknown name.
bool PaperSize(const QString& paper, double& width, double& height);

// Limits of a template: regions and sub-reports nest at most kReportMaxTiefe levels, a template file holds at
// most kReportMaxDateigroesse bytes. Beyond them a template is refused with a German message.
constexpr int kReportMaxTiefe = 32;
constexpr qint64 kReportMaxDateigroesse = 16 * 1024 * 1024;
// Every number of a template is finite; lengths lie within ±kReportMaxMass mm (100 m, also the longest roll a
// run lays out), font sizes up to kReportMaxSchrift pt, detail columns up to kReportMaxSpalten. Beyond them
// pages could not be drawn (their pixels overflow) and the template is refused.
constexpr double kReportMaxMass = 100000;
constexpr double kReportMaxSchrift = 1000;
constexpr int kReportMaxSpalten = 100;
// Throws EReportFehler when regions or sub-reports of `t` nest deeper than kReportMaxTiefe.
void CheckReportNesting(const TReportTemplate& t, const QString& fileNameForMessages);

TReportTemplate ParseReportTemplate(const QByteArray& xml, const QString& fileNameForMessages);
QByteArray WriteReportTemplate(const TReportTemplate& t);

// Reads a template file. Missing, unreadable and invalid files throw EReportFehler with a German message.
TReportTemplate LoadReportTemplate(const QString& path);
// Writes through a temporary file, so a failed save never leaves a half-written template.
void SaveReportTemplate(const TReportTemplate& t, const QString& path);

// Every element of a band, regions included, depth first.
QList<const TElementDef*> AllElements(const TBandDef& band);
QList<TElementDef*> AllElements(TBandDef& band);
// Every element name of the template, sub-reports included, in document order.
QStringList ElementNames(const TReportTemplate& t);

QString BandKindName(TBandKind k);
// The key of a system value in the file ("printDate", "pageNofM", ...).
QString SystemValueName(TSystemValue v);
QString ElementKindName(TElementKind k);
bool ElementKindFromName(const QString& s, TElementKind& k);
