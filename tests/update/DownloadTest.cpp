/*
 * Tests the download path of the update client against a loopback HTTP server whose routes each
 * act out one kind of answer: a whole body, a chunked body of unknown length, a body shorter than
 * announced, a body that stalls after one byte, and a 404. Each test downloads into a folder of
 * its own, then checks the file, the folder's contents (so no .part file is left), the returned
 * reason and the calls a ProgressLog recorded. The stalling route blocks its server thread on
 * letGo_, and TearDown sets that event before stopping the server so the blocked handler can
 * return. The last test starts its own server with a self-signed certificate to check certificate
 * trust.
 */
#include "update/UpdateClient.h"

#include "LoopbackServer.h"
#include "support/TestFolder.h"
#include "SelfSignedCertificate.h"
#include "common/Event.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <mutex>
#include <string>
#include <thread>
#include <utility>
#include <vector>

namespace velnor7 {
namespace {

using testing::LoopbackServer;

// Reads the file as raw bytes. A file that cannot be opened gives an empty string, because the
// stream then yields no characters.
std::string FileText(const std::filesystem::path& path) {
    std::ifstream file(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
}

// Bytes that show where they came from: byte i is i % 251.
std::string Pattern(size_t size) {
    // 4096 is not a multiple of 251 (4096 % 251 = 80), so each 4096-byte piece starts at a
    // different point of the pattern. A piece that was lost, repeated or swapped therefore changes
    // the bytes and the comparison fails.
    std::string bytes(size, '\0');
    for (size_t i = 0; i < size; ++i) bytes[i] = static_cast<char>(i % 251);
    return bytes;
}

// The calls of a download's progress function, in order.
class ProgressLog {
public:
    // The returned function captures this, so the log must outlive every download that calls it.
    // The lock guards calls_ while Calls reads it from the test's thread.
    CUpdateClient::Progress Function() {
        return [this](double total, double received) {
            std::lock_guard lock(mutex_);
            calls_.emplace_back(total, received);
            // Only a call with at least one byte received sets the event. A failure report of (0,
            // 0) leaves it unset, so a thread waiting on Started wakes only after data has really
            // flowed.
            if (received > 0) started_.Set();
        };
    }
    // Returns a copy taken under the lock, so the caller can iterate it without holding the mutex.
    std::vector<std::pair<double, double>> Calls() const {
        std::lock_guard lock(mutex_);
        return calls_;
    }
    // Set once a byte has arrived.
    Event& Started() { return started_; }

private:
    mutable std::mutex mutex_;
    std::vector<std::pair<double, double>> calls_;
    // Manual reset: once set, the event stays set, so a waiter that arrives late still passes.
    Event started_{Event::Reset::Manual};
};

// A download server on the loopback interface, and a folder of the test's own to download into.
class DownloadTest : public ::testing::Test {
protected:
    void SetUp() override {
        auto& routes = server_.Routes();
        routes.Get("/whole.bin", [this](const httplib::Request&, httplib::Response& response) {
            response.set_content(content_, "application/octet-stream");
        });
        // Chunked: the length is not known before the end.
        routes.Get("/unannounced.bin", [this](const httplib::Request&, httplib::Response& response) {
            const auto pieces = [this](size_t offset, httplib::DataSink& sink) {
                // The provider is called with the offset sent so far. For 50000 bytes it sends
                // twelve pieces of 4096, then one of 848; at offset 50000 the piece is 0 and
                // done() ends the chunked body.
                const size_t piece = std::min<size_t>(4096, content_.size() - offset);
                if (piece > 0) return sink.write(content_.data() + offset, piece);
                sink.done();
                return true;
            };
            response.set_chunked_content_provider("application/octet-stream", pieces);
        });
        // Announces 5000 bytes, sends 1200, then closes the connection.
        routes.Get("/short.bin", [this](const httplib::Request&, httplib::Response& response) {
            const auto firstPart = [this](size_t, size_t, httplib::DataSink& sink) {
                // Returning false after 1200 bytes ends the response while 3800 of the announced
                // 5000 bytes are still owed.
                sink.write(content_.data(), 1200);
                return false;
            };
            response.set_content_provider(5000, "application/octet-stream", firstPart);
        });
        // Sends one byte of an announced megabyte, then nothing until the test lets it go.
        routes.Get("/stalling.bin", [this](const httplib::Request&, httplib::Response& response) {
            const auto oneByte = [this](size_t, size_t, httplib::DataSink& sink) {
                sink.write(content_.data(), 1);
                // Holds this server thread until TearDown sets letGo_. The client sees one byte
                // and then silence; returning false then drops the connection.
                letGo_.Wait(-1);
                return false;
            };
            // Announces 1 << 20 = 1048576 bytes, so the single byte sent is far from the end.
            response.set_content_provider(1 << 20, "application/octet-stream", oneByte);
        });
        routes.Get("/missing.bin", [](const httplib::Request&, httplib::Response& response) {
            response.status = 404;
            // An error status with a body: the HTML text must not end up as the installer.
            response.set_content("<html>not here</html>", "text/html");
        });
        server_.Start();
    }
    void TearDown() override {
        letGo_.Set();
        server_.Stop();
    }

    std::string Local(const std::string& name) const { return (folder_ / name).string(); }
    // Every file in the folder, by name.
    std::vector<std::string> FolderContents() const {
        std::vector<std::string> names;
        // Only the names are kept, sorted, so the comparisons do not depend on the order in which
        // the directory lists its entries.
        for (const auto& entry : std::filesystem::directory_iterator(folder_)) names.push_back(entry.path().filename());
        std::sort(names.begin(), names.end());
        return names;
    }

    const std::string content_ = Pattern(50000);
    LoopbackServer server_;
    Event letGo_{Event::Reset::Manual};
    testing::TestFolder scratch_{"download"};
    // Reads scratch_, so it must stay declared after scratch_: members are built in declaration
    // order.
    const std::filesystem::path folder_ = scratch_.Path();
};

TEST_F(DownloadTest, ACompleteDownloadReportsEveryPieceAndEndsWithAllOfTheAnnouncedBytes) {
    ProgressLog log;
    CUpdateClient client(server_.Url());
    const DownloadResult result = client.Download(server_.Url("whole.bin"), Local("installer.bin"), log.Function());
    ASSERT_TRUE(result.ok) << result.reason;
    EXPECT_EQ(FileText(Local("installer.bin")), content_);
    EXPECT_EQ(FolderContents(), std::vector<std::string>{"installer.bin"}) << "no .part left";

    const auto calls = log.Calls();
    ASSERT_FALSE(calls.empty());
    double before = 0;
    // Every call must carry the announced total, and the received count must grow with each call,
    // so no piece is reported twice.
    for (const auto& [total, received] : calls) {
        EXPECT_EQ(total, 50000);
        EXPECT_GT(received, before);
        before = received;
    }
    EXPECT_EQ(calls.back(), std::make_pair(50000.0, 50000.0));
}

TEST_F(DownloadTest, WithoutAnAnnouncedLengthTheWholeBodyArrivesWithOneProgressCallAtTheEnd) {
    ProgressLog log;
    CUpdateClient client(server_.Url());
    const DownloadResult result =
        client.Download(server_.Url("unannounced.bin"), Local("installer.bin"), log.Function());
    ASSERT_TRUE(result.ok) << result.reason;
    EXPECT_EQ(FileText(Local("installer.bin")), content_);
    // With no length known, the client is expected to report nothing while the body arrives, then
    // a single call with the real size as the total once it ends.
    EXPECT_EQ(log.Calls(), (std::vector<std::pair<double, double>>{{50000, 50000}}));
}

TEST_F(DownloadTest, AFailedDownloadLeavesNoPartAndKeepsTheFileThatWasThere) {
    const struct {
        const char* what;
        std::string path;
        std::string reason;
        double received;
    } cases[] = {
        {"fewer bytes than announced", "short.bin", "the server sent 1200 of 5000 bytes", 1200},
        {"an error status", "missing.bin", "404", 0},
        {"not the web", "", "", 0},
    };
    // Each case first writes an earlier installer, so the test can check that a failed download
    // leaves it as it was.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        {
            // The inner block closes the stream, so the text is on disk before the download
            // starts.
            std::ofstream(Local("installer.bin")) << "the earlier installer";
        }
        ProgressLog log;
        CUpdateClient client(server_.Url());
        // A "file:" URL in an answer must not copy a file of this computer.
        const std::string url = c.path.empty() ? "file://" + Local("installer.bin") : server_.Url(c.path);
        const DownloadResult result = client.Download(url, Local("installer.bin"), log.Function());
        EXPECT_FALSE(result.ok);
        EXPECT_NE(result.reason.find(c.reason), std::string::npos) << result.reason;
        EXPECT_EQ(FileText(Local("installer.bin")), "the earlier installer");
        EXPECT_EQ(FolderContents(), std::vector<std::string>{"installer.bin"});
        ASSERT_FALSE(log.Calls().empty());
        // A failed download ends with a call whose total is 0 and whose received count is what
        // came: 1200 for the short body, 0 where nothing did.
        EXPECT_EQ(log.Calls().back(), std::make_pair(0.0, c.received));
    }
}

TEST_F(DownloadTest, AServerThatStopsSendingFailsTheDownloadAfterTheStallTime) {
    ProgressLog log;
    CUpdateClient client(server_.Url());
    // The server sends one byte and then nothing. With a one-second stall time the client must
    // give up long before the megabyte is due.
    client.SetStallSeconds(1);
    const DownloadResult result = client.Download(server_.Url("stalling.bin"), Local("installer.bin"), log.Function());
    EXPECT_FALSE(result.ok);
    EXPECT_FALSE(result.reason.empty());
    EXPECT_TRUE(FolderContents().empty());
    // Here no earlier file exists, so an empty folder also shows that the .part file was removed.
    // The last report of (0, 1) counts the one byte that arrived.
    EXPECT_EQ(log.Calls().back(), std::make_pair(0.0, 1.0));
}

TEST_F(DownloadTest, CancelFromAnotherThreadEndsARunningDownloadAndEveryLaterCall) {
    ProgressLog log;
    CUpdateClient client(server_.Url());
    std::thread canceller([&] {
        // The thread waits for the first byte, so Cancel hits a download that is already running
        // rather than one that has not started.
        log.Started().Wait(-1);
        client.Cancel();
    });
    const DownloadResult result = client.Download(server_.Url("stalling.bin"), Local("installer.bin"), log.Function());
    // The thread is joined before the checks, so Cancel has returned by the time the result is
    // examined.
    canceller.join();
    EXPECT_FALSE(result.ok);
    EXPECT_EQ(result.reason, "the download was cancelled");
    EXPECT_TRUE(FolderContents().empty());

    // The same client is expected to refuse a later download: cancelling lasts for the client's
    // lifetime.
    const DownloadResult later = client.Download(server_.Url("whole.bin"), Local("installer.bin"), log.Function());
    EXPECT_FALSE(later.ok);
    EXPECT_TRUE(FolderContents().empty());
}

TEST_F(DownloadTest, AFileThatCannotBeCreatedIsAFailureThatSaysWhy) {
    CUpdateClient client(server_.Url());
    const std::string local = Local("no-such-folder/installer.bin");
    // A null progress function is allowed here. The download writes to local + ".part", and the
    // missing folder makes creating that file fail; the reason ends with the system's error text.
    const DownloadResult result = client.Download(server_.Url("whole.bin"), local, nullptr);
    EXPECT_FALSE(result.ok);
    EXPECT_EQ(result.reason, "cannot create " + local + ".part: No such file or directory");
}

// Uses no fixture: the server here serves TLS with a freshly made self-signed certificate. The
// local file is named after the process id in the temporary folder.
TEST(Download, AnUntrustedCertificateFailsTheDownload) {
    const testing::SelfSignedCertificate certificate;
    LoopbackServer server(certificate.CertificateFile(), certificate.KeyFile());
    server.Routes().Get("/installer.bin", [](const httplib::Request&, httplib::Response& response) {
        response.set_content("installer", "application/octet-stream");
    });
    server.Start();
    const std::filesystem::path local =
        std::filesystem::temp_directory_path() / ("velnor7-untrusted-" + std::to_string(::getpid()) + ".bin");

    // A client with default trust must reject the self-signed certificate and must not create the
    // file.
    const DownloadResult refused = CUpdateClient(server.Url()).Download(server.Url("installer.bin"), local, nullptr);
    EXPECT_FALSE(refused.ok);
    EXPECT_NE(refused.reason.find("certificate"), std::string::npos) << refused.reason;
    EXPECT_FALSE(std::filesystem::exists(local));

    CUpdateClient trusting(server.Url());
    // Trusting the certificate's own file lets the same server be answered.
    trusting.SetCertificateFile(certificate.CertificateFile());
    const DownloadResult trusted = trusting.Download(server.Url("installer.bin"), local, nullptr);
    EXPECT_TRUE(trusted.ok) << trusted.reason;
    EXPECT_EQ(FileText(local), "installer");
    // The file is not in a TestFolder, so the test removes it itself.
    std::filesystem::remove(local);
    server.Stop();
}

}  // namespace
}  // namespace velnor7
