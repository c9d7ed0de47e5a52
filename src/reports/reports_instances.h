#pragma once

// Registers what the reports subsystem offers the earlier ones: the SMTP send dialog as the program's own
// mail dialog. Called once at start-up by the program block.
void RegisterReportsInstances();
