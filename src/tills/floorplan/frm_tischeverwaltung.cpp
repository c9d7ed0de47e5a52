#include "tills/floorplan/frm_tischeverwaltung.h"

#include "core/clock.h"
#include "core/data/protokoll.h"
#include "core/prompts.h"
#include "core/rules/checks.h"
#include "core/session.h"
#include "core/startup.h"
#include "core/ui/controls.h"
#include "core/ui/mausrad.h"
#include "core/ui/formstorage.h"
#include "core/ui/hilfe.h"
#include "core/ui/ttisch.h"
#include "tills/floorplan/frm_tischerzeugen.h"
#include "tills/floorplan/seite_mobil.h"
#include "tills/floorplan/seite_raum.h"
#include "tills/floorplan/seite_schankverkauf.h"
#include "tills/floorplan/seite_tischeinstellungen.h"
#include "tills/rules/gastrobondaten.h"
#include "tills/rules/gastrobuchung.h"
#include "tills/rules/gastrotisch.h"
#include "tills/rules/tischguthaben.h"
#include "tills/rules/tischplan.h"
#include "tills/rules/tischplanstart.h"
#include "tills/restaurant/frm_barverkauf_g.h"
#include "tills/rules/gastrorunde.h"
#include "tills/restaurant/panel_g_kellner.h"

#include <QCheckBox>
#include <QContextMenuEvent>
#include <QMenu>
#include <QDateEdit>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPainter>
#include <QPushButton>
#include <QSpinBox>
#include <QTabWidget>
#include <QVBoxLayout>
#include <QWebSocket>

std::array<QPointer<ttisch>, 1001> TischKacheln;
QPointer<Tfrm_tischeverwaltung> frm_tischeverwaltung;

namespace {

QColor AusTColor(int farbe) { return QColor(farbe & 0xFF, (farbe >> 8) & 0xFF, (farbe >> 16) & 0xFF); }

// The nine template pictures of the object types, drawn once: a coloured plate with the type's initial.
QPixmap VorlagenBild(int bild) {
    static const char* const kNamen[10] = {"", "Tisch", "Barhocker", "Zimmer", "Person", "Abfall", "Werbung", "Personal", "Billard", "Kegeln"};
    static const QColor kFarben[10] = {Qt::gray, QColor(139, 90, 43), QColor(160, 82, 45), QColor(70, 130, 180), QColor(255, 160, 122),
                                       Qt::darkGray, QColor(255, 215, 0), QColor(46, 139, 87), QColor(0, 128, 0), QColor(128, 0, 128)};
    QPixmap p(65, 53);
    p.fill(Qt::transparent);
    QPainter m(&p);
    m.setRenderHint(QPainter::Antialiasing);
    m.setBrush(kFarben[bild]);
    m.setPen(Qt::NoPen);
    m.drawRoundedRect(QRectF(4, 4, 57, 45), 8, 8);
    m.setPen(Qt::white);
    m.drawText(p.rect(), Qt::AlignCenter, QString::fromLatin1(kNamen[bild]).left(1));
    return p;
}

TTischSummenArt KachelSummenArt() {
    TTischSummenArt a;
    a.MitMwst = true;
    a.Ausserhaus = false;
    a.AusserhausIndex = 0;
    a.RappenRundung = GastroRappenRundung();
    a.Bruttopreise = Session().CurrentPreisart == 1;
    return a;
}

// Frees the table's lock however the till ends.
class TTischFreigabe {
public:
    explicit TTischFreigabe(int tisch) : m_tisch(tisch) {}
    ~TTischFreigabe() {
        if (m_tisch <= 0)
            return;
        try {
            UnlockTisch(m_tisch);
        } catch (const std::exception& e) {
            WriteProtokoll(ProtokollText(QStringLiteral("Tisch %1 nicht entsperrt: %2").arg(m_tisch).arg(QString::fromUtf8(e.what()))));
        }
    }
    TTischFreigabe(const TTischFreigabe&) = delete;
    TTischFreigabe& operator=(const TTischFreigabe&) = delete;

private:
    int m_tisch;
};

} // namespace

Tfrm_tischeverwaltung::Tfrm_tischeverwaltung(QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("frm_tischeverwaltung"));
    setWindowTitle(QStringLiteral("Gastro und Zimmer Bereich"));
    resize(1008, 653);
    setMouseTracking(true);
    auto* l = new QVBoxLayout(this);
    l->setContentsMargins(0, 0, 0, 0);
    l->setSpacing(0);

    pc_orte = Named<QTabWidget>(this, "pc_orte");
    pc_orte->setStyleSheet(QStringLiteral("QTabBar::tab { min-width: 87px; }"));
    for (int r = 0; r < 9; ++r) {
        ts[r] = new TTischRaumSeite(r + 1);
        pc_orte->addTab(ts[r], QString());
        ts[r]->p->setMouseTracking(true);
        for (QLabel* bild : ts[r]->im_hintergrund)
            bild->installEventFilter(this);
    }
    ts_einstellungen = new TTischEinstellungenSeite;
    pc_orte->addTab(ts_einstellungen, QStringLiteral("Einstellungen"));
    l->addWidget(pc_orte, 1);

    // the hidden templates whose pictures the tiles copy
    static const char* const kVorlagen[10] = {nullptr, "im_tisch", "im_barhocker", "im_zimmer", "im_person", "im_abfall",
                                              "im_werbung", "im_personal", "im_billard", "im_kegeln"};
    for (int b = 1; b <= 9; ++b) {
        im_vorlage[b] = MakeLabel(ts[0]->p, kVorlagen[b], QString());
        im_vorlage[b]->setPixmap(VorlagenBild(b));
        im_vorlage[b]->setGeometry(0, 0, 65, 53);
        im_vorlage[b]->setEnabled(false);
        im_vorlage[b]->hide();
    }

    pnl_fuss = Named<QFrame>(this, "pnl_fuss");
    pnl_fuss->setFixedHeight(56);
    pnl_fuss->setAutoFillBackground(true);
    QPalette pal = pnl_fuss->palette();
    pal.setColor(QPalette::Window, Qt::black);
    pal.setColor(QPalette::WindowText, Qt::white);
    pnl_fuss->setPalette(pal);
    auto* f = new QHBoxLayout(pnl_fuss);
    f->setContentsMargins(6, 2, 6, 2);  // the three lines of the right-click hint in the footer's height
    btn_help = MakeButton(pnl_fuss, "btn_help", QStringLiteral("Hilfe"));
    btn_erzeugen = MakeButton(pnl_fuss, "btn_erzeugen", QStringLiteral("Tische usw. anlegen"));
    sw_fix = MakeCheck(pnl_fuss, "sw_fix", QStringLiteral("Tischposition fixieren"));
    ed_tischreservierungen = Named<QDateEdit>(pnl_fuss, "ed_tischreservierungen");
    ed_tischreservierungen->setDisplayFormat(QStringLiteral("dd.MM.yyyy"));
    ed_tischreservierungen->setCalendarPopup(true);
    auto* hinweis = MakeLabel(pnl_fuss, nullptr, QStringLiteral("mit rechter Maustaste\nauf Tisch klicken für\nReservierungen usw."));
    btn_schliessen = MakeButton(pnl_fuss, "btn_schliessen", QStringLiteral("Schliessen"));
    ed_tablenummer = MakeEdit(pnl_fuss, "ed_tablenummer");
    ed_tablenummer->hide();
    ed_angestellter = MakeEdit(pnl_fuss, "ed_angestellter", QStringLiteral("0"));
    ed_angestellter->hide();
    f->addWidget(btn_help);
    f->addWidget(btn_erzeugen);
    f->addWidget(sw_fix);
    f->addWidget(ed_tischreservierungen);
    f->addWidget(hinweis);
    f->addStretch(1);
    f->addWidget(btn_schliessen);
    l->addWidget(pnl_fuss);

    m_ablage = new TFormStorage(this);
    m_ablage->StoredProps = ts_einstellungen->GespeicherteWerte();
    BaueMonitore();
    BaueKellnerschloss();
    BaueAutomatik();
    BaueStart();
    BaueOnline();  // online orders
    BaueDruckserver();  // print-job server of the mobile tills
    if (Session().CommandLineIniMode)
        ApplyIniPlacement(this);

    connect(btn_help, &QPushButton::clicked, this, &Tfrm_tischeverwaltung::btn_helpClick);
    connect(btn_erzeugen, &QPushButton::clicked, this, &Tfrm_tischeverwaltung::btn_erzeugenClick);
    connect(btn_schliessen, &QPushButton::clicked, this, &QDialog::accept);
    connect(ed_tischreservierungen, &QDateEdit::dateChanged, this, &Tfrm_tischeverwaltung::ed_tischreservierungenChange);
    connect(ts_einstellungen, &TTischEinstellungenSeite::RaumfarbeGeaendert, this, &Tfrm_tischeverwaltung::cb_background1Change);
    // a room's new name shows on its tab at once
    connect(ts_einstellungen, &TTischEinstellungenSeite::RaumnameGeaendert, this,
            [this](int raum, const QString& name) { pc_orte->setTabText(raum - 1, name); });
    const TSchankverkaufSeite* schank = ts_einstellungen->ts_schankverkauf;
    connect(schank->cb_sofortwiederoeffnen, &QCheckBox::toggled, this, &Tfrm_tischeverwaltung::PlanOptionenAnwenden);
    connect(schank->ed_zaehlerticket, &QSpinBox::valueChanged, this, &Tfrm_tischeverwaltung::PlanOptionenAnwenden);

    // the tiles find their room's panel here, and nowhere else while the plan is open
    SetTischSeitenFinderPlan([this](int raum) -> QWidget* { return raum >= 1 && raum <= 9 ? ts[raum - 1]->p : nullptr; });
    KasseZeigen = [](Tfrm_barverkauf_g* kasse) { kasse->exec(); };
    frm_tischeverwaltung = this;
    BaueTischmenue();
    // the settings page scrolls: its numbers and lists keep their values under the wheel
    MausradNurMitFokus(ts_einstellungen);
}

Tfrm_tischeverwaltung::~Tfrm_tischeverwaltung() {
    SetTischSeitenFinderPlan(nullptr);
    TischKacheln.fill(nullptr);
    // online orders: the hub's last events no longer reach a plan that is going
    if (sc_mergeport)
        sc_mergeport->disconnect(this);
}

void Tfrm_tischeverwaltung::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    if (!m_gestartet)
        FormShow();
}

void Tfrm_tischeverwaltung::keyReleaseEvent(QKeyEvent* event) {
    FormKeyUp(event->key(), event->modifiers());
    QDialog::keyReleaseEvent(event);
}

void Tfrm_tischeverwaltung::FormKeyUp(int key, Qt::KeyboardModifiers modifiers) {
    if (!(modifiers & Qt::ShiftModifier))
        return;
    // the close button can be taken away where the floor plan must stay the till's only screen
    if (key == Qt::Key_F12)
        btn_schliessen->setVisible(!btn_schliessen->isVisible());
    else if (key == Qt::Key_F11)
        KellnerschlossDienst();
}

void Tfrm_tischeverwaltung::FormShow() {
    if (m_gestartet)
        return;
    m_gestartet = true;
    m_anmeldung = ed_angestellter->text();
    m_ablage->Load();
    MonitorEinstellungenAnwenden();
    // a fresh start: this workstation holds no table, and no phone job is pending any more
    UnlockEigeneTische();
    UnblockAlleTische();
    SetOrtsnamen();
    for (int r = 1; r <= 9; ++r)
        cb_background1Change(r);
    LoadRaumbilder();
    const Tdm_tischeverwaltung dm;
    const QList<TGastroObjektTyp> typen = dm.tbl_tischtypen();
    m_summenArt = KachelSummenArt();  // one reading of the rounding mode for all tiles
    for (const TGastroObjektZeile& z : dm.tbl_tische())
        BaueKachel(z, typen);
    KellnerschlossStarten();
    AutomatikStarten();
    sw_fix->setChecked(true);
    {
        const QSignalBlocker ruhe(ed_tischreservierungen);
        ed_tischreservierungen->setDate(Now().date());
    }
    ShowReservierungen();
    // Tickets a printer refused, or a close cut off while printing, come out now, before the first new round
    // of the day; the waiter learns which still did not print.
    QStringList nichtGedruckt;
    DruckeOffeneBons(frm_barverkauf_g ? &frm_barverkauf_g->Drucker : nullptr, &nichtGedruckt);
    if (!nichtGedruckt.isEmpty())
        ShowMessage(nichtGedruckt.join(QStringLiteral("\r")));
    StartAblauf();
    TseStartAnbieten();
    PlanOptionenAnwenden();
}

void Tfrm_tischeverwaltung::SetOrtsnamen() {
    pc_orte->setCurrentIndex(0);
    for (int r = 0; r < 9; ++r)
        pc_orte->setTabText(r, ts_einstellungen->ed_tab[r]->text());
}

void Tfrm_tischeverwaltung::LoadRaumbilder() {
    for (int r = 0; r < 9; ++r) {
        ts[r]->HideBilder();
        for (int k = 0; k < 5; ++k) {
            if (!ts_einstellungen->cb_g[r][k]->isChecked())
                continue;
            ts[r]->LoadBild(k, StripQuotes(ts_einstellungen->fe[r][k]->text()));
        }
    }
}

ttisch* Tfrm_tischeverwaltung::NeueKachel(int tischnummer, int ort, const TGastroObjektTyp& typ, const QString& titel) {
    if (typ.Bild < 1 || typ.Bild > 9) {
        WriteProtokoll(ProtokollText(QStringLiteral("Tischplan: Tisch %1 nicht angezeigt, Tischtyp %2 hat kein gültiges Bild (%3)")
                                         .arg(tischnummer)
                                         .arg(typ.ID_TypNr)
                                         .arg(typ.Bild)));
        return nullptr;
    }
    ttisch* k = ttisch::CreateForPlan(this, ort);
    if (tischnummer >= 1 && tischnummer <= kHoechsteTischnummer)
        TischKacheln[tischnummer] = k;
    k->imagetisch->setPixmap(im_vorlage[typ.Bild]->pixmap());
    k->setProperty("Tag", tischnummer);
    k->setMouseTracking(true);
    k->setCursor(Qt::PointingHandCursor);
    k->installEventFilter(this);
    k->lbl_tischconst->setText(titel);
    k->lbl_tischconst->adjustSize();
    k->lbl_tischconst->installEventFilter(this);
    k->lbl_tischnummer->setText(QString::number(tischnummer));
    if (k->parentWidget())  // a tile of no room is never shown
        k->show();
    return k;
}

ttisch* Tfrm_tischeverwaltung::BaueKachel(const TGastroObjektZeile& zeile, const QList<TGastroObjektTyp>& typen) {
    const int n = zeile.Tischnummer;
    TGastroObjektTyp typ;
    bool gefunden = false;
    for (const TGastroObjektTyp& t : typen)
        if (t.ID_TypNr == zeile.ID_TypNr) {
            typ = t;
            gefunden = true;
            break;
        }
    if (!gefunden) {
        ShowMessage(kTischtypFehlt);
        typ = typen.isEmpty() ? TGastroObjektTyp{} : typen.last();  // the type row at hand
    }
    ttisch* k = NeueKachel(n, zeile.Ort, typ, zeile.Titel);
    if (!k)
        return nullptr;
    k->move(PlanPosition(zeile.XPosition), PlanPosition(zeile.YPosition));
    m_geladen.insert(n, k->pos());
    k->ZeigeGuthaben(zeile.GuthabenAktiv, zeile.GuthabenAktiv ? GuthabenAnzeige(zeile.Guthaben) : QString());
    try {
        if (!m_summenArt)
            m_summenArt = KachelSummenArt();
        const TTischKachelStand s = ReadTischKachelStand(n, *m_summenArt, Session().CurrentWaehrungskuerzel);
        ZeigeKachelStand(k, s.Text, s.Farbe);
    } catch (const std::exception&) {
        // the tile keeps its first look
    }
    return k;
}

void Tfrm_tischeverwaltung::ZeigeKachelStand(ttisch* kachel, const QString& text, int farbe) {
    kachel->ZeigeBetrag(text);
    kachel->Einfaerben(AusTColor(farbe));
}

void Tfrm_tischeverwaltung::UpdateTischbetrag(int tischnummer) {
    if (tischnummer < 1 || tischnummer > kHoechsteTischnummer)
        return;
    try {
        const TTischKachelStand s = RefreshTischKachelStand(tischnummer, KachelSummenArt(), Session().CurrentWaehrungskuerzel);
        if (ttisch* k = TischKacheln[tischnummer])
            ZeigeKachelStand(k, s.Text, s.Farbe);
    } catch (const std::exception&) {
        // the tile keeps its amount and colour
    }
}

void Tfrm_tischeverwaltung::ShowReservierungen() {
    const QDate tag = ed_tischreservierungen->date();
    if (!tag.isValid())
        return;
    try {
        const Tdm_tischeverwaltung dm;
        // a row without a tile (a type without picture) is passed over; every other tile is cleared and marked
        for (const TGastroObjektZeile& z : dm.tbl_tische())
            if (z.Tischnummer >= 1 && z.Tischnummer <= kHoechsteTischnummer)
                if (ttisch* k = TischKacheln[z.Tischnummer]) {
                    k->pnl_mittag->hide();
                    k->pnl_abend->hide();
                }
        for (const TReservierungsMarken& m : dm.qry_reservierungendestages(tag)) {
            if (m.Tisch < 1 || m.Tisch > kHoechsteTischnummer)
                continue;
            if (ttisch* k = TischKacheln[m.Tisch]) {
                k->pnl_mittag->setVisible(m.Mittag);
                k->pnl_abend->setVisible(m.Abend);
            }
        }
    } catch (const std::exception&) {
        // markers that cannot be read are not shown
    }
}

void Tfrm_tischeverwaltung::Eingeschraenkt(bool eingeschraenkt) {
    pc_orte->setTabEnabled(pc_orte->indexOf(ts_einstellungen), !eingeschraenkt);
    // a restricted waiter opens tables, he does not lay them out
    if (eingeschraenkt)
        sw_fix->setChecked(true);
    sw_fix->setEnabled(!eingeschraenkt);
    btn_erzeugen->setEnabled(!eingeschraenkt);
    mnu_loeschen->setEnabled(!eingeschraenkt);
    // refused to him when chosen: not offered either
    mnu_bestellungenloeschen->setEnabled(!eingeschraenkt);
    mnu_bezeichnungaendern->setEnabled(!eingeschraenkt);
    mnu_Guthabensetzen->setEnabled(!eingeschraenkt);
}

void Tfrm_tischeverwaltung::PlanOptionenAnwenden() {
    const TSchankverkaufSeite* s = ts_einstellungen->ts_schankverkauf;
    const bool festival = s->cb_sofortwiederoeffnen->isChecked();
    const bool handys = ts_mobiletischpositionen->sw_android->isChecked();
    // every ticket print shows the counter in this mode, also those of the phones and the online orders
    GastroDruckOptionen.SofortWiederOeffnen = festival;
    GastroDruckOptionen.sw_android = handys;
    GastroDruckOptionen.Appatini = Anbindung() == anAppatini;
    if (Tfrm_barverkauf_g* kasse = frm_barverkauf_g) {
        kasse->AbrechnungsOptionen.SofortWiederOeffnen = festival;
        kasse->AbrechnungsOptionen.sw_android = handys;
        kasse->Zaehlerticket = s->ed_zaehlerticket->value();
    }
}

void Tfrm_tischeverwaltung::Panel4Click() {
    for (;;) {
        AbrechnungGestartet = false;
        if (!sw_fix->isChecked())
            return;
        const TTischnummerPruefung p = PruefeTischnummer(ed_tablenummer->text());
        if (!p.Ok()) {
            ShowMessage(p.Meldung);
            return;
        }
        const int n = p.Nummer;
        // lines a phone or another till added lose their new-mark once the table is opened here
        MarkierungAufLeer(n);
        if (!frm_barverkauf_g)
            CreateRegisteredInstance(QStringLiteral("frm_barverkauf_g"));
        Tfrm_barverkauf_g* kasse = frm_barverkauf_g;
        if (!kasse)
            return;
        const bool sperren = ts_mobiletischpositionen->cb_tischesperren->isChecked();
        if (sperren && HoleTischFuerKasse(n) == TTischSperre::Gesperrt) {
            ShowMessage(kTischGesperrt);
            return;
        }
        {
            const TTischFreigabe freigabe(sperren ? n : 0);
            const ttisch* k = TischKacheln[n];
            // the tile remembers the waiter of the table's last round ("Angestellten pro Tisch merken")
            kasse->TischAngestellter = [](int tisch) {
                const ttisch* t = tisch >= 1 && tisch <= 1000 ? TischKacheln[tisch].data() : nullptr;
                return t ? t->lbl_info1->text().trimmed() : QString();
            };
            kasse->SetTischKachelAngestellter = [](int tisch, const QString& angestellter) {
                if (ttisch* t = tisch >= 1 && tisch <= 1000 ? TischKacheln[tisch].data() : nullptr)
                    t->lbl_info1->setText(angestellter);
            };
            // a settlement that drew on the table's credit shows what is left on the tile
            kasse->AbrechnungsHooks.Guthaben = [](int tisch, double guthaben) {
                if (ttisch* t = tisch >= 1 && tisch <= 1000 ? TischKacheln[tisch].data() : nullptr) {
                    t->ZeigeGuthaben(true, GuthabenAnzeige(guthaben));
                }
            };
            PlanOptionenAnwenden();
            // only a waiter key hands a button number; a login's employee number is no button. Handed over before
            // the till opens the table, which chooses its waiter by them.
            kasse->KellnerschlossAktiv = KellnerschlossModus != ksKeines;
            kasse->Kellner()->ed_angestellter->setText(kasse->KellnerschlossAktiv ? ed_angestellter->text() : QStringLiteral("0"));
            kasse->OeffneTisch(n, k ? k->lbl_tischconst->text() : QString());
            KasseZeigen(kasse);
            // the settlement counted the festival counter on; the page keeps it for the next guest and the next start
            ts_einstellungen->ts_schankverkauf->ed_zaehlerticket->setValue(kasse->Zaehlerticket);
        }
        UpdateTischbetrag(n);
        if (!(ts_einstellungen->ts_schankverkauf->cb_sofortwiederoeffnen->isChecked() && AbrechnungGestartet))
            return;
        ed_tablenummer->setText(QString::number(n));
    }
}

void Tfrm_tischeverwaltung::Panel4MouseDown(ttisch* kachel, const QPoint& pos) {
    m_kachelAnker = pos;
    ed_tablenummer->setText(QString::number(kachel->property("Tag").toInt()));
}

void Tfrm_tischeverwaltung::Panel4MouseMove(ttisch* kachel, const QPoint& pos, Qt::MouseButtons knoepfe) {
    const int n = kachel->property("Tag").toInt();
    ed_tablenummer->setText(QString::number(n));
    if (sw_fix->isChecked() || knoepfe != Qt::LeftButton)
        return;
    kachel->move(ZiehKachel(kachel->pos(), pos - m_kachelAnker, size()));
}

void Tfrm_tischeverwaltung::FormMouseMove(Qt::MouseButtons knoepfe) {
    if (knoepfe != Qt::LeftButton)
        ed_tablenummer->clear();
}

void Tfrm_tischeverwaltung::im_hintergrund_1_1MouseDown(QLabel*, const QPoint& pos) { m_bildAnker = pos; }

void Tfrm_tischeverwaltung::im_hintergrund_1_1MouseMove(QLabel* bild, const QPoint& pos, Qt::MouseButtons knoepfe) {
    if (sw_fix->isChecked() || knoepfe != Qt::LeftButton)
        return;
    bild->move(ZiehBild(bild->pos(), pos - m_bildAnker));
}

void Tfrm_tischeverwaltung::cb_background1Change(int tag) {
    if (tag < 1 || tag > 9)
        return;
    ts[tag - 1]->SetFarbe(ts_einstellungen->cb_background[tag - 1]->ColorValue());
    // the room's pages of the tables' places on the handhelds and the phones show the room in its colour too
    ts_mobiletischpositionen->SetRaumfarbe(tag, ts[tag - 1]->p->palette().color(QPalette::Window));
}

void Tfrm_tischeverwaltung::btn_erzeugenClick() {
    const int seite = pc_orte->currentIndex();
    if (seite < 0 || seite > 8) {
        ShowMessage(kOrtWaehlen);
        return;
    }
    auto* dialog = new Tfrm_tischerzeugen(this);
    dialog->ed_tab->setText(QString::number(seite + 1));
    connect(dialog, &Tfrm_tischerzeugen::ObjektAngelegt, this, &Tfrm_tischeverwaltung::NeuesObjekt);
    dialog->show();
}

QPoint Tfrm_tischeverwaltung::NeuePosition(int ort) const {
    QList<QRect> belegt;
    QSize raum = size();
    if (ort >= 1 && ort <= 9) {
        const QWidget* p = ts[size_t(ort - 1)]->p;
        for (const ttisch* k : p->findChildren<ttisch*>(QString(), Qt::FindDirectChildrenOnly))
            belegt << k->geometry();
        // a room not yet laid out (the plan not shown) has the form's size
        if (p->width() > kKachelGroesse.width() && p->height() > kKachelGroesse.height())
            raum = p->size();
    }
    return FreieKachelPosition(belegt, raum);
}

void Tfrm_tischeverwaltung::NeuesObjekt(int tischnummer, int ort, const TGastroObjektTyp& typ) {
    const QPoint platz = NeuePosition(ort);
    if (ttisch* k = NeueKachel(tischnummer, ort, typ, typ.Bezeichnung)) {
        // beside the tiles already there, not on one of them; its row holds the place, so a plan closed
        // before the tile is dragged finds it there again
        k->move(platz);
        SpeichereTischPosition(tischnummer, platz.x(), platz.y());
        m_geladen.insert(tischnummer, k->pos());
        ZeigeKachelStand(k, TischWaehrungszeichen(Session().CurrentWaehrungskuerzel) + QStringLiteral("0,00"), kKachelFarbeFrei);
    }
    // the handheld's and the phone's marker at once, at their pages' corner, to be dragged into place
    BaueMarken(tischnummer, ort, 0, 0);
    // the new tile can be dragged into place at once
    sw_fix->setChecked(false);
}

void Tfrm_tischeverwaltung::ed_tischreservierungenChange() { ShowReservierungen(); }

void Tfrm_tischeverwaltung::lbl_tischnr2Click() {
    if (ts_einstellungen->cb_reservierung->isChecked())
        mnu_reservierungClick();
}

void Tfrm_tischeverwaltung::btn_helpClick() { OpenHelpContext(540); }

bool Tfrm_tischeverwaltung::eventFilter(QObject* watched, QEvent* event) {
    if (MarkenEreignis(watched, event))
        return true;
    const QEvent::Type art = event->type();
    if (art == QEvent::ContextMenu) {
        if (auto* kachel = qobject_cast<ttisch*>(watched)) {
            ed_tablenummer->setText(QString::number(kachel->property("Tag").toInt()));
            pm_popup->popup(static_cast<QContextMenuEvent*>(event)->globalPos());
            return true;
        }
    }
    if (art != QEvent::MouseButtonPress && art != QEvent::MouseMove && art != QEvent::MouseButtonRelease)
        return QDialog::eventFilter(watched, event);
    auto* maus = static_cast<QMouseEvent*>(event);
    const QPoint pos = maus->position().toPoint();
    if (auto* kachel = qobject_cast<ttisch*>(watched)) {
        // taken here, so the tile holds the mouse until the button is released
        if (art == QEvent::MouseButtonPress)
            Panel4MouseDown(kachel, pos);
        else if (art == QEvent::MouseMove)
            Panel4MouseMove(kachel, pos, maus->buttons());
        else if (maus->button() == Qt::LeftButton && kachel->rect().contains(pos))
            Panel4Click();
        return true;
    }
    auto* label = qobject_cast<QLabel*>(watched);
    if (label && label->objectName() == QLatin1String("lbl_tischconst")) {
        if (art == QEvent::MouseButtonRelease && ts_einstellungen->cb_reservierung->isChecked()) {
            // the title's own tile is the table, whichever widget the mouse passed last
            if (const auto* kachel = qobject_cast<ttisch*>(label->parentWidget()))
                ed_tablenummer->setText(QString::number(kachel->property("Tag").toInt()));
            lbl_tischnr2Click();
            return true;
        }
        return false;
    }
    if (label && label->objectName().startsWith(QLatin1String("im_hintergrund_"))) {
        if (art == QEvent::MouseButtonPress)
            im_hintergrund_1_1MouseDown(label, pos);
        else if (art == QEvent::MouseMove)
            im_hintergrund_1_1MouseMove(label, pos, maus->buttons());
        return false;
    }
    return QDialog::eventFilter(watched, event);
}

void Tfrm_tischeverwaltung::mouseMoveEvent(QMouseEvent* event) {
    FormMouseMove(event->buttons());
    QDialog::mouseMoveEvent(event);
}

void Tfrm_tischeverwaltung::SpeicherePositionen() {
    for (auto it = m_geladen.cbegin(); it != m_geladen.cend(); ++it) {
        const ttisch* k = TischKacheln[it.key()];
        if (k && k->pos() != it.value())
            SpeichereTischPosition(it.key(), k->x(), k->y());
    }
}

void Tfrm_tischeverwaltung::done(int r) {
    KellnerschlossBeenden();
    if (m_gestartet || m_startGelaufen) {
        const QStringList fehler = EndeAblauf();
        if (!fehler.isEmpty())
            ShowMessage(fehler.join(QStringLiteral("\r")));
        m_ablage->Save();
    }
    QDialog::done(r);
}
