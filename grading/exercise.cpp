/*
 * Turns the JSON text of an exercise into an Exercise, or into a Spanish message saying why it is
 * refused. LoadExercise reads the file and hands the text to ParseExercise, which parses it and
 * lets ReadExercise and its helpers check every key. Those helpers report a problem by throwing a
 * Refusal, which ParseExercise catches and returns as text behind the file name.
 * MainBlockExtension and ScriptOperands keep no state and also serve the grading step, which needs
 * the same reading of block names and script lines.
 */
#include "grading/exercise.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <sstream>

#include <nlohmann/json.hpp>

#include "grading/text.h"
#include "platform/file_service.h"
#include "platform/text_places.h"
#include "status/status_operand.h"

namespace orvex::grading {

namespace fs = std::filesystem;
using nlohmann::json;

namespace {

// Thrown while reading the tree: what is wrong, where in the exercise.
struct Refusal {
  // Holds the place within the exercise and the problem, but not the file name, which
  // ParseExercise puts in front.
  std::string text;
};

// An absent optional key and a key set to "" both come back empty, so ReadExercise treats an empty
// "config" or "scene" as not given.
std::string Text(const json& object, const char* key, const std::string& where, bool required) {
  const auto found = object.find(key);
  if (found == object.end()) {
    if (required) throw Refusal{where + "falta \"" + key + "\""};
    return {};
  }
  if (!found->is_string()) throw Refusal{where + "\"" + key + "\" debe ser un texto"};
  return found->get<std::string>();
}

std::vector<std::string> ScriptLines(const json& value, const std::string& where) {
  std::vector<std::string> lines;
  if (value.is_string()) {
    // getline yields no extra entry for a final newline, so "a\nb\n" gives two lines, the same as
    // the list ["a", "b"].
    std::istringstream in(value.get<std::string>());
    for (std::string line; std::getline(in, line);) lines.push_back(line);
  } else if (value.is_array()) {
    for (const json& line : value) {
      if (!line.is_string()) throw Refusal{where + "cada línea de \"script\" debe ser un texto"};
      lines.push_back(line.get<std::string>());
    }
  } else {
    throw Refusal{where + "\"script\" debe ser un texto o una lista de líneas"};
  }
  // Checked on both forms alike. GradeSubmission writes its own "trace" line ahead of these lines,
  // so a check may not bring another.
  for (size_t i = 0; i < lines.size(); ++i) {
    const std::vector<std::string> w = LineWords(lines[i]);
    if (!w.empty() && (w[0] == "serve" || w[0] == "trace"))
      throw Refusal{where + "línea " + std::to_string(i + 1) + " de \"script\": \"" + w[0] +
                    "\" no se admite en una comprobación"};
  }
  return lines;
}

// The type is tested first because get<double> throws on a value that is not a number. Zero is
// refused and 1e6 is the largest value accepted.
double Seconds(const json& value, const std::string& what) {
  if (!value.is_number() || !std::isfinite(value.get<double>()) || value.get<double>() <= 0 ||
      value.get<double>() > 1e6)
    throw Refusal{what + " debe ser un número de segundos mayor que 0"};
  return value.get<double>();
}

// The index counts from 0 and the messages from 1. A check worth 0 points is accepted, a negative
// one is not.
Check ReadCheck(const json& item, size_t index) {
  const std::string where = "comprobación " + std::to_string(index + 1) + ": ";
  if (!item.is_object()) throw Refusal{where + "debe ser un objeto"};
  Check check;
  check.title = Text(item, "title", where, true);
  const auto points = item.find("points");
  if (points == item.end()) throw Refusal{where + "falta \"points\""};
  if (!points->is_number() || !std::isfinite(points->get<double>()) || points->get<double>() < 0)
    throw Refusal{where + "\"points\" debe ser un número no negativo"};
  check.points = points->get<double>();
  const auto script = item.find("script");
  if (script == item.end()) throw Refusal{where + "falta \"script\""};
  check.script = ScriptLines(*script, where);
  if (const auto limit = item.find("time_limit"); limit != item.end())
    check.timeLimit = Seconds(*limit, where + "\"time_limit\"");
  // Unknown keys are refused so that a misspelt optional key such as "timelimit" is not silently
  // ignored. The test runs after the required keys, so "titel" is reported as a missing "title".
  for (const auto& [key, value] : item.items())
    if (key != "title" && key != "points" && key != "script" && key != "time_limit")
      throw Refusal{where + "clave desconocida \"" + key + "\""};
  return check;
}

// A relative name is taken from the exercise's folder, not the current one: "../rack.CFG" in
// /curso/t1/ej.json gives /curso/rack.CFG. The ".." is resolved on the text alone, without looking
// at the disk.
fs::path Beside(const fs::path& file, const std::string& name) {
  const fs::path path(name);
  return fs::absolute(path.is_absolute() ? path : file.parent_path() / path).lexically_normal();
}

Exercise ReadExercise(const fs::path& file, const json& root) {
  if (!root.is_object()) throw Refusal{"el ejercicio debe ser un objeto JSON"};
  Exercise exercise;
  exercise.file = fs::absolute(file);
  exercise.title = Text(root, "title", "", true);
  exercise.main = Text(root, "main", "", true);
  // What is not a block must be a bare file name with a dot. "OB300" is over the block range and
  // has no dot, so it is refused, as is "sub/MOTOR.O01" for its folder.
  const bool blockForm = MainBlockExtension(exercise.main).has_value();
  const std::string mainName = fs::path(exercise.main).filename().string();
  if (!blockForm && (mainName != exercise.main || mainName.find('.') == std::string::npos))
    throw Refusal{"\"main\" debe ser un módulo (\"OB1\", \"PB1\") o un nombre de archivo (\"MOTOR.O01\")"};
  if (const std::string config = Text(root, "config", "", false); !config.empty())
    exercise.config = Beside(file, config);
  if (const std::string scene = Text(root, "scene", "", false); !scene.empty())
    exercise.scene = Beside(file, scene);
  if (const auto trace = root.find("trace"); trace != root.end()) {
    if (!trace->is_array()) throw Refusal{"\"trace\" debe ser una lista de operandos"};
    for (const json& operand : *trace) {
      // dump() prints any JSON value, so the message also works for an entry that is not a string.
      if (!operand.is_string() || !ParseOperandText(operand.get<std::string>()))
        throw Refusal{"\"trace\": " + operand.dump() + " no es un operando"};
      exercise.trace.push_back(operand.get<std::string>());
    }
    // GradeSubmission cuts a list gathered from a script to the same 32; here a longer one is an
    // error, because the teacher wrote it out.
    if (exercise.trace.size() > 32) throw Refusal{"\"trace\" admite como mucho 32 operandos"};
  }
  const auto checks = root.find("checks");
  if (checks == root.end() || !checks->is_array() || checks->empty())
    throw Refusal{"\"checks\" debe ser una lista con al menos una comprobación"};
  for (size_t i = 0; i < checks->size(); ++i) exercise.checks.push_back(ReadCheck((*checks)[i], i));
  for (const auto& [key, value] : root.items())
    if (key != "title" && key != "main" && key != "config" && key != "scene" && key != "trace" &&
        key != "checks")
      throw Refusal{"clave desconocida \"" + key + "\""};
  return exercise;
}

}  // namespace

double Exercise::TotalPoints() const {
  double total = 0;
  for (const Check& check : checks) total += check.points;
  return total;
}

// The number in a block name is decimal and the one in the extension is two hex digits: "pb 25"
// becomes "PB25", 25 is 1 * 16 + 9, and the result is "P19".
std::optional<std::string> MainBlockExtension(const std::string& main) {
  std::string text = Upper(main);
  text.erase(std::remove(text.begin(), text.end(), ' '), text.end());
  if (text.size() < 3 || text[1] != 'B' || std::string("OPFS").find(text[0]) == std::string::npos)
    return std::nullopt;
  const std::string digits = text.substr(2);
  // At most three digits reach stoi, so it cannot overflow.
  if (digits.empty() || digits.size() > 3 || !std::all_of(digits.begin(), digits.end(), ::isdigit))
    return std::nullopt;
  const int number = std::stoi(digits);
  // Keeps both hex digits in the table's range: 255 / 16 and 255 % 16 are both 15.
  if (number > 255) return std::nullopt;
  static const char* kHex = "0123456789ABCDEF";
  return std::string{text[0], kHex[number / 16], kHex[number % 16]};
}

std::variant<Exercise, std::string> ParseExercise(const fs::path& file, const std::string& text) {
  const std::string name = file.string() + ": ";
  json root;
  try {
    root = json::parse(text);
  } catch (const json::parse_error& e) {
    // The parser counts bytes from 1 and TextPlaceAt is given an offset from 0. A position of 0
    // stays 0, since subtracting from it would wrap around.
    const TextPlace at = TextPlaceAt(text, e.byte > 0 ? e.byte - 1 : 0);
    return name + "línea " + std::to_string(at.line) + ", columna " + std::to_string(at.column) +
           ": JSON no válido";
  }
  try {
    return ReadExercise(file, root);
  } catch (const Refusal& refusal) {
    return name + refusal.text;
  }
}

std::variant<Exercise, std::string> LoadExercise(const fs::path& file) {
  const std::optional<std::string> text = FileService::Current().Read(file);
  if (!text) return file.string() + ": no se puede leer el ejercicio";
  std::variant<Exercise, std::string> exercise = ParseExercise(file, *text);
  if (auto* loaded = std::get_if<Exercise>(&exercise)) {
    // The contents are dropped; reading them only proves that both files can be read, so a bad
    // path is reported before any submission is graded. ParseExercise alone does not look at them.
    for (const auto& path : {loaded->config, loaded->scene})
      if (path && !FileService::Current().Read(*path))
        return file.string() + ": no se puede leer " + path->string();
  }
  return exercise;
}

std::vector<std::string> ScriptOperands(const std::vector<std::string>& script) {
  std::vector<std::string> operands;
  for (const std::string& line : script) {
    const std::vector<std::string> w = LineWords(line);
    // The operand takes two words, so a line counts only with exactly four, as in "set E 0.0 1".
    // Other lines are passed over without an error.
    if (w.size() != 4 || (w[0] != "set" && w[0] != "expect")) continue;
    const auto ref = ParseOperandText(w[1] + " " + w[2]);
    if (!ref) continue;
    const std::string operand = w[1] + " " + w[2];
    // The linear search keeps the order of first appearance. The number of operands is not limited
    // here; GradeSubmission does that.
    if (std::find(operands.begin(), operands.end(), operand) == operands.end())
      operands.push_back(operand);
  }
  return operands;
}

}  // namespace orvex::grading
