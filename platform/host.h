// The core's window on the outside world: message boxes and error reports, the
// program choice, the editors' texts and a few general events. The desktop
// program implements it with windows and dialogs, orvex-run with printed lines,
// the tests with recorders. Every function has a harmless default so that a host
// implements only what it has. Windows that follow the simulation (the rack, the
// step and status windows, publishing, scenes) subscribe to its tick and event
// observers instead (simulation/simulation.h).
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace orvex {

// Message-box button sets, icons and answers, numbered as the Windows call numbers
// them so that a style reads the same everywhere.
namespace mb {
inline constexpr unsigned kOk = 0x00;
inline constexpr unsigned kOkCancel = 0x01;
inline constexpr unsigned kYesNoCancel = 0x03;
inline constexpr unsigned kYesNo = 0x04;
inline constexpr unsigned kRetryCancel = 0x05;
inline constexpr unsigned kButtonMask = 0x0F;
inline constexpr unsigned kIconStop = 0x10;
inline constexpr unsigned kIconQuestion = 0x20;
inline constexpr unsigned kIconExclamation = 0x30;
inline constexpr unsigned kIconInformation = 0x40;
inline constexpr unsigned kIconMask = 0xF0;

inline constexpr int kIdOk = 1;
inline constexpr int kIdCancel = 2;
inline constexpr int kIdRetry = 4;
inline constexpr int kIdYes = 6;
inline constexpr int kIdNo = 7;

// The answer a box gives when nobody presses anything: its first button.
inline int DefaultAnswer(unsigned style) {
  switch (style & kButtonMask) {
    case kYesNo:
    case kYesNoCancel:
      return kIdYes;
    case kRetryCancel:
      return kIdRetry;
    default:
      return kIdOk;
  }
}
}  // namespace mb

// The text of one open program editor, as the core parses it at switch-on.
struct EditorText {
  std::string fileName;  // base name with extension, for example "MOTOR.O01"
  std::string text;      // Windows-1252 bytes, lines separated by CR LF or LF
};

class Host {
 public:
  virtual ~Host() = default;

  // A modal message box; text and caption are UTF-8, lines separated by CR LF.
  // Ticks keep arriving while it is shown, as they do for the desktop program.
  virtual int MessageBox(std::string_view text, std::string_view caption, unsigned style) {
    (void)text;
    (void)caption;
    return mb::DefaultAnswer(style);
  }
  // The report of a statement that failed: text is the statement line, a blank
  // line and the error text, with an OK button. A host may set the statement
  // line apart (the desktop program shows it in a fixed-width font, where its
  // columns line up as in the editor); by default it is an ordinary box.
  virtual int StatementErrorBox(std::string_view text, std::string_view caption) {
    return MessageBox(text, caption, mb::kOk);
  }
  virtual void Beep() {}
  virtual void SetWaitCursor(bool on) { (void)on; }

  // The state that menus follow changed (simulation on or off, step mode):
  // the desktop program derives its menu states again.
  virtual void StateChanged() {}
  // Step mode was entered or left: the desktop program opens or closes its
  // step-by-step window. StateChanged follows.
  virtual void StepModeChanged(bool on) { (void)on; }

  // The file-open dialog of the program choice. Answers false when cancelled.
  virtual bool ChooseProgramFile(std::string& path) {
    (void)path;
    return false;
  }
  // The open program editors (their unsaved text wins over the files).
  virtual std::vector<EditorText> EditorTexts() { return {}; }
  virtual int EditorCount() { return 0; }
  virtual void MinimizeEditors() {}
  // The text an open program editor shows after its parse at switch-on (the
  // tabbed column layout, upper-case, blank lines gone).
  virtual void SetEditorText(const std::string& fileName, const std::string& text) {
    (void)fileName;
    (void)text;
  }
  // A statement's error report was answered: the block's editor shows the line.
  virtual void ShowStatementLine(char blockType, int blockNumber, int line) {
    (void)blockType;
    (void)blockNumber;
    (void)line;
  }
};

}  // namespace orvex
