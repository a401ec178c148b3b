// Shared pieces of the fuzz targets: a check that stops the run with a message
// (libFuzzer keeps the input that made it fail), a host that records what the
// core shows, and the lines of a fuzz input.
#pragma once

#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

#include "platform/host.h"

namespace orvex::fuzz {

[[noreturn]] inline void Fail(const char* what, std::string_view detail = {}) {
  std::fprintf(stderr, "property failed: %s\n%.*s\n", what, static_cast<int>(detail.size()),
               detail.data());
  std::abort();
}

#define ORVEX_FUZZ_CHECK(condition, detail) \
  do {                                      \
    if (!(condition)) ::orvex::fuzz::Fail(#condition, (detail)); \
  } while (false)

// Records every box the core shows, answers as if nobody pressed anything.
class RecordingHost : public Host {
 public:
  int MessageBox(std::string_view text, std::string_view caption, unsigned style) override {
    if (boxes.size() < 64) boxes.push_back(std::string(caption) + "|" + std::string(text));
    return mb::DefaultAnswer(style);
  }
  std::vector<EditorText> EditorTexts() override { return editors; }
  int EditorCount() override { return static_cast<int>(editors.size()); }

  std::vector<std::string> boxes;
  std::vector<EditorText> editors;
};

inline std::string_view AsText(const uint8_t* data, size_t size) {
  return {reinterpret_cast<const char*>(data), size};
}

}  // namespace orvex::fuzz
