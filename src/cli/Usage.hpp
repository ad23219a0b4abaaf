// The usage text, shown with no arguments and by --help.
#pragma once

namespace korvo {

void printUsage();

}  // namespace korvo
