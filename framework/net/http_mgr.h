#pragma once

#include <functional>
#include <string>

#include "engine/routine/routine.h"
#include "framework/core/singleton.h"

namespace vorn {

// One-field HTTP form posts with a text reply. Each request runs as a
// routine on this singleton; the transfer itself runs on a worker thread and
// the callback runs on the main loop, once, whatever the outcome.
class HttpMgr : public SceneSingleton<HttpMgr> {
 public:
  using ReplyCallback = std::function<void(const std::string&)>;

  // Whether the last request to finish ended with a network error.
  static inline bool IsError = false;
  // A request that has not connected within ConnectTimeout seconds, or has
  // moved no byte for StallTimeout seconds (before the reply's head as in its
  // body; checked once a second), ends with a network error.
  long ConnectTimeout = 10;
  long StallTimeout = 30;

  void Post(const std::string& url, const std::string& field, const std::string& arg, ReplyCallback callback);
  // Posts to url + method (the method text appended unchanged).
  void Post(const std::string& url, const std::string& method, const std::string& field,
            const std::string& arg, ReplyCallback callback);

 private:
  engine::Routine Request(std::string url, std::string method, std::string field, std::string arg,
                          ReplyCallback callback);
};

}  // namespace vorn
