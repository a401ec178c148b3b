// A small writer of S5D program files in the layout the reader expects
// (link/s5d.h), for tests and the fuzzer's seeds: a file header, one section
// per block type with its directory, each block on a record boundary.
#pragma once

#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>

#include "link/mc5.h"

namespace orvex::test {

struct S5dWriterBlock {
  uint8_t type;  // block type code (kMc5TypePB, ...)
  uint8_t number;
  std::vector<uint16_t> body;
};

// `Add` only collects blocks; `Bytes` lays out the whole file from them each time it is called and
// changes nothing in the writer, so more blocks may be added afterwards.
class S5dWriter {
 public:
  static constexpr size_t kRecord = 128;

  // The name field is exactly 8 bytes: shorter names are padded with spaces and longer ones cut,
  // so `Name` can copy it without checking a length.
  explicit S5dWriter(std::string name = "TEST@@ST") : name_(std::move(name)) { name_.resize(8, ' '); }

  // Blocks of one type form one section, in the order the types first appear.
  void Add(uint8_t type, uint8_t number, std::vector<uint16_t> body) {
    blocks_.push_back({type, number, std::move(body)});
  }

  std::vector<uint8_t> Bytes() const {
    std::vector<uint8_t> types;
    for (const S5dWriterBlock& b : blocks_)
      if (std::find(types.begin(), types.end(), b.type) == types.end()) types.push_back(b.type);
    const size_t headerRecords = Records(0x44 + 19 * types.size());
    std::vector<uint8_t> file(headerRecords * kRecord, 0);
    file[0] = 0x01;
    Name(file, 0x08);
    file[0x12] = static_cast<uint8_t>(headerRecords);
    file[0x16] = static_cast<uint8_t>(types.size());
    for (size_t s = 0; s < types.size(); ++s) {
      // The pointers lead into `blocks_`, which stays unchanged while `Bytes` runs.
      std::vector<const S5dWriterBlock*> members;
      for (const S5dWriterBlock& b : blocks_)
        if (b.type == types[s]) members.push_back(&b);
      // Exact, because the header and each section appended so far are whole records long.
      const size_t sectionRecord = file.size() / kRecord;
      const size_t sectionHeader = Records(0x44 + 15 * members.size());
      std::vector<uint8_t> section(sectionHeader * kRecord, 0);
      Name(section, 0);
      section[0x08] = types[s];
      section[0x12] = static_cast<uint8_t>(sectionHeader);
      section[0x16] = static_cast<uint8_t>(members.size());
      for (size_t i = 0; i < members.size(); ++i) {
        const S5dWriterBlock& b = *members[i];
        const size_t entry = 0x44 + 15 * i;
        // Links each entry to the next by index, with 0xFFFF at the end. Two PBs give 1 and then
        // 0xFFFF.
        Le16(section, entry, i + 1 < members.size() ? static_cast<uint16_t>(i + 1) : 0xFFFF);
        section[entry + 0x04] = b.number;
        // The directory counts bytes while the block's own header counts words. A DB of 3 words
        // has 10 + 6 = 16 bytes here and 8 words there.
        const size_t bytes = kBlockHeaderBytes + 2 * b.body.size();
        Le16(section, entry + 0x09, static_cast<uint16_t>(bytes));
        // Counted from the start of the section, not of the file. It must be taken before the
        // block is appended, while the section still ends where the block will begin.
        Le16(section, entry + 0x0B, static_cast<uint16_t>(section.size() / kRecord));
        const auto header = EncodeHeader({b.type, b.number, 0, static_cast<uint16_t>(kBlockHeaderWords + b.body.size())});
        section.insert(section.end(), header.begin(), header.end());
        const std::vector<uint8_t> body = BytesFromWords(b.body);
        section.insert(section.end(), body.begin(), body.end());
        // Padding to a full record keeps the next block's start a whole record number.
        section.resize(Records(section.size()) * kRecord, 0);
      }
      // Known only now that the blocks are in place.
      Le16(section, 0x14, static_cast<uint16_t>(section.size() / kRecord));
      const size_t entry = 0x44 + 19 * s;
      file[entry + 0x05] = types[s];
      Le16(file, entry + 0x0D, static_cast<uint16_t>(section.size() / kRecord));
      Le16(file, entry + 0x0F, static_cast<uint16_t>(sectionRecord));
      file.insert(file.end(), section.begin(), section.end());
    }
    Le16(file, 0x14, static_cast<uint16_t>(file.size() / kRecord));
    return file;
  }

 private:
  // Rounds up to whole records: 163 bytes give (163 + 127) / 128 = 2, and 128 bytes give 1.
  static size_t Records(size_t bytes) { return (bytes + kRecord - 1) / kRecord; }
  // Low byte first, unlike the words of a block body, which `BytesFromWords` produces. Both target
  // bytes must already exist.
  static void Le16(std::vector<uint8_t>& b, size_t at, uint16_t v) {
    b[at] = static_cast<uint8_t>(v);
    b[at + 1] = static_cast<uint8_t>(v >> 8);
  }
  void Name(std::vector<uint8_t>& b, size_t at) const { std::copy(name_.begin(), name_.end(), b.begin() + static_cast<long>(at)); }

  std::string name_;
  std::vector<S5dWriterBlock> blocks_;
};

}  // namespace orvex::test
