// Connect identifiers resolved the way the Oracle client does: tnsnames.ora
// aliases (with IFILE includes), sqlnet.ora's default domain and naming
// methods, EZCONNECT and whole descriptors. Files are found as Pellix finds
// them.
#pragma once

#include "tools/sqlplus/Engine.h"

#include <cstddef>
#include <optional>
#include <string>
#include <vector>

namespace pellix::sqlplus {

// Bounds on the network files read: a file larger than this, or with a
// longer line, is refused whole (a device or a runaway file must not hang
// or exhaust the stand-in). IFILEs nest at most kMaxIfileDepth deep and
// at most kMaxIfileCount files are read for one lookup.
constexpr std::size_t kMaxNetFileSize = 4u << 20;
constexpr std::size_t kMaxNetLineLength = 64u << 10;
constexpr int kMaxIfileDepth = 8;
constexpr int kMaxIfileCount = 64;

// `name` (tnsnames.ora, sqlnet.ora) in $TNS_ADMIN; else in
// $ORACLE_HOME/network/admin, then .../net80/admin; else the same under
// `ownHome` (the home this program belongs to: the parent of its bin
// folder); else under the registry file's ORACLE_HOME. Returns the first
// path that exists, or "".
std::string findNetFile(const std::string& ownHome, const char* name);
std::string findTnsNames(const std::string& ownHome);

// Reads a network file without ever blocking: only a regular file, within
// kMaxNetFileSize and kMaxNetLineLength. On failure `error` says why.
bool readNetFile(const std::string& path, std::string& text, std::string& error);

// Finds `alias` (compared without regard to case) in the text of a
// tnsnames.ora file: `NAME[, NAME2] = (DESCRIPTION = ...)` entries across any
// number of lines, with # comments. The first entry of a name wins. IFILE
// lines are not followed here (there is no file to be relative to).
std::optional<Descriptor> resolveAlias(const std::string& tnsText, const std::string& alias);

// Reads the file and resolves, following IFILE includes (relative to the
// including file); baseDir of the result is the folder of the file that
// holds the entry. Refused includes (cycles, too deep, unreadable) are told
// in `problems`, one line each; the lookup goes on without them.
std::optional<Descriptor> resolveAliasInFile(const std::string& tnsPath, const std::string& alias,
                                             std::vector<std::string>* problems = nullptr);

// A connect identifier that is itself a descriptor: "(DESCRIPTION = ...)".
std::optional<Descriptor> parseDescriptor(const std::string& text);

// EZCONNECT: `[//]host[:port][/service_name[:server][/instance]]`, host may
// be a bracketed IPv6 address. A bare word is not taken (it is an alias
// that was not found), so a port or a service must be given. The result
// is a TCP descriptor; without a port the engine's default applies.
std::optional<Descriptor> parseEzConnect(const std::string& text);

// What sqlnet.ora says about naming.
struct NetNaming {
    std::string defaultDomain;                                       // NAMES.DEFAULT_DOMAIN, without a leading '.'
    std::vector<std::string> directoryPath{"TNSNAMES", "EZCONNECT"}; // NAMES.DIRECTORY_PATH, upper case
};
NetNaming parseSqlNet(const std::string& text);

// Where a connect identifier came from, for the help text and tests.
enum class ResolvedBy { None, Descriptor, TnsNames, EzConnect };

struct Resolution {
    std::optional<Descriptor> descriptor;
    ResolvedBy by = ResolvedBy::None;
    std::vector<std::string> problems; // files refused on the way, one line each
};

// Resolves a connect identifier: a descriptor as written, else each
// naming method of `naming.directoryPath` in order (TNSNAMES: the alias in
// `tnsPath`, first with the default domain appended when it has no '.',
// then as written; EZCONNECT). An empty `tnsPath` skips TNSNAMES.
Resolution resolveConnectIdentifier(const std::string& identifier, const std::string& tnsPath, const NetNaming& naming);

// The same with the files found from the environment (findNetFile).
Resolution resolveConnectIdentifier(const std::string& identifier, const std::string& ownHome);

// The lookup order above in words, for `pellix-sqlplus --help`.
const char* connectIdentifierHelp();

} // namespace pellix::sqlplus
