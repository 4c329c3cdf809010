// The real profile manager: a profile added through the real input box with
// its three files, made the current profile, and the main window naming it.
#include "program_fixture.h"

namespace e2e {
namespace {

using Lines = std::vector<std::string>;

// The class library's input box: a top-level window of the process with an
// edit box and OK / Cancel.
HWND waitInputBox(DWORD pid) {
    HWND box = nullptr;
    waitFor([&] {
        for (HWND h : topWindows(pid, true))
            if (className(h) == "ZvInputBox" && isEnabled(h)) box = h;
        return box != nullptr;
    });
    return box;
}

class ProfilesTest : public ProgramTest {};

TEST_F(ProfilesTest, AddedThroughTheInputBoxAndMadeCurrent) {
    const std::string folder = freshInstall();
    Proc* program = nullptr;
    HWND main = startStopped(folder, at("10:00:00"), &program);
    ASSERT_TRUE(main);
    const DWORD pid = program->pid();
    auto file = [&](const std::string& rel) { return readBytes(joinPath(folder, rel)).value_or("<missing>"); };

    ASSERT_TRUE(postMenuCommand(main, "Profiles"));
    HWND dlg = findForm("frm_profiles", pid);
    ASSERT_TRUE(dlg && waitFor([&] { return isVisible(dlg) && isEnabled(dlg); })) << "the dialog did not open";
    EXPECT_EQ(captionOf(dlg), "Profiles");
    HWND list = findControl(dlg, "lbox_profilelist");
    ASSERT_TRUE(list);
    EXPECT_EQ(listItems(list), Lines{"Default"});
    EXPECT_EQ(listIndex(list), 0);
    EXPECT_EQ(controlText(dlg, "lb_default"), "Default");

    click(findControl(dlg, "btn_add"));
    HWND box = waitInputBox(pid);
    ASSERT_TRUE(box) << "no input box";
    EXPECT_EQ(captionOf(box), "New name");
    HWND prompt = findChildByClass(box, "Static");
    EXPECT_TRUE(prompt && textOf(prompt) == "Input new name:");
    HWND edit = findChildByClass(box, "Edit");
    ASSERT_TRUE(edit);
    EXPECT_EQ(textOf(edit), "") << "no default";
    ASSERT_TRUE(setText(edit, "  Work  "));
    click(GetDlgItem(box, IDOK));
    ASSERT_TRUE(waitFor([&] { return !IsWindow(box); })) << "the input box stayed";

    EXPECT_TRUE(waitFor([&] { return listItems(list) == Lines{"Default", "Work"}; }));
    EXPECT_EQ(file("profiles.db"), crlfLines({"Default", "Work"}));
    EXPECT_EQ(file("profiles\\Work"), crlfLines({"0000000", "0", "", ""}));
    EXPECT_EQ(file("profiles\\Work.db"), "");
    EXPECT_EQ(file("profiles\\Work.rem"), crlfLines({"0000000", "22:30", "1", "1", "1"}));
    EXPECT_EQ(listIndex(list), 0) << "the current profile stays selected";

    selectListItem(list, 1);
    click(findControl(dlg, "btn_default"));
    EXPECT_TRUE(waitFor([&] { return controlText(main, "lb_profile") == "Work"; })) << controlText(main, "lb_profile");
    EXPECT_EQ(controlText(dlg, "lb_default"), "Work");
    EXPECT_EQ(listIndex(list), 1);
    Lines config = splitLines(file("config.db"));
    ASSERT_EQ(config.size(), 14u);
    EXPECT_EQ(config[0], "Work");
    MessageBoxInfo shown = waitMessageBox(pid, 0);
    EXPECT_FALSE(shown) << shown.caption << ": " << shown.text;

    click(findControl(dlg, "btn_exit"));
    EXPECT_TRUE(waitFor([&] { return !isVisible(dlg); })) << "Exit did not close the dialog";
}

} // namespace
} // namespace e2e
