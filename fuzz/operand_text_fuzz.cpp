// The operand texts of status cells and forcing: an operand as a script or an
// item names it, a cell's stored setting, and a force dialog's value for every
// kind and format, applied to a memory with timers, counters and a data block.
#include "fuzz/fuzz_support.h"
#include "status/status_operand.h"

#include <fuzzer/FuzzedDataProvider.h>

using namespace orvex;

namespace {

const DisplayFormat kFormats[] = {DisplayFormat::Binary, DisplayFormat::Decimal,
                                  DisplayFormat::Hex};

bool SameRef(const OperandRef& a, const OperandRef& b) {
  return a.kind == b.kind && a.number == b.number && a.third == b.third;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  FuzzedDataProvider input(data, size);
  const std::string text = input.ConsumeRandomLengthString(32);
  const auto kind = static_cast<OperandKind>(input.ConsumeIntegralInRange(0, kOperandKindCount - 1));
  OperandRef target{kind, input.ConsumeIntegralInRange(-2, 300), input.ConsumeIntegralInRange(-2, 300)};
  target = ClampOperand(target);
  const std::string value = input.ConsumeRemainingBytesAsString();

  if (const std::optional<OperandRef> ref = ParseOperandText(text)) {
    const std::string shown = OperandText(*ref);
    const std::optional<OperandRef> again = ParseOperandText(shown);
    ORVEX_FUZZ_CHECK(again && SameRef(*again, *ref), shown);
  }
  const OperandRef setting = ClampOperand(OperandFromStatusSetting(text));
  (void)FormatFromStatusCode(text);

  PlcMemory mem;
  mem.dataBlockList.Create(3, 20);
  TimerRecord timer;
  timer.number = 5;
  timer.kind = TimerKind::Pulse;
  mem.timerList.Store(timer);
  mem.timerListExists = true;
  for (const OperandRef& ref : {setting, target}) {
    const OperandValue read = ReadOperand(mem, ref);
    for (const DisplayFormat format : kFormats) (void)CellText(ref, read, format);
    (void)ForceOperandText(ref);
    for (DisplayFormat format : kFormats) {
      (void)ForceCurrentText(mem, ref, format);
      if (const std::optional<ForceValue> force = ValidateForceText(ref.kind, format, value)) {
        const int16_t db = mem.currentDb;
        const uint8_t error = mem.errorCode;
        (void)ApplyForce(mem, ref, *force);
        ORVEX_FUZZ_CHECK(mem.currentDb == db && mem.errorCode == error,
                         "forcing leaves CurrentDb and ErrorCode as they were");
      }
    }
  }
  return 0;
}
