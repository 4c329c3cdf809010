// The check-code dialog inside the whole program on the headless back end:
// its layout, wrong and right entries, the purposes, errors and refusals.
#include <functional>
#include <ostream>
#include <string>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include "dialogs/unt_Options.h"
#include "dialogs/unt_checkcode.h"
#include "dialogs/unt_pause.h"
#include "reminders/unt_reminderShow.h"
#include "reminders/unt_shutdown.h"
#include "tests/unit/program_env.h"

namespace {

using ui::BoxKind;
using ui::Key;
using zelvanor::Tfrm_checkcode;

// Tahoma 13 on the headless back end: 7 pixels a character.
constexpr int CodeCharWidth = 7;
// The headless screen size, used to check the centring rule (screen minus form) / 2 for the dialog
// and both pop-ups.
constexpr ui::Size Screen = ui::headless::HeadlessBackend::kScreen;
// Text of the box a refused entry shows; the mixed test below also uses it to tell refusals apart
// from the guarded commands' own messages.
const char* const Failed = "Failed - please double check.";

// Fixture: a running program in which Stop and Exit both ask for the check code, with helpers that
// reach the one dialog, its code label and the main form's pass flags.
class CheckCode : public ::testing::Test {
protected:
    zvtest::ProgramEnv e;
    ui::Driver& d = e.drv;

    void SetUp() override {
        e.config[4] = "1"; // Stop asks for the code
        e.config[5] = "1"; // so does Exit
        e.startRunning();
        // On failure this prints the first unexpected box's text; a box at start would break every
        // count of boxes that follows.
        ASSERT_TRUE(e.boxes().empty()) << e.boxes().front().text;
        ASSERT_TRUE(running());
    }

    zelvanor::Tfrmmain& main() { return e.main(); }
    // Always the program's single check-code form, so each opening in a test reuses the same
    // object and the size the previous opening left.
    Tfrm_checkcode& dlg() { return *e.program->frm_checkcode; }
    zelvanor::Tfrm_shutdown& shutdown() { return *e.program->frm_shutdown; }
    void setLength(const std::string& line) { main().ConfigLines.set(7, line); }
    std::string code() { return dlg().lb_checkcode.caption(); }
    // Running is read as the Run menu item being disabled.
    bool running() { return !main().m_run.enabled(); }

    // The next opening of the dialog runs inside, which must close it.
    void whenOpen(std::function<void(Tfrm_checkcode&)> inside) {
        // Captures `this` and a copy of `inside`, so the handler stays valid after whenOpen
        // returns and runs later, when the dialog opens.
        d.onModal("frm_checkcode", [this, inside](ui::Form&) { inside(dlg()); });
    }
    void ask(const std::string& purpose, std::function<void(Tfrm_checkcode&)> inside) {
        whenOpen(std::move(inside));
        // The handler must be registered before Ask, because Ask opens the dialog modally and the
        // handler runs within this call.
        dlg().Ask(purpose);
    }
    // The typed text replaces the edit's contents; byEnter sends Enter, which reaches OK as the
    // default button, instead of clicking OK, so both routes get covered.
    void enter(const std::string& text, bool byEnter = false) {
        d.type(dlg().edt_checkcode, text);
        if (byEnter)
            d.key(dlg(), Key::Enter);
        else
            d.click(dlg().btn_OK);
    }

    // Expected states of the five pass flags; all default to false, so expectFlags({}) checks that
    // every flag is clear.
    struct Flags {
        bool options = false, exit = false, stop = false, pause = false, shutdown = false;
    };
    void expectFlags(const Flags& f) {
        EXPECT_EQ(main().OptionsCodePassed, f.options);
        EXPECT_EQ(main().ExitCodePassed, f.exit);
        EXPECT_EQ(main().StopCodePassed, f.stop);
        EXPECT_EQ(main().PauseCodePassed, f.pause);
        // The shutdown flag belongs to the shutdown form, not to the main form.
        EXPECT_EQ(shutdown().ShutdownCancelChecked, f.shutdown);
    }
};

TEST_F(CheckCode, WidthFollowsTheCodeWithAMinimumAndCentredButtons) {
    // In this order, so every opening starts from the size the one before left.
    struct Case {
        const char* line;
        int length;
        // Traced: "60" gives a label of 60 * 7 = 420, a client width of 450 and an edit of 425;
        // "20" gives a label of 140, too narrow, so the form is held at 370 and the edit at 340.
        bool minimum; // outer width held at 370, the edit at 340
    };
    const Case cases[] = {
        {"300", 300, false}, {"5", 5, true},    {"60", 60, false},
        {"20", 20, true},    {" 40", 40, true}, {"100", 100, false},
    };
    // The width of the non-client frame stays the same for every size, so adding it to the client
    // width predicts the outer width.
    const int frame = dlg().width() - dlg().clientWidth();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.line);
        setLength(c.line);
        ask("Stop", [&](Tfrm_checkcode& f) {
            const int w = f.lb_checkcode.width();
            EXPECT_EQ(code().size(), static_cast<size_t>(c.length));
            EXPECT_EQ(w, c.length * CodeCharWidth) << "the label takes the width of its text";
            if (c.minimum) {
                EXPECT_EQ(f.width(), 370);
                EXPECT_EQ(f.edt_checkcode.width(), 340);
            } else {
                // The client width is the label plus 30; e.g. "300" gives 2100 + 30 = 2130.
                EXPECT_EQ(f.clientWidth(), w + 30);
                EXPECT_EQ(f.width(), w + 30 + frame);
                EXPECT_EQ(f.edt_checkcode.width(), w + 5);
            }
            // Buttons are 75 wide and sit 76 apart, with Cancel centred; at an outer width of 370,
            // Cancel is at (370 - 75) / 2 = 147, OK at 71 and Refresh at 223.
            EXPECT_EQ(f.btn_cancel.left(), (f.width() - 75) / 2);
            EXPECT_EQ(f.btn_OK.left(), f.btn_cancel.left() - 76);
            EXPECT_EQ(f.btn_retry.left(), f.btn_cancel.left() + 76);
            EXPECT_EQ(f.left(), (Screen.width - f.width()) / 2) << "centred at the new size";
            EXPECT_EQ(f.top(), (Screen.height - f.height()) / 2);
            // The line is shown verbatim, so " 40" keeps its leading blank in the caption.
            EXPECT_EQ(f.caption(), std::string("Check code - ") + c.line + " bits") << "the line as stored";
            EXPECT_EQ(f.edt_checkcode.text(), "");
            // Cancel ends each opening, so the next case starts from the size this one left.
            d.click(f.btn_cancel);
        });
        EXPECT_FALSE(dlg().visible());
    }
    EXPECT_TRUE(e.boxes().empty());

    auto& f = dlg();
    // Code and entry share one font; the 7-pixel character width above holds only for Tahoma at
    // height 13.
    const std::vector<ui::Control*> tahoma{&f.lb_checkcode, &f.edt_checkcode};
    for (const ui::Control* c : tahoma) {
        EXPECT_EQ(c->font().name, "Tahoma") << c->name();
        EXPECT_EQ(c->font().height, 13) << c->name();
    }
    EXPECT_EQ(f.lb_checkcode.hint(), "Please mind pipe symbol, uppercase i, lowercase L");
    EXPECT_EQ(f.edt_checkcode.hint(), "Please type upon Checkcode here");
    EXPECT_EQ(f.btn_retry.hint(), "Reset checkcode - Please mind pipe symbol, uppercase i, lowercase L");
    EXPECT_EQ(f.btn_OK.caption(), "OK");
    EXPECT_EQ(f.btn_cancel.caption(), "Cancel");
    EXPECT_EQ(f.btn_retry.caption(), "Refresh");
    EXPECT_TRUE(f.btn_OK.isDefault());
    EXPECT_TRUE(f.btn_cancel.isCancel());
    EXPECT_EQ(f.border(), ui::Border::Dialog);
    // Focus order: the edit first, so typing can start at once.
    const std::vector<ui::Control*> order{&f.edt_checkcode, &f.btn_OK, &f.btn_cancel, &f.btn_retry};
    EXPECT_EQ(f.tabStops(), order);
}

// Each wrong entry is refused with a message, while the dialog keeps its code and the typed text;
// Refresh replaces both, and a later right entry still passes Stop.
TEST_F(CheckCode, WrongEntryKeepsCodeAndTextRefreshReplacesBoth) {
    setLength("300");
    struct Case {
        const char* what;
        std::function<std::string(std::string)> entry;
        bool byEnter;
    };
    const Case cases[] = {
        {"trailing blank", [](std::string c) { return c + " "; }, false},
        {"leading blank", [](std::string c) { return " " + c; }, true},
        {"l for I", [](std::string c) { c[c.find('I')] = 'l'; return c; }, false},
        {"letter case", [](std::string c) { c[c.find('I')] = 'i'; return c; }, true},
        {"one character short", [](std::string c) { c.pop_back(); return c; }, false},
        {"empty", [](std::string) { return std::string(); }, true},
    };
    std::string shown;
    whenOpen([&](Tfrm_checkcode& f) {
        // Refresh until the code holds an "I": a new code, the edit emptied.
        for (int i = 0; i < 20 && code().find('I') == std::string::npos; ++i) {
            const std::string before = code();
            d.type(f.edt_checkcode, "typed");
            d.click(f.btn_retry);
            EXPECT_NE(code(), before);
            EXPECT_EQ(f.edt_checkcode.text(), "");
        }
        // Stops the check if 20 Refreshes never showed an 'I'.
        ASSERT_NE(code().find('I'), std::string::npos);
        shown = code();
        for (const Case& c : cases) {
            SCOPED_TRACE(c.what);
            // Boxes are cleared per case, so each case counts only the box its own entry made.
            d.clearBoxes();
            // E.g. "one character short" drops the last character, and "leading blank" puts a
            // space before the code.
            const std::string typed = c.entry(shown);
            enter(typed, c.byEnter);
            // A refusal shows exactly one message box and leaves the dialog modal, the code
            // unchanged, the text as typed and every flag clear.
            ASSERT_EQ(e.boxes().size(), 1u);
            EXPECT_EQ(e.boxes()[0].kind, BoxKind::Message);
            EXPECT_EQ(e.boxes()[0].caption, "Zelvanor");
            EXPECT_EQ(e.boxes()[0].text, Failed);
            EXPECT_TRUE(f.visible());
            EXPECT_FALSE(f.modalEnded());
            EXPECT_EQ(code(), shown);
            EXPECT_EQ(f.edt_checkcode.text(), typed);
            EXPECT_TRUE(running());
            expectFlags({});
        }
        // Refresh keeps the left edge and the caption while the width follows.
        d.clearBoxes();
        const int left = f.left();
        // The length changes while the dialog is open; only the Refresh below reads it.
        setLength("5");
        d.click(f.btn_retry);
        EXPECT_EQ(code().size(), 5u);
        // At length 5 the label is 35 wide, so the form drops to its minimum of 370. The left edge
        // stays where it was rather than being centred again, and the caption still names the 300
        // of the opening.
        EXPECT_EQ(f.width(), 370);
        EXPECT_EQ(f.left(), left);
        EXPECT_EQ(f.caption(), "Check code - 300 bits");
        EXPECT_EQ(f.edt_checkcode.text(), "");
        // The fresh code, typed, passes Stop and closes the dialog.
        enter(code());
    });
    // The whole handler above runs within this menu call, while the dialog is modal.
    d.menu(main().M_stop);
    EXPECT_FALSE(dlg().visible());
    EXPECT_FALSE(running()) << "the right code stopped";
    EXPECT_TRUE(e.boxes().empty());
}

TEST_F(CheckCode, CorrectStopCodeStopsOnceAndCancellingDoesNothing) {
    std::string first;
    whenOpen([&](Tfrm_checkcode&) {
        first = code();
        // Sent by Enter, so the default-button route passes a right code.
        enter(code(), true);
    });
    d.menu(main().M_stop);
    EXPECT_FALSE(running());
    expectFlags({}); // the repeated Stop consumed its flag
    EXPECT_FALSE(dlg().visible());

    // The next Stop asks again, with a new code; every way of cancelling
    // leaves the program running, the flags clear and the purpose as it was.
    struct Case {
        const char* what;
        std::function<void(Tfrm_checkcode&)> cancel;
    };
    const Case cases[] = {
        {"Cancel", [&](Tfrm_checkcode& f) { d.click(f.btn_cancel); }},
        {"Esc", [&](Tfrm_checkcode& f) { d.key(f, Key::Escape); }},
        {"close box", [&](Tfrm_checkcode& f) { d.closeBox(f); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Run starts again; without it, Stop would have nothing to stop and might not ask.
        d.menu(main().m_run);
        ASSERT_TRUE(running());
        bool asked = false;
        whenOpen([&](Tfrm_checkcode& f) {
            asked = true;
            // Each opening draws a new code, so it differs from the one the first Stop used.
            EXPECT_NE(code(), first);
            // Typing the right code does not pass it: only OK or Enter checks the entry.
            d.type(f.edt_checkcode, code()); // even the right code typed
            c.cancel(f);
        });
        d.menu(main().M_stop);
        EXPECT_TRUE(asked);
        EXPECT_FALSE(dlg().visible());
        EXPECT_TRUE(running());
        expectFlags({});
        // Cancelling leaves CheckCodePurpose as it was; it is not cleared.
        EXPECT_EQ(main().CheckCodePurpose, "Stop");
    }
    EXPECT_TRUE(e.boxes().empty());
}

TEST_F(CheckCode, EachPurposeSetsItsFlagAndRepeatsItsCommand) {
    // Every repeated command consumes its flag: the options are saved (the
    // repeat runs even though Run locked the button), the pause begins.
    struct Case {
        const char* purpose;
        bool stillRunning;
        bool paused;
        std::vector<std::string> boxes;
    };
    // Each purpose is passed straight to Ask. Only "Pause" and "Stop" change running, and only the
    // spelling "OptiinSave" is expected to show "Options saved."; "OptionsSave", "stop" and ""
    // leave everything unchanged.
    const Case cases[] = {
        {"OptiinSave", true, false, {"Options saved."}},
        {"Pause", false, true, {}},
        {"Stop", false, false, {}},
        {"OptionsSave", true, false, {}},
        {"stop", true, false, {}},
        {"", true, false, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.purpose);
        // A fresh program for each case, so one purpose's repeated command cannot affect the next
        // case.
        zvtest::ProgramEnv fresh;
        fresh.startRunning();
        auto& f = *fresh.program->frm_checkcode;
        fresh.drv.onModal("frm_checkcode", [&](ui::Form&) {
            // Types the label's own caption, that is, the right code.
            fresh.drv.type(f.edt_checkcode, f.lb_checkcode.caption());
            fresh.drv.click(f.btn_OK);
        });
        f.Ask(c.purpose);
        auto& m = fresh.main();
        EXPECT_FALSE(f.visible());
        EXPECT_FALSE(m.OptionsCodePassed);
        EXPECT_FALSE(m.ExitCodePassed);
        EXPECT_FALSE(m.StopCodePassed);
        EXPECT_FALSE(m.PauseCodePassed);
        EXPECT_FALSE(fresh.program->frm_shutdown->ShutdownCancelChecked);
        // stillRunning false means the repeated Stop or Pause stopped running; Pause additionally
        // turns on the pause timer.
        EXPECT_EQ(!m.m_run.enabled(), c.stillRunning);
        EXPECT_EQ(m.T_pause.enabled(), c.paused);
        EXPECT_EQ(m.CheckCodePurpose, c.purpose);
        // No purpose here ends the program.
        EXPECT_FALSE(fresh.env.app->terminated());
        std::vector<std::string> texts;
        for (const auto& b : fresh.boxes()) texts.push_back(b.text);
        EXPECT_EQ(texts, c.boxes);
    }
}

TEST_F(CheckCode, ShutdownCancelCodeSetsTheWarningsFlagAndItsCancelRuns) {
    auto& w = shutdown();
    // The warning's modal handler opens the check-code dialog inside it, so two modals nest and
    // the right code must close the outer one as well.
    d.onModal("frm_shutdown", [&](ui::Form&) {
        ask("ShutdownCheck", [&](Tfrm_checkcode&) { enter(code()); });
        EXPECT_TRUE(w.modalEnded()) << "the warning's cancel closed it";
    });
    // Returns only once the warning's cancel, let through by the code, has closed the form.
    w.showModal();
    EXPECT_FALSE(w.visible());
    EXPECT_FALSE(dlg().visible());
    expectFlags({}); // the cancel it let through consumed it
    // ReminderLines[0] set to "0" is the effect the shutdown cancel has.
    EXPECT_EQ(main().ReminderLines[0], "0") << "the cancel ran";
    EXPECT_TRUE(running());
    ASSERT_EQ(e.boxes().size(), 1u);
    // The single box is the cancel's own message.
    EXPECT_EQ(e.boxes()[0].text, "Done.\rNo timer to shutdown now.");
}

TEST_F(CheckCode, CorrectExitCodeEndsTheProgramFromInsideTheDialog) {
    whenOpen([&](Tfrm_checkcode&) { enter(code()); });
    // The right code repeats Exit from inside the dialog and terminates the application before the
    // menu call returns.
    d.menu(main().m_exit);
    EXPECT_TRUE(main().Exiting);
    EXPECT_TRUE(e.env.app->terminated());
    EXPECT_FALSE(dlg().visible());
    EXPECT_FALSE(main().ExitCodePassed) << "the repeated Exit consumed its flag";
    EXPECT_TRUE(e.boxes().empty());
}

TEST_F(CheckCode, ErrorOfTheRepeatedCommandIsShownAndTheDialogStaysForASecondOk) {
    // The folder of the hosts file; removing it from the fake machine makes the repeated Stop's
    // write fail.
    const std::string etc = "C:\\Windows\\System32\\drivers\\etc\\";
    whenOpen([&](Tfrm_checkcode& f) {
        const std::string shown = code();
        e.m.folders.erase(etc); // the hosts file cannot be written
        enter(shown);
        ASSERT_EQ(e.boxes().size(), 1u);
        // The failure shows as an error box, not as the refusal message.
        EXPECT_EQ(e.boxes()[0].kind, BoxKind::Error);
        EXPECT_EQ(e.boxes()[0].caption, "Zelvanor");
        EXPECT_EQ(e.boxes()[0].text, "Invalid filename");
        EXPECT_TRUE(f.visible());
        EXPECT_FALSE(f.modalEnded());
        // After the error, the code and the typed text both stay, so a second OK needs no
        // retyping.
        EXPECT_EQ(code(), shown);
        EXPECT_EQ(f.edt_checkcode.text(), shown);
        EXPECT_FALSE(main().StopCodePassed) << "Stop cleared its flag before it failed";
        // Restoring the folder lets the second OK succeed.
        e.m.addFolder(etc);
        d.click(f.btn_OK); // the same code repeats Stop once more
    });
    d.menu(main().M_stop);
    EXPECT_FALSE(dlg().visible());
    EXPECT_FALSE(running());
    expectFlags({});
    // Still one box: the successful repeat adds none.
    EXPECT_EQ(e.boxes().size(), 1u);
}

TEST_F(CheckCode, LengthLineZeroGivesAnEmptyCodeThatAnEmptyEntryMatches) {
    setLength("0");
    ask("Pause", [&](Tfrm_checkcode& f) {
        EXPECT_EQ(code(), "");
        // An empty code gives a label of width 0, so the form takes its minimum of 370.
        EXPECT_EQ(f.lb_checkcode.width(), 0);
        EXPECT_EQ(f.width(), 370);
        EXPECT_EQ(f.caption(), "Check code - 0 bits");
        // The empty entry equals the empty code, so Pause gets through.
        enter("");
    });
    EXPECT_FALSE(dlg().visible());
    expectFlags({});
    EXPECT_TRUE(main().T_pause.enabled()) << "the empty entry let the pause through";
    EXPECT_TRUE(e.boxes().empty());
}

// A length line that is not a number is told, and the code takes the length
// the options show for such a line, so the guarded command stays in reach.
TEST_F(CheckCode, LengthLineNotANumberShowsItsErrorAndMakesACodeOfTheOptionsLength) {
    // A first opening with length 5 leaves a code and typed text; each opening with a bad line
    // must still start from a fresh code and an empty edit.
    setLength("5");
    std::string shown;
    ask("Stop", [&](Tfrm_checkcode& f) {
        shown = code();
        d.type(f.edt_checkcode, "typed");
        d.click(f.btn_cancel);
    });
    // Letters, a trailing blank, an empty line and digits followed by a letter; " 40" was taken
    // earlier, so a leading blank is allowed and a trailing one is not.
    for (const char* line : {"abc", "10 ", "", "5x"}) {
        SCOPED_TRACE(line);
        setLength(line);
        d.clearBoxes();
        // The error quotes the line as stored, e.g. "'10 ' is not a valid integer value".
        const std::string error = "'" + std::string(line) + "' is not a valid integer value";
        ask("Stop", [&](Tfrm_checkcode& f) {
            ASSERT_EQ(e.boxes().size(), 1u);
            EXPECT_EQ(e.boxes()[0].kind, BoxKind::Error);
            EXPECT_EQ(e.boxes()[0].caption, "Zelvanor");
            EXPECT_EQ(e.boxes()[0].text, error);
            // Caption and code use the options' length of 10, whatever the bad line held.
            EXPECT_EQ(f.caption(), "Check code - 10 bits");
            EXPECT_EQ(code().size(), 10u);
            EXPECT_EQ(f.edt_checkcode.text(), "") << "a new code empties the edit";
            EXPECT_EQ(f.left(), (Screen.width - f.width()) / 2);
            d.type(f.edt_checkcode, "typed");
            // Refresh reads the line again, so the same error shows a second time.
            d.click(f.btn_retry); // the same error, and a new code of ten
            ASSERT_EQ(e.boxes().size(), 2u);
            EXPECT_EQ(e.boxes()[1].text, error);
            EXPECT_EQ(code().size(), 10u);
            EXPECT_EQ(f.edt_checkcode.text(), "");
            EXPECT_EQ(f.caption(), "Check code - 10 bits");
            d.click(f.btn_cancel);
        });
        EXPECT_FALSE(dlg().visible());
    }
    EXPECT_TRUE(running());
    expectFlags({});
}

// What Stop and the dialog's Refresh did with a length line, after an
// opening with the length 5 had shown its code and the user had typed.
struct LengthOutcome {
    bool opened = false;
    std::string caption, code, typed;
    int width = 0;
    std::vector<std::pair<BoxKind, std::string>> boxes; // kind and caption
    std::vector<std::string> texts;
    bool running = false;
    std::string configFile;
    bool operator==(const LengthOutcome& o) const {
        return opened == o.opened && caption == o.caption && code == o.code && typed == o.typed &&
               width == o.width && boxes == o.boxes && running == o.running && configFile == o.configFile;
    }
};

// Lets gtest print an outcome in failure messages; it prints the code's size instead of the code
// itself.
void PrintTo(const LengthOutcome& o, std::ostream* os) {
    *os << (o.opened ? "opened" : "not opened") << ", caption \"" << o.caption << "\", code of " << o.code.size()
        << ", typed \"" << o.typed << "\", width " << o.width << ", " << o.boxes.size() << " boxes, "
        << (o.running ? "running" : "stopped");
}

// Runs Stop twice in a new program: first with length 5, cancelled after typing; then with the
// given line, recording the state after one Refresh before cancelling.
LengthOutcome stopWithLength(const std::string& line) {
    zvtest::ProgramEnv e;
    e.config[4] = "1";
    e.startRunning();
    auto& m = e.main();
    auto& dlg = *e.program->frm_checkcode;
    // A valid first opening, so the second starts after an earlier code and typed text.
    m.ConfigLines.set(7, "5");
    e.drv.onModal("frm_checkcode", [&](ui::Form&) {
        e.drv.type(dlg.edt_checkcode, "typed");
        e.drv.click(dlg.btn_cancel);
    });
    e.drv.menu(m.M_stop);
    // Set between the two Stops, so only the second opening reads it.
    m.ConfigLines.set(7, line);
    e.drv.clearBoxes();
    LengthOutcome o;
    e.drv.onModal("frm_checkcode", [&](ui::Form&) {
        o.opened = true;
        // Refresh first, so both the opening and Refresh have read the line before the state is
        // recorded.
        e.drv.click(dlg.btn_retry);
        o.caption = dlg.caption();
        o.code = dlg.lb_checkcode.caption();
        o.typed = dlg.edt_checkcode.text();
        o.width = dlg.width();
        e.drv.click(dlg.btn_cancel);
    });
    e.drv.menu(m.M_stop);
    for (const auto& b : e.boxes()) {
        o.boxes.push_back({b.kind, b.caption});
        o.texts.push_back(b.text);
    }
    o.running = !m.m_run.enabled();
    // Kept so that outcomes can be compared with each other: an accepted or refused line must
    // leave config.db the same as "abc" does.
    o.configFile = e.file("config.db");
    return o;
}

// A length above 1000 would take seconds and a great deal of memory at every
// request; it is told as a line that is not a number is, and the code takes
// the options' length.
TEST(CheckCodeLength, AboveAThousandFailsLikeALineThatIsNotANumber) {
    const LengthOutcome notANumber = stopWithLength("abc");
    // One box at the opening and one at Refresh.
    ASSERT_EQ(notANumber.texts.size(), 2u) << "the opening and Refresh";
    for (auto& b : notANumber.boxes) EXPECT_EQ(b.first, BoxKind::Error);
    EXPECT_EQ(notANumber.code.size(), 10u) << "the length the options show";
    EXPECT_EQ(notANumber.caption, "Check code - 10 bits");
    EXPECT_EQ(notANumber.typed, "") << "a new code empties the edit";
    EXPECT_TRUE(notANumber.running);

    struct Case {
        const char* line;
        int length; // of the code; -1: refused
    };
    // "+1000" is accepted and caps the range; zero and negative lengths give the empty code;
    // "0001001", " 1001" and "+1001" are read as 1001 and refused by size, not by format.
    const Case cases[] = {
        {"1000", 1000}, {"+1000", 1000}, {"999", 999}, {"0", 0}, {"-3", 0}, {"-2147483648", 0},
        {"1001", -1}, {" 1001", -1}, {"+1001", -1}, {"0001001", -1}, {"100000000", -1}, {"400000000", -1},
        {"2147483647", -1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.line);
        const LengthOutcome o = stopWithLength(c.line);
        if (c.length < 0) {
            // All fields except texts equal the "abc" outcome: a code of 10, the same caption and
            // width, and still running.
            EXPECT_EQ(o, notANumber);
            const std::string text = "'" + std::string(c.line) + "' is not a valid check code length";
            EXPECT_EQ(o.texts, (std::vector<std::string>{text, text}));
            continue;
        }
        EXPECT_TRUE(o.opened);
        EXPECT_TRUE(o.texts.empty());
        EXPECT_EQ(o.code.size(), static_cast<size_t>(c.length));
        // The caption keeps the line as written, e.g. "+1000" rather than "1000".
        EXPECT_EQ(o.caption, "Check code - " + std::string(c.line) + " bits");
        EXPECT_EQ(o.typed, "") << "a new code empties the edit";
        EXPECT_TRUE(o.running);
        EXPECT_EQ(o.configFile, notANumber.configFile);
    }
}

// Each guarded command through its own requester, and whether it ran.
struct Guarded {
    const char* what;
    std::function<void(zvtest::ProgramEnv&)> request;
    std::function<bool(zvtest::ProgramEnv&)> ran;
};

bool boxShown(const zvtest::ProgramEnv& e, const std::string& text) {
    for (const auto& b : e.boxes())
        if (b.text == text) return true;
    return false;
}

// Effects checked: Exiting set; the Run item enabled again after Stop; the pause timer on; the
// saved box shown; ReminderLines[0] set to "0" after the shutdown cancel.
const Guarded GuardedCommands[] = {
    {"Exit", [](zvtest::ProgramEnv& e) { e.main().m_exitClick(); },
     [](zvtest::ProgramEnv& e) { return e.main().Exiting; }},
    {"Stop", [](zvtest::ProgramEnv& e) { e.main().M_stopClick(); },
     [](zvtest::ProgramEnv& e) { return e.main().m_run.enabled(); }},
    {"Pause", [](zvtest::ProgramEnv& e) { e.program->frm_pause->btn_okClick(); },
     [](zvtest::ProgramEnv& e) { return e.main().T_pause.enabled(); }},
    {"options' save", [](zvtest::ProgramEnv& e) { e.program->frm_Options->btn_optionsSaveClick(); },
     [](zvtest::ProgramEnv& e) { return boxShown(e, "Options saved."); }},
    {"shutdown cancel", [](zvtest::ProgramEnv& e) { e.program->frm_shutdown->btn_cancelClick(); },
     [](zvtest::ProgramEnv& e) { return e.main().ReminderLines[0] == "0"; }},
};

// A length line that gives no usable length makes a code of the options'
// length: neither the empty entry nor the code an earlier request left
// behind gets through, and the code shown does. Length 0 makes the empty code.
TEST(CheckCodeLength, UnusableLengthMakesACodeThatMustBeTyped) {
    struct Length {
        const char* line;
        std::string error; // "": no box
        size_t length;
    };
    // Two unusable lines that fall back to 10, and length 0 for comparison.
    const Length lengths[] = {
        {"1001", "'1001' is not a valid check code length", 10},
        {"abc", "'abc' is not a valid integer value", 10},
        {"0", "", 0}, // the empty code, which the empty entry matches
    };
    for (const Guarded& g : GuardedCommands)
        for (const Length& l : lengths)
            for (bool earlier : {false, true}) {
                SCOPED_TRACE(std::string(g.what) + ", length \"" + l.line + "\"" +
                             (earlier ? ", after a good request" : ", first request"));
                zvtest::ProgramEnv e;
                for (int line : {4, 5, 6, 8}) e.config[line] = "1"; // every command asks
                e.startRunning();
                auto& m = e.main();
                auto& dlg = *e.program->frm_checkcode;
                std::string left;
                if (earlier) {
                    e.drv.onModal("frm_checkcode", [&](ui::Form&) {
                        left = dlg.lb_checkcode.caption();
                        EXPECT_EQ(left.size(), 10u);
                        e.drv.click(dlg.btn_cancel);
                    });
                    g.request(e);
                    ASSERT_FALSE(g.ran(e));
                }
                m.ConfigLines.set(7, l.line);
                e.drv.clearBoxes();
                std::string shown;
                std::vector<std::string> refused; // entries OK did not let through
                e.drv.onModal("frm_checkcode", [&](ui::Form&) {
                    shown = dlg.lb_checkcode.caption();
                    // The empty entry first, then the earlier code; an entry equal to the shown
                    // code is skipped, e.g. the empty entry at length 0.
                    std::vector<std::string> entries{std::string()};
                    if (earlier) entries.push_back(left);
                    for (const std::string& entry : entries) {
                        if (entry == shown) continue;
                        e.drv.type(dlg.edt_checkcode, entry);
                        e.drv.click(dlg.btn_OK);
                        // An entry that got through ended the dialog or the program, so nothing
                        // remains to try.
                        if (dlg.modalEnded() || e.env.app->terminated()) return;
                        refused.push_back(entry);
                        EXPECT_FALSE(g.ran(e));
                    }
                    e.drv.type(dlg.edt_checkcode, shown);
                    e.drv.click(dlg.btn_OK);
                    // Cancel only if the right code left the dialog open, so the test cannot hang.
                    if (!dlg.modalEnded() && !e.env.app->terminated()) e.drv.click(dlg.btn_cancel);
                });
                g.request(e);
                EXPECT_EQ(shown.size(), l.length);
                EXPECT_TRUE(g.ran(e)) << "the code shown, typed, lets the command through";
                std::vector<std::string> texts;
                for (const auto& b : e.boxes()) // not the commands' own messages
                    if (b.kind == BoxKind::Error || b.text == Failed) texts.push_back(b.text);
                std::vector<std::string> expected;
                if (!l.error.empty()) expected.push_back(l.error);
                for (size_t n = 0; n < refused.size(); ++n) expected.push_back(Failed);
                EXPECT_EQ(texts, expected);
                // Traced: "1001" after an earlier request refuses two entries and shows one error
                // and two refusals; "0" on a first request refuses none.
                EXPECT_EQ(refused.size(), (l.length ? 1u : 0u) + (earlier ? 1u : 0u));
            }
}

TEST_F(CheckCode, RequestWhileOpenIsRefusedAndTheOpenOneKeepsItsPurpose) {
    struct Case {
        const char* what;
        std::function<void()> request;
    };
    const Case cases[] = {
        {"Exit from the tray menu", [&] { main().m_exitClick(); }},
        {"Stop again", [&] { main().M_stopClick(); }},
        {"another purpose", [&] { dlg().Ask("Pause"); }},
    };
    whenOpen([&](Tfrm_checkcode& f) {
        const std::string shown = code();
        d.type(f.edt_checkcode, "half");
        for (const Case& c : cases) {
            SCOPED_TRACE(c.what);
            // Each request comes while Stop's dialog is modal; none opens a second dialog, shows a
            // box or changes the purpose, code or typed text.
            c.request();
            EXPECT_EQ(main().CheckCodePurpose, "Stop");
            EXPECT_EQ(code(), shown);
            EXPECT_EQ(f.edt_checkcode.text(), "half");
            EXPECT_TRUE(f.visible());
            EXPECT_FALSE(f.modalEnded());
        }
        EXPECT_TRUE(e.boxes().empty());
        enter(shown);
    });
    // Only the open dialog's request, Stop, is carried out; the refused Exit leaves the program
    // alive.
    d.menu(main().M_stop);
    EXPECT_FALSE(running()) << "the code shown carries out the request it was shown for";
    EXPECT_FALSE(main().Exiting);
    EXPECT_FALSE(e.env.app->terminated());
    expectFlags({});
    EXPECT_TRUE(e.boxes().empty());
}

// The two pop-up windows the engine opens.
TEST(ReminderWindows, CentredAndClosedByTheirButtonsTheCloseBoxAndEnterButNotEsc) {
    zvtest::ProgramEnv e;
    e.start();
    auto& r = *e.program->frm_reminderShow;
    auto& s = *e.program->frm_shutdown;
    EXPECT_EQ(r.clientWidth(), 387);
    EXPECT_EQ(r.clientHeight(), 151);
    EXPECT_TRUE(r.stayOnTop());
    EXPECT_EQ(r.Memo_sub.font().height, 19);
    EXPECT_TRUE(r.Memo_sub.readOnly());
    EXPECT_FALSE(r.Memo_sub.border());
    EXPECT_EQ(r.Memo_sub.alignment(), ui::Alignment::Center);
    EXPECT_TRUE(r.btn_OK.isDefault());
    EXPECT_EQ(r.tabStops().front(), &r.btn_OK);
    EXPECT_EQ(s.clientWidth(), 427);
    EXPECT_EQ(s.clientHeight(), 149);
    EXPECT_FALSE(s.stayOnTop());
    EXPECT_EQ(s.Label1.caption(), "Computer will be shutdown in 10 minutes");
    EXPECT_EQ(s.Label2.caption(), "Make sure to save your works before that");
    EXPECT_EQ(s.btn_ok.caption(), "I'm aware");
    EXPECT_EQ(s.btn_cancel.caption(), "Cancel the shutdown");
    EXPECT_TRUE(s.btn_ok.isDefault());
    EXPECT_EQ(s.tabStops().front(), &s.btn_ok);
    EXPECT_FALSE(s.ShutdownCancelChecked);

    struct Case {
        const char* what;
        ui::Form& form;
        std::function<void(ui::Form&)> act;
    };
    const Case cases[] = {
        {"reminder OK", r, [&](ui::Form&) { e.drv.click(r.btn_OK); }},
        {"reminder Enter", r, [&](ui::Form& f) { e.drv.key(f, Key::Enter); }},
        {"reminder close box", r, [&](ui::Form& f) { e.drv.closeBox(f); }},
        {"warning I'm aware", s, [&](ui::Form&) { e.drv.click(s.btn_ok); }},
        {"warning Enter", s, [&](ui::Form& f) { e.drv.key(f, Key::Enter); }},
        {"warning cancel", s,
         [&](ui::Form&) {
             e.main().ReminderLines.set(4, "0"); // no code asked
             e.drv.click(s.btn_cancel);
         }},
        {"warning close box", s, [&](ui::Form& f) { e.drv.closeBox(f); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // A handler per opening, keyed by form name. Escape comes first and must not close, since
        // neither form has a cancel button; then the case's own action closes it.
        e.drv.onModal(c.form.name(), [&](ui::Form& f) {
            EXPECT_EQ(f.left(), (Screen.width - f.width()) / 2);
            EXPECT_EQ(f.top(), (Screen.height - f.height()) / 2);
            e.drv.key(f, Key::Escape);
            EXPECT_FALSE(f.modalEnded()) << "no cancel button";
            c.act(f);
        });
        c.form.showModal();
        EXPECT_FALSE(c.form.visible());
    }
    ASSERT_EQ(e.boxes().size(), 1u);
    // Of all the closings, only the shutdown cancel shows a box.
    EXPECT_EQ(e.boxes()[0].text, "Done.\rNo timer to shutdown now.") << "only the cancel's message";
}

} // namespace
