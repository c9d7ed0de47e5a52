#include "tills/floorplan/frm_artikeltransfer.h"

#include "core/data/protokoll.h"
#include "core/exceptions.h"
#include "core/prompts.h"
#include "core/session.h"
#include "core/startup.h"
#include "core/ui/controls.h"
#include "core/ui/formstorage.h"
#include "core/ui/hilfe.h"
#include "core/ui/ttisch.h"
#include "tills/floorplan/frm_tischeverwaltung.h"
#include "tills/floorplan/seite_raum.h"
#include "tills/floorplan/seite_tischeinstellungen.h"
#include "tills/rules/dm_tischeverwaltung.h"
#include "tills/rules/gastrobuchung.h"
#include "tills/rules/gastrotisch.h"
#include "tills/rules/tischplan.h"
#include "tills/restaurant/dm_barverkaeufe_g.h"
#include "tills/restaurant/frm_barverkauf_g.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QProgressBar>
#include <QPushButton>
#include <QTabWidget>
#include <QVBoxLayout>
#include <cmath>

std::array<QPointer<ttisch>, 1001> TransferKacheln;
std::array<QPointer<QLabel>, 1001> TransferSymbole;

namespace {

const char* const kSeiten[9] = {"Raum 1", "Raum 2", "Raum 3", "Raum 4", "Raum 5", "Etage 1", "Etage 2", "Etage 3", "Etage 4"};
const char* const kBilder[10] = {"",          "im_tisch",   "im_barhocker", "im_zimmer",  "im_person",
                                 "im_abfall", "im_werbung", "im_personal",  "im_billard", "im_kegeln"};

QColor AusTColor(int farbe) { return QColor(farbe & 0xFF, (farbe >> 8) & 0xFF, (farbe >> 16) & 0xFF); }

void SetzeFarbe(QWidget* w, const QColor& farbe) {
    QPalette pal = w->palette();
    pal.setColor(QPalette::Window, farbe);
    w->setPalette(pal);
    w->setAutoFillBackground(true);
}

// The till's grid as it stands: the lines of its open table.
QList<TTransferZeile> RasterDerKasse() {
    QList<TTransferZeile> r;
    const TGastroPositionenModell* m = dm_barverkaeufe_g ? dm_barverkaeufe_g->tbl_barverkauferfassen : nullptr;
    if (!m || !m->Offen())
        return r;
    for (int row = 0; row < m->rowCount(); ++row) {
        const TGastroPositionenModell::TZeile& z = m->Zeile(row);
        r << TTransferZeile{z.Position_X, z.Menge, z.MengeAbrechnen};
    }
    return r;
}

void ProtokolliereFehler(const QString& fehler) {
    WriteProtokoll(ProtokollText(QStringLiteral("Fehler Gastroartikeltransfer ") + fehler));
}

}  // namespace

Tfrm_artikeltransfer::Tfrm_artikeltransfer(Tfrm_tischeverwaltung* plan, QWidget* parent) : QDialog(parent), m_plan(plan) {
    setObjectName(QStringLiteral("frm_artikeltransfer"));
    setWindowTitle(QStringLiteral("Artikel Transfer"));
    resize(800, 600);
    auto* l = new QVBoxLayout(this);
    pc_orte = new QTabWidget(this);
    pc_orte->setObjectName(QStringLiteral("pc_orte"));
    pc_orte->setDocumentMode(true);  // pages as buttons
    for (int r = 0; r < 9; ++r) {
        ts[r] = new QWidget;
        ts[r]->setObjectName(QStringLiteral("ts_%1").arg(r + 1));
        auto* sl = new QVBoxLayout(ts[r]);
        sl->setContentsMargins(0, 0, 0, 0);
        p[r] = new QFrame(ts[r]);
        p[r]->setObjectName(QStringLiteral("p%1").arg(r + 1));
        sl->addWidget(p[r]);
        pc_orte->addTab(ts[r], QString::fromLatin1(kSeiten[r]));
    }
    ts_einstellungen = new QWidget;
    ts_einstellungen->setObjectName(QStringLiteral("ts_einstellungen"));
    auto* el = new QVBoxLayout(ts_einstellungen);
    rg_auswahl = new TRadioGroup(QStringLiteral("Transfer Tischeerscheinungsbild"),
                                 {QStringLiteral("kleine Tischsymbole (wird schneller geladen z.B. für ältere Computer)"),
                                  QStringLiteral("große Tischsymbole (wird langsamer geladen dafür wird gesamte Information angezeigt)")},
                                 ts_einstellungen);
    rg_auswahl->setObjectName(QStringLiteral("rg_auswahl"));
    rg_auswahl->SetItemIndex(1);
    el->addWidget(rg_auswahl);
    el->addStretch(1);
    pc_orte->addTab(ts_einstellungen, QStringLiteral("Einstellungen"));
    l->addWidget(pc_orte, 1);

    for (int b = 1; b <= 9; ++b) {
        im_bild[b] = new QLabel(p[0]);
        im_bild[b]->setObjectName(QLatin1String(kBilder[b]));
        if (m_plan && m_plan->im_vorlage[b])
            im_bild[b]->setPixmap(m_plan->im_vorlage[b]->pixmap());
        im_bild[b]->hide();
    }
    Panel3 = new QLabel(p[0]);
    Panel3->setObjectName(QStringLiteral("Panel3"));
    Panel3->hide();

    auto* fuss = new QHBoxLayout;
    lbl_tisch = MakeLabel(this, "lbl_tisch", QString());
    lbl_tisch->setTextFormat(Qt::PlainText);
    ed_tisch = MakeEdit(this, "ed_tisch");
    ed_tisch->setReadOnly(true);
    ed_tisch->setText(QStringLiteral("0"));
    pb_transfer = new QProgressBar(this);
    pb_transfer->setObjectName(QStringLiteral("pb_transfer"));
    pb_transfer->setValue(0);
    btn_help = MakeButton(this, "btn_help", QStringLiteral("Hilfe"));
    BitBtn1 = MakeButton(this, "BitBtn1", QStringLiteral("Abbrechen"));
    fuss->addWidget(lbl_tisch);
    fuss->addWidget(ed_tisch);
    fuss->addWidget(pb_transfer, 1);
    fuss->addWidget(btn_help);
    fuss->addWidget(BitBtn1);
    l->addLayout(fuss);

    m_ablage = new TFormStorage(this);
    m_ablage->StoredProps = {QStringLiteral("rg_auswahl.itemIndex")};
    if (Session().CommandLineIniMode)
        ApplyIniPlacement(this);
    m_ablage->Load();

    connect(BitBtn1, &QPushButton::clicked, this, &QDialog::reject);
    connect(btn_help, &QPushButton::clicked, this, &Tfrm_artikeltransfer::btn_helpClick);
    SetTischSeitenFinderTransfer([this](int raum) -> QWidget* { return raum >= 1 && raum <= 9 ? p[raum - 1] : nullptr; });
    Quellzeilen = RasterDerKasse;
}

Tfrm_artikeltransfer::~Tfrm_artikeltransfer() {
    FormClose();
    SetTischSeitenFinderTransfer(nullptr);
}

void Tfrm_artikeltransfer::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    if (!m_gezeigt)
        FormShow();
}

void Tfrm_artikeltransfer::SetOrtsnamen() {
    pc_orte->setCurrentIndex(0);
    if (!m_plan)
        return;
    for (int r = 0; r < 9; ++r) {
        pc_orte->setTabText(r, m_plan->ts_einstellungen->ed_tab[r]->text());
        SetzeFarbe(p[r], m_plan->ts[r]->p->palette().color(QPalette::Window));
    }
}

void Tfrm_artikeltransfer::FormShow() {
    if (m_gezeigt)
        return;
    m_gezeigt = true;
    const bool gross = rg_auswahl->ItemIndex() != 0;
    if (gross && m_plan)
        setGeometry(m_plan->geometry());
    SetOrtsnamen();
    // the plan's positions are pixels of its own client area; small symbols scale them to this dialog
    const double hoehe = m_plan ? m_plan->height() - 40 : 0;
    const double breite = m_plan ? m_plan->width() - 50 : 0;
    const double fy = hoehe > 0 ? p[0]->height() / hoehe : 1.0;
    const double fx = breite > 0 ? p[0]->width() / breite : 1.0;
    try {
        const Tdm_tischeverwaltung dm;
        const QList<TGastroObjektTyp> typen = dm.tbl_tischtypen();
        for (const TGastroObjektZeile& z : dm.tbl_tische()) {
            const int n = z.Tischnummer;
            if (n < 1 || n > kHoechsteTischnummer)
                continue;
            int bild = 0;
            bool gefunden = false;
            for (const TGastroObjektTyp& t : typen)
                if (t.ID_TypNr == z.ID_TypNr) {
                    bild = t.Bild;
                    gefunden = true;
                    break;
                }
            if (!gefunden)
                ShowMessage(kTischtypFehlt);
            const int x = gross ? (z.XPosition < 1 ? 0 : z.XPosition) : int(std::lround(z.XPosition * fx));
            const int y = gross ? (z.YPosition < 1 ? 0 : z.YPosition) : int(std::lround(z.YPosition * fy));
            BaueSymbol(n, z.Ort, x, y, z.ID_TypNr, bild, z.Titel, gross);
        }
    } catch (const std::exception& x) {
        ShowMessage(ExceptionMessage(x));
    }
    if (gross && m_plan)
        setWindowState(m_plan->windowState());
}

void Tfrm_artikeltransfer::BaueSymbol(int n, int ort, int x, int y, int typNr, int bild, const QString& titel, bool gross) {
    // a room outside 1..9 has no page: such an object cannot be chosen here
    if (ort < 1 || ort > 9)
        return;
    if (gross) {
        ttisch* k = ttisch::CreateForTransfer(this, ort);
        TransferKacheln[n] = k;
        if (bild >= 1 && bild <= 9)
            k->imagetisch->setPixmap(im_bild[bild]->pixmap());
        k->move(x, y);
        k->setProperty("Tag", n);
        k->setProperty("Hint", QString());
        k->setCursor(Qt::PointingHandCursor);
        k->installEventFilter(this);
        k->lbl_tischconst->setText(titel);
        k->lbl_tischconst->adjustSize();
        k->lbl_tischnummer->setText(QString::number(n));
        try {
            TTischSummenArt art;
            art.RappenRundung = GastroRappenRundung();
            art.Bruttopreise = Session().CurrentPreisart == 1;
            const TTischKachelStand s = ReadTischKachelStand(n, art, Session().CurrentWaehrungskuerzel);
            k->ZeigeBetrag(s.Text);
            k->Einfaerben(AusTColor(s.Farbe));
        } catch (const std::exception&) {
            // the tile keeps its first look
        }
        k->show();
        return;
    }
    if (TransferSymbole[n])
        return;
    auto* s = new QLabel(QString::number(n), p[ort - 1]);
    s->setObjectName(QStringLiteral("symbol%1").arg(n));
    s->setGeometry(x, y, 35, 45);
    s->setAlignment(Qt::AlignCenter);
    s->setFont(Panel3->font());
    s->setFrameStyle(QFrame::Panel | QFrame::Raised);
    s->setLineWidth(2);
    SetzeFarbe(s, palette().color(QPalette::Button));
    const QString hinweis = TransferHinweis(typNr);
    s->setProperty("Tag", n);
    s->setProperty("Hint", hinweis);
    s->setToolTip(hinweis);
    s->setCursor(Qt::PointingHandCursor);
    s->installEventFilter(this);
    s->show();
    TransferSymbole[n] = s;
}

bool Tfrm_artikeltransfer::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::MouseButtonRelease && static_cast<QMouseEvent*>(event)->button() == Qt::LeftButton) {
        auto* w = qobject_cast<QWidget*>(watched);
        if (w && w->property("Tag").isValid()) {
            Panel3Click(w);
            return true;
        }
    }
    return QDialog::eventFilter(watched, event);
}

void Tfrm_artikeltransfer::Panel3Click(QWidget* symbol) {
    const int ziel = symbol->property("Tag").toInt();
    const QString hinweis = symbol->property("Hint").toString();
    const int quelle = ed_tisch->text().trimmed().toInt();
    if (ziel == quelle) {
        ShowMessage(TransferDenselbenMeldung(hinweis));
        return;
    }
    if (!AskYesNo(TransferFrage(hinweis, ziel)))
        return;
    const QList<TTransferZeile> zeilen = Quellzeilen ? Quellzeilen() : QList<TTransferZeile>();
    pb_transfer->setRange(0, qMax(1, int(zeilen.size())));
    pb_transfer->setValue(0);
    TTransferErgebnis e;
    try {
        e = TransferiereGastroPositionen(quelle, ziel, zeilen, MainDb(), GastroArbeitsplatz(),
                                         [this](int zeile) { pb_transfer->setValue(zeile); });
    } catch (const std::exception& x) {
        // rolled back and logged; the grid shows the lines as they stand now, so the waiter can tick again
        if (frm_barverkauf_g && dm_barverkaeufe_g)
            dm_barverkaeufe_g->Aktualisieren();
        ShowMessage(TransferFehlerMeldung(x));
        return;
    }
    if (!e.Verschoben) {
        ShowMessage(kTischGesperrt);
        return;
    }
    pb_transfer->setValue(pb_transfer->maximum());
    try {
        // the source's remaining lines ticked again (and the moved ones gone from the grid), then the target
        if (frm_barverkauf_g && frm_barverkauf_g->Tischnummer() == quelle)
            frm_barverkauf_g->btn_allesabrechnenClick();
        else
            UpdateAbrechnungsmenge(quelle);
        if (m_plan)
            m_plan->UpdateTischbetrag(ziel);
        else
            UpdateAbrechnungsmenge(ziel);
    } catch (const std::exception& x) {
        ShowMessage(TransferFehlerMeldung(x));
        ProtokolliereFehler(ExceptionMessage(x));
        return;
    }
    accept();
}

void Tfrm_artikeltransfer::FormClose() {
    if (m_geschlossen)
        return;
    m_geschlossen = true;
    for (int n = 1; n <= kHoechsteTischnummer; ++n) {
        delete TransferSymbole[n].data();
        TransferSymbole[n] = nullptr;
        delete TransferKacheln[n].data();
        TransferKacheln[n] = nullptr;
    }
}

void Tfrm_artikeltransfer::done(int r) {
    m_ablage->Save();
    FormClose();
    QDialog::done(r);
}

void Tfrm_artikeltransfer::btn_helpClick() { OpenHelpContext(420); }

void RegisterArtikeltransfer() {
    RegisterFormOpener(QStringLiteral("Tfrm_artikeltransfer"), [](const QString&) {
        Tfrm_barverkauf_g* kasse = frm_barverkauf_g;
        Tfrm_artikeltransfer dialog(frm_tischeverwaltung, kasse);
        if (kasse) {
            dialog.lbl_tisch->setText(QStringLiteral("von ") + kasse->lbl_tischbez->text());
            dialog.ed_tisch->setText(kasse->ed_tischnummer->text());
        }
        dialog.exec();
    });
}
