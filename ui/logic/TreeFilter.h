// The filter of the task tree: which tasks a typed text keeps. Widget-free,
// so the rule is tested as a table; the tree applies it to its items.
#pragma once

#include <string_view>

namespace pellix {

// True when the filter keeps nothing out: empty or blanks only. The tree
// then looks exactly as it did before any filtering.
bool IsEmptyTreeFilter(std::string_view filter);

// True when a task stays in the tree under `filter`: its label or its
// category contains the filter text (without its leading and trailing
// blanks), ASCII case ignored. An empty filter keeps every task. All three
// are the texts as shown (UTF-8).
bool TaskMatchesTreeFilter(std::string_view filter, std::string_view category, std::string_view label);

} // namespace pellix
