#include "core/Log.h"

#include <algorithm>
#include <stdexcept>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "core/Error.h"
#include "support/ErrorText.h"
#include "support/FakeNativeApp.h"

namespace cm {
namespace {

const std::string kRule(40, '-');

struct LogTest : test::BridgeTest {
    void TearDown() override {
        setErrorPause(nullptr);
        BridgeTest::TearDown();
    }
    // The error text of the latest report.
    const std::string& lastText() const { return errors.at(errors.size() - 2); }
};

TEST_F(LogTest, ErrorIsATracebackAndItsArgumentsBetweenTwoRules) {
    logError("boom");
    print("plain");
    ASSERT_EQ(errors.size(), 3u);
    EXPECT_EQ(errors[0], kRule);
    EXPECT_EQ(errors[2], kRule);
    EXPECT_EQ(errors[1].rfind("stack traceback:", 0), 0u);
    EXPECT_EQ(test::errorArguments(errors[1]), "boom");
    EXPECT_EQ(lines, (std::vector<std::string>{"plain"}));
}

TEST_F(LogTest, ArgumentsStandOnOneAddedLineEachAfterATab) {
    struct Case {
        std::vector<Value> args;
        std::string added;  // the added line, "" for none
    };
    const std::vector<Case> cases = {
        {{}, ""},
        {{Value()}, "\tnil"},
        {{Value("a"), Value(2), Value(true), Value()}, "\ta\t2\ttrue\tnil"},
    };
    for (const Case& c : cases) {
        errors.clear();
        logErrorValues(c.args);
        ASSERT_EQ(errors.size(), 3u);
        const std::string& text = lastText();
        EXPECT_EQ(text.rfind("stack traceback:", 0), 0u);
        if (c.added.empty()) {
            // The bare traceback ends with a frame, "<where> [<address>]".
            EXPECT_NE(text.substr(text.rfind('\n')).find(" [0x"), std::string::npos);
        } else {
            EXPECT_EQ("\t" + test::errorArguments(text), c.added);
        }
    }
    logError(nullptr, "x", 1.5);
    EXPECT_EQ(test::errorArguments(lastText()), "nil\tx\t1.5");
}

int g_levels = 0;

// Throws from `depth` calls further down, so the stack where the error is made is deeper than the catch.
template <class E>
[[gnu::noinline]] void throwFrom(int depth) {
    if (depth == 0) {
        throw E("deep");
    }
    throwFrom<E>(depth - 1);
    g_levels += depth;  // no tail call: each level keeps its frame
}

size_t frameCount(const std::string& text) {
    return static_cast<size_t>(std::count(text.begin(), text.end(), '\n'));
}

TEST_F(LogTest, TheTracebackShowsWhereATracedErrorWasMade) {
    EXPECT_FALSE(protectedCall([] { throwFrom<std::runtime_error>(20); }));
    const size_t atCatch = frameCount(lastText());
    EXPECT_FALSE(protectedCall([] { throwFrom<Traced<std::invalid_argument>>(20); }));
    EXPECT_EQ(test::errorArguments(lastText()), "deep");
    EXPECT_GE(frameCount(lastText()), atCatch + 20);
    // Outside a handler the traceback is the caller's own again.
    logError("plain");
    EXPECT_LT(frameCount(lastText()), atCatch + 2);
}

TEST_F(LogTest, PhonesReportThroughTheBridgeAndTheDesktopPausesOnlyWhenAPauseIsInstalled) {
    int pauses = 0;
    logError("no pause installed");  // returns at once
    setErrorPause([&] { ++pauses; });
    logError("on the desktop");
    EXPECT_EQ(pauses, 1);
    EXPECT_TRUE(app.callsNamed("reportError").empty());

    usePlatform(Platform::Android);
    logError("on a phone");
    EXPECT_EQ(pauses, 1);
    auto reports = app.callsNamed("reportError");
    ASSERT_EQ(reports.size(), 1u);
    ASSERT_EQ(reports[0].args.size(), 2u);
    EXPECT_EQ(reports[0].args[0], Value(kScriptErrorKind));
    EXPECT_EQ(reports[0].args[1], Value(lastText()));
}

}  // namespace
}  // namespace cm
