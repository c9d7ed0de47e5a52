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

// Forms of other subsystems that a command opens on demand (a new instance each time). The subsystem that owns
// the form registers an opener under the form's class name; `page` names the tab to show, when the command
// asks for one. The main window therefore never includes a form of a later subsystem.
using FormOpener = std::function<void(const QString& page)>;
void RegisterFormOpener(const QString& formClass, FormOpener opener);
bool HasFormOpener(const QString& formClass);
// Opens the form; false when no subsystem has registered it (the function is not available in this build).
bool OpenRegisteredForm(const QString& formClass, const QString& page = QString());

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
