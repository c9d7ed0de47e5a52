/*
 * Shows a finished report document page by page in a modal window and lets the user zoom, print it
 * or save it as a PDF. The viewer holds the document, the current page and the zoom, and renders
 * the page again after each change; its PageChanged signal keeps the page label of the window up
 * to date. ShowReportPreview builds the window, hands it the report and document, decides which
 * buttons appear and then runs it. The buttons carry numeric tags, by which the free functions at
 * the end find them through the global pointer to the window.
 */
#include "core/report/frm_vorschau.h"

#include "core/ui/anfangsgroesse.h"

#include "core/startup.h"

#include "core/exceptions.h"
#include "core/ui/formstorage.h"
#include "core/prompts.h"
#include "core/session.h"

#include <QAbstractButton>
#include <QAbstractScrollArea>
#include <QDir>
#include <QFileDialog>
#include <QHBoxLayout>
#include <QLabel>
#include <QPrinter>
#include <QPushButton>
#include <QRegularExpression>
#include <QScreen>
#include <QToolButton>
#include <QVBoxLayout>

RV_INSTANZ(Tfrm_vorschau, frm_vorschau);

// The label has no parent at first because setWidget hands it over to the scroll area. With
// widgetResizable set, a page smaller than the viewport is centred in it, and a larger one gets
// scroll bars.
TReportViewer::TReportViewer(QWidget* parent) : QScrollArea(parent), m_canvas(new QLabel) {
    m_canvas->setAlignment(Qt::AlignCenter);
    m_canvas->setMargin(12);
    setWidget(m_canvas);
    setWidgetResizable(true);
    setAlignment(Qt::AlignCenter);
    setBackgroundRole(QPalette::Dark);
}

// The page goes back to 0 before drawing, as the old index may lie beyond the new document.
// PageChanged is sent even if the page was 0 before, because the number of pages may differ.
void TReportViewer::SetDocument(const TReportDocument& doc) {
    m_doc = doc;
    m_page = 0;
    Redraw();
    Q_EMIT PageChanged(m_page);
}

// A page out of range or already shown is ignored without a signal, so callers can pass the
// current page plus or minus one without checking the ends.
void TReportViewer::SetPage(int page) {
    if (page < 0 || page >= PageCount() || page == m_page)
        return;
    m_page = page;
    Redraw();
    Q_EMIT PageChanged(m_page);
}

void TReportViewer::SetZoom(int percent) {
    // Values outside 10 to 400 percent are clamped, not refused.
    m_zoom = qBound(10, percent, 400);
    Redraw();
}

void TReportViewer::Redraw() {
    // With no pages there is nothing to index, and the old picture is removed so that it does not
    // linger.
    if (m_doc.pages.isEmpty()) {
        m_canvas->setPixmap(QPixmap());
        return;
    }
    // Zoom changes the resolution of rendering instead of scaling a finished picture, so text
    // stays sharp: a screen of 96 dpi at 140 percent renders at 134.4 dpi.
    const double dpi = logicalDpiX() * m_zoom / 100.0;
    m_canvas->setPixmap(QPixmap::fromImage(RenderReportPageImage(m_doc.pages[m_page], dpi)));
}

Tfrm_vorschau::Tfrm_vorschau(QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("frm_vorschau"));
    setWindowTitle(QStringLiteral("Vorschau"));
    auto* root = new QVBoxLayout(this);
    root->setContentsMargins(0, 0, 0, 0);
    root->setSpacing(0);

    Panel1 = new QFrame(this);
    Panel1->setObjectName(QStringLiteral("Panel1"));
    Panel1->setFixedHeight(41);
    Panel1->setFrameShape(QFrame::StyledPanel);
    auto* bar = new QHBoxLayout(Panel1);
    bar->setContentsMargins(6, 4, 6, 4);
    auto button = [&](QPushButton*& b, const char* name, const QString& text) {
        b = new QPushButton(text, Panel1);
        b->setObjectName(QLatin1String(name));
        // Push buttons in a dialog are auto-default by nature, and the Enter key would then press
        // one of them.
        b->setAutoDefault(false);
        bar->addWidget(b);
    };
    auto tool = [&](QToolButton*& b, const char* name, const QString& text) {
        b = new QToolButton(Panel1);
        b->setObjectName(QLatin1String(name));
        b->setText(text);
        bar->addWidget(b);
    };
    button(btn_first, "btn_first", QStringLiteral("| <"));
    button(btn_back, "btn_back", QStringLiteral("<<"));
    button(btn_forward, "btn_forward", QStringLiteral(">>"));
    button(btn_last, "btn_last", QStringLiteral("> |"));
    lbl_seite = new QLabel(Panel1);
    lbl_seite->setObjectName(QStringLiteral("lbl_seite"));
    lbl_seite->setMinimumWidth(120);
    lbl_seite->setAlignment(Qt::AlignCenter);
    bar->addWidget(lbl_seite);
    tool(sb_140, "sb_140", QStringLiteral("140 %"));
    tool(sb_100, "sb_100", QStringLiteral("100 %"));
    tool(sb_68, "sb_68", QStringLiteral("68 %"));
    bar->addStretch();
    tool(SpeedButton5, "SpeedButton5", QStringLiteral("Drucken"));
    tool(btn_pdf, "btn_pdf", QStringLiteral("PDF"));
    btn_pdf->setToolTip(QStringLiteral("Als PDF-Datei speichern"));
    button(btn_schliessen, "btn_schliessen", QStringLiteral("Schließen"));
    // These three stay hidden until the code that opens the window shows them; an explicitly
    // hidden child does not appear along with its parent.
    SpeedButton5->hide();
    btn_pdf->hide();
    btn_schliessen->hide();
    root->addWidget(Panel1);

    vw_vorschau = new TReportViewer(this);
    vw_vorschau->setObjectName(QStringLiteral("vw_vorschau"));
    root->addWidget(vw_vorschau, 1);

    // The position in this list is the tag: 0 is the print button, 1 to 4 the page buttons, 5 to 7
    // the zoom buttons, 8 close and 9 PDF. HidePreviewPrintButton relies on 0, so new buttons
    // belong at the end.
    int tag = 0;
    for (QAbstractButton* b : std::initializer_list<QAbstractButton*>{SpeedButton5, btn_first, btn_back, btn_forward, btn_last,
                                                                      sb_140, sb_100, sb_68, btn_schliessen, btn_pdf})
        b->setProperty("Tag", tag++);

    connect(btn_first, &QPushButton::clicked, this, &Tfrm_vorschau::btn_firstClick);
    connect(btn_back, &QPushButton::clicked, this, &Tfrm_vorschau::btn_backClick);
    connect(btn_forward, &QPushButton::clicked, this, &Tfrm_vorschau::btn_forwardClick);
    connect(btn_last, &QPushButton::clicked, this, &Tfrm_vorschau::btn_lastClick);
    connect(sb_140, &QToolButton::clicked, this, &Tfrm_vorschau::sb_140Click);
    connect(sb_100, &QToolButton::clicked, this, &Tfrm_vorschau::sb_100Click);
    connect(sb_68, &QToolButton::clicked, this, &Tfrm_vorschau::sb_68Click);
    connect(SpeedButton5, &QToolButton::clicked, this, &Tfrm_vorschau::SpeedButton5Click);
    connect(btn_pdf, &QToolButton::clicked, this, &Tfrm_vorschau::btn_pdfClick);
    connect(btn_schliessen, &QPushButton::clicked, this, &Tfrm_vorschau::btn_schliessenClick);
    connect(vw_vorschau, &TReportViewer::PageChanged, this, [this] { UpdatePageLabel(); });

    if (Session().CommandLineIniMode)
        ApplyIniPlacement(this);
    // Centred over the window it belongs to, and inside the work area with its title bar once framed.
    Anfangsgroesse(this, 900, 700);
    ImArbeitsbereichNachDemZeigen(this);
    frm_vorschau = this;
}

Tfrm_vorschau::~Tfrm_vorschau() {
}

// The report is kept as a plain pointer and must outlive its use by this window. It may be null:
// PDF export then falls back on the document's title, and printing does nothing.
void Tfrm_vorschau::SetReport(TReport* report, const TReportDocument& doc) {
    m_report = report;
    vw_vorschau->SetDocument(doc);
    UpdatePageLabel();
}

// Pages are counted from 0 inside and from 1 on the label: index 2 of 5 pages reads "Seite 3 von
// 5", and an empty document reads "Seite 0 von 0".
void Tfrm_vorschau::UpdatePageLabel() {
    lbl_seite->setText(QStringLiteral("Seite %1 von %2")
                           .arg(vw_vorschau->PageCount() ? vw_vorschau->CurrentPage() + 1 : 0)
                           .arg(vw_vorschau->PageCount()));
}

void Tfrm_vorschau::FormShow() { vw_vorschau->SetZoom(100); }

// The zoom goes back to 100 percent on each show event, so a zoom set before the window is shown
// does not last.
void Tfrm_vorschau::showEvent(QShowEvent* e) {
    QDialog::showEvent(e);
    FormShow();
}

namespace {
// Holds the replaceable file chooser, created on first use. While it is empty, btn_pdfClick opens
// the normal save dialog.
TPdfDateiwahl& PdfDateiwahl() {
    static TPdfDateiwahl wahl;
    return wahl;
}
} // namespace

// Returns the chooser in force until now, so a caller can put it back afterwards.
TPdfDateiwahl SetVorschauPdfDateiwahl(TPdfDateiwahl wahl) { return std::exchange(PdfDateiwahl(), std::move(wahl)); }

void Tfrm_vorschau::btn_pdfClick() {
    if (vw_vorschau->PageCount() == 0)
        return;
    const TReportDocument& doc = vw_vorschau->Document();
    QString name = m_report && !m_report->DocumentName.isEmpty() ? m_report->DocumentName : doc.title;
    // Characters that file names cannot hold on common systems become underscores: "Beleg 4/7"
    // turns into "Beleg 4_7". Without this the slash would be read as a folder.
    name.replace(QRegularExpression(QStringLiteral("[/\\\\:*?\"<>|]")), QStringLiteral("_"));
    // A name that is blank after trimming is replaced by "Vorschau", so the suggestion is never a
    // bare extension.
    const QString vorschlag = QDir(QDir::homePath()).filePath((name.trimmed().isEmpty() ? QStringLiteral("Vorschau") : name.trimmed()) +
                                                              QStringLiteral(".pdf"));
    const QString datei = PdfDateiwahl() ? PdfDateiwahl()(this, vorschlag)
                                         : QFileDialog::getSaveFileName(this, QStringLiteral("Als PDF-Datei speichern"), vorschlag,
                                                                        QStringLiteral("PDF-Dateien (*.pdf)"));
    // An empty name means that the user cancelled.
    if (datei.isEmpty())
        return;
    // A report error ends in a message and the preview stays open; other exception types are not
    // caught here.
    try {
        WriteReportPdf(doc, datei, m_report ? m_report->DocumentName : QString());
    } catch (const EReportFehler& e) {
        MessageDlg(e.Message(), mtError, mbOK);
    }
}

void Tfrm_vorschau::SpeedButton5Click() {
    // Printer name and paper come from the report, so a document alone is not enough to print.
    if (!m_report)
        return;
    // The "PDF-Datei" target prints to a file: here the user says which.
    if (IsPdfDateiDrucker(m_report->PrinterName))
        return btn_pdfClick();
    try {
        QPrinter printer(QPrinter::HighResolution);
        // The printer must be set up from the report and document before the first page is
        // painted.
        SetupReportPrinter(printer, *m_report, vw_vorschau->Document());
        PrintReportDocument(vw_vorschau->Document(), printer, UsesTemplatePaper(m_report->PaperName));
    } catch (const EReportFehler& e) {
        MessageDlg(e.Message(), mtError, mbOK);
    }
}

// Searches the children depth first and descends into nested frames. Scroll areas are frames too
// and are left out with all they contain. Tags 10 and 11 are refused from the start and give null,
// as does a missing panel.
QAbstractButton* FindPreviewButton(int tag, QWidget* panel) {
    if (tag == 10 || tag == 11 || !panel)
        return nullptr;
    for (QObject* child : panel->children()) {
        if (auto* frame = qobject_cast<QFrame*>(child); frame && !qobject_cast<QAbstractScrollArea*>(frame)) {
            if (QAbstractButton* b = FindPreviewButton(tag, frame))
                return b;
        } else if (auto* b = qobject_cast<QAbstractButton*>(child)) {
            const QVariant t = b->property("Tag");
            // An invalid property converts to 0, so without the validity check a button that has
            // no tag would pass for the print button.
            if (t.isValid() && t.toInt() == tag)
                return b;
        }
    }
    return nullptr;
}

// Finds a button only if the open preview belongs to this very report, compared by address;
// otherwise the result is null. The search begins at the frames directly on the dialog and passes
// over the viewer.
QAbstractButton* FindReportPreviewButton(int tag, TReport& report) {
    if (tag == 10 || tag == 11 || !frm_vorschau || frm_vorschau->Report() != &report)
        return nullptr;
    for (QObject* child : frm_vorschau->children())
        if (auto* panel = qobject_cast<QFrame*>(child); panel && !qobject_cast<QAbstractScrollArea*>(panel))
            if (QAbstractButton* b = FindPreviewButton(tag, panel))
                return b;
    return nullptr;
}

// The flag covers a preview that is yet to open, as ShowReportPreview reads it. Hiding the button
// covers one already built, which is the case when the template's handler calls this after the
// flag was read.
void HidePreviewPrintButton(TReport& report) {
    report.PreviewPrintVisible = false;
    if (QAbstractButton* print = FindReportPreviewButton(0, report))
        print->hide();
}

void ShowReportPreview(TReport& report, const TReportDocument& doc) {
    Tfrm_vorschau form;
    form.setWindowTitle(doc.title.isEmpty() ? QStringLiteral("Vorschau") : doc.title);
    // The report must be set before the template's handler runs, since FindReportPreviewButton
    // compares it. The buttons are also switched on before that, so that whatever the handler
    // hides stays hidden.
    form.SetReport(&report, doc);
    form.btn_schliessen->show();
    form.SpeedButton5->setVisible(report.PreviewPrintVisible);
    // A PDF of what the preview shows is no print: where a till keeps printing to its own print path (a
    // receipt, a closing), the user can still keep or pass on the receipt as a file.
    form.btn_pdf->show();
    // The template's handler for the preview window (the tills hide the print button there).
    if (!report.Template().previewFormCreate.isEmpty())
        report.Call(report.Template().previewFormCreate);
    form.setWindowState(Qt::WindowMaximized);
    // Blocks until the window is closed; the form lives on the stack and is destroyed on return.
    form.exec();
}
