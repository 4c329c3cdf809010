// Controls as child windows: made from the model's state, kept in step with
// it, and their notifications turned into the model's user input.
#include <algorithm>

#include "ui/win32/win32_private.h"

#include <commctrl.h>

namespace ui::win32 {

namespace {

const StringList& itemsOf(const Control& c) {
    return c.kind() == Kind::ListBox ? static_cast<const ListBox&>(c).items()
                                     : static_cast<const DropDownList&>(c).items();
}

int itemIndexOf(const Control& c) {
    return c.kind() == Kind::ListBox ? static_cast<const ListBox&>(c).itemIndex()
                                     : static_cast<const DropDownList&>(c).itemIndex();
}

// Sizes the buffer from GetWindowTextLengthA plus one for the terminating NUL, then trims to the
// count actually copied. For "abc": n is 3, the buffer holds 4, got is 3, and the result is "abc".
// A failed read (got 0) gives an empty string.
std::string windowText(HWND h) {
    int n = GetWindowTextLengthA(h);
    std::string s(static_cast<size_t>(n) + 1, '\0');
    int got = GetWindowTextA(h, &s[0], n + 1);
    s.resize(static_cast<size_t>(got > 0 ? got : 0));
    return s;
}

// Left alignment adds no bit. The same bits are built at creation and compared against the live
// window's style in controlChanged, so the two must stay in step.
DWORD memoStyle(const Memo& m) {
    DWORD s = ES_MULTILINE | ES_AUTOVSCROLL;
    if (m.wantReturns()) s |= ES_WANTRETURN;
    if (m.alignment() == Alignment::Center) s |= ES_CENTER;
    if (m.alignment() == Alignment::Right) s |= ES_RIGHT;
    return s;
}

// A label is one line; a text wider than a fixed-width label is cut off.
// The static control has no centred or right-aligned kind that stays on one
// line without moving the text down or adding an ellipsis (SS_CENTER and
// SS_RIGHT wrap words onto lines below the label), so those are drawn here.
DWORD labelAlign(const Label& l) {
    // Centred and right-aligned labels become owner-drawn. childMessage then routes their
    // WM_DRAWITEM to drawLabel.
    return l.alignment() == Alignment::Left ? SS_LEFTNOWORDWRAP : SS_OWNERDRAW;
}

// A drop-down list's window is as high as its list when dropped.
int droppedHeight(const Control& c) {
    // The list shows 1 to 10 rows, each the font height plus 5. With 25 items, a 13-pixel font and
    // a control 21 high: rows 10, so 21 + 10*18 + 4 = 205. An empty list still gets one row: 21 +
    // 18 + 4 = 43.
    int rows = std::clamp(itemsOf(c).count(), 1, 10);
    return c.height() + rows * (c.font().height + 5) + 4;
}

} // namespace

// Fills the class name, style and extended style for CreateWindowExA. The per-kind bits come
// first. Visibility, disabled state and tab stop are added after the switch for every kind.
void Win32Backend::controlStyle(const Control& c, const char*& cls, DWORD& style, DWORD& ex) const {
    ex = 0;
    style = WS_CHILD | WS_CLIPSIBLINGS;
    switch (c.kind()) {
    case Kind::Button:
        cls = "BUTTON";
        // BS_NOTIFY makes the button send BN_SETFOCUS and BN_DOUBLECLICKED, which childCommand
        // relies on.
        style |= (static_cast<const Button&>(c).isDefault() ? BS_DEFPUSHBUTTON : BS_PUSHBUTTON) | BS_NOTIFY;
        break;
    // Not the automatic kinds: only the model decides the checked state.
    case Kind::CheckBox: cls = "BUTTON"; style |= BS_CHECKBOX | BS_NOTIFY; break;
    case Kind::RadioButton: cls = "BUTTON"; style |= BS_RADIOBUTTON | BS_NOTIFY; break;
    // LBS_NOTIFY makes the list send LBN_SELCHANGE and LBN_DBLCLK. LBS_NOINTEGRALHEIGHT keeps the
    // model's height exact rather than rounded to whole rows.
    case Kind::ListBox: cls = "LISTBOX"; style |= LBS_NOTIFY | WS_VSCROLL | LBS_NOINTEGRALHEIGHT; break;
    case Kind::DropDownList: cls = "COMBOBOX"; style |= CBS_DROPDOWNLIST | WS_VSCROLL; break;
    case Kind::Edit:
        cls = "EDIT";
        style |= ES_AUTOHSCROLL;
        if (static_cast<const Edit&>(c).readOnly()) style |= ES_READONLY;
        ex = WS_EX_CLIENTEDGE;
        break;
    case Kind::Memo: {
        auto& m = static_cast<const Memo&>(c);
        cls = "EDIT";
        style |= memoStyle(m);
        if (m.readOnly()) style |= ES_READONLY;
        if (m.border()) ex = WS_EX_CLIENTEDGE;
        break;
    }
    // SS_NOTIFY is needed for STN_CLICKED to reach childCommand.
    case Kind::Label: cls = "STATIC"; style |= SS_NOTIFY | labelAlign(static_cast<const Label&>(c)); break;
    // This class is handled by groupProc. WS_CLIPCHILDREN keeps the box's own erase and paint from
    // drawing over its children.
    case Kind::GroupBox: cls = kGroupClass; style |= WS_CLIPCHILDREN; break;
    case Kind::Form: cls = kFormClass; break;
    }
    if (c.visible()) style |= WS_VISIBLE;
    if (!c.enabled()) style |= WS_DISABLED;
    if (c.isTabStop()) style |= WS_TABSTOP;
}

// Creates a control's window on first need, creating its parent chain first: forms through
// ensureForm, other parents recursively. It returns without a window when there is no parent or
// the parent's window cannot be made. The Window record goes in as the creation parameter. It is
// owned by windows_ once the window exists, and deleted here if creation fails.
void Win32Backend::ensureControl(Control& c) {
    if (windowOf(c) || c.kind() == Kind::Form) return;
    Control* parent = c.parent();
    if (!parent) return;
    HWND ph = nullptr;
    if (parent->kind() == Kind::Form) {
        ph = ensureForm(static_cast<Form&>(*parent));
    } else {
        ensureControl(*parent);
        ph = hwndOf(*parent);
    }
    if (!ph) return;
    auto* w = new Window;
    w->be = this;
    w->control = &c;
    w->id = nextId_++;
    // Ids run from 1000 up to 0xF000, so they fit the low word of WM_COMMAND's wParam. Once 0xF000
    // has been handed out, nextId_ is 0xF001 and resets to 1000.
    if (nextId_ > 0xF000) nextId_ = 1000;
    const char* cls = nullptr;
    DWORD style, ex;
    controlStyle(c, cls, style, ex);
    bool isEdit = c.kind() == Kind::Edit || c.kind() == Kind::Memo;
    // Edits and memos start with their model text, other controls with their caption.
    std::string text = isEdit ? static_cast<Edit&>(c).text() : c.caption();
    int height = c.kind() == Kind::DropDownList ? droppedHeight(c) : c.height();
    HWND h = CreateWindowExA(ex, cls, text.c_str(), style, c.left(), c.top(), c.width(), height, ph,
                             reinterpret_cast<HMENU>(static_cast<INT_PTR>(w->id)), inst_, w);
    if (!h) {
        delete w;
        return;
    }
    w->hwnd = h;
    windows_[h] = w;
    c.backendData = w;
    setName(h, c.name());
    // Font, items, check state and text limit can only be sent once the window exists.
    fillControl(*w, c);
    if (!c.hint().empty()) applyHint(*w, c);
}

// Each form has one tooltip window, made when the first non-empty hint is applied. Each control is
// a tool keyed by its own window handle. With TTF_SUBCLASS, the tooltip watches that window's
// mouse messages itself. With remove set or an empty hint, the control ends up with no tool.
void Win32Backend::applyHint(Window& w, Control& c, bool remove) {
    Window* fw = windowOf(c.form());
    if (!fw || !fw->hwnd) return;
    if (!fw->tips) {
        if (remove || c.hint().empty()) return;
        // ICC_WIN95_CLASSES registers the tooltip window class before it is created.
        INITCOMMONCONTROLSEX icc = {sizeof icc, ICC_WIN95_CLASSES};
        InitCommonControlsEx(&icc);
        fw->tips = CreateWindowExA(WS_EX_TOPMOST, TOOLTIPS_CLASSA, nullptr, WS_POPUP | TTS_ALWAYSTIP | TTS_NOPREFIX,
                                   CW_USEDEFAULT, CW_USEDEFAULT, CW_USEDEFAULT, CW_USEDEFAULT, fw->hwnd, nullptr, inst_,
                                   nullptr);
        if (!fw->tips) return;
    }
    TTTOOLINFOA ti = {};
    ti.cbSize = TTTOOLINFOA_V2_SIZE; // understood with and without the version 6 controls
    ti.uFlags = TTF_IDISHWND | TTF_SUBCLASS;
    ti.hwnd = fw->hwnd;
    ti.uId = reinterpret_cast<UINT_PTR>(w.hwnd);
    ti.lpszText = const_cast<char*>(c.hint().c_str());
    // Deleting the earlier registration first means a changed hint replaces the old tool rather
    // than adding a second one.
    SendMessageA(fw->tips, TTM_DELTOOL, 0, reinterpret_cast<LPARAM>(&ti));
    if (remove || c.hint().empty()) return;
    SendMessageA(fw->tips, TTM_ADDTOOL, 0, reinterpret_cast<LPARAM>(&ti));
    Application* a = app_ ? app_ : &c.app();
    // TTDT_AUTOPOP sets how long a tip stays shown. The clamp keeps the milliseconds within the
    // low word as a non-negative short.
    SendMessageA(fw->tips, TTM_SETDELAYTIME, TTDT_AUTOPOP, MAKELPARAM(std::clamp(a->hintHidePause, 0, 32767), 0));
}

void Win32Backend::fillControl(Window& w, Control& c) {
    HWND h = w.hwnd;
    w.font = fontFor(c.font());
    // FALSE here: the window is new and has not been drawn yet.
    SendMessageA(h, WM_SETFONT, reinterpret_cast<WPARAM>(w.font), FALSE);
    switch (c.kind()) {
    case Kind::CheckBox:
    case Kind::RadioButton: mirrorChecked(w, c); break;
    case Kind::ListBox:
        // The item height is set before the items are added.
        SendMessageA(h, LB_SETITEMHEIGHT, 0, static_cast<ListBox&>(c).itemHeight());
        mirrorItems(w, c);
        break;
    case Kind::DropDownList: mirrorItems(w, c); break;
    case Kind::Edit:
    // With EM_LIMITTEXT, a maxLength of 0 means the system's largest limit rather than no text at
    // all.
    case Kind::Memo: SendMessageA(h, EM_LIMITTEXT, static_cast<WPARAM>(static_cast<Edit&>(c).maxLength()), 0); break;
    default: break;
    }
}

void Win32Backend::mirrorChecked(Window& w, Control& c) {
    // BM_SETCHECK sends no BN_CLICKED, so no syncing guard is needed here.
    bool on = c.kind() == Kind::CheckBox ? static_cast<CheckBox&>(c).checked() : static_cast<RadioButton&>(c).checked();
    SendMessageA(w.hwnd, BM_SETCHECK, on ? BST_CHECKED : BST_UNCHECKED, 0);
}

// Rebuilds the whole item list from the model. syncing stays set so childCommand ignores
// notifications raised by the rebuild. Redraw is off while the list is rebuilt. For a list box,
// the scroll position is read before the reset and restored afterwards, so a list scrolled to item
// 7 stays there. The selection is set last.
void Win32Backend::mirrorItems(Window& w, Control& c) {
    HWND h = w.hwnd;
    bool list = c.kind() == Kind::ListBox;
    w.syncing = true;
    SendMessageA(h, WM_SETREDRAW, FALSE, 0);
    LRESULT top = list ? SendMessageA(h, LB_GETTOPINDEX, 0, 0) : 0;
    SendMessageA(h, list ? LB_RESETCONTENT : CB_RESETCONTENT, 0, 0);
    for (const auto& s : itemsOf(c).lines())
        SendMessageA(h, list ? LB_ADDSTRING : CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(s.c_str()));
    // An itemIndex of -1 passes through as CB/LB_SETCURSEL with -1, which leaves nothing selected.
    SendMessageA(h, list ? LB_SETCURSEL : CB_SETCURSEL, static_cast<WPARAM>(itemIndexOf(c)), 0);
    if (list && top > 0) SendMessageA(h, LB_SETTOPINDEX, static_cast<WPARAM>(top), 0);
    SendMessageA(h, WM_SETREDRAW, TRUE, 0);
    InvalidateRect(h, nullptr, TRUE);
    w.syncing = false;
    if (!list) placeControl(w, c); // the dropped height follows the item count
}

void Win32Backend::mirrorSelection(Window& w, Control& c) {
    bool list = c.kind() == Kind::ListBox;
    int want = itemIndexOf(c);
    // This returns early when the window already shows the model's choice, which is the usual case
    // right after a user selection.
    if (static_cast<int>(SendMessageA(w.hwnd, list ? LB_GETCURSEL : CB_GETCURSEL, 0, 0)) == want) return;
    w.syncing = true;
    SendMessageA(w.hwnd, list ? LB_SETCURSEL : CB_SETCURSEL, static_cast<WPARAM>(want), 0);
    w.syncing = false;
}

void Win32Backend::mirrorText(Window& w, Control& c) {
    const std::string& want = static_cast<Edit&>(c).text();
    // Comparing first avoids resetting the edit for an unchanged text. When the text does differ,
    // syncing makes childCommand ignore the EN_CHANGE that SetWindowTextA raises, so userType is
    // not re-entered.
    if (windowText(w.hwnd) == want) return;
    w.syncing = true;
    SetWindowTextA(w.hwnd, want.c_str());
    w.syncing = false;
}

void Win32Backend::placeControl(Window& w, Control& c) {
    int height = c.kind() == Kind::DropDownList ? droppedHeight(c) : c.height();
    // SWP_NOZORDER keeps the tab order set by orderChildren.
    SetWindowPos(w.hwnd, nullptr, c.left(), c.top(), c.width(), height, SWP_NOZORDER | SWP_NOACTIVATE);
    // The group box paints its frame from its client rectangle, so a new size needs a full
    // repaint.
    if (c.kind() == Kind::GroupBox) InvalidateRect(w.hwnd, nullptr, TRUE);
}

// Win32 moves Tab focus through sibling windows in z-order, so children are stacked by tabOrder.
// For tabOrders 2, 0, 1, the child with 0 goes to the top, then 1 below it, then 2. stable_sort
// keeps model order for equal values. Children without windows are skipped.
void Win32Backend::orderChildren(Control& parent) {
    std::vector<Control*> kids;
    for (Control* k : parent.children())
        if (hwndOf(*k)) kids.push_back(k);
    std::stable_sort(kids.begin(), kids.end(), [](Control* a, Control* b) { return a->tabOrder() < b->tabOrder(); });
    HWND after = HWND_TOP;
    for (Control* k : kids) {
        HWND h = hwndOf(*k);
        SetWindowPos(h, after, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
        after = h;
    }
}

// Carries one changed model property onto the live window. Properties that do not apply to the
// control's kind are ignored.
void Win32Backend::controlChanged(Window& w, Control& c, Prop p) {
    HWND h = w.hwnd;
    switch (p) {
    case Prop::Caption:
        // An edit's window text is its Text property, not its caption.
        if (c.kind() == Kind::Edit || c.kind() == Kind::Memo) break;
        w.syncing = true;
        SetWindowTextA(h, c.caption().c_str());
        w.syncing = false;
        // A group box paints its own caption in paintGroup, so SetWindowTextA alone would not show
        // the change.
        if (c.kind() == Kind::GroupBox) InvalidateRect(h, nullptr, TRUE);
        if (c.kind() == Kind::Label) InvalidateRect(h, nullptr, FALSE); // a drawn one, too
        break;
    case Prop::Bounds: placeControl(w, c); break;
    case Prop::Enabled:
        EnableWindow(h, c.enabled());
        InvalidateRect(h, nullptr, TRUE);
        break;
    // SW_SHOWNA shows the control without activating anything.
    case Prop::Visible: ShowWindow(h, c.visible() ? SW_SHOWNA : SW_HIDE); break;
    case Prop::Font:
        w.font = fontFor(c.font());
        SendMessageA(h, WM_SETFONT, reinterpret_cast<WPARAM>(w.font), TRUE);
        InvalidateRect(h, nullptr, TRUE);
        break;
    case Prop::Checked:
        if (c.kind() == Kind::CheckBox || c.kind() == Kind::RadioButton) mirrorChecked(w, c);
        break;
    case Prop::Items:
        if (c.kind() == Kind::ListBox || c.kind() == Kind::DropDownList) mirrorItems(w, c);
        break;
    case Prop::ItemIndex:
        if (c.kind() == Kind::ListBox || c.kind() == Kind::DropDownList) mirrorSelection(w, c);
        break;
    case Prop::Text:
        if (c.kind() == Kind::Edit || c.kind() == Kind::Memo) mirrorText(w, c);
        break;
    case Prop::Color: InvalidateRect(h, nullptr, TRUE); break;
    case Prop::Focus: applyFocus(c); break;
    case Prop::Hint: applyHint(w, c); break;
    case Prop::Style:
        switch (c.kind()) {
        case Kind::Label: {
            auto st = static_cast<DWORD>(GetWindowLongPtrA(h, GWL_STYLE));
            // SS_TYPEMASK covers both SS_LEFTNOWORDWRAP and SS_OWNERDRAW. Switching between left
            // and centred alignment swaps one type for the other.
            st = (st & ~static_cast<DWORD>(SS_TYPEMASK)) | labelAlign(static_cast<Label&>(c));
            SetWindowLongPtrA(h, GWL_STYLE, static_cast<LONG_PTR>(st));
            InvalidateRect(h, nullptr, TRUE);
            break;
        }
        case Kind::ListBox:
            SendMessageA(h, LB_SETITEMHEIGHT, 0, static_cast<ListBox&>(c).itemHeight());
            InvalidateRect(h, nullptr, TRUE);
            break;
        case Kind::Memo: {
            auto& m = static_cast<Memo&>(c);
            auto st = static_cast<DWORD>(GetWindowLongPtrA(h, GWL_STYLE));
            const DWORD bits = ES_WANTRETURN | ES_CENTER | ES_RIGHT;
            bool border = (GetWindowLongPtrA(h, GWL_EXSTYLE) & WS_EX_CLIENTEDGE) != 0;
            // Only a change to want-return, alignment or border makes the window be rebuilt. A
            // change to read-only or maximum length alone falls through to the messages below.
            if ((st & bits) != (memoStyle(m) & bits) || border != m.border()) {
                // An edit takes these only when it is made.
                Control* parent = c.parent();
                bool hadFocus = GetFocus() == h;
                // After releaseWindow, w and h no longer belong to this control. That is why the
                // method returns straight after making the new window.
                releaseWindow(&w, true);
                ensureControl(c);
                // The new window must be restacked to take its tab place, and focus is handed back
                // if the old one had it.
                if (parent) orderChildren(*parent);
                if (hadFocus && hwndOf(c)) SetFocus(hwndOf(c));
                return;
            }
            [[fallthrough]];
        }
        case Kind::Edit: {
            auto& e = static_cast<Edit&>(c);
            SendMessageA(h, EM_LIMITTEXT, static_cast<WPARAM>(e.maxLength()), 0);
            SendMessageA(h, EM_SETREADONLY, e.readOnly() ? TRUE : FALSE, 0);
            break;
        }
        default: break;
        }
        break;
    default: break;
    }
}

void Win32Backend::controlDestroyed(Control& c) {
    // Takes the control out of the queue awaiting creation, so no window is made for it after it
    // is gone.
    pendingCreate_.erase(std::remove(pendingCreate_.begin(), pendingCreate_.end(), &c), pendingCreate_.end());
    if (Window* w = windowOf(c)) releaseWindow(w, true);
}

// --- notifications from children, for forms and group boxes alike

bool Win32Backend::childMessage(Window& parent, UINT msg, WPARAM wp, LPARAM lp, LRESULT& result) {
    // Returns true with result set when the message was handled. On false, the caller's own
    // processing continues.
    switch (msg) {
    case WM_COMMAND:
        // A zero lParam is a menu or accelerator command, not a control notification.
        if (!lp) return false;
        childCommand(reinterpret_cast<HWND>(lp), HIWORD(wp));
        result = 0;
        return true;
    case WM_CTLCOLORSTATIC:
    case WM_CTLCOLOREDIT:
    case WM_CTLCOLORLISTBOX:
    case WM_CTLCOLORBTN:
        // Only controls with a Window record are coloured here; others keep the default colours.
        if (!windowOf(reinterpret_cast<HWND>(lp))) return false;
        result = ctlColor(msg, reinterpret_cast<HDC>(wp), reinterpret_cast<HWND>(lp));
        return true;
    case WM_DRAWITEM: {
        auto* di = reinterpret_cast<const DRAWITEMSTRUCT*>(lp);
        // Only static controls that are labels are drawn here; any other owner-drawn item is left
        // to the caller.
        Window* cw = di && di->CtlType == ODT_STATIC ? windowOf(di->hwndItem) : nullptr;
        if (!cw || !cw->control || cw->control->kind() != Kind::Label) return false;
        drawLabel(*cw, *di);
        result = TRUE;
        return true;
    }
    default: return false;
    }
}

void Win32Backend::childCommand(HWND child, UINT code) {
    Window* cw = windowOf(child);
    // syncing marks notifications raised by this backend's own updates, which must not reach the
    // model as user input.
    if (!cw || !cw->control || cw->syncing) return;
    Control& c = *cw->control;
    auto noteFocus = [&] { c.form().setFocusedControl(&c); };
    switch (c.kind()) {
    case Kind::Button:
    case Kind::CheckBox:
    case Kind::RadioButton:
        // A second click that comes as a double click is a click all the same.
        if (code == BN_CLICKED || code == BN_DOUBLECLICKED) {
            c.userClick();
            // cw->control is checked again because the click handler may have released the window.
            // Check boxes and radio buttons are not the automatic kinds, so the model's new state
            // has to be drawn back.
            if (cw->control && c.kind() != Kind::Button) mirrorChecked(*cw, c);
        } else if (code == BN_SETFOCUS) {
            noteFocus();
        }
        break;
    case Kind::Label:
        if (code == STN_CLICKED) c.userClick();
        break;
    case Kind::ListBox:
    case Kind::DropDownList: {
        bool list = c.kind() == Kind::ListBox;
        if (code == (list ? LBN_SELCHANGE : CBN_SELCHANGE)) {
            // An empty selection gives -1, which is passed on to userSelect as is.
            int i = static_cast<int>(SendMessageA(child, list ? LB_GETCURSEL : CB_GETCURSEL, 0, 0));
            if (list)
                static_cast<ListBox&>(c).userSelect(i);
            else
                static_cast<DropDownList&>(c).userSelect(i);
            if (cw->control) mirrorSelection(*cw, c); // a refused choice goes back
        } else if (list && code == LBN_DBLCLK) {
            static_cast<ListBox&>(c).userDblClick();
        } else if (code == (list ? LBN_SETFOCUS : CBN_SETFOCUS)) {
            noteFocus();
        }
        break;
    }
    case Kind::Edit:
    case Kind::Memo:
        if (code == EN_CHANGE) {
            // The model receives the whole text, not the keystroke.
            static_cast<Edit&>(c).userType(windowText(child));
            if (cw->control) mirrorText(*cw, c); // refused or cut: the model's text shows
        } else if (code == EN_SETFOCUS) {
            noteFocus();
        }
        break;
    default: break;
    }
}

// Text takes the font's colour, and the background and returned brush take the control's colour. A
// push button's corners take the parent's colour instead. A transparent label draws its text
// without a background, and its brush is the parent's. The child must have a Window record;
// childMessage and drawLabel both ensure that.
LRESULT Win32Backend::ctlColor(UINT msg, HDC dc, HWND child) {
    Window* cw = windowOf(child);
    Control& c = *cw->control;
    Control* parent = c.parent();
    Color back = c.color();
    if (msg == WM_CTLCOLORBTN && parent) back = parent->color(); // the corners around a push button
    SetTextColor(dc, colorRef(c.font().color));
    if (c.kind() == Kind::Label && static_cast<Label&>(c).transparent() && parent) {
        SetBkMode(dc, TRANSPARENT);
        return reinterpret_cast<LRESULT>(brushFor(parent->color()));
    }
    SetBkColor(dc, colorRef(back));
    return reinterpret_cast<LRESULT>(brushFor(back));
}

// As the static control draws a label's text, on one line.
void Win32Backend::drawLabel(Window& w, const DRAWITEMSTRUCT& di) {
    // Only centred and right-aligned labels are owner-drawn, so the format below picks one of
    // those two.
    auto& l = static_cast<Label&>(*w.control);
    HDC dc = di.hDC;
    RECT rc = di.rcItem;
    HGDIOBJ old = SelectObject(dc, w.font ? w.font : fontFor(l.font()));
    // Using ctlColor's brush gives these labels the same background and text colour as the
    // left-aligned ones Windows draws.
    FillRect(dc, &rc, reinterpret_cast<HBRUSH>(ctlColor(WM_CTLCOLORSTATIC, dc, di.hwndItem)));
    if (!IsWindowEnabled(di.hwndItem)) SetTextColor(dc, GetSysColor(COLOR_GRAYTEXT));
    UINT format = DT_SINGLELINE | DT_EXPANDTABS | (l.alignment() == Alignment::Right ? DT_RIGHT : DT_CENTER);
    // "&" marks an access key as in the other labels, underlined only while
    // the window shows keyboard cues.
    if (SendMessageA(di.hwndItem, WM_QUERYUISTATE, 0, 0) & UISF_HIDEACCEL) format |= DT_HIDEPREFIX;
    // The text is read from the window, which controlChanged keeps equal to the caption.
    const std::string text = windowText(di.hwndItem);
    DrawTextA(dc, text.c_str(), static_cast<int>(text.size()), &rc, format);
    SelectObject(dc, old);
}

// --- group boxes: our own window class, so the caption takes the font colour
// and the box takes clicks

LRESULT CALLBACK Win32Backend::groupProc(HWND h, UINT msg, WPARAM wp, LPARAM lp) {
    Window* w = attached(h, msg, lp);
    // Messages arriving before a Window is attached get default processing.
    return w ? w->be->groupMessage(*w, msg, wp, lp) : DefWindowProcA(h, msg, wp, lp);
}

LRESULT Win32Backend::groupMessage(Window& w, UINT msg, WPARAM wp, LPARAM lp) {
    Depth d(*this);
    HWND h = w.hwnd;
    LRESULT r = 0;
    bool handled = false;
    // Notifications and colour requests from the box's own children are tried first.
    guarded([&] { handled = childMessage(w, msg, wp, lp, r); });
    if (handled) return r;
    switch (msg) {
    case WM_ERASEBKGND: {
        RECT rc;
        GetClientRect(h, &rc);
        // Returning 1 tells Windows the background is erased.
        FillRect(reinterpret_cast<HDC>(wp), &rc, brushFor(w.control->color()));
        return 1;
    }
    case WM_PAINT: paintGroup(w); return 0;
    case WM_LBUTTONUP: {
        Control* c = w.control;
        // A click on the box's body reaches the model as a click on the group box.
        guarded([&] { c->userClick(); });
        return 0;
    }
    case WM_SETTEXT:
    case WM_ENABLE: {
        // The default procedure stores the new text or enabled state. A repaint then shows it,
        // since paintGroup draws both.
        LRESULT res = DefWindowProcA(h, msg, wp, lp);
        InvalidateRect(h, nullptr, TRUE);
        return res;
    }
    default: break;
    }
    return DefWindowProcA(h, msg, wp, lp);
}

// The frame's top is moved down half a text line, so its upper edge runs through the caption's
// middle. A gap is then filled over the frame and the caption drawn in it. With tmHeight 16 and a
// caption 40 wide, the frame starts at y 8, the gap covers x 6 to 50, and the text sits at x 8 to
// 48.
void Win32Backend::paintGroup(Window& w) {
    HWND h = w.hwnd;
    Control& c = *w.control;
    PAINTSTRUCT ps;
    HDC dc = BeginPaint(h, &ps);
    RECT rc;
    GetClientRect(h, &rc);
    HGDIOBJ old = SelectObject(dc, w.font ? w.font : fontFor(c.font()));
    TEXTMETRICA tm = {};
    GetTextMetricsA(dc, &tm);
    RECT frame = rc;
    frame.top += tm.tmHeight / 2;
    DrawEdge(dc, &frame, EDGE_ETCHED, BF_RECT);
    if (!c.caption().empty()) {
        RECT calc = {0, 0, 0, 0};
        DrawTextA(dc, c.caption().c_str(), -1, &calc, DT_CALCRECT | DT_SINGLELINE);
        int tw = calc.right - calc.left;
        RECT gap = {6, 0, 6 + tw + 4, tm.tmHeight};
        FillRect(dc, &gap, brushFor(c.color()));
        SetBkMode(dc, TRANSPARENT);
        SetTextColor(dc, IsWindowEnabled(h) ? colorRef(c.font().color) : GetSysColor(COLOR_GRAYTEXT));
        RECT text = {8, 0, 8 + tw, tm.tmHeight};
        DrawTextA(dc, c.caption().c_str(), -1, &text, DT_SINGLELINE | DT_LEFT);
    }
    SelectObject(dc, old);
    EndPaint(h, &ps);
}

} // namespace ui::win32
