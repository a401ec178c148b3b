/*
 * Turns the kind and values of a failed link operation into the Spanish sentence shown to the
 * user. The two factories fill the numeric fields that LinkError's constructors leave at zero, and
 * LinkErrorText later reads just the fields its kind needs. A field left empty is not noticed
 * here: the sentence then has a gap where the subject or detail belongs.
 */
#include "link/link_error.h"

#include <cstdio>

namespace orvex {

// Both arguments are plain ints, so swapping them compiles and reverses the message: the byte
// received comes first, the byte wanted second.
LinkError LinkError::Byte(int seen, int expected) {
  LinkError e(LinkErrorKind::UnexpectedByte);
  e.seen = seen;
  e.expected = expected;
  return e;
}

LinkError LinkError::DataBlock(int number) {
  LinkError e(LinkErrorKind::NoDataBlock);
  e.number = number;
  return e;
}

// Without a default, the compiler names any kind left out of the table.
std::string LinkErrorText(const LinkError& e) {
  using K = LinkErrorKind;
  switch (e.kind) {
    case K::None: return {};
    case K::DeviceOpen: return "No se puede abrir " + e.subject + ": " + e.detail;
    case K::NotSerialPort: return e.subject + " no es un puerto serie";
    case K::LineWrite: return "Error de escritura en la línea serie";
    case K::LineRead: return "Error de lectura en la línea serie";
    case K::NoAnswer: return "El autómata no responde";
    case K::EndlessFrame: return "El autómata envía una trama sin fin";
    case K::UnexpectedByte: {
      char text[80];
      // The masks keep each value to two hex digits even when a byte was sign-extended: -1 prints
      // as FF, not FFFFFFFF. Seen 0x15 and expected 0x10 give "(15 en vez de 10)", and the whole
      // text fits the 80 bytes.
      std::snprintf(text, sizeof text, "Respuesta inesperada del autómata (%02X en vez de %02X)", e.seen & 0xFF,
                    e.expected & 0xFF);
      return text;
    }
    case K::UnexpectedAnswer: return "Respuesta inesperada del autómata";
    case K::Refused: return "El autómata rechaza la petición";
    case K::RefusedInRun: return "El autómata rechaza la orden en RUN";
    case K::BadFrame: return "Autómata: trama errónea";
    case K::FrameTooLong: return "Autómata: trama demasiado larga";
    case K::IncompleteSystemParameters: return "Parámetros de sistema incompletos";
    case K::BadAddress: return "Dirección errónea";
    case K::IncompleteRead: return "Respuesta de lectura incompleta";
    case K::BadBlockHeader: return "Cabecera de módulo errónea";
    case K::BadBlockList: return "Lista de módulos errónea";
    case K::BlockTooLong: return "Módulo demasiado largo";
    case K::BlockNotAccepted: return "El autómata no acepta el módulo";
    case K::BlockAbsent: return "El módulo no existe en el autómata";
    case K::BadDesignation: return "Módulo erróneo: " + e.subject;
    case K::BadOperand: return "Operando erróneo: " + e.subject;
    case K::TimerForce: return "No se puede forzar un temporizador";
    case K::StatusNotStarted: return "No se ha iniciado el status";
    case K::NoDataBlock: return "No existe el módulo de datos DB " + std::to_string(e.number);
    case K::DataOutsideBlock: return "Dato fuera del módulo: " + e.subject;
    case K::FileRead: return "No se puede leer " + e.subject;
    case K::FileWrite: return "No se puede escribir " + e.subject + ": " + e.detail;
    // Here detail comes before subject, the reverse of FileWrite: detail is the block and subject
    // the file.
    case K::BlockNotInS5d: return "El módulo " + e.detail + " no está en " + e.subject;
    case K::S5dTooShort: return "Archivo S5D demasiado corto";
    case K::S5dSectionTableTruncated: return "Tabla de secciones truncada";
    case K::S5dSectionOutside: return "Sección fuera del archivo";
    case K::S5dBadSection: return "Sección errónea";
    case K::S5dSectionDirectoryTruncated: return "Directorio de sección truncado";
    case K::S5dBlockTruncated: return "Módulo truncado";
    case K::BadDirectoryNumber: return "Conversión de número de módulo errónea.";
    case K::UnknownDirectoryBlock: return "Detectado módulo no reconocido:" + e.subject;
    case K::BlockText: return e.detail;
  }
  // Reached only by a value that is no enumerator, since each case above returns.
  return {};
}

}  // namespace orvex
