/*
 * Checks the translation between statement lines and MC5 machine words in both directions, and the
 * text form of data blocks. Results are compared as words through Hex or as rendered lines through
 * Statements, so spacing and ordinary comments do not count. Words the decoder cannot name travel
 * as comment lines that start with ;MC5, which the encoder turns back into the same words. Calls
 * with parameters also need a lookup that gives the head of the called FB, since its declaration
 * sets the order of the operands.
 */
#include "link/mc5.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <random>

#include "blocks/block_file.h"
#include "blocks/data_block_file.h"
#include "blocks/instruction_table.h"
#include "blocks/parameters.h"
#include "link/mc5_forms.h"
#include "platform/file_service.h"

namespace orvex {
namespace {

std::vector<StatementLine> Lines(std::string_view text) {
  ParseOptions options;
  std::vector<StatementLine> lines;
  for (const std::string& l : SplitLines(text))
    if (!l.empty()) lines.push_back(ParseStatementLine(l, options));
  return lines;
}

std::vector<uint16_t> Encode(std::string_view text, bool fb = false) {
  std::vector<uint16_t> words;
  std::string error;
  // EXPECT_TRUE rather than ASSERT_TRUE, because the ASSERT macros return without a value and this
  // function returns one. After a failure the caller goes on with whatever words holds.
  EXPECT_TRUE(EncodeStatements(Lines(text), fb, 1, words, error)) << text << ": " << error;
  return words;
}

// Each word takes four digits and each but the first a blank before it, so word n starts at
// character 5 * n; the parameter test cuts out a word by that rule.
std::string Hex(const std::vector<uint16_t>& words) {
  std::string out;
  for (uint16_t w : words) {
    char t[8];
    std::snprintf(t, sizeof t, out.empty() ? "%04X" : " %04X", w);
    out += t;
  }
  return out;
}

// The statement fields only: MC5 carries no comments.
std::string Statements(const std::vector<StatementLine>& lines) {
  std::string out;
  for (StatementLine l : lines) {
    if (l.operation) l.comment.reset();
    // A line without an operation counts only if it carries ;MC5 words: those are machine code the
    // decoder could not name, and losing one must show up as a difference.
    if (!l.operation && !(l.comment && l.comment->starts_with(";MC5"))) continue;
    ParseOptions options;
    out += RenderStatementLine(l, options) + "|";
  }
  return out;
}

// Statements and their machine code as published listings give them.
TEST(Mc5, EncodesListedStatements) {
  struct Case {
    const char* statement;
    const char* hex;
  };
  // In bit operands the bit sits in the low three bits of the high byte and the byte address in
  // the low byte: U E 1.5 is C501. Outputs add 80 to the address, so = A 4.0 is D884. Times are
  // decimal digits behind their base, which makes KT 100.1 the word 1100. SPB FB 2 takes a second
  // word, 2D01, a jump by one word that would be longer if operands followed the call.
  for (const Case& c : {
           Case{"U E 0.0", "C000"}, Case{"U E 1.5", "C501"}, Case{"UN E 127.7", "E77F"},
           Case{"O A 4.0", "C884"}, Case{"= A 4.0", "D884"}, Case{"UN M 0.1", "A100"},
           Case{"S M 10.7", "970A"}, Case{"R M 255.7", "B7FF"}, Case{"L EB 3", "4A03"},
           Case{"T AB 5", "4B85"}, Case{"L MW 100", "1264"}, Case{"T AW 4", "5384"},
           Case{"SPA PB 3", "7503"}, Case{"SPB FB 2", "1D02 2D01"}, Case{"L KF 100", "3004 0064"},
           Case{"L KF -2", "3004 FFFE"}, Case{"L KH 00FF", "3040 00FF"},
           Case{"L KM 1010000000001111", "3080 A00F"}, Case{"L KY 2,255", "3020 02FF"},
           Case{"L KC AB", "3010 4142"}, Case{"L KT 100.1", "3002 1100"},
           Case{"L KZ 500", "3001 0500"}, Case{"L KB 10", "280A"}, Case{"SE T 0", "2400"},
           Case{"U T 0", "F800"}, Case{"ZV Z 3", "6C03"}, Case{"L Z 12", "420C"},
           Case{"A DB 10", "200A"}, Case{"L DW 5", "3205"}, Case{"E DB 5", "7805 0005"},
           Case{"SLW 3", "6103"}, Case{"U(", "BA00"}, Case{")", "BF00"}, Case{"O", "FB00"},
           Case{"BE", "6500"}, Case{"BEA", "6501"}, Case{"BEB", "0500"},
           Case{"P T 5.3", "7025 C305"}, Case{"SU D 2.15", "7046 4F02"}, Case{"ADD BF -1", "50FF"},
           Case{"ADD KF -300", "5800 FED4"}, Case{"U = 2", "0702"}, Case{"SPR 1000", "700B 03E8"},
       })
    EXPECT_EQ(Hex(Encode(c.statement)), c.hex) << c.statement;
}

TEST(Mc5, DecodesAPublishedBlock) {
  const std::vector<uint16_t> words{0xA000, 0x3002, 0x1100, 0x2400, 0xF800, 0x9800, 0xA000,
                                    0x8100, 0xFB00, 0x8000, 0xA100, 0x9900, 0x6500};
  EXPECT_EQ(Statements(DecodeStatements(words, false)),
            Statements(Lines("UN M 0.0\nL KT 100.1\nSE T 0\nU T 0\n= M 0.0\nUN M 0.0\n"
                             "U M 0.1\nO\nU M 0.0\nUN M 0.1\n= M 0.1\nBE")));
}

// A sample line for every entry of the instruction table, with the operand at
// both ends of its field, must come back as the same line.
std::vector<std::string> Samples(const mc5::Form& f) {
  const std::string head = std::string(f.entry->Mnemonic()) + " " + std::string(f.entry->OperandType()) + " ";
  const std::string max = std::to_string(f.maxNumber);
  switch (f.field) {
    case mc5::Field::None: return {head};
    case mc5::Field::Bit: return {head + "0.0", head + max + ".7", head + "3.4"};
    case mc5::Field::Number: return {head + "0", head + max};
    case mc5::Field::Formal: return {head + "1", head + "255"};
    case mc5::Field::Parameter:
    case mc5::Field::WideParameter: return {std::string(f.entry->Mnemonic()) + " 0", std::string(f.entry->Mnemonic()) + " " + max};
    case mc5::Field::SecondNumber: return {head + "0", head + "255"};
    case mc5::Field::WordBit: return {head + "0.0", head + "255.15"};
    case mc5::Field::AddByte: return {head + "-128", head + "127"};
    case mc5::Field::AddWord: return {head + "-32768", head + "32767"};
    // A jump needs its label within the sample: the first line jumps to itself, the second to the
    // statement behind it.
    case mc5::Field::Jump: return {"M001: " + head + "M001", head + "M001\nM001: BE"};
    case mc5::Field::Constant: {
      const std::string_view t = f.entry->OperandType();
      if (t == "KF") return {head + "-32768", head + "32767", head + "0"};
      if (t == "KH") return {head + "0000", head + "FFFF"};
      if (t == "KM") return {head + "0000000000000000", head + "1111111111111111"};
      if (t == "KY") return {head + "0,0", head + "255,255"};
      if (t == "KC") return {head + "AZ", head + "#A#Z", head + "9", head + "##"};
      if (t == "KT") return {head + "1.0", head + "999.3"};
      return {head + "0", head + "999"};
    }
  }
  // A field kind without a case above yields no samples, and EveryTableEntryRoundTrips then has
  // nothing to check for it, so a new kind needs its own case.
  return {};
}

TEST(Mc5, EveryTableEntryRoundTrips) {
  for (const mc5::Form& f : mc5::Forms()) {
    for (const std::string& sample : Samples(f)) {
      const std::vector<uint16_t> words = Encode(sample, false);
      ASSERT_FALSE(words.empty()) << sample;
      const std::vector<uint16_t> statement(words.begin() + (sample.starts_with("M001: ") ? 0 : 0), words.end());
      EXPECT_TRUE(f.Matches(statement) || sample.find("\n") != std::string::npos) << sample;
      const std::vector<StatementLine> decoded = DecodeStatements(words, false);
      std::vector<uint16_t> again;
      std::string error;
      ASSERT_TRUE(EncodeStatements(decoded, false, 1, again, error)) << sample << ": " << error;
      // The words must agree for every entry, even where two entries share a code and the decoded
      // text names the other one.
      EXPECT_EQ(Hex(again), Hex(words)) << sample;
      // Two entries share their code with another: =F reads back as !=F, *** as BLD 255.
      const std::string_view m = f.entry->Mnemonic();
      if (m != "=F" && m != "***") {
        EXPECT_EQ(Statements(decoded), Statements(Lines(sample))) << sample;
      }
    }
  }
}

TEST(Mc5, JumpsBecomeDisplacementsAndGeneratedLabels) {
  // The displacement counts words from the jump itself: SPB is word 1 and ENDE word 3, which gives
  // FA02. It is a signed byte, so the backward jump below, from word 3 to word 0, is -3, or FD.
  EXPECT_EQ(Hex(Encode("U E 0.0\nSPB = ENDE\n= A 4.0\nENDE: BE")), "C000 FA02 D884 6500");
  // A backward jump over a 4-byte statement counts it as two words.
  EXPECT_EQ(Hex(Encode("X: L KF 1\nT MW 0\nSPA = X")), "3004 0001 1300 2DFD");
  // FA02 in word 1 and 2DFE in word 5 both lead to word 3 and share the label M001; 2D00 in word 4
  // jumps to itself and gets M002.
  const std::vector<uint16_t> words{0xC000, 0xFA02, 0xD884, 0x6500, 0x2D00, 0x2DFE};
  EXPECT_EQ(Statements(DecodeStatements(words, false)),
            Statements(Lines("U E 0.0\nSPB = M001\n= A 4.0\nM001: BE\nM002: SPA = M002\n"
                             "SPA = M001")));
}

TEST(Mc5, FunctionBlocksKeepNameAndParameters) {
  const std::vector<uint16_t> fb = Encode("L DW 0\nBE", true);
  // Without a NAME line the encoder makes a head from the block number: 2D05 leads to word 5, past
  // four words that hold FB1 padded with blanks to eight characters.
  EXPECT_EQ(Hex(fb), "2D05 4642 3120 2020 2020 3200 6500");
  EXPECT_EQ(Statements(DecodeStatements(fb, true, 1)), Statements(Lines("L DW 0\nBE")));
  // A foreign head and call parameters survive as marked lines.
  const std::vector<uint16_t> foreign{0x2D08, 0x4142, 0x4344, 0x4546, 0x4748, 0x0102, 0x4142, 0x4344,
                                      0x3D07, 0x2D03, 0x1234, 0x5678, 0x6500};
  // 2D08 skips a name and one parameter entry of three words, and 2D03 after the call of FB 7
  // skips two operand words. No lookup is given, so the operands have to survive without the
  // declaration of FB 7.
  const std::vector<StatementLine> lines = DecodeStatements(foreign, true);
  std::vector<uint16_t> again;
  std::string error;
  ASSERT_TRUE(EncodeStatements(lines, true, 1, again, error)) << error;
  EXPECT_EQ(Hex(again), Hex(foreign));
  EXPECT_NE(BlockText(lines).find("SPA\tFB\t7"), std::string::npos) << BlockText(lines);
  // A long foreign head goes over several lines of the block file and back.
  std::vector<uint16_t> longHead(40, 0x1111);
  longHead[0] = 0x2D28;
  longHead.push_back(0x6500);
  ParseOptions options;
  std::vector<StatementLine> reread;
  for (const std::string& l : SplitLines(BlockText(DecodeStatements(longHead, true, 1))))
    reread.push_back(ParseStatementLine(l, options));
  ASSERT_TRUE(EncodeStatements(reread, true, 1, again, error)) << error;
  EXPECT_EQ(Hex(again), Hex(longHead));
  // A name of its own, even one that looks like ours, is kept.
  const std::vector<uint16_t> named{0x2D05, 0x4642, 0x4D4F, 0x544F, 0x5220, 0x6500};
  // The name here is FBMOTOR, which starts like the generated FB1 but must not be replaced by it.
  // The vector again still holds the words of the step before, so the encoder has to start its
  // output afresh.
  ASSERT_TRUE(EncodeStatements(DecodeStatements(named, true, 1), true, 1, again, error)) << error;
  EXPECT_EQ(Hex(again), Hex(named));
}

// A block file's lines as sending reads them.
std::vector<StatementLine> FileLines(std::string_view text) {
  ParseOptions options;
  options.autoSyntax = true;
  return ParseBlockText(text, options);
}

std::string ExampleText(const char* name) {
  return FileService::Current().Read(std::string(ORVEX_SOURCE_DIR) + "/examples/" + name).value_or("");
}

// The parameter list of the block's text, as the simulation reads it.
std::string Formals(const std::vector<StatementLine>& lines) {
  // Each parameter shows as name/kind/type number, a block without a name as -, and a header error
  // as a trailing word, so one string comparison covers the whole list.
  const FbHeader h = ReadParameters('F', lines).header;
  std::string out = h.name.value_or("-") + ":";
  for (const FormalParameter& f : h.formals) out += " " + f.name + "/" + f.kind + "/" + std::to_string(int(f.type));
  return out + (h.error ? " error" : "");
}

// An FB with parameters and its calls: the head carries the name and the
// parameter list, a call its actual operands in the order the FB declares
// them; both come back as the lines they were, and again as the same words.
TEST(Mc5, FunctionBlockParametersTravelInMc5) {
  const std::string fbText = ExampleText("motores/MOTORES.F01");
  std::vector<uint16_t> fb;
  std::string error;
  ASSERT_TRUE(EncodeStatements(FileLines(fbText), true, 1, fb, error)) << error;
  // SPA = 23 over the name and six entries; EIN: kind E, format BI; U =EIN is U = 1.
  EXPECT_TRUE(Hex(fb).starts_with("2D17 4D4F 544F 5220 2020 4501 4549 4E20 4501 4155 5320")) << Hex(fb);
  // One jump word, four name words and six entries of three words each (kind and format, then a
  // name of four characters) come to 23, so word 23 is the first statement. At five characters a
  // word it starts at character 115.
  EXPECT_EQ(Hex(fb).substr(23 * 5, 4), "0701") << Hex(fb);

  const FbHeads heads = [&](int n) -> std::optional<FbHeader> {
    if (n == 1) return ReadParameters('F', FileLines(fbText)).header;
    return std::nullopt;
  };
  std::vector<uint16_t> ob;
  ASSERT_TRUE(EncodeStatements(FileLines(ExampleText("motores/MOTORES.O01")), false, 1, ob, error, heads)) << error;
  // A bit operand is passed as the word its U statement has, E 0.1 as C100 and A 1.0 as C081, a
  // timer as the word of L T, and a KT constant as its bare value, 1020 for 20.1. With six
  // operands the jump word is 2D07, one for itself and six for them.
  const std::string lt1 = Hex(Encode("L T 1")), lt2 = Hex(Encode("L T 2"));
  // Both calls in the order of the FB, whatever the order of their lines.
  EXPECT_EQ(Hex(ob), "3D01 2D07 C000 C100 C081 " + lt1 + " 1020 C181 10FF 3D01 2D07 C200 C300 C281 " + lt2 +
                         " 1050 C381 6500");

  // Back, the FB's head is its header lines again and its statements name
  // their parameters; the calls have their parameter lines.
  const std::vector<StatementLine> fbBack = DecodeStatements(fb, true, 1);
  EXPECT_EQ(Formals(fbBack), Formals(FileLines(fbText)));
  EXPECT_EQ(Formals(fbBack), "MOTOR: EIN/E/1 AUS/E/1 MOT/A/1 ZEIT/T/0 VERZ/D/9 BETR/A/1");
  const std::string fbBackText = BlockText(fbBack);
  EXPECT_NE(fbBackText.find("=VERZ"), std::string::npos) << fbBackText;
  // This head comes from the encoded words, not from the source text, so the calls are decoded
  // with what the machine code alone can supply.
  const FbHeads decodedHeads = [&](int n) { return n == 1 ? DecodeFbHead(fb) : std::nullopt; };
  const std::string obBackText = BlockText(DecodeStatements(ob, false, 1, decodedHeads));
  for (const char* line : {"EIN", "0.2", "KT", "50.1", "NAME"})
    EXPECT_NE(obBackText.find(line), std::string::npos) << line << " in " << obBackText;
  std::vector<uint16_t> again;
  ASSERT_TRUE(EncodeStatements(FileLines(fbBackText), true, 1, again, error)) << error << "\n" << fbBackText;
  EXPECT_EQ(Hex(again), Hex(fb));
  ASSERT_TRUE(EncodeStatements(FileLines(obBackText), false, 1, again, error, decodedHeads)) << error;
  EXPECT_EQ(Hex(again), Hex(ob));
  // Without the FB at hand its calls' words stay marked lines, and go out as they came.
  const std::vector<StatementLine> marked = DecodeStatements(ob, false, 1);
  EXPECT_NE(BlockText(marked).find(";MC5+ C000"), std::string::npos);
  ASSERT_TRUE(EncodeStatements(marked, false, 1, again, error)) << error;
  EXPECT_EQ(Hex(again), Hex(ob));
}

// What an FB or a call with parameters cannot carry is refused at its line, with the reason.
TEST(Mc5, RefusesParametersItCannotEncode) {
  const std::string header = "NAME :MOTOR\nBEZ :EIN E/A/D/B/T/Z: E BI/BY/W/D: BI\nBEZ :VERZ E/A/D/B/T/Z: D KT\n";
  const FbHeads heads = [&](int n) -> std::optional<FbHeader> {
    if (n == 1) return ReadParameters('F', FileLines(header + "U =EIN\nBE\n")).header;
    return std::nullopt;
  };
  struct Case {
    const char* text;
    bool fb;
    const char* error;
  };
  // A missing parameter or FB is reported at the line of the call, since it has no line of its
  // own, and a wrong operand at its parameter line. A KT value has three digits, so 1000.1 is
  // refused.
  for (const Case& c : {
           Case{"SPA FB 2\nNAME :X\nEIN :E 0.0\nBE", false, "Línea 1: falta FB 2, que da el orden de sus parámetros"},
           Case{"SPA FB 1\nEIN :E 0.0\nAUS :E 0.1\nVERZ :KT 5.1\nBE", false, "Línea 3: FB 1 no tiene el parámetro AUS"},
           Case{"SPA FB 1\nEIN :E 0.0\nBE", false, "Línea 1: falta el parámetro VERZ de FB 1"},
           Case{"SPA FB 1\nEIN :E 0.0\nVERZ :MW 10\nBE", false, "Línea 3: el parámetro VERZ necesita una constante"},
           Case{"SPA FB 1\nEIN :E 0.0\nVERZ :KT 1000.1\nBE", false, "Línea 3: constante errónea"},
           Case{"SPA FB 1\nEIN :E 128.0\nVERZ :KT 5.1\nBE", false, "Línea 2: operando fuera de rango"},
           Case{"NAME :MOTORGRANDE\nBEZ :EIN E/A/D/B/T/Z: E BI/BY/W/D: BI\nBE", true,
                "Línea 1: el nombre MOTORGRANDE no cabe en 8 caracteres"},
           Case{"NAME :MOTOR\nBEZ :MARCHA E/A/D/B/T/Z: E BI/BY/W/D: BI\nBE", true,
                "Línea 2: el nombre de parámetro MARCHA no cabe en 4 caracteres"},
           Case{"NAME :MOTOR\nBEZ :EIN E/A/D/B/T/Z: Q\nBE", true, "Línea 2: declaración de parámetro errónea"},
           Case{"NAME :MOTOR\nBEZ :EIN E/A/D/B/T/Z: E BI/BY/W/D: BI\nU =AUS\nBE", true,
                "Línea 3: el FB no declara el parámetro AUS"},
       }) {
    std::vector<uint16_t> words;
    std::string error;
    EXPECT_FALSE(EncodeStatements(FileLines(c.text), c.fb, 1, words, error, heads)) << c.text;
    EXPECT_EQ(error, c.error) << c.text;
  }
}

TEST(Mc5, UnknownWordsStayVisibleAndComeBack) {
  // 0001 is no known statement, 3001 0ABC is a counter constant whose digits must be decimal, and
  // FA7F in word 4 would jump 127 words on, to word 131 of a block with six.
  const std::vector<uint16_t> words{0xC000, 0x0001, 0x3001, 0x0ABC, 0xFA7F, 0x6500};
  const std::vector<StatementLine> lines = DecodeStatements(words, false);
  const std::string text = BlockText(lines);
  EXPECT_NE(text.find(";MC5? 0001"), std::string::npos) << text;
  EXPECT_NE(text.find(";MC5? 3001 0ABC"), std::string::npos) << text;  // KZ with a bad digit
  EXPECT_NE(text.find(";MC5? FA7F"), std::string::npos) << text;       // a jump past the end
  // Any sequence of words survives decoding and encoding unchanged.
  const auto roundTrip = [](const std::vector<uint16_t>& any, bool fb) {
    std::vector<uint16_t> again;
    std::string error;
    const std::vector<StatementLine> decoded = DecodeStatements(any, fb, 1);
    ParseOptions options;
    // The words go through the text of the block file as well, so BlockText and ParseStatementLine
    // must also lose nothing.
    std::vector<StatementLine> reread;
    for (const std::string& l : SplitLines(BlockText(decoded))) reread.push_back(ParseStatementLine(l, options));
    ASSERT_TRUE(EncodeStatements(reread, fb, 1, again, error)) << Hex(any) << ": " << error;
    // The words bring a head of their own when the first is a 2D jump with a length from 1 to the
    // size of the block. Reading any[0] needs at least one word, which the callers provide.
    if (fb && !(any[0] >> 8 == 0x2D && (any[0] & 0xFF) >= 1 && (any[0] & 0xFF) <= any.size()))
      again.erase(again.begin(), again.begin() + 5);  // our own head was added
    EXPECT_EQ(Hex(again), Hex(any));
  };
  // Function-block heads whose name has small letters (the text reads them
  // upper-cased), and a jump back into the head (no label can stand there).
  roundTrip({0x2D05, 0x466B, 0x6B6B, 0x6B42, 0x3120, 0x2020, 0x1CFE, 0xFF00, 0xD601}, true);
  // 2DFA stands in word 6 and FA is -6, so its target is word 0.
  roundTrip({0x2D05, 0x4643, 0x3120, 0x2020, 0x2020, 0x3D02, 0x2DFA, 0x3104, 0xFFFD}, true);
  // The fixed seed gives the same words on every run, so a failure can be repeated.
  std::mt19937 random(7);
  for (int round = 0; round < 300; ++round) {
    std::vector<uint16_t> any(1 + random() % 40);
    for (uint16_t& w : any) w = static_cast<uint16_t>(random());
    roundTrip(any, round % 2 == 1);
  }
}

TEST(Mc5, RefusesWhatItCannotEncode) {
  struct Case {
    const char* text;
    const char* error;
  };
  // An error names the line where the trouble shows: the second A: and not the first, the jump and
  // not the label it lacks. Several values stand just past their range, such as bit 8, byte 128
  // and the shift count 16.
  for (const Case& c : {Case{"XYZ 1", "Línea 1: instrucción desconocida"},
                        Case{"BE\nU E 128.0", "Línea 2: operando fuera de rango"},
                        Case{"U E 1.8", "Línea 1: operando fuera de rango"},
                        Case{"U M", "Línea 1: falta el operando"},
                        Case{"L KF 40000", "Línea 1: constante errónea"},
                        Case{"L KH 12", "Línea 1: constante errónea"},
                        Case{"SPA = M9", "Línea 1: no se encuentra la marca M9"},
                        Case{"A: BE\nA: BE", "Línea 2: marca repetida A:"},
                        Case{"BE 3", "Línea 1: instrucción desconocida"},
                        Case{"NOP 0 1", "Línea 1: operando sobrante"},
                        Case{"SLW 16", "Línea 1: parámetro fuera de rango"}}) {
    std::vector<uint16_t> words;
    std::string error;
    EXPECT_FALSE(EncodeStatements(Lines(c.text), false, 1, words, error)) << c.text;
    EXPECT_EQ(error, c.error) << c.text;
  }
  // With 126 one-word BE between, FAR is word 127, the furthest a signed byte reaches from word 0.
  // One more BE makes it 128, which must be refused rather than wrap to -128.
  std::string far = "SPA = FAR\n";
  for (int i = 0; i < 126; ++i) far += "BE\n";
  std::vector<uint16_t> words;
  std::string error;
  EXPECT_TRUE(EncodeStatements(Lines(far + "FAR: BE"), false, 1, words, error)) << error;
  EXPECT_FALSE(EncodeStatements(Lines(far + "BE\nFAR: BE"), false, 1, words, error));
  EXPECT_EQ(error, "Línea 1: salto demasiado largo");
}

TEST(Mc5, ExampleBlocksRoundTrip) {
  for (const char* name : {"motor/MOTOR.O01", "parking/PARKING.O01", "semaforo/SEMAFORO.O01",
                           "llamadas/LLAMADAS.O01", "llamadas/LLAMADAS.O15", "llamadas/LLAMADAS.P01",
                           "llamadas/LLAMADAS.F01"}) {
    const auto text = FileService::Current().Read(std::string(ORVEX_SOURCE_DIR) + "/examples/" + name);
    ASSERT_TRUE(text) << name;
    const bool fb = std::string_view(name).ends_with(".F01");
    const std::vector<uint16_t> words = Encode(*text, fb);
    EXPECT_EQ(Statements(DecodeStatements(words, fb, 1)), Statements(Lines(*text))) << name;
  }
}

TEST(Mc5, DataBlockTexts) {
  const std::vector<uint16_t> words{0x0000, 0x1234, 0xFFFF};
  std::vector<uint16_t> back;
  std::string error;
  ASSERT_TRUE(ParseDataBlockText(DataBlockText(words), back, error)) << error;
  EXPECT_EQ(back, words);
  // The file a received block is written to loads into the simulation as is.
  const DataBlockWords loaded = ParseDataBlockText(DataBlockText(words));
  EXPECT_EQ(loaded.errorLine, 0) << loaded.errorText;
  EXPECT_EQ(loaded.words, (std::vector<int16_t>{0, 0x1234, -1}));
  // The type may be in small letters and the address may be missing; 7: does not move its word,
  // which still comes second. Comments and empty lines add no word. KT 10.2 puts the base 2 before
  // 010, giving 2010.
  ASSERT_TRUE(ParseDataBlockText("KF = -1 ; menos uno\r\n\r\n7: KY 1,2\nkc ab\n  KT 10.2\n", back, error)) << error;
  EXPECT_EQ(Hex(back), "FFFF 0102 4142 2010");
  EXPECT_FALSE(ParseDataBlockText("0: KH = 0000\n1: KQ = 1\n", back, error));
  EXPECT_EQ(error, "Línea 2: dato erróneo");
}

}  // namespace
}  // namespace orvex
