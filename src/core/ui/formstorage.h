#pragma once

#include "core/settingsstore.h"

#include <QObject>
#include <QString>
#include <QStringList>
#include <memory>

class QSettings;
class QWidget;


// Keeps a form's placement in the settings store, one section per form class.
class TFormPlacement : public QObject {
    Q_OBJECT
public:
    explicit TFormPlacement(QWidget* form, const QString& objectName = QString());

    QString IniFileName;
    bool UseRegistry = true;
    QString IniSection;  // empty: the owning form's class name
    bool Active = true;  // inactive storages neither load nor save by themselves

    QString Section() const;
    virtual void Load();
    virtual void Save();

protected:
    std::unique_ptr<QSettings> Store() const;
    QWidget* Form() const;
};

// Keeps named control properties ("cb_abfragen.checked") besides the placement.
class TFormStorage : public TFormPlacement {
    Q_OBJECT
public:
    explicit TFormStorage(QWidget* form, const QString& objectName = QString());

    QStringList StoredProps;

    void Load() override;
    void Save() override;
};

// Points every TFormPlacement and TFormStorage of the form at "<program folder>Einstellungen.ini" and
// switches its registry use off. Callers test CommandLineIniMode first.
void ApplyIniPlacement(QWidget* form);
