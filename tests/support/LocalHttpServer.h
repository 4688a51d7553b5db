#pragma once
// A small HTTP server for tests, on 127.0.0.1 at a port the system picks. It
// answers every path and the four methods through one handler, records what it
// saw, serves a bounded number of requests and stops by itself after a while,
// so a test that goes wrong never leaves it running.

#include <chrono>
#include <condition_variable>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

namespace httplib {
class Server;
}

namespace cm::test {

struct SeenRequest {
    std::string method;
    // The request target as sent: path and query, still escaped.
    std::string target;
    std::string body;
};

struct ServerAnswer {
    int status = 200;
    std::string body;
    std::string contentType = "text/plain";
    // The answer waits for release() (or the hold limit, whichever comes first).
    bool hold = false;
};

class LocalHttpServer {
public:
    using Handler = std::function<ServerAnswer(const SeenRequest&)>;

    static constexpr size_t kMaxRequests = 64;
    static constexpr std::chrono::seconds kHoldLimit{5};
    static constexpr std::chrono::seconds kLifetime{60};

    explicit LocalHttpServer(Handler handler);
    ~LocalHttpServer();
    LocalHttpServer(const LocalHttpServer&) = delete;
    LocalHttpServer& operator=(const LocalHttpServer&) = delete;

    // "http://127.0.0.1:<port>" followed by the path.
    std::string url(std::string_view path) const;
    std::vector<SeenRequest> seen() const;
    // Lets every held answer go, now and from now on.
    void release();

private:
    void serve(const SeenRequest& request, ServerAnswer& answer);

    Handler m_handler;
    std::unique_ptr<httplib::Server> m_server;
    int m_port = 0;
    mutable std::mutex m_mutex;
    std::condition_variable m_changed;
    std::vector<SeenRequest> m_seen;
    bool m_released = false;
    bool m_stopping = false;
    std::thread m_listener;
    std::thread m_watchdog;
};

}  // namespace cm::test
