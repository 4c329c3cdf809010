// The notification-area icon: the window's close and minimise commands, the
// icon's mouse messages, and start-up in the notification area.
#include <cstring>

#include "dialogs/unt_torun.h"
#include "main/program.h"
#include "main/untmain.h"
#include "platform/winconst.h"

namespace zelvanor {

namespace win = platform::win;

platform::TrayIconData Tfrmmain::TrayIconRecord() {
    platform::TrayIconData d;
    d.cbSize = 88; // the record's first form: a 64-character tip, nothing after it
    d.hWnd = handle();
    d.uID = 0;
    d.uFlags = win::NIF_MESSAGE | win::NIF_ICON | win::NIF_TIP;
    d.uCallbackMessage = TrayCallbackMessage;
    d.hIcon = shownIcon();
    const char tip[] = "Zelvanor";
    std::memcpy(d.szTip, tip, sizeof tip);
    return d;
}

// The shell's answer is not looked at: a failed add leaves the window hidden
// without an icon, a second add while one exists fails harmlessly.
void Tfrmmain::AddTrayIcon() {
    application().platform().trayAdd(TrayIconRecord());
    InTray = true;
}

void Tfrmmain::HandleSysCommand(ui::Message& m) {
    // The system keeps the low four bits of the code for itself.
    const unsigned command = static_cast<unsigned>(m.wParam) & 0xFFF0;
    if (command != win::SC_CLOSE && command != win::SC_MINIMIZE) {
        m.callDefault();
        return;
    }
    const std::string onHide = ConfigLines[11];
    if (onHide == "1")
        m_runClick();
    else if (onHide == "2" && m_run.enabled() && !T_pause.enabled() && !program_.frm_toRun->visible())
        program_.frm_toRun->showModal(); // a second close meanwhile leaves it to the first
    if (Exiting) return;
    AddTrayIcon();
    hide();
}

void Tfrmmain::HandleTrayNotify(ui::Message& m) {
    switch (m.lParam) {
    case win::WM_LBUTTONDOWN: RestoreFromTray(); break;
    case win::WM_RBUTTONDOWN: {
        auto& p = application().platform();
        const platform::Point at = p.cursorPos();
        // Without it the menu would not close when the user clicks elsewhere.
        p.setForegroundWindow(handle());
        PopupMenu1.popup(at.x, at.y);
        break;
    }
    default: break;
    }
}

void Tfrmmain::HandleTaskbarCreated(ui::Message&) {
    // The new notification area knows no icons: without this one the hidden
    // window could never be brought back.
    if (InTray) AddTrayIcon();
}

void Tfrmmain::RestoreFromTray() {
    application().platform().trayDelete(TrayIconRecord());
    InTray = false;
    show();
}

void Tfrmmain::StartToIcon() {
    AddTrayIcon();
    application().showMainForm = false;
    hide();
}

void Tfrmmain::RestoreWindow1Click() { RestoreFromTray(); }

} // namespace zelvanor
