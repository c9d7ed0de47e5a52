#include "tills/rules/monitorliste.h"

#include "core/clock.h"
#include "core/data/dataset.h"
#include "core/data/query.h"
#include "core/data/transaction.h"
#include "tills/rules/gastrotisch.h"

namespace {

// Column names of the program, never input.
QString ArtikelFlag(TMonitorArt art) { return art == TMonitorArt::Kueche ? QStringLiteral("IstKuechenArtikel") : QStringLiteral("IstSchankArtikel"); }
QString StempelSpalte(TMonitorArt art) { return art == TMonitorArt::Kueche ? QStringLiteral("ZeitStempelKueche") : QStringLiteral("ZeitStempelSchank"); }

QString ZeilenSperre(const QSqlDatabase& db) { return DialectOf(db) == TSqlDialect::SQLite ? QString() : QStringLiteral(" for update"); }

// Moves the kind's stamp on inside the caller's transaction. The stamp row is read under its lock so two
// monitors marking lines in the same millisecond still leave two different stamps behind.
void StempelWeiter(TMonitorArt art, const QSqlDatabase& db) {
    const QString spalte = StempelSpalte(art);
    TQuery alt(db, QStringLiteral("select %1 as Stempel from Aenderungen").arg(spalte) + ZeilenSperre(db));
    alt.Open();
    if (alt.IsEmpty())
        return;  // without the row no monitor can reload anyway
    const QDateTime vorher = alt.AsDateTime(QStringLiteral("Stempel"));
    QDateTime neu = Now();
    if (vorher.isValid() && neu <= vorher)
        neu = vorher.addMSecs(1);
    TQuery(db, QStringLiteral("update Aenderungen set %1 = :pneu").arg(spalte)).Param(QStringLiteral("pneu"), neu).ExecSQL();
}

// PostgreSQL names the columns of a union in lower case.
int Spalte(const TDataSet& ds, const QString& feld) {
    const QStringList namen = ds.FieldNames();
    for (int i = 0; i < namen.size(); ++i)
        if (namen[i].compare(feld, Qt::CaseInsensitive) == 0)
            return i;
    return -1;
}

QVariant WertIn(const TDataSet& ds, int row, const QString& feld) {
    const int c = Spalte(ds, feld);
    if (row < 0 || row >= ds.RecordCount() || c < 0)
        return {};
    return ds.data(ds.index(row, c), Qt::EditRole);
}

}  // namespace

QString MonitorGruppenText(int tischnummer) { return QStringLiteral("Bestellungen Tisch Nr.: ") + QString::number(tischnummer); }

QString MonitorInfoText(const QString& kuechenInfo) { return kuechenInfo.left(50); }

QDateTime GetZeitStempelMonitor(TMonitorArt art, const QSqlDatabase& db) {
    return art == TMonitorArt::Kueche ? GetZeitStempelKueche(db) : GetZeitStempelSchank(db);
}

bool MarkiereMonitorZeileErledigt(TMonitorArt art, const TMonitorZeile& zeile, const QSqlDatabase& db) {
    if (zeile.Position_X < 0)
        return false;  // a heading stands for no line
    QString sql = QStringLiteral("update GastroPositionen set Erledigt = :perledigt where Tischnummer = :ptischnummer and "
                                 "Position_X = :pposition_x and Erledigt < :perledigt and Menge > 0 and ") +
                  ArtikelFlag(art) + QStringLiteral(" = 1 and ");
    sql += zeile.ZeitStempel.isNull() ? QStringLiteral("ZeitStempel is null") : QStringLiteral("ZeitStempel = :pzeitstempel");
    TTransaktion tr(db);
    TQuery q(db, sql);
    q.Param(QStringLiteral("perledigt"), static_cast<int>(esErledigt))
        .Param(QStringLiteral("ptischnummer"), zeile.Tischnummer)
        .Param(QStringLiteral("pposition_x"), zeile.Position_X);
    if (!zeile.ZeitStempel.isNull())
        q.Param(QStringLiteral("pzeitstempel"), zeile.ZeitStempel);
    const bool markiert = q.ExecSQL() > 0;
    if (markiert)
        StempelWeiter(art, db);
    tr.Commit();
    return markiert;
}

TMonitorListe::TMonitorListe(TMonitorArt art, TDataSet* liste) : m_art(art), m_liste(liste) {}

void TMonitorListe::Oeffnen(const QSqlDatabase& db) {
    m_db = db;
    if (m_liste->Database().connectionName() != db.connectionName())
        m_liste->SetDatabase(db);
    m_letzterZeitStempel = QDateTime();
    m_liste->Close();
    NeuLaden();
}

void TMonitorListe::Schliessen() { m_liste->Close(); }

bool TMonitorListe::Pruefen() {
    if (GetZeitStempelMonitor(m_art, m_db) == m_letzterZeitStempel && m_liste->Active())
        return false;
    NeuLaden();
    return true;
}

void TMonitorListe::NeuLaden() {
    // The stamp first: a change stamped after this reading is missing from the list at worst until the next
    // poll, never for good.
    m_letzterZeitStempel = GetZeitStempelMonitor(m_art, m_db);
    const int zeile = m_liste->Active() ? m_liste->RecNo() : -1;
    const QVariant tisch = WertIn(*m_liste, zeile, QStringLiteral("Tischnummer"));
    const QVariant position = WertIn(*m_liste, zeile, QStringLiteral("Position_X"));
    const QVariant runde = WertIn(*m_liste, zeile, QStringLiteral("ZeitStempel"));
    m_liste->Open();
    ++m_ladungen;
    if (zeile < 0 || m_liste->IsEmpty())
        return;
    // the line the cook stands on stays current, so a reload never moves "done" onto another line
    for (int r = 0; r < m_liste->RecordCount(); ++r)
        if (WertIn(*m_liste, r, QStringLiteral("Tischnummer")) == tisch && WertIn(*m_liste, r, QStringLiteral("Position_X")) == position &&
            WertIn(*m_liste, r, QStringLiteral("ZeitStempel")) == runde) {
            m_liste->MoveTo(r);
            return;
        }
    m_liste->MoveTo(zeile);
}

bool TMonitorListe::ErledigtMarkieren() {
    if (!m_liste->Active() || m_liste->IsEmpty() || m_liste->RecNo() < 0)
        return false;
    if (IstGruppenZeile(m_liste->RecNo()))
        return false;
    TMonitorZeile z;
    z.Tischnummer = m_liste->AsInteger(QStringLiteral("Tischnummer"));
    z.Position_X = m_liste->AsInteger(QStringLiteral("Position_X"));
    z.ZeitStempel = m_liste->Value(QStringLiteral("ZeitStempel"));
    const bool markiert = MarkiereMonitorZeileErledigt(m_art, z, m_db);
    // also when another monitor was quicker or the line is gone: the list shows what is there now
    NeuLaden();
    return markiert;
}

bool TMonitorListe::IstGruppenZeile(int row) const { return WertIn(*m_liste, row, QStringLiteral("Flag")).toInt() == 1; }

QVariant TMonitorListe::Wert(int row, const QString& feld) const { return WertIn(*m_liste, row, feld); }
