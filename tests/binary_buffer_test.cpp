// The buffer of binary files: reads and writes of records reach the disk in
// blocks, yet every operation sees the bytes as if each had gone straight
// through, failures surface at the operation that suffers them, and the
// fault seam sees the calls that reach the system, no read the buffer serves.
#include <gtest/gtest.h>

#include <cerrno>

#include "platform/files.h"
#include "support/fault_plan.h"
#include "support/match_builder.h"
#include "support/system_faults.h"

namespace {

struct Scratch {
  std::string dir = MakeTempDir();
  ~Scratch() { RemoveTree(dir); }
  std::string Path(const std::string& name) const { return dir + name; }
};

Bytes Pattern(size_t size) {
  Bytes b(size);
  for (size_t i = 0; i < size; i++) b[i] = static_cast<uint8_t>((i * 7 + 3) % 251);
  return b;
}

// The scratch folder, its table counted by a fault plan.
class BinaryBuffer : public ::testing::Test {
 protected:
  void SetUp() override {
    WrapWithFaults(fault_layer, faults);
    SetMatchFolder(folder, scratch.dir);
    folder.ops = &fault_layer.ops;
  }
  FileFaultPlan faults;
  FileLayer fault_layer;
  Scratch scratch;
  MatchFolder folder;
};

}  // namespace

// Records of Ship.Hst size, read one by one behind the header, arrive byte
// for byte across the buffer's block borders, and a short read at the end
// still fails.
TEST_F(BinaryBuffer, RecordReadsAcrossBlocksAndShortReadAtTheEnd) {
  Bytes data = Pattern(2 + 500 * 107);
  WriteBytes(scratch.Path("Ship.Hst"), data);
  BinaryFile file;
  ASSERT_EQ(BinOpenExisting(file, folder, "Ship.Hst"), OPEN_OK);
  ASSERT_TRUE(BinSeek(file, 2));
  for (int k = 0; k < 500; k++) {
    uint8_t record[107];
    ASSERT_TRUE(BinRead(file, record, 107)) << k;
    ASSERT_EQ(Bytes(record, record + 107),
              Bytes(data.begin() + 2 + 107 * k, data.begin() + 2 + 107 * (k + 1)))
        << "record " << k + 1;
  }
  uint8_t extra[1];
  EXPECT_FALSE(BinRead(file, extra, 1));
  EXPECT_TRUE(BinClose(file));
}

// Seeks inside and outside the bytes read ahead, and a read larger than the
// buffer that starts inside them.
TEST_F(BinaryBuffer, SeeksAndLargeReadsSeeTheFileAsItIs) {
  Bytes data = Pattern(20000);
  WriteBytes(scratch.Path("Mess.Ext"), data);
  BinaryFile file;
  ASSERT_EQ(BinOpenExisting(file, folder, "Mess.Ext"), OPEN_OK);
  struct Step {
    uint32_t at, count;
  };
  const Step steps[] = {{0, 10},     {5, 3},    {4000, 200}, {100, 9000},
                        {19990, 10}, {3, 4093}, {0, 20000}};
  for (const Step& s : steps) {
    Bytes got(s.count);
    ASSERT_TRUE(BinSeek(file, s.at));
    ASSERT_TRUE(BinRead(file, got.data(), s.count)) << s.at;
    EXPECT_EQ(got, Bytes(data.begin() + s.at, data.begin() + s.at + s.count)) << s.at;
  }
  Bytes past(11);
  ASSERT_TRUE(BinSeek(file, 19990));
  EXPECT_FALSE(BinRead(file, past.data(), 11));
}

// The buffer is made by the first small read alone (a file written, or read
// in pieces larger than the buffer, has none), and kept when the object
// takes up another file: that file's reads never see the bytes held of the
// first one.
TEST_F(BinaryBuffer, MadeByTheFirstSmallReadAndNeverServesAnEarlierFile) {
  Bytes first = Pattern(9000);
  Bytes second(9000, 0x11);
  WriteBytes(scratch.Path("Mess.Ext"), first);
  WriteBytes(scratch.Path("MessPnt.Ext"), second);
  BinaryFile file;
  ASSERT_EQ(BinOpenExisting(file, folder, "Mess.Ext"), OPEN_OK);
  ASSERT_TRUE(BinWrite(file, first.data(), 10));
  Bytes large(kBinaryBufferSize);
  ASSERT_TRUE(BinRead(file, large.data(), kBinaryBufferSize));
  EXPECT_EQ(large, Bytes(first.begin() + 10, first.begin() + 10 + kBinaryBufferSize));
  EXPECT_FALSE(file.buffer) << "no small read yet";
  uint8_t record[8];
  ASSERT_TRUE(BinSeek(file, 100));
  ASSERT_TRUE(BinRead(file, record, 8));
  EXPECT_EQ(Bytes(record, record + 8), Bytes(first.begin() + 100, first.begin() + 108));
  ASSERT_TRUE(file.buffer) << "the small read reads ahead";
  ASSERT_TRUE(BinClose(file));

  ASSERT_EQ(BinOpenExisting(file, folder, "MessPnt.Ext"), OPEN_OK);
  ASSERT_TRUE(BinSeek(file, 100));
  ASSERT_TRUE(BinRead(file, record, 8));
  EXPECT_EQ(Bytes(record, record + 8), Bytes(8, 0x11));
  ASSERT_TRUE(BinClose(file));
}

// A write lands at the program's position, not where read-ahead left the
// handle, and reads after it see the written bytes, with and without a seek.
TEST_F(BinaryBuffer, ReadAfterWriteAndWriteAfterRead) {
  Bytes data = Pattern(10000);
  WriteBytes(scratch.Path("MessPnt.Ext"), data);
  BinaryFile file;
  ASSERT_EQ(BinOpenExisting(file, folder, "MessPnt.Ext"), OPEN_OK);
  uint8_t two[2];
  ASSERT_TRUE(BinRead(file, two, 2));  // reads ahead a whole block
  const uint8_t mark[3] = {0xAA, 0xBB, 0xCC};
  ASSERT_TRUE(BinWrite(file, mark, 3));  // at byte 2
  uint8_t next[4];
  ASSERT_TRUE(BinRead(file, next, 4));  // bytes 5 to 8, as on disk
  EXPECT_EQ(Bytes(next, next + 4), Bytes(data.begin() + 5, data.begin() + 9));
  ASSERT_TRUE(BinSeek(file, 0));
  uint8_t head[6];
  ASSERT_TRUE(BinRead(file, head, 6));
  EXPECT_EQ(Bytes(head, head + 6), (Bytes{data[0], data[1], 0xAA, 0xBB, 0xCC, data[5]}));
  ASSERT_TRUE(BinSeek(file, 8000));
  ASSERT_TRUE(BinWrite(file, mark, 3));
  // A write larger than the buffer replaces bytes that were read ahead.
  Bytes large(kBinaryBufferSize + 10, 0x5E);
  ASSERT_TRUE(BinSeek(file, 3000));
  ASSERT_TRUE(BinRead(file, two, 2));
  ASSERT_TRUE(BinSeek(file, 3000));
  ASSERT_TRUE(BinWrite(file, large.data(), static_cast<uint32_t>(large.size())));
  ASSERT_TRUE(BinSeek(file, 3001));
  ASSERT_TRUE(BinRead(file, two, 2));
  EXPECT_EQ(Bytes(two, two + 2), (Bytes{0x5E, 0x5E}));
  ASSERT_TRUE(BinClose(file));

  Bytes expected = data;
  std::fill(expected.begin() + 3000, expected.begin() + 3000 + large.size(), 0x5E);
  expected[2] = expected[8000] = 0xAA;
  expected[3] = expected[8001] = 0xBB;
  expected[4] = expected[8002] = 0xCC;
  EXPECT_EQ(ReadBytes(scratch.Path("MessPnt.Ext")), expected);
}

// The file grows by its writes: its size counts them, and a seek beyond the
// end leaves a gap of zero bytes.
TEST_F(BinaryBuffer, SizeAfterWritesAndSeekBeyondTheEnd) {
  BinaryFile file;
  ASSERT_TRUE(BinCreate(file, folder, "Riftlane.Sta"));
  Bytes data = Pattern(1000);
  for (int i = 0; i < 10; i++) ASSERT_TRUE(BinWrite(file, data.data() + 100 * i, 100));
  uint32_t size = 0;
  ASSERT_TRUE(BinSize(file, size));
  EXPECT_EQ(size, 1000u);
  ASSERT_TRUE(BinSeek(file, 70000));
  const uint8_t two[2] = {13, 10};
  ASSERT_TRUE(BinWrite(file, two, 2));
  ASSERT_TRUE(BinSize(file, size));
  EXPECT_EQ(size, 70002u);
  ASSERT_TRUE(BinClose(file));

  Bytes expected = data;
  expected.resize(70000, 0);
  expected.push_back(13);
  expected.push_back(10);
  EXPECT_EQ(ReadBytes(scratch.Path("Riftlane.Sta")), expected);
}

// A write larger than the buffer goes after the smaller ones before it.
TEST_F(BinaryBuffer, LargeWriteKeepsTheOrderOfWrites) {
  BinaryFile file;
  ASSERT_TRUE(BinCreate(file, folder, "Ship.Hst"));
  Bytes small = Pattern(50), large = Pattern(9000);
  ASSERT_TRUE(BinWrite(file, small.data(), 50));
  ASSERT_TRUE(BinWrite(file, large.data(), 9000));
  ASSERT_TRUE(BinSeek(file, 10));
  ASSERT_TRUE(BinWrite(file, small.data(), 5));
  ASSERT_TRUE(BinClose(file));
  Bytes expected = small;
  expected.insert(expected.end(), large.begin(), large.end());
  std::copy(small.begin(), small.begin() + 5, expected.begin() + 10);
  EXPECT_EQ(ReadBytes(scratch.Path("Ship.Hst")), expected);
}

// A full disk, that takes no bytes: every write reaches the file at once,
// so its failure is reported by that write, and the close after it has
// nothing left to pass on.
TEST_F(BinaryBuffer, FailedWriteIsReportedByThatWrite) {
  SystemFaults disk;
  disk.full_from_write = 1;
  FileLayer disk_layer;
  WrapWithSystemFaults(disk_layer, disk);
  MatchFolder full;
  SetMatchFolder(full, scratch.dir);
  full.ops = &disk_layer.ops;
  WriteBytes(scratch.Path("Full"), Bytes());
  const uint8_t some[100] = {1};
  BinaryFile file;
  ASSERT_EQ(BinOpenExisting(file, full, "Full"), OPEN_OK);
  EXPECT_FALSE(BinWrite(file, some, 100));
  EXPECT_EQ(file.failure.error, ENOSPC);
  EXPECT_TRUE(BinClose(file));
  EXPECT_EQ(disk.writes, 1u);
  EXPECT_EQ(ReadBytes(scratch.Path("Full")), Bytes());
}

// The table hears of the calls that reach the system only: reads served
// from the bytes read ahead make none, a positioning where the handle
// stands makes none. A failed write stores nothing, and a failed close
// still lets go of the handle and keeps the earlier writes.
TEST_F(BinaryBuffer, FaultSeamSeesTheCallsThatReachTheSystem) {
  Bytes data = Pattern(300);
  WriteBytes(scratch.Path("Mess.Ext"), data);
  faults.record = true;
  BinaryFile file;
  ASSERT_EQ(BinOpenExisting(file, folder, "Mess.Ext"), OPEN_OK);  // list, open
  uint8_t got[4];
  ASSERT_TRUE(BinRead(file, got, 4));  // read: the whole file read ahead
  ASSERT_TRUE(BinRead(file, got, 4));  // from the buffer
  ASSERT_TRUE(BinSeek(file, 2));       // seek: the handle stood at the file's end
  ASSERT_TRUE(BinRead(file, got, 4));  // from the buffer
  EXPECT_EQ(Bytes(got, got + 4), Bytes(data.begin() + 2, data.begin() + 6));
  const uint8_t a[3] = {'a', 'b', 'c'}, b[3] = {'x', 'y', 'z'};
  ASSERT_TRUE(BinWrite(file, a, 3));  // seek to 6, write
  faults.fail_at = faults.op_count + 1;
  faults.fail_also = {faults.op_count + 2};
  EXPECT_FALSE(BinWrite(file, b, 3));  // write (the handle stands at 9), failed
  EXPECT_EQ(file.failure.error, EIO);
  EXPECT_FALSE(BinClose(file));  // close, failed
  EXPECT_EQ(file.handle, -1);
  const FileOpKind kinds[] = {FOP_LIST, FOP_OPEN,  FOP_READ,  FOP_SEEK,
                              FOP_SEEK, FOP_WRITE, FOP_WRITE, FOP_CLOSE};
  ASSERT_EQ(faults.ops.size(), std::size(kinds));
  for (size_t i = 0; i < std::size(kinds); i++) {
    EXPECT_EQ(faults.ops[i].kind, kinds[i]) << i;
    EXPECT_EQ(faults.ops[i].name, i == 0 ? kFolderOpName : "Mess.Ext") << i;
  }
  Bytes expected = data;
  std::copy(a, a + 3, expected.begin() + 6);
  EXPECT_EQ(ReadBytes(scratch.Path("Mess.Ext")), expected);
}

// A handle that is released without a close of the program's (a run that
// ended by an error) is closed unchecked, and the file stays as the writes
// made it.
TEST_F(BinaryBuffer, ReleasedHandleKeepsEarlierWrites) {
  const uint8_t a[4] = {1, 2, 3, 4};
  {
    BinaryFile file;
    ASSERT_TRUE(BinCreate(file, folder, "One"));
    ASSERT_TRUE(BinWrite(file, a, 4));
  }
  BinaryFile file;
  ASSERT_TRUE(BinCreate(file, folder, "Two"));
  ASSERT_TRUE(BinWrite(file, a, 2));
  faults.record = true;
  BinRelease(file);
  ASSERT_EQ(faults.ops.size(), 1u);
  EXPECT_EQ(faults.ops[0].kind, FOP_CLOSE);
  EXPECT_EQ(faults.ops[0].name, "Two");
  EXPECT_EQ(file.handle, -1);
  EXPECT_EQ(ReadBytes(scratch.Path("One")), Bytes(a, a + 4));
  EXPECT_EQ(ReadBytes(scratch.Path("Two")), Bytes(a, a + 2));
}

// A viewer's handle reads but cannot write, and tells a missing file apart.
TEST_F(BinaryBuffer, ReadOnlyOpen) {
  WriteBytes(scratch.Path("BData.Hst"), Bytes{5, 6, 7});
  BinaryFile file;
  EXPECT_EQ(BinOpenReadOnly(file, folder, "Nothing.Hst"), OPEN_MISSING);
  ASSERT_EQ(BinOpenReadOnly(file, folder, "bdata.hst"), OPEN_OK);
  uint8_t got[3];
  ASSERT_TRUE(BinRead(file, got, 3));
  EXPECT_EQ(Bytes(got, got + 3), (Bytes{5, 6, 7}));
  EXPECT_FALSE(BinWrite(file, got, 1));  // refused by the system at once
  EXPECT_TRUE(BinClose(file));
  EXPECT_EQ(ReadBytes(scratch.Path("BData.Hst")), (Bytes{5, 6, 7}));
}

// A positioning that failed is not tested by OpenAt's callers: the next read
// or write fails instead of moving bytes at the wrong place, until a seek
// succeeds.
TEST_F(BinaryBuffer, FailedSeekFailsTheNextTransfer) {
  Bytes data = Pattern(300);
  WriteBytes(scratch.Path("Ship.Hst"), data);
  BinaryFile file;
  ASSERT_EQ(BinOpenExisting(file, folder, "Ship.Hst"), OPEN_OK);
  faults.fail_at = faults.op_count + 1;
  EXPECT_FALSE(BinSeek(file, 2));
  uint8_t got[4];
  EXPECT_FALSE(BinRead(file, got, 4));
  EXPECT_FALSE(BinWrite(file, got, 4));
  ASSERT_TRUE(BinSeek(file, 2));
  ASSERT_TRUE(BinRead(file, got, 4));
  EXPECT_EQ(Bytes(got, got + 4), Bytes(data.begin() + 2, data.begin() + 6));
  EXPECT_TRUE(BinClose(file));
  EXPECT_EQ(ReadBytes(scratch.Path("Ship.Hst")), data);
}
