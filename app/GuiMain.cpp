#include "app/GuiMain.h"

#include "app/CPApp.h"

#include <cstdio>
#include <cstdlib>

namespace pellix {

namespace {

bool hasEnv(const char* name)
{
    const char* v = std::getenv(name);
    return v && *v;
}

} // namespace

int RunGui(int argc, char** argv)
{
    // Without a platform chosen and without a display, Qt would abort with a
    // terse message; say plainly what is missing instead.
    if (!hasEnv("QT_QPA_PLATFORM") && !hasEnv("DISPLAY") && !hasEnv("WAYLAND_DISPLAY")) {
        std::fprintf(stderr, "pellix: no graphical display is available (neither DISPLAY nor WAYLAND_DISPLAY is "
                             "set).\nStart Pellix from a desktop session, or use the headless mode: pellix --help\n");
        return 2;
    }
    CPApp app(argc, argv);
    return app.Run();
}

} // namespace pellix
