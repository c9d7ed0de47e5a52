#pragma once

#include <QList>
#include <QObject>
#include <QPointer>
#include <QString>
#include <functional>
#include <memory>
#include <type_traits>

class QLockFile;

// Forms and data modules that exist for the whole run are created at start-up in a fixed order. Each
// subsystem registers a factory under the instance name; the program block creates them in its order.
using InstanceFactory = std::function<QObject*()>;

void RegisterInstance(const QString& instanceName, InstanceFactory factory);
// A factory of an instance definition (RV_INSTANZ); it survives ClearInstances.
void RegisterBuiltinInstance(const QString& instanceName, InstanceFactory factory);
bool HasInstanceFactory(const QString& instanceName);
// Creates the instance through its factory and keeps it under its name; nullptr when none is registered.
QObject* CreateRegisteredInstance(const QString& instanceName);
// The instance created under that name, or nullptr.
QObject* Instance(const QString& instanceName);
// The single instance behind `instanz`, made through its factory when the start-up has not made it yet (a
// routine called early); ETestException "Das Datenmodul <name> ist nicht vorhanden." when it cannot be made.
[[noreturn]] void ModulFehlt(const char* name);
template <class T>
T& ModulInstanz(QPointer<T>& instanz, const char* name) {
    if (!instanz)
        CreateRegisteredInstance(QString::fromLatin1(name));
    if (!instanz)
        ModulFehlt(name);
    return *instanz;
}
// The living created instances in creation order.
QList<QObject*> CreatedInstances();
// The first living created instance of type T, or nullptr.
template <class T>
T* Instance() {
    for (QObject* o : CreatedInstances())
        if (auto* t = qobject_cast<T*>(o))
            return t;
    return nullptr;
}
// The registry owns what it created: deletes every living instance once, in reverse creation order (the
// main window last of all, since it was created first). Runs before the application object ends.
void DestroyInstances();
// Forgets every created instance without deleting it and, when asked, every factory registered at run time,
// every opener, list loader and till launcher (tests); the instance definitions' own factories stay.
void ClearInstances(bool factoriesToo = false);

// One line defines a form's or data module's single instance and registers its factory:
//
//     RV_INSTANZ(Tdm_lieferscheine, dm_lieferscheine);      // in dm_lieferscheine.cpp
//     extern QPointer<Tdm_lieferscheine> dm_lieferscheine;  // in dm_lieferscheine.h
//
// The pointer clears itself when the object is deleted, whoever deletes it. The factory (only for types
// that can be built without arguments) makes the object and points the instance at it; the program block
// creates the start-up instances through it in its fixed order, others are created on demand. Forms built
// with arguments set the pointer themselves in their constructor.
template <class T>
bool RegisterInstanz(const char* name, QPointer<T>* slot) {
    if constexpr (std::is_default_constructible_v<T>) {
        RegisterBuiltinInstance(QString::fromLatin1(name), [slot] {
            auto* object = new T();
            *slot = object;
            return static_cast<QObject*>(object);
        });
    }
    return true;
}

#define RV_INSTANZ(Typ, name)                                                                                  \
    QPointer<Typ> name;                                                                                        \
    [[maybe_unused]] static const bool rv_instanz_registriert_##name = RegisterInstanz<Typ>(#name, &name)

// Forms of other subsystems that a command opens on demand (a new instance each time). The subsystem that owns
// the form registers an opener under the form's class name; `page` names the tab to show, when the command
// asks for one; the page "modal" asks for the form shown modally, so the opener returns when it is closed
// (a till opening the layout editor). The main window therefore never includes a form of a later subsystem.
using FormOpener = std::function<void(const QString& page)>;
void RegisterFormOpener(const QString& formClass, FormOpener opener);
bool HasFormOpener(const QString& formClass);
// Opens the form; false when no subsystem has registered it (the function is not available in this build).
bool OpenRegisteredForm(const QString& formClass, const QString& page = QString());

// The article lists that the start-up loads behind its wait window, once the change stamps of the article
// and bill-of-materials tables are set. The subsystems that own a list register its loader: the article
// pick list with its bill-of-materials tab is always loaded; a list that the setting "Artikellisten ... nicht
// laden" (SkipArtikelListen) leaves out, such as the document editor's, says so, and one whose failure does
// no harm asks for its errors to be ignored.
struct TArtikellistenLader {
    std::function<void()> Laden;
    bool FolgtSkipArtikelListen = false;  // true: not loaded while SkipArtikelListen is set
    bool FehlerIgnorieren = false;
};
void RegisterArtikellistenLader(const QString& name, TArtikellistenLader lader);
// Runs the loaders in the order they were registered; an error of a loader that does not ignore it stops
// the run and reaches the caller.
void RunArtikellistenLader(bool skipArtikelListen);

// The tills. The commands "Shop-Kasse" and "Gastro-Kasse" open a till through its launcher; at the end of
// the start-up the program opens a till by itself when the settings ask for it, and tells the launcher so:
// the employee login then shows the opening-cash panel (cash book kept, cash level 0) or else the line
// "Kassenstand: ..." of the cash book, a full-screen till is centred on the desktop, and the restaurant
// writes the logged-in employee into the floor plan's employee field. The till subsystems register them.
enum class TKasse { Shop, Gastro };
struct TKassenAufruf {
    bool Automatisch = false;  // opened by the start-up, not by a command
};
using TKassenStarter = std::function<void(const TKassenAufruf& aufruf)>;
void RegisterKassenStarter(TKasse kasse, TKassenStarter starter);
bool HasKassenStarter(TKasse kasse);
// Opens the till through its launcher; false when no till of that kind is part of this build.
bool StarteKasse(TKasse kasse, const TKassenAufruf& aufruf = {});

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
