#pragma once
// The checked reads of a dialog's or form's data exchange: a control's text becomes a number only
// when the whole text is one; otherwise the read is refused with the text the user is shown.
#include <string>
#include <string_view>

namespace ddx {

// A decimal number, blanks allowed around it (no "inf", "nan" or hexadecimal): "Please enter a number."
bool ReadNumber(std::string_view text, double& value, std::string& error);
// A value outside [min, max]: "Please enter a number between %s and %s." (the bounds as "%.15g").
bool CheckRange(double value, double min, double max, std::string& error);
// A decimal integer that fits an int, blanks allowed around it: "Please enter an integer."
bool ReadInteger(std::string_view text, int& value, std::string& error);

} // namespace ddx
