// The Win32 back end: forms as real top-level windows, the message loops,
// timers, and the glue that keeps exceptions out of window procedures.
#include <algorithm>

#include "ui/win32/win32_private.h"
#include "ui/win32/win32_ui.h"

namespace ui::win32 {

// A colour whose top byte is 0xFF names a system colour by the index in its low byte, so
// 0xFF000005 becomes GetSysColor(5); any other value keeps only its low 24 bits.
COLORREF colorRef(Color c) {
    if ((c >> 24) == 0xFF) return GetSysColor(static_cast<int>(c & 0xFF));
    return static_cast<COLORREF>(c & 0xFFFFFF);
}

namespace {

// The first icon of the executable, for forms without one of their own.
BOOL CALLBACK firstIconGroup(HMODULE, LPCSTR, LPSTR name, LONG_PTR out) {
    *reinterpret_cast<LPSTR*>(out) = name;
    // Returning FALSE stops the enumeration at the first icon group the system lists, so out holds
    // that name, which may be an integer resource id rather than a string; LoadIconA takes either.
    return FALSE;
}

// Falls back to the stock application icon when the executable has no icon group or its first one
// fails to load.
HICON loadExeIcon(HINSTANCE inst) {
    LPSTR name = nullptr;
    EnumResourceNamesA(inst, RT_GROUP_ICON, firstIconGroup, reinterpret_cast<LONG_PTR>(&name));
    HICON icon = name ? LoadIconA(inst, name) : nullptr;
    return icon ? icon : LoadIconA(nullptr, IDI_APPLICATION);
}

// The zeroed class has no background brush, so each window procedure paints its own background, as
// formProc does in WM_ERASEBKGND.
void registerClass(HINSTANCE inst, const char* name, WNDPROC proc, HICON icon, UINT style) {
    WNDCLASSEXA wc = {};
    wc.cbSize = sizeof wc;
    wc.style = style;
    wc.lpfnWndProc = proc;
    wc.hInstance = inst;
    wc.hIcon = icon;
    wc.hCursor = LoadCursorA(nullptr, IDC_ARROW);
    wc.lpszClassName = name;
    RegisterClassExA(&wc); // a second back end in the process finds it registered
}

} // namespace

Win32Backend::Win32Backend(platform::Platform& p) : platform_(p) {
    inst_ = GetModuleHandleA(nullptr);
    exeIcon_ = loadExeIcon(inst_);
    registerClass(inst_, kFormClass, formProc, exeIcon_, 0);
    registerClass(inst_, kGroupClass, groupProc, nullptr, 0);
    registerClass(inst_, kHiddenClass, hiddenProc, nullptr, 0);
    registerClass(inst_, kInputClass, inputProc, exeIcon_, 0);
    // A message-only window (parent HWND_MESSAGE) that is never shown; it receives the timer ticks
    // and the posted kMsgModalStarted and kMsgCreatePending messages that hiddenProc handles.
    hidden_ = CreateWindowExA(0, kHiddenClass, "", 0, 0, 0, 0, 0, HWND_MESSAGE, nullptr, inst_, nullptr);
    // Set only after creation, so hiddenProc finds no back end for the creation messages and hands
    // them to DefWindowProcA.
    SetWindowLongPtrA(hidden_, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(this));
}

Win32Backend::~Win32Backend() {
    // Timers are stopped and unlinked first, so a Timer outliving the back end keeps no pointer
    // into it.
    for (auto& [t, slot] : timers_) {
        KillTimer(hidden_, slot.id);
        t->backendData = nullptr;
    }
    // Walks a copy, since formDestroyed erases each form from forms_ while the loop runs.
    for (Window* w : std::vector<Window*>(forms_))
        if (w->control) formDestroyed(static_cast<Form&>(*w->control));
    DestroyWindow(hidden_);
    if (boxHook) UnhookWindowsHookEx(boxHook);
    for (auto& [k, f] : fonts_) DeleteObject(f);
    // Brushes keyed by a system colour came from GetSysColorBrush and are left alone; only the
    // CreateSolidBrush ones are deleted.
    for (auto& [c, b] : brushes_)
        if ((c >> 24) != 0xFF) DeleteObject(b);
    // Records retired while a message was being handled are deleted last, after their HWNDs are
    // gone.
    for (Window* w : graveyard_) delete w;
    // A quit request nobody ran a loop for must not end the next one.
    MSG m;
    while (PeekMessageA(&m, nullptr, WM_QUIT, WM_QUIT, PM_REMOVE)) {
    }
}

// --- errors and depth

void Win32Backend::stash(std::exception_ptr e) {
    // Only the first exception is kept; later ones are dropped until rethrowPending has taken it.
    if (!pending_) pending_ = e;
}

// pending_ is cleared before throwing, so stopLoops() stops reporting true once the caller holds
// the exception.
void Win32Backend::rethrowPending() {
    if (!pending_) return;
    auto e = pending_;
    pending_ = nullptr;
    std::rethrow_exception(e);
}

void Win32Backend::leave() {
    // depth_ counts nested message handling; retired records are deleted only when the outermost
    // handler leaves, since a handler further up the stack may still hold a Window&.
    if (--depth_ > 0) return;
    for (Window* w : graveyard_) delete w;
    graveyard_.clear();
}

void Win32Backend::retire(Window* w) {
    // While any message is being handled the record waits in graveyard_ for leave() or the
    // destructor.
    if (depth_ > 0)
        graveyard_.push_back(w);
    else
        delete w;
}

Window* Win32Backend::windowOf(HWND h) const {
    auto it = windows_.find(h);
    return it == windows_.end() ? nullptr : it->second;
}

void Win32Backend::setName(HWND h, const std::string& name) {
    // Tests find our windows by their control name. Atoms ignore letter case,
    // and "btn_OK" and "btn_ok" are two controls: capitals go as "^" + the
    // small letter.
    std::string atomName;
    // Each capital becomes "^" and its small letter, so "btn_OK" is stored as "btn_^o^k".
    for (char c : name) {
        if (c >= 'A' && c <= 'Z') {
            atomName += '^';
            c = static_cast<char>(c - 'A' + 'a');
        }
        atomName += c;
    }
    // GlobalAddAtomA returns 0 on failure; the window then carries no name property and clearName
    // finds none to remove.
    ATOM a = GlobalAddAtomA(atomName.c_str());
    if (a) SetPropA(h, kNameProp, reinterpret_cast<HANDLE>(static_cast<UINT_PTR>(a)));
}

void Win32Backend::clearName(HWND h) {
    HANDLE a = RemovePropA(h, kNameProp);
    // Each setName added one reference to its atom; removing the property drops that reference.
    if (a) GlobalDeleteAtom(static_cast<ATOM>(reinterpret_cast<UINT_PTR>(a)));
}

// --- loops

bool Win32Backend::stopLoops() const { return (app_ && app_->terminated()) || pending_; }

void Win32Backend::processMessage(const MSG& m) {
    // Enter, Escape and Tab that a form handles itself are consumed here and reach neither
    // TranslateMessage nor the window procedure.
    if (translateKey(m)) return;
    TranslateMessage(&m);
    DispatchMessageA(&m);
}

bool Win32Backend::pumpOne(bool timers) {
    MSG m;
    // Looks without removing first, so a timer message can stay queued when the caller does not
    // want ticks.
    if (!PeekMessageA(&m, nullptr, 0, 0, PM_NOREMOVE)) return false;
    // The system makes a timer message only when nothing else waits, so one
    // seen here means the queue is otherwise empty.
    if (m.message == WM_TIMER && !timers) return false;
    if (!PeekMessageA(&m, nullptr, 0, 0, PM_REMOVE)) return false;
    if (m.message == WM_QUIT) {
        PostQuitMessage(static_cast<int>(m.wParam)); // for the loops outside
        // Returning false ends the caller's inner pumping loop.
        return false;
    }
    processMessage(m);
    return true;
}

void Win32Backend::pump() {
    // Controls queued for creation are made first, so the messages handled below find their
    // windows.
    createPending();
    // Ticks wait for a loop that lets time pass; an action only finishes
    // what it started.
    while (!stopLoops() && pumpOne(false)) {
    }
}

void Win32Backend::runFor(int ms) {
    // A zero or negative ms makes end the current tick and leaves only the final pump(); ms = 50
    // at tick 1000 gives end = 1050.
    const ULONGLONG end = GetTickCount64() + static_cast<ULONGLONG>(ms > 0 ? ms : 0);
    createPending();
    for (;;) {
        // Bounded by the time too: a handler slower than its timer's interval
        // would otherwise keep the queue busy for ever.
        while (!stopLoops() && GetTickCount64() < end && pumpOne(true)) {
        }
        if (stopLoops()) break;
        ULONGLONG now = GetTickCount64();
        if (now >= end) break;
        // Sleeps until any input arrives or the time left runs out; with 30 ms left the wait lasts
        // at most 30 ms.
        MsgWaitForMultipleObjects(0, nullptr, FALSE, static_cast<DWORD>(end - now), QS_ALLINPUT);
    }
    // A last pass handles what is still queued, without timer ticks.
    pump();
}

void Win32Backend::loopUntil(const std::function<bool()>& done, bool nested) {
    MSG m;
    // done() is checked only before each blocking GetMessageA, so a condition that turns true is
    // seen once a message has been handled.
    while (!done() && !stopLoops()) {
        BOOL r = GetMessageA(&m, nullptr, 0, 0);
        // -1 is GetMessageA's error result; the loop gives up instead of spinning.
        if (r == -1) break;
        // 0 means WM_QUIT was taken; its wParam holds the exit code.
        if (r == 0) {
            if (nested) PostQuitMessage(static_cast<int>(m.wParam)); // for the loops outside
            break;
        }
        processMessage(m);
    }
}

void Win32Backend::runLoop() {
    createPending();
    // The outermost loop runs until WM_QUIT, the application's termination or a stashed exception,
    // which is then thrown to the caller.
    loopUntil([] { return false; }, false);
    rethrowPending();
}

void Win32Backend::terminate() { PostQuitMessage(0); }

std::vector<HWND> Win32Backend::disableOthers(HWND except) {
    std::vector<HWND> out;
    // Only visible forms that are enabled now get disabled and listed, so enableAgain touches
    // nothing that was already disabled or hidden.
    for (Window* w : forms_)
        if (w->hwnd && w->hwnd != except && IsWindowVisible(w->hwnd) && IsWindowEnabled(w->hwnd)) {
            w->disabledByModal = true;
            EnableWindow(w->hwnd, FALSE);
            out.push_back(w->hwnd);
        }
    return out;
}

void Win32Backend::enableAgain(const std::vector<HWND>& list) {
    for (HWND h : list) {
        Window* w = windowOf(h);
        // A form destroyed while the modal ran has no record or control any more and is skipped.
        if (!w || !w->control) continue;
        w->disabledByModal = false;
        // Restores the model's enabled state rather than TRUE, so a form the model disabled
        // meanwhile stays disabled.
        EnableWindow(h, w->control->enabled());
    }
}

void Win32Backend::runModal(Form& f) {
    HWND h = ensureForm(f);
    // Each modal gets its own serial, so a kMsgModalStarted posted for one cannot be taken for
    // another nested one.
    WPARAM serial = nextModalSerial_++;
    std::vector<HWND> disabled = disableOthers(h);
    // The frame points at disabled, a local here; restore is destroyed before disabled, since
    // locals go in reverse order, and removes the frame first.
    modals_.push_back({&f, serial, &disabled});
    // Runs on every way out, including an exception from rethrowPending, re-enabling the other
    // forms and dropping this frame by its serial.
    struct Restore {
        Win32Backend& be;
        std::vector<HWND>& list;
        WPARAM serial;
        ~Restore() {
            be.enableAgain(list);
            auto& v = be.modals_;
            v.erase(std::remove_if(v.begin(), v.end(), [&](const ModalFrame& m) { return m.serial == serial; }),
                    v.end());
        }
    } restore{*this, disabled, serial};
    // The test seam runs from inside the loop, once it is taking messages.
    PostMessageA(hidden_, kMsgModalStarted, serial, 0);
    loopUntil([&] { return f.modalEnded(); });
    rethrowPending();
}

void Win32Backend::modalStartedMessage(WPARAM serial) {
    for (auto& fr : modals_)
        if (fr.serial == serial) {
            Form* f = fr.form;
            if (onModalStarted) guarded([&] { onModalStarted(*f); });
            return;
        }
}

bool Win32Backend::translateKey(const MSG& m) {
    if (m.message != WM_KEYDOWN) return false;
    WPARAM vk = m.wParam;
    if (vk != VK_RETURN && vk != VK_ESCAPE && vk != VK_TAB) return false;
    // Keys are judged by the top-level window of the control that has them.
    HWND root = GetAncestor(m.hwnd, GA_ROOT);
    if (!root) return false;
    char cls[32] = {};
    GetClassNameA(root, cls, sizeof cls);
    // The input box is recognised by its class name, since it has no Window record.
    if (lstrcmpA(cls, kInputClass) == 0) return inputBoxKey(*this, root, m);
    Window* fw = windowOf(root);
    // Only our forms handle these keys; any other top-level window gets them as usual.
    if (!fw || !fw->control || fw->control->kind() != Kind::Form) return false;
    // A dropped-down list closes itself on Enter and Escape.
    for (HWND h = m.hwnd; h && h != root; h = GetParent(h)) {
        Window* cw = windowOf(h);
        if (cw && cw->control && cw->control->kind() == Kind::DropDownList &&
            SendMessageA(h, CB_GETDROPPEDSTATE, 0, 0))
            return false;
    }
    Depth d(*this);
    Form& f = static_cast<Form&>(*fw->control);
    // The model's focused control is first brought up to date with the real focus, so keyEnter,
    // keyEscape and keyTab act on the control the user sees focused.
    Window* focus = windowOf(GetFocus());
    if (focus && focus->control && focus->control != &f && &focus->control->form() == &f)
        f.setFocusedControl(focus->control);
    Control* fc = f.focusedControl();
    // A memo that takes returns gets Enter through the normal path.
    if (vk == VK_RETURN && fc && fc->kind() == Kind::Memo && static_cast<Memo*>(fc)->wantReturns())
        return false; // the edit makes the new line itself
    // GetKeyState is negative while the key is down; the Shift state is passed to keyTab.
    bool shift = GetKeyState(VK_SHIFT) < 0;
    guarded([&] {
        if (vk == VK_RETURN)
            f.keyEnter();
        else if (vk == VK_ESCAPE)
            f.keyEscape();
        else
            f.keyTab(shift);
    });
    return true;
}

// --- timers

void Win32Backend::timerChanged(Timer& t) {
    auto it = timers_.find(&t);
    // A disabled timer or one with a non-positive interval has no system timer; one never started
    // needs nothing.
    if (!t.enabled() || t.interval() <= 0) {
        if (it != timers_.end()) {
            KillTimer(hidden_, it->second.id);
            timerIds_.erase(it->second.id);
            timers_.erase(it);
        }
        return;
    }
    if (it != timers_.end() && it->second.interval == t.interval()) return; // keeps its phase
    // A known timer keeps its id; a new one takes the next id from nextTimerId_.
    UINT_PTR id = it != timers_.end() ? it->second.id : nextTimerId_++;
    SetTimer(hidden_, id, static_cast<UINT>(t.interval()), nullptr); // same id: restarts
    timers_[&t] = {id, t.interval()};
    // The reverse map lets hiddenProc find the Timer from WM_TIMER's wParam.
    timerIds_[id] = &t;
}

// Once the entry is gone, a tick already queued for its id finds nothing in timerIds_ and is
// ignored.
void Win32Backend::timerDestroyed(Timer& t) {
    auto it = timers_.find(&t);
    if (it == timers_.end()) return;
    KillTimer(hidden_, it->second.id);
    timerIds_.erase(it->second.id);
    timers_.erase(it);
}

LRESULT CALLBACK Win32Backend::hiddenProc(HWND h, UINT msg, WPARAM wp, LPARAM lp) {
    auto* be = reinterpret_cast<Win32Backend*>(GetWindowLongPtrA(h, GWLP_USERDATA));
    if (!be) return DefWindowProcA(h, msg, wp, lp);
    Depth d(*be);
    switch (msg) {
    case WM_TIMER: {
        auto it = be->timerIds_.find(wp);
        if (it != be->timerIds_.end()) {
            Timer* t = it->second;
            be->guarded([&] { t->tick(); });
        }
        return 0;
    }
    case kMsgModalStarted: be->modalStartedMessage(wp); return 0;
    case kMsgCreatePending: be->createPending(); return 0;
    }
    return DefWindowProcA(h, msg, wp, lp);
}

// --- forms

void Win32Backend::formStyle(const Form& f, DWORD& style, DWORD& ex) const {
    ex = 0;
    // Border::None keeps a bare WS_POPUP, with no caption or frame.
    style = WS_POPUP;
    switch (f.border()) {
    case Border::Sizeable:
        style = WS_OVERLAPPEDWINDOW;
        // closeOnlyIcons keeps the caption, system menu and sizing frame but has no minimize or
        // maximize box.
        if (f.closeOnlyIcons()) style = WS_OVERLAPPED | WS_CAPTION | WS_SYSMENU | WS_THICKFRAME;
        if (f.noMinimize()) style &= ~static_cast<DWORD>(WS_MINIMIZEBOX);
        break;
    case Border::Dialog:
        style = WS_CAPTION | WS_SYSMENU | WS_DLGFRAME;
        ex = WS_EX_DLGMODALFRAME;
        break;
    case Border::None: break;
    }
    // Set on every form so its own painting leaves its child controls alone.
    style |= WS_CLIPCHILDREN;
    if (f.stayOnTop()) ex |= WS_EX_TOPMOST;
}

Size Win32Backend::frameSize(const Form& f) {
    DWORD style, ex;
    formStyle(f, style, ex);
    RECT r = {0, 0, 0, 0};
    // Adjusting an empty rectangle gives just the frame: borders, caption and, when the form has a
    // menu, the menu bar.
    AdjustWindowRectEx(&r, style, f.menu() != nullptr, ex);
    return {r.right - r.left, r.bottom - r.top};
}

HWND Win32Backend::ensureForm(Form& f) {
    if (Window* w = windowOf(f)) return w->hwnd;
    if (!app_) app_ = &f.application();
    auto* w = new Window;
    w->be = this;
    w->control = &f;
    f.backendData = w;
    DWORD style, ex;
    formStyle(f, style, ex);
    // w goes in as the creation parameter so attached() stores it at WM_NCCREATE; until w->hwnd is
    // set below, attached() ignores it and the creation messages go to DefWindowProcA.
    HWND h = CreateWindowExA(ex, kFormClass, f.caption().c_str(), style, f.left(), f.top(), f.width(), f.height(),
                             nullptr, nullptr, inst_, w);
    // On failure the model is unlinked again and nullptr returned; formCreated then stops.
    if (!h) {
        f.backendData = nullptr;
        delete w;
        return nullptr;
    }
    w->hwnd = h;
    windows_[h] = w;
    forms_.push_back(w);
    setName(h, f.name());
    applyIcon(*w, f);
    applyMenu(*w, f);
    if (!f.enabled()) EnableWindow(h, FALSE);
    return h;
}

void Win32Backend::formCreated(Form& f) {
    if (!app_) app_ = &f.application();
    HWND h = ensureForm(f);
    if (!h) return;
    // Makes children depth-first; each control's children are ordered only once all of them and
    // their own children exist.
    std::function<void(Control&)> make = [&](Control& c) {
        for (Control* k : c.children()) {
            ensureControl(*k);
            make(*k);
        }
        orderChildren(c);
    };
    make(f);
    // Every control of this form exists now, so queued requests for it are dropped.
    pendingCreate_.erase(std::remove_if(pendingCreate_.begin(), pendingCreate_.end(),
                                        [&](Control* c) { return &c->form() == &f; }),
                         pendingCreate_.end());
    if (f.visible()) {
        ShowWindow(h, SW_SHOW);
        // Focus comes after showing, since applyFocus skips hidden windows.
        if (f.focusedControl()) applyFocus(*f.focusedControl());
    }
}

void Win32Backend::formDestroyed(Form& f) {
    Window* w = windowOf(f);
    // The queue is cleared even for a form that never got a window, so createPending never touches
    // its controls.
    pendingCreate_.erase(std::remove_if(pendingCreate_.begin(), pendingCreate_.end(),
                                        [&](Control* c) { return &c->form() == &f; }),
                         pendingCreate_.end());
    if (!w) return;
    modals_.erase(std::remove_if(modals_.begin(), modals_.end(), [&](const ModalFrame& m) { return m.form == &f; }),
                  modals_.end());
    forms_.erase(std::remove(forms_.begin(), forms_.end(), w), forms_.end());
    releaseWindow(w, true);
}

void Win32Backend::releaseWindow(Window* w, bool destroy) {
    Control* c = w->control;
    if (c && c->kind() != Kind::Form && w->hwnd && !c->hint().empty()) applyHint(*w, *c, true);
    if (c) {
        for (Control* k : c->children())
            if (Window* kw = windowOf(*k)) releaseWindow(kw, false); // they go with their parent
        c->backendData = nullptr;
    }
    w->control = nullptr; // no more model calls from its messages
    HWND h = w->hwnd;
    if (h) {
        clearName(h);
        windows_.erase(h);
        if (destroy) {
            // The menu is detached first so DestroyWindow leaves it alone and DestroyMenu below
            // frees it once.
            if (w->menu) SetMenu(h, nullptr);
            if (w->tips) DestroyWindow(w->tips);
            DestroyWindow(h);
        }
        w->tips = nullptr;
        if (w->menu) DestroyMenu(w->menu);
        w->menu = nullptr;
    }
    w->hwnd = nullptr;
    // A handler on the stack may still use the record, so its deletion goes through retire.
    retire(w);
}

platform::IconHandle Win32Backend::shownIcon(const Form& f) {
    // The form's own icon wins, then the application's, then the executable's.
    if (f.icon()) return f.icon();
    if (appIcon_) return appIcon_;
    return reinterpret_cast<platform::IconHandle>(exeIcon_);
}

void Win32Backend::applyIcon(Window& w, Form& f) {
    auto icon = static_cast<LPARAM>(shownIcon(f));
    SendMessageA(w.hwnd, WM_SETICON, ICON_BIG, icon);
    SendMessageA(w.hwnd, WM_SETICON, ICON_SMALL, icon);
}

void Win32Backend::setAppIcon(platform::IconHandle h) {
    appIcon_ = h;
    // Forms with an icon of their own keep it, since shownIcon prefers the form's.
    for (Window* w : forms_)
        if (w->control) applyIcon(*w, static_cast<Form&>(*w->control));
}

platform::WindowHandle Win32Backend::handle(Form& f) { return reinterpret_cast<platform::WindowHandle>(ensureForm(f)); }

void Win32Backend::applyFocus(Control& c) {
    HWND h = hwndOf(c);
    HWND fh = hwndOf(c.form());
    // The form itself is never focused this way; only a child of it is.
    if (!h || !fh || h == fh) return;
    // Focusing a hidden or disabled window fails; the model keeps the wish and
    // the form's activation applies it.
    if (!IsWindowVisible(h) || !IsWindowEnabled(h) || !IsWindowEnabled(fh)) return;
    if (GetFocus() != h) SetFocus(h);
}

void Win32Backend::changed(Control& c, Prop p) {
    Window* w = windowOf(c);
    if (!w) {
        // A control added to a form that is on screen already; made once its
        // constructor is done.
        if (c.kind() != Kind::Form && windowOf(c.form()) && !c.form().building()) {
            // Repeated notifications for one control queue it once.
            if (std::find(pendingCreate_.begin(), pendingCreate_.end(), &c) == pendingCreate_.end())
                pendingCreate_.push_back(&c);
            // At most one kMsgCreatePending is queued at a time; createPending clears the flag
            // when it runs.
            if (!createPosted_) {
                createPosted_ = true;
                PostMessageA(hidden_, kMsgCreatePending, 0, 0);
            }
        }
        return;
    }
    if (c.kind() == Kind::Form)
        formChanged(*w, static_cast<Form&>(c), p);
    else
        controlChanged(*w, c, p);
}

void Win32Backend::createPending() {
    // Cleared first, so a control queued from here on posts a fresh message.
    createPosted_ = false;
    // Moved out first, so controls queued while these are made land in a new list instead of the
    // one being walked.
    auto list = std::move(pendingCreate_);
    pendingCreate_.clear();
    for (Control* c : list) {
        ensureControl(*c);
        if (c->parent()) orderChildren(*c->parent());
    }
}

void Win32Backend::formChanged(Window& w, Form& f, Prop p) {
    HWND h = w.hwnd;
    switch (p) {
    case Prop::Caption: SetWindowTextA(h, f.caption().c_str()); break;
    case Prop::Bounds: {
        // syncing tells WM_WINDOWPOSCHANGED that the move comes from the model, so it is not
        // copied back.
        w.syncing = true;
        SetWindowPos(h, nullptr, f.left(), f.top(), f.width(), f.height(), SWP_NOZORDER | SWP_NOACTIVATE);
        w.syncing = false;
        break;
    }
    case Prop::Visible:
        if (f.visible()) {
            // A window shown while a modal one is open (the main window
            // restored from its icon) takes no input until that one closes.
            if (!f.isModal() && !modals_.empty() && !w.disabledByModal && IsWindowEnabled(h)) {
                w.disabledByModal = true;
                EnableWindow(h, FALSE);
                modals_.back().disabled->push_back(h);
            }
            ShowWindow(h, SW_SHOW);
            if (f.focusedControl()) applyFocus(*f.focusedControl());
        } else {
            ShowWindow(h, SW_HIDE);
        }
        break;
    case Prop::Enabled:
        // A form held disabled by a modal only changes in the model; enableAgain applies the state
        // when the modal ends.
        if (!w.disabledByModal) EnableWindow(h, f.enabled());
        break;
    case Prop::Style: {
        DWORD style, ex;
        formStyle(f, style, ex);
        // Only the visible, disabled, minimized and maximized bits survive from the current style;
        // the rest comes from the model.
        DWORD keep = static_cast<DWORD>(GetWindowLongPtrA(h, GWL_STYLE)) & (WS_VISIBLE | WS_DISABLED | WS_MINIMIZE | WS_MAXIMIZE);
        w.syncing = true;
        SetWindowLongPtrA(h, GWL_STYLE, static_cast<LONG_PTR>(style | keep));
        SetWindowLongPtrA(h, GWL_EXSTYLE, static_cast<LONG_PTR>(ex));
        // SWP_FRAMECHANGED makes the new styles take effect, and the z-order argument sets or
        // clears the topmost state, which writing the extended style alone does not change.
        SetWindowPos(h, f.stayOnTop() ? HWND_TOPMOST : HWND_NOTOPMOST, 0, 0, 0, 0,
                     SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE | SWP_FRAMECHANGED);
        w.syncing = false;
        break;
    }
    case Prop::Icon: applyIcon(w, f); break;
    case Prop::Menu: applyMenu(w, f); break;
    case Prop::Color: InvalidateRect(h, nullptr, TRUE); break;
    case Prop::Font:
        for (Control* k : f.children())
            if (Window* kw = windowOf(*k)) InvalidateRect(kw->hwnd, nullptr, TRUE);
        break;
    default: break;
    }
}

Window* Win32Backend::attached(HWND h, UINT msg, LPARAM lp) {
    // Our windows carry their Window record from creation to destruction.
    if (msg == WM_NCCREATE) {
        auto* cs = reinterpret_cast<CREATESTRUCTA*>(lp);
        SetWindowLongPtrA(h, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(cs->lpCreateParams));
    }
    auto* w = reinterpret_cast<Window*>(GetWindowLongPtrA(h, GWLP_USERDATA));
    if (msg == WM_NCDESTROY) SetWindowLongPtrA(h, GWLP_USERDATA, 0);
    // A record is returned only while it is linked to its model and to this very HWND: not during
    // creation before ensureForm sets hwnd, and not after releaseWindow.
    return w && w->control && w->hwnd == h ? w : nullptr;
}

LRESULT CALLBACK Win32Backend::formProc(HWND h, UINT msg, WPARAM wp, LPARAM lp) {
    Window* w = attached(h, msg, lp);
    return w ? w->be->formMessage(*w, msg, wp, lp) : DefWindowProcA(h, msg, wp, lp);
}

LRESULT Win32Backend::formMessage(Window& w, UINT msg, WPARAM wp, LPARAM lp) {
    Depth d(*this);
    Form& f = static_cast<Form&>(*w.control);
    Message m;
    m.msg = msg;
    m.wParam = wp;
    m.lParam = lp;
    // A hook's default is our own handling, which ends in DefWindowProc.
    m.defaultHandler = [&] {
        // If the form was released before a hook calls the default, nothing runs and m.result
        // stays as it was.
        if (w.control) m.result = normalFormMessage(w, msg, wp, lp);
    };
    bool hooked = false;
    // A true result means a hook took the message; its m.result is returned as it stands.
    guarded([&] { hooked = f.dispatchMessage(m); });
    if (hooked) return m.result;
    LRESULT r = 0;
    bool done = false;
    guarded([&] {
        r = normalFormMessage(w, msg, wp, lp);
        done = true;
    });
    return done ? r : 0;
}

LRESULT Win32Backend::normalFormMessage(Window& w, UINT msg, WPARAM wp, LPARAM lp) {
    HWND h = w.hwnd;
    Form& f = static_cast<Form&>(*w.control);
    LRESULT r = 0;
    // childMessage sees each message first; when it returns true, r is the answer.
    if (childMessage(w, msg, wp, lp, r)) return r;
    switch (msg) {
    case WM_CLOSE: f.userCloseBox(); return 0; // the model decides; never DestroyWindow here
    case WM_COMMAND:
        // lParam 0 means the command comes from no control, and a code of 0 or 1 means a menu or
        // an accelerator; the id is looked up only while the native menu was built from the form's
        // current menu model.
        if (lp == 0 && HIWORD(wp) <= 1 && f.menu() && w.menuModel == f.menu()) {
            if (MenuItem* item = f.menu()->findById(LOWORD(wp))) item->userClick();
            return 0;
        }
        break;
    case WM_ERASEBKGND: {
        RECT rc;
        GetClientRect(h, &rc);
        FillRect(reinterpret_cast<HDC>(wp), &rc, brushFor(f.color()));
        return 1;
    }
    case WM_PAINT:
        if (f.onPaint) {
            PAINTSTRUCT ps;
            // BeginPaint and EndPaint validate the area so WM_PAINT stops coming; the handler then
            // runs through the application's dispatch.
            BeginPaint(h, &ps);
            EndPaint(h, &ps);
            f.application().dispatch([&] { f.onPaint(); });
            return 0;
        }
        break;
    case WM_WINDOWPOSCHANGED: {
        // The user moved or sized the window: the model follows.
        if (!w.syncing && !IsIconic(h)) {
            RECT rc;
            GetWindowRect(h, &rc);
            w.syncing = true;
            struct Unsync {
                Window& w;
                ~Unsync() { w.syncing = false; }
            } unsync{w};
            f.bounds(rc.left, rc.top, rc.right - rc.left, rc.bottom - rc.top);
            // If the bounds change released the form, its record is unlinked and no default
            // handling follows.
            if (!w.control) return 0;
        }
        break;
    }
    case WM_ACTIVATE:
        // Deactivation records the focused child in the model, so the next activation can give
        // focus back.
        if (LOWORD(wp) == WA_INACTIVE) {
            Window* fw = windowOf(GetFocus());
            if (fw && fw->control && fw->control != &f && &fw->control->form() == &f)
                f.setFocusedControl(fw->control);
        } else if (!HIWORD(wp)) {
            if (Control* c = f.focusedControl()) {
                HWND ch = hwndOf(*c);
                if (ch && ch != h && IsWindowVisible(ch) && IsWindowEnabled(ch)) {
                    SetFocus(ch);
                    // Returning 0 skips DefWindowProcA, which would focus the form itself.
                    return 0;
                }
            }
        }
        break;
    case WM_SETFOCUS:
        if (Control* c = f.focusedControl()) {
            HWND ch = hwndOf(*c);
            if (ch && ch != h && IsWindowVisible(ch) && IsWindowEnabled(ch)) SetFocus(ch);
        }
        return 0;
    case WM_ENTERMENULOOP: w.inMenuLoop = true; break;
    case WM_EXITMENULOOP:
        w.inMenuLoop = false;
        // Menu changes made while the menu was open are applied once it closes; menuDirty marks
        // them.
        if (w.menuDirty) applyMenu(w, f);
        break;
    default: break;
    }
    return DefWindowProcA(h, msg, wp, lp);
}

// --- fonts, brushes and metrics

HFONT Win32Backend::fontFor(const Font& f) {
    // Fonts are cached by name, height, bold and underline and kept until the back end is
    // destroyed.
    auto key = std::make_tuple(f.name, f.height, f.bold, f.underline);
    auto it = fonts_.find(key);
    if (it != fonts_.end()) return it->second;
    // A negative height asks for that character height, not counting internal leading.
    HFONT h = CreateFontA(-f.height, 0, 0, 0, f.bold ? FW_BOLD : FW_NORMAL, FALSE, f.underline ? TRUE : FALSE, FALSE,
                          DEFAULT_CHARSET, OUT_DEFAULT_PRECIS, CLIP_DEFAULT_PRECIS, DEFAULT_QUALITY,
                          DEFAULT_PITCH | FF_DONTCARE, f.name.c_str());
    // A failed creation caches the stock GUI font under the same key, so it is not retried.
    if (!h) h = static_cast<HFONT>(GetStockObject(DEFAULT_GUI_FONT));
    fonts_[key] = h;
    return h;
}

HBRUSH Win32Backend::brushFor(Color c) {
    auto it = brushes_.find(c);
    if (it != brushes_.end()) return it->second;
    // System colours use the shared system brush; other colours get a solid brush, cached like
    // fonts.
    HBRUSH b = (c >> 24) == 0xFF ? GetSysColorBrush(static_cast<int>(c & 0xFF)) : CreateSolidBrush(colorRef(c));
    brushes_[c] = b;
    return b;
}

int Win32Backend::textWidth(const Font& font, const std::string& text) {
    HDC dc = GetDC(nullptr);
    HGDIOBJ old = SelectObject(dc, fontFor(font));
    SIZE sz = {0, 0};
    GetTextExtentPoint32A(dc, text.c_str(), static_cast<int>(text.size()), &sz);
    SelectObject(dc, old);
    ReleaseDC(nullptr, dc);
    return sz.cx;
}

int Win32Backend::textHeight(const Font& font) {
    HDC dc = GetDC(nullptr);
    HGDIOBJ old = SelectObject(dc, fontFor(font));
    TEXTMETRICA tm = {};
    GetTextMetricsA(dc, &tm);
    SelectObject(dc, old);
    ReleaseDC(nullptr, dc);
    return tm.tmHeight;
}

Size Win32Backend::screenSize() { return {GetSystemMetrics(SM_CXSCREEN), GetSystemMetrics(SM_CYSCREEN)}; }

HWND Win32Backend::boxOwner() const {
    // The newest visible form of the application's modal stack owns the box when there is one.
    if (app_) {
        auto stack = app_->modalStack();
        for (auto it = stack.rbegin(); it != stack.rend(); ++it) {
            HWND h = hwndOf(**it);
            if (h && IsWindowVisible(h)) return h;
        }
    }
    // Otherwise the active window when it is one of our enabled forms, then the visible, enabled
    // main form.
    HWND active = GetActiveWindow();
    if (Window* w = windowOf(active))
        if (w->control && w->control->kind() == Kind::Form && IsWindowEnabled(active)) return active;
    if (app_ && app_->mainForm()) {
        HWND h = hwndOf(*app_->mainForm());
        if (h && IsWindowVisible(h) && IsWindowEnabled(h)) return h;
    }
    // No owner; messageBox then makes its box task-modal.
    return nullptr;
}

std::unique_ptr<ui::Backend> makeBackend(platform::Platform& p) { return std::make_unique<Win32Backend>(p); }

} // namespace ui::win32
