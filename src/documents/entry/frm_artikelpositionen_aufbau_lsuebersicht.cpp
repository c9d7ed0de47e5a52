// Construction of the delivery-note overview tab (grid, action panel, pop-up menu, legend), the header's
// help button and the connections of the page's number, period and printer fields.
#include "documents/entry/frm_artikelpositionen.h"

#include "core/data/query.h"
#include "core/data/sqlwindowmodel.h"
#include "core/errors.h"
#include "core/ui/controls.h"
#include "core/ui/fenstergrid.h"
#include "documents/rules/lieferscheinuebersicht.h"

#include <QAction>
#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QIcon>
#include <QLabel>
#include <QLayoutItem>
#include <QMenu>
#include <QPainter>
#include <QPixmap>
#include <QPushButton>
#include <QTabWidget>
#include <QVBoxLayout>

namespace {
// The invoiced mark: a blue bullet, as the customer history marks invoiced notes.
QIcon VerrechnetBild() {
    // A new pixmap has undefined content, so it is cleared to transparent before painting;
    // otherwise the corners around the bullet could show anything.
    QPixmap bild(12, 12);
    bild.fill(Qt::transparent);
    QPainter p(&bild);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(0, 0, 255));
    // The circle covers 10 of the 12 pixels and leaves one free on each side, so its smoothed edge
    // is not cut off.
    p.drawEllipse(1, 1, 10, 10);
    return QIcon(bild);
}
} // namespace

// Builds the tab in the order its parts depend on each other: the window model, the grid showing
// it, the buttons and menu, the legend, then the layout that joins them. The filter group, the tab
// with its column layout and the header panel must exist before. The connections come last,
// because they need the finished buttons and actions.
void Tfrm_artikelpositionen::BaueLieferscheinUebersicht() {
    rg_anzeige_ls->setTitle(QStringLiteral("Lieferscheine anzeigen"));
    rg_anzeige_ls->Button(0)->setText(QStringLiteral("Alle Lieferscheine"));

    ds_lieferscheine_uebersicht = new TSqlWindowModel(MainDb(), this);
    ds_lieferscheine_uebersicht->setObjectName(QStringLiteral("ds_lieferscheine_uebersicht"));
    // The table expression depends on the SQL dialect of the main database, so it is requested for
    // that connection and not written out here.
    ds_lieferscheine_uebersicht->SetTable(LieferscheinUebersichtTabelle(DialectOf(MainDb())),
                                          {QStringLiteral("Firma"), QStringLiteral("Periode_ls"), QStringLiteral("Lieferschein_nr")});
    // The order of this list fixes the column numbers. The display function below and the column
    // width address Status as 0 and Lieferdatum as 1, so moving either means changing those
    // numbers too.
    ds_lieferscheine_uebersicht->SetSpalten({{QStringLiteral("Status"), QStringLiteral("M")},
                                             {QStringLiteral("Lieferdatum"), QString()},
                                             {QStringLiteral("Lieferschein_nr"), QStringLiteral("Lieferschein")},
                                             {QStringLiteral("Kunde"), QString()},
                                             {QStringLiteral("Kundenname"), QString()},
                                             {QStringLiteral("Periode_ls"), QStringLiteral("Periode LS")},
                                             {QStringLiteral("Rechnung_nr"), QStringLiteral("Rechnung")}});
    ds_lieferscheine_uebersicht->SetZusatzfelder({QStringLiteral("KANU"), QStringLiteral("Rechnungsempfaenger")});
    // The latest period comes first, and within a period the highest delivery-note number.
    ds_lieferscheine_uebersicht->SetSort(QStringLiteral("Periode_ls DESC, Lieferschein_nr DESC"));
    // The icon is drawn once and captured by value, since the display function is asked again for
    // each cell and role. The legend shows the same icon, so the two cannot drift apart.
    const QIcon marke = VerrechnetBild();
    // gr_lieferscheineDrawColumnCell: the mark column shows no text, only the bullet of an invoiced note.
    ds_lieferscheine_uebersicht->Rollen = [marke](const TSqlWindowModel& m, int row, int column, int role) -> QVariant {
        // An empty string replaces the status value, which would otherwise stand as text beside
        // the bullet.
        if (column == 0 && role == Qt::DisplayRole)
            return QString();
        // The mark is decided from the status number. A note that is not invoiced gets an invalid
        // QVariant, which means no decoration; an empty status counts as 0, because toInt gives 0
        // for it.
        if (column == 0 && role == Qt::DecorationRole)
            return LieferscheinVerrechnetMarke(m.Value(row, QStringLiteral("Status")).toInt()) ? QVariant(marke) : QVariant();
        // The date is shown without its time, so 5 March 2024 appears as 05.03.2024. An invalid
        // date gives an empty cell.
        if (column == 1 && role == Qt::DisplayRole)
            return DateTimeFromVariant(m.Value(row, QStringLiteral("Lieferdatum"))).date().toString(QStringLiteral("dd.MM.yyyy"));
        return {};
    };

    gr_lieferscheine = new TFensterGrid(ts_uebersicht_ls);
    gr_lieferscheine->setObjectName(QStringLiteral("gr_lieferscheine"));
    gr_lieferscheine->SetFenster(ds_lieferscheine_uebersicht);
    gr_lieferscheine->setAlternatingRowColors(true);
    // The width is set after the model is attached, because a header without columns ignores it.
    // 24 pixels suffice for the 12-pixel bullet.
    gr_lieferscheine->setColumnWidth(0, 24);
    // The page's own title rule sorts (gr_lieferscheineTitleBtnClick).
    gr_lieferscheine->SortierenErlaubt = [this](int column) {
        RunGuarded([this, column] { gr_lieferscheineTitleBtnClick(column); });
        // Answering false for every column keeps the grid from sorting by itself after the page's
        // handler has dealt with the click.
        return false;
    };

    pnl_actions_menue_ls = new QWidget(ts_uebersicht_ls);
    pnl_actions_menue_ls->setObjectName(QStringLiteral("pnl_actions_menue_ls"));
    auto* aktionen = new QVBoxLayout(pnl_actions_menue_ls);
    btn_Lieferschen_Aendern = MakeButton(pnl_actions_menue_ls, "btn_Lieferschen_Aendern", QStringLiteral("Lieferschein ändern"));
    btn_Detailsansehen_ls = MakeButton(pnl_actions_menue_ls, "btn_Detailsansehen_ls", QStringLiteral("Details ansehen"));
    btn_ls_drucken = MakeButton(pnl_actions_menue_ls, "btn_ls_drucken", QStringLiteral("Lieferschein drucken"));
    btn_LieferscheinVorschau = MakeButton(pnl_actions_menue_ls, "btn_LieferscheinVorschau", QStringLiteral("Liefersch. Vorschau"));
    btn_Lieferscheinloeschen = MakeButton(pnl_actions_menue_ls, "btn_Lieferscheinloeschen", QStringLiteral("Lieferschein löschen"));
    btn_rechnung_erstellen = MakeButton(pnl_actions_menue_ls, "btn_rechnung_erstellen", QStringLiteral("Rechnung erstellen"));
    btn_lieferschein_mailen_ue = MakeButton(pnl_actions_menue_ls, "btn_lieferschein_mailen_ue", QStringLiteral("Lieferschein mailen"));
    // The order of this list is the order on the panel, and the stretch after it keeps the buttons
    // together at the top.
    for (QPushButton* b : {btn_Lieferschen_Aendern, btn_Detailsansehen_ls, btn_ls_drucken, btn_LieferscheinVorschau,
                           btn_Lieferscheinloeschen, btn_rechnung_erstellen, btn_lieferschein_mailen_ue})
        aktionen->addWidget(b);
    aktionen->addStretch(1);
    // Only the button is hidden. The menu entry with the same command stays visible, and both are
    // still connected below.
    btn_Detailsansehen_ls->hide();

    mnu_ls_uebersicht = new QMenu(gr_lieferscheine);
    mnu_ls_uebersicht->setObjectName(QStringLiteral("mnu_ls_uebersicht"));
    // The menu owns the actions it creates. The helper reaches it through the member, so the menu
    // must exist before the first entry is made.
    const auto eintrag = [this](const char* name, const QString& text) {
        QAction* a = mnu_ls_uebersicht->addAction(text);
        a->setObjectName(QLatin1String(name));
        return a;
    };
    mnu_Lieferschen_Aendern = eintrag("mnu_Lieferschen_Aendern", QStringLiteral("Lieferschein ändern"));
    mnu_Detailsansehen_ls = eintrag("mnu_Detailsansehen_ls", QStringLiteral("Details ansehen"));
    mnu_ls_drucken = eintrag("mnu_ls_drucken", QStringLiteral("Lieferschein drucken"));
    mnu_LieferscheinVorschau = eintrag("mnu_LieferscheinVorschau", QStringLiteral("Lieferschein Vorschau"));
    mnu_Lieferscheinloeschen = eintrag("mnu_Lieferscheinloeschen", QStringLiteral("Lieferschein löschen"));
    // Without this policy the grid would not emit customContextMenuRequested, and the menu would
    // never open.
    gr_lieferscheine->setContextMenuPolicy(Qt::CustomContextMenu);
    // For a scrolling view the position refers to the viewport and not to the widget's outer
    // corner. Mapping it through the grid itself would shift the menu by the size of the headers.
    connect(gr_lieferscheine, &QWidget::customContextMenuRequested, this,
            [this](const QPoint& p) { mnu_ls_uebersicht->popup(gr_lieferscheine->viewport()->mapToGlobal(p)); });

    auto* legende = new QHBoxLayout;
    auto* bullet = new QLabel(ts_uebersicht_ls);
    bullet->setPixmap(marke.pixmap(12, 12));
    lbl_legende_ls = new QLabel(QStringLiteral("Lieferschein wurde bereits verrechnet und kann nicht geändert oder gelöscht werden"),
                                ts_uebersicht_ls);
    lbl_legende_ls->setObjectName(QStringLiteral("lbl_legende_ls"));
    legende->addWidget(bullet);
    legende->addWidget(lbl_legende_ls, 1);

    // The grid takes the room the filter's stretch held.
    auto* uebersicht = static_cast<QVBoxLayout*>(ts_uebersicht_ls->layout());
    // Only a spacer at the end is removed; left in place it would share the height with the grid
    // row. takeAt hands the item over to the caller, hence the delete.
    if (uebersicht->count() > 0 && uebersicht->itemAt(uebersicht->count() - 1)->spacerItem())
        delete uebersicht->takeAt(uebersicht->count() - 1);
    auto* zeile = new QHBoxLayout;
    zeile->addWidget(gr_lieferscheine, 1);
    zeile->addWidget(pnl_actions_menue_ls);
    uebersicht->addLayout(zeile, 1);
    uebersicht->addLayout(legende);

    // Help of the delivery-note header.
    btn_help = MakeButton(pnl_kopf_ls, "btn_help", QStringLiteral("?"));
    // The button takes focus by mouse only, so tabbing through the header fields does not stop at
    // it.
    btn_help->setFocusPolicy(Qt::ClickFocus);
    // columnCount() is the first column past the existing ones: in a grid with columns 0 to 5 the
    // button lands in column 6 of the first row. If the panel has another kind of layout, the
    // button is not placed in it.
    if (auto* kopf = qobject_cast<QGridLayout*>(pnl_kopf_ls->layout()))
        kopf->addWidget(btn_help, 0, kopf->columnCount());

    VerbindeLieferscheinUebersicht();
}

// Connects the widgets of the overview and some fields of the page to their handlers. It may run
// only once, since a second run would connect every signal twice and start each command twice.
void Tfrm_artikelpositionen::VerbindeLieferscheinUebersicht() {
    // Turns a member function into a slot without parameters. Qt lets a slot ignore signal
    // arguments, so the same wrapper fits currentChanged(int), clicked(bool) and activated(int).
    // The inner lambda copies the handler pointer, because it runs long after this call has
    // returned. RunGuarded surrounds the handler, as exceptions must not escape into Qt's event
    // loop.
    const auto slot = [this](void (Tfrm_artikelpositionen::*handler)()) {
        return [this, handler] { RunGuarded([this, handler] { (this->*handler)(); }); };
    };
    // currentChanged is also emitted when code switches the tab, so the handler must cope with
    // changes the user did not make.
    connect(pc_erfassung, &QTabWidget::currentChanged, this, slot(&Tfrm_artikelpositionen::pc_erfassungChange));
    // A button and its menu entry get the same handler, so both ways behave alike. The tuples must
    // all have one type, which restricts this list to member functions without parameters and
    // result.
    for (auto [knopf, aktion, handler] :
         {std::tuple{btn_Lieferschen_Aendern, mnu_Lieferschen_Aendern, &Tfrm_artikelpositionen::mnu_Lieferschen_AendernClick},
          std::tuple{btn_Detailsansehen_ls, mnu_Detailsansehen_ls, &Tfrm_artikelpositionen::mnu_Detailsansehen_lsClick},
          std::tuple{btn_ls_drucken, mnu_ls_drucken, &Tfrm_artikelpositionen::mnu_ls_druckenClick},
          std::tuple{btn_Lieferscheinloeschen, mnu_Lieferscheinloeschen, &Tfrm_artikelpositionen::mnu_LieferscheinloeschenClick}}) {
        connect(knopf, &QPushButton::clicked, this, slot(handler));
        connect(aktion, &QAction::triggered, this, slot(handler));
    }
    connect(btn_LieferscheinVorschau, &QPushButton::clicked, this, slot(&Tfrm_artikelpositionen::btn_LieferscheinVorschauClick));
    connect(btn_rechnung_erstellen, &QPushButton::clicked, this, slot(&Tfrm_artikelpositionen::btn_rechnung_erstellenClick));
    connect(btn_lieferschein_mailen_ue, &QPushButton::clicked, this, slot(&Tfrm_artikelpositionen::btn_lieferschein_mailen_ueClick));
    connect(btn_help, &QPushButton::clicked, this, slot(&Tfrm_artikelpositionen::btn_helpClick));
    // activated reports only a choice made by the user. Setting the printer from code, as when
    // stored settings are restored, does not run the handler.
    connect(cb_drucker_ls, &QComboBox::activated, this, slot(&Tfrm_artikelpositionen::cb_drucker_lsChange));
    // A line edit has no signal for gaining focus, so these two fields register a pair of actions
    // for entering and leaving.
    RegistriereFeld(ed_periode_ls, [this] { ed_periode_lsEnter(); }, [this] { ed_periode_lsExit(); });
    RegistriereFeld(ed_lieferschein_nummer, [this] { ed_lieferschein_nummerEnter(); }, [this] { ed_lieferschein_nummerExit(); });
}
