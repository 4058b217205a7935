/*
 * Checks Observable against withObservationTracking: the first closure records which properties it
 * reads, and the second runs at most once, on the first later change to any of them. Each test
 * sets up a recording, makes writes and counts handler calls. Together the cases expect that the
 * handler runs before the new value is stored, that an equal value only notifies for a shared
 * pointer or an in-place modify, that writes made while recording and writes to copies do not
 * count, and that a nested recording also registers with the outer one.
 */
#include "Observation/Observable.h"

#include <gtest/gtest.h>
#include <memory>
#include <string>
#include <vector>

namespace tarnel {
namespace {

// Counts handler calls. The returned lambda captures this, so each Counter must outlive the
// recordings it is given; here each one lives to the end of its test.
struct Counter {
    int calls = 0;
    std::function<void()> handler() {
        return [this] {
            ++calls;
        };
    }
};

TEST(ObservableTest, firstChangeOfAReadPropertyNotifiesOnceAndBeforeTheValueIsStored) {
    Observable<int> value{1};
    int seenInsideHandler = 0;
    int calls = 0;
    withObservationTracking([&] { (void)value.get(); },
                            [&] {
                                ++calls;
                                // The handler reads 1, not 2, which shows it runs before the write
                                // is stored. The later set to 3 does not call it again because the
                                // recording is already spent.
                                seenInsideHandler = value.get();
                            });
    value.set(2);
    value.set(3);
    EXPECT_EQ(calls, 1);
    EXPECT_EQ(seenInsideHandler, 1);
    EXPECT_EQ(value.get(), 3);
}

TEST(ObservableTest, writeNotifiesOnlyWhenTheValueChanges) {
    Observable<std::string> text{"a"};
    Counter counter;
    withObservationTracking([&] { (void)text.get(); }, counter.handler());
    // Setting an equal string must not notify; only the change to "b" counts.
    text.set("a");
    EXPECT_EQ(counter.calls, 0);
    text.set("b");
    EXPECT_EQ(counter.calls, 1);
}

TEST(ObservableTest, objectReferencesAndInPlaceChangesAlwaysNotify) {
    auto object = std::make_shared<int>(1);
    Observable<std::shared_ptr<int>> reference{object};
    Observable<std::vector<int>> list{{1, 2}};
    Counter referenceCounter;
    Counter listCounter;
    withObservationTracking([&] { (void)reference.get(); }, referenceCounter.handler());
    withObservationTracking([&] { (void)list.get(); }, listCounter.handler());

    // The same pointer is stored again, yet the test expects a call.
    reference.set(object);
    // Even an empty in-place modify is expected to notify.
    list.modify([](std::vector<int>&) {});

    EXPECT_EQ(referenceCounter.calls, 1);
    EXPECT_EQ(listCounter.calls, 1);
}

TEST(ObservableTest, propertiesNotReadDoNotNotify) {
    Observable<int> read{0};
    Observable<int> unread{0};
    Counter counter;
    withObservationTracking([&] { (void)read.get(); }, counter.handler());
    unread.set(5);
    EXPECT_EQ(counter.calls, 0);
}

TEST(ObservableTest, anyOfSeveralReadPropertiesFiresTheRecordingOnce) {
    Observable<int> first{0};
    Observable<int> second{0};
    Counter counter;
    withObservationTracking(
        [&] {
            (void)first.get();
            (void)second.get();
            (void)first.get();
        },
        counter.handler());
    // Three writes to two read properties give one call. The first write spends the recording, and
    // reading first twice does not add a second registration.
    second.set(1);
    first.set(1);
    second.set(2);
    EXPECT_EQ(counter.calls, 1);
}

TEST(ObservableTest, writesMadeByTheTrackedCodeItselfDoNotCount) {
    Observable<int> value{0};
    Counter counter;
    // The tracked code reads value and then writes it while the recording is taken. That write
    // must not fire the handler, but the later set to 10 does.
    withObservationTracking([&] { value.set(value.get() + 1); }, counter.handler());
    EXPECT_EQ(counter.calls, 0);
    value.set(10);
    EXPECT_EQ(counter.calls, 1);
}

TEST(ObservableTest, nestedTrackingAlsoCountsForTheOuterRecording) {
    Observable<int> inner{0};
    Counter outerCounter;
    Counter innerCounter;
    // Only the inner closure reads inner, yet both the inner and the outer handler fire once on
    // the write.
    withObservationTracking(
        [&] { withObservationTracking([&] { (void)inner.get(); }, innerCounter.handler()); },
        outerCounter.handler());
    inner.set(1);
    EXPECT_EQ(innerCounter.calls, 1);
    EXPECT_EQ(outerCounter.calls, 1);
}

TEST(ObservableTest, handlerMayTrackAgainAndWriteInsideTheNotification) {
    Observable<int> value{0};
    Observable<int> other{0};
    int calls = 0;
    // The handler starts a fresh recording from inside the notification and also writes other. Two
    // writes to value then give two calls, and other ends at 2.
    std::function<void()> track = [&] {
        withObservationTracking([&] { (void)value.get(); },
                                [&] {
                                    ++calls;
                                    other.set(other.get() + 1);
                                    track();
                                });
    };
    track();
    value.set(1);
    value.set(2);
    EXPECT_EQ(calls, 2);
    EXPECT_EQ(other.get(), 2);
}

TEST(ObservableTest, aCopyStartsWithoutObservers) {
    Observable<int> original{1};
    Counter counter;
    withObservationTracking([&] { (void)original.get(); }, counter.handler());
    // The copy shares no observers with original, and writing the copy leaves original at 1.
    Observable<int> copy = original;
    copy.set(2);
    EXPECT_EQ(counter.calls, 0);
    EXPECT_EQ(original.get(), 1);
}

TEST(ObservableTest, untrackedReadsRecordNothing) {
    Observable<int> value{0};
    (void)value.get();
    Counter counter;
    // The read made before tracking began must not leak into this empty recording.
    withObservationTracking([] {}, counter.handler());
    value.set(1);
    EXPECT_EQ(counter.calls, 0);
}

} // namespace
} // namespace tarnel
