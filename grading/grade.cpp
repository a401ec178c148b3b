/*
 * Grades submissions by running the orvex-run program once per check and reading what it prints.
 * GradeAll gives each source its own folder name and shares the sources among threads;
 * GradeSubmission fills that folder, writes one script per check and starts the runner through
 * RunChild; ReadCheckRun turns the output and the exit status into findings and points. The runner
 * counts lines in the script it is given, which starts with lines added here, so the number of
 * added lines goes along with each run and is subtracted from every line it reports. A submission
 * that cannot be used still gets a result for each check.
 */
#include "grading/grade.h"

#include <algorithm>
#include <atomic>
#include <cctype>
#include <csignal>
#include <cstring>
#include <mutex>
#include <sstream>
#include <thread>

#include "grading/text.h"
#include "platform/file_service.h"

namespace orvex::grading {

namespace fs = std::filesystem;

namespace {

// Keeps empty parts and returns at least one, even for an empty text. The records read below are
// checked by their number of fields, and an empty value must still count as one.
std::vector<std::string> Split(const std::string& text, char separator) {
  std::vector<std::string> parts;
  size_t start = 0;
  for (;;) {
    const size_t end = text.find(separator, start);
    parts.push_back(text.substr(start, end == std::string::npos ? std::string::npos : end - start));
    if (end == std::string::npos) return parts;
    start = end + 1;
  }
}

std::vector<std::string> Lines(const std::string& text) {
  std::vector<std::string> lines = Split(text, '\n');
  // Only the part after the final newline is dropped; blank lines before it stay. "a\r\n\r\n"
  // gives "a" and "".
  if (!lines.empty() && lines.back().empty()) lines.pop_back();
  for (std::string& line : lines)
    if (!line.empty() && line.back() == '\r') line.pop_back();
  return lines;
}

std::string Trim(const std::string& text) {
  const size_t first = text.find_first_not_of(" \t");
  if (first == std::string::npos) return {};
  return text.substr(first, text.find_last_not_of(" \t") - first + 1);
}

// The teacher's comment for a line: the nearest run of "#" lines above it.
std::string CommentAbove(const std::vector<std::string>& script, int line) {
  int at = std::min<int>(line - 1, static_cast<int>(script.size())) - 1;
  auto isComment = [&](int i) { return Trim(script[static_cast<size_t>(i)]).rfind('#', 0) == 0; };
  while (at >= 0 && !isComment(at)) --at;
  std::vector<std::string> parts;
  // The walk goes upwards, so each part is put in front to keep the teacher's reading order.
  for (; at >= 0 && isComment(at); --at) parts.insert(parts.begin(), Trim(Trim(script[static_cast<size_t>(at)]).substr(1)));
  std::string comment;
  for (const std::string& part : parts) comment += (comment.empty() ? "" : " ") + part;
  return comment;
}

// Takes digits only, so a sign or a space gives nullopt. The cap of 12 digits keeps stol from
// throwing where long has 64 bits.
std::optional<long> Number(const std::string& text) {
  if (text.empty() || text.find_first_not_of("0123456789") != std::string::npos || text.size() > 12)
    return std::nullopt;
  return std::stol(text);
}

// One "answer" line anywhere in the script is enough: ReadCheckRun then leaves out plain message
// boxes for the whole check, but still reports the ones that carry an error number.
bool ScriptAnswersBoxes(const std::vector<std::string>& script) {
  return std::any_of(script.begin(), script.end(),
                     [](const std::string& line) { return Trim(line).rfind("answer", 0) == 0; });
}

std::string SignalName(int signal) {
  // The C library returns the name without its prefix, "SEGV" for SIGSEGV, and null for a number
  // it does not know, which is then shown as digits.
  const char* name = sigabbrev_np(signal);
  return name ? std::string("SIG") + name : std::to_string(signal);
}

// "Error 4 en línea nº: 6 del módulo OB1" → 4; 0 for any other caption.
int StatementErrorNumber(const std::string& caption) {
  if (caption.rfind("Error ", 0) != 0) return 0;
  const size_t end = caption.find(' ', 6);
  return Number(caption.substr(6, end == std::string::npos ? std::string::npos : end - 6)).value_or(0);
}

// Renumbers "line N: " of an orvex-run complaint to the check's own line.
std::string ScriptComplaint(const std::string& err, int prologue, int& line) {
  std::string text;
  for (std::string l : Lines(err)) {
    if (l.rfind("orvex-run: ", 0) == 0) l = l.substr(11);
    if (l.rfind("line ", 0) == 0) {
      const size_t colon = l.find(':');
      if (const auto n = Number(l.substr(5, colon - 5)); n && colon != std::string::npos) {
        line = static_cast<int>(*n) - prologue;
        l = "línea " + std::to_string(line) + l.substr(colon);
      }
    }
    text += (text.empty() ? "" : "\n") + l;
  }
  return text;
}

// Without a dot, rfind gives npos and the whole name is returned.
std::string ProgramBase(const std::string& file) { return file.substr(0, file.rfind('.')); }

}  // namespace

std::string StudentName(const fs::path& source) {
  fs::path path = source.lexically_normal();
  // A path typed with a final slash has an empty file name: "entregas/Ana/" has to step up to
  // "entregas/Ana" to give "Ana".
  if (path.filename().empty()) path = path.parent_path();
  std::string name = path.filename().string();
  if (name.size() > 4 && Upper(name.substr(name.size() - 4)) == ".ZIP") name.resize(name.size() - 4);
  return ToUtf8(name);
}

// Makes one plain folder name: "Núria Pérez" gives "Nuria_Perez". Dots and slashes become
// underscores too, so the result cannot be ".." or lead to another folder. That matters because
// GradeSubmission empties the folder of this name.
std::string Slug(const std::string& name) {
  // The accented letters of Spanish, Catalan, Portuguese and French by their base letter.
  static const std::pair<const char*, char> kLetters[] = {
      {"á", 'a'}, {"à", 'a'}, {"â", 'a'}, {"ä", 'a'}, {"ã", 'a'}, {"é", 'e'}, {"è", 'e'}, {"ê", 'e'},
      {"ë", 'e'}, {"í", 'i'}, {"ì", 'i'}, {"î", 'i'}, {"ï", 'i'}, {"ó", 'o'}, {"ò", 'o'}, {"ô", 'o'},
      {"ö", 'o'}, {"õ", 'o'}, {"ú", 'u'}, {"ù", 'u'}, {"û", 'u'}, {"ü", 'u'}, {"ñ", 'n'}, {"ç", 'c'},
      {"Á", 'A'}, {"À", 'A'}, {"Â", 'A'}, {"Ä", 'A'}, {"Ã", 'A'}, {"É", 'E'}, {"È", 'E'}, {"Ê", 'E'},
      {"Ë", 'E'}, {"Í", 'I'}, {"Ì", 'I'}, {"Î", 'I'}, {"Ï", 'I'}, {"Ó", 'O'}, {"Ò", 'O'}, {"Ô", 'O'},
      {"Ö", 'O'}, {"Õ", 'O'}, {"Ú", 'U'}, {"Ù", 'U'}, {"Û", 'U'}, {"Ü", 'U'}, {"Ñ", 'N'}, {"Ç", 'C'}};
  std::string slug;
  for (size_t i = 0; i < name.size();) {
    const auto u = static_cast<unsigned char>(name[i]);
    if (std::isalnum(u) || u == '-' || u == '_') {
      slug += name[i++];
      continue;
    }
    bool mapped = false;
    for (const auto& [letter, base] : kLetters)
      if (name.compare(i, std::strlen(letter), letter) == 0) {
        slug += base;
        i += std::strlen(letter);
        mapped = true;
        break;
      }
    if (mapped) continue;
    // Skips a whole UTF-8 character, its first byte and the continuation bytes after it, so that
    // it gives one underscore and not one per byte. Neighbouring underscores from this step are
    // merged.
    for (++i; i < name.size() && (static_cast<unsigned char>(name[i]) & 0xC0) == 0x80;) ++i;
    if (slug.empty() || slug.back() != '_') slug += '_';
  }
  while (!slug.empty() && slug.back() == '_') slug.pop_back();
  if (slug.size() > 60) slug.resize(60);
  // An empty slug would make the work folder the shared "trabajo" folder itself, and emptying it
  // would wipe the other submissions.
  return slug.empty() ? "entrega" : slug;
}

CheckResult ReadCheckRun(const Check& check, int prologue, const ChildResult& run) {
  CheckResult result;
  result.elapsed = run.elapsed;
  auto add = [&](Finding::Kind kind, std::string text, int line = 0) {
    Finding finding;
    finding.kind = kind;
    finding.text = std::move(text);
    finding.line = line;
    result.findings.push_back(std::move(finding));
  };
  if (!run.started) {
    add(Finding::NotRun, "no se pudo ejecutar orvex-run: " + run.error);
    return result;
  }
  const bool boxesExpected = ScriptAnswersBoxes(check.script);
  bool ended = false;
  const std::vector<std::string> lines = Lines(ToUtf8(run.out));
  for (size_t i = 0; i < lines.size(); ++i) {
    const std::string& line = lines[i];
    if (line.rfind("FAIL line ", 0) == 0) {
      // Every failed expect prints this line; the "@expect" line that follows
      // it (from the expects that have one) adds the operand and the values.
      const size_t colon = line.find(':');
      Finding finding;
      finding.kind = Finding::ExpectFailed;
      finding.line = static_cast<int>(Number(line.substr(10, colon - 10)).value_or(0)) - prologue;
      finding.text = colon == std::string::npos ? line : Trim(line.substr(colon + 1));
      // Replaces the 11 characters of " (expected ". Searching from the end leaves the same words
      // alone if they also occur earlier in the text.
      if (const size_t at = finding.text.rfind(" (expected "); at != std::string::npos)
        finding.text.replace(at, 11, " (se esperaba ");
      finding.comment = CommentAbove(check.script, finding.line);
      result.findings.push_back(finding);
    } else if (line.rfind("@expect\t", 0) == 0) {
      const std::vector<std::string> f = Split(line, '\t');
      if (f.size() != 6) continue;
      ExpectPoint point{static_cast<int>(Number(f[1]).value_or(0)) - prologue, Number(f[2]).value_or(0), f[3],
                        f[4], f[5]};
      Finding* last = result.findings.empty() ? nullptr : &result.findings.back();
      // Completes the finding that the preceding FAIL line made. An empty operand means it has not
      // been completed yet, so a second record for the same line cannot overwrite the first.
      if (!point.Held() && last && last->kind == Finding::ExpectFailed && last->line == point.line &&
          last->operand.empty()) {
        last->operand = point.operand;
        last->expected = point.expected;
        last->actual = point.actual;
        last->tick = point.tick;
      }
      // The point is moved from here, so the copies into the finding have to come before.
      result.expects.push_back(std::move(point));
    } else if (line.rfind("@end\t", 0) == 0) {
      // Remembered for the end of this method, where a run without this record counts as cut
      // short.
      ended = true;
    } else if (line.rfind("@limit\t", 0) == 0) {
      const std::vector<std::string> f = Split(line, '\t');
      const int at = f.size() > 1 ? static_cast<int>(Number(f[1]).value_or(0)) - prologue : 0;
      std::ostringstream limit;
      limit << check.timeLimit.value_or(0);
      add(Finding::TimeLimit, "se ha agotado el tiempo límite de la comprobación (" + limit.str() + " s)", at);
    } else if (line.rfind("@trace\t", 0) == 0) {
      const std::vector<std::string> f = Split(line, '\t');
      // Left unset unless both numbers can be read; GradeSubmission offers the diagram only when
      // it is set.
      if (f.size() == 3 && Number(f[1]) && Number(f[2]))
        result.traceTicks = {static_cast<uint32_t>(*Number(f[1])), static_cast<uint32_t>(*Number(f[2]))};
    } else if (line.rfind("accident: ", 0) == 0) {
      add(Finding::Accident, line.substr(10));
    } else if (line.rfind("message: ", 0) == 0) {
      const std::string caption = line.substr(9);
      std::string text = caption;
      // The indented lines below a caption are the body of its box. Advancing i here consumes
      // them, so the outer loop does not read them again as records.
      while (i + 1 < lines.size() && lines[i + 1].rfind("  ", 0) == 0) {
        const std::string body = Trim(lines[++i]);
        if (!body.empty()) text += "\n" + body;
      }
      // Boxes with an error number are reported even when the script answers boxes; the rest count
      // only when it has no "answer" line.
      const int error = StatementErrorNumber(caption);
      if (error == 16)
        add(Finding::Watchdog, text);
      else if (error > 0)
        add(Finding::StatementError, text);
      else if (!boxesExpected)
        add(Finding::Message, text);
    }
  }
  // The order matters: RunChild leaves the exit status at -1 and the signal at 0 when it kills the
  // run itself, so a timeout or a flood tested later would be reported as a crash with status -1.
  if (run.timedOut) {
    add(Finding::Hang, "el simulador no terminó en " + std::to_string(run.elapsed.count() / 1000) +
                           " s de tiempo real y se ha detenido");
  } else if (run.flooded) {
    add(Finding::Flood, "el simulador escribió demasiado (más de " + std::to_string(run.out.size() + run.err.size()) +
                            " bytes) y se ha detenido");
  } else if (run.signal != 0) {
    add(Finding::Crash, "el simulador terminó por la señal " + SignalName(run.signal));
  } else if (run.exitStatus == 2) {
    // Stays 0 when the complaint names no line.
    int at = 0;
    const std::string complaint = ScriptComplaint(ToUtf8(run.err), prologue, at);
    add(Finding::ScriptError, complaint.empty() ? "el guion no se pudo ejecutar" : complaint, at);
  } else if (run.exitStatus != 3 && !ended) {
    // Reached even with exit status 0: a program that stops before its end record has not
    // completed the check and must not pass.
    add(Finding::Crash, "el simulador terminó (estado " + std::to_string(run.exitStatus) +
                            ") sin acabar el guion");
  }
  // Gives a failed run a reason when its output held none, so that no check fails with status 1
  // and an empty list.
  if (result.findings.empty() && run.exitStatus == 1) add(Finding::ExpectFailed, "no se ha cumplido lo esperado");
  result.passed = result.findings.empty() && run.exitStatus == 0;
  // All or nothing: there is no partial credit for the expects that held.
  result.points = result.passed ? check.points : 0;
  return result;
}

// Everything is written below out/trabajo/slug, so calls with different slugs can run at the same
// time, while two with the same slug would empty each other's folder.
StudentResult GradeSubmission(const Exercise& exercise, const fs::path& source, const std::string& slug,
                              const GradeOptions& options) {
  StudentResult student;
  student.name = StudentName(source);
  student.slug = slug;
  student.source = source;
  // Absolute because RunChild changes to the program folder before it starts the runner, and the
  // paths passed to it must still hold there.
  const fs::path work = fs::absolute(options.out / "trabajo" / slug);
  const fs::path program = work / "programa";
  std::error_code ec;
  // While this is empty the checks can run; any text in it becomes the only finding of each check.
  std::string notRun;
  // The private folder is emptied first: a submission inside the output
  // folder (a copy from an earlier run) would be emptied with it.
  const fs::path outFolder = fs::weakly_canonical(options.out, ec), sourceFolder = fs::weakly_canonical(source, ec);
  // For an output folder /n/out, a source /n/out/trabajo/ana gives "trabajo/ana" and is refused,
  // while /n/ana gives "../ana" and goes on. The output folder itself gives "." and is refused
  // too.
  const fs::path inside = sourceFolder.lexically_relative(outFolder);
  if (!inside.empty() && *inside.begin() != "..") {
    student.prepared.failure = "está dentro de la carpeta de salida " + options.out.string();
  } else {
    fs::remove_all(work, ec);
    student.prepared = PrepareSubmission(source, program, options.submission);
  }
  if (student.prepared.failure) {
    notRun = "la entrega no se puede usar: " + *student.prepared.failure;
  } else {
    student.mainFile = FindMainFile(student.prepared, exercise.main);
    if (!student.mainFile) {
      const auto extension = MainBlockExtension(exercise.main);
      notRun = extension ? "falta el módulo principal " + Upper(exercise.main) + " (un archivo ." + *extension + ")"
                         : "falta el módulo principal " + exercise.main;
    }
  }
  FileService& files = FileService::Current();
  if (notRun.empty()) {
    // The teacher's rack replaces the student's own.
    if (exercise.config) {
      // The names are compared in upper case because "motor.cfg" and "MOTOR.CFG" can lie side by
      // side on a file system that tells case apart. The teacher's copy then takes the main file's
      // own spelling: "motor.O01" gets "motor.CFG".
      const std::string base = Upper(ProgramBase(*student.mainFile));
      for (const std::string& name : student.prepared.files)
        if (Upper(name) == base + ".CFG") fs::remove(program / name, ec);
      const auto bytes = files.Read(*exercise.config);
      if (!bytes || !files.Write(program / (ProgramBase(*student.mainFile) + ".CFG"), *bytes))
        notRun = "no se pudo copiar la configuración " + exercise.config->string();
    }
    if (exercise.scene) {
      // The fixed name must match the "scene" line written into each script; it can be relative
      // because the runner starts in the program folder.
      const auto bytes = files.Read(*exercise.scene);
      if (!bytes || !files.Write(program / "escena.scene.json", *bytes))
        notRun = "no se pudo copiar la escena " + exercise.scene->string();
    }
    // Each submission has its own empty settings file, passed with --ini below, so parallel runs
    // do not share one.
    if (!files.Write(work / "LUMET.INI", "")) notRun = "no se pudo escribir en " + work.string();
  }

  for (size_t index = 0; index < exercise.checks.size(); ++index) {
    const Check& check = exercise.checks[index];
    // A result is added for every check even when nothing can run, so that student.checks and
    // exercise.checks keep the same indexes.
    if (!notRun.empty()) {
      CheckResult result;
      Finding finding;
      finding.kind = Finding::NotRun;
      finding.text = notRun;
      result.findings.push_back(finding);
      student.checks.push_back(std::move(result));
      continue;
    }
    std::vector<std::string> operands = exercise.trace.empty() ? ScriptOperands(check.script) : exercise.trace;
    // The same limit that ReadExercise sets for a "trace" list; the operands named first are the
    // ones kept.
    if (operands.size() > 32) operands.resize(32);
    std::vector<std::string> prologue;
    if (exercise.scene) prologue.push_back("scene escena.scene.json");
    if (!operands.empty()) {
      std::string trace = "trace";
      for (const std::string& operand : operands) trace += " " + operand;
      prologue.push_back(trace);
    }
    std::string script;
    for (const std::string& line : prologue) script += line + "\n";
    for (const std::string& line : check.script) script += line + "\n";
    const std::string stem = "comprobacion-" + std::to_string(index + 1);
    const fs::path scriptFile = work / (stem + ".run"), svg = work / (stem + ".svg");
    CheckResult result;
    if (!files.Write(scriptFile, script)) {
      Finding finding;
      finding.kind = Finding::NotRun;
      finding.text = "no se pudo escribir en " + work.string();
      result.findings.push_back(finding);
    } else {
      // Each argument is its own element and no shell is involved, so spaces in a student's file
      // names need no quoting.
      std::vector<std::string> argv = {options.runner.string(), "--ini", (work / "LUMET.INI").string(),
                                       "--grading", "--trace-svg", svg.string()};
      if (check.timeLimit) {
        std::ostringstream seconds;
        seconds << *check.timeLimit;
        argv.insert(argv.end(), {"--time-limit", seconds.str()});
      }
      argv.push_back((program / *student.mainFile).string());
      argv.push_back(scriptFile.string());
      const ChildResult run = RunChild(argv, program, options.child);
      result = ReadCheckRun(check, static_cast<int>(prologue.size()), run);
      result.traced = operands;
      // The path is handed on only when the runner reported a trace, so the result does not point
      // to a diagram that was not announced.
      if (result.traceTicks) result.svg = svg;
    }
    student.total += result.points;
    student.checks.push_back(std::move(result));
  }
  return student;
}

// The results come back in the order of the sources, whichever thread finishes first. Names are
// settled before any thread starts, since two submissions in one folder would delete each other's
// files.
std::vector<StudentResult> GradeAll(const Exercise& exercise, const std::vector<fs::path>& sources,
                                    const GradeOptions& options, const std::function<void(size_t, size_t)>& progress) {
  // Slugs unique in the class, whatever the names: "Ana", "Ana_2".
  std::vector<std::string> slugs;
  for (const fs::path& source : sources) {
    const std::string base = Slug(StudentName(source));
    std::string slug = base;
    for (int n = 2; std::find(slugs.begin(), slugs.end(), slug) != slugs.end(); ++n)
      slug = base + "_" + std::to_string(n);
    slugs.push_back(slug);
  }
  // Sized in advance so that each thread writes its own element without a lock and the vector
  // never moves.
  std::vector<StudentResult> results(sources.size());
  std::atomic<size_t> next{0};
  size_t done = 0;
  std::mutex progressLock;
  auto work = [&] {
    // The atomic increment hands each index to one thread only; a thread stops when it draws one
    // past the end.
    for (size_t i; (i = next++) < sources.size();) {
      results[i] = GradeSubmission(exercise, sources[i], slugs[i], options);
      // Also held during the callback, so progress is called by one thread at a time and with
      // rising counts, though not always from the caller's thread.
      const std::lock_guard<std::mutex> lock(progressLock);
      ++done;
      if (progress) progress(done, sources.size());
    }
  };
  // At least 1, even with jobs at 0 or no sources, and never more threads than sources.
  const unsigned jobs = std::max(1u, std::min<unsigned>(options.jobs, static_cast<unsigned>(sources.size())));
  std::vector<std::thread> threads;
  // Starts at 1 because the calling thread does a share of the work itself.
  for (unsigned j = 1; j < jobs; ++j) threads.emplace_back(work);
  work();
  for (std::thread& thread : threads) thread.join();
  return results;
}

}  // namespace orvex::grading
