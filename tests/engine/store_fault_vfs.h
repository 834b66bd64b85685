#pragma once

#include <atomic>

namespace engine::testing {

// A SQLite VFS that passes every call through to SQLite's default one, but
// answers chosen calls with a chosen error while a fault is set: the way to
// meet a full disk or a failing drive in a test without either.
struct StoreFaults {
  // Result codes (SQLITE_OK: pass through) for writes to any file, reads of
  // any file, and mapping the WAL index (-shm), which is where a full disk
  // first shows when a WAL store is opened.
  std::atomic<int> write{0};
  std::atomic<int> read{0};
  std::atomic<int> shm_map{0};

  void Clear() {
    write = 0;
    read = 0;
    shm_map = 0;
  }
};

// Registers the VFS once (not as the default) and returns its name, for
// SqlitePrefsOptions::vfs.
const char* FaultyStoreVfs();
StoreFaults& Faults();

// Sets faults for its lifetime and clears them when it ends.
class ScopedStoreFaults {
 public:
  ScopedStoreFaults() { Faults().Clear(); }
  ~ScopedStoreFaults() { Faults().Clear(); }
  ScopedStoreFaults(const ScopedStoreFaults&) = delete;
  ScopedStoreFaults& operator=(const ScopedStoreFaults&) = delete;
  StoreFaults& operator*() const { return Faults(); }
  StoreFaults* operator->() const { return &Faults(); }
};

}  // namespace engine::testing
