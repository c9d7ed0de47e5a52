#include "core/startup.h"

#include <QDir>
#include <QHash>
#include <QLockFile>
#include <QPointer>
#include <unistd.h>

namespace {
QHash<QString, InstanceFactory>& Factories() {
    static QHash<QString, InstanceFactory> f;
    return f;
}
QHash<QString, QPointer<QObject>>& Created() {
    static QHash<QString, QPointer<QObject>> c;
    return c;
}
QHash<QString, FormOpener>& Openers() {
    static QHash<QString, FormOpener> o;
    return o;
}
} // namespace

void RegisterFormOpener(const QString& formClass, FormOpener opener) { Openers().insert(formClass, std::move(opener)); }

bool HasFormOpener(const QString& formClass) { return Openers().contains(formClass); }

bool OpenRegisteredForm(const QString& formClass, const QString& page) {
    auto it = Openers().constFind(formClass);
    if (it == Openers().constEnd())
        return false;
    (*it)(page);
    return true;
}

void RegisterInstance(const QString& instanceName, InstanceFactory factory) {
    Factories().insert(instanceName, std::move(factory));
}

bool HasInstanceFactory(const QString& instanceName) { return Factories().contains(instanceName); }

QObject* CreateRegisteredInstance(const QString& instanceName) {
    auto it = Factories().constFind(instanceName);
    if (it == Factories().constEnd())
        return nullptr;
    QObject* obj = (*it)();
    if (obj && obj->objectName().isEmpty())
        obj->setObjectName(instanceName);
    Created().insert(instanceName, obj);
    return obj;
}

QObject* Instance(const QString& instanceName) { return Created().value(instanceName).data(); }

void ClearInstances(bool factoriesToo) {
    Created().clear();
    if (factoriesToo) {
        Factories().clear();
        Openers().clear();
    }
}

TSingleInstance::TSingleInstance(const QString& productTag) : m_tag(productTag) {}

TSingleInstance::~TSingleInstance() = default;

QString TSingleInstance::LockPath() const {
    return QDir::tempPath() + QStringLiteral("/%1-%2.lock").arg(m_tag).arg(static_cast<qulonglong>(getuid()));
}

bool TSingleInstance::Acquire() {
    m_lock = std::make_unique<QLockFile>(LockPath());
    // Held for the whole run: only a dead owner makes the lock stale, never its age.
    m_lock->setStaleLockTime(0);
    // tryLock removes a lock whose owner process is gone (a crash or SIGKILL), so that never blocks.
    if (m_lock->tryLock(0))
        return true;
    m_lock.reset();
    return false;
}
