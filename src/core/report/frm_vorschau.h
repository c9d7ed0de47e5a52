#pragma once

#include "core/report/report.h"

#include <QPointer>
#include <functional>
#include <QDialog>
#include <QScrollArea>

class QLabel;
class QPushButton;
class QToolButton;
class QFrame;

// Shows prepared report pages: one page at a time at a zoom in percent.
class TReportViewer : public QScrollArea {
    Q_OBJECT
public:
    explicit TReportViewer(QWidget* parent = nullptr);
    void SetDocument(const TReportDocument& doc);
    const TReportDocument& Document() const { return m_doc; }
    int PageCount() const { return int(m_doc.pages.size()); }
    int CurrentPage() const { return m_page; }  // 0-based
    void SetPage(int page);
    int Zoom() const { return m_zoom; }
    void SetZoom(int percent);
    void FirstPage() { SetPage(0); }
    void PriorPage() { SetPage(m_page - 1); }
    void NextPage() { SetPage(m_page + 1); }
    void LastPage() { SetPage(PageCount() - 1); }

Q_SIGNALS:
    void PageChanged(int page);

private:
    void Redraw();
    TReportDocument m_doc;
    int m_page = 0;
    int m_zoom = 100;
    QLabel* m_canvas;
};

// The preview window: tool bar with page navigation, zoom, print and close, and the viewer below.
class Tfrm_vorschau : public QDialog {
    Q_OBJECT
public:
    explicit Tfrm_vorschau(QWidget* parent = nullptr);
    ~Tfrm_vorschau() override;

    // The report the print button prints with its own printer settings (may stay unset: no printing).
    void SetReport(TReport* report, const TReportDocument& doc);
    TReport* Report() const { return m_report; }

    QFrame* Panel1;
    QPushButton* btn_first;
    QPushButton* btn_back;
    QPushButton* btn_forward;
    QPushButton* btn_last;
    QToolButton* sb_140;
    QToolButton* sb_100;
    QToolButton* sb_68;
    QToolButton* SpeedButton5;  // print
    QToolButton* btn_pdf;       // writes the pages to a PDF file the user chooses
    QPushButton* btn_schliessen;
    QLabel* lbl_seite;
    TReportViewer* vw_vorschau;

public Q_SLOTS:
    void FormShow();
    void btn_firstClick() { vw_vorschau->FirstPage(); }
    void btn_backClick() { vw_vorschau->PriorPage(); }
    void btn_forwardClick() { vw_vorschau->NextPage(); }
    void btn_lastClick() { vw_vorschau->LastPage(); }
    void sb_140Click() { vw_vorschau->SetZoom(140); }
    void sb_100Click() { vw_vorschau->SetZoom(100); }
    void sb_68Click() { vw_vorschau->SetZoom(68); }
    void SpeedButton5Click();
    void btn_pdfClick();
    void btn_schliessenClick() { close(); }

protected:
    void showEvent(QShowEvent* e) override;

private:
    void UpdatePageLabel();
    TReport* m_report = nullptr;
};

extern QPointer<Tfrm_vorschau> frm_vorschau;

// Asks where the preview's PDF goes (proposal: the document's name); empty when the user cancels. Tests
// install their own answer; nullptr returns to the file dialog. Returns the previous chooser.
using TPdfDateiwahl = std::function<QString(QWidget* parent, const QString& vorschlag)>;
TPdfDateiwahl SetVorschauPdfDateiwahl(TPdfDateiwahl wahl);

// Tag codes of the preview tool bar's buttons (the property "Tag"): 0 print, 1 first page, 2 previous page,
// 3 next page, 4 last page, 5 zoom 140 %, 6 zoom 100 %, 7 zoom 68 %, 8 close, 9 PDF. The program relies on 0
// only.
class QAbstractButton;
// The button with the tag code among the panel's controls, nested panels searched depth first; nothing for
// the codes 10 and 11, which are never searched.
QAbstractButton* FindPreviewButton(int tag, QWidget* panel);
// The same in the panels of the report's open preview window; nothing when the report shows none.
QAbstractButton* FindReportPreviewButton(int tag, TReport& report);

// Hides the print button of the report's screen preview (tills: a receipt shown on screen is not printed
// a second time from there).
void HidePreviewPrintButton(TReport& report);
