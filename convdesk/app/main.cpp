// ConvDesk: the unit-conversion handbook.

#include "SessionBus.h"
#include "Startup.h"
#include "TApplication.h"
#include "UntException.h"

int main(int argc, char **argv) {
    metrivo::app::SkipSessionBusAutolaunch();
    metrivo::TApplication app(argc, argv);
    // Installed before anything of the start-up runs, so that every failure is logged.
    metrivo::app::ExceptionHandlerScope exceptionHandler(app);
    return metrivo::app::RunStartup(app);
}
