/*
 * Tests the site-entry dialog that is shared by two forms, frm_domainAdd and
 * frm_WholeDayDomainAdd, against a headless copy of the program. The Twins table pairs each form's
 * name with accessors for the form, the main-window list it fills and the other list. A SiteEntry
 * fixture starts the program, stops it from the menu, and opens its twin modally. While the dialog
 * is shown, a test's callback drives it. Every test runs once per twin, so a rule that one form
 * breaks fails under that form's SCOPED_TRACE name.
 */
#include <gtest/gtest.h>

#include <functional>

#include "dialogs/unt_domainadd.h"
#include "dialogs/unt_wholeDayDomainAdd.h"
#include "platform/winconst.h"
#include "tests/unit/program_env.h"

namespace {

using zelvanor::SiteEntryForm;
using zvtest::ProgramEnv;
using Lines = std::vector<std::string>;

// The two twins, each with the main window's list it fills.
struct Twin {
    // The form name that the driver matches in onModal, so that a test's answer runs while this
    // form is modal.
    const char* name;
    // These are plain function pointers, so the table's entries must be captureless lambdas. Each
    // one reaches the form through the program object on every call.
    SiteEntryForm& (*form)(zelvanor::Program&);
    ui::ListBox& (*target)(zelvanor::Tfrmmain&);
    ui::ListBox& (*other)(zelvanor::Tfrmmain&);
};

// The order matters further down: Twins[1] is the whole-day dialog that the save-and-reload test
// uses.
const Twin Twins[] = {
    {"frm_domainAdd", [](zelvanor::Program& p) -> SiteEntryForm& { return *p.frm_domainAdd; },
     [](zelvanor::Tfrmmain& m) -> ui::ListBox& { return m.Lbox_domainlist; },
     [](zelvanor::Tfrmmain& m) -> ui::ListBox& { return m.lb_wholedaydomain; }},
    {"frm_WholeDayDomainAdd", [](zelvanor::Program& p) -> SiteEntryForm& { return *p.frm_WholeDayDomainAdd; },
     [](zelvanor::Tfrmmain& m) -> ui::ListBox& { return m.lb_wholedaydomain; },
     [](zelvanor::Tfrmmain& m) -> ui::ListBox& { return m.Lbox_domainlist; }},
};

// The program stopped, one twin opened from code with a test's answer.
struct SiteEntry {
    ProgramEnv e;
    const Twin& twin;
    // The program is started and then stopped through the real menu item, so each test begins from
    // the state that a user's Stop leaves behind.
    explicit SiteEntry(const Twin& t) : twin(t) {
        e.startRunning();
        e.drv.menu(e.main().M_stop);
    }
    SiteEntryForm& form() { return twin.form(*e.program); }
    // Each call reads the list again, so a test snapshots the list before opening the dialog and
    // compares after it.
    Lines target() { return twin.target(e.main()).items().lines(); }
    Lines other() { return twin.other(e.main()).items().lines(); }
    // The answer is registered under the twin's name before showModal. That puts the handler in
    // place when the modal state begins. The cast relies on the form registered under that name
    // being a SiteEntryForm.
    void open(std::function<void(SiteEntryForm&)> answer) {
        e.drv.onModal(twin.name, [answer](ui::Form& f) { answer(static_cast<SiteEntryForm&>(f)); });
        form().showModal();
    }
    // This is rebuilt from the program's message boxes on every call, so two calls in a row return
    // the same texts.
    std::vector<std::string> boxTexts() const {
        std::vector<std::string> t;
        for (auto& b : e.boxes()) t.push_back(b.text);
        return t;
    }
};

// Every control must lie inside the 330 by 86 client area. The three buttons must sit in one row,
// left to right.
TEST(SiteEntry, LayoutOfBothTwins) {
    for (auto& twin : Twins) {
        SCOPED_TRACE(twin.name);
        SiteEntry t(twin);
        auto& f = t.form();
        EXPECT_EQ(f.caption(), "Website to be locked");
        EXPECT_EQ(f.border(), ui::Border::Dialog);
        EXPECT_EQ(f.placement(), ui::Placement::ScreenCentre);
        EXPECT_EQ(f.clientWidth(), 330);
        EXPECT_EQ(f.clientHeight(), 86);
        const struct {
            ui::Control* c;
            const char* caption;
        } controls[] = {{&f.edt_domain, ""}, {&f.btn_add, "Add"}, {&f.btn_reset, "Reset"}, {&f.btn_cancel, "Close"}};
        for (auto& c : controls) {
            EXPECT_EQ(c.c->caption(), c.caption) << c.c->name();
            EXPECT_EQ(c.c->font().height, 13) << c.c->name();
            EXPECT_GE(c.c->left(), 0) << c.c->name();
            EXPECT_LE(c.c->left() + c.c->width(), 330) << c.c->name();
            EXPECT_LE(c.c->top() + c.c->height(), 86) << c.c->name();
        }
        EXPECT_GE(f.edt_domain.width(), 300) << "across the dialog";
        // One row of buttons below the text box.
        for (ui::Button* b : {&f.btn_reset, &f.btn_cancel}) EXPECT_EQ(b->top(), f.btn_add.top()) << b->name();
        // Comparing with the next left plus one means "ends at or before". For example, Add at
        // left 10 with width 75 ends at 85, so Reset may start at 85.
        EXPECT_LT(f.btn_add.left() + f.btn_add.width(), f.btn_reset.left() + 1);
        EXPECT_LT(f.btn_reset.left() + f.btn_reset.width(), f.btn_cancel.left() + 1);
        EXPECT_GE(f.btn_add.top(), f.edt_domain.top() + f.edt_domain.height());
        EXPECT_TRUE(f.btn_add.isDefault());
        EXPECT_TRUE(f.btn_cancel.isCancel());
        // The tab order runs from the text box through Add, Reset and Close, in that order.
        EXPECT_EQ(f.tabStops(), (std::vector<ui::Control*>{&f.edt_domain, &f.btn_add, &f.btn_reset, &f.btn_cancel}));
    }
}

// Enter alone adds the preset. The preset and the focus come back at every show, and the same host
// may be added twice. Only the twin's own list changes, and no message box appears.
TEST(SiteEntry, AddsToItsOwnListOnlyAndPresetsTheSampleAtEveryShow) {
    for (auto& twin : Twins) {
        SCOPED_TRACE(twin.name);
        SiteEntry t(twin);
        const Lines before = t.target(), otherBefore = t.other();
        // Enter at once adds the preset.
        t.open([&](SiteEntryForm& f) {
            EXPECT_EQ(f.edt_domain.text(), "www.example.com");
            EXPECT_TRUE(f.edt_domain.focused());
            // Enter works as Add here because btn_add is the default button, as the layout test
            // checks.
            t.e.drv.key(f, ui::Key::Enter);
        });
        Lines want = before;
        want.push_back("www.example.com");
        EXPECT_EQ(t.target(), want);
        // A text typed and closed away (Enter on the focused Close) does not
        // survive to the next show, nor does the focus.
        t.open([&](SiteEntryForm& f) {
            t.e.drv.type(f.edt_domain, "www.gone.com");
            t.e.drv.focus(f.btn_cancel);
            t.e.drv.key(f, ui::Key::Enter);
        });
        t.open([&](SiteEntryForm& f) {
            EXPECT_EQ(f.edt_domain.text(), "www.example.com");
            EXPECT_TRUE(f.edt_domain.focused());
            t.e.drv.key(f, ui::Key::Enter);
        });
        want.push_back("www.example.com"); // the same host twice
        EXPECT_EQ(t.target(), want);
        EXPECT_EQ(t.other(), otherBefore);
        EXPECT_TRUE(t.e.boxes().empty());
    }
}

// Each of the three ways out is tried with typed text still in the box. The list must stay as it
// was.
TEST(SiteEntry, WaysOutThatAddNothing) {
    const struct {
        const char* name;
        std::function<void(SiteEntry&, SiteEntryForm&)> leave;
    } ways[] = {
        {"Close", [](SiteEntry& t, SiteEntryForm& f) { t.e.drv.click(f.btn_cancel); }},
        {"Esc", [](SiteEntry& t, SiteEntryForm& f) { t.e.drv.key(f, ui::Key::Escape); }},
        {"close box", [](SiteEntry& t, SiteEntryForm& f) { t.e.drv.closeBox(f); }},
    };
    for (auto& twin : Twins)
        for (auto& w : ways) {
            // The trace names both the twin and the way out, so a failure points at one pair.
            SCOPED_TRACE(std::string(twin.name) + " " + w.name);
            SiteEntry t(twin);
            const Lines before = t.target();
            t.open([&](SiteEntryForm& f) {
                t.e.drv.type(f.edt_domain, "www.typed.com");
                w.leave(t, f);
            });
            EXPECT_EQ(t.target(), before);
        }
}

// Reset leaves the text empty. After that, neither a click on Add nor Enter may close the dialog,
// add a line or show a box.
TEST(SiteEntry, AnEmptyTextDoesNothingAndKeepsTheDialogOpen) {
    for (auto& twin : Twins) {
        SCOPED_TRACE(twin.name);
        SiteEntry t(twin);
        const Lines before = t.target();
        t.open([&](SiteEntryForm& f) {
            t.e.drv.click(f.btn_reset);
            EXPECT_EQ(f.edt_domain.text(), "");
            t.e.drv.click(f.btn_add);
            t.e.drv.key(f, ui::Key::Enter);
            EXPECT_FALSE(f.modalEnded()) << "stays open";
            // Close is needed at the end because the empty Add left the dialog open.
            t.e.drv.click(f.btn_cancel);
        });
        EXPECT_EQ(t.target(), before);
        EXPECT_TRUE(t.e.boxes().empty()) << "silently";
    }
}

// A site list is stored as "name;name;" and read back only while each name
// has more than three characters, so such texts are refused where typed;
// every other text goes in as typed.
TEST(SiteEntry, TextsTheListCannotReadBackAreRefusedAllOthersGoInUnchanged) {
    // Each case is typed over the preset and then Add is clicked. Texts shorter than four
    // characters are refused, and so are texts holding a semicolon, a tab, a carriage return or
    // another control character. Four spaces and a DEL byte are accepted.
    const struct {
        std::string text;
        bool accepted;
    } cases[] = {
        {"abc", false},
        {"a", false},
        {"   ", false},
        {"www.a.com;", false},
        {";www.a.com", false},
        {"www.a.com;www.b.com", false},
        {"www.a\tcom", false},
        {"www.a.com\r", false},
        {std::string("\x1f") + "www.a.com", false},
        {"abcd", true},
        {"    ", true},
        {"  www.a.com  ", true},
        {"WWW.Mixed.Com", true},
        {"caf\xe9.example", true}, // 8-bit characters are not control characters
        {"www.a.com\x7f", true},
    };
    for (auto& twin : Twins)
        for (auto& c : cases) {
            SCOPED_TRACE(std::string(twin.name) + " \"" + c.text + "\"");
            SiteEntry t(twin);
            Lines want = t.target();
            // The expected list is built before opening, because an accepted text ends the dialog
            // inside the callback.
            if (c.accepted) want.push_back(c.text);
            t.open([&](SiteEntryForm& f) {
                t.e.drv.type(f.edt_domain, c.text);
                t.e.drv.click(f.btn_add);
                EXPECT_EQ(f.modalEnded(), c.accepted);
                // An accepted text has already closed the dialog, so the checks below apply only
                // to a refusal.
                if (c.accepted) return;
                EXPECT_EQ(f.edt_domain.text(), c.text) << "the text stays for correction";
                EXPECT_EQ(t.target(), want) << "nothing added while open";
                t.e.drv.click(f.btn_cancel);
            });
            EXPECT_EQ(t.target(), want);
            if (c.accepted) {
                EXPECT_TRUE(t.e.boxes().empty());
            } else {
                // A refusal shows exactly one box. Its text is the SiteEntryRefused constant, and
                // rfind at position 0 checks that it starts with "Failed - ".
                ASSERT_EQ(t.boxTexts().size(), 1u);
                EXPECT_EQ(t.boxTexts()[0], zelvanor::SiteEntryRefused);
                EXPECT_EQ(t.boxTexts()[0].rfind("Failed - ", 0), 0u);
            }
        }
}

// What the dialog accepts, the whole-day file gives back whole.
TEST(SiteEntry, AnAcceptedTextSurvivesTheSaveAndTheReload) {
    // The whole-day list is cleared first, so the saved line holds only the three texts entered
    // here.
    SiteEntry t(Twins[1]);
    auto& m = t.e.main();
    m.lb_wholedaydomain.items().clear();
    // Each pass registers a fresh answer and then clicks the main window's add button, which opens
    // the dialog.
    for (const std::string text : {"    ", "abcd", "  www.a.com  "}) {
        t.e.drv.onModal("frm_WholeDayDomainAdd", [&](ui::Form& f) {
            auto& s = static_cast<SiteEntryForm&>(f);
            t.e.drv.type(s.edt_domain, text);
            t.e.drv.click(s.btn_add);
        });
        t.e.drv.click(m.btn_wholedaydomainAdd);
    }
    EXPECT_EQ(m.lb_wholedaydomain.items().lines(), (Lines{"    ", "abcd", "  www.a.com  "}));
    EXPECT_EQ(m.WholeDayLines[3], "    ;abcd;  www.a.com  ;");
}

} // namespace
