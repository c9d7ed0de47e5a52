#pragma once

#include <QColor>
#include <QWidget>

class QAction;
class QFontComboBox;
class QMenu;
class QSpinBox;
class QTextCharFormat;
class QTextEdit;
class QToolButton;

// The rich-text editor of the offers' text blocks: the format bar `FormatBar` above the rich edit
// `me_textbaustein` (no word wrap). The bar acts on the current text attributes: the selection's when at
// least one character is selected, else those the next typed text gets. Whenever the selection moves the
// bar shows the attributes found there; while it does so, its own actions do nothing.
class Tfrm_textbaustein : public QWidget {
    Q_OBJECT
public:
    explicit Tfrm_textbaustein(QWidget* parent = nullptr);

    QWidget* FormatBar = nullptr;
    QFontComboBox* FontName = nullptr;
    QSpinBox* FontSize = nullptr;  // from 1, default 10
    QToolButton* BoldBtn = nullptr;
    QToolButton* ItalicBtn = nullptr;
    QToolButton* UnderlineBtn = nullptr;
    QToolButton* ColorBtn = nullptr;
    QToolButton* BackgroundBtn = nullptr;
    QToolButton* LeftBtn = nullptr;    // tag 0
    QToolButton* CenterBtn = nullptr;  // tag 2
    QToolButton* RightBtn = nullptr;   // tag 1
    QToolButton* SuperscriptBtn = nullptr;  // shows the state only
    QToolButton* SubscriptBtn = nullptr;    // shows the state only
    QToolButton* BulletsBtn = nullptr;
    QMenu* ColorMenu = nullptr;
    QMenu* BackgroundMenu = nullptr;
    QTextEdit* me_textbaustein = nullptr;

    // The 17 items of a colour menu: the sixteen basic colours and "Automatic", the window's text colour
    // (font) or the window's colour (background). Each item holds its colour.
    static QList<QPair<QString, QColor>> Menuefarben(bool hintergrund);

public Q_SLOTS:
    void SelectionChange();
    void FontNameChange();
    void FontSizeChange();
    void BoldBtnClick();
    void ItalicBtnClick();
    void UnderlineBtnClick();
    void LeftBtnClick();
    void CenterBtnClick();
    void RightBtnClick();
    void BulletsBtnClick();
    void ColorMenuPopup();
    void BackgroundMenuPopup();
    // A colour item clicked: marks it and sets its colour on the current attributes.
    void FarbeClick(QAction* item, bool hintergrund);

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    QToolButton* Knopf(const char* name, const QString& text, const QString& hinweis, bool umschalter);
    QMenu* Farbmenue(const char* name, bool hintergrund);
    void Ausrichten(int tag);
    // The current text attributes: the selection's, or those of the text typed next.
    QTextCharFormat Aktuell() const;
    void Setze(const QTextCharFormat& format);

    bool m_aktualisiert = false;  // the bar is being refreshed: its actions do nothing
};
