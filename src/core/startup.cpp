#include "core/startup.h"

#include "core/exceptions.h"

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
// The factories of the instance definitions themselves (RV_INSTANZ, registered while the program loads);
// a reset of the registry returns to them.
QHash<QString, InstanceFactory>& BuiltinFactories() {
    static QHash<QString, InstanceFactory> f;
    return f;
}
// Creation order matters for the deletion at the end of the run.
struct TCreated {
    QString name;
    QPointer<QObject> object;
};
QList<TCreated>& Created() {
    static QList<TCreated> c;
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

void ModulFehlt(const char* name) {
    throw ETestException(QStringLiteral("Das Datenmodul %1 ist nicht vorhanden.").arg(QString::fromLatin1(name)));
}

QObject* CreateRegisteredInstance(const QString& instanceName) {
    auto it = Factories().constFind(instanceName);
    if (it == Factories().constEnd())
        return nullptr;
    QObject* obj = (*it)();
    if (obj && obj->objectName().isEmpty())
        obj->setObjectName(instanceName);
    Created().append({instanceName, obj});
    return obj;
}

QObject* Instance(const QString& instanceName) {
    for (auto it = Created().crbegin(); it != Created().crend(); ++it)
        if (it->name == instanceName && it->object)
            return it->object.data();
    return nullptr;
}

QList<QObject*> CreatedInstances() {
    QList<QObject*> list;
    for (const TCreated& c : Created())
        if (c.object)
            list.append(c.object.data());
    return list;
}

void DestroyInstances() {
    // Taken out first, so a destructor that asks the registry sees a consistent state.
    QList<TCreated> created;
    created.swap(Created());
    for (auto it = created.rbegin(); it != created.rend(); ++it)
        delete it->object.data();  // a QPointer already cleared by an earlier deletion gives nullptr
}

void RegisterBuiltinInstance(const QString& instanceName, InstanceFactory factory) {
    BuiltinFactories().insert(instanceName, factory);
    Factories().insert(instanceName, std::move(factory));
}

namespace {
QList<QPair<QString, TArtikellistenLader>>& ListenLader() {
    static QList<QPair<QString, TArtikellistenLader>> lader;
    return lader;
}
QHash<int, TKassenStarter>& KassenStarter() {
    static QHash<int, TKassenStarter> starter;
    return starter;
}
} // namespace

void RegisterArtikellistenLader(const QString& name, TArtikellistenLader lader) {
    for (auto& [n, l] : ListenLader())
        if (n == name) {
            l = std::move(lader);
            return;
        }
    ListenLader().append({name, std::move(lader)});
}

void RunArtikellistenLader(bool skipArtikelListen) {
    for (const auto& [name, lader] : ListenLader()) {
        if (!lader.Laden || (skipArtikelListen && lader.FolgtSkipArtikelListen))
            continue;
        if (!lader.FehlerIgnorieren) {
            lader.Laden();
            continue;
        }
        try {
            lader.Laden();
        } catch (...) {
        }
    }
}

void RegisterKassenStarter(TKasse kasse, TKassenStarter starter) {
    if (starter)
        KassenStarter().insert(int(kasse), std::move(starter));
    else
        KassenStarter().remove(int(kasse));
}

bool HasKassenStarter(TKasse kasse) { return KassenStarter().contains(int(kasse)); }

bool StarteKasse(TKasse kasse, const TKassenAufruf& aufruf) {
    const auto it = KassenStarter().constFind(int(kasse));
    if (it == KassenStarter().cend())
        return false;
    const TKassenStarter starter = *it;  // a launcher may register another while it runs
    starter(aufruf);
    return true;
}

void ClearInstances(bool factoriesToo) {
    Created().clear();
    if (factoriesToo) {
        Factories() = BuiltinFactories();
        Openers().clear();
        ListenLader().clear();
        KassenStarter().clear();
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
