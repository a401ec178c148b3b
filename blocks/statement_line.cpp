/*
 * Turns a typed line into upper-cased fields and renders such fields as tab-separated text.
 * Parsing notes in the shared options that a label was found; rendering reads this for lines
 * without a label, so the output depends on what was parsed before with the same options. A
 * separate step splits an operand glued to its equals sign.
 */
#include "blocks/statement_line.h"

#include "platform/chars.h"

namespace orvex {

std::string UpperAscii(std::string_view text) {
  std::string out(text);
  for (char& c : out)
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
  return out;
}

StatementLine ParseStatementLine(std::string_view input, ParseOptions& options) {
  const std::string text = UpperAscii(input);
  StatementLine line;
  std::optional<std::string>* fields[5] = {&line.label, &line.operation, &line.operandArea,
                                           &line.operandAddress, &line.comment};
  size_t pos = 0;
  bool commentSeen = false;
  for (int i = 0; i < 5 && !commentSeen; ++i) {
    while (pos < text.size() && IsBlank(text[pos])) ++pos;
    if (pos >= text.size()) break;
    if (text[pos] == ';') {
      line.comment = text.substr(pos);
      commentSeen = true;
      break;
    }
    // Whatever follows the address is kept whole as comment, even without a semicolon.
    if (i == 4) {
      line.comment = text.substr(pos);
      break;
    }
    size_t end = pos;
    while (end < text.size() && !IsBlank(text[end])) ++end;
    std::string token = text.substr(pos, end - pos);
    if (i == 0) {
      size_t colon = token.find(':');
      if (colon != std::string::npos) {
        line.label = token.substr(0, colon + 1);
        options.labelColumnSeen = true;
        // Resumes right after the colon, so M1:U gives label M1: and operation U.
        pos += colon + 1;
        continue;
      }
      // Without a colon the token is already the operation, so i skips ahead; labelColumnSeen
      // stays unchanged.
      line.label.emplace(1, ':');
      i = 1;
    }
    *fields[i] = token;
    pos = end;
  }
  return line;
}

std::string RenderStatementLine(const StatementLine& line, const ParseOptions& options) {
  std::string out;
  if (line.label) {
    const std::string& label = *line.label;
    // M1: gets four leading blanks; ABCDEFGH: is cut to ABCDEF: to keep the width.
    if (label.size() <= 7) {
      out.append(7 - label.size(), ' ');
      out += label;
    } else {
      out += label.substr(0, 6);
      out += ':';
    }
    out += '\t';
  } else if (options.labelColumnSeen) {
    out += '\t';
  }
  for (const auto* field : {&line.operation, &line.operandArea, &line.operandAddress}) {
    if (*field) out += **field;
    out += '\t';
  }
  if (line.comment) out += *line.comment;
  if (out.size() > kMaxRenderedLength) out.resize(kMaxRenderedLength);
  return out;
}

StatementLine SplitGluedEquals(const StatementLine& line) {
  if (!HasGluedEquals(line)) return line;
  StatementLine split = line;
  // Copies from position 1, so =EIN leaves EIN, replacing any earlier address.
  split.operandAddress.emplace(*line.operandArea, 1);
  split.operandArea.emplace(1, '=');
  return split;
}

}  // namespace orvex
