#include "grading/text.h"

#include "numbers/number_text.h"
#include "platform/chars.h"

namespace orvex::grading {

namespace {

void AppendUtf8(std::string& out, unsigned code) {
  if (code < 0x80) {
    out += static_cast<char>(code);
  } else if (code < 0x800) {
    out += static_cast<char>(0xC0 | (code >> 6));
    out += static_cast<char>(0x80 | (code & 0x3F));
  } else {
    out += static_cast<char>(0xE0 | (code >> 12));
    out += static_cast<char>(0x80 | ((code >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (code & 0x3F));
  }
}

// The length of a valid UTF-8 sequence at text[i], 0 when there is none.
size_t Utf8Length(const std::string& text, size_t i) {
  const auto u = static_cast<unsigned char>(text[i]);
  const size_t length = u < 0x80 ? 1 : (u >> 5) == 6 ? 2 : (u >> 4) == 14 ? 3 : (u >> 3) == 30 ? 4 : 0;
  if (length == 0 || i + length > text.size() || (length == 2 && u < 0xC2)) return 0;
  for (size_t k = 1; k < length; ++k)
    if ((static_cast<unsigned char>(text[i + k]) & 0xC0) != 0x80) return 0;
  return length;
}

}  // namespace

std::string ToUtf8(const std::string& bytes) {
  // Windows-1252 in 0x80..0x9F; its five holes kept as the C1 controls.
  static const unsigned kHigh[32] = {0x20AC, 0x81,   0x201A, 0x192,  0x201E, 0x2026, 0x2020, 0x2021,
                                     0x2C6,  0x2030, 0x160,  0x2039, 0x152,  0x8D,   0x17D,  0x8F,
                                     0x90,   0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,
                                     0x2DC,  0x2122, 0x161,  0x203A, 0x153,  0x9D,   0x17E,  0x178};
  std::string out;
  for (size_t i = 0; i < bytes.size();) {
    if (const size_t length = Utf8Length(bytes, i)) {
      out.append(bytes, i, length);
      i += length;
      continue;
    }
    const auto u = static_cast<unsigned char>(bytes[i++]);
    AppendUtf8(out, u >= 0x80 && u < 0xA0 ? kHigh[u - 0x80] : u);
  }
  return out;
}

std::string XmlEscape(const std::string& text) {
  std::string out;
  const std::string valid = ToUtf8(text);
  for (size_t i = 0; i < valid.size(); ++i) {
    const char c = valid[i];
    const auto u = static_cast<unsigned char>(c);
    switch (c) {
      case '&': out += "&amp;"; break;
      case '<': out += "&lt;"; break;
      case '>': out += "&gt;"; break;
      case '"': out += "&quot;"; break;
      case '\'': out += "&apos;"; break;
      default:
        if (u < 0x20 && c != '\t' && c != '\n' && c != '\r') break;
        // The C1 controls (U+0080..U+009F) are allowed but discouraged: dropped too.
        if (u == 0xC2 && i + 1 < valid.size() && static_cast<unsigned char>(valid[i + 1]) < 0xA0) {
          ++i;
          break;
        }
        out += c;
    }
  }
  return out;
}

std::string CsvField(const std::string& text) {
  std::string field = ToUtf8(text);
  if (!field.empty() && std::string("=+-@\t\r").find(field[0]) != std::string::npos) field = "'" + field;
  if (field.find_first_of(",\"\r\n;") == std::string::npos) return field;
  std::string quoted = "\"";
  for (const char c : field) quoted += c == '"' ? std::string("\"\"") : std::string(1, c);
  return quoted + "\"";
}

std::string PointsText(double points) { return ShortNumberText(points, 2); }

std::string Upper(std::string text) {
  for (char& c : text) c = UpperAscii(c);
  return text;
}

size_t DisplayWidth(const std::string& text) {
  size_t width = 0;
  for (const char c : text)
    if ((static_cast<unsigned char>(c) & 0xC0) != 0x80) ++width;
  return width;
}

}  // namespace orvex::grading
