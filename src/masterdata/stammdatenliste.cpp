#include "masterdata/stammdatenliste.h"

#include "core/data/dataset.h"
#include "core/data/sqlwindowmodel.h"
#include "core/ui/controls.h"
#include "core/ui/fenstergrid.h"
#include "core/ui/fliesslayout.h"
#include "core/ui/spaltenbreiten.h"
#include "masterdata/stammdaten.h"

#include "core/errors.h"

#include <QApplication>
#include <algorithm>
#include <QCloseEvent>
#include <QComboBox>
#include <QKeyEvent>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace {
// the letter bar: 13 letters a column, each button as wide as "W" needs, "Alle" under both columns
constexpr int kBuchstabenZeilen = 13;
constexpr int kBuchstabenbreite = 20;
// the list's least width: mark, group, number and a name of some 35 letters, less what the second column
// of letters takes, so the form is no wider than with one
constexpr int kListenbreite = 380 - (2 * kBuchstabenbreite - 34);

// The row of a record's commands. Its commands but the hand-over button stand in one row, as wide as they need;
// the hand-over button, which only a master opened as a picker shows, moves into a second row where the
// screen ends instead of widening the form.
class TSatzLeiste final : public QWidget {
public:
    using QWidget::QWidget;
    QWidget* Uebergeben = nullptr;

    QSize minimumSizeHint() const override {
        QSize m = QWidget::minimumSizeHint();
        int breite = 0, sichtbar = 0;
        for (const QWidget* k : findChildren<QWidget*>(QString(), Qt::FindDirectChildrenOnly)) {
            if (k == Uebergeben || !k->isVisibleTo(this))
                continue;
            breite += k->sizeHint().expandedTo(k->minimumSize()).width();
            ++sichtbar;
        }
        const int abstand = layout() ? std::max(0, layout()->spacing()) : 0;
        m.setWidth(std::max(m.width(), breite + std::max(0, sichtbar - 1) * abstand));
        return m;
    }
};
} // namespace

TStammdatenListe::TStammdatenListe(QWidget* form, TSqlWindowModel* model, const TNamen& namen)
    : QObject(form), m_model(model) {
    Widget = new QWidget(form);
    auto* l = new QVBoxLayout(Widget);
    l->setContentsMargins(0, 0, 0, 0);
    auto* suche = new QGridLayout;
    Suche = MakeEdit(Widget, namen.suche);
    Gruppe = Named<QComboBox>(Widget, namen.gruppe);
    // the groups are read after the first show: the box takes the width of the longest as they arrive, and
    // never less than "Alle Gruppen", which it shows while none is chosen
    Gruppe->setSizeAdjustPolicy(QComboBox::AdjustToContents);
    Gruppe->setPlaceholderText(kAlleGruppenText);
    Alle = MakeButton(Widget, namen.alle, QStringLiteral("Alle"));
    Filter = MakeButton(Widget, "btn_filter", QStringLiteral("Filter"));
    suche->addWidget(new QLabel(QString::fromUtf8(namen.suchText), Widget), 0, 0);
    suche->addWidget(Suche, 0, 1);
    suche->addWidget(Alle, 0, 2);
    suche->addWidget(new QLabel(QString::fromUtf8(namen.gruppenText), Widget), 1, 0);
    suche->addWidget(Gruppe, 1, 1);
    suche->addWidget(Filter, 1, 2);
    l->addLayout(suche);

    auto* mitte = new QHBoxLayout;
    // The letters in two columns, "A" .. "M" and "N" .. "Z", with "Alle" under both: 27 buttons one below
    // the other need more height than a 768 px screen leaves the list, and the last of them were cut off.
    Buchstabenleiste = Named<QWidget>(Widget, "pnl_filter");
    auto* bl = new QGridLayout(Buchstabenleiste);
    bl->setContentsMargins(0, 0, 0, 0);
    bl->setSpacing(0);
    for (int i = 1; i <= 27; ++i) {
        const QString name = i <= 26 ? QStringLiteral("F%1").arg(i) : QStringLiteral("Falle");
        const QString text = i <= 26 ? QString(QChar(u'A' + i - 1)) : QStringLiteral("Alle");
        QPushButton* b = MakeButton(Buchstabenleiste, name.toLatin1().constData(), text);
        b->setProperty("tag", i);
        if (i <= 26) {
            b->setFixedWidth(kBuchstabenbreite);
            bl->addWidget(b, (i - 1) % kBuchstabenZeilen, (i - 1) / kBuchstabenZeilen);
        } else {
            b->setFixedWidth(2 * kBuchstabenbreite);
            bl->addWidget(b, kBuchstabenZeilen, 0, 1, 2);
        }
        Buchstaben << b;
        connect(b, &QPushButton::clicked, this, [this, i] { Buchstabe(i); });
    }
    bl->setRowStretch(kBuchstabenZeilen + 1, 1);
    mitte->addWidget(Buchstabenleiste);
    Grids = new QVBoxLayout;
    Grid = Named<TFensterGrid>(Widget, namen.grid);
    Grid->SetFenster(model);
    // Mark, group and number take what they show, so the name beside them reads whole on a 1024 px screen;
    // the columns after it scroll.
    SpaltenNachInhalt(Grid);
    Grid->setMinimumWidth(kListenbreite);
    Grids->addWidget(Grid, 1);
    mitte->addLayout(Grids, 1);
    l->addLayout(mitte, 1);

    connect(Suche, &QLineEdit::textChanged, this, &TStammdatenListe::SucheGeaendert);
    connect(Gruppe, &QComboBox::activated, this, &TStammdatenListe::SucheGeaendert);
    connect(Grid, &TFensterGrid::ZeileGewechselt, this, &TStammdatenListe::ZeileGewechselt);
}

void TStammdatenListe::LadeGruppen(TDataSet& liste, const QString& nummer, const QString& name) {
    const QVariant gewaehlt = Gruppe->currentData();
    liste.Open();
    Gruppe->clear();
    for (int r = 0; r < liste.RecordCount(); ++r) {
        liste.MoveTo(r);
        Gruppe->addItem(liste.AsString(name), liste.AsInteger(nummer));
    }
    const int i = gewaehlt.isValid() ? Gruppe->findData(gewaehlt.toInt()) : -1;
    Gruppe->setCurrentIndex(i >= 0 ? i : 0);
    if (Gruppe->count() == 0)
        Gruppe->setEditText(kAlleGruppenText);
}

int TStammdatenListe::GewaehlteGruppe() const {
    const QVariant g = Gruppe->currentData();
    return g.isValid() ? g.toInt() : kAlleGruppen;
}

void TStammdatenListe::Buchstabe(int tag) {
    Suche->clear();
    if (tag >= 1 && tag <= 26)
        Suche->setText(QString(QChar(u'A' + tag - 1)));
}

void TStammdatenListe::Zuruecksetzen() {
    Suche->blockSignals(true);
    Suche->clear();
    Suche->blockSignals(false);
    if (Gruppe->count() > 0)
        Gruppe->setCurrentIndex(0);
    Gruppe->setEditText(kAlleGruppenText);
}

void TStammdatenListe::ZeileGewechselt(int row) {
    if (m_wechselt)
        return;
    const QVariantList ziel = row >= 0 ? m_model->KeyAt(row) : QVariantList();
    if (!Bearbeitet || !Bearbeitet()) {
        m_zeile = row;
        if (Lesen)
            Lesen(ziel);
        return;
    }
    bool gespeichert = false;
    try {
        gespeichert = !Speichern || Speichern();
    } catch (...) {
        m_wechselt = true;
        Grid->SelectRow(m_zeile);
        m_wechselt = false;
        throw;
    }
    if (!gespeichert) {
        m_wechselt = true;
        Grid->SelectRow(m_zeile);
        m_wechselt = false;
        return;
    }
    // The stored record may have moved or joined the list: the rows are read anew.
    Aktualisieren(ziel, row);
}

void TStammdatenListe::Aktualisieren(const QVariantList& key, int ersatz) {
    m_wechselt = true;
    try {
        Grid->Aktualisieren(key, ersatz);
    } catch (...) {
        m_wechselt = false;
        throw;
    }
    m_wechselt = false;
    m_zeile = Grid->CurrentRow();
    if (Lesen)
        Lesen(m_zeile >= 0 ? m_model->KeyAt(m_zeile) : key);
}

// ---------------------------------------------------------------------------------------------------

TStammdatenDialog::TStammdatenDialog(QWidget* parent) : QDialog(parent) {
    setAttribute(Qt::WA_DeleteOnClose);
    setModal(false);
    // A form does not see the keys of its children otherwise.
    qApp->installEventFilter(this);
}

QWidget* TStammdatenDialog::BaueSatzKnoepfe(const QString& neu, const QString& loeschen, const QString& uebergeben,
                                            TSatzKnoepfe& k) {
    auto* w = new TSatzLeiste(this);
    auto* h = new QHBoxLayout(w);
    h->setContentsMargins(0, 0, 0, 0);
    k.nav = Named<TDatenNavigator>(w, "nav_daten");
    // Room for every navigator button, also those only some pages show: a page that shows more never
    // squeezes the row below what the window was opened at.
    int breite = 0;
    const QList<QPushButton*> navKnoepfe = k.nav->findChildren<QPushButton*>();
    for (const QPushButton* b : navKnoepfe)
        breite += b->minimumWidth();
    if (!navKnoepfe.isEmpty())
        k.nav->setMinimumWidth(breite + k.nav->layout()->spacing() * int(navKnoepfe.size()));
    k.neu = MakeButton(w, "btn_neu", neu);
    k.uebernehmen = MakeButton(w, "btn_uebernehmen", QStringLiteral("Übernehmen"));
    k.loeschen = MakeButton(w, "btn_loeschen", loeschen);
    k.cancel = MakeButton(w, "btn_cancel", QStringLiteral("Abbrechen"));
    k.uebergeben = MakeButton(w, "btn_uebergeben", uebergeben);
    k.uebergeben->hide();
    w->Uebergeben = k.uebergeben;
    k.help = MakeButton(w, "btn_help", QStringLiteral("Hilfe"));
    k.close = MakeButton(w, "btn_close", QStringLiteral("Schliessen"));
    // Help and close keep their place at the right, in the lower row when the commands take two.
    auto* satz = new TFliessLayout(nullptr, h->spacing() >= 0 ? h->spacing() : 6);
    satz->addWidget(k.nav);
    for (QPushButton* b : {k.neu, k.uebernehmen, k.loeschen, k.cancel, k.uebergeben})
        satz->addWidget(b);
    h->addLayout(satz, 1);
    h->addWidget(k.help, 0, Qt::AlignBottom);
    h->addWidget(k.close, 0, Qt::AlignBottom);
    return w;
}

void TStammdatenDialog::PlatzFuerBeschriftungen(QPushButton* knopf, const QStringList& beschriftungen) {
    const QString jetzt = knopf->text();
    int breite = 0;
    for (const QString& b : beschriftungen) {
        knopf->setText(b);
        breite = std::max(breite, knopf->sizeHint().width());
    }
    knopf->setText(jetzt);
    knopf->setMinimumWidth(breite);
}

void TStammdatenDialog::EinmalSchliessen() {
    if (m_geschlossen)
        return;
    m_geschlossen = true;
    Schliessen();
}

void TStammdatenDialog::closeEvent(QCloseEvent* event) {
    EinmalSchliessen();
    QDialog::closeEvent(event);
}

void TStammdatenDialog::done(int result) {
    EinmalSchliessen();
    QDialog::done(result);
}

bool TStammdatenDialog::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() != QEvent::KeyPress || m_geschlossen)
        return false;
    auto* widget = qobject_cast<QWidget*>(watched);
    if (!widget || widget->window() != this)
        return false;
    const int key = static_cast<QKeyEvent*>(event)->key();
    bool genommen = false;
    RunGuarded([&] { genommen = FunktionsTaste(key); });
    return genommen;
}
