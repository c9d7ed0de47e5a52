#pragma once

#include "core/ui/knopf.h"
#include "tills/rules/barverkaufspeichern.h"
