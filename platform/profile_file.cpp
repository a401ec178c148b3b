/*
 * Keeps a profile as a list of lines in file order, where headers, entries and other lines sit
 * side by side. Parse cuts the text and ParseLine classifies each piece; a section is simply the
 * run of lines from its header to the next one. The getters and setters go through FindSection and
 * FindKey, which return indexes into that list. Setters change or insert single lines, and Text
 * joins the list again, so untouched lines keep their wording.
 */
#include "platform/profile_file.h"

#include <cstdint>

namespace orvex {
namespace {

namespace fs = std::filesystem;

// White space around names and values: blanks, tabs and the other control
// characters of white space.
bool IsWhiteSpace(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\f' || c == '\v'; }

std::string_view Trim(std::string_view s) {
  while (!s.empty() && IsWhiteSpace(s.front())) s.remove_prefix(1);
  while (!s.empty() && IsWhiteSpace(s.back())) s.remove_suffix(1);
  return s;
}

char Lower(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }

// Folds only A to Z; other bytes must match exactly, so accented letters in names are
// case-sensitive.
bool SameName(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i)
    if (Lower(a[i]) != Lower(b[i])) return false;
  return true;
}

bool IsQuote(char c) { return c == '"' || c == '\''; }

// One pair of matching quotes around the whole value is not part of it.
std::string_view Unquote(std::string_view value) {
  // The size test keeps a lone quote character from counting as both ends of a pair.
  if (value.size() >= 2 && IsQuote(value.front()) && value.back() == value.front())
    return value.substr(1, value.size() - 2);
  return value;
}

// The counterpart of Trim and Unquote on reading. A value that already has quotes around it gets a
// second pair, because Unquote strips just the outer one; an empty value stays bare.
std::string EncodeValue(std::string_view value) {
  std::string clean;
  for (char c : value)
    if (c != '\r' && c != '\n') clean += c;
  const bool needsQuotes =
      !clean.empty() && (IsWhiteSpace(clean.front()) || IsWhiteSpace(clean.back()) ||
                         (clean.size() >= 2 && IsQuote(clean.front()) && clean.back() == clean.front()));
  return needsQuotes ? '"' + clean + '"' : clean;
}

// A blank line or a comment: lines that may belong to whatever follows them.
bool IsFiller(std::string_view text) {
  const std::string_view t = Trim(text);
  return t.empty() || t.front() == ';';
}

}  // namespace

// A line starts as Other and changes kind only once it proves to be a header or an entry, so each
// early return keeps the text but hides the line from lookups.
ProfileFile::Line ProfileFile::ParseLine(std::string_view text) {
  Line line;
  line.text = std::string(text);
  std::string_view t = Trim(text);
  if (t.substr(0, 3) == "\xEF\xBB\xBF") t = Trim(t.substr(3));  // a byte-order mark
  if (t.empty() || t.front() == ';') return line;
  if (t.front() == '[') {
    // The last bracket closes the name: "[a]b]" names the section "a]b", and text after that
    // bracket is ignored.
    const size_t close = t.rfind(']');
    if (close == std::string_view::npos) return line;
    line.kind = LineKind::Section;
    line.name = std::string(Trim(t.substr(1, close - 1)));
    return line;
  }
  // The first equals sign splits the line, so "a=b=c" is key "a" with value "b=c".
  const size_t equals = t.find('=');
  if (equals == std::string_view::npos) return line;
  const std::string_view key = Trim(t.substr(0, equals));
  if (key.empty()) return line;
  line.kind = LineKind::Entry;
  line.name = std::string(key);
  line.value = std::string(Trim(t.substr(equals + 1)));
  return line;
}

ProfileFile ProfileFile::Parse(std::string_view text) {
  ProfileFile profile;
  // Text that ends in a line break leaves nothing over, so no extra blank line is added at the
  // end.
  while (!text.empty()) {
    const size_t end = text.find('\n');
    std::string_view line = text.substr(0, end);
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    profile.lines_.push_back(ParseLine(line));
    if (end == std::string_view::npos) break;
    text.remove_prefix(end + 1);
  }
  return profile;
}

ProfileFile ProfileFile::Load(const fs::path& path) {
  const std::optional<std::string> text = FileService::Current().Read(path);
  return text ? Parse(*text) : ProfileFile{};
}

size_t ProfileFile::FindSection(std::string_view section) const {
  for (size_t i = 0; i < lines_.size(); ++i)
    if (lines_[i].kind == LineKind::Section && SameName(lines_[i].name, section)) return i;
  return std::string::npos;
}

size_t ProfileFile::FindKey(std::string_view section, std::string_view key) const {
  const size_t header = FindSection(section);
  if (header == std::string::npos) return std::string::npos;
  // The search stops at the next header, so a second section of the same name further down is not
  // looked at.
  for (size_t i = header + 1; i < lines_.size() && lines_[i].kind != LineKind::Section; ++i)
    if (lines_[i].kind == LineKind::Entry && SameName(lines_[i].name, key)) return i;
  return std::string::npos;
}

bool ProfileFile::HasKey(std::string_view section, std::string_view key) const {
  return FindKey(section, key) != std::string::npos;
}

int ProfileFile::GetInt(std::string_view section, std::string_view key, int defaultValue) const {
  const size_t i = FindKey(section, key);
  if (i == std::string::npos) return defaultValue;
  const std::string_view value = Unquote(lines_[i].value);
  // Tested after unquoting, so a value of just two quotes also gives the default.
  if (value.empty()) return defaultValue;
  size_t p = 0;
  bool negative = false;
  if (value[p] == '+' || value[p] == '-') negative = value[p++] == '-';
  // Unsigned arithmetic makes overflow wrap without undefined behaviour: "4294967297" gives 1.
  uint32_t number = 0;
  for (; p < value.size() && value[p] >= '0' && value[p] <= '9'; ++p)
    number = number * 10u + static_cast<uint32_t>(value[p] - '0');
  // Negation is done modulo 2^32 too: "-5" becomes 4294967291, which converts to -5.
  if (negative) number = 0u - number;
  return static_cast<int>(number);
}

std::string ProfileFile::GetString(std::string_view section, std::string_view key,
                                   std::string_view defaultValue, size_t maxLength) const {
  const size_t i = FindKey(section, key);
  const std::string_view value = i == std::string::npos ? defaultValue : Unquote(lines_[i].value);
  return std::string(value.substr(0, maxLength));
}

void ProfileFile::SetInt(std::string_view section, std::string_view key, int value) {
  SetString(section, key, std::to_string(value));
}

void ProfileFile::SetString(std::string_view section, std::string_view key, std::string_view value) {
  const std::string encoded = EncodeValue(value);
  const size_t found = FindKey(section, key);
  if (found != std::string::npos) {
    Line& line = lines_[found];
    line.value = encoded;
    // The key keeps the spelling it has in the file, not the one the caller passed.
    line.text = line.name + "=" + encoded;
    return;
  }
  // The value is stored in its encoded form, as ParseLine would store it, so getters unquote new
  // and loaded entries alike.
  Line entry{LineKind::Entry, std::string(key) + "=" + encoded, std::string(key), encoded};
  const size_t header = FindSection(section);
  if (header == std::string::npos) {
    // A blank line sets the new section apart, unless the file is empty or already ends in one.
    if (!lines_.empty() && !Trim(lines_.back().text).empty()) lines_.push_back(ParseLine(""));
    std::string title = "[";
    title.append(section).append("]");
    lines_.push_back(ParseLine(title));
    lines_.push_back(std::move(entry));
    return;
  }
  // After the section's last key: blank lines and comments before the next
  // section header stay with that header.
  size_t end = header + 1;
  while (end < lines_.size() && lines_[end].kind != LineKind::Section) ++end;
  // With "[A]", "x=1", a blank line, a comment and "[B]", end moves from 4 back to 2, and the new
  // key lands right below "x=1". A junk line is no filler and stops the walk.
  while (end > header + 1 && lines_[end - 1].kind == LineKind::Other && IsFiller(lines_[end - 1].text))
    --end;
  lines_.insert(lines_.begin() + static_cast<std::ptrdiff_t>(end), std::move(entry));
}

std::string ProfileFile::Text() const {
  std::string text;
  for (const Line& line : lines_) {
    text += line.text;
    text += "\r\n";
  }
  return text;
}

WriteResult ProfileFile::Save(const fs::path& path) const {
  return FileService::Current().Write(path, Text());
}

}  // namespace orvex
