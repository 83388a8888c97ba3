// The searches promise to allocate nothing: every allocation of the program is counted while a
// search runs.
#include "geometry/arcs.h"
#include "geometry/intersection.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cstdlib>
#include <new>

namespace {

std::atomic<bool> counting{false};
std::atomic<int> allocations{0};

// Counts the allocations made while `run` executes.
template <typename F>
int AllocationsDuring(F&& run) {
    allocations = 0;
    counting = true;
    run();
    counting = false;
    return allocations;
}

}  // namespace

// The replacement pairs malloc with free on purpose; the optimiser sees through operator new and
// would otherwise warn about the mismatch it cannot tell is intended.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wmismatched-new-delete"
void* operator new(std::size_t size) {
    if (counting) ++allocations;
    if (void* p = std::malloc(size == 0 ? 1 : size)) return p;
    throw std::bad_alloc();
}
void operator delete(void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }
#pragma GCC diagnostic pop

namespace {

using geometry::CubicSegment;
using geometry::MakeCubic;

TEST(NoAllocation, IntersectCurvesCrossingAndIdentical) {
    const CubicSegment a = MakeCubic({0, 0}, {30, 60}, {70, -20}, {100, 40});
    const CubicSegment b = MakeCubic({0, 40}, {40, -30}, {60, 70}, {100, 0});
    int reported = 0;
    const auto sink = [&](double, double) { ++reported; };
    EXPECT_EQ(AllocationsDuring([&] { geometry::IntersectCurves(a, b, sink); }), 0);
    EXPECT_GT(reported, 0);
    EXPECT_EQ(AllocationsDuring([&] { geometry::IntersectCurves(a, a, sink); }), 0);
}

TEST(NoAllocation, FindSelfIntersections) {
    const CubicSegment loop = MakeCubic({0, 0}, {15, 10}, {-5, 10}, {10, 0});
    int reported = 0;
    EXPECT_EQ(AllocationsDuring([&] { geometry::FindSelfIntersections(loop, [&](double, double) { ++reported; }); }),
              0);
    EXPECT_GT(reported, 0);
}

TEST(NoAllocation, ArcToCubicsWithAPlainReceiver) {
    double length = 0;
    const auto receiver = [&](const CubicSegment& c) { length += geometry::Distance(c.p0, c.p3); };
    EXPECT_EQ(AllocationsDuring([&] {
                  geometry::ArcToCubics({0, 0}, 5, 0, 5, geometry::ArcDirection::Clockwise, receiver);
              }),
              0);
    EXPECT_GT(length, 0);
}

TEST(NoAllocation, TheCounterSeesAllocations) {
    // Stored through a volatile pointer so the compiler cannot leave the allocation out.
    static int* volatile kept = nullptr;
    EXPECT_EQ(AllocationsDuring([] { kept = new int(3); }), 1);
    delete kept;
}

}  // namespace
