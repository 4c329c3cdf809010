// The main program on the real system.
#include "main/program.h"
#include "platform/win32/win32_platform.h"
#include "ui/win32/win32_ui.h"

int main() {
    auto platform = platform::win32::makePlatform();
    auto backend = ui::win32::makeBackend(*platform);
    ui::Application app(*backend, *platform);
    zelvanor::Program program(app);
    return program.run();
}
