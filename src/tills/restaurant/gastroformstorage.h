#pragma once

#include "core/ui/formstorage.h"

#include <QHash>
#include <functional>

// The form storage of the restaurant till (`FormStorage1`): it keeps every option of the option list under
// the till's section, by the control's name and property ("cb_plu.checked"), in the registry-like store or
// in "Einstellungen.ini" in portable mode. Restoring sets all values first, each held to its option's range,
// with the controls' signals blocked, and then lets the till apply their effects once (`Geladen`), so the
// order of the values in the store never matters. Secrets go to the secret store only.
class TGastroFormStorage : public TFormStorage {
    Q_OBJECT
public:
    explicit TGastroFormStorage(QWidget* form);

    std::function<void()> Geladen;        // after a restore: the effects of all values, once
    std::function<void()> VorSpeichern;   // before a save: state the form keeps outside its controls
    std::function<void()> SavePlacement;  // after a save (the till's save hook)

    void Load() override;
    void Save() override;

private:
    QHash<QString, QString> m_geheim;  // the secrets as last read or written, so only changes are written
};
