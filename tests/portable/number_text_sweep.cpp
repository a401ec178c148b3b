// Writes what the number-text conversions make of the sample values
// (tests/platform/number_samples.h), as each caller uses them, one line per
// kind of use: its count and a hash of every text and value in order. Two
// builds whose lines are equal convert alike; the native build's conversions
// equal the standard library's (number_text_test.cpp), so a build without
// them (WebAssembly) is checked by comparing its lines with the native ones.
//
//   number_text_sweep            the summary lines
//   number_text_sweep --all      every text, one per line, to find a difference
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <optional>
#include <string>
#include <string_view>

#include "memory/operand.h"
#include "exchange/common/item_text.h"
#include "platform/number_samples.h"
#include "numbers/number_text.h"

namespace {

class Sweep {
 public:
  Sweep(const char* name, bool all) : name_(name), all_(all) {}
  ~Sweep() {
    std::printf("%-22s %9zu %016llx\n", name_, count_, static_cast<unsigned long long>(hash_));
  }
  void Add(std::string_view text) {
    for (char c : text) hash_ = (hash_ ^ static_cast<unsigned char>(c)) * 0x100000001b3ull;
    hash_ = (hash_ ^ '\n') * 0x100000001b3ull;
    ++count_;
    if (all_) std::printf("%s %.*s\n", name_, static_cast<int>(text.size()), text.data());
  }

 private:
  const char* name_;
  bool all_;
  size_t count_ = 0;
  uint64_t hash_ = 0xcbf29ce484222325ull;
};

// A double's bits, so that a value read differs in the hash however little.
std::string Bits(double v) {
  uint64_t bits;
  std::memcpy(&bits, &v, sizeof bits);
  char text[17];
  std::snprintf(text, sizeof text, "%016llx", static_cast<unsigned long long>(bits));
  return text;
}

}  // namespace

int main(int argc, char** argv) {
  using namespace orvex;
  const bool all = argc > 1 && std::strcmp(argv[1], "--all") == 0;
  {
    Sweep sweep("rack display", all);
    for (double x : test::RackReadings()) sweep.Add(FixedNumberText(x, 3));
  }
  {
    Sweep sweep("trace coordinates", all);
    for (double x : test::TraceCoordinates()) sweep.Add(FixedNumberText(x, 1));
  }
  const auto doubles = test::SampleDoubles();
  {
    Sweep sweep("item values", all);
    for (double x : doubles)
      for (int digits = 1; digits <= 15; ++digits) sweep.Add(GeneralText(x, digits));
  }
  {
    Sweep sweep("scientific", all);
    for (double x : doubles)
      for (int decimals = 0; decimals <= 16; ++decimals) sweep.Add(ScientificNumberText(x, decimals));
  }
  {
    Sweep sweep("operand numbers", all);
    for (const std::string& text : test::SampleDecimalTexts()) {
      const std::optional<double> v = ParseRealNumber(text);
      sweep.Add(v ? Bits(*v) : "-");
    }
    for (double x : doubles) {
      const std::optional<double> v = ParseRealNumber(ScientificNumberText(x, 16));
      sweep.Add(v ? Bits(*v) : "-");
    }
  }
  return 0;
}
