/*
 * Provides a rich-text editor with a formatting bar that both drives and mirrors it. From bar to
 * text, a handler builds a format holding just the changed property and passes it to Setze, while
 * alignment and bullets change the paragraph directly. From text to bar, a move of the cursor or
 * selection runs SelectionChange, which reads the format through Aktuell and sets the buttons and
 * boxes. m_aktualisiert is raised during that pass, so the boxes' change signals do not write the
 * shown values back into the text.
 */
#include "documents/entry/frm_textbaustein.h"

#include "core/ui/controls.h"

#include <QAction>
#include <QActionGroup>
#include <QApplication>
#include <QFontComboBox>
#include <QHBoxLayout>
#include <QMenu>
#include <QPainter>
#include <QPixmap>
#include <QSpinBox>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextEdit>
#include <QTextList>
#include <QStyle>
#include <QToolButton>
#include <QVBoxLayout>

namespace {
// The swatch beside an item: 20 pixels wide, framed in the menu's text colour.
QIcon Farbfeld(const QColor& farbe) {
    QPixmap bild(20, 14);
    bild.fill(Qt::transparent);
    QPainter p(&bild);
    p.setPen(QApplication::palette().color(QPalette::Text));
    // With a one-pixel pen drawRect covers one pixel more than its width and height, so 19 by 13
    // outlines the full 20 by 14 pixels. fillRect covers exactly 18 by 12, which leaves the frame
    // intact.
    p.drawRect(0, 0, 19, 13);
    p.fillRect(1, 1, 18, 12, farbe);
    return QIcon(bild);
}
} // namespace

Tfrm_textbaustein::Tfrm_textbaustein(QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("frm_textbaustein"));
    auto* spalte = new QVBoxLayout(this);
    spalte->setContentsMargins(0, 0, 0, 0);
    FormatBar = new QWidget(this);
    FormatBar->setObjectName(QStringLiteral("FormatBar"));
    auto* leiste = new QHBoxLayout(FormatBar);
    leiste->setContentsMargins(0, 0, 0, 0);
    me_textbaustein = new QTextEdit(this);
    me_textbaustein->setObjectName(QStringLiteral("me_textbaustein"));
    me_textbaustein->setLineWrapMode(QTextEdit::NoWrap);
    me_textbaustein->setAcceptRichText(true);
    // The formatting rectangle keeps 6 pixels free around the text.
    me_textbaustein->document()->setDocumentMargin(6);
    me_textbaustein->document()->setDefaultFont(QFont(QStringLiteral("Arial"), 10));

    FontName = new QFontComboBox(FormatBar);
    FontName->setObjectName(QStringLiteral("FontName"));
    FontSize = new QSpinBox(FormatBar);
    FontSize->setObjectName(QStringLiteral("FontSize"));
    FontSize->setRange(1, 999);
    FontSize->setValue(10);
    leiste->addWidget(FontName);
    leiste->addWidget(FontSize);
    BoldBtn = Knopf("BoldBtn", QStringLiteral("F"), QStringLiteral("Fett"), true);
    ItalicBtn = Knopf("ItalicBtn", QStringLiteral("K"), QStringLiteral("Kursiv"), true);
    UnderlineBtn = Knopf("UnderlineBtn", QStringLiteral("U"), QStringLiteral("Unterstrichen"), true);
    ColorBtn = Knopf("ColorBtn", QStringLiteral("Color"), QStringLiteral("Schriftfarbe"), false);
    BackgroundBtn = Knopf("BackgroundBtn", QStringLiteral("Background"), QStringLiteral("Hintergrundfarbe"), false);
    LeftBtn = Knopf("LeftBtn", QStringLiteral("L"), QStringLiteral("Linksbündig"), true);
    CenterBtn = Knopf("CenterBtn", QStringLiteral("Z"), QStringLiteral("Zentriert"), true);
    RightBtn = Knopf("RightBtn", QStringLiteral("R"), QStringLiteral("Rechtsbündig"), true);
    SuperscriptBtn = Knopf("SuperscriptBtn", QStringLiteral("x²"), QStringLiteral("Hochgestellt"), true);
    SubscriptBtn = Knopf("SubscriptBtn", QStringLiteral("x₂"), QStringLiteral("Tiefgestellt"), true);
    BulletsBtn = Knopf("BulletsBtn", QStringLiteral("•"), QStringLiteral("Aufzählung"), true);
    // These two display the state at the cursor: they take no mouse clicks and have no handler
    // connected.
    for (QToolButton* b : {SuperscriptBtn, SubscriptBtn})
        b->setAttribute(Qt::WA_TransparentForMouseEvents);
    // Ausrichten reads these tags as 0 left, 1 right and 2 centred, so the numbers do not follow
    // the buttons' order in the bar.
    LeftBtn->setProperty("tag", 0);
    CenterBtn->setProperty("tag", 2);
    RightBtn->setProperty("tag", 1);
    for (QToolButton* b : {BoldBtn, ItalicBtn, UnderlineBtn, ColorBtn, BackgroundBtn, LeftBtn, CenterBtn, RightBtn, SuperscriptBtn,
                           SubscriptBtn, BulletsBtn})
        leiste->addWidget(b);
    leiste->addStretch(1);
    ColorMenu = Farbmenue("ColorMenu", false);
    BackgroundMenu = Farbmenue("BackgroundMenu", true);
    ColorBtn->setMenu(ColorMenu);
    BackgroundBtn->setMenu(BackgroundMenu);
    for (QToolButton* b : {ColorBtn, BackgroundBtn}) {
        b->setPopupMode(QToolButton::InstantPopup);
        // The caption in full beside the menu's arrow, however narrow the bar is laid out.
        b->setMinimumWidth(b->fontMetrics().horizontalAdvance(b->text()) +
                           b->style()->pixelMetric(QStyle::PM_MenuButtonIndicator, nullptr, b) + 12);
    }
    spalte->addWidget(FormatBar);
    spalte->addWidget(me_textbaustein, 1);

    connect(FontName, &QFontComboBox::currentFontChanged, this, &Tfrm_textbaustein::FontNameChange);
    connect(FontSize, &QSpinBox::valueChanged, this, &Tfrm_textbaustein::FontSizeChange);
    connect(BoldBtn, &QToolButton::clicked, this, &Tfrm_textbaustein::BoldBtnClick);
    connect(ItalicBtn, &QToolButton::clicked, this, &Tfrm_textbaustein::ItalicBtnClick);
    connect(UnderlineBtn, &QToolButton::clicked, this, &Tfrm_textbaustein::UnderlineBtnClick);
    connect(LeftBtn, &QToolButton::clicked, this, &Tfrm_textbaustein::LeftBtnClick);
    connect(CenterBtn, &QToolButton::clicked, this, &Tfrm_textbaustein::CenterBtnClick);
    connect(RightBtn, &QToolButton::clicked, this, &Tfrm_textbaustein::RightBtnClick);
    connect(BulletsBtn, &QToolButton::clicked, this, &Tfrm_textbaustein::BulletsBtnClick);
    connect(ColorMenu, &QMenu::aboutToShow, this, &Tfrm_textbaustein::ColorMenuPopup);
    connect(BackgroundMenu, &QMenu::aboutToShow, this, &Tfrm_textbaustein::BackgroundMenuPopup);
    connect(me_textbaustein, &QTextEdit::cursorPositionChanged, this, &Tfrm_textbaustein::SelectionChange);
    connect(me_textbaustein, &QTextEdit::selectionChanged, this, &Tfrm_textbaustein::SelectionChange);
    // The first pass is made by hand, so the bar shows the document's defaults before the cursor
    // has moved. It touches the buttons and boxes, which must exist by now.
    SelectionChange();
}

// FormatBar must exist before the first call, since it becomes the parent. A checkable button
// flips its state before it emits clicked, so the handlers can read isChecked as the wanted state.
QToolButton* Tfrm_textbaustein::Knopf(const char* name, const QString& text, const QString& hinweis, bool umschalter) {
    auto* b = new QToolButton(FormatBar);
    b->setObjectName(QString::fromLatin1(name));
    b->setText(text);
    b->setToolTip(hinweis);
    b->setCheckable(umschalter);
    b->setAutoRaise(true);
    b->setMinimumSize(34, 34);
    return b;
}

// The Automatic entry must stay last: both popup handlers take last() as the colour of text that
// has no brush of its own.
QList<QPair<QString, QColor>> Tfrm_textbaustein::Menuefarben(bool hintergrund) {
    QList<QPair<QString, QColor>> farben = Grundfarben();
    const QPalette p = QApplication::palette();
    farben.append({QStringLiteral("Automatic"), p.color(hintergrund ? QPalette::Base : QPalette::Text)});
    return farben;
}

QMenu* Tfrm_textbaustein::Farbmenue(const char* name, bool hintergrund) {
    auto* menu = new QMenu(this);
    menu->setObjectName(QString::fromLatin1(name));
    auto* gruppe = new QActionGroup(menu);
    gruppe->setExclusive(true);
    for (const auto& [text, farbe] : Menuefarben(hintergrund)) {
        QAction* a = menu->addAction(Farbfeld(farbe), text);
        a->setCheckable(true);
        // The colour travels in the action's data; FarbeClick applies it and the popup handlers
        // compare against it.
        a->setData(farbe);
        gruppe->addAction(a);
        connect(a, &QAction::triggered, this, [this, a, hintergrund] { FarbeClick(a, hintergrund); });
    }
    return menu;
}

// With a selection this is the format of a single character at the cursor's end of it, so mixed
// formatting shows as that character's. Without one, currentCharFormat also includes a format
// chosen for text not yet typed.
QTextCharFormat Tfrm_textbaustein::Aktuell() const {
    const QTextCursor c = me_textbaustein->textCursor();
    return c.hasSelection() ? c.charFormat() : me_textbaustein->currentCharFormat();
}

// Merging changes just the properties set in the format: with the weight alone set to bold, a
// selection in two sizes turns bold and keeps both sizes.
void Tfrm_textbaustein::Setze(const QTextCharFormat& format) {
    QTextCursor c = me_textbaustein->textCursor();
    if (c.hasSelection()) {
        c.mergeCharFormat(format);
        me_textbaustein->setTextCursor(c);
    }
    // Without a selection the format holds for the text typed next.
    me_textbaustein->mergeCurrentCharFormat(format);
}

void Tfrm_textbaustein::SelectionChange() {
    // Setting FontSize and FontName below can emit their change signals, and the flag makes those
    // handlers return at once. Without it, a size of 10.5, shown as 11, would be written back to
    // the text as 11.
    m_aktualisiert = true;
    const QTextCharFormat f = Aktuell();
    BoldBtn->setChecked(f.fontWeight() >= QFont::Bold);
    ItalicBtn->setChecked(f.fontItalic());
    UnderlineBtn->setChecked(f.fontUnderline());
    const QTextCursor c = me_textbaustein->textCursor();
    BulletsBtn->setChecked(c.currentList() != nullptr);
    SuperscriptBtn->setChecked(f.verticalAlignment() == QTextCharFormat::AlignSuperScript);
    SubscriptBtn->setChecked(f.verticalAlignment() == QTextCharFormat::AlignSubScript);
    // A format without a size of its own reports 0; the document's default font then supplies the
    // size.
    const double groesse = f.fontPointSize() > 0 ? f.fontPointSize() : me_textbaustein->document()->defaultFont().pointSizeF();
    FontSize->setValue(qRound(groesse));
    const QStringList familien = f.fontFamilies().toStringList();
    FontName->setCurrentFont(QFont(familien.isEmpty() ? me_textbaustein->document()->defaultFont().family() : familien.first()));
    const Qt::Alignment a = c.blockFormat().alignment();
    // Left is lit for everything that is neither centred nor right-aligned, justified text
    // included.
    LeftBtn->setChecked(!(a & (Qt::AlignHCenter | Qt::AlignRight)));
    CenterBtn->setChecked(bool(a & Qt::AlignHCenter));
    RightBtn->setChecked(bool(a & Qt::AlignRight));
    m_aktualisiert = false;
}

void Tfrm_textbaustein::FontNameChange() {
    if (m_aktualisiert)
        return;
    QTextCharFormat f;
    f.setFontFamilies({FontName->currentFont().family()});
    Setze(f);
}

void Tfrm_textbaustein::FontSizeChange() {
    if (m_aktualisiert || FontSize->value() <= 0)
        return;
    QTextCharFormat f;
    f.setFontPointSize(FontSize->value());
    Setze(f);
}

void Tfrm_textbaustein::BoldBtnClick() {
    if (m_aktualisiert)
        return;
    QTextCharFormat f;
    // Normal is set explicitly, because a merge leaves unset properties alone and bold text would
    // stay bold.
    f.setFontWeight(BoldBtn->isChecked() ? QFont::Bold : QFont::Normal);
    Setze(f);
}

void Tfrm_textbaustein::ItalicBtnClick() {
    if (m_aktualisiert)
        return;
    QTextCharFormat f;
    f.setFontItalic(ItalicBtn->isChecked());
    Setze(f);
}

void Tfrm_textbaustein::UnderlineBtnClick() {
    if (m_aktualisiert)
        return;
    QTextCharFormat f;
    f.setFontUnderline(UnderlineBtn->isChecked());
    Setze(f);
}

// Works on the current or selected paragraphs, not on characters; a tag other than 1 or 2 means
// left.
void Tfrm_textbaustein::Ausrichten(int tag) {
    if (m_aktualisiert)
        return;
    me_textbaustein->setAlignment(tag == 2 ? Qt::AlignHCenter : tag == 1 ? Qt::AlignRight : Qt::AlignLeft);
    // The three buttons are independent toggles, so clicking the lit one switches it off. Reading
    // the state back from the text lights the right one again and clears the others.
    SelectionChange();
}

void Tfrm_textbaustein::LeftBtnClick() { Ausrichten(LeftBtn->property("tag").toInt()); }
void Tfrm_textbaustein::CenterBtnClick() { Ausrichten(CenterBtn->property("tag").toInt()); }
void Tfrm_textbaustein::RightBtnClick() { Ausrichten(RightBtn->property("tag").toInt()); }

void Tfrm_textbaustein::BulletsBtnClick() {
    if (m_aktualisiert)
        return;
    QTextCursor c = me_textbaustein->textCursor();
    if (QTextList* liste = c.currentList()) {
        // Off: the paragraph leaves the list and keeps its indent of before.
        QTextBlockFormat b = c.blockFormat();
        // QTextList::remove adds the list's indent to the block, so the prepared format with
        // indent 0 is written after it. That format was read while the paragraph was still in the
        // list; without the object index of -1 it would put the paragraph back.
        liste->remove(c.block());
        b.setObjectIndex(-1);
        b.setIndent(0);
        c.setBlockFormat(b);
    } else {
        c.createList(QTextListFormat::ListDisc);
    }
    SelectionChange();
}

// Marks the entry that matches the text just before the menu opens; text without a brush counts as
// Automatic. The comparison by rgb() ignores transparency. Should a basic colour equal Automatic,
// both match, and the exclusive group leaves the later one, Automatic, checked.
void Tfrm_textbaustein::ColorMenuPopup() {
    const QColor farbe = Aktuell().foreground().style() == Qt::NoBrush ? Menuefarben(false).last().second : Aktuell().foreground().color();
    for (QAction* a : ColorMenu->actions())
        a->setChecked(a->data().value<QColor>().rgb() == farbe.rgb());
}

// Works like ColorMenuPopup, but a missing brush stands for the palette's Base colour.
void Tfrm_textbaustein::BackgroundMenuPopup() {
    const QColor farbe = Aktuell().background().style() == Qt::NoBrush ? Menuefarben(true).last().second : Aktuell().background().color();
    for (QAction* a : BackgroundMenu->actions())
        a->setChecked(a->data().value<QColor>().rgb() == farbe.rgb());
}

void Tfrm_textbaustein::FarbeClick(QAction* item, bool hintergrund) {
    if (m_aktualisiert)
        return;
    item->setChecked(true);
    // Automatic is applied as a concrete colour too, so the text has a brush of its own
    // afterwards.
    QTextCharFormat f;
    if (hintergrund)
        f.setBackground(item->data().value<QColor>());
    else
        f.setForeground(item->data().value<QColor>());
    Setze(f);
}

// A resize refreshes the bar from the text and leaves the document unchanged.
void Tfrm_textbaustein::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    SelectionChange();
}
