#pragma once

#include <QWidget>

class QActionGroup;
class QFontComboBox;
class QMenu;
class QSpinBox;
class QTextCharFormat;
class QTextEdit;
class QToolButton;

// The format bar above a formatted text field (letterheads and the other rich texts of the program): font
// (default "Arial"), size (from 1, default 10), bold, italic, underline, text and background colour (the
// sixteen basic colours and "Automatic", which leaves the colour to the window) and left, centred and right
// alignment. Superscript, subscript and bullets only show the state at the caret.
//
// Formatting applies to the selection, or to the word at the caret when nothing is selected. Whenever the
// selection moves, the bar shows the attributes found there without applying them back.
class TFormatLeiste : public QWidget {
    Q_OBJECT
public:
    explicit TFormatLeiste(QTextEdit* editor, QWidget* parent = nullptr);

    QFontComboBox* cb_schriftart = nullptr;
    QSpinBox* ed_schriftgroesse = nullptr;
    QToolButton* btn_fett = nullptr;
    QToolButton* btn_kursiv = nullptr;
    QToolButton* btn_unterstrichen = nullptr;
    QToolButton* btn_textfarbe = nullptr;
    QToolButton* btn_hintergrundfarbe = nullptr;
    QToolButton* btn_links = nullptr;
    QToolButton* btn_zentriert = nullptr;
    QToolButton* btn_rechts = nullptr;
    QToolButton* btn_hochgestellt = nullptr;
    QToolButton* btn_tiefgestellt = nullptr;
    QToolButton* btn_aufzaehlung = nullptr;
    QMenu* mnu_textfarbe = nullptr;
    QMenu* mnu_hintergrundfarbe = nullptr;

    // Applies `format` to the selection, or to the word at the caret.
    void Anwenden(const QTextCharFormat& format);
    // Takes a character attribute (QTextFormat property) off the selection, or off the word at the caret.
    void Entfernen(int eigenschaft);
    // Shows the attributes at the caret.
    void ZeigeFormat();

private:
    QToolButton* Knopf(const char* name, const QString& text, const QString& hinweis, bool nurAnzeige = false);
    QMenu* Farbmenue(const char* name, bool hintergrund);

    QTextEdit* m_editor;
};
