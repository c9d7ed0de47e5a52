#include "documents/entry/frm_artikelliste.h"
#include "core/ui/spaltenbreiten.h"

#include "core/rules/report_format.h"
#include "core/clock.h"
#include "core/data/dataset.h"
#include "core/data/dm_datenbank.h"
#include "core/data/query.h"
#include "core/data/schema.h"
#include "core/prompts.h"
#include "core/rules/checks.h"
#include "core/rules/lookups.h"
#include "core/rules/prices.h"
#include "core/startup.h"
#include "core/ui/auswahltaste.h"
#include "core/ui/controls.h"
#include "core/ui/formstorage.h"
#include "core/ui/mengenauswahl.h"
#include "documents/rules/erfassungsdienste.h"
#include "documents/rules/erfassungstabelle.h"
#include "documents/entry/frm_artikelpositionen.h"
#include "documents/entry/positionsfelder.h"

#include <QCloseEvent>
#include <QComboBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QPushButton>
#include <QTableView>
#include <QVBoxLayout>

RV_INSTANZ(Tfrm_artikelliste, frm_artikelliste);

namespace {
const QStringList kTitel{QStringLiteral("Auswahl"),     QStringLiteral("Menge"),       QStringLiteral("Artikel"),
                         QStringLiteral("Artikelbezeichnung"), QStringLiteral("Gruppe"), QStringLiteral("Sonstiges 1"),
                         QStringLiteral("Sonstiges 2"), QStringLiteral("Sonstiges 3"), QStringLiteral("Preis 1"),
                         QStringLiteral("Preis 2"),     QStringLiteral("Preis 3")};
constexpr int kAlleGruppen = -17;
const QString kArtikelFehlt = QStringLiteral("Artikel im Artikelstamm nicht vorhanden!");

TBarverkaufZiel& Barverkauf() {
    static TBarverkaufZiel z;
    return z;
}

struct TZiel {
    TAufrufKontext code;
    TBelegArt art;
};
const TZiel kZiele[] = {{akLieferschein, baLieferschein}, {akRechnung, baRechnung}, {akAuftrag, baAuftrag},
                        {akAngebot, baAngebot},           {akBestellung, baBestellung}};

bool InBearbeitung(const TDataSet* t) { return t->State() == dsEdit || t->State() == dsInsert; }

struct TTeil {
    QString Subartikel;
    double Menge = 0, Proz = 0;
};
QList<TTeil> Teile(const QString& artikel, const QSqlDatabase& db) {
    QList<TTeil> teile;
    TQuery q(db, QStringLiteral("select Subartikel, Menge, ProzBetragVonArtikel from Stuecklisten where Artikel = :pArtikel "
                                "order by Artikel, Subartikel"));
    q.Param(QStringLiteral("pArtikel"), artikel);
    for (q.Open(); !q.Eof(); q.Next())
        teile << TTeil{q.AsString(QStringLiteral("Subartikel")), q.AsFloat(QStringLiteral("Menge")),
                       q.AsFloat(QStringLiteral("ProzBetragVonArtikel"))};
    return teile;
}

// One row into an editor page: the current row when it has no article, else a new one; then the page's
// exits price it.
void InsEditor(TBelegArt art, TErfassungsTabelle* t, const QString& artikel, double menge,
               const std::function<void()>& danach = {}) {
    if (!t->IsEmpty() && t->AsString(QStringLiteral("Artikel")).trimmed().isEmpty()) {
        if (!InBearbeitung(t))
            t->Edit();
    } else {
        if (InBearbeitung(t))
            t->Post();
        t->Append();
    }
    t->SetValue(QStringLiteral("Artikel"), artikel);
    t->SetValue(QStringLiteral("Menge"), menge);
    if (frm_artikelpositionen) {
        TBelegSeite& s = frm_artikelpositionen->Seite(art);
        if (s.felder)
            s.felder->Lesen();
        frm_artikelpositionen->ArtikelExit(art);
        if (!InBearbeitung(t) && !t->IsEmpty())
            t->Edit();
        frm_artikelpositionen->MengeExit(art);
    }
    if (danach) {
        if (!InBearbeitung(t))
            t->Edit();
        danach();
    }
    if (InBearbeitung(t))
        t->Post();
}

bool AnEditor(TBelegArt art, const QList<TPickZeile>& artikel, const QList<TPickZeile>& stuecklisten, const QSqlDatabase& db) {
    TErfassungsTabelle* t = FindErfassungsTabelle(art);
    if (!t || !t->Active())
        return false;
    const TDataSet::TPosition vorher = t->Position();
    for (const TPickZeile& z : artikel)
        InsEditor(art, t, z.Artikel, z.Menge);
    for (const TPickZeile& z : stuecklisten) {
        InsEditor(art, t, z.Artikel, z.Menge);
        const double elternPreis = t->AsFloat(QStringLiteral("Preis"));
        for (const TTeil& teil : Teile(z.Artikel, db)) {
            std::function<void()> anteil;
            if (teil.Proz != 0)
                anteil = [t, art, preis = teil.Proz * elternPreis / 100] {
                    t->SetValue(QStringLiteral("Preis"), preis);
                    t->SetValue(QStringLiteral("Gesamt"), PositionBetrag(art, t->AsFloat(QStringLiteral("Menge")), preis,
                                                                         t->AsFloat(QStringLiteral("Rabatt"))));
                };
            InsEditor(art, t, teil.Subartikel, z.Menge * teil.Menge, anteil);
        }
    }
    try {
        t->RestorePosition(vorher);
    } catch (const std::exception&) {
        // Only where the cursor stands.
    }
    return true;
}

// ---- Retail till --------------------------------------------------------------------------------------

struct TTillZeile {
    QString Artikel;
    double Menge = 0;
    bool Teil = false;       // a part of the bill of materials before it
    double Prozent = 0;
    bool Elternteil = false;  // a bill-of-materials parent: never merged
};

void PreiseTillZeile(TDataSet* v, const TArtikelDaten& a, int kunde, double menge, bool neu, std::optional<double> preisErsatz,
                     const QSqlDatabase& db) {
    TPreisDaten p;
    DeterminePreisDaten(kunde, a.Artikel, p, menge, Now(), Session().CurrentFirma, db);
    const QString info = v->AsString(QStringLiteral("Info"));
    if (!info.contains(QLatin1String("PM"))) {
        double preis = kunde >= 0 ? p.KundenPreisVermindert : p.PreisVermindert[0];
        if (preisErsatz)
            preis = *preisErsatz;
        v->SetValue(QStringLiteral("Preis"), preis);
        if (neu)
            v->SetValue(QStringLiteral("Einkaufspreis"), p.Einkaufspreis);
    }
    if (neu && !info.contains(QLatin1String("RM")) && a.Rabattfaehig)
        v->SetValue(QStringLiteral("Rabatt"), p.Rabatt);
    v->SetValue(QStringLiteral("Gesamt"), PositionBetrag(baBarverkauf, v->AsFloat(QStringLiteral("Menge")),
                                                         v->AsFloat(QStringLiteral("Preis")), v->AsFloat(QStringLiteral("Rabatt"))));
}

bool AnKasse(const QList<TPickZeile>& artikel, const QList<TPickZeile>& stuecklisten, const QSqlDatabase& db) {
    const TBarverkaufZiel& ziel = Barverkauf();
    TDataSet* v = ziel.Verkauf ? ziel.Verkauf() : nullptr;
    if (!v || !v->Active())
        return false;
    QList<TTillZeile> zeilen;
    for (const TPickZeile& z : artikel)
        zeilen << TTillZeile{z.Artikel, z.Menge, false, 0, false};
    for (const TPickZeile& z : stuecklisten) {
        zeilen << TTillZeile{z.Artikel, z.Menge, false, 0, true};
        for (const TTeil& t : Teile(z.Artikel, db))
            zeilen << TTillZeile{t.Subartikel, z.Menge * t.Menge, true, t.Proz, false};
    }
    // Every article is looked up before the first row is written, so a missing one leaves the sale as it
    // was instead of half of the choice.
    QList<TArtikelDaten> daten;
    for (const TTillZeile& z : zeilen) {
        TArtikelDaten a;
        ReadArtikelDaten(z.Artikel, a, db);
        if (!a.Gefunden) {
            ShowMessage(kArtikelFehlt);
            return false;
        }
        daten << a;
    }
    const QString kundeText = ziel.Kunde ? ziel.Kunde().trimmed() : QString();
    const int kunde = kundeText.isEmpty() || kundeText == QLatin1String("0") ? -1 : kundeText.toInt();
    const bool verdichten = ziel.Verdichten && ziel.Verdichten();
    double elternPreis = 0;
    for (int i = 0; i < zeilen.size(); ++i) {
        const TTillZeile& z = zeilen[i];
        const TArtikelDaten& a = daten[i];
        if (verdichten && !z.Elternteil && !z.Teil && v->Locate(QStringLiteral("Artikel"), z.Artikel)) {
            v->Edit();
            const double menge = v->AsFloat(QStringLiteral("Menge")) + z.Menge;
            v->SetValue(QStringLiteral("Menge"), menge);
            PreiseTillZeile(v, a, kunde, menge, false, std::nullopt, db);
            v->Post();
            continue;
        }
        v->Append();
        v->SetValue(QStringLiteral("Artikel"), z.Artikel);
        v->SetValue(QStringLiteral("Menge"), z.Menge);
        v->SetValue(QStringLiteral("ArtikelName"), a.Name_AR);
        v->SetValue(QStringLiteral("Einheit"), a.Einheit);
        std::optional<double> ersatz;
        if (z.Teil && z.Prozent != 0)
            ersatz = z.Prozent * elternPreis / 100;
        PreiseTillZeile(v, a, kunde, z.Menge, true, ersatz, db);
        if (z.Elternteil)
            elternPreis = v->AsFloat(QStringLiteral("Preis"));
        v->Post();
    }
    return true;
}
} // namespace

// ---- Pick list ----------------------------------------------------------------------------------------

namespace {
// The model's fields behind the grid columns 2 and up.
const QStringList kFelder{QStringLiteral("Artikel"),    QStringLiteral("Name_AR"),    QStringLiteral("Artikelgruppe"),
                          QStringLiteral("Sonstiges1"), QStringLiteral("Sonstiges2"), QStringLiteral("Sonstiges3"),
                          QStringLiteral("Preis1"),     QStringLiteral("Preis2"),     QStringLiteral("Preis3")};
// Every column but the tick and the quantity sorts; the group by its name (joined from the groups, only
// while it is the order), then the article's name.
constexpr int kGruppenSpalte = 4;
QString SortFeld(int spalte) {
    if (spalte == kGruppenSpalte)
        return QStringLiteral("Name_AG");
    return spalte >= 2 && spalte < 2 + kFelder.size() ? kFelder[spalte - 2] : QString();
}
const QString kArtikelTabelle = QStringLiteral("Artikelstamm");
const QString kMitGruppenname = QStringLiteral(
    "(select A.*, G.Name_AG from Artikelstamm A left join Artikelgruppen G on G.Artikelgruppe = A.Artikelgruppe) A");
} // namespace

TPickListe::TPickListe(QObject* parent) : QAbstractTableModel(parent), m_sql(new TSqlWindowModel(MainDb(), this)) {
    m_sql->SetTable(kArtikelTabelle, {QStringLiteral("Artikel")});
    QList<TSqlWindowModel::TSpalte> spalten;
    for (const QString& f : kFelder)
        spalten << TSqlWindowModel::TSpalte{f, {}};
    m_sql->SetSpalten(spalten);
}

void TPickListe::Fuellen(bool stuecklisten, int vonGruppe, int bisGruppe, bool voll, const QSqlDatabase& db) {
    m_stuecklisten = stuecklisten;
    m_von = vonGruppe;
    m_bis = bisGruppe;
    m_voll = voll;
    m_gruppen.clear();
    TQuery g(db, QStringLiteral("select Artikelgruppe, Name_AG from Artikelgruppen"));
    for (g.Open(); !g.Eof(); g.Next())
        m_gruppen.insert(g.AsInteger(QStringLiteral("Artikelgruppe")), g.AsString(QStringLiteral("Name_AG")));
    if (m_sql->Database().connectionName() != db.connectionName())
        m_sql->SetDatabase(db);
    m_gefuellt = true;
    // A refill starts a new choice: the ticks of articles it may no longer show are not handed over unseen.
    Zuruecksetzen();
    Abfragen();
}

void TPickListe::Abfragen() {
    QVariantMap params{{QStringLiteral("pvonartikelgruppe"), m_von}};
    QString where;
    if (m_von == m_bis) {
        // One group: its index gives the rows in name order.
        where = QStringLiteral("Artikelgruppe = :pvonartikelgruppe");
    } else {
        // The range of all groups holds nearly every article. Taken for an index, it would have the database
        // sort the whole master for the first page; the unary plus leaves it a test of each row, so the rows
        // come from the index of the order and the first page reads about a page of rows.
        where = QStringLiteral("+Artikelgruppe >= :pvonartikelgruppe and +Artikelgruppe <= :pbisartikelgruppe");
        params.insert(QStringLiteral("pbisartikelgruppe"), m_bis);
    }
    // The few articles with a bill of materials are found through the parts' table and then by their key;
    // a test per article would walk the whole master to fill a page.
    where += m_stuecklisten ? QStringLiteral(" and Artikel in (select s.Artikel from Stuecklisten s)") : QStringLiteral(" and Aktiv = 1");
    const QString text = m_filter.trimmed();
    if (!text.isEmpty()) {
        where += QStringLiteral(" and ") +
                 CaseBlindPrefixCondition(DialectOf(m_sql->Database()), m_nachNummer ? QStringLiteral("Artikel") : QStringLiteral("Name_AR"),
                                          QStringLiteral("psuche"));
        params.insert(QStringLiteral("psuche"), QString(QLatin1Char('%') + EscapeLike(text) + QLatin1Char('%')));
    }
    beginResetModel();
    // The group's name is joined only while it is the order: the other orders read the master alone, through
    // the index of their column where it has one.
    const bool nachGruppe = m_sortSpalte == kGruppenSpalte;
    m_sql->SetTable(nachGruppe ? kMitGruppenname : kArtikelTabelle, {QStringLiteral("Artikel")});
    m_sql->SetZusatzfelder(nachGruppe ? QStringList{QStringLiteral("Name_AG")} : QStringList{});
    m_sql->SetFilter(where, params);
    const QString feld = SortFeld(m_sortSpalte);
    QString sort = feld.isEmpty() ? QStringLiteral("Name_AR") : feld + (m_absteigend ? QStringLiteral(" DESC") : QString());
    if (nachGruppe)
        sort += QStringLiteral(", Name_AR") + (m_absteigend ? QStringLiteral(" DESC") : QString());
    m_sql->SetSort(sort);
    m_sql->Refresh();
    endResetModel();
}

void TPickListe::Filtern(const QString& text, bool nachNummer) {
    m_filter = text;
    m_nachNummer = nachNummer;
    if (m_gefuellt)
        Abfragen();
}

bool TPickListe::Sortieren(int spalte) {
    if (SortFeld(spalte).isEmpty())
        return false;
    m_absteigend = m_sortSpalte == spalte && !m_absteigend;
    m_sortSpalte = spalte;
    if (m_gefuellt)
        Abfragen();
    return true;
}

int TPickListe::rowCount(const QModelIndex&) const { return m_gefuellt ? m_sql->RowCount() : 0; }

QString TPickListe::Artikel(int zeile) const { return m_sql->Value(zeile, QStringLiteral("Artikel")).toString(); }

int TPickListe::ZeileVon(const QString& artikel) { return m_gefuellt ? m_sql->RowOfKey({artikel}) : -1; }

QList<TPickZeile> TPickListe::Angehakt() {
    QList<std::pair<int, TPickZeile>> reihe;
    int danach = rowCount();
    for (const QString& artikel : m_wahlFolge) {
        const TWahl& w = m_wahl[artikel];
        if (!w.Auswahl)
            continue;
        const int zeile = ZeileVon(artikel);
        reihe.append({zeile >= 0 ? zeile : danach++, TPickZeile{true, w.Menge, artikel, w.Name_AR, {}}});
    }
    std::stable_sort(reihe.begin(), reihe.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
    QList<TPickZeile> z;
    for (const auto& r : reihe)
        z << r.second;
    return z;
}

void TPickListe::Anhaken(const QString& artikel, bool auswahl, double menge) {
    if (!m_wahl.contains(artikel))
        m_wahlFolge << artikel;
    TWahl& w = m_wahl[artikel];
    w.Auswahl = auswahl;
    w.Menge = menge;
    const int zeile = ZeileVon(artikel);
    if (zeile >= 0) {
        w.Name_AR = m_sql->Value(zeile, QStringLiteral("Name_AR")).toString();
        Q_EMIT dataChanged(index(zeile, 0), index(zeile, 1));
    }
}

void TPickListe::Zuruecksetzen() {
    m_wahl.clear();
    m_wahlFolge.clear();
    if (rowCount() > 0)
        Q_EMIT dataChanged(index(0, 0), index(rowCount() - 1, 1));
}

QVariant TPickListe::data(const QModelIndex& index, int role) const {
    if (!index.isValid() || index.row() >= rowCount())
        return {};
    const int spalte = index.column();
    if (spalte < 2) {
        const auto it = m_wahl.constFind(Artikel(index.row()));
        const TWahl w = it == m_wahl.cend() ? TWahl{} : *it;
        if (spalte == 0)
            return role == Qt::CheckStateRole ? QVariant(w.Auswahl ? Qt::Checked : Qt::Unchecked) : QVariant();
        return role == Qt::DisplayRole || role == Qt::EditRole ? QVariant(w.Menge) : QVariant();
    }
    if (role != Qt::DisplayRole && role != Qt::EditRole)
        return {};
    if (!m_voll && spalte >= 5)
        return spalte >= 8 && role == Qt::EditRole ? QVariant(0.0) : QVariant();
    const QVariant v = m_sql->Value(index.row(), kFelder[spalte - 2]);
    if (spalte == 4)
        return m_gruppen.value(v.toInt());
    if (role == Qt::DisplayRole && spalte >= 8)
        return ZahlMitStellen(v.toDouble());
    return v;
}

bool TPickListe::setData(const QModelIndex& index, const QVariant& value, int role) {
    if (!index.isValid() || index.row() >= rowCount())
        return false;
    const QString artikel = Artikel(index.row());
    const auto it = m_wahl.constFind(artikel);
    const TWahl w = it == m_wahl.cend() ? TWahl{} : *it;
    if (index.column() == 0 && role == Qt::CheckStateRole)
        Anhaken(artikel, value.toInt() == Qt::Checked, w.Menge);
    else if (index.column() == 1 && role == Qt::EditRole)
        Anhaken(artikel, w.Auswahl, value.typeId() == QMetaType::QString ? QLocale().toDouble(value.toString()) : value.toDouble());
    else
        return false;
    return true;
}

Qt::ItemFlags TPickListe::flags(const QModelIndex& index) const {
    Qt::ItemFlags f = Qt::ItemIsEnabled | Qt::ItemIsSelectable;
    if (index.column() == 0)
        f |= Qt::ItemIsUserCheckable;
    if (index.column() == 1)
        f |= Qt::ItemIsEditable;
    return f;
}

QVariant TPickListe::headerData(int section, Qt::Orientation o, int role) const {
    if (o != Qt::Horizontal || role != Qt::DisplayRole || section >= kTitel.size())
        return {};
    return kTitel[section];
}

// ---- Hand-over ----------------------------------------------------------------------------------------

void RegisterBarverkaufZiel(TBarverkaufZiel ziel) { Barverkauf() = std::move(ziel); }

bool UebergibArtikelauswahl(TAufrufKontext code, const QList<TPickZeile>& artikel, const QList<TPickZeile>& stuecklisten,
                            const QSqlDatabase& db) {
    for (const TZiel& z : kZiele)
        if (z.code == code)
            return AnEditor(z.art, artikel, stuecklisten, db);
    if (code == akBarverkauf)
        return AnKasse(artikel, stuecklisten, db);
    return true;
}

// ---- Form ---------------------------------------------------------------------------------------------

Tfrm_artikelliste::Tfrm_artikelliste(QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("frm_artikelliste"));
    setWindowTitle(QStringLiteral("Artikelauswahlliste"));
    resize(900, 640);
    auto* layout = new QVBoxLayout(this);
    auto* oben = new QHBoxLayout;
    ed_suche = MakeEdit(this, "ed_suche");
    ed_suche_nummer = MakeEdit(this, "ed_suche_nummer");
    btn_neufuellen = MakeButton(this, "btn_neufuellen", QStringLiteral("Liste neu füllen"));
    oben->addWidget(new QLabel(QStringLiteral("Artikel nach den ersten Buchstaben des Namen suchen"), this));
    oben->addWidget(ed_suche);
    oben->addWidget(new QLabel(QStringLiteral("nach Artikelnummer suchen"), this));
    oben->addWidget(ed_suche_nummer);
    oben->addWidget(btn_neufuellen);
    layout->addLayout(oben);

    auto grid = [this](const char* name, TPickListe* liste, const char* farbe) {
        auto* g = new QTableView(this);
        g->setObjectName(QString::fromLatin1(name));
        g->setModel(liste);
        g->setAlternatingRowColors(true);
        g->setStyleSheet(QStringLiteral("alternate-background-color: %1;").arg(QString::fromLatin1(farbe)));
        g->setItemDelegateForColumn(1, new TMengenAuswahl(9, g));
        g->horizontalHeader()->setSectionsClickable(true);
        connect(g->horizontalHeader(), &QHeaderView::sectionClicked, liste, [g, liste](int spalte) {
            if (!liste->Sortieren(spalte))
                return;
            g->horizontalHeader()->setSortIndicatorShown(true);
            g->horizontalHeader()->setSortIndicator(spalte, liste->Absteigend() ? Qt::DescendingOrder : Qt::AscendingOrder);
            g->scrollToTop();
        });
        return g;
    };
    qry_artikelliste = new TPickListe(this);
    qry_stuecklisten = new TPickListe(this);
    gr_artikelliste = grid("gr_artikelliste", qry_artikelliste, "#e0f0ff");
    SpaltenNachInhalt(gr_artikelliste, QStringLiteral("Artikelbezeichnung"));
    layout->addWidget(gr_artikelliste, 2);

    auto* mitte = new QHBoxLayout;
    mitte->addWidget(new QLabel(QStringLiteral("Stücklisten"), this));
    mitte->addWidget(new QLabel(QStringLiteral("Stückliste nach den ersten Buchstaben des Namen suchen"), this));
    ed_suche_stueckliste = MakeEdit(this, "ed_suche_stueckliste");
    btn_neufuellen_stueckliste = MakeButton(this, "btn_neufuellen_stueckliste", QStringLiteral("Liste neu füllen"));
    mitte->addWidget(ed_suche_stueckliste);
    mitte->addWidget(btn_neufuellen_stueckliste);
    layout->addLayout(mitte);
    gr_stuecklisten = grid("gr_stuecklisten", qry_stuecklisten, "#e0ffe0");
    SpaltenNachInhalt(gr_stuecklisten, QStringLiteral("Artikelbezeichnung"));
    layout->addWidget(gr_stuecklisten, 1);

    auto* fuss = new QHBoxLayout;
    fuss->addWidget(new QLabel(QStringLiteral("Artikelgruppen"), this));
    ed_artikelgruppe_au = new QComboBox(this);
    ed_artikelgruppe_au->setObjectName(QStringLiteral("ed_artikelgruppe_au"));
    F5OeffnetListe(ed_artikelgruppe_au);
    fuss->addWidget(ed_artikelgruppe_au, 1);
    btn_uebergeben = MakeButton(this, "btn_uebergeben", QStringLiteral("Artikelauswahl übergeben"));
    btn_schliessen = MakeButton(this, "btn_schliessen", QStringLiteral("Schliessen"));
    fuss->addWidget(btn_uebergeben);
    fuss->addWidget(btn_schliessen);
    layout->addLayout(fuss);
    new TFormPlacement(this, QStringLiteral("FormPlacement1"));
    if (Session().CommandLineIniMode)
        ApplyIniPlacement(this);

    connect(ed_suche, &QLineEdit::textChanged, this, [this](const QString& t) { qry_artikelliste->Filtern(t, false); });
    connect(ed_suche_nummer, &QLineEdit::textChanged, this, [this](const QString& t) { qry_artikelliste->Filtern(t, true); });
    connect(ed_suche_stueckliste, &QLineEdit::textChanged, this, [this](const QString& t) { qry_stuecklisten->Filtern(t, false); });
    connect(btn_neufuellen, &QPushButton::clicked, this, [this] {
        FillArtikelliste();
        ed_suche->clear();
        ed_suche_nummer->clear();
    });
    connect(btn_neufuellen_stueckliste, &QPushButton::clicked, this, [this] {
        FillStueckliste();
        ed_suche_stueckliste->clear();
    });
    connect(ed_artikelgruppe_au, &QComboBox::activated, this, &Tfrm_artikelliste::ed_artikelgruppe_auCloseUp);
    connect(btn_uebergeben, &QPushButton::clicked, this, &Tfrm_artikelliste::btn_uebergebenClick);
    connect(btn_schliessen, &QPushButton::clicked, this, &QDialog::close);
    EnterWechseltFeld(this);
    frm_artikelliste = this;
}

void Tfrm_artikelliste::FillArtikelliste() { qry_artikelliste->Fuellen(false, 1, 32767, true); }
void Tfrm_artikelliste::FillStueckliste() { qry_stuecklisten->Fuellen(true, 1, 32767, true); }

void Tfrm_artikelliste::FillArtikelgruppen() {
    ed_artikelgruppe_au->clear();
    ed_artikelgruppe_au->addItem(QStringLiteral("Alle Gruppen anzeigen"), kAlleGruppen);
    TQuery q(MainDb(), QStringLiteral("select Artikelgruppe, Name_AG from Artikelgruppen order by Name_AG"));
    for (q.Open(); !q.Eof(); q.Next())
        ed_artikelgruppe_au->addItem(q.AsString(QStringLiteral("Name_AG")), q.AsInteger(QStringLiteral("Artikelgruppe")));
}

void Tfrm_artikelliste::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    FormShow();
}

void Tfrm_artikelliste::FormShow() {
    ed_suche->clear();
    ed_suche_nummer->clear();
    ed_suche_stueckliste->clear();
    const bool ersteAnzeige = !qry_artikelliste->Gefuellt() || !qry_stuecklisten->Gefuellt();
    if ((dm_datenbank && dm_datenbank->HasArtikelstammChanged()) || ersteAnzeige)
        FillArtikelliste();
    if ((dm_datenbank && dm_datenbank->HasStuecklistenChanged()) || ersteAnzeige)
        FillStueckliste();
    gr_artikelliste->scrollToTop();
    gr_stuecklisten->scrollToTop();
    FillArtikelgruppen();
    ed_suche->setFocus();
}

void Tfrm_artikelliste::ed_artikelgruppe_auCloseUp() {
    if (ed_artikelgruppe_au->count() == 0)
        return;
    const int g = ed_artikelgruppe_au->currentData().toInt();
    const int von = g == kAlleGruppen ? 1 : g, bis = g == kAlleGruppen ? 32767 : g;
    qry_artikelliste->Fuellen(false, von, bis, false);
    qry_stuecklisten->Fuellen(true, von, bis, false);
}

void Tfrm_artikelliste::btn_uebergebenClick() {
    if (!qry_artikelliste->Gefuellt())
        return;
    if (!UebergibArtikelauswahl(Session().AufrufKontext, qry_artikelliste->Angehakt(), qry_stuecklisten->Angehakt()))
        return;
    const TAufrufKontext code = Session().AufrufKontext;
    const bool ziel = code == akLieferschein || code == akRechnung || code == akAuftrag || code == akAngebot ||
                      code == akBestellung || code == akBarverkauf;
    // Without a target the ticks stay for the next hand-over.
    if (ziel) {
        qry_artikelliste->Zuruecksetzen();
        qry_stuecklisten->Zuruecksetzen();
    }
    close();
}

void Tfrm_artikelliste::closeEvent(QCloseEvent* event) {
    Session().AufrufKontext = akKeiner;
    QDialog::closeEvent(event);
}
