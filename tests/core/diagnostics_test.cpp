#include "core/diagnostics.h"

#include <gtest/gtest.h>

#include <iostream>
#include <sstream>
#include <stdexcept>
#include <string>
#include <vector>

namespace {

// Captures standard output while alive.
class CapturedOutput
{
public:
    CapturedOutput() : m_previous(std::cout.rdbuf(m_text.rdbuf())) { }
    ~CapturedOutput() { std::cout.rdbuf(m_previous); }
    std::string text() const { return m_text.str(); }

private:
    std::ostringstream m_text;
    std::streambuf *m_previous;
};

TEST(DiagnosticsTest, ListenersReceiveEachPrintedLineWhileSubscribed)
{
    std::vector<std::string> first;
    std::vector<std::string> second;
    CapturedOutput out;
    {
        talveron::DiagnosticSubscription a = talveron::listenToDiagnostics(
            [&](const std::string &line) { first.push_back(line); });
        talveron::printDiagnostic("one");
        talveron::DiagnosticSubscription b = talveron::listenToDiagnostics(
            [&](const std::string &line) { second.push_back(line); });
        talveron::printDiagnostic("two");
        // A moved subscription stays subscribed once, and the moved-from one unsubscribes nothing.
        talveron::DiagnosticSubscription moved = std::move(a);
        EXPECT_FALSE(a.active()); // NOLINT(bugprone-use-after-move): checking the moved-from state
        talveron::printDiagnostic("three");
    }
    talveron::printDiagnostic("after");

    EXPECT_EQ(out.text(), "one\ntwo\nthree\nafter\n");
    EXPECT_EQ(first, (std::vector<std::string> { "one", "two", "three" }));
    EXPECT_EQ(second, (std::vector<std::string> { "two", "three" }));
}

TEST(DiagnosticsTest, AThrowingListenerNeitherStopsThePrintNorTheOtherListeners)
{
    std::vector<std::string> received;
    CapturedOutput out;
    const auto thrower = talveron::listenToDiagnostics(
        [](const std::string &) { throw std::runtime_error("listener fault"); });
    const auto recorder
        = talveron::listenToDiagnostics([&](const std::string &line) { received.push_back(line); });
    EXPECT_NO_THROW(talveron::printDiagnostic("Failed to save settings: Permission denied"));
    EXPECT_EQ(out.text(), "Failed to save settings: Permission denied\n");
    EXPECT_EQ(
        received, (std::vector<std::string> { "Failed to save settings: Permission denied" }));
}

} // namespace
