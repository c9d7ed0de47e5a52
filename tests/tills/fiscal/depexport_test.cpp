// The DEP export of a cash box, checked by the independent verifier and by Python's strict JSON reader.

#include "dep_pruefer.h"
#include "rksvtest.h"
#include "werkzeugtest.h"

#include "core/data/query.h"
#include "core/data/schema.h"
#include "core/exceptions.h"
#include "core/paths.h"
#include "support/rulesdb.h"
#include "tills/fiscal/depexport.h"
#include "tills/fiscal/rksvbeleg.h"

#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <gtest/gtest.h>

class DepExportTest : public RulesDbTest {
protected:
    void SetUp() override {
        RulesDbTest::SetUp();
        tool = std::make_unique<TRksvStandIn>();
        aes = tool->AesSchluessel();
        // The id counter is shared by all TSignierKasse objects and outlives a test, so it is set
        // back for each one.
        TSignierKasse::NaechsteId() = 0;
    }
    QDateTime Zeit(int tag, int stunde, int minute = 0) const { return QDateTime(QDate(2024, 3, tag), QTime(stunde, minute)); }
    // A file that cannot be opened gives an empty array, which PruefeDep reports as no JSON
    // object, so the test fails instead of passing unnoticed.
    QByteArray Lesen(const QString& datei) {
        QFile f(datei);
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }
    // The file name depends on the range: a second export of the same days goes to the same path,
    // so a test that compares two exports has to read the first one before it starts the second.
    TDepExport Export(const QDate& von, const QDate& bis, const QString& kasse = QStringLiteral("KASSE1"), int firma = 1) {
        return SchreibeDepExport(DepDatei(von, bis), firma, kasse, von, bis, TBonTabelle::Barverkaeufe, Db());
    }
    std::unique_ptr<TRksvStandIn> tool;
    QString aes;
};

// Start, sales of one and of two rows, a cancellation, a zero receipt and a receipt of a failed device, paid in
// different kinds and closed or not: all of them, once each, in the order they were signed, and the whole
// chain verifies.
TEST_P(DepExportTest, EverySignedReceiptOfTheCashBoxVerifies) {
    // The running sum in cents is 0, 1250, 1970, 1250, 1560, 1560. The cancellation carries no
    // counter but lowers the sum, which the next receipt's counter then shows.
    TSignierKasse k(Db(), 1, QStringLiteral("KASSE1"), aes);
    k.Beleg(0, Zeit(1, 8), TSignierKasse::Start);
    k.Beleg(12.5, Zeit(1, 9), TSignierKasse::Normal, true, 0, 1);
    k.Beleg(7.2, Zeit(1, 10), TSignierKasse::Normal, true, 1, 0, 2);
    k.Beleg(-7.2, Zeit(2, 11), TSignierKasse::Storno, true, 1);
    k.Beleg(3.1, Zeit(2, 12), TSignierKasse::Normal, false, 5);
    // One minute before the end of the last day: the range has to take in the whole of its end
    // date, not just its midnight.
    k.Beleg(0, Zeit(31, 23, 59));

    const TDepExport e = Export(QDate(2024, 3, 1), QDate(2024, 3, 31));
    // The sale of two rows counts as one receipt, so the six calls above give six.
    EXPECT_EQ(e.Belege, 6);
    EXPECT_EQ(e.Gruppen, 1);
    EXPECT_EQ(QFileInfo(e.Datei).fileName(), QStringLiteral("DEPExport01.03.2024-31.03.2024.json"));
    EXPECT_EQ(e.Datei, ProgramFolder() + QStringLiteral("Sicherungen/DEPExport01.03.2024-31.03.2024.json"));
    const QByteArray json = Lesen(e.Datei);
    const TDepBefund b = PruefeDep(json, QStringLiteral("KASSE1"), QByteArray::fromBase64(aes.toLatin1()));
    EXPECT_TRUE(b.Fehler.isEmpty()) << b.Fehler.join(QLatin1Char('\n')).toStdString();
    EXPECT_EQ(b.Belege, 6);
    EXPECT_EQ(b.Start, 1);
    EXPECT_EQ(b.Storno, 1);
    EXPECT_EQ(b.Ausgefallen, 1);
    // Two receipts have a sum of zero, but the start receipt is left out of this count.
    EXPECT_EQ(b.Null, 1);
    EXPECT_EQ(b.Umsatz, k.Zaehler());
    EXPECT_EQ(b.Belegnummern, (QStringList{QStringLiteral("20240101-1"), QStringLiteral("20240101-2"), QStringLiteral("20240101-3"),
                                           QStringLiteral("20240101-4"), QStringLiteral("20240101-5"), QStringLiteral("20240101-6")}));
    // The certificates as Base64 DER on one line.
    const QJsonObject gruppe = QJsonDocument::fromJson(json).object().value(QStringLiteral("Belege-Gruppe")).toArray().at(0).toObject();
    EXPECT_EQ(QByteArray::fromBase64(gruppe.value(QStringLiteral("Signaturzertifikat")).toString().toLatin1()), tool->ZertifikatDer());
    EXPECT_TRUE(gruppe.value(QStringLiteral("Zertifizierungsstellen")).isArray());
    // A reader other than Qt's takes it too.
    if (ProgrammDa(QStringLiteral("python3"))) {
        const TLauf py = Starten(QStringLiteral("python3"), {QStringLiteral("-c"), QStringLiteral("import json,sys; json.load(open(sys.argv[1], encoding='utf-8'))"), e.Datei});
        EXPECT_EQ(py.code, 0) << py.fehler.toStdString();
    }
    // The verifier is not blind: a receipt left out breaks the chain and the counter.
    QJsonObject doc = QJsonDocument::fromJson(json).object();
    QJsonArray gruppen = doc.value(QStringLiteral("Belege-Gruppe")).toArray();
    QJsonObject g0 = gruppen.at(0).toObject();
    QJsonArray belege = g0.value(QStringLiteral("Belege-kompakt")).toArray();
    // This takes out the third receipt, 7.20. The cancellation after it no longer finds its
    // predecessor's hash, and the sum runs 1250, 530, 840 while the counter of the 3.10 receipt
    // says 1560.
    belege.removeAt(2);
    // Qt's JSON values are copies, so the shortened list has to be written back level by level,
    // from the receipts to the group, the group list and the document.
    g0.insert(QStringLiteral("Belege-kompakt"), belege);
    gruppen.replace(0, g0);
    doc.insert(QStringLiteral("Belege-Gruppe"), gruppen);
    EXPECT_FALSE(PruefeDep(QJsonDocument(doc).toJson(), QStringLiteral("KASSE1"), QByteArray::fromBase64(aes.toLatin1())).Fehler.isEmpty());
}

// A new signature card gives a second group with its own certificate; both groups verify.
TEST_P(DepExportTest, ANewCardBeginsANewGroup) {
    TSignierKasse k(Db(), 1, QStringLiteral("KASSE1"), aes);
    k.Beleg(0, Zeit(1, 8), TSignierKasse::Start);
    k.Beleg(10, Zeit(1, 9));
    // The card is switched in the tool first and then read by the cash box, so the three receipts
    // that follow belong to certificate 2. Chain and counter are not restarted: the sum goes 0,
    // 1000 in the first group and 3000, 3500, 1500 in the second.
    tool->Schalter(QStringLiteral("KartenNummer"), QStringLiteral("2"));
    k.KarteLesen();
    k.Beleg(20, Zeit(2, 9));
    k.Beleg(5, Zeit(2, 10), TSignierKasse::Normal, false);
    k.Beleg(-20, Zeit(2, 11), TSignierKasse::Storno);
    const TDepExport e = Export(QDate(2024, 3, 1), QDate(2024, 3, 2));
    EXPECT_EQ(e.Gruppen, 2);
    const QByteArray json = Lesen(e.Datei);
    const TDepBefund b = PruefeDep(json, QStringLiteral("KASSE1"), QByteArray::fromBase64(aes.toLatin1()));
    EXPECT_TRUE(b.Fehler.isEmpty()) << b.Fehler.join(QLatin1Char('\n')).toStdString();
    const QJsonArray gruppen = QJsonDocument::fromJson(json).object().value(QStringLiteral("Belege-Gruppe")).toArray();
    ASSERT_EQ(gruppen.size(), 2);
    // Checked apart from the verifier, which accepts any split into groups as long as each receipt
    // fits its group's certificate.
    EXPECT_EQ(gruppen.at(0).toObject().value(QStringLiteral("Belege-kompakt")).toArray().size(), 2);
    EXPECT_EQ(gruppen.at(1).toObject().value(QStringLiteral("Belege-kompakt")).toArray().size(), 3);
    EXPECT_EQ(QByteArray::fromBase64(gruppen.at(1).toObject().value(QStringLiteral("Signaturzertifikat")).toString().toLatin1()),
              tool->ZertifikatDer(2));
}

// Other cash boxes and firms, rows not signed for RKSV (unsigned, TSE codes) and receipts outside the range
// stay out; an empty range writes no file.
TEST_P(DepExportTest, OnlyTheCashBoxAndTheRangeAreExported) {
    // The second box differs only in its id and the third only in its firm, so a filter that lacks
    // either condition lets foreign receipts in.
    TSignierKasse k1(Db(), 1, QStringLiteral("KASSE1"), aes);
    TSignierKasse k2(Db(), 1, QStringLiteral("KASSE2"), aes);
    TSignierKasse f2(Db(), 2, QStringLiteral("KASSE1"), aes);
    k1.Beleg(0, Zeit(1, 8), TSignierKasse::Start);
    k2.Beleg(0, Zeit(1, 8), TSignierKasse::Start);
    f2.Beleg(0, Zeit(1, 8), TSignierKasse::Start);
    k1.Beleg(4, Zeit(5, 8));
    k2.Beleg(9, Zeit(5, 9));
    f2.Beleg(9, Zeit(5, 9));
    // Midnight of the day after the range: an upper bound that included this instant would export
    // two receipts instead of one.
    k1.Beleg(6, Zeit(6, 0));
    // Firm, cash box and time of these rows all fit the export, and the certificate is not empty,
    // so it is the signature texts that must keep them out.
    for (const char* jws : {"A", "", "V0;KASSE1;Kassenbeleg-V1;Beleg^1.00"})
        InsertRow(Db(), QStringLiteral("Barverkaeufe"),
                  {{QStringLiteral("ID_Barverkaufspositionen"), ++TSignierKasse::NaechsteId()}, {QStringLiteral("Firma"), 1},
                   {QStringLiteral("KassenID"), QStringLiteral("KASSE1")}, {QStringLiteral("Erfassung"), Zeit(5, 12)},
                   {QStringLiteral("Signaturzertifikat"), QStringLiteral("X")}, {QStringLiteral("JWSSignatur"), QString::fromLatin1(jws)},
                   {QStringLiteral("JWSString"), QString::fromLatin1(jws)}});

    const TDepExport e = Export(QDate(2024, 3, 5), QDate(2024, 3, 5));
    EXPECT_EQ(e.Belege, 1);
    // The export begins with the second receipt, so its chain value cannot be checked here. Its
    // counter can: only the start receipt of 0 came before, and both sides give 400 cents.
    const TDepBefund b = PruefeDep(Lesen(e.Datei), QStringLiteral("KASSE1"), QByteArray::fromBase64(aes.toLatin1()), false);
    EXPECT_TRUE(b.Fehler.isEmpty()) << b.Fehler.join(QLatin1Char('\n')).toStdString();
    EXPECT_EQ(b.Belegnummern, QStringList{QStringLiteral("20240101-2")});

    // The path is only worked out here; the check after the exception shows that the export gave
    // up before it left a file there.
    const QString leer = DepDatei(QDate(2024, 3, 7), QDate(2024, 3, 9));
    try {
        Export(QDate(2024, 3, 7), QDate(2024, 3, 9));
        FAIL();
    } catch (const ETestException& ex) {
        EXPECT_EQ(ex.Message(), QStringLiteral("keine Daten für Export!"));
    }
    EXPECT_FALSE(QFileInfo::exists(leer));
    // March does hold receipts, but none of this cash box, and that counts as an empty export too.
    EXPECT_THROW(Export(QDate(2024, 3, 1), QDate(2024, 3, 31), QStringLiteral("KASSE3")), ETestException);
}

// A stored text that is no Base64 (a damaged row) still gives valid JSON and comes back as it was stored.
TEST_P(DepExportTest, ADamagedTextStaysValidJson) {
    // A quote, a backslash and control characters, which JSON must escape, next to letters beyond
    // ASCII. They stand inside the text, so trimming does not take them away.
    const QString kaputt = QStringLiteral("eyJhbGciOiJFUzI1NiJ9.\"\\\r\n\tÄ€.x");
    InsertRow(Db(), QStringLiteral("Barverkaeufe"),
              {{QStringLiteral("ID_Barverkaufspositionen"), 1}, {QStringLiteral("Firma"), 1}, {QStringLiteral("KassenID"), QStringLiteral("KASSE1")},
               {QStringLiteral("Erfassung"), Zeit(5, 12)}, {QStringLiteral("Signaturzertifikat"), QStringLiteral("-----BEGIN CERTIFICATE-----\nQUJD\nREVG\n-----END CERTIFICATE-----\n-----BEGIN CERTIFICATE-----\nR0hJ\n-----END CERTIFICATE-----\n")},
               {QStringLiteral("Zertifizierungsstellen"), QStringLiteral("S1RM\r\nTU5P\r\n")},
               {QStringLiteral("JWSSignatur"), kaputt}, {QStringLiteral("JWSString"), QStringLiteral("_R1-AT1_KASSE1")}});
    const TDepExport e = Export(QDate(2024, 3, 5), QDate(2024, 3, 5));
    QJsonParseError fehler;
    const QJsonDocument doc = QJsonDocument::fromJson(Lesen(e.Datei), &fehler);
    ASSERT_EQ(fehler.error, QJsonParseError::NoError) << fehler.errorString().toStdString();
    const QJsonObject g = doc.object().value(QStringLiteral("Belege-Gruppe")).toArray().at(0).toObject();
    EXPECT_EQ(g.value(QStringLiteral("Belege-kompakt")).toArray().at(0).toString(), kaputt.trimmed());
    // Only the first PEM block becomes the signing certificate, with its two lines joined: QUJD
    // and REVG. The second block, R0hJ, does not turn up in the list of authorities either, which
    // is filled from its own column.
    EXPECT_EQ(g.value(QStringLiteral("Signaturzertifikat")).toString(), QStringLiteral("QUJDREVG"));
    EXPECT_EQ(g.value(QStringLiteral("Zertifizierungsstellen")).toArray(), QJsonArray{QStringLiteral("S1RMTU5P")});
    // Called directly, the function returns one entry for each block, and none for a text without
    // a certificate.
    EXPECT_EQ(DepZertifikate(QStringLiteral("-----BEGIN CERTIFICATE-----\nQUJD\n-----END CERTIFICATE-----\n-----BEGIN CERTIFICATE-----\nR0hJ\n-----END CERTIFICATE-----")),
              (QStringList{QStringLiteral("QUJD"), QStringLiteral("R0hJ")}));
    EXPECT_TRUE(DepZertifikate(QStringLiteral(" A ")).isEmpty());
}

// A signature is copied as it is only while every character needs no escaping: a character JSON must escape or
// one beyond ASCII, at any place of a long text (the export tests eight bytes at a time), gives valid JSON with
// the stored text, trimmed as the export trims it; a plain text stays byte for byte.
TEST_P(DepExportTest, EveryCharacterThatNeedsEscapingIsFoundWhereverItStands) {
    // 55 characters, that is six steps of eight and a rest of seven, so the places below reach
    // both the full steps and the rest.
    const QString basis = QStringLiteral("eyJhbGciOiJFUzI1NiJ9.X1IxLUFUMV9LQVNTRTFfMjAyNDAxMDEtMQ");
    QStringList texte{basis, QStringLiteral("  ") + basis + QStringLiteral("\r\n")};
    // Eight characters at eleven places make 88 texts, 90 with the two plain ones. The shift by 3
    // puts them at index 3 to 53, never at an end, where trimming could remove a tab and hide a
    // missing escape.
    for (const QString& zeichen : {QStringLiteral("\""), QStringLiteral("\\"), QStringLiteral("\x7f"), QStringLiteral("\x1f"), QStringLiteral("\t"),
                                   QStringLiteral("\u00ff"), QStringLiteral("\u20ac"), QStringLiteral("\u0080")})
        for (const int stelle : {0, 1, 7, 8, 9, 15, 16, 23, 30, 31, 50})
            texte << QString(basis).insert(stelle + 3, zeichen);
    int id = 0;
    // All rows have the same time, so id and receipt number, which rise together, are what can put
    // them in the order of the list.
    for (const QString& t : texte)
        InsertRow(Db(), QStringLiteral("Barverkaeufe"),
                  {{QStringLiteral("ID_Barverkaufspositionen"), ++id}, {QStringLiteral("Firma"), 1}, {QStringLiteral("Barverkauf_nr"), id},
                   {QStringLiteral("KassenID"), QStringLiteral("KASSE1")}, {QStringLiteral("Erfassung"), Zeit(5, 12)},
                   {QStringLiteral("Signaturzertifikat"), QStringLiteral("QUJD")}, {QStringLiteral("JWSSignatur"), t},
                   {QStringLiteral("JWSString"), QStringLiteral("_R1-AT1_KASSE1")}});
    const TDepExport e = Export(QDate(2024, 3, 5), QDate(2024, 3, 5));
    ASSERT_EQ(e.Belege, texte.size());
    const QByteArray json = Lesen(e.Datei);
    QJsonParseError fehler;
    const QJsonDocument doc = QJsonDocument::fromJson(json, &fehler);
    ASSERT_EQ(fehler.error, QJsonParseError::NoError) << fehler.errorString().toStdString();
    const QJsonArray belege = doc.object().value(QStringLiteral("Belege-Gruppe")).toArray().at(0).toObject().value(QStringLiteral("Belege-kompakt")).toArray();
    // Stops the test on a difference, since the loop below uses one index for both lists.
    ASSERT_EQ(belege.size(), texte.size());
    for (qsizetype i = 0; i < texte.size(); ++i)
        EXPECT_EQ(belege.at(i).toString(), texte.at(i).trimmed()) << i;
    // Looks at the raw bytes, because parsing would also accept needless escapes in the plain
    // text.
    EXPECT_TRUE(json.contains(QByteArray("\"" + basis.toLatin1() + "\"")));
}

// The export reads the cash box's receipts through an index, never by scanning the table.
TEST_P(DepExportTest, TheExportReadsThroughAnIndex) {
    if (GetParam() != TSqlDialect::SQLite)
        GTEST_SKIP() << "EXPLAIN QUERY PLAN is SQLite's";
    TQuery q(Db(), QStringLiteral("explain query plan ") + DepAbfrage(TBonTabelle::Barverkaeufe));
    // SQLite only plans the statement here and does not run it, so the bound values select nothing
    // and the table may be empty.
    q.Param(QStringLiteral("pfirma"), 1).Param(QStringLiteral("pkassenid"), QStringLiteral("KASSE1")).Param(QStringLiteral("pnach"), 0).Param(QStringLiteral("pzertifikat"), QStringLiteral("A"))
        .Param(QStringLiteral("pvon"), Zeit(1, 0)).Param(QStringLiteral("pbis"), Zeit(2, 0));
    QStringList plan;
    for (q.Open(); !q.Eof(); q.Next())
        plan << q.AsString(QStringLiteral("detail"));
    EXPECT_TRUE(plan.join(QLatin1Char('\n')).contains(QStringLiteral("USING INDEX"))) << plan.join(QLatin1Char('\n')).toStdString();
    // A scan that walks an index passes; a bare scan fails. The prefix also matches the archive
    // table BarverkaeufeShopVerschieben, so that one may not be scanned either.
    for (const QString& zeile : plan)
        EXPECT_FALSE(zeile.startsWith(QStringLiteral("SCAN Barverkaeufe")) && !zeile.contains(QStringLiteral("INDEX")))
            << zeile.toStdString();
}

// Receipts that the till's automation moved into the archive stay in the export, in their groups and order.
TEST_P(DepExportTest, ArchivedReceiptsStayInTheExport) {
    TSignierKasse k(Db(), 1, QStringLiteral("KASSE1"), aes);
    k.Beleg(0, Zeit(1, 8), TSignierKasse::Start);
    k.Beleg(10, Zeit(1, 9));
    tool->Schalter(QStringLiteral("KartenNummer"), QStringLiteral("2"));
    k.KarteLesen();
    k.Beleg(20, Zeit(2, 9));
    k.Beleg(-20, Zeit(2, 11), TSignierKasse::Storno);
    // Read at once, because the export after the move writes to the same path.
    const QByteArray vorher = Lesen(Export(QDate(2024, 3, 1), QDate(2024, 3, 2)).Datei);

    // Day 1 and the first receipt of day 2 into the archive.
    const QString wo = QStringLiteral(" where Erfassung < :pbis");
    // Naming the columns in both halves of the insert keeps the copy right even if the two tables
    // order them differently.
    const QString spalten = SchemaColumns(QStringLiteral("Barverkaeufe")).join(QStringLiteral(", "));
    TQuery kopie(Db(), QStringLiteral("insert into BarverkaeufeShopVerschieben (") + spalten + QStringLiteral(") select ") + spalten +
                           QStringLiteral(" from Barverkaeufe") + wo);
    // If no row were moved, the comparison below would hold without testing anything. The copy has
    // to come before the delete, which uses the same condition.
    EXPECT_GT(kopie.Param(QStringLiteral("pbis"), Zeit(2, 10)).ExecSQL(), 0);
    TQuery(Db(), QStringLiteral("delete from Barverkaeufe") + wo).Param(QStringLiteral("pbis"), Zeit(2, 10)).ExecSQL();

    const TDepExport e = Export(QDate(2024, 3, 1), QDate(2024, 3, 2));
    EXPECT_EQ(e.Belege, 4);
    EXPECT_EQ(e.Gruppen, 2);
    // Equal bytes mean that groups, order and texts are unchanged, so verifying the first export
    // below covers the second as well.
    EXPECT_EQ(Lesen(e.Datei), vorher);
    EXPECT_TRUE(PruefeDep(vorher, QStringLiteral("KASSE1"), QByteArray::fromBase64(aes.toLatin1())).Fehler.isEmpty());
}

// Without this line the TEST_P cases above would have no parameter and would not run.
INSTANTIATE_TEST_SUITE_P(Dialekte, DepExportTest, AllDialects(), DialectParamName);
