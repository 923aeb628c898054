/*
 * Tests zK_Mediator dispatch with a Recorder listener that logs each message id and can run a hook
 * from inside the call, so a test can change registrations mid-broadcast. The tests cover a
 * listener added during a broadcast, a destroyed listener being dropped from all its ids, Unlisten
 * with duplicate entries, and ReportError delivering formatted text to each zk_test::ErrorLog.
 */
#include "engine/frame/mediator.h"
#include "tests/support/error_log.h"

#include <functional>
#include <gtest/gtest.h>
#include <vector>

namespace {
struct Recorder : zK_Listener
{
    // Ids in delivery order; a test compares the whole vector, so an extra or repeated delivery
    // fails it.
    std::vector<int> seen;
    // Runs after the id is recorded, so the hook already sees the current message in seen.
    std::function<void()> onMessage;
    void OnMessage(int id, void*) override
    {
        seen.push_back(id);
        if (onMessage)
            onMessage();
    }
};
} // namespace

TEST(Mediator, ListenerAddedDuringBroadcastIsCalledInThatBroadcast)
{
    zK_Mediator mediator;
    Recorder first, late;
    // The size check makes only first's first call register late, so late is added once even if
    // first were called again.
    first.onMessage = [&] {
        if (first.seen.size() == 1)
            mediator.Listen(7, &late);
    };
    mediator.Listen(7, &first);
    mediator.Broadcast(7, nullptr);
    EXPECT_EQ(first.seen, std::vector<int>{7});
    EXPECT_EQ(late.seen, std::vector<int>{7});
}

TEST(Mediator, DestroyedListenerLeavesEveryList)
{
    zK_Mediator mediator;
    Recorder stays;
    {
        Recorder leaves;
        mediator.Listen(3, &leaves);
        mediator.Listen(4, &leaves);
        mediator.Listen(3, &stays);
    }
    // A dangling entry would be called here and crash.
    mediator.Broadcast(3, nullptr);
    // Id 4 had only the destroyed listener, so this broadcast must find nothing to call.
    mediator.Broadcast(4, nullptr);
    EXPECT_EQ(stays.seen, std::vector<int>{3});
}

TEST(Mediator, UnlistenRemovesOnlyTheFirstEntry)
{
    zK_Mediator mediator;
    Recorder twice;
    mediator.Listen(5, &twice);
    mediator.Listen(5, &twice);
    mediator.Unlisten(5, &twice);
    mediator.Broadcast(5, nullptr);
    // Two Listen calls with the same pair make two entries; one Unlisten leaves one, giving one
    // delivery.
    EXPECT_EQ(twice.seen.size(), 1u);
}

TEST(Mediator, ReportErrorReachesEveryErrorListenerFormatted)
{
    zK_Mediator mediator;
    // Both logs must see the text, so a report goes to every error listener rather than stopping
    // at the first.
    zk_test::ErrorLog one, two;
    ReportError("Error: texture could not find \"%s\" file!", "a/b");
    EXPECT_TRUE(one.Saw("Error: texture could not find \"a/b\" file!"));
    EXPECT_TRUE(two.Saw("Error: texture could not find \"a/b\" file!"));
}
