// The web loader and the download helper: routines that wait for a web
// request and hand it over, against a real server on 127.0.0.1.
#include <gtest/gtest.h>

#include <vector>

#include "framework/resources/swww_loader.h"
#include "services/promo_fixture.h"

namespace {

using testing_support::LogLines;
using testing_support::PromoTest;
using testing_support::TestHttpServer;

// Adds a started world to the promotion fixture, whose SetUp has to run first.
class LoaderTest : public PromoTest {
 public:
  void SetUp() override {
    PromoTest::SetUp();
    StartWorld();
  }
  std::string Unreachable() const {
    // Nothing listens on a closed port, so the request fails without needing a server that
    // misbehaves.
    return "http://127.0.0.1:" + std::to_string(TestHttpServer::ClosedPort()) + "/version.txt";
  }
};

TEST_F(LoaderTest, DownLoadHandsOverTheFinishedRequestOnce) {
  LogLines log;
  server->Set("/a.txt", "text");
  std::vector<std::string> got;
  vorn::SWWWLoader::DownLoad(server->url() + "a.txt",
                             [&](const engine::WebRequest& r) { got.push_back(r.text() + "|" + r.error()); });
  vorn::SWWWLoader::DownLoad(Unreachable(), [&](const engine::WebRequest& r) {
    // The wording of the error is not fixed, so it is reduced to one word that can be compared.
    got.push_back(r.text() + "|" + (r.error().empty() ? "" : "error"));
  });
  ASSERT_TRUE(RunUntil([&] { return got.size() == 2; }));
  // Runs on after both results are in, so that a handler called twice would show up as a third
  // entry.
  Frames(30);
  ASSERT_EQ(got.size(), 2u);
  // Both requests are under way together and may finish in either order, so the entries are
  // searched for instead of compared by position.
  EXPECT_NE(std::find(got.begin(), got.end(), "text|"), got.end());
  EXPECT_NE(std::find(got.begin(), got.end(), "|error"), got.end());
  // The failure's text went to the log as an error, the success wrote nothing there.
  EXPECT_EQ(log.Count("[Error] "), 1);
}

TEST_F(LoaderTest, ADownloadOfOneAndAHalfSecondsIsReportedEveryHalfSecond) {
  server->Set("/video.mp4", TestHttpServer::Response{200, std::string(200000, 'v'), 1.2});
  std::vector<float> reports;
  bool finished = false;
  vorn::SWWWLoader::RepeateCallBackDownLoad(server->url() + "video.mp4", 0.5f,
                                            [&](const engine::WebRequest& r) {
                                              if (r.IsDone()) {
                                                // Fails if the finished request is handed over a
                                                // second time.
                                                EXPECT_FALSE(finished);
                                                finished = true;
                                                EXPECT_EQ(r.bytes().size(), 200000u);
                                              } else {
                                                reports.push_back(r.progress());
                                              }
                                            });
  RealSeconds(1.8);
  EXPECT_TRUE(finished);
  // At about 0, 0.5 and 1 s; the finished request is handed over once more.
  EXPECT_GE(reports.size(), 2u);
  // A range, because the reports follow real time and one more or less may fit in.
  EXPECT_LE(reports.size(), 4u);
  // Progress may stand still between two reports but must not fall, and below it has to stay under
  // 1 until the request is done.
  for (size_t i = 1; i < reports.size(); ++i) EXPECT_GE(reports[i], reports[i - 1]);
  for (float p : reports) EXPECT_LT(p, 1);
}

TEST_F(LoaderTest, ADownloadThatEndsInItsFirstFrameIsReportedOnce) {
  const std::string path = (dataDir / "local.txt").string();
  // The temporary stream closes at the end of this statement, so the text is on disk before the
  // request starts.
  std::ofstream(path) << "local";
  int calls = 0;
  vorn::SWWWLoader::RepeateCallBackDownLoad("file://" + path, 0.5f, [&](const engine::WebRequest& r) {
    ++calls;
    EXPECT_TRUE(r.IsDone());
    EXPECT_EQ(r.text(), "local");
  });
  // Lets real time pass without running a frame, so the request can be complete when the loader
  // next looks at it.
  std::this_thread::sleep_for(std::chrono::milliseconds(50));
  Frames(60);
  EXPECT_EQ(calls, 1);
}

TEST_F(LoaderTest, AnUnreachableAddressIsReportedOnceWithItsError) {
  LogLines log;
  int calls = 0;
  vorn::SWWWLoader::RepeateCallBackDownLoad(Unreachable(), 0.5f, [&](const engine::WebRequest& r) {
    // Progress reports may come before the failure; only the final call is counted.
    if (!r.IsDone()) return;
    ++calls;
    EXPECT_NE(r.error(), "");
  });
  ASSERT_TRUE(RunUntil([&] { return calls > 0; }));
  Frames(60);
  EXPECT_EQ(calls, 1);
  EXPECT_EQ(log.Count("[Error] "), 1);
}

TEST_F(LoaderTest, TheHelpersGetCallsItsHandlerOnceAndLogsOnlyFailures) {
  std::vector<std::string> lines;
  // Collects the engine's log lines directly, where the other tests count through LogLines.
  const int sink =
      engine::AddLogSink([&](engine::LogSeverity, std::string_view l) { lines.emplace_back(l); });
  server->Set("/ok.txt", "fine");
  std::vector<std::string> bodies;
  std::vector<bool> failed;
  auto* helper = sinkhole::SDownLoadHelper::Instance();
  helper->DownLoad(server->url() + "ok.txt", [&](const engine::WebRequest& r) {
    bodies.push_back(r.text());
    failed.push_back(!r.error().empty());
  });
  // Waits for the first download before starting the second. This ties the empty log to the
  // success alone and fixes the order of the results compared at the end.
  ASSERT_TRUE(RunUntil([&] { return bodies.size() == 1; }));
  EXPECT_TRUE(lines.empty());
  helper->DownLoad(Unreachable(), [&](const engine::WebRequest& r) {
    bodies.push_back(r.text());
    failed.push_back(!r.error().empty());
  });
  ASSERT_TRUE(RunUntil([&] { return bodies.size() == 2; }));
  Frames(30);
  // The sink writes to `lines` by reference, so it is removed before that vector goes away.
  engine::RemoveLogSink(sink);
  EXPECT_EQ(bodies, (std::vector<std::string>{"fine", ""}));
  EXPECT_EQ(failed, (std::vector<bool>{false, true}));
  // The engine's own console log has the error, whatever the framework's switches say.
  ASSERT_EQ(lines.size(), 1u);
  // The failure's line must not carry the tag that the loader tests above count in their log.
  EXPECT_EQ(lines[0].find("[Error]"), std::string::npos);
}

TEST_F(LoaderTest, TheHelpersUploadPostsTheFixedForm) {
  LogLines log;
  std::vector<std::string> console;
  const int sink =
      engine::AddLogSink([&](engine::LogSeverity, std::string_view l) { console.emplace_back(l); });
  server->Set("/upload", "stored");
  sinkhole::SDownLoadHelper::Instance()->UpLoad(server->url() + "upload");
  // UpLoad takes no handler here, so the line it logs on completion is the signal to wait for.
  ASSERT_TRUE(RunUntil([&] { return log.Count("上传完成") > 0; }));
  engine::RemoveLogSink(sink);
  EXPECT_EQ(log.Count(" --- PostRequest --- : " + server->url() + "upload"), 1);
  // The server's reply is logged as well, at debug level.
  EXPECT_EQ(log.Count("[Debug] stored"), 1);
  const auto requests = server->Requests();
  ASSERT_EQ(requests.size(), 1u);
  // In a multipart form an empty line separates a field's header from its value, so this one
  // search ties the value to the field named folder.
  EXPECT_NE(requests[0].body.find("name=\"folder\"\r\n\r\n2020101/"), std::string::npos);
  EXPECT_NE(requests[0].body.find("filename=\"config.json\""), std::string::npos);
}

}  // namespace
