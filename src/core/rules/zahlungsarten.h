#pragma once

#include <QString>

// The payment kinds of a till receipt (its column Zahlungsart), as the till's lists, the customer master and
// the activity log name them.

// 0 "BARZAHLUNG", 1 "EC-CARD", 2 "KREDITKARTE", 3 "SCHECK", 4 "RECHNUNG", 5 "GUTSCHRIFT", 6 "CHIP-ZAHLUNG";
// empty for any other kind.
QString ArtZahlungText(int zahlungsart);
