#pragma once
// The program object: creates the forms in their order and owns them; forms
// reach each other through it. A form of a later step joins in its place.
#include <memory>

#include "ui/ui.h"

namespace zelvanor {

class Tfrmmain;
class TfrmAbout;
class Tfrm_AddProcess;
class Tfrm_sessionAdd;
class Tfrm_WholeDayDomainAdd;
class Tfrm_checkcode;
class Tfrm_WholedayAddProcess;
class Tfrm_domainAdd;
class Tfrm_reminderShow;
class Tfrm_shutdown;
class Tfrm_profiles;
class Tfrm_reminders;
class Tfrm_autoShutdown;
class Tfrm_toRun;
class Tfrm_Options;
class Tfrm_pause;

class Program {
public:
    explicit Program(ui::Application& app);
    ~Program();
    int run();

    ui::Application& app;
    std::unique_ptr<Tfrmmain> frmmain;
    std::unique_ptr<TfrmAbout> frmAbout;
    std::unique_ptr<Tfrm_AddProcess> frm_AddProcess;
    std::unique_ptr<Tfrm_sessionAdd> frm_sessionAdd;
    std::unique_ptr<Tfrm_WholeDayDomainAdd> frm_WholeDayDomainAdd;
    std::unique_ptr<Tfrm_checkcode> frm_checkcode;
    std::unique_ptr<Tfrm_WholedayAddProcess> frm_WholedayAddProcess;
    std::unique_ptr<Tfrm_profiles> frm_profiles;
    std::unique_ptr<Tfrm_domainAdd> frm_domainAdd;
    std::unique_ptr<Tfrm_reminders> frm_reminders;
    std::unique_ptr<Tfrm_reminderShow> frm_reminderShow;
    std::unique_ptr<Tfrm_shutdown> frm_shutdown;
    std::unique_ptr<Tfrm_toRun> frm_toRun;
    std::unique_ptr<Tfrm_Options> frm_Options;
    std::unique_ptr<Tfrm_autoShutdown> frm_autoShutdown;
    std::unique_ptr<Tfrm_pause> frm_pause;
};

} // namespace zelvanor
