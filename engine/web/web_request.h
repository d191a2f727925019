#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/platform/image.h"

namespace engine {

// What a request may take, and how long it may wait.
struct WebLimits {
  long connectSeconds = 10;           // no connection within this: an error
  long stallSeconds = 30;             // no byte moving for this long: an error (StallWatch)
  size_t maxBytes = size_t{4} << 20;  // a longer body is an error and is dropped
  int pictureSide = 0;  // a picture is decoded fitted within this many pixels a side; 0: as it is
};

// One field of a multipart form: a text field, or a file when fileName is set.
struct FormPart {
  std::string name;
  std::string value;
  std::string fileName;
  std::string contentType;  // of a file; "application/octet-stream" when empty
};

// One web request: a GET of an http, https or file:/// address, or a
// multipart form POST. It starts when made and runs on the engine's web
// thread; the main loop polls IsDone() (a routine co_awaits the request) and
// then reads the outcome. Dropping an unfinished request cancels it without
// waiting.
//
// https verifies the server's certificate; redirects go only to http and
// https. An HTTP status of 400 or more is an error and its body is dropped.
// A file:/// address names a local path as it stands ("file:///" + path).
// A body that starts like a PNG or JPEG is decoded on the web thread too.
// At most a few transfers run at once; the rest wait their turn, and their
// stall clock starts only when their transfer does.
class WebRequest {
 public:
  static WebRequest Get(std::string url, WebLimits limits = {});
  static WebRequest Post(std::string url, std::vector<FormPart> form, WebLimits limits = {});

  WebRequest(WebRequest&&) noexcept;
  WebRequest& operator=(WebRequest&&) noexcept;
  ~WebRequest();

  const std::string& url() const;
  bool IsDone() const;
  // 0 to 1: the part of the body received; 1 once done.
  float progress() const;
  uint64_t receivedBytes() const;

  // Valid once IsDone(); empty before.
  // Empty on success, else what went wrong.
  const std::string& error() const;
  long status() const;
  const std::string& bytes() const;
  const std::string& text() const { return bytes(); }
  // The body decoded as a picture, or null when it is none.
  std::shared_ptr<const Bitmap> image() const;

  struct State;

 private:
  explicit WebRequest(std::shared_ptr<State> state);
  std::shared_ptr<State> state_;
};

}  // namespace engine
