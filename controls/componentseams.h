// Hooks the component library into the utility library, which sits below it and reaches the
// task dialog and the dark variant only through its seams (util/mytool_seams.h). The program
// installs them once at start-up, before its first form.
#pragma once

void InstallComponentSeams();
