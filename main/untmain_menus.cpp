// The main window's menu openers, its help commands and the tray menu's items.
#include "main/program.h"
#include "main/settings.h"
#include "dialogs/unt_Options.h"
#include "dialogs/unt_profiles.h"
#include "main/untAbout.h"
#include "main/untmain.h"
#include "reminders/unt_autoshutdown.h"
#include "reminders/unt_reminders.h"
#include "platform/winconst.h"

namespace zelvanor {

namespace {

// Hands the text to the shell; when nothing can open it, nothing happens.
void openDocument(ui::Form& owner, const std::string& text) {
    owner.application().platform().shellExecute(owner.handle(), "open", text, "", "", platform::win::SW_SHOWNORMAL);
}

} // namespace

void Tfrmmain::M_showprofilesClick() { program_.frm_profiles->showModal(); }
void Tfrmmain::M_reminderClick() { program_.frm_reminders->showModal(); }
void Tfrmmain::M_shutdownClick() { program_.frm_autoShutdown->showModal(); }
void Tfrmmain::M_showoptionsClick() { program_.frm_Options->showModal(); }

void Tfrmmain::gb_profileClick() { M_showprofilesClick(); }
void Tfrmmain::lb_profileClick() { M_showprofilesClick(); }

void Tfrmmain::Content1Click() { openDocument(*this, ExeFolder() + application().title() + " - Help.htm"); }
void Tfrmmain::Onlinehelp1Click() { openDocument(*this, "http://" + settings::ProductWebHost + "/help.htm"); }
void Tfrmmain::M_updateClick() { openDocument(*this, "http://" + settings::ProductWebHost + "/dl.htm"); }
void Tfrmmain::About2Click() { program_.frmAbout->showModal(); }

void Tfrmmain::pop_closeClick() { m_exitClick(); }

} // namespace zelvanor
