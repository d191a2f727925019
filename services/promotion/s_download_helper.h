#pragma once

#include <functional>
#include <string>

#include "engine/routine/routine.h"
#include "engine/web/web_request.h"
#include "framework/core/singleton.h"

namespace sinkhole {

// Plain web requests run as routines on a scene object of their own; the
// finished request goes to a handler. The promotion manager fetches its
// three control files through it.
class SDownLoadHelper final : public vorn::SceneSingleton<SDownLoadHelper> {
 public:
  using Handler = std::function<void(const engine::WebRequest&)>;

  // Time-outs and size bound of every request (tests shorten the stall).
  static inline engine::WebLimits Limits{};

  // GET: the handler runs once with the finished request, whatever the outcome.
  void DownLoad(const std::string& url, Handler handler);
  // Posts the fixed test form ("folder" = "2020101/", file "config.json" holding "222").
  void UpLoad(const std::string& url);

  engine::Routine GetRoutine(std::string url, Handler handler);
  engine::Routine PostRoutine(std::string url);
};

}  // namespace sinkhole
