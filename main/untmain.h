#pragma once
// The main window.
#include <string>

#include "ui/ui.h"

namespace zelvanor {

class Program;

class Tfrmmain : public ui::Form {
public:
    Tfrmmain(ui::Application& app, Program& program);

    // A new check code of the given length, for the check-code dialog.
    void Checkcode(int length, std::string& code);

private:
    Program& program_;
};

} // namespace zelvanor
