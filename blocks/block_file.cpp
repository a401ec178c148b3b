#include "blocks/block_file.h"

#include <algorithm>
#include <memory>

#include "blocks/parameters.h"
#include "blocks/statement_formatter.h"
#include "platform/file_service.h"
#include "memory/operand.h"

namespace orvex {

namespace fs = std::filesystem;

std::string HexByteText(int value) {
  const auto b = static_cast<unsigned>(value) & 0xFFu;
  return {kHexDigits[b >> 4], kHexDigits[b & 0xF]};
}

HexValue HexTextValue(std::string_view text) {
  if (text.size() > 4) return {0, false};
  HexValue result;
  for (char c : text) {
    result.value *= 16;
    const int digit = UpperHexDigit(c);
    if (digit >= 0)
      result.value += digit;
    else
      result.valid = false;
  }
  return result;
}

namespace {
bool IsHexDigit(char c) { return UpperHexDigit(c) >= 0; }
}  // namespace

std::optional<BlockId> BlockIdFromFileName(std::string_view fileName) {
  const std::string name = UpperAscii(fileName);
  const size_t dot = name.rfind('.');
  if (dot == std::string::npos || name.size() - dot != 4) return std::nullopt;
  const char type = name[dot + 1];
  if (std::string_view("DFOPS").find(type) == std::string_view::npos) return std::nullopt;
  if (!IsHexDigit(name[dot + 2]) || !IsHexDigit(name[dot + 3])) return std::nullopt;
  return BlockId{type, HexTextValue(name.substr(dot + 2, 2)).value};
}

BlockId SplitEditorFileName(std::string_view fileName) {
  const std::string name = UpperAscii(fileName);
  const size_t dot = name.rfind('.');
  BlockId id;
  if (dot == std::string::npos) return id;
  if (dot + 1 < name.size()) id.type = name[dot + 1];
  if (dot + 2 < name.size()) id.number = HexTextValue(name.substr(dot + 2, 2)).value;
  return id;
}

std::string BlockFileName(std::string_view programName, char type, int number) {
  return std::string(programName) + "." + type + HexByteText(number);
}

std::vector<std::string> SplitLines(std::string_view text) {
  std::vector<std::string> lines;
  size_t start = 0;
  while (start < text.size()) {
    size_t end = text.find_first_of("\r\n", start);
    if (end == std::string_view::npos) end = text.size();
    lines.emplace_back(text.substr(start, end - start));
    // CR LF is one line end; a CR alone ends a line too, as old files have it
    // and as an editor shows it.
    if (end < text.size() && text[end] == '\r' && end + 1 < text.size() && text[end + 1] == '\n')
      ++end;
    start = end + 1;
  }
  return lines;
}

namespace {

std::vector<StatementLine> ParseBlockTextOnce(std::string_view text, ParseOptions& options,
                                              std::string* rewritten) {
  std::vector<StatementLine> lines;
  // The header and parameter lines of FBs are no statements, and the formatter
  // would take some of them apart (DW 3 as the statement D); statements on
  // formal operands stay as typed too (SA =ZEIT would become S A =ZEIT). The
  // block's type is not known here, so header lines are recognised at the top
  // of any block.
  ParameterLines roles(true);
  for (const std::string& raw : SplitLines(text)) {
    std::string line = raw.substr(0, kMaxLineLength);
    if (line.empty()) continue;
    // The line as typed tells its role; only a statement that the formatter
    // rewrites is parsed again.
    ParseOptions probeOptions = options;
    StatementLine parsed = ParseStatementLine(line, probeOptions);
    const LineRole role = roles.Classify(parsed);
    if (options.autoSyntax && role == LineRole::Statement) {
      // A rewritten line starts with its label right-aligned in seven
      // columns, or with the empty label "      :" that the parse gives a line
      // without label anyway. Formatted with that padding, the line would be
      // wider than the first time and lose the end of a long comment to the
      // cut at every switch-on; the parse skips the blanks, so they go first,
      // and the empty label of a statement goes too.
      const size_t first = std::min(line.find_first_not_of(" \t"), line.size());
      const size_t next = line.find_first_not_of(" \t", first + 1);
      const bool emptyLabel = first < line.size() && line[first] == ':' &&
                              next != std::string::npos && line[next] != ';';
      line.erase(0, emptyLabel ? first + 1 : first);
      line = StatementFormatter(line);
      if (line.size() > kMaxLineLength) line.resize(kMaxLineLength);
      parsed = ParseStatementLine(line, options);
    } else {
      options = probeOptions;
    }
    lines.push_back(std::move(parsed));
    if (role != LineRole::Statement && role != LineRole::FormalOperand)
      lines.back() = ParameterLineForm(lines.back(), options);
    roles.Accept(lines.back(), role);
  }
  if (rewritten) {
    // Every statement line is written back with a label column (an empty label
    // ":" when it had none), so the rewritten text, parsed again, has seen a
    // label: its comment lines take the column now, or the next switch-on would
    // shift them by a tab.
    if (std::any_of(lines.begin(), lines.end(), [](const StatementLine& l) { return l.label; }))
      options.labelColumnSeen = true;
    rewritten->clear();
    // With automatic syntax the text goes back into the editor: each line as
    // long as the next switch-on reads it. A line that its columns make longer
    // loses the end of its comment now, once, and the block holds what the
    // editor shows.
    for (StatementLine& l : lines) {
      std::string shown = RenderStatementLine(l, options);
      if (options.autoSyntax && shown.size() > kMaxLineLength) {
        shown.resize(kMaxLineLength);
        l = ParseStatementLine(shown, options);
      }
      *rewritten += shown;
      *rewritten += "\r\n";
    }
  }
  return lines;
}

}  // namespace

std::vector<StatementLine> ParseBlockText(std::string_view text, ParseOptions& options,
                                          std::string* rewritten) {
  std::vector<StatementLine> lines = ParseBlockTextOnce(text, options, rewritten);
  // With automatic syntax the rewritten text goes back into the editor, and
  // the next switch-on reads it: the block holds what that reading gives. A
  // line that its columns lengthened lost the end of its comment; formatting
  // it again can cut it once more, so the text is read until it stays.
  for (int round = 0; rewritten && options.autoSyntax && round < 3; ++round) {
    ParseOptions again = options;
    std::string next;
    lines = ParseBlockTextOnce(*rewritten, again, &next);
    options = again;
    if (next == *rewritten) break;
    *rewritten = std::move(next);
  }
  return lines;
}

std::string RegisterEditorText(BlockStore& store, std::string_view fileName, std::string_view text,
                               ParseOptions& options) {
  std::string rewritten;
  std::vector<StatementLine> lines = ParseBlockText(text, options, &rewritten);
  const BlockId id = SplitEditorFileName(fileName);
  store.Register(std::make_unique<BlockRecord>(id.type, static_cast<int16_t>(id.number),
                                               std::move(lines)));
  return rewritten;
}

namespace {

// Ordinary, visible files of dir, sorted by name so that every run sees them in
// the same order.
std::vector<fs::path> ListFiles(const fs::path& dir) {
  std::vector<fs::path> files;
  std::error_code ec;
  for (fs::directory_iterator it(dir.empty() ? fs::path(".") : dir, ec), end; !ec && it != end;
       it.increment(ec)) {
    const fs::path& p = it->path();
    const std::string name = p.filename().string();
    if (name.empty() || name[0] == '.') continue;
    std::error_code typeError;
    if (!it->is_regular_file(typeError)) continue;
    files.push_back(p);
  }
  std::sort(files.begin(), files.end());
  return files;
}

}  // namespace

std::vector<ProgramFile> ProgramBlockFiles(const fs::path& dir, std::string_view programName) {
  std::vector<ProgramFile> found;
  if (programName.empty()) return found;
  const std::string program = UpperAscii(programName);
  for (const fs::path& file : ListFiles(dir)) {
    const std::string name = UpperAscii(file.filename().string());
    const size_t dot = name.rfind('.');
    if (dot == std::string::npos || name.substr(0, dot) != program) continue;
    if (const std::optional<BlockId> id = BlockIdFromFileName(name)) found.push_back({*id, file});
  }
  return found;
}

void LoadProgramFiles(BlockStore& store, const fs::path& dir, std::string_view programName,
                      ParseOptions& options) {
  for (const ProgramFile& file : ProgramBlockFiles(dir, programName)) {
    const BlockId& id = file.id;
    if (store.Exists(id.type, id.number)) {
      store.Directory().Add(id.type, static_cast<int16_t>(id.number));
      continue;
    }
    const std::optional<std::string> text = FileService::Current().Read(file.path);
    if (!text) continue;
    std::vector<StatementLine> lines = ParseBlockText(*text, options);
    store.Register(std::make_unique<BlockRecord>(id.type, static_cast<int16_t>(id.number),
                                                 std::move(lines)));
  }
}

std::optional<fs::path> FindFileNoCase(const fs::path& dir, std::string_view fileName) {
  const std::string wanted = UpperAscii(fileName);
  std::error_code ec;
  const fs::path exact = (dir.empty() ? fs::path(".") : dir) / std::string(fileName);
  if (fs::is_regular_file(exact, ec)) return exact;
  for (const fs::path& file : ListFiles(dir))
    if (UpperAscii(file.filename().string()) == wanted) return file;
  return std::nullopt;
}

ProgramChoice ProgramFromPath(std::string_view path) {
  const fs::path p{std::string(path)};
  ProgramChoice choice;
  choice.directory = p.parent_path();
  if (choice.directory.empty()) choice.directory = ".";
  // The name is kept whole even past 8 characters: cutting it would lose the
  // program's own files, whose names on disk are longer.
  choice.programName = UpperAscii(p.stem().string());
  return choice;
}

std::string NewBlockFileName(std::string_view name, char type, int number) {
  return BlockFileName(name.substr(0, 8), type, number);
}

}  // namespace orvex
