// Tactora: the live-scan set-up program delivered with Vadelo.
#include "shell/TactoraStart.h"

int main(int argc, char** argv) { return orq::shell::RunTactora(argc, argv); }
