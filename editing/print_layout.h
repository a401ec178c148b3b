// The printout of a program's blocks: a header with the date and the page
// number, a framed title per block and its rendered lines, 63 lines to a page,
// on a PrintDevice.
#pragma once

#include <string>
#include <string_view>

#include "blocks/block_store.h"
#include "editing/print_device.h"
#include "blocks/statement_line.h"

namespace orvex {

struct PrintOptions {
  bool oneBlockPerPage = true;
  bool lineNumbers = true;
  bool pageNumbers = true;
  bool date = true;
};

struct PrintDate {
  int day = 1, month = 1, year = 2000;
};

// " 5/ 3/1999": day and month right-aligned in 2 characters.
std::string PrintDateText(const PrintDate& date);

// Prints every selected block of the directory, columns OB, PB, FB, DB, each in
// column order, as one document. False when the document could not be started.
bool PrintBlocks(PrintDevice& device, const BlockStore& store, const BlockDirectory& selection,
                 std::string_view programName, const PrintOptions& options, const PrintDate& date,
                 const ParseOptions& parsing);

}  // namespace orvex
