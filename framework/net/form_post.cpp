#include "framework/net/form_post.h"

#include <curl/curl.h>

#include <algorithm>
#include <chrono>
#include <memory>
#include <mutex>

#include "engine/web/stall_watch.h"

namespace vorn {
namespace {

void GlobalInitOnce() {
  static std::once_flag once;
  std::call_once(once, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
}

struct EasyDeleter {
  void operator()(CURL* c) const { curl_easy_cleanup(c); }
};
struct CurlTextDeleter {
  void operator()(char* s) const { curl_free(s); }
};

// What the transfer's callbacks share, all on the worker thread. A stall is
// judged by the same rule as every other web request of the game.
struct Transfer {
  std::string& reply;
  const std::atomic<bool>& cancel;
  engine::StallWatch watch;
};

size_t TakeBody(char* data, size_t size, size_t count, void* user) {
  auto& t = *static_cast<Transfer*>(user);
  t.reply.append(data, size * count);
  t.watch.Moved();
  return size * count;
}

size_t TakeHeader(char*, size_t size, size_t count, void* user) {
  static_cast<Transfer*>(user)->watch.Moved();
  return size * count;
}

// Called at least once a second, idle or not.
int CheckProgress(void* user, curl_off_t, curl_off_t got, curl_off_t, curl_off_t sent) {
  auto& t = *static_cast<Transfer*>(user);
  if (t.cancel.load()) return 1;
  return t.watch.Check(static_cast<uint64_t>(std::max<curl_off_t>(got, 0) + std::max<curl_off_t>(sent, 0)))
             ? 1
             : 0;
}

// "name=value" with both parts percent-encoded, as a browser sends a form.
std::string EncodeForm(CURL* curl, const std::string& field, const std::string& value) {
  const std::unique_ptr<char, CurlTextDeleter> name(
      curl_easy_escape(curl, field.data(), static_cast<int>(field.size())));
  const std::unique_ptr<char, CurlTextDeleter> text(
      curl_easy_escape(curl, value.data(), static_cast<int>(value.size())));
  if (!name || !text) return {};
  return std::string(name.get()) + "=" + text.get();
}

}  // namespace

FormPost::FormPost(std::string url, std::string field, std::string value, Limits limits) {
  GlobalInitOnce();
  worker_ =
      std::thread([this, url = std::move(url), field = std::move(field), value = std::move(value), limits] {
        Run(url, field, value, limits);
        done_.store(true, std::memory_order_release);
      });
}

FormPost::~FormPost() {
  cancel_ = true;
  if (worker_.joinable()) worker_.join();
}

void FormPost::Run(const std::string& url, const std::string& field, const std::string& value,
                   Limits limits) {
  const std::unique_ptr<CURL, EasyDeleter> curl(curl_easy_init());
  if (!curl) {
    networkError_ = true;
    errorText_ = "cannot start a transfer";
    return;
  }
  CURL* c = curl.get();
  const std::string body = EncodeForm(c, field, value);
  char error[CURL_ERROR_SIZE] = {};
  curl_slist* headers = curl_slist_append(nullptr, "Content-Type: application/x-www-form-urlencoded");
  // No "100-continue" round: the whole form goes out with the request.
  headers = curl_slist_append(headers, "Expect:");
  curl_easy_setopt(c, CURLOPT_URL, url.c_str());
  curl_easy_setopt(c, CURLOPT_NOSIGNAL, 1L);
  curl_easy_setopt(c, CURLOPT_HTTPHEADER, headers);
  // A sized body goes out with Content-Length, never chunked.
  curl_easy_setopt(c, CURLOPT_POSTFIELDSIZE_LARGE, static_cast<curl_off_t>(body.size()));
  curl_easy_setopt(c, CURLOPT_POSTFIELDS, body.c_str());
  // The web and nothing else: curl would as gladly read a local file or speak ftp.
  curl_easy_setopt(c, CURLOPT_PROTOCOLS_STR, "http,https");
  curl_easy_setopt(c, CURLOPT_FOLLOWLOCATION, 1L);
  curl_easy_setopt(c, CURLOPT_MAXREDIRS, 10L);
  curl_easy_setopt(c, CURLOPT_REDIR_PROTOCOLS_STR, "http,https");
  curl_easy_setopt(c, CURLOPT_CONNECTTIMEOUT, limits.connectSeconds);
  Transfer transfer{reply_, cancel_, engine::StallWatch(std::chrono::seconds(limits.stallSeconds))};
  curl_easy_setopt(c, CURLOPT_WRITEFUNCTION, TakeBody);
  curl_easy_setopt(c, CURLOPT_WRITEDATA, &transfer);
  curl_easy_setopt(c, CURLOPT_HEADERFUNCTION, TakeHeader);
  curl_easy_setopt(c, CURLOPT_HEADERDATA, &transfer);
  curl_easy_setopt(c, CURLOPT_NOPROGRESS, 0L);
  curl_easy_setopt(c, CURLOPT_XFERINFOFUNCTION, CheckProgress);
  curl_easy_setopt(c, CURLOPT_XFERINFODATA, &transfer);
  curl_easy_setopt(c, CURLOPT_ERRORBUFFER, error);
  const CURLcode result = curl_easy_perform(c);
  curl_slist_free_all(headers);
  curl_easy_getinfo(c, CURLINFO_RESPONSE_CODE, &status_);
  if (result != CURLE_OK) {
    networkError_ = true;
    errorText_ = transfer.watch.stalled() ? transfer.watch.Reason()
                 : error[0]               ? error
                                          : curl_easy_strerror(result);
  }
}

}  // namespace vorn
