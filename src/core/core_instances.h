#pragma once

// Registers the start-up instances that core provides (the till-settings holder, the database module).
void RegisterCoreInstances();
