#pragma once

#include "tills/fiscal/kassentse.h"

// The tests' own TSEs report a state, as the program's TSE does after its start: the tills take whether their
// TSE is ready from it (never from a caption). "TSE OK" unless a test sets another.
struct TTestTseBasis : TKassenTse {
    TTseZustand TestZustand = [] {
        TTseZustand z;
        z.Status = TTseStatus::Ok;
        return z;
    }();
    const TTseZustand& Zustand() const override { return TestZustand; }
};
