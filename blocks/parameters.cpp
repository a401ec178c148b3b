#include "blocks/parameters.h"

#include "blocks/block_store.h"
#include "blocks/decode.h"
#include "memory/operand_area.h"
#include "platform/chars.h"

namespace orvex {

namespace {

// A line read as "name : tokens", the shape of header and parameter lines: the
// fields joined again as the text they came from, split at the first colon
// before any ";". The parser has taken "EIN :E 0.0" as the mnemonic EIN and
// the area ":E", and "EIN:E 0.0" as the label EIN: and the mnemonic E; both
// read as the name EIN and the tokens E and 0.0.
struct Shape {
  std::string name;
  std::vector<std::string> tokens;
};

std::vector<std::string> SplitTokens(std::string_view text) {
  std::vector<std::string> tokens;
  size_t pos = 0;
  while (pos < text.size()) {
    while (pos < text.size() && IsBlank(text[pos])) ++pos;
    size_t end = pos;
    while (end < text.size() && !IsBlank(text[end])) ++end;
    if (end > pos) tokens.emplace_back(text.substr(pos, end - pos));
    pos = end;
  }
  return tokens;
}

// The fields of a line joined by blanks.
std::string Joined(const StatementLine& line) {
  std::string text;
  auto add = [&text](const std::optional<std::string>& field) {
    if (!field) return;
    if (!text.empty()) text += ' ';
    text += *field;
  };
  if (line.label && *line.label != ":") add(line.label);
  add(line.operation);
  add(line.operandArea);
  add(line.operandAddress);
  add(line.comment);
  return text;
}

std::optional<Shape> ShapeOf(const StatementLine& line) {
  const std::string text = Joined(line);
  const std::string_view body = std::string_view(text).substr(0, text.find(';'));
  const size_t colon = body.find(':');
  if (colon == std::string_view::npos) return std::nullopt;
  std::vector<std::string> name = SplitTokens(body.substr(0, colon));
  if (name.size() != 1) return std::nullopt;
  return Shape{std::move(name[0]), SplitTokens(body.substr(colon + 1))};
}

bool IsCommentOnly(const StatementLine& line) { return !line.label && !line.operation; }

bool IsFbCall(const StatementLine& line) {
  return line.operation && (*line.operation == "SPA" || *line.operation == "SPB") &&
         line.operandArea == "FB" && line.operandAddress;
}

bool IsNameLine(const Shape& s) { return s.name == "NAME" && s.tokens.size() == 1; }
bool IsFormalLine(const Shape& s) { return s.name == "BEZ" && !s.tokens.empty(); }

bool StartsNumber(std::string_view token) {
  const char c = token.empty() ? 0 : token[0];
  return (c >= '0' && c <= '9') || c == '+' || c == '-' || c == '$';
}

// An actual operand: "=NAME", or an operand area and its address. E, A and T
// also begin statements (E DB 5, A DB 2, T MW 10): for them the address must be
// a number, so that a labelled statement after a call is never taken for a
// parameter line.
bool IsActualLine(const Shape& s) {
  if (s.name == "NAME" || s.name == "BEZ" || s.tokens.empty()) return false;
  const std::string& first = s.tokens[0];
  if (first.size() > 1 && first[0] == '=') return true;
  const Area area = AreaFromToken(first);
  if (area == Area::Other || area == Area::Label) return false;
  if (OpFromMnemonic(first) == Op::Unknown) return true;
  return s.tokens.size() >= 2 && StartsNumber(s.tokens[1]);
}

// What statements a formal operand admits, by the class of its parameter.
enum Class : uint8_t { kBit, kByteWord, kConstant, kBlock, kTimer, kCounter, kClasses };

Class ClassOf(const FormalParameter& f) {
  switch (f.kind) {
    case 'E':
    case 'A':
      return f.type == ParameterType::BI ? kBit : kByteWord;
    case 'D':
      return kConstant;
    case 'B':
      return kBlock;
    case 'T':
      return kTimer;
    default:
      return kCounter;
  }
}

// The statements on formal operands (the class "cc" of the instruction table,
// the timer starts and counts, and A, SPA, SPB for block parameters), and the
// statement each runs as on an actual operand of each class; None where the
// class does not fit. SVZ, SSV and SAR start a timer or set and count a
// counter; RB resets a bit, RD a timer or counter; LW loads a constant.
struct FormalStatement {
  std::string_view mnemonic;
  Op runs[kClasses];  // bit, byte/word, constant, block, timer, counter
};

constexpr Op X = Op::None;
constexpr FormalStatement kFormalStatements[] = {
    {"U", {Op::U, X, X, X, Op::U, Op::U}},
    {"UN", {Op::UN, X, X, X, Op::UN, Op::UN}},
    {"O", {Op::O, X, X, X, Op::O, Op::O}},
    {"ON", {Op::ON, X, X, X, Op::ON, Op::ON}},
    {"=", {Op::Assign, X, X, X, X, X}},
    {"==", {Op::Assign, X, X, X, X, X}},
    {"S", {Op::S, X, X, X, X, Op::S}},
    {"R", {Op::R, X, X, X, Op::R, Op::R}},
    {"RB", {Op::R, X, X, X, X, X}},
    {"RD", {X, X, X, X, Op::R, Op::R}},
    {"L", {X, Op::L, Op::L, X, Op::L, Op::L}},
    {"LW", {X, X, Op::L, X, X, X}},
    {"LC", {X, X, X, X, Op::LC, Op::LC}},
    {"T", {X, Op::T, X, X, X, X}},
    {"SI", {X, X, X, X, Op::SI, X}},
    {"SV", {X, X, X, X, Op::SV, X}},
    {"SE", {X, X, X, X, Op::SE, X}},
    {"SS", {X, X, X, X, Op::SS, X}},
    {"SA", {X, X, X, X, Op::SA, X}},
    {"SVZ", {X, X, X, X, Op::SV, Op::S}},
    {"SSV", {X, X, X, X, Op::SS, Op::ZV}},
    {"SAR", {X, X, X, X, Op::SA, Op::ZR}},
    {"ZV", {X, X, X, X, X, Op::ZV}},
    {"ZR", {X, X, X, X, X, Op::ZR}},
    {"FR", {X, X, X, X, Op::FR, Op::FR}},
    {"A", {X, X, X, Op::A, X, X}},
    {"SPA", {X, X, X, Op::SPA, X, X}},
    {"SPB", {X, X, X, Op::SPB, X, X}},
    {"B", {X, Op::B, X, Op::B, X, X}},
};

const FormalStatement* FindFormalStatement(std::string_view mnemonic) {
  for (const FormalStatement& s : kFormalStatements)
    if (s.mnemonic == mnemonic) return &s;
  return nullptr;
}

// The formal operand a statement names: "=" and the name, "=NAME" glued, or the
// name after "==" (the formatter's form of "= =NAME").
std::optional<std::string> FormalName(const StatementLine& line) {
  const std::optional<std::string>& area = line.operandArea;
  if (!area || !line.operation) return std::nullopt;
  if (*line.operation == "==") {
    if (line.operandAddress || (*area)[0] == '=') return std::nullopt;
    return *area;
  }
  if (*area == "=") return line.operandAddress;
  if (area->size() > 1 && (*area)[0] == '=' && !line.operandAddress) return area->substr(1);
  return std::nullopt;
}

struct TypeName {
  std::string_view text;
  ParameterType type;
};
constexpr TypeName kTypes[] = {
    {"BI", ParameterType::BI}, {"BY", ParameterType::BY}, {"W", ParameterType::W},
    {"K", ParameterType::K},   {"KM", ParameterType::KM}, {"KH", ParameterType::KH},
    {"KY", ParameterType::KY}, {"KC", ParameterType::KC}, {"KT", ParameterType::KT},
    {"KZ", ParameterType::KZ}, {"KF", ParameterType::KF},
};

// The constant area of a D parameter's type; Area::Other for K (any constant).
Area ConstantArea(ParameterType type) {
  switch (type) {
    case ParameterType::KM: return Area::KM;
    case ParameterType::KH: return Area::KH;
    case ParameterType::KY: return Area::KY;
    case ParameterType::KC: return Area::KC;
    case ParameterType::KT: return Area::KT;
    case ParameterType::KZ: return Area::KZ;
    case ParameterType::KF: return Area::KF;
    default: return Area::Other;
  }
}

bool TypeFitsKind(char kind, ParameterType type) {
  switch (kind) {
    case 'E':
    case 'A':
      return type == ParameterType::BI || type == ParameterType::BY || type == ParameterType::W;
    case 'D':
      return type == ParameterType::K || ConstantArea(type) != Area::Other;
    default:
      return type == ParameterType::None;
  }
}

void HeaderError(FbHeader& header, uint8_t error, int line) {
  if (header.error) return;
  header.error = error;
  header.errorLine = line;
}

// BEZ :NAME  E/A/D/B/T/Z: KIND  BI/BY/W/D: TYPE, the captions optional.
void ReadFormal(FbHeader& header, const Shape& s, int line) {
  const std::vector<std::string>& t = s.tokens;
  size_t k = 1;
  auto skipCaptions = [&] {
    while (k < t.size() && t[k].back() == ':') ++k;
  };
  FormalParameter f;
  f.name = t[0];
  f.line = line;
  skipCaptions();
  bool valid = f.name.find('=') == std::string::npos && k < t.size() && t[k].size() == 1 &&
               std::string_view("EADBTZ").find(t[k][0]) != std::string_view::npos;
  if (valid) {
    f.kind = t[k++][0];
    skipCaptions();
    if (k < t.size()) {
      valid = false;
      for (const TypeName& type : kTypes)
        if (type.text == t[k]) {
          f.type = type.type;
          valid = true;
        }
      ++k;
    }
    valid = valid && k == t.size() && TypeFitsKind(f.kind, f.type);
  }
  if (!valid) return HeaderError(header, kErrParamDeclaration, line);
  if (header.Find(f.name) >= 0) return HeaderError(header, kErrParamRepeated, line);
  header.formals.push_back(std::move(f));
}

const LabelTable& NoLabels() {
  static const LabelTable labels{std::vector<StatementLine>{}};
  return labels;
}

ActualParameter ReadActual(const Shape& s, int line, const FbHeader& callerHeader) {
  ActualParameter a;
  a.name = s.name;
  a.line = line;
  const std::vector<std::string>& t = s.tokens;
  if (t[0][0] == '=') {
    a.passedOn = callerHeader.Find(std::string_view(t[0]).substr(1));
    if (a.passedOn < 0) a.error = kErrParamUnknown;
    if (t.size() > 1) a.error = kErrComment;
    return a;
  }
  // Decoded as the operand of a query (bits) or a load (everything else), so
  // that the operand carries what a statement on it needs: a direct bit, byte
  // or word, a constant's value.
  StatementLine operand;
  operand.label.emplace(1, ':');
  const bool bit = InfoOf(AreaFromToken(t[0])).access == Access::Bit;
  operand.operation = bit ? "U" : "L";
  operand.operandArea = t[0];
  if (t.size() > 1) operand.operandAddress = t[1];
  a.operand = DecodeLine(operand, NoLabels());
  a.operand.op = Op::None;
  if (t.size() > 2) a.error = kErrComment;
  return a;
}

// Whether an actual operand fits a formal parameter's kind and type.
bool Fits(const Code& c, const FormalParameter& f) {
  const AreaInfo& info = InfoOf(c.area);
  if (!c.hasAddress) return false;
  switch (f.kind) {
    case 'E':
    case 'A':
      if (f.type == ParameterType::BI) return info.access == Access::Bit && !c.bitError;
      if (c.wholeError) return false;
      if (f.type == ParameterType::BY)
        return info.access == Access::Byte || info.access == Access::LeftByte ||
               info.access == Access::RightByte || c.area == Area::PB;
      return info.access == Access::Word || info.access == Access::Peripheral;
    case 'D':
      if (info.access != Access::Constant || c.area == Area::BF) return false;
      return f.type == ParameterType::K || c.area == ConstantArea(f.type);
    case 'B':
      return !c.wholeError &&
             (c.area == Area::DB || c.area == Area::PB || c.area == Area::FB || c.area == Area::SB);
    case 'T':
      return !c.wholeError && c.area == Area::T;
    default:
      return !c.wholeError && c.area == Area::Z;
  }
}

// A formal parameter of the calling FB passed on to one of the FB called.
bool Compatible(const FormalParameter& outer, const FormalParameter& inner) {
  if (ClassOf(outer) != ClassOf(inner)) return false;
  switch (ClassOf(inner)) {
    case kBit:
    case kByteWord:
      return outer.type == inner.type;
    case kConstant:
      return inner.type == ParameterType::K || outer.type == inner.type;
    default:
      return true;
  }
}

ParameterProblem Check(const BlockRecord& caller, int callLine, const CallSite* site,
                       const BlockRecord& callee, std::vector<const ActualParameter*>& byFormal) {
  const FbHeader& fb = callee.Parameters().header;
  if (fb.error) return {fb.error, &callee, fb.errorLine};
  byFormal.assign(fb.formals.size(), nullptr);
  if (site) {
    if (site->fbName && fb.name && *site->fbName != *fb.name) return {kErrFbName, &caller, site->nameLine};
    for (const ActualParameter& a : site->actuals) {
      if (a.error) return {a.error, &caller, a.line};
      const int k = fb.Find(a.name);
      if (k < 0) return {kErrParamUnknown, &caller, a.line};
      if (byFormal[static_cast<size_t>(k)]) return {kErrParamRepeated, &caller, a.line};
      const FormalParameter& f = fb.formals[static_cast<size_t>(k)];
      const bool fits =
          a.passedOn >= 0
              ? Compatible(caller.Parameters().header.formals[static_cast<size_t>(a.passedOn)], f)
              : Fits(a.operand, f);
      if (!fits) return {kErrParamMismatch, &caller, a.line};
      byFormal[static_cast<size_t>(k)] = &a;
    }
  }
  for (const ActualParameter* a : byFormal)
    if (!a) return {kErrParamMissing, &caller, callLine};
  return {};
}

}  // namespace

int FbHeader::Find(std::string_view name) const {
  for (size_t i = 0; i < formals.size(); ++i)
    if (formals[i].name == name) return static_cast<int>(i);
  return -1;
}

LineRole ParameterLines::Classify(const StatementLine& line) const {
  if (IsCommentOnly(line)) return LineRole::Statement;
  if (header_ || afterCall_) {
    if (const std::optional<Shape> shape = ShapeOf(line)) {
      if (header_) {
        if (IsNameLine(*shape)) return LineRole::FbName;
        if (IsFormalLine(*shape)) return LineRole::Formal;
      } else {
        if (!callLines_ && IsNameLine(*shape)) return LineRole::CallName;
        if (IsActualLine(*shape)) return LineRole::Actual;
      }
    }
  }
  if (!formals_.empty() && line.operation && FindFormalStatement(*line.operation)) {
    const std::optional<std::string> name = FormalName(line);
    for (const std::string& formal : formals_)
      if (name == formal) return LineRole::FormalOperand;
  }
  return LineRole::Statement;
}

void ParameterLines::Accept(const StatementLine& line, LineRole role) {
  if (role == LineRole::Formal) {
    if (const std::optional<Shape> shape = ShapeOf(line)) formals_.push_back(shape->tokens[0]);
    return;
  }
  if (role != LineRole::Statement && role != LineRole::FormalOperand) {
    if (role == LineRole::CallName || role == LineRole::Actual) callLines_ = true;
    return;
  }
  // Comment lines may stand between header or parameter lines.
  if (IsCommentOnly(line)) return;
  header_ = false;
  afterCall_ = IsFbCall(line);
  callLines_ = false;
}

StatementLine ParameterLineForm(const StatementLine& line, ParseOptions& options) {
  std::string text = Joined(line);
  const size_t colon = text.find(':');
  if (colon == std::string::npos) return line;
  size_t start = colon;
  while (start > 0 && IsBlank(text[start - 1])) --start;
  text.erase(start, colon - start);
  return ParseStatementLine(text, options);
}

BlockParameters ReadParameters(char type, const std::vector<StatementLine>& lines) {
  BlockParameters p;
  p.notStatements.assign(lines.size(), false);
  ParameterLines scan(type == 'F');
  int call = 0;  // the line of the FB call whose parameter lines may follow
  int lastHeaderLine = 0;
  for (size_t i = 0; i < lines.size(); ++i) {
    const StatementLine& line = lines[i];
    const int n = static_cast<int>(i) + 1;
    const LineRole role = scan.Classify(line);
    scan.Accept(line, role);
    if (role == LineRole::Statement || role == LineRole::FormalOperand) {
      if (!IsCommentOnly(line)) call = IsFbCall(line) ? n : 0;
      continue;
    }
    p.notStatements[i] = true;
    const Shape shape = *ShapeOf(line);
    switch (role) {
      case LineRole::FbName:
        if (p.header.name || !p.header.formals.empty())
          HeaderError(p.header, kErrParamDeclaration, n);
        else
          p.header.name = shape.tokens[0];
        lastHeaderLine = n;
        break;
      case LineRole::Formal:
        ReadFormal(p.header, shape, n);
        lastHeaderLine = n;
        break;
      default: {
        if (p.calls.empty() || p.calls.back().callLine != call) {
          p.calls.emplace_back();
          p.calls.back().callLine = call;
        }
        CallSite& site = p.calls.back();
        site.endLine = n + 1;
        if (role == LineRole::CallName) {
          site.fbName = shape.tokens[0];
          site.nameLine = n;
        } else {
          site.actuals.push_back(ReadActual(shape, n, p.header));
        }
        break;
      }
    }
  }
  p.header.entryLine = lastHeaderLine + 1;
  return p;
}

void ApplyParameters(const BlockParameters& parameters, const std::vector<StatementLine>& lines,
                     std::vector<Code>& code) {
  for (size_t i = 0; i < code.size() && i < parameters.notStatements.size(); ++i) {
    if (!parameters.notStatements[i]) continue;
    Code none;
    none.breakpoint = code[i].breakpoint;
    code[i] = none;
  }
  for (size_t k = 0; k < parameters.calls.size(); ++k) {
    Code& c = code[static_cast<size_t>(parameters.calls[k].callLine - 1)];
    c.byteNumber = static_cast<int32_t>(c.op);
    c.op = Op::Formal;
    c.resolved = static_cast<int32_t>(k);
  }
  const FbHeader& header = parameters.header;
  if (header.formals.empty()) return;
  for (size_t i = 0; i < lines.size(); ++i) {
    if (parameters.notStatements[i] || !lines[i].operation) continue;
    const FormalStatement* statement = FindFormalStatement(*lines[i].operation);
    const std::optional<std::string> name = statement ? FormalName(lines[i]) : std::nullopt;
    if (!name) continue;
    const int k = header.Find(*name);
    Code& c = code[i];
    const Op written = c.op;
    if (written == Op::SPA || written == Op::SPB) {
      // A jump to a label, unless the name is a block parameter (or no label
      // has it, and it names a parameter of another kind).
      if (k < 0) continue;
      if (ClassOf(header.formals[static_cast<size_t>(k)]) != kBlock && c.resolvedError != kErrLabelMissing)
        continue;
    }
    Code f;
    f.op = Op::Formal;
    f.area = Area::Label;
    f.hasAddress = true;
    f.commentError = c.commentError;
    f.breakpoint = c.breakpoint;
    if (k < 0) {
      f.resolvedError = kErrParamUnknown;
    } else {
      const Op runs = statement->runs[ClassOf(header.formals[static_cast<size_t>(k)])];
      if (runs == Op::None) f.resolvedError = kErrParamOperation;
      f.byteNumber = static_cast<int32_t>(runs);
      f.resolved = k;
    }
    c = f;
  }
}

ParameterProblem CheckCall(const BlockRecord& caller, int callLine, const CallSite* site,
                           const BlockRecord& callee) {
  if (site && site->checkedAgainst == &callee) return site->problem;
  std::vector<const ActualParameter*> byFormal;
  const ParameterProblem problem = Check(caller, callLine, site, callee, byFormal);
  if (site) {
    site->checkedAgainst = &callee;
    site->problem = problem;
    site->byFormal = std::move(byFormal);
  }
  return problem;
}

ParameterProblem FindParameterProblem(const BlockStore& store) {
  for (const auto& block : store.Blocks()) {
    const BlockRecord& b = *block;
    const FbHeader& header = b.Parameters().header;
    if (header.error) return {header.error, &b, header.errorLine};
    for (int n = 1; n <= b.LineCount(); ++n) {
      const Code& c = b.LineCode(n);
      const bool withLines = c.op == Op::Formal && c.area == Area::FB;
      const bool plain = (c.op == Op::SPA || c.op == Op::SPB) && c.area == Area::FB && c.hasAddress;
      if ((!withLines && !plain) || c.wholeError) continue;
      const int number = static_cast<uint8_t>(c.whole);
      const BlockRecord* callee = number != 0 ? store.Find('F', number) : nullptr;
      // A call of a block that is not loaded fails when it runs (error 11).
      if (!callee) continue;
      const CallSite* site = withLines ? &b.Parameters().calls[static_cast<size_t>(c.resolved)] : nullptr;
      const ParameterProblem problem = CheckCall(b, n, site, *callee);
      if (problem.error) return problem;
    }
  }
  return {};
}

}  // namespace orvex
