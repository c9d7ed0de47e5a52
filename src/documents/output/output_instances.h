#pragma once

// Registers what the document output offers the earlier subsystems: the print, preview and mail routines
// with the editor's registry, and the clean-up of preview rows left by earlier runs as a step after every
// connect of the main database. Called once at start-up by the program block.
void RegisterOutputInstances();
