#pragma once

// Puts what purchasing offers the rest of the program into the registries of the earlier subsystems: the
// print and preview routines of purchase orders into the document output's registry. The data modules
// register their factories where they are defined.
void RegisterPurchasingInstances();
