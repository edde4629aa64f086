#include "DataWait.h"

#include <utility>

namespace metrivo {

namespace {
std::function<void()> &Pending() {
    static std::function<void()> wait;
    return wait;
}
} // namespace

void SetDataWait(std::function<void()> wait) {
    Pending() = std::move(wait);
}

void AwaitData() {
    // Cleared first: a wait that throws is not run a second time.
    const std::function<void()> wait = std::exchange(Pending(), {});
    if (wait)
        wait();
}

} // namespace metrivo
