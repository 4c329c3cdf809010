// An Exit taken from the tray menu while a box or file dialog of the profile
// manager or a setup dialog is open: the handler that resumes writes nothing.
#include <gtest/gtest.h>

#include <functional>
#include <map>

#include "dialogs/unt_profiles.h"
#include "reminders/unt_autoshutdown.h"
#include "reminders/unt_reminders.h"
#include "tests/unit/program_env.h"

namespace {

using zvtest::ProgramEnv;

// Snapshot of every file on the fake machine, path to contents.
std::map<std::string, std::string> allFiles(ProgramEnv& e) {
    std::map<std::string, std::string> all;
    for (const auto& path : e.m.filePaths()) all[path] = *e.m.file(path);
    return all;
}

// Each case opens a setup form and acts until a confirm, input or open-file dialog comes up; a
// backend hook takes Exit at that moment, then the canned answer lets the interrupted handler
// resume.
TEST(DialogExit, HandlersResumingAfterAnExitWriteNothing) {
    enum class Waits { Confirm, Input, OpenFile };
    struct Case {
        const char* what;
        const char* form;
        Waits waits;
        std::function<void(zelvanor::Program&, ui::Driver&)> act;
    };
    const Case cases[] = {
        {"profile Remove", "frm_profiles", Waits::Confirm,
         [](zelvanor::Program& p, ui::Driver& d) {
             d.select(p.frm_profiles->lbox_profilelist, 1);
             d.click(p.frm_profiles->btn_remove);
         }},
        {"profile Add", "frm_profiles", Waits::Input,
         [](zelvanor::Program& p, ui::Driver& d) { d.click(p.frm_profiles->btn_add); }},
        {"profile Rename", "frm_profiles", Waits::Input,
         [](zelvanor::Program& p, ui::Driver& d) {
             d.select(p.frm_profiles->lbox_profilelist, 1);
             d.click(p.frm_profiles->btn_rename);
         }},
        {"reminder sound", "frm_reminders", Waits::OpenFile,
         [](zelvanor::Program& p, ui::Driver& d) { d.click(p.frm_reminders->btn_sound); }},
        {"shutdown sound", "frm_autoShutdown", Waits::OpenFile,
         [](zelvanor::Program& p, ui::Driver& d) { d.click(p.frm_autoShutdown->btn_sound); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ProgramEnv e;
        // The profile files give a "Home" profile at list index 1 for Remove and Rename to select.
        e.put("profiles.db", {"Default", "Home"});
        e.put("profiles\\Home", {"0000000", "0", "", ""});
        e.put("profiles\\Home.db", {});
        e.put("profiles\\Home.rem", {"0000000", "22:30", "1", "1", "1"});
        e.startRunning();
        auto& m = e.main();
        e.drv.menu(m.M_stop);
        auto& hb = static_cast<ui::headless::HeadlessBackend&>(*e.env.backend);
        std::map<std::string, std::string> before;
        auto exitNow = [&] {
            // The snapshot is taken at the moment of exit, so anything the resumed handler writes
            // shows up as a difference.
            before = allFiles(e);
            m.pop_closeClick();
        };
        switch (c.waits) {
        case Waits::Confirm:
            hb.onBox = [&](const ui::BoxRecord&) {
                // The hook clears itself first, so Exit fires only at the first box.
                hb.onBox = nullptr;
                exitNow();
            };
            e.drv.answerConfirm(true);
            break;
        case Waits::Input:
            hb.onBox = [&](const ui::BoxRecord&) {
                hb.onBox = nullptr;
                exitNow();
            };
            e.drv.answerInput(std::string("Work"));
            break;
        case Waits::OpenFile:
            hb.onOpenFile = [&] {
                hb.onOpenFile = nullptr;
                exitNow();
            };
            e.drv.answerOpenFile(std::string(e.dir + "sound\\rmd.wav"));
            break;
        }
        e.drv.onModal(c.form, [&](ui::Form&) { c.act(*e.program, e.drv); });
        // The menu opens the form; its modal handler then runs the case's action.
        if (std::string(c.form) == "frm_profiles") e.drv.menu(m.M_showprofiles);
        if (std::string(c.form) == "frm_reminders") e.drv.menu(m.M_reminder);
        if (std::string(c.form) == "frm_autoShutdown") e.drv.menu(m.M_shutdown);
        // Exiting set proves the hook ran before the handler resumed.
        ASSERT_TRUE(m.Exiting);
        EXPECT_EQ(allFiles(e), before) << "written after the exit";
    }
}

} // namespace
