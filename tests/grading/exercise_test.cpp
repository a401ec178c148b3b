/*
 * Parses exercise descriptions given as JSON text and compares the resulting fields, or the
 * refusal text, with expected values. ParseExercise returns a variant that holds either an
 * Exercise or a string saying why it was refused. Parsed unwraps the first kind for the success
 * test, while the refusal table looks at the string directly. Two further tables cover the helpers
 * that turn a main block's name into a file extension and list the operands a script mentions.
 */
#include "grading/exercise.h"

#include <gtest/gtest.h>

namespace orvex::grading {
namespace {

// Its folder is the base for the relative paths in the JSON: "../escenas/cinta.json" becomes
// /aula/escenas/cinta.json. Its full text is also the prefix expected on refusals.
const std::filesystem::path kFile = "/aula/ej/ejercicio.json";

// ADD_FAILURE records the refusal but does not return, so on a refusal std::get then throws
// std::bad_variant_access and the test ends there, with the reason already printed.
Exercise Parsed(const std::string& text) {
  auto result = ParseExercise(kFile, text);
  if (auto* refusal = std::get_if<std::string>(&result)) ADD_FAILURE() << *refusal;
  return std::get<Exercise>(result);
}

TEST(Exercise, ReadsItsParts) {
  const Exercise e = Parsed(R"({
    "title": "Motor", "main": "OB1", "config": "MOTOR.CFG", "scene": "../escenas/cinta.json",
    "checks": [
      {"title": "Arranca", "points": 2.5, "script": ["on", "tick", "expect A 1.0 0"]},
      {"title": "Para", "points": 1, "time_limit": 30, "script": "on\nwait 2\nexpect A 1.0 0"}
    ]})");
  EXPECT_EQ(e.title, "Motor");
  EXPECT_EQ(e.config, std::filesystem::path("/aula/ej/MOTOR.CFG"));
  EXPECT_EQ(e.scene, std::filesystem::path("/aula/escenas/cinta.json"));
  ASSERT_EQ(e.checks.size(), 2u);
  EXPECT_EQ(e.checks[0].script, (std::vector<std::string>{"on", "tick", "expect A 1.0 0"}));
  // The script may be an array of lines or one string split at its newlines; both forms end up as
  // the same kind of vector.
  EXPECT_EQ(e.checks[1].script, (std::vector<std::string>{"on", "wait 2", "expect A 1.0 0"}));
  EXPECT_EQ(e.checks[1].timeLimit, 30.0);
  EXPECT_FALSE(e.checks[0].timeLimit);
  EXPECT_DOUBLE_EQ(e.TotalPoints(), 3.5);
}

// Each refusal names the file and what is wrong, and for broken JSON where.
TEST(Exercise, RefusesWithAReason) {
  // A valid check, spliced into the cases whose fault lies elsewhere, so that the check itself
  // cannot be the cause of the refusal.
  const std::string check = R"({"title": "C", "points": 1, "script": ["on"]})";
  const struct {
    const char* name;
    std::string text;
    std::string message;
  } kCases[] = {
      {"broken JSON", "{\n  \"title\": \"M\",\n  \"main\" \"OB1\"\n}", "línea 3, columna 14: JSON no válido"},
      {"not an object", "[1]", "el ejercicio debe ser un objeto JSON"},
      {"no title", R"({"main": "OB1", "checks": [)" + check + "]}", "falta \"title\""},
      {"main neither block nor file", R"({"title": "M", "main": "x/y", "checks": [)" + check + "]}",
       "\"main\" debe ser un módulo"},
      {"no checks", R"({"title": "M", "main": "OB1", "checks": []})", "al menos una comprobación"},
      {"negative points", R"({"title": "M", "main": "OB1", "checks": [{"title": "C", "points": -1, "script": []}]})",
       "comprobación 1: \"points\" debe ser un número no negativo"},
      {"serve would never end", R"({"title": "M", "main": "OB1", "checks": [{"title": "C", "points": 1, "script": ["on", "serve"]}]})",
       "comprobación 1: línea 2 de \"script\": \"serve\" no se admite"},
      {"zero time limit", R"({"title": "M", "main": "OB1", "checks": [{"title": "C", "points": 1, "script": [], "time_limit": 0}]})",
       "\"time_limit\" debe ser un número de segundos"},
      {"bad trace operand", R"({"title": "M", "main": "OB1", "trace": ["A 1.0", "X 9"], "checks": [)" + check + "]}",
       "\"trace\": \"X 9\" no es un operando"},
      {"unknown key", R"({"title": "M", "main": "OB1", "puntos": 3, "checks": [)" + check + "]}",
       "clave desconocida \"puntos\""},
  };
  for (const auto& c : kCases) {
    const auto result = ParseExercise(kFile, c.text);
    const auto* refusal = std::get_if<std::string>(&result);
    ASSERT_TRUE(refusal) << c.name;
    // Searching backwards from position 0 can match at the very start alone, so this is a "starts
    // with" test.
    EXPECT_EQ(refusal->rfind(kFile.string() + ": ", 0), 0u) << c.name << ": " << *refusal;
    EXPECT_NE(refusal->find(c.message), std::string::npos) << c.name << ": " << *refusal;
  }
}

TEST(Exercise, MainBlockExtension) {
  // The extension is the block's letter and its number as two hexadecimal digits: PB10 gives P0A
  // and FB255 gives FFF. 256 no longer fits in two digits, and a file name such as MOTOR.O01 is
  // not a block, so both give nullopt.
  const std::pair<const char*, std::optional<std::string>> kCases[] = {
      {"OB1", "O01"}, {"ob 1", "O01"}, {"PB10", "P0A"}, {"FB255", "FFF"}, {"SB 3", "S03"},
      {"OB256", std::nullopt}, {"DB1", std::nullopt}, {"MOTOR.O01", std::nullopt}, {"OB", std::nullopt},
  };
  for (const auto& [main, extension] : kCases) EXPECT_EQ(MainBlockExtension(main), extension) << main;
}

TEST(Exercise, ScriptOperandsForTheDiagram) {
  // Operands come in order of first appearance and without repeats, so the second "A 1.0" adds
  // nothing. "set T 5 40.2" leaves "T 5" without its value, while RLO, the printed word and X are
  // dropped.
  EXPECT_EQ(ScriptOperands({"on", "set E 0.0 1", "tick", "expect A 1.0 1", "set RLO 1", "expect A 1.0 0",
                            "set T 5 40.2", "print MW 10", "expect X 1 2"}),
            (std::vector<std::string>{"E 0.0", "A 1.0", "T 5"}));
}

}  // namespace
}  // namespace orvex::grading
