// Entry point of the window module that `pellix` loads with dlopen.
#include "app/GuiMain.h"

extern "C" __attribute__((visibility("default"))) int pellix_run_gui(int argc, char** argv)
{
    return pellix::RunGui(argc, argv);
}
