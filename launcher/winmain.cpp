// The launcher on the real system.
#include "launcher/unt_main.h"
#include "platform/win32/win32_platform.h"
#include "ui/win32/win32_ui.h"

int main() {
    auto platform = platform::win32::makePlatform();
    auto backend = ui::win32::makeBackend(*platform);
    ui::Application app(*backend, *platform);
    return launcher::run(app);
}
