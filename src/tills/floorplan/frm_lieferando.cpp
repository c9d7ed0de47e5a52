/*
 * Shows one online order in its own window and passes the user's decision on through two
 * callbacks. The constructor copies the order, builds the widgets and fills them, so the caller's
 * order may go away afterwards. FormShow then places the window a step beside the previous one,
 * using a left position shared by these dialogs, and may play a sound. Accepting closes the window
 * only when the accept callback returns no message; rejecting asks first, writes to the log, sends
 * the refusal and closes. The window deletes itself on close, so it has to be created with new.
 */
#include "tills/floorplan/frm_lieferando.h"

#include "core/clock.h"
#include "core/data/protokoll.h"
#include "core/paths.h"
#include "core/prompts.h"
#include "core/ui/controls.h"

#include <QFileInfo>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSoundEffect>
#include <QTableWidget>
#include <QUrl>

namespace {
// Starts one step left of the edge, so the first dialog lands at (-10 + 10) % room = 0.
int g_links = -10;  // the left position of the last dialog, kept for the program run
}

// For a width of 949 the room is 75: the positions run 0, 10 .. 70, then 80 % 75 = 5, 15 and so
// on, so the first wrapped dialog does not cover an earlier one exactly. `bisher` must be at least
// -10, because % keeps the sign of a negative sum.
int NaechsteLieferandoPosition(int bisher, int breite) {
    const int raum = 1024 - breite;
    // a dialog as wide as the screen (or wider) steps nowhere
    if (raum <= 0)
        return 0;
    return (bisher + 10) % raum;
}

Tfrm_lieferando::Tfrm_lieferando(const TOnlineBestellung& bestellung,
                                 std::function<QString(const TOnlineBestellung&, const QString&)> annehmen,
                                 std::function<void(const QString&)> senden, QWidget* parent)
    : QDialog(parent), m_bestellung(bestellung), m_annehmen(std::move(annehmen)), m_senden(std::move(senden)) {
    setObjectName(QStringLiteral("frm_lieferando"));
    setWindowTitle(QStringLiteral("Zustellservice"));
    // The title hint without a close hint gives a title bar with no close button, which leads the
    // user to the accept and reject buttons.
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint);
    setAttribute(Qt::WA_DeleteOnClose);
    resize(949, 700);
    auto* g = new QGridLayout(this);
    auto label = [this](const char* name) {
        auto* l = MakeLabel(this, name, QString());
        l->setTextFormat(Qt::PlainText);  // names and addresses from outside show as typed
        return l;
    };
    lbl_zeit = label("lbl_zeit");
    lbl_lieferandoart = label("lbl_lieferandoart");
    lbl_bestellnummer = label("lbl_bestellnummer");
    lbl_kunden = label("lbl_kunden");
    lbl_adresseninfo = label("lbl_adresseninfo");
    lbl_adresse = label("lbl_adresse");
    lbl_telefon = label("lbl_telefon");
    lbl_zahlungsart = label("lbl_zahlungsart");
    lbl_email = label("lbl_email");
    lbl_email->hide();
    lbl_id = label("lbl_id");
    lbl_id->hide();
    g->addWidget(lbl_zeit, 0, 0);
    g->addWidget(lbl_lieferandoart, 0, 1);
    g->addWidget(lbl_bestellnummer, 1, 0, 1, 2);
    g->addWidget(lbl_kunden, 2, 0, 1, 2);
    g->addWidget(lbl_adresseninfo, 3, 0);
    g->addWidget(lbl_adresse, 3, 1);
    g->addWidget(lbl_telefon, 4, 0, 1, 2);
    g->addWidget(lbl_zahlungsart, 5, 0, 1, 2);
    me_kommentar = new QPlainTextEdit(this);
    me_kommentar->setObjectName(QStringLiteral("me_kommentar"));
    g->addWidget(me_kommentar, 6, 0, 1, 2);
    gr_barverkauf = new QTableWidget(0, 3, this);
    gr_barverkauf->setObjectName(QStringLiteral("gr_barverkauf"));
    gr_barverkauf->setHorizontalHeaderLabels({QStringLiteral("Menge"), QStringLiteral("Artikel"), QStringLiteral("Gesamt")});
    gr_barverkauf->setEditTriggers(QAbstractItemView::NoEditTriggers);
    gr_barverkauf->horizontalHeader()->setStretchLastSection(true);
    g->addWidget(gr_barverkauf, 7, 0, 1, 2);
    g->addWidget(new QLabel(QStringLiteral("Betrag"), this), 8, 0);
    ed_gesamtbetrag = MakeEdit(this, "ed_gesamtbetrag");
    ed_gesamtbetrag->setReadOnly(true);
    g->addWidget(ed_gesamtbetrag, 8, 1);
    // Hidden and in no layout; it holds the header text that btn_10Click builds and hands to the
    // callback.
    me_lieferando = new QPlainTextEdit(this);
    me_lieferando->setObjectName(QStringLiteral("me_lieferando"));
    me_lieferando->hide();

    auto* knoepfe = new QHBoxLayout;
    btn_10 = MakeButton(this, "btn_10", QStringLiteral("Bestellung annehmen"));
    knoepfe->addWidget(btn_10);
    connect(btn_10, &QPushButton::clicked, this, &Tfrm_lieferando::btn_10Click);
    const struct {
        const char* name;
        int tag;
    } zeiten[] = {{"btn_20", 20}, {"btn_30", 30}, {"btn_40", 40}, {"btn_50", 50}, {"btn_60", 60}, {"btn_ueber60", 120}};
    for (const auto& z : zeiten) {
        auto* b = MakeButton(this, z.name, QStringLiteral("%1 Min").arg(z.tag));
        b->setProperty("tag", z.tag);
        knoepfe->addWidget(b);
        connect(b, &QPushButton::clicked, this, &Tfrm_lieferando::btn_10Click);
    }
    btn_ablehnen = MakeButton(this, "btn_ablehnen", QStringLiteral("Bestellung ablehnen"));
    knoepfe->addWidget(btn_ablehnen);
    connect(btn_ablehnen, &QPushButton::clicked, this, &Tfrm_lieferando::btn_ablehnenClick);
    g->addLayout(knoepfe, 9, 0, 1, 2);

    const TOnlineBestellung& b = m_bestellung;
    lbl_zeit->setText(QStringLiteral("Eingegangen: ") + Now().toString(QStringLiteral("HH:mm")));
    lbl_bestellnummer->setText(b.Referenz);
    lbl_id->setText(b.Id);
    lbl_lieferandoart->setText(b.Art);
    lbl_adresseninfo->setText(b.AdressenInfo);
    lbl_kunden->setText(b.Kunde);
    lbl_adresse->setText(b.Adresse);
    lbl_telefon->setText(b.Telefon);
    lbl_email->setText(b.Email);
    lbl_zahlungsart->setText(b.ZahlungsLabel());
    // Without notes the field starts empty. It stays editable, so the user can add or change a
    // comment before accepting.
    if (b.HatNotes)
        me_kommentar->setPlainText(b.Notes);
    // Cents become an amount with two decimals in the user's locale: 1250 shows as 12,50 under a
    // German one.
    ed_gesamtbetrag->setText(QLocale().toString(static_cast<double>(b.BetragCent) / 100.0, 'f', 2));
    gr_barverkauf->setRowCount(static_cast<int>(b.Zeilen.size()));
    for (int i = 0; i < b.Zeilen.size(); ++i) {
        const TBestellVorschauZeile& z = b.Zeilen.at(i);
        gr_barverkauf->setItem(i, 0, new QTableWidgetItem(z.MengenString));
        gr_barverkauf->setItem(i, 1, new QTableWidgetItem(z.Info.isEmpty() ? z.Artikelname : z.Artikelname + QStringLiteral(" ") + z.Info));
        gr_barverkauf->setItem(i, 2, new QTableWidgetItem(z.PreisString));
    }
}

void Tfrm_lieferando::FormShow(bool sound) {
    // The result is stored back so that the next dialog steps on from this one.
    g_links = NaechsteLieferandoPosition(g_links, width());
    move(g_links, 0);
    show();
    const QString datei = ProgramPath(QStringLiteral("Sonstiges/bestellung.wav"));
    if (sound && QFileInfo::exists(datei)) {
        // a machine without sound plays nothing; the order shows all the same
        m_sound = new QSoundEffect(this);
        m_sound->setSource(QUrl::fromLocalFile(datei));
        m_sound->play();
    }
}

void Tfrm_lieferando::btn_10Click() {
    // The comment is read at the click, so the header carries the text as the user left it.
    me_lieferando->setPlainText(LieferandoKopftext(m_bestellung, me_kommentar->toPlainText()));
    // Without an accept callback the message is empty and the dialog simply closes.
    const QString meldung = m_annehmen ? m_annehmen(m_bestellung, me_lieferando->toPlainText()) : QString();
    if (!meldung.isEmpty()) {
        ShowMessage(meldung);
        return;
    }
    close();
}

void Tfrm_lieferando::btn_ablehnenClick() {
    if (MessageDlg(QStringLiteral("Bestellung wirklich ablehnen?"), mtConfirmation, mbYesNo) == mrNo)
        return;
    // Logged before sending, so the refusal is on record even if the callback throws.
    WriteProtokoll(ProtokollText(QStringLiteral("Bestellung ") + m_bestellung.Referenz + QStringLiteral(" wurde abgelehnt!")));
    // The message identifies the order by its Id, while the log line uses the Referenz shown in
    // the dialog; false marks it as rejected.
    if (m_senden)
        m_senden(SetOrderStateNachricht(m_bestellung.Id, false));
    close();
}
