// The engine's web request against a real server on 127.0.0.1, and the
// local file addresses the cache reads through it.
#include "engine/web/web_request.h"

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <thread>

#include "engine/platform/image.h"
#include "services/test_http_server.h"

namespace {

using engine::WebRequest;
using testing_support::TestHttpServer;

// Waits in real time: no world is needed for a request.
bool Finish(const WebRequest& r, double seconds = 10) {
  // A request that never ends gives false after the time limit, so the caller's ASSERT fails
  // instead of the test hanging.
  const auto end = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
  while (!r.IsDone() && std::chrono::steady_clock::now() < end)
    std::this_thread::sleep_for(std::chrono::milliseconds(2));
  return r.IsDone();
}

// The fill value does not matter to the tests, which check only that the picture decodes and has
// the size asked for.
std::string Png(int w, int h) {
  engine::Bitmap img(w, h);
  for (auto& b : img.rgba) b = 200;
  const auto bytes = engine::EncodePng(img);
  return std::string(bytes->begin(), bytes->end());
}

// The process id in the folder name keeps test programs running side by side apart. The server is
// a member, so it outlives the requests, which are local to each test body.
class WebRequestTest : public ::testing::Test {
 public:
  void SetUp() override {
    dir = std::filesystem::temp_directory_path() / ("sinkhole-web-" + std::to_string(::getpid()));
    std::filesystem::create_directories(dir);
  }
  void TearDown() override { std::filesystem::remove_all(dir); }

  TestHttpServer server;
  std::filesystem::path dir;
};

TEST_F(WebRequestTest, GetsTextBytesAndDecodedPictures) {
  server.Set("/a.txt", "hello\nworld");
  server.Set("/icon.png", Png(3, 2));
  WebRequest text = WebRequest::Get(server.url() + "a.txt");
  WebRequest picture = WebRequest::Get(server.url() + "icon.png");
  ASSERT_TRUE(Finish(text));
  ASSERT_TRUE(Finish(picture));
  EXPECT_EQ(text.error(), "");
  EXPECT_EQ(text.text(), "hello\nworld");
  EXPECT_EQ(text.status(), 200);
  EXPECT_FLOAT_EQ(text.progress(), 1);
  // A body that is not a picture gives a null image without turning the request into an error.
  EXPECT_EQ(text.image(), nullptr);
  ASSERT_NE(picture.image(), nullptr);
  EXPECT_EQ(picture.image()->width, 3);
  EXPECT_EQ(picture.image()->height, 2);
}

TEST_F(WebRequestTest, FailuresCarryAnErrorTextAndNoBody) {
  server.Set("/gone", TestHttpServer::Response{404, "<html>not here</html>"});
  server.Set("/big", std::string(2000, 'x'));
  WebRequest missing = WebRequest::Get(server.url() + "gone");
  WebRequest refused =
      WebRequest::Get("http://127.0.0.1:" + std::to_string(TestHttpServer::ClosedPort()) + "/x");
  // The last limit is the largest body in bytes: 2000 arrive against 1000 allowed. The error text
  // names the limit, which is checked below.
  WebRequest tooBig = WebRequest::Get(server.url() + "big", {10, 30, 1000});
  WebRequest notWeb = WebRequest::Get("ftp://127.0.0.1/x");
  for (const WebRequest* r : {&missing, &refused, &tooBig, &notWeb}) {
    ASSERT_TRUE(Finish(*r)) << r->url();
    EXPECT_NE(r->error(), "") << r->url();
    // The 404 reply does have a body, but an error page must not pass for content, so it is
    // dropped while the status stays readable.
    EXPECT_EQ(r->bytes(), "") << r->url();
  }
  EXPECT_EQ(missing.status(), 404);
  EXPECT_NE(tooBig.error().find("larger than 1000"), std::string::npos) << tooBig.error();
}

TEST_F(WebRequestTest, ARedirectMayLeadOnlyToTheWeb) {
  const std::string secret = (dir / "secret").string();
  std::ofstream(secret) << "private";
  TestHttpServer::Response toFile{302, ""};
  // The target exists and can be read, so the request can fail only because the redirect changes
  // to a file address.
  toFile.location = "file://" + secret;
  server.Set("/to-file", toFile);
  TestHttpServer::Response toWeb{302, ""};
  toWeb.location = server.url() + "here";
  server.Set("/to-web", toWeb);
  server.Set("/here", "arrived");
  WebRequest refused = WebRequest::Get(server.url() + "to-file");
  WebRequest followed = WebRequest::Get(server.url() + "to-web");
  ASSERT_TRUE(Finish(refused));
  ASSERT_TRUE(Finish(followed));
  EXPECT_NE(refused.error(), "");
  EXPECT_EQ(refused.bytes().find("private"), std::string::npos);
  EXPECT_EQ(followed.text(), "arrived");
}

TEST_F(WebRequestTest, AServerThatStallsEndsWithAnError) {
  server.Set("/slow", TestHttpServer::Response{200, std::string(10000, 'v'), 0, true});
  const auto start = std::chrono::steady_clock::now();
  // The middle limit is the stall time, here 1 s. The part of the body that did arrive is thrown
  // away, as with other failures.
  WebRequest r = WebRequest::Get(server.url() + "slow", {10, 1, 1 << 20});
  ASSERT_TRUE(Finish(r, 8));
  EXPECT_NE(r.error(), "");
  EXPECT_EQ(r.bytes(), "");
  EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(6));
}

TEST_F(WebRequestTest, ReportsProgressWhileTheBodyArrives) {
  server.Set("/video", TestHttpServer::Response{200, std::string(60000, 'm'), 0.6});
  WebRequest r = WebRequest::Get(server.url() + "video");
  float seen = 0;
  while (!r.IsDone()) {
    const float p = r.progress();
    // Progress may stand still between two polls but must not fall, and it stays below 1 until the
    // request is done.
    EXPECT_GE(p, seen);
    EXPECT_LT(p, 1);
    seen = p;
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
  // Shows that values between start and end were really seen; a progress that jumped from 0 to
  // done would pass the loop's checks.
  EXPECT_GT(seen, 0.2f);
  EXPECT_EQ(r.bytes().size(), 60000u);
}

TEST_F(WebRequestTest, DroppingAnUnfinishedRequestDoesNotWait) {
  server.Set("/slow", TestHttpServer::Response{200, std::string(1000, 'v'), 0, true});
  const auto start = std::chrono::steady_clock::now();
  { WebRequest r = WebRequest::Get(server.url() + "slow"); }
  EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::milliseconds(100));
}

TEST_F(WebRequestTest, PostsAMultipartForm) {
  server.Set("/up", "thanks");
  WebRequest r = WebRequest::Post(server.url() + "up",
                                  {{"folder", "2020101/", "", ""}, {"file", "222", "config.json", ""}});
  ASSERT_TRUE(Finish(r));
  EXPECT_EQ(r.text(), "thanks");
  const auto requests = server.Requests();
  ASSERT_EQ(requests.size(), 1u);
  EXPECT_EQ(requests[0].method, "POST");
  const std::string& body = requests[0].body;
  EXPECT_NE(body.find("name=\"folder\"\r\n\r\n2020101/\r\n"), std::string::npos) << body;
  EXPECT_NE(body.find("name=\"file\"; filename=\"config.json\""), std::string::npos) << body;
  EXPECT_NE(body.find("\r\n\r\n222\r\n"), std::string::npos) << body;
}

TEST_F(WebRequestTest, ReadsLocalFilesByFileAddress) {
  const std::string path = (dir / "icon").string();
  {
    std::ofstream out(path, std::ios::binary);
    out << Png(4, 4);
  }
  // The cache writes "file:///" + an absolute path: the slashes fold.
  WebRequest file = WebRequest::Get("file:///" + path);
  WebRequest missing = WebRequest::Get("file://" + (dir / "none").string());
  WebRequest folder = WebRequest::Get("file://" + dir.string());
  // The PNG signature alone takes 8 bytes, so any whole picture is past the bound of 10. Local
  // files keep to the size limit just as web replies do.
  WebRequest tooBig = WebRequest::Get("file://" + path, {10, 30, 10});
  ASSERT_TRUE(Finish(file));
  EXPECT_EQ(file.error(), "");
  ASSERT_NE(file.image(), nullptr);
  EXPECT_EQ(file.image()->width, 4);
  for (const WebRequest* r : {&missing, &folder, &tooBig}) {
    ASSERT_TRUE(Finish(*r));
    EXPECT_NE(r->error(), "") << r->url();
  }
}

}  // namespace
