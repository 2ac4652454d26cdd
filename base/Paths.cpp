#include "base/Paths.h"

#include <unistd.h>

namespace pellix {

std::string nativePath(std::string_view path)
{
    std::string out(path);
    for (char& c : out)
        if (c == '\\')
            c = '/';
    return out;
}

bool pathExists(const std::string& path) { return ::access(nativePath(path).c_str(), F_OK) == 0; }

} // namespace pellix
