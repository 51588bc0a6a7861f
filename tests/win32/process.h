// The build's own programs started from a test: a wide command line, so that every argument
// reaches the program as the system holds it, with standard output and error caught.
#pragma once

#include <string>
#include <vector>

#include "platform/win32_api.h"

// The program an environment variable names (ctest sets it to the build's .exe), as a full
// Windows path; empty when the variable is unset. Under Wine the build's path is a Unix one,
// which the current folder's drive (Z:, the whole Unix tree) spells out.
inline std::wstring ProgramNamed(const wchar_t* variable) {
  std::wstring value(32768, L'\0');
  const DWORD n = GetEnvironmentVariableW(variable, value.data(), static_cast<DWORD>(value.size()));
  if (n == 0 || n >= value.size()) return {};
  value.resize(n);
  std::wstring full(32768, L'\0');
  const DWORD m =
      GetFullPathNameW(value.c_str(), static_cast<DWORD>(full.size()), full.data(), nullptr);
  if (m == 0 || m >= full.size()) return {};
  full.resize(m);
  return full;
}

// One argument as the C runtime and CommandLineToArgvW read it back: in quotes, with a quote
// and the backslashes before it (or before the closing quote) escaped.
inline std::wstring Quoted(const std::wstring& arg) {
  std::wstring out = L"\"";
  std::size_t backslashes = 0;
  for (const wchar_t c : arg) {
    if (c == L'\\') {
      ++backslashes;
      continue;
    }
    out.append(c == L'"' ? backslashes * 2 + 1 : backslashes, L'\\');
    backslashes = 0;
    out += c;
  }
  out.append(backslashes * 2, L'\\');
  return out + L'"';
}

// A file for a child's output, inherited by it and deleted when closed.
inline HANDLE OutputFile() {
  wchar_t folder[MAX_PATH], name[MAX_PATH];
  GetTempPathW(MAX_PATH, folder);
  GetTempFileNameW(folder, L"vx", 0, name);
  SECURITY_ATTRIBUTES inherit{sizeof inherit, nullptr, TRUE};
  return CreateFileW(name, GENERIC_READ | GENERIC_WRITE,
                     FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, &inherit,
                     CREATE_ALWAYS, FILE_ATTRIBUTE_TEMPORARY | FILE_FLAG_DELETE_ON_CLOSE, nullptr);
}

// Everything written to an output file, read from its start; closes (and so deletes) it.
inline std::string TakeOutput(HANDLE file) {
  std::string bytes;
  SetFilePointer(file, 0, nullptr, FILE_BEGIN);
  char buffer[1 << 16];
  DWORD got = 0;
  while (ReadFile(file, buffer, sizeof buffer, &got, nullptr) && got > 0) bytes.append(buffer, got);
  CloseHandle(file);
  return bytes;
}

// A started program: its process, and its output files until it is waited for.
struct Child {
  PROCESS_INFORMATION process{};
  HANDLE out = INVALID_HANDLE_VALUE, err = INVALID_HANDLE_VALUE;
  bool started = false;
};

// Where a started program's standard output and error go.
struct Streams {
  bool caught = true;    // into files read back when it ends; else no standard handle at all,
                         // as a program started from the desktop has none
  HANDLE out = nullptr;  // standard output into this handle instead, inherited (error is caught)
};

// Starts program with the arguments and the creation flags, standard input empty.
inline Child StartProgram(const std::wstring& program, const std::vector<std::wstring>& args,
                          DWORD flags = 0, Streams streams = {}) {
  Child child;
  std::wstring command = Quoted(program);
  for (const std::wstring& arg : args) command += L" " + Quoted(arg);
  if (streams.caught) {
    if (streams.out == nullptr) child.out = OutputFile();
    child.err = OutputFile();
  }
  STARTUPINFOW si{};
  si.cb = sizeof si;
  si.dwFlags = STARTF_USESTDHANDLES;
  si.hStdInput = nullptr;
  si.hStdOutput = !streams.caught ? nullptr : streams.out != nullptr ? streams.out : child.out;
  si.hStdError = streams.caught ? child.err : nullptr;
  child.started = CreateProcessW(program.c_str(), command.data(), nullptr, nullptr, streams.caught,
                                 flags, nullptr, nullptr, &si, &child.process) != 0;
  return child;
}

// How a program ended: its exit status and what it wrote (status 259, STILL_ACTIVE, when it
// had to be stopped).
struct Finished {
  DWORD status = STILL_ACTIVE;
  std::string out, err;
};

// Waits for the child to end, stopping it after timeout_ms; what it left.
inline Finished WaitForProgram(Child& child, DWORD timeout_ms = 60000) {
  Finished done;
  if (child.started) {
    if (WaitForSingleObject(child.process.hProcess, timeout_ms) != WAIT_OBJECT_0) {
      TerminateProcess(child.process.hProcess, STILL_ACTIVE);
      WaitForSingleObject(child.process.hProcess, INFINITE);
    }
    GetExitCodeProcess(child.process.hProcess, &done.status);
    CloseHandle(child.process.hProcess);
    CloseHandle(child.process.hThread);
  }
  if (child.out != INVALID_HANDLE_VALUE) done.out = TakeOutput(child.out);
  if (child.err != INVALID_HANDLE_VALUE) done.err = TakeOutput(child.err);
  return done;
}

// Runs program to its end, stopping it after timeout_ms.
inline Finished RunProgram(const std::wstring& program, const std::vector<std::wstring>& args,
                           Streams streams = {}, DWORD timeout_ms = 60000) {
  Child child = StartProgram(program, args, 0, streams);
  return WaitForProgram(child, timeout_ms);
}
