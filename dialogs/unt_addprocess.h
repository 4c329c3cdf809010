#pragma once
// The session program picker: edits the selected session's program list.
#include "dialogs/programpicker.h"

namespace zelvanor {

class Tfrm_AddProcess : public TProgramPicker {
public:
    Tfrm_AddProcess(ui::Application& app, Program& program);
    void FormShow() override;

private:
    ui::ListBox& OpenerList() override;
};

} // namespace zelvanor
