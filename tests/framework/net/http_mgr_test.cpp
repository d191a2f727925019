#include "framework/net/http_mgr.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "local_servers.h"
#include "log_capture.h"
#include "support/world_fixture.h"

namespace {

using namespace std::chrono_literals;
using vorn::HttpMgr;

// Decodes one application/x-www-form-urlencoded component.
std::string FormDecode(const std::string& s) {
  std::string out;
  for (size_t i = 0; i < s.size(); ++i) {
    if (s[i] == '+') {
      out += ' ';
    } else if (s[i] == '%' && i + 2 < s.size()) {
      out += static_cast<char>(std::stoi(s.substr(i + 1, 2), nullptr, 16));
      i += 2;
    } else {
      out += s[i];
    }
  }
  return out;
}

// Every lead byte followed by as many continuation bytes as it announces.
bool WholeUtf8Sequences(std::string_view s) {
  for (size_t i = 0; i < s.size();) {
    const auto b = static_cast<unsigned char>(s[i]);
    const size_t len = b < 0x80 ? 1 : b >= 0xF0 ? 4 : b >= 0xE0 ? 3 : b >= 0xC0 ? 2 : 0;
    if (len == 0 || i + len > s.size()) return false;
    for (size_t k = 1; k < len; ++k) {
      if ((static_cast<unsigned char>(s[i + k]) & 0xC0) != 0x80) return false;
    }
    i += len;
  }
  return true;
}

class HttpMgrTest : public testing_support::WorldTest {
 public:
  void SetUp() override {
    WorldTest::SetUp();
    HttpMgr::IsError = false;
  }

  // Posts and steps frames until the callback ran (at most `timeout`); the
  // replies the callback saw, in order.
  std::vector<std::string> PostAndWait(const std::string& url, const std::string& method,
                                       const std::string& field, const std::string& arg,
                                       std::chrono::milliseconds timeout = 10000ms) {
    std::vector<std::string> replies;
    HttpMgr::Instance()->Post(url, method, field, arg, [&](const std::string& r) { replies.push_back(r); });
    net_test::Eventually([&] { return !replies.empty(); }, [this] { Frames(1); }, timeout);
    Frames(3);
    return replies;
  }

  net_test::LogCapture log;
};

TEST_F(HttpMgrTest, AFormFieldArrivesAsSentAndTheReplyReachesTheCallback) {
  net_test::HttpServer server;
  server.SetReply("/login", {200, "welcome back"});
  const std::string arg = "name=hole & co/\xE6\xB4\x9E+1%";
  const auto replies = PostAndWait(server.url(), "/login", "user info", arg);
  ASSERT_EQ(replies, (std::vector<std::string>{"welcome back"}));
  EXPECT_FALSE(HttpMgr::IsError);

  const auto requests = server.Requests();
  ASSERT_EQ(requests.size(), 1u);
  const auto& r = requests[0];
  EXPECT_EQ(r.method, "POST");
  EXPECT_EQ(r.path, "/login");
  EXPECT_EQ(r.headers.at("content-type"), "application/x-www-form-urlencoded");
  EXPECT_EQ(r.headers.at("content-length"), std::to_string(r.body.size()));
  EXPECT_EQ(r.headers.count("transfer-encoding"), 0u);
  const size_t eq = r.body.find('=');
  ASSERT_NE(eq, std::string::npos);
  EXPECT_EQ(FormDecode(r.body.substr(0, eq)), "user info");
  EXPECT_EQ(FormDecode(r.body.substr(eq + 1)), arg);

  EXPECT_EQ(log.Count("[Critical] method: " + server.url() + "/login --- arg: " + arg), 1);
  EXPECT_EQ(log.Count("[Critical] HTTP 请求下发数据：welcome back"), 1);
}

TEST_F(HttpMgrTest, AnErrorStatusStillDeliversItsBody) {
  net_test::HttpServer server;
  server.SetReply("/missing", {404, "no such page"});
  EXPECT_EQ(PostAndWait(server.url() + "/missing", "", "k", "v"), (std::vector<std::string>{"no such page"}));
  EXPECT_FALSE(HttpMgr::IsError);
  EXPECT_EQ(log.Count("HTTP 服务器连接失败:"), 0);
}

TEST_F(HttpMgrTest, AClosedPortIsANetworkErrorWithOneEmptyCallback) {
  const std::string url = "http://127.0.0.1:" + std::to_string(net_test::ClosedPort());
  EXPECT_EQ(PostAndWait(url, "/x", "k", "v"), (std::vector<std::string>{""}));
  EXPECT_TRUE(HttpMgr::IsError);
  EXPECT_EQ(log.SeverityOf("[Error] HTTP 服务器连接失败:"), engine::LogSeverity::Error);
  EXPECT_GT(log.Line("HTTP 服务器连接失败:").size(),
            std::string("<color=#D40909>[Error] HTTP 服务器连接失败:</color>").size());

  // The next successful request clears the flag.
  net_test::HttpServer server;
  server.SetReply("/", {200, "ok"});
  EXPECT_EQ(PostAndWait(server.url() + "/", "", "k", "v"), (std::vector<std::string>{"ok"}));
  EXPECT_FALSE(HttpMgr::IsError);
}

TEST_F(HttpMgrTest, NoConnectionWithinTheConnectTimeoutIsANetworkError) {
  HttpMgr::Instance()->ConnectTimeout = 1;
  net_test::SilentListener silent;
  EXPECT_EQ(PostAndWait(silent.url(), "/slow", "k", "v"), (std::vector<std::string>{""}));
  EXPECT_TRUE(HttpMgr::IsError);
  EXPECT_EQ(log.Count("HTTP 服务器连接失败:"), 1);
}

TEST_F(HttpMgrTest, AServerThatStallsIsANetworkError) {
  HttpMgr::Instance()->StallTimeout = 1;
  net_test::HttpServer stalling(true);
  EXPECT_EQ(PostAndWait(stalling.url(), "/stall", "k", "v"), (std::vector<std::string>{""}));
  EXPECT_TRUE(HttpMgr::IsError);
  EXPECT_EQ(stalling.Requests().size(), 1u);
}

// Only the web is fetched: a local file, or any other scheme curl knows, is
// refused before anything is read or sent.
TEST_F(HttpMgrTest, OnlyHttpAndHttpsAreFetched) {
  const std::filesystem::path secret =
      std::filesystem::temp_directory_path() / ("sinkhole-http-" + std::to_string(::getpid()) + ".txt");
  std::ofstream(secret) << "not for the network";
  net_test::TcpServer listening;
  const std::string there = "127.0.0.1:" + std::to_string(listening.port());
  const std::string urls[] = {"file://" + secret.string(), "FILE://" + secret.string(),
                              "dict://" + there + "/d", "ftp://" + there + "/x", "gopher://" + there + "/x"};
  for (const std::string& url : urls) {
    log.clear();
    HttpMgr::IsError = false;
    EXPECT_EQ(PostAndWait(url, "", "k", "v"), (std::vector<std::string>{""})) << url;
    EXPECT_TRUE(HttpMgr::IsError) << url;
    EXPECT_EQ(log.Count("HTTP 服务器连接失败:"), 1) << url;
  }
  EXPECT_FALSE(listening.Accept(50ms)) << "a refused scheme still connected";
  std::filesystem::remove(secret);
}

// A large reply reaches the callback whole, but the log gets a short line:
// its first few KiB, cut between characters, and its size.
TEST_F(HttpMgrTest, ALargeReplyIsLoggedAsItsBeginningAndItsSize) {
  net_test::HttpServer server;
  std::string big;
  while (big.size() < 1024 * 1024)
    big += "\xE6\xB4\x9E";  // three bytes a character: no cut lands on a boundary by luck
  server.SetReply("/big", {200, big});
  ASSERT_EQ(PostAndWait(server.url(), "/big", "k", "v"), (std::vector<std::string>{big}));
  const std::string line = log.Line("HTTP 请求下发数据：");
  EXPECT_LT(line.size(), 8u * 1024);
  EXPECT_NE(line.find(std::to_string(big.size()) + " bytes"), std::string::npos)
      << line.substr(line.size() - 80);
  EXPECT_NE(line.find("HTTP 请求下发数据：" + big.substr(0, 3 * 1024)), std::string::npos);
  EXPECT_TRUE(WholeUtf8Sequences(line));
}

// The stall clock runs from the last byte, whatever part of the answer it
// was: a silence longer than the limit ends the request even when the answer
// would have come after all, and a slow answer that keeps moving is taken whole.
TEST_F(HttpMgrTest, TheStallClockCountsFromTheLastByteBeforeAndAfterTheHead) {
  using Reply = net_test::HttpServer::Reply;
  struct Case {
    const char* name;
    Reply reply;
    bool cutOff;
  };
  // Four seconds of silence: well past the one-second limit, short of what a
  // clock that averages the speed over the last seconds would allow.
  const Case cases[] = {
      {"silent before the head", {200, "late", 4000ms}, true},
      {"silent in the middle of the body", {200, "0123456789", 0ms, 5, 4000ms}, true},
      {"a byte at a time, never silent for long", {200, "trickled", 0ms, 1, 250ms}, false},
  };
  HttpMgr::Instance()->StallTimeout = 1;
  for (const Case& c : cases) {
    log.clear();
    net_test::HttpServer server;
    server.SetReply("/", c.reply);
    const auto replies = PostAndWait(server.url() + "/", "", "k", "v");
    EXPECT_EQ(HttpMgr::IsError, c.cutOff) << c.name;
    EXPECT_EQ(log.Count("HTTP 服务器连接失败:"), c.cutOff ? 1 : 0) << c.name;
    if (c.cutOff) {
      EXPECT_EQ(replies.size(), 1u) << c.name;
      EXPECT_EQ(log.Count("HTTP 服务器连接失败:no byte moved for 1 s"), 1) << c.name;
    } else {
      EXPECT_EQ(replies, (std::vector<std::string>{c.reply.body})) << c.name;
    }
  }
}

TEST_F(HttpMgrTest, TwoRequestsStartedTogetherEachCallTheirOwnCallback) {
  net_test::HttpServer server;
  server.SetReply("/a", {200, "first"});
  server.SetReply("/b", {500, "second"});
  std::vector<std::string> a, b;
  HttpMgr::Instance()->Post(server.url(), "/a", "k", "1", [&](const std::string& r) { a.push_back(r); });
  HttpMgr::Instance()->Post(server.url() + "/b", "k", "2", [&](const std::string& r) { b.push_back(r); });
  ASSERT_TRUE(net_test::Eventually([&] { return !a.empty() && !b.empty(); }, [this] { Frames(1); }, 10000ms));
  Frames(3);
  EXPECT_EQ(a, (std::vector<std::string>{"first"}));
  EXPECT_EQ(b, (std::vector<std::string>{"second"}));
}

TEST_F(HttpMgrTest, DestroyingTheManagerEndsARequestWithoutItsCallback) {
  net_test::HttpServer stalling(true);
  bool called = false;
  HttpMgr::Instance()->Post(stalling.url(), "/", "k", "v", [&](const std::string&) { called = true; });
  ASSERT_TRUE(net_test::Eventually([&] { return stalling.Requests().size() == 1; }, [this] { Frames(1); }));
  HttpMgr::Instance()->object().Destroy();
  Frames(1);
  EXPECT_FALSE(called);
}

}  // namespace
