#pragma once

namespace pellix::ui {

// Registers the icons compiled into the program (res/pellix.qrc). The
// resources live in a static library, so nothing registers them by itself.
void InitResources();

} // namespace pellix::ui
