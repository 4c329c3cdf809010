// The main window's menu openers, its help commands and the tray menu's items.
#include "main/program.h"
#include "main/settings.h"
#include "main/untAbout.h"
#include "main/untmain.h"
#include "platform/winconst.h"

namespace zelvanor {

namespace {

// Hands the text to the shell; when nothing can open it, nothing happens.
void openDocument(ui::Form& owner, const std::string& text) {
    owner.application().platform().shellExecute(owner.handle(), "open", text, "", "", platform::win::SW_SHOWNORMAL);
}

} // namespace

// The profile, reminders, auto-shutdown and options dialogs open here once
// they are built.
void Tfrmmain::M_showprofilesClick() {}
void Tfrmmain::M_reminderClick() {}
void Tfrmmain::M_shutdownClick() {}
void Tfrmmain::M_showoptionsClick() {}

void Tfrmmain::gb_profileClick() { M_showprofilesClick(); }
void Tfrmmain::lb_profileClick() { M_showprofilesClick(); }

void Tfrmmain::Content1Click() { openDocument(*this, ExeFolder() + application().title() + " - Help.htm"); }
void Tfrmmain::Onlinehelp1Click() { openDocument(*this, "http://" + settings::ProductWebHost + "/help.htm"); }
void Tfrmmain::M_updateClick() { openDocument(*this, "http://" + settings::ProductWebHost + "/dl.htm"); }
void Tfrmmain::About2Click() { program_.frmAbout->showModal(); }

// Restoring from the notification area comes with the tray icon.
void Tfrmmain::RestoreWindow1Click() {}
void Tfrmmain::pop_closeClick() { m_exitClick(); }

} // namespace zelvanor
