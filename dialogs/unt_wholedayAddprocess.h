#pragma once
// The whole-day program picker: edits the whole-day program list. Its running
// list stays as found at program start or by the last "Refresh".
#include "dialogs/programpicker.h"

namespace zelvanor {

class Tfrm_WholedayAddProcess : public TProgramPicker {
public:
    Tfrm_WholedayAddProcess(ui::Application& app, Program& program);

private:
    ui::ListBox& OpenerList() override;
};

} // namespace zelvanor
