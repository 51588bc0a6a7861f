// The programs started from a test, with no display: vellumix-cli.exe given file names that are
// not well-formed UTF-16, as FILE and as -o's FILE, reads and writes exactly the name it was
// given, or refuses it, and never the decoy that a lossy conversion of the name would open
// instead; and both programs end with a write error, rather than retrying for ever, when their
// output takes nothing.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "tests/support/reference_b64.h"
#include "tests/win32/hostile_names.h"
#include "tests/win32/process.h"
#include "tests/win32/scratch_dir.h"

namespace {

// The line vellumix-cli prints for a file of these bytes.
std::string UriLine(std::string_view prefix, const std::string& bytes) {
  const auto enc = reference::Encode(reinterpret_cast<const std::uint8_t*>(bytes.data()),
                                     static_cast<std::int32_t>(bytes.size()));
  return std::string(prefix) + std::string(enc.begin(), enc.end()) + "\n";
}

// The prefix vellumix-cli gives the extension a name ends in: data:image/EXT;base64,, with the
// registered type for jpg (image/jpeg).
std::string PrefixOf(const std::wstring& name) {
  const std::wstring ext = ExtensionOf(name) == L"jpg" ? L"jpeg" : ExtensionOf(name);
  return "data:image/" + std::string(ext.begin(), ext.end()) + ";base64,";
}

class CliNames : public ::testing::Test {
 protected:
  void SetUp() override {
    cli_ = ProgramNamed(L"VELLUMIX_CLI_EXE");
    ASSERT_FALSE(cli_.empty()) << "VELLUMIX_CLI_EXE names no program";
  }
  std::wstring cli_;
};

// FILE with a hostile name beside its decoy: the named file's line when the system keeps such a
// name, else a refusal with nothing on standard output; the decoy's bytes never come out.
TEST_F(CliNames, FileIsReadUnderItsOwnName) {
  unsigned seed = 1;
  for (const HostileName& h : HostileNames()) {
    SCOPED_TRACE(h.what);
    ScratchDir files(L"名字");
    const auto [real, decoy] = Plant(files, h, seed++);
    ASSERT_TRUE(files.Has(Decoy(h.name)));
    const Finished done = RunProgram(cli_, {files.Native(h.name)});
    EXPECT_NE(done.out, UriLine(PrefixOf(h.name), decoy));
    if (files.Has(h.name)) {
      EXPECT_EQ(done.status, 0u) << done.err;
      EXPECT_EQ(done.out, UriLine(PrefixOf(h.name), real));
    } else {
      // The system keeps no such name (Wine refuses it): the file is not there to read.
      EXPECT_EQ(done.status, 1u);
      EXPECT_EQ(done.out, "");
      EXPECT_NE(done.err, "");
    }
  }
}

// -o with a hostile name beside its decoy: the output lands under exactly that name when the
// system keeps it, else the run is refused; the decoy keeps its bytes and nothing else is left
// in the folder.
TEST_F(CliNames, OutputIsWrittenUnderItsOwnName) {
  for (const HostileName& h : HostileNames()) {
    SCOPED_TRACE(h.what);
    ScratchDir files(L"名字");
    const std::string input = Bytes(90, 7);
    files.Write(L"in.png", input);
    const std::wstring target = h.name + L".txt";
    // Whether the system keeps such a name at all, asked with a file made and removed again.
    files.Write(target, "");
    const bool kept = files.Has(target);
    DeleteFileW(files.Native(target).c_str());
    files.Write(Decoy(target), "the decoy stays as it is");
    const Finished done = RunProgram(cli_, {L"-o", files.Native(target), files.Native(L"in.png")});
    EXPECT_EQ(done.out, "");
    EXPECT_EQ(files.Read(Decoy(target)), "the decoy stays as it is");
    std::vector<std::wstring> expected = {L"in.png", Decoy(target)};
    if (kept) {
      EXPECT_EQ(done.status, 0u) << done.err;
      EXPECT_EQ(files.Read(target), UriLine("data:image/png;base64,", input));
      expected.push_back(target);
    } else {
      EXPECT_EQ(done.status, 1u);
      EXPECT_NE(done.err, "");
      EXPECT_FALSE(files.Has(target));
    }
    std::vector<std::wstring> names = files.Names();
    std::sort(names.begin(), names.end());
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(names, expected) << "no temporary file left behind";
  }
}

// A message names a hostile name so that it cannot pass for its decoy: each unpaired surrogate
// is shown as its escape (\uD800), where the decoy's U+FFFD is shown as it is. Neither file is
// there, so the system's keeping such names or not makes no difference.
TEST_F(CliNames, MessagesTellANameFromItsDecoy) {
  for (const HostileName& h : HostileNames()) {
    SCOPED_TRACE(h.what);
    ScratchDir files(L"名字");
    const Finished named = RunProgram(cli_, {files.Native(h.name)});
    const Finished decoy = RunProgram(cli_, {files.Native(Decoy(h.name))});
    EXPECT_EQ(named.status, 1u);
    EXPECT_EQ(decoy.status, 1u);
    EXPECT_NE(named.err, decoy.err);
    EXPECT_NE(named.err.find("$'\\u"), std::string::npos) << named.err;
    EXPECT_EQ(named.err.find("\xef\xbf\xbd"), std::string::npos) << named.err;
    EXPECT_NE(decoy.err.find("\xef\xbf\xbd"), std::string::npos) << decoy.err;
  }
}

// A FILE that names a pipe is refused as one, when encoding and when decoding, and its server
// sees no connection come and go (which would take its one instance).
TEST(CliFiles, APipeIsRefusedAsOne) {
  const std::wstring cli = ProgramNamed(L"VELLUMIX_CLI_EXE");
  ASSERT_FALSE(cli.empty()) << "VELLUMIX_CLI_EXE names no program";
  const std::wstring name =
      L"\\\\.\\pipe\\vellumix-named-" + std::to_wstring(GetCurrentProcessId());
  const HANDLE server = CreateNamedPipeW(name.c_str(), PIPE_ACCESS_OUTBOUND,
                                         PIPE_TYPE_BYTE | PIPE_NOWAIT, 1, 4096, 4096, 0, nullptr);
  ASSERT_NE(server, INVALID_HANDLE_VALUE);
  for (const std::wstring mode : {L"", L"-d"}) {
    SCOPED_TRACE(mode.size());
    std::vector<std::wstring> args = {name};
    if (!mode.empty()) args.insert(args.begin(), mode);
    const Finished done = RunProgram(cli, args, {}, 20000);
    EXPECT_EQ(done.status, 1u);
    EXPECT_NE(done.err.find(": a pipe (FIFO), not an ordinary file"), std::string::npos)
        << done.err;
    // In no-wait mode, a server no client came to is told that it is still listening.
    EXPECT_FALSE(ConnectNamedPipe(server, nullptr));
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_PIPE_LISTENING)) << "a client came";
  }
  CloseHandle(server);
}

// -o onto a file with attributes: the file is replaced, as on Linux a file of mode 0444 is, and
// the new one keeps them (read-only, hidden, system, not indexed), with nothing left beside it.
// Each row's attributes are the ones the system kept when set on the old file (Wine keeps only
// some of them, where its file system lets it).
TEST(CliOutput, TheReplacementKeepsTheTargetsAttributes) {
  const std::wstring cli = ProgramNamed(L"VELLUMIX_CLI_EXE");
  ASSERT_FALSE(cli.empty()) << "VELLUMIX_CLI_EXE names no program";
  constexpr DWORD kKept = FILE_ATTRIBUTE_READONLY | FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_SYSTEM |
                          FILE_ATTRIBUTE_NOT_CONTENT_INDEXED;
  const DWORD rows[] = {0, FILE_ATTRIBUTE_READONLY, FILE_ATTRIBUTE_HIDDEN,
                        FILE_ATTRIBUTE_READONLY | FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_SYSTEM,
                        FILE_ATTRIBUTE_NOT_CONTENT_INDEXED};
  for (const DWORD attributes : rows) {
    SCOPED_TRACE(attributes);
    ScratchDir files(L"属性");
    const std::string input = Bytes(90, 3);
    files.Write(L"in.png", input);
    files.Write(L"out.uri", "old");
    const std::wstring target = files.Native(L"out.uri");
    ASSERT_TRUE(
        SetFileAttributesW(target.c_str(), attributes != 0 ? attributes : FILE_ATTRIBUTE_NORMAL));
    const DWORD before = GetFileAttributesW(target.c_str()) & kKept;
    if (attributes & FILE_ATTRIBUTE_READONLY) {
      ASSERT_NE(before & FILE_ATTRIBUTE_READONLY, 0u) << "the system keeps no read-only file";
    }
    const Finished done = RunProgram(cli, {L"-o", target, files.Native(L"in.png")});
    EXPECT_EQ(done.status, 0u) << done.err;
    EXPECT_EQ(files.Read(L"out.uri"), UriLine("data:image/png;base64,", input));
    EXPECT_EQ(GetFileAttributesW(target.c_str()) & kKept, before);
    std::vector<std::wstring> names = files.Names();
    std::sort(names.begin(), names.end());
    EXPECT_EQ(names, (std::vector<std::wstring>{L"in.png", L"out.uri"})) << "nothing left beside";
  }
}

// Standard output a pipe in no-wait mode that nobody reads: every write succeeds and takes
// nothing. Each program says it could not write and ends with status 1, where a loop that
// retries until everything is taken would never end.
TEST(Programs, OutputThatTakesNothingIsAWriteError) {
  ScratchDir files(L"管道");
  files.Write(L"图.png", Bytes(3000, 9));
  const struct {
    const char* what;
    const wchar_t* program;  // the environment variable that names it
    std::vector<std::wstring> args;
    std::string err;  // standard error begins with this
  } cases[] = {
      {"vellumix-cli FILE",
       L"VELLUMIX_CLI_EXE",
       {files.Native(L"图.png")},
       "vellumix-cli: write error: "},
      {"Vellumix.exe --help", L"VELLUMIX_EXE", {L"--help"}, "vellumix: write error: "},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    const std::wstring program = ProgramNamed(c.program);
    ASSERT_FALSE(program.empty());
    const std::wstring name =
        L"\\\\.\\pipe\\vellumix-" + std::to_wstring(GetCurrentProcessId()) + L"-" + c.program;
    const HANDLE server = CreateNamedPipeW(name.c_str(), PIPE_ACCESS_INBOUND,
                                           PIPE_TYPE_BYTE | PIPE_NOWAIT, 1, 4096, 4096, 0, nullptr);
    ASSERT_NE(server, INVALID_HANDLE_VALUE);
    SECURITY_ATTRIBUTES inherit{sizeof inherit, nullptr, TRUE};
    const HANDLE client =
        CreateFileW(name.c_str(), GENERIC_WRITE, 0, &inherit, OPEN_EXISTING, 0, nullptr);
    ASSERT_NE(client, INVALID_HANDLE_VALUE);
    DWORD mode = PIPE_NOWAIT;
    SetNamedPipeHandleState(client, &mode, nullptr, nullptr);
    // Filled first, so that even a short text finds no room.
    const std::string filler(4096, 'x');
    DWORD put = 1;
    for (int i = 0; i < 100000 && put > 0; ++i)
      WriteFile(client, filler.data(), static_cast<DWORD>(filler.size()), &put, nullptr);
    ASSERT_EQ(put, 0u) << "the pipe never filled";
    const Finished done = RunProgram(program, c.args, {.out = client}, 20000);
    CloseHandle(client);
    CloseHandle(server);
    EXPECT_EQ(done.status, 1u);
    EXPECT_EQ(done.err.substr(0, c.err.size()), c.err) << done.err;
  }
}

}  // namespace
