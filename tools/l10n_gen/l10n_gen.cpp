// Turns the catalogue's text files (src/l10n/texts) into C++: the members of
// AppLocalizations, one class per language and the lookup of the languages
// present. Run by the build; any fault in a text file stops the build with the
// file, the key and what is wrong, so a translator's slip never reaches a
// screen.
//
//   l10n_gen <texts folder> <output folder> <language>...
//
// The first language names the reference file ("en"): it fixes the set and the
// order of the keys; every other language gives exactly the same keys.
#include <nlohmann/json.hpp>

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <fstream>
#include <iostream>
#include <set>
#include <sstream>
#include <stdexcept>
#include <string>
#include <vector>

namespace {

using Json = nlohmann::ordered_json;

struct Arg {
  std::string name;
  bool whole = false;  // a whole number; otherwise a text
};

struct Key {
  std::string name;    // as in the files
  std::string member;  // the C++ member (a keyword gets a trailing "_")
  std::vector<Arg> args;
};

// One stored piece of a text: literal text, or the index of an argument.
struct Piece {
  std::string text;
  int arg = -1;
};
using Pieces = std::vector<Piece>;

struct Value {
  bool plural = false;
  Pieces text;  // the text, or the "other" form of a plural
  Pieces one;
  Pieces zero;
  bool hasZero = false;
};

struct Language {
  std::string code;
  std::vector<Value> values;  // in key order
};

class Fault : public std::runtime_error {
public:
  using std::runtime_error::runtime_error;
};

[[noreturn]] void fail(const std::string& where, const std::string& what) { throw Fault(where + ": " + what); }

Json readJson(const std::string& path) {
  std::ifstream in(path);
  if (!in) fail(path, "cannot be read");
  // A key written twice would silently keep only its last text: refuse it.
  std::vector<std::set<std::string>> keysOfOpenObjects;
  std::string twice;
  const Json::parser_callback_t noKeyTwice = [&](int, Json::parse_event_t event, Json& parsed) {
    if (event == Json::parse_event_t::object_start) keysOfOpenObjects.emplace_back();
    if (event == Json::parse_event_t::object_end && !keysOfOpenObjects.empty()) keysOfOpenObjects.pop_back();
    if (event == Json::parse_event_t::key && !keysOfOpenObjects.empty() &&
        !keysOfOpenObjects.back().insert(parsed.get<std::string>()).second && twice.empty()) {
      twice = parsed.get<std::string>();
    }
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

bool isIdentifier(const std::string& s) {
  if (s.empty() || !(std::isalpha(static_cast<unsigned char>(s[0])) || s[0] == '_')) return false;
  return std::all_of(s.begin(), s.end(), [](char c) { return std::isalnum(static_cast<unsigned char>(c)) || c == '_'; });
}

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
      "localeName", "plainTexts_", "joinPieces", "plainDigits"};
  return words;
}

std::vector<Key> readKeys(const Json& reference, const Json& signatures, const std::string& refPath,
                          const std::string& sigPath) {
  if (!reference.is_object()) fail(refPath, "is not a JSON object");
  if (!signatures.is_object()) fail(sigPath, "is not a JSON object");
  std::vector<Key> keys;
  for (const auto& [name, value] : reference.items()) {
    if (!isIdentifier(name)) fail(refPath, "key \"" + name + "\" is not a name");
    Key key{name, cppKeywords().count(name) ? name + "_" : name, {}};
    if (auto sig = signatures.find(name); sig != signatures.end()) {
      if (!sig->is_array()) fail(sigPath, name + ": the signature is not a list");
      std::set<std::string> seen;
      for (const auto& a : *sig) {
        if (!a.is_object() || !a.contains("name") || !a.contains("kind") || !a["name"].is_string() ||
            !a["kind"].is_string())
          fail(sigPath, name + ": an argument needs a \"name\" and a \"kind\"");
        const std::string argName = a["name"];
        const std::string kind = a["kind"];
        if (!isIdentifier(argName) || cppKeywords().count(argName)) fail(sigPath, name + ": bad argument name " + argName);
        if (!seen.insert(argName).second) fail(sigPath, name + ": argument " + argName + " twice");
        if (kind != "text" && kind != "int") fail(sigPath, name + ": kind \"" + kind + "\" is neither text nor int");
        key.args.push_back({argName, kind == "int"});
      }
    }
    keys.push_back(std::move(key));
  }
  for (const auto& [name, sig] : signatures.items()) {
    if (!reference.contains(name)) fail(sigPath, "signature of unknown key " + name);
  }
  return keys;
}

// Splits "Only {qty} in {place}" into pieces; every brace must name an argument.
Pieces parsePieces(const std::string& text, const Key& key, const std::string& where) {
  Pieces pieces;
  std::string literal;
  for (std::size_t i = 0; i < text.size(); ++i) {
    const char c = text[i];
    if (c == '}') fail(where, key.name + ": a \"}\" without its \"{\"");
    if (c != '{') {
      literal += c;
      continue;
    }
    const std::size_t close = text.find('}', i);
    if (close == std::string::npos) fail(where, key.name + ": a \"{\" without its \"}\"");
    const std::string name = text.substr(i + 1, close - i - 1);
    const auto arg = std::find_if(key.args.begin(), key.args.end(), [&](const Arg& a) { return a.name == name; });
    if (arg == key.args.end()) fail(where, key.name + ": {" + name + "} is not an argument of this key");
    if (!literal.empty()) pieces.push_back({std::move(literal), -1});
    literal.clear();
    pieces.push_back({"", static_cast<int>(arg - key.args.begin())});
    i = close;
  }
  if (!literal.empty()) pieces.push_back({std::move(literal), -1});
  return pieces;
}

Value readValue(const Json& v, const Key& key, const std::string& where) {
  Value value;
  if (v.is_string()) {
    value.text = parsePieces(v.get<std::string>(), key, where);
    return value;
  }
  if (!v.is_object()) fail(where, key.name + ": the text is neither a string nor plural forms");
  if (key.args.size() != 1 || !key.args[0].whole) fail(where, key.name + ": plural forms need one whole-number argument");
  for (const auto& [form, text] : v.items()) {
    if (form != "zero" && form != "one" && form != "other") fail(where, key.name + ": unknown plural form " + form);
    if (!text.is_string()) fail(where, key.name + ": plural form " + form + " is not a string");
  }
  if (!v.contains("one") || !v.contains("other")) fail(where, key.name + ": plural forms need \"one\" and \"other\"");
  value.plural = true;
  value.text = parsePieces(v["other"], key, where);
  value.one = parsePieces(v["one"], key, where);
  if (v.contains("zero")) {
    value.hasZero = true;
    value.zero = parsePieces(v["zero"], key, where);
  }
  return value;
}

Language readLanguage(const std::string& code, const Json& file, const std::vector<Key>& keys, const std::string& path) {
  if (!file.is_object()) fail(path, "is not a JSON object");
  Language lang{code, {}};
  std::vector<std::string> missing;
  for (const Key& key : keys) {
    const auto it = file.find(key.name);
    if (it == file.end()) {
      missing.push_back(key.name);
      continue;
    }
    Value value = readValue(*it, key, path);
    if (key.args.empty() && value.plural) fail(path, key.name + ": a plain key cannot have plural forms");
    lang.values.push_back(std::move(value));
  }
  if (!missing.empty()) {
    std::string list;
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

// A C++ string literal of UTF-8 text; bytes outside printable ASCII as octal
// escapes, which never run into the characters that follow.
std::string literal(const std::string& text) {
  std::string out = "\"";
  for (const unsigned char c : text) {
    if (c == '"' || c == '\\') {
      out += '\\';
      out += static_cast<char>(c);
    } else if (c >= 0x20 && c < 0x7f && c != '?') {
      out += static_cast<char>(c);
    } else {
      char buf[5];
      std::snprintf(buf, sizeof buf, "\\%03o", c);
      out += buf;
    }
  }
  return out + "\"";
}

std::string className(const std::string& code) {
  std::string name = code;
  name[0] = static_cast<char>(std::toupper(static_cast<unsigned char>(name[0])));
  return "AppLocalizations" + name;
}

std::string parameters(const Key& key, bool named) {
  std::string out;
  for (std::size_t i = 0; i < key.args.size(); ++i) {
    if (i) out += ", ";
    out += key.args[i].whole ? "std::int64_t" : "std::string_view";
    if (named) out += " " + key.args[i].name;
  }
  return out;
}

std::string expression(const Pieces& pieces, const Key& key) {
  if (pieces.empty()) return "std::string()";
  if (pieces.size() == 1 && pieces[0].arg < 0) return "std::string(" + literal(pieces[0].text) + ")";
  std::string out = "joinPieces({";
  for (std::size_t i = 0; i < pieces.size(); ++i) {
    if (i) out += ", ";
    if (pieces[i].arg < 0) {
      out += literal(pieces[i].text);
    } else {
      const Arg& arg = key.args[static_cast<std::size_t>(pieces[i].arg)];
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

std::string membersFile(const std::vector<Key>& keys) {
  std::ostringstream o;
  o << kBanner;
  std::size_t plain = 0;
  for (const Key& key : keys) {
    if (key.args.empty()) o << "  const std::string& " << key.member << "() const noexcept { return plainTexts_[" << plain++ << "]; }\n";
  }
  for (const Key& key : keys) {
    if (!key.args.empty()) o << "  virtual std::string " << key.member << "(" << parameters(key, true) << ") const = 0;\n";
  }
  o << "  static constexpr std::size_t plainKeyCount = " << plain << ";\n";
  return o.str();
}

// Every plain key as `TAMVIO_L10N_PLAIN_KEY(member, "key")`, in key order, for
// code that must go over all of them (the catalogue's own tests).
std::string keyListFile(const std::vector<Key>& keys) {
  std::ostringstream o;
  o << kBanner;
  for (const Key& key : keys) {
    if (key.args.empty()) o << "TAMVIO_L10N_PLAIN_KEY(" << key.member << ", \"" << key.name << "\")\n";
  }
  return o.str();
}

std::string languageHeader(const std::string& code, const std::vector<Key>& keys) {
  std::ostringstream o;
  o << "#pragma once\n" << kBanner << "#include \"l10n/app_localizations.h\"\n\nnamespace tamvio::l10n {\n\n";
  o << "class " << className(code) << " final : public AppLocalizations {\npublic:\n";
  o << "  explicit " << className(code) << "(std::string_view locale = \"" << code << "\");\n";
  for (const Key& key : keys) {
    if (!key.args.empty()) o << "  std::string " << key.member << "(" << parameters(key, true) << ") const override;\n";
  }
  o << "};\n\n}  // namespace tamvio::l10n\n";
  return o.str();
}

std::string languageSource(const Language& lang, const std::vector<Key>& keys) {
  const std::string cls = className(lang.code);
  std::ostringstream o;
  o << kBanner << "#include \"l10n/app_localizations_" << lang.code << ".h\"\n\n#include <array>\n\n";
  o << "namespace tamvio::l10n {\n\nnamespace {\n\n";
  // The plain texts as constant data and one loop that makes the strings: an
  // initializer of a string per text costs the compiler far more than it
  // saves at run time.
  o << "using namespace std::string_view_literals;\n\n";
  o << "constexpr std::string_view plainLiterals[] = {\n";
  for (std::size_t i = 0; i < keys.size(); ++i) {
    if (keys[i].args.empty()) o << "    " << plainLiteral(lang.values[i].text) << ",  // " << keys[i].name << "\n";
  }
  o << "};\nstatic_assert(std::size(plainLiterals) == AppLocalizations::plainKeyCount);\n\n";
  o << "// Built on first use of the language; never changed afterwards.\n";
  o << "const std::string* plainTexts() {\n";
  o << "  static const std::array<std::string, AppLocalizations::plainKeyCount> texts = [] {\n";
  o << "    std::array<std::string, AppLocalizations::plainKeyCount> made;\n";
  o << "    for (std::size_t i = 0; i < made.size(); ++i) made[i] = std::string(plainLiterals[i]);\n";
  o << "    return made;\n  }();\n  return texts.data();\n}\n\n}  // namespace\n\n";
  o << cls << "::" << cls << "(std::string_view locale) : AppLocalizations(locale, plainTexts()) {}\n";
  for (std::size_t i = 0; i < keys.size(); ++i) {
    const Key& key = keys[i];
    if (key.args.empty()) continue;
    const Value& v = lang.values[i];
    o << "\nstd::string " << cls << "::" << key.member << "(" << parameters(key, true) << ") const {\n";
    // An argument that this language leaves out of its sentence is still taken.
    for (std::size_t a = 0; a < key.args.size(); ++a) {
      auto uses = [&](const Pieces& ps) { return std::any_of(ps.begin(), ps.end(), [&](const Piece& p) { return p.arg == static_cast<int>(a); }); };
      if (!uses(v.text) && !uses(v.one) && !uses(v.zero)) o << "  static_cast<void>(" << key.args[a].name << ");\n";
    }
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
  for (const auto& code : codes) o << "#include \"l10n/app_localizations_" << code << ".h\"\n";
  o << "\nnamespace tamvio::l10n::internal {\n\n";
  o << "std::unique_ptr<AppLocalizations> catalogueFor(std::string_view language) {\n";
  for (const auto& code : codes)
    o << "  if (language == \"" << code << "\") return std::make_unique<" << className(code) << ">();\n";
  o << "  return nullptr;\n}\n\n}  // namespace tamvio::l10n::internal\n";
  return o.str();
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 4) {
    std::cerr << "usage: l10n_gen <texts folder> <output folder> <reference language> [language...]\n";
    return 2;
  }
  const std::string textsDir = argv[1];
  const std::string outDir = argv[2];
  const std::vector<std::string> codes(argv + 3, argv + argc);
  try {
    const std::string refPath = textsDir + "/" + codes[0] + ".json";
    const std::string sigPath = textsDir + "/keys.json";
    const Json reference = readJson(refPath);
    const std::vector<Key> keys = readKeys(reference, readJson(sigPath), refPath, sigPath);
    std::vector<Language> languages;
    for (const auto& code : codes) {
      const std::string path = textsDir + "/" + code + ".json";
      languages.push_back(readLanguage(code, code == codes[0] ? reference : readJson(path), keys, path));
    }
    writeFile(outDir + "/app_localizations_members.inc", membersFile(keys));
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
