// The names under which libbrennic's DDE stand-in appears on the D-Bus session
// bus: the service "Orvex" is the bus name, its one object carries the
// transactions as methods whose first argument is the topic ("VOV-IR").
#pragma once

namespace orvex::dde {

inline constexpr char kBusName[] = "org.orvex.Orvex";
inline constexpr char kObjectPath[] = "/org/orvex/Dde";
inline constexpr char kInterface[] = "org.orvex.Dde1";
inline constexpr char kService[] = "Orvex";
inline constexpr char kTopic[] = "VOV-IR";

// Errors a transaction answers with instead of data.
inline constexpr char kErrorBusy[] = "org.orvex.Dde1.Error.Busy";  // another client holds the conversation
inline constexpr char kErrorNotProcessed[] = "org.orvex.Dde1.Error.NotProcessed";  // item check failed
inline constexpr char kErrorNotText[] = "org.orvex.Dde1.Error.NotText";  // format other than text

inline constexpr unsigned kCfText = 1;
inline constexpr unsigned kDdeFack = 0x8000;
inline constexpr unsigned kDdeFnotProcessed = 0;
inline constexpr int kItemTextMax = 50;  // an item's full name, as the string handle keeps it
inline constexpr int kPokeTextMax = 128;

}  // namespace orvex::dde
