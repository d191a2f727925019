// Round trips of small packets through the socket client and a local echo
// server over loopback TCP, and the cost of building and parsing a 1 KiB packet.
#include <benchmark/benchmark.h>

#include <asio.hpp>
#include <thread>

#include "engine/platform/log.h"
#include "framework/core/log.h"
#include "framework/net/net_mgr.h"
#include "framework/net/packet.h"
#include "framework/net/socket.h"

namespace {

using vorn::SReadPacket;
using vorn::SWritePacket;

// 28 header bytes and 249 ints: 1024 bytes.
constexpr int kInts = (1024 - vorn::SPacket::PACKET_HEAD) / 4;

void BM_Build1KiBPacketFieldByField(benchmark::State& state) {
  for (auto _ : state) {
    SWritePacket p(1);
    for (int i = 0; i < kInts; ++i) p.WriteInt(i);
    // Gives the buffer a visible use, so that the compiler cannot drop the writes.
    benchmark::DoNotOptimize(p.dataBuffers.data());
  }
  state.SetBytesProcessed(state.iterations() * 1024);
}
BENCHMARK(BM_Build1KiBPacketFieldByField);

void BM_Parse1KiBPacketFieldByField(benchmark::State& state) {
  SWritePacket w(1);
  for (int i = 0; i < kInts; ++i) w.WriteInt(i);
  // Built once outside the loop, so only the reading side is timed.
  const std::vector<uint8_t> bytes = w.PacketBytes();
  for (auto _ : state) {
    SReadPacket r(bytes);
    r.SeekBody();
    int64_t sum = 0;
    for (int i = 0; i < kInts; ++i) sum += r.ReadInt();
    benchmark::DoNotOptimize(sum);
  }
  state.SetBytesProcessed(state.iterations() * 1024);
}
BENCHMARK(BM_Parse1KiBPacketFieldByField);

void BM_BuildAndParse1KiBPacketAsOneField(benchmark::State& state) {
  // 1024 - 28 = 996 bytes, written by one WriteBytes call instead of 249 WriteInt calls.
  const std::vector<uint8_t> body(1024 - vorn::SPacket::PACKET_HEAD, 0x5A);
  for (auto _ : state) {
    SWritePacket p(1);
    p.WriteBytes(body);
    SReadPacket r(p.dataBuffers);
    benchmark::DoNotOptimize(r.Body.data());
  }
  state.SetBytesProcessed(state.iterations() * 1024);
}
BENCHMARK(BM_BuildAndParse1KiBPacketAsOneField);

// Sends back every byte it gets, until the client goes away.
class EchoServer {
 public:
  // Port 0 lets the system pick a free port, which port() reports. The acceptor already listens
  // when the constructor returns, so a client may connect before the thread reaches accept.
  EchoServer() : acceptor_(io_, {asio::ip::make_address("127.0.0.1"), 0}) {
    thread_ = std::thread([this] {
      asio::ip::tcp::socket s(io_);
      acceptor_.accept(s);
      // Without Nagle's delay each small echo leaves at once, which keeps that wait out of the
      // round trip.
      s.set_option(asio::ip::tcp::no_delay(true));
      uint8_t buf[4096];
      asio::error_code ec;
      while (true) {
        const size_t n = s.read_some(asio::buffer(buf), ec);
        // The client closing its end shows up here as an error and ends the thread.
        if (ec) return;
        asio::write(s, asio::buffer(buf, n), ec);
        if (ec) return;
      }
    });
  }
  // Blocks until the echo loop has returned, so the client must have connected and closed before
  // this runs.
  ~EchoServer() { thread_.join(); }
  uint16_t port() const { return acceptor_.local_endpoint().port(); }

 private:
  // Declared before acceptor_, which is constructed from it.
  asio::io_context io_;
  asio::ip::tcp::acceptor acceptor_;
  std::thread thread_;
};

void BM_TcpRoundTripSmallPacket(benchmark::State& state) {
  engine::SetLogToStderr(false);
  vorn::Log::IsOpen = false;
  // Outlives the inner scope below, so the socket is disconnected and destroyed before the
  // server's destructor joins its thread.
  EchoServer server;
  int64_t received = 0;
  vorn::SNetMgr::ReceiveCallBack = [&](SReadPacket&) { ++received; };
  {
    vorn::SSocket socket;
    bool connected = false;
    socket.Connect("127.0.0.1", server.port(), [&] { connected = true; });
    while (!connected) socket.Pump();
    // After SkipWithError the timed loop runs no iterations.
    if (!socket.IsConnect()) state.SkipWithError("no connection to the echo server");
    for (auto _ : state) {
      if (!socket.IsConnect()) break;
      SWritePacket p(7);
      p.WriteInt(42);
      socket.SendMessage(std::move(p));
      // One packet is in flight at a time: with 41 received, the loop pumps until the count is 42.
      const int64_t want = received + 1;
      while (received < want && socket.IsConnect()) socket.Pump();
    }
    state.SetItemsProcessed(received);
    socket.Disconnect();
  }
  // The callback is static and captures the local received by reference, so it must be cleared
  // before this function returns.
  vorn::SNetMgr::ReceiveCallBack = nullptr;
  vorn::Log::IsOpen = true;
}
// Wall time, because part of each round trip is spent in the server's thread and the network
// stack.
BENCHMARK(BM_TcpRoundTripSmallPacket)->UseRealTime();

}  // namespace

BENCHMARK_MAIN();
