/*
 * Holds the main menu as constant tables: one array of number and caption pairs for each popup,
 * and a list that joins the arrays under their titles. Control never enters the tables themselves;
 * MainMenu() hands out a view of the list, and a chosen entry is known to the rest of the program
 * by its command number. Popup order matters, because kWindowMenuIndex in the header picks the
 * window popup by position.
 */
#include "ui/shell/menu.h"

namespace orvex {

namespace {

constexpr MenuCommand kSeparator{0, ""};

constexpr MenuCommand kFileMenu[] = {
    {cmd::kNew, "&Nuevo "},
    {cmd::kOpen, "&Abrir ..."},
    kSeparator,
    {cmd::kSave, "&Guardar"},
    {cmd::kSaveAs, "Guardar c&omo..."},
    {cmd::kClose, "&Cerrar"},
    kSeparator,
    {cmd::kPrint, "&Imprimir"},
    kSeparator,
    {cmd::kGradeExercise, "Co&rregir ejercicio…"},
    kSeparator,
    {cmd::kExit, "&Salir"},
};

// The text after "\t" is only shown. Nothing in this table binds a key, so changing a shortcut
// here changes the caption alone.
constexpr MenuCommand kEditMenu[] = {
    {cmd::kUndo, "&Deshacer\tAlt+BkSp"},
    kSeparator,
    {cmd::kCut, "&Cortar\tShift+Del"},
    {cmd::kCopy, "C&opiar\tCtrl+Ins"},
    {cmd::kPaste, "&Pegar\tShift+Ins"},
    {cmd::kDelete, "&Borrar\tDel"},
    {cmd::kClearAll, "Borrar &Todo\tCtrl+Del"},
    kSeparator,
    {cmd::kFind, "B&uscar ..."},
    {cmd::kReplace, "&Reemplazar"},
    {cmd::kFindNext, "&Siguiente\tF3"},
};

constexpr MenuCommand kConfigurationMenu[] = {
    {cmd::kDigitalModule, "Módulo &Digital"},
    {cmd::kAnalogModule, "Módulo &Analógico"},
    kSeparator,
    {cmd::kSaveModules, "&Guardar Cfg. Módulos"},
    {cmd::kLoadModules, "&Recuperar Cfg. Módulos"},
    {cmd::kClearModules, "&Borrar Cfg. Módulos"},
    kSeparator,
    {cmd::kFonts, "&Fuentes"},
    {cmd::kStatusPort, "&Status / Puerto COM"},
    kSeparator,
    {cmd::kAutoSyntax, "Sinta&xis Automática"},
    {cmd::kAutoMinimize, "&Minimización Automática"},
    {cmd::kLoadDataBlocks, "&Cargar módulos de datos"},
    kSeparator,
    {cmd::kModbusServer, "Servidor Modbus &TCP"},
};

// The simulation has separate entries for on and off, but kServer is one entry for both:
// ServerCommands toggles the server and reports its state through commandState.
constexpr MenuCommand kSimulationMenu[] = {
    {cmd::kSimulationOn, "On / &Iniciar"},
    {cmd::kSimulationOff, "Off / &Cerrar"},
    kSeparator,
    {cmd::kStatus, "&Status"},
    {cmd::kStepByStep, "&Paso a Paso"},
    kSeparator,
    {cmd::kBreakpoint, "&Breakpoint"},
    {cmd::kClearBreakpoints, "C&lear Breakpoints"},
    kSeparator,
    {cmd::kServer, "Ser&vidor"},
    kSeparator,
    {cmd::kTraceDiagram, "&Diagrama de tiempos"},
    {cmd::kProcessScene, "Pr&oceso…"},
};

// Captions repeat between popups: "&Borrar" stands for kDelete, kEraseBlocks and kAgErase.
// Identify a command by its number, never by its text.
constexpr MenuCommand kTransferMenu[] = {
    {cmd::kSend, "&Enviar"},
    {cmd::kReceive, "&Recibir"},
    {cmd::kEraseBlocks, "&Borrar"},
    kSeparator,
    {cmd::kConvertS5d, "&Convertir S5D"},
    {cmd::kS5dDirectory, "&Directorio S5D"},
};

constexpr MenuCommand kControllerMenu[] = {
    {cmd::kAgRun, "&Run"},           {cmd::kAgStop, "S&top"},
    {cmd::kAgStatus, "&Status"},     kSeparator,
    {cmd::kAgErase, "&Borrar"},      {cmd::kAgDirectory, "&Directorio"},
    {cmd::kAgCompress, "Comprimir"},
};

constexpr MenuCommand kWindowMenu[] = {
    {cmd::kCascade, "&Cascada\t Shift-F5"},
    {cmd::kTile, "&Mosaico\t Shift-F4"},
    {cmd::kArrangeIcons, "Organizar  &Iconos"},
};

constexpr MenuCommand kHelpMenu[] = {
    {cmd::kAbout, "Acerca de ..."},
};

// Each span takes its length from its array, so a command added above needs no count here.
// Counting from 0, "&Ventana" is entry 6; a popup put before it means changing kWindowMenuIndex
// too.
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

// The view points at static data and stays valid for the whole run.
std::span<const MenuPopup> MainMenu() { return kMenu; }

}  // namespace orvex
