#pragma once

#include "core/data/query.h"
#include "support/rulesdb.h"

#include <QMap>
#include <QString>
#include <QVariantMap>

// A main database of the parameter's dialect with the helpers that lay out till groups and articles.
class LayoutTest : public RulesDbTest {
protected:
    static void Gruppe(const QSqlDatabase& db, int nr, const QString& name, int reihenfolge, int kassa = 1) {
        InsertRow(db, QStringLiteral("Artikelgruppen"),
                  {{"Artikelgruppe", nr}, {"Name_AG", name}, {"Reihenfolge", reihenfolge}, {"IstKassaGruppe", kassa}});
    }
    void Gruppe(int nr, const QString& name, int reihenfolge, int kassa = 1) { Gruppe(Db(), nr, name, reihenfolge, kassa); }
    // A till article of group `gruppe` on slot `slot` of its page; `extra` adds or overrides columns.
    void Kassenartikel(const QString& nr, int gruppe, int slot, QVariantMap extra = {}) {
        QVariantMap w{{"Artikel", nr},          {"Name_AR", nr},  {"Suchbegriff", nr}, {"Buttontext1", nr},
                      {"Artikelgruppe", gruppe}, {"MWST", 1},      {"IstKassaArtikel", 1}, {"ReihenfolgeInGruppe", slot},
                      {"IstFavorit", 0},        {"Favoritenreihenfolge", -1}};
        for (auto it = extra.cbegin(); it != extra.cend(); ++it)
            w.insert(it.key(), it.value());
        InsertRow(Db(), QStringLiteral("Artikelstamm"), w);
    }
    // Group number -> Reihenfolge of every group.
    QMap<int, int> Gruppenslots(const QSqlDatabase& db) {
        QMap<int, int> m;
        TQuery q(db, QStringLiteral("select Artikelgruppe, Reihenfolge from Artikelgruppen"));
        for (q.Open(); !q.Eof(); q.Next())
            m.insert(q.AsInteger(QStringLiteral("Artikelgruppe")), q.AsInteger(QStringLiteral("Reihenfolge")));
        return m;
    }
    QMap<int, int> Gruppenslots() { return Gruppenslots(Db()); }
    // One column of one article.
    QVariant Spalte(const QString& artikel, const QString& spalte) {
        TQuery q(Db(), QStringLiteral("select * from Artikelstamm where Artikel = :a"));
        q.Param(QStringLiteral("a"), artikel).Open();
        return q.IsEmpty() ? QVariant() : q.Field(spalte);
    }
    int Slot(const QString& artikel) { return Spalte(artikel, QStringLiteral("ReihenfolgeInGruppe")).toInt(); }
    int Favslot(const QString& artikel) { return Spalte(artikel, QStringLiteral("Favoritenreihenfolge")).toInt(); }
};
