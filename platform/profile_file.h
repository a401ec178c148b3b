// A private profile file in the Windows manner: "[Section]" lines, "Key=Value"
// lines, everything else kept as it is.
//
// Sections and keys compare without regard to ASCII case. Lookups take the first
// section of a name and the first key of a name inside it, as the Windows profile
// functions do. Writing a key updates its line in place, or adds it after the last
// line of its section, or adds the section at the end of the file; comments,
// blank lines and lines of no meaning survive a read and write unchanged.
#pragma once

#include <cstddef>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include "platform/file_service.h"

namespace orvex {

class ProfileFile {
 public:
  // Never fails: lines ending in CR LF or LF alike, junk lines kept and ignored.
  static ProfileFile Parse(std::string_view text);
  // A missing or unreadable file gives an empty profile.
  static ProfileFile Load(const std::filesystem::path& path);

  // GetPrivateProfileInt: a missing key or an empty value gives defaultValue;
  // otherwise an optional sign and the leading decimal digits ("12px" is 12,
  // "px" is 0), wrapping like the 32-bit original.
  int GetInt(std::string_view section, std::string_view key, int defaultValue) const;
  // The value with blanks around it removed and one pair of enclosing quotes
  // stripped, cut to maxLength characters; a missing key gives defaultValue (cut
  // the same way).
  std::string GetString(std::string_view section, std::string_view key,
                        std::string_view defaultValue, size_t maxLength = 255) const;
  bool HasKey(std::string_view section, std::string_view key) const;

  void SetInt(std::string_view section, std::string_view key, int value);
  // Line breaks in value are dropped; a value that GetString would not give back
  // as it is (blanks at an end, enclosing quotes) is written inside double quotes.
  void SetString(std::string_view section, std::string_view key, std::string_view value);

  // The whole file with CR LF line ends.
  std::string Text() const;

  // Writes the text through the file service: a failed write leaves the old
  // file as it was and says why.
  WriteResult Save(const std::filesystem::path& path) const;

 private:
  enum class LineKind { Other, Section, Entry };
  struct Line {
    LineKind kind = LineKind::Other;
    std::string text;  // the line as read or written, without its line end
    std::string name;  // section or key name, blanks around it removed
    std::string value; // entry only: the raw value, blanks around it removed
  };

  static Line ParseLine(std::string_view text);
  // Index of the header of the first section named so, or npos.
  size_t FindSection(std::string_view section) const;
  // Index of the first entry of key in that section, or npos.
  size_t FindKey(std::string_view section, std::string_view key) const;

  std::vector<Line> lines_;
};

}  // namespace orvex
