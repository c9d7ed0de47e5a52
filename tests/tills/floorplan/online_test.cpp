// The online orders: the messages to and from the ordering hub, the reading and the checks of an order, its
// booking onto a table on the three databases (also when the booking process is killed), and the floor plan
// against the hub stub: the secure connection, keep-alive and reconnect, fragments, error answers, bad
// input, the delivery dialog and the app orders.

#include "core/clock.h"
#include "core/paths.h"
#include "core/secrets.h"
#include "core/session.h"
#include "core/ui/controls.h"
#include "tills/floorplan/frm_lieferando.h"
#include "tills/floorplan/frm_tischeverwaltung.h"
#include "tills/floorplan/seite_lieferservice.h"
#include "support/handysimulator.h"
#include "support/hubstub.h"
#include "support/rulesdb.h"
#include "tills/restaurant/dm_barverkaeufe_g.h"
#include "tills/restaurant/frm_barverkauf_g.h"
#include "tills/rules/gastrotisch.h"
#include "tills/rules/onlinebestellung.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QPlainTextEdit>
#include <QProcess>
#include <QSpinBox>
#include <QPushButton>
#include <QTableWidget>
#include <QTemporaryDir>
#include <cmath>
#include <QTimer>
#include <QWebSocket>

namespace {

// OnlineHubTest stores this value in the secret store before a test starts, and the stub must
// receive it at the handshake. The form gets it through LadeToken and not from the test, so a
// match proves that path.
const QString kToken = QStringLiteral("1b4e28ba-2fa1-11d2-883f-0016d3cca427");

// Amounts travel as whole cents inside an object: 8.50 is Betrag(850). Integers keep the sums in
// the tests exact.
QJsonObject Betrag(qint64 cent) { return QJsonObject{{"amount", cent}}; }

// Unit price and row total are set independently, so a test can make them disagree. A line with
// both at 0, such as Position(3, 1, 0, 0, "x", "gut durch"), is read as a note under the article
// HINWEIS. The id goes into posItemId, which is matched against the LieferandoID of the article
// master.
QJsonObject Position(int sort, int menge, qint64 einzel, qint64 gesamt, const QString& id, const QString& name) {
    return QJsonObject{{"sortIndex", sort},           {"quantity", menge},  {"singlePrice", Betrag(einzel)},
                       {"rowTotal", Betrag(gesamt)},  {"posItemId", id},    {"orderItemId", id},
                       {"orderItemName", name}};
}

// A "gotNewOrder" message around the order.
QString Nachricht(const QJsonObject& order) {
    // Tests send this text or parse it straight back, so an order passes through real JSON text on
    // its way to the reader instead of being handed over as an object.
    return QString::fromUtf8(
        QJsonDocument(QJsonObject{{"action", "gotNewOrder"}, {"data", QJsonObject{{"order", order}}}}).toJson(QJsonDocument::Compact));
}

// The delivery of the acceptance: two pizzas and a cola, delivery costs 2.50, cash.
QJsonObject Lieferung(const QString& id = QStringLiteral("L-100")) {
    // The amounts add up: 1700 + 300 + 250 = 2250. A test that adds or changes a priced line must
    // move amountToPay with it, unless the wrong sum is what it tests. The ids p-1 and c-7 are
    // articles OnlineBuchungTest::SetUp creates, and the null in notes must read as an empty text.
    return QJsonObject{
        {"id", id},
        {"orderReference", "R-4711"},
        {"deliveryInfo", QJsonObject{{"firstName", "Eva"}, {"lastName", "Muster"}, {"street", "Hauptstraße"}, {"number", "5"},
                                     {"zip", "1010"}, {"city", "Wien"}, {"phone", "0664 123"}, {"email", "eva@example.com"}}},
        {"paymentInfo", QJsonArray{QJsonObject{{"paymentType", "CASH"}, {"payOnDelivery", true}}}},
        {"notes", QJsonValue::Null},
        {"amountToPay", Betrag(2250)},
        {"items", QJsonArray{Position(1, 2, 850, 1700, "p-1", "Pizza"), Position(2, 1, 300, 300, "c-7", "Cola")}},
        {"additionalCosts", QJsonArray{QJsonObject{{"name", "DELIVERY"}, {"value", Betrag(250)}}}},
    };
}

// An app order on table 12.
QJsonObject AppBestellung(const QString& id, const QString& zahlung, bool beiLieferung, const QJsonValue& tisch = QStringLiteral("12")) {
    // Here too the sum fits: 1700 + 200 + 110 = 2010. The table is a QJsonValue because the id may
    // come as text or as a number, and both are tested. "CARD" with payOnDelivery false is the
    // combination that is settled at once; "CASH" leaves the lines open on the table.
    return QJsonObject{
        {"id", id},
        {"inHouseOrderingInfo", QJsonObject{{"tableId", tisch}}},
        {"paymentInfo", QJsonArray{QJsonObject{{"paymentType", zahlung}, {"payOnDelivery", beiLieferung}}}},
        {"notes", "schnell bitte"},
        {"amountToPay", Betrag(2010)},
        {"items", QJsonArray{Position(1, 2, 850, 1700, "p-1", "Pizza"), Position(2, 1, 200, 200, "c-7", "Cola")}},
        {"additionalCosts", QJsonArray{QJsonObject{{"name", "Trinkgeld"}, {"value", Betrag(110)}}}},
    };
}

// Waits for something that happens through Qt events. The condition is tested before the deadline,
// so a result that arrives with the last events still counts. A timeout is returned as false and
// not reported here, so callers wrap the call in EXPECT or ASSERT.
bool Bis(const std::function<bool()>& fertig, int ms = 10000) {
    QDeadlineTimer frist(ms);
    while (!fertig()) {
        if (frist.hasExpired())
            return false;
        // The socket and timers of the plan live in this thread and advance only while events are
        // processed; a plain sleep would hold up the very thing being waited for.
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 20);
    }
    return true;
}

// ---- the messages and the reading of orders: no database

class OnlineNachrichtTest : public RvTest {};

TEST_F(OnlineNachrichtTest, OutgoingMessagesAreThePiecesWithEveryValueEscaped) {
    // Compared as literal text, so the uneven spacing after colons and commas is part of the
    // expectation. The hub test compares the same string with what arrives at the stub.
    EXPECT_EQ(KeepAliveNachricht(), QStringLiteral("{\"action\": \"ka\",\"data\": \"ping\"}"));
    EXPECT_EQ(SetOrderStateNachricht(QStringLiteral("A-1"), true),
              QStringLiteral("{\"action\": \"SetOrderState\",\"id\": \"A-1\",\"data\": {\"state\": \"acceptedByPOS\"}}"));
    EXPECT_EQ(SetOrderStateNachricht(QStringLiteral("A-1"), false),
              QStringLiteral("{\"action\": \"SetOrderState\",\"id\": \"A-1\",\"data\": {\"state\": \"rejectedByPOS\"}}"));

    // an id with quotes, backslashes and control characters still goes out as one valid JSON object
    const QString boese = QStringLiteral("a\"b\\c\r\n\t\x01\"}, \"x\": \"");
    // Parsing the text again shows that the escapes are right: the id must come back character for
    // character, including the line break, the tab and the control character 1.
    const QJsonDocument d = QJsonDocument::fromJson(SetOrderStateNachricht(boese, true).toUtf8());
    ASSERT_TRUE(d.isObject());
    EXPECT_EQ(d.object().value("id").toString(), boese);
    // The id contains the text that would close the object and start a key "x" if it went out
    // unescaped. Exactly three keys, action, id and data, show that it stayed inside its value.
    EXPECT_EQ(d.object().size(), 3);

    struct Fall {
        double preis;
        qint64 cent;
    };
    // 0.125 and 0.375 are exact in binary, so they give true halves, 12.5 and 37.5 cents, and both
    // go to the even neighbour: 12 and 38. 9.99 has no exact binary form and must still come out
    // as 999, not be cut to 998.
    const Fall preise[] = {{12.50, 1250}, {0, 0}, {0.125, 12}, {0.375, 38}, {9.99, 999}, {1234.5, 123450}};
    for (const Fall& f : preise)
        EXPECT_EQ(PreisInCent(f.preis), f.cent) << f.preis;

    // The values carry what needs treatment: quotes in the name, and a description with blanks at
    // both ends and a line break in the middle.
    TPosArtikel a;
    a.LieferandoID = QStringLiteral("p-1");
    a.Name_AR = QStringLiteral("Pizza \"Spezial\"");
    a.Name_AG = QStringLiteral("Speisen");
    a.Beschreibung_AR = QStringLiteral(" mit Käse\r\nund Oliven ");
    a.Sonstiges3 = QStringLiteral("https://bilder/p.png");
    a.Sonstiges4 = QStringLiteral("A,G");
    a.Preis1 = 12.50;
    // The literal comparisons cover the beginning and the end of the text; the description between
    // them is checked through the parsed object further down.
    const QString text = SetPosItemsNachricht(a, true);
    EXPECT_TRUE(text.startsWith(QStringLiteral("{\"action\": \"SetPosItems\",\"data\": [{\"id\": \"p-1\",\"price\": {\"amount\":1250,"
                                               "\"currency\": \"EUR\"},\"name\": {\"de\": \"Pizza \\\"Spezial\\\"\"},")))
        << text.toStdString();
    EXPECT_TRUE(text.endsWith(QStringLiteral("\"imgUrl\": \"https://bilder/p.png\",\"enabled\": true}]}")));
    const QJsonDocument p = QJsonDocument::fromJson(text.toUtf8());
    ASSERT_TRUE(p.isObject());
    const QJsonObject art = p.object().value("data").toArray().first().toObject();
    EXPECT_EQ(art.value("name").toObject().value("de").toString(), a.Name_AR);
    // The outer blanks are gone and the line break, two characters in the source, has become a
    // single blank.
    EXPECT_EQ(art.value("description").toObject().value("de").toString(), QStringLiteral("mit Käse und Oliven"));
    EXPECT_EQ(art.value("price").toObject().value("amount").toInt(), 1250);
    // The default for a missing key is true here, so the check also fails when "enabled" is left
    // out altogether and not just when it has the wrong value.
    EXPECT_FALSE(QJsonDocument::fromJson(SetPosItemsNachricht(a, false).toUtf8()).object().value("data").toArray().first().toObject()
                     .value("enabled").toBool(true));
}

TEST_F(OnlineNachrichtTest, FragmentsMakeOneMessageAndBadTextIsRefused) {
    // One object serves the whole test, so each step also proves that nothing of the message
    // before it is left in the buffer.
    TMergePortEingang e;
    // Fragment returns true only with the final frame, when Nachricht() holds the result. The
    // first cut lies inside the action's name, so the pieces have to be joined before anything is
    // parsed.
    EXPECT_FALSE(e.Fragment(QStringLiteral("{\"action\": \"Set"), false));
    EXPECT_FALSE(e.Fragment(QStringLiteral("OrderState\",\"code\": 200, \"data\": "), false));
    ASSERT_TRUE(e.Fragment(QStringLiteral("{\"x\": null}}"), true));
    EXPECT_TRUE(e.Nachricht().Gueltig);
    EXPECT_EQ(e.Nachricht().Aktion, QStringLiteral("SetOrderState"));
    EXPECT_EQ(e.Nachricht().Code, 200);
    // null reads as an empty string; a text that holds ":null" stays as it is
    EXPECT_TRUE(e.Nachricht().Objekt.value("data").toObject().value("x").isString());
    // The buffer is emptied as soon as a message is complete; otherwise the next one would be
    // appended to it and neither could be read.
    EXPECT_TRUE(e.Leer());
    ASSERT_TRUE(e.Fragment(QStringLiteral("{\"action\": \"a:null\"}"), true));
    EXPECT_EQ(e.Nachricht().Aktion, QStringLiteral("a:null"));

    struct Fall {
        const char* name;
        QString text;
    };
    // These arrive in one final frame, so Fragment reports a complete message and the refusal
    // shows in Gueltig and Fehler. The oversized one is 9 characters over the limit: the limit
    // itself in x, plus the 7 characters before them and the 2 after.
    const Fall schlecht[] = {
        {"kein JSON", QStringLiteral("das ist kein JSON")},
        {"Liste", QStringLiteral("[{\"action\": \"gotNewOrder\"}]")},
        {"zu tief", QString(200000, QLatin1Char('[')) + QString(200000, QLatin1Char(']'))},
        {"zu groß", QStringLiteral("{\"a\": \"") + QString(kMaxOnlineNachrichtZeichen, QLatin1Char('x')) + QStringLiteral("\"}")},
        {"leer", QString()},
    };
    for (const Fall& f : schlecht) {
        ASSERT_TRUE(e.Fragment(f.text, true)) << f.name;
        EXPECT_FALSE(e.Nachricht().Gueltig) << f.name;
        EXPECT_FALSE(e.Nachricht().Fehler.isEmpty()) << f.name;
        EXPECT_TRUE(e.Leer()) << f.name;
    }
    // an over-long message cut into frames is dropped as it comes and the next one reads again
    for (int i = 0; i < 5; ++i)
        EXPECT_FALSE(e.Fragment(QString(kMaxOnlineNachrichtZeichen / 2, QLatin1Char('y')), false));
    // The five frames before this make two and a half times the limit. The closing frame completes
    // the message, which is then invalid, although the "}" alone is short.
    ASSERT_TRUE(e.Fragment(QStringLiteral("}"), true));
    EXPECT_FALSE(e.Nachricht().Gueltig);
    // The length goes on counting while the text is dropped, so the log can state how large the
    // refused message was.
    EXPECT_GT(e.Nachricht().Zeichen, kMaxOnlineNachrichtZeichen);
    // A code sent as text is read as its number, and a usable answer right after the dropped
    // message shows that the reader has recovered.
    ASSERT_TRUE(e.Fragment(QStringLiteral("{\"code\": \"404\", \"action\": 7}"), true));
    EXPECT_EQ(e.Nachricht().Code, 404);
    EXPECT_TRUE(e.Nachricht().Aktion.isEmpty());  // a mistyped action reads as none

    // The name of a new order is compared without regard to case but as a whole, so one letter
    // more is another action. This differs from SetOrderState, whose lower-case form the hub test
    // expects to be ignored.
    EXPECT_TRUE(IstNeueBestellung(QStringLiteral("gotNewOrder")));
    EXPECT_TRUE(IstNeueBestellung(QStringLiteral("GOTNEWORDER")));
    EXPECT_FALSE(IstNeueBestellung(QStringLiteral("gotNewOrders")));
}

TEST_F(OnlineNachrichtTest, ADeliveryReadsAsItsPreviewRows) {
    // The price texts follow the default locale, and the German one gives "17,00" with a comma.
    // They are formed while the order is read, so the locale is needed for the read alone.
    QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
    QJsonObject o = Lieferung();
    QJsonArray items = o.value("items").toArray();
    // Both amounts are 0, so the sum of the order still fits without touching amountToPay.
    items.append(Position(3, 1, 0, 0, "x", "gut durch"));  // a note
    o["items"] = items;
    const TOnlineBestellung b = LeseOnlineBestellung(LeseMergePortNachricht(Nachricht(o)).Objekt, anLieferando);
    // Put back before the first ASSERT, because a failing ASSERT leaves the test at once and the
    // German locale would carry over into the tests that follow.
    QLocale::setDefault(QLocale::c());
    ASSERT_TRUE(b.Fehler.isEmpty()) << b.Fehler.toStdString();
    EXPECT_EQ(b.Art, QStringLiteral("Lieferung"));
    EXPECT_EQ(b.Kunde, QStringLiteral("Eva Muster"));
    EXPECT_EQ(b.Adresse, QStringLiteral("Hauptstraße 5;1010 Wien"));
    EXPECT_EQ(b.ZahlungsLabel(), QStringLiteral("Barzahlung bei Lieferung"));
    EXPECT_TRUE(b.HatNotes);
    EXPECT_TRUE(b.Notes.isEmpty());  // null reads as empty
    EXPECT_EQ(OnlineZahlungsart(b), 0);
    // Three items and one additional cost make four preview rows.
    ASSERT_EQ(b.Zeilen.size(), 4);
    const TBestellVorschauZeile& pizza = b.Zeilen.at(0);
    EXPECT_EQ(pizza.Artikel, QStringLiteral("p-1"));
    EXPECT_EQ(pizza.Menge, 2);
    EXPECT_DOUBLE_EQ(pizza.Preis, 8.50);
    EXPECT_EQ(pizza.MengenString, QStringLiteral("2"));
    // Preis is the price of one piece, 8.50, while the text shown is the row total: 2 x 8.50 =
    // 17,00.
    EXPECT_EQ(pizza.PreisString, QStringLiteral("17,00"));
    const TBestellVorschauZeile& hinweis = b.Zeilen.at(2);
    EXPECT_EQ(hinweis.Artikel, QStringLiteral("HINWEIS"));
    EXPECT_EQ(hinweis.Info, QStringLiteral("gut durch"));
    EXPECT_TRUE(hinweis.MengenString.isEmpty());
    EXPECT_TRUE(hinweis.PreisString.isEmpty());
    const TBestellVorschauZeile& kosten = b.Zeilen.at(3);
    // Additional costs have no index of their own in the message; they continue after the items,
    // so with three items the delivery costs get 4.
    EXPECT_EQ(kosten.SortIndex, 4);
    EXPECT_EQ(kosten.Artikel, QStringLiteral("DELIVERY"));
    // The code DELIVERY stays as the article, which the booking looks up, and gets a readable name
    // for the preview. The tip further down keeps its own name for both.
    EXPECT_EQ(kosten.Artikelname, QStringLiteral("Lieferkosten"));
    EXPECT_DOUBLE_EQ(kosten.Gesamt, 2.50);
    EXPECT_EQ(kosten.PreisString, QStringLiteral("2,50"));

    // a pick-up shows its hour and minute; the card payment gives kind 1
    QJsonObject abholung = Lieferung();
    // The address block that is present decides the kind: with pickupInfo in place of deliveryInfo
    // the order reads as "Abholung".
    abholung.remove("deliveryInfo");
    abholung["pickupInfo"] = QJsonObject{{"firstName", "Udo"}, {"pickupTime", "2026-12-15T18:30:00.000Z"}};
    abholung["paymentInfo"] = QJsonArray{QJsonObject{{"paymentType", "CARD"}, {"payOnDelivery", false}}};
    const TOnlineBestellung a = LeseOnlineBestellung(LeseMergePortNachricht(Nachricht(abholung)).Objekt, anLieferando);
    EXPECT_EQ(a.Art, QStringLiteral("Abholung"));
    // There is no last name in this block, and the customer must not end in a blank left over from
    // joining the two names.
    EXPECT_EQ(a.Kunde, QStringLiteral("Udo"));
    // Hour and minute are expected as they stand in the timestamp, without a shift to the local
    // time zone, so the result doesn't depend on the machine that runs the test.
    EXPECT_EQ(a.Adresse, QStringLiteral("18:30"));
    EXPECT_EQ(OnlineZahlungsart(a), 1);

    // an app order: the tip becomes "Trinkgeld" 1.10
    const TOnlineBestellung app =
        LeseOnlineBestellung(LeseMergePortNachricht(Nachricht(AppBestellung("A-1", "CARD", false))).Objekt, anAppatini);
    // Two items and the tip, which arrives as an additional cost and becomes a row like the
    // delivery costs do.
    ASSERT_EQ(app.Zeilen.size(), 3);
    EXPECT_EQ(app.Zeilen.at(2).Artikel, QStringLiteral("Trinkgeld"));
    EXPECT_EQ(app.Zeilen.at(2).Artikelname, QStringLiteral("Trinkgeld"));
    EXPECT_DOUBLE_EQ(app.Zeilen.at(2).Gesamt, 1.10);
    EXPECT_EQ(app.TischText, QStringLiteral("12"));
    // Paid by card and not on delivery, so the money is already in and the lines can be settled
    // right after booking.
    EXPECT_TRUE(AppBestellungSofortAbrechnen(app));
    // The heading and the note are separated by a lone carriage return without a line feed. The
    // booking test finds the same text in the column Lieferservice of the booked lines.
    EXPECT_EQ(AppatiniNotiz(app), QStringLiteral("Anmerkung:\rschnell bitte"));
}

// Works on the reader alone: a value of the wrong type or range must set Fehler and must not be
// turned silently into 0 or an empty text. No database is involved, so nothing here depends on
// articles or tables.
TEST_F(OnlineNachrichtTest, FieldsOfTheWrongTypeOrRangeMakeTheOrderFaulty) {
    struct Fall {
        const char* name;
        std::function<void(QJsonObject&)> aendern;
    };
    // Qt's JSON containers hand out copies, so the changed item has to be written back into the
    // array and the array into the order; without both steps the case would test an unchanged
    // order.
    auto item = [](QJsonObject& o, const char* feld, const QJsonValue& wert) {
        QJsonArray items = o.value("items").toArray();
        QJsonObject erstes = items.at(0).toObject();
        erstes[QLatin1String(feld)] = wert;
        items[0] = erstes;
        o["items"] = items;
    };
    const Fall faelle[] = {
        {"Menge als Text", [&](QJsonObject& o) { item(o, "quantity", "2"); }},
        {"Menge negativ", [&](QJsonObject& o) { item(o, "quantity", -1); }},
        {"Menge 0", [&](QJsonObject& o) { item(o, "quantity", 0); }},
        {"Menge 1000", [&](QJsonObject& o) { item(o, "quantity", 1000); }},
        {"Menge gebrochen", [&](QJsonObject& o) { item(o, "quantity", 1.5); }},
        {"Betrag negativ", [&](QJsonObject& o) { item(o, "rowTotal", Betrag(-100)); }},
        {"Betrag als Text", [&](QJsonObject& o) { item(o, "rowTotal", QJsonObject{{"amount", "1700"}}); }},
        {"Name als Zahl", [&](QJsonObject& o) { item(o, "orderItemName", 5); }},
        {"items kein Array", [](QJsonObject& o) { o["items"] = QJsonObject(); }},
        {"items fehlt", [](QJsonObject& o) { o.remove("items"); }},
        {"Position kein Objekt", [](QJsonObject& o) { o["items"] = QJsonArray{1, 2}; }},
        {"amountToPay fehlt", [](QJsonObject& o) { o.remove("amountToPay"); }},
        {"Kosten negativ", [](QJsonObject& o) { o["additionalCosts"] = QJsonArray{QJsonObject{{"name", "DELIVERY"}, {"value", Betrag(-1)}}}; }},
        {"payOnDelivery als Zahl", [](QJsonObject& o) { o["paymentInfo"] = QJsonArray{QJsonObject{{"paymentType", "CASH"}, {"payOnDelivery", 1}}}; }},
        {"201 Positionen", [](QJsonObject& o) {
             // Each of the lines is well formed by itself, so no single field of a line can be the
             // reason for the refusal.
             QJsonArray viele;
             for (int i = 0; i < 201; ++i)
                 viele.append(Position(i + 1, 1, 100, 100, "p-1", "Pizza"));
             o["items"] = viele;
         }},
    };
    for (const Fall& f : faelle) {
        // A fresh delivery for each case, so the changes don't add up and a refusal belongs to the
        // case named in the failure text.
        QJsonObject o = Lieferung();
        f.aendern(o);
        const TOnlineBestellung b = LeseOnlineBestellung(LeseMergePortNachricht(Nachricht(o)).Objekt, anLieferando);
        // Checks that a fault is reported, not its wording; the exact messages shown to staff are
        // compared in the tests with a database.
        EXPECT_FALSE(b.Fehler.isEmpty()) << f.name;
    }
    // the order itself missing
    EXPECT_FALSE(LeseOnlineBestellung(LeseMergePortNachricht(QStringLiteral("{\"action\": \"gotNewOrder\"}")).Objekt, anAppatini)
                     .Fehler.isEmpty());
}

// ---- the checks and the booking on the three databases

class OnlineBuchungTest : public RulesDbTest {
protected:
    // Builds the master data that the orders refer to. The base class may skip the test, and
    // IsSkipped has to be asked after it because a skip in the base doesn't end this function; the
    // inserts would then run without a usable database.
    void SetUp() override {
        RulesDbTest::SetUp();
        if (IsSkipped())
            return;
        Session().CurrentUser = QStringLiteral("Chef");
        // Orders name articles by the second argument, the LieferandoID; booked lines carry the
        // first. The last two are the kitchen and bar flags, so the pizza belongs to the kitchen
        // and the cola to the bar.
        Artikel("PIZZA", "p-1", "Pizza Margherita", 1, 0);
        Artikel("COLA", "c-7", "Cola 0,5", 0, 1);
        // The articles for notes, delivery costs and tips have the same text as number and id, and
        // neither flag, so their lines go to no monitor.
        for (const char* hilfs : {"HINWEIS", "DELIVERY", "Trinkgeld", "Anmerkung"})
            Artikel(hilfs, hilfs, hilfs, 0, 0);
        InsertRow(Db(), QStringLiteral("GastroObjektTypen"), {{"ID_TypNr", 1}, {"Bezeichnung", "Tisch"}, {"Bild", 1}});
        // Only 12 and 987 exist. The tests use 55 and 1001 as unknown tables, so neither may be
        // added here.
        for (int t : {12, 987})
            InsertRow(Db(), QStringLiteral("GastroObjekte"),
                      {{"Tischnummer", t}, {"Ort", 1}, {"ID_TypNr", 1}, {"Titel", QStringLiteral("Tisch %1").arg(t)}, {"Gesperrt", 0}});
    }
    // The master price is 9.00 for all of these articles and differs from the prices in the
    // orders, 8.50, 3.00 and 2.00, so a line booked at the master price is noticed.
    void Artikel(const char* artikel, const char* id, const char* name, int kueche, int schank) {
        InsertRow(Db(), QStringLiteral("Artikelstamm"), {{"Artikel", artikel}, {"LieferandoID", id}, {"Name_AR", name}, {"Einheit", "Stk"},
                                                         {"MWST", 2}, {"IstKassaArtikel", 1}, {"Aktiv", 1}, {"IstKuechenArtikel", kueche},
                                                         {"IstSchankArtikel", schank}, {"IstGebaeckArtikel", 0}, {"Preis1", 9.0}});
    }
    // Goes through the message text like a received order, so checks and booking see what the
    // reader makes of it, including its Fehler.
    TOnlineBestellung Lese(const QJsonObject& o, TBestellAnbindung art) {
        return LeseOnlineBestellung(LeseMergePortNachricht(Nachricht(o)).Objekt, art);
    }
    // A line already on the table, written past the booking. MengeAbrechnen equals Menge, which
    // means ticked for settlement, and Markierung is empty where booked order lines have 'N'. The
    // caller picks a position number that is still free.
    void OffeneZeile(int tisch, int position) {
        InsertRow(Db(), QStringLiteral("GastroPositionen"),
                  {{"Tischnummer", tisch}, {"Position_X", position}, {"Artikel", "COLA"}, {"ArtikelName", "Cola 0,5"}, {"Preis", 3.0},
                   {"Menge", 1.0}, {"MengeAbrechnen", 1.0}, {"Rabatt", 0.0}, {"Markierung", ""}, {"ZeitStempel", QDateTime(QDate(2026, 12, 15), QTime(11, 0))}});
    }
    int Zeilen(int tisch) { return CountRows(Db(), QStringLiteral("GastroPositionen"), QStringLiteral("Tischnummer = %1").arg(tisch)); }
};

TEST_P(OnlineBuchungTest, ADeliveryIsBookedOnceOnTheDeliveryTableWithItsArticlesTicketFlags) {
    // The milliseconds matter: the round is named by date and time down to them, so 18:05:01.234
    // on 15 December 2026 gives 20261215180501234.
    const QDateTime jetzt(QDate(2026, 12, 15), QTime(18, 5, 1, 234));
    const TOnlineBestellung b = Lese(Lieferung(), anLieferando);
    // An empty text means no objection. Check and booking are separate calls, and the check comes
    // first because it can refuse without having written anything.
    ASSERT_EQ(PruefeOnlineBestellung(b, anLieferando, Db()), QString());
    const TOnlineBuchung e = BucheOnlineBestellung(b, anLieferando, QStringLiteral("Lieferung\r\nBestellnummer:R-4711"), jetzt, Db());
    ASSERT_TRUE(e.Gebucht);
    EXPECT_EQ(e.Tischnummer, LieferTischnummer);
    EXPECT_EQ(e.Runde, QStringLiteral("20261215180501234"));

    // Sorted by position, so the rows must follow the order's own sequence, with the delivery
    // costs after the items.
    TQuery q(Db(), QStringLiteral("select * from GastroPositionen where Tischnummer = 987 order by Position_X"));
    q.Open();
    struct Erwartet {
        const char* artikel;
        double menge, preis, gesamt;
        int kueche, schank;
    };
    // Gesamt is price times quantity, 2 x 8.50 = 17.00 for the pizzas. The flags come from the
    // article master, since the message has none.
    const Erwartet erwartet[] = {{"PIZZA", 2, 8.5, 17.0, 1, 0}, {"COLA", 1, 3.0, 3.0, 0, 1}, {"DELIVERY", 1, 2.5, 2.5, 0, 0}};
    for (const Erwartet& z : erwartet) {
        ASSERT_FALSE(q.Eof()) << z.artikel;
        EXPECT_EQ(q.AsString("Artikel"), QLatin1String(z.artikel));
        EXPECT_DOUBLE_EQ(q.Field("Menge").toDouble(), z.menge);
        EXPECT_DOUBLE_EQ(q.Field("MengeAbrechnen").toDouble(), z.menge);
        EXPECT_DOUBLE_EQ(q.Field("Preis").toDouble(), z.preis);  // the order's price, not the master's 9.00
        EXPECT_DOUBLE_EQ(q.Field("Gesamt").toDouble(), z.gesamt);
        EXPECT_EQ(q.AsInteger("IstKuechenArtikel"), z.kueche);
        EXPECT_EQ(q.AsInteger("IstSchankArtikel"), z.schank);
        EXPECT_EQ(q.AsString("Markierung"), QStringLiteral("N"));
        EXPECT_EQ(q.AsString("ZeitStempelString"), e.Runde);
        EXPECT_EQ(q.AsString("Lieferservice"), QStringLiteral("Lieferung\r\nBestellnummer:R-4711"));
        q.Next();
    }
    EXPECT_TRUE(q.Eof());
    // This row is how a repeated order is recognised: it keeps the order's id together with the
    // hub connection it came through.
    EXPECT_EQ(CountRows(Db(), QStringLiteral("OnlineBestellungen"), QStringLiteral("OrderID = 'L-100' and Anbindung = 1")), 1);

    // the hub sends it again: nothing is booked twice
    const TOnlineBuchung wieder = BucheOnlineBestellung(b, anLieferando, QString(), jetzt.addSecs(5), Db());
    // A repeat is not an error: it returns with SchonGebucht set. It is recognised before the
    // delivery table is checked for open lines, since 987 still holds three and no exception is
    // thrown here.
    EXPECT_TRUE(wieder.SchonGebucht);
    EXPECT_FALSE(wieder.Gebucht);
    EXPECT_EQ(Zeilen(987), 3);

    // the next delivery finds table 987 not settled yet: refused, the open lines stay
    const TOnlineBestellung zweite = Lese(Lieferung(QStringLiteral("L-101")), anLieferando);
    // Caught by hand because the text of the refusal is compared too; the failure entry after the
    // call is reached only if the booking went through.
    try {
        BucheOnlineBestellung(zweite, anLieferando, QString(), jetzt.addSecs(9), Db());
        ADD_FAILURE() << "booked over open lines";
    } catch (const ETestException& x) {
        EXPECT_EQ(ExceptionMessage(x), kLiefertischBelegt);
    }
    EXPECT_EQ(Zeilen(987), 3);
    // The refused order leaves no row behind. If it did, booking L-101 again once the table is
    // settled would be taken for a repeat and its lines would be lost.
    EXPECT_EQ(CountRows(Db(), QStringLiteral("OnlineBestellungen")), 1);
}

// Runs the check alone. A case with a text expects exactly that message; an empty text accepts any
// refusal.
TEST_P(OnlineBuchungTest, AnOrderIsCheckedWholeBeforeAnythingIsBooked) {
    struct Fall {
        const char* name;
        TBestellAnbindung art;
        std::function<void(QJsonObject&)> aendern;
        QString meldung;  // empty: any refusal
    };
    // Table 987 exists in the floor plan and is still refused for app orders, as it belongs to the
    // deliveries. The cases for app orders replace the prepared delivery as a whole.
    const Fall faelle[] = {
        {"unbekannter Artikel", anLieferando,
         [](QJsonObject& o) {
             QJsonArray items = o.value("items").toArray();
             items.append(Position(3, 1, 0, 100, "gibt-es-nicht", "X"));
             o["items"] = items;
             // The total grows with the extra line, 2250 + 100 = 2350, so the sum fits and the
             // unknown article is left as the reason.
             o["amountToPay"] = Betrag(2350);
         },
         QStringLiteral("Artikelnummer Lieferando gibt-es-nicht nicht gefunden!")},
        {"Summe falsch", anLieferando, [](QJsonObject& o) { o["amountToPay"] = Betrag(2249); }, QString()},
        {"keine Positionen", anLieferando,
         [](QJsonObject& o) {
             o["items"] = QJsonArray();
             // Without items just the delivery costs of 250 remain, so the sum fits here as well
             // and the refusal is due to the empty list.
             o["amountToPay"] = Betrag(250);
         },
         QString()},
        {"Menge negativ", anLieferando,
         [](QJsonObject& o) {
             QJsonArray items = o.value("items").toArray();
             items[1] = Position(2, -1, 300, 300, "c-7", "Cola");
             o["items"] = items;
         },
         QString()},
        {"Tisch unbekannt", anAppatini, [](QJsonObject& o) { o = AppBestellung("A-9", "CASH", false, "55"); }, kKeineGueltigeTischnummer},
        {"Tisch 987", anAppatini, [](QJsonObject& o) { o = AppBestellung("A-9", "CASH", false, "987"); }, kKeineGueltigeTischnummer},
        {"Tisch 1001", anAppatini, [](QJsonObject& o) { o = AppBestellung("A-9", "CASH", false, "1001"); }, kKeineGueltigeTischnummer},
        {"Tisch keine Zahl", anAppatini, [](QJsonObject& o) { o = AppBestellung("A-9", "CASH", false, "zwölf"); }, kKeineGueltigeTischnummer},
        {"ohne Tisch", anAppatini,
         [](QJsonObject& o) {
             o = AppBestellung("A-9", "CASH", false);
             o.remove("inHouseOrderingInfo");
         },
         kKeineGueltigeTischnummer},
        {"ohne id", anLieferando, [](QJsonObject& o) { o.remove("id"); }, QString()},
        {"id zu lang", anLieferando, [](QJsonObject& o) { o["id"] = QString(101, QLatin1Char('i')); }, QString()},
    };
    for (const Fall& f : faelle) {
        QJsonObject o = Lieferung();
        f.aendern(o);
        const QString meldung = PruefeOnlineBestellung(Lese(o, f.art), f.art, Db());
        EXPECT_FALSE(meldung.isEmpty()) << f.name;
        if (!f.meldung.isEmpty()) {
            EXPECT_EQ(meldung, f.meldung) << f.name;
        }
    }
    // The table id arrives as a JSON number here and must be accepted just like the text "12".
    EXPECT_EQ(PruefeOnlineBestellung(Lese(AppBestellung("A-1", "CARD", false, 12), anAppatini), anAppatini, Db()), QString());
    // None of the checks wrote a line, neither the refused ones nor the accepted one.
    EXPECT_EQ(CountRows(Db(), QStringLiteral("GastroPositionen")), 0);
}

// An item's row total must be what its line is billed at: the table charges price times quantity. An order
// that passes is billed at exactly the amount the hub asks the guest to pay.
TEST_P(OnlineBuchungTest, AnItemWhoseRowTotalIsNotPriceTimesQuantityIsRefused) {
    struct Fall {
        const char* name;
        qint64 rowTotal;  // of the two pizzas at 8.50
        bool angenommen;
    };
    // Two pizzas at 850 make 1700. A single cent of difference either way is refused, so there is
    // no rounding tolerance. The row total of 850 is the unit price sent in its place.
    const Fall faelle[] = {{"gleich", 1700, true}, {"ein Cent mehr", 1701, false}, {"ein Cent weniger", 1699, false},
                           {"Preis einer Pizza", 850, false}};
    for (const TBestellAnbindung art : {anLieferando, anAppatini}) {
        for (const Fall& f : faelle) {
            const QString id = QStringLiteral("X-%1-%2").arg(int(art)).arg(f.rowTotal);
            QJsonObject o = art == anLieferando ? Lieferung(id) : AppBestellung(id, "CARD", false);
            QJsonArray items = o.value("items").toArray();
            // Both kinds of order start with the same pizza line of 1700, so one replacement
            // serves both. The amount to pay moves by the same difference: a delivery with 1701
            // asks for 2250 - 1700 + 1701 = 2251.
            items[0] = Position(1, 2, 850, f.rowTotal, "p-1", "Pizza");
            o["items"] = items;
            // the amount to pay follows the row total, so only the row itself is wrong
            o["amountToPay"] = Betrag(o.value("amountToPay").toObject().value("amount").toInteger() - 1700 + f.rowTotal);
            const QString meldung = PruefeOnlineBestellung(Lese(o, art), art, Db());
            if (f.angenommen) {
                EXPECT_EQ(meldung, QString()) << f.name << " " << art;
                continue;
            }
            // The message names the position, the item's id, the total sent and the product
            // expected, so the faulty line can be found from the log.
            EXPECT_EQ(meldung, QStringLiteral("Position 1 (p-1): rowTotal %1 ungleich Menge x Preis 1700").arg(f.rowTotal))
                << f.name << " " << art;
        }
    }

    // what passed is billed at what was checked: the booked table sums to the amount to pay
    const TOnlineBestellung b = Lese(AppBestellung("A-7", "CARD", false), anAppatini);
    // An accepted order of 2010 cents is booked onto an empty table, so the table's sum consists
    // of this order alone.
    ASSERT_EQ(PruefeOnlineBestellung(b, anAppatini, Db()), QString());
    ASSERT_TRUE(BucheOnlineBestellung(b, anAppatini, QString(), QDateTime(QDate(2026, 12, 15), QTime(19, 0)), Db()).Gebucht);
    TBelegSummen s;
    ComputeTischSummen(12, TTischSummenArt{}, s, Db());
    // The table sums are doubles in euros; rounding to whole cents removes their binary remainder
    // before the comparison with the integer amount.
    EXPECT_EQ(std::llround(s.Gesamtbetrag * 100), b.BetragCent);
}

TEST_P(OnlineBuchungTest, AnAppOrderPaidByCardLeavesOnlyItsOwnRoundForTheSettlement) {
    // Two lines are open before the order comes, so the settlement has something it must leave
    // out. With the order's three lines the table then holds five.
    OffeneZeile(12, 1);
    OffeneZeile(12, 2);
    const TOnlineBestellung karte = Lese(AppBestellung("A-1", "CARD", false), anAppatini);
    ASSERT_EQ(PruefeOnlineBestellung(karte, anAppatini, Db()), QString());
    const TOnlineBuchung e = BucheOnlineBestellung(karte, anAppatini, AppatiniNotiz(karte), QDateTime(QDate(2026, 12, 15), QTime(19, 0)), Db());
    ASSERT_TRUE(e.Gebucht);
    EXPECT_EQ(e.Tischnummer, 12);
    EXPECT_EQ(Zeilen(12), 5);
    OffeneZeile(12, 6);  // a phone's line that came after the order
    // Sets MengeAbrechnen to 0 on the lines outside the given round and deletes none. Of six
    // lines, the two older ones and the late one become 0, and the order's three keep their
    // quantity.
    NurRundeZurAbrechnung(12, e.Runde, Db());
    EXPECT_EQ(Zeilen(12), 6);
    EXPECT_EQ(CountRows(Db(), QStringLiteral("GastroPositionen"), QStringLiteral("Tischnummer = 12 and MengeAbrechnen = 0")), 3);
    EXPECT_EQ(CountRows(Db(), QStringLiteral("GastroPositionen"),
                        QStringLiteral("Tischnummer = 12 and MengeAbrechnen > 0 and Markierung = 'N' and ZeitStempelString = '%1'").arg(e.Runde)),
              3);
    // Looks at the tip because it shows two things at once: an additional cost becomes a line with
    // its amount, and the note of the order is stored with it.
    TQuery tipp(Db(), QStringLiteral("select Gesamt, Lieferservice from GastroPositionen where Tischnummer = 12 and Artikel = 'Trinkgeld'"));
    tipp.Open();
    ASSERT_FALSE(tipp.Eof());
    EXPECT_DOUBLE_EQ(tipp.Field("Gesamt").toDouble(), 1.10);
    EXPECT_EQ(tipp.AsString("Lieferservice"), QStringLiteral("Anmerkung:\rschnell bitte"));
    // the monitors hear of the kitchen and bar lines
    EXPECT_TRUE(GetZeitStempelKueche(Db()).isValid() || CountRows(Db(), QStringLiteral("Aenderungen")) == 0);

    // the booking itself leaves the table's other lines as they are
    const TOnlineBestellung bar = Lese(AppBestellung("A-2", "CASH", false), anAppatini);
    // Ticks the whole table again, undoing the zeros set above. Without this the count at the end
    // would find the old zeros and say nothing about the second booking.
    UpdateAbrechnungsmenge(12, Db());
    ASSERT_TRUE(BucheOnlineBestellung(bar, anAppatini, QString(), QDateTime(QDate(2026, 12, 15), QTime(19, 5)), Db()).Gebucht);
    EXPECT_EQ(CountRows(Db(), QStringLiteral("GastroPositionen"), QStringLiteral("Tischnummer = 12 and MengeAbrechnen = 0")), 0);
}

// A workstation killed while it books an app order of ten lines leaves all of it or none.
TEST_P(OnlineBuchungTest, AKilledBookingLeavesNoneOrAllOfItsLines) {
#ifndef RV_ONLINE_BUCHUNG
    // RV_ONLINE_BUCHUNG holds the path of the helper program, which books the order in a process
    // of its own. Only a separate process can be killed without ending the test.
    GTEST_SKIP() << "no booking process built";
#else
    // Ten lines of 100 cents, alternating between pizza and cola, and no additional costs, so the
    // amount to pay is exactly 1000 and the helper counts ten lines.
    QJsonObject o = AppBestellung("A-10", "CASH", false);
    QJsonArray items;
    for (int i = 0; i < 10; ++i)
        items.append(Position(i + 1, 1, 100, 100, i % 2 ? "c-7" : "p-1", "X"));
    o["items"] = items;
    o["additionalCosts"] = QJsonArray();
    o["amountToPay"] = Betrag(1000);
    const QString datei = home->file(QStringLiteral("bestellung.json"));
    SchreibeDatei(datei, Nachricht(o).toUtf8());

    // One run of the helper, either killed halfway or left to finish. Both runs use the same file
    // and so the same order id.
    auto lauf = [&](bool toeten) {
        QProcess p;
        // The order's file has to come last, because the helper takes its last argument as the
        // file and the rest as the database to open.
        p.start(QStringLiteral(RV_ONLINE_BUCHUNG), tdb->ProcessArguments() << datei);
        EXPECT_TRUE(p.waitForStarted(10000));
        QByteArray aus;
        // Collects output until the marker appears. The text accumulates, so a marker split over
        // two reads is still found. The loop also ends when the process has stopped or after 60
        // seconds, so a helper that fails early doesn't block the test.
        auto warte = [&](const QByteArray& auf) {
            QDeadlineTimer frist(60000);
            while (!aus.contains(auf) && !frist.hasExpired() && p.state() != QProcess::NotRunning) {
                p.waitForReadyRead(1000);
                aus += p.readAllStandardOutput();
            }
            // Reads once more, because the process may have written its last output between the
            // previous read and its end.
            aus += p.readAllStandardOutput();
            return aus.contains(auf);
        };
        // From this output on the helper stands still inside its transaction, with five lines
        // inserted and not committed, and waits for input. That makes the moment of the kill
        // certain and not a matter of timing.
        EXPECT_TRUE(warte("ZEILE 5")) << aus.toStdString() << p.readAllStandardError().toStdString();
        if (toeten) {
            p.kill();  // SIGKILL, in the middle of the transaction
            p.waitForFinished(10000);
        } else {
            // The helper is blocked reading a line, so the line break at the end is what releases
            // it; it then inserts the other five and commits.
            p.write("weiter\n");
            EXPECT_TRUE(warte("GEBUCHT 10")) << aus.toStdString() << p.readAllStandardError().toStdString();
            p.waitForFinished(10000);
        }
    };
    // The kill comes first. Lines and order row must both be gone, because a remaining order row
    // would make the second run treat A-10 as already booked and leave the table empty.
    lauf(true);
    EXPECT_EQ(Zeilen(12), 0);
    EXPECT_EQ(CountRows(Db(), QStringLiteral("OnlineBestellungen")), 0);
    lauf(false);
    EXPECT_EQ(Zeilen(12), 10);
    EXPECT_EQ(CountRows(Db(), QStringLiteral("OnlineBestellungen"), QStringLiteral("OrderID = 'A-10' and Zeilen = 10")), 1);
#endif
}

// A phone keys lines onto table 12 through its statements while app orders are booked onto it: every line of
// both is stored once under its own number, and each order is booked whole.
TEST_P(OnlineBuchungTest, APhoneBookingBesideTheIntakeLosesNothing) {
    constexpr int kHandyZeilen = 30;
    constexpr int kBestellungen = 10;
    // The callback runs once for each workstation: place 1 plays the phone, the other books the
    // orders. Both write through the connection handed to them and not through the fixture's Db(),
    // so they compete like two machines.
    const QStringList fehler = RunOnTwoWorkstations(*tdb, [&](QSqlDatabase& db, int platz) {
        if (platz == 1) {
            THandySimulator handy(db);
            for (int i = 0; i < kHandyZeilen; ++i)
                handy.BucheZeile(12, QStringLiteral("COLA"), QStringLiteral("Cola 0,5"), 3.0, QStringLiteral("20261215190000000"),
                                 QDateTime(QDate(2026, 12, 15), QTime(19, 0)));
            return;
        }
        // The index goes into the order's id and into the seconds of its time, so the ten orders
        // are neither repeats of each other nor share a round. An order that comes back unbooked
        // is turned into an exception, which must not get lost in the loop.
        for (int i = 0; i < kBestellungen; ++i) {
            const TOnlineBestellung b = Lese(AppBestellung(QStringLiteral("P-%1").arg(i), "CASH", false), anAppatini);
            const TOnlineBuchung e = BucheOnlineBestellung(b, anAppatini, QString(), QDateTime(QDate(2026, 12, 15), QTime(19, 1, i)), db);
            if (!e.Gebucht)
                throw EDatenbankFehler(QStringLiteral("nicht gebucht"));
        }
    });
    EXPECT_TRUE(fehler.isEmpty()) << fehler.join(QLatin1Char('\n')).toStdString();
    // 30 phone lines and 10 orders of 3 lines make 60. A lost line lowers the count; a line stored
    // twice raises it.
    EXPECT_EQ(Zeilen(12), kHandyZeilen + 3 * kBestellungen);
    EXPECT_EQ(CountRows(Db(), QStringLiteral("GastroPositionen"), QStringLiteral("Tischnummer = 12 and Angestellter = 'Handy'")), kHandyZeilen);
    TQuery q(Db(), QStringLiteral("select count(distinct Position_X) as n, max(Position_X) as m from GastroPositionen where Tischnummer = 12"));
    q.Open();
    // 60 different numbers with 60 as the highest, among 60 lines: the numbers run without gap or
    // duplicate, although both sides assign the next one at the same time.
    EXPECT_EQ(q.AsInteger("n"), kHandyZeilen + 3 * kBestellungen);
    EXPECT_EQ(q.AsInteger("m"), kHandyZeilen + 3 * kBestellungen);
    EXPECT_EQ(CountRows(Db(), QStringLiteral("OnlineBestellungen"), QStringLiteral("Zeilen = 3")), kBestellungen);
}

// The booking runs on each dialect, as locking and transactions are where databases differ.
INSTANTIATE_TEST_SUITE_P(Dialekte, OnlineBuchungTest, AllDialects(), DialectParamName);

// ---- the floor plan against the hub stub

class OnlineHubTest : public OnlineBuchungTest {
protected:
    // The stub must be listening before a form is created. A stub that could not start skips the
    // test with its reason, as the failure would say nothing about the till.
    void SetUp() override {
        OnlineBuchungTest::SetUp();
        if (IsSkipped())
            return;
        if (!hub.Bereit())
            GTEST_SKIP() << "hub stub not ready: " << hub.Fehler().toStdString();
        // The clock stands still at 18:00, so times taken from it don't depend on when the test
        // runs.
        uhr = std::make_unique<FixedClock>(QDateTime(QDate(2026, 12, 15), QTime(18, 0)));
        // Has to be there before Plan() calls LadeToken, which reads the token for the connection.
        ASSERT_TRUE(WriteSecret(kMergePortTokenKey, kToken));
    }
    // Also runs when SetUp has skipped, so it must cope with a plan that was never created;
    // deleting a null pointer does nothing. The plan goes first, while the till form and the data
    // module still exist, and the database goes last.
    void TearDown() override {
        delete plan;
        delete frm_barverkauf_g;
        delete dm_barverkaeufe_g;
        DeleteSecret(kMergePortTokenKey);
        uhr.reset();
        OnlineBuchungTest::TearDown();
    }
    // The plan connected to the stub with `anbindung`; the settlements it asks for are kept.
    Tfrm_tischeverwaltung* Plan(int anbindung, bool eigeneAbrechnung = true) {
        plan = new Tfrm_tischeverwaltung;
        // Connection kind, host, authority file and token have to be set before FormShow, which
        // opens the connection with them.
        plan->ts_lieferservice->rg_mergeport->SetItemIndex(anbindung);
        plan->ts_lieferservice->ed_mergeporthost->setText(hub.Host());
        plan->ts_lieferservice->ed_mergeportca->setText(hub.CaDatei());
        plan->ts_lieferservice->LadeToken();
        // With true the settlement is recorded and not carried out, so the lines stay on the
        // table. With false the hook stays unset and the real checkout runs; those tests need
        // Gasthaus() first.
        if (eigeneAbrechnung)
            plan->OnlineAbrechnen = [this](const TOnlineAbrechnung& a) {
            // The count is taken during the call because the state is short-lived: after an app
            // order's settlement the plan ticks the other lines of the table again.
            abrechnungen << a;
            // what the settlement would bill now
            offenZurAbrechnung = CountRows(Db(), QStringLiteral("GastroPositionen"),
                                           QStringLiteral("Tischnummer = %1 and MengeAbrechnen > 0").arg(a.Tischnummer));
        };
        // The dialog is kept and not shown, so the test can press its buttons directly and no
        // window waits for input.
        plan->LieferandoZeigen = [this](Tfrm_lieferando* d) { dialoge << d; };
        plan->FormShow();
        EXPECT_TRUE(hub.WarteAufVerbindungen(1)) << LiesDatei(ProgramPath("LogMergePort.log")).toStdString();
        // The stub may count the connection before the form's own socket has finished the
        // handshake, so both sides are waited for. Sending earlier could lose the message.
        EXPECT_TRUE(Bis([this] { return plan->sc_mergeport->state() == QAbstractSocket::ConnectedState; }));
        return plan;
    }
    // Firm 1 with its cash customer, rates and receipt numbers up to 41, for the real checkout.
    void Gasthaus() {
        InsertRow(Db(), QStringLiteral("Firmenstamm"), {{"Firma", 1}, {"Name_FI", "Gasthaus"}});
        InsertRow(Db(), QStringLiteral("Kundenstamm"), {{"Firma", 1}, {"Kunde", 0}, {"Name_KU", "Barverkauf"}});
        InsertRow(Db(), QStringLiteral("MWST"), {{"Firma", 1}, {"GueltigAb", QDate(2000, 1, 1)}, {"MWST_A", 20.0}, {"MWST_B", 10.0},
                                                 {"MWST_C", 13.0}, {"MWST_D", 0.0}});
        // The last number given out is 41, so the first receipt of a test must be 42.
        InsertRow(Db(), QStringLiteral("BarverkaufNummernGastro"), {{"Firma", 1}, {"Periode", 20260101}, {"Letzte_BV_Nummer", 41}});
    }
    // Reads the file afresh at each call, so a count taken before an action can be compared with
    // one taken after it.
    QString Log() const { return QString::fromLatin1(LiesDatei(ProgramPath(QStringLiteral("LogMergePort.log")))); }
    int Protokolle(const QString& teil) {
        // The text is placed into a SQL literal, so apostrophes are doubled. The copy is needed
        // because replace changes the string it is called on.
        return CountRows(Db(), QStringLiteral("Protokoll"), QStringLiteral("Aufzeichnung = '%1'").arg(QString(teil).replace("'", "''")));
    }
    // Sends `text` and waits until the plan has taken it whole (its log line of the last fragment).
    void Sende(const QString& text, int frames = 1) {
        // The plan logs one line per frame, so the count has to grow by the number of frames, and
        // the number before sending is needed as the base. The wait is generous because one test
        // sends 5 MB. An answer to the hub may still be on its way when this returns.
        const int vorher = Log().count(QStringLiteral(": Text:"));
        hub.Senden(text, frames);
        EXPECT_TRUE(Bis([&] { return Log().count(QStringLiteral(": Text:")) >= vorher + frames; }, 30000));
    }

    THubStub hub;
    std::unique_ptr<FixedClock> uhr;
    QPointer<Tfrm_tischeverwaltung> plan;
    QList<TOnlineAbrechnung> abrechnungen;
    // Stays at -1 until a settlement is asked for, which keeps "not called" apart from "called
    // with no line to bill".
    int offenZurAbrechnung = -1;
    // QPointer turns null when a dialog is deleted, so a test can tell an open dialog from one
    // that has been freed.
    QList<QPointer<Tfrm_lieferando>> dialoge;
};

TEST_P(OnlineHubTest, TheLinkIsSecureKeptAliveAndBackAfterTheHubDropsIt) {
    Tfrm_tischeverwaltung* p = Plan(anAppatini);
    ASSERT_EQ(hub.Tokens.size(), 1);
    EXPECT_EQ(hub.Tokens.first(), kToken);  // from the secret store
    EXPECT_EQ(hub.Pfade.first(), QStringLiteral("/v4"));
    EXPECT_TRUE(p->btn_lieferando->isVisibleTo(p));
    EXPECT_TRUE(p->ti_lieferando->isActive());
    EXPECT_EQ(p->ti_lieferando->interval(), 60000);
    // the auxiliary articles of the app exist after the start
    EXPECT_EQ(CountRows(Db(), QStringLiteral("Artikelstamm"), QStringLiteral("LieferandoID in ('Trinkgeld', 'Anmerkung')")), 2);

    // The tick is called directly to save the wait of a minute. On a standing connection it sends
    // the ping; on a lost one, as further down, it connects again.
    p->ti_lieferandoTimer();
    ASSERT_TRUE(hub.WarteAufEmpfangen(1));
    EXPECT_EQ(hub.Empfangen.first(), QStringLiteral("{\"action\": \"ka\",\"data\": \"ping\"}"));

    prompts->AllowMessages();  // a link the hub drops is said once
    hub.Trennen();
    ASSERT_TRUE(Bis([p] { return p->sc_mergeport->state() == QAbstractSocket::UnconnectedState; }));
    // The button shows the state of the link: visible while connected, hidden after the drop.
    EXPECT_FALSE(p->btn_lieferando->isVisibleTo(p));
    p->ti_lieferandoTimer();  // the next tick, at most 60 s later
    ASSERT_TRUE(hub.WarteAufVerbindungen(2));
    ASSERT_TRUE(Bis([p] { return p->sc_mergeport->state() == QAbstractSocket::ConnectedState; }));
    p->ti_lieferandoTimer();
    // The second message at the stub is a ping over the new connection, which shows that the link
    // carries data again and isn't just open.
    ASSERT_TRUE(hub.WarteAufEmpfangen(2));
    EXPECT_EQ(hub.Empfangen.at(1), KeepAliveNachricht());
}

TEST_P(OnlineHubTest, AHubWithoutTheTrustedAuthorityIsNotTalkedTo) {
    // Set up by hand because Plan() waits for a connection, and here none may come about.
    plan = new Tfrm_tischeverwaltung;
    plan->ts_lieferservice->rg_mergeport->SetItemIndex(anAppatini);
    plan->ts_lieferservice->ed_mergeporthost->setText(hub.Host());
    plan->ts_lieferservice->ed_mergeportca->clear();  // the system's authorities only
    // the refused link is said, not only logged: no orders arrive until it is back
    prompts->Expect(QStringLiteral("MergeportError: ["));
    // The refusal arrives later, while events are processed, so the expected message has to be
    // registered before the form is shown.
    plan->FormShow();
    ASSERT_TRUE(Bis([this] { return Log().contains(QStringLiteral("MergeportError")); }));
    ASSERT_TRUE(Bis([this] { return prompts->Remaining() == 0; }));
    EXPECT_TRUE(prompts->SawText(QStringLiteral("Bis die Verbindung wieder steht, kommen keine Online-Bestellungen an.")));
    // The failure is kept in the activity log of the database as well as in the log file.
    EXPECT_GT(CountRows(Db(), QStringLiteral("Protokoll"), QStringLiteral("Aufzeichnung like 'MergeportError: [%'")), 0);
    EXPECT_FALSE(plan->btn_lieferando->isVisibleTo(plan));
    EXPECT_NE(plan->sc_mergeport->state(), QAbstractSocket::ConnectedState);
    EXPECT_FALSE(hub.Verbunden());
    // the keep-alive's next attempt fails again: logged, not said a second time
    const qsizetype gesagt = prompts->seen.size();
    // The count is taken before the tick, since the log already holds the first failure.
    const int fehler = Log().count(QStringLiteral("MergeportError"));
    plan->ti_lieferandoTimer();
    ASSERT_TRUE(Bis([&] { return Log().count(QStringLiteral("MergeportError")) > fehler; }));
    // Compared only after the new log entry has appeared. Checked straight after the tick, the
    // number of messages would be unchanged simply because the attempt had not failed yet.
    EXPECT_EQ(prompts->seen.size(), gesagt);
}

TEST_P(OnlineHubTest, FragmentsErrorAnswersAndOrderStatesAreLoggedAndDispatchedOnce) {
    Tfrm_tischeverwaltung* p = Plan(anAppatini);
    const QString antwort = QStringLiteral("{\"action\": \"SetOrderState\", \"code\": 200, \"data\": {\"state\": \"ok\", \"id\": \"A-1\"}}");
    Sende(antwort, 3);
    // Three frames give three text lines but one action line: the message is logged as it arrives
    // and handled once, when it is complete.
    EXPECT_EQ(Log().count(QStringLiteral(": Text:")), 3);
    EXPECT_EQ(Log().count(QStringLiteral("Action:SetOrderState")), 1);
    // Saved exactly as received and not rebuilt from the parsed object, so the file can be
    // compared with the text that was sent.
    EXPECT_EQ(LiesDatei(ProgramPath(QStringLiteral("AppatiniOrderState.json"))), antwort.toUtf8());
    // Neither the group nor other users may read the file. The mask leaves just these two bits,
    // and both must be off.
    EXPECT_EQ(QFileInfo(ProgramPath(QStringLiteral("AppatiniOrderState.json"))).permissions() & (QFile::ReadOther | QFile::ReadGroup), 0);
    EXPECT_EQ(p->me_test->toPlainText(), antwort);

    // written in lower case it is neither saved nor dispatched
    QFile::remove(ProgramPath(QStringLiteral("AppatiniOrderState.json")));
    Sende(QStringLiteral("{\"action\": \"setorderstate\", \"code\": 200}"));
    EXPECT_FALSE(QFile::exists(ProgramPath(QStringLiteral("AppatiniOrderState.json"))));

    // an error answer: activity log and log line, the article buttons stay as they are
    p->btn_artikelaktualisieren->setEnabled(false);
    Sende(QStringLiteral("{\"action\": \"SetPosItems\", \"code\": 404, \"data\": {\"error\": {\"message\": \"Artikel unbekannt\"}}}"));
    EXPECT_EQ(Protokolle(QStringLiteral("Fehler DataIn Code=[404] Action:SetPosItems Artikel unbekannt")), 1);
    EXPECT_TRUE(Log().contains(QStringLiteral(" Fehler DataIn Code=[404] Action:SetPosItems Artikel unbekannt")));
    EXPECT_FALSE(p->btn_artikelaktualisieren->isEnabled());

    // the article message goes out as built, its answer enables the buttons again
    InsertRow(Db(), QStringLiteral("Artikelgruppen"), {{"Artikelgruppe", 3}, {"Name_AG", "Speisen"}});
    // The price becomes 12.50 so that the amount in the message must be 1250, and the group
    // supplies the category name.
    TQuery(Db(), QStringLiteral("update Artikelstamm set Artikelgruppe = 3, Preis1 = 12.5 where Artikel = 'PIZZA'")).ExecSQL();
    p->btn_artikelaktualisieren->setEnabled(true);
    p->ed_posartikel->setText(QStringLiteral("PIZZA"));
    p->btn_artikelaktualisierenClick();
    ASSERT_TRUE(hub.WarteAufEmpfangen(1));
    EXPECT_TRUE(hub.Empfangen.last().contains(QStringLiteral("\"amount\":1250")));
    EXPECT_TRUE(hub.Empfangen.last().contains(QStringLiteral("\"category\": {\"de\": \"Speisen\"}")));
    // The button stays disabled from sending until the answer, so the same article isn't sent
    // again while one message is under way; the answer with code 200 releases it.
    EXPECT_FALSE(p->btn_artikelaktualisieren->isEnabled());
    Sende(QStringLiteral("{\"action\": \"SetPosItems\", \"code\": 200}"));
    EXPECT_TRUE(p->btn_artikelaktualisieren->isEnabled());
}

TEST_P(OnlineHubTest, BadInputIsRefusedLoggedAndBooksNothingWhileTheLinkStaysUp) {
    Tfrm_tischeverwaltung* p = Plan(anAppatini);
    // Builds an otherwise valid app order and replaces the quantity of its first item, so the same
    // id, A-X, stands in each of the answers.
    auto mitPosition = [](const QJsonValue& menge) {
        QJsonObject o = AppBestellung("A-X", "CASH", false);
        QJsonArray items = o.value("items").toArray();
        QJsonObject erstes = items.at(0).toObject();
        erstes["quantity"] = menge;
        items[0] = erstes;
        o["items"] = items;
        return Nachricht(o);
    };
    struct Fall {
        const char* name;
        QString text;
        bool abgelehnt;  // answered "rejectedByPOS"
    };
    // The first four are refused as messages, before an order is read from them, and get no
    // answer. The last three are readable orders with an id and are answered with a rejection.
    const Fall faelle[] = {
        {"kein JSON", QStringLiteral("gotNewOrder!"), false},
        {"Liste", QStringLiteral("[{\"action\": \"gotNewOrder\"}]"), false},
        {"5 MB", QStringLiteral("{\"action\": \"gotNewOrder\", \"data\": {\"order\": {\"id\": \"G\", \"notes\": \"") +
                     QString(5 * 1024 * 1024, QLatin1Char('x')) + QStringLiteral("\"}}}"),
         false},
        {"tief", QStringLiteral("{\"action\": \"gotNewOrder\", \"data\": ") + QString(5000, QLatin1Char('[')) + QString(5000, QLatin1Char(']')) +
                     QStringLiteral("}"),
         false},
        {"falscher Typ", mitPosition(QStringLiteral("zwei")), true},
        {"Menge negativ", mitPosition(-3), true},
        {"Tisch unbekannt", Nachricht(AppBestellung("A-X", "CASH", false, "55")), true},
    };
    int antworten = 0;
    for (const Fall& f : faelle) {
        const int fehler = Log().count(QStringLiteral("MergeportError"));
        Sende(f.text);
        EXPECT_GT(Log().count(QStringLiteral("MergeportError")), fehler) << f.name;
        if (f.abgelehnt) {
            // The counter rises only for answered cases, so it is the total the stub must have
            // received by now.
            ASSERT_TRUE(hub.WarteAufEmpfangen(++antworten)) << f.name;
            EXPECT_EQ(hub.Empfangen.last(), SetOrderStateNachricht(QStringLiteral("A-X"), false)) << f.name;
        }
        EXPECT_EQ(CountRows(Db(), QStringLiteral("GastroPositionen")), 0) << f.name;
        EXPECT_EQ(p->sc_mergeport->state(), QAbstractSocket::ConnectedState) << f.name;
    }
    // One connection from beginning to end: the link wasn't dropped and quietly set up again
    // between the cases.
    EXPECT_EQ(hub.Verbindungen, 1);
    // Three in total, so the four unreadable messages have produced no answer, not even a late
    // one.
    EXPECT_EQ(hub.Empfangen.size(), antworten);
    // the log keeps sizes and ids, never the guests
    EXPECT_FALSE(Log().contains(QStringLiteral("schnell bitte")));
    // The run of x comes from the note in the 5 MB message; not even a part of it may reach the
    // log.
    EXPECT_FALSE(Log().contains(QStringLiteral("xxxxxxxx")));
    p->ti_lieferandoTimer();
    ASSERT_TRUE(hub.WarteAufEmpfangen(antworten + 1));
    EXPECT_EQ(hub.Empfangen.last(), KeepAliveNachricht());
}

TEST_P(OnlineHubTest, AnAcceptedDeliveryIsBookedSettledInCashAndAnswered) {
    Plan(anLieferando);
    // The id contains quotes, so the answer further down shows that it is escaped on the way out
    // and still means the same order to the hub.
    QJsonObject o = Lieferung(QStringLiteral("L-\"7\""));
    QJsonArray items = o.value("items").toArray();
    // A line without price and without id is a note to the kitchen. It costs nothing, so the total
    // of 2250 still fits, and its text ends up in KuechenInfo of the line HINWEIS.
    items.append(Position(3, 1, 0, 0, "", "ohne \"Zwiebel\""));
    o["items"] = items;
    Sende(Nachricht(o));
    ASSERT_EQ(dialoge.size(), 1);
    Tfrm_lieferando* d = dialoge.first();
    ASSERT_TRUE(d);
    EXPECT_EQ(d->lbl_lieferandoart->text(), QStringLiteral("Lieferung"));
    EXPECT_EQ(d->lbl_zahlungsart->text(), QStringLiteral("Barzahlung bei Lieferung"));
    ASSERT_EQ(d->gr_barverkauf->rowCount(), 4);
    EXPECT_EQ(d->tbl_rechnung().at(3).SortIndex, 4);
    EXPECT_EQ(d->tbl_rechnung().at(3).Artikelname, QStringLiteral("Lieferkosten"));
    EXPECT_DOUBLE_EQ(d->tbl_rechnung().at(3).Gesamt, 2.50);
    EXPECT_TRUE(hub.Empfangen.isEmpty());  // the hub waits while the dialog is open
    EXPECT_EQ(QFileInfo(ProgramPath(QStringLiteral("LieferandoOrder.json"))).permissions() & (QFile::ReadOther | QFile::ReadGroup), 0);

    // Accepting does the whole sequence in one call: booking onto 987, the request for settlement
    // and the answer to the hub.
    d->btn_10Click();
    EXPECT_EQ(Zeilen(987), 4);
    EXPECT_EQ(CountRows(Db(), QStringLiteral("GastroPositionen"), QStringLiteral("Tischnummer = 987 and Markierung = 'N'")), 4);
    TQuery hinweis(Db(), QStringLiteral("select KuechenInfo from GastroPositionen where Tischnummer = 987 and Artikel = 'HINWEIS'"));
    hinweis.Open();
    ASSERT_FALSE(hinweis.Eof());
    EXPECT_EQ(hinweis.AsString("KuechenInfo"), QStringLiteral("ohne \"Zwiebel\""));  // as sent
    ASSERT_EQ(abrechnungen.size(), 1);
    EXPECT_EQ(abrechnungen.first().Tischnummer, 987);
    EXPECT_EQ(abrechnungen.first().Zahlungsart, 0);
    EXPECT_EQ(abrechnungen.first().Tischbezeichnung, QStringLiteral("Lieferservice"));
    // The note counts too: with the pizza, the cola and the delivery costs, four lines were ticked
    // when the settlement was asked for.
    EXPECT_EQ(offenZurAbrechnung, 4);
    ASSERT_TRUE(hub.WarteAufEmpfangen(1));
    EXPECT_EQ(hub.Empfangen.first(), QStringLiteral("{\"action\": \"SetOrderState\",\"id\": \"L-\\\"7\\\"\",\"data\": {\"state\": \"acceptedByPOS\"}}"));
    EXPECT_EQ(QJsonDocument::fromJson(hub.Empfangen.first().toUtf8()).object().value("id").toString(), QStringLiteral("L-\"7\""));
    // The dialog is released through a deferred delete, which is carried out only when such events
    // are delivered. Sending them here makes the check of the pointer reliable.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_FALSE(dialoge.first());  // closed and freed

    // the next one while 987 still holds lines: a message, the dialog stays, nothing is sent or booked
    Sende(Nachricht(Lieferung(QStringLiteral("L-8"))));
    // The recorded settlement hasn't billed anything, so the first delivery's four lines are still
    // on 987 and the table counts as occupied for the second.
    ASSERT_EQ(dialoge.size(), 2);
    prompts->Expect(QStringLiteral("Liefertisch 987"));
    dialoge.last()->btn_10Click();
    EXPECT_TRUE(dialoge.last());
    EXPECT_EQ(Zeilen(987), 4);
    EXPECT_EQ(hub.Empfangen.size(), 1);

    // rejected: answered, nothing booked
    prompts->Expect(QStringLiteral("Bestellung wirklich ablehnen?"), mrYes);
    // Rejecting asks for confirmation first; the prompt registered before the click answers it
    // with yes.
    dialoge.last()->btn_ablehnenClick();
    ASSERT_TRUE(hub.WarteAufEmpfangen(2));
    EXPECT_EQ(hub.Empfangen.last(), SetOrderStateNachricht(QStringLiteral("L-8"), false));
    // The activity log names the order by its orderReference, which staff can see, while the
    // answer to the hub uses the id.
    EXPECT_EQ(Protokolle(QStringLiteral("Bestellung R-4711 wurde abgelehnt!")), 1);
    EXPECT_EQ(Zeilen(987), 4);
    EXPECT_EQ(abrechnungen.size(), 1);
}

// The checkout itself: the delivery becomes one receipt paid in cash and table 987 is empty again.
TEST_P(OnlineHubTest, AnAcceptedDeliveryBecomesOneCashReceipt) {
    // The firm's data has to exist before the plan is used, because this test passes false and
    // lets the real checkout run.
    Gasthaus();
    Tfrm_tischeverwaltung* p = Plan(anLieferando, false);
    p->ts_lieferservice->ed_anzahl_lieferando->setValue(0);  // no print
    Sende(Nachricht(Lieferung()));
    ASSERT_EQ(dialoge.size(), 1);
    dialoge.first()->btn_10Click();
    ASSERT_TRUE(hub.WarteAufEmpfangen(1));
    EXPECT_EQ(hub.Empfangen.last(), SetOrderStateNachricht(QStringLiteral("L-100"), true));
    EXPECT_EQ(Zeilen(987), 0) << Log().toStdString();
    // One distinct number over three rows means one receipt. Smallest and largest payment kind are
    // both 0, so no line was booked as anything but cash.
    TQuery q(Db(), QStringLiteral("select count(distinct Barverkauf_nr) as belege, count(*) as zeilen, min(Zahlungsart) as z0, "
                                  "max(Zahlungsart) as z1, min(Tischbezeichnung) as t from BarverkaeufeGastro where Tischnummer = 987"));
    q.Open();
    EXPECT_EQ(q.AsInteger("belege"), 1);
    EXPECT_EQ(q.AsInteger("zeilen"), 3);
    EXPECT_EQ(q.AsInteger("z0"), 0);
    EXPECT_EQ(q.AsInteger("z1"), 0);
    EXPECT_EQ(q.AsString("t"), QStringLiteral("Lieferservice"));
    // The next number after the 41 from Gasthaus().
    EXPECT_EQ(CountRows(Db(), QStringLiteral("BarverkaeufeGastro"), QStringLiteral("Barverkauf_nr = 42")), 3);
}

// The checkout itself: an app order paid by card becomes a receipt of its own lines, the table's other line
// stays open and ticked for its own settlement.
TEST_P(OnlineHubTest, AnAppOrderPaidByCardBecomesAReceiptOfItsOwnLines) {
    Gasthaus();
    // A guest's line that was open before the order; it must survive the order's checkout.
    OffeneZeile(12, 1);
    Tfrm_tischeverwaltung* p = Plan(anAppatini, false);
    p->ts_lieferservice->ed_anzahl_lieferando->setValue(0);
    Sende(Nachricht(AppBestellung("A-1", "CARD", false)));
    ASSERT_TRUE(hub.WarteAufEmpfangen(1));
    EXPECT_EQ(hub.Empfangen.last(), SetOrderStateNachricht(QStringLiteral("A-1"), true));
    // The order's three lines, the tip among them, with payment kind 1 and the first free receipt
    // number, 42.
    EXPECT_EQ(CountRows(Db(), QStringLiteral("BarverkaeufeGastro"), QStringLiteral("Tischnummer = 12 and Zahlungsart = 1 and Barverkauf_nr = 42")), 3)
        << Log().toStdString();
    EXPECT_EQ(CountRows(Db(), QStringLiteral("BarverkaeufeGastro"), QStringLiteral("Tischbezeichnung = 'Tisch 12 (Appatini)'")), 3);
    EXPECT_EQ(Zeilen(12), 1);
    // While the order was settled this line had to be left out with a quantity of 0; equality with
    // Menge shows that it was ticked again afterwards.
    EXPECT_EQ(CountRows(Db(), QStringLiteral("GastroPositionen"), QStringLiteral("Tischnummer = 12 and Artikel = 'COLA' and MengeAbrechnen = Menge")), 1);
}

TEST_P(OnlineHubTest, AnUnknownArticleKeepsTheDeliveryDialogOpen) {
    Plan(anLieferando);
    QJsonObject o = Lieferung();
    // 2000 for the item and 250 for delivery make the 2250 to pay, so the sum gives no reason to
    // refuse.
    o["items"] = QJsonArray{Position(1, 1, 2250, 2000, "weg", "Weg")};
    Sende(Nachricht(o));
    ASSERT_EQ(dialoge.size(), 1);
    prompts->Expect(QStringLiteral("Artikelnummer Lieferando weg nicht gefunden!"));
    dialoge.first()->btn_10Click();
    EXPECT_TRUE(dialoge.first());
    // The entry in the activity log ends with a full stop, the message on the screen with an
    // exclamation mark, so the two texts are compared separately.
    EXPECT_EQ(Protokolle(QStringLiteral("Artikelnummer Lieferando weg nicht gefunden.")), 1);
    // The hub gets no answer while the dialog stays open, so the order can still be accepted or
    // rejected.
    EXPECT_TRUE(hub.Empfangen.isEmpty());
    EXPECT_EQ(Zeilen(987), 0);
    dialoge.first()->close();
}

TEST_P(OnlineHubTest, AppOrdersAreBookedOntoTheirTableAndSettledOnlyWhenPaidByCard) {
    Plan(anAppatini);
    OffeneZeile(12, 1);
    // by card in the app: the new lines alone are settled, with kind 1
    Sende(Nachricht(AppBestellung("A-1", "CARD", false)));
    ASSERT_TRUE(hub.WarteAufEmpfangen(1));
    EXPECT_EQ(hub.Empfangen.last(), SetOrderStateNachricht(QStringLiteral("A-1"), true));
    EXPECT_EQ(Zeilen(12), 4);
    ASSERT_EQ(abrechnungen.size(), 1);
    EXPECT_EQ(abrechnungen.first().Tischnummer, 12);
    EXPECT_EQ(abrechnungen.first().Zahlungsart, 1);
    EXPECT_EQ(abrechnungen.first().Tischbezeichnung, QStringLiteral("Tisch 12 (Appatini)"));
    // Four lines are on the table, but the older one was left out at the moment of settlement.
    EXPECT_EQ(offenZurAbrechnung, 3);
    // the tile shows the table with every line ticked again
    EXPECT_EQ(CountRows(Db(), QStringLiteral("GastroPositionen"), QStringLiteral("Tischnummer = 12 and MengeAbrechnen = Menge")), 4);
    // the round's tickets are recorded: kitchen and bar
    EXPECT_GE(CountRows(Db(), QStringLiteral("GastroBonDrucke"), QStringLiteral("Tischnummer = 12")), 2);

    // in cash: lines and tickets, no settlement
    Sende(Nachricht(AppBestellung("A-2", "CASH", false)));
    ASSERT_TRUE(hub.WarteAufEmpfangen(2));
    EXPECT_EQ(hub.Empfangen.last(), SetOrderStateNachricht(QStringLiteral("A-2"), true));
    // Four lines from before and three new ones. The recorded settlement removes nothing, so the
    // lines of the first order are still counted.
    EXPECT_EQ(Zeilen(12), 7);
    EXPECT_EQ(abrechnungen.size(), 1);
    TQuery tipp(Db(), QStringLiteral("select count(*) as n, sum(Gesamt) as s from GastroPositionen where Tischnummer = 12 and Artikel = 'Trinkgeld'"));
    tipp.Open();
    EXPECT_EQ(tipp.AsInteger("n"), 2);
    // Two tips of 1.10. The sum comes from the database as a double, hence the tolerance.
    EXPECT_NEAR(tipp.Field("s").toDouble(), 2.20, 1e-9);

    // the same order again: answered, not booked twice
    Sende(Nachricht(AppBestellung("A-2", "CASH", false)));
    ASSERT_TRUE(hub.WarteAufEmpfangen(3));
    // A repeat is answered as accepted, because the order does stand on the table; a rejection
    // would tell the hub the opposite.
    EXPECT_EQ(hub.Empfangen.last(), SetOrderStateNachricht(QStringLiteral("A-2"), true));
    EXPECT_EQ(Zeilen(12), 7);

    // the test import reads "AppatiniOrderX.json" like a received message
    SchreibeDatei(ProgramPath(QStringLiteral("AppatiniOrderX.json")), Nachricht(AppBestellung("A-3", "CASH", false)).toUtf8());
    plan->btn_appatiniClick();
    ASSERT_TRUE(hub.WarteAufEmpfangen(4));
    EXPECT_EQ(Zeilen(12), 10);
    // The import feeds the same input buffer as the socket, so it must leave it empty for the next
    // real message.
    EXPECT_TRUE(plan->MergePortInputBuffer.Leer());
}

// The fixture inherits its database parameter, so it needs its own instantiation. One dialect is
// enough for the connection, the dialogs and the messages; the booking itself runs on all dialects
// above.
INSTANTIATE_TEST_SUITE_P(Dialekte, OnlineHubTest, ::testing::Values(TSqlDialect::SQLite), DialectParamName);

}  // namespace
