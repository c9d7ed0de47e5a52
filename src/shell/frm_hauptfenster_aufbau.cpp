// Construction of the main window: menu, navigation bar, status panel and their connections. The
// handlers are in frm_hauptfenster.cpp.

#include "shell/frm_hauptfenster.h"

#include "core/ui/anfangsgroesse.h"
#include "core/clock.h"
#include "core/errors.h"
#include "core/programmversion.h"
#include "core/ui/formstorage.h"
#include "core/session.h"

#include <QAbstractButton>
#include <QAction>
#include <QActionGroup>
#include <QApplication>
#include <QCalendarWidget>
#include <QCheckBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QPainter>
#include <QPushButton>
#include <QStyleOption>
#include <QScrollArea>
#include <QToolBox>
#include <QToolButton>
#include <QVBoxLayout>

namespace {
// Builds the key of m_obButtons. AddObButton and ObButton both go through it, so storing and
// looking up cannot drift apart. The key is never split again, so a slash inside a caption does no
// harm: "Erfassungen" and "Einnahmen/Ausgaben" give "Erfassungen/Einnahmen/Ausgaben".
QString ObKey(const QString& page, const QString& caption) { return page + QLatin1Char('/') + caption; }
} // namespace

// With no base style given, QProxyStyle falls back to the platform's default style, which then
// draws whatever the two overrides below pass on.
TNavigationsStil::TNavigationsStil() : QProxyStyle() {}

// Static because BuildNavigation needs the colour for the palettes of the scrolled areas, where no
// style object is involved.
QColor TNavigationsStil::Buttonflaeche() { return QColor(0xEB, 0xF3, 0xFC); }

// Qt's common style splits a tool box header into shape and label and sends each part back through
// the proxy. That is why overriding these two elements is enough to repaint the whole header.
void TNavigationsStil::drawControl(ControlElement element, const QStyleOption* option, QPainter* painter,
                                   const QWidget* widget) const {
    if (element == CE_ToolBoxTabShape) {
        // Both ends share the same x, so the gradient runs straight down, from the lighter blue at
        // the top edge to the darker one at the bottom.
        QLinearGradient verlauf(option->rect.topLeft(), option->rect.bottomLeft());
        verlauf.setColorAt(0, QColor(0x4f, 0x6f, 0xb0));
        verlauf.setColorAt(1, QColor(0x22, 0x38, 0x6e));
        painter->fillRect(option->rect, verlauf);
        // Returning here keeps the base style from painting its own tab shape over the gradient.
        return;
    }
    if (element == CE_ToolBoxTabLabel) {
        // The cast gives null when the option is not a tool box option. There is no caption to
        // read then, so nothing is drawn.
        const auto* tab = qstyleoption_cast<const QStyleOptionToolBox*>(option);
        if (!tab)
            return;
        // White and centred on one line; one pixel right and down while pressed.
        QRect r = option->rect;
        // Only the copy r moves. The option is const, and the gradient behind the text stays where
        // it is.
        if (option->state & State_Sunken)
            r.translate(1, 1);
        // The painter belongs to the caller and is used again after this call, so the bold font
        // and the white pen must not outlive the label.
        painter->save();
        QFont f = painter->font();
        f.setBold(true);
        painter->setFont(f);
        painter->setPen(Qt::white);
        painter->drawText(r, Qt::AlignCenter | Qt::TextSingleLine, tab->text);
        painter->restore();
        return;
    }
    QProxyStyle::drawControl(element, option, painter, widget);
}

// Replaces only the panel of tool buttons with one or two plain outlines. The caption of the
// button is drawn separately and still comes from the base style.
void TNavigationsStil::drawPrimitive(PrimitiveElement element, const QStyleOption* option, QPainter* painter,
                                     const QWidget* widget) const {
    if (element == PE_PanelButtonTool) {
        // A navy frame while pressed; otherwise black with a white frame inside.
        const bool gedrueckt = option->state & (State_Sunken | State_On);
        painter->save();
        // State_On counts as pressed too, so a checked button would keep the navy frame after the
        // mouse is released.
        painter->setPen(gedrueckt ? QColor(Qt::darkBlue) : QColor(Qt::black));
        // Without a brush only the outlines are drawn, and the light colour of the page behind the
        // button shows through as its face.
        painter->setBrush(Qt::NoBrush);
        // A one-pixel pen draws a rectangle one pixel wider and higher than its size, hence the
        // -1. A button of 130 x 44 gives a rectangle of 129 x 43, whose lines cover x 0 to 129 and
        // y 0 to 43, just inside the button.
        painter->drawRect(option->rect.adjusted(0, 0, -1, -1));
        if (!gedrueckt) {
            painter->setPen(Qt::white);
            // Lies directly inside the black frame: for the same 130 x 44 button it covers x 1 to
            // 128 and y 1 to 42. An inset of -1 here would draw over the black right and bottom
            // lines.
            painter->drawRect(option->rect.adjusted(1, 1, -2, -2));
        }
        painter->restore();
        return;
    }
    QProxyStyle::drawPrimitive(element, option, painter, widget);
}
// Builds the window in a fixed order. The Build methods fill the member pointers that the layout
// code then places, the hidden switches must exist before the form storage loads, and the global
// pointer and the error handler are set last, when every widget they may lead to is there.
Tfrm_hauptfenster::Tfrm_hauptfenster(QWidget* parent) : QMainWindow(parent) {
    setObjectName(QStringLiteral("frm_hauptfenster"));
    setWindowTitle(QStringLiteral("VELMAR SAMMELFAKTURA"));
    resize(1024, 700);

    BuildMenu();

    auto* central = new QWidget(this);
    auto* row = new QHBoxLayout(central);
    // Creates ob_main, which is null until this call, so it has to come before the line that adds
    // it to the row.
    BuildNavigation();
    row->addWidget(ob_main);
    auto* right = new QVBoxLayout();
    // Creates the logo, the status labels and the calendar without placing them. The lines below
    // lay them out and would pass null pointers if they ran first.
    BuildStatusPanel();
    // The stretch of 1 gives the logo the spare height of the column; the status panel and the
    // buttons keep the height they ask for.
    right->addWidget(im_logo, 1);
    auto* status = new QWidget(central);
    status->setObjectName(QStringLiteral("pnl_status"));
    auto* grid = new QVBoxLayout(status);
    // The label pointers are copied into the pairs at this point, so they must already be set.
    // Each pass makes one line, with the value label taking the remaining width.
    for (auto [caption, label] : {std::pair{"Datenbank:", lbl_datenbank2}, std::pair{"Firma:", lbl_firma2},
                                  std::pair{"Benutzer:", lbl_benutzer2}}) {
        auto* line = new QHBoxLayout();
        line->addWidget(new QLabel(QString::fromUtf8(caption), status));
        line->addWidget(label, 1);
        grid->addLayout(line);
    }
    grid->addWidget(mc_hauptfenster);
    // the program's version date, named like the lines above: no date under the calendar reads as a day
    auto* version = new QHBoxLayout();
    version->addWidget(new QLabel(QStringLiteral("Programmversion vom:"), status));
    version->addWidget(lbl_versionsdatum);
    // The date is the database's version stamp; which build runs is told beside it.
    version->addWidget(new QLabel(QStringLiteral("Version:"), status));
    // The last label takes the spare width, which keeps the other texts of this line together on
    // the left.
    version->addWidget(lbl_programmversion, 1);
    grid->addLayout(version);
    right->addWidget(status);
    auto* buttons = new QHBoxLayout();
    btn_hilfe = new QPushButton(QStringLiteral("HILFE"), central);
    btn_hilfe->setObjectName(QStringLiteral("btn_hilfe"));
    btn_finanzen = new QPushButton(QStringLiteral("FINANZEN"), central);
    btn_finanzen->setObjectName(QStringLiteral("btn_finanzen"));
    btn_ende = new QPushButton(QStringLiteral("BEENDEN"), central);
    btn_ende->setObjectName(QStringLiteral("btn_ende"));
    for (QPushButton* b : {btn_hilfe, btn_finanzen, btn_ende}) {
        b->setMinimumHeight(48);
        buttons->addWidget(b);
    }
    // The three large buttons use the same slots as the menu items mnu_hilfe, mnu_ausgaben and
    // Schliessen1, so a change in one of these handlers takes effect in both places.
    connect(btn_hilfe, &QPushButton::clicked, this, &Tfrm_hauptfenster::mnu_hilfeClick);
    connect(btn_finanzen, &QPushButton::clicked, this, &Tfrm_hauptfenster::mnu_ausgabenClick);
    connect(btn_ende, &QPushButton::clicked, this, &Tfrm_hauptfenster::Schliessen1Click);
    right->addLayout(buttons);
    // The right column had no parent widget until now. Adding it to the row moves the widgets
    // placed in it under the central widget.
    row->addLayout(right, 1);
    setCentralWidget(central);

    // Hidden switches: never shown, kept with the window's settings.
    cb_neueaccessversion = new QCheckBox(this);
    cb_neueaccessversion->setObjectName(QStringLiteral("cb_neueaccessversion"));
    cb_neueaccessversion->hide();
    cb_fehlerhandling = new QCheckBox(this);
    cb_fehlerhandling->setObjectName(QStringLiteral("cb_fehlerhandling"));
    // Set before Load runs, so the error handling starts switched on unless the stored settings
    // say otherwise. The other switch starts unchecked.
    cb_fehlerhandling->setChecked(true);
    cb_fehlerhandling->hide();
    FormStorage1 = new TFormStorage(this, QStringLiteral("FormStorage1"));
    // Must be assigned before Load. The part before each dot is the object name given to the check
    // box above, so renaming a box means changing its entry here as well.
    FormStorage1->StoredProps = {QStringLiteral("cb_neueaccessversion.checked"),
                                 QStringLiteral("cb_fehlerhandling.checked")};

    // Runs ahead of Load, so whatever placement Load restores is applied after this one.
    if (Session().CommandLineIniMode)
        ApplyIniPlacement(this);
    // The window comes back where the user left it (the storage stores it when the window closes); the
    // first run centres it on the screen.
    FormStorage1->Load();
    // Can only be asked after Load. It does not look at the ini mode above, so a window placed
    // from there still passes through ImArbeitsbereich when the storage restored nothing.
    if (!FormStorage1->PlacementRestored())
        ImArbeitsbereich(this);

    // When the program comes to the front, a modal dialog comes with it instead of hiding behind this window.
    connect(qApp, &QGuiApplication::applicationStateChanged, this, [](Qt::ApplicationState state) {
        if (state == Qt::ApplicationActive)
            if (QWidget* modal = QApplication::activeModalWidget())
                modal->raise();
    });

    // A QPointer, so it turns null by itself when the window is destroyed. Code that uses the
    // global must expect null before this line has run and after the window is gone.
    frm_hauptfenster = this;
    // The window's error policy applies to every error that no handler catches.
    SetApplicationErrorHandler([this](const std::exception* error, const QString& text) { HandleApplicationError(error, text); });
}

// The installed handler captured this window. Replacing it with an empty one before the window
// goes keeps a later error from calling into a destroyed object.
Tfrm_hauptfenster::~Tfrm_hauptfenster() { SetApplicationErrorHandler({}); }

// Creates a menu item and registers it under its name for Action(). The menu owns the item, the
// hash only points to it. Names must be unique, because a second insert under the same name would
// replace the first entry. With a null slot the caller makes the connection itself, as the
// database items do.
QAction* Tfrm_hauptfenster::AddAction(QMenu* menu, const char* name, const QString& caption,
                                      void (Tfrm_hauptfenster::*slot)()) {
    auto* a = menu->addAction(caption);
    a->setObjectName(QString::fromLatin1(name));
    m_actions.insert(a->objectName(), a);
    if (slot)
        connect(a, &QAction::triggered, this, slot);
    return a;
}

// Gives null for an unknown name. The comparison is case-sensitive and the names mix both styles,
// as in "mnu_kunden" and "mnu_Kundenbriefe", so take the spelling from BuildMenu.
QAction* Tfrm_hauptfenster::Action(const QString& name) const { return m_actions.value(name); }

// Fills the menu bar from left to right in the order of the calls. The first string of each
// AddAction is the key for Action(), the second only the visible caption, so captions can change
// freely while names cannot.
void Tfrm_hauptfenster::BuildMenu() {
    mnu_main = menuBar();
    mnu_main->setObjectName(QStringLiteral("mnu_main"));
    using F = Tfrm_hauptfenster;

    QMenu* erf = mnu_main->addMenu(QStringLiteral("Erfassungen"));
    erf->setObjectName(QStringLiteral("mnu_erfassungen"));
    AddAction(erf, "mnu_lieferschein", QStringLiteral("Lieferscheine"), &F::mnu_lieferscheinClick);
    AddAction(erf, "mnu_rechnung", QStringLiteral("Rechnungen"), &F::mnu_rechnungClick);
    AddAction(erf, "mnu_auftrag", QStringLiteral("Aufträge"), &F::mnu_auftragClick);
    AddAction(erf, "mnu_angebot", QStringLiteral("Angebote"), &F::mnu_angebotClick);
    AddAction(erf, "mnu_bestellung", QStringLiteral("Bestellungen"), &F::mnu_bestellungClick);
    AddAction(erf, "mnu_Kundenbriefe", QStringLiteral("Kundenbriefe"), &F::mnu_KundenbriefeClick);
    AddAction(erf, "mnu_ausgaben", QStringLiteral("Einnahmen/Ausgaben"), &F::mnu_ausgabenClick);
    QMenu* sonst = erf->addMenu(QStringLiteral("Sonstiges"));
    sonst->setObjectName(QStringLiteral("mnu_sonstiges"));
    // Hidden but still created and registered, so Action("mnu_inventur") finds it. The same holds
    // for mnu_kundenimport and mnu_artikelimport below.
    AddAction(sonst, "mnu_inventur", QStringLiteral("Inventur"), &F::mnu_inventurClick)->setVisible(false);
    // A single ampersand in a menu caption marks the shortcut letter; the doubled one shows as
    // "Lager & Preise".
    AddAction(sonst, "Lagerbestanderfassen1", QStringLiteral("Schnellerfassung Lager && Preise"),
              &F::Lagerbestanderfassen1Click);

    QMenu* kasse = mnu_main->addMenu(QStringLiteral("Kasse"));
    kasse->setObjectName(QStringLiteral("mnu_kasse"));
    AddAction(kasse, "mnu_barverkauf", QStringLiteral("Shop-Kasse"), &F::mnu_barverkaufClick);
    AddAction(kasse, "mnu_gastrokassa", QStringLiteral("Gastro-Kasse"), &F::mnu_gastrokassaClick);
    AddAction(kasse, "mnu_kassenartikel", QStringLiteral("Kassen-Artikel"), &F::ob_mainPages1Buttons2Click);

    QMenu* stamm = mnu_main->addMenu(QStringLiteral("Stammdaten"));
    stamm->setObjectName(QStringLiteral("mnu_stammdaten"));
    AddAction(stamm, "mnu_kunden", QStringLiteral("Kunden"), &F::mnu_kundenClick);
    AddAction(stamm, "mnu_artikel", QStringLiteral("Artikel"), &F::mnu_artikelClick);
    AddAction(stamm, "mnu_firmen", QStringLiteral("Firmen"), &F::mnu_firmenClick);
    AddAction(stamm, "mnu_lieferanten", QStringLiteral("Lieferanten"), &F::mnu_lieferantenClick);
    AddAction(stamm, "mnu_Angestellte", QStringLiteral("Angestellte"), &F::mnu_AngestellteClick);
    AddAction(stamm, "mnu_Lagerorte", QStringLiteral("Lagerverwaltung"), &F::mnu_LagerorteClick);
    AddAction(stamm, "mnu_seriennummern", QStringLiteral("Seriennummern"), &F::mnu_seriennummernClick);

    QMenu* stat = mnu_main->addMenu(QStringLiteral("Statistiken"));
    stat->setObjectName(QStringLiteral("mnu_statistiken"));
    AddAction(stat, "mnu_Kundenstatistik", QStringLiteral("Kundenstatistik"), &F::mnu_KundenstatistikClick);
    AddAction(stat, "mnu_Artikelstatistik", QStringLiteral("Artikelstatistik"), &F::mnu_ArtikelstatistikClick);

    QMenu* wart = mnu_main->addMenu(QStringLiteral("Wartung"));
    wart->setObjectName(QStringLiteral("mnu_wartung"));
    AddAction(wart, "mnu_datenbanksichern", QStringLiteral("Datenbank sichern"), &F::mnu_datenbanksichernClick);
    AddAction(wart, "mnu_altedaten", QStringLiteral("Datenwartung"), &F::mnu_altedatenClick);
    AddAction(wart, "mnu_protokoll", QStringLiteral("Aktivitäten-Protokoll"), &F::mnu_protokollClick);
    AddAction(wart, "mnu_SQLAbfragen", QStringLiteral("SQL Abfragen"), &F::mnu_SQLAbfragenClick);
    AddAction(wart, "mnu_Druckbildeinrichten", QStringLiteral("Druckbilder einrichten"), &F::mnu_DruckbildeinrichtenClick);
    AddAction(wart, "mnu_datenbankleeren", QStringLiteral("Datenbank leeren"), &F::mnu_datenbankleerenClick);
    AddAction(wart, "mnu_Datenbankupgraden", QStringLiteral("Datenbank upgraden"), &F::mnu_DatenbankupgradenClick);
    AddAction(wart, "mnu_datenbankreparieren", QStringLiteral("Datenbank reparieren"), &F::mnu_datenbankreparierenClick);
    AddAction(wart, "mnu_datenbankbeschleunigen", QStringLiteral("Datenbank beschleunigen"),
              &F::mnu_datenbankbeschleunigenClick);

    // Kept in a member, unlike most of the menus here, so that other code can reach it without
    // searching by object name.
    mnu_einstellungen = mnu_main->addMenu(QStringLiteral("Einstellungen"));
    mnu_einstellungen->setObjectName(QStringLiteral("mnu_einstellungen"));
    AddAction(mnu_einstellungen, "mnu_firmawechseln", QStringLiteral("Firma wechseln"), &F::mnu_firmawechselnClick);
    AddAction(mnu_einstellungen, "mnu_nummernkreis", QStringLiteral("neues Geschäftsjahr beginnen"), &F::mnu_nummernkreisClick);
    AddAction(mnu_einstellungen, "mnu_benutzerverwaltung", QStringLiteral("Benutzerverwaltung"),
              &F::mnu_benutzerverwaltungClick);
    AddAction(mnu_einstellungen, "mnu_clientserver", QStringLiteral("Client-Server Einstellungen"), &F::mnu_clientserverClick);
    AddAction(mnu_einstellungen, "mnu_datenbanken", QStringLiteral("Datenbanken"), &F::mnu_datenbankenClick);
    AddAction(mnu_einstellungen, "mnu_Diverses", QStringLiteral("Diverses"), &F::mnu_DiversesClick);

    QMenu* aus = mnu_main->addMenu(QStringLiteral("Datenaustausch"));
    aus->setObjectName(QStringLiteral("mnu_datenaustausch"));
    AddAction(aus, "mnu_kundenimporteinfach", QStringLiteral("CSV Kundenimport"), &F::mnu_kundenimporteinfachClick);
    AddAction(aus, "mnu_kundenimport", QStringLiteral("Kundenimport"), &F::mnu_kundenimportClick)->setVisible(false);
    AddAction(aus, "mnu_artikelimporteinfach", QStringLiteral("CSV Artikelimport"), &F::mnu_artikelimporteinfachClick);
    AddAction(aus, "mnu_artikelimport", QStringLiteral("Artikelimport"), &F::mnu_artikelimportClick)->setVisible(false);
    AddAction(aus, "mnu_exportweinbau", QStringLiteral("Ziruzev-Ozorad"), &F::mnu_exportweinbauClick);
    AddAction(aus, "mnu_artikelverteilen", QStringLiteral("Artikelverteilung"), &F::mnu_artikelverteilenClick);
    AddAction(aus, "mnu_artikelverteilensqlserver", QStringLiteral("Artikelverteilung SQL Server"),
              &F::mnu_artikelverteilensqlserverClick);

    QMenu* dbw = mnu_main->addMenu(QStringLiteral("Datenbankwechsel"));
    dbw->setObjectName(QStringLiteral("mnu_datenbankwechsel"));
    // The exclusive group makes the ten items behave like radio buttons: ticking one clears the
    // one ticked before.
    DatenbankGruppe = new QActionGroup(this);
    DatenbankGruppe->setExclusive(true);
    // Slots count from 1, not 0, and the number ends up in the name, the caption, the item data
    // and the slot argument. For n = 3 that is "mnu_datenbankfirma3", "Datenbank Firma 3", data 3
    // and mnu_datenbankfirmaClick(3).
    for (int n = 1; n <= 10; ++n) {
        const QByteArray name = "mnu_datenbankfirma" + QByteArray::number(n);
        // No slot is passed, because the handler needs the slot number and AddAction only connects
        // handlers without arguments.
        QAction* a = AddAction(dbw, name.constData(), QStringLiteral("Datenbank Firma %1").arg(n), nullptr);
        a->setCheckable(true);
        // Ticks the first slot. setChecked does not emit triggered, so this does not run the
        // database command.
        a->setChecked(n == 1);
        a->setData(n);  // the slot is the item's tag
        DatenbankGruppe->addAction(a);
        // n is captured by value, as the loop variable is gone when the user clicks. The tick has
        // already moved when the handler runs, and clicking the item that is already ticked calls
        // it as well.
        connect(a, &QAction::triggered, this, [this, n] { mnu_datenbankfirmaClick(n); });
    }

    QMenu* listen = mnu_main->addMenu(QStringLiteral("Listen"));
    listen->setObjectName(QStringLiteral("mnu_listen"));
    AddAction(listen, "mnu_artikelliste", QStringLiteral("Artikel-Preisliste"), &F::mnu_artikellisteClick);
    AddAction(listen, "mnu_agerbestandsliste", QStringLiteral("Artikel-Lagerbestandliste"), &F::mnu_agerbestandslisteClick);
    AddAction(listen, "mnu_artikeletiketten", QStringLiteral("Artikel-Etiketten"), &F::mnu_artikeletikettenClick);
    AddAction(listen, "mnu_kundenliste", QStringLiteral("Kundenliste"), &F::mnu_kundenlisteClick);
    AddAction(listen, "mnu_AbfragenundAuswertungen", QStringLiteral("Abfragen und Auswertungen"),
              &F::mnu_AbfragenundAuswertungenClick);

    QMenu* hilfe = mnu_main->addMenu(QStringLiteral("Hilfe-Video"));
    hilfe->setObjectName(QStringLiteral("mnu_hilfevideo"));
    AddAction(hilfe, "mnu_hilfe", QStringLiteral("Hilfe öffnen"), &F::mnu_hilfeClick);
    AddAction(hilfe, "mnu_video", QStringLiteral("Video Einführung"), &F::mnu_videoClick);

    QMenu* ende = mnu_main->addMenu(QStringLiteral("Beenden"));
    ende->setObjectName(QStringLiteral("mnu_beenden"));
    AddAction(ende, "Schliessen1", QStringLiteral("Schliessen"), &F::Schliessen1Click);
}

// Adds one button to a page under construction. The page must already have its layout, and must
// not yet have been added to ob_main, because the object name relies on the page count.
void Tfrm_hauptfenster::AddObButton(QWidget* page, const QString& pageCaption, const QString& caption,
                                    void (Tfrm_hauptfenster::*slot)()) {
    auto* b = new QToolButton(page);
    b->setText(caption);
    // The first number is the index of the page being built, the second a running count over all
    // pages. Since "Erfassungen" has seven buttons, the first one on "Kassen" is named
    // "ob_main_1_7".
    b->setObjectName(QStringLiteral("ob_main_%1_%2").arg(ob_main->count()).arg(m_obButtons.size()));
    b->setProperty("page", pageCaption);
    b->setToolButtonStyle(Qt::ToolButtonTextUnderIcon);
    b->setMinimumSize(130, 44);
    b->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    page->layout()->addWidget(b);
    // Comes after the naming, which uses the size of this hash. A caption used twice on one page
    // would replace the earlier entry.
    m_obButtons.insert(ObKey(pageCaption, caption), b);
    connect(b, &QToolButton::clicked, this, slot);
}

// Gives null if the pair does not exist. The captions are those of the navigation bar, which can
// differ from the menu: here it is "SQL-Abfragen", there "SQL Abfragen".
QToolButton* Tfrm_hauptfenster::ObButton(const QString& page, const QString& caption) const {
    return m_obButtons.value(ObKey(page, caption));
}

// Builds the pages from a table, then applies style and colours in a second pass over the finished
// tool box. The second pass must stay last, because it searches for buttons and scroll areas that
// exist only once the pages have been added.
void Tfrm_hauptfenster::BuildNavigation() {
    ob_main = new QToolBox(this);
    ob_main->setObjectName(QStringLiteral("ob_main"));
    ob_main->setMinimumWidth(190);
    auto* stil = new TNavigationsStil();
    // setStyle does not take ownership of a style. As a child of ob_main it is deleted with the
    // tool box whose buttons use it.
    stil->setParent(ob_main);
    ob_main->setStyle(stil);
    using F = Tfrm_hauptfenster;
    struct B { const char* caption; void (F::*slot)(); };
    // An initializer_list only refers to its elements. They live as long as the local table below,
    // so a P must not be kept beyond this method.
    struct P { const char* caption; std::initializer_list<B> buttons; };
    // The order here is the order on the screen. The bar offers less than the menu: "Wartung" has
    // six of the nine menu commands, and the import buttons lead to the same handlers as the CSV
    // items.
    const P pages[] = {
        {"Erfassungen", {{"Lieferschein", &F::mnu_lieferscheinClick}, {"Rechnung", &F::mnu_rechnungClick},
                         {"Auftrag", &F::mnu_auftragClick}, {"Angebot", &F::mnu_angebotClick},
                         {"Bestellung", &F::mnu_bestellungClick}, {"Kunden-Briefe", &F::mnu_KundenbriefeClick},
                         {"Einnahmen/Ausgaben", &F::mnu_ausgabenClick}}},
        {"Kassen", {{"SHOP-KASSE", &F::mnu_barverkaufClick}, {"GASTRO-KASSE", &F::mnu_gastrokassaClick},
                    {"Kassen-Artikel", &F::ob_mainPages1Buttons2Click}}},
        {"Stammdaten", {{"Kunden", &F::mnu_kundenClick}, {"Artikel", &F::mnu_artikelClick}, {"Firma", &F::mnu_firmenClick},
                        {"Lieferanten", &F::mnu_lieferantenClick}, {"Angestellte", &F::mnu_AngestellteClick},
                        {"Lagerverwaltung", &F::mnu_LagerorteClick}, {"Seriennummern", &F::mnu_seriennummernClick}}},
        {"Statistiken", {{"Kundenstatistik", &F::mnu_KundenstatistikClick}, {"Artikelstatistik", &F::mnu_ArtikelstatistikClick}}},
        {"Wartung", {{"Datenbank sichern", &F::mnu_datenbanksichernClick}, {"Datenwartung", &F::mnu_altedatenClick},
                     {"Aktivitäten-Protokoll", &F::mnu_protokollClick}, {"SQL-Abfragen", &F::mnu_SQLAbfragenClick},
                     {"Druckbilder einrichten", &F::mnu_DruckbildeinrichtenClick},
                     {"Datenbank leeren", &F::mnu_datenbankleerenClick}}},
        {"Einstellungen", {{"Firma wechseln", &F::mnu_firmawechselnClick}, {"neues Geschäftsjahr", &F::mnu_nummernkreisClick},
                           {"Benutzerverwaltung", &F::mnu_benutzerverwaltungClick},
                           {"Client/Server Einstellungen", &F::mnu_clientserverClick},
                           {"Datenbanken", &F::mnu_datenbankenClick}, {"Diverses", &F::mnu_DiversesClick}}},
        {"Datenaustausch", {{"Kundenimport", &F::mnu_kundenimporteinfachClick},
                            {"Artikelimport", &F::mnu_artikelimporteinfachClick}}},
    };
    for (const P& p : pages) {
        auto* page = new QWidget(ob_main);
        // The page is not added yet, so count() is its future index: 0 for "Erfassungen", 1 for
        // "Kassen".
        page->setObjectName(QStringLiteral("ob_page_%1").arg(ob_main->count()));
        page->setAutoFillBackground(true);
        // Needed before the first AddObButton, which puts the button into page->layout().
        auto* layout = new QVBoxLayout(page);
        layout->setSpacing(6);
        // The table holds plain char strings with umlauts, as in "Aktivitäten-Protokoll", so they
        // are read as UTF-8.
        const QString pageCaption = QString::fromUtf8(p.caption);
        for (const B& b : p.buttons)
            AddObButton(page, pageCaption, QString::fromUtf8(b.caption), b.slot);
        // Takes up the free height below the last button, so the buttons stay together at the top
        // of the page.
        layout->addStretch(1);
        // Follows the buttons, whose names depend on the count before this page. The tool box also
        // creates the header button and the scroll area around the page here, which the loops
        // below then find.
        ob_main->addItem(page, pageCaption);
    }
    // A widget's style does not pass to its children: the page headers and the buttons take it one by one.
    for (QAbstractButton* b : ob_main->findChildren<QAbstractButton*>())
        b->setStyle(stil);
    // The pages and the scrolled area around them (the tool box paints it in its button role).
    for (QScrollArea* bereich : ob_main->findChildren<QScrollArea*>()) {
        QPalette flaeche = bereich->palette();
        for (QPalette::ColorRole rolle : {QPalette::Window, QPalette::Button})
            flaeche.setColor(rolle, TNavigationsStil::Buttonflaeche());
        // palette() returned a copy, so the changed colours only take effect when set back. The
        // page inside the area inherits them.
        bereich->setPalette(flaeche);
        // The viewport is a widget of its own between area and page, and has to fill its
        // background itself to show the light colour.
        bereich->viewport()->setAutoFillBackground(true);
        // The buttons need at least 130 pixels and the bar is at least 190 wide, which leaves room
        // for margins and a vertical scroll bar.
        bereich->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    }
    ob_main->setCurrentIndex(0);
}

// Only creates the widgets and their starting texts; the constructor places them afterwards. The
// three value labels stay empty until ShowSessionLabels fills them.
void Tfrm_hauptfenster::BuildStatusPanel() {
    lbl_datenbank2 = new QLabel(this);
    lbl_datenbank2->setObjectName(QStringLiteral("lbl_datenbank2"));
    lbl_firma2 = new QLabel(this);
    lbl_firma2->setObjectName(QStringLiteral("lbl_firma2"));
    lbl_benutzer2 = new QLabel(this);
    lbl_benutzer2->setObjectName(QStringLiteral("lbl_benutzer2"));
    mc_hauptfenster = new QCalendarWidget(this);
    mc_hauptfenster->setObjectName(QStringLiteral("mc_hauptfenster"));
    // Selects the day once, while the window is built. Nothing in the construction moves the
    // selection on when the day changes.
    mc_hauptfenster->setSelectedDate(Date());
    lbl_versionsdatum = new QLabel(QStringLiteral("01.09.2023"), this);
    lbl_versionsdatum->setObjectName(QStringLiteral("lbl_versionsdatum"));
    lbl_programmversion = new QLabel(ProgramVersion(), this);
    lbl_programmversion->setObjectName(QStringLiteral("lbl_programmversion"));
    // Lets the user mark the version with the mouse and copy it.
    lbl_programmversion->setTextInteractionFlags(Qt::TextSelectableByMouse);
    im_logo = new QLabel(this);
    im_logo->setObjectName(QStringLiteral("im_logo"));
    im_logo->setAlignment(Qt::AlignCenter);
    im_logo->setText(QStringLiteral("VELMAR SAMMELFAKTURA"));
    QFont f = im_logo->font();
    // Relative to the label's default font, so the logo text follows the system setting: 9 points
    // become 19.
    f.setPointSize(f.pointSize() + 10);
    f.setBold(true);
    im_logo->setFont(f);
}
