#pragma once

// Registers what the reports subsystem offers the earlier ones: the SMTP send dialog as the program's own
// mail dialog, and the openers of its forms. Called once at start-up by the program block.
void RegisterReportsInstances();
