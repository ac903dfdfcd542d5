// The JSON schema of riftlane-show(1) against the JSON the viewer writes:
// the key paths of the example match's document at each state of a turn,
// of a summary and of race pages, are the ones the page lists, so a key the viewer gains
// cannot be left out of the page, nor a key the page lists be gone.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <cctype>
#include <functional>
#include <map>
#include <set>

#include "example_match.h"
#include "host_movement.h"
#include "host_orders.h"
#include "support/json_reader.h"
#include "support/match_builder.h"
#include "support/phase_run.h"
#include "support/process_runner.h"

namespace {

using Paths = std::set<std::string>;

std::string Join(const std::string& base, const std::string& key) {
  return base.empty() ? key : base + "." + key;
}

// --- the page's schema -------------------------------------------------------

struct Token {
  char kind;  // '"' a string, 'w' a word or number, else the character itself
  std::string text;
};

std::vector<Token> Tokens(const std::string& text) {
  std::vector<Token> tokens;
  for (size_t i = 0; i < text.size();) {
    char c = text[i];
    if (std::isspace(static_cast<unsigned char>(c))) {
      i++;
    } else if (c == '"') {
      size_t end = text.find('"', i + 1);
      tokens.push_back({'"', text.substr(i + 1, end - i - 1)});
      i = end + 1;
    } else if (std::strchr("{}[]:,", c) != nullptr) {
      tokens.push_back({c, ""});
      i++;
    } else {
      size_t end = i;
      while (end < text.size() && (std::isalnum(static_cast<unsigned char>(text[end])) ||
                                   text[end] == '_' || text[end] == '/'))
        end++;
      if (end == i) end++;
      tokens.push_back({'w', text.substr(i, end - i)});
      i = end;
    }
  }
  return tokens;
}

// The schema's notation: objects and arrays as in JSON, a key a string
// followed by ':', a value written as its type or its alternatives ("entry",
// "exit" or null), and a word in capitals standing for the members or the
// object defined under that name after the document.
struct Schema {
  std::map<std::string, std::vector<Token>> defined;
  Paths paths;

  void Walk(const std::vector<Token>& tokens, std::vector<std::string> stack, std::string pending) {
    for (size_t i = 0; i < tokens.size(); i++) {
      const Token& t = tokens[i];
      std::string top = stack.empty() ? "" : stack.back();
      if (t.kind == '"' && i + 1 < tokens.size() && tokens[i + 1].kind == ':') {
        pending = Join(top, t.text);
        paths.insert(pending);
        i++;
      } else if (t.kind == '{') {
        stack.push_back(pending.empty() ? top : pending);
        pending.clear();
      } else if (t.kind == '[') {
        stack.push_back((pending.empty() ? top : pending) + "[]");
        pending.clear();
      } else if (t.kind == '}' || t.kind == ']') {
        if (!stack.empty()) stack.pop_back();
        pending.clear();
      } else if (t.kind == ',') {
        pending.clear();
      } else if (t.kind == 'w' && defined.count(t.text) != 0) {
        std::string base = pending.empty() ? top : pending;
        Walk(defined[t.text], {base}, base);
      }
    }
  }
};

// The .nf blocks of the page's JSON section, roff's escapes resolved.
std::vector<std::string> SchemaBlocks() {
  std::string page = ReadText(std::string(RIFTLANE_SOURCE_DIR) + "/man/riftlane-show.1");
  size_t start = page.find("\n.SH JSON\n");
  size_t end = page.find("\n.SH ", start + 1);
  std::vector<std::string> blocks;
  if (start == std::string::npos) return blocks;
  std::string section = page.substr(start, end - start);
  for (size_t at = 0; (at = section.find("\n.nf\n", at)) != std::string::npos;) {
    size_t stop = section.find("\n.fi\n", at);
    std::string block = section.substr(at + 5, stop - at - 5);
    for (size_t e; (e = block.find("\\-")) != std::string::npos;) block.erase(e, 1);
    blocks.push_back(block);
    at = stop;
  }
  return blocks;
}

// A block's document: its lines up to the first definition "NAME: ..." of
// a capital word; the definitions, of every block, follow the documents.
struct SchemaText {
  std::string document;
  std::map<std::string, std::vector<Token>> defined;
};
SchemaText ReadBlock(const std::string& block) {
  SchemaText text;
  std::string name;
  for (const std::string& line : SplitLines(block)) {
    size_t colon = line.find(':');
    bool defines = colon != std::string::npos && colon > 0 &&
                   std::all_of(line.begin(), line.begin() + colon,
                               [](char c) { return std::isupper(static_cast<unsigned char>(c)); });
    if (defines) name = line.substr(0, colon);
    std::string rest = defines ? line.substr(colon + 1) : line;
    if (name.empty()) {
      text.document += rest + "\n";
      continue;
    }
    std::vector<Token> more = Tokens(rest);
    std::vector<Token>& body = text.defined[name];
    body.insert(body.end(), more.begin(), more.end());
  }
  return text;
}

// The key paths of each block's document, with the definitions of all.
std::vector<Paths> SchemaPaths(const std::vector<std::string>& blocks) {
  std::vector<SchemaText> texts;
  Schema schema;
  for (const std::string& block : blocks) {
    texts.push_back(ReadBlock(block));
    schema.defined.insert(texts.back().defined.begin(), texts.back().defined.end());
  }
  std::vector<Paths> paths;
  for (const SchemaText& text : texts) {
    schema.paths.clear();
    schema.Walk(Tokens(text.document), {}, "");
    paths.push_back(schema.paths);
  }
  return paths;
}

// --- the viewer's documents ------------------------------------------------

void JsonPaths(const Json& value, const std::string& at, Paths& paths) {
  if (value.kind == Json::OBJECT) {
    for (const auto& [key, member] : value.fields) {
      paths.insert(Join(at, key));
      JsonPaths(member, Join(at, key), paths);
    }
  } else if (value.kind == Json::ARRAY) {
    for (const Json& item : value.items) JsonPaths(item, at + "[]", paths);
  }
}

void AddDocument(const std::vector<std::string>& args, Paths& paths) {
  FinishedProgram r = RunProgram(ShowBinaryPath(), args);
  Json doc;
  ASSERT_TRUE(ParseJson(r.out, doc)) << r.out << r.err;
  JsonPaths(doc, "", paths);
}

std::string Listed(const Paths& paths) {
  std::string text;
  for (const std::string& p : paths) text += "  " + p + "\n";
  return text;
}

void Phase(const std::string& dir, const std::string& option) {
  PhaseRun run = RunPhase(dir, option);
  ASSERT_EQ(run.process.exit_code, 0) << option << "\n" << run.process.output;
}

}  // namespace

// The notation read on a small schema, so that a fault of the reading
// cannot hide one of the page.
TEST(ShowJsonSchema, TheNotationIsReadAsThePageMeansIt) {
  const std::vector<std::string> blocks = {
      "{\n"
      "  \"a\": {\"b\": \"x\", \"y\" or null, \"c\": [int]},\n"
      "  \"d\": [{\"e\": int, R}], \"f\": P or null\n"
      "}\n"
      "R:   \"g\": string\n"
      "P:   {\"h\": [Q], \"i\": bool}\n",
      "{\"k\": [Q]}\n"
      "Q:   {\"j\": int}\n",
  };
  std::vector<Paths> paths = SchemaPaths(blocks);
  ASSERT_EQ(paths.size(), 2u);
  EXPECT_EQ(paths[0],
            (Paths{"a", "a.b", "a.c", "d", "d[].e", "d[].g", "f", "f.h", "f.h[].j", "f.i"}));
  EXPECT_EQ(paths[1], (Paths{"k", "k[].j"}));
}

TEST(ShowJsonSchema, ThePageListsEveryKeyTheViewerWritesAndNoOther) {
  std::vector<std::string> blocks = SchemaBlocks();
  ASSERT_EQ(blocks.size(), 3u) << "the document's schema, the summary's and a race page's";
  std::vector<Paths> pages = SchemaPaths(blocks);
  const Paths &page = pages[0], &page_summary = pages[1], &page_race = pages[2];
  ASSERT_TRUE(page.count("state.turn") && page.count("ships[].decision.base.planet"))
      << Listed(page);
  ASSERT_TRUE(page_summary.count("matches[].first_problem.file")) << Listed(page_summary);
  ASSERT_TRUE(page_race.count("ships[].decision.base.planet")) << Listed(page_race);

  std::string site = MakeTempDir();
  std::string dir = site + "match/", none = site + "none/";
  ASSERT_EQ(mkdir(dir.c_str(), 0755), 0);
  ASSERT_EQ(mkdir(none.c_str(), 0755), 0);
  ASSERT_TRUE(WriteExampleMatch(dir));
  Paths written, written_summary, written_race;
  const std::function<void()> kSteps[] = {
      [] {},
      [&] { Phase(dir, "/s"); },
      [&] {
        ASSERT_TRUE(ApplyOrdersLikeHost(dir));
        Phase(dir, "/b");
      },
      [&] {
        ASSERT_TRUE(MoveShipsLikeHost(dir));
        Phase(dir, "/a");
      },
  };
  for (const auto& step : kSteps) {
    step();
    AddDocument({"--json", dir, "wormholes", "status", "messages", "ships", "check"}, written);
    AddDocument({"--json", "summary", dir, none}, written_summary);
    for (const char* race : {"1", "4", "7"})
      AddDocument({"--json", dir, "race", race}, written_race);
  }
  // A file the viewer finds malformed, a journal cut short, a list whose
  // last line is cut short (a note of the check), and a folder that holds
  // no match.
  WriteBytes(dir + "Riftlane.Sta", Bytes(7, 0));
  WriteBytes(dir + "Riftlane.Jnl", Bytes(7, 0));
  for (const char* list : {"Wormhole.Ori", "Wormhole.Txt"})
    WriteText(dir + list, ReadText(dir + list) + "  100  200");
  AddDocument({"--json", dir, "status", "check"}, written);
  AddDocument({"--json", "summary", dir}, written_summary);
  AddDocument({"--json", dir, "race", "1"}, written_race);
  AddDocument({"--json", none}, written);
  // The largest match wants more wormholes than the 99 places: some are
  // left out.
  std::string large = site + "large/";
  ASSERT_EQ(mkdir(large.c_str(), 0755), 0);
  FinishedProgram made = RunProgram(std::string(RIFTLANE_BUILD_DIR) + "/make-bench-match", {large});
  ASSERT_EQ(made.exit_code, 0) << made.err;
  Phase(large, "/s");
  AddDocument({"--json", large, "wormholes"}, written);
  RemoveTree(site);

  const struct {
    const char* name;
    const Paths &page, &written;
  } kDocuments[] = {{"document", page, written},
                    {"summary", page_summary, written_summary},
                    {"race page", page_race, written_race}};
  for (const auto& d : kDocuments) {
    SCOPED_TRACE(d.name);
    Paths unlisted, unwritten;
    std::set_difference(d.written.begin(), d.written.end(), d.page.begin(), d.page.end(),
                        std::inserter(unlisted, unlisted.end()));
    std::set_difference(d.page.begin(), d.page.end(), d.written.begin(), d.written.end(),
                        std::inserter(unwritten, unwritten.end()));
    EXPECT_TRUE(unlisted.empty()) << "written, not in the page:\n" << Listed(unlisted);
    EXPECT_TRUE(unwritten.empty()) << "in the page, never written:\n" << Listed(unwritten);
  }
}
