// Catalogues and registry files written for Windows name paths with
// backslashes; every path Pellix or its helpers open goes through here.
#pragma once

#include <string>
#include <string_view>

namespace pellix {

std::string nativePath(std::string_view path);
bool pathExists(const std::string& path); // existence only, like _access(path, 0)

} // namespace pellix
