#pragma once

#include "core/ui/knopf.h"
#include "documents/rules/speichern.h"
