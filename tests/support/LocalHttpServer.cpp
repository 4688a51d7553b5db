/*
 * Runs an httplib server on one thread and a watchdog on another, and passes requests through
 * serve() to the test's handler, recording them on the way. The watchdog sleeps until the
 * destructor sets m_stopping or kLifetime passes, then frees held answers and stops the server,
 * which ends the listener thread. m_mutex guards the recorded requests and both flags; m_changed
 * wakes the watchdog and the held answers.
 */
#include "support/LocalHttpServer.h"

#include <httplib.h>

#include <stdexcept>

namespace cm::test {

LocalHttpServer::LocalHttpServer(Handler handler)
    : m_handler(std::move(handler)), m_server(std::make_unique<httplib::Server>()) {
    auto route = [this](const httplib::Request& req, httplib::Response& res) {
        ServerAnswer answer;
        serve(SeenRequest{req.method, req.target, req.body}, answer);
        res.status = answer.status;
        res.set_content(answer.body, answer.contentType.c_str());
    };
    const char* any = ".*";
    m_server->Get(any, route);
    m_server->Post(any, route);
    m_server->Put(any, route);
    m_server->Delete(any, route);
    // One request per connection, so stopping never waits on an idle keep-alive.
    m_server->set_keep_alive_max_count(1);
    m_port = m_server->bind_to_any_port("127.0.0.1");
    if (m_port <= 0) {
        throw std::runtime_error("test server could not bind to 127.0.0.1");
    }
    m_listener = std::thread([this] { m_server->listen_after_bind(); });
    // stop() does nothing before the loop runs, so a quick test could otherwise never end it.
    const auto deadline = std::chrono::steady_clock::now() + kHoldLimit;
    while (!m_server->is_running() && std::chrono::steady_clock::now() < deadline) {
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    m_watchdog = std::thread([this] {
        std::unique_lock lock(m_mutex);
        m_changed.wait_for(lock, kLifetime, [this] { return m_stopping; });
        // Held answers must go before stop(), or their requests could keep the server busy for up
        // to kHoldLimit.
        m_released = true;
        m_changed.notify_all();
        lock.unlock();
        m_server->stop();
    });
}

LocalHttpServer::~LocalHttpServer() {
    {
        std::lock_guard lock(m_mutex);
        m_stopping = true;
    }
    m_changed.notify_all();
    // The watchdog is joined first, since it is the thread that calls stop() and so lets the
    // listener finish.
    m_watchdog.join();
    m_listener.join();
}

void LocalHttpServer::serve(const SeenRequest& request, ServerAnswer& answer) {
    {
        std::lock_guard lock(m_mutex);
        // With 64 requests recorded, the 65th gets 503 without being recorded or reaching the
        // handler.
        if (m_seen.size() >= kMaxRequests) {
            answer.status = 503;
            return;
        }
        m_seen.push_back(request);
    }
    // The handler runs without the mutex, so it may itself call seen() or release().
    answer = m_handler(request);
    if (answer.hold) {
        std::unique_lock lock(m_mutex);
        m_changed.wait_for(lock, kHoldLimit, [this] { return m_released; });
    }
}

std::string LocalHttpServer::url(std::string_view path) const {
    return "http://127.0.0.1:" + std::to_string(m_port) + std::string(path);
}

std::vector<SeenRequest> LocalHttpServer::seen() const {
    std::lock_guard lock(m_mutex);
    return m_seen;
}

void LocalHttpServer::release() {
    {
        std::lock_guard lock(m_mutex);
        m_released = true;
    }
    m_changed.notify_all();
}

}  // namespace cm::test
