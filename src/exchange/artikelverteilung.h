#pragma once

#include "core/data/database.h"

#include <QSqlDatabase>
#include <QString>
#include <QStringList>

class TFortschritt;

// Distributing article groups and articles between the databases of a firm's installations.
//
// Through a transfer file: the sending installation writes its groups and articles (all, or those changed
// since the last distribution) into "Artikelverteilen.db" in the program folder, an SQLite file holding the
// tables `Artikelgruppen` and `Artikelstamm` with the columns of the main database; the receiving
// installation reads it, inserting new rows and overwriting existing ones. Or straight into a second
// database on the same kind of server (PostgreSQL or MariaDB).
//
// Groups carry every column both sides have; articles exactly the 90 columns of ArtikelverteilungSpalten(),
// and a side that lacks one of them is refused before anything is written, naming it. Each run is one
// transaction on the database it writes: it goes through whole or leaves that database as it was, and the
// rows of the target are looked up under the key table's lock and updated only where found.

// The article columns a distribution carries, in their order.
const QStringList& ArtikelverteilungSpalten();

// The transfer file in the program folder; made with its two empty tables when it is missing.
QString ArtikelverteilungDatei();
// Opens the transfer file `datei` under the connection name `name` (creating the file and its tables when
// `anlegen` is set and it is missing). Throws EDatencheck when it cannot be opened.
QSqlDatabase OeffneArtikelverteilungDatei(const QString& datei, const QString& name, bool anlegen);

enum TVerteilungsumfang { vuGeaenderte = 0, vuAlle = 1 };

struct TVerteilungsErgebnis {
    bool Ausgefuehrt = false;
    int Gruppen = 0;
    int Artikel = 0;
    QString Fehler;  // the reason of a failed run
};

// "Artikelexport starten": empties the transfer file and writes the groups and articles of the scope into it.
// Scope vuGeaenderte takes the rows with `Exportiert` 0 and sets `Exportiert` 1 on exactly those rows of the
// main database, in the run's transaction, once the file holds them; vuAlle leaves the flags as they are.
TVerteilungsErgebnis ArtikelverteilungExportieren(TVerteilungsumfang umfang, const QSqlDatabase& haupt, const QSqlDatabase& datei,
                                                  TFortschritt* fortschritt = nullptr);

// "Artikelimport starten": every group and article of the transfer file into the main database; the rows keep
// the `Exportiert` value of the file. An article's stock becomes the file's by booking the difference as
// stock that comes in (exchange/importbestand.h), with stores active into the store `lagerort`.
TVerteilungsErgebnis ArtikelverteilungImportieren(const QSqlDatabase& datei, const QSqlDatabase& haupt, int lagerort = -1,
                                                  TFortschritt* fortschritt = nullptr);

// The target of the server distribution as the form's edits give it.
struct TVerteilungsziel {
    QString Servername;  // host, or host:port
    QString Datenbank;
    QString Benutzer = QStringLiteral("SA");
    QString Passwort;
};
// The check of the server distribution that fails first, as its message; empty when the target may be written.
QString PruefeVerteilungsziel(const TVerteilungsziel& ziel, bool clientServerMode, const QString& sqlDatabaseName);
// A connection to the target on the main connection's kind of server, each value set on its own (a ";" in a
// password is a character of the password), not yet opened.
QSqlDatabase VerteilungszielVerbindung(const TVerteilungsziel& ziel, const QSqlDatabase& haupt, const QString& name);

// "Artikelexport starten" of the server form: every group and article of the main database into the target;
// `Exportiert` is not touched. The stock difference is booked on the target's articles (not its stores, which
// this installation does not know).
TVerteilungsErgebnis ArtikelverteilungAnServer(const QSqlDatabase& haupt, const QSqlDatabase& ziel, TFortschritt* fortschritt = nullptr);

// The secret-store key of the target's password and its default.
inline const QString kVerteilungPasswortKey = QStringLiteral("Artikelverteilung/ZielPasswort");
inline const QString kVerteilungPasswortVorgabe = QStringLiteral("tolmanek3");
