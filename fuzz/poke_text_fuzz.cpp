// A poked text of any bytes: read as an integer or refused, never beyond its
// bytes; an integer read back from its own decimal text is the same integer.
// Any six bytes as a value: a text of the general format.
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>
#include <string_view>

#include "exchange/common/item_text.h"
#include "exchange/common/real6.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  if (const std::optional<int32_t> value = orvex::ParsePokeInteger(text)) {
    if (orvex::ParsePokeInteger(std::to_string(*value)) != value) std::abort();
  }
  if (size >= 6) {
    Real6 r;
    std::memcpy(r.bytes, data, 6);
    const std::string shown = orvex::ItemValueText(r);
    if (shown.empty() || shown.size() > 24) std::abort();
  }
  return 0;
}
