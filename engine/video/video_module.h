#pragma once

// What the game and its video module (FFmpeg and the eighty-odd libraries
// it pulls in, about 12 MB resident) say to each other. The module is
// loaded the first time a video plays, so that a run that shows none never
// maps them. Plain C on both sides: nothing of the engine's crosses over.
#include <cstdint>

namespace engine {

struct VideoSink {
  void* owner;
  // Room for the next picture, `width` x `height` RGBA rows from the top.
  uint8_t* (*picture)(void* owner, int width, int height);
  // The picture last asked for is due `seconds` into playback; false: stop.
  bool (*push)(void* owner, double seconds);
  void (*fail)(void* owner, const char* why);
};

// The module's file, beside the game's program or where the build put it.
inline constexpr const char* kVideoModuleName = "libsinkhole_ffmpeg.so";

using DecodeVideo = void (*)(const char* path, int loop, const VideoSink* sink);
inline constexpr const char* kDecodeVideoSymbol = "sinkhole_decode_video";

}  // namespace engine
