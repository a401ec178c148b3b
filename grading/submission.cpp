/*
 * Gathers a student's program files from a folder or a zip into an emptied working folder, and
 * then finds the one with the main block. PrepareSubmission picks CopyFolder or ExtractZip by what
 * the source is, and both hand the accepted files to one Collector, which applies the shared rules
 * on repeats, content and total size. A problem with one file becomes a note and the work goes on;
 * a problem with the whole submission sets failure and ends the collecting. FindMainFile runs
 * afterwards on the sorted list of files that Finish leaves.
 */
#include "grading/submission.h"

#include <algorithm>
#include <cctype>
#include <regex>
#include <set>
#include <sys/stat.h>

#include <zip.h>

#include "grading/exercise.h"
#include "grading/text.h"
#include "platform/file_service.h"

namespace orvex::grading {

namespace fs = std::filesystem;

namespace {

// Takes what follows the last dot, in capitals, so "motor.o01" gives "O01" and callers compare
// without regard to case. A name without a dot gives an empty text.
std::string Extension(const std::string& name) {
  const size_t dot = name.rfind('.');
  return dot == std::string::npos ? std::string() : Upper(name.substr(dot + 1));
}

// Text files of the Windows code page: no NUL, and control characters other
// than tab, line ends, form feed and the old end-of-file mark only as strays.
bool LooksBinary(const std::string& bytes) {
  size_t controls = 0;
  for (const char c : bytes) {
    // Where char is signed, accented letters of the code page are negative and would count as
    // control characters without this cast.
    const auto u = static_cast<unsigned char>(c);
    if (u == 0) return true;
    if (u < 0x20 && u != '\t' && u != '\n' && u != '\r' && u != '\f' && u != 0x1A) ++controls;
  }
  // Binary above one control character per hundred bytes: a 200-byte file may have two, and a
  // third tips it. An empty file counts as text.
  return controls * 100 > bytes.size();
}

std::string Bytes(uintmax_t n) { return std::to_string(n) + " bytes"; }

// Collects the files of one submission into its private folder.
class Collector {
 public:
  // Keeps references only, so the submission and the limits must outlive the collector.
  Collector(PreparedSubmission& out, const SubmissionLimits& limits) : out_(out), limits_(limits) {}

  // False when the submission's budget is spent; the reason is then set.
  bool Add(const std::string& name, const std::string& bytes) {
    // Compares names in capitals, so MOTOR.O01 and motor.o01 clash and the first one added is
    // kept. The comma expression writes the note and still returns true, since false would end the
    // whole submission.
    if (!seen_.insert(Upper(name)).second)
      return Note(name, "repetido con otras mayúsculas; se usa el primero"), true;
    // A .CFG holds binary records; a block file is text.
    if (Extension(name) != "CFG" && LooksBinary(bytes))
      return Note(name, "archivo binario, no es un módulo de texto"), true;
    // Counted before writing, so the file that breaks the budget is not written; a total exactly
    // at the limit still passes.
    total_ += bytes.size();
    if (total_ > limits_.totalBytes) {
      out_.failure = "la entrega ocupa más de " + Bytes(limits_.totalBytes);
      return false;
    }
    // The name is joined to the folder as it is, so callers must pass a plain file name; both
    // check it with IsProgramFileName first.
    const WriteResult written = FileService::Current().Write(out_.folder / name, bytes);
    if (!written) return Note(name, "no se pudo copiar: " + written.reason), true;
    // Listed only after the write succeeded, so files names what the folder really holds.
    out_.files.push_back(name);
    return true;
  }

  void Note(const std::string& name, const std::string& what) { out_.notes.push_back(name + ": " + what); }
  void Unused(const std::string& name) { unused_.push_back(name); }
  // Writes the note itself when the answer is true, so a caller only has to move on. A size equal
  // to the limit is accepted.
  bool TooBig(const std::string& name, uintmax_t size) {
    if (size <= limits_.fileBytes) return false;
    Note(name, "demasiado grande (" + Bytes(size) + "; como máximo " + Bytes(limits_.fileBytes) + ")");
    return true;
  }

  // Call it once, after the last Add: the sorted files make FindMainFile's choice repeatable, and
  // the unused names are joined into a single note.
  void Finish() {
    std::sort(out_.files.begin(), out_.files.end());
    if (!unused_.empty()) {
      std::sort(unused_.begin(), unused_.end());
      std::string list;
      for (const std::string& name : unused_) list += (list.empty() ? "" : ", ") + name;
      out_.notes.push_back("no son módulos ni configuración, no se han usado: " + list);
    }
  }

  const SubmissionLimits& Limits() const { return limits_; }

 private:
  PreparedSubmission& out_;
  const SubmissionLimits& limits_;
  std::set<std::string> seen_;
  std::vector<std::string> unused_;
  uintmax_t total_ = 0;
};

// What the desktops leave beside a student's files (.DS_Store, ._MOTOR.O01,
// the __MACOSX folder of a zip made on a Mac): passed over without a note.
bool Hidden(const std::string& name) { return !name.empty() && name[0] == '.'; }

// Compares the paths as text without looking at the disk, so both must already be canonical. Under
// /a/b, the path /a/b/x gives "x" and is inside; /a/c gives "../c" and is not.
bool Inside(const fs::path& path, const fs::path& root) {
  const fs::path relative = path.lexically_relative(root);
  return !relative.empty() && *relative.begin() != "..";
}

void CopyFolder(const fs::path& source, Collector& collect, PreparedSubmission& out) {
  std::error_code ec;
  // Resolved first, because the targets of links are resolved too and Inside can only compare like
  // with like.
  const fs::path root = fs::canonical(source, ec);
  if (ec) {
    out.failure = "no se puede leer la carpeta";
    return;
  }
  // A folder holding nothing but one folder (as a student packs it): that one.
  fs::path folder = root;
  std::vector<fs::directory_entry> entries;
  // The first pass lists the root, and the second lists its only folder if there is one. A further
  // folder nested alone in that one is not opened: it stays as the sole entry and is skipped as a
  // directory below.
  for (int depth = 0; depth < 2; ++depth) {
    entries.clear();
    for (fs::directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec)) {
      if (Hidden(it->path().filename().string())) continue;
      entries.push_back(*it);
      // Checked while listing, so an enormous folder is not read to its end. Hidden entries do not
      // count.
      if (entries.size() > collect.Limits().files) {
        out.failure = "la carpeta tiene más de " + std::to_string(collect.Limits().files) + " archivos";
        return;
      }
    }
    if (ec) {
      out.failure = "no se puede leer la carpeta";
      return;
    }
    // is_directory follows links, so the symlink test is needed to keep a lone link from becoming
    // the folder to read.
    if (entries.size() != 1 || !entries[0].is_directory(ec) || entries[0].is_symlink(ec)) break;
    folder = entries[0].path();
  }
  // Directory order is arbitrary; sorting fixes which of two repeated names comes first and which
  // file exceeds the budget.
  std::sort(entries.begin(), entries.end());
  for (const fs::directory_entry& entry : entries) {
    const std::string name = entry.path().filename().string();
    fs::path file = entry.path();
    if (entry.is_symlink(ec)) {
      // The resolved target is what gets checked and read from here on, while the copy keeps the
      // link's own name.
      file = fs::canonical(entry.path(), ec);
      if (ec) {
        collect.Note(name, "enlace simbólico roto");
        continue;
      }
      if (!Inside(file, root)) {
        collect.Note(name, "enlace simbólico que sale de la entrega; no se ha seguido");
        continue;
      }
    }
    const fs::file_status status = fs::status(file, ec);
    if (fs::is_directory(status)) continue;
    if (!IsProgramFileName(name)) {
      collect.Unused(name);
      continue;
    }
    // Reading a pipe or a device could block or never end.
    if (!fs::is_regular_file(status)) {
      collect.Note(name, "no es un archivo normal");
      continue;
    }
    const uintmax_t size = fs::file_size(file, ec);
    // The error is tested first, because file_size then returns no usable size.
    if (ec || collect.TooBig(name, size)) {
      if (ec) collect.Note(name, "no se puede leer");
      continue;
    }
    const std::optional<std::string> bytes = FileService::Current().Read(file);
    if (!bytes) {
      collect.Note(name, "no se puede leer");
      continue;
    }
    // Checked again on the bytes read, since the file may have grown after its size was taken.
    if (collect.TooBig(name, bytes->size())) continue;
    if (!collect.Add(name, *bytes)) return;
  }
}

// An entry name that stays inside the folder it is extracted to: relative, no
// "..", no drive; backslashes count as separators, as zips made on Windows use them.
std::optional<std::vector<std::string>> SafeEntryPath(std::string name) {
  // Must come before the checks, so that "..\x" is split and refused just like "../x".
  std::replace(name.begin(), name.end(), '\\', '/');
  if (name.empty() || name[0] == '/' || (name.size() > 1 && name[1] == ':')) return std::nullopt;
  std::vector<std::string> parts;
  size_t start = 0;
  // The end of the name counts as a separator too, and start then passes size() and ends the loop.
  // "p\.\MOTOR.O01" gives the parts p and MOTOR.O01.
  while (start <= name.size()) {
    size_t end = name.find('/', start);
    if (end == std::string::npos) end = name.size();
    const std::string part = name.substr(start, end - start);
    // Refused wherever it stands, even in "a/../b", which would stay inside.
    if (part == "..") return std::nullopt;
    if (!part.empty() && part != ".") parts.push_back(part);
    start = end + 1;
  }
  return parts;
}

bool IsLinkEntry(zip_t* archive, zip_uint64_t index) {
  zip_uint8_t system = 0;
  zip_uint32_t attributes = 0;
  if (zip_file_get_external_attributes(archive, index, 0, &system, &attributes) != 0) return false;
  // Zips made on Unix keep the file mode in the upper 16 bits of the external attributes; for
  // other systems those bits have no such meaning.
  return system == ZIP_OPSYS_UNIX && ((attributes >> 16) & S_IFMT) == S_IFLNK;
}

void ExtractZip(const fs::path& source, Collector& collect, PreparedSubmission& out) {
  int error = 0;
  zip_t* archive = zip_open(source.c_str(), ZIP_RDONLY, &error);
  if (!archive) {
    out.failure = "el archivo no es un zip válido";
    return;
  }
  // Keeps the archive index so that an entry can be opened after sorting, and the raw name so that
  // notes show the path as the zip has it.
  struct Entry {
    zip_uint64_t index;
    std::string raw;
    std::vector<std::string> parts;
    zip_uint64_t size;
  };
  std::vector<Entry> entries;
  const zip_int64_t count = zip_get_num_entries(archive, 0);
  if (count < 0 || static_cast<size_t>(count) > collect.Limits().files) {
    out.failure = "el zip tiene más de " + std::to_string(collect.Limits().files) + " entradas";
    zip_discard(archive);
    return;
  }
  for (zip_uint64_t i = 0; i < static_cast<zip_uint64_t>(count); ++i) {
    zip_stat_t stat;
    zip_stat_init(&stat);
    if (zip_stat_index(archive, i, 0, &stat) != 0 || !(stat.valid & ZIP_STAT_NAME)) continue;
    const std::string raw = stat.name;
    const auto parts = SafeEntryPath(raw);
    if (!parts) {
      collect.Note(raw, "ruta que sale de la carpeta; no se ha extraído");
      continue;
    }
    // Folder entries carry no data. back() is valid here because SafeEntryPath has already refused
    // an empty name.
    if (raw.back() == '/' || raw.back() == '\\' || parts->empty()) continue;
    if ((*parts)[0] == "__MACOSX" || std::any_of(parts->begin(), parts->end(), Hidden)) continue;
    if (IsLinkEntry(archive, i)) {
      collect.Note(raw, "enlace simbólico; no se ha extraído");
      continue;
    }
    // An unknown size becomes 0, which passes the first size check; the reading loop below then
    // enforces the limit.
    entries.push_back({i, raw, *parts, (stat.valid & ZIP_STAT_SIZE) ? stat.size : 0});
  }
  // All entries in one folder (a zip of the program's folder): that folder.
  size_t skip = 0;
  // With practica/A.O01 and practica/B.CFG the skip is 1 and the names are taken from the second
  // part. A single file at the top level leaves it at 0, and files in folders then count as
  // unused.
  if (!entries.empty() && entries[0].parts.size() > 1 &&
      std::all_of(entries.begin(), entries.end(), [&](const Entry& e) {
        return e.parts.size() > 1 && e.parts[0] == entries[0].parts[0];
      }))
    skip = 1;
  std::sort(entries.begin(), entries.end(), [](const Entry& a, const Entry& b) { return a.parts < b.parts; });
  for (const Entry& entry : entries) {
    if (entry.parts.size() != skip + 1) {
      collect.Unused(entry.raw);
      continue;
    }
    const std::string& name = entry.parts[skip];
    if (!IsProgramFileName(name)) {
      collect.Unused(entry.raw);
      continue;
    }
    // Saves unpacking an entry that already declares too much.
    if (collect.TooBig(entry.raw, entry.size)) continue;
    zip_file_t* file = zip_fopen_index(archive, entry.index, 0);
    if (!file) {
      collect.Note(entry.raw, "no se puede leer (dañado o cifrado)");
      continue;
    }
    // Read no further than the limit, whatever the entry's header claims.
    std::string bytes;
    char buffer[65536];
    bool broken = false, tooBig = false;
    for (;;) {
      const zip_int64_t got = zip_fread(file, buffer, sizeof buffer);
      if (got < 0) broken = true;
      if (got <= 0) break;
      bytes.append(buffer, static_cast<size_t>(got));
      // Checked after each block, so memory exceeds the limit by at most one buffer.
      if (bytes.size() > collect.Limits().fileBytes) {
        tooBig = true;
        break;
      }
    }
    zip_fclose(file);
    if (broken) {
      collect.Note(entry.raw, "no se puede leer (dañado o cifrado)");
      continue;
    }
    if (tooBig) {
      collect.Note(entry.raw, "descomprime más de " + Bytes(collect.Limits().fileBytes) +
                                  "; no se ha extraído");
      continue;
    }
    // Leaves the loop rather than the function, so the archive is still released below.
    if (!collect.Add(name, bytes)) break;
  }
  zip_discard(archive);
}

}  // namespace

bool IsProgramFileName(const std::string& name) {
  // Matches the whole name, so nothing with a separator, a space or a second dot gets through:
  // MOTOR.O1A passes, MOTOR.O1 and "mi motor.O01" do not.
  static const std::regex kPattern("[A-Za-z0-9_-]+\\.([OPFSDopfsd][0-9A-Fa-f]{2}|[Cc][Ff][Gg])");
  return std::regex_match(name, kPattern);
}

PreparedSubmission PrepareSubmission(const fs::path& source, const fs::path& folder,
                                     const SubmissionLimits& limits) {
  PreparedSubmission out;
  out.folder = folder;
  std::error_code ec;
  // Deletes whatever the folder held, so that files of an earlier run do not mix in; the folder
  // must belong to this submission alone and not contain its source.
  fs::remove_all(folder, ec);
  fs::create_directories(folder, ec);
  if (ec) {
    out.failure = "no se puede crear la carpeta de trabajo " + folder.string() + ": " + ec.message();
    return out;
  }
  Collector collect(out, limits);
  const fs::file_status status = fs::status(source, ec);
  if (fs::is_directory(status))
    CopyFolder(source, collect, out);
  else if (fs::is_regular_file(status) && Extension(source.filename().string()) == "ZIP")
    ExtractZip(source, collect, out);
  else if (ec || !fs::exists(status))
    out.failure = "no existe";
  else
    out.failure = "no es una carpeta ni un archivo .zip";
  // Runs after a failure too, so the files and notes gathered up to then are still put in order.
  collect.Finish();
  return out;
}

// Looks for the main block by extension when MainBlockExtension gives one, otherwise by the whole
// file name in any case. Returns nullopt when no file matches.
std::optional<std::string> FindMainFile(PreparedSubmission& submission, const std::string& main) {
  const std::optional<std::string> extension = MainBlockExtension(main);
  std::vector<std::string> found;
  for (const std::string& name : submission.files) {
    if (Extension(name) == "CFG") continue;
    if (extension ? Extension(name) == *extension : Upper(name) == Upper(main)) found.push_back(name);
  }
  if (found.empty()) return std::nullopt;
  // Several matches are not a failure: the first in the sorted list is used, and a note names them
  // all so the student can see which one ran.
  if (found.size() > 1) {
    std::string list;
    for (const std::string& name : found) list += (list.empty() ? "" : ", ") + name;
    submission.notes.push_back("varios programas tienen el módulo principal (" + list + "); se usa " +
                               found[0]);
  }
  return found[0];
}

}  // namespace orvex::grading
