#include "blocks/statement_formatter.h"

namespace orvex {

std::string StatementFormatter(std::string_view line) { return std::string(line); }

}  // namespace orvex
