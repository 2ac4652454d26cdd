#include "ui/Resources.h"

#include <QtGlobal>

static void initPellixQrc() { Q_INIT_RESOURCE(pellix); }

namespace pellix::ui {

void InitResources()
{
    static const bool done = (initPellixQrc(), true);
    (void)done;
}

} // namespace pellix::ui
