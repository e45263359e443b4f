/*
 * Wraps a handful of Win32 calls so that failures come back as empty or missing values instead of
 * errors. Command lines are split by the system and each argument goes through the UTF-8
 * conversion; the title bar theme flows from a registry read through a pure decision to the window
 * attribute. The functions share no state.
 */
#include "windows_layer.h"

#include <dwmapi.h>
#include <fcntl.h>
#include <io.h>
#include <shellapi.h>

#include <cstdio>
#include <cwchar>
#include <iostream>

namespace tamvio::runner {

std::string WideToUtf8(const wchar_t* text) {
  if (text == nullptr) return {};
  const int length = static_cast<int>(wcsnlen(text, 32767));
  // The first call only measures. The length leaves out the terminator, so the size does too; an
  // empty text gives 0 here and takes the same way out as a failure.
  const int size = WideCharToMultiByte(CP_UTF8, WC_ERR_INVALID_CHARS, text, length, nullptr, 0, nullptr, nullptr);
  if (size == 0) return {};
  std::string utf8(static_cast<std::size_t>(size), '\0');
  if (WideCharToMultiByte(CP_UTF8, WC_ERR_INVALID_CHARS, text, length, utf8.data(), size, nullptr, nullptr) == 0) {
    return {};
  }
  return utf8;
}

std::vector<std::string> ArgumentsAsUtf8(const wchar_t* commandLine) {
  int count = 0;
  wchar_t** arguments = CommandLineToArgvW(commandLine, &count);
  if (arguments == nullptr) return {};
  std::vector<std::string> utf8;
  for (int i = 1; i < count; ++i) utf8.push_back(WideToUtf8(arguments[i]));  // not the program's own name
  // The array and its strings are one block, freed by one call after all of them are copied.
  LocalFree(arguments);
  return utf8;
}

std::vector<std::string> ArgumentsAsUtf8() { return ArgumentsAsUtf8(GetCommandLineW()); }

void OpenDebugConsole() {
  if (!AllocConsole()) return;
  FILE* reopened = nullptr;
  if (freopen_s(&reopened, "CONOUT$", "w", stdout) != 0) _dup2(_fileno(stdout), 1);
  if (freopen_s(&reopened, "CONOUT$", "w", stderr) != 0) _dup2(_fileno(stdout), 2);
  std::ios::sync_with_stdio();
}

void AttachConsole() {
  // The leading :: picks the system's function; without it this function would call itself.
  if (!::AttachConsole(ATTACH_PARENT_PROCESS) && IsDebuggerPresent()) OpenDebugConsole();
}

std::optional<DWORD> ReadDword(HKEY root, const wchar_t* subKey, const wchar_t* name) {
  DWORD value = 0;
  DWORD size = sizeof value;
  // The flag makes the call fail for values of other types, so the four bytes are never filled
  // from a text.
  if (RegGetValueW(root, subKey, name, RRF_RT_REG_DWORD, nullptr, &value, &size) != ERROR_SUCCESS) return std::nullopt;
  return value;
}

std::optional<bool> DarkTitleBarFor(std::optional<DWORD> appsUseLightTheme) {
  if (!appsUseLightTheme) return std::nullopt;
  return *appsUseLightTheme == 0;
}

void ApplyTitleBarTheme(HWND window) {
  const auto dark = DarkTitleBarFor(ReadDword(HKEY_CURRENT_USER,
                                              L"Software\\Microsoft\\Windows\\CurrentVersion\\Themes\\Personalize",
                                              L"AppsUseLightTheme"));
  if (!dark) return;  // the title bar keeps the system's own look
  const BOOL on = *dark ? TRUE : FALSE;
  constexpr DWORD immersiveDarkMode = 20;
  // The attribute is read as a four-byte BOOL, which is why the C++ bool is converted first. The
  // result is ignored: where the system refuses the attribute, the window simply keeps its look.
  DwmSetWindowAttribute(window, immersiveDarkMode, &on, sizeof on);
}

}  // namespace tamvio::runner
