// Main menus and pop-up menus, built afresh from the model's item tree.
#include <algorithm>

#include "ui/win32/win32_private.h"

namespace ui::win32 {

HMENU buildMenu(const MenuItem& root, bool popup) {
    HMENU h = popup ? CreatePopupMenu() : CreateMenu();
    for (const auto& item : root.items()) {
        if (!item->visible()) continue;
        if (item->isSeparator()) {
            AppendMenuA(h, MF_SEPARATOR, 0, nullptr);
            continue;
        }
        UINT flags = MF_STRING;
        if (!item->enabled()) flags |= MF_GRAYED;
        if (item->checked()) flags |= MF_CHECKED;
        if (!item->items().empty())
            AppendMenuA(h, flags | MF_POPUP, reinterpret_cast<UINT_PTR>(buildMenu(*item, true)), item->caption().c_str());
        else
            AppendMenuA(h, flags, static_cast<UINT_PTR>(item->id()), item->caption().c_str());
    }
    return h;
}

namespace {

std::string withoutAccessKeys(const std::string& caption) {
    std::string out;
    for (size_t i = 0; i < caption.size(); ++i) {
        if (caption[i] == '&' && i + 1 < caption.size()) ++i;
        out += caption[i];
    }
    return out;
}

// Another process cannot read a menu under Wine, so each command item is also
// published on the form as a property "Menu:<caption>": its id, plus 0x10000
// when disabled and 0x20000 when checked. Tests post and inspect commands by it.
void publishMenu(Window& w, const MenuItem* root) {
    // The new values go in first and only names no longer there are removed
    // after, so another process never finds an item missing in between.
    std::vector<std::string> published;
    std::function<void(const MenuItem&, bool)> walk = [&](const MenuItem& m, bool reachable) {
        for (const auto& item : m.items()) {
            if (!item->visible() || item->isSeparator()) continue;
            bool on = reachable && item->enabled();
            if (item->items().empty()) {
                std::string name = "Menu:" + withoutAccessKeys(item->caption());
                UINT_PTR v = static_cast<UINT_PTR>(item->id()) | (on ? 0 : 0x10000) | (item->checked() ? 0x20000 : 0);
                if (SetPropA(w.hwnd, name.c_str(), reinterpret_cast<HANDLE>(v))) published.push_back(name);
            }
            walk(*item, on);
        }
    };
    if (root) walk(*root, true);
    for (const auto& name : w.menuProps)
        if (std::find(published.begin(), published.end(), name) == published.end()) RemovePropA(w.hwnd, name.c_str());
    w.menuProps = std::move(published);
}

} // namespace

void Win32Backend::applyMenu(Window& w, Form& f) {
    // Never pull a menu away while it is open: rebuilt when it closes.
    if (w.inMenuLoop) {
        w.menuDirty = true;
        return;
    }
    w.menuDirty = false;
    HMENU old = w.menu;
    Menu* m = f.menu();
    w.menu = m ? buildMenu(*m, false) : nullptr;
    w.menuModel = m;
    w.syncing = true;
    SetMenu(w.hwnd, w.menu);
    w.syncing = false;
    if (old) DestroyMenu(old);
    DrawMenuBar(w.hwnd);
    publishMenu(w, m);
}

void Win32Backend::menuChanged(Menu& m) {
    for (Window* w : forms_)
        if (w->control && static_cast<Form*>(w->control)->menu() == &m) applyMenu(*w, static_cast<Form&>(*w->control));
}

void Win32Backend::menuDestroyed(Menu& m) {
    for (Window* w : forms_)
        if (w->menuModel == &m) {
            w->syncing = true;
            SetMenu(w->hwnd, nullptr);
            w->syncing = false;
            if (w->menu) DestroyMenu(w->menu);
            publishMenu(*w, nullptr);
            w->menu = nullptr;
            w->menuModel = nullptr;
        }
}

MenuItem* Win32Backend::popupMenu(Menu& m, int x, int y) {
    if (seam) return seam->popupAnswer(m);
    HWND owner = nullptr;
    if (app_ && app_->mainForm()) owner = ensureForm(*app_->mainForm());
    if (!owner) return nullptr;
    HMENU h = buildMenu(m, true);
    // Without the foreground the menu would not close on a click elsewhere.
    SetForegroundWindow(owner);
    int id = static_cast<int>(
        TrackPopupMenu(h, TPM_RETURNCMD | TPM_NONOTIFY | TPM_RIGHTBUTTON, x, y, 0, owner, nullptr));
    PostMessageA(owner, WM_NULL, 0, 0);
    DestroyMenu(h);
    return id ? m.findById(id) : nullptr;
}

} // namespace ui::win32
