// Every command number of the main menu, in one place. A menu item carries its
// number; the main window hands it to the active child window, then to the
// frame-level command targets, then handles it itself.
#pragma once

namespace orvex::cmd {
// Archivo
inline constexpr int kNew = 24331;
inline constexpr int kOpen = 24332;
inline constexpr int kSave = 24333;
inline constexpr int kSaveAs = 24334;
inline constexpr int kClose = 24338;
inline constexpr int kPrint = 103;
inline constexpr int kGradeExercise = 104;  // "Corregir ejercicio…" (ui/grading/grade_commands.h)
inline constexpr int kExit = 24340;
// Edición (handled by the program editors)
inline constexpr int kUndo = 24325;
inline constexpr int kCut = 24320;
inline constexpr int kCopy = 24321;
inline constexpr int kPaste = 24322;
inline constexpr int kDelete = 24323;
inline constexpr int kClearAll = 24324;
inline constexpr int kFind = 24326;
inline constexpr int kReplace = 24327;
inline constexpr int kFindNext = 24328;
// Configuración
inline constexpr int kDigitalModule = 401;
inline constexpr int kAnalogModule = 402;
inline constexpr int kSaveModules = 403;
inline constexpr int kLoadModules = 404;
inline constexpr int kClearModules = 405;
inline constexpr int kFonts = 406;
inline constexpr int kStatusPort = 407;
inline constexpr int kAutoSyntax = 408;
inline constexpr int kAutoMinimize = 409;
inline constexpr int kLoadDataBlocks = 410;
inline constexpr int kModbusServer = 411;
// Simulación
inline constexpr int kSimulationOn = 211;
inline constexpr int kSimulationOff = 212;
inline constexpr int kStatus = 213;
inline constexpr int kStepByStep = 214;
inline constexpr int kBreakpoint = 215;
inline constexpr int kClearBreakpoints = 216;
inline constexpr int kServer = 217;
inline constexpr int kTraceDiagram = 240;  // "Diagrama de tiempos" (ui/status/trace_window.h)
inline constexpr int kProcessScene = 241;  // "Proceso…" (ui/scene/scene_window.h)
// Módulos (block transfer)
inline constexpr int kSend = 501;
inline constexpr int kReceive = 502;
inline constexpr int kEraseBlocks = 503;
inline constexpr int kConvertS5d = 504;
inline constexpr int kS5dDirectory = 505;
// Autómata
inline constexpr int kAgRun = 601;
inline constexpr int kAgStop = 602;
inline constexpr int kAgErase = 603;
inline constexpr int kAgDirectory = 604;
inline constexpr int kAgCompress = 605;
inline constexpr int kAgStatus = 606;
// Ventana
inline constexpr int kArrangeIcons = 24335;
inline constexpr int kTile = 24336;
inline constexpr int kCascade = 24337;
// Ayuda
inline constexpr int kAbout = 900;
// The editor's caret line in its title (not a menu item).
inline constexpr int kCaretLine = 800;
}  // namespace orvex::cmd
