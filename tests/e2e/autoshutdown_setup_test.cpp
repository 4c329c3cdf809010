// The real auto-shutdown setup under Wine: opened from the main window's
// menu, the stored header shown, days, time and a switch changed through the
// real controls and saved, the reminder records left as they were.
#include "program_fixture.h"

namespace e2e {
namespace {

class AutoShutdownSetupTest : public ProgramTest {};

// The stored file is a five-line header (week days Sunday first, the shutdown time, then the three
// switches that the test finds as cb_10m, cb_shutsound and cb_cancel) followed by two four-line
// reminder records, which Save is expected to leave byte for byte as they were.
TEST_F(AutoShutdownSetupTest, SaveWritesTheHeaderFromTheRealControlsAndKeepsTheRecords) {
    std::string folder = freshInstall();
    const std::string rem = joinPath(folder, "profiles\\Default.rem");
    const std::vector<std::string> records{"08:15", "1", "0111110", "Stand up", "21:45", "0", "1000001", "Call home"};
    std::vector<std::string> stored{"0000000", "22:30", "1", "1", "1"};
    stored.insert(stored.end(), records.begin(), records.end());
    ASSERT_TRUE(writeBytes(rem, crlfLines(stored)));

    Proc* program = nullptr;
    HWND main = startStopped(folder, at("10:00:00"), &program);
    ASSERT_TRUE(main);
    const DWORD pid = program->pid();
    // The menu's published items are put anew after Stop; retried until seen.
    ASSERT_TRUE(waitFor([&] { return postMenuCommand(main, "Auto shutdown"); }));
    HWND dialog = findForm("frm_autoShutdown", pid);
    ASSERT_TRUE(dialog && waitFor([&] { return isVisible(dialog) && isEnabled(dialog); }))
        << "the setup did not open";
    EXPECT_EQ(captionOf(dialog), "Auto shutdown setup");
    HWND save = findControl(dialog, "btn_save");
    // The dialog may show before Save is enabled, so the test polls for it instead of clicking at
    // once.
    ASSERT_TRUE(save && waitFor([&] { return isEnabled(save); })) << "Save is locked while stopped";

    // A new profile's header: no day, 22:30, all three switches on.
    const char* const days[] = {"cb_sun", "cb_Mon", "cb_Tue", "cb_wed", "cb_Thu", "cb_fri", "cb_sat"};
    for (const char* d : days) EXPECT_FALSE(isChecked(findControl(dialog, d))) << d;
    HWND hour = findControl(dialog, "cbb_endhour"), minute = findControl(dialog, "cbb_endminute");
    ASSERT_TRUE(hour && minute);
    EXPECT_EQ(comboItems(hour).size(), 24u);
    EXPECT_EQ(comboItems(minute).size(), 12u);
    // "22:30" maps to index 22 in a 24-entry hour list (0 to 23) and to index 6 in a 12-entry
    // minute list, which steps by five minutes (30 / 5 = 6).
    EXPECT_EQ(comboIndex(hour), 22);
    EXPECT_EQ(comboIndex(minute), 6);
    for (const char* s : {"cb_10m", "cb_shutsound", "cb_cancel"}) EXPECT_TRUE(isChecked(findControl(dialog, s))) << s;
    EXPECT_TRUE(samePath(controlText(dialog, "lb_sound"), joinPath(folder, "sound\\shutd.wav")))
        << controlText(dialog, "lb_sound");

    // With Sunday first, checking Monday, Wednesday and Saturday sets positions 1, 3 and 6, giving
    // the "0101001" expected in the written header.
    for (const char* d : {"cb_Mon", "cb_wed", "cb_sat"}) {
        HWND b = findControl(dialog, d);
        ASSERT_TRUE(b) << d;
        click(b);
        EXPECT_TRUE(waitFor([&] { return isChecked(b); })) << d << " did not check";
    }
    // Hour index 7 and minute index 9 (9 x 5 = 45) give the "07:45" that Save should write.
    selectComboItem(hour, 7);
    selectComboItem(minute, 9); // "45"
    EXPECT_TRUE(waitFor([&] { return comboIndex(hour) == 7 && comboIndex(minute) == 9; }));
    HWND tenMinutes = findControl(dialog, "cb_10m");
    ASSERT_TRUE(tenMinutes);
    click(tenMinutes);
    EXPECT_TRUE(waitFor([&] { return !isChecked(tenMinutes); })) << "cb_10m did not uncheck";

    click(save);
    MessageBoxInfo box = waitMessageBox(pid);
    ASSERT_TRUE(box) << "no box after Save";
    EXPECT_EQ(box.caption, "Zelvanor");
    EXPECT_EQ(box.text, "Saved.");
    ASSERT_TRUE(answerMessageBox(box, IDOK));

    std::vector<std::string> written{"0101001", "07:45", "0", "1", "1"};
    written.insert(written.end(), records.begin(), records.end());
    EXPECT_EQ(readBytes(rem).value_or("<missing>"), crlfLines(written));
    EXPECT_TRUE(isVisible(dialog)) << "the dialog stays open after Save";

    // Closing the dialog must not write again, and must not end the program.
    click(findControl(dialog, "btn_Cancel"));
    EXPECT_TRUE(waitFor([&] { return !isVisible(dialog); })) << "Close did not close";
    EXPECT_EQ(readBytes(rem).value_or("<missing>"), crlfLines(written));
    EXPECT_TRUE(program->running());
}

} // namespace
} // namespace e2e
