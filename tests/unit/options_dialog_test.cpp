// The options dialog inside the whole program on the headless back end: the
// configuration lines shown by LoadConfig and written by Save, the autostart
// value, the check-code gate, Refresh, Cancel, a failed write and the run lock.
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "dialogs/unt_Options.h"
#include "dialogs/unt_checkcode.h"
#include "dialogs/unt_pause.h"
#include "main/untRegistry.h"
#include "tests/unit/program_env.h"

namespace {

using ui::BoxKind;
using ui::Key;
using zelvanor::Tfrm_Options;
using zvtest::crlf;
using zvtest::Lines;
using zvtest::ProgramEnv;

using Box = ui::CheckBox Tfrm_Options::*;

// The check boxes and the configuration line each one mirrors.
struct FlagLine {
    int line;
    Box box;
    const char* name;
};
const FlagLine Flags[] = {
    {1, &Tfrm_Options::cb_start, "cb_start"},
    {2, &Tfrm_Options::cb_tskmanager, "cb_tskmanager"},
    {3, &Tfrm_Options::cb_SessionReminder, "cb_SessionReminder"},
    {4, &Tfrm_Options::cb_checkstop, "cb_checkstop"},
    {5, &Tfrm_Options::cb_checkexit, "cb_checkexit"},
    {6, &Tfrm_Options::cb_checksave, "cb_checksave"},
    {8, &Tfrm_Options::cb_checkPause, "cb_checkPause"},
    {10, &Tfrm_Options::cb_toIcon, "cb_toIcon"},
    {12, &Tfrm_Options::cb_SessionEnd, "cb_SessionEnd"},
};

// What the controls say, in the order of the configuration lines; the lines
// without a control stay "-", line 13 is the item index.
Lines shownIn(Tfrm_Options& f) {
    Lines l(14, "-");
    for (const FlagLine& b : Flags) l[static_cast<size_t>(b.line)] = (f.*b.box).checked() ? "1" : "0";
    l[7] = f.cmb_bits.text();
    l[13] = std::to_string(f.cmb_action.itemIndex());
    return l;
}

const char* const Saved = "Options saved.";
const std::string Launcher = "C:\\Zelvanor\\Zelvanor_Start.exe";

struct Options : ::testing::Test {
    ProgramEnv e;
    ui::Driver& d = e.drv;

    zelvanor::Tfrmmain& main() { return e.main(); }
    Tfrm_Options& dlg() { return *e.program->frm_Options; }
    zelvanor::Tfrm_checkcode& code() { return *e.program->frm_checkcode; }

    // Started with this configuration, the start-up's Run stopped again.
    void startStopped(const Lines& config) {
        e.config = config;
        e.startRunning();
        d.menu(main().M_stop);
        ASSERT_TRUE(main().m_run.enabled());
        ASSERT_TRUE(e.boxes().empty()) << e.boxes().front().text;
    }
    void startStopped() { startStopped(e.config); }

    // Opens the dialog from the menu; inside runs in its modal loop and must
    // end it.
    void open(std::function<void(Tfrm_Options&)> inside) {
        d.onModal("frm_Options", [this, inside](ui::Form&) { inside(dlg()); });
        d.menu(main().M_showoptions);
        EXPECT_FALSE(dlg().visible());
    }
    // The next check code asked for is typed right (or cancelled).
    void answerCode(bool right, bool* asked = nullptr) {
        d.onModal("frm_checkcode", [this, right, asked](ui::Form&) {
            if (asked) *asked = true;
            EXPECT_EQ(main().CheckCodePurpose, "OptiinSave");
            if (right) {
                d.type(code().edt_checkcode, code().lb_checkcode.caption());
                d.click(code().btn_OK);
            } else {
                d.click(code().btn_cancel);
            }
        });
    }

    std::string config() const { return e.file("config.db"); }
    Lines shown() { return shownIn(dlg()); }
    std::optional<std::string> runValue() {
        auto& values = e.m.registry[zelvanor::RunKey];
        auto it = values.find(zelvanor::AutoRunName);
        if (it == values.end()) return std::nullopt;
        return it->second;
    }
    bool tempFileLeft() const {
        for (auto& p : e.m.filePaths())
            if (p.find("~$zv") != std::string::npos) return true;
        return false;
    }
    Lines boxTexts() const {
        Lines t;
        for (auto& b : e.boxes()) t.push_back(b.text);
        return t;
    }
    bool wide() { return main().gb_wholeday.visible() && main().M_wholedayevents.checked(); }
};

// Every flag line on its own, so a box tied to the wrong line shows; the
// length and action lines with the numbers of their items and others.
TEST_F(Options, LoadConfigShowsEveryLineInItsControl) {
    startStopped();
    const Lines zeros{"Default", "0", "0", "0", "0", "0", "0", "10", "0", "0", "0", "2", "0", "0"};
    for (const FlagLine& f : Flags) {
        SCOPED_TRACE(f.name);
        Lines l = zeros;
        l[static_cast<size_t>(f.line)] = "1";
        main().ConfigLines.assign(l);
        main().LoadConfig();
        Lines want = l;
        want[0] = want[9] = want[11] = "-";
        EXPECT_EQ(shown(), want);
    }
    // Only exactly "1" is on.
    for (const char* off : {"1 ", " 1", "true", "", "11", "0"}) {
        SCOPED_TRACE(std::string("'") + off + "'");
        Lines l(14, off);
        l[7] = "10";
        l[13] = "0";
        main().ConfigLines.assign(Lines(14, "1"));
        main().LoadConfig();
        main().ConfigLines.assign(l);
        main().LoadConfig();
        EXPECT_EQ(shown(), (Lines{"-", "0", "0", "0", "0", "0", "0", "10", "0", "-", "0", "-", "0", "0"}));
        EXPECT_FALSE(wide());
    }

    struct Number {
        const char* line;
        int item;
    };
    const Number bits[] = {{"5", 0},   {"10", 1},  {"20", 2},  {"40", 3},   {"60", 4},  {"80", 5},  {"100", 6},
                           {"150", 7}, {"200", 8}, {"300", 9}, {"25", 1},   {"0", 1},   {"-5", 1},  {"301", 1},
                           {"1", 1},   {" 40", 3}, {"020", 2}, {"3000", 1}, {"-300", 1}};
    for (const Number& b : bits) {
        SCOPED_TRACE(std::string("line 7 '") + b.line + "'");
        Lines l = zeros;
        l[7] = "300";
        main().ConfigLines.assign(l);
        main().LoadConfig();
        l[7] = b.line;
        main().ConfigLines.assign(l);
        main().LoadConfig();
        EXPECT_EQ(dlg().cmb_bits.itemIndex(), b.item);
    }
    const Number actions[] = {{"0", 0}, {"1", 1}, {"5", -1}, {"2", -1}, {"-1", -1}, {" 1", 1}};
    for (const Number& a : actions) {
        SCOPED_TRACE(std::string("line 13 '") + a.line + "'");
        Lines l = zeros;
        main().ConfigLines.assign(l);
        main().LoadConfig();
        l[13] = a.line;
        main().ConfigLines.assign(l);
        main().LoadConfig();
        EXPECT_EQ(dlg().cmb_action.itemIndex(), a.item);
    }
    EXPECT_TRUE(e.boxes().empty()) << e.boxes().front().text;
}

// Opening the dialog shows the list in memory (not the file) and applies
// line 9 to the main window.
TEST_F(Options, OpeningShowsTheListInMemoryAndAppliesTheWholeDayLine) {
    startStopped();
    EXPECT_TRUE(wide());
    const Lines mem{"Default", "1", "0", "1", "0", "1", "0", "150", "1", "0", "1", "2", "0", "1"};
    main().ConfigLines.assign(mem);
    e.put("config.db", {"Default", "0", "1", "0", "1", "0", "0", "20", "0", "1", "0", "2", "1", "0"});
    open([&](Tfrm_Options& f) {
        EXPECT_EQ(shown(), (Lines{"-", "1", "0", "1", "0", "1", "0", "150", "1", "-", "1", "-", "0", "1"}));
        EXPECT_FALSE(wide());
        EXPECT_EQ(main().clientWidth(), main().NarrowClientWidth);
        d.click(f.btn_cancel);
    });
    EXPECT_TRUE(e.boxes().empty());
}

// A short list fails at its first missing line, a length or action line
// that is no number with the conversion error; the controls after the
// failing step keep what they showed.
TEST_F(Options, LoadConfigErrorsLeaveTheLaterControlsAsTheyWere) {
    startStopped();
    const Lines before{"Default", "1", "1", "1", "1", "1", "1", "300", "1", "1", "1", "2", "1", "1"};
    const Lines after{"Default", "0", "0", "0", "0", "0", "0", "5", "0", "0", "0", "2", "0", "0"};
    struct Case {
        const char* what;
        std::function<Lines()> lines;
        std::string error;
        int firstKept; // the first line whose control keeps the old state
    };
    auto cut = [&](size_t n) { return Lines(after.begin(), after.begin() + static_cast<long>(n)); };
    auto with = [&](size_t i, const char* v) {
        Lines l = after;
        l[i] = v;
        return l;
    };
    const Case cases[] = {
        {"line 7 abc", [&] { return with(7, "abc"); }, "'abc' is not a valid integer value", 7},
        {"line 7 empty", [&] { return with(7, ""); }, "'' is not a valid integer value", 7},
        {"line 13 x", [&] { return with(13, "x"); }, "'x' is not a valid integer value", 13},
        {"4 lines", [&] { return cut(4); }, "List index out of bounds (4)", 4},
        {"9 lines", [&] { return cut(9); }, "List index out of bounds (9)", 9},
        {"13 lines", [&] { return cut(13); }, "List index out of bounds (13)", 13},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        main().ConfigLines.assign(before);
        main().LoadConfig();
        ASSERT_TRUE(wide());
        main().ConfigLines.assign(c.lines());
        d.clearBoxes();
        open([&](Tfrm_Options& f) {
            ASSERT_EQ(e.boxes().size(), 1u);
            EXPECT_EQ(e.boxes()[0].kind, BoxKind::Error);
            EXPECT_EQ(e.boxes()[0].caption, "Zelvanor");
            EXPECT_EQ(e.boxes()[0].text, c.error);
            EXPECT_TRUE(f.visible()) << "the dialog opens all the same";
            Lines want = shown();
            for (int i = 1; i < 14; ++i) {
                if (i == 9 || i == 11) continue;
                // Lines 7 and 13 show as "5"/"300" and item 0/1 alike.
                const Lines& from = i < c.firstKept ? after : before;
                EXPECT_EQ(want[static_cast<size_t>(i)], from[static_cast<size_t>(i)]) << "line " << i;
            }
            EXPECT_EQ(wide(), c.firstKept <= 9) << "line 9 is applied after line 8";
            d.click(f.btn_cancel);
        });
    }
}

// Save writes the 14 lines from the controls, lines 0, 9 and 11 from the
// list in memory (not from the file), then reloads.
TEST(OptionsSave, WritesEveryLineFromTheControlsAndReloads) {
    struct Case {
        const char* what;
        Lines stored;                                // the file and the list
        std::function<void(zelvanor::Tfrmmain&)> mem; // the list changed in memory
        std::function<void(ui::Driver&, Tfrm_Options&)> edit;
        Lines shownFirst; // the controls when opened (line 13 as the item index)
        Lines written;
    };
    auto clickAll = [](ui::Driver& d, Tfrm_Options& f) {
        for (const FlagLine& l : Flags) d.click(f.*l.box);
    };
    const Case cases[] = {
        {"every box unchecked",
         {"Default", "1", "1", "1", "1", "1", "0", "40", "1", "1", "1", "2", "1", "1"},
         nullptr,
         [&](ui::Driver& d, Tfrm_Options& f) {
             clickAll(d, f);
             d.click(f.cb_checksave); // back off: it was off
         },
         {"-", "1", "1", "1", "1", "1", "0", "40", "1", "-", "1", "-", "1", "1"},
         {"Default", "0", "0", "0", "0", "0", "0", "40", "0", "1", "0", "2", "0", "1"}},
        {"every box checked and the last items",
         {"Default", "0", "0", "0", "0", "0", "0", "10", "0", "0", "0", "2", "0", "0"},
         nullptr,
         [&](ui::Driver& d, Tfrm_Options& f) {
             clickAll(d, f);
             d.select(f.cmb_bits, 9);
             d.select(f.cmb_action, 1);
         },
         {"-", "0", "0", "0", "0", "0", "0", "10", "0", "-", "0", "-", "0", "0"},
         {"Default", "1", "1", "1", "1", "1", "1", "300", "1", "0", "1", "2", "1", "1"}},
        {"the first items",
         {"Default", "0", "1", "0", "1", "0", "0", "200", "1", "1", "0", "1", "1", "1"},
         nullptr,
         [&](ui::Driver& d, Tfrm_Options& f) {
             d.select(f.cmb_bits, 0);
             d.select(f.cmb_action, 0);
         },
         {"-", "0", "1", "0", "1", "0", "0", "200", "1", "-", "0", "-", "1", "1"},
         {"Default", "0", "1", "0", "1", "0", "0", "5", "1", "1", "0", "1", "1", "0"}},
        {"odd stored values: 25 shows 10, 5 shows no action and saves 1",
         {"Default", "yes", "1 ", "", "1", "0", "0", "25", "x", "", "1", "x2", "0", "5"},
         nullptr,
         nullptr,
         {"-", "0", "0", "0", "1", "0", "0", "10", "0", "-", "1", "-", "0", "-1"},
         {"Default", "0", "0", "0", "1", "0", "0", "10", "0", "", "1", "x2", "0", "1"}},
        {"lines 0, 9 and 11 from the list, not the file",
         {"Default", "0", "0", "1", "0", "0", "0", "10", "0", "1", "0", "2", "0", "0"},
         [](zelvanor::Tfrmmain& m) {
             m.ConfigLines.set(0, "Work");
             m.ConfigLines.set(9, "0");
             m.ConfigLines.set(11, "1");
         },
         nullptr,
         {"-", "0", "0", "1", "0", "0", "0", "10", "0", "-", "0", "-", "0", "0"},
         {"Work", "0", "0", "1", "0", "0", "0", "10", "0", "0", "0", "1", "0", "0"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ProgramEnv e;
        e.config = c.stored;
        e.startRunning();
        e.main().StopCodePassed = true; // some cases ask a code to Stop
        e.drv.menu(e.main().M_stop);
        ASSERT_TRUE(e.main().m_run.enabled());
        auto& m = e.main();
        auto& f = *e.program->frm_Options;
        if (c.mem) c.mem(m);
        e.drv.onModal("frm_Options", [&](ui::Form&) {
            EXPECT_EQ(shownIn(f), c.shownFirst);
            if (c.edit) c.edit(e.drv, f);
            e.drv.click(f.btn_optionsSave);
            EXPECT_TRUE(f.modalEnded()) << "Save closes the dialog";
        });
        e.drv.menu(m.M_showoptions);
        EXPECT_FALSE(f.visible());
        EXPECT_EQ(e.file("config.db"), crlf(c.written));
        ASSERT_EQ(e.boxes().size(), 1u) << e.boxes().front().text;
        EXPECT_EQ(e.boxes()[0].kind, BoxKind::Message);
        EXPECT_EQ(e.boxes()[0].caption, "Zelvanor");
        EXPECT_EQ(e.boxes()[0].text, Saved);
        // Reloaded: the list, the main window and the controls follow the file.
        EXPECT_EQ(m.ConfigLines.lines(), c.written);
        EXPECT_EQ(m.lb_profile.caption(), c.written[0]);
        EXPECT_EQ(m.gb_wholeday.visible(), c.written[9] == "1");
        for (const FlagLine& l : Flags)
            EXPECT_EQ((f.*l.box).checked(), c.written[static_cast<size_t>(l.line)] == "1") << l.name;
        EXPECT_EQ(f.cmb_bits.text(), c.written[7]);
        EXPECT_EQ(f.cmb_action.itemIndex(), c.written[13] == "0" ? 0 : 1);
        for (auto& p : e.m.filePaths()) EXPECT_EQ(p.find("~$zv"), std::string::npos) << p;
    }
}

// "Start with Windows" writes the autostart value only when it is absent,
// and its absence deletes it; a registry that fails is passed over.
TEST(OptionsSave, StartWithWindowsWritesOrDeletesTheAutostartValue) {
    struct Case {
        const char* what;
        std::optional<std::string> before;
        bool checked;
        std::optional<std::string> after;
        bool registryFails = false;
    };
    const std::string other = "\"D:\\Other\\Zelvanor_Start.exe\"";
    const Case cases[] = {
        {"checked, absent: written", std::nullopt, true, Launcher},
        {"checked, another value: left", other, true, other},
        {"checked, the same value: left", Launcher, true, Launcher},
        {"unchecked, present: deleted", Launcher, false, std::nullopt},
        {"unchecked, another value: deleted", other, false, std::nullopt},
        {"unchecked, absent", std::nullopt, false, std::nullopt},
        {"checked, the registry fails", std::nullopt, true, std::nullopt, true},
        {"unchecked, the registry fails", other, false, other, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ProgramEnv e; // line 1 "0": the start-up deletes the value
        e.startRunning();
        e.drv.menu(e.main().M_stop);
        auto& values = e.m.registry[zelvanor::RunKey];
        ASSERT_TRUE(values.empty());
        if (c.before) values[zelvanor::AutoRunName] = *c.before;
        e.m.registryFails = c.registryFails;
        auto& f = *e.program->frm_Options;
        e.drv.onModal("frm_Options", [&](ui::Form&) {
            if (c.checked) e.drv.click(f.cb_start);
            e.drv.click(f.btn_optionsSave);
        });
        e.drv.menu(e.main().M_showoptions);
        e.m.registryFails = false;
        auto it = values.find(zelvanor::AutoRunName);
        EXPECT_EQ(it == values.end() ? std::nullopt : std::optional<std::string>(it->second), c.after);
        EXPECT_EQ(e.main().ConfigLines[1], c.checked ? "1" : "0");
        std::vector<std::string> texts;
        for (auto& b : e.boxes()) texts.push_back(b.text);
        EXPECT_EQ(texts, std::vector<std::string>{Saved}) << "autostart failures are silent";
    }
}

// With line 6 on, Save asks for the code: cancelled, the dialog stays open
// and shows the stored options again; a right code saves once, and the next
// Save asks again.
TEST_F(Options, GateCancelledDiscardsTheChangesRightCodeSavesOnce) {
    Lines stored{"Default", "0", "0", "1", "0", "0", "1", "10", "0", "1", "0", "2", "0", "0"};
    startStopped(stored);
    const std::string file = config();
    bool asked = false;
    open([&](Tfrm_Options& f) {
        d.click(f.cb_tskmanager);
        d.click(f.cb_start);
        d.select(f.cmb_bits, 0);
        d.select(f.cmb_action, 1);
        answerCode(false, &asked);
        d.click(f.btn_optionsSave);
        EXPECT_TRUE(asked);
        EXPECT_EQ(config(), file);
        EXPECT_TRUE(e.boxes().empty());
        EXPECT_TRUE(f.visible());
        EXPECT_FALSE(f.modalEnded()) << "the dialog stays open";
        EXPECT_FALSE(main().OptionsCodePassed);
        EXPECT_EQ(shown(), (Lines{"-", "0", "0", "1", "0", "0", "1", "10", "0", "-", "0", "-", "0", "0"}))
            << "the changes are discarded";
        EXPECT_FALSE(runValue());

        // Enter is Save too; now the right code.
        d.click(f.cb_checkexit);
        asked = false;
        answerCode(true, &asked);
        d.key(f, Key::Enter);
        EXPECT_TRUE(asked);
        EXPECT_TRUE(f.modalEnded());
    });
    stored[5] = "1";
    EXPECT_EQ(config(), crlf(stored));
    EXPECT_EQ(boxTexts(), Lines{Saved}) << "one write, one message";
    EXPECT_FALSE(main().OptionsCodePassed) << "the save consumed the flag";
    EXPECT_FALSE(code().visible());
    EXPECT_EQ(main().ConfigLines.lines(), stored);

    // The next Save asks again.
    d.clearBoxes();
    asked = false;
    open([&](Tfrm_Options& f) {
        answerCode(false, &asked);
        d.click(f.btn_optionsSave);
        EXPECT_TRUE(asked);
        d.click(f.btn_cancel);
    });
    EXPECT_TRUE(e.boxes().empty());
    EXPECT_EQ(config(), crlf(stored));
}

// The stored line 6 decides, not the box: unchecking it still asks, and the
// save after the right code turns it off for the next one.
TEST_F(Options, UncheckingTheGateStillAsksAndTheSaveTurnsItOff) {
    Lines stored{"Default", "0", "0", "1", "0", "0", "1", "10", "0", "1", "0", "2", "0", "0"};
    startStopped(stored);
    bool asked = false;
    open([&](Tfrm_Options& f) {
        d.click(f.cb_checksave);
        answerCode(true, &asked);
        d.click(f.btn_optionsSave);
        EXPECT_TRUE(asked);
    });
    stored[6] = "0";
    EXPECT_EQ(config(), crlf(stored));
    // No code now: an unanswered check-code dialog would abort the test.
    open([&](Tfrm_Options& f) {
        d.click(f.cb_checksave);
        d.click(f.btn_optionsSave);
    });
    stored[6] = "1";
    EXPECT_EQ(config(), crlf(stored));
    EXPECT_EQ(boxTexts(), (Lines{Saved, Saved}));
}

// Refresh reloads the list only: the main window follows the file, the
// controls keep what they show, and the next Save writes the controls.
TEST_F(Options, RefreshReloadsTheListOnlyAndSaveWritesTheControls) {
    startStopped();
    ASSERT_TRUE(wide());
    const Lines byHand{"Work", "1", "1", "0", "1", "1", "0", "100", "1", "0", "1", "1", "1", "1"};
    open([&](Tfrm_Options& f) {
        d.click(f.cb_SessionEnd);
        const Lines before = shown();
        e.put("config.db", byHand);
        d.click(f.btn_optionsReset);
        EXPECT_EQ(main().ConfigLines.lines(), byHand);
        EXPECT_EQ(main().lb_profile.caption(), "Work");
        EXPECT_FALSE(wide());
        EXPECT_EQ(shown(), before) << "the controls keep showing the old values";
        EXPECT_TRUE(f.visible());
        EXPECT_FALSE(f.modalEnded());
        EXPECT_EQ(config(), crlf(byHand)) << "Refresh writes nothing";
        EXPECT_TRUE(e.boxes().empty());
        d.click(f.btn_optionsSave);
    });
    EXPECT_EQ(config(), crlf({"Work", "0", "0", "1", "0", "0", "0", "10", "0", "0", "0", "1", "1", "0"}));
    EXPECT_EQ(boxTexts(), Lines{Saved});
}

// Cancel, Esc and the close box write nothing; the next opening shows the
// stored options again.
TEST_F(Options, CancelWritesNothingAndTheNextOpeningShowsTheStoredOptions) {
    startStopped();
    e.m.registry[zelvanor::RunKey][zelvanor::AutoRunName] = Launcher; // line 1 off
    struct Case {
        const char* what;
        std::function<void(Tfrm_Options&)> cancel;
    };
    const Case cases[] = {
        {"Cancel", [&](Tfrm_Options& f) { d.click(f.btn_cancel); }},
        {"Esc", [&](Tfrm_Options& f) { d.key(f, Key::Escape); }},
        {"close box", [&](Tfrm_Options& f) { d.closeBox(f); }},
    };
    const Lines stored = main().ConfigLines.lines();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        e.m.putFile(e.dir + "config.db", "untouched");
        open([&](Tfrm_Options& f) {
            for (const FlagLine& l : Flags) d.click(f.*l.box);
            d.select(f.cmb_bits, 9);
            d.select(f.cmb_action, 1);
            c.cancel(f);
            EXPECT_TRUE(f.modalEnded());
        });
        EXPECT_EQ(config(), "untouched");
        EXPECT_EQ(runValue(), Launcher);
        EXPECT_EQ(main().ConfigLines.lines(), stored);
        open([&](Tfrm_Options& f) {
            EXPECT_EQ(shown(), (Lines{"-", "0", "0", "1", "0", "0", "0", "10", "0", "-", "0", "-", "0", "0"}));
            d.click(f.btn_cancel);
        });
    }
    EXPECT_TRUE(e.boxes().empty());
}

// A write that fails leaves config.db whole and no temporary file, shows
// the error and keeps the dialog open with the user's changes (no reload);
// the autostart call was made before the swap, so it has happened.
TEST_F(Options, FailedWriteKeepsTheOldFileAndTheDialogAfterTheAutostartCall) {
    struct Case {
        const char* what;
        platform::fake::FileOp op; // the temporary file's write, or the swap
        bool startOn;              // cb_start after the edit
    };
    const Case cases[] = {
        {"the write fails, start with Windows on", platform::fake::FileOp::WriteNew, true},
        {"the swap fails, start with Windows on", platform::fake::FileOp::Replace, true},
        {"the write fails, start with Windows off", platform::fake::FileOp::WriteNew, false},
        {"the swap fails, start with Windows off", platform::fake::FileOp::Replace, false},
    };
    startStopped();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Line 1 stored the other way, so the autostart call changes the value.
        Lines stored = e.config;
        stored[1] = c.startOn ? "0" : "1";
        e.put("config.db", stored);
        main().ConfigLines.assign(stored);
        if (c.startOn)
            e.m.registry[zelvanor::RunKey].clear();
        else
            e.m.registry[zelvanor::RunKey][zelvanor::AutoRunName] = Launcher;
        const std::string file = config();
        d.clearBoxes();
        open([&](Tfrm_Options& f) {
            d.click(f.cb_start);
            d.click(f.cb_tskmanager);
            d.select(f.cmb_bits, 8);
            const Lines edited = shown();
            e.m.failFileOp(c.op);
            d.click(f.btn_optionsSave);
            ASSERT_EQ(e.boxes().size(), 1u);
            EXPECT_EQ(e.boxes()[0].kind, BoxKind::Error);
            EXPECT_EQ(e.boxes()[0].caption, "Zelvanor");
            EXPECT_EQ(e.boxes()[0].text, "File access denied");
            EXPECT_EQ(config(), file) << "the old file stays whole";
            EXPECT_FALSE(tempFileLeft());
            EXPECT_EQ(runValue(), c.startOn ? std::optional<std::string>(Launcher) : std::nullopt)
                << "the autostart call came before the swap";
            EXPECT_TRUE(f.visible());
            EXPECT_FALSE(f.modalEnded()) << "the dialog stays open";
            EXPECT_EQ(shown(), edited) << "no reload";
            EXPECT_EQ(main().ConfigLines.lines(), stored);

            // The next Save goes through.
            d.click(f.btn_optionsSave);
            EXPECT_TRUE(f.modalEnded());
        });
        Lines written = stored;
        written[1] = c.startOn ? "1" : "0";
        written[2] = "1";
        written[7] = "200";
        EXPECT_EQ(config(), crlf(written));
        EXPECT_EQ(boxTexts(), (Lines{"File access denied", Saved}));
        EXPECT_EQ(main().ConfigLines.lines(), written);
    }
}

// A list cut short in memory fails at its first missing line before anything
// is written: the file keeps all its lines.
TEST_F(Options, SaveWithAShortListFailsBeforeTheWrite) {
    startStopped();
    const std::string file = config();
    open([&](Tfrm_Options& f) {
        main().ConfigLines.assign(Lines(e.config.begin(), e.config.begin() + 11));
        d.click(f.cb_tskmanager);
        d.click(f.btn_optionsSave);
        EXPECT_EQ(boxTexts(), Lines{"List index out of bounds (11)"});
        EXPECT_EQ(config(), file);
        EXPECT_FALSE(tempFileLeft());
        EXPECT_FALSE(f.modalEnded());
        d.click(f.btn_cancel);
    });
}

// While enforcement runs only Cancel takes input; a pause that ends while
// the dialog is open locks it at once, and Stop unlocks it.
TEST_F(Options, RunLockLeavesOnlyCancel) {
    e.startRunning();
    e.m.putFile(e.dir + "config.db", "untouched");
    auto expectLocked = [&](Tfrm_Options& f, bool locked) {
        std::vector<ui::Control*> all = f.gb_options.children();
        EXPECT_EQ(all.size(), 16u);
        for (ui::Control* c : all) EXPECT_EQ(c->enabled(), !locked || c == &f.btn_cancel) << c->name();
        EXPECT_TRUE(f.gb_options.enabled());
    };
    open([&](Tfrm_Options& f) {
        expectLocked(f, true);
        d.click(f.btn_optionsSave);
        d.click(f.btn_optionsReset);
        d.click(f.cb_tskmanager);
        d.select(f.cmb_bits, 9);
        EXPECT_FALSE(f.modalEnded());
        EXPECT_FALSE(f.cb_tskmanager.checked());
        EXPECT_EQ(f.cmb_bits.text(), "10");
        d.key(f, Key::Escape);
    });
    EXPECT_EQ(config(), "untouched");
    EXPECT_TRUE(e.boxes().empty());

    // A one-minute pause, then the dialog open when it ends.
    auto& pause = *e.program->frm_pause;
    d.onModal("frm_pause", [&](ui::Form&) {
        d.select(pause.cbox_pause, 0);
        d.click(pause.btn_ok);
    });
    d.menu(main().M_pause);
    ASSERT_TRUE(main().T_pause.enabled());
    open([&](Tfrm_Options& f) {
        expectLocked(f, false);
        d.advance(60000);
        EXPECT_FALSE(main().m_run.enabled()) << "the pause ended with Run";
        expectLocked(f, true);
        d.click(f.btn_optionsSave);
        EXPECT_FALSE(f.modalEnded());
        d.click(f.btn_cancel);
    });
    EXPECT_EQ(config(), "untouched");
    d.menu(main().M_stop);
    open([&](Tfrm_Options& f) {
        expectLocked(f, false);
        d.click(f.btn_cancel);
    });
    EXPECT_TRUE(e.boxes().empty()) << e.boxes().front().text;
}

} // namespace
