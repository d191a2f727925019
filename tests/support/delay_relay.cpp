/*
 * Accepts loopback connections and pairs each with a connection to the target port, copying bytes
 * both ways after a random delay. Reads append chunks with due times to a queue, while one
 * timer-and-write loop per direction drains it. All handlers run on the relay's single thread, so
 * they share the queues and the random generator without a lock.
 */
#include "delay_relay.h"

#include <algorithm>
#include <deque>

namespace test_support {

using Clock = std::chrono::steady_clock;
using asio::ip::tcp;

// One relayed connection: two sockets and a held queue each way.
class DelayRelay::Link : public std::enable_shared_from_this<Link> {
 public:
  Link(asio::io_context& io, tcp::socket client, std::function<Clock::duration()> draw)
      : client_(std::move(client)), server_(io), draw_(std::move(draw)), ways_{Way(io), Way(io)} {}

  void Start(const tcp::endpoint& target) {
    // The pending handlers own the link through self; it is destroyed once the last of them
    // finishes.
    server_.async_connect(target, [self = shared_from_this()](const asio::error_code& ec) {
      if (ec) {
        self->Close();
        return;
      }
      self->Read(0);
      self->Read(1);
    });
  }

  void Close() {
    asio::error_code ignored;
    client_.close(ignored);
    server_.close(ignored);
    for (Way& w : ways_) w.timer.cancel();
  }

 private:
  struct Held {
    Clock::time_point at;
    std::vector<uint8_t> bytes;
  };
  struct Way {
    explicit Way(asio::io_context& io) : timer(io) {}
    asio::steady_timer timer;
    std::deque<Held> held;
    Clock::time_point last;
    std::vector<uint8_t> buffer = std::vector<uint8_t>(16384);
    bool sending = false;
    bool ended = false;
  };

  // Way 0 runs from the client to the server, way 1 back.
  tcp::socket& From(int way) { return way == 0 ? client_ : server_; }
  tcp::socket& To(int way) { return way == 0 ? server_ : client_; }

  void Read(int way) {
    Way& w = ways_[way];
    From(way).async_read_some(
        asio::buffer(w.buffer), [self = shared_from_this(), way](const asio::error_code& ec, size_t n) {
          Way& w = self->ways_[way];
          if (ec) {
            w.ended = true;
            if (!w.sending) self->Pass(way);
            return;
          }
          // A due time never falls below the previous one: a chunk read at 0 ms with a 120 ms draw
          // is due at 120, so one read at 10 ms with an 80 ms draw waits until 120, not 90.
          w.last = std::max(w.last, Clock::now() + self->draw_());
          w.held.push_back(
              Held{w.last, std::vector<uint8_t>(w.buffer.begin(), w.buffer.begin() + static_cast<long>(n))});
          // While sending is set, the running loop reaches the new chunk by itself; a second Pass
          // would overlap its writes.
          if (!w.sending) self->Pass(way);
          self->Read(way);
        });
  }

  void Pass(int way) {
    Way& w = ways_[way];
    if (w.held.empty()) {
      w.sending = false;
      asio::error_code ignored;
      // The end of input is forwarded only after the queue has drained, and the opposite way stays
      // open.
      if (w.ended) To(way).shutdown(tcp::socket::shutdown_send, ignored);
      return;
    }
    w.sending = true;
    w.timer.expires_at(w.held.front().at);
    w.timer.async_wait([self = shared_from_this(), way](const asio::error_code& ec) {
      if (ec) return;
      Way& w = self->ways_[way];
      asio::async_write(self->To(way), asio::buffer(w.held.front().bytes),
                        [self, way](const asio::error_code& ec, size_t) {
                          if (ec) {
                            self->Close();
                            return;
                          }
                          // The write reads from the front chunk's bytes, so the chunk must stay
                          // queued until the write completes.
                          self->ways_[way].held.pop_front();
                          self->Pass(way);
                        });
    });
  }

  tcp::socket client_;
  tcp::socket server_;
  std::function<Clock::duration()> draw_;
  Way ways_[2];
};

DelayRelay::DelayRelay(uint16_t targetPort, RelayDelay delay, uint32_t seed)
    : acceptor_(io_, {asio::ip::make_address("127.0.0.1"), 0}),
      target_(asio::ip::make_address("127.0.0.1"), targetPort),
      delay_(delay),
      random_(seed),
      port_(acceptor_.local_endpoint().port()) {
  // Pending work has to exist before the thread starts, since run() returns at once without any.
  Accept();
  thread_ = std::thread([this] { io_.run(); });
}

DelayRelay::~DelayRelay() {
  // Closing is posted to the relay's thread because its handlers use the same sockets; the aborted
  // operations then let run() return and the join finish.
  asio::post(io_, [this] {
    asio::error_code ignored;
    acceptor_.close(ignored);
    for (const auto& weak : links_) {
      if (const auto link = weak.lock()) link->Close();
    }
  });
  thread_.join();
}

void DelayRelay::Accept() {
  acceptor_.async_accept([this](const asio::error_code& ec, tcp::socket client) {
    if (ec) return;
    auto link = std::make_shared<Link>(io_, std::move(client), [this] { return Draw(); });
    link->Start(target_);
    links_.push_back(link);
    Accept();
  });
}

Clock::duration DelayRelay::Draw() {
  const auto spread = static_cast<int64_t>(delay_.spread.count());
  // The spread must not be negative. With mean 10 and spread 20, a draw of -15 gives -5, which is
  // raised to 0.
  const int64_t ms = delay_.mean.count() + std::uniform_int_distribution<int64_t>(-spread, spread)(random_);
  return std::chrono::milliseconds(std::max<int64_t>(0, ms));
}

}  // namespace test_support
