// The string table of the core: the statement errors by number and the texts and
// captions of the core's message boxes, each written once. UTF-8; line breaks
// inside messages are CR LF.
#pragma once

#include <array>
#include <string_view>

namespace orvex::text {

// Statement error texts by ErrorCode; index 0 is no error. 16 and 17 are the
// cycle-time watchdog and the bound of the block call stack; 18 to 24 the
// parameters of function blocks.
inline constexpr std::array<std::string_view, 25> kErrors = {
    "",
    "Error de Sintaxis.",
    "ENTRADA / SALIDA fuera de rango",
    "MODULO DE DATOS fuera de rango",
    "MARCA fuera de rango",
    "TEMPORIZADOR fuera rango",
    "DATO fuera de rango",
    "No existe el MODULO DE DATOS",
    "CONTADOR fuera de rango",
    "CONSTANTE fuera de rango",
    "No se ha abierto el paréntesis.",
    "No existe el MODULO DE PROGRAMA",
    "Los comentarios deben empezar por  \"  ;  \"",
    "La MARCA se encuentra repetida",
    "No se encuentra la MARCA llamada",
    "Error en representación BCD",
    "Tiempo de ciclo excedido",
    "Desbordamiento de la pila de módulos",
    "Falta un PARAMETRO en la llamada del FB",
    "El FB no tiene este PARAMETRO",
    "El PARAMETRO se encuentra repetido",
    "El operando no corresponde al tipo del PARAMETRO",
    "Declaración de PARAMETRO incorrecta",
    "La operación no admite este PARAMETRO",
    "El NOMBRE no es el del FB llamado",
};

// The text of an error number; empty for numbers without one.
constexpr std::string_view Error(int number) {
  return number > 0 && number < static_cast<int>(kErrors.size()) ? kErrors[static_cast<size_t>(number)]
                                                                  : std::string_view();
}

// Captions.
inline constexpr std::string_view kWarningCaption = "¡ A V I S O !";
inline constexpr std::string_view kNoticeCaption = "AVISO";
inline constexpr std::string_view kErrorCaption = "ERROR";
inline constexpr std::string_view kLoudErrorCaption = "¡¡¡ E R R O R !!!";

// The simulation.
inline constexpr std::string_view kNoSimulationDuringAgStatus =
    "NO se puede EJECUTAR la Simulación\r\nen el ordenador mientras se obtiene\r\nel STATUS del "
    "Autómata";
inline constexpr std::string_view kNoMainBlock = "No existe el Módulo de Programa OB 1 ó PB 1";

// The module configuration file; the file name follows the text.
inline constexpr std::string_view kConfigReadError =
    "Error de lectura de datos\r\nde Configuración del Autómata\r\ndel archivo : ";
inline constexpr std::string_view kConfigWriteError =
    "Error de escritura de datos\r\nde Configuración del Autómata\r\nen el archivo : ";
inline constexpr std::string_view kConfigNotSaved = "La configuración no se ha guardado.";

// A data-block file whose line is no constant, at switch-on with data-block
// loading: "Archivo de datos MOTOR.D05, línea 3:" CR LF the line CR LF CR LF and
// the consequence.
inline constexpr std::string_view kDataBlockFile = "Archivo de datos ";
inline constexpr std::string_view kDataBlockLine = ", línea ";
inline constexpr std::string_view kDataBlockNotLoaded =
    "La línea no es una constante: el módulo de datos no se ha cargado.";
inline constexpr std::string_view kClearConfiguration =
    "Desea BORRAR la configuración\r\nactual del autómata";
// "El archivo  " + name + kFileExistsAfter.
inline constexpr std::string_view kFileExistsBefore = "El archivo  ";
inline constexpr std::string_view kFileExistsAfter = " ya existe.\r\n¿Desea Sobreescribirlo?";

}  // namespace orvex::text
