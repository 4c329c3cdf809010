#include "main/program.h"

namespace zelvanor {

Program::Program(ui::Application& a) : app(a) {
    app.setTitle("Zelvanor");
    frmmain = app.createForm<Tfrmmain>(app, *this);
}

Program::~Program() = default;

int Program::run() {
    app.run();
    return 0;
}

} // namespace zelvanor
