// Statement lines -> MC5 words.
#include <map>
#include <memory>
#include <optional>

#include "blocks/block_file.h"
#include "blocks/decode.h"
#include "blocks/label_table.h"
#include "engine/operand.h"
#include "link/mc5.h"
#include "link/mc5_forms.h"

namespace orvex {

namespace {

using mc5::Field;
using mc5::Form;

constexpr std::string_view kRawMark = ";MC5?";
constexpr std::string_view kParameterMark = ";MC5+";
constexpr std::string_view kHeadMark = ";MC5H";

// The hexadecimal words after a marker, or nullopt when the comment is not one.
std::optional<std::vector<uint16_t>> MarkedWords(const StatementLine& line, std::string_view mark) {
  if (line.operation || !line.comment || !line.comment->starts_with(mark)) return std::nullopt;
  std::vector<uint16_t> words;
  std::string_view rest = std::string_view(*line.comment).substr(mark.size());
  while (!rest.empty()) {
    const size_t start = rest.find_first_not_of(' ');
    if (start == std::string_view::npos) break;
    rest.remove_prefix(start);
    const std::string_view token = rest.substr(0, rest.find(' '));
    const HexValue v = HexTextValue(token);
    // One token that is not exactly four hexadecimal digits makes the whole line an ordinary
    // comment, which gives no words.
    if (token.size() != 4 || !v.valid) return std::nullopt;
    words.push_back(static_cast<uint16_t>(v.value));
    rest.remove_prefix(token.size());
  }
  // A marker with nothing after it is refused too, so callers may take front() of the result.
  if (words.empty()) return std::nullopt;
  return words;
}

// Such a call needs one word more than its form, the jump over its parameters. Place and Emit both
// ask here, which keeps their word counts equal.
bool IsFunctionBlockCall(const Form& f) {
  return (f.entry->Mnemonic() == "SPA" || f.entry->Mnemonic() == "SPB") &&
         f.entry->OperandType() == "FB";
}

std::optional<int> Number(std::optional<std::string> const& text, int low, int high) {
  if (!text) return std::nullopt;
  const std::optional<int32_t> v = ParseWholeNumber(*text);
  if (!v || *v < low || *v > high) return std::nullopt;
  return *v;
}

// "n.b" with b 0..15, for the bit tests of timers, counters and data words.
std::optional<uint16_t> WordBit(std::string_view text) {
  const size_t dot = text.find('.');
  if (dot == std::string_view::npos) return std::nullopt;
  const std::optional<int32_t> n = ParseWholeNumber(text.substr(0, dot));
  const std::optional<int32_t> b = ParseWholeNumber(text.substr(dot + 1));
  if (!n || !b || *n < 0 || *n > 255 || *b < 0 || *b > 15) return std::nullopt;
  // "12.15" becomes 0x0F0C, the bit in the high byte and the number in the low one.
  return static_cast<uint16_t>(*b << 8 | *n);
}

// A load constant as the interpreter reads it, so that a block runs the same in
// the controller as in the simulation.
std::optional<uint16_t> ConstantValue(const StatementLine& line) {
  const Code code = DecodeLine(line, LabelTable({}));
  if (code.resolvedError) return std::nullopt;
  if (*line.operandArea == "KF") {
    const std::optional<int32_t> v = ParseWholeNumber(*line.operandAddress);
    // A KF value outside 16 bits must be refused here, because the cast below keeps only the low
    // 16 bits.
    if (!v || *v < -32768 || *v > 32767) return std::nullopt;
  }
  return static_cast<uint16_t>(code.resolved);
}

// Works in two passes: Place gives each line its word address and collects the labels, then Emit
// writes the words, so that forward jumps find their target. Both passes must count the same words
// for every line, or the jump distances go wrong. The object keeps references to the lines and the
// error text and gathers its tables without clearing them, so it serves for one Run.
class Encoder {
 public:
  Encoder(const std::vector<StatementLine>& lines, std::string& error) : lines_(lines), error_(error) {}

  bool Run(bool functionBlock, int number, std::vector<uint16_t>& out) {
    size_t first = 0;
    if (functionBlock) {
      // Only the lines before the first statement are searched for a head; marked head lines
      // further down give no words.
      while (first < lines_.size() && !lines_[first].operation && !MarkedWords(lines_[first], kHeadMark))
        ++first;
      if (first < lines_.size() && MarkedWords(lines_[first], kHeadMark)) {
        // A long head is written over several lines.
        for (; first < lines_.size(); ++first) {
          const auto words = MarkedWords(lines_[first], kHeadMark);
          if (!words) break;
          head_.insert(head_.end(), words->begin(), words->end());
        }
      } else {
        head_ = DefaultHead(number);
      }
    }
    if (!Place()) return false;
    // The head goes out first, matching Place, which starts counting at its length. After a
    // failure in Emit, out holds the words made so far.
    out = head_;
    for (size_t i = 0; i < lines_.size(); ++i)
      if (!Emit(i, out)) return false;
    return true;
  }

  static std::vector<uint16_t> DefaultHead(int number) {
    // Number 7 gives 2D05 4642 3720 2020 2020: a jump of 5 over itself and four words of name,
    // padded with blanks. The mask keeps the name to five characters at most, within the eight.
    std::string name = "FB" + std::to_string(number & 0xFF);
    name.resize(8, ' ');
    std::vector<uint16_t> head{0x2D05};
    for (size_t i = 0; i < 8; i += 2)
      head.push_back(static_cast<uint16_t>(static_cast<uint8_t>(name[i]) << 8 |
                                           static_cast<uint8_t>(name[i + 1])));
    return head;
  }

 private:
  bool Fail(size_t line, std::string_view what) {
    error_ = "Línea " + std::to_string(line + 1) + ": " + std::string(what);
    return false;
  }

  // Words of each line and the address of each label.
  bool Place() {
    size_t at = head_.size();
    for (size_t i = 0; i < lines_.size(); ++i) {
      const StatementLine& l = lines_[i];
      // Labels are stored with their colon, as in "M001:", so a jump adds one to its operand
      // before the search. A label on a plain comment line gets the address of the next word.
      if (l.label && *l.label != ":" && !labels_.emplace(*l.label, at).second)
        return Fail(i, "marca repetida " + *l.label);
      start_.push_back(at);
      if (!l.operation) {
        if (auto raw = MarkedWords(l, kRawMark)) at += raw->size();
        // A parameter line counts one word even when it lists more; Emit writes only its first.
        if (MarkedWords(l, kParameterMark)) at += 1;
        continue;
      }
      const Form* f = mc5::FindForm(*l.operation, l.operandArea);
      if (!f) return Fail(i, "instrucción desconocida");
      at += static_cast<size_t>(f->words) + (IsFunctionBlockCall(*f) ? 1 : 0);
    }
    return true;
  }

  bool Emit(size_t i, std::vector<uint16_t>& out) {
    const StatementLine& l = lines_[i];
    if (!l.operation) {
      if (auto raw = MarkedWords(l, kRawMark)) out.insert(out.end(), raw->begin(), raw->end());
      if (auto p = MarkedWords(l, kParameterMark)) out.push_back(p->front());
      return true;
    }
    // Place has already failed on any statement without a form, so the pointer is not null here.
    const Form& f = *mc5::FindForm(*l.operation, l.operandArea);
    uint16_t w[2] = {f.code[0], f.code[1]};
    if (!Operand(i, f, w)) return false;
    out.push_back(w[0]);
    if (f.words == 2) out.push_back(w[1]);
    if (IsFunctionBlockCall(f)) {
      size_t parameters = 0;
      // The parameter lines must follow the call directly, since any other line ends the count.
      // They are only counted here and write their own words when their turn comes, after the
      // jump.
      while (i + 1 + parameters < lines_.size() &&
             MarkedWords(lines_[i + 1 + parameters], kParameterMark))
        ++parameters;
      // The jump is the parameter count plus one, and 127 is the most a positive signed byte
      // holds. Two parameters give 2D03.
      if (parameters > 126) return Fail(i, "demasiados parámetros");
      out.push_back(static_cast<uint16_t>(0x2D00 | (parameters + 1)));
    }
    return true;
  }

  bool Operand(size_t i, const Form& f, uint16_t w[2]) {
    const StatementLine& l = lines_[i];
    const bool typed = !f.entry->OperandType().empty();
    if (f.field == Field::None || f.field == Field::Parameter || f.field == Field::WideParameter) {
      // A parameter number is held in operandArea, so an operandAddress is surplus for these
      // forms.
      if (l.operandAddress || (!typed && f.field == Field::None && l.operandArea))
        return Fail(i, "operando sobrante");
    } else if (!l.operandAddress) {
      return Fail(i, "falta el operando");
    }
    switch (f.field) {
      case Field::None:
        return true;
      case Field::Bit: {
        const std::optional<BitAddress> b = ParseBitAddress(*l.operandAddress);
        if (!b || b->byte < 0 || b->byte > f.maxNumber || b->bit < 0 || b->bit > 7)
          return Fail(i, "operando fuera de rango");
        w[0] = static_cast<uint16_t>(w[0] | b->bit << 8 | b->byte);
        return true;
      }
      case Field::Number:
      case Field::Formal:
      case Field::SecondNumber: {
        const std::optional<int> n = Number(l.operandAddress, f.field == Field::Formal ? 1 : 0, f.maxNumber);
        if (!n) return Fail(i, "operando fuera de rango");
        w[f.field == Field::SecondNumber ? 1 : 0] |= static_cast<uint16_t>(*n);
        return true;
      }
      case Field::Parameter:
      case Field::WideParameter: {
        const std::optional<int> n = Number(l.operandArea, 0, f.maxNumber);
        if (!n) return Fail(i, "parámetro fuera de rango");
        w[f.field == Field::WideParameter ? 1 : 0] |= static_cast<uint16_t>(*n);
        return true;
      }
      case Field::Constant: {
        const std::optional<uint16_t> v = ConstantValue(l);
        if (!v) return Fail(i, "constante errónea");
        w[1] = *v;
        return true;
      }
      case Field::AddByte:
      case Field::AddWord: {
        const bool byte = f.field == Field::AddByte;
        const std::optional<int> n = Number(l.operandAddress, byte ? -128 : -32768, byte ? 127 : 32767);
        if (!n) return Fail(i, "constante errónea");
        // The mask keeps a negative addend out of the code's high byte: -3 becomes 0xFD.
        if (byte)
          w[0] |= static_cast<uint16_t>(*n & 0xFF);
        else
          w[1] = static_cast<uint16_t>(*n);
        return true;
      }
      case Field::WordBit: {
        const std::optional<uint16_t> v = WordBit(*l.operandAddress);
        if (!v) return Fail(i, "operando fuera de rango");
        w[1] |= *v;
        return true;
      }
      case Field::Jump: {
        const auto target = labels_.find(*l.operandAddress + ":");
        if (target == labels_.end()) return Fail(i, "no se encuentra la marca " + *l.operandAddress);
        // Counted from the jump word itself: a jump at word 10 to a label at word 7 gives -3,
        // stored as 0xFD. The distance must fit a signed byte.
        const long distance = static_cast<long>(target->second) - static_cast<long>(start_[i]);
        if (distance < -128 || distance > 127) return Fail(i, "salto demasiado largo");
        w[0] |= static_cast<uint16_t>(distance & 0xFF);
        return true;
      }
    }
    return true;
  }

  const std::vector<StatementLine>& lines_;
  std::string& error_;
  std::vector<uint16_t> head_;
  // One entry for each line, comments included, so that Emit can use the line's index.
  std::vector<size_t> start_;
  std::map<std::string, size_t> labels_;
};

}  // namespace

bool EncodeStatements(const std::vector<StatementLine>& lines, bool functionBlock, int number,
                      std::vector<uint16_t>& words, std::string& error) {
  Encoder encoder(lines, error);
  return encoder.Run(functionBlock, number, words);
}

// The decoder leaves out a head equal to this one and Run writes it back, so both directions must
// use the same function.
std::vector<uint16_t> DefaultFunctionBlockHead(int number) { return Encoder::DefaultHead(number); }

}  // namespace orvex
