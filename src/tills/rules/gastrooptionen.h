#pragma once

#include "core/data/database.h"
#include "tills/rules/gastrotisch.h"

#include <QList>
#include <QPair>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <optional>

// The options of the restaurant till: one list names every stored option once with its page, its kind of
// control, its caption, its default and, for numbers and choices, the range a stored value must keep. The
// pages build their controls from it, the till's form storage keeps them, and a hand-edited value out of
// range is held to the range. No widgets here.

enum class TGastroOptionArt {
    Haken,    // check box, "checked"
    Text,     // one-line text, "text"
    Zahl,     // whole number in a spin box, "value"
    Dezimal,  // decimal number, "value"
    Liste,    // drop-down by its index, "currentIndex"
    Auswahl,  // drop-down by its text (printers, paper, bins, employees), "currentText"
    Gruppe,   // radio group, "itemIndex"
    Memo,     // several lines, "plainText"
    Datum,    // date, "date"
    Geheim,   // masked text kept in the secret store, never in the settings
};

struct TGastroOption {
    QString Seite;  // the option page ("ts_settings"); empty for a control of another page of the till
    TGastroOptionArt Art = TGastroOptionArt::Haken;
    QString Name;   // the control's name, also the option's
    QString Beschriftung;
    QVariant Standard;
    int Min = 0, Max = 0;  // Zahl: the range; Liste and Gruppe: the items are 0 .. Eintraege - 1
    QStringList Eintraege;
    bool Sichtbar = true;  // false: a hidden option (shown by a service key or never)
    bool Aktiv = true;     // false: disabled until a service key enables it
    bool AktivSpeichern = false;  // its enabled state is stored as well
    QString GeheimSchluessel;     // Geheim: the key in the secret store

    QString Eigenschaft() const;
    // "cb_plu.checked": the key in the settings store, as every form storage of the program writes it
    QString Schluessel() const { return Name + QLatin1Char('.') + Eigenschaft(); }
};

// Every option of the till in page order.
const QList<TGastroOption>& GastroOptionen();
// The options of one page, in the order the page shows them.
QList<TGastroOption> GastroOptionenDerSeite(const QString& seite);
// The option of that name, or nothing.
std::optional<TGastroOption> GastroOption(const QString& name);
// The entries of the form storage (values and the stored enabled states; secrets are never among them).
QStringList GastroOptionenSpeicherliste();

// A stored value in the control's own form, held to the option's range: a number beyond the range takes the
// nearest end, an index beyond the list the nearest item; a value that is no value of the kind at all gives
// nothing (the control keeps its default).
std::optional<QVariant> PruefeGastroOption(const TGastroOption& option, const QVariant& gespeichert);

// The thirteen option pages of the settings page in tab order: name and caption.
struct TGastroSeitenTitel {
    QString Name;
    QString Titel;
};
const QList<TGastroSeitenTitel>& GastroOptionenSeiten();

// ---- Small rules of the option pages

// "kein Lagerort": the entry the storage-location list adds in front of the stored locations.
inline constexpr int kKeinLagerort = -17;
inline const QString kKeinLagerortText = QStringLiteral("kein Lagerort");
// What the storage-location field holds after the list closed: "-1" unless an open, non-empty list gave
// its chosen location.
QString LagerortNachAuswahl(bool listeOffen, bool listeLeer, int gewaehlteId);

// `qry_lagerorte`: every storage location (`LagerortID`, `Name_LG`) and -17 "kein Lagerort", by number.
QList<QPair<int, QString>> LeseLagerorteMitKeinem(const QSqlDatabase& db = MainDb());
// The group a new article of the till takes: the first of `Artikelgruppen` (0 without any).
int ErsteArtikelgruppe(const QSqlDatabase& db = MainDb());

// The check of a table number typed for a new title: the message (kKeineGueltigeTischnummer,
// kTischnummerBereich), or empty when it is a table number.
QString TischnummerFehler(const QString& eingabe);

// The customer display's switch names its state: "Kundendisplay ein" / "Kundendisplay aus".
inline QString KundendisplaySchalterText(bool ein) {
    return ein ? QStringLiteral("Kundendisplay ein") : QStringLiteral("Kundendisplay aus");
}
// The page "Schankanlage" tells the installer the dispenser's message form.
inline const QStringList kSchankanlageHinweise = {
    QStringLiteral("KMMMMAAAA (Kredit) und SMMMMAAAA (Kredit Storno)"),
    QStringLiteral("AAAA = Artikelnummer bzw. PLU-Nummer (4-stellig ab 1001 bis 9999)"),
    QStringLiteral("MMMM = Menge (4-stellig - z.B. \"0001\")"), QStringLiteral("Ohne Prüfsummen!")};
// The group of the drawer's signal on the page "Einstellungen 2" and the options it holds.
inline const QString kKassenladeSignalGruppe =
    QStringLiteral("Signal um Kassenlade zu öffnen.Dieses nur verwenden wenn kein BON-Drucker verwendet wird!");
inline const QStringList kKassenladeSignalOptionen = {QStringLiteral("cb_kassenladeoeffnen"), QStringLiteral("ed_signalkassenlade"),
                                                      QStringLiteral("cb_comport"), QStringLiteral("cb_leerdruck")};

// The activity-log lines of the dispenser switch and the save hook.
inline const QString kSchankAktiviert = QStringLiteral("Schankanlage aktiviert!");
inline const QString kSchankDeaktiviert = QStringLiteral("Schankanlage deaktiviert!");
inline const QString kRksvSetzenFehler = QStringLiteral("RKSV setzen Fehler");

// The function barcode: scanned into the barcode field it settles the table in cash.
inline const QString kFunktionsbarcodeBar = QStringLiteral("6657000479861");
