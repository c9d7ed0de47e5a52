#pragma once

class QWidget;

// On a settings page that scrolls, the mouse wheel scrolls the page: spin boxes, drop-down lists and sliders
// below `bereich` (also those made later) change their value by the wheel only while they have the focus, and
// the wheel no longer gives them the focus. The filter lives as long as `bereich`.
void MausradNurMitFokus(QWidget* bereich);
