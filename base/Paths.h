// Catalogues and registry files written for Windows name paths with
// backslashes; every path Pellix or its helpers open goes through here.
#pragma once

#include <string>
#include <string_view>

namespace pellix {

std::string nativePath(std::string_view path);
bool pathExists(const std::string& path); // existence only, like _access(path, 0)

// The directory of the running executable, from /proc/self/exe; empty when
// unknown. The programs find their companions (pellix-cmd, the window
// module, the Oracle home of the SQL*Plus stand-in) from here.
std::string programDirectory();

} // namespace pellix
