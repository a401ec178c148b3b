/*
 * Forwards each call, arguments unchanged, to the main window's method of the same name and
 * returns its result. The object holds only a reference, so the window must outlive it.
 */
#include "ui/shell/frame_host.h"

#include "ui/shell/main_window.h"

namespace orvex {

int FrameHost::MessageBox(std::string_view text, std::string_view caption, unsigned style) {
  return window_.MessageBox(text, caption, style);
}
int FrameHost::StatementErrorBox(std::string_view text, std::string_view caption) {
  return window_.StatementErrorBox(text, caption);
}
void FrameHost::Beep() { window_.Beep(); }
void FrameHost::SetWaitCursor(bool on) { window_.SetWaitCursor(on); }
void FrameHost::StateChanged() { window_.StateChanged(); }
void FrameHost::StepModeChanged(bool on) { window_.StepModeChanged(on); }
// When the user cancels the dialog the result is false and path keeps its old value; a preset
// program is taken once, without asking.
bool FrameHost::ChooseProgramFile(std::string& path) { return window_.ChooseProgramFile(path); }
std::vector<EditorText> FrameHost::EditorTexts() { return window_.EditorTexts(); }
int FrameHost::EditorCount() { return window_.EditorCount(); }
void FrameHost::MinimizeEditors() { window_.MinimizeEditors(); }
void FrameHost::SetEditorText(const std::string& fileName, const std::string& text) {
  window_.SetEditorText(fileName, text);
}
void FrameHost::ShowStatementLine(char blockType, int blockNumber, int line) {
  window_.ShowStatementLine(blockType, blockNumber, line);
}

}  // namespace orvex
