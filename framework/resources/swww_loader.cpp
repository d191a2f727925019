/*
 * Runs downloads as routines that log an error, if there is one, and then still call the callback,
 * so callers must check the request's error themselves.
 */
#include "framework/resources/swww_loader.h"

#include "framework/core/log.h"
#include "framework/core/singleton.h"

namespace vorn {

void SWWWLoader::DownLoad(const std::string& resPath, CallBack callBack) {
  CommonSingleton::Instance()->StartRoutine(KDownLoad(resPath, std::move(callBack)));
}

void SWWWLoader::RepeateCallBackDownLoad(const std::string& resPath, float jiangeCallBackTime,
                                         CallBack callBack) {
  CommonSingleton::Instance()->StartRoutine(DelayDownLoad(resPath, jiangeCallBackTime, std::move(callBack)));
}

// Parameters are taken by value because the routine keeps its own copies while suspended;
// references could outlive the caller's strings.
engine::Routine SWWWLoader::KDownLoad(std::string resPath, CallBack callBack) {
  engine::WebRequest request = engine::WebRequest::Get(resPath, Limits);
  co_await request;
  if (!request.error().empty()) Log::Error(request.error());
  if (callBack) callBack(request);
}

engine::Routine SWWWLoader::DelayDownLoad(std::string resPath, float jiangeCallBackTime, CallBack callBack) {
  engine::WebRequest request = engine::WebRequest::Get(resPath, Limits);
  // A download that is over within its first frame reports only once, finished.
  co_await engine::NextFrame{};
  // Progress is checked once per interval, so the final report can come up to one interval late:
  // at 0.5 seconds, a download ending 0.7 seconds into the loop is reported at about 1.0.
  while (request.progress() < 1) {
    if (callBack) callBack(request);
    co_await engine::Seconds{jiangeCallBackTime};
  }
  co_await request;
  if (!request.error().empty()) Log::Error(request.error());
  if (callBack) callBack(request);
}

}  // namespace vorn
