/*
 * Tests the main window's menus and the about box on a started ProgramEnv: the menu captions and
 * their order, that each help item and each about-box link makes exactly one "open" shell call
 * owned by the right window, that the about box runs modally and closes on Esc or OK, and that
 * clicks in the profile area open the profiles dialog. Each test builds its own ProgramEnv and
 * starts it before reaching the main form. A dialog is driven by registering an onModal handler
 * before the menu or click that opens it; the handler runs inside the modal loop and must end it,
 * or the opening call does not return.
 */
#include <gtest/gtest.h>

#include <functional>

#include "main/untAbout.h"
#include "platform/winconst.h"
#include "tests/unit/program_env.h"

namespace {

using zvtest::ProgramEnv;

// Collects the direct children's captions in order, separators included as "-", so comparing whole
// vectors checks order and count together.
std::vector<std::string> captions(const ui::MenuItem& m) {
    std::vector<std::string> out;
    for (auto& i : m.items()) out.push_back(i->caption());
    return out;
}

TEST(Frame, MainMenuAndTrayMenuInTheirOrder) {
    ProgramEnv e;
    e.start();
    auto& f = e.main();
    EXPECT_EQ(captions(f.MainMenu1),
              (std::vector<std::string>{"Run", "Stop", "Pause", "Profiles", "Reminders", "Options", "Help", "Exit"}));
    // Each submenu's first item repeats the caption of its top-level entry.
    EXPECT_EQ(captions(f.M_profiles), std::vector<std::string>{"Profiles"});
    EXPECT_EQ(captions(f.M_mReminder), (std::vector<std::string>{"Reminders", "Auto shutdown"}));
    EXPECT_EQ(captions(f.M_options), (std::vector<std::string>{"Options", "Show whole day events"}));
    EXPECT_EQ(captions(f.m_help),
              (std::vector<std::string>{"Content", "Online help", "-", "Check update", "-", "About"}));
    EXPECT_TRUE(f.N3.isSeparator());
    EXPECT_TRUE(f.N1.isSeparator());
    EXPECT_EQ(captions(f.PopupMenu1), (std::vector<std::string>{"Open", "-", "Exit"}));
    // Pointer equality shows that MainMenu1 itself is the attached menu, not a copy.
    EXPECT_EQ(f.menu(), &f.MainMenu1);
    // Only Run, Stop and Pause follow the run state.
    e.advance(100);
    // After 100 ms of simulated time, all ten items outside the run controls must still be
    // enabled; the streamed name tells which one failed.
    for (ui::MenuItem* i : {&f.M_showprofiles, &f.M_reminder, &f.M_shutdown, &f.M_showoptions, &f.M_wholedayevents,
                            &f.Content1, &f.Onlinehelp1, &f.M_update, &f.About2, &f.m_exit})
        EXPECT_TRUE(i->enabled()) << i->name();
}

TEST(Frame, HelpCommandsAndAboutLinksOpenTheirTexts) {
    ProgramEnv e;
    e.start();
    auto& f = e.main();
    auto& about = *e.program->frmAbout;
    // A link clicked in the open about box.
    auto inAbout = [&](ui::Label& link) {
        // The handler is registered before About2 is chosen because menu() blocks in the modal
        // loop; the link click must leave the box open, and Button1 then ends the loop.
        e.drv.onModal("frmAbout", [&](ui::Form& d) {
            e.drv.click(link);
            EXPECT_TRUE(d.visible()) << "a link leaves the box open";
            e.drv.click(about.Button1);
        });
        e.drv.menu(f.About2);
    };
    struct Case {
        std::string what;
        std::function<void()> act;
        std::string text;
        ui::Form* owner;
    };
    // Help items are owned by the main window and the links by the about box, so the owner handle
    // tells the two paths apart.
    const Case cases[] = {
        {"Content", [&] { e.drv.menu(f.Content1); }, "C:\\Zelvanor\\Zelvanor - Help.htm", &f},
        {"Online help", [&] { e.drv.menu(f.Onlinehelp1); }, "http://zelvanor.example/help.htm", &f},
        {"Check update", [&] { e.drv.menu(f.M_update); }, "http://zelvanor.example/dl.htm", &f},
        {"web line", [&] { inAbout(about.Label3); }, "http://zelvanor.example", &about},
        {"mail line", [&] { inAbout(about.Label5); }, "mailto:support@zelvanor.example", &about},
    };
    for (auto& c : cases) {
        // Cleared before each action so the single recorded call belongs to this case alone.
        e.m.shellCalls.clear();
        c.act();
        ASSERT_EQ(e.m.shellCalls.size(), 1u) << c.what;
        auto& call = e.m.shellCalls[0];
        EXPECT_EQ(call.verb, "open") << c.what;
        EXPECT_EQ(call.file, c.text) << c.what;
        EXPECT_EQ(call.params, "") << c.what;
        EXPECT_EQ(call.dir, "") << c.what;
        EXPECT_EQ(call.show, platform::win::SW_SHOWNORMAL) << c.what;
        EXPECT_EQ(call.owner, c.owner->handle()) << c.what;
    }
    // No message box is shown for any call's outcome.
    EXPECT_TRUE(e.boxes().empty()) << "nothing is told about the result";
}

TEST(Frame, AboutBoxShowsModallyAndEscCloses) {
    ProgramEnv e;
    e.start();
    auto& about = *e.program->frmAbout;
    EXPECT_EQ(about.caption(), "About");
    EXPECT_EQ(about.border(), ui::Border::Dialog);
    EXPECT_EQ(about.placement(), ui::Placement::MainFormCentre);
    EXPECT_EQ(about.clientWidth(), 242);
    EXPECT_EQ(about.clientHeight(), 149);
    EXPECT_EQ(about.Label1.caption(), "Zelvanor");
    EXPECT_EQ(about.Label2.caption(), "Version: 5.09.03");
    EXPECT_EQ(about.Label5.caption(), "Emial: support@zelvanor.example");
    EXPECT_EQ(about.Label5.hint(), "Click to send a email to us");
    EXPECT_TRUE(about.Label5.autoSize());
    EXPECT_GT(about.Label5.width(), 0);
    EXPECT_EQ(about.Label3.caption(), "Website: zelvanor.example");
    EXPECT_EQ(about.Label3.hint(), "Click to open sebsite");
    EXPECT_TRUE(about.Label3.font().underline);
    EXPECT_EQ(about.Label3.font().color, ui::colors::Blue);
    EXPECT_EQ(about.Label3.font().name, "Arial");
    EXPECT_EQ(about.Button1.caption(), "OK");
    // Runs once with Esc and once with OK; wasModal is captured inside the handler because after
    // menu() returns the box is hidden and the main form no longer blocked.
    for (bool esc : {true, false}) {
        bool wasModal = false;
        e.drv.onModal("frmAbout", [&](ui::Form& d) {
            wasModal = d.isModal() && e.main().blocked();
            if (esc)
                e.drv.key(d, ui::Key::Escape);
            else
                e.drv.click(about.Button1);
        });
        e.drv.menu(e.main().About2);
        EXPECT_TRUE(wasModal) << esc;
        EXPECT_FALSE(about.visible()) << esc;
    }
}

TEST(Frame, ProfileAreaClicksOpenTheProfilesAndTheSecondNoteLineDoesNothing) {
    ProgramEnv e;
    e.startRunning();
    auto& f = e.main();
    // Clicked first, before any handler is registered; afterwards no shell call is recorded and
    // its caption is still empty.
    e.drv.click(f.lb_note2);
    int opened = 0;
    // Both the group box and its label are tried; the cast gives the initializer list one element
    // type, and the handler is registered anew before each click and closes the dialog so the
    // click returns.
    for (ui::Control* c : {static_cast<ui::Control*>(&f.gb_profile), static_cast<ui::Control*>(&f.lb_profile)}) {
        e.drv.onModal("frm_profiles", [&](ui::Form& p) {
            ++opened;
            p.close();
        });
        e.drv.click(*c);
    }
    EXPECT_EQ(opened, 2);
    EXPECT_TRUE(e.m.shellCalls.empty()) << "the second note line never opens a page";
    EXPECT_EQ(f.lb_note2.caption(), "");
    EXPECT_TRUE(e.boxes().empty());
}

} // namespace
