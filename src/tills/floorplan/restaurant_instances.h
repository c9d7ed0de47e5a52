#pragma once

struct TKassenAufruf;

// The restaurant's floor plan as the till the shell's "Gastro-Kasse" opens.
void OeffneTischplan(const TKassenAufruf& aufruf);
void RegisterRestaurantInstances();
