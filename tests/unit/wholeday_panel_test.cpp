/*
 * Tests the whole-day panel of the main form: its day check boxes, its mode radio buttons, the
 * program and site lists and their Add and Del buttons. Each of these writes the whole-day file,
 * and the site changes also rewrite the hosts file and set HostsRewritePending. Panel starts the
 * program on a fake machine with a chosen whole-day file, then stops it and clears the pending
 * flag, so a test sees only its own effects. The file is four CRLF lines: seven day digits, a mode
 * digit (1 for focus, 0 for block), then the program list and the site list, each entry ending in
 * a semicolon. A sentinel text written over the file shows when a handler wrote nothing.
 */
#include <gtest/gtest.h>

#include "dialogs/unt_wholeDayDomainAdd.h"
#include "platform/winconst.h"
#include "tests/unit/program_env.h"

namespace {

using zvtest::block;
using zvtest::crlf;
using zvtest::ProgramEnv;
using zvtest::UserLines;

// The path is relative to the program directory e.dir, as sentinel shows.
const std::string WholeDayFile = "profiles\\Default";

// The program stopped on a chosen day (2026-12-14 is a Monday) with a
// whole-day file of the test's, every flag of the start-up cleared.
struct Panel {
    ProgramEnv e;
    zelvanor::Tfrmmain& m() { return e.main(); }

    // The clock is set to 10:00 on the given December 2026 day, so the day digits decide whether
    // today's sites are blocked. An enabled Run item proves the stop took effect, and the request
    // flag is cleared because start-up may have set it.
    void startStopped(const std::vector<std::string>& wholeDay, int day = 14) {
        e.m.setNow(2026, 12, day, 10, 0, 0);
        e.put(WholeDayFile, wholeDay);
        e.startRunning();
        e.drv.menu(m().M_stop);
        ASSERT_TRUE(m().m_run.enabled());
        m().HostsRewritePending = false;
    }
    std::string wholeDay() const { return e.file(WholeDayFile); }
    // Overwrites the file behind the program's back: a handler that writes
    // nothing leaves this.
    void sentinel() { e.m.putFile(e.dir + WholeDayFile, "untouched"); }
    std::vector<std::string> boxTexts() const {
        std::vector<std::string> t;
        for (auto& b : e.boxes()) t.push_back(b.text);
        return t;
    }
};
// Mixing Panel into the gtest fixture lets TEST_F bodies use e and m() directly, while loops can
// still build a fresh Panel for each case.
struct WholeDayPanel : ::testing::Test, Panel {};

TEST_F(WholeDayPanel, DesignContentsAreWhatTheFirstSaveWritesWhenTheFileHeldNothing) {
    e.m.setNow(2026, 12, 14, 10, 0, 0);
    e.put(WholeDayFile, {});
    // start() rather than startRunning(): the start-up timer has not run, so the form still holds
    // its design contents.
    e.start(); // stopped at its design state; the start-up timer has not run
    auto& f = m();
    for (auto* b : f.WholeDayBoxes()) EXPECT_FALSE(b->checked()) << b->name();
    EXPECT_TRUE(f.rb_wholedayFocus.checked());
    EXPECT_FALSE(f.rb_wohledayblock.checked());
    EXPECT_EQ(f.lb_wholedayprocess.items().lines(), std::vector<std::string>{"example.exe"});
    EXPECT_EQ(f.lb_wholedaydomain.items().lines(), std::vector<std::string>{"www.example.com"});

    f.HostsRewritePending = false;
    e.drv.click(f.btn_wholedaydomainDel); // no host selected: saves all the same
    EXPECT_EQ(wholeDay(), crlf({"0000000", "1", "example.exe;", "www.example.com;"}));
    EXPECT_EQ(f.WholeDayLines.lines(), (std::vector<std::string>{"0000000", "1", "example.exe;", "www.example.com;"}));
    EXPECT_EQ(f.lb_wholedaydomain.items().lines(), std::vector<std::string>{"www.example.com"});
    EXPECT_EQ(e.hosts(), UserLines + block({})) << "no day is on";
    EXPECT_TRUE(f.HostsRewritePending);
}

// Today is the case's day. cb_w1 sets the second digit and turns on Monday, and cb_w3 sets the
// fourth for Wednesday. On Monday 14 the site is blocked after the first click. On Tuesday 15
// neither click covers today, so the block stays empty. On Wednesday 16 the site is blocked only
// after the second click.
TEST_F(WholeDayPanel, EachDayClickSavesTheDaysAndRewritesTheHostsAtOnce) {
    const struct {
        int day; // of December 2026
        const char* name;
        std::vector<std::string> afterMon, afterWed;
    } cases[] = {
        {14, "Monday", {"www.wd.com"}, {"www.wd.com"}},
        {15, "Tuesday", {}, {}},
        {16, "Wednesday", {}, {"www.wd.com"}},
    };
    for (auto& c : cases) {
        SCOPED_TRACE(c.name);
        // A fresh Panel per case gives each day its own program and files.
        Panel t;
        t.startStopped({"0000000", "0", "a.exe;", "www.wd.com;"}, c.day);
        auto& f = t.m();
        const unsigned writes = f.HostsWrites;
        t.e.drv.click(f.cb_w1);
        EXPECT_EQ(t.wholeDay(), crlf({"0100000", "0", "a.exe;", "www.wd.com;"}));
        EXPECT_EQ(t.e.hosts(), UserLines + block(c.afterMon));
        t.e.drv.click(f.cb_w3);
        EXPECT_EQ(t.wholeDay(), crlf({"0101000", "0", "a.exe;", "www.wd.com;"}));
        EXPECT_EQ(t.e.hosts(), UserLines + block(c.afterWed));
        // Each day click writes the hosts once, so two clicks add 2.
        EXPECT_EQ(f.HostsWrites, writes + 2);
        EXPECT_FALSE(f.HostsRewritePending) << "a day click asks the engine for nothing";
        EXPECT_TRUE(f.cb_w1.checked() && f.cb_w3.checked());
    }
}

TEST_F(WholeDayPanel, ModeSavesOnlyOnAChangeAndLeavesTheHosts) {
    startStopped({"0100000", "1", "a.exe;", "www.wd.com;"});
    auto& f = m();
    const unsigned writes = f.HostsWrites;
    const std::string hosts = e.hosts();
    sentinel();
    // Clicking the radio button that is already checked is no change, so the sentinel survives.
    e.drv.click(f.rb_wholedayFocus); // already checked
    EXPECT_EQ(wholeDay(), "untouched");
    e.drv.click(f.rb_wohledayblock);
    EXPECT_EQ(wholeDay(), crlf({"0100000", "0", "a.exe;", "www.wd.com;"}));
    e.drv.click(f.rb_wholedayFocus);
    EXPECT_EQ(wholeDay(), crlf({"0100000", "1", "a.exe;", "www.wd.com;"}));
    // Mode clicks save the file but never write the hosts or raise the request.
    EXPECT_EQ(f.HostsWrites, writes);
    EXPECT_EQ(e.hosts(), hosts);
    EXPECT_FALSE(f.HostsRewritePending);
}

TEST_F(WholeDayPanel, DelRemovesTheSelectedEntryAndSaves) {
    startStopped({"0100000", "0", "a.exe;bbbb.exe;c.exe;", "www.one.com;www.two.com;"});
    auto& f = m();
    // Index 1 is bbbb.exe, the entry expected to vanish from the saved list.
    e.drv.select(f.lb_wholedayprocess, 1);
    const unsigned writes = f.HostsWrites;
    e.drv.click(f.btn_wholedayprocessDel);
    EXPECT_EQ(wholeDay(), crlf({"0100000", "0", "a.exe;c.exe;", "www.one.com;www.two.com;"}));
    EXPECT_EQ(f.HostsWrites, writes) << "the programs do not touch the hosts";
    EXPECT_FALSE(f.HostsRewritePending);

    e.drv.select(f.lb_wholedaydomain, 0);
    e.drv.click(f.btn_wholedaydomainDel);
    EXPECT_EQ(wholeDay(), crlf({"0100000", "0", "a.exe;c.exe;", "www.two.com;"}));
    EXPECT_EQ(f.lb_wholedaydomain.items().lines(), std::vector<std::string>{"www.two.com"});
    // Monday is on and today is Monday, so the hosts are rewritten at once with the one remaining
    // site.
    EXPECT_EQ(e.hosts(), UserLines + block({"www.two.com"}));
    EXPECT_TRUE(f.HostsRewritePending);
}

TEST_F(WholeDayPanel, DelWithoutSelection) {
    startStopped({"0100000", "0", "a.exe;", "www.one.com;"});
    auto& f = m();
    ASSERT_EQ(f.lb_wholedayprocess.itemIndex(), -1);
    ASSERT_EQ(f.lb_wholedaydomain.itemIndex(), -1);
    sentinel();
    const unsigned writes = f.HostsWrites;
    // Program Del with nothing selected writes nothing, but site Del saves and writes the hosts
    // once, and neither shows a box.
    e.drv.click(f.btn_wholedayprocessDel);
    EXPECT_EQ(wholeDay(), "untouched") << "program Del without a selection does nothing";
    EXPECT_EQ(f.HostsWrites, writes);

    e.drv.click(f.btn_wholedaydomainDel);
    EXPECT_EQ(wholeDay(), crlf({"0100000", "0", "a.exe;", "www.one.com;"})) << "site Del saves all the same";
    EXPECT_EQ(f.HostsWrites, writes + 1);
    EXPECT_EQ(e.hosts(), UserLines + block({"www.one.com"}));
    EXPECT_TRUE(f.HostsRewritePending);
    EXPECT_TRUE(e.boxes().empty());
}

TEST_F(WholeDayPanel, ThePickersListIsSavedWhateverClosedIt) {
    startStopped({"0000000", "1", "a.exe;", ""});
    auto& f = m();
    // The picker leaves its result in the panel's list; here it is put there directly.
    e.drv.onModal("frm_WholedayAddProcess", [&](ui::Form& d) {
        f.lb_wholedayprocess.items().add("notepad.exe");
        d.close();
    });
    e.drv.click(f.btn_wholedayprocessAdd);
    EXPECT_EQ(wholeDay(), crlf({"0000000", "1", "a.exe;notepad.exe;", ""}));
    EXPECT_EQ(f.lb_wholedayprocess.items().lines(), (std::vector<std::string>{"a.exe", "notepad.exe"}));

    sentinel();
    const unsigned writes = f.HostsWrites;
    e.drv.onModal("frm_WholedayAddProcess", [&](ui::Form& d) { d.close(); }); // cancelled
    e.drv.click(f.btn_wholedayprocessAdd);
    // The cancelled picker still overwrote the sentinel with the unchanged list, but it wrote no
    // hosts and asked for no rewrite.
    EXPECT_EQ(wholeDay(), crlf({"0000000", "1", "a.exe;notepad.exe;", ""}));
    EXPECT_EQ(f.HostsWrites, writes);
    EXPECT_FALSE(f.HostsRewritePending);
}

TEST_F(WholeDayPanel, SiteAddThroughTheDialogSavesAndBlocksAtOnce) {
    startStopped({"0100000", "0", "", "www.wd.com;"});
    auto& f = m();
    e.drv.onModal("frm_WholeDayDomainAdd", [&](ui::Form& d) {
        auto& s = static_cast<zelvanor::Tfrm_WholeDayDomainAdd&>(d);
        e.drv.type(s.edt_domain, "www.new.com");
        e.drv.key(d, ui::Key::Enter);
    });
    e.drv.click(f.btn_wholedaydomainAdd);
    EXPECT_EQ(wholeDay(), crlf({"0100000", "0", "", "www.wd.com;www.new.com;"}));
    EXPECT_EQ(e.hosts(), UserLines + block({"www.wd.com", "www.new.com"}));
    EXPECT_TRUE(f.HostsRewritePending);

    // Closed without a site: saved and written all the same.
    sentinel();
    f.HostsRewritePending = false;
    // Escape adds no site, yet the list is saved and the request is raised again.
    e.drv.onModal("frm_WholeDayDomainAdd", [&](ui::Form& d) { e.drv.key(d, ui::Key::Escape); });
    e.drv.click(f.btn_wholedaydomainAdd);
    EXPECT_EQ(wholeDay(), crlf({"0100000", "0", "", "www.wd.com;www.new.com;"}));
    EXPECT_TRUE(f.HostsRewritePending);
}

// The engine is asked to rewrite the hosts only for a site list that
// reached the file; a save that failed leaves the request as it was.
TEST(WholeDayPanelSites, AskForAHostsRewriteOnlyAfterTheSaveSucceeded) {
    const std::vector<std::string> file{"0100000", "0", "", "www.wd.com;www.c.com;"};
    struct Case {
        const char* what;
        bool fails;
        bool before; // the request before the click
    };
    const Case cases[] = {
        {"saved", false, false}, {"failed", true, false}, {"failed, asked before", true, true},
    };
    for (bool add : {true, false})
        for (const Case& c : cases) {
            SCOPED_TRACE(std::string(add ? "site Add, " : "site Del, ") + c.what);
            Panel t;
            t.startStopped(file);
            auto& f = t.m();
            f.HostsRewritePending = c.before;
            // The fake machine is made to fail writing the new file, so the save fails with an
            // error box and leaves the file as it was.
            if (c.fails) t.e.m.failFileOp(platform::fake::FileOp::WriteNew);
            if (add) {
                t.e.drv.onModal("frm_WholeDayDomainAdd", [&](ui::Form& d) {
                    f.lb_wholedaydomain.items().add("www.new.com");
                    d.close();
                });
                t.e.drv.click(f.btn_wholedaydomainAdd);
            } else {
                t.e.drv.select(f.lb_wholedaydomain, 0);
                t.e.drv.click(f.btn_wholedaydomainDel);
            }
            // A failed save leaves the request as it was before the click, whether set or not. A
            // successful one always sets it.
            EXPECT_EQ(f.HostsRewritePending, c.fails ? c.before : true);
            if (c.fails) {
                ASSERT_EQ(t.e.boxes().size(), 1u);
                EXPECT_EQ(t.e.boxes()[0].kind, ui::BoxKind::Error);
                EXPECT_EQ(t.wholeDay(), crlf(file));
            } else {
                EXPECT_TRUE(t.e.boxes().empty());
                EXPECT_EQ(t.wholeDay(), crlf({"0100000", "0", "",
                                              add ? "www.wd.com;www.c.com;www.new.com;" : "www.c.com;"}));
            }
        }
}

// A short site would end the stored list at the next save; the dialog
// refuses it before it reaches the list.
TEST_F(WholeDayPanel, ARefusedSiteNeverReachesTheStoredList) {
    startStopped({"0100000", "0", "", "www.wd.com;"});
    auto& f = m();
    e.drv.onModal("frm_WholeDayDomainAdd", [&](ui::Form& d) {
        auto& s = static_cast<zelvanor::Tfrm_WholeDayDomainAdd&>(d);
        e.drv.type(s.edt_domain, "abc");
        e.drv.key(d, ui::Key::Enter);
        // "abc" is refused with a box starting "Failed - ". The dialog stays open with the text
        // kept, and the later valid site is the only one added.
        EXPECT_TRUE(d.visible() && !d.modalEnded()) << "the dialog stays open";
        EXPECT_EQ(s.edt_domain.text(), "abc");
        e.drv.type(s.edt_domain, "www.later.com");
        e.drv.click(s.btn_add);
    });
    e.drv.click(f.btn_wholedaydomainAdd);
    ASSERT_EQ(boxTexts().size(), 1u);
    EXPECT_EQ(boxTexts()[0].rfind("Failed - ", 0), 0u) << boxTexts()[0];
    EXPECT_EQ(wholeDay(), crlf({"0100000", "0", "", "www.wd.com;www.later.com;"}));
    EXPECT_EQ(f.lb_wholedaydomain.items().lines(), (std::vector<std::string>{"www.wd.com", "www.later.com"}));
}

TEST_F(WholeDayPanel, AnExitWhileADialogIsOpenWritesNothingAfterIt) {
    startStopped({"0100000", "0", "", "www.wd.com;"});
    auto& f = m();
    sentinel();
    // The tray menu's Exit stays reachable while a dialog is open.
    e.drv.onModal("frm_WholeDayDomainAdd", [&](ui::Form&) { f.pop_closeClick(); });
    e.drv.click(f.btn_wholedaydomainAdd);
    ASSERT_TRUE(f.Exiting);
    EXPECT_EQ(wholeDay(), "untouched");
    EXPECT_EQ(e.hosts(), UserLines + block({})) << "the exit's hosts stay";
}

TEST_F(WholeDayPanel, ShowAndHideFollowTheMenuItemAndLine9) {
    e.m.setNow(2026, 12, 14, 10, 0, 0);
    // A whole-day Block of notepad on every day, hidden or not.
    e.put(WholeDayFile, {"1111111", "0", "notepad.exe;", "www.wd.com;"});
    auto notepad = e.m.addWindow("N", e.m.addProcess("notepad.exe"));
    e.startRunning();
    auto& f = m();
    auto expectShown = [&](bool shown, const std::string& where) {
        EXPECT_EQ(f.M_wholedayevents.checked(), shown) << where;
        EXPECT_EQ(f.gb_wholeday.visible(), shown) << where;
        EXPECT_EQ(f.gb_note.visible(), shown) << where;
        EXPECT_EQ(f.clientWidth(), shown ? 810 : 472) << where;
        EXPECT_EQ(f.ConfigLines[9], shown ? "1" : "0") << where;
        auto config = e.config;
        config[9] = shown ? "1" : "0";
        EXPECT_EQ(e.file("config.db"), crlf(config)) << where;
    };
    ASSERT_EQ(e.config[9], "1");
    EXPECT_TRUE(f.M_wholedayevents.checked());
    EXPECT_EQ(f.clientWidth(), 810);

    ASSERT_TRUE(f.M_wholedayevents.enabled()) << "not locked while running";
    e.drv.menu(f.M_wholedayevents);
    expectShown(false, "hidden");
    // Hidden, the panel is enforced as before.
    e.m.posted.clear();
    e.advance(1000);
    bool asked = false;
    // A posted WM_SYSCOMMAND to notepad's window shows the hidden block still acting on the
    // running program.
    for (auto& p : e.m.posted) asked = asked || (p.hwnd == notepad && p.msg == platform::win::WM_SYSCOMMAND);
    EXPECT_TRUE(asked) << "the hidden whole-day Block still acts";
    e.drv.menu(f.M_stop);
    // Stopping and running again rewrites the hosts, which shows the hidden panel's site is still
    // blocked.
    e.drv.menu(f.m_run);
    EXPECT_EQ(e.hosts(), UserLines + block({"www.wd.com"})) << "and its hosts are still written";

    e.drv.menu(f.M_wholedayevents);
    expectShown(true, "shown again");
    EXPECT_TRUE(e.boxes().empty());
}

} // namespace
