/*
 * Turns the JSON text of a scene into a Scene, or into one error with a line and column.
 * ReadSceneFile fetches the bytes for ParseScene, which walks the text twice: a SAX pass through
 * CountingIterator fills Places with offsets, then nlohmann builds the document that Reader checks
 * against the table in Kinds(). Reader collects the names first, then takes the elements in order
 * through ReadElement, ReadField and Check, and stops at the first Failure. Failures carry text
 * offsets until ParseScene turns them into a line and column. Without ORVEX_SCENE_FILES,
 * ParseScene only reports that it cannot read scenes.
 */
#include "scene/scene_file.h"

#include <bitset>
#include <iterator>
#include <map>

#include "platform/file_service.h"
#include "platform/text_places.h"
#include "status/status_operand.h"

#ifdef ORVEX_SCENE_FILES
#include <nlohmann/json.hpp>
#endif

namespace orvex {

#ifdef ORVEX_SCENE_FILES
using nlohmann::json;

namespace {

// ---------------------------------------------------------------------------
// Where things stand in the text. The parser reads the text through an
// iterator that notes how far it has read, and a SAX pass records where each
// element's object and each of its fields begins, for the messages.

class CountingIterator {
 public:
  using iterator_category = std::input_iterator_tag;
  using value_type = char;
  using difference_type = std::ptrdiff_t;
  using pointer = const char*;
  using reference = const char&;

  // The count lives outside the iterator because the parser works on its own copies; they write
  // through the same pointer, so Places sees the progress of whichever copy advances.
  CountingIterator(const char* at, const char* begin, size_t* read) : at_(at), begin_(begin), read_(read) {}
  reference operator*() const { return *at_; }
  // After a step *read_ is the number of characters consumed, so the character just read stands at
  // *read_ - 1. Places relies on that off-by-one in its offset sums.
  CountingIterator& operator++() {
    ++at_;
    *read_ = static_cast<size_t>(at_ - begin_);
    return *this;
  }
  CountingIterator operator++(int) {
    CountingIterator before = *this;
    ++*this;
    return before;
  }
  bool operator==(const CountingIterator& o) const { return at_ == o.at_; }
  bool operator!=(const CountingIterator& o) const { return at_ != o.at_; }

 private:
  const char* at_;
  const char* begin_;
  size_t* read_;
};

// An offset counts characters from the start of the text. For a repeated name, keys keeps the
// first place and repeatedAt the second; only the first repetition in an object is noted.
struct ObjectPlaces {
  size_t start = 0;                    // offset of its "{"
  std::map<std::string, size_t> keys;  // offset of each field's name
  std::string repeated;                // a field named twice
  size_t repeatedAt = 0;
};

// Records the places of the root object's fields and of each object in its
// "elements" array; the document itself is parsed by nlohmann afterwards.
class Places : public json::json_sax_t {
 public:
  // Both the text and the counter are borrowed, so they must outlive this object. The counter has
  // to be the one that the parsed iterators write to, or the offsets mean nothing.
  Places(std::string_view text, const size_t* read) : text_(text), read_(read) {}

  ObjectPlaces root;
  std::vector<ObjectPlaces> elements;
  bool failed = false;
  size_t errorAt = 0;

  bool null() override { return Value(); }
  bool boolean(bool) override { return Value(); }
  bool number_integer(number_integer_t) override { return Value(); }
  bool number_unsigned(number_unsigned_t) override { return Value(); }
  bool number_float(number_float_t, const string_t&) override { return Value(); }
  bool string(string_t&) override { return Value(); }
  bool binary(binary_t&) override { return Value(); }
  // The parser reports "{" before it reads further, so *read_ - 1 is the brace itself. In
  // {"elements":[{"name":"a"}]} the root object has depth 1, the array 2 and the element 3, which
  // is why depth 3 inside the array marks an element and deeper objects are passed over.
  bool start_object(std::size_t) override {
    // The object is itself the value of a pending root key, so this runs while depth_ is still the
    // parent's; after the increment the key would no longer be cleared.
    Value();
    ++depth_;
    if (depth_ == 3 && inElements_) elements.push_back({*read_ - 1, {}, {}, 0});
    if (depth_ == 1) root.start = *read_ - 1;
    return true;
  }
  bool end_object() override {
    --depth_;
    return true;
  }
  bool start_array(std::size_t) override {
    // Asked before Value(), which clears lastRootKey_, and before depth_ grows. An array called
    // "elements" deeper in the document does not count, since depth_ is not 1 there.
    const bool elementsArray = depth_ == 1 && lastRootKey_ == "elements";
    Value();
    ++depth_;
    if (elementsArray) inElements_ = true;
    return true;
  }
  bool end_array() override {
    // Depth 2 is the level of an array directly under the root. Lists inside an element, such as
    // "inlets", close at depth 4 and leave the flag set.
    if (depth_ == 2) inElements_ = false;
    --depth_;
    return true;
  }
  // The parsed document holds one value per name, so a field given twice can only be noticed
  // during this pass. Names in nested objects get no record, because object is null for them.
  bool key(string_t& name) override {
    const size_t at = KeyStart();
    ObjectPlaces* object = depth_ == 1 ? &root : (depth_ == 3 && inElements_ ? &elements.back() : nullptr);
    if (depth_ == 1) lastRootKey_ = name;
    if (object) {
      if (object->keys.count(name) && object->repeated.empty()) {
        object->repeated = name;
        object->repeatedAt = at;
      }
      // emplace leaves an existing entry alone, so the map goes on pointing at the first
      // occurrence.
      object->keys.emplace(name, at);
    }
    return true;
  }
  // The position counts the offending character too, hence the step back to get its offset. When
  // the input runs out, the result lies at the end of the text, which ParseScene uses to tell the
  // two messages apart. Returning false ends the parse.
  bool parse_error(std::size_t position, const std::string&, const nlohmann::detail::exception&) override {
    failed = true;
    errorAt = position > 0 ? position - 1 : 0;
    return false;
  }

 private:
  // Called for scalars and for the start of containers: once the value of a root field has begun,
  // its name is dropped.
  bool Value() {
    if (depth_ == 1) lastRootKey_.clear();
    return true;
  }
  // A key has just been read up to its closing quote: back to its opening one.
  size_t KeyStart() const {
    // *read_ - 1 is the closing quote, so the search starts one before it. With {"title":1} the
    // count is 8 after the name: the search starts at offset 6 and stops at the quote at offset 1.
    size_t i = *read_ >= 2 ? *read_ - 2 : 0;
    while (i > 0) {
      if (text_[i] == '"') {
        // A quote inside the name is escaped by an odd number of backslashes before it; an even
        // number means the backslashes escape each other. So in "a\"b" the middle quote is passed
        // over and the walk goes on to the opening one.
        size_t slashes = 0;
        while (i > slashes && text_[i - 1 - slashes] == '\\') ++slashes;
        if (slashes % 2 == 0) break;
      }
      --i;
    }
    return i;
  }

  std::string_view text_;
  const size_t* read_;
  int depth_ = 0;
  bool inElements_ = false;
  std::string lastRootKey_;
};

// ---------------------------------------------------------------------------
// The element kinds and their fields.

enum class FieldType {
  OutBit,        // A n.n
  OutBitOrWord,  // A n.n or AW n of an analog output
  InBit,         // E n.n
  InWord,        // EW n of an analog input
  Ref,           // another element's name
  RefList,       // a list of names
  Number,
  Contact,  // "no" or "nc"
};

// The fields an element reads into SceneElement.
enum class Slot {
  // Kinds share slots under different field names: Travel also takes "time_constant", "floor_time"
  // and "pass_time", Low takes "ambient" and "min", and Level takes "position", "floor" and
  // "level". A change to how a slot is stored touches each of those fields.
  Out0, Out1, In, Of, Inlets, Outlets, Contact,
  Travel, Ramp, Flow, Speed, Length, Box, At, Above, Below, Tolerance, Low, High, Floors, Level,
};

// The table fills this struct by position, so the order of the members matters. Rows for
// references write 0, 0, false only to reach refKinds; the bounds are looked at for Number fields
// alone.
struct FieldSpec {
  const char* name;
  FieldType type;
  Slot slot;
  bool required = false;
  double min = 0, max = 1e9;  // numbers
  bool minOpen = false;       // min itself is not allowed
  std::vector<ElementKind> refKinds = {};  // empty: any kind
};

// The words are synonyms in the file: "lamp" and "pilot_lamp" lead to the same kind and the same
// fields, and the word used is not kept.
struct KindSpec {
  std::vector<const char*> words;
  ElementKind kind;
  std::vector<FieldSpec> fields;
};

using K = ElementKind;
using T = FieldType;

// What a switch or a transmitter may name in "of". Counter must stay out of this and the other
// lists of allowed kinds, because KindOfIndex answers Counter for an element whose kind it cannot
// tell.
const std::vector<ElementKind> kValued = {K::Motor, K::Valve, K::Pump, K::Heater, K::Cylinder, K::Barrier,
                                          K::Door,  K::Lift,  K::Conveyor, K::Tank, K::Lamp};
const std::vector<ElementKind> kFlows = {K::Valve, K::Pump};

// The one description of the file format on the C++ side: a field that is not in its kind's row is
// refused as unknown. The table is built on the first call and copies kValued and kFlows, so these
// must be initialised by then. It is never changed afterwards, so pointers into it stay valid.
const std::vector<KindSpec>& Kinds() {
  static const std::vector<KindSpec> kinds = {
      {{"button"}, K::Button, {{"input", T::InBit, Slot::In, true}, {"contact", T::Contact, Slot::Contact}}},
      {{"selector", "key_switch"},
       K::Selector,
       {{"input", T::InBit, Slot::In, true}, {"contact", T::Contact, Slot::Contact}}},
      {{"emergency_stop"},
       K::EmergencyStop,
       {{"input", T::InBit, Slot::In, true}, {"contact", T::Contact, Slot::Contact}}},
      {{"lamp", "pilot_lamp"},
       K::Lamp,
       {{"output", T::OutBit, Slot::Out0, true},
        {"conflicts_with", T::Ref, Slot::Of, false, 0, 0, false, {K::Lamp}}}},
      {{"motor"},
       K::Motor,
       {{"forward", T::OutBitOrWord, Slot::Out0, true},
        {"reverse", T::OutBit, Slot::Out1},
        {"ramp", T::Number, Slot::Ramp, false, 0, 600}}},
      {{"valve"},
       K::Valve,
       {{"output", T::OutBitOrWord, Slot::Out0, true}, {"flow", T::Number, Slot::Flow, false, 0, 100, true}}},
      {{"pump"},
       K::Pump,
       {{"output", T::OutBitOrWord, Slot::Out0, true}, {"flow", T::Number, Slot::Flow, false, 0, 100, true}}},
      {{"heater"},
       K::Heater,
       {{"output", T::OutBitOrWord, Slot::Out0, true},
        {"ambient", T::Number, Slot::Low, false, -50, 1000},
        {"max", T::Number, Slot::High, false, -50, 2000},
        {"time_constant", T::Number, Slot::Travel, false, 0, 1e5, true}}},
      {{"cylinder"},
       K::Cylinder,
       {{"extend", T::OutBit, Slot::Out0, true},
        {"retract", T::OutBit, Slot::Out1},
        {"travel", T::Number, Slot::Travel, false, 0, 600, true},
        {"collides_with", T::Ref, Slot::Of, false, 0, 0, false, {K::Cylinder}},
        {"position", T::Number, Slot::Level, false, 0, 100}}},
      {{"barrier"},
       K::Barrier,
       {{"open", T::OutBit, Slot::Out0, true},
        {"travel", T::Number, Slot::Travel, false, 0, 600, true},
        {"position", T::Number, Slot::Level, false, 0, 100}}},
      {{"door"},
       K::Door,
       {{"open", T::OutBit, Slot::Out0, true},
        {"close", T::OutBit, Slot::Out1, true},
        {"travel", T::Number, Slot::Travel, false, 0, 600, true},
        {"position", T::Number, Slot::Level, false, 0, 100}}},
      {{"lift"},
       K::Lift,
       {{"up", T::OutBit, Slot::Out0, true},
        {"down", T::OutBit, Slot::Out1, true},
        {"floors", T::Number, Slot::Floors, false, 2, 16},
        {"floor_time", T::Number, Slot::Travel, false, 0, 600, true},
        {"door", T::Ref, Slot::Of, false, 0, 0, false, {K::Door}},
        {"floor", T::Number, Slot::Level, false, 0, 15}}},
      {{"conveyor"},
       K::Conveyor,
       {{"forward", T::OutBitOrWord, Slot::Out0, true},
        {"reverse", T::OutBit, Slot::Out1},
        {"speed", T::Number, Slot::Speed, false, 0, 100, true},
        {"length", T::Number, Slot::Length, false, 0, 1000, true},
        {"box", T::Number, Slot::Box, false, 0, 100, true},
        {"ramp", T::Number, Slot::Ramp, false, 0, 600}}},
      {{"tank"},
       K::Tank,
       {{"inlets", T::RefList, Slot::Inlets, false, 0, 0, false, kFlows},
        {"outlets", T::RefList, Slot::Outlets, false, 0, 0, false, kFlows},
        {"level", T::Number, Slot::Level, false, 0, 100}}},
      {{"car_lane"},
       K::CarLane,
       {{"barrier", T::Ref, Slot::Of, true, 0, 0, false, {K::Barrier}},
        {"detector", T::InBit, Slot::In, true},
        {"pass_time", T::Number, Slot::Travel, false, 0, 600, true}}},
      {{"limit_switch", "level_switch", "floor_sensor", "proximity_switch"},
       K::Switch,
       {{"input", T::InBit, Slot::In, true},
        {"of", T::Ref, Slot::Of, true, 0, 0, false, kValued},
        {"at", T::Number, Slot::At, false, -1e6, 1e6},
        {"above", T::Number, Slot::Above, false, -1e6, 1e6},
        {"below", T::Number, Slot::Below, false, -1e6, 1e6},
        {"tolerance", T::Number, Slot::Tolerance, false, 0, 1e6},
        {"contact", T::Contact, Slot::Contact}}},
      {{"photocell", "light_barrier"},
       K::Photocell,
       {{"input", T::InBit, Slot::In, true},
        {"of", T::Ref, Slot::Of, true, 0, 0, false, {K::Conveyor, K::Door, K::CarLane}},
        {"at", T::Number, Slot::At, false, 0, 1000},
        {"contact", T::Contact, Slot::Contact}}},
      {{"transmitter"},
       K::Transmitter,
       {{"input", T::InWord, Slot::In, true},
        {"of", T::Ref, Slot::Of, true, 0, 0, false, kValued},
        {"min", T::Number, Slot::Low, false, -1e6, 1e6},
        {"max", T::Number, Slot::High, false, -1e6, 1e6}}},
      {{"counter"}, K::Counter, {{"of", T::Ref, Slot::Of, true}}},
  };
  return kinds;
}

// Matches the exact spelling, case included, and returns null for a word that no row has.
const KindSpec* KindNamed(std::string_view word) {
  for (const KindSpec& spec : Kinds())
    for (const char* w : spec.words)
      if (word == w) return &spec;
  return nullptr;
}

// ---------------------------------------------------------------------------
// Reading the document.

struct Failure {
  // Offset in the text, not a line; ParseScene converts it once reading has stopped.
  size_t at = 0;
  std::string element;
  std::string text;
};

std::string Quoted(std::string_view s) { return "«" + std::string(s) + "»"; }

// Good for one Read: names_, inputOwners_ and failure gather state that is not reset. It keeps
// references to the document and the places, so both must outlive it, and the document given to
// Read must be the one given here, since KindOfIndex looks in doc_.
class Reader {
 public:
  Reader(const json& doc, const Places& places) : doc_(doc), places_(places) {}

  std::optional<Failure> failure;

  std::optional<Scene> Read(const json& doc) {
    // For a root that is an array or a plain value root.start was never set, so the message points
    // at offset 0.
    if (!doc.is_object()) return Fail(places_.root.start, "", "el archivo ha de ser un objeto JSON { … }");
    // Comes before the elements are touched: two "elements" arrays would both have added to
    // places_.elements, and its indices would no longer match those of the list.
    if (!places_.root.repeated.empty())
      return Fail(places_.root.repeatedAt, "", "el campo " + Quoted(places_.root.repeated) + " está repetido");
    std::string title;
    bool stop = false;
    // nlohmann's json keeps object keys sorted, so with two bad fields the message names the first
    // in that order, not the first in the file. "$schema" and "comment" may hold a value of any
    // type.
    for (const auto& [key, value] : doc.items()) {
      const size_t at = RootKey(key);
      if (key == "title") {
        if (!value.is_string()) return Fail(at, "", "«title» ha de ser un texto");
        title = value.get<std::string>();
      } else if (key == "stop_on_accident") {
        if (!value.is_boolean()) return Fail(at, "", "«stop_on_accident» ha de ser true o false");
        stop = value.get<bool>();
      } else if (key == "elements") {
        if (!value.is_array()) return Fail(at, "", "«elements» ha de ser una lista [ … ]");
      } else if (key != "$schema" && key != "comment") {
        return Fail(at, "", "campo desconocido " + Quoted(key));
      }
    }
    // The const operator[] below requires that the key exists. An empty list is accepted and gives
    // a scene without elements.
    if (!doc.contains("elements")) return Fail(places_.root.start, "", "falta la lista «elements»");
    const json& list = doc["elements"];
    // Names first, so that an element may name one that comes after it.
    for (size_t i = 0; i < list.size(); ++i) {
      // places_.elements holds objects only, so its indices agree with the list as long as each
      // item so far was an object; the first item that is not one ends the reading here.
      const json& e = list[i];
      const size_t at = ElementStart(i);
      if (!e.is_object()) return Fail(at, "", "cada elemento ha de ser un objeto { … }");
      // The type is tested before the text is taken, as get on a value of another type would
      // throw. Without a name the message can only count, and it counts from 1.
      const auto name = e.find("name");
      if (name == e.end() || !name->is_string() || name->get<std::string>().empty())
        return Fail(at, "", "el elemento " + std::to_string(i + 1) + " no tiene «name»");
      const std::string n = name->get<std::string>();
      if (n.size() > 32 || n.find_first_of(" \t\r\n") != std::string::npos)
        return Fail(Key(i, "name"), n, "el nombre ha de ser una palabra de 32 caracteres como mucho");
      if (n == "accidents" || n == "STEP")
        return Fail(Key(i, "name"), n, "el nombre " + Quoted(n) + " está reservado");
      if (names_.count(n)) return Fail(Key(i, "name"), n, "el nombre ya lo lleva otro elemento");
      // The index in the list is also the index in the vector of elements, and it is what ends up
      // in of, inlets and outlets.
      names_.emplace(n, static_cast<int>(i));
    }
    // Sized once before reading, because ReadElement holds a reference into it; growing it on the
    // way would leave that reference dangling.
    std::vector<SceneElement> elements(list.size());
    for (size_t i = 0; i < list.size(); ++i)
      if (!ReadElement(i, list[i], elements)) return std::nullopt;
    return Scene(std::move(title), std::move(elements), stop);
  }

 private:
  // Keeps the first failure and ignores later ones, so a caller higher up cannot overwrite the
  // precise message. The nullopt converts to the empty result of Read.
  std::nullopt_t Fail(size_t at, std::string element, std::string text) {
    if (!failure) failure = Failure{at, std::move(element), std::move(text)};
    return std::nullopt;
  }

  // The same record for the methods that answer with a bool, so that a refusal is a single return
  // statement.
  bool Refuse(size_t at, std::string element, std::string text) {
    Fail(at, std::move(element), std::move(text));
    return false;
  }

  // Like the two lookups below, it falls back to the nearest enclosing place when the name has no
  // record, so a message has some position to show.
  size_t RootKey(const std::string& key) const {
    const auto it = places_.root.keys.find(key);
    return it == places_.root.keys.end() ? places_.root.start : it->second;
  }
  size_t ElementStart(size_t i) const {
    return i < places_.elements.size() ? places_.elements[i].start : places_.root.start;
  }
  size_t Key(size_t i, const std::string& key) const {
    if (i >= places_.elements.size()) return places_.root.start;
    const auto it = places_.elements[i].keys.find(key);
    return it == places_.elements[i].keys.end() ? places_.elements[i].start : it->second;
  }

  // Needs the names pass to be complete: it takes "name" without a test and resolves references to
  // elements that come later. A false return means that the failure has been recorded.
  bool ReadElement(size_t i, const json& e, std::vector<SceneElement>& all) {
    SceneElement& out = all[i];
    out.name = e["name"].get<std::string>();
    const std::string& name = out.name;
    if (i < places_.elements.size() && !places_.elements[i].repeated.empty())
      return Refuse(places_.elements[i].repeatedAt, name,
                  "el campo " + Quoted(places_.elements[i].repeated) + " está repetido");
    const auto kindField = e.find("kind");
    if (kindField == e.end()) return Refuse(ElementStart(i), name, "falta «kind»");
    if (!kindField->is_string()) return Refuse(Key(i, "kind"), name, "«kind» ha de ser un texto");
    const KindSpec* spec = KindNamed(kindField->get<std::string>());
    if (!spec)
      return Refuse(Key(i, "kind"), name, "clase de elemento desconocida " + Quoted(kindField->get<std::string>()));
    out.kind = spec->kind;
    // Must come after the kind is known and before the fields are read, so that a value in the
    // file replaces the default.
    Defaults(out);
    for (const auto& [key, value] : e.items()) {
      if (key == "kind" || key == "name" || key == "comment") continue;
      if (key == "label") {
        if (!value.is_string()) return Refuse(Key(i, key), name, "«label» ha de ser un texto");
        out.label = value.get<std::string>();
        continue;
      }
      const FieldSpec* field = nullptr;
      for (const FieldSpec& f : spec->fields)
        if (key == f.name) field = &f;
      if (!field) return Refuse(Key(i, key), name, "campo desconocido " + Quoted(key));
      if (!ReadField(i, *field, value, out)) return false;
    }
    // Runs after the loop over the given fields, so an unknown or ill-formed field is reported
    // ahead of an absent required one. Only presence matters here; ReadField has already judged
    // the value.
    for (const FieldSpec& f : spec->fields)
      if (f.required && !e.contains(f.name))
        return Refuse(ElementStart(i), name, std::string("falta el campo «") + f.name + "»");
    return Check(i, e, out, all);
  }

  // Where the kind has no case here, the initial values of SceneElement stand. A heater that gives
  // only "max": 80 ends with low 20 and high 80.
  static void Defaults(SceneElement& e) {
    switch (e.kind) {
      case K::EmergencyStop: e.normallyClosed = true; break;
      case K::Cylinder: e.travel = 1; break;
      case K::Barrier: e.travel = 2; break;
      case K::Door: e.travel = 5; break;
      case K::Lift: e.travel = 3; break;
      case K::CarLane: e.travel = 2; break;
      case K::Heater: e.travel = 60, e.low = 20, e.high = 100; break;
      default: break;
    }
  }

  // Checks one value against its row and stores it by slot. Type, range and target kind are
  // settled here; rules that join several fields wait for Check.
  bool ReadField(size_t i, const FieldSpec& f, const json& v, SceneElement& out) {
    const size_t at = Key(i, f.name);
    const std::string field = Quoted(f.name);
    switch (f.type) {
      case T::OutBit:
      case T::OutBitOrWord:
      case T::InBit:
      case T::InWord: {
        if (!v.is_string()) return Refuse(at, out.name, field + " ha de ser un operando como \"A 1.0\"");
        const std::string text = v.get<std::string>();
        const std::optional<OperandRef> ref = ParseOperandText(text);
        if (!ref) return Refuse(at, out.name, "operando desconocido " + Quoted(text));
        Binding b;
        // Analog words are the even numbers from 64 to 126: EW 64 and EW 66 pass, EW 65 and EW 128
        // do not. The evenness keeps two different words from sharing a byte.
        const bool analog = ref->number >= 64 && ref->number <= 126 && ref->number % 2 == 0;
        if (f.type == T::InBit || f.type == T::InWord) {
          const bool fits = f.type == T::InBit ? ref->kind == OperandKind::E
                                               : ref->kind == OperandKind::EW && analog;
          if (!fits)
            return Refuse(at, out.name,
                        field + (f.type == T::InBit ? " es una entrada E n.n, no " : " es una entrada analógica EW 64 … EW 126, no ") +
                            Quoted(text));
        } else {
          // OutBitOrWord takes either a bit or an analog word, so the operand written in the file
          // decides; OutBit takes the bit only.
          const bool fits = ref->kind == OperandKind::A || (f.type == T::OutBitOrWord && ref->kind == OperandKind::AW && analog);
          if (!fits)
            return Refuse(at, out.name,
                        "el elemento no puede leer " + Quoted(text) + ": " + field +
                            (f.type == T::OutBit ? " es una salida A n.n" : " es una salida A n.n o AW 64 … AW 126"));
        }
        // The width is taken from the operand rather than the field type, since OutBitOrWord
        // leaves it open.
        b.width = IsBitKind(ref->kind) ? Binding::Bit : Binding::Word;
        b.byte = static_cast<uint8_t>(ref->number);
        b.bit = static_cast<uint8_t>(ref->third);
        // Only inputs are claimed. Elements merely read outputs, so several of them may name the
        // same one.
        if (f.type == T::InBit || f.type == T::InWord) {
          if (!Claim(b, at, out.name, text)) return false;
          out.in = b;
        } else {
          out.out[f.slot == Slot::Out0 ? 0 : 1] = b;
        }
        return true;
      }
      case T::Ref: {
        if (!v.is_string()) return Refuse(at, out.name, field + " ha de ser el nombre de un elemento");
        // A negative answer means that Named has recorded the failure already, so nothing is added
        // here.
        const int target = Named(at, out.name, v.get<std::string>(), f.refKinds);
        if (target < 0) return false;
        if (target == static_cast<int>(i)) return Refuse(at, out.name, field + " no puede ser el propio elemento");
        out.of = target;
        return true;
      }
      case T::RefList: {
        if (!v.is_array()) return Refuse(at, out.name, field + " ha de ser una lista de nombres");
        // No test for the element itself is needed: the lists accept valves and pumps only, and
        // the element that owns them is a tank.
        std::vector<int>& list = f.slot == Slot::Inlets ? out.inlets : out.outlets;
        for (const json& item : v) {
          if (!item.is_string()) return Refuse(at, out.name, field + " ha de ser una lista de nombres");
          const int target = Named(at, out.name, item.get<std::string>(), f.refKinds);
          if (target < 0) return false;
          list.push_back(target);
        }
        return true;
      }
      case T::Contact: {
        if (!v.is_string() || (v.get<std::string>() != "no" && v.get<std::string>() != "nc"))
          return Refuse(at, out.name, field + " es \"no\" (normalmente abierto) o \"nc\" (normalmente cerrado)");
        out.normallyClosed = v.get<std::string>() == "nc";
        return true;
      }
      case T::Number: {
        if (!v.is_number()) return Refuse(at, out.name, field + " ha de ser un número");
        const double x = v.get<double>();
        // Written as a negated "inside" so that a value that compares false with everything would
        // be refused too. With minOpen the lower bound is excluded: "flow" 0 is refused, while
        // "ramp" 0 is accepted.
        if (!(x >= f.min && x <= f.max) || (f.minOpen && x <= f.min))
          return Refuse(at, out.name, field + " fuera de su margen");
        switch (f.slot) {
          case Slot::Travel: out.travel = x; break;
          case Slot::Ramp: out.ramp = x; break;
          case Slot::Flow: out.flow = x; break;
          case Slot::Speed: out.speed = x; break;
          case Slot::Length: out.length = x; break;
          case Slot::Box: out.boxLength = x; break;
          // "at", "above" and "below" store into the same member and differ only in compare, so a
          // second one would replace the first; Check therefore insists on exactly one for a
          // switch.
          case Slot::At: out.at = x, out.compare = SceneElement::Compare::At; break;
          case Slot::Above: out.at = x, out.compare = SceneElement::Compare::Above; break;
          case Slot::Below: out.at = x, out.compare = SceneElement::Compare::Below; break;
          case Slot::Tolerance: out.tolerance = x; break;
          case Slot::Low: out.low = x; break;
          case Slot::High: out.high = x; break;
          case Slot::Floors:
            // The margin of 2 to 16 was tested above, so the cast cannot overflow; 2.5 becomes 2,
            // differs from x and is refused.
            if (x != static_cast<int>(x)) return Refuse(at, out.name, field + " ha de ser un número entero");
            out.floors = static_cast<int>(x);
            break;
          case Slot::Level: out.value = x; break;
          default: break;
        }
        return true;
      }
    }
    return true;
  }

  // The checks that need more than one field.
  bool Check(size_t i, const json& e, SceneElement& out, const std::vector<SceneElement>& all) {
    const std::string& name = out.name;
    if (out.kind == K::Switch) {
      // Counts the fields in the document, because a value in out does not show whether the file
      // gave it. None is refused as well as two.
      const int given = static_cast<int>(e.contains("at")) + static_cast<int>(e.contains("above")) +
                        static_cast<int>(e.contains("below"));
      if (given != 1) return Refuse(ElementStart(i), name, "el interruptor lleva uno de «at», «above» o «below»");
    }
    if (out.kind == K::Photocell && all[static_cast<size_t>(out.of)].kind == K::Conveyor && !e.contains("at"))
      return Refuse(ElementStart(i), name, "falta el campo «at»: dónde cruza la cinta");
    // Tested on the final values, so defaults count: a heater with "max": 15 and no "ambient" is
    // refused, as 20 is not below 15. Equal limits are refused too.
    if ((out.kind == K::Transmitter || out.kind == K::Heater) && !(out.low < out.high))
      return Refuse(ElementStart(i), name, out.kind == K::Heater ? "«max» ha de ser mayor que «ambient»"
                                                                : "«max» ha de ser mayor que «min»");
    // Floors are numbered from 0, so a lift with 4 floors may start at 0 to 3. The table can only
    // bound "floor" by 15, the top of the tallest lift allowed.
    if (out.kind == K::Lift && out.value > out.floors - 1)
      return Refuse(Key(i, "floor"), name, "«floor» fuera de su margen");
    if (out.kind == K::Counter && out.of == static_cast<int>(i))
      return Refuse(Key(i, "of"), name, "«of» no puede ser el propio elemento");
    return true;
  }

  // Gives the index of the named element, or -1 after recording why not. An empty list of kinds
  // accepts any element, as "of" in a counter does.
  int Named(size_t at, const std::string& element, const std::string& target,
            const std::vector<ElementKind>& kinds) {
    const auto it = names_.find(target);
    if (it == names_.end()) return Refuse(at, element, "no existe el elemento " + Quoted(target)), -1;
    if (!kinds.empty()) {
      const ElementKind k = KindOfIndex(it->second);
      bool fits = false;
      for (ElementKind allowed : kinds) fits = fits || allowed == k;
      if (!fits) return Refuse(at, element, "el elemento " + Quoted(target) + " no sirve aquí"), -1;
    }
    return it->second;
  }

  // Looks in the document and not in the vector being filled, because an element further down the
  // list has not been read yet. An absent or unknown kind answers Counter, which no list of
  // allowed kinds contains, so a reference limited to certain kinds is refused.
  ElementKind KindOfIndex(int index) const {
    const json& e = doc_["elements"][static_cast<size_t>(index)];
    const auto kind = e.find("kind");
    if (kind == e.end() || !kind->is_string()) return K::Counter;
    const KindSpec* spec = KindNamed(kind->get<std::string>());
    return spec ? spec->kind : K::Counter;
  }

  // An input has one writer: two elements on one input would fight over it.
  bool Claim(const Binding& b, size_t at, const std::string& element, const std::string& text) {
    // Inputs are compared bit by bit, so a bit and a word that overlap clash: EW 64 covers 512 to
    // 527, and E 65.0 is 65 * 8 + 0 = 520, inside it.
    const int first = b.byte * 8 + (b.width == Binding::Bit ? b.bit : 0);
    const int count = b.width == Binding::Bit ? 1 : 16;
    for (int n = first; n < first + count; ++n) {
      const auto owner = inputOwners_.find(n);
      if (owner != inputOwners_.end())
        return Refuse(at, element, "la entrada " + Quoted(text) + " ya la escribe el elemento " + Quoted(owner->second));
    }
    // Entered only after the whole range proved free, so a refused claim leaves no bits behind.
    for (int n = first; n < first + count; ++n) inputOwners_.emplace(n, element);
    return true;
  }

 private:
  const json& doc_;
  const Places& places_;
  std::map<std::string, int, std::less<>> names_;
  // Maps the bit number of an input to the name of the element that writes it; the name goes into
  // the message about a clash.
  std::map<int, std::string> inputOwners_;
};

}  // namespace
#endif

std::string SceneFileError::Message() const {
  std::string m = file + ":" + std::to_string(line) + ":" + std::to_string(column) + ": ";
  if (!element.empty()) m += "elemento «" + element + "»: ";
  return m + text;
}

SceneRead ParseScene(std::string_view text, const std::string& fileName) {
  SceneRead result;
  result.error.file = fileName;
#ifndef ORVEX_SCENE_FILES
  // A build without a JSON reader (the core alone) refuses every scene file.
  (void)text;
  result.error.text = "esta versión no lee archivos de escena";
  return result;
#else
  if (text.size() > kSceneFileMaxBytes) {
    result.error.text = "el archivo es demasiado grande para una escena";
    return result;
  }
  // Declared ahead of places and the iterators, which keep its address.
  size_t read = 0;
  Places places(text, &read);
  const CountingIterator first(text.data(), text.data(), &read);
  const CountingIterator last(text.data() + text.size(), text.data(), &read);
  // This pass also settles whether the text is valid JSON, so the error below has an offset of its
  // own.
  json::sax_parse(first, last, &places);
  if (places.failed) {
    const TextPlace p = TextPlaceAt(text, places.errorAt);
    result.error.line = p.line;
    result.error.column = p.column;
    result.error.text = places.errorAt < text.size() ? "JSON no válido cerca de " + Quoted(text.substr(places.errorAt, 1))
                                                     : "JSON no válido: el archivo termina antes de tiempo";
    return result;
  }
  // The false turns exceptions off: a failed parse would give a discarded value, which is not an
  // object and so is refused by Read.
  const json doc = json::parse(text.begin(), text.end(), nullptr, false);
  Reader reader(doc, places);
  result.scene = reader.Read(doc);
  if (!result.scene) {
    // The conditional yields a temporary Failure, and binding it to a const reference keeps it
    // alive to the end of the block.
    const Failure& f = reader.failure ? *reader.failure : Failure{0, "", "escena no válida"};
    const TextPlace p = TextPlaceAt(text, f.at);
    result.error.line = p.line;
    result.error.column = p.column;
    result.error.element = f.element;
    result.error.text = f.text;
  }
  return result;
#endif
}

SceneRead ReadSceneFile(const std::filesystem::path& path) {
  const std::optional<std::string> bytes = FileService::Current().Read(path);
  if (!bytes) {
    SceneRead result;
    result.error.file = path.string();
    result.error.text = "no se puede leer el archivo";
    return result;
  }
  return ParseScene(*bytes, path.string());
}

}  // namespace orvex
