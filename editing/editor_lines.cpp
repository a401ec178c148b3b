#include "editing/editor_lines.h"

#include "blocks/block_file.h"
#include "blocks/block_store.h"

namespace orvex {

std::string EditorTitle(std::string_view fileName) {
  std::string_view name = fileName.substr(0, 79);
  const size_t slash = name.find_last_of("/\\");
  if (slash != std::string_view::npos) name.remove_prefix(slash + 1);
  const size_t dot = name.find('.');
  std::string title(name.substr(0, dot));
  title += " : ";
  if (dot == std::string_view::npos) return title + "0";
  const std::string_view extension = name.substr(dot + 1);
  const char letter = extension.empty() ? 0 : extension[0];
  if (letter == 'O' || letter == 'P' || letter == 'F' || letter == 'D') {
    title += BlockTypeName(letter);
    title += ' ';
  }
  const std::string_view digits = extension.size() > 1 ? extension.substr(1, 2) : std::string_view{};
  title += std::to_string(HexTextValue(digits).value);
  return title;
}

std::string CaretLineTitle(std::string_view caption, int caretLine) {
  std::string title(caption.substr(0, 80));
  const size_t slash = title.find('/');
  if (slash != std::string::npos) {
    title.resize(slash);
    title += "/ ";
  } else {
    title += " / ";
  }
  return title + std::to_string(caretLine + 1);
}

namespace {

// The marker after the first ";" removed; the ";" too when nothing follows it.
std::string WithoutMarker(std::string_view line, size_t semicolon) {
  std::string text(line);
  text.erase(semicolon + 1, 1);
  if (semicolon + 1 == text.size()) text.erase(semicolon, 1);
  return text;
}

bool HasMarker(std::string_view line, size_t semicolon) {
  return semicolon != std::string_view::npos && semicolon + 1 < line.size() &&
         line[semicolon + 1] == '@';
}

}  // namespace

std::string ToggleBreakpointText(std::string_view line) {
  const size_t semicolon = line.find(';');
  if (semicolon == std::string_view::npos) return std::string(line) + " ;@";
  if (HasMarker(line, semicolon)) return WithoutMarker(line, semicolon);
  std::string text(line);
  text.insert(semicolon + 1, 1, '@');
  return text;
}

std::string ClearBreakpointText(std::string_view line) {
  const size_t semicolon = line.find(';');
  if (!HasMarker(line, semicolon)) return std::string(line);
  return WithoutMarker(line, semicolon);
}

int TextLineOfStatement(const std::vector<std::string>& lines, int n) {
  int statement = 0;
  for (size_t i = 0; i < lines.size(); ++i) {
    if (lines[i].empty()) continue;
    if (++statement == n) return static_cast<int>(i);
  }
  return -1;
}

}  // namespace orvex
