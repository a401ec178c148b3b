#include "blocks/data_block_file.h"

#include "blocks/block_file.h"
#include "blocks/codepage.h"
#include "blocks/decode.h"
#include "blocks/label_table.h"
#include "blocks/statement_line.h"
#include "memory/operand_area.h"
#include "platform/file_service.h"

namespace orvex {

namespace fs = std::filesystem;

namespace {

enum class LineKind { Empty, Word, Bad };

// One line of a data-block file: a constant is decoded as the operand of a load
// (L KF +100), by the same rules and with the same range checks.
LineKind DataWord(std::string_view text, int16_t& word) {
  ParseOptions options;
  StatementLine parsed = ParseStatementLine(text, options);
  // A block received from a controller writes its words with an equals sign
  // between format and value ("   0:  KH = 0005"): the same constant.
  if (parsed.operandArea == "=" && parsed.operandAddress) {
    parsed.operandArea = parsed.operandAddress;
    parsed.operandAddress.reset();
  }
  if (!parsed.operation) return parsed.comment && parsed.comment->front() != ';' ? LineKind::Bad
                                                                                   : LineKind::Empty;
  if (!parsed.operandArea || parsed.operandAddress || (parsed.comment && parsed.comment->front() != ';'))
    return LineKind::Bad;
  const Area area = AreaFromToken(*parsed.operation);
  if (InfoOf(area).access != Access::Constant || area == Area::BF) return LineKind::Bad;
  StatementLine load;
  load.operation = "L";
  load.operandArea = parsed.operation;
  load.operandAddress = parsed.operandArea;
  static const std::vector<StatementLine> kNoLines;
  const Code code = DecodeLine(load, LabelTable(kNoLines));
  if (code.resolvedError || code.direct != Code::kDirectConstant) return LineKind::Bad;
  word = static_cast<int16_t>(code.resolved);
  return LineKind::Word;
}

}  // namespace

DataBlockWords ParseDataBlockText(std::string_view text) {
  DataBlockWords result;
  int number = 0;
  for (const std::string& line : SplitLines(text)) {
    // Blank and comment lines count for errorLine but not for a word's position, and a label such
    // as 0: does not set that position either.
    ++number;
    int16_t word = 0;
    switch (DataWord(line, word)) {
      case LineKind::Empty:
        break;
      case LineKind::Word:
        result.words.push_back(word);
        break;
      case LineKind::Bad:
        result.words.clear();
        result.errorLine = number;
        result.errorText = Cp1252ToUtf8(line);
        return result;
    }
  }
  return result;
}

std::vector<DataBlockFile> ReadDataBlockFiles(const fs::path& dir, std::string_view programName) {
  std::vector<DataBlockFile> files;
  for (const ProgramFile& file : ProgramBlockFiles(dir, programName)) {
    if (file.id.type != 'D') continue;
    const std::optional<std::string> text = FileService::Current().Read(file.path);
    if (!text) continue;
    files.push_back({file.id.number, file.path, ParseDataBlockText(*text)});
  }
  return files;
}

}  // namespace orvex
