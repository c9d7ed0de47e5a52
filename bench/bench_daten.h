// Master data as a busy shop holds it, for the benchmarks that read the article and customer masters: article
// names made of goods, kinds and sizes (so names share their first letters the way a shop's do, and a
// search finds many), article numbers in no relation to the names, valid EAN-13 codes of a few hundred
// makers for most articles and size barcodes for clothes, groups of very different sizes with a few
// articles outside the range the pick list shows, a few inactive articles, descriptions on part of them,
// customers with real-looking names, streets and towns. Fixed seeds: every run makes the same data.
#pragma once

#include "core/data/transaction.h"

#include <QRandomGenerator>
#include <QSqlError>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <algorithm>
#include <array>
#include <ctime>
#include <functional>
#include <sys/resource.h>

namespace bench_daten {

// The list is built on the first call and lives until the process ends, so the returned reference
// stays valid. ArtikelAnlegen picks entries by a random index below size(), so adding, removing or
// reordering entries changes the names a given seed yields.
inline const QStringList& Waren() {
    static const QStringList w{
        QStringLiteral("Schraube"),     QStringLiteral("Mutter"),        QStringLiteral("Dübel"),       QStringLiteral("Kabel"),
        QStringLiteral("Stecker"),      QStringLiteral("Lampe"),         QStringLiteral("Batterie"),    QStringLiteral("Kaffee"),
        QStringLiteral("Tee"),          QStringLiteral("Schokolade"),    QStringLiteral("Nudeln"),      QStringLiteral("Reis"),
        QStringLiteral("Olivenöl"),     QStringLiteral("Essig"),         QStringLiteral("Seife"),       QStringLiteral("Shampoo"),
        QStringLiteral("Zahnpasta"),    QStringLiteral("Handtuch"),      QStringLiteral("Socken"),      QStringLiteral("T-Shirt"),
        QStringLiteral("Hemd"),         QStringLiteral("Hose"),          QStringLiteral("Jacke"),       QStringLiteral("Mütze"),
        QStringLiteral("Schal"),        QStringLiteral("Handschuh"),     QStringLiteral("Bleistift"),   QStringLiteral("Kugelschreiber"),
        QStringLiteral("Heft"),         QStringLiteral("Ordner"),        QStringLiteral("Kopierpapier"), QStringLiteral("Kleber"),
        QStringLiteral("Schere"),       QStringLiteral("Hammer"),        QStringLiteral("Zange"),       QStringLiteral("Säge"),
        QStringLiteral("Bohrer"),       QStringLiteral("Pinsel"),        QStringLiteral("Wandfarbe"),   QStringLiteral("Lack"),
        QStringLiteral("Gartenschlauch"), QStringLiteral("Blumenerde"),  QStringLiteral("Saatgut"),     QStringLiteral("Vase"),
        QStringLiteral("Kerze"),        QStringLiteral("Teller"),        QStringLiteral("Tasse"),       QStringLiteral("Glas"),
        QStringLiteral("Besteck"),      QStringLiteral("Pfanne"),        QStringLiteral("Topf"),        QStringLiteral("Messer"),
        QStringLiteral("Schneidbrett"), QStringLiteral("Schüssel"),      QStringLiteral("Rotwein"),     QStringLiteral("Weißwein"),
        QStringLiteral("Bier"),         QStringLiteral("Apfelsaft"),     QStringLiteral("Mineralwasser"), QStringLiteral("Bergkäse"),
        QStringLiteral("Salami"),       QStringLiteral("Vollkornbrot"),  QStringLiteral("Müsli"),       QStringLiteral("Joghurt"),
        QStringLiteral("Butter"),       QStringLiteral("Honig"),         QStringLiteral("Marmelade"),   QStringLiteral("Senf"),
        QStringLiteral("Ketchup"),      QStringLiteral("Paprikapulver"), QStringLiteral("Salz"),        QStringLiteral("Pfeffer"),
        QStringLiteral("Zucker"),       QStringLiteral("Mehl"),          QStringLiteral("Kekse"),       QStringLiteral("Chips"),
        QStringLiteral("Walnüsse"),     QStringLiteral("Kaugummi"),      QStringLiteral("Bonbons"),     QStringLiteral("Akku"),
        QStringLiteral("Ladegerät"),    QStringLiteral("Adapter"),       QStringLiteral("Schalter"),    QStringLiteral("Steckdose"),
        QStringLiteral("Verlängerung"), QStringLiteral("Klemme"),        QStringLiteral("Rohr"),        QStringLiteral("Dichtung"),
        QStringLiteral("Ventil"),       QStringLiteral("Filter"),        QStringLiteral("Sicherung"),   QStringLiteral("Gewindestange")};
    return w;
}

// An article name takes one or two of these in separate draws, so the same kind can stand in a
// name twice. The description text draws another one.
inline const QStringList& Arten() {
    static const QStringList a{
        QStringLiteral("verzinkt"), QStringLiteral("Edelstahl"), QStringLiteral("schwarz"),  QStringLiteral("weiß"),
        QStringLiteral("rot"),      QStringLiteral("blau"),      QStringLiteral("grün"),     QStringLiteral("Bio"),
        QStringLiteral("extra"),    QStringLiteral("Classic"),   QStringLiteral("Premium"),  QStringLiteral("Mini"),
        QStringLiteral("Maxi"),     QStringLiteral("leicht"),    QStringLiteral("stark"),    QStringLiteral("mild"),
        QStringLiteral("scharf"),   QStringLiteral("fein"),      QStringLiteral("grob"),     QStringLiteral("doppelt"),
        QStringLiteral("matt"),     QStringLiteral("glänzend"),  QStringLiteral("natur"),    QStringLiteral("Light"),
        QStringLiteral("Profi"),    QStringLiteral("Familie"),   QStringLiteral("Vorteil"),  QStringLiteral("Sparpack")};
    return a;
}

// Sizes are drawn with no regard to the ware, so a name like "Kaffee M8" is possible. Some entries
// hold a space, as "6 mm" does, so a size can't be cut off a name at its last space.
inline const QStringList& Groessen() {
    static const QStringList g{
        QStringLiteral("4x40"),  QStringLiteral("M8"),     QStringLiteral("6 mm"),  QStringLiteral("250 g"),  QStringLiteral("500 g"),
        QStringLiteral("1 kg"),  QStringLiteral("0,33 l"), QStringLiteral("0,75 l"), QStringLiteral("1 l"),   QStringLiteral("10 Stk"),
        QStringLiteral("50 Stk"), QStringLiteral("S"),     QStringLiteral("M"),     QStringLiteral("L"),      QStringLiteral("XL"),
        QStringLiteral("42"),    QStringLiteral("230 V"),  QStringLiteral("10 m"),  QStringLiteral("DN 20"),  QStringLiteral("A4")};
    return g;
}

// Position counts here, not chance: Gruppenname maps a group number to an entry and starts over
// after the last one. As Gruppe favours low numbers, the first entries name the largest groups.
inline const QStringList& Gruppennamen() {
    static const QStringList g{
        QStringLiteral("Befestigung"), QStringLiteral("Elektro"),    QStringLiteral("Beleuchtung"), QStringLiteral("Lebensmittel"),
        QStringLiteral("Getränke"),    QStringLiteral("Drogerie"),   QStringLiteral("Textil"),      QStringLiteral("Büro"),
        QStringLiteral("Werkzeug"),    QStringLiteral("Malerbedarf"), QStringLiteral("Garten"),     QStringLiteral("Haushalt"),
        QStringLiteral("Küche"),       QStringLiteral("Sanitär"),    QStringLiteral("Feinkost"),    QStringLiteral("Süßwaren"),
        QStringLiteral("Tiefkühl"),    QStringLiteral("Molkerei"),   QStringLiteral("Backwaren"),   QStringLiteral("Spielwaren")};
    return g;
}

// The check digit of the first twelve digits of an EAN-13.
inline QChar EanPruefziffer(const QString& zwoelf) {
    int summe = 0;
    // With the leading digit at index 0, even indexes weigh 1 and odd ones 3. The loop reads
    // exactly twelve characters, so the argument must hold at least that many, all decimal digits.
    for (int i = 0; i < 12; ++i)
        summe += (zwoelf.at(i).unicode() - u'0') * (i % 2 == 0 ? 1 : 3);
    // The digit fills the sum up to the next multiple of ten. The outer modulo handles a sum that
    // already is one: 800309300001 gives 11 + 3 * 13 = 50, and 10 - 0 would be 10, which is no
    // single digit, so it becomes 0.
    return QChar(u'0' + (10 - summe % 10) % 10);
}

// The EAN-13 of article i: a country prefix (Germany, Austria, Italy), one of 400 makers, the article's own
// item number; valid and unique.
inline QString Ean(int i) {
    // The prefix is chosen from the maker and not from the article, so all articles of one maker
    // carry the same country.
    static const std::array<int, 6> laender{400, 401, 406, 900, 906, 800};
    // The product is taken in 64 bits because it leaves the int range from i = 1 on. The factor
    // leaves 161 modulo 400, so neighbouring articles land on distant makers (1 on 161, 2 on 322,
    // 3 on 83), and 400 articles in a row meet each maker once.
    const int hersteller = int((quint64(i) * 2654435761u) % 400);
    // The parts must come to twelve digits: three for the country, four for the maker (1000 to
    // 6187) and five for the item, padded with zeros. Article 1 has maker 161, so prefix 800, then
    // 3093 and 00001, which makes 800309300001 and, with its check digit, 8003093000010.
    const QString zwoelf = QStringLiteral("%1%2%3")
                               .arg(laender[std::size_t(hersteller % 6)])
                               .arg(1000 + hersteller * 13, 4, 10, QLatin1Char('0'))
                               .arg(i % 100000, 5, 10, QLatin1Char('0'));
    return zwoelf + EanPruefziffer(zwoelf);
}

// Article number i: unique, in no order of the names.
inline QString Artikelnummer(int i) { return QStringLiteral("%1").arg((qint64(i) * 7919 + 104729) % 1000000, 6, 10, QLatin1Char('0')); }

// ArtikelAnlegen writes the groups 1 to kGruppen and Gruppe draws from the same range, so an
// article's group has a row in Artikelgruppen unless it is 0.
constexpr int kGruppen = 60;

// Group of article i: a few large groups, many small ones; one article in a thousand has the group 0 the
// pick list never shows.
inline int Gruppe(QRandomGenerator& z) {
    if (z.bounded(1000) == 0)
        return 0;
    // Cubing a uniform number in [0, 1) pushes it towards 0, which makes the low groups large.
    // With u = 0.5 the result is int(0.125 * 60) = 7, so group 8: about half of the articles fall
    // into groups 1 to 8, and about a quarter into group 1 alone.
    const double u = z.generateDouble();
    return 1 + int(u * u * u * kGruppen) % kGruppen;
}

// The first 20 groups take the plain names, later ones the same names with a running number: 21
// becomes "Befestigung 2" and 60 "Spielwaren 3". The number must be at least 1; the 0 that Gruppe
// can return has no name here.
inline QString Gruppenname(int g) {
    const QStringList& n = Gruppennamen();
    return g <= n.size() ? n.at(g - 1) : n.at((g - 1) % n.size()) + QStringLiteral(" ") + QString::number((g - 1) / n.size() + 1);
}

inline void Exec(const QSqlDatabase& db, const QString& sql) {
    QSqlQuery q(db);
    q.exec(sql);
}

// CPU seconds of this process and of its finished children: on a shared machine the wall clock measures the
// other work as well, the CPU time what each side did itself.
inline double EigeneCpu() {
    // The clock adds up the time of all threads of the process since its start, so one reading
    // says little: take one before and one after the work and subtract.
    timespec t{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
    return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_nsec) / 1e9;
}
// Adds user and system time. The kernel counts a child here only once it has ended and been waited
// for, so the work of a server started as a child shows up after it was stopped, not while it
// runs.
inline double KinderCpu() {
    rusage r{};
    getrusage(RUSAGE_CHILDREN, &r);
    return static_cast<double>(r.ru_utime.tv_sec + r.ru_stime.tv_sec) + static_cast<double>(r.ru_utime.tv_usec + r.ru_stime.tv_usec) / 1e6;
}


// `anzahl` rows into `tabelle` in one transaction, many rows per statement: `wert(row, column)` gives each
// value. The last statement holds only the rows that are left, so no row beyond `anzahl` is written.
inline void Schreiben(const QSqlDatabase& db, const QString& tabelle, const QStringList& spalten, int anzahl,
                      const std::function<QVariant(int, int)>& wert) {
    // Rows per full statement. Each statement carries this number times the column count in
    // placeholders, and databases limit these, so check wide tables before raising it.
    constexpr int kJeAnweisung = 100;
    // One row of placeholders, for three columns "(?, ?, ?)". Table and column names can't be
    // bound, so they go into the statement text just as the caller passes them.
    const QString eine = QLatin1Char('(') + QStringList(spalten.size(), QStringLiteral("?")).join(QStringLiteral(", ")) + QLatin1Char(')');
    const QString kopf = QStringLiteral("insert into ") + tabelle + QStringLiteral(" (") + spalten.join(QStringLiteral(", ")) +
                         QStringLiteral(") values ");
    // Prepared once and run again for each full block, which spares the database parsing the long
    // statement every time. Only a shorter last block needs a statement of its own.
    QSqlQuery voll(db);
    voll.prepare(kopf + QStringList(kJeAnweisung, eine).join(QStringLiteral(", ")));
    TTransaktion t(db);
    // For 250 rows the blocks start at 0, 100 and 200 and hold 100, 100 and 50 rows. With anzahl 0
    // the loop doesn't run and nothing is inserted.
    for (int start = 0; start < anzahl; start += kJeAnweisung) {
        const int zeilen = std::min(kJeAnweisung, anzahl - start);
        QSqlQuery rest(db);
        if (zeilen < kJeAnweisung)
            rest.prepare(kopf + QStringList(zeilen, eine).join(QStringLiteral(", ")));
        QSqlQuery& q = zeilen < kJeAnweisung ? rest : voll;
        // Placeholders are numbered through the whole statement, row after row: with three
        // columns, row 1, column 2 of a block is placeholder 5. `wert` is called once per value in
        // this same order, so a callback that draws random numbers gives the same data each time.
        int p = 0;
        for (int i = start; i < start + zeilen; ++i)
            for (int c = 0; c < spalten.size(); ++c)
                q.bindValue(p++, wert(i, c));
        // A failed insert ends the process before the commit, so no benchmark goes on to measure a
        // half-filled table.
        if (!q.exec())
            qFatal("%s", qPrintable(q.lastError().text()));
    }
    t.Commit();
}

// Groups and `anzahl` articles in one transaction of the caller's database (the tables exist).
inline void ArtikelAnlegen(const QSqlDatabase& db, int anzahl, quint32 seed = 4711) {
    // One generator serves the whole run, so the data depends on the order and number of draws: a
    // new draw in the middle changes what follows it. `anzahl` has no influence on the draws, so a
    // smaller run yields the first articles of a larger one.
    QRandomGenerator z(seed);
    QSqlQuery g(db);
    g.prepare(QStringLiteral("insert into Artikelgruppen (Artikelgruppe, Name_AG) values (?, ?)"));
    for (int i = 1; i <= kGruppen; ++i) {
        g.addBindValue(i);
        g.addBindValue(Gruppenname(i));
        g.exec();
    }
    QSqlQuery a(db);
    // The values are bound by position in the loop below, so the column list and the addBindValue
    // calls must keep the same order. After each exec the binding starts again at the first
    // placeholder.
    a.prepare(QStringLiteral(
        "insert into Artikelstamm (Artikel, Name_AR, Suchbegriff, Artikelgruppe, Preis1, Preis2, Preis3, Einkaufspreis, MWST, "
        "Einheit, Lagerbestand, Mindestbestand, Lagerfuehrung, EANCode, EANCode1, EANCode2, EANCode3, EANCode4, Aktiv, "
        "Sonstiges1, Beschreibung_AR, Lieferant1, Lieferant1Name) values (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, "
        "?, ?, ?)"));
    const QStringList& waren = Waren();
    const QStringList& arten = Arten();
    const QStringList& groessen = Groessen();
    for (int i = 0; i < anzahl; ++i) {
        // Only the key has to differ between articles; names are drawn freely and can repeat. Two
        // thirds of them get a second kind from the next draw.
        QString name = waren.at(z.bounded(int(waren.size()))) + QLatin1Char(' ') + arten.at(z.bounded(int(arten.size())));
        if (z.bounded(3) > 0)
            name += QLatin1Char(' ') + arten.at(z.bounded(int(arten.size())));
        name += QLatin1Char(' ') + groessen.at(z.bounded(int(groessen.size())));
        // Prices run from 0.49 to 200.48 in steps of a cent; the other price levels and the
        // purchase price are fixed shares of this one.
        const double preis = 0.49 + z.bounded(20000) / 100.0;
        // One article in thirty, decided by a draw of its own and not by the ware in its name.
        const bool kleidung = z.bounded(30) == 0;
        // Steps of 7919 share no factor with a million, so numbers repeat only after a million
        // articles. Article 0 gets 104729 and 1 gets 112648; 114 is the first to pass the million
        // and becomes 007495.
        a.addBindValue(Artikelnummer(i));
        // With the present lists a name has at most 41 characters, so this cut takes effect only
        // if they grow. The search term is cut for real: "Gartenschlauch schwarz 10 m" becomes
        // "Gartenschlauch schwa".
        a.addBindValue(name.left(50));
        a.addBindValue(name.left(20));
        a.addBindValue(Gruppe(z));
        a.addBindValue(preis);
        a.addBindValue(preis * 0.95);
        a.addBindValue(preis * 0.9);
        a.addBindValue(preis * 0.6);
        a.addBindValue(1 + z.bounded(3));
        a.addBindValue(z.bounded(4) == 0 ? QStringLiteral("kg") : QStringLiteral("Stk"));
        a.addBindValue(double(z.bounded(200)));
        a.addBindValue(double(z.bounded(10)));
        a.addBindValue(1);
        a.addBindValue(z.bounded(7) == 0 ? QString() : Ean(i));
        // All four size columns are bound for every article, with a typed null where there are no
        // sizes; leaving them out would move the later values into the wrong columns. Article 0
        // uses the item numbers 1 to 4, article 1 those from 5 to 8.
        for (int s = 1; s <= 4; ++s)
            a.addBindValue(kleidung ? Ean(100000 + i * 4 + s) : QVariant(QMetaType(QMetaType::QString)));
        a.addBindValue(z.bounded(33) == 0 ? 0 : 1);
        a.addBindValue(z.bounded(5) == 0 ? QStringLiteral("Regal %1").arg(z.bounded(400)) : QString());
        // The kind in the text is drawn only for articles that get a description, so the number of
        // draws differs from article to article and a single one can't be made again without those
        // before it.
        a.addBindValue(z.bounded(3) == 0 ? QStringLiteral("<p>%1 in bewährter Qualität, %2 verpackt. Lieferung solange der Vorrat "
                                                         "reicht.</p>")
                                               .arg(name, arten.at(z.bounded(int(arten.size()))))
                                         : QString());
        // The supplier's name is built from the number, so articles with the same supplier agree
        // on both.
        const int lieferant = 1 + z.bounded(40);
        a.addBindValue(lieferant);
        a.addBindValue(QStringLiteral("Lieferant %1 GmbH").arg(lieferant));
        a.exec();
    }
}

inline const QStringList& Vornamen() {
    static const QStringList v{QStringLiteral("Anna"),  QStringLiteral("Maria"),   QStringLiteral("Lukas"),  QStringLiteral("Elias"),
                               QStringLiteral("Julia"), QStringLiteral("Stefan"),  QStringLiteral("Sabine"), QStringLiteral("Thomas"),
                               QStringLiteral("Eva"),   QStringLiteral("Michael"), QStringLiteral("Laura"),  QStringLiteral("Franz"),
                               QStringLiteral("Giulia"), QStringLiteral("Marco"),  QStringLiteral("Sophie"), QStringLiteral("Paul")};
    return v;
}
inline const QStringList& Nachnamen() {
    static const QStringList n{QStringLiteral("Gruber"),  QStringLiteral("Huber"),   QStringLiteral("Bauer"),   QStringLiteral("Wagner"),
                               QStringLiteral("Müller"),  QStringLiteral("Pichler"), QStringLiteral("Steiner"), QStringLiteral("Moser"),
                               QStringLiteral("Mayer"),   QStringLiteral("Hofer"),   QStringLiteral("Leitner"), QStringLiteral("Berger"),
                               QStringLiteral("Fuchs"),   QStringLiteral("Schmid"),  QStringLiteral("Rossi"),   QStringLiteral("Bianchi"),
                               QStringLiteral("Schneider"), QStringLiteral("Fischer"), QStringLiteral("Weber"), QStringLiteral("Winkler")};
    return n;
}
inline const QStringList& Orte() {
    static const QStringList o{QStringLiteral("Wien"),      QStringLiteral("Graz"),  QStringLiteral("Linz"),     QStringLiteral("Salzburg"),
                               QStringLiteral("Innsbruck"), QStringLiteral("Bozen"), QStringLiteral("München"),  QStringLiteral("Passau"),
                               QStringLiteral("Klagenfurt"), QStringLiteral("Villach"), QStringLiteral("Wels"),  QStringLiteral("Meran")};
    return o;
}

// `anzahl` customers of firm 1 (numbers 1..anzahl) in the caller's transaction: private persons and firms.
inline void KundenAnlegen(const QSqlDatabase& db, int anzahl, quint32 seed = 815) {
    // Independent of the generator for the articles, so customers come out the same however many
    // articles were made before.
    QRandomGenerator z(seed);
    QSqlQuery k(db);
    // Firm and country are fixed as 1 inside the statement, so the bound values skip these two
    // columns: eight belong before the country and six after it.
    k.prepare(QStringLiteral("insert into Kundenstamm (Firma, Kunde, Name_KU, Zusatzname_KU, Suchbegriff, Strasse_Hnr, PLZ, Ort, "
                             "Kundengruppe, Land, TelefonPrivat, EMail1, Skontotage, Skontoprozent, Nettotage, Rechnungsempfaenger) "
                             "values (1, ?, ?, ?, ?, ?, ?, ?, ?, 1, ?, ?, ?, ?, ?, ?)"));
    for (int i = 1; i <= anzahl; ++i) {
        const QString nach = Nachnamen().at(z.bounded(int(Nachnamen().size())));
        const bool firma = z.bounded(4) == 0;
        // A quarter are firms, with a legal form after the surname; the others get a first name
        // there. The lists allow 320 private names and 40 firm names, so larger runs repeat names
        // and only the number tells customers apart.
        const QString name = firma ? nach + QStringLiteral(" ") + (z.bounded(2) ? QStringLiteral("GmbH") : QStringLiteral("& Co KG"))
                                   : nach + QStringLiteral(" ") + Vornamen().at(z.bounded(int(Vornamen().size())));
        k.addBindValue(i);
        k.addBindValue(name);
        k.addBindValue(firma ? QStringLiteral("z. H. Einkauf") : QString());
        k.addBindValue(name.left(20).toUpper());
        k.addBindValue(QStringLiteral("%1gasse %2").arg(Nachnamen().at(z.bounded(int(Nachnamen().size())))).arg(1 + z.bounded(120)));
        // Four digits from 1000 to 9998, drawn apart from the town, so postcode and town don't
        // belong together.
        k.addBindValue(QString::number(1000 + z.bounded(8999)));
        k.addBindValue(Orte().at(z.bounded(int(Orte().size()))));
        k.addBindValue(1 + z.bounded(5));
        k.addBindValue(QStringLiteral("+43 %1 %2").arg(1 + z.bounded(999)).arg(100000 + z.bounded(899999)));
        k.addBindValue(QStringLiteral("kunde%1@example.at").arg(i));
        // Firms get 2 percent discount within 14 days and 30 days net, private customers zero in
        // all three fields.
        k.addBindValue(firma ? 14 : 0);
        k.addBindValue(firma ? 2.0 : 0.0);
        k.addBindValue(firma ? 30 : 0);
        // Each customer is the recipient of their own invoices, so the reference always points to
        // an existing row.
        k.addBindValue(i);
        k.exec();
    }
}

}  // namespace bench_daten
