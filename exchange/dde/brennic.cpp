// libbrennic: the items of its table offered to clients on the D-Bus session
// bus, as a DDE server offers them. One QDBusVirtualObject receives every
// transaction on the thread that started the server (the program's GUI thread);
// answers and advises are queued to the bus, never waited for. The one blocking
// step is the connection to the session bus itself when the server starts.
//
// A conversation is one client connection (its unique bus name). A client gets
// it with Connect, or with an advise start while none is held; it ends with
// Disconnect or when the client's connection goes away. While none is held, any
// client's one-shot transactions (busctl, gdbus call) are answered.
#include <QCoreApplication>
#include <QDBusArgument>
#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusMetaType>
#include <QDBusPendingCallWatcher>
#include <QDBusServiceWatcher>
#include <QDBusVirtualObject>
#include <QMetaObject>
#include <QTimer>
#include <cstdio>
#include <cstring>
#include <memory>

#include "exchange/common/item_table.h"
#include "exchange/common/item_text.h"
#include "exchange/common/real6.h"
#include "exchange/dde/brennic.h"
#include "exchange/dde/dde_bus.h"

#define BRN_EXPORT extern "C" __attribute__((visibility("default")))

namespace orvex::dde {
namespace {

struct ServicePair {
  QString service;
  QString topic;
};

}  // namespace
}  // namespace orvex::dde

Q_DECLARE_METATYPE(orvex::dde::ServicePair)

namespace orvex::dde {
namespace {

QDBusArgument& operator<<(QDBusArgument& a, const ServicePair& p) {
  a.beginStructure();
  a << p.service << p.topic;
  a.endStructure();
  return a;
}
const QDBusArgument& operator>>(const QDBusArgument& a, ServicePair& p) {
  a.beginStructure();
  a >> p.service >> p.topic;
  a.endStructure();
  return a;
}

constexpr unsigned kIconStop = 0x10;
constexpr unsigned kIconInformation = 0x40;
constexpr char kCaption[] = "DDE Server";

bool SameText(const QString& a, const char* b) {
  return a.compare(QLatin1String(b), Qt::CaseInsensitive) == 0;
}

int DefaultBox(void*, OrvexWindow, const char* text, const char* caption, unsigned) {
  std::fprintf(stderr, "%s: %s\n", caption, text);
  return 1;
}
int64_t DefaultSend(void*, OrvexWindow, uint32_t, int64_t, int64_t) { return 0; }
void DefaultQuit(void*) {
  if (QCoreApplication::instance())
    QMetaObject::invokeMethod(QCoreApplication::instance(), "quit", Qt::QueuedConnection);
}

class DdeObject;

struct Library {
  ItemTable table{};
  QString itemHandles[kItemSlots];  // the full names clients sent, empty: none
  QString conversation;
  // The library's one flag, and the advise links the bus keeps per item as a
  // DDE manager does: an advise goes out while both are set.
  bool adviseActive = false;
  bool adviseLink[kItemSlots] = {};
  bool advisePosted[kItemSlots] = {};  // waiting for the flush after the push
  bool flushQueued = false;
  bool initialised = false;
  bool busLost = false;  // "Critical error." shown since the start
  BrennicHost host{nullptr, DefaultBox, DefaultSend, DefaultQuit};
  int fault = BRENNIC_FAULT_NONE;  // the test seam's next failure
  std::unique_ptr<DdeObject> object;
  std::unique_ptr<QDBusServiceWatcher> watcher;
};

Library& State() {
  static Library library;
  return library;
}

int Box(const char* text, unsigned style) {
  Library& l = State();
  return l.host.message_box(l.host.context, l.table.serverTarget, text, kCaption, style);
}

void Notify(uint32_t message, int64_t wparam, int64_t lparam) {
  Library& l = State();
  if (l.table.serverTarget)
    l.host.send_message(l.host.context, l.table.serverTarget, message, wparam, lparam);
}

QDBusConnection Bus() { return QDBusConnection::sessionBus(); }

// True once for the step the test seam has made fail.
bool Faulted(int step) {
  Library& l = State();
  if (l.fault != step) return false;
  l.fault = BRENNIC_FAULT_NONE;
  return true;
}

void EndConversation() {
  Library& l = State();
  l.conversation.clear();
  l.adviseActive = false;
  for (bool& link : l.adviseLink) link = false;
  for (bool& posted : l.advisePosted) posted = false;
  if (l.watcher) l.watcher->setWatchedServices({});
}

// The slot (1..count) whose item handle names item, 0 when none.
int FindItem(const QString& item) {
  Library& l = State();
  const QString name = item.left(kItemTextMax);
  for (int i = 1; i <= ValidCount(l.table); ++i)
    if (!l.itemHandles[i - 1].isEmpty() &&
        l.itemHandles[i - 1].compare(name, Qt::CaseInsensitive) == 0)
      return i;
  return 0;
}

// The bus refused a message (its connection is gone): what the DDE manager
// reports as an error transaction. The library carries on without the
// conversation, so that the report comes once rather than at every push.
void SendOrReport(const QDBusConnection& bus, const QDBusMessage& message) {
  Library& l = State();
  if ((!Faulted(BRENNIC_FAULT_SEND) && bus.send(message)) || l.busLost) return;
  l.busLost = true;
  EndConversation();
  Box("Critical error.", kIconInformation);
}

class DdeObject : public QDBusVirtualObject {
 public:
  QString introspect(const QString&) const override {
    return QStringLiteral(
        "<interface name=\"org.orvex.Dde1\">"
        "<method name=\"Connect\"><arg direction=\"in\" type=\"s\" name=\"topic\"/>"
        "<arg direction=\"in\" type=\"s\" name=\"service\"/>"
        "<arg direction=\"out\" type=\"b\"/></method>"
        "<method name=\"Disconnect\"/>"
        "<method name=\"WildConnect\"><arg direction=\"in\" type=\"s\" name=\"service\"/>"
        "<arg direction=\"in\" type=\"s\" name=\"topic\"/>"
        "<arg direction=\"out\" type=\"a(ss)\"/></method>"
        "<method name=\"Request\"><arg direction=\"in\" type=\"s\" name=\"topic\"/>"
        "<arg direction=\"in\" type=\"s\" name=\"item\"/>"
        "<arg direction=\"in\" type=\"u\" name=\"format\"/>"
        "<arg direction=\"out\" type=\"s\"/></method>"
        "<method name=\"AdviseStart\"><arg direction=\"in\" type=\"s\" name=\"topic\"/>"
        "<arg direction=\"in\" type=\"s\" name=\"item\"/>"
        "<arg direction=\"out\" type=\"b\"/></method>"
        "<method name=\"AdviseStop\"><arg direction=\"in\" type=\"s\" name=\"topic\"/>"
        "<arg direction=\"in\" type=\"s\" name=\"item\"/></method>"
        "<method name=\"Poke\"><arg direction=\"in\" type=\"s\" name=\"topic\"/>"
        "<arg direction=\"in\" type=\"s\" name=\"item\"/>"
        "<arg direction=\"in\" type=\"s\" name=\"data\"/>"
        "<arg direction=\"out\" type=\"u\"/></method>"
        "<method name=\"Execute\"><arg direction=\"in\" type=\"s\" name=\"topic\"/>"
        "<arg direction=\"in\" type=\"s\" name=\"command\"/>"
        "<arg direction=\"out\" type=\"u\"/></method>"
        "<signal name=\"Advise\"><arg type=\"s\" name=\"topic\"/>"
        "<arg type=\"s\" name=\"item\"/><arg type=\"s\" name=\"value\"/></signal>"
        "</interface>");
  }

  bool handleMessage(const QDBusMessage& m, const QDBusConnection& bus) override {
    if (m.interface() != QLatin1String(kInterface)) return false;
    const QString member = m.member();
    const QString sig = m.signature();
    const QVariantList a = m.arguments();
    auto s = [&](int i) { return a.value(i).toString(); };
    QDBusMessage reply;
    if (member == "Connect" && sig == "ss") {
      reply = m.createReply(Connect(m.service(), s(0), s(1)));
    } else if (member == "WildConnect" && sig == "ss") {
      reply = m.createReply(QVariant::fromValue(WildConnect(s(0), s(1))));
    } else if (member == "Disconnect" && sig.isEmpty()) {
      if (m.service() == State().conversation) EndConversation();
      reply = m.createReply();
    } else if (IsTransaction(member, sig)) {
      if (!Admit(m.service(), member, s(0)))
        reply = m.createErrorReply(kErrorBusy, "another client holds the conversation");
      else
        reply = Transaction(m, member, s(0), s(1), a.value(2));
    } else {
      reply = m.createErrorReply(QDBusError::UnknownMethod,
                                 "no method " + member + "(" + sig + ") in " + kInterface);
    }
    SendOrReport(bus, reply);
    return true;
  }

 private:
  static bool IsTransaction(const QString& member, const QString& sig) {
    return (member == "Request" && sig == "ssu") || (member == "AdviseStart" && sig == "ss") ||
           (member == "AdviseStop" && sig == "ss") || (member == "Poke" && sig == "sss") ||
           (member == "Execute" && sig == "ss");
  }

  // XTYP_CONNECT and its confirmation: one conversation, the topic without case.
  static bool Connect(const QString& sender, const QString& topic, const QString& service) {
    Library& l = State();
    if (!l.conversation.isEmpty() || !SameText(topic, kTopic)) return false;
    if (!service.isEmpty() && !SameText(service, kService)) return false;
    Begin(sender);
    return true;
  }

  static void Begin(const QString& sender) {
    Library& l = State();
    l.conversation = sender;
    if (l.watcher) l.watcher->setWatchedServices({sender});
  }

  // The conversation's client, or any client while none is held. A one-shot
  // transaction of a client without a conversation holds none, so that a tool
  // that calls once and exits never shuts the next client out; an advise start
  // begins one, since its advises go to that client.
  static bool Admit(const QString& sender, const QString& member, const QString& topic) {
    Library& l = State();
    if (l.conversation == sender) return true;
    if (!l.conversation.isEmpty()) return false;
    if (member == QLatin1String("AdviseStart") && SameText(topic, kTopic)) Begin(sender);
    return true;
  }

  static QList<ServicePair> WildConnect(const QString& service, const QString& topic) {
    if ((topic.isEmpty() || SameText(topic, kTopic)) &&
        (service.isEmpty() || SameText(service, kService)))
      return {{kService, kTopic}};
    return {};
  }

  // Request, advise start and stop: the slot of the item, adding it when new;
  // 0 when the check fails.
  static int ItemCheck(const QString& topic, const QString& item) {
    if (!SameText(topic, kTopic)) return 0;
    if (const int slot = FindItem(item)) return slot;
    const QString text = item.left(kItemTextMax);
    if (!ADDNAMEITEMDDE(text.toLatin1().constData())) {
      Box("Item error.", kIconInformation);
      return 0;
    }
    // The program has re-read the names inside the add; the handle comes after.
    Library& l = State();
    const int slot = ValidCount(l.table);
    l.itemHandles[slot - 1] = text;
    return slot;
  }

  QDBusMessage Transaction(const QDBusMessage& m, const QString& member, const QString& topic,
                           const QString& item, const QVariant& third) {
    Library& l = State();
    if (member == "Request") {
      const int slot = ItemCheck(topic, item);
      if (!slot) return m.createErrorReply(kErrorNotProcessed, "no such item");
      if (third.toUInt() != kCfText) {
        Box("Not CF_TEXT.", 0);
        return m.createErrorReply(kErrorNotText, "only text is offered");
      }
      return m.createReply(
          QString::fromLatin1(ItemValueText(l.table.entries[slot - 1].value).c_str()));
    }
    if (member == "AdviseStart") {
      const int slot = ItemCheck(topic, item);
      if (slot) l.adviseActive = l.adviseLink[slot - 1] = true;
      return m.createReply(slot != 0);
    }
    if (member == "AdviseStop") {
      if (const int slot = ItemCheck(topic, item)) l.adviseActive = l.adviseLink[slot - 1] = false;
      return m.createReply();
    }
    if (member == "Poke") {
      Poke(item, third.toString());
      return m.createReply(kDdeFack);
    }
    return m.createReply(kDdeFnotProcessed);  // Execute
  }

  // The text read as an integer; a text that is none is ignored. The program
  // gets the value first, then the slot stores it (and advises a change).
  static void Poke(const QString& item, const QString& data) {
    QByteArray bytes = data.toLatin1().left(kPokeTextMax);
    const int nul = bytes.indexOf('\0');
    if (nul >= 0) bytes.truncate(nul);
    const std::optional<int32_t> value =
        ParsePokeInteger(std::string_view(bytes.constData(), static_cast<size_t>(bytes.size())));
    const int slot = FindItem(item);
    if (!value || !slot) return;
    Notify(WM_ITEMPOKE, slot, *value);
    SETVALUEITEMDDE(static_cast<int16_t>(slot), Real6FromDouble(*value));
  }
};

bool AdviseWanted(int slot) {
  Library& l = State();
  return l.adviseActive && l.adviseLink[slot - 1] && !l.itemHandles[slot - 1].isEmpty() &&
         l.initialised && !l.conversation.isEmpty();
}

// The advise requests the manager makes after DdePostAdvise: once control is
// back in the event loop, each posted item's value text as it is then, to the
// conversation's client only.
void FlushAdvises() {
  Library& l = State();
  l.flushQueued = false;
  for (int slot = 1; slot <= kItemSlots; ++slot) {
    if (!l.advisePosted[slot - 1]) continue;
    l.advisePosted[slot - 1] = false;
    if (!AdviseWanted(slot)) continue;
    QDBusMessage signal =
        QDBusMessage::createTargetedSignal(l.conversation, kObjectPath, kInterface, "Advise");
    signal << QString(kTopic) << l.itemHandles[slot - 1]
           << QString::fromLatin1(ItemValueText(l.table.entries[slot - 1].value).c_str());
    SendOrReport(Bus(), signal);
  }
}

// DdePostAdvise: the slot is marked and the advises go out together after the
// caller's push, which then costs no bus traffic.
void PostAdvise(int slot) {
  Library& l = State();
  if (!AdviseWanted(slot)) return;
  l.advisePosted[slot - 1] = true;
  if (l.flushQueued || !l.watcher) return;
  l.flushQueued = true;
  QTimer::singleShot(0, l.watcher.get(), FlushAdvises);
}

// A start that failed at step `text`: the message, the quit request, false.
int StartFailed(const char* text) {
  Box(text, kIconStop);
  Library& l = State();
  l.host.post_quit(l.host.context);
  DONESERVERDDE();
  return 0;
}

void ResetTable() {
  Library& l = State();
  ResetSlots(l.table, kItemUnset);
  for (QString& h : l.itemHandles) h.clear();
  l.conversation.clear();
  l.adviseActive = false;
  for (bool& link : l.adviseLink) link = false;
}

}  // namespace
}  // namespace orvex::dde

using namespace orvex;
using namespace orvex::dde;

BRN_EXPORT void brennic_set_host(const BrennicHost* host) {
  Library& l = State();
  l.host = host ? *host : BrennicHost{nullptr, DefaultBox, DefaultSend, DefaultQuit};
  if (!l.host.message_box) l.host.message_box = DefaultBox;
  if (!l.host.send_message) l.host.send_message = DefaultSend;
  if (!l.host.post_quit) l.host.post_quit = DefaultQuit;
}

BRN_EXPORT void brennic_inject_fault(int fault) { State().fault = fault; }

BRN_EXPORT int INITCLIENTDDE(OrvexWindow, int16_t, int16_t, int16_t, int16_t, int16_t, int16_t) {
  return 1;
}
BRN_EXPORT int SETUPCLIENTDDE(int16_t, int16_t) { return 1; }
BRN_EXPORT int DONECLIENTDDE(void) { return 1; }
BRN_EXPORT int POKECLIENTDDE(const char*, int16_t) { return 1; }
BRN_EXPORT int SETUPSERVERDDE(void) { return 1; }

BRN_EXPORT int INITSERVERDDE(OrvexWindow window) {
  Library& l = State();
  if (l.initialised) DONESERVERDDE();
  l.table.serverTarget = window;
  l.busLost = false;
  ResetTable();
  // 1. The callback: the object that receives the transactions, which needs the
  //    application's event loop.
  if (!QCoreApplication::instance() || Faulted(BRENNIC_FAULT_CALLBACK))
    return StartFailed("Setup of CALLBACK failed");
  l.object = std::make_unique<DdeObject>();
  // 2. The bus.
  QDBusConnection bus = Bus();
  if (!bus.isConnected() || Faulted(BRENNIC_FAULT_BUS)) return StartFailed("Initialization failed.");
  l.initialised = true;
  qDBusRegisterMetaType<ServicePair>();
  qDBusRegisterMetaType<QList<ServicePair>>();
  // 3. The names: always valid here.
  // 4. Registration: the object at once, the bus name without waiting; a name
  //    refused later ends the server as a refused registration does.
  if (!bus.registerVirtualObject(kObjectPath, l.object.get()))
    return StartFailed("Registration failed.");
  l.watcher = std::make_unique<QDBusServiceWatcher>(QString(), bus,
                                                    QDBusServiceWatcher::WatchForUnregistration);
  QObject::connect(l.watcher.get(), &QDBusServiceWatcher::serviceUnregistered,
                   [](const QString& name) {
                     if (name == State().conversation) EndConversation();
                   });
  QDBusMessage request = QDBusMessage::createMethodCall(
      "org.freedesktop.DBus", "/org/freedesktop/DBus", "org.freedesktop.DBus", "RequestName");
  request << QString(kBusName) << 4u;  // DBUS_NAME_FLAG_DO_NOT_QUEUE
  auto* pending = new QDBusPendingCallWatcher(bus.asyncCall(request), l.watcher.get());
  QObject::connect(pending, &QDBusPendingCallWatcher::finished, [](QDBusPendingCallWatcher* w) {
    const QDBusMessage answer = w->reply();
    w->deleteLater();
    const bool primary = answer.type() == QDBusMessage::ReplyMessage &&
                         answer.arguments().value(0).toUInt() == 1;
    if (!primary && State().initialised) StartFailed("Registration failed.");
  });
  return 1;
}

BRN_EXPORT int DONESERVERDDE(void) {
  Library& l = State();
  for (ItemEntry& e : l.table.entries) {
    e.length = 0;
    e.value = kReal6Zero;
  }
  l.table.serverTarget = 0;
  EndConversation();
  if (l.initialised) {
    QDBusConnection bus = Bus();
    bus.unregisterObject(kObjectPath);
    QDBusMessage release = QDBusMessage::createMethodCall(
        "org.freedesktop.DBus", "/org/freedesktop/DBus", "org.freedesktop.DBus", "ReleaseName");
    release << QString(kBusName);
    bus.send(release);  // not waited for
    l.initialised = false;
  }
  for (QString& h : l.itemHandles) h.clear();
  l.watcher.reset();  // cancels a flush still queued on it
  l.flushQueued = false;
  l.object.reset();
  l.table.count = 0;
  return 1;
}

BRN_EXPORT int16_t ITEMSCOUNTDDE(void) { return static_cast<int16_t>(ValidCount(State().table)); }

BRN_EXPORT int ADDNAMEITEMDDE(const char* name) {
  if (!AddNameItem(State().table, name)) return 0;
  Notify(WM_ITEMNAMES, 0, 0);
  return 1;
}

BRN_EXPORT int GETNAMEITEMDDE(int16_t index, char* buffer) {
  return GetNameItem(State().table, index, buffer);
}

BRN_EXPORT int SETNAMEITEMDDE(int16_t index, const char* name) {
  if (!SetNameItem(State().table, index, name)) return 0;
  Notify(WM_ITEMNAMES, 0, 0);
  return 1;
}

BRN_EXPORT int GETVALUEITEMDDE(int16_t index, Real6* value) {
  return GetValueItem(State().table, index, value);
}

BRN_EXPORT int SETVALUEITEMDDE(int16_t index, Real6 value) {
  const SetValueResult r = SetValueItem(State().table, index, value);
  if (r == SetValueResult::Changed) PostAdvise(index);
  return r != SetValueResult::BadIndex;
}

BRN_EXPORT int GETREGSTATUSDDE(unsigned char* buffer) {
  GetRegStatus(State().table, buffer);
  return 1;
}
