// Servers that would keep the client busy for ever or fill the disk: every transfer still ends, with
// a reason, and leaves nothing behind.
#include "update/UpdateClient.h"

#include "LoopbackServer.h"
#include "support/TestFolder.h"
#include "common/Event.h"

#include <curl/curl.h>
#include <gtest/gtest.h>

#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cstdint>
#include <filesystem>
#include <string>

namespace velnor7 {
namespace {

using testing::LoopbackServer;

// Each route misbehaves in one way. letGo_ lets the trickling handlers end early once TearDown
// sets it.
class HostileServerTest : public ::testing::Test {
protected:
    void SetUp() override {
        auto& routes = server_.Routes();
        // One byte every half second of an announced kilobyte: alive, but never done.
        const auto trickle = [this](const httplib::Request&, httplib::Response& response) {
            response.set_content_provider(1000, "application/octet-stream",
                                          [this](size_t offset, size_t, httplib::DataSink& sink) {
                                              // Wait(500) paces the body at one byte per half
                                              // second, so the whole announced kilobyte would take
                                              // 500 s. The body ends once the wait reports letGo_
                                              // set or the offset reaches 1000.
                                              if (letGo_.Wait(500) || offset >= 1000) return false;
                                              return sink.write("x", 1);
                                          });
        };
        // The same handler also answers the update query's POST, so a query trickles too.
        routes.Get("/trickle.bin", trickle).Post("/updates", trickle);
        routes.Get("/loop", [this](const httplib::Request&, httplib::Response& response) {
            // Counts each request, so the test can bound how many redirects the client followed.
            ++loopRequests_;
            response.set_redirect("/loop");
        });
        routes.Get("/to-https", [this](const httplib::Request&, httplib::Response& response) {
            // Redirects to https on this same plain-HTTP port, so a download can only succeed by
            // changing the scheme.
            response.set_redirect("https://127.0.0.1:" + std::to_string(server_.Port()) + "/whole.bin");
        });
        // No length, and no end.
        routes.Get("/endless.bin", [](const httplib::Request&, httplib::Response& response) {
            response.set_chunked_content_provider("application/octet-stream", [](size_t, httplib::DataSink& sink) {
                // The piece is built once and shared by all calls. Each call sends 4096 bytes and
                // returns true, so the body never ends.
                static const std::string piece(4096, 'e');
                return sink.write(piece.data(), piece.size());
            });
        });
        routes.Get("/whole.bin", [this](const httplib::Request& request, httplib::Response& response) {
            // Counts only GET requests, so other methods reaching this handler do not count as a
            // body being fetched.
            if (request.method == "GET") ++wholeBodies_;
            response.set_content(std::string(50000, 'w'), "application/octet-stream");
        });
        // A petabyte, announced: no body is ever asked for before the free space is looked at.
        routes.Get("/huge.bin", [](const httplib::Request&, httplib::Response& response) {
            // Announces 1 << 50 bytes. The provider returns false at once, so no body bytes are
            // ever sent.
            response.set_content_provider(size_t{1} << 50, "application/octet-stream",
                                          [](size_t, size_t, httplib::DataSink&) { return false; });
        });
        server_.Start();
    }
    void TearDown() override {
        // Set before Stop, so trickling handlers stop waiting and their threads can end.
        letGo_.Set();
        server_.Stop();
    }

    DownloadResult Download(CUpdateClient& client, const std::string& path) {
        return client.Download(server_.Url(path), (folder_ / "installer.bin").string(), nullptr);
    }
    bool FolderEmpty() const { return std::filesystem::is_empty(folder_); }

    LoopbackServer server_;
    Event letGo_{Event::Reset::Manual};
    // Atomic because the handlers run on the server's threads while the test reads the counts.
    std::atomic<int> loopRequests_{0};
    std::atomic<int> wholeBodies_{0};
    testing::TestFolder scratch_{"hostile"};
    const std::filesystem::path folder_ = scratch_.Path();
};

TEST_F(HostileServerTest, AQueryThatTricklesEndsAfterTheRequestTimeAndAPassedDeadlineSendsNothing) {
    CUpdateClient client(server_.Url());
    // The query's answer trickles in, so the one-second request time must end it with curl's
    // timeout code.
    client.SetRequestSeconds(1);
    const UpdateInfo slow = client.QueryUpdate("KEY", 0x0102, true);
    EXPECT_EQ(slow.status, kUpdateNoAnswer);
    EXPECT_EQ(client.LastError(), CURLE_OPERATION_TIMEDOUT);

    CUpdateClient late(server_.Url());
    // A deadline of now has already passed by the time of the query. The query is refused as no
    // link, and the download must fail before any GET reaches whole.bin.
    late.SetDeadline(std::chrono::steady_clock::now());
    const UpdateInfo refused = late.QueryUpdate("KEY", 0x0102, true);
    EXPECT_EQ(refused.status, kUpdateNoAnswer);
    EXPECT_EQ(refused.name, kNoLinkServer);
    EXPECT_EQ(late.LastError(), CURLE_OPERATION_TIMEDOUT);
    const DownloadResult download = Download(late, "whole.bin");
    EXPECT_FALSE(download.ok);
    EXPECT_NE(download.reason.find("has run out"), std::string::npos) << download.reason;
    EXPECT_EQ(wholeBodies_, 0);
}

TEST_F(HostileServerTest, ADownloadBelowTheMinimumRateFails) {
    CUpdateClient client(server_.Url());
    client.SetStallSeconds(1);
    // A byte arrives every half second, so the one-second stall time never triggers; at about 2
    // bytes per second the transfer stays under the 100-byte rate.
    client.SetMinimumRate(100);  // the whole download may take 11 s: the rate is what ends it
    const DownloadResult result = Download(client, "trickle.bin");
    EXPECT_FALSE(result.ok);
    EXPECT_NE(result.reason.find("too slow"), std::string::npos) << result.reason;
    EXPECT_TRUE(FolderEmpty());
}

TEST_F(HostileServerTest, RedirectsEndAfterAFewAndNeverChangeTheScheme) {
    CUpdateClient client(server_.Url());
    const DownloadResult loop = Download(client, "loop");
    EXPECT_FALSE(loop.ok);
    EXPECT_NE(loop.reason.find("redirects"), std::string::npos) << loop.reason;
    // At most the first request plus one per redirect followed.
    EXPECT_LE(loopRequests_.load(), kMaxRedirects + 1);
    const DownloadResult other = Download(client, "to-https");
    EXPECT_FALSE(other.ok);
    EXPECT_TRUE(FolderEmpty());
}

TEST_F(HostileServerTest, DownloadsPastTheCeilingOrTheFreeSpaceFailAndLeaveNothing) {
    CUpdateClient client(server_.Url());
    // The endless body passes 100000 bytes on its 25th piece of 4096 (24 × 4096 = 98304). The
    // download must stop there, name the missing length, and remove the partial file.
    client.SetDownloadCeiling(100000);
    const DownloadResult endless = Download(client, "endless.bin");
    EXPECT_FALSE(endless.ok);
    EXPECT_NE(endless.reason.find("without announcing a length"), std::string::npos) << endless.reason;
    EXPECT_TRUE(FolderEmpty());

    // The announced 50000 bytes exceed 1000, so the download is refused from the length alone;
    // wholeBodies_ shows no GET for the body was made.
    client.SetDownloadCeiling(1000);
    const DownloadResult announced = Download(client, "whole.bin");
    EXPECT_FALSE(announced.ok);
    EXPECT_NE(announced.reason.find("more than an installer may be"), std::string::npos) << announced.reason;
    EXPECT_EQ(wholeBodies_, 0) << "refused before the body was asked for";

    // With no ceiling to stop it, the announced petabyte must fail on the check of free space
    // instead.
    client.SetDownloadCeiling(INT64_MAX);
    const DownloadResult huge = Download(client, "huge.bin");
    EXPECT_FALSE(huge.ok);
    EXPECT_NE(huge.reason.find("not enough free space"), std::string::npos) << huge.reason;
    EXPECT_TRUE(FolderEmpty());

    // The same client, after three refused downloads, still completes a normal one.
    client.SetDownloadCeiling(kDefaultDownloadCeiling);
    EXPECT_TRUE(Download(client, "whole.bin").ok);
}

}  // namespace
}  // namespace velnor7
