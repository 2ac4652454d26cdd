#include "catalogue/Startup.h"

#include "catalogue/ClientEnvironment.h"
#include "catalogue/TaskCatalogue.h"

namespace pellix {

bool LoadStartupData(Reporter& reporter)
{
    const bool complete = DetectClientEnvironment(reporter);
    if (complete)
        LoadTaskCatalogue(reporter);
    return complete;
}

} // namespace pellix
