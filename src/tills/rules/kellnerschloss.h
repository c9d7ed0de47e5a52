#pragma once

#include <QDateTime>
#include <QList>
#include <QString>

// The waiter key lock of the floor plan: a reader into which each waiter puts a personal key types the key's
// identity as keystrokes. The reading keeps a short window over the latest key names and recognises a key
// put in or pulled out; the floor plan locks and unlocks itself by the answer. Nothing here shows anything.

enum TKellnerschlossModus { ksKeines = 0, ksDallas = 1, ksAddimat = 2 };

// The active reader mode; the floor plan's start sets it from its setting.
extern TKellnerschlossModus KellnerschlossModus;

inline constexpr int kKellnerschloesser = 20;
// The window of the readers: "[" or "]" and 14 characters; a message of 19 characters closed by "T".
inline constexpr int kDallasFenster = 15;
inline constexpr int kAddimatFenster = 19;
// A pause this long between two keys starts a new reading: no reader pauses inside a key's message.
inline constexpr qint64 kSchlossPauseMs = 2000;

inline const QString kSchlossnummerFehlt = QStringLiteral("zuerst bitte gültige Schlossnummer eingeben!");

// One registered key: its number as the settings hold it and the employee button chosen in its list
// (0 "KE": none, 1 .. 20 "A1" .. "A20").
struct TKellnerschluessel {
    QString Nummer;
    int Angestellter = 0;
};

// What one key name decided.
struct TSchlossAntwort {
    bool Sperren = false;      // lock first (every recognised insertion or removal)
    bool Entsperren = false;   // then unlock: a registered key was put in
    int Angestellter = 0;      // the employee button of the last matching key
};

// Whether the key name counts at all: it must begin with "+", "-", a digit, a capital letter, "[", "]" or
// "ß" (a word such as "ENTER" counts by its first letter, as the reader's driver names it). The modifier keys
// (Shift, Ctrl, Alt, AltGr, Meta, Caps Lock) never count: a reader holds them to type a character.
bool IstSchlossTaste(const QString& name);

// Whether the mode may be chosen: at least one lock number that is not blank.
bool SchlossnummernVorhanden(const QList<TKellnerschluessel>& schluessel);

class TKellnerschlossLeser {
public:
    // One key press as the keyboard watch names it, at `zeit`. Releases are not passed in.
    TSchlossAntwort Taste(TKellnerschlossModus modus, const QString& name, const QList<TKellnerschluessel>& schluessel,
                          const QDateTime& zeit);
    const QString& Puffer() const { return m_puffer; }
    void Leeren();

private:
    QString m_puffer;
    QDateTime m_letzte;
};
