#pragma once

#include "core/ui/formstorage.h"
#include "tills/rules/kasseneinstellungen.h"

#include <QSettings>
#include <memory>

// The settings store of the retail till (FormStorage1): the till's settings in its section of the settings
// store ("Einstellungen.ini" in portable mode, where ApplyIniPlacement points it), its secrets in the secret
// store, and the window's placement. The till loads and keeps it itself, at the moments its rules name.
class TKassenspeicher : public TFormPlacement {
    Q_OBJECT
public:
    explicit TKassenspeicher(QWidget* form);

    std::unique_ptr<QSettings> Speicher() const { return Store(); }
    // The stored settings; damaged values take their defaults (see LadeKassenEinstellungen).
    TKassenEinstellungen Lesen(QStringList* beschaedigt = nullptr) const;
    // Keeps the settings (secrets apart: see SpeichereKassenGeheimnisse).
    void Schreiben(const TKassenEinstellungen& e) const;
};
