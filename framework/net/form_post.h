#pragma once

#include <atomic>
#include <string>
#include <thread>

namespace vorn {

// One url-encoded form post with a single field, run by libcurl on a thread
// of its own. The main loop polls IsDone() (a routine awaits it) and then
// reads the outcome; nothing here calls back into the game.
class FormPost {
 public:
  struct Limits {
    long connectSeconds;  // no connection within this: a network error
    long stallSeconds;    // this long since the last byte (or the start): a network error; 0: no limit
  };

  FormPost(std::string url, std::string field, std::string value, Limits limits);
  // Stops a transfer still under way and waits for its thread.
  ~FormPost();
  FormPost(const FormPost&) = delete;
  FormPost& operator=(const FormPost&) = delete;

  bool IsDone() const { return done_.load(std::memory_order_acquire); }
  // Valid once IsDone().
  bool NetworkError() const { return networkError_; }
  const std::string& ErrorText() const { return errorText_; }
  const std::string& Reply() const { return reply_; }
  long Status() const { return status_; }

 private:
  void Run(const std::string& url, const std::string& field, const std::string& value, Limits limits);

  std::string reply_;
  std::string errorText_;
  bool networkError_ = false;
  long status_ = 0;
  std::atomic<bool> cancel_{false};
  std::atomic<bool> done_{false};
  std::thread worker_;
};

}  // namespace vorn
