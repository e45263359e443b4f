// Checks of the Windows-only layer, run under Windows or wine. A plain
// program: it prints each failed check and ends with the count of checks
// passed and failed, non-zero when any failed.
#include <cstdio>
#include <string>
#include <vector>

#include "windows_layer.h"

namespace {

// Tallies shared by all the checks; main reads them once the groups have run.
int passed = 0;
int failed = 0;

// Counts and carries on after a failure, so one run reports every failed check. The text says what
// should hold, not what went wrong.
void check(bool ok, const char* what) {
  if (ok) {
    ++passed;
  } else {
    ++failed;
    std::printf("FAILED: %s\n", what);
  }
}

using tamvio::runner::ArgumentsAsUtf8;
using tamvio::runner::DarkTitleBarFor;
using tamvio::runner::ReadDword;
using tamvio::runner::WideToUtf8;

void wideText() {
  check(WideToUtf8(nullptr).empty(), "no text gives an empty text");
  check(WideToUtf8(L"").empty(), "an empty text stays empty");
  check(WideToUtf8(L"Tamvio 1.0") == "Tamvio 1.0", "ASCII passes unchanged");
  check(WideToUtf8(L"\u0928\u092e\u0938\u094d\u0924\u0947") == "\xe0\xa4\xa8\xe0\xa4\xae\xe0\xa4\xb8\xe0\xa5\x8d\xe0\xa4\xa4\xe0\xa5\x87",
        "Devanagari becomes its UTF-8 bytes");
  // The two units together encode one character beyond the 16-bit range, U+1F600, so four bytes
  // are expected rather than three for each half.
  const wchar_t pair[] = {0xD83D, 0xDE00, 0};
  check(WideToUtf8(pair) == "\xf0\x9f\x98\x80", "a surrogate pair becomes one four-byte character");
  // 0xD800 opens a pair, but 'b' cannot close it. The whole text is given up, including the valid
  // letters around it.
  const wchar_t unpaired[] = {L'a', 0xD800, L'b', 0};
  check(WideToUtf8(unpaired).empty(), "an unpaired surrogate gives an empty text");
  // Longer than the limit on purpose; each x is one byte in UTF-8, so the size of the result
  // equals the number of units read.
  std::wstring longest(40000, L'x');
  check(WideToUtf8(longest.c_str()).size() == 32767, "at most 32767 units are read");
}

void commandLine() {
  const auto arguments = ArgumentsAsUtf8(L"C:\\Apps\\billing.exe --flag \"two words\" \u0939\u093f");
  check(arguments == std::vector<std::string>{"--flag", "two words", "\xe0\xa4\xb9\xe0\xa4\xbf"},
        "arguments after the program name, quotes removed, in UTF-8");
  check(ArgumentsAsUtf8(L"billing.exe").empty(), "the program name is never an argument");
  // Passes only when this program itself is started with the single argument own-argument.
  const auto own = ArgumentsAsUtf8();
  check(own.size() == 1 && own[0] == "own-argument", "this process's own arguments");
}

void titleBar() {
  check(!DarkTitleBarFor(std::nullopt).has_value(), "an unreadable value changes nothing");
  check(DarkTitleBarFor(0u) == true, "apps in dark mode darken the title bar");
  check(DarkTitleBarFor(1u) == false, "apps in light mode keep it light");

  // A key of its own under the current user, so the real theme setting is not touched; it is
  // deleted at the end.
  const wchar_t* key = L"Software\\TamvioChecks";
  HKEY opened = nullptr;
  check(RegCreateKeyExW(HKEY_CURRENT_USER, key, 0, nullptr, 0, KEY_WRITE, nullptr, &opened, nullptr) == ERROR_SUCCESS,
        "a key for the checks");
  const DWORD zero = 0;
  RegSetValueExW(opened, L"AppsUseLightTheme", 0, REG_DWORD, reinterpret_cast<const BYTE*>(&zero), sizeof zero);
  // Four bytes: the digit and its terminator, two each. The text looks like a number, so only its
  // type can make ReadDword turn it down.
  RegSetValueExW(opened, L"Text", 0, REG_SZ, reinterpret_cast<const BYTE*>(L"0"), 4);
  RegCloseKey(opened);
  check(ReadDword(HKEY_CURRENT_USER, key, L"AppsUseLightTheme") == 0u, "a DWORD value is read");
  check(!ReadDword(HKEY_CURRENT_USER, key, L"Text").has_value(), "a value of another type is not");
  check(!ReadDword(HKEY_CURRENT_USER, key, L"Missing").has_value(), "a missing value is not");
  RegDeleteTreeW(HKEY_CURRENT_USER, key);
}

}  // namespace

int main() {
  wideText();
  commandLine();
  titleBar();
  std::printf("Windows layer checks: %d of %d passed\n", passed, passed + failed);
  return failed == 0 ? 0 : 1;
}
