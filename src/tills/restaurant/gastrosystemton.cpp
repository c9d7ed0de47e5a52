// The error tone of the restaurant's devices (gastrogeraete.h) beeps with the system's beep, which only a
// program with widgets has: registered while the program loads.
#include "tills/rules/gastrogeraete.h"

#include <QApplication>

[[maybe_unused]] static const bool rv_gastro_systemton = [] {
    RegisterSystemton([] { QApplication::beep(); });
    return true;
}();
