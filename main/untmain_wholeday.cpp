// The whole-day panel of the main window: the current profile's one
// whole-day rule set, written at every change.
#include "main/program.h"
#include "main/rules.h"
#include "main/untmain.h"

namespace zelvanor {

void Tfrmmain::SaveWholeDay() {}
void Tfrmmain::cb_w0Click() {}
void Tfrmmain::rb_wohledayblockClick() {}
void Tfrmmain::rb_wholedayFocusClick() {}
void Tfrmmain::btn_wholedayprocessAddClick() {}
void Tfrmmain::btn_wholedayprocessDelClick() {}
void Tfrmmain::btn_wholedaydomainAddClick() {}
void Tfrmmain::btn_wholedaydomainDelClick() {}
void Tfrmmain::M_wholedayeventsClick() {}

} // namespace zelvanor
