/*
 * Checks the scene reader from both sides: refused texts must give an exact message with file,
 * line, column and element, and accepted ones must give the right kinds, bindings and links
 * between elements. Most texts go straight to ParseScene through Error, which turns the outcome
 * into one string to compare; one test goes through ReadSceneFile with a file service that fails.
 * The last test walks the shipped JSON schema and feeds its kinds and fields to the reader, so
 * that a name the reader does not know shows up.
 */
#include "scene/scene_file.h"

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "platform/file_service.h"

namespace orvex {
namespace {

// A scene of one line of elements (after the opening line), so that a message's
// line and column are easy to read off.
std::string WithElements(const std::string& elements) { return "{\"elements\": [\n" + elements + "\n]}"; }

// Gives the refusal message, or "accepted" when the text parses, so a text that is wrongly taken
// fails the comparison with a readable word.
std::string Error(const std::string& text) {
  const SceneRead read = ParseScene(text, "x.scene.json");
  return read.scene ? "accepted" : read.error.Message();
}

// The name only labels a failure; the message is compared whole, so a change of wording, accent or
// column in the reader must be made here too.
struct Refused {
  const char* name;
  std::string text;
  const char* message;
};

// Lines and columns count from 1. A bad value is marked at its key: "A 1.9" stands at column 43,
// but the message says 33, where "output" begins. Something missing from an element is marked at
// the element's opening brace, column 3 after the two leading spaces.
TEST(SceneFile, RefusesWithFileLineColumnAndElement) {
  // When two elements clash, the later one is refused and, for inputs, the message names the
  // earlier. Overlap counts as a clash: EW 64 takes bytes 64 and 65, so a button on E 65.3 already
  // occupies part of it.
  const Refused cases[] = {
      {"not JSON", "{\"elements\": [\n  {\"kind\": \"lamp\",, }\n]}",
       "x.scene.json:2:19: JSON no válido cerca de «,»"},
      {"cut short", "{\"elements\": [", "x.scene.json:1:15: JSON no válido: el archivo termina antes de tiempo"},
      {"not an object", "[1, 2]", "x.scene.json:1:1: el archivo ha de ser un objeto JSON { … }"},
      {"no elements", "{\"title\": \"t\"}", "x.scene.json:1:1: falta la lista «elements»"},
      {"unknown root field", "{\"elements\": [], \"speed\": 2}", "x.scene.json:1:18: campo desconocido «speed»"},
      {"no name", WithElements(R"(  {"kind": "lamp", "output": "A 1.0"})"),
       "x.scene.json:2:3: el elemento 1 no tiene «name»"},
      {"unknown kind", WithElements(R"(  {"kind": "robot", "name": "r"})"),
       "x.scene.json:2:4: elemento «r»: clase de elemento desconocida «robot»"},
      {"unknown field", WithElements(R"(  {"kind": "lamp", "name": "l", "output": "A 1.0", "colour": "red"})"),
       "x.scene.json:2:52: elemento «l»: campo desconocido «colour»"},
      {"missing binding", WithElements(R"(  {"kind": "lamp", "name": "l"})"),
       "x.scene.json:2:3: elemento «l»: falta el campo «output»"},
      {"unknown operand", WithElements(R"(  {"kind": "lamp", "name": "l", "output": "A 1.9"})"),
       "x.scene.json:2:33: elemento «l»: operando desconocido «A 1.9»"},
      {"output it cannot read", WithElements(R"(  {"kind": "lamp", "name": "l", "output": "E 0.0"})"),
       "x.scene.json:2:33: elemento «l»: el elemento no puede leer «E 0.0»: «output» es una salida A n.n"},
      {"analog output for a bit", WithElements(R"(  {"kind": "cylinder", "name": "c", "extend": "AW 64"})"),
       "x.scene.json:2:37: elemento «c»: el elemento no puede leer «AW 64»: «extend» es una salida A n.n"},
      {"input that is an output",
       WithElements(R"(  {"kind": "button", "name": "b", "input": "A 0.0"})"),
       "x.scene.json:2:35: elemento «b»: «input» es una entrada E n.n, no «A 0.0»"},
      {"transmitter off the analog words",
       WithElements(R"(  {"kind": "tank", "name": "t"}, {"kind": "transmitter", "name": "x", "input": "EW 10", "of": "t"})"),
       "x.scene.json:2:71: elemento «x»: «input» es una entrada analógica EW 64 … EW 126, no «EW 10»"},
      {"input bound twice",
       WithElements(R"(  {"kind": "button", "name": "a", "input": "E 0.1"},
  {"kind": "button", "name": "b", "input": "E 0.1"})"),
       "x.scene.json:3:35: elemento «b»: la entrada «E 0.1» ya la escribe el elemento «a»"},
      {"word over a bit",
       WithElements(R"(  {"kind": "button", "name": "a", "input": "E 65.3"}, {"kind": "tank", "name": "t"},
  {"kind": "transmitter", "name": "x", "input": "EW 64", "of": "t"})"),
       "x.scene.json:3:40: elemento «x»: la entrada «EW 64» ya la escribe el elemento «a»"},
      {"name twice", WithElements(R"(  {"kind": "tank", "name": "t"}, {"kind": "tank", "name": "t"})"),
       "x.scene.json:2:51: elemento «t»: el nombre ya lo lleva otro elemento"},
      {"reserved name", WithElements(R"(  {"kind": "tank", "name": "accidents"})"),
       "x.scene.json:2:20: elemento «accidents»: el nombre «accidents» está reservado"},
      {"unknown reference", WithElements(R"(  {"kind": "tank", "name": "t", "inlets": ["bomba"]})"),
       "x.scene.json:2:33: elemento «t»: no existe el elemento «bomba»"},
      {"reference of the wrong kind",
       WithElements(R"(  {"kind": "lamp", "name": "l", "output": "A 1.0"}, {"kind": "tank", "name": "t", "outlets": ["l"]})"),
       "x.scene.json:2:83: elemento «t»: el elemento «l» no sirve aquí"},
      {"field twice", WithElements(R"(  {"kind": "lamp", "name": "l", "output": "A 1.0", "output": "A 1.1"})"),
       "x.scene.json:2:52: elemento «l»: el campo «output» está repetido"},
      {"number out of range",
       WithElements(R"(  {"kind": "barrier", "name": "b", "open": "A 1.0", "travel": 0})"),
       "x.scene.json:2:53: elemento «b»: «travel» fuera de su margen"},
      {"switch without its point",
       WithElements(R"(  {"kind": "tank", "name": "t"}, {"kind": "level_switch", "name": "s", "input": "E 0.0", "of": "t"})"),
       "x.scene.json:2:34: elemento «s»: el interruptor lleva uno de «at», «above» o «below»"},
  };
  // EXPECT rather than ASSERT lets the remaining rows run after a mismatch.
  for (const Refused& c : cases) EXPECT_EQ(Error(c.text), c.message) << c.name;
}

// The switch names the tank, and the tank the pump, before either is defined, so names can only be
// resolved once the whole list is known.
TEST(SceneFile, ReadsBindingsAndReferencesInAnyOrder) {
  const SceneRead read = ParseScene(WithElements(R"(
    {"kind": "level_switch", "name": "alto", "input": "E 1.2", "of": "dep", "above": 90, "contact": "nc"},
    {"kind": "tank", "name": "dep", "inlets": ["bomba"], "level": 40},
    {"kind": "pump", "name": "bomba", "output": "AW 66", "flow": 2.5, "label": "Bomba"})"),
                                    "x");
  ASSERT_TRUE(read.scene) << read.error.Message();
  const Scene& scene = *read.scene;
  // Elements keep the order of the text: 0 is the switch, 1 the tank, 2 the pump. The indices
  // expected below rest on that.
  const SceneElement& level = scene.Elements()[0];
  EXPECT_EQ(level.kind, ElementKind::Switch);
  // A reference is stored as an index into Elements(), here the tank "dep".
  EXPECT_EQ(level.of, 1);
  EXPECT_TRUE(level.normallyClosed);
  // "E 1.2" splits into byte 1 and bit 2.
  EXPECT_EQ(level.in.byte, 1);
  EXPECT_EQ(level.in.bit, 2);
  const SceneElement& pump = scene.Elements()[2];
  EXPECT_EQ(pump.out[0].width, Binding::Word);
  EXPECT_EQ(pump.out[0].byte, 66);
  EXPECT_EQ(pump.flow, 2.5);
  EXPECT_EQ(pump.label, "Bomba");
  EXPECT_EQ(scene.Elements()[1].inlets, std::vector<int>{2});
  EXPECT_EQ(scene.ValueText(1), "40");
}

// A file the service cannot read is a message, not a crash.
class NoFiles : public FileService {
 public:
  // Fails for any path, so the test does not depend on what is on the disk.
  std::optional<std::string> Read(const std::filesystem::path&) override { return std::nullopt; }
};

TEST(SceneFile, UnreadableFileIsAMessage) {
  NoFiles files;
  // Declared after files, so it is destroyed first and the service outlives its scope.
  ScopedFileService scoped(files);
  const SceneRead read = ReadSceneFile("falta.scene.json");
  ASSERT_FALSE(read.scene);
  // With no text to point into, the position is given as 1:1.
  EXPECT_EQ(read.error.Message(), "falta.scene.json:1:1: no se puede leer el archivo");
}

}  // namespace
}  // namespace orvex

namespace orvex {
namespace {

// The schema shipped beside the examples names the kinds and fields the reader
// takes: a kind or a field of the schema that the reader does not know means
// the schema is out of date.
TEST(SceneFile, SchemaNamesWhatTheReaderTakes) {
  const std::optional<std::string> text =
      FileService::Current().Read(std::filesystem::path(ORVEX_SOURCE_DIR) / "examples/scene.schema.json");
  ASSERT_TRUE(text);
  const nlohmann::json schema = nlohmann::json::parse(*text);
  int kinds = 0;
  // Each oneOf variant describes one kind, or several that share the same fields.
  for (const nlohmann::json& variant : schema["$defs"]["element"]["oneOf"]) {
    const nlohmann::json& kind = variant["properties"]["kind"];
    // A single kind is written as const and a group as enum; wrapping the const in an array lets
    // one loop serve both.
    for (const nlohmann::json& word : kind.contains("const") ? nlohmann::json::array({kind["const"]}) : kind["enum"]) {
      ++kinds;
      for (const auto& [field, _] : variant["properties"].items()) {
        // The value 0 is wrong for many fields, and "kind" and "name" appear twice, so a refusal
        // is expected and harmless; only its reason matters.
        const std::string message = Error("{\"elements\": [{\"kind\": \"" + word.get<std::string>() +
                                          "\", \"name\": \"x\", \"" + field + "\": 0}]}");
        // The stem matches both "desconocido" for a field and "desconocida" for a kind.
        EXPECT_EQ(message.find("desconocid"), std::string::npos) << message;
      }
    }
  }
  // Counts kinds, not variants, so an enum of three adds three. It also catches a schema whose
  // list came out empty; a new kind in the schema must raise it.
  EXPECT_EQ(kinds, 25);
}

}  // namespace
}  // namespace orvex
