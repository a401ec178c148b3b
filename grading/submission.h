// A student's submission made ready to run: its block files copied (from a
// folder) or extracted (from a .zip) into a private folder under the output
// folder, each file checked on the way. Nothing is ever written outside that
// folder, and nothing of the submission is followed out of it.
#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace orvex::grading {

struct SubmissionLimits {
  uintmax_t fileBytes = 1u << 20;     // one block file
  uintmax_t totalBytes = 16u << 20;   // all files of a submission
  size_t files = 1000;                // entries of a folder or a zip
};

struct PreparedSubmission {
  std::filesystem::path folder;       // the private copy's folder
  std::vector<std::string> files;     // the files copied there, sorted
  // Files left out and why, in Spanish ("MOTOR.O02: archivo binario, no es texto").
  std::vector<std::string> notes;
  // Set when nothing can run: the reason, in Spanish.
  std::optional<std::string> failure;
};

// A block file name (BASE.O01, BASE.P0A, BASE.D05, any case) or a module
// configuration (BASE.CFG); the base of letters, digits, "_" and "-".
bool IsProgramFileName(const std::string& name);

// Copies or extracts the submission at source into folder (emptied first).
PreparedSubmission PrepareSubmission(const std::filesystem::path& source,
                                     const std::filesystem::path& folder,
                                     const SubmissionLimits& limits = {});

// The file of the main block among the prepared files: by extension when main
// is a block, else by name, without regard to case; nullopt when missing. When
// several programs hold the block, the first by name is taken and a note says so.
std::optional<std::string> FindMainFile(PreparedSubmission& submission, const std::string& main);

}  // namespace orvex::grading
