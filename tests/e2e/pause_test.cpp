// A one-minute pause in the real main program under Wine: chosen in the real
// pause dialog, the hosts block reduced, the countdown in the main window,
// and enforcement with the session's hosts back by itself after the minute.
#include "program_fixture.h"

#include <cctype>

namespace e2e {
namespace {

class PauseTest : public ProgramTest {};

TEST_F(PauseTest, OneMinutePauseStopsEnforcementAndRunComesBackByItself) {
    ASSERT_TRUE(writeHosts(UserHosts));
    Session s;
    s.hosts = "www.pause.test;";
    std::string folder = freshInstall({s});
    Proc* program = nullptr;
    HWND main = startProgram(folder, at("10:00:00"), &program);
    ASSERT_TRUE(main);

    const std::string blocked = UserHostsKept + hostsBlock({"www.pause.test"});
    const std::string paused = UserHostsKept + hostsBlock({});
    auto runEnabled = [&] {
        auto run = menuItem(main, "Run");
        return run && run->enabled;
    };
    ASSERT_TRUE(waitFor([&] { return hosts() == blocked; })) << hosts().value_or("<no hosts file>");
    ASSERT_FALSE(runEnabled());

    ASSERT_TRUE(postMenuCommand(main, "Pause"));
    HWND dlg = findForm("frm_pause", program->pid());
    ASSERT_TRUE(dlg && waitFor([&] { return isVisible(dlg) && isEnabled(dlg); })) << "no pause dialog";
    EXPECT_EQ(captionOf(dlg), "Pause");
    HWND minutes = findControl(dlg, "cbox_pause");
    ASSERT_TRUE(minutes);
    EXPECT_EQ(comboItems(minutes), (std::vector<std::string>{"1", "2", "3", "4", "5", "6", "7", "8", "9", "10"}));
    EXPECT_EQ(comboIndex(minutes), 4);
    selectComboItem(minutes, 0);
    click(findControl(dlg, "btn_ok"));
    EXPECT_TRUE(waitFor([&] { return !isVisible(dlg); })) << "the dialog stayed open";

    EXPECT_TRUE(waitFor([&] { return hosts() == paused; })) << hosts().value_or("<no hosts file>");
    EXPECT_TRUE(waitFor(runEnabled)) << "Run is not enabled during the pause";
    auto stop = menuItem(main, "Stop"), pause = menuItem(main, "Pause");
    ASSERT_TRUE(stop && pause);
    EXPECT_FALSE(stop->enabled);
    EXPECT_FALSE(pause->enabled);
    // "Countdown  00:00:ss" at the note timer's next tick, below one minute.
    auto countingDown = [&] {
        const std::string t = controlText(main, "lb_today");
        return t.size() == 19 && t.compare(0, 17, "Countdown  00:00:") == 0 && std::isdigit(t[17]) &&
               std::isdigit(t[18]);
    };
    EXPECT_TRUE(waitFor(countingDown)) << controlText(main, "lb_today");
    EXPECT_EQ(controlText(main, "gb_today"), "Pause for 1 minute");
    EXPECT_EQ(controlText(main, "lb_running"), "No Run");

    // Back by itself once the minute is over.
    EXPECT_TRUE(waitFor([&] { return !runEnabled(); }, 60000 + DefaultTimeoutMs))
        << "no Run after the pause; " << controlText(main, "lb_today");
    EXPECT_TRUE(waitFor([&] { return hosts() == blocked; })) << hosts().value_or("<no hosts file>");
    EXPECT_TRUE(waitFor([&] { return controlText(main, "gb_today") == "Today"; })) << controlText(main, "gb_today");
    pause = menuItem(main, "Pause");
    ASSERT_TRUE(pause);
    EXPECT_TRUE(pause->enabled);
}

} // namespace
} // namespace e2e
