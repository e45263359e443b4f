// Turns the catalogue's text files (src/l10n/texts) into C++: the members of
// AllTexts, one class per language, one class per area of the program holding
// the keys that area calls (areas.json), and the lookup of the languages
// present. Run by the build; any fault in a text file stops the build with the
// file, the key and what is wrong, so a translator's slip never reaches a
// screen.
//
//   l10n_gen <texts folder> <output folder> <language>...
//
// The areas are the files of <texts folder>/areas: `items.json` lists the
// keys that the area "items" calls, and makes the class ItemsTexts.
//
// The first language names the reference file ("en"): it fixes the set and the
// order of the keys; every other language gives exactly the same keys.
#include <nlohmann/json.hpp>

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <set>
#include <sstream>
#include <stdexcept>
#include <string>
#include <vector>

namespace {

using Json = nlohmann::ordered_json;

// In the generated methods a whole number is a std::int64_t parameter, written out in digits, and
// a text is a std::string_view, inserted as the caller gives it.
struct Arg {
  std::string name;
  bool whole = false;  // a whole number; otherwise a text
};

// name finds the key in the text files and in fault messages, member is what goes into the C++:
// the key "delete" has the member delete_. The position of a Key in the list made by readKeys is
// its number everywhere else, in Language::values and in Area::keys, so the list must not be
// reordered afterwards.
struct Key {
  std::string name;    // as in the files
  std::string member;  // the C++ member (a keyword gets a trailing "_")
  std::vector<Arg> args;
};

// One stored piece of a text: literal text, or the index of an argument.
struct Piece {
  // Left empty for an argument's piece, where only arg counts.
  std::string text;
  // -1 marks literal text; from 0 up it is the position in Key::args.
  int arg = -1;
};
using Pieces = std::vector<Piece>;

// A text that is not plural leaves one and zero empty, so code may look through all three lists
// without asking which kind it has.
struct Value {
  bool plural = false;
  Pieces text;  // the text, or the "other" form of a plural
  Pieces one;
  Pieces zero;
  // Tells a missing "zero" form from one written as an empty text: both leave zero without pieces.
  bool hasZero = false;
};

// values[i] belongs to keys[i]. readLanguage keeps this by adding one value per key or failing.
struct Language {
  std::string code;
  std::vector<Value> values;  // in key order
};

// The keys one area of the program calls, under the class it sees them by.
struct Area {
  std::string name;  // "items", "ui_display"
  std::string cls;   // "ItemsTexts", "DisplayTexts"
  std::vector<std::size_t> keys;  // indexes into the catalogue's keys, in catalogue order
};

// The exception that main catches and turns into an error line and exit code 1.
class Fault : public std::runtime_error {
public:
  using std::runtime_error::runtime_error;
};

// Never returns, so the code after a check may rely on what was checked, such as an iterator that
// is not the end.
[[noreturn]] void fail(const std::string& where, const std::string& what) { throw Fault(where + ": " + what); }

// Parses one file and turns a syntax error into a Fault that carries the path. The callback
// watches the parse for repeated keys, because the finished object no longer shows them.
Json readJson(const std::string& path) {
  std::ifstream in(path);
  if (!in) fail(path, "cannot be read");
  // A key written twice would silently keep only its last text: refuse it.
  std::vector<std::set<std::string>> keysOfOpenObjects;
  // The first repeated key. It is reported after the parse, so a syntax error in the same file is
  // reported instead of it.
  std::string twice;
  const Json::parser_callback_t noKeyTwice = [&](int, Json::parse_event_t event, Json& parsed) {
    // One set per object still open, the innermost last. A key counts as repeated only within its
    // own object: "one" may stand in many plural texts, since each set is dropped when its object
    // ends.
    if (event == Json::parse_event_t::object_start) keysOfOpenObjects.emplace_back();
    if (event == Json::parse_event_t::object_end && !keysOfOpenObjects.empty()) keysOfOpenObjects.pop_back();
    if (event == Json::parse_event_t::key && !keysOfOpenObjects.empty() &&
        !keysOfOpenObjects.back().insert(parsed.get<std::string>()).second && twice.empty()) {
      twice = parsed.get<std::string>();
    }
    // The callback only observes; returning false would drop the value from the result.
    return true;
  };
  Json parsed;
  try {
    parsed = Json::parse(in, noKeyTwice);
  } catch (const Json::exception& e) {
    fail(path, e.what());
  }
  if (!twice.empty()) fail(path, "the key \"" + twice + "\" is written twice");
  return parsed;
}

// The casts are needed because std::isalpha and std::isalnum are undefined for negative values,
// which a UTF-8 byte can have as a plain char. The empty check comes first, before s[0] is read.
bool isIdentifier(const std::string& s) {
  if (s.empty() || !(std::isalpha(static_cast<unsigned char>(s[0])) || s[0] == '_')) return false;
  return std::all_of(s.begin(), s.end(), [](char c) { return std::isalnum(static_cast<unsigned char>(c)) || c == '_'; });
}

// Used in two ways by readKeys: a key found here gets a trailing underscore, an argument found
// here is refused. A new member of the generated classes whose name a key could also have belongs
// in this list.
const std::set<std::string>& cppKeywords() {
  static const std::set<std::string> words{
      "alignas", "alignof", "and", "and_eq", "asm", "auto", "bitand", "bitor", "bool", "break", "case", "catch",
      "char", "char8_t", "char16_t", "char32_t", "class", "compl", "concept", "const", "consteval", "constexpr",
      "constinit", "const_cast", "continue", "co_await", "co_return", "co_yield", "decltype", "default", "delete",
      "do", "double", "dynamic_cast", "else", "enum", "explicit", "export", "extern", "false", "float", "for",
      "friend", "goto", "if", "inline", "int", "long", "mutable", "namespace", "new", "noexcept", "not", "not_eq",
      "nullptr", "operator", "or", "or_eq", "private", "protected", "public", "register", "reinterpret_cast",
      "requires", "return", "short", "signed", "sizeof", "static", "static_assert", "static_cast", "struct",
      "switch", "template", "this", "thread_local", "throw", "true", "try", "typedef", "typeid", "typename", "union",
      "unsigned", "using", "virtual", "void", "volatile", "wchar_t", "while", "xor", "xor_eq",
      // Names the catalogue's own class already uses.
      "localeName", "plainTexts_", "joinPieces", "plainDigits", "catalogue", "of"};
  return words;
}

// The order of the result is that of the reference file, which ordered_json keeps while parsing.
// Signatures are looked up by name, so their own order does not matter.
std::vector<Key> readKeys(const Json& reference, const Json& signatures, const std::string& refPath,
                          const std::string& sigPath) {
  if (!reference.is_object()) fail(refPath, "is not a JSON object");
  if (!signatures.is_object()) fail(sigPath, "is not a JSON object");
  std::vector<Key> keys;
  for (const auto& [name, value] : reference.items()) {
    if (!isIdentifier(name)) fail(refPath, "key \"" + name + "\" is not a name");
    Key key{name, cppKeywords().count(name) ? name + "_" : name, {}};
    // A key without a signature is a plain key: its args stay empty, and its text is stored once
    // instead of being put together at each call.
    if (auto sig = signatures.find(name); sig != signatures.end()) {
      if (!sig->is_array()) fail(sigPath, name + ": the signature is not a list");
      std::set<std::string> seen;
      for (const auto& a : *sig) {
        // The types are checked before the conversions to std::string, which would otherwise throw
        // a JSON exception in place of a Fault that names the key.
        if (!a.is_object() || !a.contains("name") || !a.contains("kind") || !a["name"].is_string() ||
            !a["kind"].is_string())
          fail(sigPath, name + ": an argument needs a \"name\" and a \"kind\"");
        const std::string argName = a["name"];
        const std::string kind = a["kind"];
        // An argument's name becomes the C++ parameter unchanged and is also what the texts write
        // in braces, so a keyword is refused here and not renamed as a key is.
        if (!isIdentifier(argName) || cppKeywords().count(argName)) fail(sigPath, name + ": bad argument name " + argName);
        if (!seen.insert(argName).second) fail(sigPath, name + ": argument " + argName + " twice");
        if (kind != "text" && kind != "int") fail(sigPath, name + ": kind \"" + kind + "\" is neither text nor int");
        key.args.push_back({argName, kind == "int"});
      }
    }
    keys.push_back(std::move(key));
  }
  // The reverse check: it finds a signature left behind when its key was renamed or removed in the
  // reference file.
  for (const auto& [name, sig] : signatures.items()) {
    if (!reference.contains(name)) fail(sigPath, "signature of unknown key " + name);
  }
  return keys;
}

// Splits "Only {qty} in {place}" into pieces; every brace must name an argument.
Pieces parsePieces(const std::string& text, const Key& key, const std::string& where) {
  // With the arguments qty and place, "Only {qty} in {place}" gives "Only ", argument 0, " in ",
  // argument 1. An empty text gives no pieces at all, which expression and plainLiteral both
  // expect.
  Pieces pieces;
  std::string literal;
  for (std::size_t i = 0; i < text.size(); ++i) {
    const char c = text[i];
    // The closing brace of a placeholder is skipped together with its name, so one met here stands
    // alone. There is no way to write a literal brace in a text.
    if (c == '}') fail(where, key.name + ": a \"}\" without its \"{\"");
    if (c != '{') {
      literal += c;
      continue;
    }
    const std::size_t close = text.find('}', i);
    if (close == std::string::npos) fail(where, key.name + ": a \"{\" without its \"}\"");
    // The name is taken exactly as written between the braces, so "{ qty }" with spaces does not
    // match the argument qty.
    const std::string name = text.substr(i + 1, close - i - 1);
    const auto arg = std::find_if(key.args.begin(), key.args.end(), [&](const Arg& a) { return a.name == name; });
    if (arg == key.args.end()) fail(where, key.name + ": {" + name + "} is not an argument of this key");
    // Skipping an empty literal keeps empty pieces out when two placeholders touch or one starts
    // the text. The clear that follows is needed because a moved-from string has no specified
    // content.
    if (!literal.empty()) pieces.push_back({std::move(literal), -1});
    literal.clear();
    pieces.push_back({"", static_cast<int>(arg - key.args.begin())});
    // In "Only {qty}" the brace opens at 5 and closes at 9; the name is the 3 characters from 6,
    // and the loop goes on at 10.
    i = close;
  }
  if (!literal.empty()) pieces.push_back({std::move(literal), -1});
  return pieces;
}

// A string is one text for any count, and is allowed even where the key takes a whole number. An
// object holds the forms chosen by that number.
Value readValue(const Json& v, const Key& key, const std::string& where) {
  Value value;
  if (v.is_string()) {
    value.text = parsePieces(v.get<std::string>(), key, where);
    return value;
  }
  if (!v.is_object()) fail(where, key.name + ": the text is neither a string nor plural forms");
  // The generated method compares the first argument with 0 and 1, so it has to be the whole
  // number that decides the form.
  if (key.args.size() != 1 || !key.args[0].whole) fail(where, key.name + ": plural forms need one whole-number argument");
  // All forms are checked before any is parsed, so a misspelt form is reported by its name and the
  // reads further down find strings.
  for (const auto& [form, text] : v.items()) {
    if (form != "zero" && form != "one" && form != "other") fail(where, key.name + ": unknown plural form " + form);
    if (!text.is_string()) fail(where, key.name + ": plural form " + form + " is not a string");
  }
  if (!v.contains("one") || !v.contains("other")) fail(where, key.name + ": plural forms need \"one\" and \"other\"");
  value.plural = true;
  // "other" goes into the same field as a simple text, so languageSource can end both kinds of
  // method with the same return.
  value.text = parsePieces(v["other"], key, where);
  value.one = parsePieces(v["one"], key, where);
  // Without a "zero" form a count of 0 takes "other".
  if (v.contains("zero")) {
    value.hasZero = true;
    value.zero = parsePieces(v["zero"], key, where);
  }
  return value;
}

// Together the two loops make the language's key set equal to the reference's: the first finds
// keys that are missing, the last finds keys that are unknown. The reference language passes
// through here too, which is where its own braces and plural forms are checked.
Language readLanguage(const std::string& code, const Json& file, const std::vector<Key>& keys, const std::string& path) {
  if (!file.is_object()) fail(path, "is not a JSON object");
  Language lang{code, {}};
  std::vector<std::string> missing;
  for (const Key& key : keys) {
    const auto it = file.find(key.name);
    if (it == file.end()) {
      // Collected instead of failing at once, so one run names many untranslated keys. A skipped
      // key leaves values out of step with keys, which does no harm because the function fails
      // before returning.
      missing.push_back(key.name);
      continue;
    }
    Value value = readValue(*it, key, path);
    if (key.args.empty() && value.plural) fail(path, key.name + ": a plain key cannot have plural forms");
    lang.values.push_back(std::move(value));
  }
  if (!missing.empty()) {
    std::string list;
    // At most 20 names are listed: with 23 missing keys the message gives the count 23, 20 names
    // and an ellipsis.
    for (std::size_t i = 0; i < missing.size() && i < 20; ++i) list += (i ? ", " : "") + missing[i];
    if (missing.size() > 20) list += ", …";
    fail(path, std::to_string(missing.size()) + " key(s) missing: " + list);
  }
  for (const auto& [name, value] : file.items()) {
    if (std::none_of(keys.begin(), keys.end(), [&](const Key& k) { return k.name == name; }))
      fail(path, "unknown key " + name);
  }
  return lang;
}

// Drops each underscore and raises the letter after it: "items" gives ItemsTexts and "ui_display"
// gives UiDisplayTexts.
std::string areaClassName(const std::string& area) {
  std::string name;
  bool upper = true;
  for (const char c : area) {
    if (c == '_') {
      upper = true;
      continue;
    }
    name += upper ? static_cast<char>(std::toupper(static_cast<unsigned char>(c))) : c;
    upper = false;
  }
  return name + "Texts";
}

// file is the object that main builds, with an area's name leading to the parsed list of its file.
// path is the folder of the areas, from which the fault messages put the file's own path together.
std::vector<Area> readAreas(const Json& file, const std::vector<Key>& keys, const std::string& path) {
  if (!file.is_object()) fail(path, "is not a JSON object");
  std::vector<Area> areas;
  std::set<std::string> classes;
  for (const auto& [name, list] : file.items()) {
    const bool lowerName = !name.empty() && std::all_of(name.begin(), name.end(), [](char c) {
      return (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '_';
    });
    // The empty name already fails on lowerName, so name[0] and name.back() are read only when
    // there is a character.
    if (!lowerName || !std::isalpha(static_cast<unsigned char>(name[0])) || name.back() == '_')
      fail(path + "/" + name + ".json", "the name of an area is in lower case, with digits and \"_\"");
    if (!list.is_array()) fail(path + "/" + name + ".json", "the keys are not a list");
    Area area{name, areaClassName(name), {}};
    // Different names can give one class: "a_1" and "a1" both become A1Texts.
    if (!classes.insert(area.cls).second) fail(path + "/" + name + ".json", "another area has the class " + area.cls);
    // The set does two jobs: it finds a key listed twice, and it sorts the indexes. The area's
    // header therefore follows the catalogue's order, and reordering the lines of an area file
    // changes no output.
    std::set<std::size_t> seen;
    for (const auto& k : list) {
      if (!k.is_string()) fail(path + "/" + name + ".json", "a key that is not a string");
      const auto it =
          std::find_if(keys.begin(), keys.end(), [&](const Key& key) { return key.name == k.get<std::string>(); });
      if (it == keys.end()) fail(path + "/" + name + ".json", "unknown key " + k.get<std::string>());
      if (!seen.insert(static_cast<std::size_t>(it - keys.begin())).second)
        fail(path + "/" + name + ".json", "key " + it->name + " twice");
    }
    area.keys.assign(seen.begin(), seen.end());
    areas.push_back(std::move(area));
  }
  return areas;
}

// A C++ string literal of UTF-8 text; bytes outside printable ASCII as octal
// escapes, which never run into the characters that follow.
std::string literal(const std::string& text) {
  std::string out = "\"";
  // Read as unsigned: a negative char would be widened to a long run of octal digits instead of
  // three.
  for (const unsigned char c : text) {
    if (c == '"' || c == '\\') {
      out += '\\';
      out += static_cast<char>(c);
    } else if (c >= 0x20 && c < 0x7f && c != '?') {
      out += static_cast<char>(c);
    } else {
      // A backslash, three digits and the closing null make 5; the largest byte, 255, is \377. An
      // octal escape ends after three digits at the latest, so a byte A9 followed by the text "1"
      // is written \2511 and still reads as two characters.
      char buf[5];
      std::snprintf(buf, sizeof buf, "\\%03o", c);
      out += buf;
    }
  }
  return out + "\"";
}

// "en" gives AppLocalizationsEn. The rest of the code is used as it stands, so it may hold only
// characters that a C++ name allows.
std::string className(const std::string& code) {
  std::string name = code;
  name[0] = static_cast<char>(std::toupper(static_cast<unsigned char>(name[0])));
  return "AppLocalizations" + name;
}

// A whole qty and a text place give "std::int64_t qty, std::string_view place".
std::string parameters(const Key& key, bool named) {
  std::string out;
  for (std::size_t i = 0; i < key.args.size(); ++i) {
    if (i) out += ", ";
    out += key.args[i].whole ? "std::int64_t" : "std::string_view";
    if (named) out += " " + key.args[i].name;
  }
  return out;
}

// The C++ expression that makes a text: nothing gives std::string(), a single literal gives one
// string, and the rest goes through joinPieces. "Only {qty} in {place}" with a whole qty gives
// joinPieces({"Only ", plainDigits(qty), " in ", place}).
std::string expression(const Pieces& pieces, const Key& key) {
  if (pieces.empty()) return "std::string()";
  // A lone argument does not stop here: a std::string_view does not turn into the returned
  // std::string by itself, so it too goes through joinPieces.
  if (pieces.size() == 1 && pieces[0].arg < 0) return "std::string(" + literal(pieces[0].text) + ")";
  std::string out = "joinPieces({";
  for (std::size_t i = 0; i < pieces.size(); ++i) {
    if (i) out += ", ";
    if (pieces[i].arg < 0) {
      out += literal(pieces[i].text);
    } else {
      const Arg& arg = key.args[static_cast<std::size_t>(pieces[i].arg)];
      // The string from plainDigits is a temporary, but it lives until the end of the return
      // expression, so the view that joinPieces gets of it stays valid during the call.
      out += arg.whole ? "plainDigits(" + arg.name + ")" : arg.name;
    }
  }
  return out + "})";
}

// A plain key's text (no arguments, so at most one literal piece) as a
// string_view literal, which keeps any byte the text holds.
std::string plainLiteral(const Pieces& pieces) { return (pieces.empty() ? std::string("\"\"") : literal(pieces[0].text)) + "sv"; }

void writeFile(const std::string& path, const std::string& content) {
  // Rewrite only on change, so that an edit of one language rebuilds only it.
  {
    // Both streams are binary, so the comparison is byte for byte and no line ending is changed.
    // The inner block closes this one before the same path is opened for writing.
    std::ifstream in(path, std::ios::binary);
    std::ostringstream old;
    old << in.rdbuf();
    if (in && old.str() == content) return;
  }
  std::ofstream out(path, std::ios::binary);
  out << content;
  if (!out) fail(path, "cannot be written");
}

const char* kBanner = "// Made by the build from src/l10n/texts; edit those files, not this one.\n";

// The headers, the overrides and the definitions take their signatures from here, so they cannot
// drift apart. With an owner the name is qualified for a definition outside the class: ItemsTexts
// and the plain key "delete" give "const std::string& ItemsTexts::delete_() const noexcept". The
// caller adds virtual, override, the semicolon or the body.
std::string memberDeclaration(const Key& key, const std::string& owner = "") {
  const std::string name = owner.empty() ? key.member : owner + "::" + key.member;
  if (key.args.empty()) return "const std::string& " + name + "() const noexcept";
  return "std::string " + name + "(" + parameters(key, true) + ") const";
}

// The whole catalogue: every key, and every area as a part of it, so that a
// reference to an area is a reference into the one long-lived catalogue.
std::string allTextsHeader(const std::vector<Key>& keys, const std::vector<Area>& areas) {
  std::ostringstream o;
  o << "#pragma once\n" << kBanner;
  o << "// Only the catalogue's own files and tests include this: the program sees\n";
  o << "// the texts through its areas (l10n/areas/), which a new key elsewhere\n";
  o << "// leaves unchanged.\n";
  o << "#include <cstddef>\n#include <cstdint>\n#include <initializer_list>\n#include <string>\n#include "
       "<string_view>\n\n";
  o << "#include \"l10n/app_localizations.h\"\n";
  // The areas are base classes of AllTexts, so their full definitions must be included, not just
  // their names.
  for (const Area& area : areas) o << "#include \"l10n/areas/" << area.name << ".h\"\n";
  o << "\nnamespace tamvio::l10n {\n\nclass AllTexts : public AppLocalizations";
  for (const Area& area : areas) o << ",\n                 public " << area.cls;
  // Each area has a localeName of its own; without the using declaration the name would be
  // ambiguous in AllTexts.
  o << " {\npublic:\n  using AppLocalizations::localeName;\n\n";
  o << "  // Plain keys return a stored text of the language; keys with arguments take\n";
  o << "  // money, quantities and dates already formatted by the caller, and whole\n";
  o << "  // numbers that they write in plain ASCII digits. Keys that are C++ words\n";
  o << "  // carry a trailing underscore (`delete_`).\n";
  // Numbers the plain keys alone, in key order. languageSource writes its literals in the same
  // walk, so the numbers meet: for a plain key, one with arguments and another plain one, the
  // plain keys get 0 and 1. Changing the order or the condition in one place would make methods
  // return other keys' texts.
  std::size_t plain = 0;
  for (const Key& key : keys) {
    if (key.args.empty()) o << "  " << memberDeclaration(key) << " { return plainTexts_[" << plain++ << "]; }\n";
  }
  for (const Key& key : keys) {
    // Pure virtual, so a language class that lacks one of these methods cannot be created.
    if (!key.args.empty()) o << "  virtual " << memberDeclaration(key) << " = 0;\n";
  }
  o << "  static constexpr std::size_t plainKeyCount = " << plain << ";\n\n";
  o << "protected:\n";
  o << "  // `plainTexts` holds the language's plain texts in key order, for as long as\n";
  o << "  // the program runs.\n";
  o << "  AllTexts(std::string_view locale, const std::string* plainTexts)\n";
  o << "      : AppLocalizations(locale), plainTexts_(plainTexts) {}\n\n";
  o << "  // Pieces and arguments of one text, in order.\n";
  o << "  static std::string joinPieces(std::initializer_list<std::string_view> pieces);\n";
  o << "  static std::string plainDigits(std::int64_t number);\n\n";
  o << "private:\n  const std::string* plainTexts_;\n};\n\n}  // namespace tamvio::l10n\n";
  return o.str();
}

// The keys one area calls. Its class has no state: it is a part of the
// catalogue, reached from an AppLocalizations or from any other area by a
// reference conversion, so it never outlives the catalogue it came from.
std::string areaHeader(const Area& area, const std::vector<Key>& keys) {
  std::ostringstream o;
  o << "#pragma once\n" << kBanner;
  o << "// The texts of the area \"" << area.name << "\" (src/l10n/texts/areas/" << area.name << ".json).\n";
  o << "#include <cstdint>\n#include <string>\n#include <string_view>\n\n";
  o << "#include \"l10n/app_localizations.h\"\n\nnamespace tamvio::l10n {\n\n";
  const std::string& c = area.cls;
  o << "class " << c << " {\npublic:\n";
  // An area object exists only as a base part of a catalogue. A copy would have no catalogue
  // around it, and the cast in its methods would lead nowhere.
  o << "  " << c << "(const " << c << "&) = delete;\n";
  o << "  " << c << "& operator=(const " << c << "&) = delete;\n\n";
  // The plain return works through the conversion template of AppLocalizations, which areasSource
  // defines.
  o << "  static const " << c << "& of(const AppLocalizations& texts) { return texts; }\n";
  o << "  const AppLocalizations& catalogue() const noexcept;\n";
  o << "  const std::string& localeName() const noexcept { return catalogue().localeName(); }\n";
  o << "  // The catalogue, or any other area of it.\n";
  o << "  operator const AppLocalizations&() const noexcept { return catalogue(); }\n";
  o << "  template <class Area>\n    requires isTextsArea<Area>\n";
  o << "  operator const Area&() const {\n    return catalogue();\n  }\n\n";
  for (std::size_t i : area.keys) {
    o << "  " << memberDeclaration(keys[i]) << ";\n";
  }
  // With a private constructor and destructor and AllTexts as the friend, nobody else can make an
  // area by itself. The static_cast from an area to AllTexts in areasSource rests on this.
  o << "\nprivate:\n  friend class AllTexts;\n  " << c << "() = default;\n  ~" << c << "() = default;\n};\n\n";
  o << "}  // namespace tamvio::l10n\n";
  return o.str();
}

// The names of the areas, with no key: it changes only when an area is added
// or removed. The catalogue converts to these classes and to no other.
std::string areaNamesHeader(const std::vector<Area>& areas) {
  std::ostringstream o;
  o << "#pragma once\n" << kBanner << "\nnamespace tamvio::l10n {\n\n";
  // False for any type by default and true for the classes named after it. It is the constraint on
  // the conversion templates, so a conversion to an unrelated type is not considered. Forward
  // declarations are enough here, which keeps the keys out of this header.
  o << "template <class T>\ninline constexpr bool isTextsArea = false;\n\n";
  o << "class AllTexts;\ntemplate <>\ninline constexpr bool isTextsArea<AllTexts> = true;\n";
  for (const Area& area : areas)
    o << "class " << area.cls << ";\ntemplate <>\ninline constexpr bool isTextsArea<" << area.cls << "> = true;\n";
  o << "\n}  // namespace tamvio::l10n\n";
  return o.str();
}

// The names without their types, in the order that parameters gives them, so an area's method can
// pass its own parameters on unchanged.
std::string callArguments(const Key& key) {
  std::string out;
  for (std::size_t i = 0; i < key.args.size(); ++i) out += (i ? ", " : "") + key.args[i].name;
  return out;
}

// Each area's keys as calls into the whole catalogue, and the conversions to
// every area.
std::string areasSource(const std::vector<Area>& areas, const std::vector<Key>& keys) {
  std::ostringstream o;
  o << kBanner << "#include \"l10n/all_texts.h\"\n\nnamespace tamvio::l10n {\n\n";
  // The conversion template is defined in this source alone, so it has to be instantiated here for
  // AllTexts and for each area; a type left out would fail at link time.
  o << "template <class Area>\n  requires isTextsArea<Area>\n";
  o << "AppLocalizations::operator const Area&() const {\n";
  o << "  // Every catalogue is an AllTexts: its languages are its only kinds.\n";
  // The cast goes down to AllTexts, and the return then converts up to the area as one of its
  // bases. Both steps need the full class, hence the include of all_texts.h.
  o << "  return static_cast<const AllTexts&>(*this);\n}\n\n";
  o << "template AppLocalizations::operator const AllTexts&() const;\n";
  o << "std::string AllTexts::joinPieces(std::initializer_list<std::string_view> pieces) {\n";
  o << "  std::size_t size = 0;\n  for (std::string_view piece : pieces) size += piece.size();\n";
  o << "  std::string out;\n  out.reserve(size);\n  for (std::string_view piece : pieces) out += piece;\n  return "
       "out;\n}\n\n";
  o << "std::string AllTexts::plainDigits(std::int64_t number) { return std::to_string(number); }\n\n";
  for (const Area& area : areas) o << "template AppLocalizations::operator const " << area.cls << "&() const;\n";
  for (const Area& area : areas) {
    const std::string& c = area.cls;
    o << "\nconst AppLocalizations& " << c
      << "::catalogue() const noexcept { return static_cast<const AllTexts&>(*this); }\n";
    for (std::size_t i : area.keys) {
      const Key& key = keys[i];
      // The cast matters: AllTexts declares a method of the same name that hides the area's, so
      // the call reaches the stored text or the language's override and not this method again.
      o << memberDeclaration(key, c) << " { return static_cast<const AllTexts&>(*this)."
        << key.member << "(" << callArguments(key) << "); }\n";
    }
  }
  o << "\n}  // namespace tamvio::l10n\n";
  return o.str();
}

// Every plain key as `TAMVIO_L10N_PLAIN_KEY(member, "key")`, in key order, for
// code that must go over all of them (the catalogue's own tests).
std::string keyListFile(const std::vector<Key>& keys) {
  // The file has no include guard and does not define the macro: the including code defines
  // TAMVIO_L10N_PLAIN_KEY first, and may include the list again with another meaning.
  std::ostringstream o;
  o << kBanner;
  for (const Key& key : keys) {
    if (key.args.empty()) o << "TAMVIO_L10N_PLAIN_KEY(" << key.member << ", \"" << key.name << "\")\n";
  }
  return o.str();
}

// languageSource defines the function under this name and lookupSource declares it, both in the
// namespace internal. Nothing but this shared name ties the two together before linking.
std::string factoryName(const std::string& code) { return "make" + className(code); }

// A language's class, for its own file and the catalogue's tests.
std::string languageHeader(const std::string& code, const std::vector<Key>& keys) {
  std::ostringstream o;
  o << "#pragma once\n" << kBanner << "#include \"l10n/all_texts.h\"\n\nnamespace tamvio::l10n {\n\n";
  o << "class " << className(code) << " final : public AllTexts {\npublic:\n";
  o << "  explicit " << className(code) << "(std::string_view locale = \"" << code << "\");\n";
  // Plain keys need no override: AllTexts reads them from the table that the language hands to its
  // constructor.
  for (const Key& key : keys) {
    if (!key.args.empty()) o << "  " << memberDeclaration(key) << " override;\n";
  }
  o << "};\n\n}  // namespace tamvio::l10n\n";
  return o.str();
}

// Writes three parts: the plain texts as one constant table with the function that turns them into
// strings, the constructor with its factory, and a method for each key with arguments. The index i
// walks keys and lang.values together.
std::string languageSource(const Language& lang, const std::vector<Key>& keys) {
  const std::string cls = className(lang.code);
  std::ostringstream o;
  o << kBanner << "#include \"l10n/app_localizations_" << lang.code
    << ".h\"\n\n#include <array>\n#include <memory>\n\n";
  o << "namespace tamvio::l10n {\n\nnamespace {\n\n";
  // The plain texts as constant data and one loop that makes the strings: an
  // initializer of a string per text costs the compiler far more than it
  // saves at run time.
  o << "using namespace std::string_view_literals;\n\n";
  o << "constexpr std::string_view plainLiterals[] = {\n";
  for (std::size_t i = 0; i < keys.size(); ++i) {
    if (keys[i].args.empty()) o << "    " << plainLiteral(lang.values[i].text) << ",  // " << keys[i].name << "\n";
  }
  // Stops the compilation when the table and the count in all_texts.h disagree, which would shift
  // the numbers used there.
  o << "};\nstatic_assert(std::size(plainLiterals) == AllTexts::plainKeyCount);\n\n";
  o << "// Built on first use of the language; never changed afterwards.\n";
  o << "const std::string* plainTexts() {\n";
  // A local static is built once, even when threads meet here, and stays until the program ends.
  // AllTexts keeps only the pointer, so the array must not become a temporary or be rebuilt.
  o << "  static const std::array<std::string, AllTexts::plainKeyCount> texts = [] {\n";
  o << "    std::array<std::string, AllTexts::plainKeyCount> made;\n";
  o << "    for (std::size_t i = 0; i < made.size(); ++i) made[i] = std::string(plainLiterals[i]);\n";
  o << "    return made;\n  }();\n  return texts.data();\n}\n\n}  // namespace\n\n";
  o << cls << "::" << cls << "(std::string_view locale) : AllTexts(locale, plainTexts()) {}\n\n";
  o << "namespace internal {\nstd::unique_ptr<AppLocalizations> " << factoryName(lang.code)
    << "() { return std::make_unique<" << cls << ">(); }\n}  // namespace internal\n";
  for (std::size_t i = 0; i < keys.size(); ++i) {
    const Key& key = keys[i];
    if (key.args.empty()) continue;
    const Value& v = lang.values[i];
    o << "\n" << memberDeclaration(key, cls) << " {\n";
    // An argument that this language leaves out of its sentence is still taken.
    for (std::size_t a = 0; a < key.args.size(); ++a) {
      // All three forms are searched, because an argument used in just one of them is still used.
      auto uses = [&](const Pieces& ps) { return std::any_of(ps.begin(), ps.end(), [&](const Piece& p) { return p.arg == static_cast<int>(a); }); };
      if (!uses(v.text) && !uses(v.one) && !uses(v.zero)) o << "  static_cast<void>(" << key.args[a].name << ");\n";
    }
    // The order of the generated tests is zero, one, other. With all three forms, 0 takes "zero",
    // 1 takes "one" and 5 takes "other"; a negative count also falls through to "other".
    if (v.plural) {
      const std::string& count = key.args[0].name;
      if (v.hasZero) o << "  if (" << count << " == 0) return " << expression(v.zero, key) << ";\n";
      o << "  if (" << count << " == 1) return " << expression(v.one, key) << ";\n";
    }
    o << "  return " << expression(v.text, key) << ";\n}\n";
  }
  o << "\n}  // namespace tamvio::l10n\n";
  return o.str();
}

std::string languagesHeader(const std::vector<std::string>& codes) {
  // Sorts a copy, because the order given on the command line has a meaning of its own: its first
  // code is the reference.
  std::vector<std::string> sorted = codes;
  std::sort(sorted.begin(), sorted.end());
  std::ostringstream o;
  o << "#pragma once\n" << kBanner << "#include <array>\n#include <string_view>\n\nnamespace tamvio::l10n {\n\n";
  o << "// The languages of the catalogue, by code, in alphabetical order.\n";
  o << "inline constexpr std::array<std::string_view, " << sorted.size() << "> supportedLocales{";
  for (std::size_t i = 0; i < sorted.size(); ++i) o << (i ? ", " : "") << "\"" << sorted[i] << "\"";
  o << "};\n\n}  // namespace tamvio::l10n\n";
  return o.str();
}

std::string lookupSource(const std::vector<std::string>& codes) {
  std::ostringstream o;
  o << kBanner << "#include \"l10n/app_localizations_internal.h\"\n";
  o << "\nnamespace tamvio::l10n::internal {\n\n";
  // Declares the factories itself instead of including the language headers, so a change of a
  // language's header does not recompile the lookup.
  for (const auto& code : codes) o << "std::unique_ptr<AppLocalizations> " << factoryName(code) << "();\n";
  o << "\nstd::unique_ptr<AppLocalizations> catalogueFor(std::string_view language) {\n";
  // The comparison is exact, so a longer tag such as "en_IN" does not find "en". An unknown
  // language gets a null pointer, which the caller has to handle.
  for (const auto& code : codes) o << "  if (language == \"" << code << "\") return " << factoryName(code) << "();\n";
  o << "  return nullptr;\n}\n\n}  // namespace tamvio::l10n::internal\n";
  return o.str();
}

}  // namespace

int main(int argc, char** argv) {
  // argc counts the program's own name, so 4 means two folders and at least one language. Wrong
  // usage returns 2 and a fault 1.
  if (argc < 4) {
    std::cerr << "usage: l10n_gen <texts folder> <output folder> <reference language> [language...]\n";
    return 2;
  }
  const std::string textsDir = argv[1];
  const std::string outDir = argv[2];
  const std::vector<std::string> codes(argv + 3, argv + argc);
  // All files are read and checked before the first one is written, so a fault in a text file
  // leaves the output folder as it was.
  try {
    const std::string refPath = textsDir + "/" + codes[0] + ".json";
    const std::string sigPath = textsDir + "/keys.json";
    const Json reference = readJson(refPath);
    const std::vector<Key> keys = readKeys(reference, readJson(sigPath), refPath, sigPath);
    std::vector<Language> languages;
    for (const auto& code : codes) {
      const std::string path = textsDir + "/" + code + ".json";
      // The reference is already parsed and is not read a second time.
      languages.push_back(readLanguage(code, code == codes[0] ? reference : readJson(path), keys, path));
    }
    // One file per area, named after it: a key added to one area changes that
    // area's header alone.
    Json areaFiles = Json::object();
    const std::filesystem::path areasDir = std::filesystem::path(textsDir) / "areas";
    std::vector<std::filesystem::path> areaPaths;
    // Without this folder there are simply no areas, and the catalogue is still made.
    if (std::filesystem::is_directory(areasDir)) {
      for (const auto& entry : std::filesystem::directory_iterator(areasDir)) {
        if (entry.path().extension() == ".json") areaPaths.push_back(entry.path());
      }
    }
    // A directory is listed in no fixed order. Sorting keeps the order of the base classes, and so
    // the generated content, equal from run to run; otherwise writeFile would see changes where
    // there are none.
    std::sort(areaPaths.begin(), areaPaths.end());
    // The file's name without ".json" becomes the area's name, so "items.json" gives "items".
    // ordered_json keeps the sorted order for readAreas.
    for (const auto& path : areaPaths) areaFiles[path.stem().string()] = readJson(path.string());
    const std::vector<Area> areas = readAreas(areaFiles, keys, areasDir.string());
    // Also creates the output folder itself, so this must come before the first writeFile.
    std::filesystem::create_directories(std::filesystem::path(outDir) / "areas");
    writeFile(outDir + "/text_areas.h", areaNamesHeader(areas));
    writeFile(outDir + "/all_texts.h", allTextsHeader(keys, areas));
    writeFile(outDir + "/app_localizations_areas.cpp", areasSource(areas, keys));
    for (const Area& area : areas) writeFile(outDir + "/areas/" + area.name + ".h", areaHeader(area, keys));
    writeFile(outDir + "/app_localizations_languages.h", languagesHeader(codes));
    writeFile(outDir + "/app_localizations_plain_keys.inc", keyListFile(keys));
    writeFile(outDir + "/app_localizations_lookup.cpp", lookupSource(codes));
    for (const Language& lang : languages) {
      writeFile(outDir + "/app_localizations_" + lang.code + ".h", languageHeader(lang.code, keys));
      writeFile(outDir + "/app_localizations_" + lang.code + ".cpp", languageSource(lang, keys));
    }
  } catch (const Fault& e) {
    std::cerr << "l10n_gen: " << e.what() << "\n";
    return 1;
  }
  return 0;
}
