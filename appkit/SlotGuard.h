#pragma once
// The one way a slot or event handler meets an exception. Qt leaves an exception that
// unwinds through its signal or event delivery undefined (and the objects it skips leak),
// so every handler is run through Guarded at its own boundary and the error goes to the
// application-wide handler: the same box and the same Error.log record as before.
// TApplication::notify keeps its catch only as a last resort.

#include "Exceptions.h"
#include "TApplication.h"

#include <exception>
#include <utility>

namespace metrivo {

// Runs handler; an exception it throws is reported on behalf of sender and goes no further.
template <typename Handler> void Guarded(QObject *sender, Handler &&handler) noexcept {
    try {
        std::forward<Handler>(handler)();
    } catch (const std::exception &e) {
        ReportException(sender, e);
    } catch (...) {
        ReportException(sender, Exception("Unknown exception"));
    }
}

// A functor for connect() that runs a parameterless member slot through Guarded, e.g.
// connect(button, &QPushButton::clicked, this, GuardedSlot(this, &TFormJe::BitBtn1Click));
// The signal's arguments are dropped: every handler of ours reads its state from the widgets.
template <typename Receiver> auto GuardedSlot(Receiver *receiver, void (Receiver::*slot)()) {
    return [receiver, slot] { Guarded(receiver, [&] { (receiver->*slot)(); }); };
}

} // namespace metrivo
