#pragma once
// The session web site entry: one host name for the selected session.
#include "dialogs/siteentry.h"

namespace zelvanor {

class Tfrm_domainAdd : public SiteEntryForm {
public:
    Tfrm_domainAdd(ui::Application& app, Program& program);

private:
    ui::ListBox& TargetList() override;
};

} // namespace zelvanor
