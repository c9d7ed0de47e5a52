#include "tills/rules/barverkaufspeichern.h"

#include "tills/retail/frm_barverkauf.h"
