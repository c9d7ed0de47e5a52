#include "core/ui/matchcodeliste.h"

#include "core/data/database.h"
#include "core/ui/formstorage.h"
#include "core/ui/spaltenbreiten.h"
#include "core/data/query.h"
#include "core/session.h"

#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QSqlError>
#include <QSqlQuery>
#include <QSqlQueryModel>
#include <QTableView>
#include <QVBoxLayout>

TMatchcodeListe::TMatchcodeListe(const QString& objectName, const QString& caption, const QString& gridName,
                                 const QList<Spalte>& spalten, const QString& statusText, QString* ziel, QWidget* parent)
    : QDialog(parent), m_spalten(spalten), m_ziel(ziel) {
    setObjectName(objectName);
    setWindowTitle(caption);
    setAttribute(Qt::WA_DeleteOnClose);
    resize(700, 420);

    auto* layout = new QVBoxLayout(this);
    m_grid = new QTableView(this);
    m_grid->setObjectName(gridName);
    m_grid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_grid->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_grid->setSelectionMode(QAbstractItemView::SingleSelection);
    m_grid->horizontalHeader()->setSectionsClickable(true);
    m_model = new QSqlQueryModel(this);
    m_grid->setModel(m_model);
    // the name takes the room the short columns leave
    QString name;
    for (const Spalte& s : spalten)
        if (s.Feld.startsWith(QStringLiteral("Name_")))
            name = s.Titel.isEmpty() ? s.Feld : s.Titel;
    SpaltenNachInhalt(m_grid, name);
    layout->addWidget(m_grid, 1);

    auto* buttons = new QHBoxLayout();
    btn_close = new QPushButton(QStringLiteral("&Schließen"), this);
    btn_close->setObjectName(QStringLiteral("btn_close"));
    btn_uebernehmen = new QPushButton(QStringLiteral("Übernehmen [Leertaste]"), this);
    btn_uebernehmen->setObjectName(QStringLiteral("btn_uebernehmen"));
    buttons->addWidget(btn_close);
    buttons->addStretch(1);
    buttons->addWidget(btn_uebernehmen);
    layout->addLayout(buttons);
    lbl_status = new QLabel(statusText, this);
    lbl_status->setObjectName(QStringLiteral("sb_1"));
    layout->addWidget(lbl_status);

    FormStorage1 = new TFormStorage(this, QStringLiteral("FormStorage1"));
    if (Session().CommandLineIniMode)
        ApplyIniPlacement(this);

    connect(btn_close, &QPushButton::clicked, this, &TMatchcodeListe::btn_closeClick);
    connect(btn_uebernehmen, &QPushButton::clicked, this, &TMatchcodeListe::btn_uebernehmenClick);
    connect(m_grid, &QTableView::doubleClicked, this, &TMatchcodeListe::btn_uebernehmenClick);
    connect(m_grid->horizontalHeader(), &QHeaderView::sectionClicked, this, &TMatchcodeListe::TitleClick);
    // The space key takes the row over wherever the focus is, also on a button, which would otherwise turn
    // the key into a click of its own.
    for (QWidget* w : {static_cast<QWidget*>(m_grid), static_cast<QWidget*>(btn_close), static_cast<QWidget*>(btn_uebernehmen)})
        w->installEventFilter(this);
}

void TMatchcodeListe::Load(const QString& sql, const QVariantMap& params, const QString& order) {
    m_sql = sql;
    m_params = params;
    Requery(order);
}

void TMatchcodeListe::Requery(const QString& order) {
    QSqlDatabase db = MainDb();
    QSqlQuery q(db);
    if (!q.prepare(m_sql + QStringLiteral(" order by ") + order))
        throw EDatenbankFehler(q.lastError().text());
    const bool sqlite = DialectOf(db) == TSqlDialect::SQLite;
    for (auto it = m_params.cbegin(); it != m_params.cend(); ++it)
        q.bindValue(QLatin1Char(':') + it.key(), sqlite ? SqliteValue(it.value()) : it.value());
    if (!q.exec())
        throw EDatenbankFehler(q.lastError().databaseText().isEmpty() ? q.lastError().text() : q.lastError().databaseText());
    m_model->setQuery(std::move(q));
    for (int i = 0; i < m_spalten.size(); ++i)
        m_model->setHeaderData(i, Qt::Horizontal, m_spalten[i].Titel.isEmpty() ? m_spalten[i].Feld : m_spalten[i].Titel);
    if (m_model->rowCount() > 0)
        m_grid->setCurrentIndex(m_model->index(0, 0));
}

void TMatchcodeListe::TitleClick(int column) {
    if (column < 0 || column >= m_spalten.size())
        return;
    const QString feld = m_spalten[column].Feld;  // one of the grid's own column names, never typed text
    m_sort = m_sort == feld + QStringLiteral("  ASC") ? feld + QStringLiteral(" DESC") : feld + QStringLiteral("  ASC");
    Requery(m_sort);
}

void TMatchcodeListe::btn_uebernehmenClick() {
    const QModelIndex current = m_grid->currentIndex();
    if (!current.isValid())
        return;
    if (m_ziel)
        *m_ziel = m_model->data(m_model->index(current.row(), 0)).toString();
    accept();
}

void TMatchcodeListe::btn_closeClick() { reject(); }

void TMatchcodeListe::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    m_grid->setFocus();
}

void TMatchcodeListe::keyReleaseEvent(QKeyEvent* event) {
    if (event->key() == Qt::Key_Space && !event->isAutoRepeat()) {
        btn_uebernehmenClick();
        return;
    }
    QDialog::keyReleaseEvent(event);
}

bool TMatchcodeListe::eventFilter(QObject* watched, QEvent* event) {
    const bool button = watched == btn_close || watched == btn_uebernehmen;
    if ((watched == m_grid || button) && (event->type() == QEvent::KeyPress || event->type() == QEvent::KeyRelease)) {
        auto* key = static_cast<QKeyEvent*>(event);
        if (key->key() == Qt::Key_Space) {
            if (event->type() == QEvent::KeyRelease && !key->isAutoRepeat()) {
                btn_uebernehmenClick();
                return true;
            }
            if (button)
                return true;  // no press: the button must not click on its own
        }
    }
    return QDialog::eventFilter(watched, event);
}
