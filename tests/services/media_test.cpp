// Pictures and videos that come from the promotion server: JPEG decoding
// beside PNG, and FFmpeg's decoding of the promotion videos on their thread.
#include <gtest/gtest.h>

#include <array>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <thread>
#include <vector>

// clang-format off
#include <cstdio>
#include <jpeglib.h>
// clang-format on

#include "engine/platform/image.h"
#include "engine/platform/url_opener.h"
#include "engine/video/video_decoder.h"

namespace {

namespace fs = std::filesystem;

const fs::path kGame = fs::path(SINKHOLE_ASSET_DIR) / ".." / "tools" / "promo_server" / "catalogue" / "Tap" /
                       "com.vornsoft.towerstack";

std::string Read(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

std::optional<engine::Bitmap> Decode(const std::string& bytes, int maxSide = 0) {
  return engine::DecodeImage(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size(), maxSide);
}

engine::Bitmap Filled(int w, int h, std::array<uint8_t, 4> rgba) {
  engine::Bitmap b(w, h);
  for (size_t i = 0; i < b.rgba.size(); i += 4) std::copy(rgba.begin(), rgba.end(), b.rgba.begin() + i);
  return b;
}

std::string PngOf(const engine::Bitmap& b) {
  const auto bytes = engine::EncodePng(b);
  return std::string(bytes->begin(), bytes->end());
}

// A baseline JPEG of the picture's colours, as a server would send.
std::string JpegOf(const engine::Bitmap& b) {
  jpeg_compress_struct cinfo;
  jpeg_error_mgr err;
  cinfo.err = jpeg_std_error(&err);
  jpeg_create_compress(&cinfo);
  unsigned char* out = nullptr;
  unsigned long size = 0;
  jpeg_mem_dest(&cinfo, &out, &size);
  cinfo.image_width = static_cast<JDIMENSION>(b.width);
  cinfo.image_height = static_cast<JDIMENSION>(b.height);
  cinfo.input_components = 4;
  cinfo.in_color_space = JCS_EXT_RGBA;
  jpeg_set_defaults(&cinfo);
  jpeg_start_compress(&cinfo, TRUE);
  while (cinfo.next_scanline < cinfo.image_height) {
    JSAMPROW row = const_cast<uint8_t*>(b.pixel(0, static_cast<int>(cinfo.next_scanline)));
    jpeg_write_scanlines(&cinfo, &row, 1);
  }
  jpeg_finish_compress(&cinfo);
  jpeg_destroy_compress(&cinfo);
  std::string bytes(reinterpret_cast<const char*>(out), size);
  std::free(out);
  return bytes;
}

TEST(Pictures, AFittedSizeKeepsTheShapeAndNeverGrows) {
  struct Case {
    int w, h, maxSide, fitW, fitH;
  };
  for (const Case& c :
       {Case{4096, 4096, 320, 320, 320}, Case{4096, 1024, 320, 320, 80}, Case{1024, 4096, 320, 80, 320},
        Case{100, 50, 320, 100, 50}, Case{3000, 1, 100, 100, 1}, Case{1, 4096, 320, 1, 320},
        Case{640, 480, 0, 640, 480}}) {
    int w = 0, h = 0;
    engine::FitSize(c.w, c.h, c.maxSide, w, h);
    EXPECT_EQ(w, c.fitW) << c.w << "x" << c.h << " in " << c.maxSide;
    EXPECT_EQ(h, c.fitH) << c.w << "x" << c.h << " in " << c.maxSide;
  }
}

TEST(Pictures, AShrunkPictureAveragesWhatEachPixelCovers) {
  // Black and white columns turn grey; a see-through half keeps its colour.
  engine::Bitmap stripes(8, 4);
  for (int y = 0; y < 4; ++y) {
    for (int x = 0; x < 8; ++x) {
      uint8_t* p = stripes.pixel(x, y);
      const uint8_t v = x % 2 ? 255 : 0;
      p[0] = p[1] = p[2] = v;
      p[3] = 255;
    }
  }
  const engine::Bitmap grey = engine::Shrink(stripes, 4);
  ASSERT_EQ(grey.width, 4);
  ASSERT_EQ(grey.height, 2);
  EXPECT_NEAR(grey.pixel(1, 1)[0], 128, 1);
  engine::Bitmap edge = Filled(4, 4, {255, 0, 0, 255});
  for (int y = 0; y < 4; ++y) {
    for (int x = 2; x < 4; ++x) edge.pixel(x, y)[3] = 0, edge.pixel(x, y)[0] = 0;
  }
  const engine::Bitmap half = engine::Shrink(edge, 1);
  EXPECT_EQ(half.pixel(0, 0)[0], 255) << "no dark fringe from the see-through pixels";
  EXPECT_NEAR(half.pixel(0, 0)[3], 128, 1);
}

// A picture of 4096 x 4096 pixels comes out at the size it is wanted, in its
// colours, from a PNG and from a JPEG (which libjpeg decodes at an eighth).
TEST(Pictures, BigPicturesAreDecodedAtTheSizeTheyAreWanted) {
  const engine::Bitmap big = Filled(4096, 4096, {40, 160, 220, 255});
  for (const std::string& bytes : {PngOf(big), JpegOf(big)}) {
    const auto fitted = Decode(bytes, 320);
    ASSERT_TRUE(fitted);
    EXPECT_EQ(fitted->width, 320);
    EXPECT_EQ(fitted->height, 320);
    const uint8_t* p = fitted->pixel(160, 160);
    EXPECT_NEAR(p[0], 40, 3);
    EXPECT_NEAR(p[1], 160, 3);
    EXPECT_NEAR(p[2], 220, 3);
  }
  const auto wide = Decode(JpegOf(Filled(1000, 600, {200, 30, 30, 255})), 100);
  ASSERT_TRUE(wide);
  EXPECT_EQ(wide->width, 100);
  EXPECT_EQ(wide->height, 60);
  const auto whole = Decode(JpegOf(Filled(1000, 600, {200, 30, 30, 255})));
  ASSERT_TRUE(whole);
  EXPECT_EQ(whole->width, 1000);
}

TEST(Jpeg, DecodesTheCataloguesScreenshotsInColour) {
  const auto shot = Decode(Read(kGame / "1.jpg"));
  ASSERT_TRUE(shot);
  EXPECT_EQ(shot->width, 180);
  EXPECT_EQ(shot->height, 320);
  // The sky above the tower is light blue, not grey: the colours came through.
  const uint8_t* sky = shot->pixel(20, 40);
  EXPECT_GT(sky[2], sky[0] + 30);
  EXPECT_EQ(sky[3], 255);
}

TEST(Jpeg, RefusesDamagedAndOversizedFiles) {
  const std::string good = Read(kGame / "1.jpg");
  EXPECT_FALSE(Decode(good.substr(0, 2)));
  EXPECT_FALSE(Decode(good.substr(0, good.size() / 3)));
  EXPECT_FALSE(Decode("\xFF\xD8\xFF garbage"));
  // The same file claiming 5000 x 5000 pixels in its frame header.
  std::string huge = good;
  const size_t sof = huge.find("\xFF\xC0");
  ASSERT_NE(sof, std::string::npos);
  huge[sof + 5] = static_cast<char>(5000 >> 8);
  huge[sof + 6] = static_cast<char>(5000 & 0xFF);
  huge[sof + 7] = static_cast<char>(5000 >> 8);
  huge[sof + 8] = static_cast<char>(5000 & 0xFF);
  EXPECT_FALSE(Decode(huge));
  EXPECT_FALSE(Decode("plain text"));
}

// Takes pictures as a player would see them: at `step` seconds apart.
int Frames(engine::VideoDecoder& d, double until, double step, double& lastTime, int& width) {
  int n = 0;
  // Ticks halfway between pictures: exactly one is due at each.
  for (double t = step / 2; t <= until; t += step) {
    const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(2);
    std::shared_ptr<const engine::Bitmap> f;
    // Give the decoder a moment to catch up with each tick.
    while (!(f = d.TakeFrame(t)) && !d.Finished() && std::chrono::steady_clock::now() < end) {
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    if (f) {
      ++n;
      width = f->width;
      lastTime = t;
    }
  }
  return n;
}

TEST(Video, DecodesThePromotionVideoAndLoopsIt) {
  // The sample is H.264 in MP4, as a promotion server serves its videos.
  const std::string bytes = Read(kGame / "video.mp4");
  EXPECT_NE(bytes.find("avc1"), std::string::npos);
  EXPECT_NE(bytes.find("avcC"), std::string::npos);
  engine::VideoDecoder video((kGame / "video.mp4").string(), true);
  double last = 0;
  int width = 0;
  // Three seconds at 12 pictures a second, played for seven seconds.
  const int n = Frames(video, 7, 1.0 / 12, last, width);
  EXPECT_EQ(video.error(), "");
  EXPECT_EQ(width, 256);
  EXPECT_EQ(n, 7 * 12);
  EXPECT_GT(last, 6.9);
}

TEST(Video, WithoutLoopingItEnds) {
  engine::VideoDecoder video((kGame / "video.mp4").string(), false);
  double last = 0;
  int width = 0;
  const int n = Frames(video, 5, 1.0 / 12, last, width);
  EXPECT_TRUE(video.Finished());
  EXPECT_EQ(video.error(), "");
  EXPECT_EQ(n, 36);
  EXPECT_LT(last, 3.2);
}

TEST(Video, FilesThatAreNoPlayableMp4FailWithoutHarm) {
  const fs::path dir = fs::temp_directory_path() / ("sinkhole-video-" + std::to_string(::getpid()));
  fs::create_directories(dir);
  const std::string good = Read(kGame / "video.mp4");
  std::ofstream(dir / "cut.mp4", std::ios::binary) << good.substr(0, 300);
  std::ofstream(dir / "text.mp4") << "not a video at all";
  // A playlist would make FFmpeg fetch its entries; only MP4 files are opened.
  std::ofstream(dir / "list.mp4")
      << "#EXTM3U\n#EXT-X-TARGETDURATION:1\n#EXTINF:1,\nhttp://127.0.0.1:9/x.ts\n";
  for (const char* name : {"cut.mp4", "text.mp4", "list.mp4", "missing.mp4"}) {
    engine::VideoProbe probe((dir / name).string());
    const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(5);
    while (!probe.IsDone() && std::chrono::steady_clock::now() < end)
      std::this_thread::sleep_for(std::chrono::milliseconds(2));
    EXPECT_TRUE(probe.IsDone()) << name;
    EXPECT_FALSE(probe.ok()) << name;
  }
  engine::VideoProbe good_probe((kGame / "video.mp4").string());
  while (!good_probe.IsDone()) std::this_thread::sleep_for(std::chrono::milliseconds(2));
  EXPECT_TRUE(good_probe.ok());
  fs::remove_all(dir);
}

TEST(UrlOpener, OpensOnlyWebAddresses) {
  for (const char* ok :
       {"https://play.google.com/store/apps/details?id=com.a", "http://127.0.0.1:8017/x", "HTTPS://a.b"}) {
    EXPECT_TRUE(engine::IsWebAddress(ok)) << ok;
  }
  for (const char* bad : {"file:///etc/passwd", "javascript:alert(1)", "market://details?id=a", "https://",
                          "https:///path", "https://a b", "-https://a", "https://a\n", ""}) {
    EXPECT_FALSE(engine::IsWebAddress(bad)) << bad;
  }
}

}  // namespace
