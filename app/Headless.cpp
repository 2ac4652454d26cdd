#include "app/Headless.h"

namespace pellix {

std::optional<int> RunHeadlessIfRequested(int, char**)
{
    return std::nullopt;
}

} // namespace pellix
