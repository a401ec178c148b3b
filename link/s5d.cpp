#include "link/s5d.h"

#include <algorithm>

#include "link/mc5.h"

namespace orvex {

namespace {

constexpr size_t kRecord = 128;

class S5dReader {
 public:
  S5dReader(std::span<const uint8_t> file, LinkError& error) : f_(file), error_(error) {}

  bool Run(std::vector<S5dBlock>& blocks) {
    if (f_.size() < kRecord) return Fail(LinkErrorKind::S5dTooShort);
    const std::span<const uint8_t> name = f_.subspan(0x08, 8);
    const size_t sections = f_[0x16];
    for (size_t i = 0; i < sections; ++i) {
      const size_t entry = 0x44 + 19 * i;
      uint16_t start = 0;
      if (!Le16(entry + 0x0F, start)) return Fail(LinkErrorKind::S5dSectionTableTruncated);
      if (!Section(static_cast<size_t>(start) * kRecord, name, blocks)) return false;
    }
    return true;
  }

 private:
  bool Fail(LinkErrorKind why) {
    error_ = why;
    return false;
  }
  bool Has(size_t at, size_t length) const { return at <= f_.size() && length <= f_.size() - at; }
  bool Le16(size_t at, uint16_t& value) const {
    if (!Has(at, 2)) return false;
    value = static_cast<uint16_t>(f_[at] | f_[at + 1] << 8);
    return true;
  }

  bool Section(size_t at, std::span<const uint8_t> name, std::vector<S5dBlock>& blocks) {
    if (!Has(at, 0x44)) return Fail(LinkErrorKind::S5dSectionOutside);
    if (!std::equal(name.begin(), name.end(), f_.begin() + static_cast<long>(at))) return Fail(LinkErrorKind::S5dBadSection);
    const uint8_t type = f_[at + 0x08];
    const char letter = Mc5TypeLetter(type);
    if (type > 0x3F || letter == '\0' || letter == 'S') return true;  // not listed
    const size_t count = f_[at + 0x16];
    // Uncertain: where the blocks start when a directory entry does not point
    // at its block: the first one after the section header, each next one at
    // the record after the end of the one before.
    size_t sequential = at + static_cast<size_t>(f_[at + 0x12]) * kRecord;
    for (size_t i = 0; i < count; ++i) {
      const size_t entry = at + 0x44 + 15 * i;
      uint16_t start = 0;
      if (!Has(entry, 15) || !Le16(entry + 0x0B, start)) return Fail(LinkErrorKind::S5dSectionDirectoryTruncated);
      const uint8_t number = f_[entry + 0x04];
      size_t block = at + static_cast<size_t>(start) * kRecord;
      BlockHeader h;
      if (!BlockAt(block, type, number, h)) {
        block = sequential;
        if (!BlockAt(block, type, number, h)) return Fail(LinkErrorKind::BadBlockHeader);
      }
      const size_t bodyBytes = (h.lengthWords - kBlockHeaderWords) * 2u;
      if (!Has(block + kBlockHeaderBytes, bodyBytes)) return Fail(LinkErrorKind::S5dBlockTruncated);
      // A block listed twice is taken once, which also bounds what a hostile
      // file can make us copy.
      const bool known = std::any_of(blocks.begin(), blocks.end(), [&](const S5dBlock& b) {
        return b.id.type == letter && b.id.number == h.number;
      });
      if (!known)
        blocks.push_back({{letter, h.number}, WordsFromBytes(f_.subspan(block + kBlockHeaderBytes, bodyBytes))});
      const size_t records = (kBlockHeaderBytes + bodyBytes + kRecord - 1) / kRecord;
      sequential = block + records * kRecord;
    }
    return true;
  }

  // A block header of the type and number at `at`.
  bool BlockAt(size_t at, uint8_t type, uint8_t number, BlockHeader& h) const {
    return Has(at, kBlockHeaderBytes) && DecodeHeader(f_.subspan(at, kBlockHeaderBytes), h) &&
           (h.type & 0x3F) == type && h.number == number;
  }

  std::span<const uint8_t> f_;
  LinkError& error_;
};

}  // namespace

bool ReadS5dBlocks(std::span<const uint8_t> file, std::vector<S5dBlock>& blocks, LinkError& error) {
  blocks.clear();
  return S5dReader(file, error).Run(blocks);
}

}  // namespace orvex
