#pragma once
// Comparing the frames the ECU simulator received with what a test expects, with the
// program's retries told apart from faults. Header only; a test program that includes
// it links velmaro_ecu_sim.
//
// The program gives every reply a window of 200 ms and sends the same frame again when
// none came in it (three attempts at most). On a loaded machine a reply that was on
// time can still be missed that way, so a comparison must not take such a retry for an
// exchange of its own. A frame is a retry when it repeats the frame before it byte for
// byte, with no other frame between, and the program wrote it a reply window or more
// after that one (by the program's millisecond tick: 199 ms and up). A repeat written
// sooner is another exchange: a double send or a re-entry, which a comparison that
// expects one exchange then fails on. Use these for every comparison of the log.
//
// The times are the program's own (Request::sent): SimulatedEcuLine has the program
// tell the simulator when it writes; a test that runs a link of the program's against a
// simulator of its own keeps a ProgramWrites (SimulatedEcuLine.h) and takes the log from it. Without that the times are
// those the frames came out of the pseudo-terminal, which on a loaded machine can lag
// the writes by hundreds of milliseconds and bunch them together.
//
//   // One entry per exchange, retries folded into it (an Exchange is the frame as
//   // logged, with the number of attempts it took):
//   const std::vector<test::Exchange> sent = test::exchanges(line.frames());
//   EXPECT_EQ(test::cellsOf(sent), (std::vector<int>{441, 6}));
//   EXPECT_EQ(sent[0].attempts, 3);  // a cell that never answers: all three attempts
//
//   // Where the same exchange is expected twice in a row (two reads of one cell, two
//   // clicks on one button), compare with sameExchanges: it takes the expectation to
//   // tell a second exchange from a retry.
//   EXPECT_TRUE(test::sameExchanges(line.frames(), test::cellOf, std::vector<int>{449, 441, 441, 399}));
//
// A test that makes the ECU answer wrongly (Fault::WrongEcho, Fault::Acknowledge), so
// that the program tries again as soon as the wrong reply is in, passes
// Repeats::AtOnceToo: then every repeat of the frame before is one more attempt.

#include <gtest/gtest.h>

#include <chrono>
#include <cstdint>
#include <set>
#include <sstream>
#include <type_traits>
#include <utility>
#include <vector>

#include "EcuSimulator.h"

namespace velmaro::test {

// The program's wait for a reply.
inline constexpr std::chrono::milliseconds kReplyWindow{200};
// The program's attempts per exchange.
inline constexpr int kMaxAttempts = 3;

// How a repeated frame may follow the one before.
enum class Repeats {
    AfterTheReplyWindow,  // only a reply window or more later; a sooner repeat is another exchange
    AtOnceToo,            // also at once (the test answers wrongly on purpose)
};

// One exchange: the frame as the ECU first received it, and how often it went out.
struct Exchange : ecusim::Request {
    int attempts = 1;
};

namespace framelog {

// The program measures its window with a millisecond tick, so a retry may go out up to
// a millisecond short of the full window.
inline constexpr std::chrono::milliseconds kTick{1};

// Whether `r` is one more attempt of `before`, the frame just ahead of it. Measured by
// the program's own times of the writes where the log has them (SimulatedEcuLine and
// ProgramWrites see to that): the line's times can be far apart from them on a
// loaded machine.
inline bool isRetry(const ecusim::Request& before, const ecusim::Request& r, Repeats repeats)
{
    if (before.bytes != r.bytes) return false;
    return repeats == Repeats::AtOnceToo || r.sent - before.sent >= kReplyWindow - kTick;
}

inline std::string describe(const std::vector<ecusim::Request>& log)
{
    std::ostringstream os;
    for (std::size_t i = 0; i < log.size(); ++i) {
        const auto& r = log[i];
        os << "\n    cmd " << r.command << " cell " << r.cell << " data 0x" << std::hex << r.data << std::dec;
        if (i > 0 && log[i - 1].bytes == r.bytes)
            os << "  (the same frame again, written "
               << std::chrono::duration_cast<std::chrono::microseconds>(r.sent - log[i - 1].sent).count() / 1000.0
               << " ms after)";
    }
    return os.str();
}

}  // namespace framelog

// The log as exchanges: each frame with its retries (at most three attempts in all).
inline std::vector<Exchange> exchanges(const std::vector<ecusim::Request>& log,
                                       Repeats repeats = Repeats::AfterTheReplyWindow)
{
    std::vector<Exchange> out;
    const ecusim::Request* previous = nullptr;
    for (const ecusim::Request& r : log) {
        if (previous && out.back().attempts < kMaxAttempts && framelog::isRetry(*previous, r, repeats)) {
            ++out.back().attempts;
        } else {
            Exchange e;
            static_cast<ecusim::Request&>(e) = r;
            out.push_back(e);
        }
        previous = &r;
    }
    return out;
}

// Views of a frame for the comparisons.
inline int cellOf(const ecusim::Request& r) { return r.cell; }
inline int commandOf(const ecusim::Request& r) { return r.command; }
inline std::pair<int, int> cellAndCommandOf(const ecusim::Request& r) { return {r.cell, r.command}; }

// Each exchange seen through `view` (a function of a Request or of an Exchange).
template <typename View>
auto viewOf(const std::vector<Exchange>& sent, View view)
{
    std::vector<std::decay_t<decltype(view(std::declval<const Exchange&>()))>> out;
    for (const Exchange& e : sent) out.push_back(view(e));
    return out;
}
inline std::vector<int> cellsOf(const std::vector<Exchange>& sent) { return viewOf(sent, cellOf); }
inline std::vector<int> commandsOf(const std::vector<Exchange>& sent) { return viewOf(sent, commandOf); }

// (cell, data) of the writes of the log, one per exchange, in order.
using CellWrites = std::vector<std::pair<int, std::uint32_t>>;
inline CellWrites writesOf(const std::vector<ecusim::Request>& log)
{
    CellWrites out;
    for (const Exchange& e : exchanges(log))
        if (e.command == 1) out.emplace_back(e.cell, e.data);
    return out;
}

// (command, data) of each exchange with `cell`, in order; the data of a read is taken as 0
// (a read sends none).
using CellExchanges = std::vector<std::pair<int, std::uint32_t>>;
inline CellExchanges exchangesWith(const std::vector<ecusim::Request>& log, int cell)
{
    CellExchanges out;
    for (const Exchange& e : exchanges(log))
        if (e.cell == cell) out.emplace_back(e.command, e.command == 0 ? 0u : e.data);
    return out;
}

// Whether the log is the expected exchanges, each frame seen through `view`: every
// expected entry one frame and its retries. Where the expectation holds the same entry
// twice in a row, a repeat a reply window or more later may be either; the comparison
// passes when one reading of the log matches. `attempts`, when given, says how many
// attempts each entry takes (0: as many as the line needed), e.g. 3 for a frame the
// ECU never answers.
template <typename T, typename View>
::testing::AssertionResult sameExchanges(const std::vector<ecusim::Request>& log, View view,
                                         const std::vector<T>& expected, const std::vector<int>& attempts = {},
                                         Repeats repeats = Repeats::AfterTheReplyWindow)
{
    const std::size_t n = log.size(), m = expected.size();
    if (!attempts.empty() && attempts.size() != m)
        return ::testing::AssertionFailure() << "one number of attempts for each expected exchange";
    // reach[i]: how many expected entries the first i frames can be.
    std::vector<std::set<std::size_t>> reach(n + 1);
    reach[0].insert(0);
    for (std::size_t i = 0; i < n; ++i)
        for (std::size_t j : reach[i]) {
            if (j >= m || !(view(log[i]) == expected[j])) continue;
            const int wanted = attempts.empty() ? 0 : attempts[j];
            std::size_t k = i + 1;
            if (wanted <= 1) reach[k].insert(j + 1);
            for (int attempt = 2; attempt <= kMaxAttempts && k < n && framelog::isRetry(log[k - 1], log[k], repeats);
                 ++attempt) {
                ++k;
                if (wanted == 0 || wanted == attempt) reach[k].insert(j + 1);
            }
        }
    if (reach[n].count(m)) return ::testing::AssertionSuccess();
    std::vector<std::decay_t<decltype(view(std::declval<const ecusim::Request&>()))>> seen;
    std::vector<int> tries;
    for (const Exchange& e : exchanges(log, repeats)) {
        seen.push_back(view(e));
        tries.push_back(e.attempts);
    }
    auto failure = ::testing::AssertionFailure();
    failure << "expected exchanges " << ::testing::PrintToString(expected);
    if (!attempts.empty()) failure << " with attempts " << ::testing::PrintToString(attempts);
    return failure << "\n  the ECU received " << ::testing::PrintToString(seen) << " with attempts "
                   << ::testing::PrintToString(tries) << "\n  frame by frame:" << framelog::describe(log);
}

}  // namespace velmaro::test
