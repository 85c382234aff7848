// The progress window's routines. The window itself (a small wait window above the others)
// comes with the follower controls; until then there is no progress window, and the routines
// that the program already calls have nothing to do.
#pragma once

// Shows the progress window again when it is active but hidden (the main form calls it when it
// is restored from the minimized state).
void ReshowProgressWindow();
