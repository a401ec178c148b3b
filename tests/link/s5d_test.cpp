// S5D program files: the directory, the conversion into block files, and files
// that are truncated or lie about their lengths and offsets.
#include "link/s5d.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <random>

#include "blocks/block_file.h"
#include "link/as511_link.h"
#include "platform/file_service.h"
#include "s5d_writer.h"

namespace orvex {
namespace {

namespace fs = std::filesystem;

// EXPECT_TRUE and not ASSERT_TRUE, because gtest's fatal assertions cannot be used in a function
// that returns a value. If encoding fails, the test is marked failed but goes on with whatever
// words holds.
std::vector<uint16_t> Encoded(std::string_view text, bool fb = false) {
  ParseOptions options;
  std::vector<uint16_t> words;
  std::string error;
  EXPECT_TRUE(EncodeStatements(ParseBlockText(text, options), fb, 3, words, error)) << error;
  return words;
}

// PB 1, an SB (not listed), OB 1, DB 10 and FB 3.
test::S5dWriter Sample() {
  // The order of these calls matters to the tests below. PB 7 is added after other types, to show
  // that the listing groups blocks by type, and FB 3 comes last because the truncation test
  // computes the end of the data from its length.
  test::S5dWriter w;
  w.Add(kMc5TypePB, 1, Encoded("U E 0.0\n= A 4.0\nBE"));
  w.Add(kMc5TypeSB, 2, Encoded("BE"));
  w.Add(kMc5TypeOB, 1, Encoded("SPA PB 1\nBE"));
  w.Add(kMc5TypeDB, 10, {0x0005, 0x1234, 0xFFFF});
  w.Add(kMc5TypePB, 7, Encoded("L KF 100\nT MW 2\nBE"));
  w.Add(kMc5TypeFB, 3, Encoded("L DW 0\nBE", true));
  return w;
}

// error is filled from the LinkError after a success too, so it has meaning only when the result
// is false.
bool Read(const std::vector<uint8_t>& file, std::vector<S5dBlock>& blocks, std::string& error) {
  LinkError why;
  const bool read = ReadS5dBlocks(file, blocks, why);
  error = LinkErrorText(why);
  return read;
}

TEST(S5d, ListsTheCodeAndDataBlocksOfEverySection) {
  std::vector<S5dBlock> blocks;
  std::string error;
  ASSERT_TRUE(Read(Sample().Bytes(), blocks, error)) << error;
  std::string listed;
  for (const S5dBlock& b : blocks) {
    listed += b.id.type;
    listed += std::to_string(b.id.number);
    listed += ' ';
  }
  // Types come in the order they were first added, and PB 7 joins PB 1 although four blocks were
  // added between or before it. The index 3 used below is therefore DB 10.
  EXPECT_EQ(listed, "P1 P7 O1 D10 F3 ");
  EXPECT_EQ(blocks[3].body, (std::vector<uint16_t>{0x0005, 0x1234, 0xFFFF}));
  EXPECT_EQ(blocks[0].body, Encoded("U E 0.0\n= A 4.0\nBE"));
}

TEST(S5d, EveryShorterFileFails) {
  const std::vector<uint8_t> file = Sample().Bytes();
  // The last block (FB 3: header and 7 words) ends 24 bytes into its record.
  const size_t end = file.size() - test::S5dWriter::kRecord + kBlockHeaderBytes + 2 * 7;
  for (size_t length = 0; length < file.size(); ++length) {
    std::vector<S5dBlock> blocks;
    std::string error;
    const std::vector<uint8_t> part(file.begin(), file.begin() + static_cast<long>(length));
    // The last record is padded after FB 3, so a cut inside that padding loses nothing and must
    // still read. With a 10-byte header and 7 words, 10 + 14 = 24 bytes of the record are needed:
    // 23 fail, 24 succeed. A longer last block in Sample() changes this sum.
    EXPECT_EQ(Read(part, blocks, error), length >= end) << length;
    if (length < end) {
      EXPECT_FALSE(error.empty()) << length;
    }
  }
}

TEST(S5d, FieldsThatPointOutsideTheFileFail) {
  struct Case {
    const char* name;
    size_t at;
    std::vector<uint8_t> bytes;
    const char* error;  // "" any message; nullptr: read as it is
  };
  const std::vector<uint8_t> good = Sample().Bytes();
  // The section's start is stored low byte first and counted in records: bytes 02 01 would mean
  // record 0x0102 = 258. The start of its first block is counted in records from the section, not
  // from the file.
  const size_t section = (good[0x44 + 0x0F] | good[0x44 + 0x10] << 8) * test::S5dWriter::kRecord;
  const size_t firstBlock = section + good[section + 0x12] * test::S5dWriter::kRecord;
  // Lengths in a block header are stored high byte first, so 00 03 is 3, too short to cover the
  // header itself. The block number 9 fails because the directory entry still says PB 1.
  for (const Case& c : {
           Case{"section start", 0x44 + 0x0F, {0xFF, 0xFF}, "Sección fuera del archivo"},
           Case{"section count", 0x16, {0xFF}, ""},
           Case{"section name", section + 3, {'X'}, "Sección errónea"},
           Case{"entry count", section + 0x16, {0xFF}, ""},
           Case{"block start and order", section + 0x44 + 0x0B, {0xFF, 0xFF}, nullptr},
           Case{"block length", firstBlock + 8, {0xFF, 0xFF}, "Módulo truncado"},
           Case{"length inside the header", firstBlock + 8, {0x00, 0x03}, "Cabecera de módulo errónea"},
           Case{"block number", firstBlock + 3, {9}, "Cabecera de módulo errónea"},
       }) {
    std::vector<uint8_t> file = good;
    // Bytes are overwritten in place and the file keeps its size, so a failure comes from the
    // changed field and not from truncation.
    std::copy(c.bytes.begin(), c.bytes.end(), file.begin() + static_cast<long>(c.at));
    std::vector<S5dBlock> blocks;
    std::string error;
    // The null test must come before *c.error is read below; an empty string still demands a
    // failure, with any message.
    if (c.error) {
      EXPECT_FALSE(Read(file, blocks, error)) << c.name;
      EXPECT_FALSE(error.empty()) << c.name;
      if (*c.error) {
        EXPECT_EQ(error, c.error) << c.name;
      }
    } else {
      // An entry that does not point at its block: found in record order.
      EXPECT_TRUE(Read(file, blocks, error)) << c.name << ": " << error;
      // Sample() adds six blocks, and the SB is not listed.
      EXPECT_EQ(blocks.size(), 5u) << c.name;
    }
  }
  // Any byte changed anywhere: an answer, never a read outside the file.
  std::mt19937 random(11);
  // The fixed seed gives the same 2000 files on every run, so a failing round can be repeated. Up
  // to four bytes change, as positions may coincide.
  for (int round = 0; round < 2000; ++round) {
    std::vector<uint8_t> file = good;
    for (int k = 0; k < 4; ++k) file[random() % file.size()] = static_cast<uint8_t>(random());
    std::vector<S5dBlock> blocks;
    std::string error;
    // Both results are accepted, since a change may fall in padding or in a block's body and leave
    // the file readable. A failure must still give its reason.
    if (!Read(file, blocks, error)) {
      EXPECT_FALSE(error.empty());
    }
  }
}

TEST(S5d, ConvertsBlocksIntoBlockFiles) {
  const fs::path dir = fs::temp_directory_path() / ("orvex-s5d-" + std::to_string(getpid()));
  fs::create_directories(dir);
  const std::string motor = *FileService::Current().Read(std::string(ORVEX_SOURCE_DIR) + "/examples/motor/MOTOR.O01");
  test::S5dWriter w("MOTOR@ST");
  w.Add(kMc5TypeOB, 1, Encoded(motor));
  w.Add(kMc5TypeDB, 2, {0x0005, 0xFFFE});
  const std::vector<uint8_t> bytes = w.Bytes();
  const std::string s5d = (dir / "MOTOR@ST.S5D").string();
  ASSERT_TRUE(FileService::Current().Write(s5d, std::string(bytes.begin(), bytes.end())));

  As511Link link{LinkPorts{}};
  std::string text;
  ASSERT_TRUE(link.ReadS5DDirectory(s5d, text, 255)) << LinkErrorText(link.LastError());
  // Each entry takes five characters: a space, the type letter and the number padded to three
  // places.
  EXPECT_EQ(text, " O  1 D  2");
  ASSERT_TRUE(link.ConvertS5D(s5d, (dir / "M.O01").string(), "O01")) << LinkErrorText(link.LastError());
  ParseOptions options;
  std::vector<StatementLine> back = ParseBlockText(*FileService::Current().Read(dir / "M.O01"), options);
  std::vector<StatementLine> original = ParseBlockText(motor, options);
  // Lines without an operation, such as comments, are not encoded into the block, so they cannot
  // come back. Left in, they would upset the count and the pairing by index.
  std::erase_if(original, [](const StatementLine& l) { return !l.operation; });
  // Fatal, because the loop indexes both lists with the size of one.
  ASSERT_EQ(back.size(), original.size());
  for (size_t i = 0; i < back.size(); ++i) {
    EXPECT_EQ(back[i].operation, original[i].operation) << i;
    EXPECT_EQ(back[i].operandArea, original[i].operandArea) << i;
    EXPECT_EQ(back[i].operandAddress, original[i].operandAddress) << i;
  }
  ASSERT_TRUE(link.ConvertS5D(s5d, (dir / "M.D02").string(), "D02")) << LinkErrorText(link.LastError());
  // Data words are written one per line with their index from 0, as four hexadecimal digits, and
  // lines end in CR LF.
  EXPECT_EQ(*FileService::Current().Read(dir / "M.D02"), "   0:  KH = 0005\r\n   1:  KH = FFFE\r\n");

  EXPECT_FALSE(link.ConvertS5D(s5d, (dir / "M.P01").string(), "P01"));
  EXPECT_EQ(LinkErrorText(link.LastError()), "El módulo PB  1 no está en " + s5d);
  // A failed conversion must not leave an output file behind, not even an empty one.
  EXPECT_FALSE(fs::exists(dir / "M.P01"));
  EXPECT_FALSE(link.ReadS5DDirectory((dir / "NADA.S5D").string(), text, 255));
  EXPECT_EQ(LinkErrorText(link.LastError()), "No se puede leer " + (dir / "NADA.S5D").string());
  fs::remove_all(dir);
}

}  // namespace
}  // namespace orvex
