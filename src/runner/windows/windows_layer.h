#pragma once
// The few calls the Windows program makes to the system itself, apart from
// Qt: its command line as UTF-8 texts, wide text to UTF-8, a console for
// debugging, and the title bar that follows the user's light or dark app
// theme. Built only for Windows, by its own cross-compiler.
#include <windows.h>

#include <optional>
#include <string>
#include <vector>

namespace tamvio::runner {

// UTF-16 text (at most 32767 units are read) as UTF-8; empty for none, for
// invalid UTF-16 such as an unpaired surrogate, and on any failure.
std::string WideToUtf8(const wchar_t* text);

// The arguments of a command line after the program name, as UTF-8 texts;
// none when the line cannot be split.
std::vector<std::string> ArgumentsAsUtf8(const wchar_t* commandLine);
// The same for this process's own command line.
std::vector<std::string> ArgumentsAsUtf8();

// A new console receiving the standard output and error streams, for a
// program started under a debugger without a console of its own.
void OpenDebugConsole();
// Attaches to the parent's console; when there is none and a debugger is
// present, opens a console of its own.
void AttachConsole();

// A DWORD value of the registry; none when it is missing or of another type.
std::optional<DWORD> ReadDword(HKEY root, const wchar_t* subKey, const wchar_t* name);
// Whether the title bar is to be dark, given the "AppsUseLightTheme" value:
// dark for 0, light for anything else, unchanged (none) when it cannot be read.
std::optional<bool> DarkTitleBarFor(std::optional<DWORD> appsUseLightTheme);
// Darkens or lightens the window's title bar after the user's app theme; reads
// the registry and writes nothing there.
void ApplyTitleBarTheme(HWND window);

}  // namespace tamvio::runner
