// The start of Tactora, the live-scan set-up program: the device layer, the splash window,
// the data module over the program folder, and the live-scan configuration window with the
// readers' panel (the readers libfprint sees and a test press) as the program's only window;
// the program ends when that window closes. Unlike Vadelo it keeps the directory it was
// started in (the device layer's ScannerConfig.CFG is read there), sets no application title
// and identifies nobody.
#pragma once

namespace orq::shell {

int RunTactora(int argc, char** argv);

}  // namespace orq::shell
