#pragma once

// Registers the start-up instances that core provides (the till-settings holder).
void RegisterCoreInstances();
