// The Simulation's Host for the desktop program: a small object that hands
// every call of the core to the main window, which shows the boxes, asks for the
// program and reaches the editors. The core sees this interface only; the main
// window is no Host itself.
#pragma once

#include "platform/host.h"

namespace orvex {

class MainWindow;

class FrameHost final : public Host {
 public:
  explicit FrameHost(MainWindow& window) : window_(window) {}

  int MessageBox(std::string_view text, std::string_view caption, unsigned style) override;
  int StatementErrorBox(std::string_view text, std::string_view caption) override;
  void Beep() override;
  void SetWaitCursor(bool on) override;
  void StateChanged() override;
  void StepModeChanged(bool on) override;
  bool ChooseProgramFile(std::string& path) override;
  std::vector<EditorText> EditorTexts() override;
  int EditorCount() override;
  void MinimizeEditors() override;
  void SetEditorText(const std::string& fileName, const std::string& text) override;
  void ShowStatementLine(char blockType, int blockNumber, int line) override;

 private:
  MainWindow& window_;
};

}  // namespace orvex
