/*
 * Holds the main menu as constant tables, one array of commands for each popup, gathered in menu
 * bar order and handed out as a span. MainWindow::createMenus walks them once, makes an action for
 * each command and files it under its number. From then on the number alone links a click to
 * onCommand and an action to its state in updateMenus, so the texts can change without touching
 * the handlers.
 */
#include "shell/ui/commands.h"

#include "engine/simulation.h"

namespace orvex {

namespace {

// createMenus takes number 0 as a separator, so no real command may use it.
constexpr MenuCommand kSeparator{0, "", false};

constexpr MenuCommand kFileMenu[] = {
    {cmd::kNew, "&Nuevo ", false},
    {cmd::kOpen, "&Abrir ...", false},
    kSeparator,
    {cmd::kSave, "&Guardar", false},
    {cmd::kSaveAs, "Gu&ardar como...", false},
    {cmd::kClose, "&Cerrar", false},
    kSeparator,
    {cmd::kPrint, "&Imprimir", false},
    kSeparator,
    {cmd::kExit, "&Salir", false},
};

// The part after the tab is only text shown in the shortcut column; it binds no key.
constexpr MenuCommand kEditMenu[] = {
    {cmd::kUndo, "&Deshacer\tAlt+BkSp", false},
    kSeparator,
    {cmd::kCut, "&Cortar\tShift+Del", false},
    {cmd::kCopy, "C&opiar\tCtrl+Ins", false},
    {cmd::kPaste, "&Pegar\tShift+Ins", false},
    {cmd::kDelete, "&Borrar\tDel", false},
    {cmd::kClearAll, "Borrar &Todo\tCtrl+Del", false},
    kSeparator,
    {cmd::kFind, "B&uscar ...", false},
    {cmd::kReplace, "&Reemplazar", false},
    {cmd::kFindNext, "&Siguiente\tF3", false},
};

constexpr MenuCommand kConfigurationMenu[] = {
    {cmd::kDigitalModule, "Módulo &Digital", false},
    {cmd::kAnalogModule, "Módulo &Analógico", false},
    kSeparator,
    {cmd::kSaveModules, "&Guardar Cfg. Módulos", false},
    {cmd::kLoadModules, "&Recuperar Cfg. Módulos", false},
    {cmd::kClearModules, "&Borrar Cfg. Módulos", false},
    kSeparator,
    {cmd::kFonts, "&Fuentes", false},
    {cmd::kStatusPort, "&Status / Puerto COM", false},
    kSeparator,
    {cmd::kAutoSyntax, "Sinta&xis Automática", false},
    {cmd::kAutoMinimize, "&Minimización Automática", false},
};

// The window's own state for On and Off comes from Loaded(), so one is grayed when the other is
// not. The kServer text is only a start value: setServerKind replaces it for a known kind.
constexpr MenuCommand kSimulationMenu[] = {
    {cmd::kSimulationOn, "On / &Iniciar", false},
    {cmd::kSimulationOff, "Off / &Cerrar", true},
    kSeparator,
    {cmd::kStatus, "&Status", false},
    {cmd::kStepByStep, "&Paso a Paso", true},
    kSeparator,
    {cmd::kBreakpoint, "&Breakpoint", false},
    {cmd::kClearBreakpoints, "C&lear Breakpoints", false},
    kSeparator,
    {cmd::kServer, "Ser&vidor", false},
};

constexpr MenuCommand kTransferMenu[] = {
    {cmd::kSend, "&Enviar", false},
    {cmd::kReceive, "&Recibir", false},
    {cmd::kEraseBlocks, "&Borrar", false},
    kSeparator,
    {cmd::kConvertS5d, "&Convertir S5D", false},
    {cmd::kS5dDirectory, "&Directorio S5D", false},
};

constexpr MenuCommand kControllerMenu[] = {
    {cmd::kAgRun, "&Run", false},           {cmd::kAgStop, "S&top", false},
    {cmd::kAgStatus, "&Status", false},     kSeparator,
    {cmd::kAgErase, "&Borrar", false},      {cmd::kAgDirectory, "&Directorio", false},
    {cmd::kAgCompress, "Comprimir", false},
};

// createMenus binds the keys named here, so a new key has to be changed in both places.
// updateWindowMenu appends the open windows below these entries.
constexpr MenuCommand kWindowMenu[] = {
    {cmd::kCascade, "&Cascada\t Shift-F5", false},
    {cmd::kTile, "&Mosaico\t Shift-F4", false},
    {cmd::kArrangeIcons, "Organizar  &Iconos", false},
};

constexpr MenuCommand kHelpMenu[] = {
    {cmd::kAbout, "Acerca de ...", false},
};

// The order matters: createMenus finds the window popup by its position, so kWindowMenuIndex must
// match "&Ventana", now 6 counting from 0. Adding or moving a popup before it shifts that index.
constexpr MenuPopup kMenu[] = {
    {"&Archivo", kFileMenu},
    {"&Edición", kEditMenu},
    {"&Configuración", kConfigurationMenu},
    {"&Simulación", kSimulationMenu},
    {"&Módulos", kTransferMenu},
    {"A&utómata", kControllerMenu},
    {"&Ventana", kWindowMenu},
    {"A&yuda", kHelpMenu},
};

}  // namespace

std::span<const MenuPopup> MainMenu() { return kMenu; }

}  // namespace orvex
