// Automatic syntax formatting: brings the statement part of a line into the fixed
// column layout of the instruction table (mnemonic, operand type, parameter),
// separating tokens typed without blanks. A line that cannot be matched comes
// back exactly as typed.
#pragma once

#include <string>
#include <string_view>

namespace orvex {

// Line in (at most 255 characters; a longer line counts with its first 255),
// formatted line out (at most 255 characters).
//
// The line splits at its first ":" and its first ";" into label part, statement
// part and comment part. Only the statement part (its first 40 characters) is
// rebuilt, upper-cased, as mnemonic from column 1, operand type from column 5
// and parameter from column 9, padded with blanks; label and comment keep their
// text and case. When the statement as typed matches no table entry, blanks are
// inserted at pairs of positions until one trial does.
std::string StatementFormatter(std::string_view line);

}  // namespace orvex
