/*
 * Sends requests from HttpClient to a small local server and checks the results that come back.
 * send() starts a transfer and returns; its completion runs later, inside poll(), so a test has to
 * keep polling until its answers are in. Refused transfers take the same way and are answered by a
 * poll too. The server can hold an answer until release(), which lets the tests look at a transfer
 * while it is still open.
 */
#include "host/HttpClient.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <limits>
#include <optional>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include "support/FakeNativeApp.h"
#include "support/LocalHttpServer.h"

namespace cm::host {
namespace {

using test::LocalHttpServer;
using test::ServerAnswer;

struct HttpClientTest : test::BridgeTest {
    HttpClient client;
    std::vector<HttpResult> answers;

    // The completion captures the fixture and appends, so `answers` keeps the order in which the
    // polls delivered the results.
    HttpClient::Completion record() {
        return [this](HttpResult result) { answers.push_back(std::move(result)); };
    }

    void send(const std::string& url, std::optional<HttpMode> mode = HttpMode::Get,
              std::optional<std::string> body = std::nullopt, double timeout = 5) {
        client.send({url, std::move(body), mode, timeout}, record());
    }

    // Polls as the frame loop does until `count` answers are in; bounded, so a lost answer fails.
    void awaitAnswers(size_t count) {
        // Ten seconds is longer than the default time-out of five, so a transfer that times out
        // still arrives as a failed answer instead of ending the wait.
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
        while (answers.size() < count && std::chrono::steady_clock::now() < deadline) {
            client.poll();
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        ASSERT_EQ(answers.size(), count);
    }
};

TEST_F(HttpClientTest, AnswersWithStatusBodyAndHeaders) {
    LocalHttpServer server([](const test::SeenRequest&) { return ServerAnswer{200, "hello", "text/plain"}; });
    send(server.url("/ok"));
    EXPECT_EQ(client.pending(), 1u);
    awaitAnswers(1);

    EXPECT_TRUE(answers[0].result);
    EXPECT_EQ(answers[0].code, 200);
    EXPECT_EQ(answers[0].data, "hello");
    // The header text starts from the raw response, status line included, and not just the named
    // fields.
    EXPECT_NE(answers[0].header.find("HTTP/1.1 200"), std::string::npos);
    EXPECT_NE(answers[0].header.find("text/plain"), std::string::npos);
    EXPECT_EQ(client.pending(), 0u);
    ASSERT_EQ(server.seen().size(), 1u);
    EXPECT_EQ(server.seen()[0].method, "GET");
    EXPECT_EQ(server.seen()[0].target, "/ok");
}

TEST_F(HttpClientTest, EachModeSendsItsMethodAndBody) {
    LocalHttpServer server([](const test::SeenRequest&) { return ServerAnswer{}; });
    struct Case {
        HttpMode mode;
        std::optional<std::string> body;
        const char* method;
        const char* seenBody;
    };
    // A Post without a body must still go out as POST with an empty body, and Delete may carry
    // one.
    const Case cases[] = {
        {HttpMode::Get, std::nullopt, "GET", ""},   {HttpMode::Post, "a=1", "POST", "a=1"},
        {HttpMode::Post, std::nullopt, "POST", ""}, {HttpMode::Put, "b=2", "PUT", "b=2"},
        {HttpMode::Delete, "c=3", "DELETE", "c=3"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.method);
        // Emptied for each case, so that answers[0] belongs to the request just sent.
        answers.clear();
        send(server.url("/m"), c.mode, c.body);
        awaitAnswers(1);
        EXPECT_TRUE(answers[0].result);
        const auto seen = server.seen().back();
        EXPECT_EQ(seen.method, c.method);
        EXPECT_EQ(seen.body, c.seenBody);
    }
}

TEST_F(HttpClientTest, OnlyTwoHundredsAreASuccessButEveryCodeAndBodyComeBack) {
    LocalHttpServer server([](const test::SeenRequest& seen) {
        // The wanted status travels in the path: "/404" without its slash is 404.
        const int status = std::stoi(seen.target.substr(1));
        // HTTP allows no body with a 204, so that case answers with none.
        return ServerAnswer{status, status == 204 ? "" : "body " + std::to_string(status)};
    });
    struct Case {
        int code;
        bool result;
    };
    for (const Case c : {Case{204, true}, Case{301, false}, Case{404, false}, Case{500, false}}) {
        SCOPED_TRACE(c.code);
        answers.clear();
        send(server.url("/" + std::to_string(c.code)));
        awaitAnswers(1);
        EXPECT_EQ(answers[0].result, c.result);
        EXPECT_EQ(answers[0].code, c.code);
        EXPECT_EQ(answers[0].data, c.code == 204 ? "" : "body " + std::to_string(c.code));
    }
}

TEST_F(HttpClientTest, UnreachableServerFailsWithoutCode) {
    std::string url;
    {
        LocalHttpServer gone([](const test::SeenRequest&) { return ServerAnswer{}; });
        // Only the address is kept. The server is destroyed at the end of this block, so the
        // request below finds nobody to answer it.
        url = gone.url("/x");
    }
    send(url);
    awaitAnswers(1);
    EXPECT_FALSE(answers[0].result);
    EXPECT_EQ(answers[0].code, 0);
    // A failed connection is reported through the result alone; unlike a refused transfer, it
    // writes nothing to the error log.
    EXPECT_TRUE(errors.empty());
}

TEST_F(HttpClientTest, SlowAnswerDoesNotHoldThePoll) {
    LocalHttpServer server([](const test::SeenRequest&) {
        // The last field makes the server hold this answer until release().
        return ServerAnswer{200, "late", "text/plain", true};
    });
    send(server.url("/slow"));
    // Each poll returns while the server still holds its answer.
    for (int frame = 0; frame < 20; ++frame) {
        EXPECT_EQ(client.poll(), 0u);
    }
    EXPECT_TRUE(answers.empty());
    EXPECT_EQ(client.pending(), 1u);
    server.release();
    awaitAnswers(1);
    EXPECT_TRUE(answers[0].result);
    EXPECT_EQ(answers[0].data, "late");
}

TEST_F(HttpClientTest, TimeOutFailsWithoutCode) {
    LocalHttpServer server([](const test::SeenRequest&) {
        return ServerAnswer{200, "never", "text/plain", true};
    });
    // The server never answers within the 0.2 s, so the failure can only come from the client's
    // own limit. Code 0 marks that no status arrived.
    send(server.url("/held"), HttpMode::Get, std::nullopt, 0.2);
    awaitAnswers(1);
    EXPECT_FALSE(answers[0].result);
    EXPECT_EQ(answers[0].code, 0);
    server.release();
}

TEST_F(HttpClientTest, RefusedTransfersAreLoggedAndAnsweredOnTheNextPoll) {
    struct Case {
        const char* name;
        std::optional<HttpMode> mode;
        double timeout;
    };
    // NaN needs its own case because it compares false with everything, so a plain "not above
    // zero" test written as `timeout <= 0` would let it through.
    const Case cases[] = {
        {"no mode", std::nullopt, 5},
        {"zero time-out", HttpMode::Get, 0},
        {"negative time-out", HttpMode::Get, -1},
        {"NaN time-out", HttpMode::Get, std::numeric_limits<double>::quiet_NaN()},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        answers.clear();
        errors.clear();
        send("http://127.0.0.1:9/never", c.mode, std::nullopt, c.timeout);
        // The log lines are written by send() itself, while the completion waits. This way a
        // caller never has its completion run before send() has returned.
        EXPECT_EQ(errors.size(), 3u);
        EXPECT_TRUE(answers.empty()) << "answered inside send";
        // No waiting loop is needed: a refused transfer is ready for the very next poll.
        EXPECT_EQ(client.poll(), 1u);
        ASSERT_EQ(answers.size(), 1u);
        EXPECT_FALSE(answers[0].result);
        EXPECT_EQ(answers[0].code, 0);
    }
}

TEST_F(HttpClientTest, ThrowingCompletionIsLoggedAndTheOthersStillRun) {
    // A request without a mode is refused, which gives a finished transfer without any server.
    client.send({"", std::nullopt, std::nullopt, 5},
                [](HttpResult) { throw std::runtime_error("handler broke"); });
    client.send({"", std::nullopt, std::nullopt, 5}, record());
    // Removes the lines of the two refusals, so the three counted below belong to the throwing
    // completion.
    errors.clear();
    // The throwing completion counts as delivered, hence two polled results but only one recorded
    // answer.
    EXPECT_EQ(client.poll(), 2u);
    EXPECT_EQ(answers.size(), 1u);
    ASSERT_EQ(errors.size(), 3u);
    EXPECT_NE(errors[1].find("handler broke"), std::string::npos);
}

TEST_F(HttpClientTest, CancelDropsTransfersWithoutTheirCompletions) {
    LocalHttpServer server([](const test::SeenRequest&) {
        return ServerAnswer{200, "", "text/plain", true};
    });
    send(server.url("/held"));
    // This one is refused and already waits for a poll, so the cancel has to drop both an open
    // transfer and a finished one.
    send("", std::nullopt);
    client.cancelAll();
    EXPECT_EQ(client.pending(), 0u);
    server.release();
    EXPECT_EQ(client.poll(), 0u);

    // A completion that cancels stops the rest of its own poll.
    client.send({"", std::nullopt, std::nullopt, 5}, [this](HttpResult) { client.cancelAll(); });
    send("", std::nullopt);
    // Both transfers are ready, but the first completion cancels the second: one is delivered and
    // nothing is recorded.
    EXPECT_EQ(client.poll(), 1u);
    EXPECT_TRUE(answers.empty());
}

}  // namespace
}  // namespace cm::host
