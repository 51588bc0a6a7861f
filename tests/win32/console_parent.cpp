// A console program that starts another one with no standard handle, as a command prompt starts
// a GUI program, then writes what the other left in the console, as UTF-8, to a file:
//   console_parent [--output] OUTPUT PROGRAM ARGS...
// With --output the program's standard output is the console itself, as a command prompt gives
// a console program. Its exit status is the program's, or 125 when it could not be run.
#include <string>
#include <vector>

#include "tests/win32/process.h"

int wmain(int argc, wchar_t** argv) {
  const bool to_console = argc > 1 && std::wstring(argv[1]) == L"--output";
  if (to_console) {
    --argc;
    ++argv;
  }
  if (argc < 3) return 125;
  // A console of its own, with a screen buffer to read back.
  FreeConsole();
  if (!AllocConsole()) return 125;
  SECURITY_ATTRIBUTES inherit{sizeof inherit, nullptr, TRUE};
  const HANDLE console =
      CreateFileW(L"CONOUT$", GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE,
                  &inherit, OPEN_EXISTING, 0, nullptr);
  wchar_t program[32768];
  const DWORD n = GetFullPathNameW(argv[2], 32768, program, nullptr);
  if (console == INVALID_HANDLE_VALUE || n == 0 || n >= 32768) return 125;
  std::vector<std::wstring> args(argv + 3, argv + argc);
  Child child = StartProgram(program, args, 0,
                             to_console ? Streams{.out = console} : Streams{.caught = false});
  if (!child.started) return 125;
  const DWORD status = WaitForProgram(child, 30000).status;

  CONSOLE_SCREEN_BUFFER_INFO info{};
  GetConsoleScreenBufferInfo(console, &info);
  std::wstring screen(static_cast<std::size_t>(info.dwSize.X) * info.dwSize.Y, L' ');
  DWORD got = 0;
  ReadConsoleOutputCharacterW(console, screen.data(), static_cast<DWORD>(screen.size()), {0, 0},
                              &got);
  screen.resize(got);
  const int bytes = WideCharToMultiByte(CP_UTF8, 0, screen.data(), static_cast<int>(screen.size()),
                                        nullptr, 0, nullptr, nullptr);
  std::string utf8(static_cast<std::size_t>(bytes), '\0');
  WideCharToMultiByte(CP_UTF8, 0, screen.data(), static_cast<int>(screen.size()), utf8.data(),
                      bytes, nullptr, nullptr);
  const HANDLE out = CreateFileW(argv[1], GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS,
                                 FILE_ATTRIBUTE_NORMAL, nullptr);
  DWORD done = 0;
  if (out == INVALID_HANDLE_VALUE ||
      !WriteFile(out, utf8.data(), static_cast<DWORD>(utf8.size()), &done, nullptr))
    return 125;
  CloseHandle(out);
  return static_cast<int>(status);
}
