#include <gtest/gtest.h>
#include <unistd.h>
#include <zlib.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include <sstream>

#include "app/headless/runner.h"
#include "platform/desktop/render/canvas.h"
#include "platform/desktop/render/scene_renderer.h"

namespace {

namespace fs = std::filesystem;

uint32_t U32(const uint8_t* p) {
  return (uint32_t{p[0]} << 24) | (uint32_t{p[1]} << 16) | (uint32_t{p[2]} << 8) | uint32_t{p[3]};
}

// What a PNG reader needs from our files: the header and the pixels, with
// every chunk's CRC checked on the way.
struct Decoded {
  uint32_t width = 0, height = 0;
  std::vector<uint8_t> header;  // bit depth, colour type, compression, filter, interlace
  std::vector<uint8_t> pixels;  // straight RGBA
  std::string error;
};

Decoded Failed(std::string why) {
  Decoded d;
  d.error = std::move(why);
  return d;
}

Decoded Decode(const std::vector<uint8_t>& file) {
  Decoded out;
  const uint8_t signature[] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
  if (file.size() < 8 || std::memcmp(file.data(), signature, 8) != 0) return Failed("no PNG signature");
  std::vector<uint8_t> packed;
  bool ended = false;
  for (size_t at = 8; at < file.size() && !ended;) {
    if (at + 12 > file.size()) return Failed("a chunk runs past the end");
    const uint32_t size = U32(&file[at]);
    if (at + 12 + size > file.size()) return Failed("a chunk runs past the end");
    const std::string type(reinterpret_cast<const char*>(&file[at + 4]), 4);
    const uint8_t* data = &file[at + 8];
    if (crc32(0L, &file[at + 4], size + 4) != U32(data + size)) return Failed("bad CRC in " + type);
    if (type == "IHDR") {
      out.width = U32(data);
      out.height = U32(data + 4);
      out.header.assign(data + 8, data + 13);
    } else if (type == "IDAT") {
      packed.insert(packed.end(), data, data + size);
    } else if (type == "IEND") {
      ended = true;
    }
    at += 12 + size;
  }
  if (!ended) return Failed("no IEND");
  const size_t row = out.width * 4 + 1;
  std::vector<uint8_t> raw(row * out.height);
  uLongf raw_size = raw.size();
  if (uncompress(raw.data(), &raw_size, packed.data(), packed.size()) != Z_OK || raw_size != raw.size())
    return Failed("the image data does not inflate to its size");
  for (uint32_t y = 0; y < out.height; ++y) {
    // Our writer sends rows unfiltered; a reader of other files would undo
    // the other four filters here.
    if (raw[y * row] != 0) return Failed("row " + std::to_string(y) + " is filtered");
    out.pixels.insert(out.pixels.end(), raw.begin() + static_cast<long>(y * row + 1),
                      raw.begin() + static_cast<long>((y + 1) * row));
  }
  return out;
}

std::vector<uint8_t> ReadAll(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

class RenderPng : public ::testing::Test {
 protected:
  void SetUp() override {
    dir_ = fs::temp_directory_path() / ("armory_render_png_" + std::to_string(::getpid()));
    fs::create_directories(dir_);
  }
  void TearDown() override { fs::remove_all(dir_); }
  fs::path dir_;
};

TEST_F(RenderPng, ReadsBackTheSamePixels) {
  // Odd sizes, every alpha, and colours that differ from pixel to pixel, so
  // a swapped channel, a lost row or a wrong stride shows.
  desktop::Canvas canvas(37, 23);
  for (int y = 0; y < canvas.Height(); ++y)
    for (int x = 0; x < canvas.Width(); ++x) {
      uint8_t* p = &canvas.Pixels()[(static_cast<size_t>(y) * canvas.Width() + x) * 4];
      p[0] = static_cast<uint8_t>(x * 7);
      p[1] = static_cast<uint8_t>(y * 11);
      p[2] = static_cast<uint8_t>(x * y);
      p[3] = static_cast<uint8_t>((x + y * canvas.Width()) % 256);
    }
  const fs::path path = dir_ / "shot.png";
  std::string problem;
  ASSERT_TRUE(desktop::WritePng(canvas, path.string(), &problem)) << problem;

  const Decoded png = Decode(ReadAll(path));
  ASSERT_EQ(png.error, "");
  EXPECT_EQ(png.width, 37u);
  EXPECT_EQ(png.height, 23u);
  EXPECT_EQ(png.header, (std::vector<uint8_t>{8, 6, 0, 0, 0})) << "8-bit RGBA, not interlaced";
  EXPECT_EQ(png.pixels, canvas.Pixels());
}

TEST_F(RenderPng, SaysInOneLineWhyItCouldNotWrite) {
  desktop::Canvas canvas(4, 4);
  std::string problem;
  const std::string missing = (dir_ / "no_such_folder" / "shot.png").string();
  EXPECT_FALSE(desktop::WritePng(canvas, missing, &problem));
  EXPECT_EQ(problem, "cannot write " + missing + " (No such file or directory); expected a file that can be created");

  desktop::Canvas empty(0, 3);
  const std::string path = (dir_ / "empty.png").string();
  EXPECT_FALSE(desktop::WritePng(empty, path, &problem));
  EXPECT_EQ(problem, "cannot save a picture of 0x3 pixels as " + path + "; expected at least 1x1");
  EXPECT_FALSE(fs::exists(path));
}

// A headless run's pictures draw what the ad networks show, as the window
// does: the adverts scenario's banner goes up at 9.2 s (after the splash,
// and after the screen's own banner was taken down), so a picture at 10.2 s
// differs from one at 9 s in the banner's rectangle, and hardly anywhere
// else (the screen itself may move a little in between).
TEST_F(RenderPng, AHeadlessScreenshotShowsTheBannerUp) {
  armory::headless::RunOptions options;
  options.scenario_path = (fs::path(ARMORY_SOURCE_DIR) / "tests/scenarios/adverts_on_screen.scn").string();
  options.screenshots = {{9, (dir_ / "before.png").string()}, {10.2, (dir_ / "banner.png").string()}};
  std::ostringstream out, err;
  ASSERT_EQ(armory::headless::RunHeadless(options, out, err), 0) << err.str();
  const Decoded before = Decode(ReadAll(dir_ / "before.png"));
  const Decoded banner = Decode(ReadAll(dir_ / "banner.png"));
  ASSERT_EQ(before.error, "");
  ASSERT_EQ(banner.error, "");
  ASSERT_EQ(before.pixels.size(), banner.pixels.size());
  // MAX's banner with no width set: across the screen, 50 dp at the bottom:
  // 150 of the reference frame's 1920 rows, 75 of the picture's 960.
  const uint32_t first_banner_row = banner.height - banner.height * 150 / 1920;
  int differing_in = 0, differing_out = 0;
  for (uint32_t y = 0; y < banner.height; ++y)
    for (uint32_t x = 0; x < banner.width; ++x) {
      const size_t i = (static_cast<size_t>(y) * banner.width + x) * 4;
      const bool differs = std::memcmp(&before.pixels[i], &banner.pixels[i], 4) != 0;
      (y >= first_banner_row ? differing_in : differing_out) += differs;
    }
  EXPECT_GT(differing_in, static_cast<int>(banner.width * (banner.height - first_banner_row) * 9 / 10));
  EXPECT_LT(differing_out, static_cast<int>(banner.width * first_banner_row / 100));
}

}  // namespace
