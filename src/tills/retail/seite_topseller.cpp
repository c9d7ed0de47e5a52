#include "tills/retail/seite_topseller.h"

TSeiteTopseller::TSeiteTopseller(Tfrm_barverkauf& kasse, QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("ts_topseller"));
    Q_UNUSED(kasse);
}
