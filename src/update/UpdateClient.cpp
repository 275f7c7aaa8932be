/*
 * Talks to the update service over libcurl. QueryUpdate turns a target's key and version into a
 * form body, SendRequest posts it within a size bound and a time budget, and the JSON answer fills
 * an UpdateInfo whose status compares the offered version with the installed one. Download first
 * asks for the installer's length with a HEAD request and checks it against the ceiling and the
 * free space. It then streams the GET through WriteDownload into a ".part" file, which is renamed
 * over the target only when complete. Each transfer gets a fresh Transfer set up by Prepare, and
 * all of them share the client's cancellation flag, deadline and last error.
 */
#include "update/UpdateClient.h"

#include "common/Trace.h"

#include <curl/curl.h>
#include <json/reader.h>

#include <fcntl.h>
#include <strings.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <limits>
#include <memory>
#include <mutex>
#include <string_view>

namespace velnor7 {
namespace {

// Tested by ASCII ranges rather than std::isalnum, so the locale cannot widen the set of
// characters a saved file name may hold.
bool IsPlainNameCharacter(char c) {
    const bool letter = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
    return letter || (c >= '0' && c <= '9') || c == '.' || c == '-' || c == '_';
}


constexpr const char* kDefaultServiceUrl = "https://velnor7.org/api/";
constexpr const char* kUserAgent = "WinHTTP Client/1.0";
// Only the connection step is bounded here; each call sets the bound of the whole transfer
// separately from TimeAllowedMs.
constexpr long kConnectTimeoutSeconds = 60;

void InitialiseCurlOnce() {
    static std::once_flag once;
    // curl_global_init must run before any handle is made and must not run twice at once; the
    // first client constructed runs it, and every later construction on any thread skips it.
    std::call_once(once, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
}

struct CurlHandleDeleter {
    void operator()(CURL* handle) const { curl_easy_cleanup(handle); }
};
struct CurlListDeleter {
    void operator()(curl_slist* list) const { curl_slist_free_all(list); }
};
using CurlList = std::unique_ptr<curl_slist, CurlListDeleter>;

// The number the leading digits of `text` make in `base`; 0 without any. A number too long for 63
// bits stays at the largest one instead of wrapping into a small or negative version.
int64_t LeadingNumber(std::string_view text, int base) {
    // Reading stops at the first character that is not a digit of `base`: base 10 reads "12a" as
    // 12, base 16 reads "1F" as 31, and "g1" gives 0 in either base.
    int64_t number = 0;
    for (const char c : text) {
        // Only bases 10 and 16 are handled. Letters count only in base 16, and they are lowered
        // before their value is taken, so 'A' and 'a' are both 10.
        const int digit = std::isdigit(static_cast<unsigned char>(c)) ? c - '0'
                          : base == 16 && std::isxdigit(static_cast<unsigned char>(c))
                              ? std::tolower(static_cast<unsigned char>(c)) - 'a' + 10
                              : -1;
        if (digit < 0) break;
        // The check comes before the multiplication, so the product never overflows: number * base
        // + digit fits exactly when number <= (max - digit) / base.
        if (number > (std::numeric_limits<int64_t>::max() - digit) / base) return std::numeric_limits<int64_t>::max();
        number = number * base + digit;
    }
    return number;
}

// A member's text: a string as it is, a number as its decimal text; anything else is no text.
std::string TextMember(const Json::Value& object, const char* key) {
    // On a const Value, operator[] of an absent key yields a null value, which is neither string
    // nor number, so a missing member gives an empty string.
    const Json::Value& value = object[key];
    return value.isString() || value.isNumeric() ? value.asString() : std::string();
}

bool ParseReply(const std::string& reply, Json::Value& root) {
    Json::CharReaderBuilder builder;
    // Comments in the reply are accepted; every other setting of the reader stays at the builder's
    // default.
    builder["allowComments"] = true;
    const std::unique_ptr<Json::CharReader> reader(builder.newCharReader());
    try {
        // A reply that parses to an array or a bare value fails too, since callers read named
        // members from root.
        return reader->parse(reply.data(), reply.data() + reply.size(), &root, nullptr) && root.isObject();
    } catch (const Json::Exception&) {
        // The reader throws instead of failing on some inputs (nesting too deep).
        return false;
    }
}

// The service's answer, refused whole once it would grow past kMaxReplyBytes.
struct BoundedReply {
    std::string text;
    // Set by CollectReply when a chunk would pass the bound; SendRequest then drops everything
    // collected so far.
    bool refused = false;
};

size_t CollectReply(char* data, size_t size, size_t count, void* user) {
    auto* reply = static_cast<BoundedReply*>(user);
    const size_t bytes = size * count;
    // text.size() never exceeds kMaxReplyBytes, so the subtraction cannot wrap. With 102000 bytes
    // held, a 500-byte chunk is refused because only 400 are left.
    if (bytes > kMaxReplyBytes - reply->text.size()) {
        reply->refused = true;
        return 0;  // libcurl ends the transfer with CURLE_WRITE_ERROR
    }
    reply->text.append(data, bytes);
    return bytes;
}

int EndWhenCancelled(void* client, curl_off_t, curl_off_t, curl_off_t, curl_off_t) {
    // A non-zero return makes libcurl abort the transfer with CURLE_ABORTED_BY_CALLBACK; `client`
    // is the CUpdateClient that Prepare set as CURLOPT_XFERINFODATA.
    return static_cast<const CUpdateClient*>(client)->Cancelled() ? 1 : 0;
}

// A download on its way into the ".part" file.
struct DownloadSink {
    int fd = -1;
    long long total = -1;  // announced by HEAD; -1 unknown
    long long received = 0;
    long long lastReported = -1;  // `received` of the last progress call
    // errno of a failed write, or EIO for a write that moved nothing; when it is non-zero,
    // Download blames the disk, not the server.
    int writeErrno = 0;
    long long ceiling = kDefaultDownloadCeiling;  // what an unannounced length may reach
    // Set by WriteDownload when a chunk would run past `total`; the chunk is then not written at
    // all.
    bool overlong = false;
    // Set when a chunk would run past `ceiling`; as with `overlong`, none of the chunk is written.
    bool pastCeiling = false;
    // Points at the caller's Progress, which may be empty and must outlive the transfer.
    const CUpdateClient::Progress* progress = nullptr;
};

size_t WriteDownload(char* data, size_t size, size_t count, void* user) {
    auto* sink = static_cast<DownloadSink*>(user);
    const size_t bytes = size * count;
    // This check comes before the ceiling, so a server that sends more than it announced is
    // reported as doing so. The subtraction avoids overflowing received + bytes: with total 1000
    // and 900 received, a 200-byte chunk is refused.
    if (sink->total >= 0 && static_cast<long long>(bytes) > sink->total - sink->received) {
        sink->overlong = true;
        return 0;
    }
    // For a length never announced, the ceiling is the only bound. With a known total this cannot
    // fire: Download refuses totals above the ceiling, and the check above comes first.
    if (static_cast<long long>(bytes) > sink->ceiling - sink->received) {
        sink->pastCeiling = true;
        return 0;
    }
    // write may take only part of the chunk; the loop carries on from where it stopped until the
    // whole chunk is written, and retries calls interrupted by a signal.
    for (size_t written = 0; written < bytes;) {
        const ssize_t result = ::write(sink->fd, data + written, bytes - written);
        if (result < 0 && errno == EINTR) continue;
        if (result <= 0) {
            // A write that returns 0 sets no errno, so EIO is recorded to keep writeErrno
            // non-zero.
            sink->writeErrno = result < 0 ? errno : EIO;
            return 0;
        }
        written += static_cast<size_t>(result);
    }
    sink->received += static_cast<long long>(bytes);
    // Progress is reported per chunk only while the length is known; lastReported lets Download
    // skip a duplicate final call.
    if (sink->total >= 0 && *sink->progress) {
        sink->lastReported = sink->received;
        (*sink->progress)(static_cast<double>(sink->total), static_cast<double>(sink->received));
    }
    return bytes;
}

std::string Errno(int error) { return std::strerror(error); }

constexpr const char* kTimeUsedUp = "the time allowed for talking to the update service has run out";

std::string Megabytes(long long bytes) {
    char text[32];
    // Decimal megabytes of 1e6 bytes: the default ceiling of 268435456 bytes shows as "268.4 MB".
    std::snprintf(text, sizeof text, "%.1f MB", static_cast<double>(bytes) / 1e6);
    return text;
}

}  // namespace

// One libcurl transfer, with the words libcurl leaves for a failure.
struct CUpdateClient::Transfer {
    // libcurl writes the failure's words here through CURLOPT_ERRORBUFFER; the zeroing means an
    // empty string when libcurl left none.
    char error[CURL_ERROR_SIZE] = {};
    // Owns the request headers; libcurl only points at them, so they must live as long as the
    // handle does.
    CurlList headers;
    std::unique_ptr<CURL, CurlHandleDeleter> handle{curl_easy_init()};  // the first to go: it uses the two above
};

std::string MakeTargetKey(const UpdateTargetRow& row) {
    // A row whose installed version is 0 is sent as "NULL" whatever its other fields hold.
    // Otherwise the five fields are joined by underscores: vendor "a", format 2, model "m", key
    // part "k" and number 3 give "a_2_m_k_3".
    if (row.currentVersion == 0) return "NULL";
    return std::string(row.vendor) + "_" + std::to_string(row.versionFormat) + "_" + row.model + "_" + row.keyPart +
           "_" + std::to_string(row.keyNumber);
}

std::string VersionText(int32_t version, bool hexadecimal) {
    char text[16];
    // Hexadecimal versions are padded to at least four digits, so 0x102 gives "V0102" and 0x12345
    // gives "V12345"; decimal 102 gives "V102". Sixteen bytes hold "V" plus any 32-bit value in
    // either form.
    if (hexadecimal) std::snprintf(text, sizeof text, "V%04x", static_cast<uint32_t>(version));
    else std::snprintf(text, sizeof text, "V%d", version);
    return text;
}

std::optional<std::string> InstallerFileName(const std::string& url) {
    std::string path = url.substr(0, url.find_first_of("?#"));
    if (const size_t scheme = path.find("://"); scheme != std::string::npos) {
        const size_t slash = path.find('/', scheme + 3);
        path = slash == std::string::npos ? "" : path.substr(slash);
    }
    // rfind returns npos for a path without '/', and npos + 1 wraps to 0, so the whole path
    // becomes the segment.
    const std::string segment = path.substr(path.rfind('/') + 1);
    std::string name;
    for (size_t i = 0; i < segment.size(); ++i) {
        if (segment[i] != '%') {
            name += segment[i];
            continue;
        }
        // A '%' needs two hex digits after it; a trailing "%4" or a "%zz" refuses the whole name
        // rather than keeping the raw text.
        const std::string hex = segment.substr(i + 1, 2);
        if (hex.size() != 2 || !std::isxdigit(static_cast<unsigned char>(hex[0])) ||
            !std::isxdigit(static_cast<unsigned char>(hex[1]))) {
            return std::nullopt;
        }
        // Decoding comes before the character check, so an escaped '/' or a name that decodes to
        // start with '.' is refused below.
        name += static_cast<char>(std::strtol(hex.c_str(), nullptr, 16));
        // Together with the loop's ++i, this steps past the '%' and both of its digits.
        i += 2;
    }
    // The check runs on the decoded name, so "My%20App.bin" is refused for its space.
    if (name.empty() || name.size() > 255 || name.front() == '.' ||
        !std::all_of(name.begin(), name.end(), IsPlainNameCharacter)) {
        return std::nullopt;
    }
    return name;
}


int ApplicationVersion() {
    // The dots are removed before reading, so the digits of all the parts are simply put side by
    // side.
    std::string digits = VELNOR7_VERSION;
    digits.erase(std::remove(digits.begin(), digits.end(), '.'), digits.end());
    // LeadingNumber stops at the 64-bit maximum; the min then keeps the result within int instead
    // of cutting it down to a wrong or negative number.
    return static_cast<int>(std::min<int64_t>(LeadingNumber(digits, 10), std::numeric_limits<int>::max()));
}

std::string UpdateServiceUrl(const std::string& configured) {
    // The environment variable wins even over a configured URL; when it is set but empty, it
    // counts as unset.
    const char* environment = std::getenv("VELNOR7_UPDATE_URL");
    std::string url = environment != nullptr && *environment != '\0' ? environment
                      : !configured.empty()                           ? configured
                                                                      : kDefaultServiceUrl;
    // url is never empty here, because each of the three sources is non-empty, so back() is valid;
    // the slash lets callers append "updates" directly.
    if (url.back() != '/') url += '/';
    return url;
}

// Each construction calls InitialiseCurlOnce, so libcurl is set up before the first handle
// whatever order clients are made in.
CUpdateClient::CUpdateClient(std::string baseUrl) : baseUrl_(std::move(baseUrl)) { InitialiseCurlOnce(); }

UpdateInfo CUpdateClient::QueryUpdate(const std::string& key, int32_t currentVersion, bool hexadecimal) {
    char version[16];
    // The service gets the number without the "V" prefix or padding: 0xAB0 is sent as "ab0" and
    // decimal 102 as "102".
    if (hexadecimal) std::snprintf(version, sizeof version, "%x", static_cast<uint32_t>(currentVersion));
    else std::snprintf(version, sizeof version, "%d", currentVersion);
    const std::string body = "app_key=" + key + "&version=" + version;
    std::string reply;
    // The service reads the body as a C string: its terminating zero is sent and counted too.
    SendRequest("POST", baseUrl_ + "updates", body, body.size() + 1, reply);

    UpdateInfo info;
    // A reply of kNoLinkServer is carried into name so callers can tell "nothing sent" from a bad
    // answer; ParseReply then fails, and status stays kUpdateNoAnswer.
    if (reply.starts_with(kNoLinkServer)) info.name = kNoLinkServer;
    Json::Value root;
    // Any reply that is not a JSON object returns here, with at most name set.
    if (!ParseReply(reply, root)) return info;

    info.path = TextMember(root, "path");
    info.name = TextMember(root, "name");
    info.versionName = TextMember(root, "version_name");
    const std::string offeredText = TextMember(root, "version");
    // Hexadecimal targets show the offered "version" as received, after "V" and with no padding;
    // decimal ones show the service's version_name.
    info.newText = hexadecimal ? "V" + offeredText : info.versionName;
    // A device_id that is absent or not an int leaves 0.
    info.deviceId = root["device_id"].isInt() ? root["device_id"].asInt() : 0;
    info.currentText = VersionText(currentVersion, hexadecimal);
    // Read in the target's own base, so the comparison is numeric: hexadecimal "0103" is 259,
    // newer than an installed 0x0102 (258). A missing or non-numeric version reads as 0, so it is
    // never newer than a positive installed version.
    const int64_t offered = LeadingNumber(offeredText, hexadecimal ? 16 : 10);
    info.status = offered > currentVersion ? kUpdateNewer : kUpdateCurrent;
    return info;
}

long long CUpdateClient::TimeAllowedMs(long long limitMs) const {
    // Without a deadline, each transfer gets its own full limit.
    if (!deadline_) return limitMs;
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(*deadline_ - std::chrono::steady_clock::now());
    // With 12 s left before the deadline, a 30000 ms limit becomes 12000. A passed deadline gives
    // a negative difference and so 0, which every caller treats as "do not start".
    return std::clamp<long long>(left.count(), 0, limitMs);
}

long CUpdateClient::Refuse(int error) {
    // Returns -1 so callers can write `return Refuse(code)`; the code can then be read through
    // LastError.
    lastError_ = error;
    return -1;
}

bool CUpdateClient::Prepare(Transfer& transfer, const std::string& url) const {
    CURL* handle = transfer.handle.get();
    // curl_easy_init in Transfer's member initialiser may have returned null; nothing is set on a
    // missing handle.
    if (handle == nullptr) return false;
    curl_easy_setopt(handle, CURLOPT_URL, url.c_str());
    curl_easy_setopt(handle, CURLOPT_ERRORBUFFER, transfer.error);
    curl_easy_setopt(handle, CURLOPT_USERAGENT, kUserAgent);
    // Only the web: a "file:" or other URL in an answer must not reach anything else.
    if (curl_easy_setopt(handle, CURLOPT_PROTOCOLS_STR, "http,https") != CURLE_OK) return false;
    // A redirect keeps the scheme (never a step down from https to http), and a loop of them ends.
    const bool secure = ::strncasecmp(url.c_str(), "https:", 6) == 0;
    curl_easy_setopt(handle, CURLOPT_REDIR_PROTOCOLS_STR, secure ? "https" : "http");
    curl_easy_setopt(handle, CURLOPT_MAXREDIRS, kMaxRedirects);
    curl_easy_setopt(handle, CURLOPT_CONNECTTIMEOUT, kConnectTimeoutSeconds);
    curl_easy_setopt(handle, CURLOPT_LOW_SPEED_LIMIT, 1L);
    // With a limit of 1 byte a second, any stretch of stallSeconds_ without data ends the
    // transfer; Download later raises the limit to minimumRate_.
    curl_easy_setopt(handle, CURLOPT_LOW_SPEED_TIME, stallSeconds_);
    // Signals for name look-up time-outs would reach the whole program's threads.
    curl_easy_setopt(handle, CURLOPT_NOSIGNAL, 1L);
    // libcurl calls the progress function only while NOPROGRESS is off, and EndWhenCancelled needs
    // those calls to notice Cancel during a transfer.
    curl_easy_setopt(handle, CURLOPT_NOPROGRESS, 0L);
    curl_easy_setopt(handle, CURLOPT_XFERINFOFUNCTION, EndWhenCancelled);
    // `this` comes back to EndWhenCancelled, so the client must outlive every transfer it starts.
    curl_easy_setopt(handle, CURLOPT_XFERINFODATA, this);
    // Without a file, the handle keeps libcurl's default certificate store.
    if (!certificateFile_.empty()) curl_easy_setopt(handle, CURLOPT_CAINFO, certificateFile_.c_str());
    return true;
}

long CUpdateClient::SendRequest(const std::string& method, const std::string& url, const std::string& body,
                                size_t bodyLength, std::string& reply) {
    if (url.empty()) return Refuse(kErrorNoUrl);
    // Methods are compared without regard to case, so "post" and "Get" are accepted.
    const bool post = ::strcasecmp(method.c_str(), "POST") == 0;
    if (!post && ::strcasecmp(method.c_str(), "GET") != 0) return Refuse(kErrorInvalidRequest);
    // c_str() ends in a zero: one byte past the text may be sent, nothing further.
    if (bodyLength > body.size() + 1) return Refuse(kErrorInvalidRequest);
    // A cancelled client sends nothing; LastError then reports libcurl's abort code.
    if (Cancelled()) return Refuse(CURLE_ABORTED_BY_CALLBACK);
    const long long allowedMs = TimeAllowedMs(requestSeconds_ * 1000LL);
    // A deadline that has run out is reported like an unreachable service, with kNoLinkServer and
    // 0, so QueryUpdate shows it as no connection. Here reply is replaced, not appended to, and
    // LastError holds the time-out code.
    if (allowedMs == 0) {
        reply = kNoLinkServer;
        Refuse(CURLE_OPERATION_TIMEDOUT);
        return 0;
    }

    Transfer transfer;
    if (!Prepare(transfer, url)) return Refuse(CURLE_FAILED_INIT);
    CURL* handle = transfer.handle.get();
    // Bounded by requestSeconds_ and by what is left before the deadline, whichever is less.
    curl_easy_setopt(handle, CURLOPT_TIMEOUT_MS, static_cast<long>(allowedMs));
    const std::string contentLength = "Content-Length: " + std::to_string(bodyLength);
    // "Expect:" keeps libcurl from adding a header of its own before a large body.
    for (const char* header : {contentLength.c_str(), "Content-Type: application/x-www-form-urlencoded",
                               "Accept:application/prs.Zelva.v1+json", "Expect:"}) {
        // curl_slist_append returns the list's head: a new list on the first call and the same
        // head after that. On failure it returns null and leaves the existing list, still owned by
        // transfer.headers, as it was.
        curl_slist* list = curl_slist_append(transfer.headers.get(), header);
        if (list == nullptr) return Refuse(CURLE_OUT_OF_MEMORY);
        if (!transfer.headers) transfer.headers.reset(list);  // the head of the list, once there is one, stays
    }
    curl_easy_setopt(handle, CURLOPT_HTTPHEADER, transfer.headers.get());
    // The body and its length are set for GET as well; only the verb changes then, so the
    // Content-Length header still matches what is sent.
    curl_easy_setopt(handle, CURLOPT_POSTFIELDS, body.c_str());
    // The explicit length is what lets the terminating zero go out when bodyLength is body.size()
    // + 1; c_str() keeps that byte in place while the transfer runs.
    curl_easy_setopt(handle, CURLOPT_POSTFIELDSIZE_LARGE, static_cast<curl_off_t>(bodyLength));
    if (!post) curl_easy_setopt(handle, CURLOPT_CUSTOMREQUEST, "GET");
    BoundedReply received;
    curl_easy_setopt(handle, CURLOPT_WRITEFUNCTION, CollectReply);
    curl_easy_setopt(handle, CURLOPT_WRITEDATA, &received);

    const CURLcode code = curl_easy_perform(handle);
    // Stored before any early return, so a reply refused for its size leaves CURLE_WRITE_ERROR in
    // LastError.
    lastError_ = code;
    long requestBytes = 0;
    // The bytes of request actually sent; 0 means the connection or its TLS set-up failed before
    // anything went out.
    curl_easy_getinfo(handle, CURLINFO_REQUEST_SIZE, &requestBytes);
    Trace("update: %s %s: %s, %ld bytes sent, %zu received", method.c_str(), url.c_str(),
          code == CURLE_OK ? "done" : transfer.error, requestBytes, received.text.size());
    // An oversized answer gives an empty reply and 0, whatever libcurl's code, so partial text is
    // never handed on.
    if (received.refused) {
        reply.clear();
        return 0;
    }
    // Not sent: the request never went out, or no answer came before the time-out. A server
    // that took the request and closed without a word did answer: with nothing.
    if (code != CURLE_OK && received.text.empty() && (requestBytes == 0 || code == CURLE_OPERATION_TIMEDOUT)) {
        reply = kNoLinkServer;
        return 0;
    }
    // Appended, so a caller may collect into a reply that already holds text; any HTTP status
    // counts as an answer here.
    reply += received.text;
    return static_cast<long>(received.text.size());
}

int CUpdateClient::LastError() const { return lastError_; }

std::string CUpdateClient::FailureReason(const Transfer& transfer, int code) const {
    // Cancellation takes precedence over libcurl's words, which would only say that the callback
    // aborted.
    if (Cancelled()) return "the download was cancelled";
    // libcurl's own buffer usually names the host or certificate problem, which the generic text
    // for the code does not.
    return transfer.error[0] != '\0' ? transfer.error : curl_easy_strerror(static_cast<CURLcode>(code));
}

bool CUpdateClient::AnnouncedLength(const std::string& url, long long& length, std::string& failure) {
    Transfer transfer;
    if (!Prepare(transfer, url)) {
        failure = curl_easy_strerror(CURLE_FAILED_INIT);
        return false;
    }
    CURL* handle = transfer.handle.get();
    // Checked after Prepare, so a passed deadline is reported as kTimeUsedUp rather than as a
    // failed transfer.
    const long long allowedMs = TimeAllowedMs(requestSeconds_ * 1000LL);
    if (allowedMs == 0) {
        failure = kTimeUsedUp;
        return false;
    }
    curl_easy_setopt(handle, CURLOPT_TIMEOUT_MS, static_cast<long>(allowedMs));
    // NOBODY makes the transfer a HEAD request, so only headers come back.
    curl_easy_setopt(handle, CURLOPT_NOBODY, 1L);
    // Redirects are followed, so the length is that of the final location; Prepare limits them to
    // kMaxRedirects and to the scheme the request began with.
    curl_easy_setopt(handle, CURLOPT_FOLLOWLOCATION, 1L);
    const CURLcode code = curl_easy_perform(handle);
    lastError_ = code;
    // A failed HEAD fails the whole download, and the GET is never tried.
    if (code != CURLE_OK) {
        failure = FailureReason(transfer, code);
        return false;
    }
    long status = 0;
    curl_off_t announced = -1;
    curl_easy_getinfo(handle, CURLINFO_RESPONSE_CODE, &status);
    // libcurl leaves -1 when the server sent no Content-Length.
    curl_easy_getinfo(handle, CURLINFO_CONTENT_LENGTH_DOWNLOAD_T, &announced);
    // The length of an error page is not the installer's; the GET tells what went wrong.
    length = status < 400 ? announced : -1;
    // For an error status this returns true with length -1; the GET, with FAILONERROR set, then
    // reports the status itself.
    return true;
}

DownloadResult CUpdateClient::Download(const std::string& url, const std::string& localFile, const Progress& progress) {
    const std::string partFile = localFile + ".part";
    DownloadSink sink;
    sink.progress = &progress;
    bool partCreated = false;
    // Every failure goes through fail. It closes the descriptor, removes a .part that this call
    // created, tells the caller with progress(0, received) and traces the reason.
    const auto fail = [&](std::string reason) {
        if (sink.fd >= 0) ::close(sink.fd);
        // partCreated keeps a .part that this call did not create from being removed when the call
        // fails before opening its own.
        if (partCreated) ::unlink(partFile.c_str());
        if (progress) progress(0, static_cast<double>(sink.received));
        Trace("update: download of %s failed: %s", url.c_str(), reason.c_str());
        return DownloadResult{false, std::move(reason)};
    };
    const auto cannotWrite = [&](int error) { return fail("cannot write " + partFile + ": " + Errno(error)); };
    if (Cancelled()) return fail("the download was cancelled");
    if (url.empty() || localFile.empty()) return fail("there is nothing to download, or no file to download to");

    std::string failure;
    // sink.total becomes -1 when no length was announced or when HEAD answered with an error
    // status.
    if (!AnnouncedLength(url, sink.total, failure)) return fail(failure);
    // Set on the sink so that WriteDownload enforces the ceiling configured now, not the struct's
    // default.
    sink.ceiling = downloadCeiling_;
    // An announced length above the ceiling is refused before any byte is downloaded: 300 MB fails
    // against the default of 268.4 MB.
    if (sink.total > downloadCeiling_) {
        return fail("the server announces " + Megabytes(sink.total) + ", more than an installer may be (" +
                    Megabytes(downloadCeiling_) + ")");
    }
    // Only a known, non-zero length is checked against free space; if the space query fails, the
    // download goes ahead.
    if (sink.total > 0) {
        const std::filesystem::path folder = std::filesystem::absolute(localFile).parent_path();
        std::error_code error;
        const std::filesystem::space_info space = std::filesystem::space(folder, error);
        // available is unsigned and may exceed the int64 range, so it is capped before the signed
        // comparison.
        if (!error && static_cast<long long>(std::min<uintmax_t>(space.available, INT64_MAX)) < sink.total) {
            return fail("there is not enough free space in " + folder.string() + ": the installer needs " +
                        Megabytes(sink.total) + ", " + Megabytes(static_cast<long long>(space.available)) + " are free");
        }
    }
    // Without a known length, the time budget assumes the whole ceiling is downloaded.
    const long long expectedBytes = sink.total >= 0 ? sink.total : downloadCeiling_;
    // At the minimum rate all the way, and no longer than a day whatever the ceiling.
    const long long seconds = std::min<long long>(stallSeconds_ + expectedBytes / std::max(minimumRate_, 1L), 86400);
    const long long allowedMs = TimeAllowedMs(seconds * 1000);
    if (allowedMs == 0) return fail(kTimeUsedUp);
    // O_TRUNC empties a .part left by an earlier attempt, O_NOFOLLOW refuses to open through a
    // symbolic link at that path, and O_CLOEXEC keeps the descriptor out of child processes.
    sink.fd = ::open(partFile.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC | O_NOFOLLOW, 0644);
    if (sink.fd < 0) return fail("cannot create " + partFile + ": " + Errno(errno));
    partCreated = true;

    Transfer transfer;
    // The handle is set up after the .part exists, so a failure here removes the file too.
    if (!Prepare(transfer, url)) return fail(curl_easy_strerror(CURLE_FAILED_INIT));
    CURL* handle = transfer.handle.get();
    curl_easy_setopt(handle, CURLOPT_FOLLOWLOCATION, 1L);
    // An error status fails the transfer before its page is written anywhere.
    curl_easy_setopt(handle, CURLOPT_FAILONERROR, 1L);
    curl_easy_setopt(handle, CURLOPT_WRITEFUNCTION, WriteDownload);
    curl_easy_setopt(handle, CURLOPT_WRITEDATA, &sink);
    // A trickle that would keep the download alive for ever is as good as no answer.
    curl_easy_setopt(handle, CURLOPT_LOW_SPEED_LIMIT, minimumRate_);
    curl_easy_setopt(handle, CURLOPT_TIMEOUT_MS, static_cast<long>(allowedMs));
    const CURLcode code = curl_easy_perform(handle);
    lastError_ = code;

    const auto shortBy = [&](long long expected) {
        return fail("the server sent " + std::to_string(sink.received) + " of " + std::to_string(expected) + " bytes");
    };
    // These come before libcurl's code. Each of them made WriteDownload return 0, which libcurl
    // reports only as a generic write error, so the sink's own fields give the real reason.
    if (sink.writeErrno != 0) return cannotWrite(sink.writeErrno);
    if (sink.overlong) {
        return fail("the server sent more than the " + std::to_string(sink.total) + " bytes it announced");
    }
    if (sink.pastCeiling) {
        return fail("the server sent more than " + Megabytes(sink.ceiling) +
                    " without announcing a length; an installer is not that large");
    }
    // The connection closed before the expected length arrived. The expected size comes from HEAD,
    // or from the GET's own header when HEAD announced none.
    if (code == CURLE_PARTIAL_FILE) {
        curl_off_t expected = sink.total;
        if (expected < 0) curl_easy_getinfo(handle, CURLINFO_CONTENT_LENGTH_DOWNLOAD_T, &expected);
        return expected >= 0 ? shortBy(expected) : fail(FailureReason(transfer, code));
    }
    if (code != CURLE_OK) return fail(FailureReason(transfer, code));
    // A transfer that libcurl calls complete can still fall short of HEAD's length when the GET's
    // body is shorter; a longer one was already caught as overlong.
    if (sink.total >= 0 && sink.received != sink.total) return shortBy(sink.total);
    // fsync comes before close and rename, so the renamed file holds the installer's bytes and not
    // just a name.
    if (::fsync(sink.fd) != 0) return cannotWrite(errno);
    const int closed = ::close(sink.fd);
    // Reset before close's result is checked, so fail cannot close the descriptor a second time.
    sink.fd = -1;
    if (closed != 0) return cannotWrite(errno);
    // The .part lies in the same folder as localFile, so rename replaces it in one step and a
    // reader never sees a half-written installer.
    if (std::rename(partFile.c_str(), localFile.c_str()) != 0) {
        return fail("cannot replace " + localFile + ": " + Errno(errno));
    }
    // One last report, unless the last chunk already reported this count; for an unknown length it
    // is the only call, with total and received equal.
    if (progress && sink.lastReported != sink.received) {
        progress(static_cast<double>(sink.received), static_cast<double>(sink.received));
    }
    return {true, {}};
}

// cancelled_ is atomic, so another thread may call this while a transfer runs; EndWhenCancelled
// sees it on libcurl's next progress call.
void CUpdateClient::Cancel() { cancelled_ = true; }

bool CUpdateClient::Cancelled() const { return cancelled_; }

// Read when the next transfer is prepared; a transfer already running keeps the value it was
// given.
void CUpdateClient::SetStallSeconds(long seconds) { stallSeconds_ = seconds; }

void CUpdateClient::SetMinimumRate(long bytesPerSecond) { minimumRate_ = bytesPerSecond; }

void CUpdateClient::SetRequestSeconds(long seconds) { requestSeconds_ = seconds; }

// Replaces any earlier deadline; being on the steady clock, it does not move when the wall clock
// is changed.
void CUpdateClient::SetDeadline(std::chrono::steady_clock::time_point deadline) { deadline_ = deadline; }

void CUpdateClient::SetDownloadCeiling(long long bytes) { downloadCeiling_ = bytes; }

void CUpdateClient::SetCertificateFile(std::string path) { certificateFile_ = std::move(path); }

}  // namespace velnor7
