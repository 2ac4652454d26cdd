// Alias resolution through tnsnames.ora, looked up the way Pellix does.
#pragma once

#include "tools/sqlplus/Engine.h"

#include <optional>
#include <string>

namespace pellix::sqlplus {

// $TNS_ADMIN/tnsnames.ora; else $ORACLE_HOME/network/admin/tnsnames.ora,
// then .../net80/admin/...; else the same under `ownHome` (the home this
// program belongs to: the parent of its bin folder); else under the
// registry file's ORACLE_HOME. Returns the first file that exists, or "".
std::string findTnsNames(const std::string& ownHome);

// Finds `alias` (compared without regard to case) in the text of a
// tnsnames.ora file: `NAME[, NAME2] = (DESCRIPTION = ...)` entries across any
// number of lines, with # comments.
std::optional<Descriptor> resolveAlias(const std::string& tnsText, const std::string& alias);

// Reads the file and resolves; baseDir of the result is the file's folder.
std::optional<Descriptor> resolveAliasInFile(const std::string& tnsPath, const std::string& alias);

} // namespace pellix::sqlplus
