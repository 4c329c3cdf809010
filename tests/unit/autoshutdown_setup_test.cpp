// The auto-shutdown setup inside the whole program on the headless back end:
// the reminder file's header shown in the controls and written back from
// them with the records kept, Refresh, Close, the warning sound's Browse and
// label, short lists, a failed write and the run lock.
#include <functional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "reminders/unt_autoshutdown.h"
#include "tests/unit/program_env.h"

namespace {

using ui::BoxKind;
using ui::Key;
using zelvanor::Tfrm_autoShutdown;
using zvtest::crlf;
using zvtest::Lines;
using zvtest::ProgramEnv;
using zvtest::operator+;

const Lines NewProfile{"0000000", "22:30", "1", "1", "1"};
// Three reminders, twelve record lines.
const Lines Records{"08:15", "1", "0111110", "Stand up",     "12:00", "0", "1111111",
                    "Lunch", "21:45", "1", "1000001",        "Call home; then read"};
const std::string Rem = "profiles\\Default.rem";
const std::string ShutdownSound = "C:\\Zelvanor\\sound\\shutd.wav";
const char* const Saved = "Saved.";

struct AutoShutdown : ::testing::Test {
    ProgramEnv e;
    ui::Driver& d = e.drv;

    zelvanor::Tfrmmain& main() { return e.main(); }
    Tfrm_autoShutdown& dlg() { return *e.program->frm_autoShutdown; }
    auto& fileLog() { return static_cast<ui::headless::HeadlessBackend&>(*e.env.backend).openFileLog; }

    // Started with this reminder file, the start-up's Run stopped again.
    void startStopped(const Lines& rem = NewProfile) {
        // The start-up loads the reminder file, so it must be in place before startRunning; the
        // start-up leaves enforcement running, and only after Stop are Save, Refresh and Browse
        // enabled, as the run-lock test shows.
        e.put(Rem, rem);
        e.startRunning();
        d.menu(main().M_stop);
        ASSERT_TRUE(main().m_run.enabled());
    }
    // Opens the dialog from the menu; inside runs in its modal loop and must
    // end it.
    void open(std::function<void(Tfrm_autoShutdown&)> inside) {
        // The handler is registered before the menu click that opens the form modally; it runs
        // inside the modal loop, so it must end that loop (Close, Esc or the close box) or the
        // menu call does not return.
        d.onModal("frm_autoShutdown", [this, inside](ui::Form&) { inside(dlg()); });
        d.menu(main().M_shutdown);
        // Once the modal loop has ended the form must be hidden again, which confirms the handler
        // closed it.
        EXPECT_FALSE(dlg().visible());
    }
    // The header as the controls show it, in the file's form.
    Lines shown() {
        // Builds the header in the same order as the file (days, time, 10m, sound, cancel), so a
        // plain Lines comparison checks every control at once.
        std::string days;
        for (ui::CheckBox* b : dlg().DayBoxes()) days += b->checked() ? "1" : "0";
        auto flag = [](const ui::CheckBox& c) { return std::string(c.checked() ? "1" : "0"); };
        // Hour and minute are joined with a colon, as the file stores them; 10m, sound and cancel
        // follow in file order, not in the order the controls are laid out.
        return {days, dlg().cbb_endhour.text() + ":" + dlg().cbb_endminute.text(), flag(dlg().cb_10m),
                flag(dlg().cb_shutsound), flag(dlg().cb_cancel)};
    }
    // Raw file text; tests compare it with crlf(...) of the expected lines, so line endings are
    // checked too.
    std::string rem() const { return e.file(Rem); }
    // Texts of every message box shown so far, in the order they appeared; this is how tests count
    // Saved messages and error texts together.
    Lines boxTexts() const {
        Lines t;
        for (auto& b : e.boxes()) t.push_back(b.text);
        return t;
    }
    // Scans every path in the fake file system for the ~$zv marker, so a write that failed halfway
    // and left its temporary file behind is caught.
    bool tempFileLeft() const {
        for (auto& p : e.m.filePaths())
            if (p.find("~$zv") != std::string::npos) return true;
        return false;
    }
};

// Checks the form's caption, size, border, placement, default and cancel buttons, and each
// control's parent, caption and bounds against a fixed table.
TEST_F(AutoShutdown, WindowHasItsControlsInPlace) {
    startStopped();
    Tfrm_autoShutdown& f = dlg();
    EXPECT_EQ(f.caption(), "Auto shutdown setup");
    EXPECT_EQ(f.clientWidth(), 337);
    EXPECT_EQ(f.clientHeight(), 215);
    EXPECT_EQ(f.border(), ui::Border::Dialog);
    EXPECT_EQ(f.placement(), ui::Placement::ScreenCentre);
    EXPECT_EQ(f.defaultButton(), &f.btn_save);
    EXPECT_EQ(f.cancelButton(), &f.btn_Cancel);
    EXPECT_EQ(f.gb_weekDay.hint(), "Select days want to RUN rules");
    struct Place {
        ui::Control* c;
        ui::Control* parent;
        const char* caption;
        int left, top, width, height; // -1: not fixed
    };
    // Twenty-one entries, the same count the run-lock test finds by walking the form's children,
    // so adding a control means updating both.
    const Place places[] = {
        {&f.gb_weekDay, &f, "Week days", 8, 8, 321, 105},
        {&f.cb_sun, &f.gb_weekDay, "Sun", 6, 17, -1, 17},
        {&f.cb_Mon, &f.gb_weekDay, "Mon", 50, 17, -1, 17},
        {&f.cb_Tue, &f.gb_weekDay, "Tue", 96, 17, -1, 17},
        {&f.cb_wed, &f.gb_weekDay, "Wed", 142, 17, -1, 17},
        {&f.cb_Thu, &f.gb_weekDay, "Thu", 193, 17, -1, 17},
        {&f.cb_fri, &f.gb_weekDay, "Fri", 236, 17, -1, 17},
        {&f.cb_sat, &f.gb_weekDay, "Sat", 277, 17, -1, 17},
        {&f.Label6, &f.gb_weekDay, "Hour", 10, 48, -1, -1},
        {&f.cbb_endhour, &f.gb_weekDay, "", 37, 45, 40, -1},
        {&f.Label7, &f.gb_weekDay, "Minute", 82, 48, -1, -1},
        {&f.cbb_endminute, &f.gb_weekDay, "", 120, 45, 40, -1},
        {&f.cb_cancel, &f.gb_weekDay, "Checkcode to cancel", 187, 46, 121, 17},
        {&f.cb_10m, &f.gb_weekDay, "Remind 10m ahead", 36, 77, 115, 17},
        {&f.cb_shutsound, &f.gb_weekDay, "Play sound", 187, 77, 73, 17},
        {&f.gb_sound, &f, "Alert sound", 8, 119, 321, 45},
        {&f.lb_sound, &f.gb_sound, nullptr, 6, 19, 250, 13},
        {&f.btn_sound, &f.gb_sound, "Browse", 262, 12, 50, 25},
        {&f.btn_save, &f, "Save", 64, 177, 75, 25},
        {&f.btn_res, &f, "Refresh", 140, 177, 75, 25},
        {&f.btn_Cancel, &f, "Close", 216, 177, 75, 25},
    };
    // SCOPED_TRACE tags each failure with the control's name, since one loop checks all
    // twenty-one.
    for (const Place& p : places) {
        SCOPED_TRACE(p.c->name());
        EXPECT_EQ(p.c->parent(), p.parent);
        // A null caption skips the check; the sound label's text comes from the sound list, not
        // from the layout.
        if (p.caption) EXPECT_EQ(p.c->caption(), p.caption);
        EXPECT_EQ(p.c->left(), p.left);
        EXPECT_EQ(p.c->top(), p.top);
        if (p.width >= 0) EXPECT_EQ(p.c->width(), p.width);
        if (p.height >= 0) EXPECT_EQ(p.c->height(), p.height);
    }
    // With autoSize off, the label keeps its 250-pixel width however long the path is, which the
    // long-path test relies on.
    EXPECT_FALSE(f.lb_sound.autoSize()) << "a long path is cut off";
    Lines hours, minutes;
    // Hours run 00 to 23 (24 items) and minutes 00 to 55 in steps of 5 (12 items), so index 5
    // selects 05 and minute index 11 selects 55.
    for (int h = 0; h < 24; ++h) hours.push_back((h < 10 ? "0" : "") + std::to_string(h));
    for (int m = 0; m < 60; m += 5) minutes.push_back((m < 10 ? "0" : "") + std::to_string(m));
    EXPECT_EQ(f.cbb_endhour.items().lines(), hours);
    EXPECT_EQ(f.cbb_endminute.items().lines(), minutes);
    // The same filter string must reach the file dialog, which the Browse test checks in the
    // dialog log.
    EXPECT_EQ(f.OpenDialog1.filter,
              "Sound files(*.wav;*.mid;*.avi;*.mp3)|*.wav;*.mid;*.avi;*.mp3|All files(*.*)|*.*");
}

// The first showing after start-up: every header line in its control.
TEST(AutoShutdownShow, FirstShowingShowsTheStoredHeader) {
    // Each case gives the stored header and what the controls must show; the two differ only where
    // a value cannot be shown exactly.
    struct Case {
        const char* what;
        Lines stored;
        Lines shown;
    };
    // Worked case: in "2x1 1 1a" the characters at positions 2, 4 and 6 are exactly '1', giving
    // 0010101; "1 ", " 1" and "11" are not exactly "1", so every switch shows off.
    const Case cases[] = {
        {"a new profile", NewProfile, NewProfile},
        {"asymmetric days, all off", {"1100101", "06:05", "0", "0", "0"}, {"1100101", "06:05", "0", "0", "0"}},
        {"every day, the last items", {"1111111", "23:55", "1", "0", "1"}, {"1111111", "23:55", "1", "0", "1"}},
        {"the first items", {"0000001", "00:00", "0", "1", "0"}, {"0000001", "00:00", "0", "1", "0"}},
        {"07:33: the minute keeps 00", {"0000000", "07:33", "1", "1", "1"}, {"0000000", "07:00", "1", "1", "1"}},
        {"a short day line: missing days off", {"11", "22:30", "1", "1", "1"}, {"1100000", "22:30", "1", "1", "1"}},
        {"the cancel's day line \"0\"", {"0", "22:30", "1", "1", "1"}, {"0000000", "22:30", "1", "1", "1"}},
        {"only exactly \"1\" is on", {"2x1 1 1a", "12:30", "1 ", " 1", "11"}, {"0010101", "12:30", "0", "0", "0"}},
        {"switches off for other texts", {"1111111", "12:30", "", "yes", "true"}, {"1111111", "12:30", "0", "0", "0"}},
        {"a longer day line: only seven read", {"000000011", "12:30", "1", "1", "1"}, {"0000000", "12:30", "1", "1", "1"}},
    };
    // A fresh ProgramEnv per case keeps the start-up preset of one case from reaching the next.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ProgramEnv e;
        // Lines + Lines concatenates, so the file holds the header followed by the three
        // reminders.
        e.put(Rem, c.stored + Records);
        e.startRunning();
        e.drv.menu(e.main().M_stop);
        auto& f = *e.program->frm_autoShutdown;
        e.drv.onModal("frm_autoShutdown", [&](ui::Form&) {
            std::string days;
            for (ui::CheckBox* b : f.DayBoxes()) days += b->checked() ? "1" : "0";
            auto flag = [](const ui::CheckBox& b) { return std::string(b.checked() ? "1" : "0"); };
            EXPECT_EQ((Lines{days, f.cbb_endhour.text() + ":" + f.cbb_endminute.text(), flag(f.cb_10m),
                             flag(f.cb_shutsound), flag(f.cb_cancel)}),
                      c.shown);
            EXPECT_EQ(f.lb_sound.caption(), ShutdownSound);
            e.drv.click(f.btn_Cancel);
        });
        e.drv.menu(e.main().M_shutdown);
        // gtest evaluates the streamed message only when the expectation fails, so front() is read
        // only when a box exists.
        EXPECT_TRUE(e.boxes().empty()) << e.boxes().front().text;
        // The stored text, odd or short lines included, must still be on disk byte for byte after
        // showing and closing.
        EXPECT_EQ(e.file(Rem), crlf(c.stored + Records)) << "showing writes nothing";
    }
}

// The start-up presets the time from the file loaded then: a time the
// first showing cannot show keeps that preset, not the first items.
TEST_F(AutoShutdown, FirstShowingKeepsTheTimePresetAtStartUp) {
    // Here the file loaded at start-up holds 22:30, and the header then changes only in memory.
    startStopped({"0000000", "22:30", "1", "1", "1"});
    // Neither 24 nor 33 is an item in the lists, so both combo boxes keep the 22:30 that the
    // start-up preset.
    main().ReminderLines.assign(Lines{"0000000", "24:33", "1", "1", "1"});
    open([&](Tfrm_autoShutdown& f) {
        EXPECT_EQ(shown()[1], "22:30");
        d.click(f.btn_Cancel);
    });
}

// Each day box reads its own character; a time no item shows keeps what
// the list showed before, hour and minute each on their own.
TEST_F(AutoShutdown, EachShowingReadsTheListInMemory) {
    startStopped();
    open([&](Tfrm_autoShutdown& f) {
        EXPECT_EQ(shown(), NewProfile);
        // Sets one day at a time in memory and refreshes; the shown day string must match, proving
        // box n reads character n.
        for (int n = 0; n < 7; ++n) {
            std::string days(7, '0');
            days[static_cast<size_t>(n)] = '1';
            main().ReminderLines.set(0, days);
            d.click(f.btn_res);
            EXPECT_EQ(shown()[0], days);
        }
        struct Time {
            const char* line;
            const char* shown; // after 22:30
        };
        const Time times[] = {{"07:33", "07:30"}, {"24:15", "22:15"}, {"7:05", "22:05"}, {"", "22:30"},
                              {"1", "22:30"},     {"09", "09:30"},    {"0905", "09:05"}, {"23:5", "23:30"}};
        // Each row first resets to 22:30 and refreshes, so 'keeps' means 22 for the hour or 30 for
        // the minute; for example, 24:15 keeps 22 and takes 15, showing 22:15.
        for (const Time& t : times) {
            SCOPED_TRACE(std::string("'") + t.line + "'");
            // Without this reset, the value left over from the previous row would be what an
            // unmatched part keeps.
            main().ReminderLines.assign(NewProfile);
            d.click(f.btn_res);
            main().ReminderLines.set(1, t.line);
            d.click(f.btn_res);
            EXPECT_EQ(shown()[1], t.shown);
        }
        // An unreadable time line raises no message box; the combo box simply keeps its text.
        EXPECT_TRUE(e.boxes().empty()) << e.boxes().front().text;
        d.click(f.btn_Cancel);
    });
}

// Save writes a whole header from the controls and the records from
// memory, unchanged and in order; reloads; the dialog stays open.
TEST(AutoShutdownSave, WritesTheHeaderFromTheControlsAndKeepsTheRecords) {
    using Edit = std::function<void(ui::Driver&, Tfrm_autoShutdown&)>;
    struct Case {
        const char* what;
        Lines stored;
        Lines records;
        Edit edit;
        Lines written;
    };
    // Worked case: Thursday is the fifth box (Sun, Mon, Tue, Wed, Thu), so clicking it alone
    // writes 0000100.
    const Case cases[] = {
        {"nothing changed, no day: 0000000", NewProfile, Records, nullptr, NewProfile},
        {"Remind 10m ahead unchecked", NewProfile, Records,
         [](ui::Driver& d, Tfrm_autoShutdown& f) { d.click(f.cb_10m); },
         {"0000000", "22:30", "0", "1", "1"}},
        {"every box toggled, other items", NewProfile, Records,
         [](ui::Driver& d, Tfrm_autoShutdown& f) {
             // Clicking every day box and every switch from NewProfile flips them all to 1111111
             // and 0, 0, 0.
             for (ui::CheckBox* b : f.DayBoxes()) d.click(*b);
             for (ui::CheckBox* b : {&f.cb_10m, &f.cb_shutsound, &f.cb_cancel}) d.click(*b);
             d.select(f.cbb_endhour, 5);
             d.select(f.cbb_endminute, 11);
         },
         {"1111111", "05:55", "0", "0", "0"}},
        {"Sunday, Wednesday and Saturday, the first items", {"0000000", "23:55", "0", "0", "0"}, Records,
         [](ui::Driver& d, Tfrm_autoShutdown& f) {
             d.click(f.cb_sun);
             d.click(f.cb_wed);
             d.click(f.cb_sat);
             d.click(f.cb_shutsound);
             d.select(f.cbb_endhour, 0);
             d.select(f.cbb_endminute, 0);
         },
         {"1001001", "00:00", "0", "1", "0"}},
        {"days unchecked", {"1111111", "22:30", "1", "1", "1"}, Records,
         [](ui::Driver& d, Tfrm_autoShutdown& f) {
             d.click(f.cb_Mon);
             d.click(f.cb_fri);
         },
         {"1011101", "22:30", "1", "1", "1"}},
        {"07:33 is saved as 07:00", {"0000000", "07:33", "1", "1", "1"}, Records, nullptr,
         {"0000000", "07:00", "1", "1", "1"}},
        {"a short day line gets all seven", {"1", "22:30", "1", "1", "1"}, Records, nullptr,
         {"1000000", "22:30", "1", "1", "1"}},
        {"odd switch texts are written as 0", {"0000000", "22:30", "x", "1 ", ""}, Records, nullptr,
         {"0000000", "22:30", "0", "0", "0"}},
        {"no records", NewProfile, {}, [](ui::Driver& d, Tfrm_autoShutdown& f) { d.click(f.cb_Thu); },
         {"0000100", "22:30", "1", "1", "1"}},
        {"a partial record after the last one stays", NewProfile, Lines{"10:00", "1", "1111111", "Tea", "11:00", "0"},
         nullptr, NewProfile},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ProgramEnv e;
        e.put(Rem, c.stored + c.records);
        e.startRunning();
        e.drv.menu(e.main().M_stop);
        auto& m = e.main();
        auto& f = *e.program->frm_autoShutdown;
        // Taken before the showing, so the test can check that Save neither adds nor drops
        // reminders.
        const int count = m.ReminderCount();
        e.drv.onModal("frm_autoShutdown", [&](ui::Form&) {
            // A null edit means Save writes whatever the showing put in the controls, which makes
            // normalised values such as 07:00 visible.
            if (c.edit) c.edit(e.drv, f);
            // The records come from memory, not from the file.
            e.put(Rem, {"from the file"});
            e.drv.click(f.btn_save);
            // The partial record (six lines after one whole reminder) must come back unchanged
            // after the header.
            EXPECT_EQ(e.file(Rem), crlf(c.written + c.records));
            ASSERT_EQ(e.boxes().size(), 1u);
            EXPECT_EQ(e.boxes()[0].kind, BoxKind::Message);
            EXPECT_EQ(e.boxes()[0].caption, "Zelvanor");
            EXPECT_EQ(e.boxes()[0].text, Saved);
            EXPECT_TRUE(f.visible());
            EXPECT_FALSE(f.modalEnded()) << "the dialog stays open";
            // After Save the in-memory list equals what was written, so the file is loaded again.
            EXPECT_EQ(m.ReminderLines.lines(), c.written + c.records) << "reloaded";
            e.drv.click(f.btn_Cancel);
        });
        e.drv.menu(m.M_shutdown);
        EXPECT_EQ(m.ReminderCount(), count);
        // Close after a Save leaves the file as Save wrote it and shows no second message.
        EXPECT_EQ(e.file(Rem), crlf(c.written + c.records)) << "Close writes nothing more";
        EXPECT_EQ(e.boxes().size(), 1u);
    }
}

// Each day box writes its own character, Enter is Save, and every Save
// writes exactly 5 + 12 lines with three reminders.
TEST_F(AutoShutdown, EachDayBoxWritesItsOwnCharacter) {
    // Three reminders are stored so each Save must carry twelve record lines behind the header.
    startStopped(NewProfile + Records);
    open([&](Tfrm_autoShutdown& f) {
        auto boxes = f.DayBoxes();
        for (size_t n = 0; n < boxes.size(); ++n) {
            d.click(*boxes[n]);
            // Enter presses the default button, which the layout test showed is Save.
            d.key(f, Key::Enter);
            std::string days(7, '0');
            days[n] = '1';
            Lines want{days, "22:30", "1", "1", "1"};
            EXPECT_EQ(rem(), crlf(want + Records));
            // 17 = 5 header lines + 12 record lines; a Save that dropped or duplicated a record
            // would change this.
            EXPECT_EQ(main().ReminderLines.count(), 17);
            // Unchecking the box again leaves exactly one day set in the next round.
            d.click(*boxes[n]);
        }
        // Seven Saves give seven Saved messages and nothing else.
        EXPECT_EQ(boxTexts(), Lines(7, Saved));
        d.click(f.btn_Cancel);
    });
}

// Refresh fills the controls again from the lists in memory, never from the
// file, and writes nothing.
TEST_F(AutoShutdown, RefreshFillsFromMemoryNotFromTheFile) {
    startStopped(NewProfile + Records);
    const Lines inMemory{"0110000", "18:45", "0", "1", "0"};
    open([&](Tfrm_autoShutdown& f) {
        // These edits make the controls differ from memory, so the Refresh below must overwrite
        // them.
        d.click(f.cb_sat);
        d.click(f.cb_shutsound);
        d.select(f.cbb_endhour, 3);
        // The file now differs from memory; Refresh must ignore it.
        e.put(Rem, Lines{"1111111", "01:05", "1", "1", "1"} + Records);
        const std::string file = rem();
        main().ReminderLines.assign(inMemory + Records);
        main().SoundPaths.set(1, "D:\\in memory.wav");
        d.click(f.btn_res);
        EXPECT_EQ(shown(), inMemory);
        EXPECT_EQ(f.lb_sound.caption(), "D:\\in memory.wav");
        EXPECT_EQ(rem(), file) << "Refresh writes nothing";
        EXPECT_TRUE(e.boxes().empty());
        EXPECT_FALSE(f.modalEnded());
        d.click(f.btn_Cancel);
    });
}

// Close, Esc and the close box save nothing; the next showing throws the
// changes away.
TEST_F(AutoShutdown, CloseSavesNothing) {
    // One start-up serves all three ways of closing; each round opens the dialog afresh.
    startStopped(NewProfile + Records);
    const std::string file = rem();
    const std::string sounds = e.file("sound.db");
    const std::function<void(Tfrm_autoShutdown&)> closes[] = {
        [&](Tfrm_autoShutdown& f) { d.click(f.btn_Cancel); },
        [&](Tfrm_autoShutdown& f) { d.key(f, Key::Escape); },
        [&](Tfrm_autoShutdown& f) { d.closeBox(f); },
    };
    // Every round checks that the dialog shows NewProfile again, which proves the previous round's
    // edits were thrown away rather than kept in the controls.
    for (const auto& close : closes) {
        open([&](Tfrm_autoShutdown& f) {
            EXPECT_EQ(shown(), NewProfile);
            for (ui::CheckBox* b : {&f.cb_Tue, &f.cb_10m, &f.cb_cancel}) d.click(*b);
            d.select(f.cbb_endhour, 9);
            d.select(f.cbb_endminute, 2);
            close(f);
            EXPECT_TRUE(f.modalEnded());
        });
        EXPECT_EQ(rem(), file);
        EXPECT_EQ(main().ReminderLines.lines(), NewProfile + Records);
    }
    // Closing must leave the sound list file untouched as well as the reminder file.
    EXPECT_EQ(e.file("sound.db"), sounds);
    EXPECT_TRUE(e.boxes().empty());
}

// Browse starts in the label's folder with the sound filter; its result is
// not looked at: a cancel at the first use saves the label's path, later
// cancels bring back the last file chosen; a missing file is saved as typed
// while the list falls back to the built-in sound.
TEST_F(AutoShutdown, BrowseStoresTheLabelsPathInTheSoundList) {
    startStopped();
    const std::string rmd = "C:\\Zelvanor\\sound\\rmd.wav";
    const std::string bell = "D:\\My Sounds\\bell.mp3";
    const std::string gone = "E:\\gone\\typed.wav";
    // Only this file exists in the fake file system; the later typed path does not, which triggers
    // the fallback.
    e.m.putFile(bell, "ID3");
    auto& log = fileLog();
    open([&](Tfrm_autoShutdown& f) {
        // sound.db changed behind the program: a write shows.
        e.put("sound.db", {"stale"});
        // A null answer is the file dialog being cancelled.
        d.answerOpenFile(std::nullopt);
        d.click(f.btn_sound);
        ASSERT_EQ(log.size(), 1u);
        EXPECT_EQ(log[0].filter, "Sound files(*.wav;*.mid;*.avi;*.mp3)|*.wav;*.mid;*.avi;*.mp3|All files(*.*)|*.*");
        // The initial folder is the label's path cut after its last backslash, keeping the
        // backslash.
        EXPECT_EQ(log[0].initialDir, "C:\\Zelvanor\\sound\\");
        // On the first use the dialog has no file name preset.
        EXPECT_EQ(log[0].fileName, "");
        EXPECT_EQ(f.lb_sound.caption(), ShutdownSound);
        EXPECT_EQ(e.file("sound.db"), crlf({rmd, ShutdownSound})) << "written all the same";

        d.answerOpenFile(bell);
        d.click(f.btn_sound);
        EXPECT_EQ(f.lb_sound.caption(), bell);
        EXPECT_EQ(e.file("sound.db"), crlf({rmd, bell}));
        EXPECT_EQ(main().SoundPaths.lines(), (Lines{rmd, bell}));

        d.answerOpenFile(gone);
        d.click(f.btn_sound);
        ASSERT_EQ(log.size(), 3u);
        // The third dialog starts in the folder of the file chosen last, with that file as its
        // name.
        EXPECT_EQ(log[2].initialDir, "D:\\My Sounds\\");
        EXPECT_EQ(log[2].fileName, bell);
        EXPECT_EQ(f.lb_sound.caption(), gone) << "the label keeps the chosen path";
        EXPECT_EQ(e.file("sound.db"), crlf({rmd, gone}));
        // The file on disk holds the typed path, but the list in memory holds the built-in sound
        // because the typed file does not exist.
        EXPECT_EQ(main().SoundPaths.lines(), (Lines{rmd, ShutdownSound})) << "the list holds the fallback";
        EXPECT_TRUE(e.boxes().empty()) << e.boxes().front().text;
        d.click(f.btn_Cancel);
    });
    // A new showing reads the label from the list, so it shows the fallback and not the typed
    // path.
    open([&](Tfrm_autoShutdown& f) {
        EXPECT_EQ(f.lb_sound.caption(), ShutdownSound) << "the next showing shows the fallback";
        d.answerOpenFile(std::nullopt);
        d.click(f.btn_sound);
        EXPECT_EQ(log.back().initialDir, "C:\\Zelvanor\\sound\\");
        // A cancel now writes the dialog's last chosen name, not the label's path as on the first
        // use.
        EXPECT_EQ(f.lb_sound.caption(), gone) << "a cancel brings back the last file chosen";
        EXPECT_EQ(e.file("sound.db"), crlf({rmd, gone}));
        d.click(f.btn_Cancel);
    });
}

// A click on the label shows the whole path, also while enforcement runs.
TEST_F(AutoShutdown, ClickingTheSoundPathShowsItWhole) {
    // No Stop here: enforcement keeps running, and the label still answers clicks.
    e.startRunning();
    const std::string longPath = "C:\\Users\\somebody\\Music\\Alerts and sounds for every occasion\\"
                                 "the very long name of a shutdown warning sound.wav";
    e.m.putFile(longPath, "RIFF");
    main().SoundPaths.set(1, longPath);
    open([&](Tfrm_autoShutdown& f) {
        EXPECT_EQ(f.lb_sound.caption(), longPath);
        // The label stays 250 wide, cutting off the long path; the message box is the only way to
        // read all of it.
        EXPECT_EQ(f.lb_sound.width(), 250);
        d.click(f.lb_sound);
        ASSERT_EQ(e.boxes().size(), 1u);
        EXPECT_EQ(e.boxes()[0].kind, BoxKind::Message);
        EXPECT_EQ(e.boxes()[0].caption, "Zelvanor");
        EXPECT_EQ(e.boxes()[0].text, longPath);
        d.click(f.btn_Cancel);
    });
}

// A reminder file shorter than its header fails at the first missing line
// at every showing (the start-up presets what there is, silently); Save
// still writes a complete header from what the controls show.
TEST(AutoShutdownShortHeader, ShowingFailsAtTheMissingLineAndSaveWritesAWholeHeader) {
    struct Case {
        Lines stored;
        const char* showError;
        Lines written;
    };
    // The error names the index of the first missing line, which equals the number of stored
    // lines; the written header takes the missing values from the controls as the start-up left
    // them.
    const Case cases[] = {
        {{}, "List index out of bounds (0)", {"0000000", "00:00", "0", "0", "0"}},
        {{"1000001"}, "List index out of bounds (1)", {"1000001", "00:00", "0", "0", "0"}},
        {{"0100000", "07:30"}, "List index out of bounds (2)", {"0100000", "07:30", "0", "0", "0"}},
        {{"0010000", "09:15", "1"}, "List index out of bounds (3)", {"0010000", "09:15", "1", "0", "0"}},
        {{"0001000", "18:00", "1", "1"}, "List index out of bounds (4)", {"0001000", "18:00", "1", "1", "0"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.stored.size()) + " lines");
        ProgramEnv e;
        e.put(Rem, c.stored);
        e.startRunning();
        auto& m = e.main();
        auto& f = *e.program->frm_autoShutdown;
        // The start-up reads only the lines there are and raises no message box; the failure
        // appears only at the showing.
        EXPECT_TRUE(e.boxes().empty()) << "the start-up presets what there is: " << e.boxes().front().text;
        e.drv.menu(m.M_stop);
        ASSERT_TRUE(m.m_run.enabled());
        // Clears boxes from the start-up and Stop, so the showing's error is box 0.
        e.drv.clearBoxes();
        e.drv.onModal("frm_autoShutdown", [&](ui::Form&) {
            ASSERT_EQ(e.boxes().size(), 1u);
            EXPECT_EQ(e.boxes()[0].kind, BoxKind::Error);
            EXPECT_EQ(e.boxes()[0].text, c.showError);
            // The error does not stop the form from opening; the controls keep what they had
            // before.
            EXPECT_TRUE(f.visible()) << "the dialog opens all the same";
            e.drv.click(f.btn_save);
            EXPECT_EQ(e.file(Rem), crlf(c.written));
            EXPECT_EQ(m.ReminderLines.lines(), c.written);
            ASSERT_EQ(e.boxes().size(), 2u);
            EXPECT_EQ(e.boxes()[1].text, Saved);
            // Now whole, the next showing passes.
            e.drv.click(f.btn_res);
            EXPECT_EQ(e.boxes().size(), 2u);
            e.drv.click(f.btn_Cancel);
        });
        e.drv.menu(m.M_shutdown);
    }
}

// With no line 1 in the sound list the showing fails after every other
// control is filled, the label keeping its text; Browse fails after its
// dialog, before anything is saved.
TEST_F(AutoShutdown, SoundListWithoutLineOneFailsAfterTheOtherControls) {
    startStopped();
    // A first showing with a whole sound list confirms the label's starting text.
    open([&](Tfrm_autoShutdown& f) { d.click(f.btn_Cancel); });
    ASSERT_EQ(dlg().lb_sound.caption(), ShutdownSound);
    const Lines header{"1010100", "13:20", "0", "1", "0"};
    main().ReminderLines.assign(header + Records);
    main().SoundPaths.assign(Lines{"C:\\Zelvanor\\sound\\rmd.wav"});
    const std::string sounds = e.file("sound.db");
    open([&](Tfrm_autoShutdown& f) {
        EXPECT_EQ(boxTexts(), Lines{"List index out of bounds (1)"});
        // Every header control is filled before the sound line fails, so the failure comes last in
        // the showing.
        EXPECT_EQ(shown(), header);
        EXPECT_EQ(f.lb_sound.caption(), ShutdownSound);
        d.clearBoxes();
        d.answerOpenFile("D:\\picked.wav");
        d.click(f.btn_sound);
        // The file dialog is shown and logged once; the failure comes after the answer, and
        // sound.db stays as it was.
        EXPECT_EQ(fileLog().size(), 1u);
        EXPECT_EQ(boxTexts(), Lines{"List index out of bounds (1)"});
        EXPECT_EQ(e.file("sound.db"), sounds);
        d.click(f.btn_Cancel);
    });
}

// Every write of the reminder file is whole: a failed write or swap, or a
// profile name that cannot name a file, leaves the old file, the list and
// the dialog as they were; the next Save goes through.
TEST_F(AutoShutdown, FailedSaveLeavesTheOldFileWhole) {
    struct Case {
        const char* what;
        std::function<void()> fault;
        const char* error;
        std::function<void()> mend;
    };
    // The two file-op faults need no mend: the second Save succeeds with the same setup, so each
    // injected fault affects only the next matching operation.
    const Case cases[] = {
        {"the temporary file's write fails", [&] { e.m.failFileOp(platform::fake::FileOp::WriteNew); },
         "File access denied", nullptr},
        {"the swap fails", [&] { e.m.failFileOp(platform::fake::FileOp::Replace); }, "File access denied", nullptr},
        {"the profile name names no file", [&] { main().ConfigLines.set(0, "CON"); },
         "Failed - profile name is not a valid file name.", [&] { main().ConfigLines.set(0, "Default"); }},
    };
    // One start-up serves all three cases, each restoring NewProfile before the next.
    startStopped(NewProfile + Records);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        d.clearBoxes();
        const std::string file = rem();
        const Lines before = main().ReminderLines.lines();
        open([&](Tfrm_autoShutdown& f) {
            d.click(f.cb_fri);
            d.click(f.cb_10m);
            d.select(f.cbb_endhour, 6);
            // Captured before the fault, so the check after the failed Save shows the edits
            // survived in the controls.
            const Lines edited = shown();
            c.fault();
            d.click(f.btn_save);
            ASSERT_EQ(e.boxes().size(), 1u);
            EXPECT_EQ(e.boxes()[0].kind, BoxKind::Error);
            EXPECT_EQ(e.boxes()[0].text, c.error);
            // The write goes to a temporary file and is then swapped in, so a failure at either
            // step leaves the old file.
            EXPECT_EQ(rem(), file) << "the old file stays whole";
            EXPECT_FALSE(tempFileLeft());
            EXPECT_EQ(main().ReminderLines.lines(), before);
            EXPECT_FALSE(f.modalEnded());
            EXPECT_EQ(shown(), edited);
            if (c.mend) c.mend();
            d.click(f.btn_save);
            EXPECT_EQ(rem(), crlf(edited + Records));
            // The failed Save's error and the retry's Saved message, and no others.
            EXPECT_EQ(boxTexts(), (Lines{c.error, Saved}));
            d.click(f.btn_res);
            // Refresh after the retry reads back the reloaded list, which must equal the edits.
            EXPECT_EQ(shown(), edited);
            // Back as it was for the next case.
            main().ReminderLines.assign(NewProfile + Records);
            d.click(f.btn_res);
            d.click(f.btn_save);
            d.click(f.btn_Cancel);
        });
        // Fatal if the restore failed, since later cases compare against this file.
        ASSERT_EQ(rem(), crlf(NewProfile + Records));
    }
}

// While enforcement runs Save, Refresh and Browse take no input, the rest
// does; Stop unlocks them in the open dialog.
TEST_F(AutoShutdown, RunLockLeavesTheDialogToLookAtButNotToSave) {
    e.put(Rem, NewProfile + Records);
    e.startRunning();
    // A disabled Run menu item means enforcement is running.
    ASSERT_FALSE(main().m_run.enabled());
    const std::string file = rem();
    const std::string sounds = e.file("sound.db");
    open([&](Tfrm_autoShutdown& f) {
        std::vector<ui::Control*> all;
        std::function<void(ui::Control&)> walk = [&](ui::Control& c) {
            for (ui::Control* k : c.children()) {
                all.push_back(k);
                walk(*k);
            }
        };
        walk(f);
        // The recursive walk includes controls inside the group boxes, giving the same twenty-one
        // as the layout table.
        EXPECT_EQ(all.size(), 21u);
        for (ui::Control* c : all) {
            // Only Save, Refresh and Browse are locked; the label, Close and every input control
            // stay enabled.
            const bool locked = c == &f.btn_save || c == &f.btn_res || c == &f.btn_sound;
            EXPECT_EQ(c->enabled(), !locked) << c->name();
        }
        d.click(f.cb_Mon);
        d.click(f.cb_cancel);
        d.select(f.cbb_endhour, 1);
        d.select(f.cbb_endminute, 1);
        EXPECT_EQ(shown(), (Lines{"0100000", "01:05", "1", "1", "0"})) << "the controls take input";
        d.click(f.btn_save);
        // Enter goes to the default button, which is disabled, so it must not save either.
        d.key(f, Key::Enter);
        d.click(f.btn_res);
        d.click(f.btn_sound); // no answer queued: a file dialog would abort
        EXPECT_EQ(shown(), (Lines{"0100000", "01:05", "1", "1", "0"}));
        EXPECT_EQ(rem(), file);
        EXPECT_TRUE(e.boxes().empty());
        // The label's click is not locked and shows the path in a message box.
        d.click(f.lb_sound);
        EXPECT_EQ(boxTexts(), Lines{ShutdownSound});

        // Called directly rather than through the menu, because the menu loop is busy with the
        // modal dialog; the locked buttons must become enabled without reopening the form.
        main().M_stopClick();
        for (ui::Control* c : {static_cast<ui::Control*>(&f.btn_save), static_cast<ui::Control*>(&f.btn_res),
                               static_cast<ui::Control*>(&f.btn_sound)})
            EXPECT_TRUE(c->enabled()) << c->name();
        // The edits made while locked are still in the controls and are now written.
        d.click(f.btn_save);
        EXPECT_EQ(rem(), crlf(Lines{"0100000", "01:05", "1", "1", "0"} + Records));
        d.key(f, Key::Escape);
    });
    // No step in the locked or unlocked dialog touched the sound list.
    EXPECT_EQ(e.file("sound.db"), sounds);
}

} // namespace
