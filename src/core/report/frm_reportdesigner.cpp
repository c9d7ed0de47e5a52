/*
 * Lets the user edit a report template on a drawn page, in a structure tree and in a property
 * table. Open loads the template into m_tpl, and Rebuild draws scene and tree from it; an edit
 * changes m_tpl first and then calls Rebuild, except for a move, which only refreshes the table.
 * Scene items and m_selElement hold plain pointers into the element lists of m_tpl, so a change to
 * those lists must be followed by Rebuild. m_selElement and m_selBand carry the selection between
 * the three views, and m_filling silences their signals while code fills them.
 */
#include "core/report/frm_reportdesigner.h"

#include "core/prompts.h"
#include "core/startup.h"
#include "core/ui/controls.h"

#include <QCloseEvent>
#include <QComboBox>
#include <QFileDialog>
#include <QFileInfo>
#include <QGraphicsScene>
#include <QGraphicsView>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QTableWidget>
#include <QTreeWidget>
#include <algorithm>
#include <functional>

RV_INSTANZ(Tfrm_reportdesigner, frm_reportdesigner);

namespace {

constexpr double kBandCaption = 18;  // pixels of the caption strip above each band

// Ten significant digits hide binary rounding: 0.1 + 0.2 shows as 0.3. The output has a decimal
// point, which ParseNum reads as well as a comma.
QString Num(double v) { return QString::number(v, 'g', 10); }
QString YesNo(bool b) { return b ? QStringLiteral("ja") : QStringLiteral("nein"); }
// Returns false for any other word and then leaves `out` as it was, so a refused entry does not
// alter the element.
bool ParseYesNo(const QString& s, bool& out) {
    const QString t = s.trimmed().toLower();
    if (t == QLatin1String("ja") || t == QLatin1String("true") || t == QLatin1String("1"))
        out = true;
    else if (t == QLatin1String("nein") || t == QLatin1String("false") || t == QLatin1String("0"))
        out = false;
    else
        return false;
    return true;
}
// "12,5" and "12.5" both give 12.5. "1.234,5" is refused, because replacing the comma leaves two
// points; `out` keeps its value then.
bool ParseNum(const QString& s, double& out) {
    bool ok = false;
    QString t = s.trimmed();
    t.replace(QLatin1Char(','), QLatin1Char('.'));
    const double v = t.toDouble(&ok);
    if (ok)
        out = v;
    return ok;
}

// One row of the property table. The caption is also the key by which SetProperty and Applies find
// the property, so it must be unique in its list, and a changed caption must be changed in Applies
// too. `set` returns false to refuse a value.
struct Prop {
    const char* caption;
    std::function<QString(const TElementDef&)> get;
    std::function<bool(TElementDef&, const QString&)> set;  // null: read only
};

// The order of the list is the order of the rows. FillProperties reads through `get`, SetProperty
// writes through `set`; neither keeps the list, it is built anew for each pass.
QList<Prop> ElementProps() {
    // The three helpers turn a pointer to a member into a setter for that member, so a plain
    // number, flag or text field needs no code of its own.
    auto num = [](double TElementDef::*m) {
        return [m](TElementDef& e, const QString& s) { return ParseNum(s, e.*m); };
    };
    auto flag = [](bool TElementDef::*m) {
        return [m](TElementDef& e, const QString& s) { return ParseYesNo(s, e.*m); };
    };
    // Takes any string unchanged, the empty one included; a property with a limited set of values
    // needs its own setter.
    auto text = [](QString TElementDef::*m) {
        return [m](TElementDef& e, const QString& s) {
            e.*m = s;
            return true;
        };
    };
    return {
        {"Name", [](const TElementDef& e) { return e.name; }, text(&TElementDef::name)},
        {"Art", [](const TElementDef& e) { return ElementKindName(e.kind); }, nullptr},
        {"Links", [](const TElementDef& e) { return Num(e.left); }, num(&TElementDef::left)},
        {"Oben", [](const TElementDef& e) { return Num(e.top); }, num(&TElementDef::top)},
        {"Breite", [](const TElementDef& e) { return Num(e.width); }, num(&TElementDef::width)},
        {"Höhe", [](const TElementDef& e) { return Num(e.height); }, num(&TElementDef::height)},
        {"Sichtbar", [](const TElementDef& e) { return YesNo(e.visible); }, flag(&TElementDef::visible)},
        {"Text", [](const TElementDef& e) { return e.text; }, text(&TElementDef::text)},
        {"Datenmenge", [](const TElementDef& e) { return e.dataset; }, text(&TElementDef::dataset)},
        {"Feld", [](const TElementDef& e) { return e.field; }, text(&TElementDef::field)},
        {"Format", [](const TElementDef& e) { return e.format; }, text(&TElementDef::format)},
        {"Text-Ereignis", [](const TElementDef& e) { return e.onGetText; }, text(&TElementDef::onGetText)},
        {"Verschieben mit", [](const TElementDef& e) { return e.shiftRelativeTo; }, text(&TElementDef::shiftRelativeTo)},
        {"Wächst", [](const TElementDef& e) { return YesNo(e.stretch); }, flag(&TElementDef::stretch)},
        {"Schriftart", [](const TElementDef& e) { return e.fontFamily; }, text(&TElementDef::fontFamily)},
        {"Schriftgröße", [](const TElementDef& e) { return Num(e.fontSize); }, num(&TElementDef::fontSize)},
        {"Fett", [](const TElementDef& e) { return YesNo(e.bold); }, flag(&TElementDef::bold)},
        {"Kursiv", [](const TElementDef& e) { return YesNo(e.italic); }, flag(&TElementDef::italic)},
        {"Unterstrichen", [](const TElementDef& e) { return YesNo(e.underline); }, flag(&TElementDef::underline)},
        {"Ausrichtung",
         [](const TElementDef& e) {
             // Tests single flags, so an alignment without a right or centre flag shows as
             // "links".
             return (e.align & Qt::AlignRight)     ? QStringLiteral("rechts")
                    : (e.align & Qt::AlignHCenter) ? QStringLiteral("mitte")
                                                   : QStringLiteral("links");
         },
         [](TElementDef& e, const QString& s) {
             const QString t = s.trimmed().toLower();
             if (t == QLatin1String("rechts"))
                 e.align = Qt::AlignRight;
             else if (t == QLatin1String("mitte"))
                 e.align = Qt::AlignHCenter;
             else if (t == QLatin1String("links"))
                 e.align = Qt::AlignLeft;
             else
                 return false;
             return true;
         }},
        {"Zeilenumbruch", [](const TElementDef& e) { return YesNo(e.wordWrap); }, flag(&TElementDef::wordWrap)},
        {"Summe neu bei Gruppe", [](const TElementDef& e) { return e.resetGroup; }, text(&TElementDef::resetGroup)},
        {"Systemwert", [](const TElementDef& e) { return SystemValueName(e.system); },
         [](TElementDef& e, const QString& s) {
             // The bound is the number of system values tried, 0 to 4; a further one in the enum
             // could not be chosen until it is raised. The name must match in upper and lower
             // case.
             for (int i = 0; i < 5; ++i)
                 if (s.trimmed() == SystemValueName(TSystemValue(i))) {
                     e.system = TSystemValue(i);
                     return true;
                 }
             return false;
         }},
        {"Barcode", [](const TElementDef& e) { return e.barcode == TBarcodeType::Ean13 ? QStringLiteral("ean13") : QStringLiteral("code39"); },
         [](TElementDef& e, const QString& s) {
             // Only the exact lower-case names pass, the same ones the getter shows.
             if (s.trimmed() == QLatin1String("ean13"))
                 e.barcode = TBarcodeType::Ean13;
             else if (s.trimmed() == QLatin1String("code39"))
                 e.barcode = TBarcodeType::Code39;
             else
                 return false;
             return true;
         }},
        {"QR-Fehlerkorrektur", [](const TElementDef& e) { return e.qrLevel; },
         [](TElementDef& e, const QString& s) {
             const QString t = s.trimmed().toUpper();
             // EncodeQr takes an unknown level as L without notice, so a wrong letter is refused
             // here, where the user sees the old value return. Lower case is accepted and stored
             // as upper case.
             if (t != QLatin1String("L") && t != QLatin1String("M") && t != QLatin1String("Q") && t != QLatin1String("H"))
                 return false;
             e.qrLevel = t;
             return true;
         }},
        {"Strichstärke", [](const TElementDef& e) { return Num(e.penWidth); }, num(&TElementDef::penWidth)},
    };
}

// Only what means something for the kind of element is offered.
bool Applies(const QString& caption, TElementKind k) {
    using K = TElementKind;
    const bool textual = k == K::Label || k == K::Field || k == K::Memo || k == K::RichText || k == K::Expression ||
                         k == K::Sum || k == K::Variable || k == K::System || k == K::Barcode;
    auto any = [k](std::initializer_list<K> list) { return std::find(list.begin(), list.end(), k) != list.end(); };
    if (caption == QLatin1String("Text"))
        return any({K::Label, K::Memo, K::RichText, K::Expression, K::Image, K::QrCode, K::Barcode, K::System});
    if (caption == QLatin1String("Datenmenge") || caption == QLatin1String("Feld"))
        return any({K::Field, K::Memo, K::RichText, K::Sum, K::Image, K::QrCode, K::Barcode, K::SubReport});
    if (caption == QLatin1String("Format"))
        return any({K::Field, K::Expression, K::Sum, K::Variable, K::System});
    if (caption == QLatin1String("Text-Ereignis") || caption == QLatin1String("Schriftart") ||
        caption == QStringLiteral("Schriftgröße") || caption == QLatin1String("Fett") ||
        caption == QLatin1String("Kursiv") || caption == QLatin1String("Unterstrichen") ||
        caption == QLatin1String("Ausrichtung") || caption == QLatin1String("Zeilenumbruch"))
        return textual;
    // Captions with umlauts need QStringLiteral: QLatin1String would read the two UTF-8 bytes of
    // "ä" as two characters and never match.
    if (caption == QStringLiteral("Wächst"))
        return any({K::Memo, K::RichText, K::Region});
    if (caption == QLatin1String("Summe neu bei Gruppe"))
        return k == K::Sum;
    if (caption == QLatin1String("Systemwert"))
        return k == K::System;
    if (caption == QLatin1String("Barcode"))
        return k == K::Barcode;
    if (caption == QLatin1String("QR-Fehlerkorrektur"))
        return k == K::QrCode;
    if (caption == QStringLiteral("Strichstärke"))
        return any({K::Line, K::Box});
    // Name, position, size and the like belong to all kinds. A caption without a case above ends
    // here too, so a new property meant for some kinds only needs its own case.
    return true;
}

// Works like Prop, for bands: a null `set` makes the row read only.
struct BandProp {
    const char* caption;
    std::function<QString(const TBandDef&)> get;
    std::function<bool(TBandDef&, const QString&)> set;
};

// What the designer calls a band: the German word for its kind (the file keeps the kind's key, BandKindName).
QString BandTitel(TBandKind k) {
    switch (k) {
    case TBandKind::Title: return QStringLiteral("Titel");
    case TBandKind::PageHeader: return QStringLiteral("Seitenkopf");
    case TBandKind::GroupHeader: return QStringLiteral("Gruppenkopf");
    case TBandKind::Detail: return QStringLiteral("Detail");
    case TBandKind::GroupFooter: return QStringLiteral("Gruppenfuß");
    case TBandKind::Summary: return QStringLiteral("Zusammenfassung");
    case TBandKind::PageFooter: return QStringLiteral("Seitenfuß");
    }
    // Reached only by a value outside the listed kinds. Without a default branch compilers can
    // warn when a new kind has no title.
    return QString();
}

// Kind, name and group are shown but cannot be changed here.
QList<BandProp> BandProps() {
    return {
        {"Band", [](const TBandDef& b) { return BandTitel(b.kind); }, nullptr},
        {"Name", [](const TBandDef& b) { return b.name; }, nullptr},
        {"Höhe", [](const TBandDef& b) { return Num(b.height); }, [](TBandDef& b, const QString& s) { return ParseNum(s, b.height) && b.height >= 0; }},
        {"Wächst", [](const TBandDef& b) { return YesNo(b.stretch); }, [](TBandDef& b, const QString& s) { return ParseYesNo(s, b.stretch); }},
        {"Sichtbar", [](const TBandDef& b) { return YesNo(b.visible); }, [](TBandDef& b, const QString& s) { return ParseYesNo(s, b.visible); }},
        {"Vor dem Druck", [](const TBandDef& b) { return b.beforePrint; },
         [](TBandDef& b, const QString& s) {
             // Blanks around the name are dropped, since they would become part of the stored
             // handler name.
             b.beforePrint = s.trimmed();
             return true;
         }},
        {"Nach dem Druck", [](const TBandDef& b) { return b.afterPrint; },
         [](TBandDef& b, const QString& s) {
             b.afterPrint = s.trimmed();
             return true;
         }},
        {"Gruppe", [](const TBandDef& b) { return b.group; }, nullptr},
    };
}

// The list that holds an element, wherever it lies.
QList<TElementDef>* ListOf(QList<TElementDef>& list, const TElementDef* def) {
    // Compares addresses, not names, so `def` must point into this very tree. An element's own
    // list is tried before its children; null means it lies in none of them.
    for (TElementDef& e : list) {
        if (&e == def)
            return &list;
        if (QList<TElementDef>* in = ListOf(e.children, def))
            return in;
    }
    return nullptr;
}

}  // namespace

Tfrm_reportdesigner::~Tfrm_reportdesigner() {
    // The scene outlives the template it shows (Qt deletes children after the members): take its items
    // down first, without the selection signals that would read the template.
    m_scene->blockSignals(true);
    m_scene->clear();
}

// A failed load throws before m_tpl is assigned, so the template shown so far, its path and its
// selection all stay as they were.
bool Tfrm_reportdesigner::Open(const QString& path) {
    try {
        m_tpl = LoadReportTemplate(path);
    } catch (const EReportFehler& e) {
        MessageDlg(e.Message(), mtError, mbOK);
        return false;
    }
    m_file = path;
    m_modified = false;
    m_lockedNames.clear();
    // The names found in the file are locked, since the report's code may look elements up by
    // them: FillProperties and SetProperty refuse to rename these, and DeleteSelected asks first.
    // They are kept in lower case because names are compared without regard to case. Elements
    // added later stay free until the file is opened again.
    for (const QString& n : ElementNames(m_tpl))
        m_lockedNames.insert(n.toLower());
    // Must happen before Rebuild, which reads the name of the selected element: the old pointer
    // refers to the template just replaced.
    m_selElement = nullptr;
    m_selBand = -1;
    lbl_datei->setText(path);
    Rebuild();
    return true;
}

bool Tfrm_reportdesigner::ConfirmClose() {
    if (!m_modified)
        return true;
    const int answer = MessageDlg(QStringLiteral("Die Änderungen an der Reportvorlage speichern?"), mtConfirmation,
                                  mbYesNoCancel);
    // A failed save counts as "do not close", so the changes are not lost with the dialog. "No"
    // closes without saving, Cancel keeps the dialog open.
    if (answer == mrYes)
        return Save();
    return answer == mrNo;
}

void Tfrm_reportdesigner::closeEvent(QCloseEvent* e) {
    if (ConfirmClose())
        QDialog::closeEvent(e);
    else
        e->ignore();
}

void Tfrm_reportdesigner::reject() {
    if (ConfirmClose()) {
        m_modified = false;  // answered: the close event that follows does not ask again
        QDialog::reject();
    }
}

// Without a loaded file there is no path to write to.
bool Tfrm_reportdesigner::Save() { return m_file.isEmpty() ? false : SaveAs(m_file); }

bool Tfrm_reportdesigner::SaveAs(const QString& path) {
    try {
        SaveReportTemplate(m_tpl, path);
    } catch (const EReportFehler& e) {
        MessageDlg(e.Message(), mtError, mbOK);
        return false;
    }
    // Path and flag change only after the file is written; after an error m_modified stays set and
    // ConfirmClose will ask again.
    m_file = path;
    m_modified = false;
    lbl_datei->setText(path);
    return true;
}

void Tfrm_reportdesigner::btn_oeffnenClick() {
    // Starts in the folder of the current template. A cancelled dialog returns an empty path, and
    // the template stays.
    const QString path = QFileDialog::getOpenFileName(this, QStringLiteral("Reportvorlage öffnen"),
                                                      QFileInfo(m_file).absolutePath(),
                                                      QStringLiteral("Reportvorlagen (*.rtm)"));
    if (!path.isEmpty())
        Open(path);
}

void Tfrm_reportdesigner::btn_speichernClick() {
    if (Save())
        ShowMessage(QStringLiteral("Die Reportvorlage wurde gespeichert."));
}

void Tfrm_reportdesigner::btn_hinzufuegenClick() {
    // The entries of the box carry the number of their TElementKind as data.
    AddElement(TElementKind(cb_elementart->currentData().toInt()));
}

void Tfrm_reportdesigner::btn_loeschenClick() { DeleteSelected(); }

// Discards all scene items and draws the template anew, band under band, then refills tree and
// property table. On entry m_selElement must be null or still valid, because its name is read;
// whoever adds or removes elements has to clear it first.
void Tfrm_reportdesigner::Rebuild() {
    // The selection is carried over by name, as the pointer is cleared below. After a rename the
    // element already has its new name here, so it is found again.
    const QString selName = m_selElement ? m_selElement->name : QString();
    // Clearing the scene and the tree changes their selection; without the guard the handlers
    // would run on a half-built state.
    m_filling = true;
    m_scene->clear();
    // clear() has deleted the items, so these pointers must go with them.
    m_items.clear();
    m_bandTop.clear();
    m_selElement = nullptr;
    const double s = kScale;
    const double pageW = m_tpl.page.width * s;
    double y = 0;
    // An item gets the item of its enclosing element as parent, so nested elements move along with
    // it. It keeps the address of `e` in the template, not a copy.
    std::function<void(QList<TElementDef>&, QGraphicsItem*)> add = [&](QList<TElementDef>& list, QGraphicsItem* parent) {
        for (TElementDef& e : list) {
            auto* item = new TDesignElementItem(this, &e, s, parent);
            m_items.append(item);
            add(e.children, item);
        }
    };
    for (TBandDef& b : m_tpl.main.bands) {
        auto* caption = m_scene->addRect(0, y, pageW, kBandCaption, QPen(Qt::NoPen), QColor(225, 225, 235));
        auto* text = m_scene->addSimpleText(BandTitel(b.kind) + QStringLiteral("  ") + b.name +
                                            (b.group.isEmpty() ? QString() : QStringLiteral("  (") + b.group + QLatin1Char(')')) +
                                            QStringLiteral("  ") + Num(b.height) + QStringLiteral(" mm"));
        text->setPos(4, y + 2);
        Q_UNUSED(caption);
        y += kBandCaption;
        // Records the top of the band's body, below its caption. With a first band of 10 mm the
        // entry is 18, the next caption starts at 22 + 10 * s and the next body at 40 + 10 * s.
        m_bandTop.append(y);
        // At least two pixels, so that a band of height 0 can still be seen; y below advances by
        // the true height.
        auto* body = m_scene->addRect(0, 0, pageW, qMax(2.0, b.height * s), QPen(QColor(180, 180, 180)), Qt::white);
        body->setPos(0, y);
        // margins as guides
        QPen guide(QColor(200, 200, 255));
        guide.setStyle(Qt::DashLine);
        m_scene->addLine(m_tpl.page.marginLeft * s, y, m_tpl.page.marginLeft * s, y + b.height * s, guide);
        m_scene->addLine(pageW - m_tpl.page.marginRight * s, y, pageW - m_tpl.page.marginRight * s, y + b.height * s, guide);
        // element positions are measured from the left margin, as they print
        auto* content = new QGraphicsRectItem(0, 0, 0, 0, body);
        // An empty, invisible rectangle that serves only as the origin for the elements: it sits
        // inside the body, moved right by the left margin.
        content->setPen(Qt::NoPen);
        content->setPos(m_tpl.page.marginLeft * s, 0);
        add(b.elements, content);
        y += b.height * s + 4;
    }
    m_scene->setSceneRect(-10, -10, pageW + 20, y + 20);
    FillTree();
    m_filling = false;
    // SelectElement fills the property table itself; with no element selected it is filled here,
    // for the band in m_selBand if there is one.
    if (!selName.isEmpty())
        SelectElement(selName);
    else
        FillProperties();
}

// Rebuild calls this with m_filling set, since clearing the tree changes its selection.
void Tfrm_reportdesigner::FillTree() {
    tv_struktur->clear();
    std::function<void(const QList<TElementDef>&, QTreeWidgetItem*)> add = [&](const QList<TElementDef>& list,
                                                                              QTreeWidgetItem* parent) {
        for (const TElementDef& e : list) {
            auto* it = new QTreeWidgetItem(parent, {e.name + QStringLiteral("  (") + ElementKindName(e.kind) + QLatin1Char(')')});
            // Elements carry their name, bands their index under the next role.
            // TreeSelectionChanged tells the two apart by whether the band role holds a value, so
            // elements must not set it.
            it->setData(0, Qt::UserRole, e.name);
            add(e.children, it);
        }
    };
    for (int i = 0; i < m_tpl.main.bands.size(); ++i) {
        const TBandDef& b = m_tpl.main.bands[i];
        auto* band = new QTreeWidgetItem(tv_struktur, {BandTitel(b.kind) + QStringLiteral(" ") + b.name});
        band->setData(0, Qt::UserRole + 1, i);
        add(b.elements, band);
    }
    tv_struktur->expandAll();
}

// Shows the selected element, otherwise the selected band, otherwise an empty table. The guard
// keeps the cells written here from coming back through PropertyEdited as edits by the user.
void Tfrm_reportdesigner::FillProperties() {
    m_filling = true;
    tw_eigenschaften->setRowCount(0);
    auto row = [&](const QString& caption, const QString& value, bool editable) {
        const int r = tw_eigenschaften->rowCount();
        tw_eigenschaften->insertRow(r);
        auto* c = new QTableWidgetItem(caption);
        c->setFlags(Qt::ItemIsEnabled);
        tw_eigenschaften->setItem(r, 0, c);
        auto* v = new QTableWidgetItem(value);
        v->setFlags(editable ? Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemIsEditable : Qt::ItemIsEnabled);
        tw_eigenschaften->setItem(r, 1, v);
    };
    if (m_selElement) {
        for (const Prop& p : ElementProps()) {
            if (!Applies(QString::fromUtf8(p.caption), m_selElement->kind))
                continue;
            bool editable = bool(p.set);
            // Only the name of a locked element is fixed; its other properties stay editable.
            if (QLatin1String(p.caption) == QLatin1String("Name") && m_lockedNames.contains(m_selElement->name.toLower()))
                editable = false;
            row(QString::fromUtf8(p.caption), p.get(*m_selElement), editable);
        }
    } else if (m_selBand >= 0 && m_selBand < m_tpl.main.bands.size()) {
        for (const BandProp& p : BandProps())
            row(QString::fromUtf8(p.caption), p.get(m_tpl.main.bands[m_selBand]), bool(p.set));
    }
    // Set to false, not back to its former value: a call from inside another guarded stretch would
    // end that guard too early.
    m_filling = false;
}

void Tfrm_reportdesigner::PropertyEdited(int r, int column) {
    if (m_filling || column != 1)
        return;
    // The table is rebuilt after a change; not while it is still delivering its own signal.
    const QString caption = tw_eigenschaften->item(r, 0)->text(), value = tw_eigenschaften->item(r, 1)->text();
    // Caption and text are copied into the call, because the cells they come from are deleted when
    // the table is refilled.
    QMetaObject::invokeMethod(this, [this, caption, value] { SetProperty(caption, value); }, Qt::QueuedConnection);
}

// Finds the property by caption and writes it into the template. Success marks the template as
// changed and rebuilds all views; a refused value or unknown caption returns false and only
// refills the table.
bool Tfrm_reportdesigner::SetProperty(const QString& caption, const QString& value) {
    bool ok = false;
    if (m_selElement) {
        for (const Prop& p : ElementProps()) {
            if (QString::fromUtf8(p.caption) != caption || !p.set || !Applies(caption, m_selElement->kind))
                continue;
            // A name must not be empty or used by another element, in any case. The element's own
            // name is exempt, so "db_a" may become "DB_A". Leaving the loop keeps `ok` false.
            if (caption == QLatin1String("Name")) {
                const QString n = value.trimmed();
                if (m_lockedNames.contains(m_selElement->name.toLower()) || n.isEmpty() ||
                    (ElementNames(m_tpl).contains(n, Qt::CaseInsensitive) && n.compare(m_selElement->name, Qt::CaseInsensitive) != 0))
                    break;
            }
            ok = p.set(*m_selElement, value);
        }
    } else if (m_selBand >= 0) {
        for (const BandProp& p : BandProps())
            if (QString::fromUtf8(p.caption) == caption && p.set)
                ok = p.set(m_tpl.main.bands[m_selBand], value);
    }
    if (ok) {
        m_modified = true;
        // Rebuild restores a selected element by itself; a band is selected again here.
        const int band = m_selBand;
        Rebuild();
        if (!m_selElement && band >= 0)
            SelectBand(band);
    } else {
        FillProperties();  // back to the valid value
    }
    return ok;
}

// Does not call Rebuild, which would delete the scene items, the moved one among them. Only the
// numbers in the table need to follow.
void Tfrm_reportdesigner::ElementMoved(TElementDef* def) {
    m_modified = true;
    if (def == m_selElement)
        FillProperties();
}

void Tfrm_reportdesigner::SceneSelectionChanged() {
    if (m_filling)
        return;
    const QList<QGraphicsItem*> sel = m_scene->selectedItems();
    // With no element selected in the scene m_selBand keeps its value, so the table falls back to
    // the band of the last element and AddElement still has its target. Of several selected items
    // the first element found counts.
    m_selElement = nullptr;
    for (QGraphicsItem* i : sel)
        if (auto* d = dynamic_cast<TDesignElementItem*>(i)) {
            m_selElement = d->Def();
            m_selBand = BandOfElement(m_selElement);
            break;
        }
    FillProperties();
}

void Tfrm_reportdesigner::TreeSelectionChanged() {
    if (m_filling)
        return;
    const QList<QTreeWidgetItem*> sel = tv_struktur->selectedItems();
    // An emptied tree selection leaves the present choice alone.
    if (sel.isEmpty())
        return;
    const QVariant band = sel.first()->data(0, Qt::UserRole + 1);
    if (band.isValid())
        SelectBand(band.toInt());
    else
        SelectElement(sel.first()->data(0, Qt::UserRole).toString());
}

// Searches by address and returns -1 for an element that is in no band, null included.
int Tfrm_reportdesigner::BandOfElement(const TElementDef* def) const {
    for (int i = 0; i < m_tpl.main.bands.size(); ++i)
        for (const TElementDef* e : AllElements(m_tpl.main.bands[i]))
            if (e == def)
                return i;
    return -1;
}

// Ignores case, in line with the check for duplicate names in SetProperty.
TDesignElementItem* Tfrm_reportdesigner::ItemOf(const QString& name) const {
    for (TDesignElementItem* i : m_items)
        if (i->Def()->name.compare(name, Qt::CaseInsensitive) == 0)
            return i;
    return nullptr;
}

// The way to select an element from code. An unknown name clears the selection and returns false,
// but leaves m_selBand as it was.
bool Tfrm_reportdesigner::SelectElement(const QString& name) {
    TDesignElementItem* item = ItemOf(name);
    // The guard keeps SceneSelectionChanged out, as the selection is set directly below and the
    // table is filled once at the end.
    m_filling = true;
    m_scene->clearSelection();
    if (item)
        item->setSelected(true);
    m_filling = false;
    m_selElement = item ? item->Def() : nullptr;
    if (item) {
        m_selBand = BandOfElement(m_selElement);
        gv_seite->ensureVisible(item);
    }
    FillProperties();
    return item != nullptr;
}

// The index is not checked here: out of range, FillProperties shows an empty table and AddElement
// takes the first band.
void Tfrm_reportdesigner::SelectBand(int index) {
    m_filling = true;
    m_scene->clearSelection();
    m_filling = false;
    m_selElement = nullptr;
    m_selBand = index;
    FillProperties();
}

QString Tfrm_reportdesigner::UniqueName(TElementKind kind) const {
    QString prefix;
    switch (kind) {
    case TElementKind::Label: prefix = QStringLiteral("lbl_"); break;
    case TElementKind::Field: prefix = QStringLiteral("db_"); break;
    case TElementKind::Memo: prefix = QStringLiteral("me_"); break;
    case TElementKind::RichText: prefix = QStringLiteral("rt_"); break;
    case TElementKind::Expression: prefix = QStringLiteral("ex_"); break;
    case TElementKind::Sum: prefix = QStringLiteral("sum_"); break;
    case TElementKind::Variable: prefix = QStringLiteral("var_"); break;
    case TElementKind::System: prefix = QStringLiteral("sys_"); break;
    case TElementKind::Image: prefix = QStringLiteral("im_"); break;
    case TElementKind::Line: prefix = QStringLiteral("ln_"); break;
    case TElementKind::Box: prefix = QStringLiteral("sh_"); break;
    case TElementKind::QrCode: prefix = QStringLiteral("qr_"); break;
    case TElementKind::Barcode: prefix = QStringLiteral("bc_"); break;
    case TElementKind::Region: prefix = QStringLiteral("reg_"); break;
    case TElementKind::SubReport: prefix = QStringLiteral("sub_"); break;
    }
    // Counts up to the first free number, ignoring case: with "lbl_neu1" and "LBL_NEU2" in the
    // template a new label becomes "lbl_neu3".
    const QStringList names = ElementNames(m_tpl);
    for (int n = 1;; ++n) {
        const QString candidate = prefix + QStringLiteral("neu") + QString::number(n);
        if (!names.contains(candidate, Qt::CaseInsensitive))
            return candidate;
    }
}

TElementDef* Tfrm_reportdesigner::AddElement(TElementKind kind) {
    // The new element goes into the band of the selected element, or the selected band, or the
    // first one. It is placed directly in the band, not inside a selected region.
    int band = m_selElement ? BandOfElement(m_selElement) : m_selBand;
    if (band < 0 || band >= m_tpl.main.bands.size()) {
        if (m_tpl.main.bands.isEmpty())
            return nullptr;
        band = 0;
    }
    TElementDef e;
    e.kind = kind;
    e.name = UniqueName(kind);
    e.left = m_tpl.page.marginLeft;
    e.top = 0;
    // Starting sizes in mm: 25 x 25 for a QR code, 40 x 0 for a line, 40 x 15 for a barcode (set
    // below), 40 x 5 for the rest.
    e.width = kind == TElementKind::QrCode ? 25 : 40;
    e.height = kind == TElementKind::QrCode ? 25 : kind == TElementKind::Line ? 0 : 5;
    if (kind == TElementKind::Label)
        e.text = QStringLiteral("Beschriftung");
    if (kind == TElementKind::Barcode)
        e.height = 15;
    // Appending can move the list's elements in memory, which leaves m_selElement and the pointers
    // in the scene items dangling. Hence the selection is cleared before Rebuild reads it.
    m_tpl.main.bands[band].elements.append(e);
    m_modified = true;
    const QString name = e.name;
    m_selElement = nullptr;
    Rebuild();
    // `e` is a local copy; selecting by name yields the element stored in the template. The
    // returned pointer holds only until the lists change again.
    SelectElement(name);
    return m_selElement;
}

bool Tfrm_reportdesigner::DeleteSelected() {
    if (!m_selElement)
        return false;
    const QString name = m_selElement->name;
    // Elements from the file may be reached by the report's code; their removal is confirmed.
    if (m_lockedNames.contains(name.toLower()) &&
        !AskYesNo(QStringLiteral("Das Element \"") + name +
                  QStringLiteral("\" löschen?\rElemente, die das Programm verwendet, besser in den Bereich "
                                 "reg_unsichtbar verschieben.")))
        return false;
    // The element may lie inside a region, so the list that really holds it is searched first. Its
    // children are removed with it.
    for (TBandDef& b : m_tpl.main.bands)
        if (QList<TElementDef>* list = ListOf(b.elements, m_selElement)) {
            for (int i = 0; i < list->size(); ++i)
                if (&(*list)[i] == m_selElement) {
                    list->removeAt(i);
                    break;
                }
            break;
        }
    // The pointer refers to a removed element and must be cleared before Rebuild reads its name.
    // m_selBand stays, so the table then shows the band the element was in.
    m_selElement = nullptr;
    m_modified = true;
    Rebuild();
    return true;
}
