// S5D program files, read defensively: every length and offset is checked
// against the file, so that a truncated or hostile file gives a failure and
// never a read outside it.
//
// Layout (little-endian fields, blocks big-endian as in the controller): 128-byte
// records; the file header holds the number of sections at 16 and a 19-byte
// entry per section from 44 with the section type at +05 and its start record at
// +0F. A section holds the block type at 08, its directory entry count at 16 and
// 15-byte entries from 44 with the block number at +04 and the block's start
// record relative to the section at +0B. Each block begins with its 10-byte
// header. Only OB, PB, FB and DB sections are listed.
//
// Certain: the records, the names, the sections per block type, the blocks on
// record boundaries with their headers. Uncertain (one description each, or a
// sample file): the file header's fields, the section header's fields, the
// directory entry's fields and the blocks' order when an entry does not point
// at its block. Data blocks keep their words; the formats of a data block's
// preheader are not read, its words are shown as KH.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "blocks/block_file.h"
#include "link/link_error.h"

namespace orvex {

struct S5dBlock {
  BlockId id;
  std::vector<uint16_t> body;  // the words after the header
};

// Every listed block of an S5D file, in section and directory order; a type
// and number listed again is taken once.
bool ReadS5dBlocks(std::span<const uint8_t> file, std::vector<S5dBlock>& blocks, LinkError& error);

}  // namespace orvex
