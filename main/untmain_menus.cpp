// The main window's menu openers, its help commands and the tray menu's items.
#include "main/program.h"
#include "main/settings.h"
#include "dialogs/unt_Options.h"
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

// The profile, reminders and auto-shutdown dialogs open here once they are
// built.
void Tfrmmain::M_showprofilesClick() {}
void Tfrmmain::M_reminderClick() {}
void Tfrmmain::M_shutdownClick() {}
void Tfrmmain::M_showoptionsClick() { program_.frm_Options->showModal(); }

void Tfrmmain::gb_profileClick() { M_showprofilesClick(); }
void Tfrmmain::lb_profileClick() { M_showprofilesClick(); }

void Tfrmmain::Content1Click() { openDocument(*this, ExeFolder() + application().title() + " - Help.htm"); }
void Tfrmmain::Onlinehelp1Click() { openDocument(*this, "http://" + settings::ProductWebHost + "/help.htm"); }
void Tfrmmain::M_updateClick() { openDocument(*this, "http://" + settings::ProductWebHost + "/dl.htm"); }
void Tfrmmain::About2Click() { program_.frmAbout->showModal(); }

void Tfrmmain::pop_closeClick() { m_exitClick(); }

} // namespace zelvanor
