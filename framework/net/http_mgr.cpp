#include "framework/net/http_mgr.h"

#include <memory>
#include <utility>

#include "framework/core/log.h"
#include "framework/net/form_post.h"

namespace vorn {
namespace {

// A reply goes to the log as one line on the main loop: a long one is cut to
// its beginning (between characters) and its size, so that a large download
// costs the log neither memory nor a frame.
constexpr size_t kLoggedReplyBytes = 4096;

std::string LogExcerpt(const std::string& reply) {
  if (reply.size() <= kLoggedReplyBytes) return reply;
  size_t cut = kLoggedReplyBytes;
  while (cut > 0 && (static_cast<unsigned char>(reply[cut]) & 0xC0) == 0x80) --cut;
  return Concat(std::string_view(reply).substr(0, cut), "… (", reply.size(), " bytes)");
}

}  // namespace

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
    Log::Critical("HTTP 请求下发数据：", LogExcerpt(post.Reply()));
  }
  IsError = post.NetworkError();
  if (callback) callback(post.Reply());
}

}  // namespace vorn
