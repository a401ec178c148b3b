// Automatic syntax formatting: brings the statement part of a line into the fixed
// column layout of the instruction table (mnemonic, operand type, parameter),
// separating tokens typed without blanks. A line that cannot be matched comes
// back exactly as typed.
#pragma once

#include <string>
#include <string_view>

namespace orvex {

// Line in (at most 255 characters), formatted line out (at most 255 characters).
std::string StatementFormatter(std::string_view line);

}  // namespace orvex
