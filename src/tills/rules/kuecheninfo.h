#pragma once

#include "core/data/database.h"

#include <QList>
#include <QString>
#include <QStringList>

// The kitchen note of one order line and the side-dish price rule, without the dialog that composes them.

// The modifier buttons that steer the side-dish price: the last one pressed decides.
inline constexpr int kModifikatorOhne = 3;
inline constexpr int kModifikatorMit = 4;

// The price after one side dish: after "ohne" (with the "ohne" box ticked) less the dish's price, after
// "mit" (with the "mit" box ticked) plus it, else unchanged. A side dish left out never takes the line's
// price below 0: the kitchen would be paying the guest.
double BeilagenPreis(double preis, int modifikator, double beilagenPreis, bool mitErhoehen, bool ohneReduzieren);

// The note as lines: the text and a blank go at the end of the last line (the first line of an empty note).
void KuechenNotizAnhaengen(QStringList& zeilen, const QString& text);
// The lines of the note edit as the line stores them: joined by CR LF.
QString KuechenNotizText(const QStringList& zeilen);
// The note as the edit shows it, from the stored text (CR LF, LF or CR between lines).
QStringList KuechenNotizZeilen(const QString& text);

// The two characters the dialog hands back in SelectedCode: "1"/"0" for the "mit" box, then for "ohne".
QString KuechenInfoCode(bool mit, bool ohne);

struct TBeilage {
    QString Artikel;
    QString Name;
    double Preis = 0;
};

// The side dishes (cash-register articles marked as side dish) by name; with a filter only those whose name
// starts with it, letter case ignored. The filter is bound as a literal text: its quotes and wildcards are
// plain characters.
QList<TBeilage> LeseBeilagen(const QString& filter, const QSqlDatabase& db = MainDb());

// One order line as the dialog is opened for it; also the state the write-back expects to find.
struct TKuechenInfoZeile {
    bool Gefunden = false;
    int Tischnummer = 0;
    int Position = 0;
    QString ArtikelName;
    QString KuechenInfo;
    double Preis = 0, PreisOriginal = 0, Menge = 0, Rabatt = 0;
};

TKuechenInfoZeile LeseKuechenInfoZeile(int tischnummer, int position, const QSqlDatabase& db = MainDb());

// Writes the note and the new price into the line, with Text (the first 50 characters of the note) and
// Gesamt (GastroZeilenBetrag) following them, only when the line is still as `erwartet` was read: a line
// another device changed, settled or deleted meanwhile throws ETestException kZeileGeaendert and keeps it.
void SetzeKuechenInfo(const TKuechenInfoZeile& erwartet, const QString& kuechenInfo, double preis, int rappenRundung,
                      const QSqlDatabase& db = MainDb());
