// The frame-log comparisons every serial test relies on (tests/support/FrameLog.h), on
// logs written out by hand: which repeats are the program's retries and which are
// exchanges of their own, by the program's times of the writes.
#include "support/FrameLog.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace velmaro::test {
namespace {

using ecusim::Request;

// Feeds hand-written frame logs to the comparison helpers and checks how they group and report
// them. Rows of command, cell, data and time become requests; the helpers then join a repeat to
// the frame before it as a retry or keep it apart, going by the time of writing. The same kind of
// log serves to test the list of writes and the comparison with expected exchanges. No line and no
// running clock are involved, so the results depend on the rows alone.
constexpr int kRead = 0, kWrite = 1;

// One frame of a log: command, cell and data, written `ms` milliseconds after the log began.
struct At {
    int command;
    int cell;
    std::uint32_t data;
    int ms;
};

// The request word is the command times 1024 plus the cell, so a write to 449 has 1 * 1024 + 449 =
// 1473. Cells must stay below 1024 or they would run into the command. Times count from the
// clock's epoch, since the gaps are what matters.
std::vector<Request> logOf(const std::vector<At>& frames)
{
    const ecusim::Clock::time_point start{};
    std::vector<Request> log;
    for (const At& f : frames) {
        Request r;
        r.word = static_cast<std::uint16_t>(f.command * 1024 + f.cell);
        r.bytes = ecusim::EcuSimulator::makeFrame(r.word, f.data);
        r.cell = f.cell;
        r.command = f.command;
        r.data = f.data;
        // The line handed the frame over later than the program wrote it.
        r.arrival = start + std::chrono::milliseconds(f.ms + 40);
        r.sent = start + std::chrono::milliseconds(f.ms);
        log.push_back(r);
    }
    return log;
}

struct Seen {
    int cell;
    int attempts;
    bool operator==(const Seen&) const = default;
};
void PrintTo(const Seen& s, std::ostream* os) { *os << "{cell " << s.cell << ", " << s.attempts << " attempts}"; }

std::vector<Seen> seen(const std::vector<Exchange>& sent)
{
    std::vector<Seen> out;
    for (const Exchange& e : sent) out.push_back({e.cell, e.attempts});
    return out;
}

struct ExchangesCase {
    const char* name;
    std::vector<At> log;
    Repeats repeats;
    std::vector<Seen> exchanges;
};

// The reply window is 200 ms, with one millisecond allowed for the tick: a gap of 199 joins two
// equal frames, 198 keeps them apart. An exchange holds at most three attempts, so the fourth
// frame at 600 opens a new one. AtOnceToo drops the demand for a gap, so frames 3 ms apart become
// attempts of one exchange.
TEST(FrameLog, ExchangesTellRetriesFromSecondSends)
{
    const ExchangesCase cases[] = {
        {"a repeat 5 ms after the first send is a second exchange",
         {{kWrite, 449, 7, 0}, {kWrite, 449, 7, 5}}, Repeats::AfterTheReplyWindow, {{449, 1}, {449, 1}}},
        {"a repeat after the reply window is one exchange of two attempts",
         {{kWrite, 449, 7, 0}, {kWrite, 449, 7, 200}}, Repeats::AfterTheReplyWindow, {{449, 2}}},
        {"a millisecond short of the window, as the program's tick measures it, is a retry",
         {{kRead, 441, 0, 0}, {kRead, 441, 0, 199}}, Repeats::AfterTheReplyWindow, {{441, 2}}},
        {"two milliseconds short of it is not",
         {{kRead, 441, 0, 0}, {kRead, 441, 0, 198}}, Repeats::AfterTheReplyWindow, {{441, 1}, {441, 1}}},
        {"a fourth identical frame starts a new exchange",
         {{kRead, 441, 0, 0}, {kRead, 441, 0, 200}, {kRead, 441, 0, 400}, {kRead, 441, 0, 600}},
         Repeats::AfterTheReplyWindow, {{441, 3}, {441, 1}}},
        {"the same cell with other data is another exchange",
         {{kWrite, 449, 7, 0}, {kWrite, 449, 5, 300}}, Repeats::AfterTheReplyWindow, {{449, 1}, {449, 1}}},
        {"a frame between makes the repeat an exchange of its own",
         {{kRead, 441, 0, 0}, {kRead, 6, 0, 100}, {kRead, 441, 0, 300}}, Repeats::AfterTheReplyWindow,
         {{441, 1}, {6, 1}, {441, 1}}},
        {"a repeat at once after a wrong reply is a retry when the test says so",
         {{kRead, 441, 0, 0}, {kRead, 441, 0, 3}, {kRead, 441, 0, 6}}, Repeats::AtOnceToo, {{441, 3}}},
    };
    for (const ExchangesCase& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(seen(exchanges(logOf(c.log), c.repeats)), c.exchanges);
    }

    // The times that count are the program's: a loaded line may hand a retry over together
    // with the first attempt, or a second send long after it.
    const auto at = [](int ms) { return ecusim::Clock::time_point{} + std::chrono::milliseconds(ms); };
    std::vector<Request> bunched = logOf({{kRead, 4, 0, 0}, {kRead, 4, 0, 250}});
    // Both frames arrive at 600 ms but were written 250 ms apart, so they remain one exchange of
    // two attempts. Grouping by arrival would see a gap of 0 and split them.
    bunched[0].arrival = bunched[1].arrival = at(600);
    EXPECT_EQ(seen(exchanges(bunched)), (std::vector<Seen>{{4, 2}}));
    std::vector<Request> spread = logOf({{kRead, 4, 0, 0}, {kRead, 4, 0, 5}});
    // The reverse: arrivals at 40 and 700 ms look like a retry, but the writes are 5 ms apart and
    // stay two exchanges.
    spread[1].arrival = at(700);
    EXPECT_EQ(seen(exchanges(spread)), (std::vector<Seen>{{4, 1}, {4, 1}}));
}

TEST(FrameLog, WritesOfKeepEveryWriteOnceWithItsData)
{
    const auto log = logOf({{kRead, 449, 0, 0},
                            {kWrite, 449, 7, 10},
                            {kWrite, 449, 7, 210},  // its retry
                            {kWrite, 449, 7, 215},  // written again by the program
                            {kWrite, 422, 0x134, 230}});
    // Four write frames give three entries: the one at 210 comes 200 ms after the first and is
    // dropped as its retry, the one at 215 follows by 5 ms and counts, and the read isn't listed.
    EXPECT_EQ(writesOf(log), (CellWrites{{449, 7}, {449, 7}, {422, 0x134}}));
}

struct SameCase {
    const char* name;
    std::vector<At> log;
    std::vector<int> expected;  // cells, one per exchange
    // One number for each expected exchange, or empty when the number of attempts doesn't matter.
    std::vector<int> attempts;
    bool same;
};

// The expected cells settle an unclear repeat: two equal frames 220 ms apart pass as two exchanges
// when two are expected, though they would otherwise count as one with a retry. At 4 ms apart they
// are two, and a single expected exchange doesn't match.
TEST(FrameLog, SameExchangesReportsAMissingOrDoubledFrame)
{
    const SameCase cases[] = {
        {"the expected exchanges", {{kRead, 442, 0, 0}, {kRead, 449, 0, 3}, {kRead, 451, 0, 6}}, {442, 449, 451}, {}, true},
        {"a missing write", {{kRead, 442, 0, 0}, {kRead, 451, 0, 6}}, {442, 449, 451}, {}, false},
        {"a missing last frame", {{kRead, 442, 0, 0}, {kRead, 449, 0, 3}}, {442, 449, 451}, {}, false},
        {"a frame too many", {{kRead, 442, 0, 0}, {kRead, 449, 0, 3}, {kRead, 451, 0, 6}, {kRead, 422, 0, 9}},
         {442, 449, 451}, {}, false},
        {"a frame sent twice at once", {{kWrite, 449, 7, 0}, {kWrite, 449, 7, 4}}, {449}, {}, false},
        {"a retry is one exchange", {{kWrite, 449, 7, 0}, {kWrite, 449, 7, 201}}, {449}, {}, true},
        {"one expected twice, sent twice at once", {{kWrite, 449, 7, 0}, {kWrite, 449, 7, 4}}, {449, 449}, {}, true},
        {"one expected twice, a reply window apart: either reading holds",
         {{kWrite, 449, 7, 0}, {kWrite, 449, 7, 220}}, {449, 449}, {}, true},
        {"one expected twice, sent once", {{kWrite, 449, 7, 0}}, {449, 449}, {}, false},
        {"three attempts as asked", {{kRead, 441, 0, 0}, {kRead, 441, 0, 200}, {kRead, 441, 0, 400}}, {441}, {3}, true},
        {"two attempts where three were asked", {{kRead, 441, 0, 0}, {kRead, 441, 0, 200}}, {441}, {3}, false},
        {"one attempt where it had to be one", {{kRead, 441, 0, 0}}, {441}, {1}, true},
        {"a retry where only one attempt was allowed", {{kRead, 441, 0, 0}, {kRead, 441, 0, 200}}, {441}, {1}, false},
        {"an empty log where nothing was expected", {}, {}, {}, true},
    };
    for (const SameCase& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(static_cast<bool>(sameExchanges(logOf(c.log), cellOf, c.expected, c.attempts)), c.same);
    }
}

TEST(FrameLog, AFailedComparisonShowsWhatTheEcuReceived)
{
    // The second write comes 5 ms after the first, too soon for a retry, so one expected exchange
    // meets two received. The message has to show both lists and the gap, from which a reader can
    // tell a doubled send from a retry.
    const auto result = sameExchanges(logOf({{kWrite, 449, 7, 0}, {kWrite, 449, 7, 5}}), cellOf, std::vector<int>{449});
    ASSERT_FALSE(result);
    const std::string message = result.message();
    EXPECT_NE(message.find("expected exchanges { 449 }"), std::string::npos) << message;
    EXPECT_NE(message.find("the ECU received { 449, 449 } with attempts { 1, 1 }"), std::string::npos) << message;
    EXPECT_NE(message.find("the same frame again, written 5 ms after"), std::string::npos) << message;

    // A number of attempts for each expected exchange, or none at all.
    EXPECT_FALSE(sameExchanges(logOf({{kRead, 441, 0, 0}}), cellOf, std::vector<int>{441}, {1, 1}));
}

}  // namespace
}  // namespace velmaro::test
