// What cmake --install puts in place: the programs, stripped, the demo's
// tools, the manual pages, compressed, which render and list every error
// code with the program's own message, the licence, copyright, changelog,
// README and the bash completion, and nothing of the Debian package's own.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <cstring>
#include <filesystem>

#include "data/run_error.h"
#include "data/travel_codes.h"
#include "support/match_builder.h"
#include "support/process_runner.h"

namespace {

// True for a regular file, symbolic links followed, whose owner may execute it; a missing path
// gives false before info is read.
bool IsExecutable(const std::string& path) {
  struct stat info;
  return stat(path.c_str(), &info) == 0 && S_ISREG(info.st_mode) && (info.st_mode & S_IXUSR);
}

// The section names of an ELF file; empty when it is no 64-bit
// little-endian ELF file or its section table lies outside it.
std::vector<std::string> ElfSectionNames(const std::string& path) {
  Bytes elf = ReadBytes(path);
  // Reads a little-endian number of up to 8 bytes. It checks no bounds, so each caller first makes
  // sure that the range lies inside the file.
  auto get = [&elf](size_t at, size_t size) {
    uint64_t value = 0;
    for (size_t i = 0; i < size; i++) value |= static_cast<uint64_t>(elf[at + i]) << (8 * i);
    return value;
  };
  // The size test comes first because the header fields below reach up to byte 63. The magic is
  // split into two literals since the E would otherwise be read as another hex digit of \x7f.
  if (elf.size() < 64 ||
      std::memcmp(elf.data(),
                  "\x7f"
                  "ELF",
                  4) != 0 ||
      elf[4] != 2 || elf[5] != 1)
    return {};
  // From the ELF header: where the section table starts, the size and number of its entries, and
  // which entry describes the section names.
  uint64_t table = get(0x28, 8), entry_size = get(0x3a, 2), count = get(0x3c, 2),
           names_index = get(0x3e, 2);
  // An entry of at least 64 bytes covers the fields read below, and the index test keeps the
  // names' own entry within the table. A count of 0 fails here too.
  if (entry_size < 64 || names_index >= count || table + count * entry_size > elf.size()) return {};
  uint64_t names_header = table + names_index * entry_size;
  uint64_t names = get(names_header + 0x18, 8), names_size = get(names_header + 0x20, 8);
  if (names + names_size > elf.size()) return {};
  std::vector<std::string> sections;
  for (uint64_t k = 0; k < count; k++) {
    // An entry holds only an offset into the names. One offset out of range discards the whole
    // list instead of returning part of it.
    uint64_t name = get(table + k * entry_size, 4);
    if (name >= names_size) return {};
    sections.emplace_back(reinterpret_cast<const char*>(elf.data() + names + name));
  }
  return sections;
}

// An empty list has no section, so a file that could not be parsed looks stripped; callers
// therefore also ask for .text.
bool HasSection(const std::vector<std::string>& sections, const std::string& name) {
  return std::find(sections.begin(), sections.end(), name) != sections.end();
}

std::string Source(const std::string& file) {
  return std::string(RIFTLANE_SOURCE_DIR) + "/" + file;
}

// The page's text with font changes removed and roff's escapes resolved.
std::string PlainPage() {
  // Only the backslash escapes are resolved: \fB\-\-help\fR becomes --help. Requests such as .B
  // stay, because the error list is searched by them. Font names are taken as one letter, and an
  // escape other than \f, \- and \e is dropped with its letter.
  std::string roff = ReadText(std::string(RIFTLANE_SOURCE_DIR) + "/man/riftlane.1"), plain;
  for (size_t i = 0; i < roff.size(); i++) {
    if (roff[i] == '\\' && i + 1 < roff.size()) {
      char next = roff[i + 1];
      if (next == 'f' && i + 2 < roff.size()) {
        // Steps to the font letter; the loop's own increment then passes it.
        i += 2;
        continue;
      }
      if (next == '-') plain.push_back('-');
      if (next == 'e') plain.push_back('\\');
      i++;
      continue;
    }
    plain.push_back(roff[i]);
  }
  return plain;
}

}  // namespace

TEST(Install, ProgramsAndManPageInTheirPlaces) {
  std::string prefix = MakeTempDir();
  FinishedProgram install =
      RunProgram(RIFTLANE_CMAKE, {"--install", RIFTLANE_BUILD_DIR, "--prefix", prefix});
  ASSERT_EQ(install.exit_code, 0) << install.out << install.err;
  std::string bin = prefix + "/" + RIFTLANE_INSTALL_BINDIR + "/";
  std::string man1 = prefix + "/" + RIFTLANE_INSTALL_MANDIR + "/man1/";
  std::string doc = prefix + "/" + RIFTLANE_INSTALL_DOCDIR + "/";
  for (const char* program :
       {"riftlane", "riftlane-show", "riftlane-make-example", "riftlane-host-standin"})
    EXPECT_TRUE(IsExecutable(bin + program)) << program;
  const struct {
    std::string installed, source;
    bool compressed;
  } kCopies[] = {
      {man1 + "riftlane.1.gz", "man/riftlane.1", true},
      {man1 + "riftlane-show.1.gz", "man/riftlane-show.1", true},
      {man1 + "riftlane-make-example.1.gz", "man/riftlane-make-example.1", true},
      {man1 + "riftlane-host-standin.1.gz", "man/riftlane-host-standin.1", true},
      {doc + "changelog.gz", "packaging/deb/changelog", true},
      {doc + "copyright", "packaging/deb/copyright", false},
      {doc + "LICENSE", "LICENSE", false},
      {doc + "README.md", "README.md", false},
  };
  // The bash completion under each program's name; lintian's override is
  // the Debian package's alone.
  std::string completions = prefix + "/share/bash-completion/completions/";
  std::string completion = ReadText(std::string(RIFTLANE_BUILD_DIR) + "/riftlane.bash-completion");
  EXPECT_NE(completion.find("complete -F _riftlane_show riftlane-show"), std::string::npos);
  for (const char* program : {"riftlane", "riftlane-show"})
    EXPECT_EQ(ReadText(completions + program), completion) << program;
  EXPECT_FALSE(std::filesystem::exists(prefix + "/share/lintian")) << "a Debian file installed";
  for (const auto& copy : kCopies) {
    std::string source = ReadText(Source(copy.source));
    EXPECT_FALSE(source.empty()) << copy.source;
    if (!copy.compressed) {
      EXPECT_EQ(ReadText(copy.installed), source) << copy.installed;
      continue;
    }
    FinishedProgram unpacked = RunProgram("gzip", {"-dc", copy.installed});
    EXPECT_EQ(unpacked.exit_code, 0) << copy.installed << ": " << unpacked.err;
    EXPECT_EQ(unpacked.out, source) << copy.installed;
  }
  FinishedProgram help = RunProgram(bin + "riftlane-show", {"--help"});
  EXPECT_EQ(help.exit_code, 0);

  if (RunProgram("sh", {"-c", "command -v man"}).exit_code != 0) {
    RemoveTree(prefix);
    GTEST_SKIP() << "man is not installed here: the page was installed but not rendered";
  }
  const struct {
    const char* page;
    std::vector<const char*> headings;
  } kPages[] = {
      {"riftlane.1",
       {"NAME", "SYNOPSIS", "OPTIONS", "FILES", "EXIT STATUS", "DIAGNOSTICS", "EXAMPLES"}},
      {"riftlane-show.1", {"NAME", "SYNOPSIS", "DESCRIPTION"}},
      {"riftlane-make-example.1", {"NAME", "SYNOPSIS", "EXIT STATUS"}},
      {"riftlane-host-standin.1", {"NAME", "SYNOPSIS", "EXIT STATUS"}},
  };
  setenv("MANWIDTH", "80", 1);
  for (const auto& page : kPages) {
    FinishedProgram shown = RunProgram("man", {"--warnings", "-l", man1 + page.page + ".gz"});
    EXPECT_EQ(shown.exit_code, 0) << page.page << ": " << shown.err;
    EXPECT_EQ(shown.err, "") << page.page;  // no roff warnings
    for (const char* heading : page.headings)
      EXPECT_NE(std::find(shown.out_lines.begin(), shown.out_lines.end(), heading),
                shown.out_lines.end())
          << page.page << ": " << heading;
  }
  unsetenv("MANWIDTH");
  RemoveTree(prefix);
}

// The build keeps its symbols for debugging; the installed programs do not.
TEST(Install, ProgramsAreStripped) {
  std::string prefix = MakeTempDir();
  FinishedProgram install =
      RunProgram(RIFTLANE_CMAKE, {"--install", RIFTLANE_BUILD_DIR, "--prefix", prefix});
  ASSERT_EQ(install.exit_code, 0) << install.out << install.err;
  // The unstripped build is read by the same parser first, which shows that it can see a symbol
  // table where there is one.
  std::vector<std::string> built = ElfSectionNames(std::string(RIFTLANE_BUILD_DIR) + "/riftlane");
  ASSERT_TRUE(HasSection(built, ".text"));
  EXPECT_TRUE(HasSection(built, ".symtab"));  // else nothing here shows a strip
  for (const char* program :
       {"riftlane", "riftlane-show", "riftlane-make-example", "riftlane-host-standin"}) {
    std::vector<std::string> sections =
        ElfSectionNames(prefix + "/" + RIFTLANE_INSTALL_BINDIR + "/" + program);
    // Without this check an unreadable program would pass the two absence checks below.
    EXPECT_TRUE(HasSection(sections, ".text")) << program;
    EXPECT_FALSE(HasSection(sections, ".symtab")) << program;
    EXPECT_FALSE(HasSection(sections, ".debug_info")) << program;
  }
  RemoveTree(prefix);
}

// Every code of the error table appears in the page with its message as the
// program shows it, so the page cannot drift from the table.
TEST(Install, ManPageListsEveryErrorMessage) {
  std::string page = PlainPage();
  int listed = 0, on_page = 0;
  for (int code = 1; code <= 254; code++) {
    // Counts the page's entries whether or not the table knows the code. The newline ends the
    // number, so 2 does not match the entry of 27.
    on_page += page.find(".B " + std::to_string(code) + "\n") != std::string::npos;
    // The file name is the one the page prints in messages that name a file.
    std::string message = ErrorMessage(static_cast<int16_t>(code), "PlayerN.TRN");
    // This fallback text marks a code the table lacks; such a code must not be on the page either,
    // which the two counts settle at the end.
    if (message == "Error " + std::to_string(code) + ": This error is not documented.") continue;
    listed++;
    // The message must start on the line right after its code, so a message under the wrong number
    // fails.
    EXPECT_NE(page.find(".B " + std::to_string(code) + "\n" + message), std::string::npos)
        << code << ": " << message;
  }
  // If every code fell back to the undocumented text, nothing would be compared and both counts
  // could agree at 0; this floor rules that out.
  EXPECT_GT(listed, 40);
  // Nor does the page list a code that the table has lost.
  EXPECT_EQ(on_page, listed);
  // 255 lies outside the loop and in neither count; only its entry is required, not a message.
  EXPECT_NE(page.find(".B 255\n"), std::string::npos);
}

// Every friendly code of the table is on the page with its meaning, and the
// page lists no code the table lacks.
TEST(Install, ManPageListsEveryFriendlyCode) {
  std::string page = PlainPage();
  size_t from = page.find(".SH FRIENDLY CODES\n"), to = page.find(".SH", from + 1);
  ASSERT_NE(from, std::string::npos);
  std::string section = page.substr(from, to - from);
  for (int i = 0; i < kFriendlyCodeCount; i++) {
    const FriendlyCodeInfo& fc = kFriendlyCodes[i];
    EXPECT_NE(section.find(std::string(".B ") + fc.code + "\n" + fc.meaning + "\n"),
              std::string::npos)
        << fc.code;
  }
  size_t entries = 0;
  for (size_t at = section.find(".TP\n"); at != std::string::npos;
       at = section.find(".TP\n", at + 1))
    entries++;
  EXPECT_EQ(entries, static_cast<size_t>(kFriendlyCodeCount));
}
