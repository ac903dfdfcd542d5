// The power-cut layer of the tests' file table: after a cut a file holds what
// its last sync forced onto the disk, and the folder the entries of its last
// folder sync; what was only written is gone.
#include "support/crash_layer.h"

#include <gtest/gtest.h>

#include <functional>
#include <optional>
#include <string>

#include "platform/files.h"
#include "support/match_builder.h"

namespace {

const Bytes kOld = {1, 2, 3, 4, 5};
const Bytes kNew = {9, 8, 7};
const Bytes kLater = {6, 6, 6, 6, 6, 6, 6};

bool Write(BinaryFile& file, const Bytes& bytes) {
  return BinWrite(file, bytes.data(), static_cast<uint32_t>(bytes.size()));
}

struct Case {
  const char* what;
  // The steps on a folder that holds Old.Dat (kOld) before the layer meets it.
  std::function<void(MatchFolder&)> steps;
  const char* name;              // the file looked at
  std::optional<Bytes> written;  // what it holds before the cut (none: no file)
  std::optional<Bytes> kept;     // and after it
};

TEST(CrashLayer, CutLeavesWhatWasSyncedAndDropsTheRest) {
  auto rewrite = [](bool sync) {
    return [sync](MatchFolder& folder) {
      BinaryFile file;
      ASSERT_TRUE(BinCreate(file, folder, "Old.Dat"));
      ASSERT_TRUE(Write(file, kNew));
      if (sync) {
        ASSERT_TRUE(BinSync(file));
      }
      ASSERT_TRUE(BinClose(file));
    };
  };
  auto create = [](bool sync_file, bool sync_folder) {
    return [=](MatchFolder& folder) {
      BinaryFile file;
      ASSERT_TRUE(BinCreate(file, folder, "New.Dat"));
      ASSERT_TRUE(Write(file, kNew));
      if (sync_file) {
        ASSERT_TRUE(BinSync(file));
      }
      ASSERT_TRUE(BinClose(file));
      if (sync_folder) {
        ASSERT_TRUE(SyncFolderEntries(folder));
      }
    };
  };
  auto erase = [](bool sync_folder) {
    return [=](MatchFolder& folder) {
      ASSERT_TRUE(FileErase(folder, "Old.Dat"));
      if (sync_folder) {
        ASSERT_TRUE(SyncFolderEntries(folder));
      }
    };
  };
  const Case cases[] = {
      {"rewritten, not synced", rewrite(false), "Old.Dat", kNew, kOld},
      {"rewritten and synced", rewrite(true), "Old.Dat", kNew, kNew},
      {"written after its sync",
       [](MatchFolder& folder) {
         BinaryFile file;
         ASSERT_EQ(BinOpenExisting(file, folder, "Old.Dat"), OPEN_OK);
         ASSERT_TRUE(Write(file, kNew));
         ASSERT_TRUE(BinSync(file));
         ASSERT_TRUE(BinSeek(file, 0));
         ASSERT_TRUE(Write(file, kLater));
         ASSERT_TRUE(BinClose(file));
       },
       "Old.Dat", kLater, Bytes{9, 8, 7, 4, 5}},
      {"created, neither synced", create(false, false), "New.Dat", kNew, std::nullopt},
      {"created, the file synced", create(true, false), "New.Dat", kNew, std::nullopt},
      {"created, the folder synced", create(false, true), "New.Dat", kNew, Bytes()},
      {"created, both synced", create(true, true), "New.Dat", kNew, kNew},
      {"erased, folder not synced", erase(false), "Old.Dat", std::nullopt, kOld},
      {"erased, folder synced", erase(true), "Old.Dat", std::nullopt, std::nullopt},
      {"text lines synced, then more",
       [](MatchFolder& folder) {
         TextFile log;
         ASSERT_TRUE(TextOpenAppend(log, folder, "Old.Dat"));
         ASSERT_TRUE(TextWriteLine(log, "A"));
         ASSERT_TRUE(SyncText(log));
         ASSERT_TRUE(TextWriteLine(log, "B"));
         ASSERT_TRUE(TextClose(log));
       },
       "Old.Dat", Bytes{1, 2, 3, 4, 5, 'A', 13, 10, 'B', 13, 10},
       Bytes{1, 2, 3, 4, 5, 'A', 13, 10}},
  };
  for (const Case& c : cases) {
    std::string dir = MakeTempDir();
    WriteBytes(dir + "Old.Dat", kOld);
    CrashLayer crash;
    FileLayer layer;
    WrapWithCrash(layer, crash);
    MatchFolder folder;
    SetMatchFolder(folder, dir);
    folder.ops = &layer.ops;
    c.steps(folder);
    std::string path = dir + c.name;
    // Until the cut the files are as written.
    EXPECT_EQ(FileExists(path), c.written.has_value()) << c.what;
    if (c.written) {
      EXPECT_EQ(ReadBytes(path), *c.written) << c.what;
    }
    ASSERT_TRUE(PowerCut(crash)) << c.what;
    EXPECT_EQ(FileExists(path), c.kept.has_value()) << c.what;
    if (c.kept) {
      EXPECT_EQ(ReadBytes(path), *c.kept) << c.what;
    }
    // The file not looked at is as before.
    if (std::string(c.name) != "Old.Dat") {
      EXPECT_EQ(ReadBytes(dir + "Old.Dat"), kOld) << c.what;
    }
    RemoveTree(dir);
  }
}

// After a cut the layer starts afresh: what survived is on the disk, and the
// next cut keeps it, while it drops what the next run left unsynced.
TEST(CrashLayer, LayerServesTheNextRunAfterACut) {
  std::string dir = MakeTempDir();
  WriteBytes(dir + "Old.Dat", kOld);
  CrashLayer crash;
  FileLayer layer;
  WrapWithCrash(layer, crash);
  MatchFolder folder;
  SetMatchFolder(folder, dir);
  folder.ops = &layer.ops;
  BinaryFile file;
  ASSERT_TRUE(BinCreate(file, folder, "Old.Dat"));
  ASSERT_TRUE(Write(file, kNew));
  ASSERT_TRUE(BinSync(file));
  ASSERT_TRUE(BinClose(file));
  ASSERT_TRUE(PowerCut(crash));

  SetMatchFolder(folder, dir);  // the next run
  ASSERT_TRUE(BinCreate(file, folder, "Old.Dat"));
  ASSERT_TRUE(Write(file, kLater));
  ASSERT_TRUE(BinClose(file));
  ASSERT_TRUE(PowerCut(crash));
  EXPECT_EQ(ReadBytes(dir + "Old.Dat"), kNew);
  RemoveTree(dir);
}

}  // namespace
