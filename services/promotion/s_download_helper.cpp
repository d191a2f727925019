/*
 * Runs web requests as routines, so DownLoad and UpLoad return without waiting for the answer. A
 * GET logs any error and then hands the request to its handler; a POST only logs its outcome.
 */
#include "services/promotion/s_download_helper.h"

#include "engine/platform/log.h"
#include "framework/core/log.h"

namespace sinkhole {

void SDownLoadHelper::DownLoad(const std::string& url, Handler handler) {
  StartRoutine(GetRoutine(url, std::move(handler)));
}

void SDownLoadHelper::UpLoad(const std::string& url) { StartRoutine(PostRoutine(url)); }

// The parameters are taken by value because the routine outlives the call that starts it.
engine::Routine SDownLoadHelper::GetRoutine(std::string url, Handler handler) {
  engine::WebRequest request = engine::WebRequest::Get(url, Limits);
  co_await request;
  // The engine's own log: the framework's switches do not silence it.
  if (!request.error().empty()) engine::WriteLog(engine::LogSeverity::Error, request.error());
  // The request is a local of this routine, so a handler must copy whatever it wants to keep.
  if (handler) handler(request);
}

engine::Routine SDownLoadHelper::PostRoutine(std::string url) {
  vorn::Log::Debug(" --- PostRequest --- : ", url);
  std::vector<engine::FormPart> form = {
      {"folder", "2020101/", "", ""},
      {"file", "222", "config.json", "application/json"},
  };
  engine::WebRequest request = engine::WebRequest::Post(url, std::move(form), Limits);
  co_await request;
  vorn::Log::Debug(request.text());
  vorn::Log::Debug(request.error());
  if (request.IsDone()) engine::WriteLog(engine::LogSeverity::Message, "上传完成");
}

}  // namespace sinkhole
