#include "blocks/statement_formatter.h"

#include <algorithm>
#include <cstring>
#include <utility>

#include "blocks/instruction_table.h"
#include "platform/chars.h"

namespace orvex {

namespace {

constexpr size_t kMaxLine = 255;
constexpr size_t kMaxStatement = 40;


// A working text of a few dozen characters in a fixed buffer, so that the
// thousand-odd trials of a hard line allocate nothing.
class ShortText {
 public:
  static constexpr size_t kCapacity = 48;  // a 40-character statement and two inserted blanks

  std::string_view View() const { return {chars_, size_}; }
  size_t Size() const { return size_; }

  void Clear() { size_ = 0; }
  void PushBack(char c) {
    if (size_ < kCapacity) chars_[size_++] = c;
  }
  // Inserts piece so that it starts at the 1-based position pos (appends it when
  // pos lies past the end) and keeps the first `limit` characters of the result.
  void Insert(std::string_view piece, size_t pos, size_t limit) {
    limit = std::min(limit, kCapacity);
    const size_t at = std::min(pos > 0 ? pos - 1 : 0, size_);
    if (at >= limit) return;
    const size_t n = std::min(piece.size(), limit - at);
    const size_t tail = std::min(size_ - at, limit - at - n);
    std::memmove(chars_ + at + n, chars_ + at, tail);
    std::memcpy(chars_ + at, piece.data(), n);
    size_ = at + n + tail;
  }
  void Swap(size_t j, size_t k) { std::swap(chars_[j], chars_[k]); }  // 0-based
  void UpperAscii() {
    for (size_t k = 0; k < size_; ++k)
      if (chars_[k] >= 'a' && chars_[k] <= 'z') chars_[k] = static_cast<char>(chars_[k] - 'a' + 'A');
  }

 private:
  char chars_[kCapacity];
  size_t size_ = 0;
};

// The three parts of a statement for the column builder: the first token, the
// second token and the rest (inner blanks kept, trailing blanks dropped).
struct StatementParts {
  std::string_view first, second, rest;

  // The length of the built text: 12 blanks plus the three parts, at most 40.
  size_t BuiltLength() const {
    return std::min(12 + first.size() + second.size() + rest.size(), kMaxStatement);
  }
};

// Splits a statement that holds no ";".
StatementParts SplitStatement(std::string_view t) {
  size_t end = t.size();
  while (end > 0 && IsBlank(t[end - 1])) --end;
  t = t.substr(0, end);

  size_t pos = 0;
  const auto skipBlanks = [&] {
    while (pos < t.size() && IsBlank(t[pos])) ++pos;
  };
  const auto nextToken = [&] {
    skipBlanks();
    const size_t start = pos;
    while (pos < t.size() && !IsBlank(t[pos])) ++pos;
    return t.substr(start, pos - start);
  };
  StatementParts parts;
  parts.first = nextToken();
  parts.second = nextToken();
  skipBlanks();
  parts.rest = t.substr(pos);
  return parts;
}

// The column builder: into a text of 12 blanks, the first token is inserted at
// position 1, then the second at 5, then the rest at 9. Each insertion shifts
// what follows it, so a token longer than 4 characters runs into the next.
// Writes the first `limit` characters of the result (at most 40), character by
// character from the three insertions; upper-casing is left to the caller.
void BuildColumns(const StatementParts& parts, size_t limit, ShortText& out) {
  const std::string_view first = parts.first, second = parts.second, rest = parts.rest;
  const auto withFirst = [&](size_t k) { return k < first.size() ? first[k] : ' '; };
  const auto withSecond = [&](size_t k) {
    if (k < 4) return withFirst(k);
    if (k < 4 + second.size()) return second[k - 4];
    return withFirst(k - second.size());
  };
  const auto withRest = [&](size_t k) {
    if (k < 8) return withSecond(k);
    if (k < 8 + rest.size()) return rest[k - 8];
    return withSecond(k - rest.size());
  };
  out.Clear();
  const size_t length = std::min(parts.BuiltLength(), limit);
  for (size_t k = 0; k < length; ++k) out.PushBack(withRest(k));
}

// Normalisation: the statement of t (its first 40 characters up to any ";") in
// the column layout, upper-cased.
void Normalise(std::string_view t, ShortText& out) {
  t = t.substr(0, kMaxStatement);
  t = t.substr(0, t.find(';'));
  BuildColumns(SplitStatement(t), kMaxStatement, out);
  out.UpperAscii();
}

// Removes the 1st, 3rd, 5th… space of every run of spaces: a single space goes,
// two become one. Tokens the user separated by one space are glued together and
// found again by the re-spacing; a doubled space is kept as a firm separator.
// A tab is always a firm separator: it is what a formatted line is written back
// with, and formatting that line again must not glue its fields together.
void ThinBlanks(std::string_view s, ShortText& out) {
  out.Clear();
  size_t run = 0;
  for (char c : s) {
    if (c == '\t') {
      out.PushBack(' ');
      run = 0;
      continue;
    }
    if (c != ' ')
      run = 0;
    else if (++run % 2 == 1)
      continue;
    out.PushBack(c);
  }
}

// Tries the base text with one blank inserted at position a and a second one at
// position i (counted after the first insertion), for a from a0 and i from a + 2,
// each trial normalised. Both loops are bounded by the length of the latest
// trial, not of the base. On a match, trial holds the matching text.
//
// For one a, stepping i moves the second blank one place to the right, so the
// spaced text is updated by a swap instead of being rebuilt. The lookup reads no
// further than the key columns, so each trial is matched on its first columns
// and built in full only when it matches. The base is already upper-case, and so
// is every trial.
bool Respace(const ShortText& base, size_t a0, ShortText& trial) {
  bool found = false;
  size_t length = 0;  // of the latest trial
  size_t a = a0;
  do {
    size_t i = a + 2;
    ShortText once = base;
    once.Insert(" ", a, ShortText::kCapacity);
    ShortText spaced = once;
    spaced.Insert(" ", i, ShortText::kCapacity);
    do {
      const StatementParts parts = SplitStatement(spaced.View().substr(0, kMaxStatement));
      length = parts.BuiltLength();
      ShortText keyColumns;
      BuildColumns(parts, InstructionEntry::kKeyLength, keyColumns);
      found = LookupInstruction(keyColumns.View()) != nullptr;
      if (found) BuildColumns(parts, kMaxStatement, trial);
      // The blank at i - 1 moves to i, unless it already stands after the end.
      if (i - 1 < once.Size()) spaced.Swap(i - 1, i);
      ++i;
    } while (!found && i < length);
    ++a;
  } while (!found && a + 1 < length);
  return found;
}

}  // namespace

std::string StatementFormatter(std::string_view line) {
  line = line.substr(0, kMaxLine);
  const size_t colon = line.find(':');
  const size_t semicolon = line.find(';');
  const size_t statementStart = colon == std::string_view::npos ? 0 : colon + 1;
  const size_t commentStart = std::min(semicolon, line.size());
  // A colon inside the comment leaves no statement part, and nothing matches an
  // empty statement.
  if (statementStart > commentStart) return std::string(line);
  const std::string_view statement =
      line.substr(statementStart, commentStart - statementStart).substr(0, kMaxStatement);

  ShortText thinned, base, trial;
  ThinBlanks(statement, thinned);
  Normalise(thinned.View(), base);
  const ShortText* formatted = nullptr;
  if (LookupInstruction(base.View()))
    formatted = &base;
  else if (Respace(base, 3, trial) || Respace(base, 2, trial))
    formatted = &trial;
  if (!formatted) return std::string(line);

  const std::string_view label = line.substr(0, statementStart);
  const std::string_view comment = line.substr(commentStart);
  std::string out;
  out.reserve(std::min(label.size() + formatted->Size() + comment.size(), kMaxLine));
  out.append(label).append(formatted->View()).append(comment);
  if (out.size() > kMaxLine) out.resize(kMaxLine);
  return out;
}

}  // namespace orvex
