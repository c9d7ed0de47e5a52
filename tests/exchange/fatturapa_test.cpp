/*
 * Checks the FatturaPA XML written for invoices of the Italian firm 2, both the content of the
 * files and the refusals. A test stores an invoice with its totals, lets WriteFatturaPA write it
 * into the test's own xml folder, and reads the file back from disk to compare it with expected
 * values, golden files, the stored figures and the official schema. The settings are read anew at
 * each write, so a test can change one between two writes. A refusal must leave the xml folder
 * empty, so a file written earlier in the same test has to be removed before a refusal is checked.
 * The last database test goes through SpeichereRechnung instead, where a refused file must undo
 * the whole save.
 */
#include "exchange/fatturapa.h"

#include "core/data/transaction.h"
#include "core/exceptions.h"
#include "core/paths.h"
#include "documents/rules/rechnungspeichern.h"
#include "exchange_testdaten.h"
#include "rechnungspruefer.h"

namespace {

// Holds what the tests share: valid settings for firm 2, one folder for the XML files, and helpers
// that either expect a file or expect a refusal.
class FatturaPATest : public ExchangeDbTest {
protected:
    void SetUp() override {
        ExchangeDbTest::SetUp();
        // The base SetUp must run first: it removes the whole settings section and would take
        // these three values with it.
        Einstellung("ed_steuernummerPA", QStringLiteral("01234567890"));
        Einstellung("ed_codicefiscalePA", QStringLiteral("VLMRSL80A01A952X"));
        Einstellung("ed_provinze", QStringLiteral("BZ"));  // a firm in Bolzano
    }
    void TearDown() override {
        // The save test registers a callback that refers to its own local variables, so it must
        // not stay registered once the test is over.
        RegisterRechnungsausgabe({});
        ExchangeDbTest::TearDown();
    }
    // Ordner makes the folder when it is missing, so each call gives the same existing path.
    QString XmlOrdner() { return Ordner(QStringLiteral("xml")); }
    // The transmitter code and the number make up the name, as in IT01234567890_1.xml. It has to
    // match the ed_steuernummerPA stored in SetUp, or the helpers look for the wrong file.
    QString Datei(int nummer) { return FatturaPADatei(XmlOrdner(), QStringLiteral("01234567890"), nummer); }
    // The invoice's PDF as the output names it, with every byte value in it.
    QString Pdf(int nummer, int bytes = 1000, const QString& endung = QStringLiteral(".pdf")) {
        // Period and number in the name are what ties the PDF to its invoice: a file for number 7
        // is refused for invoice 1, while an ending such as "_w.pdf" is accepted.
        const QString datei = Ordner(QStringLiteral("pdf")) + QStringLiteral("/20240101_RechnungNr_%1").arg(nummer) + endung;
        QFile f(datei);
        EXPECT_TRUE(f.open(QIODevice::WriteOnly));
        QByteArray inhalt("%PDF-1.4\n");
        // The header takes 9 bytes, so the default of 1000 leaves 991 for the counter, which runs
        // through 0 to 255 more than three times. Zero bytes and line ends in the data would show
        // an attachment treated as text.
        for (int i = 0; inhalt.size() < bytes; ++i)
            inhalt += static_cast<char>(i % 256);
        // The cut matters for sizes below the header's 9 bytes: with 0 the loop does not run and
        // the file is empty, but it exists.
        f.write(inhalt.left(bytes));
        return datei;
    }
    // A null string means no attachment, whereas an empty but non-null one asks for an attachment
    // without naming a file. The result is read from disk, so it is what a recipient would get.
    QByteArray Schreiben(int nummer, const QString& pdf = QString()) {
        EXPECT_TRUE(WriteFatturaPA(2, kPeriode, pdf, !pdf.isNull(), XmlOrdner(), nummer, LeseRechnungsexportEinstellungen(), Db()));
        return DateiInhalt(Datei(nummer));
    }
    // Hidden files count as well, so a leftover whose name begins with a dot is found too.
    QStringList Dateien() { return QDir(XmlOrdner()).entryList(QDir::Files | QDir::Hidden); }
    // Compares the beginning of each log entry, so text after `anfang` does not matter.
    bool Protokolliert(const QString& anfang) {
        TQuery log(Db(), QStringLiteral("select Aufzeichnung from Protokoll"));
        for (log.Open(); !log.Eof(); log.Next())
            if (log.AsString(QStringLiteral("Aufzeichnung")).startsWith(anfang))
                return true;
        return false;
    }
    // The document the writer refused: the German message (starting with `meldung`) and no file at all.
    void Abgelehnt(int nummer, const QString& pdf, const QString& meldung) {
        try {
            WriteFatturaPA(2, kPeriode, pdf, !pdf.isNull(), XmlOrdner(), nummer, LeseRechnungsexportEinstellungen(), Db());
            // Reached only when nothing was thrown. The failure does not end the function, so the
            // check of the folder still runs.
            ADD_FAILURE() << "written";
        } catch (const ETestException& e) {
            EXPECT_TRUE(e.Message().startsWith(meldung)) << e.Message().toStdString();
        }
        // Looks at the whole folder and not just at this invoice's file, so partly written files
        // under another name are noticed; it also means that no earlier file may be there.
        EXPECT_TRUE(Dateien().isEmpty()) << Dateien().join(QLatin1Char(' ')).toStdString();
    }
};

// One invoice for the golden test. `preisart` is 0 for net and 1 for gross prices, and `name`
// appears in the trace of a failure.
struct TPaFall {
    const char* name;
    const char* golden;
    int preisart;
    std::vector<ExchangeDbTest::TPos> positionen;
    bool anhang;
};

// The position in the list becomes the invoice number, and the expected attachment name ends in
// _1, so the case with the PDF has to stay first. Its lines are 27.00, 20.00, 3.00, 4.99 and 5.00,
// together 59.99. The credit note puts the minus sign on the price, since a negative quantity is
// refused. In the last case 2 x 3.33 less 25 % is 4.995 before rounding, just on the half cent.
const std::vector<TPaFall>& PaFaelle() {
    static const std::vector<TPaFall> f = {
        {"net prices in the four classes, 10 x 3 less 10 %, the PDF attached", "fatturapa_netto.xml", 0,
         {{"A1", 3, 10, 10}, {"B1", 1, 20}, {"C1", 2, 1.5}, {"A1", 1, 4.99}, {"D1", 1, 5}}, true},
        {"gross prices", "fatturapa_brutto.xml", 1, {{"B1", 2, 12.34}, {"A1", 1, 0.01}}, false},
        {"credit note", "fatturapa_gutschrift.xml", 0, {{"A1", 1, -50}}, false},
        {"gross prices with discounts, two classes whose lines alternate", "fatturapa_rabatt.xml", 1,
         {{"A1", 3, 10, 10}, {"B1", 1, 20}, {"A1", 7, 2.99, 5}, {"B1", 2, 3.33, 25}}, false},
    };
    return f;
}

// Adds nothing to the fixture. A class of its own lets the golden test run on every dialect while
// the other tests of FatturaPATest run on SQLite only.
class FatturaPADialekteTest : public FatturaPATest {};

TEST_P(FatturaPADialekteTest, FixtureInvoicesMatchTheirGoldenFilesTheOfficialSchemaAndTheStoredFigures) {
    RV_REQUIRE_DB(*tdb);
    int nummer = 0;
    for (const TPaFall& fall : PaFaelle()) {
        SCOPED_TRACE(fall.name);
        // All cases share one database and one folder, so each needs its own number to keep rows
        // and files apart.
        ++nummer;
        // Set before the totals are stored and before the file is written, so that both steps see
        // the same kind of price.
        Session().CurrentPreisart = fall.preisart;
        Rechnung(2, nummer, 20, fall.positionen);
        const QString pdf = fall.anhang ? Pdf(nummer) : QString();
        const QByteArray xml = Schreiben(nummer, pdf);
        ASSERT_FALSE(xml.isEmpty());
        VergleicheMitGolden(xml, QString::fromLatin1(fall.golden));

        QStringList reihenfolge;
        const auto w = XmlWerte(xml, &reihenfolge);
        // The stored total is the reference for everything below: the file has to repeat what the
        // invoice creation saved.
        const double gesamt = Gespeichert(2, nummer, QStringLiteral("Rechnungsbetrag")).toDouble();
        const QStringList fehler = rechnungspruefer::PruefeFatturaPARechnung(xml, gesamt);
        EXPECT_TRUE(fehler.isEmpty()) << fehler.join(QLatin1Char('\n')).toStdString();
        const QString body = QStringLiteral("FatturaElettronica/FatturaElettronicaBody/");
        EXPECT_DOUBLE_EQ(w.value(body + QStringLiteral("DatiGenerali/DatiGeneraliDocumento/ImportoTotaleDocumento")).toDouble(), gesamt);
        EXPECT_DOUBLE_EQ(w.value(body + QStringLiteral("DatiPagamento/DettaglioPagamento/ImportoPagamento")).toDouble(), gesamt);
        // All lines first, then one summary per rate and nature: every class is at 0 % and "N2.2", so one
        // summary holds them all, its taxable amount every line and every class's stored net.
        const QString linee = body + QStringLiteral("DatiBeniServizi/DettaglioLinee");
        const QString riepilogo = body + QStringLiteral("DatiBeniServizi/DatiRiepilogo");
        // The last line must come before the first summary. A file without a summary gives -1 on
        // the right and fails here too.
        EXPECT_LT(reihenfolge.lastIndexOf(linee), reihenfolge.indexOf(riepilogo));
        const QStringList totali = Alle(w, linee + QStringLiteral("/PrezzoTotale"));
        ASSERT_EQ(totali.size(), static_cast<int>(fall.positionen.size()));
        double linien = 0, netto = 0, mwst = 0;
        for (const QString& t : totali)
            linien += t.toDouble();
        // Adds up the stored columns of the four classes, MWSTANetto to MWSTDNetto and the tax
        // columns alike. A class the invoice does not use adds nothing.
        for (const char* k : {"A", "B", "C", "D"}) {
            netto += Gespeichert(2, nummer, QStringLiteral("MWST%1Netto").arg(QLatin1String(k))).toDouble();
            mwst += Gespeichert(2, nummer, QStringLiteral("MWST%1Betrag_O").arg(QLatin1String(k))).toDouble();
        }
        const QStringList imponibile = Alle(w, riepilogo + QStringLiteral("/ImponibileImporto"));
        const QStringList imposta = Alle(w, riepilogo + QStringLiteral("/Imposta"));
        ASSERT_EQ(imponibile.size(), 1);
        // Sums of doubles are not exact, so 0.001 is allowed, which is still far below one cent.
        // In the first case file, lines and classes must all come to 59.99.
        EXPECT_NEAR(imponibile.at(0).toDouble(), netto, 0.001);
        EXPECT_NEAR(imponibile.at(0).toDouble(), linien, 0.001);
        EXPECT_NEAR(imposta.at(0).toDouble(), mwst, 0.001);
        if (fall.anhang) {
            // The attachment is the PDF byte for byte, in lines of at most 76 characters.
            const int anfang = xml.indexOf("<Attachment>") + 12, ende = xml.indexOf("</Attachment>");
            const QByteArray text = xml.mid(anfang, ende - anfang);
            for (const QByteArray& zeile : text.split('\n'))
                EXPECT_LE(zeile.trimmed().size(), 76);
            // The system's base64 and cmp do the decoding and comparing, independent of the
            // program's own encoder. The option -i skips characters outside the alphabet, such as
            // indentation.
            const QString b64 = home->file(QStringLiteral("anhang.b64")), zurueck = home->file(QStringLiteral("anhang.pdf"));
            QFile f(b64);
            ASSERT_TRUE(f.open(QIODevice::WriteOnly));
            f.write(text);
            // Closing writes the buffered text to disk; without it the process started next could
            // read an incomplete file.
            f.close();
            QProcess dekodieren;
            dekodieren.setStandardOutputFile(zurueck);
            dekodieren.start(QStringLiteral("base64"), {QStringLiteral("-d"), QStringLiteral("-i"), b64});
            ASSERT_TRUE(dekodieren.waitForFinished());
            EXPECT_EQ(dekodieren.exitCode(), 0);
            // cmp ends with 0 only when both files agree in content and length.
            EXPECT_EQ(QProcess::execute(QStringLiteral("cmp"), {pdf, zurueck}), 0);
            EXPECT_EQ(w.value(body + QStringLiteral("Allegati/NomeAttachment")), QStringLiteral("20240101_RechnungNr_1.pdf"));
        }

        const TSchemaPruefung p = Xmllint(Datei(nummer), QString::fromLatin1(kFatturaPA));
        EXPECT_TRUE(p.gueltig) << p.ausgabe.toStdString();
    }
}

TEST_P(FatturaPATest, LinePricesDueDateAndCountryCodes) {
    RV_REQUIRE_DB(*tdb);
    Rechnung(2, 1, 20, {{"A1", 3, 10, 10}});
    const auto w = XmlWerte(Schreiben(1));
    const QString zeile = QStringLiteral("FatturaElettronica/FatturaElettronicaBody/DatiBeniServizi/DettaglioLinee/");
    // The discount goes into the unit price: 10 less 10 % is 9, written with eight decimals, and 3
    // x 9 gives the line total of 27.00. Quantity times unit price thus agrees with the total
    // without a separate discount.
    EXPECT_EQ(w.value(zeile + QStringLiteral("PrezzoUnitario")), QStringLiteral("9.00000000"));
    EXPECT_EQ(w.value(zeile + QStringLiteral("PrezzoTotale")), QStringLiteral("27.00"));
    EXPECT_EQ(w.value(zeile + QStringLiteral("Quantita")), QStringLiteral("3.0000"));
    EXPECT_EQ(w.value(zeile + QStringLiteral("AliquotaIVA")), QStringLiteral("0.00"));
    // FatturaPA wants a nature code wherever the rate is 0, so the two values belong together.
    EXPECT_EQ(w.value(zeile + QStringLiteral("Natura")), QStringLiteral("N2.2"));
    EXPECT_EQ(w.value(zeile + QStringLiteral("Descrizione")), QStringLiteral("Schraube M8"));
    // Without a due date: the invoice date and 15 days.
    EXPECT_EQ(w.value(QStringLiteral("FatturaElettronica/FatturaElettronicaBody/DatiPagamento/DettaglioPagamento/DataScadenzaPagamento")),
              QStringLiteral("2024-03-20"));
    // The company record holds the IBAN in groups with blanks; the file must have it without them.
    EXPECT_EQ(w.value(QStringLiteral("FatturaElettronica/FatturaElettronicaBody/DatiPagamento/DettaglioPagamento/IBAN")),
              QStringLiteral("IT60X0542811101000000123456"));
    // The country code "I" is "IT" for the VAT number and the address alike.
    const QString kunde = QStringLiteral("FatturaElettronica/FatturaElettronicaHeader/CessionarioCommittente/");
    EXPECT_EQ(w.value(kunde + QStringLiteral("DatiAnagrafici/IdFiscaleIVA/IdPaese")), QStringLiteral("IT"));
    EXPECT_EQ(w.value(kunde + QStringLiteral("Sede/Nazione")), QStringLiteral("IT"));
    // FPR12 is the format for private recipients, whose code has seven characters, as ABC1234
    // does.
    EXPECT_EQ(w.value(QStringLiteral("FatturaElettronica@versione")), QStringLiteral("FPR12"));
    // RF19 is the code of the flat-rate scheme firm 2 uses, which is also why its classes are at 0
    // %.
    EXPECT_EQ(w.value(QStringLiteral("FatturaElettronica/FatturaElettronicaHeader/CedentePrestatore/DatiAnagrafici/RegimeFiscale")),
              QStringLiteral("RF19"));
    EXPECT_EQ(w.value(QStringLiteral("FatturaElettronica/FatturaElettronicaHeader/CedentePrestatore/Sede/Provincia")), QStringLiteral("BZ"));
    EXPECT_EQ(w.value(QStringLiteral("FatturaElettronica/FatturaElettronicaHeader/DatiTrasmissione/PECDestinatario")),
              QStringLiteral("beta@pec.it"));

    // Without VAT number and tax number the buyer is its name only.
    TQuery(Db(), QStringLiteral("update Kundenstamm set UIDNummer = '', Steuernummer = ' ' where Kunde = 20")).ExecSQL();
    // The same invoice is written over its first file. The tax number is now a single blank, which
    // has to count as missing just like the empty VAT number.
    const QByteArray xml = Schreiben(1);
    const auto ohne = XmlWerte(xml);
    // XmlWerte also records elements that only hold other elements, so a missing key means the
    // whole IdFiscaleIVA block is absent.
    EXPECT_FALSE(ohne.contains(kunde + QStringLiteral("DatiAnagrafici/IdFiscaleIVA")));
    EXPECT_FALSE(ohne.contains(kunde + QStringLiteral("DatiAnagrafici/CodiceFiscale")));
    EXPECT_EQ(ohne.value(kunde + QStringLiteral("DatiAnagrafici/Anagrafica/Denominazione")), QStringLiteral("Cliente Beta Srl"));
    const TSchemaPruefung p = Xmllint(Datei(1), QString::fromLatin1(kFatturaPA));
    EXPECT_TRUE(p.gueltig) << p.ausgabe.toStdString();
}

TEST_P(FatturaPATest, TheAttachmentIsThisInvoicesPdfAndAnEmptyPdfGivesAnEmptyAttachment) {
    RV_REQUIRE_DB(*tdb);
    Rechnung(2, 1, 20, {{"A1", 1, 10}});
    // The PDF exists and belongs to invoice 1 but has no bytes, which is a different case from a
    // missing PDF.
    const QByteArray xml = Schreiben(1, Pdf(1, 0, QStringLiteral("_w.pdf")));
    // Searches the raw text because the parsed values are the same for a tag pair and a
    // self-closing tag.
    EXPECT_TRUE(xml.contains("<Attachment></Attachment>")) << xml.constData();
    {
        const TSchemaPruefung p = Xmllint(Datei(1), QString::fromLatin1(kFatturaPA));
        EXPECT_TRUE(p.gueltig) << p.ausgabe.toStdString();
    }
    // The refusals below require an empty folder, so the file just written has to go.
    QFile::remove(Datei(1));

    // A missing PDF is logged and refused; so is the PDF of another invoice.
    const QString fehlt = home->file(QStringLiteral("pdf/20240101_RechnungNr_1.pdf"));
    QFile::remove(fehlt);
    Abgelehnt(1, fehlt, QStringLiteral("PDF-Rechnung wurde nicht gefunden!"));
    EXPECT_TRUE(Protokolliert(QStringLiteral("PDF Rechnung für FatturaPA existiert nicht. ") + fehlt));
    // An empty string that is not null still asks for an attachment, so it ends in the same
    // message as a missing file and is not taken as "without PDF".
    Abgelehnt(1, QStringLiteral(""), QStringLiteral("PDF-Rechnung wurde nicht gefunden!"));
    // The PDF for number 7 is really created, so the refusal can only come from its name.
    Abgelehnt(1, Pdf(7), QStringLiteral("FatturaPA: Die PDF-Rechnung \"20240101_RechnungNr_7.pdf\" gehört nicht zu Rechnung 1."));
}

TEST_P(FatturaPATest, ValuesTheFormatDoesNotTakeAreRefusedNamingTheFieldAndNothingIsWritten) {
    RV_REQUIRE_DB(*tdb);
    Rechnung(2, 1, 20, {{"A1", 1, 10}, {"B1", 2, 5}});
    // `meldung` needs just the beginning of the expected message, far enough to show the field.
    struct TFall {
        const char* name;
        std::function<void()> aendern;  // taken back after the case
        QString meldung;
    };
    // Each case spoils one value of an otherwise valid invoice, so the message can be traced to
    // that value. In the first, a rate of 10 % for class B from 01.03.2024 replaces the one of
    // 2020 for the invoice of 05.03.2024; B1 in position 2 is the line of that class and is named.
    const std::vector<TFall> faelle = {
        {"a class rate other than 0", [this] { Mwst(2, QDate(2024, 3, 1), 0, 10, 0, 0); },
         "FatturaPA: Position 2 (Artikel B1): der MwSt-Satz der Klasse B ist 10.00 % (AliquotaIVA)"},
        {"an empty recipient code of an older customer row", [this] { TQuery(Db(), QStringLiteral("update Kundenstamm set Sonstiges2 = null where Kunde = 20")).ExecSQL(); },
         "FatturaPA: Der Empfängercode (Sonstiges2) des Rechnungsempfängers (CodiceDestinatario) fehlt."},
        {"a recipient code of 5 characters", [this] { TQuery(Db(), QStringLiteral("update Kundenstamm set Sonstiges2 = 'ABC12' where Kunde = 20")).ExecSQL(); },
         "FatturaPA: Der Empfängercode (Sonstiges2) des Rechnungsempfängers (CodiceDestinatario) \"ABC12\" muss aus 6 oder 7"},
        {"a negative quantity", [this] { TQuery(Db(), QStringLiteral("update Artikelpositionen set Menge = -2 where Position_X = 2")).ExecSQL(); },
         "FatturaPA: Position 2 (Artikel B1) hat eine negative Menge (Quantita)."},
        {"no IBAN of the firm", [this] { TQuery(Db(), QStringLiteral("update Firmenstamm set IBAN = ' ' where Firma = 2")).ExecSQL(); }, "FatturaPA: IBAN der Firma (IBAN) fehlt."},
        {"a euro sign in the buyer's name", [this] { TQuery(Db(), QStringLiteral("update Kundenstamm set Name_KU = 'Beta € Srl' where Kunde = 20")).ExecSQL(); },
         "FatturaPA: Name des Rechnungsempfängers (Denominazione) enthält das Zeichen \"€\""},
        {"a name the umlauts make longer than 80 characters",
         [this] {
             // 45 characters would fit, but each Ä becomes two letters in the file, which makes 90
             // and exceeds the limit of 80. The length therefore has to be checked after the
             // replacement.
             TQuery(Db(), QStringLiteral("update Kundenstamm set Name_KU = :n where Kunde = 20"))
                 .Param(QStringLiteral("n"), QString(45, QChar(0xC4)))
                 .ExecSQL();
         },
         "FatturaPA: Name des Rechnungsempfängers (Denominazione) ist länger als 80 Zeichen."},
        {"a postcode of four digits", [this] { TQuery(Db(), QStringLiteral("update Kundenstamm set PLZ = '1010' where Kunde = 20")).ExecSQL(); },
         "FatturaPA: PLZ des Rechnungsempfängers (CAP) \"1010\" muss aus fünf Ziffern bestehen."},
        {"a country sign nobody knows", [this] { TQuery(Db(), QStringLiteral("update Laender set Kennung = 'XYZ' where Land = 2")).ExecSQL(); },
         "FatturaPA: Land des Rechnungsempfängers (IdPaese): das Landeskennzeichen \"XYZ\" ist kein Ländercode."},
        {"a PEC address that is none", [this] { TQuery(Db(), QStringLiteral("update Kundenstamm set Sonstiges1 = 'beta at pec' where Kunde = 20")).ExecSQL(); },
         "FatturaPA: Die PEC-Adresse (Sonstiges1) des Rechnungsempfängers (PECDestinatario) \"beta at pec\" ist keine E-Mail-Adresse."},
        {"a tax number of the buyer with a blank", [this] { TQuery(Db(), QStringLiteral("update Kundenstamm set Steuernummer = 'RSS MRA 80' where Kunde = 20")).ExecSQL(); },
         "FatturaPA: Die Steuernummer des Rechnungsempfängers (CodiceFiscale)"},
    };
    for (const TFall& f : faelle) {
        SCOPED_TRACE(f.name);
        // Nothing commits this transaction, so the change is undone at the end of the loop body
        // and the next case starts from valid data. The writer uses the same connection and
        // therefore sees the change before that.
        TTransaktion t(Db());
        f.aendern();
        // No PDF is requested, so the attachment checks cannot answer before the field under test.
        Abgelehnt(1, QString(), f.meldung);
    }
    // The transmitter code of the settings: letters and digits only, and not empty.
    Einstellung("ed_steuernummerPA", QStringLiteral("../01234"));
    // The code becomes part of the file name, where a slash would lead to another folder.
    Abgelehnt(1, QString(), QStringLiteral("FatturaPA: Die Steuernummer für FatturaPA (IdCodice) \"../01234\" darf nur aus bis zu 28 Buchstaben"));
    // A single blank counts as empty and gets a message of its own, which sends the user to the
    // tab with the setting.
    Einstellung("ed_steuernummerPA", QStringLiteral(" "));
    Abgelehnt(1, QString(), QStringLiteral("Bitte hinterlegen Sie die Steuernummer für FatturaPA in der Lasche Spezifikationen!"));
    // Settings are not in the database, so no rollback restores them; each has to be put back by
    // hand before the next one is tested.
    Einstellung("ed_steuernummerPA", QStringLiteral("01234567890"));
    Einstellung("ed_provinze", QStringLiteral("Bz"));
    Abgelehnt(1, QString(), QStringLiteral("FatturaPA: Das Provinzkürzel (Provincia) \"Bz\" muss aus zwei Großbuchstaben bestehen."));
    // Valid again, so that the negative quantity is the only reason left for the refusal below.
    Einstellung("ed_provinze", QStringLiteral("BZ"));
    // A cancellation negates the quantities: refused as well.
    TQuery(Db(), QStringLiteral("update Artikelpositionen set Menge = -Menge, Status = 52")).ExecSQL();
    // Both lines are negative now, and the message names the first of them.
    Abgelehnt(1, QString(), QStringLiteral("FatturaPA: Position 1 (Artikel A1) hat eine negative Menge (Quantita)."));
}

TEST_P(FatturaPATest, NoRowsAMissingFolderOrOneThatCannotBeWrittenEndInAMessage) {
    RV_REQUIRE_DB(*tdb);
    // Invoice 5 was never stored. This comes before the first successful write because the helper
    // expects an empty folder.
    Abgelehnt(5, QString(), QStringLiteral("keine Daten für FatturaPA!"));
    Rechnung(2, 1, 20, {{"A1", 1, 10}});
    // home->file only builds the path, whereas Ordner would create the folder, so this one does
    // not exist and the writer must not make it.
    EXPECT_THROW(WriteFatturaPA(2, kPeriode, QString(), false, home->file(QStringLiteral("fehlt")), 1, LeseRechnungsexportEinstellungen(), Db()),
                 ETestException);
    // The folder the invoice page proposes is made on first use.
    const QString vorschlag = ProgramFolder() + kRechnungsablageVorschlag;
    ASSERT_TRUE(WriteFatturaPA(2, kPeriode, QString(), false, vorschlag, 1, LeseRechnungsexportEinstellungen(), Db()));
    EXPECT_EQ(XmlWerte(DateiInhalt(FatturaPADatei(vorschlag, QStringLiteral("01234567890"), 1)))
                  .value(QStringLiteral("FatturaElettronica/FatturaElettronicaBody/DatiGenerali/DatiGeneraliDocumento/Numero")),
              QStringLiteral("1"));
    try {
        // /proc exists, yet no file can be created in it even by root, so the error comes from
        // opening the file and not from a missing folder.
        WriteFatturaPA(2, kPeriode, QString(), false, QStringLiteral("/proc"), 1, LeseRechnungsexportEinstellungen(), Db());
        ADD_FAILURE() << "written";
    } catch (const ETestException& e) {
        EXPECT_TRUE(e.Message().startsWith(QStringLiteral("Die Datei \"/proc/IT01234567890_1.xml\" kann nicht geschrieben werden")))
            << e.Message().toStdString();
    }
}

TEST_P(FatturaPATest, TheInvoiceSaveWritesTheFileWithItsPdfOrRollsBackWhenThePdfIsMissing) {
    RV_REQUIRE_DB(*tdb);
    // The last number is 0, so the first invoice that is really saved gets number 1.
    InsertRow(Db(), QStringLiteral("RechnungsNummern"), {{"Firma", 2}, {"Periode", kPeriode}, {"Letzte_RE_Nummer", 0}});
    TRechnungsBeleg b;
    b.Periode = kPeriode;
    b.Datum = QDate(2024, 3, 5);
    b.Kunde = b.Rechnungsempfaenger = 20;
    b.Lagerabbuchen = false;
    TErfassungsZeile z;
    z.Artikel = QStringLiteral("A1");
    z.ArtikelName = QStringLiteral("Schraube M8");
    z.Menge = 3;
    z.Preis = 10;
    b.Zeilen = {z};
    TRechnungsspeicherung s;
    // Both switches are needed: the first asks for the XML file, the second for the PDF inside it.
    s.FatturaPA = true;
    s.Base64 = true;
    s.XmlOrdner = XmlOrdner();

    // The output wrote no archive PDF: the save is taken back and no file is left.
    RegisterRechnungsausgabe([](const TRechnungsausgabeAuftrag&, const QSqlDatabase&) { return QString(); });
    // Has to be announced before the save, which shows the refusal as a message and returns no
    // value instead of throwing.
    prompts->Expect(QStringLiteral("PDF-Rechnung wurde nicht gefunden!"));
    EXPECT_FALSE(SpeichereRechnung(b, s, {}, {}, Db(), 2).has_value());
    // The test stores no other rows for firm 2, so a count of 0 shows that the positions of the
    // failed save are gone.
    EXPECT_EQ(CountRows(Db(), QStringLiteral("Artikelpositionen"), QStringLiteral("Firma = 2")), 0);
    EXPECT_TRUE(Dateien().isEmpty()) << Dateien().join(QLatin1Char(' ')).toStdString();

    // With the PDF the output wrote for this invoice, the file carries it.
    QString pdf;
    // The PDF is made inside the callback because its name needs the number, which the save hands
    // over in the order.
    RegisterRechnungsausgabe([&](const TRechnungsausgabeAuftrag& a, const QSqlDatabase&) {
        pdf = Pdf(a.Nummer);
        return pdf;
    });
    const auto gespeichert = SpeichereRechnung(b, s, {}, {}, Db(), 2);
    ASSERT_TRUE(gespeichert.has_value());
    // Still 1 after the failed attempt: the rollback has also returned the number, so no gap
    // appears in the sequence.
    EXPECT_EQ(gespeichert->Nummer, 1);
    const auto w = XmlWerte(DateiInhalt(Datei(1)));
    EXPECT_EQ(w.value(QStringLiteral("FatturaElettronica/FatturaElettronicaBody/Allegati/NomeAttachment")),
              QStringLiteral("20240101_RechnungNr_1.pdf"));
    // 3 x 10 at a rate of 0 % gives 30.00.
    EXPECT_EQ(w.value(QStringLiteral("FatturaElettronica/FatturaElettronicaBody/DatiGenerali/DatiGeneraliDocumento/ImportoTotaleDocumento")),
              QStringLiteral("30.00"));
}

// Shows that the schema check can fail at all; without it, a check that accepts everything would
// go unnoticed in the tests above.
TEST(FatturaPASchema, TheOfficialInvalidSampleFailsTheSchemaCheck) {
    const QString proben = SchemaPfad(QStringLiteral("fatturapa-1.2.2/samples/"));
    EXPECT_FALSE(Xmllint(proben + QStringLiteral("IT01234567890_FPR02.xml"), QString::fromLatin1(kFatturaPA)).gueltig);
    // The valid sample is the counterpart: a missing xmllint or schema would also report "not
    // valid", and only this half reveals it.
    const TSchemaPruefung gut = Xmllint(proben + QStringLiteral("IT01234567890_FPR01.xml"), QString::fromLatin1(kFatturaPA));
    EXPECT_TRUE(gut.gueltig) << gut.ausgabe.toStdString();
}

// The golden cases run on every database kind, since stored sums and column types could differ
// between them.
INSTANTIATE_TEST_SUITE_P(Dialekte, FatturaPADialekteTest, AllDialects(), DialectParamName);
// One dialect is enough here, where the tests are about values, messages and files.
INSTANTIATE_TEST_SUITE_P(SQLite, FatturaPATest, ::testing::Values(TSqlDialect::SQLite), DialectParamName);

} // namespace
