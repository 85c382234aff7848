// Launching programs and process helpers.
#pragma once

// Ends the own process at once with exit code 0: no finalisation, no saving, no message.
[[noreturn]] void TerminateSelf();
