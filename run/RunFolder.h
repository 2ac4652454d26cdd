// Where the files of one run live. The current directory serves when only
// the user can write it (the run writes its files there, byte for byte as it
// always did); a directory that another account can write or owns is never
// trusted with the password files: the run then goes through a private
// folder of its own (0700, under $XDG_RUNTIME_DIR or a private temporary
// folder), removed with everything in it when the run ends. Each private
// folder is new and unique, so several runs can go on at once.
#pragma once

#include <memory>
#include <string>
#include <string_view>

namespace pellix {

// Why other accounts can reach `dir` ("writable by every account", ...), or
// empty when only the user (or root) can change what it holds.
std::string SharedFolderReason(const std::string& dir);

class RunFolder {
public:
    // The current directory itself.
    RunFolder() = default;
    ~RunFolder();
    RunFolder(const RunFolder&) = delete;
    RunFolder& operator=(const RunFolder&) = delete;

    // A new private folder; nullptr with `error` set when none can be made.
    static std::unique_ptr<RunFolder> CreatePrivate(std::string& error);

    bool isPrivate() const { return !m_dir.empty(); }
    // The folder's absolute path; empty for the current directory.
    const std::string& directory() const { return m_dir; }
    // The path of a run file: the bare name in the current directory.
    std::string path(const char* name) const;
    // Removes a private folder and what it holds now (also called by the destructor).
    void remove();

private:
    std::string m_dir;
};

// Writes `bytes` to a new owner-only file at `path` (an earlier file of that
// name is removed first, and neither a link nor a file someone else made is
// written through). Returns 0, or the error number; a failed write leaves
// no file.
int WritePrivateFile(const std::string& path, std::string_view bytes);

// The absolute form of a file name the catalogue gives relative to the
// current directory, for a run that goes on elsewhere. Absolute and empty
// names are returned unchanged.
std::string ResolveFromCurrentDirectory(const std::string& name);

} // namespace pellix
