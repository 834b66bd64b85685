/*
 * Collects stream output in a 64 KiB buffer and hands it to a file descriptor when the buffer
 * fills, is flushed or is destroyed. All output goes through WriteOut, which keeps the first errno
 * and refuses everything after it.
 */
#include "app/session/trace_file.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace armory {

TraceFile::Buffer::Buffer() : space(64 * 1024) { setp(space.data(), space.data() + space.size()); }

bool TraceFile::Buffer::WriteOut(const char* data, size_t size) {
  if (error) return false;
  while (size > 0) {
    // A write may take only part of the data, so the loop advances by what was taken.
    const ssize_t written = ::write(fd, data, size);
    if (written < 0) {
      if (errno == EINTR) continue;
      error = errno;
      return false;
    }
    if (written == 0) {  // nothing taken and no reason given: call it full
      error = ENOSPC;
      return false;
    }
    data += written;
    size -= static_cast<size_t>(written);
  }
  return true;
}

TraceFile::Buffer::int_type TraceFile::Buffer::overflow(int_type c) {
  if (!WriteOut(pbase(), static_cast<size_t>(pptr() - pbase()))) return traits_type::eof();
  setp(space.data(), space.data() + space.size());
  if (!traits_type::eq_int_type(c, traits_type::eof())) {
    *pptr() = traits_type::to_char_type(c);
    pbump(1);
  }
  return traits_type::not_eof(c);
}

std::streamsize TraceFile::Buffer::xsputn(const char* s, std::streamsize n) {
  const std::streamsize room = epptr() - pptr();
  // With 65000 of 65536 bytes used, a 600-byte text exceeds the 536 left: the 65000 go out first,
  // keeping the order.
  if (n <= room) {
    std::memcpy(pptr(), s, static_cast<size_t>(n));
    pbump(static_cast<int>(n));
    return n;
  }
  // Longer than what is left: what is buffered, then the text itself.
  if (sync() != 0 || !WriteOut(s, static_cast<size_t>(n))) return 0;
  return n;
}

int TraceFile::Buffer::sync() {
  if (pptr() == pbase()) return error ? -1 : 0;
  const bool ok = WriteOut(pbase(), static_cast<size_t>(pptr() - pbase()));
  // Emptied even after a failure, so those bytes are dropped, not retried.
  setp(space.data(), space.data() + space.size());
  return ok ? 0 : -1;
}

// The base is built before buffer_, so it starts with none; rdbuf then attaches it and clears the
// resulting badbit.
TraceFile::TraceFile() : std::ostream(nullptr) { rdbuf(&buffer_); }

TraceFile::~TraceFile() {
  if (buffer_.fd < 0) return;
  buffer_.sync();
  ::close(buffer_.fd);
}

bool TraceFile::Open(const std::string& path) {
  buffer_.fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
  if (buffer_.fd < 0) {
    setstate(std::ios::badbit);
    return false;
  }
  clear();
  return true;
}

}  // namespace armory
