/*
 * Builds a whole PNG in memory from a canvas, then writes it to disk in one go. Rows are copied
 * behind a filter byte each, deflated as one zlib stream, and wrapped in chunks after the
 * signature. A failure returns false, with the reason in the caller's string if one was given; the
 * file is not opened until the encoding has succeeded.
 */
#include <zlib.h>

#include <cerrno>
#include <cstring>
#include <fstream>
#include <string>
#include <vector>

#include "platform/desktop/render/scene_renderer.h"
#include "platform/engine/shown_input.h"

namespace desktop {

namespace {

// Most significant byte first, as PNG stores its integers whatever the machine's own order: 640
// goes out as 0, 0, 2, 128.
void PutU32(std::vector<uint8_t>& out, uint32_t v) {
  out.push_back(static_cast<uint8_t>(v >> 24));
  out.push_back(static_cast<uint8_t>(v >> 16));
  out.push_back(static_cast<uint8_t>(v >> 8));
  out.push_back(static_cast<uint8_t>(v));
}

// A chunk: length, type, data, and the CRC of type and data.
void PutChunk(std::vector<uint8_t>& out, const char type[4], const uint8_t* data, size_t size) {
  PutU32(out, static_cast<uint32_t>(size));
  // An index, not a pointer, since the inserts below may move the buffer. It lies past the length,
  // which the CRC leaves out.
  const size_t start = out.size();
  out.insert(out.end(), type, type + 4);
  if (size) out.insert(out.end(), data, data + size);
  const uLong crc = crc32(0L, out.data() + start, static_cast<uInt>(size + 4));
  PutU32(out, static_cast<uint32_t>(crc));
}

}  // namespace

bool WritePng(const Canvas& canvas, const std::string& path, std::string* problem) {
  auto fail = [&](const std::string& why) {
    if (problem) *problem = why;
    return false;
  };
  const int w = canvas.Width(), h = canvas.Height();
  if (w <= 0 || h <= 0)
    return fail("cannot save a picture of " + std::to_string(w) + "x" + std::to_string(h) + " pixels as " + path +
                "; expected at least 1x1");

  // Every row goes unfiltered (filter byte 0): screenshots are written once,
  // and zlib alone keeps flat screens small.
  const size_t row_bytes = static_cast<size_t>(w) * 4;
  // One extra byte a row for the filter: a 2x3 picture takes (8 + 1) * 3 = 27 bytes.
  std::vector<uint8_t> raw((row_bytes + 1) * static_cast<size_t>(h));
  const uint8_t* pixels = canvas.Pixels().data();
  for (int y = 0; y < h; ++y) {
    uint8_t* row = &raw[(row_bytes + 1) * static_cast<size_t>(y)];
    row[0] = 0;
    std::memcpy(row + 1, pixels + row_bytes * static_cast<size_t>(y), row_bytes);
  }
  // The worst case, so the output always fits. compress2 then overwrites it with the real length,
  // which is why the IDAT chunk takes packed_size and not packed.size().
  uLongf packed_size = compressBound(static_cast<uLong>(raw.size()));
  std::vector<uint8_t> packed(packed_size);
  if (compress2(packed.data(), &packed_size, raw.data(), static_cast<uLong>(raw.size()), Z_BEST_SPEED) != Z_OK)
    return fail("cannot compress the picture for " + path + "; expected zlib to have memory for it");

  std::vector<uint8_t> png = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
  std::vector<uint8_t> header;
  PutU32(header, static_cast<uint32_t>(w));
  PutU32(header, static_cast<uint32_t>(h));
  // 8 bits a channel, colour with alpha, deflate, adaptive filtering, no interlace.
  header.insert(header.end(), {8, 6, 0, 0, 0});
  PutChunk(png, "IHDR", header.data(), header.size());
  PutChunk(png, "IDAT", packed.data(), packed_size);
  PutChunk(png, "IEND", nullptr, 0);

  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  if (!out)
    return fail("cannot write " + engine::ShownInput(path) + " (" + std::strerror(errno) + "); expected a file that can be created");
  out.write(reinterpret_cast<const char*>(png.data()), static_cast<std::streamsize>(png.size()));
  // Closing flushes what is still buffered, so the check after it also catches a write that fails
  // only then.
  out.close();
  if (!out)
    return fail("cannot write " + engine::ShownInput(path) + " (write error); expected room for " + std::to_string(png.size()) + " bytes");
  return true;
}

}  // namespace desktop
