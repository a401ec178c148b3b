// Scene files: one JSON document per scene (NAME.scene.json beside a program's
// blocks; examples/scene.schema.json describes it).
//
//   {
//     "title": "Cinta transportadora",
//     "stop_on_accident": false,
//     "elements": [
//       {"kind": "button", "name": "marcha", "input": "E 0.0"},
//       {"kind": "conveyor", "name": "cinta", "forward": "A 1.0", "length": 3},
//       {"kind": "photocell", "name": "fotocelula", "input": "E 0.2", "of": "cinta", "at": 2.7}
//     ]
//   }
//
// Operands are written as the rest of the program writes them ("E 0.0",
// "A 1.0", "EW 64", "AW 64"); elements refer to one another by name. A file that
// is no JSON, or an element that does not fit (an unknown field or operand, an
// input that two elements write, an output an element cannot read, a name that
// is missing or used twice) is refused with one message that names the file, the
// line and column and the element.
#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

#include "scene/scene.h"

namespace orvex {

struct SceneFileError {
  std::string file;  // as the caller named it
  int line = 1, column = 1;
  std::string element;  // empty for a fault outside the elements
  std::string text;
  // "FILE:LINE:COLUMN: elemento «NAME»: TEXT"
  std::string Message() const;
};

struct SceneRead {
  std::optional<Scene> scene;
  SceneFileError error;  // when scene is empty
};

// A scene from its file's text; fileName only names it in a message.
SceneRead ParseScene(std::string_view text, const std::string& fileName);
// The file through the file service: a missing or unreadable file is a message too.
SceneRead ReadSceneFile(const std::filesystem::path& path);

// The largest scene file read; a bigger one is refused before it is parsed.
inline constexpr size_t kSceneFileMaxBytes = 4 << 20;

}  // namespace orvex
