#pragma once

// Random till days at both tills of a German firm: a cashier and a waiter doing what their tills let them,
// through the tills' own rules and saves, and after each closing the DSFinV-K export of the closings a storno
// can still reach, checked by tills/dsfinvk_pruefer.h with what the generator knows beyond the files (the cash
// book's level at each closing, the cash movements booked, the transactions the TSE itself logged).
//
// One std::mt19937 with a fixed seed drives everything, so a day that breaks an invariant is made again by
// the same seed; each day keeps the list of what was done for the failure's message.

#include "core/clock.h"
#include "core/data/query.h"
#include "core/rules/belege.h"
#include "core/rules/numbering.h"
#include "core/rules/lookups.h"
#include "core/rules/prices.h"
#include "support/rulesdb.h"
#include "tills/dsfinvk_pruefer.h"
#include "tills/fiscal/dsfinvk.h"
#include "tills/fiscal/kassenbuch.h"
#include "tills/fiscal/kassentse.h"
#include "tills/fiscal/tagesabrechnung.h"
#include "tills/fiscal/tse_dienst.h"
#include "tills/fiscal/zaehlhilfe.h"
#include "tills/rules/barverkaufspeichern.h"
#include "tills/rules/barverkaufstorno.h"
#include "tills/rules/bonsummen.h"
#include "tills/rules/gastroabrechnung.h"
#include "tills/rules/gastrobuchung.h"
#include "tills/rules/gastrostorno.h"
#include "tills/rules/gastroteilung.h"
#include "tills/rules/gastrotisch.h"
#include "tills/rules/kartenterminal.h"
#include "tills/rules/kassenpreise.h"
#include "tills/rules/kellneranmeldung.h"
#include "tills/rules/verkauf.h"
#include "tills/rules/zahlungsartaendern.h"
#include "tills/testtse.h"
#include "tills/tsetest.h"
#include "tills/helfer/tse_vorgang.h"
#include "tills/fiscal/tse_bestellungen.h"
#include "tills/fiscal/tse_journal.h"
#include "tills/rules/gastrorunde.h"
#include "tills/rules/gastrotransfer.h"

#include <QDir>
#include <QProcess>
#include <QRegularExpression>
#include <QFile>
#include <QSet>
#include <QStringDecoder>
#include <QTemporaryDir>
#include <exception>
#include <memory>
#include <random>
#include <vector>

namespace kassentage {

using dsfinvk::TKassenSoll;

// A till's TSE: the software TSE of tools/ in a folder of its own, so every till numbers its transactions from 1
// as two real TSEs do, and the checks read what it logged from its own log as an auditor reads the TSE's export.
// It records at the till's clock (set before each action). Its failure switch (the software TSE's switches in its
// folder): `Start` refuses from the next question on (the till learns of it before a card is charged), `Finish`
// lets transactions start and refuses to finish them.
class TTagTse : public TTseDienst {
public:
    enum class TAusfall { Keiner, Start, Finish };
    struct TEintrag {
        qint64 Nummer = 0;
        QString Client;
        QDateTime Start, Ende;  // Ende: invalid while open
        QString Typ;            // of the finish
    };

    TTagTse(QString ordner, QString client)
        : TTseDienst(QStringLiteral(RV_WORMAPI_PATH), [] { return QStringList(); }), Ordner(std::move(ordner)), Client(std::move(client)) {
        TseEinrichten(Ordner);
        TTseStartDaten d;
        d.ClientID = Client;
        d.Pin = QString::fromLatin1(kTestTsePin);
        d.Laufwerk = Ordner;
        const TTseStartErgebnis r = Starten(d);
        if (!r.Bereit)
            throw std::runtime_error("die Software-TSE startet nicht: " + r.Meldung.toStdString());
    }

    void Setze(TAusfall a) {
        m_ausfall = a;
        QFile f(QDir(Ordner).filePath(QStringLiteral("TSE_Steuerung.ini")));
        if (a == TAusfall::Keiner)
            f.remove();
        else if (f.open(QIODevice::WriteOnly | QIODevice::Truncate))
            f.write(a == TAusfall::Start ? "worm_transaction_start=3\nworm_transaction_finish=3\nworm_info_read=3\n" : "worm_transaction_finish=3\n");
        f.close();
        // the till asks its TSE as a payment button does: the state follows
        Abfragen();
    }
    TAusfall Ausfall() const { return m_ausfall; }

    // The TSE's own log (one file per message, named by its signature counter, as the software TSE's README lays
    // them out), by number; the messages read before are kept, so a day reads only its own.
    QList<TEintrag> Log() const {
        QMap<qint64, TEintrag>& nach = m_log;
        const QDir d(QDir(Ordner).filePath(QStringLiteral("TSE_PROTOKOLL")));
        for (;; ++m_gelesen) {
            QFile f(d.filePath(QStringLiteral("%1.log").arg(m_gelesen + 1, 12, 10, QLatin1Char('0'))));
            if (!f.open(QIODevice::ReadOnly))
                break;
            const QByteArray b = f.readAll();
            const auto zahl = [&b](int pos, int bytes) {
                quint64 w = 0;
                for (int i = 0; i < bytes; ++i)
                    w = (w << 8) | static_cast<unsigned char>(b[pos + i]);
                return w;
            };
            if (!b.startsWith("RVTSELOG") || b.size() < 44)
                continue;
            const qint64 nummer = static_cast<qint64>(zahl(10, 8));
            const QDateTime zeit = QDateTime::fromSecsSinceEpoch(static_cast<qint64>(zahl(26, 8)));
            const int laenge = static_cast<int>(zahl(34, 2));
            TEintrag& e = nach[nummer];
            e.Nummer = nummer;
            e.Client = QString::fromUtf8(b.mid(36, laenge));
            if (b[9] == 2) {
                e.Ende = zeit;
                e.Typ = QString::fromUtf8(b.mid(38 + laenge, static_cast<int>(zahl(36 + laenge, 2))));
            } else {
                e.Start = zeit;
            }
        }
        return nach.values();
    }

    const QString Ordner;
    const QString Client;

private:
    TAusfall m_ausfall = TAusfall::Keiner;
    mutable QMap<qint64, TEintrag> m_log;
    mutable qint64 m_gelesen = 0;  // the last signature counter read
};

// A receipt stored by one of the tills, as far as the actions after it need to know.
struct TGespeicherterBeleg {
    TAbrechnungsKasse Kasse = TAbrechnungsKasse::Shop;
    int Kassa = 1;  // the till number of the workstation that stored it
    int Periode = 0, Nummer = 0;
    int Zahlungsart = 0;
    bool Storniert = false, IstStorno = false;
    int Abschluss = -1;  // the index of the till's closing that took it, -1 while open
    int Original = -1;   // a storno: the receipt it cancels (its place in the list)
};

// A closing a till wrote: its number, date and moment, and the cash the cash book held then.
struct TAbschlussStand {
    int Nummer = 0;
    QDateTime Moment;
    double Bargeld = 0;
    QList<TKassenSoll::TBewegungSoll> Bewegungen;
};

// What the days hold beyond one workstation with everything switched on from the start.
struct TSzenario {
    // Workstations of the firm, each a shop till and a restaurant till under its own till number (1, 2, …)
    // with its own TSEs and client ids, sharing the database, the articles and the tables.
    int Arbeitsplaetze = 1;
    // On the first day the last workstation's shop till sells without KassenSichV and cash book, and its
    // restaurant till without cash book, until they are switched on after the first sales.
    bool MitteTagsEinschalten = false;
    // A split table's rest is left on the table at the closing now and then, to be settled another day.
    bool RestAmTisch = false;
    // Tills killed now and then at a step of a sale or an order round (tse_schritt, tills/helfer/tse_vorgang.h)
    // and started again: the crash helper and the arguments that name the database for it. Empty: no kills.
    QString Absturzhelfer;
    QStringList DbArgumente;
    double Absturzrate = 0.05;  // of the sales and the rounds
};

// One workstation: its till number, its tills' settings and TSEs (each its own, all counting from 1), and what
// their closings held.
struct TArbeitsplatz {
    TArbeitsplatz(int kassa, const QString& ordner)
        : Kassa(kassa), ShopTse(QDir(ordner).filePath(QStringLiteral("shop%1").arg(kassa)), QStringLiteral("KASSE%1").arg(kassa)),
          GastroTse(QDir(ordner).filePath(QStringLiteral("gastro%1").arg(kassa)), QStringLiteral("GASTRO%1").arg(kassa)) {}
    int Kassa;
    TTagTse ShopTse, GastroTse;
    TKassenEinstellungen Shop;
    TGastroAbrechnungsOptionen Gastro;
    QList<TAbschlussStand> AbschluesseShop, AbschluesseGastro;
    QList<TKassenSoll::TBewegungSoll> OffenShop, OffenGastro;
    std::unique_ptr<QTemporaryDir> ExportShop, ExportGastro;
};

class TKassentage {
public:
    // `terminal`: the bridge to the card terminal (the stand-in's); empty, the generator approves every
    // payment itself.
    TKassentage(const QSqlDatabase& db, quint32 seed, TKartenbruecke terminal = {}, TSzenario szenario = {})
        : m_db(db), m_seed(seed), m_zufall(seed), m_uhr(QDateTime(QDate(2021, 3, 1), QTime(7, 0))), m_terminal(std::move(terminal)),
          m_szenario(szenario) {
        m_tag = QDate(2021, 3, 1);
        for (int k = 1; k <= std::max(1, m_szenario.Arbeitsplaetze); ++k)
            m_plaetze.push_back(std::make_unique<TArbeitsplatz>(k, m_tseOrdner.path()));
        m_platz = m_plaetze.front().get();
        RegisterKartenbruecke([this](const TKartenzahlung& z) { return Karte(z); });
    }
    ~TKassentage() { RegisterKartenbruecke({}); }
    TKassentage(const TKassentage&) = delete;
    TKassentage& operator=(const TKassentage&) = delete;

    // The firm, its rates, articles, customers, tables and both tills' settings.
    void Anlegen() {
        InsertRow(m_db, QStringLiteral("Firmenstamm"), {{"Firma", 1}, {"Name_FI", "Muster GmbH"}, {"FirmaUID", "DE123456789"}});
        EnsureEinmalkunde(1, m_db);
        {
            TQuery q(m_db, QStringLiteral("select Land from Kundenstamm where Firma = 1 and Kunde = 0"));
            q.Open();
            m_landLaufkunde = q.AsInteger(QStringLiteral("Land"));
        }
        InsertRow(m_db, QStringLiteral("BarverkaufNummern"), {{"Firma", 1}, {"Periode", 20210101}, {"Letzte_BV_Nummer", 0}});
        InsertRow(m_db, QStringLiteral("BarverkaufNummernGastro"), {{"Firma", 1}, {"Periode", 20210101}, {"Letzte_BV_Nummer", 40}});
        InsertRow(m_db, QStringLiteral("MWST"), {{"Firma", 1}, {"GueltigAb", QDateTime(QDate(2021, 1, 1), QTime(0, 0))}, {"MWST_A", 19.0},
                                                 {"MWST_B", 7.0}, {"MWST_C", 10.7}, {"MWST_D", 0.0}});
        InsertRow(m_db, QStringLiteral("Artikelgruppen"), {{"Artikelgruppe", 1}, {"Name_AG", "Getränke"}});
        InsertRow(m_db, QStringLiteral("Artikelgruppen"), {{"Artikelgruppe", 2}, {"Name_AG", "Speisen"}});
        for (const TArtikel& a : Artikel())
            InsertRow(m_db, QStringLiteral("Artikelstamm"),
                      {{"Artikel", a.Nummer}, {"Name_AR", a.Name}, {"MWST", a.Klasse}, {"Artikelgruppe", a.Gruppe}, {"Einheit", a.Einheit},
                       {"Preis1", a.Preis}, {"Rabattfaehig", a.Rabattfaehig ? 1 : 0}});
        // A regular with his own discount, and a customer from a country that rounds to five cents.
        InsertRow(m_db, QStringLiteral("Laender"), {{"Land", 41}, {"Name_LA", "Schweiz"}, {"RappenRundung", 1}});
        InsertRow(m_db, QStringLiteral("Kundenstamm"), {{"Firma", 1}, {"Kunde", 7}, {"Name_KU", "Stammgast"}, {"Preisliste", 1}, {"Rabatt", 3.0}});
        InsertRow(m_db, QStringLiteral("Kundenstamm"), {{"Firma", 1}, {"Kunde", 8}, {"Name_KU", "Gast aus Basel"}, {"Preisliste", 1}, {"Land", 41}});
        const QDateTime frueh(m_tag, QTime(6, 0));
        InsertRow(m_db, QStringLiteral("Aenderungen"), {{"ZeitStempelKueche", frueh}, {"ZeitStempelSchank", frueh}, {"ZeitStempelGebaeck", frueh}});
        for (const int t : kTische)
            InsertRow(m_db, QStringLiteral("GastroObjekte"), {{"Tischnummer", t}, {"Ort", 1}, {"Titel", QStringLiteral("Tisch %1").arg(t)},
                                                              {"Gesperrt", 0}, {"Guthaben", 0.0}, {"GuthabenAktiv", 0}});
        for (const auto& p : m_plaetze) {
            const QString nr = QString::number(p->Kassa);
            p->Shop.Einstellungen1.ed_kassanummer = nr;
            p->Shop.KassenSichV.sw_kassensichv = true;
            p->Shop.KassenSichV.ed_kassenID2 = QStringLiteral("KASSE") + nr;
            p->Shop.Kassenbuch.sw_kassenbuch = true;
            p->Shop.Zahlungsterminal.sw_terminal_zvt = true;
            p->Gastro.Kassennummer = nr;
            p->Gastro.sw_kassensichv = true;
            p->Gastro.ed_kassenID2 = QStringLiteral("GASTRO") + nr;
            p->Gastro.sw_kassenbuchg = true;
            p->Gastro.TerminalZvt = true;
        }
        if (m_szenario.MitteTagsEinschalten) {
            TArbeitsplatz& p = *m_plaetze.back();
            p.Shop.KassenSichV.sw_kassensichv = false;
            p.Shop.Kassenbuch.sw_kassenbuch = false;
            p.Gastro.sw_kassenbuchg = false;
        }
        LagerAnlegen();
    }

    // One day at both tills of each workstation; the closings of the evening are checked. Returns what the
    // checks found.
    QStringList Tag() {
        Aktionen.clear();
        QStringList fehler;
        Uhr(QTime(7, 30));
        // A surcharge for card payments at the restaurant on some days.
        for (const auto& p : m_plaetze) {
            p->Gastro.AufschlagBankomatkarte = Wahl(0.3) ? 2.5 : 0;
            p->Gastro.AufschlagKreditkarte = Wahl(0.3) ? 3 : 0;
        }
        // On some days the walk-in customer comes from the country that rounds to five cents: then the
        // restaurant, which rounds as the firm's walk-in customer's country does, rounds every table's amount.
        const bool fuenfer = Wahl(0.15);
        TQuery(m_db, QStringLiteral("update Kundenstamm set Land = :pland where Firma = 1 and Kunde = 0"))
            .Param(QStringLiteral("pland"), fuenfer ? 41 : m_landLaufkunde)
            .ExecSQL();
        if (fuenfer)
            Notiere(QStringLiteral("Laufkunde rundet auf fünf Cent"));
        for (const auto& p : m_plaetze) {
            m_platz = p.get();
            if (Wahl(0.6))
                Anfangsbestand();
        }
        const bool einschalten = m_szenario.MitteTagsEinschalten && m_tag == QDate(2021, 3, 1);
        const int anzahl = Zahl(6, 18);
        int minute = 8 * 60;
        for (int i = 0; i < anzahl; ++i) {
            minute += Zahl(5, 40);
            Uhr(QTime(std::min(minute, 20 * 60) / 60, std::min(minute, 20 * 60) % 60, Zahl(0, 59)));
            TseWiederDa();
            Platzwahl();
            Aktion(fehler);
            if (einschalten && i == anzahl / 2)
                Einschalten();
        }
        // The evening: the TSEs work again, every table is settled (a split table's rest now and then left
        // for another day), each till closes on most days.
        for (const auto& p : m_plaetze)
            for (TTagTse* t : {&p->ShopTse, &p->GastroTse})
                if (t->Ausfall() != TTagTse::TAusfall::Keiner || !TseLaeuft(t))
                    t->Setze(TTagTse::TAusfall::Keiner);
        Uhr(QTime(20, 30));
        for (const int t : kTische) {
            if (m_szenario.RestAmTisch && m_getrennt.contains(t) && Wahl(0.5)) {
                Notiere(QStringLiteral("Rest von Tisch %1 bleibt offen").arg(t));
                continue;
            }
            Platzwahl();
            while (Tischzeilen(t) > 0 && Abrechnen(t, Wahl(0.7) ? TGastroZahlknopf::Bar : TGastroZahlknopf::Bankomat, fehler))
                ;
        }
        m_getrennt.clear();
        for (const auto& p : m_plaetze) {
            m_platz = p.get();
            if (Wahl(0.85)) {
                Uhr(QTime(21, 10 * (p->Kassa - 1)));
                if (Abschluss(TAbrechnungsKasse::Shop, fehler)) {
                    fehler << Pruefe(TAbrechnungsKasse::Shop);
                    fehler << PruefeTseLogExportiert(TAbrechnungsKasse::Shop);
                    fehler << PruefeBediener(TAbrechnungsKasse::Shop);
                    if (Wahl(0.4)) {
                        Uhr(QTime(21, 10 * (p->Kassa - 1) + 5));
                        Kassenleerung(fehler);
                    }
                }
            }
        }
        for (const auto& p : m_plaetze) {
            m_platz = p.get();
            if (Wahl(0.85)) {
                Uhr(QTime(23, 10 * (p->Kassa - 1)));
                if (Abschluss(TAbrechnungsKasse::Gastro, fehler)) {
                    fehler << Pruefe(TAbrechnungsKasse::Gastro);
                    fehler << PruefeTseLogExportiert(TAbrechnungsKasse::Gastro);
                    fehler << PruefeBediener(TAbrechnungsKasse::Gastro);
                }
            }
        }
        fehler << PruefeLager();
        m_tag = m_tag.addDays(1);
        return fehler;
    }

    // The seed and the day's actions, for the message of a failure.
    QString Spur() const {
        return QStringLiteral("Seed %1, Tag %2:\n  ").arg(m_seed).arg(m_tag.addDays(-1).toString(Qt::ISODate)) + Aktionen.join(QStringLiteral("\n  "));
    }

    // The folder of the till's last export (its index for xmllint).
    QString LetzterExport(TAbrechnungsKasse kasse) const {
        const auto& d = kasse == TAbrechnungsKasse::Shop ? P().ExportShop : P().ExportGastro;
        return d ? d->path() : QString();
    }
    int Belege() const { return static_cast<int>(m_belege.size()); }
    // The tills killed at a step of the kind ("laden", "runde"), and the order rounds closed.
    int Abstuerze(const QString& art) const { return m_abstuerze.value(art); }
    int Runden() const { return m_runden; }
    // The till's stored receipts whose amount to pay was rounded to five cents (it differs from their classes).
    int Gerundete(TAbrechnungsKasse kasse) {
        TQuery q(m_db, QStringLiteral("select count(distinct Barverkauf_nr) as N from ") + BelegTabelle(kasse) +
                           QStringLiteral(" where abs(BarBetrag - (NettoABetrag + NettoBBetrag + NettoCBetrag + NettoDBetrag + MWSTABetrag + "
                                          "MWSTBBetrag + MWSTCBetrag + MWSTDBetrag)) > 0.005"));
        q.Open();
        return q.AsInteger(QStringLiteral("N"));
    }

    QStringList Aktionen;

private:
    static constexpr std::array<int, 2> kTische{12, 13};
    struct TArtikel {
        QString Nummer, Name;
        int Klasse, Gruppe;
        double Preis;
        bool Rabattfaehig = true;
        QString Einheit = QStringLiteral("Stk");
        bool Gewogen = false;
    };
    static const QList<TArtikel>& Artikel() {
        static const QList<TArtikel> a{
            {"KAFFEE", "Kaffee", 1, 1, 2.90},       {"BROT", "Brot", 2, 2, 3.49},          {"TORTE", "Torte", 2, 2, 4.20},
            {"HONIG", "Honig vom Hof", 3, 2, 8.90},  {"PFAND", "Pfand", 4, 1, 0.25, false}, {"BIER", "Bier", 1, 1, 4.50},
            {"SCHNITZEL", "Schnitzel", 2, 2, 14.90}, {"WEIN", "Wein 0,2", 1, 1, 5.30},     {"KAESE", "Bergkäse", 2, 2, 23.80, true, "kg", true},
            {"OLIVEN", "Oliven lose", 2, 2, 19.95, true, "kg", true}};
        return a;
    }

    TArbeitsplatz& P() { return *m_platz; }
    const TArbeitsplatz& P() const { return *m_platz; }
    // The workstation of the next action: one of them at random where there are several.
    void Platzwahl() {
        if (m_plaetze.size() > 1)
            m_platz = m_plaetze.at(static_cast<size_t>(Zahl(0, static_cast<int>(m_plaetze.size()) - 1))).get();
    }

    // ---- chance

    bool Wahl(double p) { return std::uniform_real_distribution<double>(0, 1)(m_zufall) < p; }
    int Zahl(int von, int bis) { return std::uniform_int_distribution<int>(von, bis)(m_zufall); }
    template <class T>
    const T& Eins(const QList<T>& l) { return l.at(Zahl(0, static_cast<int>(l.size()) - 1)); }
    double Rabatt() {
        static const QList<double> r{5, 10, 15, 3, 33.3, 50, 2.5};
        return Eins(r);
    }

    // The till's clock, and the TSEs' set to it as the tills' time update does.
    void Uhr(const QTime& t) {
        m_uhr.Set(QDateTime(m_tag, t));
        for (const auto& p : m_plaetze)
            for (TTagTse* tse : {&p->ShopTse, &p->GastroTse})
                tse->SetTime(Now());
    }
    void Notiere(const QString& text) { Aktionen << Now().toString(QStringLiteral("HH:mm:ss ")) + text; }

    // ---- the actions

    void Aktion(QStringList& fehler) {
        const int w = Zahl(0, 99);
        if (w < 30)
            ShopVerkauf(false, fehler);
        else if (w < 35)
            ShopVerkauf(true, fehler);
        else if (w < 58)
            Tisch(fehler);
        else if (w < 66)
            Storno(Wahl(0.5) ? TAbrechnungsKasse::Shop : TAbrechnungsKasse::Gastro, fehler);
        else if (w < 72)
            Zahlartwechsel(Wahl(0.5) ? TAbrechnungsKasse::Shop : TAbrechnungsKasse::Gastro, fehler);
        else if (w < 85)
            Handeintrag(Wahl(0.5) ? TAbrechnungsKasse::Shop : TAbrechnungsKasse::Gastro, fehler);
        else if (w < 89)
            Zaehldifferenz(fehler);
        else if (w < 97)
            TseAusfall();
        else
            Anfangsbestand();
    }

    // The TSE fails: before the next question (no card is charged), or while the next card is charged.
    void TseAusfall() {
        TTagTse& t = Wahl(0.5) ? P().ShopTse : P().GastroTse;
        const char* wer = &t == &P().ShopTse ? "Shop" : "Gastro";
        const int art = Zahl(0, 2);
        if (art == 0) {
            t.Setze(TTagTse::TAusfall::Start);
            Notiere(QStringLiteral("TSE %1 fällt aus").arg(wer));
        } else if (art == 1) {
            t.Setze(TTagTse::TAusfall::Finish);
            Notiere(QStringLiteral("TSE %1 schließt nichts mehr ab").arg(wer));
        } else {
            m_ausfallBeiKarte = &t;
            Notiere(QStringLiteral("TSE %1 fällt bei der nächsten Karte aus").arg(wer));
        }
    }
    void TseWiederDa() {
        for (const auto& p : m_plaetze)
            for (TTagTse* t : {&p->ShopTse, &p->GastroTse})
                if (t->Ausfall() != TTagTse::TAusfall::Keiner && Wahl(0.5)) {
                    t->Setze(TTagTse::TAusfall::Keiner);
                    Notiere(QStringLiteral("TSE %1 Kasse %2 wieder da").arg(t == &p->ShopTse ? "Shop" : "Gastro").arg(p->Kassa));
                }
    }

    // After the first sales of the first day the last workstation's shop till gets its TSE (and with it its
    // cash book), its restaurant till "Kassenbuch führen": the receipts stored before come into the cash books.
    void Einschalten() {
        TArbeitsplatz& p = *m_plaetze.back();
        p.Shop.KassenSichV.sw_kassensichv = true;
        p.Shop.Kassenbuch.sw_kassenbuch = true;
        p.Gastro.sw_kassenbuchg = true;
        const int shop = NachbucheOffeneBelege(TAbrechnungsKasse::Shop, 1, p.Kassa, m_db);
        const int gastro = NachbucheOffeneBelege(TAbrechnungsKasse::Gastro, 1, p.Kassa, m_db);
        Notiere(QStringLiteral("Kasse %1: KassenSichV und Kassenbücher eingeschaltet, %2 + %3 Belege nachgebucht").arg(p.Kassa).arg(shop).arg(gastro));
    }

    TKartenErgebnis Karte(const TKartenzahlung& z) {
        TKartenErgebnis e;
        if (m_terminal) {
            e = m_terminal(z);
        } else {
            e.Art = TKartenErgebnis::TArt::Bezahlt;
            e.Exitcode = 0;
            e.Ergebnistext = QStringLiteral("Zahlung erfolgt");
            e.Drucktext = QStringLiteral("Kartenzahlung %1").arg(z.BetragCent);
        }
        if (e.Art == TKartenErgebnis::TArt::Bezahlt)
            m_belastet += z.BetragCent;
        if (m_ausfallBeiKarte) {
            m_ausfallBeiKarte->Setze(TTagTse::TAusfall::Start);
            m_ausfallBeiKarte = nullptr;
            Notiere(QStringLiteral("  TSE nach der Kartenzahlung ausgefallen"));
        }
        return e;
    }

    // A sale at the shop: a few lines of list, customer, weighed or hand prices with line or receipt
    // discounts; a credit note takes goods back, in cash or as a credit note.
    void ShopVerkauf(bool gutschrift, QStringList& fehler) {
        // a cash sale of one piece of a counted article, the till killed at a step of it
        if (!gutschrift && Absturz(QStringLiteral("laden"), QStringLiteral("artikel=") + Eins(QList<QString>{QStringLiteral("KAFFEE"), QStringLiteral("BROT"),
                                                                                                      QStringLiteral("TORTE"), QStringLiteral("BIER")}),
                                   QString(), fehler))
            return;
        TBonKontext k;
        k.Preisart = 1;
        ReadMwstSaetze(1, Now(), k.Saetze, m_db);
        TBarverkaufBeleg b;
        b.Periode = GetAktuellePeriode(baBarverkauf, 1, m_db);
        b.Erfassung = Now();
        b.AngestellterNr = QStringLiteral("-1");
        b.Saetze = k.Saetze;
        const int kundenwahl = Zahl(0, 9);
        // mostly the walk-in customer; the regular (7) and the customer from a country rounding to five cents (8)
        b.Kunde = kundenwahl < 7 ? 0 : kundenwahl == 7 ? 7 : 8;
        k.RappenRundung = RappenRundungDesKunden(QString::number(b.Kunde), 1, m_db);
        const double belegRabatt = !gutschrift && Wahl(0.15) ? Rabatt() : 0;
        QStringList text;
        QList<TBonZeilenSplit> split;
        const int zeilen = Zahl(1, 5);
        for (int i = 0; i < zeilen; ++i) {
            const TArtikel& a = Eins(Artikel());
            TBonZeile z;
            z.Artikel = a.Nummer;
            z.Preis = a.Preis;
            if (a.Gewogen) {
                // the scale's weight, its price sometimes keyed by hand
                z.Menge = Zahl(50, 2500) / 1000.0;
                z.Info = kInfoGewogen;
                if (Wahl(0.3)) {
                    z.Preis = Zahl(500, 3000) / 100.0;
                    z.Info += kInfoPreisVonHand;
                }
            } else {
                z.Menge = Zahl(1, 4);
                if (b.Kunde == 7) {
                    TPreisDaten d;
                    DetermineKassenPreisDaten(b.Kunde, a.Nummer, z.Menge, Now().date(), d, 1, m_db);
                    if (d.KundenPreisVermindert > 0)
                        z.Preis = d.KundenPreisVermindert;
                    z.Rabatt = a.Rabattfaehig ? d.Rabatt : 0;
                } else if (Wahl(0.1)) {
                    z.Preis = Zahl(10, 2000) / 100.0;
                    z.Info = kInfoPreisVonHand;
                }
            }
            if (a.Rabattfaehig && Wahl(0.2))
                z.Rabatt = Rabatt();
            if (a.Rabattfaehig && belegRabatt > 0)
                z.Rabatt = belegRabatt;
            if (gutschrift)
                z.Menge = -z.Menge;
            b.Zeilen << z;
            TArtikelDaten ad;
            ReadArtikelDaten(z.Artikel, ad, m_db);
            TArtikelSteuer st;
            st.Klasse = ad.MWST;
            split << SplitBonZeile(z.Preis, z.Menge, z.Rabatt, st, ZeilenKontext(k, GewogeneZeile(z.Info)));
            text << QStringLiteral("%1 %2×%3%4").arg(z.Artikel).arg(z.Menge).arg(z.Preis).arg(z.Rabatt ? QStringLiteral(" -%1%").arg(z.Rabatt) : QString());
        }
        const TBelegSummen summen = SummiereBon(split, k);
        b.Gesamtbetrag = summen.Gesamtbetrag;
        const int zahlung = Zahl(0, 9);
        // A credit note goes back in cash, through "BAR" or through the button "Gutschrift" (kind 5), which pays
        // it out of the drawer as well.
        b.Knopf = gutschrift ? (Wahl(0.5) ? TZahlknopf::Gutschrift : TZahlknopf::Bargeld)
                             : zahlung < 6 ? TZahlknopf::Bargeld : zahlung < 8 ? TZahlknopf::Bankomat : TZahlknopf::Kreditkarte;
        TFiskalLaufzeit f;
        f.Tse = &P().ShopTse;
        m_belastet = 0;
        const TBarverkaufErgebnis r = SpeichereBarverkauf(b, summen, P().Shop, f, std::nullopt, m_db, 1);
        Notiere(QStringLiteral("Shop %1 Kunde %2 Knopf %3%4: %5 = %6 → %7")
                    .arg(gutschrift ? QStringLiteral("Gutschrift") : QStringLiteral("Verkauf"))
                    .arg(b.Kunde)
                    .arg(static_cast<int>(b.Knopf))
                    .arg(belegRabatt ? QStringLiteral(" Belegrabatt %1%").arg(belegRabatt) : QString())
                    .arg(text.join(QStringLiteral(", ")))
                    .arg(summen.Gesamtbetrag)
                    .arg(r.Gespeichert ? QStringLiteral("Nr. %1%2").arg(r.Beleg.Nummer).arg(r.Ausfall.isEmpty() ? QString() : QStringLiteral(" ohne TSE"))
                                       : QStringLiteral("abgelehnt")));
        if (m_belastet != 0 && !r.Gespeichert)
            fehler << QStringLiteral("Karte über %1 Cent belastet, der Beleg nicht gespeichert").arg(m_belastet);
        if (r.Gespeichert)
            m_belege.append({TAbrechnungsKasse::Shop, P().Kassa, r.Beleg.Periode, r.Beleg.Nummer, ZahlungsartVon(b.Knopf), false, false, -1});
    }

    // Orders onto a table, a table discount now and then, and the table settled: whole, or split into two bills.
    void Tisch(QStringList& fehler) {
        const int tisch = kTische[static_cast<size_t>(Zahl(0, 1))];
        const QString runde = Now().toString(QStringLiteral("yyyyMMddHHmmss")) + QStringLiteral("%1").arg(++m_runden % 1000, 3, 10, QLatin1Char('0'));
        QList<TGastroZeile> zeilen;
        QStringList text;
        const int n = Zahl(1, 5);
        for (int i = 0; i < n; ++i) {
            const TArtikel& a = Eins(Artikel());
            TGastroZeile z;
            z.Tischnummer = tisch;
            z.Artikel = a.Nummer;
            z.ArtikelName = a.Name;
            z.Einheit = a.Einheit;
            z.Menge = a.Gewogen ? Zahl(100, 800) / 1000.0 : Zahl(1, 3);
            z.MengeAbrechnen = z.Menge;
            z.PreisOriginal = a.Preis;
            // the price levels of the buttons: the second and third level sell cheaper
            z.Preis = Wahl(0.2) ? RoundToCents(a.Preis * (Wahl(0.5) ? 0.9 : 0.8)) : a.Preis;
            z.Rabatt = a.Rabattfaehig && Wahl(0.15) ? Rabatt() : 0;
            z.RabattFuerAnzeige = z.Rabatt;
            z.Gesamt = RoundToCents((100 - z.Rabatt) * z.Preis * z.Menge / 100);
            z.ZeitStempel = Now();
            z.ZeitStempelString = runde;
            z.Angestellter = QStringLiteral("Anna");
            zeilen << z;
            text << QStringLiteral("%1 %2×%3%4").arg(z.Artikel).arg(z.Menge).arg(z.Preis).arg(z.Rabatt ? QStringLiteral(" -%1%").arg(z.Rabatt) : QString());
        }
        InsertGastroZeilen(zeilen, m_db);
        Notiere(QStringLiteral("Tisch %1: %2").arg(tisch).arg(text.join(QStringLiteral(", "))));
        // the waiter leaves the table: the round is an order of the TSE
        Runde(tisch, runde, fehler);
        if (Wahl(0.1))
            Umbuchen(tisch, fehler);
        if (Wahl(0.2)) {
            const double r = Rabatt();
            ApplyTischRabatt(tisch, r, m_db);
            Notiere(QStringLiteral("  Rabatt % auf Tisch %1: %2").arg(tisch).arg(r));
        }
        if (Wahl(0.3))
            return;  // the guests stay for another round
        const QList<int> positionen = Tischpositionen(tisch);
        if (positionen.size() >= 2 && Wahl(0.35)) {
            // a split bill: part of the lines first, the rest after
            QList<int> spaeter;
            for (const int p : positionen)
                if (Wahl(0.5))
                    spaeter << p;
            if (spaeter.isEmpty())
                spaeter << positionen.last();
            if (spaeter.size() == positionen.size())
                spaeter.removeFirst();
            for (const int p : spaeter)
                SetzeMengeAbrechnen(tisch, p, false, m_db);
            Notiere(QStringLiteral("  getrennt: später %1 Positionen").arg(spaeter.size()));
            const bool ok = Abrechnen(tisch, Zahlknopf(), fehler);
            for (const int p : spaeter)
                SetzeMengeAbrechnen(tisch, p, true, m_db);
            if (!ok)
                return;
            if (m_szenario.RestAmTisch) {
                // the rest stays with the guests for now, perhaps until after the closing
                m_getrennt.insert(tisch);
                if (Wahl(0.5))
                    return;
            }
        }
        Abrechnen(tisch, Zahlknopf(), fehler);
    }
    // The round of the table closed as the till closes it when the waiter leaves: one order of the restaurant's
    // TSE, or now and then a till killed at a step of it and started again.
    void Runde(int tisch, const QString& runde, QStringList& fehler) {
        if (Absturz(QStringLiteral("runde"), QStringLiteral("tisch=%1").arg(tisch), QStringLiteral("runde=") + runde, fehler))
            return;
        TRundenEinstellungen e;
        e.sw_kassensichv = true;
        e.TseStatus = TseStatusVon(&P().GastroTse);
        e.GastroTSE = &P().GastroTse;
        e.ed_kassenID2 = P().Gastro.ed_kassenID2;
        e.Kuechenbon = e.Schankbon = e.Gebaeckbon = false;
        TRundenAbschluss abschluss;
        QString ergebnis;
        try {
            const TRundenErgebnis r = abschluss.Schliessen(tisch, runde, e, m_db);
            ergebnis = r.TseAufgezeichnet ? QStringLiteral("TSE %1").arg(r.Tse.Start.TransactionNumber) : QStringLiteral("ohne TSE");
        } catch (const std::exception& x) {
            // the round's transaction, if started, waits in the journal for the next settling
            ergebnis = QStringLiteral("abgelehnt: ") + QString::fromUtf8(x.what());
        }
        Notiere(QStringLiteral("  Runde Tisch %1 → %2").arg(tisch).arg(ergebnis));
    }

    // Part of a table's lines go over to the other table.
    void Umbuchen(int quelle, QStringList& fehler) {
        const int ziel = quelle == kTische[0] ? kTische[1] : kTische[0];
        QList<TTransferZeile> zeilen;
        {
            TQuery q(m_db, QStringLiteral("select Position_X, Menge, MengeAbrechnen from GastroPositionen where Tischnummer = :t order by Position_X"));
            q.Param(QStringLiteral("t"), quelle);
            for (q.Open(); !q.Eof(); q.Next())
                zeilen.append({q.AsInteger(QStringLiteral("Position_X")), q.AsFloat(QStringLiteral("Menge")), q.AsFloat(QStringLiteral("MengeAbrechnen"))});
        }
        if (zeilen.size() < 2)
            return;
        // the waiter unticks what stays
        QList<int> bleiben;
        for (TTransferZeile& z : zeilen)
            if (Wahl(0.5)) {
                SetzeMengeAbrechnen(quelle, z.Position_X, false, m_db);
                z.MengeAbrechnen = 0;
                bleiben << z.Position_X;
            }
        if (bleiben.size() == zeilen.size()) {
            SetzeMengeAbrechnen(quelle, bleiben.first(), true, m_db);
            zeilen.first().MengeAbrechnen = zeilen.first().Menge;
            bleiben.removeFirst();
        }
        QString ergebnis;
        try {
            const TTransferErgebnis r = TransferiereGastroPositionen(quelle, ziel, zeilen, m_db);
            ergebnis = r.Verschoben ? QStringLiteral("%1 Positionen").arg(r.Nummern.size()) : QStringLiteral("Ziel gesperrt");
        } catch (const std::exception& x) {
            ergebnis = QStringLiteral("abgelehnt: ") + QString::fromUtf8(x.what());
        }
        for (const int p : bleiben)
            SetzeMengeAbrechnen(quelle, p, true, m_db);
        Notiere(QStringLiteral("  Tisch %1 → Tisch %2: %3").arg(quelle).arg(ziel).arg(ergebnis));
        Q_UNUSED(fehler);
    }

    // Now and then the till dies at a step of the kind (a sale "laden", an order round "runde") instead of doing it
    // in this process: the crash helper records it with this workstation's TSE and is killed at the step, then the
    // till starts again and settles what the killed one left. Whether it did (the action is done).
    bool Absturz(const QString& art, const QString& option1, const QString& option2, QStringList& fehler) {
        TTagTse& tse = art == QLatin1String("runde") ? P().GastroTse : P().ShopTse;
        if (m_szenario.Absturzhelfer.isEmpty() || tse.Ausfall() != TTagTse::TAusfall::Keiner ||
            (art == QLatin1String("laden") && !P().Shop.KassenSichV.sw_kassensichv) || !Wahl(m_szenario.Absturzrate))
            return false;
        // every step in turn, so a few kills of each kind reach each of them
        int& zaehler = m_abstuerze[art];
        const QString schritt = tsevorgang::kSchritte.at(zaehler++ % tsevorgang::kSchritte.size());
        QProcess kasse;
        kasse.start(m_szenario.Absturzhelfer,
                    m_szenario.DbArgumente + QStringList{QStringLiteral(RV_WORMAPI_PATH), tse.Ordner, QString::fromLatin1(kTestTsePin),
                                                         QString::number(P().Kassa), art, schritt, option1, option2,
                                                         QStringLiteral("uhr=") + Now().toString(Qt::ISODate)});
        QByteArray ausgabe;
        if (kasse.waitForStarted(30000))
            while (!ausgabe.contains('\n') && kasse.waitForReadyRead(60000))
                ausgabe += kasse.readAllStandardOutput();
        kasse.kill();
        kasse.waitForFinished(30000);
        if (ausgabe.trimmed() != QByteArray("HALT ") + schritt.toUtf8()) {
            fehler << QStringLiteral("Absturz %1 %2: %3 %4").arg(art, schritt, QString::fromUtf8(ausgabe), QString::fromUtf8(kasse.readAllStandardError()));
            return true;
        }
        // the till starts again
        const QStringList start = tsevorgang::Start(tse, tse.Client, m_db);
        for (const QString& f : start)
            fehler << QStringLiteral("Start nach Absturz %1 %2: %3").arg(art, schritt, f);
        // what the killed till committed is the till's own
        int neu = 0;
        if (art == QLatin1String("laden")) {
            int bekannt = 0;
            for (const TGespeicherterBeleg& b : m_belege)
                if (b.Kasse == TAbrechnungsKasse::Shop)
                    bekannt = std::max(bekannt, b.Nummer);
            TQuery q(m_db, QStringLiteral("select distinct Periode_bv, Barverkauf_nr from Barverkaeufe where Firma = 1 and Kassa = :k and "
                                          "Barverkauf_nr > :n order by Barverkauf_nr"));
            q.Param(QStringLiteral("k"), P().Kassa).Param(QStringLiteral("n"), bekannt);
            for (q.Open(); !q.Eof(); q.Next(), ++neu)
                m_belege.append({TAbrechnungsKasse::Shop, P().Kassa, q.AsInteger(QStringLiteral("Periode_bv")), q.AsInteger(QStringLiteral("Barverkauf_nr")),
                                 0, false, false, -1});
        }
        Notiere(QStringLiteral("  Kasse %1 stirbt bei %2 %3, Neustart%4").arg(P().Kassa).arg(art, schritt, neu ? QStringLiteral(": Beleg gespeichert") : QString()));
        return true;
    }

    TGastroZahlknopf Zahlknopf() {
        const int z = Zahl(0, 9);
        return z < 6 ? TGastroZahlknopf::Bar : z < 8 ? TGastroZahlknopf::Bankomat : TGastroZahlknopf::Kreditkarte;
    }
    QList<int> Tischpositionen(int tisch) {
        QList<int> p;
        TQuery q(m_db, QStringLiteral("select Position_X from GastroPositionen where Tischnummer = :t order by Position_X"));
        q.Param(QStringLiteral("t"), tisch);
        for (q.Open(); !q.Eof(); q.Next())
            p << q.AsInteger(QStringLiteral("Position_X"));
        return p;
    }
    int Tischzeilen(int tisch) { return CountRows(m_db, QStringLiteral("GastroPositionen"), QStringLiteral("Tischnummer = %1").arg(tisch)); }

    bool Abrechnen(int tisch, TGastroZahlknopf knopf, QStringList& fehler) {
        // as the till's order page: the rounding of the firm's walk-in customer's country
        TTischSummenArt art;
        art.RappenRundung = GastroRappenRundung(1, m_db);
        P().Gastro.RappenRundung = art.RappenRundung;
        TBelegSummen summen;
        ComputeTischSummen(tisch, art, summen, m_db, 1);
        TGastroAbrechnung a;
        a.Knopf = knopf;
        a.Tischnummer = tisch;
        a.Tischbezeichnung = QStringLiteral("Tisch %1").arg(tisch);
        a.Periode = QString::number(GetAktuellePeriode(baBarverkaufGastro, 1, m_db));
        a.AngestellterNr = QStringLiteral("3");
        a.Angestellter = QStringLiteral("Anna");
        a.Gesamtbetrag = summen.Gesamtbetrag;
        TGastroFiskal f;
        f.Tse = &P().GastroTse;
        f.TseBereit = TseLaeuft(&P().GastroTse);
        f.TseStatus = TseStatusVon(&P().GastroTse);
        m_belastet = 0;
        const TGastroAbrechnungsErgebnis r = AbrechneTisch(a, P().Gastro, f, {}, m_db, 1);
        Notiere(QStringLiteral("  Tisch %1 abgerechnet %2 über %3 → %4")
                    .arg(tisch)
                    .arg(GastroKnopfArt(knopf).Caption)
                    .arg(summen.Gesamtbetrag)
                    .arg(r.Gespeichert ? QStringLiteral("Nr. %1%2").arg(r.Nummer).arg(r.Ausfall.isEmpty() ? QString() : QStringLiteral(" ohne TSE"))
                                       : QStringLiteral("abgelehnt")));
        if (m_belastet != 0 && !r.Gespeichert)
            fehler << QStringLiteral("Karte über %1 Cent belastet, der Tisch nicht abgerechnet").arg(m_belastet);
        if (r.Gespeichert)
            m_belege.append({TAbrechnungsKasse::Gastro, P().Kassa, r.Periode, r.Nummer, GastroKnopfArt(knopf).Zahlungsart, false, false, -1});
        return r.Gespeichert;
    }

    // A receipt of the till that a storno may take back: not cancelled, no storno, and open or in one of the
    // till's last two closings (the export of a day reaches back that far).
    TGespeicherterBeleg* StornierbarerBeleg(TAbrechnungsKasse kasse, bool nurOffen) {
        QList<TGespeicherterBeleg*> l;
        const int abschluesse = static_cast<int>(Abschluesse(kasse).size());
        for (TGespeicherterBeleg& b : m_belege)
            if (b.Kasse == kasse && b.Kassa == P().Kassa && !b.Storniert && !b.IstStorno &&
                (b.Abschluss < 0 || (!nurOffen && b.Abschluss >= abschluesse - 2)))
                l << &b;
        return l.isEmpty() ? nullptr : Eins(l);
    }

    void Storno(TAbrechnungsKasse kasse, QStringList& fehler) {
        TGespeicherterBeleg* b = StornierbarerBeleg(kasse, false);
        if (!b)
            return;
        const bool shop = kasse == TAbrechnungsKasse::Shop;
        const TStornoQuelle quelle{1, b->Periode, b->Nummer};
        TBarverkaufNummer storno;
        QString fehlertext;
        try {
            if (shop) {
                TStornoLage lage;
                lage.E = P().Shop;
                lage.Fiskal.Tse = &P().ShopTse;
                storno = SchreibeBarverkaufStorno(quelle, Now(), lage, m_db);
            } else {
                qint64 tse = -1;
                storno = SchreibeGastroStorno(quelle, Now(), GastroLage(), false, m_db, tse);
            }
        } catch (const std::exception& e) {
            fehlertext = QString::fromUtf8(e.what());
        }
        Notiere(QStringLiteral("Storno %1 Nr. %2%3 → %4")
                    .arg(shop ? QStringLiteral("Shop") : QStringLiteral("Gastro"))
                    .arg(b->Nummer)
                    .arg(b->Abschluss >= 0 ? QStringLiteral(" (abgeschlossen)") : QString())
                    .arg(storno.Nummer > 0 ? QStringLiteral("Nr. %1").arg(storno.Nummer) : QStringLiteral("abgelehnt: ") + fehlertext));
        if (storno.Nummer <= 0)
            return;
        b->Storniert = true;
        m_belege.append({kasse, P().Kassa, storno.Periode, storno.Nummer, b->Zahlungsart, false, true, -1, static_cast<int>(b - m_belege.data())});
        Q_UNUSED(fehler);
    }

    TGastroStornoLage GastroLage() {
        TGastroStornoLage lage;
        lage.O = P().Gastro;
        lage.Fiskal.Tse = &P().GastroTse;
        lage.Fiskal.TseBereit = TseLaeuft(&P().GastroTse);
        return lage;
    }

    // The payment kind of an open receipt changes: a recorded receipt by a storno and a new receipt.
    void Zahlartwechsel(TAbrechnungsKasse kasse, QStringList& fehler) {
        TGespeicherterBeleg* b = StornierbarerBeleg(kasse, true);
        if (!b || b->Zahlungsart > 2)
            return;
        const bool shop = kasse == TAbrechnungsKasse::Shop;
        const int neu = (b->Zahlungsart + Zahl(1, 2)) % 3;
        TZahlungsartWechsel w;
        QString fehlertext;
        try {
            qint64 tse = -1;
            TStornoLage lage;
            lage.E = P().Shop;
            lage.Fiskal.Tse = &P().ShopTse;
            const TZahlungsartKasse k = shop ? ShopZahlungsartKasse(lage) : GastroZahlungsartKasse(GastroLage());
            w = AendereZahlungsart({1, b->Periode, b->Nummer}, b->Zahlungsart, neu, k, Now(), m_db, tse);
        } catch (const std::exception& e) {
            fehlertext = QString::fromUtf8(e.what());
        }
        Notiere(QStringLiteral("Zahlart %1 Nr. %2 von %3 auf %4 → %5")
                    .arg(shop ? QStringLiteral("Shop") : QStringLiteral("Gastro"))
                    .arg(b->Nummer)
                    .arg(b->Zahlungsart)
                    .arg(neu)
                    .arg(!w.Geaendert ? QStringLiteral("abgelehnt: ") + fehlertext
                         : w.Signiert ? QStringLiteral("Storno Nr. %1, neu Nr. %2").arg(w.Storno.Nummer).arg(w.Neu.Nummer)
                                      : QStringLiteral("geändert")));
        if (!w.Geaendert)
            return;
        if (!w.Signiert) {
            b->Zahlungsart = neu;
            return;
        }
        b->Storniert = true;
        m_belege.append({kasse, P().Kassa, w.Storno.Periode, w.Storno.Nummer, b->Zahlungsart, false, true, -1, static_cast<int>(b - m_belege.data())});
        m_belege.append({kasse, P().Kassa, w.Neu.Periode, w.Neu.Nummer, neu, false, false, -1});
        Q_UNUSED(fehler);
    }

    TKassenTseLage Lage(TAbrechnungsKasse kasse) {
        TTagTse* tse = kasse == TAbrechnungsKasse::Shop ? &P().ShopTse : &P().GastroTse;
        TKassenTseLage l;
        l.KassenSichV = kasse == TAbrechnungsKasse::Gastro || P().Shop.KassenSichV.sw_kassensichv;
        l.Tse = tse;
        l.TseOk = TseLaeuft(tse);
        l.Status = TseStatusVon(tse);
        l.ClientID = kasse == TAbrechnungsKasse::Shop ? P().Shop.KassenSichV.ed_kassenID2 : P().Gastro.ed_kassenID2;
        return l;
    }
    void Erwarte(TAbrechnungsKasse kasse, const QString& typ, double betrag) {
        (kasse == TAbrechnungsKasse::Shop ? P().OffenShop : P().OffenGastro) << TKassenSoll::TBewegungSoll{QString(), typ, betrag};
    }
    double Kassenstand(TAbrechnungsKasse kasse) {
        return kasse == TAbrechnungsKasse::Shop ? ReadKassenstandShop(1, m_db, P().Kassa) : ReadKassenstandGastro(1, m_db, P().Kassa);
    }
    bool MitKassenbuch(TAbrechnungsKasse kasse) {
        return kasse == TAbrechnungsKasse::Shop ? P().Shop.Kassenbuch.sw_kassenbuch : P().Gastro.sw_kassenbuchg;
    }

    // A hand entry of the cash book: private deposits and withdrawals, change from the bank, wages, tips, and
    // payouts for goods with their VAT.
    void Handeintrag(TAbrechnungsKasse kasse, QStringList& fehler) {
        struct TArt {
            const char* vorgang;
            bool einlage;
            int klasse;
            double satz;
        };
        static const QList<TArt> arten{{"Privateinlage", true, 3, 0},  {"Einzahlung", true, 3, 0},   {"TrinkgeldAN", true, 3, 0},
                                       {"Privatentnahme", false, 3, 0}, {"Lohnzahlung", false, 3, 0}, {"Auszahlung", false, 0, 19},
                                       {"Auszahlung", false, 1, 7}};
        if (!MitKassenbuch(kasse))
            return;  // the till keeps no cash book yet
        const TArt& a = Eins(arten);
        double betrag = Zahl(100, 9000) / 100.0;
        if (!a.einlage) {
            const double stand = Kassenstand(kasse);
            if (stand < 2)
                return;
            betrag = std::min(betrag, RoundToCents(stand / 2));
        }
        TKassenbuchHandeintrag e;
        e.Buch = kasse == TAbrechnungsKasse::Shop ? TKassenbuch::Shop : TKassenbuch::Gastro;
        e.Einlage = a.einlage;
        e.Beleg = QStringLiteral("B-%1").arg(++m_handbelege);
        e.Vorgang = QString::fromLatin1(a.vorgang);
        e.Klasse = a.klasse;
        e.Satz = a.satz;
        e.Brutto = betrag;
        e.Periode = GetAktuellePeriode(kasse == TAbrechnungsKasse::Shop ? baBarverkauf : baBarverkaufGastro, 1, m_db);
        e.Datum = Now();
        e.Kassa = P().Kassa;
        bool ok = false;
        QString fehlertext;
        try {
            ok = BucheKassenbuchHandeintrag(e, Lage(kasse), 1, m_db);
        } catch (const std::exception& x) {
            fehlertext = QString::fromUtf8(x.what());
        }
        Notiere(QStringLiteral("Kassenbuch %1 %2 %3 (%4 %) → %5")
                    .arg(kasse == TAbrechnungsKasse::Shop ? QStringLiteral("Shop") : QStringLiteral("Gastro"))
                    .arg(e.Vorgang)
                    .arg(betrag)
                    .arg(a.satz)
                    .arg(ok ? QStringLiteral("gebucht") : QStringLiteral("abgelehnt ") + fehlertext));
        if (ok)
            Erwarte(kasse, e.Vorgang, a.einlage ? betrag : -betrag);
        Q_UNUSED(fehler);
    }

    // The login's opening cash, into both cash books of the workstation that keep one.
    void Anfangsbestand() {
        const double betrag = Zahl(5, 30) * 10.0;
        const bool shop = MitKassenbuch(TAbrechnungsKasse::Shop), gastro = MitKassenbuch(TAbrechnungsKasse::Gastro);
        const int gebucht = BucheAnfangsbestand(betrag, shop, gastro, 1, m_db, P().Kassa, P().Kassa);
        Notiere(QStringLiteral("Anfangsbestand Kasse %1: %2 → %3 Kassenbücher").arg(P().Kassa).arg(betrag).arg(gebucht));
        if (gebucht == int(shop) + int(gastro)) {
            if (shop)
                Erwarte(TAbrechnungsKasse::Shop, QStringLiteral("Anfangsbestand"), betrag);
            if (gastro)
                Erwarte(TAbrechnungsKasse::Gastro, QStringLiteral("Anfangsbestand"), betrag);
        }
    }

    // The counting aid at the shop finds a little more or less than expected.
    void Zaehldifferenz(QStringList& fehler) {
        static const QList<double> differenzen{-0.5, 0.2, -1.3, 0.05, -10};
        if (!MitKassenbuch(TAbrechnungsKasse::Shop))
            return;
        const double erwartet = KassenSoll(m_tag, 1, m_db, P().Kassa);
        const double d = Eins(differenzen);
        TZaehldifferenz z;
        QString fehlertext;
        try {
            z = BucheZaehldifferenz(RoundToCents(erwartet + d), erwartet, Lage(TAbrechnungsKasse::Shop), 1, m_db, P().Kassa);
        } catch (const std::exception& x) {
            fehlertext = QString::fromUtf8(x.what());
        }
        Notiere(QStringLiteral("Zähldifferenz %1 bei Soll %2 → %3").arg(d).arg(erwartet).arg(z.Gebucht ? QStringLiteral("gebucht") : QStringLiteral("abgelehnt ") + fehlertext));
        if (z.Gebucht)
            Erwarte(TAbrechnungsKasse::Shop, QStringLiteral("DifferenzSollIst"), d);
        Q_UNUSED(fehler);
    }

    QList<TAbschlussStand>& Abschluesse(TAbrechnungsKasse kasse) { return kasse == TAbrechnungsKasse::Shop ? P().AbschluesseShop : P().AbschluesseGastro; }

    // The till's closing; the open receipts and the cash movements since the last one are its own now.
    bool Abschluss(TAbrechnungsKasse kasse, QStringList& fehler) {
        const bool shop = kasse == TAbrechnungsKasse::Shop;
        TTagesabrechnungAuftrag a;
        a.Firma = 1;
        a.Kassa = P().Kassa;
        a.Datum = Now();
        a.SteuerID = TagesabrechnungFirmenzeile(QStringLiteral("Muster GmbH"), QStringLiteral("Hauptstr. 1"), QStringLiteral("10115 Berlin"),
                                                QStringLiteral("1"), shop ? P().Shop.KassenSichV.ed_kassenID2 : P().Gastro.ed_kassenID2);
        a.Kasse = kasse;
        TTagesabrechnung t;
        try {
            t = SchreibeTagesabrechnung(a, m_db);
        } catch (const std::exception& e) {
            fehler << QStringLiteral("Tagesabrechnung %1: %2").arg(shop ? "Shop" : "Gastro", QString::fromUtf8(e.what()));
            return false;
        }
        Notiere(QStringLiteral("Tagesabrechnung %1 Kasse %2 → Nr. %3, %4 Zeilen")
                    .arg(shop ? QStringLiteral("Shop") : QStringLiteral("Gastro"))
                    .arg(P().Kassa)
                    .arg(t.Nummer)
                    .arg(t.Zeilen));
        if (t.Nummer <= 0)
            return false;
        QList<TAbschlussStand>& l = Abschluesse(kasse);
        const QString wer = QStringLiteral("%1 Kasse %2: ").arg(shop ? "Shop" : "Gastro").arg(P().Kassa);
        // Each till numbers its closings (Z_NR) on from its own last one, without a gap.
        if (t.Nummer != (l.isEmpty() ? 1 : l.last().Nummer + 1))
            fehler << wer + QStringLiteral("Tagesabrechnung Nr. %1 nach Nr. %2").arg(t.Nummer).arg(l.isEmpty() ? 0 : l.last().Nummer);
        TAbschlussStand s;
        s.Nummer = t.Nummer;
        s.Moment = Now();
        s.Bargeld = Kassenstand(kasse);
        // The Z report's cash target (the cash at the start, the withdrawals and the deposits with the cash sales
        // as the cash book holds them) is the cash book's level, and every cash receipt of the closing is in the
        // cash book with its amount, so no deposit of the report is made up.
        const double zBericht = RoundToCents(t.Kasse.Anfangsbestand - t.Kasse.Entnahmen + t.Kasse.Einlagen);
        if (std::llround(zBericht * 100) != std::llround(s.Bargeld * 100))
            fehler << wer + QStringLiteral("Kassensoll des Z-Berichts %1, Kassenbuch %2").arg(zBericht).arg(s.Bargeld);
        fehler << BarbelegeImKassenbuch(kasse, t.Nummer, wer);
        QList<TKassenSoll::TBewegungSoll>& offen = shop ? P().OffenShop : P().OffenGastro;
        for (TKassenSoll::TBewegungSoll& b : offen) {
            b.Znr = QString::number(t.Nummer);
            s.Bewegungen << b;
        }
        offen.clear();
        const int index = static_cast<int>(l.size());
        l << s;
        for (TGespeicherterBeleg& b : m_belege)
            if (b.Kasse == kasse && b.Kassa == P().Kassa && b.Abschluss < 0)
                b.Abschluss = index;
        return true;
    }

    // Each cash receipt of the till's closing `nummer` stands in the till's cash book with its amount.
    QStringList BarbelegeImKassenbuch(TAbrechnungsKasse kasse, int nummer, const QString& wer) {
        QStringList fehler;
        TQuery q(m_db, QStringLiteral("select Periode_bv, Barverkauf_nr, max(BarBetrag) as BarBetrag, max(Zahlungsart) as Zahlungsart from ") +
                           BelegTabelle(kasse) +
                           QStringLiteral(" where Firma = 1 and Kassa = :k and TagesabrechnungNummer = :n group by Periode_bv, Barverkauf_nr"));
        q.Param(QStringLiteral("k"), P().Kassa).Param(QStringLiteral("n"), nummer);
        TQuery kb(m_db, QStringLiteral("select sum(EinnahmenBrutto - AusgabenBrutto) as S from ") +
                            KassenbuchTabelle(kasse == TAbrechnungsKasse::Shop ? TKassenbuch::Shop : TKassenbuch::Gastro) +
                            QStringLiteral(" where Firma = 1 and Zahlungsart = 0 and Kassa = :k and Periode = :p and Belegnummer = :b and "
                                           "Vorgang in (:v, :s)"));
        for (q.Open(); !q.Eof(); q.Next()) {
            if (!IstBarzahlung(kasse, q.AsInteger(QStringLiteral("Zahlungsart"))))
                continue;
            const QString beleg = q.AsString(QStringLiteral("Barverkauf_nr"));
            kb.Param(QStringLiteral("k"), P().Kassa)
                .Param(QStringLiteral("p"), q.AsInteger(QStringLiteral("Periode_bv")))
                .Param(QStringLiteral("b"), beleg)
                .Param(QStringLiteral("v"), kKassenverkauf)
                .Param(QStringLiteral("s"), kKassenverkaufStorno)
                .Open();
            const double betrag = q.AsFloat(QStringLiteral("BarBetrag")), gebucht = kb.IsNull(QStringLiteral("S")) ? 0 : kb.AsFloat(QStringLiteral("S"));
            if (std::llround(betrag * 100) != std::llround(gebucht * 100))
                fehler << wer + QStringLiteral("Barbeleg %1 über %2 im Kassenbuch mit %3").arg(beleg).arg(betrag).arg(gebucht);
        }
        return fehler;
    }

    // The shop empties its drawer after its closing: the whole level, booked for the next closing.
    void Kassenleerung(QStringList& fehler) {
        const double leerung = BucheKassenleerung(1, m_db, P().Kassa);
        Notiere(QStringLiteral("Kassenleerung Shop %1").arg(leerung));
        if (!qFuzzyCompare(1 + leerung, 1 + P().AbschluesseShop.last().Bargeld))
            fehler << QStringLiteral("Kassenleerung %1 statt des Kassenstands %2 der Tagesabrechnung").arg(leerung).arg(P().AbschluesseShop.last().Bargeld);
        if (leerung != 0)
            Erwarte(TAbrechnungsKasse::Shop, QStringLiteral("Geldtransit"), -leerung);
    }

    // ---- the check of a closing

    // The export of the till's last closings and its check.
    QStringList Pruefe(TAbrechnungsKasse kasse) {
        const bool shop = kasse == TAbrechnungsKasse::Shop;
        const QList<TAbschlussStand>& l = Abschluesse(kasse);
        // The last three closings, and back to every receipt a storno among them cancels.
        int erster = std::max(0, static_cast<int>(l.size()) - 3);
        for (bool weiter = true; weiter;) {
            weiter = false;
            for (const TGespeicherterBeleg& b : m_belege)
                if (b.Kasse == kasse && b.Kassa == P().Kassa && b.IstStorno && b.Abschluss >= erster && m_belege.at(b.Original).Abschluss < erster) {
                    erster = m_belege.at(b.Original).Abschluss;
                    weiter = true;
                }
        }
        auto& ordner = shop ? P().ExportShop : P().ExportGastro;
        ordner = std::make_unique<QTemporaryDir>();
        TDsfinvAuftrag a;
        a.Ordner = ordner->path();
        a.Von = l.at(erster).Moment.date();
        a.Bis = l.last().Moment.date();
        a.Firma = 1;
        a.Kassa = a.KassenFilter = P().Kassa;
        a.KassenSichV = true;
        a.KassenID = shop ? P().Shop.KassenSichV.ed_kassenID2 : P().Gastro.ed_kassenID2;
        const TTagTse& tse = shop ? P().ShopTse : P().GastroTse;
        a.Seriennummer = tse.Zustand().Seriennummer;
        a.Algorithmus = QStringLiteral("ecdsa-plain-SHA384");
        a.PublicKey = tse.PublicKey();
        a.Zertifikat = QStringLiteral("MIIB0zCCAXmgAwIBAgIU\r\nUmVp=\r\n");
        a.Kasse = kasse;
        try {
            SchreibeDsfinvExport(a, m_db);
        } catch (const std::exception& e) {
            return {QStringLiteral("DSFinV-K-Export %1: %2").arg(shop ? "Shop" : "Gastro", QString::fromUtf8(e.what()))};
        }
        TKassenSoll soll;
        const QDateTime vorher = erster > 0 ? l.at(erster - 1).Moment : QDateTime();
        for (int i = erster; i < l.size(); ++i) {
            soll.Bargeld[QString::number(l.at(i).Nummer)] = l.at(i).Bargeld;
            soll.Bewegungen << l.at(i).Bewegungen;
        }
        // A transaction belongs to the closing its finish falls in: one the till could not finish stays open on the
        // TSE until the till's next transaction settles it as an aborted receipt.
        for (const TTagTse::TEintrag& e : tse.Log())
            if (e.Client == a.KassenID && e.Ende.isValid() && (!vorher.isValid() || e.Ende > vorher) && e.Ende <= l.last().Moment)
                soll.TseTransaktionen << e.Nummer;
        soll.Vollstaendig = true;
        for (const TGespeicherterBeleg& x : m_belege)
            if (x.Kasse == kasse && x.Kassa != P().Kassa)
                soll.AndereKassen << x.Nummer;
        const dsfinvk::TBefund b = dsfinvk::PruefeDsfinv(a.Ordner, QrTexte(kasse, vorher), soll);
        QStringList fehler;
        const QString wer = QStringLiteral("%1 Kasse %2: ").arg(shop ? "Shop" : "Gastro").arg(P().Kassa);
        for (const QString& f : b.Fehler)
            fehler << wer + f;
        // The export names this till's receipts only, each under this till's client id and closing numbers.
        QSet<QString> eigene, znr;
        for (const TGespeicherterBeleg& x : m_belege)
            if (x.Kasse == kasse && x.Kassa == P().Kassa)
                eigene << QString::number(x.Nummer);
        for (int i = erster; i < l.size(); ++i)
            znr << QString::number(l.at(i).Nummer);
        for (auto it = b.Dateien.cbegin(); it != b.Dateien.cend(); ++it)
            for (const dsfinvk::TSatz& z : it.value()) {
                if (z.contains(QStringLiteral("Z_KASSE_ID")) && z.value(QStringLiteral("Z_KASSE_ID")) != a.KassenID)
                    fehler << wer + it.key() + QStringLiteral(": Z_KASSE_ID ") + z.value(QStringLiteral("Z_KASSE_ID"));
                if (z.contains(QStringLiteral("Z_NR")) && !znr.contains(z.value(QStringLiteral("Z_NR"))))
                    fehler << wer + it.key() + QStringLiteral(": Z_NR ") + z.value(QStringLiteral("Z_NR")) + QStringLiteral(" keine eigene");
            }
        for (const dsfinvk::TSatz& z : b.Dateien.value(QStringLiteral("transactions.csv"))) {
            bool zahl = false;
            const QString bon = z.value(QStringLiteral("BON_ID"));
            bon.toInt(&zahl);
            if (zahl && !eigene.contains(bon))
                fehler << wer + QStringLiteral("transactions.csv: Beleg %1 einer anderen Kasse").arg(bon);
        }
        return fehler;
    }

    // ---- invariants of their own

    // A few articles keep stock, little of it, so the days sell them out: with negative stock off a sale takes
    // what there is, and its storno gives back just that.
    void LagerAnlegen() {
        for (const char* a : {"BROT", "HONIG", "TORTE", "KAESE"}) {
            TQuery(m_db, QStringLiteral("update Artikelstamm set Lagerfuehrung = 1, Lagerbestand = :pbestand where Artikel = :partikel"))
                .Param(QStringLiteral("pbestand"), kLagerAnfang)
                .Param(QStringLiteral("partikel"), QString::fromLatin1(a))
                .ExecSQL();
        }
        TQuery q(m_db, QStringLiteral("select Artikel, Lagerbestand from Artikelstamm where Lagerfuehrung = 1"));
        for (q.Open(); !q.Eof(); q.Next())
            m_lagerAnfang.insert(q.AsString(QStringLiteral("Artikel")), q.AsFloat(QStringLiteral("Lagerbestand")));
    }
    static constexpr double kLagerAnfang = 25;
    QMap<QString, double> m_lagerAnfang;  // each stock-keeping article's stock before the first day

    // Stock moves by what the lines took and never above what came in: each stock-keeping article holds its
    // opening stock less what all lines of both tills took (LagerMenge, a storno's negative), no line took
    // more than it sold nor less than nothing, a storno gave back exactly what its receipt's lines took (a credit note's
    // storno takes back no more than the note gave), and
    // without negative stock nothing stands below 0.
    QStringList PruefeLager() {
        QStringList fehler;
        TQuery a(m_db, QStringLiteral("select Artikel, Lagerbestand from Artikelstamm where Lagerfuehrung = 1"));
        for (a.Open(); !a.Eof(); a.Next()) {
            const QString artikel = a.AsString(QStringLiteral("Artikel"));
            const double bestand = a.AsFloat(QStringLiteral("Lagerbestand"));
            double genommen = 0;
            for (const QString& tabelle : {QStringLiteral("Barverkaeufe"), QStringLiteral("BarverkaeufeGastro")}) {
                TQuery z(m_db, QStringLiteral("select Menge, LagerMenge, Hinweis from ") + tabelle + QStringLiteral(" where Artikel = :partikel"));
                z.Param(QStringLiteral("partikel"), artikel);
                for (z.Open(); !z.Eof(); z.Next()) {
                    const double menge = z.AsFloat(QStringLiteral("Menge")), lager = z.AsFloat(QStringLiteral("LagerMenge"));
                    genommen += lager;
                    if (z.IsNull(QStringLiteral("LagerMenge")))
                        fehler << QStringLiteral("Lager: %1 ohne LagerMenge in %2").arg(artikel, tabelle);
                    const bool storno = z.AsString(QStringLiteral("Hinweis")).startsWith(QStringLiteral("Storno"));
                    if (!storno && menge > 0 && (lager < -1e-9 || lager > menge + 1e-9))
                        fehler << QStringLiteral("Lager: %1 verkauft %2, genommen %3").arg(artikel).arg(menge).arg(lager);
                }
            }
            const double anfang = m_lagerAnfang.value(artikel);
            if (std::abs(bestand - (anfang - genommen)) > 1e-6)
                fehler << QStringLiteral("Lager: %1 hat %2, Anfang %3 weniger genommene %4").arg(artikel).arg(bestand).arg(anfang).arg(genommen);
            if (!Session().NegativerLagerbestandErlaubt && bestand < -1e-9)
                fehler << QStringLiteral("Lager: %1 negativ %2").arg(artikel).arg(bestand);
        }
        // each storno against its receipt, article by article
        for (const TGespeicherterBeleg& b : m_belege) {
            if (!b.IstStorno || b.Original < 0)
                continue;
            const TGespeicherterBeleg& o = m_belege.at(b.Original);
            const QString tabelle = BelegTabelle(b.Kasse);
            auto jeArtikel = [&](int periode, int nummer) {
                QMap<QString, double> m;
                TQuery q(m_db, QStringLiteral("select Artikel, LagerMenge from ") + tabelle +
                                   QStringLiteral(" where Firma = 1 and Periode_bv = :p and Barverkauf_nr = :n"));
                q.Param(QStringLiteral("p"), periode).Param(QStringLiteral("n"), nummer);
                for (q.Open(); !q.Eof(); q.Next())
                    m[q.AsString(QStringLiteral("Artikel"))] += q.AsFloat(QStringLiteral("LagerMenge"));
                return m;
            };
            const QMap<QString, double> zurueck = jeArtikel(b.Periode, b.Nummer), verkauft = jeArtikel(o.Periode, o.Nummer);
            // A storno gives back exactly what its receipt took; the storno of a credit note, which takes goods
            // again, takes no more than the note gave and, without negative stock, no more than there is.
            for (auto it = verkauft.cbegin(); it != verkauft.cend(); ++it)
                if (it.value() >= 0 ? std::abs(zurueck.value(it.key()) + it.value()) > 1e-9
                                    : zurueck.value(it.key()) < -1e-9 || zurueck.value(it.key()) > -it.value() + 1e-9)
                    fehler << QStringLiteral("Lager: Storno Nr. %1 gibt %2 von %3 zurück, Beleg Nr. %4 nahm %5")
                                  .arg(b.Nummer)
                                  .arg(-zurueck.value(it.key()))
                                  .arg(it.key())
                                  .arg(o.Nummer)
                                  .arg(it.value());
        }
        return fehler;
    }

    // The records of a file of the till's last export.
    QList<QMap<QString, QString>> ExportSaetze(TAbrechnungsKasse kasse, const QString& datei, QStringList& fehler) {
        QList<QMap<QString, QString>> saetze;
        QFile f(QDir(LetzterExport(kasse)).filePath(datei));
        if (!f.open(QIODevice::ReadOnly)) {
            fehler << datei + QStringLiteral(" fehlt");
            return saetze;
        }
        const QList<QStringList> zeilen = dsfinvk::LiesCsv(QStringDecoder("windows-1252").decode(f.readAll()), fehler, datei);
        for (qsizetype i = 1; i < zeilen.size(); ++i) {
            QMap<QString, QString> s;
            for (qsizetype k = 0; k < zeilen.at(0).size(); ++k)
                s.insert(zeilen.at(0).at(k), zeilen.at(i).value(k));
            saetze << s;
        }
        return saetze;
    }

    // Every transaction the till's TSE logged and finished within the exported closings stands in
    // transactions_tse.csv, and no transaction stands there that the TSE did not log.
    QStringList PruefeTseLogExportiert(TAbrechnungsKasse kasse) {
        QStringList fehler;
        const bool shop = kasse == TAbrechnungsKasse::Shop;
        const QList<TAbschlussStand>& l = Abschluesse(kasse);
        if (l.isEmpty() || LetzterExport(kasse).isEmpty())
            return fehler;
        QSet<qint64> exportiert;
        for (const auto& s : ExportSaetze(kasse, QStringLiteral("transactions_tse.csv"), fehler))
            if (!s.value(QStringLiteral("TSE_TANR")).isEmpty())
                exportiert << s.value(QStringLiteral("TSE_TANR")).toLongLong();
        QSet<qint64> geloggt;
        // the last closing's own span: from the closing before it to its moment
        const QDateTime vorher = l.size() >= 2 ? l.at(l.size() - 2).Moment : QDateTime();
        const TTagTse& tse = shop ? P().ShopTse : P().GastroTse;
        for (const TTagTse::TEintrag& e : tse.Log()) {
            if (e.Client != tse.Client)
                continue;
            geloggt << e.Nummer;
            if (e.Ende.isValid() && (!vorher.isValid() || e.Ende > vorher) && e.Ende <= l.last().Moment && !exportiert.contains(e.Nummer))
                fehler << QStringLiteral("%1: TSE-Transaktion %2 des Logs nicht exportiert").arg(shop ? "Shop" : "Gastro").arg(e.Nummer);
        }
        for (const qint64 nr : exportiert)
            if (!geloggt.contains(nr))
                fehler << QStringLiteral("%1: TSE-Transaktion %2 exportiert, aber nicht im Log").arg(shop ? "Shop" : "Gastro").arg(nr);
        return fehler;
    }

    // Every transaction of the till's last export names its operator (BEDIENER_ID, BEDIENER_NAME): a receipt the
    // employee who sold or served it, the closing's own rows the one who closed.
    QStringList PruefeBediener(TAbrechnungsKasse kasse) {
        QStringList fehler;
        const bool shop = kasse == TAbrechnungsKasse::Shop;
        if (LetzterExport(kasse).isEmpty())
            return fehler;
        for (const auto& s : ExportSaetze(kasse, QStringLiteral("transactions.csv"), fehler)) {
            const QString name = s.value(QStringLiteral("BEDIENER_NAME")), id = s.value(QStringLiteral("BEDIENER_ID"));
            if (name.isEmpty() || id.isEmpty())
                fehler << QStringLiteral("%1: %2 %3 ohne Bediener").arg(shop ? "Shop" : "Gastro", s.value(QStringLiteral("BON_TYP")),
                                                                         s.value(QStringLiteral("BON_ID")));
            // the waiter who served every table of the days (a receipt's BON_ID is its number)
            else if (!shop && s.value(QStringLiteral("BON_TYP")) == QLatin1String("Beleg") &&
                     QRegularExpression(QStringLiteral("^[0-9]+$")).match(s.value(QStringLiteral("BON_ID"))).hasMatch() &&
                     (name != QLatin1String("Anna") || id != QLatin1String("3")))
                fehler << QStringLiteral("Gastro: Beleg %1 mit Bediener %2/%3 statt 3/Anna").arg(s.value(QStringLiteral("BON_ID")), id, name);
        }
        return fehler;
    }

    // The stored QR texts of the till's receipts and recorded cash movements since `ab`.
    QMap<QString, QString> QrTexte(TAbrechnungsKasse kasse, const QDateTime& ab) {
        QMap<QString, QString> qr;
        const QDateTime von = ab.isValid() ? ab : QDateTime(QDate(2000, 1, 1), QTime(0, 0));
        TQuery q(m_db, QStringLiteral("select distinct Barverkauf_nr, JWSString from ") + BelegTabelle(kasse) +
                           QStringLiteral(" where Erfassung > :ab and Kassa = :k"));
        q.Param(QStringLiteral("ab"), von).Param(QStringLiteral("k"), P().Kassa);
        for (q.Open(); !q.Eof(); q.Next())
            qr.insert(q.AsString(QStringLiteral("Barverkauf_nr")), q.AsString(QStringLiteral("JWSString")));
        TQuery k(m_db, QStringLiteral("select ID_Kassenbuch, JWSString from ") +
                           KassenbuchTabelle(kasse == TAbrechnungsKasse::Shop ? TKassenbuch::Shop : TKassenbuch::Gastro) +
                           QStringLiteral(" where JWSString is not null and Datum > :ab and (Kassa = :k or Kassa is null)"));
        k.Param(QStringLiteral("ab"), von).Param(QStringLiteral("k"), P().Kassa);
        for (k.Open(); !k.Eof(); k.Next())
            qr.insert(QStringLiteral("KB") + k.AsString(QStringLiteral("ID_Kassenbuch")), k.AsString(QStringLiteral("JWSString")));
        return qr;
    }

    // The TSEs' folders: in memory where the machine has it, as a TSE's own storage is no disk of the database's.
    QTemporaryDir m_tseOrdner{QDir(QStringLiteral("/dev/shm")).exists() ? QStringLiteral("/dev/shm/rv_kassentage_XXXXXX")
                                                                        : QDir::tempPath() + QStringLiteral("/rv_kassentage_XXXXXX")};
    QSqlDatabase m_db;
    quint32 m_seed;
    std::mt19937 m_zufall;
    FixedClock m_uhr;
    QDate m_tag;
    TKartenbruecke m_terminal;
    TSzenario m_szenario;
    std::vector<std::unique_ptr<TArbeitsplatz>> m_plaetze;
    TArbeitsplatz* m_platz = nullptr;  // the workstation acting now
    TTagTse* m_ausfallBeiKarte = nullptr;
    qint64 m_belastet = 0;
    QList<TGespeicherterBeleg> m_belege;
    int m_handbelege = 0;
    QSet<int> m_getrennt;  // tables split today
    int m_runden = 0;      // order rounds closed, for their stamps
    QMap<QString, int> m_abstuerze;  // kills by kind
    int m_landLaufkunde = 0;  // the walk-in customer's own country
};

} // namespace kassentage
