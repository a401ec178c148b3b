// Function blocks with parameters, written as printed listings write them.
//
// An FB declares its formal parameters in header lines at its top, an optional
// name line and one line per parameter (the captions ending in ":" are
// optional):
//
//   NAME :MOTOR
//   BEZ  :EIN   E/A/D/B/T/Z: E  BI/BY/W/D: BI
//   BEZ  :ZEIT  E/A/D/B/T/Z: T
//
// A call SPA FB n or SPB FB n is followed by its parameter lines: an optional
// name line and one line per formal parameter, matched by name in any order,
// whose operand is the actual operand (or, inside an FB, "=NAME", a formal
// parameter of the calling FB passed on):
//
//   :SPA FB 1
//   NAME :MOTOR
//   EIN  :E 0.0
//   ZEIT :T 5
//
// Neither header nor parameter lines run as statements. Inside the FB, a
// statement on a formal operand (U =EIN, SE =ZEIT, L =WERT...) runs as the
// statement on the actual operand of the current call (engine/ops_formal.h).
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "blocks/code.h"
#include "blocks/statement_line.h"

namespace orvex {

class BlockRecord;
class BlockStore;

// The data types of a formal parameter: bit, byte and word operands of the
// kinds E and A; constants of the kind D (K: any constant); none for B, T and Z.
enum class ParameterType : uint8_t { None, BI, BY, W, K, KM, KH, KY, KC, KT, KZ, KF };

struct FormalParameter {
  std::string name;
  char kind = 0;  // 'E', 'A', 'D', 'B', 'T' or 'Z'
  ParameterType type = ParameterType::None;
  int line = 0;
};

// What the header of an FB declares. Blocks of other types have an empty one.
struct FbHeader {
  std::optional<std::string> name;
  std::vector<FormalParameter> formals;
  int entryLine = 1;  // the first line after the header: where a call starts
  // The first bad (22) or repeated (20) declaration, reported at every call.
  uint8_t error = 0;
  int errorLine = 0;

  int Find(std::string_view name) const;  // the position of the formal, -1 when absent
};

// One parameter line of a call.
struct ActualParameter {
  std::string name;
  int line = 0;
  // An error of the line itself: extra tokens (12), or a formal parameter passed
  // on that the calling block does not declare (19).
  uint8_t error = 0;
  // The actual operand, decoded as the operand of a statement.
  Code operand;
  // Not -1: the actual operand is formal parameter number `passedOn` of the
  // calling FB, whose own caller supplies it.
  int passedOn = -1;
};

// The first parameter problem of a call or a header: the error number and the
// line it is reported at.
struct ParameterProblem {
  uint8_t error = 0;
  const BlockRecord* block = nullptr;
  int line = 0;
};

// A call of an FB with its parameter lines.
struct CallSite {
  int callLine = 0;
  int endLine = 0;  // the first line after the parameter lines
  std::optional<std::string> fbName;
  int nameLine = 0;
  std::vector<ActualParameter> actuals;

  // The check against the FB called (CheckCall), made once per FB: the first
  // problem, and the actual parameter of every formal parameter by position.
  mutable const BlockRecord* checkedAgainst = nullptr;
  mutable ParameterProblem problem;
  mutable std::vector<const ActualParameter*> byFormal;
};

// What the lines of a block say about parameters.
struct BlockParameters {
  FbHeader header;
  std::vector<CallSite> calls;
  // Per line, from line 1: a header or parameter line, which is no statement and
  // no jump label.
  std::vector<bool> notStatements;
};

// The part a line plays, read line after line: header lines only at the top of
// an FB (before any statement; comment lines may stand between them), parameter
// lines only right after an FB call. FormalOperand is a statement on a formal
// parameter the header declares (U =EIN), which the formatter must leave as it
// stands: it would read SA =ZEIT as S A =ZEIT.
enum class LineRole : uint8_t { Statement, FbName, Formal, CallName, Actual, FormalOperand };

class ParameterLines {
 public:
  explicit ParameterLines(bool functionBlock) : header_(functionBlock) {}
  // The role of the next line, from the lines before it.
  LineRole Classify(const StatementLine& line) const;
  // Moves on past the line as parsed in the end, with the role Classify gave.
  void Accept(const StatementLine& line, LineRole role);

 private:
  bool header_;
  bool afterCall_ = false;
  bool callLines_ = false;  // a parameter line of the current call has been seen
  std::vector<std::string> formals_;  // the names the header declares
};

// A header or parameter line as the block parse keeps it: its name as the
// label ("EIN :E 0.0" becomes the fields EIN:, E, 0.0), so that the text an
// editor shows afterwards lines the names up in the label column.
StatementLine ParameterLineForm(const StatementLine& line, ParseOptions& options);

BlockParameters ReadParameters(char type, const std::vector<StatementLine>& lines);

// Rewrites the decoded lines of a block: header and parameter lines do nothing;
// a call with parameter lines and the statements on formal operands of an FB
// become Op::Formal (blocks/code.h).
void ApplyParameters(const BlockParameters& parameters, const std::vector<StatementLine>& lines,
                     std::vector<Code>& code);

// Checks a call's parameter lines against the FB it calls: the FB's own
// header, the name line, each parameter line in order (a name the FB does not
// declare 19, a repeated one 20, an operand that does not fit the kind and type
// 21), then every formal parameter (a missing one 18, at the call line). `site`
// is null for a call without parameter lines.
ParameterProblem CheckCall(const BlockRecord& caller, int callLine, const CallSite* site,
                           const BlockRecord& callee);

// The first parameter problem of a program, checked at switch-on: every FB's
// header, and every call of an FB that is loaded, in the order of the store.
ParameterProblem FindParameterProblem(const BlockStore& store);

}  // namespace orvex
