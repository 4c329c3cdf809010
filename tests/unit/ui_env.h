/*
 * Builds one complete UI stack for a test: a platform, a back end over it, an Application over
 * both, and a driver that scripts the user's answers. The headless kind owns a fake machine. The
 * Win32 kind is compiled only with ZV_WIN32_SUITE and takes its platform, back end and driver from
 * the Win32 factories. Members are destroyed in reverse declaration order, so the driver goes
 * first and the platform last, each after everything built over it.
 */
#pragma once
// A class-library environment for the behaviour suite: the headless back end
// on a fake machine, or (cross-built) the Win32 back end on the real system.
#include <memory>
#include <string>

#include "platform/fake/fake_machine.h"
#include "ui/backend.h"
#include "ui/driver.h"
#include "ui/headless/headless.h"
#include "ui/ui.h"

#ifdef ZV_WIN32_SUITE
#include "platform/win32/win32_platform.h"
#include "ui/win32/win32_ui.h"
#endif

namespace zvtest {

enum class BackendKind { Headless, Win32 };

inline std::string backendName(BackendKind k) { return k == BackendKind::Headless ? "Headless" : "Win32"; }

struct UiEnv {
    std::unique_ptr<platform::fake::FakeMachine> machine; // headless only
    std::unique_ptr<platform::Platform> realPlatform;     // Win32 only
    std::unique_ptr<ui::Backend> backend;
    std::unique_ptr<ui::Application> app;
    std::unique_ptr<ui::Driver> driver;

    explicit UiEnv(BackendKind kind) {
        if (kind == BackendKind::Headless) {
            machine = std::make_unique<platform::fake::FakeMachine>();
            auto be = std::make_unique<ui::headless::HeadlessBackend>(*machine);
            // The driver needs the concrete HeadlessBackend, but after the move the member holds
            // only the ui::Backend base, so the typed pointer is kept first.
            auto* raw = be.get();
            backend = std::move(be);
            app = std::make_unique<ui::Application>(*backend, *machine);
            driver = std::make_unique<ui::headless::HeadlessDriver>(*app, *raw);
        } else {
#ifdef ZV_WIN32_SUITE
            realPlatform = platform::win32::makePlatform();
            backend = ui::win32::makeBackend(*realPlatform);
            app = std::make_unique<ui::Application>(*backend, *realPlatform);
            driver = ui::win32::makeDriver(*app, *backend);
#endif
        }
        // Both kinds get this title; the services test expects it as the caption of a plain
        // message box.
        app->setTitle("Zelvanor");
    }
    // Only the headless branch sets machine, so its presence picks the fake. The cast gives both
    // arms of the conditional the same Platform& type.
    platform::Platform& platform() { return machine ? static_cast<platform::Platform&>(*machine) : *realPlatform; }
};

} // namespace zvtest
