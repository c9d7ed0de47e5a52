#pragma once

// Registers what the data exchange offers the earlier subsystems: the ebInterface writers as the invoicing
// run's, the FatturaPA writer as the invoice save's, and the exports of the invoice overview. Called once at
// start-up by the program block.
void RegisterExchangeInstances();
