/*
 * Tests for the main window's session panel. They cover showing a session record from the session
 * file, writing the panel's controls back into that file, the mode, program and site buttons, and
 * Delete, Clear and Sort. They also cover selecting the active session from the head labels and
 * the tray, clearing the panel on each tick, presetting the session editor, and an Exit taken
 * while a panel dialog is open. Each test starts a program through Panel::startStopped, drives it
 * with the fake driver, and compares the file text, the list boxes and the message boxes the
 * driver recorded.
 */
#include <gtest/gtest.h>

#include "dialogs/unt_sessionAdd.h"
#include "platform/winconst.h"
#include "tests/unit/program_env.h"

namespace {

using zvtest::crlf;
using zvtest::ProgramEnv;
using zvtest::Lines;
using zvtest::rec;
using zvtest::operator+;

// Relative to e.dir; every session test reads and writes this one file, while the whole-day case
// below uses another.
const std::string SessionFile = "profiles\\Default.db";

// The program stopped at 10:00 on a Monday with the sessions of the test.
struct Panel {
    // Owns the fake program: e.m sets the clock, files and file faults, and e.drv clicks, selects
    // and answers dialogs and confirmations.
    ProgramEnv e;
    zelvanor::Tfrmmain& m() { return e.main(); }

    // Sets the clock before starting, so the active session is worked out for Monday 10:00. Then
    // it runs and stops, so handlers take their stopped-mode paths. The ASSERT aborts only this
    // helper, not the calling test.
    void startStopped(const Lines& sessions) {
        e.m.setNow(2026, 12, 14, 10, 0, 0);
        e.put(SessionFile, sessions);
        e.startRunning();
        e.drv.menu(m().M_stop);
        ASSERT_TRUE(m().m_run.enabled());
        // Cleared so that each test sees only the hosts rewrite requests its own clicks make.
        m().HostsRewritePending = false;
    }
    std::string sessions() const { return e.file(SessionFile); }
    // Overwrites the file behind the program's back: a handler that writes
    // nothing leaves this.
    void sentinel() { e.m.putFile(e.dir + SessionFile, "untouched"); }
    void select(int i) { e.drv.select(m().lb_sessionList, i); }
    // One character per day box, '1' when checked, in SessionDayBoxes order, to compare with a
    // record's day field. Clicking cb_Mon flips the second character, e.g. "1010101" to "1110101".
    std::string days() {
        std::string d;
        for (auto* b : m().SessionDayBoxes()) d += b->checked() ? '1' : '0';
        return d;
    }
    Lines programs() { return m().lbox_processList.items().lines(); }
    Lines hosts() { return m().Lbox_domainlist.items().lines(); }
    Lines items() { return m().lb_sessionList.items().lines(); }
    // Texts of every message box the driver has recorded so far, oldest first.
    Lines boxTexts() const {
        Lines t;
        for (auto& b : e.boxes()) t.push_back(b.text);
        return t;
    }
};
// Fixture for single-program tests; tests that need a fresh program per case build Panel directly
// inside their loop.
struct SessionPanel : ::testing::Test, Panel {};

// Records are six lines each: start, end, days, mode, programs and hosts. Here the first record is
// short on fields, the third has only three days, and two loose lines follow the last record.
TEST_F(SessionPanel, ShowingASessionWritesNothingAndADayClickWritesTheControlsBack) {
    startStopped(rec("08:00", "09:00") + rec("12:00", "13:00", "1010101", "2", "a.exe;b.exe;", "abc;www.x.com;") +
                 rec("14:00", "15:00", "101", "0", "c.exe;", "www.y.com;") + Lines{"left", "over"});
    // Set after the start, so any write made by the selection would replace "untouched".
    sentinel();
    select(1);
    EXPECT_EQ(days(), "1010101");
    EXPECT_TRUE(m().rb_dedicatedMode.checked()) << "any mode but \"0\" shows Focus";
    EXPECT_FALSE(m().rb_blockMode.checked());
    EXPECT_EQ(programs(), (Lines{"a.exe", "b.exe"}));
    EXPECT_EQ(hosts(), Lines{}) << "the reading rule stops at the short entry";
    EXPECT_EQ(sessions(), "untouched");
    EXPECT_FALSE(m().SessionLoading);

    e.drv.click(m().cb_Mon);
    EXPECT_EQ(sessions(), crlf(rec("08:00", "09:00") + rec("12:00", "13:00", "1110101", "1", "a.exe;b.exe;", "") +
                               rec("14:00", "15:00", "101", "0", "c.exe;", "www.y.com;") + Lines{"left", "over"}))
        << "the mode is written as \"1\", the list as read; lines after the last record stay";
    EXPECT_EQ(m().lb_sessionList.itemIndex(), 1);
    EXPECT_EQ(days(), "1110101");

    select(2);
    // "101" fills the first three boxes and the rest are unchecked, giving "1010000"; mode "0"
    // checks Block.
    EXPECT_EQ(days(), "1010000") << "days missing from a short line are off";
    EXPECT_TRUE(m().rb_blockMode.checked());
    EXPECT_TRUE(boxTexts().empty());
}

TEST_F(SessionPanel, ModeButtonsSaveOnlyWhenTheModeChanges) {
    // Select first, then the sentinel, so only the button clicks can write.
    startStopped(rec("08:00", "09:00", "1111111", "0", "a.exe;", ""));
    select(0);
    sentinel();
    e.drv.click(m().rb_blockMode);
    EXPECT_EQ(sessions(), "untouched") << "the checked button clicked again";
    e.drv.click(m().rb_dedicatedMode);
    EXPECT_EQ(sessions(), crlf(rec("08:00", "09:00", "1111111", "1", "a.exe;", "")));
    e.drv.click(m().rb_blockMode);
    EXPECT_EQ(sessions(), crlf(rec("08:00", "09:00", "1111111", "0", "a.exe;", "")));
}

TEST_F(SessionPanel, WithoutASelectionNothingIsWrittenAndTheButtonsSaySo) {
    startStopped(rec("08:00", "09:00", "1111111", "0", "a.exe;", "www.a.com;"));
    // The stale contents of the first shown session stay while stopped.
    m().lbox_processList.items().assign({"a.exe", "b.exe"});
    m().lbox_processList.setItemIndex(0);
    m().Lbox_domainlist.items().assign({"www.a.com"});
    m().Lbox_domainlist.setItemIndex(0);
    sentinel();
    // Neither the day box nor the mode button shows a box; only the four clicks below add texts.
    e.drv.click(m().cb_sun);
    e.drv.click(m().rb_dedicatedMode);
    e.drv.click(m().btn_processDel);
    e.drv.click(m().btn_domainDel);
    EXPECT_EQ(programs(), Lines{"b.exe"}) << "the item leaves the list box";
    EXPECT_EQ(hosts(), Lines{});
    // No picker or site entry opens: the driver would abort on an unanswered dialog.
    e.drv.click(m().btn_processAdd);
    e.drv.click(m().btn_domainAdd);
    e.drv.click(m().btn_edit);
    e.drv.click(m().btn_sessionDel);
    // Both Add buttons share one text, while Edit and Del each have their own.
    EXPECT_EQ(boxTexts(), (Lines{"Please select session first.", "Please select session first.",
                                 "Please select session to be modified.", "Please select session to be deleted."}));
    EXPECT_EQ(sessions(), "untouched");
    EXPECT_TRUE(m().HostsRewritePending) << "the site Del asks for a rewrite all the same";
}

TEST_F(SessionPanel, ProgramAndSiteButtonsSaveTheListsAsThePickersLeaveThem) {
    startStopped(rec("08:00", "09:00") + rec("12:00", "13:00", "0111110", "0", "a.exe;", "www.a.com;"));
    select(1);
    // The pickers are driven as their own tests do; here only what they leave counts.
    e.drv.onModal("frm_AddProcess", [&](ui::Form& f) {
        m().lbox_processList.items().add("new.exe");
        f.close();
    });
    e.drv.click(m().btn_processAdd);
    // Each list item is written followed by ';', e.g. "a.exe" and "new.exe" give "a.exe;new.exe;".
    EXPECT_EQ(sessions(),
              crlf(rec("08:00", "09:00") + rec("12:00", "13:00", "0111110", "0", "a.exe;new.exe;", "www.a.com;")));
    EXPECT_FALSE(m().HostsRewritePending) << "programs do not touch the hosts";

    e.drv.onModal("frm_domainAdd", [&](ui::Form& f) {
        m().Lbox_domainlist.items().add("www.b.com");
        f.close();
    });
    e.drv.click(m().btn_domainAdd);
    EXPECT_EQ(sessions(), crlf(rec("08:00", "09:00") +
                               rec("12:00", "13:00", "0111110", "0", "a.exe;new.exe;", "www.a.com;www.b.com;")));
    EXPECT_TRUE(m().HostsRewritePending);

    // Reset so the request seen next comes from the Del alone.
    m().HostsRewritePending = false;
    e.drv.select(m().Lbox_domainlist, 0);
    e.drv.click(m().btn_domainDel);
    EXPECT_EQ(hosts(), Lines{"www.b.com"});
    EXPECT_TRUE(m().HostsRewritePending);
    // Each Del removes the selected item, so the first item is selected again before the second
    // Del.
    e.drv.select(m().lbox_processList, 0);
    e.drv.click(m().btn_processDel);
    e.drv.select(m().lbox_processList, 0);
    e.drv.click(m().btn_processDel);
    EXPECT_EQ(sessions(), crlf(rec("08:00", "09:00") + rec("12:00", "13:00", "0111110", "0", "", "www.b.com;")))
        << "the last program gone leaves an empty line";

    // A short host saved before the others drops them on the way back.
    e.drv.onModal("frm_domainAdd", [&](ui::Form& f) {
        m().Lbox_domainlist.items().insert(0, "abc");
        f.close();
    });
    e.drv.click(m().btn_domainAdd);
    // Index 11 is the sixth line of the second record (6 × 1 + 5), its host line, which holds the
    // saved list as written.
    EXPECT_EQ(m().SessionLines[11], "abc;www.b.com;");
    EXPECT_EQ(hosts(), Lines{}) << "the panel shows what the file gives back";
    // The reload after the save keeps the session selected.
    EXPECT_EQ(m().lb_sessionList.itemIndex(), 1);
}

// The engine is asked to rewrite the hosts only for a site list that
// reached the file; a save that failed leaves the request as it was.
TEST(SessionPanelSites, AskForAHostsRewriteOnlyAfterTheSaveSucceeded) {
    const Lines file = rec("08:00", "09:00", "1111111", "0", "", "www.a.com;www.c.com;");
    // One row per save outcome; each is run for both site Add and site Del.
    struct Case {
        const char* what;
        bool fails;
        bool before; // the request before the click
    };
    const Case cases[] = {
        {"saved", false, false}, {"failed", true, false}, {"failed, asked before", true, true},
    };
    // 2 buttons × 3 cases give six runs, each on a fresh program so no fault or request carries
    // over.
    for (bool add : {true, false})
        for (const Case& c : cases) {
            SCOPED_TRACE(std::string(add ? "site Add, " : "site Del, ") + c.what);
            Panel t;
            t.startStopped(file);
            t.select(0);
            t.m().HostsRewritePending = c.before;
            // Makes writing the new file fail; the save then shows one Error box and leaves the
            // file as it was.
            if (c.fails) t.e.m.failFileOp(platform::fake::FileOp::WriteNew);
            if (add) {
                t.e.drv.onModal("frm_domainAdd", [&](ui::Form& f) {
                    t.m().Lbox_domainlist.items().add("www.b.com");
                    f.close();
                });
                t.e.drv.click(t.m().btn_domainAdd);
            } else {
                t.e.drv.select(t.m().Lbox_domainlist, 0);
                t.e.drv.click(t.m().btn_domainDel);
            }
            // "saved" ends true, "failed" stays false, and "failed, asked before" stays true.
            EXPECT_EQ(t.m().HostsRewritePending, c.fails ? c.before : true);
            if (c.fails) {
                ASSERT_EQ(t.e.boxes().size(), 1u);
                EXPECT_EQ(t.e.boxes()[0].kind, ui::BoxKind::Error);
                EXPECT_EQ(t.sessions(), crlf(file));
            } else {
                EXPECT_TRUE(t.e.boxes().empty());
                // Del removes the selected first entry; Add appends after the existing two.
                EXPECT_EQ(t.sessions(), crlf(rec("08:00", "09:00", "1111111", "0", "",
                                                 add ? "www.a.com;www.c.com;www.b.com;" : "www.c.com;")));
            }
        }
}

TEST_F(SessionPanel, DeleteAsksThenSelectsTheSessionNowInItsPlace) {
    // Each record starts at a different hour and has a single day on, so the days shown tell which
    // record is displayed.
    const Lines three = rec("08:00", "09:30", "1000000") + rec("10:00", "11:00", "0100000") +
                        rec("12:00", "13:00", "0010000");
    const struct {
        const char* label;
        Lines file;
        int del;
        Lines after;
        int selected;
        std::string days; // shown afterwards
    } cases[] = {
        {"second of three", three, 1, {"08:00-09:30", "12:00-13:00"}, 1, "0010000"},
        {"last of three", three, 2, {"08:00-09:30", "10:00-11:00"}, 1, "0100000"},
        {"first of three", three, 0, {"10:00-11:00", "12:00-13:00"}, 0, "0100000"},
        {"the only one", rec("08:00", "09:30", "1000000"), 0, {}, -1, "1000000"},
    };
    for (auto& c : cases) {
        SCOPED_TRACE(c.label);
        Panel t;
        // "cut" is shorter than a record and must stay after the last record once one is removed.
        t.startStopped(c.file + Lines{"cut"});
        t.select(c.del);
        // The confirmation that the Del button asks is answered Yes.
        t.e.drv.answerConfirm(true);
        t.e.drv.click(t.m().btn_sessionDel);
        EXPECT_EQ(t.items(), c.after);
        EXPECT_EQ(t.m().lb_sessionList.itemIndex(), c.selected);
        // Removing the only record leaves the days as they were, since no record is shown in its
        // place.
        EXPECT_EQ(t.days(), c.days) << "shown, or left as they were";
        Lines kept;
        for (int i = 0; i < static_cast<int>(c.file.size()); ++i)
            if (i / 6 != c.del) kept.push_back(c.file[static_cast<size_t>(i)]);
        EXPECT_EQ(t.sessions(), crlf(kept + Lines{"cut"})) << "the lines after the last record stay";
        EXPECT_EQ(t.m().SessionCount, static_cast<int>(c.after.size()));
    }
}

TEST_F(SessionPanel, DeleteAndClearDeclinedChangeNothing) {
    startStopped(rec("08:00", "09:30") + rec("10:00", "11:00"));
    select(0);
    sentinel();
    // One answer is given before each click that asks.
    e.drv.answerConfirm(false);
    e.drv.click(m().btn_sessionDel);
    e.drv.answerConfirm(false);
    e.drv.click(m().btn_clear);
    EXPECT_EQ(boxTexts(), (Lines{"Confirm to delete session 08:00-09:30 ?",
                                 "Confirm to clear the Session list? All sessions will be removed."}));
    // The first box is the delete confirmation.
    EXPECT_EQ(e.boxes()[0].kind, ui::BoxKind::Confirm);
    EXPECT_EQ(sessions(), "untouched");
    EXPECT_EQ(items(), (Lines{"08:00-09:30", "10:00-11:00"}));
    EXPECT_EQ(m().lb_sessionList.itemIndex(), 0);
}

TEST_F(SessionPanel, ClearLeavesAnEmptyFileAndThePanelAsItWas) {
    // The first record has non-default values, so the checks below show the panel was not emptied.
    startStopped(rec("08:00", "09:30", "0000011", "1", "a.exe;", "www.a.com;") + rec("10:00", "11:00") + Lines{"cut"});
    select(0);
    e.drv.answerConfirm(true);
    e.drv.click(m().btn_clear);
    // The loose "cut" line goes too; the file is left empty.
    EXPECT_EQ(sessions(), "");
    EXPECT_EQ(items(), Lines{});
    EXPECT_EQ(m().SessionCount, 0);
    EXPECT_EQ(m().SessionLines.count(), 0);
    EXPECT_EQ(days(), "0000011");
    EXPECT_TRUE(m().rb_dedicatedMode.checked());
    EXPECT_EQ(programs(), Lines{"a.exe"});
    EXPECT_EQ(hosts(), Lines{"www.a.com"});
}

TEST_F(SessionPanel, ClearThatCannotWriteKeepsTheListWithTheFile) {
    startStopped(rec("08:00", "09:30") + rec("10:00", "11:00"));
    // The failing write comes after the confirmation, which is answered Yes.
    e.m.failFileOp(platform::fake::FileOp::WriteNew);
    e.drv.answerConfirm(true);
    e.drv.click(m().btn_clear);
    // The first box is the confirmation, the second the error from the failed write.
    ASSERT_EQ(e.boxes().size(), 2u);
    EXPECT_EQ(e.boxes()[1].kind, ui::BoxKind::Error);
    EXPECT_EQ(sessions(), crlf(rec("08:00", "09:30") + rec("10:00", "11:00")));
    EXPECT_EQ(items(), (Lines{"08:00-09:30", "10:00-11:00"})) << "the list still shows what the file holds";
    EXPECT_EQ(m().SessionCount, 2);
}

TEST_F(SessionPanel, SortOrdersByTimeOfDayKeepingEqualStartsInFileOrder) {
    const struct {
        const char* label;
        Lines file, sorted;
    } cases[] = {
        {"three starts", rec("10:00", "11:00") + rec("08:00", "08:30") + rec("09:00", "09:30"),
         rec("08:00", "08:30") + rec("09:00", "09:30") + rec("10:00", "11:00")},
        {"equal texts", rec("09:00", "09:30") + rec("08:00", "08:10", "1") + rec("08:00", "08:20", "2"),
         rec("08:00", "08:10", "1") + rec("08:00", "08:20", "2") + rec("09:00", "09:30")},
        {"8:00 is 08:00", rec("09:00", "09:30") + rec("8:00", "08:10") + rec("08:00", "08:20") + rec("8:00", "08:30"),
         rec("8:00", "08:10") + rec("08:00", "08:20") + rec("8:00", "08:30") + rec("09:00", "09:30")},
        {"a record cut short is dropped", rec("10:00", "11:00") + rec("08:00", "09:00") + Lines{"07:00", "07:30"},
         rec("08:00", "09:00") + rec("10:00", "11:00")},
        {"one session is not compared", rec("bad", "11:00"), rec("bad", "11:00")},
    };
    for (auto& c : cases) {
        SCOPED_TRACE(c.label);
        Panel t;
        t.startStopped(c.file);
        t.select(0);
        // The sort handler is called directly through the app's dispatch.
        t.e.env.app->dispatch([&] { t.m().btn_sortClick(); });
        // gtest builds the message only when the check fails, so front() is reached only when a
        // box exists.
        EXPECT_TRUE(t.e.boxes().empty()) << t.boxTexts().front();
        EXPECT_EQ(t.sessions(), crlf(c.sorted));
        EXPECT_EQ(t.m().SessionLines.lines(), c.sorted);
        // After the sort nothing is selected.
        EXPECT_EQ(t.m().lb_sessionList.itemIndex(), -1);
    }
}

TEST_F(SessionPanel, SortWithABadStartFailsBeforeTheFileIsTouched) {
    // Two good starts before "9h00" show the parse error comes before any write; the file,
    // including "cut", and the list stay.
    const Lines file = rec("10:00", "11:00") + rec("08:00", "09:00") + rec("9h00", "09:30") + Lines{"cut"};
    startStopped(file);
    e.env.app->dispatch([&] { m().btn_sortClick(); });
    ASSERT_EQ(e.boxes().size(), 1u);
    EXPECT_EQ(e.boxes()[0].kind, ui::BoxKind::Error);
    EXPECT_EQ(e.boxes()[0].text, "'9h00' is not a valid time");
    EXPECT_EQ(sessions(), crlf(file));
    EXPECT_EQ(items(), (Lines{"10:00-11:00", "08:00-09:00", "9h00-09:30"}));
}

// CurrentSessionIndex may name a session deleted while the engine was off.
TEST_F(SessionPanel, HeadClickSelectsTheActiveSessionOrNothing) {
    // The two records have different days, so days() shows which record the panel holds.
    startStopped(rec("08:00", "09:00", "1000000") + rec("10:00", "11:00", "0100000"));
    select(0);
    m().CurrentSessionIndex = 1;
    e.drv.click(m().gb_head);
    EXPECT_EQ(m().lb_sessionList.itemIndex(), 1);
    EXPECT_EQ(days(), "0100000");

    // 2 is one past the last of two sessions; 7 is further out.
    for (int gone : {2, 7}) {
        select(0);
        m().CurrentSessionIndex = gone;
        e.drv.click(m().lb_running);
        EXPECT_EQ(m().lb_sessionList.itemIndex(), -1) << gone << ": the selection is cleared";
        EXPECT_EQ(days(), "1000000") << "and the panel left as it was";
    }
    select(1);
    // -1 clears the selection; the panel keeps the days of the session selected before.
    m().CurrentSessionIndex = -1;
    e.drv.click(m().lb_current);
    EXPECT_EQ(m().lb_sessionList.itemIndex(), -1);
    EXPECT_EQ(days(), "0100000");
}

// The window brought back from the notification area shows the session the
// engine found active, whatever the list showed before it was hidden.
TEST_F(SessionPanel, ShowingTheWindowSelectsTheActiveSession) {
    startStopped(rec("08:00", "09:00", "1111111", "0", "x.exe;", "www.x.com;") +
                 rec("09:30", "11:00", "0100000", "1", "a.exe;", "www.a.com;"));
    select(0);
    e.drv.menu(m().m_run);
    e.advance(1000);
    // At Monday 10:00 only the second record covers the time: the first ends at 09:00, and the
    // second runs from 09:30 to 11:00 with Monday on.
    ASSERT_EQ(m().CurrentSessionIndex, 1);
    EXPECT_EQ(m().lb_sessionList.itemIndex(), 0) << "a tick selects nothing itself";
    // A system Close hides the window instead of exiting, as the next check requires.
    e.drv.postMessage(m(), platform::win::WM_SYSCOMMAND, platform::win::SC_CLOSE, 0);
    ASSERT_FALSE(m().visible());
    e.advance(2000);
    // The tray callback with WM_LBUTTONDOWN in lParam brings the window back.
    e.drv.postMessage(m(), zelvanor::Tfrmmain::TrayCallbackMessage, 0, platform::win::WM_LBUTTONDOWN);
    ASSERT_TRUE(m().visible());
    EXPECT_EQ(m().lb_sessionList.itemIndex(), 1);
    EXPECT_EQ(days(), "0100000");
    EXPECT_TRUE(m().rb_dedicatedMode.checked());
    EXPECT_EQ(programs(), Lines{"a.exe"});
    EXPECT_EQ(hosts(), Lines{"www.a.com"});
}

// At the end of every tick a panel without a selected session is emptied;
// one with a selection is left exactly as it is.
TEST(SessionPanelTick, ClearsThePanelOnlyWhenNoSessionIsSelected) {
    for (bool selected : {false, true}) {
        SCOPED_TRACE(selected ? "selected" : "nothing selected");
        Panel t;
        t.startStopped(rec("08:00", "09:00", "1111111", "0", "x.exe;", "www.x.com;") +
                       rec("12:00", "13:00", "0100010", "0", "a.exe;b.exe;", "www.a.com;"));
        t.select(1);
        // Clears the selection directly, so the panel still shows session 1's contents but nothing
        // is selected.
        if (!selected) t.m().lb_sessionList.setItemIndex(-1);
        // Not what the session holds: a reload would show.
        t.m().lbox_processList.items().add("stale.exe");
        t.m().Lbox_domainlist.items().add("www.stale.com");
        t.e.drv.menu(t.m().m_run);
        EXPECT_EQ(t.days(), "0100010") << "Run leaves the panel";
        // One second of the clock, enough for one tick.
        t.e.advance(1000);
        if (selected) {
            EXPECT_EQ(t.m().lb_sessionList.itemIndex(), 1);
            EXPECT_EQ(t.days(), "0100010");
            EXPECT_EQ(t.programs(), (Lines{"a.exe", "b.exe", "stale.exe"}));
            EXPECT_EQ(t.hosts(), (Lines{"www.a.com", "www.stale.com"}));
        } else {
            EXPECT_EQ(t.m().lb_sessionList.itemIndex(), -1);
            EXPECT_EQ(t.days(), "0000000");
            EXPECT_EQ(t.programs(), Lines{});
            EXPECT_EQ(t.hosts(), Lines{});
        }
        EXPECT_EQ(t.items(), (Lines{"08:00-09:00", "12:00-13:00"})) << "the list itself stays";
        EXPECT_EQ(t.sessions(), crlf(rec("08:00", "09:00", "1111111", "0", "x.exe;", "www.x.com;") +
                                     rec("12:00", "13:00", "0100010", "0", "a.exe;b.exe;", "www.a.com;")))
            << "nothing written";
    }
}

TEST_F(SessionPanel, EditPresetsTheEditorFromTheSelectedSession) {
    startStopped(rec("07:35", "09:00") + rec("07:37", "23:59") + rec("x7:00", "08:00"));
    // The editor belongs to the program; its combo indexes are read while its modal runs.
    auto& ed = *e.program->frm_sessionAdd;
    struct Seen {
        std::string caption;
        int sh, sm, eh, em;
    };
    std::vector<Seen> seen;
    // Records the caption and the four combo indexes as the editor opens, then leaves with Escape
    // so nothing is saved.
    auto record = [&](ui::Form& f) {
        seen.push_back({f.caption(), ed.cbb_starthour.itemIndex(), ed.cbb_startMinute.itemIndex(),
                        ed.cbb_endHour.itemIndex(), ed.cbb_endMinute.itemIndex()});
        e.drv.key(f, ui::Key::Escape);
    };
    select(0);
    e.drv.onModal("frm_sessionAdd", record);
    e.drv.click(m().btn_edit);
    e.drv.onModal("frm_sessionAdd", record);
    // A double-click on item 1 opens the editor as Edit does.
    e.drv.doubleClick(m().lb_sessionList, 1);
    e.drv.onModal("frm_sessionAdd", record);
    e.drv.click(m().btn_sessionAdd);
    ASSERT_EQ(seen.size(), 3u);
    EXPECT_EQ(seen[0].caption, "Edit Session");
    // Hours map to their own index, and minutes step by five: 35 gives 7, 00 gives 0.
    EXPECT_EQ((std::vector<int>{seen[0].sh, seen[0].sm, seen[0].eh, seen[0].em}), (std::vector<int>{7, 7, 9, 0}));
    // 37 gives 7 and 59 gives 11, as in the first edit.
    EXPECT_EQ((std::vector<int>{seen[1].sh, seen[1].sm, seen[1].eh, seen[1].em}), (std::vector<int>{7, 7, 23, 11}));
    EXPECT_EQ(seen[2].caption, "Add Session") << "Add after Edit";
    EXPECT_EQ(seen[2].sh, 7) << "the lists keep what the edit left";
    EXPECT_FALSE(m().SessionEditMode);

    // A start that is no number: the editor does not open and the lists stay.
    e.drv.select(m().lb_sessionList, 2);
    e.drv.click(m().btn_edit);
    ASSERT_EQ(e.boxes().size(), 1u);
    EXPECT_EQ(e.boxes()[0].text, "'x7' is not a valid integer value");
    EXPECT_EQ(ed.cbb_endHour.itemIndex(), 23);
    EXPECT_EQ(ed.caption(), "Edit Session");
    EXPECT_TRUE(m().SessionEditMode);
}

} // namespace

namespace {

// An Exit taken while a confirmation or a dialog of the panels is open (the
// tray menu stays reachable) ends the program; the handler that resumes after
// it writes nothing more.
TEST(PanelExit, HandlersResumingAfterAnExitWriteNothing) {
    struct Case {
        std::string what;
        std::string form; // the dialog the button opens; "" for a confirmation
        // Picks the button from each case's fresh window.
        ui::Button* (*button)(zelvanor::Tfrmmain&);
        std::string file;
    };
    const Case cases[] = {
        {"session Del", "", [](zelvanor::Tfrmmain& f) { return &f.btn_sessionDel; }, SessionFile},
        {"session Clear", "", [](zelvanor::Tfrmmain& f) { return &f.btn_clear; }, SessionFile},
        {"program Add", "frm_AddProcess", [](zelvanor::Tfrmmain& f) { return &f.btn_processAdd; }, SessionFile},
        {"site Add", "frm_domainAdd", [](zelvanor::Tfrmmain& f) { return &f.btn_domainAdd; }, SessionFile},
        {"whole-day program Add", "frm_WholedayAddProcess",
         [](zelvanor::Tfrmmain& f) { return &f.btn_wholedayprocessAdd; }, "profiles\\Default"},
    };
    for (auto& c : cases) {
        Panel t;
        t.startStopped(rec("08:00", "09:00", "1111111", "0", "a.exe;", "www.a.com;"));
        auto& f = t.m();
        t.select(0);
        // The sentinel goes on the file that the case's handler would save.
        t.e.m.putFile(t.e.dir + c.file, "untouched");
        // The headless backend is reached directly for its onBox hook, which runs when a box is
        // shown.
        auto* hb = dynamic_cast<ui::headless::HeadlessBackend*>(t.e.env.backend.get());
        if (c.form.empty()) {
            hb->onBox = [&](const ui::BoxRecord&) {
                // Cleared before the exit, so the hook acts on the first box only.
                hb->onBox = nullptr;
                f.pop_closeClick();
            };
            // The confirmation returns Yes after the exit, so the handler goes on as if confirmed.
            t.e.drv.answerConfirm(true);
        } else {
            // Dialog cases: the exit is taken from inside the open modal form.
            t.e.drv.onModal(c.form, [&](ui::Form&) { f.pop_closeClick(); });
        }
        t.e.drv.click(*c.button(f));
        ASSERT_TRUE(f.Exiting) << c.what;
        EXPECT_EQ(t.e.file(c.file), "untouched") << c.what;
        // The hosts hold the user lines followed by an empty block, as the exit left them.
        EXPECT_EQ(t.e.hosts(), zvtest::UserLines + zvtest::block({})) << c.what << ": the exit's hosts stay";
    }
}

} // namespace
