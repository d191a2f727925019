#include "framework/net/socket.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "framework/net/net_mgr.h"
#include "local_servers.h"
#include "log_capture.h"
#include "messages.h"

namespace {

using namespace std::chrono_literals;
using net_test::Bytes;
using net_test::Eventually;
using net_test::Join;
using net_test::LogCapture;
using net_test::Message;
using vorn::SNetMgr;
using vorn::SReadPacket;
using vorn::SSocket;
using vorn::SUdpNetMgr;
using vorn::SWritePacket;

// A message as the listener saw it: its id and the int at the start of its body.
struct Seen {
  int16_t id;
  int32_t value;
  // Lets whole lists of recorded messages be compared in one expectation.
  bool operator==(const Seen&) const = default;
};

// A client connection and the TCP server it talks to. Nothing is delivered
// unless the test pumps; Until() pumps while it waits.
class SocketTest : public ::testing::Test {
 protected:
  void SetUp() override {
    SNetMgr::ReceiveCallBack = [this](SReadPacket& p) { Record(tcpSeen, p); };
    SUdpNetMgr::ReceiveCallBack = [this](SReadPacket& p) { Record(udpSeen, p); };
  }
  void TearDown() override {
    // The hooks capture this fixture and outlive it, so they are cleared before its members are
    // destroyed.
    SNetMgr::ReceiveCallBack = nullptr;
    SUdpNetMgr::ReceiveCallBack = nullptr;
  }

  static void Record(std::vector<Seen>& into, SReadPacket& p) {
    p.SeekBody();
    // A packet without a body is recorded with value 0, since a failed ReadInt returns 0.
    into.push_back({p.MesgId, p.ReadInt()});
  }

  bool Until(const std::function<bool()>& done, std::chrono::milliseconds timeout = 5000ms) {
    return Eventually(
        done, [this] { socket->Pump(); }, timeout);
  }
  // Waits without delivering anything.
  static bool Arrives(const std::function<bool()>& done) {
    return Eventually(done, [] {});
  }

  void ConnectToServer(const std::string& host = "127.0.0.1") {
    // The counter runs on through the whole test, and some tests connect several times, so the
    // wait below looks for one more call than before.
    const int before = callbacks;
    ASSERT_TRUE(socket->Connect(host, server->port(), [this] { ++callbacks; }));
    ASSERT_TRUE(server->Accept());
    // Waits for both conditions, because IsConnect() can already be true before the first pump has
    // run.
    ASSERT_TRUE(Until([&] { return socket->IsConnect() && callbacks == before + 1; }));
  }

  // Declared first so that it is built before the socket and destroyed after it; lines logged
  // while the socket is being created or closed are still captured.
  LogCapture log;
  std::unique_ptr<net_test::TcpServer> server = std::make_unique<net_test::TcpServer>();
  std::unique_ptr<SSocket> socket = std::make_unique<SSocket>();
  int callbacks = 0;
  std::vector<Seen> tcpSeen, udpSeen;
};

TEST_F(SocketTest, ConnectSendsOnePacketPerPumpAndDeliversToTheTcpListener) {
  ConnectToServer();
  // Compares the whole line, including the colour tags and the level prefix, where most checks
  // only search for a part of it.
  EXPECT_EQ(log.Line("SSocket: Begin connect to server:127.0.0.1 port:" + std::to_string(server->port())),
            "<color=#878787>[Critical] SSocket: Begin connect to server:127.0.0.1 port:" +
                std::to_string(server->port()) + "</color>");
  EXPECT_EQ(log.Count("SSocket:创建异步连接成功..."), 1);

  for (int i = 0; i < 3; ++i) {
    SWritePacket p(7);
    p.WriteInt(5 + i);
    socket->SendMessage(std::move(p));
  }
  // One pump takes one packet from the send queue, so two of the three remain. Each packet is 32
  // bytes, a 28-byte header and one int, hence the reads of 32 and then 64 bytes.
  socket->Pump();
  EXPECT_EQ(socket->SendListCount(), 2u);
  EXPECT_EQ(server->Read(32), Message(7, 5));
  socket->Pump();
  socket->Pump();
  EXPECT_EQ(server->Read(64), Join({Message(7, 6), Message(7, 7)}));
  // The sent lines are waited for, since the server may have the bytes before the client has
  // logged the send.
  EXPECT_TRUE(Until([&] { return log.Count("<<<发送协议【7】 -- Packet Length:32") == 3; }));

  server->Send(Message(9, 42));
  ASSERT_TRUE(Until([&] { return !tcpSeen.empty(); }));
  EXPECT_EQ(tcpSeen, (std::vector<Seen>{{9, 42}}));
  EXPECT_TRUE(udpSeen.empty());
  EXPECT_EQ(log.Count(">>>收到协议【9】 -- BodyLen:4"), 1);
}

TEST_F(SocketTest, TwoMessagesInOneReadAreBothQueuedInOrder) {
  ConnectToServer("localhost");  // a host name resolves to its IPv4 address
  server->Send(Join({Message(1, 10), Message(2, 20)}));
  // Both messages are queued before any pump has run, so cutting the stream does not depend on the
  // main loop. Each pump below then delivers one.
  ASSERT_TRUE(Arrives([&] { return socket->ReceiveListCount() == 2; }));
  socket->Pump();
  EXPECT_EQ(tcpSeen, (std::vector<Seen>{{1, 10}}));
  socket->Pump();
  EXPECT_EQ(tcpSeen, (std::vector<Seen>{{1, 10}, {2, 20}}));
}

TEST_F(SocketTest, AMessageSplitOverThreeReadsIsQueuedOnceWhenItsLastByteArrives) {
  ConnectToServer();
  SWritePacket p(3);
  p.WriteInt(33);
  p.WriteString("split-me");  // 42 bytes: the second piece completes the header but not the message
  const Bytes whole = p.PacketBytes();
  // The pieces end inside the header, two bytes into the body and at the end: 28 bytes of header,
  // 4 for the int, 2 for the string count and 8 for the text make 42.
  const size_t cuts[] = {10, 30, whole.size()};
  size_t sent = 0;
  for (const size_t cut : cuts) {
    server->Send(Bytes(whole.begin() + static_cast<std::ptrdiff_t>(sent),
                       whole.begin() + static_cast<std::ptrdiff_t>(cut)));
    sent = cut;
    // The last piece has no cache check: once it arrives the message is complete and leaves the
    // cache, so a count of 42 might never be seen.
    if (cut == whole.size()) break;
    // Waiting for the cache to reach the cut makes the client read this piece on its own. Without
    // the wait, TCP could join two pieces into one read and the test would no longer cover a split
    // message.
    ASSERT_TRUE(Arrives([&] { return socket->ReceiveCacheCount() == cut; })) << cut;
    EXPECT_EQ(socket->ReceiveListCount(), 0u) << cut;
  }
  ASSERT_TRUE(Arrives([&] { return socket->ReceiveListCount() == 1; }));
  EXPECT_EQ(socket->ReceiveCacheCount(), 0u);
  socket->Pump();
  ASSERT_EQ(tcpSeen, (std::vector<Seen>{{3, 33}}));
}

TEST_F(SocketTest, TheReceiveLimitDropsTheOldestMessage) {
  ConnectToServer();
  socket->RecevBufferLimit = 60;
  // The sentinel goes to the held-back list, so it marks the end of the burst without taking a
  // place in the queue whose limit is being tested.
  const int32_t sentinel[] = {99};
  socket->AddBlockMesg(sentinel);
  socket->SocketBlocking = true;
  std::vector<Bytes> burst;
  for (int i = 1; i <= 61; ++i) burst.push_back(Message(static_cast<int16_t>(i), i));
  // Framing is in order, so once the held-back sentinel is in, all 61 are.
  burst.push_back(Message(99, 0));
  server->Send(Join(burst));
  ASSERT_TRUE(Arrives([&] { return socket->ReceiveBlockListCount() == 1; }));
  EXPECT_EQ(socket->ReceiveListCount(), 60u);
  // One pump more than there are messages. 61 were sent with room for 60, so number 1 was dropped
  // and delivery runs from 2 to 61.
  for (int i = 0; i < 61; ++i) socket->Pump();
  ASSERT_EQ(tcpSeen.size(), 60u);
  EXPECT_EQ(tcpSeen.front(), (Seen{2, 2}));
  EXPECT_EQ(tcpSeen.back(), (Seen{61, 61}));
}

TEST_F(SocketTest, AHeaderWithAnImpossibleLengthDropsTheConnection) {
  for (const uint32_t bad : {27u, 0u, 20481u, 0xFFFFFFFFu}) {
    // A connection that met a bad length is finished, so each value gets a new server and socket,
    // and the log is cleared to count only its own lines.
    server = std::make_unique<net_test::TcpServer>();
    socket = std::make_unique<SSocket>();
    log.clear();
    tcpSeen.clear();
    ConnectToServer();
    Bytes broken = Message(2, 0);
    broken[2] = static_cast<uint8_t>(bad >> 24), broken[3] = static_cast<uint8_t>(bad >> 16);
    broken[4] = static_cast<uint8_t>(bad >> 8), broken[5] = static_cast<uint8_t>(bad);
    server->Send(Join({Message(1, 1), broken, Message(3, 3)}));
    // No pump has run yet, so the socket is closed by the background reader. IsConnect() still
    // says true below, because the end is only reported by Pump(), after the message that came
    // before it.
    ASSERT_TRUE(server->SeesClose()) << bad;
    EXPECT_EQ(socket->ReceiveCacheCount(), 0u) << bad;
    EXPECT_EQ(socket->ReceiveListCount(), 1u) << bad;  // framed before the bad header
    // The message before the bad header comes first, then the end.
    EXPECT_TRUE(socket->IsConnect()) << bad;
    socket->Pump();
    EXPECT_EQ(tcpSeen, (std::vector<Seen>{{1, 1}})) << bad;
    EXPECT_FALSE(socket->IsConnect()) << bad;
    // The length is logged as a signed number, so 0xFFFFFFFF appears as -1.
    const std::string line =
        "SSocket: packet length " + std::to_string(static_cast<int32_t>(bad)) + " cannot be framed";
    EXPECT_EQ(log.Count(line), 1) << bad;
    EXPECT_EQ(log.SeverityOf(line), engine::LogSeverity::Error) << bad;
  }
}

TEST_F(SocketTest, APeerCloseEndsReceivingAndReConnectRestoresTheLink) {
  ConnectToServer();
  server->CloseClient();
  ASSERT_TRUE(Until([&] { return !socket->IsConnect(); }));
  // Further pumps on a closed connection must not report the close again; the sleeps give the
  // background side time to add anything late.
  for (int i = 0; i < 20; ++i) {
    socket->Pump();
    std::this_thread::sleep_for(1ms);
  }
  EXPECT_EQ(log.Count("SSocket: the server closed the connection..."), 1);

  socket->ReConnect([this] { ++callbacks; });
  ASSERT_TRUE(server->Accept());
  // The callback from the first connect is already counted, so 2 means that the one given to
  // ReConnect ran exactly once.
  ASSERT_TRUE(Until([&] { return socket->IsConnect() && callbacks == 2; }));
  server->Send(Message(4, 44));
  ASSERT_TRUE(Until([&] { return !tcpSeen.empty(); }));
  EXPECT_EQ(tcpSeen, (std::vector<Seen>{{4, 44}}));
}

// The connect, the messages and the close are told in the order they
// happened, even when all three are over before the main loop looks.
TEST_F(SocketTest, MessagesSentJustBeforeTheServerClosesAreDeliveredBeforeTheClose) {
  bool connectedInCallback = false;
  ASSERT_TRUE(socket->Connect("127.0.0.1", server->port(), [&] {
    ++callbacks;
    // Records the state inside the callback, where the link must still count as up although the
    // peer may already have closed it.
    connectedInCallback = socket->IsConnect();
  }));
  ASSERT_TRUE(server->Accept());
  server->Send(Join({Message(1, 10), Message(2, 20), Message(3, 30)}));
  // Closing only the sending side lets the three messages arrive ahead of the end of stream, and
  // leaves the server able to see the client close in turn.
  server->ShutdownSend();
  ASSERT_TRUE(server->SeesClose());  // the client has read to the end and closed its socket

  const std::vector<Seen> sent = {{1, 10}, {2, 20}, {3, 30}};
  for (size_t frame = 1; frame <= sent.size(); ++frame) {
    // All traffic is over by now, yet the link must look alive until the last message is out. The
    // third pump delivers message 3 and also reports the close, so IsConnect() is false after the
    // loop without another pump.
    EXPECT_TRUE(socket->IsConnect()) << frame;
    EXPECT_EQ(log.Count("SSocket: the server closed the connection..."), 0) << frame;
    socket->Pump();
    EXPECT_EQ(tcpSeen, std::vector<Seen>(sent.begin(), sent.begin() + static_cast<std::ptrdiff_t>(frame)));
  }
  EXPECT_EQ(callbacks, 1);
  EXPECT_TRUE(connectedInCallback);
  EXPECT_FALSE(socket->IsConnect());
  for (int i = 0; i < 5; ++i) socket->Pump();
  EXPECT_EQ(tcpSeen.size(), sent.size());
  EXPECT_EQ(log.Count("SSocket: the server closed the connection..."), 1);
}

// Whatever the old session left, delivered or held back, a reconnect starts clean.
TEST_F(SocketTest, AfterReConnectNoMessageOfTheOldSessionIsDelivered) {
  // In the first pass nothing is pumped after the messages arrive, so all three are still queued
  // when ReConnect discards them and only {9, 99} is seen. In the second pass 1 and 2 are
  // delivered before the reconnect, and only the held-back 8 is left to discard.
  for (const bool heldBack : {false, true}) {
    server = std::make_unique<net_test::TcpServer>();
    socket = std::make_unique<SSocket>();
    tcpSeen.clear();
    ConnectToServer();
    const int32_t held[] = {8};
    socket->AddBlockMesg(held);
    socket->SocketBlocking = heldBack;
    server->Send(Join({Message(1, 1), Message(8, 8), Message(2, 2)}));
    server->ShutdownSend();
    ASSERT_TRUE(server->SeesClose()) << heldBack;
    // Held back: the close is told once the rest is delivered; the held message still waits.
    if (heldBack) {
      ASSERT_TRUE(Until([&] { return !socket->IsConnect(); }));
    }

    socket->ReConnect([this] { ++callbacks; });
    ASSERT_TRUE(server->Accept()) << heldBack;
    // Lifting the block would release message 8 if it had survived the reconnect, so its absence
    // from the expected list shows that the held-back queue was emptied too.
    socket->SocketBlocking = false;
    ASSERT_TRUE(Until([&] { return socket->IsConnect(); })) << heldBack;
    server->Send(Message(9, 99));
    ASSERT_TRUE(Until([&] { return !tcpSeen.empty() && tcpSeen.back() == Seen{9, 99}; })) << heldBack;
    for (int i = 0; i < 5; ++i) socket->Pump();
    const std::vector<Seen> expected =
        heldBack ? std::vector<Seen>{{1, 1}, {2, 2}, {9, 99}} : std::vector<Seen>{{9, 99}};
    EXPECT_EQ(tcpSeen, expected) << heldBack;
  }
}

TEST_F(SocketTest, DisconnectClosesTheSocketAndEmptiesEveryQueue) {
  ConnectToServer();
  const int32_t held[] = {8};
  socket->AddBlockMesg(held);
  socket->SocketBlocking = true;
  server->Send(Join({Message(1, 1), Message(8, 8), Message(2, 0)}));
  // Waits until both receive queues are filled, and the packet sent next is not pumped, so
  // Disconnect() has something to clear in three queues.
  ASSERT_TRUE(
      Arrives([&] { return socket->ReceiveBlockListCount() == 1 && socket->ReceiveListCount() == 2; }));
  socket->SendMessage(SWritePacket(5));
  socket->Disconnect();
  EXPECT_FALSE(socket->IsConnect());
  EXPECT_EQ(socket->SendListCount() + socket->ReceiveListCount() + socket->ReceiveBlockListCount() +
                socket->ReceiveCacheCount(),
            0u);
  EXPECT_TRUE(server->SeesClose());
  // A second call does nothing: the disconnect line is still counted once.
  socket->Disconnect();
  EXPECT_EQ(log.Count("SSocket: 断开连接..."), 1);
  EXPECT_EQ(log.SeverityOf("SSocket: 断开连接..."), engine::LogSeverity::Message);
  for (int i = 0; i < 5; ++i) socket->Pump();
  EXPECT_TRUE(tcpSeen.empty());
}

TEST_F(SocketTest, BadAddressesFailAtOnceWithTheirLine) {
  struct Case {
    const char* name;
    std::function<bool()> connect;
    const char* line;
  };
  // These failures are found before any connection attempt starts, so the call itself returns
  // false and the callback is not used, not even by later pumps. A bad port and an empty address
  // share one log line; a name that does not resolve has its own.
  const Case cases[] = {
      {"empty address", [&] { return socket->Connect("", server->port(), [&] { ++callbacks; }); },
       "SSocket: Connect arge is error..."},
      {"unresolvable host",
       [&] { return socket->Connect("no such host.invalid", server->port(), [&] { ++callbacks; }); },
       "SSocket: Connect DNS Error..."},
      {"unresolvable host over UDP", [&] { return socket->UDPConnect("no such host.invalid", 9); },
       "SSocket: Connect DNS Error..."},
      // An empty host would resolve to the loopback address; it is no address at all.
      {"empty address over UDP", [&] { return socket->UDPConnect("", 9); },
       "SSocket: Connect arge is error..."},
      {"port out of range over UDP", [&] { return socket->UDPConnect("127.0.0.1", 70000); },
       "SSocket: Connect arge is error..."},
  };
  for (const Case& c : cases) {
    log.clear();
    EXPECT_FALSE(c.connect()) << c.name;
    EXPECT_EQ(log.Count(c.line), 1) << c.name;
    EXPECT_EQ(log.SeverityOf(c.line), engine::LogSeverity::Error) << c.name;
    EXPECT_FALSE(socket->IsConnect()) << c.name;
  }
  for (int i = 0; i < 5; ++i) socket->Pump();
  EXPECT_EQ(callbacks, 0);
}

TEST_F(SocketTest, TheConnectCallbackRunsOnceWhenTheConnectFails) {
  // Connect() returns true because the attempt was started; the refusal comes later. The callback
  // runs on failure as well, so a caller has to ask IsConnect() inside it to learn how the attempt
  // ended.
  ASSERT_TRUE(socket->Connect("127.0.0.1", net_test::ClosedPort(), [this] { ++callbacks; }));
  ASSERT_TRUE(Until([&] { return callbacks > 0; }));
  EXPECT_FALSE(socket->IsConnect());
  EXPECT_EQ(log.SeverityOf("SSocket:创建异步连接失败..."), engine::LogSeverity::Error);
  // More pumps must neither repeat the callback nor report a success.
  for (int i = 0; i < 10; ++i) socket->Pump();
  EXPECT_EQ(callbacks, 1);
  EXPECT_EQ(log.Count("SSocket:创建异步连接成功..."), 0);
}

TEST_F(SocketTest, ANewerConnectReplacesTheAttemptUnderWay) {
  net_test::TcpServer other;
  int first = 0, second = 0;
  ASSERT_TRUE(socket->Connect("127.0.0.1", server->port(), [&] { ++first; }));
  ASSERT_TRUE(socket->Connect("127.0.0.1", other.port(), [&] { ++second; }));
  ASSERT_TRUE(other.Accept());
  // The replaced attempt still gets its callback, once, so a caller waiting on it is not left
  // hanging. The link and ConnectInfo() belong to the second call.
  ASSERT_TRUE(Until([&] { return first == 1 && second == 1 && socket->IsConnect(); }));
  EXPECT_EQ(socket->ConnectInfo().Port, other.port());
  other.Send(Message(6, 66));
  ASSERT_TRUE(Until([&] { return !tcpSeen.empty(); }));
  EXPECT_EQ(tcpSeen, (std::vector<Seen>{{6, 66}}));
}

TEST_F(SocketTest, UdpSendsDatagramsAndDeliversToTheUdpListener) {
  net_test::UdpServer udp;
  ASSERT_TRUE(socket->UDPConnect("127.0.0.1", udp.port()));
  // UDP has no handshake, so the socket counts as connected as soon as UDPConnect() returns,
  // before any pump.
  EXPECT_TRUE(socket->IsConnect());
  EXPECT_EQ(log.SeverityOf("[Debug] UDPConnect:127.0.0.1:" + std::to_string(udp.port())),
            engine::LogSeverity::Message);

  SWritePacket hello(11);
  hello.WriteString("hi");
  const Bytes helloBytes = hello.PacketBytes();
  socket->SendMessage(std::move(hello));
  socket->Pump();
  EXPECT_EQ(udp.Receive(), helloBytes);

  // Two messages in one datagram, then one bigger than a stream read.
  SWritePacket big(13);
  big.WriteInt(1300);
  // With header and int this packet is 1532 bytes long, and it has to arrive as one datagram.
  big.WriteBytes(Bytes(1500, 0x5A));
  udp.Reply(Join({Message(11, 1), Message(12, 2)}));
  udp.Reply(big.PacketBytes());
  ASSERT_TRUE(Until([&] { return udpSeen.size() == 3; }));
  EXPECT_EQ(udpSeen, (std::vector<Seen>{{11, 1}, {12, 2}, {13, 1300}}));
  EXPECT_TRUE(tcpSeen.empty());

  int again = 0;
  socket->ReConnect([&] { ++again; });
  // Checked without pumping: for UDP the callback runs inside ReConnect() itself.
  EXPECT_EQ(again, 1);
  EXPECT_TRUE(socket->IsConnect());
  socket->SendMessage(SWritePacket(14));
  socket->Pump();
  const auto second = udp.Receive();
  ASSERT_TRUE(second.has_value());
  EXPECT_EQ(SReadPacket(*second).MesgId, 14);
}

// A datagram is framed on its own: one that is not whole messages is dropped
// with one line, and the next good one arrives intact.
TEST_F(SocketTest, ABadDatagramIsDroppedAndTheNextOneDelivered) {
  net_test::UdpServer udp;
  ASSERT_TRUE(socket->UDPConnect("127.0.0.1", udp.port()));
  // This first datagram gives the server the client's address, which its replies need.
  socket->SendMessage(SWritePacket(1));
  socket->Pump();
  ASSERT_TRUE(udp.Receive().has_value());

  SWritePacket named(2);
  named.WriteInt(0);
  named.WriteString("a name");
  const Bytes whole = named.PacketBytes();
  Bytes oversize = Message(3, 0);
  oversize.resize(30000, 0x5A);
  // 0x7530 is 30000, so the header tells the truth about the size. The datagram is refused only
  // because no message may be that long.
  oversize[2] = 0, oversize[3] = 0, oversize[4] = 0x75, oversize[5] = 0x30;  // declares all 30000 bytes
  Bytes overLimitTail = Message(3, 0);
  // The header still declares 32 bytes, so a good message is followed by filler that runs 100
  // bytes past the limit. The logged size must be the full one, not the part that fits into a read
  // of the limit's size.
  overLimitTail.resize(SWritePacket::LenLimit + 100, 0x5A);  // more than one read of the limit's size
  // `whole` is 40 bytes, so the first two rows have 10 and 37 of them. The stray-tail row starts
  // with a complete message, yet that message must not be delivered either: a datagram counts as a
  // whole or not at all. The empty one must not be taken for the peer closing, as a zero-byte read
  // on TCP would be.
  const std::pair<const char*, Bytes> bad[] = {
      {"half a header", Bytes(whole.begin(), whole.begin() + 10)},
      {"a message cut short", Bytes(whole.begin(), whole.end() - 3)},
      {"a message with a stray tail", Join({Message(4, 4), {1, 2, 3}})},
      {"longer than any message", oversize},
      {"a message and bytes past the limit", overLimitTail},
      {"empty", {}},
  };
  int32_t value = 100;
  for (const auto& [name, datagram] : bad) {
    log.clear();
    udp.Reply(datagram);
    // The value goes up with each case, so the message seen below is known to be the one sent
    // after this bad datagram and not one left from an earlier round.
    udp.Reply(Message(5, ++value));
    ASSERT_TRUE(Until([&] { return !udpSeen.empty(); })) << name;
    EXPECT_EQ(udpSeen, (std::vector<Seen>{{5, value}})) << name;
    EXPECT_EQ(log.Count("SSocket: a datagram of " + std::to_string(datagram.size()) + " bytes"), 1) << name;
    EXPECT_EQ(log.SeverityOf("SSocket: a datagram of"), engine::LogSeverity::Error) << name;
    EXPECT_TRUE(socket->IsConnect()) << name;
    // Leftover bytes in the cache would be put in front of the next datagram and spoil its
    // framing.
    EXPECT_EQ(socket->ReceiveCacheCount(), 0u) << name;
    udpSeen.clear();
  }
}

TEST_F(SocketTest, ARefusedDatagramLeavesUdpReceiving) {
  uint16_t port = 0;
  {
    // Binding a server and letting it go yields a port number on which nobody listens any more.
    net_test::UdpServer gone;
    port = gone.port();
  }
  ASSERT_TRUE(socket->UDPConnect("127.0.0.1", port));
  socket->SendMessage(SWritePacket(1));
  // The refusal of the sent datagram comes back as an error on the receiving side. It is logged,
  // but for UDP it does not end the connection.
  ASSERT_TRUE(Until([&] { return log.Count("[Debug] ReciveAsyn: ") == 1; }));
  EXPECT_TRUE(socket->IsConnect());

  // A new server takes the same port while the client socket stays as it is. Getting the reply
  // through shows that receiving was started again after the error, without a reconnect.
  net_test::UdpServer back(port);
  socket->SendMessage(SWritePacket(2));
  socket->Pump();
  ASSERT_TRUE(back.Receive().has_value());
  back.Reply(Message(5, 55));
  ASSERT_TRUE(Until([&] { return !udpSeen.empty(); }));
  EXPECT_EQ(udpSeen, (std::vector<Seen>{{5, 55}}));
}

}  // namespace
