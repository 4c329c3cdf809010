/*
 * Checks that the launcher form stays hidden, opens the main executable beside its own path after
 * exactly one 1000 ms tick, then ends the application and disables Timer1 so no second open
 * follows.
 */
#include <gtest/gtest.h>

#include "launcher/unt_main.h"
#include "platform/winconst.h"
#include "tests/unit/ui_env.h"

namespace {

TEST(Launcher, OpensTheMainProgramBesideItAfterOneTickAndEnds) {
    zvtest::UiEnv env(zvtest::BackendKind::Headless);
    auto& m = *env.machine;
    m.ownExePath = "C:\\Apps\\Zelvanor\\Zelvanor_Start.exe";
    auto form = env.app->createForm<launcher::TZelvanor>(*env.app);
    EXPECT_FALSE(env.app->showMainForm);
    env.app->run();
    EXPECT_FALSE(form->visible());
    // 999 ms with no call, then 1 ms more with one, pins the tick to 1000 ms.
    env.driver->advance(999);
    EXPECT_TRUE(m.shellCalls.empty());
    env.driver->advance(1);
    ASSERT_EQ(m.shellCalls.size(), 1u);
    const auto& c = m.shellCalls[0];
    EXPECT_EQ(c.owner, form->handle());
    EXPECT_EQ(c.verb, "open");
    EXPECT_EQ(c.file, "C:\\Apps\\Zelvanor\\Zelvanor.exe");
    EXPECT_EQ(c.params, "");
    EXPECT_EQ(c.dir, "");
    EXPECT_EQ(c.show, platform::win::SW_SHOW);
    EXPECT_TRUE(env.app->terminated());
    EXPECT_FALSE(form->Timer1.enabled());
    env.driver->advance(5000);
    EXPECT_EQ(m.shellCalls.size(), 1u) << "no second tick";
    EXPECT_TRUE(env.driver->boxes().empty());
}

} // namespace
