// The session editor and the session list of the real main program: a
// session added, refused, edited and deleted through the real windows, and
// the profile's session file after each step.
#include "program_fixture.h"

#include <cstdlib>

namespace e2e {
namespace {

using Lines = std::vector<std::string>;

// The six lines a session takes in Default.db, in this order: start, end, days, mode, programs and
// hosts.
Lines rec(const Session& s) { return {s.start, s.end, s.days, s.mode, s.programs, s.hosts}; }
// Takes the left list by value and appends the right one, so records can be joined into one
// expected file.
Lines operator+(Lines a, const Lines& b) {
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

class SessionTest : public ProgramTest {
protected:
    // A missing file becomes the single line "<missing>", so the comparison fails with a readable
    // reason.
    static Lines sessionFile(const std::string& folder) {
        return splitLines(readBytes(joinPath(folder, "profiles\\Default.db")).value_or("<missing>"));
    }

    // Started at 10:00 and stopped, so the editing buttons take clicks.
    HWND startStopped(const std::string& folder, DWORD& pid) {
        Proc* program = nullptr;
        HWND main = ProgramTest::startStopped(folder, at("10:00:00"), &program);
        if (main) pid = program->pid();
        return main;
    }

    // Add and Edit both open the form frm_sessionAdd; the caption tells them apart.
    static HWND openEditor(HWND main, DWORD pid, const std::string& button) {
        return openDialog(main, pid, button, "frm_sessionAdd");
    }

    // The four combo indexes: start hour, start minute, end hour, end minute. A minute index is
    // the minutes divided by five, so 13:30 gives 13 and 6.
    static std::vector<int> picked(HWND editor) {
        std::vector<int> v;
        for (const char* n : {"cbb_starthour", "cbb_startMinute", "cbb_endHour", "cbb_endMinute"})
            v.push_back(comboIndex(findControl(editor, n)));
        return v;
    }

    static bool closed(HWND d) {
        return waitFor([&] { return !isVisible(d); });
    }
};

TEST_F(SessionTest, AddedThroughTheEditorAndAnOverlapRefused) {
    const Session first{"08:00", "09:00", "0111110", "1", "a.exe;", "www.a.com;"};
    std::string folder = freshInstall({first});
    DWORD pid = 0;
    HWND main = startStopped(folder, pid);
    ASSERT_TRUE(main);

    HWND editor = openEditor(main, pid, "btn_sessionAdd");
    ASSERT_TRUE(editor);
    EXPECT_EQ(captionOf(editor), "Add Session");
    RECT c, w;
    GetClientRect(editor, &c);
    EXPECT_EQ(c.right, 292);
    EXPECT_EQ(c.bottom, 126);
    EXPECT_FALSE(GetWindowLongA(editor, GWL_STYLE) & WS_THICKFRAME) << "a fixed dialog border";
    GetWindowRect(editor, &w);
    // Centred means left equals (screen width minus window width) / 2, allowing one pixel for
    // rounding.
    EXPECT_LE(std::abs(w.left - (GetSystemMetrics(SM_CXSCREEN) - (w.right - w.left)) / 2), 1) << "centred";
    EXPECT_LE(std::abs(w.top - (GetSystemMetrics(SM_CYSCREEN) - (w.bottom - w.top)) / 2), 1);
    EXPECT_EQ(comboItems(findControl(editor, "cbb_endHour")).size(), 24u);
    EXPECT_EQ(comboItems(findControl(editor, "cbb_startMinute")).back(), "55");
    // Every list shows the start hour 10 with minute 0 because the program was started at 10:00.
    EXPECT_EQ(picked(editor), (std::vector<int>{10, 0, 10, 0})) << "the hour the program started at";

    pickSessionTimes(editor, "12:05", "13:30");
    ASSERT_TRUE(waitFor([&] { return picked(editor) == std::vector<int>{12, 1, 13, 6}; }));
    click(findControl(editor, "btn_ok"));
    ASSERT_TRUE(closed(editor));
    HWND list = findControl(main, "lb_sessionList");
    EXPECT_TRUE(waitFor([&] { return listItems(list) == Lines{"08:00-09:00", "12:05-13:30"}; }));
    EXPECT_EQ(listIndex(list), 1) << "the new session is selected";
    // A new session is appended after the first with all days set, mode "0" and no programs or
    // hosts.
    const Lines added = rec(first) + Lines{"12:05", "13:30", "1111111", "0", "", ""};
    EXPECT_EQ(sessionFile(folder), added);
    for (const char* day : {"cb_sun", "cb_Mon", "cb_sat"}) EXPECT_TRUE(isChecked(findControl(main, day))) << day;
    EXPECT_TRUE(isChecked(findControl(main, "rb_blockMode")));
    EXPECT_TRUE(listItems(findControl(main, "lbox_processList")).empty());

    // Refused: its message, the editor stays open, nothing is written.
    editor = openEditor(main, pid, "btn_sessionAdd");
    ASSERT_TRUE(editor);
    // The lists reopen on the last times chosen, 12:05 and 13:30.
    EXPECT_EQ(picked(editor), (std::vector<int>{12, 1, 13, 6})) << "the lists keep the last choice";
    pickSessionTimes(editor, "07:30", "08:30");
    // 07:30–08:30 ends inside 08:00–09:00, so adding it is refused.
    ASSERT_TRUE(waitFor([&] { return picked(editor) == std::vector<int>{7, 6, 8, 6}; }));
    click(findControl(editor, "btn_ok"));
    MessageBoxInfo box = waitMessageBox(pid);
    ASSERT_TRUE(box);
    EXPECT_EQ(box.caption, "Zelvanor");
    EXPECT_EQ(box.text, "Failed - end time overlaped with session 08:00:09:00");
    ASSERT_TRUE(answerMessageBox(box, IDOK));
    EXPECT_TRUE(isVisible(editor)) << "the editor stays open";
    EXPECT_EQ(sessionFile(folder), added);
    click(findControl(editor, "btn_cancel"));
    ASSERT_TRUE(closed(editor));
    // Cancel after a refusal still leaves the file as it was.
    EXPECT_EQ(sessionFile(folder), added);
    EXPECT_EQ(listItems(list), (Lines{"08:00-09:00", "12:05-13:30"}));
}

TEST_F(SessionTest, EditedAndDeletedThroughTheRealWindows) {
    const Session first{"08:00", "09:00", "1111111", "0", "", ""};
    const Session second{"12:00", "13:00", "0111110", "1", "a.exe;", "www.a.com;"};
    std::string folder = freshInstall({first, second});
    DWORD pid = 0;
    HWND main = startStopped(folder, pid);
    ASSERT_TRUE(main);
    HWND list = findControl(main, "lb_sessionList");
    ASSERT_TRUE(list);

    selectListItem(list, 1);
    ASSERT_TRUE(waitFor([&] { return isChecked(findControl(main, "rb_dedicatedMode")); })) << "the session is shown";
    HWND editor = openEditor(main, pid, "btn_edit");
    ASSERT_TRUE(editor);
    EXPECT_EQ(captionOf(editor), "Edit Session");
    EXPECT_EQ(picked(editor), (std::vector<int>{12, 0, 13, 0}));
    pickSessionTimes(editor, "07:00", "07:45");
    // 07:45 gives end minute index 9 (45 / 5).
    ASSERT_TRUE(waitFor([&] { return picked(editor) == std::vector<int>{7, 0, 7, 9}; }));
    click(findControl(editor, "btn_ok"));
    ASSERT_TRUE(closed(editor));
    Session moved = second;
    moved.start = "07:00";
    moved.end = "07:45";
    // The edit rewrites the record in place, so the file and list keep 08:00 before 07:00.
    EXPECT_TRUE(waitFor([&] { return sessionFile(folder) == rec(first) + rec(moved); }))
        << "edited in place, not sorted";
    EXPECT_EQ(listItems(list), (Lines{"08:00-09:00", "07:00-07:45"}));
    EXPECT_EQ(listIndex(list), 1);

    selectListItem(list, 0);
    // The first session has mode "0", which shows as block mode; the second, mode "1", showed as
    // dedicated.
    ASSERT_TRUE(waitFor([&] { return isChecked(findControl(main, "rb_blockMode")); }));
    click(findControl(main, "btn_sessionDel"));
    MessageBoxInfo box = waitMessageBox(pid);
    ASSERT_TRUE(box);
    EXPECT_EQ(box.text, "Confirm to delete session 08:00-09:00 ?");
    // Deleting asks first; only the Yes answer removes the record.
    ASSERT_TRUE(answerMessageBox(box, IDYES));
    EXPECT_TRUE(waitFor([&] { return sessionFile(folder) == rec(moved); }));
    EXPECT_TRUE(waitFor([&] { return listItems(list) == Lines{"07:00-07:45"}; }));
    // The moved session slides into index 0 and its dedicated mode is shown.
    EXPECT_EQ(listIndex(list), 0) << "the session now in its place";
    EXPECT_TRUE(isChecked(findControl(main, "rb_dedicatedMode")));
}

} // namespace
} // namespace e2e
