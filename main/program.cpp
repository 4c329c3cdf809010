#include "main/program.h"

#include "dialogs/unt_Options.h"
#include "dialogs/unt_addprocess.h"
#include "dialogs/unt_checkcode.h"
#include "dialogs/unt_domainadd.h"
#include "dialogs/unt_pause.h"
#include "dialogs/unt_profiles.h"
#include "dialogs/unt_sessionAdd.h"
#include "dialogs/unt_torun.h"
#include "dialogs/unt_wholeDayDomainAdd.h"
#include "dialogs/unt_wholedayAddprocess.h"
#include "main/untAbout.h"
#include "main/untmain.h"
#include "reminders/unt_autoshutdown.h"
#include "reminders/unt_reminderShow.h"
#include "reminders/unt_reminders.h"
#include "reminders/unt_shutdown.h"

namespace zelvanor {

Program::Program(ui::Application& a) : app(a) {
    app.setTitle("Zelvanor");
    frmmain = app.createForm<Tfrmmain>(app, *this);
    frmAbout = app.createForm<TfrmAbout>(app, *this);
    frm_AddProcess = app.createForm<Tfrm_AddProcess>(app, *this);
    frm_sessionAdd = app.createForm<Tfrm_sessionAdd>(app, *this);
    frm_WholeDayDomainAdd = app.createForm<Tfrm_WholeDayDomainAdd>(app, *this);
    frm_checkcode = app.createForm<Tfrm_checkcode>(app, *this);
    frm_WholedayAddProcess = app.createForm<Tfrm_WholedayAddProcess>(app, *this);
    frm_profiles = app.createForm<Tfrm_profiles>(app, *this);
    frm_domainAdd = app.createForm<Tfrm_domainAdd>(app, *this);
    frm_reminders = app.createForm<Tfrm_reminders>(app, *this);
    frm_reminderShow = app.createForm<Tfrm_reminderShow>(app, *this);
    frm_shutdown = app.createForm<Tfrm_shutdown>(app, *this);
    frm_toRun = app.createForm<Tfrm_toRun>(app, *this);
    frm_Options = app.createForm<Tfrm_Options>(app, *this);
    frm_autoShutdown = app.createForm<Tfrm_autoShutdown>(app, *this);
    frm_pause = app.createForm<Tfrm_pause>(app, *this);
    // Enforcement may have started while a later form was still to come.
    if (!frmmain->m_run.enabled())
        for (ui::Control* c : frmmain->RunLockControls()) c->setEnabled(false);
}

// The forms outlive the message loop; the timers stop with them.
Program::~Program() = default;

int Program::run() {
    app.run();
    return 0;
}

} // namespace zelvanor
