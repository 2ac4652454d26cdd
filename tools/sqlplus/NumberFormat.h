// Oracle number display: format models (TO_CHAR, COLUMN ... FORMAT) and the
// NUMWIDTH default layout. Shared by the engines and the formatter.
#pragma once

#include <string>
#include <string_view>

namespace pellix::sqlplus {

// A number given as decimal text ("12", "-0.5", "1.5e+20"); false when the
// text is not a number.
bool parseNumber(std::string_view text, long double& value);

// SQL*Plus's default layout of a number in `width` characters: as many
// digits as fit, ".5" without its leading zero, scientific notation when the
// integer part does not fit, '#' when nothing fits. No padding.
std::string formatNumberDefault(std::string_view text, int width);

// A number format model (9 0 , . G D $ S MI FM B). `ok` false means the
// model is not one we understand. Width is what SQL*Plus reserves for it.
struct NumberModel {
    bool ok = false;
    bool fillMode = false;      // FM: no padding
    bool leadingSign = false;   // S at the start
    bool trailingSign = false;  // S at the end
    bool trailingMinus = false; // MI
    bool dollar = false;
    bool blankZero = false; // B
    int intDigits = 0;      // 9/0 positions before the decimal point
    int fracDigits = 0;
    int firstZero = -1;     // index among intDigits (from the left) of the first forced 0
    std::string intPattern; // the integer part of the model: 9, 0 and ','
    bool hasPoint = false;
    int width() const;
};
NumberModel parseNumberModel(std::string_view model);

// Applies a model as TO_CHAR does: the sign slot is a blank for positive
// numbers; a number that does not fit gives '#' over the whole width.
std::string applyNumberModel(long double value, const NumberModel& model);

} // namespace pellix::sqlplus
