#include "core/rules/regel.h"

#include "shell/fenster.h"
