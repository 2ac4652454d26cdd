#include "app/GuiMain.h"

#include <cstdio>

namespace pellix {

int RunGui(int, char**)
{
    std::fprintf(stderr, "The window is not built yet.\n");
    return 1;
}

} // namespace pellix
