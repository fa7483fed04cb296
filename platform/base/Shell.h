#pragma once
// Opening a finished file with the desktop's viewer.
#include <string>

namespace kelvo {

// Starts "xdg-open FileName" detached, without a shell; nothing happens when
// the program is missing, and no result is reported.
void ShellOpen(const std::string& fileName);

}  // namespace kelvo
