// MC5 words -> statement lines.
#include <algorithm>
#include <cstdio>
#include <optional>

#include "blocks/block_file.h"
#include "link/as511_protocol.h"
#include "link/mc5.h"
#include "link/mc5_forms.h"

namespace orvex {

namespace {

using mc5::Field;
using mc5::Form;

constexpr size_t kWordsPerMarkedLine = 10;

std::string Hex4(uint16_t w) {
  char text[8];
  std::snprintf(text, sizeof text, "%04X", w);
  return text;
}

StatementLine Marked(std::string_view mark, std::span<const uint16_t> words) {
  std::string comment(mark);
  for (uint16_t w : words) {
    comment += ' ';
    comment += Hex4(w);
  }
  StatementLine line;
  line.comment = comment;
  return line;
}

// Three BCD digits, or nullopt when a digit is above 9 or bits 12-15 are used.
std::optional<int> Bcd3(uint16_t w) {
  if (w & 0xF000) return std::nullopt;
  int value = 0;
  for (int shift = 8; shift >= 0; shift -= 4) {
    const int digit = (w >> shift) & 0xF;
    if (digit > 9) return std::nullopt;
    value = value * 10 + digit;
  }
  return value;
}

bool IsLowerLetter(uint8_t c) { return c >= 'a' && c <= 'z'; }
// A character of a KC constant as the interpreter reads it back: "#" makes the
// next letter small; blanks, ";" and bytes outside printable ASCII cannot be written.
std::optional<std::string> CharacterText(uint8_t c, bool single) {
  if (IsLowerLetter(c)) return std::string{'#', static_cast<char>(c - 'a' + 'A')};
  if (c <= 0x20 || c >= 0x7F || c == ';' || (c == '#' && !single)) return std::nullopt;
  return std::string(1, static_cast<char>(c));
}

std::optional<std::string> Characters(uint16_t w) {
  const auto high = static_cast<uint8_t>(w >> 8), low = static_cast<uint8_t>(w);
  if (w == 0x2323) return "##";
  if (high == 0) return CharacterText(low, true);
  const auto a = CharacterText(high, false), b = CharacterText(low, false);
  if (!a || !b) return std::nullopt;
  std::string text = *a;
  text += *b;
  return text;
}

std::optional<std::string> ConstantText(std::string_view type, uint16_t w) {
  char text[24];
  if (type == "KF") return std::to_string(static_cast<int16_t>(w));
  if (type == "KH") return Hex4(w);
  if (type == "KM") {
    std::string bits;
    for (int b = 15; b >= 0; --b) bits += (w >> b) & 1 ? '1' : '0';
    return bits;
  }
  if (type == "KY") {
    std::snprintf(text, sizeof text, "%d,%d", w >> 8, w & 0xFF);
    return text;
  }
  if (type == "KC") return Characters(w);
  if (type == "KT") {
    const std::optional<int> units = Bcd3(w & 0x0FFF);
    if (!units || *units < 1 || (w & 0xC000)) return std::nullopt;
    std::snprintf(text, sizeof text, "%d.%d", *units, (w >> 12) & 3);
    return text;
  }
  if (type == "KZ") {
    const std::optional<int> v = Bcd3(w);
    if (!v) return std::nullopt;
    return std::to_string(*v);
  }
  return std::nullopt;
}

struct Item {
  size_t at = 0;
  size_t words = 1;
  StatementLine line;
  bool jump = false;
  long target = 0;  // jumps: the word they jump to
  // False for a function block's header lines and a call's parameter lines:
  // no jump may land on them, as no label can stand there.
  bool statement = true;
};

// The line of one statement, or nullopt when its operand cannot be written.
std::optional<StatementLine> Render(const Form& f, std::span<const uint16_t> w) {
  StatementLine line;
  line.label = ":";
  line.operation = std::string(f.entry->Mnemonic());
  const std::string_view type = f.entry->OperandType();
  if (!type.empty()) line.operandArea = std::string(type);
  const uint16_t w0 = w[0];
  const uint16_t w1 = f.words == 2 ? w[1] : 0;
  switch (f.field) {
    case Field::None:
      break;
    case Field::Bit:
      line.operandAddress = std::to_string(w0 & f.mask[0] & 0xFF) + "." + std::to_string((w0 >> 8) & 7);
      break;
    case Field::Number:
      line.operandAddress = std::to_string(w0 & f.mask[0]);
      break;
    case Field::Formal:
      if ((w0 & 0xFF) == 0) return std::nullopt;
      line.operandAddress = std::to_string(w0 & 0xFF);
      break;
    case Field::Parameter:
      line.operandArea = std::to_string(w0 & f.mask[0]);
      break;
    case Field::WideParameter:
      line.operandArea = std::to_string(w1);
      break;
    case Field::Constant: {
      std::optional<std::string> text = ConstantText(type, w1);
      if (!text) return std::nullopt;
      line.operandAddress = *text;
      break;
    }
    case Field::SecondNumber:
      line.operandAddress = std::to_string(w1 & 0xFF);
      break;
    case Field::WordBit:
      line.operandAddress = std::to_string(w1 & 0xFF) + "." + std::to_string((w1 >> 8) & 0xF);
      break;
    case Field::AddByte:
      line.operandAddress = std::to_string(static_cast<int8_t>(w0 & 0xFF));
      break;
    case Field::AddWord:
      line.operandAddress = std::to_string(static_cast<int16_t>(w1));
      break;
    case Field::Jump:
      break;  // the label is written once every target is known
  }
  return line;
}

bool IsFunctionBlockCall(const Form& f) {
  return (f.entry->Mnemonic() == "SPA" || f.entry->Mnemonic() == "SPB") &&
         f.entry->OperandType() == "FB";
}

// A name of so many characters from its words, the blanks after it dropped;
// nullopt for an empty name or anything but the printable characters a block
// text keeps as they are (its lines are read upper-cased, so no small letters).
std::optional<std::string> NameText(std::span<const uint16_t> words) {
  std::string name;
  for (uint16_t w : words) {
    name += static_cast<char>(w >> 8);
    name += static_cast<char>(w & 0xFF);
  }
  while (!name.empty() && name.back() == ' ') name.pop_back();
  if (name.empty() || name.find(' ') != std::string::npos) return std::nullopt;
  for (char c : name)
    if (static_cast<unsigned char>(c) <= 0x20 || static_cast<unsigned char>(c) > 0x7E || c == ';' || c == ':' ||
        (c >= 'a' && c <= 'z'))
      return std::nullopt;
  return name;
}

// A header or parameter line from its text, in the form a block file's parse gives it.
StatementLine ParameterLine(const std::string& text) {
  ParseOptions options;
  return ParameterLineForm(ParseStatementLine(text, options), options);
}

bool KindTakesType(char kind, size_t type) {
  if (kind == 'E' || kind == 'A') return type >= 1 && type <= 3;
  if (kind == 'D') return type >= 4 && type < std::size(as511::kFbFormatNames);
  return (kind == 'B' || kind == 'T' || kind == 'Z') && type == 0;
}

// The actual operand of one parameter word, "E 0.0" or "KT 20.1"; nullopt when
// the word is not what the parameter takes.
std::optional<std::string> ActualText(const FormalParameter& f, uint16_t w) {
  if (f.kind == 'D') {
    const std::string type = f.type == ParameterType::K ? "KH" : as511::kFbFormatNames[static_cast<int>(f.type)];
    const std::optional<std::string> value = ConstantText(type, w);
    if (!value) return std::nullopt;
    return type + " " + *value;
  }
  const bool bit = (f.kind == 'E' || f.kind == 'A') && f.type == ParameterType::BI;
  const std::uint16_t one[] = {w};
  for (const Form* form : mc5::DecodeOrder()) {
    if (form->words != 1 || !form->Matches(one)) continue;
    const std::string_view mnemonic = form->entry->Mnemonic();
    const std::string_view type = form->entry->OperandType();
    const bool fits = f.kind == 'B' ? (mnemonic == "A" && type == "DB") || (mnemonic == "SPA" && type != "FB" && type != "=")
                                    : mnemonic == (bit ? "U" : "L") && type != "=" && type != "KB";
    if (!fits) return std::nullopt;
    const std::optional<StatementLine> line = Render(*form, one);
    if (!line || !line->operandArea || !line->operandAddress) return std::nullopt;
    if (f.kind == 'T' && *line->operandArea != "T") return std::nullopt;
    if (f.kind == 'Z' && *line->operandArea != "Z") return std::nullopt;
    return *line->operandArea + " " + *line->operandAddress;
  }
  return std::nullopt;
}

class Decoder {
 public:
  Decoder(std::span<const uint16_t> words, const FbHeads& heads) : w_(words), heads_(heads) {}

  std::vector<StatementLine> Run(bool functionBlock, int number) {
    size_t i = 0;
    if (functionBlock) i = Head(number);
    while (i < w_.size()) i = Statement(i);
    return Label();
  }

 private:
  // A function block's head: the default one gives no lines, a declared one
  // its header lines, any other stays as marked words.
  size_t Head(int number) {
    if (w_.empty() || (w_[0] >> 8) != 0x2D) return 0;
    const size_t length = w_[0] & 0xFF;
    if (length < 1 || length > w_.size()) return 0;
    const std::span<const uint16_t> head = w_.first(length);
    const std::vector<uint16_t> ours = DefaultFunctionBlockHead(number);
    if (std::equal(head.begin(), head.end(), ours.begin(), ours.end())) return length;
    if (std::optional<FbHeader> declared = DecodeFbHead(w_)) {
      items_.push_back({0, 0, ParameterLine("NAME :" + *declared->name), false, 0, false});
      for (const FormalParameter& f : declared->formals) {
        std::string text = "BEZ :" + f.name + " E/A/D/B/T/Z: " + f.kind;
        if (f.type != ParameterType::None)
          text += std::string(f.kind == 'D' ? " " : " BI/BY/W/D: ") + as511::kFbFormatNames[static_cast<int>(f.type)];
        items_.push_back({0, 0, ParameterLine(text), false, 0, false});
      }
      header_ = std::move(declared);
      return length;
    }
    // A foreign head goes on lines of a few words each, which a block file's
    // 79 characters hold.
    for (size_t at = 0; at < length; at += kWordsPerMarkedLine)
      items_.push_back({0, 0, Marked(";MC5H", head.subspan(at, std::min(kWordsPerMarkedLine, length - at)))});
    return length;
  }

  // The parameter lines of a call of FB `number` whose p words start at `at`;
  // false (nothing added) when the called block is unknown or a word does not
  // fit its parameter.
  bool ParameterLines(int number, size_t at, size_t p) {
    const std::optional<FbHeader> callee = heads_ ? heads_(number) : std::nullopt;
    if (!callee || callee->formals.size() != p) return false;
    std::vector<Item> lines;
    if (callee->name) lines.push_back({at - 1, 0, ParameterLine("NAME :" + *callee->name), false, 0, false});
    for (size_t k = 0; k < p; ++k) {
      const std::optional<std::string> actual = ActualText(callee->formals[k], w_[at + k]);
      if (!actual) return false;
      lines.push_back({at + k, 1, ParameterLine(callee->formals[k].name + " :" + *actual), false, 0, false});
    }
    for (Item& item : lines) items_.push_back(std::move(item));
    return true;
  }

  size_t Raw(size_t i, size_t count) {
    items_.push_back({i, count, Marked(";MC5?", w_.subspan(i, count))});
    return i + count;
  }

  size_t Statement(size_t i) {
    const std::span<const uint16_t> rest = w_.subspan(i);
    for (const Form* f : mc5::DecodeOrder()) {
      if (!f->Matches(rest)) continue;
      std::optional<StatementLine> line = Render(*f, rest);
      // A statement on a formal operand names the parameter the head declares.
      const bool assignFormal = f->entry->Mnemonic() == "==";
      if (line && header_ && (f->field == Field::Formal || assignFormal)) {
        const size_t index = rest[0] & 0xFF;
        if (index >= 1 && index <= header_->formals.size()) {
          if (assignFormal) line->operation = "=";
          line->operandArea = "=" + header_->formals[index - 1].name;
          line->operandAddress.reset();
        }
      }
      // A function block call without its parameter jump is no statement of ours.
      const size_t skip = IsFunctionBlockCall(*f) ? ParameterJump(i + 1) : 0;
      if (!line || (IsFunctionBlockCall(*f) && skip == 0)) return Raw(i, static_cast<size_t>(f->words));
      Item item{i, static_cast<size_t>(f->words) + (skip ? 1 : 0), std::move(*line)};
      if (f->field == Field::Jump) {
        item.jump = true;
        item.target = static_cast<long>(i) + static_cast<int8_t>(rest[0] & 0xFF);
      }
      const int called = IsFunctionBlockCall(*f) ? static_cast<int>(rest[0] & 0xFF) : 0;
      items_.push_back(std::move(item));
      if (skip > 1 && ParameterLines(called, i + 2, skip - 1))
        return i + static_cast<size_t>(f->words) + skip;
      for (size_t p = i + 2; p < i + 1 + skip; ++p) items_.push_back({p, 1, Marked(";MC5+", w_.subspan(p, 1))});
      return i + static_cast<size_t>(f->words) + skip;
    }
    return Raw(i, 1);
  }

  // The jump SPA = p + 1 after a function block call over its p parameter
  // words: p + 1, or 0 when the word at i is no such jump.
  size_t ParameterJump(size_t i) const {
    if (i >= w_.size() || (w_[i] >> 8) != 0x2D) return 0;
    const size_t skip = w_[i] & 0xFF;
    if (skip < 1 || skip > 0x7F || i + skip > w_.size()) return 0;
    return skip;
  }

  // Gives every jump target that starts a statement a label, in address order,
  // and turns jumps to anywhere else into marked words.
  std::vector<StatementLine> Label() {
    std::vector<long> statementAt(w_.size() + 1, -1);
    for (size_t k = 0; k < items_.size(); ++k)
      if (items_[k].statement && items_[k].line.operation && statementAt[items_[k].at] < 0)
        statementAt[items_[k].at] = static_cast<long>(k);
    auto labelled = [&](long target) {
      return target >= 0 && static_cast<size_t>(target) < w_.size() && statementAt[static_cast<size_t>(target)] >= 0;
    };
    std::vector<bool> isTarget(w_.size() + 1, false);
    for (const Item& item : items_)
      if (item.jump && labelled(item.target)) isTarget[static_cast<size_t>(item.target)] = true;
    std::vector<std::string> names(items_.size());
    int count = 0;
    for (size_t at = 0; at < w_.size(); ++at) {
      const long k = statementAt[at];
      if (k < 0 || !isTarget[at]) continue;
      char text[16];
      std::snprintf(text, sizeof text, "M%03d", ++count);
      names[static_cast<size_t>(k)] = text;
    }
    std::vector<StatementLine> lines;
    for (size_t k = 0; k < items_.size(); ++k) {
      Item& item = items_[k];
      if (item.jump) {
        if (labelled(item.target))
          item.line.operandAddress = names[static_cast<size_t>(statementAt[static_cast<size_t>(item.target)])];
        else
          item.line = Marked(";MC5?", w_.subspan(item.at, 1));
      }
      if (!names[k].empty()) item.line.label = names[k] + ":";
      lines.push_back(std::move(item.line));
    }
    return lines;
  }

  std::span<const uint16_t> w_;
  const FbHeads& heads_;
  std::optional<FbHeader> header_;
  std::vector<Item> items_;
};

}  // namespace

std::optional<FbHeader> DecodeFbHead(std::span<const uint16_t> body) {
  if (body.empty() || (body[0] >> 8) != 0x2D) return std::nullopt;
  const size_t length = body[0] & 0xFF;
  if (length < 5 || (length - 5) % 3 != 0 || length > body.size()) return std::nullopt;
  FbHeader h;
  h.name = NameText(body.subspan(1, 4));
  if (!h.name) return std::nullopt;
  for (size_t at = 5; at < length; at += 3) {
    FormalParameter f;
    f.kind = static_cast<char>(body[at] >> 8);
    const size_t type = body[at] & 0xFF;
    if (!KindTakesType(f.kind, type)) return std::nullopt;
    f.type = static_cast<ParameterType>(type);
    const std::optional<std::string> name = NameText(body.subspan(at + 1, 2));
    if (!name || name->starts_with('=') || h.Find(*name) >= 0) return std::nullopt;
    f.name = *name;
    f.line = static_cast<int>(h.formals.size()) + 2;
    h.formals.push_back(std::move(f));
  }
  return h;
}

std::vector<StatementLine> DecodeStatements(std::span<const uint16_t> words, bool functionBlock,
                                            int number, const FbHeads& heads) {
  return Decoder(words, heads).Run(functionBlock, number);
}

}  // namespace orvex
