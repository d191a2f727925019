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

// Runs the loader and the download helper in a started world, with requests going to the fixture's
// local server, a file on disk or a loopback address that refuses them. Each test starts a
// request, steps frames until its callback or a log line shows the end, then often steps some more
// to catch a callback that comes twice.
class LoaderTest : public PromoTest {
 public:
  void SetUp() override {
    PromoTest::SetUp();
    StartWorld();
  }
  // The host is loopback, so the failure needs no outside network. The tests that use this address
  // expect a non-empty error.
  std::string Unreachable() const {
    return "http://127.0.0.1:" + std::to_string(TestHttpServer::ClosedPort()) + "/version.txt";
  }
};

TEST_F(LoaderTest, DownLoadHandsOverTheFinishedRequestOnce) {
  LogLines log;
  server->Set("/a.txt", "text");
  // Each entry is body, bar, error: a success gives "text|", a failure "|error". The real error
  // text is replaced by a fixed word, so its wording does not matter.
  std::vector<std::string> got;
  vorn::SWWWLoader::DownLoad(server->url() + "a.txt",
                             [&](const engine::WebRequest& r) { got.push_back(r.text() + "|" + r.error()); });
  vorn::SWWWLoader::DownLoad(Unreachable(), [&](const engine::WebRequest& r) {
    got.push_back(r.text() + "|" + (r.error().empty() ? "" : "error"));
  });
  ASSERT_TRUE(RunUntil([&] { return got.size() == 2; }));
  // Both requests are already in; these extra frames give a repeated callback time to show up as a
  // third entry.
  Frames(30);
  ASSERT_EQ(got.size(), 2u);
  // The two requests run side by side and may finish in either order, so the entries are looked
  // up, not compared by position.
  EXPECT_NE(std::find(got.begin(), got.end(), "text|"), got.end());
  EXPECT_NE(std::find(got.begin(), got.end(), "|error"), got.end());
  // The failure's text went to the log as an error, the success wrote nothing there.
  EXPECT_EQ(log.Count("[Error] "), 1);
}

// While the body is on its way (here the server sends its headers and then
// nothing), a report comes every half second of game time.
TEST_F(LoaderTest, ADownloadOnItsWayIsReportedEveryHalfSecondOfGameTime) {
  server->Set("/video.mp4", TestHttpServer::Response{200, std::string(1000, 'v'), 0, true});
  std::vector<int64_t> reportedAt;  // frames
  vorn::SWWWLoader::RepeateCallBackDownLoad(server->url() + "video.mp4", 0.5f,
                                            [&](const engine::WebRequest& r) {
                                              EXPECT_FALSE(r.IsDone());
                                              EXPECT_LT(r.progress(), 1);
                                              // Frame numbers, unlike wall clock times, do not
                                              // depend on how fast the machine runs the test.
                                              reportedAt.push_back(world->time().frameCount);
                                            });
  Frames(100);
  // Reports 30 frames apart fit four times into 100 frames only if the first comes within the
  // first ten, for example at 5, 35, 65 and 95. So the first report does not wait out the
  // interval.
  ASSERT_EQ(reportedAt.size(), 4u);
  for (size_t i = 1; i < reportedAt.size(); ++i) EXPECT_EQ(reportedAt[i] - reportedAt[i - 1], 30) << i;
}

// The reports rise as the body comes, and the finished request is handed
// over once after them.
TEST_F(LoaderTest, AFinishedDownloadIsHandedOverOnceAfterItsReports) {
  server->Set("/video.mp4", TestHttpServer::Response{200, std::string(200000, 'v'), 1.2});
  std::vector<float> reports;
  int finished = 0;
  vorn::SWWWLoader::RepeateCallBackDownLoad(server->url() + "video.mp4", 0.5f,
                                            [&](const engine::WebRequest& r) {
                                              // One callback serves both purposes, and IsDone()
                                              // tells a progress report from the final handover.
                                              if (r.IsDone()) {
                                                ++finished;
                                                EXPECT_EQ(r.bytes().size(), 200000u);
                                              } else {
                                                EXPECT_EQ(finished, 0);
                                                reports.push_back(r.progress());
                                              }
                                            });
  ASSERT_TRUE(RunUntil([&] { return finished > 0; }));
  // Sixty frames are two report intervals, enough for a loop that kept running to call again.
  Frames(60);
  EXPECT_EQ(finished, 1);
  EXPECT_FALSE(reports.empty());  // the body takes longer than a frame
  // Equal neighbours are allowed, since no new bytes need arrive between two reports.
  for (size_t i = 1; i < reports.size(); ++i) EXPECT_GE(reports[i], reports[i - 1]);
  for (float p : reports) EXPECT_LT(p, 1);
}

TEST_F(LoaderTest, ADownloadThatEndsAtOnceIsReportedOnce) {
  const std::string path = (dataDir / "local.txt").string();
  // The temporary stream closes at the end of this statement, so the text is on disk before the
  // request starts.
  std::ofstream(path) << "local";
  int calls = 0;
  vorn::SWWWLoader::RepeateCallBackDownLoad("file://" + path, 0.5f, [&](const engine::WebRequest& r) {
    if (!r.IsDone()) return;  // a report before the file is read, on a busy machine
    ++calls;
    EXPECT_EQ(r.text(), "local");
  });
  ASSERT_TRUE(RunUntil([&] { return calls > 0; }));
  Frames(60);
  EXPECT_EQ(calls, 1);
}

TEST_F(LoaderTest, AnUnreachableAddressIsReportedOnceWithItsError) {
  LogLines log;
  int calls = 0;
  vorn::SWWWLoader::RepeateCallBackDownLoad(Unreachable(), 0.5f, [&](const engine::WebRequest& r) {
    // Progress reports are skipped, so the count covers finished requests alone.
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
  // Waiting here before the second request fixes the order of both lists, which are compared whole
  // below.
  ASSERT_TRUE(RunUntil([&] { return bodies.size() == 1; }));
  EXPECT_TRUE(lines.empty());
  helper->DownLoad(Unreachable(), [&](const engine::WebRequest& r) {
    bodies.push_back(r.text());
    failed.push_back(!r.error().empty());
  });
  ASSERT_TRUE(RunUntil([&] { return bodies.size() == 2; }));
  Frames(30);
  engine::RemoveLogSink(sink);
  EXPECT_EQ(bodies, (std::vector<std::string>{"fine", ""}));
  EXPECT_EQ(failed, (std::vector<bool>{false, true}));
  // The engine's own console log has the error, whatever the framework's switches say.
  ASSERT_EQ(lines.size(), 1u);
  // The line lacks the tag that the loader's own tests count in LogLines.
  EXPECT_EQ(lines[0].find("[Error]"), std::string::npos);
}

TEST_F(LoaderTest, TheHelpersUploadPostsTheFixedForm) {
  LogLines log;
  std::vector<std::string> console;
  const int sink =
      engine::AddLogSink([&](engine::LogSeverity, std::string_view l) { console.emplace_back(l); });
  server->Set("/upload", "stored");
  sinkhole::SDownLoadHelper::Instance()->UpLoad(server->url() + "upload");
  // UpLoad is given no callback here, so its completion line in the log is what tells the test
  // that the upload is over.
  ASSERT_TRUE(RunUntil([&] { return log.Count("上传完成") > 0; }));
  engine::RemoveLogSink(sink);
  EXPECT_EQ(log.Count(" --- PostRequest --- : " + server->url() + "upload"), 1);
  EXPECT_EQ(log.Count("[Debug] stored"), 1);
  const auto requests = server->Requests();
  ASSERT_EQ(requests.size(), 1u);
  // In a multipart form a blank line parts a field's headers from its value, so this match ties
  // the value to the "folder" field.
  EXPECT_NE(requests[0].body.find("name=\"folder\"\r\n\r\n2020101/"), std::string::npos);
  EXPECT_NE(requests[0].body.find("filename=\"config.json\""), std::string::npos);
}

}  // namespace
