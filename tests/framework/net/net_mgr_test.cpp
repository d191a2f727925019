/*
 * Runs the TCP and UDP managers in a world against loopback servers and checks when received
 * messages reach their callbacks. Both static callbacks append a message's int to tcpSeen or
 * udpSeen, so the vectors show what was delivered and in which order. A TCP test calls ConnectTcp
 * first, because the server can send only to an accepted client; bytes then go out from the test
 * thread and frames are stepped until they show up.
 */
#include "framework/net/net_mgr.h"

#include <gtest/gtest.h>

#include <thread>
#include <vector>

#include "framework/core/timer.h"
#include "local_servers.h"
#include "log_capture.h"
#include "messages.h"
#include "support/world_fixture.h"

namespace {

using namespace std::chrono_literals;
using net_test::Bytes;
using net_test::Join;
using net_test::Message;
using vorn::SNetMgr;
using vorn::SReadPacket;
using vorn::SUdpNetMgr;
using vorn::SWritePacket;

// The front ends in a running world: messages arrive only through the
// end-of-frame pump, so each frame delivers at most one of each kind.
class NetMgrTest : public testing_support::WorldTest {
 public:
  void SetUp() override {
    WorldTest::SetUp();
    // The callbacks are static and capture this fixture, so TearDown has to clear them before the
    // fixture is destroyed.
    SNetMgr::ReceiveCallBack = [this](SReadPacket& p) { Record(tcpSeen, p); };
    SUdpNetMgr::ReceiveCallBack = [this](SReadPacket& p) { Record(udpSeen, p); };
  }
  void TearDown() override {
    WorldTest::TearDown();
    SNetMgr::ReceiveCallBack = nullptr;
    SUdpNetMgr::ReceiveCallBack = nullptr;
  }

  static void Record(std::vector<int32_t>& into, SReadPacket& p) {
    // Parsing leaves the cursor at the end of the packet; without this step ReadInt would fail and
    // record 0.
    p.SeekBody();
    into.push_back(p.ReadInt());
  }
  // Steps frames (with a little real time for the I/O thread) until `done`.
  bool FramesUntil(const std::function<bool()>& done) {
    return net_test::Eventually(done, [this] { Frames(1); });
  }
  void ConnectTcp() {
    bool called = false;
    ASSERT_TRUE(SNetMgr::Instance()->Connect("127.0.0.1", server.port(), [&] { called = true; }));
    ASSERT_TRUE(server.Accept());
    // The lambda refers to the local `called`, so the helper waits for it before returning.
    ASSERT_TRUE(FramesUntil([&] { return called; }));
    ASSERT_TRUE(SNetMgr::Instance()->Socket().IsConnect());
  }

  net_test::LogCapture log;
  net_test::TcpServer server;
  std::vector<int32_t> tcpSeen, udpSeen;
};

TEST_F(NetMgrTest, HeldBackMessagesWaitForSetBlockFalseThenComeOnePerFrame) {
  ConnectTcp();
  SNetMgr* mgr = SNetMgr::Instance();
  const int32_t held[] = {9};
  mgr->AddBlockMesg(held);
  mgr->SetBlock(true);
  // Values: the two held-back messages carry 1 and 2, the others 10 and 20.
  server.Send(Join({Message(9, 1), Message(5, 10), Message(9, 2), Message(5, 20)}));
  ASSERT_TRUE(FramesUntil([&] { return tcpSeen.size() == 2; }));
  EXPECT_EQ(tcpSeen, (std::vector<int32_t>{10, 20}));
  // Thirty more frames give a held-back message ample chance to slip out; both must still be in
  // the block list.
  Frames(30);
  EXPECT_EQ(tcpSeen.size(), 2u);
  EXPECT_EQ(mgr->Socket().ReceiveBlockListCount(), 2u);

  mgr->SetBlock(false);
  Frames(1);
  EXPECT_EQ(tcpSeen, (std::vector<int32_t>{10, 20, 1}));
  EXPECT_EQ(log.Count("剩余阻塞协议数量：1"), 1);
  Frames(1);
  EXPECT_EQ(tcpSeen, (std::vector<int32_t>{10, 20, 1, 2}));
  EXPECT_EQ(log.Count("剩余阻塞协议数量：0"), 1);
}

TEST_F(NetMgrTest, SetBlockTimeReleasesHeldBackMessagesAfterItsDelay) {
  ConnectTcp();
  SNetMgr* mgr = SNetMgr::Instance();
  const int32_t held[] = {9, 10};
  mgr->AddBlockMesg(held);
  mgr->SetBlock(true);
  server.Send(Join({Message(9, 1), Message(10, 2)}));
  // The step is empty, so the messages must reach the block list without the frame pump.
  ASSERT_TRUE(net_test::Eventually([&] { return mgr->Socket().ReceiveBlockListCount() == 2; }, [] {}));

  mgr->SetBlockTime(0.5f);
  EXPECT_NE(mgr->object().GetComponent<vorn::STimer>(), nullptr);
  // Nothing may arrive in the first 27 frames, and the loop below allows ten more, so the release
  // has to fall on frame 28 to 37.
  Frames(27);
  EXPECT_TRUE(tcpSeen.empty());
  int waited = 0;
  while (tcpSeen.empty() && waited < 10) {
    Frames(1);
    ++waited;
  }
  EXPECT_EQ(tcpSeen, (std::vector<int32_t>{1}));
  Frames(1);
  EXPECT_EQ(tcpSeen, (std::vector<int32_t>{1, 2}));
  EXPECT_FALSE(mgr->Socket().SocketBlocking);
  Frames(1);
  EXPECT_EQ(mgr->object().GetComponent<vorn::STimer>(), nullptr);
}

TEST_F(NetMgrTest, DestroyingTheManagerDisconnects) {
  ConnectTcp();
  SNetMgr::Instance()->object().Destroy();
  Frames(1);
  EXPECT_TRUE(server.SeesClose());
  EXPECT_EQ(log.Count("SSocket: 断开连接..."), 1);
}

TEST_F(NetMgrTest, TheUdpFrontEndKeepsSixtyMessagesAndDeliversToItsOwnListener) {
  SUdpNetMgr* udpMgr = SUdpNetMgr::Instance();
  EXPECT_EQ(udpMgr->Socket().RecevBufferLimit.load(), 60);
  net_test::UdpServer udp;
  ASSERT_TRUE(udpMgr->Connect("127.0.0.1", udp.port()));
  // The server learns the peer address from this datagram, so it must be received before Reply.
  // The answer packs two messages into one datagram, and both must be delivered.
  udpMgr->SendMessage(SWritePacket(3));
  Frames(1);
  ASSERT_TRUE(udp.Receive().has_value());
  udp.Reply(Join({Message(4, 40), Message(4, 41)}));
  ASSERT_TRUE(FramesUntil([&] { return udpSeen.size() == 2; }));
  EXPECT_EQ(udpSeen, (std::vector<int32_t>{40, 41}));
  EXPECT_TRUE(tcpSeen.empty());

  udpMgr->SetRecvBufferLimit(5);
  EXPECT_EQ(udpMgr->Socket().RecevBufferLimit.load(), 5);
  bool called = false;
  udpMgr->ReConnect([&] { called = true; });
  // No frame runs after ReConnect, so its callback must have been called before it returned.
  EXPECT_TRUE(called);
  EXPECT_TRUE(udpMgr->Socket().IsConnect());
  EXPECT_EQ(udpMgr->Socket().ConnectInfo().Port, udp.port());
}

}  // namespace
