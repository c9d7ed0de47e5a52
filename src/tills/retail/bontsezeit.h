#pragma once

#include <QList>
#include <QVariantMap>

// A receipt the TSE recorded prints the start of its TSE transaction as its time (field 7 of the QR text in
// JWSSignatur, local time), so paper, TSE and DSFinV-K name one moment: the rows (names in lower case, as the
// print reads them) with that time as their Erfassung; rows without a TSE code keep theirs. Both tills print so.
QList<QVariantMap> MitTseZeit(QList<QVariantMap> zeilen);
