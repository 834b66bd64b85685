/*
 * Wraps SQLite's default VFS so that reads, writes and shared-memory mapping can be made to fail
 * on demand, while the other operations go straight to the real one. FaultyStoreVfs registers the
 * wrapper and returns the name to open a database with. From then on, SQLite calls Open for each
 * file, which opens the real file and installs kMethods for later I/O. The Faults() settings are
 * consulted on every faultable call, so a change also affects files that are already open.
 */
#include "engine/store_fault_vfs.h"

#include <sqlite3.h>

#include <cstdlib>
#include <cstring>

namespace engine::testing {
namespace {

// The real file lives in the bytes right after this header, so SQLite's one
// allocation of szOsFile holds both.
struct FaultyFile {
  // Must stay the first member: SQLite only knows the sqlite3_file at this address, and RealOf
  // casts that pointer back to FaultyFile.
  sqlite3_file base;
  sqlite3_file* real;
};


sqlite3_file* RealOf(sqlite3_file* file) { return reinterpret_cast<FaultyFile*>(file)->real; }

int Close(sqlite3_file* f) {
  sqlite3_file* real = RealOf(f);
  const int rc = real->pMethods ? real->pMethods->xClose(real) : SQLITE_OK;
  // Marks the real file as closed, so its method table can't be used through this header again.
  real->pMethods = nullptr;
  return rc;
}
int Read(sqlite3_file* f, void* buffer, int amount, sqlite3_int64 offset) {
  // Any code other than SQLITE_OK is returned as it stands, before the real file is touched, and
  // the buffer stays unfilled.
  if (const int rc = Faults().read; rc != SQLITE_OK) return rc;
  return RealOf(f)->pMethods->xRead(RealOf(f), buffer, amount, offset);
}
int Write(sqlite3_file* f, const void* buffer, int amount, sqlite3_int64 offset) {
  // A failed write leaves the file's contents unchanged, as nothing reaches the real VFS. Truncate
  // and Sync have no such switch.
  if (const int rc = Faults().write; rc != SQLITE_OK) return rc;
  return RealOf(f)->pMethods->xWrite(RealOf(f), buffer, amount, offset);
}
int Truncate(sqlite3_file* f, sqlite3_int64 size) {
  return RealOf(f)->pMethods->xTruncate(RealOf(f), size);
}
int Sync(sqlite3_file* f, int flags) { return RealOf(f)->pMethods->xSync(RealOf(f), flags); }
int FileSize(sqlite3_file* f, sqlite3_int64* size) {
  return RealOf(f)->pMethods->xFileSize(RealOf(f), size);
}
int Lock(sqlite3_file* f, int level) { return RealOf(f)->pMethods->xLock(RealOf(f), level); }
int Unlock(sqlite3_file* f, int level) { return RealOf(f)->pMethods->xUnlock(RealOf(f), level); }
int CheckReservedLock(sqlite3_file* f, int* out) {
  return RealOf(f)->pMethods->xCheckReservedLock(RealOf(f), out);
}
int FileControl(sqlite3_file* f, int op, void* arg) {
  return RealOf(f)->pMethods->xFileControl(RealOf(f), op, arg);
}
int SectorSize(sqlite3_file* f) { return RealOf(f)->pMethods->xSectorSize(RealOf(f)); }
int DeviceCharacteristics(sqlite3_file* f) {
  return RealOf(f)->pMethods->xDeviceCharacteristics(RealOf(f));
}
int ShmMap(sqlite3_file* f, int region, int size, int extend, void volatile** out) {
  if (const int rc = Faults().shm_map; rc != SQLITE_OK) {
    *out = nullptr;
    return rc;
  }
  return RealOf(f)->pMethods->xShmMap(RealOf(f), region, size, extend, out);
}
int ShmLock(sqlite3_file* f, int offset, int n, int flags) {
  return RealOf(f)->pMethods->xShmLock(RealOf(f), offset, n, flags);
}
void ShmBarrier(sqlite3_file* f) { RealOf(f)->pMethods->xShmBarrier(RealOf(f)); }
int ShmUnmap(sqlite3_file* f, int delete_flag) {
  return RealOf(f)->pMethods->xShmUnmap(RealOf(f), delete_flag);
}

// Version 2: WAL's shared-memory calls, no memory-mapped reads (which would
// go around the read fault).
const sqlite3_io_methods kMethods = {
    2,         Close,       Read,        Write,      Truncate,    Sync,     FileSize,
    Lock,      Unlock,      CheckReservedLock,       FileControl, SectorSize,
    DeviceCharacteristics,  ShmMap,      ShmLock,    ShmBarrier,  ShmUnmap,
    nullptr,   nullptr};

// Set by MakeVfs before registration, so it is valid by the time SQLite can call any of the
// forwarding functions below.
sqlite3_vfs* RealVfs = nullptr;

int Open(sqlite3_vfs*, sqlite3_filename name, sqlite3_file* file, int flags, int* out_flags) {
  auto* faulty = reinterpret_cast<FaultyFile*>(file);
  faulty->base.pMethods = nullptr;
  faulty->real = reinterpret_cast<sqlite3_file*>(faulty + 1);
  // Zeroing makes the pMethods test below reliable even if the real xOpen fails before setting
  // that field. If it fails with the field set, kMethods is still installed, so SQLite calls Close
  // and the real file is released.
  std::memset(faulty->real, 0, static_cast<size_t>(RealVfs->szOsFile));
  const int rc = RealVfs->xOpen(RealVfs, name, faulty->real, flags, out_flags);
  // SQLite calls xClose only when pMethods is set, so a failed open leaves it
  // null here too.
  if (faulty->real->pMethods) faulty->base.pMethods = &kMethods;
  return rc;
}
int Delete(sqlite3_vfs*, const char* name, int sync_dir) {
  return RealVfs->xDelete(RealVfs, name, sync_dir);
}
int Access(sqlite3_vfs*, const char* name, int flags, int* out) {
  return RealVfs->xAccess(RealVfs, name, flags, out);
}
int FullPathname(sqlite3_vfs*, const char* name, int size, char* out) {
  return RealVfs->xFullPathname(RealVfs, name, size, out);
}
void* DlOpen(sqlite3_vfs*, const char* name) { return RealVfs->xDlOpen(RealVfs, name); }
void DlError(sqlite3_vfs*, int size, char* out) { RealVfs->xDlError(RealVfs, size, out); }
void (*DlSym(sqlite3_vfs*, void* handle, const char* symbol))(void) {
  return RealVfs->xDlSym(RealVfs, handle, symbol);
}
void DlClose(sqlite3_vfs*, void* handle) { RealVfs->xDlClose(RealVfs, handle); }
int Randomness(sqlite3_vfs*, int size, char* out) { return RealVfs->xRandomness(RealVfs, size, out); }
int Sleep(sqlite3_vfs*, int micros) { return RealVfs->xSleep(RealVfs, micros); }
int CurrentTime(sqlite3_vfs*, double* out) { return RealVfs->xCurrentTime(RealVfs, out); }
int GetLastError(sqlite3_vfs*, int size, char* out) {
  return RealVfs->xGetLastError ? RealVfs->xGetLastError(RealVfs, size, out) : 0;
}
int CurrentTimeInt64(sqlite3_vfs*, sqlite3_int64* out) {
  return RealVfs->xCurrentTimeInt64(RealVfs, out);
}

sqlite3_vfs MakeVfs() {
  // A null name finds the default VFS. The wrapper is registered as non-default, so this lookup
  // doesn't return the wrapper and calls don't loop back.
  RealVfs = sqlite3_vfs_find(nullptr);
  sqlite3_vfs vfs{};
  vfs.iVersion = 2;
  // Room for the header plus whatever the real VFS needs: with a 16-byte header and a real size of
  // 120, SQLite allocates 136 bytes per file.
  vfs.szOsFile = static_cast<int>(sizeof(FaultyFile)) + RealVfs->szOsFile;
  vfs.mxPathname = RealVfs->mxPathname;
  vfs.zName = "armory-faulty-store";
  vfs.xOpen = Open;
  vfs.xDelete = Delete;
  vfs.xAccess = Access;
  vfs.xFullPathname = FullPathname;
  vfs.xDlOpen = DlOpen;
  vfs.xDlError = DlError;
  vfs.xDlSym = DlSym;
  vfs.xDlClose = DlClose;
  vfs.xRandomness = Randomness;
  vfs.xSleep = Sleep;
  vfs.xCurrentTime = CurrentTime;
  vfs.xGetLastError = GetLastError;
  vfs.xCurrentTimeInt64 = CurrentTimeInt64;
  return vfs;
}

}  // namespace

// One instance shared by every connection using this VFS; a fault stays in force until the caller
// sets it back.
StoreFaults& Faults() {
  static StoreFaults faults;
  return faults;
}

const char* FaultyStoreVfs() {
  static sqlite3_vfs vfs = [] {
    sqlite3_initialize();
    sqlite3_vfs made = MakeVfs();
    return made;
  }();
  // SQLite keeps the pointer to vfs, hence its static storage, and this second static limits
  // registration to one attempt. The 0 leaves the default VFS in place for other databases. On
  // failure, callers get a name that isn't registered here, so opening with it reports an error
  // instead of silently using the real VFS.
  static const bool registered = sqlite3_vfs_register(&vfs, 0) == SQLITE_OK;
  return registered ? vfs.zName : "unregistered";
}

}  // namespace engine::testing
