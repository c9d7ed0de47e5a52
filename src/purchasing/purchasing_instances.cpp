#include "purchasing/purchasing_instances.h"

#include "purchasing/bestelldruck.h"

void RegisterPurchasingInstances() { RegisterBestelldruck(); }
