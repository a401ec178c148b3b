/*
 * Converts the slot table to 6-byte records and back, and runs the load, save, clear and
 * single-slot edits on it. A load goes through ReadConfigurationFile, which empties the table
 * before it stores the first record, then through RecomputeExtent, which may itself bring in the
 * default configuration. The repaint comes last, so that the rack is drawn with the final modules
 * and extent. Table and context arrive with each call; no state is kept here. Saving stops at
 * lastRackSlot, so an edit needs a recompute before it can be saved.
 */
#include "rack/slot_table.h"

#include <algorithm>
#include <bitset>
#include <optional>

#include "blocks/block_file.h"
#include "platform/file_service.h"
#include "platform/texts.h"

namespace orvex {

namespace fs = std::filesystem;

namespace {

constexpr int kRecordBytes = 6;

void ShowReadError(const RackContext& ctx, const std::string& fileName) {
  ctx.host.MessageBox(std::string(text::kConfigReadError) + fileName, text::kLoudErrorCaption,
                      mb::kOk | mb::kIconExclamation);
}

void ShowWriteError(const RackContext& ctx, const std::string& fileName, const std::string& reason) {
  ctx.host.MessageBox(std::string(text::kConfigWriteError) + fileName + "\r\n(" + reason +
                          ")\r\n\r\n" + std::string(text::kConfigNotSaved),
                      text::kLoudErrorCaption, mb::kOk | mb::kIconExclamation);
}

// The result is odd. A last module in slot 4 gives 5, in slot 5 gives 7, and in slot 33 gives 33,
// since there is no pair after it. An empty table and one with a module only in slot 0 both end
// with h = 0 and give 1, so a caller must look at slot 0 to tell them apart.
int16_t ExtentOf(const SlotTable& table) {
  int h = SlotTable::kSlots - 1;
  while (h > 0 && table.entries[static_cast<size_t>(h)].kind == 0) --h;
  if (h % 2 == 0) return static_cast<int16_t>(h + 1);
  return static_cast<int16_t>(h < SlotTable::kSlots - 1 ? h + 2 : h);
}

bool SameTable(const SlotTable& a, const SlotTable& b) {
  if (a.lastRackSlot != b.lastRackSlot) return false;
  for (size_t s = 0; s < a.entries.size(); ++s)
    if (a.entries[s].kind != b.entries[s].kind || a.entries[s].param != b.entries[s].param)
      return false;
  return true;
}

int16_t LittleEndian16(const char* p) {
  // The casts to uint8_t keep a signed char from spreading its sign over the high byte: the bytes
  // F0 00 must give 240, not -16. FF FF still gives -1, which ValidRecord refuses.
  return static_cast<int16_t>(static_cast<uint8_t>(p[0]) | (static_cast<uint8_t>(p[1]) << 8));
}

void AppendLittleEndian16(std::string& out, int value) {
  out.push_back(static_cast<char>(value & 0xFF));
  out.push_back(static_cast<char>((value >> 8) & 0xFF));
}

enum class ReadOutcome { Unopened, Complete, Invalid };

// Replaces the table's modules with the records of file, up to the first invalid
// or incomplete record. The analog panels of every slot below 8 that loses or
// gets a module are closed first (once each) when the rack is open, so that the
// rack builds them anew for what the slot now holds.
ReadOutcome ReadConfigurationFile(SlotTable& table, const fs::path& file, const RackContext& ctx) {
  const std::optional<std::string> bytes = FileService::Current().Read(file);
  // Returning before the table is touched lets callers treat an unreadable file like a missing
  // one.
  if (!bytes) return ReadOutcome::Unopened;

  std::bitset<SlotTable::kAnalogSlots> closed;
  auto closePanels = [&](int slot) {
    if (!ctx.rackOpen || slot >= SlotTable::kAnalogSlots || closed.test(static_cast<size_t>(slot)))
      return;
    closed.set(static_cast<size_t>(slot));
    ctx.ClosePanels(slot);
  };

  // Every slot, not just those up to lastRackSlot: after an earlier read error
  // modules can sit beyond it, and they must not survive a new load.
  for (int s = 0; s < SlotTable::kSlots; ++s) {
    SlotEntry& e = table.entries[static_cast<size_t>(s)];
    if (e.kind != 0) closePanels(s);
    // Kind 0 alone marks a slot as empty; its old param stays behind and means nothing.
    e.kind = 0;
  }

  const char* data = bytes->data();
  // Rounds down to whole records, so the loop never reads past the end: 14 bytes give 12, two
  // records are stored, and the outcome is still Invalid.
  const size_t whole = bytes->size() / kRecordBytes * kRecordBytes;
  for (size_t i = 0; i < whole; i += kRecordBytes) {
    const int slot = LittleEndian16(data + i);
    const int kind = LittleEndian16(data + i + 2);
    const int param = LittleEndian16(data + i + 4);
    if (!ValidRecord(slot, kind, param)) return ReadOutcome::Invalid;
    // Needed for slots that were empty until now; those that held a module had their panels closed
    // above. The index is in range because ValidRecord has passed, and a second record for the
    // same slot replaces the first.
    closePanels(slot);
    table.entries[static_cast<size_t>(slot)] = {static_cast<int16_t>(kind),
                                                static_cast<int16_t>(param)};
  }
  // A file that ends inside a record is as bad as an invalid record.
  return whole == bytes->size() ? ReadOutcome::Complete : ReadOutcome::Invalid;
}

// Load without a readable program file: only the extent changes, and with it
// perhaps the whole table when the default configuration comes in.
void RecomputeAndRepaintIfChanged(SlotTable& table, const RackContext& ctx) {
  // The copy must be taken first, because the recompute can replace modules as well as the extent.
  const SlotTable before = table;
  RecomputeExtent(table, ctx);
  if (ctx.rackOpen && !SameTable(before, table)) ctx.Repaint();
}

}  // namespace

// Lets kinds 11 to 49 and params 1 to 5 through. The range is wider than the ModuleKind codes (14
// passes, for example), so a stored kind need not belong to one of the families.
bool ValidRecord(int slot, int kind, int param) {
  if (slot < 0 || slot >= SlotTable::kSlots) return false;
  if (kind <= 10 || kind >= 50 || param <= 0 || param >= 6) return false;
  return !(IsAnalogCode(kind) && slot >= SlotTable::kAnalogSlots);
}

std::string ConfigurationBytes(const SlotTable& table) {
  std::string bytes;
  // The clamp keeps the loop inside the array whatever lastRackSlot holds. Before the first
  // recompute it is 0, and then only slot 0 would be written.
  const int last = std::min<int>(table.lastRackSlot, SlotTable::kSlots - 1);
  for (int s = 0; s <= last; ++s) {
    const SlotEntry& e = table.entries[static_cast<size_t>(s)];
    if (e.kind <= 0) continue;
    AppendLittleEndian16(bytes, s);
    AppendLittleEndian16(bytes, e.kind);
    AppendLittleEndian16(bytes, e.param);
  }
  return bytes;
}

std::string DefaultRackBytes() {
  SlotTable table;
  table.entries[0] = {kDigitalInTrainer, 2};
  table.entries[1] = {kDigitalOutTrainer, 3};
  // Without this the extent would still be 0 and slot 1 would be left out. It becomes 3, the empty
  // slots 2 and 3 are skipped, and the result is two records, 12 bytes.
  table.lastRackSlot = ExtentOf(table);
  return ConfigurationBytes(table);
}

WriteResult EnsureDefaultConfiguration(const fs::path& folder) {
  if (FindFileNoCase(folder, kDefaultConfigurationFile)) return {};
  return FileService::Current().Write(folder / kDefaultConfigurationFile, DefaultRackBytes());
}

void RecomputeExtent(SlotTable& table, const RackContext& ctx) {
  table.lastRackSlot = ExtentOf(table);
  // Extent 1 with slot 0 empty is the one sign of a table without modules.
  // LoadDefaultConfiguration does not recompute, so this cannot recurse. Its answer is ignored
  // because even a failed read can have stored some records, and the second ExtentOf counts them.
  if (table.lastRackSlot == 1 && table.entries[0].kind == 0) {
    LoadDefaultConfiguration(table, ctx);
    table.lastRackSlot = ExtentOf(table);
  }
}

bool LoadDefaultConfiguration(SlotTable& table, const RackContext& ctx) {
  auto file = FindFileNoCase(ctx.directory, kDefaultConfigurationFile);
  if (!file && !ctx.defaultFolder.empty())
    file = FindFileNoCase(ctx.defaultFolder, kDefaultConfigurationFile);
  if (!file) return false;
  switch (ReadConfigurationFile(table, *file, ctx)) {
    case ReadOutcome::Unopened:
      return false;
    case ReadOutcome::Invalid:
      ShowReadError(ctx, kDefaultConfigurationFile);
      // The valid records before the bad one are in the table already, so false does not mean that
      // the table is unchanged.
      return false;
    case ReadOutcome::Complete:
      break;
  }
  return true;
}

void SaveConfiguration(const SlotTable& table, const RackContext& ctx) {
  if (ctx.programName.empty()) return;
  const std::string name = ctx.programName + ".CFG";
  fs::path target = (ctx.directory.empty() ? fs::path(".") : ctx.directory) / name;
  if (const auto existing = FindFileNoCase(ctx.directory, name)) {
    const int answer =
        ctx.host.MessageBox(std::string(text::kFileExistsBefore) + name + std::string(text::kFileExistsAfter),
                            text::kNoticeCaption, mb::kYesNo | mb::kIconQuestion);
    if (answer != mb::kIdYes) return;
    // Writes under the name as found on disk. With a different letter case, the composed name
    // could create a second file on a case-sensitive file system.
    target = *existing;
  }
  if (const WriteResult written = FileService::Current().Write(target, ConfigurationBytes(table));
      !written)
    ShowWriteError(ctx, name, written.reason);
}

void LoadConfiguration(SlotTable& table, const RackContext& ctx) {
  if (ctx.programName.empty()) return;
  const std::string name = ctx.programName + ".CFG";
  const auto file = FindFileNoCase(ctx.directory, name);
  if (!file) {
    RecomputeAndRepaintIfChanged(table, ctx);
    return;
  }
  switch (ReadConfigurationFile(table, *file, ctx)) {
    case ReadOutcome::Unopened:
      RecomputeAndRepaintIfChanged(table, ctx);
      return;
    case ReadOutcome::Invalid:
      // The records before the bad one stay; extent and picture stay as they were.
      ShowReadError(ctx, name);
      return;
    case ReadOutcome::Complete:
      break;
  }
  RecomputeExtent(table, ctx);
  if (ctx.rackOpen) ctx.Repaint();
}

void ClearConfiguration(SlotTable& table, const RackContext& ctx) {
  const int answer =
      ctx.host.MessageBox(text::kClearConfiguration, text::kNoticeCaption,
                          mb::kYesNo | mb::kIconQuestion);
  if (answer != mb::kIdYes) return;
  for (SlotEntry& e : table.entries) e.kind = 0;
  // The panels have to close before the recompute, which may put default modules into these same
  // slots.
  if (ctx.rackOpen)
    for (int s = 0; s < SlotTable::kAnalogSlots; ++s) ctx.ClosePanels(s);
  // Recompute before the repaint so that the rack is drawn with the new extent.
  RecomputeExtent(table, ctx);
  if (ctx.rackOpen) ctx.Repaint();
}

// Kind 0 empties the slot, and emptying the last occupied one makes the recompute load the default
// configuration. The param is stored without a range check, unlike that of a record from a file.
void StoreSlot(SlotTable& table, int slot, int kind, int param, const RackContext& ctx) {
  if (slot < 0 || slot >= SlotTable::kSlots || kind < 0) return;
  if (IsAnalogCode(kind) && slot >= SlotTable::kAnalogSlots) return;
  if (ctx.rackOpen && slot < SlotTable::kAnalogSlots) ctx.ClosePanels(slot);
  table.entries[static_cast<size_t>(slot)] = {static_cast<int16_t>(kind),
                                              static_cast<int16_t>(param)};
  RecomputeExtent(table, ctx);
  if (ctx.rackOpen) ctx.Repaint();
}

}  // namespace orvex
