#pragma once

// Registers the invoicing routine as the collective run and the repeat of the invoice page's
// collective-invoicing tab (documents/entry/sammelfakturalauf.h).
void RegisterSammelfakturaAusgabe();
