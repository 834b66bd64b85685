/*
 * Tests Preferences at three depths: in memory alone, with a fake backend that records what it is
 * given, and with real SQLite files in scratch folders. The store tests share one path:
 * OpenSqlitePrefs returns a backend and a problem line, Preferences takes the backend over,
 * changes stay in memory until Flush, and a second open shows what reached the file. Damage is
 * done behind the store's back with plain SQL or raw bytes. Kills and denied permissions are
 * played out in forked children that report to the parent, and disk errors come from a VFS that
 * fails on request.
 */
#include "platform/engine/preferences.h"

#include <fcntl.h>
#include <grp.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sqlite3.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cfloat>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <limits>
#include <random>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "engine/store_fault_vfs.h"
#include "platform/engine/sqlite_prefs.h"
#include "support/env_override.h"

namespace engine {
namespace {

namespace fs = std::filesystem;
using support::EnvOverride;

using ChangeMap = std::map<std::string, std::optional<PrefValue>, std::less<>>;
using ValueMap = std::map<std::string, PrefValue, std::less<>>;

// ---------------------------------------------------------------- helpers

// A fresh folder under the system temp dir, removed with everything in it.
class ScratchDir {
 public:
  ScratchDir() {
    // The counter separates folders made by one process, the process id and random number those of
    // several. create_directory returns false when the name is taken, which leads to another try;
    // other errors throw, so an unusable temp folder does not loop for ever.
    static std::atomic<int> counter{0};
    std::random_device random;
    for (;;) {
      path_ = fs::temp_directory_path() /
              ("armory-prefs-" + std::to_string(getpid()) + "-" + std::to_string(counter++) + "-" +
               std::to_string(random()));
      if (fs::create_directory(path_)) break;
    }
  }
  ~ScratchDir() {
    // Both calls below report through ec instead of throwing, because an exception leaving a
    // destructor would end the whole test program.
    std::error_code ec;
    // A test may have taken write permission away to make a move fail.
    fs::permissions(path_, fs::perms::owner_all, fs::perm_options::add, ec);
    fs::remove_all(path_, ec);
  }
  // A copy would hold the same path, and whichever object died first would delete the folder under
  // the other.
  ScratchDir(const ScratchDir&) = delete;
  ScratchDir& operator=(const ScratchDir&) = delete;

  const fs::path& Path() const { return path_; }

 private:
  fs::path path_;
};

std::string ReadBytes(const fs::path& path) {
  // A file that cannot be opened reads as an empty string, just like an empty file. Tests that
  // need to tell the two apart check for existence or for non-empty bytes themselves.
  std::ifstream in(path, std::ios::binary);
  std::ostringstream out;
  out << in.rdbuf();
  return out.str();
}

// Compares file contents without dumping kilobytes of binary on a mismatch.
::testing::AssertionResult HoldsBytes(const fs::path& path, const std::string& want) {
  const std::string got = ReadBytes(path);
  if (got == want) return ::testing::AssertionSuccess();
  // If one side is a prefix of the other, the loop stops at the shorter length and that is the
  // offset reported: "abc" against "abcd" differs at byte 3.
  size_t first_difference = 0;
  while (first_difference < got.size() && first_difference < want.size() &&
         got[first_difference] == want[first_difference]) {
    ++first_difference;
  }
  return ::testing::AssertionFailure() << path << " holds " << got.size() << " bytes, expected "
                                       << want.size() << ", first difference at byte "
                                       << first_difference;
}

void WriteBytes(const fs::path& path, const std::string& bytes) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out << bytes;
}

fs::path WithSuffix(const fs::path& path, const std::string& suffix) {
  // += appends to the path's text without a separator: "a/b" with "-wal" gives "a/b-wal", where
  // the / operator would give "a/b/-wal".
  fs::path out = path;
  out += suffix;
  return out;
}

// Direct access to a store file, to set up damage and to look at what the
// backend really wrote.
void RunSql(const fs::path& file, const std::string& sql) {
  sqlite3* db = nullptr;
  // sqlite3_open creates a file that is not there, which some damage cases use to build another
  // program's database from nothing. A failed ASSERT leaves this helper alone, not the calling
  // test.
  ASSERT_EQ(sqlite3_open(file.c_str(), &db), SQLITE_OK);
  char* error = nullptr;
  const int rc = sqlite3_exec(db, sql.c_str(), nullptr, nullptr, &error);
  EXPECT_EQ(rc, SQLITE_OK) << sql << ": " << (error ? error : "");
  sqlite3_free(error);
  // When the last connection to a WAL database closes, SQLite normally copies the log into the
  // main file and deletes it. MakeStoreWithAStaleKeyIndex depends on that, since it reads and
  // writes pages of the main file directly.
  sqlite3_close(db);
}

std::string QueryText(const fs::path& file, const std::string& sql) {
  sqlite3* db = nullptr;
  // Stays in place when opening, preparing or stepping gives no row, so a failed query shows up in
  // the comparison as "<no row>" and differs from a NULL value, which reads "<null>".
  std::string result = "<no row>";
  if (sqlite3_open(file.c_str(), &db) == SQLITE_OK) {
    sqlite3_stmt* statement = nullptr;
    if (sqlite3_prepare_v2(db, sql.c_str(), -1, &statement, nullptr) == SQLITE_OK &&
        sqlite3_step(statement) == SQLITE_ROW) {
      const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(statement, 0));
      // SQLite owns the returned text and releases it with the statement, so it is copied into
      // result before the finalize below.
      result = text ? text : "<null>";
    }
    sqlite3_finalize(statement);
  }
  sqlite3_close(db);
  return result;
}

// Opens the store and expects it to come up clean.
std::unique_ptr<Preferences> OpenClean(const fs::path& data_dir) {
  SqlitePrefsOpen opened = OpenSqlitePrefs(data_dir);
  EXPECT_EQ(opened.problem, "");
  EXPECT_NE(opened.backend, nullptr);
  // A null backend is passed on as well: Preferences then works in memory only, so a caller can
  // still use the pointer after the expectations above have failed.
  return std::make_unique<Preferences>(std::move(opened.backend));
}

// Sends fd 2 to a file for the lifetime of the object, to read the log line.
class StderrCapture {
 public:
  explicit StderrCapture(fs::path file) : file_(std::move(file)) {
    // Text still buffered belongs to the old target and has to leave before fd 2 changes. saved_
    // keeps the old target open; once dup2 has made fd 2 a second handle on the file, fd itself is
    // no longer needed.
    std::fflush(stderr);
    saved_ = dup(STDERR_FILENO);
    const int fd = open(file_.c_str(), O_CREAT | O_TRUNC | O_WRONLY, 0600);
    dup2(fd, STDERR_FILENO);
    close(fd);
  }
  ~StderrCapture() { Restore(); }
  StderrCapture(const StderrCapture&) = delete;
  StderrCapture& operator=(const StderrCapture&) = delete;

  std::string Finish() {
    // Restoring comes first because it flushes stderr into the file; read earlier, the file could
    // lack the last line.
    Restore();
    return ReadBytes(file_);
  }

 private:
  void Restore() {
    // A negative saved_ means the old stderr is already back, so the destructor does nothing after
    // Finish has run.
    if (saved_ < 0) return;
    std::fflush(stderr);
    dup2(saved_, STDERR_FILENO);
    close(saved_);
    saved_ = -1;
  }

  fs::path file_;
  int saved_ = -1;
};

void Store(Preferences& prefs, std::string_view key, const PrefValue& value) {
  // A PrefValue holds one kind at a time, so one of the three lines runs and the value is stored
  // under its own kind, without conversion.
  if (const int32_t* i = std::get_if<int32_t>(&value)) prefs.SetInt(key, *i);
  if (const float* f = std::get_if<float>(&value)) prefs.SetFloat(key, *f);
  if (const std::string* s = std::get_if<std::string>(&value)) prefs.SetString(key, *s);
}

// What a test sees of the backend: what it holds and every write it was given.
struct FakeDisk {
  // The test and the backend share this object: Preferences takes ownership of the backend, so the
  // test keeps its own pointer to the disk to look at it afterwards and to switch fail on and off.
  ValueMap stored;
  std::vector<ChangeMap> writes;
  bool fail = false;
};

class FakeBackend final : public PrefBackend {
 public:
  explicit FakeBackend(std::shared_ptr<FakeDisk> disk) : disk_(std::move(disk)) {}
  ValueMap LoadAll() override { return disk_->stored; }
  bool Write(const ChangeMap& changes) override {
    // Recorded before the failure check, so writes also lists refused attempts, while stored
    // changes only on success.
    disk_->writes.push_back(changes);
    if (disk_->fail) return false;
    for (const auto& [key, value] : changes) {
      // An empty optional means the key was deleted.
      if (value) {
        disk_->stored.insert_or_assign(key, *value);
      } else {
        disk_->stored.erase(key);
      }
    }
    return true;
  }

 private:
  std::shared_ptr<FakeDisk> disk_;
};

// ---------------------------------------------------------------- in memory

TEST(PreferencesTest, ReadsGiveTheDefaultUnlessTheStoredKindMatches) {
  struct Case {
    const char* name;
    std::vector<PrefValue> writes;  // to key "k", in order
    int32_t want_int;
    float want_float;
    std::string want_string;
  };
  // The defaults 7, 2.5 and "fallback" differ from every value written here, so a default that
  // comes back cannot be mistaken for a stored one. The replacement rows show that a key has a
  // single value: after "x" and then 3, GetString gives the default again.
  const Case cases[] = {
      {"missing key", {}, 7, 2.5f, "fallback"},
      {"int", {int32_t{42}}, 42, 2.5f, "fallback"},
      {"zero int", {int32_t{0}}, 0, 2.5f, "fallback"},
      {"float", {0.25f}, 7, 0.25f, "fallback"},
      {"string", {std::string("x")}, 7, 2.5f, "x"},
      {"empty string", {std::string()}, 7, 2.5f, ""},
      {"string replaced by int", {std::string("x"), int32_t{3}}, 3, 2.5f, "fallback"},
      {"int replaced by float", {int32_t{3}, -1.5f}, 7, -1.5f, "fallback"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Preferences prefs;
    for (const PrefValue& value : c.writes) Store(prefs, "k", value);
    EXPECT_EQ(prefs.HasKey("k"), !c.writes.empty());
    EXPECT_EQ(prefs.GetInt("k", 7), c.want_int);
    EXPECT_EQ(prefs.GetFloat("k", 2.5f), c.want_float);
    EXPECT_EQ(prefs.GetString("k", "fallback"), c.want_string);
    if (!c.writes.empty()) {
      ASSERT_NE(prefs.Find("k"), nullptr);
      EXPECT_EQ(*prefs.Find("k"), c.writes.back());
    }
  }
}

TEST(PreferencesTest, ObserverSeesEveryWriteAndDeleteAsItHappens) {
  using Event = std::pair<std::string, std::optional<PrefValue>>;
  Preferences prefs;
  std::vector<Event> events;
  prefs.SetObserver([&](std::string_view key, const std::optional<PrefValue>& value) {
    events.emplace_back(std::string(key), value);
    // The store already shows the change when the observer hears of it.
    EXPECT_EQ(prefs.HasKey(key), value.has_value()) << key;
  });

  prefs.SetInt("a", 1);
  prefs.SetFloat("b", 0.5f);
  prefs.SetString("c", "hi");
  prefs.SetInt("a", 1);  // the same value again is still a write
  prefs.DeleteKey("b");
  // Deleting a key that does not exist reports nothing. DeleteAll reports one deletion for each
  // key still there, in key order: a and c, since b is already gone.
  prefs.DeleteKey("never-set");
  prefs.DeleteAll();

  const std::vector<Event> want = {
      {"a", PrefValue(int32_t{1})},
      {"b", PrefValue(0.5f)},
      {"c", PrefValue(std::string("hi"))},
      {"a", PrefValue(int32_t{1})},
      {"b", std::nullopt},
      {"a", std::nullopt},
      {"c", std::nullopt},
  };
  EXPECT_EQ(events, want);
  EXPECT_TRUE(prefs.All().empty());
}

TEST(PreferencesTest, FlushHandsOverOnlyTheKeysChangedSinceTheLastOne) {
  auto disk = std::make_shared<FakeDisk>();
  disk->stored = {{"kept", int32_t{1}}, {"gone", std::string("x")}};
  Preferences prefs(std::make_unique<FakeBackend>(disk));
  EXPECT_EQ(prefs.GetInt("kept"), 1);
  EXPECT_EQ(prefs.GetString("gone"), "x");

  // Loading values does not make them changes, so a flush straight after opening succeeds without
  // calling the backend.
  EXPECT_TRUE(prefs.Flush());
  EXPECT_TRUE(disk->writes.empty());

  prefs.SetInt("new", 5);
  // The second value replaces the first among the pending changes, so the backend sees 6 and never
  // 5.
  prefs.SetInt("new", 6);
  prefs.DeleteKey("gone");
  // Set and deleted between two flushes, the key is still handed over as a deletion although the
  // disk never held it. A backend therefore has to accept deleting an unknown key, as the erase in
  // FakeBackend does.
  prefs.SetFloat("brief", 1.0f);
  prefs.DeleteKey("brief");
  EXPECT_TRUE(prefs.Dirty());
  EXPECT_TRUE(prefs.Flush());
  EXPECT_FALSE(prefs.Dirty());
  const std::vector<ChangeMap> want = {
      {{"brief", std::nullopt}, {"gone", std::nullopt}, {"new", PrefValue(int32_t{6})}}};
  EXPECT_EQ(disk->writes, want);

  EXPECT_TRUE(prefs.Flush());
  EXPECT_EQ(disk->writes.size(), 1u);
  EXPECT_EQ(disk->stored, (ValueMap{{"kept", int32_t{1}}, {"new", int32_t{6}}}));
}

TEST(PreferencesTest, FailedFlushKeepsTheChangesForTheNextOne) {
  auto disk = std::make_shared<FakeDisk>();
  disk->fail = true;
  Preferences prefs(std::make_unique<FakeBackend>(disk));

  prefs.SetInt("a", 1);
  EXPECT_FALSE(prefs.Flush());
  EXPECT_TRUE(prefs.Dirty());
  EXPECT_EQ(prefs.GetInt("a"), 1);

  prefs.SetString("b", "x");
  prefs.SetInt("a", 2);
  disk->fail = false;
  EXPECT_TRUE(prefs.Flush());
  EXPECT_FALSE(prefs.Dirty());

  // The first entry is the refused attempt. The second carries the newest value of "a", which is
  // 2, together with "b", so a retry sends the current state and does not replay the old batch.
  ASSERT_EQ(disk->writes.size(), 2u);
  EXPECT_EQ(disk->writes[1], (ChangeMap{{"a", PrefValue(int32_t{2})}, {"b", PrefValue(std::string("x"))}}));
  EXPECT_EQ(disk->stored, (ValueMap{{"a", int32_t{2}}, {"b", std::string("x")}}));
}

TEST(PreferencesTest, WithoutBackendFlushOnlyClearsTheChanges) {
  Preferences memory_only;
  // Same situation as after a failed open, where the null backend of SqlitePrefsOpen is moved into
  // Preferences.
  Preferences null_backend{std::unique_ptr<PrefBackend>()};
  for (Preferences* prefs : {&memory_only, &null_backend}) {
    prefs->SetInt("a", 3);
    EXPECT_TRUE(prefs->Dirty());
    EXPECT_TRUE(prefs->Flush());
    EXPECT_FALSE(prefs->Dirty());
    EXPECT_EQ(prefs->GetInt("a"), 3);
  }
}

TEST(FormatPrefValueTest, FormatsEachKindForTheTrace) {
  const std::pair<PrefValue, std::string> cases[] = {
      {int32_t{3}, "3"},
      {int32_t{-42}, "-42"},
      {std::numeric_limits<int32_t>::min(), "-2147483648"},
      {0.5f, "0.5"},
      {2.0f, "2"},
      {0.1f, "0.1"},
      {-1.25f, "-1.25"},
      {1e20f, "1e+20"},
      {std::string("plain"), "\"plain\""},
      {std::string(""), "\"\""},
      {std::string("say \"hi\" \\o/"), R"("say \"hi\" \\o/")"},
      {std::string("line\nbreak\ttab\r\x01"), R"("line\nbreak\ttab\r\u0001")"},
      {std::string("caf\xc3\xa9"), "\"caf\xc3\xa9\""},
  };
  for (const auto& [value, want] : cases) EXPECT_EQ(FormatPrefValue(value), want);
}

TEST(FormatPrefValueTest, FloatTextReadsBackAsTheSameFloat) {
  // These are hard cases for short output: fractions without an exact binary form, the largest and
  // smallest magnitudes, and 16777216, or 2 to the 24th, above which a float can no longer hold
  // every whole number. The comparison below is exact on purpose.
  const float values[] = {0.1f, 1.0f / 3.0f, FLT_MAX, FLT_MIN, std::numeric_limits<float>::denorm_min(),
                          16777216.0f, -3.4e-5f, 123456.789f};
  for (float value : values) {
    const std::string text = FormatPrefValue(value);
    float parsed = 0;
    const auto result = std::from_chars(text.data(), text.data() + text.size(), parsed);
    EXPECT_EQ(result.ec, std::errc()) << text;
    // from_chars stops at the first character it cannot use and still reports success, so the end
    // pointer is what shows that the whole text was the number.
    EXPECT_EQ(result.ptr, text.data() + text.size()) << text;
    EXPECT_EQ(parsed, value) << text;
  }
}

// ---------------------------------------------------------------- SQLite store

class SqlitePrefsTest : public ::testing::Test {
 protected:
  // One level below the scratch folder, so opening also has to create it.
  fs::path DataDir() const { return scratch_.Path() / "data"; }
  fs::path File() const { return DataDir() / kPrefsFileName; }

  // GoogleTest builds a new fixture object for each test, so each one starts with its own empty
  // folder.
  ScratchDir scratch_;
};

// The store keeps the person's consent answers: a new data folder, the
// folders made above it and the store's files are only its owner's, while
// a folder that was there keeps the mode it had.
TEST_F(SqlitePrefsTest, ANewFolderAndStoreAreOnlyTheirOwners) {
  const fs::path above = scratch_.Path() / "made";
  const fs::path dir = above / "data";
  // Group access sets this folder apart from the owner-only ones. Had it been owner-only already,
  // a store that tightened its mode would go unnoticed.
  fs::permissions(scratch_.Path(), fs::perms::owner_all | fs::perms::group_read | fs::perms::group_exec);
  const fs::perms before = fs::status(scratch_.Path()).permissions();
  {
    auto prefs = OpenClean(dir);
    Store(*prefs, "ConsentWasGatheredAndSent", int32_t{1});
    ASSERT_TRUE(prefs->Flush());
    // The mask keeps the nine read, write and execute bits, so a special bit such as set-group-id,
    // which a new folder can inherit from its parent, does not upset the comparison.
    const auto mode = [](const fs::path& p) { return fs::status(p).permissions() & fs::perms::all; };
    EXPECT_EQ(mode(above), fs::perms::owner_all);
    EXPECT_EQ(mode(dir), fs::perms::owner_all);
    EXPECT_EQ(mode(dir / kPrefsFileName), fs::perms::owner_read | fs::perms::owner_write);
    // Closing the store normally deletes the log, so the modes are read while prefs is still open.
    const fs::path wal = dir / (std::string(kPrefsFileName) + "-wal");
    if (fs::exists(wal)) EXPECT_EQ(mode(wal), fs::perms::owner_read | fs::perms::owner_write);
  }
  EXPECT_EQ(fs::status(scratch_.Path()).permissions(), before);
}

TEST_F(SqlitePrefsTest, ValuesAndDeletesSurviveARestart) {
  using namespace std::string_literals;
  // The s suffix builds the string from the literal's full length. Built from a plain character
  // pointer it would end at the NUL and the case would test nothing.
  const std::string odd_text = "nul\0inside, caf\xc3\xa9"s;
  const ValueMap first = {
      {"count", int32_t{42}},
      {"lowest", std::numeric_limits<int32_t>::min()},
      {"volume", 0.1f},
      {"negative_zero", -0.0f},
      {"name", odd_text},
      {"empty", std::string()},
      {"doomed", int32_t{1}},
  };
  {
    auto prefs = OpenClean(DataDir());
    for (const auto& [key, value] : first) Store(*prefs, key, value);
    EXPECT_TRUE(prefs->Flush());
  }
  // Each kind lands as the matching SQLite type, not as text.
  EXPECT_EQ(QueryText(File(), "SELECT group_concat(key || ':' || kind || ':' || typeof(value), ' ') "
                              "FROM (SELECT * FROM prefs ORDER BY key)"),
            "count:int:integer doomed:int:integer empty:string:text lowest:int:integer "
            "name:string:text negative_zero:float:real volume:float:real");
  EXPECT_EQ(QueryText(File(), "PRAGMA user_version"), "1");
  EXPECT_NE(QueryText(File(), "PRAGMA application_id"), "0");
  // WAL mode is recorded in the file itself, which is why a separate connection sees it.
  EXPECT_EQ(QueryText(File(), "PRAGMA journal_mode"), "wal");

  {
    auto prefs = OpenClean(DataDir());
    EXPECT_EQ(prefs->All(), first);
    // -0.0f equals 0.0f, so the map comparison above would also pass if the sign had been lost.
    EXPECT_TRUE(std::signbit(prefs->GetFloat("negative_zero", 1.0f)));
    // This run changes two keys and flushes just those. The third open then shows that the rows it
    // did not touch are still there.
    prefs->DeleteKey("doomed");
    prefs->SetInt("count", 43);
    EXPECT_TRUE(prefs->Flush());
  }
  ValueMap second = first;
  second.erase("doomed");
  second["count"] = int32_t{43};
  auto prefs = OpenClean(DataDir());
  EXPECT_EQ(prefs->All(), second);
}

TEST_F(SqlitePrefsTest, AFlushedValueSurvivesKillNine) {
  // The parent opens the store only after the child is dead: an SQLite connection must not be
  // carried across a fork.
  const pid_t child = fork();
  ASSERT_NE(child, -1) << std::strerror(errno);
  if (child == 0) {
    // Only async-safe exits from here on: the child must not run the
    // parent's test framework or flush its buffers.
    SqlitePrefsOpen opened = OpenSqlitePrefs(DataDir());
    // The exit codes 2, 3 and 4 tell apart a failed open, a failed flush and a kill that did not
    // happen; the parent prints the code when the child was not ended by a signal.
    if (!opened.backend) _exit(2);
    Preferences prefs(std::move(opened.backend));
    prefs.SetString("saved", "before the kill");
    prefs.SetInt("saved_then_changed", 1);
    if (!prefs.Flush()) _exit(3);
    prefs.SetString("unsaved", "lost");
    prefs.SetInt("saved_then_changed", 2);
    // SIGKILL cannot be caught, so no destructor runs and the backend gets no chance to close the
    // file or save the two changes made after the flush.
    raise(SIGKILL);
    _exit(4);
  }
  int status = 0;
  ASSERT_EQ(waitpid(child, &status, 0), child);
  ASSERT_TRUE(WIFSIGNALED(status)) << "child exited with " << WEXITSTATUS(status);
  ASSERT_EQ(WTERMSIG(status), SIGKILL);
  // The commit was never checkpointed into the main file: what is read back
  // comes from the write-ahead log the killed process left behind.
  EXPECT_TRUE(fs::exists(WithSuffix(File(), "-wal")));

  auto prefs = OpenClean(DataDir());
  EXPECT_EQ(prefs->GetString("saved"), "before the kill");
  EXPECT_EQ(prefs->GetInt("saved_then_changed"), 1);
  EXPECT_FALSE(prefs->HasKey("unsaved"));
}

TEST_F(SqlitePrefsTest, FailedSaveRollsBackLogsOneLineAndIsRetried) {
  auto prefs = OpenClean(DataDir());
  prefs->SetInt("a", 1);
  ASSERT_TRUE(prefs->Flush());

  // Another connection holding the write lock makes the save fail.
  sqlite3* other = nullptr;
  ASSERT_EQ(sqlite3_open(File().c_str(), &other), SQLITE_OK);
  // BEGIN IMMEDIATE takes the write lock at once; a plain BEGIN would wait for its first write and
  // leave the save unhindered.
  ASSERT_EQ(sqlite3_exec(other, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr), SQLITE_OK);

  prefs->SetInt("a", 2);
  prefs->SetString("b", "x");
  StderrCapture capture(scratch_.Path() / "stderr.txt");
  EXPECT_FALSE(prefs->Flush());
  const std::string log = capture.Finish();
  EXPECT_TRUE(prefs->Dirty());
  EXPECT_NE(log.find(File().string()), std::string::npos) << log;
  EXPECT_NE(log.find("database is locked"), std::string::npos) << log;
  EXPECT_EQ(std::count(log.begin(), log.end(), '\n'), 1) << log;

  EXPECT_EQ(sqlite3_exec(other, "ROLLBACK", nullptr, nullptr, nullptr), SQLITE_OK);
  sqlite3_close(other);
  // Neither a=2 nor b is in the file: the refused save left no part of itself behind.
  EXPECT_EQ(QueryText(File(), "SELECT group_concat(key || '=' || value) FROM prefs"), "a=1");

  // Nothing is set again before this call, so both pending changes must have been kept from the
  // failed flush.
  EXPECT_TRUE(prefs->Flush());
  EXPECT_FALSE(prefs->Dirty());
  prefs.reset();
  prefs = OpenClean(DataDir());
  EXPECT_EQ(prefs->All(), (ValueMap{{"a", int32_t{2}}, {"b", std::string("x")}}));
}

TEST_F(SqlitePrefsTest, NaNIsKeptInMemoryAndDoesNotBlockTheRestOfTheSave) {
  auto prefs = OpenClean(DataDir());
  prefs->SetFloat("aim", 1.0f);
  ASSERT_TRUE(prefs->Flush());

  // SQLite turns a NaN into NULL, and the value column is declared NOT NULL, so writing this row
  // as it stands would make the whole transaction fail, "other" included.
  prefs->SetFloat("aim", std::numeric_limits<float>::quiet_NaN());
  prefs->SetInt("other", 5);
  StderrCapture capture(scratch_.Path() / "stderr.txt");
  EXPECT_TRUE(prefs->Flush());
  const std::string log = capture.Finish();
  EXPECT_NE(log.find("'aim'"), std::string::npos) << log;
  EXPECT_TRUE(std::isnan(prefs->GetFloat("aim")));

  prefs.reset();
  prefs = OpenClean(DataDir());
  // The earlier 1.0 is gone from the file too, so the next run gets the caller's default and not
  // an outdated value.
  EXPECT_EQ(prefs->All(), (ValueMap{{"other", int32_t{5}}}));
}

// Builds a real store with enough rows to span many pages.
void MakeLargeStore(const fs::path& file) {
  SqlitePrefsOpen opened = OpenSqlitePrefs(file.parent_path());
  ASSERT_NE(opened.backend, nullptr) << opened.problem;
  Preferences prefs(std::move(opened.backend));
  // 300 values of 200 characters are 60,000 bytes, more than fourteen pages of 4096. The table
  // therefore spreads over many pages, and cutting the file in half removes some it still refers
  // to.
  for (int i = 0; i < 300; ++i) {
    prefs.SetString("key" + std::to_string(i), std::string(200, static_cast<char>('a' + i % 26)));
  }
  ASSERT_TRUE(prefs.Flush());
}

void MakeStoreThen(const fs::path& file, const std::string& sql) {
  // The opened store is a temporary that is destroyed at the end of this statement, so it is
  // closed again before RunSql changes the file.
  ASSERT_NE(OpenSqlitePrefs(file.parent_path()).backend, nullptr);
  RunSql(file, sql);
}

// A store whose key index lacks the last row of its table: the index page is
// put back as it was before that row was added. quick_check reads only the
// table and finds nothing; writing the key then fails.
void MakeStoreWithAStaleKeyIndex(const fs::path& file) {
  MakeStoreThen(file, "INSERT INTO prefs VALUES('a', 'int', 1), ('b', 'int', 2)");
  // A log left beside the file could hold newer pages than the main file, and the raw page copied
  // below would then be out of date.
  ASSERT_FALSE(fs::exists(WithSuffix(file, "-wal")));
  constexpr int kPage = 4096;  // SQLite's default page size
  ASSERT_EQ(QueryText(file, "PRAGMA page_size"), std::to_string(kPage));
  // Page 3 holds the index: the table takes page 2, its index the next.
  ASSERT_EQ(QueryText(file, "SELECT rootpage FROM sqlite_schema WHERE type = 'index'"), "3");
  // Pages count from 1, so page 3 starts at byte 2 * 4096 = 8192.
  const std::string index_page = ReadBytes(file).substr(2 * kPage, kPage);
  // The new row goes into table and index alike. Writing the saved page back afterwards takes 'c'
  // out of the index alone, which the full check reports as row 3 missing from it.
  RunSql(file, "INSERT INTO prefs VALUES('c', 'int', 3)");
  std::fstream out(file, std::ios::binary | std::ios::in | std::ios::out);
  out.seekp(2 * kPage);
  out.write(index_page.data(), kPage);
  out.close();
  ASSERT_EQ(QueryText(file, "PRAGMA quick_check"), "ok");
}

constexpr const char* kPrefsColumns =
    "(key TEXT PRIMARY KEY NOT NULL, kind TEXT NOT NULL, value NOT NULL)";

TEST(SqlitePrefsDamageTest, DamagedFileIsMovedAsideAndReplacedByAFreshStore) {
  struct Case {
    const char* name;
    std::function<void(const fs::path& file)> damage;
    const char* reason;  // in the problem line
  };
  const Case cases[] = {
      {"garbage bytes",
       [](const fs::path& file) {
         std::string bytes;
         // 200 lines of 40 bytes make 8000 bytes, far more than the 100-byte header SQLite looks
         // at first, so the file is refused for its content and not for being short.
         for (int i = 0; i < 200; ++i) bytes += "this is not a database, just some bytes\n";
         WriteBytes(file, bytes);
       },
       "(file is not a database)"},
      {"truncated store",
       [](const fs::path& file) {
         MakeLargeStore(file);
         // Integer division rounds half the size down to whole pages: 17 pages are 69632 bytes,
         // half is 34816, and 34816 / 4096 * 4096 leaves 32768, or 8 pages. The pages that remain
         // are intact, but the table points past the end.
         fs::resize_file(file, fs::file_size(file) / 2 / 4096 * 4096);
       },
       "malformed"},
      {"overwritten page",
       [](const fs::path& file) {
         MakeLargeStore(file);
         std::fstream out(file, std::ios::binary | std::ios::in | std::ios::out);
         out.seekp(4096);  // the table's root page, header first
         out << std::string(2000, '\x5a');
       },
       "(integrity check failed: Page 2: "},
      {"another program's tables",
       [](const fs::path& file) {
         RunSql(file, "CREATE TABLE users(name TEXT); INSERT INTO users VALUES('ann')");
       },
       "another program's tables"},
      {"another program's application_id",
       [](const fs::path& file) {
         // The table has the expected column names, so what gives the file away is its id: 1234 is
         // 0x4d2, which the problem line pads to eight digits.
         RunSql(file, std::string("PRAGMA application_id=1234; CREATE TABLE prefs") + kPrefsColumns);
       },
       "application_id 0x000004d2"},
      {"prefs table of the wrong shape",
       [](const fs::path& file) {
         MakeStoreThen(file, "DROP TABLE prefs; CREATE TABLE prefs(key TEXT PRIMARY KEY, value)");
       },
       "unexpected columns"},
      // The files below open and read well; each refuses every write.
      {"header asking for a newer writer",
       [](const fs::path& file) {
         MakeStoreThen(file, "INSERT INTO prefs VALUES('volume', 'int', 3)");
         std::fstream out(file, std::ios::binary | std::ios::in | std::ios::out);
         // Byte 19, the read version, keeps its value, so SQLite still opens and reads the file
         // and merely treats it as read-only.
         out.seekp(18);  // the file format write version
         out.put('\x03');
       },
       "(its header asks for a newer SQLite to write it (file format write version 3))"},
      {"prefs table with another CHECK",
       [](const fs::path& file) {
         // The version and the columns match, so the difference lies in the CHECK: it leaves out
         // 'string', and a string value could never be saved into this table.
         RunSql(file,
                "PRAGMA application_id=1095912783; PRAGMA user_version=1; "
                "CREATE TABLE prefs(key TEXT PRIMARY KEY NOT NULL, "
                "kind TEXT NOT NULL CHECK(kind IN ('int','float')), value NOT NULL); "
                "INSERT INTO prefs VALUES('volume', 'int', 3)");
       },
       "(its prefs table is not defined the way this app defines it)"},
      {"a trigger that refuses writes",
       [](const fs::path& file) {
         MakeStoreThen(file,
                       "CREATE TRIGGER no_writes BEFORE INSERT ON prefs "
                       "BEGIN SELECT RAISE(ABORT, 'no'); END");
       },
       "(it holds a trigger 'no_writes' this app never made)"},
      {"key index missing a row",
       [](const fs::path& file) { MakeStoreWithAStaleKeyIndex(file); },
       "(integrity check failed: row 3 missing from index sqlite_autoindex_prefs_1)"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ScratchDir dir;
    const fs::path file = dir.Path() / kPrefsFileName;
    // Two rounds per case: the second damaged file finds the first name taken and has to go to
    // ".damaged.1" instead of overwriting the earlier one.
    const fs::path asides[] = {WithSuffix(file, ".damaged"), WithSuffix(file, ".damaged.1")};
    std::vector<std::string> originals;
    // The second round replaces the fresh store the first round made.
    for (const fs::path& aside : asides) {
      // Clears the store and its companions but leaves the file set aside in the first round,
      // whose bytes are compared again at the end.
      for (const char* suffix : {"", "-wal", "-shm"}) fs::remove(WithSuffix(file, suffix));
      c.damage(file);
      // An ASSERT that fails inside a damage helper returns from that helper only; this check ends
      // the test before it judges a file that was not prepared.
      ASSERT_FALSE(::testing::Test::HasFatalFailure());
      originals.push_back(ReadBytes(file));
      // ReadBytes gives an empty string for a file that is not there, and two empty strings would
      // compare equal further down.
      ASSERT_FALSE(originals.back().empty());

      SqlitePrefsOpen opened = OpenSqlitePrefs(dir.Path());
      EXPECT_EQ(opened.problem.rfind("preferences: " + file.string() + " is not a readable", 0), 0u)
          << opened.problem;
      EXPECT_NE(opened.problem.find(c.reason), std::string::npos) << opened.problem;
      EXPECT_NE(opened.problem.find("moved it to " + aside.string() + " and started"),
                std::string::npos)
          << opened.problem;
      EXPECT_EQ(opened.problem.find('\n'), std::string::npos) << opened.problem;
      EXPECT_TRUE(HoldsBytes(aside, originals.back()));

      ASSERT_NE(opened.backend, nullptr);
      Preferences prefs(std::move(opened.backend));
      EXPECT_TRUE(prefs.All().empty());
      // Each round proves that the replacement store takes writes. The value written in the second
      // round is read back after the loop, in an open that must report no problem.
      prefs.SetString("after", c.name);
      EXPECT_TRUE(prefs.Flush());
    }
    EXPECT_TRUE(HoldsBytes(asides[0], originals[0]));
    auto prefs = OpenClean(dir.Path());
    EXPECT_EQ(prefs->GetString("after"), c.name);
  }
}

TEST_F(SqlitePrefsTest, CompanionFilesMoveAlongWithTheDamagedFile) {
  fs::create_directories(DataDir());
  const std::pair<std::string, std::string> files[] = {
      {"", "garbage main file"}, {"-wal", "garbage write-ahead log"}, {"-shm", "garbage index"}};
  for (const auto& [suffix, bytes] : files) WriteBytes(WithSuffix(File(), suffix), bytes);

  SqlitePrefsOpen opened = OpenSqlitePrefs(DataDir());
  // The space after ".damaged" matters: it rules out a numbered name such as ".damaged.1", since
  // nothing has taken the first name yet.
  EXPECT_NE(opened.problem.find("moved it to " + File().string() + ".damaged "), std::string::npos)
      << opened.problem;
  EXPECT_TRUE(HoldsBytes(WithSuffix(File(), ".damaged"), files[0].second));
  // SQLite finds a log by adding "-wal" to the name of the main file, so the moved log belongs at
  // ".damaged-wal". Under that name it stays paired with the file it came from and is not applied
  // to the fresh store.
  EXPECT_TRUE(HoldsBytes(WithSuffix(File(), ".damaged-wal"), files[1].second));
  // SQLite rebuilds the shared-memory index on every open, so only its move
  // is checked, not its bytes.
  EXPECT_TRUE(fs::exists(WithSuffix(File(), ".damaged-shm")));

  ASSERT_NE(opened.backend, nullptr);
  {
    Preferences prefs(std::move(opened.backend));
    EXPECT_TRUE(prefs.All().empty());
    prefs.SetInt("fresh", 1);
    EXPECT_TRUE(prefs.Flush());
  }
  auto prefs = OpenClean(DataDir());
  EXPECT_EQ(prefs->All(), (ValueMap{{"fresh", int32_t{1}}}));
}

// ---------------------------------------------------------------- access

// Root reads and writes any file whatever its mode, and the suite may run as
// root: the store is then opened by a child that has become nobody.
constexpr uid_t kNobody = 65534;

// Hands the data folder to whoever the child runs as.
void GiveToUnprivilegedUser(const fs::path& dir) {
  // Without root the child runs as the same user that made the files, so ownership can stay as it
  // is. lchown changes a symbolic link itself and not what it points to.
  if (geteuid() != 0) return;
  ASSERT_EQ(lchown(dir.c_str(), kNobody, kNobody), 0) << std::strerror(errno);
  for (const auto& entry : fs::recursive_directory_iterator(dir)) {
    ASSERT_EQ(lchown(entry.path().c_str(), kNobody, kNobody), 0) << std::strerror(errno);
  }
}

// What one run of the app saw of the store.
struct UnprivilegedRun {
  std::string problem;
  bool durable = false;  // a backend was handed over
  std::string values;    // what the run started with: key=value; in key order
  bool flushed = false;  // a change the run made was taken
};

// Opens the store, reads it and makes a change, in a child process that may
// not bypass file modes.
UnprivilegedRun OpenAsUnprivilegedChild(const fs::path& data_dir) {
  // The child's findings come back through this pipe as text, because a forked child has its own
  // copy of memory and cannot fill in the parent's variables.
  int channel[2];
  if (pipe(channel) != 0) ADD_FAILURE() << std::strerror(errno);
  // The child inherits copies of all stdio buffers. Emptying them first means that no text can be
  // printed twice, once by each process.
  std::fflush(nullptr);
  const pid_t child = fork();
  if (child == 0) {
    // Only plain calls and _exit from here on: the child must not run the
    // parent's test framework or flush its buffers.
    close(channel[0]);
    // The order counts: groups first, then group id, user id last. After setuid the process is no
    // longer root and may not change its groups any more.
    if (geteuid() == 0 && (setgroups(0, nullptr) != 0 || setgid(kNobody) != 0 || setuid(kNobody) != 0)) {
      _exit(3);
    }
    SqlitePrefsOpen opened = OpenSqlitePrefs(data_dir);
    // The line goes length first, so a stray newline in it shows.
    std::string out = std::to_string(opened.problem.size()) + "\n" + opened.problem + "\n" +
                      (opened.backend ? "1" : "0") + "\n";
    // A null backend is allowed here, so a run without a store still reports its values and the
    // result of its flush.
    Preferences prefs(std::move(opened.backend));
    for (const auto& [key, value] : prefs.All()) out += key + "=" + FormatPrefValue(value) + ";";
    prefs.SetInt("during_run", 1);
    out += std::string("\n") + (prefs.Flush() ? "1" : "0") + "\n";
    // write may accept fewer bytes than it is offered, so the loop goes on from where the last
    // call stopped.
    for (size_t done = 0; done < out.size();) {
      const ssize_t n = write(channel[1], out.data() + done, out.size() - done);
      if (n <= 0) _exit(4);
      done += static_cast<size_t>(n);
    }
    _exit(0);
  }
  // While the parent held its own copy of the write end, the read loop below would never see the
  // end of the data and would hang.
  close(channel[1]);
  std::string text;
  char buffer[4096];
  // The pipe is drained before waitpid: a child with more output than the pipe can hold would
  // block in write while the parent waited for it to exit.
  for (ssize_t n; (n = read(channel[0], buffer, sizeof buffer)) > 0;) text.append(buffer, static_cast<size_t>(n));
  close(channel[0]);
  int status = 0;
  waitpid(child, &status, 0);
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "child status " << status;
  std::istringstream lines(text);
  UnprivilegedRun run;
  std::string size, durable, flushed;
  std::getline(lines, size);
  // The first line says how many bytes the problem text has, so "5\nhello\n1\n" yields "hello" by
  // length; ignore(1) then skips the line break after it, and the flag "1" is next. If the child
  // wrote nothing, the size is 0, the strings stay empty and both flags end up false.
  run.problem.resize(std::strtoul(size.c_str(), nullptr, 10));
  lines.read(run.problem.data(), static_cast<std::streamsize>(run.problem.size()));
  lines.ignore(1);
  std::getline(lines, durable);
  std::getline(lines, run.values);
  std::getline(lines, flushed);
  run.durable = durable == "1";
  run.flushed = flushed == "1";
  return run;
}

// Every entry of a folder with its size, a digest of its bytes and its mode
// ("name 12288 3f2a... 644"), to see that nothing was touched, made or left
// behind without printing kilobytes of binary on a mismatch.
std::map<std::string, std::string> Listing(const fs::path& dir) {
  // std::hash has to give equal results for equal input only within one run of the program. That
  // is enough here, as the listings compared are made by the same process.
  std::map<std::string, std::string> out;
  for (const auto& entry : fs::directory_iterator(dir)) {
    // Taken before the mode is lifted, so the listing shows the file's own mode and the line after
    // the read can put it back.
    const fs::perms mode = fs::symlink_status(entry.path()).permissions();
    // Reading an unreadable file here needs the mode lifted for a moment.
    fs::permissions(entry.path(), fs::perms::owner_read, fs::perm_options::add);
    const std::string bytes = ReadBytes(entry.path());
    fs::permissions(entry.path(), mode);
    char mode_text[8];
    std::snprintf(mode_text, sizeof mode_text, "%03o", static_cast<unsigned>(mode));
    out[entry.path().filename().string()] = std::to_string(bytes.size()) + " " +
                                            std::to_string(std::hash<std::string>{}(bytes)) + " " +
                                            mode_text;
  }
  return out;
}

TEST_F(SqlitePrefsTest, StoreThisRunMayNotReadOrWriteIsLeftAsItIsAndReportedInOneLine) {
  const std::string memory = "; this run keeps its changes in memory";
  struct Case {
    const char* name;
    bool with_store;
    bool with_wal;          // a last commit lives only in the write-ahead log
    fs::perms file_mode;    // applied to the store and its WAL
    fs::perms folder_mode;  // applied to the data folder
    std::string want_problem;
    std::string want_values;
  };
  const fs::perms rw = fs::perms::owner_read | fs::perms::owner_write;
  const fs::perms r = fs::perms::owner_read | fs::perms::group_read;
  const fs::perms folder = fs::perms::owner_all;
  const fs::perms folder_ro = fs::perms::owner_read | fs::perms::owner_exec;
  const std::string file = File().string();
  const Case cases[] = {
      {"mode 000", true, false, fs::perms::none, folder,
       "preferences: cannot read " + file + ": Permission denied" + memory, ""},
      {"read-only", true, false, r, folder,
       "preferences: cannot write " + file + ": Permission denied" + memory, "kept=1;"},
      {"read-only with a WAL", true, true, r, folder,
       "preferences: cannot write " + file + ": Permission denied" + memory, "kept=1;late=2;"},
      {"read-only folder", true, false, rw, folder_ro,
       "preferences: cannot write " + file + " (its folder " + DataDir().string() +
           " does not let it keep a journal): Permission denied" + memory,
       "kept=1;"},
      // Before, SQLite's read-only retry gave "No such file or directory".
      {"read-only folder, no store yet", false, false, rw, folder_ro,
       "preferences: cannot create " + file + ": Permission denied" + memory, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    fs::remove_all(DataDir());
    fs::create_directories(DataDir());
    if (c.with_store) {
      auto prefs = OpenClean(DataDir());
      prefs->SetInt("kept", 1);
      ASSERT_TRUE(prefs->Flush());
    }
    if (c.with_wal) {
      sqlite3* db = nullptr;
      ASSERT_EQ(sqlite3_open(File().c_str(), &db), SQLITE_OK);
      // Closing the last connection would normally move the log into the main file. With that
      // turned off, 'late' stays in the log alone, and a reader that ignored the log would report
      // just "kept=1;".
      sqlite3_db_config(db, SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 1, nullptr);
      EXPECT_EQ(sqlite3_exec(db, "INSERT INTO prefs VALUES('late', 'int', 2)", nullptr, nullptr, nullptr),
                SQLITE_OK);
      sqlite3_close(db);
      ASSERT_GT(fs::file_size(WithSuffix(File(), "-wal")), 0u);
    }
    GiveToUnprivilegedUser(DataDir());
    for (const auto& entry : fs::directory_iterator(DataDir())) fs::permissions(entry.path(), c.file_mode);
    fs::permissions(DataDir(), c.folder_mode);
    fs::permissions(DataDir(), fs::perms::owner_all, fs::perm_options::add);  // to list it
    // Taken after owners and modes are set, so what differs afterwards is the child's doing. The
    // folder's own mode is then put back to the one under test.
    const auto before = Listing(DataDir());
    fs::permissions(DataDir(), c.folder_mode);

    const UnprivilegedRun run = OpenAsUnprivilegedChild(DataDir());
    EXPECT_EQ(run.problem, c.want_problem);
    EXPECT_EQ(run.values, c.want_values);
    // The flush succeeds although none of these stores can take the change: the run goes on in
    // memory. That the change never reached the file is checked further down, where during_run
    // must be absent.
    EXPECT_TRUE(run.flushed);

    fs::permissions(DataDir(), fs::perms::owner_all);
    // Comparing names, bytes and modes together also rules out a journal left behind, a file set
    // aside or a permission changed along the way.
    EXPECT_EQ(Listing(DataDir()), before);
    if (!c.with_store) continue;
    // The next run that may use the file finds it as it was.
    for (const auto& entry : fs::directory_iterator(DataDir())) fs::permissions(entry.path(), rw);
    auto prefs = OpenClean(DataDir());
    EXPECT_EQ(prefs->GetInt("kept"), 1);
    // GetInt gives 0 for a key that is not there, so the cases without a log expect 0, while the
    // value committed only to the log must still read as 2.
    EXPECT_EQ(prefs->GetInt("late"), c.with_wal ? 2 : 0);
    EXPECT_FALSE(prefs->HasKey("during_run"));
  }
}

TEST_F(SqlitePrefsTest, DamagedFileThatMayNotBeWrittenIsStillMovedAside) {
  fs::create_directories(DataDir());
  const std::string garbage(5000, '\x7f');
  WriteBytes(File(), garbage);
  GiveToUnprivilegedUser(DataDir());
  // Renaming a file needs write permission on its folder, not on the file, so the move can succeed
  // even though the file is read-only.
  fs::permissions(File(), fs::perms::owner_read);

  const UnprivilegedRun run = OpenAsUnprivilegedChild(DataDir());
  EXPECT_EQ(run.problem, "preferences: " + File().string() +
                             " is not a readable preference store (file is not a database); moved it to " +
                             File().string() + ".damaged and started with an empty store");
  EXPECT_TRUE(run.durable);
  EXPECT_TRUE(run.flushed);
  EXPECT_TRUE(HoldsBytes(WithSuffix(File(), ".damaged"), garbage));
  auto prefs = OpenClean(DataDir());
  EXPECT_EQ(prefs->All(), (ValueMap{{"during_run", int32_t{1}}}));
}

TEST_F(SqlitePrefsTest, FileThatCannotBeMovedAsideIsLeftAloneAndNothingIsStored) {
  fs::create_directories(DataDir());
  const std::string garbage(5000, '\x7f');
  WriteBytes(File(), garbage);
  // Root may rename inside a read-only folder: the child may not.
  GiveToUnprivilegedUser(DataDir());
  // The reverse of the test before: the file itself may be written, but the folder does not let
  // its entries be renamed.
  fs::permissions(DataDir(), fs::perms::owner_read | fs::perms::owner_exec);

  const UnprivilegedRun opened = OpenAsUnprivilegedChild(DataDir());
  // Gives the parent back full access to the folder before it looks for what the child left there.
  fs::permissions(DataDir(), fs::perms::owner_all);
  EXPECT_FALSE(opened.durable);
  EXPECT_NE(opened.problem.find(File().string()), std::string::npos) << opened.problem;
  EXPECT_NE(opened.problem.find("could not be moved aside"), std::string::npos) << opened.problem;
  EXPECT_EQ(opened.problem.find('\n'), std::string::npos) << opened.problem;
  EXPECT_TRUE(HoldsBytes(File(), garbage));
  EXPECT_FALSE(fs::exists(WithSuffix(File(), ".damaged")));
}

TEST_F(SqlitePrefsTest, DataFolderThatCannotBeCreatedLeavesTheStoreInMemory) {
  const fs::path blocker = scratch_.Path() / "blocker";
  WriteBytes(blocker, "a file where a folder should be");
  // Two ways to fail: the data folder's own path is taken by a regular file, or its parent is one.
  for (const fs::path& data_dir : {blocker, blocker / "armory"}) {
    SqlitePrefsOpen opened = OpenSqlitePrefs(data_dir);
    EXPECT_EQ(opened.backend, nullptr) << data_dir;
    EXPECT_NE(opened.problem.find("cannot create the data folder " + data_dir.string()),
              std::string::npos)
        << opened.problem;
  }
  EXPECT_EQ(ReadBytes(blocker), "a file where a folder should be");
}


TEST_F(SqlitePrefsTest, ARowNotHoldingItsKindIsReportedAndSkippedAndTheRestIsKept) {
  struct Case {
    const char* name;
    const char* sql;
    const char* reason;  // in the one log line
  };
  const Case cases[] = {
      {"row of an unknown kind",
       "PRAGMA ignore_check_constraints=ON; INSERT INTO prefs VALUES('volume', 'double', 0.5)",
       "row 'volume' has unknown kind 'double'"},
      {"value not of its kind", "INSERT INTO prefs VALUES('volume', 'int', 'loud')",
       "row 'volume' of kind int holds a text value"},
      {"int beyond 32 bits", "INSERT INTO prefs VALUES('volume', 'int', 4294967296)",
       "row 'volume' holds 4294967296, outside the 32-bit int range"},
      {"key that is not text", "INSERT INTO prefs VALUES(x'00ff', 'int', 1)",
       "a row has a key of type blob"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    fs::remove_all(DataDir());
    {
      auto prefs = OpenClean(DataDir());
      prefs->SetInt("kept", 7);
      prefs->SetString("name", "ann");
      ASSERT_TRUE(prefs->Flush());
    }
    RunSql(File(), c.sql);
    // Compared again after the open: reporting a bad row must not rewrite or clean up the file.
    const std::string original = ReadBytes(File());

    StderrCapture capture(scratch_.Path() / "stderr.txt");
    SqlitePrefsOpen opened = OpenSqlitePrefs(DataDir());
    EXPECT_EQ(opened.problem, "");
    ASSERT_NE(opened.backend, nullptr);
    auto prefs = std::make_unique<Preferences>(std::move(opened.backend));
    const std::string log = capture.Finish();
    EXPECT_EQ(log, "preferences: " + File().string() + ": " + c.reason +
                       "; skipped it and kept the other values\n");
    EXPECT_EQ(prefs->All(), (ValueMap{{"kept", int32_t{7}}, {"name", std::string("ann")}}));
    EXPECT_TRUE(HoldsBytes(File(), original));
    EXPECT_FALSE(fs::exists(WithSuffix(File(), ".damaged")));

    // The store still takes writes, the bad row's key among them.
    prefs->SetInt("volume", 3);
    prefs->SetInt("kept", 8);
    EXPECT_TRUE(prefs->Flush());
    prefs.reset();
    prefs = std::make_unique<Preferences>(OpenSqlitePrefs(DataDir()).backend);
    EXPECT_EQ(prefs->GetInt("volume"), 3);
    EXPECT_EQ(prefs->GetInt("kept"), 8);
  }
}

TEST_F(SqlitePrefsTest, ManyBadRowsTakeAFewLines) {
  MakeStoreThen(File(), "");
  RunSql(File(),
         "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 40) "
         "INSERT INTO prefs SELECT 'bad' || i, 'int', 'text' FROM n");
  StderrCapture capture(scratch_.Path() / "stderr.txt");
  Preferences prefs(OpenSqlitePrefs(DataDir()).backend);
  const std::string log = capture.Finish();
  // Five rows get a line each and the sixth line sums up the rest: 5 + 35 = 40 rows. Without the
  // limit, a file full of bad rows would flood the log.
  EXPECT_EQ(std::count(log.begin(), log.end(), '\n'), 6) << log;
  EXPECT_NE(log.find("35 more rows like these skipped"), std::string::npos) << log;
  EXPECT_TRUE(prefs.All().empty());
}

// A disk or drive that fails while the app runs, through the faulty VFS.
class SqlitePrefsFaultTest : public SqlitePrefsTest {
 protected:
  SqlitePrefsOpen Open() const {
    // Sends the store's file access through the faulty VFS. A test makes one kind of operation
    // fail by putting an SQLite result code into a member of faults_, and Clear ends the failure.
    SqlitePrefsOptions options;
    options.vfs = testing::FaultyStoreVfs();
    return OpenSqlitePrefs(DataDir(), options);
  }

  testing::ScopedStoreFaults faults_;
};

TEST_F(SqlitePrefsFaultTest, AnIoErrorOnOpenKeepsTheFileForTheNextRun) {
  struct Case {
    const char* name;
    // A pointer to a member of StoreFaults, so that each row names the switch to throw; the loop
    // puts rc into it through .* on the active faults.
    std::atomic<int> testing::StoreFaults::*fault;
    int rc;
  };
  const Case cases[] = {
      // What a full disk does to a WAL store: its index file cannot grow.
      {"full disk", &testing::StoreFaults::shm_map, SQLITE_IOERR_SHMSIZE},
      {"failing reads", &testing::StoreFaults::read, SQLITE_IOERR_READ},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    fs::remove_all(DataDir());
    {
      SqlitePrefsOpen opened = Open();
      ASSERT_NE(opened.backend, nullptr) << opened.problem;
      Preferences prefs(std::move(opened.backend));
      prefs.SetInt("progress", 12);
      ASSERT_TRUE(prefs.Flush());
    }
    const auto before = Listing(DataDir());

    ((*faults_).*c.fault) = c.rc;
    SqlitePrefsOpen opened = Open();
    // Cleared straight after the open under test, because the second open below uses the same VFS
    // and has to succeed.
    faults_->Clear();
    EXPECT_EQ(opened.backend, nullptr);
    EXPECT_EQ(opened.problem.rfind("preferences: cannot use " + File().string() + " (", 0), 0u)
        << opened.problem;
    EXPECT_NE(opened.problem.find("; this run keeps its changes in memory"), std::string::npos)
        << opened.problem;
    EXPECT_EQ(opened.problem.find('\n'), std::string::npos) << opened.problem;
    // The file is as it was; SQLite may leave an empty log beside it, which
    // holds nothing to replay.
    auto after = Listing(DataDir());
    const std::string wal = std::string(kPrefsFileName) + "-wal";
    if (!before.contains(wal) && after.contains(wal)) {
      // The log is dropped from the comparison only if the failed open created it, and its size is
      // checked first so that no lost data can hide behind the erase.
      EXPECT_EQ(fs::file_size(WithSuffix(File(), "-wal")), 0u);
      after.erase(wal);
    }
    EXPECT_EQ(after, before);

    SqlitePrefsOpen again = Open();
    EXPECT_EQ(again.problem, "");
    Preferences prefs(std::move(again.backend));
    // An I/O error says nothing about the content of the file, so the store must not be replaced:
    // the saved 12 is still there once reads work again.
    EXPECT_EQ(prefs.GetInt("progress"), 12);
  }
}

TEST_F(SqlitePrefsFaultTest, ASaveFailingOnAFullDiskIsReportedOnceAndRetried) {
  const int codes[] = {SQLITE_FULL, SQLITE_IOERR_WRITE};
  for (int rc : codes) {
    SCOPED_TRACE(rc);
    fs::remove_all(DataDir());
    SqlitePrefsOpen opened = Open();
    ASSERT_NE(opened.backend, nullptr) << opened.problem;
    Preferences prefs(std::move(opened.backend));
    prefs.SetInt("a", 1);
    ASSERT_TRUE(prefs.Flush());

    faults_->write = rc;
    StderrCapture capture(scratch_.Path() / "stderr.txt");
    prefs.SetInt("a", 2);
    EXPECT_FALSE(prefs.Flush());
    // A further change and a second failing flush while the fault lasts. The log must still hold
    // one line, so a long outage does not repeat the message at every save.
    prefs.SetInt("b", 3);
    EXPECT_FALSE(prefs.Flush());
    const std::string log = capture.Finish();
    EXPECT_EQ(std::count(log.begin(), log.end(), '\n'), 1) << log;
    EXPECT_NE(log.find("tried again"), std::string::npos) << log;

    faults_->Clear();
    EXPECT_TRUE(prefs.Flush());
    EXPECT_FALSE(fs::exists(WithSuffix(File(), ".damaged")));
    // Opened while prefs still has the store open, so these values were committed by the flush and
    // not written by closing.
    Preferences reopened(Open().backend);
    EXPECT_EQ(reopened.All(), (ValueMap{{"a", int32_t{2}}, {"b", int32_t{3}}}));
  }
}

TEST_F(SqlitePrefsTest, AStoreDamagedWhileRunningIsSetAsideAndEverythingIsSavedAfresh) {
  auto prefs = OpenClean(DataDir());
  for (int i = 0; i < 50; ++i) prefs->SetString("key" + std::to_string(i), std::string(100, 'x'));
  ASSERT_TRUE(prefs->Flush());
  // Another program checkpoints the log into the file and then scribbles on
  // the table's pages.
  RunSql(File(), "PRAGMA wal_checkpoint(TRUNCATE)");
  {
    std::fstream out(File(), std::ios::binary | std::ios::in | std::ios::out);
    // Byte 4096 is the start of page 2, and 3 * 4096 bytes cover pages 2 to 4. Page 1 with the
    // file header stays intact.
    out.seekp(4096);
    out << std::string(3 * 4096, '\x5a');
  }

  prefs->SetInt("after", 1);
  StderrCapture capture(scratch_.Path() / "stderr.txt");
  // Only "after" is pending, but a replacement file starts empty, so every value in memory has to
  // be written again: the 50 keys plus "after" are the 51 in the log line. A flush that sent the
  // pending change alone would lose the other 50.
  EXPECT_TRUE(prefs->Flush());
  prefs->SetInt("later", 2);
  // An ordinary flush into the replacement store; it must not log again or set a second file
  // aside.
  EXPECT_TRUE(prefs->Flush());
  const std::string log = capture.Finish();
  EXPECT_EQ(log.rfind("preferences: " + File().string() + " stopped taking writes (", 0), 0u) << log;
  EXPECT_NE(log.find("moved it to " + File().string() + ".damaged and saved this run's 51 values"),
            std::string::npos)
      << log;
  EXPECT_EQ(std::count(log.begin(), log.end(), '\n'), 1) << log;
  EXPECT_TRUE(fs::exists(WithSuffix(File(), ".damaged")));

  const ValueMap want = prefs->All();
  prefs.reset();
  prefs = OpenClean(DataDir());
  EXPECT_EQ(prefs->All(), want);
  EXPECT_EQ(prefs->GetInt("later"), 2);
}

TEST_F(SqlitePrefsTest, AValueTheStoreCannotHoldIsReportedOnceAndTheRestIsSaved) {
  SqlitePrefsOptions options;
  // Lowers the size SQLite accepts for a value to 1000 bytes, so a string of 2000 triggers the
  // "too big" error without a huge allocation.
  options.length_limit = 1000;
  SqlitePrefsOpen opened = OpenSqlitePrefs(DataDir(), options);
  ASSERT_NE(opened.backend, nullptr) << opened.problem;
  auto prefs = std::make_unique<Preferences>(std::move(opened.backend));
  prefs->SetString("note", "short");
  ASSERT_TRUE(prefs->Flush());

  StderrCapture capture(scratch_.Path() / "stderr.txt");
  prefs->SetString("note", std::string(2000, 'n'));
  prefs->SetInt("coins", 5);
  // Reports success although "note" was not saved. Treated as a failure, the value would block
  // every later save, "coins" with it.
  EXPECT_TRUE(prefs->Flush());
  // Still too long, but this key has been reported already, so the log is expected to hold the
  // first line and nothing more.
  prefs->SetString("note", std::string(3000, 'n'));
  prefs->SetInt("coins", 6);
  EXPECT_TRUE(prefs->Flush());
  const std::string log = capture.Finish();
  EXPECT_EQ(log, "preferences: " + File().string() +
                     " cannot hold the value of 'note' (string or blob too big), so it is removed "
                     "from the file and kept in memory for this run only\n");
  EXPECT_EQ(prefs->GetString("note").size(), 3000u);

  prefs.reset();
  prefs = OpenClean(DataDir());
  // Not the stale "short": the next run reads the caller's default.
  EXPECT_EQ(prefs->All(), (ValueMap{{"coins", int32_t{6}}}));
}

TEST_F(SqlitePrefsTest, AStoreBusyOnOpenIsKeptAndTheRunGoesOnInMemory) {
  {
    auto prefs = OpenClean(DataDir());
    prefs->SetInt("kept", 1);
    ASSERT_TRUE(prefs->Flush());
  }
  sqlite3* other = nullptr;
  ASSERT_EQ(sqlite3_open(File().c_str(), &other), SQLITE_OK);
  // Holds the write lock during the open. A locked store is busy and not damaged, so it must stay
  // under its name and not be moved aside.
  ASSERT_EQ(sqlite3_exec(other, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr), SQLITE_OK);
  SqlitePrefsOpen opened = OpenSqlitePrefs(DataDir());
  // Released before the reopening below, which would otherwise meet the same lock.
  sqlite3_exec(other, "ROLLBACK", nullptr, nullptr, nullptr);
  sqlite3_close(other);
  EXPECT_EQ(opened.backend, nullptr);
  EXPECT_EQ(opened.problem, "preferences: cannot use " + File().string() +
                                " (database is locked); this run keeps its changes in memory");
  EXPECT_FALSE(fs::exists(WithSuffix(File(), ".damaged")));
  auto prefs = OpenClean(DataDir());
  EXPECT_EQ(prefs->GetInt("kept"), 1);
}

TEST(DefaultDataDirTest, PrefersAnAbsoluteXdgDataHomeOverHome) {
  struct Case {
    const char* xdg_data_home;  // nullptr: unset
    const char* want;
  };
  // The XDG rules ask for an absolute path, so a relative one is ignored and not joined to the
  // current folder; empty counts as unset. In each of those rows the folder comes from HOME plus
  // ".local/share".
  const Case cases[] = {
      {"/xdg/data", "/xdg/data/armory"},
      {nullptr, "/home/ann/.local/share/armory"},
      {"", "/home/ann/.local/share/armory"},
      {"relative/data", "/home/ann/.local/share/armory"},
  };
  EnvOverride home("HOME", "/home/ann");
  for (const Case& c : cases) {
    EnvOverride xdg("XDG_DATA_HOME", c.xdg_data_home);
    EXPECT_EQ(DefaultDataDir(), fs::path(c.want)) << (c.xdg_data_home ? c.xdg_data_home : "unset");
  }
}

}  // namespace
}  // namespace engine
