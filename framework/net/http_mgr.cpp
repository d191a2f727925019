#include "framework/net/http_mgr.h"

#include <memory>
#include <utility>

#include "framework/core/log.h"
#include "framework/net/form_post.h"

namespace vorn {

void HttpMgr::Post(const std::string& url, const std::string& field, const std::string& arg,
                   ReplyCallback callback) {
  Post(url, std::string(), field, arg, std::move(callback));
}

void HttpMgr::Post(const std::string& url, const std::string& method, const std::string& field,
                   const std::string& arg, ReplyCallback callback) {
  StartRoutine(Request(url, method, field, arg, std::move(callback)));
}

engine::Routine HttpMgr::Request(std::string url, std::string method, std::string field, std::string arg,
                                 ReplyCallback callback) {
  Log::Critical("method: ", url, method, " --- arg: ", arg);
  FormPost post(url + method, std::move(field), std::move(arg), {ConnectTimeout, StallTimeout});
  co_await post;
  if (post.NetworkError()) {
    Log::Error("HTTP 服务器连接失败:", post.ErrorText());
  } else {
    Log::Critical("HTTP 请求下发数据：", post.Reply());
  }
  IsError = post.NetworkError();
  if (callback) callback(post.Reply());
}

}  // namespace vorn
