#pragma once

// Registers the openers of the shell's forms that the main window reaches by class name (the forms' single
// instances register themselves where they are defined).
void RegisterShellInstances();
