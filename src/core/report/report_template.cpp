/*
 * Reads report templates from XML into a TReportTemplate and writes them back. LoadReportTemplate
 * fetches the file, and ParseReportTemplate checks the size and runs Reader, which descends
 * through the XML recursively and throws EReportFehler at the first mistake. SaveReportTemplate
 * goes through Writer, which leaves out many values that equal the reader's defaults. Both
 * directions use the same name tables, so a kind reads back as it was written. Reader limits the
 * nesting while it reads; CheckReportNesting applies the same limit to a template already in
 * memory.
 */
#include "core/report/report_template.h"

#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <QXmlStreamReader>
#include <QXmlStreamWriter>
#include <cmath>

namespace {

// The name is the XML element name in the template file. Both directions search this table, so a
// new kind needs a row here before it can be read or written.
struct KindName {
    TElementKind kind;
    const char* name;
};
const KindName kElementKinds[] = {
    {TElementKind::Label, "label"},         {TElementKind::Field, "field"},       {TElementKind::Memo, "memo"},
    {TElementKind::RichText, "richtext"},   {TElementKind::Expression, "expression"},
    {TElementKind::Sum, "sum"},             {TElementKind::Variable, "variable"}, {TElementKind::System, "system"},
    {TElementKind::Image, "image"},         {TElementKind::Line, "line"},         {TElementKind::Box, "box"},
    {TElementKind::QrCode, "qrcode"},       {TElementKind::Barcode, "barcode"},   {TElementKind::Region, "region"},
    {TElementKind::SubReport, "subreport"},
};

// The name is the value of a band's "kind" attribute, compared with case: "pageheader" is refused.
struct BandName {
    TBandKind kind;
    const char* name;
};
const BandName kBandKinds[] = {
    {TBandKind::Title, "title"},             {TBandKind::PageHeader, "pageHeader"},
    {TBandKind::GroupHeader, "groupHeader"}, {TBandKind::Detail, "detail"},
    {TBandKind::GroupFooter, "groupFooter"}, {TBandKind::Summary, "summary"},
    {TBandKind::PageFooter, "pageFooter"},
};

// The name is the "value" attribute of a system element.
struct SystemName {
    TSystemValue v;
    const char* name;
};
const SystemName kSystemValues[] = {
    {TSystemValue::PrintDate, "printDate"},   {TSystemValue::PrintDateTime, "printDateTime"},
    {TSystemValue::PageNumber, "pageNumber"}, {TSystemValue::PageCount, "pageCount"},
    {TSystemValue::PageNofM, "pageNofM"},
};

QString Num(double v) { return QString::number(v, 'g', 12); }

// The size is shown with one decimal: 1572864 bytes appear as 1.5 MB.
QString GroesseMeldung(const QString& file, qint64 bytes) {
    return QStringLiteral("Die Reportvorlage \"%1\" ist mit %2 MB zu groß (höchstens %3 MB) und wird nicht verwendet.")
        .arg(file)
        .arg(double(bytes) / (1024 * 1024), 0, 'f', 1)
        .arg(kReportMaxDateigroesse / (1024 * 1024));
}

// Shared by Reader and CheckReportNesting, so both refuse with the same words.
QString ZuTiefMeldung(const QString& file) {
    return QStringLiteral("Die Reportvorlage \"%1\" verschachtelt Bereiche und Unterberichte tiefer als %2 Ebenen "
                          "und wird nicht verwendet.")
        .arg(file)
        .arg(kReportMaxTiefe);
}

// The two overloads call each other. A section passes its level on unchanged, since bands do not
// count; a region or sub-report adds one.
int Tiefe(const TSectionDef& s, int ebene);
// Returns the deepest level reached in the list, or the given level when it holds no containers. A
// region inside a sub-report of the main section gives 2, the main section itself being 0.
int Tiefe(const QList<TElementDef>& list, int ebene) {
    int tiefste = ebene;
    for (const TElementDef& e : list) {
        if (e.kind != TElementKind::Region && e.kind != TElementKind::SubReport)
            continue;
        // Tested before descending, so the check itself never recurses beyond the limit.
        if (ebene + 1 > kReportMaxTiefe)
            return ebene + 1;  // deep enough to refuse; the rest need not be walked
        tiefste = qMax(tiefste, Tiefe(e.children, ebene + 1));
        if (e.sub)
            tiefste = qMax(tiefste, Tiefe(*e.sub, ebene + 1));
    }
    return tiefste;
}
int Tiefe(const TSectionDef& s, int ebene) {
    int tiefste = ebene;
    for (const TBandDef& b : s.bands)
        tiefste = qMax(tiefste, Tiefe(b.elements, ebene));
    return tiefste;
}

// Serves a single read. Each Read method starts with the stream on its start element and leaves it
// on the matching end element, which the loops of the callers rely on. Attributes must be fetched
// before the stream moves on, because it offers only those of the current start element.
class Reader {
public:
    Reader(const QByteArray& xml, const QString& file) : x(xml), file(file) {}

    // Page, groups and bands may follow in any order; another element below the root is an error.
    // The data set of the root belongs to the main section.
    TReportTemplate Run() {
        TReportTemplate t;
        if (!x.readNextStartElement())
            Fail(QStringLiteral("kein Inhalt"));
        // XML of another kind gets a message of its own, without a position.
        if (x.name() != QLatin1String("report"))
            throw EReportFehler(QStringLiteral("Die Datei \"%1\" ist keine Reportvorlage.").arg(file));
        t.name = Attr("name");
        t.caption = Attr("caption");
        t.beforePrint = Attr("beforePrint");
        t.previewFormCreate = Attr("previewFormCreate");
        t.twoPass = Bool("twoPass", false);
        t.main.dataset = Attr("dataset");
        while (x.readNextStartElement()) {
            const auto n = x.name();
            if (n == QLatin1String("page"))
                ReadPage(t.page);
            else if (n == QLatin1String("group"))
                t.main.groups.append(ReadGroup());
            else if (n == QLatin1String("band"))
                t.main.bands.append(ReadBand());
            else
                Unknown();
        }
        // The loops also end on malformed XML. Without this check a file cut off in the middle
        // would pass as a shorter template.
        if (x.hasError())
            Fail(x.errorString());
        return t;
    }

private:
    // The default serves only a missing attribute; one that is present but empty gives an empty
    // text. Dbl and Bool treat both cases as missing.
    QString Attr(const char* n, const QString& def = QString()) {
        const auto a = x.attributes();
        return a.hasAttribute(QLatin1String(n)) ? a.value(QLatin1String(n)).toString() : def;
    }
    // The limit holds in both directions: with 100, the values -100 and 100 pass and 100.5 fails.
    double Dbl(const char* n, double def, double hoechstens = kReportMaxMass) {
        const QString s = Attr(n);
        if (s.isEmpty())
            return def;
        bool ok = false;
        const double v = s.toDouble(&ok);
        if (!ok || !std::isfinite(v))
            Fail(QStringLiteral("Attribut %1: \"%2\" ist keine Zahl").arg(QLatin1String(n), s));
        if (std::fabs(v) > hoechstens)
            Fail(QStringLiteral("Attribut %1: \"%2\" liegt nicht zwischen %3 und %4")
                     .arg(QLatin1String(n), s, Num(-hoechstens), Num(hoechstens)));
        return v;
    }
    // A value such as "True" or "yes" fails instead of quietly counting as false.
    bool Bool(const char* n, bool def) {
        const QString s = Attr(n);
        if (s.isEmpty())
            return def;
        if (s == QLatin1String("true") || s == QLatin1String("1"))
            return true;
        if (s == QLatin1String("false") || s == QLatin1String("0"))
            return false;
        Fail(QStringLiteral("Attribut %1: \"%2\" ist kein Wahrheitswert").arg(QLatin1String(n), s));
        return def;
    }
    // The position is where the stream stands, so for a wrong attribute it does not point at the
    // attribute itself. Callers rely on this method never returning.
    [[noreturn]] void Fail(const QString& why) {
        throw EReportFehler(QStringLiteral("Die Reportvorlage \"%1\" ist fehlerhaft (Zeile %2, Spalte %3): %4")
                                .arg(file)
                                .arg(x.lineNumber())
                                .arg(x.columnNumber())
                                .arg(why));
    }
    void Unknown() { Fail(QStringLiteral("unbekanntes Element <%1>").arg(x.name().toString())); }

    // The paper name gives a base size, turned for landscape, and explicit sizes then replace it
    // without being turned again. "A4" with "landscape" gives 297 x 210. An unknown paper name
    // keeps the sizes of TPageDef unless width and height are given.
    void ReadPage(TPageDef& p) {
        p.paper = Attr("paper", p.paper);
        p.landscape = Attr("orientation") == QLatin1String("landscape");
        double w = 0, h = 0;
        if (PaperSize(p.paper, w, h)) {
            p.width = p.landscape ? h : w;
            p.height = p.landscape ? w : h;
        }
        p.width = Dbl("width", p.width);
        p.height = Dbl("height", p.height);
        p.marginLeft = Dbl("marginLeft", p.marginLeft);
        p.marginTop = Dbl("marginTop", p.marginTop);
        p.marginRight = Dbl("marginRight", p.marginRight);
        p.marginBottom = Dbl("marginBottom", p.marginBottom);
        // Fractions are cut, so 2.7 gives 2, and zero or less becomes 1. The limit is checked
        // before the conversion, since a double beyond the range of int has no defined result.
        p.columns = qMax(1, int(Dbl("columns", 1, kReportMaxSpalten)));
        p.columnSpacing = Dbl("columnSpacing", 0);
        p.roll = Bool("roll", false);
        if (p.width <= 0 || p.height <= 0)
            Fail(QStringLiteral("Seitengröße fehlt"));
        // Moves to the end element; anything inside the page element is passed over without an
        // error.
        x.skipCurrentElement();
    }

    TGroupDef ReadGroup() {
        TGroupDef g;
        g.name = Attr("name");
        g.field = Attr("field");
        g.newPage = Bool("newPage", false);
        g.keepTogether = Bool("keepTogether", false);
        // The field is the one attribute a group cannot do without; the name may be missing.
        if (g.field.isEmpty())
            Fail(QStringLiteral("Gruppe ohne Feld"));
        x.skipCurrentElement();
        return g;
    }

    // The band's attributes come first and its elements last, because the attributes are gone once
    // the stream enters the children.
    TBandDef ReadBand() {
        TBandDef b;
        const QString kind = Attr("kind");
        bool found = false;
        for (const auto& k : kBandKinds)
            if (kind == QLatin1String(k.name)) {
                b.kind = k.kind;
                found = true;
            }
        if (!found)
            Fail(QStringLiteral("unbekannte Bandart \"%1\"").arg(kind));
        b.name = Attr("name");
        b.height = Dbl("height", b.height);
        b.stretch = Bool("stretch", false);
        b.visible = Bool("visible", true);
        b.beforePrint = Attr("beforePrint");
        b.afterPrint = Attr("afterPrint");
        b.group = Attr("group");
        // Only these two kinds must name a group; for others the attribute is optional.
        if ((b.kind == TBandKind::GroupHeader || b.kind == TBandKind::GroupFooter) && b.group.isEmpty())
            Fail(QStringLiteral("Gruppenband ohne Gruppe"));
        while (x.readNextStartElement())
            b.elements.append(ReadElement());
        return b;
    }

    // Most attributes are read for every kind, used or not, and missing ones keep the default of
    // TElementDef or the one given here. Regions and sub-reports read their contents at the end,
    // which leads back into this method.
    TElementDef ReadElement() {
        TElementDef e;
        if (!ElementKindFromName(x.name().toString(), e.kind))
            Unknown();
        // Regions and sub-reports are laid out by recursion: a template nesting them without end would
        // exhaust the stack.
        const bool container = e.kind == TElementKind::Region || e.kind == TElementKind::SubReport;
        // Only containers are counted, as in Tiefe: level kReportMaxTiefe still passes and the
        // next one is refused.
        if (container && ++tiefe > kReportMaxTiefe)
            throw EReportFehler(ZuTiefMeldung(file));
        // Takes the level back on every way out of the method. Without it, containers side by side
        // would add up, and a flat template with many regions would be refused as too deep.
        struct Ebene {
            int& tiefe;
            bool aktiv;
            ~Ebene() {
                if (aktiv)
                    --tiefe;
            }
        } ebene{tiefe, container};
        e.name = Attr("name");
        e.left = Dbl("left", 0);
        e.top = Dbl("top", 0);
        e.width = Dbl("width", e.width);
        e.height = Dbl("height", e.height);
        e.visible = Bool("visible", true);
        e.text = Attr("text");
        e.dataset = Attr("dataset");
        e.field = Attr("field");
        e.format = Attr("format");
        e.onGetText = Attr("onGetText");
        e.shiftRelativeTo = Attr("shiftRelativeTo");
        e.stretch = Bool("stretch", false);
        e.fontFamily = Attr("font", e.fontFamily);
        e.fontSize = Dbl("size", e.fontSize, kReportMaxSchrift);
        e.bold = Bool("bold", false);
        e.italic = Bool("italic", false);
        e.underline = Bool("underline", false);
        const QString align = Attr("align", QStringLiteral("left"));
        // An unknown alignment counts as left and is no error.
        e.align = align == QLatin1String("right")    ? Qt::AlignRight
                  : align == QLatin1String("center") ? Qt::AlignHCenter
                                                     : Qt::AlignLeft;
        e.wordWrap = Bool("wordWrap", false);
        const QString color = Attr("color");
        if (!color.isEmpty())
            e.color = QColor(color);
        e.resetGroup = Attr("reset");
        // "type" has two meanings, the value type of a variable and the code type of a barcode, so
        // the kind decides who reads it.
        if (e.kind == TElementKind::Variable)
            e.valueType = Attr("type", e.valueType);
        const QString sys = Attr("value");
        // A system element must name a known value; for other kinds the attribute is ignored.
        if (e.kind == TElementKind::System) {
            bool found = false;
            for (const auto& s : kSystemValues)
                if (sys == QLatin1String(s.name)) {
                    e.system = s.v;
                    found = true;
                }
            if (!found)
                Fail(QStringLiteral("unbekannter Systemwert \"%1\"").arg(sys));
        }
        e.penWidth = Dbl("pen", e.penWidth);
        const QString fill = Attr("fill");
        if (!fill.isEmpty())
            e.fillColor = QColor(fill);
        // Anything but "vertical" counts as horizontal.
        e.vertical = Attr("orientation") == QLatin1String("vertical");
        const QString type = Attr("type");
        // There is no default type, so a barcode without one fails as well.
        if (e.kind == TElementKind::Barcode) {
            if (type == QLatin1String("ean13"))
                e.barcode = TBarcodeType::Ean13;
            else if (type == QLatin1String("code39"))
                e.barcode = TBarcodeType::Code39;
            else
                Fail(QStringLiteral("unbekannte Barcodeart \"%1\"").arg(type));
        }
        e.qrLevel = Attr("level", e.qrLevel);
        e.showCodeText = Bool("showText", true);
        e.keepAspect = Bool("keepAspect", true);
        e.masterField = Attr("masterField");
        e.detailField = Attr("detailField");
        // A sub-report holds a section like that of the root, with groups and bands of its own.
        // The section gets a copy of the element's data set.
        if (e.kind == TElementKind::SubReport) {
            e.sub = std::make_shared<TSectionDef>();
            e.sub->dataset = e.dataset;
            // Malformed XML ends this loop too; the error stays in the stream and is reported by
            // Run.
            while (x.readNextStartElement()) {
                if (x.name() == QLatin1String("group"))
                    e.sub->groups.append(ReadGroup());
                else if (x.name() == QLatin1String("band"))
                    e.sub->bands.append(ReadBand());
                else
                    Unknown();
            }
        } else if (e.kind == TElementKind::Region) {
            while (x.readNextStartElement())
                e.children.append(ReadElement());
        } else {
            // Needed even for an element without content: it moves the stream to the end element,
            // from where the caller's loop finds the next sibling.
            x.skipCurrentElement();
        }
        return e;
    }

    QXmlStreamReader x;
    QString file;
    // Number of regions and sub-reports open at the current position, the one being read included.
    int tiefe = 0;
};

// Writes indented XML that follows the structure Reader expects. Values equal to a default are
// often left out, so the defaults used here must match those in Reader; changing one side alone
// would alter templates when they are saved and loaded again.
class Writer {
public:
    explicit Writer(QByteArray* out) : w(out) { w.setAutoFormatting(true); w.setAutoFormattingIndent(2); }

    void Run(const TReportTemplate& t) {
        w.writeStartDocument();
        w.writeStartElement(QStringLiteral("report"));
        Opt("name", t.name);
        Opt("caption", t.caption);
        Opt("dataset", t.main.dataset);
        Opt("beforePrint", t.beforePrint);
        Opt("previewFormCreate", t.previewFormCreate);
        if (t.twoPass)
            w.writeAttribute(QStringLiteral("twoPass"), QStringLiteral("true"));
        const TPageDef& p = t.page;
        w.writeStartElement(QStringLiteral("page"));
        w.writeAttribute(QStringLiteral("paper"), p.paper);
        w.writeAttribute(QStringLiteral("orientation"), p.landscape ? QStringLiteral("landscape") : QStringLiteral("portrait"));
        // Width and height are written as they are, already turned for landscape. The reader does
        // not turn explicit sizes, so 297 x 210 comes back unchanged.
        w.writeAttribute(QStringLiteral("width"), Num(p.width));
        w.writeAttribute(QStringLiteral("height"), Num(p.height));
        w.writeAttribute(QStringLiteral("marginLeft"), Num(p.marginLeft));
        w.writeAttribute(QStringLiteral("marginTop"), Num(p.marginTop));
        w.writeAttribute(QStringLiteral("marginRight"), Num(p.marginRight));
        w.writeAttribute(QStringLiteral("marginBottom"), Num(p.marginBottom));
        if (p.columns != 1)
            w.writeAttribute(QStringLiteral("columns"), QString::number(p.columns));
        if (p.columnSpacing != 0)
            w.writeAttribute(QStringLiteral("columnSpacing"), Num(p.columnSpacing));
        if (p.roll)
            w.writeAttribute(QStringLiteral("roll"), QStringLiteral("true"));
        w.writeEndElement();
        WriteSection(t.main);
        w.writeEndElement();
        w.writeEndDocument();
    }

private:
    // For the reader an empty text equals a missing attribute only where the default is empty.
    // Paper, variable type and QR level have other defaults and are therefore written directly.
    void Opt(const char* n, const QString& v) {
        if (!v.isEmpty())
            w.writeAttribute(QLatin1String(n), v);
    }
    // Writes only a deviation: "visible", with default true, appears solely as "false".
    void Flag(const char* n, bool v, bool def) {
        if (v != def)
            w.writeAttribute(QLatin1String(n), v ? QStringLiteral("true") : QStringLiteral("false"));
    }
    // Serves the main section and, through WriteElement, those of sub-reports. The data set is not
    // written here; it is an attribute of the enclosing root or element.
    void WriteSection(const TSectionDef& s) {
        for (const TGroupDef& g : s.groups) {
            w.writeStartElement(QStringLiteral("group"));
            Opt("name", g.name);
            w.writeAttribute(QStringLiteral("field"), g.field);
            Flag("newPage", g.newPage, false);
            Flag("keepTogether", g.keepTogether, false);
            w.writeEndElement();
        }
        for (const TBandDef& b : s.bands) {
            w.writeStartElement(QStringLiteral("band"));
            w.writeAttribute(QStringLiteral("kind"), BandKindName(b.kind));
            Opt("name", b.name);
            w.writeAttribute(QStringLiteral("height"), Num(b.height));
            Flag("stretch", b.stretch, false);
            Flag("visible", b.visible, true);
            Opt("beforePrint", b.beforePrint);
            Opt("afterPrint", b.afterPrint);
            Opt("group", b.group);
            for (const TElementDef& e : b.elements)
                WriteElement(e);
            w.writeEndElement();
        }
    }
    // Attributes can only be added while the start tag is open, so the contents of regions and
    // sub-reports are written last.
    void WriteElement(const TElementDef& e) {
        // The same default values the reader starts from: font, size and colour are left out
        // exactly when the reader would supply them.
        const TElementDef d;  // defaults
        w.writeStartElement(ElementKindName(e.kind));
        Opt("name", e.name);
        w.writeAttribute(QStringLiteral("left"), Num(e.left));
        w.writeAttribute(QStringLiteral("top"), Num(e.top));
        w.writeAttribute(QStringLiteral("width"), Num(e.width));
        w.writeAttribute(QStringLiteral("height"), Num(e.height));
        Flag("visible", e.visible, true);
        Opt("text", e.text);
        Opt("dataset", e.dataset);
        Opt("field", e.field);
        Opt("format", e.format);
        Opt("onGetText", e.onGetText);
        Opt("shiftRelativeTo", e.shiftRelativeTo);
        Flag("stretch", e.stretch, false);
        // Barcodes count as textual. For the kinds excluded here font and alignment are not saved
        // and come back as defaults.
        const bool textual = e.kind != TElementKind::Line && e.kind != TElementKind::Box &&
                             e.kind != TElementKind::Image && e.kind != TElementKind::QrCode &&
                             e.kind != TElementKind::Region && e.kind != TElementKind::SubReport;
        if (textual) {
            if (e.fontFamily != d.fontFamily)
                w.writeAttribute(QStringLiteral("font"), e.fontFamily);
            if (e.fontSize != d.fontSize)
                w.writeAttribute(QStringLiteral("size"), Num(e.fontSize));
            Flag("bold", e.bold, false);
            Flag("italic", e.italic, false);
            Flag("underline", e.underline, false);
            // Left is what the reader assumes, so it is not written.
            if (e.align & Qt::AlignRight)
                w.writeAttribute(QStringLiteral("align"), QStringLiteral("right"));
            else if (e.align & Qt::AlignHCenter)
                w.writeAttribute(QStringLiteral("align"), QStringLiteral("center"));
            Flag("wordWrap", e.wordWrap, false);
        }
        // Written as #rrggbb, for example "#ff0000" for red; transparency is not kept.
        if (e.color != d.color)
            w.writeAttribute(QStringLiteral("color"), e.color.name());
        // Attributes that belong to single kinds. Regions and the plain text kinds have none, and
        // those of a sub-report follow below.
        switch (e.kind) {
        case TElementKind::Sum:
            Opt("reset", e.resetGroup);
            break;
        case TElementKind::Variable:
            w.writeAttribute(QStringLiteral("type"), e.valueType);
            break;
        case TElementKind::System:
            for (const auto& s : kSystemValues)
                if (s.v == e.system)
                    w.writeAttribute(QStringLiteral("value"), QLatin1String(s.name));
            break;
        case TElementKind::Line:
            w.writeAttribute(QStringLiteral("pen"), Num(e.penWidth));
            if (e.vertical)
                w.writeAttribute(QStringLiteral("orientation"), QStringLiteral("vertical"));
            break;
        case TElementKind::Box:
            w.writeAttribute(QStringLiteral("pen"), Num(e.penWidth));
            // An invalid colour stands for a box without fill.
            if (e.fillColor.isValid())
                w.writeAttribute(QStringLiteral("fill"), e.fillColor.name());
            break;
        case TElementKind::Barcode:
            w.writeAttribute(QStringLiteral("type"),
                             e.barcode == TBarcodeType::Ean13 ? QStringLiteral("ean13") : QStringLiteral("code39"));
            Flag("showText", e.showCodeText, true);
            break;
        case TElementKind::QrCode:
            w.writeAttribute(QStringLiteral("level"), e.qrLevel);
            break;
        case TElementKind::Image:
            Flag("keepAspect", e.keepAspect, true);
            break;
        default:
            break;
        }
        if (e.kind == TElementKind::Region)
            for (const TElementDef& c : e.children)
                WriteElement(c);
        // The two link fields are attributes, so they must precede the groups and bands.
        if (e.kind == TElementKind::SubReport) {
            Opt("masterField", e.masterField);
            Opt("detailField", e.detailField);
            if (e.sub)
                WriteSection(*e.sub);
        }
        w.writeEndElement();
    }

    QXmlStreamWriter w;
};

// Calls CollectSection and is called by it, which carries the walk through sub-reports of any
// depth.
void CollectNames(const QList<TElementDef>& list, QStringList& out);
void CollectSection(const TSectionDef& s, QStringList& out) {
    for (const TBandDef& b : s.bands)
        CollectNames(b.elements, out);
}
// A container's name comes before those of its contents. Unnamed elements add an empty text and
// duplicates stay, so the list has one entry per element.
void CollectNames(const QList<TElementDef>& list, QStringList& out) {
    for (const TElementDef& e : list) {
        out << e.name;
        CollectNames(e.children, out);
        if (e.sub)
            CollectSection(*e.sub, out);
    }
}

// Collects pointers, each parent before its children. E is the const or the plain element type, so
// one walk serves both AllElements functions. It follows children but not the section of a
// sub-report, whose elements belong to its own bands.
template <typename E, typename L>
void Flatten(L& list, QList<E*>& out) {
    for (auto& e : list) {
        out.append(&e);
        Flatten<E>(e.children, out);
    }
}

}  // namespace

// Upright sizes in millimetres; turning them is left to the caller. The case of the name is
// ignored, and an unknown name leaves width and height untouched.
bool PaperSize(const QString& paper, double& width, double& height) {
    struct P {
        const char* name;
        double w, h;
    };
    static const P sizes[] = {{"A3", 297, 420}, {"A4", 210, 297}, {"A5", 148, 210}, {"A6", 105, 148},
                              {"Letter", 215.9, 279.4}, {"Legal", 215.9, 355.6}};
    for (const P& s : sizes)
        if (paper.compare(QLatin1String(s.name), Qt::CaseInsensitive) == 0) {
            width = s.w;
            height = s.h;
            return true;
        }
    return false;
}

// Meant for templates that did not pass through Reader, which applies this limit itself. Throws
// when it is exceeded and otherwise changes nothing.
void CheckReportNesting(const TReportTemplate& t, const QString& fileNameForMessages) {
    if (Tiefe(t.main, 0) > kReportMaxTiefe)
        throw EReportFehler(ZuTiefMeldung(fileNameForMessages));
}

// The name only appears in messages; no file is opened. A text of exactly the maximum size is
// still accepted.
TReportTemplate ParseReportTemplate(const QByteArray& xml, const QString& fileNameForMessages) {
    if (xml.size() > kReportMaxDateigroesse)
        throw EReportFehler(GroesseMeldung(fileNameForMessages, xml.size()));
    return Reader(xml, fileNameForMessages).Run();
}

QByteArray WriteReportTemplate(const TReportTemplate& t) {
    QByteArray out;
    Writer(&out).Run(t);
    return out;
}

// A missing file, one that cannot be read and one that is too large each get their own message
// before parsing begins.
TReportTemplate LoadReportTemplate(const QString& path) {
    const QString shown = QFileInfo(path).fileName();
    if (!QFileInfo::exists(path))
        throw EReportFehler(QStringLiteral("Die Reportvorlage \"%1\" wurde nicht gefunden.\r(%2)").arg(shown, path));
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        throw EReportFehler(
            QStringLiteral("Die Reportvorlage \"%1\" kann nicht gelesen werden: %2").arg(shown, f.errorString()));
    // A file far beyond any template is not even read into memory.
    if (f.size() > kReportMaxDateigroesse)
        throw EReportFehler(GroesseMeldung(shown, f.size()));
    const QByteArray data = f.readAll();
    // readAll returns what it has even after an error, so the state must be asked; otherwise part
    // of a file would be parsed.
    if (f.error() != QFileDevice::NoError)
        throw EReportFehler(
            QStringLiteral("Die Reportvorlage \"%1\" kann nicht gelesen werden: %2").arg(shown, f.errorString()));
    return ParseReportTemplate(data, shown);
}

// QSaveFile writes to a temporary file and replaces the target only on commit, so a failed save
// keeps the old template. The chain stops at the first step that fails, and the message takes its
// reason.
void SaveReportTemplate(const TReportTemplate& t, const QString& path) {
    QSaveFile f(path);
    if (!f.open(QIODevice::WriteOnly) || f.write(WriteReportTemplate(t)) < 0 || !f.commit())
        throw EReportFehler(QStringLiteral("Die Reportvorlage \"%1\" konnte nicht gespeichert werden: %2")
                                .arg(QFileInfo(path).fileName(), f.errorString()));
}

// The pointers lead into the band itself and hold only while it exists and its element lists are
// not changed.
QList<const TElementDef*> AllElements(const TBandDef& band) {
    QList<const TElementDef*> out;
    Flatten<const TElementDef>(band.elements, out);
    return out;
}

// The same walk for changing elements in place. Adding or removing elements can invalidate the
// pointers.
QList<TElementDef*> AllElements(TBandDef& band) {
    QList<TElementDef*> out;
    Flatten<TElementDef>(band.elements, out);
    return out;
}

// Unlike AllElements this also includes the elements inside sub-reports.
QStringList ElementNames(const TReportTemplate& t) {
    QStringList out;
    CollectSection(t.main, out);
    return out;
}

// A kind that is not in the table gives an empty text.
QString BandKindName(TBandKind k) {
    for (const auto& b : kBandKinds)
        if (b.kind == k)
            return QLatin1String(b.name);
    return QString();
}

QString SystemValueName(TSystemValue v) {
    for (const auto& s : kSystemValues)
        if (s.v == v)
            return QLatin1String(s.name);
    return QString();
}

QString ElementKindName(TElementKind k) {
    for (const auto& e : kElementKinds)
        if (e.kind == k)
            return QLatin1String(e.name);
    return QString();
}

// The comparison respects case, and k is changed only on success. Reader turns false into the
// error for an unknown element.
bool ElementKindFromName(const QString& s, TElementKind& k) {
    for (const auto& e : kElementKinds)
        if (s == QLatin1String(e.name)) {
            k = e.kind;
            return true;
        }
    return false;
}
