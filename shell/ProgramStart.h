// The start of Vadelo: the application and its title, the fixed regional formats, the
// program folder as current directory, the main window and the list window, the
// single-instance check, the data module, every other window in its order, the message loop.
#pragma once

#include <filesystem>

#include "base/Prompter.h"

namespace orq::shell {

int RunVadelo(int argc, char** argv);

// The program once its application object exists and `folder` is the current directory:
// the main and list windows, the single-instance check, the data module, every other
// window, the message loop. A start-up that fails has shown its message and ends the
// program (1) before any window is made and before the close's purge could run on
// settings that were never read.
int RunProgram(const std::filesystem::path& folder, Prompter& prompter);

}  // namespace orq::shell
