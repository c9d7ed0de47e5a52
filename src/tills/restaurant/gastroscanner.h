#pragma once

#include <QObject>
#include <QString>
#include <functional>

// The scanner's keyboard watch (`wa_tastatur2`): while it runs, every key pressed in any window of the
// program is reported by its key name, so a scanner that sends F4 before its code reaches the till's barcode
// field wherever the focus was. Only the program's own windows are seen: the desktop gives no program the
// keys of another, so the watch listens to the program's events instead of a system-wide hook.
class TGastroScannerWatch : public QObject {
public:
    explicit TGastroScannerWatch(QObject* parent = nullptr);
    ~TGastroScannerWatch() override;

    // Called once per key press with its key name ("F1" .. "F24", else the key's text).
    std::function<void(const QString& tastenname)> KeyNative;

    void Start();
    void Stop();
    bool Aktiv() const { return m_aktiv; }

protected:
    bool eventFilter(QObject* ziel, QEvent* e) override;

private:
    bool m_aktiv = false;
};

// The key name the watch reports for a Qt key: "F1" .. "F24" for the function keys.
QString ScannerTastenname(int key, const QString& text);
