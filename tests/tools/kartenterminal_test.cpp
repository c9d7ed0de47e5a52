// The card-terminal stand-in, run through the program's runner with its request in the program's own
// settings store (native store and portable "Einstellungen.ini").

#include "werkzeugtest.h"

#include "core/rules/utils.h"
#include "core/settingsstore.h"

#include <QProcess>
#include <QSettings>
#include <gtest/gtest.h>

namespace {

// Names the executable in the tool folder as well as the journal and the control file beside it.
const QString kProgramm = QStringLiteral("Kartenterminal");

// One request as name and value pairs. A map lets a test overwrite or drop single values of an
// otherwise complete request.
struct TAnfrage {
    QMap<QString, QVariant> werte;
};

// A complete payment request over the LAN. The amount is in cents: 1234 comes back in the texts as
// "12,34". Tests that need another function, a serial port or a missing value start from this one
// and change it.
TAnfrage Zahlung(int betrag) {
    return {{{QStringLiteral("Funktion"), 0},
             {QStringLiteral("Betrag"), betrag},
             {QStringLiteral("COM"), QStringLiteral("LAN")},
             {QStringLiteral("IP"), QStringLiteral("192.168.10.20")},
             {QStringLiteral("Port"), 22000},
             {QStringLiteral("KasseNr"), 1},
             {QStringLiteral("Kassedruck"), 1}}};
}

// The till's side of the exchange, in the native store or, portable, in "Einstellungen.ini".
class TKasse {
protected:
    // Chooses the store for the whole test. It stays false in KartenterminalNativ and is set from
    // the parameter, before the test body, in Kartenterminal.
    bool portabel = false;
    bool Portabel() const { return portabel; }
    QString Ini() const { return ordner.Datei(QStringLiteral("Einstellungen.ini")); }

    // Opens the store anew on every call, with the group already entered, so callers use bare
    // names such as "Betrag". The caller owns the object, and it closes when the pointer goes out
    // of scope.
    std::unique_ptr<QSettings> Speicher() const {
        auto speicher = OpenSettingsStore(!Portabel(), Portabel() ? Ini() : QString());
        speicher->beginGroup(QStringLiteral("ZOZ/ZVT"));
        return speicher;
    }

    void Schreiben(const TAnfrage& anfrage) const {
        auto speicher = Speicher();
        // An empty key removes everything in the current group, here "ZOZ/ZVT". Without this,
        // ErgebnisText or Drucktext of an earlier run could satisfy a check on the next one.
        speicher->remove(QString());
        for (auto it = anfrage.werte.cbegin(); it != anfrage.werte.cend(); ++it)
            speicher->setValue(it.key(), it.value());
        // The request is read by another process, so it has to be written out before that process
        // starts.
        speicher->sync();
    }

    // A name that is not in the store gives an empty string, which is how the tests see that no
    // Drucktext was written.
    QString Wert(const QString& name) const { return Speicher()->value(name).toString(); }

    // Adds the path of the ini file only in portable mode, so that the program finds the same
    // store as the test. The member hides the free function of the same name, which is why Lauf
    // writes ::Umgebung for the one that builds the process environment.
    QMap<QString, QString> Umgebung(QMap<QString, QString> schalter = {}) const {
        if (Portabel())
            schalter.insert(QStringLiteral("RV_ZVT_EINSTELLUNGEN"), Ini());
        return schalter;
    }

    // Runs the program to its end and returns the runner's code: the program's exit code, or -1
    // when it crashed or could not start.
    int Lauf(const QMap<QString, QString>& schalter = {}) const {
        return ExecuteAndWait(ordner.Datei(kProgramm), {}, ::Umgebung(Umgebung(schalter)));
    }

    // One entry per line. Empty parts are skipped, since the line break after the last entry would
    // otherwise count as one more.
    QStringList Journal() const {
        return QString::fromUtf8(ordner.Lesen(QStringLiteral("Kartenterminal.journal"))).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    }
    // Counts the runs that really charged the card. The semicolons on both sides make the search
    // match the whole field and not a part of a longer value.
    qsizetype Belastungen() const { return Journal().filter(QStringLiteral(";Ergebnis=belastet;")).size(); }

    TWerkzeugOrdner ordner{{kProgramm}};
};

class Kartenterminal : public ::testing::TestWithParam<bool>, public TKasse {
protected:
    void SetUp() override { portabel = GetParam(); }
};

// Tests that need only the native store. They may call the runner without any environment, because
// no ini path has to be passed on.
class KartenterminalNativ : public ::testing::Test, public TKasse {};

TEST_P(Kartenterminal, PaymentChargesOnceAndAnswersInTheStore) {
    Schreiben(Zahlung(1234));
    EXPECT_EQ(Lauf(), 0);
    EXPECT_TRUE(Wert(QStringLiteral("ErgebnisText")).contains(QStringLiteral("12,34")));
    const QString druck = Wert(QStringLiteral("Drucktext"));
    EXPECT_TRUE(druck.contains(QStringLiteral("EUR 12,34"))) << druck.toStdString();
    EXPECT_TRUE(druck.contains(QStringLiteral("192.168.10.20:22000")));
    const QStringList journal = Journal();
    // Has to be fatal, as first() below needs an entry. It also shows that one run journals
    // exactly once.
    ASSERT_EQ(journal.size(), 1);
    EXPECT_TRUE(journal.first().contains(QStringLiteral(";Funktion=0;Betrag=1234;COM=LAN;")));
    EXPECT_EQ(Belastungen(), 1);
    // The request values stay as the till wrote them.
    EXPECT_EQ(Wert(QStringLiteral("Betrag")), QStringLiteral("1234"));
}

// Runs each row against both stores. The exit code alone does not tell whether money moved:
// "Fehlertext mit Code 0" ends with 0 like a payment, yet charges nothing, so text and journal are
// checked as well.
TEST_P(Kartenterminal, SwitchesDeclineFailOrEndTheDay) {
    struct Fall {
        const char* name;
        QMap<QString, QString> schalter;
        TAnfrage anfrage;
        int code;
        const char* text;  // part of ErgebnisText
        bool belastet;
    };
    TAnfrage kassenschnitt = Zahlung(0);
    // Turns the payment into an end-of-day request. The amount of 777 set next must be ignored,
    // neither charged nor changed.
    kassenschnitt.werte[QStringLiteral("Funktion")] = 2;
    kassenschnitt.werte[QStringLiteral("Betrag")] = 777;  // left from an earlier payment
    const Fall faelle[] = {
        {"Ablehnung", {{QStringLiteral("RV_ZVT_ERGEBNIS"), QStringLiteral("abgelehnt")}}, Zahlung(1234), 1, "Karte abgelehnt", false},
        {"Ablehnung mit Code und Text",
         {{QStringLiteral("RV_ZVT_ERGEBNIS"), QStringLiteral("abgelehnt")}, {QStringLiteral("RV_ZVT_ABLEHNUNGSCODE"), QStringLiteral("5")},
          {QStringLiteral("RV_ZVT_TEXT"), QStringLiteral("Limit überschritten")}},
         Zahlung(50000), 5, "Limit überschritten", false},
        {"Fehlertext mit Code 0", {{QStringLiteral("RV_ZVT_ERGEBNIS"), QStringLiteral("fehlertext")}}, Zahlung(1234), 0,
         "Terminalfehler", false},
        {"Kassenschnitt", {}, kassenschnitt, 0, "Kassenschnitt", false},
        {"Betrag negativ", {}, Zahlung(-500), 2, "Betrag", false},
        {"Betrag 0", {}, Zahlung(0), 2, "Betrag", false},
    };
    for (const Fall& fall : faelle) {
        SCOPED_TRACE(fall.name);
        // Each row expects exactly one entry, so the journal has to start empty. Before the first
        // row there is no file and remove() fails, which the second condition accepts.
        ASSERT_TRUE(QFile::remove(ordner.Datei(QStringLiteral("Kartenterminal.journal"))) ||
                    !QFile::exists(ordner.Datei(QStringLiteral("Kartenterminal.journal"))));
        Schreiben(fall.anfrage);
        EXPECT_EQ(Lauf(fall.schalter), fall.code);
        EXPECT_TRUE(Wert(QStringLiteral("ErgebnisText")).contains(QString::fromUtf8(fall.text)))
            << Wert(QStringLiteral("ErgebnisText")).toStdString();
        EXPECT_EQ(Belastungen(), fall.belastet ? 1 : 0);
        EXPECT_EQ(Journal().size(), 1);
        // A payment that was declined or refused must leave no receipt text. The end-of-day is
        // left out of this check.
        if (fall.anfrage.werte.value(QStringLiteral("Funktion")).toInt() == 0) {
            EXPECT_TRUE(Wert(QStringLiteral("Drucktext")).isEmpty());
        }
    }
    // The end-of-day leaves the amount of the last payment where it was, and journals none.
    Schreiben(kassenschnitt);
    EXPECT_EQ(Lauf(), 0);
    EXPECT_EQ(Wert(QStringLiteral("Betrag")), QStringLiteral("777"));
    // The journal still holds the entry of the last row, so last() is needed to pick the one from
    // this run.
    EXPECT_FALSE(Journal().last().contains(QStringLiteral("Betrag=")));
    EXPECT_TRUE(Journal().last().contains(QStringLiteral(";Funktion=2;")));
}

// Runs every TEST_P twice, with false for the native store and true for the portable one. The
// function gives the runs readable names, "Nativ" and "Portabel", instead of numbers.
INSTANTIATE_TEST_SUITE_P(Speicher, Kartenterminal, ::testing::Values(false, true),
                         [](const auto& info) { return info.param ? std::string("Portabel") : std::string("Nativ"); });

// Each row spoils one value of a valid payment of 12,34. The program must answer 2 and journal the
// run as invalid.
TEST_F(KartenterminalNativ, IncompleteRequestsChargeNothing) {
    struct Fall {
        const char* name;
        QString wert;
        QVariant inhalt;
    };
    const Fall faelle[] = {
        {"ohne Funktion", QStringLiteral("Funktion"), QVariant()},
        {"Funktion 1", QStringLiteral("Funktion"), 1},
        {"COM21", QStringLiteral("COM"), QStringLiteral("COM21")},
        {"LAN ohne Adresse", QStringLiteral("IP"), QStringLiteral("")},
        {"Port 0", QStringLiteral("Port"), 0},
        {"ohne Kasse", QStringLiteral("KasseNr"), QVariant()},
    };
    for (const Fall& fall : faelle) {
        SCOPED_TRACE(fall.name);
        TAnfrage anfrage = Zahlung(1234);
        // An invalid QVariant in the table means that the name is missing from the request. The 0
        // for the port is a valid QVariant and is stored, so "missing" and "zero" are separate
        // cases.
        if (fall.inhalt.isValid())
            anfrage.werte[fall.wert] = fall.inhalt;
        else
            anfrage.werte.remove(fall.wert);
        Schreiben(anfrage);
        EXPECT_EQ(ExecuteAndWait(ordner.Datei(kProgramm), {}), 2);
    }
    EXPECT_EQ(Belastungen(), 0);
    // The journal is not cleared between the rows, so the six of them add up to six entries.
    EXPECT_EQ(Journal().filter(QStringLiteral(";Ergebnis=ungueltig;")).size(), 6);

    // A serial terminal: the address values stay as they were, only COM counts.
    TAnfrage seriell = Zahlung(990);
    seriell.werte[QStringLiteral("COM")] = QStringLiteral("COM3");
    Schreiben(seriell);
    EXPECT_EQ(ExecuteAndWait(ordner.Datei(kProgramm), {}), 0);
    // IP and port are still in the request, but the entry goes straight from COM to KasseNr.
    EXPECT_TRUE(Journal().last().contains(QStringLiteral(";Betrag=990;COM=COM3;KasseNr=1;")));
}

// Starts the process directly, because the runner would come back only after the program has
// ended, which a hanging one does not do.
TEST_F(KartenterminalNativ, HangingTerminalChargesNothing) {
    Schreiben(Zahlung(1234));
    QProcess prozess;
    prozess.setProcessEnvironment(::Umgebung({{QStringLiteral("RV_ZVT_ERGEBNIS"), QStringLiteral("haengen")}}));
    prozess.start(ordner.Datei(kProgramm), {});
    // The program says when its wait has begun; from then on it does not end by itself.
    ASSERT_TRUE(prozess.waitForReadyRead(30000));
    EXPECT_EQ(prozess.readAllStandardOutput().trimmed(), QByteArray("haengt"));
    EXPECT_EQ(prozess.state(), QProcess::Running);
    prozess.kill();
    // The process must be gone before the journal is read, so that nothing can be added to it
    // afterwards.
    prozess.waitForFinished(30000);
    EXPECT_EQ(Belastungen(), 0);
    EXPECT_EQ(Journal().filter(QStringLiteral(";Ergebnis=haengt;")).size(), 1);
}

TEST_F(KartenterminalNativ, CrashAndMissingProgramGiveMinusOneFromTheRunner) {
    Schreiben(Zahlung(1234));
    EXPECT_EQ(ExecuteAndWait(ordner.Datei(kProgramm), {}, ::Umgebung({{QStringLiteral("RV_ZVT_ERGEBNIS"), QStringLiteral("absturz")}})),
              -1);
    EXPECT_EQ(Belastungen(), 0);
    EXPECT_EQ(ExecuteAndWait(ordner.Datei(QStringLiteral("gibt_es_nicht")), {}), -1);
    // The script would end with 0 if it ran, so the -1 below can only mean that it was not
    // started.
    ASSERT_TRUE(ordner.Schreiben(QStringLiteral("nicht_ausfuehrbar"), "#!/bin/sh\nexit 0\n"));
    EXPECT_EQ(ExecuteAndWait(ordner.Datei(QStringLiteral("nicht_ausfuehrbar")), {}), -1);
    EXPECT_EQ(ExecuteAndWait(QString(), {}), -1);
}

TEST_F(KartenterminalNativ, SwitchesComeFromTheControlFileToo) {
    Schreiben(Zahlung(1234));
    ASSERT_TRUE(ordner.Schreiben(QStringLiteral("Kartenterminal_Steuerung.ini"), "Ergebnis=abgelehnt\nText=Karte gesperrt\n"));
    // A refusal without a code of its own ends with 1; the text from the file replaces the usual
    // one.
    EXPECT_EQ(ExecuteAndWait(ordner.Datei(kProgramm), {}), 1);
    EXPECT_EQ(Wert(QStringLiteral("ErgebnisText")), QStringLiteral("Karte gesperrt"));
    // The environment wins over the file.
    EXPECT_EQ(Lauf({{QStringLiteral("RV_ZVT_ERGEBNIS"), QStringLiteral("ok")}}), 0);
    // Two runs, one charge: the first was refused through the file, the second was paid because of
    // the environment.
    EXPECT_EQ(Belastungen(), 1);
}

} // namespace
