#include "tills/restaurant/dm_barverkaeufe_g.h"

#include "core/startup.h"
#include "core/data/dataset.h"
#include "core/data/query.h"
#include "core/data/dataset.h"
#include "core/report/report.h"
#include "core/rules/report_format.h"
#include "tills/rules/gastrotisch.h"
#include "tills/rules/gastroteilung.h"
#include <QFont>

RV_INSTANZ(Tdm_barverkaeufe_g, dm_barverkaeufe_g);

QVariant TGastroPositionenModell::data(const QModelIndex& index, int role) const {
    if (!index.isValid() || index.row() >= m_zeilen.size())
        return {};
    const TZeile& z = m_zeilen.at(index.row());
    if (role == Qt::CheckStateRole && index.column() == Abr)
        return z.WirdAbgerechnet() ? Qt::Checked : Qt::Unchecked;
    // the lines of this round, whose tickets are not printed yet, stand out
    if (role == Qt::FontRole && index.column() == ArtikelName && z.Markierung.trimmed() == QLatin1String("N")) {
        QFont f;
        f.setBold(true);
        return f;
    }
    if (role == Qt::TextAlignmentRole && (index.column() == Preis || index.column() == M || index.column() == Rab))
        return int(Qt::AlignRight | Qt::AlignVCenter);
    if (role != Qt::DisplayRole)
        return {};
    switch (index.column()) {
    case Zeit: return z.ZeitStempel.toString(QStringLiteral("hh:mm"));
    case ArtikelName: return z.ArtikelName;
    case Abr: return QVariant();
    case Preis: return FormatFloat(QStringLiteral(",0.00;-,0.00"), z.Preis);
    case KuechenInfo: return z.KuechenInfo;
    case M: return z.Menge;
    case EH: return z.Einheit;
    case Rab: return z.Rabatt;
    case Artikel: return z.Artikel;
    default: return {};
    }
}

QVariant TGastroPositionenModell::headerData(int section, Qt::Orientation orientation, int role) const {
    if (orientation != Qt::Horizontal || role != Qt::DisplayRole)
        return QAbstractTableModel::headerData(section, orientation, role);
    // the kitchen note's title spelt as the till's "Kücheninfo" button spells it
    static const char* const titel[] = {"Zeit", "Artikel", "Abr", "Preis", "Kücheninfo", "M", "EH", "Rab.", "Artikel"};
    return section >= 0 && section < Spalten ? QString::fromUtf8(titel[section]) : QVariant();
}

void TGastroPositionenModell::Laden(int tischnummer, int rappenRundung, const QSqlDatabase& db) {
    beginResetModel();
    m_zeilen.clear();
    m_tisch = tischnummer;
    TQuery q(db, QStringLiteral("select Position_X, Artikel, ArtikelName, Einheit, KuechenInfo, Markierung, Menge, MengeAbrechnen, "
                                "Preis, Rabatt, ZeitStempel from GastroPositionen where Tischnummer = :ptischnummer") +
                     GastroSortierungSql(Sort));
    q.Param(QStringLiteral("ptischnummer"), tischnummer);
    for (q.Open(); !q.Eof(); q.Next()) {
        TZeile z;
        z.Position_X = q.AsInteger(QStringLiteral("Position_X"));
        z.Artikel = q.AsString(QStringLiteral("Artikel"));
        z.ArtikelName = q.AsString(QStringLiteral("ArtikelName"));
        z.Einheit = q.AsString(QStringLiteral("Einheit"));
        z.KuechenInfo = q.AsString(QStringLiteral("KuechenInfo"));
        z.Markierung = q.AsString(QStringLiteral("Markierung"));
        z.Menge = q.AsFloat(QStringLiteral("Menge"));
        z.MengeAbrechnen = q.AsFloat(QStringLiteral("MengeAbrechnen"));
        z.Preis = q.AsFloat(QStringLiteral("Preis"));
        z.Rabatt = q.AsFloat(QStringLiteral("Rabatt"));
        z.ZeitStempel = q.AsDateTime(QStringLiteral("ZeitStempel"));
        z.Betrag = GastroZeilenBetrag(z.Preis, z.Menge, z.Rabatt, rappenRundung);
        m_zeilen << z;
    }
    endResetModel();
}

void TGastroPositionenModell::Leeren() {
    beginResetModel();
    m_zeilen.clear();
    m_tisch = 0;
    endResetModel();
}

Tdm_barverkaeufe_g::Tdm_barverkaeufe_g(QObject* parent) : QObject(parent) {
    setObjectName(QStringLiteral("dm_barverkaeufe_g"));
    tbl_barverkauferfassen = new TGastroPositionenModell(this);
    tbl_barverkauferfassen->setObjectName(QStringLiteral("tbl_barverkauferfassen"));
    // waiters: the employee list of the button assignment, "kein Bediensteter" first
    qry_angestellte = new TDataSet(MainDb(), QStringLiteral("select ID_Ang, Name from Angestellte union "
                                                            "select -1, 'kein Bediensteter' order by ID_Ang"),
                                   this);
    qry_angestellte->setObjectName(QStringLiteral("qry_angestellte"));
    ErzeugeAbfragen();
}

void Tdm_barverkaeufe_g::Oeffnen(int tischnummer, int rappenRundung, const QSqlDatabase& db) {
    m_db = db;
    m_rappenRundung = rappenRundung;
    AbfragenVerbinden(db);
    tbl_barverkauferfassen->Laden(tischnummer, rappenRundung, db);
    Q_EMIT Geaendert();
}

void Tdm_barverkaeufe_g::Aktualisieren() {
    if (!tbl_barverkauferfassen->Offen())
        return;
    tbl_barverkauferfassen->Laden(tbl_barverkauferfassen->Tischnummer(), m_rappenRundung, m_db);
    Q_EMIT Geaendert();
}

void Tdm_barverkaeufe_g::Schliessen() { tbl_barverkauferfassen->Leeren(); }
