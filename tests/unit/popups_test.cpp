// The reminder pop-up and the shutdown warning on the headless back end: the
// alert sound when they open, its repetition, closing by themselves and by
// every other way, and the warning's cancel of the auto shutdown.
#include <functional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "dialogs/unt_checkcode.h"
#include "reminders/unt_reminderShow.h"
#include "reminders/unt_reminders.h"
#include "reminders/unt_shutdown.h"
#include "tests/unit/program_env.h"

namespace {

using ui::BoxKind;
using zvtest::crlf;
using zvtest::Lines;
using zvtest::ProgramEnv;

// The exact error text of the one box shown when the built-in sound cannot be played either. The
// test compares it whole.
const char* const CannotPlay =
    "The specified file cannot be played on the specified MCI device. The file may be corrupt, "
    "not in the correct format, or no file handler available for this format.";
// The box text after a successful cancel of the auto shutdown. A carriage return separates its two
// sentences.
const char* const Done = "Done.\rNo timer to shutdown now.";

// Gives every test a fresh started program. The accessors reach the two alert windows through the
// program's own forms, so they always name the live objects.
struct Popups : ::testing::Test {
    ProgramEnv e;
    zelvanor::Tfrmmain& m() { return e.main(); }
    zelvanor::Tfrm_reminderShow& popup() { return *e.program->frm_reminderShow; }
    zelvanor::Tfrm_shutdown& warning() { return *e.program->frm_shutdown; }

    // The two windows alike: their form, player, timers and sounds.
    struct Window {
        // Used only as the SCOPED_TRACE label.
        const char* what;
        ui::Form& form;
        ui::MediaPlayer& player;
        ui::Timer& sound;
        ui::Timer& close;
        int line;            // its line of the sound list
        std::string builtIn; // the sound it falls back on
    };
    // Rebuilt on each call, so its references always point at the current forms. Index 0 is the
    // reminder and index 1 the warning, an order that EveryWayOfClosingStopsTheSound and
    // shutdownWindow depend on.
    std::vector<Window> windows() {
        auto& r = popup();
        auto& s = warning();
        return {{"reminder", r, r.MediaPlayer1, r.t_sound, r.t_close, 0, e.dir + "sound\\rmd.wav"},
                {"warning", s, s.MediaPlayer1, s.t_sound, s.t_close, 1, e.dir + "sound\\shutd.wav"}};
    }

    // The program started, the clock already well past the windows' creation.
    void SetUp() override {
        e.start();
        e.advance(100000);
    }

    // Shows the window modally; inside runs in its loop, then the window is
    // closed unless inside did.
    void show(const Window& w, std::function<void(ui::Form&)> inside = {}) {
        // The handler is registered before showModal so it runs inside the modal loop. The final
        // close makes the loop end even when inside left the window open, so showModal returns to
        // the test.
        e.drv.onModal(w.form.name(), [inside](ui::Form& f) {
            if (inside) inside(f);
            if (!f.modalEnded()) f.close();
        });
        w.form.showModal();
    }
    // What the sound devices were asked since the last call.
    Lines soundLog() {
        // Copies the log and then clears it, so each call returns only what happened since the
        // previous call. A bare soundLog(); call just discards the backlog.
        Lines l = e.m.soundLog;
        e.m.soundLog.clear();
        return l;
    }
    int plays() {
        int n = 0;
        // Counts entries that begin with "play " without clearing the log, so the count can be
        // polled again and again. rfind at position 0 tests only the prefix.
        for (auto& l : e.m.soundLog) n += l.rfind("play ", 0) == 0;
        return n;
    }
    Lines boxTexts() {
        Lines t;
        // Returns the texts of every box shown so far, in the order they appeared.
        for (auto& b : e.boxes()) t.push_back(b.text);
        return t;
    }
};

TEST_F(Popups, SoundStartsWithTheChosenFileElseWithTheBuiltInOne) {
    // Blanks and brackets reach the device as the file's name, unchanged.
    const std::string chosen = "C:\\My Sounds\\bell (1).wav";
    e.m.putFile(chosen, "RIFF");
    e.m.soundLengths[chosen] = 1000;
    e.m.putFile(e.dir + "notes.wav", "plain text"); // exists, but no device plays it
    struct Case {
        const char* what;
        std::function<void(int line)> prepare;
        bool builtIn;
    };
    const Case cases[] = {
        {"chosen sound", [&](int line) { m().SoundPaths.set(line, chosen); }, false},
        {"chosen file does not play", [&](int line) { m().SoundPaths.set(line, e.dir + "notes.wav"); }, true},
        {"sound list without the line", [&](int line) { m().SoundPaths.assign(Lines(line, chosen)); }, true},
    };
    for (const Window& w : windows())
        for (const Case& c : cases) {
            SCOPED_TRACE(std::string(w.what) + ": " + c.what);
            // Reloads the sound list before each case, so the previous case's change to the line
            // does not carry over.
            m().LoadSound();
            c.prepare(w.line);
            // With the repeat flag off, exactly one open and one play are expected while the
            // window is shown.
            m().PlayReminderSound = false;
            const std::string played = c.builtIn ? w.builtIn : chosen;
            show(w, [&](ui::Form&) {
                EXPECT_EQ(soundLog(), (Lines{"open " + played, "play " + played}));
                EXPECT_TRUE(w.player.isOpen());
                EXPECT_TRUE(w.sound.enabled());
            });
            // Closing the window closes the device on the same file it played, and nothing else is
            // logged.
            EXPECT_EQ(soundLog(), Lines{"close " + played});
            EXPECT_TRUE(e.boxes().empty());
        }
}

TEST_F(Popups, BuiltInSoundFailingTooShowsOneBoxAndTheWindowOpensSilent) {
    for (const Window& w : windows()) {
        SCOPED_TRACE(w.what);
        e.drv.clearBoxes();
        // Removing the built-in file's length from soundLengths is what makes the built-in sound
        // unplayable here, after the line has already fallen back on it.
        e.m.soundLengths.erase(w.builtIn);
        m().LoadSound(); // the line names the built-in sound
        m().PlayReminderSound = true;
        show(w, [&](ui::Form& f) {
            ASSERT_EQ(e.boxes().size(), 1u);
            EXPECT_EQ(e.boxes()[0].kind, BoxKind::Error);
            EXPECT_EQ(e.boxes()[0].caption, "Zelvanor");
            EXPECT_EQ(e.boxes()[0].text, CannotPlay);
            EXPECT_TRUE(f.visible());
            EXPECT_FALSE(w.sound.enabled());
            // Even with PlayReminderSound set, five seconds later there is no second box and no
            // device request, because the repeat timer stayed off.
            e.advance(5000);
            EXPECT_EQ(e.boxes().size(), 1u);
            EXPECT_TRUE(soundLog().empty()) << "never repeats";
            // Still closes by itself.
            e.advance(175000);
            EXPECT_TRUE(f.modalEnded());
        });
        EXPECT_FALSE(w.form.visible());
        EXPECT_TRUE(soundLog().empty());
    }
}

TEST_F(Popups, SoundRepeatsWithinHalfASecondOfItsEndWhileTheFlagIsSet) {
    const std::string sound = e.dir + "sound\\long.wav";
    e.m.putFile(sound, "RIFF");
    e.m.soundLengths[sound] = 1200;
    struct Case {
        const char* what;
        bool flag;
        int changeAt;       // ms after opening the engine changes the flag; -1: never
        std::vector<long> at; // ms after opening of every play
    };
    // The times are seen through 100 ms sampling. The 1200 ms sound replays every 1500 ms while
    // the flag is set. Setting the flag at 2200, after the first play has ended, gives a play at
    // 2500. Clearing it at 2200 stops the play that would come at 3000.
    const Case cases[] = {
        {"on", true, -1, {0, 1500, 3000, 4500}},
        {"off", false, -1, {0}},
        {"set while open", false, 2200, {0, 2500, 4000}},
        {"cleared while open", true, 2200, {0, 1500}},
    };
    for (const Window& w : windows())
        for (const Case& c : cases) {
            SCOPED_TRACE(std::string(w.what) + ": " + c.what);
            m().SoundPaths.set(w.line, sound);
            m().PlayReminderSound = c.flag;
            std::vector<long> at;
            show(w, [&](ui::Form&) {
                // Times are measured from the start of the modal loop, so the opening play reads
                // as 0.
                const std::int64_t opened = e.m.nowMs();
                int seen = 0;
                for (long t = 0; t <= 5000; t += 100) {
                    if (t == c.changeAt) m().PlayReminderSound = !c.flag;
                    // Records the current sample time once for each play that is new since the
                    // last sample.
                    for (int n = plays(); seen < n; ++seen) at.push_back(static_cast<long>(e.m.nowMs() - opened));
                    e.advance(100);
                }
            });
            EXPECT_EQ(at, c.at);
            // Discards this case's log, so the next case starts from an empty log.
            soundLog();
        }
}

TEST_F(Popups, WindowClosesByItselfExactly180SecondsAfterEachShowing) {
    for (const Window& w : windows()) {
        SCOPED_TRACE(w.what);
        // A hidden window must not have its close timer running.
        EXPECT_FALSE(w.close.enabled()) << "hidden";
        for (int showing = 1; showing <= 2; ++showing) {
            SCOPED_TRACE(showing);
            show(w, [&](ui::Form& f) {
                // Advancing 179999 ms and then 1 ms pins the self-close to exactly 180000 ms after
                // showing, not one tick earlier.
                e.advance(179999);
                EXPECT_FALSE(f.modalEnded()) << "closed early";
                e.advance(1);
                EXPECT_TRUE(f.modalEnded()) << "still open after 180 s";
            });
            // The close timer is already off once the window is hidden, so hidden time never
            // counts toward the next showing.
            EXPECT_FALSE(w.close.enabled());
            e.advance(50000); // hidden for a while before the next showing
        }
        // Closed early by the user, the next showing still gets its 180 s.
        show(w, [&](ui::Form&) { e.advance(120000); });
        show(w, [&](ui::Form& f) {
            e.advance(179999);
            EXPECT_FALSE(f.modalEnded());
            e.advance(1);
            EXPECT_TRUE(f.modalEnded());
        });
    }
}

TEST_F(Popups, EveryWayOfClosingStopsTheSound) {
    auto& r = popup();
    auto& s = warning();
    auto ws = windows();
    m().ReminderLines.set(4, "0"); // the cancel asks no code
    struct Case {
        const char* what;
        const Window& w;
        std::function<void(ui::Form&)> act;
    };
    const Case cases[] = {
        {"reminder OK", ws[0], [&](ui::Form&) { e.drv.click(r.btn_OK); }},
        {"reminder close box", ws[0], [&](ui::Form& f) { e.drv.closeBox(f); }},
        {"reminder close timer", ws[0], [&](ui::Form&) { e.advance(180000 - 700); }},
        {"warning I'm aware", ws[1], [&](ui::Form&) { e.drv.click(s.btn_ok); }},
        {"warning close box", ws[1], [&](ui::Form& f) { e.drv.closeBox(f); }},
        {"warning close timer", ws[1], [&](ui::Form&) { e.advance(180000 - 700); }},
        {"warning cancel", ws[1], [&](ui::Form&) { e.drv.click(s.btn_cancel); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        m().PlayReminderSound = true;
        // Clears what the previous case left in the log, so log.back() refers to this case only.
        soundLog();
        show(c.w, [&](ui::Form& f) {
            e.advance(700); // in the middle of the sound
            c.act(f);
            EXPECT_TRUE(f.modalEnded());
        });
        EXPECT_FALSE(c.w.form.visible());
        EXPECT_FALSE(c.w.player.isOpen());
        EXPECT_FALSE(c.w.sound.enabled());
        EXPECT_FALSE(c.w.close.enabled());
        Lines log = soundLog();
        ASSERT_FALSE(log.empty());
        // No sound is chosen in this test, so both windows play and then close their built-in
        // file. The close must be the last device request.
        EXPECT_EQ(log.back(), "close " + c.w.builtIn);
        // Waits well past the point where a repeat would fall. Any new entry would mean a timer
        // outlived the close.
        e.advance(3000);
        EXPECT_TRUE(soundLog().empty()) << "played after the close";
    }
}

// --- the warning's cancel of the auto shutdown

struct ShutdownCancel : Popups {
    // A path relative to the program folder. load prefixes e.dir only for LoadReminderList.
    const std::string file = "profiles\\Default.rem";
    // The header with the given "Play sound" and "Checkcode to cancel"
    // lines, then two reminders, the second with an empty subject.
    Lines rem(const std::string& sound, const std::string& code) {
        // Five header lines come first; index 0 is the line the cancel rewrites, and indices 3 and
        // 4 are the sound and code lines. Then come two reminders of four lines each: time, flag,
        // weekday mask, and subject.
        return {"1111111", "22:30", "1", sound, code, "08:00", "1", "0101010", "Stand up", "12:30", "0", "1111111", ""};
    }
    void load(const Lines& lines) {
        e.put(file, lines);
        m().LoadReminderList(e.dir + file);
    }
    Lines cancelled(Lines lines) {
        // A cancel sets only the first header line to "0" and keeps every other line as it was.
        lines[0] = "0";
        return lines;
    }
    Window shutdownWindow() { return windows()[1]; }
    // Counts every check-code dialog shown in the test, across both showings of the warning.
    int codeAsked = 0;
    // The next check-code dialog: enters the code shown, or a wrong one and
    // then leaves by its Cancel.
    void answerCode(bool right) {
        // Covers only the next showing of the dialog. The correct code is the one the dialog
        // displays in lb_checkcode.
        e.drv.onModal("frm_checkcode", [this, right](ui::Form&) {
            ++codeAsked;
            auto& d = *e.program->frm_checkcode;
            e.drv.type(d.edt_checkcode, right ? d.lb_checkcode.caption() : "wrong");
            e.drv.click(d.btn_OK);
            // A wrong code leaves the dialog open, so its Cancel is what returns control to the
            // warning.
            if (!right) e.drv.click(d.btn_cancel);
        });
    }
};

TEST_F(ShutdownCancel, WithoutItsCodeRewritesTheFirstLineReloadsAndSaysDone) {
    // The "Play sound" line must not change how the cancel writes or reloads.
    for (const std::string sound : {"0", "1"}) {
        SCOPED_TRACE("play sound " + sound);
        e.drv.clearBoxes();
        load(rem(sound, "0"));
        show(shutdownWindow(), [&](ui::Form& f) {
            e.drv.click(warning().btn_cancel);
            EXPECT_TRUE(f.modalEnded());
        });
        EXPECT_EQ(codeAsked, 0);
        // The rewritten file uses CRLF line ends and differs from the loaded one only in its first
        // line.
        EXPECT_EQ(e.file(file), crlf(cancelled(rem(sound, "0"))));
        EXPECT_EQ(m().ReminderLines.lines(), cancelled(rem(sound, "0")));
        // The reload counts both reminders, including the one with an empty subject.
        EXPECT_EQ(m().ReminderCount(), 2);
        ASSERT_EQ(e.boxes().size(), 1u);
        EXPECT_EQ(e.boxes()[0].kind, BoxKind::Message);
        EXPECT_EQ(e.boxes()[0].caption, "Zelvanor");
        EXPECT_EQ(e.boxes()[0].text, Done);
    }
}

// The warning can open over the reminders setup; the setup then shows the
// reloaded file, nothing selected, and the sound list as it is now.
TEST_F(ShutdownCancel, ReloadsAnOpenRemindersSetup) {
    load(rem("1", "0"));
    auto& setup = *e.program->frm_reminders;
    bool opened = false;
    e.drv.onModal("frm_reminders", [&](ui::Form& f) {
        opened = true;
        // Selects the second reminder first, so the later itemIndex of -1 shows that the reload
        // cleared the selection.
        e.drv.select(setup.lbox_reminders, 1);
        ASSERT_EQ(setup.lbox_reminders.itemIndex(), 1);
        // The sound list changes after the setup opened, so lb_sound has to be refreshed from the
        // current list.
        m().SoundPaths.set(0, "C:\\Sounds\\chime.wav");
        // The warning is shown modally from inside the setup's own modal loop.
        show(shutdownWindow(), [&](ui::Form&) { e.drv.click(warning().btn_cancel); });
        EXPECT_EQ(setup.lbox_reminders.items().lines(), (Lines{"08:00", "12:30"}));
        EXPECT_EQ(setup.lbox_reminders.itemIndex(), -1);
        EXPECT_EQ(setup.lb_sound.caption(), "C:\\Sounds\\chime.wav");
        EXPECT_TRUE(f.visible()) << "the setup stays open";
        f.close();
    });
    setup.showModal();
    EXPECT_TRUE(opened);
    EXPECT_EQ(e.file(file), crlf(cancelled(rem("1", "0"))));
    EXPECT_EQ(boxTexts(), Lines{Done});
}

TEST_F(ShutdownCancel, WithItsCodeOnlyACorrectCodeCancelsAndEachCancelAsksOnce) {
    load(rem("1", "1"));
    const std::string before = e.file(file);
    show(shutdownWindow(), [&](ui::Form& f) {
        answerCode(false);
        e.drv.click(warning().btn_cancel);
        EXPECT_EQ(codeAsked, 1);
        EXPECT_FALSE(f.modalEnded()) << "a wrong code leaves the warning open";
        // A wrong code does not set the flag that lets the next cancel through.
        EXPECT_FALSE(warning().ShutdownCancelChecked);
        EXPECT_EQ(e.file(file), before);
        answerCode(true);
        e.drv.click(warning().btn_cancel);
        EXPECT_EQ(codeAsked, 2) << "the cancel the code let through asks no more";
        EXPECT_TRUE(f.modalEnded());
        EXPECT_FALSE(e.program->frm_checkcode->visible());
    });
    // The flag set by the correct code is cleared by the one cancel that used it.
    EXPECT_FALSE(warning().ShutdownCancelChecked) << "the code passes one cancel only";
    EXPECT_EQ(e.file(file), crlf(cancelled(rem("1", "1"))));
    // The wrong code produces its own message box before the Done box of the successful cancel.
    EXPECT_EQ(boxTexts(), (Lines{"Failed - please double check.", Done}));
    // The next cancel asks again.
    load(rem("1", "1"));
    show(shutdownWindow(), [&](ui::Form& f) {
        answerCode(false);
        e.drv.click(warning().btn_cancel);
        EXPECT_EQ(codeAsked, 3);
        EXPECT_FALSE(f.modalEnded());
    });
    // The file still holds the uncancelled lines after the wrong code.
    EXPECT_EQ(e.file(file), crlf(rem("1", "1")));
}

TEST_F(ShutdownCancel, ShortHeaderEndsTheCancelBeforeAnythingIsWritten) {
    // Only four header lines, so reading the code line at index 4 fails before anything is
    // written.
    load({"1111111", "22:30", "1", "0"});
    const std::string before = e.file(file);
    show(shutdownWindow(), [&](ui::Form& f) {
        e.drv.click(warning().btn_cancel);
        EXPECT_FALSE(f.modalEnded()) << "the warning stays open";
    });
    EXPECT_EQ(boxTexts(), Lines{"List index out of bounds (4)"});
    EXPECT_EQ(e.boxes()[0].kind, BoxKind::Error);
    EXPECT_EQ(e.file(file), before);
    EXPECT_EQ(codeAsked, 0);
}

TEST_F(ShutdownCancel, FailedWriteLeavesTheOldFileWholeAndSaysNoDone) {
    load(rem("1", "0"));
    const std::string before = e.file(file);
    // Makes writing the new file fail, so the cancel cannot replace the old file.
    e.m.failFileOp(platform::fake::FileOp::WriteNew);
    show(shutdownWindow(), [&](ui::Form& f) {
        e.drv.click(warning().btn_cancel);
        EXPECT_TRUE(f.modalEnded()) << "told to close before the write";
    });
    EXPECT_EQ(e.file(file), before);
    // The first line is still "1111111", which shows the list was not reloaded after the failed
    // write.
    EXPECT_EQ(m().ReminderLines[0], "1111111") << "nothing reloaded";
    ASSERT_EQ(e.boxes().size(), 1u);
    EXPECT_EQ(e.boxes()[0].kind, BoxKind::Error);
    EXPECT_NE(e.boxes()[0].text, Done);
}

} // namespace
