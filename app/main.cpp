#include "app/GuiMain.h"
#include "app/Headless.h"

int main(int argc, char** argv)
{
    if (auto rc = pellix::RunHeadlessIfRequested(argc, argv))
        return *rc;
    return pellix::RunGui(argc, argv);
}
