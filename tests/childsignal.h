#pragma once
// For tests that stop the real pakscope-cli in a child process with a signal: a stream that
// takes long to inflate, a wait for what the child does on disk (inotify, never a sleep), and
// the stop itself.

#include "fixtures.h"
#include "gzipbridge/engine.h"

#include <gtest/gtest.h>

#include <QProcess>

#include <poll.h>
#include <sys/inotify.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <string>
#include <vector>

namespace childsignal {

// A gzip stream of `mebibytes` MiB of zeros in members of 64 MiB: a few megabytes stored.
inline fixtures::Bytes zeroBomb(std::size_t mebibytes) {
    static const fixtures::Bytes member =
        pakscope::GzipBytes(fixtures::Bytes(std::size_t(64) << 20, 0));
    return fixtures::repeatedMember(member, mebibytes / 64);
}

// Waits for the next inotify events on `watch`; the names they carry ("" for the watched item
// itself), or nothing after a long bound.
inline std::vector<std::string> nextEvents(int watch) {
    std::vector<std::string> names;
    alignas(inotify_event) char events[4096];
    for (;;) {
        pollfd p{watch, POLLIN, 0};
        const int n = ::poll(&p, 1, 60000);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return names;
        break;
    }
    for (ssize_t got = ::read(watch, events, sizeof events); got > 0;
         got = ::read(watch, events, sizeof events))
        for (char* e = events; e < events + got;) {
            const auto* event = reinterpret_cast<inotify_event*>(e);
            names.push_back(event->len ? std::string(event->name) : std::string());
            e += sizeof(inotify_event) + event->len;
        }
    return names;
}

// Sends SIGTERM and expects the program to die by it, within a long bound.
inline void terminateAndExpectDeathBySignal(QProcess& cli) {
    cli.terminate();
    if (!cli.waitForFinished(120000)) {
        cli.kill();
        cli.waitForFinished(-1);
        ADD_FAILURE() << "still running long after SIGTERM";
        return;
    }
    EXPECT_EQ(cli.exitStatus(), QProcess::CrashExit) << "did not die by the signal";
    EXPECT_EQ(cli.exitCode(), SIGTERM);
}

}  // namespace childsignal
