// The program's side of the item exchange: the choice of item library, the
// program's own copy of the published names, the values pushed on every engine
// tick and the values that clients write into the controller's memory.
//
// The main window owns one Publisher and wires it with four calls:
//   command 217          -> Toggle()   (the menu item is checked while Active())
//   every engine tick    -> Tick()     (after the cycle and the status windows)
//   closing the window   -> Stop()
//   MessageDescriptor()  -> a socket notifier for reading, which calls ServeMessages()
// and MenuText(kind) gives the caption of command 217. Everything else (the
// window the libraries notify, the binding of the libraries) happens inside.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

#include "memory/plc_memory.h"
#include "exchange/common/orvex_items.h"

struct BrennicHost;

namespace orvex {

// Settings key Varios/Servidor. An edited file may hold any byte: such a kind
// starts nothing and sends the table operations to the DDE library.
enum ServerKind : uint8_t { kServerDde = 1, kServerMme = 2, kServerNdde = 3 };

struct PublishedItem {
  std::string name;  // normalised, upper case, at most 15 characters
  Real6 value{};     // the last value pushed
};
inline constexpr int kPublishedItems = 50;
using PublishedItems = std::array<PublishedItem, kPublishedItems>;  // records 1..50 at [0..49]

// The five exports the program uses, bound by ordinal.
struct ItemLibrary {
  OrvexInitServerFn initServer = nullptr;
  OrvexDoneServerFn doneServer = nullptr;
  OrvexItemsCountFn itemsCount = nullptr;
  OrvexGetNameItemFn getNameItem = nullptr;
  OrvexSetValueItemFn setValueItem = nullptr;
  bool Complete() const {
    return initServer && doneServer && itemsCount && getNameItem && setValueItem;
  }
};

// Both libraries, plus what the program needs of their extras: libquillon's
// message layer for the window both libraries notify, libbrennic's host hooks.
struct ItemLibraries {
  ItemLibrary dde;
  ItemLibrary mme;
  OrvexWindow (*createWindow)(int64_t (*)(void*, OrvexWindow, uint32_t, int64_t, int64_t),
                              void*) = nullptr;
  void (*destroyWindow)(OrvexWindow) = nullptr;
  int (*messageFd)() = nullptr;
  int (*dispatch)(int) = nullptr;
  // The shared table of libquillon: why it cannot be had, the lock's timeout,
  // whether the last operation found it held by another process.
  int (*tableProblem)(char*, int) = nullptr;
  void (*setLockTimeout)(int) = nullptr;
  int (*tableBusy)() = nullptr;
  void (*setDdeHost)(const BrennicHost*) = nullptr;
  std::string loadError;  // why a library is missing, empty when both loaded
};

// The export of the given ordinal (1..14) of a loaded library: the stem of the
// ordinal table followed by suffix ("DDE" or "MME"). Null when absent.
void* BindExport(void* library, int ordinal, const char* suffix);
// The five exports of a loaded library.
ItemLibrary BindItemLibrary(void* library, const char* suffix);
// libbrennic.so and libquillon.so, which the program is linked against.
ItemLibraries LoadItemLibraries();

// The operand form of a DDE item name (E0.1 -> "E  000.1", MW10 -> "MW 010",
// DW5.10 -> "DW 005.010", MW 30 -> "MW 030"); see the algorithm's steps in
// publishing.cpp. Blanks are dropped first; case and the separator are kept as
// typed.
std::string NormaliseItemName(std::string_view name);

// The value published for an item name in operand form; 0 for a name that is no
// operand, an operand outside its area, a missing timer or data word. Leaves
// CurrentDb and ErrorCode alone.
double ItemValue(const PlcMemory& memory, std::string_view name);
// Writes a client's value v into the operand of record k (1..50); anything that
// is not a writable operand changes nothing.
void ApplyPokedValue(PlcMemory& memory, const PublishedItems& items, int k, int16_t v);

// What the publisher needs of the main window.
class PublisherHost {
 public:
  static constexpr unsigned kIconStop = 0x10;  // the Windows style numbers of platform/host.h
  static constexpr unsigned kIconInformation = 0x40;
  virtual ~PublisherHost() = default;
  // A modal box owned by the window that has the focus; UTF-8, lines CR LF.
  virtual int MessageBox(std::string_view text, std::string_view caption, unsigned style) = 0;
  // A box about something that came from outside (a client's call, the bus):
  // the caller goes on at once and the box is shown later from the event loop,
  // once however often the same text comes while it waits or is open.
  virtual void Notice(std::string_view text, std::string_view caption, unsigned style) {
    MessageBox(text, caption, style);
  }
  // The application ends once control is back in its event loop (and the
  // notices waiting have been shown).
  virtual void PostQuit() {}
};

class Publisher {
 public:
  Publisher(PlcMemory& memory, PublisherHost& host, ItemLibraries libraries);
  ~Publisher();
  Publisher(const Publisher&) = delete;
  Publisher& operator=(const Publisher&) = delete;

  // "Servidor DDE", "Servidor MME", "Servidor NDDE" (an unknown kind: "Servidor").
  static std::string MenuText(uint8_t kind);

  // A kind change does not stop a running server: the following pushes, name
  // reads and the next stop go to the new kind's library.
  void SetServerKind(uint8_t kind) { kind_ = kind; }
  uint8_t serverKind() const { return kind_; }
  bool Active() const { return active_; }
  const PublishedItems& items() const { return items_; }
  // The window the libraries notify: the message layer's window, or without one
  // a stand-in that only the DDE library's in-process hooks deliver to.
  OrvexWindow ServerWindow() const { return window_ ? window_ : 1; }

  // Command 217: stops a running server, or starts one; answers Active().
  bool Toggle();
  void Stop();
  // PushItemValues while a server runs.
  void Tick();

  // Both give up at once when libquillon's table is held by another process:
  // the names are read again on the next tick, the values pushed on the next
  // tick that finds the table free. The first such tick of a run is reported.
  void RefreshItemNames();
  void PushItemValues();
  // The window's messages: WM_ITEMNAMES and WM_ITEMPOKE.
  int64_t HandleMessage(uint32_t message, int64_t wparam, int64_t lparam);

  // The descriptor that becomes readable when clients' messages wait (-1 without
  // the message layer), and the call that serves them.
  int MessageDescriptor() const;
  void ServeMessages();

 private:
  bool Start();
  // True (and reported once per run) when the last table operation found
  // libquillon's table held by another process.
  bool TableBusy();
  const ItemLibrary& TableLibrary() const { return kind_ == kServerMme ? libs_.mme : libs_.dde; }
  const ItemLibrary* ServerLibrary() const;

  PlcMemory& memory_;
  PublisherHost& host_;
  ItemLibraries libs_;
  uint8_t kind_ = kServerDde;
  bool active_ = false;
  OrvexWindow window_ = 0;
  PublishedItems items_{};
  bool namesPending_ = false;  // a name read gave up on a busy table
  bool busyReported_ = false;
  void* hookContext_[2] = {};  // this and the host, for the DDE library's hooks
};

}  // namespace orvex
