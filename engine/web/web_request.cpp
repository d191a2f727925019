/*
 * Runs web and local file requests on one background thread while the main loop polls for the
 * outcome. A WebRequest shares a State with that thread: Submit puts it in a locked list, from
 * which local files are read at once and the rest wait for a free libcurl transfer. Callbacks fill
 * the body and counters, CollectFinished settles the error, and Finish decodes a picture and sets
 * `done`. The result fields are not atomic, so nothing may write them after `done`, and accessors
 * must see it first. Dropping a request only sets `cancelled`, which the thread looks at later.
 */
#include "engine/web/web_request.h"

#include <curl/curl.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstring>
#include <deque>
#include <map>
#include <mutex>
#include <thread>

#include "engine/web/stall_watch.h"

namespace engine {

// Shared ownership lets the web thread go on using it after the WebRequest is gone.
struct WebRequest::State {
  std::string url;
  bool post = false;
  std::vector<FormPart> form;
  WebLimits limits;

  std::atomic<uint64_t> received{0};
  std::atomic<uint64_t> total{0};
  std::atomic<bool> cancelled{false};
  std::atomic<bool> done{false};

  // Written by the web thread before `done` is set, read by the main loop
  // only after it has seen `done`.
  std::string body;
  std::string error;
  long status = 0;
  std::shared_ptr<const Bitmap> image;
  // Tells a body over the limit from other write errors, which libcurl reports alike.
  bool tooLarge = false;
};

namespace {
using State = WebRequest::State;

std::string TooLargeText(const State& s) {
  return "download larger than " + std::to_string(s.limits.maxBytes) + " bytes";
}

// The finished body: a picture is decoded here, off the main loop.
void Finish(State& s) {
  // A failed request shows no partial body.
  if (!s.error.empty()) s.body.clear();
  // A body that looks like a picture but does not decode leaves `image` null and sets no error;
  // its bytes stay readable.
  if (s.error.empty() && LooksLikeImage(reinterpret_cast<const uint8_t*>(s.body.data()), s.body.size())) {
    if (auto img = DecodeImage(reinterpret_cast<const uint8_t*>(s.body.data()), s.body.size(),
                               s.limits.pictureSide)) {
      s.image = std::make_shared<const Bitmap>(std::move(*img));
    }
  }
  // Must come last: the release pairs with the acquire in IsDone, which makes the fields written
  // before it visible to the main loop.
  s.done.store(true, std::memory_order_release);
}

// "file:///path" names "/path" as it stands; the cache builds its addresses
// as "file:///" + a path that itself starts with "/", so the slashes fold.
void ReadLocalFile(State& s) {
  std::string path = s.url.substr(std::strlen("file://"));
  const size_t first = path.find_first_not_of('/');
  if (path.empty() || path.front() != '/' || first == std::string::npos) {
    s.error = "not a local file address: " + s.url;
    return;
  }
  path.erase(0, first - 1);
  // Without O_NONBLOCK, opening a named pipe would hold up every request until a writer came; the
  // fstat below then turns it away.
  const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
  if (fd < 0) {
    s.error = "cannot open " + path + ": " + std::strerror(errno);
    return;
  }
  struct stat st {};
  if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
    ::close(fd);
    s.error = "not a file: " + path;
    return;
  }
  const auto size = static_cast<uint64_t>(st.st_size);
  // Checked before the resize, so that the limit also bounds the memory taken.
  if (size > s.limits.maxBytes) {
    ::close(fd);
    s.error = TooLargeText(s);
    return;
  }
  s.total = size;
  s.body.resize(size);
  size_t got = 0;
  while (got < size) {
    const ssize_t n = ::read(fd, s.body.data() + got, size - got);
    if (n < 0 && errno == EINTR) continue;
    // Zero means the file became shorter after fstat; the count below then differs from `size` and
    // gives an error.
    if (n <= 0) break;
    got += static_cast<size_t>(n);
    s.received = got;
  }
  ::close(fd);
  if (got != size) s.error = "cannot read " + path;
}

// One request handed to libcurl. Its stall clock starts here, not while it
// waited in line for a free transfer.
struct Transfer {
  // `state` is declared before `watch`, so it is already set when the limit is read from it.
  explicit Transfer(std::shared_ptr<State> s)
      : state(std::move(s)), watch(std::chrono::seconds(state->limits.stallSeconds)) {}
  // The easy handle refers to the form, so it goes first. It must have been removed from the multi
  // handle by then.
  ~Transfer() {
    if (easy) curl_easy_cleanup(easy);
    if (mime) curl_mime_free(mime);
  }
  // libcurl holds this object's address and that of its error buffer, so it must stay where it is.
  Transfer(const Transfer&) = delete;
  Transfer& operator=(const Transfer&) = delete;

  std::shared_ptr<State> state;
  StallWatch watch;
  CURL* easy = nullptr;
  curl_mime* mime = nullptr;
  char error[CURL_ERROR_SIZE] = {};
};

size_t Append(char* data, size_t size, size_t count, void* user) {
  auto& t = *static_cast<Transfer*>(user);
  State& s = *t.state;
  const size_t n = size * count;
  t.watch.Moved();
  // Counts the bytes that really came, which covers a reply that declares no length. With a limit
  // of 100 and 90 held, 10 more are taken but 20 are refused.
  if (s.body.size() + n > s.limits.maxBytes) {
    s.tooLarge = true;
    return 0;  // ends the transfer with a write error
  }
  s.body.append(data, n);
  return n;
}

// Header lines count as movement and are otherwise ignored; returning less than the full count
// would end the transfer.
size_t TakeHeader(char*, size_t size, size_t count, void* user) {
  static_cast<Transfer*>(user)->watch.Moved();
  return size * count;
}

// Called at least once a second, idle or not.
int Progress(void* user, curl_off_t dltotal, curl_off_t dlnow, curl_off_t, curl_off_t ulnow) {
  auto& t = *static_cast<Transfer*>(user);
  State& s = *t.state;
  // The length is 0 until libcurl knows it, and `total` then stays 0.
  if (dltotal > 0) s.total = static_cast<uint64_t>(dltotal);
  s.received = static_cast<uint64_t>(std::max<curl_off_t>(dlnow, 0));
  const bool stalled =
      t.watch.Check(s.received.load() + static_cast<uint64_t>(std::max<curl_off_t>(ulnow, 0)));
  // Anything but 0 makes libcurl end the transfer, so both a cancelled and a stalled request stop
  // here.
  return s.cancelled.load() || stalled ? 1 : 0;
}

curl_mime* BuildForm(CURL* easy, const std::vector<FormPart>& form) {
  curl_mime* mime = curl_mime_init(easy);
  for (const FormPart& f : form) {
    curl_mimepart* part = curl_mime_addpart(mime);
    curl_mime_name(part, f.name.c_str());
    // Copies the value, with its length given, so it may hold zero bytes.
    curl_mime_data(part, f.value.data(), f.value.size());
    if (!f.fileName.empty()) {
      curl_mime_filename(part, f.fileName.c_str());
      curl_mime_type(part, f.contentType.empty() ? "application/octet-stream" : f.contentType.c_str());
    }
  }
  return mime;
}

void Configure(Transfer& t) {
  CURL* c = t.easy;
  State& s = *t.state;
  curl_easy_setopt(c, CURLOPT_URL, s.url.c_str());
  curl_easy_setopt(c, CURLOPT_PRIVATE, &t);
  // Keeps libcurl from using signals for its timeouts, which does not work well with several
  // threads.
  curl_easy_setopt(c, CURLOPT_NOSIGNAL, 1L);
  curl_easy_setopt(c, CURLOPT_PROTOCOLS_STR, "http,https");
  curl_easy_setopt(c, CURLOPT_FOLLOWLOCATION, 1L);
  curl_easy_setopt(c, CURLOPT_MAXREDIRS, 10L);
  // Redirects are held to the same protocols, so a server cannot send the request on to a local
  // file.
  curl_easy_setopt(c, CURLOPT_REDIR_PROTOCOLS_STR, "http,https");
  curl_easy_setopt(c, CURLOPT_SSL_VERIFYPEER, 1L);
  curl_easy_setopt(c, CURLOPT_SSL_VERIFYHOST, 2L);
  // A status of 400 or above becomes an error instead of handing over the error page as the body.
  curl_easy_setopt(c, CURLOPT_FAILONERROR, 1L);
  curl_easy_setopt(c, CURLOPT_CONNECTTIMEOUT, s.limits.connectSeconds);
  // Ends a transfer early when the declared length is too big; Append catches the rest.
  curl_easy_setopt(c, CURLOPT_MAXFILESIZE_LARGE, static_cast<curl_off_t>(s.limits.maxBytes));
  curl_easy_setopt(c, CURLOPT_WRITEFUNCTION, Append);
  curl_easy_setopt(c, CURLOPT_WRITEDATA, &t);
  curl_easy_setopt(c, CURLOPT_HEADERFUNCTION, TakeHeader);
  curl_easy_setopt(c, CURLOPT_HEADERDATA, &t);
  // Progress is off by default, and without it neither cancelling nor the stall check would work.
  curl_easy_setopt(c, CURLOPT_NOPROGRESS, 0L);
  curl_easy_setopt(c, CURLOPT_XFERINFOFUNCTION, Progress);
  curl_easy_setopt(c, CURLOPT_XFERINFODATA, &t);
  curl_easy_setopt(c, CURLOPT_ERRORBUFFER, t.error);
  if (s.post) {
    // The easy handle does not own the form, so the Transfer keeps it to free.
    t.mime = BuildForm(c, s.form);
    curl_easy_setopt(c, CURLOPT_MIMEPOST, t.mime);
  }
}

// The one thread that runs every web request: libcurl's multi interface
// moves up to kMaxTransfers side by side, as a browser does, and the rest
// wait their turn in the order they came; local files are read in between.
class WebThread {
 public:
  static WebThread& Get() {
    static WebThread thread;
    return thread;
  }

  void Submit(std::shared_ptr<State> s) {
    {
      std::lock_guard lock(mutex_);
      incoming_.push_back(std::move(s));
    }
    // The wake-up is not lost if the thread is not polling yet: the next poll then returns at
    // once.
    curl_multi_wakeup(multi_);
  }

  // The thread is joined before its transfers are touched, and each handle leaves the multi handle
  // before either is cleaned up.
  ~WebThread() {
    stop_ = true;
    curl_multi_wakeup(multi_);
    if (thread_.joinable()) thread_.join();
    for (auto& [easy, t] : transfers_) curl_multi_remove_handle(multi_, easy);
    transfers_.clear();
    curl_multi_cleanup(multi_);
  }

 private:
  // The thread uses multi_ from its first step, so it starts last.
  WebThread() {
    curl_global_init(CURL_GLOBAL_DEFAULT);
    multi_ = curl_multi_init();
    thread_ = std::thread([this] { Run(); });
  }

  static constexpr size_t kMaxTransfers = 6;

  void Run() {
    while (!stop_) {
      TakeIncoming();
      int running = 0;
      curl_multi_perform(multi_, &running);
      CollectFinished();
      // Transfers that have just finished free places, which are filled before the thread sleeps.
      StartWaiting();
      // Sleeps at most 200 ms, less when a socket is ready or a wake-up comes.
      curl_multi_poll(multi_, nullptr, 0, 200, nullptr);
    }
  }

  void TakeIncoming() {
    std::vector<std::shared_ptr<State>> taken;
    {
      std::lock_guard lock(mutex_);
      // The swap keeps the lock short, so Submit does not wait while files are read.
      taken.swap(incoming_);
    }
    for (auto& s : taken) {
      // A post to a file address goes to libcurl, whose protocol list refuses it.
      if (s->url.rfind("file://", 0) == 0 && !s->post) {
        ReadLocalFile(*s);
        Finish(*s);
      } else {
        waiting_.push_back(std::move(s));
      }
    }
    StartWaiting();
  }

  void StartWaiting() {
    while (!waiting_.empty() && transfers_.size() < kMaxTransfers) {
      std::shared_ptr<State> s = std::move(waiting_.front());
      waiting_.pop_front();
      // Dropped while it waited: nobody reads it, nothing is fetched.
      if (s->cancelled.load()) continue;
      Start(std::move(s));
    }
  }

  void Start(std::shared_ptr<State> s) {
    auto t = std::make_unique<Transfer>(std::move(s));
    t->easy = curl_easy_init();
    if (!t->easy) {
      t->state->error = "cannot start a transfer";
      Finish(*t->state);
      return;
    }
    Configure(*t);
    curl_multi_add_handle(multi_, t->easy);
    transfers_.emplace(t->easy, std::move(t));
  }

  void CollectFinished() {
    int left = 0;
    while (CURLMsg* msg = curl_multi_info_read(multi_, &left)) {
      if (msg->msg != CURLMSG_DONE) continue;
      // Copied out because the message is no longer valid once its handle is removed.
      CURL* easy = msg->easy_handle;
      const CURLcode result = msg->data.result;
      auto it = transfers_.find(easy);
      if (it == transfers_.end()) continue;
      Transfer& t = *it->second;
      State& s = *t.state;
      curl_easy_getinfo(easy, CURLINFO_RESPONSE_CODE, &s.status);
      // The request's own reasons come first: libcurl sees a body over the limit or a stall only
      // as an error from a callback.
      if (s.tooLarge || result == CURLE_FILESIZE_EXCEEDED) {
        s.error = TooLargeText(s);
      } else if (t.watch.stalled()) {
        s.error = t.watch.Reason();
      } else if (result != CURLE_OK) {
        s.error = t.error[0] ? t.error : curl_easy_strerror(result);
      }
      curl_multi_remove_handle(multi_, easy);
      // Must come before the erase, which destroys the Transfer and perhaps the last reference to
      // `s`.
      Finish(s);
      transfers_.erase(it);
    }
  }

  CURLM* multi_ = nullptr;
  std::atomic<bool> stop_{false};
  std::mutex mutex_;
  // Guarded by mutex_; the two containers below are not locked.
  std::vector<std::shared_ptr<State>> incoming_;
  std::deque<std::shared_ptr<State>> waiting_;  // web thread only
  std::map<CURL*, std::unique_ptr<Transfer>> transfers_;
  std::thread thread_;
};

// Accessors return references, so the empty answer has to outlive the call.
const std::string& Empty() {
  static const std::string empty;
  return empty;
}

}  // namespace

WebRequest::WebRequest(std::shared_ptr<State> state) : state_(std::move(state)) {
  WebThread::Get().Submit(state_);
}

WebRequest WebRequest::Get(std::string url, WebLimits limits) {
  auto s = std::make_shared<State>();
  s->url = std::move(url);
  s->limits = limits;
  return WebRequest(std::move(s));
}

WebRequest WebRequest::Post(std::string url, std::vector<FormPart> form, WebLimits limits) {
  auto s = std::make_shared<State>();
  s->url = std::move(url);
  s->post = true;
  s->form = std::move(form);
  s->limits = limits;
  return WebRequest(std::move(s));
}

WebRequest::WebRequest(WebRequest&&) noexcept = default;

WebRequest& WebRequest::operator=(WebRequest&& other) noexcept {
  // Assigning a request to itself must not cancel it.
  if (this != &other) {
    if (state_) state_->cancelled = true;
    state_ = std::move(other.state_);
  }
  return *this;
}

WebRequest::~WebRequest() {
  // Only sets a flag, so it does not wait for the network. A request that was moved from has no
  // state.
  if (state_) state_->cancelled = true;
}

const std::string& WebRequest::url() const { return state_ ? state_->url : Empty(); }

// A request that was moved from counts as done, so waiting on it ends.
bool WebRequest::IsDone() const { return !state_ || state_->done.load(std::memory_order_acquire); }

// 50 of 200 bytes give 0.25; all 200 give 0.99 until Finish has run. An unknown length gives 0.
float WebRequest::progress() const {
  if (IsDone()) return 1;
  const uint64_t total = state_->total.load();
  if (total == 0) return 0;
  // Everything received is not yet finished: 1 is kept for done.
  return std::min(
      0.99f, static_cast<float>(static_cast<double>(state_->received.load()) / static_cast<double>(total)));
}

uint64_t WebRequest::receivedBytes() const { return state_ ? state_->received.load() : 0; }

const std::string& WebRequest::error() const {
  if (!state_) return Empty();
  return IsDone() ? state_->error : Empty();
}

long WebRequest::status() const { return state_ && IsDone() ? state_->status : 0; }

// The reference points into the shared state, so it must not be kept beyond the request.
const std::string& WebRequest::bytes() const { return state_ && IsDone() ? state_->body : Empty(); }

std::shared_ptr<const Bitmap> WebRequest::image() const {
  return state_ && IsDone() ? state_->image : nullptr;
}

}  // namespace engine
