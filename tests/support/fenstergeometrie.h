#pragma once

// What a user sees of a window, walked page by page: every visible control (button, field, list, grid,
// caption) lies inside the window and inside each panel that holds it, overlaps no other control, and shows
// its caption in full; where asked, its commands (save, print, close, ...) are in view without scrolling. Widgets only; the tills', the floor plan's and other touch windows' geometry tests use it.

#include "core/prompts.h"
#include "core/ui/controls.h"
#include "core/ui/titelleiste.h"

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QAbstractScrollArea>
#include <QAbstractSpinBox>
#include <QApplication>
#include <QCalendarWidget>
#include <QCheckBox>
#include <QDialog>
#include <QDir>
#include <QComboBox>
#include <QDateTimeEdit>
#include <QFormLayout>
#include <QGraphicsScene>
#include <QGraphicsTextItem>
#include <QGraphicsView>
#include <QHeaderView>
#include <QScrollBar>
#include <QStyledItemDelegate>
#include <QTableView>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpression>
#include <QScrollArea>
#include <QSlider>
#include <QStackedWidget>
#include <QStyle>
#include <QStyleOptionFrame>
#include <QStyleOptionComboBox>
#include <QStyleOptionSpinBox>
#include <QTabBar>
#include <QTabWidget>
#include <QTextDocument>
#include <QTextEdit>
#include <QTextLayout>
#include <QTextOption>
#include <cmath>
#include <QTimer>
#include <QToolButton>
#include <functional>

namespace fenstergeometrie {

inline QString Name(const QWidget* w) {
    QString n = w->objectName();
    if (n.isEmpty())
        n = QString::fromLatin1(w->metaObject()->className());
    // an unnamed control is found by its nearest named panel
    for (const QWidget* p = w->parentWidget(); p && n.count(QLatin1Char('/')) < 2; p = p->parentWidget())
        if (!p->objectName().isEmpty() && w->objectName().isEmpty()) {
            n = p->objectName() + QLatin1Char('/') + n;
            break;
        }
    return n;
}

// A control whose children are parts of it (a combo box's edit, a grid's header and scroll bars, a tab bar's
// arrows): the walk counts it once and goes no deeper.
inline bool HatEigeneTeile(const QWidget* w) {
    return (qobject_cast<const QAbstractScrollArea*>(w) && !qobject_cast<const QScrollArea*>(w)) ||
           qobject_cast<const QComboBox*>(w) || qobject_cast<const QAbstractSpinBox*>(w) || qobject_cast<const QTabBar*>(w) ||
           qobject_cast<const QCalendarWidget*>(w) || qobject_cast<const QSlider*>(w) || qobject_cast<const QProgressBar*>(w) ||
           qobject_cast<const QLineEdit*>(w);
}

// What the user reads or uses: buttons, fields, lists and grids, tab bars, and captions that show something.
inline bool IstSteuerelement(const QWidget* w) {
    if (HatEigeneTeile(w))
        return true;
    if (qobject_cast<const QAbstractButton*>(w))
        return true;
    if (const auto* l = qobject_cast<const QLabel*>(w))
        return !l->text().trimmed().isEmpty() || (!l->pixmap().isNull());
    return false;
}

// The scroll area's viewport that shows `w`, or null when nothing scrolls it.
inline const QWidget* Sichtfenster(const QWidget* w, const QWidget* fenster) {
    for (const QWidget* p = w->parentWidget(); p && p != fenster; p = p->parentWidget())
        if (p->parentWidget() && qobject_cast<const QScrollArea*>(p->parentWidget()) &&
            static_cast<const QScrollArea*>(p->parentWidget())->viewport() == p)
            return p;
    return nullptr;
}

inline QRect ImFenster(const QWidget* w, const QWidget* fenster) { return QRect(w->mapTo(fenster, QPoint(0, 0)), w->size()); }

// Every control shown now, in the order of the widget tree.
inline QList<QWidget*> SichtbareSteuerelemente(QWidget* fenster) {
    QList<QWidget*> liste;
    std::function<void(QWidget*)> sammle = [&](QWidget* w) {
        for (QObject* o : w->children()) {
            auto* k = qobject_cast<QWidget*>(o);
            if (!k || k->isWindow() || !k->isVisible())
                continue;
            if (IstSteuerelement(k))
                liste.append(k);
            if (!HatEigeneTeile(k))
                sammle(k);
        }
    };
    sammle(fenster);
    return liste;
}

// `w` lies whole inside each panel that holds it up to the window; inside a scroll area it lies inside the
// scrolled content, and the scroll area inside the window.
inline QString Ausserhalb(const QWidget* w, const QWidget* fenster) {
    QRect r(QPoint(0, 0), w->size());
    const QWidget* kind = w;
    for (const QWidget* p = w->parentWidget(); p; p = p->parentWidget()) {
        r.translate(kind->pos());
        if (qobject_cast<const QScrollArea*>(p->parentWidget()) && static_cast<const QScrollArea*>(p->parentWidget())->viewport() == p) {
            // the content scrolls: the scroll area itself must be inside
            r = QRect(QPoint(0, 0), p->parentWidget()->size());
            kind = p->parentWidget();
            p = kind;
            if (p == fenster)
                break;
            continue;
        }
        if (!QRect(QPoint(0, 0), p->size()).contains(r))
            return QStringLiteral("%1 (%2,%3 %4x%5) outside %6 (%7x%8)")
                .arg(Name(w))
                .arg(r.x())
                .arg(r.y())
                .arg(r.width())
                .arg(r.height())
                .arg(p == fenster ? QStringLiteral("the window") : Name(p))
                .arg(p->width())
                .arg(p->height());
        if (p == fenster)
            break;
        kind = p;
    }
    if (w->width() <= 0 || w->height() <= 0)
        return Name(w) + QStringLiteral(" squeezed to nothing");
    return QString();
}

inline bool IstVorfahr(const QWidget* a, const QWidget* b) {
    for (const QWidget* p = b->parentWidget(); p; p = p->parentWidget())
        if (p == a)
            return true;
    return false;
}

inline QString OhneKuerzel(QString t) {
    t.replace(QStringLiteral("&&"), QStringLiteral("\x01"));
    t.remove(QLatin1Char('&'));
    t.replace(QStringLiteral("\x01"), QStringLiteral("&"));
    return t;
}

// The height a caption takes wrapped into `breite`, as a button whose captions wrap lays it out.
inline int UmbruchHoehe(const QFont& schrift, const QString& text, int breite) {
    QTextLayout l(text, schrift);
    QTextOption o;
    o.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    l.setTextOption(o);
    l.beginLayout();
    qreal hoehe = 0;
    for (QTextLine z = l.createLine(); z.isValid(); z = l.createLine()) {
        z.setLineWidth(breite);
        hoehe += z.height();
    }
    l.endLayout();
    return int(std::ceil(hoehe));
}

// The font a wrapping button draws its caption in: a button that shrinks its caption to fit says so by its
// property "Beschriftungsschrift"; any other draws in its own font.
inline QFont Beschriftungsschrift(const QAbstractButton* b) {
    const QVariant v = b->property("Beschriftungsschrift");
    return v.isValid() && v.canConvert<QFont>() ? v.value<QFont>() : b->font();
}

// A wrapping caption with a word wider than the button's line: the line breaks the word where the room ends
// ("Mineralwas" above "ser").
inline QString WortGebrochen(const QWidget* w) {
    const auto* b = qobject_cast<const QAbstractButton*>(w);
    if (!b || b->text().isEmpty() || !b->property("Zeilenumbruch").toBool())
        return QString();
    const QString text = QString(b->text()).replace(QStringLiteral("&&"), QStringLiteral("&"));
    const int bild = b->icon().isNull() ? 0 : b->iconSize().width() + 3;
    const int breite = b->width() - bild - 10;
    const QFontMetricsF fm(Beschriftungsschrift(b));
    for (const QString& wort : text.split(QRegularExpression(QStringLiteral("\\s+")), Qt::SkipEmptyParts))
        if (fm.horizontalAdvance(wort) > breite)
            return QStringLiteral("%1 \"%2\" breaks the word \"%3\": it needs %4 px, a line has %5")
                .arg(Name(w), QString(text).replace(QLatin1Char('\n'), QLatin1Char(' ')), wort)
                .arg(std::ceil(fm.horizontalAdvance(wort)))
                .arg(breite);
    return QString();
}

// The room a line edit has for its text: its contents less its text margins and its own margin of two pixels
// each side. A combo box's or a spin box's edit lies in the box's edit field and has no frame of its own.
inline int TextPlatz(const QLineEdit* e) {
    QStyleOptionFrame opt;
    opt.initFrom(e);
    opt.lineWidth = e->hasFrame() ? e->style()->pixelMetric(QStyle::PM_DefaultFrameWidth, &opt, e) : 0;
    const QRect feld = e->style()->subElementRect(QStyle::SE_LineEditContents, &opt, e);
    const QMargins m = e->textMargins();
    return feld.width() - m.left() - m.right() - 4;
}

// The room a combo box without an edit has for the chosen entry: its edit field, less the entry's icon and the
// pixel the style leaves each side of the text.
inline int AuswahlPlatz(const QComboBox* c) {
    QStyleOptionComboBox opt;
    opt.initFrom(c);
    opt.editable = c->isEditable();
    opt.frame = c->hasFrame();
    opt.subControls = QStyle::SC_All;
    opt.currentText = c->currentText();
    opt.currentIcon = c->itemIcon(c->currentIndex());
    opt.iconSize = c->iconSize();
    const QRect feld = c->style()->subControlRect(QStyle::CC_ComboBox, &opt, QStyle::SC_ComboBoxEditField, c);
    return feld.width() - 2 - (opt.currentIcon.isNull() ? 0 : opt.iconSize.width() + 4);
}

// The room of a spin box's edit field, for a box whose edit is not (yet) there.
inline int ZahlPlatz(const QAbstractSpinBox* s) {
    QStyleOptionSpinBox opt;
    opt.initFrom(s);
    opt.frame = s->hasFrame();
    opt.buttonSymbols = s->buttonSymbols();
    opt.subControls = QStyle::SC_All;
    return s->style()->subControlRect(QStyle::CC_SpinBox, &opt, QStyle::SC_SpinBoxEditField, s).width() - 4;
}

// A one-line caption or a field's value read in full. Several lines, rich text and wrapped labels lay out
// their own text; an editable field with a long text scrolls it as the user types.
inline QString Abgeschnitten(const QWidget* w) {
    const QFontMetrics fm(w->font());
    auto zuBreit = [&](const QString& text, int platz) {
        return text.contains(QLatin1Char('\n')) ? false : fm.horizontalAdvance(text) > platz;
    };
    auto meldung = [&](const QString& text, int platz) {
        return QStringLiteral("%1 \"%2\" cut: needs %3 px, has %4").arg(Name(w), text).arg(fm.horizontalAdvance(text)).arg(platz);
    };
    if (const auto* c = qobject_cast<const QCheckBox*>(w); c && !c->text().isEmpty()) {
        if (c->sizeHint().width() > c->width() || fm.height() > c->height())
            return meldung(OhneKuerzel(c->text()), c->width());
    } else if (const auto* r = qobject_cast<const QRadioButton*>(w); r && !r->text().isEmpty()) {
        if (r->sizeHint().width() > r->width() || fm.height() > r->height())
            return meldung(OhneKuerzel(r->text()), r->width());
    } else if (const auto* b = qobject_cast<const QAbstractButton*>(w); b && !b->text().isEmpty() && b->property("Zeilenumbruch").toBool()) {
        // a caption that wraps: its lines must fit the button's height
        const QString text = QString(b->text()).replace(QStringLiteral("&&"), QStringLiteral("&"));
        const int bild = b->icon().isNull() ? 0 : b->iconSize().width() + 3;
        const int hoehe = UmbruchHoehe(Beschriftungsschrift(b), text, b->width() - bild - 10);
        if (hoehe > b->height() - 4)
            return QStringLiteral("%1 \"%2\" cut: its lines need %3 px, it has %4").arg(Name(w), text).arg(hoehe).arg(b->height() - 4);
    } else if (const auto* b = qobject_cast<const QAbstractButton*>(w); b && !b->text().isEmpty()) {
        const QString text = OhneKuerzel(b->text());
        const int bild = b->icon().isNull() ? 0 : b->iconSize().width() + 4;
        const int platz = b->width() - bild - 2;
        if (zuBreit(text, platz) || fm.height() > b->height())
            return meldung(text, platz);
    } else if (const auto* l = qobject_cast<const QLabel*>(w)) {
        if (l->wordWrap() || l->textFormat() == Qt::RichText ||
            (l->textFormat() == Qt::AutoText && Qt::mightBeRichText(l->text())) || l->text().isEmpty())
            return QString();
        // every line of the caption in the label's height
        const int hoehe = fm.boundingRect(QRect(0, 0, 100000, 100000), int(l->alignment()), l->text()).height();
        if (hoehe > l->contentsRect().height())
            return QStringLiteral("%1 \"%2\" cut: its lines need %3 px, it has %4")
                .arg(Name(w), QString(l->text()).replace(QLatin1Char('\n'), QLatin1Char(' ')))
                .arg(hoehe)
                .arg(l->contentsRect().height());
        const int platz = l->contentsRect().width() - 2 * l->margin() - l->indent() * (l->indent() > 0);
        if (zuBreit(OhneKuerzel(l->text()), platz))
            return meldung(l->text(), platz);
    } else if (const auto* e = qobject_cast<const QLineEdit*>(w)) {
        const QString text = e->displayText();
        if (text.isEmpty() || (!e->isReadOnly() && text.size() > 12))
            return QString();
        const int platz = TextPlatz(e);
        if (zuBreit(text, platz))
            return meldung(text, platz);
    } else if (const auto* c = qobject_cast<const QComboBox*>(w)) {
        // an editable box shows its value in its edit and scrolls long typed input as a line edit does; a box
        // that only chooses draws the chosen entry beside its arrow and its icon
        const QString text = c->currentText();
        if (text.isEmpty())
            return QString();
        if (const QLineEdit* e = c->lineEdit()) {
            if (!e->isReadOnly() && text.size() > 12)
                return QString();
            const int platz = TextPlatz(e);
            if (zuBreit(text, platz))
                return meldung(text, platz);
        } else if (const int platz = AuswahlPlatz(c); zuBreit(text, platz)) {
            return meldung(text, platz);
        }
    } else if (const auto* s = qobject_cast<const QAbstractSpinBox*>(w)) {
        // a number with its prefix and suffix, a date or a time as the field shows it
        if (const auto* d = qobject_cast<const QDateTimeEdit*>(s);
            d && (d->displayedSections() & QDateTimeEdit::YearSection) && !d->displayFormat().contains(QStringLiteral("yyyy")))
            return QStringLiteral("%1 \"%2\" shows the year with two digits").arg(Name(w), d->text());
        const QLineEdit* e = s->findChild<const QLineEdit*>(QString(), Qt::FindDirectChildrenOnly);
        const QString text = e ? e->displayText() : s->text();
        if (text.isEmpty())
            return QString();
        const int platz = e ? TextPlatz(e) : ZahlPlatz(s);
        if (zuBreit(text, platz))
            return meldung(text, platz);
    }
    return QString();
}

// An entry field the layout squeezed below five characters (or its length, when shorter): what the user types
// there cannot be read back. Fields of a combo or spin box are theirs to size.
inline QString ZuSchmal(const QWidget* w) {
    const auto* e = qobject_cast<const QLineEdit*>(w);
    if (!e || e->isReadOnly() || qobject_cast<const QAbstractSpinBox*>(e->parentWidget()) ||
        qobject_cast<const QComboBox*>(e->parentWidget()))
        return QString();
    const int platz = TextPlatz(e);
    const int zeichen = std::min(e->maxLength(), 5);
    const int braucht = QFontMetrics(e->font()).horizontalAdvance(QString(zeichen, QLatin1Char('0')));
    if (platz >= braucht)
        return QString();
    return QStringLiteral("%1 squeezed: it shows %2 px, %3 characters need %4").arg(Name(w)).arg(platz).arg(zeichen).arg(braucht);
}

// A grid read whole: no column behind a horizontal scroll bar, every column title and every value the grid
// shows now (an amount above all) as wide as its column lets it be. The faults name the grid and the column.
inline QStringList RasterFehler(const QTableView* t) {
    QStringList fehler;
    const QAbstractItemModel* m = t->model();
    if (!m)
        return fehler;
    const QHeaderView* kopf = t->horizontalHeader();
    const QString name = Name(t);
    if (t->horizontalScrollBar()->isVisible() || kopf->length() > t->viewport()->width())
        fehler << QStringLiteral("%1 hides columns behind a scroll bar: they need %2 px, it shows %3")
                      .arg(name)
                      .arg(kopf->length())
                      .arg(t->viewport()->width());
    // the cells as the grid draws them: in its own locale without group separators, as an item view formats a
    // number ("20260101", not "20.260.101")
    QStyleOptionViewItem o;
    o.initFrom(t);
    o.locale = t->locale();
    o.locale.setNumberOptions(QLocale::OmitGroupSeparator);
    o.widget = t;
    const int erste = std::max(0, t->rowAt(0));
    int letzte = t->rowAt(t->viewport()->height() - 1);
    if (letzte < 0)
        letzte = m->rowCount() - 1;
    for (int spalte = 0; spalte < m->columnCount(); ++spalte) {
        if (t->isColumnHidden(spalte))
            continue;
        const QString titel = m->headerData(spalte, Qt::Horizontal).toString();
        const int breite = kopf->sectionSize(spalte);
        if (kopf->isVisible() && kopf->sectionSizeHint(spalte) > breite)
            fehler << QStringLiteral("%1: the title \"%2\" cut: needs %3 px, has %4").arg(name, titel).arg(kopf->sectionSizeHint(spalte)).arg(breite);
        for (int zeile = erste; zeile <= letzte && zeile < m->rowCount(); ++zeile) {
            // a row the grid hides (a search that filters by hiding rows) shows nothing
            if (t->isRowHidden(zeile))
                continue;
            const QModelIndex i = m->index(zeile, spalte);
            // the width the cell's delegate asks for its text and margins as it draws them
            int braucht = t->itemDelegateForIndex(i)->sizeHint(o, i).width();
            const auto* d = qobject_cast<const QStyledItemDelegate*>(t->itemDelegateForIndex(i));
            const QString text = d ? d->displayText(i.data(Qt::DisplayRole), o.locale) : i.data(Qt::DisplayRole).toString();
            if (braucht > breite && t->wordWrap()) {
                // a grid that wraps its cells shows a long value on the lines its row is high enough for, as long
                // as no word of it is wider than the column
                QStyleOptionViewItem umbruch = o;
                umbruch.features |= QStyleOptionViewItem::WrapText;
                umbruch.rect = QRect(0, 0, breite, t->rowHeight(zeile));
                const QSize zeilen = t->itemDelegateForIndex(i)->sizeHint(umbruch, i);
                if (zeilen.height() <= t->rowHeight(zeile))
                    braucht = zeilen.width();
            }
            if (braucht > breite)
                fehler << QStringLiteral("%1: \"%2\" in column \"%3\" cut: needs %4 px, has %5").arg(name, text, titel).arg(braucht).arg(breite);
        }
    }
    return fehler;
}

// A caption that stands without its field: the label of a form row whose field is hidden or absent (every
// widget of a field's layout hidden), or a label whose buddy is hidden. A caption spanning its row names no
// field and is not counted.
inline QStringList FeldloseBeschriftungen(QWidget* fenster) {
    QStringList fehler;
    QList<const QLabel*> genannt;
    auto sichtbarIn = [](QLayoutItem* item) {
        if (!item)
            return false;
        if (QWidget* w = item->widget())
            return w->isVisible();
        std::function<bool(QLayout*)> irgendeins = [&](QLayout* l) {
            for (int i = 0; l && i < l->count(); ++i) {
                QLayoutItem* k = l->itemAt(i);
                if ((k->widget() && k->widget()->isVisible()) || (k->layout() && irgendeins(k->layout())))
                    return true;
            }
            return false;
        };
        return irgendeins(item->layout());
    };
    for (QFormLayout* form : fenster->findChildren<QFormLayout*>()) {
        for (int zeile = 0; zeile < form->rowCount(); ++zeile) {
            QLayoutItem* beschriftung = form->itemAt(zeile, QFormLayout::LabelRole);
            auto* l = beschriftung ? qobject_cast<QLabel*>(beschriftung->widget()) : nullptr;
            if (!l || !l->isVisible() || l->text().trimmed().isEmpty())
                continue;
            if (!sichtbarIn(form->itemAt(zeile, QFormLayout::FieldRole))) {
                fehler << QStringLiteral("the caption %1 \"%2\" stands without its field").arg(Name(l), OhneKuerzel(l->text()));
                genannt << l;
            }
        }
    }
    for (QLabel* l : fenster->findChildren<QLabel*>())
        if (l->isVisible() && l->buddy() && !l->buddy()->isVisible() && !l->text().trimmed().isEmpty() && !genannt.contains(l))
            fehler << QStringLiteral("the caption %1 \"%2\" stands without its field %3").arg(Name(l), OhneKuerzel(l->text()), Name(l->buddy()));
    return fehler;
}

// A chart's texts as the chart draws them (title, axis labels, legend): none cut to "..." and none over
// another. Charts are found by their class, so a walk needs no chart library of its own.
inline QStringList ChartTexteFehler(const QWidget* w) {
    QStringList fehler;
    const auto* v = qobject_cast<const QGraphicsView*>(w);
    if (!v || !w->inherits("QChartView") || !v->scene())
        return fehler;
    QList<const QGraphicsTextItem*> texte;
    for (const QGraphicsItem* i : v->scene()->items())
        if (const auto* t = dynamic_cast<const QGraphicsTextItem*>(i); t && t->isVisible() && !t->toPlainText().trimmed().isEmpty())
            texte << t;
    auto flaeche = [](const QGraphicsTextItem* t) {
        const qreal rand = t->document()->documentMargin();
        return t->mapToScene(t->boundingRect().adjusted(rand, rand, -rand, -rand)).boundingRect();
    };
    for (int i = 0; i < texte.size(); ++i) {
        const QString text = texte[i]->toPlainText();
        if (text.contains(QStringLiteral("...")) || text.contains(QChar(0x2026)))
            fehler << QStringLiteral("%1: the chart's text \"%2\" is cut").arg(Name(w), text);
        for (int j = i + 1; j < texte.size(); ++j)
            if (flaeche(texte[i]).intersects(flaeche(texte[j])))
                fehler << QStringLiteral("%1: the chart's texts \"%2\" and \"%3\" overlap").arg(Name(w), text, texte[j]->toPlainText());
    }
    return fehler;
}

struct TPruefung {
    bool Ueberlappung = true;
    bool Beschriftung = true;
    // grids read whole (RasterFehler)
    bool Raster = false;
    // entry fields at least five characters wide (ZuSchmal)
    bool Feldbreite = false;
    // controls whose placement the user chose (the floor plan's tiles): neither overlap nor caption counts
    std::function<bool(const QWidget*)> Frei;
    // the window's commands (BefehleAusserSicht) are in view without scrolling
    bool Befehle = false;
    // no caption without its field (FeldloseBeschriftungen)
    bool Feldbeschriftungen = true;
    // the charts' texts whole and apart (ChartTexteFehler)
    bool Charts = true;
    // object names of further buttons that count as commands (a page's main buttons)
    QStringList WeitereBefehle;
};

// A button that saves, prints, previews, starts anew, confirms, cancels or closes, or one named in `weitere`.
inline bool IstBefehl(const QAbstractButton* b, const QStringList& weitere = {}) {
    static const QRegularExpression befehl(
        QStringLiteral("^(Speichern|Drucken|Vorschau|Neu|Abbruch|Abbrechen|OK|Übernehmen|Schlie(ss|ß)en|Beenden|Fertig)\\b"),
        QRegularExpression::CaseInsensitiveOption);
    return weitere.contains(b->objectName()) || befehl.match(OhneKuerzel(b->text()).trimmed()).hasMatch();
}

// The commands of the window as it shows now that a user cannot see without scrolling or moving the window:
// outside the window, or outside the visible part of a scroll area that holds them.
inline QStringList BefehleAusserSicht(QWidget* fenster, const QStringList& weitere = {}) {
    QStringList fehler;
    const QRect ganz(QPoint(0, 0), fenster->size());
    for (QAbstractButton* b : fenster->findChildren<QAbstractButton*>()) {
        if (!b->isVisible() || b->window() != fenster || !IstBefehl(b, weitere))
            continue;
        QString wo;
        if (!ganz.contains(ImFenster(b, fenster)))
            wo = QStringLiteral("the window (%1x%2)").arg(fenster->width()).arg(fenster->height());
        for (const QWidget* p = b->parentWidget(); p && p != fenster && wo.isEmpty(); p = p->parentWidget())
            if (const auto* s = qobject_cast<const QAbstractScrollArea*>(p->parentWidget()); s && s->viewport() == p) {
                const QRect r(b->mapTo(p, QPoint(0, 0)), b->size());
                if (!p->rect().contains(r))
                    wo = QStringLiteral("the visible part of %1 (%2x%3)").arg(Name(s)).arg(p->width()).arg(p->height());
            }
        if (!wo.isEmpty()) {
            const QRect r = ImFenster(b, fenster);
            fehler << QStringLiteral("command %1 \"%2\" (%3,%4 %5x%6) not in view: outside %7")
                          .arg(Name(b), OhneKuerzel(b->text()))
                          .arg(r.x()).arg(r.y()).arg(r.width()).arg(r.height())
                          .arg(wo);
        }
    }
    return fehler;
}

// The faults of the window as it shows now, each with the names of the controls.
inline QStringList Fehler(QWidget* fenster, const TPruefung& p = {}) {
    QStringList fehler;
    const QList<QWidget*> liste = SichtbareSteuerelemente(fenster);
    QList<QRect> rechtecke;
    QList<const QWidget*> sicht;
    for (QWidget* w : liste) {
        rechtecke.append(ImFenster(w, fenster));
        sicht.append(Sichtfenster(w, fenster));
        if (const QString a = Ausserhalb(w, fenster); !a.isEmpty())
            fehler << a;
        if (p.Beschriftung && !(p.Frei && p.Frei(w)))
            if (const QString a = Abgeschnitten(w); !a.isEmpty())
                fehler << a;
        if (p.Feldbreite)
            if (const QString a = ZuSchmal(w); !a.isEmpty())
                fehler << a;
        if (const auto* t = qobject_cast<const QTableView*>(w); t && p.Raster)
            fehler << RasterFehler(t);
        if (p.Charts)
            fehler << ChartTexteFehler(w);
    }
    if (p.Feldbeschriftungen)
        fehler << FeldloseBeschriftungen(fenster);
    if (p.Befehle)
        fehler << BefehleAusserSicht(fenster, p.WeitereBefehle);
    if (p.Ueberlappung)
        for (int i = 0; i < liste.size(); ++i)
            for (int j = i + 1; j < liste.size(); ++j) {
                if (sicht[i] != sicht[j] || !rechtecke[i].intersects(rechtecke[j]))
                    continue;
                if (IstVorfahr(liste[i], liste[j]) || IstVorfahr(liste[j], liste[i]))
                    continue;
                if (p.Frei && (p.Frei(liste[i]) || p.Frei(liste[j])))
                    continue;
                const QRect s = rechtecke[i].intersected(rechtecke[j]);
                fehler << QStringLiteral("%1 overlaps %2 (%3x%4 at %5,%6)")
                              .arg(Name(liste[i]), Name(liste[j]))
                              .arg(s.width())
                              .arg(s.height())
                              .arg(s.x())
                              .arg(s.y());
            }
    return fehler;
}

// The page of each tab widget and stacked page that holds `w` is made the current one.
inline void Vorholen(QWidget* w, QWidget* fenster) {
    for (QWidget* k = w; k && k != fenster; k = k->parentWidget())
        if (auto* s = qobject_cast<QStackedWidget*>(k->parentWidget())) {
            if (auto* t = qobject_cast<QTabWidget*>(s->parentWidget()))
                t->setCurrentWidget(k);
            else
                s->setCurrentWidget(k);
        }
}

// Calls `pruefe(seite)` once for each page of every tab widget of the window (pages of a tab widget that
// does not show under any page, such as one on a hidden panel, are passed over), with the path of page
// captions; then the pages that were current are current again.
inline void JedeSeite(QWidget* fenster, const std::function<void(const QString&)>& pruefe) {
    const QList<QTabWidget*> reiter = fenster->findChildren<QTabWidget*>();
    QList<QPair<QTabWidget*, int>> vorher;
    for (QTabWidget* t : reiter)
        vorher.append({t, t->currentIndex()});
    pruefe(QStringLiteral("(as opened)"));
    for (QTabWidget* t : reiter) {
        for (int i = 0; i < t->count(); ++i) {
            if (!t->isTabEnabled(i) || !t->isTabVisible(i))
                continue;
            Vorholen(t->widget(i), fenster);
            t->setCurrentIndex(i);
            QApplication::processEvents();
            if (!t->widget(i)->isVisible())
                continue;
            QString pfad = t->tabText(i);
            for (QWidget* k = t->parentWidget(); k && k != fenster; k = k->parentWidget())
                if (auto* s = qobject_cast<QStackedWidget*>(k->parentWidget()))
                    if (auto* o = qobject_cast<QTabWidget*>(s->parentWidget()))
                        pfad = o->tabText(o->indexOf(k)) + QStringLiteral(" > ") + pfad;
            pruefe(pfad);
        }
    }
    for (const auto& [t, i] : vorher)
        t->setCurrentIndex(i);
    QApplication::processEvents();
}

struct TFenstergroesse {
    const char* name;
    QSize groesse;  // invalid: as the window first opens
};

// As the window first opens, and maximised on a 1024 x 768 and a 1366 x 768 screen, with panel and title bar
// (the work area `kBildschirmHoehe` high) and without them as under a bare X server.
inline const TFenstergroesse kFenstergroessen[] = {
    {"as opened", QSize()},
    {"1024x700, maximised on a 1024x768 screen", QSize(1024, kBildschirmHoehe)},
    {"1024x768, maximised without panel and title bar", QSize(1024, 768)},
    {"1366x700, maximised on a 1366x768 screen", QSize(kBildschirmBreite, kBildschirmHoehe)},
    {"1366x768, maximised without panel and title bar", QSize(1366, 768)},
};

// The window at each size and each of its pages; the faults by size and page, with those `zusatz` finds at
// each size. With RV_BILDSCHIRMFOTOS naming a folder the window as it shows maximised on the two screens is
// saved there as "<bild>_1024x768.png" and "<bild>_1366x768.png", and each of its pages as
// "<bild>_<width>x768_<page path>.png" (pictures of two builds compared show a change of layout).
inline QStringList JedeGroesse(QWidget* fenster, const QString& bild, const TPruefung& p = {},
                               const std::function<void(QStringList&)>& zusatz = {}) {
    QStringList fehler;
    const QSize erste = fenster->size();
    const QString fotos = qEnvironmentVariable("RV_BILDSCHIRMFOTOS");
    for (const TFenstergroesse& g : kFenstergroessen) {
        const QSize soll = g.groesse.isValid() ? g.groesse : erste;
        fenster->resize(soll);
        QApplication::processEvents();
        QApplication::processEvents();
        const QString groesse = QString::fromLatin1(g.name);
        if (fenster->size() != soll)
            fehler << QStringLiteral("%1: the window is %2x%3").arg(groesse).arg(fenster->width()).arg(fenster->height());
        JedeSeite(fenster, [&](const QString& seite) {
            for (const QString& f : Fehler(fenster, p))
                fehler << QStringLiteral("%1, %2: %3").arg(groesse, seite, f);
            if (!fotos.isEmpty() && g.groesse.height() == kBildschirmHoehe) {
                QDir().mkpath(fotos);
                QString datei = QStringLiteral("%1_%2x768_%3").arg(bild).arg(g.groesse.width()).arg(seite);
                datei.replace(QRegularExpression(QStringLiteral("[^A-Za-z0-9_.-]+")), QStringLiteral("_"));
                fenster->grab().save(QDir(fotos).filePath(datei + QStringLiteral(".png")));
            }
        });
        if (zusatz) {
            QStringList mehr;
            zusatz(mehr);
            for (const QString& f : mehr)
                fehler << groesse + QStringLiteral(": ") + f;
        }
        if (!fotos.isEmpty() && g.groesse.height() == kBildschirmHoehe) {
            QDir().mkpath(fotos);
            fenster->grab().save(QDir(fotos).filePath(QStringLiteral("%1_%2x768.png").arg(bild).arg(g.groesse.width())));
        }
    }
    return fehler;
}

// A block of keys laid out `spalten` to a row: the visible ones of `tasten` (in their order) fill the slots one
// after the other, each row from the left edge of the first key, no empty slot between two keys and none over
// another. The faults, each naming the key.
inline QStringList Lueckenlos(const QList<QWidget*>& tasten, int spalten) {
    QStringList fehler;
    QList<QWidget*> sichtbar;
    for (QWidget* t : tasten)
        if (t->isVisible())
            sichtbar << t;
    if (sichtbar.isEmpty())
        return fehler;
    const QWidget* halter = sichtbar.first()->parentWidget();
    auto rahmen = [halter](const QWidget* t) { return QRect(t->mapTo(halter, QPoint(0, 0)), t->size()); };
    const QRect erste = rahmen(sichtbar.first());
    // the widest gap a layout leaves between two neighbouring keys
    const int fuge = std::max(8, erste.width() / 4);
    for (int k = 1; k < sichtbar.size(); ++k) {
        const QRect r = rahmen(sichtbar[k]);
        const QRect vor = rahmen(sichtbar[k - 1]);
        const QString name = Name(sichtbar[k]);
        if (k % spalten == 0) {
            if (std::abs(r.left() - erste.left()) > 1 || r.top() < vor.bottom())
                fehler << QStringLiteral("%1 does not start row %2 below %3").arg(name).arg(k / spalten + 1).arg(Name(sichtbar[k - 1]));
        } else if (std::abs(r.top() - vor.top()) > 1 || r.left() <= vor.right() || r.left() - vor.right() > fuge) {
            fehler << QStringLiteral("%1 is not next to %2 (%3,%4 after %5,%6)")
                          .arg(name, Name(sichtbar[k - 1]))
                          .arg(r.left()).arg(r.top()).arg(vor.right()).arg(vor.top());
        }
    }
    return fehler;
}

// The wrapping captions broken inside a word on every page of the window as it shows now.
inline QStringList WortBrueche(QWidget* fenster) {
    QStringList fehler;
    JedeSeite(fenster, [&](const QString& seite) {
        for (const QWidget* w : SichtbareSteuerelemente(fenster))
            if (const QString f = WortGebrochen(w); !f.isEmpty())
                fehler << seite + QStringLiteral(": ") + f;
    });
    return fehler;
}

// ---- Text against its panel, and titles in their title bar

// The relative luminance of a colour as WCAG 2 defines it (0 black .. 1 white).
inline double Leuchtdichte(const QColor& farbe) {
    const auto kanal = [](double wert) {
        wert /= 255.0;
        return wert <= 0.04045 ? wert / 12.92 : std::pow((wert + 0.055) / 1.055, 2.4);
    };
    return 0.2126 * kanal(farbe.red()) + 0.7152 * kanal(farbe.green()) + 0.0722 * kanal(farbe.blue());
}

// The WCAG contrast ratio of two colours, 1 (the same) to 21 (black on white).
inline double Kontrastverhaeltnis(const QColor& a, const QColor& b) {
    const double la = Leuchtdichte(a), lb = Leuchtdichte(b);
    return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

// The floor of the walk: 3 to 1, what WCAG 2 asks of large text and of the parts of controls. Below it a caption
// reads as dark on dark (or light on light) on a till's coloured panels; the normal text's 4.5 to 1 would fail
// the red and green state captions the tills draw in bold.
inline constexpr double kKontrastMindestens = 3.0;

// The colour the text of `w` stands on: the background of the nearest widget from `w` up that paints one (its
// own fill, a style sheet's background, or the window's).
inline QColor Untergrund(const QWidget* w) {
    for (const QWidget* p = w; p; p = p->parentWidget()) {
        const bool malt = p->autoFillBackground() || p->isWindow() || p->styleSheet().contains(QStringLiteral("background"));
        if (malt)
            return p->palette().color(QPalette::Active, p->backgroundRole());
    }
    return w->palette().color(QPalette::Active, QPalette::Window);
}

// A caption (label, check box, radio button) whose text is too close in brightness to the panel it stands on.
// Disabled captions are dimmed on purpose and not counted.
inline QString KontrastZuGering(const QWidget* w) {
    QString text;
    if (const auto* l = qobject_cast<const QLabel*>(w))
        text = l->text();
    else if (const auto* b = qobject_cast<const QAbstractButton*>(w); b && (qobject_cast<const QCheckBox*>(w) || qobject_cast<const QRadioButton*>(w)))
        text = b->text();
    if (text.trimmed().isEmpty() || !w->isEnabled())
        return QString();
    const QColor schrift = w->palette().color(QPalette::Active, w->foregroundRole());
    const QColor grund = Untergrund(w);
    const double verhaeltnis = Kontrastverhaeltnis(schrift, grund);
    if (verhaeltnis >= kKontrastMindestens)
        return QString();
    QString kurz = QString(text).replace(QLatin1Char('\n'), QLatin1Char(' '));
    if (kurz.size() > 40)
        kurz = kurz.left(40) + QStringLiteral("...");
    return QStringLiteral("%1 \"%2\": text %3 on %4, contrast %5:1, below %6:1")
        .arg(Name(w), kurz, schrift.name(), grund.name())
        .arg(verhaeltnis, 0, 'f', 2)
        .arg(kKontrastMindestens, 0, 'f', 1);
}

// Every caption of every page of the window as it shows now that reads too faintly on its panel.
inline QStringList KontrastFehler(QWidget* fenster) {
    QStringList fehler;
    JedeSeite(fenster, [&](const QString& seite) {
        for (const QWidget* w : SichtbareSteuerelemente(fenster))
            if (const QString f = KontrastZuGering(w); !f.isEmpty() && !fehler.contains(seite + QStringLiteral(": ") + f))
                fehler << seite + QStringLiteral(": ") + f;
    });
    return fehler;
}

// A window whose title its title bar cannot show whole: the bar is as wide as the window, less the room of the
// window's icon and its three buttons (TitelleistenBreite measures the title in the bar's bold font with that
// room). Under a bare X server there is no bar to look at; the width is what decides on a desktop.
inline QString TitelAbgeschnitten(const QWidget* fenster) {
    const QString titel = fenster->windowTitle();
    const int braucht = TitelleistenBreite(titel);
    if (titel.isEmpty() || fenster->width() >= braucht)
        return QString();
    return QStringLiteral("%1 \"%2\": its title bar needs %3 px, the window is %4 wide").arg(Name(fenster), titel).arg(braucht).arg(fenster->width());
}

// The message boxes and input queries `fragen` raises, as the program's own prompts show them (not the test's
// scripted answers): each title whole in its title bar. Each box is closed once it was measured.
inline QStringList MeldungsTitelFehler(const std::function<void()>& fragen) {
    QStringList fehler;
    QTimer wache;
    wache.setInterval(0);
    QObject::connect(&wache, &QTimer::timeout, [&fehler] {
        QWidget* box = QApplication::activeModalWidget();
        if (!box || !box->isVisible())
            return;
        if (const QString f = TitelAbgeschnitten(box); !f.isEmpty())
            fehler << f;
        if (auto* d = qobject_cast<QDialog*>(box))
            d->reject();
        else
            box->close();
    });
    PromptService* vorher = SetPromptService(nullptr);
    wache.start();
    fragen();
    wache.stop();
    SetPromptService(vorher);
    // a notice does not wait: it is still open beside the window
    for (QWidget* w : QApplication::topLevelWidgets())
        if (w->isVisible() && w->objectName() == QLatin1String("msg_hinweis")) {
            if (const QString f = TitelAbgeschnitten(w); !f.isEmpty())
                fehler << f;
            w->close();
        }
    return fehler;
}

// The message boxes and questions `fragen` raises over `fenster` maximised on a small and on a laptop screen.
inline QStringList MeldungsTitelFehlerUeber(QWidget* fenster, const std::function<void()>& fragen) {
    QStringList fehler;
    fenster->show();
    for (const QSize bildschirm : {QSize(1024, kBildschirmHoehe), QSize(kBildschirmBreite, kBildschirmHoehe)}) {
        fenster->resize(bildschirm);
        QApplication::setActiveWindow(fenster);
        QApplication::processEvents();
        for (const QString& f : MeldungsTitelFehler(fragen))
            fehler << QStringLiteral("%1x%2: %3").arg(bildschirm.width()).arg(bildschirm.height()).arg(f);
    }
    return fehler;
}

// Each dialog of `dialoge` as it first shows: its title whole in its title bar.
inline QStringList DialogTitelFehler(const QList<QWidget*>& dialoge) {
    QStringList fehler;
    for (QWidget* d : dialoge) {
        d->show();
        QApplication::processEvents();
        if (const QString f = TitelAbgeschnitten(d); !f.isEmpty())
            fehler << f;
        d->hide();
    }
    return fehler;
}

} // namespace fenstergeometrie
