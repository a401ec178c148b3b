// Statement lines -> MC5 words.
#include <map>
#include <memory>
#include <optional>

#include "blocks/block_file.h"
#include "blocks/decode.h"
#include "blocks/label_table.h"
#include "memory/operand.h"
#include "memory/plc_memory.h"
#include "link/as511_protocol.h"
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

// The tokens after the name of a parameter line ("EIN :E 0.0" gives E and
// 0.0), however the parser has split its fields.
std::vector<std::string> ParameterTokens(const StatementLine& line) {
  std::string text;
  for (const auto* field : {&line.label, &line.operation, &line.operandArea, &line.operandAddress})
    if (*field && **field != ":") text += **field + " ";
  text = text.substr(0, text.find(';'));
  const size_t colon = text.find(':');
  std::vector<std::string> tokens;
  if (colon == std::string::npos) return tokens;
  for (size_t at = colon + 1; at < text.size();) {
    const size_t start = text.find_first_not_of(' ', at);
    if (start == std::string::npos) break;
    const size_t end = std::min(text.find(' ', start), text.size());
    tokens.push_back(text.substr(start, end - start));
    at = end;
  }
  return tokens;
}

static_assert(static_cast<int>(ParameterType::KF) == 11 && std::string_view(as511::kFbFormatNames[11]) == "KF",
              "the format numbers of a function block's head follow ParameterType");

// A name in so many characters, blanks after it, two to a word.
bool PutName(std::string_view name, size_t chars, std::vector<uint16_t>& out) {
  if (name.size() > chars) return false;
  std::string padded(name);
  padded.resize(chars, ' ');
  for (char c : padded)
    if (static_cast<unsigned char>(c) < 0x20 || static_cast<unsigned char>(c) > 0x7E) return false;
  for (size_t i = 0; i < chars; i += 2)
    out.push_back(static_cast<uint16_t>(static_cast<uint8_t>(padded[i]) << 8 | static_cast<uint8_t>(padded[i + 1])));
  return true;
}

class Encoder {
 public:
  Encoder(const std::vector<StatementLine>& lines, std::string& error, const FbHeads& heads)
      : lines_(lines), error_(error), heads_(heads) {}

  bool Run(bool functionBlock, int number, std::vector<uint16_t>& out) {
    params_ = ReadParameters(functionBlock ? 'F' : 'O', lines_);
    if (!Resolve() || !Calls()) return false;
    size_t first = 0;
    if (functionBlock) {
      while (first < lines_.size() && !lines_[first].operation && !MarkedWords(lines_[first], kHeadMark))
        ++first;
      if (first < lines_.size() && MarkedWords(lines_[first], kHeadMark)) {
        // A long head is written over several lines.
        for (; first < lines_.size(); ++first) {
          const auto words = MarkedWords(lines_[first], kHeadMark);
          if (!words) break;
          head_.insert(head_.end(), words->begin(), words->end());
        }
      } else if (params_.header.name || !params_.header.formals.empty()) {
        if (!DeclaredHead(number)) return false;
      } else {
        head_ = DefaultHead(number);
      }
    }
    if (!Place()) return false;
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

  // The head a function block's header lines declare: SPA = 5 + 3k, the name,
  // and per parameter its kind, its format and its name (as511_protocol.h).
  bool DeclaredHead(int number) {
    const FbHeader& h = params_.header;
    if (h.error)
      return Fail(static_cast<size_t>(h.errorLine - 1),
                  h.error == kErrParamRepeated ? "parámetro repetido" : "declaración de parámetro errónea");
    size_t nameLine = 0;
    while (nameLine < lines_.size() && !params_.notStatements[nameLine]) ++nameLine;
    if (h.formals.size() > 40) return Fail(nameLine, "más de 40 parámetros no caben en un FB");
    head_ = {static_cast<uint16_t>(0x2D00 | (5 + 3 * h.formals.size()))};
    const std::string name = h.name.value_or("FB" + std::to_string(number & 0xFF));
    if (!PutName(name, as511::kFbNameChars, head_))
      return Fail(nameLine, "el nombre " + name + " no cabe en 8 caracteres");
    for (const FormalParameter& f : h.formals) {
      head_.push_back(static_cast<uint16_t>(static_cast<uint8_t>(f.kind) << 8 | static_cast<uint8_t>(f.type)));
      if (!PutName(f.name, as511::kFbParameterChars, head_))
        return Fail(static_cast<size_t>(f.line - 1), "el nombre de parámetro " + f.name + " no cabe en 4 caracteres");
    }
    return true;
  }

  // The lines as they are encoded: a statement on a formal operand (U =EIN)
  // becomes one on the parameter's position (U = 1).
  bool Resolve() {
    resolved_ = lines_;
    for (size_t i = 0; i < resolved_.size(); ++i) {
      StatementLine& l = resolved_[i];
      if (params_.notStatements[i] || !l.operation || !l.operandArea) continue;
      std::string name;
      if (l.operandArea->size() >= 2 && (*l.operandArea)[0] == '=' && !l.operandAddress)
        name = l.operandArea->substr(1);
      else if (const Form* f = mc5::FindForm(*l.operation, l.operandArea);
               *l.operandArea == "=" && f && f->field == Field::Formal && l.operandAddress &&
               !ParseWholeNumber(*l.operandAddress))
        name = *l.operandAddress;
      if (name.empty()) continue;
      const int index = params_.header.Find(name);
      if (index < 0) return Fail(i, "el FB no declara el parámetro " + name);
      if (*l.operation == "=") {
        // The assignment to a formal operand has a code of its own, "==".
        l.operation = "==";
        l.operandArea = std::to_string(index + 1);
        l.operandAddress.reset();
      } else {
        l.operandArea = "=";
        l.operandAddress = std::to_string(index + 1);
      }
    }
    return true;
  }

  // The parameter words of every call with parameter lines, in the order the
  // called block declares its parameters.
  bool Calls() {
    for (const CallSite& site : params_.calls) {
      if (site.actuals.empty() && !site.fbName) continue;
      const size_t call = static_cast<size_t>(site.callLine - 1);
      const std::optional<int> number = Number(lines_[call].operandAddress, 0, 255);
      if (!number) return Fail(call, "operando fuera de rango");
      const std::optional<FbHeader> callee = heads_ ? heads_(*number) : std::nullopt;
      const std::string fb = "FB " + std::to_string(*number);
      if (!callee) return Fail(call, "falta " + fb + ", que da el orden de sus parámetros");
      for (const ActualParameter& a : site.actuals)
        if (callee->Find(a.name) < 0) return Fail(static_cast<size_t>(a.line - 1), fb + " no tiene el parámetro " + a.name);
      std::vector<uint16_t> words;
      for (const FormalParameter& f : callee->formals) {
        const ActualParameter* actual = nullptr;
        for (const ActualParameter& a : site.actuals)
          if (!actual && a.name == f.name) actual = &a;
        if (!actual) return Fail(call, "falta el parámetro " + f.name + " de " + fb);
        uint16_t word = 0;
        if (!ActualWord(*actual, f, word)) return false;
        words.push_back(word);
      }
      callWords_[call] = std::move(words);
    }
    return true;
  }

  // One parameter word: a constant's value for a D parameter, else the word of
  // the statement that tests or loads the actual operand.
  bool ActualWord(const ActualParameter& a, const FormalParameter& f, uint16_t& word) {
    const size_t i = static_cast<size_t>(a.line - 1);
    if (a.passedOn >= 0) return Fail(i, "un parámetro formal pasado a otro FB no se puede enviar al autómata");
    const std::vector<std::string> t = ParameterTokens(lines_[i]);
    if (t.size() != 2) return Fail(i, "parámetro erróneo");
    StatementLine s;
    s.label = ":";
    s.operandArea = t[0];
    s.operandAddress = t[1];
    if (f.kind == 'D') {
      s.operation = "L";
      const Form* form = mc5::FindForm("L", t[0]);
      if (!form || (form->field != Field::Constant && t[0] != "KB"))
        return Fail(i, "el parámetro " + f.name + " necesita una constante");
      uint16_t w[2] = {form->code[0], form->code[1]};
      if (!Operand(i, s, *form, w)) return false;
      word = form->words == 2 ? w[1] : static_cast<uint16_t>(w[0] & 0xFF);
      return true;
    }
    const bool bit = (f.kind == 'E' || f.kind == 'A') && f.type == ParameterType::BI;
    s.operation = f.kind == 'B' ? (t[0] == "DB" ? "A" : "SPA") : bit ? "U" : "L";
    const Form* form = mc5::FindForm(*s.operation, t[0]);
    if (!form || form->words != 1 || IsFunctionBlockCall(*form))
      return Fail(i, "el operando " + t[0] + " " + t[1] + " no cabe en un parámetro de MC5");
    uint16_t w[2] = {form->code[0], form->code[1]};
    if (!Operand(i, s, *form, w)) return false;
    word = w[0];
    return true;
  }

  // Words of each line and the address of each label.
  bool Place() {
    size_t at = head_.size();
    for (size_t i = 0; i < lines_.size(); ++i) {
      const StatementLine& l = resolved_[i];
      start_.push_back(at);
      if (params_.notStatements[i]) continue;  // header and parameter lines
      if (l.label && *l.label != ":" && !labels_.emplace(*l.label, at).second)
        return Fail(i, "marca repetida " + *l.label);
      if (!l.operation) {
        if (auto raw = MarkedWords(l, kRawMark)) at += raw->size();
        if (MarkedWords(l, kParameterMark)) at += 1;
        continue;
      }
      const Form* f = mc5::FindForm(*l.operation, l.operandArea);
      if (!f) return Fail(i, "instrucción desconocida");
      at += static_cast<size_t>(f->words) + (IsFunctionBlockCall(*f) ? 1 : 0);
      if (auto words = callWords_.find(i); words != callWords_.end()) at += words->second.size();
    }
    return true;
  }

  bool Emit(size_t i, std::vector<uint16_t>& out) {
    const StatementLine& l = resolved_[i];
    if (params_.notStatements[i]) return true;
    if (!l.operation) {
      if (auto raw = MarkedWords(l, kRawMark)) out.insert(out.end(), raw->begin(), raw->end());
      if (auto p = MarkedWords(l, kParameterMark)) out.push_back(p->front());
      return true;
    }
    const Form& f = *mc5::FindForm(*l.operation, l.operandArea);
    uint16_t w[2] = {f.code[0], f.code[1]};
    if (!Operand(i, l, f, w)) return false;
    out.push_back(w[0]);
    if (f.words == 2) out.push_back(w[1]);
    if (auto words = callWords_.find(i); words != callWords_.end()) {
      out.push_back(static_cast<uint16_t>(0x2D00 | (words->second.size() + 1)));
      out.insert(out.end(), words->second.begin(), words->second.end());
    } else if (IsFunctionBlockCall(f)) {
      size_t parameters = 0;
      while (i + 1 + parameters < lines_.size() &&
             MarkedWords(lines_[i + 1 + parameters], kParameterMark))
        ++parameters;
      if (parameters > 126) return Fail(i, "demasiados parámetros");
      out.push_back(static_cast<uint16_t>(0x2D00 | (parameters + 1)));
    }
    return true;
  }

  bool Operand(size_t i, const StatementLine& l, const Form& f, uint16_t w[2]) {
    const bool typed = !f.entry->OperandType().empty();
    if (f.field == Field::None || f.field == Field::Parameter || f.field == Field::WideParameter) {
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
  const FbHeads& heads_;
  BlockParameters params_;
  std::vector<StatementLine> resolved_;
  std::map<size_t, std::vector<uint16_t>> callWords_;  // by the line of the call
  std::vector<uint16_t> head_;
  // One entry for each line, comments included, so that Emit can use the line's index.
  std::vector<size_t> start_;
  std::map<std::string, size_t> labels_;
};

}  // namespace

bool EncodeStatements(const std::vector<StatementLine>& lines, bool functionBlock, int number,
                      std::vector<uint16_t>& words, std::string& error, const FbHeads& heads) {
  Encoder encoder(lines, error, heads);
  return encoder.Run(functionBlock, number, words);
}

// The decoder leaves out a head equal to this one and Run writes it back, so both directions must
// use the same function.
std::vector<uint16_t> DefaultFunctionBlockHead(int number) { return Encoder::DefaultHead(number); }

}  // namespace orvex
