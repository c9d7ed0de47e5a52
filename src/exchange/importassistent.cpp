#include "exchange/importassistent.h"

#include "core/clock.h"
#include "core/exceptions.h"
#include "core/prompts.h"
#include "core/session.h"
#include "core/data/protokoll.h"
#include "core/data/query.h"
#include "core/data/schema.h"
#include "core/data/transaction.h"
#include "core/rules/datenaustausch.h"
#include "core/rules/belege.h"
#include "core/rules/identifiers.h"
#include "core/rules/lookups.h"
#include "core/rules/checks.h"
#include "exchange/einfachimport.h"
#include "exchange/importassistent_datenbanken.h"
#include "exchange/importbestand.h"

#include <QFile>
#include <QFileInfo>
#include <QSet>
#include <climits>
#include <limits>
#include <vector>

namespace {

const QString kKeinRechtArtikel = QStringLiteral("Sie haben nicht die Berechtigung um Artikeldaten zu ändern!");
const QString kKeinRechtKunde = QStringLiteral("Sie haben nicht die Berechtigung um Kundendaten zu ändern!");

// Set by the save itself, never by the source.
const QSet<QString>& Stempelspalten() {
    static const QSet<QString> s{QStringLiteral("Benutzer"), QStringLiteral("Benutzerdatum"), QStringLiteral("BenutzerSession"),
                                 QStringLiteral("Exportiert")};
    return s;
}

QString Sperre(const QSqlDatabase& db) { return DialectOf(db) == TSqlDialect::SQLite ? QString() : QStringLiteral(" for update"); }

// The kinds of the mapped columns; a column the table does not have is refused before anything is read.
QHash<QString, TImportZieltyp> Zieltypen(const QString& tabelle, const QList<TImportZuordnung>& zuordnung) {
    const QStringList spalten = SchemaColumns(tabelle);
    QHash<QString, TImportZieltyp> typen;
    for (const TImportZuordnung& z : zuordnung) {
        if (z.Quelle < 0)
            continue;
        if (!spalten.contains(z.Ziel) || Stempelspalten().contains(z.Ziel))
            throw EDatencheck(QStringLiteral("Die Spalte %1 kann nicht importiert werden.").arg(z.Ziel));
        const QString typ = SchemaColumnType(tabelle, z.Ziel);
        TImportZieltyp t = ImportZieltypAusAccess(typ);
        t.Bereich = ImportBereich(tabelle, z.Ziel, typ);
        typen.insert(z.Ziel, t);
    }
    return typen;
}

bool Zugeordnet(const QList<TImportZuordnung>& zuordnung, const QString& spalte) {
    for (const TImportZuordnung& z : zuordnung)
        if (z.Ziel == spalte && z.Quelle >= 0)
            return true;
    return false;
}

// The insert of a run's new rows. The defaults that are the program's own constants (0, 1, -1, "", "0", the
// colour) stand in the statement as literals; every value from the file, the template or the session is
// bound. A new article has some 150 columns, and binding all of them by name for every line would cost more
// than the insert itself.
class TNeueZeilen {
public:
    TNeueZeilen(const QString& tabelle, const QVariantMap& vorgaben, const QStringList& variabel) {
        QStringList spalten, werte;
        for (auto it = vorgaben.cbegin(); it != vorgaben.cend(); ++it) {
            if (variabel.contains(it.key()))
                continue;
            spalten << it.key();
            werte << Literal(it.value());
        }
        for (const QString& v : variabel) {
            if (spalten.contains(v) || m_parameter.contains(v))
                continue;
            spalten << v;
            werte << QLatin1Char(':') + v;
            m_parameter << v;
            if (vorgaben.contains(v))
                Basis.insert(v, vorgaben.value(v));
        }
        m_sql = QStringLiteral("insert into ") + tabelle + QStringLiteral(" (") + spalten.join(QStringLiteral(", ")) +
                QStringLiteral(") values (") + werte.join(QStringLiteral(", ")) + QLatin1Char(')');
    }

    // The defaults of the bound columns: a row starts from them.
    QVariantMap Basis;

    void Einfuegen(const QSqlDatabase& db, const QVariantMap& zeile) const {
        TQuery q(db, m_sql);
        for (const QString& p : m_parameter)
            q.Param(p, zeile.value(p));
        q.ExecSQL();
    }

private:
    static QString Literal(const QVariant& v) {
        switch (v.typeId()) {
        case QMetaType::Int:
        case QMetaType::LongLong: return QString::number(v.toLongLong());
        case QMetaType::Double: return QString::number(v.toDouble(), 'g', 17);
        case QMetaType::QString: {
            QString t = v.toString();
            return QLatin1Char('\'') + t.replace(QLatin1Char('\''), QStringLiteral("''")) + QLatin1Char('\'');
        }
        default: throw EDatencheck(QStringLiteral("Der Vorgabewert %1 kann nicht eingesetzt werden.").arg(v.toString()));
        }
    }

    QString m_sql;
    QStringList m_parameter;
};

QStringList Zugeordnete(const QList<TImportZuordnung>& zuordnung) {
    QStringList s;
    for (const TImportZuordnung& z : zuordnung)
        if (z.Quelle >= 0)
            s << z.Ziel;
    return s;
}

// The kinds of the mapped columns and how the source writes its numbers.
struct TImportTypen {
    QHash<QString, TImportZieltyp> Spalten;
    TImportZahlformate Zahlen;
};

QVariantMap Werte(const TImportQuellzeile& z, const TImportassistentAuftrag& a, const TImportTypen& typen) {
    return ImportWerte(z, a.Zuordnung, typen.Spalten, &typen.Zahlen);
}

struct TLauf {
    int Zeile = 0;  // the source row being written
    int Angefuegt = 0;
    int Vorhanden = 0;
};

// Reads the file, then writes its rows in one transaction; the first problem is shown in the runner's frame
// after the rollback and kept for `me_errors`. The file is read whole before the transaction: a reading in a
// child process lets the window's events run (and "Abbrechen"), which an open transaction never may, and the
// other workstations' saves do not wait for the reading of a large file behind the key lock.
TImportassistentErgebnis Laufen(const TImportassistentAuftrag& a, const QSqlDatabase& db, const QString& tabelle,
                                const std::function<void(const TImportQuellzeile&, const TImportTypen&, TLauf&)>& zeile) {
    TImportassistentErgebnis e;
    TLauf lauf;
    QString fehler;
    try {
        TImportTypen typen;
        typen.Spalten = Zieltypen(tabelle, a.Zuordnung);
        // Read before the transaction: nobody waits on the tables while the source is read a first time.
        typen.Zahlen = ImportassistentZahlformate(a, typen.Spalten);
        if (a.Fortschritt) {
            a.Fortschritt->Start(QStringLiteral("Importiere"));
            a.Fortschritt->Total(0);
        }
        std::vector<TImportQuellzeile> zeilen;
        LiesImportassistentQuelle(a, {}, [&](const TImportQuellzeile& z) {
            lauf.Zeile = z.Nummer;
            zeilen.push_back(z);
        });
        lauf.Zeile = 0;
        if (a.Fortschritt)
            a.Fortschritt->Total(int(qMin<size_t>(zeilen.size(), INT_MAX)));
        TTransaktion t(db);
        // Whether a key is new decides every insert: a second workstation importing waits here.
        LockKeyTable(db, tabelle);
        TAnweisungsVorrat vorrat(db);
        for (const TImportQuellzeile& z : zeilen) {
            lauf.Zeile = z.Nummer;
            zeile(z, typen, lauf);
            if (a.Fortschritt)
                a.Fortschritt->Step(lauf.Angefuegt + lauf.Vorhanden);
        }
        t.Commit();
        e.Ausgefuehrt = true;
    } catch (const EFehler& x) {
        fehler = x.Message();
    } catch (const std::exception& x) {
        fehler = QString::fromLocal8Bit(x.what());
    }
    if (a.Fortschritt)
        a.Fortschritt->Finish();
    if (!e.Ausgefuehrt) {
        // The transaction is rolled back by now; nobody waits on a message with the tables locked.
        e.Fehler << fehler;
        if (lauf.Zeile > 0)
            e.Fehler << QStringLiteral("Bei Zeile : %1").arg(lauf.Zeile);
        MessageDlg(QStringLiteral("Ein Fehler ist aufgetreten .Daten werden zurückgesetzt.") + QStringLiteral("\r\rFehler : ") + fehler +
                       (lauf.Zeile > 0 ? QStringLiteral("\r\rBei Zeile : %1").arg(lauf.Zeile) : QString()),
                   mtError, mbOK);
        return e;
    }
    if (lauf.Angefuegt + lauf.Vorhanden >= kStatistikAb)
        RefreshPlannerStatistics(db);
    e.Angefuegt = lauf.Angefuegt;
    e.Vorhanden = lauf.Vorhanden;
    return e;
}

}  // namespace

void LiesImportassistentQuelle(const TImportassistentAuftrag& a, const TImportSpaltenEmpfaenger& spalten, const TImportZeilenEmpfaenger& zeile) {
    if (a.Format == TImportQuellformat::Zwischenablage) {
        LiesZwischenablage(a.Zwischenablage, a.Optionen, spalten, zeile);
        return;
    }
    if (a.Format == TImportQuellformat::Odbc) {
        LiesOdbcImport(TOdbcQuelle{a.Datei, a.Kennwort}, a.Optionen.TabellenName, spalten, zeile);
        return;
    }
    const QString pfad = StripQuotes(a.Datei.trimmed());
    QFile datei(pfad);
    if (!QFileInfo(pfad).isFile() || !datei.open(QIODevice::ReadOnly))
        throw EDatencheck(QStringLiteral("Importdatei existiert nicht !"));
    if (a.Format == TImportQuellformat::Access) {
        // The reading child opens the file itself: a database of any size Jet allows stays out of this memory.
        if (datei.size() > kImportassistentMaxAccess)
            throw EDatencheck(QStringLiteral("Die Access-Datenbank ist zu groß: höchstens 2 GB werden gelesen."));
        datei.close();
        LiesAccessImport(TAccessQuelle{QFileInfo(pfad).absoluteFilePath(), {}}, a.Optionen.TabellenName, spalten, zeile);
        return;
    }
    if (datei.size() > kImportassistentMaxDatei)
        throw EDatencheck(QStringLiteral("Die Importdatei ist zu groß: höchstens %1 MB werden gelesen.").arg(kImportassistentMaxDatei / (1024 * 1024)));
    const QByteArray bytes = datei.readAll();
    datei.close();
    TImportQuellOptionen o = a.Optionen;
    o.Beidatei = [pfad](const QString& endung) { return ImportBeidatei(pfad, endung); };
    LiesImportquelle(bytes, a.Format, o, spalten, zeile);
}

QByteArray ImportBeidatei(const QString& pfad, const QString& endung) {
    // Old DOS and Windows programs wrote the endings in capitals ("ARTIKEL.DBT"): the file is looked for
    // as the name stands, then with its ending in small and in capital letters.
    const QFileInfo haupt(pfad);
    const QString stamm = haupt.path() + QLatin1Char('/') + haupt.completeBaseName() + QLatin1Char('.');
    for (const QString& name : QStringList{stamm + endung, stamm + endung.toLower(), stamm + endung.toUpper()}) {
        QFile f(name);
        if (!QFileInfo(name).isFile() || !f.open(QIODevice::ReadOnly))
            continue;
        if (f.size() > kImportassistentMaxDatei)
            throw EDatencheck(QStringLiteral("Die Datei „%1“ ist zu groß: höchstens %2 MB werden gelesen.")
                                  .arg(QFileInfo(name).fileName())
                                  .arg(kImportassistentMaxDatei / (1024 * 1024)));
        return f.readAll();
    }
    return {};
}

TImportZahlformate ImportassistentZahlformate(const TImportassistentAuftrag& a, const QHash<QString, TImportZieltyp>& typen) {
    TImportZahlformate f;
    f.Wahl = a.Zahlformat;
    if (a.Zahlformat != TImportZahlformat::Automatisch)
        return f;
    QList<int> zahlspalten;
    for (const TImportZuordnung& z : a.Zuordnung) {
        const auto art = typen.value(z.Ziel).Art;
        if (z.Quelle >= 0 && (art == TImportZieltyp::Zahl || art == TImportZieltyp::Ganzzahl) && !zahlspalten.contains(z.Quelle))
            zahlspalten << z.Quelle;
    }
    if (zahlspalten.isEmpty())
        return f;
    TImportZahlerkennung erkennung;
    LiesImportassistentQuelle(a, {}, [&](const TImportQuellzeile& z) {
        for (int k : zahlspalten)
            if (k < z.Zellen.size() && z.Zellen.at(k).typeId() == QMetaType::QString)
                erkennung.Zelle(k, z.Nummer, z.Zellen.at(k).toString());
    });
    return erkennung.Ergebnis();
}

QStringList ImportassistentQuellSpalten(const TImportassistentAuftrag& a) {
    return NurImportSpalten([&](const TImportSpaltenEmpfaenger& spalten) { LiesImportassistentQuelle(a, spalten, {}); });
}

QStringList ImportassistentQuellTabellen(const TImportassistentAuftrag& a) {
    if (a.Format == TImportQuellformat::Odbc)
        return OdbcTabellen(TOdbcQuelle{a.Datei, a.Kennwort});
    if (a.Format != TImportQuellformat::Access)
        return {};
    const QString pfad = StripQuotes(a.Datei.trimmed());
    if (!QFileInfo(pfad).isFile())
        throw EDatencheck(QStringLiteral("Importdatei existiert nicht !"));
    return AccessTabellen(TAccessQuelle{QFileInfo(pfad).absoluteFilePath(), {}});
}

TImportassistentAuftrag ImportassistentAusSession(bool kunden) {
    TImportassistentAuftrag a;
    a.Firma = Session().CurrentFirma;
    a.Recht = Session().UserRights[kunden ? brKundendaten : brArtikeldaten];
    a.Benutzer = Session().CurrentUser;
    a.SessionId = Session().CurrentSessionId;
    a.Jetzt = Now();
    return a;
}

QStringList ImportassistentZielspalten(bool kunden) {
    QStringList spalten = SchemaColumns(kunden ? QStringLiteral("Kundenstamm") : QStringLiteral("Artikelstamm"));
    spalten.removeIf([](const QString& s) { return Stempelspalten().contains(s); });
    if (kunden)
        spalten.removeAll(QStringLiteral("Firma"));
    return spalten;
}

TImportassistentErgebnis ArtikelimportAssistent(const TImportassistentAuftrag& a, const QSqlDatabase& db) {
    TArtikelDaten vorlage;
    if (!a.Vorlageartikel.trimmed().isEmpty())
        ReadArtikelDaten(a.Vorlageartikel.trimmed(), vorlage, db);
    if (!vorlage.Gefunden) {
        ShowMessage(QStringLiteral("Sie haben keinen Vorlageartikel angegeben!"));
        return {};
    }
    // Every save of the run would be refused, and the run stops at the first problem: nothing starts.
    if (!a.Recht) {
        ShowMessage(kKeinRechtArtikel);
        return {};
    }
    if (!Zugeordnet(a.Zuordnung, QStringLiteral("Artikel"))) {
        ShowMessage(QStringLiteral("Die Spalte Artikel muss einer Spalte der Datei zugeordnet sein!"));
        return {};
    }
    QVariantMap vorgaben = ArtikelNeuVorgaben(false, vorlage.Artikelgruppe, a.Jetzt);
    vorgaben.insert(QStringLiteral("ErloesKontoInland"), vorlage.ErloesKontoInland);
    vorgaben.insert(QStringLiteral("ErloesKontoAusland"), vorlage.ErloesKontoAusland);
    vorgaben.insert(QStringLiteral("ErloesKontoEU"), vorlage.ErloesKontoEU);
    vorgaben.insert(QStringLiteral("Name_AR"), QString());
    vorgaben.insert(QStringLiteral("Subnummer"), QString());
    vorgaben.insert(QStringLiteral("BenutzerSession"), a.SessionId.left(15));
    vorgaben.insert(QStringLiteral("Benutzer"), a.Benutzer.left(50));
    vorgaben.insert(QStringLiteral("Benutzerdatum"), a.Jetzt);
    // Bound: what the file, the template, the session and the save's rules give.
    const TNeueZeilen neu(QStringLiteral("Artikelstamm"), vorgaben,
                          Zugeordnete(a.Zuordnung) + QStringList{"Artikel", "Name_AR", "Suchbegriff", "Artikelgruppe", "Lagerbestand",
                                                                 "ErloesKontoInland", "ErloesKontoAusland", "ErloesKontoEU",
                                                                 "BenutzerSession", "Benutzer", "Benutzerdatum", "Anlagedatum"});
    // A wholesaler's file names a few groups on many lines: each is looked up (or made) once per run, under
    // the run's lock, and keeps its number to the end of the run.
    QHash<QString, int> gruppen;
    TImportBestand bestand;
    bestand.Lagerort = a.Lagerort;
    bestand.Anmerkung = kAnmerkungImportassistent;
    bestand.Benutzer = a.Benutzer;
    bestand.Firma = a.Firma;
    bestand.Jetzt = a.Jetzt;

    TImportassistentErgebnis e = Laufen(a, db, QStringLiteral("Artikelstamm"), [&](const TImportQuellzeile& z, const TImportTypen& typen, TLauf& lauf) {
        const QVariantMap werte = Werte(z, a, typen);
        const QString artikel = werte.value(QStringLiteral("Artikel")).toString();
        if (artikel.isEmpty())
            throw EDatencheck(QStringLiteral("Zeile %1: die Artikelnummer ist leer").arg(z.Nummer));
        TQuery q(db, QStringLiteral("select Artikel from Artikelstamm where Artikel = :pArtikel") + Sperre(db));
        if (!q.Param(QStringLiteral("pArtikel"), artikel).Open().IsEmpty()) {
            ++lauf.Vorhanden;  // only new keys are appended
            return;
        }
        q.Close();
        QVariantMap zeile = neu.Basis;
        for (auto it = werte.cbegin(); it != werte.cend(); ++it)
            zeile.insert(it.key(), it.value());
        // The save's rules.
        if (zeile.value(QStringLiteral("Suchbegriff")).toString().trimmed().isEmpty())
            zeile.insert(QStringLiteral("Suchbegriff"), zeile.value(QStringLiteral("Name_AR")).toString().left(20));
        const QString gruppenname = zeile.value(QStringLiteral("HilfString1")).toString();
        if (!gruppenname.isEmpty()) {
            auto it = gruppen.constFind(gruppenname);
            if (it == gruppen.cend())
                it = gruppen.insert(gruppenname, FindOrCreateArtikelgruppe(gruppenname, db));
            zeile.insert(QStringLiteral("Artikelgruppe"), *it);
        }
        // The stock the file brings (its own column and the quantity to add) comes in through the stock
        // booking once the article exists; the row starts without it.
        const double zugang = zeile.value(QStringLiteral("Lagerbestand")).toDouble() + zeile.value(QStringLiteral("HilfDouble1")).toDouble();
        TGroessenArray groessen{};
        for (int i = 0; i < 30; ++i) {
            const QString slot = QStringLiteral("Lager%1").arg(i + 1);
            groessen[i] = zeile.value(slot).toDouble();
            if (zeile.contains(slot))
                zeile.insert(slot, 0.0);
        }
        bool sammelartikel = false;
        for (const QString& s : {QStringLiteral("BestandSammelArtikel"), QStringLiteral("BestandSammelArtikel2"), QStringLiteral("BestandSammelArtikel3"),
                                 QStringLiteral("BestandSammelArtikel4"), QStringLiteral("BestandSammelArtikel5")})
            sammelartikel = sammelartikel || !zeile.value(s).toString().trimmed().isEmpty();
        const bool mitZeile = ImportBestandMitNeuerZeile(zugang, groessen, sammelartikel);
        zeile.insert(QStringLiteral("Lagerbestand"), mitZeile ? zugang : 0.0);
        neu.Einfuegen(db, zeile);
        if (!mitZeile)
            BucheImportBestand(artikel, zugang, groessen, bestand, db);
        ++lauf.Angefuegt;
    });
    if (e.Ausgefuehrt) {
        WriteProtokoll(a.Benutzer, QStringLiteral("Artikelimport ausgeführt"), a.Jetzt);
        ShowMessage(kMeldungImportBeendet);
    }
    return e;
}

TImportassistentErgebnis KundenimportAssistent(const TImportassistentAuftrag& a, const QSqlDatabase& db) {
    if (!a.Recht) {
        ShowMessage(kKeinRechtKunde);
        return {};
    }
    TKundenDaten vorlage;
    ReadKundenDaten(QString::number(a.Firma), QStringLiteral("0"), vorlage, db);
    if (!vorlage.Gefunden) {
        // A new firm has no customer 0 until its first sale: the import offers to make it, as the first sale does.
        if (!AskYesNo(kFrageNullerkunde))
            return {};
        EnsureEinmalkunde(a.Firma, db);
        ReadKundenDaten(QString::number(a.Firma), QStringLiteral("0"), vorlage, db);
        if (!vorlage.Gefunden)
            return {};
    }
    // Without a number from the file every customer would get the same one.
    if (!a.KundeAuto && !Zugeordnet(a.Zuordnung, QStringLiteral("Kunde"))) {
        ShowMessage(QStringLiteral("Bitte ein Feld für die Kundennummer wählen oder die Kundennummer automatisch vergeben lassen!"));
        return {};
    }
    QVariantMap vorgaben = KundeNeuVorgaben(a.Firma, vorlage.Kundengruppe, vorlage.Land, false, a.Jetzt);
    vorgaben.insert(QStringLiteral("Name_KU"), QString());
    vorgaben.insert(QStringLiteral("BenutzerSession"), a.SessionId.left(15));
    vorgaben.insert(QStringLiteral("Benutzer"), a.Benutzer.left(50));
    vorgaben.insert(QStringLiteral("Benutzerdatum"), a.Jetzt);
    const TNeueZeilen neu(QStringLiteral("Kundenstamm"), vorgaben,
                          Zugeordnete(a.Zuordnung) + QStringList{"Firma", "Kunde", "Rechnungsempfaenger", "Name_KU", "Suchbegriff",
                                                                 "Kundengruppe", "Land", "BenutzerSession", "Benutzer", "Benutzerdatum",
                                                                 "Anlagedatum"});
    int letzter = -1;

    TImportassistentErgebnis e = Laufen(a, db, QStringLiteral("Kundenstamm"), [&](const TImportQuellzeile& z, const TImportTypen& typen, TLauf& lauf) {
        QVariantMap werte = Werte(z, a, typen);
        int kunde = 0;
        if (a.KundeAuto) {
            // Drawn under the key table's lock the run holds.
            if (letzter < 0)
                letzter = LastKundennummer(a.Firma, db);
            kunde = ++letzter;
        } else {
            const QVariant nr = werte.value(QStringLiteral("Kunde"));
            if (nr.isNull())
                throw EDatencheck(QStringLiteral("Zeile %1: die Kundennummer ist leer").arg(z.Nummer));
            if (nr.toLongLong() < 0 || nr.toLongLong() > std::numeric_limits<int>::max())
                throw EDatencheck(QStringLiteral("Zeile %1: die Kundennummer %2 ist ungültig").arg(z.Nummer).arg(nr.toLongLong()));
            kunde = int(nr.toLongLong());
            TQuery q(db, QStringLiteral("select Kunde from Kundenstamm where Firma = :pfirma and Kunde = :pkunde") + Sperre(db));
            if (!q.Param(QStringLiteral("pfirma"), a.Firma).Param(QStringLiteral("pkunde"), kunde).Open().IsEmpty()) {
                ++lauf.Vorhanden;
                return;
            }
        }
        QVariantMap zeile = neu.Basis;
        for (auto it = werte.cbegin(); it != werte.cend(); ++it)
            zeile.insert(it.key(), it.value());
        zeile.insert(QStringLiteral("Firma"), a.Firma);
        zeile.insert(QStringLiteral("Kunde"), kunde);
        zeile.insert(QStringLiteral("Rechnungsempfaenger"), kunde);
        if (zeile.value(QStringLiteral("Suchbegriff")).toString().trimmed().isEmpty())
            zeile.insert(QStringLiteral("Suchbegriff"), zeile.value(QStringLiteral("Name_KU")).toString().left(20));
        neu.Einfuegen(db, zeile);
        ++lauf.Angefuegt;
    });
    if (e.Ausgefuehrt) {
        WriteProtokoll(a.Benutzer, QStringLiteral("Kundenimport ausgeführt"), a.Jetzt);
        ShowMessage(kMeldungImportBeendet);
    }
    return e;
}
