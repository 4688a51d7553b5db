/*
 * Runs HTTP requests on one curl multi handle and hands the answers back through callbacks. send
 * either adds a transfer to that handle or, for a request it turns down, stores an empty result in
 * m_refused. Both wait for poll, which drives curl, collects what has ended into a local list and
 * then runs the completions. cancelAll empties both stores and bumps m_generation, which poll
 * compares while it delivers.
 */
#include "host/HttpClient.h"

#include <curl/curl.h>

#include <algorithm>
#include <cmath>

#include "core/Log.h"
#include "host/HostApp.h"

namespace cm::host {

// curl holds raw pointers to error, result.data and result.header while the transfer runs, so a
// Transfer must keep its address; behind a unique_ptr it does not move when the map grows.
struct HttpClient::Transfer {
    CURL* easy = nullptr;
    Completion completion;
    HttpResult result;
    char error[CURL_ERROR_SIZE] = {};

    ~Transfer() { curl_easy_cleanup(easy); }
};

namespace {

// Answers larger than this are cut off: the transfer fails rather than the process running out of memory.
constexpr size_t kMaxAnswerBytes = 64u << 20;

// Nothing may be thrown through curl's C callback: a short count makes curl end the transfer.
size_t appendTo(char* bytes, size_t size, size_t count, void* text) noexcept {
    auto& out = *static_cast<std::string*>(text);
    const size_t n = size * count;
    // The inner minimum keeps the subtraction from wrapping below 0. With 63 MiB stored, a chunk
    // of exactly 1 MiB still goes in and one byte more is refused; body and headers are counted
    // apart.
    if (n > kMaxAnswerBytes - std::min(out.size(), kMaxAnswerBytes)) {
        return 0;
    }
    try {
        out.append(bytes, n);
    } catch (...) {
        return 0;
    }
    return n;
}

// curl counts milliseconds in a long, where 0 means "never time out".
long timeoutMillis(double seconds) {
    // 0.0004 s gives 0.4 ms and is raised to 1, so it does not become curl's endless 0.
    return static_cast<long>(std::clamp(seconds * 1000.0, 1.0, 2147483647.0));
}

const char* methodName(HttpMode mode) {
    switch (mode) {
        case HttpMode::Get:
            return "GET";
        case HttpMode::Post:
            return "POST";
        case HttpMode::Put:
            return "PUT";
        case HttpMode::Delete:
            return "DELETE";
    }
    return "GET";
}

}  // namespace

HttpClient& HttpClient::shared() {
    static HttpClient client;
    return client;
}

HttpClient::HttpClient() {
    curl_global_init(CURL_GLOBAL_DEFAULT);
    m_multi = curl_multi_init();
}

HttpClient::~HttpClient() {
    // The easy handles must be gone before the multi handle and curl's global state; the map
    // itself is destroyed only after this body.
    cancelAll();
    curl_multi_cleanup(m_multi);
    curl_global_cleanup();
}

void HttpClient::send(HttpTransfer transfer, Completion completion) {
    const char* refusal = nullptr;
    if (!transfer.mode) {
        refusal = "HTTP request with an unknown mode";
    } else if (!(transfer.timeout > 0)) {
        refusal = "HTTP request with a time-out that is not above 0 s";
    }
    CURL* easy = refusal ? nullptr : curl_easy_init();
    if (!refusal && !easy) {
        refusal = "HTTP request could not be made";
    }
    if (refusal) {
        logError(refusal, transfer.url);
        m_refused.emplace_back(std::move(completion), HttpResult{});
        return;
    }

    auto pending = std::make_unique<Transfer>();
    pending->easy = easy;
    pending->completion = std::move(completion);
    curl_easy_setopt(easy, CURLOPT_URL, transfer.url.c_str());
    curl_easy_setopt(easy, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(easy, CURLOPT_TIMEOUT_MS, timeoutMillis(transfer.timeout));
    curl_easy_setopt(easy, CURLOPT_ERRORBUFFER, pending->error);
    curl_easy_setopt(easy, CURLOPT_WRITEFUNCTION, appendTo);
    curl_easy_setopt(easy, CURLOPT_WRITEDATA, &pending->result.data);
    curl_easy_setopt(easy, CURLOPT_HEADERFUNCTION, appendTo);
    curl_easy_setopt(easy, CURLOPT_HEADERDATA, &pending->result.header);
    if (*transfer.mode != HttpMode::Get) {
        // The body is copied, so the transfer record need not outlive this call.
        const std::string& body = transfer.body ? *transfer.body : std::string();
        // The size goes first: curl copies that many bytes when it gets the body, and without it
        // would stop at the first zero byte.
        curl_easy_setopt(easy, CURLOPT_POSTFIELDSIZE_LARGE, static_cast<curl_off_t>(body.size()));
        curl_easy_setopt(easy, CURLOPT_COPYPOSTFIELDS, body.c_str());
        // Setting a body makes the request a POST; PUT and DELETE keep the body and replace just
        // the verb.
        if (*transfer.mode != HttpMode::Post) {
            curl_easy_setopt(easy, CURLOPT_CUSTOMREQUEST, methodName(*transfer.mode));
        }
    }
    curl_multi_add_handle(m_multi, easy);
    m_transfers.emplace(easy, std::move(pending));
}

size_t HttpClient::poll() {
    int running = 0;
    curl_multi_perform(m_multi, &running);

    std::vector<Finished> finished = std::move(m_refused);
    m_refused.clear();
    int left = 0;
    while (CURLMsg* message = curl_multi_info_read(m_multi, &left)) {
        if (message->msg != CURLMSG_DONE) {
            continue;
        }
        auto it = m_transfers.find(message->easy_handle);
        if (it == m_transfers.end()) {
            continue;
        }
        Transfer& transfer = *it->second;
        long code = 0;
        curl_easy_getinfo(transfer.easy, CURLINFO_RESPONSE_CODE, &code);
        transfer.result.code = static_cast<int>(code);
        // curl counts a 404 as a completed transfer, and an answer cut off midway can already
        // carry 200, so both checks are needed.
        transfer.result.result = message->data.result == CURLE_OK && code >= 200 && code < 300;
        if (message->data.result != CURLE_OK) {
            print(std::string("HTTP request failed: ") +
                  (transfer.error[0] ? transfer.error : curl_easy_strerror(message->data.result)));
        }
        // The message is no longer valid once its handle is removed, so its result is read before
        // this.
        curl_multi_remove_handle(m_multi, transfer.easy);
        finished.emplace_back(std::move(transfer.completion), std::move(transfer.result));
        m_transfers.erase(it);
    }

    const uint64_t generation = m_generation;
    size_t delivered = 0;
    for (auto& done : finished) {
        // The list walked is local, so a completion may call send or cancelAll. If the second of
        // three cancels, the third is dropped and 2 is returned.
        if (m_generation != generation) {
            break;
        }
        ++delivered;
        if (done.first) {
            HostApp::protectedEntry([&done] { done.first(std::move(done.second)); });
        }
    }
    return delivered;
}

void HttpClient::cancelAll() {
    ++m_generation;
    for (auto& [easy, transfer] : m_transfers) {
        curl_multi_remove_handle(m_multi, transfer->easy);
    }
    m_transfers.clear();
    m_refused.clear();
}

}  // namespace cm::host
