#pragma once

#include <QObject>
#include <QString>
#include <functional>

// The keyboard watch of the floor plan (`wa_tastatur`): sees every key of the program's windows before they
// do and names it as a key reader's driver does, without taking it from them. A key reader that types as a
// keyboard is read through it.
class TTastaturWache : public QObject {
    Q_OBJECT
public:
    using TMeldung = std::function<void(const QString& name, bool gedrueckt)>;
    explicit TTastaturWache(TMeldung meldung, QObject* parent = nullptr);
    ~TTastaturWache() override;

    void Start();
    void Stop();
    bool Laeuft() const { return m_laeuft; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    TMeldung m_meldung;
    bool m_laeuft = false;
};

// The key's name: the character of a character key (a capital for a letter), else a word such as "ENTER" or
// "SHIFT".
QString TastenName(int key);
