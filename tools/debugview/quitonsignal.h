#pragma once
// Ends the event loop on SIGINT and SIGTERM, so the viewer closes normally and its socket
// file is removed. SIGPIPE is ignored: a closed standard output must not end the viewer.

class QCoreApplication;

namespace pakscope::debugview {

void QuitOnTerminationSignals(QCoreApplication& app);

}  // namespace pakscope::debugview
