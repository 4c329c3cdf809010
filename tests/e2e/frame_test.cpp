// The real main window's frame under Wine: its layout, its menu commands, the
// about box, and the rule dialogs it opens. With ZV_SCREENS set to a folder,
// each window is also saved there as a bitmap (scripts/screenshot).
#include "program_fixture.h"

#include <fstream>
#include <map>
#include <vector>

namespace e2e {
namespace {

// Equality and the stream operator below let EXPECT_EQ compare layouts and print both rectangles
// when they differ.
struct Rect {
    int left, top, width, height;
    bool operator==(const Rect& o) const {
        return left == o.left && top == o.top && width == o.width && height == o.height;
    }
};

std::ostream& operator<<(std::ostream& os, const Rect& r) {
    return os << r.left << "," << r.top << " " << r.width << "x" << r.height;
}

// A control's rectangle in the client area of its form.
Rect clientRect(HWND form, HWND control) {
    RECT r;
    GetWindowRect(control, &r);
    // Only the top-left corner needs mapping into the form's client coordinates; the width and
    // height stay the same in either space.
    POINT tl{r.left, r.top};
    ScreenToClient(form, &tl);
    return {tl.x, tl.y, r.right - r.left, r.bottom - r.top};
}

struct Extent {
    int width, height;
};

Extent clientSize(HWND form) {
    RECT r;
    // GetClientRect always reports left and top as zero, so right and bottom are the client width
    // and height.
    GetClientRect(form, &r);
    return {r.right, r.bottom};
}

// The window as it is on the screen, as a 24-bit bitmap file.
bool saveWindowBitmap(HWND w, const std::string& path) {
    RECT r;
    if (!GetWindowRect(w, &r)) return false;
    const int width = r.right - r.left, height = r.bottom - r.top;
    // The copy is taken from the screen under the window's rectangle, so anything overlapping the
    // window at that moment is captured too.
    HDC screen = GetDC(nullptr);
    HDC mem = CreateCompatibleDC(screen);
    HBITMAP bmp = CreateCompatibleBitmap(screen, width, height);
    HGDIOBJ old = SelectObject(mem, bmp);
    BitBlt(mem, 0, 0, width, height, screen, r.left, r.top, SRCCOPY);
    // The bitmap is deselected from the memory DC before GetDIBits reads it, because GetDIBits
    // needs a bitmap that is not selected into a DC.
    SelectObject(mem, old);
    BITMAPINFOHEADER bi{};
    bi.biSize = sizeof(bi);
    bi.biWidth = width;
    // A positive height makes the rows bottom-up, the order the bitmap file format stores them in.
    bi.biHeight = height;
    bi.biPlanes = 1;
    bi.biBitCount = 24;
    bi.biCompression = BI_RGB;
    // Each 24-bit row is padded to a multiple of four bytes; for example a width of 101 gives 303
    // bytes, rounded up to 304.
    const int stride = (width * 3 + 3) & ~3;
    std::string pixels(static_cast<size_t>(stride) * static_cast<size_t>(height), '\0');
    int lines = GetDIBits(mem, bmp, 0, static_cast<UINT>(height), &pixels[0], reinterpret_cast<BITMAPINFO*>(&bi),
                          DIB_RGB_COLORS);
    DeleteObject(bmp);
    DeleteDC(mem);
    ReleaseDC(nullptr, screen);
    // The GDI objects are released first, so a short read fails the save without leaking them.
    if (lines != height) return false;
    BITMAPFILEHEADER fh{};
    fh.bfType = 0x4D42;
    // The pixels follow the two headers directly, because a 24-bit bitmap has no colour table.
    fh.bfOffBits = sizeof(fh) + sizeof(bi);
    fh.bfSize = fh.bfOffBits + static_cast<DWORD>(pixels.size());
    std::string bytes(reinterpret_cast<const char*>(&fh), sizeof(fh));
    bytes.append(reinterpret_cast<const char*>(&bi), sizeof(bi));
    bytes += pixels;
    return writeBytes(path, bytes);
}

class FrameTest : public ProgramTest {
protected:
    // Past its start-up: the engine has ticked once (it replaced the design text).
    static bool firstTick(HWND main) {
        // The label still shows its design text, or a text starting "<no ", until the engine has
        // written to it; rfind at position 0 is a prefix test.
        return waitFor([&] {
            std::string t = controlText(main, "lb_current");
            return t != "24:24-24:24" && t.rfind("<no ", 0) != 0;
        });
    }

    // Saves the window as <name>.bmp into ZV_SCREENS once it has painted.
    static void screen(HWND w, const std::string& name) {
        std::string folder = envVar("ZV_SCREENS");
        // Without ZV_SCREENS the tests run unchanged and save nothing; a null window is skipped
        // the same way.
        if (folder.empty() || !w) return;
        makeFolders(folder);
        RedrawWindow(w, nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW | RDW_ALLCHILDREN);
        Sleep(300); // the other process paints; there is no state to poll for
        EXPECT_TRUE(saveWindowBitmap(w, joinPath(folder, name + ".bmp"))) << name;
    }

    // Clicks the opener, waits for the dialog, photographs it, closes it by its
    // title-bar button.
    static HWND openAndShoot(HWND main, DWORD pid, const std::string& opener, const std::string& form,
                             const std::string& name) {
        // The dialog is left open; each caller closes it with closeDialog.
        HWND d = openDialog(main, pid, opener, form);
        if (d) screen(d, name);
        return d;
    }

    // Chooses the menu command, waits for the dialog, photographs it.
    static HWND openByMenu(HWND main, DWORD pid, const std::string& command, const std::string& form,
                           const std::string& name) {
        // The menu command is retried until posting succeeds; failures are recorded with EXPECT,
        // so the caller may still get a null handle and must check it.
        EXPECT_TRUE(waitFor([&] { return postMenuCommand(main, command); })) << command;
        HWND d = findForm(form, pid);
        EXPECT_TRUE(d && waitFor([&] { return isVisible(d); })) << form << " did not open";
        if (d) screen(d, name);
        return d;
    }

    static void closeDialog(HWND d) {
        // The dialog counts as closed once it is no longer visible.
        postClose(d);
        EXPECT_TRUE(waitFor([&] { return !isVisible(d); })) << "the dialog stayed open";
    }
};

TEST_F(FrameTest, MainWindowLayoutInBothWidths) {
    std::string folder = freshInstall();
    Proc* program = nullptr;
    HWND main = startProgram(folder, at("10:00:00"), &program);
    ASSERT_TRUE(main);
    ASSERT_TRUE(firstTick(main));
    EXPECT_EQ(captionOf(main), "Zelvanor");
    // The width is polled because the wide layout may still be settling after the first tick; 810
    // x 302 is the wide client size.
    ASSERT_TRUE(waitFor([&] { return clientSize(main).width == 810; })) << clientSize(main).width;
    EXPECT_EQ(clientSize(main).height, 302);
    LONG style = GetWindowLongA(main, GWL_STYLE);
    // The frame can be resized, but it has neither a minimise nor a maximise box.
    EXPECT_TRUE(style & WS_THICKFRAME);
    EXPECT_FALSE(style & WS_MINIMIZEBOX);
    EXPECT_FALSE(style & WS_MAXIMIZEBOX);

    // Positions within the client area: a group's left plus its parents'.
    const struct {
        const char* name;
        Rect r;
    } layout[] = {
        {"gbox_status", {6, 3, 103, 45}},
        {"gb_profile", {345, 1, 123, 45}},
        {"gb_note", {472, 1, 334, 45}},
        {"gb_sessionAll", {4, 49, 464, 249}},
        {"btn_sessionAdd", {4 + 6 + 6, 49 + 15 + 194, 28, 25}},
        {"lbox_processList", {4 + 135 + 8, 49 + 60 + 41, 136, 103}},
        {"btn_domainDel", {4 + 293 + 82, 49 + 60 + 151, 73, 25}},
        {"cb_sat", {4 + 135 + 277, 49 + 15 + 17, 41, 17}},
        {"gb_wholeday", {472, 49, 334, 249}},
        {"btn_wholedaydomainAdd", {472 + 164 + 8, 49 + 59 + 151, 73, 25}},
    };
    for (auto& c : layout) {
        HWND h = findControl(main, c.name);
        ASSERT_TRUE(h) << c.name;
        EXPECT_EQ(clientRect(main, h), c.r) << c.name;
    }
    for (const char* item : {"Run", "Stop", "Pause", "Profiles", "Reminders", "Auto shutdown", "Options",
                             "Show whole day events", "Content", "Online help", "Check update", "About", "Exit"})
        EXPECT_TRUE(menuItem(main, item)) << "no menu command " << item;
    // The wide layout is the one shown at start, so the command starts out checked.
    EXPECT_TRUE(menuItem(main, "Show whole day events")->checked);
    screen(main, "main-wide");

    ASSERT_TRUE(postMenuCommand(main, "Show whole day events"));
    // The narrow width of 472 is exactly the left edge of gb_note and gb_wholeday, so hiding them
    // cuts the window off at their edge.
    ASSERT_TRUE(waitFor([&] { return clientSize(main).width == 472; })) << clientSize(main).width;
    EXPECT_FALSE(isVisible(findControl(main, "gb_wholeday")));
    EXPECT_FALSE(isVisible(findControl(main, "gb_note")));
    screen(main, "main-narrow");
}

// Which pixels of a w x h picture differ from its most common colour: the
// text drawn on the background.
std::vector<bool> inkOf(const std::vector<DWORD>& px) {
    // The background is taken to be the most frequent colour. Because the map iterates in
    // ascending order and only a strictly larger count replaces the choice, a tie goes to the
    // smaller colour value.
    std::map<DWORD, int> counts;
    for (DWORD p : px) ++counts[p];
    DWORD back = 0;
    int most = -1;
    for (auto [colour, n] : counts)
        if (n > most) {
            back = colour;
            most = n;
        }
    std::vector<bool> ink;
    // The result has one flag per pixel in the same order as the input, so two pictures of the
    // same size compare element by element.
    for (DWORD p : px) ink.push_back(p != back);
    return ink;
}

// The text as one line, centred and cut off at both sides, in the label's
// font (as the back end makes it) on a w x h picture.
std::vector<DWORD> oneCentredLine(const std::string& text, const char* face, int height, int w, int h) {
    HDC screen = GetDC(nullptr);
    HDC mem = CreateCompatibleDC(screen);
    BITMAPINFO bi = {};
    bi.bmiHeader.biSize = sizeof(bi.bmiHeader);
    bi.bmiHeader.biWidth = w;
    // A negative height gives a top-down DIB, so pixel i is at row i / w, column i % w, which is
    // the layout inkPicture assumes.
    bi.bmiHeader.biHeight = -h;
    bi.bmiHeader.biPlanes = 1;
    bi.bmiHeader.biBitCount = 32;
    bi.bmiHeader.biCompression = BI_RGB;
    void* bits = nullptr;
    HBITMAP bmp = CreateDIBSection(screen, &bi, DIB_RGB_COLORS, &bits, nullptr, 0);
    std::vector<DWORD> px;
    // If the DIB section cannot be made, the function returns an empty vector, and any comparison
    // against a real picture then fails.
    if (bmp && bits) {
        HGDIOBJ oldBmp = SelectObject(mem, bmp);
        // A negative font height asks for the character height rather than the cell height.
        HFONT font = CreateFontA(-height, 0, 0, 0, FW_NORMAL, FALSE, FALSE, FALSE, DEFAULT_CHARSET, OUT_DEFAULT_PRECIS,
                                 CLIP_DEFAULT_PRECIS, DEFAULT_QUALITY, DEFAULT_PITCH | FF_DONTCARE, face);
        HGDIOBJ oldFont = SelectObject(mem, font);
        RECT r = {0, 0, w, h};
        FillRect(mem, &r, static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH)));
        SetBkMode(mem, TRANSPARENT);
        SetTextColor(mem, RGB(0, 0, 0));
        // DT_SINGLELINE with DT_CENTER keeps the text on one line, centred in r, so text wider
        // than r is clipped equally at both sides; DT_NOPREFIX keeps an ampersand literal.
        DrawTextA(mem, text.c_str(), -1, &r, DT_SINGLELINE | DT_CENTER | DT_NOPREFIX);
        // GDI may batch the drawing, so it is flushed before the section's memory is read
        // directly.
        GdiFlush();
        const DWORD* p = static_cast<const DWORD*>(bits);
        px.assign(p, p + static_cast<size_t>(w) * static_cast<size_t>(h));
        SelectObject(mem, oldFont);
        DeleteObject(font);
        SelectObject(mem, oldBmp);
    }
    if (bmp) DeleteObject(bmp);
    DeleteDC(mem);
    ReleaseDC(nullptr, screen);
    return px;
}

// The text is measured in the same font as the reference picture, so the test can first prove that
// the caption overflows the label.
int textWidthIn(const std::string& text, const char* face, int height) {
    HDC screen = GetDC(nullptr);
    HFONT font = CreateFontA(-height, 0, 0, 0, FW_NORMAL, FALSE, FALSE, FALSE, DEFAULT_CHARSET, OUT_DEFAULT_PRECIS,
                             CLIP_DEFAULT_PRECIS, DEFAULT_QUALITY, DEFAULT_PITCH | FF_DONTCARE, face);
    HGDIOBJ old = SelectObject(screen, font);
    SIZE sz = {0, 0};
    GetTextExtentPoint32A(screen, text.c_str(), static_cast<int>(text.size()), &sz);
    SelectObject(screen, old);
    DeleteObject(font);
    ReleaseDC(nullptr, screen);
    return sz.cx;
}

std::string inkPicture(const std::vector<bool>& ink, int w) {
    std::string s;
    for (size_t i = 0; i < ink.size(); ++i) {
        s += ink[i] ? '#' : '.';
        // A newline after every w pixels turns the flags into rows for the failure message.
        if ((i + 1) % static_cast<size_t>(w) == 0) s += '\n';
    }
    return s;
}

// On a Wednesday the date and the week day are wider than the centred label;
// they stay on its one line, centred, cut off at both ends, and the week day
// is not pushed onto a second line below the label's bottom. A centred label
// still takes clicks.
TEST_F(FrameTest, CentredLabelsStayOnOneLineAndTakeClicks) {
    Session s;
    std::string folder = freshInstall({s});
    HWND main = startProgram(folder, at("10:00:00"));
    ASSERT_TRUE(main);
    ASSERT_TRUE(waitSessionShown(main));
    HWND today = findControl(main, "lb_today");
    ASSERT_TRUE(today);
    // The caption is expected to name Wednesday, the day whose longer text overflows the label.
    const std::string text = captionOf(today);
    ASSERT_NE(text.find("  Wednesday"), std::string::npos) << text;
    RECT r;
    GetWindowRect(today, &r);
    const int w = r.right - r.left, h = r.bottom - r.top;
    ASSERT_EQ(w, 128);
    // If the caption fit inside the 128-pixel label, the comparison would not exercise the
    // clipping at all.
    ASSERT_GT(textWidthIn(text, "MS Sans Serif", 11), w) << "the text must not fit for this test";
    const std::vector<bool> expected = inkOf(oneCentredLine(text, "MS Sans Serif", 11, w, h));
    std::vector<bool> shown;
    // Comparing ink rather than raw colours makes the check independent of the background colour;
    // the label is redrawn on each poll until the capture matches the one-line reference.
    const bool same = waitFor([&] {
        RedrawWindow(today, nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW);
        int gw = 0, gh = 0;
        shown = inkOf(screenPixels(r, gw, gh));
        return shown == expected;
    });
    EXPECT_TRUE(same) << "shown:\n" << inkPicture(shown, w) << "one line:\n" << inkPicture(expected, w);

    // A click on the session's time selects the active session.
    HWND list = findControl(main, "lb_sessionList");
    ASSERT_TRUE(list);
    // Nothing is selected beforehand, so a selection afterwards can only come from the click.
    ASSERT_EQ(listIndex(list), -1);
    HWND current = findControl(main, "lb_current");
    ASSERT_TRUE(current);
    // A posted button down and up at (5, 5), in the label's own client coordinates, stands in for
    // a click; index 0 is the single active session.
    PostMessageA(current, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(5, 5));
    PostMessageA(current, WM_LBUTTONUP, 0, MAKELPARAM(5, 5));
    EXPECT_TRUE(waitFor([&] { return listIndex(list) == 0; }));
}

TEST_F(FrameTest, AboutBoxFromTheHelpMenu) {
    std::string folder = freshInstall();
    Proc* program = nullptr;
    HWND main = startProgram(folder, at("10:00:00"), &program);
    ASSERT_TRUE(main);
    ASSERT_TRUE(firstTick(main));
    ASSERT_TRUE(postMenuCommand(main, "About"));
    HWND about = findForm("frmAbout", program->pid());
    ASSERT_TRUE(about);
    EXPECT_EQ(captionOf(about), "About");
    EXPECT_EQ(clientSize(about).width, 242);
    EXPECT_EQ(clientSize(about).height, 149);
    EXPECT_EQ(controlText(about, "Label5"), "Emial: support@zelvanor.example");
    EXPECT_EQ(controlText(about, "Label3"), "Website: zelvanor.example");
    EXPECT_EQ(controlText(about, "Label2"), "Version: 5.09.03");
    // While the modal about box is open, the main window is disabled, and it is enabled again once
    // the box closes.
    EXPECT_FALSE(isEnabled(main)) << "the about box is modal";
    screen(about, "about");
    click(findControl(about, "Button1"));
    EXPECT_TRUE(waitFor([&] { return !isVisible(about) && isEnabled(main); }));
}

// The rule dialogs as the main window opens them, with their sizes.
TEST_F(FrameTest, RuleDialogsOpenFromTheMainWindow) {
    Session s;
    std::string folder = freshInstall({s});
    Proc* program = nullptr;
    // Started stopped, so the rule dialogs open for editing rather than locked.
    HWND main = startStopped(folder, at("10:00:00"), &program);
    ASSERT_TRUE(main);
    const DWORD pid = program->pid();

    HWND editor = openAndShoot(main, pid, "btn_sessionAdd", "frm_sessionAdd", "session-editor");
    ASSERT_TRUE(editor);
    EXPECT_EQ(captionOf(editor), "Add Session");
    EXPECT_EQ(clientSize(editor).width, 292);
    EXPECT_EQ(clientSize(editor).height, 126);
    closeDialog(editor);

    HWND list = findControl(main, "lb_sessionList");
    // With a session selected, the picker opens for session events; the whole-day picker below
    // needs no selection.
    selectListItem(list, 0);
    ASSERT_TRUE(waitFor([&] { return listIndex(list) == 0; }));
    HWND picker = openAndShoot(main, pid, "btn_processAdd", "frm_AddProcess", "picker-session");
    ASSERT_TRUE(picker);
    EXPECT_EQ(captionOf(picker), "Add Process - Session events");
    RECT r;
    GetWindowRect(picker, &r);
    // This check uses the outer window size, unlike the client sizes checked for the other
    // dialogs.
    EXPECT_EQ(r.right - r.left, 540);
    EXPECT_EQ(r.bottom - r.top, 380);
    closeDialog(picker);

    HWND wholeday = openAndShoot(main, pid, "btn_wholedayprocessAdd", "frm_WholedayAddProcess", "picker-wholeday");
    ASSERT_TRUE(wholeday);
    EXPECT_EQ(captionOf(wholeday), "Add Process - Whole day events");
    closeDialog(wholeday);

    HWND site = openAndShoot(main, pid, "btn_domainAdd", "frm_domainAdd", "site-entry");
    ASSERT_TRUE(site);
    EXPECT_EQ(captionOf(site), "Website to be locked");
    EXPECT_EQ(clientSize(site).width, 330);
    EXPECT_EQ(clientSize(site).height, 86);
    // The site entry opens with a sample host already filled in.
    EXPECT_EQ(controlText(site, "edt_domain"), "www.example.com");
    closeDialog(site);
}

TEST_F(FrameTest, OptionPauseProfileAndReminderDialogsOpenInTheirSizes) {
    std::string folder = freshInstall();
    Proc* program = nullptr;
    HWND main = startProgram(folder, at("10:00:00"), &program);
    ASSERT_TRUE(main);
    const DWORD pid = program->pid();
    // The start-up's Run: every menu item is enabled before it.
    ASSERT_TRUE(waitFor([&] {
        auto run = menuItem(main, "Run"), pause = menuItem(main, "Pause");
        return run && !run->enabled && pause && pause->enabled;
    }));

    const struct {
        const char* command;
        const char* form;
        const char* caption;
        int width, height;
    } dialogs[] = {
        {"Pause", "frm_pause", "Pause", 206, 94},
        {"Stop", nullptr, nullptr, 0, 0},
        {"Options", "frm_Options", "Options", 229, 409},
        {"Profiles", "frm_profiles", "Profiles", 292, 256},
        {"Reminders", "frm_reminders", "Reminders Setup", 323, 438},
        {"Auto shutdown", "frm_autoShutdown", "Auto shutdown setup", 337, 215},
    };
    for (const auto& d : dialogs) {
        SCOPED_TRACE(d.command);
        // The Stop entry opens nothing: it only stops the engine and waits for Run to be enabled
        // again, so the remaining dialogs open while stopped.
        if (!d.form) {
            ASSERT_TRUE(postMenuCommand(main, d.command));
            ASSERT_TRUE(waitFor([&] {
                auto run = menuItem(main, "Run");
                return run && run->enabled;
            }));
            continue;
        }
        // The form name doubles as the screenshot name.
        HWND w = openByMenu(main, pid, d.command, d.form, d.form);
        ASSERT_TRUE(w);
        EXPECT_EQ(captionOf(w), d.caption);
        EXPECT_EQ(clientSize(w).width, d.width);
        EXPECT_EQ(clientSize(w).height, d.height);
        closeDialog(w);
    }

    // Stopped, and line 11 "2" as installed: a close asks first.
    postSysCommand(main, SC_CLOSE);
    HWND prompt = findForm("frm_toRun", pid);
    ASSERT_TRUE(prompt && waitFor([&] { return isVisible(prompt); }));
    screen(prompt, "run-prompt");
    EXPECT_EQ(clientSize(prompt).width, 298);
    EXPECT_EQ(clientSize(prompt).height, 100);
    // Answering No closes the prompt and also hides the main window.
    click(findControl(prompt, "btn_no"));
    EXPECT_TRUE(waitFor([&] { return !isVisible(prompt) && !isVisible(main); }));
}

} // namespace
} // namespace e2e
