// Reading a run's output within a memory cap. A result larger than the cap
// is shown up to the cap (whole lines), followed by one line saying that it
// was cut and how large the output was; a reading that runs out of memory
// gives a smaller part or a message, never an abort.
#pragma once

#include <cstdint>
#include <string>

namespace pellix {

// What is kept of an output by default, and the variable that changes it
// (bytes, or with a K, M or G suffix).
inline constexpr std::uint64_t kDefaultOutputCap = 256ull * 1024 * 1024;
inline constexpr const char* kOutputCapVariable = "PELLIX_MAX_OUTPUT";

// The cap in force: `configured` when not 0, else $PELLIX_MAX_OUTPUT when it
// is a sound size, else kDefaultOutputCap.
std::uint64_t OutputCap(std::uint64_t configured = 0);

// The last line of a cut result: "The output was cut: only its first %llu
// bytes of %llu are shown".
std::string OutputCutLine(std::uint64_t shown, std::uint64_t total);

// The filtered result of the output file at `path` (FilterOutputFile), with
// at most `cap` bytes of it read.
std::string ReadRunOutput(const std::string& path, std::uint64_t cap);

} // namespace pellix
