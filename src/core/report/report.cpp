/*
 * Turns a report template and its data rows into a document of pages whose drawing items have
 * fixed positions in millimetres. TReport keeps the template, the data pipelines, the handlers and
 * the row cursors; its Prepare builds a fresh TReportLayout for each pass and runs it. There
 * RunSection walks the rows, Emit makes a band with MakeBand and places it on a page, and Finish
 * fills in the texts that need the page count. Layout and report share the row cursors, the sums,
 * the page number and the cancel flag, so the order of these steps decides what a handler sees. A
 * template must be set before Prepare is called.
 */
#include "core/report/report.h"
#include "core/report/report_text.h"

#include "core/clock.h"
#include "core/paths.h"
#include "core/prompts.h"
#include "core/report/barcodes.h"
#include "core/report/report_expression.h"
#include "core/rules/report_format.h"
#include "core/report/report_images.h"
#include "core/ui/richtextlesen.h"

#include <QAbstractTextDocumentLayout>
#include <QFileInfo>
#include <QFontMetricsF>
#include <QPainter>
#include <QTextDocument>
#include <limits>

namespace {

constexpr double kMmPerInch = 25.4;
// Lengths go from millimetres to pixels as mm / 25.4 * 720 and back the other way, so 25.4 mm are
// 720 pixels. The high resolution keeps rounding in the font metrics small.
constexpr double kMeasureDpi = 720;  // reference resolution for measuring text

// A size of zero or less falls back to 10 points. Measuring and drawing items both take their font
// from here, so a measured height fits the text that is output.
QFont ElementFont(const TElementDef& e) {
    QFont f(e.fontFamily);
    f.setPointSizeF(e.fontSize > 0 ? e.fontSize : 10);
    f.setBold(e.bold);
    f.setItalic(e.italic);
    f.setUnderline(e.underline);
    // Latin text needs no shaping; without it "ff" or "fi" of a TSE signature, a serial or an IBAN stay two
    // letters in the PDF, so what a reader copies from a mailed receipt is the value printed.
    f.setStyleStrategy(QFont::PreferNoShaping);
    return f;
}

// The image is never shown; it only lends its resolution to the font metrics, so text sizes do not
// depend on the screen. It is built once, on the first call.
const QImage& MeasureDevice() {
    static QImage img = [] {
        QImage i(16, 16, QImage::Format_RGB32);
        // Qt wants dots per metre: 720 / 0.0254 is 28346.46, rounded to 28346.
        const int dpm = int(kMeasureDpi / 0.0254 + 0.5);
        i.setDotsPerMeterX(dpm);
        i.setDotsPerMeterY(dpm);
        return i;
    }();
    return img;
}

// The box `text` takes when set as the pages set it, `widthMm` wide.
QSizeF TextSizeMm(const QString& text, const QFont& font, int flags, double widthMm) {
    // A painter needs a device it may write to, so it gets a copy of its own instead of the shared
    // constant image.
    static QImage geraet = MeasureDevice();
    QPainter p(&geraet);
    p.setFont(font);
    const double wpx = widthMm / kMmPerInch * kMeasureDpi;
    // The height of 1e9 pixels leaves the text free to grow downwards. Of the flags only word wrap
    // matters for the size; the alignment is set to the top left.
    const QRectF r = p.boundingRect(QRectF(0, 0, wpx, 1e9), text, ReportTextOption((flags & Qt::TextWordWrap) | Qt::AlignLeft | Qt::AlignTop));
    return QSizeF(r.width(), r.height()) / kMeasureDpi * kMmPerInch;
}

double TextHeightMm(const QString& text, const QFont& font, double widthMm) {
    return TextSizeMm(text, font, Qt::TextWordWrap, widthMm).height();
}

// The text is read before the document has a layout, so the reader's limits apply before anything is laid out.
void ReadRichText(TRichTextDokument& doc, const QString& html, const QFont& font) {
    doc.setDefaultFont(font);
    doc.setDocumentMargin(0);
    LeseRichText(doc, html, true);
}

double RichHeightMm(const QString& html, const QFont& font, double widthMm) {
    TRichTextDokument doc;
    ReadRichText(doc, html, font);
    // The device has to be set before the size is asked for, otherwise the height would be laid
    // out at another resolution than the 720 dpi it is divided by. The cast is needed because the
    // setter takes a pointer to a non-const device.
    doc.documentLayout()->setPaintDevice(const_cast<QImage*>(&MeasureDevice()));
    doc.setTextWidth(widthMm / kMmPerInch * kMeasureDpi);
    return doc.size().height() / kMeasureDpi * kMmPerInch;
}

// An unresolved path and a file Qt cannot read both give a null image, for which Resolve then
// draws nothing.
QImage LoadPicture(const QString& path) {
    const QString file = ReportBildPfad(path);
    return file.isEmpty() ? QImage() : QImage(file);
}

// Thrown once a handler has cancelled the report, to leave nested sections in one step. Prepare
// catches it and returns no document.
struct TCancelledOutput {};

}  // namespace

// The width of the text on one line, without wrapping, measured with the element's own font at the
// layout's resolution.
double TextWidthMm(const TElementDef& element, const QString& text) {
    QFontMetricsF fm(ElementFont(element), &MeasureDevice());
    return fm.horizontalAdvance(text) / kMeasureDpi * kMmPerInch;
}

// One int carries alignment and word wrap together; this takes them apart for Qt. With wrapping
// on, a word wider than the box is broken inside the word rather than running out of it.
QTextOption ReportTextOption(int flags) {
    QTextOption o(Qt::Alignment(flags & (Qt::AlignHorizontal_Mask | Qt::AlignVertical_Mask)));
    o.setWrapMode((flags & Qt::TextWordWrap) ? QTextOption::WrapAtWordBoundaryOrAnywhere : QTextOption::NoWrap);
    return o;
}

QSizeF ReportTextSizeMm(const TDrawItem& item) { return TextSizeMm(item.text, item.font, item.flags, item.rect.width()); }

// Page counts from 0, and a page outside the document gives an empty list. Rich text is stored as
// markup, so it is read again here and returned as plain text.
QStringList TReportDocument::Texts(int page) const {
    QStringList out;
    if (page < 0 || page >= pages.size())
        return out;
    for (const TDrawItem& it : pages[page].items)
        if (it.kind == TDrawItem::Text)
            out << it.text;
        else if (it.kind == TDrawItem::RichText) {
            TRichTextDokument d;
            LeseRichText(d, it.text, true);
            out << d.toPlainText();
        }
    return out;
}

// A sum answers with its running total, the other kinds with the value that was assigned to them.
QVariant TReportElement::Value() const {
    if (m_def->kind == TElementKind::Sum)
        return m_sum;
    return m_value;
}

// ---------------------------------------------------------------------------------------------------------
// Layout

struct TReportLayout {
    // The run works on the report itself: it moves the row cursors, adds to the sums and sets the
    // page number, so handlers called on the way read the current state from it.
    TReport& r;
    TReportDocument doc;

    // what one band yields before it is placed
    struct BandOut {
        QList<TDrawItem> items;  // band-relative
        double height = 0;
        // Set for a group that begins a new page. PlaceNow ignores it while the cursor is still at
        // the top of the body.
        bool breakBefore = false;
        // Collected while the band is built, but run by Emit only after the band has been placed.
        QList<TElementDef*> subReports;
        const TSectionDef* section = nullptr;
    };

    // resolved element
    struct Res {
        TElementDef* def = nullptr;
        bool visible = true;
        // The extent the template gives. ShiftOf and MakeBand compare it with the final one to
        // find how far an element has grown or shrunk.
        double designTop = 0, designBottom = 0;
        double height = 0;  // final
        // The vertical offset ShiftOf finds. It is not yet part of the items' positions; MakeBand
        // or the enclosing region adds it.
        double shift = 0;
        // The first flag marks a finished result, the second an element still being worked out,
        // which ends the recursion when two elements refer to each other.
        bool shiftDone = false, shifting = false;
        QList<TDrawItem> items;
        QList<TElementDef*> subReports;
    };

    const TPageDef& pg;
    // y is the place of the next band, counted from the top edge of the page. The other two bound
    // the space between page header and page footer, and StartPage sets them anew for each page.
    double y = 0, bodyTop = 0, bodyBottom = 0;
    int column = 0;
    bool pageOpen = false;
    bool firstPage = true;
    // While a group that must stay together is open, Place collects finished bands instead of
    // putting them on the page. bufferLevel is the index of that group, and closing it leads to
    // Flush.
    bool buffering = false;
    int bufferLevel = -1;
    QList<BandOut> buffer;
    // Supplies the dataset for elements that name none. Whoever changes it puts the previous
    // section back, because pages begin and end in the middle of sub-reports.
    const TSectionDef* curSection = nullptr;

    explicit TReportLayout(TReport& report) : r(report), pg(report.m_tpl.page) {}

    // ---- values -------------------------------------------------------------------------------------------
    QString DatasetOf(const TElementDef& e) const {
        // The element's own dataset comes first, then that of the running section. An empty result
        // stands for the report's main dataset, which TReport fills in.
        if (!e.dataset.isEmpty())
            return e.dataset;
        return curSection ? curSection->dataset : QString();
    }

    // Resolves a name in an expression: first a sum or variable element, then a field of the
    // section's dataset, then one of the main dataset. Elements of other kinds are passed over, so
    // a label that shares its name with a field does not hide the field.
    QVariant Lookup(const QString& name, bool& found) {
        if (TReportElement* el = r.FindElement(name)) {
            if (el->Kind() == TElementKind::Sum || el->Kind() == TElementKind::Variable) {
                found = true;
                return el->Value();
            }
        }
        const QString ds = curSection ? curSection->dataset : QString();
        if (r.HasField(name, ds)) {
            found = true;
            return r.FieldValue(name, ds);
        }
        if (r.HasField(name)) {
            found = true;
            return r.FieldValue(name);
        }
        found = false;
        return QVariant();
    }

    // Works out the text by kind and hands it to the element's text handler last, so the handler
    // sees the formatted text and may replace it. The handler may also hide the element, which is
    // why Resolve looks at the visibility again afterwards.
    QString ElementText(TReportElement& el) {
        TElementDef& e = el.Def();
        QString text;
        switch (e.kind) {
        case TElementKind::Label:
            text = e.text;
            break;
        case TElementKind::Field:
            text = FormatReportValue(r.FieldValue(e.field, DatasetOf(e)), e.format);
            break;
        case TElementKind::Memo:
        case TElementKind::RichText:
            text = e.field.isEmpty() ? e.text : r.FieldValue(e.field, DatasetOf(e)).toString();
            break;
        case TElementKind::Expression:
            text = FormatReportValue(
                EvaluateReportExpression(e.text, [this](const QString& n, bool& f) { return Lookup(n, f); }), e.format);
            break;
        case TElementKind::Sum:
            text = FormatReportValue(el.m_sum, e.format);
            break;
        case TElementKind::Variable:
            text = FormatReportValue(el.m_value, e.format);
            break;
        case TElementKind::System:
            // Only date and time are known at this point. Page number and page count do not come
            // through here; Resolve leaves them for Finish.
            if (e.system == TSystemValue::PrintDate)
                text = FormatReportValue(Now().date(), e.format);
            else if (e.system == TSystemValue::PrintDateTime)
                text = FormatReportValue(Now(), e.format.isEmpty() ? QStringLiteral("dd.mm.yyyy hh:nn") : e.format);
            break;
        default:
            break;
        }
        if (!e.onGetText.isEmpty())
            r.CallText(e.onGetText, text);
        return text;
    }

    // Data assigned at run time wins over the field, and the field over the text fixed in the
    // template.
    QString CodeData(TReportElement& el) {
        const TElementDef& e = el.Def();
        if (!el.m_data.isEmpty())
            return el.m_data;
        if (!e.field.isEmpty())
            return r.FieldValue(e.field, DatasetOf(e)).toString();
        return e.text;
    }

    // ---- elements ------------------------------------------------------------------------------------------
    Res Resolve(TElementDef& e) {
        // Turns one element into drawing items and a final height. Positions stay relative to the
        // band and without the element's own shift, since that depends on neighbours that may not
        // be resolved yet.
        Res res;
        res.def = &e;
        res.designTop = e.top;
        res.designBottom = e.top + e.height;
        res.visible = e.visible;
        res.height = e.height;
        // A hidden element is not evaluated at all, so its text handler does not run and cannot
        // show it again. The height of 0 lets elements that refer to it move up.
        if (!e.visible) {
            res.height = 0;
            return res;
        }
        TReportElement& el = r.Runtime(&e);
        const QRectF rect(e.left, e.top, e.width, e.height);
        TDrawItem it;
        it.element = e.name;
        it.rect = rect;
        it.color = e.color;
        switch (e.kind) {
        case TElementKind::Label:
        case TElementKind::Field:
        case TElementKind::Expression:
        case TElementKind::Sum:
        case TElementKind::Variable:
        case TElementKind::Memo:
        case TElementKind::System: {
            it.kind = TDrawItem::Text;
            it.font = ElementFont(e);
            // A memo wraps even if the template does not ask for it.
            const bool wrap = e.wordWrap || e.kind == TElementKind::Memo;
            it.flags = int(e.align) | Qt::AlignTop | (wrap ? Qt::TextWordWrap : 0);
            if (e.kind == TElementKind::System &&
                (e.system == TSystemValue::PageNumber || e.system == TSystemValue::PageCount ||
                 e.system == TSystemValue::PageNofM)) {
                // The page an item lands on and the total are still open here. The item therefore
                // carries pattern, format and handler name along, and Finish puts the text
                // together. For the same reason such an element does not stretch.
                it.pageDependent = true;
                it.system = e.system;
                it.pattern = e.text;
                it.onGetText = e.onGetText;
                it.text = e.format;  // number format for the finishing step
            } else {
                it.text = ElementText(el);
                if (!el.Def().visible) {  // a text handler may hide its element
                    res.visible = false;
                    res.height = 0;
                    return res;
                }
                // Stretching only enlarges: in a box 5 mm high a text of 12 mm gives 12, while one
                // of 3 mm leaves it at 5.
                if (e.stretch && wrap) {
                    const double h = TextHeightMm(it.text, it.font, e.width);
                    if (h > e.height) {
                        res.height = h;
                        it.rect.setHeight(h);
                    }
                }
            }
            res.items.append(it);
            break;
        }
        case TElementKind::RichText: {
            it.kind = TDrawItem::RichText;
            it.font = ElementFont(e);
            it.text = ElementText(el);
            // Read here even when its height is fixed: a text the reader refuses stops the run with the
            // report's name, before anything is output.
            try {
                if (e.stretch) {
                    const double h = RichHeightMm(it.text, it.font, e.width);
                    if (h > e.height) {
                        res.height = h;
                        it.rect.setHeight(h);
                    }
                } else {
                    TRichTextDokument doc;
                    ReadRichText(doc, it.text, it.font);
                }
            } catch (const EFehler& f) {
                // Limit ends its sentence with a full stop of its own, so one at the end of the
                // message is cut off first.
                Limit(f.Message().endsWith(QLatin1Char('.')) ? f.Message().chopped(1) : f.Message());
            }
            res.items.append(it);
            break;
        }
        case TElementKind::Image: {
            QImage img = el.m_image;
            // An image assigned at run time comes before the path from the field or the template.
            // Without any picture no item is made, yet the element keeps its design height.
            if (img.isNull())
                img = LoadPicture(e.field.isEmpty() ? e.text : r.FieldValue(e.field, DatasetOf(e)).toString());
            if (!img.isNull()) {
                it.kind = TDrawItem::Image;
                it.image = img;
                it.keepAspect = e.keepAspect;
                res.items.append(it);
            }
            break;
        }
        case TElementKind::Line:
            it.kind = TDrawItem::Line;
            it.pen = e.penWidth;
            // A line uses only one of the two measures; the other becomes 0, so the rectangle
            // describes the stroke from end to end.
            it.rect = e.vertical ? QRectF(e.left, e.top, 0, e.height) : QRectF(e.left, e.top, e.width, 0);
            res.items.append(it);
            break;
        case TElementKind::Box:
            it.kind = TDrawItem::Rect;
            it.pen = e.penWidth;
            it.fill = e.fillColor;
            res.items.append(it);
            break;
        case TElementKind::QrCode: {
            const TQrMatrix m = EncodeQr(CodeData(el).toUtf8(), e.qrLevel);
            if (m.size > 0) {
                it.kind = TDrawItem::Fill;
                // Four modules are left blank on each side, hence the 8. A matrix of 25 in a box
                // of 33 mm gives modules of 1 mm, the first of them 4 mm from the edge. The
                // shorter side counts, so the modules stay square.
                const double mod = qMin(e.width, e.height) / (m.size + 8);
                for (int yy = 0; yy < m.size; ++yy)
                    for (int xx = 0; xx < m.size; ++xx)
                        if (m.IsDark(xx, yy))
                            it.fills.append(QRectF(e.left + (xx + 4) * mod, e.top + (yy + 4) * mod, mod, mod));
                res.items.append(it);
            }
            break;
        }
        case TElementKind::Barcode:
            MakeBarcode(el, it, res);
            break;
        case TElementKind::Region: {
            // The children's positions already refer to the band, like the region's own, so no
            // offset of the region is added to them. They are first shifted among themselves; the
            // shift of the region as a whole follows in its parent.
            QList<Res> kids;
            for (TElementDef& c : e.children)
                kids.append(Resolve(c));
            ApplyShifts(kids);
            // Starting from the design bottom means that a region can grow but not shrink. With
            // top 10 and height 20, a child at 25, shifted by 3 and 8 high, ends at 36, so the
            // region becomes 26 high.
            double bottom = e.top + e.height;
            for (Res& k : kids) {
                for (TDrawItem& d : k.items) {
                    d.rect.translate(0, k.shift);
                    for (QRectF& f : d.fills)
                        f.translate(0, k.shift);
                    res.items.append(d);
                }
                // Passed upwards, so that sub-reports inside a region also run after the whole
                // band.
                res.subReports += k.subReports;
                if (k.visible)
                    bottom = qMax(bottom, k.designTop + k.shift + k.height);
            }
            if (e.stretch)
                res.height = bottom - e.top;
            // A text handler of a child may have hidden the region in the meantime, so what the
            // children produced is dropped here.
            if (!e.visible) {
                res.items.clear();
                res.subReports.clear();
                res.height = 0;
            }
            break;
        }
        case TElementKind::SubReport:
            // Only noted here: the rows of the sub-report become bands of their own and take no
            // room inside this one.
            if (e.sub)
                res.subReports.append(&e);
            break;
        }
        return res;
    }

    // Draws the bars as filled rectangles and, if wanted, the code text below them. If the encoder
    // returns nothing for the data, neither bars nor text are output.
    void MakeBarcode(TReportElement& el, TDrawItem& it, Res& res) {
        const TElementDef& e = el.Def();
        const QString data = CodeData(el);
        QFont font(e.fontFamily);
        font.setPointSizeF(e.fontSize > 0 ? e.fontSize : 8);
        // The height of one line, measured on a single digit. The bars get the rest of the
        // element, but at least 1 mm.
        const double textH = e.showCodeText ? TextHeightMm(QStringLiteral("0"), font, 100) : 0;
        const double barH = qMax(1.0, e.height - textH);
        it.kind = TDrawItem::Fill;
        QString shown = data;
        if (e.barcode == TBarcodeType::Ean13) {
            // The encoder gets a pointer to the caption, so the text below the bars is what it
            // leaves there and may differ from the raw data.
            const QVector<bool> m = Ean13Modules(data, &shown);
            if (m.isEmpty())
                return;
            // With the 95 modules of an EAN-13 the width is split into 113 parts, so 37.29 mm give
            // modules of 0.33 mm.
            const double mod = e.width / (m.size() + 18);  // quiet zones of 11 and 7 modules
            for (int i = 0; i < m.size(); ++i)
                if (m[i])
                    it.fills.append(QRectF(e.left + (11 + i) * mod, e.top, mod, barH));
        } else {
            const QVector<int> w = Code39Widths(data);
            if (w.isEmpty())
                return;
            int units = 0;
            for (int x : w)
                units += x;
            // Ten units stay blank on each side. A code of 140 units on 80 mm has units of 0.5 mm,
            // and its first bar begins 5 mm from the left.
            const double unit = e.width / (units + 20);
            double x = e.left + 10 * unit;
            for (int i = 0; i < w.size(); ++i) {
                // The widths alternate between bar and gap, starting with a bar, so only even
                // positions are drawn while x moves on for both.
                if (i % 2 == 0)
                    it.fills.append(QRectF(x, e.top, w[i] * unit, barH));
                x += w[i] * unit;
            }
        }
        res.items.append(it);
        if (e.showCodeText) {
            TDrawItem t;
            t.kind = TDrawItem::Text;
            t.element = e.name;
            t.rect = QRectF(e.left, e.top + barH, e.width, textH);
            t.font = font;
            t.flags = Qt::AlignHCenter | Qt::AlignTop;
            t.text = shown;
            res.items.append(t);
        }
    }

    // Finds how far an element moves because the one it refers to has grown, shrunk or moved. The
    // target is worked out first, so a shift travels down a chain of references. Targets are
    // sought by name in the same list only, that is among the siblings in one band or region.
    void ShiftOf(QList<Res>& list, Res& x) {
        if (x.shiftDone)
            return;
        x.shiftDone = true;
        // An element met again while it is still being worked out keeps the shift it has so far,
        // which ends circular references.
        if (x.def->shiftRelativeTo.isEmpty() || x.shifting)
            return;
        x.shifting = true;
        for (Res& t : list)
            if (&t != &x && t.def->name.compare(x.def->shiftRelativeTo, Qt::CaseInsensitive) == 0) {
                t.shiftDone = false;
                ShiftOf(list, t);
                // a hidden element gives up all of its height, a grown one pushes down by its growth
                const double finalBottom = t.designTop + t.shift + (t.visible ? t.height : 0);
                // A target at 10 with height 5 that has grown to 12 ends at 22 instead of 15,
                // which gives a shift of 7. Were it hidden, it would end at 10 and the shift would
                // be -5, so the element moves up.
                x.shift = finalBottom - t.designBottom;
                break;
            }
        x.shifting = false;
    }

    // To be called only when the whole list is resolved, since an element may refer to one that
    // comes later in the template.
    void ApplyShifts(QList<Res>& list) {
        for (Res& x : list)
            x.shiftDone = false;
        for (Res& x : list)
            ShiftOf(list, x);
    }

    // ---- bands ---------------------------------------------------------------------------------------------
    // ---- limits of the run -----------------------------------------------------------------------------------
    qint64 bands = 0;
    // An estimate that only rises during a run. Each pass has its own layout object, so this count
    // and the one of the bands begin again at 0.
    qint64 bytes = 0;

    // Ends the run with an error that names the report by its caption or, without one, by its
    // name. Pass the reason without a closing full stop. Prepare does not catch this error, so it
    // reaches the caller.
    [[noreturn]] void Limit(const QString& what) const {
        throw EReportFehler(QStringLiteral("Der Report \"%1\" wird nicht ausgegeben: %2.")
                                .arg(r.m_tpl.caption.isEmpty() ? r.m_tpl.name : r.m_tpl.caption, what));
    }

    // What an item holds in memory, with the spare room of the lists it lies in and the copies a band
    // makes on its way to the page (about three times the item itself, measured).
    static qint64 Cost(const TDrawItem& d) {
        // Strings count two bytes for each character. Image data counts in full for each item,
        // even where several items share the same picture.
        return 3 * qint64(sizeof(TDrawItem)) + 2 * (d.text.size() + d.pattern.size() + d.onGetText.size()) +
               d.image.sizeInBytes() + qint64(d.fills.size()) * qint64(sizeof(QRectF));
    }

    // Called as each band is made, so a report that grows too large stops during the layout and
    // not only at its end.
    void CountBand(const BandOut& out) {
        for (const TDrawItem& d : out.items)
            bytes += Cost(d);
        if (bytes > kReportMaxSpeicher)
            Limit(QStringLiteral("er bräuchte mehr als %1 MB Speicher").arg(kReportMaxSpeicher / (1024 * 1024)));
    }

    // Builds a band without placing it. The handler runs before the visibility is checked, so it
    // can show or hide its own band. A hidden band gives no result but still counts towards the
    // limit.
    std::optional<BandOut> MakeBand(TBandDef& b) {
        if (++bands > kReportMaxBaender)
            Limit(QStringLiteral("er hätte mehr als %L1 Bänder").arg(kReportMaxBaender));
        if (!b.beforePrint.isEmpty())
            r.Call(b.beforePrint);
        if (!b.visible)
            return std::nullopt;
        BandOut out;
        out.section = curSection;
        QList<Res> list;
        for (TElementDef& e : b.elements)
            list.append(Resolve(e));
        // Needs the final heights of all elements, hence the separate loop before it.
        ApplyShifts(list);
        double designBottom = 0, finalBottom = 0;
        for (Res& x : list) {
            // Hidden elements count for the design bottom but not for the final one, so a
            // stretching band closes the space they leave.
            designBottom = qMax(designBottom, x.designBottom);
            if (x.visible)
                finalBottom = qMax(finalBottom, x.designTop + x.shift + x.height);
            for (TDrawItem& d : x.items) {
                d.rect.translate(0, x.shift);
                for (QRectF& f : d.fills)
                    f.translate(0, x.shift);
                out.items.append(d);
            }
            out.subReports += x.subReports;
        }
        // Keeps the gap below the lowest element: a band of 20 whose elements end at 15 and now
        // reach 22 becomes 27, with 5 mm still free. If all its elements are hidden, 5 mm remain.
        out.height = b.stretch ? qMax(0.0, b.height + finalBottom - designBottom) : b.height;
        if (b.stretch && list.isEmpty())
            out.height = b.height;
        CountBand(out);
        return out;
    }

    // Returns the bands in template order. Without a group name every band of the kind matches.
    // The cast gives back write access because the bands belong to the report's own template and
    // MakeBand takes them non-const.
    QList<TBandDef*> Bands(const TSectionDef& s, TBandKind kind, const QString& group = QString()) {
        QList<TBandDef*> out;
        for (const TBandDef& b : s.bands)
            if (b.kind == kind && (group.isEmpty() || b.group.compare(group, Qt::CaseInsensitive) == 0))
                out.append(const_cast<TBandDef*>(&b));
        return out;
    }

    // ---- pages ---------------------------------------------------------------------------------------------
    double FooterHeight() {
        // Adds up the template heights of the visible page footers. Growth by stretching is not
        // included, as it is known only when a footer is made.
        double h = 0;
        for (TBandDef* b : Bands(r.m_tpl.main, TBandKind::PageFooter))
            if (b->visible)
                h += b->height;
        return h;
    }

    // The left edge of the current column, counted from 0. A page 210 wide with margins of 10 and
    // two columns 5 apart has columns of 92.5, so the second begins at 107.5.
    double ColumnX() const {
        const double cols = qMax(1, pg.columns);
        const double w = (pg.width - pg.marginLeft - pg.marginRight - (cols - 1) * pg.columnSpacing) / cols;
        return pg.marginLeft + column * (w + pg.columnSpacing);
    }

    void PutItems(const BandOut& b, double x) {
        // Works on copies, so the band keeps its relative positions while the copy is moved to its
        // place on the page.
        for (TDrawItem d : b.items) {
            d.rect.translate(x, y);
            for (QRectF& f : d.fills)
                f.translate(x, y);
            doc.pages.last().items.append(d);
        }
        y += b.height;
        // A roll grows with its content, a page with a band that stretches; drawn at a printer's resolution a
        // longer page would overflow.
        if (y > kReportMaxMass)
            Limit(QStringLiteral("eine Seite wäre länger als %L1 m").arg(kReportMaxMass / 1000, 0, 'f', 0));
    }

    // Opens a page and prints its page headers, on the first page followed by the title bands. The
    // page must be in the list before any band is placed, because PutItems writes to the last one,
    // and the page number must be set before the handlers of these bands run.
    void StartPage() {
        if (doc.pages.size() >= kReportMaxSeiten)
            Limit(QStringLiteral("er hätte mehr als %L1 Seiten").arg(kReportMaxSeiten));
        TReportPage p;
        p.width = pg.width;
        p.height = pg.height;
        doc.pages.append(p);
        pageOpen = true;
        column = 0;
        r.m_pageNo = int(doc.pages.size());
        y = pg.marginTop;
        const TSectionDef* saved = curSection;
        // A page can begin in the middle of a sub-report; its header must still read the data of
        // the main section.
        curSection = &r.m_tpl.main;
        for (TBandDef* b : Bands(r.m_tpl.main, TBandKind::PageHeader))
            if (auto out = MakeBand(*b))
                PutItems(*out, pg.marginLeft);
        if (firstPage) {
            firstPage = false;
            for (TBandDef* b : Bands(r.m_tpl.main, TBandKind::Title))
                if (auto out = MakeBand(*b))
                    PutItems(*out, pg.marginLeft);
        }
        curSection = saved;
        bodyTop = y;
        // A roll has no lower limit, so lack of space does not break it. Elsewhere the footers are
        // subtracted: 297 high with a margin of 10 and footers of 12 ends the body at 275. The sum
        // is taken after the headers, whose handlers may have hidden a footer.
        bodyBottom = pg.roll ? std::numeric_limits<double>::max() : pg.height - pg.marginBottom - FooterHeight();
    }

    void EndPage() {
        if (!pageOpen)
            return;
        const TSectionDef* saved = curSection;
        curSection = &r.m_tpl.main;
        // On a roll the footers follow directly after the content, and only then is the page
        // height known. Other pages have them at a fixed place above the bottom margin, however
        // far the body reached.
        if (pg.roll) {
            for (TBandDef* b : Bands(r.m_tpl.main, TBandKind::PageFooter))
                if (auto out = MakeBand(*b))
                    PutItems(*out, pg.marginLeft);
            doc.pages.last().height = y + pg.marginBottom;
        } else {
            y = pg.height - pg.marginBottom - FooterHeight();
            for (TBandDef* b : Bands(r.m_tpl.main, TBandKind::PageFooter))
                if (auto out = MakeBand(*b))
                    PutItems(*out, pg.marginLeft);
        }
        curSection = saved;
        pageOpen = false;
    }

    void PlaceNow(const BandOut& b) {
        if (!pageOpen)
            StartPage();
        // At the top of the body a break would only leave an empty page. The tolerance of 1e-9
        // absorbs rounding from adding up the heights.
        if (b.breakBefore && y > bodyTop + 1e-9) {
            EndPage();
            StartPage();
        }
        // With the body ending at 275, a band of 8 at 270 goes to the next column or, after the
        // last one, to a new page. A band taller than the whole body is placed at the top
        // regardless, since another page would not give it more room.
        if (y + b.height > bodyBottom + 1e-9 && y > bodyTop + 1e-9) {
            if (column + 1 < pg.columns) {
                ++column;
                y = bodyTop;
            } else {
                EndPage();
                StartPage();
            }
        }
        PutItems(b, ColumnX());
    }

    void Place(const BandOut& b) {
        if (buffering)
            buffer.append(b);
        else
            PlaceNow(b);
    }

    // Places the bands collected for a group that must stay together.
    void Flush() {
        buffering = false;
        bufferLevel = -1;
        double total = 0;
        for (const BandOut& b : buffer)
            total += b.height;
        if (!pageOpen)
            StartPage();
        // Moving on helps only if the group fits an empty body. With a body from 20 to 275 and the
        // cursor at 200, a group of 90 moves to the next column or page, while one of 300 starts
        // right here and breaks between its bands. If the first band asks for a new page itself,
        // the move is left to it.
        const bool fitsEmpty = total <= bodyBottom - bodyTop + 1e-9;
        if (fitsEmpty && y + total > bodyBottom + 1e-9 && y > bodyTop + 1e-9 &&
            !(buffer.size() && buffer.first().breakBefore)) {
            if (column + 1 < pg.columns) {
                ++column;
                y = bodyTop;
            } else {
                EndPage();
                StartPage();
            }
        }
        // Takes the list out of the buffer before placing, so the buffer is already empty for the
        // next group.
        const QList<BandOut> pending = buffer;
        buffer.clear();
        for (const BandOut& b : pending)
            PlaceNow(b);
    }

    // The path of title-independent bands from template to page: make, place, run the sub-reports,
    // then call the handler after printing. A hidden band ends early, so neither its sub-reports
    // nor that handler run.
    void Emit(TBandDef& b, bool breakBefore = false) {
        auto out = MakeBand(b);
        // Handlers cancel by setting a flag; it is checked here before the band they belong to
        // reaches the page.
        if (r.m_cancelled)
            throw TCancelledOutput();
        if (!out) {
            // The page break of a hidden band is not lost but passes to the next band that is
            // output.
            if (breakBefore)
                pendingBreak = true;
            return;
        }
        out->breakBefore = breakBefore || pendingBreak;
        pendingBreak = false;
        Place(*out);
        // The sub-report's bands follow the band that contains it. If a group is being buffered,
        // they go into the same buffer and stay with it.
        for (TElementDef* sub : out->subReports)
            RunSection(*sub->sub, sub);
        if (!b.afterPrint.isEmpty()) {
            r.Call(b.afterPrint);
            if (r.m_cancelled)
                throw TCancelledOutput();
        }
    }
    bool pendingBreak = false;

    // ---- sections ------------------------------------------------------------------------------------------
    void Accumulate(const TSectionDef& s) {
        // Adds the current row to the section's sums. It runs before the detail bands are printed,
        // so a sum in a detail band shows a running total that includes its own row. A missing
        // field or text that is not a number adds 0.
        for (const TBandDef& b : s.bands)
            for (const TElementDef* e : AllElements(b))
                if (e->kind == TElementKind::Sum) {
                    TReportElement& el = r.Runtime(e);
                    el.m_sum += r.FieldValue(e->field, e->dataset.isEmpty() ? s.dataset : e->dataset).toDouble();
                }
    }

    // Clears only the sums tied to this group name, ignoring case; the others go on adding.
    void ResetSums(const TSectionDef& s, const QString& group) {
        for (const TBandDef& b : s.bands)
            for (const TElementDef* e : AllElements(b))
                if (e->kind == TElementKind::Sum && e->resetGroup.compare(group, Qt::CaseInsensitive) == 0)
                    r.Runtime(e).m_sum = 0;
    }

    // Runs one section over its rows: picks them, opens and closes groups where their values
    // change, prints the details and finally the summary. It calls itself through Emit for
    // sub-reports, so the section and row cursor are saved first and restored at the end, and the
    // outer section continues on its own row.
    void RunSection(const TSectionDef& s, const TElementDef* subElement) {
        const TSectionDef* saved = curSection;
        curSection = &s;
        // Lower case, like the keys SetDataPipeline stores and RowOf looks up.
        const QString key = (s.dataset.isEmpty() ? r.MainDataset() : s.dataset).toLower();
        TReportPipeline* pipe = r.Pipeline(s.dataset);
        const int savedRow = r.m_rows.value(key, 0);

        QList<int> rows;
        // Without a data source the main section still runs once, so a report of fixed texts
        // prints its detail bands. A sub-report without data has no rows.
        const int count = pipe ? pipe->RowCount() : (subElement ? 0 : 1);
        QVariant master;
        // Read from the current row of the enclosing section before this section moves any cursor.
        if (subElement && !subElement->masterField.isEmpty())
            master = r.FieldValue(subElement->masterField, saved ? saved->dataset : QString());
        for (int i = 0; i < count; ++i) {
            if (subElement && !subElement->masterField.isEmpty() && pipe) {
                // Without a detail field of its own the sub-report uses the name of the master
                // field. Both values are compared as text, so the number 7 matches the string "7".
                const QVariant v = pipe->Value(i, pipe->IndexOf(subElement->detailField.isEmpty()
                                                                    ? subElement->masterField
                                                                    : subElement->detailField));
                if (v.toString() != master.toString())
                    continue;
            }
            rows.append(i);
        }
        for (const TGroupDef& g : s.groups)
            ResetSums(s, g.name);
        if (subElement)  // every run of a sub-report sums its own rows
            for (const TBandDef& b : s.bands)
                for (const TElementDef* e : AllElements(b))
                    if (e->kind == TElementKind::Sum)
                        r.Runtime(e).m_sum = 0;

        QStringList keys;
        for (int n = 0; n < rows.size(); ++n) {
            // Must come before the group values are read, because FieldValue reads from the row
            // under the cursor.
            r.m_rows[key] = rows[n];
            int level = -1;
            QStringList now;
            for (const TGroupDef& g : s.groups)
                now << r.FieldValue(g.field, s.dataset).toString();
            // The first row opens all groups. Later the outermost changed value decides: from
            // ("A", "1") to ("B", "1") the level is 0, so the inner group also ends, although its
            // value is the same.
            if (n == 0)
                level = s.groups.isEmpty() ? -1 : 0;
            else
                for (int gi = 0; gi < now.size(); ++gi)
                    if (now[gi] != keys[gi]) {
                        level = gi;
                        break;
                    }
            if (level >= 0) {
                if (n > 0) {
                    // Group footers belong to the group that has ended, so the cursor goes back to
                    // its last row while they print and then returns to the new one.
                    r.m_rows[key] = rows[n - 1];
                    CloseGroups(s, level);
                    r.m_rows[key] = rows[n];
                }
                OpenGroups(s, level, n > 0);
            }
            keys = now;
            Accumulate(s);
            for (TBandDef* b : Bands(s, TBandKind::Detail))
                Emit(*b);
        }
        // The cursor is still on the last row here, so the closing footers show its values.
        // Without rows no group was opened and there is nothing to close.
        if (!rows.isEmpty())
            CloseGroups(s, 0);
        // Summary bands print even if there was no row.
        for (TBandDef* b : Bands(s, TBandKind::Summary))
            Emit(*b);
        r.m_rows[key] = savedRow;
        curSection = saved;
    }

    // Opens the groups from the changed level inwards. Their sums are cleared before the first row
    // of the new group is added.
    void OpenGroups(const TSectionDef& s, int from, bool notFirst) {
        for (int gi = from; gi < s.groups.size(); ++gi) {
            const TGroupDef& g = s.groups[gi];
            ResetSums(s, g.name);
            // The outermost group to be kept together starts the buffer, and inner ones simply
            // fall within it. The section is remembered because a sub-report may close a group
            // with the same index.
            if (g.keepTogether && !buffering) {
                buffering = true;
                bufferLevel = gi;
                keepSection = &s;
            }
            bool br = notFirst && g.newPage;
            const QList<TBandDef*> heads = Bands(s, TBandKind::GroupHeader, g.name);
            // The break goes to the first header only. If the group has no header, the next band
            // that is output takes it over.
            if (heads.isEmpty() && br)
                pendingBreak = true;
            for (TBandDef* b : heads) {
                Emit(*b, br);
                br = false;
            }
        }
    }

    // Closes from the innermost group outwards. The buffer is emptied only after the group's
    // footers, so they are kept together with its rows.
    void CloseGroups(const TSectionDef& s, int to) {
        for (int gi = int(s.groups.size()) - 1; gi >= to; --gi) {
            for (TBandDef* b : Bands(s, TBandKind::GroupFooter, s.groups[gi].name))
                Emit(*b);
            if (buffering && keepSection == &s && bufferLevel == gi)
                Flush();
        }
    }
    const TSectionDef* keepSection = nullptr;

    // ---- whole report --------------------------------------------------------------------------------------
    void Run() {
        firstPage = true;
        // Opened before any row is read, so a report without data still yields a page with header
        // and title.
        StartPage();
        RunSection(r.m_tpl.main, nullptr);
        if (buffering)
            Flush();
        EndPage();
        // Has to come last, because only now is the number of pages final.
        Finish();
    }

    void Finish() {
        const int total = int(doc.pages.size());
        for (int p = 0; p < total; ++p)
            for (TDrawItem& it : doc.pages[p].items) {
                if (!it.pageDependent)
                    continue;
                // Resolve stored the number format in the text field, so it must be read before
                // the finished text replaces it.
                const QString fmt = it.text;
                QString text;
                if (it.system == TSystemValue::PageNumber)
                    text = FormatReportValue(p + 1, fmt);
                else if (it.system == TSystemValue::PageCount)
                    text = FormatReportValue(total, fmt);
                else
                    text = (it.pattern.isEmpty() ? QStringLiteral("Seite %1 von %2") : it.pattern)
                               .arg(p + 1)
                               .arg(total);
                // Set back to the item's page, so a text handler asking for the page number does
                // not get that of the last page.
                r.m_pageNo = p + 1;
                if (!it.onGetText.isEmpty())
                    r.CallText(it.onGetText, text);
                it.text = text;
                it.pageDependent = false;
            }
    }
};

// ---------------------------------------------------------------------------------------------------------
// TReport

TReport::TReport(const QString& name) : m_name(name) {}
TReport::~TReport() = default;

// The callback changes the template before it is checked and bound, so its changes are covered by
// both. The file name is set last because SetTemplate clears it.
void TReport::LoadFromFile(const QString& path, const std::function<void(TReportTemplate&)>& anpassen) {
    TReportTemplate t = LoadReportTemplate(path);
    if (anpassen)
        anpassen(t);
    SetTemplate(t);
    m_file = path;
}

// Shows report errors to the user and returns false; other exceptions pass through to the caller.
bool TReport::LoadFromFileWithMessage(const QString& path) {
    try {
        LoadFromFile(path);
        return true;
    } catch (const EReportFehler& e) {
        MessageDlg(e.Message(), mtError, mbOK);
        return false;
    }
}

// The check comes first, so a template it rejects by throwing leaves the present one in place. The
// number of passes is taken over from the template, so a different choice must be made after
// loading.
void TReport::SetTemplate(const TReportTemplate& t) {
    CheckReportNesting(t, t.name);
    m_tpl = t;
    m_file.clear();
    m_loaded = true;
    TwoPass = t.twoPass;
    Bind();
}

// Builds the run-time objects that point into the report's own template, including those of nested
// sub-reports. It must run again whenever the template is replaced, and references obtained
// earlier from Element or Band are then no longer valid.
void TReport::Bind() {
    m_elements.clear();
    m_byDef.clear();
    m_bands.clear();
    std::function<void(TSectionDef&)> section = [&](TSectionDef& s) {
        for (TBandDef& b : s.bands) {
            if (!b.name.isEmpty()) {
                auto band = std::make_shared<TReportBand>();
                band->m_def = &b;
                // Of several bands with the same name the last one is found, since inserting
                // replaces.
                m_bands.insert(b.name.toLower(), band);
            }
            for (TElementDef* e : AllElements(b)) {
                auto el = std::make_shared<TReportElement>();
                el->m_def = e;
                m_byDef.insert(e, el);
                // Of several elements with the same name the first one is found. Unnamed ones are
                // reachable only through their definition, which is how the layout looks them up.
                if (!e->name.isEmpty() && !m_elements.contains(e->name.toLower()))
                    m_elements.insert(e->name.toLower(), el);
                if (e->sub)
                    section(*e->sub);
            }
        }
    };
    section(m_tpl.main);
}

// Names are stored in lower case. Setting a pipeline again under the same name replaces the old
// one and puts its cursor back on the first row.
void TReport::SetDataPipeline(const QString& name, std::shared_ptr<TReportPipeline> pipeline) {
    m_pipelines.insert(name.toLower(), std::move(pipeline));
    m_rows.insert(name.toLower(), 0);
}

// If the template names no dataset, a single pipeline serves as the main one. With none or several
// the choice is open and the result is empty.
QString TReport::MainDataset() const {
    if (!m_tpl.main.dataset.isEmpty())
        return m_tpl.main.dataset;
    if (m_pipelines.size() == 1)
        return m_pipelines.begin().key();
    return QString();
}

// An empty name means the main dataset, an unknown one gives null. The pointer still belongs to
// the report.
TReportPipeline* TReport::Pipeline(const QString& name) const {
    const QString n = (name.isEmpty() ? MainDataset() : name).toLower();
    auto it = m_pipelines.find(n);
    return it == m_pipelines.end() ? nullptr : it->get();
}

int TReport::RowOf(const QString& dataset) const {
    return m_rows.value((dataset.isEmpty() ? MainDataset() : dataset).toLower(), 0);
}

bool TReport::HasField(const QString& field, const QString& dataset) const {
    TReportPipeline* p = Pipeline(dataset);
    return p && p->IndexOf(field) >= 0;
}

// An unknown dataset or field gives an invalid value, which reads as empty text or 0. The row is
// not compared with the row count, so a pipeline must expect row 0 even when it is empty, for
// instance from a title band.
QVariant TReport::FieldValue(const QString& field, const QString& dataset) const {
    TReportPipeline* p = Pipeline(dataset);
    const int index = p ? p->IndexOf(field) : -1;
    if (index < 0)
        return QVariant();
    return p->Value(RowOf(dataset), index);
}

QString TReport::FieldText(const QString& field, const QString& dataset) const {
    return FieldValue(field, dataset).toString();
}

// Handlers are found by name regardless of case, and registering one again replaces the earlier
// one.
void TReport::OnEvent(const QString& handlerName, TReportHandler handler) {
    m_handlers.insert(handlerName.toLower(), std::move(handler));
}

void TReport::OnGetText(const QString& handlerName, TReportTextHandler handler) {
    m_textHandlers.insert(handlerName.toLower(), std::move(handler));
}

void TReport::Call(const QString& handler) {
    // A template may name a handler the code does not have (a user's older template): nothing happens.
    auto it = m_handlers.find(handler.toLower());
    if (it != m_handlers.end() && *it)
        (*it)(*this);
}

// The handler changes the text in place; without a matching handler it stays as it is.
void TReport::CallText(const QString& handler, QString& text) {
    auto it = m_textHandlers.find(handler.toLower());
    if (it != m_textHandlers.end() && *it)
        (*it)(*this, text);
}

TReportElement* TReport::FindElement(const QString& name) {
    auto it = m_elements.find(name.toLower());
    return it == m_elements.end() ? nullptr : it->get();
}

// For elements the program cannot do without: a missing one raises an error naming the template
// file or, if none was loaded, the template. FindElement returns null instead.
TReportElement& TReport::Element(const QString& name) {
    if (TReportElement* e = FindElement(name))
        return *e;
    throw EReportFehler(QStringLiteral("Das Element \"%1\" fehlt in der Reportvorlage \"%2\".")
                            .arg(name, m_file.isEmpty() ? m_tpl.name : QFileInfo(m_file).fileName()));
}

TReportBand* TReport::FindBand(const QString& name) {
    auto it = m_bands.find(name.toLower());
    return it == m_bands.end() ? nullptr : it->get();
}

TReportBand& TReport::Band(const QString& name) {
    if (TReportBand* b = FindBand(name))
        return *b;
    throw EReportFehler(QStringLiteral("Das Band \"%1\" fehlt in der Reportvorlage \"%2\".")
                            .arg(name, m_file.isEmpty() ? m_tpl.name : QFileInfo(m_file).fileName()));
}

QStringList TReport::ElementNames() const { return ::ElementNames(m_tpl); }

// Returns the finished pages, or nothing if a handler cancelled. A missing template and an
// exceeded limit end in an exception instead.
std::optional<TReportDocument> TReport::Prepare() {
    if (!m_loaded)
        throw EReportFehler(QStringLiteral("Für den Report \"%1\" ist keine Vorlage geladen.").arg(m_name));
    m_cancelled = false;
    // Stays 0 during the first pass and holds that pass's page count during the second, which is
    // what makes the total available to handlers while the second is laid out.
    m_pageCountFirstPass = 0;
    const int passes = TwoPass ? 2 : 1;
    std::optional<TReportDocument> result;
    // Whatever ends the run (a limit, a handler's error), the report is ready for the next one.
    struct Zuruecksetzen {
        TReport& r;
        ~Zuruecksetzen() {
            r.m_pass = 0;
            for (auto it = r.m_rows.begin(); it != r.m_rows.end(); ++it)
                it.value() = 0;
        }
    } zuruecksetzen{*this};
    try {
        for (m_pass = 1; m_pass <= passes; ++m_pass) {
            // Each pass starts with sums at 0 and cursors on the first row, otherwise the second
            // would add its totals to those of the first. Values that were assigned to variables
            // stay as they are.
            for (auto& el : m_byDef)
                el->m_sum = 0;
            for (auto it = m_rows.begin(); it != m_rows.end(); ++it)
                it.value() = 0;
            if (!m_tpl.beforePrint.isEmpty())
                Call(m_tpl.beforePrint);
            if (m_cancelled)
                throw TCancelledOutput();
            TReportLayout layout(*this);
            layout.doc.title = DocumentName.isEmpty() ? m_tpl.caption : DocumentName;
            layout.Run();
            // Catches a cancellation set after the last band of the run, for instance by a page
            // footer or in Finish.
            if (m_cancelled)
                throw TCancelledOutput();
            m_pageCountFirstPass = int(layout.doc.pages.size());
            // The second pass replaces the pages of the first, so the document returned is that of
            // the last pass.
            result = std::move(layout.doc);
        }
    } catch (const TCancelledOutput&) {
        // Discards the pages of a completed first pass if the second one is cancelled.
        result.reset();
    }
    return result;
}
