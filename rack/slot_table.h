// The module configuration of the rack: which module sits in each of the 34 slots
// next to the CPU, how far the rack extends, and the program's .CFG file that
// saves and restores it.
//
// A digital module in slot s owns byte s of the input or output image, channel c
// being bit c. An analog module (slots 0 to 7 only) owns the 8 bytes from
// 64 + 8·s, channel c being the big-endian word at 64 + 8·s + 2·c.
//
// The .CFG file is a headerless sequence of 6-byte records of three little-endian
// int16 (slot, kind, param), one per configured slot in ascending order.
// "ZIZIZEZU.CFG" in the same folder holds the default configuration, read whenever
// a change leaves the rack without any module. A folder without one falls back on
// the ZIZIZEZU.CFG of the settings folder, so that a new program in a folder of
// its own still gets modules.
#pragma once

#include <array>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <string>
#include <string_view>

#include "platform/file_service.h"
#include "platform/host.h"

namespace orvex {

// The tens digit is the family (1 digital input, 2 digital output, 3 analog input,
// 4 analog output), the units digit the variant.
enum ModuleKind : int16_t {
  kModuleNone = 0,
  kDigitalInTrainer = 11,
  kDigitalIn8 = 12,
  kDigitalIn4 = 13,
  kDigitalOutTrainer = 21,
  kDigitalOut8 = 22,
  kDigitalOut4 = 23,
  kAnalogIn50mV = 31,
  kAnalogIn1V = 32,
  kAnalogIn10V = 33,
  kAnalogIn20mA = 34,
  kAnalogIn4To20mA = 35,
  kAnalogInPt100 = 36,
  kAnalogOut10V = 41,
  kAnalogOut20mA = 42,
  kAnalogOut1To5V = 43,
  kAnalogOut4To20mA = 44
};

// param: the LED colour of digital modules (1 red, 2 yellow, 3 green, 4 blue,
// 5 white), the channel count of analog inputs, 2 for analog outputs.
struct SlotEntry {
  int16_t kind = 0;
  int16_t param = 0;
};

struct SlotTable {
  static constexpr int kSlots = 34;
  // Analog modules fit only into slots 0 to 7: their words must stay inside the
  // 128 bytes of the process images.
  static constexpr int kAnalogSlots = 8;
  std::array<SlotEntry, kSlots> entries{};
  // The highest slot the rack shows; 0 until the first recompute, odd afterwards.
  int16_t lastRackSlot = 0;
};

inline bool IsDigitalInputKind(int kind) { return kind >= 11 && kind <= 13; }
inline bool IsDigitalOutputKind(int kind) { return kind >= 21 && kind <= 23; }
inline bool IsAnalogInputKind(int kind) { return kind >= 31 && kind <= 36; }
inline bool IsAnalogOutputKind(int kind) { return kind >= 41 && kind <= 44; }
// The codes that are refused above slot 7.
inline bool IsAnalogCode(int kind) { return kind >= 31 && kind <= 44; }
// The input or output byte of analog channel c of slot s (high byte of its word).
inline int AnalogWordAddress(int slot, int channel) { return 64 + 8 * slot + 2 * channel; }

// What the configuration commands work with: the host for messages, the current
// directory and program name, whether the rack is open, and what to tell the
// rack when its modules change.
struct RackContext {
  Host& host;                       // MessageBox
  std::filesystem::path directory;  // the "current directory"
  std::string programName;          // ProgramName, may be empty
  bool rackOpen = false;
  // Where ZIZIZEZU.CFG is looked for when directory has none (the settings
  // folder); empty for no fallback.
  std::filesystem::path defaultFolder;
  // The configuration changed while the rack is open: it is drawn anew.
  std::function<void()> repaint;
  // The analog panels of a slot close with its module.
  std::function<void(int slot)> closePanels;

  void Repaint() const {
    if (repaint) repaint();
  }
  void ClosePanels(int slot) const {
    if (closePanels) closePanels(slot);
  }
};

inline constexpr const char* kDefaultConfigurationFile = "ZIZIZEZU.CFG";

// Recomputes lastRackSlot: the bus unit of the last module, plus one free slot
// after it below slot 33. When no module is configured at all it reads the
// default configuration and recomputes once more.
void RecomputeExtent(SlotTable&, const RackContext&);
// Replaces the table with "ZIZIZEZU.CFG" of the current directory, or of
// defaultFolder when the current directory has none; does not recompute. A missing file changes nothing and is silent; an invalid record is
// reported and stops the reading. Answers true when the file was read whole.
bool LoadDefaultConfiguration(SlotTable&, const RackContext&);
// Command 403: writes the configured slots 0..lastRackSlot to ProgramName + ".CFG",
// asking before it replaces an existing file. A failed write is reported and
// leaves the old file as it was. Does nothing without a ProgramName.
void SaveConfiguration(const SlotTable&, const RackContext&);
// Command 404: reads ProgramName + ".CFG" into the table. A missing file only
// recomputes (which may bring the default configuration). An invalid record is
// reported and leaves the records before it in the table, without recompute or
// repaint. Does nothing without a ProgramName.
void LoadConfiguration(SlotTable&, const RackContext&);
// Command 405: asks, then empties the table, which brings back the default
// configuration when there is one.
void ClearConfiguration(SlotTable&, const RackContext&);
// The result of a module dialog for one slot. Slots outside 0..33 and analog
// codes above slot 7 are refused.
void StoreSlot(SlotTable&, int slot, int kind, int param, const RackContext&);

// The default rack of a first start: a digital input trainer in slot 0 and a
// digital output trainer in slot 1, as examples/ZIZIZEZU.CFG holds it.
std::string DefaultRackBytes();
// Writes DefaultRackBytes() as ZIZIZEZU.CFG into folder unless a file of that
// name (in any case) is there already; a failed write is answered, not shown.
WriteResult EnsureDefaultConfiguration(const std::filesystem::path& folder);

// The file's content for the table: one record for each slot 0..lastRackSlot
// whose kind is above 0.
std::string ConfigurationBytes(const SlotTable&);
// Whether a record read from a file may enter the table.
bool ValidRecord(int slot, int kind, int param);

}  // namespace orvex
