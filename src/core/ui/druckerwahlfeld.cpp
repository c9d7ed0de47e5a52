/*
 * Translates between the stored chooser names and the German words the user reads, and fits a
 * combo box with both directions. One table serves both lookups. The list delegate and the line
 * edit use the forward lookup only while drawing, so the items and the current text keep the
 * stored name. When editing of the field ends, the reverse lookup turns a typed German word back
 * into its stored name.
 */
#include "core/ui/druckerwahlfeld.h"

#include <QComboBox>
#include <QLineEdit>
#include <QPainter>
#include <QStyle>
#include <QStyleOptionFrame>
#include <QStyledItemDelegate>

namespace {
struct TDruckerwahlText {
    const char* wert;
    const char* anzeige;
};
const TDruckerwahlText kTexte[] = {{"Default", "Standard"}, {"Custom", "Benutzerdefiniert"}};

// The chooser's list: each stored name as its German text.
class TDruckerwahlListe final : public QStyledItemDelegate {
public:
    using QStyledItemDelegate::QStyledItemDelegate;
    QString displayText(const QVariant& value, const QLocale& locale) const override {
        if (value.typeId() == QMetaType::QString)
            return DruckerwahlAnzeige(value.toString());
        return QStyledItemDelegate::displayText(value, locale);
    }
};

// The chooser's field: holds the stored name (the combo box's current text) and draws its German text.
class TDruckerwahlZeile final : public QLineEdit {
public:
    explicit TDruckerwahlZeile(QWidget* parent) : QLineEdit(parent) {}

protected:
    void paintEvent(QPaintEvent* event) override {
        const QString anzeige = DruckerwahlAnzeige(text());
        // Equal texts mean there is nothing to translate: a printer's name or a half-typed text
        // goes to QLineEdit's own painting, with its cursor and partial selection.
        if (anzeige == text()) {
            QLineEdit::paintEvent(event);
            return;
        }
        QPainter p(this);
        QStyleOptionFrame panel;
        initStyleOption(&panel);
        style()->drawPrimitive(QStyle::PE_PanelLineEdit, &panel, &p, this);
        // QLineEdit's own margins inside its contents: two pixels beside the text, one above and below.
        const QRect r = style()->subElementRect(QStyle::SE_LineEditContents, &panel, this).marginsRemoved(textMargins()).adjusted(2, 1, -2, -1);
        const QString gezeigt = fontMetrics().elidedText(anzeige, Qt::ElideRight, r.width());
        // Only a selection of the whole stored text is drawn as marked. Part of "Default" has no
        // matching place in "Standard".
        const bool markiert = hasSelectedText() && selectedText() == text();
        if (markiert) {
            QRect hinterlegt = r;
            hinterlegt.setWidth(qMin(r.width(), fontMetrics().horizontalAdvance(gezeigt)));
            p.fillRect(hinterlegt, palette().brush(QPalette::Highlight));
        }
        p.setPen(palette().color(markiert ? QPalette::HighlightedText : QPalette::Text));
        p.drawText(r, int(Qt::AlignLeft | Qt::AlignVCenter), gezeigt);
    }
};
} // namespace

QString DruckerwahlAnzeige(const QString& wert) {
    for (const TDruckerwahlText& t : kTexte)
        if (wert.compare(QLatin1String(t.wert), Qt::CaseInsensitive) == 0)
            return QString::fromUtf8(t.anzeige);
    return wert;
}

QString DruckerwahlWert(const QString& anzeige) {
    // Blanks around the text are ignored for the comparison only: " standard " gives "Default",
    // while a text that matches no entry goes back with its blanks.
    for (const TDruckerwahlText& t : kTexte)
        if (anzeige.trimmed().compare(QString::fromUtf8(t.anzeige), Qt::CaseInsensitive) == 0)
            return QString::fromLatin1(t.wert);
    return anzeige;
}

void ZeigeDruckerwahl(QComboBox* box) {
    box->setItemDelegate(new TDruckerwahlListe(box));
    // A box that is not editable has no field to exchange, so only its list is translated.
    if (!box->isEditable())
        return;
    const QString wert = box->currentText();
    // The combo box takes ownership of the field in setLineEdit and deletes the one it had.
    auto* zeile = new TDruckerwahlZeile(box);
    box->setLineEdit(zeile);
    box->setEditText(wert);
    QObject::connect(zeile, &QLineEdit::editingFinished, box, [box, zeile] {
        const QString wert = DruckerwahlWert(zeile->text());
        // A typed "Standard" becomes "Default" here, which the field then draws as "Standard"
        // again. Texts outside the table are left alone.
        if (wert != zeile->text())
            box->setCurrentText(wert);
    });
}

QString DruckerwahlGezeigt(const QComboBox* box) { return DruckerwahlAnzeige(box->currentText()); }
