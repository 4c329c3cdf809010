#pragma once
// The program object: creates the forms in their order and owns them; forms
// reach each other through it.
#include <memory>

#include "main/untmain.h"
#include "ui/ui.h"

namespace zelvanor {

class Program {
public:
    explicit Program(ui::Application& app);
    ~Program();
    int run();

    ui::Application& app;
    std::unique_ptr<Tfrmmain> frmmain;
};

} // namespace zelvanor
