/*
 * Sets a field's minimum width from a sample text, by measuring the text in the field's font and
 * letting the widget style add the space for its frame and controls.
 */
#include "core/ui/feldbreite.h"

#include <QComboBox>
#include <QFontMetrics>
#include <QLineEdit>
#include <QStyle>
#include <QStyleOptionComboBox>
#include <QStyleOptionFrame>

namespace {
// The text's width with the two pixels the edit keeps each side of it and one for the cursor.
QSize TextGroesse(const QWidget* feld, const QString& muster, int rand) {
    const QFontMetrics fm(feld->font());
    return {fm.horizontalAdvance(muster) + rand + 6, fm.height()};
}
} // namespace

void ZeigtGanz(QLineEdit* feld, const QString& muster) {
    QStyleOptionFrame opt;
    opt.initFrom(feld);
    // A field without a frame passes a line width of 0, so the style does not reserve room for a
    // border that is not drawn.
    opt.lineWidth = feld->hasFrame() ? feld->style()->pixelMetric(QStyle::PM_DefaultFrameWidth, &opt, feld) : 0;
    const QMargins rand = feld->textMargins();
    const QSize text = TextGroesse(feld, muster, rand.left() + rand.right());
    feld->setMinimumWidth(feld->style()->sizeFromContents(QStyle::CT_LineEdit, &opt, text, feld).width());
}

void ZeigtGanz(QComboBox* feld, const QString& muster) {
    QStyleOptionComboBox opt;
    opt.initFrom(feld);
    opt.editable = feld->isEditable();
    opt.frame = feld->hasFrame();
    // A combo box has no text margins of its own, hence 0; the style adds the room for the arrow.
    const QSize text = TextGroesse(feld, muster, 0);
    feld->setMinimumWidth(feld->style()->sizeFromContents(QStyle::CT_ComboBox, &opt, text, feld).width());
}
