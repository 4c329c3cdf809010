#pragma once
// The platform services on the real system. Only the .cpp sees <windows.h>.
#include <memory>

#include "platform/platform.h"

namespace platform::win32 {

std::unique_ptr<Platform> makePlatform();

} // namespace platform::win32
