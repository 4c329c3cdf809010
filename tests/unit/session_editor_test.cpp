#include <gtest/gtest.h>

#include "dialogs/unt_sessionAdd.h"
#include "tests/unit/program_env.h"

namespace {

using zvtest::crlf;
using zvtest::ProgramEnv;
using zvtest::Lines;
using zvtest::rec;
using zvtest::operator+;

const std::string SessionFile = "profiles\\Default.db";

// The program started at 10:20 on a Monday with the sessions of the test,
// then stopped, as a user edits.
struct Editor {
    ProgramEnv e;
    zelvanor::Tfrmmain& m() { return e.main(); }
    zelvanor::Tfrm_sessionAdd& ed() { return *e.program->frm_sessionAdd; }

    void startStopped(const Lines& sessions) {
        e.m.setNow(2026, 12, 14, 10, 20, 0);
        e.put(SessionFile, sessions);
        e.startRunning();
        e.drv.menu(m().M_stop);
        ASSERT_TRUE(m().m_run.enabled());
    }
    std::string sessions() const { return e.file(SessionFile); }
    // "HH:MM" picked in the editor's two lists.
    void pick(ui::DropDownList& hour, ui::DropDownList& minute, const std::string& t) {
        e.drv.select(hour, std::stoi(t.substr(0, 2)));
        e.drv.select(minute, std::stoi(t.substr(3, 2)) / 5);
    }
    // Picks the times and presses OK; the editor must close by itself.
    void okWith(const std::string& s, const std::string& end) {
        e.drv.onModal("frm_sessionAdd", [&, s, end](ui::Form&) {
            pick(ed().cbb_starthour, ed().cbb_startMinute, s);
            pick(ed().cbb_endHour, ed().cbb_endMinute, end);
            e.drv.click(ed().btn_ok);
        });
    }
    // Picks the times, presses OK, expects the editor still open, then cancels.
    void refusedWith(const std::string& s, const std::string& end) {
        e.drv.onModal("frm_sessionAdd", [&, s, end](ui::Form& f) {
            pick(ed().cbb_starthour, ed().cbb_startMinute, s);
            pick(ed().cbb_endHour, ed().cbb_endMinute, end);
            e.drv.click(ed().btn_ok);
            EXPECT_TRUE(f.visible() && !f.modalEnded()) << "the editor stays open";
            e.drv.click(ed().btn_cancel);
        });
    }
    Lines boxTexts() const {
        Lines t;
        for (auto& b : e.boxes()) t.push_back(b.text);
        return t;
    }
};
struct SessionEditor : ::testing::Test, Editor {};

TEST_F(SessionEditor, FormAndListsAsCreated) {
    e.m.setNow(2026, 12, 14, 7, 59, 0);
    e.start();
    auto& f = ed();
    EXPECT_EQ(f.caption(), "Add Session");
    EXPECT_EQ(f.border(), ui::Border::Dialog);
    EXPECT_EQ(f.placement(), ui::Placement::ScreenCentre);
    EXPECT_EQ(f.clientWidth(), 292);
    EXPECT_EQ(f.clientHeight(), 126);
    for (ui::DropDownList* l : {&f.cbb_starthour, &f.cbb_endHour}) {
        ASSERT_EQ(l->items().count(), 24) << l->name();
        EXPECT_EQ(l->items()[0], "00");
        EXPECT_EQ(l->items()[9], "09");
        EXPECT_EQ(l->items()[23], "23");
        EXPECT_EQ(l->itemIndex(), 7) << "the hour at creation";
    }
    for (ui::DropDownList* l : {&f.cbb_startMinute, &f.cbb_endMinute}) {
        EXPECT_EQ(l->items().lines(),
                  (Lines{"00", "05", "10", "15", "20", "25", "30", "35", "40", "45", "50", "55"}));
        EXPECT_EQ(l->text(), "00");
    }
    std::vector<std::string> labels;
    for (ui::Label* l : {&f.Label1, &f.Label2, &f.Label3, &f.Label4, &f.Label5, &f.Label6}) {
        labels.push_back(l->caption());
        EXPECT_LE(l->left() + l->width(), 292) << l->name();
    }
    EXPECT_EQ(labels, (Lines{"Start Time:", "Hour", "Minute", "End Time:", "Hour", "Minute"}));
    EXPECT_EQ(f.btn_ok.caption(), "OK");
    EXPECT_TRUE(f.btn_ok.isDefault());
    EXPECT_EQ(f.btn_cancel.caption(), "Cancel");
    EXPECT_TRUE(f.btn_cancel.isCancel());
    std::vector<std::string> tabs;
    for (auto* c : f.tabStops()) tabs.push_back(c->name());
    EXPECT_EQ(tabs,
              (Lines{"cbb_starthour", "cbb_startMinute", "cbb_endHour", "cbb_endMinute", "btn_ok", "btn_cancel"}));
    for (auto* c : f.children()) {
        EXPECT_LE(c->left() + c->width(), 292) << c->name();
        EXPECT_LE(c->top() + c->height(), 126) << c->name();
    }

    // Opened an hour later, it still shows the hour of the program's start.
    e.m.setNow(2026, 12, 14, 9, 0, 0);
    int shown = -1;
    e.drv.onModal("frm_sessionAdd", [&](ui::Form& d) {
        shown = f.cbb_starthour.itemIndex();
        e.drv.closeBox(d);
    });
    e.drv.click(m().btn_sessionAdd);
    EXPECT_EQ(shown, 7);
}

TEST_F(SessionEditor, OverlapRulesAgainstTheStoredSessions) {
    const std::string notEarlier = "Failed - start time should be earlier than end time.";
    const std::string startOverlap = "Failed - start time overlaped with session 08:00:09:00";
    const std::string endOverlap = "Failed - end time overlaped with session 08:00:09:00";
    const struct {
        Lines stored;
        std::string s, e, message; // "" accepted
    } cases[] = {
        {{}, "00:00", "23:55", ""},
        {{}, "10:00", "10:00", notEarlier},
        {{}, "11:00", "10:55", notEarlier},
        {rec("08:00", "09:00"), "09:00", "10:00", ""}, // they touch
        {rec("08:00", "09:00"), "07:00", "08:00", ""},
        {rec("08:00", "09:00"), "08:30", "09:30", startOverlap},
        {rec("08:00", "09:00"), "08:00", "09:00", startOverlap},
        {rec("08:00", "09:00"), "08:00", "08:05", startOverlap},
        {rec("08:00", "09:00"), "07:00", "08:30", endOverlap}, // second test
        {rec("08:00", "09:00"), "07:00", "10:00", endOverlap}, // third test
        {rec("08:00", "09:00"), "07:00", "09:00", endOverlap},
        // A hand-edited session ending before it starts meets only the fourth test.
        {rec("12:00", "10:00"), "09:00", "11:00", "Failed - end time overlaped with session 12:00:10:00"},
        // One message, for the first session in file order that overlaps.
        {rec("10:00", "12:00") + rec("08:00", "09:00"), "08:30", "11:00",
         "Failed - end time overlaped with session 10:00:12:00"},
        {rec("8:00", "9:00"), "08:00", "08:30", "Failed - start time overlaped with session 8:00:9:00"},
    };
    for (auto& c : cases) {
        SCOPED_TRACE(c.s + "-" + c.e + " against " + std::to_string(c.stored.size() / 6) + " stored");
        Editor t;
        t.startStopped(c.stored);
        if (c.message.empty())
            t.okWith(c.s, c.e);
        else
            t.refusedWith(c.s, c.e);
        t.e.drv.click(t.m().btn_sessionAdd);
        if (c.message.empty()) {
            EXPECT_TRUE(t.e.boxes().empty()) << t.boxTexts().front();
            EXPECT_NE(t.sessions().find(crlf(rec(c.s, c.e))), std::string::npos) << t.sessions();
        } else {
            EXPECT_EQ(t.boxTexts(), Lines{c.message});
            EXPECT_EQ(t.e.boxes()[0].kind, ui::BoxKind::Message);
            EXPECT_EQ(t.sessions(), crlf(c.stored)) << "nothing written";
        }
    }
}

TEST_F(SessionEditor, AddWritesTheNewSessionSortsAndSelectsIt) {
    startStopped(rec("12:00", "13:00", "0000001", "1", "a.exe;", "www.a.com;") + rec("08:00", "09:00"));
    okWith("10:05", "11:30");
    e.drv.click(m().btn_sessionAdd);
    EXPECT_TRUE(e.boxes().empty());
    const Lines sorted = rec("08:00", "09:00") + rec("10:05", "11:30", "1111111", "0", "", "") +
                         rec("12:00", "13:00", "0000001", "1", "a.exe;", "www.a.com;");
    EXPECT_EQ(sessions(), crlf(sorted));
    EXPECT_EQ(m().SessionLines.lines(), sorted);
    EXPECT_EQ(m().lb_sessionList.items().lines(), (Lines{"08:00-09:00", "10:05-11:30", "12:00-13:00"}));
    EXPECT_EQ(m().lb_sessionList.itemIndex(), 1);
    for (auto* b : m().SessionDayBoxes()) EXPECT_TRUE(b->checked()) << b->name();
    EXPECT_TRUE(m().rb_blockMode.checked());
    EXPECT_TRUE(m().lbox_processList.items().empty());
    EXPECT_TRUE(m().Lbox_domainlist.items().empty());
    EXPECT_FALSE(ed().visible());
    EXPECT_FALSE(m().timer_tofocuson.enabled()) << "only Run switches the engine on";
}

// The six new lines go after the last complete record, never after lines
// left over from a record cut short.
TEST_F(SessionEditor, AddAfterLeftoverLinesKeepsTheRecordsInStep) {
    const struct {
        const char* label;
        std::string file;
    } cases[] = {
        {"two leftovers", crlf(rec("12:00", "13:00", "0000001") + Lines{"07:00", "07:30"})},
        {"a leftover without its line end", crlf(rec("12:00", "13:00", "0000001")) + "07:00"},
        {"five leftovers", crlf(rec("12:00", "13:00", "0000001") + Lines{"a", "b", "c", "d", "e"})},
    };
    for (auto& c : cases) {
        SCOPED_TRACE(c.label);
        Editor t;
        t.e.m.setNow(2026, 12, 14, 10, 20, 0);
        t.e.m.putFile(t.e.dir + SessionFile, c.file);
        t.e.startRunning();
        t.e.drv.menu(t.m().M_stop);
        t.okWith("10:00", "11:00");
        t.e.drv.click(t.m().btn_sessionAdd);
        EXPECT_TRUE(t.e.boxes().empty()) << t.boxTexts().front();
        EXPECT_EQ(t.sessions(), crlf(rec("10:00", "11:00") + rec("12:00", "13:00", "0000001")))
            << "the sort drops the leftovers";
        EXPECT_EQ(t.m().lb_sessionList.items().lines(), (Lines{"10:00-11:00", "12:00-13:00"}));
        EXPECT_EQ(t.m().lb_sessionList.itemIndex(), 0);
    }
}

TEST_F(SessionEditor, AddWithoutASessionFileFailsAndWritesNothing) {
    startStopped(rec("08:00", "09:00"));
    ASSERT_TRUE(e.m.deleteFile(e.dir + SessionFile));
    e.drv.onModal("frm_sessionAdd", [&](ui::Form& f) {
        pick(ed().cbb_starthour, ed().cbb_startMinute, "10:00");
        pick(ed().cbb_endHour, ed().cbb_endMinute, "11:00");
        e.drv.click(ed().btn_ok);
        EXPECT_TRUE(f.visible() && !f.modalEnded()) << "the editor stays open";
        e.drv.key(f, ui::Key::Escape);
    });
    e.drv.click(m().btn_sessionAdd);
    ASSERT_EQ(e.boxes().size(), 1u);
    EXPECT_EQ(e.boxes()[0].kind, ui::BoxKind::Error);
    EXPECT_EQ(e.boxes()[0].text, "File not found");
    EXPECT_FALSE(e.m.file(e.dir + SessionFile).has_value());
    EXPECT_EQ(m().SessionLines.lines(), rec("08:00", "09:00"));
}

TEST_F(SessionEditor, AStoredTimeThatIsNoTimeStopsOkBeforeAnyWrite) {
    startStopped(rec("08:00", "09:00") + rec("12:00", "1300"));
    refusedWith("10:00", "11:00");
    e.drv.click(m().btn_sessionAdd);
    EXPECT_EQ(boxTexts(), Lines{"'1300' is not a valid time"});
    EXPECT_EQ(e.boxes()[0].kind, ui::BoxKind::Error);
    EXPECT_EQ(sessions(), crlf(rec("08:00", "09:00") + rec("12:00", "1300")));
}

TEST_F(SessionEditor, EditChangesTheTimesInPlaceWithThePanelsState) {
    startStopped(rec("08:00", "09:00") + rec("12:00", "13:00", "0111110", "1", "a.exe;", "www.a.com;") +
                 rec("14:00", "15:00") + Lines{"cut"});
    e.drv.select(m().lb_sessionList, 1);
    e.drv.click(m().cb_sun); // saved at once
    refusedWith("14:30", "16:00");
    e.drv.click(m().btn_edit);
    EXPECT_EQ(boxTexts(), Lines{"Failed - start time overlaped with session 14:00:15:00"}) << "moved onto another";

    okWith("12:00", "13:00");
    e.drv.click(m().btn_edit);
    EXPECT_EQ(boxTexts().size(), 1u) << "its own times are no overlap";

    okWith("16:00", "17:55");
    e.drv.doubleClick(m().lb_sessionList, 1);
    const Lines after = rec("08:00", "09:00") + rec("16:00", "17:55", "1111110", "1", "a.exe;", "www.a.com;") +
                        rec("14:00", "15:00") + Lines{"cut"};
    EXPECT_EQ(sessions(), crlf(after)) << "not sorted again; the leftover line stays";
    EXPECT_EQ(m().lb_sessionList.items().lines(), (Lines{"08:00-09:00", "16:00-17:55", "14:00-15:00"}));
    EXPECT_EQ(m().lb_sessionList.itemIndex(), 1);
    EXPECT_TRUE(m().rb_dedicatedMode.checked());
    EXPECT_EQ(m().lbox_processList.items().lines(), Lines{"a.exe"});

    // Cancel keeps the lists as chosen; the next add starts from them.
    e.drv.onModal("frm_sessionAdd", [&](ui::Form&) {
        pick(ed().cbb_starthour, ed().cbb_startMinute, "20:00");
        e.drv.click(ed().btn_cancel);
    });
    e.drv.click(m().btn_edit);
    EXPECT_EQ(sessions(), crlf(after));
    int hour = -1, endHour = -1;
    e.drv.onModal("frm_sessionAdd", [&](ui::Form& f) {
        hour = ed().cbb_starthour.itemIndex();
        endHour = ed().cbb_endHour.itemIndex();
        EXPECT_EQ(f.caption(), "Add Session");
        e.drv.closeBox(f);
    });
    e.drv.click(m().btn_sessionAdd);
    EXPECT_EQ(hour, 20);
    EXPECT_EQ(endHour, 17);
    EXPECT_EQ(sessions(), crlf(after));
}

// While enforcement runs, a double click still opens the editor: it must not
// switch the engine off behind the "Running" display.
TEST_F(SessionEditor, OpenedWhileRunningLeavesTheEngineOnAndCannotSave) {
    auto h = e.m.addWindow("Untitled - Notepad", e.m.addProcess("notepad.exe"));
    e.m.setNow(2026, 12, 14, 10, 20, 0);
    e.put(SessionFile, rec("10:00", "11:00", "1111111", "0", "notepad.exe;", ""));
    e.startRunning();
    e.drv.onModal("frm_sessionAdd", [&](ui::Form& f) {
        EXPECT_FALSE(ed().btn_ok.enabled());
        e.drv.key(f, ui::Key::Enter);
        EXPECT_FALSE(f.modalEnded()) << "Enter does not reach the disabled OK";
        e.drv.key(f, ui::Key::Escape);
    });
    e.drv.doubleClick(m().lb_sessionList, 0);
    EXPECT_TRUE(m().timer_tofocuson.enabled());
    EXPECT_FALSE(m().m_run.enabled());
    e.m.posted.clear();
    e.advance(1000);
    bool asked = false;
    for (auto& p : e.m.posted) asked = asked || p.hwnd == h;
    EXPECT_TRUE(asked) << "the engine still enforces";
    EXPECT_EQ(sessions(), crlf(rec("10:00", "11:00", "1111111", "0", "notepad.exe;", "")));
}

TEST_F(SessionEditor, OpenedWhileStoppedSwitchesTheEngineTimerOff) {
    e.m.setNow(2026, 12, 14, 10, 20, 0);
    e.start(); // the design state: engine timer on, Run not yet done
    ASSERT_TRUE(m().m_run.enabled());
    ASSERT_TRUE(m().timer_tofocuson.enabled());
    e.drv.onModal("frm_sessionAdd", [&](ui::Form& f) { e.drv.key(f, ui::Key::Escape); });
    e.drv.click(m().btn_sessionAdd);
    EXPECT_FALSE(m().timer_tofocuson.enabled());
}

} // namespace
