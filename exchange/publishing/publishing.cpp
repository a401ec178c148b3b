#include "exchange/publishing/publishing.h"

#include <dlfcn.h>

#include <algorithm>
#include <cstring>
#include <optional>

#include "exchange/common/real6.h"
#include "exchange/dde/brennic.h"

namespace orvex {
namespace {

constexpr const char* kItemStems[] = ORVEX_ITEM_STEMS;
constexpr int kAreaBytes = 128;  // E and A; M has the whole flag area

constexpr const char* kNddeText = "Network DDE 16 bits no puede ejecutarse en Windows NT";
// A client holding the shared table's lock (stopped in a debugger, say) costs a
// tick no more than this; the push then waits for the next tick.
constexpr int kTableLockMs = 10;

bool IsLetter(char c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'); }
bool IsDigit(char c) { return c >= '0' && c <= '9'; }

// A run of decimal digits, nothing else; nullopt for anything else or empty.
std::optional<int> Decimal(std::string_view text) {
  if (text.empty() || text.size() > 6) return std::nullopt;
  int v = 0;
  for (char c : text) {
    if (!IsDigit(c)) return std::nullopt;
    v = v * 10 + (c - '0');
  }
  return v;
}

// 1-based character of a name, '\0' beyond its end.
char At(std::string_view s, size_t position) {
  return position >= 1 && position <= s.size() ? s[position - 1] : '\0';
}

// The area of an E, A or M item and its size.
const uint8_t* Area(const PlcMemory& m, char letter, int& size) {
  switch (letter) {
    case 'E':
      size = kAreaBytes;
      return m.inputImage.data();
    case 'A':
      size = kAreaBytes;
      return m.outputImage.data();
    case 'M':
      size = PlcMemory::kFlagBytes;
      return m.flagArea.data();
  }
  return nullptr;
}

uint8_t* Area(PlcMemory& m, char letter, int& size) {
  return const_cast<uint8_t*>(Area(static_cast<const PlcMemory&>(m), letter, size));
}

// The bit of a bit item: position 8, or 9 when 8 is a blank, or 10 when 9 is
// one too; -1 without a digit there.
int BitNumber(std::string_view name) {
  size_t p = 8;
  while (p < 10 && At(name, p) == ' ') ++p;
  return IsDigit(At(name, p)) ? At(name, p) - '0' : -1;
}

double TimeBaseFactor(uint8_t base) {
  static constexpr double kFactors[] = {0.01, 0.1, 1, 10};
  return base < 4 ? kFactors[base] : 0;
}

int64_t PublisherWindow(void* context, OrvexWindow, uint32_t message, int64_t wparam,
                        int64_t lparam) {
  return static_cast<Publisher*>(context)->HandleMessage(message, wparam, lparam);
}

// The DDE library's hooks, routed to the publisher and its host.
struct DdeHooks {
  // The library calls from inside its bus callback: the box waits for the
  // event loop, and the caller gets its answer at once.
  static int Box(void* context, OrvexWindow, const char* text, const char* caption,
                 unsigned style) {
    static_cast<PublisherHost*>(static_cast<void**>(context)[1])
        ->Notice(text ? text : "", caption ? caption : "", style);
    return 1;  // OK
  }
  static int64_t Send(void* context, OrvexWindow window, uint32_t message, int64_t wparam,
                      int64_t lparam) {
    auto* publisher = static_cast<Publisher*>(static_cast<void**>(context)[0]);
    if (window != publisher->ServerWindow()) return 0;
    return publisher->HandleMessage(message, wparam, lparam);
  }
  static void Quit(void* context) {
    static_cast<PublisherHost*>(static_cast<void**>(context)[1])->PostQuit();
  }
};

}  // namespace

void* BindExport(void* library, int ordinal, const char* suffix) {
  if (!library || ordinal < 1 || ordinal > 14) return nullptr;
  const std::string name = std::string(kItemStems[ordinal - 1]) + suffix;
  return dlsym(library, name.c_str());
}

ItemLibrary BindItemLibrary(void* library, const char* suffix) {
  ItemLibrary lib;
  lib.initServer = reinterpret_cast<OrvexInitServerFn>(BindExport(library, kOrdInitServer, suffix));
  lib.doneServer = reinterpret_cast<OrvexDoneServerFn>(BindExport(library, kOrdDoneServer, suffix));
  lib.itemsCount = reinterpret_cast<OrvexItemsCountFn>(BindExport(library, kOrdItemsCount, suffix));
  lib.getNameItem =
      reinterpret_cast<OrvexGetNameItemFn>(BindExport(library, kOrdGetNameItem, suffix));
  lib.setValueItem =
      reinterpret_cast<OrvexSetValueItemFn>(BindExport(library, kOrdSetValueItem, suffix));
  return lib;
}

ItemLibraries LoadItemLibraries() {
  ItemLibraries libs;
  void* dde = dlopen("libbrennic.so", RTLD_NOW | RTLD_GLOBAL);
  if (!dde) libs.loadError += dlerror() + std::string("\r\n");
  void* mme = dlopen("libquillon.so", RTLD_NOW | RTLD_GLOBAL);
  if (!mme) libs.loadError += dlerror() + std::string("\r\n");
  libs.dde = BindItemLibrary(dde, "DDE");
  libs.mme = BindItemLibrary(mme, "MME");
  if (dde) libs.setDdeHost = reinterpret_cast<void (*)(const BrennicHost*)>(
               dlsym(dde, "brennic_set_host"));
  if (mme) {
    libs.createWindow = reinterpret_cast<decltype(libs.createWindow)>(dlsym(mme, "qln_create_window"));
    libs.destroyWindow =
        reinterpret_cast<decltype(libs.destroyWindow)>(dlsym(mme, "qln_destroy_window"));
    libs.messageFd = reinterpret_cast<decltype(libs.messageFd)>(dlsym(mme, "qln_fd"));
    libs.dispatch = reinterpret_cast<decltype(libs.dispatch)>(dlsym(mme, "qln_dispatch"));
    libs.tableProblem =
        reinterpret_cast<decltype(libs.tableProblem)>(dlsym(mme, "qln_table_problem"));
    libs.setLockTimeout =
        reinterpret_cast<decltype(libs.setLockTimeout)>(dlsym(mme, "qln_set_lock_timeout"));
    libs.tableBusy = reinterpret_cast<decltype(libs.tableBusy)>(dlsym(mme, "qln_table_busy"));
  }
  return libs;
}

// NormaliseItemName, on the 1-based positions of the text s of length L, once
// its blanks and tabs are dropped (a client that asks for "MW 30" means MW 30,
// as orvex-items reads it, and a name already in operand form comes out as it
// went in); the output starts as a copy of s and receives insertions:
//  1. an empty name stays empty;
//  2. count the leading letters: i := 1, i + 1 while i < L and s[i] is a letter
//     (the last character never counts);
//  3. more than three letters (i > 4): s unchanged;
//  4. 4 - i blanks at output position i, so the letters fill positions 1 to 3;
//  5. count the digits from j := i on, i + 1 while s[i] is a digit;
//  6. three or more digits: done;
//  7. else 3 - (i - j) zeros at output position 4, the number fills 4 to 6;
//  8. if s[i] is "." or ",", s starts with D or d and at most three characters
//     follow the separator: 3 - (L - i) zeros at output position 8, so the data
//     block number fills 8 to 10.
std::string NormaliseItemName(std::string_view name) {
  std::string compact;
  for (char c : name)
    if (c != ' ' && c != '\t') compact += c;
  const std::string_view s = compact;
  const size_t L = s.size();
  std::string out(s);
  if (L == 0) return out;
  size_t i = 1;
  while (i < L && IsLetter(At(s, i))) ++i;
  if (i > 4) return out;
  out.insert(i - 1, 4 - i, ' ');
  const size_t j = i;
  while (i <= L && IsDigit(At(s, i))) ++i;
  if (i - j >= 3) return out;
  out.insert(3, 3 - (i - j), '0');
  const char separator = At(s, i);
  if ((separator == '.' || separator == ',') && (s[0] == 'D' || s[0] == 'd') && i <= L &&
      L - i < 4)
    out.insert(7, 3 - (L - i), '0');
  return out;
}

double ItemValue(const PlcMemory& m, std::string_view name) {
  const std::optional<int> number = Decimal(name.substr(std::min<size_t>(3, name.size()), 3));
  if (!number || name.size() < 6) return 0;
  const int n = *number;
  const char first = At(name, 1), second = At(name, 2);
  int size = 0;
  if (const uint8_t* area = Area(m, first, size)) {
    if (second == 'W') return n + 1 < size ? static_cast<int16_t>((area[n] << 8) | area[n + 1]) : 0;
    if (second == 'B') return n < size ? area[n] : 0;
    const int bit = BitNumber(name);
    return n < size && bit >= 0 && bit <= 7 ? TestBit(area[n], bit) : 0;
  }
  switch (first) {
    case 'T': {
      const TimerRecord* timer = m.timerList.Find(n);
      return timer ? timer->value * TimeBaseFactor(timer->timeBase) : 0;
    }
    case 'Z':
      return n < PlcMemory::kCounters ? m.counterTable[static_cast<size_t>(n)].value : 0;
    case 'D': {
      const std::optional<int> db = Decimal(name.substr(std::min<size_t>(7, name.size()), 3));
      int16_t word = 0;
      return db && m.PeekDataWord(*db, n, word) ? word : 0;
    }
  }
  return 0;
}

void ApplyPokedValue(PlcMemory& m, const PublishedItems& items, int k, int16_t v) {
  if (k < 1 || k > kPublishedItems) return;
  const std::string_view name = items[static_cast<size_t>(k - 1)].name;
  const size_t dot = name.find('.');
  std::optional<int> n, b;
  if (dot != std::string_view::npos) {
    if (dot >= 3) n = Decimal(name.substr(dot - 3, 3));
    b = Decimal(name.substr(dot + 1));
    if (!b) return;
  } else if (name.size() >= 3) {
    n = Decimal(name.substr(name.size() - 3));
  }
  if (!n) return;
  const auto low = static_cast<uint8_t>(v & 0xFF);
  const std::string_view kind = name.substr(0, 2);
  int size = 0;
  uint8_t* area = kind.size() == 2 ? Area(m, kind[0], size) : nullptr;
  if (area && kind[1] == ' ') {
    if (dot != std::string_view::npos && *n < size && *b <= 7) WriteBit(area[*n], *b, low == 1);
  } else if (area && kind[1] == 'B') {
    if (*n < size) area[*n] = low;
  } else if (area && kind[1] == 'W') {
    if (*n + 1 < size) {
      area[*n] = static_cast<uint8_t>(static_cast<uint16_t>(v) >> 8);
      area[*n + 1] = low;
    }
  } else if (kind == "DW") {
    if (dot != std::string_view::npos) m.PokeDataWord(*b, *n, v);
  } else if (kind == "Z ") {
    if (*n < PlcMemory::kCounters) m.counterTable[static_cast<size_t>(*n)].value = v;
  }
}

Publisher::Publisher(PlcMemory& memory, PublisherHost& host, ItemLibraries libraries)
    : memory_(memory), host_(host), libs_(std::move(libraries)) {
  if (libs_.createWindow) window_ = libs_.createWindow(PublisherWindow, this);
  if (libs_.setLockTimeout) libs_.setLockTimeout(kTableLockMs);
  if (libs_.setDdeHost) {
    hookContext_[0] = this;
    hookContext_[1] = &host_;
    const BrennicHost hooks{hookContext_, DdeHooks::Box, DdeHooks::Send, DdeHooks::Quit};
    libs_.setDdeHost(&hooks);  // the library keeps a copy
  }
}

Publisher::~Publisher() {
  Stop();
  if (libs_.setDdeHost) libs_.setDdeHost(nullptr);
  if (window_ && libs_.destroyWindow) libs_.destroyWindow(window_);
}

std::string Publisher::MenuText(uint8_t kind) {
  switch (kind) {
    case kServerDde:
      return "Servidor DDE";
    case kServerMme:
      return "Servidor MME";
    case kServerNdde:
      return "Servidor NDDE";
  }
  return "Servidor";
}

const ItemLibrary* Publisher::ServerLibrary() const {
  if (kind_ == kServerDde) return &libs_.dde;
  if (kind_ == kServerMme) return &libs_.mme;
  return nullptr;
}

bool Publisher::Start() {
  if (kind_ == kServerNdde) {
    host_.MessageBox(kNddeText, "Lumet", PublisherHost::kIconStop);
    return false;
  }
  const ItemLibrary* lib = ServerLibrary();
  if (!lib) return false;
  if (!lib->Complete()) {
    host_.MessageBox("No se puede cargar la biblioteca del servidor:\r\n" + libs_.loadError,
                     "Lumet", PublisherHost::kIconStop);
    return false;
  }
  if (!lib->initServer(ServerWindow())) {
    char problem[256] = {};
    if (kind_ == kServerMme && libs_.tableProblem &&
        libs_.tableProblem(problem, static_cast<int>(sizeof problem)))
      host_.MessageBox(std::string("No se puede iniciar el servidor MME: la tabla de elementos "
                                   "compartida ") +
                           problem + ".",
                       "Lumet", PublisherHost::kIconStop);
    return false;
  }
  // Clients that came before the server have their names in the table already.
  busyReported_ = false;
  RefreshItemNames();
  return true;
}

bool Publisher::TableBusy() {
  if (kind_ != kServerMme || !libs_.tableBusy || !libs_.tableBusy()) return false;
  if (!busyReported_) {
    busyReported_ = true;
    host_.Notice("Otro programa tiene bloqueada la tabla de elementos: los valores no se "
                 "publican mientras la retenga.",
                 "Lumet", PublisherHost::kIconInformation);
  }
  return true;
}

bool Publisher::Toggle() {
  if (active_) {
    Stop();
  } else if (Start()) {
    active_ = true;
  }
  return active_;
}

void Publisher::Stop() {
  if (!active_) return;
  active_ = false;
  const ItemLibrary* lib = ServerLibrary();
  if (lib && lib->doneServer) lib->doneServer();
}

void Publisher::Tick() {
  if (!active_) return;
  if (namesPending_) RefreshItemNames();
  PushItemValues();
}

void Publisher::RefreshItemNames() {
  const ItemLibrary& lib = TableLibrary();
  if (!lib.itemsCount || !lib.getNameItem) return;
  namesPending_ = false;
  const int count = std::min<int>(lib.itemsCount(), kPublishedItems);
  if (TableBusy()) {
    namesPending_ = true;
    return;
  }
  for (int i = 1; i <= count; ++i) {
    char buffer[20] = {};
    if (!lib.getNameItem(static_cast<int16_t>(i), buffer) && TableBusy()) {
      namesPending_ = true;
      return;
    }
    buffer[sizeof buffer - 1] = '\0';
    std::string name = kind_ == kServerMme ? std::string(buffer) : NormaliseItemName(buffer);
    for (char& c : name)
      if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
    if (name.size() > kItemNameMax) name.resize(kItemNameMax);
    items_[static_cast<size_t>(i - 1)].name = std::move(name);
  }
}

void Publisher::PushItemValues() {
  const ItemLibrary& lib = TableLibrary();
  if (!lib.itemsCount || !lib.setValueItem) return;
  const int count = std::min<int>(lib.itemsCount(), kPublishedItems);
  if (TableBusy()) return;
  for (int i = 1; i <= count; ++i) {
    PublishedItem& item = items_[static_cast<size_t>(i - 1)];
    item.value = Real6FromDouble(ItemValue(memory_, item.name));
    if (!lib.setValueItem(static_cast<int16_t>(i), item.value) && TableBusy()) return;
  }
}

int64_t Publisher::HandleMessage(uint32_t message, int64_t wparam, int64_t lparam) {
  if (message == WM_ITEMNAMES) {
    RefreshItemNames();
  } else if (message == WM_ITEMPOKE) {
    if (wparam >= 1 && wparam <= kPublishedItems)
      ApplyPokedValue(memory_, items_, static_cast<int>(wparam), static_cast<int16_t>(lparam & 0xFFFF));
  }
  return 0;
}

int Publisher::MessageDescriptor() const { return libs_.messageFd ? libs_.messageFd() : -1; }

void Publisher::ServeMessages() {
  if (libs_.dispatch) libs_.dispatch(0);
}

}  // namespace orvex
