#pragma once

#include <QIcon>

// The eight bullet pictures of the colour marks (Markierung 1 .. 8) of articles and customers; mark 0 and
// any other value have none.
QIcon MarkierungsBild(int markierung);
