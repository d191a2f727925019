// Pictures and videos that come from the promotion server: JPEG decoding
// beside PNG, and FFmpeg's decoding of the promotion videos on their thread.
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <thread>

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

std::optional<engine::Bitmap> Decode(const std::string& bytes) {
  return engine::DecodeImage(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size());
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
