// The system's boxes and dialogs: message boxes, our own input box and the
// open-file dialog. Under a test driver the real message box still shows and
// a hook answers it.
#include "ui/win32/win32_private.h"

#include <commdlg.h>

namespace ui::win32 {

namespace {

// A hook procedure gets no context of its own; the back end whose box is up.
Win32Backend* hookOwner = nullptr;

// A null window or a failed read gives an empty string; n + 1 leaves room for the terminating NUL,
// which the resize drops.
std::string textOf(HWND h) {
    if (!h) return std::string();
    int n = GetWindowTextLengthA(h);
    std::string s(static_cast<size_t>(n) + 1, '\0');
    int got = GetWindowTextA(h, &s[0], n + 1);
    s.resize(static_cast<size_t>(got > 0 ? got : 0));
    return s;
}

void answerBox(Win32Backend* be, HWND h);

LRESULT CALLBACK boxHookProc(int code, WPARAM wp, LPARAM lp) {
    Win32Backend* be = hookOwner;
    // HCBT_ACTIVATE carries the window about to be activated in wParam, here the message box.
    if (code == HCBT_ACTIVATE && be) {
        // An exception must not cross the hook back into the system, so it is stashed for the back
        // end's loops.
        try {
            answerBox(be, reinterpret_cast<HWND>(wp));
        } catch (...) {
            be->stash(std::current_exception());
        }
    }
    return CallNextHookEx(nullptr, code, wp, lp);
}

// A box of ours comes up: record what it shows and click the test's answer.
void answerBox(Win32Backend* be, HWND h) {
    char cls[16] = {};
    GetClassNameA(h, cls, sizeof cls);
    // #32770 is the system's dialog class, which message boxes use; other activations are ignored.
    if (lstrcmpA(cls, "#32770") != 0) return;
    Win32Backend::BoxExpect* mine = nullptr;
    // Searched from the newest expectation: a box already recorded is left alone, otherwise the
    // newest one still without a box is taken, which belongs to the innermost messageBox call.
    for (auto it = be->boxExpects.rbegin(); it != be->boxExpects.rend(); ++it) {
        if (it->box == h) return; // answered already; activated again
        if (!it->box && !mine) mine = &*it;
    }
    if (!mine) return;
    mine->box = h;
    // 0xFFFF is the id of a message box's text.
    if (be->seam) be->seam->recordBox({mine->kind, textOf(h), textOf(GetDlgItem(h, 0xFFFF))});
    // Posted, not sent, so the box's own loop handles the click after activation finishes; an
    // answer of IDYES clicks the Yes button.
    PostMessageA(h, WM_COMMAND, MAKEWPARAM(mine->answer, BN_CLICKED), reinterpret_cast<LPARAM>(GetDlgItem(h, mine->answer)));
}

} // namespace

bool Win32Backend::messageBox(BoxKind kind, const std::string& caption, const std::string& text) {
    // Info shows OK only; Confirm asks Yes or No and returns true only for Yes.
    UINT type = MB_OK;
    if (kind == BoxKind::Error) type = MB_OK | MB_ICONERROR;
    if (kind == BoxKind::Confirm) type = MB_YESNO | MB_ICONQUESTION;
    HWND owner = boxOwner();
    // Without an owner the box is task-modal, disabling the thread's top-level windows itself.
    if (!owner) type |= MB_TASKMODAL;
    if (!seam) {
        int r = MessageBoxA(owner, text.c_str(), caption.c_str(), type);
        return r == IDYES || r == IDOK;
    }
    // The seam picks the button id before the box exists; the hook later matches the expectation
    // to the box.
    int answer = seam->boxAnswer(kind, text);
    boxExpects.push_back({kind, answer, nullptr});
    // One hook serves nested boxes: installed for the first and removed once no expectation is
    // left.
    if (!boxHook) {
        hookOwner = this;
        boxHook = SetWindowsHookExA(WH_CBT, boxHookProc, nullptr, GetCurrentThreadId());
    }
    int r = MessageBoxA(owner, text.c_str(), caption.c_str(), type);
    boxExpects.pop_back();
    if (boxExpects.empty() && boxHook) {
        UnhookWindowsHookEx(boxHook);
        boxHook = nullptr;
        hookOwner = nullptr;
    }
    return r == IDYES || r == IDOK;
}

// --- the input box

namespace {

struct InputState {
    Win32Backend* be = nullptr;
    std::string prompt;
    std::string dflt;
    std::optional<std::string> answer; // a test's, typed in once the box is up
    HWND edit = nullptr, ok = nullptr, cancel = nullptr;
    bool done = false;
    // Stays empty on Cancel or close, which inputBox returns as nullopt.
    std::optional<std::string> result;
};

// Client size in pixels; the children below are laid out inside it.
constexpr int kInputW = 360, kInputH = 100;
constexpr DWORD kInputStyle = WS_POPUP | WS_CAPTION | WS_SYSMENU | WS_DLGFRAME;
constexpr DWORD kInputEx = WS_EX_DLGMODALFRAME;

void makeInputChildren(HWND h, InputState& st) {
    HINSTANCE inst = st.be->instance();
    HWND label = CreateWindowExA(0, "STATIC", st.prompt.c_str(), WS_CHILD | WS_VISIBLE | SS_LEFT, 10, 10, 340, 16,
                                 h, nullptr, inst, nullptr);
    // Id 100 marks the edit; IDOK and IDCANCEL on the buttons make their clicks arrive as
    // WM_COMMAND with those ids.
    st.edit = CreateWindowExA(WS_EX_CLIENTEDGE, "EDIT", st.dflt.c_str(),
                              WS_CHILD | WS_VISIBLE | WS_TABSTOP | ES_AUTOHSCROLL, 10, 30, 340, 22, h,
                              reinterpret_cast<HMENU>(static_cast<INT_PTR>(100)), inst, nullptr);
    st.ok = CreateWindowExA(0, "BUTTON", "OK", WS_CHILD | WS_VISIBLE | WS_TABSTOP | BS_DEFPUSHBUTTON, 190, 64, 75,
                            25, h, reinterpret_cast<HMENU>(static_cast<INT_PTR>(IDOK)), inst, nullptr);
    st.cancel = CreateWindowExA(0, "BUTTON", "Cancel", WS_CHILD | WS_VISIBLE | WS_TABSTOP | BS_PUSHBUTTON, 275, 64,
                                75, 25, h, reinterpret_cast<HMENU>(static_cast<INT_PTR>(IDCANCEL)), inst, nullptr);
    // The children share the default Font's cached handle, which the back end owns.
    HFONT font = st.be->fontFor(Font{});
    for (HWND c : {label, st.edit, st.ok, st.cancel}) SendMessageA(c, WM_SETFONT, reinterpret_cast<WPARAM>(font), FALSE);
    SendMessageA(st.edit, EM_LIMITTEXT, 255, 0);
}

} // namespace

LRESULT inputMessage(HWND h, UINT msg, WPARAM wp, LPARAM lp);

LRESULT CALLBACK inputProc(HWND h, UINT msg, WPARAM wp, LPARAM lp) {
    // No exception leaves the window procedure: it is stashed and the box marked done, so the loop
    // in inputBox ends and rethrowPending throws it.
    try {
        return inputMessage(h, msg, wp, lp);
    } catch (...) {
        auto* st = reinterpret_cast<InputState*>(GetWindowLongPtrA(h, GWLP_USERDATA));
        if (st) {
            st->be->stash(std::current_exception());
            st->done = true;
        }
        return 0;
    }
}

LRESULT inputMessage(HWND h, UINT msg, WPARAM wp, LPARAM lp) {
    if (msg == WM_NCCREATE) {
        auto* cs = reinterpret_cast<CREATESTRUCTA*>(lp);
        // Links the InputState passed to CreateWindowExA before WM_CREATE needs it.
        SetWindowLongPtrA(h, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(cs->lpCreateParams));
    }
    auto* st = reinterpret_cast<InputState*>(GetWindowLongPtrA(h, GWLP_USERDATA));
    if (!st) return DefWindowProcA(h, msg, wp, lp);
    switch (msg) {
    case WM_CREATE: makeInputChildren(h, *st); return 0;
    case WM_COMMAND:
        // Only the first OK stores a result; a later click changes nothing.
        if (LOWORD(wp) == IDOK && !st->done) {
            st->result = textOf(st->edit);
            st->done = true;
        } else if (LOWORD(wp) == IDCANCEL) {
            st->done = true;
        }
        return 0;
    case WM_CLOSE: st->done = true; return 0;
    case WM_ERASEBKGND: {
        RECT rc;
        GetClientRect(h, &rc);
        FillRect(reinterpret_cast<HDC>(wp), &rc, GetSysColorBrush(COLOR_BTNFACE));
        return 1;
    }
    case kMsgInputAnswer:
        // Typed and clicked as a person would.
        if (st->answer) {
            SetWindowTextA(st->edit, st->answer->c_str());
            SendMessageA(st->ok, BM_CLICK, 0, 0);
        } else {
            SendMessageA(st->cancel, BM_CLICK, 0, 0);
        }
        return 0;
    // Unlinked at the last message, since the state lives on inputBox's stack.
    case WM_NCDESTROY: SetWindowLongPtrA(h, GWLP_USERDATA, 0); break;
    }
    return DefWindowProcA(h, msg, wp, lp);
}

bool inputBoxKey(Win32Backend&, HWND root, const MSG& m) {
    auto* st = reinterpret_cast<InputState*>(GetWindowLongPtrA(root, GWLP_USERDATA));
    if (!st) return false;
    // Every key routed here is consumed.
    switch (m.wParam) {
    case VK_RETURN: // the focused button, else OK
        SendMessageA(GetFocus() == st->cancel ? st->cancel : st->ok, BM_CLICK, 0, 0);
        break;
    case VK_ESCAPE: SendMessageA(st->cancel, BM_CLICK, 0, 0); break;
    case VK_TAB: {
        HWND order[] = {st->edit, st->ok, st->cancel};
        int i = 0;
        for (int k = 0; k < 3; ++k)
            if (GetFocus() == order[k]) i = k;
        // Shift adds 2, which modulo 3 steps back: from OK (1), Shift+Tab gives (1 + 2) % 3 = 0,
        // the edit; with focus on none of the three, Tab goes to OK.
        i = (i + (GetKeyState(VK_SHIFT) < 0 ? 2 : 1)) % 3;
        SetFocus(order[i]);
        if (i == 0) SendMessageA(st->edit, EM_SETSEL, 0, -1);
        break;
    }
    }
    return true;
}

std::optional<std::string> Win32Backend::inputBox(const std::string& caption, const std::string& prompt,
                                                  const std::string& dflt) {
    InputState st;
    st.be = this;
    st.prompt = prompt;
    st.dflt = dflt;
    // Under a test driver the answer is fixed before the box exists and typed in by a posted
    // message once the loop runs.
    bool answered = seam != nullptr;
    if (seam) st.answer = seam->inputAnswer(caption, prompt);
    HWND owner = boxOwner();
    RECT r = {0, 0, kInputW, kInputH};
    AdjustWindowRectEx(&r, kInputStyle, FALSE, kInputEx);
    int w = r.right - r.left, h = r.bottom - r.top;
    RECT area = {0, 0, GetSystemMetrics(SM_CXSCREEN), GetSystemMetrics(SM_CYSCREEN)};
    if (owner) GetWindowRect(owner, &area);
    // Centred on the owner, or on the screen without one; an owner spanning x 100 to 900 with w of
    // 376 gives x = 100 + (800 - 376) / 2 = 312.
    int x = area.left + (area.right - area.left - w) / 2, y = area.top + (area.bottom - area.top - h) / 2;
    HWND box = CreateWindowExA(kInputEx, kInputClass, caption.c_str(), kInputStyle, x, y, w, h, owner, nullptr,
                               inst_, &st);
    if (!box) return std::nullopt;
    // The box is not in forms_, so every visible, enabled form is disabled while it is up.
    std::vector<HWND> disabled = disableOthers(box);
    ShowWindow(box, SW_SHOW);
    SetFocus(st.edit);
    SendMessageA(st.edit, EM_SETSEL, 0, -1);
    if (answered) PostMessageA(box, kMsgInputAnswer, 0, 0);
    loopUntil([&] { return st.done; });
    // Enabled again first, so the activation goes back to them.
    enableAgain(disabled);
    DestroyWindow(box);
    // A stashed exception is thrown only after the box is gone and the forms are enabled again.
    rethrowPending();
    return st.result;
}

// --- the open-file dialog

std::optional<std::string> Win32Backend::openFile(const OpenFileDialog& d) {
    // A test driver answers without any dialog.
    if (seam) return seam->openFileAnswer(d);
    // "Text|*.txt|All|*.*" becomes the dialog's NUL-separated pairs.
    std::string filter;
    for (char c : d.filter) filter.push_back(c == '|' ? '\0' : c);
    // Two NULs end the list: one closes the last pattern, one closes the list.
    filter.push_back('\0');
    filter.push_back('\0');
    char file[4096] = {};
    // The initial name is cut to fit the buffer, and the chosen path must fit its 4096 bytes too.
    lstrcpynA(file, d.fileName.c_str(), sizeof file);
    OPENFILENAMEA ofn = {};
    ofn.lStructSize = sizeof ofn;
    ofn.hwndOwner = boxOwner();
    // An empty filter passes no filter at all rather than an empty list.
    ofn.lpstrFilter = d.filter.empty() ? nullptr : filter.c_str();
    ofn.nFilterIndex = 1;
    ofn.lpstrFile = file;
    ofn.nMaxFile = sizeof file;
    ofn.lpstrInitialDir = d.initialDir.empty() ? nullptr : d.initialDir.c_str();
    ofn.Flags = OFN_EXPLORER | OFN_HIDEREADONLY;
    // Cancel and errors both return false here, and both become nullopt.
    if (!GetOpenFileNameA(&ofn)) return std::nullopt;
    return std::string(file);
}

} // namespace ui::win32
