#include "app/programm.h"

#include "app/frm_intro.h"
#include "core/dateischutz.h"
#include "core/exceptions.h"
#include "core/ui/formstorage.h"
#include "core/prompts.h"
#include "core/report/druckerwahl.h"
#include "core/report/report_files.h"
#include "core/report/tabellenbericht.h"
#include "core/secrets.h"
#include "core/session.h"
#include "core/startup.h"
#include "core/ui/application.h"
#include "documents/entry/documents_instances.h"
#include "documents/output/output_instances.h"
#include "exchange/exchange_instances.h"
#include "masterdata/masterdata_instances.h"
#include "purchasing/purchasing_instances.h"
#include "reports/reports_instances.h"
#include "tills/floorplan/restaurant_instances.h"
#include "shell/frm_hauptfenster.h"
#include "shell/hauptfenster_start.h"
#include "shell/shell_instances.h"
#include "tills/layout/layout_instances.h"
#include "tills/restaurant/frm_kellnerlogin.h"
#include "tills/retail/retail_instances.h"

#include <QApplication>
#include <QLibraryInfo>
#include <QLocale>
#include <QProgressBar>
#include <QTimer>
#include <QTranslator>
#include <QWidget>

QStringList EarlyInstanceOrder() {
    return {QStringLiteral("frm_hauptfenster"),    QStringLiteral("frm_intro"),
            QStringLiteral("dm_barverkaeufe"),     QStringLiteral("dm_upgrade"),
            QStringLiteral("dm_tischeverwaltung"), QStringLiteral("dm_barverkaeufe_g"),
            QStringLiteral("dm_briefe"),           QStringLiteral("dm_inventur"),
            QStringLiteral("frm_virtual"),         QStringLiteral("frm_leistungszeitraum"),
            QStringLiteral("frm_exportweinbau")};
}

QStringList SplashInstanceOrder() {
    return {QStringLiteral("dm_datenbank"),
            QStringLiteral("frm_einstellungen"),
            QStringLiteral("frm_auswahlfenster"),
            QStringLiteral("dm_lieferscheine"),
            QStringLiteral("dm_rechnungen"),
            QStringLiteral("dm_auftraege"),
            QStringLiteral("frm_artikelpositionen"),
            QStringLiteral("dm_angebote"),
            QString(),
            QStringLiteral("dm_probefaktura"),
            QStringLiteral("dm_lieferscheine_vorschau"),
            QStringLiteral("dm_rechnung_vorschau"),
            QStringLiteral("dm_auftrag_vorschau"),
            QStringLiteral("dm_bestellungen"),
            QStringLiteral("dm_bestellungen_vorschau"),
            QStringLiteral("frm_groessenauswahl"),
            QStringLiteral("frm_ArtikelEtiketten"),
            QStringLiteral("frm_seriennummerwahl"),
            QStringLiteral("frm_zahlungsart"),
            QStringLiteral("frm_waagegewicht"),
            QStringLiteral("frm_artikelliste")};
}

void RegisterAllInstances() {
    // The single instances register their factories where they are defined; the subsystems add the
    // openers of their forms here.
    RegisterTabellenberichte();
    RegisterShellInstances();
    RegisterMasterdataInstances();
    RegisterDocumentsInstances();
    RegisterOutputInstances();
    RegisterPurchasingInstances();
    RegisterExchangeInstances();
    RegisterReportsInstances();
    RegisterRetailInstances();
    RegisterLayoutInstances();
    RegisterKellnerlogin();
    RegisterRestaurantInstances();
}

static const QString kDruckerMeldung = QStringLiteral("Das Programm benötigt einen Drucker damit es funktionieren kann!\r") +
                                       kDruckerEinrichten;

bool CreateStartupInstances(const std::function<void()>& splashStart, const std::function<void(int)>& progress) {
    for (const QString& name : EarlyInstanceOrder()) {
        if (name == QLatin1String("dm_barverkaeufe")) {
            try {
                CreateRegisteredInstance(name);
            } catch (const std::exception&) {
                ShowMessage(kDruckerMeldung);
                return false;
            }
            continue;
        }
        CreateRegisteredInstance(name);
    }
    if (splashStart)
        splashStart();
    const QStringList splash = SplashInstanceOrder();
    for (int i = 0; i < splash.size(); ++i) {
        if (!splash.at(i).isEmpty())
            CreateRegisteredInstance(splash.at(i));
        if (progress)
            progress(i + 1);
    }
    return true;
}

void ConfigureApplication() {
    QApplication::setApplicationName(QStringLiteral("RudadaVidezad"));
    QApplication::setOrganizationName(QStringLiteral("RudadaVidezad"));
    const QLocale system = QLocale::system();
    QLocale::setDefault(system.language() == QLocale::German ? system : QLocale(QLocale::German, QLocale::Germany));
    // The toolkit's own dialogs and buttons (colours, files, printing, "Abbrechen") speak German as well.
    auto* toolkit = new QTranslator(qApp);
    if (toolkit->load(QLocale(QLocale::German), QStringLiteral("qtbase"), QStringLiteral("_"), QLibraryInfo::path(QLibraryInfo::TranslationsPath)))
        QCoreApplication::installTranslator(toolkit);
    else
        delete toolkit;
}

int RunProgram(int argc, char** argv) {
    SchuetzeNeueDateien();
    TApplication app(argc, argv);
    ConfigureApplication();

    TSingleInstance single;
    if (!single.Acquire()) {
        ShowMessage(QStringLiteral("Programm läuft bereits !"));
        return 1;
    }

    Session().CommandLineIniMode = IsPortableModeArgument(QApplication::arguments());
    // Every stored secret is known before anything can be logged, also those of settings not in use.
    RegisterStoredSecrets();

    // A program folder made by hand, or a new one, gets the report templates the program ships.
    InstallShippedReports();

    RegisterAllInstances();
    const bool ok = CreateStartupInstances(
        [] {
            if (!frm_intro)
                return;
            frm_intro->pb_1->setMaximum(21);
            frm_intro->show();
            frm_intro->repaint();
        },
        [](int position) {
            if (frm_intro)
                frm_intro->SetProgress(position);
        });
    if (frm_intro) {
        frm_intro->hide();
        delete frm_intro;
    }
    if (!ok)
        return 1;

    // A smoke run (packaging checks, start-up tests) creates everything, shows the main window, enters the
    // message loop once and ends; it skips the interactive start-up (connection, login, first run).
    // RUDADAVIDEZAD_SMOKE=2 runs the start-up, opens the settings form beside the main window and closes the
    // main window a second later, as a user ending the program with a form still open does (close tests, the
    // place the window keeps from start to start).
    const int smokeMode = qEnvironmentVariableIntValue("RUDADAVIDEZAD_SMOKE");
    const bool smoke = smokeMode == 1;
    auto* mainWindow = qobject_cast<Tfrm_hauptfenster*>(Instance(QStringLiteral("frm_hauptfenster")));
    if (mainWindow) {
        // Closing the main window ends the run, also with other forms still open.
        QObject::connect(mainWindow, &Tfrm_hauptfenster::ProgrammEnde, &app, &QCoreApplication::quit, Qt::QueuedConnection);
        if (!smoke)
            mainWindow->OnFirstShow = [smokeMode](Tfrm_hauptfenster* w) {
                ApplyStartErgebnis(w, RunHauptfensterStart(w));
                if (smokeMode == 2) {
                    OpenRegisteredForm(QStringLiteral("Tfrm_einstellungen"), QStringLiteral("ts_sonstiges"));
                    // closed a moment later, as a user would: a window manager has framed the window meanwhile
                    QTimer::singleShot(1000, w, &QWidget::close);
                }
            };
        mainWindow->show();
    }
    if (smoke)
        QTimer::singleShot(0, &app, &QCoreApplication::quit);
    const int rc = QApplication::exec();
    // The registry owns the start-up instances: they go, in reverse order, while the application lives.
    DestroyInstances();
    return rc;
}
