#pragma once

#include <QStringList>

// The named statements the waiter phones send to their database bridge, one "name=statement" line each, in
// their fixed order (the settings form's hidden memo, the bridge's settings file). The phone app relies on
// the names, the order and the parameters.
QStringList HandyAbfragen();
