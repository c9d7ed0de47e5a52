#pragma once

// Registers the start-up instances of the application shell.
void RegisterShellInstances();
