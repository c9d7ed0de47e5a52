#pragma once

// Registers what the retail till offers the rest of the program: the till launcher of the main window's
// "Shop-Kasse" and of the start-up, the receiver of a till sale made from an order, and the keys of the
// till's secrets. Called once at start-up by the program block.
void RegisterRetailInstances();

// Opens the retail till as the main window does: a new till, the seller of a logged-in employee, shown
// modally; freed when it closes.
void OeffneLadenkasse(bool automatisch);

// Drives the pole display and the cash drawer of this workstation through the till's devices
// (`KassenGeraete()`): serial display or display report, drawer signal and drawer escape.
void RegisterKassenperipherie();

// The till as the target of the customer master's hand-over (caller 12) and of the article list picker.
void RegisterBonZeilenZiele();
