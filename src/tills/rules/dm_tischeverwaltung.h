#pragma once

#include "core/data/database.h"

#include <QDate>
#include <QList>
#include <QObject>
#include <QPointer>
#include <QSqlDatabase>
#include <QString>

// The floor plan's rows: one GastroObjekte row (a table, a bar stool, a room ...) with the columns the plan
// reads and writes.
struct TGastroObjektZeile {
    int Tischnummer = 0;
    int Ort = 0;
    int XPosition = 0;
    int YPosition = 0;
    int XPositionMobile = 0;
    int YPositionMobile = 0;
    int ID_TypNr = 0;
    QString Titel;
    bool Gesperrt = false;
    bool GuthabenAktiv = false;
    double Guthaben = 0;
};

// The picture of an object type (GastroObjektTypen.Bild): one of the plan's nine template images.
enum class TGastroObjektBild { gbTisch = 1, gbBarhocker, gbZimmer, gbPerson, gbAbfall, gbWerbung, gbPersonal, gbBillard, gbKegeln };

struct TGastroObjektTyp {
    int ID_TypNr = 0;
    QString Bezeichnung;
    int Bild = 0;
};

// The start of a table's open TSE order transaction; `Gefunden` false for a table without a row.
struct TTischGestartet {
    bool Gefunden = false;
    qint64 StartZeitUnix = 0;
    qint64 Transaktionsnummer = 0;
};

// The reservation markers of one table on one day: midday (reservation #1) and evening (#2).
struct TReservierungsMarken {
    int Tisch = 0;
    bool Mittag = false;
    bool Abend = false;
};

// The floor plan's data module: its tables and statements on GastroObjekte, GastroObjektTypen and the
// reservations. It holds no rows: every call reads or writes the connection it is given.
class Tdm_tischeverwaltung : public QObject {
    Q_OBJECT
public:
    explicit Tdm_tischeverwaltung(QObject* parent = nullptr);

    // Every floor object in key order.
    QList<TGastroObjektZeile> tbl_tische(const QSqlDatabase& db = MainDb()) const;
    // Every object type in key order.
    QList<TGastroObjektTyp> tbl_tischtypen(const QSqlDatabase& db = MainDb()) const;
    // Deletes every order line of the table.
    void qry_gastroposdel(int ptischnummer, const QSqlDatabase& db = MainDb()) const;
    TTischGestartet qry_TischGestartet(int ptischnummer, const QSqlDatabase& db = MainDb()) const;
    void qry_updatetischstart(qint64 pStartZeitUnix, qint64 pTransaktionsnummer, int ptischnummer,
                              const QSqlDatabase& db = MainDb()) const;
    // The markers of the day's reservations, only for tables that exist on the plan.
    QList<TReservierungsMarken> qry_reservierungendestages(const QDate& ptag, const QSqlDatabase& db = MainDb()) const;
    // Appends a new object: number, room, the type and its name as title, no position, lock, block or credit.
    // A number that exists already is refused by the database (the error reaches the caller).
    void AppendGastroObjekt(int tischnummer, int ort, const TGastroObjektTyp& typ, const QSqlDatabase& db = MainDb()) const;
    // Writes a tile's place back (the plan calls it only for the tiles it moved).
    void SaveTischPosition(int tischnummer, int xPosition, int yPosition, const QSqlDatabase& db = MainDb()) const;
};

extern QPointer<Tdm_tischeverwaltung> dm_tischeverwaltung;
