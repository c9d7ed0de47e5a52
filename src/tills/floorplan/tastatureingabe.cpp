/*
 * Runs the keyboard dialog modally and returns the text left in the session.
 */
#include "tills/floorplan/tastatureingabe.h"

#include "core/session.h"
#include "tills/retail/frm_tastatur.h"

#include <QLineEdit>

QString ZeigeTastatur(QWidget* parent, const QString& vorgabe) {
    // Preset to cancelled, so an earlier answer cannot be returned as this one.
    Session().KeyboardText = kTastaturAbgebrochen;
    Tfrm_tastatur tastatur(parent);
    tastatur.ed_text->setText(vorgabe);
    tastatur.exec();
    return Session().KeyboardText;
}
