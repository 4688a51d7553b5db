#pragma once
// The host's HTTP client on libcurl's multi interface. Transfers run inside
// libcurl without extra threads: `poll`, called once a frame, moves them on
// without waiting and hands each finished one to its completion on the calling
// (main) thread, each completion as a protected entry.

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

namespace cm::host {

// The mode numbers the engine layer hands over.
enum class HttpMode { Get = 0, Post = 1, Put = 2, Delete = 3 };

struct HttpTransfer {
    std::string url;
    // None: no body is sent.
    std::optional<std::string> body;
    // None: the sender knew no number for its mode; the transfer is refused.
    std::optional<HttpMode> mode;
    // Seconds for the whole transfer; must be above 0.
    double timeout = 10;
};

struct HttpResult {
    // The transfer completed with a 2xx status.
    bool result = false;
    // The HTTP status; 0 when no answer came (refused, unreachable, timed out).
    int code = 0;
    // The body's bytes.
    std::string data;
    // The response headers as received, one text.
    std::string header;
};

class HttpClient {
public:
    using Completion = std::function<void(HttpResult)>;

    static HttpClient& shared();

    HttpClient();
    ~HttpClient();
    HttpClient(const HttpClient&) = delete;
    HttpClient& operator=(const HttpClient&) = delete;

    // Starts the transfer. Its completion runs from a later poll, once, unless cancelled first. A
    // transfer that cannot start (no mode, a bad time-out) is logged and answered with result false.
    void send(HttpTransfer transfer, Completion completion);
    // Moves the transfers on without waiting; runs the completions of the finished ones and answers
    // how many ran.
    size_t poll();
    // Transfers whose completion has not run yet.
    size_t pending() const { return m_transfers.size() + m_refused.size(); }
    // Drops every transfer without running its completion (the system that sent them is going away).
    void cancelAll();

private:
    struct Transfer;
    using Finished = std::pair<Completion, HttpResult>;

    void* m_multi = nullptr;
    std::unordered_map<void*, std::unique_ptr<Transfer>> m_transfers;
    std::vector<Finished> m_refused;
    // Changed by cancelAll, so that a completion that cancels stops the rest of its poll.
    uint64_t m_generation = 0;
};

}  // namespace cm::host
