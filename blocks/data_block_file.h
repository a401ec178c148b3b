// Data-block files read as initial values: a program's DB file of constant
// lines (one word per line, as a listing prints a data block: "KF +100",
// "KH 00FF", "KY 1,2", "0: KC AB") gives the words of its data block. Only
// switch-on with data-block loading enabled reads them; otherwise the files are
// text to look at.
#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace orvex {

struct DataBlockWords {
  std::vector<int16_t> words;
  // The first line that is no constant: its 1-based number and its text; 0
  // when every line is a constant, a comment or blank.
  int errorLine = 0;
  std::string errorText;
};

// Reads the words of a data-block file's text. A line may start with a label
// ("0:") and end with a comment (";…"); blank and comment lines give no word.
DataBlockWords ParseDataBlockText(std::string_view text);

struct DataBlockFile {
  int number = 0;
  std::filesystem::path path;
  DataBlockWords contents;
};

// The data-block files of the program programName in dir (ordinary files only),
// in the order of their names, each with its words or its first bad line.
std::vector<DataBlockFile> ReadDataBlockFiles(const std::filesystem::path& dir,
                                              std::string_view programName);

}  // namespace orvex
