// Vadelo: the regional office client.
#include "shell/ProgramStart.h"

int main(int argc, char** argv) { return orq::shell::RunVadelo(argc, argv); }
