// The real options dialog under Wine: locked while enforcement runs, then
// saved twice through its real controls, once behind the check code, with
// config.db and the autostart value seen after each save.
#include "program_fixture.h"

namespace e2e {
namespace {

class OptionsTest : public ProgramTest {
protected:
    static std::string config(const std::string& folder) {
        return readBytes(joinPath(folder, "config.db")).value_or("<missing>");
    }
    static HWND openOptions(HWND main, DWORD pid) {
        // "Options" names the menu and its item; only the item is a command.
        EXPECT_TRUE(postMenuCommand(main, "Options"));
        HWND d = findForm("frm_Options", pid);
        EXPECT_TRUE(d && waitFor([&] { return isVisible(d) && isEnabled(d); })) << "the options did not open";
        return d;
    }
    // Answers "Options saved." and waits for the dialog to go.
    static void expectSaved(DWORD pid, HWND dialog) {
        MessageBoxInfo box = waitMessageBox(pid);
        ASSERT_TRUE(box) << "no box after Save";
        EXPECT_EQ(box.caption, "Zelvanor");
        EXPECT_EQ(box.text, "Options saved.");
        ASSERT_TRUE(answerMessageBox(box, IDOK));
        EXPECT_TRUE(waitFor([&] { return !isVisible(dialog); })) << "Save did not close the dialog";
    }
    static void toggle(HWND dialog, const std::string& box) {
        HWND b = findControl(dialog, box);
        ASSERT_TRUE(b) << box;
        const bool was = isChecked(b);
        click(b);
        EXPECT_TRUE(waitFor([&] { return isChecked(b) != was; })) << box << " did not toggle";
    }
    static void pick(HWND dialog, const std::string& combo, int index) {
        HWND c = findControl(dialog, combo);
        ASSERT_TRUE(c) << combo;
        selectComboItem(c, index);
        EXPECT_TRUE(waitFor([&] { return comboIndex(c) == index; })) << combo;
    }
};

TEST_F(OptionsTest, SaveWritesAllLinesAndTheRunValueBothWaysAndRunLocksIt) {
    std::string folder = freshInstall();
    ASSERT_EQ(config(folder), crlfLines({"Default", "0", "0", "1", "0", "0", "0", "10", "0", "1", "0", "2", "0", "0"}))
        << "the installed configuration changed; this test starts from it";
    Proc* program = nullptr;
    HWND main = startProgram(folder, at("10:00:00"), &program);
    ASSERT_TRUE(main);
    const DWORD pid = program->pid();
    ASSERT_TRUE(waitFor([&] {
        auto run = menuItem(main, "Run");
        return run && !run->enabled;
    })) << "the start-up did not run Run";

    // While enforcement runs only Cancel takes input.
    HWND dialog = openOptions(main, pid);
    ASSERT_TRUE(dialog);
    EXPECT_EQ(captionOf(dialog), "Options");
    for (const char* name : {"btn_optionsSave", "btn_optionsReset", "cb_start", "cb_checksave", "cmb_bits", "cmb_action"})
        EXPECT_FALSE(isEnabled(findControl(dialog, name))) << name;
    HWND cancel = findControl(dialog, "btn_cancel");
    ASSERT_TRUE(cancel && isEnabled(cancel));
    click(cancel);
    ASSERT_TRUE(waitFor([&] { return !isVisible(dialog); }));
    ASSERT_TRUE(postMenuCommand(main, "Stop"));
    ASSERT_TRUE(waitFor([&] { return menuItem(main, "Run") && menuItem(main, "Run")->enabled; }));

    // Shown as stored, then changed through the real controls.
    dialog = openOptions(main, pid);
    ASSERT_TRUE(dialog);
    HWND save = findControl(dialog, "btn_optionsSave");
    ASSERT_TRUE(save && waitFor([&] { return isEnabled(save); }));
    EXPECT_FALSE(isChecked(findControl(dialog, "cb_start")));
    EXPECT_TRUE(isChecked(findControl(dialog, "cb_SessionReminder")));
    EXPECT_EQ(comboIndex(findControl(dialog, "cmb_bits")), 1);
    EXPECT_EQ(comboIndex(findControl(dialog, "cmb_action")), 0);
    for (const char* box : {"cb_start", "cb_tskmanager", "cb_SessionReminder", "cb_checksave", "cb_SessionEnd"})
        toggle(dialog, box);
    pick(dialog, "cmb_bits", 0);   // "5"
    pick(dialog, "cmb_action", 1); // "Close Window"
    click(save);
    expectSaved(pid, dialog);
    EXPECT_EQ(config(folder), crlfLines({"Default", "1", "1", "0", "0", "0", "1", "5", "0", "1", "0", "2", "1", "1"}));
    const std::string launcher = joinPath(folder, "Zelvanor_Start.exe");
    EXPECT_EQ(runValue(), launcher);

    // The stored line 6 now asks for a code of the stored length, even with
    // its box unchecked; the right code saves, and the value goes.
    dialog = openOptions(main, pid);
    ASSERT_TRUE(dialog);
    EXPECT_TRUE(isChecked(findControl(dialog, "cb_start")));
    EXPECT_EQ(comboIndex(findControl(dialog, "cmb_bits")), 0);
    EXPECT_EQ(comboIndex(findControl(dialog, "cmb_action")), 1);
    toggle(dialog, "cb_start");
    toggle(dialog, "cb_checksave");
    pick(dialog, "cmb_bits", 9); // "300"
    click(findControl(dialog, "btn_optionsSave"));
    HWND check = findForm("frm_checkcode", pid);
    ASSERT_TRUE(check && waitFor([&] { return isVisible(check); })) << "no check code asked";
    HWND shown = findControl(check, "lb_checkcode"), edit = findControl(check, "edt_checkcode"),
         ok = findControl(check, "btn_OK");
    ASSERT_TRUE(shown && edit && ok);
    const std::string code = textOf(shown);
    ASSERT_EQ(code.size(), 5u) << "'" << code << "'";
    ASSERT_TRUE(setText(edit, code));
    ASSERT_TRUE(waitFor([&] { return textOf(edit) == code; }));
    click(ok);
    expectSaved(pid, dialog);
    EXPECT_TRUE(waitFor([&] { return !isVisible(check); }));
    EXPECT_EQ(config(folder), crlfLines({"Default", "0", "1", "0", "0", "0", "0", "300", "0", "1", "0", "2", "1", "1"}));
    EXPECT_EQ(runValue(), std::nullopt);
    EXPECT_TRUE(program->running());
}

} // namespace
} // namespace e2e
