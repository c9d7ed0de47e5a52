#pragma once

// The customer monitor as the till's device: opened on the configured screen with the till, fed with the
// amounts and the keyed lines whenever the sale goes on, switched to the slide show after a sale, closed
// with the till. Registers the customer-monitor calls of KassenGeraete().
void RegisterKundenmonitor();
