#pragma once
// Ending programs by image name, and the privilege that lets the program end
// elevated ones.
#include <string>

#include "platform/platform.h"

namespace zelvanor {

// Terminates every process whose image name equals name, ASCII case ignored;
// the result of the last attempt (false when none matched).
bool KillProcessByName(platform::Platform& p, const std::string& name);
bool EnableDebugPrivilege(platform::Platform& p);

} // namespace zelvanor
