#include "reports/auswertungsseite.h"

#include "core/clock.h"
#include "core/exceptions.h"
#include "core/rules/tabellenexport.h"
#include "core/ui/controls.h"
#include "core/ui/frm_exportassistent.h"

#include <QDateEdit>
#include <QGridLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QTableView>
#include <QVBoxLayout>

std::function<int(QWidget*, const QList<TExportSpalte>&, const TAuswertungsListe&)> TAuswertungsSeite::Assistent;

void TAuswertungsModell::Setze(TAuswertungsListe liste, const QStringList& felder, const QStringList& titel) {
    beginResetModel();
    m_liste = std::move(liste);
    m_felder = felder.isEmpty() ? m_liste.Felder : felder;
    m_titel = titel;
    endResetModel();
}

QVariant TAuswertungsModell::data(const QModelIndex& index, int role) const {
    if (role != Qt::DisplayRole || !index.isValid())
        return {};
    const QVariant v = m_liste.Wert(index.row(), m_felder.value(index.column()));
    if (v.typeId() == QMetaType::Double)
        return QLocale().toString(v.toDouble(), 'f', 2);
    return v;
}

QVariant TAuswertungsModell::headerData(int section, Qt::Orientation o, int role) const {
    if (role != Qt::DisplayRole || o != Qt::Horizontal)
        return QAbstractTableModel::headerData(section, o, role);
    return m_titel.value(section, m_felder.value(section));
}

TAuswertungsSeite::TAuswertungsSeite(const char* name, const QString& caption, QWidget* parent) : QWidget(parent) {
    setObjectName(QString::fromLatin1(name));
    setWindowTitle(caption);
    auto* root = new QVBoxLayout(this);
    m_felder = new QGridLayout;
    root->addLayout(m_felder);
}

QDateEdit* TAuswertungsSeite::Datum(const char* name, const QString& label) {
    auto* d = Named<QDateEdit>(this, name);
    d->setCalendarPopup(true);
    d->setDisplayFormat(QStringLiteral("dd.MM.yyyy"));
    d->setDate(Date());
    m_felder->addWidget(new QLabel(label, this), m_zeile, 0);
    m_felder->addWidget(d, m_zeile++, 1);
    return d;
}

QPushButton* TAuswertungsSeite::Knopf(const char* name, const QString& caption) {
    auto* b = MakeButton(this, name, caption);
    m_felder->addWidget(b, m_zeile++, 0, 1, 2);
    return b;
}

void TAuswertungsSeite::MitGrid(const char* name) {
    Grid = Named<QTableView>(this, name);
    Modell = new TAuswertungsModell(Grid);
    Grid->setModel(Modell);
    Grid->setSelectionBehavior(QAbstractItemView::SelectRows);
    Grid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    Grid->setAlternatingRowColors(true);
    layout()->addWidget(Grid);
}

TTagesbereich TAuswertungsSeite::Tage() const { return {Vondatum->date(), Bisdatum->date()}; }

void TAuswertungsSeite::Zeigen(TAuswertungsListe liste, const QStringList& felder, const QStringList& titel) {
    Modell->Setze(std::move(liste), felder, titel);
}

void TAuswertungsSeite::Exportieren() {
    const TAuswertungsListe& l = Modell->Liste();
    if (l.Zeilen.isEmpty())
        return;
    QList<TExportSpalte> spalten;
    for (int c = 0; c < Modell->columnCount(); ++c) {
        TExportSpalte s;
        s.Feld = Modell->Felder().value(c);
        s.Titel = Modell->headerData(c, Qt::Horizontal, Qt::DisplayRole).toString();
        spalten << s;
    }
    if (Assistent) {
        Assistent(this, spalten, l);
        return;
    }
    TExportOptionen o;
    o.Titelzeile = false;
    o.Datei = QStringLiteral("SMExport.TXT");
    ExportAssistent(this, spalten, AuswertungsQuelle(l), o);
}

int GanzzahlAus(const QString& text) {
    bool ok = false;
    const int n = text.trimmed().toInt(&ok);
    if (!ok)
        throw ETestException(QStringLiteral("'%1' ist kein gültiger Integerwert").arg(text.trimmed()));
    return n;
}
