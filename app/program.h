#pragma once
// The program entry's work, apart from main() so that tests can run it on fakes.

#include "app/platform_services.h"

// Creates the main window, shows it and runs the loop until the program is
// ended. Returns the exit status: 0, or 1 when start-up could not go on.
int RunHalvorne(PlatformServices& platform);
