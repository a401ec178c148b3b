// The header and parameter lines of function blocks as the block parse reads
// them, with automatic syntax off and on.
#include "blocks/parameters.h"

#include <gtest/gtest.h>

#include <string>

#include "blocks/block_file.h"
#include "blocks/block_store.h"

namespace orvex {
namespace {

// The role of each line, one letter a line: S statement, N the FB's name, F a
// formal parameter, C a call's name line, A an actual parameter, O a statement
// on a formal operand.
std::string Roles(char type, const std::string& text, bool autoSyntax) {
  ParseOptions options;
  options.autoSyntax = autoSyntax;
  ParameterLines roles(type == 'F');
  std::string out;
  for (const StatementLine& line : ParseBlockText(text, options)) {
    const LineRole role = roles.Classify(line);
    roles.Accept(line, role);
    out += "SNFCAO"[static_cast<int>(role)];
  }
  return out;
}

TEST(BlockParameters, LineRoles) {
  const struct {
    const char* name;
    char type;
    const char* text;
    const char* roles;
  } cases[] = {
      {"an FB's header, with a comment line between", 'F',
       "NAME :MOTOR\nBEZ :EIN E/A/D/B/T/Z: E BI\n; marcha\nBEZ:AUS E BI\nU =EIN\nUN =AUS\nBE",
       "NFSFOOS"},
      {"header lines below the first statement", 'F', "NOP 0\nNAME :MOTOR\nBEZ :EIN E BI", "SSS"},
      {"header lines in another block type", 'P', "NAME :MOTOR\nBEZ :EIN E BI", "SS"},
      {"a call's lines, spaced and glued", 'O',
       "SPA FB 1\nNAME :MOTOR\nEIN :E 0.0\nAUS:E 0.1\nMOT  :A 4.0 ;motor\nU E 0.0", "SCAAAS"},
      {"every operand area", 'O',
       "SPB FB 1\nA :M 1.0\nB :EB 1\nC :DW 3\nD :KF +1\nE :KC AB\nF :DB 2\nG :T 1\nH :Z 2\nI :=X\nBE",
       "SAAAAAAAAAS"},
      {"the name line comes first", 'O', "SPA FB 1\nEIN :E 0.0\nNAME :MOTOR", "SAS"},
      {"parameter lines only after an FB call", 'O', "SPA PB 1\nEIN :E 0.0\nSPA =M1\nEIN :E 0.0", "SSSS"},
      {"labelled statements end the parameter lines", 'O',
       "SPA FB 1\nM1: U E 0.0\nSPA FB 1\nM2: E DB 5\nSPA FB 1\nM3: T MW 10\nSPA FB 1\nM4: A DB 2",
       "SSSSSSSS"},
      {"E, A and T with another address", 'O', "SPA FB 1\nX :E Y\nSPA FB 1\nX :T Z", "SSSS"},
  };
  for (const auto& c : cases)
    for (const bool autoSyntax : {false, true})
      EXPECT_EQ(Roles(c.type, c.text, autoSyntax), c.roles) << c.name << (autoSyntax ? ", automatic syntax" : "");
}

std::string Formals(const std::string& text) {
  ParseOptions options;
  const BlockRecord block('F', 1, ParseBlockText(text, options));
  const FbHeader& h = block.Parameters().header;
  std::string out = h.name.value_or("-");
  for (const FormalParameter& f : h.formals) {
    static const char* const kTypes[] = {"", "BI", "BY", "W", "K", "KM", "KH", "KY", "KC", "KT", "KZ", "KF"};
    out += ' ' + f.name + ':' + f.kind + kTypes[static_cast<int>(f.type)];
  }
  if (h.error) out += " error " + std::to_string(h.error) + '@' + std::to_string(h.errorLine);
  return out + " from " + std::to_string(h.entryLine);
}

TEST(BlockParameters, HeaderDeclarations) {
  const struct {
    const char* text;
    const char* formals;
  } cases[] = {
      {"NAME :MOTOR\nBEZ :EIN  E/A/D/B/T/Z: E  BI/BY/W/D: BI\nU =EIN", "MOTOR EIN:EBI from 3"},
      {"BEZ :EIN E BI\nBEZ :OUT A BY\nBEZ :W A W\nBEZ:T1 T\nBEZ :Z1 Z\nBEZ :BL B", "- EIN:EBI OUT:ABY W:AW T1:T Z1:Z BL:B from 7"},
      {"BEZ :A E/A/D/B/T/Z: D K\nBEZ :B D KM\nBEZ :C D KH\nBEZ :D D KY\nBEZ :E D KC\nBEZ :F D KT\n"
       "BEZ :G D KZ\nBEZ :H D KF ;a comment",
       "- A:DK B:DKM C:DKH D:DKY E:DKC F:DKT G:DKZ H:DKF from 9"},
      {"NAME :M\nBEZ :EIN E BI\nBEZ :EIN E BI", "M EIN:EBI error 20@3 from 4"},
      {"BEZ :EIN E BI X", "- error 22@1 from 2"},
      {"BEZ :=EIN E BI", "- error 22@1 from 2"},
      {"NOP 0", "- from 1"},
  };
  for (const auto& c : cases) EXPECT_EQ(Formals(c.text), c.formals) << c.text;
}

// The name of a parameter line is no jump label, even glued to its colon.
TEST(BlockParameters, ParameterLinesAreNoLabels) {
  ParseOptions options;
  const BlockRecord block('O', 1, ParseBlockText("SPA FB 1\nEIN:E 0.0\nSPA =EIN\nSPA =M1\nM1: NOP 0", options));
  EXPECT_EQ(block.LineCode(2).op, Op::None);
  EXPECT_EQ(block.LineCode(3).resolvedError, kErrLabelMissing);
  EXPECT_EQ(block.LineCode(4).resolvedError, kErrNone);
}

// With automatic syntax on, header and parameter lines and the statements on
// formal operands are read as with it off (the formatter would make the
// statement D of DW 3 and of DB 2, and S A of SA =ZEIT), and the text an editor
// shows afterwards reads back the same under either setting.
TEST(BlockParameters, AutomaticSyntaxLeavesParameterLinesUsable) {
  const std::string fb =
      "NAME :MOTOR\nBEZ :WORT  E/A/D/B/T/Z: E W\nBEZ :BAUS  E/A/D/B/T/Z: B\nBEZ :ZEIT  E/A/D/B/T/Z: T\n"
      "SA =ZEIT\nSS =ZEIT\nSV =ZEIT\nR =ZEIT\nB =BAUS\nL =WORT\nSPA FB 2\nWORT :=WORT\nBE";
  const std::string ob = "SPA FB 1\nNAME :MOTOR\nWORT :DW 3\nBAUS :DB 2\nZEIT :T 1\nU E 0.0\nBE";
  for (const std::string& text : {fb, ob}) {
    ParseOptions off;
    ParseOptions on;
    on.autoSyntax = true;
    std::string shown;
    const std::vector<StatementLine> plain = ParseBlockText(text, off);
    const std::vector<StatementLine> formatted = ParseBlockText(text, on, &shown);
    EXPECT_EQ(formatted, plain) << text;
    for (ParseOptions options : {ParseOptions{}, on})
      EXPECT_EQ(ParseBlockText(shown, options), formatted) << shown;
  }
}

}  // namespace
}  // namespace orvex
