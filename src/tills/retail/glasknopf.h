#pragma once

#include "core/rules/kassenartikel.h"

#include <QColor>
#include <QPushButton>
#include <QString>

// A touch button of the tills' button panels: its caption, its Hint (the group or article number it stands
// for, "-1" when empty), its colour, an optional picture and the article snapshot of its article.
// Emptying a button keeps the snapshot; an empty button is known by its Hint.
// Its caption is an article's or group's name of any length: it wraps onto as many lines as the button holds
// (a word longer than the button breaks where it must), so the button's size never follows its caption and a
// panel of buttons keeps the size its layout gives it.
class TGlasKnopf : public QPushButton {
    Q_OBJECT
public:
    TGlasKnopf(QWidget* parent, const char* name);

    TArtikelDatenX Artikeldaten;
    QString Hint = QStringLiteral("-1");

    bool Leer() const;
    QColor BackColor() const { return m_farbe; }
    void SetBackColor(const QColor& farbe);
    // The picture from a file; a file that cannot be read leaves the picture as it was.
    void SetPicture(const QString& datei);
    void ClearPicture();
    bool HasPicture() const { return !icon().isNull(); }

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QColor m_farbe;
};

// A colour stored as the articles keep it (red in the low byte, as ButtonFarbe).
QColor AusTColor(int farbe);
