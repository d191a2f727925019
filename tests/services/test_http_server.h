/*
 * Answers HTTP requests on a loopback port from prepared responses or a folder, and keeps a record
 * of them. One thread accepts connections; each connection gets a thread of its own that reads one
 * request, records it, looks up the answer and sends it. A single mutex guards the answers, the
 * record and the stop flag, so a test may change answers while the server runs. The destructor
 * raises the flag, wakes connections that are holding back an answer and joins the threads.
 */
#pragma once

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace testing_support {

// A small HTTP/1.1 server on 127.0.0.1 and a port of the system's choosing,
// for tests that need a real server: fixed answers by path, files from a
// folder, slow and stalling answers, and a record of what was asked.
class TestHttpServer {
 public:
  // Handle looks at `stall` first, then `silence`, then `seconds`: the first one set decides how
  // the body goes out, and the others are ignored.
  struct Response {
    Response(int status_ = 200, std::string body_ = {}, double seconds_ = 0, bool stall_ = false)
        : status(status_), body(std::move(body_)), seconds(seconds_), stall(stall_) {}
    int status;
    std::string body;
    double seconds;        // the body is spread evenly over this long
    bool stall;            // the headers, then nothing until the server stops
    std::string location;  // sent as the Location header (redirects)
    // With `silence`: the head and the first `firstBytes` of the body at
    // once, then nothing for `silence` seconds, then the rest.
    size_t firstBytes = 0;
    double silence = 0;
  };
  struct Request {
    std::string method;
    std::string path;
    std::string head;
    std::string body;
  };

  TestHttpServer() {
    listener_ = ::socket(AF_INET, SOCK_STREAM, 0);
    const int yes = 1;
    ::setsockopt(listener_, SOL_SOCKET, SO_REUSEADDR, &yes, sizeof yes);
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    // Port 0 lets the system pick a free port; getsockname below reads back which one it was.
    addr.sin_port = 0;
    ::bind(listener_, reinterpret_cast<sockaddr*>(&addr), sizeof addr);
    ::listen(listener_, 64);
    socklen_t len = sizeof addr;
    ::getsockname(listener_, reinterpret_cast<sockaddr*>(&addr), &len);
    port_ = ntohs(addr.sin_port);
    // Started last, because the loop uses listener_ at once.
    accepter_ = std::thread([this] { AcceptLoop(); });
  }

  ~TestHttpServer() {
    {
      // Set under the mutex, so a connection about to sleep on wake_ cannot test the old flag and
      // then miss the notification.
      std::lock_guard lock(mutex_);
      stop_ = true;
    }
    wake_.notify_all();
    // The accepter ends first: after that nothing adds to connections_, so the loop below needs no
    // lock.
    accepter_.join();
    ::close(listener_);
    for (std::thread& t : connections_) t.join();
  }

  int port() const { return port_; }
  // "http://127.0.0.1:<port>/"
  std::string url() const { return "http://127.0.0.1:" + std::to_string(port_) + "/"; }

  void Set(const std::string& path, Response response) {
    std::lock_guard lock(mutex_);
    fixed_[path] = std::move(response);
  }
  void Set(const std::string& path, std::string body) { Set(path, Response{200, std::move(body)}); }
  void Remove(const std::string& path) {
    std::lock_guard lock(mutex_);
    fixed_.erase(path);
  }
  // Paths without a fixed answer are files below `root`; others are 404.
  void ServeFolder(std::filesystem::path root) {
    std::lock_guard lock(mutex_);
    root_ = std::move(root);
  }

  // Paths that start with `from` are answered as if they started with `to`.
  void Alias(const std::string& from, const std::string& to) {
    std::lock_guard lock(mutex_);
    aliases_[from] = to;
  }

  // Counts the path as the client sent it, since Handle records a request before Find applies the
  // aliases.
  int Hits(const std::string& path) const {
    std::lock_guard lock(mutex_);
    int n = 0;
    for (const Request& r : requests_) n += r.path == path;
    return n;
  }
  std::vector<Request> Requests() const {
    std::lock_guard lock(mutex_);
    // A copy, because connection threads may still be appending.
    return requests_;
  }

  // A port on 127.0.0.1 where nothing listens: connecting is refused at once.
  static int ClosedPort() {
    // Binding without listening yields a port number that was free, and closing the socket gives
    // it up again.
    const int s = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    ::bind(s, reinterpret_cast<sockaddr*>(&addr), sizeof addr);
    socklen_t len = sizeof addr;
    ::getsockname(s, reinterpret_cast<sockaddr*>(&addr), &len);
    ::close(s);
    return ntohs(addr.sin_port);
  }

 private:
  // Takes the mutex, which is not recursive: don't call it with the lock held.
  bool stopping() {
    std::lock_guard lock(mutex_);
    return stop_;
  }

  void AcceptLoop() {
    while (!stopping()) {
      pollfd p{listener_, POLLIN, 0};
      // The timeout brings the loop back to the stop flag at least every 50 ms when no client
      // comes.
      if (::poll(&p, 1, 50) <= 0) continue;
      const int fd = ::accept(listener_, nullptr, nullptr);
      if (fd < 0) continue;
      std::lock_guard lock(mutex_);
      connections_.emplace_back([this, fd] {
        Handle(fd);
        ::close(fd);
      });
    }
  }

  // Reads until the head is complete and the body as long as it says.
  bool ReadRequest(int fd, Request& r) {
    std::string data;
    char buf[4096];
    size_t headEnd = std::string::npos;
    size_t want = 0;
    while (true) {
      if (headEnd == std::string::npos) {
        // Searched again over all the data after each read, as the blank line may arrive split in
        // two.
        headEnd = data.find("\r\n\r\n");
        if (headEnd != std::string::npos) {
          r.head = data.substr(0, headEnd);
          // Lowering keeps the length, so the offset fits the original head too; 15 is the length
          // of "content-length:".
          const size_t at = Lower(r.head).find("content-length:");
          if (at != std::string::npos) want = std::stoul(r.head.substr(at + 15));
        }
      }
      // The 4 is the blank line: an 80-byte head with Content-Length 3 is complete at 87 bytes.
      if (headEnd != std::string::npos && data.size() >= headEnd + 4 + want) break;
      pollfd p{fd, POLLIN, 0};
      if (::poll(&p, 1, 100) <= 0) {
        if (stopping()) return false;
        continue;
      }
      const ssize_t n = ::read(fd, buf, sizeof buf);
      if (n <= 0) return false;
      data.append(buf, static_cast<size_t>(n));
    }
    r.body = data.substr(headEnd + 4, want);
    // For "GET /a.txt HTTP/1.1" the spaces are at 3 and 10, so the path is the 6 characters from
    // 4.
    const size_t sp1 = r.head.find(' '), sp2 = r.head.find(' ', sp1 + 1);
    r.method = r.head.substr(0, sp1);
    r.path = r.head.substr(sp1 + 1, sp2 - sp1 - 1);
    return true;
  }

  static std::string Lower(std::string s) {
    // tolower is undefined for negative values, hence the cast to unsigned char.
    for (char& c : s) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return s;
  }

  Response Find(std::string path) {
    std::lock_guard lock(mutex_);
    // Aliases are tried in key order, each on the path as the earlier ones left it.
    for (const auto& [from, to] : aliases_) {
      if (path.rfind(from, 0) == 0) path = to + path.substr(from.size());
    }
    if (auto it = fixed_.find(path); it != fixed_.end()) return it->second;
    if (!root_.empty() && path.find("..") == std::string::npos) {
      // The leading slash is dropped, because joining an absolute path would replace root_
      // altogether.
      std::ifstream in(root_ / path.substr(1), std::ios::binary);
      if (in) return Response{200, std::string(std::istreambuf_iterator<char>(in), {})};
    }
    return Response{404, "not found"};
  }

  void Send(int fd, const std::string& bytes) {
    size_t done = 0;
    while (done < bytes.size()) {
      // One call may take only part of the bytes, so the loop goes on from there. MSG_NOSIGNAL
      // turns a client that hung up into an error instead of a signal that ends the test program.
      const ssize_t n = ::send(fd, bytes.data() + done, bytes.size() - done, MSG_NOSIGNAL);
      if (n <= 0) return;
      done += static_cast<size_t>(n);
    }
  }

  void Handle(int fd) {
    Request r;
    if (!ReadRequest(fd, r)) return;
    {
      // Recorded before any answer goes out, so tests can count requests that hang. The scope
      // releases the lock before Find takes it.
      std::lock_guard lock(mutex_);
      requests_.push_back(r);
    }
    const Response answer = Find(r.path);
    const std::string location = answer.location.empty() ? "" : "Location: " + answer.location + "\r\n";
    // The length is that of the whole body even if it is held back, so the client knows that more
    // is due.
    Send(fd, "HTTP/1.1 " + std::to_string(answer.status) + " X\r\nContent-Length: " +
                 std::to_string(answer.body.size()) + "\r\n" + location + "Connection: close\r\n\r\n");
    if (answer.stall) {
      std::unique_lock lock(mutex_);
      wake_.wait(lock, [this] { return stop_; });
      return;
    }
    if (answer.silence > 0) {
      Send(fd, answer.body.substr(0, answer.firstBytes));
      std::unique_lock lock(mutex_);
      // True means the server is stopping, and the rest of the body is dropped.
      if (wake_.wait_for(lock, std::chrono::duration<double>(answer.silence), [this] { return stop_; }))
        return;
      lock.unlock();
      // substr throws when it starts past the end, so the start is capped at the body's size.
      Send(fd, answer.body.substr(std::min(answer.firstBytes, answer.body.size())));
      return;
    }
    if (answer.seconds <= 0) {
      Send(fd, answer.body);
      return;
    }
    const int steps = 24;
    // Rounded up so that 24 pieces cover the body: 100 bytes give pieces of 5, of which the first
    // 20 carry data and the last 4 are empty.
    const size_t piece = (answer.body.size() + steps - 1) / steps;
    const auto start = std::chrono::steady_clock::now();
    for (int i = 0; i < steps && !stopping(); ++i) {
      // Each time is counted from the start, so slow sends don't add up. With 0.6 seconds a piece
      // is due every 25 ms.
      std::this_thread::sleep_until(start + std::chrono::duration<double>(answer.seconds * (i + 1) / steps));
      Send(fd, answer.body.substr(std::min(answer.body.size(), i * piece), piece));
    }
  }

  int listener_ = -1;
  int port_ = 0;
  mutable std::mutex mutex_;
  std::condition_variable wake_;
  bool stop_ = false;
  std::map<std::string, Response> fixed_;
  std::map<std::string, std::string> aliases_;
  std::filesystem::path root_;
  std::vector<Request> requests_;
  std::thread accepter_;
  std::vector<std::thread> connections_;
};

}  // namespace testing_support
