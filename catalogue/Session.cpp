#include "catalogue/Session.h"

#include "catalogue/ClientEnvironment.h"
#include "catalogue/Registry.h"
#include "catalogue/TaskCatalogue.h"

namespace pellix {

Session processSession() { return Session{taskCatalogue(), clientEnvironment(), connectionSettings()}; }

bool LoadStartupData(const Session& session, Reporter& reporter)
{
    const bool complete =
        DetectClientEnvironment(session.environment, session.connection, reporter, registryFilePath());
    if (complete)
        LoadTaskCatalogue(session.catalogue, reporter);
    return complete;
}

} // namespace pellix
