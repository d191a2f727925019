#pragma once

#include <functional>
#include <string>

#include "engine/routine/routine.h"
#include "engine/web/web_request.h"

namespace vorn {

// Fetches one web or local file address and hands the request to a
// callback: its bytes, text or picture and its error text (empty on
// success). The routines run on the persistent CommonSingleton host, so
// they outlive scene loads and the caller needs no component of its own.
class SWWWLoader {
 public:
  using CallBack = std::function<void(const engine::WebRequest&)>;

  // Time-outs and size bound of its requests: room for whole bundles.
  static inline engine::WebLimits Limits{10, 30, size_t{64} << 20};

  // `callBack` runs once, when the request has finished (also after an error).
  static void DownLoad(const std::string& resPath, CallBack callBack);
  // The same, and while the download runs `callBack` also sees the
  // unfinished request every `jiangeCallBackTime` seconds (progress below 1).
  static void RepeateCallBackDownLoad(const std::string& resPath, float jiangeCallBackTime,
                                      CallBack callBack);

  static engine::Routine KDownLoad(std::string resPath, CallBack callBack);
  static engine::Routine DelayDownLoad(std::string resPath, float jiangeCallBackTime, CallBack callBack);
};

}  // namespace vorn
