/*
 * Decides which tasks the tree's typed filter keeps, by a lowered substring search of label and
 * category.
 */
#include "ui/logic/TreeFilter.h"

#include "base/Strings.h"

#include <string>

namespace pellix {

bool IsEmptyTreeFilter(std::string_view filter) { return isBlankText(filter); }

bool TaskMatchesTreeFilter(std::string_view filter, std::string_view category, std::string_view label)
{
    // A filter of blanks only trims to empty, so it keeps every task.
    const std::string wanted = toLower(trim(filter));
    if (wanted.empty())
        return true;
    return toLower(label).find(wanted) != std::string::npos || toLower(category).find(wanted) != std::string::npos;
}

} // namespace pellix
