#pragma once

#include <QString>
#include <functional>

class QWidget;

// The on-screen keyboard as the floor plan and its dialogs ask it: shown modally with `vorgabe` in its field;
// the answer is KeyboardText, "-1" when it was cancelled. Forms keep it as a replaceable member, so tests
// type without a window.
using TTastaturAufruf = std::function<QString(QWidget* parent, const QString& vorgabe)>;
QString ZeigeTastatur(QWidget* parent, const QString& vorgabe);

inline const QString kTastaturAbgebrochen = QStringLiteral("-1");
