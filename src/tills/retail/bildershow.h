#pragma once

#include <QString>
#include <QStringList>
#include <functional>

// The pictures of the customer monitor's slide show: the picture files of one folder and the choice of the
// next picture and the next transition. No widgets: the monitor and the slide-show settings both use it.

// The folder a slide show uses when none is set: the program folder + "PICSHOW".
QString StandardBilderordner();

// The names of the files in `ordner` that the program can read as pictures, sorted; no sub-folders.
QStringList BilderImOrdner(const QString& ordner);

// The full path of picture `datei` in `ordner`, or an empty text when the name would lead out of the
// folder (a path, "..", a link pointing elsewhere): a list is only ever read from its own folder.
QString BildPfad(const QString& ordner, const QString& datei);

// Draws a position of `anzahl` entries: returns 0 .. anzahl-1.
using TZufall = std::function<int(int anzahl)>;
TZufall StandardZufall();

// The next picture of a list of `anzahl`: random positions until one differs from the position shown last
// (`zuletzt`, -1 for none); at once with fewer than two. -1 for an empty list.
int NaechstesBild(int anzahl, int zuletzt, const TZufall& zufall);

// The transition order of the slide show (`rgStyleControl`).
enum class TStilfolge { Reihenfolge = 0, Zufaellig = 1, Standard = 2 };
// The next style position (0-based) of `anzahl` styles after `aktuell`.
int NaechsterStil(TStilfolge folge, int aktuell, int anzahl, const TZufall& zufall);

// The picture list of a slide show with its folder and the picture loaded next and shown last.
class TBilderliste {
public:
    explicit TBilderliste(TZufall zufall = StandardZufall()) : m_zufall(std::move(zufall)) {}

    const QString& Ordner() const { return m_ordner; }
    const QStringList& Dateien() const { return m_dateien; }
    bool Leer() const { return m_dateien.isEmpty(); }

    // Reads `ordner` when it differs from the current folder. False when it holds no picture: the list stays
    // as it was and the caller warns. The folder is kept without a trailing separator.
    bool OrdnerLaden(const QString& ordner);
    // Picks the next picture (never the one shown last when there are two or more) and returns its path;
    // empty for an empty list.
    QString Naechstes();
    // The picked picture could not be read: it leaves the list, so the show goes on with the others.
    void Verwerfen();
    // The picture picked last is now on screen.
    void Gezeigt() { m_zuletzt = m_naechstes; }
    const QString& NaechsteDatei() const { return m_naechstes; }
    const QString& GezeigteDatei() const { return m_zuletzt; }

private:
    TZufall m_zufall;
    QString m_ordner;
    QStringList m_dateien;
    QString m_naechstes;
    QString m_zuletzt;
};

// The text of the warning for a folder without pictures.
QString KeineBilderText(const QString& ordner);
