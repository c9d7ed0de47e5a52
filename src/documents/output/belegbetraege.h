#pragma once

// The money rules of the documents live in documents/entry, so the invoice save of the editor computes the
// totals it stores with the same rules the reports print with. Kept for callers that include this name.
#include "documents/entry/belegbetraege.h"
