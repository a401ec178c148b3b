// The string table of the core: the statement errors by number and the texts and
// captions of the core's message boxes, each written once. UTF-8; line breaks
// inside messages are CR LF.
#pragma once

#include <cstddef>
#include <iterator>
#include <string_view>

namespace orvex::text {

// Statement error texts by ErrorCode (platform/errors.def); index 0 is no error.
inline constexpr std::string_view kErrors[] = {
    "",
#define ORVEX_ERROR(name, number, text) text,
#include "platform/errors.def"
#undef ORVEX_ERROR
};
// Each text stands at its number.
inline constexpr int kErrorNumbers[] = {
    0,
#define ORVEX_ERROR(name, number, text) number,
#include "platform/errors.def"
#undef ORVEX_ERROR
};
constexpr bool NumberedInOrder() {
  for (size_t i = 0; i < std::size(kErrorNumbers); ++i)
    if (kErrorNumbers[i] != static_cast<int>(i)) return false;
  return true;
}
static_assert(NumberedInOrder(), "the errors are numbered from 1 without gaps in platform/errors.def");

// The text of an error number; empty for numbers without one.
constexpr std::string_view Error(int number) {
  return number > 0 && number < static_cast<int>(std::size(kErrors)) ? kErrors[static_cast<size_t>(number)]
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
