// Block files on disk: their names, their text, and loading a program's files
// into the block store.
//
// A block file is named ProgramName + "." + type letter + two hexadecimal digits
// of the number (MOTOR.O01 is OB 1 of MOTOR). Names are matched upper-cased, so
// motor.o01 on disk is the same block; the name found on disk is the one opened.
#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "blocks/block_store.h"
#include "blocks/statement_line.h"

namespace orvex {

// The low byte of value as two upper-case hexadecimal digits.
std::string HexByteText(int value);

struct HexValue {
  int value = 0;
  bool valid = true;
};
// Up to four upper-case hexadecimal digits; longer texts give 0, not valid.
HexValue HexTextValue(std::string_view text);

struct BlockId {
  char type = 0;
  int number = 0;
};

// The type and number of a file name whose upper-cased extension is a block
// extension (".D", ".F", ".O", ".P" or ".S" and two hexadecimal digits).
std::optional<BlockId> BlockIdFromFileName(std::string_view fileName);
// Type letter from the character after the point, number from the two after it:
// how an editor's file name is split, without checking it.
BlockId SplitEditorFileName(std::string_view fileName);
std::string BlockFileName(std::string_view programName, char type, int number);

// The text of a block file split into lines: CR LF, a bare LF and a bare CR
// end a line.
std::vector<std::string> SplitLines(std::string_view text);

// Parses a block's text as an editor's text is parsed: each line cut to 79
// characters, blank lines dropped, formatted first when options.autoSyntax.
// `rewritten` receives the text an editor shows afterwards (CR LF after each line).
std::vector<StatementLine> ParseBlockText(std::string_view text, ParseOptions& options,
                                          std::string* rewritten = nullptr);

// Parses an editor's text into a block of the type and number its file name
// gives, registers it and answers the text the editor shows afterwards.
std::string RegisterEditorText(BlockStore& store, std::string_view fileName, std::string_view text,
                               ParseOptions& options);

// Registers every block file of programName in dir that the store does not hold
// yet; for blocks it holds, only lists the number in the directory. Files that
// cannot be read are skipped.
// The block files of the program programName in dir: ordinary files whose name
// is a block file name of that program, in the order of their names.
struct ProgramFile {
  BlockId id;
  std::filesystem::path path;
};
std::vector<ProgramFile> ProgramBlockFiles(const std::filesystem::path& dir,
                                           std::string_view programName);

void LoadProgramFiles(BlockStore& store, const std::filesystem::path& dir,
                      std::string_view programName, ParseOptions& options);

// The entry of dir whose upper-cased name equals the upper-cased fileName.
std::optional<std::filesystem::path> FindFileNoCase(const std::filesystem::path& dir,
                                                    std::string_view fileName);

// A program chosen by the path of one of its files: the folder becomes the
// current directory, the upper-cased base name (at most 8 characters) the
// ProgramName.
struct ProgramChoice {
  std::filesystem::path directory;
  std::string programName;
};
ProgramChoice ProgramFromPath(std::string_view path);

// The file name the new-block dialog builds: the first 8 characters of the name,
// a point, the type letter and the number as two hexadecimal digits.
std::string NewBlockFileName(std::string_view name, char type, int number);

}  // namespace orvex
