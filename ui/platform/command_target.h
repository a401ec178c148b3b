// Something that handles commands of the main menu: a child window (an editor,
// the rack, a status window) or a frame-level handler of one subsystem (the
// editors' new, open and print commands; the status windows' commands).
//
// The main window routes a command as an MDI frame does: the active child first,
// then the frame-level targets in the order they were added, then itself. Menu
// states are asked the same way by MainWindow::updateMenus(), the one place that
// sets them: the first target that knows a command gives its state.
#pragma once

#include <optional>

namespace orvex {

struct CommandState {
  bool enabled = true;
  bool checked = false;
};

class CommandTarget {
 public:
  virtual ~CommandTarget() = default;
  // Carries the command out; false when this target does not handle it, so that
  // the next one is asked.
  virtual bool handleCommand(int number) = 0;
  // The command's state while this target is asked first; nullopt when it does
  // not handle the command.
  virtual std::optional<CommandState> commandState(int number) const = 0;
  // A program or data-block editor: it counts for the editor commands, which
  // stay greyed while no editor is open.
  virtual bool isEditor() const { return false; }
};

}  // namespace orvex
