/*
 * Builds the status text from the waiting text, the seconds (clamped at zero) and a fixed cancel
 * hint.
 */
#include "ui/logic/RunStatus.h"

namespace pellix {

std::string RunStatusText(std::string_view waiting, long seconds)
{
    std::string out(waiting);
    out += ' ';
    out += std::to_string(seconds < 0 ? 0 : seconds);
    out += " s \xE2\x80\x94 Esc cancels";
    return out;
}

} // namespace pellix
