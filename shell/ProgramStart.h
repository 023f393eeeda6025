// The start of Vadelo: the application and its title, the fixed regional formats, the
// program folder as current directory, the main window and the list window, the
// single-instance check, the data module, every other window in its order, the message loop.
#pragma once

#include <filesystem>

namespace orq::shell {

// The program folder: ORQ_HOME when set, else the folder of the program file.
std::filesystem::path ProgramFolder();

int RunVadelo(int argc, char** argv);

}  // namespace orq::shell
