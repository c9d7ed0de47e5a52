#include "tills/retail/dm_barverkaeufe.h"

#include "core/clock.h"
#include "core/data/database.h"
#include "core/data/dataset.h"
#include "core/report/report.h"
#include "core/rules/lookups.h"
#include "core/rules/prices.h"
#include "core/session.h"
#include "core/startup.h"
#include "tills/rules/barverkaufsfelder.h"
#include "tills/rules/verkauf.h"

RV_INSTANZ(Tdm_barverkaeufe, dm_barverkaeufe);

namespace {
const QString kBonSql = QStringLiteral("select * from Artikelpositionen order by ID_Artikelposition");

TArtikelSteuer SteuerVon(const QString& artikel, const QSqlDatabase& db) {
    TArtikelDaten a;
    ReadArtikelDaten(artikel.trimmed(), a, db);
    TArtikelSteuer st;
    if (a.Gefunden) {
        st.Klasse = a.MWST;
        st.NichtSteuerpflichtig = a.NichtSteuerpflichtig;
        st.AusserhausArtikel = a.Hauptnummer;
    }
    return st;
}

bool Gewogen(const TDataSet& z) { return z.HasField(QStringLiteral("Info")) && GewogeneZeile(z.AsString(QStringLiteral("Info"))); }

TBonZeilenSplit SplitDerZeile(const TDataSet& q, const TBonKontext& k, const TArtikelSteuer& a) {
    return SplitBonZeile(q.AsFloat(QStringLiteral("Preis")), q.AsFloat(QStringLiteral("Menge")),
                         q.AsFloat(QStringLiteral("Rabatt")), a, ZeilenKontext(k, Gewogen(q)));
}
} // namespace

Tdm_barverkaeufe::Tdm_barverkaeufe(QObject* parent) : QObject(parent) {
    setObjectName(QStringLiteral("dm_barverkaeufe"));
    dm_barverkaeufe = this;

    tbl_barverkauferfassen = new TDataSet(LocalDb(), kBonSql, this);
    tbl_barverkauferfassen->setObjectName(QStringLiteral("tbl_barverkauferfassen"));
    tbl_barverkauferfassen->SetUpdateTable(QStringLiteral("Artikelpositionen"), {QStringLiteral("ID_Artikelposition")});
    tbl_barverkauferfassen->AddCalculatedField(QStringLiteral("Betrag"), [this](const TDataSet& z) {
        // the grid and the customer monitor show it: what the receipt charges for the line
        const auto berechnet = Zeilenbetraege.constFind(z.Value(QStringLiteral("ID_Artikelposition")).toLongLong());
        if (berechnet != Zeilenbetraege.constEnd())
            return *berechnet;
        return KassenZeilenbetrag(z.AsFloat(QStringLiteral("Preis")), z.AsFloat(QStringLiteral("Menge")), z.AsFloat(QStringLiteral("Rabatt")),
                                  ZeilenRappenRundung(Session().CurrentRappenRundung, Gewogen(z)));
    });
    tbl_barverkauferfassen->OnNewRecord = [this](TDataSet&) { tbl_barverkauferfassenNewRecord(); };
    tbl_barverkauferfassen->AfterPost = [this](TDataSet&) { tbl_barverkauferfassenAfterPost(); };
    tbl_barverkauferfassen->AfterDelete = [this](TDataSet&) { tbl_barverkauferfassenAfterDelete(); };

    qry_BonDaten = new TDataSet(LocalDb(), QStringLiteral("select * from Artikelpositionen"), this);
    qry_BonDaten->setObjectName(QStringLiteral("qry_BonDaten"));
    qry_BonDaten->AfterOpen = [this](TDataSet&) { m_artikel.clear(); };
    qry_BonDaten->AddCalculatedField(QStringLiteral("Betrag"), [this](const TDataSet& z) {
        return SplitDerZeile(z, BonKontext, ArtikelSteuer(z.AsString(QStringLiteral("Artikel")))).Betrag;
    });
    const char* klassen = "ABCD";
    for (int i = 0; i < 4; ++i) {
        qry_BonDaten->AddCalculatedField(QStringLiteral("Betrag_") + QLatin1Char(klassen[i]), [this, i](const TDataSet& z) {
            return SplitDerZeile(z, BonKontext, ArtikelSteuer(z.AsString(QStringLiteral("Artikel")))).Klassen[i];
        });
        qry_BonDaten->AddCalculatedField(QStringLiteral("MWST_") + QLatin1Char(klassen[i]),
                                         [this, i](const TDataSet&) { return SatzDerKlasse(BonKontext.Saetze, i + 1); });
    }
    qry_BonDaten->AddCalculatedField(QStringLiteral("BetragNichtSteuerPflichtig"), [this](const TDataSet& z) {
        return SplitDerZeile(z, BonKontext, ArtikelSteuer(z.AsString(QStringLiteral("Artikel")))).BetragNichtSteuerPflichtig;
    });

    qry_BonDatenFast = new TDataSet(LocalDb(), QStringLiteral("select sum(Gesamt) as Summegesamt from Artikelpositionen"), this);
    qry_BonDatenFast->setObjectName(QStringLiteral("qry_BonDatenFast"));

    qry_parken = new TDataSet(LocalDb(), QStringLiteral("select * from ArtikelpositionMerken"), this);
    qry_parken->setObjectName(QStringLiteral("qry_parken"));
    qry_parken->SetUpdateTable(QStringLiteral("ArtikelpositionMerken"), {QStringLiteral("ID_Artikelposition")});
    qry_parken->OnNewRecord = [this](TDataSet&) { qry_parkenNewRecord(); };

    qry_bv_positionen = new TDataSet(MainDb(), QStringLiteral("select * from Barverkaeufe where 1=2"), this);
    qry_bv_positionen->setObjectName(QStringLiteral("qry_bv_positionen"));
    qry_bv_positionen->SetUpdateTable(QStringLiteral("Barverkaeufe"), {QStringLiteral("ID_Barverkaufspositionen")});
    qry_bv_positionen->OnNewRecord = [this](TDataSet&) { qry_bv_positionenNewRecord(); };

    qry_storno_erzeugen = new TDataSet(MainDb(), QStringLiteral("select * from Barverkaeufe where 1=2"), this);
    qry_storno_erzeugen->setObjectName(QStringLiteral("qry_storno_erzeugen"));
    qry_storno_erzeugen->SetUpdateTable(QStringLiteral("Barverkaeufe"), {QStringLiteral("ID_Barverkaufspositionen")});

    qry_barverkaufdaten = new TDataSet(MainDb(), QStringLiteral("select * from Barverkaeufe where Firma = :pfirma and "
                                                                "Periode_bv = :pperiode and Barverkauf_nr = :pbarverkauf "
                                                                "order by Position_X"),
                                       this);
    qry_barverkaufdaten->setObjectName(QStringLiteral("qry_barverkaufdaten"));

    qry_angestellten = new TDataSet(MainDb(), QStringLiteral("select ID_Ang, Name from Angestellte union "
                                                             "select -1, 'kein Bediensteter' order by ID_Ang"),
                                    this);
    qry_angestellten->setObjectName(QStringLiteral("qry_angestellten"));

    rp_display = std::make_unique<TReport>(QStringLiteral("rp_display"));
    rp_bill_epson = std::make_unique<TReport>(QStringLiteral("rp_bill_epson"));
    rp_tagesabrechnung = std::make_unique<TReport>(QStringLiteral("rp_tagesabrechnung"));
    rp_tagesabrechnung_w = std::make_unique<TReport>(QStringLiteral("rp_tagesabrechnung_w"));
    rp_tagesabrechnungen = std::make_unique<TReport>(QStringLiteral("rp_tagesabrechnungen"));
    rp_ticket = std::make_unique<TReport>(QStringLiteral("rp_ticket"));
    rp_leerdruck = std::make_unique<TReport>(QStringLiteral("rp_leerdruck"));
}

Tdm_barverkaeufe::~Tdm_barverkaeufe() = default;

TArtikelSteuer Tdm_barverkaeufe::ArtikelSteuer(const QString& artikel) {
    auto it = m_artikel.find(artikel);
    if (it == m_artikel.end())
        it = m_artikel.insert(artikel, SteuerVon(artikel, MainDb()));
    return it.value();
}

void Tdm_barverkaeufe::BonOeffnen() {
    tbl_barverkauferfassen->SetDatabase(LocalDb());
    tbl_barverkauferfassen->Open();
}

void Tdm_barverkaeufe::BonLoeschen() {
    if (tbl_barverkauferfassen->State() == dsEdit || tbl_barverkauferfassen->State() == dsInsert)
        tbl_barverkauferfassen->Cancel();
    TQuery(LocalDb(), QStringLiteral("delete  from Artikelpositionen")).ExecSQL();
    BonOeffnen();
}

void Tdm_barverkaeufe::AllesSchliessen() {
    for (TDataSet* d : {tbl_barverkauferfassen, qry_BonDaten, qry_BonDatenFast, qry_parken, qry_bv_positionen,
                        qry_storno_erzeugen, qry_barverkaufdaten, qry_angestellten})
        d->Close();
}

void Tdm_barverkaeufe::tbl_barverkauferfassenNewRecord() { NeueBonZeile(*tbl_barverkauferfassen); }

void Tdm_barverkaeufe::tbl_barverkauferfassenAfterPost() { Q_EMIT BonGeaendert(); }

void Tdm_barverkaeufe::tbl_barverkauferfassenAfterDelete() { Q_EMIT BonGeaendert(); }

void Tdm_barverkaeufe::qry_parkenNewRecord() { NeueParkZeile(*qry_parken); }

void Tdm_barverkaeufe::qry_bv_positionenNewRecord() { NeueBarverkaufZeile(*qry_bv_positionen, Now()); }

void Tdm_barverkaeufe::BindeBelegzeilenFelder(TDataSet& q, bool ausserhausRegel, std::function<TBonKontext()> kontext,
                                              std::function<std::optional<double>(double gesamt)> zweitwaehrung) {
    auto split = [ausserhausRegel, kontext](const TDataSet& z) {
        return SplitGespeicherteZeile(z.AsFloat(QStringLiteral("Preis")), z.AsFloat(QStringLiteral("Menge")),
                                      z.AsFloat(QStringLiteral("Rabatt")), z.AsInteger(QStringLiteral("KundeBruttoNetto")),
                                      z.AsFloat(QStringLiteral("AusserhausMwSt")),
                                      SteuerVon(z.AsString(QStringLiteral("Artikel")), z.Database()), ausserhausRegel,
                                      ZeilenKontext(kontext(), Gewogen(z)));
    };
    q.AddCalculatedField(QStringLiteral("Betrag"), [split](const TDataSet& z) { return split(z).Betrag; });
    const char* klassen = "ABCD";
    for (int i = 0; i < 4; ++i) {
        q.AddCalculatedField(QStringLiteral("MWST_") + QLatin1Char(klassen[i]),
                             [kontext, i](const TDataSet&) { return SatzDerKlasse(kontext().Saetze, i + 1); });
        q.AddCalculatedField(QStringLiteral("Betrag_") + QLatin1Char(klassen[i]),
                             [split, i](const TDataSet& z) { return split(z).Klassen[i]; });
    }
    q.AddCalculatedField(QStringLiteral("BarBetragGesamtZW"), [zweitwaehrung](const TDataSet& z) -> QVariant {
        if (!zweitwaehrung || !z.HasField(QStringLiteral("BarBetragGesamt")))
            return QVariant();
        const std::optional<double> v = zweitwaehrung(z.AsFloat(QStringLiteral("BarBetragGesamt")));
        return v ? QVariant(*v) : QVariant();
    });
}

TReport& KassenBericht(std::unique_ptr<TReport> Tdm_barverkaeufe::*feld, std::unique_ptr<TReport>& eigener) {
    if (dm_barverkaeufe && (dm_barverkaeufe->*feld))
        return *(dm_barverkaeufe->*feld);
    if (!eigener)
        eigener = std::make_unique<TReport>();
    return *eigener;
}
