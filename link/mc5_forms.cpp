/*
 * Turns the rows of the instruction table into Forms: fixed code words, the mask of operand bits
 * in each, the operand's kind and its largest number. MakeForm works one row out from its length,
 * class code and operand type. One static Tables object does this for the whole table on first use
 * and also sorts pointers to the Forms into decode order. Forms and DecodeOrder hand out views of
 * that object, and FindForm searches it by mnemonic and operand area.
 */
#include "link/mc5_forms.h"

#include <algorithm>
#include <array>

#include "blocks/block_file.h"
#include "blocks/code.h"

namespace orvex::mc5 {

namespace {

bool IsInputOrOutput(std::string_view type) {
  return type == "E" || type == "A" || type == "EB" || type == "AB" || type == "EW" ||
         type == "AW";
}

Form MakeForm(const InstructionEntry& e) {
  Form f;
  f.entry = &e;
  const std::string_view hex = e.MachineCode();
  f.words = e.CodeLength() / 2;
  f.code[0] = static_cast<uint16_t>(HexTextValue(hex.substr(0, 4)).value);
  if (f.words == 2) f.code[1] = static_cast<uint16_t>(HexTextValue(hex.substr(4, 4)).value);
  const std::string_view cls = e.ClassCode();
  const std::string_view type = e.OperandType();
  auto lowByte = [&](Field field, int max) {
    f.field = field;
    // A limit of 127 leaves bit 7 out of the mask, so Matches still compares it as part of the
    // code.
    f.mask[0] = max > 127 ? 0x00FF : 0x007F;
    f.maxNumber = max;
  };
  if (cls == "ab") {
    f.field = Field::Bit;
    // The bit number takes bits 8 to 10 and the byte number the low bits: operand bits 0x0305
    // stand for byte 5, bit 3.
    f.mask[0] = IsInputOrOutput(type) ? 0x077F : 0x07FF;
    f.maxNumber = IsInputOrOutput(type) ? 127 : 255;
  } else if (cls == "aa") {
    lowByte(Field::Number, IsInputOrOutput(type) ? 127 : 255);
  } else if (cls == "cc") {
    lowByte(Field::Formal, 255);
    if (type.empty()) f.field = Field::Parameter;
  } else if (cls == "ee") {
    if (e.Mnemonic() == "ADD") {
      f.field = type == "BF" ? Field::AddByte : Field::AddWord;
      if (f.words == 1) f.mask[0] = 0x00FF; else f.mask[1] = 0xFFFF;
    } else if (f.words == 2) {
      f.field = Field::Constant;
      f.mask[1] = 0xFFFF;
    } else {
      lowByte(Field::Number, 255);
    }
  } else if (cls == "ff" && f.words == 2) {
    // Two-word ff entries must be caught here, since the next branch also accepts ff and would put
    // the operand in the first word.
    f.field = Field::SecondNumber;
    f.mask[1] = 0x00FF;
    f.maxNumber = 255;
  } else if (cls == "dd" || cls == "gg" || cls == "ff" || (cls == "oo" && f.words == 1)) {
    lowByte(Field::Number, 255);
  } else if (cls == "oo" || cls == "bd" || cls == "bg") {
    f.field = Field::WordBit;
    f.mask[1] = 0x0FFF;
    f.maxNumber = 255;
  } else if (cls == "hh" || cls == "-k") {
    f.field = Field::Parameter;
    f.mask[0] = 0x000F;
    f.maxNumber = 15;
  } else if (cls == "nn" || cls == "ll") {
    lowByte(Field::Parameter, 255);
  } else if (cls == "mm") {
    f.field = Field::WideParameter;
    f.mask[1] = 0xFFFF;
    f.maxNumber = 0xFFFF;
  } else if (cls == "ii") {
    lowByte(Field::Jump, 255);
  }
  return f;
}

struct Tables {
  std::array<Form, kInstructionCount> forms;
  // These point into forms of the same object, so a copied Tables would still refer to the
  // original's array.
  std::array<const Form*, kInstructionCount> order;
  Tables() {
    const auto table = InstructionTable();
    for (size_t i = 0; i < kInstructionCount; ++i) forms[i] = MakeForm(table[i]);
    for (size_t i = 0; i < kInstructionCount; ++i) order[i] = &forms[i];
    // Two entries share their code with another: =F with !=F (which the
    // interpreter runs), *** with BLD 255 (the statement's own name for the
    // listings' segment end). Both decode as the other.
    auto first = [](const Form* f) {
      const std::string_view m = f->entry->Mnemonic();
      return OpFromMnemonic(m) != Op::Unknown && m != "***";
    };
    std::stable_partition(order.begin(), order.end(), first);
  }
};

const Tables& TheTables() {
  static const Tables tables;
  return tables;
}

}  // namespace

std::span<const Form> Forms() { return TheTables().forms; }
std::span<const Form* const> DecodeOrder() { return TheTables().order; }

// An exact match returns at once, while an entry without type is only remembered: SLW 3 falls back
// to it once no type equals "3". Null means that neither was found.
const Form* FindForm(std::string_view mnemonic, std::optional<std::string_view> area) {
  const Form* parameterForm = nullptr;
  for (const Form& f : Forms()) {
    if (f.entry->Mnemonic() != mnemonic) continue;
    const std::string_view type = f.entry->OperandType();
    if (area && type == *area) return &f;
    if (!area && type.empty()) return &f;
    if (area && type.empty() &&
        (f.field == Field::Parameter || f.field == Field::WideParameter))
      parameterForm = &f;
  }
  return parameterForm;
}

}  // namespace orvex::mc5
