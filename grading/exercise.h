// An exercise a teacher grades: the program's main block, the rack, an optional
// scene and the checks, read from one JSON file (README, "Grading").
#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <variant>
#include <vector>

namespace orvex::grading {

// One check: an orvex-run script fragment with its expects, worth its points
// when every expect holds and nothing went wrong.
struct Check {
  std::string title;
  double points = 0;
  std::vector<std::string> script;    // its lines, as written
  std::optional<double> timeLimit;    // seconds of controller time
};

struct Exercise {
  std::filesystem::path file;         // the exercise file itself
  std::string title;
  // The main block's file: a block ("OB1", "PB1") matched by the extension
  // of any program's file, or a file name ("MOTOR.O01") matched without case.
  std::string main;
  std::optional<std::filesystem::path> config;  // the teacher's .CFG, absolute
  std::optional<std::filesystem::path> scene;   // a scene file, absolute
  std::vector<std::string> trace;     // operands of the diagram; empty: those the checks name
  std::vector<Check> checks;

  double TotalPoints() const;
};

// The main block as a block file extension ("O01"), or nullopt when main is a
// file name.
std::optional<std::string> MainBlockExtension(const std::string& main);

// The exercise of a file, or the reason it is refused, in Spanish, naming the
// file and, for a JSON error, its line and column.
std::variant<Exercise, std::string> LoadExercise(const std::filesystem::path& file);
// The same from text already read; relative paths are taken from file's folder.
std::variant<Exercise, std::string> ParseExercise(const std::filesystem::path& file, const std::string& text);

// The operands that the script's "set" and "expect" lines name, in order of
// first appearance, for the diagram of a check ("E 0.0", "A 1.0").
std::vector<std::string> ScriptOperands(const std::vector<std::string>& script);

}  // namespace orvex::grading
