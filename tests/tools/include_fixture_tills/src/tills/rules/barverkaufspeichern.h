#pragma once

#include "tills/fiscal/belegfiskal.h"
