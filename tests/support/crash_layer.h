// A power cut, played in process: a layer of the file table
// (platform/file_ops.h) that knows, for every file the run touched, what the
// disk would still hold if the power went now, and PowerCut puts the folder
// back to that.
//
// The disk it plays keeps only what was forced onto it:
// - a file's bytes as of its last sync (BinSync, SyncText); what was written
//   after that, or never synced, is lost;
// - a folder's entries as of its last folder sync (SyncFolderEntries): a file
//   created since is gone after the cut, one erased since is back, with the
//   bytes it had at its own last sync;
// - whatever was on the disk when the layer first met a file counts as
//   forced onto it.
// Until the cut, writes reach the files at once, so the run and the test
// read what was written, as they would from the system's cache.
//
// Use: put the layer over the table the run would have used, run (or run
// steps), end the run so that its files are let go, then cut:
//
//   CrashLayer crash;
//   FileLayer layer;
//   WrapWithCrash(layer, crash);        // over the platform's table
//   run.folder.ops = &layer.ops;        // or RunInProcess(params, layer.ops)
//   ... the run ...
//   PowerCut(crash);                    // the folder as the disk kept it
//
// After the cut the layer starts afresh: what is on the disk then is all on
// the disk, and the layer may serve the next run. A fault plan may wrap it
// (WrapWithFaults(faults_layer, plan, layer.ops)) to end a run at a chosen
// operation. It models a POSIX disk: a rename, like a creation, is on the
// disk once its folder is forced there. It looks at the files by their
// paths, so the folder must stay in its place while the layer serves.
#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "platform/file_ops.h"

struct CrashLayer {
  // What the layer knows of a file, by its path as the folder spells it.
  struct File {
    bool kept_entry = false;      // the folder's entry survives a cut
    std::vector<uint8_t> kept;    // and the bytes it names after the cut
    bool same_file = false;       // the file there now is the one the kept entry names
    std::vector<uint8_t> synced;  // the file there now, as of its last sync
    bool left_alone = false;      // there but unreadable when met (a folder): the cut leaves it
  };
  std::map<std::string, File> files;
  std::map<int, std::string> handles;  // open handles and their paths
  const FileOps* below = nullptr;
};

void WrapWithCrash(FileLayer& layer, CrashLayer& crash, const FileOps& below = PlatformFileOps());
// Drops everything not forced onto the disk (see above). False when the
// folder could not be put back. With a seed other than 0 the disk is one
// that wrote back part of its cache: of each file's unforced writes a
// random choice of 512-byte sectors is kept (the seed chooses), and a file
// created without its folder entry forced may be there after all.
bool PowerCut(CrashLayer& crash, uint32_t seed = 0);

// Forces the lines written to a text file onto the disk, through the file's
// table: the run itself never does (its log is not part of its changes), a
// test of the layer does.
struct TextFile;
bool SyncText(TextFile& file);
