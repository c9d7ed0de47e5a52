/*
 * Builds the floor plan's settings page as a tab control whose tabs follow the order of one table.
 * The constructor makes four pages itself and sends each through FuegeEin, the path SetzeSeite
 * also uses for pages made elsewhere, so pages may arrive in any order. Object names tie it
 * together: a page's name decides its place, and a control's name forms its storage key. Each tab
 * holds a scroll area around its page, so code that starts from a tab index has to unwrap it
 * first.
 */
#include "tills/floorplan/seite_tischeinstellungen.h"

#include "core/paths.h"
#include "core/ui/controls.h"
#include "tills/floorplan/seite_schankverkauf.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QScrollArea>
#include <QTabWidget>
#include <QVBoxLayout>

// An entry's position is the tab order, and Name has to equal the page's objectName. Changing one
// without the other makes Stelle return -1 for that page.
const std::array<TTischEinstellungsSeite, 7> kTischEinstellungsSeiten{{
    {"ts_allgemein", "Allgemein"},
    {"ts_mobiletischpositionen", "Mobile Kellnerkasse"},
    {"ts_sonstiges", "Automatisation"},
    {"ts_raumgraphiken", "Raumgraphiken"},
    {"ts_schankverkauf", "Schankverkauf"},
    {"ts_lieferservice", "Lieferservice"},
    {"ts_sonstiges_2", "Küchen-,Schankmonitor"},
}};

namespace {

const char* const kOrtsnamen[9] = {"Raum 1", "Raum 2", "Raum 3", "Raum 4", "Raum 5", "Etage 1", "Etage 2", "Etage 3", "Etage 4"};

// Gives the place in the table, or -1 for an unknown name, which SetzeSeite uses to turn a page
// away.
int Stelle(const QString& name) {
    for (size_t i = 0; i < kTischEinstellungsSeiten.size(); ++i)
        if (name == QLatin1String(kTischEinstellungsSeiten[i].Name))
            return int(i);
    return -1;
}

// The page a tab of pc1 shows (each sits in a scroll area of its own).
QWidget* SeiteDesReiters(const QTabWidget* pc, int index) {
    // The cast gives null for an index without a tab as well, so callers get null instead of a
    // wrong page.
    const auto* rollbar = qobject_cast<const QScrollArea*>(pc->widget(index));
    return rollbar ? rollbar->widget() : nullptr;
}

// The layout is made here because later code adds content through seite->layout(), and Anfuegen
// ignores a page without one.
QWidget* NeueSeite(const char* name) {
    auto* seite = new QWidget;
    seite->setObjectName(QLatin1String(name));
    (new QVBoxLayout(seite))->setAlignment(Qt::AlignTop);
    return seite;
}

} // namespace

TTischEinstellungenSeite::TTischEinstellungenSeite(QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("ts_einstellungen"));
    pc1 = Named<QTabWidget>(this, "pc1");
    auto* aussen = new QVBoxLayout(this);
    aussen->setContentsMargins(0, 0, 0, 0);
    aussen->addWidget(pc1);

    // "Allgemein": the rooms' names and colours
    ts_allgemein = NeueSeite("ts_allgemein");
    auto* raeume = new QGridLayout;
    for (int r = 0; r < 9; ++r) {
        // Arrays count rooms from 0, while names, Tag and signals count from 1: r = 4 is "Ort 5",
        // ed_tab5, Tag 5 and signal value 5.
        auto* gruppe = new QGroupBox(QStringLiteral("Ort %1").arg(r + 1), ts_allgemein);
        auto* g = new QHBoxLayout(gruppe);
        ed_tab[r] = MakeEdit(gruppe, nullptr, QString::fromUtf8(kOrtsnamen[r]));
        ed_tab[r]->setObjectName(QStringLiteral("ed_tab%1").arg(r + 1));
        g->addWidget(ed_tab[r], 1);
        cb_background[r] = new TColorBox(gruppe);
        cb_background[r]->setObjectName(QStringLiteral("cb_background%1").arg(r + 1));
        cb_background[r]->setProperty("Tag", r + 1);
        g->addWidget(cb_background[r]);
        connect(cb_background[r], &QComboBox::currentIndexChanged, this, [this, r] { Q_EMIT RaumfarbeGeaendert(r + 1); });
        // Connected after the default name is set: the handler uses pc_raumgraphiken, which is
        // created further down and is still null here.
        connect(ed_tab[r], &QLineEdit::textChanged, this, [this, r](const QString& name) {
            pc_raumgraphiken->setTabText(r, name);
            Q_EMIT RaumnameGeaendert(r + 1, name);
        });
        // Nine rooms in a 3 by 3 grid: r = 5 lands in row 1, column 2.
        raeume->addWidget(gruppe, r / 3, r % 3);
    }
    ts_allgemein->layout()->addItem(raeume);
    lbl_neuoeffnen = MakeLabel(ts_allgemein, "lbl_neuoeffnen", kNachAenderungenNeuOeffnen);
    lbl_neuoeffnen->setStyleSheet(QStringLiteral("color: red; font-weight: bold;"));
    ts_allgemein->layout()->addWidget(lbl_neuoeffnen);

    // "Automatisation": the shutdown button and the reservation tap; the automation comes from its part
    ts_sonstiges = NeueSeite("ts_sonstiges");
    cb_shutdown = MakeCheck(ts_sonstiges, "cb_shutdown", QStringLiteral("Shutdown  Schaltfläche zum Herunterfahren des PC's anzeigen"));
    cb_reservierung = MakeCheck(ts_sonstiges, "cb_reservierung",
                                QStringLiteral("beim Anklicken der Tischnummer links oben am Tisch soll die Reservierung geöffnet "
                                               "werden (für Touchscreen)"));
    ts_sonstiges->layout()->addWidget(cb_shutdown);
    ts_sonstiges->layout()->addWidget(cb_reservierung);

    // "Raumgraphiken": the five pictures of each room, the shipped ones of room 1 from the picture archive
    ts_raumgraphiken = NeueSeite("ts_raumgraphiken");
    pc_raumgraphiken = Named<QTabWidget>(ts_raumgraphiken, "pc_raumgraphiken");
    ts_raumgraphiken->layout()->addWidget(pc_raumgraphiken);
    for (int r = 0; r < 9; ++r) {
        ts_r[r] = new QWidget;
        ts_r[r]->setObjectName(QStringLiteral("ts_r%1").arg(r + 1));
        auto* g = new QGridLayout(ts_r[r]);
        for (int k = 0; k < 5; ++k) {
            cb_g[r][k] = MakeCheck(ts_r[r], nullptr, QStringLiteral("Graphik %1 anzeigen").arg(k + 1));
            cb_g[r][k]->setObjectName(QStringLiteral("cb_g%1_%2").arg(r + 1).arg(k + 1));
            fe[r][k] = MakeEdit(ts_r[r], nullptr);
            fe[r][k]->setObjectName(QStringLiteral("fe_%1_%2").arg(r + 1).arg(k + 1));
            g->addWidget(cb_g[r][k], k, 0);
            g->addWidget(fe[r][k], k, 1);
        }
        // Row 5 lies below the picture rows 0 to 4 and takes the spare height, so they stay
        // together at the top.
        g->setRowStretch(5, 1);
        // Tabs are added in room order, so tab index r stays room r; the textChanged handler and
        // SetzeRaumnamen rely on that.
        pc_raumgraphiken->addTab(ts_r[r], ed_tab[r]->text());
    }
    const QString archiv = ProgramPath(QStringLiteral("BilderArchiv"));
    fe[0][0]->setText(archiv + QStringLiteral("/theke.bmp"));
    fe[0][1]->setText(archiv + QStringLiteral("/strauch.bmp"));
    cb_g[0][0]->setChecked(true);
    cb_g[0][1]->setChecked(true);

    ts_schankverkauf = new TSchankverkaufSeite;

    // The cast gives all list elements the same type, without which the braced list would not
    // compile.
    for (QWidget* seite : {ts_allgemein, ts_sonstiges, ts_raumgraphiken, static_cast<QWidget*>(ts_schankverkauf)})
        FuegeEin(seite);
    connect(pc1, &QTabWidget::currentChanged, this, [this](int index) {
        QWidget* seite = SeiteDesReiters(pc1, index);
        // Entering the picture pages refreshes the captions and goes back to the first room.
        if (seite == ts_raumgraphiken) {
            SetzeRaumnamen();
            pc_raumgraphiken->setCurrentWidget(ts_r[0]);
        }
        // The signal carries the page itself, not the scroll area around it.
        Q_EMIT SeiteGewechselt(seite);
    });
}

// The page's name must be in the table, because its place also picks the caption; SetzeSeite
// checks this before calling.
void TTischEinstellungenSeite::FuegeEin(QWidget* seite) {
    const int stelle = Stelle(seite->objectName());
    int index = 0;
    // Stops at the first tab that belongs behind the new page. With places 0, 2, 3 and 4 present,
    // a page of place 1 passes only the first tab and is inserted at index 1.
    while (index < pc1->count() && Stelle(SeiteDesReiters(pc1, index)->objectName()) < stelle)
        ++index;
    // Inserting a tab can change the current one; blocked signals keep that from being reported as
    // SeiteGewechselt.
    const QSignalBlocker ruhe(pc1);
    pc1->insertTab(index, Rollbar(seite, pc1), QString::fromUtf8(kTischEinstellungsSeiten[size_t(stelle)].Titel));
    pc1->setCurrentIndex(0);
}

void TTischEinstellungenSeite::SetzeSeite(QWidget* seite) {
    if (seite && Stelle(seite->objectName()) >= 0)
        FuegeEin(seite);
}

void TTischEinstellungenSeite::Anfuegen(QWidget* seite, QWidget* teil) {
    if (seite && teil && seite->layout())
        seite->layout()->addWidget(teil);
}

void TTischEinstellungenSeite::SetzeRaumnamen() {
    for (int r = 0; r < 9; ++r)
        pc_raumgraphiken->setTabText(r, ed_tab[r]->text());
}

QStringList TTischEinstellungenSeite::GespeicherteWerte() const {
    QStringList out{QStringLiteral("cb_shutdown.checked"), QStringLiteral("cb_reservierung.checked")};
    out << TSchankverkaufSeite::GespeicherteWerte();
    for (int r = 0; r < 9; ++r) {
        out << ed_tab[r]->objectName() + QStringLiteral(".text") << cb_background[r]->objectName() + QStringLiteral(".colorValue");
        for (int k = 0; k < 5; ++k)
            out << cb_g[r][k]->objectName() + QStringLiteral(".checked") << fe[r][k]->objectName() + QStringLiteral(".text");
    }
    return out;
}
