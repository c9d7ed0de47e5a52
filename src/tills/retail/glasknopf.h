#pragma once

#include "core/rules/kassenartikel.h"

#include <QColor>
#include <QFont>
#include <QPushButton>
#include <QString>
#include <QStringList>

// A touch button of the tills' button panels: its caption, its Hint (the group or article number it stands
// for, "-1" when empty), its colour, an optional picture and the article snapshot of its article.
// Emptying a button keeps the snapshot; an empty button is known by its Hint.
// Its caption is an article's or group's name of any length: it wraps between words onto as many lines as the
// button holds and shrinks when it needs to (PasseBeschriftungEin), so the button's size never follows its
// caption and a panel of buttons keeps the size its layout gives it.
class TGlasKnopf : public QPushButton {
    Q_OBJECT
    // the font the caption is drawn in now; read by the geometry checks
    Q_PROPERTY(QFont Beschriftungsschrift READ Beschriftungsschrift)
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

    // The caption's room inside the button's frame, beside a picture.
    QRect Beschriftungsfeld() const;
    QFont Beschriftungsschrift() const;

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QColor m_farbe;
};

// A touch button's caption laid out into a field: lines break between words only, never inside one. The
// caption keeps the button's font when its lines fit; otherwise it shrinks step by step down to
// kKleinsteBeschriftung points until every word fits the width and the lines the height. A word wider than the
// field even then shrinks the caption further until it fits on its line; lines beyond the field's height are
// left off and the last one shown ends in "…".
constexpr double kKleinsteBeschriftung = 7.0;
struct TKnopfBeschriftung {
    QFont Schrift;
    QStringList Zeilen;
};
TKnopfBeschriftung PasseBeschriftungEin(const QString& text, const QFont& schrift, const QSize& feld);

// A colour stored as the articles keep it (red in the low byte, as ButtonFarbe).
QColor AusTColor(int farbe);
