#pragma once

#include "core/settingsstore.h"

#include <QObject>
#include <QString>
#include <QStringList>
#include <memory>

class QSettings;
class QWidget;


// Keeps a form's placement (position, size, maximised state) in the settings store, one section per form
// class. An active storage restores the placement when its form is shown for the first time, unless Load
// ran before, and stores it whenever the form closes (is hidden), so a form only has to create it.
class TFormPlacement : public QObject {
    Q_OBJECT
public:
    explicit TFormPlacement(QWidget* form, const QString& objectName = QString());

    QString IniFileName;
    bool UseRegistry = true;
    QString IniSection;  // empty: the owning form's class name
    bool Active = true;  // inactive storages neither load nor save by themselves
    // False for a holder of another form's values (the till settings): it keeps the named properties only
    // and never writes its own geometry over the placement of the form it stands for.
    bool StorePlacement = true;

    QString Section() const;
    // Both restore, or store, everything the storage keeps.
    virtual void Load();
    virtual void Save();
    // The placement alone; false when none was stored yet (the form keeps its own place).
    bool RestorePlacement();
    void SavePlacement();
    // Whether the last restore found a stored placement.
    bool PlacementRestored() const { return m_restored; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    std::unique_ptr<QSettings> Store() const;
    QWidget* Form() const;

private:
    bool m_loaded = false;
    bool m_restored = false;
};

// Keeps named control properties ("cb_abfragen.checked") besides the placement.
class TFormStorage : public TFormPlacement {
    Q_OBJECT
public:
    explicit TFormStorage(QWidget* form, const QString& objectName = QString());

    QStringList StoredProps;
    // Named properties that are secrets (a waiter key's number, which unlocks the plan as that waiter): kept
    // in the secret store under "<section>/<entry>", never in the settings; a value an older version left in
    // the settings moves into the secret store at the next load.
    QStringList SecretProps;

    void Load() override;
    void Save() override;
};

// Points every TFormPlacement and TFormStorage of the form at "<program folder>Einstellungen.ini" and
// switches its registry use off. Callers test CommandLineIniMode first.
void ApplyIniPlacement(QWidget* form);
