#pragma once

#include <QPixmap>
#include <QString>

class QColor;
class QLabel;

// The bullet (12 x 12 pixels, transparent around it) that marks rows in the overviews' marker columns and
// their legends.
QPixmap ZeilenBullet(const QColor& farbe);

// Loads the picture named `path` (see ResolveBildPfad) into `image` and sizes the control to fit the box:
// its own size when it fits, else scaled by FitBitmapSize. The control's position stays. Clears the picture
// first; errors leave the control as far as it got.
void LoadPictureScaled(const QString& path, QLabel* image, int maxWidth, int maxHeight);
