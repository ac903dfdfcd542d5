// A page shown in headless Chromium (chromium or chromium-headless-shell,
// whichever is on PATH), for tests that measure what a browser lays out.
// The page's own script writes what it found into an attribute of its body;
// the DOM as the browser leaves it is read back.
#pragma once

#include <unistd.h>

#include <string>
#include <vector>

#include "support/match_builder.h"
#include "support/process_runner.h"

// The Chromium on PATH, empty for none.
inline std::string FindChromium() {
  for (const char* name : {"chromium-headless-shell", "chromium", "chromium-browser"})
    if (RunProgram("sh", {"-c", std::string("command -v ") + name}).exit_code == 0) return name;
  return "";
}

// The page at path in the browser; value is the body's data-result as the
// page's script left it. False, with why, when the browser failed.
inline bool ShowInBrowser(const std::string& chromium, const std::string& path, std::string& value,
                          std::string& why) {
  std::string profile = MakeTempDir();
  std::vector<std::string> args = {"60",
                                   chromium,
                                   "--headless",
                                   "--disable-gpu",
                                   "--disable-quic",
                                   "--no-first-run",
                                   "--disable-background-networking",
                                   "--disable-component-update",
                                   "--disable-sync",
                                   "--disable-dev-shm-usage",
                                   "--hide-scrollbars",
                                   "--user-data-dir=" + profile};
  // The sandbox cannot start as root; for any other user it stays.
  if (geteuid() == 0) args.push_back("--no-sandbox");
  args.push_back("--dump-dom");
  args.push_back("file://" + path);
  // At most a minute: a browser that hangs fails its test, not the suite.
  FinishedProgram r = RunProgram("timeout", args);
  RemoveTree(profile);
  if (r.exit_code != 0) {
    why = "the browser ended with " + std::to_string(r.exit_code) + ": " + r.err;
    return false;
  }
  size_t at = r.out.find("data-result=\"");
  if (at == std::string::npos) {
    why = "the page's script left no result: " + r.out.substr(0, 2000);
    return false;
  }
  at += 13;
  value = r.out.substr(at, r.out.find('"', at) - at);
  return true;
}
