#pragma once

#include <QDir>
#include <QLockFile>
#include <QString>

#include <memory>

// The SQL console's login on a server is one per database ("<database>_konsole") and is made anew at the
// console's first select. Tests of other processes share the test database (each in a schema of its own),
// so two of them would drop each other's login mid-read: the tests that run the console on a server take
// this machine-wide lock for their whole run.
inline std::unique_ptr<QLockFile> KonsolenLoginSperre() {
    auto sperre = std::make_unique<QLockFile>(QDir::temp().filePath(QStringLiteral("rv_test_konsolenlogin.lock")));
    sperre->setStaleLockTime(0);  // held by a test process as long as it lives; a crashed one's lock is stale at once
    sperre->lock();
    return sperre;
}
