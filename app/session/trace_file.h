#pragma once

#include <ostream>
#include <streambuf>
#include <string>
#include <vector>

namespace armory {

// The trace's JSON lines on disk. Unlike a plain file stream it keeps the
// reason of the first write that failed (a full disk, /dev/full, a file
// system gone), read before anything else can change errno, and the stream
// goes bad at once, so the session can stop the run with that reason.
class TraceFile : public std::ostream {
 public:
  TraceFile();
  ~TraceFile() override;
  TraceFile(const TraceFile&) = delete;
  TraceFile& operator=(const TraceFile&) = delete;

  // Creates or truncates `path`; false with errno set when it cannot.
  bool Open(const std::string& path);
  bool IsOpen() const { return buffer_.fd >= 0; }
  // 0 while every write went through; otherwise the errno of the first
  // that did not. Later writes are dropped.
  int Error() const { return buffer_.error; }

 private:
  struct Buffer : std::streambuf {
    int fd = -1;
    int error = 0;
    std::vector<char> space;
    Buffer();
    bool WriteOut(const char* data, size_t size);
    int_type overflow(int_type c) override;
    std::streamsize xsputn(const char* s, std::streamsize n) override;
    int sync() override;
  };
  Buffer buffer_;
};

}  // namespace armory
