#include "main/untmain.h"

#include "main/checkcode.h"

namespace zelvanor {

Tfrmmain::Tfrmmain(ui::Application& app, Program& program) : ui::Form(app, "frmmain"), program_(program) {
    setCaption("Zelvanor");
    setBorder(ui::Border::Sizeable);
    setCloseOnlyIcons(true);
    setClientSize(472, 302);
    setPlacement(ui::Placement::ScreenCentre);
}

void Tfrmmain::Checkcode(int length, std::string& code) { zelvanor::Checkcode(application().platform(), length, code); }

} // namespace zelvanor
