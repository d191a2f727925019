#pragma once

// Servers on 127.0.0.1 with ports the system picks, for the network tests.
// Every wait takes a deadline, so a broken client fails a test instead of
// hanging it.

#include <poll.h>

#include <algorithm>
#include <asio.hpp>
#include <atomic>
#include <chrono>
#include <cstdint>
#include <functional>
#include <map>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

namespace net_test {

using namespace std::chrono_literals;
using Bytes = std::vector<uint8_t>;
using Clock = std::chrono::steady_clock;

inline const asio::ip::address kLoopback = asio::ip::make_address("127.0.0.1");

// Waits until `fd` can be read (or written); false at the deadline.
inline bool WaitFd(int fd, short events, std::chrono::milliseconds timeout) {
  pollfd p{fd, events, 0};
  return ::poll(&p, 1, static_cast<int>(timeout.count())) > 0;
}

// Runs `step` until `done` holds, at most `timeout`; returns `done()`.
inline bool Eventually(const std::function<bool()>& done, const std::function<void()>& step,
                       std::chrono::milliseconds timeout = 5000ms) {
  const auto deadline = Clock::now() + timeout;
  while (!done()) {
    if (Clock::now() > deadline) return false;
    step();
    std::this_thread::sleep_for(1ms);
  }
  return true;
}

// A port on which nothing listens (bound once, then released).
inline uint16_t ClosedPort() {
  asio::io_context io;
  asio::ip::tcp::acceptor a(io, {kLoopback, 0});
  return a.local_endpoint().port();
}

// A stream server that takes one client at a time, driven from the test thread.
class TcpServer {
 public:
  TcpServer() : acceptor_(io_, {kLoopback, 0}) {}
  uint16_t port() const { return acceptor_.local_endpoint().port(); }

  bool Accept(std::chrono::milliseconds timeout = 5000ms) {
    if (!WaitFd(acceptor_.native_handle(), POLLIN, timeout)) return false;
    client_.emplace(io_);
    asio::error_code ec;
    acceptor_.accept(*client_, ec);
    return !ec;
  }
  void Send(const Bytes& bytes) { asio::write(*client_, asio::buffer(bytes)); }
  // At least `count` bytes, or what came before the deadline.
  Bytes Read(size_t count, std::chrono::milliseconds timeout = 5000ms) {
    Bytes out;
    const auto deadline = Clock::now() + timeout;
    while (out.size() < count && Clock::now() < deadline) {
      if (!WaitFd(client_->native_handle(), POLLIN, 10ms)) continue;
      uint8_t buf[4096];
      asio::error_code ec;
      const size_t n = client_->read_some(asio::buffer(buf), ec);
      if (ec) break;
      out.insert(out.end(), buf, buf + n);
    }
    return out;
  }
  // True once the client has closed its end.
  bool SeesClose(std::chrono::milliseconds timeout = 5000ms) {
    const auto deadline = Clock::now() + timeout;
    while (Clock::now() < deadline) {
      if (!WaitFd(client_->native_handle(), POLLIN, 10ms)) continue;
      uint8_t buf[4096];
      asio::error_code ec;
      client_->read_some(asio::buffer(buf), ec);
      if (ec) return true;
    }
    return false;
  }
  void CloseClient() { client_.reset(); }
  // Ends the server's half of the stream; the client's close then shows in SeesClose().
  void ShutdownSend() { client_->shutdown(asio::ip::tcp::socket::shutdown_send); }

 private:
  asio::io_context io_;
  asio::ip::tcp::acceptor acceptor_;
  std::optional<asio::ip::tcp::socket> client_;
};

// A datagram server driven from the test thread.
class UdpServer {
 public:
  explicit UdpServer(uint16_t port = 0) : socket_(io_, {kLoopback, port}) {}
  uint16_t port() const { return socket_.local_endpoint().port(); }

  std::optional<Bytes> Receive(std::chrono::milliseconds timeout = 5000ms) {
    if (!WaitFd(socket_.native_handle(), POLLIN, timeout)) return std::nullopt;
    Bytes buf(65536);
    const size_t n = socket_.receive_from(asio::buffer(buf), peer_);
    buf.resize(n);
    return buf;
  }
  // To the sender of the last datagram received.
  void Reply(const Bytes& bytes) { socket_.send_to(asio::buffer(bytes), peer_); }

 private:
  asio::io_context io_;
  asio::ip::udp::socket socket_;
  asio::ip::udp::endpoint peer_;
};

// A small HTTP/1.1 server on a thread of its own: reads each request whole
// (head and Content-Length body), records it, and answers with the reply set
// for its path. In stall mode it reads requests and never answers.
class HttpServer {
 public:
  struct Request {
    std::string method, path, body;
    std::map<std::string, std::string> headers;  // names in lower case
  };
  // How the answer goes out: after `headDelay`, the head with the first piece
  // of the body, then each further piece of `bodyPiece` bytes after `bodyGap`
  // (0: the whole body at once).
  struct Reply {
    int status = 200;
    std::string body;
    std::chrono::milliseconds headDelay{0};
    size_t bodyPiece = 0;
    std::chrono::milliseconds bodyGap{0};
  };

  explicit HttpServer(bool stall = false) : stall_(stall), acceptor_(io_, {kLoopback, 0}) {
    acceptor_.non_blocking(true);
    thread_ = std::thread([this] { Serve(); });
  }
  ~HttpServer() {
    stop_ = true;
    thread_.join();
  }
  uint16_t port() const { return acceptor_.local_endpoint().port(); }
  std::string url() const { return "http://127.0.0.1:" + std::to_string(port()); }

  void SetReply(const std::string& path, Reply reply) {
    std::lock_guard lock(mutex_);
    replies_[path] = std::move(reply);
  }
  std::vector<Request> Requests() const {
    std::lock_guard lock(mutex_);
    return requests_;
  }

 private:
  void Serve() {
    std::vector<asio::ip::tcp::socket> held;
    while (!stop_) {
      if (!WaitFd(acceptor_.native_handle(), POLLIN, 10ms)) continue;
      asio::ip::tcp::socket s(io_);
      asio::error_code ec;
      acceptor_.accept(s, ec);
      if (ec) continue;
      s.non_blocking(false);
      const std::optional<Request> request = ReadRequest(s);
      if (!request) continue;
      {
        std::lock_guard lock(mutex_);
        requests_.push_back(*request);
      }
      if (stall_) {
        held.push_back(std::move(s));
        continue;
      }
      Answer(s, request->path);
    }
  }

  std::optional<Request> ReadRequest(asio::ip::tcp::socket& s) {
    std::string data;
    size_t headEnd = std::string::npos;
    size_t wanted = std::string::npos;
    const auto deadline = Clock::now() + 5s;
    while (Clock::now() < deadline && !stop_) {
      if (headEnd != std::string::npos && data.size() >= headEnd + 4 + wanted) break;
      if (!WaitFd(s.native_handle(), POLLIN, 10ms)) continue;
      char buf[4096];
      asio::error_code ec;
      const size_t n = s.read_some(asio::buffer(buf), ec);
      if (ec) return std::nullopt;
      data.append(buf, n);
      if (headEnd == std::string::npos && (headEnd = data.find("\r\n\r\n")) != std::string::npos) {
        wanted = ContentLength(data.substr(0, headEnd));
      }
    }
    if (headEnd == std::string::npos || data.size() < headEnd + 4 + wanted) return std::nullopt;
    return Parse(data.substr(0, headEnd), data.substr(headEnd + 4, wanted));
  }

  static size_t ContentLength(const std::string& head) {
    Request r = Parse(head, "");
    const auto it = r.headers.find("content-length");
    return it == r.headers.end() ? 0 : std::stoul(it->second);
  }

  static Request Parse(const std::string& head, const std::string& body) {
    Request r;
    r.body = body;
    size_t lineEnd = head.find("\r\n");
    const std::string first = head.substr(0, lineEnd);
    const size_t sp1 = first.find(' ');
    const size_t sp2 = first.find(' ', sp1 + 1);
    r.method = first.substr(0, sp1);
    r.path = first.substr(sp1 + 1, sp2 - sp1 - 1);
    while (lineEnd != std::string::npos) {
      const size_t start = lineEnd + 2;
      lineEnd = head.find("\r\n", start);
      const std::string line =
          head.substr(start, lineEnd == std::string::npos ? std::string::npos : lineEnd - start);
      const size_t colon = line.find(':');
      if (colon == std::string::npos) continue;
      std::string name = line.substr(0, colon);
      for (char& c : name) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
      const size_t valueStart = line.find_first_not_of(' ', colon + 1);
      r.headers[name] = valueStart == std::string::npos ? "" : line.substr(valueStart);
    }
    return r;
  }

  void Answer(asio::ip::tcp::socket& s, const std::string& path) {
    Reply reply;
    {
      std::lock_guard lock(mutex_);
      if (const auto it = replies_.find(path); it != replies_.end()) reply = it->second;
    }
    const std::string head = "HTTP/1.1 " + std::to_string(reply.status) +
                             " Reply\r\nContent-Length: " + std::to_string(reply.body.size()) +
                             "\r\nConnection: close\r\n\r\n";
    if (!Pause(reply.headDelay)) return;
    const size_t piece = reply.bodyPiece ? reply.bodyPiece : std::max<size_t>(reply.body.size(), 1);
    asio::error_code ec;
    asio::write(s, asio::buffer(head + reply.body.substr(0, piece)), ec);
    for (size_t at = piece; at < reply.body.size() && !ec; at += piece) {
      if (!Pause(reply.bodyGap)) return;
      asio::write(s, asio::buffer(reply.body.substr(at, piece)), ec);
    }
  }

  // False when the server is being stopped meanwhile.
  bool Pause(std::chrono::milliseconds wait) {
    const auto until = Clock::now() + wait;
    while (Clock::now() < until) {
      if (stop_) return false;
      std::this_thread::sleep_for(5ms);
    }
    return true;
  }

  const bool stall_;
  std::atomic<bool> stop_{false};
  asio::io_context io_;
  asio::ip::tcp::acceptor acceptor_;
  mutable std::mutex mutex_;
  std::map<std::string, Reply> replies_;
  std::vector<Request> requests_;
  std::thread thread_;
};

// A listener whose accept queue is full: further connection attempts get no
// answer at all, as with a host that drops them.
class SilentListener {
 public:
  SilentListener() : acceptor_(io_), filler_(io_) {
    acceptor_.open(asio::ip::tcp::v4());
    acceptor_.bind({kLoopback, 0});
    acceptor_.listen(0);
    filler_.connect(acceptor_.local_endpoint());
  }
  std::string url() const { return "http://127.0.0.1:" + std::to_string(acceptor_.local_endpoint().port()); }

 private:
  asio::io_context io_;
  asio::ip::tcp::acceptor acceptor_;
  asio::ip::tcp::socket filler_;
};

}  // namespace net_test
