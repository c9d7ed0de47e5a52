/*
 * Shows the print server's jobs in a table with a log below it, and tells the caller which job is
 * selected. The caller hands over complete lists; Zeige keeps a copy beside the table model, with
 * row i of the table always standing for entry i of the copy. Gewaehlt relies on that match to
 * turn the current row back into a job. The panel only displays: its buttons are created here
 * without connections, and no job is changed.
 */
#include "tills/floorplan/seite_druckserver.h"

#include "core/ui/controls.h"

#include <QBrush>
#include <QColor>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QStandardItemModel>
#include <QTableView>
#include <QTextCursor>
#include <QVBoxLayout>

// Button column on the left, table and log on the right, with the right side taking the spare
// width and the table twice the log's share of the height.
TDruckserverPanel::TDruckserverPanel(QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("pnl_druckserver"));
    auto* l = new QVBoxLayout(this);
    lbl_hinweis = MakeLabel(this, "lbl_hinweis", kDruckserverHinweis);
    lbl_hinweis->setWordWrap(true);
    l->addWidget(lbl_hinweis);
    auto* zeile = new QHBoxLayout;
    l->addLayout(zeile, 1);
    auto* knoepfe = new QVBoxLayout;
    zeile->addLayout(knoepfe);
    btn_druckauftrag_vorschau = MakeButton(this, "btn_druckauftrag_vorschau", QStringLiteral("Vorschau"));
    btn_druckauftrag_drucken = MakeButton(this, "btn_druckauftrag_drucken", QStringLiteral("Drucken"));
    btn_aktualisieren = MakeButton(this, "btn_aktualisieren", QStringLiteral("Aktualisieren"));
    lbl_gedruckt = MakeLabel(this, "lbl_gedruckt", QStringLiteral("GEDRUCKT"));
    // A label does not paint its own background by default; without this the green set in the
    // palette would not show.
    lbl_gedruckt->setAutoFillBackground(true);
    QPalette p = lbl_gedruckt->palette();
    p.setColor(QPalette::Window, QColor(0, 255, 0));
    lbl_gedruckt->setPalette(p);
    lbl_gedruckt->setAlignment(Qt::AlignCenter);
    btn_loeschen = MakeButton(this, "btn_loeschen", QStringLiteral("Löschen"));
    btn_alleloeschen = MakeButton(this, "btn_alleloeschen", QStringLiteral("Alle löschen"));
    btn_wiederholen = MakeButton(this, "btn_wiederholen", QStringLiteral("Erneut ausführen"));
    btn_protokoll = MakeButton(this, "btn_protokoll", QStringLiteral("Protokoll leeren"));
    for (QWidget* w : std::initializer_list<QWidget*>{btn_druckauftrag_vorschau, btn_druckauftrag_drucken, btn_aktualisieren, lbl_gedruckt,
                                                      btn_loeschen, btn_alleloeschen, btn_wiederholen})
        knoepfe->addWidget(w);
    knoepfe->addStretch(1);
    knoepfe->addWidget(MakeLabel(this, "lbl_ereignisprotokoll", QStringLiteral("Ereignisprotokoll")));
    knoepfe->addWidget(btn_protokoll);

    auto* rechts = new QVBoxLayout;
    zeile->addLayout(rechts, 1);
    // The column order here must match the order of the items built in Zeige, since both are tied
    // together by position only.
    m_modell = new QStandardItemModel(0, 6, this);
    m_modell->setHorizontalHeaderLabels({QStringLiteral("Nr"), QStringLiteral("Zeit"), QStringLiteral("Info"), QStringLiteral("Benutzer"),
                                         QStringLiteral("Anzahl"), QStringLiteral("Fehler")});
    gr_druckauftraege = Named<QTableView>(this, "gr_druckauftraege");
    gr_druckauftraege->setModel(m_modell);
    // The table is for reading and choosing only. Whole rows and single selection fit Gewaehlt,
    // which returns at most one job.
    gr_druckauftraege->setEditTriggers(QAbstractItemView::NoEditTriggers);
    gr_druckauftraege->setSelectionBehavior(QAbstractItemView::SelectRows);
    gr_druckauftraege->setSelectionMode(QAbstractItemView::SingleSelection);
    gr_druckauftraege->horizontalHeader()->setStretchLastSection(true);
    rechts->addWidget(gr_druckauftraege, 2);
    me_protokoll = Named<QPlainTextEdit>(this, "me_protokoll");
    me_protokoll->setReadOnly(true);
    rechts->addWidget(me_protokoll, 1);
}

// Replaces the whole list and keeps the selection on the same job by its ID, not its row. If job 8
// was selected in row 1 of 7, 8, 9 and the new list is 8, 9, it is selected in row 0. If it is
// gone, the first row is taken.
void TDruckserverPanel::Zeige(const QList<TDruckAuftrag>& auftraege) {
    // Must come before m_auftraege is replaced: Gewaehlt looks up the row in that list and would
    // otherwise return a job of the new list.
    const std::optional<TDruckAuftrag> vorher = Gewaehlt();
    m_auftraege = auftraege;
    m_offen = true;
    // Removes only the rows; clearing the whole model would take the column headings with it.
    m_modell->removeRows(0, m_modell->rowCount());
    int auswahl = auftraege.isEmpty() ? -1 : 0;
    for (int i = 0; i < auftraege.size(); ++i) {
        const TDruckAuftrag& a = auftraege[i];
        // The error text is shown only for a failed job, even if a job in another state carries
        // one.
        QList<QStandardItem*> zeile{new QStandardItem(QString::number(a.ID)), new QStandardItem(DruckAuftragDatum(a.Datum)),
                                    new QStandardItem(a.Info), new QStandardItem(a.Benutzer), new QStandardItem(QString::number(a.DruckAnzahl)),
                                    new QStandardItem(a.Fertig == kAuftragFehlgeschlagen ? a.Fehler : QString())};
        if (a.Fertig == kAuftragGenommen || a.Fertig == kAuftragFehlgeschlagen) {
            // Taken jobs become green and failed ones light red; the other states keep the table's
            // normal background. The QRgb value has no alpha part, but this QColor constructor
            // ignores alpha and gives an opaque green.
            const QColor farbe = a.Fertig == kAuftragGenommen ? QColor(QRgb(0x00FF00)) : QColor(255, 160, 160);
            for (QStandardItem* z : zeile)
                z->setBackground(farbe);
        }
        // The model takes ownership of the items. Appending in list order keeps row and list index
        // equal.
        m_modell->appendRow(zeile);
        if (vorher && vorher->ID == a.ID)
            auswahl = i;
    }
    // For an empty list the value is still -1 and nothing is selected.
    if (auswahl >= 0)
        gr_druckauftraege->selectRow(auswahl);
}

// Gives no job before the first Zeige or when the list is empty. If the table has no current row,
// the first job counts as selected, so a caller can get a job the user did not click.
std::optional<TDruckAuftrag> TDruckserverPanel::Gewaehlt() const {
    if (!m_offen || m_auftraege.isEmpty())
        return std::nullopt;
    const QModelIndex i = gr_druckauftraege->currentIndex();
    const int zeile = i.isValid() ? i.row() : 0;
    // Guards the access in case the table's row and the copied list do not match.
    if (zeile < 0 || zeile >= m_auftraege.size())
        return std::nullopt;
    return m_auftraege[zeile];
}

// Puts the newest entry at the top. The line break goes after the new text and only when there is
// older text below it, so the first entry leaves no blank line. The separate cursor writes into
// the document without moving the user's own cursor to the top, and works although the field is
// read-only for the user.
void TDruckserverPanel::Protokolliere(const QString& zeile) {
    QTextCursor c(me_protokoll->document());
    c.movePosition(QTextCursor::Start);
    c.insertText(zeile + (me_protokoll->document()->isEmpty() ? QString() : QStringLiteral("\n")));
}
