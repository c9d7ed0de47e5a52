#pragma once

#include <QObject>
#include <QString>
#include <functional>
#include <memory>

class QLockFile;

// Forms and data modules that exist for the whole run are created at start-up in a fixed order. Each
// subsystem registers a factory under the instance name; the program block creates them in its order.
using InstanceFactory = std::function<QObject*()>;

void RegisterInstance(const QString& instanceName, InstanceFactory factory);
bool HasInstanceFactory(const QString& instanceName);
// Creates the instance through its factory and keeps it under its name; nullptr when none is registered.
QObject* CreateRegisteredInstance(const QString& instanceName);
// The instance created under that name, or nullptr.
QObject* Instance(const QString& instanceName);
// Forgets every created instance (they are owned elsewhere) and, when asked, every factory.
void ClearInstances(bool factoriesToo = false);

// Only one copy of the program runs per user. The lock dies with its process, so a crashed run does
// not block the next start.
class TSingleInstance {
public:
    explicit TSingleInstance(const QString& productTag = QStringLiteral("tarnix"));
    ~TSingleInstance();
    bool Acquire();
    QString LockPath() const;

private:
    QString m_tag;
    std::unique_ptr<QLockFile> m_lock;
};
