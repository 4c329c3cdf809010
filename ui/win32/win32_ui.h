#pragma once
// The class library on real windows. Only the .cpp files see <windows.h>.
#include <memory>

#include "platform/platform.h"
#include "ui/backend.h"
#include "ui/driver.h"

namespace ui::win32 {

std::unique_ptr<ui::Backend> makeBackend(platform::Platform& p);
// Drives the real windows with real input messages, for tests.
std::unique_ptr<ui::Driver> makeDriver(ui::Application& app, ui::Backend& backend);

} // namespace ui::win32
