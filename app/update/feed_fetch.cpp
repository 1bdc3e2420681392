#include "app/update/feed_fetch.h"

#include "shared/json_limits.h"

#include <curl/curl.h>

#include <memory>
#include <mutex>

namespace sorvane {
namespace {

// A sixth redirect fails the transfer.
constexpr long kMaxRedirects = 5;

struct Body {
    std::string text;
    bool too_large = false;
};

// libcurl calls this for each chunk received, with the Body set as write data. The chunk is not
// null-terminated, so its length is passed along.
std::size_t append_body(char* data, std::size_t size, std::size_t count, void* target) {
    auto* body = static_cast<Body*>(target);
    const std::size_t bytes = size * count;
    // Tested before appending, so the text never grows past the limit: exactly 65536 bytes pass,
    // one more is refused. This also covers answers that declare no length.
    if (body->text.size() + bytes > kFeedMaxBytes) {
        body->too_large = true;
        return 0; // makes the transfer fail
    }
    body->text.append(data, bytes);
    return bytes;
}

// libcurl calls this while the transfer runs, also while it waits for a server that does
// not answer; a non-zero return ends the transfer.
int stop_requested(void* flag, curl_off_t /*download_total*/, curl_off_t /*downloaded*/,
                   curl_off_t /*upload_total*/, curl_off_t /*uploaded*/) {
    return static_cast<const std::atomic<bool>*>(flag)->load() ? 1 : 0;
}

struct EasyDeleter {
    void operator()(CURL* handle) const { curl_easy_cleanup(handle); }
};
struct HeaderListDeleter {
    void operator()(curl_slist* list) const { curl_slist_free_all(list); }
};

// Fetches the body of a 200 answer; nothing for any other outcome.
std::optional<std::string> get_body(const FeedRequest& request) {
    ensure_curl_initialised();
    std::unique_ptr<CURL, EasyDeleter> curl(curl_easy_init());
    if (!curl) {
        return std::nullopt;
    }
    std::unique_ptr<curl_slist, HeaderListDeleter> headers(
        curl_slist_append(nullptr, "Accept: application/json"));
    if (!headers) {
        return std::nullopt;
    }
    Body body;
    CURL* h = curl.get();
    // Every option must take; a request with one of them missing could be less safe.
    const bool configured =
        curl_easy_setopt(h, CURLOPT_URL, request.url.c_str()) == CURLE_OK &&
        curl_easy_setopt(h, CURLOPT_PROTOCOLS_STR, "https") == CURLE_OK &&
        curl_easy_setopt(h, CURLOPT_FOLLOWLOCATION, 1L) == CURLE_OK &&
        curl_easy_setopt(h, CURLOPT_REDIR_PROTOCOLS_STR, "https") == CURLE_OK &&
        curl_easy_setopt(h, CURLOPT_MAXREDIRS, kMaxRedirects) == CURLE_OK &&
        curl_easy_setopt(h, CURLOPT_SSL_VERIFYPEER, 1L) == CURLE_OK &&
        curl_easy_setopt(h, CURLOPT_SSL_VERIFYHOST, 2L) == CURLE_OK &&
        (request.extra_ca_file.empty() ||
         curl_easy_setopt(h, CURLOPT_CAINFO, request.extra_ca_file.c_str()) == CURLE_OK) &&
        curl_easy_setopt(h, CURLOPT_TIMEOUT_MS, static_cast<long>(request.timeout.count())) == CURLE_OK &&
        curl_easy_setopt(h, CURLOPT_NOSIGNAL, 1L) == CURLE_OK &&
        curl_easy_setopt(h, CURLOPT_USERAGENT, request.user_agent.c_str()) == CURLE_OK &&
        curl_easy_setopt(h, CURLOPT_HTTPHEADER, headers.get()) == CURLE_OK &&
        curl_easy_setopt(h, CURLOPT_MAXFILESIZE_LARGE, static_cast<curl_off_t>(kFeedMaxBytes)) == CURLE_OK &&
        curl_easy_setopt(h, CURLOPT_WRITEFUNCTION, append_body) == CURLE_OK &&
        curl_easy_setopt(h, CURLOPT_WRITEDATA, &body) == CURLE_OK &&
        (request.stop == nullptr ||
         (curl_easy_setopt(h, CURLOPT_XFERINFOFUNCTION, stop_requested) == CURLE_OK &&
          curl_easy_setopt(h, CURLOPT_XFERINFODATA, request.stop) == CURLE_OK &&
          curl_easy_setopt(h, CURLOPT_NOPROGRESS, 0L) == CURLE_OK));
    if (!configured) {
        return std::nullopt;
    }
    if (request.stop != nullptr) {
        // A stop means the application is going away: the end of a transfer stopped in
        // the middle of a host name look-up does not wait for the look-up's own thread.
        // Best effort, as it changes nothing about what is sent or trusted.
        curl_easy_setopt(h, CURLOPT_QUICK_EXIT, 1L);
    }
    if (curl_easy_perform(h) != CURLE_OK || body.too_large) {
        return std::nullopt;
    }
    long status = 0;
    if (curl_easy_getinfo(h, CURLINFO_RESPONSE_CODE, &status) != CURLE_OK || status != 200) {
        return std::nullopt;
    }
    return std::move(body.text);
}

} // namespace

void ensure_curl_initialised() {
    static std::once_flag once;
    // Callers arriving during the first call wait until it has finished.
    std::call_once(once, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
}

std::optional<Json> fetch_feed(const FeedRequest& request) {
    const auto body = get_body(request);
    if (!body) {
        return std::nullopt;
    }
    // Refused before parsing: the parser recurses once per level, and the check runs
    // on a thread with a small stack.
    if (json_nesting_exceeds(*body)) {
        return std::nullopt;
    }
    // The parser also rejects text that is not valid UTF-8.
    Json record = Json::parse(*body, nullptr, /*allow_exceptions=*/false);
    // Malformed text yields a discarded value, which is not an object, so this test covers syntax
    // errors too. Only the presence of "version" is checked, not its type.
    if (!record.is_object() || !record.contains("version")) {
        return std::nullopt;
    }
    return record;
}

} // namespace sorvane
