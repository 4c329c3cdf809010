#pragma once
// The whole-day web site entry: one host name for the whole-day events.
#include "dialogs/siteentry.h"

namespace zelvanor {

class Tfrm_WholeDayDomainAdd : public SiteEntryForm {
public:
    Tfrm_WholeDayDomainAdd(ui::Application& app, Program& program);

private:
    ui::ListBox& TargetList() override;
};

} // namespace zelvanor
