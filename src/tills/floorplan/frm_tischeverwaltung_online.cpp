// The floor plan's online orders: the connection to the ordering hub with its keep-alive, the dispatch of the
// hub's messages, the delivery dialog and the app orders booked onto their tables. The messages, the checks
// and the booking are widget-free (onlinebestellung.h); here they meet the socket, the plan and the till.

#include "core/clock.h"
#include "core/data/protokoll.h"
#include "core/exceptions.h"
#include "core/paths.h"
#include "core/prompts.h"
#include "core/rules/utils.h"
#include "core/secrets.h"
#include "core/session.h"
#include "core/ui/controls.h"
#include "core/ui/formstorage.h"
#include "tills/floorplan/frm_lieferando.h"
#include "tills/floorplan/frm_tischeverwaltung.h"
#include "tills/floorplan/seite_lieferservice.h"
#include "tills/floorplan/seite_tischeinstellungen.h"
#include "tills/rules/gastrotisch.h"
#include "tills/restaurant/frm_barverkauf_g.h"
#include "tills/rules/gastrorechnung.h"
#include "tills/rules/gastrorunde.h"

#include <QCheckBox>
#include <QFile>
#include <QFrame>
#include <QLayout>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSaveFile>
#include <QSpinBox>
#include <QSslConfiguration>
#include <QTimer>
#include <QUrlQuery>
#include <QWebSocket>

namespace {

// "DD-MM-YYYY HH:MM:SS", the head of every line of "LogMergePort.log"
QString LogZeit() { return Now().toString(QStringLiteral("dd-MM-yyyy HH:mm:ss")); }

void Log(const QString& text) { WriteMergePortLog(LogZeit() + QLatin1Char(':') + text); }

// An order or answer of the hub kept as the last of its kind in the program folder; it names guests, so only
// the account that runs the program reads it. Errors are swallowed: the file is for looking at only.
void SpeichereNachricht(const QString& datei, const QString& text) {
    const QString pfad = ProgramPath(datei);
    QSaveFile f(pfad);
    if (!f.open(QIODevice::WriteOnly))
        return;
    f.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    f.write(text.toUtf8());
    if (f.commit())
        MakePrivate(pfad);
}

// The till's round settings for a round closed outside it; the defaults when the till is not made yet.
TRundenEinstellungen RundenEinstellungen() {
    TRundenEinstellungen e;
    if (Tfrm_barverkauf_g* kasse = frm_barverkauf_g) {
        e = kasse->RundenOptionen;
        e.Drucker = kasse->Drucker;
    }
    // an online order is a guest's with VAT, eaten in or delivered as the lines say
    e.SummenArt.MitMwst = true;
    e.SummenArt.RappenRundung = GastroRappenRundung();
    e.SummenArt.Bruttopreise = Session().CurrentPreisart == 1;
    return e;
}

}  // namespace

void Tfrm_tischeverwaltung::BaueOnline() {
    ts_lieferservice = new TLieferserviceSeite;
    ts_einstellungen->SetzeSeite(ts_lieferservice);
    m_ablage->StoredProps << TLieferserviceSeite::GespeicherteWerte();
    ts_lieferservice->LadeToken();

    sc_mergeport = new QWebSocket(QString(), QWebSocketProtocol::VersionLatest, this);
    sc_mergeport->setObjectName(QStringLiteral("sc_mergeport"));
    // an order is at most a megabyte; a message far beyond it ends the connection, which the keep-alive restores
    sc_mergeport->setMaxAllowedIncomingMessageSize(16 * 1024 * 1024);
    connect(sc_mergeport, &QWebSocket::connected, this, &Tfrm_tischeverwaltung::sc_mergeportConnected);
    connect(sc_mergeport, &QWebSocket::disconnected, this, &Tfrm_tischeverwaltung::sc_mergeportDisconnected);
    connect(sc_mergeport, qOverload<QAbstractSocket::SocketError>(&QWebSocket::error), this, [this](QAbstractSocket::SocketError) { sc_mergeportError(sc_mergeport->errorString()); });
    connect(sc_mergeport, &QWebSocket::sslErrors, this, [this](const QList<QSslError>& fehler) {
        // the hub's certificate is checked as any server's: a failed check ends the connection attempt
        QStringList texte;
        for (const QSslError& f : fehler)
            texte << f.errorString();
        sc_mergeportError(QStringLiteral("SSL: ") + texte.join(QStringLiteral("; ")));
    });
    connect(sc_mergeport, &QWebSocket::textFrameReceived, this, &Tfrm_tischeverwaltung::sc_mergeportDataIn);

    ti_lieferando = new QTimer(this);
    ti_lieferando->setObjectName(QStringLiteral("ti_lieferando"));
    ti_lieferando->setInterval(60000);
    connect(ti_lieferando, &QTimer::timeout, this, &Tfrm_tischeverwaltung::ti_lieferandoTimer);

    btn_lieferando = MakeButton(pnl_rechts0, "btn_lieferando", QString());
    btn_lieferando->hide();
    if (pnl_rechts0->layout())
        pnl_rechts0->layout()->addWidget(btn_lieferando);
    me_test = ts_lieferservice->me_test;
    btn_appatini = MakeButton(this, "btn_appatini", QStringLiteral("Appatini"));
    btn_appatini->hide();
    btn_artikelaktualisieren = MakeButton(this, "btn_artikelaktualisieren", QStringLiteral("Artikel hochladen bzw. aktualisieren"));
    btn_artikelaktualisieren->hide();
    btn_artikeldeaktivieren = MakeButton(this, "btn_artikeldeaktivieren", QStringLiteral("Artikel deaktivieren"));
    btn_artikeldeaktivieren->hide();
    ed_posartikel = MakeEdit(this, "ed_posartikel");
    ed_posartikel->hide();
    connect(btn_appatini, &QPushButton::clicked, this, &Tfrm_tischeverwaltung::btn_appatiniClick);
    connect(btn_artikelaktualisieren, &QPushButton::clicked, this, &Tfrm_tischeverwaltung::btn_artikelaktualisierenClick);
    connect(btn_artikeldeaktivieren, &QPushButton::clicked, this, &Tfrm_tischeverwaltung::btn_artikeldeaktivierenClick);

    OnlineAbrechnen = [this](const TOnlineAbrechnung& a) {
        TGastroAbrechnungsOptionen o;
        TGastroDruckerRollen drucker;
        if (Tfrm_barverkauf_g* kasse = frm_barverkauf_g) {
            o = kasse->AbrechnungsOptionen;
            drucker = kasse->Drucker;
        }
        TResult r;
        SaveGastroRechnung(0, 0, Session().CurrentFirma, a.Tischnummer, 1, 1, a.Zahlungsart, a.Tischbezeichnung, Session().CurrentUser, true,
                           ts_lieferservice->ed_anzahl_lieferando->value(), drucker.GetDruckerRechnung(), drucker.GetPapierRechnung(),
                           drucker.GetZufuhrRechnung(), false, o.cb_statistik, o.ed_lagerort.trimmed().toInt(), false, 2, false,
                           RundenZeitStempelText(Now()), o.sw_kassensichv ? o.ed_kassenID2 : o.ed_kassenID, false, r);
        // the checkout records its own errors; the log names the table
        if (!r.Ok)
            Log(QStringLiteral(" Rechnung Tisch %1: ").arg(a.Tischnummer) + r.Fehlertext);
    };
    LieferandoZeigen = [this](Tfrm_lieferando* dialog) {
        dialog->FormShow(ts_lieferservice->cb_soundabspielen->isChecked());
    };
}

int Tfrm_tischeverwaltung::Anbindung() const { return ts_lieferservice ? ts_lieferservice->rg_mergeport->ItemIndex() : 0; }

QUrl Tfrm_tischeverwaltung::MergePortUrl() const {
    QString host = ts_lieferservice->ed_mergeporthost->text().trimmed();
    if (host.isEmpty())
        host = kMergePortHost;
    QUrl url(QStringLiteral("wss://") + host + QStringLiteral("/v4"));
    QUrlQuery abfrage;
    abfrage.addQueryItem(QStringLiteral("accesstoken"), QString::fromLatin1(QUrl::toPercentEncoding(ReadSecret(kMergePortTokenKey).trimmed())));
    url.setQuery(abfrage);
    return url;
}

void Tfrm_tischeverwaltung::OnlineVerbinden() {
    if (sc_mergeport->state() == QAbstractSocket::ConnectedState || sc_mergeport->state() == QAbstractSocket::ConnectingState)
        return;
    QSslConfiguration ssl = QSslConfiguration::defaultConfiguration();
    const QString ca = ts_lieferservice->ed_mergeportca->text().trimmed();
    if (!ca.isEmpty()) {
        QList<QSslCertificate> zertifikate = ssl.caCertificates();
        zertifikate << QSslCertificate::fromPath(ca, QSsl::Pem);
        ssl.setCaCertificates(zertifikate);
    }
    sc_mergeport->setSslConfiguration(ssl);
    sc_mergeport->open(MergePortUrl());
    ti_lieferando->start();
}

void Tfrm_tischeverwaltung::OnlineTrennen() {
    ti_lieferando->stop();
    if (sc_mergeport->state() != QAbstractSocket::UnconnectedState)
        sc_mergeport->close();
}

void Tfrm_tischeverwaltung::MergePortSenden(const QString& text) {
    if (sc_mergeport->state() != QAbstractSocket::ConnectedState) {
        Log(QStringLiteral("MergeportError: nicht verbunden, nicht gesendet: ") + text.left(80));
        return;
    }
    sc_mergeport->sendTextMessage(text);
}

void Tfrm_tischeverwaltung::sc_mergeportConnected() {
    MergePortInputBuffer.Leeren();
    btn_lieferando->setVisible(true);
    m_onlineFehlerGezeigt = false;
}

void Tfrm_tischeverwaltung::sc_mergeportDisconnected() {
    btn_lieferando->setVisible(false);
    Log(QStringLiteral("StatusCode: %1 %2").arg(static_cast<int>(sc_mergeport->closeCode())).arg(sc_mergeport->closeReason()));
}

void Tfrm_tischeverwaltung::sc_mergeportError(const QString& fehler) {
    const QString text = QStringLiteral("MergeportError: [") + QString::number(static_cast<int>(sc_mergeport->error())) +
                         QStringLiteral("] ") + fehler;
    WriteProtokoll(ProtokollText(text));
    Log(text);
    // Said once per outage: no orders arrive until the keep-alive has the link back (within a minute).
    if (m_onlineFehlerGezeigt)
        return;
    m_onlineFehlerGezeigt = true;
    ShowMessage(text + QStringLiteral("\r\rBis die Verbindung wieder steht, kommen keine Online-Bestellungen an. "
                                      "Die Verbindung wird jede Minute neu versucht."));
}

void Tfrm_tischeverwaltung::ti_lieferandoTimer() {
    if (sc_mergeport->state() == QAbstractSocket::UnconnectedState) {
        OnlineVerbinden();
        return;  // the keep-alive goes out with the next tick, once the link is up
    }
    if (sc_mergeport->state() == QAbstractSocket::ConnectedState)
        sc_mergeport->sendTextMessage(KeepAliveNachricht());
}

void Tfrm_tischeverwaltung::sc_mergeportDataIn(const QString& text, bool letztes) {
    const bool fertig = MergePortInputBuffer.Fragment(text, letztes);
    // the size only: a fragment may name guests
    WriteMergePortLog(LogZeit() + QStringLiteral(": Text:[%1 Zeichen]").arg(text.size()));
    if (!fertig)
        return;
    const TMergePortNachricht n = MergePortInputBuffer.Nachricht();
    if (!n.Gueltig) {
        const QString meldung = QStringLiteral("MergeportError: ") + MergePortLogText(n);
        WriteProtokoll(ProtokollText(meldung));
        Log(meldung);
        return;
    }
    Log(QLatin1Char(' ') + MergePortLogText(n));
    if (n.Code > 200) {
        const QString text = QStringLiteral("Fehler DataIn Code=[") + QString::number(n.Code) + QStringLiteral("] Action:") + n.Aktion +
                             QLatin1Char(' ') + n.Meldung;
        WriteProtokoll(ProtokollText(text));
        WriteMergePortLog(LogZeit() + QLatin1Char(' ') + text);
        return;
    }
    if (n.Aktion == QLatin1String("SetPosItems")) {
        btn_artikelaktualisieren->setEnabled(true);
        btn_artikeldeaktivieren->setEnabled(true);
        Log(QStringLiteral(" Artikel hochgeladen/aktualisiert/deaktiviert"));
    } else if (n.Aktion == QLatin1String("SetOrderState")) {
        me_test->setPlainText(n.Text);
        if (Anbindung() == anLieferando)
            SpeichereNachricht(QStringLiteral("LieferandoOrderState.json"), n.Text);
        else if (Anbindung() == anAppatini)
            SpeichereNachricht(QStringLiteral("AppatiniOrderState.json"), n.Text);
    }
    if (IstNeueBestellung(n.Aktion)) {
        if (Anbindung() == anLieferando)
            LieferandoAktion(n);
        else if (Anbindung() == anAppatini)
            AppatiniAktion(n);
    }
}

void Tfrm_tischeverwaltung::LieferandoAktion(const TMergePortNachricht& n) {
    me_test->setPlainText(n.Text);
    SpeichereNachricht(QStringLiteral("LieferandoOrder.json"), n.Text);
    const TOnlineBestellung b = LeseOnlineBestellung(n.Objekt, anLieferando);
    if (!b.Fehler.isEmpty() || b.Id.trimmed().isEmpty()) {
        // an order that cannot be read whole cannot be shown: the hub hears no, the log says why
        const QString meldung = QStringLiteral("MergeportError: Lieferando Order:") + n.OrderID.left(100) +
                                QStringLiteral(" verworfen: ") + (b.Fehler.isEmpty() ? QStringLiteral("ohne id") : b.Fehler);
        WriteProtokoll(ProtokollText(meldung));
        Log(meldung);
        if (!b.Id.trimmed().isEmpty())
            MergePortSenden(SetOrderStateNachricht(b.Id, false));
        return;
    }
    auto* dialog = new Tfrm_lieferando(
        b, [this](const TOnlineBestellung& bestellung, const QString& kopf) { return LieferandoAnnehmen(bestellung, kopf); },
        [this](const QString& text) { MergePortSenden(text); }, this);
    if (LieferandoZeigen)
        LieferandoZeigen(dialog);
}

QString Tfrm_tischeverwaltung::LieferandoAnnehmen(const TOnlineBestellung& b, const QString& kopftext) {
    const QString fehler = PruefeOnlineBestellung(b, anLieferando);
    if (!fehler.isEmpty()) {
        QString protokoll = fehler;
        if (protokoll.endsWith(QLatin1Char('!')) && protokoll.startsWith(QLatin1String("Artikelnummer")))
            protokoll.chop(1), protokoll += QLatin1Char('.');
        WriteProtokoll(ProtokollText(protokoll));
        return fehler;
    }
    TOnlineBuchung buchung;
    try {
        buchung = BucheOnlineBestellung(b, anLieferando, kopftext, Now());
    } catch (const std::exception& x) {
        WriteProtokoll(ProtokollText(QStringLiteral("Lieferando Bestellung ") + b.Referenz + QStringLiteral(": ") + ExceptionMessage(x)));
        return ExceptionMessage(x);
    }
    // the hub hears yes only once the lines are stored
    MergePortSenden(SetOrderStateNachricht(b.Id, true));
    if (buchung.SchonGebucht)
        return QString();
    try {
        TRundenAbschluss abschluss;
        const TRundenErgebnis r = abschluss.Schliessen(LieferTischnummer, buchung.Runde, RundenEinstellungen());
        for (const QString& t : r.NichtGedruckt)
            Log(QLatin1Char(' ') + t);
    } catch (const std::exception& x) {
        WriteProtokoll(ProtokollText(QStringLiteral("Lieferando Bestellung ") + b.Referenz + QStringLiteral(": ") + ExceptionMessage(x)));
    }
    OnlineAbrechnung(TOnlineAbrechnung{LieferTischnummer, OnlineZahlungsart(b), QStringLiteral("Lieferservice"), QString()});
    return QString();
}

void Tfrm_tischeverwaltung::OnlineAbrechnung(const TOnlineAbrechnung& a) {
    const QString gescheitert = a.Tischnummer == LieferTischnummer ? QStringLiteral("Rechnungsdruck Lieferando gescheitert")
                                                                   : QStringLiteral("Rechnungsdruck Appatini gescheitert");
    const auto abrechnen = OnlineAbrechnen;
    const QPointer<Tfrm_tischeverwaltung> plan = this;
    // a checkout running for another table is waited for from the event loop, never in a loop here
    NachGastroRechnung(gescheitert, [a, abrechnen, plan] {
        if (!a.Runde.isEmpty())
            NurRundeZurAbrechnung(a.Tischnummer, a.Runde);
        if (abrechnen)
            abrechnen(a);
        // the tile shows what is left, every line ticked again
        if (plan)
            plan->UpdateTischbetrag(a.Tischnummer);
        else if (!a.Runde.isEmpty())
            UpdateAbrechnungsmenge(a.Tischnummer);
    });
}

void Tfrm_tischeverwaltung::AppatiniAktion(const TMergePortNachricht& n) {
    if (!n.Text.contains(QLatin1String("\"inHouseOrderingInfo\""))) {
        Log(QStringLiteral("MergeportError:inHouseOrderingInfo= Tischnummer nicht gefunden:") + MergePortLogText(n));
        if (!n.OrderID.trimmed().isEmpty())
            MergePortSenden(SetOrderStateNachricht(n.OrderID, false));
        return;
    }
    me_test->setPlainText(n.Text);
    SpeichereNachricht(QStringLiteral("AppatiniOrder.json"), n.Text);
    const TOnlineBestellung b = LeseOnlineBestellung(n.Objekt, anAppatini);
    // checked whole before anything is booked; a refused order is answered no and logged, as nobody watches
    const QString fehler = PruefeOnlineBestellung(b, anAppatini);
    if (!fehler.isEmpty()) {
        const QString meldung = QStringLiteral("MergeportError: Appatini Order:") + n.OrderID.left(100) + QStringLiteral(" abgelehnt: ") + fehler;
        WriteProtokoll(ProtokollText(fehler == kKeineGueltigeTischnummer ? fehler : meldung));
        Log(meldung);
        if (!b.Id.trimmed().isEmpty())
            MergePortSenden(SetOrderStateNachricht(b.Id, false));
        return;
    }
    TOnlineBuchung buchung;
    try {
        buchung = BucheOnlineBestellung(b, anAppatini, AppatiniNotiz(b), Now());
    } catch (const std::exception& x) {
        // not booked and not answered: the hub may send it again
        const QString meldung = QStringLiteral("MergeportError: Appatini Order:") + b.Id.left(100) + QStringLiteral(" nicht gebucht: ") +
                                ExceptionMessage(x);
        WriteProtokoll(ProtokollText(meldung));
        Log(meldung);
        return;
    }
    MergePortSenden(SetOrderStateNachricht(b.Id, true));
    if (buchung.SchonGebucht)
        return;
    const int tisch = buchung.Tischnummer;
    try {
        TRundenAbschluss abschluss;
        const TRundenErgebnis r = abschluss.Schliessen(tisch, buchung.Runde, RundenEinstellungen());
        for (const QString& t : r.NichtGedruckt)
            Log(QLatin1Char(' ') + t);
    } catch (const std::exception& x) {
        WriteProtokoll(ProtokollText(QStringLiteral("Appatini Tisch %1: ").arg(tisch) + ExceptionMessage(x)));
    }
    if (AppBestellungSofortAbrechnen(b)) {
        TGastroObjektDaten d;
        ReadGastroObjektDaten(tisch, d);
        OnlineAbrechnung(TOnlineAbrechnung{tisch, 1, QString(d.Titel + QStringLiteral(" (Appatini)")).left(50), buchung.Runde});
    } else {
        UpdateTischbetrag(tisch);
    }
}

void Tfrm_tischeverwaltung::btn_appatiniClick() {
    QFile f(ProgramPath(QStringLiteral("AppatiniOrderX.json")));
    if (!f.open(QIODevice::ReadOnly))
        return;
    const QByteArray daten = f.read(kMaxOnlineNachrichtZeichen * 4 + 1);
    MergePortInputBuffer.Leeren();
    const TMergePortNachricht n = LeseMergePortNachricht(QString::fromUtf8(daten));
    if (!n.Gueltig) {
        Log(QStringLiteral("MergeportError: ") + MergePortLogText(n));
        return;
    }
    AppatiniAktion(n);
}

namespace {
void ArtikelSenden(Tfrm_tischeverwaltung& plan, QPushButton* knopf, bool aktiv) {
    const TPosArtikelSuche a = LesePosArtikel(plan.ed_posartikel->text().trimmed());
    if (!a.Gefunden)
        return;
    plan.MergePortSenden(SetPosItemsNachricht(a.Artikel, aktiv));
    knopf->setEnabled(false);
}
}  // namespace

void Tfrm_tischeverwaltung::btn_artikelaktualisierenClick() { ArtikelSenden(*this, btn_artikelaktualisieren, true); }

void Tfrm_tischeverwaltung::btn_artikeldeaktivierenClick() { ArtikelSenden(*this, btn_artikeldeaktivieren, false); }
