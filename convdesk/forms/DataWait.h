#pragma once

#include <functional>

namespace metrivo {

// The data module may still be opening on a worker thread while the main window builds its
// widgets: the window calls AwaitData before its first use of the data. The wait runs once,
// on the main thread, and throws what the opening threw. Without a wait set it does nothing.
void SetDataWait(std::function<void()> wait);
void AwaitData();

} // namespace metrivo
