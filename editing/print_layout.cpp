#include "editing/print_layout.h"

#include "editing/block_selection.h"

namespace orvex {

namespace {

constexpr int kLinesPerPage = 63;
constexpr int kLastLinePosition = 66;
constexpr int kAverageWidth = 28;

std::string RightAligned(int value, size_t width) {
  std::string text = std::to_string(value);
  if (text.size() < width) text.insert(0, width - text.size(), ' ');
  return text;
}

// The state that one print command carries from block to block.
class BlockPrinter {
 public:
  BlockPrinter(PrintDevice& device, const PrintOptions& options, const PrintDate& date,
               std::string_view programName, const ParseOptions& parsing)
      : device_(device), options_(options), date_(date), program_(programName),
        parsing_(parsing) {}

  void Print(const BlockRecord& block, int totalPages);

  int linePosition = 1;
  int pageNumber = 1;

 private:
  void ChooseFonts();
  void Header();
  void Title(const BlockRecord& block);

  PrintDevice& device_;
  const PrintOptions& options_;
  const PrintDate& date_;
  std::string_view program_;
  const ParseOptions& parsing_;
  PrintFont normal_;
  PrintFont rotated_;
  int pitch_ = 0;
  int pages_ = 1;
};

// The height grows from 10 until the average character is 28 units wide.
void BlockPrinter::ChooseFonts() {
  normal_ = PrintFont{};
  for (normal_.height = 10;; ++normal_.height) {
    device_.SelectFont(normal_);
    // A device whose fonts never get that wide still prints, with its widest.
    if (device_.AverageCharWidth() >= kAverageWidth || normal_.height >= 2000) break;
  }
  pitch_ = normal_.height + 3;
  rotated_ = normal_;
  rotated_.escapement = 900;
}

void BlockPrinter::Header() {
  if (options_.date) {
    device_.SelectFont(rotated_);
    device_.TextOut(100, 300, PrintDateText(date_));
  }
  device_.SelectFont(normal_);
  if (options_.pageNumbers) {
    const std::string text = "Pag " + RightAligned(pageNumber, 2) + "/" + std::to_string(pages_);
    const TextSize size = device_.TextExtent(text);
    device_.TextOut(device_.PageWidth() - 30 - size.width, 10, text);
  }
}

void BlockPrinter::Title(const BlockRecord& block) {
  device_.SelectFont(normal_);
  // "Módulo" in Windows-1252.
  const std::string text = std::string(program_) + ": M\xF3" "dulo " +
                           BlockTypeName(block.Type()) + " " + RightAligned(block.Number(), 3);
  const TextSize size = device_.TextExtent(text);
  const int x0 = (device_.PageWidth() - size.width) / 2;
  // The title takes the two line positions p and p + 1 on the lines' own pitch,
  // so that after a block it stands below that block's last line and above its
  // own first one, however tall the device's font.
  const int top = (linePosition - 1) * pitch_;
  device_.Rectangle(x0 - 10, top + 5, x0 + size.width + 5, top + 15 + size.height);
  device_.TextOut(x0, top + 10, text);
  linePosition += 2;
}

void BlockPrinter::Print(const BlockRecord& block, int totalPages) {
  ChooseFonts();
  pages_ = totalPages != 0 ? totalPages : block.LineCount() / kLinesPerPage + 1;
  if (linePosition == 1) Header();
  Title(block);
  for (int i = 1; i <= block.LineCount(); ++i) {
    std::string text = options_.lineNumbers ? RightAligned(i, 4) + "." : std::string(" ");
    text += RenderStatementLine(block.Line(i), parsing_);
    device_.SelectFont(normal_);
    device_.TextOut(200, (linePosition - 2) * pitch_ + 30, text);
    if (++linePosition > kLastLinePosition) {
      device_.EndPage();
      linePosition = 3;
      ++pageNumber;
      device_.StartPage();
      Header();
    }
  }
}

}  // namespace

std::string PrintDateText(const PrintDate& date) {
  return RightAligned(date.day, 2) + "/" + RightAligned(date.month, 2) + "/" +
         std::to_string(date.year);
}

bool PrintBlocks(PrintDevice& device, const BlockStore& store, const BlockDirectory& selection,
                 std::string_view programName, const PrintOptions& options, const PrintDate& date,
                 const ParseOptions& parsing) {
  std::vector<const BlockRecord*> blocks;
  for (int k = 0; k < 4; ++k) {
    const DirectoryColumn& column = selection.columns[static_cast<size_t>(k)];
    for (int i = 0; i < column.count && i < DirectoryColumn::kEntries; ++i) {
      const DirectoryEntry& entry = column.entries[static_cast<size_t>(i)];
      if (!entry.selected || entry.number == -1) continue;
      if (const BlockRecord* block = store.Find(ColumnTypeLetter(k), entry.number))
        blocks.push_back(block);
    }
  }
  if (!device.StartDocument()) return false;
  device.StartPage();
  int totalPages = 0;
  if (!options.oneBlockPerPage) {
    int lines = 0;
    for (const BlockRecord* block : blocks) lines += block->LineCount() + 2;
    totalPages = lines / kLinesPerPage + 1;
  }
  BlockPrinter printer(device, options, date, programName, parsing);
  for (const BlockRecord* block : blocks) {
    printer.Print(*block, totalPages);
    if (options.oneBlockPerPage) {
      device.EndPage();
      device.StartPage();
      printer.linePosition = 1;
      printer.pageNumber = 1;
    }
  }
  if (!options.oneBlockPerPage) device.EndPage();
  device.EndDocument();
  return true;
}

}  // namespace orvex
