// The Oracle key HKEY_LOCAL_MACHINE\SOFTWARE\ORACLE, read from a file in the
// Windows registry export format ("REGEDIT4" or "Windows Registry Editor
// Version 5.00", ANSI/UTF-8 or UTF-16LE with its byte-order mark).
#pragma once

#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace pellix {

// Where the registry file lives: $PELLIX_REGISTRY, else /etc/pellix/registry.reg.
std::string registryFilePath();

class RegistryFile {
public:
    // Loads the string values of HKEY_LOCAL_MACHINE\SOFTWARE\ORACLE from
    // `path`. A missing or unreadable file, or a file without that key,
    // leaves the key absent.
    bool load(const std::string& path);
    bool hasKey() const { return m_hasKey; }

    // A string value as the Windows call returns it into a buffer of
    // `bufferSize` bytes: missing when absent or when the value needs more
    // than `bufferSize` bytes with its NUL.
    std::optional<std::string> queryValue(const std::string& name, std::size_t bufferSize = 200) const;

private:
    bool m_hasKey = false;
    std::vector<std::pair<std::string, std::string>> m_values;
};

} // namespace pellix
