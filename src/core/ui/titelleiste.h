#pragma once

#include <QString>

class QWidget;

// A window never narrower than its title bar needs to show its title whole (the window's icon, the title and
// the three buttons of the bar): the window manager elides a title that does not fit ("Tische u... anlegen").
// Follows later changes of the title and of the layout; the filter lives as long as the window.
void TitelGanz(QWidget* fenster);
// The width a window needs for its title bar to show `titel` whole.
int TitelleistenBreite(const QString& titel);
