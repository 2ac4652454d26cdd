#include "base/Reporter.h"

#include <cstdio>

namespace pellix {

void StderrReporter::showMessage(WindowHandle, std::string_view caption, std::string_view text)
{
    std::fprintf(stderr, "%.*s: %.*s\n", int(caption.size()), caption.data(), int(text.size()), text.data());
    std::fflush(stderr);
}

void RecordingReporter::showMessage(WindowHandle owner, std::string_view caption, std::string_view text)
{
    messages.push_back({owner, std::string(caption), std::string(text)});
}

std::vector<std::string> RecordingReporter::lines() const
{
    std::vector<std::string> out;
    out.reserve(messages.size());
    for (const auto& m : messages)
        out.push_back(m.caption + ": " + m.text);
    return out;
}

} // namespace pellix
