// Text for a terminal: control characters shown as `less` shows them instead
// of obeyed, so data can never move the cursor, change the title or answer
// back through the terminal.
#pragma once

#include <string>
#include <string_view>

namespace pellix {

// C0 controls other than TAB and LF become ^@ .. ^_, DEL becomes ^?, C1
// controls become <U+0080> .. <U+009F> when UTF-8 encoded and <80> .. <9F>
// as lone bytes. Everything else (UTF-8 text, Windows-1252 bytes) is kept.
std::string VisibleControls(std::string_view bytes);

} // namespace pellix
